// Kova's order() and _collate() on the operand stack: orders on real,
// complex, string and view columns against a reference sort of the keys
// (rows that tie on the keys may come out in any order, so only the keys
// are compared), _collate() against a plain gather on many rows, and a
// break that stops the sort, the collation and the printing built-ins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/kova/builtins/kova_bis.h"
#include "engine/kova/builtins/kova_builtins.h"
#include "engine/kova/vm/kova_values.h"
#include "tests/unit/kova_test_support.h"

namespace talvo {
namespace {

using i64 = std::int64_t;

class KovaBiSort : public kovatest::KovaViewTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(KovaViewTest::SetUp());
        kova_builtins_install();
        ASSERT_EQ(init_bis(), 0);
    }
    void TearDown() override {
        breakflags.stopflag.store(0);
        KovaViewTest::TearDown();
    }
    static double* d(mobjdf* m) { return static_cast<double*>(m->data); }
    static mobjdf* reals(std::int32_t r, std::int32_t c, const std::vector<double>& v) {
        mobjdf* m = m_mkmat(m_tname, kElReal, r, c);
        std::copy(v.begin(), v.end(), d(m));
        return m;
    }
    static mobjdf* strs(std::int32_t r, std::int32_t c, const std::vector<std::string>& v) {
        mobjdf* m = m_mkmat(m_tname, kElString, r, c);
        for (std::size_t k = 0; k < v.size(); ++k)
            if (!v[k].empty()) selreplace(m, static_cast<i64>(k), v[k].data(), static_cast<i64>(v[k].size()));
        return m;
    }
    // Runs the built-in; the return code, and the 1-based result of order()
    // in *perm.
    static int run(const char* name, std::vector<mobjdf*> args, std::vector<i64>* perm = nullptr) {
        xrcstate.m_xrc = 0;
        for (mobjdf* a : args) m_push(a);
        cbilist[bis[m_findbuiltin(name)].id](static_cast<int>(args.size()));
        const int rc = xrcstate.m_xrc;
        if (rc == 0 && perm) {
            const mobjdf* r = *mvm.m_stak;
            perm->clear();
            for (i64 k = 0; k < r->rows; ++k) perm->push_back(static_cast<i64>(static_cast<const double*>(r->data)[k]));
        }
        clearstack(mvm.m_stakbase);
        mvm.m_xeqerrid = nullptr;
        return rc;
    }
    static bool ispermutation(std::vector<i64> p, i64 n) {
        std::sort(p.begin(), p.end());
        for (i64 k = 0; k < n; ++k)
            if (p[k] != k + 1) return false;
        return static_cast<i64>(p.size()) == n;
    }
};

// Keys in rows put in order by the permutation equal the keys sorted by a
// reference sort, for every kind of column and both directions.
TEST_F(KovaBiSort, OrderMatchesAReferenceSortOfTheKeys) {
    std::mt19937_64 gen(7);
    const std::int32_t n = 2000;
    // Reals with many ties and some missing values, on keys (1, -2).
    std::vector<double> v(2 * n);
    for (double& x : v) {
        const int u = static_cast<int>(gen() % 12);
        x = u == 11 ? kKovaMisval : u == 10 ? kKovaMisval * (1 + 1.0 / 64) : u % 5;
    }
    std::vector<i64> p;
    ASSERT_EQ(run("order", {reals(n, 2, v), reals(1, 2, {1, -2})}, &p), 0);
    ASSERT_TRUE(ispermutation(p, n));
    std::vector<std::pair<double, double>> want, got;
    for (std::int32_t i = 0; i < n; ++i) want.emplace_back(v[2 * i], -v[2 * i + 1]);
    std::sort(want.begin(), want.end());
    for (i64 r : p) got.emplace_back(v[2 * (r - 1)], -v[2 * (r - 1) + 1]);
    EXPECT_EQ(got, want);

    // Complex values by modulus, descending.
    mobjdf* c = m_mkmat(m_tname, kElComplex, n, 1);
    std::vector<double> mod(n);
    for (std::int32_t i = 0; i < n; ++i) {
        d(c)[i] = static_cast<double>(gen() % 7) - 3;
        d(c)[n + i] = static_cast<double>(gen() % 7) - 3;
        mod[i] = std::hypot(d(c)[i], d(c)[n + i]);
    }
    ASSERT_EQ(run("order", {c, reals(1, 1, {-1})}, &p), 0);
    ASSERT_TRUE(ispermutation(p, n));
    std::vector<double> wm = mod, gm;
    std::sort(wm.begin(), wm.end(), std::greater<>());
    for (i64 r : p) gm.push_back(mod[r - 1]);
    EXPECT_EQ(gm, wm);

    // Strings as unsigned bytes, shorter first: prefixes of 8 bytes and
    // more that tie, empty texts, bytes above 127 and embedded zeros.
    std::vector<std::string> s(n);
    const std::string stems[] = {"", "a", "abcdefgh", "abcdefghi", "abcdefgh\xff", "\xe9t\xe9", "B", std::string("a\0b", 3)};
    for (std::string& t : s) t = stems[gen() % 8] + std::string(gen() % 2, 'z');
    ASSERT_EQ(run("order", {strs(n, 1, s), reals(1, 1, {1})}, &p), 0);
    ASSERT_TRUE(ispermutation(p, n));
    std::vector<std::string> ws = s, gs;
    std::sort(ws.begin(), ws.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
    });
    for (i64 r : p) gs.push_back(s[r - 1]);
    EXPECT_EQ(gs, ws);
}

