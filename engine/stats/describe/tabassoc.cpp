// Tests and measures of association of two-way tables and the line that
// prints each of them. Counts are integers; every product of counts is formed
// in double so that large tables do not overflow.
#include "engine/stats/describe/tabassoc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/macros.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"
#include "engine/statfn/statfn.h"
#include "engine/stats/describe/summarize.h"

namespace talvo {

namespace {

// Turns an integer two-way table into chi-squared, Cramér, gamma and tau-b results, each posted
// and printed as one line. Empty rows and columns are squeezed out in place by rmzeros, which
// renumbers the display orders through droporder. The chi-squared path reads cells and margins in
// storage order, while the ordinal measures first copy the table into a dispview in display order
// and share concordance_sums. A result that is not finite becomes stmissing before it is posted,
// and tab2prl does the printing for each statistic.
void droporder(std::vector<int>& order, int removed) {
    std::vector<int> out;
    out.reserve(order.size());
    for (int k : order) {
        // Entries are table indices, so the one removed disappears and larger ones slide down by
        // one. Removing 1 from {2, 0, 1, 3} gives {1, 0, 2}; a trailing margin index is renumbered
        // the same way.
        if (k == removed) continue;
        out.push_back(k > removed ? k - 1 : k);
    }
    order.swap(out);
}

// A zero denominator or the root of a negative number ends here as stmissing, so callers can
// divide without testing first.
inline double fin(double x) { return std::isfinite(x) ? x : stmissing; }

// The counts of a table in display order, as doubles: m[i][j], i < R, j < C.
struct dispview {
    int R, C;
    std::vector<double> m, rt, ct;
    double N = 0;
    dispview(const int* t, int R_, int C_, const int* ro, const int* co) : R(R_), C(C_) {
        m.assign(static_cast<std::size_t>(R) * C, 0.0);
        rt.assign(static_cast<std::size_t>(R), 0.0);
        ct.assign(static_cast<std::size_t>(C), 0.0);
        for (int i = 0; i < R; ++i)
            for (int j = 0; j < C; ++j) {
                const double v = tcell(t, ro[i], co[j]);
                m[static_cast<std::size_t>(i) * C + j] = v;
                rt[static_cast<std::size_t>(i)] += v;
                ct[static_cast<std::size_t>(j)] += v;
                N += v;
            }
    }
    double at(int i, int j) const { return m[static_cast<std::size_t>(i) * C + j]; }
};

// A(i, j) and D(i, j) for every cell from a table of prefix sums:
// P(i, j) = sum of the cells above row i and left of column j.
void concordances(const dispview& v, std::vector<double>& A, std::vector<double>& D) {
    const int R = v.R, C = v.C;
    // The extra row and column of zeros at the start let the recurrence and the lookups below run
    // without special cases at the edges.
    std::vector<double> P(static_cast<std::size_t>(R + 1) * (C + 1), 0.0);
    auto p = [&](int i, int j) -> double& { return P[static_cast<std::size_t>(i) * (C + 1) + j]; };
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < C; ++j) p(i + 1, j + 1) = p(i, j + 1) + p(i + 1, j) - p(i, j) + v.at(i, j);
    A.assign(static_cast<std::size_t>(R) * C, 0.0);
    D.assign(static_cast<std::size_t>(R) * C, 0.0);
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < C; ++j) {
            // These are the four blocks diagonal to the cell: above left, above right, below left
            // and below right. Its own row and column belong to none of them, so ties count
            // neither way. br takes the grand total, removes the rows down to i and the columns up
            // to j, then adds back the part removed twice.
            const double al = p(i, j);
            const double ar = p(i, C) - p(i, j + 1);
            const double bl = p(R, j) - p(i + 1, j);
            const double br = p(R, C) - p(i + 1, C) - p(R, j + 1) + p(i + 1, j + 1);
            A[static_cast<std::size_t>(i) * C + j] = br + al;
            D[static_cast<std::size_t>(i) * C + j] = bl + ar;
        }
}

// concordances, then P and Q: A and D summed over the cells, each weighted
// by the cell's count.
void concordance_sums(const dispview& v, std::vector<double>& A, std::vector<double>& D, double* P, double* Q) {
    // With rows {10, 5} and {3, 12}, A is 12 and 10 on the main diagonal and D is 3 and 5 off it.
    // So P = 10*12 + 12*10 = 240 and Q = 5*3 + 3*5 = 30, each pair being met once from either end.
    concordances(v, A, D);
    double p = 0, q = 0;
    for (std::size_t k = 0; k < v.m.size(); ++k) {
        p += v.m[k] * A[k];
        q += v.m[k] * D[k];
    }
    *P = p;
    *Q = q;
}

}  // namespace

