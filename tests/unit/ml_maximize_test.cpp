// The Newton maximiser on a logit evaluator over the committed fixture
// (tests/data/estimation/fixture.csv) against R's glm (tables written by
// tests/oracles/estimation.R), its stopping rules and failures, the
// parallel form's reproducibility, and the maximisation options.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/safemalloc.h"
#include "engine/core/base/settings.h"
#include "engine/core/base/worksplit.h"
#include "engine/est/est_sample.h"
#include "engine/est/maximize.h"
#include "engine/est/ml_context.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/statfn/storage_conv.h"
#include "tests/unit/est_ref_tables.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

using V = std::vector<double>;

inline std::size_t at(int r, int c) { return static_cast<std::size_t>(r) * memlimits.matsize + c; }

// The logit evaluator through the pass helpers (threshold 18).
int loglf(mlprobdf* ctx, double* b, double* f, double* g, double* H, int mode) {
    qdvinit(ctx, f, g, H, mode);
    double x[8], y = 0, xb = 0, w = 0;
    for (std::int32_t i = 1; i <= dataset.nobs; ++i) {
        if (!qdvidx(ctx, b, i, &y, x, &xb, &w, 18)) continue;
        const double p = 1 / (1 + std::exp(-xb));
        *f -= w * std::log(y ? p : 1 - p);
        if (!mode) continue;
        const double r = y ? 1 - p : -p;
        for (int j = 0; j < ctx->k; ++j) {
            g[j] -= w * r * x[j];
            for (int l = j; l < ctx->k; ++l) H[at(j, l)] += w * p * (1 - p) * x[j] * x[l];
        }
    }
    return qdvclos(ctx, H, mode);
}

// The same over an observation list, in shares of the work split; the
// partial sums are added in share order.
int loglf_smp(mlprobdf* ctx, double* b, double* f, double* g, double* H, int mode, int n, const std::int32_t* list) {
    const int k = ctx->k;
    const smpsplitdf s = smp_split(n, 4);
    std::vector<V> part(static_cast<std::size_t>(s.T), V(static_cast<std::size_t>(1 + k + k * k), 0.0));
    smp_run_shares(s.T, [&](int t) {
        V& acc = part[static_cast<std::size_t>(t)];
        const std::int64_t to = std::min<std::int64_t>(n, (t + 1) * s.B);
        for (std::int64_t i = t * s.B; i < to; ++i) {
            const std::int32_t obs = list[i];
            const double x[3] = {talvo_data(2, obs), talvo_data(3, obs), 1.0};
            double xb = 0;
            for (int j = 0; j < k; ++j) xb += x[j] * b[j];
            const double p = 1 / (1 + std::exp(-xb));
            const bool y = talvo_data(estsample.fastaccess1, obs) == 2;
            acc[0] -= std::log(y ? p : 1 - p);
            const double r = y ? 1 - p : -p;
            for (int j = 0; j < k; ++j) {
                acc[static_cast<std::size_t>(1 + j)] -= r * x[j];
                for (int l = j; l < k; ++l) acc[static_cast<std::size_t>(1 + k + j * k + l)] += p * (1 - p) * x[j] * x[l];
            }
        }
    });
    *f = 0;
    for (int j = 0; mode && j < k; ++j) {
        g[j] = 0;
        for (int l = j; l < k; ++l) H[at(j, l)] = 0;
    }
    for (const V& acc : part) {
        *f += acc[0];
        for (int j = 0; mode && j < k; ++j) {
            g[j] += acc[static_cast<std::size_t>(1 + j)];
            for (int l = j; l < k; ++l) H[at(j, l)] += acc[static_cast<std::size_t>(1 + k + j * k + l)];
        }
    }
    return qdvclos(ctx, H, mode);
}

