// Storage-type conversions bit for bit, the numeric utilities (rounding,
// factorials, binomial coefficients, log-gamma) and the mathematical
// wrappers with the power operator and the old uniform generator.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>

#include "engine/expr/fn_math.h"
#include "engine/statfn/numutil.h"

namespace talvo {
namespace {

// Checks the numeric routines against tables of expected values, mostly by bit pattern, since a
// missing value is an ordinary large double whose low bits carry its letter and a tolerance would
// blur one letter into another. Tolerances are kept for results that depend on rounding inside a
// routine. Three pieces of state outlive a call: the floating-point exception flags and
// tv_fpeerror, which stpow consults, and the seed in oldrng. Tests that touch them set them first
// and put them back at the end.
const double dot = stmissing;
// Letters count from 1, so mv('a') is code 1 and mv('z') is code 26.
double mv(char letter) { return misval_code(static_cast<unsigned>(letter - 'a' + 1)); }
std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }
std::uint32_t fbits(float x) { return std::bit_cast<std::uint32_t>(x); }

// x ^ y starting from clear exception flags (the integer paths give `.`
// while they are raised), leaving them clear.
double powc(double x, double y) {
    std::feclearexcept(FE_ALL_EXCEPT);
    // The result is taken before the flags are cleared again. An overflowing product such as 1e200
    // * 1e200 raises a flag that would turn the next integer power into `.`.
    const double r = stpow(x, y);
    std::feclearexcept(FE_ALL_EXCEPT);
    return r;
}

// Compares doubles by bit pattern so that missing codes must match exactly.
#define EXPECT_SAME(a, b) EXPECT_EQ(bits(a), bits(b)) << (a) << " vs " << (b)

TEST(NumutilStorage, DoubleToIntegerCodes) {
    // Each integer type keeps its top 27 values for missing codes: `.` is 101, 32741 or 2147483621
    // and a letter adds its number, so .c gives 104, 32744 and 2147483624. Other values are cut
    // towards zero before the range test, so 100.9 still fits a byte as 100 and -127.9 as -127.
    // The lowest value of a type is not usable: -32768 becomes missing as an int.
    struct Case { double x; int byte_, int_, long_; };
    // Negating a missing value only flips its sign bit, and the conversion is expected to find the
    // letter all the same.
    const double negdotc = -mv('c');  // sign ignored for missing codes
    const Case cases[] = {
        {100, 100, 100, 100},
        {100.9, 100, 100, 100},
        {101, 101, 101, 101},
        {-127.9, -127, -127, -127},
        {-128, 101, -128, -128},
        {mv('c'), 104, 32744, 2147483624},
        {negdotc, 104, 32744, 2147483624},
        {mv('z'), 127, 32767, 2147483647},
        {dot, 101, 32741, 2147483621},
        {32740.5, 101, 32740, 32740},
        {32741, 101, 32741, 32741},
        {-32768, 101, 32741, -32768},
        {2147483621.0, 101, 32741, 2147483621},
        {-2147483648.0, 101, 32741, 2147483621},
        {-2147483647.5, 101, 32741, -2147483647},
        {INFINITY, 101, 32741, 2147483621},
        {-INFINITY, 101, 32741, 2147483621},
        {NAN, 101, 32741, 2147483621},
        {misval_code(200), 101, 32741, 2147483621},  // letter byte beyond z
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(stbyte_of_stdouble(c.x), c.byte_);
        EXPECT_EQ(stint_of_stdouble(c.x), c.int_);
        EXPECT_EQ(stlong_of_stdouble(c.x), c.long_);
    }
}

// The way back splits at the same limits: 32740 is the largest ordinary int, 32741 is `.` and
// 32742 is .a.
TEST(NumutilStorage, IntegerCodesToDouble) {
    EXPECT_SAME(stdouble_of_stbyte(101), dot);
    EXPECT_SAME(stdouble_of_stbyte(127), mv('z'));
    EXPECT_SAME(stdouble_of_stbyte(-127), -127.0);
    EXPECT_SAME(stdouble_of_stint(32741), dot);
    EXPECT_SAME(stdouble_of_stint(32742), mv('a'));
    EXPECT_SAME(stdouble_of_stint(32767), mv('z'));
    EXPECT_SAME(stdouble_of_stint(32740), 32740.0);
    EXPECT_SAME(stdouble_of_stlong(2147483621), dot);
    EXPECT_SAME(stdouble_of_stlong(2147483647), mv('z'));
    EXPECT_SAME(stdouble_of_stlong(-2147483647), -2147483647.0);
}

TEST(NumutilStorage, FloatCodes) {
    float f = 0;
    // stfloat returns 1 when it stores a missing value and 0 for a number. The float keeps the
    // letter because narrowing drops the low 29 fraction bits of the double: .a has bit 40 set,
    // which lands on bit 11, the 0x800 seen here.
    EXPECT_EQ(stfloat(&f, mv('a')), 1);
    EXPECT_EQ(fbits(f), 0x7f000800u);
    EXPECT_EQ(stfloat(&f, dot), 1);
    EXPECT_EQ(fbits(f), 0x7f000000u);
    EXPECT_EQ(stfloat(&f, 1e39), 1);
    EXPECT_EQ(fbits(f), 0x7f000000u);
    // 1e-39 is below the smallest normal float, about 1.18e-38, and is stored as zero rather than
    // as a subnormal.
    EXPECT_EQ(stfloat(&f, 1e-39), 0);
    EXPECT_EQ(fbits(f), 0u);
    EXPECT_EQ(stfloat(&f, -1e-39), 0);
    EXPECT_EQ(fbits(f), 0u);  // +0, not -0
    EXPECT_EQ(stfloat(&f, 1.5), 0);
    EXPECT_EQ(f, 1.5f);

    // Read back: the letter carries over; a value that rounds up to 2^127
    // reads back as `.`; float infinities pass through.
    EXPECT_SAME(stfloat_round(mv('b')), mv('b'));
    EXPECT_SAME(stfloat_round(1e39), dot);
    EXPECT_SAME(stfloat_round(std::nextafter(0x1p127, 0.0)), dot);
    EXPECT_SAME(stfloat_round(0.1), static_cast<double>(0.1f));
    const float inf = INFINITY;
    EXPECT_TRUE(std::isinf(stdouble_of_stfloatp(&inf)));
}

TEST(NumutilStorage, Int4OfDouble) {
    // Halves go up, as in floor(x + 0.5): 2.5 gives 3 and -2.5 gives -2. Missing values of any
    // letter become the largest int, and values far below the range stop at -2147483647.
    EXPECT_EQ(int4ofdouble(2.5), 3);
    EXPECT_EQ(int4ofdouble(-2.5), -2);
    EXPECT_EQ(int4ofdouble(dot), 2147483647);
    EXPECT_EQ(int4ofdouble(mv('q')), 2147483647);
    EXPECT_EQ(int4ofdouble(-3e9), -2147483647);
    EXPECT_EQ(int4ofdouble(2147483646.4), 2147483646);
}

// The values of the expression functions that are pure functions of their
// arguments, computed by their routines.
TEST(NumutilFoundations, ExpressionValues) {
    // The calls run while the table is being built, one row after another, and are compared only
    // afterwards. The power rows therefore use powc, so that flags raised by an earlier row cannot
    // change them.
    struct Case { const char* expr; double got, want; };
    // The limit for results is 2^1023, not the largest double: exp(709.5) is about 1.35e308, which
    // a double can hold, yet it is missing. Where rounding shows in the bits, the expected value
    // repeats the routine's steps: 10^-2 is 0.1 * 0.1, which is not the double nearest to .01.
    // lnfactorial accepts 3.000001 as 3 but rejects 3.1.
    const Case cases[] = {
        {"round(-2.5)", stround(-2.5, 1), -2},
        {"round(7, 0)", stround(7, 0), 7},
        {"round(., 2)", stround(dot, 2), dot},
        {"round(.a, 2)", stround(mv('a'), 2), mv('a')},
        {"round(3, .)", stround(3, dot), dot},
        {"round(1.26, .1)", stround(1.26, 0.1), std::floor(1.26 / 0.1 + 0.5) * 0.1},
        {"mod(-1,3)", stmod(-1, 3), 2},
        {"mod(5,-3)", stmod(5, -3), dot},
        {"mod(5,0)", stmod(5, 0), dot},
        {"mod(.,3)", stmod(dot, 3), dot},
        {"mod(7.5,2)", stmod(7.5, 2), 1.5},
        {"float(1e39)", stfloat_round(1e39), dot},
        {"float(.b)", stfloat_round(mv('b')), mv('b')},
        {"exp(709.5)", stexp(709.5), dot},
        {"exp(-709.5)", stexp(-709.5), 0},
        {"0^0", powc(0, 0), 1},
        {"0^-1", powc(0, -1), dot},
        {"(-8)^(1/3)", powc(-8, 1.0 / 3), dot},
        {"(-2)^3", powc(-2, 3), -8},
        {"(-2)^2", powc(-2, 2), 4},
        {"10^-2", powc(10, -2), 0.1 * 0.1},
        {"2^0.5", powc(2, 0.5), std::exp(0.5 * std::log(2.0))},
        {"2^1100", powc(2, 1100), dot},
        {"2^-1100", powc(2, -1100), 0},
        {"comb(2000,1000)", comb(2000, 1000), dot},
        {"comb(5,2)", comb(5, 2), 10},
        {"comb(5,0)", comb(5, 0), 1},
        {"comb(0,0)", comb(0, 0), 1},
        {"comb(5,6)", comb(5, 6), dot},
        {"comb(5.5,2)", comb(5.5, 2), dot},
        {"comb(5,2.5)", comb(5, 2.5), dot},
        {"comb(1001,1)", comb(1001, 1), 1001},
        {"comb(1000,500) fits", comb(1000, 500) < dot ? 1.0 : 0.0, 1},
        {"lnfactorial(3.1)", lnfact(3.1), dot},
        {"lnfactorial(0)", lnfact(0), 0},
        {"lnfactorial(-1)", lnfact(-1), dot},
        {"lnfactorial(3.000001)", lnfact(3.000001), std::log(6.0)},
        {"lnfactorial(167)", lnfact(167), stlgma(168)},
        {"lnfactorial(.)", lnfact(dot), dot},
        {"lngamma(-3)", stlgma(-3), dot},
        {"lngamma(0)", stlgma(0), dot},
        {"lngamma(1)", stlgma(1), 0},
        {"lngamma(2)", stlgma(2), 0},
        {"lngamma(3e305)", stlgma(3e305), dot},
        {"lngamma(.a)", stlgma(mv('a')), dot},
        {"trunc(-2.7)", stint(-2.7), -2},
        {"trunc(2.7)", stint(2.7), 2},
        {"int(.)", stint(dot), dot},
        {"int(.a)", stint(mv('a')), mv('a')},
        {"floor(-2.5)", stfloor(-2.5), -3},
        {"stceil(2.1)", stceil(2.1), 3},
        {"stceil(-2.1)", stceil(-2.1), -2},
    };
    for (const Case& c : cases) EXPECT_SAME(c.got, c.want) << c.expr;
}

TEST(NumutilFoundations, LogGamma) {
    // Against the platform's log-gamma over the three regions of the routine
    // (reflection below -34, recurrence below 13, Stirling above).
    for (double x : {-40.5, -34.2, -2.5, -0.5, 0.25, 0.5, 1.5, 2.5, 2.999, 3.5, 7.25, 12.9, 13.0,
                     50.0, 999.5, 1000.0, 1e5, 1e9, 1e300}) {
        SCOPED_TRACE(x);
        const double want = std::lgamma(x);
        // The tolerance is relative for large results and absolute where log-gamma is below 1 in
        // size, as near its zeros at 1 and 2. For negative arguments the reference is the
        // logarithm of the absolute value of gamma, so the routine must drop the sign too.
        EXPECT_NEAR(stlgma(x), want, 1e-13 * std::max(1.0, std::fabs(want)));
    }
    EXPECT_SAME(stlgma(-40), dot);  // a pole in the reflection region
    EXPECT_SAME(lgam(-2147483649.0), dot);
    // This argument is no pole, since it is not an integer. The missing result comes from a lower
    // limit on the arguments the routine accepts.
    EXPECT_SAME(stlgma(-2147483649.5), dot);
}

TEST(NumutilFoundations, FactorialsHypotenuseEpsilon) {
    EXPECT_EQ(stfctrl(0), 1);
    // 20! is above 2^53 but divisible by 2^18, so a double holds it exactly and plain equality
    // works.
    EXPECT_EQ(stfctrl(20), 2432902008176640000.0);
    EXPECT_LT(stfctrl(167), dot);
    EXPECT_NEAR(std::log(stfctrl(100)), lgam(101), 1e-10);
    // 168! is about 2.5e302 and would fit in a double, so 167 is the routine's own upper limit and
    // not the edge of the number range.
    EXPECT_SAME(stfctrl(168), dot);
    EXPECT_SAME(stfctrl(2.5), dot);
    EXPECT_SAME(stfctrl(-1), dot);
    EXPECT_NEAR(stlfctrl(10), std::log(3628800.0), 1e-12);
    EXPECT_SAME(stlfctrl(2.5), dot);
    EXPECT_SAME(stlfctrl(2e304), dot);

    // Squaring 3e300 would overflow, so the routine has to reach 5e300 without forming the plain
    // squares. The tolerance is scaled to the result.
    EXPECT_NEAR(stpythag(3e300, 4e300), 5e300, 5e300 * 1e-15);
    EXPECT_EQ(stpythag(0, 0), 0);
    EXPECT_NEAR(stpythag(-3, 4), 5, 1e-15);
    EXPECT_SAME(stpythag(dot, 1), dot);

    EXPECT_EQ(stepslon(1), 0x1p-52);
    // The spacing grows with the absolute value of the argument: 2^-52 at 1 and four times that at
    // -4.
    EXPECT_EQ(stepslon(-4), 4 * 0x1p-52);
    EXPECT_SAME(stepslon(dot), dot);
}

TEST(NumutilFoundations, PolynomialsInCoefficientOrder) {
    const double c[] = {2, 3, 4};
    EXPECT_EQ(polevl(c, 2, 10), 234);   // 2x^2 + 3x + 4
    // The second argument is the degree in both calls. polevl reads degree + 1 coefficients, while
    // p1evl takes the leading one as 1 and reads only the rest, so the same three numbers make a
    // quadratic there and a cubic here.
    EXPECT_EQ(p1evl(c, 3, 10), 1234);   // x^3 + 2x^2 + 3x + 4
}

TEST(MathWrappers, DomainsAndEdges) {
    struct Case { const char* expr; double got, want; };
    // log10(1000) is expected as a quotient of logarithms, which comes out just below 3. Unlike
    // stround, the wrappers tested here with .a return plain `.`. A large positive argument can
    // itself be missing: 1e308 is above 2^1023, so its tanh is `.`, while -1e308 is an ordinary
    // number and gives -1.
    const Case cases[] = {
        {"ln(0)", stlog(0), dot},
        {"ln(-0)", stlog(-0.0), dot},
        {"sqrt(-1e-300)", stsqrt(-1e-300), dot},
        {"log10(1000)", stlog10(1000), std::log(1000.0) / std::log(10.0)},
        {"log10(0)", stlog10(0), dot},
        {"asin(1)", stasin(1), doublepi / 2},
        {"asin(-1)", stasin(-1), -doublepi / 2},
        {"asin(1.0000001)", stasin(1.0000001), dot},
        {"acos(-1)", stacos(-1), doublepi},
        {"acos(1)", stacos(1), 0},
        {"acos(2)", stacos(2), dot},
        {"sin(2e18)", stsin(2e18), dot},
        {"cos(-2e18)", stcos(-2e18), dot},
        {"tan(2e18)", sttan(2e18), dot},
        {"atan2(1,.)", statan2(1, dot), dot},
        {"atan2(.a,1)", statan2(mv('a'), 1), dot},
        {"logit(0)", stlogit(0), dot},
        {"logit(1)", stlogit(1), dot},
        {"logit(.5)", stlogit(0.5), 0},
        {"invlogit(-800)", stinvlogit(-800), 0},
        {"invlogit(800)", stinvlogit(800), 1},
        {"invlogit(0)", stinvlogit(0), 0.5},
        {"invlogit(.a)", stinvlogit(mv('a')), dot},
        {"cloglog(1)", stcloglog(1), dot},
        {"invcloglog(710)", stinvcloglog(710), dot},
        {"invcloglog(.)", stinvcloglog(dot), dot},
        {"tanh(0)", sttanh(0), 0},
        {"tanh(-1e308)", sttanh(-1e308), -1},
        {"tanh(1e300)", sttanh(1e300), 1},
        {"tanh(1e308) is missing", sttanh(1e308), dot},
        {"tanh(.)", sttanh(dot), dot},
        {"atanh(1)", statanh(1), dot},
        {"atanh(-1)", statanh(-1), dot},
        {"atanh(0)", statanh(0), 0},
    };
    for (const Case& c : cases) EXPECT_SAME(c.got, c.want) << c.expr;

    const double t = sttan(doublepi / 2);  // cos of the nearest double is not 0
    // The true value is about 1.6e16 and depends on the last bits of the cosine, so it is only
    // bracketed: large, but still below the missing values.
    EXPECT_GT(t, 1e15);
    EXPECT_LT(t, dot);
    EXPECT_NEAR(sttanh(0.5), std::tanh(0.5), 1e-15);
    EXPECT_NEAR(sttanh(-0.5), std::tanh(-0.5), 1e-15);
    EXPECT_NEAR(stcloglog(0.5), std::log(-std::log(0.5)), 1e-15);
    EXPECT_NEAR(stinvcloglog(0.1), 1 - std::exp(-std::exp(0.1)), 1e-15);
}

TEST(MathWrappers, PowerPaths) {
    // The local name hides the library's pow, so the calls below go through powc and its flag
    // clearing.
    auto pow = powc;
    // (-2)^66 goes through the logarithmic path and keeps the even sign.
    EXPECT_NEAR(pow(-2, 66), 0x1p66, 0x1p66 * 1e-14);
    EXPECT_NEAR(pow(-2, 65), -0x1p65, 0x1p65 * 1e-14);
    double p = 1.1;
    // The loop runs 63 times on top of the starting factor, which makes 64 factors. Each product
    // is rounded, so the bits agree only if the routine multiplies in the same order.
    for (int i = 1; i < 64; ++i) p *= 1.1;
    EXPECT_SAME(pow(1.1, 64), p);         // repeated multiplication, left to right
    EXPECT_SAME(pow(1e200, 2), dot);      // the product reaches infinity
    EXPECT_SAME(pow(1e-320, -1), dot);    // 1/x is infinite
    EXPECT_EQ(pow(0.5, -3), 8);
    // The positive overflow of 1e200 squared gives `.`, but a negative one comes back as minus
    // infinity, which does not lie above the missing limit.
    EXPECT_SAME(pow(-1e200, 3), -INFINITY);  // left for the entry point to turn into `.`
}

TEST(MathWrappers, PowerHonoursThisThreadsErrorFlag) {
    std::feclearexcept(FE_ALL_EXCEPT);
    tv_fpeerror = 0;
    // stpow is called directly in this test, because powc would clear the very flags under test.
    // Both causes are reset first, so this call shows the normal result.
    EXPECT_EQ(stpow(2, 3), 8);
    std::feraiseexcept(FE_OVERFLOW);
    EXPECT_SAME(stpow(2, 3), dot);
    EXPECT_SAME(stpow(2, -3), dot);
    EXPECT_EQ(stpow(4, 0.5), 2);  // the logarithmic path does not look at the flag
    // The exception flags are cleared before tv_fpeerror is set, so that the next `.` can only
    // come from tv_fpeerror. A new thread also starts with a copy of its creator's floating-point
    // environment, so the thread below needs them clear as well.
    std::feclearexcept(FE_ALL_EXCEPT);
    tv_fpeerror = 1;
    EXPECT_SAME(stpow(2, 3), dot);
    // Another thread has its own flag and its own exception flags.
    double other = 0;
    std::thread th([&] { other = stpow(2, 3); });
    // The join must come before other is read, as the thread writes to it.
    th.join();
    EXPECT_EQ(other, 8);
    // Later tests on this thread would get `.` from integer powers if this stayed at 1.
    tv_fpeerror = 0;
    EXPECT_EQ(stpow(2, 3), 8);
}

TEST(MathWrappers, OldUniformGenerator) {
    // The seed is shared by the whole program, so it is saved here and restored on the last line.
    // The checks in between do not stop the test, so the restore is reached even when one fails.
    const std::int32_t saved = oldrng.rndseed;
    setseed0(0);
    EXPECT_EQ(oldrng.rndseed, 1001);
    // A draw multiplies the seed by 69069, keeps the low 31 bits and divides by 2^31. From the
    // seed 1001 that is 69138069, still below 2^31, so the mask changes nothing yet.
    EXPECT_EQ(strandom(), 69138069 / 2147483648.0);
    // The product wraps modulo 2^32 in unsigned arithmetic, which leaves the low 31 bits correct.
    const std::uint32_t next = (69138069u * 69069u) & 0x7fffffffu;
    EXPECT_EQ(strandom(), next / 2147483648.0);
    // A negative seed becomes its absolute value plus one, so -42 gives 43, while a positive seed
    // such as 7 is kept. Zero is replaced by 1001; under multiplication it would stay zero.
    setseed0(-42);
    EXPECT_EQ(oldrng.rndseed, 43);
    setseed0(7);
    EXPECT_EQ(oldrng.rndseed, 7);
    oldrng.rndseed = saved;
}

}  // namespace
}  // namespace talvo
