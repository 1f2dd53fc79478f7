// The _xtdpd_ family of Kova built-ins: the panel loops of the dynamic-panel
// GMM estimators written in Kova. Panel and period bookkeeping
// (_xtdpd_getpinfoi, _xtdpd_update_tinfoi, _xtdpd_mkzlev_infoi), the
// instrument matrix (_xtdpd_mkzi), the block cross-product kernel and its
// accumulations (_xtdpd_inmult3i, _xtdpd_inmult4i, _xtdpd_glsaccum3i) and
// the weighting-matrix terms (_xtdpd_mka3ji, _xtdpd_mka3j_sysi,
// _xtdpd_mka3j_zL0i, _xtdpd_level_mka2i).
//
// Matrices are real arrays, stacked panel after panel; rows, columns,
// counts and flags travel as reals and are truncated toward zero. Every row,
// column and period a call will reach is checked before anything is
// written: 3300 for an index outside its matrix, 3200 for shapes that do
// not agree. Single-threaded.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/kova/builtins/kova_bidata.h"
#include "engine/kova/builtins/kova_bihost.h"
#include "engine/kova/compiler/kova_object.h"
#include "engine/output/output.h"

namespace talvo {

using namespace kovabi;

namespace {

// --- arguments ---------------------------------------------------------------

// Check letters: the argument is a matrix and an array always; then, in the
// order given, 's' 1 x 1, 'v' vector, 'c' column vector, 'q' square,
// 'r' real, 't' string.
bool badarg(const mobjdf* m, const char* checks) {
    // A view is turned away for every argument, because rmat and rvec read the data block directly
    // as doubles. An empty check string asks for nothing more, which suits outputs that are remade
    // whatever their type was. Letters are tested in order, so their order decides which error is
    // reported.
    if (notmat(m) || notarray(m)) return true;
    for (const char* p = checks; *p; ++p) {
        switch (*p) {
        case 's': if (not1x1(m)) return true; break;
        case 'v': if (notvec(m)) return true; break;
        case 'c': if (m->cols != 1 && fail(3203)) return true; break;
        case 'q': if (notsquare(m)) return true; break;
        case 'r': if (notrealarg(m)) return true; break;
        case 't': if (strarg(m)) return true; break;
        default: break;
        }
    }
    return false;
}

// Checks of arguments k (from 1) in the listed order.
struct argcheck {
    // Counts from 1, whereas arg counts from 0; badargs takes off the difference.
    int k;
    const char* checks;
};
// The first argument in the list that fails sets the error, so the order of a list is part of a
// built-in's behaviour. Several callers list their arguments from last to first.
bool badargs(int n, std::initializer_list<argcheck> list) {
    for (const argcheck& a : list)
        if (badarg(arg(n, a.k - 1), a.checks)) return true;
    return false;
}

// A scalar argument truncated toward zero.
i64 ival(const mobjdf* m) { return nintval(first(m)); }
i64 ival(double x) { return nintval(x); }

// A real matrix seen row-major with 1-based access.
struct rmat {
    // The pointer is taken at construction. An rmat of an output must therefore be made after
    // remake, since remaking the matrix may move its data.
    double* d;
    i64 rows, cols;
    explicit rmat(mobjdf* m) : d(dbl(m)), rows(m->rows), cols(m->cols) {}
    // There is no range test here; callers check with hasrow, hascol or hasrows first. With cols =
    // 4, at(2, 3) is d[1 * 4 + 2] = d[6].
    double& at(i64 r, i64 c) const { return d[(r - 1) * cols + (c - 1)]; }
    bool hasrow(i64 r) const { return r >= 1 && r <= rows; }
    bool hascol(i64 c) const { return c >= 1 && c <= cols; }
    // rows r1..r2 lie inside (an empty range always does)
    bool hasrows(i64 r1, i64 r2) const { return r2 < r1 || (r1 >= 1 && r2 <= rows); }
};
// A stacked vector read by position, whatever its orientation.
struct rvec {
    double* d;
    // Counts all elements, so a 1 by k and a k by 1 matrix behave alike.
    i64 n;
    explicit rvec(mobjdf* m) : d(dbl(m)), n(nel(m)) {}
    bool hasrows(i64 r1, i64 r2) const { return r2 < r1 || (r1 >= 1 && r2 <= n); }
};

bool outofrange() { return fail(3300); }
bool conform() { return fail(3200); }

// Re-makes an output as a real rows x cols array of zeros.
bool remake(mobjdf* m, i64 rows, i64 cols) {
    // Returns true on failure, so calls can be chained with || and stop at the first error. The
    // limits make the casts to i32 sound and keep rows * cols within i64.
    if (rows < 0 || cols < 0 || rows > 2147483647 || cols > 2147483647) return fail(3300);
    if (m_remkmat(m, kElReal, 0, static_cast<i32>(rows), static_cast<i32>(cols))) return true;
    // An empty matrix is skipped, so its data pointer is not used. All bits zero is 0.0 for these
    // doubles.
    if (rows * cols > 0) std::memset(m->data, 0, static_cast<std::size_t>(rows * cols) * sizeof(double));
    return false;
}

// An output that is also one of the inputs would be re-made under them.
bool aliased(std::initializer_list<const mobjdf*> outs, std::initializer_list<const mobjdf*> ins) {
    // Compares the matrix objects themselves; 3002 reports an overlap. The last step looks for one
    // matrix given as two outputs, where the second remake would destroy the first result.
    for (const mobjdf* o : outs)
        for (const mobjdf* i : ins)
            if (o == i) return fail(3002);
    return notdistinct(outs);
}

// --- the block-product kernel -------------------------------------------------

// C[cr1..cr2, cc1..cc2] (zeroed unless acc) gains A[ar1..ar2, 1..n]' B[br1.., 1..m]
// (trans) or A[ar1..ar2, 1..n] B[br1..br1+n-1, 1..m]; rows and columns from 1,
// lda, ldb, ldc the row lengths. Zero multipliers of A are skipped. The
// callers keep every index inside its matrix.
void inmult3ii(const double* A, i64 lda, i64 ar1, i64 ar2, i64 n, const double* B, i64 ldb, i64 br1, i64 m,
               double* C, i64 ldc, i64 cr1, i64 cc1, i64 cr2, i64 cc2, bool acc, bool trans) {
    // Clearing comes before the test for an empty row range, so a product over no rows still
    // leaves zeros when acc is false. C must not overlap A or B, which are read while C is being
    // written.
    if (!acc)
        for (i64 r = cr1; r <= cr2; ++r)
            for (i64 c = cc1; c <= cc2; ++c) C[(r - 1) * ldc + (c - 1)] = 0.0;
    const i64 q = ar2 - ar1 + 1;
    if (q <= 0) return;
    if (trans) {
        // Row ar1 + i of A is paired with row br1 + i of B, and each pair adds its outer product
        // to C. C gets one row per column of A.
        for (i64 i = 0; i < q; ++i) {
            const double* a = A + (ar1 - 1 + i) * lda;
            const double* b = B + (br1 - 1 + i) * ldb;
            for (i64 j = 0; j < n; ++j) {
                const double x = a[j];
                // A zero in A adds nothing even if the matching entry of B is not finite.
                if (x == 0.0) continue;
                double* c = C + (cr1 - 1 + j) * ldc + (cc1 - 1);
                for (i64 v = 0; v < m; ++v) c[v] += x * b[v];
            }
        }
    } else {
        // Here the inner index i runs over A's columns and B's rows, and C gets one row per row of
        // A. Holding i in the outer loop lets one row of B serve all of A's rows.
        for (i64 i = 0; i < n; ++i) {
            const double* b = B + (br1 - 1 + i) * ldb;
            for (i64 j = 0; j < q; ++j) {
                const double x = A[(ar1 - 1 + j) * lda + i];
                if (x == 0.0) continue;
                double* c = C + (cr1 - 1 + j) * ldc + (cc1 - 1);
                for (i64 v = 0; v < m; ++v) c[v] += x * b[v];
            }
        }
    }
}

// --- 21.203: panel and period information --------------------------------------

void bi_getpinfoi(int n) {
    // Rows of D line up with dataset observations, and columns 1 and 2 of P give each panel's
    // first and last row. Rows with D[r,3] > 0 are counted: L lists their D[r,4] + 1, and P gets
    // the first such row, its D[r,2], the count and the panel's range in the stack of counted
    // rows. Variable v receives D[r,2] less the first counted row's value.
    mvm.m_xeqerrid = "_xtdpd_getpinfoi()";
    if (badargs(n, {{1, "r"}, {2, "r"}, {3, "r"}, {4, "sr"}})) return;
    const rmat P(arg(n, 0)), D(arg(n, 1)), L(arg(n, 2));
    const i64 v = ival(arg(n, 3));
    // Results are stored in this variable, so it must exist and be numeric.
    if (v < 1 || v > dataset.nvar || isstrtype(dataset.typlist[v - 1])) {
        outofrange();
        return;
    }
    if (P.rows > 0 && (P.cols < 7 || L.rows < P.rows || D.cols < 4)) {
        conform();
        return;
    }
    // A full pass for checking comes first, so that a bad panel further down is found before P, L
    // or the dataset has been changed.
    for (i64 i = 1; i <= P.rows; ++i) {
        const i64 s = ival(P.at(i, 1)), e = ival(P.at(i, 2));
        // The same row numbers index D and the dataset, so both must contain them.
        if (!D.hasrows(s, e) || e > dataset.nobs) {
            outofrange();
            return;
        }
        i64 k = 0;
        for (i64 r = s; r <= e; ++r) k += D.at(r, 3) > 0;
        // L needs a column for each counted row of the longest panel.
        if (k > L.cols) {
            conform();
            return;
        }
    }
    i64 c = 0;
    for (i64 i = 1; i <= P.rows; ++i) {
        if (brk()) return;
        const i64 s = ival(P.at(i, 1)), e = ival(P.at(i, 2));
        i64 k = 0;
        // The value 2147483647 means no counted row has been met yet, so columns 3 and 4 of P are
        // set by the first one only.
        i64 f = 2147483647;
        for (i64 r = s; r <= e; ++r) {
            if (!(D.at(r, 3) > 0)) continue;
            ++k;
            L.at(i, k) = D.at(r, 4) + 1;
            if (f == 2147483647) {
                P.at(i, 3) = static_cast<double>(r);
                P.at(i, 4) = D.at(r, 2);
                f = ival(D.at(r, 2));
            }
        }
        // Counted rows are numbered straight through the panels: counts of 3 and 2 give 1..3 and
        // 4..5. A panel with none gets last = first - 1, an empty range.
        P.at(i, 6) = static_cast<double>(c + 1);
        P.at(i, 7) = static_cast<double>(c + k);
        c += k;
        // This needs a second loop over the panel, because f is known only once the first has
        // found a counted row. Every row of the panel is stored, counted or not.
        for (i64 r = s; r <= e; ++r)
            store(static_cast<i32>(v), static_cast<i32>(r), D.at(r, 2) - static_cast<double>(f));
        P.at(i, 5) = static_cast<double>(k);
    }
    resultvoid(n);
}

// For each period y in column 1 of T, finds the largest number of observations any one panel has
// with the variable between y - b and y - a. Group g owns columns 3g - 1 to 3g + 1 of T, which get
// that number, the first lag and the last lag; mkzi_pass reads T in this layout.
void bi_update_tinfoi(int n) {
    mvm.m_xeqerrid = "_xtdpd_update_tinfoi()";
    if (badargs(n, {{7, "r"}, {6, "st"}, {5, "sr"}, {4, "sr"}, {3, "sr"}, {2, "sr"}, {1, "r"}})) return;
    const rmat T(arg(n, 6)), P(arg(n, 0));
    const int var = stu_varindex(argtext(arg(n, 5)).c_str(), false, true);
    if (var < 0) {
        fail(3500);
        return;
    }
    if (isstrtype(dataset.typlist[var - 1])) {
        fail(3253);
        return;
    }
    const i64 nper = ival(arg(n, 4)), g = ival(arg(n, 3));
    const double b = first(arg(n, 2)), a = first(arg(n, 1));
    // T needs one row beyond the periods for the total, and columns up to 3g + 1: group 1 uses 2
    // to 4 and group 2 uses 5 to 7.
    if (nper < 0 || g < 1 || T.rows < nper + 1 || T.cols < 3 * g + 1) {
        outofrange();
        return;
    }
    if (nper > 0 && P.rows > 0 && P.cols < 2) {
        conform();
        return;
    }
    if (nper > 0)
        for (i64 j = 1; j <= P.rows; ++j) {
            const i64 s = ival(P.at(j, 1)), e = ival(P.at(j, 2));
            // An empty panel range is let through whatever its numbers are, as the counting loop
            // never enters it.
            if (e >= s && (s < 1 || e > dataset.nobs)) {
                outofrange();
                return;
            }
        }
    double t = 0;
    for (i64 p = 1; p <= nper; ++p) {
        const double y = T.at(p, 1);
        i64 m = 0;
        for (i64 j = 1; j <= P.rows; ++j) {
            if (brk()) return;
            i64 cnt = 0;
            for (i64 o = ival(P.at(j, 1)), e = ival(P.at(j, 2)); o <= e; ++o) {
                const double x = talvo_data(var, static_cast<i32>(o));
                // With y = 10, a = 2 and b = 4, values from 6 to 8 count, both ends included.
                cnt += y - b <= x && x <= y - a;
            }
            // The maximum over panels is kept, not the sum, as T has to leave room for the fullest
            // panel.
            if (cnt > m) m = cnt;
        }
        // A maximum of 3 with a = 2 is stored as 3, 2 and 4, that is, lags 2 to 4. A maximum of 0
        // stores a last lag of a - 1, an empty range.
        T.at(p, 3 * g - 1) = static_cast<double>(m);
        T.at(p, 3 * g) = a;
        T.at(p, 3 * g + 1) = static_cast<double>(m) + a - 1;
        t += static_cast<double>(m);
    }
    // The extra row holds the group's total over all periods, which mkzi_pass uses to find where
    // the next group's columns begin.
    T.at(nper + 1, 3 * g - 1) = t;
    resultvoid(n);
}

// Counts each panel's rows with D[r,3] equal to 1 and writes the range they take in a consecutive
// stack, with the count, into columns 3 to 5 of P. Columns 1 and 2 give the panel's rows in D.
void bi_mkzlev_infoi(int n) {
    mvm.m_xeqerrid = "_xtdpd_mkzlev_infoi()";
    if (badargs(n, {{1, "r"}, {2, "r"}})) return;
    const rmat P(arg(n, 0)), D(arg(n, 1));
    if (P.rows == 0) return resultvoid(n);
    if (P.cols < 5 || D.cols < 3) {
        conform();
        return;
    }
    // the last row is compared as a real: r runs while r - 1 < P[i,2]
    auto last = [&](i64 i) {
        // Rounding up gives the last row the counting loop reaches: for 4.5 the loop still takes
        // row 5, since 4 < 4.5, and for 4 it stops after row 4. Very large values are capped
        // before the cast.
        const double e = P.at(i, 2);
        return e >= 2147483647.0 ? i64{2147483647} : static_cast<i64>(std::ceil(e));
    };
    for (i64 i = 1; i <= P.rows; ++i)
        if (!D.hasrows(ival(P.at(i, 1)), last(i))) {
            outofrange();
            return;
        }
    // The only test for a break stands before the first write, so P is never left half updated by
    // one.
    if (brk()) return;
    double c = 1;
    for (i64 i = 1; i <= P.rows; ++i) {
        i64 k = 0;
        for (i64 r = ival(P.at(i, 1)); static_cast<double>(r - 1) < P.at(i, 2); ++r) k += D.at(r, 3) == 1.0;
        // c is the next free position in the stack. A panel with no such rows gets last = first -
        // 1 and leaves c where it is.
        P.at(i, 3) = c;
        P.at(i, 4) = c + static_cast<double>(k) - 1;
        P.at(i, 5) = static_cast<double>(k);
        c += static_cast<double>(k);
    }
    resultvoid(n);
}

// --- 21.204: the instrument matrix ------------------------------------------------

// One pass of _xtdpd_mkzi: with write false every index is checked and
// nothing is written; with write true the checked pass writes Z.
bool mkzi_pass(const rmat& D, const rmat& P, const rmat& T, i64 ng, i64 nz, mobjdf* Zo, bool write) {
    // Both passes run the same walk over panels, groups and periods, so the positions checked are
    // exactly those written later. The result is true when the call must stop, on an error or a
    // break.
    double* Z = dbl(Zo);
    const i64 zn = nel(Zo);
    const i64 tlast = T.rows;  // the totals row
    if (ng >= 1 && (D.cols < 3 + ng || T.cols < 3 * ng + 1 || tlast < 1)) return conform();
    // First row of Z for the current panel. Every group j restarts from it, so the groups lie side
    // by side in the same rows.
    i64 u = 1;
    bool looked = false;  // a period was found in T during this call
    i64 lo = 0, hi = -1;
    for (i64 i = 1; i <= P.rows; ++i) {
        if (write && brk()) return true;
        if (ng < 1) continue;
        if (P.cols < 5) return conform();
        // Column 3 of P is the panel's first row in D and column 5 its number of instrument rows.
        // Columns from 8 on hold each row's period plus 1, hence the - 1 when U is read.
        const i64 f = ival(P.at(i, 3)), K = ival(P.at(i, 5));
        if (K > 0 && (P.cols < 7 + K || !D.hasrow(f) || !D.hasrow(f + K - 1))) return outofrange();
        // c is the next column to fill and H the last column belonging to the groups already done.
        i64 c = 1, H = 0;
        for (i64 j = 1; j <= ng; ++j) {
            // A panel may fill fewer columns than a group owns. If group 1 owns 6 and c has only
            // reached 4, group 2 still starts at column 7, so the groups' columns line up across
            // panels.
            if (c <= H) c = H + 1;
            i64 r = u, d = 0;
            for (i64 k = 1; k <= K; ++k) {
                const i64 U = ival(P.at(i, 7 + k)) - 1;
                i64 q = f + k - 1;
                // Rows of D are taken to be in period order, so a row already past the wanted
                // period means that period is absent, and the call ends with 3999.
                if (ival(D.at(q, 3)) > U) {
                    outlev_keeper keep;
                    spout21("Data structure violation\n");
                    spout21("Contact Talvo technical support\n");
                    return fail(3999);
                }
                // Steps over rows of D whose period comes before the wanted one, as happens when
                // the panel has rows it does not use.
                while (ival(D.at(q, 3)) < U) {
                    if (++q > D.rows) return outofrange();
                }
                // the period in T
                i64 row = k + d;
                for (;;) {
                    if (row < 1 || row >= tlast) return outofrange();
                    const i64 per = ival(T.at(row, 1));
                    // T lists periods this panel lacks. Their columns are stepped over without
                    // being filled, and d remembers how many were passed, so the search for the
                    // next k goes on from there.
                    if (per < U) {
                        c = ival(static_cast<double>(c) + T.at(row, 3 * j - 1));
                        ++d;
                        ++row;
                        continue;
                    }
                    if (per == U) {
                        lo = ival(T.at(row, 3 * j));
                        hi = ival(T.at(row, 3 * j + 1));
                        looked = true;
                    } else if (write) {
                        spout21("{err}per_ab < tinfo_ti_1\n");
                    }
                    break;
                }
                // a first lookup that finds no period fills nothing
                if (looked)
                    for (i64 L = hi; L >= lo; --L) {
                        // Lags run from the farthest to the nearest, one column each: lo = 2 and
                        // hi = 4 put the values of rows q - 4, q - 3 and q - 2 into three
                        // successive columns.
                        const i64 at = (r - 1) * nz + (c - 1);
                        // Testing the column by itself matters, as a column past nz would still
                        // give a valid offset, but in the next row.
                        if (c < 1 || c > nz || r < 1 || at >= zn) return outofrange();
                        if (write) {
                            // the value L rows above, 0 in another panel, above row 1 or missing
                            double x = 0.0;
                            // L < q keeps the row at 1 or above, and the second test covers
                            // negative lags that point below the last row. Column 1 must match so
                            // that a lag never reaches into a neighbouring panel.
                            if (L < q && q - L <= D.rows && ival(D.at(q - L, 1)) == ival(D.at(q, 1))) {
                                const double y = D.at(q - L, j + 3);
                                x = kova_ismissing(y) ? 0.0 : y;
                            }
                            Z[at] = x;
                        }
                        ++c;
                    }
                ++r;
            }
            H = ival(static_cast<double>(H) + T.at(tlast, 3 * j - 1));
        }
        // The next panel starts K rows further down, whether or not every cell of these rows was
        // filled.
        u += K;
    }
    return false;
}

// Z is neither remade nor cleared here: cells that no lag falls on keep what the caller put in
// them, so Z must arrive with its final shape.
void bi_mkzi(int n) {
    mvm.m_xeqerrid = "_xtdpd_mkzi()";
    if (badargs(n, {{7, "r"}, {6, "sr"}, {5, "r"}, {4, "r"}, {3, "r"}, {2, "sr"}, {1, "sr"}})) return;
    mobjdf* Z = arg(n, 6);
    const rmat T(arg(n, 4)), P(arg(n, 3)), D(arg(n, 2));
    const i64 ng = ival(arg(n, 5)), nz = ival(arg(n, 1));
    // Nothing is written until the checking pass has covered every panel. A break during the
    // second pass can still leave Z partly filled.
    if (mkzi_pass(D, P, T, ng, nz, Z, false)) return;
    if (mkzi_pass(D, P, T, ng, nz, Z, true)) return;
    resultvoid(n);
}

// --- 21.205: accumulations --------------------------------------------------------

void bi_inmult3i(int n) {
    // Arguments 1, 6 and 11 are the matrices A, B and C, each followed by the four corners of its
    // block. The last three are the flags for accumulating and for transposing A and B.
    mvm.m_xeqerrid = "_xtdpd_inmult3i()";
    for (int k = 1; k <= 18; ++k)
        if (badarg(arg(n, k - 1), k == 1 || k == 6 || k == 11 ? "r" : "sr")) return;
    const rmat A(arg(n, 0)), B(arg(n, 5)), C(arg(n, 10));
    auto s = [&](int k) { return ival(arg(n, k - 1)); };
    const i64 ar1 = s(2), ac1 = s(3), ar2 = s(4), ac2 = s(5), br1 = s(7), bc1 = s(8), br2 = s(9), bc2 = s(10);
    const i64 cr1 = s(12), cc1 = s(13), cr2 = s(14), cc2 = s(15);
    const bool acc = s(16) != 0, ta = s(17) != 0, tb = s(18) != 0;
    // A far corner beyond its matrix counts as a conformability error, while a near corner below
    // 1, tested next, is 3300.
    if (ar2 > A.rows || ac2 > A.cols || br2 > B.rows || bc2 > B.cols || cr2 > C.rows || cc2 > C.cols) {
        conform();
        return;
    }
    if (ar1 < 1 || ac1 < 1 || br1 < 1 || bc1 < 1 || cr1 < 1 || cc1 < 1) {
        outofrange();
        return;
    }
    // extents: j over the result's rows, t over its columns, s the inner index
    const i64 nj = ta ? ac2 - ac1 + 1 : ar2 - ar1 + 1;
    // The inner extent comes from A's block alone: with A transposed and rows 3..7, columns 1..2,
    // ns = 5 and the result has nj = 2 rows.
    const i64 ns = ta ? ar2 - ar1 + 1 : ac2 - ac1 + 1;
    const i64 nt = tb ? br2 - br1 + 1 : bc2 - bc1 + 1;
    // the inner index walks B from br1 (rows) or bc1 (columns) on; the
    // result lands from (cr1, cc1) on
    if (nj > 0 && nt > 0 && ns > 0) {
        // Because A sets the inner extent, B's own far corner does not bound the walk along that
        // dimension, and the reach has to be tested against B's real size.
        const bool binside = tb ? bc1 + ns - 1 <= B.cols : br1 + ns - 1 <= B.rows;
        if (!binside || cr1 + nj - 1 > C.rows || cc1 + nt - 1 > C.cols) {
            conform();
            return;
        }
    }
    // The whole target block as given is cleared, including any part the product does not reach.
    if (!acc)
        for (i64 r = cr1; r <= cr2; ++r)
            for (i64 c = cc1; c <= cc2; ++c) C.at(r, c) = 0.0;
    for (i64 j = 0; j < nj; ++j)
        for (i64 si = 0; si < ns; ++si) {
            // Transposing is done by exchanging the subscripts, so no transposed copy of A or B is
            // made.
            const double x = ta ? A.at(ar1 + si, ac1 + j) : A.at(ar1 + j, ac1 + si);
            if (x == 0.0) continue;
            for (i64 t = 0; t < nt; ++t)
                C.at(cr1 + j, cc1 + t) += x * (tb ? B.at(br1 + t, bc1 + si) : B.at(br1 + si, bc1 + t));
        }
    resultvoid(n);
}

// Sums over panels the product of Z'e, a column, and u'X, a row, into R. Column c of P gives each
// panel's row count, and panels lie one after another in all the inputs. V and W hold a single
// panel's products and are overwritten each time.
void bi_inmult4i(int n) {
    mvm.m_xeqerrid = "_xtdpd_inmult4i()";
    if (badargs(n, {{1, "r"}, {2, "sr"}, {3, "sr"}, {4, "vr"}, {5, "vr"}, {6, "r"}, {7, "r"}, {8, ""}, {9, ""},
                    {10, ""}}))
        return;
    mobjdf *Po = arg(n, 0), *eo = arg(n, 3), *uo = arg(n, 4), *Zo = arg(n, 5), *Xo = arg(n, 6);
    mobjdf *Vo = arg(n, 7), *Wo = arg(n, 8), *Ro = arg(n, 9);
    // When Z and X are the same matrix, e serves both sides and R becomes a sum of V'V. u and W
    // are then not used, which is why W is left out of the overlap check and is not remade.
    const bool sym = Zo == Xo;
    if (aliased(sym ? std::initializer_list<const mobjdf*>{Vo, Ro} : std::initializer_list<const mobjdf*>{Vo, Wo, Ro},
                {Po, eo, uo, Zo, Xo}))
        return;
    const rmat P(Po), Z(Zo), X(Xo);
    const rvec e(eo), u(uo);
    const i64 c = ival(arg(n, 1)), np = ival(arg(n, 2));
    const i64 k = Z.cols, f = X.cols;
    if (np > P.rows || (np > 0 && !P.hascol(c))) {
        outofrange();
        return;
    }
    i64 D = 0;
    for (i64 i = 1; i <= np; ++i) {
        const i64 h = ival(P.at(i, c));
        if (h <= 0) continue;
        D += h;
        // D is the last row needed so far. In the symmetric case only Z and e are read, so X and u
        // are not tested.
        if (D > Z.rows || D > e.n || (!sym && (D > X.rows || D > u.n))) {
            outofrange();
            return;
        }
    }
    if (sym ? remake(Vo, 1, k) || remake(Ro, k, k) : remake(Vo, k, 1) || remake(Ro, k, f) || remake(Wo, 1, f))
        return;
    // Must follow the remakes, as these hold the outputs' data pointers.
    const rmat V(Vo), R(Ro);
    // Starts the walk again from the first row. Row counts of 3, 0 and 2 read rows 1..3, then
    // nothing, then 4..5.
    D = 0;
    for (i64 i = 1; i <= np; ++i) {
        if (brk()) return;
        const i64 h = ival(P.at(i, c));
        if (h <= 0) continue;
        if (sym) {
            // V is a row here, e'Z, and is replaced for each panel. The next call treats it as a
            // one-row matrix and adds V'V to R.
            inmult3ii(e.d, 1, D + 1, D + h, 1, Z.d, k, D + 1, k, V.d, k, 1, 1, 1, k, false, true);
            inmult3ii(V.d, k, 1, 1, k, V.d, k, 1, k, R.d, k, 1, 1, k, k, true, true);
        } else {
            const rmat W(Wo);
            inmult3ii(Z.d, k, D + 1, D + h, k, e.d, 1, D + 1, 1, V.d, 1, 1, 1, k, 1, false, true);
            inmult3ii(u.d, 1, D + 1, D + h, 1, X.d, f, D + 1, f, W.d, f, 1, 1, 1, f, false, true);
            // V has one column and W one row, so this untransposed product with an inner extent of
            // 1 is their outer product, added to R.
            inmult3ii(V.d, 1, 1, k, 1, W.d, f, 1, f, R.d, f, 1, 1, k, f, true, false);
        }
        D += h;
    }
    resultvoid(n);
}

// Adds Z'WX over the panels into R, with W picked out of a larger weight matrix. P gives a panel's
// row count h, its first row in Z and X, and from column 4 on the h positions its rows take in the
// weight matrix. S and T are work space, returned as the last panel left them.
void bi_glsaccum3i(int n) {
    mvm.m_xeqerrid = "_xtdpd_glsaccum3i()";
    if (badargs(n, {{1, "r"}, {2, "qr"}, {3, "r"}, {4, "r"}, {5, "sr"}, {8, ""}, {6, ""}, {7, ""}})) return;
    mobjdf *Zo = arg(n, 0), *Wo = arg(n, 1), *Po = arg(n, 2), *Xo = arg(n, 3);
    mobjdf *So = arg(n, 5), *To = arg(n, 6), *Ro = arg(n, 7);
    if (aliased({So, To, Ro}, {Zo, Wo, Po, Xo})) return;
    const rmat Z(Zo), Wt(Wo), P(Po), X(Xo);
    const i64 b = X.cols, k = Z.cols, g = ival(arg(n, 4));
    // Without regressors R is remade with no columns, and S and T are not touched.
    if (b == 0) {
        if (remake(Ro, k, 0)) return;
        return resultvoid(n);
    }
    if (P.rows > 0 && P.cols < 2) {
        conform();
        return;
    }
    for (i64 i = 1; i <= P.rows; ++i) {
        const i64 h = ival(P.at(i, 1));
        if (h <= 0) continue;
        // S has g rows and T has g columns, so no panel may have more than g rows; P must also
        // have room for all h positions.
        if (h > g || P.cols < 3 + h) {
            conform();
            return;
        }
        const i64 s = ival(P.at(i, 2));
        if (!Z.hasrows(s, s + h - 1) || !X.hasrows(s, s + h - 1)) {
            outofrange();
            return;
        }
        // The weight matrix was checked to be square, so testing a position as a row covers its
        // use as a column too.
        for (i64 a = 1; a <= h; ++a)
            if (!Wt.hasrow(ival(P.at(i, 3 + a)))) {
                outofrange();
                return;
            }
    }
    if (remake(Ro, k, b) || remake(So, g, b) || remake(To, 1, g)) return;
    const rmat R(Ro), S(So), T(To);
    for (i64 i = 1; i <= P.rows; ++i) {
        if (brk()) return;
        const i64 h = ival(P.at(i, 1));
        if (h <= 0) continue;
        const i64 s = ival(P.at(i, 2));
        for (i64 a = 1; a <= h; ++a) T.at(1, a) = P.at(i, 3 + a);
        // S gathers one panel's weighted regressors, so it has to start from zero each time; R is
        // never cleared inside the loop.
        std::fill(S.d, S.d + S.rows * S.cols, 0.0);
        for (i64 j = 1; j <= h; ++j)
            for (i64 a = 1; a <= h; ++a) {
                // Picks the panel's part of the weights: positions 2 and 5 use the entries (2,2),
                // (2,5), (5,2) and (5,5).
                const double w = Wt.at(ival(T.at(1, j)), ival(T.at(1, a)));
                if (w == 0.0) continue;
                for (i64 l = 1; l <= b; ++l) S.at(j, l) += w * X.at(s + a - 1, l);
            }
        for (i64 a = 1; a <= h; ++a)
            for (i64 l = 1; l <= k; ++l) {
                // S is complete by now, so Z'S can be added to R row by row of the panel.
                const double z = Z.at(s + a - 1, l);
                if (z == 0.0) continue;
                for (i64 m = 1; m <= b; ++m) R.at(l, m) += z * S.at(a, m);
            }
    }
    resultvoid(n);
}

// --- 21.206: weighting-matrix terms -------------------------------------------------

void bi_mka3ji(int n) {
    // For each panel forms the symmetric matrix H = ux' + xu', with x column c of X, and adds Z'HZ
    // to A. Column 5 of P gives the panel's row count, and the panels follow one another in Z, X
    // and u.
    mvm.m_xeqerrid = "_xtdpd_mka3ji()";
    if (badargs(n, {{8, "r"}, {7, "rs"}, {6, "rs"}, {5, "r"}, {4, "rs"}, {3, "r"}, {2, "rv"}, {1, "r"}, {9, ""},
                    {10, ""}}))
        return;
    mobjdf *Zo = arg(n, 0), *uo = arg(n, 1), *Po = arg(n, 2), *Xo = arg(n, 4);
    mobjdf *Ao = arg(n, 7), *Ho = arg(n, 8), *HZo = arg(n, 9);
    if (aliased({Ao, Ho, HZo}, {Zo, uo, Po, Xo})) return;
    const rmat Z(Zo), P(Po), X(Xo);
    const rvec u(uo);
    const i64 np = ival(arg(n, 3)), c = ival(arg(n, 5)), nmax = ival(arg(n, 6));
    const i64 L = Z.cols;
    if (np > P.rows || (np > 0 && P.cols < 5) || nmax < 0) {
        outofrange();
        return;
    }
    i64 r = 0;
    for (i64 i = 1; i <= np; ++i) {
        const i64 k = ival(P.at(i, 5));
        if (k <= 0) continue;
        // H and HZ are made once with nmax rows, so each panel has to fit into them.
        if (k > nmax) {
            conform();
            return;
        }
        if (!X.hascol(c) || r + k > Z.rows || r + k > X.rows || r + k > u.n) {
            outofrange();
            return;
        }
        r += k;
    }
    if (remake(Ao, L, L) || remake(Ho, nmax, nmax) || remake(HZo, nmax, L)) return;
    const rmat A(Ao), H(Ho), HZ(HZo);
    r = 0;
    for (i64 i = 1; i <= np; ++i) {
        if (brk()) return;
        const i64 k = ival(P.at(i, 5));
        if (k <= 0) continue;
        // Only the leading k by k corner is filled and read; what a longer panel left outside it
        // does no harm. With u = (1, 2) and x = (3, 4), H(1,1) = 3 + 3 = 6, H(1,2) = 4 + 6 = 10
        // and H(2,2) = 8 + 8 = 16.
        for (i64 p = 1; p <= k; ++p)
            for (i64 q = 1; q <= k; ++q)
                H.at(p, q) = u.d[r + p - 1] * X.at(r + q, c) + u.d[r + q - 1] * X.at(r + p, c);
        // Row lengths stay nmax and L although only k rows are in use. HZ is overwritten for each
        // panel, and the next call adds to A.
        inmult3ii(H.d, nmax, 1, k, k, Z.d, L, r + 1, L, HZ.d, L, 1, 1, k, L, false, false);
        inmult3ii(Z.d, L, r + 1, r + k, L, HZ.d, L, 1, L, A.d, L, 1, 1, L, L, true, true);
        r += k;
    }
    resultvoid(n);
}

// The panel rows of the system built-ins: level rows from the level-row
// matrix, differenced rows from the differenced-row matrix.
struct sysrows {
    bool lev;
    i64 l1, l2;  // level rows
    // d is the number of differenced rows; d1 and d2 are to be used only when it is at least 1,
    // just as l1 and l2 need lev.
    i64 d, d1, d2;
};
// Reads columns 5 to 7 of PL and 1 to 3 of PD without testing that they exist, so callers must
// have checked both shapes and the row i.
sysrows panelrows(const rmat& PL, const rmat& PD, i64 i) {
    sysrows s{};
    s.lev = PL.at(i, 5) >= 1;
    s.l1 = ival(PL.at(i, 6));
    s.l2 = ival(PL.at(i, 7));
    s.d = ival(PD.at(i, 3));
    s.d1 = ival(PD.at(i, 1));
    s.d2 = ival(PD.at(i, 2));
    return s;
}

// The stacked inputs of one equation: instruments, vector and regressors.
bool rowsinside(i64 r1, i64 r2, std::initializer_list<const rmat*> ms, const rvec& e) {
    // An empty range passes for every matrix, since hasrows accepts it.
    if (!e.hasrows(r1, r2)) return false;
    for (const rmat* m : ms)
        if (!m->hasrows(r1, r2)) return false;
    return true;
}

// One panel's ZX and Ze of the system forms, blocks in order: block 1
// (Z1, level), block 2 (differenced, or shared: level part Z2L then
// differenced part Z2D), block 3 (shared: Z3L level, Z4D differenced).
struct sysdf {
    // The struct only points at matrices its builder keeps as local variables, so it must not
    // outlive that call.
    const rmat *Z1, *Z2L, *Z2D, *Z3L, *Z4D;  // null when the block has no such part
    const rmat *XL, *XD;
    const rvec *eL, *eD;
    i64 len, n2, n3;  // block widths
};

// Sets rows r0+1 .. r0+w of ZX and Ze from the level part zl and the
// differenced part zd of one block (either may be null or unused).
void sysblock(const sysdf& s, const sysrows& pr, const rmat* zl, const rmat* zd, i64 r0, i64 w, const rmat& ZX,
              const rmat& Ze) {
    const i64 g = ZX.cols;
    // Tells whether this block already holds the panel's values. The first part present overwrites
    // what the previous panel left, and the second is added to it.
    bool set = false;
    if (zl && pr.lev) {
        inmult3ii(zl->d, zl->cols, pr.l1, pr.l2, w, s.XL->d, g, pr.l1, g, ZX.d, g, r0 + 1, 1, r0 + w, g, false, true);
        inmult3ii(zl->d, zl->cols, pr.l1, pr.l2, w, s.eL->d, 1, pr.l1, 1, Ze.d, 1, r0 + 1, 1, r0 + w, 1, false,
                  true);
        set = true;
    }
    if (zd && pr.d >= 1) {
        // Passing set as the accumulate flag makes a shared block the sum of its level and
        // differenced products, or the differenced product alone if the panel has no level rows.
        inmult3ii(zd->d, zd->cols, pr.d1, pr.d2, w, s.XD->d, g, pr.d1, g, ZX.d, g, r0 + 1, 1, r0 + w, g, set, true);
        inmult3ii(zd->d, zd->cols, pr.d1, pr.d2, w, s.eD->d, 1, pr.d1, 1, Ze.d, 1, r0 + 1, 1, r0 + w, 1, set,
                  true);
        set = true;
    }
    // With neither part present the block must be cleared by hand, or the previous panel's values
    // would enter this panel's sum.
    if (!set) {
        for (i64 r = r0 + 1; r <= r0 + w; ++r) {
            for (i64 c = 1; c <= g; ++c) ZX.at(r, c) = 0.0;
            Ze.at(r, 1) = 0.0;
        }
    }
}

// The shared driver of _xtdpd_mka3j_sysi and _xtdpd_mka3j_zL0i: each panel
// adds (Ze'w) ZX + Ze (w'ZX) to A.
void mka3j_run(int n, const sysdf& s, const rmat& PL, const rmat& PD, i64 np, i64 h, const rvec& w, mobjdf* Ao,
               mobjdf* wZXo, mobjdf* ZXo, mobjdf* Zeo) {
    const i64 g = s.XD->cols;
    const i64 S = s.len + s.n2 + s.n3;
    if (s.XL->cols != g) {
        fail(3999);
        return;
    }
    if (g < 1) {
        fail(3301);
        return;
    }
    // A is made with h rows but updated as if it had S, so the two must agree.
    if (h != S) {
        conform();
        return;
    }
    if (np > PL.rows || np > PD.rows || (np > 0 && (PL.cols < 7 || PD.cols < 3)) || w.n < S) {
        outofrange();
        return;
    }
    for (i64 i = 1; i <= np; ++i) {
        const sysrows pr = panelrows(PL, PD, i);
        // A panel with no rows in either equation adds nothing, and its row numbers are not even
        // checked. The loop that computes skips the same panels.
        if (!pr.lev && pr.d < 1) continue;
        // The list has a fixed length, so a block that is absent is stood in for by Z1, which is
        // tested anyway. The differenced check below does the same with XD.
        if (pr.lev && !rowsinside(pr.l1, pr.l2, {s.Z1, s.XL, s.Z2L ? s.Z2L : s.Z1, s.Z3L ? s.Z3L : s.Z1}, *s.eL)) {
            outofrange();
            return;
        }
        if (pr.d >= 1 && !rowsinside(pr.d1, pr.d2, {s.Z2D ? s.Z2D : s.XD, s.XD, s.Z4D ? s.Z4D : s.XD}, *s.eD)) {
            outofrange();
            return;
        }
        // a block set to zero must have columns
        if ((!pr.lev && s.len < 1) || (pr.d < 1 && !s.Z2L && s.n2 < 1)) {
            fail(3301);
            return;
        }
    }
    if (remake(Ao, h, g) || remake(wZXo, 1, g) || remake(ZXo, S, g) || remake(Zeo, S, 1)) return;
    const rmat A(Ao), wZX(wZXo), ZX(ZXo), Ze(Zeo);
    for (i64 i = 1; i <= np; ++i) {
        if (brk()) return;
        const sysrows pr = panelrows(PL, PD, i);
        if (!pr.lev && pr.d < 1) continue;
        // Blocks are stacked downwards: widths of 4, 3 and 2 fill rows 1 to 4, 5 to 7 and 8 to 9
        // of ZX and Ze. All must be in place before the products with w below.
        sysblock(s, pr, s.Z1, nullptr, 0, s.len, ZX, Ze);
        sysblock(s, pr, s.Z2L, s.Z2D, s.len, s.n2, ZX, Ze);
        if (s.n3 > 0) sysblock(s, pr, s.Z3L, s.Z4D, s.len + s.n2, s.n3, ZX, Ze);
        double sc = 0.0;
        // This is w'Ze, a single number that scales the whole of ZX in the next line.
        for (i64 r = 0; r < S; ++r) sc += Ze.d[r] * w.d[r];
        // A and ZX have the same shape, so they can be walked as flat arrays.
        for (i64 r = 0; r < S * g; ++r) A.d[r] += sc * ZX.d[r];
        // Collapses ZX to the row w'ZX, replaced for each panel; the next call adds Ze times that
        // row to A.
        inmult3ii(w.d, 1, 1, S, 1, ZX.d, g, 1, g, wZX.d, g, 1, 1, 1, g, false, true);
        inmult3ii(Ze.d, 1, 1, S, 1, wZX.d, g, 1, g, A.d, g, 1, 1, S, g, true, false);
    }
    resultvoid(n);
}

void bi_mka3j_sysi(int n) {
    mvm.m_xeqerrid = "_xtdpd_mka3j_sysi()";
    if (badargs(n, {{17, ""}, {16, ""}, {15, ""}, {14, "r"}, {13, "rc"}, {12, "r"}, {11, "r"}, {10, "rs"},
                    {9, "rs"}, {8, "r"}, {7, "r"}, {6, "rc"}, {5, "rc"}, {4, "r"}, {3, "r"}, {2, "r"}, {1, "r"}}))
        return;
    std::vector<mobjdf*> a(17);
    for (int k = 0; k < 17; ++k) a[static_cast<std::size_t>(k)] = arg(n, k);
    // The two scalars a[8] and a[9] are left out, because their values are taken before any output
    // is remade.
    if (aliased({a[13], a[14], a[15], a[16]}, {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[10], a[11], a[12]}))
        return;
    const rmat Z1(a[0]), Z2(a[1]), Z3(a[2]), Z4(a[3]), PL(a[6]), PD(a[7]), XL(a[10]), XD(a[11]);
    const rvec eL(a[4]), eD(a[5]), w(a[12]);
    // Z3 and Z4 are the level and differenced parts of one shared block, so their widths must
    // match.
    if (Z3.cols != Z4.cols) {
        fail(3999);
        return;
    }
    // Here block 2 has a differenced part only. If the shared block has no columns its pointers
    // stay null, and the driver leaves it out.
    const sysdf s{&Z1, nullptr, &Z2, Z3.cols ? &Z3 : nullptr, Z3.cols ? &Z4 : nullptr, &XL, &XD, &eL, &eD,
                  Z1.cols, Z2.cols, Z3.cols};
    mka3j_run(n, s, PL, PD, ival(a[8]), ival(a[9]), w, a[13], a[14], a[15], a[16]);
}

void bi_mka3j_zL0i(int n) {
    mvm.m_xeqerrid = "_xtdpd_mka3j_zL0i()";
    if (badargs(n, {{16, ""}, {15, ""}, {14, ""}, {13, ""}, {12, "rc"}, {11, "r"}, {10, "r"}, {9, "rs"}, {8, "rs"},
                    {7, "r"}, {6, "r"}, {5, "rc"}, {4, "rc"}, {3, "r"}, {2, "r"}, {1, "r"}}))
        return;
    std::vector<mobjdf*> a(16);
    for (int k = 0; k < 16; ++k) a[static_cast<std::size_t>(k)] = arg(n, k);
    if (aliased({a[12], a[13], a[14], a[15]}, {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[9], a[10], a[11]}))
        return;
    const rmat Z1(a[0]), Z2(a[1]), Z3(a[2]), PL(a[5]), PD(a[6]), XL(a[9]), XD(a[10]);
    const rvec eL(a[3]), eD(a[4]), w(a[11]);
    // In this form block 2 is the shared one, with Z2 for the level rows and Z3 for the
    // differenced rows, so the two need the same width and at least one column.
    if (XD.cols != XL.cols || Z2.cols != Z3.cols || Z2.cols < 1) {
        fail(3999);
        return;
    }
    // There is no third block, so its pointers are null and its width is 0.
    const sysdf s{&Z1, &Z2, &Z3, nullptr, nullptr, &XL, &XD, &eL, &eD, Z1.cols, Z2.cols, 0};
    mka3j_run(n, s, PL, PD, ival(a[7]), ival(a[8]), w, a[12], a[13], a[14], a[15]);
}

// For each panel builds the row z = (eL'Z1, eD'Z2, eL'Z3 + eD'Z4). Without the cross flag A sums
// z'z; with it A sums z'x, where x is eL'XL.
void bi_level_mka2i(int n) {
    mvm.m_xeqerrid = "_xtdpd_level_mka2i()";
    if (badargs(n, {{1, "sr"}, {13, ""}, {11, "v"}, {12, "v"}, {10, "r"}, {9, "r"}, {8, "r"}, {7, "r"}, {6, "r"},
                    {5, "r"}, {4, "r"}, {3, "r"}, {2, "r"}}))
        return;
    std::vector<mobjdf*> a(13);
    for (int k = 0; k < 13; ++k) a[static_cast<std::size_t>(k)] = arg(n, k);
    // Only the low byte of the flag counts, so 1 and 257 turn it on and 256 does not.
    const bool cross = (ival(a[0]) & 0xFF) != 0;
    // The row for x, a[10], is written only in the cross form, so only then does it count as an
    // output.
    if (aliased(cross ? std::initializer_list<const mobjdf*>{a[10], a[11], a[12]}
                      : std::initializer_list<const mobjdf*>{a[11], a[12]},
                {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]}))
        return;
    const rmat Z1(a[1]), Z2(a[2]), Z3(a[3]), Z4(a[4]), PL(a[5]), PD(a[6]), XL(a[9]);
    const rvec eL(a[7]), eD(a[8]);
    // The last block is shared by Z3 and Z4, so m enters the length once. Widths of 4, 2 and 3
    // give len = 9, with blocks in columns 1 to 4, 5 to 6 and 7 to 9.
    const i64 u = Z1.cols, t = Z2.cols, m = Z3.cols, len = u + t + m, b = XL.cols;
    if (Z4.cols != m) {
        conform();
        return;
    }
    if (PL.rows > PD.rows || (PL.rows > 0 && (PL.cols < 7 || PD.cols < 3))) {
        outofrange();
        return;
    }
    for (i64 i = 1; i <= PL.rows; ++i) {
        const sysrows pr = panelrows(PL, PD, i);
        const bool lev = PL.at(i, 5) > 0;
        if (lev && !rowsinside(pr.l1, pr.l2, {&Z1, &Z3}, eL)) return void(outofrange());
        // XL is read only in the cross form and need not cover the level rows otherwise.
        if (lev && cross && !XL.hasrows(pr.l1, pr.l2)) return void(outofrange());
        if (pr.d > 0 && !rowsinside(pr.d1, pr.d2, {&Z2, &Z4}, eD)) return void(outofrange());
    }
    if (cross ? remake(a[12], len, b) || remake(a[10], 1, b) : remake(a[12], len, len)) return;
    if (remake(a[11], 1, len)) return;
    const rmat A(a[12]), zrow(a[11]);
    for (i64 i = 1; i <= PL.rows; ++i) {
        if (brk()) return;
        const sysrows pr = panelrows(PL, PD, i);
        const bool lev = PL.at(i, 5) > 0, dif = pr.d > 0;
        // zrow blocks: e'Z of the equation concerned, zero without rows
        auto put = [&](const rmat& Z, const rvec& e, bool has, i64 r1, i64 r2, i64 c0, i64 w, bool acc) {
            // An empty block has nothing to set. Without rows the block is cleared, unless this is
            // the adding call, which must leave the first part's values alone.
            if (w == 0) return;
            if (has)
                inmult3ii(e.d, 1, r1, r2, 1, Z.d, Z.cols, r1, w, zrow.d, len, 1, c0 + 1, 1, c0 + w, acc, true);
            else if (!acc)
                for (i64 c = c0 + 1; c <= c0 + w; ++c) zrow.at(1, c) = 0.0;
        };
        put(Z1, eL, lev, pr.l1, pr.l2, 0, u, false);
        put(Z2, eD, dif, pr.d1, pr.d2, u, t, false);
        put(Z3, eL, lev, pr.l1, pr.l2, u + t, m, false);
        // Has to come after the Z3 call, which sets or clears the shared block that this one adds
        // to.
        put(Z4, eD, dif, pr.d1, pr.d2, u + t, m, true);
        if (cross) {
            const rmat xrow(a[10]);
            if (lev)
                inmult3ii(eL.d, 1, pr.l1, pr.l2, 1, XL.d, b, pr.l1, b, xrow.d, b, 1, 1, 1, b, false, true);
            else
                std::fill(xrow.d, xrow.d + b, 0.0);
            // The row zrow is passed with row length 1, so it is read as a column of len elements.
            // The untransposed product with a one-row matrix is then the outer product that is
            // added to A.
            inmult3ii(zrow.d, 1, 1, len, 1, xrow.d, b, 1, b, A.d, b, 1, 1, len, b, true, false);
        } else {
            inmult3ii(zrow.d, 1, 1, len, 1, zrow.d, len, 1, len, A.d, len, 1, 1, len, len, true, false);
        }
    }
    resultvoid(n);
}

}  // namespace

// Until this has run, none of the handlers above can be called through cbilist.
void kova_bi_xtdpd_install() {
    cbilist[422] = bi_mkzi;
    cbilist[423] = bi_glsaccum3i;
    cbilist[424] = bi_getpinfoi;
    cbilist[425] = bi_inmult3i;
    cbilist[426] = bi_inmult4i;
    cbilist[427] = bi_update_tinfoi;
    cbilist[428] = bi_level_mka2i;
    cbilist[429] = bi_mka3ji;
    cbilist[430] = bi_mka3j_zL0i;
    cbilist[431] = bi_mka3j_sysi;
    cbilist[432] = bi_mkzlev_infoi;
}

}  // namespace talvo
