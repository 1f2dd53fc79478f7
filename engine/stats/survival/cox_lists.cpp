// The records of a proportional-hazards fit: strata ranks, implied entry
// times and the record sort; the record's row, index and risk-list links.
#include "engine/stats/survival/cox_lists.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <numeric>
#include <string>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/worksplit.h"
#include "engine/output/errmsg.h"

namespace talvo {

coxstatedf coxstate;

double coxprobdf::index(std::int32_t i, const double* b, double g) const {
    const std::size_t ii = static_cast<std::size_t>(i);
    double e = 0;
    const double* xi = x.data() + ii * static_cast<std::size_t>(p);
    for (int c = 0; c < p; ++c) e += xi[c] * b[c];
    if (ntvc) {
        const double* zi = z.data() + ii * static_cast<std::size_t>(ntvc);
        for (int c = 0; c < ntvc; ++c) e += zi[c] * g * b[p + c];
    }
    if (ngroups) e += b[kbase() + grp[ii] - 1];
    if (!off.empty()) e += off[ii];
    return e;
}

void coxprobdf::row(std::int32_t i, double g, double* out) const {
    const std::size_t ii = static_cast<std::size_t>(i);
    const double* xi = x.data() + ii * static_cast<std::size_t>(p);
    for (int c = 0; c < p; ++c) out[c] = xi[c];
    if (ntvc) {
        const double* zi = z.data() + ii * static_cast<std::size_t>(ntvc);
        for (int c = 0; c < ntvc; ++c) out[p + c] = zi[c] * g;
    }
    if (ngroups) {
        const int K = kbase();
        for (int c = 0; c < ngroups; ++c) out[K + c] = 0;
        out[K + grp[ii] - 1] = 1;
    }
}

void coxprobdf::pooladd(std::int32_t i) {
    const std::size_t ii = static_cast<std::size_t>(i);
    poolprev[ii] = -1;
    poolnext[ii] = poolhead;
    if (poolhead >= 0) poolprev[static_cast<std::size_t>(poolhead)] = i;
    poolhead = i;
    ++poolcount;
}

void coxprobdf::poolrm(std::int32_t i) {
    const std::size_t ii = static_cast<std::size_t>(i);
    const std::int32_t a = poolnext[ii], b = poolprev[ii];
    if (b >= 0) poolnext[static_cast<std::size_t>(b)] = a;
    else poolhead = a;
    if (a >= 0) poolprev[static_cast<std::size_t>(a)] = b;
    --poolcount;
}

namespace {

// One sort key read for every sample member: numbers or strings.
struct keycol {
    bool isstr = false;
    std::vector<double> num;
    std::vector<std::string> str;
    int cmp(std::int32_t a, std::int32_t b) const {
        const std::size_t i = static_cast<std::size_t>(a), j = static_cast<std::size_t>(b);
        if (isstr) {
            const int c = std::strcmp(str[i].c_str(), str[j].c_str());  // unsigned bytes
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        return num[i] < num[j] ? -1 : (num[i] > num[j] ? 1 : 0);
    }
};

keycol readkey(std::int32_t v, const obsvec& obs) {
    keycol k;
    k.isstr = isstrtype(dataset.typlist[v - 1]);
    const std::size_t n = obs.size();
    if (k.isstr) {
        k.str.resize(n);
        char buf[2100];
        for (std::size_t i = 0; i < n; ++i) k.str[i] = stalvo_data(v, obs[i], buf);
    } else {
        k.num.resize(n);
        for (std::size_t i = 0; i < n; ++i) k.num[i] = talvo_data(v, obs[i]);
    }
    return k;
}

}  // namespace

obsvec rank_keys(const std::vector<std::int32_t>& vars, const obsvec& obs) {
    std::vector<keycol> keys;
    for (const std::int32_t v : vars) keys.push_back(readkey(v, obs));
    const auto cmp = [&](std::int32_t a, std::int32_t b) {
        for (const keycol& k : keys)
            if (const int c = k.cmp(a, b); c) return c;
        return 0;
    };
    std::vector<std::int32_t> ord(obs.size());
    std::iota(ord.begin(), ord.end(), 0);
    std::stable_sort(ord.begin(), ord.end(), [&](std::int32_t a, std::int32_t b) { return cmp(a, b) < 0; });
    obsvec rank(obs.size());
    std::int32_t r = 0;
    for (std::size_t j = 0; j < ord.size(); ++j) {
        if (j > 0 && cmp(ord[j - 1], ord[j]) != 0) ++r;
        rank[static_cast<std::size_t>(ord[j])] = r;
    }
    return rank;
}

int fixvt0(coxprobdf& cp) {
    std::vector<std::int32_t> vars(cp.strata, cp.strata + cp.nstrata);
    vars.push_back(cp.idvar);
    const obsvec subj = rank_keys(vars, cp.obs);
    const std::size_t n = cp.obs.size();
    std::vector<std::int32_t> ord(n);
    std::iota(ord.begin(), ord.end(), 0);
    std::sort(ord.begin(), ord.end(), [&](std::int32_t a, std::int32_t b) {
        const std::size_t i = static_cast<std::size_t>(a), j = static_cast<std::size_t>(b);
        if (subj[i] != subj[j]) return subj[i] < subj[j];
        if (cp.t[i] != cp.t[j]) return cp.t[i] < cp.t[j];
        return a < b;
    });
    cp.t0.assign(n, 0.0);
    for (std::size_t j = 0; j < n; ++j) {
        if (breakpending()) return breakcode();
        const std::size_t i = static_cast<std::size_t>(ord[j]);
        double prev = 0;
        if (j > 0 && subj[static_cast<std::size_t>(ord[j - 1])] == subj[i]) prev = cp.t[static_cast<std::size_t>(ord[j - 1])];
        if (prev >= cp.t[i]) {
            return errmsgline(std::string("implied t0() >= ") + dataset.varlist[cp.tvar - 1], 498);
        }
        cp.t0[i] = prev;
    }
    return 0;
}

namespace {

// One stable pass of a least-significant-digit radix sort: the records rec
// (with their keys key) by the digit of the keys at bit shift (kDigit
// bits), into the scratch arrays and back. Each share of split sp counts
// its digits and moves its records to the places its counts give (shares
// in order within a digit value), so the order is that of a serial pass.
// A digit all keys share leaves the order as it is.
constexpr int kDigit = 11;
constexpr std::size_t kBuckets = std::size_t{1} << kDigit;

using keyvec = std::vector<std::uint64_t, uninit_alloc<std::uint64_t>>;

void radix_pass(const smpsplitdf& sp, keyvec& key, obsvec& rec, keyvec& k2, obsvec& r2, int shift) {
    const std::int64_t n = static_cast<std::int64_t>(key.size());
    const std::size_t T = static_cast<std::size_t>(std::max(sp.T, 1));
    constexpr std::uint64_t mask = kBuckets - 1;
    std::vector<std::int64_t, line_alloc<std::int64_t>> cnt(T * kBuckets, 0);
    for_each_share(sp, n, [&](int t, std::int64_t lo, std::int64_t hi) {
        std::int64_t* c = cnt.data() + static_cast<std::size_t>(t) * kBuckets;
        for (std::int64_t i = lo; i < hi; ++i) ++c[(key[static_cast<std::size_t>(i)] >> shift) & mask];
    });
    std::vector<std::int64_t, line_alloc<std::int64_t>> at(T * kBuckets);
    std::int64_t pos = 0;
    for (std::size_t v = 0; v < kBuckets; ++v) {
        std::int64_t tot = 0;
        for (std::size_t t = 0; t < T; ++t) tot += cnt[t * kBuckets + v];
        if (tot == n) return;
        for (std::size_t t = 0; t < T; ++t) {
            at[t * kBuckets + v] = pos;
            pos += cnt[t * kBuckets + v];
        }
    }
    for_each_share(sp, n, [&](int t, std::int64_t lo, std::int64_t hi) {
        std::int64_t* a = at.data() + static_cast<std::size_t>(t) * kBuckets;
        for (std::int64_t i = lo; i < hi; ++i) {
            const std::size_t ii = static_cast<std::size_t>(i);
            const std::size_t to = static_cast<std::size_t>(a[(key[ii] >> shift) & mask]++);
            k2[to] = key[ii];
            r2[to] = rec[ii];
        }
    });
    key.swap(k2);
    rec.swap(r2);
}

// A double as an unsigned number in the same order (0 and -0 alike).
inline std::uint64_t sortable(double x) noexcept {
    if (x == 0) x = 0;
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return (u >> 63) ? ~u : u | (std::uint64_t{1} << 63);
}

}  // namespace

void sort_records(const coxprobdf& cp, std::int32_t* first, std::int32_t* last) {
    // A stable radix sort, key by key from the least significant: the
    // observation (skipped when each kind of record is already in
    // observation order, as the set-up lays them), the code, the time and
    // the stratum. Linear in the records on any input; the bytes every key
    // shares are passed over, and the passes run by the shares of the
    // work-split rule with the order of a serial pass.
    const std::size_t n = static_cast<std::size_t>(last - first);
    if (n < 2) return;
    const std::int64_t nn = static_cast<std::int64_t>(n);
    const smpsplitdf sp = smp_split(nn, 8192);
    const std::size_t S = static_cast<std::size_t>(std::max(sp.T, 1));
    obsvec rec(n), r2(n);
    keyvec key(n), k2(n);
    for_each_share(sp, nn, [&](int, std::int64_t lo, std::int64_t hi) {
        std::copy(first + lo, first + hi, rec.begin() + lo);
    });
    const auto mem = [](std::int32_t r) { return static_cast<std::size_t>((r < 0 ? -r : r) - 1); };
    std::vector<std::uint64_t> any(S), all(S);
    // The keys f(record) into key, with the bits some keys have (a) and
    // the bits all have (b).
    const auto keys = [&](auto&& f, std::uint64_t* a, std::uint64_t* b) {
        for_each_share(sp, nn, [&](int t, std::int64_t lo, std::int64_t hi) {
            std::uint64_t x = 0, y = ~std::uint64_t{0};
            for (std::size_t i = static_cast<std::size_t>(lo); i < static_cast<std::size_t>(hi); ++i) {
                const std::uint64_t k = f(rec[i], key[i]);
                key[i] = k;
                x |= k;
                y &= k;
            }
            any[static_cast<std::size_t>(t)] = x;
            all[static_cast<std::size_t>(t)] = y;
        });
        *a = 0;
        *b = ~std::uint64_t{0};
        for (std::size_t t = 0; t < S; ++t) {
            *a |= any[t];
            *b &= all[t];
        }
    };
    // The passes over the digits in which the keys differ.
    const auto sortkeys = [&](std::uint64_t a, std::uint64_t b) {
        const std::uint64_t vary = a ^ b;
        if (!vary) return;
        const int top = 63 - __builtin_clzll(vary);
        for (int sh = __builtin_ctzll(vary); sh <= top; sh += kDigit)
            if ((vary >> sh) & (kBuckets - 1)) radix_pass(sp, key, rec, k2, r2, sh);
    };
    const auto by = [&](auto&& f) {
        std::uint64_t a, b;
        keys([&](std::int32_t r, std::uint64_t) { return f(r); }, &a, &b);
        sortkeys(a, b);
    };
    // Each kind of record in observation order: within each share, and
    // from the last of each kind in the shares before to the first in it.
    struct runsdf {
        bool ordered = true;
        std::int32_t first[2] = {-1, -1}, last[2] = {-1, -1};
    };
    std::vector<runsdf> runs(S);
    for_each_share(sp, nn, [&](int t, std::int64_t lo, std::int64_t hi) {
        runsdf& u = runs[static_cast<std::size_t>(t)];
        for (std::size_t i = static_cast<std::size_t>(lo); i < static_cast<std::size_t>(hi) && u.ordered; ++i) {
            const int kind = rec[i] < 0;
            const std::int32_t o = cp.obs[mem(rec[i])];
            if (u.first[kind] < 0) u.first[kind] = o;
            else if (o <= u.last[kind]) u.ordered = false;
            u.last[kind] = o;
        }
    });
    bool inorder = true;
    std::int32_t prev[2] = {-1, -1};
    for (const runsdf& u : runs) {
        inorder = inorder && u.ordered;
        for (int kind = 0; kind < 2 && inorder; ++kind) {
            if (u.first[kind] < 0) continue;
            inorder = u.first[kind] > prev[kind];
            prev[kind] = u.last[kind];
        }
    }
    if (!inorder) by([&](std::int32_t r) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(cp.obs[mem(r)])); });
    const auto code = [&](std::int32_t r) { return static_cast<std::uint64_t>(r < 0 ? cp.code[mem(r)] : kCodeEntry); };
    const auto time = [&](std::int32_t r) {
        const std::size_t i = mem(r);
        return sortable(r < 0 ? cp.t[i] : (cp.t0.empty() ? 0.0 : cp.t0[i]));
    };
    // The code below the time: in the two low bits of the time keys when
    // no key uses them (whole times), else by a pass of its own first. The
    // low bits no key uses are shifted out down to those two, so that the
    // digits of the passes hold only bits in which keys may differ.
    std::uint64_t a, b;
    keys([&](std::int32_t r, std::uint64_t) { return time(r); }, &a, &b);
    if ((a & 3) == 0) {
        const int sh = a ? __builtin_ctzll(a) - 2 : 0;
        keys([&](std::int32_t r, std::uint64_t k) { return (k >> sh) | code(r); }, &a, &b);
        sortkeys(a, b);
    } else {
        by(code);
        by(time);
    }
    if (!cp.stratum.empty())
        by([&](std::int32_t r) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(cp.stratum[mem(r)])); });
    for_each_share(sp, nn, [&](int, std::int64_t lo, std::int64_t hi) {
        std::copy(rec.begin() + lo, rec.begin() + hi, first + lo);
    });
}

