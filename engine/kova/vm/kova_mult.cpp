// Kova's "*" (matrix product, scaling by a 1x1 operand, string repetition),
// "^" (scalar power), "/" (scalar division, else elementwise by a scalar)
// and "#" (Kronecker product). The product's row
// pass runs over shares of rows in parallel and gives the same bits for any
// thread count: every element is accumulated by one thread in one order.
// Dense real products run it blocked, over packed copies of both operands
// with a tile of the result in registers, in that same order.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/base/worksplit.h"
#include "engine/expr/fn_math.h"
#include "engine/kova/vm/kova_complex.h"
#include "engine/kova/compiler/kova_emit.h"
#include "engine/kova/vm/kova_operators.h"
#include "engine/kova/vm/kova_opsupport.h"

namespace talvo {

using namespace kovaop;

namespace {

using i32 = std::int32_t;
using i64 = std::int64_t;

void zapmat(double* d, i64 n) {
    for (i64 k = 0; k < n; ++k) d[k] = kKovaMisval;
}

// Operand data as plain arrays: a view is read into a local copy.
struct plain {
    std::vector<double> copy;
    const double* re = nullptr;
    const double* im = nullptr;  // null for a real operand
    explicit plain(const mobjdf* m) {
        const i64 n = nel(m);
        if (m->vkind) {
            copy.resize(static_cast<std::size_t>(n));
            for (i64 k = 0; k < n; ++k) copy[static_cast<std::size_t>(k)] = v_el1(m, k);
            re = copy.data();
        } else {
            re = dbl(m);
            if (iscx(m)) im = re + n;
        }
    }
};

// Row pass of the real product over rows lo ... hi-1: a row of A holding a
// missing value gives a row of `.`; else the rows of B are added with A's
// factors, zero factors skipped, from +0 in ascending l.
void realrows(double* C, const double* A, const double* B, i64 k, i64 m, i64 lo, i64 hi) {
    for (i64 i = lo; i < hi; ++i) {
        if (breakpending()) return;
        const double* a = A + i * k;
        double* c = C + i * m;
        bool missing = false;
        for (i64 l = 0; l < k && !missing; ++l) missing = miss(a[l]);
        if (missing) {
            zapmat(c, m);
            continue;
        }
        for (i64 j = 0; j < m; ++j) c[j] = 0.0;
        for (i64 l = 0; l < k; ++l) {
            const double f = a[l];
            if (f == 0.0) continue;
            const double* b = B + l * m;
            for (i64 j = 0; j < m; ++j) c[j] += f * b[j];
        }
    }
}

// Blocked form of realrows for dense work. Each element of C still gets
// +0, then A[i, l] * B[l, j] for l = 0 ... k-1 in ascending order, each
// product rounded before it is added; a partial sum waits in C between
// blocks of l, which changes no bit. Zero factors of A are not skipped
// here: 0 * b is +-0 for a finite b, and a sum that starts at +0 can never
// be -0, so adding it changes nothing. A non-finite b is either missing (its
// column of C becomes `.`) or NaN, which the caller routes to realrows.
// Rows of A holding a missing value are filled with `.` at the end.
//
// Blocks: a packed copy of B (kKC rows by kNC columns, NR-wide strips, l
// major) and a packed transposed copy of A (kMC rows by kKC, kMR-high
// strips, l major); a kMR x NR tile of C lives in registers, as two vectors
// of NR / 2 doubles per row: 16-byte vectors everywhere, 32-byte ones where
// the processor has them (with no fused multiply-add, so the same bits).
// (The 32-byte helpers are only ever inlined into the AVX tile.)
#pragma GCC diagnostic ignored "-Wpsabi"
using v2d = double __attribute__((vector_size(16)));
using v4d = double __attribute__((vector_size(32)));
constexpr i64 kMR = 4, kKC = 256, kMC = 64, kNC = 1024;

// Unaligned vector reads and writes of C and of the packed strips.
template <typename V>
[[gnu::always_inline]] inline V vld(const double* x) {
    V v;
    __builtin_memcpy(&v, x, sizeof v);
    return v;
}
template <typename V>
[[gnu::always_inline]] inline void vst(double* x, V v) {
    __builtin_memcpy(x, &v, sizeof v);
}

// One row of a tile: x0, x1 += f * (b0, b1), each product rounded on its
// own before it is added.
template <typename V>
[[gnu::always_inline]] inline void vrow(V& x0, V& x1, V b0, V b1, double f) {
    const V a = V{} + f;
    const V p = a * b0, q = a * b1;
    x0 += p;
    x1 += q;
}

// c (kMR rows, leading dimension ldc) += the product of the packed strips
// ap (kc x kMR) and bp (kc x NR), NR twice the lanes of V.
template <typename V>
[[gnu::always_inline]] inline void tilebody(const double* ap, const double* bp, i64 kc, double* c, i64 ldc) {
    constexpr i64 w = sizeof(V) / sizeof(double);
    V c00 = vld<V>(c), c01 = vld<V>(c + w);
    V c10 = vld<V>(c + ldc), c11 = vld<V>(c + ldc + w);
    V c20 = vld<V>(c + 2 * ldc), c21 = vld<V>(c + 2 * ldc + w);
    V c30 = vld<V>(c + 3 * ldc), c31 = vld<V>(c + 3 * ldc + w);
    for (i64 l = 0; l < kc; ++l, ap += kMR, bp += 2 * w) {
        const V b0 = vld<V>(bp), b1 = vld<V>(bp + w);
        vrow(c00, c01, b0, b1, ap[0]);
        vrow(c10, c11, b0, b1, ap[1]);
        vrow(c20, c21, b0, b1, ap[2]);
        vrow(c30, c31, b0, b1, ap[3]);
    }
    vst(c, c00), vst(c + w, c01);
    vst(c + ldc, c10), vst(c + ldc + w, c11);
    vst(c + 2 * ldc, c20), vst(c + 2 * ldc + w, c21);
    vst(c + 3 * ldc, c30), vst(c + 3 * ldc + w, c31);
}

void tile4(const double* ap, const double* bp, i64 kc, double* c, i64 ldc) { tilebody<v2d>(ap, bp, kc, c, ldc); }

[[gnu::target("avx")]] void tile8(const double* ap, const double* bp, i64 kc, double* c, i64 ldc) {
    tilebody<v4d>(ap, bp, kc, c, ldc);
}

using tilefn = void (*)(const double*, const double*, i64, double*, i64);

// An edge tile (mr <= kMR rows, nr <= NR columns) through a full local tile.
template <i64 NR, tilefn Tile>
void edgetile(const double* ap, const double* bp, i64 kc, double* c, i64 ldc, i64 mr, i64 nr) {
    alignas(32) double t[kMR * NR] = {};
    for (i64 r = 0; r < mr; ++r)
        for (i64 j = 0; j < nr; ++j) t[r * NR + j] = c[r * ldc + j];
    Tile(ap, bp, kc, t, NR);
    for (i64 r = 0; r < mr; ++r)
        for (i64 j = 0; j < nr; ++j) c[r * ldc + j] = t[r * NR + j];
}

struct alignedbuf {
    std::vector<v2d> v;
    double* get(i64 n) {
        v.resize(static_cast<std::size_t>((n + 1) / 2));
        return reinterpret_cast<double*>(v.data());
    }
};

template <i64 NR, tilefn Tile>
void realrows_blocked(double* C, const double* A, const double* B, i64 k, i64 m, i64 lo, i64 hi) {
    if (lo >= hi) return;
    for (i64 i = lo; i < hi; ++i) std::memset(C + i * m, 0, static_cast<std::size_t>(m) * sizeof(double));
    alignedbuf bbuf, abuf;
    double* bp = bbuf.get(kKC * ((std::min(m, kNC) + NR - 1) / NR * NR));
    double* ap = abuf.get(kKC * ((std::min(hi - lo, kMC) + kMR - 1) / kMR * kMR));
    for (i64 j0 = 0; j0 < m; j0 += kNC) {
        const i64 nc = std::min(kNC, m - j0);
        for (i64 l0 = 0; l0 < k; l0 += kKC) {
            const i64 kc = std::min(kKC, k - l0);
            // B[l0 .. l0+kc, j0 .. j0+nc] as NR-wide strips, zero padded.
            for (i64 js = 0; js < nc; js += NR) {
                double* d = bp + js * kc;
                const i64 w = std::min(NR, nc - js);
                for (i64 l = 0; l < kc; ++l, d += NR) {
                    const double* b = B + (l0 + l) * m + j0 + js;
                    for (i64 j = 0; j < NR; ++j) d[j] = j < w ? b[j] : 0.0;  // b + j stays in the row
                }
            }
            for (i64 i0 = lo; i0 < hi; i0 += kMC) {
                if (breakpending()) return;
                const i64 mc = std::min(kMC, hi - i0);
                // A[i0 .. i0+mc, l0 .. l0+kc] transposed into kMR-high strips.
                for (i64 is = 0; is < mc; is += kMR) {
                    double* d = ap + is * kc;
                    const i64 h = std::min(kMR, mc - is);
                    for (i64 r = 0; r < kMR; ++r) {
                        if (r >= h) {
                            for (i64 l = 0; l < kc; ++l) d[l * kMR + r] = 0.0;
                            continue;
                        }
                        const double* a = A + (i0 + is + r) * k + l0;
                        for (i64 l = 0; l < kc; ++l) d[l * kMR + r] = a[l];
                    }
                }
                for (i64 js = 0; js < nc; js += NR) {
                    const i64 w = std::min(NR, nc - js);
                    for (i64 is = 0; is < mc; is += kMR) {
                        const i64 h = std::min(kMR, mc - is);
                        double* c = C + (i0 + is) * m + j0 + js;
                        if (h == kMR && w == NR)
                            Tile(ap + is * kc, bp + js * kc, kc, c, m);
                        else
                            edgetile<NR, Tile>(ap + is * kc, bp + js * kc, kc, c, m, h, w);
                    }
                }
            }
        }
    }
    for (i64 i = lo; i < hi; ++i) {
        const double* a = A + i * k;
        for (i64 l = 0; l < k; ++l)
            if (miss(a[l])) {
                zapmat(C + i * m, m);
                break;
            }
    }
}

// The widest tile the processor runs, unless narrowed (kova_mult_wide_tiles).
// (Set while statics are made: the processor's features are read first.)
bool widetiles = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));

