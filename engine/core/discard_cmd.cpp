// discard: drops the programs, ado-file caches and what they left behind
// (the work is discard_action in levels.cpp).
#include "engine/core/builtin_table.h"
#include "engine/core/levels.h"
#include "engine/lang/parser.h"

namespace talvo {

int discard() {
    if (int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed,
                        .oable = perm_notallowed}); rc != 0) return rc;
    return discard_action();
}

void register_builtins_discard(builtin_binder& b) { b.bind("discard", discard); }

}  // namespace talvo
