// The opcode numbers of compiled expression code, the built-in function
// tables the function-call compiler searches, the rules that clear a
// program's parallelok / bygroupok flags, and the routines the evaluator
// calls for the table functions (the per-opcode dispatch table opfuncs and
// the routines of the specially compiled forms).
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "engine/expr/fn_math.h"
#include "engine/statfn/calendar.h"
#include "engine/statfn/numutil.h"
#include "engine/statfn/statfn.h"
#include "engine/statfn/urand.h"

namespace talvo {

// ---------------------------------------------------------------------------
// Sizes of the literal pools and of the run-time stacks.

inline constexpr int systak_max = 300;        // numeric literals per command
inline constexpr int ssystak_size = 512;      // bytes of string literals per command
inline constexpr int numstack_size = 250;     // doubles on the numeric stack
inline constexpr int strstack_slots = 10;     // string slots
inline constexpr int strslot_size = 246;      // bytes per string slot
inline constexpr int str_maxlen = 244;        // characters kept after an operation
inline constexpr int strlit_maxlen = 245;     // characters kept of a literal
inline constexpr int matstack_size = 20;      // matrix entries
inline constexpr int matentry_size = 34;      // kind byte + 33-byte name
inline constexpr const char* tmpmatfmt = "m1%d";  // name of a temporary matrix

// Types on the compiler's type stack.
inline constexpr std::uint8_t ty_num = 0;
inline constexpr std::uint8_t ty_str = 1;
inline constexpr std::uint8_t ty_mat = 2;
inline constexpr std::uint8_t ty_nothing = 128;  // an instruction that pushes nothing

// Argument types of the table rows (argtype_none: a function without
// arguments, e.g. uniform()).
inline constexpr std::uint8_t argtype_num = 0;
inline constexpr std::uint8_t argtype_str = 1;
inline constexpr std::uint8_t argtype_mat = 2;   // cl4_f only
inline constexpr std::uint8_t argtype_none = 128;

// ---------------------------------------------------------------------------
// Opcodes. An instruction is the opcode word and 0, 1 or 2 operand words
// (op_operands below). Numbers 273-279 and 282-291 are not assigned.

inline constexpr int op_min = 1;
inline constexpr int op_max = 356;

inline constexpr std::int16_t
    op_or = 1, op_and = 2, op_eq = 3, op_ne = 4, op_ge = 5, op_le = 6, op_lt = 7, op_gt = 8,
    op_add = 9, op_sub = 10, op_mul = 11, op_pow = 12, op_div = 13,
    op_chiprob = 14,           // chiprob(), _chi2tail_old()
    op_gammap_old = 15, op_tprob = 16,
    op_invt = 17,              // invt(), version 6 and below
    op_not = 18, op_abs = 19, op_uniform0 = 20,
    op_numlit = 21,            // operand: 1-based index into systak
    op_sum = 22,               // operand: accumulator 1..5
    op_strcat = 23, op_length = 24, op_real = 25,
    op_date_old2 = 26,         // date(s1, s2) before version 10
    op_strpos = 27,
    op_string = 28,            // string()/strofreal(); operand: number of arguments
    op_substr = 29, op_lower = 30, op_upper = 31, op_ltrim = 32, op_rtrim = 33, op_trim = 34,
    op_strlit = 35,            // operand: byte offset into ssystak
    op_strvarsub = 36,         // v[exp], string; operand: variable number
    op_strvar = 37,            // operand: variable number
    op_seq = 38, op_sge = 39, op_sle = 40, op_slt = 41, op_sgt = 42, op_sne = 43,
    op_trace = 44, op_det = 45, op_mreldif = 46, op_rowsof = 47, op_colsof = 48,
    op_rownumb = 49, op_colnumb = 50, op_matel = 51, op_diag0cnt = 52,
    op_float = 53, op_neg = 54, op_ln = 55, op_exp = 56, op_sqrt = 57, op_normal = 58,
    op_invnormal = 59, op_atan = 60, op_sin = 61, op_cos = 62, op_sign = 63, op_lngamma = 64,
    op_log10 = 65, op_tan = 66, op_asin = 67, op_acos = 68, op_normalden1 = 69,
    op_digamma = 70, op_trigamma = 71, op_int = 72, op_group = 73,
    op_numvar = 74,            // operand: variable number
    op_numvarsub = 75,         // v[exp], numeric; operand: variable number
    op_n = 76, op_N = 77,
    op_recode = 78,            // operand: number of arguments
    op_cond = 79,              // operand: number of arguments (3 or 4)
    op_Ftail_old = 80, op_ibeta_old = 81, op_Binomial_old = 82, op_invbinomial_old = 83,
    op_cons = 84, op_rc = 85, op_autocode = 86,
    op_max_ = 87, op_min_ = 88, // operand: number of arguments
    op_round = 89,             // operand: number of arguments (1 or 2)
    op_mod = 90,
    op_coefmark = 91,          // operand: coefficient position; no run-time effect
    op_result = 92, op_mdy = 93, op_dow = 94, op_day = 95, op_month = 96, op_year = 97,
    op_uniform = 98, op_nchi = 99, op_invnchi2_old = 100, op_invFtail_old = 101,
    op_invgammap_old = 102, op_npnchi = 103,
    op_invchi = 104,           // invchi(), version 6 and below
    op_comb = 105, op_lnfactorial = 106, op_binormal = 107, op_reldif = 108,
    op_tsvar = 109,            // operands: ssystak offset of the operator text, variable number
    op_scond = 110,            // cond() on strings; operand: number of arguments
    op_strmat = 111,
    op_matname = 112,          // operand: ssystak offset of the name
    op_I = 113, op_J = 114, op_matuniform = 115, op_mneg = 116, op_nplusm = 117,
    op_mplusm = 118, op_numasmat = 119, op_mtimesm = 120, op_mdivn = 121, op_ntimesm = 122,
    op_transpose = 123, op_joincol = 124, op_joinrow = 125, op_kron = 126,
    op_syminv = 127, op_corr = 128, op_diag = 129, op_vecdiag = 130, op_cholesky = 131,
    op_inv = 132, op_sweep = 133, op_get = 134, op_dup = 135,
    op_rcnamerange = 136,      // operand: 1 row, 2 column
    op_rcname = 137,           // operand: 1 row, 2 column
    op_submat = 138, op_el = 139, op_replay = 140, op_normalden2 = 141,
    op_date_old3 = 142,        // date(s1, s2, y) before version 10
    op_ematname = 143, op_rmatname = 144, op_returnmatname = 145,  // operand: ssystak offset
    op_dofy = 146, op_dofh = 147, op_dofq = 148, op_dofm = 149, op_dofw = 150, op_dofd = 151,
    op_hofd = 152, op_qofd = 153, op_mofd = 154, op_wofd = 155, op_halfyear = 156,
    op_quarter = 157, op_week = 158, op_doy = 159,
    op_yearly2 = 160, op_yearly3 = 161, op_halfyearly2 = 162, op_halfyearly3 = 163,
    op_quarterly2 = 164, op_quarterly3 = 165, op_monthly2 = 166, op_monthly3 = 167,
    op_weekly2 = 168, op_weekly3 = 169,
    op_yw = 170, op_ym = 171, op_yq = 172, op_yh = 173, op_Eabsk = 174, op_reverse = 175,
    op_subinstr = 176, op_subinword = 177, op_inrange = 178, op_sinrange = 179,
    op_inlist = 180, op_sinlist = 181,  // operand: number of arguments
    op_match = 182, op_abbrev = 183, op_by = 184, op_bylastcall = 185, op_byindex = 186,
    op_chi2_old = 187, op_invchi2_old = 188, op_ttail_old = 189, op_invttail_old = 190,
    op_F_old = 191, op_invF_old = 192, op_invchi2tail_old = 193,
    op_serset = 194, op_strserset = 195, op_floor = 196, op_ceil = 197, op_clip = 198,
    op_chop = 199, op_cls = 200, op_scls = 201, op_plural2 = 202, op_plural3 = 203,
    op_irecode = 204,          // operand: number of arguments
    op_char = 205, op_hadamard = 206, op_vec = 207, op_matmissing = 208,
    op_missopen = 209, op_missnum = 210, op_missstr = 211, op_missres = 212,
    op_word = 213, op_wordcount = 214, op_lnbk = 215, op_dibk = 216, op_tribk = 217,
    op_normalden3 = 218, op_gammaden = 219, op_betaden = 220, op_invibeta_old = 221,
    op_Fden = 222, op_nbetaden = 223, op_nibeta = 224, op_invnibeta_old = 225, op_nFden = 226,
    op_nFtail = 227, op_invnFtail_old = 228, op_issym = 229,
    op_dgammapda = 230, op_dgammapdx = 231, op_dgammapdada = 232, op_dgammapdadx = 233,
    op_dgammapdxdx = 234, op_logit = 235, op_invlogit = 236, op_cloglog = 237,
    op_invcloglog = 238, op_tanh = 239, op_atanh = 240, op_hyp2f1 = 241, op_proper = 242,
    op_tden = 243, op_indexnot = 244, op_regexm = 245, op_regexr = 246, op_regexs = 247,
    op_atan2 = 248, op_E1overkBin = 249, op_E1overkHyp = 250, op_strsubdp = 251,
    op_itrim = 252, op_lnnormal = 253,
    op_lnnormalden1 = 254, op_lnnormalden2 = 255, op_lnnormalden3 = 256,
    op_ibeta = 257, op_Ftail = 258, op_F = 259, op_binomialtail = 260, op_ttail = 261,
    op_invibeta = 262, op_invFtail = 263, op_invF = 264, op_invbinomialtail = 265,
    op_invttail = 266, op_ibetatail = 267, op_invibetatail = 268, op_binomial = 269,
    op_invbinomial = 270, op_invnibeta = 271, op_invnFtail = 272,
    op_invnchi2 = 280, op_npnchi2 = 281,
    op_chi2 = 292, op_chi2tail = 293, op_invchi2 = 294, op_invchi2tail = 295,
    op_gammap = 296, op_gammaptail = 297, op_invgammap = 298, op_invgammaptail = 299,
    op_byn1 = 300, op_byn2 = 301, op_Cofc = 302, op_cofC = 303,
    op_clock2 = 304, op_clock3 = 305, op_Clock2 = 306, op_Clock3 = 307,
    op_date2 = 308, op_date3 = 309,  // date()/daily() from version 10 on
    op_hours = 310, op_minutes = 311, op_seconds = 312, op_hh = 313, op_mm = 314, op_ss = 315,
    op_hhC = 316, op_mmC = 317, op_ssC = 318, op_dofc = 319, op_dofC = 320, op_cofd = 321,
    op_Cofd = 322, op_fmtwidth = 323, op_dhms = 324, op_Cdhms = 325, op_mdyhms = 326,
    op_Cmdyhms = 327, op_msofhours = 328, op_msofminutes = 329, op_msofseconds = 330,
    op_hms = 331, op_Chms = 332,
    op_rnormal0 = 333, op_rnormal1 = 334, op_rnormal2 = 335,
    op_rbeta = 336, op_rgamma = 337, op_rpoisson = 338, op_rbinomial = 339,
    op_rhypergeometric = 340, op_rnbinomial = 341, op_rt = 342, op_rchi2 = 343,
    op_poisson = 344, op_poissontail = 345, op_poissonp = 346, op_invpoisson = 347,
    op_invpoissontail = 348, op_binomialp = 349, op_nbinomial = 350, op_nbinomialtail = 351,
    op_nbinomialp = 352, op_invnbinomial = 353, op_invnbinomialtail = 354,
    op_hypergeometric = 355, op_hypergeometricp = 356;

// True for 1..356 except the unassigned numbers; the evaluator passes over
// any other word.
bool op_assigned(int op) noexcept;
// Operand words that follow the opcode (0, 1 or 2); 0 for unassigned words.
int op_operands(int op) noexcept;

// Flags of a program (exppgmdf): whether emitting op clears parallelok /
// bygroupok or sets hasmatop. Explicit subscripts (36, 75), sum() (22) and
// the serset values (194, 195) clear only parallelok.
bool op_clears_parallelok(int op) noexcept;
bool op_clears_bygroupok(int op) noexcept;
bool op_sets_hasmatop(int op) noexcept;
// Whether op reads the leap-second tables (the %tC functions and Clock()).
bool op_needs_leapsecs(int op) noexcept;

// True for an opcode whose routine is not built yet (the list in
// expr_placeholder_marks.cpp): the compiler refuses it as an unknown
// function.
bool op_placeholder(int op) noexcept;
// While one of these lives the compiler does not refuse marked opcodes: for
// unit tests of how such calls are compiled and of the evaluator's own rules
// around them, never for running user code.
class placeholder_lift {
public:
    placeholder_lift() noexcept;
    ~placeholder_lift();
    placeholder_lift(const placeholder_lift&) = delete;
    placeholder_lift& operator=(const placeholder_lift&) = delete;
    static bool active() noexcept;
};

// ---------------------------------------------------------------------------
// The built-in function tables. Each is ended by a row whose opcode is 0
// (name nullptr), except bins, dyd and join, which have fixed counts.
// Names match exactly, case included.

struct cl1_row {               // functions of fixed arity
    const char* name;
    std::int16_t opcode;
    std::uint8_t nargs;
    std::uint8_t argtype;      // argtype_num, argtype_str, argtype_none
    std::uint8_t restype;      // ty_num or ty_str
};
struct cl2_row {               // functions of variable arity
    const char* name;
    std::int16_t opcode;
    std::uint8_t minargs;
    std::uint8_t maxargs;      // 255: no limit
    std::uint8_t argtype;
    std::uint8_t restype;
};
struct oldcl1_row {            // names only older language versions know
    const char* name;
    std::int16_t opcode;
    std::uint8_t nargs;
    std::uint8_t argtype;
    std::uint8_t restype;
    std::uint8_t spare;
    std::int16_t lastver;      // last version (times 100) that knows the name
};
struct cl3_row {               // functions of one matrix giving a number
    const char* name;
    std::int16_t opcode;
};
struct cl4_row {               // functions giving a matrix (matrix context only)
    const char* name;
    std::int16_t opcode;
    std::uint8_t nargs;
    std::uint8_t argtype;      // argtype_num or argtype_mat
};
struct bins_row {              // reserved names
    const char* name;
    std::int16_t opcode;
};
struct dyd_row {               // binary operators, lowest precedence first
    const char* op;
    std::int16_t numop;
    std::int16_t strop;        // 0: not allowed on strings
};
struct join_row {              // matrix join operators
    const char* op;
    std::int16_t opcode;
};

inline constexpr int cl1_f_count = 232;
inline constexpr int cl2_f_count = 5;
inline constexpr int oldcl1_f_count = 2;
inline constexpr int cl3_f_count = 8;
inline constexpr int cl4_f_count = 12;
inline constexpr int bins_count = 4;
inline constexpr int dyd_count = 13;
inline constexpr int join_count = 2;

// The names the compiler knows: functions by class (each table ended by a
// row with a null name), reserved names, binary and join operators.
struct fntablesdf {
    cl1_row cl1_f[cl1_f_count + 1];
    cl2_row cl2_f[cl2_f_count + 1];
    oldcl1_row oldcl1_f[oldcl1_f_count + 1];
    cl3_row cl3_f[cl3_f_count + 1];
    cl4_row cl4_f[cl4_f_count + 1];
    bins_row bins[bins_count];
    dyd_row dyd[dyd_count];
    join_row join[join_count];
};
extern const fntablesdf fntables;

// ---------------------------------------------------------------------------
// Per-opcode routines of the table functions (cl1_f and oldcl1_f rows).
//
// opfuncs[op] says how the evaluator carries out opcode op when it is a
// table function: pop the arguments (the first argument is on top of its
// stack), call the routine with them in source order, push the result.
// String results are written to `out`, which has strslot_size bytes and
// never overlaps an argument; a routine writes at most strslot_size - 1
// characters and the terminating zero, and the evaluator then cuts the
// result to str_maxlen characters.
//
// form fn_none: the evaluator computes the opcode itself (operators,
// variables, abs, sign, mod, group, ..., and every specially compiled form),
// or the opcode needs a choice the table cannot make (see the "rule" notes).

using nfn0 = double (*)();
using nfn1 = double (*)(double);
using nfn2 = double (*)(double, double);
using nfn3 = double (*)(double, double, double);
using nfn4 = double (*)(double, double, double, double);
using nfn6 = double (*)(double, double, double, double, double, double);
using sfn1n = double (*)(const char*);                         // s -> n
using sfn2n = double (*)(const char*, const char*);            // s, s -> n
using sfn1s = void (*)(char* out, const char*);                // s -> s
using sfn3s = void (*)(char* out, const char*, const char*, const char*);  // s, s, s -> s
using nfn1s = void (*)(char* out, double);                     // n -> s
using nfn2s = void (*)(char* out, double, double);             // n, n -> s

enum class fnform : std::uint8_t { none, n0, n1, n2, n3, n4, n6, s1n, s2n, s1s, s3s, n1s, n2s };

// What the evaluator does around the call.
enum class fnrule : std::uint8_t {
    plain,       // call the routine; it handles missing arguments itself
    missdot,     // any missing argument gives `.` without calling the routine
    sentinel,    // a result of -2147483647 becomes `.` (dow, day, month, year)
    trunc12,     // the first two arguments go through stint first (_Binomial_old)
    floor12,     // the first two arguments go through stfloor first (binomial, binomialtail)
};

union fnptr {
    nfn0 n0;
    nfn1 n1;
    nfn2 n2;
    nfn3 n3;
    nfn4 n4;
    nfn6 n6;
    sfn1n s1n;
    sfn2n s2n;
    sfn1s s1s;
    sfn3s s3s;
    nfn1s n1s;
    nfn2s n2s;
};

struct opfunc {
    fnform form;
    fnrule rule;
    fnptr fn;    // the member named by form
};

// The evaluator's constant function table.
// Indexed by opcode (0..op_max). Among the table functions these have form
// none and are left to the evaluator: length 24, real 25, group 73,
// autocode 86, _result 92, reldif 108 (streldif, which needs the version),
// char 205 and invbinomial 270 (invbiprobcumm2 from version 10 on,
// invbiprob2 before). Every operator and specially compiled form has form
// none too.
extern const std::array<opfunc, op_max + 1> opfuncs;

// The stack effect of the operation at code[pc] as the block evaluator
// carries it out: pc is moved past the operation and its operand words and
// delta is the change in the stack's depth. False for an operation the
// block evaluator does not carry out (a string, matrix or subscript form, a
// routine of another form), or a malformed count of arguments.
bool block_stack_effect(const std::int16_t* code, int& pc, int& delta);

// A table function of numbers called with its rule applied (the arguments
// in source order): what the evaluator does around the call, for every
// caller that applies the expression functions elementwise.
inline double opfn1(const opfunc& f, double x) {
    if (f.rule == fnrule::missdot && ismissing(x)) return stmissing;
    const double r = f.fn.n1(x);
    return f.rule == fnrule::sentinel && r == -2147483647.0 ? stmissing : r;
}
inline double opfn2(const opfunc& f, double a, double b) {
    return f.rule == fnrule::missdot && (ismissing(a) || ismissing(b)) ? stmissing : f.fn.n2(a, b);
}
inline double opfn3(const opfunc& f, double a, double b, double c) {
    if (f.rule == fnrule::missdot && (ismissing(a) || ismissing(b) || ismissing(c))) return stmissing;
    if (f.rule == fnrule::trunc12) {
        a = stint(a);
        b = stint(b);
    } else if (f.rule == fnrule::floor12) {
        a = stfloor(a);
        b = stfloor(b);
    }
    return f.fn.n3(a, b, c);
}

// ---------------------------------------------------------------------------
// Routines of the specially compiled forms and of the table functions whose
// subsystem is not built yet. Until then they are placeholders (in the
// family files fn_*.cpp) that give `.` or "" (a few give a neutral value,
// noted); their opcodes are marked (expr_placeholder_marks.cpp), so the
// compiler never lets an expression reach them.
//
// Variadic numeric routines take `a` pointing at the n arguments as they lie
// on the numeric stack: a[n-1] is the first argument, a[0] the last.

// Programming functions. Xcond is built; the others are placeholders.
double Xcond(int nargs, double c, double a, double b, double m);  // m read when nargs is 4
double xinrange(double z, double a, double b);
double sinrange(const char* z, const char* a, const char* b);
double xinlist(int n, const double* a);
double sinlist(int n, const char* const* a);   // a[n-1] is the first argument
double xrecode(int n, const double* a);
double xirecode(int n, const double* a);
double stclip(double x, double a, double b);
double stchop(double x, double eps);
double streldif(double x, double y, int modern);  // modern: version 8 or later
double streplay();

// String functions (out as for opfuncs).
void stlower(char* out, const char* s);
void stupper(char* out, const char* s);
void stproper(char* out, const char* s);
void st_ltrim(char* out, const char* s);
void st_rtrim(char* out, const char* s);
void st_trim(char* out, const char* s);
void st_itrim(char* out, const char* s);
void streverse(char* out, const char* s);
void strsubdp(char* out, const char* s);
double tv_strindex(const char* s1, const char* s2);
double tv_strindexnot(const char* s1, const char* s2);
double dmatchfcn(const char* s, const char* pattern);
double lcl_wordcntfcn(const char* s);
void stsubstr(char* out, const char* s, double pos, double cnt);
void lcl_wordfcn(char* out, const char* s, double n);
void abvarfcn(char* out, const char* s, double n);
void stsubinstr(char* out, const char* s1, const char* s2, const char* s3, double n);
void stsubinword(char* out, const char* s1, const char* s2, const char* s3, double n);
void stplural(char* out, double n, const char* s, const char* p);  // p null: plural(n, s)

// Regular expressions.
double stregexm(const char* s, const char* re);
void stregexr(char* out, const char* s1, const char* re, const char* s2);
void stregexs(char* out, double n);   // the evaluator passes the negated n
// The service under them, shared with Kova: one compiled pattern (compiled
// again only when its text changes) and one saved match. regex_match saves a
// copy of s (at most n bytes, to its first zero byte) and matches it;
// regex_replace puts into out that text with the first match of re replaced
// by t, answers where the match began (-1: none, or re did not compile) and
// drops the saved match.
double regex_match(const char* s, std::size_t n, const char* re);
long regex_replace(std::string& out, const char* s, std::size_t n, const char* re, const char* t);
bool regex_hassubj();             // a regexm() match is saved
int regex_nslots();               // slots set, from the whole match up to the first unset
bool regex_slot(int k, std::string& out);  // false (out empty) when unset or no match
void regex_nosubject();           // "... prior to retrieving a subexpression", "regexm required"

// Calendar dates and clock values (d a day number, t a clock value); mdy(),
// dofh(), dofq(), dofm(), dofw() and the %tc-%tC conversions are the
// calendar's own (engine/statfn/calendar.h).
double stdow(double d);
double stmdy(int kind, double d);      // kind 1 month, 2 day, 3 year
double exdoy(double d);
double exweek(double d);
double exquarter(double d);
double exhalfyear(double d);
double weekofd(double d);
double monthofd(double d);
double quarterofd(double d);
double halfyearofd(double d);
double stything(int n, double y, double k);  // n 52, 12, 4, 2
double stdate(const char* s, const char* mask, double topyear);           // before version 10
double styhqmwd(char kind, const char* s, const char* mask, double topyear);  // y h q m w
double stclock(const char* s, const char* mask, char mode, double topyear);  // mode c, C or d
double stclock_dhms(double d, double h, double m, double s);
double stclock_Cdhms(double d, double h, double m, double s);
double sthh(char kind, double t);
double stmm(char kind, double t);
double stss(char kind, double t);
double stdof_(char kind, double t);
double tv_ofd(char kind, double d);
double sthours(double ms);
double stminutes(double ms);
double stseconds(double ms);
double stmsofhours(double h);
double stmsofminutes(double m);
double stmsofseconds(double s);

// Random numbers (one variate each): urnuni and the ef_r* functions of
// engine/statfn/urand.h.

// Services of other subsystems seen as expression functions.
double ef_fmtwidth(const char* fmt);           // `.` for an invalid format
double ef_cls(const char* cmd);                // class system: `.` (stub)
void ef_scls(char* out, const char* cmd);      // class system: "" (stub)
double ef_serset(double a, double b);          // serset value (graph engine)
void ef_strserset(char* out, double a, double b);  // serset string value (graph engine)
double ef_by();                                // by-group state: 0 (stub: not in a by-group)
double ef_bylastcall();                        // 0 (stub)
double ef_byindex();                           // 0 (stub)
double ef_byn1();                              // `.` (stub)
double ef_byn2();                              // `.` (stub)

// Distribution and special functions: engine/statfn/statfn.h.

}  // namespace talvo