// Despite its name this deletes a row. R drops by one in the caller, so a loop over rows must look
// at the same index again after a true result.
bool rmcol(int row, int* t, int& R, int& C) {
    for (int j = 0; j <= C; ++j)
        if (tcell(t, row, j) != 0) return false;
    // The shift runs through the margin row at R and the margin column at C. Nothing needs to be
    // summed again, because the deleted row held zeros and added nothing to the column totals.
    for (int i = row; i < R; ++i)
        for (int j = 0; j <= C; ++j) tcell(t, i, j) = tcell(t, i + 1, j);
    --R;
    return true;
}

// The column counterpart of rmcol: the totals column moves left with the rest and C drops by one
// in the caller.
bool rmrow(int col, int* t, int& R, int& C) {
    for (int i = 0; i <= R; ++i)
        if (tcell(t, i, col) != 0) return false;
    for (int i = 0; i <= R; ++i)
        for (int j = col; j < C; ++j) tcell(t, i, j) = tcell(t, i, j + 1);
    --C;
    return true;
}

void rmzeros(int* t, int& R, int& C, std::vector<int>& rorder, std::vector<int>& corder) {
    for (int i = 0; i < R;) {
        // After a removal the next row sits at index i, so i advances only when the row is kept.
        if (rmcol(i, t, R, C))
            droporder(rorder, i);
        else
            ++i;
    }
    // With fewer than two rows left the columns stay as they are, empty ones included.
    if (R < 2) return;
    for (int j = 0; j < C;) {
        if (rmrow(j, t, R, C))
            droporder(corder, j);
        else
            ++j;
    }
}

// Reads the margins from the table, so they must agree with the cells. With rows {10, 5} and {3,
// 12} the first expected count is 15*13/30 = 6.5, and the Pearson sum comes to about 6.65.
double getchi(int kind, const int* t, int R, int C) {
    const double N = tcell(t, R, C);
    double s = 0;
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < C; ++j) {
            const double n = tcell(t, i, j);
            const double e = static_cast<double>(tcell(t, i, C)) * tcell(t, R, j) / N;
            if (kind == 0) {
                // An empty row or column makes e zero and this term 0/0; the NaN stays in the sum
                // and fin turns the statistic into missing.
                s += (n - e) * (n - e) / e;
            } else if (n != 0) {
                // Cells with a zero count are skipped because n*log(n/e) tends to 0 there, while
                // the logarithm itself would be infinite.
                const double l = std::log(n / e);
                if (!std::isfinite(l)) return stmissing;
                s += n * l;
            }
        }
    if (kind == 1) s *= 2;
    return fin(s);
}

int tab2prl(const char* label, int labw, int df, int kind, double value, double second) {
    outlev_keeper keep;
    const int lw = labw > 0 ? labw : static_cast<int>(std::strlen(label));
    outlevs.c_outlev = 1;
    if (df >= 0) {
        const int digits = static_cast<int>(std::to_string(df).size());
        // The parentheses take two columns, so label, digits and padding add up to 25, the same
        // width the branch without degrees of freedom pads to. This keeps the equals signs of
        // successive lines aligned.
        dupblnk(23 - lw - digits);
        spouttml(label);
        spout21("(");
        outlevs.c_outlev = 0;
        spout21(std::to_string(df).c_str());
        outlevs.c_outlev = 1;
        spout21(")");
    } else {
        dupblnk(25 - lw);
        spouttml(label);
    }
    spout21(" = ");
    outlevs.c_outlev = 0;
    if (kind == kPrlExact) {
        dupblnk(16);
        reforms("%5.3f", value);
    } else {
        reforms("%8.4f", value);
        // A missing second value drops its whole label; tab2crv relies on this to print a value
        // alone.
        if (second < stmissing) {
            dupblnk(2);
            outlevs.c_outlev = 1;
            spout21(kind == kPrlPr ? " Pr = " : "ASE = ");
            outlevs.c_outlev = 0;
            reforms("%5.3f", second);
        }
    }
    return newline();
}

int tab2chi(int kind, const int* t, int R, int C) {
    const double x = getchi(kind, t, R, C);
    const int df = (R - 1) * (C - 1);
    double p = stmissing;
    if (x < stmissing) {
        // A missing statistic leaves p missing. If the statistic exists but the tail function
        // gives no usable number, p is set to 0.
        p = chi2tail2(df, x);
        if (!(p < stmissing)) p = 0;
    }
    if (kind == 0) {
        sum_post("chi2", x, 4);
        sum_post("p", p, 5);
    } else {
        sum_post("chi2_lr", x, 6);
        sum_post("p_lr", p, 7);
    }
    return tab2prl(kind == 0 ? "Pearson chi2" : "likelihood-ratio chi2", 0, df, kPrlPr, x, p);
}

