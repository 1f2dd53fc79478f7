// The sections of a native dataset file after its header: descriptor
// readers with their checks, the expansion fields (characteristics), record
// byte order and the release written.
#include "engine/files/dta_format.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <string>
#include <unordered_set>

#include "engine/core/base/chars.h"
#include "engine/core/base/results.h"
#include "engine/data/file_open.h"
#include "engine/files/dta_io.h"
#include "engine/lang/findvar.h"
#include "engine/lang/lexical.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"

namespace talvo {

// Decodes and checks the sections that follow the header, in file order: readdta_desc runs the
// descriptor readers against the release and byte order in dtadesc::h, so rdhdr must have filled
// that first. getgchar then walks the expansion fields and leaves the file at the first record.
// Record bytes are next put in native order by swaprecord and cleaned by fixrecord. The section
// readers share no state beyond the file position, so each must consume its whole section even
// when it needs only part of it.
static_assert(std::endian::native == std::endian::little, "records are handled least significant byte first");

namespace {

// Copies through memcpy because the bytes may stand at an odd address, such as hd + 1 in getgchar.
std::int32_t get32(const unsigned char* b, bool swap) {
    std::uint32_t v;
    std::memcpy(&v, b, 4);
    if (swap) v = __builtin_bswap32(v);
    return static_cast<std::int32_t>(v);
}

std::int16_t get16(const unsigned char* b, bool swap) {
    std::uint16_t v;
    std::memcpy(&v, b, 2);
    if (swap) v = __builtin_bswap16(v);
    return static_cast<std::int16_t>(v);
}

// Letters name the numeric types; 128 and up are strings, the length being the code less 127, so
// 128 is a string of one byte.
bool validletter(unsigned char c) {
    return c == 'b' || c == 'i' || c == 'l' || c == 'f' || c == 'd' || c >= 128;
}

bool validmodern(unsigned char c) { return (c >= 1 && c <= kStrMax) || c >= kTypeByte; }

// The name fields of a release: one read per field into 33-byte slots.
bool readslots(int fd, int nv, int width, std::vector<dtaname>& out) {
    // The slots start zeroed, so a 9-byte name is followed by NULs up to the full 33 bytes.
    out.assign(static_cast<std::size_t>(nv), dtaname{});
    if (nv == 0) return true;
    std::vector<char> raw(static_cast<std::size_t>(nv) * width);
    if (!readexact(fd, raw.data(), static_cast<std::int64_t>(raw.size()))) return false;
    for (int i = 0; i < nv; ++i) {
        std::memcpy(out[i].data(), raw.data() + static_cast<std::size_t>(i) * width, width);
        // A field that fills its width carries no NUL of its own, so its last byte is given up for
        // one.
        out[i][width - 1] = '\0';
        out[i][32] = '\0';
    }
    return true;
}

// The names of a file are untrusted: each must pass the check addvar makes
// (names of releases before 107 may hold periods, renamed after loading),
// the sample markers may come only as the bytes they are, and no name
// may come twice.
bool names_ok(const dtadesc& d) {
    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < d.names.size(); ++i) {
        std::string n = d.names[i].data();
        // Duplicates are looked for in the names as stored, before periods are replaced.
        if (!seen.insert(n).second) return false;
        if (is_hidden_marker(n.c_str())) {
            // The type goes through modernvartype because typ may already hold the old codes 246
            // to 250.
            if (modernvartype(d.typ[i]) != kTypeByte) return false;
            continue;
        }
        // Only the local copy changes; d.names keeps its periods.
        if (d.h.ds_format < 107) std::replace(n.begin(), n.end(), '.', '_');
        if (!varname_ok(n.c_str())) return false;
    }
    return true;
}

// A field can start at any byte of a record, so values move by memcpy rather than through a cast
// pointer.
template <class T>
T cell(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
void setcell(unsigned char* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

constexpr std::uint32_t kFloatDot = 0x7f000000u;  // . as a float (2^127)

// True for a float pattern that is a number or one of . .a ... .z.
bool float_ok(std::uint32_t u) {
    const std::uint32_t e = (u >> 23) & 0xffu;
    if (e == 0xff) return false;                           // infinities, NaN
    if (e < 0xfe || (u >> 31) != 0) return true;           // numbers
    // Codes lie 0x800 apart: 0x7f000800 gives k = 1 (.a) and 0x7f00d000 gives k = 26 (.z), while
    // 0x7f000001 leaves a remainder and is refused.
    const std::uint32_t k = (u - kFloatDot) / 0x800u;      // from 2^127 up: missing codes only
    return (u - kFloatDot) % 0x800u == 0 && k <= 26;
}

// True for a double pattern that is a number or one of . .a ... .z.
bool double_ok(std::uint64_t u) {
    const std::uint64_t e = (u >> 52) & 0x7ffu;
    if (e == 0x7ff) return false;
    if (e < 0x7fe || (u >> 63) != 0) return true;
    // The missing codes differ only in bits 40 to 47, so with that byte cleared the pattern must
    // equal kDoubleMissingBits, and the byte itself must be 0 to 26.
    const std::uint64_t k = (u >> 40) & 0xffu;
    return (u & ~(std::uint64_t{0xff} << 40)) == kDoubleMissingBits && k <= 26;
}

}  // namespace

// Expects native byte order, so a record from a file of the other order goes through swaprecord
// first; otherwise good values would be tested byte-reversed and overwritten.
int fixrecord(unsigned char* rec, const unsigned char* types, const std::int32_t* offs, std::int32_t n) {
    int fixed = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        unsigned char* p = rec + offs[i];
        switch (types[i]) {
        case kTypeByte:
        case 246:
            // The comma keeps the store and the count under the one condition. The old type's
            // missing value is the top of its range, 127, and the modern one is 101; int and long
            // follow the same pattern.
            if (cell<std::int8_t>(p) == -128) setcell<std::int8_t>(p, types[i] == 246 ? 127 : 101), ++fixed;
            break;
        case kTypeInt:
        case 247:
            if (cell<std::int16_t>(p) == -32768) setcell<std::int16_t>(p, types[i] == 247 ? 32767 : 32741), ++fixed;
            break;
        case kTypeLong:
        case 248:
            if (cell<std::int32_t>(p) == INT32_MIN)
                setcell<std::int32_t>(p, types[i] == 248 ? INT32_MAX : 2147483621), ++fixed;
            break;
        case kTypeFloat:
        case 249:
            if (!float_ok(cell<std::uint32_t>(p))) setcell(p, kFloatDot), ++fixed;
            break;
        case kTypeDouble:
        case 250:
            if (!double_ok(cell<std::uint64_t>(p))) setcell(p, kDoubleMissingBits), ++fixed;
            break;
        default: break;
        }
    }
    return fixed;
}

// Release 112 falls between the two tests: it still stores type letters, yet usingsmvs is already
// false for it.
bool usingnewtypes(int release) { return release == 111 || release >= 113; }
bool usingsmvs(int release) { return release < 112; }
int dta_release_to_write(int oldformat) { return oldformat ? 113 : 114; }
int dta_namewidth(int release) { return release >= 110 ? 33 : 9; }
// Releases 102 to 104 use 7 bytes, 105 to 113 use 12, and 114 uses 49.
int dta_fmtwidth(int release) { return release >= 114 ? 49 : release >= 105 ? 12 : 7; }
int dta_lblwidth(int release) { return release >= 107 ? 81 : 32; }

bool readdta_typlist(int fd, const dtahdrdf& h, int markold, std::vector<unsigned char>& typ,
                     std::int64_t* width) {
    typ.assign(h.nvar, 0);
    if (h.nvar != 0 && !readexact(fd, typ.data(), h.nvar)) return false;
    if (usingnewtypes(h.ds_format)) {
        for (unsigned char c : typ)
            if (!validmodern(c)) return false;
    } else {
        for (unsigned char c : typ)
            if (!validletter(c)) return false;
        // Letters become modern codes before anything else looks at them, so the old-type mapping
        // and the width sum below work on one set of codes.
        cnv110to111vtype(typ.data(), typ.size());
    }
    // The mapping applies only when the caller asks for it and the release has a single missing
    // value per type; fixrecord then picks the old missing values from these codes.
    if (markold && usingsmvs(h.ds_format)) map_vartypes_to_old(typ.data(), h.nvar);
    // The width may be null when the caller does not need it.
    if (width) {
        std::int64_t w = 0;
        for (unsigned char c : typ) w += bytlenc(c);
        *width = w;
    }
    return true;
}

bool readdta_names(int fd, const dtahdrdf& h, std::vector<dtaname>& names) {
    return readslots(fd, h.nvar, dta_namewidth(h.ds_format), names);
}

bool readdta_srtlist(int fd, const dtahdrdf& h, std::vector<std::int16_t>& srt) {
    // The section holds nvar + 1 entries whatever the number of keys, and all are read so that the
    // file stands at the formats afterwards. With three variables, the entries 2, 1, 0, 0 give the
    // keys 2 and 1.
    std::vector<unsigned char> raw((static_cast<std::size_t>(h.nvar) + 1) * 2);
    if (!readexact(fd, raw.data(), static_cast<std::int64_t>(raw.size()))) return false;
    const bool swap = h.byteorder != kByteOrderLoHi;
    srt.clear();
    for (int i = 0; i < h.nvar; ++i) {
        const std::int16_t k = get16(raw.data() + 2 * i, swap);
        // Zero ends the list; what follows it is ignored and not checked.
        if (k == 0) break;
        if (k < 1 || k > static_cast<int>(h.nvar)) return false;
        srt.push_back(k);
    }
    return true;
}

bool getfmts(int fd, int release, int nv, std::vector<dtafmt>& fmts) {
    const int w = dta_fmtwidth(release);
    fmts.assign(static_cast<std::size_t>(nv), dtafmt{});
    if (nv == 0) return true;
    std::vector<char> raw(static_cast<std::size_t>(nv) * w);
    if (!readexact(fd, raw.data(), static_cast<std::int64_t>(raw.size()))) return false;
    for (int i = 0; i < nv; ++i) {
        std::memcpy(fmts[i].data(), raw.data() + static_cast<std::size_t>(i) * w, w);
        fmts[i][w - 1] = '\0';
    }
    return true;
}

bool readdta_lblnames(int fd, const dtahdrdf& h, std::vector<dtaname>& lbls) {
    return readslots(fd, h.nvar, dta_namewidth(h.ds_format), lbls);
}

bool readdta_varlabs(int fd, const dtahdrdf& h, std::vector<std::string>& labs) {
    const int w = dta_lblwidth(h.ds_format);
    labs.assign(h.nvar, std::string());
    if (h.nvar == 0) return true;
    std::vector<char> raw(static_cast<std::size_t>(h.nvar) * w);
    if (!readexact(fd, raw.data(), static_cast<std::int64_t>(raw.size()))) return false;
    for (int i = 0; i < h.nvar; ++i) {
        const char* p = raw.data() + static_cast<std::size_t>(i) * w;
        // The length is bounded by the field, since a label that fills it has no NUL; at most 80
        // characters are kept, or 31 before release 107.
        labs[i].assign(p, strnlen(p, static_cast<std::size_t>(w - 1)));
    }
    return true;
}

bool skipthings(int fd, std::int64_t size, std::int64_t count) {
    char buf[128];
    for (std::int64_t k = 0; k < count; ++k) {
        // Items larger than the buffer are refused before any of their bytes are read.
        if (size > static_cast<std::int64_t>(sizeof buf)) return false;
        if (!readexact(fd, buf, size)) return false;
    }
    return true;
}

int readdta_desc(int fd, const char* name, dtadesc& d, int markold) {
    const dtahdrdf& h = d.h;
    // The calls stand in the order of the sections in the file and stop at the first failure, so
    // they cannot be rearranged.
    if (!readdta_typlist(fd, h, markold, d.typ, &d.width) || !readdta_names(fd, h, d.names) ||
        !readdta_srtlist(fd, h, d.srt) || !getfmts(fd, h.ds_format, h.nvar, d.fmts) ||
        !readdta_lblnames(fd, h, d.lbls))
        return fierr(610, name);
    // A failure here gives 688, not the 610 of the sections above. names_ok needs both the names
    // and the types, so it runs after those are read.
    if (!readdta_varlabs(fd, h, d.varlabs) || !names_ok(d)) return dtacorrupt(name);
    fixdtafmts(d);
    return 0;
}

void fixdtafmts(dtadesc& d) {
    for (std::size_t i = 0; i < d.typ.size(); ++i) {
        const unsigned char t = d.typ[i];
        char* f = d.fmts[i].data();
        const bool str = isstrtype(t);
        // The second argument tells chkfmt which kind of format to expect, 2 for a string and 1
        // for a number; a result of 0 keeps the stored format.
        if (chkfmt(f, str ? 2 : 1) == 0) continue;
        if (str) {
            // String formats are at least 9 wide: a string of 5 gets %9s and one of 20 gets %20s.
            std::snprintf(f, kFmtSize, "%%%ds", t < 9 ? 9 : static_cast<int>(t));
        } else {
            switch (modernvartype(t)) {
            case kTypeByte: case kTypeInt: std::strcpy(f, "%8.0g"); break;
            case kTypeLong: std::strcpy(f, "%12.0g"); break;
            case kTypeFloat: std::strcpy(f, "%9.0g"); break;
            default: std::strcpy(f, "%10.0g"); break;
            }
        }
    }
}

int dtacorrupt(const char* name) { return fierr(688, name); }

int getgchar(int fd, const dtahdrdf& h, int mode, const char* name, int keepnotes) {
    // Earlier releases have no expansion fields, not even a terminator, so nothing may be read
    // here.
    if (h.ds_format < 105) return 0;
    const bool modern = h.ds_format >= 110;
    // An entry opens with a type byte and a length, which takes 4 bytes from release 110 on and 2
    // before.
    const int hdrlen = modern ? 5 : 3;
    const int nw = dta_namewidth(h.ds_format);
    const bool swap = h.byteorder != kByteOrderLoHi;
    // The extra byte leaves room for the NUL placed after a body of the greatest length.
    std::vector<char> body(static_cast<std::size_t>(kGcharMaxBody) + 1);
    for (;;) {
        unsigned char hd[5];
        if (!readexact(fd, hd, hdrlen)) return dtacorrupt(name);
        // The terminator has the full size of an entry head, so the file now stands just past the
        // section.
        if (hd[0] == 0) return 0;
        const std::int32_t len = modern ? get32(hd + 1, swap) : get16(hd + 1, swap);
        // Checked before the read, as the length comes from the file and the buffer is fixed; a
        // 16-bit length with its top bit set arrives here negative.
        if (len < 0 || len > kGcharMaxBody) return dtacorrupt(name);
        if (!readexact(fd, body.data(), len)) return dtacorrupt(name);
        // Entries of other types have had their body read, which is what skips them.
        if (hd[0] != 1) continue;
        // The body must hold both name fields. If it holds nothing more, the contents start at the
        // NUL set below and are empty.
        if (len < 2 * nw) return dtacorrupt(name);
        if (mode == 3) continue;
        body[len] = '\0';
        char owner[33] = {}, cname[33] = {};
        // Copying one byte less than the field leaves the NUL from the zeroed array in place.
        std::memcpy(owner, body.data(), nw - 1);
        std::memcpy(cname, body.data() + nw, nw - 1);
        const char* contents = body.data() + 2 * nw;
        if (owner[0] == '\0' || cname[0] == '\0') continue;
        int rc = 0;
        if (mode == 2) {
            rc = charpreproc(owner, cname, contents, keepnotes);
        } else if (mode == 0) {
            rc = charsave(owner, cname, contents);
        } else {
            if (std::strcmp(owner, "_dta") != 0) {
                const int v = talvo_findvar(owner, 11, 1);
                // A negative result is a return code with its sign turned, and it ends the load.
                if (v < 0) return -v;
                if (v > dataset.nvar) continue;
            }
            // A characteristic that is already there wins, so a later entry of the same name
            // changes nothing.
            if (charfind(owner, cname, nullptr) != nullptr) continue;
            rc = charsave(owner, cname, contents);
        }
        if (rc != 0) return rc;
    }
}

int putgchar(int fd) {
    std::vector<char> buf(static_cast<std::size_t>(kGcharBuf) + 5);
    char owner[33], cname[33];
    for (chardf* c = charnext(nullptr, nullptr, owner, cname, nullptr); c != nullptr;
         c = charnext(c, nullptr, owner, cname, nullptr)) {
        const char* text = charcontents(c);
        const std::size_t tl = strnlen(text, kCharTextMax);
        // Two 33-byte names, the text and its NUL: the text "abc" gives 70, and 75 bytes are
        // written with the 5-byte head.
        const auto len = static_cast<std::int32_t>(33 + 33 + tl + 1);
        unsigned char* p = reinterpret_cast<unsigned char*>(buf.data());
        // The buffer serves every entry, so the head and both name fields are cleared to keep a
        // longer earlier name from showing behind a shorter one.
        std::memset(p, 0, 5 + 66);
        p[0] = 1;
        // The length goes out in native order, least significant byte first, which is the order
        // wrstdhdr names in the header.
        std::memcpy(p + 1, &len, 4);
        std::memcpy(p + 5, owner, strnlen(owner, 32));
        std::memcpy(p + 5 + 33, cname, strnlen(cname, 32));
        std::memcpy(p + 5 + 66, text, tl);
        p[5 + 66 + tl] = '\0';
        wr(fd, p, 5 + len);
    }
    const unsigned char end[5] = {0, 0, 0, 0, 0};
    return wr(fd, end, 5);
}

void swaprecord(unsigned char* rec, const unsigned char* types, const std::int32_t* offs, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) {
        const unsigned char t = types[i];
        // Codes up to 245 are not numeric and have no byte order; one-byte numbers fall to the
        // default below.
        if (t <= 245) continue;
        unsigned char* p = rec + offs[i];
        switch (bytlenc(t)) {
        case 2: { std::uint16_t v; std::memcpy(&v, p, 2); v = __builtin_bswap16(v); std::memcpy(p, &v, 2); break; }
        case 4: { std::uint32_t v; std::memcpy(&v, p, 4); v = __builtin_bswap32(v); std::memcpy(p, &v, 4); break; }
        case 8: { std::uint64_t v; std::memcpy(&v, p, 8); v = __builtin_bswap64(v); std::memcpy(p, &v, 8); break; }
        default: break;
        }
    }
}

