// Kova unary operators (negation, not, transpose, pointer cast) on the
// operand stack, and one-element copies between storage kinds, views
// included.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/base/dataset_rec.h"
#include "engine/kova/vm/kova_elcpy.h"
#include "engine/statfn/storage_conv.h"
#include "tests/unit/kova_test_support.h"

namespace talvo {
namespace {

using kovatest::KovaTest;

// The tests keep three distinct missing codes apart because operators treat them differently:
// negation turns dota into dot, while conjugation and element copies carry the code through
// unchanged.
const double dot = kKovaMisval;
const double dota = misval_code(1);
const double dotb = misval_code(2);

class KovaUnary : public KovaTest {
protected:
    // Elements go in storage order, row by row, so {1, 2, 3, 4} as 2x2 has rows 1 2 and 3 4. The
    // copy has no bound of its own: v must hold no more than r * c values.
    static mobjdf* real(std::initializer_list<double> v, std::int32_t r, std::int32_t c) {
        mobjdf* m = m_mkmat(m_tname, kElReal, r, c);
        std::copy(v.begin(), v.end(), static_cast<double*>(m->data));
        return m;
    }
    // For one element the two parts are adjacent. A larger complex matrix keeps all its real parts
    // first and the imaginary parts after them.
    static mobjdf* cx(double re, double im) {
        mobjdf* m = m_mkmat(m_tname, kElComplex, 1, 1);
        static_cast<double*>(m->data)[0] = re;
        static_cast<double*>(m->data)[1] = im;
        return m;
    }
    // k counts doubles, not elements: in a 1x2 complex matrix, element 0 has its real part at 0
    // and its imaginary part at 2.
    static double d(const mobjdf* m, int k) { return static_cast<const double*>(m->data)[k]; }
    // Comparing the eight bytes tells 0.0 from -0.0, which == treats as equal.
    static bool same(double a, double b) { return std::memcmp(&a, &b, 8) == 0; }
    // Runs handler on obj pushed alone; the top afterwards.
    mobjdf* apply(void (*handler)(), mobjdf* obj) {
        // Cleared first, so a code found afterwards comes from this run and not from an earlier
        // case.
        xrcstate.m_xrc = 0;
        m_push(obj);
        handler();
        // The result stays on the stack, which still holds it. Callers read it first and then call
        // m_popfree; after that the pointer must not be used.
        return *mvm.m_stak;
    }
};

TEST_F(KovaUnary, NegationAndNot) {
    mobjdf* r = apply(opneg, real({dota, 2, -0.0}, 1, 3));
    EXPECT_TRUE(same(d(r, 0), dot));
    EXPECT_EQ(d(r, 1), -2);
    EXPECT_TRUE(same(d(r, 2), 0.0));
    m_popfree();
    // The two parts are negated separately, so a missing imaginary part does not make the real
    // part missing.
    r = apply(opneg, cx(1, dota));
    EXPECT_EQ(d(r, 0), -1);
    EXPECT_TRUE(same(d(r, 1), dot));
    m_popfree();

    // A missing value counts as nonzero here, so its negation is 0; both signed zeros give 1.
    r = apply(opnot, real({dot, 0, -0.0, 3}, 2, 2));
    EXPECT_EQ(d(r, 0), 0);
    EXPECT_EQ(d(r, 1), 1);
    EXPECT_EQ(d(r, 2), 1);
    EXPECT_EQ(d(r, 3), 0);
    m_popfree();

    // A shared operand is left alone; the result is new.
    mobjdf* g = m_mkglobalmat("g", kElReal, 1, 1);
    *static_cast<double*>(g->data) = 4;
    r = apply(opneg, g);
    EXPECT_NE(r, g);
    EXPECT_EQ(d(r, 0), -4);
    EXPECT_EQ(d(g, 0), 4);
    // The push added a reference and the handler dropped it, leaving just the global's own.
    EXPECT_EQ(g->refcount, 1u);
    m_popfree();
}

TEST_F(KovaUnary, TypeErrorsLeaveTheStack) {
    mobjdf* f = m_mkfcn(1, "f", 4, 0, 0, nullptr);
    struct c {
        void (*h)();
        mobjdf* obj;
        int rc;
    };
    mobjdf* s = m_mkmat(m_tname, kElString, 1, 1);
    s->refcount = 1;  // kept alive across the cases
    // A function operand gives 3102 from all four handlers, while a string gets a code particular
    // to the operator. optrans has no string case because it accepts string matrices.
    const c cases[] = {
        {opneg, f, 3102}, {opnot, f, 3102}, {optrans, f, 3102}, {opcastp, f, 3102},
        {opneg, s, 3251}, {opnot, s, 3253}, {opcastp, s, 3257},
    };
    for (const c& k : cases) {
        mobjdf* top = apply(k.h, k.obj);
        EXPECT_EQ(xrcstate.m_xrc, k.rc);
        EXPECT_EQ(top, k.obj);
        *mvm.m_stak-- = nullptr;
        // The slot was emptied by hand instead of with m_popfree, so the object survives for the
        // next case. This returns the reference that the push took.
        k.obj->refcount -= 1;
    }
    // A real scalar is refused with the same code as a string, and it too stays on the stack, so
    // m_popfree removes it.
    mobjdf* n = real({3}, 1, 1);
    apply(opcastp, n);
    EXPECT_EQ(xrcstate.m_xrc, 3257);
    m_popfree();
    s->refcount = 0;
    mo_release(s);
}

TEST_F(KovaUnary, Transpose) {
    // Transposing a complex matrix also conjugates it: 1+2i becomes 1-2i.
    mobjdf* r = apply(optrans, cx(1, 2));
    EXPECT_EQ(d(r, 1), -2);
    m_popfree();
    // Conjugation keeps a missing imaginary part's own code, where opneg would reduce it to dot.
    r = apply(optrans, cx(1, dotb));
    EXPECT_TRUE(same(d(r, 1), dotb));
    m_popfree();

    // Square in place, and a shared one copied.
    r = apply(optrans, real({1, 2, 3, 4}, 2, 2));
    EXPECT_EQ(d(r, 1), 3);
    EXPECT_EQ(d(r, 2), 2);
    m_popfree();
    mobjdf* g = m_mkglobalmat("g", kElReal, 2, 3);
    for (int k = 0; k < 6; ++k) static_cast<double*>(g->data)[k] = k;
    r = apply(optrans, g);
    ASSERT_NE(r, g);
    EXPECT_EQ(r->rows, 3);
    EXPECT_EQ(r->cols, 2);
    EXPECT_EQ(d(r, 1), 3);  // (0,1) of the result is (1,0) of g
    EXPECT_EQ(d(g, 1), 1);
    m_popfree();

    // A 0x3 string matrix becomes 3x0; a shared string matrix is copied.
    r = apply(optrans, m_mkmat(m_tname, kElString, 0, 3));
    EXPECT_EQ(r->rows, 3);
    EXPECT_EQ(r->cols, 0);
    EXPECT_EQ(r->eltype, kElString);
    m_popfree();
    mobjdf* s = m_mkglobalmat("s", kElString, 1, 2);
    selreplace(s, 0, "ab", 2);
    r = apply(optrans, s);
    ASSERT_NE(r, s);
    EXPECT_STREQ(mstr_text(static_cast<mstrdf**>(r->data)[0]), "ab");
    // The second cell of s was never set, and the copy keeps it null instead of making an empty
    // string.
    EXPECT_EQ(static_cast<mstrdf**>(r->data)[1], nullptr);
    EXPECT_EQ(s->rows, 1);
    m_popfree();
}

TEST_F(KovaUnary, CastOfStructs) {
    mobjdf* inst = m_mkmat(m_tname, kElPointer, 1, 1);  // one struct instance
    mobjdf* st = m_mkmat(m_tname, kElStruct, 1, 1);
    pelreplace(st, 0, inst);
    ASSERT_EQ(inst->refcount, 1u);
    mobjdf* p = apply(opcastp, st);
    EXPECT_EQ(xrcstate.m_xrc, 0);
    EXPECT_EQ(p->eltype, kElPointer);
    EXPECT_EQ(static_cast<mobjdf**>(p->data)[0], inst);
    EXPECT_EQ(inst->refcount, 1u);  // the struct operand went, the pointer holds it
    // Casting a pointer gives back the same object. p was still on the stack from the first cast,
    // so it now fills two slots and needs two pops.
    mobjdf* pp = apply(opcastp, p);
    EXPECT_EQ(pp, p);
    m_popfree();
    m_popfree();
}

// --- one-element copies ------------------------------------------------------

using KovaElcpy = KovaUnary;

TEST_F(KovaElcpy, RealsIntoComplexAndMismatches) {
    mobjdf* c = m_mkmat(m_tname, kElComplex, 1, 2);
    mobjdf* r = real({3, dota}, 1, 2);
    EXPECT_EQ(elcpy_x_x(c, 0, 0, r, 0, 0), 0);
    EXPECT_EQ(elcpy_x_x(c, 0, 1, r, 0, 1), 0);
    // A real value gets a zero imaginary part, but a missing one fills both parts: the four
    // doubles end as 3, dota, 0, dota.
    EXPECT_EQ(d(c, 0), 3);
    EXPECT_EQ(d(c, 2), 0);
    EXPECT_TRUE(same(d(c, 1), dota));
    EXPECT_TRUE(same(d(c, 3), dota));

    mobjdf* s = m_mkmat(m_tname, kElString, 1, 1);
    selreplace(s, 0, "keep", 4);
    xrcstate.m_xrc = 0;
    EXPECT_EQ(elcpy_x_x(s, 0, 0, r, 0, 0), 1);
    EXPECT_EQ(xrcstate.m_xrc, 3250);
    EXPECT_STREQ(mstr_text(static_cast<mstrdf**>(s->data)[0]), "keep");
    xrcstate.m_xrc = 0;
    // Narrowing is refused by type, not by value: this element is 3+0i and would fit, yet the copy
    // fails and r keeps its 3.
    EXPECT_EQ(elcpy_x_x(r, 0, 0, c, 0, 0), 1);
    EXPECT_EQ(xrcstate.m_xrc, 3250);
    EXPECT_EQ(d(r, 0), 3);
    mobjdf* b = m_mkmat(m_tname, kElBytes, 1, 1);
    xrcstate.m_xrc = 0;
    EXPECT_EQ(elcpy_x_x(b, 0, 0, r, 0, 0), 1);
    EXPECT_EQ(xrcstate.m_xrc, 3999);
    for (mobjdf* m : {c, r, s, b}) mo_freemat(m);
}

TEST_F(KovaElcpy, NullStringCells) {
    mobjdf* src = m_mkmat(m_tname, kElString, 1, 1);  // a null cell
    mobjdf* dst = m_mkmat(m_tname, kElString, 1, 1);
    selreplace(dst, 0, "old", 3);
    // A null source cell is copied like any other value: it replaces the old text and is not
    // skipped.
    EXPECT_EQ(elcpy_x_x(dst, 0, 0, src, 0, 0), 0);
    EXPECT_EQ(static_cast<mstrdf**>(dst->data)[0], nullptr);

    mo_freemat(src);
    mo_freemat(dst);
}

TEST_F(KovaElcpy, PointerCellOntoItselfAndUnsetStructInstance) {
    mobjdf* t = m_mkmat(m_tname, kElReal, 1, 1);
    mobjdf* p = m_mkglobalmat("p", kElPointer, 1, 1);
    pelreplace(p, 0, t);
    ASSERT_EQ(t->refcount, 1u);
    // The cell holds the sole reference to t. Releasing the old value before taking the new one
    // would drop the count to zero and free t in the middle of the copy.
    EXPECT_EQ(elcpy_x_x(p, 0, 0, p, 0, 0), 0);
    EXPECT_EQ(t->refcount, 1u);
    EXPECT_EQ(static_cast<mobjdf**>(p->data)[0], t);
    EXPECT_EQ(t->live, 1);
    mobjdf* s1 = m_mkmat(m_tname, kElStruct, 1, 1);
    mobjdf* s2 = m_mkmat(m_tname, kElStruct, 1, 1);
    xrcstate.m_xrc = 0;
    // A struct cell with no instance copies as null, without an error.
    EXPECT_EQ(elcpy_x_x(s1, 0, 0, s2, 0, 0), 0);
    EXPECT_EQ(static_cast<mobjdf**>(s1->data)[0], nullptr);
    mo_freemat(s1);
    mo_freemat(s2);
}


// Views read and write the dataset: a fresh dataset, then Kova objects.
class KovaView : public testsup::DatasetTest {
protected:
    // No operand stack is set up here, so these tests call elcpy_x_x directly and free their
    // matrices themselves.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DatasetTest::SetUp());
        mo_init();
    }
    void TearDown() override {
        mo_reinit();
        DatasetTest::TearDown();
    }
};

TEST_F(KovaView, NullStringCellIntoAViewWritesTheEmptyString) {
    ASSERT_NO_FATAL_FAILURE(testsup::add_vars({{"s", 5}, {"x", kTypeDouble}}));
    ASSERT_NO_FATAL_FAILURE(obs(1));
    sstore(1, 1, "abc");
    store(2, 1, 7);
    auto mkview = [](int eltype, std::int32_t var) {
        mobjdf* v = m_mkmat(m_tname, eltype, 1, 1);
        // Once this makes v a view, its data holds 32-bit words that locate the dataset cell,
        // starting with the variable number, and no element values.
        EXPECT_EQ(m_remkmat(v, eltype, 1, 1, 1), 0);
        static_cast<std::int32_t*>(v->data)[0] = var;
        static_cast<std::int32_t*>(v->data)[1] = 1;
        return v;
    };
    mobjdf* sv = mkview(kElString, 1);
    mobjdf* src = m_mkmat(m_tname, kElString, 1, 1);
    char buf[8];
    // Null has no counterpart in the dataset, so the stored "abc" is overwritten with an empty
    // string.
    EXPECT_EQ(elcpy_x_x(sv, 0, 0, src, 0, 0), 0);
    EXPECT_STREQ(stalvo_data(1, 1, buf), "");
    selreplace(src, 0, "xy", 2);
    EXPECT_EQ(elcpy_x_x(sv, 0, 0, src, 0, 0), 0);
    EXPECT_STREQ(stalvo_data(1, 1, buf), "xy");
    mobjdf* dst = m_mkmat(m_tname, kElString, 1, 1);
    EXPECT_EQ(elcpy_x_x(dst, 0, 0, sv, 0, 0), 0);
    EXPECT_STREQ(mstr_text(static_cast<mstrdf**>(dst->data)[0]), "xy");
    // Real views: read into a complex element, written from an array.
    mobjdf* rv = mkview(kElReal, 2);
    mobjdf* c = m_mkmat(m_tname, kElComplex, 1, 1);
    EXPECT_EQ(elcpy_x_x(c, 0, 0, rv, 0, 0), 0);
    EXPECT_EQ(static_cast<double*>(c->data)[0], 7);
    mobjdf* r = m_mkmat(m_tname, kElReal, 1, 1);
    *static_cast<double*>(r->data) = 9;
    EXPECT_EQ(elcpy_x_x(rv, 0, 0, r, 0, 0), 0);
    EXPECT_EQ(talvo_data(2, 1), 9);
    for (mobjdf* m : {sv, src, dst, rv, c, r}) mo_freemat(m);
}

}  // namespace
}  // namespace talvo
