// Fisher's exact test for r x c tables by the network algorithm.
//
// The columns, lowest total first, are the stages; a node is the sorted
// vector of row totals still to be filled, kept as an integer key in a radix
// that shrinks with the totals. For each node the distinct values of the
// partial paths reaching it (the log of the filled columns' share of the
// probability numerator) are kept in a binary tree with their counts. When a
// node is expanded, each past value plus the arc of the new column is
// compared with the observed table's value using the longest and shortest
// remaining paths: groups that can only complete to tables no more probable
// than the observed one are added to the p-value at once, groups that can
// only complete to more probable tables are dropped, the rest move on.
//
// Records come from pooled blocks; a whole generation is emptied at once. A
// pool holds at most 10 x the memory factor blocks: beyond that the command
// says so and fails with 910.
#include "engine/core/base/breakflags.h"
#include "engine/stats/describe/fexact.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/base/cmdstate.h"
#include "engine/expr/fn_math.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"
#include "engine/statfn/accum.h"
#include "engine/stats/describe/summarize.h"
#include "engine/stats/describe/tabassoc.h"

namespace talvo {

namespace {

constexpr int kBuckets = 10007;
constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
constexpr double kEps = 100 * 0x1p-52;
const double kBign = -DBL_MAX / 1000;

struct fepastdf {
    double value;
    std::uint64_t count;
    fepastdf* larger;
    fepastdf* lower;
};
struct fenodedf {
    std::uint64_t key;
    fepastdf* root;
    fenodedf* next;
};
struct fepathdf {
    std::uint64_t key;
    double lp, sp;
    fepathdf* next;
};

int memlimit(int kmem) {
    outlev_keeper keep;
    outlevs.c_outlev = 3;
    spouttml("{p}\n");
    spouttml("exceeded memory limits using\n");
    char buf[64];
    std::snprintf(buf, sizeof buf, "{cmd:exact(%d)};\n", kmem);
    spouttml(buf);
    spouttml("try again with larger {it:#}; see\n");
    spouttml("{cmd:help} {help tabulate} for details\n");
    spouttml("{p_end}\n");
    return 910;
}

// A pool of zeroed records in blocks of perblock.
template <class T>
struct fepooldf {
    std::vector<std::unique_ptr<T[]>> blocks;
    std::size_t cap = 10;  // the pointer array's capacity
    int perblock = 0;
    int used = 0;  // records used in the current block
    int kmem = 1;

    void init(int per, int factor) {
        perblock = per;
        kmem = factor;
        blocks.clear();
        blocks.emplace_back(new T[static_cast<std::size_t>(per)]());
        cap = 10;
        used = 0;
    }
    // A new record, or null with *rc = 910 at the limit.
    T* take(int* rc) {
        if (used == perblock) {
            if (blocks.size() == cap) {
                if (cap >= 10 * static_cast<std::size_t>(kmem)) {
                    *rc = memlimit(kmem);
                    return nullptr;
                }
                cap += 10;
            }
            blocks.emplace_back(new T[static_cast<std::size_t>(perblock)]());
            used = 0;
        }
        return &blocks.back()[static_cast<std::size_t>(used++)];
    }
    void empty() {
        blocks.resize(1);
        std::fill(blocks[0].get(), blocks[0].get() + perblock, T{});
        cap = 10;
        used = 0;
    }
};

inline bool stop() { return breakflags.stopflag.load(std::memory_order_relaxed) != 0; }

struct fexactdf {
    int R = 0, C = 0;
    std::vector<double> lgma;  // ln k!, k = 0 .. M
    double obs = 0, dspt = 0;
    compsum pv;
    fecounter cnt;
    int kmem = 1;

    fepooldf<fepastdf> mempast[2];
    fepooldf<fenodedf> memnode[2];
    fepooldf<fepathdf> mempath;
    std::vector<fenodedf*> nodes[2];
    std::vector<fepathdf*> pathl;
    int mn[2] = {kBuckets, kBuckets}, mx[2] = {0, 0};
    std::uint64_t radix[2] = {0, 0};
    int mother = 1;

    double lf(long k) const {
        return k >= 0 && static_cast<std::size_t>(k) < lgma.size() ? lgma[static_cast<std::size_t>(k)]
                                                                  : lgam(static_cast<double>(k) + 1);
    }

