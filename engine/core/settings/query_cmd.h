// The query command.
#pragma once

namespace talvo {

class builtin_binder;

int query();  // query [group | item]

void register_builtins_query(builtin_binder& b);

}  // namespace talvo
