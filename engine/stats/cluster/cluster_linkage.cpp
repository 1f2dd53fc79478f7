// Hierarchical linkage: the packed matrix "ClusterMatrix" (filled by a
// measure over the selected observations, in parallel over mirrored row
// blocks, or copied from a user matrix), the merges by the recurrence of
// each method, and the four result variables.
//
// The merge search keeps the smallest entry of every row with its column
// (the first column among equal values); the closest pair is the first row
// minimum in row order that is strictly smallest, which is the first
// smallest entry in matrix order, as a scan of the whole matrix finds it.
// After a merge only the rows whose minimum involved the two clusters are
// searched again.
#include "engine/stats/cluster/cluster_linkage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/worksplit.h"
#include "engine/data/dataset.h"
#include "engine/data/sample.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/regress/accum_xprod.h"

namespace talvo {

namespace {

// Removes the cluster work objects on every way out.
struct clusmat_guard {
    ~clusmat_guard() { dmzap(kDmClusterWork); }
};

// Rows first .. end - 1 (0-based objects) of the matrix.
void fill_rows(int code, const double* X, std::int64_t first, std::int64_t end, int p, double L,
               const gowerdf* g, double* D, int* rc) {
    for (std::int64_t i = first; i < end; ++i) {
        if (breakpending()) {
            *rc = obsbreak();
            return;
        }
        const double* x = X + i * p;
        double* row = D + clusmat_at(i, 0);
        for (std::int64_t j = 0; j < i; ++j) row[j] = pair_dissim(code, x, X + j * p, p, L, g);
    }
}

}  // namespace

int compdistmat_smp(int code, const double* X, std::int64_t N, int p, double L, double* D) {
    if (code < 1 || code > 24) return 9385;
    if (N < 2) return 0;
    gowerdf g;
    if (code == kMeasGower) g = gower_state(X, N, p);
    int u = 1, flag = 0;
    if (smpprocs.smpprocs_avail > 1) get_curprocs2(static_cast<int>(N - 1), 5, &u, &flag);
    if (!flag) {
        int rc = 0;
        fill_rows(code, X, 1, N, p, L, &g, D, &rc);
        return rc ? rc : obsbreak();
    }
    // 1-based rows 2..N: a low half 2..Lh and a high half Lh+1..N; share t
    // takes the t-th block of u rows from each end, pairing short rows with
    // long ones.
    const smpsplitdf s{smpprocs.smpprocs_cur, u};
    const std::int64_t R = N - 1, Lh = 1 + (R + 1) / 2;
    const std::int64_t nlow = Lh - 1, nhigh = N - Lh;
    std::vector<int> rcs(static_cast<std::size_t>(s.T), 0);
    smp_run_shares(s.T, [&](int t) {
        // low rows 2..Lh from the start, high rows N..Lh+1 from the end
        const smpsharedf lo = smp_share(s, t, nlow, 2);
        if (lo.lo < lo.hi) fill_rows(code, X, lo.lo - 1, lo.hi - 1, p, L, &g, D, &rcs[t]);
        const smpsharedf hi = smp_share(s, t, nhigh);
        if (hi.lo < hi.hi && !rcs[t]) fill_rows(code, X, N - hi.hi, N - hi.lo, p, L, &g, D, &rcs[t]);
    });
    return obsbreak();
}

int copydistmat(std::int64_t N, double* D, const char* name) {
    if (const int rc = chkname(name, 1); rc) return rc;
    matdf h;
    if (!matset_f(name, kDmMatrix, &h)) return matnotfound(name);
    if (h.cols > h.rows || h.cols != N || h.cols == 0) return error(503);
    for (std::int64_t i = 1; i < N; ++i)
        for (std::int64_t j = 0; j < i; ++j) {
            if (const int b = loopbreak()) return b;
            const double v = matel(h, i, j);
            if (v >= stmissing) return error(504);
            D[clusmat_at(i, j)] = v;
        }
    return obsbreak();
}

namespace {

inline double lance_williams(int method, double dkj, double dki, double h, double nj, double ni, double nk) {
    switch (method) {
    case kLinkAverage: return nj / (nj + ni) * dkj + ni / (nj + ni) * dki;
    case kLinkComplete: return std::max(dkj, dki);
    case kLinkSingle: return std::min(dkj, dki);
    case kLinkMedian: return dkj / 2 + dki / 2 - h / 4;
    case kLinkWaverage: return dkj / 2 + dki / 2;
    case kLinkCentroid: {
        const double wj = nj / (nj + ni), wi = ni / (nj + ni);
        return wj * dkj + wi * dki - wj * wi * h;
    }
    default: return ((nj + nk) * dkj + (ni + nk) * dki - nk * h) / (nk + nj + ni);
    }
}

}  // namespace

int dotheclus(int method, std::int64_t N, double* D, linkresultdf* res) {
    if (method < 1 || method > 7) return 9400;
    res->ord.resize(static_cast<std::size_t>(N));
    res->hgt.assign(static_cast<std::size_t>(N), stmissing);
    res->pht.assign(static_cast<std::size_t>(N), stmissing);
    for (std::int64_t q = 0; q < N; ++q) res->ord[q] = static_cast<std::int32_t>(q);
    if (N < 2) return 0;
    std::vector<std::int64_t> size(static_cast<std::size_t>(N), 1);
    std::vector<double> rmin(static_cast<std::size_t>(N), stmissing);
    std::vector<std::int64_t> rcol(static_cast<std::size_t>(N), -1);
    auto rescan = [&](std::int64_t r) {
        double m = stmissing;
        std::int64_t c = -1;
        const double* row = D + clusmat_at(r, 0);
        for (std::int64_t q = 0; q < r; ++q)
            if (size[q] != 0 && row[q] < m) {
                m = row[q];
                c = q;
            }
        rmin[r] = m;
        rcol[r] = c;
    };
    for (std::int64_t r = 1; r < N; ++r) rescan(r);
    auto& ord = res->ord;
    auto& hgt = res->hgt;
    auto& pht = res->pht;
    double prev = -stmissing;
    bool reversal = false;
    for (std::int64_t s = 1; s < N; ++s) {
        if (const int b = loopbreak()) return b;
        // the closest active pair (i, j), i > j
        double h = stmissing;
        std::int64_t i = -1;
        for (std::int64_t r = 1; r < N; ++r)
            if (size[r] != 0 && rmin[r] < h) {
                h = rmin[r];
                i = r;
            }
        if (i < 0) return error(504);
        const std::int64_t j = rcol[i];
        if (h < prev) reversal = true;
        prev = h;
        // the blocks of i and j in the order; block i moves behind block j
        std::int64_t Pi = -1, Pj = -1;
        for (std::int64_t q = 0; q < N && (Pi < 0 || Pj < 0); ++q) {
            if (ord[q] == i) Pi = q;
            if (ord[q] == j) Pj = q;
        }
        const std::int64_t ni = size[i], nj = size[j];
        hgt[Pi] = h;
        pht[Pi] = static_cast<double>(s);
        if (Pi != Pj + nj) {
            const std::int64_t a = Pj + nj, e = Pi + ni;
            std::rotate(ord.begin() + a, ord.begin() + Pi, ord.begin() + e);
            std::rotate(hgt.begin() + a, hgt.begin() + Pi, hgt.begin() + e);
            std::rotate(pht.begin() + a, pht.begin() + Pi, pht.begin() + e);
        }
        // the new dissimilarities of the merged cluster j
        for (std::int64_t k = 0; k < N; ++k) {
            if (k == i || k == j || size[k] == 0) continue;
            double& dkj = D[k > j ? clusmat_at(k, j) : clusmat_at(j, k)];
            const double dki = D[k > i ? clusmat_at(k, i) : clusmat_at(i, k)];
            dkj = lance_williams(method, dkj, dki, h, static_cast<double>(nj), static_cast<double>(ni),
                                 static_cast<double>(size[k]));
        }
        size[j] = nj + ni;
        size[i] = 0;
        // the row minima that may have moved
        rescan(j);
        for (std::int64_t k = j + 1; k < N; ++k) {
            if (size[k] == 0) continue;
            const double v = D[clusmat_at(k, j)];
            if (rcol[k] == i || (rcol[k] == j && v > rmin[k])) {
                rescan(k);
            } else if (v < rmin[k]) {
                rmin[k] = v;
                rcol[k] = j;
            } else if (v == rmin[k] && j < rcol[k]) {
                rcol[k] = j;
            }
        }
    }
    // position p: the height joining p and p + 1
    for (std::int64_t q = 0; q + 1 < N; ++q) {
        hgt[q] = hgt[q + 1];
        pht[q] = pht[q + 1];
    }
    hgt[N - 1] = stmissing;
    pht[N - 1] = stmissing;
    if (!reversal) std::fill(pht.begin(), pht.end(), stmissing);
    return obsbreak();
}

int linkclus(int measure, int method, const char* matname, double L) {
    static const char* const kOpt[4] = {"idvar", "ordvar", "hgtvar", "phtvar"};
    char names[4][33];
    for (int o = 0; o < 4; ++o) {
        if (!findargn(kOpt[o], static_cast<int>(std::strlen(kOpt[o])), names[o], sizeof names[o], 1)) return error(909);
        if (names[o][0] == '\0') return errmsgline(std::string(kOpt[o]) + "() option required", 198);
    }
    if (const int rc = chkopt(); rc) return rc;
    // idvar, ordvar, phtvar (long), hgtvar (double)
    const char* order[4] = {names[0], names[1], names[3], names[2]};
    const unsigned char types[4] = {kTypeLong, kTypeLong, kTypeLong, kTypeDouble};
    std::int32_t vars[4];
    for (int o = 0; o < 4; ++o) {
        if (const int rc = addvar(order[o], types[o]); rc) return rc;
        vars[o] = dataset.nvar;
    }
    const std::int32_t idv = vars[0], ordv = vars[1], phtv = vars[2], hgtv = vars[3];
    const std::vector<std::int32_t> obs = cluster_selected();
    if (breakpending()) return obsbreak();
    const std::int64_t N = static_cast<std::int64_t>(obs.size());
    int rc = 0;
    linkresultdf res;
    {
        clusmat_guard guard;
        auto* D = static_cast<double*>(
            dmadd("ClusterMatrix", kDmClusterWork, static_cast<int>(N), static_cast<std::uint64_t>(clusmat_bytes(N))));
        if (!D) return 950;
        if (measure != 0) {
            const std::vector<double> X = cluster_values(obs);
            rc = compdistmat_smp(measure, X.data(), N, vlist.lnvar, L, D);
        } else {
            rc = copydistmat(N, D, matname);
        }
        if (!rc) rc = dotheclus(method, N, D, &res);
    }
    if (rc) return rc;
    if (meas_similarity(measure))
        for (std::int64_t q = 0; q + 1 < N; ++q) res.hgt[q] = 1 - res.hgt[q];
    for (std::int32_t j = 1; j <= dataset.nobs; ++j)
        for (std::int32_t v : vars) store(v, j, stmissing);
    for (std::int64_t q = 0; q < N; ++q) {
        const std::int32_t j = obs[static_cast<std::size_t>(q)];
        istore(idv, j, static_cast<std::int32_t>(q + 1));
        istore(ordv, j, res.ord[static_cast<std::size_t>(q)] + 1);
        store(hgtv, j, res.hgt[static_cast<std::size_t>(q)]);
        store(phtv, j, res.pht[static_cast<std::size_t>(q)]);
    }
    if (breakpending()) return obsbreak();
    i_nvar_eq(hgtv);
    s_updata(hgtv);
    return 0;
}

}  // namespace talvo
