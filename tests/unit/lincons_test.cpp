// Linear restrictions on posted coefficients: the classes of a test line
// and the constraint matrix built from defined constraints.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/est/est_state.h"
#include "engine/est/lincons.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// The first character doesn't decide the class: "(x2 - x1)/4 = .5" is one equation though it opens
// with a parenthesis, and "[eq1]x1 = 0" is one though it opens with a bracket. Text after a comma
// doesn't count, so an option alone is empty.
TEST(Lincons, Classes) {
    struct {
        const char* text;
        int cls;
    } cases[] = {
        {"", kConsEmpty},           {"  , accumulate", kConsEmpty},   {"x1 x2", kConsList},
        {"x1 = x2", kConsEquation}, {"_b[x1] + 2*x2 = 1", kConsEquation},
        {"(x1 = 0) (x2 = x3)", kConsParens}, {"(x2 - x1)/4 = .5", kConsEquation},
        {"[eq1 = eq2]", kConsEqEqual}, {"[eq1]", kConsEqZero},   {"[eq1]x1 = 0", kConsEquation},
    };
    for (const auto& c : cases) EXPECT_EQ(constrcl(c.text), c.cls) << c.text;
}

class Constraints : public testsup::DatasetTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DatasetTest::SetUp());
        estval_clear();
        const double b[4] = {1, 2, 3, 4};
        const std::int32_t saved = curcmd.dynmattype;
        // Set only around vecstor, so that _b is stored as an estimation result, then put back for
        // whatever is stored next.
        curcmd.dynmattype = kDmEstResult;
        ASSERT_NE(vecstor("_b", b, 0, 3), nullptr);
        curcmd.dynmattype = saved;
        mstripedf* s = make_mstripe("colnames", kDmEstNames, 4);
        ASSERT_NE(s, nullptr);
        const char* names[] = {"x1", "x2", "x3", "_cons"};
        // The order of the names fixes the columns of the constraint matrix: x1, x2, x3, _cons.
        for (int i = 0; i < 4; ++i) put_simple_mstripe(s, i, nullptr, nullptr, names[i]);
        estres.lastest = 18;
    }
    // Constraints are removed here so that their numbers don't carry over to another test.
    void TearDown() override {
        estval_clear();
        dmzap(kDmConstraint);
        DatasetTest::TearDown();
    }
    static void define(const char* num, const char* text) {
        // The length includes the terminating null, so the stored text can be read as a C string.
        ASSERT_NE(dmsave(num, kDmConstraint, 0, text, std::strlen(text) + 1), nullptr);
    }
};

TEST_F(Constraints, MatrixOfDefinedConstraints) {
    define("1", "x1 = x2");
    define("2", "2*x3 + _cons = 3 - x1");
    define("3", "(x2 - x1)/4 = .5");
    std::vector<double> cns;
    int r = 0;
    ASSERT_EQ(mkconstr(0, "1/3", &cns, &r), 0);
    ASSERT_EQ(r, 3);
    // Row by row, four coefficients and then the right-hand side. Constraint 2 moves -x1 to the
    // left, giving 1, 0, 2, 1 and 3; constraint 3 divides through by 4, giving -0.25 and 0.25.
    // These values are exact in binary, so plain equality holds.
    const std::vector<double> want = {1, -1, 0, 0, 0, 1, 0, 2, 1, 3, -0.25, 0.25, 0, 0, 0.5};
    EXPECT_EQ(cns, want);
    matdf h;
    ASSERT_NE(matset_f("Cns", kDmEstResult, &h), nullptr);
    EXPECT_EQ(h.rows, 3);
    EXPECT_EQ(h.cols, 5);
    EXPECT_EQ(matel(h, 1, 4), 3);
    // Not defined, K + 1 above matsize, not linear, unknown names.
    EXPECT_EQ(mkconstr(0, "4", &cns, &r), 111);
    const std::int32_t saved = memlimits.matsize;
    // Four coefficients and the right-hand side need 5 columns, one more than this allows.
    memlimits.matsize = 4;
    EXPECT_EQ(mkconstr(0, "1", &cns, &r), 908);
    memlimits.matsize = saved;
    define("5", "x1*x2 = 0");
    EXPECT_EQ(mkconstr(0, "5", &cns, &r), 198);
    define("6", "x9 = 0");
    EXPECT_EQ(mkconstr(0, "6", &cns, &r), 111);
    define("7", "[nosuch]x1 = 0");
    EXPECT_EQ(mkconstr(0, "7", &cns, &r), 303);
    // Also empties the recorder, so that the exact comparison at the end sees only the display.
    const std::string out = printed();
    EXPECT_NE(out.find("x9 not found"), std::string::npos) << out;
    // The display of the matrix in force.
    ASSERT_EQ(mkconstr(0, "1 2", &cns, &r), 0);
    ASSERT_EQ(diconstr(0, nullptr), 0);
    EXPECT_EQ(printed(), " ( 1)  x1 - x2 = 0\n ( 2)  x1 + 2 x3 + _cons = 3\n");
}

}  // namespace
}  // namespace talvo
