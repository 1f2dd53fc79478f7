// The exact Poisson sample space given the total, event by event (see
// exact_events.h).
#include "engine/stats/ml/exact_events.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <new>

#include "engine/core/base/breakflags.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// The greatest common step of a and b (both >= 0), remainders within tol
// taken as none.
double step_gcd(double a, double b, double tol) {
    while (b > tol) {
        double r = std::fmod(a, b);
        if (b - r <= tol) r = 0;
        a = b;
        b = r;
    }
    return a;
}

// One covariate pattern: its lattice offsets and its share of the exposure.
struct draw {
    std::int64_t at = 0;  // offset in the table
    double p = 0;
};

// The n-fold convolution of the draws in a table of the given size, in
// the floating type F: tab receives the cells relative to the largest,
// lnbig the logarithm of the largest one's probability.
template <class F>
int convolve(const std::vector<draw>& draws, std::int64_t n, std::size_t cells, int log, std::vector<double>* tab,
             double* lnbig) {
    std::vector<F> cur, nxt;
    try {
        cur.assign(cells, F(0));
        nxt.assign(cells, F(0));
    } catch (const std::bad_alloc&) { return 909; }
    cur[0] = 1;
    // After m events only the cells up to m times the largest offset can
    // hold anything.
    std::int64_t top = 0, reach = 0;
    for (const draw& q : draws) reach = std::max(reach, q.at);
    for (std::int64_t m = 1; m <= n; ++m) {
        if (breakpending()) return breakcode();
        const std::int64_t to = std::min<std::int64_t>(static_cast<std::int64_t>(cells) - 1, top + reach);
        std::fill(nxt.begin(), nxt.begin() + to + 1, F(0));
        for (std::int64_t i = 0; i <= top; ++i) {
            const F c = cur[static_cast<std::size_t>(i)];
            if (c == 0) continue;
            for (const draw& q : draws) nxt[static_cast<std::size_t>(i + q.at)] += F(q.p) * c;
        }
        cur.swap(nxt);
        top = to;
        if (log) {
            const auto nodes = std::count_if(cur.begin(), cur.begin() + top + 1, [](F v) { return v != 0; });
            char buf[120];
            std::snprintf(buf, sizeof buf, "event %lld:{col 18}enumerations = %10lld\n", static_cast<long long>(m),
                          static_cast<long long>(nodes));
            spouttmlat(1, buf);
        }
    }
    // Rescaled to the largest cell, so that what a double holds is kept.
    F big = 0;
    for (const F v : cur) big = std::max(big, v);
    tab->assign(cells, 0.0);
    if (big > 0)
        for (std::size_t i = 0; i < cells; ++i) (*tab)[i] = static_cast<double>(cur[i] / big);
    *lnbig = static_cast<double>(std::log(static_cast<long double>(big)));
    return 0;
}

}  // namespace

