// The matrix store: binding, declaring, storing and loading named matrices
// of every family, the user-matrix operations, the kind-prefixed names of
// expressions and the start-up layout check.
#include "engine/matrix/store/matrix_store.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/lang/lexical.h"
#include "engine/lang/tokenizer.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

constexpr int kMatSubtype = 1;

int pending_level() {
    int level = macstate.typelmac - kDmLocalMacroBase;
    if (level < 0) level = 0;
    if (level >= kDmLevels) level = kDmLevels - 1;
    return level;
}

bool is_matrix_type(int type) {
    return type == kDmEstResult || type == kDmMatrix || type == kDmTempMatrix || type == kDmRMatrix ||
           type == kDmEMatrix || (type >= kDmPendMatrixBase && type < kDmPendMatrixRowNamesBase) ||
           (type >= kDmHeldEMatrix && type < kDmHeldEMatrix + kDmHeldSlots) ||
           (type >= kDmHeldMatrix && type < kDmHeldMatrix + kDmHeldSlots) ||
           (type >= kDmRHoldMatrixBase && type < kDmRHoldMatrixBase + kDmRHoldSlots);
}

// Elements stored for a kind and shape; false when the count overflows.
bool stored_count(int kind, std::int64_t rows, std::int64_t cols, std::uint64_t* count) {
    if (rows < 0 || cols < 0) return false;
    const std::uint64_t r = static_cast<std::uint64_t>(rows), c = static_cast<std::uint64_t>(cols);
    if (kind == kMatSym) {
        *count = r * (r + 1) / 2;
    } else {
        *count = r * c;
    }
    return true;
}

std::uint64_t payload_bytes(int kind, std::uint64_t count) {
    const std::uint64_t each = kind == kMatSparse ? sizeof(matspeldf) : sizeof(double);
    if (count > (std::numeric_limits<std::uint64_t>::max() - sizeof(mathdrdf)) / each)
        return std::numeric_limits<std::uint64_t>::max();
    return sizeof(mathdrdf) + count * each;
}

// Adds a matrix object; null after the store's message (also when the size
// cannot be represented).
void* add_matrix(const char* name, int family, int kind, std::int32_t rows, std::int32_t cols, std::int64_t nnz) {
    std::uint64_t count = 0;
    if (!stored_count(kind, rows, cols, &count)) return nullptr;
    if (kind == kMatSparse) count = static_cast<std::uint64_t>(nnz);
    const std::uint64_t bytes = payload_bytes(kind, count);
    void* p = dmadd2(name, family, kind, kMatSubtype, bytes);
    if (!p) return nullptr;
    auto* hd = static_cast<mathdrdf*>(p);
    hd->rows = rows;
    hd->cols = cols;
    hd->nnz = kind == kMatSparse ? nnz : static_cast<std::int64_t>(count);
    double* d = reinterpret_cast<double*>(hd + 1);
    if (kind != kMatSparse)
        for (std::uint64_t k = 0; k < count; ++k) d[k] = 0;
    return p;
}

void rm_type(const char* name, int type) {
    if (type < 0) return;
    while (void* p = dmfind0(name, type)) dmrm(p);
}

bool is_dense(const double* a, std::int32_t ld, std::int32_t r0, std::int32_t r1, std::int32_t c0, std::int32_t c1,
              std::int64_t* nnz) {
    std::int64_t n = 0;
    for (std::int32_t i = r0; i <= r1; ++i)
        for (std::int32_t j = c0; j <= c1; ++j)
            if (a[static_cast<std::size_t>(i) * ld + j] != 0) ++n;
    *nnz = n;
    const std::int64_t total = static_cast<std::int64_t>(r1 - r0 + 1) * (c1 - c0 + 1);
    return n * 2 > total;
}

void copy_stripes(const char* from, int ffam, const char* to, int tfam) {
    for (int rc = 0; rc < 2; ++rc) {
        const int st = rc ? coltype(ffam) : rowtype(ffam);
        const int tt = rc ? coltype(tfam) : rowtype(tfam);
        if (tt < 0) continue;
        rm_type(to, tt);
        if (st < 0) continue;
        if (void* p = dmfind0(from, st)) dmsave2(to, tt, dm_length(p), kStripeSubtype, p, dm_used(p));
    }
}

}  // namespace

