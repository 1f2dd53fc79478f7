// The anova model as the command leaves it in the saved record: entry and
// list sizes of the packed term list, term numbers by term size, error
// terms after "/", the classification of terms against a term set, and the
// rounding of near-integer entries of the estimable functions.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/core/base/settings.h"
#include "engine/core/register.h"
#include "engine/data/dataset.h"
#include "engine/matrix/sweep.h"
#include "engine/stats/anova/anova_fit.h"
#include "engine/stats/anova/anova_rec.h"
#include "engine/stats/anova/anova_table.h"
#include "tests/unit/est_command_fixture.h"

namespace talvo {
namespace {

class AnovaModel : public testsup::EstCommandTest {
protected:
    AnovaModel() : EstCommandTest(16 << 20) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EstCommandTest::SetUp());
        // 12 observations: a 2 levels, b 3, every (a, b) cell twice; c, d,
        // e further factors and x continuous.
        for (const char* n : {"y", "a", "b", "c", "d", "e", "x"}) ASSERT_EQ(addvar(n, kTypeDouble), 0);
        ASSERT_NO_FATAL_FAILURE(testsup::set_obs(12));
        for (std::int32_t j = 1; j <= 12; ++j) {
            const int i = j - 1;
            const double vals[] = {std::sin(j) * 3 + j, static_cast<double>(i % 2 + 1), static_cast<double>(i / 2 % 3 + 1),
                                   static_cast<double>(i / 6 + 1), static_cast<double>(i % 3 + 1),
                                   static_cast<double>(i % 4 + 1), std::cos(j) + j};
            for (int v = 0; v < 7; ++v) store(v + 1, j, vals[v]);
        }
    }
    // The saved record of the last fit, after the command ran.
    static std::unique_ptr<anovadf> fit(const std::string& cmd) {
        EXPECT_EQ(line("anova " + cmd), 0) << cmd;
        return malloc_and_load_anova_struct();
    }
    static std::vector<int> field(const anovadf& r, int off, int kind) {
        std::vector<int> v;
        for (int o = termnext(r.termlist, -1); o >= 0; o = termnext(r.termlist, o))
            v.push_back(kind == 0 ? anold32(r.termlist.data() + o) : kind == 1 ? termview{r.termlist.data() + o}.termno()
                                                                               : ano_errterm(r, o));
        (void)off;
        return v;
    }
};

TEST_F(AnovaModel, TermListSizesAndNumbers) {
    // a b a*b with 2 x 3 cells: 17 + 2*8, 17 + 3*8, 20 + 6*14 bytes.
    auto r = fit("y a b a*b");
    ASSERT_TRUE(r);
    EXPECT_EQ(field(*r, 0, 0), (std::vector<int>{33, 41, 104}));
    EXPECT_EQ(termstotallength(r->termlist), 182);
    EXPECT_EQ(field(*r, 0, 1), (std::vector<int>{0, 1, 2}));
    // Term numbers follow term size: a*b c*d e get 2, 1, 0; a*b a b 2, 0, 1.
    const struct {
        const char* cmd;
        std::vector<int> termno;
    } cases[] = {{"y a*b c*d e", {2, 1, 0}}, {"y a*b a b", {2, 0, 1}}};
    for (const auto& c : cases) {
        r = fit(c.cmd);
        ASSERT_TRUE(r) << c.cmd;
        EXPECT_EQ(field(*r, 0, 1), c.termno) << c.cmd;
    }
    // Columns are consecutive per term in term-number order after the fit.
    r = fit("y a*b a b");
    ASSERT_TRUE(r);
    const termview ab{r->termlist.data() + termfind(r->termlist, 2)};
    EXPECT_EQ(ab.col(0), 2 + 2 + 3);
}

TEST_F(AnovaModel, ErrorTerms) {
    const struct {
        const char* cmd;
        std::vector<int> err;
    } cases[] = {{"y a b / c d / e", {2, 2, -2, 4, -2}},
                 {"y a / b / c", {1, 2, -2}},
                 {"y a / b /", {1, -1}},
                 {"y a b", {-1, -1}}};
    for (const auto& c : cases) {
        const auto r = fit(c.cmd);
        ASSERT_TRUE(r) << c.cmd;
        EXPECT_EQ(field(*r, 0, 2), c.err) << c.cmd;
    }
}

TEST_F(AnovaModel, TermsAgainstASet) {
    // Model a b a*b a*b*c; the set a*b. With c continuous a*b*c is no longer
    // a containing term.
    for (const bool cont : {false, true}) {
        const auto r = fit(cont ? "y a b a*b a*b*c, continuous(c)" : "y a b a*b a*b*c");
        ASSERT_TRUE(r);
        anotdf set;
        anosett(*r, gettermptr(*r, 2), set);
        std::vector<int> got;
        for (int o = termnext(r->termlist, -1); o >= 0; o = termnext(r->termlist, o)) got.push_back(compterm(*r, o, set));
        EXPECT_EQ(got, (std::vector<int>{0, 0, 1, cont ? 0 : 2})) << cont;
    }
    // The set {a, b}: a*b holds both and nothing more, so it is not containing.
    const auto r = fit("y a b a*b a*b*c");
    ASSERT_TRUE(r);
    anotdf set;
    set.count = 2;
    set.ends = {1, 2};
    set.tvars = {0, 1};
    set.tops = {0, 0};
    anoinitt(set);
    std::vector<int> got;
    for (int o = termnext(r->termlist, -1); o >= 0; o = termnext(r->termlist, o)) got.push_back(compterm(*r, o, set));
    EXPECT_EQ(got, (std::vector<int>{1, 1, 0, 2}));
}

