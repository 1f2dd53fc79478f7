// Placeholder of the class system: no class objects exist, so a class
// reference gives `.` or "", only "class exit" is understood and a "."
// command is an unrecognized word.
#include "engine/lang/class_placeholder.h"

#include <cstring>

#include "engine/core/builtin_table.h"
#include "engine/core/exit_assert.h"
#include "engine/core/interp.h"
#include "engine/core/levels.h"
#include "engine/expr/expr_tables.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/storage_conv.h"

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

void register_builtins_class(builtin_binder& b) { b.bind("stclass", stclass); }

int cls_clscmd() {
    return unrecognized_command(cmd, " invalid command name\n");
}

// The class functions of expressions.
double ef_cls(const char*) { return stmissing; }
void ef_scls(char* out, const char*) { out[0] = '\0'; }

}  // namespace talvo
