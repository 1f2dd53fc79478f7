// Binds the commands of native dataset files to their rows of the command
// table and the end-of-level restore to the level code.
#include "engine/core/builtin_table.h"
#include "engine/core/register.h"
#include "engine/files/dta_append.h"
#include "engine/files/dta_format.h"
#include "engine/files/dta_merge.h"
#include "engine/files/dta_preserve.h"
#include "engine/files/dta_save.h"
#include "engine/files/dta_use.h"

namespace talvo {

void register_files(builtin_binder& b) {
    b.bind("use", use);
    b.bind("save", save);
    b.bind("preserve", preserve);
    b.bind("restore", restore);
    b.bind("append", append);
    b.bind("merge", merge);
    install_level_restore();
}

}  // namespace talvo
