// Kova built-ins that apply a scalar function of the expression language
// (dates and clock times, distributions, rounding, special functions)
// element by element to real matrices broadcast to one shape, and the date,
// period and clock parsers and clock constructors over string and real
// matrices. The scalar routines are the expression evaluator's own, so a
// built-in and the expression function of the same name agree exactly.
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

#include "engine/expr/expr_tables.h"
#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/core/base/version_state.h"

namespace talvo {

using namespace kovabi;

namespace {

// Table function op of the expression language on the arguments v (in
// source order), with the rule the evaluator applies around it.
double callop(int op, const double* v) {
    // op indexes the table directly, and the entry's form settles how many doubles are read from
    // v. The caller must supply at least that many, in source order.
    const opfunc& f = opfuncs[static_cast<std::size_t>(op)];
    switch (f.form) {
    case fnform::n1: return opfn1(f, v[0]);
    case fnform::n2: return opfn2(f, v[0], v[1]);
    case fnform::n3: return opfn3(f, v[0], v[1], v[2]);
    case fnform::n4: return f.fn.n4(v[0], v[1], v[2], v[3]);
    case fnform::n6: return f.fn.n6(v[0], v[1], v[2], v[3], v[4], v[5]);
    // A form that takes none of these argument counts gives missing rather than an error.
    default: return kKovaMisval;
    }
}

// The functions the evaluator computes itself, written out the same way.
double wtrunc(const double* v) { return miss(v[0]) ? v[0] : stint(v[0]); }
// A missing argument comes back as it is, so its particular missing value survives. The density
// wrappers below return the one value kKovaMisval instead.
double wfloor(const double* v) { return miss(v[0]) ? v[0] : stfloor(v[0]); }
// The ceiling comes from the floor of the negated value: 2.3 gives -floor(-2.3) = 3. Missing is
// returned first, so it is never negated.
double wceil(const double* v) { return miss(v[0]) ? v[0] : -stfloor(-v[0]); }
double wmod(const double* v) { return stmod(v[0], v[1]); }
// One-argument rounding is rounding to units of 1, through the same routine as the two-argument
// form.
double wround1(const double* v) { return stround(v[0], 1.0); }
double wround2(const double* v) { return stround(v[0], v[1]); }
double wnormald1(const double* v) { return miss(v[0]) ? kKovaMisval : normald(v[0]); }
double wnormald2(const double* v) {
    const double x = v[0], s = v[1];
    // Written as !(s > 0), the test turns away zero, negative and NaN scales together, before the
    // division below.
    if (miss(x) || miss(s) || !(s > 0)) return kKovaMisval;
    const double d = normald(x);
    return miss(d) ? kKovaMisval : d / s;
}
double wnormald3(const double* v) { return normalden(v[0], v[1], v[2]); }
double wlnnormald1(const double* v) { return miss(v[0]) ? kKovaMisval : lnnormald(v[0]); }
// The logarithmic counterpart of wnormald2: the division by s becomes a subtraction of log(s), and
// the same test on s keeps that logarithm defined.
double wlnnormald2(const double* v) {
    const double x = v[0], s = v[1];
    if (miss(x) || miss(s) || !(s > 0)) return kKovaMisval;
    const double d = lnnormald(x);
    return miss(d) ? kKovaMisval : d - std::log(s);
}
double wlnnormald3(const double* v) { return lnnormalden(v[0], v[1], v[2]); }
double winvbinomial(const double* v) {
    // The version number is read at each evaluation, so the setting in force when the built-in
    // runs picks the routine.
    return verstate.vernum >= 1000 ? invbiprobcumm2(v[0], v[1], v[2]) : invbiprob2(v[0], v[1], v[2]);
}
// atan2 takes the point's coordinates in the order (x, y).
double watan2(const double* v) { return statan2(v[1], v[0]); }

using wfn = double (*)(const double*);

// The n arguments must be matrices (3102), then real (3253), then
// c-conformable with the largest row and column counts (3200). The result
// is a new real matrix; f gets each element's arguments in order.
template <class F>
void broadcast(int n, F f) {
    // Six is the most arguments any caller may pass: this array and the buffer v below are both
    // sized for it, and n is not tested here.
    std::array<const mobjdf*, 6> a{};
    i32 R = 0, C = 0;
    for (int k = 0; k < n; ++k) {
        a[static_cast<std::size_t>(k)] = arg(n, k);
        if (notmat(a[static_cast<std::size_t>(k)])) return;
    }
    // Type is checked in a separate pass after the matrix test, so a later argument that is no
    // matrix is reported before an earlier one of the wrong type.
    for (int k = 0; k < n; ++k)
        if (notrealarg(a[static_cast<std::size_t>(k)])) return;
    // The result takes the largest row count and the largest column count, which may come from
    // different arguments: a 3 by 1 and a 1 by 4 argument give R = 3 and C = 4. Each argument is
    // then held against that shape.
    for (int k = 0; k < n; ++k) {
        R = std::max(R, a[static_cast<std::size_t>(k)]->rows);
        C = std::max(C, a[static_cast<std::size_t>(k)]->cols);
    }
    for (int k = 0; k < n; ++k)
        if (!iscconformable(R, C, a[static_cast<std::size_t>(k)])) return void(fail(3200));
    mobjdf* r = m_mktmpnz(kElReal, R, C);
    if (!r) return;
    double* d = dbl(r);
    // A lone array already has its elements laid out in result order, so f can read straight from
    // the source. This works for one argument only, since f expects its arguments side by side in
    // memory; a view has no such block of doubles and takes the general path.
    if (n == 1 && !a[0]->vkind) {
        const double* s = dbl(a[0]);
        for (i32 i = 0; i < R; ++i) {
            // A break is looked for once per row, and the unfinished result has to be freed
            // because it has not yet been handed to result().
            if (brk()) return mo_freemat(r);
            for (i64 k = i64{i} * C, e = k + C; k < e; ++k) d[k] = f(s + k);
        }
    } else {
        double v[6];
        for (i32 i = 0; i < R; ++i) {
            if (brk()) return mo_freemat(r);
            for (i32 j = 0; j < C; ++j) {
                // Gathers the element's arguments side by side. cconformidx maps (i, j) of the
                // result to an element of m, which is how a row, a column or a single value is
                // repeated, and rel reads it from a view or an array.
                for (int k = 0; k < n; ++k) {
                    const mobjdf* m = a[static_cast<std::size_t>(k)];
                    v[k] = rel(m, cconformidx(R, C, i, j, m));
                }
                d[i64{i} * C + j] = f(v);
            }
        }
    }
    result(n, r);
}

// One wrapper: its handler id, error name, and either an expression opcode
// or a routine of its own.
struct wrapdf {
    int id;
    const char* name;
    // 0 marks an entry served by fn, so an opcode of value 0 could not be listed here.
    int op;
    wfn fn;
};

// Each row becomes a handler of its own, and its position does not matter. Adding a row is enough
// to install it, but its id must be unique, or the later row replaces the earlier one in cbilist.
// Opcodes may repeat: Binomial() and binomialtail() share one.
constexpr wrapdf kWraps[] = {
    // dates and periods
    {330, "month()", op_month, nullptr},
    {331, "day()", op_day, nullptr},
    {332, "year()", op_year, nullptr},
    {333, "dow()", op_dow, nullptr},
    {347, "doy()", op_doy, nullptr},
    {346, "week()", op_week, nullptr},
    {345, "quarter()", op_quarter, nullptr},
    {344, "halfyear()", op_halfyear, nullptr},
    {334, "dofy()", op_dofy, nullptr},
    {335, "dofh()", op_dofh, nullptr},
    {336, "dofq()", op_dofq, nullptr},
    {337, "dofm()", op_dofm, nullptr},
    {338, "dofw()", op_dofw, nullptr},
    {339, "dofd()", op_dofd, nullptr},
    {340, "hofd()", op_hofd, nullptr},
    {341, "qofd()", op_qofd, nullptr},
    {342, "mofd()", op_mofd, nullptr},
    {343, "wofd()", op_wofd, nullptr},
    {348, "yw()", op_yw, nullptr},
    {349, "ym()", op_ym, nullptr},
    {350, "yq()", op_yq, nullptr},
    {351, "yh()", op_yh, nullptr},
    {352, "mdy()", op_mdy, nullptr},
    // clock values
    {365, "cofC()", op_cofC, nullptr},
    {364, "Cofc()", op_Cofc, nullptr},
    {369, "hours()", op_hours, nullptr},
    {370, "minutes()", op_minutes, nullptr},
    {371, "seconds()", op_seconds, nullptr},
    {386, "msofhours()", op_msofhours, nullptr},
    {387, "msofminutes()", op_msofminutes, nullptr},
    {388, "msofseconds()", op_msofseconds, nullptr},
    {372, "hh()", op_hh, nullptr},
    {373, "hhC()", op_hhC, nullptr},
    {374, "mm()", op_mm, nullptr},
    {375, "mmC()", op_mmC, nullptr},
    {376, "ss()", op_ss, nullptr},
    {377, "ssC()", op_ssC, nullptr},
    {378, "dofc()", op_dofc, nullptr},
    {379, "dofC()", op_dofC, nullptr},
    {380, "cofd()", op_cofd, nullptr},
    {381, "Cofd()", op_Cofd, nullptr},
    {389, "dhms()", op_dhms, nullptr},
    {390, "Cdhms()", op_Cdhms, nullptr},
    {405, "hms()", op_hms, nullptr},
    {406, "Chms()", op_Chms, nullptr},
    {391, "mdyhms()", op_mdyhms, nullptr},
    {392, "Cmdyhms()", op_Cmdyhms, nullptr},
    // rounding and arithmetic
    {38, "trunc()", 0, wtrunc},
    {51, "floor()", 0, wfloor},
    {52, "ceil()", 0, wceil},
    {404, "floatround()", op_float, nullptr},
    {217, "mod()", 0, wmod},
    {218, "comb()", op_comb, nullptr},
    {216, "atan2()", 0, watan2},
    // normal, gamma and chi-squared
    {211, "normal()", op_normal, nullptr},
    {204, "invnormal()", op_invnormal, nullptr},
    {320, "lnnormal()", op_lnnormal, nullptr},
    {180, "binormal()", op_binormal, nullptr},
    {219, "digamma()", op_digamma, nullptr},
    {220, "trigamma()", op_trigamma, nullptr},
    {181, "chi2()", op_chi2, nullptr},
    {182, "chi2tail()", op_chi2tail, nullptr},
    {195, "invchi2()", op_invchi2, nullptr},
    {196, "invchi2tail()", op_invchi2tail, nullptr},
    {192, "gammap()", op_gammap, nullptr},
    {383, "gammaptail()", op_gammaptail, nullptr},
    {199, "invgammap()", op_invgammap, nullptr},
    {384, "invgammaptail()", op_invgammaptail, nullptr},
    {183, "dgammapda", op_dgammapda, nullptr},
    {184, "dgammapdx", op_dgammapdx, nullptr},
    {185, "dgammapdada", op_dgammapdada, nullptr},
    {186, "dgammapdadx", op_dgammapdadx, nullptr},
    {187, "dgammapdxdx", op_dgammapdxdx, nullptr},
    {191, "gammaden()", op_gammaden, nullptr},
    // beta, t, F and binomial
    {178, "betaden()", op_betaden, nullptr},
    {214, "tden()", op_tden, nullptr},
    {215, "ttail()", op_ttail, nullptr},
    {205, "invttail()", op_invttail, nullptr},
    {188, "F()", op_F, nullptr},
    {190, "Ftail()", op_Ftail, nullptr},
    {189, "Fden()", op_Fden, nullptr},
    {197, "invF()", op_invF, nullptr},
    {198, "invFtail()", op_invFtail, nullptr},
    {193, "ibeta()", op_ibeta, nullptr},
    {393, "ibetatail()", op_ibetatail, nullptr},
    {200, "invibeta()", op_invibeta, nullptr},
    {394, "invibetatail()", op_invibetatail, nullptr},
    {179, "Binomial()", op_binomialtail, nullptr},
    {395, "binomialtail()", op_binomialtail, nullptr},
    {396, "binomial()", op_binomial, nullptr},
    {194, "invbinomial()", 0, winvbinomial},
    {397, "invbinomialtail()", op_invbinomialtail, nullptr},
    // noncentral distributions
    {207, "nchi2()", op_nchi, nullptr},
    {201, "invnchi2()", op_invnchi2, nullptr},
    {213, "npnchi2()", op_npnchi2, nullptr},
    {206, "nbetaden()", op_nbetaden, nullptr},
    {210, "nibeta()", op_nibeta, nullptr},
    {203, "invnibeta()", op_invnibeta, nullptr},
    {208, "nFden()", op_nFden, nullptr},
    {209, "nFtail()", op_nFtail, nullptr},
    {202, "invnFtail()", op_invnFtail, nullptr},
};
// Taken from the table itself, so the installer cannot fall out of step with it.
constexpr std::size_t kNWraps = sizeof kWraps / sizeof kWraps[0];

// A handler receives nothing but the argument count, so the row number is built in as a template
// parameter. That gives each table row a distinct function to store.
template <std::size_t I>
void biwrap(int n) {
    const wrapdf& w = kWraps[I];
    mvm.m_xeqerrid = w.name;
    // Rows with their own routine pass the function pointer directly. The others pass a small
    // closure that holds a copy of the opcode and goes through callop for each element.
    if (w.op == 0)
        broadcast(n, w.fn);
    else
        broadcast(n, [op = w.op](const double* v) { return callop(op, v); });
}

// The fold assigns one slot per index, from the first row of kWraps to the last.
template <std::size_t... I>
void installwraps(std::index_sequence<I...>) {
    ((cbilist[kWraps[I].id] = biwrap<I>), ...);
}

// Built-ins whose routine depends on the argument count.
void bywidth(int n, const char* name, wfn f1, wfn f2, wfn f3) {
    // The name is set before the count is tested, so that a 3001 is already reported under it.
    mvm.m_xeqerrid = name;
    // A null routine means the built-in has no form with that many arguments. round() passes null
    // for three, so three arguments end in 3001, as does any count outside 1 to 3.
    const wfn f = n == 1 ? f1 : n == 2 ? f2 : n == 3 ? f3 : nullptr;
    if (!f) return void(fail(3001));
    broadcast(n, f);
}
void biround(int n) { bywidth(n, "round()", wround1, wround2, nullptr); }
void binormalden(int n) { bywidth(n, "normalden()", wnormald1, wnormald2, wnormald3); }
void bilnnormalden(int n) { bywidth(n, "lnnormalden()", wlnnormald1, wlnnormald2, wlnnormald3); }

// The string parsers: strings and masks (string matrices), and a real
// matrix of top years when there is a third argument.
enum class parser { date9, date, clock, Clock, y, h, q, m, w };

// date9 goes through stdate while date shares stclock with the clock parsers, told apart by the
// letter. The periodic parsers differ only in the letter given to styhqmwd, and the default branch
// serves w.
double parse1(parser p, const char* s, const char* mask, double top) {
    switch (p) {
    case parser::date9: return stdate(s, mask, top);
    case parser::date: return stclock(s, mask, 'd', top);
    case parser::clock: return stclock(s, mask, 'c', top);
    case parser::Clock: return stclock(s, mask, 'C', top);
    case parser::y: return styhqmwd('y', s, mask, top);
    case parser::h: return styhqmwd('h', s, mask, top);
    case parser::q: return styhqmwd('q', s, mask, top);
    case parser::m: return styhqmwd('m', s, mask, top);
    default: return styhqmwd('w', s, mask, top);
    }
}

// Common body of the parsers. Strings, masks and top years are broadcast to one shape, so a single
// mask can serve a whole matrix of strings.
void biparse(int n, const char* name, parser p) {
    mvm.m_xeqerrid = name;
    const mobjdf* s = arg(n, 0);
    const mobjdf* mask = arg(n, 1);
    // top stays null without a third argument, so each later use of it is guarded.
    const mobjdf* top = n == 3 ? arg(n, 2) : nullptr;
    if (notmat(s) || notmat(mask) || (top && notmat(top))) return;
    if ((!isstr(s) || !isstr(mask)) && fail(3254)) return;
    if (top && notrealarg(top)) return;
    // The result's shape comes from the strings and masks first, then grows to cover the top years
    // if they were given.
    i32 R = std::max(s->rows, mask->rows), C = std::max(s->cols, mask->cols);
    if (top) R = std::max(R, top->rows), C = std::max(C, top->cols);
    if ((!iscconformable(R, C, s) || !iscconformable(R, C, mask) || (top && !iscconformable(R, C, top))) &&
        fail(3200))
        return;
    mobjdf* r = m_mktmpnz(kElReal, R, C);
    if (!r) return;
    // Two buffers are needed because both texts must stay valid together until parse1 has run.
    char b1[256], b2[256];
    for (i32 i = 0; i < R; ++i) {
        // As in broadcast, a break gives up between rows and frees the partial result.
        if (brk()) return mo_freemat(r);
        for (i32 j = 0; j < C; ++j) {
            i64 l1, l2;
            const char* t1 = stext(s, cconformidx(R, C, i, j, s), b1, &l1);
            const char* t2 = stext(mask, cconformidx(R, C, i, j, mask), b2, &l2);
            // Without a third argument the routines still take a top year, and missing is what
            // they are handed.
            const double y = top ? rel(top, cconformidx(R, C, i, j, top)) : kKovaMisval;
            dbl(r)[i64{i} * C + j] = parse1(p, t1, t2, y);
        }
    }
    result(n, r);
}

void bidate(int n) { biparse(n, "date()", parser::date); }
// Both date parsers report errors as date(); only the slot and the routine differ.
void bidate_v9(int n) { biparse(n, "date()", parser::date9); }
void biyearly(int n) { biparse(n, "yearly()", parser::y); }
void bihalfyearly(int n) { biparse(n, "halfyearly()", parser::h); }
void biquarterly(int n) { biparse(n, "quarterly()", parser::q); }
void bimonthly(int n) { biparse(n, "monthly()", parser::m); }
void biweekly(int n) { biparse(n, "weekly()", parser::w); }
void bic0lock(int n) { biparse(n, "clock()", parser::clock); }
void bic1lock(int n) { biparse(n, "Clock()", parser::Clock); }

}  // namespace

void kova_bi_wrap_install() {
    // None of the ids assigned below occurs in kWraps, so the two groups do not overwrite each
    // other whichever is installed first. A new id must keep it that way.
    installwraps(std::make_index_sequence<kNWraps>{});
    cbilist[39] = biround;
    cbilist[212] = binormalden;
    cbilist[321] = bilnnormalden;
    cbilist[368] = bidate;
    cbilist[324] = bidate_v9;
    cbilist[325] = biyearly;
    cbilist[326] = bihalfyearly;
    cbilist[327] = biquarterly;
    cbilist[328] = bimonthly;
    cbilist[329] = biweekly;
    cbilist[366] = bic0lock;
    cbilist[367] = bic1lock;
}

}  // namespace talvo
