// Kova values: construction limits, assignment by exchange, string-cell
// order, missing values, argument checks and conformability, views past
// the data, block copies between storage kinds, struct deep copies and
// members, and the memory summary.
#include <cstring>
#include <string>

#include "engine/core/base/dataset_rec.h"
#include "engine/kova/vm/kova_xeq.h"
#include "engine/statfn/storage_conv.h"
#include "tests/unit/kova_test_support.h"

namespace talvo::kovatest {
namespace {

double* D(const mobjdf* m) { return static_cast<double*>(m->data); }
mobjdf** P(const mobjdf* m) { return static_cast<mobjdf**>(m->data); }
mstrdf** S(const mobjdf* m) { return static_cast<mstrdf**>(m->data); }

mobjdf* real(std::initializer_list<double> xs, std::int32_t rows, std::int32_t cols) {
    mobjdf* m = m_mkmat(m_tname, kElReal, rows, cols);
    std::int64_t k = 0;
    for (double x : xs) D(m)[k++] = x;
    return m;
}

mobjdf* strs(std::initializer_list<const char*> xs) {
    mobjdf* m = m_mkmat(m_tname, kElString, 1, static_cast<std::int32_t>(xs.size()));
    std::int64_t k = 0;
    for (const char* x : xs) selreplace(m, k++, x, static_cast<std::int64_t>(std::strlen(x)));
    return m;
}

// A struct value of one instance with the given members (each gains a
// reference from its cell).
mobjdf* structof(std::initializer_list<mobjdf*> members) {
    mobjdf* s = m_mkmat(m_tname, kElStruct, 1, 1);
    mobjdf* inst = m_mkmat(m_tname, kElPointer, static_cast<std::int32_t>(members.size()), 1);
    std::int64_t k = 0;
    for (mobjdf* m : members) pelreplace(inst, k++, m);
    pelreplace(s, 0, inst);
    return s;
}

using KovaValues = KovaTest;

TEST_F(KovaValues, EmptyValuesHoldEightBytesAndHugeOnesFailCleanly) {
    mobjdf* e = m_mkmat(m_tname, kElReal, 0, 5);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->size, 8u);
    const int before = mo_cnt();
    xrcstate.m_xrc = 0;
    EXPECT_EQ(m_mkmat(m_tname, kElComplex, 2147483647, 2147483647), nullptr);
    EXPECT_EQ(mo_cnt(), before);
    const std::string text = printed();
    EXPECT_NE(text.find("unable to allocate complex <tmp>[2147483647,21"), std::string::npos) << text;
    EXPECT_EQ(xrcstate.m_xrc, kXrcReported);
    EXPECT_EQ(xrcstate.m_xrc_first, 3900);
    mo_freemat(e);
}

TEST_F(KovaValues, StealingAssignmentExchangesBlocks) {
    mobjdf* x = m_mkglobalmat("x", kElReal, 1, 2);
    void* xold = x->data;
    mobjdf* t = real({1, 2, 3}, 3, 1);
    void* tblock = t->data;
    t->refcount = 1;  // held by one stack slot
    ASSERT_EQ(cpymat(x, t, true), 0);
    EXPECT_EQ(x->data, tblock);
    EXPECT_EQ(t->data, xold);
    EXPECT_EQ(x->rows, 3);
    // A shared source is copied, and the destination's block is reused
    // when type and shape agree.
    mobjdf* u = real({7, 8, 9}, 3, 1);
    u->refcount = 2;
    ASSERT_EQ(cpymat(x, u, true), 0);
    EXPECT_EQ(x->data, tblock);
    EXPECT_EQ(D(x)[2], 9);
    mo_freemat(t);
    mo_freemat(u);
}

TEST_F(KovaValues, StringCellsCompareByBytesThenLength) {
    mobjdf* s = strs({"", "a", "ab", "b"});
    for (int k = 0; k < 3; ++k) EXPECT_LT(exstrcmp(S(s)[k], S(s)[k + 1]), 0) << k;
    EXPECT_GT(exstrcmp(S(s)[3], S(s)[2]), 0);
    EXPECT_EQ(exstrcmp(S(s)[1], S(s)[1]), 0);
    mstrdf zero{0, {0}};  // a cell of stored length 0 is empty
    EXPECT_EQ(exstrcmp(nullptr, &zero), 0);
    EXPECT_LT(exstrcmp(&zero, S(s)[1]), 0);
    mo_freemat(s);
}

TEST_F(KovaValues, OverlongStringIsRefusedBeforeAllocating) {
    mobjdf* s = strs({"keep"});
    EXPECT_NE(selrecreate(s, 0, 2147483647), 0);
    EXPECT_EQ(xrcstate.m_xrc_first, 3492);
    EXPECT_NE(printed().find("resulting string too long"), std::string::npos);
    mo_freemat(s);
}

TEST_F(KovaValues, MissingValuesAndFill) {
    mobjdf* e = m_mkmat(m_tname, kElReal, 0, 3);
    EXPECT_TRUE(hasmissing(e, false));
    EXPECT_FALSE(hasmissing(e, true));
    mobjdf* c = m_mkmat(m_tname, kElComplex, 2, 2);
    EXPECT_FALSE(hasmissing(c, false));
    D(c)[3] = kKovaMisval;  // the real part of (1, 1) only
    EXPECT_TRUE(hasmissing(c, false));
    mobjdf* im = m_mkmat(m_tname, kElComplex, 1, 1);
    D(im)[1] = kKovaMisval;  // only an imaginary part: not examined
    EXPECT_FALSE(hasmissing(im, false));

    // Filling a pointer matrix lets go of every target.
    mobjdf* a = real({1}, 1, 1);
    mobjdf* b = real({2}, 1, 1);
    a->refcount = b->refcount = 1;
    mobjdf* p = m_mkmat(m_tname, kElPointer, 1, 3);
    pelreplace(p, 0, a);
    pelreplace(p, 2, b);
    pelreplace(p, 1, a);
    ASSERT_EQ(a->refcount, 3u);
    EXPECT_EQ(fillwithmissing(p), 0);
    EXPECT_EQ(a->refcount, 1u);
    EXPECT_EQ(b->refcount, 1u);
    EXPECT_EQ(P(p)[0], nullptr);
    EXPECT_EQ(fillwithmissing(c), 0);
    EXPECT_TRUE(kova_ismissing(D(c)[0]) && kova_ismissing(D(c)[7]));
    for (mobjdf* m : {e, c, im, p, a, b}) mo_freemat(m);
}

TEST_F(KovaValues, ArgumentChecksAndConformability) {
    mobjdf* v10 = m_mkmat(m_tname, kElReal, 1, 0);
    mobjdf* m22 = m_mkmat(m_tname, kElReal, 2, 2);
    mobjdf* col = m_mkmat(m_tname, kElReal, 5, 1);
    EXPECT_EQ(notvector(v10), 1);
    EXPECT_EQ(notvector(col), 5);
    xrcstate.m_xrc = 0;
    EXPECT_LT(notvector(m22), 0);
    EXPECT_EQ(xrcstate.m_xrc, 3200);
    const struct {
        int code;
        int got;
    } checks[] = {
        {3204, (xrcstate.m_xrc = 0, notscalar(m22), xrcstate.m_xrc)},
        {0, (xrcstate.m_xrc = 0, notscalarorvoid(m_mkmat(m_tname, kElReal, 0, 0)), xrcstate.m_xrc)},
        {3254, (xrcstate.m_xrc = 0, notstr(m22), xrcstate.m_xrc)},
        {3252, (xrcstate.m_xrc = 0, notcomplex(m22), xrcstate.m_xrc)},
        {3300, (xrcstate.m_xrc = 0, m_checkrandc(-1, 2), xrcstate.m_xrc)},
        {3300, (xrcstate.m_xrc = 0, m_checkrandc(1, 2147483648LL), xrcstate.m_xrc)},
    };
    for (const auto& c : checks) EXPECT_EQ(c.got, c.code);
    const struct {
        std::int32_t r, c;
        bool fits;
    } shapes[] = {{3, 4, true}, {1, 1, true}, {3, 1, true}, {1, 4, true}, {4, 1, false}, {3, 3, false}};
    for (const auto& s : shapes) {
        mobjdf* v = m_mkmat(m_tname, kElReal, s.r, s.c);
        EXPECT_EQ(iscconformable(3, 4, v), s.fits) << s.r << "x" << s.c;
        mo_freemat(v);
    }
    std::int64_t out = 0;
    EXPECT_TRUE(m_canmultiply(&out, 1LL << 40, 1LL << 30));
    EXPECT_FALSE(m_canmultiply(&out, 0, 1LL << 62));
    EXPECT_TRUE(m_canadd(&out, INT64_MAX, 1));
    for (mobjdf* m : {v10, m22, col}) mo_freemat(m);
}

TEST_F(KovaValues, RealIntoComplexAndImaginaryParts) {
    const double a = misval_code(1), b = misval_code(2);
    mobjdf* r = real({1, a, 3, 4}, 2, 2);
    mobjdf* c = m_mkmat(m_tname, kElComplex, 2, 2);
    ASSERT_EQ(matcpy_x_x(c, 0, 0, r, 0, 0, 2, 2), 0);
    EXPECT_EQ(D(c)[4], 0);
    EXPECT_EQ(D(c)[5], a);  // the real part's missing code
    EXPECT_EQ(D(c)[6], 0);
    // Im(): the real part's code wins over the imaginary part.
    mobjdf* z = m_mkmat(m_tname, kElComplex, 1, 2);
    D(z)[0] = b, D(z)[1] = 5, D(z)[2] = 9, D(z)[3] = 6;
    mobjdf* im = m_mkmat(m_tname, kElReal, 1, 2);
    matcpy_ra_cai(im, 0, 0, z, 0, 0, 1, 2);
    EXPECT_EQ(D(im)[0], b);
    EXPECT_EQ(D(im)[1], 6);
    // C(1, .): missing in both parts.
    mobjdf* w = m_mkmat(m_tname, kElComplex, 1, 1);
    D(w)[0] = 1;
    mobjdf* miss = real({kKovaMisval}, 1, 1);
    matcpy_cai_ra(w, 0, 0, miss, 0, 0, 1, 1);
    EXPECT_EQ(D(w)[0], kKovaMisval);
    EXPECT_EQ(D(w)[1], kKovaMisval);
    for (mobjdf* m : {r, c, z, im, w, miss}) mo_freemat(m);
}

TEST_F(KovaValues, BlockCopyCellsAndTypeErrors) {
    // Pointer cells copied onto themselves keep every count.
    mobjdf* t = real({1}, 1, 1);
    t->refcount = 1;
    mobjdf* p = m_mkmat(m_tname, kElPointer, 1, 2);
    pelreplace(p, 0, t);
    pelreplace(p, 1, t);
    ASSERT_EQ(matcpy_x_x(p, 0, 0, p, 0, 0, 1, 2), 0);
    EXPECT_EQ(t->refcount, 3u);
    EXPECT_EQ(t->live, 1);
    // An empty source string leaves a NULL cell, replacing old text.
    mobjdf* src = strs({"", "b"});
    mobjdf* dst = strs({"old", "x"});
    ASSERT_EQ(matcpy_x_x(dst, 0, 0, src, 0, 0, 1, 2), 0);
    EXPECT_EQ(S(dst)[0], nullptr);
    EXPECT_STREQ(mstr_text(S(dst)[1]), "b");
    // A sub-block lands at its offset.
    mobjdf* big = real({1, 2, 3, 4, 5, 6}, 2, 3);
    mobjdf* small = real({0, 0}, 1, 2);
    ASSERT_EQ(matcpy_x_x(small, 0, 0, big, 1, 1, 1, 2), 0);
    EXPECT_EQ(D(small)[0], 5);
    EXPECT_EQ(D(small)[1], 6);
    // Types that do not mix, and a raw destination.
    xrcstate.m_xrc = 0;
    EXPECT_NE(matcpy_x_x(small, 0, 0, src, 0, 0, 1, 1), 0);
    EXPECT_EQ(xrcstate.m_xrc, 3250);
    mobjdf* raw = m_mktodd(16);
    xrcstate.m_xrc = 0;
    EXPECT_NE(matcpy_x_x(raw, 0, 0, small, 0, 0, 1, 1), 0);
    EXPECT_EQ(xrcstate.m_xrc, 3999);
    for (mobjdf* m : {p, src, dst, big, small, raw}) mo_freemat(m);
    mo_freemat(t);
}

TEST_F(KovaValues, StructCopiesAreDeep) {
    mobjdf* x = real({1}, 1, 1);
    mobjdf* s = strs({"a"});
    mobjdf* src = structof({x, s, nullptr});
    mobjdf* dst = m_mkglobalmat("d", kElStruct, 1, 1);
    ASSERT_EQ(cpymat(dst, src, false), 0);
    mobjdf* inst = P(dst)[0];
    ASSERT_NE(inst, nullptr);
    ASSERT_NE(inst, P(src)[0]);
    ASSERT_EQ(inst->rows, 3);
    EXPECT_NE(P(inst)[0], x);
    EXPECT_EQ(P(inst)[2], nullptr);
    D(P(inst)[0])[0] = 99;
    selreplace(P(inst)[1], 0, "z", 1);
    EXPECT_EQ(D(x)[0], 1);
    EXPECT_STREQ(mstr_text(S(s)[0]), "a");
    EXPECT_EQ(x->refcount, 1u);
    // A second copy into the same destination reuses its instance.
    ASSERT_EQ(cpymat(dst, src, false), 0);
    EXPECT_EQ(P(dst)[0], inst);
    EXPECT_EQ(D(P(inst)[0])[0], 1);
    mo_freemat(src);
    EXPECT_EQ(x->live, 0);  // released with the source
    mo_freemat(dst);
}

TEST_F(KovaValues, StructNestingBeyondTheLimitFails) {
    // A chain of structs each holding the next, deeper than allowed.
    mobjdf* inner = structof({real({1}, 1, 1)});
    for (int d = 0; d < kKovaStructDepth + 5; ++d) inner = structof({inner});
    mobjdf* dst = m_mkmat(m_tname, kElStruct, 1, 1);
    EXPECT_NE(cpymat(dst, inner, false), 0);
    EXPECT_EQ(xrcstate.m_xrc_first, 3304);
    EXPECT_NE(printed().find("struct nested too deeply"), std::string::npos);
    mo_freemat(dst);
    mo_freemat(inner);
}

TEST_F(KovaValues, MemorySummaryCountsEachKind) {
    mobjdf* f = mo_allocfcn("f", 40);
    mobjdf* g = mo_allocfcn("g", 24);
    g->vkind = 1;  // autoloaded
    mobjdf* h = mo_allocfcn("h", 16);
    h->adoflag = 1;
    mobjdf* s = strs({"abc", ""});
    msumdf sum;
    m_getsum(&sum);
    EXPECT_EQ(sum.ndefined, 1);
    EXPECT_EQ(sum.nauto, 1);
    EXPECT_EQ(sum.nado, 1);
    EXPECT_EQ(sum.nvalues, 1);
    EXPECT_EQ(sum.definedbytes, 40u);
    EXPECT_EQ(sum.valuebytes, 16u + 3u);  // two cells and the text
    EXPECT_EQ(sum.overhead, 4u * 80u);
    EXPECT_EQ(sum.total, 320u + 40 + 24 + 16 + 19);
    EXPECT_EQ(kova_extra(), 40 + 24 + 16 + 19);
    EXPECT_TRUE(kova_has_any_memory());
    mo_freemat(s);
    mo_free(f);
    mo_free(g);
    EXPECT_FALSE(kova_has_any_memory());  // ado-file functions do not count
    EXPECT_EQ(mo_headers_parked(), 0);
    mo_free(h);
}

TEST_F(KovaValues, StrandedTemporariesAreReclaimedAtShallowDepthOnly) {
    mobjdf* t = real({1}, 1, 1);
    mobjdf* g = m_mkglobalmat("g", kElReal, 1, 1);
    kovarun.kova_xeq_depth = 2;
    m_freeunlinkedmats();
    EXPECT_EQ(t->live, 1);
    kovarun.kova_xeq_depth = 1;
    m_freeunlinkedmats();
    EXPECT_EQ(t->live, 0);
    EXPECT_EQ(g->live, 1);
}

// Views onto a small dataset: x = 1, 2, 3 and s = "a", "b", "c".
class KovaValueViews : public testsup::DatasetTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DatasetTest::SetUp());
        mo_init();
        ASSERT_NO_FATAL_FAILURE(testsup::add_vars({{"x", kTypeDouble}, {"s", 4}}));
        ASSERT_NO_FATAL_FAILURE(obs(3));
        const char* t[] = {"a", "b", "c"};
        for (int i = 1; i <= 3; ++i) {
            store(1, i, i);
            sstore(2, i, t[i - 1]);
        }
    }
    void TearDown() override {
        while (mobjdf* m = mo_nextmat(nullptr)) mo_free_force(m);
        mo_reinit();
        DatasetTest::TearDown();
    }
    // A view of variable var, observations first .. first + rows - 1.
    static mobjdf* view(int eltype, std::int32_t var, std::int32_t first, std::int32_t rows) {
        mobjdf* v = m_mktview(eltype, 1, rows, 1);
        static_cast<std::int32_t*>(v->data)[0] = var;
        static_cast<std::int32_t*>(v->data)[1] = first;
        return v;
    }
};

