// The matrix operations of matrix expressions and the functions of a matrix
// that return a number (see matrix_umat.h). Operands are read into a full
// row-major copy with their row and column names, the result is computed
// apart and then stored under the destination, so a destination may be one
// of the operands.
#include "engine/matrix/matrix_umat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/lang/lexical.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/matrix/store/scalars.h"
#include "engine/matrix/sweep.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/numutil.h"
#include "engine/statfn/urand.h"

namespace talvo {

namespace {

// Splits a kind-prefixed name into the form the posted-result functions take: "eb" becomes kind
// 'e' and name "b".
exmatrefdf refof(const char* kname) {
    exmatrefdf r;
    r.kind = kname[0];
    std::snprintf(r.name, sizeof r.name, "%s", kname + 1);
    return r;
}

// User matrices and posted results have their own messages; both branches hand back the code that
// the message function returns.
int notfound(const char* kname) {
    return kname[0] == 'm' ? matnotfound(kname + 1) : exmatnotfound(refof(kname));
}

// The mark stands between the kind and the name, so a marked name proper starts at offset 2 and an
// unmarked one at offset 1. Testing kname[0] first keeps an empty string from being read past its
// end.
bool nullmarked(const char* kname) { return kname[0] != '\0' && kname[1] == kNullmatMark; }

// Binds the matrix of a kind-prefixed name.
bool bind(const char* kname, matdf* h) {
    // A negative family means the letter is no known kind, and then no look-up is tried.
    const int fam = family_of_kind(kname[0]);
    return fam >= 0 && matset_f(kname + (nullmarked(kname) ? 2 : 1), fam, h) != nullptr;
}

// Copies the matrix cell by cell into m, then its names if they are wanted. An absent matrix is an
// error with a message, unless the name carries the nullmat() mark: then m comes back empty with
// code 0, and the joins treat it as nothing to join.
int load(const char* kname, umat& m, bool names = true) {
    matdf h;
    if (!bind(kname, &h)) {
        if (!nullmarked(kname)) return notfound(kname);
        m = umat{};  // the null matrix of nullmat()
        return 0;
    }
    m.shape(h.rows, h.cols);
    for (std::int32_t i = 0; i < h.rows; ++i)
        for (std::int32_t j = 0; j < h.cols; ++j) m.at(i, j) = matel(h, i, j);
    m.rn.clear();
    m.cn.clear();
    if (!names) return 0;
    const int fam = family_of_kind(kname[0]);
    const char* name = kname + (nullmarked(kname) ? 2 : 1);
    std::int32_t n = 0;
    const mstripedf* rs = find_mstripe(name, fam, 0, &n);
    // Names are taken when their count fits the matrix; otherwise rn stays empty, which the rest
    // of the code reads as "use the defaults". rbare records something narrower: that no row names
    // are stored at all.
    if (rs && n == h.rows) m.rn.assign(rs, rs + n);
    m.rbare = rs == nullptr;
    const mstripedf* cs = find_mstripe(name, fam, 1, &n);
    if (cs && n == h.cols) m.cn.assign(cs, cs + n);
    m.cbare = cs == nullptr;
    return 0;
}

// load without names and without a message: false when the matrix does
// not exist.
bool loadq(const char* kname, umat& m) {
    // bind is tried first because load would print a message for an absent matrix. It also makes
    // an absent matrix marked by nullmat() give false here instead of an empty m.
    matdf h;
    return bind(kname, &h) && load(kname, m, false) == 0;
}

// The common exit of the operations that build a umat: checks the size, makes the matrix, copies
// the values, then declares or drops the names. By now the operands are copies, so replacing the
// matrix under kname cannot disturb them.
int store(const char* kname, const umat& m) {
    if (m.rows > memlimits.matsize || m.cols > memlimits.matsize) return error(908);
    // only a join takes the null matrix of nullmat(); no result is empty
    if (m.rows == 0 || m.cols == 0) return error(503);
    matdf h;
    if (const int rc = umatmake(&h, kname, kMatFull, m.rows, m.cols); rc != 0) return rc == 950 ? error(950) : rc;
    // One block copy is enough because the matrix was made as kMatFull and m.v holds the cells row
    // by row in the same layout.
    if (!m.v.empty()) std::memcpy(h.data, m.v.data(), m.v.size() * sizeof(double));
    const int fam = family_of_kind(kname[0]);
    if (m.rn.size() == static_cast<std::size_t>(m.rows) && m.rows > 0)
        if (mstripedf* s = declare_mstripe(kname + 1, fam, 0, m.rows)) std::copy(m.rn.begin(), m.rn.end(), s);
    if (m.cn.size() == static_cast<std::size_t>(m.cols) && m.cols > 0)
        if (mstripedf* s = declare_mstripe(kname + 1, fam, 1, m.cols)) std::copy(m.cn.begin(), m.cn.end(), s);
    // These come after the declarations above, so a bare side ends without names even if rn or cn
    // was filled. An operation that builds names for a side must therefore leave its bare mark
    // false.
    if (m.rbare) drop_mstripe(kname + 1, fam, 0);
    if (m.cbare) drop_mstripe(kname + 1, fam, 1);
    return 0;
}

// A dimension argument: a whole number from 1 to matsize, else 0.
std::int32_t dim(double x) {
    // Fractions are cut: 3.9 gives 3, while 0.5 is below 1 and gives 0. The cap keeps the cast
    // within 32 bits; a size above matsize passes through here and is turned down by badsize.
    if (ismissing(x) || x < 1) return 0;
    return static_cast<std::int32_t>(std::min(std::trunc(x), 2147483647.0));
}

// Must run before a matrix is shaped from user-given sizes. A missing size gives 504, one below 1
// gives 198, one above matsize 908. Callers with a single dimension leave c at 1, which passes.
int badsize(double r, double c = 1) {
    const std::int32_t nr = dim(r), nc = dim(c);
    if (nr == 0 || nc == 0) return error(ismissing(r) || ismissing(c) ? 504 : 198);
    if (nr > memlimits.matsize || nc > memlimits.matsize) return error(908);
    return 0;
}

// Loads the two operands of an element-wise or joining operation.
int load2(const char* a, const char* b, umat& x, umat& y) {
    if (const int rc = load(a, x); rc) return rc;
    return load(b, y);
}


// Determinant by Gaussian elimination with partial pivoting.
double determinant(umat m) {
    // m is the function's own copy, so the elimination may overwrite it. The caller must have
    // checked that it is square.
    const std::int32_t n = m.rows;
    double d = 1;
    for (std::int32_t k = 0; k < n; ++k) {
        std::int32_t p = k;
        for (std::int32_t i = k + 1; i < n; ++i)
            if (std::fabs(m.at(i, k)) > std::fabs(m.at(p, k))) p = i;
        // The largest candidate is 0, so the whole column from row k down is 0 and the determinant
        // is exactly 0. Leaving here also avoids dividing by that pivot.
        if (m.at(p, k) == 0) return 0;
        if (p != k) {
            for (std::int32_t j = 0; j < n; ++j) std::swap(m.at(p, j), m.at(k, j));
            // Exchanging two rows flips the sign. For the rows (0 1) and (1 0) one exchange makes
            // d -1, the pivots are then 1 and 1, and the result is -1.
            d = -d;
        }
        d *= m.at(k, k);
        for (std::int32_t i = k + 1; i < n; ++i) {
            const double f = m.at(i, k) / m.at(k, k);
            // Starting at column k is enough, since the columns to its left are not used for later
            // pivots or factors.
            for (std::int32_t j = k; j < n; ++j) m.at(i, j) -= f * m.at(k, j);
        }
    }
    return d;
}

// Whether a name is a default one: the prefix and a number from 1, with no
// equation or operator.
bool isdefault(const mstripedf& el, char prefix) {
    // With prefix 'r', "r12" is a default name; "r", "r0", "r01" and "r1a" are not, nor is a name
    // with an equation or an operator.
    if (el.eq[0] != '\0' || el.op[0] != '\0' || el.name[0] != prefix) return false;
    const std::string n = mstripe_field(el.name);
    if (n.size() < 2 || n[1] == '0') return false;
    return std::all_of(n.begin() + 1, n.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The names of n rows (prefix 'r') or columns ('c'), or their defaults when
// the matrix has none of that count.
std::vector<mstripedf> names_or_default(const std::vector<mstripedf>& s, std::int32_t n, char prefix) {
    if (s.size() == static_cast<std::size_t>(n)) return s;
    return default_mstripe(n, std::string(1, prefix).c_str());
}

// Default names (prefix from) become the default names of their positions
// (prefix to); given names stay.
void renumber(std::vector<mstripedf>& s, char from, char to) {
    // The new number comes from the position, not from the old name: a default r5 standing first
    // becomes the default name of the first position.
    for (std::size_t i = 0; i < s.size(); ++i)
        if (isdefault(s[i], from))
            mstripe_setfield(s[i].name, default_mstripe_name(std::string(1, to).c_str(), static_cast<std::int32_t>(i)).c_str());
}

// The names of a join along rows (prefix 'r') or columns ('c'): each
// operand keeps its own names (a matrix's default names are its own); an
// operand without names (a number written in the expression) takes the
// default names of its positions in the result.
std::vector<mstripedf> joined_names(const std::vector<mstripedf>& a, std::int32_t na, const std::vector<mstripedf>& b,
                                    std::int32_t nb, char prefix) {
    const std::string p(1, prefix);
    // Two unnamed columns joined with one unnamed column give c1 c2 c3, the last taken from
    // position 3 of a full default list. If the second operand has its own name c1, the result is
    // c1 c2 c1: repeated names are kept.
    std::vector<mstripedf> s = a.size() == static_cast<std::size_t>(na) ? a : default_mstripe(na, p.c_str());
    if (b.size() == static_cast<std::size_t>(nb)) {
        s.insert(s.end(), b.begin(), b.end());
    } else {
        std::vector<mstripedf> t = default_mstripe(na + nb, p.c_str());
        s.insert(s.end(), t.begin() + na, t.end());
    }
    return s;
}


}  // namespace

int umat_load(const char* kname, umat& m) { return load(kname, m); }

bool umat::symmetric() const {
    // Cells are compared exactly, so a difference in the last bit already makes the matrix
    // unsymmetric, and umatcholesky and umatsyminv then refuse it with 505.
    if (!square()) return false;
    for (std::int32_t i = 0; i < rows; ++i)
        for (std::int32_t j = 0; j < i; ++j)
            if (at(i, j) != at(j, i)) return false;
    return true;
}

bool umat::anymissing() const {
    return std::any_of(v.begin(), v.end(), [](double x) { return ismissing(x); });
}
int umat_store(const char* kname, const umat& m) { return store(kname, m); }

// Reads a matrix reference from the command line into m. A user matrix is loaded directly; a
// posted result goes through copy_exmat into a temporary matrix, so that its flattening, scaling
// and names are applied before the values are read.
int umat_read_ref(umat* m) {
    exmatrefdf r;
    if (const int rc = parseexmatname(&r, 0); rc) return rc;
    matdf h;
    std::string from;
    int fam = 0;
    if (!bind_exmat(r, &h, &from, &fam)) return r.kind == 'm' ? matnotfound(r.name) : exmatnotfound(r);
    if (r.kind == 'm') return load(("m" + from).c_str(), *m);
    // results are read through a copy, which applies the rules of copying them
    char tmp[kTmpvnSize];
    mktmpvn(tmp);
    const int rc = copy_exmat(r, from, fam, tmp, kDmMatrix);
    // A failed copy skips the load, but the temporary is erased on both paths. load wants the 'm'
    // prefix, while copy_exmat and materase_f take the bare name with a family.
    const int lrc = rc ? rc : load((std::string("m") + tmp).c_str(), *m);
    materase_f(tmp, kDmMatrix);
    return lrc;
}

// Consumes the destination and the "=" after it, leaving the tokenizer at the expression. The
// caller's string is set on full success and is otherwise untouched.
int umat_read_target(std::string* name) {
    char buf[256];
    stccpy(buf, gettok(prsestd), sizeof buf);
    if (buf[0] == '\0') return error(198);
    if (const int rc = chkname(buf, 1); rc) return rc;
    if (std::strcmp(gettok(prsestd), "=") != 0) return error(198);
    *name = buf;
    return 0;
}

// --- making matrices ------------------------------------------------------------------

int umatmkid(const char* dest, double*, double n) {
    if (const int rc = badsize(n); rc) return rc;
    umat m;
    m.shape(dim(n), dim(n));
    // The diagonal alone is written, so the other cells must come out of shape as zeros; umatdiag
    // and umatmult count on the same.
    for (std::int32_t i = 0; i < m.rows; ++i) m.at(i, i) = 1;
    return store(dest, m);
}

int umatmkj(const char* dest, double*, double r, double c, double v) {
    if (const int rc = badsize(r, c); rc) return rc;
    umat m;
    m.shape(dim(r), dim(c));
    std::fill(m.v.begin(), m.v.end(), v);
    return store(dest, m);
}

int umatunif(const char* dest, double*, double r, double c) {
    if (const int rc = badsize(r, c); rc) return rc;
    umat m;
    m.shape(dim(r), dim(c));
    umatunif_fill(m.v.data(), m.rows, m.cols);
    return store(dest, m);
}

// --- one operand ------------------------------------------------------------------------

int umatmults(const char* dest, const char* src, int, double*, double k) {
    umat m;
    if (const int rc = load(src, m); rc) return rc;
    // A missing k makes the whole result missing. Missing cells all become stmissing, whichever
    // missing value they held. Since m itself is stored, its names carry over.
    for (double& x : m.v) x = ismissing(x) || ismissing(k) ? stmissing : x * k;
    return store(dest, m);
}

int umattranspose(const char* dest, const char* src, int, double*) {
    umat m, t;
    if (const int rc = load(src, m); rc) return rc;
    t.shape(m.cols, m.rows);
    for (std::int32_t i = 0; i < m.rows; ++i)
        for (std::int32_t j = 0; j < m.cols; ++j) t.at(j, i) = m.at(i, j);
    // Names and bare marks cross over together. If the marks stayed behind, store could drop the
    // names of the wrong side.
    t.rn = m.cn;
    t.cn = m.rn;
    t.rbare = m.cbare;
    t.cbare = m.rbare;
    return store(dest, t);
}

int umatcorr(const char* dest, const char* src, int, double*) {
    umat m;
    if (const int rc = load(src, m); rc) return rc;
    if (!m.square()) return error(503);
    // The result needs its own copy because the diagonal is read throughout. With rows (4 2) and
    // (2 9) the off-diagonal cell is 2/sqrt(4*9) = 0.333; working in place, m11 would already be 1
    // and the cell would come out as 2/sqrt(1*9) = 0.667.
    umat c = m;
    for (std::int32_t i = 0; i < m.rows; ++i)
        for (std::int32_t j = 0; j < m.cols; ++j) c.at(i, j) = m.at(i, j) / std::sqrt(m.at(i, i) * m.at(j, j));
    return store(dest, c);
}

int umatdiag(const char* dest, const char* src, int, double*) {
    umat m, d;
    if (const int rc = load(src, m); rc) return rc;
    if (m.rows != 1 && m.cols != 1) return error(503);
    const std::int32_t n = std::max(m.rows, m.cols);
    d.shape(n, n);
    // A row and a column vector both keep their n cells consecutively in v, so one index serves
    // either shape.
    for (std::int32_t i = 0; i < n; ++i) d.at(i, i) = m.v[static_cast<std::size_t>(i)];
    // both take the vector's names, its default ones as r# and c#
    const char from = m.rows == 1 ? 'c' : 'r';
    // For a column vector with default names r1 r2, the rows of the result stay r1 r2 and the
    // columns become c1 c2. A given name such as price appears on both sides.
    d.rn = d.cn = names_or_default(m.rows == 1 ? m.cn : m.rn, n, from);
    renumber(d.rn, from, 'r');
    renumber(d.cn, from, 'c');
    return store(dest, d);
}

int umatvecdiag(const char* dest, const char* src, int, double*) {
    umat m, d;
    if (const int rc = load(src, m); rc) return rc;
    if (!m.square()) return error(503);
    d.shape(1, m.rows);
    for (std::int32_t i = 0; i < m.rows; ++i) d.at(0, i) = m.at(i, i);
    // The one row has no counterpart in the source, so no name is set for it.
    d.cn = m.cn;
    return store(dest, d);
}

int umatcholesky(const char* dest, const char* src, int, double*) {
    umat m;
    if (const int rc = load(src, m); rc) return rc;
    if (!m.square()) return error(503);
    if (m.anymissing()) return error(504);
    // The loops below read just the diagonal and the cells under it, so without this test an
    // unsymmetric matrix would be factored as if its upper half matched.
    if (!m.symmetric()) return error(505);
    // Copying m brings the names along; clearing the values then leaves zeros above the diagonal,
    // where the loops do not write.
    umat l = m;
    std::fill(l.v.begin(), l.v.end(), 0.0);
    for (std::int32_t j = 0; j < m.rows; ++j) {
        double s = m.at(j, j);
        for (std::int32_t k = 0; k < j; ++k) s -= l.at(j, k) * l.at(j, k);
        // Written as a negation so that a NaN is refused as well as zero and negative values. For
        // rows (4 2) and (2 5): l11 = 2, l21 = 2/2 = 1, and s for the second pivot is 5 - 1 = 4,
        // so l22 = 2.
        if (!(s > 0)) return error(506);
        l.at(j, j) = std::sqrt(s);
        for (std::int32_t i = j + 1; i < m.rows; ++i) {
            double t = m.at(i, j);
            for (std::int32_t k = 0; k < j; ++k) t -= l.at(i, k) * l.at(j, k);
            l.at(i, j) = t / l.at(j, j);
        }
    }
    return store(dest, l);
}

// The inverse by Gauss-Jordan elimination with partial pivoting; a singular
// matrix gives missing values throughout.
int umatnsinv(const char* dest, const char* src, int, double*) {
    umat m;
    if (const int rc = load(src, m); rc) return rc;
    if (!m.square()) return error(503);
    if (m.anymissing()) return error(504);
    const std::int32_t n = m.rows;
    // inv starts as the identity and receives each row operation applied to m; once m has been
    // reduced to the identity, inv holds the inverse.
    umat inv;
    inv.shape(n, n);
    for (std::int32_t i = 0; i < n; ++i) inv.at(i, i) = 1;
    bool singular = false;
    for (std::int32_t k = 0; k < n && !singular; ++k) {
        std::int32_t p = k;
        for (std::int32_t i = k + 1; i < n; ++i)
            if (std::fabs(m.at(i, k)) > std::fabs(m.at(p, k))) p = i;
        // Only a column that is exactly 0 from row k down counts as singular; a tiny pivot is
        // still used.
        if (m.at(p, k) == 0) {
            singular = true;
            break;
        }
        for (std::int32_t j = 0; j < n; ++j) {
            std::swap(m.at(p, j), m.at(k, j));
            std::swap(inv.at(p, j), inv.at(k, j));
        }
        // The pivot is saved because m(k,k) turns into 1 when the loop reaches column k, and the
        // later cells must still be divided by the old value. f below is saved for the same
        // reason: m(i,k) is itself changed by the inner loop.
        const double piv = m.at(k, k);
        for (std::int32_t j = 0; j < n; ++j) {
            m.at(k, j) /= piv;
            inv.at(k, j) /= piv;
        }
        for (std::int32_t i = 0; i < n; ++i) {
            if (i == k || m.at(i, k) == 0) continue;
            const double f = m.at(i, k);
            for (std::int32_t j = 0; j < n; ++j) {
                m.at(i, j) -= f * m.at(k, j);
                inv.at(i, j) -= f * inv.at(k, j);
            }
        }
    }
    // The elimination stopped midway and left partial results in inv, so they are overwritten. A
    // singular matrix is not an error here: the missing values are stored like any other result.
    if (singular) std::fill(inv.v.begin(), inv.v.end(), stmissing);
    // The inverse maps the other way, so its rows take the source's column names and its columns
    // the row names.
    inv.rn = m.cn;
    inv.cn = m.rn;
    return store(dest, inv);
}

int umatvec(const char* dest, const char* src, int, double*) {
    umat m, r;
    if (const int rc = load(src, m); rc) return rc;
    // Stacks the columns: rows (1 2) and (3 4) become 1, 3, 2, 4. The result gets no names from
    // the source.
    r.shape(m.rows * m.cols, 1);
    std::size_t k = 0;
    for (std::int32_t j = 0; j < m.cols; ++j)
        for (std::int32_t i = 0; i < m.rows; ++i) r.v[k++] = m.at(i, j);
    return store(dest, r);
}

// The inverse of a symmetric matrix by the sweep; pivots that fall below
// their tolerance are dropped (their rows and columns become 0).
int umatsyminv(const char* dest, const char* src, double* work) {
    umat m;
    if (const int rc = load(src, m); rc) return rc;
    if (!m.square()) return error(503);
    if (m.anymissing()) return error(504);
    if (!m.symmetric()) return error(505);
    const std::int32_t n = m.rows;
    if (n > memlimits.matsize || work == nullptr) return error(908);
    // Rows of work lie matsize cells apart, not n: with matsize 400, cell (1,0) is work[400] even
    // for a 2 x 2 matrix. matrin is passed just the bounds 0 and n-1, so the layout must be the
    // one it assumes, and work needs room for n such rows.
    const std::size_t ld = static_cast<std::size_t>(memlimits.matsize);
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < n; ++j) work[i * ld + j] = m.at(i, j);
    if (n > 0)
        if (const int rc = matrin(work, 0, n - 1, -1); rc != 0) return rc;
    // The result is read from the upper half of work and mirrored, so (1,0) and (0,1) come from
    // the same cell and the stored inverse is exactly symmetric.
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < n; ++j) m.at(i, j) = work[std::min(i, j) * ld + std::max(i, j)];
    return store(dest, m);
}

// Sweeps row and column k (1-based): b_kk = 1/a_kk, b_ik = -a_ik/a_kk,
// b_kj = a_kj/a_kk, b_ij = a_ij - a_ik a_kj / a_kk.
int umatsweep(const char* dest, const char* src, int, double*, double k) {
    umat m;
    if (const int rc = load(src, m); rc) return rc;
    if (!m.square()) return error(503);
    // k is cut to a whole number, so 2.9 sweeps row 2; a missing k becomes 0 and fails the range
    // test with 503.
    const std::int32_t p = ismissing(k) ? 0 : static_cast<std::int32_t>(std::trunc(k));
    if (p < 1 || p > m.rows) return error(503);
    const std::int32_t q = p - 1;
    const double d = m.at(q, q);
    // Results go to s while m keeps the old values that the formulas need. Sweeping rows (2 4) and
    // (4 10) on k = 1 gives (0.5 2) and (-2 2), the last cell being 10 - 4*4/2.
    umat s = m;
    for (std::int32_t i = 0; i < m.rows; ++i)
        for (std::int32_t j = 0; j < m.cols; ++j) {
            if (i == q && j == q)
                s.at(i, j) = 1 / d;
            else if (j == q)
                s.at(i, j) = -m.at(i, q) / d;
            else if (i == q)
                s.at(i, j) = m.at(q, j) / d;
            else
                s.at(i, j) = m.at(i, j) - m.at(i, q) * m.at(q, j) / d;
        }
    return store(dest, s);
}

// --- two operands -------------------------------------------------------------------------

int umatadd(const char* dest, const char* a, const char* b, int, double*) {
    umat x, y;
    if (const int rc = load2(a, b, x, y); rc) return rc;
    // Shapes must match exactly; a 1 x 1 operand is not spread over the other. The sum is formed
    // in x, so the result carries the names of the first operand.
    if (x.rows != y.rows || x.cols != y.cols) return error(503);
    for (std::size_t k = 0; k < x.v.size(); ++k)
        x.v[k] = ismissing(x.v[k]) || ismissing(y.v[k]) ? stmissing : x.v[k] + y.v[k];
    return store(dest, x);
}

int umathadam(const char* dest, const char* a, const char* b, int, double*) {
    umat x, y;
    if (const int rc = load2(a, b, x, y); rc) return rc;
    if (x.rows != y.rows || x.cols != y.cols) return error(503);
    // As in umatadd, a missing cell on either side gives stmissing, even against a 0, and the
    // names are those of the first operand.
    for (std::size_t k = 0; k < x.v.size(); ++k)
        x.v[k] = ismissing(x.v[k]) || ismissing(y.v[k]) ? stmissing : x.v[k] * y.v[k];
    return store(dest, x);
}

int umatmult(const char* dest, const char* a, const char* b, int, double*) {
    umat x, y, p;
    if (const int rc = load2(a, b, x, y); rc) return rc;
    if (x.cols != y.rows) return error(503);
    p.shape(x.rows, y.cols);
    for (std::int32_t i = 0; i < x.rows; ++i)
        for (std::int32_t k = 0; k < x.cols; ++k) {
            const double xik = x.at(i, k);
            for (std::int32_t j = 0; j < y.cols; ++j) {
                double& r = p.at(i, j);
                // Once a cell is missing it must stay so; otherwise the next k would add an
                // ordinary product to the missing value. A missing factor counts even when its
                // partner is 0.
                if (ismissing(r)) continue;
                const double ykj = y.at(k, j);
                r = ismissing(xik) || ismissing(ykj) ? stmissing : r + xik * ykj;
            }
        }
    p.rn = x.rn;
    p.cn = y.cn;
    return store(dest, p);
}

int umatcomma(const char* dest, const char* a, const char* b, int, double*) {
    umat x, y, r;
    if (const int rc = load2(a, b, x, y); rc) return rc;
    // An empty operand comes from nullmat(), and the other is then stored unchanged with its
    // names. If both are empty, store refuses the result with 503.
    if (x.v.empty() && x.rows == 0) return store(dest, y);
    if (y.v.empty() && y.rows == 0) return store(dest, x);
    if (x.rows != y.rows) return error(503);
    r.shape(x.rows, x.cols + y.cols);
    for (std::int32_t i = 0; i < r.rows; ++i) {
        for (std::int32_t j = 0; j < x.cols; ++j) r.at(i, j) = x.at(i, j);
        for (std::int32_t j = 0; j < y.cols; ++j) r.at(i, x.cols + j) = y.at(i, j);
    }
    r.rn = x.rn;
    r.rbare = x.rbare && y.rbare;
    // The row names come from x unless x has none stored and y does. The side is bare only when
    // both operands are.
    if (x.rbare && !y.rbare) r.rn = y.rn;
    r.cn = joined_names(x.cn, x.cols, y.cn, y.cols, 'c');
    return store(dest, r);
}

int umatslash(const char* dest, const char* a, const char* b, int, double*) {
    umat x, y;
    if (const int rc = load2(a, b, x, y); rc) return rc;
    if (x.v.empty() && x.rows == 0) return store(dest, y);
    if (y.v.empty() && y.rows == 0) return store(dest, x);
    if (x.cols != y.cols) return error(503);
    umat r = x;
    r.rows = x.rows + y.rows;
    // Appending works because cells are kept row by row and both operands have the same number of
    // columns, so the rows of y simply follow those of x.
    r.v.insert(r.v.end(), y.v.begin(), y.v.end());
    r.rn = joined_names(x.rn, x.rows, y.rn, y.rows, 'r');
    // r began as a copy of x and may have inherited a true mark; store would then drop the joined
    // row names just built.
    r.rbare = false;
    r.cbare = x.cbare && y.cbare;
    if (x.cbare && !y.cbare) r.cn = y.cn;
    return store(dest, r);
}

int umatkron(const char* dest, const char* a, const char* b, int, double*) {
    umat x, y, r;
    if (const int rc = load2(a, b, x, y); rc) return rc;
    // The products are formed in 64 bits, as 50000 * 50000 = 2500000000 would overflow 32. The
    // narrowing casts come after the test against matsize.
    const std::int64_t rows = static_cast<std::int64_t>(x.rows) * y.rows;
    const std::int64_t cols = static_cast<std::int64_t>(x.cols) * y.cols;
    if (rows > memlimits.matsize || cols > memlimits.matsize) return error(908);
    r.shape(static_cast<std::int32_t>(rows), static_cast<std::int32_t>(cols));
    for (std::int32_t i = 0; i < x.rows; ++i)
        for (std::int32_t j = 0; j < x.cols; ++j)
            for (std::int32_t k = 0; k < y.rows; ++k)
                for (std::int32_t l = 0; l < y.cols; ++l) {
                    const double u = x.at(i, j), w = y.at(k, l);
                    // Each cell of x scales a whole copy of y. With a 3 x 3 y, x(1,0) fills rows 3
                    // to 5 and columns 0 to 2, counting from 0.
                    r.at(i * y.rows + k, j * y.cols + l) = ismissing(u) || ismissing(w) ? stmissing : u * w;
                }
    return store(dest, r);
}

// --- posted matrices, names and sub-matrices -------------------------------------------

int copy_exmat(const exmatrefdf& r, const std::string& from, int fam, const char* to, int tfam) {
    // Copies a posted matrix under a new name in steps whose order matters: save the names, copy
    // the values, flatten equation rows, scale, then declare the names against the final shape.
    std::int32_t nr = 0, nc = 0;
    const mstripedf* rs = exmat_stripe(r, from.c_str(), fam, 0, &nr);
    const mstripedf* cs = exmat_stripe(r, from.c_str(), fam, 1, &nc);
    // the names may live in the object the copy replaces: keep them first
    const std::vector<mstripedf> rows = rs ? std::vector<mstripedf>(rs, rs + nr) : std::vector<mstripedf>{};
    const std::vector<mstripedf> cols = cs ? std::vector<mstripedf>(cs, cs + nc) : std::vector<mstripedf>{};
    if (const int rc = matcopy_f(from.c_str(), fam, to, tfam); rc) return rc == 950 ? error(950) : rc;
    matdf h;
    if (!matset_f(to, tfam, &h)) return error(950);
    // Coefficients kept as one row per equation are read as one row.
    if (fam == kDmEstResult && from == "_b" && h.rows > 1) {
        // Rows are laid end to end: 2 equations of 3 coefficients become a 1 x 6 row, with cell
        // (1,0) at index 3.
        std::vector<double> flat(static_cast<std::size_t>(h.rows) * static_cast<std::size_t>(h.cols));
        for (std::int32_t i = 0; i < h.rows; ++i)
            for (std::int32_t j = 0; j < h.cols; ++j) flat[static_cast<std::size_t>(i) * h.cols + j] = matel(h, i, j);
        const auto n = static_cast<std::int32_t>(flat.size());
        // matstorx is passed no family; dynmattype carries tfam for this one call and is put back
        // before the outcome is tested, so a failure leaves the command state as it was.
        const std::int32_t saved = curcmd.dynmattype;
        curcmd.dynmattype = tfam;
        const bool ok = matstorx(to, kMatFull, flat.data(), n, 0, 0, 0, n - 1) != nullptr;
        curcmd.dynmattype = saved;
        if (!ok) return error(950);
        // h still describes the matrix before flattening, so it is bound again; the scaling and
        // the name counts below rely on the new shape.
        if (!matset_f(to, tfam, &h)) return error(950);
    }
    // In a symmetric matrix (i,j) and (j,i) are one value, so the loop stops at the diagonal.
    // Visiting both would scale twice: with k = 2, an off-diagonal 3 would become 12 instead of 6.
    if (const double k = scalarhooks.est_vce_scale(from, fam); k != 1.0)
        for (std::int32_t i = 0; i < h.rows; ++i)
            for (std::int32_t j = 0; j < (h.kind == kMatSym ? i + 1 : h.cols); ++j) matstel(h, i, j, matel(h, i, j) * k);
    if (fam != tfam) {
        // The count is compared with the final shape, so after flattening to 1 x 6 six column
        // names are accepted, and names that do not fit are left out.
        if (!rows.empty() && static_cast<std::int32_t>(rows.size()) == h.rows)
            if (mstripedf* d = declare_mstripe(to, tfam, 0, h.rows)) std::copy(rows.begin(), rows.end(), d);
        if (!cols.empty() && static_cast<std::int32_t>(cols.size()) == h.cols)
            if (mstripedf* d = declare_mstripe(to, tfam, 1, h.cols)) std::copy(cols.begin(), cols.end(), d);
    }
    return 0;
}

// Coefficients and variance go through copy_exmat, which flattens and scales them; other matrices
// are copied plainly. dest is kind-prefixed, hence dest + 1 and the family taken from its first
// letter.
int umatget(const char* dest, const char* sysname, double*) {
    exmatrefdf r;
    r.kind = 'e';
    matdf h;
    if (std::strcmp(sysname, "_b") == 0 || std::strcmp(sysname, "VCE") == 0) {
        // the posted coefficients and variance, read as e(b) and e(V)
        std::snprintf(r.name, sizeof r.name, "%s", sysname[0] == '_' ? "b" : "V");
        std::string from;
        int fam = 0;
        if (!bind_exmat(r, &h, &from, &fam)) return error(301);
        return copy_exmat(r, from, fam, dest + 1, family_of_kind(dest[0]));
    }
    // any other matrix kept among the estimation objects, such as the
    // solution of factor and rotate (Ld, Psi, Ev, Co, L ...)
    if (!matset_f(sysname, kDmEstResult, &h)) return matnotfound(sysname);
    const int rc = matcopy_f(sysname, kDmEstResult, dest + 1, family_of_kind(dest[0]));
    return rc == 950 ? error(950) : rc;
}

// Turns a row name (rowcol 1) or a column name into the 1-based range of positions it covers.
// first and last are written on success only.
int umatlookup(double* first, double* last, const char* entry, int rowcol, const char* name) {
    matdf h;
    if (!bind(entry, &h)) return notfound(entry);
    std::int32_t n = 0;
    const mstripedf* s = find_mstripe(entry + 1, family_of_kind(entry[0]), rowcol == 1 ? 0 : 1, &n);
    if (!s || n != (rowcol == 1 ? h.rows : h.cols)) return error(503);
    mstripedf want{};
    if (parse_mstripe(name, &want, 1) != 0) return 198;
    const std::string weq = mstripe_field(want.eq), wop = mstripe_field(want.op), wname = mstripe_field(want.name);
    // A name such as "mpg:" with nothing after the colon asks for the whole equation, so names and
    // operators are then not compared. A name without an equation matches in whichever equation
    // comes first.
    const bool eqonly = std::strchr(name, ':') != nullptr && wname.empty();
    std::int32_t lo = -1, hi = -1;
    for (std::int32_t i = 0; i < n; ++i) {
        const bool eqok = weq.empty() || mstripe_field(s[i].eq) == weq;
        const bool hit = eqonly ? eqok : eqok && mstripe_field(s[i].name) == wname && mstripe_field(s[i].op) == wop;
        if (!hit) {
            // With columns mpg:x, mpg:_cons and dom:x, "x" stops after the first column and gives
            // 1 to 1, while "mpg:" gives 1 to 2. The later dom:x is not joined to the range.
            if (lo >= 0) break;  // the first run of matches
            continue;
        }
        if (lo < 0) lo = i;
        hi = i;
    }
    if (lo < 0) return error2(5, name);
    *first = lo + 1;
    *last = hi + 1;
    return 0;
}

int umatextract(const char* dest, const char* src, double*, double r0, double r1, double c0, double c1) {
    umat m;
    if (const int rc = load(src, m); rc) return rc;
    // A missing bound stands for the last row or column, at either end of the range: with 5 rows,
    // 2 and missing select rows 2 to 5. Fractions are cut.
    auto bound = [](double x, std::int32_t n) { return ismissing(x) ? n : static_cast<std::int32_t>(std::trunc(x)); };
    const std::int32_t a = bound(r0, m.rows), b = bound(r1, m.rows);
    const std::int32_t c = bound(c0, m.cols), d = bound(c1, m.cols);
    // Testing the low end against 1, the high end against the size and their order is enough to
    // keep all four bounds inside the matrix.
    if (a < 1 || b > m.rows || a > b || c < 1 || d > m.cols || c > d) return error(503);
    umat x;
    x.shape(b - a + 1, d - c + 1);
    for (std::int32_t i = 0; i < x.rows; ++i)
        for (std::int32_t j = 0; j < x.cols; ++j) x.at(i, j) = m.at(a - 1 + i, c - 1 + j);
    // a is 1-based and b is included, so the names run from offset a - 1 up to, but not including,
    // offset b. Without names there is nothing to slice, and the offsets would fall outside the
    // empty vector.
    if (!m.rn.empty()) x.rn.assign(m.rn.begin() + (a - 1), m.rn.begin() + b);
    if (!m.cn.empty()) x.cn.assign(m.cn.begin() + (c - 1), m.cn.begin() + d);
    return store(dest, x);
}

// --- functions returning a number ---------------------------------------------------------

int umatfound(const char* entry) {
    // Prints the message when the matrix is absent, unlike the msf functions below, which quietly
    // return missing.
    matdf h;
    return bind(entry, &h) ? 0 : notfound(entry);
}

double msftrace(const char* entry) {
    umat m;
    if (!loadq(entry, m) || !m.square()) return stmissing;
    double t = 0;
    for (std::int32_t i = 0; i < m.rows; ++i) {
        // Only the diagonal matters here: a missing value elsewhere does not spoil the trace,
        // whereas msfdet refuses a missing value in any cell.
        if (ismissing(m.at(i, i))) return stmissing;
        t += m.at(i, i);
    }
    return t;
}

double msfdet(const char* entry) {
    umat m;
    if (!loadq(entry, m) || !m.square() || m.anymissing()) return stmissing;
    return determinant(m);
}

double msfmreldif(const char* a, const char* b) {
    umat x, y;
    if (!loadq(a, x) || !loadq(b, y)) return stmissing;
    if (x.rows != y.rows || x.cols != y.cols) return stmissing;
    double most = 0;
    for (std::size_t k = 0; k < x.v.size(); ++k) {
        // Equal cells are passed over before the missing test, so that test sees only cells that
        // differ. The difference is scaled by the second matrix: 3 against 1 gives 2/2 = 1, but 1
        // against 3 gives 2/4 = 0.5, so the order of the arguments counts.
        if (x.v[k] == y.v[k]) continue;
        if (ismissing(x.v[k]) || ismissing(y.v[k])) return stmissing;
        most = std::max(most, std::fabs(x.v[k] - y.v[k]) / (std::fabs(y.v[k]) + 1));
    }
    return most;
}

double msfrowsof(const char* entry, int cols) {
    matdf h;
    if (!bind(entry, &h)) return stmissing;
    return cols ? h.cols : h.rows;
}

double msfrownumb(const char* entry, int cols, const char* name) {
    matdf h;
    if (!bind(entry, &h)) return stmissing;
    std::int32_t n = 0;
    // cols is passed on as the side to look in, 0 for row names and 1 for column names. The index
    // found counts from 0 and is returned counting from 1; a matrix without stored names gives
    // missing.
    const mstripedf* s = find_mstripe(entry + 1, family_of_kind(entry[0]), cols, &n);
    if (!s) return stmissing;
    std::int32_t idx = -1;
    if (idx_first_mstripe(s, n, name, 0, 1, &idx) != 0 || idx < 0) return stmissing;
    return idx + 1;
}

double msfelement(const char* entry, double i, double j) {
    matdf h;
    if (!bind(entry, &h) || ismissing(i) || ismissing(j)) return stmissing;
    // The range is tested while the indexes are still doubles, so a huge one is turned away before
    // the cast. 2.9 reads position 2.
    const double r = std::trunc(i), c = std::trunc(j);
    if (r < 1 || r > h.rows || c < 1 || c > h.cols) return stmissing;
    return matel(h, static_cast<std::int64_t>(r) - 1, static_cast<std::int64_t>(c) - 1);
}

double msfdiag0(const char* entry) {
    matdf h;
    if (!bind(entry, &h)) return stmissing;
    int n = 0;
    // Stops at the shorter side, so the matrix need not be square. Zeros must be exact to count,
    // as are those umatsyminv leaves for dropped pivots.
    for (std::int32_t i = 0; i < std::min(h.rows, h.cols); ++i)
        if (matel(h, i, i) == 0) ++n;
    return n;
}

double msfmatmiss(const char* entry) {
    umat m;
    if (!loadq(entry, m)) return stmissing;
    return m.anymissing() ? 1 : 0;
}

double msfissym(const char* entry) {
    umat m;
    if (!loadq(entry, m)) return stmissing;
    // A matrix that is not square gives 0, not missing; missing is kept for one that does not
    // exist.
    return m.symmetric() ? 1 : 0;
}

}  // namespace talvo
