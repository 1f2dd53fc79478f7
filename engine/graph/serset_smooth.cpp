// The serset subcommands that derive a smoothed serset from two variables of
// the current one: create_xmedians (medians of y and x within bands of x)
// and create_cspline (a natural cubic spline through the points with evenly
// spaced points between the knots). Each result is a new current serset of
// two float variables named like y and x.
#include "engine/graph/serset_smooth.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/results.h"
#include "engine/data/dataset.h"
#include "engine/data/sample.h"
#include "engine/data/sort.h"
#include "engine/expr/fn_math.h"
#include "engine/graph/serset.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"

namespace talvo {

namespace {

constexpr int kMaxBands = 200;
constexpr int kMaxKnots = 200;
constexpr const char* kResultFormat = "%9.0g";

// A serset variable named on the command line: its index, or -rc.
int read_servar() {
    const char* t = gettok(prsevar);
    if (t[0] == '\0') return -error(198);
    return serset_varnum(t, 1);
}

int parse_options_only() {
    return parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                  .opable = perm_allowed});
}

// Begins the result serset of two float variables: 0 or a return code.
int begin_result(const std::string& yname, const std::string& xname) {
    serinit_begin();
    serinit_addvar(yname.c_str(), kResultFormat, kTypeFloat);
    serinit_addvar(xname.c_str(), kResultFormat, kTypeFloat);
    return serinit_finish_addvar();
}

void store_pair(double y, double x) {
    unsigned char* rec = addobs();
    ser_store(rec, 0, y);
    ser_store(rec, 1, x);
}

// Ends the result serset: r() results, or the store's write error (the
// serset is then dropped).
int finish_result() {
    serinit_finish();
    if (const int rc = serset_ioerr(); rc != 0) {
        abortcur();
        return rc;
    }
    serinit_set_retvals();
    return 0;
}

// --- median bands ------------------------------------------------------------------------

// The loaded variables (dataset numbers; w 0 without weights) and the
// transformations.
struct bandvars {
    std::int32_t y = 0, x = 0, w = 0;
    bool logx = false, logy = false;
};

// One observation as the bands see it.
struct obsval {
    double x, y, w;
    bool usable;
};

obsval observe(const bandvars& bv, std::int32_t j) {
    obsval o{talvo_data(bv.x, j), talvo_data(bv.y, j), bv.w ? talvo_data(bv.w, j) : 1.0, false};
    if (ismissing(o.x) || ismissing(o.y) || !(o.w > 0 && o.w < stmissing)) return o;
    if (bv.logx) o.x = stlog(o.x);
    if (bv.logy) o.y = stlog(o.y);
    o.usable = !ismissing(o.x) && !ismissing(o.y);
    return o;
}

// The weighted median of the values that value(k) gives for k = first..last
// (in increasing order of value), half being half the total weight.
template <class Get>
double getmed(std::int32_t first, std::int32_t last, double half, Get get) {
    double cum = 0, pv = stmissing, pw = 0, lastv = stmissing;
    for (std::int32_t k = first; k <= last; ++k) {
        double v = 0, w = 0;
        if (!get(k, &v, &w)) continue;
        if (cum == half) return (v * w + pv * pw) / (w + pw);
        cum += w;
        if (cum > half) return v;
        pv = lastv = v;
        pw = w;
    }
    return lastv;
}

struct bandresult {
    double ymed, xmed;
};

// Closes the band of positions first..last of the ordered list o, with the
// scratch variable b; appends its medians unless the sort of b fails.
void closout(const bandvars& bv, std::int32_t o, std::int32_t b, std::int32_t first, std::int32_t last,
             std::vector<bandresult>& out) {
    double total = 0;
    std::int32_t count = 0;
    for (std::int32_t k = first; k <= last; ++k) {
        const std::int32_t j = idata(o, k);
        const obsval ov = observe(bv, j);
        if (!ov.usable) continue;
        total += ov.w;
        istore(b, ++count, j);
    }
    const double half = total / 2;
    const double xmed = getmed(first, last, half, [&](std::int32_t k, double* v, double* w) {
        const obsval ov = observe(bv, idata(o, k));
        *v = ov.x;
        *w = ov.w;
        return ov.usable;
    });
    // The sort by y must not be skipped because the dataset claims an order.
    const std::int16_t keep = dataset.srtlist[0];
    dataset.srtlist[0] = 0;
    const int rc = sortvar0(bv.y, b, 1, count);
    dataset.srtlist[0] = keep;
    if (rc != 0) return;
    const double ymed = getmed(1, count, half, [&](std::int32_t k, double* v, double* w) {
        const obsval ov = observe(bv, idata(b, k));
        *v = ov.y;
        *w = ov.w;
        return ov.usable;
    });
    out.push_back({ymed, xmed});
}

