// Binds the dataset commands: memory, generate and replace, sort and compress,
// labels and characteristics, mark, list and the data-management words, and
// factor-variable levels; data entry and delimited text (expand, encode,
// decode, clist, input, insheet, outsheet).
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/core/register.h"
#include "engine/data/compress_cmd.h"
#include "engine/data/data_area_cmds.h"
#include "engine/data/datasignature_cmd.h"
#include "engine/data/datatimer_cmd.h"
#include "engine/data/drop_keep_cmds.h"
#include "engine/data/erase_dir_cmds.h"
#include "engine/data/expand_cmd.h"
#include "engine/data/file_open.h"
#include "engine/data/fvlevels.h"
#include "engine/data/generate.h"
#include "engine/data/input_cmd.h"
#include "engine/data/insheet_cmd.h"
#include "engine/data/labels/char_cmd.h"
#include "engine/data/labels/encode_decode_cmds.h"
#include "engine/data/labels/label_cmd.h"
#include "engine/data/listing/clist_cmd.h"
#include "engine/data/listing/describe_cmd.h"
#include "engine/data/listing/list_cmd.h"
#include "engine/data/mark.h"
#include "engine/data/order_cmds.h"
#include "engine/data/outsheet_cmd.h"
#include "engine/data/rename_cmd.h"
#include "engine/data/sort_cmd.h"

namespace talvo {

void register_data(builtin_binder& b) {
    resultshooks().has_esample_var = [] { return sysfindvar(esamplename) > 0; };
    macexthooks().tv_getcd = tv_getcd;
    register_builtins_data_area(b);
    register_builtins_datatimer(b);
    register_builtins_expand(b);
    register_builtins_encode_decode(b);
    register_builtins_clist(b);
    register_builtins_input(b);
    register_builtins_insheet(b);
    register_builtins_outsheet(b);
    register_builtins_generate(b);
    register_builtins_sort(b);
    register_builtins_rename(b);
    register_builtins_compress(b);
    register_builtins_order(b);
    register_builtins_tslabchar(b);
    register_builtins_mark(b);
    register_builtins_list(b);
    register_builtins_drop_keep(b);
    register_builtins_describe(b);
    register_builtins_label(b);
    register_builtins_fvlevels(b);
    register_builtins_erasedir(b);
    register_builtins_datasignature(b);
}

}  // namespace talvo
