// k-means and k-medians: options and checks, assignment passes with the
// repair of empty groups, and the four centre updates.
#include "engine/stats/cluster/cluster_kmeans.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/worksplit.h"
#include "engine/data/dataset.h"
#include "engine/data/sample.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/fn_math.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/cluster/cluster_measures.h"

namespace talvo {

namespace {

// The observations, centres and groups of one run.
struct kmrundf {
    int code = 0, k = 0, p = 0;
    double L = 0;
    bool binary = false, medians = false;
    std::int64_t n = 0;
    std::vector<double> X;             // n x p values of the selected observations
    std::vector<double> C;             // k x p centres
    std::vector<std::int32_t> grp;     // group 1..k, 0 restart mark, -1 none yet
    std::vector<unsigned char> bin;    // Gower
    std::vector<double> bdiff;
    std::vector<std::int32_t> cobs;    // the centre observations
    std::vector<std::int32_t> vars;    // clustering variables
};

// One group's tally in an assignment pass.
struct kmassigndf {
    std::int64_t count = 0;
    std::int64_t farpos = -1;
    double fardist = -stmissing;
};

bool equal_rows(const double* a, const double* b, int p) {
    for (int q = 0; q < p; ++q)
        if (a[q] != b[q]) return false;
    return true;
}

// Assigns positions lo..hi-1 into tallies t (1..k); sets changed; 0, the
// break flag or 416 for an observation no centre is below missing from.
int assign_range(kmrundf& r, std::int64_t lo, std::int64_t hi, std::vector<kmassigndf>& t, bool* changed) {
    const int p = r.p, k = r.k;
    const bool l2 = r.code == kMeasL2 || r.code == kMeasL2squared;
    const double* C = r.C.data();
    std::vector<double> dist(static_cast<std::size_t>(k));
    for (std::int64_t i = lo; i < hi; ++i) {
        if (breakpending()) return obsbreak();
        const double* x = &r.X[static_cast<std::size_t>(i * p)];
        const std::int32_t g = r.grp[static_cast<std::size_t>(i)];
        // the distances to every centre, then the choice among them
        if (l2) {
            for (int j = 0; j < k; ++j) {
                const double* m = C + static_cast<std::ptrdiff_t>(j) * p;
                double d = 0;
                for (int q = 0; q < p; ++q) {
                    const double e = m[q] - x[q];
                    d += e * e;
                }
                dist[j] = d;
            }
        } else {
            for (int j = 0; j < k; ++j)
                dist[j] = km_dist(r.code, x, C + static_cast<std::ptrdiff_t>(j) * p, p, r.L, r.bin.data(),
                                  r.bdiff.data());
        }
        double best = stmissing;
        int h = -1;
        for (int j = 1; j <= k; ++j) {
            const double d = dist[j - 1];
            if (d < best) {
                best = d;
                h = j;
            } else if (d == best && h > 0 && (j == g || equal_rows(x, C + static_cast<std::ptrdiff_t>(j - 1) * p, p))) {
                h = j;
            }
        }
        if (h < 0) return errmsgline("missing values encountered", 416);
        if (h != g) {
            r.grp[static_cast<std::size_t>(i)] = h;
            *changed = true;
        }
        kmassigndf& a = t[static_cast<std::size_t>(h)];
        ++a.count;
        if (best > a.fardist) {
            a.fardist = best;
            a.farpos = i;
        }
    }
    return 0;
}

// Writes centre j's values into the centre observation and reads them back
// as the storage types keep them.
void put_centre(kmrundf& r, int j) {
    for (int q = 0; q < r.p; ++q) {
        double& c = r.C[static_cast<std::size_t>((j - 1) * r.p + q)];
        const std::int32_t v = r.vars[static_cast<std::size_t>(q)], o = r.cobs[static_cast<std::size_t>(j - 1)];
        store(v, o, c);
        c = talvo_data(v, o);
    }
}

// One assignment pass with the repair of empty groups (at most k repairs).
int assign_pass(kmrundf& r, bool* changed) {
    const smpsplitdf s = smp_split(r.n, 50);
    for (int repair = 0;; ++repair) {
        std::vector<std::vector<kmassigndf>> tl(static_cast<std::size_t>(std::max(s.T, 1)),
                                                std::vector<kmassigndf>(static_cast<std::size_t>(r.k + 1)));
        std::vector<int> rcs(tl.size(), 0);
        std::vector<unsigned char> ch(tl.size(), 0);
        for_each_share(s, r.n, [&](int t, std::int64_t lo, std::int64_t hi) {
            bool c = false;
            rcs[t] = assign_range(r, lo, hi, tl[t], &c);
            ch[t] = c;
        });
        for (std::size_t t = 0; t < tl.size(); ++t) {
            if (rcs[t]) return rcs[t];
            if (ch[t]) *changed = true;
        }
        std::vector<kmassigndf>& m = tl[0];
        for (std::size_t t = 1; t < tl.size(); ++t)
            for (int j = 1; j <= r.k; ++j) {
                const kmassigndf& a = tl[t][static_cast<std::size_t>(j)];
                m[j].count += a.count;
                if (a.fardist > m[j].fardist) {
                    m[j].fardist = a.fardist;
                    m[j].farpos = a.farpos;
                }
            }
        int empty = 0;
        for (int j = 1; j <= r.k && !empty; ++j)
            if (m[static_cast<std::size_t>(j)].count == 0) empty = j;
        if (!empty) return 0;
        if (repair >= r.k) return errmsgline("not enough unique observations", 198);
        int donor = 0;
        double far = -stmissing;
        for (int o = 1; o <= r.k; ++o) {
            const kmassigndf& a = m[static_cast<std::size_t>(o)];
            if (a.count < 2 || !(a.fardist > far)) continue;
            if (equal_rows(&r.X[static_cast<std::size_t>(a.farpos * r.p)], &r.C[static_cast<std::size_t>((o - 1) * r.p)], r.p))
                continue;
            far = a.fardist;
            donor = o;
        }
        if (!donor) return errmsgline("not enough unique observations", 198);
        const std::int64_t fp = m[static_cast<std::size_t>(donor)].farpos;
        for (int q = 0; q < r.p; ++q) {
            const double v = r.X[static_cast<std::size_t>(fp * r.p + q)];
            r.C[static_cast<std::size_t>((empty - 1) * r.p + q)] = r.binary ? (v != 0 ? 1.0 : 0.0) : v;
        }
        put_centre(r, empty);
        r.grp[static_cast<std::size_t>(fp)] = 0;
        *changed = true;
    }
}

// The binary exponent field of x (which of two addends is the larger).
inline int bexp(double x) noexcept { return static_cast<int>((std::bit_cast<std::uint64_t>(x) >> 52) & 0x7ff); }

// Compensated sums of one block of positions, by group.
struct kmsumdf {
    std::int64_t count = 0;
    double sum = 0, comp = 0;
};

int update_centres(kmrundf& r) {
    const int k = r.k, p = r.p;
    const std::int64_t n = r.n;
    const smpsplitdf s = smp_split(n, 50);
    for (int q = 0; q < p; ++q) {
        if (const int b = loopbreak()) return b;
        auto val = [&](std::int64_t i) { return r.X[static_cast<std::size_t>(i * p + q)]; };
        auto grp = [&](std::int64_t i) { return r.grp[static_cast<std::size_t>(i)]; };
        std::vector<double> centre(static_cast<std::size_t>(k + 1), 0.0);
        if (!r.medians && !r.binary) {
            // means: each fixed block's compensated sums in position order,
            // the blocks added in block order (the same at any processors)
            const smpblocksdf bl = smp_blocks(n, smp_blocks_for(static_cast<std::size_t>(k + 1) * sizeof(kmsumdf)));
            std::vector<std::vector<kmsumdf>> part(static_cast<std::size_t>(bl.nb),
                                                   std::vector<kmsumdf>(static_cast<std::size_t>(k + 1)));
            for_each_block(bl.nb, s.T, [&](int, std::int64_t b) {
                const smpsharedf sh = smp_block(bl, b, n);
                std::vector<kmsumdf>& a = part[static_cast<std::size_t>(b)];
                for (std::int64_t i = sh.lo; i < sh.hi; ++i) {
                    kmsumdf& e = a[static_cast<std::size_t>(grp(i))];
                    const double x = val(i), t = e.sum + x;
                    if (bexp(e.sum) < bexp(x))
                        e.comp = (e.comp + (x - t)) + e.sum;
                    else
                        e.comp = (e.comp + (e.sum - t)) + x;
                    e.sum = t;
                    ++e.count;
                }
            });
            for (int j = 1; j <= k; ++j) {
                kmsumdf tot;
                for (const auto& a : part) {
                    tot.count += a[static_cast<std::size_t>(j)].count;
                    tot.sum += a[static_cast<std::size_t>(j)].sum;
                    tot.comp += a[static_cast<std::size_t>(j)].comp;
                }
                if (tot.count < 1) return 9399;
                centre[j] = (tot.sum + tot.comp) / static_cast<double>(tot.count);
            }
        } else if (r.binary) {
            // proportions of non-zero values, or binary medians from the
            // zero counts
            std::vector<std::int64_t> cnt(static_cast<std::size_t>(k + 1), 0), zero(cnt);
            for (std::int64_t i = 0; i < n; ++i) {
                ++cnt[grp(i)];
                if (val(i) == 0) ++zero[grp(i)];
            }
            for (int j = 1; j <= k; ++j) {
                const std::int64_t c = cnt[j], z = zero[j];
                if (c < 1) return 9399;
                if (!r.medians) {
                    centre[j] = static_cast<double>(c - z) / static_cast<double>(c);
                } else {
                    const std::int64_t h = c / 2;
                    centre[j] = z > h ? 0.0 : (c % 2 == 1 || z < h) ? 1.0 : 0.5;
                }
            }
        } else {
            std::vector<std::vector<double>> members(static_cast<std::size_t>(k + 1));
            for (std::int64_t i = 0; i < n; ++i) members[grp(i)].push_back(val(i));
            for (int j = 1; j <= k; ++j) {
                std::vector<double>& v = members[static_cast<std::size_t>(j)];
                if (v.empty()) return 9399;
                std::sort(v.begin(), v.end());
                const std::size_t h = v.size() / 2;
                centre[j] = v.size() % 2 == 1 ? v[h] : v[h - 1] + (v[h] - v[h - 1]) / 2;
            }
        }
        for (int j = 1; j <= k; ++j) r.C[static_cast<std::size_t>((j - 1) * p + q)] = centre[j];
    }
    for (int j = 1; j <= k; ++j) put_centre(r, j);
    return 0;
}

}  // namespace

double km_dist(int code, const double* x, const double* m, int p, double L, const unsigned char* bin,
               const double* bdiff) noexcept {
    if (meas_binary(code)) {
        double a = 0, b = 0, c = 0, d = 0;
        for (int q = 0; q < p; ++q) {
            if (x[q] != 0) {
                a += m[q];
                b += 1 - m[q];
            } else {
                c += m[q];
                d += 1 - m[q];
            }
        }
        const double P = p;
        switch (code) {
        case kMeasKulczynski:
            if (d == P) return 0;
            if (a == 0) return 2;
            return 2 - a / (a + b) - a / (a + c);
        case kMeasAnderberg:
            if (b + c == 0) return 0;
            if (a + b == 0 || a + c == 0 || b + d == 0 || c + d == 0) return 4;
            return 4 - (a / (a + b) + a / (a + c) + d / (c + d) + d / (b + d));
        case kMeasHamann: return 1 - ((a + d) - (b + c)) / P;
        case kMeasMatching: return 1 - (a + d) / P;
        case kMeasJaccard: return a + b + c == 0 ? 0 : 1 - a / (a + b + c);
        case kMeasRussell: return 1 - a / P;
        case kMeasDice: return d == P ? 0 : 1 - 2 * a / (2 * a + b + c);
        case kMeasAntiDice: return d == P ? 0 : 1 - a / (a + 2 * (b + c));
        case kMeasRogers: return 1 - (a + d) / ((a + d) + 2 * (b + c));
        case kMeasSneath: return 1 - 2 * (a + d) / (2 * (a + d) + b + c);
        case kMeasOchiai:
            if (d == P) return 0;
            if (a == 0) return 1;
            return 1 - a / stsqrt((a + b) * (a + c));
        case kMeasYule:
        case kMeasPearson: {
            if (b + c == 0) return 0;
            if (a + d == 0) return 2;
            const double num = a * d - b * c;
            if (num == 0) return 1;
            if (code == kMeasYule) return 1 - num / (a * d + b * c);
            return 1 - num / stsqrt((a + b) * (a + c) * (b + d) * (c + d));
        }
        default:  // Gower2
            if (b + c == 0) return 0;
            if (a * d == 0) return 1;
            return 1 - a * d / stsqrt((a + b) * (a + c) * (b + d) * (c + d));
        }
    }
    switch (code) {
    case kMeasCorrelation: {
        double sx = 0, sm = 0, sxx = 0, smm = 0, sxm = 0;
        for (int q = 0; q < p; ++q) {
            sx += x[q];
            sm += m[q];
            sxx += x[q] * x[q];
            smm += m[q] * m[q];
            sxm += x[q] * m[q];
        }
        if (sm * sm == p * smm || sx * sx == p * sxx) return 1;
        return 1 - (sxm - sx * sm / p) / stsqrt((smm - sm * sm / p) * (sxx - sx * sx / p));
    }
    case kMeasAngle: {
        double sxx = 0, smm = 0, sxm = 0;
        for (int q = 0; q < p; ++q) {
            sxx += x[q] * x[q];
            smm += m[q] * m[q];
            sxm += x[q] * m[q];
        }
        if (smm == 0 || sxx == 0) return 1;
        return 1 - sxm / stsqrt(smm * sxx);
    }
    case kMeasL:
    case kMeasLpower: {
        double s = 0;
        for (int q = 0; q < p; ++q) s += stpow(std::fabs(m[q] - x[q]), L);
        return s;
    }
    case kMeasL1: {
        double s = 0;
        for (int q = 0; q < p; ++q) s += std::fabs(m[q] - x[q]);
        return s;
    }
    case kMeasL2:
    case kMeasL2squared: {
        double s = 0;
        for (int q = 0; q < p; ++q) {
            const double d = m[q] - x[q];
            s += d * d;
        }
        return s;
    }
    case kMeasLinfinity: {
        double s = -1;
        for (int q = 0; q < p; ++q) s = std::max(s, std::fabs(m[q] - x[q]));
        return s;
    }
    case kMeasCanberra: {
        double s = 0;
        for (int q = 0; q < p; ++q)
            if (m[q] != x[q]) s += std::fabs(m[q] - x[q]) / (std::fabs(m[q]) + std::fabs(x[q]));
        return s;
    }
    case kMeasGower: {
        double s = 0;
        for (int q = 0; q < p; ++q) {
            if (bin[q]) {
                if (m[q] == 0 ? x[q] == 1 : x[q] == 0) s += 1;
            } else if (bdiff[q] != 0) {
                s += std::fabs(m[q] - x[q]) / bdiff[q];
            }
        }
        return s / p;
    }
    default: return stmissing;
    }
}

int kmeans(int k, int measure, double L) {
    char gen[33];
    if (!findargn("generate", 3, gen, sizeof gen, 1)) return error(909);
    if (gen[0] == '\0') return errmsgline("generate() option required", 198);
    const int mean = findopt("means", 5, 0), med = findopt("medians", 7, 0);
    if (mean == 1 && med == 1) return errmsgline("cannot specify both means and medians", 198);
    if (mean != 1 && med != 1) return errmsgline("one of means or medians is required", 198);
    const int iterate = findopta("iterate", 4, 10000);
    if (iterate < 1) return errmsgline("iterate() must be positive integer", 198);
    if (const int rc = chkopt(); rc) return rc;
    const std::int32_t N = nobs;
    if (k < 1) return errmsgline("k must be at least 1", 198);
    if (k > N) return errmsgline("k must be <= to the number of selected observations", 198);
    for (std::int32_t j = N - k + 1; j <= N; ++j) {
        if (const int b = loopbreak()) return b;
        if (!ifin.ifclause || selobs(j)) {
            errmsgline("the last k observations are used as cluster centers", 198);
            return errmsgline("and may not be selected for clustering", 198);
        }
    }
    if (const int rc = addvar(gen, kTypeLong); rc) return rc;
    const std::int32_t gv = dataset.nvar;
    kmrundf r;
    r.code = measure;
    r.k = k;
    r.p = vlist.lnvar;
    r.L = L;
    r.binary = meas_binary(measure);
    r.medians = med == 1;
    const std::vector<std::int32_t> obs = cluster_selected();
    if (breakpending()) return obsbreak();
    r.n = static_cast<std::int64_t>(obs.size());
    if (r.n < k) return errmsgline("k must be <= to the number of selected observations", 198);
    r.vars.assign(vlist.varlist_vr.begin(), vlist.varlist_vr.begin() + r.p);
    for (std::int32_t j = N - k + 1; j <= N; ++j) r.cobs.push_back(j);
    r.C = cluster_values(r.cobs);
    for (double c : r.C)
        if (c >= stmissing) return errmsgline("no missing values allowed in the k seed observations", 198);
    r.X = cluster_values(obs);
    for (double x : r.X)
        if (x >= stmissing) return errmsgline("no missing values allowed in the clustering variables", 198);
    r.grp.assign(static_cast<std::size_t>(r.n), -1);
    if (measure == kMeasGower) {
        r.bin.assign(static_cast<std::size_t>(r.p), 1);
        r.bdiff.assign(static_cast<std::size_t>(r.p), 1.0);
        for (int q = 0; q < r.p; ++q) {
            double hi = -stmissing, lo = stmissing;
            for (std::int64_t i = 0; i < r.n; ++i) {
                const double v = r.X[static_cast<std::size_t>(i * r.p + q)];
                if (v != 0 && v != 1) r.bin[q] = 0;
                hi = std::max(hi, v);
                lo = std::min(lo, v);
            }
            if (!r.bin[q]) r.bdiff[q] = std::fabs(hi - lo);
        }
    }
    bool changed = true;
    for (int pass = 1; changed; ++pass) {
        if (const int b = loopbreak()) return b;
        changed = false;
        if (const int rc = assign_pass(r, &changed); rc) return rc;
        if (const int rc = update_centres(r); rc) return rc;
        if (pass + 1 > iterate) break;
    }
    for (std::int32_t j = 1; j <= N; ++j) store(gv, j, stmissing);
    for (std::int64_t i = 0; i < r.n; ++i) store(gv, obs[static_cast<std::size_t>(i)], r.grp[static_cast<std::size_t>(i)]);
    i_nvar_eq(gv);
    s_updata(gv);
    return 0;
}

}  // namespace talvo
