// The uniform generator's state text and seeding, the generator convention
// shared by the variate generators (stride, bad parameters, break test,
// draws consumed), and the distributions of the variates: 10^6 draws per
// parameter set from a fixed seed, Kolmogorov-Smirnov against the library's
// distribution functions (continuous) or chi-squared against n times the
// probability function (discrete), and mean and variance within 5 standard
// errors. The distribution tests are the slow ones (suite RngDistSlow).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/base/kova_xrc.h"
#include "engine/statfn/sfbase.h"
#include "engine/statfn/statfn.h"
#include "engine/statfn/urand.h"

namespace talvo {
namespace {

std::string state() {
    char b[38];
    return geturnseed(b);
}

TEST(Rng, StateTextRoundTripAndRejections) {
    seturnseed_i4(12345);
    const std::string s = state();
    ASSERT_EQ(s.size(), 37u);
    const double u1 = urnuni(), u2 = urnuni();
    EXPECT_EQ(seturnseed(s.c_str()), 0);
    EXPECT_EQ(urnuni(), u1);
    EXPECT_EQ(urnuni(), u2);
    // Each rejection leaves the state as it was.
    const std::string now = state();
    std::string digit = s, upper = s, check = s;
    digit[5] = digit[5] == '0' ? '1' : '0';
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    check[36] = check[36] == '0' ? '1' : '0';
    for (const std::string& bad : {digit, upper, check, s.substr(0, 36), s + "0", "Y" + s.substr(1), std::string()}) {
        EXPECT_EQ(seturnseed(bad.c_str()), 1) << bad;
        EXPECT_EQ(state(), now);
    }
}

TEST(Rng, SeedingFromIntegers) {
    seturnseed_i4(1);
    EXPECT_EQ(state(), "Xc136bd85c43f462544a474abacbdd93d391e");
    seturnseed_i4(-1);
    EXPECT_EQ(state(), "Xc136bd85c43f462544a474abacbdd93d391e");
    seturnseed_i4(123456789);  // the start-up state: no steps discarded
    EXPECT_EQ(state(), "X075bcd151f123bb5159a55e50022865746ad");
    seturnseed_i4(INT32_MIN);
    EXPECT_EQ(state(), "X9b5b8174c43f462544a474abacbdd93d1ec6");
}

// The helpers of the state text, against hand-worked values.
TEST(Rng, TextHelpers) {
    char d[9] = {};
    const std::uint32_t v = 0x0123abcdu;
    transin(d, &v, 4);
    EXPECT_STREQ(d, "0123abcd");
    std::uint32_t back = 0;
    transout(&back, "fedc0a09", 4);
    EXPECT_EQ(back, 0xfedc0a09u);
    EXPECT_EQ(valueofdigit('7'), 7);
    EXPECT_EQ(valueofdigit('e'), 14);
    EXPECT_EQ(valueofdigit('E'), 0);
    EXPECT_EQ(gethash("X"), 88u);            // 'X'
    EXPECT_EQ(gethash("ab"), (97u * 31 + 98) % 20009);
}

using gen2 = std::function<void(long, double*, long)>;

struct convcase {
    const char* name;
    gen2 good, bad;
};

std::vector<convcase> convcases() {
    return {
        {"rnormal", [](long n, double* o, long s) { rnormal_(n, o, s, 1, 2); },
         [](long n, double* o, long s) { rnormal_(n, o, s, 0, 0); }},
        {"rgamma", [](long n, double* o, long s) { rgamma_(n, o, s, 3, 1); },
         [](long n, double* o, long s) { rgamma_(n, o, s, 9e-5, 1); }},
        {"rt", [](long n, double* o, long s) { rt_(n, o, s, 4); },
         [](long n, double* o, long s) { rt_(n, o, s, .5); }},
        {"rbeta B4PE", [](long n, double* o, long s) { rbeta_(n, o, s, 5, 7); },
         [](long n, double* o, long s) { rbeta_(n, o, s, .04, 1); }},
        {"rbeta switching", [](long n, double* o, long s) { rbeta_(n, o, s, .5, 3); },
         [](long n, double* o, long s) { rbeta_(n, o, s, 1, .14); }},
        {"rhypergeometric", [](long n, double* o, long s) { rhypergeometric_(n, o, s, 1000, 400, 300); },
         [](long n, double* o, long s) { rhypergeometric_(n, o, s, 1000001, 5, 5); }},
        {"rnbinomial", [](long n, double* o, long s) { rnbinomial_(n, o, s, 2, .5); },
         [](long n, double* o, long s) { rnbinomial_(n, o, s, .05, .5); }},
    };
}

TEST(Rng, GeneratorConvention) {
    for (const convcase& c : convcases()) {
        SCOPED_TRACE(c.name);
        // n outputs at 0, stride, 2*stride; the positions between untouched.
        std::vector<double> out(10, -1.0);
        seturnseed_i4(5);
        c.good(4, out.data(), 3);
        for (int i = 0; i < 10; ++i) {
            if (i % 3 == 0) {
                EXPECT_TRUE(out[i] != -1.0 && out[i] < stmissing);
            } else {
                EXPECT_EQ(out[i], -1.0);
            }
        }
        // One at a time gives the same stream as four at once.
        seturnseed_i4(5);
        for (int i = 0; i < 4; ++i) {
            double v;
            c.good(1, &v, 1);
            EXPECT_EQ(v, out[3 * i]);
        }
        // Bad parameters fill every output with . and draw nothing.
        seturnseed_i4(5);
        const std::string before = state();
        std::vector<double> miss(6, 0.0);
        c.bad(3, miss.data(), 2);
        EXPECT_EQ(state(), before);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(miss[i], i % 2 == 0 ? stmissing : 0.0);
    }
}

TEST(Rng, BreakStopsBulkRequest) {
    std::vector<double> out(1000, -1.0);
    xrcstate.m_xrc = 0;
    breakflags.stopflag.store(3);
    rnormal_(1000, out.data(), 1, 0, 1);
    breakflags.stopflag.store(0);
    EXPECT_EQ(xrcstate.m_xrc, 3);
    const long done = std::count_if(out.begin(), out.end(), [](double v) { return v != -1.0; });
    EXPECT_GE(done, 1);
    EXPECT_LE(done, 500);
    xrcstate.m_xrc = 0;
}

// A draw whose cell (bits 1-6 of the first step) is a rectangle cell, or
// whose second uniform lands in the alias part, takes exactly two steps.
TEST(Rng, NormalRectangleDrawsTakeTwoSteps) {
    seturnseed_i4(99);
    int rect = 0, two = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::string s = state();
        const std::uint32_t k = iurnuni();
        (void)urnuni();
        const std::string after2 = state();
        seturnseed(s.c_str());
        double v;
        rnormal_(1, &v, 1, 0, 1);
        const bool tookTwo = state() == after2;
        two += tookTwo;
        if (((k >> 1) & 63u) < 32) {
            ++rect;
            EXPECT_TRUE(tookTwo);
        }
    }
    EXPECT_GT(rect, 9000);
    // Two steps with probability 1 - mean(P[32..63])/2 = 0.95005 (5 standard errors).
    EXPECT_NEAR(two / 20000.0, 0.95005, 5 * std::sqrt(0.95 * 0.05 / 20000));
}

// A step whose output is 0: the exponential and the t ratio take the next draw.
TEST(Rng, ZeroUniformIsRedrawn) {
    const char* zero = "X324eecb81f123bb5159a55e50022865737ce";
    ASSERT_EQ(seturnseed(zero), 0);
    EXPECT_EQ(urnuni(), 0.0);
    const double next = urnuni();
    seturnseed(zero);
    double g;
    rgamma_(1, &g, 1, 1, 1);
    EXPECT_EQ(g, -std::log(next));
    seturnseed(zero);
    double t;
    rt_(1, &t, 1, 1);
    EXPECT_TRUE(std::isfinite(t) && t < stmissing);
    // the geometric negative binomial takes the log of its draw
    seturnseed(zero);
    double geo;
    rnbinomial_(1, &geo, 1, 1, .5);
    EXPECT_EQ(geo, std::floor(std::log(next) / std::log(.5)));
    // the switching and symmetric beta methods take logs of uniforms
    for (auto [a, b] : std::vector<std::pair<double, double>>{{.5, 3}, {.6, .7}, {3, 3}, {5, 7}}) {
        seturnseed(zero);
        double x;
        rbeta_(1, &x, 1, a, b);
        EXPECT_TRUE(x >= 0 && x <= 1) << a << "," << b;
    }
}

// matuniform's elements are the next uniforms, row by row.
TEST(Rng, MatrixOfUniformsIsRowMajor) {
    seturnseed_i4(3);
    double m[6];
    umatunif_fill(m, 2, 3);
    seturnseed_i4(3);
    for (double v : m) EXPECT_EQ(v, urnuni());
}

// A set-up is redone only when a parameter moves by more than 2^-42
// relative. The switching method refines its switch point only when the
// call that sets it up asks for more than 10 variates, so a kept set-up is
// seen in the draws of a later single-variate call.
TEST(Rng, SetUpKeptWithinTolerance) {
    std::vector<double> many(20);
    const auto one = [](double b) {
        seturnseed_i4(8);
        double v;
        rbeta_(1, &v, 1, .5, b);
        return v;
    };
    rbeta_(20, many.data(), 1, .5, 3);  // refined switch point
    const double kept = one(3 * (1 + 0x1p-45));
    rbeta_(20, many.data(), 1, .5, 3);
    EXPECT_EQ(one(3), kept);
    const double fresh = one(3 * (1 + 0x1p-38));  // set up again by a call of 1
    EXPECT_NE(fresh, kept);
}

// A parameter in a case's name: enough digits to tell 2 from 2.0000001.
std::string num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.10g", v);
    return b;
}

