// The value-label store (tables as single blocks in the named-object store,
// the same bytes as in dataset files: lookups, insertion and removal,
// listing and writing as commands, byte-order reversal and the check of
// tables read from files) and variable labels.
#include "engine/core/base/vallab.h"
#include "engine/core/base/breakflags.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <string>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/version_state.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/output/textwidth.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

// Keeps value labels as sorted arrays inside single memory blocks, so finding a value is a binary
// search and finding a text is a linear scan. vladdlab and vlrmlab never edit a block: each builds
// a replacement through vlallocate, copies the entries over and only then removes the old object,
// so callers must go on with the returned pointer. Functions that build tables leave their failure
// code in the shared vlstate.vlrc, while the lookups don't touch it. Blocks read from files go
// through vallab_validate, which establishes the ascending order and bounded texts the other
// functions rely on. Variable labels are simpler: one stored text per variable, reached through
// the names in dataset.varlist.
vlstatedf vlstate;

namespace {

// `.` itself is kLongMissing, one below this. In an ascending table all codes from here on
// therefore form one run at the end, which vlinfo relies on.
constexpr std::int32_t kFirstExtended = kLongMissing + 1;  // .a as a long code

double dot() { return misval_code(0); }

// The text of entry i.
const char* entry_text(const vallabdf* t, int i) { return vltxt(t) + vloff(t)[i]; }

// Copies a found text by the size rule of vlfindval.
void copy_text(char* buf, std::size_t size, const char* text) {
    // A size above kVlMaxText selects the unbounded copy, so a caller passing such a size must
    // have room for the whole text and its NUL.
    if (size <= kVlMaxText) {
        if (size == 0) return;
        const std::size_t n = strnlen(text, size - 1);
        std::memcpy(buf, text, n);
        buf[n] = '\0';
    } else {
        std::strcpy(buf, text);
    }
}

// value under "%12.0g" without its blanks.
std::string value_text(double value) {
    char buf[512];
    safereforms(buf, "%12.0g", value);
    std::string s = buf;
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    const std::size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// Goes through the unsigned type so that the sign bit is moved like any other bit; 1 becomes
// 0x01000000, which is 16777216.
std::int32_t swap32(std::int32_t v) {
    return static_cast<std::int32_t>(__builtin_bswap32(static_cast<std::uint32_t>(v)));
}

// A stored code that an entry may hold: an integer that can be labelled or
// one of .a ... .z.
bool valid_code(std::int32_t v) { return v != INT_MIN && v != kLongMissing; }

// Writes all of text to fd; false on a write error.
bool write_all(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // write may accept only part of the block, so the loop advances by what was taken, and a
        // call interrupted by a signal is simply repeated.
        const ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// tables

vallabdf* vlallocate(const char* name, std::int64_t n, std::int64_t txtlen) {
    // The size is computed in 64 bits and checked here because dmadd takes it as an int.
    if (n < 0 || n > kVlMaxEntries || txtlen < 0 || vlsize(n, txtlen) > INT32_MAX) {
        vlstate.vlrc = 134;
        return nullptr;
    }
    const std::int64_t size = vlsize(n, txtlen);
    auto* t =
        static_cast<vallabdf*>(dmadd(name, kDmValLabel, static_cast<int>(size), static_cast<std::uint64_t>(size)));
    if (t == nullptr) {
        vlstate.vlrc = 950;
        return nullptr;
    }
    // n has to be set before vlval or vltxt is used on the block, since both find their position
    // from it. vlrc is not cleared on success; the callers do that.
    t->n = static_cast<std::int32_t>(n);
    t->txtlen = static_cast<std::int32_t>(txtlen);
    return t;
}

vallabdf* vlfind(const char* name) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    return static_cast<vallabdf*>(dmfind(name, kDmValLabel, nullptr));
}

int vlgetcount(const char* name) {
    const vallabdf* t = vlfind(name);
    if (t == nullptr || t->n > kVlMaxEntries) return -1;
    return t->n;
}

int vlfindval(const vallabdf* table, char* buf, std::size_t size, double value) {
    const std::int32_t code = stlong_of_stdouble(value);
    // -1 decodes to insertion position 0, so a miss in an empty table can be handled like any
    // other miss.
    if (table == nullptr || table->n <= 0) return -1;
    const std::int32_t* val = vlval(table);
    int lo = 0, hi = table->n - 1, mid = 0;
    bool smaller = false;
    while (lo <= hi) {
        mid = lo + (hi - lo) / 2;
        if (val[mid] == code) {
            if (buf != nullptr) copy_text(buf, size, entry_text(table, mid));
            return mid;
        }
        smaller = code < val[mid];
        if (smaller) hi = mid - 1;
        else lo = mid + 1;
    }
    // The last probe tells on which side of mid the value belongs. With codes 1, 3, 5 and value 4,
    // the probes are 3 and then 5, smaller ends true at mid 2, and the answer is -3; the caller
    // gets the position back as -(-3) - 1 = 2.
    const int pos = smaller ? mid : mid + 1;
    return -pos - 1;
}

int vlable(int noisy, double value) {
    bool ok = value != dot();
    // A value survives the round trip through the long code only if that code can hold it exactly;
    // 2.5 comes back as something else and is refused.
    if (ok) ok = stdouble_of_stlong(stlong_of_stdouble(value)) == value;
    if (ok) return 0;
    if (noisy) {
        // The output level is changed for this one message and then put back, so the caller's
        // setting survives.
        const unsigned char old = outlevs.c_outlev;
        outlevs.c_outlev = 3;
        const std::string msg = "may not label " + value_text(value) + "\n";
        spout21(msg.c_str());
        outlevs.c_outlev = old;
    }
    return 198;
}

int vlfindzval(const vallabdf* table, char* buf, std::size_t size, double value) {
    // The check comes first because vlfindval converts the value to a long code, and a value that
    // doesn't fit could otherwise match the entry of a different one.
    if (table == nullptr || vlable(0, value) != 0) return 0;
    return vlfindval(table, buf, size, value) >= 0 ? 1 : 0;
}

int vlfindtxt(const vallabdf* table, const char* text, double* value) {
    if (table == nullptr) return 1;
    // When several entries share the text, the one with the smallest value is returned, as the
    // entries are in ascending order.
    for (int i = 0; i < table->n; ++i) {
        if (std::strcmp(entry_text(table, i), text) == 0) {
            *value = stdouble_of_stlong(vlval(table)[i]);
            return 0;
        }
    }
    return 1;
}

double vlsearch(const vallabdf* table, const char* text) {
    double x = dot();
    if (vlfindtxt(table, text, &x) != 0) return dot();
    return x;
}

void vlgetofi(const vallabdf* table, int i, const char** text, std::int32_t* value) {
    if (table == nullptr) return;
    *text = entry_text(table, i);
    *value = vlval(table)[i];
}

// i is not checked here and buf must hold the whole text; vlgetmapping is the variant that checks
// the index.
void vlgetofz(const vallabdf* table, int i, char* buf, double* value) {
    if (table == nullptr) return;
    std::strcpy(buf, entry_text(table, i));
    *value = stdouble_of_stlong(vlval(table)[i]);
}

int vlnmappings(const vallabdf* table) { return table == nullptr ? 0 : table->n; }

void vlgetmapping(const vallabdf* table, int i, double* value, char* buf) {
    if (table == nullptr || i < 0 || i >= table->n) {
        *value = dot();
        buf[0] = '\0';
        return;
    }
    vlgetofz(table, i, buf, value);
}

void vlinfo(const vallabdf* table, double* min, double* max, int* hasext, int* k) {
    *min = *max = dot();
    *hasext = 0;
    *k = 0;
    if (table == nullptr || table->n <= 0) return;
    const std::int32_t* val = vlval(table);
    const int n = table->n;
    *k = n;
    // The codes ascend, so if the first is extended all are, and min and max stay `.`.
    if (val[0] >= kFirstExtended) {
        *hasext = 1;
        return;
    }
    *min = stdouble_of_stlong(val[0]);
    if (val[n - 1] < kFirstExtended) {
        *max = stdouble_of_stlong(val[n - 1]);
        return;
    }
    *hasext = 1;
    // Steps back over the extended codes at the end. For 1, 4, .a it goes from index 2 to 1 and
    // max is 4; it can't run past index 0, whose code is already known to be an ordinary one.
    int j = n - 1;
    while (j > 0 && val[j] >= kFirstExtended) --j;
    *max = stdouble_of_stlong(val[j]);
}

vallabdf* vladdlab(vallabdf* table, int i, const char* text, double value) {
    if (table == nullptr) {
        vlstate.vlrc = 9270;
        return nullptr;
    }
    const std::int64_t len = static_cast<std::int64_t>(std::strlen(text));
    const std::int64_t newtxt = static_cast<std::int64_t>(table->txtlen) + len + 1;
    // A table holding exactly kVlMaxEntries passes this test and is refused by vlallocate, with
    // the same code 134.
    if (table->n > kVlMaxEntries || newtxt > INT32_MAX) {
        vlstate.vlrc = 134;
        return nullptr;
    }
    const int n = table->n;
    // An index out of range is moved to the nearest end, but the order of values is not checked: a
    // wrong i inside the range breaks the ascending order that vlfindval needs.
    i = std::clamp(i, 0, n);
    // The name is copied first: vlallocate adds a node to the store.
    const std::string name = dm_name(table);
    vallabdf* t = vlallocate(name.c_str(), static_cast<std::int64_t>(n) + 1, newtxt);
    if (t == nullptr) return nullptr;
    const std::int32_t* ooff = vloff(table);
    const std::int32_t* oval = vlval(table);
    std::int32_t* noff = vloff(t);
    std::int32_t* nval = vlval(t);
    for (int k = 0; k < i; ++k) {
        noff[k] = ooff[k];
        nval[k] = oval[k];
    }
    // The new text goes at the end of the text area wherever the entry itself goes, so no old
    // offset changes. Adding "no" as entry 0 to a table holding only "yes" (txtlen 4) gives
    // offsets 4, 0 and a text area of 7 bytes.
    noff[i] = table->txtlen;
    nval[i] = stlong_of_stdouble(value);
    for (int k = i; k < n; ++k) {
        noff[k + 1] = ooff[k];
        nval[k + 1] = oval[k];
    }
    char* txt = vltxt(t);
    std::memcpy(txt, vltxt(table), static_cast<std::size_t>(table->txtlen));
    std::memcpy(txt + table->txtlen, text, static_cast<std::size_t>(len) + 1);
    // Until here two tables carry the same name, so the old one is removed by its pointer. Coming
    // after the copies, this also lets text point into the old table.
    dmrm(table);
    vlstate.vlrc = 0;
    return t;
}

vallabdf* vlrmlab(vallabdf* table, int i) {
    if (table == nullptr) {
        vlstate.vlrc = 9270;
        return nullptr;
    }
    const int n = table->n;
    // An index outside the table counts as success: nothing is rebuilt and the same pointer comes
    // back.
    if (i < 0 || i >= n) {
        vlstate.vlrc = 0;
        return table;
    }
    const std::int32_t o = vloff(table)[i];
    const std::int32_t L = static_cast<std::int32_t>(std::strlen(vltxt(table) + o));
    const std::string name = dm_name(table);
    vallabdf* t = vlallocate(name.c_str(), n - 1, static_cast<std::int64_t>(table->txtlen) - L - 1);
    if (t == nullptr) return nullptr;
    const std::int32_t* ooff = vloff(table);
    const std::int32_t* oval = vlval(table);
    std::int32_t* noff = vloff(t);
    std::int32_t* nval = vlval(t);
    for (int k = 0, j = 0; k < n; ++k) {
        if (k == i) continue;
        // Texts stored behind the removed one move down by its length and NUL. With "yes", "no",
        // "maybe" at 0, 4, 7, removing "no" (o 4, L 2) turns offset 7 into 4, leaves 0 alone and
        // shrinks the text area from 13 to 10 bytes. Offsets are compared, not indexes, because
        // texts lie in the order added.
        noff[j] = ooff[k] > o ? ooff[k] - (L + 1) : ooff[k];
        nval[j] = oval[k];
        ++j;
    }
    const char* otxt = vltxt(table);
    char* txt = vltxt(t);
    std::memcpy(txt, otxt, static_cast<std::size_t>(o));
    std::memcpy(txt + o, otxt + o + L + 1, static_cast<std::size_t>(table->txtlen - o - L - 1));
    dmrm(table);
    vlstate.vlrc = 0;
    return t;
}

std::int32_t vladdcode(const char* name, const char* text) {
    if (name == nullptr || name[0] == '\0') {
        // vlrc 0 together with the answer 0 tells the caller that the name was empty, not that
        // something failed.
        vlstate.vlrc = 0;
        return 0;
    }
    vallabdf* t = vlfind(name);
    if (t != nullptr) {
        std::int64_t code = 1;
        if (t->n > 0) {
            // Computed in 64 bits so that one past .z, the largest int32, doesn't overflow. A
            // largest value of 5 gives 6, -5 gives 1, and .a gives .b.
            code = static_cast<std::int64_t>(vlval(t)[t->n - 1]) + 1;
            if (code <= 0) code = 1;
        }
        // After .z, and after the largest integer (the next code would be
        // `.`), there is no code left.
        if (code > INT32_MAX || code == kLongMissing) {
            vlstate.vlrc = 134;
            return 0;
        }
        // The code is above every stored value, so appending at the end keeps the order.
        if (vladdlab(t, t->n, text, stdouble_of_stlong(static_cast<std::int32_t>(code))) == nullptr) return 0;
        return static_cast<std::int32_t>(code);
    }
    // vladdlab takes the name from an existing table, so an empty one is made first; it is removed
    // again if the text can't be added.
    t = vlallocate(name, 0, 0);
    if (t == nullptr) return 0;
    if (vladdlab(t, 0, text, 1.0) == nullptr) {
        dmrm(t);
        return 0;
    }
    return 1;
}

int vloldvlab(const char* name, int count, const std::int16_t* values, const char (*texts)[8]) {
    // vlallocate would leave an existing table of this name in place beside the new one.
    dmrm(vlfind(name));
    vallabdf* t = vlallocate(name, 0, 0);
    if (t == nullptr) return 1;
    for (int k = 0; k < count; ++k) {
        const int pos = vlfindval(t, nullptr, 0, values[k]);
        if (pos >= 0) continue;
        char text[9];
        // A text that fills all 8 bytes has no NUL of its own; the ninth byte supplies it.
        std::memcpy(text, texts[k], 8);
        text[8] = '\0';
        // Undoes the encoding of a miss. For the values 3, 1, 3 the first goes in at 0, the second
        // gives pos -1 and goes in at 0 before it, and the third is found and skipped.
        vallabdf* nt = vladdlab(t, -pos - 1, text, values[k]);
        if (nt == nullptr) {
            dmrm(t);
            return 1;
        }
        t = nt;
    }
    // With count 0 no vladdlab call has cleared vlrc, so an earlier code would otherwise remain.
    vlstate.vlrc = 0;
    return 0;
}

int vllist(const vallabdf* table) {
    if (table == nullptr) return 0;
    for (int i = 0; i < table->n; ++i) {
        char buf[512];
        safereforms(buf, "%12.0g", stdouble_of_stlong(vlval(table)[i]));
        std::string line = buf;
        line += ' ';
        line += entry_text(table, i);
        line += '\n';
        if (const int brk = spout21(line.c_str()); brk != 0) return brk;
    }
    return 0;
}

int vlwrite(int fd, const vallabdf* table) {
    if (table == nullptr || table->n <= 0) return 0;
    const std::string name = dm_name(table);
    for (int i = 0; i < table->n; ++i) {
        std::string line = "label define " + name + " " + value_text(stdouble_of_stlong(vlval(table)[i]));
        const char* text = entry_text(table, i);
        if (verstate.vernum >= 600) {
            // Backquotes and dollar signs are escaped, so that running the
            // saved file neither closes the compound quotes early nor
            // expands a global macro inside the text.
            line += " `\"";
            for (const char* p = text; *p != '\0'; ++p) {
                if (*p == '`' || *p == '$') line += '\\';
                line += *p;
            }
            line += "\"', modify";
        } else {
            line += " \"";
            // For versions below 600 the text stands in plain quotes, so it is cut to 8 bytes and
            // each double quote becomes a bar: say "hi" now is written as say |hi|.
            for (const char* p = text; *p != '\0' && p < text + 8; ++p) line += *p == '"' ? '|' : *p;
            line += "\", modify";
        }
        line += '\n';
        if (!write_all(fd, line)) return 693;
        // The break is looked at only after a complete line has been written, so stopping here
        // leaves no partial line in the file.
        if (const std::uint32_t brk = breakflags.stopflag.load(std::memory_order_relaxed); brk != 0)
            return static_cast<int>(brk);
    }
    return 0;
}

// Counts bytes: a two-byte UTF-8 character adds 2 here, whereas vlmaxwidth measures the display
// width.
int vlmaxlen(const vallabdf* table) {
    if (table == nullptr) return 0;
    std::size_t m = 0;
    for (int i = 0; i < table->n; ++i) m = std::max(m, std::strlen(entry_text(table, i)));
    return static_cast<int>(m);
}

int vlmaxwidth(const vallabdf* table) {
    if (table == nullptr) return 0;
    int m = 0;
    for (int i = 0; i < table->n; ++i) m = std::max(m, textwidth(entry_text(table, i)));
    return m;
}

void vlrevbytes(vallabdf* table) {
    table->n = swap32(table->n);
    table->txtlen = swap32(table->txtlen);
    const std::int32_t n = table->n;
    // A count no table can have is left for the caller's check to refuse;
    // it never drives the loop past the block.
    if (n < 0 || n > kVlMaxEntries) return;
    auto* w = reinterpret_cast<std::int32_t*>(table + 1);
    // off and val lie next to each other and are reversed as one run of 2n integers. This suits
    // only tables arriving in the other byte order: a native n of 3 would become 50331648 and the
    // entries would be left as they were.
    for (std::int64_t k = 0; k < 2 * static_cast<std::int64_t>(n); ++k) w[k] = swap32(w[k]);
}

int vlwhy() {
    if (vlstate.vlrc == 134) error(134);
    return vlstate.vlrc;
}

int vallab_validate(void* table, std::int64_t len, int swap) {
    constexpr int kCorrupt = 688;
    // The 8 bytes of the head must be there before n and txtlen can be read.
    if (table == nullptr || len < 8) return kCorrupt;
    auto* t = static_cast<vallabdf*>(table);
    std::int32_t n = t->n, txtlen = t->txtlen;
    // Only the local copies are reversed at first, so a block whose length doesn't match is
    // refused unchanged. For n 2 and txtlen 7 the length must be 8 + 16 + 7 = 31.
    if (swap) {
        n = swap32(n);
        txtlen = swap32(txtlen);
    }
    if (n < 0 || n > kVlMaxEntries || txtlen < 0 || vlsize(n, txtlen) != len) return kCorrupt;
    // A refusal after this point leaves the block already reversed.
    if (swap) vlrevbytes(t);
    const std::int32_t* off = vloff(t);
    const std::int32_t* val = vlval(t);
    const char* txt = vltxt(t);
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t o = off[i];
        if (o < 0 || o >= txtlen) return kCorrupt;
        // The search is limited to the rest of the text area, so a text without its NUL is
        // detected without reading past the block.
        const void* nul = std::memchr(txt + o, '\0', static_cast<std::size_t>(txtlen - o));
        if (nul == nullptr) return kCorrupt;
        if (static_cast<const char*>(nul) - (txt + o) > static_cast<std::ptrdiff_t>(kVlMaxText)) return kCorrupt;
        if (!valid_code(val[i])) return kCorrupt;
        // Strict ascent also rules out duplicate values, so a binary search has at most one match.
        if (i > 0 && val[i] <= val[i - 1]) return kCorrupt;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// variable labels

void getvarlab(std::int32_t i, char* buf) {
    const char* p = ptrvarlab(dataset.varlist[i - 1]);
    if (p == nullptr) buf[0] = '\0';
    else std::strcpy(buf, p);
}

const char* ptrvarlab(const char* name) { return static_cast<const char*>(dmfind0(name, kDmVarLabel)); }

void getvarlabshort(std::int32_t i, char* buf, std::size_t size) {
    if (size == 0) return;
    const char* p = ptrvarlab(dataset.varlist[i - 1]);
    if (p == nullptr) {
        buf[0] = '\0';
        return;
    }
    const std::size_t n = strnlen(p, size - 1);
    std::memcpy(buf, p, n);
    buf[n] = '\0';
}

int putvarlab(std::int32_t i, const char* text) {
    const char* name = dataset.varlist[i - 1];
    // The old label goes first and is not restored if dmsave fails. text must therefore not be the
    // pointer ptrvarlab returned for this variable.
    dmrm(dmfind0(name, kDmVarLabel));
    // Set before the outcome is known, so removing a label, or trying to, also counts as a change.
    datastate.newdata = 1;
    if (text == nullptr || text[0] == '\0') return 0;
    const std::size_t n = std::strlen(text) + 1;
    return dmsave(name, kDmVarLabel, static_cast<int>(n), text, n) != nullptr ? 0 : 950;
}

}  // namespace talvo
