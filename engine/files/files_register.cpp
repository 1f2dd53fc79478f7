// Calls the register functions of the native dataset files' commands and
// binds the end-of-level restore to the level code.
#include "engine/core/builtin_table.h"
#include "engine/core/register.h"
#include "engine/files/append_cmd.h"
#include "engine/files/merge_cmd.h"
#include "engine/files/preserve_cmds.h"
#include "engine/files/save_cmd.h"
#include "engine/files/text_cmds.h"
#include "engine/files/use_cmd.h"

namespace talvo {

void register_files(builtin_binder& b) {
    register_builtins_use(b);
    register_builtins_save(b);
    register_builtins_preserve(b);
    register_builtins_append(b);
    register_builtins_merge(b);
    register_builtins_file(b);
    register_builtins_haver(b);
    register_builtins_odbc(b);
    register_builtins_filefilter(b);
    register_builtins_infile(b);
    register_builtins_infix(b);
    register_builtins_outfile(b);
    register_builtins_zip(b);
    register_builtins_xmlsave(b);
    register_builtins_xmluse(b);
    register_builtins_fdasave(b);
    register_builtins_fdause(b);
    register_builtins_fdadescribe(b);
    install_level_restore();
}

}  // namespace talvo
