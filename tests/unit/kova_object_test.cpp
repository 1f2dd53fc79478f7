// The Kova object table: release through pointer cycles and long chains, the
// two pools at their capacity, removal of a global still pointed at, lookup
// of ado-private functions, mo_reinit during execution and the debug
// listing with its m_albytes check.
#include <gtest/gtest.h>

#include <string>

#include "tests/unit/kova_test_support.h"

namespace talvo {
namespace {

using kovatest::KovaTest;

class KovaObject : public KovaTest {
protected:
    static mobjdf* ptrmat(const char* name, std::int32_t n) { return m_mkglobalmat(name, kElPointer, 1, n); }
    static void point(mobjdf* p, std::int64_t k, mobjdf* target) { pelreplace(p, k, target); }
    static int live_mats() {
        int n = 0;
        for (mobjdf* m = mo_nextmat(nullptr); m; m = mo_nextmat(m)) ++n;
        return n;
    }
};

TEST_F(KovaObject, SelfPointerIsFreedOnce) {
    mobjdf* p = ptrmat("p", 1);
    point(p, 0, p);  // count 2: the table's and its own cell
    mobjdf* other = m_mkglobalmat("x", kElReal, 1, 1);
    const int before = live_mats();
    ASSERT_EQ(p->refcount, 2u);
    mo_release(p);  // drops the table's reference: the cycle keeps it
    EXPECT_EQ(live_mats(), before);
    EXPECT_EQ(p->refcount, 1u);
    mo_freeptrmat(p);  // the walk releases the self-reference without a second free
    EXPECT_EQ(live_mats(), before - 1);
    EXPECT_EQ(findglobalmat("x"), other);
}

TEST_F(KovaObject, TwoArraysPointingAtEachOtherOutliveTheirHoldersUntilForced) {
    mobjdf* a = ptrmat("a", 1);
    mobjdf* b = ptrmat("b", 1);
    point(a, 0, b);
    point(b, 0, a);
    EXPECT_EQ(m_rmobject(a), 0);
    EXPECT_EQ(m_rmobject(b), 0);
    EXPECT_EQ(live_mats(), 2);  // nameless, still alive
    EXPECT_EQ(findglobalmat("a"), nullptr);
    mo_free_force(a);
    mo_free_force(b);
    EXPECT_EQ(live_mats(), 0);
}

TEST_F(KovaObject, LongChainIsReleasedWithoutDeepRecursion) {
    constexpr int kLen = 1000000;
    mobjdf* head = ptrmat("head", 1);
    mobjdf* cur = head;
    for (int i = 1; i < kLen; ++i) {
        mobjdf* next = m_mkmat(m_tname, kElPointer, 1, 1);
        ASSERT_NE(next, nullptr);
        point(cur, 0, next);
        cur = next;
    }
    mobjdf* tail = m_mkglobalmat("tail", kElReal, 1, 1);
    point(cur, 0, tail);
    EXPECT_EQ(tail->refcount, 2u);
    EXPECT_EQ(m_rmobject(head), 1);
    EXPECT_EQ(live_mats(), 1);
    EXPECT_EQ(tail->refcount, 1u);
    EXPECT_EQ(findglobalmat("tail"), tail);
}

TEST_F(KovaObject, SubptrfreeCarriesBackReferencesOver) {
    mobjdf* a = ptrmat("a", 2);
    mobjdf* t = m_mkmat(m_tname, kElPointer, 1, 1);
    point(a, 0, t);   // t: 1
    point(t, 0, a);   // a: 2 (table + t)
    point(a, 1, a);   // a: 3
    mo_subptrfree(a); // t is freed and releases a; a's own cell released too
    EXPECT_EQ(a->refcount, 1u);
    EXPECT_EQ(live_mats(), 1);
    static_cast<mobjdf**>(a->data)[0] = nullptr;  // the caller re-initialises cells
    static_cast<mobjdf**>(a->data)[1] = nullptr;
}

// Shut-down frees what is live and what is parked: named and temporary
// values, pointer cells into each other, functions, and both pools.
TEST_F(KovaObject, ShutDownFreesObjectsAndPools) {
    mobjdf* x = m_mkglobalmat("x", kElReal, 1, 1);
    mobjdf* p = ptrmat("p", 2);
    point(p, 0, x);
    point(p, 1, p);
    for (int i = 0; i < 3; ++i) mo_release(m_mkmat(m_tname, kElReal, 1, 1));
    ASSERT_NE(m_mkfcn(0, "f", 3, 0, 0, nullptr), nullptr);
    ASSERT_GT(mo_scalars_parked(), 0);
    mo_shutdown();
    EXPECT_EQ(mo_nextmat(nullptr), nullptr);
    EXPECT_EQ(mo_nextfcn(nullptr), nullptr);
    EXPECT_EQ(mo_scalars_parked(), 0);
    EXPECT_EQ(mo_headers_parked(), 0);
}

TEST_F(KovaObject, PoolsParkUpToTheirCapacity) {
    mo_reinit();
    // Fill the scalar pool to 249 blocks with freed 1x1 reals, then one more
    // is parked; the next block beyond 250 is freed.
    std::vector<mobjdf*> ms;
    for (int i = 0; i < kScalarPoolCap + 1; ++i) ms.push_back(m_mkmat(m_tname, kElReal, 1, 1));
    for (int i = 0; i < kScalarPoolCap - 1; ++i) mo_release(ms[static_cast<std::size_t>(i)]);
    EXPECT_EQ(mo_scalars_parked(), 249);
    mo_release(ms[249]);
    EXPECT_EQ(mo_scalars_parked(), 250);
    mo_release(ms[250]);
    EXPECT_EQ(mo_scalars_parked(), 250);
    EXPECT_EQ(mo_headers_parked(), 251);
    // Popped most recent first.
    mobjdf* again = m_mkmat(m_tname, kElReal, 1, 1);
    EXPECT_EQ(again, ms[250]);
    EXPECT_EQ(mo_scalars_parked(), 249);
    mo_release(again);

    std::int32_t rec[6];
    mo_rpt(rec);
    EXPECT_EQ(rec[4], 250);
    EXPECT_EQ(rec[5], 250);

    std::vector<mobjdf*> big;
    for (int i = 0; i < kHeaderPoolCap + 10; ++i) big.push_back(m_mkmat(m_tname, kElReal, 2, 2));
    for (mobjdf* m : big) mo_release(m);
    EXPECT_EQ(mo_headers_parked(), kHeaderPoolCap);
    EXPECT_EQ(mo_nextmat(nullptr), nullptr);  // parked headers are skipped
}

TEST_F(KovaObject, RemovedGlobalStillReadThroughAPointer) {
    mobjdf* g = m_mkglobalmat("g", kElReal, 1, 1);
    *static_cast<double*>(g->data) = 42;
    mobjdf* p = ptrmat("p", 1);
    point(p, 0, g);
    EXPECT_EQ(m_rmobject(g), 0);
    EXPECT_EQ(findglobalmat("g"), nullptr);
    EXPECT_EQ(g->refcount, 1u);
    const auto* target = static_cast<mobjdf**>(p->data)[0];
    EXPECT_EQ(*static_cast<double*>(target->data), 42);
    EXPECT_EQ(m_rmobject(p), 1);  // and the nameless target goes with it
    EXPECT_EQ(mo_nextmat(nullptr), nullptr);
}

TEST_F(KovaObject, AdoPrivateFunctionsAreFoundByClass) {
    mobjdf* global = m_mkfcn(1, "f", 4, 0, 0, nullptr);
    ASSERT_NE(global, nullptr);
    std::snprintf(pgmrun.sys_pgmclass, sizeof pgmrun.sys_pgmclass, "c");
    char out[67] = {};
    EXPECT_EQ(fcnnameavbl("f", "c", out), 1);  // a global f does not block c's f
    mobjdf* priv = m_mkfcn(1, "f", 4, 0, 0, nullptr);
    ASSERT_NE(priv, nullptr);
    EXPECT_EQ(priv->adoflag, 1);
    EXPECT_STREQ(dm_name(priv), "c");
    EXPECT_EQ(mo_findfcn("f", "c"), priv);
    EXPECT_EQ(mo_findfcn("f", ""), global);
    EXPECT_EQ(fcnnameavbl("f", "c", out), 0);
    EXPECT_STREQ(out, "c.f");
    EXPECT_EQ(fcnnameavbl("f", "", out), 0);
    EXPECT_STREQ(out, "f");
    // The interactive statement never becomes private.
    mobjdf* st = m_mkfcn(1, "<istmt0>", 4, 0, 0, nullptr);
    EXPECT_EQ(st->adoflag, 0);
}

TEST_F(KovaObject, ReinitWaitsWhileCodeRuns) {
    mo_release(m_mkmat(m_tname, kElReal, 1, 1));
    ASSERT_EQ(mo_scalars_parked(), 1);
    kovarun.kova_xeq_depth = 1;
    mo_reinit();
    EXPECT_EQ(mo_scalars_parked(), 1);
    EXPECT_EQ(mo_headers_parked(), 1);
    kovarun.kova_xeq_depth = 0;
    mo_reinit();
    EXPECT_EQ(mo_scalars_parked(), 0);
    EXPECT_EQ(mo_headers_parked(), 0);
}

TEST_F(KovaObject, DebugListingResetsAWrongAutoloadTotalOnce) {
    mobjdf* f = m_mkfcn(1, "auto", 10, 0, 0, nullptr);
    f->vkind = 1;  // autoloaded, 40 bytes of code
    fcnuse.m_albytes = 7;
    mo_dbug();
    const std::string first = printed();
    EXPECT_EQ(first.rfind("al      key     ukey  name               len typ lvl     u1     u2 cu2 cu3  lc\n", 0), 0u);
    EXPECT_NE(first.find("'auto'"), std::string::npos);
    EXPECT_NE(first.find("0 headers free\n"), std::string::npos);
    EXPECT_NE(first.find("m_albytes = 7  actual = 40; reset\n"), std::string::npos);
    mo_dbug();
    EXPECT_NE(printed().find("m_albytes = 40 verified\n"), std::string::npos);
}

}  // namespace
}  // namespace talvo
