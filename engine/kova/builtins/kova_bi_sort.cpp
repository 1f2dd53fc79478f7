// Kova built-ins that sort matrices: order (the permutation that puts the
// rows in order on key columns, after the shuffle shared with the dataset
// sort) and _collate (applies a permutation vector to the rows in place by
// following its cycles).
#include <cstring>
#include <vector>

#include "engine/data/sort.h"
#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/statfn/numutil.h"

namespace talvo {

using namespace kovabi;

namespace {

// --- order ----------------------------------------------------------------

// One index entry: the row and, for numeric X, the cells of the first two
// keys (moduli for complex X), so that most comparisons stay in the array
// instead of reaching into rows of X all over memory.
struct ordent {
    union {
        double k0;
        std::uint64_t pre;  // string arrays: the first 8 bytes, most significant first
    };
    double k1;
    i32 row;
};

// The first 8 bytes of a string cell (zeros after its end) as a number that
// orders as the bytes do.
std::uint64_t prefix8(const mstrdf* c) {
    const char* t = ctext(c);
    const i64 len = std::min<i64>(clen(c), 8);
    std::uint64_t v = 0;
    for (i64 i = 0; i < 8; ++i) v = (v << 8) | (i < len ? static_cast<unsigned char>(t[i]) : 0u);
    return v;
}

// Compares rows on the key list: each key is a column from 0 and a
// direction (1 ascending, -1 descending).
class rowcmp {
public:
    rowcmp(const mobjdf* x, std::vector<i32> cols, std::vector<int> dirs)
        : x_(x), cols_(std::move(cols)), dirs_(std::move(dirs)) {}

    double cell(i32 row, std::size_t key) const {
        const i32 j = cols_[key];
        if (iscx(x_)) {
            const i64 k = i64{row} * x_->cols + j;
            return stpythag(dbl(x_)[k], dbl(x_)[nel(x_) + k]);
        }
        return rel(x_, row, j);
    }
    bool numeric() const { return !isstr(x_); }
    bool strarray() const { return isstr(x_) && !x_->vkind; }
    std::uint64_t firstpre(i32 row) const { return prefix8(cells(x_)[i64{row} * x_->cols + cols_[0]]); }

    int operator()(const ordent& a, const ordent& b) const {
        std::size_t key = 0;
        if (numeric()) {
            if (a.k0 > b.k0) return dirs_[0];
            if (a.k0 < b.k0) return -dirs_[0];
            if (cols_.size() < 2) return 0;
            if (a.k1 > b.k1) return dirs_[1];
            if (a.k1 < b.k1) return -dirs_[1];
            key = 2;
        } else if (strarray()) {
            // Different prefixes decide the first key; equal ones need the
            // whole texts.
            if (a.pre != b.pre) return a.pre > b.pre ? dirs_[0] : -dirs_[0];
        }
        for (; key < cols_.size(); ++key) {
            const int c = isstr(x_) ? strcell(a.row, b.row, cols_[key]) : numcell(a.row, b.row, key);
            if (c != 0) return c * dirs_[key];
        }
        return 0;
    }

private:
    int numcell(i32 a, i32 b, std::size_t key) const {
        const double x = cell(a, key), y = cell(b, key);
        return x > y ? 1 : x < y ? -1 : 0;
    }
    int strcell(i32 a, i32 b, i32 j) const {
        if (!x_->vkind) {
            const int c = exstrcmp(cells(x_)[i64{a} * x_->cols + j], cells(x_)[i64{b} * x_->cols + j]);
            return (c > 0) - (c < 0);
        }
        char ba[260], bb[260];
        const int c = std::strcmp(v_sel(x_, a, j, ba), v_sel(x_, b, j, bb));
        return (c > 0) - (c < 0);
    }

