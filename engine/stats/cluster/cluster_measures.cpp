// The measure option parser and the pair formulas of cluster analysis.
#include "engine/stats/cluster/cluster_measures.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/worksplit.h"
#include "engine/data/sample.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/fn_math.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/numutil.h"

namespace talvo {

namespace {

struct measworddf {
    const char* word;
    int min;
};
// A negative code marks a word that takes a number; prsedist then settles the final code from that
// number. Unused entries of words are zero-initialised, so a null word ends the list early.
struct measrowdf {
    measworddf words[4];
    int code;            // 0: L(#) or Lpower(#), decided by the number
    const char* two;     // message when fewer than two variables
};

// The rows in the order they are tried; within a row the first word that
// matches ends the row.
const measrowdf kRows[] = {
    {{{"L1", 2}, {"absolute", 3}, {"Manhattan", 6}, {"cityblock", 5}}, kMeasL1, nullptr},
    {{{"L2", 2}, {"Euclidean", 3}}, kMeasL2, nullptr},
    {{{"L2squared", 9}}, kMeasL2squared, nullptr},
    {{{"Linfinity", 4}, {"maximum", 3}}, kMeasLinfinity, nullptr},
    {{{"L", 1}}, -kMeasL, nullptr},
    {{{"Lpower", 4}}, -kMeasLpower, nullptr},
    {{{"Canberra", 4}}, kMeasCanberra, nullptr},
    {{{"correlation", 4}}, kMeasCorrelation, "correlation distance requires two or more variables"},
    {{{"angle", 3}, {"angular", 3}}, kMeasAngle, "angle distance requires two or more variables"},
    {{{"matching", 5}}, kMeasMatching, "matching coefficient requires two or more variables"},
    {{{"Jaccard", 3}}, kMeasJaccard, "Jaccard matching coefficient requires two or more variables"},
    {{{"Russell", 4}}, kMeasRussell, "Russell--Rao matching coefficient requires two or more variables"},
    {{{"Hamman", 6}, {"Hamann", 6}}, kMeasHamann, "Hamann matching coefficient requires two or more variables"},
    {{{"Dice", 4}}, kMeasDice, "Dice matching coefficient requires two or more variables"},
    {{{"antiDice", 8}}, kMeasAntiDice, "anti Dice matching coefficient requires two or more variables"},
    {{{"Rogers", 6}}, kMeasRogers, "Rogers--Tanimoto matching coefficient requires two or more variables"},
    {{{"Sneath", 6}}, kMeasSneath, "Sneath--Sokal matching coefficient requires two or more variables"},
    {{{"Ochiai", 6}}, kMeasOchiai, "Ochiai matching coefficient requires two or more variables"},
    {{{"Yule", 4}}, kMeasYule, "Yule matching coefficient requires two or more variables"},
    {{{"Anderberg", 5}}, kMeasAnderberg, "Anderberg matching coefficient requires two or more variables"},
    {{{"Kulczynski", 4}}, kMeasKulczynski, "Kulczynski matching coefficient requires two or more variables"},
    {{{"Gower2", 6}}, kMeasGower2, "Gower2 matching coefficient requires two or more variables"},
    {{{"Pearson", 7}}, kMeasPearson, "Pearson matching coefficient requires two or more variables"},
    {{{"Gower", 5}}, kMeasGower, "Gower matching coefficient requires two or more variables"},
};

// Brings an overflowing or infinite total down to stmissing itself, so callers can test for a
// missing distance with one comparison.
inline double clampmiss(double v) noexcept { return v >= stmissing ? stmissing : v; }

}  // namespace

// Every row is tried even after a match, because that is how a second measure on the same command
// is noticed and refused. *code is written near the end, so a 198 return leaves it untouched,
// while *dissim and *arg have already been reset.
int prsedist(int* code, double* arg, bool required, bool check2, unsigned char* dissim) {
    *dissim = 1;
    *arg = 0.0;
    int found = 0;
    for (const measrowdf& r : kRows) {
        int got = 0;
        for (const measworddf& w : r.words) {
            if (w.word == nullptr) break;
            if (r.code < 0) {
                double v = 0.0;
                if (findoptv_lc(w.word, w.min, &v, 1, 0) != 1) continue;
                if (found) return error(198);
                if (v <= 0.0) return errmsgline("invalid L() option", 198);
                const bool lp = r.code == -kMeasLpower;
                // The numbers 1 and 2 move to the codes with plain sums, which need no stpow: L(1)
                // and Lpower(1) become kMeasL1, L(2) becomes kMeasL2 and Lpower(2) becomes
                // kMeasL2squared. L(3) stays kMeasL.
                got = v == 1.0 ? kMeasL1 : v == 2.0 ? (lp ? kMeasL2squared : kMeasL2) : -r.code;
                // The exponent is kept just for the general codes. After L(2) *arg remains 0,
                // which does no harm because the kMeasL1, kMeasL2 and kMeasL2squared formulas do
                // not use L.
                if (got == -r.code) *arg = v;
            } else {
                if (findopt_lc(w.word, w.min, 0) != 1) continue;
                if (found) return error(198);
                got = r.code;
            }
            break;
        }
        if (!got) continue;
        // Rows whose message is null are distances that make sense for a single variable, so they
        // skip this test.
        if (r.two && check2 && vlist.lnvar <= 1) return errmsgline(r.two, 198);
        found = got;
        *dissim = got >= kMeasL ? 1 : 0;
    }
    if (!found) {
        if (required) return error(198);
        found = kMeasL2;
        *dissim = 1;
    }
    *code = found;
    return obsbreak();
}

// a counts the variables nonzero in both rows, b those in the first alone, c those in the second
// alone and d those in neither, with a + b + c + d = p. Hence p - (a + c) is b + d and p - (a + b)
// is c + d. The examples below take a = 2, b = 1, c = 0, d = 1, p = 4.
double binary_sim(int code, double a, double b, double c, double d, double p) noexcept {
    switch (code) {
    case kMeasKulczynski:
        if ((a + b) + (a + c) == 0) return 1.0;
        // With a above 0 both a + b and a + c are positive, so the divisions that follow cannot
        // meet a zero.
        if (a == 0) return 0.0;
        return (a / (a + b) + a / (a + c)) * 0.5;
    case kMeasAnderberg: {
        if (a + d == p) return 1.0;
        const double ab = a + b, ac = a + c;
        // A row that is all zero or all nonzero would make one of the four divisors 0. The example
        // passes and gives (2/3 + 2/2 + 1/1 + 1/2) / 4, about 0.79.
        if (ab == 0 || ab == p || ac == 0 || ac == p) return 0.0;
        return (a / ab + a / ac + d / (p - ab) + d / (p - ac)) / 4;
    }
    case kMeasHamann: return 2 * ((a + d) / p) - 1;
    case kMeasMatching: return (a + d) / p;
    // Two rows of zeros have d == p and would give 0/0; they count as identical. The example gives
    // 2/3 here, 4/5 for Dice and 2/4 for anti Dice.
    case kMeasJaccard: return d == p ? 1.0 : a / (p - d);
    case kMeasRussell: return a / p;
    case kMeasDice: return d == p ? 1.0 : 2 * a / (p + a - d);
    case kMeasAntiDice: return d == p ? 1.0 : a / (2 * (p - d) - a);
    case kMeasRogers: return (a + d) / (2 * p - (a + d));
    case kMeasSneath: return 2 * (a + d) / (p + (a + d));
    case kMeasOchiai:
        if ((a + b) + (a + c) == 0) return 1.0;
        if (a == 0) return 0.0;
        return a / stsqrt((a + b) * (a + c));
    case kMeasYule:
    case kMeasPearson: {
        if (b + c == 0) return 1.0;
        if (a + d == 0) return -1.0;
        const double num = a * d - b * c;
        // Past this test a * d and b * c differ, so their sum is positive. No marginal total can
        // be 0 either, since an empty margin would make both products 0, so the Pearson root is
        // nonzero too.
        if (num == 0) return 0.0;
        if (code == kMeasYule) return num / (a * d + b * c);
        return num / stsqrt((a + b) * (a + c) * (p - (a + c)) * (p - (a + b)));
    }
    case kMeasGower2: {
        if (a + d == p) return 1.0;
        // A nonzero product means a and d are both positive, which makes all four factors under
        // the root positive.
        if (a * d == 0) return 0.0;
        return a * d / stsqrt((a + b) * (a + c) * (p - (a + c)) * (p - (a + b)));
    }
    default: return stmissing;
    }
}

// Scans each column once to classify it and, if it is not binary, again for its range. Binary
// columns keep the defaults 1 and 0. A column holding 0, 1 and 5 gets bin 0, big 5 and small 0.
gowerdf gower_state(const double* X, std::int64_t n, int p) {
    gowerdf g;
    g.bin.assign(static_cast<std::size_t>(p), 1);
    g.big.assign(static_cast<std::size_t>(p), 1.0);
    g.small.assign(static_cast<std::size_t>(p), 0.0);
    for (int k = 0; k < p; ++k) {
        for (std::int64_t i = 0; i < n; ++i) {
            const double v = X[i * p + k];
            // Missing values do not decide the class, so a column of 0, 1 and missing stays
            // binary.
            if (v != 0 && v != 1 && v < stmissing) {
                g.bin[k] = 0;
                break;
            }
        }
        if (g.bin[k]) continue;
        double hi = -stmissing, lo = stmissing;
        for (std::int64_t i = 0; i < n; ++i) {
            const double v = X[i * p + k];
            if (v > hi) hi = v;
            if (v < lo) lo = v;
        }
        g.big[k] = hi;
        g.small[k] = lo;
    }
    return g;
}

// The means stay 0 for the angle, so one set of sums serves both measures. For x = (1, 2) and y =
// (2, 4) the angle gives 10 / sqrt(5 * 20) = 1.
double cont_sim(int code, const double* x, const double* y, int p) noexcept {
    double mx = 0, my = 0;
    if (code == kMeasCorrelation) {
        for (int k = 0; k < p; ++k) {
            mx += x[k];
            my += y[k];
        }
        mx /= p;
        my /= p;
    }
    double sxx = 0, syy = 0, sxy = 0;
    for (int k = 0; k < p; ++k) {
        const double dx = x[k] - mx, dy = y[k] - my;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dy * dx;
    }
    // Two rows without variation, or two zero rows for the angle, count as identical; if just one
    // is such a row the similarity is 0 instead of a division by 0.
    if (syy == 0 && sxx == 0) return 1.0;
    if (syy * sxx != 0) return sxy / stsqrt(syy * sxx);
    return 0.0;
}

// With root false the powered sums keep the same order as the distances, so slink can compare them
// and singclus applies finish_root to the final heights.
double pair_dissim(int code, const double* x, const double* y, int p, double L, const gowerdf* g,
                   bool root) noexcept {
    if (meas_binary(code)) {
        int a = 0, b = 0, c = 0;
        for (int k = 0; k < p; ++k) {
            const bool u = x[k] != 0, v = y[k] != 0;
            a += u && v;
            b += u && !v;
            c += !u && v;
        }
        const double A = a, B = b, C = c, P = p, D = P - A - B - C;
        // Equals 1 - (2(a + d)/p - 1) with the constants gathered: three agreements out of four
        // give 2 * (1 - 0.75) = 0.5.
        if (code == kMeasHamann) return 2 * (1 - (A + D) / P);
        return 1 - binary_sim(code, A, B, C, D, P);
    }
    switch (code) {
    case kMeasCorrelation:
    case kMeasAngle: return 1 - cont_sim(code, x, y, p);
    case kMeasL:
    case kMeasLpower: {
        double s = 0;
        for (int k = 0; k < p; ++k) s += stpow(std::fabs(x[k] - y[k]), L);
        // The clamp comes before the root, so an overflowing sum reaches finish_root as stmissing
        // and not as some larger number. Differences of 1 and 2 with L = 3 sum to 9, and the root
        // makes that about 2.08.
        s = clampmiss(s);
        return code == kMeasL && root ? finish_root(code, s, L) : s;
    }
    case kMeasL1: {
        double s = 0;
        for (int k = 0; k < p; ++k) s += std::fabs(x[k] - y[k]);
        return clampmiss(s);
    }
    case kMeasL2:
    case kMeasL2squared: {
        double s = 0;
        for (int k = 0; k < p; ++k) {
            const double d = x[k] - y[k];
            s += d * d;
        }
        s = clampmiss(s);
        return code == kMeasL2 && root ? finish_root(code, s, L) : s;
    }
    case kMeasLinfinity: {
        double m = 0;
        for (int k = 0; k < p; ++k) {
            const double d = std::fabs(x[k] - y[k]);
            if (d > m) m = d;
        }
        return clampmiss(m);
    }
    case kMeasCanberra: {
        double s = 0;
        // Equal values are skipped, which also avoids 0/0 when both are 0; unequal values always
        // have a positive divisor. The values 1 and 3 add 2/4.
        for (int k = 0; k < p; ++k)
            if (x[k] != y[k]) s += std::fabs(x[k] - y[k]) / (std::fabs(x[k]) + std::fabs(y[k]));
        return clampmiss(s);
    }
    case kMeasGower: {
        double s = 0;
        for (int k = 0; k < p; ++k) {
            if (g->bin[k]) {
                if ((x[k] != 0 && y[k] == 0) || (x[k] == 0 && y[k] == 1)) s += 1;
            } else if (g->big[k] != g->small[k]) {
                // Scaled by the range, values 1 and 3 in a column running from 0 to 5 add 0.4. A
                // constant column adds nothing, as its range would divide by 0, yet it still
                // counts in the p of the mean.
                s += std::fabs(x[k] - y[k]) / (g->big[k] - g->small[k]);
            }
        }
        return clampmiss(s / p);
    }
    default: return stmissing;
    }
}

// Codes without a root pass through unchanged, so singclus can call this for whatever measure it
// was given.
double finish_root(int code, double v, double L) noexcept {
    if (code == kMeasL2) return stsqrt(v);
    if (code == kMeasL) return stpow(v, 1.0 / L);
    return v;
}

// The position in this list is the object number used by the linkage code, and callers index the
// list to write results back to the right observation.
std::vector<std::int32_t> cluster_selected() {
    // the sample module's list: the if tested a block at a time, by shares
    const obsvec list = buildobslist(ifin.nobs1, ifin.nobs2);
    return std::vector<std::int32_t>(list.begin(), list.end());
}

// The minimum share passed to smp_split is 16384 rows for 4 variables, but 8192 for 20, where
// 65536 / 20 is just 3276. Shares write separate rows of X, so they need no lock.
std::vector<double> cluster_values(const std::vector<std::int32_t>& obs) {
    const int p = vlist.lnvar;
    const std::int64_t n = static_cast<std::int64_t>(obs.size());
    std::vector<double> X(obs.size() * static_cast<std::size_t>(p));
    // shares of at least about 65536 values
    for_each_share(smp_split(n, std::max(8192, 65536 / std::max(1, p))), n, [&](int, std::int64_t lo, std::int64_t hi) {
        // observation by observation, each record read once and asked for
        // ahead
        const std::int32_t used = usedwidth();
        for (std::size_t i = static_cast<std::size_t>(lo); i < static_cast<std::size_t>(hi); ++i) {
            // The bound keeps the look-ahead inside this share, and so inside obs.
            if (i + obsahead < static_cast<std::size_t>(hi)) prefetch_obs(obs[i + obsahead], used);
            for (int k = 0; k < p; ++k)
                X[i * p + k] = talvo_data(vlist.varlist_vr[static_cast<std::size_t>(k)], obs[i]);
        }
    });
    return X;
}

}  // namespace talvo
