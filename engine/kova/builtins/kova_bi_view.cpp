// Kova built-ins that make and inspect views onto the dataset (tv_view,
// tv_sview, tv_subview, tv_viewvars, tv_viewobs, kova_representation) and
// that pick rows or columns by a selector (select, tv_select), giving views
// again when the source is a view.
#include <cmath>
#include <cstring>

#include "engine/core/base/dataset_rec.h"
#include "engine/kova/builtins/kova_bidata.h"

namespace talvo {

using namespace kovabi;

namespace {

// The index block of a view: variable numbers, then the first observation
// (kind 1) or one observation per row (kind 2).
const i32* vblk(const mobjdf* v) { return static_cast<const i32*>(v->data); }
// r counts from 0. A kind 1 block holds one observation number after the variable numbers and the
// rows run on from it; a kind 2 block holds a number for each row. With cols = 2 and the block {5,
// 7, 11}, kind 1 puts row 3 at observation 11 + 3 = 14.
i32 vobs(const mobjdf* v, i64 r) {
    const i32* w = vblk(v);
    return v->vkind == 1 ? static_cast<i32>(w[v->cols] + r) : w[v->cols + r];
}

// Remakes v as a view of the given kind and shape holding blk; false with
// m_xrc set (v is then an empty array).
bool remkview(mobjdf* v, int eltype, int kind, i32 rows, const std::vector<i32>& blk, i32 cols) {
    if (m_remkmat(v, eltype, kind, rows, cols)) return false;
    // blk must already have the layout the kind implies: cols variable numbers, then 1 entry for
    // kind 1 or rows entries for kind 2. It is a separate vector, so v may be the very view whose
    // block it was built from.
    if (!blk.empty()) std::memcpy(v->data, blk.data(), blk.size() * sizeof(i32));
    return true;
}

// Shared body of tv_view and tv_sview; str picks the error name, the test flag given to the
// observation plan and the element type. V is remade in the last step, after the variables, the
// selection variable and the observations have been resolved, so an earlier error leaves it as it
// was.
void tv_view_u(int n, bool str) {
    mvm.m_xeqerrid = str ? "tv_sview()" : "tv_view()";
    mobjdf* V = arg(n, 0);
    const mobjdf* i = arg(n, 1);
    const mobjdf* j = arg(n, 2);
    const mobjdf* s = n == 4 ? arg(n, 3) : nullptr;
    if (notmat(V) || badvarspec(j) || badobsspec(i) || (s && badselvar(s))) return;
    std::vector<i32> blk;
    if (!fill_in_ivar(j, blk)) return;
    // The column count has to be taken here, because observation numbers are appended to the same
    // vector further down.
    const auto nv = static_cast<i32>(blk.size());
    // The plan keeps a pointer to its variable list while blk goes on growing, so the plan gets a
    // copy that stays put.
    std::vector<i32> vars(blk);
    obsplan p;
    p.vars = &vars;
    p.strtest = str;
    if (s) {
        const int v = getvarnum(s, 0, kReadSel);
        if (v == kVarFailed) return;
        p.sel = v;
    }
    if (!planobs(i, &p)) return;
    // A single range without a selection variable is an unbroken run, so its first observation
    // describes every row. Several ranges or a selection can leave gaps, and then each row needs
    // its own number.
    const int kind = i->rows <= 1 && p.sel == kSelNone ? 1 : 2;
    if (kind == 1) {
        // An empty view still names a first observation.
        blk.push_back(p.ranges.empty() ? 1 : p.ranges[0].first);
    } else {
        blk.reserve(blk.size() + static_cast<std::size_t>(p.count));
        p.walk([&](i32 obs) { blk.push_back(obs); });
    }
    if (!remkview(V, str ? kElString : kElReal, kind, static_cast<i32>(p.count), blk, nv)) return;
    resultvoid(n);
}

void bitv_view(int n) { tv_view_u(n, false); }
void bitv_sview(int n) { tv_view_u(n, true); }

// Rounds to the nearest integer, halves upward, within +-2147483647.
i64 roundidx(double x) {
    // Halves go up on both sides of zero: 2.5 gives floor(3.0) = 3 and -2.5 gives floor(-2.0) =
    // -2.
    const double r = std::floor(x + 0.5);
    // The limits are applied to the double, before the cast, since converting a double that i64
    // cannot hold is undefined.
    if (r > 2147483647.0) return 2147483647;
    if (r < -2147483647.0) return -2147483647;
    return static_cast<i64>(r);
}

using range = std::pair<i64, i64>;

// A single index over 1..n; false with 3300.
bool getrange1(double x, i64 n, range* out) {
    // A missing index stands for the whole extent; with n = 0 that is the pair (1, 0), which
    // counts as no elements.
    if (miss(x)) {
        *out = {1, n};
        return true;
    }
    const i64 v = roundidx(x);
    if (v < 1 || v > n) return !fail(3300);
    *out = {v, v};
    return true;
}

// A pair over 1..n; an empty pair (last = first - 1) passes.
bool getrange2(double a, double b, i64 n, range* out) {
    // Unlike the single index, a missing value here means n, at either end: with n = 8, (3,
    // missing) is 3..8 and (missing, missing) is 8..8.
    const i64 f = miss(a) ? n : roundidx(a);
    const i64 l = miss(b) ? n : roundidx(b);
    // This test comes first because an empty pair has last < first and would fail the ordering
    // test below. With n = 5, (1, 0) passes as an empty range, while (3, 1) falls through and
    // gives 3300.
    if (l == f - 1 && l >= 0 && l <= n + 1) {
        *out = {f, l};
        return true;
    }
    if (!(1 <= f && f <= l && l <= n)) return !fail(3300);
    *out = {f, l};
    return true;
}

// The ranges of a subview specification: along rows (one range per row of
// spec) or along columns (one per column); false with m_xrc set.
bool subranges(const mobjdf* spec, bool byrow, i64 n, std::vector<range>& out, i64* total) {
    const i32 count = byrow ? spec->rows : spec->cols;
    // Two entries across the specification make a first and last pair; otherwise the one entry is
    // a single index or missing.
    const bool pair = (byrow ? spec->cols : spec->rows) == 2;
    *total = 0;
    for (i32 k = 0; k < count; ++k) {
        range r;
        const bool ok = !pair ? getrange1(rel(spec, byrow ? k : 0, byrow ? 0 : k), n, &r)
                              : getrange2(rel(spec, byrow ? k : 0, byrow ? 0 : k),
                                          rel(spec, byrow ? k : 1, byrow ? 1 : k), n, &r);
        if (!ok) return false;
        out.push_back(r);
        *total += r.second - r.first + 1;
        // Ranges may overlap or repeat, so the total can exceed n. The limit lets the caller
        // narrow it to i32, and testing after each range keeps the i64 sum itself from
        // overflowing.
        if (*total > 2147483647) return !fail(3300);
    }
    return true;
}

// A view source gives a new view: V's index block is translated and no data are read. An array
// source is copied into a temporary that is then exchanged with X. Either way V is read completely
// before X changes, so X and V may be the same matrix. Ranges keep their order and repeats.
void bitv_subview(int n) {
    mvm.m_xeqerrid = "tv_subview()";
    mobjdf* X = arg(n, 0);
    const mobjdf* V = arg(n, 1);
    const mobjdf* i = arg(n, 2);
    const mobjdf* j = arg(n, 3);
    // fail records the code and yields true, so each failing test also ends the chain and the
    // call.
    if (notmat(X) || notmat(V) || (!isreal(V) && !isstr(V) && fail(3255))) return;
    if (notmat(i) || notrealarg(i) || (i->cols != 1 && i->cols != 2 && fail(3200))) return;
    if (notmat(j) || notrealarg(j) || (j->rows != 1 && j->rows != 2 && fail(3200))) return;
    std::vector<range> rr, cr;
    i64 R, C;
    if (!subranges(i, true, V->rows, rr, &R) || !subranges(j, false, V->cols, cr, &C)) return;
    if (V->vkind) {
        std::vector<i32> blk;
        blk.reserve(static_cast<std::size_t>(C + (V->vkind == 1 && i->rows == 1 ? 1 : R)));
        // The columns asked for are positions within V, so each is looked up in V's block to get
        // the dataset's variable number.
        for (const auto& [a, b] : cr)
            for (i64 c = a; c <= b; ++c) blk.push_back(vblk(V)[c - 1]);
        // One range of a consecutive run is itself a run, so kind 1 survives only then. If V
        // starts at observation 11, rows 3..5 start at vobs(V, 2) = 13, and that one number is
        // enough.
        const int kind = V->vkind == 1 && i->rows == 1 ? 1 : 2;
        if (kind == 1) {
            blk.push_back(vobs(V, rr[0].first - 1));
        } else {
            for (const auto& [a, b] : rr)
                for (i64 r = a; r <= b; ++r) blk.push_back(vobs(V, r - 1));
        }
        if (!remkview(X, V->eltype, kind, static_cast<i32>(R), blk, static_cast<i32>(C))) return;
        return resultvoid(n);
    }
    mobjdf* t = m_mkmat(m_tname, V->eltype, static_cast<i32>(R), static_cast<i32>(C));
    if (!t) return;
    i64 row = 0;
    // True for a single column range starting at column 1, even if it stops short of the last
    // column. Source and target cells then both begin at column 0 of their rows, so a row can be
    // copied in one call.
    const bool whole = cr.size() == 1 && cr[0].first == 1;
    for (const auto& [a, b] : rr)
        for (i64 r = a; r <= b; ++r, ++row) {
            // Where the current column range begins in the output row; it moves on by each range's
            // width.
            i64 col = 0;
            for (const auto& [c1, c2] : cr) {
                const i64 w = c2 - c1 + 1;
                if (isreal(V) && whole) {
                    matcpy_ra_ra(t, static_cast<i32>(row), 0, V, static_cast<i32>(r - 1), 0, 1, static_cast<i32>(w));
                } else {
                    for (i64 c = c1; c < c1 + w; ++c) {
                        // Both offsets are row-major from 0, src by V's width and dst by the
                        // result's. In a result with C = 3, output row 1 with col = 2 starts at 1
                        // * 3 + 2 = 5.
                        const i64 src = (r - 1) * V->cols + (c - 1), dst = row * C + col + (c - c1);
                        if (isreal(V)) {
                            // Reals are assigned directly. For strings a null cell is passed over,
                            // so the target keeps what m_mkmat gave it, and a failed copy frees t
                            // with X still unchanged.
                            dbl(t)[dst] = dbl(V)[src];
                        } else if (const mstrdf* cell = cells(V)[src];
                                   cell && selreplace(t, dst, cell->text, clen(cell))) {
                            mo_freemat(t);
                            return;
                        }
                    }
                }
                col += w;
            }
        }
    // The exchange leaves X's former contents in t, and these are what the next line frees.
    m_swapmat(X, t);
    mo_freemat(t);
    resultvoid(n);
}

// True, with 3104 set, for an array: it has no index block, so vblk and vobs must not be used on
// it.
bool notview(const mobjdf* v) { return !v->vkind && fail(3104); }

void bitv_viewvariables(int n) {
    mvm.m_xeqerrid = "tv_viewvars()";
    const mobjdf* V = arg(n, 0);
    if (notmat(V) || notview(V)) return;
    mobjdf* r = m_mktmpnz(kElReal, 1, V->cols);
    if (!r) return;
    for (i32 c = 0; c < V->cols; ++c) dbl(r)[c] = vblk(V)[c];
    result(n, r);
}

void bitv_viewobservations(int n) {
    mvm.m_xeqerrid = "tv_viewobs()";
    const mobjdf* V = arg(n, 0);
    if (notmat(V) || notview(V)) return;
    // A run is reported as its first and last observation in one row. The test on rows keeps vobs
    // from being asked for row -1: an empty view of kind 1 goes the other way and gives a 0 by 1
    // result.
    const bool pair = V->vkind == 1 && V->rows > 0;
    mobjdf* r = m_mktmpnz(kElReal, pair ? 1 : V->rows, pair ? 2 : 1);
    if (!r) return;
    if (pair) {
        dbl(r)[0] = vobs(V, 0);
        dbl(r)[1] = vobs(V, V->rows - 1);
    } else {
        for (i32 k = 0; k < V->rows; ++k) dbl(r)[k] = vobs(V, k);
    }
    result(n, r);
}

void bikova_rep(int n) {
    mvm.m_xeqerrid = "kova_representation()";
    const mobjdf* x = arg(n, 0);
    if (notmat(x)) return;
    resultstr(n, x->vkind == 0 ? "Array" : x->vkind == 1 ? "View1" : x->vkind == 2 ? "View2" : "unknown");
}

// --- select ----------------------------------------------------------------

struct selectargs {
    bool rows;      // rows mode, else columns mode
    bool scalar;    // X and v are both 1 by 1
    i64 count;      // selecting elements of v
};

// The checks and counts of select and tv_select; false with m_xrc set.
bool select_checkargs(const mobjdf* X, const mobjdf* v, selectargs* a) {
    if (notmat(X)) return false;
    if (notmat(v) || (v->rows != 1 && v->cols != 1 && fail(3201)) || notrealarg(v)) return false;
    // The shape of v decides the mode: a row vector picks columns, a column vector picks rows. A 1
    // by 1 v fits both, so X decides: one row means rows mode, otherwise X must have one column.
    a->scalar = false;
    if (v->rows == 1 && v->cols != 1) {
        a->rows = false;
        if (X->cols != v->cols) return !fail(3200);
    } else if (v->cols == 1 && v->rows != 1) {
        a->rows = true;
        if (X->rows != v->rows) return !fail(3200);
    } else if (X->rows == 1) {
        a->rows = true;
        a->scalar = X->cols == 1;
    } else {
        a->rows = false;
        if (X->cols != 1) return !fail(3200);
    }
    a->count = 0;
    // Any value other than 0 selects, negative ones too. The loops that pick elements must use
    // this same test, since the result is sized from this count.
    for (i64 k = 0; k < nel(v); ++k) a->count += rel(v, k) != 0.0 ? 1 : 0;
    return true;
}

// A new array of X's element type holding the selected rows or columns.
mobjdf* select_copy(const mobjdf* X, const mobjdf* v, const selectargs& a) {
    const i32 s = static_cast<i32>(a.count);
    // An unselected 1 by 1 X gives a 0 by 0 result instead of the 0 by 1 that rows mode would
    // make.
    const bool empty00 = a.scalar && s == 0;
    mobjdf* t = m_mkmat(m_tname, X->eltype, empty00 ? 0 : a.rows ? s : X->rows, empty00 ? 0 : a.rows ? X->cols : s);
    if (!t) return nullptr;
    // The target position moves on only for selected elements, which closes the gaps and keeps the
    // source order.
    i32 to = 0;
    for (i64 k = 0; k < nel(v) && !empty00; ++k) {
        if (rel(v, k) == 0.0) continue;
        const auto from = static_cast<i32>(k);
        const int rc = a.rows ? matcpy_x_x(t, to, 0, X, from, 0, 1, X->cols)
                              : matcpy_x_x(t, 0, to, X, 0, from, X->rows, 1);
        if (rc) {
            mo_freemat(t);
            return nullptr;
        }
        ++to;
    }
    return t;
}

void biselect(int n) {
    mvm.m_xeqerrid = "select()";
    const mobjdf* X = arg(n, 0);
    const mobjdf* v = arg(n, 1);
    selectargs a;
    if (!select_checkargs(X, v, &a)) return;
    // With everything selected no copy is built.
    if (a.count == (a.rows ? X->rows : X->cols)) return popoff(1);
    mobjdf* t = select_copy(X, v, a);
    if (t) result(n, t);
}

void bitv_select(int n) {
    mvm.m_xeqerrid = "tv_select()";
    mobjdf* P = arg(n, 0);
    const mobjdf* X = arg(n, 1);
    const mobjdf* v = arg(n, 2);
    if (notmat(P) || notmat(X)) return;
    selectargs a;
    if (!select_checkargs(X, v, &a)) return;
    if (X->vkind == 0) {
        mobjdf* t = select_copy(X, v, a);
        if (!t) return;
        m_swapmat(P, t);
        mo_freemat(t);
        return resultvoid(n);
    }
    // w points into X's block, and P may be X. All that is needed is therefore gathered in blk and
    // the locals before P is remade.
    const i32* w = vblk(X);
    std::vector<i32> blk;
    int kind = X->vkind;
    i32 rows = X->rows, cols = X->cols;
    if (a.rows) {
        // With all rows kept the block is copied whole, so a run stays kind 1. Any smaller choice
        // may have gaps and becomes kind 2, with each row's number resolved through vobs.
        if (a.count == X->rows) {
            blk.assign(w, w + X->cols + (kind == 1 ? 1 : X->rows));
        } else {
            kind = 2;
            rows = static_cast<i32>(a.count);
            blk.assign(w, w + X->cols);
            for (i64 k = 0; k < nel(v); ++k)
                if (rel(v, k) != 0.0) blk.push_back(vobs(X, k));
        }
    } else {
        cols = static_cast<i32>(a.count);
        for (i64 k = 0; k < nel(v); ++k)
            if (rel(v, k) != 0.0) blk.push_back(w[k]);
        // The observation part follows the variable numbers unchanged, one entry or one per row.
        // From the kind 1 block {4, 6, 9, 20}, v = (1, 0, 1) gives {4, 9, 20}.
        blk.insert(blk.end(), w + X->cols, w + X->cols + (kind == 1 ? 1 : X->rows));
    }
    if (!remkview(P, X->eltype, kind, rows, blk, cols)) return;
    resultvoid(n);
}

}  // namespace

// The handlers have internal linkage, so these table slots are how the rest of the program reaches
// them.
void kova_bi_view_install() {
    cbilist[122] = bitv_view;
    cbilist[123] = bitv_sview;
    cbilist[130] = bitv_subview;
    cbilist[142] = bitv_viewvariables;
    cbilist[143] = bitv_viewobservations;
    cbilist[124] = bikova_rep;
    cbilist[353] = biselect;
    cbilist[354] = bitv_select;
}

}  // namespace talvo
