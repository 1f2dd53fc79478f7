// Single linkage: the pointer representation built one object at a time
// over a distance column, its order and heights, and the five variables.
#include "engine/stats/cluster/cluster_slink.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "engine/core/base/breakflags.h"
#include "engine/data/dataset.h"
#include "engine/data/sample.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/cluster/cluster_measures.h"

namespace talvo {

namespace {

// The distance column of object R against objects 0..R-1, from the values
// held variable by variable (Xc: p columns of N), so that the loop over the
// objects runs over contiguous values. Sums are formed over the variables
// in order, as pair_dissim forms them.
template <int Code>
void column_fast(const double* Xc, std::int64_t N, std::int64_t R, int p, double* M) {
    for (std::int64_t k = 0; k < R; ++k) M[k] = 0;
    for (int q = 0; q < p; ++q) {
        const double* c = Xc + q * N;
        const double x = c[R];
        for (std::int64_t k = 0; k < R; ++k) {
            const double d = x - c[k];
            if constexpr (Code == kMeasL1)
                M[k] += std::fabs(d);
            else
                M[k] += d * d;
        }
    }
    for (std::int64_t k = 0; k < R; ++k)
        if (M[k] >= stmissing) M[k] = stmissing;
}

}  // namespace

int slink(int code, const double* X, std::int64_t N, int p, double L, std::vector<std::int32_t>* pip,
          std::vector<double>* lamp) {
    auto& pi = *pip;
    auto& lam = *lamp;
    pi.resize(static_cast<std::size_t>(N));
    lam.assign(static_cast<std::size_t>(N), stmissing);
    std::vector<double> M(static_cast<std::size_t>(N));
    gowerdf g;
    if (code == kMeasGower) g = gower_state(X, N, p);
    const bool fast = code == kMeasL1 || code == kMeasL2 || code == kMeasL2squared;
    std::vector<double> Xc;
    if (fast) {
        Xc.resize(static_cast<std::size_t>(N * p));
        for (std::int64_t i = 0; i < N; ++i)
            for (int q = 0; q < p; ++q) Xc[q * N + i] = X[i * p + q];
    }
    for (std::int64_t R = 0; R < N; ++R) {
        if (breakpending()) return obsbreak();
        pi[R] = static_cast<std::int32_t>(R);
        if (code == kMeasL1)
            column_fast<kMeasL1>(Xc.data(), N, R, p, M.data());
        else if (fast)
            column_fast<kMeasL2squared>(Xc.data(), N, R, p, M.data());
        else
            for (std::int64_t k = 0; k < R; ++k) M[k] = pair_dissim(code, X + R * p, X + k * p, p, L, &g, false);
        for (std::int64_t k = 0; k < R; ++k) {
            const std::int32_t q = pi[k];
            if (lam[k] >= M[k]) {
                M[q] = std::min(M[q], lam[k]);
                lam[k] = M[k];
                pi[k] = static_cast<std::int32_t>(R);
            } else {
                M[q] = std::min(M[q], M[k]);
            }
        }
        for (std::int64_t k = 0; k < R; ++k)
            if (lam[pi[k]] <= lam[k]) pi[k] = static_cast<std::int32_t>(R);
    }
    return 0;
}

std::vector<std::int32_t> slink_order(const std::vector<std::int32_t>& pi, const std::vector<double>& lam) {
    const std::int32_t N = static_cast<std::int32_t>(pi.size());
    std::vector<std::int32_t> out;
    if (N == 0) return out;
    // visit order: ascending height, equal heights by descending object
    std::vector<std::int32_t> vis(static_cast<std::size_t>(N - 1));
    std::iota(vis.begin(), vis.end(), 0);
    std::stable_sort(vis.begin(), vis.end(), [&](std::int32_t a, std::int32_t b) {
        return lam[a] < lam[b] || (lam[a] == lam[b] && a > b);
    });
    // chains in dendrogram order, each named by the object that ends it:
    // next links the objects, head[e] is the first of the chain ending in e
    std::vector<std::int32_t> next(static_cast<std::size_t>(N), -1), head(static_cast<std::size_t>(N));
    std::iota(head.begin(), head.end(), 0);
    for (std::int32_t e : vis) {
        const std::int32_t f = pi[e];
        next[e] = head[f];
        head[f] = head[e];
    }
    out.reserve(static_cast<std::size_t>(N));
    for (std::int32_t o = head[N - 1]; o >= 0; o = next[o]) out.push_back(o);
    return out;
}

int singclus(int measure, double L) {
    static const char* const kOpt[5] = {"idvar", "ordvar", "hgtvar", "pivar", "lamvar"};
    static const int kMin[5] = {5, 6, 6, 5, 6};
    char names[5][33];
    for (int o = 0; o < 5; ++o) {
        if (!findargn(kOpt[o], kMin[o], names[o], sizeof names[o], 1)) return error(909);
        if (names[o][0] == '\0') return errmsgline(std::string(kOpt[o]) + "() option required", 198);
    }
    if (const int rc = chkopt(); rc) return rc;
    const unsigned char types[5] = {kTypeLong, kTypeLong, kTypeDouble, kTypeLong, kTypeDouble};
    std::int32_t v[5];
    for (int o = 0; o < 5; ++o) {
        if (const int rc = addvar(names[o], types[o]); rc) return rc;
        v[o] = dataset.nvar;
    }
    const std::vector<std::int32_t> obs = cluster_selected();
    if (breakpending()) return obsbreak();
    const std::int64_t N = static_cast<std::int64_t>(obs.size());
    std::vector<std::int32_t> pi;
    std::vector<double> lam;
    {
        const std::vector<double> X = cluster_values(obs);
        if (const int rc = slink(measure, X.data(), N, vlist.lnvar, L, &pi, &lam); rc) return rc;
    }
    for (std::int64_t k = 0; k + 1 < N; ++k)
        if (lam[k] >= stmissing) return errmsgline("missing values encountered", 416);
    // the order from the heights as compared (a root can make two of them
    // equal), the heights shown with their root
    const std::vector<std::int32_t> ord = slink_order(pi, lam);
    if (static_cast<std::int64_t>(ord.size()) != N) return 9392;
    for (std::int64_t k = 0; k + 1 < N; ++k) lam[k] = finish_root(measure, lam[k], L);
    const bool sim = meas_similarity(measure);
    auto height = [&](std::int32_t o) { return o == N - 1 ? stmissing : sim ? 1 - lam[o] : lam[o]; };
    for (std::int32_t j = 1; j <= dataset.nobs; ++j)
        for (std::int32_t w : v) store(w, j, stmissing);
    for (std::int64_t q = 0; q < N; ++q) {
        const std::int32_t j = obs[static_cast<std::size_t>(q)];
        istore(v[0], j, static_cast<std::int32_t>(q + 1));
        istore(v[1], j, ord[static_cast<std::size_t>(q)] + 1);
        store(v[2], j, height(ord[static_cast<std::size_t>(q)]));
        istore(v[3], j, pi[static_cast<std::size_t>(q)] + 1);
        store(v[4], j, height(static_cast<std::int32_t>(q)));
    }
    if (breakpending()) return obsbreak();
    i_nvar_eq(v[4]);
    s_updata(v[4]);
    return 0;
}

}  // namespace talvo
