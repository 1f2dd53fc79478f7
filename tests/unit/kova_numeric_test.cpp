// Kova's numerical built-ins without LAPACK against numpy and scipy (the
// table tests/oracles/kova_numeric.txt, written by kova_numeric.py): the GHK
// simulator against multivariate normal probabilities and their gradients,
// ghalton against unscrambled Halton points, _fft and _invfft against
// scaled inverse and forward transforms, chebyeval against chebval, and the
// own SVD and ginvr against svd and pinv. Also: the GHK derivatives against
// finite differences of the same simulation, and the same GHK result at one
// and at several processors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/base/processors.h"
#include "engine/kova/builtins/kova_bis.h"
#include "engine/kova/builtins/kova_builtins.h"
#include "engine/kova/vm/kova_istmt.h"
#include "engine/kova/vm/kova_values.h"
#include "engine/statfn/urand.h"
#include "tests/unit/kova_test_support.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

const double dot = kKovaMisval;
const std::string kOracles = std::string(TALVO_TEST_DATA_DIR) + "/../oracles/";

using vec = std::vector<double>;

// The lines of the oracle table of one kind, split into words.
std::vector<std::vector<std::string>> oracle(const std::string& kind) {
    std::ifstream in(kOracles + "kova_numeric.txt");
    std::vector<std::vector<std::string>> v;
    for (std::string l; std::getline(in, l);) {
        std::istringstream s(l);
        std::vector<std::string> w;
        for (std::string t; s >> t;) w.push_back(t);
        if (!w.empty() && w[0] == kind) v.push_back(std::vector<std::string>(w.begin() + 1, w.end()));
    }
    return v;
}

// Reads the words of an oracle line in order.
struct reader {
    const std::vector<std::string>& w;
    std::size_t at = 0;
    double num() {
        const std::string& t = w.at(at++);
        return t == "." ? dot : std::stod(t);
    }
    int integer() { return static_cast<int>(num()); }
    vec nums(std::size_t n) {
        vec v(n);
        for (double& x : v) x = num();
        return v;
    }
};

class KovaNumeric : public kovatest::KovaBuiltinTest {
protected:
    void TearDown() override {
        testsup::set_procs(1);
        KovaBuiltinTest::TearDown();
    }
    static mobjdf* mat(int eltype, int r, int c, const vec& v) {
        mobjdf* m = m_mkmat(m_tname, eltype, r, c);
        std::copy(v.begin(), v.end(), static_cast<double*>(m->data));
        return m;
    }
    static mobjdf* real(int r, int c, const vec& v) { return mat(kElReal, r, c, v); }
    // Calls the built-in name on args (pushed in order); the code it set.
    // On success the result stays on top of the stack.
    static int call(const char* name, const std::vector<mobjdf*>& args) {
        clearstack(mvm.m_stakbase);
        const int row = m_findbuiltin(name);
        EXPECT_GE(row, 0) << name;
        xrcstate.m_xrc = 0;
        for (mobjdf* a : args) m_push(a);
        cbilist[bis[row].id](static_cast<int>(args.size()));
        mvm.m_xeqerrid = nullptr;
        return xrcstate.m_xrc;
    }
    static const mobjdf* top() { return *mvm.m_stak; }
    static vec values(const mobjdf* m) {
        const double* d = static_cast<const double*>(m->data);
        return vec(d, d + static_cast<std::int64_t>(m->rows) * m->cols * (m->eltype == kElComplex ? 2 : 1));
    }
    // Element k of the pointer vector on top of the stack.
    static vec elem(int k) { return values(static_cast<mobjdf* const*>(top()->data)[k]); }
};

// --- GHK ---------------------------------------------------------------------

struct ghkrun {
    double p = 0, draws = 0;
    vec grad;  // dP/dx in the order of x
};