void cxrows(double* Cr, double* Ci, const plain& A, const plain& B, i64 k, i64 m, i64 lo, i64 hi) {
    for (i64 i = lo; i < hi; ++i) {
        if (breakpending()) return;
        const double* ar = A.re + i * k;
        const double* ai = A.im ? A.im + i * k : nullptr;
        double* cr = Cr + i * m;
        double* ci = Ci + i * m;
        bool missing = false;
        for (i64 l = 0; l < k && !missing; ++l) missing = miss(ar[l]);
        if (missing) {
            zapmat(cr, m);
            zapmat(ci, m);
            continue;
        }
        for (i64 j = 0; j < m; ++j) cr[j] = ci[j] = 0.0;
        for (i64 l = 0; l < k; ++l) {
            const double fr = ar[l], fi = ai ? ai[l] : 0.0;
            if (fr == 0.0 && fi == 0.0) continue;
            const double* br = B.re + l * m;
            if (B.im) {
                const double* bi = B.im + l * m;
                for (i64 j = 0; j < m; ++j) {
                    const double p = fr * br[j], q = fi * bi[j];
                    const double s = fr * bi[j], t = fi * br[j];
                    cr[j] += p - q;
                    ci[j] += s + t;
                }
            } else {
                for (i64 j = 0; j < m; ++j) {
                    const double p = fr * br[j], t = fi * br[j];
                    cr[j] += p - 0.0 * fi;
                    ci[j] += 0.0 * fr + t;
                }
            }
        }
    }
}