namespace {

// One array of the members, rows of width items, to be renumbered.
template <class V>
struct moved {
    V& v;
    std::size_t width;
    V out{};
};
template <class V>
moved<V> move_rows(V& v, std::size_t width) {
    return {v, width};
}

// v[k] := v[from[k]] for every array given (the empty ones skipped), by
// the shares of one region into fresh arrays.
template <class... M>
void permute(const obsvec& from, M&&... arrays) {
    (void)std::initializer_list<int>{(arrays.out.resize(arrays.v.size()), 0)...};
    const std::int64_t n = static_cast<std::int64_t>(from.size());
    for_each_share(smp_split(n, 8192), n, [&](int, std::int64_t lo, std::int64_t hi) {
        const auto one = [&](auto& a) {
            if (a.v.empty()) return;
            const std::size_t w = a.width;
            const std::size_t h = static_cast<std::size_t>(hi);
            // the rows are read out of order: ask for them a few ahead
            constexpr std::size_t ahead = 16;
            for (std::size_t k = static_cast<std::size_t>(lo); k < h; ++k) {
                if (k + ahead < h) __builtin_prefetch(a.v.data() + static_cast<std::size_t>(from[k + ahead]) * w);
                for (std::size_t c = 0; c < w; ++c) a.out[k * w + c] = a.v[static_cast<std::size_t>(from[k]) * w + c];
            }
        };
        (one(arrays), ...);
    });
    (void)std::initializer_list<int>{(arrays.v.swap(arrays.out), 0)...};
}

// Positions 0..N-1 hold the entries of members 0..N-1 and N..2N-1 their
// exits, as the records are first laid out.
void layrecords(coxprobdf& cp) {
    const std::int64_t n = static_cast<std::int64_t>(cp.obs.size());
    cp.rec.resize(static_cast<std::size_t>(2 * n));
    for_each_share(smp_split(n, 8192), n, [&](int, std::int64_t lo, std::int64_t hi) {
        for (std::int64_t i = lo; i < hi; ++i) {
            cp.rec[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(i + 1);
            cp.rec[static_cast<std::size_t>(n + i)] = -static_cast<std::int32_t>(i + 1);
        }
    });
}

// Renumbers the sample members in the order of their exit records, so that
// the passes read the members' arrays in sequence. Without t0() and strata
// the entries (all at time 0, ahead of every exit) follow the new order too.
void renumber(coxprobdf& cp, bool all) {
    const std::int64_t n = static_cast<std::int64_t>(cp.obs.size());
    const std::size_t nn = static_cast<std::size_t>(n);
    obsvec from(nn), to(nn);
    if (!all) {
        for_each_share(smp_split(n, 8192), n, [&](int, std::int64_t lo, std::int64_t hi) {
            for (std::int64_t k = lo; k < hi; ++k) from[static_cast<std::size_t>(k)] = -cp.rec[static_cast<std::size_t>(n + k)] - 1;
        });
    } else {
        // the exits in record order: each share's count, then its places
        const std::int64_t n2 = 2 * n;
        const smpsplitdf sp = smp_split(n2, 8192);
        std::vector<std::int64_t> cnt(static_cast<std::size_t>(std::max(sp.T, 1)), 0);
        for_each_share(sp, n2, [&](int t, std::int64_t lo, std::int64_t hi) {
            std::int64_t c = 0;
            for (std::int64_t q = lo; q < hi; ++q) c += cp.rec[static_cast<std::size_t>(q)] < 0;
            cnt[static_cast<std::size_t>(t)] = c;
        });
        std::int64_t at = 0;
        for (std::int64_t& c : cnt) {
            const std::int64_t m = c;
            c = at;
            at += m;
        }
        for_each_share(sp, n2, [&](int t, std::int64_t lo, std::int64_t hi) {
            std::size_t m = static_cast<std::size_t>(cnt[static_cast<std::size_t>(t)]);
            for (std::int64_t q = lo; q < hi; ++q)
                if (const std::int32_t r = cp.rec[static_cast<std::size_t>(q)]; r < 0) from[m++] = -r - 1;
        });
    }
    for_each_share(smp_split(n, 8192), n, [&](int, std::int64_t lo, std::int64_t hi) {
        for (std::int64_t k = lo; k < hi; ++k) to[static_cast<std::size_t>(from[static_cast<std::size_t>(k)])] = static_cast<std::int32_t>(k);
    });
    // Unit weights stay as they are.
    dblvec unit;
    permute(from, move_rows(cp.obs, 1), move_rows(cp.t, 1), move_rows(cp.t0, 1), move_rows(cp.code, 1),
            move_rows(cp.weighted ? cp.w : unit, 1), move_rows(cp.x, static_cast<std::size_t>(cp.p)),
            move_rows(cp.z, static_cast<std::size_t>(cp.ntvc)), move_rows(cp.off, 1), move_rows(cp.grp, 1),
            move_rows(cp.texpv, 1), move_rows(cp.stratum, 1));
    if (!all) return layrecords(cp);
    const std::int64_t n2 = 2 * n;
    for_each_share(smp_split(n2, 8192), n2, [&](int, std::int64_t lo, std::int64_t hi) {
        for (std::int64_t q = lo; q < hi; ++q) {
            std::int32_t& r = cp.rec[static_cast<std::size_t>(q)];
            const std::int32_t m = to[static_cast<std::size_t>((r < 0 ? -r : r) - 1)] + 1;
            r = r < 0 ? -m : m;
        }
    });
}

}  // namespace

int sortdata(coxprobdf& cp) {
    const std::size_t n = cp.obs.size();
    cp.nrec = static_cast<std::int32_t>(n);
    cp.nrec2 = 2 * cp.nrec;
    if (cp.nstrata) cp.stratum = rank_keys(std::vector<std::int32_t>(cp.strata, cp.strata + cp.nstrata), cp.obs);
    else cp.stratum.clear();
    layrecords(cp);
    if (breakpending()) return breakcode();
    const bool all = !cp.t0.empty() || cp.nstrata;
    if (all) sort_records(cp, cp.rec.data(), cp.rec.data() + 2 * n);
    else sort_records(cp, cp.rec.data() + n, cp.rec.data() + 2 * n);
    if (breakpending()) return breakcode();
    renumber(cp, all);
    return 0;
}

}  // namespace talvo
