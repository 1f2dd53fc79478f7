// Stand-in for the class-system calls of expressions and for the class
// command: no class objects exist, so a class reference gives `.` or "" and
// only "class exit" is understood.
#include "engine/lang/cls_standin.h"

#include <cstring>

#include "engine/core/builtin_table.h"
#include "engine/core/exit_assert.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/stats/storage_conv.h"

namespace talvo {

double cls_runcmd_as_double_fcn(const char* text) {
    (void)text;
    return misval_code(0);
}

void cls_runcmd_as_str_fcn(const char* text, char* out, std::size_t size) {
    (void)text;
    if (size > 0) out[0] = '\0';
}

int stclass() {
    if (std::strcmp(gettok(prsestd), "exit") == 0) return cexitcmd();
    return error(199);
}

void register_builtins_cls_standin(builtin_binder& b) { b.bind("stclass", stclass); }

}  // namespace talvo
