// Binds the dataset commands: memory, generate and replace, sort and compress,
// labels and characteristics, mark, list and the data-management words, and
// factor-variable levels.
#include "engine/core/builtin_table.h"
#include "engine/core/register.h"
#include "engine/data/chars.h"
#include "engine/data/data_area.h"
#include "engine/data/datasignature_cmd.h"
#include "engine/data/datatimer_cmd.h"
#include "engine/data/erase_dir_cmds.h"
#include "engine/data/expand_cmd.h"
#include "engine/data/fvlevels.h"
#include "engine/data/generate.h"
#include "engine/data/label_cmd.h"
#include "engine/data/list_cmd.h"
#include "engine/data/mark.h"
#include "engine/data/sort.h"

namespace talvo {

void register_data(builtin_binder& b) {
    register_builtins_data(b);
    register_builtins_datatimer(b);
    register_builtins_expand(b);
    register_builtins_generate(b);
    register_builtins_sortcomp(b);
    register_builtins_tslabchar(b);
    register_builtins_mark(b);
    register_builtins_dm(b);
    register_builtins_label(b);
    register_builtins_fvlevels(b);
    register_builtins_erasedir(b);
    register_builtins_datasignature(b);
}

}  // namespace talvo
