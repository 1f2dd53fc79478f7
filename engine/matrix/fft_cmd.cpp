// fft (handler fft): the discrete Fourier transform of a series held in
// variables, in the order of the observations.
//
//   fft re [im] [if] [in], generate(newre newim) [inverse]
//
// The observations selected are the series x_0 … x_(n-1) (im 0 when not
// given); newre and newim (doubles) receive X_k = sum_j x_j exp(-2 pi i jk/n)
// in the same observations, or with inverse (1/n) sum_j x_j exp(+2 pi i jk/n).
// Other observations of the new variables are missing. Under by each group
// is transformed on its own: the first group makes the variables, the
// others fill their observations.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/base/bystate.h"
#include "engine/core/builtin_table.h"
#include "engine/data/dataset.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/varlist.h"
#include "engine/matrix/fft_cmd.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/dft.h"
#include "engine/statfn/numutil.h"

namespace talvo {

namespace {

// The two names of generate(), or 198 after its message.
int read_generate(std::string* re, std::string* im) {
    char buf[512] = {};
    findargasis("generate", 1, buf, sizeof buf);
    if (buf[0] == '\0')
        return errmsgline("option generate() required", 198);
    std::istringstream in(buf);
    std::string extra;
    if (!(in >> *re >> *im) || (in >> extra)) return errmsgline("generate() requires two new variable names", 198);
    return 0;
}

// The variable of that name: made as a double of missing values (first, or
// only, group), or the one the first group of a by made.
int target(const std::string& name, std::int32_t* v) {
    if (bystate.byvar == 2) {
        const int r = talvo_findvar(name.c_str(), 1, 1);
        if (r < 0) return -r;
        *v = r;
        return 0;
    }
    if (const int rc = addvar(name.c_str(), kTypeDouble); rc) return rc;
    *v = dataset.nvar;
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) store(*v, j, stmissing);
    return 0;
}

int fft() {
    if (const int rc = parse({.vable = perm_required, .ifable = perm_allowed, .oable = perm_allowed,
                              .wgtable = perm_notallowed, .byable = perm_allowed, .opable = perm_allowed});
        rc)
        return rc;
    if (vlist.lnvar > 2) return error(103);
    if (bystate.byvar != 0) resetopt();  // each group reads the options again
    std::string rename, imname;
    if (const int rc = read_generate(&rename, &imname); rc) return rc;
    const bool inverse = findopt("inverse", 3, 0) == 1;
    if (const int rc = chkopt(); rc) return rc;
    const std::int32_t xr = vlist.varlist_vr[0];
    const std::int32_t xi = vlist.lnvar == 2 ? vlist.varlist_vr[1] : 0;
    for (const std::int32_t v : {xr, xi})
        if (v != 0 && isstrtype(dataset.typlist[v - 1])) return error(109);

    std::vector<std::int32_t> obs;
    std::vector<double> re, im;
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (ifin.ifclause && !selobs(j)) continue;
        const double a = talvo_data(xr, j);
        const double b = xi ? talvo_data(xi, j) : 0.0;
        if (ismissing(a) || ismissing(b)) return errmsgline("missing values encountered", 416);
        obs.push_back(j);
        re.push_back(a);
        im.push_back(b);
    }
    if (obs.empty()) return error(2000);
    dft(re, im, inverse);

    std::int32_t vr = 0, vi = 0;
    if (const int rc = target(rename, &vr); rc) return rc;
    // on failure the variable made first goes with the command's work
    // variables: only committed variables stay
    if (const int rc = target(imname, &vi); rc) return rc;
    for (std::size_t k = 0; k < obs.size(); ++k) {
        store(vr, obs[k], re[k]);
        store(vi, obs[k], im[k]);
    }
    if (bystate.byvar != 2) i_nvar_eq(dataset.nvar);
    return 0;
}

}  // namespace

void register_builtins_fft(builtin_binder& b) { b.bind("fft", fft); }

}  // namespace talvo
