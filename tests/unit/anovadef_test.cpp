// anovadef on anova and manova records written here: the column labels in
// r(tid#), the alt form r(tn#)/r(tl#), the printed order with showorder,
// a model without a constant, the manova note, the option refusals, and
// the command after a regression; the stored images load back unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/results.h"
#include "engine/core/register.h"
#include "engine/data/dataset.h"
#include "engine/est/est_state.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/output/numfmt.h"
#include "engine/stats/anova/anova_rec.h"
#include "tests/unit/est_command_fixture.h"

namespace talvo {
namespace {

struct cellspec {
    int col;
    std::vector<float> keys;  // fltmis for a continuous variable
};

// Appends an entry with the variables (model indices) and cells.
void add_entry(std::vector<std::uint8_t>& list, int termno, const std::vector<int>& vars, const std::vector<cellspec>& cells) {
    const int n = static_cast<int>(vars.size()), c = static_cast<int>(cells.size());
    std::vector<std::uint8_t> e(static_cast<std::size_t>(3 * n + 14 + c * (6 * n + 2)), 0);
    const std::int32_t len = static_cast<std::int32_t>(e.size()), err = -1;
    std::memcpy(e.data(), &len, 4);
    std::memcpy(e.data() + 4, &err, 4);
    anostovn(e.data() + 8, termno);
    e[10] = static_cast<std::uint8_t>(n);
    anostovn(e.data() + 11, c);
    for (int i = 0; i < n; ++i) {
        anostovn(e.data() + 14 + 2 * i, vars[static_cast<std::size_t>(i)]);
        e[static_cast<std::size_t>(14 + 2 * n + i)] = i + 1 < n ? 1 : 0;
    }
    for (int k = 0; k < c; ++k) {
        std::uint8_t* p = e.data() + 14 + 3 * n + k * (6 * n + 2);
        anostovn(p, cells[static_cast<std::size_t>(k)].col);
        for (int i = 0; i < n; ++i) std::memcpy(p + 4 + 6 * i, &cells[static_cast<std::size_t>(k)].keys[static_cast<std::size_t>(i)], 4);
    }
    const std::size_t at = list.size() - 4;  // before the terminator
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), e.begin(), e.end());
}

class Anovadef : public testsup::EstCommandTest {
protected:
    Anovadef() : EstCommandTest(8 << 20) {}
    void TearDown() override {
        numfmtstate.talvo_dpc = 0;
        EstCommandTest::TearDown();
    }
    static void names(const char* stripe, const std::vector<const char*>& v) {
        mstripedf* s = make_mstripe(stripe, kDmEstNames, static_cast<std::int32_t>(v.size()));
        ASSERT_NE(s, nullptr);
        for (std::size_t i = 0; i < v.size(); ++i) put_simple_mstripe(s, static_cast<std::int32_t>(i), "", "", v[i]);
    }
    // Model variables a, x, b; terms a (levels 1, 1.5, 2), a*x at a = 2, a*b at (1, 2).
    void anova_model(bool cons) {
        anovadf r;
        r.nvars = 3;
        r.varcap = 8;
        r.varno = {1, 2, 3, 0, 0, 0, 0, 0};
        r.varkind = {1, 2, 1, 0, 0, 0, 0, 0};
        r.nterms = 3;
        r.ncols = 5;
        r.constant = cons;
        r.termcap = 40000;
        r.termlist.assign(4, 0);
        // Stored column numbers start at 2 with or without the constant.
        const float c = fltmis;
        add_entry(r.termlist, 0, {0}, {{2, {1}}, {3, {1.5f}}, {4, {2}}});
        add_entry(r.termlist, 1, {0, 1}, {{5, {2, c}}});
        add_entry(r.termlist, 2, {0, 2}, {{6, {1, 2}}});
        r.termlist.resize(static_cast<std::size_t>(r.termcap), 0);
        std::strcpy(r.depname, "y");
        ASSERT_EQ(save_anova_struct(r), 0);
        regsumdf rec{};
        ASSERT_NE(dmsave("regress", kDmEstResult, 5 + cons, &rec, sizeof rec), nullptr);
        ASSERT_NO_FATAL_FAILURE(names("vn", {"a", "x", "b"}));
        estres.lastest = kEstAnova;
    }
    static std::string r(const std::string& name) {
        const void* p = dmfind0(name.c_str(), kDmRMacro);
        return p ? static_cast<const char*>(p) : "";
    }
};

