// _qreg: linear quantile regression by exchange iterations, and the
// factorised basis of its iterations.
#pragma once
#include <cstddef>
#include <vector>

namespace talvo {

class builtin_binder;

// The basis of k observations: the k x k matrix M whose column j is
// w_j x_j of basic observation j (its rows the parameters), held as LU
// factors with the row interchanges of partial pivoting in perm
// (P M = L U, row i of P M being row perm[i] of M).
struct qbasisdf {
    explicit qbasisdf(int k);
    int k;
    std::vector<double> LU;   // L below the diagonal (unit), U on and above
    std::vector<int> perm;
    std::vector<long> basis;  // the basic observation of each column (sample positions)
    double& at(int r, int c) { return LU[static_cast<std::size_t>(r) * static_cast<std::size_t>(k) + static_cast<std::size_t>(c)]; }
    double at(int r, int c) const { return LU[static_cast<std::size_t>(r) * static_cast<std::size_t>(k) + static_cast<std::size_t>(c)]; }
    // Factorises column col (columns before it done) from the vector v:
    // 1, or 0 when no pivot exceeds tol (v depends on the earlier columns;
    // nothing changes then).
    int addcol(int col, const double* v, double tol);
    // M' v = rhs, rhs zero before column first.
    void solve_t(int first, const double* rhs, double* v) const;
    // M u = d.
    void solve(const double* d, double* u) const;
};

int quant();
void register_builtins_quant(builtin_binder& b);

}  // namespace talvo
