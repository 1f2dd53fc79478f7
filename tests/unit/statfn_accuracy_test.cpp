// Accuracy of the distribution and special functions against reference
// tables computed independently (tests/oracles/distributions.R writes them
// under tests/data/distributions/). Each row names the expression function,
// its arguments, the reference value and the tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/statfn/numutil.h"
#include "engine/statfn/statfn.h"

namespace talvo {
namespace {

using fn4 = std::function<double(const double*)>;

// Maps the function names used in the tables to engine calls of one shape. Each lambda gets four
// doubles and reads only the leading ones it needs. Where an engine function has two forms, the
// plain name runs the one ending in 2 and the _old name the other: gammap runs gammap2,
// _gammap_old runs gammap. An entry added here is also swept by NoInfinityOrNaN, whether or not a
// table names it.
const std::map<std::string, fn4>& functions() {
    // Built on the first call and shared by the later ones. check_table compares find() from one
    // call with end() from another, which is valid only because both refer to the same map.
    static const std::map<std::string, fn4> m = {
        {"normal", [](const double* a) { return stnormal(a[0]); }},
        {"lnnormal", [](const double* a) { return stlnnormal(a[0]); }},
        {"invnormal", [](const double* a) { return inormal(a[0]); }},
        {"normalden", [](const double* a) { return normald(a[0]); }},
        {"lnnormalden", [](const double* a) { return lnnormald(a[0]); }},
        {"normalden3", [](const double* a) { return normalden(a[0], a[1], a[2]); }},
        {"binormal", [](const double* a) { return binorm(a[0], a[1], a[2]); }},
        {"_Eabsk", [](const double* a) { return eabsk(a[0], a[1], a[2]); }},
        {"gammap", [](const double* a) { return gammap2(a[0], a[1]); }},
        {"gammaptail", [](const double* a) { return gammaptail2(a[0], a[1]); }},
        {"chi2", [](const double* a) { return chi2cumm2(a[0], a[1]); }},
        {"chi2tail", [](const double* a) { return chi2tail2(a[0], a[1]); }},
        {"poisson", [](const double* a) { return poisson(a[0], a[1]); }},
        {"poissontail", [](const double* a) { return poissontail(a[0], a[1]); }},
        {"poissonp", [](const double* a) { return poissonp(a[0], a[1]); }},
        {"invgammap", [](const double* a) { return invgammap2(a[0], a[1]); }},
        {"invgammaptail", [](const double* a) { return invgammaptail2(a[0], a[1]); }},
        {"invchi2", [](const double* a) { return invchi2cumm2(a[0], a[1]); }},
        {"invchi2tail", [](const double* a) { return invchi2tail2(a[0], a[1]); }},
        {"ibeta", [](const double* a) { return ibeta2(a[0], a[1], a[2]); }},
        {"ibetatail", [](const double* a) { return ibetatail2(a[0], a[1], a[2]); }},
        {"ttail", [](const double* a) { return ttail2(a[0], a[1]); }},
        {"tprob", [](const double* a) { return ttest2(a[0], a[1]); }},
        {"invttail", [](const double* a) { return invttail2(a[0], a[1]); }},
        {"F", [](const double* a) { return fcumm2(a[0], a[1], a[2]); }},
        {"Ftail", [](const double* a) { return ftail2(a[0], a[1], a[2]); }},
        {"invF", [](const double* a) { return invfcumm2(a[0], a[1], a[2]); }},
        {"invFtail", [](const double* a) { return invftail2(a[0], a[1], a[2]); }},
        {"invibeta", [](const double* a) { return invibeta2(a[0], a[1], a[2]); }},
        {"invibetatail", [](const double* a) { return invibetatail2(a[0], a[1], a[2]); }},
        {"binomial", [](const double* a) { return biprobcumm2(a[0], a[1], a[2]); }},
        {"binomialtail", [](const double* a) { return biprob2(a[0], a[1], a[2]); }},
        {"binomialp", [](const double* a) { return binomialp(a[0], a[1], a[2]); }},
        {"nbinomial", [](const double* a) { return nbinomial(a[0], a[1], a[2]); }},
        {"nbinomialtail", [](const double* a) { return nbinomialtail(a[0], a[1], a[2]); }},
        {"nbinomialp", [](const double* a) { return nbinomialp(a[0], a[1], a[2]); }},
        {"nchi", [](const double* a) { return nchi(a[0], a[1], a[2]); }},
        {"invnchi", [](const double* a) { return invnchi2(a[0], a[1], a[2]); }},
        {"nibeta", [](const double* a) { return nibeta(a[0], a[1], a[2], a[3]); }},
        {"nbetaden", [](const double* a) { return nbetaden(a[0], a[1], a[2], a[3]); }},
        {"nFtail", [](const double* a) { return nftail(a[0], a[1], a[2], a[3]); }},
        {"nFden", [](const double* a) { return nfden(a[0], a[1], a[2], a[3]); }},
        {"hypergeometricp", [](const double* a) { return hypergeometricp(a[0], a[1], a[2], a[3]); }},
        {"hypergeometric", [](const double* a) { return hypergeometric(a[0], a[1], a[2], a[3]); }},
        {"E1overkHyp", [](const double* a) { return E1overkHyp(a[0], a[1], a[2]); }},
        {"E1overkBin", [](const double* a) { return E1overkBin(a[0], a[1], a[2]); }},
        {"digamma", [](const double* a) { return digamma(a[0]); }},
        {"trigamma", [](const double* a) { return trigamma(a[0]); }},
        {"betaden", [](const double* a) { return betaden(a[0], a[1], a[2]); }},
        {"Fden", [](const double* a) { return fden(a[0], a[1], a[2]); }},
        {"tden", [](const double* a) { return tden(a[0], a[1]); }},
        {"gammaden", [](const double* a) { return gammaden(a[0], a[1], a[2], a[3]); }},
        {"_hyp2f1", [](const double* a) { return hyp2f1(a[0]); }},
        {"_lnbk", [](const double* a) { return lnbessk(a[0], a[1]); }},
        {"_dibk", [](const double* a) { return dibessk(a[0], a[1]); }},
        {"_gammap_old", [](const double* a) { return gammap(a[0], a[1]); }},
        {"_chi2_old", [](const double* a) { return chi2cumm(a[0], a[1]); }},
        {"_chi2tail_old", [](const double* a) { return chi2tail(a[0], a[1]); }},
        {"dgammapdx", [](const double* a) { return gammap_dx(a[0], a[1]); }},
        {"dgammapdxdx", [](const double* a) { return gammap_dxdx(a[0], a[1]); }},
        {"dgammapda", [](const double* a) { return gammap_da(a[0], a[1]); }},
        {"dgammapdadx", [](const double* a) { return gammap_dadx(a[0], a[1]); }},
        {"dgammapdada", [](const double* a) { return gammap_dada(a[0], a[1]); }},
        {"_invgammap_old", [](const double* a) { return invgammap(a[0], a[1]); }},
        {"_invchi2_old", [](const double* a) { return invchi2cumm(a[0], a[1]); }},
        {"_invchi2tail_old", [](const double* a) { return invchi2tail(a[0], a[1]); }},
        {"_ibeta_old", [](const double* a) { return ibeta(a[0], a[1], a[2]); }},
        {"_invibeta_old", [](const double* a) { return invibeta(a[0], a[1], a[2]); }},
        {"_F_old", [](const double* a) { return fcumm(a[0], a[1], a[2]); }},
        {"_Ftail_old", [](const double* a) { return ftail(a[0], a[1], a[2]); }},
        {"_invF_old", [](const double* a) { return invfcumm(a[0], a[1], a[2]); }},
        {"_invFtail_old", [](const double* a) { return invftail(a[0], a[1], a[2]); }},
        {"_ttail_old", [](const double* a) { return ttail(a[0], a[1]); }},
        {"_invttail_old", [](const double* a) { return invttail(a[0], a[1]); }},
        {"_Binomial_old", [](const double* a) { return biprob(a[0], a[1], a[2]); }},
        {"_invbinomial_old", [](const double* a) { return invbiprob(a[0], a[1], a[2]); }},
        {"_invnchi2_old", [](const double* a) { return invnchi(a[0], a[1], a[2]); }},
        {"npnchi", [](const double* a) { return npnchi(a[0], a[1], a[2]); }},
        {"_invnibeta_old", [](const double* a) { return invnibeta(a[0], a[1], a[2], a[3]); }},
        {"_invnFtail_old", [](const double* a) { return invnftail(a[0], a[1], a[2], a[3]); }},
    };
    return m;
}

// The forward function of each inverse and the position of the target among
// the inverse's arguments (mode g rows check G(x) against the target).
struct forward {
    // Zero-based slot that holds the target on the way in and the solved value on the way back.
    int pos;
    // Takes the inverse's own argument array with that one slot replaced. For invF the arguments
    // a, b, p become a, b, x, and fcumm2(a, b, x) should give p again.
    fn4 g;
};

// Keys must be spelled as in functions(). An inverse needs an entry only if a table has g or d
// rows for it. Lower-tail inverses pair with the lower-tail function and tail inverses with the
// tail, or the target would come back as its complement. For npnchi the solved value lands in slot
// 2 but is the second argument of nchi, hence the swapped order in its lambda.
const std::map<std::string, forward>& forwards() {
    static const std::map<std::string, forward> m = {
        {"invnormal", {0, [](const double* a) { return stnormal(a[0]); }}},
        {"invgammap", {1, [](const double* a) { return gammap2(a[0], a[1]); }}},
        {"invgammaptail", {1, [](const double* a) { return gammaptail2(a[0], a[1]); }}},
        {"invchi2", {1, [](const double* a) { return chi2cumm2(a[0], a[1]); }}},
        {"invchi2tail", {1, [](const double* a) { return chi2tail2(a[0], a[1]); }}},
        {"invttail", {1, [](const double* a) { return ttail2(a[0], a[1]); }}},
        {"invF", {2, [](const double* a) { return fcumm2(a[0], a[1], a[2]); }}},
        {"invFtail", {2, [](const double* a) { return ftail2(a[0], a[1], a[2]); }}},
        {"invibeta", {2, [](const double* a) { return ibeta2(a[0], a[1], a[2]); }}},
        {"invibetatail", {2, [](const double* a) { return ibetatail2(a[0], a[1], a[2]); }}},
        {"invnchi", {2, [](const double* a) { return nchi(a[0], a[1], a[2]); }}},
        {"_invnchi2_old", {2, [](const double* a) { return nchi(a[0], a[1], a[2]); }}},
        {"npnchi", {2, [](const double* a) { return nchi(a[0], a[2], a[1]); }}},  // the inverse is in lambda
        {"_invnibeta_old", {3, [](const double* a) { return nibeta(a[0], a[1], a[2], a[3]); }}},
        {"_invnFtail_old", {3, [](const double* a) { return nftail(a[0], a[1], a[2], a[3]); }}},
    };
    return m;
}

// One table line, with the fields in column order.
struct row {
    std::string fn;
    // There are always four columns. An empty one reads as 0, which does no harm where the
    // function ignores that position.
    double x[4];
    // tol bounds the error after scaling, so whether it is relative or absolute depends on mode.
    double ref, tol;
    // a is absolute error, m is relative with a floor of 1 on the scale, g and d send an inverse's
    // result through its forward function and then judge it as relative and absolute error. Any
    // other letter, r included, means relative error.
    char mode;
};

// Splits on plain commas without any quoting, so a field cannot contain one. A file that cannot be
// opened gives an empty vector, not an error, and check_table turns that into a failure.
std::vector<row> read_table(const std::string& name) {
    std::ifstream in(std::string(TALVO_TEST_DATA_DIR) + "/distributions/" + name);
    std::vector<row> rows;
    std::string line;
    std::getline(in, line);  // header
    // A blank line is not skipped: it becomes a row with an empty function name, which then fails
    // the lookup in check_table.
    while (std::getline(in, line)) {
        std::stringstream ss(line);
        row r{};
        std::string f;
        std::getline(ss, r.fn, ',');
        for (double& v : r.x) {
            std::getline(ss, f, ',');
            v = std::strtod(f.c_str(), nullptr);
        }
        std::getline(ss, f, ',');
        r.ref = std::strtod(f.c_str(), nullptr);
        std::getline(ss, f, ',');
        r.tol = std::strtod(f.c_str(), nullptr);
        std::getline(ss, f, ',');
        // An empty mode field stands for relative error.
        r.mode = f.empty() ? 'r' : f[0];
        rows.push_back(r);
    }
    return rows;
}

// Runs a table; every row must pass. Reports the worst misses of each function.
void check_table(const std::string& name) {
    const auto rows = read_table(name);
    // Without this a missing or empty table would pass, having checked nothing. A fatal assertion
    // leaves only the function it is in, which is enough here because each test consists of this
    // one call.
    ASSERT_FALSE(rows.empty()) << name;
    int failures = 0;
    std::map<std::string, double> worst;
    std::ostringstream msg;
    for (const row& r : rows) {
        const auto it = functions().find(r.fn);
        // An unknown name ends the whole table at once, so neither the remaining rows nor the
        // summary below are reached.
        ASSERT_NE(it, functions().end()) << r.fn;
        double v = it->second(r.x);
        // For these modes the solved value itself is not compared. It goes back through the
        // forward function and the result is held against the reference target, which stays
        // meaningful where the function is so flat that very different x give almost the same
        // probability. A missing or NaN result fails the comparison, skips this step and is
        // counted as a miss below.
        if ((r.mode == 'g' || r.mode == 'd') && v < stmissing) {
            const auto f = forwards().find(r.fn);
            ASSERT_NE(f, forwards().end()) << r.fn;
            double args[4] = {r.x[0], r.x[1], r.x[2], r.x[3]};
            // Only the target's slot changes; the parameters stay those the inverse was called
            // with.
            args[f->second.pos] = v;
            v = f->second.g(args);
        }
        // With reference 50 and result 51 the error is 1 in mode a but 0.02 in modes m and r. With
        // reference 0.001 and result 0.0011 it is 0.0001 in a and m but 0.1 in r. The floor of
        // 1e-300 keeps a zero reference from dividing by zero: an exact 0 then passes, while
        // almost anything else is a huge miss.
        const double scale = r.mode == 'a' || r.mode == 'd' ? 1.0
                             : r.mode == 'm' ? std::max(std::fabs(r.ref), 1.0)
                                             : std::max(std::fabs(r.ref), 1e-300);
        const double err = std::fabs(v - r.ref) / scale;
        // A missing value is a miss whatever the reference says, so a table cannot express that a
        // function should refuse its arguments; the Boundaries test covers that. NaN fails both
        // comparisons.
        const bool ok = v < stmissing && err <= r.tol;
        if (!ok) {
            // Every miss is counted but only the first 40 are spelled out, to keep the message
            // readable.
            if (++failures <= 40) {
                // 17 significant digits identify a double uniquely, so a printed row can be rerun
                // with the very same arguments.
                msg.precision(17);
                msg << r.fn << "(" << r.x[0] << ", " << r.x[1] << ", " << r.x[2] << ", " << r.x[3] << ") = " << v
                    << ", reference " << r.ref << ", error " << err << " > " << r.tol << "\n";
            }
        }
        // A function's first row creates its entry at 0. Missing and NaN results enter as 1e300,
        // which keeps NaN out of the maximum and makes them outrank ordinary errors.
        double& w = worst[r.fn];
        w = std::max(w, v < stmissing ? err : 1e300);
    }
    EXPECT_EQ(failures, 0) << name << ": " << failures << " of " << rows.size() << " rows miss\n" << msg.str();
    // Recorded for passing functions too, so a loss of accuracy that is still within tolerance can
    // be seen in the test report.
    for (const auto& [fn, w] : worst) ::testing::Test::RecordProperty(fn, std::to_string(w));
}

// With one test per table, a fatal failure in one leaves the others running, and the recorded
// errors belong to the table's own test.
TEST(StatfnAccuracy, Normal) { check_table("normal.csv"); }
TEST(StatfnAccuracy, Gamma) { check_table("gamma.csv"); }
TEST(StatfnAccuracy, Beta) { check_table("beta.csv"); }
TEST(StatfnAccuracy, Noncentral) { check_table("noncentral.csv"); }
TEST(StatfnAccuracy, Hypergeometric) { check_table("hypergeometric.csv"); }
TEST(StatfnAccuracy, Special) { check_table("special.csv"); }
TEST(StatfnAccuracy, EarlierForms) { check_table("earlier.csv"); }

}  // namespace
}  // namespace talvo