// The first 20 draws of each parameter set of the distribution tests after
// seeding with 12345, pinned once those tests passed (with R's agreement):
// tests/data/rng/goldens.csv. TALVO_RNG_GOLDENS=write rewrites the table.
TEST(Rng, GoldenDraws) {
    using g = std::function<void(long, double*)>;
    std::vector<std::pair<std::string, g>> sets;
    auto add = [&](std::string name, g f) { sets.emplace_back(std::move(name), std::move(f)); };
    for (auto [m, s] : std::vector<std::pair<double, double>>{{0, 1}, {5, 1}, {-3, 1e-3}})
        add("rnormal " + num(m) + " " + num(s), [=](long n, double* o) { rnormal_(n, o, 1, m, s); });
    for (double a : {1e-4, 0.3, 1.0, 1.5, 2.0, 2.0000001, 5.0, 1e3, 1e8})
        add("rgamma " + num(a) + " 3", [=](long n, double* o) { rgamma_(n, o, 1, a, 3); });
    for (double df : {2e-4, 2.0, 30.0})
        add("rchi2 " + num(df), [=](long n, double* o) { rgamma_(n, o, 1, df / 2, 2); });
    for (double df : {1.0, 2.0, 2.5, 3.0, 30.0, 1e6})
        add("rt " + num(df), [=](long n, double* o) { rt_(n, o, 1, df); });
    for (double m : {1e-6, 3.0, 15.0, 15.5, 60.0, 125.0, 125.5, 1e4, 1e9})
        add("rpoisson " + num(m), [=](long n, double* o) { rpoisson_(n, o, 1, m); });
    for (auto [nt, p] : std::vector<std::pair<double, double>>{{20, .3}, {400, .2}, {1e6, .4}, {1000, .9}, {3e9, .5}})
        add("rbinomial " + num(nt) + " " + num(p), [=](long n, double* o) { rbinomial_(n, o, 1, nt, p); });
    for (auto [a, b] : std::vector<std::pair<double, double>>{{1, 1}, {1, 2}, {1, 3}, {2, 1}, {3, 1}, {.3, .4}, {.6, .7},
                                                              {.5, 3}, {5, .5}, {3, 3}, {1.5, 1.8}, {1.5, 2.5}, {5, 7}})
        add("rbeta " + num(a) + " " + num(b), [=](long n, double* o) { rbeta_(n, o, 1, a, b); });
    for (auto [N, K, m] : std::vector<std::array<double, 3>>{{10, 3, 4}, {1000, 400, 300}, {100, 90, 80}})
        add("rhypergeometric " + num(N) + " " + num(K) + " " + num(m),
            [=](long n, double* o) { rhypergeometric_(n, o, 1, N, K, m); });
    for (auto [r, p] : std::vector<std::pair<double, double>>{{1, .5}, {2, .5}, {2, .01}})
        add("rnbinomial " + num(r) + " " + num(p), [=](long n, double* o) { rnbinomial_(n, o, 1, r, p); });

    const std::string file = std::string(TALVO_TEST_DATA_DIR) + "/rng/goldens.csv";
    std::map<std::string, std::string> drawn;
    for (const auto& [name, f] : sets) {
        seturnseed_i4(12345);
        double v[20];
        f(20, v);
        std::string line;
        for (double x : v) {
            char b[32];
            std::snprintf(b, sizeof b, ",%.17g", x);
            line += b;
        }
        drawn[name] = line;
    }
    const char* mode = std::getenv("TALVO_RNG_GOLDENS");
    if (mode != nullptr && std::string(mode) == "write") {
        std::ofstream out(file);
        for (const auto& [name, f] : sets) out << name << drawn[name] << "\n";
        return;
    }
    std::ifstream in(file);
    std::string line;
    std::size_t seen = 0;
    while (std::getline(in, line)) {
        const std::size_t c = line.find(',');
        const std::string name = line.substr(0, c);
        ASSERT_EQ(drawn.count(name), 1u) << name;
        EXPECT_EQ(drawn[name], line.substr(c)) << name;
        ++seen;
    }
    EXPECT_EQ(seen, sets.size());
}

