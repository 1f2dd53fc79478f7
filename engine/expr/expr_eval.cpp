// The expression evaluator (genxeq) and its entry points: xeq, sxeq, the
// observation-selection tests, matrix evaluation and the per-command
// initialisation. The block evaluator and the parallel entry points are in
// expr_block.cpp.
#include "engine/expr/expr_eval.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/runstate.h"
#include "engine/core/base/safemalloc.h"
#include "engine/core/base/version_state.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_elemops.h"
#include "engine/expr/fn_math.h"
#include "engine/lang/lexical.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/statfn/numutil.h"

namespace talvo {

using namespace elemops;

// Shared by all threads, unlike the running flag below: a second matrix evaluation started while
// one runs would reset the counter and replace the work area pointer, so only one may run at a
// time.
matevaldf mateval;

namespace {

// Raised by xeqmat_g just before it evaluates and lowered on each way out, an exception included.
thread_local bool xeqmat_running = false;

// The exception that ends a matrix evaluation.
struct xeqmat_abort_ex {
    // Becomes the return value of xeqmat_g, which catches the exception.
    int rc;
};

// Copies at most max characters of src to dst (not overlapping): str_maxlen
// after an operation, strlit_maxlen for a literal or a whole slot.
inline void putstr(char* dst, const char* src, std::size_t max = str_maxlen) {
    // dst needs room for max + 1 bytes. A longer src is cut at max, and src need not be terminated
    // within the first max bytes.
    const std::size_t n = strnlen(src, max);
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

// Cuts x0 to x1 into n intervals of equal width and returns the upper bound of the one holding x.
// With x = 3, n = 4, x0 = 0 and x1 = 10 the step is 2.5, the bound 2.5 is too small and 5 is
// returned. Bad limits give `.` even when x is missing; with good limits a missing x comes back
// unchanged.
double xeqacode(double x, double n, double x0, double x1) {
    if (!(n > 0 && n < 1000 && x0 < x1 && !miss(x0) && !miss(x1))) return kDot;
    if (miss(x)) return x;
    const double step = (x1 - x0) / n;
    const int steps = static_cast<int>(n);
    double bound = x0;
    // Tests the first n - 1 bounds only. A larger x, even one above x1, falls through to x1
    // itself, so rounding built up in bound never shows in the last interval. An x below x0 gets
    // the first bound.
    for (int k = 1; k < steps; ++k) {
        bound += step;
        if (x <= bound) return bound;
    }
    return x1;
}

// Trims blanks at both ends in a local copy, as s is a stack slot that is only read here. Text
// that cnvstoz does not accept gives `.`.
double xeqreal(const char* s) {
    char buf[strslot_size];
    while (*s == ' ') ++s;
    std::size_t n = strnlen(s, strslot_size - 1);
    while (n > 0 && s[n - 1] == ' ') --n;
    std::memcpy(buf, s, n);
    buf[n] = '\0';
    double x = 0;
    return cnvstoz(buf, &x, 1) == 0 ? x : kDot;
}

// string(x) and string(x, fmt) into out.
void xeqstring(char* out, double x, const char* fmt) {
    // Set first so that a format refused by chkfmt yields an empty string. It also means that out
    // and fmt must not be the same buffer.
    out[0] = '\0';
    if (fmt != nullptr && chkfmt(fmt, 1) != 0) return;
    // Set to 0 for this one sreforms call and put back at once, since it is global state that
    // other output also reads.
    const unsigned char dpc = numfmtstate.talvo_dpc;
    numfmtstate.talvo_dpc = 0;
    const char* s = sreforms(fmt != nullptr ? fmt : "%9.0g", x);
    numfmtstate.talvo_dpc = dpc;
    while (*s == ' ') ++s;
    putstr(out, s);
}

// The subscript target of an explicit subscript s, or 0 when it is outside
// the sub-range (or the data).
inline std::int32_t subtarget(const exppgmdf* pgm, double s) {
    // Written as a negated range test so that NaN fails too, and done before the cast, which is
    // undefined for values that do not fit.
    if (!(s >= zminlong && s <= zmaxlong)) return 0;
    // Subscripts count from the start of the sub-range and are truncated toward zero. With nobss1
    // = 11 and nobss2 = 20, a subscript of 3.7 gives observation 13, while 0.5 gives 10, which is
    // outside and returns 0. The 64-bit sum cannot overflow.
    const std::int64_t t = static_cast<std::int64_t>(std::trunc(s)) + pgm->nobss1 - 1;
    if (t < pgm->nobss1 || t > pgm->nobss2 || t < 1 || t > dataset.nobs) return 0;
    return static_cast<std::int32_t>(t);
}

}  // namespace

// ===================================================================================
// genxeq

void genxeq(exppgmdf* pgm, std::int32_t obs, double* result, char* sresult) {
    // Numbers, strings and matrix entries live on three separate stacks, and an operator takes its
    // arguments from the stack of their type. Infix operators find the left operand below the
    // right one; functions find their first argument on top. The code has no jumps, so each word
    // is reached once, in order.
    xeqstackdf st;
    double* const base = st.num;
    double* sp = base;  // next free numeric slot
    int ns = 0;         // string slots in use
    char tmp[strslot_size];

    // Running totals live in the program and persist between calls. They restart only at nobs1, so
    // sum() is right only when observations are evaluated in ascending order from there, with
    // pgm's range already set.
    if (obs == pgm->nobs1)
        for (int k = 0; k <= pgm->lastsum && k < exppgm_maxsum; ++k) pgm->sumacc[k] = 0.0;

    const std::int16_t* const code = pgm->code;
    const int last = pgm->lastcode;
    // lastcode is the index of the last word, not a count: -1 is an empty program and 0 a program
    // of one word.
    if (last < 0) {
        if (result) *result = kDot;
        if (sresult) sresult[0] = '\0';
        return;
    }
    for (int pc = 0; pc <= last;) {
        const int op = code[pc++];
        switch (op) {
        // --- values --------------------------------------------------------------
        case op_numvar: *sp++ = talvo_data(code[pc++], obs); break;
        // Numeric literals are indexed from 1 in the code, whereas string literals are plain byte
        // offsets into their pool.
        case op_numlit: *sp++ = litpool.systak[code[pc++] - 1]; break;
        case op_strlit: putstr(st.str[ns++], litpool.ssystak + code[pc++], strlit_maxlen); break;
        case op_strvar: stalvo_data(code[pc++], obs, st.str[ns++]); break;
        case op_numvarsub: {
            const int v = code[pc++];
            // The subscript's slot is reused for the value, so the stack depth does not change.
            // Target 0 means out of range and gives `.`.
            const std::int32_t t = subtarget(pgm, sp[-1]);
            sp[-1] = t != 0 ? talvo_data(v, t) : kDot;
            break;
        }
        case op_strvarsub: {
            const int v = code[pc++];
            // The subscript leaves the numeric stack and the value goes onto the string stack; out
            // of range gives an empty string.
            const std::int32_t t = subtarget(pgm, *--sp);
            if (t != 0)
                stalvo_data(v, t, st.str[ns++]);
            else
                st.str[ns++][0] = '\0';
            break;
        }
        // Takes two operand words: the pool offset of the recipe text and a number handed on to
        // rcpxeq. The text is normalised into a local recipe at each evaluation.
        case op_tsvar: {
            recipedf recipe;
            rcpnormalize(&recipe, litpool.ssystak + code[pc]);
            *sp++ = rcpxeq(&recipe, code[pc + 1], obs);
            pc += 2;
            break;
        }
        // Position within the sub-range, not the data: with nobss1 = 11, observation 13 gives 3.
        case op_n: *sp++ = obs - pgm->nobss1 + 1; break;
        case op_N: *sp++ = static_cast<double>(pgm->nobss2) - pgm->nobss1 + 1; break;
        case op_cons: *sp++ = 1.0; break;
        case op_rc: *sp++ = cmdloop.captrc; break;
        case op_sum: {
            double& acc = pgm->sumacc[code[pc++] - 1];
            const double x = sp[-1];
            // A missing value adds nothing but still receives the total so far: 2, `.`, 3 gives 2,
            // 2, 5.
            if (!miss(x)) acc += x;
            sp[-1] = acc;
            break;
        }
        case op_coefmark: ++pc; break;
        case op_dup: sp[0] = sp[-1]; ++sp; break;

        // --- numeric operators ------------------------------------------------------
        case op_add: --sp; sp[-1] = e_add(sp[-1], sp[0]); break;
        case op_sub: --sp; sp[-1] = e_sub(sp[-1], sp[0]); break;
        case op_mul: --sp; sp[-1] = e_mul(sp[-1], sp[0]); break;
        case op_div: --sp; sp[-1] = e_div(sp[-1], sp[0]); break;
        case op_pow: --sp; sp[-1] = e_pow(sp[-1], sp[0]); break;
        case op_neg: sp[-1] = e_neg(sp[-1]); break;
        case op_not: sp[-1] = e_not(sp[-1]); break;
        case op_and: --sp; sp[-1] = e_and(sp[-1], sp[0]); break;
        case op_or: --sp; sp[-1] = e_or(sp[-1], sp[0]); break;
        case op_eq: case op_ne: case op_ge: case op_le: case op_lt: case op_gt:
            --sp;
            sp[-1] = e_cmp(op, sp[-1], sp[0], verstate.mvmodern != 0);
            break;

        // --- string operators ---------------------------------------------------------
        case op_strcat: {
            // Appends to the left operand in its own slot. Both lengths are capped, so lb cannot
            // wrap below zero and the joined text is cut at str_maxlen, even when the left side is
            // a longer literal.
            char* a = st.str[ns - 2];
            const char* b = st.str[ns - 1];
            const std::size_t la = strnlen(a, str_maxlen);
            const std::size_t lb = std::min(strnlen(b, str_maxlen), static_cast<std::size_t>(str_maxlen) - la);
            std::memcpy(a + la, b, lb);
            a[la + lb] = '\0';
            --ns;
            break;
        }
        case op_seq: case op_sne: case op_sge: case op_sle: case op_slt: case op_sgt: {
            // Compares by byte value, so case matters. Both strings are popped and the 0 or 1 goes
            // onto the numeric stack.
            const int c = std::strcmp(st.str[ns - 2], st.str[ns - 1]);
            ns -= 2;
            bool r = false;
            switch (op) {
            case op_seq: r = c == 0; break;
            case op_sne: r = c != 0; break;
            case op_sge: r = c >= 0; break;
            case op_sle: r = c <= 0; break;
            case op_slt: r = c < 0; break;
            default: r = c > 0; break;
            }
            *sp++ = r ? 1.0 : 0.0;
            break;
        }

        // --- numeric functions carried out here ---------------------------------------
        case op_abs: sp[-1] = e_abs(sp[-1]); break;
        case op_sign: sp[-1] = e_sign(sp[-1]); break;
        case op_int: sp[-1] = e_int(sp[-1]); break;
        case op_floor: sp[-1] = e_floor(sp[-1]); break;
        case op_ceil: sp[-1] = e_ceil(sp[-1]); break;
        case op_log10: sp[-1] = e_log10(sp[-1]); break;
        case op_mod: {
            const double x = *--sp, y = sp[-1];  // x first (on top)
            sp[-1] = stmod(x, y);
            break;
        }
        case op_round: {
            // The operand word is the number of arguments written; with one, the rounding unit is
            // 1.
            const int n = code[pc++];
            if (n == 1) {
                sp[-1] = stround(sp[-1], 1.0);
            } else {
                const double x = *--sp, y = sp[-1];
                sp[-1] = stround(x, y);
            }
            break;
        }
        // The operand word gives the argument count. Moving sp down by n makes the arguments an
        // array starting at sp, with the last argument first; the result then takes the lowest
        // slot. The recode and list opcodes below work the same way.
        case op_max_: case op_min_: {
            const int n = code[pc++];
            sp -= n;
            *sp = xeqmxmn(op == op_max_, n, sp);
            ++sp;
            break;
        }
        case op_autocode: {
            // Reads all four arguments before sp moves, since the result overwrites the slot of
            // the deepest one, x1.
            const double x = sp[-1], n = sp[-2], x0 = sp[-3], x1 = sp[-4];
            sp -= 3;
            sp[-1] = xeqacode(x, n, x0, x1);
            break;
        }
        case op_group: sp[-1] = xeqgroup(pgm, sp[-1], obs); break;
        case op_result: {
            const double x = sp[-1];
            // A missing index is left on the stack as it is. Otherwise it is truncated, so 2.9
            // reads element 2, and anything outside 0 to 20 gives `.`.
            if (miss(x)) break;
            const double k = std::trunc(x);
            sp[-1] = k >= 0 && k <= 20 ? macstate.usresult[static_cast<int>(k)] : kDot;
            break;
        }
        case op_normalden1: sp[-1] = miss(sp[-1]) ? kDot : normald(sp[-1]); break;
        case op_normalden2: {
            const double x = *--sp, s = sp[-1];
            double r = kDot;
            if (!miss(x) && !miss(s) && s > 0) {
                const double d = normald(x);
                if (!miss(d)) r = d / s;
            }
            sp[-1] = r;
            break;
        }
        case op_normalden3: {
            const double x = sp[-1], m = sp[-2], s = sp[-3];
            sp -= 2;
            sp[-1] = normalden(x, m, s);
            break;
        }
        case op_lnnormalden1: sp[-1] = miss(sp[-1]) ? kDot : lnnormald(sp[-1]); break;
        case op_lnnormalden2: {
            const double x = *--sp, s = sp[-1];
            double r = kDot;
            if (!miss(x) && !miss(s) && s > 0) {
                const double d = lnnormald(x);
                if (!miss(d)) r = d - std::log(s);
            }
            sp[-1] = r;
            break;
        }
        case op_lnnormalden3: {
            const double x = sp[-1], m = sp[-2], s = sp[-3];
            sp -= 2;
            sp[-1] = lnnormalden(x, m, s);
            break;
        }
        case op_rnormal0: *sp++ = ef_rnormal(0, 1); break;
        case op_rnormal1: sp[-1] = ef_rnormal(sp[-1], 1); break;
        case op_rnormal2: {
            const double m = *--sp, s = sp[-1];
            sp[-1] = ef_rnormal(m, s);
            break;
        }
        case op_reldif: {
            const double x = *--sp, y = sp[-1];
            sp[-1] = streldif(x, y, verstate.vernum >= 800 ? 1 : 0);
            break;
        }
        case op_invbinomial: {
            const double n = sp[-1], k = sp[-2], p = sp[-3];
            sp -= 2;
            // The version in force chooses between two routines, so the same expression can give
            // different results under different versions.
            sp[-1] = verstate.vernum >= 1000 ? invbiprobcumm2(n, k, p) : invbiprob2(n, k, p);
            break;
        }
        case op_cond: {
            // n is 3 or 4, and m stays `.` when the fourth argument was not given. Both branches
            // have been evaluated by now, so a sum() inside the branch not chosen has still added
            // to its total.
            const int n = code[pc++];
            const double c = sp[-1], a = sp[-2], b = sp[-3], m = n == 4 ? sp[-4] : kDot;
            sp -= n - 1;
            sp[-1] = Xcond(n, c, a, b, m);
            break;
        }
        case op_recode: case op_irecode: {
            const int n = code[pc++];
            sp -= n;
            *sp = op == op_recode ? xrecode(n, sp) : xirecode(n, sp);
            ++sp;
            break;
        }
        case op_inrange: {
            const double z = sp[-1], a = sp[-2], b = sp[-3];
            sp -= 2;
            sp[-1] = xinrange(z, a, b);
            break;
        }
        case op_inlist: {
            const int n = code[pc++];
            sp -= n;
            *sp = xinlist(n, sp);
            ++sp;
            break;
        }

        // --- string functions carried out here ------------------------------------
        case op_length: {
            *sp++ = static_cast<double>(std::strlen(st.str[--ns]));
            break;
        }
        case op_real: *sp++ = xeqreal(st.str[--ns]); break;
        case op_char: {
            const double x = *--sp;
            char* s = st.str[ns++];
            // The fraction is dropped, so 65.9 gives the character with code 65. Anything outside
            // the range, 0 included, gives an empty string rather than a byte that would end the
            // string early.
            if (x >= 1 && x < 256) {
                s[0] = static_cast<char>(static_cast<int>(x));
                s[1] = '\0';
            } else {
                s[0] = '\0';
            }
            break;
        }
        case op_string: {
            const int n = code[pc++];
            const double x = *--sp;
            // With a format, the number's text replaces the format in its slot. It is built in tmp
            // because xeqstring clears its output before it reads the format. Without one, a new
            // slot is taken.
            if (n == 2) {
                xeqstring(tmp, x, st.str[ns - 1]);
                putstr(st.str[ns - 1], tmp);
            } else {
                xeqstring(st.str[ns++], x, nullptr);
            }
            break;
        }
        case op_substr: {
            const double pos = sp[-1], cnt = sp[-2];
            sp -= 2;
            // Goes through tmp because source and result share a slot. The string functions that
            // follow do the same.
            stsubstr(tmp, st.str[ns - 1], pos, cnt);
            putstr(st.str[ns - 1], tmp);
            break;
        }
        case op_word: case op_abbrev: {
            const double n = *--sp;
            if (op == op_word)
                lcl_wordfcn(tmp, st.str[ns - 1], n);
            else
                abvarfcn(tmp, st.str[ns - 1], n);
            putstr(st.str[ns - 1], tmp);
            break;
        }
        case op_subinstr: case op_subinword: {
            const double n = *--sp;
            const char* s1 = st.str[ns - 1];
            const char* s2 = st.str[ns - 2];
            const char* s3 = st.str[ns - 3];
            if (op == op_subinstr)
                stsubinstr(tmp, s1, s2, s3, n);
            else
                stsubinword(tmp, s1, s2, s3, n);
            // Three strings go in and one comes out, in the slot of the third. The pointers above
            // are used up before that slot is overwritten.
            ns -= 2;
            putstr(st.str[ns - 1], tmp);
            break;
        }
        case op_plural2: case op_plural3: {
            const double n = *--sp;
            if (op == op_plural2) {
                stplural(tmp, n, st.str[ns - 1], nullptr);
            } else {
                stplural(tmp, n, st.str[ns - 1], st.str[ns - 2]);
                --ns;
            }
            putstr(st.str[ns - 1], tmp);
            break;
        }
        case op_sinrange: {
            const double r = sinrange(st.str[ns - 1], st.str[ns - 2], st.str[ns - 3]);
            ns -= 3;
            *sp++ = r;
            break;
        }
        case op_sinlist: {
            const int n = code[pc++];
            const char* args[strstack_slots];
            // Keeps the stack order: args[0] is the deepest string and args[n - 1] the top one. n
            // cannot exceed the array, as all n strings sit on the string stack.
            for (int k = 0; k < n; ++k) args[k] = st.str[ns - n + k];
            const double r = sinlist(n, args);
            ns -= n;
            *sp++ = r;
            break;
        }
        case op_scond: {
            const int n = code[pc++];
            // Zero picks b, and a missing condition picks m only in the four-argument form; with
            // three arguments it counts as true and picks a.
            const double c = *--sp;
            // a on top, then b, then m
            const char* pick = c == 0 ? st.str[ns - 2] : (n == 4 && miss(c)) ? st.str[ns - 3] : st.str[ns - 1];
            // The deepest string slot is where the result must end up: b's slot for n = 3, m's for
            // n = 4. If the chosen string is already there the copy is skipped, because putstr
            // must not be given overlapping buffers.
            char* dest = st.str[ns - (n - 1)];
            if (pick != dest) putstr(dest, pick, strlit_maxlen);
            ns -= n - 2;
            break;
        }
        // missing() is spread over several opcodes: this one clears the flag, each argument then
        // pops itself and may set it, and op_missres pushes the outcome. An empty string counts as
        // missing.
        case op_missopen: st.missflag = 0; break;
        case op_missnum:
            if (miss(*--sp)) st.missflag = 1;
            break;
        case op_missstr:
            if (st.str[--ns][0] == '\0') st.missflag = 1;
            break;
        case op_missres: *sp++ = st.missflag; break;

        // --- dates and clocks from strings ----------------------------------------
        case op_date_old2: case op_date2: case op_clock2: case op_Clock2:
        case op_yearly2: case op_halfyearly2: case op_quarterly2: case op_monthly2: case op_weekly2:
        case op_date_old3: case op_date3: case op_clock3: case op_Clock3:
        case op_yearly3: case op_halfyearly3: case op_quarterly3: case op_monthly3: case op_weekly3: {
            const bool three = op == op_date_old3 || op == op_date3 || op == op_clock3 || op == op_Clock3 ||
                               op == op_yearly3 || op == op_halfyearly3 || op == op_quarterly3 ||
                               op == op_monthly3 || op == op_weekly3;
            // Only the three-argument forms have a number to pop; the others pass `.` to the
            // conversion routine. The string is on top of its mask.
            const double top = three ? *--sp : kDot;
            const char* s = st.str[ns - 1];
            const char* mask = st.str[ns - 2];
            double r = kDot;
            switch (op) {
            case op_date_old2: case op_date_old3: r = stdate(s, mask, top); break;
            case op_date2: case op_date3: r = stclock(s, mask, 'd', top); break;
            case op_clock2: case op_clock3: r = stclock(s, mask, 'c', top); break;
            case op_Clock2: case op_Clock3: r = stclock(s, mask, 'C', top); break;
            case op_yearly2: case op_yearly3: r = styhqmwd('y', s, mask, top); break;
            case op_halfyearly2: case op_halfyearly3: r = styhqmwd('h', s, mask, top); break;
            case op_quarterly2: case op_quarterly3: r = styhqmwd('q', s, mask, top); break;
            case op_monthly2: case op_monthly3: r = styhqmwd('m', s, mask, top); break;
            default: r = styhqmwd('w', s, mask, top); break;
            }
            ns -= 2;
            *sp++ = r;
            break;
        }

        // --- matrices -------------------------------------------------------------
        case op_strmat: {
            // An entry is one kind byte followed by the name. Here the name is computed at run
            // time and taken from the string stack; the next group takes it from the literal pool.
            char* m = st.mat[st.nm++];
            m[0] = 'm';
            stccpy(m + 1, st.str[--ns], matentry_size - 1);
            break;
        }
        case op_matname: case op_ematname: case op_rmatname: case op_returnmatname: {
            char* m = st.mat[st.nm++];
            m[0] = op == op_matname ? 'm' : op == op_ematname ? 'e' : op == op_rmatname ? 'r' : 'R';
            stccpy(m + 1, litpool.ssystak + code[pc++], matentry_size - 1);
            break;
        }
        case op_trace: case op_det: case op_mreldif: case op_rowsof: case op_colsof: case op_rownumb:
        case op_colnumb: case op_matel: case op_diag0cnt: case op_I: case op_J: case op_matuniform:
        case op_mneg: case op_nplusm: case op_mplusm: case op_numasmat: case op_mtimesm: case op_mdivn:
        case op_ntimesm: case op_transpose: case op_joincol: case op_joinrow: case op_kron:
        case op_syminv: case op_corr: case op_diag: case op_vecdiag: case op_cholesky: case op_inv:
        case op_sweep: case op_get: case op_rcnamerange: case op_rcname: case op_submat: case op_el:
        case op_hadamard: case op_vec: case op_matmissing: case op_issym: {
            const int nops = op_operands(op);
            // sp and ns are local copies, so the counts in st are brought up to date before the
            // call and read back after it. Skipping either step would leave one side with a stale
            // stack depth.
            st.nn = static_cast<int>(sp - base);
            st.ns = ns;
            xeqmatop(pgm, op, code + pc, st);
            sp = base + st.nn;
            ns = st.ns;
            // xeqmatop gets only a pointer to the operand words, so stepping over them is done
            // here, with the count from op_operands.
            pc += nops;
            break;
        }

        // --- the table functions ----------------------------------------------------
        default: {
            // Guards the table lookup below; an opcode outside the table is passed over with no
            // effect on the stacks.
            if (op < 0 || op > op_max) break;
            const opfunc& f = opfuncs[static_cast<std::size_t>(op)];
            // The form says which member of the function union is valid and how many arguments of
            // each type to take. Its digit counts the arguments: n3 pops three numbers and pushes
            // one, s2n pops two strings and pushes a number.
            switch (f.form) {
            case fnform::none: pc += op_operands(op); break;
            case fnform::n0: *sp++ = f.fn.n0(); break;
            case fnform::n1: sp[-1] = opfn1(f, sp[-1]); break;
            case fnform::n2: {
                const double a = *--sp;
                sp[-1] = opfn2(f, a, sp[-1]);
                break;
            }
            case fnform::n3: {
                const double a = sp[-1], b = sp[-2], c = sp[-3];
                sp -= 2;
                sp[-1] = opfn3(f, a, b, c);
                break;
            }
            case fnform::n4: {
                const double a = sp[-1], b = sp[-2], c = sp[-3], d = sp[-4];
                sp -= 3;
                sp[-1] = f.fn.n4(a, b, c, d);
                break;
            }
            case fnform::n6: {
                const double a = sp[-1], b = sp[-2], c = sp[-3], d = sp[-4], e = sp[-5], g = sp[-6];
                sp -= 5;
                sp[-1] = f.fn.n6(a, b, c, d, e, g);
                break;
            }
            case fnform::s1n: *sp++ = f.fn.s1n(st.str[--ns]); break;
            case fnform::s2n: {
                const double r = f.fn.s2n(st.str[ns - 1], st.str[ns - 2]);
                ns -= 2;
                *sp++ = r;
                break;
            }
            case fnform::s1s:
                f.fn.s1s(tmp, st.str[ns - 1]);
                putstr(st.str[ns - 1], tmp);
                break;
            case fnform::s3s:
                f.fn.s3s(tmp, st.str[ns - 1], st.str[ns - 2], st.str[ns - 3]);
                ns -= 2;
                putstr(st.str[ns - 1], tmp);
                break;
            case fnform::n1s:
                f.fn.n1s(tmp, *--sp);
                putstr(st.str[ns++], tmp);
                break;
            case fnform::n2s: {
                // The two declarators are evaluated left to right, so a is the top of the stack
                // and b the one below.
                const double a = *--sp, b = *--sp;
                f.fn.n2s(tmp, a, b);
                putstr(st.str[ns++], tmp);
                break;
            }
            }
            break;
        }
        }
    }

    switch (pgm->restype) {
    case restype_num:
        // The bottom of the stack holds the value of the whole expression. A null result pointer
        // simply drops it.
        if (result) *result = sp > base ? base[0] : kDot;
        break;
    case restype_str:
        if (sresult) {
            if (ns > 0)
                putstr(sresult, st.str[0], strlit_maxlen);
            else
                sresult[0] = '\0';
        }
        break;
    default:
        if (sresult) {
            if (st.nm > 0)
                std::memcpy(sresult, st.mat[0], matentry_size);
            else
                std::memset(sresult, 0, matentry_size);
        }
        break;
    }
}

// ===================================================================================
// Entry points

void xeqrange(exppgmdf* pgm) noexcept {
    if (pgm->nobs1 != ifin.nobs1) pgm->nobs1 = ifin.nobs1;
    if (pgm->nobs2 != ifin.nobs2) pgm->nobs2 = ifin.nobs2;
    if (pgm->nobss1 != ifin.nobss1) pgm->nobss1 = ifin.nobss1;
    if (pgm->nobss2 != ifin.nobss2) pgm->nobss2 = ifin.nobss2;
}

double xeqforby(exppgmdf* pgm, std::int32_t obs) {
    // Floating-point flags are sticky, so they are cleared first to make the test below reflect
    // this evaluation alone.
    fpe_clear();
    double r = kDot;
    genxeq(pgm, obs, &r, nullptr);
    if (std::fetestexcept(fpe_flags)) tv_fpeerror = 1;
    // tv_fpeerror is set in this function but not cleared, so once raised on a thread it also
    // turns later evaluations there into `.` until other code resets it.
    if (tv_fpeerror || !std::isfinite(r)) return kDot;
    return r;
}

double xeq(exppgmdf* pgm, std::int32_t obs) {
    xeqrange(pgm);
    return xeqforby(pgm, obs);
}

char* sxeq(exppgmdf* pgm, std::int32_t obs, char* buf) {
    xeqrange(pgm);
    // The numeric result is dropped and floating-point flags are not tested, unlike in xeq.
    genxeq(pgm, obs, nullptr, buf);
    return buf;
}

// Without an if clause nothing is evaluated. A condition that comes out missing is not 0, so that
// observation is selected.
int selobs(std::int32_t obs) { return !ifin.ifclause || xeq(ifprogram(), obs) != 0; }
int pselobs(exppgmdf* pgm, std::int32_t obs) { return !ifin.ifclause || xeq(pgm, obs) != 0; }
// Uses xeqforby because xeq would overwrite the by-group's range in pgm with the command's.
int pbyselobs(exppgmdf* pgm, std::int32_t obs) { return !ifin.ifclause || xeqforby(pgm, obs) != 0; }
// A one-word program counts as true without being evaluated.
int selobs_p(exppgmdf* pgm, std::int32_t obs) { return pgm == nullptr || pgm->lastcode == 0 || xeq(pgm, obs) != 0; }

// ===================================================================================
// Matrix evaluation

bool xeqmat_active() noexcept { return xeqmat_running; }

// Unwinds through the matrix opcode and genxeq to the catch in xeqmat_g. Nothing else here catches
// it, so call it only while xeqmat_g is evaluating.
void xeqmatabort(int rc) { throw xeqmat_abort_ex{rc}; }

// Temporaries are named by the digit 1 followed by their number, so the third is "13". The counter
// must still hold the count of the evaluation being cleaned up.
void killtmpmats() {
    char name[16];
    for (int k = 1; k <= mateval.tmpmatctr; ++k) {
        std::snprintf(name, sizeof name, "1%d", k);
        umaterase(name, 'm');
    }
    mateval.tmpmatctr = 0;
}

int mk1x1(const char* name, int kind, double x) {
    char dest[matentry_size];
    mxnmake(dest, name, kind);
    return umatmk1x1(dest, 1, 1, x);
}

int xeqmat_g(exppgmdf* pgm, const char* name, int kind, double* num) {
    mateval.tmpmatctr = 0;
    // The work area and the running flag are given back on every path.
    struct holder {
        ~holder() {
            safefree(mateval.wkmat);
            mateval.wkmat = nullptr;
            xeqmat_running = false;
        }
    } hold;
    // Only programs with matrix operators need the work area, so others avoid allocating matsize
    // squared doubles.
    if (pgm->hasmatop) {
        const std::size_t m = static_cast<std::size_t>(memlimits.matsize > 0 ? memlimits.matsize : 1);
        mateval.wkmat = static_cast<double*>(safemalloc(m * m * sizeof(double)));
        if (mateval.wkmat == nullptr) return error(909);
    }
    xeqmat_running = true;
    double x = kDot;
    char entry[strslot_size] = {};
    try {
        xeqrange(pgm);
        fpe_clear();
        // A matrix expression is evaluated once, at observation 1. Both outputs are passed, and
        // the program's result type decides which one is filled.
        genxeq(pgm, 1, &x, entry);
        if (std::fetestexcept(fpe_flags)) tv_fpeerror = 1;
    } catch (const xeqmat_abort_ex& a) {
        // Temporaries made before the abort would otherwise stay in the matrix store. The work
        // area and flag are left to the holder.
        killtmpmats();
        return a.rc;
    }
    // Given back before the result is stored, so the work area is not held during the rename or
    // copy. The null pointer keeps the holder from freeing it a second time.
    safefree(mateval.wkmat);
    mateval.wkmat = nullptr;
    xeqmat_running = false;
    // Checked before anything is stored, so a floating-point failure leaves the target matrix
    // untouched.
    if (tv_fpeerror) {
        killtmpmats();
        return error(504);
    }
    if (pgm->restype == restype_mat) {
        char dest[matentry_size];
        mxnmake(dest, name, kind);
        // entry[0] is the kind and entry[1] starts the name, where a 1 marks a temporary. Entry
        // "m12" can simply be renamed to the target, but "mA" is an existing matrix that must
        // survive, so it is copied.
        if (entry[1] == '1') {
            if (const int rc = umatrename(entry, dest); rc != 0) return rc;
        } else {
            if (const int rc = umatcopy(entry, dest); rc != 0) return rc;
        }
        // a result without names (made of numbers written in the
        // expression) takes the default names
        umatfixstripe(dest);
        return 0;
    }
    if (num) *num = x;
    return 0;
}

int xeqmat_mat(exppgmdf* pgm, const char* name, int kind) {
    double x = kDot;
    if (const int rc = xeqmat_g(pgm, name, kind, &x); rc != 0) return rc;
    if (pgm->restype == restype_mat) return 0;
    // Below version 800 a missing number is an error; from 800 on it is stored as a 1 x 1 matrix
    // holding the missing value.
    if (verstate.vernum < 800 && miss(x)) return error(504);
    return mk1x1(name, kind, x);
}

// ===================================================================================
// Initialisation

void initialize_xeq() {
    // genxeq clears these totals only when called for nobs1, so they are cleared here for both
    // programs whatever observation comes first.
    for (double& s : ifprogram()->sumacc) s = 0.0;
    for (double& s : weprogram()->sumacc) s = 0.0;
}

void initialize_compexp_shared() {
    // Only the counts are reset. Compiled code refers to literals by their place in these pools,
    // so this belongs before a command's expressions are compiled, not between compiling and
    // evaluating them.
    litpool.nsystak = 0;
    litpool.nssystak = 0;
    curcmd.dynmattype = 5;
}

void initialize_compexp_xeq() {
    initialize_compexp_shared();
    initialize_xeq();
}

}  // namespace talvo