TEST_F(KovaValueViews, CellsOutsideTheDataReadMissingAndIgnoreStores) {
    mobjdf* past_var = view(kElReal, 3, 1, 1);
    mobjdf* past_obs = view(kElString, 2, 3, 2);
    char buf[256];
    EXPECT_EQ(v_el(past_var, 0, 0), kKovaMisval);
    EXPECT_STREQ(v_sel(past_obs, 0, 0, buf), "c");
    EXPECT_STREQ(v_sel(past_obs, 1, 0, buf), "");
    v_sto_sel(past_obs, 1, 0, "zz");
    v_sto_el(past_var, 0, 0, 5);
    EXPECT_EQ(dataset.nvar, 2);
    EXPECT_EQ(dataset.nobs, 3);
    xrcstate.m_xrc = 0;
    EXPECT_NE(fillwithmissing(past_obs), 0);
    EXPECT_EQ(xrcstate.m_xrc, 3103);
}

TEST_F(KovaValueViews, AViewAssignedToItselfBecomesAnArray) {
    mobjdf* r = view(kElReal, 1, 2, 2);
    mobjdf* s = view(kElString, 2, 1, 3);
    ASSERT_EQ(cpymat(r, r, true), 0);
    ASSERT_EQ(cpymat(s, s, true), 0);
    EXPECT_EQ(r->vkind, 0);
    EXPECT_EQ(D(r)[0], 2);
    EXPECT_EQ(D(r)[1], 3);
    EXPECT_EQ(s->vkind, 0);
    EXPECT_STREQ(mstr_text(S(s)[2]), "c");
    // The dataset is not touched by later changes of the array.
    D(r)[0] = 40;
    EXPECT_EQ(talvo_data(1, 2), 2);
    // A string array stored through a view is cut to the variable's width.
    mobjdf* w = view(kElString, 2, 1, 1);
    mobjdf* long_text = m_mkmat(m_tname, kElString, 1, 1);
    selreplace(long_text, 0, "abcdefgh", 8);
    ASSERT_EQ(matcpy_x_x(w, 0, 0, long_text, 0, 0, 1, 1), 0);
    char buf[256];
    EXPECT_STREQ(stalvo_data(2, 1, buf), "abcd");
}

