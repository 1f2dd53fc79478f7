// Kova values: the operand stack and run-time codes, the matrix constructors,
// string and pointer cells, dataset views, and the stand-ins for the machine
// and the deep struct copy until the run-time core replaces them.
#include "engine/kova/kova_values.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "engine/data/dataset.h"
#include "engine/kova/kova_xeqerr.h"
#include "engine/output/output.h"

namespace talvo {

// Creates, reshapes, assigns and frees Kova values, and holds them on the operand stack by
// reference count. Constructors go through mkmat_at, which returns a zero-filled array with shape
// and element type set; m_remkmat does the same for the block of an existing object. Assignment
// enters at cpymat, which either exchanges blocks or remakes the target and copies element by
// element through the string, pointer and view helpers. Element contents must be given back while
// the old shape and type still describe the block. Failures are reported through m_xrc or
// m_custom_xeqerr together with a null, false or 1 result.
mobjdf** m_stak = nullptr;
mobjdf** m_stakbase = nullptr;
mobjdf** m_staktop = nullptr;
// m_xrc itself is defined beside the random-number generators, which set it
// when the break flag stops a bulk request.
int m_xrc_first = 0;
const char* m_xeqerrid = nullptr;
int m_condflag = 0;
const std::int32_t* m_ops = nullptr;
const char m_tname[] = "";
m_rtdf m_rt;

const char* mstr_text(const mstrdf* cell) { return cell ? cell->text : ""; }

// A refused push leaves the reference count alone, so the caller still owns obj and must free a
// fresh temporary itself.
bool m_push(mobjdf* obj) {
    if (m_stak + 1 >= m_staktop) {
        m_xrc = 3998;
        return false;
    }
    *++m_stak = obj;
    obj->refcount += 1;
    return true;
}

// There is no check for an empty stack: the caller must know that an entry is there. The slot is
// cleared before the release, so the stack no longer names an object that may be going away.
void m_popfree() {
    mobjdf* obj = *m_stak;
    *m_stak-- = nullptr;
    mo_release(obj);
}

namespace {

const char* eltypeword(int eltype) {
    switch (eltype) {
    case kElReal: return "real";
    case kElComplex: return "complex";
    case kElString: return "string";
    case kElPointer: return "pointer";
    case kElStruct: return "struct";
    default: return "";
    }
}

// Bytes of the data block of an array, or false when they overflow.
bool blockbytes(int eltype, std::int32_t rows, std::int32_t cols, std::uint64_t* out) {
    if (rows < 0 || cols < 0) return false;
    // Two 32-bit extents cannot overflow this product, but the multiplication by the element size
    // can, hence the division test below. A 2 x 3 complex array gives 6 * 16 = 96 bytes; string,
    // pointer and struct elements count 8 each.
    const std::uint64_t n = static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(cols);
    const std::uint64_t per = eltype == kElComplex ? 16 : 8;
    if (n > std::numeric_limits<std::uint64_t>::max() / per) return false;
    *out = n * per;
    return true;
}

mobjdf* mkmat_at(const char* name, int level, int eltype, std::int32_t rows, std::int32_t cols) {
    std::uint64_t bytes = 0;
    mobjdf* obj = nullptr;
    if (blockbytes(eltype, rows, cols, &bytes)) obj = mo_allocmat(name, level, bytes);
    if (!obj) {
        char msg[200];
        std::snprintf(msg, sizeof msg, "unable to allocate %s %s[%d,%d]", eltypeword(eltype),
                      name && *name ? name : "<tmp>", rows, cols);
        m_custom_xeqerr(3900, msg);
        return nullptr;
    }
    obj->rows = rows;
    obj->cols = cols;
    obj->eltype = static_cast<std::int16_t>(eltype);
    obj->vkind = 0;
    // Zero bytes also make valid empty elements: a null string cell reads as "" and a null pointer
    // cell has no target to release.
    if (bytes) std::memset(obj->data, 0, static_cast<std::size_t>(bytes));
    return obj;
}

}  // namespace

mobjdf* m_mkmat(const char* name, int eltype, std::int32_t rows, std::int32_t cols) {
    const bool temp = !name || !*name;
    // A temporary takes the current call level, raised to 0 when no call is active (the level
    // starts at -1), so it never gets the -1 that named values carry.
    return mkmat_at(name, temp ? (m_rt.level < 0 ? 0 : m_rt.level) : -1, eltype, rows, cols);
}

mobjdf* m_mkglobalmat(const char* name, int eltype, std::int32_t rows, std::int32_t cols) {
    return mkmat_at(name, -1, eltype, rows, cols);
}

mobjdf* m_mktsmat() { return m_mkmat(m_tname, kElReal, 1, 1); }

int m_remkmat(mobjdf* obj, int eltype, int vkind, std::int32_t rows, std::int32_t cols) {
    std::uint64_t bytes = 0;
    // The size is checked before anything is given up, so an impossible shape returns 1 with obj
    // untouched.
    if (!blockbytes(eltype, rows, cols, &bytes)) return 1;
    // This needs the old rows and cols to find the cells. Pointer targets are not released here;
    // remake does that first through releasecells.
    if (obj->vkind == 0 && obj->eltype == kElString) selfree(obj);
    obj->eltype = kElReal;  // cells already given back
    if (mo_resize(obj, bytes)) return 1;
    obj->rows = rows;
    obj->cols = cols;
    obj->eltype = static_cast<std::int16_t>(eltype);
    obj->vkind = static_cast<std::uint8_t>(vkind);
    if (bytes) std::memset(obj->data, 0, static_cast<std::size_t>(bytes));
    return 0;
}

void* m_malloc(std::uint64_t bytes) {
    // A request for 0 bytes still asks for 8, so a null result means failure and not an empty
    // request.
    void* p = std::malloc(bytes ? static_cast<std::size_t>(bytes) : 8);
    if (!p) m_custom_xeqerr(3900, "unable to allocate working space");
    return p;
}

void pushdbl(double x) {
    mobjdf* t = m_mktsmat();
    if (!t) return;
    *static_cast<double*>(t->data) = x;
    if (!m_push(t)) mo_freemat(t);
}

void opldvoid() {
    mobjdf* t = m_mkmat(m_tname, kElReal, 0, 0);
    if (!t) return;
    if (!m_push(t)) mo_freemat(t);
}

void m_freeunlinkedmats() {
    // Inside a nested activation nothing is swept; objects with a zero count wait until the depth
    // is back to 1 or less.
    if (kova_xeq_depth > 1) return;
    mobjdf* m = mo_nextmat(nullptr);
    while (m) {
        mobjdf* next = mo_nextmat(m);
        if (m->refcount == 0) {
            mo_freemat(m);
            // The saved next may itself be gone after the free, so the walk starts again from the
            // head.
            next = mo_nextmat(nullptr);  // the walk may have freed others
        }
        m = next;
    }
}

void selfree(mobjdf* obj) {
    // A view's block holds variable and observation numbers, not cell pointers, so it must not be
    // walked here.
    if (obj->eltype != kElString || obj->vkind != 0 || !obj->data) return;
    auto** cells = static_cast<mstrdf**>(obj->data);
    const std::int64_t n = static_cast<std::int64_t>(obj->rows) * obj->cols;
    for (std::int64_t k = 0; k < n; ++k) {
        std::free(cells[k]);
        cells[k] = nullptr;
    }
}

// The old cell goes first, so a failed allocation leaves the element as the empty string. On
// success only the final NUL is written and the caller fills in the text. For len 3 the cell takes
// 4 + 3 + 1 = 8 bytes and its len field is 4.
int selrecreate(mobjdf* obj, std::int64_t k, std::int32_t len) {
    auto** cells = static_cast<mstrdf**>(obj->data);
    std::free(cells[k]);
    cells[k] = nullptr;
    if (len <= 0) return 0;
    auto* c = static_cast<mstrdf*>(std::malloc(sizeof(std::int32_t) + static_cast<std::size_t>(len) + 1));
    if (!c) {
        m_xrc = 3900;
        return 1;
    }
    c->len = len + 1;
    c->text[len] = '\0';
    cells[k] = c;
    return 0;
}

int selreplace(mobjdf* obj, std::int64_t k, const char* text, std::int32_t len) {
    if (!text || len <= 0) return selrecreate(obj, k, 0);
    // The text may be the cell itself: copy it before the cell goes.
    std::vector<char> copy(text, text + len);
    if (selrecreate(obj, k, len)) return 1;
    auto** cells = static_cast<mstrdf**>(obj->data);
    std::memcpy(cells[k]->text, copy.data(), static_cast<std::size_t>(len));
    return 0;
}

void pelreplace(mobjdf* obj, std::int64_t k, mobjdf* target) {
    auto** cells = static_cast<mobjdf**>(obj->data);
    mobjdf* old = cells[k];
    // The new reference is counted before the old one is dropped. If target is already in the cell
    // with a count of 1, it goes 1, 2, 1; the other order would release it while still in use.
    if (target) target->refcount += 1;
    cells[k] = target;
    if (old) mo_release(old);
}

namespace {

// Variable and observation of view element (i, j); false outside the data.
bool viewcell(const mobjdf* view, std::int32_t i, std::int32_t j, std::int32_t* var,
              std::int32_t* obs) {
    // The block starts with one variable number per column. With vkind 1 a single first
    // observation follows, otherwise one observation number per row. With vkind 1, two columns and
    // the block 3, 5, 11, element (4, 1) is variable 5, observation 15.
    const auto* w = static_cast<const std::int32_t*>(view->data);
    if (!w || i < 0 || j < 0 || i >= view->rows || j >= view->cols) return false;
    *var = w[j];
    *obs = view->vkind == 1 ? w[view->cols] + i : w[view->cols + i];
    return *var >= 1 && *var <= nvar && *obs >= 1 && *obs <= nobs;
}

}  // namespace

double v_el(const mobjdf* view, std::int32_t i, std::int32_t j) {
    std::int32_t var = 0, obs = 0;
    if (!viewcell(view, i, j, &var, &obs)) return kKovaMisval;
    return talvo_data(var, obs);
}

double v_el1(const mobjdf* view, std::int64_t k) {
    // Guards the division below. Elements count along rows: with 3 columns, k = 7 is row 2, column
    // 1.
    if (view->cols <= 0) return kKovaMisval;
    return v_el(view, static_cast<std::int32_t>(k / view->cols), static_cast<std::int32_t>(k % view->cols));
}

char* v_sel(const mobjdf* view, std::int32_t i, std::int32_t j, char* buf) {
    std::int32_t var = 0, obs = 0;
    buf[0] = '\0';
    if (viewcell(view, i, j, &var, &obs)) stalvo_data(var, obs, buf);
    return buf;
}

void v_sto_el(const mobjdf* view, std::int32_t i, std::int32_t j, double x) {
    std::int32_t var = 0, obs = 0;
    // A store outside the view or the dataset is dropped silently, while v_el answers such a read
    // with missing.
    if (viewcell(view, i, j, &var, &obs)) store(var, obs, x);
}

void v_sto_sel(const mobjdf* view, std::int32_t i, std::int32_t j, const char* text) {
    std::int32_t var = 0, obs = 0;
    if (viewcell(view, i, j, &var, &obs)) sstore(var, obs, text);
}

// No argument is read. Copying a struct array therefore fails, while the steal path of cpymat only
// exchanges blocks and does not come here.
int matcpy_stc_stc(mobjdf*, std::int32_t, std::int32_t, const mobjdf*, std::int32_t, std::int32_t,
                   std::int32_t, std::int32_t) {
    m_xrc = 3999;  // the deep struct copy comes with the run-time core
    return 1;
}

}  // namespace talvo

