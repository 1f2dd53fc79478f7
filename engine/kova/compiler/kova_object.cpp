// The Kova object table: headers as payloads of store nodes, the header and
// scalar pools, reference-counted release (pointer and struct cells through
// a work list, so long chains never deepen the machine stack), lookups by
// name, visibility, removal and the debug listing.
#include "engine/kova/compiler/kova_object.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/kova/vm/kova_values.h"
#include "engine/output/output.h"

namespace talvo {

// Makes and destroys the headers of Kova values and functions, keeping freed matrix headers on
// hkstak and freed 8-byte blocks on scstak so that the next allocation can take them. Counts fall
// in mo_release; the last reference goes through mo_free either to mo_freefcn, which frees code
// and node outright, or to the matrix path, which hands block and header back to the stacks.
// Pointer and struct arrays take a detour through freelist, which drain empties. The stacks,
// freelist and draining are shared without a lock, so calls must not overlap between threads. A
// parked header is still a node in the store, so walks have to test live.
fcnusedf fcnuse;
kovarundf kovarun;

namespace {

std::vector<mobjdf*> hkstak;  // parked headers, most recent last
std::vector<void*> scstak;    // parked 8-byte blocks

// Pointer and struct arrays whose cells still have to be released, and
// whether a release walk is draining them.
std::vector<mobjdf*> freelist;
bool draining = false;

// At most 32 bytes of src, NUL-filled to 33 (temporaries, named by the
// empty string, cost one store).
void copyname(char* dst, const char* src) {
    // Only the first byte is cleared for an empty name, so a recycled header may keep old bytes
    // behind it; read names up to the NUL, never as 33 fixed bytes.
    if (!src || !*src) {
        dst[0] = '\0';
        return;
    }
    // strnlen stops at 32, leaving room for the NUL: "abc" gives n = 3 and 30 zero bytes after it.
    const std::size_t n = strnlen(src, 32);
    std::memcpy(dst, src, n);
    std::memset(dst + n, 0, 33 - n);
}

bool isptrarray(const mobjdf* obj) {
    return obj->eltype == kElPointer || obj->eltype == kElStruct;
}

// Gives the data block back and parks the header (else removes its node).
void dropblock_and_header(mobjdf* obj) {
    // The size must still be the one the block was obtained with, since mo_putblock chooses
    // between pool and heap by it; hence it is zeroed only afterwards.
    if (obj->data) mo_putblock(obj->data, obj->size);
    obj->data = nullptr;
    obj->size = 0;
    if (static_cast<int>(hkstak.size()) < kHeaderPoolCap) {
        // With live at 0 mo_nextmat passes over the node, so lookups, counts and listings no
        // longer see it although it stays in the store.
        obj->live = 0;
        obj->name[0] = '\0';
        hkstak.push_back(obj);
    } else {
        dmrm(obj);
    }
}

void freestrings(mobjdf* obj) {
    if (obj->eltype == kElString && obj->vkind == 0 && obj->data) selfree(obj);
}

// Releases the target of every non-null cell in row-major order. A target
// that must go is queued (pointer and struct arrays) or freed at once.
void release_cells(mobjdf* obj) {
    if (!obj->data || obj->vkind != 0) return;
    auto** cells = static_cast<mobjdf**>(obj->data);
    // The product is taken in 64 bits: 70,000 by 70,000 cells is 4.9 billion, beyond a 32-bit int.
    const std::int64_t n = static_cast<std::int64_t>(obj->rows) * obj->cols;
    for (std::int64_t k = 0; k < n; ++k)
        if (cells[k]) mo_release(cells[k]);
}

// Frees everything queued; the caller's own walk has run before.
void drain() {
    // A release made inside the loop below comes back here through mo_freeptrmat. It returns at
    // once and leaves its array on freelist for the outer loop, which is what keeps the stack
    // depth constant.
    if (draining) return;
    draining = true;
    while (!freelist.empty()) {
        // The entry is taken off before its cells are released, because that release may push
        // further arrays onto freelist.
        mobjdf* obj = freelist.back();
        freelist.pop_back();
        release_cells(obj);
        dropblock_and_header(obj);
    }
    draining = false;
}

}  // namespace


// Returns uninitialised memory, or null on failure. Pass the same size to mo_putblock later; for
// large blocks that is the size asked for, not the rounded one.
void* mo_getblock(std::uint64_t size) {
    if (size == 8 && !scstak.empty()) {
        void* b = scstak.back();
        scstak.pop_back();
        return b;
    }
    // Large blocks start on huge-page boundaries and ask for huge pages:
    // a result of 10^7 doubles then costs a few page faults, not 20,000.
    constexpr std::uint64_t kHuge = 2u << 20;
    if (size >= 2 * kHuge) {
        // aligned_alloc wants a multiple of the alignment, so 5 MiB is rounded up to 6 MiB. The
        // madvise call is only a hint and its result is not needed.
        const std::uint64_t bytes = (size + kHuge - 1) & ~(kHuge - 1);
        void* b = std::aligned_alloc(kHuge, static_cast<std::size_t>(bytes));
        if (b) madvise(b, static_cast<std::size_t>(bytes), MADV_HUGEPAGE);
        return b;
    }
    // A request for 0 bytes still gets a real block, so null means failure and nothing else.
    return std::malloc(size ? static_cast<std::size_t>(size) : 1);
}

void mo_putblock(void* block, std::uint64_t size) {
    if (!block) return;
    if (size == 8 && static_cast<int>(scstak.size()) < kScalarPoolCap)
        scstak.push_back(block);
    else
        std::free(block);
}

// Takes the most recently parked header, or adds a nameless node to the store. The rows, cols,
// eltype and stamp of a recycled header are left from its previous use, so the caller has to set
// them, and the data is not cleared either.
mobjdf* mo_allocmat(const char* name, int level, std::uint64_t size) {
    mobjdf* obj;
    if (!hkstak.empty()) {
        obj = hkstak.back();
        hkstak.pop_back();
    } else {
        obj = static_cast<mobjdf*>(dmadd("", kDmKovaMatrix, 0, sizeof(mobjdf)));
        if (!obj) return nullptr;
        std::memset(obj, 0, sizeof *obj);
    }
    obj->size = size;
    // A named matrix starts with its name as one reference. A temporary starts at 0, which
    // mo_release treats like 1: the first release frees it.
    obj->refcount = level == -1 ? 1 : 0;
    obj->level = level;
    copyname(obj->name, name);
    obj->live = 1;
    obj->isfcn = 0;
    obj->vkind = 0;
    obj->adoflag = 0;
    obj->data = mo_getblock(size);
    if (!obj->data) {
        obj->size = 0;
        dropblock_and_header(obj);
        return nullptr;
    }
    return obj;
}

// Unlike a matrix, a function is filed in the store under its name, which is how mo_findfcn
// reaches it. It starts with vkind 0 and so outside m_albytes; code that marks it autoloaded must
// add its size there, because mo_freefcn subtracts it.
mobjdf* mo_allocfcn(const char* name, std::uint64_t size) {
    auto* obj = static_cast<mobjdf*>(dmadd(name, kDmKovaFunction, 0, sizeof(mobjdf)));
    if (!obj) return nullptr;
    std::memset(obj, 0, sizeof *obj);
    obj->isfcn = 1;
    obj->data = std::malloc(size ? static_cast<std::size_t>(size) : 1);
    if (!obj->data) {
        dmrm(obj);
        return nullptr;
    }
    obj->vkind = 0;
    obj->stamp = fcnuse.m_sysclock;
    obj->size = size;
    obj->refcount = 1;
    obj->level = -1;
    obj->live = 1;
    copyname(obj->name, name);
    return obj;
}

// Gives obj a block of exactly size bytes without keeping the old contents; returns 0 on success
// and 1 when memory runs out, with data null and size 0. What the old cells referred to is
// released first, even if the block itself is then kept.
int mo_resize(mobjdf* obj, std::uint64_t size) {
    if (obj->vkind == 0 && obj->data) {
        if (isptrarray(obj))
            mo_subptrfree(obj);
        else if (obj->eltype == kElString)
            selfree(obj);
    }
    if (obj->data && size == obj->size) return 0;
    mo_putblock(obj->data, obj->size);
    obj->data = mo_getblock(size);
    if (!obj->data) {
        obj->size = 0;
        return 1;
    }
    obj->size = size;
    return 0;
}

// Counts 0 and 1 both mean that this was the last reference; a count of 3 just becomes 2.
void mo_release(mobjdf* obj) {
    if (!obj) return;
    const std::uint32_t c = obj->refcount;
    if (c <= 1)
        mo_free(obj);
    else
        obj->refcount = c - 1;
}

void mo_free(mobjdf* obj) {
    if (mo_isfcn(obj))
        mo_freefcn(obj);
    else
        mo_freemat(obj);
}

void mo_freemat(mobjdf* obj) {
    if (isptrarray(obj)) {
        mo_freeptrmat(obj);
        return;
    }
    freestrings(obj);
    dropblock_and_header(obj);
}

void mo_freeptrmat(mobjdf* obj) {
    // Set before queueing: if a cell leads back to this array, mo_release only lowers the huge
    // count and cannot queue the array a second time.
    obj->refcount = kMoFreeing;
    freelist.push_back(obj);
    drain();
}

// Leaves the cells of pointer and struct arrays unreleased. mo_shutdown depends on this, as it
// frees every object itself and a cell may point to one already gone.
void mo_freemat_force(mobjdf* obj) {
    if (!isptrarray(obj)) freestrings(obj);
    dropblock_and_header(obj);
}

void mo_free_force(mobjdf* obj) {
    if (mo_isfcn(obj))
        mo_freefcn(obj);
    else
        mo_freemat_force(obj);
}

// Releases what the cells refer to but keeps the array and its block. The cells still hold the old
// pointers afterwards, so they must be overwritten before they are used again.
void mo_subptrfree(mobjdf* obj) {
    const std::int64_t c = obj->refcount;
    obj->refcount = kMoFreeing;
    // Arrays queued by the walk are drained before the count is read, so
    // releases that came back through cycles are carried over.
    const bool outer = !draining;
    // While this is set, arrays freed by the walk are only queued; the outermost call then drains
    // them.
    draining = true;
    release_cells(obj);
    if (outer) {
        draining = false;
        drain();
    }
    const std::int64_t now = obj->refcount;
    // The drop below kMoFreeing is the number of references lost during the walk. With c = 3 and
    // one cell pointing to obj itself, now is kMoFreeing - 1 and the count becomes 2; a negative
    // result is held at 0.
    const std::int64_t v = c + (now - static_cast<std::int64_t>(kMoFreeing));
    obj->refcount = static_cast<std::uint32_t>(v < 0 ? 0 : v);
}

void mo_freefcn(mobjdf* obj) {
    if (obj->vkind) fcnuse.m_albytes -= static_cast<std::int64_t>(obj->size);
    mo_freefcn_forado(obj);
}

// Frees code and node but leaves m_albytes alone; mo_freefcn does that subtraction first, while
// size can still be read.
void mo_freefcn_forado(mobjdf* obj) {
    std::free(obj->data);
    obj->data = nullptr;
    dmrm(obj);
}

// Null starts the walk. Fetch the successor before freeing the current object, or start again from
// null as mo_shutdown does.
mobjdf* mo_nextmat(mobjdf* obj) {
    void* p = obj;
    while ((p = dmnext(p, nullptr, kDmKovaMatrix, nullptr)) != nullptr)
        if (static_cast<mobjdf*>(p)->live) return static_cast<mobjdf*>(p);
    return nullptr;
}

mobjdf* mo_nextfcn(mobjdf* obj) {
    return static_cast<mobjdf*>(dmnext(obj, nullptr, kDmKovaFunction, nullptr));
}

int mo_cnt() {
    // Counting starts at 1, so an empty table gives 1 and three objects give 4.
    int n = 1;
    for (mobjdf* f = mo_nextfcn(nullptr); f; f = mo_nextfcn(f)) ++n;
    for (mobjdf* m = mo_nextmat(nullptr); m; m = mo_nextmat(m)) ++n;
    return n;
}

mobjdf* findglobalmat(const char* name) {
    for (mobjdf* m = mo_nextmat(nullptr); m; m = mo_nextmat(m))
        if (m->level == -1 && std::strcmp(m->name, name) == 0) return m;
    return nullptr;
}

mobjdf* findlvl0mat(const char* name) {
    for (mobjdf* m = mo_nextmat(nullptr); m; m = mo_nextmat(m))
        if ((m->level == -1 || m->level == 0) && std::strcmp(m->name, name) == 0) return m;
    return nullptr;
}

// A private function's node is filed under its program's name while the header holds its own. For
// cls "prog" and name "sub", nodes called "prog" are searched for a header named "sub" first, then
// public functions called "sub"; a private function thus hides a public one.
mobjdf* mo_findfcn(const char* name, const char* cls) {
    if (cls && *cls) {
        for (void* p = dmfind(cls, kDmKovaFunction, nullptr); p; p = dmnamenext(p, kDmKovaFunction)) {
            auto* f = static_cast<mobjdf*>(p);
            if (f->adoflag && std::strcmp(f->name, name) == 0) return f;
        }
    }
    for (void* p = dmfind(name, kDmKovaFunction, nullptr); p; p = dmnamenext(p, kDmKovaFunction)) {
        auto* f = static_cast<mobjdf*>(p);
        if (!f->adoflag) return f;
    }
    return nullptr;
}

// Returns 1 when the name is free and 0 when it is taken, writing the holder's name to out only in
// the second case.
int fcnnameavbl(const char* name, const char* cls, char* out) {
    const mobjdf* f = mo_findfcn(name, cls);
    if (!f) return 1;
    // Within a program only a private function clashes; a public one of the same name may be
    // hidden.
    if (cls && *cls && !f->adoflag) return 1;
    if (out) {
        if (f->adoflag)
            std::snprintf(out, 67, "%s.%s", dm_name(f), f->name);
        else
            std::snprintf(out, 67, "%s", name);
    }
    return 0;
}

void mo_renamefcn(mobjdf* obj, const char* name) {
    copyname(obj->name, name);
    // Uses the name already cut to 32 bytes, so header and node agree.
    dmrename(obj, obj->name);
}

bool m_isvisible(const mobjdf* obj) { return obj->level <= 0 && obj->name[0] != '\0'; }
bool m_isglobal(const mobjdf* obj) { return obj->level < 0 && obj->name[0] != '\0'; }

void m_makeinvisible(mobjdf* obj) {
    const int t = dm_type(obj);
    if (t == kDmKovaFunction) {
        mo_renamefcn(obj, "");
    } else if (t == kDmKovaMatrix) {
        obj->name[0] = '\0';
    } else {
        spouterrat("object not function or matrix\n");
    }
}

// Returns 1 only if the object was freed. With other references left, it gives up one, loses its
// name and lives on until the last holder releases it.
int m_rmobject(mobjdf* obj) {
    if (!m_isvisible(obj)) return 0;
    if (obj->refcount <= 1) {
        mo_free(obj);
        return 1;
    }
    obj->refcount -= 1;
    m_makeinvisible(obj);
    return 0;
}

bool m_notinuse(mobjdf* obj) {
    const int t = dm_type(obj);
    if (t == kDmKovaFunction) return obj->refcount <= 1;
    if (t != kDmKovaMatrix) return false;
    // With no Kova code running the stack need not be searched; otherwise every slot from the top
    // down to, but not including, m_stakbase is compared.
    if (kovarun.kova_xeq_depth == 0) return true;
    for (mobjdf** e = mvm.m_stak; e > mvm.m_stakbase; --e)
        if (*e == obj) return false;
    return true;
}

void mo_rpt(std::int32_t rec[6]) {
    rec[0] = rec[1] = rec[2] = rec[3] = 0;
    rec[4] = kScalarPoolCap;
    rec[5] = static_cast<std::int32_t>(scstak.size());
}

namespace {
void mo_dbug_report(const mobjdf* o) {
    char qname[40];
    std::snprintf(qname, sizeof qname, "'%s'", o->name);
    char line[200];
    std::snprintf(line, sizeof line, "%2d %8lx %8lx %-14s %8ld %3d %3d %6d %6d %3d %3d %3d\n",
                  o->live, static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(o)),
                  static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(o->data)), qname,
                  static_cast<long>(o->size), dm_type(o), o->level, o->rows, o->cols, o->eltype,
                  o->vkind, static_cast<int>(o->refcount));
    spout21(line);
}
}  // namespace