// --- distributions

double ks_pvalue(std::vector<double>& x, const std::function<double(double)>& cdf, double* dstat) {
    std::sort(x.begin(), x.end());
    const double n = static_cast<double>(x.size());
    double d = 0, fprev = 0;
    for (std::size_t i = 0; i < x.size();) {
        std::size_t j = i + 1;
        while (j < x.size() && x[j] == x[i]) ++j;
        // A run of equal values is an atom (underflow to 0): below it the
        // distribution function is at most its value at the previous run.
        const double f = cdf(x[i]);
        d = std::max({d, j / n - f, (j - i > 1 ? fprev : f) - i / n});
        fprev = f;
        i = j;
    }
    *dstat = d;
    const double sn = std::sqrt(n);
    const double lam = (sn + 0.12 + 0.11 / sn) * d;
    double p = 0;
    for (int k = 1; k < 100; ++k) p += 2 * ((k % 2) ? 1 : -1) * std::exp(-2.0 * k * k * lam * lam);
    return std::clamp(p, 0.0, 1.0);
}

// Mean within 5 standard errors; variance within 5 standard errors of the
// sample variance (from the sample's fourth central moment).
void check_moments(const std::vector<double>& x, double mean, double var) {
    const double n = static_cast<double>(x.size());
    double m = 0;
    for (double v : x) m += v;
    m /= n;
    double m2 = 0, m4 = 0;
    for (double v : x) {
        const double d = v - m;
        m2 += d * d;
        m4 += d * d * d * d;
    }
    m2 /= n;
    m4 /= n;
    EXPECT_LT(std::fabs(m - mean), 5 * std::sqrt(var / n)) << "mean " << m << " expected " << mean;
    EXPECT_LT(std::fabs(m2 - var), 5 * std::sqrt((m4 - m2 * m2) / n)) << "variance " << m2 << " expected " << var;
}