// _ghk(x, V, opts) in mode 1: the probability and the gradient put back in
// the order of x through p.
ghkrun ghk(const vec& x, const vec& V, const vec& opts, int* rc = nullptr) {
    const int d = static_cast<int>(x.size());
    mobjdf* xm = m_mkmat(m_tname, kElReal, 1, d);
    std::copy(x.begin(), x.end(), static_cast<double*>(xm->data));
    mobjdf* Vm = m_mkmat(m_tname, kElReal, d, d);
    std::copy(V.begin(), V.end(), static_cast<double*>(Vm->data));
    mobjdf* om = m_mkmat(m_tname, kElReal, 1, static_cast<int>(opts.size()));
    std::copy(opts.begin(), opts.end(), static_cast<double*>(om->data));
    const int row = m_findbuiltin("_ghk");
    xrcstate.m_xrc = 0;
    m_push(xm);
    m_push(Vm);
    m_push(om);
    cbilist[bis[row].id](3);
    ghkrun r;
    if (rc) *rc = xrcstate.m_xrc;
    if (xrcstate.m_xrc) {
        clearstack(mvm.m_stakbase);
        return r;
    }
    auto* const* el = static_cast<mobjdf* const*>((*mvm.m_stak)->data);
    const double* res = static_cast<const double*>(el[0]->data);
    r.p = res[0];
    r.draws = res[1];
    if ((*mvm.m_stak)->cols >= 6) {
        const double* p = static_cast<const double*>(el[2]->data);
        const double* dp = static_cast<const double*>(el[4]->data);
        r.grad.assign(d, 0.0);
        for (int k = 0; k < d; ++k) r.grad[static_cast<int>(p[k]) - 1] = dp[k];
    }
    clearstack(mvm.m_stakbase);
    return r;
}

TEST_F(KovaNumeric, GhkAgreesWithScipy) {
    const auto lines = oracle("ghk");
    ASSERT_EQ(lines.size(), 11u);
    for (const auto& w : lines) {
        reader rd{w};
        const int d = rd.integer(), piv = rd.integer();
        const vec x = rd.nums(d), V = rd.nums(d * d);
        const double P = rd.num();
        const vec grad = rd.nums(d);
        SCOPED_TRACE("d = " + std::to_string(d) + ", P = " + std::to_string(P));
        if (d == 1) {
            // One variable: Phi(x / sqrt(V)) and its derivative, exactly.
            const ghkrun r = ghk(x, V, {1, 2, 100, 0, 0, static_cast<double>(piv)});
            EXPECT_NEAR(r.p, P, 1e-15 + 4e-16 * P);
            EXPECT_NEAR(r.grad[0], grad[0], 1e-15 + 4e-15 * grad[0]);
            EXPECT_EQ(r.draws, 0.0);
            continue;
        }
        // Eight pseudo-random runs give the standard error; their mean and
        // a Hammersley run of the same size lie within 3 s.e. + 1e-5.
        seturnseed_i4(4711);
        const int R = 8, n = 4000;
        vec ps, mean(d, 0.0), sq(d, 0.0);
        double pm = 0, ps2 = 0;
        for (int i = 0; i < R; ++i) {
            const ghkrun r = ghk(x, V, {1, 3, n, 0, 0, static_cast<double>(piv)});
            ASSERT_EQ(r.draws, n);
            pm += r.p / R;
            ps2 += r.p * r.p / R;
            for (int k = 0; k < d; ++k) {
                mean[k] += r.grad[k] / R;
                sq[k] += r.grad[k] * r.grad[k] / R;
            }
        }
        const double sd = std::sqrt(std::max(ps2 - pm * pm, 0.0) * R / (R - 1));
        EXPECT_NEAR(pm, P, 3 * sd / std::sqrt(R) + 1e-5);
        for (int k = 0; k < d; ++k) {
            const double gsd = std::sqrt(std::max(sq[k] - mean[k] * mean[k], 0.0) * R / (R - 1));
            EXPECT_NEAR(mean[k], grad[k], 3 * gsd / std::sqrt(R) + 1e-5) << "dP/dx" << k + 1;
        }
        const ghkrun h = ghk(x, V, {1, 2, n, 0, 0, static_cast<double>(piv)});
        EXPECT_NEAR(h.p, P, 3 * sd + 1e-5);
        // Antithetic Halton draws: twice the values, the same probability.
        const ghkrun a = ghk(x, V, {0, 1, n, -1, 1, static_cast<double>(piv)});
        EXPECT_EQ(a.draws, 2 * n);
        EXPECT_NEAR(a.p, P, 3 * sd + 1e-5);
    }
}

