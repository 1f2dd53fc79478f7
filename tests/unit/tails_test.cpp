// The lower tails of cloglog(), invcloglog() and binormal() against the
// values of tests/oracles/tails.py (mpmath at 50 digits): the tails keep
// their relative precision where 1 - x, 1 - exp(-e) or a difference of the
// margins used to cancel.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "engine/expr/fn_math.h"
#include "engine/statfn/numutil.h"
#include "engine/statfn/statfn.h"

namespace talvo {
namespace {

// Compares three functions with reference values by relative error, since an absolute tolerance
// would accept 0 for a result like 1e-305. Each table row names a function, its arguments and the
// reference, and the first test picks the function by that name. Binormal rows use all three
// arguments; in the others the unused ones are zero. The second test covers the middle range,
// where the plain formulas are good enough to serve as the reference, and the arguments that must
// give missing.
struct tailrow {
    const char* fn;
    double x[3];
    double ref;
};

// At -38, exp(x) is about 3.1e-17, less than half the gap between 1 and the double below it, so 1
// - exp(-exp(x)) would come out as 0. Likewise 1 - 1e-17 rounds to 1, and cloglog would take the
// logarithm of 0. No reference may be 0, because the error is divided by it.
constexpr tailrow rows[] = {
    {"invcloglog", {-700.0}, 9.8596765437597709e-305},
    {"invcloglog", {-100.0}, 3.720075976020836e-44},
    {"invcloglog", {-38.0}, 3.1391327920480296e-17},
    {"invcloglog", {-30.0}, 9.3576229688397368e-14},
    {"invcloglog", {-20.0}, 2.0611536203143807e-9},
    {"invcloglog", {-10.0}, 4.5398899201269494e-5},
    {"invcloglog", {-3.0}, 0.048568007099546593},
    {"invcloglog", {-1.0}, 0.30779937244465365},
    {"invcloglog", {-0.1}, 0.59539233833586817},
    {"invcloglog", {0.0}, 0.63212055882855768},
    {"invcloglog", {0.5}, 0.80770435445203507},
    {"invcloglog", {1.0}, 0.93401196415468746},
    {"invcloglog", {2.0}, 0.99938202101066891},
    {"invcloglog", {3.5}, 0.99999999999999585},
    {"cloglog", {1e-300}, -690.77552789821371},
    {"cloglog", {1e-20}, -46.051701859880914},
    {"cloglog", {1e-17}, -39.143946580898777},
    {"cloglog", {1e-15}, -34.538776394910685},
    {"cloglog", {1e-10}, -23.025850929890457},
    {"cloglog", {1e-05}, -11.512920464949395},
    {"cloglog", {0.01}, -4.60014922677658},
    {"cloglog", {0.3}, -1.0309304331587231},
    {"cloglog", {0.9}, 0.8340324452479559},
    {"cloglog", {0.999}, 1.9326447339160654},
    {"cloglog", {0.9999999999990905}, 3.322366533532272},
    {"binormal", {-6.0, -6.0, 0.5}, 3.8935880669598157e-13},
    {"binormal", {-6.5, 0.0, 0.2}, 3.6645884794797288e-11},
    {"binormal", {-5.5, -4.0, 0.2}, 3.2914246274198987e-11},
    {"binormal", {-6.0, -6.0, 0.8}, 3.9800872230922771e-11},
    {"binormal", {-6.5, -3.0, 0.95}, 4.0160005838591178e-11},
    {"binormal", {-4.0, -6.0, 0.99}, 9.8658764503769814e-10},
    {"binormal", {-5.0, -6.0, 0.5}, 1.3433187397672601e-11},
    {"binormal", {-7.0, -3.0, 0.2}, 6.9525037255427733e-14},
    {"binormal", {-4.5, -3.0, -0.2}, 9.9226323919091479e-11},
    {"binormal", {-3.0, -3.0, -0.5}, 7.14750218127079e-11},
    {"binormal", {-2.0, -5.0, -0.2}, 2.7929343750764314e-10},
    {"binormal", {-6.0, 2.0, -0.5}, 1.0579302570713426e-10},
};

TEST(Tails, RelativeToMpmath) {
    int bad = 0;
    std::ostringstream msg;
    // 17 significant digits identify a double exactly, so a reported value can be reproduced.
    msg.precision(17);
    for (const tailrow& r : rows) {
        // Made a std::string so that == compares the text and not the addresses.
        const std::string fn = r.fn;
        double v = 0, tol = 1e-15;
        if (fn == "invcloglog") {
            v = stinvcloglog(r.x[0]);
        } else if (fn == "cloglog") {
            v = stcloglog(r.x[0]);
        } else {
            v = binorm(r.x[0], r.x[1], r.x[2]);
            // a negative correlation leaves the cancellation against the
            // product of the margins in the last digits
            tol = r.x[2] < 0 ? 1e-9 : 1e-13;
        }
        const double err = std::fabs(v - r.ref) / std::fabs(r.ref);
        // The comparisons are negated so that a NaN, for which both are false, counts as bad.
        // Failures are collected, so one run reports all the rows that miss.
        if (!(v < stmissing) || !(err <= tol)) {
            ++bad;
            msg << fn << "(" << r.x[0] << ", " << r.x[1] << ", " << r.x[2] << ") = " << v << ", reference " << r.ref
                << ", relative error " << err << "\n";
        }
    }
    EXPECT_EQ(bad, 0) << msg.str();
}

// Where the old formulas were exact the new ones agree.
TEST(Tails, AgreeInTheMiddle) {
    // The tolerances here are absolute, which is enough because none of these results is tiny.
    for (const double x : {-1.5, -0.5, 0.0, 0.5, 1.0})
        EXPECT_NEAR(stinvcloglog(x), 1 - std::exp(-std::exp(x)), 2e-16) << x;
    for (const double p : {0.2, 0.5, 0.8}) EXPECT_NEAR(stcloglog(p), std::log(-std::log(1 - p)), 2e-15) << p;
    // exp(710) overflows a double, whose limit is near exp(709.78), and missing is expected. For
    // cloglog, 0 and 1 are the ends where the function is infinite.
    EXPECT_EQ(stinvcloglog(710), stmissing);
    EXPECT_EQ(stcloglog(0), stmissing);
    EXPECT_EQ(stcloglog(1), stmissing);
}

}  // namespace
}  // namespace talvo
