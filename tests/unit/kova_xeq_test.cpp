// The Kova machine on hand-built code: traceback lines and the message
// table, calls and argument counts, defaulted arguments, returned locals,
// exit(), condition tests, pointers, unimplemented opcodes, stack limits,
// break, runaway recursion and the built-in protocol.
#include <cstring>
#include <string>

#include "engine/kova/builtins/kova_bis.h"
#include "engine/kova/builtins/kova_builtins.h"
#include "engine/kova/vm/kova_xeq.h"
#include "engine/kova/vm/kova_xeqerr.h"
#include "tests/unit/kova_test_support.h"

namespace talvo::kovatest {
namespace {

// A test handler for opcode 138: pushes the function named by the
// instruction's string, as the prologue's look-up will.
void findf_double() {
    const char* name = reinterpret_cast<const char*>(mvm.m_ops + m_rt.ip + 5);
    mobjdf* f = mo_findfcn(name, nullptr);
    m_rt.ip += m_lofmop(mvm.m_ops + m_rt.ip) - 1;
    if (!f) {
        xrcstate.m_xrc = 3499;
        return;
    }
    m_push(f);
}

// A built-in that wants a matrix: "rows()" with 3102 for a function.
void bi_rowsish(int) {
    mvm.m_xeqerrid = "rows()";
    if (mo_isfcn(*mvm.m_stak)) {
        xrcstate.m_xrc = 3102;
        return;
    }
    const double r = (*mvm.m_stak)->rows;
    popoff(1);
    pushdbl(r);
}

// A same-shape transform of its second argument (doubles each element),
// the first argument ignored: two in, one out.
void bi_twice(int) {
    mvm.m_xeqerrid = "twice()";
    mobjdf* t = m_mkmat(m_tname, kElReal, 0, 0);
    if (!t || cpymat(t, *mvm.m_stak, true)) return;
    auto* d = static_cast<double*>(t->data);
    for (std::int64_t k = 0; k < std::int64_t{t->rows} * t->cols; ++k) d[k] *= 2;
    popoff(2);
    m_push(t);
    mvm.m_xeqerrid = nullptr;
}

constexpr int kRowsId = 300;
constexpr int kTwiceId = 301;

class KovaVmTest : public KovaTest {
protected:
    void SetUp() override {
        KovaTest::SetUp();
        xeqhooks.m_xeq_hook = nullptr;
        kova_xeq_install();
        saved138_ = coplist[138];
        coplist[138] = findf_double;
        cbilist[kRowsId] = bi_rowsish;
        cbilist[kTwiceId] = bi_twice;
        kovaset.m_dbugflg = 0;
    }
    void TearDown() override {
        coplist[138] = saved138_;
        kova_builtins_install();
        kovaset.m_dbugflg = 0;
        KovaTest::TearDown();
    }
    // A function with body after the two header words; declared result
    // shape and element codes in eltype and cols.
    static mobjdf* fcn(const char* name, const words& body, int shape = 0, int el = 0) {
        words code = cat({{kKovaRelease, 1010}, body});
        mobjdf* f = mo_allocfcn(name, code.size() * 4);
        std::memcpy(f->data, code.data(), code.size() * 4);
        f->rows = static_cast<std::int32_t>(code.size());
        f->eltype = static_cast<std::int16_t>(shape);
        f->cols = el;
        return f;
    }
    // A look-up of a function by name (opcode 138).
    static words find(const char* name) { return cat({{op_findf, 0, 0, 0}, str(name)}); }
    // Runs body as the interactive statement; its return code.
    int run(const words& body) { return ixeq_u(fcn("<istmt0>", body)); }
    // Runs f inside a statement with the given arguments (already pushed).
    void call(mobjdf* f, int n) {
        m_rt.level = 0;
        xrcstate.m_xrc = xrcstate.m_xrc_first = 0;
        m_xeq(f, n);
    }
    static std::string firstline(const std::string& out) {
        const auto nl = out.find('\n');
        return nl == std::string::npos ? out : out.substr(0, nl + 1);
    }
    static std::string pad(const std::string& label) { return std::string(24 - label.size(), ' ') + label; }
    static std::string coded(const std::string& label, int code, const std::string& msg) {
        char c[8];
        std::snprintf(c, sizeof c, "%5d", code);
        return pad(label) + ": " + c + "  " + msg + "\n";
    }
    static std::string uncoded(const std::string& label, const std::string& msg) {
        return pad(label) + ":     -  " + msg + "\n";
    }
    // A literal double stored in the code at word w (relative to the body).
    static words dbl(double x) {
        words w(2);
        std::memcpy(w.data(), &x, 8);
        return w;
    }
    kova_handler saved138_ = nullptr;
};

TEST_F(KovaVmTest, TracebackNamesTheBuiltinEachFunctionAndTheStatement) {
    // f: a built-in given a function (f itself) on line 3.
    const words fbody = cat({{op_linum, 3}, find("f"), {op_load, 0, 55, kRowsId, 1, op_return}});
    struct {
        bool debug;
        std::string fline, sline;
    } cases[] = {{false, uncoded("f()", "function returned error [3]"), uncoded("<istmt>", "function returned error")},
                 // the failing instructions: the built-in call at word 12 of
                 // f, the call of f at word 8 of the statement
                 {true, uncoded("f()", "function returned error [3] {12}"),
                  uncoded("<istmt>", "function returned error {8}")}};
    for (const auto& c : cases) {
        fcn("f", fbody);
        kovaset.m_dbugflg = c.debug ? 1 : 0;
        printed();
        const int rc = run(cat({find("f"), {op_call, 0, 0, op_pop, op_stop}}));
        EXPECT_EQ(rc, 3102);
        std::string out = printed();
        if (c.debug) out = out.substr(out.find("execution begins..\n") + 19);
        EXPECT_EQ(out, coded("rows()", 3102, "function found where matrix required") + c.fline + c.sline);
        mo_freefcn(mo_findfcn("f", nullptr));
        EXPECT_EQ(mvm.m_stak, mvm.m_stakbase);
    }
}

TEST_F(KovaVmTest, StandardMessagesAndCodesThatPrintNothing) {
    struct {
        int code;
        const char* msg;  // null: nothing printed
        int after;
    } rows[] = {
        {645, "file error", 2},
        {665, "could not set socket nonbloacking", 2},
        {601, "file not found", 2},
        {700, "Talvo returned error", 2},
        {3000, "Talvo returned error", 2},
        {3999, "Talvo returned error", 2},
        {198, "Talvo returned error", 2},
        {3204, "matrix found where scalar required", 2},
        {3302, "invalid %fmt", 2},
        {3623, "Attempt to seek append-only file", 2},
        {3998, "stack overflow", 2},
        {1, nullptr, 1},
        {-4, nullptr, -4},
        {10000, nullptr, 10000},
        {10002, nullptr, 10002},
        {10001, nullptr, 2},
    };
    for (const auto& r : rows) {
        xrcstate.m_xrc = r.code;
        m_xeqerrstd();
        EXPECT_EQ(xrcstate.m_xrc, r.after) << r.code;
        EXPECT_EQ(printed(), r.msg ? coded("<istmt>", r.code, r.msg) : "") << r.code;
    }
    xrcstate.m_xrc = 2;
    m_xeqerrstd();
    EXPECT_EQ(printed(), uncoded("<istmt>", "function returned error"));
    // Braces in a custom text are plain text.
    xrcstate.m_xrc_first = 0;
    m_custom_xeqerr(3499, "{err}f() not found");
    EXPECT_EQ(xrcstate.m_xrc, kXrcReported);
    EXPECT_EQ(xrcstate.m_xrc_first, 3499);
    EXPECT_EQ(printed(), coded("<istmt>", 3499, "{err}f() not found"));
    const int shapes[][2] = {{1, 3204}, {3, 3202}, {4, 3203}, {5, 3258}, {2, 3200}, {0, 3200}};
    for (const auto& s : shapes) EXPECT_EQ(errofshape(s[0]), s[1]);
}

TEST_F(KovaVmTest, ArgumentCountsAreChecked) {
    struct {
        words check;
        std::string msg;
    } cases[] = {{{op_nargs, 2}, "expected 2 arguments but received 3"},
                 {{op_arg2, 1, 2}, "expected 1 to 2 arguments but received 3"}};
    for (const auto& c : cases) {
        fcn("g", cat({c.check, {op_load, 0, op_return}}));
        printed();
        const int rc = run(cat({find("g"), {79, 79, 79, op_call, 0, 3, op_pop, op_stop}}));
        EXPECT_EQ(rc, 3001);
        EXPECT_EQ(printed(), coded("g()", 3001, c.msg) + uncoded("<istmt>", "function returned error"));
        mo_freefcn(mo_findfcn("g", nullptr));
    }
    // Within range: the result replaces the arguments.
    mobjdf* g = fcn("g", {op_arg2, 1, 2, op_load, 0, op_return});
    pushdbl(5);
    pushdbl(6);
    call(g, 2);
    ASSERT_EQ(xrcstate.m_xrc, 0);
    ASSERT_EQ(mvm.m_stak, mvm.m_stakbase + 1);
    EXPECT_EQ(*static_cast<double*>((*mvm.m_stak)->data), 5);
}

TEST_F(KovaVmTest, OmittedOptionalScalarsAreMissingAndEmpty) {
    // g(a, | b, c): b real scalar, c string scalar; returns b or c.
    const words defaults = cat({{op_arg2, 1, 3, 131, 2}, str("b"), {133, 3}, str("c")});
    mobjdf* gb = fcn("gb", cat({defaults, {op_load, 1, op_return}}));
    mobjdf* gc = fcn("gc", cat({defaults, {op_load, 2, op_return}}));
    pushdbl(1);
    call(gb, 1);
    ASSERT_EQ(xrcstate.m_xrc, 0);
    EXPECT_EQ((*mvm.m_stak)->eltype, kElReal);
    EXPECT_TRUE(kova_ismissing(*static_cast<double*>((*mvm.m_stak)->data)));
    m_popfree();
    pushdbl(1);
    call(gc, 1);
    ASSERT_EQ(xrcstate.m_xrc, 0);
    EXPECT_EQ((*mvm.m_stak)->eltype, kElString);
    EXPECT_STREQ(mstr_text(*static_cast<mstrdf**>((*mvm.m_stak)->data)), "");
    m_popfree();
    // Given: the argument itself is used, no default made.
    pushdbl(1);
    pushdbl(8);
    call(gb, 2);
    EXPECT_EQ(*static_cast<double*>((*mvm.m_stak)->data), 8);
}

TEST_F(KovaVmTest, ReturnedLocalBecomesTheCallersTemporary) {
    mobjdf* g = fcn("g", cat({{105}, str("x"), {80, op_storepop, 0, op_load, 0, op_return}}));
    const int before = mo_cnt();
    call(g, 0);
    ASSERT_EQ(xrcstate.m_xrc, 0);
    mobjdf* r = *mvm.m_stak;
    EXPECT_STREQ(r->name, "");
    EXPECT_EQ(r->level, 0);
    EXPECT_EQ(r->refcount, 1u);
    EXPECT_EQ(*static_cast<double*>(r->data), 1);
    m_popfree();
    EXPECT_EQ(mo_cnt(), before);
}

TEST_F(KovaVmTest, CountersAndStoresChangeTheVariableInPlace) {
    // g(x): a statement on x, then x returned. x starts 1x1 real 5.
    struct {
        words body;
        int rc;
        double x;
    } cases[] = {
        {{op_incr, 0}, 0, 6},
        {{op_decr, 0, op_decr, 0}, 0, 3},
        {{80, op_storepop, 0}, 0, 1},
        {{79, op_store, 0, op_pop}, 0, 0},
        {{op_load, 0, 150, op_pop}, 0, 6},
        {{op_load, 0, 153, op_pop}, 0, 4},
        {{op_ldvoid, op_storepop, 0, op_incr, 0}, 3204, 0},
        {{op_ldstr, 9, op_storepop, 0, op_incr, 0, op_stop, 1, 0x00414141}, 3253, 0},
    };
    for (const auto& c : cases) {
        mobjdf* g = fcn("g", cat({c.body, {op_load, 0, op_return}}));
        mobjdf* x = m_mkmat("x", kElReal, 1, 1);
        *static_cast<double*>(x->data) = 5;
        m_push(x);
        call(g, 1);
        EXPECT_EQ(xrcstate.m_xrc_first, c.rc);
        if (c.rc == 0) {
            EXPECT_EQ(*mvm.m_stak, x);  // the variable itself comes back
            EXPECT_EQ(*static_cast<double*>(x->data), c.x);
            m_popfree();
        }
        EXPECT_EQ(mvm.m_stak, mvm.m_stakbase);
        EXPECT_EQ(x->refcount, 1u);  // only its name holds it again
        mo_freemat_force(x);
        mo_freefcn(g);
    }
    // Post-increment leaves the old value on top.
    mobjdf* g = fcn("g", {op_load, 0, 152, op_return});
    pushdbl(5);
    call(g, 1);
    ASSERT_EQ(xrcstate.m_xrc, 0);
    EXPECT_EQ(*static_cast<double*>((*mvm.m_stak)->data), 5);
    printed();
}

TEST_F(KovaVmTest, TypeAssertionsNameTheValueOrFunction) {
    fcn("f0", {op_stop}, 1, 1);  // declared real scalar
    struct {
        words body;
        int rc;
        std::string line;  // first printed line
    } cases[] = {
        {cat({find("f0"), {op_ismat}}), 3102, coded("<istmt>", 3102, "f0 not a matrix")},
        {{op_ldstr, 7, op_isreal, op_pop, op_stop, 1, 0x00414141}, 3253,
         coded("<istmt>", 3253, "<tmp>[1,1] found where real required")},
        {cat({find("f0"), {op_isstring}}), 3254, coded("<istmt>", 3254, "f0() does not return string")},
        {cat({find("f0"), {op_isscalar, op_isreal, op_pop, op_stop}}), 0, ""},
        {{op_ldvoid, op_isscalar}, 3204, coded("<istmt>", 3204, "<tmp>[0,0] found where scalar required")},
    };
    for (const auto& c : cases) {
        printed();
        EXPECT_EQ(run(c.body), c.rc);
        EXPECT_EQ(firstline(printed()), c.line);
    }
}

TEST_F(KovaVmTest, ExitEndsTheStatementSilently) {
    // exit(x) with x the literal at code word 10.
    auto exitwith = [](double x) { return cat({{op_ldlit, 10, 55, 5, 1, op_pop, op_stop, 0}, dbl(x)}); };
    const struct {
        words body;
        int rc;
    } cases[] = {{{55, 5, 0, op_pop, op_stop}, 0}, {exitwith(0), 0}, {exitwith(7), 7}, {exitwith(-1), 3300}};
    for (const auto& c : cases) {
        printed();
        EXPECT_EQ(run(c.body), c.rc);
        if (c.rc != 3300) {
            EXPECT_EQ(printed(), "");
        }
        EXPECT_EQ(mvm.m_stak, mvm.m_stakbase);
    }
    printed();
}

TEST_F(KovaVmTest, ConditionTest) {
    // g(x): returns 1 when x is true, else 0.
    mobjdf* g = fcn("g", {op_load, 0, op_tst0, 9, 80, op_return, 79, op_return});
    auto real = [](std::int32_t r, double x) {
        mobjdf* m = m_mkmat(m_tname, kElReal, r, 1);
        for (std::int32_t i = 0; i < r; ++i) static_cast<double*>(m->data)[i] = x;
        return m;
    };
    struct {
        mobjdf* arg;
        int rc;
        double result;
    } cases[] = {
        {real(1, kKovaMisval), 0, 1},
        {real(1, 0), 0, 0},
        {real(1, -2), 0, 1},
        {m_mkmat(m_tname, kElString, 1, 1), 3250, 0},
        {real(2, 1), 3204, 0},
        {m_mkmat(m_tname, kElPointer, 1, 1), 0, 0},
    };
    for (const auto& c : cases) {
        m_push(c.arg);
        call(g, 1);
        EXPECT_EQ(xrcstate.m_xrc_first, c.rc);
        if (c.rc == 0) {
            ASSERT_EQ(mvm.m_stak, mvm.m_stakbase + 1);
            EXPECT_EQ(*static_cast<double*>((*mvm.m_stak)->data), c.result);
            m_popfree();
        }
        EXPECT_EQ(mvm.m_stak, mvm.m_stakbase);
    }
    printed();
}

TEST_F(KovaVmTest, PointersAndStoresThroughThem) {
    struct {
        words body;
        int rc;
    } cases[] = {
        {{114, 112, op_pop, op_stop}, 3010},
        {{79, 79, 113, 112, 118, op_pop, op_stop}, 3011},
        {{79, 112, op_pop, op_stop}, 3257},
        {{79, 113, 112, op_pop, op_stop}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.body), c.rc);
    // A store through a pointer to a variable changes the variable.
    mobjdf* g = fcn("g", {80, op_load, 0, 113, 112, 118, op_pop, op_load, 0, op_return});
    pushdbl(5);
    mobjdf* x = *mvm.m_stak;
    x->refcount += 1;  // the caller's variable
    call(g, 1);
    ASSERT_EQ(xrcstate.m_xrc, 0);
    EXPECT_EQ(*mvm.m_stak, x);
    EXPECT_EQ(*static_cast<double*>(x->data), 1);
    m_popfree();
    mo_release(x);
    printed();
}

TEST_F(KovaVmTest, UnimplementedOpcodesAndBuiltinIds) {
    for (int op : {45, 50, 54, 38, 155, 400, -1}) {
        printed();
        EXPECT_EQ(run({op, op_stop}), 3997) << op;
        EXPECT_EQ(printed(), coded("<istmt>", 3997, "unimplemented opcode")) << op;
    }
    for (int id : {229, 4, 470, -3}) {
        EXPECT_EQ(run({55, id, 0, op_stop}), 3995);
        EXPECT_EQ(printed(), coded("null()", 3995, "unallocated function") +
                                 uncoded("<istmt>", "function returned error"));
    }
    // A built-in still waiting for its handler stops with 3996 (none is
    // left: every id of the table has its handler now).
    int stub = 1;
    while (stub < kKovaBuiltins && !kova_builtin_stubbed(stub)) ++stub;
    if (stub < kKovaBuiltins) {
        EXPECT_EQ(run({55, stub, 0, op_stop}), 3996);
        printed();
    }
    // With the name table, a count outside the built-in's range is refused
    // before its handler runs (code read from a file is checked so).
    ASSERT_EQ(init_bis(), 0);
    EXPECT_EQ(run({55, 6, 0, op_stop}), 3001);
    EXPECT_EQ(firstline(printed()), coded("<istmt>", 3001, "expected 1 to 2 arguments but received 0"));
    // The ids still waiting for their built-in.
    int stubbed = 0;
    for (int id = 0; id < kKovaBuiltins; ++id) stubbed += kova_builtin_stubbed(id) ? 1 : 0;
    // 0, 4, 5, 229, 230, 273, the 21 information and constructor built-ins
    // (sys_linkcount() among them, replaced here by a test built-in), the
    // other test built-in, and the standard built-ins: 18 elementwise
    // mathematical, 12 reductions, 112 wrappers and date parsers, 11 of
    // symmetry and transposition, 22 logical tests, edits and system values,
    // 9 more of uniform numbers, errors and timers, 22 variates and discrete
    // distributions, 17 string built-ins, 4 of pattern matching, 23 of
    // files, 9 of file names, 6 of directories, 11 of data access, 8 of
    // views and selection, 14 of variable information, 6 of value labels,
    // 14 that change the dataset, 4 of binary buffers, 4 of matrix files,
    // 7 of running sums and trace products, 8 of hashing and special
    // matrices, 9 of console control and system queries, 2 of sorting, 6 of
    // tokens and conversion, 6 of printing, 2 of macros, 2 of scalars, 4 of matrices
    // and stripes, 6 of external variables, 6 of stored results, c() values
    // and directories, 9 numerical ones without LAPACK (GHK, Halton points,
    // transforms, Chebyshev series, layout tests, the own SVD and ginvr), 4 LAPACK
    // decompositions (Cholesky and LU), 6 of cross products and the sweep
    // inverse, 4 of running commands and expanding macros, 7 of saved
    // estimation results and the last-estimation code, 6 LAPACK QR, singular
    // value and eigen decompositions, 11 dynamic-panel GMM loops, 9
    // mixed-model built-ins, 2 survey and robust variances.
    EXPECT_EQ(stubbed, kKovaBuiltins - 28 - 18 - 12 - 112 - 11 - 22 - 9 - 22 - 17 - 4 - 23 - 9 - 6 - 11 - 8 -
                           14 - 6 - 14 - 4 - 4 - 7 - 8 - 9 - 2 - 6 - 6 - 2 - 2 - 4 - 6 - 6 - 9 - 4 - 6 - 4 - 7 - 6 -
                           11 - 9 - 2);
}

TEST_F(KovaVmTest, FullStackRefusesAPushAndChangesNothing) {
    mobjdf* filler = m_mkmat(m_tname, kElReal, 0, 0);
    filler->refcount = 1;
    while (mvm.m_stak + 1 < mvm.m_staktop) m_push(filler);
    EXPECT_EQ(mvm.m_stak - mvm.m_stakbase, 65535);
    const int before = mo_cnt();
    mobjdf** top = mvm.m_stak;
    pushdbl(1);
    EXPECT_EQ(xrcstate.m_xrc, 3998);
    EXPECT_EQ(mvm.m_stak, top);
    EXPECT_EQ(mo_cnt(), before);
    clearstack(mvm.m_stakbase);
    mo_release(filler);
}

TEST_F(KovaVmTest, BreakEndsWithOneAndNoMessage) {
    fcn("g", {op_stop});
    // Break raised while running: a jump, a line number, a call and a
    // built-in all test the flag.
    struct {
        words body;
    } cases[] = {{{op_jump, 2}}, {{op_linum, 4, op_stop}}, {cat({find("g"), {op_call, 0, 0, op_stop}})},
                 {{55, 273, 0, op_stop}}};
    for (const auto& c : cases) {
        mobjdf* f = fcn("h", c.body);
        printed();
        breakflags.stopflag = 1;
        m_rt = m_rtdf{};
        m_rt.level = -1;
        xrcstate.m_xrc = xrcstate.m_xrc_first = 0;
        m_xeq(f, 0);
        breakflags.stopflag = 0;
        EXPECT_EQ(xrcstate.m_xrc, 1);
        EXPECT_EQ(xrcstate.m_xrc_first, 1);
        EXPECT_EQ(printed(), "");
        EXPECT_EQ(mvm.m_stak, mvm.m_stakbase);
        mo_freefcn(f);
    }
}

TEST_F(KovaVmTest, RunawayRecursionIsAStackOverflow) {
    // rec(n) return(rec(n))
    fcn("rec", cat({{op_nargs, 1}, find("rec"), {op_load, 0, op_call, 1, 1, op_return}}));
    const int rc = run(cat({find("rec"), {80, op_call, 0, 1, op_pop, op_stop}}));
    EXPECT_EQ(rc, 3998);
    EXPECT_EQ(firstline(printed()), coded("rec()", 3998, "stack overflow"));
    EXPECT_EQ(mvm.m_stak, mvm.m_stakbase);
}

TEST_F(KovaVmTest, BuiltinProtocolReusesExpressionBlocks) {
    // An expression argument (held only by its stack slot) gives its block.
    mobjdf* v = m_mkmat(m_tname, kElReal, 2, 1);
    static_cast<double*>(v->data)[0] = 3;
    static_cast<double*>(v->data)[1] = 4;
    pushdbl(0);
    m_push(v);
    void* block = v->data;
    cbilist[kTwiceId](2);
    ASSERT_EQ(xrcstate.m_xrc, 0);
    ASSERT_EQ(mvm.m_stak, mvm.m_stakbase + 1);
    EXPECT_EQ((*mvm.m_stak)->data, block);
    EXPECT_EQ(static_cast<double*>((*mvm.m_stak)->data)[1], 8);
    EXPECT_EQ(mvm.m_xeqerrid, nullptr);
    m_popfree();
    // A variable argument is copied and left unchanged.
    mobjdf* x = m_mkmat("x", kElReal, 1, 2);
    static_cast<double*>(x->data)[0] = 5;
    pushdbl(0);
    m_push(x);
    cbilist[kTwiceId](2);
    ASSERT_EQ(xrcstate.m_xrc, 0);
    EXPECT_NE((*mvm.m_stak)->data, x->data);
    EXPECT_EQ(static_cast<double*>(x->data)[0], 5);
    EXPECT_EQ(static_cast<double*>((*mvm.m_stak)->data)[0], 10);
    m_popfree();
    // A failing built-in leaves its arguments and its name.
    fcn("f", {op_stop});
    m_push(mo_findfcn("f", nullptr));
    mobjdf** top = mvm.m_stak;
    cbilist[kRowsId](1);
    EXPECT_EQ(xrcstate.m_xrc, 3102);
    EXPECT_EQ(mvm.m_stak, top);
    EXPECT_STREQ(mvm.m_xeqerrid, "rows()");
    xrcstate.m_xrc = 0;
    mvm.m_xeqerrid = nullptr;
    clearstack(mvm.m_stakbase);
    mo_freemat_force(x);
}

}  // namespace
}  // namespace talvo::kovatest