// The bands over positions 1..no of o: 0 or the break code.
int ser_pband(const bandvars& bv, std::int32_t o, std::int32_t b, std::int32_t no, double xmin, double xmax,
              int bands, std::vector<bandresult>& out) {
    if (no <= 0 || ismissing(xmin) || ismissing(xmax)) return 0;
    double lo = std::min(xmin, xmax), hi = std::max(xmin, xmax);
    if (bv.logx) {
        if (lo <= 0) return 0;
        lo = stlog(lo);
        hi = stlog(hi);
    }
    const bool single = !(hi > lo);
    const double scale = single ? 0 : bands / (hi - lo);
    const double offset = 1 - lo * scale;
    int open = 0;
    std::int32_t first = 0, last = 0;
    for (std::int32_t k = 1; k <= no; ++k) {
        if (breakpending()) return obsbreak();
        const obsval ov = observe(bv, idata(o, k));
        if (!ov.usable) continue;
        int band = 1;
        if (!single) {
            const double z = scale * ov.x + offset;
            band = z < 1 ? 1 : z >= bands ? bands : static_cast<int>(z);
        }
        if (open == band) {
            last = k;
            continue;
        }
        if (open != 0) closout(bv, o, b, first, last, out);
        open = band;
        first = last = k;
    }
    if (open != 0) closout(bv, o, b, first, last, out);
    return 0;
}

// Loads the variables, orders the observations by x then y and computes
// the bands; the dataset is as before on return. 0 or a return code.
int compute_bands(const int* list, int nlist, bandvars bv, double xmin, double xmax, int bands,
                  std::vector<bandresult>& out) {
    sidedf side{};
    if (const int rc = side_load_vars(&side, nlist, list); rc != 0) return rc;
    bv.y = side.nvar + 1;
    bv.x = side.nvar + 2;
    bv.w = nlist == 3 ? side.nvar + 3 : 0;
    const std::int32_t no = serset_no();
    int rc = 0;
    addwrkvar(0, 0);
    const int o = addwrkvar(kTypeLong, 1);
    const int b = o < 0 ? o : addwrkvar(kTypeLong, 1);
    if (b < 0) {
        rc = -b;
    } else {
        for (std::int32_t j = 1; j <= no; ++j) istore(o, j, j);
        const std::int32_t keys[] = {bv.x, bv.y, 0};
        if (no > 1) rc = sortvar1(keys, o, 1, no, 0);
        if (rc == 0) rc = ser_pband(bv, o, b, no, xmin, xmax, bands, out);
    }
    side_restore(&side);
    return rc;
}

// The number of option name(#), missing when absent or given as missing.
double numopt(const char* name, int min) {
    double v = stmissing;
    return findoptv(name, min, &v, 1, 1) == 1 ? v : stmissing;
}

}  // namespace

int serset_crcmed_cmd() {
    retval_clear();
    if (const int rc = chk_inuse(); rc != 0) return rc;
    int list[3];
    int nlist = 0;
    for (; nlist < 2; ++nlist) {
        list[nlist] = read_servar();
        if (list[nlist] < 0) return -list[nlist];
    }
    if (const char* t = gettok(prsevar); t[0] != '\0' && t[0] != ',') {
        list[nlist] = serset_varnum(t, 1);
        if (list[nlist] < 0) return -list[nlist];
        ++nlist;
    } else {
        ungettok();
    }
    if (const int rc = parse_options_only(); rc != 0) return rc;
    const int bands = findopta("bands", 5, kMaxBands);
    double xmin = numopt("xmin", 4);
    double xmax = numopt("xmax", 4);
    bandvars bv;
    bv.logx = findopt("logx", 4, 0) != 0;
    bv.logy = findopt("logy", 4, 0) != 0;
    if (const int rc = chkopt(); rc != 0) return rc;
    if (const int rc = chkrange("bands()", bands, 1, kMaxBands); rc != 0) return rc;
    for (int k = 0; k < nlist; ++k)
        if (isstrtype(serset_vartype(list[k]))) return error(109);
    const std::string yname = serset_varname(list[0]);
    const std::string xname = serset_varname(list[1]);
    if (ismissing(xmin)) xmin = serset_min(list[1]);
    if (ismissing(xmax)) xmax = serset_max(list[1]);
    std::vector<bandresult> out;
    if (const int rc = compute_bands(list, nlist, bv, xmin, xmax, bands, out); rc != 0) return rc;
    if (const int rc = begin_result(yname, xname); rc != 0) return rc;
    for (const bandresult& r : out) store_pair(r.ymed, r.xmed);
    return finish_result();
}