constexpr long kDraws = 1000000;

// R's statistics on the same draws (tests/oracles/rng.R, from the draws
// this test writes when TALVO_RNG_DUMP names a folder): the
// Kolmogorov-Smirnov D of ks.test and the X^2 of chisq.test on the same
// pooled cells, with R's p-values.
struct rref {
    std::string kind;
    double stat, p;
};

const std::map<std::string, rref>& rrefs() {
    static const std::map<std::string, rref> m = [] {
        std::map<std::string, rref> r;
        std::ifstream in(std::string(TALVO_TEST_DATA_DIR) + "/rng/r_tests.csv");
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            // name,kind,statistic,p ("name" holds commas: split from the right)
            const std::size_t c3 = line.rfind(','), c2 = line.rfind(',', c3 - 1), c1 = line.rfind(',', c2 - 1);
            r[line.substr(0, c1)] = {line.substr(c1 + 1, c2 - c1 - 1), std::stod(line.substr(c2 + 1, c3 - c2 - 1)),
                                     std::stod(line.substr(c3 + 1))};
        }
        return r;
    }();
    return m;
}

void against_r(const std::string& name, double stat) {
    const auto it = rrefs().find(name);
    ASSERT_NE(it, rrefs().end()) << "no R reference for " << name;
    // Draws that underflow to 0 are an atom that ks.test takes as ties of a
    // continuous sample; only this test's own statistic allows for it.
    if (it->second.kind == "ks_ties") return;
    EXPECT_NEAR(stat, it->second.stat, 1e-9 * std::max(1.0, it->second.stat));
    EXPECT_GT(it->second.p, 1e-6);
}

