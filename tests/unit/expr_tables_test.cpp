// The built-in function tables: their shapes and rows, the agreement of each
// table row with the routine the evaluator will call, the opcode numbering
// and operands, and the rules for a program's parallelok / bygroupok /
// hasmatop flags.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "engine/expr/expr_tables.h"

namespace talvo {
namespace {

// The scan stops at the row with opcode 0, whose name is null, so the opcode has to be tested
// before strcmp sees the name. It returns the first row of that name, or null when the table has
// none; callers must check for null before reading the row.
const cl1_row* find_cl1(const char* name) {
    for (const cl1_row* r = fntables.cl1_f; r->opcode != 0; ++r)
        if (std::strcmp(r->name, name) == 0) return r;
    return nullptr;
}

// Walks the one-name-per-row table in full, then only counts the rows of the others. Adding or
// removing a function therefore means changing the matching count constant too.
TEST(ExprTables, ShapesAndEndRows) {
    int n = 0;
    std::set<std::string> names;
    for (const cl1_row* r = fntables.cl1_f; r->opcode != 0; ++r, ++n) {
        ASSERT_NE(r->name, nullptr);
        // insert().second is false when the name is already in the set. Uniqueness matters because
        // a search by name that stops at the first hit, as find_cl1 does, would never reach a
        // second row.
        EXPECT_TRUE(names.insert(r->name).second) << "duplicate " << r->name;
        EXPECT_TRUE(op_assigned(r->opcode)) << r->name;
        // Compares two truth values, so it fails both ways: a row without arguments must say
        // argtype_none, and a row with arguments must not.
        EXPECT_EQ(r->argtype == argtype_none, r->nargs == 0) << r->name;
    }
    EXPECT_EQ(n, cl1_f_count);
    // The count excludes the end row, so indexing with it lands exactly on that row.
    EXPECT_EQ(fntables.cl1_f[cl1_f_count].name, nullptr);

    // Generic because the tables have different row types; it needs only an opcode field and a
    // final row whose opcode is 0.
    auto count = [](const auto* t) {
        int k = 0;
        while (t[k].opcode != 0) ++k;
        return k;
    };
    EXPECT_EQ(count(fntables.cl2_f), cl2_f_count);
    EXPECT_EQ(count(fntables.oldcl1_f), oldcl1_f_count);
    EXPECT_EQ(count(fntables.cl3_f), cl3_f_count);
    EXPECT_EQ(count(fntables.cl4_f), cl4_f_count);

    // Names compiled by special rules or known only to older versions are
    // not plain table functions.
    for (const char* s : {"lnfact", "invt", "invchi", "norm", "invnorm", "cond", "sum", "string",
                          "substr", "missing", "normalden", "Binomial", "max", "round", "LN"})
        EXPECT_EQ(find_cl1(s), nullptr) << s;
}

// The opcodes are mostly written as plain numbers, so renumbering an opcode constant together with
// its table row still fails here. Two names may share one opcode: trunc and int are both 72.
TEST(ExprTables, SelectedRows) {
    struct Case { const char* name; int op, nargs, argtype, restype; };
    const Case cases[] = {
        {"sqrt", 57, 1, argtype_num, ty_num},         {"trunc", 72, 1, argtype_num, ty_num},
        {"int", 72, 1, argtype_num, ty_num},          {"lnfactorial", 106, 1, argtype_num, ty_num},
        {"char", 205, 1, argtype_num, ty_str},        {"strlen", 24, 1, argtype_str, ty_num},
        {"regexr", 246, 3, argtype_str, ty_str},      {"regexs", 247, 1, argtype_num, ty_str},
        {"uniform", 98, 0, argtype_none, ty_num},     {"uniform0", 20, 0, argtype_none, ty_num},
        {"mdyhms", 326, 6, argtype_num, ty_num},      {"_Eabsk", 174, 3, argtype_num, ty_num},
        {"fprob", 258, 3, argtype_num, ty_num},       {"_chi2tail_old", 14, 2, argtype_num, ty_num},
        {"strserset", 195, 2, argtype_num, ty_str},   {"fmtwidth", 323, 1, argtype_str, ty_num},
        {"hypergeometricp", 356, 4, argtype_num, ty_num},
    };
    for (const Case& c : cases) {
        const cl1_row* r = find_cl1(c.name);
        // A fatal check, since the lines below read through r.
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_EQ(r->opcode, c.op) << c.name;
        EXPECT_EQ(r->nargs, c.nargs) << c.name;
        EXPECT_EQ(r->argtype, c.argtype) << c.name;
        EXPECT_EQ(r->restype, c.restype) << c.name;
    }
    EXPECT_STREQ(fntables.oldcl1_f[0].name, "invchi");
    EXPECT_STREQ(fntables.oldcl1_f[1].name, "invt");
    EXPECT_EQ(fntables.oldcl1_f[1].opcode, 17);
    EXPECT_EQ(fntables.oldcl1_f[1].lastver, 600);
    // Rows of this table are found by position, so inserting one before index 4 breaks these
    // checks. The argument count is a range here: round takes one or two, while recode needs at
    // least three.
    EXPECT_EQ(fntables.cl2_f[4].opcode, op_round);
    EXPECT_EQ(fntables.cl2_f[4].minargs, 1);
    EXPECT_EQ(fntables.cl2_f[4].maxargs, 2);
    EXPECT_EQ(fntables.cl2_f[0].minargs, 3);  // recode
    EXPECT_EQ(fntables.cl2_f[0].maxargs, 255);
}

// The three arrays run in parallel with the operator table and must hold at least dyd_count
// entries each; a new operator needs an entry in all of them at the same position. A strop of 0
// marks an operator with no string form: "+" has 9 for numbers and 23 for strings, while "-" has
// 10 and 0. The spellings != and ~= share both opcodes.
TEST(ExprTables, OperatorsInPrecedenceOrder) {
    const char* order[] = {"|", "&", "==", ">=", "<=", "<", ">", "!=", "~=", "+", "-", "*", "/"};
    const int numop[] = {1, 2, 3, 5, 6, 7, 8, 4, 4, 9, 10, 11, 13};
    const int strop[] = {0, 0, 38, 39, 40, 41, 42, 43, 43, 23, 0, 0, 0};
    for (int i = 0; i < dyd_count; ++i) {
        EXPECT_STREQ(fntables.dyd[i].op, order[i]);
        EXPECT_EQ(fntables.dyd[i].numop, numop[i]) << order[i];
        EXPECT_EQ(fntables.dyd[i].strop, strop[i]) << order[i];
    }
    EXPECT_STREQ(fntables.join[0].op, "\\");
    EXPECT_EQ(fntables.join[0].opcode, op_joinrow);
    EXPECT_EQ(fntables.join[1].opcode, op_joincol);
    EXPECT_STREQ(fntables.bins[1].name, "_N");
    EXPECT_EQ(fntables.bins[1].opcode, op_N);
}

// Every table function either has a routine whose form fits the row's
// arguments and result, or is one the evaluator computes itself.
TEST(ExprTables, RoutinesAgreeWithRows) {
    // These opcodes have table rows but must have no routine, strlen (24) and char (205) among
    // them. Giving one a routine means taking it out of this set, or the check below fails.
    const std::set<int> evaluator_only = {24, 25, 73, 86, 92, 108, 205, 270};
    // Derives the calling form from a row alone. For example, regexr has three string arguments
    // and a string result, giving s3s; strserset has two numeric arguments and a string result,
    // giving n2s. Rows with argtype_none take the numeric path, so uniform with no arguments gives
    // n0.
    auto expected = [](int nargs, int argtype, int restype) {
        if (argtype == argtype_str) {
            if (restype == ty_num) return nargs == 1 ? fnform::s1n : nargs == 2 ? fnform::s2n : fnform::none;
            return nargs == 1 ? fnform::s1s : nargs == 3 ? fnform::s3s : fnform::none;
        }
        if (restype == ty_str) return nargs == 1 ? fnform::n1s : nargs == 2 ? fnform::n2s : fnform::none;
        // Indexed by the number of arguments. Slot 5 is none because there is no five-argument
        // form, so a numeric row with five arguments would fail unless the evaluator computes it.
        const fnform f[] = {fnform::n0, fnform::n1, fnform::n2, fnform::n3, fnform::n4, fnform::none,
                            fnform::n6};
        return nargs <= 6 ? f[nargs] : fnform::none;
    };
    std::set<int> table_ops;
    auto check = [&](const char* name, int op, int nargs, int argtype, int restype) {
        table_ops.insert(op);
        const opfunc& f = opfuncs[static_cast<std::size_t>(op)];
        if (evaluator_only.count(op)) {
            EXPECT_EQ(f.form, fnform::none) << name;
            return;
        }
        EXPECT_EQ(f.form, expected(nargs, argtype, restype)) << name;
        EXPECT_NE(f.fn.n0, nullptr) << name;
    };
    for (const cl1_row* r = fntables.cl1_f; r->opcode != 0; ++r) check(r->name, r->opcode, r->nargs, r->argtype, r->restype);
    for (const oldcl1_row* r = fntables.oldcl1_f; r->opcode != 0; ++r)
        check(r->name, r->opcode, r->nargs, r->argtype, r->restype);
    // The reverse direction: an opcode named by neither table just walked must have no routine.
    // This catches a routine entered under the wrong opcode, which the row checks alone could
    // miss.
    for (int op = 0; op <= op_max; ++op)
        if (!table_ops.count(op)) {
            EXPECT_EQ(opfuncs[static_cast<std::size_t>(op)].form, fnform::none) << op;
        }
}

TEST(ExprTables, RoutinesAndRules) {
    EXPECT_EQ(opfuncs[op_sqrt].fn.n1(16), 4);
    EXPECT_EQ(opfuncs[op_sqrt].rule, fnrule::missdot);
    EXPECT_EQ(opfuncs[op_comb].fn.n2(5, 2), 10);
    // The result takes the sign of the divisor: -1 - 3 * floor(-1/3) = -1 + 3 = 2, where C's fmod
    // would give -1.
    EXPECT_EQ(opfuncs[op_mod].fn.n2(-1, 3), 2);
    EXPECT_EQ(opfuncs[op_ceil].fn.n1(-2.5), -2);
    EXPECT_EQ(opfuncs[op_ceil].fn.n1(stmissing * 1.5), stmissing * 1.5);  // missing kept
    EXPECT_EQ(opfuncs[op_abs].fn.n1(-3), 3);
    EXPECT_EQ(opfuncs[op_sign].fn.n1(-0.5), -1);
    EXPECT_EQ(opfuncs[op_dofd].fn.n1(stmissing * 1.5), stmissing);  // .a becomes .
    EXPECT_EQ(opfuncs[op_dofd].fn.n1(3.5), 3.5);
    EXPECT_EQ(opfuncs[op_F].rule, fnrule::missdot);
    EXPECT_EQ(opfuncs[op_dow].rule, fnrule::sentinel);
    EXPECT_EQ(opfuncs[op_Binomial_old].rule, fnrule::trunc12);
    EXPECT_EQ(opfuncs[op_binomial].rule, fnrule::floor12);
    EXPECT_EQ(opfuncs[op_atan2].rule, fnrule::plain);  // passes missing values on
    // A stand-in of a family not built yet.
    char out[strslot_size] = "x";
    // The buffer starts as "x", so an empty string afterwards proves that the routine wrote to it.
    opfuncs[op_scls].fn.s1s(out, "abc");
    EXPECT_STREQ(out, "");
    // chi2(df, x) takes the degrees of freedom first.
    EXPECT_NEAR(opfuncs[op_chi2].fn.n2(2, 2), 1 - std::exp(-1.0), 1e-15);
    // The first argument is the number of arguments in use. With three, a missing condition counts
    // as true and picks the first value; with four, it picks the last one. A condition of 0 picks
    // the second value.
    EXPECT_EQ(Xcond(3, stmissing, 1, 2, 0), 1);
    EXPECT_EQ(Xcond(4, stmissing * 1.5, 1, 2, 3), 3);
    EXPECT_EQ(Xcond(3, 0, 1, 2, 0), 2);
    EXPECT_EQ(ef_fmtwidth("%9.2f"), 9);
    EXPECT_EQ(ef_fmtwidth("nonsense"), stmissing);
}

TEST(ExprTables, OpcodeNumbering) {
    int assigned = 0;
    // Starts one below the valid range and ends one above it, so an out-of-range opcode reported
    // as assigned would also upset the total of 339.
    for (int op = -1; op <= op_max + 1; ++op) assigned += op_assigned(op) ? 1 : 0;
    EXPECT_EQ(assigned, 356 - 7 - 10);
    EXPECT_FALSE(op_assigned(273));
    EXPECT_FALSE(op_assigned(291));
    EXPECT_TRUE(op_assigned(280));
    EXPECT_TRUE(op_assigned(292));
    struct Case { int op, operands; };
    const Case cases[] = {{op_numlit, 1}, {op_sum, 1}, {op_tsvar, 2}, {op_add, 0}, {op_inlist, 1},
                          {op_round, 1}, {op_cond, 1}, {op_rcname, 1}, {op_sqrt, 0}, {op_matname, 1},
                          {op_coefmark, 1}, {op_missopen, 0}, {275, 0}};
    // Operands are not the function's arguments: sqrt takes one argument but has no operand, and
    // round takes one or two but has one operand.
    for (const Case& c : cases) EXPECT_EQ(op_operands(c.op), c.operands) << c.op;
}

// par and by are true when the opcode takes the flag away from a program, mat when it sets
// hasmatop. In these rows each matrix-setting opcode also clears the other two flags, while sum
// and the subscripted variables clear only parallelok. A new opcode needs a decision on all three.
TEST(ExprTables, FlagRules) {
    struct Case { int op; bool par, by, mat; };
    const Case cases[] = {
        {op_numvarsub, true, false, false}, {op_strvarsub, true, false, false},
        {op_sum, true, false, false},       {op_tsvar, true, true, false},
        {op_uniform0, true, true, false},   {op_uniform, true, true, false},
        {op_rnormal0, true, true, false},   {op_rchi2, true, true, false},
        {op_regexm, true, true, false},     {op_regexs, true, true, false},
        {op_cls, true, true, false},        {op_scls, true, true, false},
        {op_string, true, true, false},     {op_trace, true, true, false},
        {op_issym, true, true, false},      {op_el, true, true, false},
        {op_mreldif, true, true, false},    {op_matel, true, true, false},
        {op_I, true, true, true},           {op_vec, true, true, true},
        {op_sweep, true, true, true},       {op_get, true, true, true},
        {op_mtimesm, true, true, true},     {op_submat, true, true, true},
        {op_numvar, false, false, false},   {op_numlit, false, false, false},
        {op_sqrt, false, false, false},     {op_matname, false, false, false},
        {op_strmat, false, false, false},   {op_n, false, false, false},
        {op_poisson, false, false, false},  {op_substr, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(op_clears_parallelok(c.op), c.par) << c.op;
        EXPECT_EQ(op_clears_bygroupok(c.op), c.by) << c.op;
        EXPECT_EQ(op_sets_hasmatop(c.op), c.mat) << c.op;
    }
}

}  // namespace
}  // namespace talvo
