// do, run and include: a do-file run as a new level (the level code is in
// levels.cpp).
#include "engine/core/builtin_table.h"
#include "engine/core/levels.h"

namespace talvo {

int godo(int type) { return godo(type, 0); }

void register_builtins_do(builtin_binder& b) {
    b.bind("godo", [](int type) { return godo(type); });
}

}  // namespace talvo
