// The data area: allocation of the block with its initial layout, layout
// candidates, repartitioning by width or by observation count, the moves of
// live records into a new layout, compaction of the observation map, and the
// whole-record transfers.
#include "engine/data/data_area.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include <sys/mman.h>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/memory.h"
#include "engine/data/sample.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

// Lays out one block as a map of 32-bit entries, a second map of the same size and fixed-width
// records, and changes that layout in place. mapj[k] gives the slot that holds observation k, both
// counted from 0, so observations can change order without their records being copied. A
// repartition takes the new offsets from layout_candidate, has shiftdata pack and move the live
// records, and then installs the result in dataset, dataarea and memlimits, which hold the shared
// state. alloc_data_area has to succeed before a repartition.
dataareadf dataarea;

namespace {

constexpr std::int64_t kMaxCount = 2147483647;  // counts and map entries stay 32-bit
constexpr std::int64_t kInitialWidth = 200;
constexpr std::int32_t kMinWidth = 4;  // narrowest valid layout width

struct blockfree {
    void operator()(unsigned char* p) const noexcept { ::operator delete(p, std::align_val_t{64}); }
};
std::unique_ptr<unsigned char, blockfree> block;

// Records are streamed at a stride: large pages save most TLB misses.
void advise_large_pages(unsigned char* p, std::int64_t size) {
    constexpr std::uintptr_t page = 4096;
    const std::uintptr_t a = (reinterpret_cast<std::uintptr_t>(p) + page - 1) & ~(page - 1);
    const std::uintptr_t e = (reinterpret_cast<std::uintptr_t>(p) + static_cast<std::uintptr_t>(size)) & ~(page - 1);
    if (e > a + (2u << 20)) madvise(reinterpret_cast<void*>(a), e - a, MADV_HUGEPAGE);  // advice only
}

unsigned char* base() { return reinterpret_cast<unsigned char*>(dataset.mapj); }

unsigned char* slotptr(unsigned char* start, std::int64_t slot, std::int64_t width) {
    return start + slot * width;
}

// True when every map entry is its own slot.
bool map_is_identity() {
    for (std::int32_t k = 0; k < dataset.tmaxobs; ++k)
        if (dataset.mapj[k] != k) return false;
    return true;
}

}  // namespace

std::uintptr_t adv0mod16(std::uintptr_t address) { return (address + 15) & ~static_cast<std::uintptr_t>(15); }
std::uintptr_t dec0mod16(std::uintptr_t address) { return address & ~static_cast<std::uintptr_t>(15); }

int layout_candidate(layoutdf* out, std::int64_t cdda, std::int64_t vlbl, std::int64_t w, std::int32_t mmv) {
    // The width test comes first: w + 8 may be 0 or negative.
    if (w < kMinWidth) return 1;
    // An observation costs w bytes of record and two 4-byte map entries; the 16 covers rounding
    // the record start up. With vlbl 2096 and w 200, t is 2080 / 208 = 10, the records start at
    // 80, and 2016 / 200 leaves room for all 10.
    const std::int64_t t = (vlbl - 16) / (w + 8);
    if (t < 0 || t > kMaxCount) return 1;
    out->width = w;
    out->slots = t;
    out->map2 = 4 * t;
    out->records = static_cast<std::int64_t>(adv0mod16(static_cast<std::uintptr_t>(8 * t)));
    out->memorysize = vlbl - out->records;
    const std::int64_t fit = cdda > out->records ? (cdda - out->records) / w : 0;
    out->maxobs = std::min(t, fit);
    out->maxvar = static_cast<std::int32_t>(std::min<std::int64_t>(w, mmv));
    return 0;
}

