// The Kova built-in _ghk: multivariate normal probabilities P(Y <= x),
// Y ~ N(0, V), by the GHK simulator. The variables are reordered and V
// factored (pivchol, with the rank-reducing cholesky and shift), the
// uniforms are drawn on the interpreter thread (Halton, Hammersley, the
// system's generator or the caller's), and the draws are averaged in
// parallel (m1norm_smp, one share per thread in m1norm_calc_part), with the
// derivatives with respect to the limits and to the Cholesky factor.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/base/worksplit.h"
#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/kova/numerics/kova_seq.h"
#include "engine/statfn/statfn.h"
#include "engine/statfn/urand.h"

namespace talvo {

using namespace kovabi;

namespace {

constexpr double g_pr[20] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71};
constexpr double kEps = 0x1p-52;
constexpr int kMaxDim = 20;
constexpr double kHugeEta = 1e300;

// Position of L(k, j), k >= j, in the derivative row of a d x d factor:
// by column j, then row k.
i64 lpos(i64 d, i64 k, i64 j) { return j * d - j * (j - 1) / 2 + (k - j); }

// The problem as the simulation sees it.
struct ghkdf {
    i64 d = 0;         // order of V
    i64 m = 0;         // effective dimension
    int mode = 1;      // 0 probability, 1 and derivatives, 2 and uniforms
    int method = 2;    // 1 Halton, 2 Hammersley, 3 generator, 4 caller's
    i64 n = 0;         // draws
    i64 start = 0;     // start index N of the sequences
    int anti = 0;      // 1 with antithetic copies
    const double* x = nullptr;  // reordered limits (d)
    const double* L = nullptr;  // factor, d x d row-major
    const double* U = nullptr;  // caller's uniforms (method 4)
    i64 ucols = 0;
};

// --- ordering and factorisation -----------------------------------------

// Moves variable j (row and column of V, limit, p entry) to position to,
// the ones in between up by one.
void shift(double* V, double* x, double* p, i64 d, i64 j, i64 to) {
    for (i64 a = j; a < to; ++a) {
        std::swap(x[a], x[a + 1]);
        std::swap(p[a], p[a + 1]);
        for (i64 c = 0; c < d; ++c) std::swap(V[a * d + c], V[(a + 1) * d + c]);
        for (i64 r = 0; r < d; ++r) std::swap(V[r * d + a], V[r * d + a + 1]);
    }
}

// The rank-reducing factorisation of the first *m variables of V into L.
// 0, 3352 when nothing is left, or 1 for a break.
int cholesky(double* V, double* x, double* p, double* L, i64 d, i64* m) {
restart:
    std::fill(L, L + d * d, 0.0);
    for (i64 j = 0; j < *m; ++j) {
        if (brk()) return 1;
        double t = V[j * d + j];
        for (i64 l = 0; l < j; ++l) t -= L[j * d + l] * L[j * d + l];
        if (t > 100.0 * kEps * V[j * d + j] * static_cast<double>(j + 1)) {
            const double ljj = std::sqrt(t);
            L[j * d + j] = ljj;
            for (i64 k = j + 1; k < *m; ++k) {
                double s = V[k * d + j];
                for (i64 l = 0; l < j; ++l) s -= L[j * d + l] * L[k * d + l];
                L[k * d + j] = s / ljj;
            }
            continue;
        }
        if (*m == 1) return 3352;
        --*m;
        if (j < *m) {
            shift(V, x, p, d, j, *m);
            goto restart;
        }
        for (i64 c = 0; c < d; ++c) L[j * d + c] = L[c * d + j] = 0.0;
        break;
    }
    return 0;
}

// The plain factorisation of V (d x d, every variable kept) into the work
// matrix L by the LAPACK worker: 0, -3 when V is not positive definite, or
// the worker's run-time code (1 for a break).
int plainchol(const double* V, mobjdf* L) {
    const i64 d = L->rows;
    std::copy(V, V + d * d, dbl(L));
    bi_cholesky_u(L);
    if (xrcstate.m_xrc) return xrcstate.m_xrc;
    for (i64 k = 0; k < d; ++k)
        if (miss(dbl(L)[k * d + k])) return -3;
    return 0;
}

// Reorders the variables and factors V. Returns the status: 0, -1 (a limit
// far below the mean), -2 (no finite limit), -3 (factorisation failed), or
// a run-time code (3351, 3352, 1).
int pivchol(double* x, double* V, mobjdf* Lm, double* p, i64 d, i64* m, bool plain) {
    double* L = dbl(Lm);
    for (i64 k = 0; k < d * d; ++k)
        if (miss(V[k])) return fail(3351), 3351;
    double smax = 0.0;
    for (i64 j = 0; j < d; ++j) smax = std::max(smax, std::sqrt(std::max(V[j * d + j], 0.0)));
    std::vector<double> key(static_cast<std::size_t>(d));
    std::vector<char> free(static_cast<std::size_t>(d), 0);
    for (i64 j = 0; j < d; ++j) {
        const double sj = std::sqrt(V[j * d + j]);
        if (!(sj > 0.0) || miss(x[j])) {
            if (plain) return -3;
            free[j] = 1;
            key[j] = 100.0;
            continue;
        }
        const double z = x[j] / sj;
        if (z <= -50.0)
            key[j] = 0.0;
        else if (z >= 50.0 || (0.1 * smax > sj && z < 1.0))
            key[j] = 100.0;
        else
            key[j] = z + 50.0;
        if (key[j] < 1e-8) return -1;
    }
    std::vector<i64> ord(static_cast<std::size_t>(d));
    for (i64 j = 0; j < d; ++j) ord[j] = j;
    i64 last = d - 1;
    for (i64 j = 0; j <= last;) {
        if (free[ord[j]]) {
            std::swap(ord[j], ord[last]);
            --last;
        } else {
            ++j;
        }
    }
    *m = last + 1;
    if (*m == 0) return -2;
    for (i64 i = 0; i < *m; ++i) {
        i64 best = i;
        for (i64 k = i + 1; k < *m; ++k)
            if (key[ord[k]] < key[ord[best]]) best = k;
        std::swap(ord[i], ord[best]);
    }
    const std::vector<double> x0(x, x + d), V0(V, V + d * d);
    for (i64 k = 0; k < d; ++k) {
        p[k] = static_cast<double>(ord[k] + 1);
        x[k] = x0[ord[k]];
        for (i64 c = 0; c < d; ++c) V[k * d + c] = V0[ord[k] * d + ord[c]];
    }
    if (plain) {
        const int st = plainchol(V, Lm);
        if (st < 0) std::fill(L, L + d * d, 0.0);
        return st;
    }
    return cholesky(V, x, p, L, d, m);
}

// --- the simulation -------------------------------------------------------

// Radical inverse of N in base b.
double radinv(i64 N, double b) {
    const i64 base = static_cast<i64>(b);
    double u = 0.0, f = 1.0 / b;
    for (; N > 0; N /= base, f /= b) u += static_cast<double>(N % base) * f;
    return u;
}

// The uniforms of every draw (n x (m - 1), row-major), on this thread.
// 0, or 1 for a break.
int draw_uniforms(const ghkdf& g, double* u) {
    const i64 w = g.m - 1;
    std::vector<double> cur(static_cast<std::size_t>(w));
    i64 N = g.start < 0 ? 5 * static_cast<i64>(g_pr[g.m - 2]) : g.start;
    auto hbase = [&g](i64 k) { return g.method == 1 ? g_pr[k] : g_pr[k - 1]; };
    if (g.method == 1 || g.method == 2)
        for (i64 k = 0; k < w; ++k) {
            if (g.method == 2 && k == 0) {
                const double s = static_cast<double>(2 * N - 1) / static_cast<double>(2 * g.n);
                cur[0] = s - std::floor(s);
            } else {
                cur[k] = radinv(N, hbase(k));
            }
        }
    const double step = 1.0 / static_cast<double>(g.n);
    for (i64 v = 0; v < g.n; ++v) {
        if (brk()) return 1;
        double* row = u + v * w;
        for (i64 k = 0; k < w; ++k) {
            switch (g.method) {
            case 3: row[k] = urnuni(); break;
            case 4: row[k] = g.U[v * g.ucols + k]; break;
            default:
                if (g.method == 2 && k == 0) {
                    cur[0] += step;
                    if (cur[0] >= 1.0) cur[0] -= 1.0;
                } else {
                    cur[k] = halton_next(cur[k], hbase(k), true);
                }
                row[k] = cur[k];
            }
        }
    }
    return 0;
}

// One thread's arrays: the recursion's values and its running means.
struct partdf {
    std::vector<double> e, f, lam, eta, q, D, dlogx, u;
    double prob = 0.0;
    std::vector<double> dp, dL;
    int status = 0;
};

// One step of the recursion for variable k of a draw with uniforms u.
// False when the limit is missing.
bool t1ansform_smp(const ghkdf& g, partdf& w, const double* u, i64 k) {
    const double xk = g.x[k];
    if (miss(xk)) return false;
    double c = xk;
    for (i64 l = 0; l < k; ++l) c -= g.L[k * g.d + l] * w.eta[l];
    const double e = std::clamp(c / g.L[k * g.d + k], -30.0, 30.0);
    const double f = stnormal(e), phi = normald(e);
    w.e[k] = e;
    w.f[k] = f;
    w.lam[k] = phi / f;
    if (k < g.m - 1) {
        // A uniform of 0 (the generator gives one now and then) or 1 puts
        // eta at -inf or +inf: a huge value of that sign stands for it,
        // never the missing value, which would count as +inf.
        const double pk = u[k] * f;
        w.eta[k] = pk <= 0.0 ? -kHugeEta : pk >= 1.0 ? kHugeEta : inormal(pk);
        w.q[k] = u[k] * phi / normald(w.eta[k]);
    }
    return true;
}

// d log P / d x_k of the draw into w.dlogx, through D(j, k) = de_j / dx_k.
void deriva_smp(const ghkdf& g, partdf& w) {
    const i64 m = g.m, d = g.d;
    for (i64 k = 0; k < m; ++k) {
        double* D = w.D.data();
        D[k] = 1.0 / g.L[k * d + k];
        double s = w.lam[k] * D[k];
        for (i64 j = k + 1; j < m; ++j) {
            double t = 0.0;
            for (i64 i = k; i < j; ++i) t += g.L[j * d + i] * w.q[i] * D[i];
            D[j] = -t / g.L[j * d + j];
            s += w.lam[j] * D[j];
        }
        w.dlogx[k] = s;
    }
}

// Adds value into the running mean e at 1-based position c; a missing or
// undefined value counts as 0.
void runmean(double& e, double value, double c) {
    if (!std::isfinite(value) || miss(value)) value = 0.0;
    e += (value - e) / c;
}

// The draws lo ... hi - 1 into w. uni holds the draws' uniforms; out, when
// set, receives the uniforms used ((a n) x (d - 1)).
void m1norm_calc_part(const ghkdf& g, partdf& w, const double* uni, double* out, i64 lo, i64 hi) {
    const i64 m = g.m, d = g.d, a = g.anti ? 2 : 1;
    std::vector<double>& u = w.u;
    for (i64 v = lo; v < hi; ++v)
        for (i64 i = 0; i < a; ++i) {
            const double* src = uni + v * (m - 1);
            for (i64 k = 0; k < m - 1; ++k) u[k] = i ? 1.0 - src[k] : src[k];
            if (out)
                for (i64 k = 0; k < m - 1; ++k) out[(a * v + i) * (d - 1) + k] = u[k];
            double P = 1.0;
            for (i64 k = 0; k < m; ++k) {
                if (!t1ansform_smp(g, w, u.data(), k)) {
                    if (!w.status) w.status = 3351;
                    return;
                }
                P *= w.f[k];
            }
            const double c = static_cast<double>(a * v + i + 1);
            runmean(w.prob, P, c);
            if (g.mode == 0) continue;
            deriva_smp(g, w);
            for (i64 k = 0; k < m; ++k) {
                runmean(w.dp[k], w.dlogx[k] * P, c);
                // d e_l / d L(k, j) follows the recursion of D(l, k) from
                // its value at l = k, -e_k / L(k, k) for j = k and
                // -eta_j / L(k, k) below, so d log P / d L(k, j) is -e_k
                // or -eta_j times d log P / d x_k.
                const double base = w.dlogx[k] * P;
                for (i64 j = 0; j <= k; ++j) {
                    // At an infinite eta the term is undefined: it counts as 0.
                    const double seed = j == k                               ? -w.e[k]
                                        : std::fabs(w.eta[j]) >= kHugeEta ? std::nan("")
                                                                          : -w.eta[j];
                    runmean(w.dL[lpos(d, k, j)], seed * base, c);
                }
            }
        }
}

// The simulated probability into r[0], with the derivatives into dp and dL
// (modes 1 and 2) and the uniforms used into out (mode 2). 0, or a code.
int m1norm_smp(const ghkdf& g, double* r, double* dp, double* dL, double* out) {
    if (g.m < 2 || g.m > kMaxDim) return fail(3300), 3300;
    const i64 m = g.m, d = g.d, nd = d * (d + 1) / 2;
    std::unique_ptr<double[]> uni(new (std::nothrow) double[static_cast<std::size_t>(g.n * (m - 1))]);
    if (!uni) return fail(3996), 3996;
    if (draw_uniforms(g, uni.get())) return 1;
    const smpsplitdf sp = smp_split(g.n, 10);
    std::vector<partdf> parts;
    try {
        parts.resize(static_cast<std::size_t>(std::max(sp.T, 1)));
        for (partdf& w : parts) {
            for (auto* v : {&w.e, &w.f, &w.lam, &w.eta, &w.q, &w.D, &w.dlogx, &w.u}) v->assign(static_cast<std::size_t>(m), 0.0);
            w.dp.assign(static_cast<std::size_t>(m), 0.0);
            w.dL.assign(static_cast<std::size_t>(nd), 0.0);
        }
    } catch (const std::bad_alloc&) {
        return fail(3996), 3996;
    }
    std::vector<i64> ends(parts.size(), 0);
    for_each_share(sp, g.n, [&](int t, i64 lo, i64 hi) {
        ends[t] = hi;
        if (lo < hi) m1norm_calc_part(g, parts[t], uni.get(), out, lo, hi);
    });
    double prob = 0.0;
    for (std::size_t t = 0; t < parts.size(); ++t) {
        const partdf& w = parts[t];
        if (w.status) return fail(w.status), w.status;
        const double share = static_cast<double>(ends[t]) / static_cast<double>(g.n);
        prob += share * w.prob;
        if (g.mode == 0) continue;
        for (i64 k = 0; k < m; ++k) dp[k] += share * w.dp[k];
        for (i64 k = 0; k < nd; ++k) dL[k] += share * w.dL[k];
    }
    r[0] = prob;
    r[1] = static_cast<double>((g.anti ? 2 : 1) * g.n);
    return 0;
}

// --- the built-in ---------------------------------------------------------

// The matrices the built-in makes, released unless handed to the result.
struct ghkmats {
    std::vector<mobjdf*> m;
    ~ghkmats() {
        for (mobjdf* x : m)
            if (x) mo_freemat(x);
    }
    mobjdf* make(i32 rows, i32 cols) {
        mobjdf* x = m_mkmat(m_tname, kElReal, rows, cols);
        if (x) {
            std::fill(dbl(x), dbl(x) + nel(x), 0.0);
            m.push_back(x);
        }
        return x;
    }
};

// An option value truncated toward zero; missing stays missing.
double optval(const mobjdf* o, i64 k, double dflt) {
    if (k >= nel(o)) return dflt;
    const double v = dbl(o)[k];
    return miss(v) ? v : std::trunc(v);
}

void bi_ghk(int nargs) {
    mvm.m_xeqerrid = "_ghk()";
    const mobjdf* x = arg(nargs, 0);
    const mobjdf* V = arg(nargs, 1);
    const mobjdf* o = arg(nargs, 2);
    const mobjdf* U = nargs > 3 ? arg(nargs, 3) : nullptr;
    if (notmat(x) || notmat(V) || notmat(o) || notarray(x) || notarray(V) || notarray(o)) return;
    if (U && notmat(U)) return;
    if (V->rows != V->cols && fail(3200)) return;
    const i32 d = V->rows;
    if ((x->rows != 1 && x->cols != 1) && fail(3200)) return;
    if (nel(x) != d && fail(3200)) return;
    if (U && (notrealarg(U) || (U->cols < d - 1 && fail(3200)))) return;
    if (notrealarg(o) || notrealarg(x) || notrealarg(V)) return;

    ghkdf g;
    g.d = d;
    const double mode = optval(o, 0, 1), method = optval(o, 1, 2);
    const double n = optval(o, 2, 100.0 * d), start = optval(o, 3, 0), anti = optval(o, 4, 0);
    const double piv = optval(o, 5, 1);
    if (!(mode == 0 || mode == 1 || mode == 2)) return void(fail(3001));
    if (!(method >= 1 && method <= 4)) return void(fail(3300));
    if (!(n >= 1 && n <= 2147483647.0)) return void(fail(3300));
    if (miss(start) || std::fabs(start) > 1e15) return void(fail(3300));
    g.mode = static_cast<int>(mode);
    g.method = static_cast<int>(method);
    g.n = static_cast<i64>(n);
    g.start = static_cast<i64>(start);
    g.anti = anti != 0.0;
    const int pivmode = piv < 0 ? 0 : (piv > 2 ? 1 : static_cast<int>(piv));
    if (g.mode == 2 && U) return void(fail(3258));
    if (g.method == 4 && !U) return void(fail(3257));
    if (U) {
        g.n = U->rows;
        g.start = 0;
        if (g.n < 1) return void(fail(3300));
        g.U = U->vkind ? nullptr : dbl(U);
        g.ucols = U->cols;
    }
    const i64 a = g.anti ? 2 : 1;
    if (g.mode == 2 && a * g.n > 2147483647) return void(fail(3996));

    ghkmats w;
    mobjdf* uo = g.mode == 2 ? w.make(static_cast<i32>(a * g.n), std::max(d - 1, 0)) : nullptr;
    mobjdf* Lm = w.make(d, d);
    mobjdf* pm = w.make(1, d);
    mobjdf* xm = w.make(1, d);
    mobjdf* Vm = w.make(d, d);
    mobjdf* rm = w.make(1, 2);
    mobjdf* dpm = g.mode ? w.make(1, d) : nullptr;
    mobjdf* dLm = g.mode ? w.make(1, d * (d + 1) / 2) : nullptr;
    if ((g.mode == 2 && !uo) || !Lm || !pm || !xm || !Vm || !rm || (g.mode && (!dpm || !dLm))) return;
    if (U && U->vkind) {
        // Views are read once into an array.
        mobjdf* uc = m_dupmat(U);
        if (!uc || viewtoarray(uc)) return;
        w.m.push_back(uc);
        g.U = dbl(uc);
    }
    for (i64 k = 0; k < d; ++k) {
        dbl(xm)[k] = dbl(x)[k];
        dbl(pm)[k] = static_cast<double>(k + 1);
    }
    std::copy(dbl(V), dbl(V) + nel(V), dbl(Vm));

    i64 m = d;
    int status;
    if (pivmode == 0) {
        status = plainchol(dbl(Vm), Lm);
    } else {
        status = pivchol(dbl(xm), dbl(Vm), Lm, dbl(pm), d, &m, pivmode == 1);
    }
    if (status > 0) return void(fail(status));
    double* r = dbl(rm);
    if (status < 0) {
        m = 0;
        for (i64 k = 0; k < d; ++k) dbl(pm)[k] = static_cast<double>(k + 1);
        std::fill(dbl(Lm), dbl(Lm) + nel(Lm), 0.0);
        r[0] = status == -1 ? 0.0 : status == -2 ? 1.0 : kKovaMisval;
        if (status == -3 && g.mode) {
            std::fill(dbl(dpm), dbl(dpm) + nel(dpm), kKovaMisval);
            std::fill(dbl(dLm), dbl(dLm) + nel(dLm), kKovaMisval);
        }
    } else if (m == 0) {
        r[0] = 1.0;  // no variable: the sure event
    } else if (m == 1) {
        if (miss(dbl(xm)[0])) return void(fail(3351));
        const double l11 = dbl(Lm)[0], z = dbl(xm)[0] / l11, phi = normald(z);
        r[0] = stnormal(z);
        if (g.mode) {
            dbl(dpm)[0] = phi / l11;
            dbl(dLm)[0] = -z * phi / l11;
        }
    } else {
        g.m = m;
        g.x = dbl(xm);
        g.L = dbl(Lm);
        if (m1norm_smp(g, r, g.mode ? dbl(dpm) : nullptr, g.mode ? dbl(dLm) : nullptr, uo ? dbl(uo) : nullptr))
            return;
    }
    mobjdf* mm = w.make(1, 1);
    if (!mm) return;
    dbl(mm)[0] = static_cast<double>(m);
    std::vector<mobjdf*> elems = {rm, Lm, pm, mm};
    if (g.mode) elems.insert(elems.end(), {dpm, dLm});
    if (g.mode == 2) elems.push_back(uo);
    mobjdf* res = m_mkmat(m_tname, kElPointer, 1, static_cast<i32>(elems.size()));
    if (!res) return;
    for (std::size_t k = 0; k < elems.size(); ++k) pelreplace(res, static_cast<i64>(k), elems[k]);
    // The elements now live through the pointers; the rest is released.
    std::erase_if(w.m, [&elems](mobjdf* p) { return std::find(elems.begin(), elems.end(), p) != elems.end(); });
    result(nargs, res);
}

}  // namespace

void kova_bi_ghk_install() { cbilist[297] = bi_ghk; }

}  // namespace talvo
