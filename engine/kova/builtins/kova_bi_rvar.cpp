// Kova built-ins that return matrices of random variates (rnormal, rgamma,
// rbeta, rbinomial, rnbinomial, rt, rpoisson, rhypergeometric, rdiscrete
// through its alias table) and of discrete distribution values (the Poisson,
// binomial, negative binomial and hypergeometric families), with their
// parameters broadcast.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/output/output.h"
#include "engine/statfn/statfn.h"
#include "engine/statfn/urand.h"

namespace talvo {

using namespace kovabi;

namespace {

// Builds matrices of random draws and of discrete distribution values from parameter matrices
// whose single rows or columns are stretched to fit. Most random built-ins read a row and a column
// count, size the result as that many blocks of the parameter shape, and let fillblocks() call the
// generator. rdiscrete() instead builds an alias table and draws cell by cell, while the
// distribution functions go through dist_gen() and return one value per parameter cell. Errors
// travel in m_xrc, and an unfinished result is released before the handler returns.
constexpr i64 kMaxDim = 2147483647;

// Only prints, adding the newline itself; the error code is set separately by the callers with
// fail().
void errmsg(const std::string& text) {
    spouterrat((text + "\n").c_str());
}

// A row (which 0) or column (which 1) count: a real 1x1; negative prints a
// message; missing or too large is refused silently; else floored.
bool random_get_dim(const mobjdf* m, int which, i64* out) {
    if (notmat(m) || notrealarg(m) || not1x1(m)) return false;
    const double x = first(m);
    // The sign is tested before flooring, so -0.5 is refused, while 2.7 passes and becomes 2.
    if (x < 0) {
        errmsg(std::string(which ? "column" : "row") + " specification must be a nonnegative integer");
        return !fail(3300);
    }
    // The negated comparison also refuses a NaN. The bound keeps the later casts of a count to i32
    // in range.
    if (!(x <= 2147483647.0)) return !fail(3300);
    *out = static_cast<i64>(std::floor(x));
    return true;
}

bool notparam(const mobjdf* m) { return notmat(m) || notrealarg(m); }

// Whether two extents conform: equal, or either 1.
bool conform(i32 a, i32 b) { return a == b || a == 1 || b == 1; }

// The result of r x c blocks of R x C cells, its shape bounded (3300).
mobjdf* mkblocks(i64 r, i64 c, i32 R, i32 C) {
    i64 rows = 0, cols = 0;
    // The products are tested in 64 bits before the casts below. With r = 2 and R = 3 the result
    // has 6 rows; a count of 0 gives an empty extent.
    if (m_canmultiply(&rows, r, R) || m_canmultiply(&cols, c, C) || rows > kMaxDim || cols > kMaxDim) {
        fail(3300);
        return nullptr;
    }
    return m_mktmpnz(kElReal, static_cast<i32>(rows), static_cast<i32>(cols));
}

// Maps a result index to a parameter index: an extent of 1 is reused for every i, otherwise i is
// taken as it is.
inline i32 pick(i32 extent, i32 i) { return extent == 1 ? 0 : i; }

// Fills res in the fixed order: for each parameter cell (i, j), for each
// block row k, one call writes the c cells of row i + k*R at columns
// j + l*C. call(n, out, stride, i, j) draws with the parameters of (i, j).
// 0, or nonzero with m_xrc set (the result then released).
template <class G>
int fillblocks(mobjdf* res, i64 r, i64 c, i32 R, i32 C, G call) {
    // Cells of one full result row, the distance between rows in the row-by-row storage.
    const i64 width = c * C;
    long calls = 0;
    for (i32 i = 0; i < R; ++i)
        for (i32 j = 0; j < C; ++j)
            for (i64 k = 0; k < r; ++k) {
                // With R = 2, C = 3 and c = 2 the width is 6. For i = 1, k = 1, j = 2 the start is
                // (1 + 2) * 6 + 2 = 20, and stride 3 writes cells 20 and 23, which are columns 2
                // and 5 of row 3. Changing the loop order would change which cell receives which
                // draw.
                call(static_cast<long>(c), dbl(res) + (i + k * R) * width + j, static_cast<long>(C), i, j);
                // Polls for a break once per 500 calls, and only while no error is pending. The
                // test below then catches both a generator's error and a break.
                if (xrcstate.m_xrc == 0 && ++calls % 500 == 0) brk();
                if (xrcstate.m_xrc) {
                    mo_freemat(res);
                    return 1;
                }
            }
    return 0;
}

using gen1 = void (*)(long, double*, long, double);
using gen2 = void (*)(long, double*, long, double, double);

// The two parameter matrices are stretched against each other first, and the block counts apply to
// that common shape. A 3 x 1 first parameter and a 1 x 2 second one give R = 3 and C = 2, so r = 2
// and c = 1 return a 6 x 2 matrix.
void random_2pgen(int n, gen2 gen, const char* family) {
    i64 r = 0, c = 0;
    if (!random_get_dim(arg(n, 0), 0, &r) || !random_get_dim(arg(n, 1), 1, &c)) return;
    const mobjdf* p1 = arg(n, 2);
    const mobjdf* p2 = arg(n, 3);
    if (notparam(p1) || notparam(p2)) return;
    if (!conform(p1->rows, p2->rows) || !conform(p1->cols, p2->cols)) {
        errmsg(std::string(family) + " parameter matrices nonconform");
        return void(fail(3200));
    }
    const i32 R = std::max(p1->rows, p2->rows), C = std::max(p1->cols, p2->cols);
    mobjdf* res = mkblocks(r, c, R, C);
    if (!res) return;
    // A nonzero return means fillblocks() has already released res, so it must not be touched or
    // passed to result() afterwards.
    if (fillblocks(res, r, c, R, C, [&](long cnt, double* out, long stride, i32 i, i32 j) {
            gen(cnt, out, stride, rel(p1, pick(p1->rows, i), pick(p1->cols, j)),
                rel(p2, pick(p2->rows, i), pick(p2->cols, j)));
        }))
        return;
    result(n, res);
}

// A single parameter matrix sets the block shape itself, so neither a conformity test nor pick()
// is needed.
void random_1pgen(int n, gen1 gen) {
    i64 r = 0, c = 0;
    if (!random_get_dim(arg(n, 0), 0, &r) || !random_get_dim(arg(n, 1), 1, &c)) return;
    const mobjdf* p = arg(n, 2);
    if (notparam(p)) return;
    mobjdf* res = mkblocks(r, c, p->rows, p->cols);
    if (!res) return;
    if (fillblocks(res, r, c, p->rows, p->cols,
                   [&](long cnt, double* out, long stride, i32 i, i32 j) { gen(cnt, out, stride, rel(p, i, j)); }))
        return;
    result(n, res);
}

// The handlers from here on set the name in m_xeqerrid before any check can fail. The last
// argument supplies the words put before "parameter matrices nonconform".
void birnormal(int n) {
    mvm.m_xeqerrid = "rnormal()";
    random_2pgen(n, rnormal_, "mean and standard deviation");
}
void birgamma(int n) {
    mvm.m_xeqerrid = "rgamma()";
    random_2pgen(n, rgamma_, "gamma shape and scale");
}
void birbeta(int n) {
    mvm.m_xeqerrid = "rbeta()";
    random_2pgen(n, rbeta_, "beta shape");
}
void birbinomial(int n) {
    mvm.m_xeqerrid = "rbinomial()";
    random_2pgen(n, rbinomial_, "trials and probability");
}
void birnbinomial(int n) {
    mvm.m_xeqerrid = "rnbinomial()";
    random_2pgen(n, rnbinomial_, "negative binomial");
}
void birt(int n) {
    mvm.m_xeqerrid = "rt()";
    random_1pgen(n, rt_);
}
void birpoisson(int n) {
    mvm.m_xeqerrid = "rpoisson()";
    random_1pgen(n, rpoisson_);
}

void birhypergeometric(int n) {
    mvm.m_xeqerrid = "rhypergeometric()";
    i64 r = 0, c = 0;
    if (!random_get_dim(arg(n, 0), 0, &r) || !random_get_dim(arg(n, 1), 1, &c)) return;
    const mobjdf* p[3] = {arg(n, 2), arg(n, 3), arg(n, 4)};
    for (const mobjdf* m : p)
        if (notparam(m)) return;
    static const char* const kPairs[3] = {"N and K", "N and n", "K and n"};
    // Index pairs into p, in the same order as the labels in kPairs: (0,1), (0,2), (1,2).
    static const int kA[3] = {0, 0, 1}, kB[3] = {1, 2, 2};
    bool bad = false;
    // All three pairs are compared, since N and K may each conform with a 1 while N and n differ.
    // Row counts 3, 1 and 2 fail only for "N and n". Every mismatch is printed, rows before
    // columns, before the single 3200 below.
    for (int cols = 0; cols < 2; ++cols)
        for (int q = 0; q < 3; ++q) {
            const mobjdf* a = p[kA[q]];
            const mobjdf* b = p[kB[q]];
            if (!(cols ? conform(a->cols, b->cols) : conform(a->rows, b->rows))) {
                errmsg(std::string(kPairs[q]) + " parameter matrices nonconform");
                bad = true;
            }
        }
    if (bad) return void(fail(3200));
    const i32 R = std::max({p[0]->rows, p[1]->rows, p[2]->rows});
    const i32 C = std::max({p[0]->cols, p[1]->cols, p[2]->cols});
    mobjdf* res = mkblocks(r, c, R, C);
    if (!res) return;
    // Fractions are dropped from all three parameters before the draw, so 10.9 counts as 10.
    auto par = [&](int k, i32 i, i32 j) {
        return std::floor(rel(p[k], pick(p[k]->rows, i), pick(p[k]->cols, j)));
    };
    if (fillblocks(res, r, c, R, C, [&](long cnt, double* out, long stride, i32 i, i32 j) {
            rhypergeometric_(cnt, out, stride, par(0, i, j), par(1, i, j), par(2, i, j));
        }))
        return;
    result(n, res);
}

constexpr int kMaxTable = 10000;
// Serves both as the allowed error in the sum of the probabilities and as the margin within which
// a cell counts as exactly full.
constexpr double kAliasEps = 0x1p-42;

// The alias table of the k probabilities p: 0, or nonzero with m_xrc set.
int alias_table(const std::vector<double>& p, std::vector<double>* cutoff, std::vector<int>* alias) {
    const int k = static_cast<int>(p.size());
    double sum = 0.0;
    for (double x : p) {
        // Written as a negation so that a NaN is refused too.
        if (!(x >= 0.0 && x <= 1.0)) {
            errmsg("probabilities must be in [0,1]");
            return fail(3300);
        }
        sum += x;
    }
    if (!(std::fabs(sum - 1.0) <= kAliasEps)) {
        errmsg("sum of the probabilities must be 1");
        return fail(3300);
    }
    // The mean comes from the actual sum, not from 1/k, so the surpluses and shortages in e cancel
    // apart from rounding.
    const double mean = sum / k;
    std::vector<double> e(static_cast<std::size_t>(k));
    std::vector<int> under, over;
    cutoff->assign(static_cast<std::size_t>(k), 0.0);
    alias->resize(static_cast<std::size_t>(k));
    // Each cell starts with cutoff 0 and itself as alias. A cell that is never paired as
    // under-full keeps both, and a draw landing there returns the cell itself.
    for (int i = 0; i < k; ++i) {
        (*alias)[static_cast<std::size_t>(i)] = i;
        e[static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(i)] - mean;
        if (e[static_cast<std::size_t>(i)] < -kAliasEps) under.push_back(i);
        if (e[static_cast<std::size_t>(i)] > kAliasEps) over.push_back(i);
    }
    std::size_t ui = 0, oi = 0;
    int next = -1;  // an over-full cell that became under-full goes next
    long pairings = 0;
    // Each pass fills one under-full cell s from the current over-full cell g. For p = (0.1, 0.45,
    // 0.45) the mean is 1/3. Cell 0 gets cutoff 0.3 and alias 1, which leaves cell 1 short by
    // about 0.117. Cell 1 goes next, with cutoff 0.65 and alias 2, and that uses up the surplus of
    // cell 2.
    for (;;) {
        int s;
        if (next >= 0) {
            s = next;
            next = -1;
        } else if (ui < under.size()) {
            s = under[ui++];
        } else {
            s = -1;
        }
        // The table is complete when both sides run out together; a remainder on one side alone
        // ends in 3498.
        if (s < 0 && oi >= over.size()) return 0;
        if (s < 0 || oi >= over.size()) return fail(3498);
        const int g = over[oi];
        const auto su = static_cast<std::size_t>(s), gu = static_cast<std::size_t>(g);
        (*cutoff)[su] = 1.0 + e[su] / mean;
        (*alias)[su] = g;
        // e[su] is negative, so this takes the shortage of s out of the surplus of g. The cutoff
        // above must be computed first, because e[su] is then cleared.
        e[gu] += e[su];
        e[su] = 0.0;
        if (e[gu] <= kAliasEps) {
            // g has no surplus left and leaves the over-full list. If it fell below the margin, it
            // must be filled itself before the list of under-full cells continues.
            ++oi;
            if (e[gu] < -kAliasEps) next = g;
        }
        if (++pairings % 500 == 0 && brk()) return 1;
    }
}

void birdiscrete(int n) {
    mvm.m_xeqerrid = "rdiscrete()";
    const mobjdf* pm = arg(n, 2);
    // Either orientation of vector is accepted. This check comes before the counts are read, so a
    // bad shape is reported first.
    if (notparam(pm) || ((pm->rows != 1 && pm->cols != 1) && fail(3201))) return;
    i64 r = 0, c = 0;
    if (!random_get_dim(arg(n, 0), 0, &r) || !random_get_dim(arg(n, 1), 1, &c)) return;
    const i64 k = nel(pm);
    // A single outcome is refused as well, even with probability 1.
    if (k < 2) {
        errmsg("invalid distribution");
        return void(fail(3300));
    }
    if (k > kMaxTable) {
        errmsg("exceeded maximum table size of " + std::to_string(kMaxTable));
        return void(fail(3300));
    }
    std::vector<double> cutoff;
    std::vector<int> alias;
    // Covers the vectors allocated here and inside alias_table(), turning a failed allocation into
    // 3900. When alias_table() returns nonzero, m_xrc is already set.
    try {
        std::vector<double> p(static_cast<std::size_t>(k));
        for (i64 q = 0; q < k; ++q) p[static_cast<std::size_t>(q)] = rel(pm, q);
        if (alias_table(p, &cutoff, &alias)) return;
    } catch (const std::bad_alloc&) {
        return void(fail(3900));
    }
    mobjdf* res = m_mktmpnz(kElReal, static_cast<i32>(r), static_cast<i32>(c));
    if (!res) return;
    double* d = dbl(res);
    // Two uniforms are used per cell, row by row, whether or not the alias is needed, so the
    // number of draws depends only on r and c.
    for (i64 q = 0, N = r * c; q < N; ++q) {
        // Picks one of the k cells with equal chance: with k = 4, a uniform of 0.6 gives
        // floor(2.4) = 2.
        const auto j = static_cast<std::size_t>(std::floor(urnuni() * static_cast<double>(k)));
        const double u2 = urnuni();
        // Outcomes count from 1. With cutoff 0.3 and alias 1 in cell 0, u2 = 0.2 returns 1 and u2
        // = 0.5 returns 2.
        d[q] = u2 < cutoff[j] ? static_cast<double>(j) + 1.0 : alias[j] + 1.0;
    }
    result(n, res);
}

// The distribution values: every argument real and a matrix; rows and
// columns 1 or the largest; the function applied to each broadcast cell.
template <class F>
void dist_gen(int n, const char* family, bool hyper, F f) {
    // There is room for four arguments here and in v below. n must also match the number of values
    // f reads, since only the first n entries of v are filled.
    std::array<const mobjdf*, 4> a{};
    i32 R = 0, C = 0;
    for (int q = 0; q < n; ++q) {
        a[static_cast<std::size_t>(q)] = arg(n, q);
        if (notparam(a[static_cast<std::size_t>(q)])) return;
        R = std::max(R, a[static_cast<std::size_t>(q)]->rows);
        C = std::max(C, a[static_cast<std::size_t>(q)]->cols);
    }
    // Needs a pass of its own, because R and C are final only after all arguments have been seen.
    // A 1 x 3 and a 2 x 1 argument give a 2 x 3 result; a 3 x 1 with a 2 x 1 is refused.
    for (int q = 0; q < n; ++q) {
        const mobjdf* m = a[static_cast<std::size_t>(q)];
        if ((m->rows != 1 && m->rows != R) || (m->cols != 1 && m->cols != C)) {
            errmsg(std::string(family) + (hyper ? "(n,m,k,x) matrices nonconform" : " parameter matrices nonconform"));
            return void(fail(3200));
        }
    }
    mobjdf* res = m_mktmpnz(kElReal, R, C);
    if (!res) return;
    double v[4];
    long cells = 0;
    for (i32 i = 0; i < R; ++i)
        for (i32 j = 0; j < C; ++j) {
            for (int q = 0; q < n; ++q) {
                const mobjdf* m = a[static_cast<std::size_t>(q)];
                v[q] = rel(m, pick(m->rows, i), pick(m->cols, j));
                // The hypergeometric functions receive whole numbers; the other families get their
                // arguments unrounded.
                if (hyper) v[q] = std::floor(v[q]);
            }
            dbl(res)[i64{i} * C + j] = f(v);
            if (xrcstate.m_xrc == 0 && ++cells % 500 == 0) brk();
            // Stops at the first error from f or at a break, and no partly filled matrix is
            // returned.
            if (xrcstate.m_xrc) return mo_freemat(res);
        }
    result(n, res);
}

using dfn2 = double (*)(double, double);
using dfn3 = double (*)(double, double, double);
using dfn4 = double (*)(double, double, double, double);

// F is a template argument, so the lambda captures nothing and only spreads v over the parameters
// of F. dist3 and dist4h do the same for three and four.
template <dfn2 F>
void dist2(int n, const char* name, const char* family) {
    mvm.m_xeqerrid = name;
    dist_gen(n, family, false, [](const double* v) { return F(v[0], v[1]); });
}
template <dfn3 F>
void dist3(int n, const char* name, const char* family) {
    mvm.m_xeqerrid = name;
    dist_gen(n, family, false, [](const double* v) { return F(v[0], v[1], v[2]); });
}
// Passes hyper as true, which floors the arguments and changes the message to family + "(n,m,k,x)
// matrices nonconform".
template <dfn4 F>
void dist4h(int n, const char* name, const char* family) {
    mvm.m_xeqerrid = name;
    dist_gen(n, family, true, [](const double* v) { return F(v[0], v[1], v[2], v[3]); });
}

void bipoissonp(int n) { dist2<poissonp>(n, "poissonp()", "Poisson"); }
void bipoisson(int n) { dist2<poisson>(n, "poisson()", "Poisson"); }
void bipoissontail(int n) { dist2<poissontail>(n, "poissontail()", "Poisson"); }
void biinvpoisson(int n) { dist2<invpoisson>(n, "invpoisson()", "Poisson"); }
void biinvpoissontail(int n) { dist2<invpoissontail>(n, "invpoissontail()", "Poisson"); }
void bibinomialp(int n) { dist3<binomialp>(n, "binomialp()", "binomial"); }
void binbinomialp(int n) { dist3<nbinomialp>(n, "nbinomialp()", "negative binomial"); }
void binbinomial(int n) { dist3<nbinomial>(n, "nbinomial()", "negative binomial"); }
void binbinomialtail(int n) { dist3<nbinomialtail>(n, "nbinomialtail()", "negative binomial"); }
void biinvnbinomial(int n) { dist3<invnbinomial>(n, "invnbinomial()", "negative binomial"); }
void biinvnbinomialtail(int n) { dist3<invnbinomialtail>(n, "invnbinomialtail()", "negative binomial"); }
void bihypergeometric(int n) { dist4h<hypergeometric>(n, "hypergeometric()", "hypergeometric"); }
void bihypergeometricp(int n) { dist4h<hypergeometricp>(n, "hypergeometricp()", "hypergeometricp"); }

}  // namespace

// Ties each handler to its index in cbilist. The indexes are not in ascending order, as 457 for
// rt() comes before 456, and 455 is not set here; a new entry needs an index that is not already
// taken.
void kova_bi_rvar_install() {
    cbilist[447] = birnormal;
    cbilist[448] = birdiscrete;
    cbilist[449] = birpoisson;
    cbilist[450] = birgamma;
    cbilist[451] = birbinomial;
    cbilist[452] = birbeta;
    cbilist[453] = birhypergeometric;
    cbilist[454] = birnbinomial;
    cbilist[457] = birt;
    cbilist[456] = bihypergeometric;
    cbilist[458] = bihypergeometricp;
    cbilist[459] = binbinomialp;
    cbilist[460] = binbinomial;
    cbilist[461] = binbinomialtail;
    cbilist[462] = biinvnbinomial;
    cbilist[463] = biinvnbinomialtail;
    cbilist[464] = bibinomialp;
    cbilist[465] = bipoissonp;
    cbilist[466] = bipoisson;
    cbilist[467] = bipoissontail;
    cbilist[468] = biinvpoisson;
    cbilist[469] = biinvpoissontail;
}

}  // namespace talvo
