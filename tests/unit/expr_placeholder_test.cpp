// The marks of expression functions not built yet: every routine that still
// answers only `.` or "" must be marked, so that the compiler refuses it;
// a marked function compiles as an unknown one and changes nothing.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/expr/expr_tables.h"
#include "tests/unit/leapfile.h"

namespace talvo {
namespace {

// Argument sets tried on every numeric routine (argument k of a call is
// column k). A real routine gives a non-missing value for at least one.
constexpr double kProbes[][6] = {
    {0.5, 0.5, 0.5, 0.5, 0.5, 0.5}, {1, 1, 1, 1, 1, 1},         {2, 2, 2, 2, 2, 2},
    {10, 3, 0.5, 1, 1, 1},          {0.3, 0.6, 0.2, 0.1, 1, 1}, {6, 15, 2000, 1, 1, 1},
    {10, 5, 4, 2, 1, 1},            {15000, 1, 2, 3, 4, 5},     {2000, 3, 1, 1, 1, 1},
    {2, 3, 0.5, 1, 1, 1},           {2, 0.5, 0.5, 1, 1, 1},     {2000, 1, 1, 1, 1, 1},
};

// Argument sets tried on every string routine.
const char* const kStrProbes[][3] = {
    {"  Ab  c ", "b", "x"}, {"abc", "a*", "z"}, {"a b c", "a", "b"}, {"%9.2f", "9", "f"},
};

bool given(double x) { return !ismissing(x); }
bool given(const char* s) { return s[0] != '\0'; }

// Whether a table routine gives something for at least one probe.
bool answers(const opfunc& f) {
    char out[strslot_size];
    for (const auto& a : kProbes) {
        out[0] = '\0';
        switch (f.form) {
        case fnform::n0: if (given(f.fn.n0())) return true; break;
        case fnform::n1: if (given(f.fn.n1(a[0]))) return true; break;
        case fnform::n2: if (given(f.fn.n2(a[0], a[1]))) return true; break;
        case fnform::n3: if (given(f.fn.n3(a[0], a[1], a[2]))) return true; break;
        case fnform::n4: if (given(f.fn.n4(a[0], a[1], a[2], a[3]))) return true; break;
        case fnform::n6: if (given(f.fn.n6(a[0], a[1], a[2], a[3], a[4], a[5]))) return true; break;
        case fnform::n1s: f.fn.n1s(out, a[0] - 1); if (given(out)) return true; break;
        case fnform::n2s: f.fn.n2s(out, a[0], a[1]); if (given(out)) return true; break;
        default: break;
        }
    }
    for (const auto& s : kStrProbes) {
        out[0] = '\0';
        switch (f.form) {
        case fnform::s1n: if (given(f.fn.s1n(s[0]))) return true; break;
        case fnform::s2n: if (given(f.fn.s2n(s[0], s[1]))) return true; break;
        case fnform::s1s: f.fn.s1s(out, s[0]); if (given(out)) return true; break;
        case fnform::s3s: f.fn.s3s(out, s[0], s[1], s[2]); if (given(out)) return true; break;
        default: break;
        }
    }
    return false;
}

// The opcodes the evaluator carries out itself by calling a named routine,
// each with a call of that routine on one probe.
struct special {
    int op;
    std::function<bool(const double*, const char* const*)> call;
};

std::vector<special> specials() {
    auto s1 = [](auto fn) {
        return [fn](const double* a, const char* const* s) {
            char out[strslot_size] = "";
            fn(out, a, s);
            return given(out);
        };
    };
    auto n = [](auto fn) { return [fn](const double* a, const char* const* s) { return given(fn(a, s)); }; };
    std::vector<special> v = {
        {op_inrange, n([](const double* a, auto) { return xinrange(a[0], a[1], a[2]); })},
        {op_sinrange, n([](auto, const char* const* s) { return sinrange(s[1], s[0], s[2]); })},
        {op_inlist, n([](const double* a, auto) { return xinlist(3, a); })},
        {op_sinlist, n([](auto, const char* const* s) { return sinlist(3, s); })},
        {op_recode, n([](const double* a, auto) { return xrecode(3, a); })},
        {op_irecode, n([](const double* a, auto) { return xirecode(3, a); })},
        {op_reldif, n([](const double* a, auto) { return streldif(a[0], a[1], 1); })},
        {op_invbinomial, n([](const double* a, auto) { return invbiprobcumm2(a[0], a[1], a[2]); })},
        {op_normalden1, n([](const double* a, auto) { return normald(a[0]); })},
        {op_normalden2, n([](const double* a, auto) { return normalden(a[0], 0, a[1]); })},
        {op_normalden3, n([](const double* a, auto) { return normalden(a[0], a[1], a[2]); })},
        {op_lnnormalden1, n([](const double* a, auto) { return lnnormald(a[0]); })},
        {op_lnnormalden2, n([](const double* a, auto) { return lnnormalden(a[0], 0, a[1]); })},
        {op_lnnormalden3, n([](const double* a, auto) { return lnnormalden(a[0], a[1], a[2]); })},
        {op_rnormal0, n([](auto, auto) { return ef_rnormal(0, 1); })},
        {op_rnormal1, n([](const double* a, auto) { return ef_rnormal(a[0], 1); })},
        {op_rnormal2, n([](const double* a, auto) { return ef_rnormal(a[0], a[1]); })},
        {op_substr, s1([](char* o, const double* a, const char* const* s) { stsubstr(o, s[0], a[1], a[1]); })},
        {op_word, s1([](char* o, const double* a, const char* const* s) { lcl_wordfcn(o, s[0], a[1]); })},
        {op_abbrev, s1([](char* o, const double* a, const char* const* s) { abvarfcn(o, s[0], a[0] + 3); })},
        {op_subinstr, s1([](char* o, const double* a, const char* const* s) { stsubinstr(o, s[0], s[1], s[2], a[0]); })},
        {op_subinword, s1([](char* o, const double* a, const char* const* s) { stsubinword(o, s[0], s[1], s[2], a[0]); })},
        {op_plural2, s1([](char* o, const double* a, const char* const* s) { stplural(o, a[0], s[0], nullptr); })},
        {op_plural3, s1([](char* o, const double* a, const char* const* s) { stplural(o, a[0], s[0], s[1]); })},
    };
    // Dates and clocks read from strings.
    const int dates[] = {op_date_old2, op_date_old3, op_date2, op_date3, op_clock2, op_clock3, op_Clock2,
                         op_Clock3, op_yearly2, op_yearly3, op_halfyearly2, op_halfyearly3, op_quarterly2,
                         op_quarterly3, op_monthly2, op_monthly3, op_weekly2, op_weekly3};
    static const char* const texts[][2] = {{"15jun2000", "DMY"}, {"2000", "Y"}, {"2000h1", "YH"}, {"2000q2", "YQ"},
                                    {"2000m6", "YM"},    {"2000w5", "YW"}, {"15jun2000 10:30", "DMYhm"}};
    for (const int op : dates) {
        v.push_back({op, [op](auto, auto) {
                         for (const auto& t : texts) {
                             double r = stmissing;
                             if (op == op_date_old2 || op == op_date_old3) r = stdate(t[0], "dmy", stmissing);
                             else if (op == op_date2 || op == op_date3) r = stclock(t[0], t[1], 'd', stmissing);
                             else if (op == op_clock2 || op == op_clock3) r = stclock(t[0], t[1], 'c', stmissing);
                             else if (op == op_Clock2 || op == op_Clock3) r = stclock(t[0], t[1], 'C', stmissing);
                             else if (op <= op_yearly3) r = styhqmwd('y', t[0], t[1], stmissing);
                             else if (op <= op_halfyearly3) r = styhqmwd('h', t[0], t[1], stmissing);
                             else if (op <= op_quarterly3) r = styhqmwd('q', t[0], t[1], stmissing);
                             else if (op <= op_monthly3) r = styhqmwd('m', t[0], t[1], stmissing);
                             else r = styhqmwd('w', t[0], t[1], stmissing);
                             if (given(r)) return true;
                         }
                         return false;
                     }});
    }
    return v;
}

bool answers(const special& s) {
    for (const auto& a : kProbes)
        for (const auto& t : kStrProbes)
            if (s.call(a, t)) return true;
    return false;
}

// Opcodes whose routines may rightly give `.` for every probe: the by-group
// bounds outside a by-group, the class references while no object of a
// probed name exists, and the serset values while no serset is in use.
bool may_answer_missing(int op) {
    return op == op_byn1 || op == op_byn2 || op == op_cls || op == op_scls || op == op_serset ||
           op == op_strserset;
}

TEST(ExprPlaceholder, EveryRoutineThatAnswersNothingIsMarked) {
    // The %tC routines answer once a leap-second file is found.
    const testsup::leapfile leap({"31dec1998"});
    // regexs() reads the last match.
    (void)stregexm("abc", "b");
    for (int op = 0; op <= op_max; ++op) {
        const opfunc& f = opfuncs[static_cast<std::size_t>(op)];
        if (f.form == fnform::none || may_answer_missing(op)) continue;
        // the probes of regexm() and regexr() before it replaced the last match
        if (op == op_regexs) (void)stregexm("abc", "b");
        if (!answers(f)) {
            EXPECT_TRUE(op_placeholder(op)) << "opcode " << op << " answers only . or \"\" and is not marked";
        }
    }
    for (const special& s : specials()) {
        if (!answers(s)) {
            EXPECT_TRUE(op_placeholder(s.op)) << "opcode " << s.op << " answers only . or \"\" and is not marked";
        }
    }
}

TEST(ExprPlaceholder, NoBuiltRoutineIsMarked) {
    // A routine that answers is built: its mark must go, or the compiler
    // keeps refusing it.
    const testsup::leapfile leap({"31dec1998"});
    (void)stregexm("abc", "b");
    for (int op = 0; op <= op_max; ++op) {
        const opfunc& f = opfuncs[static_cast<std::size_t>(op)];
        if (f.form == fnform::none || !op_placeholder(op)) continue;
        EXPECT_FALSE(answers(f)) << "opcode " << op << " is built but still marked";
    }
    for (const special& s : specials()) {
        if (answers(s)) { EXPECT_FALSE(op_placeholder(s.op)) << "opcode " << s.op << " is built but still marked"; }
    }
}

TEST(ExprPlaceholder, MarksOnlyAssignedFunctionOpcodes) {
    for (int op = -1; op <= op_max + 1; ++op) {
        if (!op_placeholder(op)) continue;
        EXPECT_TRUE(op_assigned(op)) << op;
        // Operators, variables and literals are never placeholders.
        EXPECT_GT(op, op_div) << op;
        EXPECT_NE(op, op_numlit);
        EXPECT_NE(op, op_strlit);
        EXPECT_NE(op, op_numvar);
        EXPECT_NE(op, op_strvar);
    }
}

}  // namespace
}  // namespace talvo
