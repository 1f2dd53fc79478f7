// Kova's pivoted QR, singular value and eigen built-ins against numpy and
// scipy (tests/oracles/kova_decomp.py wrote kova_decomp.txt there from the
// same closed-formula fixtures that this file builds): the pivots and |diag R|
// of the QR, Q's orthonormal columns and products with Q and Q', singular
// values and the rebuilt matrix of every argument form, symmetric eigenvalues
// with orthonormal vectors, general eigenvalues with the residuals of right
// and left vectors.
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cmath>
#include <complex>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/signals.h"
#include "engine/core/base/breakflags.h"
#include "engine/kova/numerics/kova_lapack.h"
#include "engine/core/base/processors.h"
#include "engine/kova/builtins/kova_bis.h"
#include "engine/kova/builtins/kova_builtins.h"
#include "engine/kova/vm/kova_istmt.h"
#include "engine/kova/vm/kova_values.h"
#include "tests/unit/kova_test_support.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

using i64 = std::int64_t;
using cx = std::complex<double>;
// Stands for a missing element. Tests compare it with == and !=, which works only because it is an
// ordinary number and not a NaN.
const double dot = kKovaMisval;

// ---- the oracle's table -------------------------------------------------------

struct oracle_case {
    // One reference case. A rank of 0 selects the plain formula, a positive one a product of that
    // rank; res maps each tag of the table to its row of numbers.
    std::string what, kind;
    int m = 0, n = 0, seed = 0, rank = 0;
    std::map<std::string, std::vector<double>> res;
};

// A "case" line opens a case and each later line adds one tagged row to it, so "perm 3 2 1 3"
// stores {2, 1, 3} under perm. If the table can't be opened the result is empty, which the
// callers' ASSERT_GE on the number of cases turns into a failure.
std::vector<oracle_case> read_cases(const std::string& what) {
    std::ifstream in(std::string(TALVO_TEST_DATA_DIR) + "/../oracles/kova_decomp.txt");
    std::vector<oracle_case> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::string tag;
        ls >> tag;
        if (tag == "case") {
            oracle_case c;
            ls >> c.what >> c.kind >> c.m >> c.n >> c.seed >> c.rank;
            out.push_back(c);
            continue;
        }
        // The count is only read past; the values themselves run to the end of the line.
        std::size_t count = 0;
        ls >> count;
        std::vector<double> v;
        for (double x; ls >> x;) v.push_back(x);
        // A row that comes before the first case line has no owner and is dropped.
        if (!out.empty()) out.back().res[tag] = v;
    }
    std::erase_if(out, [&](const oracle_case& c) { return c.what != what; });
    return out;
}

// ---- dense complex matrices for the checks -------------------------------------

struct dense {
    // Row-major storage that starts as zeros: element (1, 2) of a 2x3 matrix is v[5]. Kova's data
    // uses the same element order, so the conversions below copy index by index.
    i64 r = 0, c = 0;
    std::vector<cx> v;
    dense(i64 rows, i64 cols) : r(rows), c(cols), v(static_cast<std::size_t>(rows * cols)) {}
    cx& operator()(i64 i, i64 j) { return v[static_cast<std::size_t>(i * c + j)]; }
    cx operator()(i64 i, i64 j) const { return v[static_cast<std::size_t>(i * c + j)]; }
};

// Needs a.c == b.r. The middle loop runs over k so that the innermost one walks a row of b and a
// row of out, both contiguous; out must start at zero because products are added to it.
dense mul(const dense& a, const dense& b) {
    dense out(a.r, b.c);
    for (i64 i = 0; i < a.r; ++i)
        for (i64 k = 0; k < a.c; ++k) {
            // Spelled out: the library's complex product checks for
            // infinities on every call.
            const double xr = a(i, k).real(), xi = a(i, k).imag();
            const cx* y = &b.v[static_cast<std::size_t>(k * b.c)];
            cx* o = &out.v[static_cast<std::size_t>(i * out.c)];
            for (i64 j = 0; j < b.c; ++j)
                o[j] += cx(xr * y[j].real() - xi * y[j].imag(), xr * y[j].imag() + xi * y[j].real());
        }
    return out;
}