    const mobjdf* x_;
    std::vector<i32> cols_;
    std::vector<int> dirs_;
};

// The quicksort over entries lo..hi with the last entry as pivot; the
// shorter side is sorted first (by recursion), the longer one by the loop.
// 1 when a break stops it.
int sortwrk(ordent* L, i64 lo, i64 hi, const rowcmp& cmp) {
    while (lo < hi) {
        if (breakpending()) return 1;
        i64 i = lo - 1, j = hi;
        const ordent piv = L[hi];
        for (;;) {
            while (cmp(L[++i], piv) < 0) {
            }
            do
                --j;
            while (j > i && cmp(L[j], piv) > 0);
            if (i >= j) break;
            std::swap(L[i], L[j]);
        }
        std::swap(L[i], L[hi]);
        if (i - lo < hi - i) {
            if (sortwrk(L, lo, i - 1, cmp)) return 1;
            lo = i + 1;
        } else {
            if (sortwrk(L, i + 1, hi, cmp)) return 1;
            hi = i - 1;
        }
    }
    return 0;
}

void biorder(int n) {
    mvm.m_xeqerrid = "order()";
    const mobjdf* x = arg(n, 0);
    const mobjdf* idx = arg(n, 1);
    if (notmat(x) || notmat(idx) || notarray(idx)) return;
    if (!(isnum(x) || isstr(x)) && fail(3256)) return;
    if (notrealarg(idx) || (idx->rows != 1 && fail(3202)) || (idx->cols > x->cols && fail(3200))) return;
    std::vector<i32> cols;
    std::vector<int> dirs;
    for (i64 k = 0; k < idx->cols; ++k) {
        const double d = dbl(idx)[k];
        if (!(d != 0.0 && d >= -x->cols && d <= x->cols) && fail(3300)) return;
        const i32 key = static_cast<i32>(d);
        if (key == 0 && fail(3300)) return;
        cols.push_back((key > 0 ? key : -key) - 1);
        dirs.push_back(key > 0 ? 1 : -1);
    }
    const i32 N = x->rows;
    std::vector<ordent> L;
    try {
        L.resize(static_cast<std::size_t>(N));
    } catch (const std::bad_alloc&) {
        return void(fail(3900));
    }
    for (i32 i = 0; i < N; ++i) L[i].row = i;
    if (!cols.empty() && N > 0) {
        const rowcmp cmp(x, cols, dirs);
        srndobs(0, N - 1);
        for (i32 t = 0; t < N; ++t) {
            const i32 a = rndobs();
            const i32 b = rndobs();
            std::swap(L[a].row, L[b].row);
        }
        if (cmp.numeric())
            for (ordent& e : L) {
                e.k0 = cmp.cell(e.row, 0);
                e.k1 = cols.size() > 1 ? cmp.cell(e.row, 1) : 0.0;
            }
        else if (cmp.strarray())
            for (ordent& e : L) e.pre = cmp.firstpre(e.row);
        if (sortwrk(L.data(), 0, N - 1, cmp)) return void(fail(kXrcBreak));
    }
    mobjdf* r = m_mktmpnz(kElReal, N, 1);
    if (!r) return;
    for (i32 i = 0; i < N; ++i) dbl(r)[i] = L[i].row + 1.0;
    result(n, r);
}

// --- _collate ---------------------------------------------------------------

void bi_collate(int n) {
    mvm.m_xeqerrid = "_collate()";
    mobjdf* x = arg(n, 0);
    const mobjdf* p = arg(n, 1);
    if (notmat(x) || notmat(p) || notarray(x) || notarray(p) || notrealarg(p) || (p->cols != 1 && fail(3203)) ||
        (p->rows != x->rows && fail(3200)))
        return;
    const i64 N = x->rows, C = x->cols;
    std::vector<i64> t;
    std::vector<unsigned char> seen;
    try {
        t.resize(static_cast<std::size_t>(N));
        seen.assign(static_cast<std::size_t>(N), 0);
    } catch (const std::bad_alloc&) {
        return void(fail(3900));
    }
    for (i64 i = 0; i < N; ++i) {
        const double v = dbl(p)[i];
        if (!(v >= 1.0 && v < static_cast<double>(N) + 1.0) && fail(3300)) return;
        t[i] = static_cast<i64>(v) - 1;
    }
    for (i64 i = 0; i < N; ++i) seen[t[i]] = 1;
    for (i64 i = 0; i < N; ++i)
        if (!seen[i] && fail(3303)) return;
    // Every cell is 8 bytes (doubles, or cell pointers); a complex X has
    // two planes.
    static_assert(sizeof(void*) == 8 && sizeof(double) == 8);
    auto* cellsx = static_cast<std::uint64_t*>(x->data);
    const int planes = iscx(x) ? 2 : 1;
    for (i64 j = 0; j < N; ++j) {
        i64 e = t[j];
        if (e == j) continue;
        if (brk()) return;
        while (e < j) e = t[e];
        for (int pl = 0; pl < planes; ++pl) {
            std::uint64_t* base = cellsx + pl * N * C;
            std::swap_ranges(base + e * C, base + e * C + C, base + j * C);
        }
        t[j] = e;
    }
    resultvoid(n);
}

}  // namespace

void kova_bi_sort_install() {
    cbilist[42] = biorder;
    cbilist[43] = bi_collate;
}

}  // namespace talvo
