// The symbolic form of test after anova (see anova_symbolic.h): the rows
// spanning the estimable functions, their reduced echelon form, and the
// listing of each coefficient's combination of the free parameters.
#include "engine/stats/anova/anova_symbolic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/results.h"
#include "engine/est/coef_table.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/stats/anova/anova_table.h"

namespace talvo {

namespace {

int brk() { return breakcode(); }

// Reduced row echelon form of the m x d row-major M, pivots taken column
// by column from the first (the largest entry below the rows already
// reduced); the pivot columns in order. Entries within tol of 0 are 0.
std::vector<int> rref(std::vector<double>& M, int m, int d) {
    double scale = 0;
    for (const double v : M) scale = std::max(scale, std::fabs(v));
    const double tol = 1e-9 * (scale > 0 ? scale : 1);
    auto at = [&](int i, int j) -> double& { return M[static_cast<std::size_t>(i) * static_cast<std::size_t>(d) + static_cast<std::size_t>(j)]; };
    std::vector<int> piv;
    int r = 0;
    for (int j = 0; j < d && r < m; ++j) {
        int best = -1;
        double big = tol;
        for (int i = r; i < m; ++i)
            if (std::fabs(at(i, j)) > big) {
                big = std::fabs(at(i, j));
                best = i;
            }
        if (best < 0) continue;
        if (best != r)
            for (int c = 0; c < d; ++c) std::swap(at(best, c), at(r, c));
        const double p = at(r, j);
        for (int c = 0; c < d; ++c) at(r, c) /= p;
        at(r, j) = 1;
        for (int i = 0; i < m; ++i) {
            if (i == r || at(i, j) == 0) continue;
            const double f = at(i, j);
            for (int c = 0; c < d; ++c) {
                at(i, c) -= f * at(r, c);
                if (std::fabs(at(i, c)) <= tol) at(i, c) = 0;
            }
            at(i, j) = 0;
        }
        piv.push_back(j);
        ++r;
    }
    return piv;
}

// The combination sum c_i r_{p_i} as text: "0", "r2", "-r1 - r2",
// "1/2 r3 + r5".
std::string combination(const std::vector<double>& c, const std::vector<int>& piv) {
    std::string s;
    for (std::size_t i = 0; i < piv.size(); ++i) {
        const double v = c[i];
        if (v == 0) continue;
        const double a = std::fabs(v);
        const std::string mag = std::fabs(a - 1) <= 1e-9 ? "" : symcoef(a) + " ";
        const std::string term = mag + "r" + std::to_string(piv[i]);
        if (s.empty()) s = (v < 0 ? "-" : "") + term;
        else s += (v < 0 ? " - " : " + ") + term;
    }
    return s.empty() ? "0" : s;
}

}  // namespace

std::string symcoef(double c) {
    for (int q = 1; q <= 1000; ++q) {
        const double cq = c * q;
        const double p = std::round(cq);
        if (std::fabs(cq - p) <= 1e-8 * std::max(1.0, std::fabs(cq))) {
            char buf[48];
            if (q == 1) std::snprintf(buf, sizeof buf, "%.0f", p);
            else std::snprintf(buf, sizeof buf, "%.0f/%d", p, q);
            return buf;
        }
    }
    return est_fmt_trim("%9.0g", c);
}

int anova_symbolic(const anovadf& rec, const std::vector<std::string>& names, const anotdf* sel) {
    std::vector<double> M, L;
    int m = 0, d = 0, dr = 0;
    if (!ano_loadmat("L", kDmEstResult, L, &dr, &d)) return error(301);
    if (sel) {
        if (const int rc = anohypo(rec, *sel, M, &m); rc) return rc;
    } else {
        // The rows of the coefficients kept by the fit span the functions.
        for (int i = 0; i < dr; ++i) {
            const auto row = L.begin() + static_cast<std::ptrdiff_t>(i) * d;
            if (std::all_of(row, row + d, [](double v) { return v == 0; })) continue;
            M.insert(M.end(), row, row + d);
            ++m;
        }
    }
    if (brk()) return brk();
    const std::vector<int> piv = rref(M, m, d);
    // Each coefficient's label lines and its combination.
    struct entry {
        std::vector<std::string> above;
        std::string label, expr;
    };
    std::vector<entry> rows(static_cast<std::size_t>(d));
    std::size_t w = 12;
    for (int j = 0; j < d; ++j) {
        std::string out[3];
        anohead(rec, j, names, out);
        entry& e = rows[static_cast<std::size_t>(j)];
        std::vector<std::string> lines;
        for (const std::string& s : out)
            if (!s.empty()) lines.push_back(s);
        if (lines.empty()) lines.push_back("c" + std::to_string(j + 1));
        e.label = lines.back();
        lines.pop_back();
        e.above = lines;
        w = std::max(w, e.label.size() + 3);
        std::vector<double> c(piv.size());
        for (std::size_t i = 0; i < piv.size(); ++i)
            c[i] = M[i * static_cast<std::size_t>(d) + static_cast<std::size_t>(j)];
        e.expr = combination(c, piv);
    }
    retval_clear();
    const outlev_keeper keep;
    outlevs.c_outlev = 1;
    if (const int rc = spouttml("\n"); rc) return rc;
    for (const entry& e : rows) {
        if (brk()) return brk();
        for (const std::string& a : e.above)
            if (const int rc = spouttml(("{txt}" + a + "\n").c_str()); rc) return rc;
        std::string line = "{txt}" + e.label + std::string(w - e.label.size(), ' ') + "{res}" + e.expr + "\n";
        if (const int rc = spouttml(line.c_str()); rc) return rc;
    }
    return brk();
}

}  // namespace talvo