// Conjugate transpose. On real data this is the plain transpose, so the checks need no separate
// real path.
dense adjoint(const dense& a) {
    dense out(a.c, a.r);
    for (i64 i = 0; i < a.r; ++i)
        for (i64 j = 0; j < a.c; ++j) out(j, i) = std::conj(a(i, j));
    return out;
}

// The largest absolute difference.
double maxdiff(const dense& a, const dense& b) {
    double m = 0.0;
    // Both matrices must have the same shape, since b is read at a's indexes. Two empty matrices
    // differ by 0.
    for (std::size_t k = 0; k < a.v.size(); ++k) m = std::max(m, std::abs(a.v[k] - b.v[k]));
    return m;
}

// Distance from the identity; applied to Q'Q it measures how far the columns of Q are from
// orthonormal.
double eyediff(const dense& a) {
    dense id(a.r, a.c);
    for (i64 k = 0; k < std::min(a.r, a.c); ++k) id(k, k) = 1.0;
    return maxdiff(a, id);
}

// ---- the fixtures (the formulas of kova_decomp.py) -------------------------------

double fre(int i, int j, double s) { return std::sin(0.37 * (i + 1) * (j + 1) + 0.11 * j + s); }
// Indexes count from 0 here and the formulas shift them: fim(0, 0, 1) is cos(0.53 * 1 * 2 + 1) =
// cos(2.06). A change to either formula makes the stored reference values stale.
double fim(int i, int j, double s) { return std::cos(0.53 * (i + 1) * (j + 2) + s); }

// Builds the same input that the reference results were computed from. With sym set the matrix
// must be square.
dense fixture(const oracle_case& c, bool sym) {
    dense a(c.m, c.n);
    for (int i = 0; i < c.m; ++i)
        for (int j = 0; j < c.n; ++j) {
            // A sum of c.rank outer products has at most that rank. The two factors use
            // neighbouring seeds so that they differ, and the values are real whatever the kind
            // says.
            if (c.rank) {
                double sum = 0.0;
                for (int t = 0; t < c.rank; ++t) sum += fre(i, t, c.seed) * fre(t, j, c.seed + 1);
                a(i, j) = sum;
            } else {
                a(i, j) = cx(fre(i, j, c.seed), c.kind == "complex" ? fim(i, j, c.seed) : 0.0);
            }
        }
    if (sym) {
        // The adjoint is taken as a copy before the sum starts, because adding in place would mix
        // already changed elements into later ones. A plus its adjoint is Hermitian, with a real
        // diagonal.
        const dense t = adjoint(a);
        for (std::size_t k = 0; k < a.v.size(); ++k) a.v[k] += t.v[k];
    }
    return a;
}

// ---- Kova values ------------------------------------------------------------------