std::int64_t maxobs_for(std::int64_t A, std::int64_t B, std::int32_t u) {
    // A record is never narrower than the narrowest valid layout (4 bytes),
    // so a dataset narrower than that counts at 4: the count is then one
    // that repartitioning can reach.
    const std::int64_t w = std::max<std::int32_t>(u, kMinWidth);
    std::int64_t r = w + 4;
    if (r % 2 != 0) ++r;
    const std::int64_t room = A - 4 * B / (r - 4);
    if (room <= 0) return 0;
    return std::min(room / (r + 4), kMaxCount);
}

std::int64_t data_area_for(std::int64_t n, std::int32_t u) {
    // The record room is the area rounded down to 16 bytes, less 16; each
    // observation takes its record (r - 4 bytes) and two map entries.
    const std::int64_t w = std::max<std::int32_t>(u, kMinWidth);
    std::int64_t r = w + 4;
    if (r % 2 != 0) ++r;
    return (std::max<std::int64_t>(n, 0) * (r + 4) + 16 + 15) & ~static_cast<std::int64_t>(15);
}

int alloc_data_area(std::int64_t size) {
    if (size < 1024) return 3;
    std::int64_t w = kInitialWidth;
    std::int64_t n = (size - 16) / (w + 8);
    if (n < 20) return 3;
    // At the initial width the count would pass the 32-bit range of the map entries, so the widest
    // record is tried instead, which gives the fewest observations.
    if (n > kMaxCount) {
        w = dataset.maxlrecl;
        n = (size - 16) / (w + 8);
        if (n > kMaxCount) return 4;
    }
    // The blocks kept for the next command were held to the old area's
    // size: they go first, so that their memory can serve the new area.
    keptclear();
    // The new block is obtained while the old one still exists, so a refusal here or by setmatsize
    // leaves the old area and its data in place.
    unsigned char* p = static_cast<unsigned char*>(
        ::operator new(static_cast<std::size_t>(size), std::align_val_t{64}, std::nothrow));
    if (!p) return 5;
    if (setmatsize(memlimits.matsize) != 0) {
        ::operator delete(p, std::align_val_t{64});
        return 6;
    }
    free_data_area();
    block.reset(p);
    advise_large_pages(p, size);
    memlimits.totalmemory = size;

    dataset.mapj = reinterpret_cast<std::int32_t*>(p);
    for (std::int64_t k = 0; k < n; ++k) dataset.mapj[k] = static_cast<std::int32_t>(k);
    const std::int64_t recstart = static_cast<std::int64_t>(adv0mod16(static_cast<std::uintptr_t>(8 * n)));
    std::int64_t recend = size & ~static_cast<std::int64_t>(15);
    dataset.xtraptr = p + recstart;
    const std::int64_t m = (recend - recstart) / w;
    if (m > n) {
        // The end is rounded down to 16 bytes, which may cost a record, so the count is taken
        // again: 21 records of 200 bytes make 4200, cut to 4192, and 20 fit.
        recend = recstart + ((n * w) & ~static_cast<std::int64_t>(15));
        dataset.maxobs = dataset.tmaxobs = static_cast<std::int32_t>((recend - recstart) / w);
    } else {
        dataset.maxobs = static_cast<std::int32_t>(m);
        dataset.tmaxobs = static_cast<std::int32_t>(n);
    }
    dataarea.cddaptr = dataarea.vlblptr = p + recend;
    dataarea.memorysize = recend - recstart;
    memlimits.maxvar = w == kInitialWidth ? static_cast<std::int32_t>(kInitialWidth) : memlimits.maxmaxvar;
    dataset.syslrecl = static_cast<std::int32_t>(w);
    dataset.mapj_identity = true;
    return 0;
}

void free_data_area() {
    block.reset();
    dataset.mapj = nullptr;
    dataset.xtraptr = nullptr;
    dataarea.cddaptr = dataarea.vlblptr = nullptr;
    dataarea.memorysize = 0;
    dataset.maxobs = dataset.tmaxobs = 0;
    dataset.syslrecl = 0;
    dataset.nobs = 0;
    dataset.nvar = 0;
    dataset.mapj_identity = true;
}

