// The anovadef command and the column labels of anova and manova designs.
#pragma once

#include "engine/stats/anova/anova_rec.h"

namespace talvo {

class builtin_binder;

// Labels of design columns 1..k: printed with show, else r(tid#).
int doit(const anovadf& r, int k, bool show);
// r(tn#) and r(tl#).
int doalt(const anovadf& r, int k);
// The manova forms; note: end a printed list with the note on the
// dependent variables when there are several.
int mdoit(const manovadf& r, int k, bool show, bool note);
int mdoalt(const manovadf& r, int k);
int anovadef_u(const anovadf& r, int k);
int manovadef_u(const manovadf& r, int k);
int anovadefx();
int manovadefx();
int anovadef();
void register_builtins_anovadef(builtin_binder& b);

}  // namespace talvo
