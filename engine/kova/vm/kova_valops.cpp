// Services on Kova values that built-ins share: the less common
// constructors, cell helpers, view element access by linear index, the
// argument checks and conformability rules with their run-time codes,
// missing values, object sizes and the memory summary.
#include <cstdio>
#include <cstring>

#include "engine/kova/vm/kova_values.h"
#include "engine/kova/vm/kova_xeqerr.h"

namespace talvo {

namespace {

using i32 = std::int32_t;
using i64 = std::int64_t;

// Returning the code lets a check record the error and report failure in one expression.
int set(int code) {
    xrcstate.m_xrc = code;
    return code;
}

// Splits a row-major index: k = 7 with 3 columns is row 2, column 1. The view must have columns,
// so callers turn away cols <= 0 before the division.
std::pair<i32, i32> rowcol(const mobjdf* v, i64 k) {
    return {static_cast<i32>(k / v->cols), static_cast<i32>(k % v->cols)};
}

}  // namespace

const char* mateltypestr(int eltype) {
    switch (eltype) {
    case kElReal: return "real";
    case kElComplex: return "complex";
    case kElString: return "string";
    case kElPointer: return "pointer";
    case kElStruct: return "struct";
    default: return "unknown";
    }
}

mobjdf* m_mktsmatsto(double x) {
    mobjdf* t = m_mktsmat();
    if (t) *static_cast<double*>(t->data) = x;
    return t;
}

mobjdf* m_mktodd(std::uint64_t bytes) {
    const std::uint64_t size = bytes ? bytes : 8;
    // The level is -1 while no function runs, and m_mkmat uses -1 for named values, so a temporary
    // made then is put at level 0.
    mobjdf* t = mo_allocmat(m_tname, m_rt.level < 0 ? 0 : m_rt.level, size);
    if (!t) {
        char msg[80];
        std::snprintf(msg, sizeof msg, "unable to allocate <tmp> of %ld bytes", static_cast<long>(bytes));
        m_custom_xeqerr(3900, msg);
        return nullptr;
    }
    t->eltype = kElBytes;
    // The shape is 1 x 1 whatever the byte count; the extent of a raw block is not rows * cols.
    t->rows = t->cols = 1;
    t->vkind = 0;
    t->refcount = 0;
    return t;
}

// Makes the view with its index block unfilled. The caller must write the variable numbers and
// observations before any element is read.
mobjdf* m_mktview(int eltype, int vkind, i32 rows, i32 cols) {
    // The block holds one 32-bit variable number per column, then a single first observation for
    // kind 1 or else one observation per row. For 10 rows and 3 columns that is 16 or 52 bytes.
    const std::uint64_t bytes =
        4 * (static_cast<std::uint64_t>(cols) + (vkind == 1 ? 1 : static_cast<std::uint64_t>(rows)));
    mobjdf* t = rows < 0 || cols < 0 ? nullptr : mo_allocmat(m_tname, m_rt.level < 0 ? 0 : m_rt.level, bytes ? bytes : 8);
    if (!t) {
        char msg[200];
        std::snprintf(msg, sizeof msg, "unable to allocate %s <tmp>[%d,%d]", mateltypestr(eltype), rows, cols);
        m_custom_xeqerr(3900, msg);
        return nullptr;
    }
    t->eltype = static_cast<std::int16_t>(eltype);
    t->vkind = static_cast<std::uint8_t>(vkind);
    t->rows = rows;
    t->cols = cols;
    return t;
}

// Copies through cpymat, so a view comes back as an array. The copy is a temporary that no
// reference holds yet.
mobjdf* m_dupmat(const mobjdf* v) {
    mobjdf* t = m_mkmat(m_tname, v->eltype, v->rows, v->cols);
    if (!t) return nullptr;
    // With steal false the source keeps its block; its const is cast away only because cpymat can
    // also take blocks over.
    if (cpymat(t, const_cast<mobjdf*>(v), false)) {
        mo_freemat(t);
        return nullptr;
    }
    return t;
}

// Rebuilds as an array first, because fillwithmissing refuses views. Either step can fail, with
// m_xrc set.
int remakemiss(mobjdf* obj, int eltype, i32 rows, i32 cols) {
    if (m_remkmat(obj, eltype, 0, rows, cols)) return 1;
    return fillwithmissing(obj);
}

void m_rmglobalmat(const char* name) {
    if (mobjdf* m = findglobalmat(name)) m_rmobject(m);
}

double findglobalrs(const char* name, double dflt) {
    const mobjdf* m = findglobalmat(name);
    // An absent value, another type or another shape all yield the default, so the caller needs no
    // error path.
    if (!m || m->eltype != kElReal || m->rows != 1 || m->cols != 1) return dflt;
    return m->vkind ? v_el(m, 0, 0) : *static_cast<const double*>(m->data);
}

// Clears the cells without freeing what they point to, so it suits only a block whose cells own
// nothing yet.
void selinit(mobjdf* obj) {
    const i64 n = static_cast<i64>(obj->rows) * obj->cols;
    if (n > 0) std::memset(obj->data, 0, static_cast<std::size_t>(n) * sizeof(void*));
}

void pelinit(mobjdf* obj) { selinit(obj); }

// Moves the string out: the caller owns it afterwards, and the cell turns null so that freeing obj
// cannot free it again. The result may be null, the empty string.
mstrdf* selexch(mobjdf* obj, i64 k) {
    auto** c = static_cast<mstrdf**>(obj->data);
    mstrdf* out = c[k];
    c[k] = nullptr;
    return out;
}

int exstrcmp(const mstrdf* a, const mstrdf* b) {
    // len counts the NUL, so the text is one byte shorter; null and length 0 both give 0.
    const i32 la = a && a->len > 0 ? a->len - 1 : 0;
    const i32 lb = b && b->len > 0 ? b->len - 1 : 0;
    // Empty operands are settled here, before text is read through a pointer that may be null.
    if (la == 0 || lb == 0) return (la > 0) - (lb > 0);
    // Compares the common part by bytes, so an embedded NUL does not end it. "ab" and "abc" tie
    // over 2 bytes, and the shorter then sorts first.
    const int c = std::memcmp(a->text, b->text, static_cast<std::size_t>(la < lb ? la : lb));
    if (c != 0 || la == lb) return c;
    return la < lb ? -1 : 1;
}

char* v_sel1(const mobjdf* view, i64 k, char* buf) {
    if (view->cols <= 0) {
        buf[0] = '\0';
        return buf;
    }
    const auto [i, j] = rowcol(view, k);
    return v_sel(view, i, j, buf);
}

mstrdf* v_exsel(const mobjdf* view, i32 i, i32 j, mstrdf* cell) {
    v_sel(view, i, j, cell->text);
    const auto n = static_cast<i32>(std::strlen(cell->text));
    // Empty text gets length 0 rather than 1, the form that exstrcmp takes for empty; "abc" gets
    // 4.
    cell->len = n ? n + 1 : 0;
    return cell;
}

mstrdf* v_exsel1(const mobjdf* view, i64 k, mstrdf* cell) {
    if (view->cols <= 0) {
        cell->text[0] = '\0';
        cell->len = 0;
        return cell;
    }
    const auto [i, j] = rowcol(view, k);
    return v_exsel(view, i, j, cell);
}

void v_sto_el1(const mobjdf* view, i64 k, double x) {
    if (view->cols <= 0) return;
    const auto [i, j] = rowcol(view, k);
    v_sto_el(view, i, j, x);
}

int notmatrix(const mobjdf* m) { return mo_isfcn(m) ? set(3102) : 0; }
int notreal(const mobjdf* m) { return m->eltype != kElReal ? set(3253) : 0; }
int notnumeric(const mobjdf* m) { return m->eltype == kElString ? set(3251) : 0; }
int notcomplex(const mobjdf* m) { return m->eltype != kElComplex ? set(3252) : 0; }
int notstr(const mobjdf* m) { return m->eltype != kElString ? set(3254) : 0; }
int notscalar(const mobjdf* m) { return m->rows != 1 || m->cols != 1 ? set(3204) : 0; }
// Void here means exactly 0 x 0; a 0 x 3 value fails.
int notscalarorvoid(const mobjdf* m) {
    const bool ok = (m->rows == 1 && m->cols == 1) || (m->rows == 0 && m->cols == 0);
    return ok ? 0 : set(3204);
}
// Failure is -1 and not the code from set, since a positive number would be read as a length.
i32 notvector(const mobjdf* m) {
    if (m->rows != 1 && m->cols != 1) {
        set(3200);
        return -1;
    }
    return m->rows > m->cols ? m->rows : m->cols;
}
// Despite its name this acts as a check: a value with no elements sets 3200 and returns nonzero.
int isvoid(const mobjdf* m) { return m->rows == 0 || m->cols == 0 ? set(3200) : 0; }
int notpconform(const mobjdf* a, const mobjdf* b) {
    return a->rows != b->rows || a->cols != b->cols ? set(3200) : 0;
}
// The test is one-sided: b may be stretched to the shape of a, but a is not stretched to b.
int notmconform(const mobjdf* a, const mobjdf* b) {
    return iscconformable(a->rows, a->cols, b) ? 0 : set(3200);
}
// Takes 64-bit sizes so that a computed dimension can be tested before it is narrowed to 32 bits.
int m_checkrandc(i64 rows, i64 cols) {
    const bool ok = rows >= 0 && rows <= 2147483647 && cols >= 0 && cols <= 2147483647;
    return ok ? 0 : set(3300);
}

// Against 3 x 4 the shapes 3 x 4, 1 x 1, 3 x 1 and 1 x 4 pass.
bool iscconformable(i32 r, i32 c, const mobjdf* v) {
    return (v->rows == r && v->cols == c) || (v->rows == 1 && v->cols == 1) || (v->rows == r && v->cols == 1) ||
           (v->rows == 1 && v->cols == c);
}

// Index into v of the element that stands for (i, j) of an r x c result; v must already satisfy
// iscconformable, as the last return takes it for a row. For (2, 1) of 3 x 4 the four shapes give
// 9, 0, 2 and 1.
i64 cconformidx(i32 r, i32 c, i32 i, i32 j, const mobjdf* v) {
    if (v->rows == r && v->cols == c) return static_cast<i64>(i) * c + j;
    if (v->rows == 1 && v->cols == 1) return 0;
    if (v->rows == r && v->cols == 1) return i;
    return j;
}

// The same mapping with b giving the full shape and a being stretched; the index is into a.
i64 mconformidx(const mobjdf* a, const mobjdf* b, i32 i, i32 j) {
    if (a->rows == b->rows && a->cols == b->cols) return static_cast<i64>(i) * b->cols + j;
    if (a->rows == 1 && a->cols == 1) return 0;
    if (a->rows == b->rows && a->cols == 1) return i;
    if (a->rows == 1 && a->cols == b->cols) return j;
    return 0;
}

bool m_canmultiply(i64* out, i64 a, i64 b) {
    if (a == 0 || b == 0) {
        *out = 0;
        return false;
    }
    i64 p = 0;
    // On overflow *out receives the wrapped product, so it must not be used when true comes back.
    // m_canadd leaves *out unchanged in that case.
    const bool over = __builtin_mul_overflow(a, b, &p);
    *out = p;
    return over;
}

bool m_canadd(i64* out, i64 a, i64 b) {
    i64 s = 0;
    if (__builtin_add_overflow(a, b, &s)) return true;
    *out = s;
    return false;
}

bool hasmissing(const mobjdf* v, bool allow_empty) {
    // String values are reported as missing without looking at their cells.
    if (v->eltype == kElString) return true;
    // An empty value counts as missing unless the caller allows it.
    if (v->rows == 0 || v->cols == 0) return !allow_empty;
    const i64 n = static_cast<i64>(v->rows) * v->cols;
    if (v->vkind) {
        // Elements that point outside the dataset read as missing, so a stale view also gives
        // true.
        for (i64 k = 0; k < n; ++k)
            if (kova_ismissing(v_el1(v, k))) return true;
        return false;
    }
    const auto* d = static_cast<const double*>(v->data);
    for (i64 k = 0; k < n; ++k)
        if (kova_ismissing(d[k])) return true;
    return false;
}

int fillwithmissing(mobjdf* v) {
    // The block of a view holds variable and observation numbers, not elements; filling it would
    // destroy the index.
    if (v->vkind) {
        xrcstate.m_xrc = 3103;
        return 1;
    }
    const i64 n = static_cast<i64>(v->rows) * v->cols;
    switch (v->eltype) {
    case kElReal:
    case kElComplex: {
        const i64 m = v->eltype == kElComplex ? 2 * n : n;
        auto* d = static_cast<double*>(v->data);
        for (i64 k = 0; k < m; ++k) d[k] = kKovaMisval;
        return 0;
    }
    // The missing value of a string is the empty string, so freeing the cells and leaving null
    // does the job.
    case kElString: selfree(v); return 0;
    case kElPointer:
    case kElStruct:
        // Goes through pelreplace so that each old target loses its reference.
        for (i64 k = 0; k < n; ++k) pelreplace(v, k, nullptr);
        return 0;
    default: xrcstate.m_xrc = 3999; return 1;
    }
}

std::uint64_t m_objsize(const mobjdf* v) {
    std::uint64_t bytes = v->size;
    // String text lives outside the data block, so it is added cell by cell, without the NUL. For
    // other types and for views the block alone counts.
    if (!mo_isfcn(v) && v->vkind == 0 && v->eltype == kElString) {
        const auto* const* c = static_cast<const mstrdf* const*>(v->data);
        const i64 n = static_cast<i64>(v->rows) * v->cols;
        for (i64 k = 0; k < n; ++k)
            if (c[k]) bytes += static_cast<std::uint64_t>(c[k]->len - 1);
    }
    return bytes;
}

void m_getsum(msumdf* sum) {
    *sum = msumdf{};
    for (mobjdf* f = mo_nextfcn(nullptr); f; f = mo_nextfcn(f)) {
        const std::uint64_t b = m_objsize(f);
        // adoflag is tested first, so a function that also has vkind set is counted once, as ado.
        if (f->adoflag) {
            ++sum->nado;
            sum->adobytes += b;
        } else if (f->vkind) {
            ++sum->nauto;
            sum->autobytes += b;
        } else {
            ++sum->ndefined;
            sum->definedbytes += b;
        }
    }
    for (mobjdf* m = mo_nextmat(nullptr); m; m = mo_nextmat(m)) {
        ++sum->nvalues;
        sum->valuebytes += m_objsize(m);
    }
    sum->nobjects = sum->nauto + sum->nado + sum->ndefined + sum->nvalues;
    // Each object is charged a flat 80 bytes: 10 objects add 800.
    sum->overhead = 80u * static_cast<std::uint64_t>(sum->nobjects);
    sum->total = sum->overhead + sum->autobytes + sum->adobytes + sum->definedbytes + sum->valuebytes;
}

// The sum of the four byte classes, without the per-object overhead that total includes.
std::int64_t kova_extra() {
    msumdf s;
    m_getsum(&s);
    return static_cast<std::int64_t>(s.autobytes + s.adobytes + s.definedbytes + s.valuebytes);
}

// Functions marked ado do not count as memory in use. A false answer has an effect: mo_reinit runs
// before it is returned.
bool kova_has_any_memory() {
    if (mo_nextmat(nullptr)) return true;
    for (mobjdf* f = mo_nextfcn(nullptr); f; f = mo_nextfcn(f))
        if (!f->adoflag) return true;
    mo_reinit();
    return false;
}

}  // namespace talvo
