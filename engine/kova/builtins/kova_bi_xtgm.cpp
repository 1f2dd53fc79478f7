// The mixed-model built-ins of the multilevel estimators' Kova routines:
// assembly of a group's augmented matrices (i_xtgm_cpyin, i_xtgm_finishZaug,
// i_xtgm_setZaugZb), the per-level table rows of one observation
// (i_xtgm_bbsetup), the quadrature counter (i_xtgm_increment_index), the
// working weights and residuals of a logistic or Poisson model
// (i_xtgm_get_mu_and_V), its log-likelihood kernel with the random-effects
// penalty (i_xtgm_get_G), the random-effects part of the linear predictor
// (i_xtgm_update_Zgamma) and the random effects of one level
// (i_xtgm_get_gamma).
//
// Every handler checks its arguments first to last, then every row, column,
// level and size it will use against the matrices addressed (3300 for a
// number outside its matrix, 3200 for a matrix too small for its block,
// 3010 for a null pointer cell), and only then writes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/expr/fn_math.h"
#include "engine/kova/builtins/kova_bicheck.h"

namespace talvo {

using namespace kovabi;

namespace {

// --- argument kinds ---------------------------------------------------------

bool realmat(const mobjdf* m, bool viewok = false) {
    // True means refused, here and in the shape checks built on it. The || chain stops at the
    // first check that refuses, so later tests can rely on earlier ones. With viewok set a view
    // passes too, and the handler must then read it through elv or rel, not through dbl.
    return notmat(m) || (!viewok && notarray(m)) || notrealarg(m);
}
bool realscalar(const mobjdf* m) { return realmat(m) || not1x1(m); }
// The shape test runs only once realmat has passed, and fail sits in the condition so that one
// expression both records the code and makes the caller return.
bool realrow(const mobjdf* m) { return realmat(m) || (m->rows != 1 && fail(3202)); }
bool realcol(const mobjdf* m, bool viewok = false) { return realmat(m, viewok) || (m->cols != 1 && fail(3203)); }
bool strscalar(const mobjdf* m) { return notmat(m) || notarray(m) || strarg(m) || not1x1(m); }
bool ptrmat(const mobjdf* m) { return notmat(m) || notarray(m) || (m->eltype != kElPointer && fail(3257)); }
bool ptrscalar(const mobjdf* m) { return ptrmat(m) || not1x1(m); }
bool ptrcol(const mobjdf* m) { return ptrmat(m) || (m->cols != 1 && fail(3203)); }

// A scalar truncated toward zero (missing and huge values far outside any
// matrix).
i64 ival(const mobjdf* m) { return nintval(first(m)); }
// k counts from zero and is not checked here; the caller must already have compared it with the
// vector's length.
i64 ivalk(const mobjdf* v, i64 k) { return nintval(dbl(v)[k]); }

// Written for use as "condition && outofrange()", so the error is recorded only when the condition
// holds.
bool outofrange() { return fail(3300); }
bool toosmall() { return fail(3200); }

// The real array that cell k of a pointer value points to, or null with
// m_xrc set (3010 null, 3102 a function, 3103 a view, 3253 not real).
mobjdf* target(const mobjdf* p, i64 k) {
    // k counts from zero and is taken as valid, so callers bound it by the pointer column's rows
    // first.
    mobjdf* t = static_cast<mobjdf* const*>(p->data)[k];
    if (!t) {
        fail(3010);
        return nullptr;
    }
    if (notmat(t) || notarray(t) || notrealarg(t)) return nullptr;
    return t;
}

// Zero-based address in row-major storage: in a matrix with 4 columns, row 2 and column 1 give
// element 9. It is for arrays only; elements of a view go through elv.
double* el(mobjdf* m, i64 i, i64 j) { return dbl(m) + i * m->cols + j; }
double elv(const mobjdf* m, i64 i, i64 j) { return rel(m, static_cast<i32>(i), static_cast<i32>(j)); }

// Only the exact eight bytes count. Other text, including a different case or trailing blanks,
// selects the exponential-mean branch in the callers.
bool logistic(const mobjdf* fam) {
    const strel s(fam, 0);
    return s.len == 8 && std::memcmp(s.text, "logistic", 8) == 0;
}

// The name in m_xeqerrid is cleared only on success. An early return in a handler skips this, so
// the name set at its top stays in place along with the error code.
void done_void(int n) {
    resultvoid(n);
    if (!xrcstate.m_xrc) mvm.m_xeqerrid = nullptr;
}
void done_dbl(int n, double x) {
    resultdbl(n, x);
    if (!xrcstate.m_xrc) mvm.m_xeqerrid = nullptr;
}

// --- i_xtgm_cpyin (A, k, B, C) ------------------------------------------------

void bii_xtgm_cpyin(int n) {
    // A block [B, C] is laid into A from row k on: B in the first cb columns, C directly to its
    // right. The rest of A is left alone.
    mvm.m_xeqerrid = "i_xtgm_cpyin()";
    mobjdf* A = arg(n, 0);
    const mobjdf *K = arg(n, 1), *B = arg(n, 2), *C = arg(n, 3);
    if (realmat(A) || realscalar(K) || realmat(B) || realmat(C)) return;
    const i64 k = ival(K), rb = B->rows, cb = B->cols, cc = C->cols;
    // B fills rb rows but C fills cb rows, so the longer of the two decides how far down A is
    // touched. With B 3x2, C 2x1 and k = 4, B takes rows 4 to 6, C takes rows 4 and 5 of column 3,
    // and A must be at least 6x3. A span of zero means nothing is written, so k is not tested
    // then.
    const i64 span = std::max(rb, cb);
    if (span > 0 && (k < 1 || k > A->rows) && outofrange()) return;
    if (span > 0 && (k - 1 + span > A->rows || cb + cc > A->cols || C->rows < cb) && toosmall()) return;
    for (i64 i = 0; i < rb; ++i) std::copy_n(dbl(B) + i * cb, cb, el(A, k - 1 + i, 0));
    for (i64 j = 0; j < cb; ++j) std::copy_n(dbl(C) + j * cc, cc, el(A, k - 1 + j, cb));
    done_void(n);
}

// --- i_xtgm_finishZaug (L, R, P, Q, r, a, b) ----------------------------------

void bii_xtgm_finishZaug(int n) {
    // Writes Q and the negated product Q*r' into P, then splits all of P by columns: the first q
    // go to L, the remaining c - q to R.
    mvm.m_xeqerrid = "i_xtgm_finishZaug()";
    mobjdf *L = arg(n, 0), *R = arg(n, 1), *P = arg(n, 2);
    const mobjdf *Q = arg(n, 3), *r = arg(n, 4), *Aa = arg(n, 5), *Bb = arg(n, 6);
    if (realmat(L) || realmat(R) || realmat(P) || realmat(Q) || realrow(r) || realscalar(Aa) || realscalar(Bb)) return;
    // L and R are remade before P, Q and r are read, so sharing storage with any of them would
    // destroy input.
    if (notdistinct({L, R, P}) || notdistinct({L, Q}) || notdistinct({R, Q}) || notdistinct({L, r}) ||
        notdistinct({R, r}))
        return;
    // The two positions count differently: a is the number of rows of P above the block, so 0
    // starts at the top, while b is a one-based column.
    const i64 a = ival(Aa), b = ival(Bb), q = Q->cols, c = P->cols, nq = Q->rows;
    if (nq > 0 && (a < 0 || b < 1 || b > c) && outofrange()) return;
    // q > c is refused even when Q has no rows, because c - q becomes the column count of R.
    if ((q > c || (nq > 0 && (a + nq > P->rows || r->cols < q))) && toosmall()) return;
    const i32 pr = P->rows;
    // Both allocations come before the first write to P, so a failure here leaves P as it was.
    if (m_remkmat(L, kElReal, 0, pr, static_cast<i32>(q)) || m_remkmat(R, kElReal, 0, pr, static_cast<i32>(c - q)))
        return;
    for (i64 i = 0; i < nq; ++i) {
        double* row = el(P, a + i, 0);
        std::copy_n(dbl(Q) + i * q, q, row);
        // For a Q row (1, 2) and r = (3, 4) the stored value is -(3 + 8) = -11. It is stored after
        // the row copy, so when b <= q it replaces the copied element in that column.
        double s = 0;
        for (i64 j = 0; j < q; ++j) s += dbl(Q)[i * q + j] * dbl(r)[j];
        row[b - 1] = -s;
    }
    // The split runs over every row of P, not just those filled above, and has to follow the fill
    // so that L and R carry the new values.
    for (i64 i = 0; i < pr; ++i) {
        std::copy_n(el(P, i, 0), q, dbl(L) + i * q);
        std::copy_n(el(P, i, q), c - q, dbl(R) + i * (c - q));
    }
    done_void(n);
}

// --- i_xtgm_setZaugZb (Zaug, Zb, q, c, first, last, Z, beta) ------------------

void bii_xtgm_setZaugZb(int n) {
    mvm.m_xeqerrid = "i_xtgm_setZaugZb()";
    mobjdf *Zaug = arg(n, 0), *Zb = arg(n, 1);
    const mobjdf *Q = arg(n, 2), *Cc = arg(n, 3), *F = arg(n, 4), *La = arg(n, 5), *Z = arg(n, 6), *beta = arg(n, 7);
    if (realmat(Zaug) || realmat(Zb) || realscalar(Q) || realscalar(Cc) || realscalar(F) || realscalar(La) ||
        realmat(Z, true) || realmat(beta))
        return;
    if (notdistinct({Zaug, Zb, Z}) || notdistinct({Zaug, beta}) || notdistinct({Zb, beta})) return;
    const i64 q = ival(Q), c = ival(Cc), f = ival(F), l = ival(La), p = Z->cols;
    // last = first - 1 is a valid empty range and gives zero rows; anything lower makes rows
    // negative and is refused.
    const i64 rows = l - f + 1;
    // The limits near 2147483647 keep q + rows and c + 1 within the 32-bit dimensions they are
    // cast to below.
    if ((q < 0 || c < 0 || rows < 0 || (rows > 0 && (f < 1 || l > Z->rows)) || q + rows > 2147483647 ||
         c >= 2147483647) &&
        outofrange())
        return;
    if ((p > c + 1 || nel(beta) < p) && toosmall()) return;
    if (m_remkmat(Zaug, kElReal, 0, static_cast<i32>(q + rows), static_cast<i32>(c + 1)) ||
        m_remkmat(Zb, kElReal, 0, static_cast<i32>(rows), 1))
        return;
    // One pass copies rows first to last of Z to the top of Zaug and builds the product Z*beta in
    // Zb. With first = 5, last = 7 and q = 2, Zaug gets three data rows followed by two zero rows,
    // and Zb has three rows.
    for (i64 j = 0; j < rows; ++j) {
        double s = 0;
        double* out = el(Zaug, j, 0);
        for (i64 k = 0; k < p; ++k) {
            const double z = elv(Z, f - 1 + j, k);
            out[k] = z;
            s += z * dbl(beta)[k];
        }
        dbl(Zb)[j] = s;
    }
    // The data rows come first, so the zero rows begin at row index rows.
    std::fill(el(Zaug, rows, 0), el(Zaug, rows, 0) + q * (c + 1), 0.0);
    done_void(n);
}

// --- i_xtgm_bbsetup (out, sizes, tables, S, m, row) ---------------------------

void bii_xtgm_bbsetup(int n) {
    // Joins one row from each of m tables into out, left to right. Elements of out past the total
    // width keep their values, and m <= 0 writes nothing.
    mvm.m_xeqerrid = "i_xtgm_bbsetup()";
    mobjdf* out = arg(n, 0);
    const mobjdf *sizes = arg(n, 1), *tables = arg(n, 2), *S = arg(n, 3), *M = arg(n, 4), *Row = arg(n, 5);
    if (realrow(out) || realrow(sizes) || ptrcol(tables) || realmat(S, true) || realscalar(M) || realscalar(Row))
        return;
    const i64 m = ival(M), row = ival(Row);
    if (m > 0) {
        if ((m > S->cols || m > sizes->cols || m > tables->rows || row < 1 || row > S->rows) && outofrange()) return;
        // every block is checked before the first is copied
        i64 f = 0;
        // Columns of S and sizes run forward while the tables run backward: with m = 3, column 1
        // of S picks the row in table 3 and column 3 picks it in table 1. The offset f adds up the
        // widths, so sizes (2, 1, 3) place the blocks at offsets 0, 2 and 3.
        for (i64 j = 0; j < m; ++j) {
            const mobjdf* T = target(tables, m - 1 - j);
            if (!T) return;
            const i64 h = nintval(elv(S, row - 1, j)), w = ivalk(sizes, j);
            if ((h < 1 || h > T->rows || w < 0) && outofrange()) return;
            if ((w > T->cols || f + w > out->cols) && toosmall()) return;
            f += w;
        }
        f = 0;
        for (i64 j = 0; j < m; ++j) {
            // The pointer is read without target because the first pass has already accepted this
            // cell.
            const mobjdf* T = static_cast<mobjdf* const*>(tables->data)[m - 1 - j];
            const i64 h = nintval(elv(S, row - 1, j)), w = ivalk(sizes, j);
            std::copy_n(dbl(T) + (h - 1) * T->cols, w, dbl(out) + f);
            f += w;
        }
    }
    done_void(n);
}

// --- i_xtgm_increment_index (idx, k, l, pnode, pweight, T) --------------------

void bii_xtgm_increment_index(int n) {
    // Steps idx like an odometer whose last digit runs fastest, each digit going from 1 to l. It
    // returns 0 after a normal step and 1 when all k digits have wrapped or k <= 0, which lets a
    // caller end its loop.
    mvm.m_xeqerrid = "i_xtgm_increment_index()";
    mobjdf* idx = arg(n, 0);
    const mobjdf *K = arg(n, 1), *Ll = arg(n, 2), *pn = arg(n, 3), *pw = arg(n, 4), *T = arg(n, 5);
    if (realrow(idx) || realscalar(K) || realscalar(Ll) || ptrscalar(pn) || ptrscalar(pw) || realmat(T)) return;
    const i64 k = ival(K), l = ival(Ll);
    double result = 1;
    if (k > 0) {
        if (k > idx->cols && outofrange()) return;
        mobjdf* node = target(pn, 0);
        if (!node) return;
        mobjdf* wt = target(pw, 0);
        if (!wt) return;
        if ((nel(node) < k || nel(wt) < k || T->cols < 2 || T->rows < 1) && toosmall()) return;
        // the digits this call visits, and the rows of T they read
        for (i64 i = k - 1; i >= 0; --i) {
            const i64 o = ivalk(idx, i);
            if (o < l) {
                if ((o < 0 || o + 1 > T->rows) && outofrange()) return;
                break;
            }
        }
        // With l = 3, (1, 3) becomes (2, 1) and returns 0, while (3, 3) becomes (1, 1) and returns
        // 1.
        for (i64 i = k - 1; i >= 0; --i) {
            const i64 o = ivalk(idx, i);
            const i64 r = o < l ? o + 1 : 1;
            dbl(idx)[i] = static_cast<double>(r);
            // Column 1 of T goes to the node and column 2 to the weight. Only digits changed by
            // this call are refreshed, so the nodes and weights further left must still match idx
            // from before.
            dbl(node)[i] = dbl(T)[(r - 1) * T->cols];
            dbl(wt)[i] = dbl(T)[(r - 1) * T->cols + 1];
            if (o < l) {
                result = 0;
                break;
            }
        }
    }
    done_dbl(n, result);
}

// --- i_xtgm_get_mu_and_V (A, first, last, Y, XB, z, family, t) ----------------

void bii_xtgm_get_mu_and_V(int n) {
    mvm.m_xeqerrid = "i_xtgm_get_mu_and_V()";
    mobjdf* A = arg(n, 0);
    const mobjdf *F = arg(n, 1), *La = arg(n, 2), *Y = arg(n, 3), *XB = arg(n, 4), *z = arg(n, 5), *fam = arg(n, 6),
                 *t = arg(n, 7);
    if (realmat(A) || realscalar(F) || realscalar(La) || realmat(Y, true) || realmat(XB) || realcol(z) ||
        strscalar(fam) || realcol(t))
        return;
    // Y, XB and t are indexed by observation number from first, whereas A and z start at their own
    // first row for the same observation.
    const i64 f = ival(F), l = ival(La), rows = std::max<i64>(0, l - f + 1);
    const bool lg = logistic(fam);
    if (rows > 0) {
        if ((f < 1 || l > Y->rows || l > XB->rows) && outofrange()) return;
        if ((A->rows < rows || A->cols < 1 || z->rows < rows || XB->cols < 1 || Y->cols < 1) && toosmall()) return;
        if (lg && (t->rows < 1 || (!miss(dbl(t)[0]) && t->rows < l)) && toosmall()) return;
    }
    // Means and scales are buffered so that XB, z and t are fully read before A changes, and a
    // failed allocation leaves A untouched.
    std::vector<double> mu, s;
    try {
        mu.resize(static_cast<std::size_t>(rows));
        s.resize(static_cast<std::size_t>(rows));
    } catch (const std::bad_alloc&) {
        fail(3900);
        return;
    }
    // A missing first element of t means one trial per observation; otherwise t holds the number
    // of trials of each row. The rows > 0 test keeps an empty t from being read.
    const bool bern = lg && rows > 0 && miss(dbl(t)[0]);
    for (i64 k = 0; k < rows; ++k) {
        const double eta = dbl(XB)[(f - 1 + k) * XB->cols] + dbl(z)[k];
        double m, v;
        if (lg && bern) {
            m = stinvlogit(eta);
            v = stsqrt(m * (1 - m));
        } else if (lg) {
            const double tau = dbl(t)[f - 1 + k];
            m = tau * stinvlogit(eta);
            // This is the binomial standard deviation written in terms of the mean: tau * p * (1 -
            // p) equals m * (1 - m / tau). With tau = 4 and p = 0.5, m is 2 and v is 1.
            v = stsqrt(m * (1 - m / tau));
        } else {
            // With a log link the Poisson variance equals the mean, so the scale is its square
            // root.
            m = stexp(eta);
            v = stsqrt(m);
        }
        mu[static_cast<std::size_t>(k)] = m;
        s[static_cast<std::size_t>(k)] = v;
    }
    const i64 ca = A->cols;
    // Each row is weighted in place: all columns but the last are multiplied by the standard
    // deviation, and the last is overwritten with the standardized residual. For y = 3, mean 2 and
    // scale 1 the residual is 1. Calling this twice on the same A would scale it twice.
    for (i64 k = 0; k < rows; ++k) {
        double* row = el(A, k, 0);
        const double sk = s[static_cast<std::size_t>(k)];
        for (i64 j = 0; j < ca - 1; ++j) row[j] *= sk;
        row[ca - 1] = (elv(Y, f - 1 + k, 0) - mu[static_cast<std::size_t>(k)]) / sk;
    }
    done_void(n);
}

// --- i_xtgm_get_G (y, off, XB, u, first, last, a, index, M, family, t) -------

void bii_xtgm_get_G(int n) {
    // Returns the sum of y times one column of XB, less the penalty. Only when index equals a is
    // the part that depends on the whole linear predictor subtracted as well. Terms free of the
    // predictor, such as log factorials, are not included.
    mvm.m_xeqerrid = "i_xtgm_get_G()";
    const mobjdf *y = arg(n, 0), *off = arg(n, 1), *XB = arg(n, 2), *u = arg(n, 3), *F = arg(n, 4), *La = arg(n, 5),
                 *Aa = arg(n, 6), *Ix = arg(n, 7), *M = arg(n, 8), *fam = arg(n, 9), *t = arg(n, 10);
    if (realcol(y, true) || realcol(off) || realmat(XB) || realcol(u) || realscalar(F) || realscalar(La) ||
        realscalar(Aa) || realscalar(Ix) || realmat(M) || strscalar(fam) || realcol(t))
        return;
    const i64 f = ival(F), l = ival(La), a = ival(Aa), index = ival(Ix), m = M->cols;
    const bool lg = logistic(fam);
    if (l >= f) {
        // Columns 1 to a are summed only when index == a, so a is compared with XB only in that
        // case; index >= 1 then also guarantees a >= 1.
        if ((f < 1 || l > y->rows || l > off->rows || l > XB->rows || index < 1 || index > XB->cols ||
             (index == a && a > XB->cols)) &&
            outofrange())
            return;
        if (index == a && lg && (t->rows < 1 || (!miss(dbl(t)[0]) && t->rows < l)) && toosmall()) return;
    }
    if ((M->rows < m || u->rows < m) && toosmall()) return;
    double S = 0;
    if (l >= f) {
        const i64 cx = XB->cols;
        const double* xb = dbl(XB);
        const double* of = dbl(off);
        const bool last = index == a;
        const bool bern = lg && last && miss(dbl(t)[0]);
        for (i64 i = f - 1; i < l; ++i) {
            const double* row = xb + i * cx;
            // The offset is counted with column 1 only, so adding up the columns' terms includes
            // it once.
            const double x = index == 1 ? row[0] + of[i] : row[index - 1];
            double term = rel(y, i) * x;
            if (last) {
                double eta = row[0];
                // The full predictor is the sum of the first a columns plus the offset, whichever
                // column this call multiplies by y.
                for (i64 j = 1; j < a; ++j) eta += row[j];
                eta += of[i];
                double B;
                // The cumulant is exp(eta) for Poisson and log(1 + exp(eta)) for a logistic model,
                // times the trials when t is given. For one trial with y = 1, a = 1 and eta = 0
                // the term is 0 - log 2, about -0.693.
                if (!lg) B = stexp(eta);
                else if (bern) B = stlog(1 + stexp(eta));
                else B = dbl(t)[i] * stlog(1 + stexp(eta));
                term -= B;
            }
            S += term;
        }
    }
    // P is the squared length of M*u, taken over the first m rows of M, and half of it is
    // subtracted. M = 2 and u = 3 give P = 36 and a penalty of 18. It applies even when the
    // observation range is empty.
    double P = 0;
    for (i64 r = 0; r < m; ++r) {
        double v = 0;
        for (i64 j = 0; j < m; ++j) v += dbl(M)[r * m + j] * dbl(u)[j];
        P += v * v;
    }
    done_dbl(n, S - P / 2);
}

// --- i_xtgm_update_Zgamma (W, col, Z, first, last, c0, spare, kinds, mode, g)

void bii_xtgm_update_Zgamma(int n) {
    // Replaces rows first to last of column col of W by Z times the coefficients g. In plain mode
    // each column of Z from c0 on has one coefficient; otherwise kinds says which columns hold
    // factor levels.
    mvm.m_xeqerrid = "i_xtgm_update_Zgamma()";
    mobjdf* W = arg(n, 0);
    const mobjdf *Col = arg(n, 1), *Z = arg(n, 2), *F = arg(n, 3), *La = arg(n, 4), *C0 = arg(n, 5), *Sp = arg(n, 6),
                 *kinds = arg(n, 7), *Mode = arg(n, 8), *g = arg(n, 9);
    if (realmat(W) || realscalar(Col) || realmat(Z, true) || realscalar(F) || realscalar(La) || realscalar(C0) ||
        realscalar(Sp) || realrow(kinds) || realscalar(Mode) || realcol(g))
        return;
    const i64 col = ival(Col), f = ival(F), l = ival(La), c0 = ival(C0);
    const bool plain = first(Mode) == 0;
    const i64 ng = g->rows, nt = kinds->cols;
    if (l >= f) {
        if ((f < 1 || l > W->rows || l > Z->rows || col < 1 || col > W->cols) && outofrange()) return;
        // Plain mode reads one column of Z per coefficient, while the other mode reads one per
        // entry of kinds, since a factor needs one column but L coefficients.
        const i64 used = plain ? ng : nt;
        if (used > 0 && (c0 < 1 || c0 - 1 + used > Z->cols) && outofrange()) return;
        if (!plain) {
            // every coefficient and factor level is checked before W changes
            i64 p = 1;
            for (i64 j = 0; j < nt; ++j) {
                const i64 L = ivalk(kinds, j);
                // An entry of 1 is an ordinary column with a single coefficient; an entry above 1
                // is a factor column holding levels 1 to L. p is the one-based position in g of
                // the column's first coefficient.
                if (L <= 1) {
                    if ((p < 1 || p > ng) && outofrange()) return;
                } else {
                    for (i64 i = f - 1; i < l; ++i) {
                        const i64 h = nintval(elv(Z, i, c0 - 1 + j));
                        if ((h < 1 || h > L || p < 1 || p + h - 1 > ng) && outofrange()) return;
                    }
                }
                p += L;
            }
        }
    }
    if (l >= f) {
        const i64 cw = W->cols;
        if (plain) {
            for (i64 i = f - 1; i < l; ++i) {
                double s = 0;
                for (i64 k = 0; k < ng; ++k) s += elv(Z, i, c0 - 1 + k) * dbl(g)[k];
                dbl(W)[i * cw + col - 1] = s;
            }
        } else {
            // The target is cleared first because the loop below adds one column of Z at a time.
            for (i64 i = f - 1; i < l; ++i) dbl(W)[i * cw + col - 1] = 0;
            i64 p = 1;
            for (i64 j = 0; j < nt; ++j) {
                const i64 L = ivalk(kinds, j);
                const i64 c = c0 - 1 + j;
                for (i64 i = f - 1; i < l; ++i) {
                    double& w = dbl(W)[i * cw + col - 1];
                    if (L <= 1) w += elv(Z, i, c) * dbl(g)[p - 1];
                    else w += dbl(g)[p + nintval(elv(Z, i, c)) - 2];
                }
                p += L;
            }
        }
    }
    done_void(n);
}

// --- i_xtgm_get_gamma (e, P2, P3, k, V, sizes, E) -----------------------------

void bii_xtgm_get_gamma(int n) {
    // Returns e plus F*c, where F is a block of level k's matrix and c is that level's vector less
    // what levels k - 1 down to 1 contribute. For k = 1 there is nothing to subtract and c is the
    // vector itself.
    mvm.m_xeqerrid = "i_xtgm_get_gamma()";
    const mobjdf *e = arg(n, 0), *P2 = arg(n, 1), *P3 = arg(n, 2), *Kk = arg(n, 3), *V = arg(n, 4),
                 *sizes = arg(n, 5), *E = arg(n, 6);
    if (realcol(e) || realrow(P2) || realrow(P3) || realscalar(Kk) || ptrcol(V) || realrow(sizes) || ptrcol(E)) return;
    const i64 k = ival(Kk);
    if ((k < 1 || k > sizes->cols || k > V->rows || k > E->rows || k > P2->cols || k > P3->cols) && outofrange())
        return;
    // b is the widest level, so one b-by-b scratch matrix with row stride b serves every level in
    // turn.
    i64 b = 0;
    for (i64 j = 0; j < sizes->cols; ++j) b = std::max(b, ivalk(sizes, j));
    const i64 q = ivalk(sizes, k - 1);
    const mobjdf* vk = target(V, k - 1);
    if (!vk) return;
    const mobjdf* Fk = target(E, k - 1);
    if (!Fk) return;
    const i64 r0 = ivalk(P2, k - 1), r1 = ivalk(P3, k - 1), nr = r1 - r0 + 1;
    if ((q < 0 || r0 < 1 || r1 > Fk->rows) && outofrange()) return;
    // Rows r0 to r1 must number exactly q: the block multiplies c of length q, and its rows also
    // index the scratch arrays.
    if ((nr != q || nel(vk) < q || e->rows < q) && toosmall()) return;
    // Level k's matrix holds its own q columns first, then those of levels k - 1 down to 1. With
    // sizes (1, 2, 2) and k = 3 it needs 2 + 2 + 1 = 5 columns.
    i64 need = q;
    for (i64 l = k - 1; l >= 1; --l) {
        const i64 ql = ivalk(sizes, l - 1);
        if ((ql < 0 || l > P2->cols) && outofrange()) return;
        need += ql;
    }
    if (need > Fk->cols && toosmall()) return;
    std::vector<double> A, w, c;
    try {
        A.assign(static_cast<std::size_t>(b * b), 0.0);
        w.assign(static_cast<std::size_t>(b), 0.0);
        c.assign(dbl(vk), dbl(vk) + q);
    } catch (const std::bad_alloc&) {
        fail(3900);
        return;
    }
    const i64 cf = Fk->cols;
    const double* F = dbl(Fk);
    // G is the one-based first column of the current lower level's block. In the example above it
    // is 3 for level 2 and 5 for level 1, which is why the loop must run downward.
    i64 G = q + 1;
    for (i64 l = k - 1; l >= 1; --l) {
        const i64 ql = ivalk(sizes, l - 1);
        const mobjdf* H = target(E, l - 1);
        if (!H) return;
        const i64 p2l = ivalk(P2, l - 1);
        if ((p2l < 1 || p2l + ql - 1 > H->rows) && outofrange()) return;
        if (H->cols < ql && toosmall()) return;
        const i64 ch = H->cols;
        for (i64 i = 0; i < nr; ++i)
            for (i64 j = 0; j < ql; ++j) {
                double s = 0;
                // H's block is used as upper triangular: the sum stops at m = j, so elements below
                // its diagonal have no effect on the result.
                for (i64 m = 0; m <= j; ++m) s += F[(r0 - 1 + i) * cf + G - 1 + m] * dbl(H)[(p2l - 1 + m) * ch + j];
                A[static_cast<std::size_t>(i * b + j)] = s;
            }
        const mobjdf* vl = target(V, l - 1);
        if (!vl) return;
        if (nel(vl) < ql && toosmall()) return;
        for (i64 i = 0; i < q; ++i) {
            double s = 0;
            for (i64 j = 0; j < ql; ++j) s += A[static_cast<std::size_t>(i * b + j)] * dbl(vl)[j];
            w[static_cast<std::size_t>(i)] = s;
        }
        // The contributions of all lower levels are taken from c before it is multiplied by F
        // below.
        for (i64 i = 0; i < q; ++i) c[static_cast<std::size_t>(i)] -= w[static_cast<std::size_t>(i)];
        G += ql;
    }
    // The sum goes into a new matrix, so e is not modified. Rows of e beyond q pass through
    // unchanged.
    mobjdf* res = m_mktmpnz(kElReal, e->rows, 1);
    if (!res) return;
    std::copy_n(dbl(e), e->rows, dbl(res));
    for (i64 i = 0; i < nr; ++i) {
        double f = 0;
        // This product uses all q columns of the block, unlike the triangular one above. With q =
        // 1, e = 1, F = 0.5 and c = 4 the result is 3.
        for (i64 j = 0; j < q; ++j) f += F[(r0 - 1 + i) * cf + j] * c[static_cast<std::size_t>(j)];
        dbl(res)[i] += f;
    }
    result(n, res);
    if (!xrcstate.m_xrc) mvm.m_xeqerrid = nullptr;
}

}  // namespace

// Handlers are stored by slot number, so the order of the assignments is free but each number must
// be distinct; a repeated slot would keep only the last handler.
void kova_bi_xtgm_install() {
    cbilist[418] = bii_xtgm_get_G;
    cbilist[419] = bii_xtgm_update_Zgamma;
    cbilist[420] = bii_xtgm_get_gamma;
    cbilist[421] = bii_xtgm_increment_index;
    cbilist[433] = bii_xtgm_get_mu_and_V;
    cbilist[435] = bii_xtgm_bbsetup;
    cbilist[436] = bii_xtgm_setZaugZb;
    cbilist[437] = bii_xtgm_finishZaug;
    cbilist[438] = bii_xtgm_cpyin;
}

}  // namespace talvo