void mo_dbug() {
    spout21("al      key     ukey  name               len typ lvl     u1     u2 cu2 cu3  lc\n");
    std::int64_t sum = 0;
    for (mobjdf* f = mo_nextfcn(nullptr); f; f = mo_nextfcn(f)) {
        mo_dbug_report(f);
        if (f->vkind) sum += static_cast<std::int64_t>(f->size);
    }
    // Parked headers do not show up here, only in the free count below.
    for (mobjdf* m = mo_nextmat(nullptr); m; m = mo_nextmat(m)) mo_dbug_report(m);
    char line[120];
    std::snprintf(line, sizeof line, "%ld scalars free\n", static_cast<long>(scstak.size()));
    spout21(line);
    std::snprintf(line, sizeof line, "%ld headers free\n", static_cast<long>(hkstak.size()));
    spout21(line);
    if (sum == fcnuse.m_albytes) {
        std::snprintf(line, sizeof line, "m_albytes = %d verified\n", static_cast<int>(fcnuse.m_albytes));
        spout21(line);
    } else {
        std::snprintf(line, sizeof line, "m_albytes = %d  actual = %d; reset\n",
                      static_cast<int>(fcnuse.m_albytes), static_cast<int>(sum));
        outlev_keeper keep;
        spouterr(line);
        // The sum over the functions wins: with 900 recorded and autoloaded functions of 300 and
        // 500 bytes, 800 is reported and stored.
        fcnuse.m_albytes = sum;
    }
}

void mo_init() {
    hkstak.clear();
    scstak.clear();
    // Room for the full cap up front means that parking a header or block does not have to
    // allocate.
    hkstak.reserve(kHeaderPoolCap);
    scstak.reserve(kScalarPoolCap);
}

void mo_reinit() {
    // Does nothing while Kova code is executing; otherwise it empties both pools and leaves live
    // objects untouched.
    if (kovarun.kova_xeq_depth != 0) return;
    for (mobjdf* h : hkstak) dmrm(h);
    for (void* b : scstak) std::free(b);
    hkstak.clear();
    scstak.clear();
}

void mo_shutdown() {
    while (mobjdf* m = mo_nextmat(nullptr)) mo_free_force(m);
    while (mobjdf* f = mo_nextfcn(nullptr)) mo_freefcn(f);
    // Has to follow the matrix loop, which itself parks headers and blocks.
    for (mobjdf* h : hkstak) dmrm(h);
    for (void* b : scstak) std::free(b);
    hkstak.clear();
    scstak.clear();
}

int mo_scalars_parked() { return static_cast<int>(scstak.size()); }
int mo_headers_parked() { return static_cast<int>(hkstak.size()); }

}  // namespace talvo