namespace {

// The matrix families (first, how many) and the families of their row and
// column names, which run alongside; the single families first.
struct namefamilydf {
    int first, count, rows, cols;
};
constexpr namefamilydf kNameFamilies[] = {
    {kDmMatrix, 1, kDmMatrixRowNames, kDmMatrixColNames},
    {kDmRMatrix, 1, kDmRMatrixRowNames, kDmRMatrixColNames},
    {kDmEMatrix, 1, kDmEMatrixRowNames, kDmEMatrixColNames},
    {kDmPendMatrixBase, kDmPendMatrixRowNamesBase - kDmPendMatrixBase, kDmPendMatrixRowNamesBase,
     kDmPendMatrixColNamesBase},
    {kDmHeldEMatrix, kDmHeldSlots, kDmHeldEMatrixRowNames, kDmHeldEMatrixColNames},
    {kDmHeldMatrix, kDmHeldSlots, kDmHeldMatrixRowNames, kDmHeldMatrixColNames},
    {kDmRHoldMatrixBase, kDmRHoldSlots, kDmRHoldMatrixRowNamesBase, kDmRHoldMatrixColNamesBase},
};

int nametype(int family, bool cols) {
    for (const namefamilydf& f : kNameFamilies)
        if (family >= f.first && family < f.first + f.count) return family - f.first + (cols ? f.cols : f.rows);
    return -1;
}

}  // namespace

int rowtype(int family) { return nametype(family, false); }

int coltype(int family) { return nametype(family, true); }

// --- binding ---------------------------------------------------------------------------

void matbind(void* obj, matdf* h) {
    *h = matdf{};
    if (!obj) return;
    auto* hd = static_cast<mathdrdf*>(obj);
    h->obj = obj;
    h->data = reinterpret_cast<double*>(hd + 1);
    h->kind = dm_length(obj);
    h->rows = hd->rows;
    h->cols = hd->cols;
    h->nnz = hd->nnz;
}

double* matset_f(const char* name, int family, matdf* h) {
    void* p = dmfind0(name, family);
    if (p && dm_subtype(p) != kMatSubtype && family != kDmEstResult) p = nullptr;
    matbind(p, h);
    return h->data;
}

double* matset(const char* name, matdf* h) { return matset_f(name, curcmd.dynmattype, h); }

double matel(const matdf& h, std::int64_t i, std::int64_t j) {
    switch (h.kind) {
    case kMatSym:
        if (i < j) std::swap(i, j);
        return h.data[i * (i + 1) / 2 + j];
    case kMatSparse: {
        const auto* e = reinterpret_cast<const matspeldf*>(h.data);
        for (std::int64_t k = 0; k < h.nnz; ++k)
            if (e[k].i == i && e[k].j == j) return e[k].v;
        return 0;
    }
    default: return h.data[i * h.cols + j];
    }
}

double matij(const matdf& h, std::int64_t i, std::int64_t j) { return matel(h, i, j); }

void matstel(const matdf& h, std::int64_t i, std::int64_t j, double v) {
    if (h.kind == kMatSym) {
        if (i < j) std::swap(i, j);
        h.data[i * (i + 1) / 2 + j] = v;
    } else if (h.kind == kMatSparse) {
        auto* e = reinterpret_cast<matspeldf*>(h.data);
        for (std::int64_t k = 0; k < h.nnz; ++k)
            if (e[k].i == i && e[k].j == j) e[k].v = v;
    } else {
        h.data[i * h.cols + j] = v;
    }
}

// --- declaring and storing ------------------------------------------------------------

double* matdcl_f(matdf* h, const char* name, int family, int kind, std::int32_t rows, std::int32_t cols) {
    if (kind == kMatSparse) kind = kMatFull;
    if (void* old = dmfind0(name, family)) {
        matdf o;
        matbind(old, &o);
        if (o.kind == kind && o.rows == rows && o.cols == cols) {
            *h = o;
            return h->data;
        }
        dmrm(old);
    }
    void* p = add_matrix(name, family, kind, rows, cols, 0);
    matbind(p, h);
    return h->data;
}