    void alloc(long M) {
        lgma.assign(static_cast<std::size_t>(M + 1 + 10), 0.0);
        for (std::size_t k = 2; k < lgma.size(); ++k) lgma[k] = lgma[k - 1] + std::log(static_cast<double>(k));
        for (int g = 0; g < 2; ++g) {
            mempast[g].init(75000, kmem);
            memnode[g].init(15000, kmem);
            nodes[g].assign(kBuckets, nullptr);
        }
        mempath.init(30000, kmem);
        pathl.assign(kBuckets, nullptr);
    }

    void newgen() {
        const int g = mother;  // the generation expanded one stage earlier
        mempast[g].empty();
        memnode[g].empty();
        std::fill(nodes[g].begin(), nodes[g].end(), nullptr);
        mn[g] = kBuckets;
        mx[g] = 0;
        mempath.empty();
        std::fill(pathl.begin(), pathl.end(), nullptr);
        mother = 1 - mother;
    }

    static int keyof(const long* v, int n, std::uint64_t B, std::uint64_t* key) {
        std::uint64_t k = 0, p = 1;
        for (int i = 0; i < n; ++i) {
            std::uint64_t term = 0;
            if (__builtin_mul_overflow(static_cast<std::uint64_t>(v[i]), p, &term) ||
                __builtin_add_overflow(k, term, &k) ||
                (i + 1 < n && __builtin_mul_overflow(p, B, &p))) {
                newline();
                errtext("integer overflow due to large row margin frequencies\n", 1400);
                return 1400;
            }
        }
        *key = k;
        return 0;
    }
    static void dekey(std::uint64_t key, int n, std::uint64_t B, long* v) {
        for (int i = 0; i < n - 1; ++i) {
            v[i] = static_cast<long>(key % B);
            key /= B;
        }
        v[n - 1] = static_cast<long>(key);
    }

    // Adds (t, count) under key to the next generation.
    int add(std::uint64_t key, std::uint64_t count, double t) {
        const int g = 1 - mother;
        const int b = static_cast<int>(key % kBuckets);
        fenodedf* nd = nodes[g][static_cast<std::size_t>(b)];
        while (nd && nd->key != key) nd = nd->next;
        int rc = 0;
        if (!nd) {
            nd = memnode[g].take(&rc);
            if (!nd) return rc;
            cnt.add();
            nd->key = key;
            nd->root = nullptr;
            nd->next = nodes[g][static_cast<std::size_t>(b)];
            nodes[g][static_cast<std::size_t>(b)] = nd;
            mn[g] = std::min(mn[g], b);
            mx[g] = std::max(mx[g], b);
        }
        fepastdf** link = &nd->root;
        while (*link) {
            fepastdf* w = *link;
            const double diff = std::fabs(w->value - t);
            const bool equal = std::fabs(w->value) > 0x1p-52 ? diff / std::fabs(w->value) < kEps : diff < kEps;
            if (equal) {
                if (__builtin_add_overflow(w->count, count, &w->count)) {
                    newline();
                    errtext("integer overflow due to large frequencies\n", 1400);
                    return 1400;
                }
                return 0;
            }
            link = t > w->value ? &w->larger : &w->lower;
        }
        fepastdf* nv = mempast[g].take(&rc);
        if (!nv) return rc;
        cnt.add();
        *nv = fepastdf{t, count, nullptr, nullptr};
        *link = nv;
        return 0;
    }

    // The longest remaining path: an upper bound from spreading every row
    // evenly over the columns, the columns padded to the largest total.
    double longest(const long* y, const long* c, int d) const {
        long e = 0, sy = 0;
        bool equal = true;
        for (int j = 0; j < d; ++j) {
            e = std::max(e, c[j]);
            if (c[j] != c[0]) equal = false;
        }
        double A = 0, B = 0;
        auto row = [&](long v) {
            const long q = v / d, s = v % d;
            A += lf(q);
            if (s > 0 && q > 0) B += static_cast<double>(s) * std::log(static_cast<double>(q + 1));
        };
        for (int i = 0; i < R; ++i) {
            row(y[i]);
            sy += y[i];
        }
        if (!equal) row(static_cast<long>(d) * e - sy);
        double s = 0;
        for (int j = 0; j < d; ++j) s += lf(c[j]) + lf(e - c[j]);
        return s - (d * A + B);
    }

    // The shortest remaining path: a lower bound taking each column on its
    // own, filled into the largest rows first (the most concentrated split,
    // which has the fewest arrangements).
    double shortest(const long* y, const long* c, int d) const {
        std::vector<long> ys(y, y + R);
        std::sort(ys.begin(), ys.end(), std::greater<long>());
        double s = 0;
        for (int j = 0; j < d; ++j) {
            long left = c[j];
            s += lf(c[j]);
            for (int i = 0; i < R && left > 0; ++i) {
                const long n = std::min(left, ys[static_cast<std::size_t>(i)]);
                s -= lf(n);
                left -= n;
            }
        }
        return s;
    }

