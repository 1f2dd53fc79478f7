// Kova values: the operand stack and run-time codes, the matrix constructors,
// string and pointer cells, dataset views, and the stand-ins for the machine
// and the deep struct copy until the run-time core replaces them.
#include "engine/kova/vm/kova_values.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/base/dataset_rec.h"
#include "engine/kova/vm/kova_xeqerr.h"
#include "engine/output/output.h"

namespace talvo {

mvmdf mvm;
xrcstatedf xrcstate;
m_rtdf m_rt;

const char* mstr_text(const mstrdf* cell) { return cell ? cell->text : ""; }

bool m_push(mobjdf* obj) {
    // Refuses when the next entry would reach the limit. The object then gains no reference, so
    // the caller still has to free a fresh temporary, as pushdbl does.
    if (mvm.m_stak + 1 >= mvm.m_staktop) {
        xrcstate.m_xrc = 3998;
        return false;
    }
    *++mvm.m_stak = obj;
    obj->refcount += 1;
    return true;
}

// The stack must hold an entry.
void m_popfree() {
    mobjdf* obj = *mvm.m_stak;
    *mvm.m_stak-- = nullptr;
    // Released only after the slot is null and the top lowered, so the stack no longer names the
    // object while it is being given up.
    mo_release(obj);
}

namespace {

// Bytes of the data block of an array, or false when they overflow.
bool blockbytes(int eltype, std::int32_t rows, std::int32_t cols, std::uint64_t* out) {
    if (rows < 0 || cols < 0) return false;
    // The product of two 32-bit dimensions fits in 64 bits, but the byte count may not: 2^31 - 1
    // squared is near 2^62, and times 8 it passes 2^64. Hence the test by division.
    const std::uint64_t n = static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(cols);
    // A complex element takes two doubles; reals and cell pointers take 8 bytes.
    const std::uint64_t per = eltype == kElComplex ? 16 : 8;
    if (n > std::numeric_limits<std::uint64_t>::max() / per) return false;
    *out = n ? n * per : 8;  // an empty value holds an 8-byte block
    return true;
}

// The constructors for arrays meet here. A refused shape and a failed allocation both leave obj
// null and share one report, so callers only test for null.
mobjdf* mkmat_at(const char* name, int level, int eltype, std::int32_t rows, std::int32_t cols,
                 bool zero = true) {
    std::uint64_t bytes = 0;
    mobjdf* obj = nullptr;
    if (blockbytes(eltype, rows, cols, &bytes)) obj = mo_allocmat(name, level, bytes);
    if (!obj) {
        char msg[200];
        std::snprintf(msg, sizeof msg, "unable to allocate %s %s[%d,%d]", mateltypestr(eltype),
                      name && *name ? name : "<tmp>", rows, cols);
        m_custom_xeqerr(3900, msg);
        return nullptr;
    }
    obj->rows = rows;
    obj->cols = cols;
    obj->eltype = static_cast<std::int16_t>(eltype);
    obj->vkind = 0;
    // Cells start NULL, numbers 0.
    if (zero || (eltype != kElReal && eltype != kElComplex))
        std::memset(obj->data, 0, static_cast<std::size_t>(bytes));
    return obj;
}

}  // namespace

mobjdf* m_mkmat(const char* name, int eltype, std::int32_t rows, std::int32_t cols) {
    const bool temp = !name || !*name;
    // A nameless value belongs to the current call level, or to level 0 while no function runs; a
    // named one gets level -1.
    return mkmat_at(name, temp ? (m_rt.level < 0 ? 0 : m_rt.level) : -1, eltype, rows, cols);
}

mobjdf* m_mktmpnz(int eltype, std::int32_t rows, std::int32_t cols) {
    return mkmat_at(m_tname, m_rt.level < 0 ? 0 : m_rt.level, eltype, rows, cols, false);
}

// Passes level -1 whatever the name is, where m_mkmat decides by the name.
mobjdf* m_mkglobalmat(const char* name, int eltype, std::int32_t rows, std::int32_t cols) {
    return mkmat_at(name, -1, eltype, rows, cols);
}

mobjdf* m_mktsmat() { return m_mkmat(m_tname, kElReal, 1, 1); }

// Changes the object in place, so existing references to it stay valid and see the new shape.
int m_remkmat(mobjdf* obj, int eltype, int vkind, std::int32_t rows, std::int32_t cols) {
    std::uint64_t bytes = 0;
    if (vkind == 0) {
        if (!blockbytes(eltype, rows, cols, &bytes)) {
            xrcstate.m_xrc = 3900;
            return 1;
        }
    } else {
        // Room for the same index as in m_mktview: the variable numbers, then one observation or
        // one per row.
        bytes = 4 * (static_cast<std::uint64_t>(cols) + (vkind == 1 ? 1 : static_cast<std::uint64_t>(rows)));
        if (bytes == 0) bytes = 8;
    }
    // mo_resize gives back string cells and pointer and struct targets.
    if (mo_resize(obj, bytes)) {
        // Left an empty array of its element type, safe to read and release.
        obj->rows = obj->cols = 0;
        // A view that could not be made is left as an empty real array, since its kind is reset
        // too.
        obj->eltype = static_cast<std::int16_t>(vkind == 0 ? eltype : kElReal);
        obj->vkind = 0;
        obj->data = mo_getblock(8);
        // If even the small block is refused, data is null and size 0 agrees with it.
        obj->size = obj->data ? 8 : 0;
        if (obj->data) std::memset(obj->data, 0, 8);
        xrcstate.m_xrc = 3900;
        return 1;
    }
    // The new shape and type are stored only after mo_resize, because the cells it gives back were
    // laid out by the old ones.
    obj->rows = rows;
    obj->cols = cols;
    obj->eltype = static_cast<std::int16_t>(eltype);
    obj->vkind = static_cast<std::uint8_t>(vkind);
    // An array starts at 0 or null, but the index of a view is left unset for the caller to fill.
    if (vkind == 0) std::memset(obj->data, 0, static_cast<std::size_t>(bytes));
    return 0;
}

void* m_malloc(std::uint64_t bytes) {
    // A request for 0 bytes still gets a block, so null means failure and nothing else. The block
    // is released with std::free.
    void* p = std::malloc(bytes ? static_cast<std::size_t>(bytes) : 8);
    if (!p) m_custom_xeqerr(3900, "unable to allocate working space");
    return p;
}

void pushdbl(double x) {
    mobjdf* t = m_mktsmat();
    if (!t) return;
    *static_cast<double*>(t->data) = x;
    // A failed push took no reference, so the temporary would otherwise be left behind.
    if (!m_push(t)) mo_freemat(t);
}

// Pushes a 0 x 0 real value, which still owns an 8-byte block.
void opldvoid() {
    mobjdf* t = m_mkmat(m_tname, kElReal, 0, 0);
    if (!t) return;
    if (!m_push(t)) mo_freemat(t);
}

// Sweeps the values that nothing refers to.
void m_freeunlinkedmats() {
    // Inside a nested run an outer activation may still be using a temporary without a reference,
    // so only the outermost level sweeps.
    if (kovarun.kova_xeq_depth > 1) return;
    mobjdf* m = mo_nextmat(nullptr);
    while (m) {
        mobjdf* next = mo_nextmat(m);
        // Read as signed, a count that has wrapped below zero is also treated as unreferenced.
        if (static_cast<std::int32_t>(m->refcount) <= 0) {
            mo_freemat(m);
            // The saved successor may be among the values just freed, so the walk starts again
            // from the head.
            next = mo_nextmat(nullptr);  // the walk may have freed others
        }
        m = next;
    }
}

void selfree(mobjdf* obj) {
    // The block of a view holds numbers and not string pointers, so freeing its entries would be
    // wrong. Other types are passed over, so callers need not test.
    if (obj->eltype != kElString || obj->vkind != 0 || !obj->data) return;
    auto** cells = static_cast<mstrdf**>(obj->data);
    // The cells are counted by the current shape, so this must run before rows or cols change.
    const std::int64_t n = static_cast<std::int64_t>(obj->rows) * obj->cols;
    for (std::int64_t k = 0; k < n; ++k) {
        std::free(cells[k]);
        cells[k] = nullptr;
    }
}

// Sizes the cell without writing its text, which is left to the caller.
int selrecreate(mobjdf* obj, std::int64_t k, std::int64_t len) {
    auto** cells = static_cast<mstrdf**>(obj->data);
    // A cell of the same length keeps its old bytes, while a new one comes zeroed from calloc.
    if (len > 0 && cells[k] && cells[k]->len == len + 1) return 0;  // reused as it is
    // The old string goes before the new one is allocated, so after a failure the cell is null, a
    // valid empty string.
    std::free(cells[k]);
    cells[k] = nullptr;
    if (len <= 0) return 0;
    // The stored length counts the NUL and must fit an i32.
    if (len > 2147483646) {
        m_custom_xeqerr(3492, "resulting string too long");
        return 1;
    }
    // For 3 bytes of text this is 4 + 3 + 1 = 8 bytes, with a stored length of 4.
    const std::size_t bytes = sizeof(std::int32_t) + static_cast<std::size_t>(len) + 1;
    auto* c = static_cast<mstrdf*>(std::calloc(1, bytes));
    if (!c) {
        m_custom_xeqerr(3900, "unable to allocate string");
        return 1;
    }
    c->len = static_cast<std::int32_t>(len + 1);
    cells[k] = c;
    return 0;
}

int selreplace(mobjdf* obj, std::int64_t k, const char* text, std::int64_t len) {
    // Empty text is kept as a null cell, not as a string of length 1.
    if (!text || len <= 0) return selrecreate(obj, k, 0);
    auto** cells = static_cast<mstrdf**>(obj->data);
    // The text may lie inside the cell itself: copy it before the cell goes.
    const mstrdf* c = cells[k];
    std::vector<char> copy;
    // Without the copy, text taken from this cell would be read after selrecreate had freed it.
    if (c && text >= c->text && text < c->text + c->len) {
        copy.assign(text, text + len);
        text = copy.data();
    }
    if (selrecreate(obj, k, len)) return 1;
    std::memcpy(cells[k]->text, text, static_cast<std::size_t>(len));
    cells[k]->text[len] = '\0';
    return 0;
}

void pelreplace(mobjdf* obj, std::int64_t k, mobjdf* target) {
    auto** cells = static_cast<mobjdf**>(obj->data);
    mobjdf* old = cells[k];
    // The new target gains its reference before the old one loses its own. Storing the target a
    // cell already holds would otherwise free it when that was its last reference.
    if (target) target->refcount += 1;
    cells[k] = target;
    // By now the cell names the new target, so nothing reached during the release finds the old
    // one here.
    if (old) mo_release(old);
}

namespace {

// Variable and observation of view element (i, j); false outside the data.
bool viewcell(const mobjdf* view, std::int32_t i, std::int32_t j, std::int32_t* var,
              std::int32_t* obs) {
    // With 2 columns and index {4, 7, 11}, kind 1 maps element (3, 1) to variable 7 and
    // observation 11 + 3 = 14. Other kinds look the observation up: {4, 7, 11, 20} maps (1, 0) to
    // variable 4, observation 20.
    const auto* w = static_cast<const std::int32_t*>(view->data);
    if (!w || i < 0 || j < 0 || i >= view->rows || j >= view->cols) return false;
    *var = w[j];
    *obs = view->vkind == 1 ? w[view->cols] + i : w[view->cols + i];
    // Elements count from 0, but variables and observations count from 1. The range is tested at
    // each access because the dataset can change after the view was made.
    return *var >= 1 && *var <= dataset.nvar && *obs >= 1 && *obs <= dataset.nobs;
}

}  // namespace

double v_el(const mobjdf* view, std::int32_t i, std::int32_t j) {
    std::int32_t var = 0, obs = 0;
    if (!viewcell(view, i, j, &var, &obs)) return kKovaMisval;
    return talvo_data(var, obs);
}

void v_elrow(const mobjdf* view, std::int32_t i, double* out) {
    const auto* w = static_cast<const std::int32_t*>(view->data);
    const std::int32_t c = view->cols;
    const std::int32_t obs = view->vkind == 1 ? w[c] + i : w[c + i];
    // The observation is settled once for the row; each column then tests only its own variable,
    // which spares a viewcell call per element.
    const bool in = i >= 0 && i < view->rows && obs >= 1 && obs <= dataset.nobs;
    for (std::int32_t j = 0; j < c; ++j) {
        const std::int32_t var = w[j];
        out[j] = in && var >= 1 && var <= dataset.nvar ? talvo_data(var, obs) : kKovaMisval;
    }
}

double v_el1(const mobjdf* view, std::int64_t k) {
    // Guards the division below against a view without columns.
    if (view->cols <= 0) return kKovaMisval;
    return v_el(view, static_cast<std::int32_t>(k / view->cols), static_cast<std::int32_t>(k % view->cols));
}

char* v_sel(const mobjdf* view, std::int32_t i, std::int32_t j, char* buf) {
    std::int32_t var = 0, obs = 0;
    // Emptied first, so an element outside the data reads as the empty string.
    buf[0] = '\0';
    if (viewcell(view, i, j, &var, &obs)) stalvo_data(var, obs, buf);
    return buf;
}

// A store outside the data is dropped without a code; a caller that must know has to test the
// range itself.
void v_sto_el(const mobjdf* view, std::int32_t i, std::int32_t j, double x) {
    std::int32_t var = 0, obs = 0;
    if (viewcell(view, i, j, &var, &obs)) store(var, obs, x);
}

void v_sto_sel(const mobjdf* view, std::int32_t i, std::int32_t j, const char* text) {
    std::int32_t var = 0, obs = 0;
    if (viewcell(view, i, j, &var, &obs)) safe_sstore(var, obs, text);
}

}  // namespace talvo