// The derivatives are those of the simulated probability itself: with the
// Hammersley draws fixed, central differences of P in x and in the factor L
// (no reordering, so L is the factor of V) match dp and dL.
TEST_F(KovaNumeric, GhkDerivativesAreThoseOfTheSimulation) {
    const int d = 3;
    const vec L = {1.2, 0, 0, 0.4, 0.9, 0, -0.3, 0.5, 1.1};
    const vec x = {0.3, -0.2, 0.6};
    auto VofL = [d](const vec& l) {
        vec V(d * d, 0.0);
        for (int i = 0; i < d; ++i)
            for (int j = 0; j < d; ++j)
                for (int k = 0; k < d; ++k) V[i * d + j] += l[i * d + k] * l[j * d + k];
        return V;
    };
    const vec opts = {1, 2, 300, 0, 0, 0};
    auto prob = [&](const vec& xx, const vec& ll) { return ghk(xx, VofL(ll), {0, 2, 300, 0, 0, 0}).p; };
    // dp and dL straight from the result's elements 5 and 6.
    {
        mobjdf* xm = real(1, d, x);
        mobjdf* Vm = real(d, d, VofL(L));
        mobjdf* om = real(1, 6, opts);
        ASSERT_EQ(call("_ghk", {xm, Vm, om}), 0);
    }
    ASSERT_EQ(top()->cols, 6);
    const vec Lr = elem(1), dp = elem(4), dL = elem(5);
    for (int k = 0; k < d * d; ++k) EXPECT_NEAR(Lr[k], L[k], 1e-14);
    ASSERT_EQ(dL.size(), 6u);
    clearstack(mvm.m_stakbase);
    const double h = 1e-6;
    for (int k = 0; k < d; ++k) {
        vec up = x, dn = x;
        up[k] += h;
        dn[k] -= h;
        EXPECT_NEAR(dp[k], (prob(up, L) - prob(dn, L)) / (2 * h), 1e-7) << "x" << k;
    }
    int at = 0;
    for (int j = 0; j < d; ++j)
        for (int k = j; k < d; ++k, ++at) {
            vec up = L, dn = L;
            up[k * d + j] += h;
            dn[k * d + j] -= h;
            EXPECT_NEAR(dL[at], (prob(x, up) - prob(x, dn)) / (2 * h), 1e-7) << "L" << k << j;
        }
}

// One processor and several give the same probabilities and derivatives,
// for each draw method (the generator's draws come before the threads).
TEST_F(KovaNumeric, GhkSameAtOneAndSeveralProcessors) {
    const vec x = {0.3, 1.2, -0.4, 0.8};
    const vec V = {2.0, 0.5, 0.3, -0.2, 0.5, 1.0, 0.1, 0.0, 0.3, 0.1, 1.5, 0.4, -0.2, 0.0, 0.4, 1.0};
    for (const double method : {1.0, 2.0, 3.0})
        for (const double n : {1000.0, 1001.0, 7.0}) {
            const vec opts = {1, method, n, 0, 1, 1};
            testsup::set_procs(1);
            seturnseed_i4(99);
            const ghkrun one = ghk(x, V, opts);
            testsup::set_procs(4);
            seturnseed_i4(99);
            const ghkrun all = ghk(x, V, opts);
            EXPECT_NEAR(one.p, all.p, 1e-12) << method << " " << n;
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(one.grad[k], all.grad[k], 1e-12);
        }
}

// --- Halton, FFT, Chebyshev ----------------------------------------------------

TEST_F(KovaNumeric, GhaltonAgreesWithHaltonPoints) {
    const auto lines = oracle("halton");
    ASSERT_EQ(lines.size(), 7u);
    for (const auto& w : lines) {
        reader rd{w};
        const int n = rd.integer();
        const double base = rd.num(), u0 = rd.num();
        const vec want = rd.nums(n);
        ASSERT_EQ(call("ghalton", {real(1, 1, {double(n)}), real(1, 1, {base}), real(1, 1, {u0})}), 0);
        ASSERT_EQ(top()->rows, n);
        ASSERT_EQ(top()->cols, 1);
        const vec got = values(top());
        // Each step of the incremental rule may add one rounding of u.
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(got[i], want[i], 1e-15 + i * 0x1p-52) << "base " << base << " point " << i + 1;
    }
}

TEST_F(KovaNumeric, FftAgreesWithNumpy) {
    const auto lines = oracle("fft");
    ASSERT_EQ(lines.size(), 6u);
    for (const auto& w : lines) {
        reader rd{w};
        const int n = rd.integer();
        vec z = rd.nums(2 * n);
        const vec fwd = rd.nums(2 * n), inv = rd.nums(2 * n);
        double S = 0;
        for (int k = 0; k < n; ++k) S += std::hypot(z[k], z[n + k]);
        for (const auto& [name, want] : {std::pair{"_fft", fwd}, std::pair{"_invfft", inv}}) {
            mobjdf* zm = mat(kElComplex, n, 1, z);
            zm->refcount = 1;  // held by the test as a named operand would be
            ASSERT_EQ(call(name, {zm}), 0);
            const vec got = values(zm);
            for (int k = 0; k < 2 * n; ++k) EXPECT_NEAR(got[k], want[k], 1e-12 * S) << name << " n=" << n << " at " << k;
            clearstack(mvm.m_stakbase);
            mo_freemat(zm);
        }
    }
}