// The rows of the product under the thread rule, then the break test.
template <typename Rows>
bool rowpass(i64 n, Rows rows) {
    if (breakpending()) return !fail(kXrcBreak);
    const smpsplitdf s = smp_split(n, 10);
    for_each_share(s, n, [&](int, i64 lo, i64 hi) { rows(lo, hi); });
    return !brk();
}

// C = A * B for conforming real or complex operands (views read first).
bool product(mobjdf* C, const mobjdf* a, const mobjdf* b) {
    const plain A(a), B(b);
    const i64 n = a->rows, k = a->cols, m = b->cols;
    const i64 nc = n * m;
    double* cr = dbl(C);
    double* ci = iscx(C) ? cr + nc : nullptr;
    if (k == 0) {
        std::memset(cr, 0, static_cast<std::size_t>(nc * (ci ? 2 : 1)) * sizeof(double));
        return true;
    }
    // Small products, a B holding NaN and a sparse A (fewer than one factor
    // in eight nonzero: the row pass skips zero factors) keep the plain row
    // pass.
    bool blocked = !ci && n >= kMR && m >= 4 && k >= 8;
    for (i64 q = 0; blocked && q < k * m; ++q) blocked = !std::isnan(B.re[q]);
    if (blocked) {
        const i64 nonzero = n * k - std::count(A.re, A.re + n * k, 0.0);
        blocked = nonzero >= n * k / 8;
    }
    const bool ok = ci ? rowpass(n, [&](i64 lo, i64 hi) { cxrows(cr, ci, A, B, k, m, lo, hi); })
                       : blocked && widetiles
                           ? rowpass(n, [&](i64 lo, i64 hi) { realrows_blocked<8, tile8>(cr, A.re, B.re, k, m, lo, hi); })
                       : blocked
                           ? rowpass(n, [&](i64 lo, i64 hi) { realrows_blocked<4, tile4>(cr, A.re, B.re, k, m, lo, hi); })
                                 : rowpass(n, [&](i64 lo, i64 hi) { realrows(cr, A.re, B.re, k, m, lo, hi); });
    if (!ok) return false;
    // Column pass: a column of B holding a missing value.
    std::vector<char> colmiss(static_cast<std::size_t>(m), 0);
    for (i64 l = 0; l < k; ++l)
        for (i64 j = 0; j < m; ++j)
            if (miss(B.re[l * m + j])) colmiss[static_cast<std::size_t>(j)] = 1;
    for (i64 j = 0; j < m; ++j) {
        if (!colmiss[static_cast<std::size_t>(j)]) continue;
        for (i64 i = 0; i < n; ++i) {
            cr[i * m + j] = kKovaMisval;
            if (ci) ci[i * m + j] = kKovaMisval;
        }
    }
    // Overflow pass.
    for (i64 q = 0; q < nc; ++q) {
        if (std::isfinite(cr[q]) && (!ci || std::isfinite(ci[q]))) continue;
        cr[q] = kKovaMisval;
        if (ci) ci[q] = kKovaMisval;
    }
    return true;
}