namespace talvo {
namespace {

// Every function, on arguments at and beyond the edges of the double range
// and on missing values, gives a finite value or `.`: never an infinity or a
// NaN, and never a value at or above `.` other than `.` itself.
TEST(StatfnDomains, NoInfinityOrNaN) {
    // Three nested loops over these eight values make 512 calls per function. Functions with fewer
    // than three arguments merely repeat some of them.
    const double vals[] = {-INFINITY, -1, 0, .5, 2.5, 1e20, NAN, stmissing};
    int bad = 0;
    std::ostringstream msg;
    for (const auto& [name, f] : functions()) {
        for (double a : vals)
            for (double b : vals)
                for (double c : vals) {
                    // The fourth argument stays at .5, so the four-argument functions are not
                    // tried at the edges in that position.
                    const double args[4] = {a, b, c, .5};
                    const double v = f(args);
                    // The missing value is itself a finite double, so isfinite lets it through and
                    // the second part has to admit it by equality. Finite results above it are
                    // rejected there.
                    if (!(std::isfinite(v) && (v < stmissing || v == stmissing))) {
                        // The cap is on the printed lines only; the count goes on.
                        if (++bad <= 20) msg << name << "(" << a << ", " << b << ", " << c << ") = " << v << "\n";
                    }
                }
    }
    EXPECT_EQ(bad, 0) << msg.str();
}

// The domain limits of the functions, each side.
TEST(StatfnDomains, Boundaries) {
    const double dot = stmissing;
    // Each row holds results already computed on the two sides of one limit, often with the limit
    // itself as the inside argument. The chi2 limits are twice those of gammap because the shape
    // is half the degrees of freedom: 2e-10 / 2 = 1e-10 and 2e17 / 2 = 1e17. For trigamma the
    // limit is on the result, which grows as 1/x^2: 1e-152 gives about 1e304, while 1e-154 would
    // give about 1e308, close to the top of the double range.
    struct {
        const char* what;
        double inside, outside;
    } cases[] = {
        {"gammap shape low", gammap2(1e-10, 1), gammap2(.99e-10, 1)},
        {"gammap shape high", gammap2(1e17, 1), gammap2(1.01e17, 1)},
        {"chi2 df low", chi2cumm2(2e-10, 1), chi2cumm2(1.9e-10, 1)},
        {"chi2 df high", chi2cumm2(2e17, 1), chi2cumm2(2.1e17, 1)},
        {"ibeta shape", ibeta2(1e17, 3, .5), ibeta2(1.01e17, 3, .5)},
        {"ttail df", ttail2(2e-10, 1), ttail2(1.9e-10, 1)},
        {"F df", ftail2(2, 2e17, 1), ftail2(2, 2.1e17, 1)},
        {"poissonp mean", poissonp(1e8, 1e8), poissonp(1.01e8, 1e8)},
        {"poissonp count", poissonp(3, 1e9), poissonp(3, 1.1e9)},
        {"binomialp trials", binomialp(1e6, 3, .5), binomialp(1e6 + 1, 3, .5)},
        {"nbinomialp n", nbinomialp(1e6, 3, .5), nbinomialp(1.1e6, 3, .5)},
        {"nchi df low", nchi(1, 2, 3), nchi(.9, 2, 3)},
        {"nchi df high", nchi(200, 2, 3), nchi(201, 2, 3)},
        {"nchi noncentrality", nchi(4, 1000, 3), nchi(4, 1000.5, 3)},
        {"nibeta noncentrality", nibeta(2, 3, 1000, .5), nibeta(2, 3, 1000.5, .5)},
        {"nFtail noncentrality", nftail(2, 3, 1000, 50), nftail(2, 3, 1000.5, 50)},
        {"hypergeometric N", hypergeometric(100000, 4, 3, 1), hypergeometric(100001, 4, 3, 1)},
        {"digamma", digamma(-1e7 + .5), digamma(-1e7 - .5)},
        {"trigamma", trigamma(1e-152), trigamma(1e-154)},
        {"_lnbk order", lnbessk(1e-9, 65536), lnbessk(1e-9, 65537)},
    };
    for (const auto& c : cases) {
        // Fails for NaN as well as for the missing value, so the inside argument must really be
        // computed.
        EXPECT_LT(c.inside, dot) << c.what;
        // Equality is exact, so an argument that is quietly clamped to the limit and evaluated
        // there fails.
        EXPECT_EQ(c.outside, dot) << c.what;
    }
}

}  // namespace
}  // namespace talvo