void* matdcl_sparse(const char* name, int family, std::int32_t rows, std::int32_t cols, std::int64_t nnz) {
    rm_type(name, family);
    return add_matrix(name, family, kMatSparse, rows, cols, nnz);
}

double* matdcl(matdf* h, const char* name, int kind, std::int32_t rows, std::int32_t cols) {
    return matdcl_f(h, name, curcmd.dynmattype, kind, rows, cols);
}

void* matstorx(const char* name, int kind, const double* a, std::int32_t ld, std::int32_t r0, std::int32_t r1,
               std::int32_t c0, std::int32_t c1) {
    const std::int32_t rows = r1 - r0 + 1, cols = c1 - c0 + 1;
    if (rows < 0 || cols < 0) return nullptr;
    std::int64_t nnz = 0;
    if (kind == kMatSparse && is_dense(a, ld, r0, r1, c0, c1, &nnz)) kind = kMatFull;
    if (kind == kMatSym && rows != cols) kind = kMatFull;
    matdf h;
    if (kind == kMatSparse) {
        rm_type(name, curcmd.dynmattype);
        void* p = add_matrix(name, curcmd.dynmattype, kMatSparse, rows, cols, nnz);
        if (!p) return nullptr;
        matbind(p, &h);
        auto* e = reinterpret_cast<matspeldf*>(h.data);
        std::int64_t k = 0;
        for (std::int32_t i = r0; i <= r1; ++i)
            for (std::int32_t j = c0; j <= c1; ++j) {
                const double v = a[static_cast<std::size_t>(i) * ld + j];
                if (v != 0) e[k++] = matspeldf{i - r0, j - c0, v};
            }
        return p;
    }
    if (!matdcl(&h, name, kind, rows, cols)) return nullptr;
    for (std::int32_t i = 0; i < rows; ++i)
        for (std::int32_t j = 0; j < (kind == kMatSym ? i + 1 : cols); ++j)
            matstel(h, i, j, a[static_cast<std::size_t>(i + r0) * ld + j + c0]);
    return h.obj;
}

void* matstor(const char* name, const double* a, std::int32_t r0, std::int32_t r1, std::int32_t c0, std::int32_t c1,
              int kind) {
    return matstorx(name, kind, a, memlimits.matsize, r0, r1, c0, c1);
}

void* symatstor(const char* name, const double* a, std::int32_t first, std::int32_t last) {
    return matstorx(name, kMatSym, a, memlimits.matsize, first, last, first, last);
}

void* gmatstor(const char* name, const double* a, std::int32_t rows, std::int32_t cols) {
    return matstorx(name, kMatFull, a, memlimits.matsize, 0, rows - 1, 0, cols - 1);
}

void* vecstor(const char* name, const double* v, std::int32_t first, std::int32_t last) {
    return matstorx(name, kMatFull, v + first, 0, 0, 0, 0, last - first);
}

int matloadx(const char* name, double* a, std::int32_t ld) {
    matdf h;
    if (!matset(name, &h)) return 1;
    if (h.rows == 1) {
        for (std::int32_t j = 0; j < h.cols; ++j) a[j] = matel(h, 0, j);
        return 0;
    }
    if (h.rows > ld || h.cols > ld) return 1;
    for (std::int32_t i = 0; i < h.rows; ++i)
        for (std::int32_t j = 0; j < h.cols; ++j) a[static_cast<std::size_t>(i) * ld + j] = matel(h, i, j);
    return 0;
}

int matload(const char* name, double* a) { return matloadx(name, a, memlimits.matsize); }

int matloadasvec(const char* name, double* v) {
    matdf h;
    if (!matset(name, &h) || h.kind != kMatFull) return 1;
    if (static_cast<std::int64_t>(h.rows) * h.cols > memlimits.matsize) return 1;
    matloadmatasvec(h, v);
    return 0;
}

void matloadmatasvec(const matdf& h, double* dest) {
    for (std::int64_t i = 0; i < h.rows; ++i)
        for (std::int64_t j = 0; j < h.cols; ++j) dest[i * h.cols + j] = matel(h, i, j);
}