TEST_F(AnovaModel, CoefficientLabels) {
    // Columns: _cons, a 1-2, b 1-3, a*b (1,1) ... (2,3).
    const auto r = fit("y a b a*b");
    ASSERT_TRUE(r);
    const std::vector<std::string> names{"a", "b"};
    // Levels: 10 blanks and "%2d" for one variable, 7 blanks and two "%2d"
    // joined by a blank for two.
    const std::string one(10, ' '), two(7, ' ');
    const struct {
        int col;
        std::string out0, out1;
    } cases[] = {{0, "_cons", ""},          {1, "a", one + " 1"},          {2, one + " 2", ""},
                 {3, "b", one + " 1"},      {6, "a*b", two + " 1  1"},    {7, two + " 1  2", ""},
                 {11, two + " 2  3", ""}};
    for (const auto& c : cases) {
        std::string out[3];
        anohead(*r, c.col, names, out);
        EXPECT_EQ(out[0], c.out0) << c.col;
        EXPECT_EQ(out[1], c.out1) << c.col;
    }
    // A continuous variable has no level: x alone is its name only.
    const auto rx = fit("y a x, continuous(x)");
    ASSERT_TRUE(rx);
    std::string out[3];
    anohead(*rx, 3, {"a", "x"}, out);
    EXPECT_EQ(out[0], "x");
    EXPECT_EQ(out[1], "");
}

TEST_F(AnovaModel, CleanRoundsNearIntegers) {
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    std::vector<double> a(ms * ms, 0.0);
    const double in[] = {0.99999999, 1e-9, 2.5, 40000.00000001, -2.000000001, 0.0};
    const double want[] = {1.0, 0.0, 2.5, 40000.00000001, -2.0, 0.0};
    for (int i = 0; i < 6; ++i) a[static_cast<std::size_t>(i)] = in[i];
    clean_smp(a.data(), 5);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(a[static_cast<std::size_t>(i)], want[i]) << in[i];
}

// Stub pieces (24 columns) and test labels (25) of long terms: names of 11
// characters take a piece each in a stub, two to a line in a label, and
// what does not fit in four pieces or lines ends in "etc.".
TEST_F(AnovaModel, LongTermsEndInEtc) {
    const auto r = fit("y a*b*c*d*e*x a*b c, continuous(x) noanova");
    ASSERT_TRUE(r);
    const std::vector<std::string> names{"factor_aaaa", "factor_bbbb", "factor_cccc",
                                         "factor_dddd", "factor_eeee", "factor_xxxx"};
    const std::string A = names[0], B = names[1], C = names[2], D = names[3], E = names[4], X = names[5];
    std::string s[4];
    const int six = termfind(r->termlist, 2);  // a*b*c*d*e*x: the largest term
    ASSERT_GE(six, 0);
    anostub(*r, six, names, s);
    EXPECT_EQ(s[0], A + "*");
    EXPECT_EQ(s[1], B + "*");
    EXPECT_EQ(s[2], C + "*");
    EXPECT_EQ(s[3], "etc.");
    // The widest piece is a*b on one line (23 characters), plus one.
    EXPECT_EQ(findstublen(*r, names), 24);
    // Five such names still fit: the last one needs no operator.
    const auto r5 = fit("y a*b*c*d*e, noanova");
    ASSERT_TRUE(r5);
    anostub(*r5, termfind(r5->termlist, 0), names, s);
    EXPECT_EQ(s[3], D + "*" + E);
    // The label of three terms fills four lines and ends in "etc.".
    const auto tk = termtokens(A + "*" + B + "*" + C + "*" + D + "*" + E + "*" + X + " " + A + "*" + B + " " + C);
    std::size_t i = 0;
    anotdf set;
    ASSERT_EQ(doterms(*r, names, tk, &i, set), 0);
    std::string l[4];
    EXPECT_EQ(sethdr(set, names, l), 24);
    EXPECT_EQ(l[0], A + "*" + B + "*");
    EXPECT_EQ(l[1], C + "*" + D + "*");
    EXPECT_EQ(l[2], E + "*" + X);
    EXPECT_EQ(l[3], "etc.");
}

// The fits change the sweep's tolerances for their inversion only: when the
// inversion cannot have its work areas, anova and manova fail with 909,
// leave no results, and the tolerances are as they were.
TEST_F(AnovaModel, FailedInversionRestoresTolerances) {
    ASSERT_EQ(line("anova y a b a*b"), 0);
    const matrinddf before = matrind;
    const sweep_alloc_fn saved = sweephooks.sweep_alloc;
    sweephooks.sweep_alloc = [](std::size_t) -> void* { return nullptr; };
    for (const char* cmd : {"anova y a b a*b", "manova y x = a b a*b"}) {
        EXPECT_EQ(line(cmd), 909) << cmd;
        EXPECT_EQ(matrind.tol_r, before.tol_r) << cmd;
        EXPECT_EQ(matrind.tol_1, before.tol_1) << cmd;
        EXPECT_EQ(estval_find("cmd"), 0) << cmd;
    }
    sweephooks.sweep_alloc = saved;
    EXPECT_EQ(line("anova y a b a*b"), 0);
    EXPECT_NE(estval_find("cmd"), 0);
}

}  // namespace
}  // namespace talvo
