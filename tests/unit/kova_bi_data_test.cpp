// The dataset built-ins on the operand stack: tv_subview of a view and of
// an array holding the same values agree for every row and column
// specification (repeats, missing pairs, empty ranges, rounding), and a
// failing tv_subview leaves its first argument as it was; an empty view
// names observation 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/version_state.h"
#include "engine/core/cmdloop.h"
#include "engine/data/dataset.h"
#include "engine/kova/builtins/kova_bis.h"
#include "engine/kova/builtins/kova_builtins.h"
#include "engine/kova/vm/kova_istmt.h"
#include "engine/kova/vm/kova_values.h"
#include "engine/lang/parser.h"
#include "tests/unit/kova_builtin_fixture.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

const double dot = kKovaMisval;

class KovaData : public kovatest::KovaBuiltinTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset());
        setvernum(1010);
        ASSERT_NO_FATAL_FAILURE(start_kova());
        // Five observations of three variables: x = 10j + v.
        dataset.nobs = 5;
        for (const char* name : {"a", "b", "c"}) {
            ASSERT_EQ(addvar(name, kTypeDouble), 0);
            for (std::int32_t j = 1; j <= dataset.nobs; ++j) store(dataset.nvar, j, 10.0 * j + dataset.nvar);
        }
    }
    void TearDown() override {
        end_kova();
        dataset.nobs = 0;
        testsup::close_dataset();
        RoutedStreamTest::TearDown();
    }
    static mobjdf* mat(std::int32_t r, std::int32_t c, const std::vector<double>& xs) {
        mobjdf* m = m_mkmat(m_tname, kElReal, r, c);
        for (std::size_t k = 0; k < xs.size(); ++k) static_cast<double*>(m->data)[k] = xs[k];
        return m;
    }
    // Calls the built-in with the values pushed in order; its return code.
    static int call(const char* name, const std::vector<mobjdf*>& args) {
        xrcstate.m_xrc = 0;
        for (mobjdf* a : args) m_push(a);
        cbilist[bis[m_findbuiltin(name)].id](static_cast<int>(args.size()));
        const int rc = xrcstate.m_xrc;
        clearstack(mvm.m_stakbase);
        mvm.m_xeqerrid = nullptr;
        return rc;
    }
    static std::vector<double> values(const mobjdf* m) {
        std::vector<double> v;
        for (std::int64_t k = 0; k < static_cast<std::int64_t>(m->rows) * m->cols; ++k)
            v.push_back(m->vkind ? v_el1(m, k) : static_cast<const double*>(m->data)[k]);
        return v;
    }
};

struct subcase {
    std::int32_t ir, ic;
    std::vector<double> i;
    std::int32_t jr, jc;
    std::vector<double> j;
    std::int32_t rows, cols;  // of the result
};

TEST_F(KovaData, SubviewOfAViewAgreesWithSubviewOfTheArray) {
    const subcase cases[] = {
        {1, 1, {dot}, 1, 1, {dot}, 5, 3},                      // everything
        {1, 2, {2, 4}, 1, 2, {3, 1}, 3, 2},                    // one range, columns reversed
        {3, 1, {5, 1, 5}, 2, 1, {2, 3}, 3, 2},                 // repeated rows, one column pair
        {2, 2, {4, 5, 1, 2}, 2, 2, {dot, 1, dot, 2}, 4, 3},    // last column, then the first two
        {1, 2, {3, 2}, 1, 1, {2}, 0, 1},                       // empty row range
        {2, 1, {2.5, 0.6}, 2, 2, {2, 3, 3, 2}, 2, 2},          // rounding; an empty column pair
        {1, 2, {dot, dot}, 1, 3, {1, 1, 3}, 1, 3},             // the last row alone
    };
    mobjdf* V = m_mkmat("V", kElReal, 0, 0);
    ASSERT_EQ(call("tv_view", {V, mat(1, 1, {dot}), mat(1, 1, {dot})}), 0);
    ASSERT_EQ(V->vkind, 1);
    mobjdf* A = m_mkmat("A", kElReal, 5, 3);
    for (std::int64_t k = 0; k < 15; ++k) static_cast<double*>(A->data)[k] = v_el1(V, k);
    mobjdf* X = m_mkmat("X", kElReal, 0, 0);
    mobjdf* Y = m_mkmat("Y", kElReal, 0, 0);
    for (const subcase& c : cases) {
        SCOPED_TRACE(testing::Message() << "rows " << c.rows << " cols " << c.cols);
        ASSERT_EQ(call("tv_subview", {X, V, mat(c.ir, c.ic, c.i), mat(c.jr, c.jc, c.j)}), 0);
        ASSERT_EQ(call("tv_subview", {Y, A, mat(c.ir, c.ic, c.i), mat(c.jr, c.jc, c.j)}), 0);
        EXPECT_NE(X->vkind, 0);
        EXPECT_EQ(Y->vkind, 0);
        EXPECT_EQ(X->vkind == 1, c.ir == 1);
        EXPECT_EQ(X->rows, c.rows);
        EXPECT_EQ(X->cols, c.cols);
        EXPECT_EQ(Y->rows, c.rows);
        EXPECT_EQ(Y->cols, c.cols);
        EXPECT_EQ(values(X), values(Y));
    }
    // A bad range leaves the first argument as it was.
    mobjdf* Z = m_mkmat("Z", kElReal, 1, 1);
    static_cast<double*>(Z->data)[0] = 7;
    EXPECT_EQ(call("tv_subview", {Z, V, mat(1, 2, {3, 1}), mat(1, 1, {1})}), 3300);
    EXPECT_EQ(call("tv_subview", {Z, A, mat(1, 1, {0.4}), mat(1, 1, {1})}), 3300);
    EXPECT_EQ(Z->vkind, 0);
    EXPECT_EQ(values(Z), std::vector<double>{7});
}

// An empty view of one contiguous run still names observation 1, so that
// what copies its index block (a subview, a selection) reads no stray value.
TEST_F(KovaData, EmptyKindOneViewNamesObservationOne) {
    const auto first = [](const mobjdf* v) { return static_cast<const std::int32_t*>(v->data)[v->cols]; };
    mobjdf* V = m_mkmat("V", kElReal, 0, 0);
    ASSERT_EQ(call("tv_view", {V, mat(0, 1, {}), mat(1, 2, {2, 3})}), 0);
    ASSERT_EQ(V->vkind, 1);
    EXPECT_EQ(V->rows, 0);
    EXPECT_EQ(first(V), 1);
    mobjdf* X = m_mkmat("X", kElReal, 0, 0);
    ASSERT_EQ(call("tv_subview", {X, V, mat(1, 2, {1, 0}), mat(1, 1, {2})}), 0);
    ASSERT_EQ(X->vkind, 1);
    EXPECT_EQ(X->rows, 0);
    EXPECT_EQ(first(X), 1);
    mobjdf* P = m_mkmat("P", kElReal, 0, 0);
    ASSERT_EQ(call("tv_select", {P, V, mat(0, 1, {})}), 0);
    ASSERT_EQ(P->vkind, 1);
    EXPECT_EQ(first(P), 1);
}

}  // namespace
}  // namespace talvo