void setmparms(mparmsdf* p) {
    p->A = dataarea.cddaptr - base() - 16;
    p->B = dataarea.vlblptr - dataarea.cddaptr;
    p->total = dataarea.vlblptr - base() - 16;
    p->u = usedwidth();
}

int setnewvals(layoutdf* out, std::int64_t w) {
    return layout_candidate(out, dataarea.cddaptr - base(), dataarea.vlblptr - base(), w, memlimits.maxmaxvar);
}

std::int32_t reparmaxwidth() {
    mparmsdf p;
    setmparms(&p);
    const double n = std::max(dataset.nobs, 1);
    // The width is the larger root of n*w*w + b*w + 8*B = 0, found in doubles because b * b can
    // pass the 64-bit range. With A 2080, B 0 and n 10, b is -1992 and w is 199.2, which becomes
    // 198 after truncation and the step down to an even width.
    const double b = 8.0 * (n + 1) - static_cast<double>(p.A);
    const double D = b * b - 32.0 * n * static_cast<double>(p.B);
    if (D < 0) return dataset.syslrecl;
    double w = (std::sqrt(D) - b) / (2.0 * n);
    if (w > dataset.maxlrecl) w = dataset.maxlrecl;
    std::int64_t wi = w < 0 ? 0 : static_cast<std::int64_t>(w);
    if (wi % 2 != 0) --wi;
    if (wi < dataset.syslrecl) wi = dataset.syslrecl;
    return static_cast<std::int32_t>(wi);
}

std::int32_t reparmaxvar() { return std::min(memlimits.maxmaxvar, reparmaxwidth()); }

std::int32_t reparmaxobs() {
    mparmsdf p;
    setmparms(&p);
    return static_cast<std::int32_t>(std::max<std::int64_t>(maxobs_for(p.A, p.B, p.u), dataset.maxobs));
}

int repartobs(std::int64_t k) {
    if (k <= 0) return 0;
    // Half of the possible growth is tried when it exceeds k, so a run of small requests does not
    // repartition each time. With maxobs 1000 and a maximum of 5000, a request for 10 first tries
    // 2000.
    const std::int64_t h = (static_cast<std::int64_t>(reparmaxobs()) - dataset.maxobs) / 2;
    std::int64_t want = std::max(k, h);
    const std::int64_t before = dataset.maxobs;
    int rc = repart(0, want);
    if (rc != 0) {
        // Codes from 9000 up, such as the 9999 of a failed pack, are final. With h below k the
        // first try was already for k, so there is nothing smaller to ask for.
        if (rc >= 9000 || h < k) return rc;
        want = k;
        rc = repart(0, k);
        if (rc != 0) return rc;
    }
    return dataset.maxobs - before < want ? 9996 : 0;
}

int repartvar(std::int64_t k) {
    if (k <= 0) return 0;
    const std::int64_t h = (static_cast<std::int64_t>(reparmaxwidth()) - dataset.syslrecl) / 2;
    if (k == 1) k = 2;
    std::int64_t want = std::max(k, h);
    const std::int64_t before = dataset.syslrecl;
    int rc = repart(want, 0);
    if (rc != 0) {
        if (rc >= 9000 || h < k) return rc;
        want = k;
        rc = repart(k, 0);
        if (rc != 0) return rc;
    }
    return dataset.syslrecl - before < want ? 9997 : 0;
}

