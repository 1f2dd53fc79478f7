// Kova built-ins that copy the host's matrices (user matrices, r() and e()
// matrices) into Kova and back and read and write their name stripes:
// tv_matrix, tv_replacematrix, tv_matrixrowstripe and tv_matrixcolstripe.
// e(b) and e(V) also answer after the built-in estimators, from the saved
// coefficient vector and variance.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/results.h"
#include "engine/est/est_state.h"
#include "engine/kova/builtins/kova_bihost.h"
#include "engine/kova/vm/kova_operators.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"

namespace talvo {

using namespace kovabi;

namespace {

constexpr int kFamR = 22;
constexpr int kFamE = 27;

// How a designator resolved to a stored matrix.
struct bvcecasedf {
    int bvcecase = 1;  // 1 named matrix; 2 e(V) from "VCE"; 3 scaled; 4 e(b) from "_b"; 5 as one row
    int family = 0;    // requested family (0: none)
    char name[36] = {};
    int srcfamily = 0;
    double scale = 1.0;
    // Handle on the stored matrix; a null h.obj means that the lookup found nothing.
    matdf h;
    // The shape as Kova sees it, which can differ from that of h: case 5 presents h as a single
    // row. Callers treat a shape without rows or columns as no matrix.
    i32 rows = 0;
    i32 cols = 0;
};

int familyof(const idinfodf& d) {
    switch (d.kind) {
    case kIdGlobal: return kDmMatrix;
    case kIdR: return kFamR;
    case kIdE: return kFamE;
    // Macro-only kinds have no matrix family. setbvcecase then finds nothing, and putid turns the
    // 0 into error 3300.
    default: return 0;
    }
}

void setbvcecase(bvcecasedf* b, const char* name, int family) {
    *b = bvcecasedf{};
    std::snprintf(b->name, sizeof b->name, "%s", name);
    b->family = b->srcfamily = family;
    if (family == 0) return;
    matset_f(name, family, &b->h);
    b->rows = b->h.rows;
    b->cols = b->h.cols;
    // A matrix stored under the requested name wins. The saved estimation results are tried only
    // for e(), when nothing is stored there and an estimator has run.
    if (family != kFamE || b->h.obj || estres.lastest == 0) return;
    const auto bind = [&](const char* saved) {
        // The handle is cleared before the second lookup, so nothing from the failed first one
        // remains in it.
        b->h = matdf{};
        matset_f(saved, kDmEstResult, &b->h);
        return b->h.obj != nullptr;
    };
    if (std::strcmp(name, "V") == 0 && bind("VCE")) {
        const int cls = leclass();
        // For these classes the saved VCE still has to be multiplied by the regression's mean
        // squared error: with mse 4 a saved 0.5 is reported as 2.
        if (cls == 1 || cls == 2) {
            const regsumdf* r = est_regress();
            // Without the regression summary there is no scale, so the unscaled matrix is dropped
            // instead of being returned.
            if (!r) {
                b->h = matdf{};
                return;
            }
            b->bvcecase = 3;
            b->scale = r->mse;
        } else {
            b->bvcecase = 2;
        }
        // From here name holds the saved matrix's own name instead of the one asked for.
        std::snprintf(b->name, sizeof b->name, "VCE");
        b->rows = b->h.rows;
        b->cols = b->h.cols;
    } else if (std::strcmp(name, "b") == 0 && bind("_b")) {
        // This class saves its coefficients as a matrix, which is shown as one long row: a saved 2
        // by 3 matrix becomes 1 by 6.
        if (leclass() == 4) {
            b->bvcecase = 5;
            b->rows = 1;
            b->cols = b->h.rows * b->h.cols;
        } else {
            b->bvcecase = 4;
            b->rows = b->h.rows;
            b->cols = b->h.cols;
        }
        std::snprintf(b->name, sizeof b->name, "_b");
    } else {
        return;
    }
    // Reached only when a saved matrix was bound; the other paths have returned and keep the
    // requested family.
    b->srcfamily = kDmEstResult;
}

// The matrix store's current family, set for the length of a scope.
struct familyscope {
    // The member initializer runs before the constructor body, so it captures the old family. The
    // destructor restores it on each way out of the scope.
    i32 saved = curcmd.dynmattype;
    explicit familyscope(int family) { curcmd.dynmattype = family; }
    ~familyscope() { curcmd.dynmattype = saved; }
};

// Stores X under the name in the family, symmetric when X is; with
// stripes, the default names r1.. and c1... True on failure.
bool makematrix(const char* name, int family, const mobjdf* x, bool stripes) {
    const familyscope fs(family);
    // Symmetry is detected from the values, so the kind stored can change when a matrix is
    // replaced.
    const int kind = issymonly(x) ? kMatSym : kMatFull;
    // x->cols is passed as the row length, and the row and column bounds are inclusive, hence the
    // - 1. A zero return is a failure. x must be a plain array, since its data block is read
    // directly; badx checks that for both callers.
    if (!matstorx(name, kind, dbl(x), x->cols, 0, x->rows - 1, 0, x->cols - 1)) return true;
    if (family == kFamR) retarrays.retval_flag |= 2;
    // The default names are written only on request; tv_replacematrix passes false.
    return stripes && make_std_mstripe(name, family) != 0;
}

void getmatrix_u1(mobjdf* r, const bvcecasedf& b) {
    double* out = dbl(r);
    const i64 n = i64{b.rows} * b.cols;
    // A full matrix is copied as a block, also in case 5, because reading it row by row already
    // gives the single long row.
    if (b.h.kind == kMatFull) {
        std::memcpy(out, b.h.data, static_cast<std::size_t>(n) * sizeof(double));
    } else if (b.bvcecase == 5) {
        // Turns the position in the long row back into a row and column of h: with 3 columns, k =
        // 4 is element (1, 1).
        for (i64 k = 0; k < n; ++k) out[k] = matel(b.h, k / b.h.cols, k % b.h.cols);
    } else {
        // Matrices that are not stored in full are expanded element by element through matel.
        for (i32 i = 0; i < b.rows; ++i)
            for (i32 j = 0; j < b.cols; ++j) out[i64{i} * b.cols + j] = matel(b.h, i, j);
    }
    if (b.scale != 1.0)
        for (i64 k = 0; k < n; ++k) out[k] *= b.scale;
}

void bitv_getmatrix(int n) {
    idinfodf d;
    if (getid(arg(n, 0), &d)) return;
    bvcecasedf b;
    setbvcecase(&b, d.name, familyof(d));
    if (b.rows > 0 && b.cols > 0) {
        mobjdf* r = m_mktmpnz(kElReal, b.rows, b.cols);
        if (!r) return;
        getmatrix_u1(r, b);
        result(n, r);
    } else {
        // A matrix that is not found comes back as 0 by 0, not as an error.
        mobjdf* r = m_mktmpnz(kElReal, 0, 0);
        if (r) result(n, r);
    }
}

// X of a put: 3102, 3103, 3253.
bool badx(const mobjdf* x) { return notmat(x) || notarray(x) || notrealarg(x); }

// The designator of a put, parsed, putable and naming a family.
bool putid(const mobjdf* m, idinfodf* d) {
    // The order matters: the kind is only known after getid has succeeded.
    return getid(m, d) || notputable(kPutMatrix, *d) || (familyof(*d) == 0 && fail(3300));
}

void bitv_putmatrix(int n) {
    const mobjdf* x = arg(n, 1);
    if (badx(x)) return;
    idinfodf d;
    if (putid(arg(n, 0), &d)) return;
    const int family = familyof(d);
    // The old value is erased before the new one is stored, so putting a matrix without rows
    // simply deletes the name. x and the designator have been checked by then, so a refused put
    // deletes nothing.
    if (family == kDmMatrix)
        umaterase(d.name, kDmMatrix);
    else if (family == kFamR)
        retval_erase(d.name);
    else
        estval_erase(d.name);
    if (x->rows > 0 && makematrix(d.name, family, x, true)) {
        // makematrix can fail after the matrix is stored, while making its names, so whatever was
        // stored is removed.
        umaterase(d.name, family);
        xrcstate.m_xrc = 3900;
        return;
    }
    resultvoid(n);
}

void bitv_matrix(int n) { getorput(n, "tv_matrix()", bitv_getmatrix, bitv_putmatrix); }

void bitv_replacematrix(int n) {
    mvm.m_xeqerrid = "tv_replacematrix()";
    const mobjdf* x = arg(n, 1);
    if (notstr1(arg(n, 0)) || badx(x)) return;
    idinfodf d;
    if (putid(arg(n, 0), &d)) return;
    bvcecasedf b;
    setbvcecase(&b, d.name, familyof(d));
    // A target that does not exist has no rows or columns and fails here with 3200, unless x is
    // empty as well; in that case nothing is done.
    if (b.rows != x->rows || b.cols != x->cols) {
        xrcstate.m_xrc = 3200;
        return;
    }
    // Unlike tv_matrix there is no erase beforehand and no default stripe is made.
    if (b.rows > 0 && b.cols > 0 && makematrix(d.name, b.family, x, false)) {
        umaterase(d.name, b.family);
        xrcstate.m_xrc = 3900;
        return;
    }
    resultvoid(n);
}

// Row i of an n by 2 stripe result from a stripe element.
bool fillrow(mobjdf* r, i32 i, const mstripedf* s, i32 k) {
    int kind;
    std::string eq, op, name;
    get_names_mstripe(s, k, &kind, &eq, &op, &name);
    // The operator goes in front of the name, so L and gnp give L.gnp.
    if (!op.empty()) name = op + "." + name;
    // Row i occupies cells 2i (equation) and 2i + 1 (name). True means that a cell could not be
    // set, and it is passed up so that the caller frees r.
    return selreplace(r, i64{i} * 2, eq.c_str(), static_cast<i64>(eq.size())) != 0 ||
           selreplace(r, i64{i} * 2 + 1, name.c_str(), static_cast<i64>(name.size())) != 0;
}

bool fillinfromstripe(mobjdf* r, const mstripedf* s, i32 n) {
    for (i32 i = 0; i < n; ++i)
        if (fillrow(r, i, s, i)) return true;
    return false;
}

// prefix1, prefix2, ... in column 2.
bool fillinfromconsec(mobjdf* r, const char* prefix, i32 n) {
    for (i32 i = 0; i < n; ++i) {
        // Numbering starts at 1, so prefix r with n = 3 gives r1, r2 and r3. Column 1 is not
        // written.
        const std::string t = prefix + std::to_string(i + 1);
        if (selreplace(r, i64{i} * 2 + 1, t.c_str(), static_cast<i64>(t.size()))) return true;
    }
    return false;
}

// The coefficient names of the posted results, or x1.. when fewer than n
// are posted.
bool fillinfromrebuild(mobjdf* r, i32 n) {
    int len = 0;
    const void* p = dmfind("colnames", kDmEstNames, &len);
    // The posted names are used only if there are enough for all n rows; the stripe is not read
    // past its end and never mixed with x1, x2 and so on.
    if (p && len >= n) return fillinfromstripe(r, static_cast<const mstripedf*>(p), n);
    return fillinfromconsec(r, "x", n);
}

void getrowcolstripe(int n, int which) {
    idinfodf d;
    if (getid(arg(n, 0), &d)) return;
    bvcecasedf b;
    setbvcecase(&b, d.name, familyof(d));
    const bool found = b.rows > 0 && b.cols > 0;
    // which is 0 for rows and 1 for columns. An unknown matrix gives a 0 by 2 result, not an
    // error.
    const i32 k = !found ? 0 : which == 0 ? b.rows : b.cols;
    mobjdf* r = m_mktmpnz(kElString, k, 2);
    if (!r) return;
    bool bad = false;
    if (found) {
        switch (b.bvcecase) {
        case 1: {
            i32 count = 0;
            const mstripedf* s = find_mstripe(b.name, b.family, which, &count);
            // A stripe whose length differs from the dimension is ignored in favour of r1.. or
            // c1...
            bad = s && count == k ? fillinfromstripe(r, s, k) : fillinfromconsec(r, which ? "c" : "r", k);
            break;
        }
        case 2:
        // Rows and columns of a variance matrix both carry the coefficient names, so which plays
        // no part.
        case 3: bad = fillinfromrebuild(r, k); break;
        // For e(b) only the columns are coefficients; its rows are named y1, y2 and so on.
        default: bad = which == 0 ? fillinfromconsec(r, "y", k) : fillinfromrebuild(r, k); break;
        }
    }
    if (bad) {
        // r has not become the result yet, so it is freed here.
        mo_freemat(r);
        return;
    }
    result(n, r);
}

void putrowcolstripe(int n, int which) {
    const mobjdf* s = arg(n, 1);
    if (notmat(s) || notarray(s) || strarg(s) || (s->cols != 2 && fail(3200))) return;
    idinfodf d;
    if (putid(arg(n, 0), &d)) return;
    bvcecasedf b;
    setbvcecase(&b, d.name, familyof(d));
    // Only a matrix stored under its own name has a stripe that can be written; the ones derived
    // from saved estimates are refused.
    if (b.bvcecase != 1 || b.rows <= 0 || b.cols <= 0) {
        xrcstate.m_xrc = 3300;
        return;
    }
    const i32 k = which == 0 ? b.rows : b.cols;
    // Either one row per matrix row or column, or none at all, which asks for the default names.
    if (s->rows != 0 && s->rows != k) {
        xrcstate.m_xrc = 3200;
        return;
    }
    // Every row is parsed before the old stripe is touched.
    std::vector<mstripedf> els(static_cast<std::size_t>(s->rows));
    for (i32 i = 0; i < s->rows; ++i) {
        const mstrdf* ec = cells(s)[i64{i} * 2];
        const mstrdf* mc = cells(s)[i64{i} * 2 + 1];
        const std::string e(ctext(ec), static_cast<std::size_t>(clen(ec)));
        const std::string m(ctext(mc), static_cast<std::size_t>(clen(mc)));
        // The equation may be empty but the name may not, and the two together may have at most
        // 502 bytes.
        if (m.empty() || e.size() + m.size() >= 503) {
            xrcstate.m_xrc = 3300;
            return;
        }
        // Rebuilds the typed form for the parser: mpg and weight become mpg:weight, and an empty
        // equation leaves just the name without a colon.
        const std::string text = e.empty() ? m : e + ":" + m;
        mstripedf el{};
        if (parse_mstripe(text.c_str(), &el, 0) != 0) {
            xrcstate.m_xrc = 3300;
            return;
        }
        els[static_cast<std::size_t>(i)] = el;
    }
    if (s->rows == 0) {
        if (make_contig_mstripe(b.name, b.family, which, which ? "c" : "r") != 0) {
            xrcstate.m_xrc = 3900;
            return;
        }
    } else {
        // declare_mstripe gives room for k elements, which are filled right after. s->rows equals
        // k here, so els has an entry for each of them.
        mstripedf* t = declare_mstripe(b.name, b.family, which, k);
        if (!t) {
            xrcstate.m_xrc = 3900;
            return;
        }
        for (i32 i = 0; i < k; ++i) t[i] = els[static_cast<std::size_t>(i)];
    }
    resultvoid(n);
}

// These four fix which, because getorput takes handlers with the argument count as their only
// parameter.
void bitv_getmatrixrowstripe(int n) { getrowcolstripe(n, 0); }
void bitv_putmatrixrowstripe(int n) { putrowcolstripe(n, 0); }
void bitv_getmatrixcolstripe(int n) { getrowcolstripe(n, 1); }
void bitv_putmatrixcolstripe(int n) { putrowcolstripe(n, 1); }

void bitv_matrixrowstripe(int n) {
    getorput(n, "tv_matrixrowstripe()", bitv_getmatrixrowstripe, bitv_putmatrixrowstripe);
}
void bitv_matrixcolstripe(int n) {
    getorput(n, "tv_matrixcolstripe()", bitv_getmatrixcolstripe, bitv_putmatrixcolstripe);
}

}  // namespace

// Only the combined handlers are installed; the get and put halves are reached through getorput.
void kova_bi_matrix_install() {
    cbilist[62] = bitv_matrix;
    cbilist[63] = bitv_matrixrowstripe;
    cbilist[64] = bitv_matrixcolstripe;
    cbilist[125] = bitv_replacematrix;
}

}  // namespace talvo
