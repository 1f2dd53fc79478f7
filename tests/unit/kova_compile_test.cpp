// The Kova statement compiler, function definitions and the optimiser: the
// code of control structures and prologues word for word, compile errors
// (one message, nothing stored, an earlier function kept), the notes on
// variables, and the optimiser's rewrites.
#include <gtest/gtest.h>

#include <string>

#include "tests/unit/kova_test_support.h"

namespace talvo {
namespace {

using kovatest::cat;
using kovatest::contains;
using kovatest::KovaTest;
using kovatest::words;

class KovaCompile : public KovaTest {
protected:
    // The words of the interactive statement compiled from src.
    words istmt(const char* src) {
        EXPECT_EQ(compile(src), 0) << printed();
        return code_of("<istmt0>");
    }
    words fn(const char* src, const char* name = "f") {
        EXPECT_EQ(compile(src), 0) << printed();
        return code_of(name);
    }
    static std::int32_t at(const words& w, std::size_t i) { return i < w.size() ? w[i] : -1; }
};

TEST_F(KovaCompile, UnitLayout) {
    kovaset.m_optimise = 0;
    const words w = istmt("x");
    ASSERT_GE(w.size(), 6u);
    EXPECT_EQ(w[0], 1010);
    EXPECT_EQ(w[1], 1010);
    EXPECT_EQ(w[2], op_jump);
    const std::int32_t p = w[3];
    // x displayed and popped, then the end of statement code; the prologue
    // checks no arguments, finds the global x and jumps back to word 4.
    EXPECT_EQ(words(w.begin() + 4, w.begin() + p), (words{op_load, 0, op_list, op_pop, op_stop}));
    EXPECT_EQ(words(w.begin() + p, w.end()), cat({{op_nargs, 0, op_find, 1}, str("x"), {op_jump, 4}}));
    verstate.vernum = 800;
    EXPECT_EQ(istmt("x")[1], 900);
}

TEST_F(KovaCompile, StoreThenReloadInAFunction) {
    const words plain = {op_load, 0, op_store, 1, op_pop, op_load, 1, op_store, 2, op_pop};
    kovaset.m_optimise = 0;
    EXPECT_TRUE(contains(fn("function f() {\nx = y\nz = x\n}"), plain));
    mo_freefcn(mo_findfcn("f", nullptr));
    kovaset.m_optimise = 1;
    const words w = fn("function f() {\nx = y\nz = x\n}");
    EXPECT_TRUE(contains(w, {op_load, 0, op_store, 1, op_storepop, 2}));
    EXPECT_FALSE(contains(w, {op_pop, op_load, 1}));
}

TEST_F(KovaCompile, Prologues) {
    kovaset.m_optimise = 0;
    words w = fn("function f(real a, | real b) return(a)");
    EXPECT_TRUE(contains(w, cat({{op_arg2, 1, 2, op_olc_rm, 2}, str("b")})));
    mo_freefcn(mo_findfcn("f", nullptr));
    w = fn("function f() return(1)");
    EXPECT_EQ(w[w[3]], op_nargs);
    EXPECT_EQ(w[w[3] + 1], 0);
    mo_freefcn(mo_findfcn("f", nullptr));
    w = fn("function f(string scalar s) return(s)");
    EXPECT_TRUE(contains(w, {op_load, 0, op_ismat, op_isscalar, op_isstring, op_pop}));
    mo_freefcn(mo_findfcn("f", nullptr));
    w = fn("function f() {\nexternal real scalar x\nreturn(x)\n}");
    EXPECT_TRUE(contains(w, cat({{op_extern, 261}, str("x"), {op_isscalar, op_isreal}})));
    mo_freefcn(mo_findfcn("f", nullptr));
    // Declared locals get their allocation instruction; a function argument
    // is checked as a function.
    w = fn("function f(g()) {\ncomplex rowvector v\npointer scalar p\nv = g\np = v\nreturn(p)\n}");
    EXPECT_TRUE(contains(w, {op_load, 0, op_isfcn, op_pop}));
    EXPECT_TRUE(contains(w, cat({{100}, str("v"), {111}, str("p")})));
}

TEST_F(KovaCompile, ReturnTypeChecksAtTheSingleReturnPoint) {
    kovaset.m_optimise = 0;
    const words w = fn("real scalar function f() return(1)");
    // [1 B] retaddr: [1 E] B: body ... [42] E: checks [3]
    EXPECT_EQ(w[4], op_jump);
    EXPECT_EQ(w[6], op_jump);
    const std::int32_t e = w[7];
    EXPECT_EQ(words(w.begin() + e, w.begin() + e + 4), (words{op_isscalar, op_isreal, op_return, op_stop}));
    EXPECT_EQ(w[e - 1], op_ldvoid);
    const mobjdf* f = mo_findfcn("f", nullptr);
    EXPECT_EQ(f->cols, kTyReal);
    EXPECT_EQ(f->eltype, kOrgScalar);
}

TEST_F(KovaCompile, LoopsAndConditions) {
    kovaset.m_optimise = 0;
    // for without init and step: T: cond, [28 B], [1 D], C: [1 T], D: stmt, [1 C], B:
    words w = istmt("for (; a; ) b");
    EXPECT_EQ(words(w.begin() + 4, w.begin() + 19),
              (words{op_load, 0, op_tst0, 18, op_jump, 12, op_jump, 4, op_load, 1, op_list, op_pop, op_jump,
                     10, op_stop}));
    // continue in do goes to the condition
    w = istmt("do { continue; } while (a)");
    EXPECT_EQ(words(w.begin() + 4, w.begin() + 13),
              (words{op_jump, 6, op_load, 0, op_tst0, 12, op_jump, 4, op_stop}));
    // break in an if in a while leaves the while
    w = istmt("while (a) { if (b) break; }");
    EXPECT_EQ(words(w.begin() + 4, w.begin() + 17),
              (words{op_load, 0, op_tst0, 16, op_load, 1, op_tst0, 14, op_jump, 16, op_jump, 4, op_stop}));
    // if/else; a ";" stands for a line end before the else
    w = istmt("if (a) b\nelse c");
    EXPECT_EQ(words(w.begin() + 4, w.begin() + 19),
              (words{op_load, 0, op_tst0, 14, op_load, 1, op_list, op_pop, op_jump, 18, op_load, 2, op_list,
                     op_pop, op_stop}));
    const words plain = fn("function f(a) {\nif (a) return(1)\nelse return(2)\n}");
    mo_freefcn(mo_findfcn("f", nullptr));
    EXPECT_EQ(fn("function f(a) {\nif (a) return(1); else return(2)\n}"), plain);
    mo_freefcn(mo_findfcn("f", nullptr));
    EXPECT_EQ(fn("function f(a) {\nif (a) return(1);\n\nelse return(2)\n}"), plain);
    mo_freefcn(mo_findfcn("f", nullptr));
    // goto a label defined later
    w = istmt("{\ngoto L\nx\nL: y\n}");
    EXPECT_EQ(at(w, 4), op_jump);
    EXPECT_EQ(at(w, 5), 10);
    EXPECT_EQ(at(w, 10), op_load);
    // version
    w = istmt("version 8.9");
    EXPECT_TRUE(contains(w, {op_libver, 890}));
    w = istmt("version 10.1");
    EXPECT_TRUE(contains(w, {op_libver, 1010}));
}

TEST_F(KovaCompile, OptimisedLoopsAndConditions) {
    // The body follows the condition once the jumps are gone.
    words w = istmt("for (; a; ) b");
    EXPECT_TRUE(contains(w, {op_load, 0, op_tst0}));
    std::size_t k = 0;
    while (k < w.size() && !(w[k] == op_tst0 && k > 0 && w[k - 2] == op_load)) ++k;
    ASSERT_LT(k + 3, w.size());
    EXPECT_EQ(w[k + 2], op_load);
    EXPECT_EQ(w[k + 3], 1);
    // A comparison fuses with the conditional jump; a plain value does not.
    w = istmt("if (a < b) c");
    EXPECT_TRUE(contains(w, {op_lt, op_jumpcond}));
    EXPECT_FALSE(contains(w, {op_lt, op_tst0}));
    w = istmt("if (a) c");
    EXPECT_TRUE(contains(w, {op_load, 0, op_tst0}));
}

TEST_F(KovaCompile, TransmorphicReturnOfAVariableBecomesAReturn) {
    const words w = fn("function f(a) {\nreturn(a)\n}");
    // [7 a] then the return itself; the void push behind it is gone.
    EXPECT_TRUE(contains(w, {op_load, 0, op_return}));
    EXPECT_FALSE(contains(w, {op_return, op_ldvoid}));
}

TEST_F(KovaCompile, ErrorsStoreNothing) {
    cchooks.m_findbuiltin_hook = [](const char* name) { return std::strcmp(name, "rows") == 0 ? 1 : -1; };
    ASSERT_EQ(compile("function f() return(1)"), 0);
    const words before = code_of("f");
    std::string many = "x = a0";
    for (int i = 1; i <= 200; ++i) many += "+a" + std::to_string(i);
    struct c {
        std::string src;
        const char* msg;
    };
    const c cases[] = {
        {"break", "misplaced break or continue\n"},
        {"goto nowhere", "nowhere undefined tag\n"},
        {"abcdefgh: x", "abcdefgh:  tag name too long\n"},
        {"version 8.85", "version number invalid\n"},
        {"version 10.2", "version number invalid\n"},
        {"version 1e300", "version number invalid\n"},
        {"version .", "version number invalid\n"},
        {"function g(a) {\npragma unused q\n}", "q not found\n"},
        {"function g(a) {\npragma keep a\n}", "invalid pragma\n"},
        {"x = (1]", "] found where ) expected\n"},
        {"1)", "too many ')'\n"},
        {"function g() {\nreal x\nreal x\n}", "symbol x multiply defined\n"},
        {"function g(x) {\nreal x\n}", "symbol x multiply defined\n"},
        {many, "no room to add more symbols\n"},
        {"function g(a, | h()) return(a)", "function arguments cannot be optional\n"},
        {"function f() return(2)", "f() already exists\n"},
        {"function rows() return(2)", "rows() is built-in\n"},
        {"do x\nwhile (a)", "nothing found where 'while' expected\n"},
        {"for = 1", "'=' found where '(' expected\n"},
        {"L: goto L",
         "optimizer:  too many recursive goto's\n            (program probably contains endless loop)\n"},
    };
    for (const c& k : cases) {
        printed();
        EXPECT_EQ(compile(k.src.c_str()), 1) << k.src;
        EXPECT_EQ(printed(), k.msg) << k.src;
        EXPECT_EQ(mo_findfcn("<istmt0>", nullptr), nullptr) << k.src;
        EXPECT_EQ(mo_findfcn("g", nullptr), nullptr) << k.src;
        EXPECT_EQ(dmchains.dm_dtyp[kDmKovaCode], nullptr) << k.src;
        EXPECT_EQ(kovarun.kova_state, -1);
    }
    EXPECT_EQ(code_of("f"), before);
}

TEST_F(KovaCompile, BreakAbandonsTheUnit) {
    // A break noticed after the last token still abandons the unit.
    cchooks.cc_exprtok_hook = [](exprtoklistdf* b, int first, int end) {
        kovatest::exprtok_double(b, first, end);
        breakflags.stopflag = 1;
    };
    EXPECT_EQ(compile("x = 1"), 1);
    EXPECT_EQ(printed(), "--Break--\n");
    EXPECT_EQ(mo_findfcn("<istmt0>", nullptr), nullptr);
    EXPECT_EQ(dmchains.dm_dtyp[kDmKovaCode], nullptr);
}

TEST_F(KovaCompile, NotesAndStrictness) {
    ASSERT_EQ(compile("function f(a) { y = 1; return(2); }"), 0);
    EXPECT_EQ(printed(), "note: argument a unused\nnote: variable y set but not used\n");
    ASSERT_EQ(compile("function g() {\nreal z\nx = y\ny = 1\nreturn(x)\n}"), 0);
    EXPECT_EQ(printed(), "note: variable y may be used before set\nnote: variable z unused\n");
    ASSERT_EQ(compile("function h(a) {\nreal z\npragma unused a\npragma unused z\nreturn(1)\n}"), 0);
    EXPECT_EQ(printed(), "");
    kovaset.m_strict = 1;
    EXPECT_EQ(compile("function k(a) { y = 1; return(2); }"), 1);
    EXPECT_EQ(printed(), "variable y undeclared\n");
    EXPECT_EQ(mo_findfcn("k", nullptr), nullptr);
}

TEST_F(KovaCompile, LineNumbersTurnTheOptimiserOff) {
    kovaset.m_lnumflg = 1;
    const words w = istmt("x = 1");
    EXPECT_EQ(at(w, 4), op_linum);
    EXPECT_EQ(at(w, 5), 1);
    kovaset.m_lnumflg = 0;
}

TEST_F(KovaCompile, AdoPrivateFunctionsAndProgramDrop) {
    std::snprintf(pgmrun.sys_pgmclass, sizeof pgmrun.sys_pgmclass, "myado");
    ASSERT_EQ(compile("function f() return(1)"), 0);
    mobjdf* f = mo_findfcn("f", "myado");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->adoflag, 1);
    EXPECT_EQ(compile("function f() return(1)"), 1);
    EXPECT_EQ(printed(), "myado.f() already exists\n");
}

}  // namespace
}  // namespace talvo