void multcons(mobjdf* s, mobjdf* M) {
    const double v = rel(s, i64{0});
    mobjdf* res = reusable(M) ? M : m_mktmpnz(kElReal, M->rows, M->cols);
    if (!res) return;
    const i64 n = nel(M);
    double* d = dbl(res);
    if (brk()) {
        if (res != M) mo_freemat(res);
        return;
    }
    if (miss(v)) {
        zapmat(d, n);
    } else {
        for (i64 k = 0; k < n; ++k) {
            const double x = rel(M, k);
            d[k] = miss(x) ? kKovaMisval : fin(x * v);
        }
    }
    ppp(res);
}

void cmultcons(mobjdf* s, mobjdf* M) {
    const double sr = rel(s, i64{0}), si = iel(s, 0);
    mobjdf* res = m_mktmpnz(kElComplex, M->rows, M->cols);
    if (!res) return;
    const i64 n = nel(M);
    double* d = dbl(res);
    if (brk()) {
        mo_freemat(res);
        return;
    }
    if (miss(sr) || miss(si)) {
        zapmat(d, 2 * n);
    } else {
        for (i64 k = 0; k < n; ++k) cxmult(d + k, d + n + k, sr, si, rel(M, k), iel(M, k));
    }
    qppp(res);
}

// A real 1x1 count times a string matrix (operands in either stack order).
void opstrmult(const mobjdf* x, const mobjdf* S) {
    if (!isscalar(x)) return void(fail(3204));
    const double v = rel(x, i64{0});
    const i64 c = miss(v) || !(v > 0.0) || v > 2147483647.0 ? 0 : static_cast<i64>(v);
    mobjdf* res = m_mkmat(m_tname, kElString, S->rows, S->cols);
    if (!res) return;
    char buf[256];
    const i64 n = nel(S);
    for (i64 k = 0; k < n; ++k) {
        if (brk()) {
            mo_freemat(res);
            return;
        }
        i64 len = 0;
        const char* text = stext(S, k, buf, &len);
        if (repcell(res, k, text, len, static_cast<double>(c))) {
            mo_freemat(res);
            return;
        }
    }
    qppp(res);
}

