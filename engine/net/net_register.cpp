// Calls the register functions of the download and file commands.
#include "engine/net/net_register.h"
#include "engine/core/base/macros.h"
#include "engine/core/builtin_table.h"
#include "engine/core/register.h"
#include "engine/net/path_suffix.h"
#include "engine/net/sysdir.h"

namespace talvo {

// Stores two path functions in the table that macexthooks() returns, so that code holding this
// table can call them through it, then passes the same binder to one register function after
// another.
void register_net(builtin_binder& b) {
    macexthooks().pathgetadosubdir = pathgetadosubdir;
    macexthooks().mapdirname = mapdirname;
    register_builtins_sysdir(b);
    register_builtins_checksum(b);
    register_builtins_copy(b);
    register_builtins_mkdir_rmdir(b);
    register_builtins_net(b);
    register_builtins_ado(b);
    register_builtins_news(b);
    register_builtins_update(b);
}

}  // namespace talvo
