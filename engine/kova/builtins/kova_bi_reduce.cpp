// Kova built-ins that reduce a matrix along its rows, its columns or as a
// whole: the plain and compensated sums, the extremes, the largest absolute
// values, and minindex (positions of the lowest or highest distinct values).
#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/matrix/matrix_arith.h"
#include "engine/statfn/accum.h"

namespace talvo {

using namespace kovabi;

namespace {

constexpr double kMinRealDouble = -0x1.fffffffffffffp+1023;
constexpr double kMinStDouble = -0x1.fffffffffffffp+1022;

enum { kAll = 0, kRows = 1, kCols = 2 };

// The shape of a reduction of x: one value, one per row or one per column.
i32 groups_rows(int dir, const mobjdf* x) { return dir == kRows ? x->rows : 1; }
i32 groups_cols(int dir, const mobjdf* x) { return dir == kCols ? x->cols : 1; }
inline i64 group(int dir, i32 i, i32 j) { return dir == kAll ? 0 : dir == kRows ? i : j; }

inline bool ok(double x) { return std::isfinite(x) && x < kKovaMisval; }

// One running sum: plain, or compensated with its error term.
template <bool Quad>
struct sumacc {
    double s = 0.0, e = 0.0;
    void add(double x) {
        if constexpr (Quad) {
            const double old = s;
            s = old + x;
            accumerr(&e, &s, &old, x);
        } else {
            s += x;
        }
    }
    double total() const { return Quad ? s + e : s; }
};

// The optional second argument of the sums and extremes: the missing rule.
// For the sums it is tested before X, for the extremes after; the codes and
// their order differ (1x1 before real for the sums).
bool missrule_sums(int n, bool* on) {
    *on = false;
    if (n < 2) return false;
    const mobjdf* m = arg(n, 1);
    if (notmat(m) || not1x1(m) || notrealarg(m)) return true;
    *on = first(m) != 0.0;
    return false;
}

template <int Dir, bool Quad>
void bisums(int n) {
    static const char* const kNames[2][3] = {{"sum()", "rowsum()", "colsum()"},
                                            {"quadsum()", "quadrowsum()", "quadcolsum()"}};
    mvm.m_xeqerrid = kNames[Quad][Dir];
    bool missrule;
    if (missrule_sums(n, &missrule)) return;
    const mobjdf* x = arg(n, 0);
    if (notmat(x) || notnum(x)) return;
    const i32 R = groups_rows(Dir, x), C = groups_cols(Dir, x);
    mobjdf* r = m_mktmpnz(x->eltype, R, C);
    if (!r) return;
    const i64 G = i64{R} * C;
    const bool cx = iscx(x);
    std::vector<sumacc<Quad>> re(static_cast<std::size_t>(G)), im(cx ? static_cast<std::size_t>(G) : 0);
    std::vector<char> dead(static_cast<std::size_t>(G), 0);
    const i64 N = nel(x);
    // Row by row, left to right; a column's accumulator still sees its
    // elements from top to bottom. An accumulator the missing rule ended
    // may take more elements: its result is `.` whatever it holds.
    if (Dir == kCols && !Quad && !cx && !x->vkind) {
        // Column sums of an array: branch-free, so the row pass vectorises.
        // Adding +0 for a missing element leaves a sum that started at +0
        // unchanged, bit for bit.
        const double* d = dbl(x);
        const i32 cols = x->cols;
        std::vector<double> acc(static_cast<std::size_t>(cols), 0.0);
        double* a = acc.data();
        for (i32 i = 0; i < x->rows; ++i) {
            const double* row = d + i64{i} * cols;
#pragma omp simd
            for (i32 j = 0; j < cols; ++j) a[j] += row[j] >= kKovaMisval ? 0.0 : row[j];
            if (missrule)
                for (i32 j = 0; j < cols; ++j) dead[static_cast<std::size_t>(j)] |= row[j] >= kKovaMisval;
        }
        for (i32 j = 0; j < cols; ++j) re[static_cast<std::size_t>(j)].s = a[j];
    } else if (Dir == kAll && !cx && !x->vkind) {
        // One accumulator over an array, in storage order.
        const double* d = dbl(x);
        sumacc<Quad> a;
        for (i64 k = 0; k < N; ++k) {
            const double v = d[k];
            if (!miss(v))
                a.add(v);
            else if (missrule)
                dead[0] = 1;
        }
        re[0] = a;
    } else if (!cx && !x->vkind) {
        const double* d = dbl(x);
        const i32 cols = x->cols;
        for (i32 i = 0; i < x->rows; ++i) {
            const double* row = d + i64{i} * cols;
            for (i32 j = 0; j < cols; ++j) {
                const double v = row[j];
                const auto g = static_cast<std::size_t>(group(Dir, i, j));
                if (!miss(v))
                    re[g].add(v);
                else if (missrule)
                    dead[g] = 1;
            }
        }
    } else {
        for (i32 i = 0; i < x->rows; ++i)
            for (i32 j = 0; j < x->cols; ++j) {
                const auto g = static_cast<std::size_t>(group(Dir, i, j));
                const i64 k = i64{i} * x->cols + j;
                const double v = rel(x, k);
                if (miss(v)) {
                    if (missrule) dead[g] = 1;
                    continue;
                }
                re[g].add(v);
                if (cx) im[g].add(dbl(x)[N + k]);
            }
    }
    double* d = dbl(r);
    for (i64 g = 0; g < G; ++g) {
        const auto u = static_cast<std::size_t>(g);
        double a = re[u].total(), b = cx ? im[u].total() : 0.0;
        // A sum that overflowed, or that landed among the missing codes
        // (two numbers just below `.` add up to one above it), is `.`.
        if (dead[u] || !ok(re[u].s) || !ok(a) || (cx && (!ok(im[u].s) || !ok(b)))) a = b = kKovaMisval;
        d[g] = a;
        if (cx) d[G + g] = b;
    }
    result(n, r);
}

template <int Dir>
void biminmaxes(int n) {
    static const char* const kNames[3] = {"minmax()", "rowminmax()", "colminmax()"};
    mvm.m_xeqerrid = kNames[Dir];
    const mobjdf* x = arg(n, 0);
    if (notmat(x) || notrealarg(x)) return;
    bool missrule = false;
    if (n == 2) {
        const mobjdf* m = arg(n, 1);
        if (notmat(m) || notrealarg(m) || not1x1(m)) return;
        missrule = first(m) != 0.0;
    }
    const i64 G = Dir == kAll ? 1 : Dir == kRows ? x->rows : x->cols;
    std::vector<double> lo(static_cast<std::size_t>(G), kKovaMisval), hi(static_cast<std::size_t>(G), kKovaMisval);
    std::vector<char> taken(static_cast<std::size_t>(G), 0);
    for (i32 i = 0; i < x->rows; ++i)
        for (i32 j = 0; j < x->cols; ++j) {
            const double v = rel(x, i, j);
            if (!missrule && !(v < kKovaMisval)) continue;
            const auto g = static_cast<std::size_t>(group(Dir, i, j));
            if (!taken[g]) {
                taken[g] = 1;
                lo[g] = hi[g] = v;
            } else if (v < lo[g]) {
                lo[g] = v;
            } else if (v > hi[g]) {
                hi[g] = v;
            }
        }
    mobjdf* r = Dir == kCols ? m_mktmpnz(kElReal, 2, x->cols)
                             : m_mktmpnz(kElReal, static_cast<i32>(G), 2);
    if (!r) return;
    double* d = dbl(r);
    for (i64 g = 0; g < G; ++g) {
        if (Dir == kCols) {
            d[g] = lo[static_cast<std::size_t>(g)];
            d[G + g] = hi[static_cast<std::size_t>(g)];
        } else {
            d[2 * g] = lo[static_cast<std::size_t>(g)];
            d[2 * g + 1] = hi[static_cast<std::size_t>(g)];
        }
    }
    result(n, r);
}

template <int Dir>
void bimaxabs(int n) {
    mvm.m_xeqerrid = Dir == kRows ? "rowmaxabs()" : "colmaxabs()";
    const mobjdf* x = arg(n, 0);
    if (notmat(x) || notnum(x)) return;
    const i32 G = Dir == kRows ? x->rows : x->cols;
    mobjdf* r = Dir == kRows ? m_mktmpnz(kElReal, G, 1) : m_mktmpnz(kElReal, 1, G);
    if (!r) return;
    double* d = dbl(r);
    for (i32 g = 0; g < G; ++g) d[g] = kMinRealDouble;
    const i64 N = nel(x);
    for (i32 i = 0; i < x->rows; ++i)
        for (i32 j = 0; j < x->cols; ++j) {
            const i64 k = i64{i} * x->cols + j;
            const double v = rel(x, k);
            if (miss(v)) continue;
            const double a = iscx(x) ? pythag(v, dbl(x)[N + k]) : std::fabs(v);
            double& m = d[Dir == kRows ? i : j];
            if (a > m) m = a;
        }
    for (i32 g = 0; g < G; ++g)
        if (d[g] == kMinRealDouble) d[g] = kKovaMisval;
    result(n, r);
}

void biminindex(int n) {
    mvm.m_xeqerrid = "minindex()";
    const mobjdf* v = arg(n, 0);
    const mobjdf* kk = arg(n, 1);
    mobjdf* iv = arg(n, 2);
    mobjdf* wv = arg(n, 3);
    if (notmat(v) || notrealarg(v) || ((v->rows != 1 && v->cols != 1) && fail(3201))) return;
    if (notmat(kk) || notrealarg(kk) || not1x1(kk)) return;
    const double k = first(kk);
    if (notmat(iv) || notarray(iv) || notmat(wv) || notarray(wv)) return;
    const i64 N = nel(v);
    bool highest = false;
    i64 want = N;
    if (!miss(k)) {
        highest = k < 0;
        const double a = std::fabs(k);
        want = a > 2147483647.0 ? N : std::min<i64>(N, static_cast<i64>(a));
    }
    // (value, position) of the elements that may rank, ordered by value with
    // positions ascending among equal values.
    std::vector<std::pair<double, i32>> el;
    std::vector<i64> starts, counts;
    try {
        if (want > 0) {
            el.reserve(static_cast<std::size_t>(N));
            for (i64 p = 0; p < N; ++p) {
                const double x = rel(v, p);
                if (x < kKovaMisval && (!highest || x > kMinStDouble)) el.emplace_back(x, static_cast<i32>(p));
            }
            if (highest)
                std::stable_sort(el.begin(), el.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            else
                std::stable_sort(el.begin(), el.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            i64 taken = 0;
            for (std::size_t q = 0; q < el.size() && static_cast<i64>(starts.size()) < want; ++q) {
                if (q == 0 || el[q].first != el[q - 1].first) {
                    starts.push_back(taken + 1);
                    counts.push_back(0);
                }
                ++counts.back();
                ++taken;
            }
            el.resize(static_cast<std::size_t>(taken));
        }
    } catch (const std::bad_alloc&) {
        return void(fail(3900));
    }
    const auto ranked = static_cast<i32>(starts.size());
    const auto total = static_cast<i32>(el.size());
    if (m_remkmat(wv, kElReal, 0, ranked, 2) || m_remkmat(iv, kElReal, 0, total, 1)) return;
    for (i32 r = 0; r < ranked; ++r) {
        dbl(wv)[2 * i64{r}] = static_cast<double>(starts[static_cast<std::size_t>(r)]);
        dbl(wv)[2 * i64{r} + 1] = static_cast<double>(counts[static_cast<std::size_t>(r)]);
    }
    for (i32 q = 0; q < total; ++q) dbl(iv)[q] = el[static_cast<std::size_t>(q)].second + 1.0;
    resultvoid(n);
}

}  // namespace

void kova_bi_reduce_install() {
    cbilist[133] = bisums<kAll, false>;
    cbilist[49] = bisums<kRows, false>;
    cbilist[50] = bisums<kCols, false>;
    cbilist[136] = bisums<kAll, true>;
    cbilist[134] = bisums<kRows, true>;
    cbilist[135] = bisums<kCols, true>;
    cbilist[139] = biminmaxes<kAll>;
    cbilist[137] = biminmaxes<kRows>;
    cbilist[138] = biminmaxes<kCols>;
    cbilist[103] = bimaxabs<kRows>;
    cbilist[104] = bimaxabs<kCols>;
    cbilist[360] = biminindex;
}

}  // namespace talvo