// Changes the record width by dw or, when dw is 0, the observation count by dn. The tests on the
// new layout come before the first write to shared state, so a request they refuse leaves the area
// as it was; after them only shiftdata can fail.
int repart(std::int64_t dw, std::int64_t dn) {
    if (dw == 0 && dn == 0) return 0;
    mparmsdf p;
    setmparms(&p);
    layoutdf c;
    std::int64_t w;
    if (dw != 0) {
        w = dataset.syslrecl + dw;
        if (w % 2 != 0) ++w;
        if (setnewvals(&c, w) != 0) return 901;
    } else {
        const std::int64_t target = static_cast<std::int64_t>(dataset.maxobs) + dn;
        if (target > kMaxCount) return 901;
        // No observations at all is never a layout: the computation for a
        // single observation already asks for more than the widest record.
        if (target == 0) return 1010;
        if (target < 0) return 901;
        const std::int64_t per = p.A / target;
        // Takes off 8 bytes for the two map entries, or 9 when per is odd, so that w is even. A
        // 2080 and target 13 give per 160 and w 152.
        w = per % 2 == 0 ? per - 8 : per - 9;
        if (setnewvals(&c, w) != 0) return 901;
        while (c.maxobs < target) {
            w -= 2;
            if (w < p.u || w <= 0 || setnewvals(&c, w) != 0) return 901;
        }
    }
    if (w > dataset.maxlrecl) return 1010;
    if (c.maxobs < 1) return 902;
    if (w == dataset.syslrecl) return 0;
    if (w < p.u) return 901;
    if (c.maxobs < dataset.nobs) return 902;

    ++dataarea.repart_cnt;
    unsigned char* newstart = base() + c.records;
    if (dataset.nvar > 0) {
        // The move has to run while dataset still describes the old layout, which packmem reads,
        // and before the map is extended, since a longer map can reach into the old records.
        const int rc = shiftdata(dataset.xtraptr, newstart, dataset.syslrecl, w, p.u);
        if (rc != 0) return rc;
        // When the map grows, its old entries stay valid and only the new ones are filled.
        // Otherwise spare entries could name slots past the new end, so those from nobs on are
        // reset; the live ones name slots below nobs after packing.
        const std::int64_t from = c.slots > dataset.tmaxobs ? dataset.tmaxobs : dataset.nobs;
        for (std::int64_t k = from; k < c.slots; ++k) dataset.mapj[k] = static_cast<std::int32_t>(k);
    } else {
        for (std::int64_t k = 0; k < c.slots; ++k) dataset.mapj[k] = static_cast<std::int32_t>(k);
    }
    dataset.xtraptr = newstart;
    dataset.syslrecl = static_cast<std::int32_t>(w);
    dataset.tmaxobs = static_cast<std::int32_t>(c.slots);
    dataarea.memorysize = c.memorysize;
    dataset.maxobs = static_cast<std::int32_t>(c.maxobs);
    memlimits.maxvar = c.maxvar;
    dataset.mapj_identity = dataset.nvar == 0 || map_is_identity();
    return 0;
}

int shiftdata(unsigned char* oldstart, unsigned char* newstart, std::int64_t oldwidth, std::int64_t newwidth,
              std::int32_t u) {
    if (dataset.nvar == 0 || dataset.nobs == 0) return 0;
    ++dataarea.shift_cnt;
    // After packing, the live records fill slots 0 to n - 1, so the move can go by slot and leave
    // the map alone.
    if (packmem(dataset.nobs) != 0) return 9999;
    const std::int64_t c = std::min({static_cast<std::int64_t>(u) + 32, oldwidth, newwidth});
    const std::int64_t n = dataset.nobs;
    auto move = [&](std::int64_t i) {
        std::memmove(slotptr(newstart, i, newwidth), slotptr(oldstart, i, oldwidth), static_cast<std::size_t>(c));
    };
    // Record i moves by d(i) = d0 + i * slope bytes. Records that move down
    // go first, from the lowest; then those that move up, from the highest:
    // no record is overwritten before it has moved.
    const std::int64_t d0 = newstart - oldstart;
    const std::int64_t slope = newwidth - oldwidth;
    std::int64_t downfrom = 0, downto = 0, upfrom = 0, upto = 0;  // [from, to)
    if (slope == 0) {
        if (d0 <= 0) downto = n;
        else upto = n;
    } else if (slope > 0) {
        // Records below k have d(i) <= 0. With d0 -64 and slope 8, k is 9, since record 8 stays
        // where it is.
        const std::int64_t k = d0 > 0 ? 0 : std::min(n, -d0 / slope + 1);
        downto = k;
        upfrom = k;
        upto = n;
    } else {
        const std::int64_t s = -slope;
        // Records below k have d(i) > 0. With d0 64 and s 8, k is 8, as record 8 is the first that
        // does not move up.
        const std::int64_t k = d0 <= 0 ? 0 : std::min(n, (d0 + s - 1) / s);
        upto = k;
        downfrom = k;
        downto = n;
    }
    for (std::int64_t i = downfrom; i < downto; ++i) move(i);
    for (std::int64_t i = upto - 1; i >= upfrom; --i) move(i);
    return 0;
}