    int lookuppath(std::uint64_t key, const long* ysorted, const long* c, int d, double* lp, double* sp) {
        const int b = static_cast<int>(key % kBuckets);
        for (fepathdf* p = pathl[static_cast<std::size_t>(b)]; p; p = p->next)
            if (p->key == key) {
                *lp = p->lp;
                *sp = p->sp;
                return 0;
            }
        int rc = 0;
        fepathdf* p = mempath.take(&rc);
        if (!p) return rc;
        p->key = key;
        p->lp = longest(ysorted, c, d);
        if (stop()) return 1;
        p->sp = d < 4 ? shortest(ysorted, c, d) : kBign;
        if (stop()) return 1;
        p->next = pathl[static_cast<std::size_t>(b)];
        pathl[static_cast<std::size_t>(b)] = p;
        *lp = p->lp;
        *sp = p->sp;
        return 0;
    }

    // Applies the bounds to the past values of a node (the value, then the
    // larger subtree, then the lower one), with an explicit stack.
    int traverse(fepastdf* root, double arc, double rest, double lp, double sp, int d, std::uint64_t key,
                 std::vector<fepastdf*>& stack) {
        stack.clear();
        if (root) stack.push_back(root);
        const bool sptest = d > 1 && d < 4;
        while (!stack.empty()) {
            fepastdf* v = stack.back();
            stack.pop_back();
            if (stop()) return 1;
            const double t = v->value + arc;
            bool larger = true;
            if (t + lp < obs) {
                pv.add(static_cast<double>(v->count) * stexp(t + rest - dspt));
            } else if (d == 1) {
                larger = false;
            } else if (!sptest || t + sp < obs) {
                if (const int rc = add(key, v->count, t); rc) return rc;
            }
            if (v->lower) stack.push_back(v->lower);
            if (larger && v->larger) stack.push_back(v->larger);
        }
        return 0;
    }

    int run(int* t) {
        std::vector<long> r(static_cast<std::size_t>(R)), c(static_cast<std::size_t>(C));
        for (int i = 0; i < R; ++i) r[static_cast<std::size_t>(i)] = tcell(t, i, C);
        for (int j = 0; j < C; ++j) c[static_cast<std::size_t>(j)] = tcell(t, R, j);
        std::sort(r.begin(), r.end());
        std::sort(c.begin(), c.end());
        if (r[0] == 0 || c[0] == 0) return 2001;
        const long N = tcell(t, R, C);
        obs = 0x1p-26;
        for (int j = 0; j < C; ++j) {
            obs += lf(tcell(t, R, j));
            for (int i = 0; i < R; ++i) obs -= lf(tcell(t, i, j));
        }
        dspt = lf(N);
        for (int i = 0; i < R; ++i) dspt -= lf(r[static_cast<std::size_t>(i)]);
        std::uint64_t B = static_cast<std::uint64_t>(r.back()) + 1;
        radix[0] = radix[1] = B;
        {
            std::uint64_t key = 0;
            if (const int rc = keyof(r.data(), R, B, &key); rc) return rc;
            mother = 1;  // add() fills the other generation: 0 holds the root
            if (const int rc = add(key, 1, 0.0); rc) return rc;
        }
        if (cnt.log) {
            newline();
            spouttml("{text}Enumerating sample-space combinations:\n");
            char buf[96];
            std::snprintf(buf, sizeof buf, "{text}stage %d:{col 11}enumerations = %d\n", C, 1);
            spouttml(buf);
            spoutflush();
        }
        std::vector<long> rr(static_cast<std::size_t>(R)), y(static_cast<std::size_t>(R)), ys(static_cast<std::size_t>(R));
        std::vector<fepastdf*> stack;
        for (int k = C; k >= 2; --k) {
            const int col = C - k;
            const long f = c[static_cast<std::size_t>(col)];
            long G = 0;
            for (int j = col + 1; j < C; ++j) G += c[static_cast<std::size_t>(j)];
            const double lnG = lf(G);
            const int d = k - 1;
            const long* crest = c.data() + col + 1;
            newgen();
            const int g = mother;
            const std::uint64_t Bdec = radix[g];
            radix[1 - g] = B;
            std::uint64_t Bnext = 0;
            cnt.reset();
            if (cnt.log) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "{text}stage %d:", k - 1);
                spouttml(buf);
                spoutflush();
            }
            for (int b = mn[g]; b <= mx[g] && b < kBuckets; ++b) {
                for (fenodedf* nd = nodes[g][static_cast<std::size_t>(b)]; nd; nd = nd->next) {
                    if (stop()) return 1;
                    dekey(nd->key, R, Bdec, rr.data());
                    // Every choice of new row totals y, row by row.
                    int rc = 0;
                    auto expand = [&](auto&& self, int i, long placed, long sumy) -> void {
                        if (rc) return;
                        if (i == R) {
                            double arc = lf(f), rest = lnG;
                            for (int a = 0; a < R; ++a) {
                                arc -= lf(rr[static_cast<std::size_t>(a)] - y[static_cast<std::size_t>(a)]);
                                rest -= lf(y[static_cast<std::size_t>(a)]);
                            }
                            double lp = rest, sp = rest;
                            std::uint64_t key = 0;
                            if (d > 1) {
                                ys = y;
                                std::sort(ys.begin(), ys.end());
                                if ((rc = keyof(ys.data(), R, B, &key)) != 0) return;
                                if ((rc = lookuppath(key, ys.data(), crest, d, &lp, &sp)) != 0) return;
                            }
                            rc = traverse(nd->root, arc, rest, lp, sp, d, key, stack);
                            return;
                        }
                        const long ri = rr[static_cast<std::size_t>(i)];
                        const long lo = std::max(0L, ri - f + placed);
                        const long hi = std::min(ri, G - sumy);
                        if (hi >= 0 && static_cast<std::uint64_t>(hi) >= Bnext) Bnext = static_cast<std::uint64_t>(hi) + 1;
                        for (long v = lo; v <= hi && !rc; ++v) {
                            y[static_cast<std::size_t>(i)] = v;
                            self(self, i + 1, placed + (ri - v), sumy + v);
                        }
                    };
                    expand(expand, 0, 0, 0);
                    if (rc) return rc;
                }
            }
            B = std::max<std::uint64_t>(Bnext, 1);
            if (cnt.log && cnt.endstage() != 0) return 1;
        }
        return 0;
    }
};

}  // namespace

