// The class command: "class exit" leaves a member program; class
// definitions are not available yet.
#include "engine/lang/class_cmd.h"

#include <cstring>

#include "engine/core/builtin_table.h"
#include "engine/core/exit_assert.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"

namespace talvo {

int stclass() {
    if (std::strcmp(gettok(prsestd), "exit") == 0) return cexitcmd();
    return not_available("class definitions");
}

void register_builtins_class(builtin_binder& b) {
    b.bind("stclass", stclass);
    register_builtins_cls(b);
}

}  // namespace talvo
