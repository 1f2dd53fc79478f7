// The moment-matrix builder (buildmtx, bmwrk), its observation-count line
// and summary table, and buildrc, the covariance and correlation form.
#include "engine/stats/regress/moment.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/safemalloc.h"
#include "engine/est/est_sample.h"
#include "engine/expr/fn_math.h"
#include "engine/lang/lexical.h"
#include "engine/lang/parser.h"
#include "engine/lang/varlist.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/regress/accum_xprod.h"

namespace talvo {

namespace {

// Builds the weighted cross-product matrix M over the estimation sample and can turn it into
// covariances or correlations. buildmtx lends bmwrk its minimum and maximum vectors; bmwrk checks
// sizes, has the sample marked, accumulates, tests the weight sum and prints the count and table.
// buildrc starts from that raw result and converts it in place. M[0], the sum of weights, is the
// divisor throughout, and a nonzero return code from one stage ends the stages after it.
inline int brk() { return breakcode(); }

// The display format of a column of the table: "%9.0g", or the one derived
// from the variable's own format when that is a valid numeric format.
void colfmt(char* dest, std::size_t size, std::int32_t v, bool usefmt) {
    // The default goes in first, so the early returns below still leave a usable format in dest.
    std::snprintf(dest, size, "%s", "%9.0g");
    if (!usefmt || v <= 0) return;
    char own[64];
    std::snprintf(own, sizeof own, "%s", dataset.fmtlist[v - 1]);
    if (chkfmt(own, 1) != 0) return;
    char d[64] = {0};
    suform(own, "%9.0g", d);
    if (chkfmt(d, 1) == 0) std::snprintf(dest, size, "%s", d);
}

// Reads means from row 0 and squares from the diagonal of M. It runs only after bmwrk has required
// W > 1, which keeps the divisor W - 1 positive. Returns 1 as soon as an output call reports
// nonzero.
int table_out(const double* M, const float* minv, const float* maxv, bool usefmt, bool centred) {
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    const double W = M[0];
    char buf[256];
    outlevs.c_outlev = 1;
    if (spout21("\n")) return 1;
    if (spouttml("    Variable {c |}")) return 1;
    std::snprintf(buf, sizeof buf, "%13s%13s", "Mean", "Std. Dev.");
    if (spout21(buf)) return 1;
    std::snprintf(buf, sizeof buf, "%13s%13s\n", "Min", "Max");
    if (spout21(buf)) return 1;
    // 52 is four columns of 13, and the 13 before the cross matches the name field of 12 plus its
    // blank.
    std::snprintf(buf, sizeof buf, "{hline 13}{c +}{hline %d}\n", 52);
    if (spouttml(buf)) return 1;
    for (std::int32_t j = 1; j <= vlist.lnvar; ++j) {
        const std::int32_t v = vlist.varlist_vr[static_cast<std::size_t>(j - 1)];
        outlevs.c_outlev = 1;
        std::snprintf(buf, sizeof buf, "%12s ", v > 0 ? abvar(dataset.varlist[v - 1], 12) : "");
        if (spout21(buf)) return 1;
        if (spouttml("{c |} ")) return 1;
        char f[64];
        colfmt(f, sizeof f, v, usefmt);
        const double m = M[j] / W;
        const double q = M[j * ms + j] / (W - 1);
        // Centred sums need only the division; raw sums must still lose the mean. For 1, 2, 3: W =
        // 3, m = 2, q = 14 / 2 = 7, and 7 - 4 * 3 / 2 = 1, so sd = 1.
        const double sd = centred ? stsqrt(q) : stsqrt(q - m * m * W / (W - 1));
        const double vals[4] = {m, sd, static_cast<double>(minv[j]), static_cast<double>(maxv[j])};
        outlevs.c_outlev = 0;
        std::string line;
        for (int c = 0; c < 4; ++c) {
            char num[512];
            // The first gap is one shorter because a blank already follows the bar; with a 9-wide
            // number each column then fills the 13 of its heading.
            line += c == 0 ? "   " : "    ";
            line += safereforms(num, f, vals[c]);
        }
        line += "\n";
        if (spout21(line.c_str())) return 1;
    }
    outlevs.c_outlev = 1;
    if (spout21("\n")) return 1;
    outlevs.c_outlev = 0;
    return 0;
}

}  // namespace

int buildmtx(int keepmarker, double* M, unsigned char printobs, unsigned char table, unsigned char usefmt,
             const unsigned char* dev, int extravar) {
    // Both vectors have one entry per matrix row, since they are indexed by term number from 1 as
    // M is; the request is for at least one entry.
    const std::size_t n = static_cast<std::size_t>(memlimits.matsize > 0 ? memlimits.matsize : 1);
    std::unique_ptr<float, void (*)(void*)> mn(static_cast<float*>(safemalloc(n * sizeof(float))), safefree);
    std::unique_ptr<float, void (*)(void*)> mx(static_cast<float*>(safemalloc(n * sizeof(float))), safefree);
    if (!mn || !mx) return error(909);
    return bmwrk(keepmarker, M, printobs, table, usefmt, dev, extravar, mn.get(), mx.get());
}

int bmwrk(int keepmarker, double* M, unsigned char printobs, unsigned char table, unsigned char usefmt,
          const unsigned char* dev, int extravar, float* minv, float* maxv) {
    // The matrix and its work vectors have matsize entries per row: the
    // varlist and, with expanded terms, the term count must leave room for
    // the constant.
    if (vlist.lnvar >= memlimits.matsize || xprod_nterms() + 1 > memlimits.matsize) return error(908);
    const bool iw = wgt.weclause && wgt.wgttype == wgt_iweight;
    // The flag is cleared except for iweights with raw sums, where a value set by the caller
    // survives and lifts the weight-sum test below.
    if (!(iw && *dev == 0)) estsample.anysumok = 0;
    M[0] = 0;
    std::int32_t n = 0;
    if (const int rc = setfa_mp(keepmarker, 3, 0, extravar, 0, &n); rc) return rc;
    if (const int rc = buildraw_mp(nullptr, M, minv, maxv, table, 1, *dev, n); rc) return rc;
    const double W = M[0];
    // iweights need only a positive sum; otherwise W must exceed 1, because W - 1 divides later. A
    // single unweighted observation gives W = 1 and stops here.
    if (!estsample.anysumok && (iw ? W <= 0 : W <= 1)) {
        error(2000);
        return 2000;
    }
    // The sum must fit a signed 32-bit count; iweight sums are not counts and are exempt.
    if (!iw && W > 2147483647.0) return error(1400);
    outlevs.c_outlev = 1;
    if ((printobs || table) && outlevs.s_outlev < 3) {
        char num[512];
        safereforms(num, "%12.0g", iw ? W : stround(W, 1));
        const char* s = num;
        while (*s == ' ') ++s;
        std::string t(s);
        while (!t.empty() && t.back() == ' ') t.pop_back();
        const std::string line = "(obs=" + t + ")\n";
        if (spout21(line.c_str())) return 1;
    }
    if (table && !iw && !estsample.anysumok)
        if (table_out(M, minv, maxv, usefmt != 0, *dev != 0)) return 1;
    // A nonzero break code is returned even when the sums are complete, and buildrc then leaves
    // them unconverted.
    return brk();
}

int buildrc(double* M, unsigned char table, unsigned char usefmt, unsigned char means, unsigned char covariance,
            unsigned char keepdiag) {
    // The sums must be raw, because the conversion below subtracts the means itself.
    const unsigned char dev = 0;
    if (const int rc = buildmtx(1, M, 1, table, usefmt, &dev, 0); rc) return rc;
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    const int V = xprod_nterms();
    const double W = M[0];
    const double f = W / (W - 1);
    for (int r = 1; r <= V; ++r) {
        // Row 0 is converted before the inner loop, so M[c] is already a mean for each c up to r.
        // With means unset it is 0, the product below vanishes, and the entry becomes the raw sum
        // over W - 1.
        M[r] = means ? M[r] / W : 0.0;
        for (int c = 1; c <= r; ++c) {
            // For 1, 2, 3: (14 / 3 - 2 * 2) * 1.5 = 1, the variance with divisor W - 1.
            const double v = (M[r * ms + c] / W - M[r] * M[c]) * f;
            M[r * ms + c] = v;
            M[c * ms + r] = v;
        }
    }
    if (!covariance) {
        for (int r = 1; r <= V; ++r) {
            // The diagonal turns into a standard deviation before row r is divided, and earlier
            // rows have theirs already. Variances 4 and 9 with covariance 2 give 2 / (2 * 3) =
            // 0.333.
            M[r * ms + r] = stsqrt(M[r * ms + r]);
            for (int c = 1; c < r; ++c) {
                const double d = M[r * ms + r] * M[c * ms + c];
                // A term that does not vary has no correlation, so its entries become missing.
                const double v = d == 0.0 ? stmissing : M[r * ms + c] / d;
                M[r * ms + c] = v;
                M[c * ms + r] = v;
            }
        }
        // The ones are written only after all rows are scaled, since the standard deviations are
        // divisors until then. A zero diagonal stays 0 and still marks a constant term.
        if (!keepdiag)
            for (int r = 1; r <= V; ++r)
                if (M[r * ms + r] != 0.0) M[r * ms + r] = 1.0;
    }
    return brk();
}

}  // namespace talvo
