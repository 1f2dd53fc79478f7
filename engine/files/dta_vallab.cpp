// Loading value-label tables from dataset files.
#include "engine/files/dta_vallab.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/vallab.h"
#include "engine/files/dta_format.h"
#include "engine/files/dta_io.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Reads the list of value-label tables from the file's current position and stores each under its
// name. loadlab handles newer releases and passes files up to 105 to oldloadlab. Both loop until a
// read falls short or a block proves damaged, and both return 0 even then, so tables stored before
// that point stay. A table is passed over when its name is blank, when only used labels are wanted
// and no variable names it, or when the name is already taken.
constexpr int kOldMaxEntries = 500;

std::int32_t rd32(const unsigned char* p, bool swap) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    if (swap) v = __builtin_bswap32(v);
    return static_cast<std::int32_t>(v);
}

// Leaves out just two 32-bit values, -2147483648 and 2147483621.
bool labelable(std::int32_t v) { return v >= -2147483647 && (v <= 2147483620 || v >= 2147483622); }

// Checks a table of len bytes in host order: its shape, offsets, NULs and
// values. The longest text goes to maxlen.
bool tableok(const vallabdf* t, std::int64_t len, std::int64_t* maxlen) {
    // The two counts take 8 bytes and must be there before they are read.
    if (len < 8) return false;
    const std::int32_t n = t->n, txtlen = t->txtlen;
    // The counts must account for len exactly. Only after this do the offset, value and text areas
    // surely lie inside the buffer.
    if (n < 0 || n > kVlMaxEntries || txtlen < 0 || vlsize(n, txtlen) != len) return false;
    const std::int32_t* off = vloff(t);
    const std::int32_t* val = vlval(t);
    const char* txt = vltxt(t);
    std::int64_t longest = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t o = off[i];
        if (o < 0 || o >= txtlen) return false;
        // The search stops at the end of the text area, so an unterminated last text is caught,
        // not overrun.
        const void* nul = std::memchr(txt + o, '\0', static_cast<std::size_t>(txtlen - o));
        if (nul == nullptr) return false;
        longest = std::max<std::int64_t>(longest, static_cast<const char*>(nul) - (txt + o));
        // Values must rise strictly, so a duplicate makes the table damaged.
        if (!labelable(val[i]) || (i > 0 && val[i] <= val[i - 1])) return false;
    }
    *maxlen = longest;
    return true;
}

// Reads one table of len bytes and stores it under name: 0 stored or
// refused, 1 damaged (the list ends).
int loadthelab(int fd, bool swap, const char* name, std::int64_t len, int* refused) {
    // Whole 32-bit words keep the table aligned; 10 bytes round up to 3 words.
    std::vector<std::int32_t> raw(static_cast<std::size_t>((len + 3) / 4));
    if (!readexact(fd, raw.data(), len)) return 1;
    auto* t = reinterpret_cast<vallabdf*>(raw.data());
    if (swap) {
        if (len < 8) return 1;
        t->n = static_cast<std::int32_t>(__builtin_bswap32(static_cast<std::uint32_t>(t->n)));
        t->txtlen = static_cast<std::int32_t>(__builtin_bswap32(static_cast<std::uint32_t>(t->txtlen)));
        // The swapped counts are checked before n is used as the bound of the loop below.
        if (t->n < 0 || t->n > kVlMaxEntries || t->txtlen < 0 || vlsize(t->n, t->txtlen) != len) return 1;
        std::int32_t* p = vloff(t);
        // Offsets and values lie side by side, n of each, so one run of 2n words covers both. The
        // texts are bytes and need no swap.
        for (std::int64_t k = 0; k < 2 * static_cast<std::int64_t>(t->n); ++k)
            p[k] = static_cast<std::int32_t>(__builtin_bswap32(static_cast<std::uint32_t>(p[k])));
    }
    std::int64_t longest = 0;
    if (!tableok(t, len, &longest)) return 1;
    if (longest > static_cast<std::int64_t>(kVlMaxText)) {
        // Not damage: the table has been read in full, so returning 0 lets the list go on with the
        // next one.
        ++*refused;
        spouttmlat(1, "{p 0 13}\n", "value label\n");
        spoutat(1, name);
        spouttmlat(1, "\ncontains labels longer than 32000 characters\n{p_end}\n");
        return 0;
    }
    void* obj = dmadd(name, kDmValLabel, static_cast<int>(len), static_cast<std::uint64_t>(len));
    if (obj == nullptr) {
        notloaded(name);
        return 0;
    }
    std::memcpy(obj, t, static_cast<std::size_t>(len));
    return 0;
}

}  // namespace

