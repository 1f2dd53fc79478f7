// The built-in function tables of the expression compiler, the per-opcode
// routine table of the evaluator, and the rules that tie opcodes to the
// parallelok / bygroupok / hasmatop flags of a program.
#include "engine/expr/expr_tables.h"

#include <cmath>

#include "engine/lang/lexical.h"

namespace talvo {

namespace {

// One-letter aliases that keep a table row short: N, S and Z fill the argument type column, rn and
// rs the result type column. A row such as {"strpos", 27, 2, S, rn} thus reads as opcode 27, two
// string arguments, numeric result.
constexpr std::uint8_t N = argtype_num;
constexpr std::uint8_t S = argtype_str;
constexpr std::uint8_t Z = argtype_none;
constexpr std::uint8_t rn = ty_num;
constexpr std::uint8_t rs = ty_str;

}  // namespace

// ---------------------------------------------------------------------------
// cl1_f: name, opcode, number of arguments, argument type, result type.

const fntablesdf fntables = {
    .cl1_f = {
        // computed by the evaluator itself
        {"abs", 19, 1, N, rn}, {"sign", 63, 1, N, rn}, {"int", 72, 1, N, rn}, {"trunc", 72, 1, N, rn},
        {"mod", 90, 2, N, rn}, {"group", 73, 1, N, rn}, {"autocode", 86, 4, N, rn},
        {"_result", 92, 1, N, rn}, {"length", 24, 1, S, rn}, {"strlen", 24, 1, S, rn},
        {"real", 25, 1, S, rn}, {"char", 205, 1, N, rs}, {"floor", 196, 1, N, rn},
        {"ceil", 197, 1, N, rn}, {"log10", 65, 1, N, rn},
        // mathematical wrappers
        {"log", 55, 1, N, rn}, {"ln", 55, 1, N, rn}, {"exp", 56, 1, N, rn}, {"sqrt", 57, 1, N, rn},
        {"sin", 61, 1, N, rn}, {"cos", 62, 1, N, rn}, {"tan", 66, 1, N, rn}, {"asin", 67, 1, N, rn},
        {"acos", 68, 1, N, rn}, {"atan", 60, 1, N, rn}, {"atan2", 248, 2, N, rn},
        {"tanh", 239, 1, N, rn}, {"atanh", 240, 1, N, rn}, {"logit", 235, 1, N, rn},
        {"invlogit", 236, 1, N, rn}, {"cloglog", 237, 1, N, rn}, {"invcloglog", 238, 1, N, rn},
        {"uniform0", 20, 0, Z, rn},
        // storage-type and numeric utilities
        {"float", 53, 1, N, rn}, {"comb", 105, 2, N, rn}, {"lnfactorial", 106, 1, N, rn},
        {"lngamma", 64, 1, N, rn},
        // normal distribution
        {"normal", 58, 1, N, rn}, {"normprob", 58, 1, N, rn}, {"invnormal", 59, 1, N, rn},
        {"lnnormal", 253, 1, N, rn}, {"lnormal", 253, 1, N, rn}, {"binorm", 107, 3, N, rn},
        {"binormal", 107, 3, N, rn}, {"_Eabsk", 174, 3, N, rn},
        // gamma, chi-squared and Poisson
        {"chi2", 292, 2, N, rn}, {"chi2tail", 293, 2, N, rn}, {"invchi2", 294, 2, N, rn},
        {"invchi2tail", 295, 2, N, rn}, {"chiprob", 14, 2, N, rn}, {"_chi2_old", 187, 2, N, rn},
        {"_chi2tail_old", 14, 2, N, rn}, {"_invchi2_old", 188, 2, N, rn},
        {"_invchi2tail_old", 193, 2, N, rn}, {"gammap", 296, 2, N, rn},
        {"gammaptail", 297, 2, N, rn}, {"invgammap", 298, 2, N, rn},
        {"invgammaptail", 299, 2, N, rn}, {"_gammap_old", 15, 2, N, rn},
        {"_invgammap_old", 102, 2, N, rn}, {"dgammapda", 230, 2, N, rn},
        {"dgammapdx", 231, 2, N, rn}, {"dgammapdada", 232, 2, N, rn},
        {"dgammapdadx", 233, 2, N, rn}, {"dgammapdxdx", 234, 2, N, rn}, {"digamma", 70, 1, N, rn},
        {"trigamma", 71, 1, N, rn}, {"gammaden", 219, 4, N, rn}, {"poisson", 344, 2, N, rn},
        {"poissontail", 345, 2, N, rn}, {"poissonp", 346, 2, N, rn}, {"invpoisson", 347, 2, N, rn},
        {"invpoissontail", 348, 2, N, rn},
        // beta, t, F and binomial
        {"ibeta", 257, 3, N, rn}, {"ibetatail", 267, 3, N, rn}, {"invibeta", 262, 3, N, rn},
        {"invibetatail", 268, 3, N, rn}, {"_ibeta_old", 81, 3, N, rn},
        {"_invibeta_old", 221, 3, N, rn}, {"betaden", 220, 3, N, rn}, {"tprob", 16, 2, N, rn},
        {"ttail", 261, 2, N, rn}, {"invttail", 266, 2, N, rn}, {"_ttail_old", 189, 2, N, rn},
        {"_invttail_old", 190, 2, N, rn}, {"tden", 243, 2, N, rn}, {"F", 259, 3, N, rn},
        {"Ftail", 258, 3, N, rn}, {"fprob", 258, 3, N, rn}, {"invF", 264, 3, N, rn},
        {"invFtail", 263, 3, N, rn}, {"invfprob", 263, 3, N, rn}, {"_F_old", 191, 3, N, rn},
        {"_Ftail_old", 80, 3, N, rn}, {"_invF_old", 192, 3, N, rn},
        {"_invFtail_old", 101, 3, N, rn}, {"Fden", 222, 3, N, rn}, {"binomial", 269, 3, N, rn},
        {"binomialtail", 260, 3, N, rn}, {"invbinomial", 270, 3, N, rn},
        {"invbinomialtail", 265, 3, N, rn}, {"binomialp", 349, 3, N, rn},
        {"_Binomial_old", 82, 3, N, rn}, {"_invbinomial_old", 83, 3, N, rn},
        {"nbinomial", 350, 3, N, rn}, {"nbinomialtail", 351, 3, N, rn},
        {"nbinomialp", 352, 3, N, rn}, {"invnbinomial", 353, 3, N, rn},
        {"invnbinomialtail", 354, 3, N, rn},
        // noncentral distributions
        {"nchi", 99, 3, N, rn}, {"nchi2", 99, 3, N, rn}, {"invnchi", 280, 3, N, rn},
        {"invnchi2", 280, 3, N, rn}, {"_invnchi2_old", 100, 3, N, rn}, {"npnchi", 103, 3, N, rn},
        {"npnchi2", 281, 3, N, rn}, {"_npnchi2_old", 103, 3, N, rn}, {"nbetaden", 223, 4, N, rn},
        {"nibeta", 224, 4, N, rn}, {"invnibeta", 271, 4, N, rn}, {"_invnibeta_old", 225, 4, N, rn},
        {"nFden", 226, 4, N, rn}, {"nFtail", 227, 4, N, rn}, {"invnFtail", 272, 4, N, rn},
        {"_invnFtail_old", 228, 4, N, rn},
        // hypergeometric and expected reciprocals
        {"hypergeometric", 355, 4, N, rn}, {"hypergeometricp", 356, 4, N, rn},
        {"E1overkBin", 249, 3, N, rn}, {"E1overkHyp", 250, 3, N, rn},
        // special functions
        {"_hyp2f1", 241, 1, N, rn}, {"_lnbk", 215, 2, N, rn}, {"_dibk", 216, 2, N, rn},
        {"_tribk", 217, 2, N, rn},
        // random numbers
        {"uniform", 98, 0, Z, rn}, {"runiform", 98, 0, Z, rn}, {"rbeta", 336, 2, N, rn},
        {"rgamma", 337, 2, N, rn}, {"rpoisson", 338, 1, N, rn}, {"rbinomial", 339, 2, N, rn},
        {"rhypergeometric", 340, 3, N, rn}, {"rnbinomial", 341, 2, N, rn}, {"rt", 342, 1, N, rn},
        {"rchi2", 343, 1, N, rn},
        // strings
        {"lower", 30, 1, S, rs}, {"upper", 31, 1, S, rs}, {"proper", 242, 1, S, rs},
        {"strlower", 30, 1, S, rs}, {"strupper", 31, 1, S, rs}, {"strproper", 242, 1, S, rs},
        {"ltrim", 32, 1, S, rs}, {"rtrim", 33, 1, S, rs}, {"trim", 34, 1, S, rs},
        {"itrim", 252, 1, S, rs}, {"strltrim", 32, 1, S, rs}, {"strrtrim", 33, 1, S, rs},
        {"strtrim", 34, 1, S, rs}, {"stritrim", 252, 1, S, rs}, {"reverse", 175, 1, S, rs},
        {"strreverse", 175, 1, S, rs}, {"strsubdp", 251, 1, S, rs}, {"strpos", 27, 2, S, rn},
        {"index", 27, 2, S, rn}, {"indexnot", 244, 2, S, rn}, {"match", 182, 2, S, rn},
        {"strmatch", 182, 2, S, rn}, {"wordcount", 214, 1, S, rn},
        // regular expressions
        {"regex", 245, 2, S, rn}, {"regexm", 245, 2, S, rn}, {"regexr", 246, 3, S, rs},
        {"regexs", 247, 1, N, rs},
        // calendar dates
        {"mdy", 93, 3, N, rn}, {"dow", 94, 1, N, rn}, {"day", 95, 1, N, rn}, {"month", 96, 1, N, rn},
        {"year", 97, 1, N, rn}, {"yofd", 97, 1, N, rn}, {"dofy", 146, 1, N, rn},
        {"dofh", 147, 1, N, rn}, {"dofq", 148, 1, N, rn}, {"dofm", 149, 1, N, rn},
        {"dofw", 150, 1, N, rn}, {"dofd", 151, 1, N, rn}, {"hofd", 152, 1, N, rn},
        {"qofd", 153, 1, N, rn}, {"mofd", 154, 1, N, rn}, {"wofd", 155, 1, N, rn},
        {"halfyear", 156, 1, N, rn}, {"quarter", 157, 1, N, rn}, {"week", 158, 1, N, rn},
        {"doy", 159, 1, N, rn}, {"yw", 170, 2, N, rn}, {"ym", 171, 2, N, rn}, {"yq", 172, 2, N, rn},
        {"yh", 173, 2, N, rn},
        // clock values
        {"Cofc", 302, 1, N, rn}, {"cofC", 303, 1, N, rn}, {"hours", 310, 1, N, rn},
        {"minutes", 311, 1, N, rn}, {"seconds", 312, 1, N, rn}, {"hh", 313, 1, N, rn},
        {"mm", 314, 1, N, rn}, {"ss", 315, 1, N, rn}, {"hhC", 316, 1, N, rn}, {"mmC", 317, 1, N, rn},
        {"ssC", 318, 1, N, rn}, {"dofc", 319, 1, N, rn}, {"dofC", 320, 1, N, rn},
        {"cofd", 321, 1, N, rn}, {"Cofd", 322, 1, N, rn}, {"dhms", 324, 4, N, rn},
        {"Cdhms", 325, 4, N, rn}, {"mdyhms", 326, 6, N, rn}, {"Cmdyhms", 327, 6, N, rn},
        {"msofhours", 328, 1, N, rn}, {"msofminutes", 329, 1, N, rn},
        {"msofseconds", 330, 1, N, rn}, {"hms", 331, 3, N, rn}, {"Chms", 332, 3, N, rn},
        // programming functions
        {"reldif", 108, 2, N, rn}, {"clip", 198, 3, N, rn}, {"chop", 199, 2, N, rn},
        {"replay", 140, 0, Z, rn},
        // services of other subsystems
        {"fmtwidth", 323, 1, S, rn}, {"cls", 200, 1, S, rn}, {"scls", 201, 1, S, rs},
        {"serset", 194, 2, N, rn}, {"strserset", 195, 2, N, rs}, {"_by", 184, 0, Z, rn},
        {"_bylastcall", 185, 0, Z, rn}, {"_byindex", 186, 0, Z, rn}, {"_byn1", 300, 0, Z, rn},
        {"_byn2", 301, 0, Z, rn},
        {nullptr, 0, 0, 0, 0},
    },

    .cl2_f = {
        {"recode", 78, 3, 255, N, rn}, {"irecode", 204, 2, 255, N, rn}, {"max", 87, 2, 255, N, rn},
        {"min", 88, 2, 255, N, rn},    {"round", 89, 1, 2, N, rn},      {nullptr, 0, 0, 0, 0, 0},
    },

    .oldcl1_f = {
        {"invchi", 104, 2, N, rn, 0, 600},
        {"invt", 17, 2, N, rn, 0, 600},
        {nullptr, 0, 0, 0, 0, 0, 0},
    },

    .cl3_f = {
        {"trace", 44},     {"det", 45},      {"rowsof", 47},       {"colsof", 48},  {"diag0cnt", 52},
        {"matmissing", 208}, {"issym", 229}, {"issymmetric", 229}, {nullptr, 0},
    },

    .cl4_f = {
        {"I", 113, 1, argtype_num},        {"J", 114, 3, argtype_num},
        {"matuniform", 115, 2, argtype_num}, {"syminv", 127, 1, argtype_mat},
        {"invsym", 127, 1, argtype_mat},   {"corr", 128, 1, argtype_mat},
        {"diag", 129, 1, argtype_mat},     {"vecdiag", 130, 1, argtype_mat},
        {"cholesky", 131, 1, argtype_mat}, {"inv", 132, 1, argtype_mat},
        {"hadamard", 206, 2, argtype_mat}, {"vec", 207, 1, argtype_mat},
        {nullptr, 0, 0, 0},
    },

    .bins = {{"_n", 76}, {"_N", 77}, {"_cons", 84}, {"_rc", 85}},

    .dyd = {
        {"|", 1, 0},  {"&", 2, 0},  {"==", 3, 38}, {">=", 5, 39}, {"<=", 6, 40},
        {"<", 7, 41}, {">", 8, 42}, {"!=", 4, 43}, {"~=", 4, 43}, {"+", 9, 23},
        {"-", 10, 0}, {"*", 11, 0}, {"/", 13, 0},
    },

    .join = {{"\\", 125}, {",", 124}},
};

// ---------------------------------------------------------------------------
// Opcode properties.

bool op_assigned(int op) noexcept {
    // Both gaps are inclusive at each end, and 280 and 281 between them are in use: cl1_f gives
    // them to invnchi2() and npnchi2(). The numbers 272 and 292 on the outer edges are taken as
    // well, so widening a gap by one would disown a working function.
    return op >= op_min && op <= op_max && !(op >= 273 && op <= 279) && !(op >= 282 && op <= 291);
}

// Number of code words that follow the opcode as its operands. A walk over a program advances by
// one plus this count, so an opcode missing from the switch counts as having none and its operand
// would be read as the next opcode. The count has to agree with the eqsavop calls that emit the
// word and with block_stack_effect, which steps over operands by itself.
int op_operands(int op) noexcept {
    switch (op) {
    case op_numlit: case op_sum: case op_string: case op_strlit: case op_strvarsub:
    case op_strvar: case op_numvar: case op_numvarsub: case op_recode: case op_cond:
    case op_max_: case op_min_: case op_round: case op_coefmark: case op_scond:
    // For op_matname the word is the offset of the name in the literal pool; for op_rcnamerange
    // and op_rcname it is 1 for rows or 2 for columns.
    case op_matname: case op_rcnamerange: case op_rcname: case op_ematname: case op_rmatname:
    case op_returnmatname: case op_inlist: case op_sinlist: case op_irecode:
        return 1;
    case op_tsvar:
        return 2;
    default:
        return 0;
    }
}

// Opcodes that mark a program as doing matrix work. Functions that only reduce a matrix to a
// number, such as op_trace, are left out, and so is op_matel: eqsubmat returns for a single
// element before it sets the flag. op_rcnamerange and op_rcname count here although they leave
// numbers.
bool op_sets_hasmatop(int op) noexcept {
    // The test relies on the operators having consecutive numbers from op_mneg to op_kron. An
    // operator numbered outside that run must be added to the switch below.
    if (op >= op_mneg && op <= op_kron) return true;  // matrix operators 116-126
    switch (op) {
    case op_I: case op_J: case op_matuniform: case op_syminv: case op_corr: case op_diag:
    case op_vecdiag: case op_cholesky: case op_inv: case op_hadamard: case op_vec:
    case op_sweep: case op_get: case op_rcnamerange: case op_rcname: case op_submat:
        return true;
    default:
        return false;
    }
}

// The three flag rules are nested: whatever op_sets_hasmatop accepts is accepted here through the
// last line, and whatever is accepted here also clears parallelok through op_clears_parallelok. An
// opcode therefore belongs in the narrowest list that fits and must not be repeated in the wider
// ones.
bool op_clears_bygroupok(int op) noexcept {
    switch (op) {
    case op_tsvar:
    case op_uniform0: case op_uniform: case op_cls: case op_scls:
    // op_regexs receives a number and no string, so it depends on the match an earlier op_regexm
    // left behind. The two must see the same observation in turn, which is why they are listed
    // together.
    case op_regexm: case op_regexr: case op_regexs:
    case op_string:
    // These give plain numbers and so do not set hasmatop, but they read the matrix store and may
    // erase a temporary operand from it. They have to be named here because the fall-through to
    // op_sets_hasmatop would not catch them.
    case op_trace: case op_det: case op_rowsof: case op_colsof: case op_diag0cnt:
    case op_matmissing: case op_issym:
    case op_el: case op_mreldif: case op_matel:
        return true;
    default:
        break;
    }
    // A range again, so the numbers must stay consecutive. It takes in 333 to 335, which have no
    // row in cl1_f. op_uniform0 (20) and op_uniform (98) lie outside it and are therefore named in
    // the switch above.
    if (op >= op_rnormal0 && op <= op_rchi2) return true;  // random numbers 333-343
    // Matrix-valued operations make temporaries in the shared matrix store.
    return op_sets_hasmatop(op);
}

// Opcodes that read or produce a clock value of the C kind, the one that counts leap seconds, or
// that may do so. The lower-case twins are absent: op_dofC is listed and op_dofc is not, although
// both end in stdof_ and differ only in the letter passed. A new C function has to be added here
// by hand.
bool op_needs_leapsecs(int op) noexcept {
    switch (op) {
    case op_Cofc: case op_cofC: case op_Cdhms: case op_Chms: case op_Cmdyhms: case op_hhC:
    case op_mmC: case op_ssC: case op_dofC: case op_Cofd: case op_Clock2: case op_Clock3:
        return true;
    default:
        return false;
    }
}

// The opcodes named in this test lose parallelok only; op_clears_bygroupok answers false for them.
// Everything that clears bygroupok follows through the last operand.
bool op_clears_parallelok(int op) noexcept {
    // serset() and strserset() move the serset store's window: one thread only.
    return op == op_strvarsub || op == op_numvarsub || op == op_sum || op == op_serset || op == op_strserset ||
           op_clears_bygroupok(op);
}

// ---------------------------------------------------------------------------
// Routines of the table functions that are compositions of other routines.

namespace {

// Missing values are the numbers from stmissing upwards, so one comparison catches them all. Each
// comes back as stmissing itself, which means a higher missing code is not preserved.
double xabs(double x) { return x >= stmissing ? stmissing : std::fabs(x); }
// The missing test has to come first, since a missing value is a large positive number and would
// otherwise give 1. With it, -3 gives -1, 0 gives 0 and 8 gives 1.
double xsign(double x) { return x >= stmissing ? stmissing : x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0; }
// Rounds up by rounding the negated value down: 2.3 becomes -2.3, whose floor is -3, and the
// result is 3. For -2.3 the floor of 2.3 is 2 and the result is -2.
double xceil(double x) { return -stfloor(-x); }
// The first argument of stmdy selects the part of the date in month, day, year order: 1 the month,
// 2 the day, 3 the year. Day is therefore 2 and not 1.
double xday(double d) { return stmdy(2, d); }
double xmonth(double d) { return stmdy(1, d); }
double xyear(double d) { return stmdy(3, d); }
// stedate takes month, day and year in that order, so this is 1 January of the year y.
double xdofy(double y) { return stedate(1, 1, y); }
// The identity on days, except that every missing code collapses to stmissing.
double xdofd(double d) { return d >= stmissing ? stmissing : d; }
// The number passed first is how many periods the year is divided into: 52 weeks, 12 months, 4
// quarters or 2 halves. The year and the period within it follow.
double xyw(double y, double k) { return stything(52, y, k); }
double xym(double y, double k) { return stything(12, y, k); }
double xyq(double y, double k) { return stything(4, y, k); }
double xyh(double y, double k) { return stything(2, y, k); }
// The clock wrappers down to xCofd fix the letter that selects the clock, 'c' or 'C', so that both
// kinds share one routine and still fit a one-argument table entry. Those passing 'C' are listed
// in op_needs_leapsecs, and the two places must change together.
double xhh(double t) { return sthh('c', t); }
double xmm(double t) { return stmm('c', t); }
double xss(double t) { return stss('c', t); }
double xhhC(double t) { return sthh('C', t); }
double xmmC(double t) { return stmm('C', t); }
double xssC(double t) { return stss('C', t); }
double xdofc(double t) { return stdof_('c', t); }
double xdofC(double t) { return stdof_('C', t); }
double xcofd(double d) { return tv_ofd('c', d); }
double xCofd(double d) { return tv_ofd('C', d); }
// Turns the calendar part into a day number first and then joins it to the time of day, so
// mdyhms() is dhms() with its first argument computed by stedate. The parameters keep the order in
// which the expression writes them.
double xmdyhms(double mo, double da, double yr, double h, double m, double s) {
    return stclock_dhms(stedate(mo, da, yr), h, m, s);
}
double xCmdyhms(double mo, double da, double yr, double h, double m, double s) {
    return stclock_Cdhms(stedate(mo, da, yr), h, m, s);
}
// Day 0 contributes nothing, so hms(1, 30, 0) is the same as dhms(0, 1, 30, 0) and gives a time of
// day without a date.
double xhms(double h, double m, double s) { return stclock_dhms(0, h, m, s); }
double xChms(double h, double m, double s) { return stclock_Cdhms(0, h, m, s); }
// The group number is handed over negated: regexs(2) reaches stregexs as -2. Calling stregexs
// directly from the table would lose the sign.
void xregexs(char* out, double n) { stregexs(out, -n); }

// Builders of table entries. Each one sets the form and the pointer member of the same name
// together, because readers choose the member by the form; filling in one without the other would
// make the call go through the wrong signature. They are constexpr so that the whole table can be
// computed at compile time.
constexpr opfunc f0(nfn0 f) { opfunc o{}; o.form = fnform::n0; o.fn.n0 = f; return o; }
constexpr opfunc f1(nfn1 f, fnrule r = fnrule::plain) {
    opfunc o{}; o.form = fnform::n1; o.rule = r; o.fn.n1 = f; return o;
}
constexpr opfunc f2(nfn2 f, fnrule r = fnrule::plain) {
    opfunc o{}; o.form = fnform::n2; o.rule = r; o.fn.n2 = f; return o;
}
constexpr opfunc f3(nfn3 f, fnrule r = fnrule::plain) {
    opfunc o{}; o.form = fnform::n3; o.rule = r; o.fn.n3 = f; return o;
}
// The builders for four and six arguments, like f0 and the string ones, take no rule and leave the
// field at its default. A routine of these shapes that needs a rule requires a new parameter here
// first.
constexpr opfunc f4(nfn4 f) { opfunc o{}; o.form = fnform::n4; o.fn.n4 = f; return o; }
constexpr opfunc f6(nfn6 f) { opfunc o{}; o.form = fnform::n6; o.fn.n6 = f; return o; }
// In the string builders the letter before the digit is the type of the arguments, the digit their
// number and the last letter the type of the result. fs2n is two strings to a number, as for
// strpos(); fn1s is a number to a string, as for regexs().
constexpr opfunc fs1n(sfn1n f) { opfunc o{}; o.form = fnform::s1n; o.fn.s1n = f; return o; }
constexpr opfunc fs2n(sfn2n f) { opfunc o{}; o.form = fnform::s2n; o.fn.s2n = f; return o; }
constexpr opfunc fs1s(sfn1s f) { opfunc o{}; o.form = fnform::s1s; o.fn.s1s = f; return o; }
constexpr opfunc fs3s(sfn3s f) { opfunc o{}; o.form = fnform::s3s; o.fn.s3s = f; return o; }
constexpr opfunc fn1s(nfn1s f) { opfunc o{}; o.form = fnform::n1s; o.fn.n1s = f; return o; }
constexpr opfunc fn2s(nfn2s f) { opfunc o{}; o.form = fnform::n2s; o.fn.n2s = f; return o; }

// The rule is only stored beside the pointer. It takes effect where the entry is evaluated, so
// code that calls the pointer directly goes around it.
constexpr auto md = fnrule::missdot;

// Fills one slot per opcode; names that are synonyms in cl1_f, such as log and ln with 55, share a
// slot. The signature chosen by the builder must match the argument count and types of the cl1_f
// row, because nothing here compares the two. The array has op_max + 1 elements so that op_max
// itself is a valid index, and a slot that is never assigned keeps form none.
constexpr std::array<opfunc, op_max + 1> make_opfuncs() {
    std::array<opfunc, op_max + 1> t{};
    // Left to the evaluator (form none): length 24, real 25, group 73,
    // autocode 86, _result 92, reldif 108 (streldif with the version),
    // char 205, invbinomial 270 (invbiprobcumm2 from version 10 on,
    // invbiprob2 before), and every operator and specially compiled form.
    t[op_abs] = f1(xabs);
    t[op_sign] = f1(xsign, md);
    t[op_int] = f1(stint);
    t[op_mod] = f2(stmod);
    t[op_floor] = f1(stfloor);
    t[op_ceil] = f1(xceil);
    t[op_log10] = f1(stlog10, md);
    t[op_ln] = f1(stlog, md);
    t[op_exp] = f1(stexp, md);
    t[op_sqrt] = f1(stsqrt, md);
    t[op_sin] = f1(stsin, md);
    t[op_cos] = f1(stcos, md);
    t[op_tan] = f1(sttan, md);
    t[op_asin] = f1(stasin, md);
    t[op_acos] = f1(stacos, md);
    t[op_atan] = f1(statan, md);
    // From this entry down to op_invcloglog the rule is plain, unlike the entries above with md.
    // These routines are entered without that rule.
    t[op_atan2] = f2(statan2);
    t[op_tanh] = f1(sttanh);
    t[op_atanh] = f1(statanh);
    t[op_logit] = f1(stlogit);
    t[op_invlogit] = f1(stinvlogit);
    t[op_cloglog] = f1(stcloglog);
    t[op_invcloglog] = f1(stinvcloglog);
    // uniform0() draws from strandom, while uniform() and runiform() share opcode 98 and draw from
    // urnuni. The two are separate routines and exchanging them would change the numbers drawn.
    t[op_uniform0] = f0(strandom);
    t[op_float] = f1(stfloat_round);
    t[op_comb] = f2(comb);
    t[op_lnfactorial] = f1(lnfact);
    t[op_lngamma] = f1(stlgma, md);
    // normal distribution
    t[op_normal] = f1(stnormal, md);
    t[op_invnormal] = f1(inormal, md);
    t[op_lnnormal] = f1(stlnnormal);
    t[op_binormal] = f3(binorm);
    t[op_Eabsk] = f3(eabsk);
    // gamma, chi-squared and Poisson
    t[op_chi2] = f2(chi2cumm2);
    t[op_chi2tail] = f2(chi2tail2);
    t[op_invchi2] = f2(invchi2cumm2);
    t[op_invchi2tail] = f2(invchi2tail2);
    // chiprob() and _chi2tail_old() share opcode 14, so chiprob() runs chi2tail, while chi2tail()
    // runs chi2tail2. Throughout the distribution blocks the functions named _old keep the
    // routines without the final 2, and both sets have to stay.
    t[op_chiprob] = f2(chi2tail);
    t[op_chi2_old] = f2(chi2cumm);
    t[op_invchi2_old] = f2(invchi2cumm);
    t[op_invchi2tail_old] = f2(invchi2tail);
    // Reached through oldcl1_f and not through cl1_f, as is op_invt further down.
    t[op_invchi] = f2(invchi);
    t[op_gammap] = f2(gammap2);
    t[op_gammaptail] = f2(gammaptail2);
    t[op_invgammap] = f2(invgammap2);
    t[op_invgammaptail] = f2(invgammaptail2);
    t[op_gammap_old] = f2(gammap);
    t[op_invgammap_old] = f2(invgammap);
    t[op_dgammapda] = f2(gammap_da);
    t[op_dgammapdx] = f2(gammap_dx);
    t[op_dgammapdada] = f2(gammap_dada);
    t[op_dgammapdadx] = f2(gammap_dadx);
    t[op_dgammapdxdx] = f2(gammap_dxdx);
    t[op_digamma] = f1(digamma, md);
    t[op_trigamma] = f1(trigamma, md);
    t[op_gammaden] = f4(gammaden);
    t[op_poisson] = f2(poisson);
    t[op_poissontail] = f2(poissontail);
    t[op_poissonp] = f2(poissonp);
    t[op_invpoisson] = f2(invpoisson);
    t[op_invpoissontail] = f2(invpoissontail);
    // beta, t, F and binomial
    t[op_ibeta] = f3(ibeta2);
    t[op_ibetatail] = f3(ibetatail2);
    t[op_invibeta] = f3(invibeta2);
    t[op_invibetatail] = f3(invibetatail2);
    t[op_ibeta_old] = f3(ibeta);
    t[op_invibeta_old] = f3(invibeta);
    t[op_betaden] = f3(betaden);
    t[op_tprob] = f2(ttest2);
    t[op_invt] = f2(invttest2);
    t[op_ttail] = f2(ttail2);
    t[op_invttail] = f2(invttail2);
    t[op_ttail_old] = f2(ttail);
    t[op_invttail_old] = f2(invttail);
    t[op_tden] = f2(tden);
    // The four distribution functions F, Ftail and their old forms carry md; the inverses and the
    // density are plain. fprob() has the same opcode as Ftail() and so follows ftail2, not the old
    // routine.
    t[op_F] = f3(fcumm2, md);
    t[op_Ftail] = f3(ftail2, md);
    t[op_invF] = f3(invfcumm2);
    t[op_invFtail] = f3(invftail2);
    t[op_F_old] = f3(fcumm, md);
    t[op_Ftail_old] = f3(ftail, md);
    t[op_invF_old] = f3(invfcumm);
    t[op_invFtail_old] = f3(invftail);
    t[op_Fden] = f3(fden);
    // The rule differs with the generation: op_binomial and op_binomialtail use floor12,
    // op_Binomial_old uses trunc12, and the other entries of the family are plain. An entry copied
    // from a neighbour needs its rule chosen again.
    t[op_binomial] = f3(biprobcumm2, fnrule::floor12);
    t[op_binomialtail] = f3(biprob2, fnrule::floor12);
    t[op_invbinomialtail] = f3(invbiprobtail2);
    t[op_binomialp] = f3(binomialp);
    t[op_Binomial_old] = f3(biprob, fnrule::trunc12);
    t[op_invbinomial_old] = f3(invbiprob);
    t[op_nbinomial] = f3(nbinomial);
    t[op_nbinomialtail] = f3(nbinomialtail);
    t[op_nbinomialp] = f3(nbinomialp);
    t[op_invnbinomial] = f3(invnbinomial);
    t[op_invnbinomialtail] = f3(invnbinomialtail);
    // noncentral distributions
    t[op_nchi] = f3(nchi);
    // The names cross over here: invnchi() and invnchi2() share opcode 280 and both run the
    // routine invnchi2, while the routine invnchi serves _invnchi2_old().
    t[op_invnchi2] = f3(invnchi2);
    t[op_invnchi2_old] = f3(invnchi);
    // npnchi() shares opcode 103 with _npnchi2_old() and runs npnchi, whereas npnchi2() has opcode
    // 281 and its own routine. nchi() and nchi2(), by contrast, are one opcode.
    t[op_npnchi] = f3(npnchi);
    t[op_npnchi2] = f3(npnchi2);
    t[op_nbetaden] = f4(nbetaden);
    t[op_nibeta] = f4(nibeta);
    t[op_invnibeta] = f4(invnibeta2);
    t[op_invnibeta_old] = f4(invnibeta);
    t[op_nFden] = f4(nfden);
    t[op_nFtail] = f4(nftail);
    t[op_invnFtail] = f4(invnftail2);
    t[op_invnFtail_old] = f4(invnftail);
    // hypergeometric, expected reciprocals, special functions
    t[op_hypergeometric] = f4(hypergeometric);
    t[op_hypergeometricp] = f4(hypergeometricp);
    t[op_E1overkBin] = f3(E1overkBin);
    t[op_E1overkHyp] = f3(E1overkHyp);
    t[op_hyp2f1] = f1(hyp2f1);
    t[op_lnbk] = f2(lnbessk);
    t[op_dibk] = f2(dibessk);
    t[op_tribk] = f2(tribessk);
    // random numbers
    t[op_uniform] = f0(urnuni);
    // The random opcodes from op_rnormal0 up to this one get no entry, so they keep form none and
    // block_stack_effect refuses them.
    t[op_rbeta] = f2(ef_rbeta);
    t[op_rgamma] = f2(ef_rgamma);
    t[op_rpoisson] = f1(ef_rpoisson);
    t[op_rbinomial] = f2(ef_rbinomial);
    t[op_rhypergeometric] = f3(ef_rhypergeometric);
    t[op_rnbinomial] = f2(ef_rnbinomial);
    t[op_rt] = f1(ef_rt);
    t[op_rchi2] = f1(ef_rchi2);
    // strings
    t[op_lower] = fs1s(stlower);
    t[op_upper] = fs1s(stupper);
    t[op_proper] = fs1s(stproper);
    t[op_ltrim] = fs1s(st_ltrim);
    t[op_rtrim] = fs1s(st_rtrim);
    t[op_trim] = fs1s(st_trim);
    t[op_itrim] = fs1s(st_itrim);
    t[op_reverse] = fs1s(streverse);
    t[op_strsubdp] = fs1s(strsubdp);
    t[op_strpos] = fs2n(tv_strindex);
    t[op_indexnot] = fs2n(tv_strindexnot);
    t[op_match] = fs2n(dmatchfcn);
    t[op_wordcount] = fs1n(lcl_wordcntfcn);
    // regular expressions
    t[op_regexm] = fs2n(stregexm);
    t[op_regexr] = fs3s(stregexr);
    t[op_regexs] = fn1s(xregexs);
    // calendar dates
    t[op_mdy] = f3(stedate);
    // The four entries from here to op_year carry the sentinel rule. xday, xmonth and xyear return
    // whatever stmdy gives without a test of their own, so anything beyond that rests on the rule.
    t[op_dow] = f1(stdow, fnrule::sentinel);
    t[op_day] = f1(xday, fnrule::sentinel);
    t[op_month] = f1(xmonth, fnrule::sentinel);
    t[op_year] = f1(xyear, fnrule::sentinel);
    t[op_dofy] = f1(xdofy);
    t[op_dofh] = f1(dofhalfyear);
    t[op_dofq] = f1(dofquarter);
    t[op_dofm] = f1(dofmonth);
    t[op_dofw] = f1(dofweek);
    t[op_dofd] = f1(xdofd);
    t[op_hofd] = f1(halfyearofd);
    t[op_qofd] = f1(quarterofd);
    t[op_mofd] = f1(monthofd);
    t[op_wofd] = f1(weekofd);
    t[op_halfyear] = f1(exhalfyear);
    t[op_quarter] = f1(exquarter);
    t[op_week] = f1(exweek);
    t[op_doy] = f1(exdoy);
    t[op_yw] = f2(xyw);
    t[op_ym] = f2(xym);
    t[op_yq] = f2(xyq);
    t[op_yh] = f2(xyh);
    // clock values
    t[op_Cofc] = f1(c1ofc0);
    // In these routine names 1 is the C clock and 0 the c clock: cofC(), from C to c, is c0ofc1,
    // and Cofc() is the reverse.
    t[op_cofC] = f1(c0ofc1);
    t[op_hours] = f1(sthours);
    t[op_minutes] = f1(stminutes);
    t[op_seconds] = f1(stseconds);
    t[op_hh] = f1(xhh);
    t[op_mm] = f1(xmm);
    t[op_ss] = f1(xss);
    t[op_hhC] = f1(xhhC);
    t[op_mmC] = f1(xmmC);
    t[op_ssC] = f1(xssC);
    t[op_dofc] = f1(xdofc);
    t[op_dofC] = f1(xdofC);
    t[op_cofd] = f1(xcofd);
    t[op_Cofd] = f1(xCofd);
    t[op_dhms] = f4(stclock_dhms);
    t[op_Cdhms] = f4(stclock_Cdhms);
    // The two entries of six arguments. block_stack_effect has no case for their form and answers
    // false for them.
    t[op_mdyhms] = f6(xmdyhms);
    t[op_Cmdyhms] = f6(xCmdyhms);
    t[op_msofhours] = f1(stmsofhours);
    t[op_msofminutes] = f1(stmsofminutes);
    t[op_msofseconds] = f1(stmsofseconds);
    t[op_hms] = f3(xhms);
    t[op_Chms] = f3(xChms);
    // programming functions
    t[op_clip] = f3(stclip);
    t[op_chop] = f2(stchop);
    t[op_replay] = f0(streplay);
    // services of other subsystems
    t[op_fmtwidth] = fs1n(ef_fmtwidth);
    t[op_cls] = fs1n(ef_cls);
    t[op_scls] = fs1s(ef_scls);
    t[op_serset] = f2(ef_serset);
    t[op_strserset] = fn2s(ef_strserset);
    t[op_by] = f0(ef_by);
    t[op_bylastcall] = f0(ef_bylastcall);
    t[op_byindex] = f0(ef_byindex);
    t[op_byn1] = f0(ef_byn1);
    t[op_byn2] = f0(ef_byn2);
    return t;
}

}  // namespace

// constinit makes the compiler reject the table unless it is computed at compile time. It is
// therefore complete before any dynamic initialisation runs, and an index past op_max inside
// make_opfuncs would be a compile error.
constinit const std::array<opfunc, op_max + 1> opfuncs = make_opfuncs();

// Reads the instruction at pc, moves pc past it and its operands, and gives in delta the net
// change in the height of the number stack. For x + 2 the variable and the literal give 1 each and
// the addition -1, so the height goes 1, 2, 1. False means the instruction has no place in a
// block; pc has then already moved, so the caller must give up or return to a position it saved.
// pc must stand on an opcode, not on an operand.
bool block_stack_effect(const std::int16_t* code, int& pc, int& delta) {
    const int op = code[pc++];
    delta = 0;
    switch (op) {
    case op_numvar:
    case op_numlit:
        ++pc;
        delta = 1;
        return true;
    // These push a value without an operand word, so pc stays where the opcode fetch left it.
    case op_n:
    case op_N:
    case op_cons:
    case op_rc: delta = 1; return true;
    // Two numbers are replaced by one. The operators need their own cases because their slots in
    // opfuncs have form none and the default branch would refuse them.
    case op_add:
    case op_sub:
    case op_mul:
    case op_div:
    case op_pow:
    case op_and:
    case op_or:
    case op_eq:
    case op_ne:
    case op_ge:
    case op_le:
    case op_lt:
    case op_gt:
    case op_mod: delta = -1; return true;
    // One number is replaced by one, so delta stays 0. op_group is among them because it has no
    // table entry either.
    case op_neg:
    case op_not:
    case op_abs:
    case op_sign:
    case op_int:
    case op_floor:
    case op_ceil:
    case op_log10:
    case op_group: return true;
    // The operand word is stepped over and the stack is left as high as it was.
    case op_coefmark: ++pc; return true;
    case op_round:
    case op_max_:
    case op_min_:
    case op_cond: {
        // The word after the opcode is the number of arguments n; they are replaced by one result,
        // hence 1 - n. max(a, b, c) has n = 3 and delta -2, and round(x) has n = 1 and delta 0.
        const int n = code[pc++];
        // A count that cannot belong to the function refuses the block: nothing below 1, exactly 3
        // or 4 for cond, at most 2 for round as in cl2_f.
        if (n < 1 || (op == op_cond && n != 3 && n != 4) || (op == op_round && n > 2)) return false;
        delta = 1 - n;
        return true;
    }
    default:
        // Has to precede the lookup below, since the code word is used as an index into opfuncs.
        if (op < 0 || op > op_max) return false;
        // For a numeric table function the effect is one minus its argument count, so binomial()
        // with three gives -2. Forms that take or give strings use another stack and are refused,
        // as is form none. Only the stack is judged here: uniform() passes with delta 1, and
        // whether it may run in parallel is the business of op_clears_parallelok.
        switch (opfuncs[static_cast<std::size_t>(op)].form) {
        case fnform::n0: delta = 1; return true;
        case fnform::n1: return true;
        case fnform::n2: delta = -1; return true;
        case fnform::n3: delta = -2; return true;
        case fnform::n4: delta = -3; return true;
        default: return false;
        }
    }
}

double ef_fmtwidth(const char* fmt) {
    const int w = stfmtwidth(fmt);
    // A negative width is the failure answer and becomes missing; a width of 0 is passed on as 0.
    return w < 0 ? stmissing : static_cast<double>(w);
}

}  // namespace talvo