class KovaLapackDecomp : public kovatest::KovaBuiltinTest {
protected:
    void SetUp() override {
        KovaBuiltinTest::SetUp();
        // One processor: these orders are too small to gain from a threaded
        // library's team, which costs minutes spinning on a loaded machine.
        smpprocs.smpprocs_avail = 1;
    }
    void TearDown() override {
        // The stack goes first, while the matrices that its entries may still point to exist.
        clearstack(mvm.m_stakbase);
        // The calls may have left any reference count, so it is forced to 0 before the matrix is
        // freed.
        for (mobjdf* m : held_) {
            m->refcount = 0;
            mo_freemat(m);
        }
        // A failed ASSERT can leave a test early with the flag still set, which would stop the
        // built-ins of the next test.
        breakflags.stopflag = 0;
        KovaBuiltinTest::TearDown();
    }
    // A matrix held by the test (as by a name) across built-in calls.
    mobjdf* hold(int eltype, i64 r, i64 c) {
        // The count of 1 plays the part of a name that owns the matrix, so results can still be
        // read from it after the argument stack is cleared.
        mobjdf* m = m_mkmat(m_tname, eltype, static_cast<std::int32_t>(r), static_cast<std::int32_t>(c));
        m->refcount = 1;
        held_.push_back(m);
        return m;
    }
    // Serves both as an input argument and as a placeholder for an output, which the built-in then
    // reshapes: tau goes in as 1x1 and comes back with n columns.
    mobjdf* scalar(double x) {
        mobjdf* m = hold(kElReal, 1, 1);
        static_cast<double*>(m->data)[0] = x;
        return m;
    }
    // A complex Kova matrix stores all real parts and then all imaginary parts. For a 2x2 matrix N
    // is 4, so the last element has its real part in d[3] and its imaginary part in d[7].
    mobjdf* kova(const dense& a, bool complex) {
        mobjdf* m = hold(complex ? kElComplex : kElReal, a.r, a.c);
        auto* d = static_cast<double*>(m->data);
        const i64 N = a.r * a.c;
        for (i64 k = 0; k < N; ++k) {
            d[k] = a.v[static_cast<std::size_t>(k)].real();
            if (complex) d[N + k] = a.v[static_cast<std::size_t>(k)].imag();
        }
        return m;
    }
    // The inverse of kova(). It returns a copy, so a later call that overwrites or empties m
    // leaves the result intact.
    static dense of(const mobjdf* m) {
        dense a(m->rows, m->cols);
        const auto* d = static_cast<const double*>(m->data);
        const i64 N = a.r * a.c;
        for (i64 k = 0; k < N; ++k)
            a.v[static_cast<std::size_t>(k)] = cx(d[k], m->eltype == kElComplex ? d[N + k] : 0.0);
        return a;
    }
    // Calls the built-in; its return code, with the flag (when it leaves
    // one) in *flag.
    static int call(const char* name, std::initializer_list<mobjdf*> args, double* flag = nullptr) {
        // Cleared first, so that the code read below comes from this call.
        xrcstate.m_xrc = 0;
        for (mobjdf* a : args) m_push(a);
        // The name is turned into a table index with no check in between, so it must be that of an
        // existing built-in.
        cbilist[bis[m_findbuiltin(name)].id](static_cast<int>(args.size()));
        const int rc = xrcstate.m_xrc;
        // The flag is on top of the stack and has to be read before the stack is cleared. After a
        // failed call *flag keeps its old value, which is why callers start it at -1.
        if (!rc && flag) *flag = static_cast<const double*>((*mvm.m_stak)->data)[0];
        clearstack(mvm.m_stakbase);
        xrcstate.m_xrc = 0;
        return rc;
    }
    std::vector<mobjdf*> held_;
    // Members are constructed before SetUp runs, so this is given the processor count as it was
    // before the fixture sets it to 1.
    testsup::value_guard<std::int32_t> procs_{smpprocs.smpprocs_avail};
};

std::string label(const oracle_case& c) {
    return c.what + " " + c.kind + " " + std::to_string(c.m) + "x" + std::to_string(c.n) + " seed " +
           std::to_string(c.seed) + " rank " + std::to_string(c.rank);
}

// ---- QR -------------------------------------------------------------------------