TEST_F(KovaNumeric, ChebyevalAgreesWithChebval) {
    const auto lines = oracle("cheb");
    ASSERT_EQ(lines.size(), 5u);
    for (const auto& w : lines) {
        reader rd{w};
        const int m = rd.integer();
        const vec c = rd.nums(m);
        const double a = rd.num(), b = rd.num();
        const int k = rd.integer();
        const vec t = rd.nums(k), y = rd.nums(k);
        ASSERT_EQ(call("chebyeval", {real(1, m, c), real(1, 1, {a}), real(1, 1, {b}), real(k, 1, t)}), 0);
        ASSERT_EQ(top()->rows, k);
        const vec got = values(top());
        double scale = 1;
        for (double v : c) scale += std::fabs(v);
        for (int i = 0; i < k; ++i) EXPECT_NEAR(got[i], y[i], 1e-14 * scale) << "m=" << m << " t=" << t[i];
    }
}

// --- SVD and ginvr ----------------------------------------------------------------

TEST_F(KovaNumeric, OwnSvdAgreesWithNumpy) {
    const auto lines = oracle("svd");
    ASSERT_EQ(lines.size(), 10u);
    for (const auto& w : lines) {
        reader rd{w};
        const int m = rd.integer(), n = rd.integer();
        const vec A = rd.nums(m * n), s = rd.nums(n);
        SCOPED_TRACE(std::to_string(m) + "x" + std::to_string(n));
        mobjdf* U = real(m, n, A);
        mobjdf* sv = real(0, 0, {});
        mobjdf* V = real(0, 0, {});
        for (mobjdf* o : {U, sv, V}) o->refcount = 1;
        ASSERT_EQ(call("_svd_2", {U, sv, V}), 0);
        ASSERT_EQ(sv->rows, 1);
        ASSERT_EQ(sv->cols, n);
        ASSERT_EQ(V->rows, n);
        vec got = values(sv);
        std::sort(got.rbegin(), got.rend());
        const double smax = n ? s[0] : 0.0;
        for (int j = 0; j < n; ++j) EXPECT_NEAR(got[j], s[j], 1e-12 * std::max(smax, 1.0));
        // U diag(s) V' rebuilds A; U has orthonormal columns where s is
        // nonzero, V is orthogonal.
        const vec u = values(U), v = values(V), sd = values(sv);
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < n; ++j) {
                double r = 0;
                for (int k = 0; k < n; ++k) r += u[i * n + k] * sd[k] * v[j * n + k];
                EXPECT_NEAR(r, A[i * n + j], 1e-12 * std::max(smax, 1.0));
            }
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                double vv = 0, uu = 0;
                for (int k = 0; k < n; ++k) vv += v[k * n + i] * v[k * n + j];
                for (int k = 0; k < m; ++k) uu += u[k * n + i] * u[k * n + j];
                EXPECT_NEAR(vv, i == j, 1e-13);
                if (sd[i] > 1e-10 * smax && sd[j] > 1e-10 * smax) {
                    EXPECT_NEAR(uu, i == j, 1e-13);
                }
            }
        clearstack(mvm.m_stakbase);
        for (mobjdf* o : {U, sv, V}) mo_freemat(o);
    }
}

TEST_F(KovaNumeric, GinvrAgreesWithPinv) {
    const auto lines = oracle("ginv");
    ASSERT_EQ(lines.size(), 10u);
    for (const auto& w : lines) {
        reader rd{w};
        const int m = rd.integer(), n = rd.integer();
        const vec A = rd.nums(m * n), X = rd.nums(n * m);
        SCOPED_TRACE(std::to_string(m) + "x" + std::to_string(n));
        ASSERT_EQ(call("ginvr", {real(m, n, A)}), 0);
        ASSERT_EQ(top()->rows, n);
        ASSERT_EQ(top()->cols, m);
        const vec got = values(top());
        double scale = 1;
        for (double x : X) scale = std::max(scale, std::fabs(x));
        for (int k = 0; k < n * m; ++k) EXPECT_NEAR(got[k], X[k], 1e-10 * scale);
    }
}

}  // namespace
}  // namespace talvo