void fecounter::add() {
    if (++units < 1000000) return;
    units = 0;
    ++millions;
    if (log) {
        char buf[80];
        std::snprintf(buf, sizeof buf, "{col 11}exceeding %dx10^6 enumerations\n", millions);
        spouttml(buf);
        spoutflush();
    }
}

int fecounter::endstage() const {
    char buf[96];
    if (millions == 0)
        std::snprintf(buf, sizeof buf, "{col 11}enumerations = %d\n", units);
    else
        std::snprintf(buf, sizeof buf, "{col 11}enumerations = %dx10^6 + %d\n", millions, units);
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    const int rc = spouttml(buf);
    spoutflush();
    return rc;
}

int fexact_p(int* t, int R, int C, int kmem, int nolog, double* p) {
    outlev_keeper keep;
    if (R > kTabMaxCols || C > kTabMaxCols) {
        newline();
        char buf[96];
        std::snprintf(buf, sizeof buf, "exceeded the maximum dimension, %d, for Fisher's exact test", kTabMaxCols);
        errtext(buf, 149);
        newline();
        return 149;
    }
    if (C < R) {
        // Transpose in place, margins included (both dimensions fit the stride).
        const int n = std::max(R, C);
        for (int i = 0; i <= n; ++i)
            for (int j = i + 1; j <= n; ++j) std::swap(tcell(t, i, j), tcell(t, j, i));
        std::swap(R, C);
    }
    outlevs.c_outlev = 1;
    auto st = std::make_unique<fexactdf>();
    st->R = R;
    st->C = C;
    st->kmem = kmem;
    st->cnt.log = nolog == 0;
    long M = 0;
    for (int i = 0; i < R; ++i) M = std::max<long>(M, tcell(t, i, C));
    for (int j = 0; j < C; ++j) M = std::max<long>(M, tcell(t, R, j));
    try {
        st->alloc(M + 1);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    int rc;
    try {
        rc = st->run(t);
    } catch (const std::bad_alloc&) {
        rc = error(909);
    }
    if (stop()) return 1;
    if (rc == 0) *p = st->pv.total();
    return rc;
}

int fexact(int* t, int R, int C, int kmem, int nolog) {
    double p = 0;
    const int rc = fexact_p(t, R, C, kmem, nolog, &p);
    if (rc == 0) sum_post("p_exact", p, 8);
    return rc;
}

}  // namespace talvo
