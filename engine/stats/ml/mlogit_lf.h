// The numerical core of the multinomial logit: the outcome record, the
// likelihood evaluator with its gradient and Hessian, the equation scores,
// the robust or cluster variance with its Wald test, and the transform that
// carries linear constraints (free coefficients <-> all coefficients).
//
// Model. Outcome values v_0 < ... < v_{k-1} with base index B; equation q
// (q = 0 ... k - 2) belongs to outcome o(q) = q for q < B, else q + 1, and
// has m coefficients (the regressors, then _cons). eta_q = x'b_q, the base's
// eta is 0, p_o = exp(eta_o) / sum exp(eta). The evaluator returns
// f = -sum w ln p_y, its gradient and the upper triangle of its Hessian;
// f is missing when an exponent overflows.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/est/ml_context.h"

namespace talvo {

inline constexpr int kMlogitMaxOut = 50;

// The outcome record (kept as the estimation object "mlogit" for replay;
// the saved copy has its pointers cleared).
struct mlogitdf {
    double basevalue;                 // missing until chosen
    double val[kMlogitMaxOut];        // outcome values ascending
    double wsum[kMlogitMaxOut];       // weight of each outcome
    std::int32_t ibase;               // base index
    std::int32_t kout;                // number of outcomes
    std::int32_t* map;                // parameter map of the constraint transform (null without)
    const char* cnstext;              // the constraints() text
    unsigned char hascns;             // constraints in force
};

// The constraint transform: beta = T z, z = (kk, a), a the free
// coefficients. map[k] = v >= 0 marks the pivot of constraint v, -(f + 1)
// free coefficient f.
struct mlcnsdf {
    int K = 0, r = 0, nfree = 0;
    std::vector<std::int32_t> map;
    std::vector<double> T;   // K x K, row-major
    std::vector<double> kk;  // r transformed right-hand sides
};
// Builds the transform from Cns (r rows of K + 1: coefficients, then the
// right-hand side) and moves the free starting values of b (K entries) to
// its front. 0, 412 (redundant or inconsistent, reported) or the break flag.
int mlcns_setup(const double* cns, int r, int K, double* b, mlcnsdf* t);
// The full coefficients from the free ones a.
void mlcns_full(const mlcnsdf& t, const double* a, double* beta);
// Gradient (K) and Hessian (K x K, stride ld, upper triangle) of the full
// coefficients into the free space: the first nfree entries of gf and the
// leading nfree x nfree block of Hf (stride ldf, both triangles).
void mlcns_free(const mlcnsdf& t, const double* g, const double* H, int ld, double* gf, double* Hf, int ldf);
// The variance of all coefficients (stride ldv, full) from that of the
// free ones (leading block of Va, stride lda).
void mlcns_var(const mlcnsdf& t, const double* Va, int lda, double* V, int ldv);

// What an evaluation needs beside the context.
struct mlogitrun {
    const mlogitdf* rec = nullptr;
    const mlcnsdf* cns = nullptr;       // null without constraints
    std::vector<std::int32_t> vars;     // regressor variables
    int m = 0;                          // coefficients per equation
    int T = 1;                          // threads of the split passes
    std::int64_t n = 0;                 // entries of list
    const std::int32_t* list = nullptr; // sample observations, or null (serial walk)
};

// The evaluators of the maximiser (ctx->own points to an mlogitrun).
int mulf(mlprobdf* ctx, double* b, double* f, double* g, double* H, int mode);
int mulf_smp(mlprobdf* ctx, double* b, double* f, double* g, double* H, int mode, int n, const std::int32_t* list);

// The k_out - 1 equation scores [y = o(q)] - p_o(q) (unweighted) of the
// full coefficients b into first, first + 1, ...; when an exponent
// overflows, [y = o(q)] - [q has the largest eta]. 0 or the break flag.
int mlogscore(const mlogitrun& run, const double* b, std::int32_t first);

// Replaces V (K x K, stride matsize) by the robust or cluster variance of
// the scores from first and posts the Wald test that every coefficient but
// the constants is 0. 0 or a code.
int makerob(const mlogitrun& run, const mlprobdf& ctx, const double* b, double* V, std::int32_t first,
            std::int32_t cluster);

}  // namespace talvo
