// The sweep inverse (matrin, matrinf) and its steps. Only the upper triangle
// of the block is kept while sweeping; an element below the diagonal equals
// its mirror, negated when exactly one of its row and column is swept. The
// rows of each sweep are split among threads in contiguous blocks of equal
// work (row i of the triangle holds n - i entries); every entry is updated by
// one thread with the serial arithmetic, so the result does not depend on the
// number of threads.
#include "engine/matrix/sweep.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/safemalloc.h"
#include "engine/core/base/settings.h"
#include "engine/core/base/worksplit.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

sweephooksdf sweephooks{safemalloc};

namespace {

// Rows of the block per thread must exceed this before a sweep runs in parallel.
constexpr int kSweepD = 10;

inline std::size_t at(std::size_t ld, int r, int c) {
    return static_cast<std::size_t>(r) * ld + static_cast<std::size_t>(c);
}
inline std::size_t at(int r, int c) { return at(static_cast<std::size_t>(memlimits.matsize), r, c); }

std::uint32_t brk() { return breakflags.stopflag.load(std::memory_order_relaxed); }

// Frees the work buffers of one call on every path.
struct sweepbufs {
    double* tol = nullptr;
    unsigned char* status = nullptr;
    ~sweepbufs() {
        safefree(tol);
        safefree(status);
    }
};

void debug_out(const char* text) { spout21(text); }

}  // namespace

double aij(const double* a, const sweepstatedf& st, int p, int q) {
    if (p <= q) return a[at(st.ld, st.lo + p, st.lo + q)];
    const double v = a[at(st.ld, st.lo + q, st.lo + p)];
    return ((st.status[p] == 1) != (st.status[q] == 1)) ? -v : v;
}

int nextrow(const double* a, sweepstatedf& st, int j, int norder, const int* order, int last) {
    if (matrind.tol_r == 0) return j;
    if (j < norder) return order[j] - st.lo;
    const bool haslast = last >= st.lo;
    if (haslast) {
        if (j == st.n - 1) return last - st.lo;
        st.status[last - st.lo] = 1;
    }
    int best = -1;
    double bestv = 0;
    for (int i = 0; i < st.n; ++i) {
        if (st.status[i] != 0) continue;
        const double d = a[at(st.ld, st.lo + i, st.lo + i)];
        if (best < 0 || d > bestv) {
            best = i;
            bestv = d;
        }
    }
    if (haslast) st.status[last - st.lo] = 0;
    return best;
}

void sweep_smp(double* a, sweepstatedf& st, int k) {
    const int n = st.n;
    const int lo = st.lo;
    const int K = lo + k;
    const double d = a[at(st.ld, K, K)];
    // The pivot row of the swept matrix; row and column k are only read below.
    double* rowk = st.pivrow;
    for (int j = 0; j < n; ++j) rowk[j] = aij(a, st, k, j);
    const sweepstatedf& cst = st;
    auto rows = [a, &cst, rowk, k, n, lo, d](int from, int to) {
        for (int i = from; i < to; ++i) {
            if (i == k) continue;
            const double h = aij(a, cst, i, k) / d;
            double* ri = a + at(cst.ld, lo + i, lo);
            // The two runs on either side of column k, so each loop vectorises.
            const int mid = k > i ? k : i;
            for (int j = i; j < mid; ++j) ri[j] = ri[j] - rowk[j] * h;
            for (int j = (k >= i ? k + 1 : i); j < n; ++j) ri[j] = ri[j] - rowk[j] * h;
        }
    };
    const int p = smpprocs.smpprocs_avail > 1 ? smp_split(n, kSweepD).T : 1;
    if (p <= 1) {
        rows(0, n);
    } else {
        // The first row of share t: the rows before row r hold
        // r n - r (r - 1) / 2 entries, cut at t / p of all n (n + 1) / 2.
        auto first_row = [n, p](int t) {
            if (t >= p) return n;
            const double b = 2.0 * n + 1;
            const double w = 0.5 * n * (n + 1.0) * t / p;
            const double r = std::ceil((b - std::sqrt(b * b - 8 * w)) / 2);
            return r < 0 ? 0 : r > n ? n : static_cast<int>(r);
        };
        smp_run_shares(p, [&](int t) {
            const int from = first_row(t), to = first_row(t + 1);
            if (from < to) rows(from, to);
        });
    }
    for (int i = 0; i < k; ++i) a[at(st.ld, lo + i, K)] = -a[at(st.ld, lo + i, K)] / d;
    for (int j = k + 1; j < n; ++j) a[at(st.ld, K, lo + j)] = a[at(st.ld, K, lo + j)] / d;
    a[at(st.ld, K, K)] = 1.0 / d;
    st.status[k] = st.status[k] == 1 ? 0 : 1;
}

