// Kova built-ins for weighted cross products: cross and quadcross
// (X'diag(w)Z with optional constant columns), crossdev and quadcrossdev
// (the same about given means). The argument forms, their checks, the row
// mask and the choice of the symmetric or general shape live here; the sums
// are formed by the kernels of kova_xprod.cpp.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/kova/numerics/kova_xprod.h"

namespace talvo {

using namespace kovabi;

namespace {

// The arguments of one call; absent ones are null.
struct xpargs {
    mobjdf* X = nullptr;
    mobjdf* xc = nullptr;
    mobjdf* x = nullptr;
    mobjdf* w = nullptr;
    mobjdf* Z = nullptr;
    mobjdf* zc = nullptr;
    mobjdf* z = nullptr;
};

bool flagof(const mobjdf* f) { return f && first(f) != 0.0; }

bool badflag(const mobjdf* f) { return f && (notmat(f) || notrealarg(f) || not1x1(f)); }
bool badweight(const mobjdf* w) { return w && (notmat(w) || notrealarg(w) || notvec(w)); }
bool badmeans(const mobjdf* v) {
    return v && (notmat(v) || notrealarg(v) || (v->rows != 1 && fail(3202)));
}
bool baddata(const mobjdf* m) { return notmat(m) || notrealarg(m); }

// Rows of X against Z, elements of w against Z's rows.
bool notconform(const xpargs& a) {
    const i64 n = a.Z->rows;
    if (a.X->rows != n && !isscalar(a.X)) return fail(3200);
    if (a.w && nel(a.w) != n && !isscalar(a.w)) return fail(3200);
    return false;
}

// A row of means as doubles: the entries of v (none when v is null).
std::vector<double> meansof(const mobjdf* v) {
    std::vector<double> out;
    if (v)
        for (i64 c = 0, N = nel(v); c < N; ++c) out.push_back(rel(v, c));
    return out;
}

bool anymissing(const std::vector<double>& v) {
    for (double x : v)
        if (miss(x)) return true;
    return false;
}

// The mask, the shape and the sums of a checked call; the result or null.
mobjdf* compute(const xpargs& a, bool quad, bool dev) {
    xprodjob j;
    j.X = a.X;
    j.Z = a.Z;
    j.n = a.Z->rows;
    j.xone = a.X->rows != j.n;
    j.k = j.xone ? 1 : a.X->cols;
    j.l = a.Z->cols;
    j.xc = flagof(a.xc);
    j.zc = flagof(a.zc);
    j.quad = quad;
    j.skipzero = !dev;
    const bool sym = a.Z == a.X && j.xc == j.zc && a.z == a.x;
    const i32 m = j.k + (j.xc ? 1 : 0);
    const i32 o = sym ? m : j.l + (j.zc ? 1 : 0);

    // Means: X's (or m) entries, Z's (or o) entries.
    const std::vector<double> xm = meansof(a.x), zm = meansof(a.z);
    bool zeros = false;
    if (dev) {
        const i64 xk = a.X->cols, zl = a.Z->cols;
        if ((static_cast<i64>(xm.size()) != xk && static_cast<i64>(xm.size()) != m) ||
            (!sym && static_cast<i64>(zm.size()) != zl && static_cast<i64>(zm.size()) != o)) {
            fail(3200);
            return nullptr;
        }
        zeros = anymissing(xm) || (!sym && anymissing(zm));
        if (j.xc && static_cast<i64>(xm.size()) == m && static_cast<i64>(xm.size()) != xk) j.cx = 1.0 - xm.back();
        if (j.zc && !sym && static_cast<i64>(zm.size()) == o && static_cast<i64>(zm.size()) != zl)
            j.cz = 1.0 - zm.back();
        if (!j.xone) j.xm = xm.data();
        j.zm = zm.data();
    }

    mobjdf* r = m_mktmpnz(kElReal, m, o);
    if (!r) return nullptr;
    if (zeros || nel(r) == 0) {
        std::memset(dbl(r), 0, static_cast<std::size_t>(nel(r)) * sizeof(double));
        return r;
    }
    auto* touse = static_cast<unsigned char*>(m_malloc(static_cast<std::uint64_t>(j.n)));
    if (!touse) {
        mo_freemat(r);
        return nullptr;
    }
    j.touse = touse;
    int rc = xprod_touse(touse, a.X, a.w, a.Z);
    if (rc == 0) {
        // n weights are read per row; a 1 x 1 weight serves every row.
        if (a.w && nel(a.w) == j.n)
            j.w = a.w;
        else if (a.w)
            j.wone = first(a.w);
        rc = sym ? xprod_sym(j, dbl(r)) : xprod_general(j, dbl(r));
    }
    std::free(touse);
    if (rc) {
        mo_freemat(r);
        return nullptr;
    }
    return r;
}

// cross(X, Z), (X, w, Z), (X, xc, Z, zc), (X, xc, w, Z, zc).
void crossproduct(int n, bool quad) {
    xpargs a;
    switch (n) {
    case 2: a = {arg(n, 0), nullptr, nullptr, nullptr, arg(n, 1)}; break;
    case 3: a = {arg(n, 0), nullptr, nullptr, arg(n, 1), arg(n, 2)}; break;
    case 4: a = {arg(n, 0), arg(n, 1), nullptr, nullptr, arg(n, 2), arg(n, 3)}; break;
    case 5: a = {arg(n, 0), arg(n, 1), nullptr, arg(n, 2), arg(n, 3), arg(n, 4)}; break;
    default: return void(fail(3001));
    }
    if (baddata(a.X) || badflag(a.xc) || badweight(a.w) || baddata(a.Z) || badflag(a.zc) || notconform(a)) return;
    if (mobjdf* r = compute(a, quad, false)) result(n, r);
}

// crossdev(X, x, Z, z), (X, x, w, Z, z), (X, xc, x, Z, zc, z),
// (X, xc, x, w, Z, zc, z).
void dcrossproduct(int n, bool quad) {
    xpargs a;
    switch (n) {
    case 4: a = {arg(n, 0), nullptr, arg(n, 1), nullptr, arg(n, 2), nullptr, arg(n, 3)}; break;
    case 5: a = {arg(n, 0), nullptr, arg(n, 1), arg(n, 2), arg(n, 3), nullptr, arg(n, 4)}; break;
    case 6: a = {arg(n, 0), arg(n, 1), arg(n, 2), nullptr, arg(n, 3), arg(n, 4), arg(n, 5)}; break;
    case 7: a = {arg(n, 0), arg(n, 1), arg(n, 2), arg(n, 3), arg(n, 4), arg(n, 5), arg(n, 6)}; break;
    default: return void(fail(3001));
    }
    if (baddata(a.X) || badflag(a.xc) || badmeans(a.x) || badweight(a.w) || baddata(a.Z) || badflag(a.zc) ||
        badmeans(a.z) || notconform(a))
        return;
    if (mobjdf* r = compute(a, quad, true)) result(n, r);
}

void bicrossproduct(int n) {
    mvm.m_xeqerrid = "cross()";
    crossproduct(n, false);
}
void biquadcrossproduct(int n) {
    mvm.m_xeqerrid = "quadcross()";
    crossproduct(n, true);
}
void bidcrossproduct(int n) {
    mvm.m_xeqerrid = "crossdev()";
    dcrossproduct(n, false);
}
void biquaddcrossproduct(int n) {
    mvm.m_xeqerrid = "quadcrossdev()";
    dcrossproduct(n, true);
}

}  // namespace

void kova_bi_cross_install() {
    cbilist[128] = bicrossproduct;
    cbilist[131] = biquadcrossproduct;
    cbilist[129] = bidcrossproduct;
    cbilist[132] = biquaddcrossproduct;
}

}  // namespace talvo