TEST_F(KovaLapackDecomp, PivotedQrAgreesWithScipy) {
    const auto cases = read_cases("qr");
    // Without this a missing or cut-off table would let the loop below pass with nothing checked.
    ASSERT_GE(cases.size(), 10u);
    for (const auto& c : cases) {
        SCOPED_TRACE(label(c));
        const bool cplx = c.kind == "complex";
        const dense a0 = fixture(c, false);
        mobjdf* a = kova(a0, cplx);
        mobjdf* tau = scalar(0);
        // p goes in as a single missing value and comes back as a row of n column numbers counted
        // from 1.
        mobjdf* p = scalar(dot);
        ASSERT_EQ(call("_hqrdp_la", {a, tau, p}), 0);
        ASSERT_EQ(p->cols, c.n);
        ASSERT_EQ(tau->cols, c.n);
        const auto& perm = c.res.at("perm");
        const auto& rdiag = c.res.at("rdiag");
        // Once c.rank columns are taken, what remains of the others is rounding noise, so their
        // pivot order is arbitrary and isn't compared. Their diagonal entries still are, against
        // the tolerance below.
        const int checked = c.rank ? c.rank : c.n;
        for (int j = 0; j < checked; ++j) EXPECT_EQ(static_cast<const double*>(p->data)[j], perm[j]) << j;
        const dense f = of(a);
        // Pivoting puts the largest diagonal entry of R first, so rdiag[0] gives the size of the
        // problem; the floor of 1 keeps the tolerance usable for tiny or empty cases.
        const double scale = std::max(1.0, rdiag.empty() ? 1.0 : rdiag[0]);
        // Absolute values, because the sign or phase of each diagonal entry depends on how the
        // reflectors are chosen.
        for (int j = 0; j < c.n; ++j) EXPECT_NEAR(std::abs(f(j, j)), rdiag[j], 1e-12 * scale) << j;
        if (!c.m || !c.n) continue;
        // Q from the reflectors: orthonormal columns, and Q R = A P.
        mobjdf* q = kova(f, cplx);
        // Q overwrites its argument, so it works on a copy of the factored matrix; a must keep its
        // reflectors for the two products further down.
        ASSERT_EQ(call("_hqrdq1", {q, tau}), 0);
        const dense Q = of(q);
        EXPECT_LT(eyediff(mul(adjoint(Q), Q)), 1e-13 * c.n + 1e-14);
        // Only the upper triangle of f belongs to R. The part below the diagonal holds the
        // reflectors and is left as zero in R.
        dense R(c.n, c.n), AP(c.m, c.n);
        for (int i = 0; i < c.n; ++i)
            for (int j = i; j < c.n; ++j) R(i, j) = f(i, j);
        // Pivots count from 1: if p[0] is 3, the first column of AP is column index 2 of the
        // input.
        for (int i = 0; i < c.m; ++i)
            for (int j = 0; j < c.n; ++j) AP(i, j) = a0(i, static_cast<int>(static_cast<const double*>(p->data)[j]) - 1);
        EXPECT_LT(maxdiff(mul(Q, R), AP), 1e-12 * scale);
        // Q' (A P) is R over zeros; Q of that gives A P back.
        mobjdf* y = kova(AP, cplx);
        ASSERT_EQ(call("_hqrdmult", {a, tau, y, scalar(1)}), 0);
        // This product uses the full m x m Q', so the result has m rows: R in the first n and
        // zeros in the rest.
        dense want(c.m, c.n);
        for (int i = 0; i < c.n; ++i)
            for (int j = 0; j < c.n; ++j) want(i, j) = R(i, j);
        EXPECT_LT(maxdiff(of(y), want), 1e-12 * scale);
        // y still holds Q'(AP) from the call before, so this is a round trip and depends on that
        // order. The last argument picks Q' for 1 and Q for 0.
        ASSERT_EQ(call("_hqrdmult", {a, tau, y, scalar(0)}), 0);
        EXPECT_LT(maxdiff(of(y), AP), 1e-12 * scale);
    }
}

// ---- SVD ------------------------------------------------------------------------