// The operand pair as (re, im) of element 0.
void cxpair(const mobjdf* m, double* re, double* im) {
    *re = rel(m, i64{0});
    *im = iel(m, 0);
}

}  // namespace

void kova_mult_wide_tiles(bool on) { widetiles = on && __builtin_cpu_supports("avx"); }

void opmult() {
    mvm.m_xeqerrid = "*";
    mobjdf* l = mvm.m_stak[-1];
    mobjdf* r = mvm.m_stak[0];
    if (mo_isfcn(l) || mo_isfcn(r)) return void(fail(3102));
    if (isstr(l)) return isreal(r) ? opstrmult(r, l) : void(fail(3251));
    if (isstr(r)) return isreal(l) ? opstrmult(l, r) : void(fail(3251));
    // Pointers, structs and raw blocks are never read as numbers.
    if (!isnum(l) || !isnum(r)) return void(fail(3251));
    if (isreal(l) && isreal(r) && isscalar(l) && isscalar(r) && !l->vkind && !r->vkind) {
        const double a = dbl(l)[0], b = dbl(r)[0];
        mobjdf* res = m_mktsmat();
        if (!res) return;
        dbl(res)[0] = miss(a) || miss(b) ? kKovaMisval : fin(a * b);
        qppp(res);
    } else if (isscalar(l)) {
        isreal(l) && isreal(r) ? multcons(l, r) : cmultcons(l, r);
    } else if (isscalar(r)) {
        isreal(l) && isreal(r) ? multcons(r, l) : cmultcons(r, l);
    } else {
        if (l->cols != r->rows) return void(fail(3200));
        mobjdf* res = m_mktmpnz(isreal(l) && isreal(r) ? kElReal : kElComplex, l->rows, r->cols);
        if (!res) return;
        if (!product(res, l, r)) return mo_freemat(res);
        qppp(res);
    }
    if (!xrcstate.m_xrc) mvm.m_xeqerrid = nullptr;
}

