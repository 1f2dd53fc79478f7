// Kova built-ins that test or count elements (any, all, anyof, allof, the
// missing-value counts), edit values in place (_editmissing, _editvalue,
// _replacevalues, swap) and report system values (args, the double
// constants, isfleeting, byteorder, the version built-ins).
#include <cstring>

#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/kova/vm/kova_operators.h"
#include "engine/core/base/version_state.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

using namespace kovabi;

namespace {

// The most negative finite double, whereas kMaxStDouble is the largest double below 2^1023, half
// of the largest finite one, so mindouble() and maxdouble() are not mirror images.
// kSmallestStDouble is the smallest normal positive double; subnormals lie below it.
constexpr double kMinRealDouble = -0x1.fffffffffffffp+1023;
constexpr double kMaxStDouble = 0x1.fffffffffffffp+1022;
constexpr double kSmallestStDouble = 0x1p-1022;

template <bool Any>
void biallany(int n) {
    mvm.m_xeqerrid = Any ? "any()" : "all()";
    const mobjdf* x = arg(n, 0);
    if (notmat(x) || notrealarg(x)) return;
    // An empty matrix gives 0 for both any() and all(); it does not count as vacuously true.
    if (nel(x) == 0) return resultdbl(n, 0.0);
    if (brk()) return;
    // v starts as the answer for a loop that runs to the end (0 for any, 1 for all) and is flipped
    // by the first element that decides. all() on (1, 0, 2) stops at k = 1 with 0.
    bool v = !Any;
    for (i64 k = 0, N = nel(x); k < N; ++k) {
        const bool zero = rel(x, k) == 0.0;
        if (Any && !zero) {
            v = true;
            break;
        }
        if (!Any && zero) {
            v = false;
            break;
        }
    }
    resultdbl(n, v ? 1.0 : 0.0);
}

// Whether element k of x matches the 1x1 s.
bool matches(const mobjdf* x, i64 k, const mobjdf* s) {
    // Lengths are compared before bytes, so memcmp reads no further than either text and embedded
    // zero bytes take part in the match.
    if (isstr(x) && isstr(s)) {
        char b1[256], b2[256];
        i64 l1, l2;
        const char* t1 = stext(x, k, b1, &l1);
        const char* t2 = stext(s, 0, b2, &l2);
        return l1 == l2 && std::memcmp(t1, t2, static_cast<std::size_t>(l1)) == 0;
    }
    // Pointers match by address, not by what they point to; structures match member by member.
    if (x->eltype == kElPointer && s->eltype == kElPointer)
        return static_cast<mobjdf* const*>(x->data)[k] == static_cast<mobjdf* const*>(s->data)[0];
    if (x->eltype == kElStruct && s->eltype == kElStruct)
        return structmbrsequal(static_cast<mobjdf* const*>(x->data)[k], static_cast<mobjdf* const*>(s->data)[0]) != 0;
    // A real x matches a complex s only when the imaginary part of s is 0: 3 matches 3+0i but not
    // 3+2i.
    if (isnum(x) && isnum(s)) {
        const double f = rel(s, i64{0}), g = iel(s, 0);
        // A complex matrix keeps its nel real parts first and its imaginary parts after them: in a
        // 2 by 2 matrix element 1 has its parts at 1 and 5.
        if (iscx(x)) return dbl(x)[k] == f && dbl(x)[nel(x) + k] == g;
        return g == 0.0 && rel(x, k) == f;
    }
    // Mixed types, such as a string against a number, are no error here; they just do not match.
    return false;
}

template <bool Any>
void biallanyof(int n) {
    mvm.m_xeqerrid = Any ? "anyof()" : "allof()";
    const mobjdf* x = arg(n, 0);
    const mobjdf* s = arg(n, 1);
    if (brk() || notmat(x) || notmat(s)) return;
    // Empty arguments are settled before the 1x1 check, so an empty s gives an answer and no
    // conformability error: 1 when x is empty too, else 0, for anyof() and allof() alike.
    if (nel(x) == 0) return resultdbl(n, nel(s) == 0 ? 1.0 : 0.0);
    if (nel(s) == 0) return resultdbl(n, 0.0);
    if (not1x1(s)) return;
    bool v = !Any;
    for (i64 k = 0, N = nel(x); k < N; ++k) {
        const bool m = matches(x, k, s);
        if (Any && m) {
            v = true;
            break;
        }
        if (!Any && !m) {
            v = false;
            break;
        }
    }
    resultdbl(n, v ? 1.0 : 0.0);
}

// These values index the second dimension of kNames in bimissings, so their order must follow the
// name order there.
enum { kAll = 0, kRows = 1, kCols = 2 };

// The missing (or, with Non, non-missing) counts of the whole matrix, of
// each row or of each column; a complex element counts by its real part.
template <int Dir, bool Non>
void bimissings(int n) {
    static const char* const kNames[2][3] = {{"missing()", "rowmissing()", "colmissing()"},
                                            {"nonmissing()", "rownonmissing()", "colnonmissing()"}};
    mvm.m_xeqerrid = kNames[Non][Dir];
    const mobjdf* x = arg(n, 0);
    if (notmat(x) || notnum(x)) return;
    // The result is 1 by 1 for the whole matrix, a column with one count per row, or a row with
    // one count per column.
    const i32 R = Dir == kRows ? x->rows : 1, C = Dir == kCols ? x->cols : 1;
    // The counts are added with +=, so this relies on m_mkmat handing out zeros; m_mktmpnz would
    // not do here.
    mobjdf* r = m_mkmat(m_tname, kElReal, R, C);
    if (!r) return;
    double* d = dbl(r);
    // The whole-matrix count walks row by row like kRows, but each row adds into d[0].
    const i32 outer = Dir == kCols ? x->cols : x->rows, inner = Dir == kCols ? x->rows : x->cols;
    for (i32 a = 0; a < outer; ++a) {
        // r has not been handed over as the result yet, so a break has to free it here.
        if (brk()) return mo_freemat(r);
        i64 miss_count = 0;
        for (i32 b = 0; b < inner; ++b) {
            const i32 i = Dir == kCols ? b : a, j = Dir == kCols ? a : b;
            if (miss(rel(x, i, j))) ++miss_count;
        }
        // For a 2 by 3 matrix with one missing in row 0, rowmissing() gives (1, 0),
        // rownonmissing() gives (2, 3) and nonmissing() adds up to 2 + 3 = 5.
        d[Dir == kAll ? 0 : a] += static_cast<double>(Non ? inner - miss_count : miss_count);
    }
    result(n, r);
}

// A replacement value (re, im) for numeric x: real for a real x (3253),
// numeric for a complex one (3251); a missing real part is missing in both.
bool getnumvalues(const mobjdf* x, const mobjdf* v, double* re, double* im) {
    if (iscx(x) ? notnum(v) : notrealarg(v)) return false;
    *re = rel(v, i64{0});
    *im = iel(v, 0);
    if (miss(*re)) *im = *re;
    return true;
}

void bi_editmissing(int n) {
    mvm.m_xeqerrid = "_editmissing()";
    mobjdf* x = arg(n, 0);
    const mobjdf* v = arg(n, 1);
    if (notmat(x) || notnum(x) || notarray(x) || notmat(v) || not1x1(v)) return;
    double re, im;
    // The break key is tested last before the loop and not inside it, so a break cannot leave x
    // partly edited. The replacement is also read into re and im before x changes.
    if (!getnumvalues(x, v, &re, &im) || brk()) return;
    const i64 N = nel(x);
    double* d = dbl(x);
    // A complex element is judged by its real part alone, and then both of its planes are
    // overwritten.
    for (i64 k = 0; k < N; ++k)
        if (miss(d[k])) {
            d[k] = re;
            if (iscx(x)) d[N + k] = im;
        }
    resultvoid(n);
}

void bi_editvalue(int n) {
    mvm.m_xeqerrid = "_editvalue()";
    mobjdf* x = arg(n, 0);
    const mobjdf* from = arg(n, 1);
    const mobjdf* to = arg(n, 2);
    // Only numeric and string matrices pass; the rest give 3256. Views are refused, because the
    // loops below write straight into the data block.
    if (notmat(x) || ((!isnum(x) && !isstr(x)) && fail(3256)) || notarray(x)) return;
    if (notmat(from) || not1x1(from) || notmat(to) || not1x1(to)) return;
    if (isstr(x)) {
        // For a string x both values must be strings as well, else 3254.
        if (brk() || ((!isstr(from) || !isstr(to)) && fail(3254))) return;
        char bf[256], bt[256];
        i64 lf, lt;
        const char* tf = stext(from, 0, bf, &lf);
        const char* tt = stext(to, 0, bt, &lt);
        for (i64 k = 0, N = nel(x); k < N; ++k) {
            const mstrdf* c = cells(x)[k];
            // A cell must match as a whole, not as a substring. A nonzero return from selreplace
            // ends the built-in at once, without resultvoid.
            if (clen(c) == lf && std::memcmp(ctext(c), tf, static_cast<std::size_t>(lf)) == 0 &&
                selreplace(x, k, tt, lt))
                return;
        }
        return resultvoid(n);
    }
    double fr, fi, tr, ti;
    if (!getnumvalues(x, from, &fr, &fi) || !getnumvalues(x, to, &tr, &ti) || brk()) return;
    const i64 N = nel(x);
    double* d = dbl(x);
    for (i64 k = 0; k < N; ++k) {
        if (iscx(x)) {
            // Both parts must equal the old value, compared exactly and without tolerance:
            // replacing 1+2i leaves 1+3i alone.
            if (d[k] == fr && d[N + k] == fi) d[k] = tr, d[N + k] = ti;
        } else if (d[k] == fr) {
            d[k] = tr;
        }
    }
    resultvoid(n);
}

void bi_replacevalues(int n) {
    mvm.m_xeqerrid = "_replacevalues()";
    mobjdf* x = arg(n, 0);
    const mobjdf* m = arg(n, 1);
    const mobjdf* v = arg(n, 2);
    if (notmat(x) || notrealarg(x) || notmat(m) || notmat(v) || notrealarg(m) || notrealarg(v)) return;
    // A view's data block is its index block: it is never written as doubles.
    if (notarray(x) || notarray(m) || notarray(v)) return;
    // The mask must have exactly the shape of x; v may be as large as x or have a single row, a
    // single column or both, and is then repeated.
    if ((m->rows != x->rows || m->cols != x->cols || (v->rows != x->rows && v->rows != 1) ||
         (v->cols != x->cols && v->cols != 1)) &&
        fail(3200))
        return;
    for (i32 i = 0; i < x->rows; ++i)
        for (i32 j = 0; j < x->cols; ++j) {
            const i64 k = i64{i} * x->cols + j;
            // Each mask element other than zero selects its cell, negative ones included.
            if (dbl(m)[k] == 0.0) continue;
            // Index into v with a repeated dimension held at 0. For i = 1, j = 2 and a 2 by 3 x, a
            // 1 by 3 v gives s = 2 and a 2 by 1 v gives s = 1.
            const i64 s = i64{v->rows > 1 ? i : 0} * v->cols + (v->cols > 1 ? j : 0);
            std::memcpy(dbl(x) + k, dbl(v) + s, sizeof(double));
        }
    resultvoid(n);
}

void biswap(int n) {
    mvm.m_xeqerrid = "swap()";
    mobjdf* a = arg(n, 0);
    mobjdf* b = arg(n, 1);
    // Only notmat is tested: element types and shapes may differ, and views are not refused as
    // they are in the edit built-ins.
    if (notmat(a) || notmat(b)) return;
    m_swapmat(a, b);
    resultvoid(n);
}

void biargs(int n) {
    mvm.m_xeqerrid = "args()";
    // The count comes from the run-time state m_rt; n counts the arguments handed to args()
    // itself.
    resultdbl(n, m_rt.nargs);
}

// Which indexes both tables below, and the install function ties 0, 1 and 2 to slots 238 to 240,
// so all three orders have to agree.
template <int Which>
void biconstant(int n) {
    static const char* const kNames[] = {"mindouble()", "maxdouble()", "smallestdouble()"};
    static constexpr double kValues[] = {kMinRealDouble, kMaxStDouble, kSmallestStDouble};
    mvm.m_xeqerrid = kNames[Which];
    resultdbl(n, kValues[Which]);
}

void biisfleeting(int n) {
    mvm.m_xeqerrid = "isfleeting()";
    const mobjdf* x = arg(n, 0);
    // A function is ruled out before vkind and refcount are read. A value with one or two
    // references passes, one with three does not.
    resultdbl(n, !mo_isfcn(x) && !x->vkind && x->refcount < 3 ? 1.0 : 0.0);
}

void bibyteorder(int n) {
    mvm.m_xeqerrid = "byteorder()";
    resultdbl(n, 2.0);
}

void bitalvoversion(int n) {
    mvm.m_xeqerrid = "talvoversion()";
    // The same 1010 is the upper bound in bitalvosetversion; raising one without the other would
    // make the reported version unsettable.
    resultdbl(n, 1010.0);
}

void bitalvosetversion(int n) {
    mvm.m_xeqerrid = "talvosetversion()";
    // Without an argument the built-in reports the current version number and changes nothing.
    if (n == 0) return resultdbl(n, verstate.vernum);
    const mobjdf* v = arg(n, 0);
    if (notindexarg(v)) return;
    const int ver = int4ofdouble(dbl(v)[0]);
    // The range is checked after conversion to int and both ends are allowed: 100 and 1010 pass,
    // 99 and 1011 give 3300 and leave the version as it was.
    if ((ver < 100 || ver > 1010) && fail(3300)) return;
    setvernum(ver);
    resultvoid(n);
}

}  // namespace

// Handlers are stored by fixed slot number. A second assignment to a slot would silently replace
// the first, so numbers must be unique across all install functions that fill cbilist.
void kova_bi_logic_install() {
    cbilist[77] = biallany<true>;
    cbilist[76] = biallany<false>;
    cbilist[79] = biallanyof<true>;
    cbilist[78] = biallanyof<false>;
    cbilist[140] = bimissings<kAll, false>;
    cbilist[141] = bimissings<kAll, true>;
    cbilist[45] = bimissings<kRows, false>;
    cbilist[46] = bimissings<kRows, true>;
    cbilist[47] = bimissings<kCols, false>;
    cbilist[48] = bimissings<kCols, true>;
    cbilist[105] = bi_editmissing;
    cbilist[288] = bi_editvalue;
    cbilist[455] = bi_replacevalues;
    cbilist[231] = biswap;
    cbilist[228] = biargs;
    cbilist[238] = biconstant<0>;
    cbilist[239] = biconstant<1>;
    cbilist[240] = biconstant<2>;
    cbilist[106] = biisfleeting;
    cbilist[306] = bibyteorder;
    cbilist[307] = bitalvoversion;
    cbilist[308] = bitalvosetversion;
}

}  // namespace talvo