TEST_F(KovaLapackDecomp, SvdOfEveryFormAgreesWithNumpy) {
    const auto cases = read_cases("svd");
    ASSERT_GE(cases.size(), 10u);
    for (const auto& c : cases) {
        SCOPED_TRACE(label(c));
        const bool cplx = c.kind == "complex";
        const dense a0 = fixture(c, false);
        const auto& want = c.res.at("s");
        const i64 k = std::min(c.m, c.n);
        const double tol = 1e-12 * std::max(1.0, want.empty() ? 1.0 : want[0]);
        // An ASSERT in here returns from the lambda only; the test goes on after a wrong shape.
        auto check_s = [&](const mobjdf* s) {
            ASSERT_EQ(s->rows, k);
            ASSERT_EQ(s->cols, 1);
            for (i64 j = 0; j < k; ++j) EXPECT_NEAR(static_cast<const double*>(s->data)[j], want[j], tol) << j;
        };
        // Rebuilds U[., 1..k] diag(s) Vt[1..k, .].
        auto rebuilt = [&](const dense& U, const mobjdf* s, const dense& Vt) {
            // Only the first k columns of U and rows of V' carry singular values. Taking just
            // those lets one helper serve both the square m x m U and the m x n one stored over A.
            dense us(c.m, k), vk(k, c.n);
            for (i64 i = 0; i < c.m; ++i)
                for (i64 j = 0; j < k; ++j) us(i, j) = U(i, j) * static_cast<const double*>(s->data)[j];
            for (i64 i = 0; i < k; ++i)
                for (i64 j = 0; j < c.n; ++j) vk(i, j) = Vt(i, j);
            return mul(us, vk);
        };
        double flag = -1;
        {  // values alone
            mobjdf* a = kova(a0, cplx);
            mobjdf* s = scalar(0);
            // The number of arguments selects the form: two for A and s, three for A, s and V',
            // four for A, U, s and V'. In the two-argument form A is used as workspace and comes
            // back as 0x0.
            ASSERT_EQ(call("_svd_la", {a, s}, &flag), 0);
            EXPECT_EQ(flag, 0);
            check_s(s);
            EXPECT_EQ(a->rows, 0);
            EXPECT_EQ(a->cols, 0);
        }
        {  // all of U and V'
            mobjdf* a = kova(a0, cplx);
            mobjdf* u = scalar(0);
            mobjdf* s = scalar(0);
            mobjdf* vt = scalar(0);
            ASSERT_EQ(call("_svd_la", {a, u, s, vt}, &flag), 0);
            EXPECT_EQ(flag, 0);
            check_s(s);
            // Both factors are square here even when m and n differ; a 5x3 input gives a 5x5 U and
            // a 3x3 V'.
            ASSERT_EQ(u->rows, c.m);
            ASSERT_EQ(u->cols, c.m);
            ASSERT_EQ(vt->rows, c.n);
            ASSERT_EQ(vt->cols, c.n);
            EXPECT_EQ(u->eltype, cplx ? kElComplex : kElReal);
            // With no singular values there is nothing to rebuild. This moves on to the next case,
            // so the form below is not called for an empty matrix.
            if (k == 0) continue;
            EXPECT_LT(eyediff(mul(adjoint(of(u)), of(u))), 1e-13 * c.m);
            EXPECT_LT(eyediff(mul(of(vt), adjoint(of(vt)))), 1e-13 * c.n);
            EXPECT_LT(maxdiff(rebuilt(of(u), s, of(vt)), a0), tol);
        }
        // U's n columns take the place of A, which has room for them only if m is at least n.
        if (c.m >= c.n) {  // U over A, V' apart
            mobjdf* a = kova(a0, cplx);
            mobjdf* s = scalar(0);
            mobjdf* vt = scalar(0);
            ASSERT_EQ(call("_svd_la", {a, s, vt}, &flag), 0);
            EXPECT_EQ(flag, 0);
            check_s(s);
            ASSERT_EQ(a->rows, c.m);
            ASSERT_EQ(a->cols, c.n);
            EXPECT_LT(maxdiff(rebuilt(of(a), s, of(vt)), a0), tol);
        }
    }
}

// ---- eigen systems -----------------------------------------------------------------

