// Kova built-ins on dataset views: elementwise functions, wrappers, date
// parsers, reductions, tests and constructors read their operands through
// the view accessors, and the in-place edits refuse a view.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/kova/builtins/kova_bis.h"
#include "engine/kova/builtins/kova_builtins.h"
#include "engine/kova/vm/kova_values.h"
#include "tests/unit/kova_test_support.h"

namespace talvo {
namespace {

// --- views: built-ins read dataset views through the view accessors ------------

// A dataset of three observations: x (double) 4, ., 9 and s (str10)
// "1jan2000", "2jan2000", "bb".
class KovaBiView : public kovatest::KovaViewTest {
protected:
    void SetUp() override {
        // ASSERT_NO_FATAL_FAILURE is needed around helpers that assert: a fatal failure inside one
        // returns only from that helper, and the set-up would carry on half done.
        ASSERT_NO_FATAL_FAILURE(KovaViewTest::SetUp());
        kova_builtins_install();
        // run() relies on both steps above: it looks the name up in bis and uses the id found
        // there to pick the handler in cbilist.
        ASSERT_EQ(init_bis(), 0);
        ASSERT_NO_FATAL_FAILURE(testsup::add_vars({{"x", kTypeDouble}, {"s", 10}}));
        ASSERT_NO_FATAL_FAILURE(obs(3));
        // Each variable has one awkward value, a missing number in the second row of x and a text
        // that is no date in the third row of s, so missing results show up at known positions.
        const double xs[] = {4, kKovaMisval, 9};
        const char* ss[] = {"1jan2000", "2jan2000", "bb"};
        for (int i = 1; i <= 3; ++i) {
            store(1, i, xs[i - 1]);
            sstore(2, i, ss[i - 1]);
        }
    }
    static mobjdf* num(double x) {
        mobjdf* m = m_mkmat(m_tname, kElReal, 1, 1);
        static_cast<double*>(m->data)[0] = x;
        return m;
    }
    static mobjdf* str(const char* t) {
        mobjdf* m = m_mkmat(m_tname, kElString, 1, 1);
        selreplace(m, 0, t, static_cast<std::int64_t>(std::strlen(t)));
        return m;
    }
    // The built-in name on the arguments: its result as text (%g per
    // element, "." for missing), "void", or "E<code>".
    std::string run(const char* name, const std::vector<mobjdf*>& args) {
        // The handler reports failure only through this code, so one left by an earlier call would
        // be read as this call's error.
        xrcstate.m_xrc = 0;
        for (mobjdf* a : args) m_push(a);
        cbilist[bis[m_findbuiltin(name)].id](static_cast<int>(args.size()));
        std::string out;
        if (xrcstate.m_xrc) {
            out = "E" + std::to_string(xrcstate.m_xrc);
        } else {
            // On success the result is on top of the stack. It must be turned into text before
            // clearstack below drops it.
            const mobjdf* r = *mvm.m_stak;
            const std::int64_t n = std::int64_t{r->rows} * r->cols;
            if (n == 0) out = "void";
            for (std::int64_t k = 0; k < n; ++k) {
                // A result may itself be a view, whose elements are fetched through v_el1; only a
                // plain matrix is read straight from data.
                const double x = r->vkind ? v_el1(r, k) : static_cast<const double*>(r->data)[k];
                char buf[32];
                std::snprintf(buf, sizeof buf, "%g", x);
                out += (k ? " " : "") + std::string(x >= kKovaMisval ? "." : buf);
            }
        }
        // Done after success and failure alike, so the next call starts from an empty stack and no
        // pending error.
        clearstack(mvm.m_stakbase);
        mvm.m_xeqerrid = nullptr;
        return out;
    }
};

TEST_F(KovaBiView, BuiltinsReadViewsThroughTheAccessors) {
    const int x = 1, s = 2;
    struct row {
        const char* name;
        // Makers instead of objects: the operands of a row are built just before it runs, because
        // run() clears the stack they were pushed on.
        std::vector<std::function<mobjdf*()>> args;
        const char* want;
    };
    auto X = [&] { return view(kElReal, x); };
    auto S = [&] { return view(kElString, s); };
    // The inner lambda copies v, since it is called long after the outer one has returned.
    auto n = [](double v) { return [v] { return num(v); }; };
    auto t = [](const char* v) { return [v] { return str(v); }; };
    // Missing elements are skipped by sum (4 + 9 = 13) but give "." in elementwise results; a
    // second argument of 1 makes sum and minmax report them. J repeats each element along its row,
    // hence "4 4 . . 9 9". The last five rows must fail with 3103.
    const row rows[] = {
        {"sqrt", {X}, "2 . 3"},
        {"abs", {X}, "4 . 9"},
        {"Re", {X}, "4 . 9"},
        {"mod", {X, n(2)}, "0 . 1"},
        {"chi2", {n(2), X}, "0.864665 . 0.988891"},
        {"date", {S, t("DMY")}, "14610 14611 ."},
        {"sum", {X}, "13"},
        {"sum", {X, n(1)}, "."},
        {"colsum", {X}, "13"},
        {"quadrowsum", {X}, "4 0 9"},
        {"minmax", {X}, "4 9"},
        {"minmax", {X, n(1)}, "4 ."},
        {"colmaxabs", {X}, "9"},
        {"missing", {X}, "1"},
        {"rownonmissing", {X}, "1 0 1"},
        {"any", {X}, "1"},
        {"anyof", {X, n(9)}, "1"},
        {"anyof", {S, t("bb")}, "1"},
        {"allof", {S, t("bb")}, "0"},
        {"reldif", {X, X}, "0 0 0"},
        {"J", {n(1), n(2), X}, "4 4 . . 9 9"},
        {"_2x2", {X, n(1), n(2), n(3)}, "4 1 2 3"},
        {"_replacevalues", {X, n(1), n(1)}, "E3103"},
        {"epsilon", {X}, "E3103"},
        {"_transposeonly", {X}, "E3103"},
        {"_editmissing", {X, n(0)}, "E3103"},
        {"mreldifsym", {X}, "E3103"},
    };
    for (const row& r : rows) {
        std::vector<mobjdf*> a;
        for (const auto& f : r.args) a.push_back(f());
        EXPECT_EQ(run(r.name, a), r.want) << r.name;
    }
    // minindex of a view: the positions of its lowest value.
    mobjdf* i = num(0);
    mobjdf* w = num(0);
    // minindex answers through i and w, so the test holds a reference to each to keep them alive
    // when run() clears the stack.
    i->refcount = w->refcount = 1;
    EXPECT_EQ(run("minindex", {X(), num(1), i, w}), "void");
    EXPECT_EQ(i->rows, 1);
    // Positions count from 1: the lowest value, 4, is in the first observation.
    EXPECT_EQ(static_cast<double*>(i->data)[0], 1.0);
    i->refcount = w->refcount = 0;
    mo_freemat(i);
    mo_freemat(w);
}

}  // namespace
}  // namespace talvo