// Writes what R needs for one case into the dump folder, if one is named.
void dump(const std::string& name, const char* kind, const void* data, std::size_t bytes) {
    const char* dir = std::getenv("TALVO_RNG_DUMP");
    if (dir == nullptr) return;
    static int count = 0;
    const std::string file = std::string(dir) + "/" + std::to_string(++count) + ".bin";
    std::ofstream(file, std::ios::binary).write(static_cast<const char*>(data), static_cast<std::streamsize>(bytes));
    std::ofstream(std::string(dir) + "/index.csv", std::ios::app) << count << "," << kind << "," << name << "\n";
}

struct contcase {
    std::string name;
    std::function<void(long, double*)> gen;
    std::function<double(double)> cdf;
    double mean, var;  // var < 0: no moment check
};

std::vector<double> draw(const std::function<void(long, double*)>& g) {
    seturnseed_i4(20261217);
    std::vector<double> x(kDraws);
    g(kDraws, x.data());
    return x;
}

void run(const contcase& c) {
    SCOPED_TRACE(c.name);
    std::vector<double> x = draw(c.gen);
    ASSERT_TRUE(std::all_of(x.begin(), x.end(), [](double v) { return v < stmissing; }));
    if (c.var >= 0) check_moments(x, c.mean, c.var);
    double d = 0;
    EXPECT_GT(ks_pvalue(x, c.cdf, &d), 1e-6);
    dump(c.name, "ks", x.data(), x.size() * sizeof(double));
    if (!std::getenv("TALVO_RNG_DUMP")) against_r(c.name, d);
}

TEST(RngDistSlow, Normal) {
    for (auto [m, s] : std::vector<std::pair<double, double>>{{0, 1}, {5, 1}, {-3, 1e-3}})
        run({"rnormal(" + num(m) + "," + num(s) + ")",
             [=](long n, double* o) { rnormal_(n, o, 1, m, s); },
             [=](double x) { return stnormal((x - m) / s); }, m, s * s});
}