TEST_F(KovaLapackDecomp, SymmetricEigenAgreesWithScipy) {
    const auto cases = read_cases("eigh");
    ASSERT_GE(cases.size(), 8u);
    for (const auto& c : cases) {
        SCOPED_TRACE(label(c));
        const bool cplx = c.kind == "complex";
        const dense a0 = fixture(c, true);
        const auto& want = c.res.at("w");
        double norm = 1.0;
        // For a Hermitian matrix the largest absolute eigenvalue is its 2-norm, which scales the
        // tolerances.
        for (double w : want) norm = std::max(norm, std::fabs(w));
        for (double vectors : {1.0, 0.0}) {
            mobjdf* a = kova(a0, cplx);
            // The 7 is a marker: if the values-only run wrote to x, the check below would see
            // another number.
            mobjdf* x = scalar(7);
            mobjdf* l = scalar(0);
            double flag = -1;
            ASSERT_EQ(call("_symeigen_la", {scalar(vectors), a, x, l}, &flag), 0);
            EXPECT_EQ(flag, 0);
            EXPECT_EQ(a->rows + a->cols, 0);
            ASSERT_EQ(l->rows, 1);
            ASSERT_EQ(l->cols, c.n);
            // Compared position by position, so the built-in must return the eigenvalues in the
            // reference order.
            for (int j = 0; j < c.n; ++j) EXPECT_NEAR(static_cast<const double*>(l->data)[j], want[j], 1e-12 * norm);
            if (vectors == 0.0) {
                EXPECT_EQ(static_cast<const double*>(x->data)[0], 7.0);  // untouched
                continue;
            }
            ASSERT_EQ(x->rows, c.n);
            ASSERT_EQ(x->cols, c.n);
            const dense X = of(x);
            EXPECT_LT(eyediff(mul(adjoint(X), X)), 1e-13 * c.n + 1e-14);
            // Eigenvectors are fixed only up to sign or phase, so they are never compared with
            // stored ones. Scaling column j by eigenvalue j gives the right side of A X = X
            // diag(l) instead.
            dense XL = X;
            for (int i = 0; i < c.n; ++i)
                for (int j = 0; j < c.n; ++j) XL(i, j) *= static_cast<const double*>(l->data)[j];
            EXPECT_LT(maxdiff(mul(a0, X), XL), 1e-12 * norm);
        }
    }
}