// Struct locals and member access on hand-built code.
class KovaStructVm : public KovaTest {
protected:
    void SetUp() override {
        KovaTest::SetUp();
        xeqhooks.m_xeq_hook = nullptr;
        kova_xeq_install();
    }
    static mobjdf* fcn(const words& body) {
        words code = cat({{kKovaRelease, 1010}, body});
        mobjdf* f = mo_allocfcn("<istmt0>", code.size() * 4);
        std::memcpy(f->data, code.data(), code.size() * 4);
        f->rows = static_cast<std::int32_t>(code.size());
        return f;
    }
};

TEST_F(KovaStructVm, StructLocalsAndMembers) {
    // Global s: a struct whose instance holds a real and a nested struct.
    mobjdf* inner = structof({real({5}, 1, 1), real({6}, 1, 1)});
    mobjdf* s = structof({real({4}, 1, 1), inner});
    std::memcpy(s->name, "s", 2);
    s->level = -1;
    s->refcount = 1;
    // Slot 0: s (loaded by the look-up double); slot 1: a struct scalar
    // local; then members pushed and checked by returning them.
    const struct {
        words body;
        double expect;
        int code;
    } cases[] = {
        {{141, 0, 0, op_return}, 4, 0},
        {{142, 0, 1, 1, op_return}, 6, 0},
        {{op_load, 0, 140, 1, 140, 0, op_return}, 5, 0},
        {{141, 0, 2, op_return}, 0, 3259},
        {{op_load, 1, 140, 0, op_return}, 0, 3259},  // an unset instance
    };
    for (const auto& c : cases) {
        const words local = cat({{146}, str("q")});
        mobjdf* f = fcn(cat({local, c.body}));
        mvm.m_stak = mvm.m_stakbase;
        m_push(s);
        m_rt = m_rtdf{};
        m_rt.level = 0;
        xrcstate.m_xrc = xrcstate.m_xrc_first = 0;
        // Run the local's creation with s already in slot 0.
        m_xeq(f, 1);
        if (c.code) {
            EXPECT_EQ(xrcstate.m_xrc_first, c.code);
        } else {
            ASSERT_EQ(xrcstate.m_xrc, 0) << xrcstate.m_xrc_first;
            EXPECT_EQ(D(*mvm.m_stak)[0], c.expect);
            m_popfree();
        }
        mo_free(f);
    }
    EXPECT_EQ(s->refcount, 1u);  // every frame let go of it
    mo_freemat(s);
}

}  // namespace
}  // namespace talvo::kovatest