std::int64_t dta_bytesleft(int fd) {
    struct stat st {};
    // Only a regular file has a size that can be compared with a position; a pipe gives -1.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    const off_t pos = lseek(fd, 0, SEEK_CUR);
    if (pos < 0) return -1;
    return static_cast<std::int64_t>(st.st_size) - pos;
}

int dta_check_rest(int fd, const dtahdrdf& h, std::int64_t width, const char* name) {
    if (dta_bytesleft(fd) < 0) return -1;
    const off_t at = lseek(fd, 0, SEEK_CUR);
    // Mode 3 stores nothing but moves the file to the first record, so the bytes left can be
    // measured against the records. With 100 observations of width 12, at least 1200 must remain;
    // more is accepted.
    int rc = getgchar(fd, h, 3, name);
    if (rc == 0 && dta_bytesleft(fd) < static_cast<std::int64_t>(h.nobs) * width) rc = dtacorrupt(name);
    // The position is restored after a failed check too, and an error already found is not
    // replaced by the seek's.
    if (lseek(fd, at, SEEK_SET) != at && rc == 0) rc = fierr(692, name);
    return rc;
}

void dtafile::close() {
    if (fd >= 0) tv_close(fd);
    // Marks the file as closed, so the destructor does nothing after an explicit close.
    fd = -1;
}

int dta_open_using(dtafile& f, std::string& fname, dtahdrdf& h) {
    // Has to come before filesp is copied, since it completes the name with the suffix.
    dflttype("dta");
    fname = usingfile.filesp;
    f.fd = tv_open(fname.c_str(), 0);
    // tv_open reports failure as a negated code. The negative value stays in f.fd, where close
    // ignores it.
    if (f.fd < 0) return -f.fd;
    if (const int rc = rdhdr(f.fd, h, fname.c_str()); rc != 0) {
        f.fd = -1;  // closed by the header reader
        return rc;
    }
    return 0;
}

}  // namespace talvo