namespace talvo {

namespace {

// Names and reference counts stay with their objects, so pointers held to either one remain valid
// and simply see the other's contents.
void swapblocks(mobjdf* a, mobjdf* b) {
    std::swap(a->data, b->data);
    std::swap(a->size, b->size);
    std::swap(a->rows, b->rows);
    std::swap(a->cols, b->cols);
    std::swap(a->eltype, b->eltype);
    std::swap(a->vkind, b->vkind);
}

// Gives back what the elements of an array hold (string cells, pointer
// targets) so that its block can be remade.
void releasecells(mobjdf* m) {
    if (m->vkind != 0) return;
    if (m->eltype == kElString) selfree(m);
    if (m->eltype == kElPointer) {
        const std::int64_t n = static_cast<std::int64_t>(m->rows) * m->cols;
        for (std::int64_t k = 0; k < n; ++k) pelreplace(m, k, nullptr);
    }
}

// Expects dst to be an array already remade to src's element type and shape, with empty cells.
int copyelements(mobjdf* dst, const mobjdf* src) {
    const std::int64_t n = static_cast<std::int64_t>(src->rows) * src->cols;
    switch (src->eltype) {
    case kElString: {
        char buf[2048];
        for (std::int64_t k = 0; k < n; ++k) {
            const char* t = nullptr;
            if (src->vkind) {
                t = v_sel(src, static_cast<std::int32_t>(k / src->cols),
                          static_cast<std::int32_t>(k % src->cols), buf);
            } else {
                t = mstr_text(static_cast<mstrdf* const*>(src->data)[k]);
            }
            if (selreplace(dst, k, t, static_cast<std::int32_t>(std::strlen(t)))) return 1;
        }
        return 0;
    }
    case kElPointer:
        // Goes cell by cell because each copied pointer must add a reference to its target; a
        // plain block copy would not.
        for (std::int64_t k = 0; k < n; ++k) pelreplace(dst, k, static_cast<mobjdf* const*>(src->data)[k]);
        return 0;
    case kElStruct:
        return matcpy_stc_stc(dst, 0, 0, src, 0, 0, src->rows, src->cols);
    default:
        if (src->vkind) {
            auto* d = static_cast<double*>(dst->data);
            for (std::int64_t k = 0; k < n; ++k) d[k] = v_el1(src, k);
        } else if (n) {
            std::memcpy(dst->data, src->data, static_cast<std::size_t>(dst->size));
        }
        return 0;
    }
}

int remake(mobjdf* dst, int eltype, std::int32_t rows, std::int32_t cols) {
    // Must come before m_remkmat, which gives back string cells but would overwrite pointer cells
    // without releasing their targets.
    releasecells(dst);
    if (m_remkmat(dst, eltype, 0, rows, cols) == 0) return 0;
    // The value is left an empty array of its element type.
    dst->rows = dst->cols = 0;
    dst->eltype = static_cast<std::int16_t>(eltype);
    dst->vkind = 0;
    char msg[200];
    std::snprintf(msg, sizeof msg, "unable to allocate %s[%d,%d]", dst->name[0] ? dst->name : "<tmp>", rows,
                  cols);
    m_custom_xeqerr(3900, msg);
    return 1;
}

}  // namespace

int cpymat(mobjdf* dst, mobjdf* src, bool steal) {
    if (dst == src) {
        if (!src->vkind) return 0;
        // The view's index block is the source of the copy, so the array is built in a temporary
        // first. The exchange then hands the old index block to the temporary, which is freed; if
        // the copy fails, dst is still the view.
        mobjdf* t = m_mkmat(m_tname, src->eltype, src->rows, src->cols);
        if (!t) return 1;
        const int rc = copyelements(t, src);
        if (rc == 0) swapblocks(dst, t);
        mo_freemat(t);
        return rc;
    }
    // A count of 1 means that no variable or pointer cell shares src besides its stack slot, so
    // its block can be taken. Views and functions are excluded and copied below.
    if (steal && src->vkind == 0 && src->refcount == 1 && !mo_isfcn(src)) {
        // After the exchange src carries dst's old block, so its strings and pointer targets are
        // given back first.
        releasecells(dst);
        swapblocks(dst, src);
        return 0;
    }
    if (remake(dst, src->eltype, src->rows, src->cols)) return 1;
    return copyelements(dst, src);
}

}  // namespace talvo