void oppower() {
    mvm.m_xeqerrid = "^";
    mobjdf* l = mvm.m_stak[-1];
    mobjdf* r = mvm.m_stak[0];
    if (mo_isfcn(l) || mo_isfcn(r)) return void(fail(3102));
    if (!isscalar(l) || !isscalar(r)) return void(fail(3204));
    if (isstr(l) || isstr(r) || !isnum(l) || !isnum(r)) return void(fail(3251));
    mobjdf* res;
    if (isreal(l) && isreal(r)) {
        const double a = rel(l, i64{0}), b = rel(r, i64{0});
        if (!(res = m_mktsmat())) return;
        dbl(res)[0] = miss(a) || miss(b) ? kKovaMisval : kova_stpow(a, b);
    } else {
        double a, b, c, d;
        cxpair(l, &a, &b);
        cxpair(r, &c, &d);
        if (!(res = m_mktmpnz(kElComplex, 1, 1))) return;
        cxpower(dbl(res), dbl(res) + 1, a, b, c, d);
    }
    if (brk()) return mo_freemat(res);
    qppp(res);
    mvm.m_xeqerrid = nullptr;
}

void opdiv() {
    mvm.m_xeqerrid = "/";
    mobjdf* l = mvm.m_stak[-1];
    mobjdf* r = mvm.m_stak[0];
    if (mo_isfcn(l) || mo_isfcn(r)) return void(fail(3102));
    if (!isscalar(r)) return void(fail(3204));
    if (!isscalar(l)) {
        if (!isnum(l) || !isnum(r)) return void(fail(3251));
        opcdiv();
        if (!xrcstate.m_xrc) mvm.m_xeqerrid = nullptr;
        return;
    }
    if (isstr(l) || isstr(r) || !isnum(l) || !isnum(r)) return void(fail(3251));
    mobjdf* res;
    if (isreal(l) && isreal(r)) {
        const double a = rel(l, i64{0}), b = rel(r, i64{0});
        if (!(res = m_mktsmat())) return;
        dbl(res)[0] = b == 0.0 || miss(a) || miss(b) ? kKovaMisval : fin(a / b);
    } else {
        double a, b, c, d;
        cxpair(l, &a, &b);
        cxpair(r, &c, &d);
        if (!(res = m_mktmpnz(kElComplex, 1, 1))) return;
        cxdiv(dbl(res), dbl(res) + 1, a, b, c, d);
    }
    if (brk()) return mo_freemat(res);
    qppp(res);
    mvm.m_xeqerrid = nullptr;
}

void opdmult() {
    mvm.m_xeqerrid = "#";
    mobjdf* l = mvm.m_stak[-1];
    mobjdf* r = mvm.m_stak[0];
    if (mo_isfcn(l) || mo_isfcn(r)) return void(fail(3102));
    if (l->vkind || r->vkind) return void(fail(3103));
    if (!isnum(l) || !isnum(r)) return void(fail(3251));
    const i64 R = i64{l->rows} * r->rows, C = i64{l->cols} * r->cols;
    if (R > 2147483647 || C > 2147483647) return void(fail(3900));
    const bool cx = iscx(l) || iscx(r);
    mobjdf* res = m_mktmpnz(cx ? kElComplex : kElReal, static_cast<i32>(R), static_cast<i32>(C));
    if (!res) return;
    const i64 n = R * C;
    double* d = dbl(res);
    for (i32 i = 0; i < l->rows; ++i)
        for (i32 j = 0; j < l->cols; ++j) {
            const i64 ak = i64{i} * l->cols + j;
            for (i32 k = 0; k < r->rows; ++k)
                for (i32 q = 0; q < r->cols; ++q) {
                    const i64 bk = i64{k} * r->cols + q;
                    const i64 ck = (i64{i} * r->rows + k) * C + i64{j} * r->cols + q;
                    if (cx) {
                        cxmult(d + ck, d + n + ck, dbl(l)[ak], iel(l, ak), dbl(r)[bk], iel(r, bk));
                    } else {
                        const double a = dbl(l)[ak], b = dbl(r)[bk];
                        // A product that is not finite stores `.`, as "*" does.
                        d[ck] = miss(a) || miss(b) ? kKovaMisval : fin(a * b);
                    }
                }
        }
    qppp(res);
    mvm.m_xeqerrid = nullptr;
}

}  // namespace talvo
