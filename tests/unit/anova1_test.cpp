// The adjusted significance levels of oneway's comparisons against R
// (tests/oracles/anova1.R: pairwise.t.test with the pooled standard
// deviation, Bonferroni and unadjusted; Sidak as 1 - (1 - p)^m; Scheffe
// from the F tail), for every pair of the fixture's five groups.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/stats/describe/anova1.h"

namespace talvo {
namespace {

TEST(Anova1, SignificanceLevelsAgreeWithR) {
    std::ifstream in(std::string(TALVO_TEST_DATA_DIR) + "/anova1_pairs.csv");
    ASSERT_TRUE(in) << "anova1_pairs.csv";
    std::string line;
    std::getline(in, line);
    int rows = 0;
    while (std::getline(in, line)) {
        std::stringstream ss(line);
        std::string f[6];
        for (auto& x : f) std::getline(ss, x, ',');
        const double t = std::stod(f[0]), k = std::stod(f[1]), df = std::stod(f[2]);
        const double ref[3] = {std::stod(f[3]), std::stod(f[4]), std::stod(f[5])};
        for (int method = 1; method <= 3; ++method) {
            const double v = siglev(t, static_cast<int>(k), df, method);
            EXPECT_NEAR(v, ref[method - 1], 1e-10 * std::max(1.0, ref[method - 1])) << line << " method " << method;
        }
        ++rows;
    }
    EXPECT_EQ(rows, 10);
}

}  // namespace
}  // namespace talvo