TEST_F(KovaLapackDecomp, GeneralEigenAgreesWithScipy) {
    const auto cases = read_cases("eig");
    ASSERT_GE(cases.size(), 8u);
    for (const auto& c : cases) {
        SCOPED_TRACE(label(c));
        const bool cplx = c.kind == "complex";
        const dense a0 = fixture(c, false);
        const auto& w = c.res.at("w");
        const double norm = std::max(1.0, c.res.at("anorm")[0]);
        // 1 asks for right vectors, 2 for left ones and 0 for eigenvalues only.
        for (double side : {1.0, 2.0, 0.0}) {
            SCOPED_TRACE(side);
            mobjdf* a = kova(a0, cplx);
            mobjdf* x = scalar(7);
            mobjdf* l = scalar(0);
            // A 1 is passed only in the values-only run, where rc comes back with one number per
            // eigenvalue, each above 0 and at most 1.
            mobjdf* rc = scalar(side == 0.0 ? 1.0 : 0.0);
            double flag = -1;
            ASSERT_EQ(call("_eigen_la", {scalar(side), a, x, l, rc, scalar(0)}, &flag), 0);
            EXPECT_EQ(flag, 0);
            EXPECT_EQ(a->rows + a->cols, 0);
            ASSERT_EQ(l->eltype, kElComplex);
            ASSERT_EQ(l->rows * l->cols, c.n);
            // The eigenvalues form a column beside left vectors and a row otherwise.
            EXPECT_EQ(l->rows, side == 2.0 ? c.n : 1);
            const dense L = of(l);
            // Each reference eigenvalue has its own computed one close by.
            std::vector<bool> used(static_cast<std::size_t>(c.n));
            for (int j = 0; j < c.n; ++j) {
                // The table stores pairs of real and imaginary part, so eigenvalue 2 is at w[4]
                // and w[5].
                const cx ref(w[2 * j], w[2 * j + 1]);
                int best = -1;
                for (int k = 0; k < c.n; ++k)
                    if (!used[k] && (best < 0 || std::abs(L.v[k] - ref) < std::abs(L.v[best] - ref))) best = k;
                // General eigenvalues have no fixed order, so each reference takes the nearest one
                // still free. Marking it keeps one computed value from standing in for both copies
                // of a double eigenvalue.
                used[best] = true;
                // Looser than the symmetric test, because eigenvalues of a general matrix can
                // react much more strongly to rounding.
                EXPECT_LT(std::abs(L.v[best] - ref), 1e-10 * norm) << j;
            }
            if (side == 0.0) {
                EXPECT_EQ(static_cast<const double*>(x->data)[0], 7.0);
                ASSERT_EQ(rc->rows * rc->cols, c.n);
                for (int j = 0; j < c.n; ++j) {
                    const double r = static_cast<const double*>(rc->data)[j];
                    EXPECT_TRUE(r > 0.0 && r <= 1.0 + 1e-12) << r;
                }
                continue;
            }
            ASSERT_EQ(x->rows, c.n);
            ASSERT_EQ(x->cols, c.n);
            const dense X = of(x);
            dense D(c.n, c.n);
            // The order of L is kept here, not that of the matching above, since vector j belongs
            // to L's entry j.
            for (int j = 0; j < c.n; ++j) D(j, j) = L.v[j];
            // A X = X diag(L) for right vectors, X A = diag(L) X for left ones.
            const double res = side == 1.0 ? maxdiff(mul(a0, X), mul(X, D)) : maxdiff(mul(X, a0), mul(D, X));
            EXPECT_LT(res, 1e-12 * norm * std::max(1, c.n));
            // Right vectors are the columns of X and left ones its rows, hence the swapped
            // indexes.
            for (int j = 0; j < c.n; ++j) {  // unit vectors
                double ss = 0.0;
                for (int i = 0; i < c.n; ++i) ss += std::norm(side == 1.0 ? X(i, j) : X(j, i));
                EXPECT_NEAR(ss, 1.0, 1e-12);
            }
        }
    }
}

// ---- a break before the library runs -------------------------------------------------

bool allmissing(const mobjdf* m) {
    // Widened before the product so that it can't overflow 32 bits. For a complex matrix the first
    // n doubles are the real parts.
    const i64 n = i64{m->rows} * m->cols;
    const auto* d = static_cast<const double*>(m->data);
    for (i64 k = 0; k < n; ++k)
        if (d[k] != dot) return false;
    // An empty matrix doesn't count as missing, so an output that lost its shape fails the check.
    return n > 0;
}