TEST_F(Anovadef, LabelsInResults) {
    ASSERT_NO_FATAL_FAILURE(anova_model(true));
    numfmtstate.talvo_dpc = 1;  // levels keep their decimal point
    ASSERT_EQ(line("anovadef"), 0) << printed();
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(numfmtstate.talvo_dpc, 1);
    const char* tid[] = {"1", "(a==1)", "(a==1.5)", "(a==2)", "(a==2)*x", "(a==1)*(b==2)"};
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(r("tid" + std::to_string(n)), tid[n - 1]) << n;
    ASSERT_EQ(line("anovadef, alt"), 0);
    struct {
        int n;
        const char* tn;
        const char* tl;
    } alt[] = {{1, "1", "c"}, {3, "a", "1.5"}, {5, "a x", "2 c"}, {6, "a b", "1 2"}};
    for (const auto& a : alt) {
        EXPECT_EQ(r("tn" + std::to_string(a.n)), a.tn) << a.n;
        EXPECT_EQ(r("tl" + std::to_string(a.n)), a.tl) << a.n;
    }
    EXPECT_EQ(line("anovadef, alt showorder"), 198);
    EXPECT_NE(printed().find("option showorder not allowed"), std::string::npos);
    EXPECT_EQ(line("anovadef, bogus"), 198);
    printed();
}

TEST_F(Anovadef, ShowOrder) {
    ASSERT_NO_FATAL_FAILURE(anova_model(true));
    ASSERT_EQ(line("anovadef, showorder"), 0);
    EXPECT_EQ(printed(),
              "\n Order of columns in the design matrix\n"
              "      1: _cons\n      2: (a==1)\n      3: (a==1.5)\n      4: (a==2)\n"
              "      5: (a==2)*x\n      6: (a==1)*(b==2)\n");
    // Without a constant the first term's first level is column 1.
    estval_clear();
    ASSERT_NO_FATAL_FAILURE(anova_model(false));
    ASSERT_EQ(line("anovadef"), 0);
    EXPECT_EQ(r("tid1"), "(a==1)");
    EXPECT_EQ(r("tid5"), "(a==1)*(b==2)");
}

TEST_F(Anovadef, ManovaNotesTheDependentVariables) {
    manovadf m;
    m.ndeps = 3;
    m.depcap = 3;
    m.nvars = 1;
    m.varcap = 4;
    m.varno = {4, 0, 0, 0};
    m.varkind = {1, 0, 0, 0};
    m.nterms = 1;
    m.ncols = 2;
    m.constant = 1;
    m.termcap = 40000;
    m.termlist.assign(4, 0);
    // Columns 0-2 the dependent variables, 3 the constant, then the term.
    add_entry(m.termlist, 0, {0}, {{4, {1}}, {5, {2}}});
    m.termlist.resize(40000, 0);
    ASSERT_EQ(save_manova_struct(m), 0);
    ASSERT_NO_FATAL_FAILURE(names("mvn", {"g"}));
    estres.lastest = kEstManova;
    ASSERT_EQ(line("anovadef, showorder"), 0);
    EXPECT_EQ(printed(),
              "\n Order of columns in the design matrix\n      1: _cons\n      2: (g==1)\n      3: (g==2)\n"
              " repeated for each of the 3 dependent variables\n");
}