bool chkifused(const char* name) {
    for (std::int32_t v = 1; v <= dataset.nvar; ++v)
        if (std::strcmp(dataset.lbllist[v - 1], name) == 0) return true;
    return false;
}

// Prints as a side effect, so callers test it last; the note then appears only for tables that
// would otherwise be loaded.
bool isnewlab(const char* name) {
    if (vlfind(name) == nullptr) return true;
    spoutat(1, "(label ", name, " already defined)\n");
    return false;
}

// Leaves c_outlev at 0 rather than at its earlier value.
void notloaded(const char* name) {
    outlevs.c_outlev = 3;
    spout21("above message refers to value label ");
    spout21(name);
    spout21("; value label not loaded\n");
    outlevs.c_outlev = 0;
}

void chklabisshortend(int refused) {
    if (refused == 0) return;
    spouttmlat(1, "{p 4 4}\n",
                  "The maximum length of labels in this version of Talvo is 32000.\n",
                  refused > 1 ? "The value labels mentioned were not loaded.\n" : "The value label mentioned was not loaded.\n",
                  "{p_end}\n");
}

int loadlab(int fd, int swap, int usedonly, int release) {
    if (release <= 105) return oldloadlab(fd, swap, usedonly);
    // Names take 12 or 36 bytes in the file, of which 8 or 32 are used. The zeroed buffer supplies
    // the closing NUL.
    const int namefield = release < 110 ? 12 : 36;
    const int namemax = release < 110 ? 9 : 33;
    int refused = 0;
    for (;;) {
        unsigned char lb[4];
        if (!readexact(fd, lb, 4)) break;
        const std::int32_t len = rd32(lb, swap != 0);
        if (len <= 0) break;
        char field[36];
        if (!readexact(fd, field, namefield)) break;
        char name[33] = {};
        std::memcpy(name, field, namemax - 1);
        const std::int64_t left = dta_bytesleft(fd);
        // Stops a false length before memory is set aside for it. An unknown size is negative and
        // leaves the check to the read.
        if (left >= 0 && len > left) break;
        if (name[0] != '\0' && (!usedonly || chkifused(name)) && isnewlab(name)) {
            if (loadthelab(fd, swap != 0, name, len, &refused) != 0) break;
        } else {
            // Where seeking fails, as on a pipe, the block is read and dropped: 2500 bytes go as
            // 1024, 1024 and 452.
            if (lseek(fd, len, SEEK_CUR) < 0) {
                std::vector<char> junk(1024);
                std::int64_t rest = len;
                bool ok = true;
                while (rest > 0 && ok) {
                    const std::int64_t k = rest < 1024 ? rest : 1024;
                    ok = readexact(fd, junk.data(), k);
                    rest -= k;
                }
                if (!ok) break;
            }
        }
    }
    chklabisshortend(refused);
    return 0;
}

int oldloadlab(int fd, int swap, int usedonly) {
    for (;;) {
        unsigned char head[12];
        if (!readexact(fd, head, 12)) break;
        std::int16_t n;
        std::memcpy(&n, head, 2);
        if (swap) n = static_cast<std::int16_t>(__builtin_bswap16(static_cast<std::uint16_t>(n)));
        // Bounds n before it sizes the two buffers.
        if (n < 0 || n > kOldMaxEntries) break;
        char name[11] = {};
        std::memcpy(name, head + 2, 9);
        std::vector<std::int16_t> vals(static_cast<std::size_t>(n));
        std::vector<char> texts(static_cast<std::size_t>(n) * 8);
        // The body is read before the name is judged, so that continue lands on the next block.
        // Three entries take 6 bytes of values and 24 of texts.
        if (n > 0 && (!readexact(fd, vals.data(), 2 * n) || !readexact(fd, texts.data(), 8 * n))) break;
        if (swap)
            for (auto& v : vals) v = static_cast<std::int16_t>(__builtin_bswap16(static_cast<std::uint16_t>(v)));
        if (name[0] == '\0' || (usedonly && !chkifused(name)) || !isnewlab(name)) continue;
        if (vloldvlab(name, n, vals.data(), reinterpret_cast<const char(*)[8]>(texts.data())) != 0) {
            vlwhy();
            notloaded(name);
        }
    }
    return 0;
}

}  // namespace talvo
