// Calls the register functions of the graphics engine's command files.
#include "engine/graph/graph_register.h"
#include "engine/core/base/macros.h"
#include "engine/core/builtin_table.h"
#include "engine/core/register.h"
#include "engine/graph/gtext.h"
#include "engine/graph/serset_query.h"

namespace talvo {

// Points two macro hooks at the graphics engine's pfont_len and macserfcn, then passes the one
// binder to each command file's register function in turn, so a new command file takes effect once
// its call is added here.
void register_graph(builtin_binder& b) {
    macexthooks().pfont_len = pfont_len;
    macexthooks().macserfcn = macserfcn;
    register_builtins_serset(b);
    register_builtins_natscale(b);
    register_builtins_gprefs(b);
    register_builtins_stypop(b);
    register_builtins_gdi(b);
    register_builtins_gedi(b);
    register_builtins_splot(b);
    register_builtins_asis(b);
    register_builtins_gph(b);
}

}  // namespace talvo
