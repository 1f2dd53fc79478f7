// The cross-product kernels of Kova: the observation mask, the general and
// symmetric accumulation in double or compensated precision, and their two
// work orders (fixed blocks of data rows, or shares of the result's rows).
#include "engine/kova/numerics/kova_xprod.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/worksplit.h"
#include "engine/kova/vm/kova_opsupport.h"
#include "engine/kova/vm/kova_values.h"
#include "engine/statfn/accum.h"
#include "engine/stats/regress/accum_xprod.h"

namespace talvo {

xprodlastdf xprod_last;

namespace {

using namespace kovaop;
using i32 = std::int32_t;
using i64 = std::int64_t;

// Observation-order work: threads get more than this many used rows each,
// and a block holds at least this many.
constexpr int kObsD = 100;
// At most this many blocks, so the partials stay few and their merge short.
constexpr i64 kObsBlocksMax = 16;
// Result-row work of the general shape: more than this many rows a thread.
constexpr int kColD = 5;
// Least block of triangle rows of the symmetric shapes.
constexpr int kSymMinBlock = 5;

// Working space from m_malloc (3900 reported there), freed on every path.
template <class T>
struct mbuf {
    T* p = nullptr;
    mbuf() = default;
    mbuf(const mbuf&) = delete;
    mbuf& operator=(const mbuf&) = delete;
    ~mbuf() { std::free(p); }
    bool get(i64 count) {
        p = static_cast<T*>(m_malloc(static_cast<std::uint64_t>(count > 0 ? count : 1) * sizeof(T)));
        return p != nullptr;
    }
};
using work = mbuf<double>;

// A matrix read by rows: the data block, or the view element by element.
struct rowsrc {
    const mobjdf* m;
    const double* d;
    i32 cols;
    explicit rowsrc(const mobjdf* x) : m(x), d(x && !x->vkind ? dbl(x) : nullptr), cols(x ? x->cols : 0) {}
    // out[c] = M[i, c] - mean[c] for c in [c0, c1).
    void dev(i64 i, i32 c0, i32 c1, const double* mean, double* out) const {
        if (d) {
            const double* row = d + i * cols;
            if (mean)
                for (i32 c = c0; c < c1; ++c) out[c] = row[c] - mean[c];
            else
                for (i32 c = c0; c < c1; ++c) out[c] = row[c];
            return;
        }
        for (i32 c = c0; c < c1; ++c) {
            const double v = v_el(m, static_cast<i32>(i), c);
            out[c] = mean ? v - mean[c] : v;
        }
    }
    bool rowmissing(i64 i) const {
        if (d) {
            const double* row = d + i * cols;
            for (i32 c = 0; c < cols; ++c)
                if (miss(row[c])) return true;
            return false;
        }
        for (i32 c = 0; c < cols; ++c)
            if (miss(v_el(m, static_cast<i32>(i), c))) return true;
        return false;
    }
};

template <bool Q>
inline void addto(double* s, double* e, double p) {
    if constexpr (Q) {
        const double old = *s;
        *s = old + p;
        accumerr(e, s, &old, p);
    } else {
        (void)e;
        *s += p;
    }
}

// Adds row factor a times v[0..len) into s (and its error terms e).
template <bool Q>
inline void axpy(double* s, double* e, double a, const double* v, i64 len) {
    if constexpr (Q) {
        for (i64 c = 0; c < len; ++c) addto<true>(s + c, e + c, a * v[c]);
    } else {
        (void)e;
        for (i64 c = 0; c < len; ++c) s[c] += a * v[c];
    }
}

// Rows of data taken together: each element of the result is read and
// written once per group, its additions still made row after row.
constexpr int kGroup = 4;

// For each of the g rows in order, adds a[q] times b[q][0..len) into s (and e).
template <bool Q>
inline void axpyg(double* s, double* e, int g, const double* const* b, const double* a, i64 len) {
    if constexpr (Q) {
        for (int q = 0; q < g; ++q) axpy<true>(s, e, a[q], b[q], len);
    } else {
        (void)e;
        const double* b0 = b[0];
        const double* b1 = b[g > 1 ? 1 : 0];
        const double* b2 = b[g > 2 ? 2 : 0];
        const double* b3 = b[g > 3 ? 3 : 0];
        const double a0 = a[0], a1 = g > 1 ? a[1] : 0.0, a2 = g > 2 ? a[2] : 0.0, a3 = g > 3 ? a[3] : 0.0;
        switch (g) {
        case 1:
            for (i64 c = 0; c < len; ++c) s[c] += a0 * b0[c];
            break;
        case 2:
            for (i64 c = 0; c < len; ++c) {
                double t = s[c];
                t += a0 * b0[c];
                t += a1 * b1[c];
                s[c] = t;
            }
            break;
        case 3:
            for (i64 c = 0; c < len; ++c) {
                double t = s[c];
                t += a0 * b0[c];
                t += a1 * b1[c];
                t += a2 * b2[c];
                s[c] = t;
            }
            break;
        default:
            for (i64 c = 0; c < len; ++c) {
                double t = s[c];
                t += a0 * b0[c];
                t += a1 * b1[c];
                t += a2 * b2[c];
                t += a3 * b3[c];
                s[c] = t;
            }
        }
    }
}

// The used rows of the mask in groups, f(rows, g), until a break.
template <class F>
void mask_groups(const xprodjob& j, F f) {
    i64 rows[kGroup];
    int g = 0;
    for (i64 i = 0; i < j.n; ++i) {
        if (!j.touse[i]) continue;
        rows[g++] = i;
        if (g == kGroup) {
            if (breakpending()) return;
            f(rows, g);
            g = 0;
        }
    }
    if (g > 0 && !breakpending()) f(rows, g);
}

// Entries lo..hi-1 of the list of used rows in groups, until a break.
template <class F>
void list_groups(const i32* list, i64 lo, i64 hi, F f) {
    i64 rows[kGroup];
    for (i64 p = lo; p < hi && !breakpending(); p += kGroup) {
        const int g = static_cast<int>(std::min<i64>(kGroup, hi - p));
        for (int q = 0; q < g; ++q) rows[q] = list[p + q];
        f(rows, g);
    }
}

// The sizes and readers of one job.
struct shape {
    const xprodjob& j;
    rowsrc X, Z;
    i32 m, o;
    shape(const xprodjob& job, bool sym)
        : j(job), X(job.X), Z(sym ? job.X : job.Z), m(job.k + (job.xc ? 1 : 0)),
          o(sym ? m : job.l + (job.zc ? 1 : 0)) {}
    double weight(i64 i) const { return j.w ? rel(j.w, i) : j.wone; }
};

// --- the general shape -------------------------------------------------------

// Presets the constant and 1 x 1 entries of the kGroup x and z buffers.
void preset_general(const shape& s, double* xb, double* zb) {
    for (int q = 0; q < kGroup; ++q) {
        if (s.j.xone) xb[q * s.m] = rel(s.j.X, i64{0});
        if (s.j.xc) xb[q * s.m + s.m - 1] = s.j.cx;
        if (s.j.zc) zb[q * s.o + s.o - 1] = s.j.cz;
    }
}

// Rows of data into result rows r0..r1-1 of R (E), with the buffers xb
// (kGroup x m) and zb (kGroup x o).
template <bool Q>
void general_rows(const shape& s, const i64* rows, int g, i32 r0, i32 r1, double* R, double* E, double* xb,
                  double* zb) {
    double wi[kGroup];
    for (int q = 0; q < g; ++q) {
        if (!s.j.xone) s.X.dev(rows[q], r0, std::min(r1, s.j.k), s.j.xm, xb + q * s.m);
        s.Z.dev(rows[q], 0, s.j.l, s.j.zm, zb + q * s.o);
        wi[q] = s.weight(rows[q]);
    }
    for (i32 r = r0; r < r1; ++r) {
        const double* b[kGroup];
        double a[kGroup];
        int h = 0;
        for (int q = 0; q < g; ++q) {
            a[h] = xb[q * s.m + r] * wi[q];
            if (s.j.skipzero && a[h] == 0.0) continue;
            b[h++] = zb + q * s.o;
        }
        const i64 at = i64{r} * s.o;
        if (h > 0) axpyg<Q>(R + at, Q ? E + at : nullptr, h, b, a, s.o);
    }
}

// --- the symmetric shape -----------------------------------------------------

// Rows of data into the triangle rows of the ranges (and the constant's row
// when withconst), buffers xb of kGroup x m entries.
template <bool Q, bool W>
void sym_rows(const shape& s, const i64* rows, int g, const i32 (*ranges)[2], int nranges, bool withconst,
              double* S, double* E, double* xb) {
    i32 top = 0;
    for (int q = 0; q < nranges; ++q) top = std::max(top, ranges[q][1]);
    if (withconst) top = s.j.k;
    double wi[kGroup];
    for (int q = 0; q < g; ++q) {
        s.X.dev(rows[q], 0, top, s.j.xm, xb + q * s.m);
        wi[q] = W ? rel(s.j.w, rows[q]) : 1.0;
    }
    const double* b[kGroup];
    double a[kGroup];
    for (int q = 0; q < nranges; ++q)
        for (i32 r = ranges[q][0]; r < ranges[q][1]; ++r) {
            int h = 0;
            for (int p = 0; p < g; ++p) {
                const double* bp = xb + p * s.m;
                a[h] = W ? wi[p] * bp[r] : bp[r];
                if (s.j.skipzero && a[h] == 0.0) continue;
                b[h++] = bp;
            }
            const i64 at = i64{r} * s.m;
            if (h > 0) axpyg<Q>(S + at, Q ? E + at : nullptr, h, b, a, r + 1);
        }
    if (withconst) {
        const i32 r = s.j.k;
        for (int p = 0; p < g; ++p) {
            double* bp = xb + p * s.m;
            bp[r] = s.j.cx;
            a[p] = W ? wi[p] * s.j.cx : s.j.cx;
            b[p] = bp;
        }
        const i64 at = i64{r} * s.m;
        axpyg<Q>(S + at, Q ? E + at : nullptr, g, b, a, r + 1);
    }
}

// --- observation order -------------------------------------------------------

// Adds a block's partial (P, PE) into the result (R, E), element by element.
template <bool Q>
void merge(double* R, double* E, const double* P, const double* PE, i64 len) {
    if constexpr (Q) {
        for (i64 e = 0; e < len; ++e) {
            addto<true>(R + e, E + e, P[e]);
            E[e] += PE[e];
        }
    } else {
        (void)E, (void)PE;
        for (i64 e = 0; e < len; ++e) R[e] += P[e];
    }
}

// The used rows in increasing order and their count; -1 (3900) when the
// list cannot be made.
i64 usedrows(const xprodjob& j, mbuf<i32>& list) {
    i64 count = 0;
    for (i64 i = 0; i < j.n; ++i) count += j.touse[i] ? 1 : 0;
    if (!list.get(count)) return -1;
    i64 p = 0;
    for (i64 i = 0; i < j.n; ++i)
        if (j.touse[i]) list.p[p++] = static_cast<i32>(i);
    return count;
}

// The observation-order accumulation shared by the two shapes: rowfn(list
// position range, partial sums, partial errors, scratch of one thread).
template <bool Q, class RowFn>
int obs_order(const xprodjob& j, i64 len, i64 scratch, double* R, double* E, RowFn rowfn) {
    mbuf<i32> list;
    const i64 nu = usedrows(j, list);
    if (nu < 0) return 1;
    const i64 nb = xprod_obs_blocks(nu, Q ? 2 * len : len);
    const int T = xprod_obs_threads(j.n, nu);
    xprod_last = {xprod_order::obs, T, nb};
    const smpblocksdf bl{nb, nu > 0 ? (nu + nb - 1) / nb : 0};
    auto rows = [&](i64 b, double* P, double* PE, double* buf) {
        const smpsharedf r = smp_block(bl, b, nu);
        rowfn(list.p, r.lo, r.hi, P, PE, buf);
    };
    if (nb == 1) {
        work buf;
        if (!buf.get(scratch)) return 1;
        rows(0, R, E, buf.p);
        return brk() ? 1 : 0;
    }
    const i64 per = Q ? 2 * len : len;
    if (T <= 1) {
        work part, buf;
        if (!part.get(per) || !buf.get(scratch)) return 1;
        for (i64 b = 0; b < nb; ++b) {
            std::memset(part.p, 0, static_cast<std::size_t>(per) * sizeof(double));
            rows(b, part.p, Q ? part.p + len : nullptr, buf.p);
            if (brk()) return 1;
            merge<Q>(R, E, part.p, Q ? part.p + len : nullptr, len);
        }
        return 0;
    }
    work parts, bufs;
    if (!parts.get(nb * per) || !bufs.get(i64{T} * scratch)) return 1;
    for_each_block(nb, T, [&](int t, i64 b) {
        double* P = parts.p + b * per;
        std::memset(P, 0, static_cast<std::size_t>(per) * sizeof(double));
        if (!breakpending()) rows(b, P, Q ? P + len : nullptr, bufs.p + i64{t} * scratch);
    });
    if (brk()) return 1;
    for (i64 b = 0; b < nb; ++b) {
        const double* P = parts.p + b * per;
        merge<Q>(R, E, P, Q ? P + len : nullptr, len);
    }
    return 0;
}

// --- the kernels -------------------------------------------------------------

template <bool Q>
int general(const shape& s, double* R, double* E) {
    const xprodjob& j = s.j;
    const i64 len = i64{s.m} * s.o;
    const i64 scratch = kGroup * (i64{s.m} + s.o);
    if (s.m <= kXprodObsMax) {
        return obs_order<Q>(j, len, scratch, R, E,
                            [&](const i32* list, i64 lo, i64 hi, double* P, double* PE, double* buf) {
                                double* xb = buf;
                                double* zb = buf + kGroup * s.m;
                                preset_general(s, xb, zb);
                                list_groups(list, lo, hi, [&](const i64* rows, int g) {
                                    general_rows<Q>(s, rows, g, 0, s.m, P, PE, xb, zb);
                                });
                            });
    }
    const smpsplitdf sp = smpprocs.smpprocs_avail > 1 ? smp_split(s.m, kColD) : smpsplitdf{1, s.m};
    xprod_last = {xprod_order::col, sp.T, 1};
    work bufs;
    if (!bufs.get(i64{sp.T} * scratch)) return 1;
    for_each_share(sp, s.m, [&](int t, i64 lo, i64 hi) {
        double* xb = bufs.p + i64{t} * scratch;
        double* zb = xb + kGroup * s.m;
        preset_general(s, xb, zb);
        mask_groups(j, [&](const i64* rows, int g) {
            general_rows<Q>(s, rows, g, static_cast<i32>(lo), static_cast<i32>(hi), R, E, xb, zb);
        });
    });
    return brk() ? 1 : 0;
}

template <bool Q, bool W>
int symmetric(const shape& s, double* S, double* E) {
    const xprodjob& j = s.j;
    const i64 len = i64{s.m} * s.m;
    const i32 k = j.k;
    if (k <= kXprodObsMax) {
        return obs_order<Q>(j, len, kGroup * i64{s.m}, S, E,
                            [&](const i32* list, i64 lo, i64 hi, double* P, double* PE, double* buf) {
                                const i32 all[1][2] = {{0, k}};
                                list_groups(list, lo, hi, [&](const i64* rows, int g) {
                                    sym_rows<Q, W>(s, rows, g, all, 1, j.xc, P, PE, buf);
                                });
                            });
    }
    int blk = 1, flag = 0;
    if (smpprocs.smpprocs_avail > 1) get_curprocs2(k, kSymMinBlock, &blk, &flag);
    const int T = flag ? smpprocs.smpprocs_cur : 1;
    const i32 c = flag ? blk : k;
    xprod_last = {xprod_order::col, T, 1};
    work bufs;
    if (!bufs.get(i64{T} * kGroup * s.m)) return 1;
    smp_run_shares(T, [&](int t) {
        // A short block from the top of the triangle and a long one from its
        // foot, so every thread gets about the same number of elements.
        i32 ranges[2][2] = {{t * c, std::min(k, (t + 1) * c)}, {0, 0}};
        int nr = 1;
        if (T > 1) {
            ranges[1][0] = std::max((t + 1) * c, k - (t + 1) * c);
            ranges[1][1] = k - t * c;
            nr = ranges[1][0] < ranges[1][1] ? 2 : 1;
        }
        double* xb = bufs.p + i64{t} * kGroup * s.m;
        mask_groups(j, [&](const i64* rows, int g) { sym_rows<Q, W>(s, rows, g, ranges, nr, j.xc && t == 0, S, E, xb); });
    });
    return brk() ? 1 : 0;
}

}  // namespace

int xprod_obs_threads(i64 n, i64 nused) {
    if (smpprocs.smpprocs_avail <= 1) return 1;
    if (smp_split(n, kObsD).T <= 1) return 1;
    return smp_split(nused, kObsD).T;
}

i64 xprod_obs_blocks(i64 nused, i64 partial_doubles) {
    const i64 want = std::max<i64>(1, (nused + kObsD) / (kObsD + 1));
    const i64 cap = smp_blocks_for(static_cast<std::size_t>(partial_doubles) * sizeof(double));
    return std::min({want, cap, kObsBlocksMax});
}

int xprod_touse(unsigned char* touse, const mobjdf* X, const mobjdf* w, const mobjdf* Z) {
    const i64 n = Z->rows;
    const bool xrows = X->rows == n && X != Z;
    if (X->rows != n && miss(rel(X, i64{0}))) {
        std::memset(touse, 0, static_cast<std::size_t>(n));
        return 0;
    }
    const bool wrows = w && nel(w) == n;
    if (w && !wrows && miss(rel(w, i64{0}))) {
        std::memset(touse, 0, static_cast<std::size_t>(n));
        return 0;
    }
    const rowsrc zs(Z), xs(X);
    for (i64 i = 0; i < n; ++i) {
        if (brk()) return 1;
        bool use = !zs.rowmissing(i);
        if (use && xrows && xs.rowmissing(i)) use = false;
        if (use && wrows && miss(rel(w, i))) use = false;
        touse[i] = use ? 1 : 0;
    }
    return 0;
}

int xprod_general(const xprodjob& job, double* R) {
    const shape s(job, false);
    const i64 len = i64{s.m} * s.o;
    std::memset(R, 0, static_cast<std::size_t>(len) * sizeof(double));
    if (!job.quad) return general<false>(s, R, nullptr);
    work E;
    if (!E.get(len)) return 1;
    std::memset(E.p, 0, static_cast<std::size_t>(len) * sizeof(double));
    if (general<true>(s, R, E.p)) return 1;
    for (i64 e = 0; e < len; ++e) R[e] += E.p[e];
    return 0;
}

int xprod_sym(const xprodjob& job, double* S) {
    const shape s(job, true);
    const i64 m = s.m, len = m * m;
    std::memset(S, 0, static_cast<std::size_t>(len) * sizeof(double));
    // A weight of every row is applied to the finished sums.
    const bool W = job.w != nullptr;
    int rc;
    if (!job.quad) {
        rc = W ? symmetric<false, true>(s, S, nullptr) : symmetric<false, false>(s, S, nullptr);
    } else {
        work E;
        if (!E.get(len)) return 1;
        std::memset(E.p, 0, static_cast<std::size_t>(len) * sizeof(double));
        rc = W ? symmetric<true, true>(s, S, E.p) : symmetric<true, false>(s, S, E.p);
        if (rc == 0)
            for (i64 e = 0; e < len; ++e) S[e] += E.p[e];
    }
    if (rc) return 1;
    if (!W && job.wone != 1.0)
        for (i64 e = 0; e < len; ++e) S[e] *= job.wone;
    for (i64 r = 1; r < m; ++r)
        for (i64 c = 0; c < r; ++c) S[c * m + r] = S[r * m + c];
    return 0;
}

}  // namespace talvo