TEST_F(KovaLapackDecomp, BreakStopsEachBuiltInWithItsOutputsSpent) {
    const dense a0 = fixture(oracle_case{"", "real", 4, 3, 1, 0, {}}, false);
    const dense s0 = fixture(oracle_case{"", "real", 3, 3, 1, 0, {}}, true);
    for (bool cplx : {false, true}) {
        SCOPED_TRACE(cplx ? "complex" : "real");
        // QR: A, tau and p all missing; Q and Q'Y missing.
        mobjdf* a = kova(a0, cplx);
        mobjdf* tau = scalar(0);
        mobjdf* p = scalar(dot);
        // Runs before the break is raised, because the calls below need valid reflectors and tau.
        ASSERT_EQ(call("_hqrdp_la", {a, tau, p}), 0);
        mobjdf* h = kova(of(a), cplx);
        mobjdf* y = kova(a0, cplx);
        // Stays raised over all the calls that follow, so each of them has to stop on its own with
        // return code 1.
        breakflags.stopflag = 1;
        EXPECT_EQ(call("_hqrdq1", {h, tau}), 1);
        EXPECT_TRUE(allmissing(h));
        EXPECT_EQ(call("_hqrdmult", {a, tau, y, scalar(1)}), 1);
        EXPECT_TRUE(allmissing(y));
        // Last of the QR calls, since it spoils a and tau, which the two before it read.
        EXPECT_EQ(call("_hqrdp_la", {a, tau, scalar(dot)}), 1);
        EXPECT_TRUE(allmissing(a) && allmissing(tau));
        // SVD: every output missing, with its shape.
        mobjdf* u = scalar(0);
        mobjdf* s = scalar(0);
        mobjdf* vt = scalar(0);
        EXPECT_EQ(call("_svd_la", {kova(a0, cplx), u, s, vt}), 1);
        EXPECT_TRUE(allmissing(u) && allmissing(s) && allmissing(vt));
        // Packs three row counts into one number: 4 for U, 3 for s and 3 for V' give 40 + 300 + 3
        // = 343.
        EXPECT_EQ(u->rows * 10 + s->rows * 100 + vt->rows, 4 * 10 + 300 + 3);
        // Eigen systems: A consumed, the outputs emptied.
        mobjdf* x = scalar(0);
        mobjdf* l = scalar(0);
        mobjdf* e = kova(s0, cplx);
        EXPECT_EQ(call("_symeigen_la", {scalar(1), e, x, l}), 1);
        EXPECT_EQ(e->rows + x->rows + x->cols + l->cols, 0);
        // The call before emptied e, so the next one needs a fresh matrix. The sums of sizes are 0
        // only if each size is 0.
        e = kova(s0, cplx);
        EXPECT_EQ(call("_eigen_la", {scalar(1), e, x, l, scalar(0), scalar(0)}), 1);
        EXPECT_EQ(e->rows + x->rows + x->cols + l->cols, 0);
        // Lowered again so that the QR at the start of the complex pass can run.
        breakflags.stopflag = 0;
    }
}

// A break from the console's handler during a long decomposition: the
// outputs are spent, the return code is 1, and the next call runs.
TEST_F(KovaLapackDecomp, BreakDuringLongSvd) {
    struct sigaction sa{}, old{};
    sa.sa_handler = setbrk;
    sigemptyset(&sa.sa_mask);
    ASSERT_EQ(sigaction(SIGINT, &sa, &old), 0);
    const std::int32_t keepval = breakflags.stopflag_val.exchange(1);
    // Large enough that the sender thread has time to see the library call in progress.
    mobjdf* a = kova(fixture(oracle_case{"", "real", 700, 700, 1, 0, {}}, false), false);
    mobjdf* u = scalar(0);
    mobjdf* s = scalar(0);
    mobjdf* vt = scalar(0);
    // Taken on the thread that makes the call, so the signal lands there and not on the sender.
    const pthread_t self = pthread_self();
    std::atomic<bool> done{false};
    // Spins until the library is running. The done flag ends the wait if the call returns without
    // having been seen, and is tested again so that no signal follows a finished call.
    std::thread sender([&] {
        while (!lapack_in_call() && !done.load()) std::this_thread::yield();
        if (!done.load()) pthread_kill(self, SIGINT);
    });
    const int rc = call("_svd_la", {a, u, s, vt});
    // Must come before the join, or a sender that missed the call would spin forever.
    done = true;
    sender.join();
    // Put back only after the join: a SIGINT sent under the default action would end the process.
    sigaction(SIGINT, &old, nullptr);
    breakflags.stopflag_val = keepval;
    // Cleared before the checks, so the second decomposition below isn't stopped by the same
    // break.
    breakflags.stopflag = 0;
    EXPECT_EQ(rc, 1);
    EXPECT_TRUE(allmissing(u) && allmissing(s) && allmissing(vt));
    EXPECT_EQ(s->rows, 700);
    double flag = -1;
    mobjdf* b = scalar(4);
    // s is reused on purpose: a spent 700-row output must take a new 1x1 result, and the only
    // singular value of the matrix 4 is 4.
    EXPECT_EQ(call("_svd_la", {b, s}, &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(static_cast<const double*>(s->data)[0], 4.0);
}

}  // namespace
}  // namespace talvo
