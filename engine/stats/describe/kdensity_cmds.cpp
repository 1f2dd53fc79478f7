// _KDE and _KDE2 (handlers kdensity and kdensity2): the kernel density
// estimate sum w K((x - a)/h) / (S h), or the sum of the squared kernel over
// S h^2, stored at every evaluation point a of an at() variable into a kde()
// variable, with the eight kernels. Nothing is printed; the calling program
// draws or saves the result.
#include "engine/stats/describe/smoothers.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/worksplit.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/est/est_sample.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"

namespace talvo {

namespace {

// Sums a kernel over the sample at each requested point. kdwork serves both commands, which differ
// only in the squared flag, and fills a kdectxdf that the later steps just read. weight_smp has to
// run before kde_smp, because its sum of weights goes into the divisor and its count detects an
// empty sample. kde_smp lists the points and divides them into shares for kde_part; each share
// writes only at its own points and returns its code in its own slot, so the shares need no
// locking among themselves.
constexpr int kKdeD = 10;
constexpr double kSqrt5 = 2.23606797749979;
constexpr double kSqrt2Pi = 2.5066282746310002;
constexpr double kPi = 3.14159265358979323846;

inline int brk() { return breakcode(); }

}  // namespace

// The parabola reaches 0 at plus and minus the square root of 5 and peaks at 0.75 / 2.236, about
// 0.335. kern_epan2 has the same shape on -1 to 1 with peak 0.75, so one width smooths differently
// under the two. As in the other kernels, a missing z gives missing.
double kern_epan(double z) {
    if (ismissing(z)) return stmissing;
    return std::fabs(z) < kSqrt5 ? 0.75 * (1 - z * z / 5) / kSqrt5 : 0.0;
}
double kern_epan2(double z) {
    if (ismissing(z)) return stmissing;
    return std::fabs(z) < 1 ? 0.75 * (1 - z * z) : 0.0;
}
double kern_biweight(double z) {
    if (ismissing(z)) return stmissing;
    const double u = 1 - z * z;
    return std::fabs(z) < 1 ? 0.9375 * u * u : 0.0;
}
// The support is only -0.5 to 0.5. The value falls from 2 at the center to 1 + cos(pi) = 0 at the
// edge, so there is no jump there.
double kern_cosine(double z) {
    if (ismissing(z)) return stmissing;
    return std::fabs(z) < 0.5 ? 1 + std::cos(2 * kPi * z) : 0.0;
}
double kern_gaussian(double z) {
    if (ismissing(z)) return stmissing;
    return std::exp(-z * z / 2) / kSqrt2Pi;
}
// The two pieces meet at a = 0.5, where both give 1/3: 4/3 - 8 * 0.25 * 0.5 and 8/3 * 0.125. A
// change to one piece must keep this match.
double kern_parzen(double z) {
    if (ismissing(z)) return stmissing;
    const double a = std::fabs(z);
    if (a < 0.5) return 4.0 / 3.0 - 8 * z * z * (1 - a);
    if (a < 1) return 8.0 / 3.0 * (1 - a) * (1 - a) * (1 - a);
    return 0.0;
}
double kern_rectangle(double z) {
    if (ismissing(z)) return stmissing;
    // The kernel jumps at its edge, so z is rounded first: a distance of one width that comes out
    // as 0.999999999999 counts as 1 and gives 0, not 0.5.
    return std::fabs(stround(z, 1e-8)) < 1 ? 0.5 : 0.0;
}
double kern_triangle(double z) {
    if (ismissing(z)) return stmissing;
    const double a = std::fabs(z);
    return a < 1 ? 1 - a : 0.0;
}

namespace {

// The evaluation context of one command.
struct kdectxdf {
    std::int32_t xvar, atvar, kdevar;
    // marker is nonzero for observations in the sample. wvar is read only when weighted is set;
    // otherwise each observation weighs 1.
    std::int32_t marker, wvar;
    double h;
    double (*kern)(double);
    bool weighted;
};

// The number of sample observations and the sum of their weights, split by
// the work-split rule; per-share sums added in share order.
int weight_smp(const kdectxdf& c, double* S, std::int64_t* n) {
    const std::int64_t len = static_cast<std::int64_t>(ifin.nobs2) - ifin.nobs1 + 1;
    *S = 0;
    *n = 0;
    // An empty range leaves both results at 0, which kdwork turns into error 2000.
    if (len <= 0) return 0;
    const smpsplitdf s = smp_split(len, kKdeD);
    std::vector<double> sums(static_cast<std::size_t>(s.T), 0.0);
    std::vector<std::int64_t> counts(static_cast<std::size_t>(s.T), 0);
    std::vector<int> codes(static_cast<std::size_t>(s.T), 0);
    for_each_share(s, len, ifin.nobs1, [&](int t, std::int64_t lo, std::int64_t hi) {
        double sum = 0;
        std::int64_t cnt = 0;
        for (std::int64_t j = lo; j < hi; ++j) {
            if (brk()) {
                // The share keeps the break code and stops. The loop after the shares returns that
                // code, so a partial sum never reaches the divisor.
                codes[static_cast<std::size_t>(t)] = brk();
                break;
            }
            const auto o = static_cast<std::int32_t>(j);
            if (talvo_data(c.marker, o) == 0) continue;
            ++cnt;
            sum += c.weighted ? talvo_data(c.wvar, o) : 1.0;
        }
        sums[static_cast<std::size_t>(t)] = sum;
        counts[static_cast<std::size_t>(t)] = cnt;
    });
    for (int t = 0; t < s.T; ++t) {
        if (codes[static_cast<std::size_t>(t)]) return codes[static_cast<std::size_t>(t)];
        *S += sums[static_cast<std::size_t>(t)];
        *n += counts[static_cast<std::size_t>(t)];
    }
    return 0;
}

// The observations where at() is not missing; kde() is set missing at the
// others (over the whole dataset).
std::vector<std::int32_t> buildobslist(const kdectxdf& c) {
    std::vector<std::int32_t> list;
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
        if (ismissing(talvo_data(c.atvar, j)))
            store(c.kdevar, j, stmissing);
        else
            list.push_back(j);
    }
    return list;
}

// The estimate at the points of one share; squared: the sum of K squared.
int kde_part(const kdectxdf& c, const std::int32_t* pts, std::int64_t lo, std::int64_t hi, double div,
             bool squared) {
    for (std::int64_t k = lo; k < hi; ++k) {
        const std::int32_t at = pts[k];
        const double a = talvo_data(c.atvar, at);
        double sum = 0;
        for (std::int32_t o = ifin.nobs1; o <= ifin.nobs2; ++o) {
            if (const int rc = brk(); rc) return rc;
            // With a width of 0 no term is added and the division by h is never reached, so the
            // point gets 0.
            if (!(c.h > 0) || talvo_data(c.marker, o) == 0) continue;
            const double K = c.kern((talvo_data(c.xvar, o) - a) / c.h);
            const double w = c.weighted ? talvo_data(c.wvar, o) : 1.0;
            sum += (squared ? K * K : K) * w;
        }
        store(c.kdevar, at, sum / div);
    }
    return 0;
}

int kde_smp(const kdectxdf& c, double div, bool squared) {
    std::vector<std::int32_t> pts;
    try {
        pts = buildobslist(c);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    const auto m = static_cast<std::int64_t>(pts.size());
    // With no points the kde variable is already all missing and there is nothing left to compute.
    if (m == 0) return 0;
    const smpsplitdf s = smp_split(m, kKdeD);
    std::vector<int> codes(static_cast<std::size_t>(s.T), 0);
    for_each_share(s, m, [&](int t, std::int64_t lo, std::int64_t hi) {
        codes[static_cast<std::size_t>(t)] = kde_part(c, pts.data(), lo, hi, div, squared);
    });
    // The first nonzero code in share order is returned, which makes the result independent of
    // which share stopped first.
    for (int rc : codes)
        if (rc) return rc;
    return 0;
}

// One numeric variable of an option, else "invalid <what>" and 198.
int onevar(const char* name, int min, const char* what, std::int32_t* v) {
    // There is room for two variables so that a second one is noticed and refused rather than
    // silently dropped.
    int out[2] = {0, 0};
    if (findvlist(name, min, out, 2) != 1 || isstrtype(dataset.typlist[out[0] - 1])) return invalid(what);
    *v = out[0];
    return 0;
}

int kdwork(bool squared) {
    if (const int rc = parse({.wgtable = perm_allowed, .wgtallowt = wgt_aweight | wgt_fweight | wgt_iweight,
                              .opable = perm_allowed}); rc) return rc;
    if (!vlist.vrange || vlist.lnvar < 1) return error(102);
    if (vlist.lnvar > 1) return error(103);
    kdectxdf c{};
    c.xvar = vlist.varlist_vr[0];
    if (isstrtype(dataset.typlist[c.xvar - 1])) return numvar_expected(dataset.varlist[c.xvar - 1]);
    wgtdflt(wgt_fweight);
    if (const int rc = setfa(0, 0, 0, 0, 0); rc) return ret2000(rc);
    // These numbers are read after setfa, which has to prepare the sample first.
    c.marker = estsample.fastaccess0;
    c.wvar = estsample.fastaccess2;
    c.weighted = wgt.weclause && wgt.wgttype != 0;
    struct kerndf {
        const char* name;
        int min;
        double (*fn)(double);
    };
    // The number is the shortest form findopt accepts. epan2 needs all five characters, so the
    // shorter epan selects epanechnikov.
    static const kerndf kernels[] = {{"epanechnikov", 2, kern_epan}, {"biweight", 2, kern_biweight},
                                     {"cosine", 3, kern_cosine},     {"gaussian", 3, kern_gaussian},
                                     {"parzen", 3, kern_parzen},     {"rectangle", 3, kern_rectangle},
                                     {"triangle", 3, kern_triangle}, {"epan2", 5, kern_epan2}};
    int nk = 0;
    c.kern = kern_epan;
    // The loop looks at every name without stopping at a match, so that a second kernel is counted
    // and refused. With none given, kern_epan stays in force.
    for (const kerndf& k : kernels)
        if (findopt(k.name, k.min, 0) == 1) {
            ++nk;
            c.kern = k.fn;
        }
    if (nk > 1) {
        outlevs.c_outlev = 3;
        spout21("only one kernel may be specified\n");
        return 198;
    }
    if (const int rc = onevar("at", 2, "at()", &c.atvar); rc) return rc;
    if (const int rc = onevar("kde", 3, "kde()", &c.kdevar); rc) return rc;
    double h = 0;
    if (findoptv("width", 1, &h, 1, 0) != 1) return invalid("width()");
    c.h = h;
    if (const int rc = chkopt(); rc) return rc;
    double S = 0;
    std::int64_t n = 0;
    if (const int rc = weight_smp(c, &S, &n); rc) return rc;
    if (n == 0) return error(2000);
    // Chooses the total to divide by. Without weights it is the number of observations; with
    // iweights it is 1, so the weights enter unscaled; aweights and fweights keep their sum, so
    // fweights 2, 3 and 5 give 10.
    if (!c.weighted || wgt.wgttype == wgt_iweight) S = c.weighted ? 1.0 : static_cast<double>(n);
    if (c.h < 0) {
        outlevs.c_outlev = 3;
        spout21("option width() requires positive values\n");
        return 198;
    }
    // With S = 10 and h = 0.5 the divisor is 5 for the density and 2.5 for the squared form. A
    // width of 0 would make it 0, so S alone is used, and the estimate is then 0 at each point.
    const double div = c.h == 0 ? S : squared ? S * c.h * c.h : S * c.h;
    return kde_smp(c, div, squared);
}

}  // namespace

int numvar_expected(const char* name) {
    spoutat(3, ("'" + std::string(name) + "' found where numeric variable expected\n").c_str());
    return 7;
}

int kdensity() { return kdwork(false); }
int kdensity2() { return kdwork(true); }

void register_builtins_kdensity(builtin_binder& b) {
    b.bind("kdensity", kdensity);
    b.bind("kdensity2", kdensity2);
}

}  // namespace talvo