int count_lines(const std::string& text, const char* what) {
    int n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

class Maximiser : public testsup::DatasetTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DatasetTest::SetUp());
        const auto d = estref::fixture();
        ASSERT_EQ(d.at("y").size(), 40u);
        ASSERT_NO_FATAL_FAILURE(testsup::add_vars(
            {{"y", kTypeDouble}, {"x1", kTypeDouble}, {"x2", kTypeDouble}, {"o", kTypeDouble}}));
        ASSERT_NO_FATAL_FAILURE(obs(40));
        for (std::int32_t j = 1; j <= 40; ++j) {
            const auto i = static_cast<std::size_t>(j - 1);
            store(1, j, d.at("y")[i]);
            store(2, j, d.at("x1")[i]);
            store(3, j, d.at("x2")[i]);
            store(4, j, d.at("y")[i] != 0 ? 2 : 1);
        }
        vlist.lnvar = 3;
        vlist.varlist_vr = {1, 2, 3};
        vlist.varlist_rcp.assign(3, rcpslotdf{nullptr, 0});
        estsample.fastaccess1 = 4;
        estsample.fastaccess2 = 0;
        mlinit(&ctx);
        ctx.k = 3;
        ctx.cons = 1;
        ctx.log = 1;
        ctx.tolerance = 1e-10;
        b.assign(static_cast<std::size_t>(memlimits.matsize), 0.0);
        g.assign(static_cast<std::size_t>(memlimits.matsize), 0.0);
        H.assign(static_cast<std::size_t>(memlimits.matsize) * memlimits.matsize, 0.0);
    }
    void TearDown() override {
        vlist.lnvar = 0;
        estsample.fastaccess1 = 0;
        mlhooks.doopt_alloc = safemalloc;
        DatasetTest::TearDown();
    }
    mlprobdf ctx{};
    V b, g, H;
};

TEST_F(Maximiser, LogitMeetsReference) {
    const auto ref = estref::table("logit.csv");
    ASSERT_EQ(doopt(1, &ctx, loglf, b.data(), g.data(), H.data()), 0);
    const std::string log = printed();
    EXPECT_EQ(ctx.stop, 1);
    EXPECT_EQ(count_lines(log, "Iteration "), ctx.iter + 1) << log;
    EXPECT_NE(log.find("Iteration 0:   log likelihood = "), std::string::npos) << log;
    const char* names[] = {"b_x1", "b_x2", "b_cons"};
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(b[j], ref.at(names[j]), 1e-9 * std::fabs(ref.at(names[j]))) << names[j];
    EXPECT_NEAR(ctx.ll, ref.at("ll"), 1e-10 * std::fabs(ref.at("ll")));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double r = ref.at("V_" + std::to_string(i + 1) + "_" + std::to_string(j + 1));
            EXPECT_NEAR(H[at(i, j)], r, 1e-7 * std::fabs(r)) << i << "," << j;
        }
    // The generalized-inverse mode reaches the same point.
    V b2(b.size(), 0.0);
    ASSERT_EQ(doopt(0, &ctx, loglf, b2.data(), g.data(), H.data()), 0);
    EXPECT_EQ(ctx.stop, 1);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(b2[j], b[j], 1e-9 * std::fabs(b[j]));
}