void nrsweep(double* a, sweepstatedf& st, int k, double tol) {
    const int K = st.lo + k;
    const int hi = st.lo + st.n - 1;
    if (outdiag.talvo_debug) {
        char buf[80];
        std::snprintf(buf, sizeof buf, "*%2d %12.5e %12.5e", k, a[at(st.ld, K, K)], tol);
        debug_out(buf);
    }
    if (tol > a[at(st.ld, K, K)]) {
        st.status[k] = 2;
        for (int c = st.lo; c < K; ++c) a[at(st.ld, c, K)] = 0;
        for (int c = K; c <= hi; ++c) a[at(st.ld, K, c)] = 0;
        if (outdiag.talvo_debug) debug_out("*");
    } else {
        sweep_smp(a, st, k);
    }
    if (outdiag.talvo_debug) debug_out("\n");
}

void matprt(const char* name, const double* a, int lo, int hi) {
    std::string line = "matrin ";
    line += name;
    line += '\n';
    debug_out(line.c_str());
    const int n = hi - lo + 1;
    for (int i = 1; i <= n; ++i) {
        line.clear();
        for (int j = 1; j <= i; ++j) {
            char buf[40];
            std::snprintf(buf, sizeof buf, " %12.5e ", a[at(lo + i - 1, lo + j - 1)]);
            line += buf;
        }
        line += '\n';
        debug_out(line.c_str());
    }
}

namespace {

// The tolerances, the pivot loop and the final copy of one inversion whose
// state and work areas are set up; 0 or the break flag.
int sweep_run(double* a, sweepstatedf& st, double* tol, const int* order, int last) {
    const int n = st.n;
    const int lo = st.lo;
    const matrinddf tols = matrind;
    for (int j = 0; j < n; ++j) {
        if (const std::uint32_t b = brk(); b) return static_cast<int>(b);
        double& dj = a[at(st.ld, lo + j, lo + j)];
        if (dj < 0) dj = 0;
        const double d = dj;
        if (d != 0) {
            const double rel = tols.tol_1 * d;
            tol[j] = rel > tols.tol_0 ? rel : tols.tol_0;
        } else {
            tol[j] = tols.tol_1;
        }
        st.status[j] = 0;
    }
    int norder = 0;
    if (order)
        while (order[norder] != -1) ++norder;
    for (int j = 0; j < n; ++j) {
        if (const std::uint32_t b = brk(); b) return static_cast<int>(b);
        const int k = nextrow(a, st, j, norder, order, last);
        nrsweep(a, st, k, tol[k]);
    }
    for (int r = 1; r < n; ++r) {
        if (const std::uint32_t b = brk(); b) return static_cast<int>(b);
        for (int c = 0; c < r; ++c) a[at(st.ld, lo + r, lo + c)] = a[at(st.ld, lo + c, lo + r)];
    }
    return static_cast<int>(brk());
}

}  // namespace

int matrinf(double* a, int lo, int hi, const int* order, int last) {
    const int n = hi - lo + 1;
    sweepbufs bufs;
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize > 0 ? memlimits.matsize : 1);
    bufs.tol = static_cast<double*>(sweephooks.sweep_alloc(2 * ms * sizeof(double)));
    bufs.status = static_cast<unsigned char*>(sweephooks.sweep_alloc(n > 0 ? static_cast<std::size_t>(n) : 1));
    if (bufs.tol == nullptr || bufs.status == nullptr) return error(909);
    if (n <= 0) return 0;
    sweepstatedf st;
    st.lo = lo;
    st.n = n;
    st.ld = static_cast<std::size_t>(memlimits.matsize);
    st.status = bufs.status;
    st.pivrow = bufs.tol + ms;
    if (outdiag.talvo_debug) matprt("input", a, lo, hi);
    const int rc = sweep_run(a, st, bufs.tol, order, last);
    if (rc == 0 && outdiag.talvo_debug) matprt("output", a, lo, hi);
    return rc;
}

int sweepinv(double* a, int n, std::size_t ld, const sweepworkdf& work, const int* order) {
    sweepstatedf st;
    st.n = n;
    st.ld = ld;
    st.status = work.status;
    st.pivrow = work.pivrow;
    return n > 0 ? sweep_run(a, st, work.tol, order, -1) : 0;
}

int matrin(double* a, int lo, int hi, int last) { return matrinf(a, lo, hi, nullptr, last); }

}  // namespace talvo