// P(a, x). At shapes near 1e-4 most variates lie below the least normal
// double, where P(a, x) = x^a / gamma(a + 1) to double precision; a 0 stands
// for every value that rounds to it.
double gammacdf(double a, double x) {
    if (x >= 1e-300) return gammap2(a, x);
    const double lx = x == 0 ? -1075 * std::log(2.0) : std::log(x);  // 0: below 2^-1075
    return std::exp(a * lx - std::lgamma(a + 1));
}

TEST(RngDistSlow, Gamma) {
    for (double a : {1e-4, 0.3, 1.0, 1.5, 2.0, 2.0000001, 5.0, 1e3, 1e8}) {
        const double b = 3;
        run({"rgamma(" + num(a) + ")", [=](long n, double* o) { rgamma_(n, o, 1, a, b); },
             [=](double x) { return gammacdf(a, x / b); }, a * b, a * b * b});
    }
}

TEST(RngDistSlow, ChiSquared) {
    for (double df : {2e-4, 2.0, 30.0})
        run({"rchi2(" + num(df) + ")", [=](long n, double* o) { rgamma_(n, o, 1, df / 2, 2); },
             [=](double x) { return gammacdf(df / 2, x / 2); }, df, 2 * df});
}

TEST(RngDistSlow, StudentT) {
    for (double df : {1.0, 2.0, 2.5, 3.0, 30.0, 1e6})
        run({"rt(" + num(df) + ")", [=](long n, double* o) { rt_(n, o, 1, df); },
             [=](double x) { return x < 0 ? ttail2(df, -x) : 1 - ttail2(df, x); }, 0,
             df > 4 ? df / (df - 2) : -1});
}

// Chi-squared goodness of fit against n times the probability function over
// the range of the draws, cells with expectation below 5 pooled with their
// neighbours toward the mode; returns the p-value.
double chi2_pvalue(const std::vector<double>& x, const std::function<double(double)>& pmf, double* xstat,
                   std::vector<std::pair<double, double>>* cells_out) {
    const double lo = *std::min_element(x.begin(), x.end()), hi = *std::max_element(x.begin(), x.end());
    const double n = static_cast<double>(x.size());
    const std::size_t cells = static_cast<std::size_t>(hi - lo) + 1;
    std::vector<double> obs(cells, 0), ex(cells, 0);
    for (double v : x) obs[static_cast<std::size_t>(v - lo)] += 1;
    double inrange = 0;
    for (std::size_t i = 0; i < cells; ++i) {
        ex[i] = n * pmf(lo + static_cast<double>(i));
        inrange += ex[i];
    }
    // Pool from each end inward until every cell expects at least 5.
    std::vector<std::pair<double, double>> pooled;
    double o = 0, e = 0;
    for (std::size_t i = 0; i < cells; ++i) {
        o += obs[i];
        e += ex[i];
        if (e >= 5) {
            pooled.push_back({o, e});
            o = e = 0;
        }
    }
    if (e > 0 || o > 0) {
        pooled.back().first += o;
        pooled.back().second += e;
    }
    // The rest of the mass, outside the drawn range, joins the last cell.
    pooled.back().second += n - inrange;
    double stat = 0;
    for (auto [oo, ee] : pooled) stat += (oo - ee) * (oo - ee) / ee;
    EXPECT_TRUE(std::isfinite(stat)) << "expected counts not all finite";
    *xstat = stat;
    *cells_out = pooled;
    const double df = static_cast<double>(pooled.size()) - 1;
    if (df < 1) return 1;
    return chi2tail2(df, stat);
}

struct disccase {
    std::string name;
    std::function<void(long, double*)> gen;
    std::function<double(double)> pmf;  // null: moments only
    double mean, var;
};