int symatswap(const char* name, double* a, std::int32_t ld, std::int32_t first, std::int32_t last, double* work) {
    matdf h;
    const std::int32_t n = last - first + 1;
    if (!matset(name, &h) || h.kind != kMatSym || h.rows != n) return 1;
    const std::size_t L = static_cast<std::size_t>(ld);
    std::int64_t k = 0;
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j <= i; ++j, ++k) { work[k] = a[(first + i) * L + first + j]; }
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j <= i; ++j) {
            const double v = matel(h, i, j);
            a[i * L + j] = v;
            a[j * L + i] = v;
        }
    for (std::int64_t q = 0; q < k; ++q) h.data[q] = work[q];
    return 0;
}

// --- user matrices -----------------------------------------------------------------------

int family_of_kind(int kind) {
    switch (kind) {
    case 'm': return kDmMatrix;
    case 'r': return kDmRMatrix;
    case 'e': return kDmEMatrix;
    case 'R': return dm_pend_matrix_type(pending_level());
    case 't': return kDmTempMatrix;
    default: return is_matrix_type(kind) ? kind : -1;
    }
}

void materase_f(const char* name, int family) {
    rm_type(name, family);
    rm_type(name, rowtype(family));
    rm_type(name, coltype(family));
}

int makeusermat(matdf* h, const char* name, int kind, std::int32_t rows, std::int32_t cols) {
    *h = matdf{};
    if (const int rc = chkname(name, 1); rc) return rc;
    killusermat(name);
    curcmd.dynmattype = kDmMatrix;
    void* p = add_matrix(name, kDmMatrix, kind == kMatSparse ? kMatFull : kind, rows, cols, 0);
    if (!p) return 950;
    matbind(p, h);
    if (const int rc = make_std_mstripe(name, kDmMatrix); rc != 0) {
        materase_f(name, kDmMatrix);
        *h = matdf{};
        return rc;
    }
    return 0;
}

int umatmake(matdf* h, const char* kname, int kind, std::int32_t rows, std::int32_t cols) {
    const int fam = family_of_kind(kname[0]);
    if (fam < 0) return error(198);
    const char* name = kname + 1;
    materase_f(name, fam);
    if (fam == kDmMatrix) rm_type(name, kDmScalar);
    void* p = add_matrix(name, fam, kind == kMatSparse ? kMatFull : kind, rows, cols, 0);
    if (!p) return 950;
    matbind(p, h);
    if (const int rc = make_std_mstripe(name, fam); rc != 0) {
        materase_f(name, fam);
        *h = matdf{};
        return rc;
    }
    return 0;
}

void killusermat(const char* name) {
    materase_f(name, kDmMatrix);
    rm_type(name, kDmScalar);
}

int umaterase(const char* name, int kind) {
    const int fam = family_of_kind(kind);
    if (fam < 0) return 0;
    materase_f(name, fam);
    if (fam == kDmMatrix) rm_type(name, kDmScalar);
    return 0;
}

int matmove_f(const char* from, int ffam, const char* to, int tfam) {
    void* p = dmfind0(from, ffam);
    if (!p) return 111;
    if (ffam == tfam && std::strcmp(from, to) == 0) return 0;
    materase_f(to, tfam);
    if (tfam == kDmMatrix) rm_type(to, kDmScalar);
    for (int rc = 0; rc < 2; ++rc) {
        const int st = rc ? coltype(ffam) : rowtype(ffam);
        const int tt = rc ? coltype(tfam) : rowtype(tfam);
        void* s = st >= 0 ? dmfind0(from, st) : nullptr;
        if (!s) continue;
        if (tt < 0) {
            dmrm(s);
            continue;
        }
        if (std::strcmp(from, to) != 0) s = dmrename(s, to);
        if (s) dmretype(s, tt);
    }
    if (std::strcmp(from, to) != 0) p = dmrename(p, to);
    if (!p) return 950;
    dmretype(p, tfam);
    if (rowtype(tfam) >= 0 && !dmfind0(to, rowtype(tfam))) return make_std_mstripe(to, tfam);
    return 0;
}