std::int32_t findhigh(std::int32_t start, std::int32_t end) {
    for (std::int32_t k = start; k < end; ++k)
        if (dataset.mapj[k] >= end) return k;
    return -1;
}

// Trades slots until the entries below n name exactly the slots below n. The map has to be a
// permutation: then each spare entry with a low slot has a partner below n with a high one. With n
// 2 and map 0 2 1, entries 1 and 2 trade, and the record in slot 2 is copied to slot 1.
int packmem(std::int32_t n) {
    const std::int64_t u = usedwidth();
    std::int32_t j = 0;
    for (std::int32_t i = n; i < dataset.maxobs; ++i) {
        const std::int32_t s = dataset.mapj[i];
        if (s >= n) continue;
        // The search resumes at j because the entries before it are already low, which keeps the
        // whole pack to one sweep.
        j = findhigh(j, n);
        if (j < 0) {
            spoutat(3, "System failure\n");
            return 1;
        }
        // An entry at or past nobs holds no observation, so only the map changes.
        if (j < dataset.nobs)
            std::memcpy(slotptr(dataset.xtraptr, s, dataset.syslrecl), slotptr(dataset.xtraptr, dataset.mapj[j], dataset.syslrecl), static_cast<std::size_t>(u));
        dataset.mapj[i] = dataset.mapj[j];
        dataset.mapj[j] = s;
        dataset.mapj_identity = false;
    }
    return 0;
}

int sortmapj() {
    if (dataset.nobs == 0) return 0;
    const std::int64_t u = usedwidth();
    std::unique_ptr<unsigned char[]> hold(new (std::nothrow) unsigned char[static_cast<std::size_t>(std::max<std::int64_t>(u, 1))]);
    if (!hold) return error(909);
    // Follows each cycle of the map once. With map 1 2 0, the record in slot 0 is held, slot 1
    // goes to 0, slot 2 to 1, and the held record to 2; one held record is enough for a cycle of
    // any length.
    for (std::int32_t i = 0; i < dataset.nobs; ++i) {
        if (dataset.mapj[i] == i) continue;
        std::memcpy(hold.get(), slotptr(dataset.xtraptr, i, dataset.syslrecl), static_cast<std::size_t>(u));
        std::int32_t k = i;
        for (;;) {
            const std::int32_t src = dataset.mapj[k];
            dataset.mapj[k] = k;
            if (src == i) {
                std::memcpy(slotptr(dataset.xtraptr, k, dataset.syslrecl), hold.get(), static_cast<std::size_t>(u));
                break;
            }
            std::memcpy(slotptr(dataset.xtraptr, k, dataset.syslrecl), slotptr(dataset.xtraptr, src, dataset.syslrecl), static_cast<std::size_t>(u));
            k = src;
        }
    }
    // The live records now sit below nobs, so the remaining entries can be reset without copying.
    for (std::int32_t k = dataset.nobs; k < dataset.tmaxobs; ++k) dataset.mapj[k] = k;
    dataset.mapj_identity = true;
    return 0;
}

}  // namespace talvo
