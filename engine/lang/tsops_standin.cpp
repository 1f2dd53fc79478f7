// Stand-in for the time-series operators of expressions.
#include "engine/lang/tsops_standin.h"

#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/stats/storage_conv.h"

namespace talvo {

// Empties the recipe text and zeroes var before reporting the failure, so a caller that looks at
// either one afterwards reads defined values. The code returned is the one gnrnotfound gives for
// the name.
int rcpfindvar(rcpdf* recipe, int* var, const char* name) {
    recipe->text[0] = '\0';
    *var = 0;
    return gnrnotfound(name);
}

int rcpxeqinit() { return 0; }

const char* rcpstr(const rcpdf* recipe, int flag) {
    (void)flag;
    return recipe->text;
}

void rcpnormalize(rcpdf* recipe, const char* text) { stccpy(recipe->text, text, sizeof recipe->text); }

double rcpxeq(const rcpdf* recipe, int var, int obs) {
    (void)recipe;
    (void)var;
    (void)obs;
    return misval_code(0);
}

}  // namespace talvo
