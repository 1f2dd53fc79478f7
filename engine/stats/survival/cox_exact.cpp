// The exact marginal and exact partial likelihoods of a group of tied failures.
#include "engine/stats/survival/cox_exact.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/core/base/breakflags.h"

namespace talvo {

namespace {

// Nodes and weights of the 15-point Gauss-Laguerre rule (weight e^-t).
constexpr double lagx[15] = {0.093307812017281916, 0.4926917403018839, 1.2155954120709496, 2.2699495262037437,
                             3.667622721751437,    5.4253366274135537, 7.5659162266130684, 10.120228568019114,
                             13.130282482175724,   16.654407708329959, 20.776478899448769, 25.62389422672878,
                             31.40751916975394,    38.530683306486011, 48.026085572685794};
// Paired by position with lagx. The weights sum to 1, the integral of e^-t, so a product that is 1
// at every node gives P = 1 and adds nothing to the log likelihood.
constexpr double lagw[15] = {0.2182348859400943,    0.34221017792287955,   0.2630275779416778,    0.12642581810592993,
                             0.040206864921000451,  0.0085638778036117719, 0.0012124361472142422, 0.00011167439234425123,
                             6.459926762022831e-06, 2.2263169070962413e-07, 4.2274303849793119e-09, 3.9218972670410663e-11,
                             1.4565152640730893e-13, 1.4830270511133122e-16, 1.6005949062110965e-20};

int brk() { return breakcode(); }

// The failures of a group: relative risk, weight and row of each.
struct tiedgroup {
    // D is the number of failures and k the number of coefficients; x holds the rows end to end,
    // so its stride is k.
    int D = 0, k = 0;
    std::vector<double> r, w, x;  // x: D x k
    double xc(int j, int c) const { return x[static_cast<std::size_t>(j) * static_cast<std::size_t>(k) + static_cast<std::size_t>(c)]; }
};

}  // namespace

// With S the total risk left once the failures are out, P is the integral over t of e^-t times the
// product of (1 - exp(-r_j t / S))^w_j. For one failure of weight 1 this is r / (r + S): r = 2 and
// S = 6 give 0.25, the usual Cox term. The derivatives differentiate under the sum over the nodes.
int exactm(const coxprobdf& cp, coxaccdf& acc, std::int32_t p, std::int32_t e, const double* b) {
    const int k = acc.k;
    tiedgroup G;
    G.D = e - p;
    G.k = k;
    G.r.resize(static_cast<std::size_t>(G.D));
    G.w.resize(static_cast<std::size_t>(G.D));
    G.x.resize(static_cast<std::size_t>(G.D) * static_cast<std::size_t>(k));
    for (int j = 0; j < G.D; ++j) {
        const std::int32_t i = cp.member(p + j);
        double* xr = G.x.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(k);
        cp.row(i, 0, xr);
        // The last argument 0 multiplies the z columns, so they add nothing to the index here; the
        // row above is filled with the same 0 and agrees with it.
        G.r[static_cast<std::size_t>(j)] = std::exp(cp.index(i, b, 0));
        G.w[static_cast<std::size_t>(j)] = cp.w[static_cast<std::size_t>(i)];
        // A negative amount takes the failure out of the sums. This must be done for the whole
        // group before S is read, and the risk list is left alone.
        acc.add(xr, -G.w[static_cast<std::size_t>(j)] * G.r[static_cast<std::size_t>(j)]);
    }
    if (breakpending()) return brk();
    const double S = acc.S0();
    // With nobody else at risk the factor tends to 1 as S goes to 0, so its log is 0 and the
    // derivatives vanish. The negated test also sends a NaN out here, ahead of the divisions by S.
    if (!(S > 0)) return 0;
    // Per node: the product and, per failure, u and E.
    std::vector<double> prod(15), u(15 * static_cast<std::size_t>(G.D)), E(15 * static_cast<std::size_t>(G.D));
    double P = 0;
    for (int q = 0; q < 15; ++q) {
        double pr = 1;
        for (int j = 0; j < G.D; ++j) {
            const std::size_t a = static_cast<std::size_t>(q) * static_cast<std::size_t>(G.D) + static_cast<std::size_t>(j);
            u[a] = G.r[static_cast<std::size_t>(j)] * lagx[q] / S;
            E[a] = std::exp(-u[a]);
            // The weight enters as a power, so a failure of weight 2 counts as two failures with
            // the same relative risk.
            pr *= std::pow(1 - E[a], G.w[static_cast<std::size_t>(j)]);
        }
        prod[static_cast<std::size_t>(q)] = pr;
        P += lagw[q] * pr;
    }
    // Guards the log and the later divisions by P; a product that underflows at every node adds
    // nothing.
    if (!(P > 0)) return 0;
    acc.lnf += std::log(P);
    if (!acc.deriv) return 0;
    std::vector<double> m(static_cast<std::size_t>(k)), Pc(static_cast<std::size_t>(k), 0.0);
    // The risk-weighted mean of covariate c over those still at risk. It appears because S also
    // depends on b: the derivative of u_j in coefficient c is u_j (x_jc - m_c).
    for (int c = 0; c < k; ++c) m[static_cast<std::size_t>(c)] = acc.S1(c) / S;
    // a[q][c] = sum_j w_j u_j (x_jc - m_c) E_j / (1 - E_j)
    std::vector<double> A(15 * static_cast<std::size_t>(k), 0.0);
    for (int q = 0; q < 15; ++q)
        for (int j = 0; j < G.D; ++j) {
            const std::size_t a = static_cast<std::size_t>(q) * static_cast<std::size_t>(G.D) + static_cast<std::size_t>(j);
            // The derivative of w log(1 - e^-u) is w u' e^-u / (1 - e^-u); h is that without the
            // factor x_jc - m_c.
            const double h = G.w[static_cast<std::size_t>(j)] * u[a] * E[a] / (1 - E[a]);
            for (int c = 0; c < k; ++c)
                A[static_cast<std::size_t>(q) * static_cast<std::size_t>(k) + static_cast<std::size_t>(c)] +=
                    h * (G.xc(j, c) - m[static_cast<std::size_t>(c)]);
        }
    for (int c = 0; c < k; ++c) {
        double s = 0;
        for (int q = 0; q < 15; ++q)
            s += lagw[q] * prod[static_cast<std::size_t>(q)] * A[static_cast<std::size_t>(q) * static_cast<std::size_t>(k) + static_cast<std::size_t>(c)];
        Pc[static_cast<std::size_t>(c)] = s;
        // Subtracted because acc.g is the gradient of minus the log likelihood, while acc.lnf
        // above takes the log likelihood with its own sign.
        acc.g[static_cast<std::size_t>(c)] -= s / P;
    }
    // Only the triangle d <= c is filled, at stride k.
    for (int c = 0; c < k; ++c)
        for (int d = 0; d <= c; ++d) {
            // s2 - mc * md is the covariance of the two covariates over those at risk, which is
            // minus the derivative of x_jc - m_c in coefficient d.
            const double s2 = acc.S2(c, d) / S;
            const double mc = m[static_cast<std::size_t>(c)], md = m[static_cast<std::size_t>(d)];
            double Pcd = 0;
            for (int q = 0; q < 15; ++q) {
                const double ac = A[static_cast<std::size_t>(q) * static_cast<std::size_t>(k) + static_cast<std::size_t>(c)];
                const double ad = A[static_cast<std::size_t>(q) * static_cast<std::size_t>(k) + static_cast<std::size_t>(d)];
                // The second derivative of a product over the product itself is ac * ad plus the
                // derivative of ac in coefficient d; the loop over the failures adds the latter.
                double s = ac * ad;
                for (int j = 0; j < G.D; ++j) {
                    const std::size_t a = static_cast<std::size_t>(q) * static_cast<std::size_t>(G.D) + static_cast<std::size_t>(j);
                    const double N = G.xc(j, c) - mc, O = G.xc(j, d) - md;
                    const double Eu = E[a] * u[a] / (1 - E[a]);
                    s += G.w[static_cast<std::size_t>(j)] * (Eu * (N * O - u[a] * N * O - s2 + mc * md) - (N * Eu) * (O * Eu));
                }
                Pcd += lagw[q] * prod[static_cast<std::size_t>(q)] * s;
            }
            // The second derivative of ln P is Pcd / P - Pc Pd / P^2, taken with a minus sign as
            // in the gradient.
            acc.H[static_cast<std::size_t>(c) * static_cast<std::size_t>(k) + static_cast<std::size_t>(d)] -=
                (Pcd - Pc[static_cast<std::size_t>(c)] / P * Pc[static_cast<std::size_t>(d)]) / P;
        }
    return brk();
}

// The recursions walk the risk list from its head. A[j] holds the degree-j
// sum over the members seen so far (degrees that can still reach D only).
int exactp0(const coxprobdf& cp, int n, int D, const double* r, double* Q) {
    // A[0] stays 0 and is never read as the empty product 1, which is why degree 1 has its own
    // update and D == 1 its own formula.
    std::vector<double> A(static_cast<std::size_t>(D) + 1, 0.0);
    std::int32_t cur = cp.poolhead;
    for (int i = 1; i <= n; ++i) {
        if (cur < 0) return 9377;
        const double ri = r[cur];
        // The last member needs only degree D, so Q is formed directly. With r = 1, 2, 3 and D =
        // 2, A[1] = 3 and A[2] = 2 on arrival, and Q = 3 * 3 + 2 = 11 = 1*2 + 1*3 + 2*3.
        if (i == n) {
            *Q = D == 1 ? ri + A[1] : ri * A[static_cast<std::size_t>(D - 1)] + A[static_cast<std::size_t>(D)];
            return 0;
        }
        const int top = i <= D ? i : D;
        // Degrees go downwards so that A[j - 1] still excludes this member; upwards, a member
        // could enter a subset twice. The lower bound drops degrees that the n - i members left
        // cannot raise to D.
        for (int j = top; j >= 2 && j >= D + i - n; --j) A[static_cast<std::size_t>(j)] += ri * A[static_cast<std::size_t>(j - 1)];
        if (i <= n - D + 1) A[1] += ri;
        cur = cp.poolnext[static_cast<std::size_t>(cur)];
    }
    *Q = A[static_cast<std::size_t>(D)];
    return 0;
}

// Carries B[j], the derivative of A[j] in coefficient c, beside A. Since r has derivative r v, the
// product rule gives each step. With D = 1, r = 1, 3 and v = 0, 1, Qc = 3 and Q = 4, so Qc / Q =
// 0.75 is the risk-weighted mean of v.
int exactp1(const coxprobdf& cp, int n, int D, const double* r, const double* X, int k, int c, double* Qc) {
    std::vector<double> A(static_cast<std::size_t>(D) + 1, 0.0), B(A);
    std::int32_t cur = cp.poolhead;
    for (int i = 1; i <= n; ++i) {
        if (cur < 0) return 9378;
        const double ri = r[cur];
        const double v = X[static_cast<std::size_t>(cur) * static_cast<std::size_t>(k) + static_cast<std::size_t>(c)];
        if (i == n) {
            *Qc = D == 1 ? ri * v + B[1]
                         : ri * (B[static_cast<std::size_t>(D - 1)] + v * A[static_cast<std::size_t>(D - 1)]) + B[static_cast<std::size_t>(D)];
            return 0;
        }
        const int top = i <= D ? i : D;
        for (int j = top; j >= 2 && j >= D + i - n; --j) {
            const std::size_t J = static_cast<std::size_t>(j);
            B[J] += ri * (B[J - 1] + v * A[J - 1]);
            A[J] += ri * A[J - 1];
        }
        if (i <= n - D + 1) {
            A[1] += ri;
            B[1] += ri * v;
        }
        cur = cp.poolnext[static_cast<std::size_t>(cur)];
    }
    *Qc = B[static_cast<std::size_t>(D)];
    return 0;
}

// B and C are the first derivatives of A in coefficients c and d, and E the mixed second one. The
// four terms of each step come from differentiating r A[j - 1] in both.
int exactp2(const coxprobdf& cp, int n, int D, const double* r, const double* X, int k, int c, int d, double* Qcd) {
    std::vector<double> A(static_cast<std::size_t>(D) + 1, 0.0), B(A), C(A), E(A);
    std::int32_t cur = cp.poolhead;
    for (int i = 1; i <= n; ++i) {
        if (cur < 0) return 9379;
        const double ri = r[cur];
        const double* xr = X + static_cast<std::size_t>(cur) * static_cast<std::size_t>(k);
        const double v = xr[c], w = xr[d];
        if (i == n) {
            if (D == 1) {
                *Qcd = ri * v * w + E[1];
            } else {
                const std::size_t J = static_cast<std::size_t>(D - 1);
                *Qcd = ri * (E[J] + v * C[J] + w * B[J] + v * w * A[J]) + E[J + 1];
            }
            return 0;
        }
        const int top = i <= D ? i : D;
        for (int j = top; j >= 2 && j >= D + i - n; --j) {
            const std::size_t J = static_cast<std::size_t>(j);
            // All four right-hand sides read degree J - 1 only, so what matters is the downward
            // order of degrees, with degree 1 updated last.
            E[J] += ri * (E[J - 1] + v * C[J - 1] + w * B[J - 1] + v * w * A[J - 1]);
            C[J] += ri * (C[J - 1] + w * A[J - 1]);
            B[J] += ri * (B[J - 1] + v * A[J - 1]);
            A[J] += ri * A[J - 1];
        }
        if (i <= n - D + 1) {
            A[1] += ri;
            B[1] += ri * v;
            C[1] += ri * w;
            E[1] += ri * v * w;
        }
        cur = cp.poolnext[static_cast<std::size_t>(cur)];
    }
    *Qcd = E[static_cast<std::size_t>(D)];
    return 0;
}

// The term is exp(xb) / Q, where Q sums the products of relative risks over all subsets of D
// members of the risk list. The failures must therefore still be on the list when the recursions
// run.
int exactp(coxprobdf& cp, coxaccdf& acc, std::int32_t p, std::int32_t e, const double* b) {
    const int k = acc.k;
    const int D = e - p;
    const int n = cp.poolcount;
    // If everyone at risk fails there is one possible subset and the term is 1, so only the
    // removal below is needed.
    if (D < n) {
        // Relative risks and rows of the members, by sample index.
        const std::size_t N = cp.obs.size();
        // Sized for the whole sample, not for n, because the list links are sample member numbers
        // and the recursions index r and X by them.
        std::vector<double> r(N, 0.0), X;
        if (acc.deriv) X.assign(N * static_cast<std::size_t>(k), 0.0);
        int seen = 0;
        for (std::int32_t cur = cp.poolhead; cur >= 0 && seen < n; cur = cp.poolnext[static_cast<std::size_t>(cur)], ++seen) {
            r[static_cast<std::size_t>(cur)] = std::exp(cp.index(cur, b, 0));
            if (acc.deriv) cp.row(cur, 0, X.data() + static_cast<std::size_t>(cur) * static_cast<std::size_t>(k));
        }
        acc.lnf += acc.xb;
        double Q = 0;
        if (const int rc = exactp0(cp, n, D, r.data(), &Q); rc) return rc;
        acc.lnf -= std::log(Q);
        if (breakpending()) return brk();
        if (acc.deriv) {
            std::vector<double> Qc(static_cast<std::size_t>(k));
            for (int c = 0; c < k; ++c)
                if (const int rc = exactp1(cp, n, D, r.data(), X.data(), k, c, &Qc[static_cast<std::size_t>(c)]); rc) return rc;
            for (int c = 0; c < k; ++c) {
                // Observed sum minus its expectation Qc / Q over the subsets, negated for the
                // minus log likelihood.
                acc.g[static_cast<std::size_t>(c)] -= acc.xsum[static_cast<std::size_t>(c)] - Qc[static_cast<std::size_t>(c)] / Q;
                for (int d = 0; d <= c; ++d) {
                    double Qcd = 0;
                    if (const int rc = exactp2(cp, n, D, r.data(), X.data(), k, c, d, &Qcd); rc) return rc;
                    // Adds Qcd / Q - Qc Qd / Q^2, the covariance of the subset sums of covariates
                    // c and d. Each pair costs a full walk of the list.
                    acc.H[static_cast<std::size_t>(c) * static_cast<std::size_t>(k) + static_cast<std::size_t>(d)] -=
                        (Qc[static_cast<std::size_t>(c)] / Q) * Qc[static_cast<std::size_t>(d)] / Q - Qcd / Q;
                }
                if (breakpending()) return brk();
            }
        }
    }
    // The extra element keeps data() a usable pointer when there are no coefficients.
    std::vector<double> row(static_cast<std::size_t>(k) + 1);
    for (std::int32_t j = p; j < e; ++j) {
        const std::int32_t i = cp.member(j);
        cp.row(i, 0, row.data());
        // Takes out the plain relative risk without a weight, unlike exactm, which removes w r.
        acc.add(row.data(), -std::exp(cp.index(i, b, 0)));
        // Unlinking needs only the member's own links, so the failures may leave in any order.
        cp.poolrm(i);
    }
    return 0;
}

}  // namespace talvo