namespace talvo {
namespace {

// The optimiser on hand-made code: a pop that is a branch target stays; a
// deleted fix-up entry is no branch target.
class KovaOptimise : public kovatest::KovaWorkspaceTest {
protected:
    kovatest::words run(const kovatest::words& code, std::initializer_list<fixupdf> fixups) {
        for (std::int32_t w : code) mop_add(w);
        for (const fixupdf& f : fixups) compws.m_fixup->e[compws.m_fixup->count++] = f;
        cc_optimize();
        return kovatest::words(compws.m_pgm->code, compws.m_pgm->code + compws.m_pgm->ncode);
    }
};

TEST_F(KovaOptimise, TargetedPopStays) {
    // [7 0] [5 1] L: [2] [7 1] [28 L] [30]: neither rule 1 nor rule 4 may
    // delete the pop at L.
    const kovatest::words code = {1010, 1010, op_load, 0, op_store, 1, op_pop, op_load, 1, op_tst0, 6, op_stop};
    EXPECT_EQ(run(code, {{10, 1}}), code);
}

TEST_F(KovaOptimise, DeletedFixupIsNoTarget) {
    // Word 0 holds 6 and a deleted entry names it: the pop is no target.
    const kovatest::words code = {6, 1010, op_load, 0, op_store, 1, op_pop, op_stop};
    EXPECT_EQ(run(code, {{0, 1}}), (kovatest::words{6, 1010, op_load, 0, op_storepop, 1, op_stop}));
}

}  // namespace
}  // namespace talvo