int exPoissonEvents(const exdatadf& d, int k, double n, const std::vector<double>& T, std::uint64_t mem, int log,
                    exeventspace* out) {
    if (!(n >= 0) || n != std::floor(n) || n > 1e7 || d.n <= 0 || k <= 0) return kExEventsNotTaken;
    const auto K = static_cast<std::size_t>(k);
    // Each record's share: its exposure times its frequency weight.
    std::vector<double> a(static_cast<std::size_t>(d.n));
    double A = 0;
    for (std::int32_t o = 0; o < d.n; ++o) {
        const double w = d.w[static_cast<std::size_t>(o)];
        const double e = d.expo.empty() ? 1.0 : d.expo[static_cast<std::size_t>(o)];
        if (!(w >= 0 && std::isfinite(w)) || !(e > 0 && std::isfinite(e))) return kExEventsNotTaken;
        a[static_cast<std::size_t>(o)] = w * e;
        A += w * e;
    }
    if (!(A > 0 && std::isfinite(A))) return kExEventsNotTaken;
    // The lattice of each covariate: its smallest value and the common step
    // of the others above it.
    std::vector<double> base(K), step(K);
    std::vector<std::int64_t> span(K);
    for (std::size_t j = 0; j < K; ++j) {
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        for (std::int32_t o = 0; o < d.n; ++o) {
            if (a[static_cast<std::size_t>(o)] == 0) continue;
            const double x = d.x[static_cast<std::size_t>(o) * K + j];
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        base[j] = lo;
        const double tol = 1e-9 * std::max(hi - lo, std::fabs(lo));
        double g = 0;
        for (std::int32_t o = 0; o < d.n; ++o) {
            if (a[static_cast<std::size_t>(o)] == 0) continue;
            const double dx = d.x[static_cast<std::size_t>(o) * K + j] - lo;
            if (dx > tol) g = g == 0 ? dx : step_gcd(std::max(g, dx), std::min(g, dx), tol);
        }
        step[j] = g > 0 ? g : 1;
        const double q = (hi - lo) / step[j];
        if (!(q <= 1e6)) return kExEventsNotTaken;
        span[j] = std::llround(q);
    }
    // The table: n times the span of each covariate, the last fastest.
    const auto N = static_cast<std::int64_t>(n);
    std::vector<std::int64_t> dim(K), stride(K);
    double cells = 1;
    for (std::size_t j = K; j-- > 0;) {
        dim[j] = N * span[j] + 1;
        stride[j] = static_cast<std::int64_t>(cells);
        cells *= static_cast<double>(dim[j]);
    }
    // Double tables while the smallest cell (at least the least likely
    // draw to the n-th) stays a normal double, else long double ones.
    double pmin = 1;
    std::map<std::int64_t, double> pattern;
    for (std::int32_t o = 0; o < d.n; ++o) {
        const double ai = a[static_cast<std::size_t>(o)];
        if (ai == 0) continue;
        std::int64_t at = 0;
        for (std::size_t j = 0; j < K; ++j) {
            const double q = (d.x[static_cast<std::size_t>(o) * K + j] - base[j]) / step[j];
            const double r = std::round(q);
            if (std::fabs(q - r) > 1e-6) return kExEventsNotTaken;
            at += static_cast<std::int64_t>(r) * stride[j];
        }
        pattern[at] += ai / A;
    }
    std::vector<draw> draws;
    for (const auto& [at, p] : pattern) {
        draws.push_back({at, p});
        pmin = std::min(pmin, p);
    }
    const double range = n * -std::log(pmin);
    const bool wide = range > 650;
    if (range > 11000) return kExEventsNotTaken;
    const double per = wide ? 2.0 * sizeof(long double) : 2.0 * sizeof(double);
    if (cells * per > static_cast<double>(mem) || cells > 2e9) return kExEventsNotTaken;
    // The observed vector's cell.
    std::int64_t obs = 0;
    for (std::size_t j = 0; j < K; ++j) {
        const double q = (T[j] - n * base[j]) / step[j];
        const double r = std::round(q);
        if (!(std::fabs(q - r) <= 1e-6 * std::max(1.0, std::fabs(q))) || r < 0 || r > static_cast<double>(dim[j] - 1))
            return kExEventsNotTaken;
        obs += static_cast<std::int64_t>(r) * stride[j];
    }
    if (log) spouttmlat(1, "{text}Enumerating sample-space combinations:\n");
    std::vector<double> tab;
    double lnbig = 0;
    const auto C = static_cast<std::size_t>(cells);
    if (const int rc = wide ? convolve<long double>(draws, N, C, log, &tab, &lnbig)
                            : convolve<double>(draws, N, C, log, &tab, &lnbig);
        rc)
        return rc;
    // The network's weights are the probabilities times A^n / n!.
    const double lnscale = lnbig + n * std::log(A) - std::lgamma(n + 1);
    const double scale = std::fabs(lnscale) < 650 ? std::exp(lnscale) : 1.0;
    out->t.clear();
    out->f.clear();
    out->observed = 0;
    std::vector<double> v(K);
    for (std::size_t i = 0; i < C; ++i) {
        if (tab[i] == 0) continue;
        std::int64_t r = static_cast<std::int64_t>(i);
        for (std::size_t j = 0; j < K; ++j) {
            const std::int64_t q = r / stride[j];
            r -= q * stride[j];
            v[j] = n * base[j] + static_cast<double>(q) * step[j];
        }
        out->t.insert(out->t.end(), v.begin(), v.end());
        out->f.push_back(tab[i] * scale);
        if (static_cast<std::int64_t>(i) == obs) out->observed = tab[i] * scale;
    }
    return out->observed > 0 ? 0 : kExEventsNotTaken;
}

}  // namespace talvo