TEST_F(Maximiser, StoppingRules) {
    struct mlcase {
        const char* what;
        int iterlim;
        double tol, ltol, nrtol;
        int stop;
        int maxiter;  // iterations used at most
    } cases[] = {
        {"iterate(0) stops at the start", 0, 1e-10, 0, 1e-5, 3, 0},
        {"the limit", 2, 1e-10, 0, 1e-5, 3, 2},
        {"log-likelihood tolerance", 100, 1e-300, 1e-6, -1, 2, 100},
        {"nonrtolerance stops on the coefficients alone", 100, 1e-4, 0, -1, 1, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::fill(b.begin(), b.end(), 0.0);
        ctx.iterlim = c.iterlim;
        ctx.tolerance = c.tol;
        ctx.ltolerance = c.ltol;
        ctx.nrtolerance = c.nrtol;
        ASSERT_EQ(doopt(1, &ctx, loglf, b.data(), g.data(), H.data()), 0);
        EXPECT_EQ(ctx.stop, c.stop);
        EXPECT_LE(ctx.iter, c.maxiter);
        EXPECT_EQ(count_lines(printed(), "Iteration "), ctx.iter + 1);
        if (c.iterlim == 0) {
            EXPECT_DOUBLE_EQ(b[0], 0.0);
        }
    }
    // A looser tolerance stops earlier than a tight one, with nrtolerance met.
    std::fill(b.begin(), b.end(), 0.0);
    ctx.iterlim = 100;
    ctx.tolerance = 1e-4;
    ctx.ltolerance = 0;
    ctx.nrtolerance = 1e-5;
    ASSERT_EQ(doopt(1, &ctx, loglf, b.data(), g.data(), H.data()), 0);
    const int loose = ctx.iter;
    std::fill(b.begin(), b.end(), 0.0);
    ctx.tolerance = 1e-12;
    ASSERT_EQ(doopt(1, &ctx, loglf, b.data(), g.data(), H.data()), 0);
    EXPECT_LE(loose, ctx.iter);
    printed();
}

// A quadratic with its minimum at b = 1, f = 2; a hook makes chosen
// evaluations not finite.
int quad_calls = 0;
int quad_bad_call = -1;
double quad_bad_value = 0;
int quad(mlprobdf*, double* b, double* f, double* g, double* H, int mode) {
    const int call = quad_calls++;
    *f = call == quad_bad_call ? quad_bad_value : (b[0] - 1) * (b[0] - 1) + 2;
    if (mode) {
        g[0] = 2 * (b[0] - 1);
        H[0] = 2;
    }
    return 0;
}

// f = (b1 + b2 - 1)^2: its Hessian is singular.
int ridge(mlprobdf*, double* b, double* f, double* g, double* H, int mode) {
    const double r = b[0] + b[1] - 1;
    *f = r * r;
    if (mode) {
        g[0] = g[1] = 2 * r;
        H[at(0, 0)] = H[at(0, 1)] = H[at(1, 1)] = 2;
        H[at(1, 0)] = 2;
    }
    return 0;
}

void* refuse(std::size_t) { return nullptr; }

TEST_F(Maximiser, FailuresAndNonFiniteValues) {
    ctx.k = 1;
    ctx.tolerance = 1e-8;
    const double nan = std::nan("");
    // Not finite, NaN or missing at the start: flat region, 430.
    for (const double bad : {nan, misval_code(0), HUGE_VAL}) {
        quad_calls = 0;
        quad_bad_call = 0;
        quad_bad_value = bad;
        b[0] = 0;
        EXPECT_EQ(doopt(1, &ctx, quad, b.data(), g.data(), H.data()), 430);
        EXPECT_NE(printed().find("flat region resulting in a missing likelihood"), std::string::npos);
    }
    // A NaN at the first trial step is no improvement: the step is halved
    // and the maximum still found.
    quad_calls = 0;
    quad_bad_call = 1;
    quad_bad_value = nan;
    b[0] = 0;
    ASSERT_EQ(doopt(1, &ctx, quad, b.data(), g.data(), H.data()), 0);
    const std::string log = printed();
    EXPECT_NE(log.find("Iteration 1:   log likelihood = "), std::string::npos) << log;
    EXPECT_NE(log.find("(backed up)"), std::string::npos) << log;
    EXPECT_NEAR(b[0], 1.0, 1e-12);
    EXPECT_NEAR(ctx.ll, -2.0, 1e-12);
    // Every trial not finite: 50 halvings, then 430 with the start kept.
    quad_calls = 0;
    quad_bad_call = -1;
    b[0] = 0;
    ASSERT_EQ(doopt(1, &ctx, [](mlprobdf* c, double* bb, double* f, double* gg, double* HH, int mode) {
                  const int rc = quad(c, bb, f, gg, HH, mode);
                  if (!mode) *f = std::nan("");
                  return rc;
              }, b.data(), g.data(), H.data()), 430);
    EXPECT_EQ(b[0], 0.0);
    printed();
    // Singular Hessian: code 4 in the generalized-inverse mode.
    ctx.k = 2;
    b[0] = b[1] = 0;
    ASSERT_EQ(doopt(0, &ctx, ridge, b.data(), g.data(), H.data()), 0);
    EXPECT_EQ(ctx.stop, 4);
    // A refused work vector: 909, nothing evaluated.
    mlhooks.doopt_alloc = refuse;
    quad_calls = 0;
    ctx.k = 1;
    EXPECT_EQ(doopt(1, &ctx, quad, b.data(), g.data(), H.data()), 909);
    EXPECT_EQ(quad_calls, 0);
    printed();
}

// 1e6 + 1e4 (b - 1)^2, the value of every trial point 4 units in the last
// place of 1e6 too high (the rounding of a long sum).
int noisy(mlprobdf*, double* b, double* f, double* g, double* H, int mode) {
    const double d = b[0] - 1;
    *f = 1e6 + 1e4 * d * d + (mode ? 0.0 : 0x1p-31);
    if (mode) {
        g[0] = 2e4 * d;
        H[0] = 2e4;
    }
    return 0;
}

TEST_F(Maximiser, StepBelowTheValuesRoundingIsTaken) {
    // 1e-8 from the maximum the Newton step predicts a change of 1e-12,
    // below the rounding of the value: the step is taken in full, without
    // halvings, and ends at the maximum.
    ctx.k = 1;
    b[0] = 1 + 1e-8;
    ASSERT_EQ(doopt(1, &ctx, noisy, b.data(), g.data(), H.data()), 0);
    const std::string log = printed();
    EXPECT_EQ(log.find("(backed up)"), std::string::npos) << log;
    EXPECT_EQ(b[0], 1.0);
    // A step that predicts more than the rounding is still judged by the
    // values: the noise makes the first trial worse, and it is halved.
    b[0] = 1 + 1e-3;
    ASSERT_EQ(doopt(1, &ctx, noisy, b.data(), g.data(), H.data()), 0);
    EXPECT_NEAR(b[0], 1.0, 1e-6);
    printed();
}

TEST_F(Maximiser, ParallelFormIsReproducible) {
    std::vector<std::int32_t> list(40);
    for (int i = 0; i < 40; ++i) list[static_cast<std::size_t>(i)] = i + 1;
    procs(4);
    ctx.log = 0;
    V b1(b), H1(H), b2(b), H2(H);
    ASSERT_EQ(doopt_smp(1, &ctx, loglf_smp, b1.data(), g.data(), H1.data(), 40, list.data()), 0);
    const double ll1 = ctx.ll;
    ASSERT_EQ(doopt_smp(1, &ctx, loglf_smp, b2.data(), g.data(), H2.data(), 40, list.data()), 0);
    EXPECT_EQ(std::memcmp(b1.data(), b2.data(), 3 * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(H1.data(), H2.data(), H1.size() * sizeof(double)), 0);
    EXPECT_EQ(ll1, ctx.ll);
    // And it agrees with the serial evaluator.
    procs(1);
    ASSERT_EQ(doopt(1, &ctx, loglf, b.data(), g.data(), H.data()), 0);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(b1[j], b[j], 1e-10 * std::fabs(b[j]));
}

// Completely determined observations: an index beyond the threshold on the
// side of the outcome skips the observation and counts it; on the other
// side the index is cut to the threshold.
TEST_F(Maximiser, DeterminedObservations) {
    double x[4], y, xb, w;
    // b: x1 coefficient 100, so the sign of x1 decides.
    const double bb[3] = {100, 0, 0};
    int used = 0, cut = 0;
    for (std::int32_t i = 1; i <= 40; ++i) {
        const int u = qdvidx(&ctx, bb, i, &y, x, &xb, &w, 18);
        used += u;
        if (u && std::fabs(xb) == 18) ++cut;
    }
    int cds = 0, cdf = 0, det = 0;
    for (std::int32_t i = 1; i <= 40; ++i) {
        const double eta = 100 * talvo_data(2, i);
        const bool succ = talvo_data(1, i) != 0;
        if (std::fabs(eta) > 18 && succ == (eta >= 0)) {
            ++det;
            (succ ? cds : cdf)++;
        }
    }
    EXPECT_EQ(ctx.N_cds, cds);
    EXPECT_EQ(ctx.N_cdf, cdf);
    EXPECT_EQ(used, 40 - det);
    EXPECT_GT(cut, 0);
    EXPECT_EQ(ctx.ncell[0] + ctx.ncell[1] + ctx.ncell[2] + ctx.ncell[3], 40);
    EXPECT_EQ(x[2], 1.0);  // the constant's column
    double f = 1;
    qdvinit(&ctx, &f, g.data(), H.data(), 0);
    EXPECT_EQ(ctx.N_cds + ctx.N_cdf + ctx.ncell[0], 0);
    EXPECT_EQ(f, 0.0);
}

// mlopts reads its options from a command line.
mlprobdf optctx;
int optrc = 0;
int opthandler() {
    prsperm.opable = perm_allowed;
    if (const int rc = parse_ifinopts(); rc) return rc;
    mlinit(&optctx);
    optrc = mlopts(&optctx, 2, 3, 4, 2, 2, 3);
    if (optrc) return optrc;
    return chkopt();
}

TEST_F(Maximiser, Options) {
    std::string line;
    const std::int32_t saved = estset.maxiter;
    estset.maxiter = 250;
    ASSERT_EQ(testsup::run_handler(line, opthandler, ""), 0);
    EXPECT_EQ(optctx.iterlim, 250);
    EXPECT_EQ(optctx.tolerance, 1e-4);
    EXPECT_EQ(optctx.ltolerance, 0);
    EXPECT_EQ(optctx.nrtolerance, 1e-5);
    EXPECT_STREQ(optctx.crit, "log likelihood");
    EXPECT_EQ(optctx.log, 0);
    ASSERT_EQ(testsup::run_handler(line, opthandler, ", iter(7) tol(1e-9) ltol(1e-7) nonrtol trace"), 0);
    EXPECT_EQ(optctx.iterlim, 7);
    EXPECT_EQ(optctx.tolerance, 1e-9);
    EXPECT_EQ(optctx.ltolerance, 1e-7);
    EXPECT_EQ(optctx.nrtolerance, -1);
    EXPECT_EQ(optctx.trace, 1);
    EXPECT_EQ(optctx.log, 1);
    ASSERT_EQ(testsup::run_handler(line, opthandler, ", iterate(16001)"), 198);
    EXPECT_NE(printed().find("iterate must be between 0 and 16000"), std::string::npos);
    ASSERT_EQ(testsup::run_handler(line, opthandler, ", offset(x2) crittype(log quasi)"), 0);
    EXPECT_EQ(optctx.offset, 3);
    EXPECT_STREQ(optctx.crit, "log quasi");
    estset.maxiter = saved;

    struct {
        int robust, given;
        const char* before;
        const char* after;
    } cases[] = {{1, 0, "log likelihood", "log pseudolikelihood"},
                 {0, 0, "log likelihood", "log likelihood"},
                 {1, 1, "log quasi", "log quasi"}};
    for (const auto& c : cases) {
        char title[32];
        std::strcpy(title, c.before);
        reset_ll_str(title, c.robust, c.given);
        EXPECT_STREQ(title, c.after);
    }
}

}  // namespace
}  // namespace talvo