int matcopy_f(const char* from, int ffam, const char* to, int tfam) {
    void* p = dmfind0(from, ffam);
    if (!p) return 111;
    if (ffam == tfam && std::strcmp(from, to) == 0) return 0;
    materase_f(to, tfam);
    if (tfam == kDmMatrix) rm_type(to, kDmScalar);
    if (!dmsave2(to, tfam, dm_length(p), kMatSubtype, p, dm_used(p))) return 950;
    copy_stripes(from, ffam, to, tfam);
    if (rowtype(tfam) >= 0 && !dmfind0(to, rowtype(tfam))) return make_std_mstripe(to, tfam);
    return 0;
}

int mat_rename(const char* from, const char* to) {
    return matmove_f(from, curcmd.dynmattype, to, curcmd.dynmattype) == 0 ? 0 : 1;
}

int umatrename(const char* kfrom, const char* kto) {
    const int rc = matmove_f(kfrom + 1, family_of_kind(kfrom[0]), kto + 1, family_of_kind(kto[0]));
    return rc == 111 ? matnotfound(kfrom + 1) : rc;
}

int umatcopy(const char* kfrom, const char* kto) {
    const char* from = kfrom[1] == kNullmatMark ? kfrom + 2 : kfrom + 1;
    const int rc = matcopy_f(from, family_of_kind(kfrom[0]), kto + 1, family_of_kind(kto[0]));
    return rc == 111 ? matnotfound(from) : rc;
}

int umatfixstripe(const char* kname) {
    const int fam = family_of_kind(kname[0]);
    const char* name = kname + 1;
    matdf h;
    if (!matset_f(name, fam, &h)) return 0;
    std::int32_t n = 0;
    if (!find_mstripe(name, fam, 0, &n) || n != h.rows)
        if (const int rc = make_contig_mstripe(name, fam, 0, "r"); rc) return rc;
    if (!find_mstripe(name, fam, 1, &n) || n != h.cols)
        if (const int rc = make_contig_mstripe(name, fam, 1, "c"); rc) return rc;
    return 0;
}

void mxnmake(char* dest, const char* name, int kind) { std::snprintf(dest, 34, "%c%s", kind, name); }

int umatmk1x1(const char* kname, int rowflag, int colflag, double x) {
    matdf h;
    if (const int rc = umatmake(&h, kname, kMatFull, 1, 1); rc) return rc;
    h.data[0] = x;
    const int fam = family_of_kind(kname[0]);
    // without its flag a side carries no names (a number written in an
    // expression: a join names it by its position)
    if (!rowflag) drop_mstripe(kname + 1, fam, 0);
    if (!colflag) drop_mstripe(kname + 1, fam, 1);
    return 0;
}

bool ismatrixname(const char* name) {
    if (chkname(name, 0) != 0) return false;
    return dmfind0(name, kDmMatrix) != nullptr;
}

int ismatname(const char* name, matdf* h) {
    if (const int rc = chkname(name, 1); rc != 0) return rc;
    if (!matset(name, h)) return matnotfound(name);
    return 0;
}

int getmatname(char* dest, matdf* h) {
    char name[64];
    stccpy(name, gettok(prsestd), sizeof name);
    if (name[0] == '\0') return error(198);
    if (const int rc = ismatname(name, h); rc) return rc;
    std::strcpy(dest, name);
    return 0;
}

int umatnotmiss(const matdf& h, int flag, const char* name) {
    (void)flag;
    for (std::int32_t i = 0; i < h.rows; ++i)
        for (std::int32_t j = 0; j < h.cols; ++j)
            if (matel(h, i, j) >= misval_code(0)) {
                spouterrblnk(name);
                return error(504);
            }
    return 0;
}

bool matdebug(const void* payload, int* rows, int* cols) {
    if (!payload || dm_subtype(payload) != kMatSubtype) return false;
    const int k = dm_length(payload);
    if (k < kMatFull || k > kMatSparse) return false;
    const auto* hd = static_cast<const mathdrdf*>(payload);
    *rows = hd->rows;
    *cols = hd->cols;
    return true;
}

bool check_matrix_assumptions() {
    return sizeof(mstripedf) == 96 && sizeof(mathdrdf) % sizeof(double) == 0 && sizeof(matspeldf) == 16 &&
           std::numeric_limits<double>::is_iec559;
}

bool matrix_dims(const void* payload, int type, int* rows, int* cols) {
    if (!is_matrix_type(type)) return false;
    return matdebug(payload, rows, cols);
}

}  // namespace talvo