// --- natural cubic spline ---------------------------------------------------------------

splinecoefs cubnatspline(const std::vector<double>& x, const std::vector<double>& y) {
    const std::size_t k = x.size();
    splinecoefs s;
    if (k < 2) return s;
    const std::size_t n = k - 1;
    std::vector<double> h(n), slope(n);
    for (std::size_t j = 0; j < n; ++j) {
        h[j] = x[j + 1] - x[j];
        slope[j] = (y[j + 1] - y[j]) / h[j];
    }
    s.b.assign(n, 0);
    s.c.assign(k, 0);
    s.d.assign(n, 0);
    // Tridiagonal system for c_1..c_{k-2}: forward elimination, then back
    // substitution; c_0 = c_{k-1} = 0.
    std::vector<double> diag(k, 0), rhs(k, 0);
    for (std::size_t j = 1; j < n; ++j) {
        diag[j] = 2 * (h[j - 1] + h[j]);
        rhs[j] = 3 * (slope[j] - slope[j - 1]);
        if (j > 1) {
            const double f = h[j - 1] / diag[j - 1];
            diag[j] -= f * h[j - 1];
            rhs[j] -= f * rhs[j - 1];
        }
    }
    for (std::size_t j = n - 1; j >= 1; --j) s.c[j] = (rhs[j] - h[j] * s.c[j + 1]) / diag[j];
    for (std::size_t j = 0; j < n; ++j) {
        s.b[j] = slope[j] - h[j] * (2 * s.c[j] + s.c[j + 1]) / 3;
        s.d[j] = (s.c[j + 1] - s.c[j]) / (3 * h[j]);
    }
    return s;
}

namespace {

// Writes the knots and n points between each pair: 0 or the break code.
int ser_pspline(const std::vector<double>& x, const std::vector<double>& y, int n) {
    const std::size_t k = x.size();
    if (k < 3) {
        for (std::size_t j = 0; j < k; ++j) store_pair(y[j], x[j]);
        return 0;
    }
    const splinecoefs s = cubnatspline(x, y);
    for (std::size_t j = 0; j + 1 < k; ++j) {
        store_pair(y[j], x[j]);
        const double step = (x[j + 1] - x[j]) / (n + 1);
        double t = step;
        for (int p = 0; p < n; ++p, t += step) {
            if (breakpending()) return obsbreak();
            store_pair(((s.d[j] * t + s.c[j]) * t + s.b[j]) * t + y[j], x[j] + t);
        }
    }
    store_pair(y[k - 1], x[k - 1]);
    return 0;
}

}  // namespace

int serset_crcspl_cmd() {
    retval_clear();
    if (const int rc = chk_inuse(); rc != 0) return rc;
    const int yv = read_servar();
    if (yv < 0) return -yv;
    const int xv = read_servar();
    if (xv < 0) return -xv;
    const std::string yname = serset_varname(yv);
    const std::string xname = serset_varname(xv);
    if (const int rc = parse_options_only(); rc != 0) return rc;
    const int n = findopta("n", 1, 5);
    if (const int rc = chkopt(); rc != 0) return rc;
    if (const int rc = chkrange("n()", n, 1, 300); rc != 0) return rc;
    const std::int32_t no = serset_no();
    if (no > kMaxKnots) return errmsgline("too many knots", 134);
    std::vector<double> x, y;
    for (std::int32_t i = 0; i < no; ++i) {
        const double xi = serset_data(xv, i), yi = serset_data(yv, i);
        if (ismissing(xi) || ismissing(yi)) continue;
        // Knots must advance in x, or the spline would divide by zero.
        if (!x.empty() && !(xi > x.back())) {
            errmsgline("knots must have strictly increasing x; sort the serset first (serset sort " + xname + ")", 198);
            return error(198);
        }
        x.push_back(xi);
        y.push_back(yi);
    }
    if (const int rc = serset_ioerr(); rc != 0) return rc;
    if (const int rc = begin_result(yname, xname); rc != 0) return rc;
    if (const int rc = ser_pspline(x, y, n); rc != 0) {
        abortcur();
        return rc;
    }
    return finish_result();
}

}  // namespace talvo