int tab2crv(const int* t, int R, int C, const int* ro, const int* co) {
    double V;
    if (R == 2 && C == 2) {
        const dispview v(t, R, C, ro, co);
        // For a 2 by 2 table V keeps a sign, so the display order matters: swapping the two rows
        // flips it. Rows {10, 5} and {3, 12} give (120 - 15) / sqrt(15*15*13*17), about 0.47.
        V = (v.at(0, 0) * v.at(1, 1) - v.at(0, 1) * v.at(1, 0)) / std::sqrt(v.rt[0] * v.rt[1] * v.ct[0] * v.ct[1]);
    } else {
        const double chi = getchi(0, t, R, C);
        // Larger tables go through the Pearson statistic and cannot give a negative V. With a
        // single row or column the divisor is zero, and fin makes the result missing.
        V = chi < stmissing ? std::sqrt(chi / tcell(t, R, C) / (std::min(R, C) - 1)) : stmissing;
    }
    V = fin(V);
    // The label is 11 bytes but 10 columns wide, so the width is passed explicitly; strlen would
    // shift the equals sign by one.
    sum_post("CramersV", V, 9);
    // The accented letter in UTF-8, as the console and the logs show text.
    return tab2prl("Cram\xC3\xA9r's V", 10, -1, kPrlAse, V, stmissing);
}

void getpq(const int* t, int R, int C, const int* ro, const int* co, double* P, double* Q) {
    const dispview v(t, R, C, ro, co);
    std::vector<double> A, D;
    concordance_sums(v, A, D, P, Q);
}

int tab2gma(const int* t, int R, int C, const int* ro, const int* co) {
    const dispview v(t, R, C, ro, co);
    std::vector<double> A, D;
    double P = 0, Q = 0;
    concordance_sums(v, A, D, &P, &Q);
    // With P = 240 and Q = 30 gamma is 210/270, about 0.778. A table without any untied pair gives
    // 0/0 and is posted as missing.
    const double g = fin((P - Q) / (P + Q));
    double s = 0;
    for (std::size_t k = 0; k < v.m.size(); ++k) {
        // Each cell's influence on gamma, squared and weighted by its count. For the table with P
        // = 240 and Q = 30 the sum is 9288000, which gives an error of about 0.167.
        const double d = Q * A[k] - P * D[k];
        s += v.m[k] * d * d;
    }
    const double ase = fin(4 * std::sqrt(s) / ((P + Q) * (P + Q)));
    sum_post("gamma", g, 10);
    sum_post("ase_gam", ase, 11);
    return tab2prl("gamma", 0, -1, kPrlAse, g, ase);
}

int tab2taub(const int* t, int R, int C, const int* ro, const int* co) {
    const dispview v(t, R, C, ro, co);
    std::vector<double> A, D;
    double P = 0, Q = 0;
    concordance_sums(v, A, D, &P, &Q);
    const double N = v.N;
    double sr = 0, sc = 0;
    for (double r : v.rt) sr += r * r;
    for (double c : v.ct) sc += c * c;
    // N squared less the squared margins counts the ordered pairs not tied on that variable.
    // Margins {15, 15} give 900 - 450 = 450 and {13, 17} give 442, so tau is 210/sqrt(450*442),
    // about 0.47.
    const double vr = N * N - sr, vc = N * N - sc;
    const double w = std::sqrt(vr * vc);
    const double tau = (P - Q) / w;
    double s = 0;
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < C; ++j) {
            const std::size_t k = static_cast<std::size_t>(i) * C + j;
            const double d = 2 * w * (A[k] - D[k]) + tau * (v.ct[static_cast<std::size_t>(j)] * vr + v.rt[static_cast<std::size_t>(i)] * vc);
            s += v.m[k] * d * d;
        }
    // The subtracted term removes the squared mean from the sum. If rounding leaves the difference
    // below zero the root is NaN and the error becomes missing, while tau-b itself is still
    // posted.
    const double ase = fin(std::sqrt(s - N * N * N * tau * tau * (vr + vc) * (vr + vc)) / (w * w));
    const double tb = fin(tau);
    sum_post("taub", tb, 12);
    sum_post("ase_taub", ase, 13);
    return tab2prl("Kendall's tau-b", 0, -1, kPrlAse, tb, ase);
}

}  // namespace talvo
