// The services every gllamm likelihood command shares: the pass split, the
// break flag, macro-named variables, bounded matrix reads and the
// missing-value arithmetic (see gllamm_svc.h).
#include "engine/stats/gllamm/gllamm_svc.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/macros.h"
#include "engine/expr/fn_math.h"
#include "engine/lang/findvar.h"
#include "engine/lang/options.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/numutil.h"

namespace talvo::gllamm {

smpsplitdf pass_split(i64 n) { return smp_split(n, kSplitItems); }

int brk() { return breakcode(); }

bool macro_text(const char* name, char* dest, int size) {
    macuseshort(name, dest, size);
    // a text held in blanks reads as its words
    std::size_t b = 0;
    while (dest[b] == ' ') ++b;
    if (b) std::memmove(dest, dest + b, std::strlen(dest + b) + 1);
    std::size_t e = std::strlen(dest);
    while (e > 0 && dest[e - 1] == ' ') dest[--e] = 0;
    return dest[0] != 0;
}

int my_var_find(const char* macname) {
    // room for one more character than a name may have, so that a longer
    // text is seen as such and not cut into another name
    char text[40];
    if (!macro_text(macname, text, sizeof text)) return -errmsgline(std::string("Global macro ") + macname + " missing", 198);
    if (std::strlen(text) > 32) return -varnotfound(text);
    const int v = talvo_findvar(text, 1, 0);
    if (v < 0) return v;
    if (isstrtype(dataset.typlist[v - 1])) return -error(109);
    return v;
}

int my_mac_lookup(const char* stem, int i, int j, int k) {
    std::string name = stem;
    for (const int x : {i, j, k})
        if (x >= 0) name += std::to_string(x);
    return my_var_find(name.c_str());
}

double mymatel(const matdf& h, i64 i, i64 j) {
    if (i < 0 || j < 0 || i >= h.rows || j >= h.cols || !h.data) return stmissing;
    return matel(h, i, j);
}

int bind_usermat(const char* name, matdf* h) {
    const std::int32_t saved = curcmd.dynmattype;
    curcmd.dynmattype = 9;
    const int rc = ismatname(name, h);
    curcmd.dynmattype = saved;
    return rc;
}

int numvaropt(const char* name, int min) {
    int v = 0;
    if (findvlist(name, min, &v, 1) != 1) return 0;
    return isstrtype(dataset.typlist[v - 1]) ? -1 : v;
}

double logit_mu(double eta) {
    const double e = stexp(-eta);
    return mis(e) ? stmissing : 1 / (1 + e);
}

double cll_mu(double eta) {
    const double e = stexp(-stexp(eta));
    return mis(e) ? stmissing : 1 - e;
}

bool unit_ends(const i32* vars, i32 nvars, i32 o, i32 last) {
    if (o >= last) return true;
    for (i32 k = 0; k < nvars; ++k)
        if (talvo_data(vars[k], o) != talvo_data(vars[k], o + 1)) return true;
    return false;
}

}  // namespace talvo::gllamm