TEST_F(Anovadef, ImagesRoundTripAndRefusals) {
    ASSERT_NO_FATAL_FAILURE(anova_model(true));
    const auto a = malloc_and_load_anova_struct();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->nterms, 3);
    EXPECT_EQ(a->ncols, 5);
    EXPECT_STREQ(a->depname, "y");
    EXPECT_EQ(termstotallength(a->termlist), 4 + (3 + 14 + 3 * 8) + (6 + 14 + 14) + (6 + 14 + 14));
    // An image with no terms holds the terminator alone.
    anovadf empty;
    empty.termcap = 40000;
    empty.termlist.assign(40000, 0);
    EXPECT_EQ(termstotallength(empty.termlist), 4);
    EXPECT_EQ(termnext(empty.termlist, -1), -1);
    // After a regression there is no model to describe.
    estval_clear();
    ASSERT_EQ(addvar("y", kTypeDouble), 0);
    ASSERT_EQ(addvar("x", kTypeDouble), 0);
    ASSERT_NO_FATAL_FAILURE(testsup::set_obs(5));
    for (int j = 1; j <= 5; ++j) {
        store(1, j, j * j);
        store(2, j, j);
    }
    ASSERT_EQ(line("_regress y x"), 0);
    printed();
    EXPECT_EQ(line("anovadef"), 301);
    printed();
}

TEST_F(Anovadef, TermListCells) {
    anovadf r;
    r.termcap = 40000;
    r.termlist.assign(4, 7);
    terminit(r);
    EXPECT_EQ(termnext(r.termlist, -1), -1);
    EXPECT_EQ(termfind(r.termlist, 0), -1);
    // a b a*b with a in {1, 2} and b in {1, 2, 3}: entries posted empty,
    // then the cells appended, the later entries moving up each time.
    add_entry(r.termlist, 0, {0}, {});
    add_entry(r.termlist, 1, {1}, {});
    add_entry(r.termlist, 2, {0, 1}, {});
    r.termlist.resize(40000, 0);
    for (float a : {1.0f, 2.0f}) EXPECT_GE(addterm(r, termfind(r.termlist, 0), &a), 2);
    for (float b : {1.0f, 2.0f, 3.0f}) EXPECT_GE(addterm(r, termfind(r.termlist, 1), &b), 2);
    for (float a : {1.0f, 2.0f})
        for (float b : {1.0f, 2.0f, 3.0f}) {
            const float k[2] = {a, b};
            EXPECT_GE(addterm(r, termfind(r.termlist, 2), k), 2);
        }
    std::vector<int> lens;
    for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off)) lens.push_back(anold32(r.termlist.data() + off));
    EXPECT_EQ(lens, (std::vector<int>{33, 41, 104}));
    EXPECT_EQ(termstotallength(r.termlist), 182);
    EXPECT_EQ(r.ncols, 11);
    // The a cells kept their columns and keys through the moves.
    const termview ta{r.termlist.data() + termfind(r.termlist, 0)};
    EXPECT_EQ(ta.col(0), 2);
    EXPECT_EQ(ta.col(1), 3);
    const termview tab{r.termlist.data() + termfind(r.termlist, 2)};
    const float k[2] = {2.0f, 3.0f};
    EXPECT_TRUE(ismatch(tab.cell(5), 2, k));
    EXPECT_EQ(tab.col(5), 12);
    // Values equal in single precision are one key; a NaN key never matches.
    const float near1[2] = {static_cast<float>(2.0 + 1e-9), 3.0f};
    EXPECT_TRUE(ismatch(tab.cell(5), 2, near1));
    const float nan[2] = {std::nanf(""), 3.0f};
    EXPECT_FALSE(ismatch(tab.cell(5), 2, nan));
    // A full list refuses the cell.
    anovadf small;
    small.termcap = 40;
    small.termlist.assign(4, 0);
    terminit(small);
    add_entry(small.termlist, 0, {0}, {});
    small.termlist.resize(40, 0);
    float one = 1;
    // 17 bytes of entry and 4 of terminator: two 8-byte cells fit below 40.
    EXPECT_EQ(addterm(small, 0, &one), 2);
    EXPECT_EQ(addterm(small, 0, &one), 3);
    EXPECT_EQ(addterm(small, 0, &one), -146);
    printed();
}

}  // namespace
}  // namespace talvo