// Views are read through the accessors: x holds 4, ., 9 and s "b", "a", "bb".
TEST_F(KovaBiSort, OrderReadsViews) {
    ASSERT_NO_FATAL_FAILURE(testsup::add_vars({{"x", kTypeDouble}, {"s", 10}}));
    ASSERT_NO_FATAL_FAILURE(obs(3));
    const double xs[] = {4, kKovaMisval, 9};
    const char* ss[] = {"b", "a", "bb"};
    for (int i = 1; i <= 3; ++i) {
        store(1, i, xs[i - 1]);
        sstore(2, i, ss[i - 1]);
    }
    std::vector<i64> p;
    ASSERT_EQ(run("order", {view(kElReal, 1), reals(1, 1, {1})}, &p), 0);
    EXPECT_EQ(p, (std::vector<i64>{1, 3, 2}));
    ASSERT_EQ(run("order", {view(kElString, 2), reals(1, 1, {-1})}, &p), 0);
    EXPECT_EQ(p, (std::vector<i64>{3, 1, 2}));
    EXPECT_EQ(run("_collate", {view(kElReal, 1), reals(3, 1, {1, 2, 3})}), 3103);
}

// _collate on 10^5 rows of real, complex and string cells equals gathering
// the rows by the permutation.
TEST_F(KovaBiSort, CollateFollowsCyclesOnManyRows) {
    const std::int32_t n = 100000;
    std::mt19937_64 gen(3);
    std::vector<double> perm(n);
    for (std::int32_t i = 0; i < n; ++i) perm[i] = i + 1;
    std::shuffle(perm.begin(), perm.end(), gen);

    mobjdf* x = reals(n, 2, {});
    mobjdf* z = m_mkmat(m_tname, kElComplex, n, 1);
    std::vector<std::string> texts(n);
    for (std::int32_t i = 0; i < n; ++i) {
        d(x)[2 * i] = i;
        d(x)[2 * i + 1] = -i;
        d(z)[i] = i;
        d(z)[n + i] = 2.0 * i;
        texts[i] = std::to_string(i);
    }
    mobjdf* s = strs(n, 1, texts);
    for (mobjdf* m : {x, z, s}) m->refcount = 1;  // held by the test as well as the stack
    ASSERT_EQ(run("_collate", {x, reals(n, 1, perm)}), 0);
    ASSERT_EQ(run("_collate", {z, reals(n, 1, perm)}), 0);
    ASSERT_EQ(run("_collate", {s, reals(n, 1, perm)}), 0);
    int bad = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const i64 o = static_cast<i64>(perm[i]) - 1;
        bad += d(x)[2 * i] != o || d(x)[2 * i + 1] != -o || d(z)[i] != o || d(z)[n + i] != 2.0 * o ||
               mstr_text(static_cast<mstrdf**>(s->data)[i]) != texts[o];
    }
    EXPECT_EQ(bad, 0);
    for (mobjdf* m : {x, z, s}) {
        m->refcount = 0;
        mo_freemat(m);
    }
}

// A pending break stops order() (no result), _collate(), display() and
// printf() with return code 1.
TEST_F(KovaBiSort, ABreakStopsWithReturnCode1) {
    breakflags.stopflag.store(1);
    EXPECT_EQ(run("order", {reals(3, 1, {3, 1, 2}), reals(1, 1, {1})}), 1);
    EXPECT_EQ(run("_collate", {reals(3, 1, {3, 1, 2}), reals(3, 1, {2, 3, 1})}), 1);
    EXPECT_EQ(run("display", {strs(2, 1, {"a", "b"})}), 1);
    EXPECT_EQ(run("printf", {strs(1, 1, {""})}), 1);
    breakflags.stopflag.store(0);
    EXPECT_EQ(run("order", {reals(3, 1, {3, 1, 2}), reals(1, 1, {1})}), 0);
}

}  // namespace
}  // namespace talvo
