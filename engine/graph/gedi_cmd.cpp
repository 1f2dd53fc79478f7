// The graph editor's command _gedi and macro function _gedi(): the console
// program has no graph editor, so the command does nothing and the function
// gives the empty string; the program with windows binds its own forms
// through the editor hooks. And their registration.
#include <cstddef>

#include "engine/core/base/macros.h"
#include "engine/core/builtin_table.h"
#include "engine/graph/gdi.h"
#include "engine/graph/graph_register.h"

namespace talvo {

namespace {
void fcn_gedi(const char* arg, char* dest, std::size_t size) { _gedi_get_string(arg, dest, size); }
}  // namespace

int gedi_cmd() { return gedihooks().cmd != nullptr ? gedihooks().cmd() : 0; }

void register_builtins_gedi(builtin_binder& b) {
    b.bind("_gedi", gedi_cmd);
    bind_fcnsub("_gedi", fcn_gedi);
}

}  // namespace talvo
