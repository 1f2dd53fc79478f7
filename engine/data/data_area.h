// The data area: one block holding the observation map, a reserved second
// map and the observation records. Repartitioning trades record width
// against observation count and moves the live records into the new layout.
// All byte offsets and sizes are 64-bit; counts and map entries are 32-bit
// and capped at 2^31-1. Interpreter thread only.
#pragma once
#include <cstdint>

namespace talvo {

// The block's ends and size, and its counters.
struct dataareadf {
    // End of the part of the block that may hold records, and end of the block
    // (equal in this design: the dynamic area between them is empty).
    unsigned char* cddaptr = nullptr;
    unsigned char* vlblptr = nullptr;
    std::int64_t memorysize = 0;    // bytes from xtraptr to vlblptr
    std::int32_t repart_cnt = 0;    // repartitions since start-up
    std::int32_t shift_cnt = 0;     // record moves since start-up
};
extern dataareadf dataarea;

// A layout candidate for a record width, as byte offsets from the block
// start (mapj).
struct layoutdf {
    std::int64_t width = 0;      // record width
    std::int64_t slots = 0;      // entries of each map (tmaxobs)
    std::int64_t map2 = 0;       // offset of the second map
    std::int64_t records = 0;    // offset of the first record (16-byte aligned)
    std::int64_t memorysize = 0; // block end - records
    std::int64_t maxobs = 0;     // records that fit
    std::int32_t maxvar = 0;     // min(width, maxmaxvar)
};

// The quantities of a repartition: A (record room), B (dynamic area), the
// total, and the used width u.
struct mparmsdf {
    std::int64_t A = 0, B = 0, total = 0;
    std::int32_t u = 0;
};

// The candidate for width w in a block whose record room ends `cdda` bytes
// and whose block ends `vlbl` bytes after its start; 1 when w is invalid
// (w <= 3, or 2^31 slots or more), else 0. Pure: usable on any size.
int layout_candidate(layoutdf* out, std::int64_t cdda, std::int64_t vlbl, std::int64_t w,
                     std::int32_t maxmaxvar);
// Most observations a block allows at used width u (pure form of reparmaxobs).
std::int64_t maxobs_for(std::int64_t A, std::int64_t B, std::int32_t u);
// The smallest data area (the size `set memory` gives) that holds n
// observations at used width u: maxobs_for of its record room is at least n.
std::int64_t data_area_for(std::int64_t n, std::int32_t u);

// Makes the data area of `size` bytes with the initial layout; 0, 3 (too
// little), 4 (too much), 5 (refused), 6 (matrix memory refused).
int alloc_data_area(std::int64_t size);
void free_data_area();

void setmparms(mparmsdf* p);
int setnewvals(layoutdf* out, std::int64_t w);
std::uintptr_t adv0mod16(std::uintptr_t address);  // rounded up to a multiple of 16
std::uintptr_t dec0mod16(std::uintptr_t address);  // rounded down to a multiple of 16

int repart(std::int64_t dw, std::int64_t dn);  // 0 or a return code; installs the layout
int repartvar(std::int64_t k);                 // at least k more bytes of width
int repartobs(std::int64_t k);                 // room for at least k more observations
std::int32_t reparmaxwidth();
std::int32_t reparmaxvar();
std::int32_t reparmaxobs();

int shiftdata(unsigned char* oldstart, unsigned char* newstart, std::int64_t oldwidth,
              std::int64_t newwidth, std::int32_t u);
int packmem(std::int32_t n);
std::int32_t findhigh(std::int32_t start, std::int32_t end);
int sortmapj();  // moves records so that mapj is the identity; 0 or 909

}  // namespace talvo
