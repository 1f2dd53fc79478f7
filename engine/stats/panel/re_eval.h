// The random-intercept panel evaluators: one panel's log likelihood by
// ordinary or adaptive Gauss-Hermite quadrature and, on request, its exact
// gradient and negative Hessian; and the adaptive step that places a
// panel's nodes at its posterior mean and standard deviation.
#pragma once
#include <cstdint>
#include <vector>

namespace talvo {

// What the evaluators read of the command: set once, read by every thread.
struct xtevaldf {
    std::int32_t family = 0;             // kReProbit ... kReIntreg
    std::int32_t K = 0;                  // coefficients
    std::int32_t v = 0;                  // index of the first ancillary parameter
    std::int32_t nanc = 1;               // ancillary parameters (2 for interval regression)
    std::vector<std::int32_t> xvars;     // covariate of coefficient j < v; 0 for the constant
    std::int32_t y1 = 0, y2 = 0, cvar = 0, wvar = 0, logfvar = -1, xbvar = 0;
    std::vector<double> x, w;            // the rule
    const double* b = nullptr;
};

// One panel gathered into memory, and the scratch of its evaluation: the
// buffers of one thread (sized by the longest panel, grown as needed). The
// evaluators of the parallel region work on it.
struct repaneldf {
    std::int32_t first = 0, last = 0, T = 0;
    double W = 1, c = 0;
    std::vector<double> xb, y1, y2, X;   // X: T x v, row-major
    std::vector<int> sign, ctype;
    std::vector<double> D, E0, E1;       // per-observation sums over the nodes
    std::vector<double> om, s, gam, P;   // node weights, node scores, their mean, sum of p s s'
    std::size_t nv = 0;                  // columns of X
    void load(const xtevaldf& ev, std::int32_t first, std::int32_t last, std::int32_t logfvar);

    // Observation t (0 = first) of the panel, and the scratch, as the
    // evaluator core reads them.
    int sign_at(std::size_t t) const { return sign[t]; }
    double xb_at(std::size_t t) const { return xb[t]; }
    double y1_at(std::size_t t) const { return y1[t]; }
    double y2_at(std::size_t t) const { return y2[t]; }
    int type_at(std::size_t t) const { return ctype[t]; }
    double x_at(std::size_t t, std::size_t j) const { return X[t * nv + j]; }
    void nodes_size(std::size_t Q) { om.resize(Q); }
    void node_put(std::size_t m, double a) { om[m] = a; }
    double node_at(std::size_t m) const { return om[m]; }
    void sums_zero() {
        const std::size_t n = static_cast<std::size_t>(T);
        D.assign(n, 0.0);
        E0.assign(n, 0.0);
        E1.assign(n, 0.0);
    }
    void sum_add(int k, std::size_t t, double a) { (k == 0 ? D : k == 1 ? E0 : E1)[t] += a; }
    double sum_at(int k, std::size_t t) const { return (k == 0 ? D : k == 1 ? E0 : E1)[t]; }
};

// The threaded form: adds the panel's weighted log likelihood to *lnf
// (missing when a node value overflows or the sum falls to 1e-307) and,
// with todo, its gradient to g and negative Hessian to the upper triangle of
// negH (row stride K). adapt 0: ordinary quadrature; else nodes
// hh + sqrt(2) shat x_m (shat 1 and hh 0 run the ordinary form). With
// nfloored, a sum at or below 1e-307 is evaluated at 1e-307 and counted
// there instead of giving a missing value. Returns 0 or the break code.
int re_panel_eval(const xtevaldf& ev, repaneldf& pd, int adapt, double shat, double hh, int todo, double* lnf,
                  double* g, double* negH, std::int32_t* nfloored = nullptr);

// One panel read where it lies in the dataset, for the serial forms, which
// run on the master thread only: the outcome signs in the long variable
// signvar (filled by re_fill_sign), the linear predictor in ev.xbvar, the
// node values in observations 1..Q of the double variable nodevar and the
// per-observation sums in the double variables sumvar[0..2] at the panel's
// own observations. The per-coefficient sums stay in memory.
struct revarpaneldf {
    const xtevaldf* ev = nullptr;
    std::int32_t signvar = 0, nodevar = 0, sumvar[3] = {};
    std::int32_t first = 0, last = 0, T = 0;
    double W = 1, c = 0;
    std::vector<double> s, gam, P;
    std::size_t nv = 0;
    void load(const xtevaldf& ev, std::int32_t first, std::int32_t last, std::int32_t logfvar);

    int sign_at(std::size_t t) const;
    double xb_at(std::size_t t) const;
    double y1_at(std::size_t t) const;
    double y2_at(std::size_t t) const;
    int type_at(std::size_t t) const;
    double x_at(std::size_t t, std::size_t j) const;
    void nodes_size(std::size_t) {}
    void node_put(std::size_t m, double a);
    double node_at(std::size_t m) const;
    void sums_zero();
    void sum_add(int k, std::size_t t, double a);
    double sum_at(int k, std::size_t t) const;
};

// +1 where the outcome y is not 0 (missing counts as not 0), -1 where it is,
// into the long variable signvar over observations f0..f1.
void re_fill_sign(std::int32_t y, std::int32_t signvar, std::int32_t f0, std::int32_t f1);

// The serial form: the same sums as re_panel_eval, with negH of row stride
// ldh.
int re_panel_eval(const xtevaldf& ev, revarpaneldf& pd, int adapt, double shat, double hh, int todo, double* lnf,
                  double* g, double* negH, std::size_t ldh);

// The panel's posterior mean *hh and standard deviation *shat of the effect,
// by the rule refined until they settle. *logfvar is the normaliser variable
// of the calling record (set to -1 after a recovery). 0, or the break code.
int adaphermite2_mp(const xtevaldf& ev, repaneldf& pd, std::int32_t* logfvar, double* shat, double* hh);
int adaphermite2_mp(const xtevaldf& ev, revarpaneldf& pd, std::int32_t* logfvar, double* shat, double* hh);

// The panel's summed log probability with every linear predictor shifted by
// delta (se and l2 = ln(2 pi se^2) serve interval regression), and with its
// first and second derivatives in delta.
double panel_lambda(int fam, const repaneldf& pd, double delta, double se, double l2);
void panel_lambda_d(int fam, const repaneldf& pd, double delta, double se, double l2, double* s0, double* s1,
                    double* s2);

}  // namespace talvo
