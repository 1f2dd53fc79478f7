// Stand-in for the stored-result and coefficient references of expressions
// until the results store and the estimation layer land: no result is
// posted, so r(name) and the like are `.`, e(sample) is 0 and coefficient
// references find no coefficients.
#include <string>

#include "engine/lang/expr_compile.h"
#include "engine/lang/lexical.h"
#include "engine/output/errmsg.h"
#include "engine/stats/storage_conv.h"

namespace talvo {

void procretval(int kind, const char* b, const char* e) {
    if (e - b < 2 || *b != '(' || e[-1] != ')') aborterror(198);
    const std::string name(b + 1, static_cast<std::size_t>(e - b - 2));
    if (kind == 5 && name == "sample") {
        eqsavop(op_numlit, eqaddlt(0), ty_num);
        return;
    }
    if (kind == 5 && (name == "b" || name == "V") && !allowmatops) aborterror(509);
    if (const int rc = chkname(name.c_str(), 1); rc != 0) abortout(rc);
    eqsavop(op_numlit, eqaddlt(misval_code(0)), ty_num);
}

int proccoef(int form, const char* b, const char* e) {
    (void)form;
    (void)b;
    (void)e;
    return error(111);  // no posted coefficient vector
}

}  // namespace talvo