void run(const disccase& c) {
    SCOPED_TRACE(c.name);
    std::vector<double> x = draw(c.gen);
    ASSERT_TRUE(std::all_of(x.begin(), x.end(), [](double v) { return v < stmissing && v == std::floor(v); }));
    check_moments(x, c.mean, c.var);
    if (!c.pmf) return;
    double stat = 0;
    std::vector<std::pair<double, double>> cells;
    EXPECT_GT(chi2_pvalue(x, c.pmf, &stat, &cells), 1e-6);
    dump(c.name, "chisq", cells.data(), cells.size() * sizeof(cells[0]));
    if (!std::getenv("TALVO_RNG_DUMP")) against_r(c.name, stat);
}

TEST(RngDistSlow, Poisson) {
    for (double m : {1e-6, 3.0, 15.0, 15.5, 60.0, 125.0, 125.5, 1e4, 1e9})
        run(disccase{"rpoisson(" + num(m) + ")", [=](long n, double* o) { rpoisson_(n, o, 1, m); },
                     [=](double k) {
                         // poissonp stops at large means; there the probability from log-gamma
                         const double v = poissonp(m, k);
                         return v < stmissing ? v : std::exp(k * std::log(m) - m - std::lgamma(k + 1));
                     },
                     m, m});
}

TEST(RngDistSlow, Binomial) {
    for (auto [nt, p] : std::vector<std::pair<double, double>>{{20, .3}, {400, .2}, {1e6, .4}, {1000, .9}})
        run(disccase{"rbinomial(" + num(nt) + "," + num(p) + ")",
                     [=](long n, double* o) { rbinomial_(n, o, 1, nt, p); },
                     [=](double k) { return binomialp(nt, k, p); }, nt * p, nt * p * (1 - p)});
    run(disccase{"rbinomial(3e9,.5)", [](long n, double* o) { rbinomial_(n, o, 1, 3e9, .5); }, nullptr, 1.5e9, 7.5e8});
}

TEST(RngDistSlow, Beta) {
    const std::vector<std::pair<double, double>> sets = {{1, 1},    {1, 2},     {1, 3},     {2, 1},   {3, 1},
                                                         {.3, .4},  {.6, .7},   {.5, 3},    {5, .5},  {3, 3},
                                                         {1.5, 1.8}, {1.5, 2.5}, {5, 7},    {.05, .15}, {40, 70}};
    for (auto [a, b] : sets)
        run(contcase{"rbeta(" + num(a) + "," + num(b) + ")",
             [=](long n, double* o) { rbeta_(n, o, 1, a, b); }, [=](double x) { return ibeta(a, b, x); },
             a / (a + b), a * b / ((a + b) * (a + b) * (a + b + 1))});
}

TEST(RngDistSlow, Hypergeometric) {
    for (auto [N, K, m] : std::vector<std::array<double, 3>>{{10, 3, 4}, {1000, 400, 300}, {100, 90, 80},
                                                                {1000, 600, 700}, {100000, 30000, 2000}})
        run(disccase{"rhypergeometric(" + num(N) + "," + num(K) + "," + num(m) + ")",
                     [=](long n, double* o) { rhypergeometric_(n, o, 1, N, K, m); },
                     [=](double k) { return hypergeometricp(N, K, m, k); }, m * K / N,
                     m * (K / N) * (1 - K / N) * (N - m) / (N - 1)});
}

TEST(RngDistSlow, NegativeBinomial) {
    for (auto [r, p] : std::vector<std::pair<double, double>>{{1, .5}, {2, .5}, {2, .01}, {.3, .9}})
        run(disccase{"rnbinomial(" + num(r) + "," + num(p) + ")",
                     [=](long n, double* o) { rnbinomial_(n, o, 1, r, p); },
                     [=](double k) { return nbinomialp(r, k, p); }, r * (1 - p) / p, r * (1 - p) / (p * p)});
}

}  // namespace
}  // namespace talvo
