// The network enumeration of the exact sample spaces (see exact_net.h).
#include "engine/stats/ml/exact_net.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/hashcode.h"
#include "engine/expr/fn_math.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"

namespace talvo {

namespace {

int brk() { return breakcode(); }

// Plain trial division up to the square root, quick enough as it runs while the table of primes is
// built and not during enumeration.
bool isprime(std::int64_t n) {
    if (n < 2) return false;
    for (std::int64_t d = 2; d * d <= n; ++d)
        if (n % d == 0) return false;
    return true;
}

// The hash table sizes, built at the first call. Entry 0 is 0 and stands for no size, and the
// others are raised to the next prime, as 5000 to 5003. exprime reads up to kExPrimes entries, so
// the runs below must yield at least that many.
const std::vector<std::int64_t>& primes() {
    static const std::vector<std::int64_t> tab = [] {
        std::vector<std::int64_t> sizes{0};
        const auto run = [&](std::int64_t a, std::int64_t b, std::int64_t step) {
            for (std::int64_t v = a; v <= b; v += step) sizes.push_back(v);
        };
        run(5000, 10000, 1000);
        run(20000, 200000, 10000);
        run(250000, 1000000, 50000);
        run(1250000, 3000000, 250000);
        run(3500000, 5000000, 500000);
        run(6000000, 20000000, 1000000);
        run(25000000, 60000000, 5000000);
        for (std::size_t i = 1; i < sizes.size(); ++i)
            while (!isprime(sizes[i])) ++sizes[i];
        return sizes;
    }();
    return tab;
}

int aborted() { return errmsgline("computations aborted unexpectedly", 498); }

// Text at the error level in markup.
int errtml(const std::string& t) {
    spouttmlat(3, t.c_str());
    return 0;
}

// A double on the hashing grid: an integer when it is one within eps, else
// a multiple of 2^(logb(a) + gexp).
double canon(const exnetdf& net, double a) {
    if (std::fabs(a) < 2147483620.0) {
        // Sums such as 2.9999999999999996 and 3 come out as the same double here, which lets them
        // hash alike. Zero also leaves by this path, so logb below is not given a zero.
        const double c = std::floor(a + 0.5);
        if (std::fabs(c - a) <= net.eps * std::fabs(c)) return c;
    }
    return stround(a, std::ldexp(1.0, static_cast<int>(std::logb(a) + net.gexp)));
}

std::uint32_t exHashf(const exnetdf& net, double a, std::uint32_t h) {
    // The hash works on the bytes of the double, so two sums that count as equal must first be
    // brought to one representation.
    const double c = canon(net, a);
    return hashcode(h, 2, &c, sizeof c);
}

// The tolerance is relative to a, so a zero matches nothing but an exact zero. exTraverse
// therefore clears rounding residue around zero.
bool near(double a, double b, double eps) { return std::fabs(a - b) <= std::fabs(a) * eps; }

// Search of one bucket tree: the node, or null with *parent the last node visited.
exnode* exFind(exnetdf* net, exnode* root, const double* v, const double* pair, exnode** parent, double key) {
    *parent = nullptr;
    // A break also yields null, with parent null as well. Callers must look at net->rc before they
    // take null to mean that the vector is absent.
    if (const int b = brk(); b) {
        net->rc = b;
        return nullptr;
    }
    const bool groups = net->ng > 0;
    for (exnode* q = root; q;) {
        // The key rejects most candidates cheaply but does not identify a vector: (3,1) and (1,3)
        // both have key 4, so the sums are compared as well.
        bool match = std::fabs(key - q->key) <= std::fabs(key) * net->eps;
        // pair[1] needs no comparison. exFeas lets a group end only at its observed total, so
        // within one stage pair[1] differs from pair[0] by a constant.
        if (match && groups) match = near(q->pair[0], pair[0], net->eps);
        for (int j = 0; match && j < net->nv; ++j) match = near(q->v[j], v[j], net->eps);
        if (match) return q;
        *parent = q;
        // Equal keys go left, and exUpdate links new nodes by the same rule; if the two differed,
        // nodes would be lost to the search.
        q = key > q->key ? q->right : q->left;
    }
    return nullptr;
}

void exFreeHeap(exnetdf* net, int i, int keep) {
    // Empties a table's node storage, keeping blocks 0 to keep for reuse. All pointers to its
    // nodes are void afterwards, so the bucket array must be cleared before the next lookup, as
    // exSize does.
    extabledf& t = net->t[i];
    const std::size_t bsz = static_cast<std::size_t>(net->blksz) * static_cast<std::size_t>(net->szNode);
    while (static_cast<int>(t.blocks.size()) > keep + 1) {
        if (t.blocks.back()) t.bytes -= bsz;
        t.blocks.pop_back();
    }
    for (auto& b : t.blocks)
        if (b) std::memset(b.get(), 0, bsz);
    t.cur = keep < 0 ? 0 : keep;
    t.used = 0;
}

int exResize(exnetdf* net, int i, std::int64_t need) {
    // Picks the first size from the present one upwards that has the slots needed and whose tenth
    // exceeds the other table's collisions, or the largest size if none does. Needing 12000 slots
    // with 2500 collisions passes over 20011, whose tenth is 2001, and takes 30011. A table does
    // not shrink.
    extabledf& t = net->t[i];
    const std::int64_t other = net->t[1 - i].collisions;
    int k = kExPrimes - 1;
    for (int j = t.kp; j < kExPrimes; ++j)
        if (exprime(j) >= need && exprime(j) / 10 > other) {
            k = j;
            break;
        }
    // The size stays the same, so clearing the arrays is enough.
    if (k == t.kp && static_cast<std::int64_t>(t.nodes.size()) == t.p) {
        std::fill(t.nodes.begin(), t.nodes.end(), nullptr);
        std::fill(t.in.begin(), t.in.end(), 0);
        return 0;
    }
    try {
        t.nodes.assign(static_cast<std::size_t>(exprime(k)), nullptr);
        t.in.assign(static_cast<std::size_t>(exprime(k)), 0);
    } catch (const std::bad_alloc&) {
        return 909;
    }
    t.kp = k;
    t.p = exprime(k);
    t.mxcol = t.p / 10;
    return 0;
}

// The bounds test of exFeas: lo <= v <= hi, both widened by eps.
bool within(double v, double lo, double hi, double eps) {
    // The slack is at least eps itself, so a bound of zero still has some tolerance.
    return v >= lo - eps * std::max(1.0, std::fabs(lo)) && v <= hi + eps * std::max(1.0, std::fabs(hi));
}

// Whether the partial state (v, pair) can still reach the observed statistics.
bool exFeas(const exnetdf& net, const exsummdf& s, const double* v, const double* pair) {
    const double eps = net.eps;
    // R is the number of responses left to give out. In the logistic model a unit of weight takes
    // at most one of them, so the multipliers b, d and e are 1. In the Poisson model one record
    // can take all that remain, so capacities are multiplied by the number of events.
    const double R = s.SY - pair[1];
    double b = 1, d = 1, e = 1;
    if (net.poisson) {
        b = s.GSY - pair[0];
        d = R;
        e = s.SY;
    }
    if (s.gstate) {
        // The group's count must leave no more than its later records can take, and must not
        // exceed what the records so far could give. For a logistic group of 5 with 3 responses,
        // after 4 records, the count must be 2 or 3.
        if (!within(pair[0], std::max(0.0, s.GSY - b * (s.GN - s.K)), std::min(s.GSY, s.K * e), eps)) return false;
        for (std::size_t r = 0; r < s.c.size(); ++r) {
            const excond& c = s.c[r];
            if (!c.bin) continue;
            const double left = s.T[static_cast<std::size_t>(c.pos)] - v[c.pos];
            // Of the R responses left, those that the zeros of the variable cannot absorb must
            // fall on its ones. With R = 3, two ones and one zero left, exactly 2 must still be
            // added.
            if (!within(left, std::max(0.0, R - c.B[r] * d), std::min(R, c.A[r] * d), eps)) return false;
        }
    }
    for (std::size_t r = 0; r < s.c.size(); ++r) {
        const excond& c = s.c[r];
        const double Tr = s.T[static_cast<std::size_t>(c.pos)], vr = v[c.pos];
        if (c.bin) {
            // What is still to come can add at most the remaining ones, and what is past can have
            // given at most the ones already seen.
            if (!within(vr, std::max(0.0, Tr - c.rpos * d), std::min(Tr, c.done * e), eps)) return false;
            const double D = Tr - vr;
            for (std::size_t q = 0; q < s.c.size(); ++q) {
                if (q == r) continue;
                const excond& o = s.c[q];
                const double Ts = s.T[static_cast<std::size_t>(o.pos)], vs = v[o.pos];
                if (o.bin) {
                    // D responses must still fall on records where variable r is 1. At least D - B
                    // of them also have q at 1, and up to C more can come from records where r is
                    // 0. With D = 3, A = 4, B = 1 and C = 2, the sum of q must still grow by 2 to
                    // 5.
                    if (!within(Ts, vs + std::max(0.0, D - c.B[q] * d), vs + c.C[q] * d + std::min(D, c.A[q] * d), eps))
                        return false;
                } else if (s.gstate) {
                    // For a real variable q, A to D hold extremes instead of counts. The D
                    // responses with r at 1 each add between D[q] and A[q], the other R - D
                    // between C[q] and B[q].
                    if (!within(Ts, vs + c.D[q] * D + c.C[q] * (R - D), vs + c.A[q] * D + c.B[q] * (R - D), eps))
                        return false;
                }
            }
        } else if (s.gstate) {
            // With the number of responses fixed, each of the R left adds between the smallest and
            // the largest later value, which is tighter than the sums of positive and negative
            // parts.
            if (!within(Tr, vr + c.xmin * R, vr + c.xmax * R, eps)) return false;
        } else if (!within(Tr, vr + c.rneg * d, vr + c.rpos * d, eps)) {
            return false;
        }
    }
    return true;
}

// Moves observation o out of the remaining sums of the conditioning records.
void exUpdateCond(const exdatadf& d, std::int32_t o, exsummdf* s, bool groups) {
    // Must run before the stage of observation o is expanded: the states tested there already
    // include o, so the remaining sums must exclude it and done must include it. It uses up the
    // counts in s, which therefore serve for one enumeration.
    const int k = d.n > 0 ? static_cast<int>(d.x.size() / static_cast<std::size_t>(d.n)) : 0;
    const double* x = d.x.data() + static_cast<std::size_t>(o) * static_cast<std::size_t>(k);
    const double w = d.w[static_cast<std::size_t>(o)];
    bool anyreal = false;
    for (std::size_t r = 0; r < s->c.size(); ++r) {
        excond& c = s->c[r];
        const double xw = x[c.pos] * w;
        c.done += xw;
        if (xw > 0) c.rpos -= xw;
        else c.rneg -= xw;
        if (!c.bin) {
            anyreal = true;
            continue;
        }
        const bool xr = x[c.pos] > 0.5;
        for (std::size_t q = 0; q < s->c.size(); ++q) {
            if (q == r) {
                if (groups) (xr ? c.A[r] : c.B[r]) -= w;
                continue;
            }
            if (!s->c[q].bin) continue;
            const bool xs = x[s->c[q].pos] > 0.5;
            if (xr && xs) c.A[q] -= w;
            else if (xr) c.B[q] -= w;
            else if (xs) c.C[q] -= w;
        }
    }
    // Extremes are used with groups and a real conditioning variable; otherwise this rescan of the
    // later observations at every stage is spared.
    if (!groups || !anyreal) return;
    // The extremes over the later observations.
    for (std::size_t r = 0; r < s->c.size(); ++r) {
        excond& c = s->c[r];
        bool any = false;
        // After the last observation both extremes stay 0, so exFeas then asks for the observed
        // sum itself, within eps.
        c.xmax = c.xmin = 0;
        // These mark whether a value has been seen yet for r at 1 and r at 0. Without them the
        // zeros set below would pass for extremes: with values 4 and 7 the minimum would stay 0.
        std::vector<bool> got1(s->c.size(), false), got0(s->c.size(), false);
        for (std::size_t q = 0; q < s->c.size(); ++q)
            if (c.bin && !s->c[q].bin) c.A[q] = c.B[q] = c.C[q] = c.D[q] = 0;
        for (std::int32_t j = o + 1; j < d.n; ++j) {
            const double* xj = d.x.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(k);
            const double xv = xj[c.pos];
            if (!any || xv > c.xmax) c.xmax = xv;
            if (!any || xv < c.xmin) c.xmin = xv;
            any = true;
            if (!c.bin) continue;
            const bool xr = xv > 0.5;
            for (std::size_t q = 0; q < s->c.size(); ++q) {
                if (s->c[q].bin) continue;
                const double xs = xj[s->c[q].pos];
                if (xr) {
                    if (!got1[q] || xs > c.A[q]) c.A[q] = xs;
                    if (!got1[q] || xs < c.D[q]) c.D[q] = xs;
                    got1[q] = true;
                } else {
                    if (!got0[q] || xs > c.B[q]) c.B[q] = xs;
                    if (!got0[q] || xs < c.C[q]) c.C[q] = xs;
                    got0[q] = true;
                }
            }
        }
    }
}

// Sizes the next table P from the current c before a stage.
int exSize(exnetdf* net, int P, int c) {
    std::int64_t Q = net->t[c].p;
    if (net->t[P].p >= net->t[c].p) {
        const std::int64_t nc = net->nnodes(c);
        const std::int64_t nP = std::max<std::int64_t>(1, net->nnodes(P));
        Q = nc;
        // P still holds the stage before c, so the ratio of the two node counts predicts the next
        // growth: 1000 nodes, then 3000, suggest 9000. The counts must be read before exFreeHeap
        // resets P.
        if (nP < nc) Q = static_cast<std::int64_t>(std::floor(static_cast<double>(nc) / static_cast<double>(nP) * static_cast<double>(nc)));
    }
    exFreeHeap(net, P, 0);
    // Many collisions in c are a sign that the size is too small for this problem, so P is
    // enlarged even if it has the slots.
    if (net->t[c].collisions > net->t[c].mxcol || net->t[P].p < Q) {
        if (const int rc = exResize(net, P, Q); rc) return rc;
    } else {
        std::fill(net->t[P].nodes.begin(), net->t[P].nodes.end(), nullptr);
        std::fill(net->t[P].in.begin(), net->t[P].in.end(), 0);
    }
    net->t[P].N = 0;
    net->t[P].collisions = 0;
    return 0;
}

int overflowmsg() {
    errtml("{error}{p}frequency counter overflowed; computations cannot continue{p_end}\n");
    return 459;
}

// Expands every node of the tree into table P.
int exTraverse(exnetdf* net, exsummdf* s, exnode* root, const double* x, double* v, int P, double w, double E) {
    const int k = net->nv;
    const bool groups = net->ng > 0;
    const double big = stmissing;
    // A stack instead of recursion, since the bucket trees are not balanced and one may be as deep
    // as it has nodes.
    std::vector<exnode*> stack{root};
    while (!stack.empty()) {
        exnode* node = stack.back();
        stack.pop_back();
        if (!node) continue;
        stack.push_back(node->left);
        stack.push_back(node->right);
        // Worked on as a copy, because the loop over y moves v on while the node itself stays
        // unchanged in table c.
        std::memcpy(v, node->v, sizeof(double) * static_cast<std::size_t>(k));
        double key = 0;
        for (int j = 0; j < k; ++j) key += std::fabs(v[j]);
        double pair[2] = {0, 0};
        // Within a group both counts carry on. At the first record of a new group (gstate 2) the
        // group's count restarts at 0 while the running total pair[1] is kept.
        if (s->gstate == 1) {
            pair[0] = node->pair[0];
            pair[1] = node->pair[1];
            key += pair[0];
        } else if (s->gstate == 2) {
            pair[1] = node->pair[1];
        }
        // The largest response this record can have: its weight in the logistic model, the events
        // not yet given out in the group in the Poisson model.
        const double m = net->poisson ? std::trunc(s->GSY - pair[0]) : std::trunc(w);
        double cy = 1, lnm = 0, lny = 0, lnmy = 0, Ey = 1, yfact = 1;
        if (!net->poisson && m > 1) {
            lnm = stlgma(m + 1);
            lnmy = lnm;
        }
        const auto lnf = [&](double j) {  // ln(j + 1)
            return j < static_cast<double>(net->logf.size()) ? net->logf[static_cast<std::size_t>(j)] : stlog(j + 1);
        };
        for (double y = 0; y <= m; ++y) {
            // A state that cannot reach the observed statistics is skipped, but the loop goes on,
            // because a larger y may be what the lower bounds require.
            if (exFeas(*net, *s, v, pair)) {
                exnode* n = exUpdate(net, v, pair, P, key);
                if (!n) return net->rc ? net->rc : aborted();
                if (!net->poisson) {
                    const double add = cy * node->wt;
                    // Different paths to the same vector meet in one node and their numbers add
                    // up; cy is the number of ways to place y responses among the m trials.
                    const double sum = n->wt + add;
                    if (!(node->wt < big) || !std::isfinite(sum) || !(sum < big)) return overflowmsg();
                    n->wt = sum;
                    s->maxw = std::max(s->maxw, sum);
                } else {
                    double f = 0;
                    if (y < static_cast<double>(net->logf.size())) {
                        f = net->logf[static_cast<std::size_t>(y)];
                    } else {
                        const double lg = stlgma(y + 1);
                        if (lg > std::log(std::numeric_limits<double>::max())) {
                            char buf[200];
                            std::snprintf(buf, sizeof buf,
                                          "{error}{p}total number of events (%12.8g) is too large for an exact Poisson "
                                          "model{p_end}\n",
                                          s->GSY);
                            errtml(buf);
                            return 459;
                        }
                        f = lg < std::log(0x1p-1022) ? 0 : std::exp(lg);
                    }
                    (void)yfact;
                    // f becomes y!/E^y, the inverse of the record's factor. With E = 2 and y = 3
                    // it is 6/8, so the path's weight is multiplied by 4/3. An E of 0 stands for
                    // no exposure.
                    if (E != 0) f /= Ey;
                    // A zero weight marks the root of a Poisson network, which counts as 1.
                    if (node->wt == 0) n->wt = 1 / f;
                    else n->wt += node->wt / f;
                }
            }
            if (y < m) {
                key = 0;
                for (int j = 0; j < k; ++j) {
                    v[j] += x[j];
                    // Values that cancel, such as -0.3 plus three times 0.1, can leave a residue
                    // near 1e-17. It is set to zero, since hashing and matching would take it for
                    // a different sum.
                    if (std::fabs(v[j]) < std::fabs(x[j]) * net->eps) v[j] = 0;
                    key += std::fabs(v[j]);
                }
                if (groups) {
                    pair[0] += 1;
                    key += pair[0];
                    pair[1] += 1;
                }
                if (net->poisson && E != 0) {
                    // Prepares E^(y+1) for the next turn. It must stay in the range of normal
                    // doubles, since the weights are divided by a number that contains it.
                    Ey *= E;
                    if (!(Ey < big) || !std::isfinite(Ey) || Ey <= 0x1p-1022) {
                        errtml(std::string("{error}{p}relative weights ") + (Ey <= 0x1p-1022 ? "underflowed" : "overflowed") +
                               "; check your exposure/offset variable{p_end}\n");
                        return 459;
                    }
                }
                if (!net->poisson) {
                    if (y + 1 < m) {
                        // Moves from C(m, y) to C(m, y + 1) through logarithms. For m = 4 and y =
                        // 1, lny becomes ln 2 and lnmy becomes ln 2, so cy = 24 / (2 x 2) = 6. The
                        // last coefficient is set to 1 directly.
                        lny += lnf(y);         // ln (y+1)!
                        lnmy -= lnf(m - y - 1);  // ln (m-y-1)!
                        cy = std::exp(lnm - lny - lnmy);
                    } else {
                        cy = 1;
                    }
                    if (!(cy < big)) return overflowmsg();
                }
            }
        }
    }
    return 0;
}

}  // namespace

std::int64_t exprime(int i) { return i >= 0 && i < kExPrimes ? primes()[static_cast<std::size_t>(i)] : 0; }

// Fractions are cut off, and a number outside the table selects its largest size.
int exhashindex(double v) { return v >= 0 && v <= kExPrimes - 1 ? static_cast<int>(v) : kExPrimes - 1; }

int exAllocBlock(exnetdf* net, int i, int index) {
    // The limit applies to the node blocks of both tables together, as held before this request;
    // the bucket arrays are not counted. The message for 499 is printed here, while 909 is left to
    // the caller.
    if (net->t[0].bytes + net->t[1].bytes > net->mem) {
        char buf[200];
        std::snprintf(buf, sizeof buf, "{error}{p}exceeded memory limit of %7.1fM bytes; ",
                      static_cast<double>(net->mem) / 1048576.0);
        errtml(std::string(buf) +
               "use the {help exlogistic##memory:memory()} option to increase the memory limit{p_end}\n");
        return 499;
    }
    extabledf& t = net->t[i];
    const std::size_t bsz = static_cast<std::size_t>(net->blksz) * static_cast<std::size_t>(net->szNode);
    try {
        // Places before index that have no block yet stay null, and exNode allocates them when it
        // gets there.
        if (static_cast<int>(t.blocks.size()) <= index) t.blocks.resize(static_cast<std::size_t>(index) + 1);
        t.blocks[static_cast<std::size_t>(index)].reset(new unsigned char[bsz]());
    } catch (const std::bad_alloc&) {
        return 909;
    }
    t.bytes += bsz;
    return 0;
}

int exInit(exnetdf* net) {
    // A node is a header followed directly by its nv sums, which allows 56 bytes for the header:
    // 80 bytes for three covariates. If exnode grows past that, neighbouring nodes would overlap.
    net->szNode = 8 * (net->nv + 1) + 48;
    for (int i = 0; i < 2; ++i) {
        extabledf& t = net->t[i];
        t = extabledf{};
        // Without a chosen size the first real prime is taken, as position 0 has no slots.
        t.kp = net->hashidx > 0 ? net->hashidx : 1;
        t.p = exprime(t.kp);
        t.mxcol = t.p / 10;
        if (const int rc = exAllocBlock(net, i, 0); rc) return rc;
        try {
            t.nodes.assign(static_cast<std::size_t>(t.p), nullptr);
            t.in.assign(static_cast<std::size_t>(t.p), 0);
        } catch (const std::bad_alloc&) {
            return 909;
        }
    }
    return 0;
}

exnode* exNode(exnetdf* net, int i, const double* v, const double* pair, double key) {
    if (i != 0 && i != 1) {
        net->rc = 498;
        return nullptr;
    }
    extabledf& t = net->t[i];
    // Nodes are handed out in order from the current block, and the next block is fetched when
    // this one is full. They belong to the table and are not freed singly.
    if (t.used == net->blksz) {
        if (t.cur + 1 >= kExMaxBlocks) {
            net->rc = -909;
            return nullptr;
        }
        ++t.cur;
        t.used = 0;
        if (static_cast<int>(t.blocks.size()) <= t.cur || !t.blocks[static_cast<std::size_t>(t.cur)])
            if (const int rc = exAllocBlock(net, i, t.cur); rc) {
                net->rc = rc;
                return nullptr;
            }
    }
    auto* n = reinterpret_cast<exnode*>(t.blocks[static_cast<std::size_t>(t.cur)].get() +
                                        static_cast<std::size_t>(t.used) * static_cast<std::size_t>(net->szNode));
    n->wt = 0;
    n->key = key;
    n->v = reinterpret_cast<double*>(n + 1);
    n->pair[0] = net->ng > 0 ? pair[0] : 0;
    n->pair[1] = net->ng > 0 ? pair[1] : 0;
    n->left = n->right = nullptr;
    // The sums are copied into the node, so the caller may go on changing its v.
    std::memcpy(n->v, v, sizeof(double) * static_cast<std::size_t>(net->nv));
    ++t.used;
    return n;
}

std::int64_t exHash(const exnetdf& net, const double* v, const double* pair, int i) {
    // Zeros are passed over, so (5,0) and (0,5) land in one bucket and exFind tells them apart.
    // Table i matters through its number of slots.
    std::uint32_t h = 0;
    for (int j = 0; j < net.nv; ++j)
        if (v[j] != 0) h = exHashf(net, v[j], h);
    if (net.ng > 0) h = exHashf(net, pair[0], h);
    return hashcode_epilog(h, static_cast<std::uint32_t>(net.t[i].p));
}

double exSnap(const exnetdf& net, double key) {
    // Whole keys are exact already, and zero has no exponent to build a grid from. Lookup and
    // insertion both snap, so they compare like with like.
    if (key != 0 && key != std::floor(key))
        key = stround(key, std::ldexp(1.0, static_cast<int>(std::logb(key) + net.gexp)));
    return key;
}

exnode* exLookup(exnetdf* net, const double* v, const double* pair, int i, double key) {
    // Null means absent or interrupted; net->rc tells which.
    key = exSnap(*net, key);
    exnode* root = net->t[i].nodes[static_cast<std::size_t>(exHash(*net, v, pair, i))];
    exnode* parent = nullptr;
    return root ? exFind(net, root, v, pair, &parent, key) : nullptr;
}

exnode* exUpdate(exnetdf* net, const double* v, const double* pair, int i, double key) {
    // Returns the node for the vector, old or new. A new one has weight 0 and the caller adds to
    // it, which is how equal vectors are merged.
    key = exSnap(*net, key);
    extabledf& t = net->t[i];
    const std::int64_t h = exHash(*net, v, pair, i);
    exnode*& root = t.nodes[static_cast<std::size_t>(h)];
    if (!root) {
        exnode* n = exNode(net, i, v, pair, key);
        if (!n) return nullptr;
        root = n;
        // The slots in use are listed in order of first use, so the next stage visits these and
        // not the whole array.
        t.in[static_cast<std::size_t>(t.N++)] = static_cast<std::int32_t>(h);
        return n;
    }
    exnode* parent = nullptr;
    if (exnode* q = exFind(net, root, v, pair, &parent, key)) return q;
    if (net->rc) return nullptr;
    // Counts the nodes that found their bucket occupied; exSize judges by it whether the next
    // table has to grow.
    ++t.collisions;
    exnode* n = exNode(net, i, v, pair, key);
    if (!n) return nullptr;
    if (!parent) {
        net->rc = 498;
        return nullptr;
    }
    (key > parent->key ? parent->right : parent->left) = n;
    return n;
}

int exEnumerate(exnetdf* net, exsummdf* s, const exdatadf& d, int log, int* last) {
    const int k = net->nv;
    const bool groups = net->ng > 0;
    // Each observation's stage goes to the table of its parity, so the starting stage takes the
    // other one. With a first observation of 1, the root is in table 0, observation 1 in table 1,
    // and observation 2 overwrites table 0.
    int c = static_cast<int>((d.first - 1) % 2);
    {
        const std::vector<double> zero(static_cast<std::size_t>(k), 0.0);
        const double pair[2] = {0, 0};
        exnode* root = exUpdate(net, zero.data(), pair, c, 0);
        if (!root) return net->rc ? net->rc : aborted();
        // The tiny logistic start leaves nearly the whole range of a double for the counts to grow
        // in.
        root->wt = net->poisson ? 0 : 0x1p-1022;
    }
    int g = net->ng == 1 ? 0 : -1;
    if (net->ng == 1) {
        s->GSY = s->gsy.empty() ? s->SY : s->gsy[0];
        s->GN = s->gn.empty() ? s->N : s->gn[0];
        s->K = 0;
    }
    if (log) {
        const outlev_keeper keep;
        outlevs.c_outlev = 1;
        if (!net->poisson) spouttml("\n");
        spouttml("{text}Enumerating sample-space combinations:\n");
    }
    std::vector<double> v(static_cast<std::size_t>(k) + 1);
    for (std::int32_t o = 0; o < d.n; ++o) {
        if (const int b = brk(); b) return b;
        const std::int32_t obs = d.first + o;
        const int P = static_cast<int>(obs % 2);
        const double w = d.w[static_cast<std::size_t>(o)];
        double E = 0;
        if (!d.expo.empty()) {
            E = d.expo[static_cast<std::size_t>(o)];
            if (!(E < stmissing)) return errmsgline("exposure() has missing values", 416);
        }
        if (groups) {
            s->gstate = 1;
            const bool change = net->ng > 1 &&
                                (o == 0 || std::fabs(d.grp[static_cast<std::size_t>(o)] - d.grp[static_cast<std::size_t>(o) - 1]) >
                                               net->eps * std::fabs(d.grp[static_cast<std::size_t>(o) - 1]));
            if (change) {
                // The first record of a group, including the very first observation, brings in
                // that group's totals and restarts its weight K.
                s->gstate = 2;
                if (++g >= net->ng) return aborted();
                s->GSY = s->gsy[static_cast<std::size_t>(g)];
                s->GN = s->gn[static_cast<std::size_t>(g)];
                s->K = 0;
            }
            // K includes the present record before its states are tested, since pair[0] will
            // include its response.
            s->K += w;
        }
        exUpdateCond(d, o, s, groups);
        // Runs while c is intact: it reads the size and collisions of c, then clears P, which c's
        // nodes are about to fill.
        if (const int rc = exSize(net, P, c); rc) return rc == 909 ? error(909) : rc;
        const double* x = d.x.data() + static_cast<std::size_t>(o) * static_cast<std::size_t>(k);
        const extabledf& tc = net->t[c];
        for (std::int32_t b = 0; b < tc.N; ++b) {
            const std::int32_t idx = tc.in[static_cast<std::size_t>(b)];
            if (idx < 0 || idx >= tc.p || !tc.nodes[static_cast<std::size_t>(idx)]) return aborted();
            if (const int rc = exTraverse(net, s, tc.nodes[static_cast<std::size_t>(idx)], x, v.data(), P, w, E); rc) {
                if (rc == 909 || rc == -909) {
                    char buf[120];
                    std::snprintf(buf, sizeof buf, "out of memory on observation %d, number of enumerations %lld\n", obs,
                                  static_cast<long long>(net->nnodes(P)));
                    errtml(buf);
                    if (rc == -909) errtml("{error}{p}exceeded exact logistic/Poisson memory limits{p_end}\n");
                    return error(909);
                }
                // Code 498 has no message of its own yet, while the others passed on here were
                // reported where they arose or are a break.
                return rc == 498 ? aborted() : rc;
            }
        }
        if (log) {
            char buf[120];
            std::snprintf(buf, sizeof buf, "observation %d:{col 18}enumerations = %10lld\n", obs,
                          static_cast<long long>(net->nnodes(P)));
            spouttmlat(1, buf);
        }
        // The stage just built becomes the source of the next one; its predecessor is discarded
        // when exSize prepares that table.
        c = P;
    }
    *last = c;
    return 0;
}

}  // namespace talvo
