// The header of native dataset files: the readers of releases 102 to 114,
// the writer of releases 110, 111, 113 and 114, the time stamp, old type
// letters and byte reversal.
//
// Numbers in a header are decoded from the byte order the header names, so
// the readers do not depend on the order of the machine; headers are written
// least significant byte first (byte order 2). A header whose observation
// count is negative is not a dataset header: the count later sizes loops and
// allocations.
#include "engine/files/dta_header.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/base/clock.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/data/file_open.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// The product's web site, shown in the advice about newer releases.
constexpr const char* kWebSite = "http://www.talvo.org";

// Seventeen characters and a NUL; it must match the size of dtahdrdf::time_stamp, which is read
// and written whole.
constexpr std::size_t kStampSize = 18;
constexpr std::size_t kOldLabel = 32;  // label bytes of releases 102 to 106

// Reads exactly n bytes; false on a short read or an error.
bool readn(int fd, void* buf, std::size_t n) {
    // One read may bring fewer bytes than asked for, as from a pipe, so the loop goes on until n
    // have come. An interrupted call is repeated; end of file counts as failure.
    auto* p = static_cast<unsigned char*>(buf);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t r = ::read(fd, p + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        done += static_cast<std::size_t>(r);
    }
    return true;
}

// Any order byte other than kByteOrderLoHi is read as most significant first. The bytes 1, 0 give
// 1 in order 2 and 256 in order 1.
std::uint16_t get16(const unsigned char* b, unsigned char order) {
    return order == kByteOrderLoHi ? static_cast<std::uint16_t>(b[0] | (b[1] << 8))
                                   : static_cast<std::uint16_t>(b[1] | (b[0] << 8));
}

std::int32_t get32(const unsigned char* b, unsigned char order) {
    std::uint32_t v;
    if (order == kByteOrderLoHi)
        v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    else
        v = b[3] | (b[2] << 8) | (b[1] << 16) | (static_cast<std::uint32_t>(b[0]) << 24);
    return static_cast<std::int32_t>(v);
}

void put16(unsigned char* b, std::uint16_t v) {
    b[0] = static_cast<unsigned char>(v & 0xff);
    b[1] = static_cast<unsigned char>(v >> 8);
}

void put32(unsigned char* b, std::int32_t sv) {
    // Shifting the unsigned form gives the same bytes for any sign.
    const auto v = static_cast<std::uint32_t>(sv);
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xff);
}

// A label of the old releases: at most 31 characters.
void oldlabel(dtahdrdf& h, const unsigned char* b) {
    // The rest of the 81-byte field is not touched; the NUL ends the label.
    std::memcpy(h.data_label, b, kOldLabel - 1);
    h.data_label[kOldLabel - 1] = '\0';
}

// The time stamp; false when the file ends in it or it does not end in NUL.
bool readstamp(int fd, dtahdrdf& h) {
    h.time_stamp[kStampSize - 1] = 1;
    if (!readn(fd, h.time_stamp, kStampSize)) return false;
    return h.time_stamp[kStampSize - 1] == '\0';
}

const char* nameof(const char* name) { return name ? name : usingfile.filesp; }


}  // namespace

// The 39 bytes after the release byte have one fixed byte order and a 16-bit observation count at
// offset 5, so at most 32767 observations can be stated. The label takes the last 32.
int rdhdr102(int fd, dtahdrdf& h) {
    unsigned char b[39];
    if (!readn(fd, b, sizeof b)) return 1;
    h.ds_format = 102;
    h.byteorder = kByteOrderLoHi;
    h.filetype = b[1];
    h.unused = 0;
    h.nvar = get16(b + 3, kByteOrderLoHi);
    h.nobs = static_cast<std::int16_t>(get16(b + 5, kByteOrderLoHi));
    oldlabel(h, b + 7);
    return h.nobs < 0 ? 1 : 0;
}

int rdhdr104(int fd, dtahdrdf& h) {
    unsigned char a[5];
    unsigned char b[36];
    if (!readn(fd, a, sizeof a) || !readn(fd, b, sizeof b)) return 1;
    // Release 103 has the same layout and is recorded as 104, so later width choices meet one
    // number for both.
    h.ds_format = 104;
    // Has to be taken before the counts, which are decoded in the order it names.
    h.byteorder = a[0];
    h.filetype = a[1];
    h.unused = a[2];
    h.nvar = get16(a + 3, h.byteorder);
    h.nobs = get32(b, h.byteorder);
    oldlabel(h, b + 4);
    return h.nobs < 0 ? 1 : 0;
}

int rdhdr105(int fd, dtahdrdf& h) {
    if (rdhdr104(fd, h)) return 1;
    // Replaces the 104 set by the shared reader; the time stamp follows directly after the label.
    h.ds_format = 105;
    return readstamp(fd, h) ? 0 : 1;
}

int rdhdr106(int fd, dtahdrdf& h) {
    if (rdhdr105(fd, h)) return 1;
    h.ds_format = 106;
    return 0;
}

// Leaves ds_format alone, so rdhdr sets it before the call. With the release byte, the header
// comes to 1 + 5 + 85 + 18 = 109 bytes.
int rdhdr114(int fd, dtahdrdf& h) {
    unsigned char a[5];
    unsigned char b[85];
    if (!readn(fd, a, sizeof a) || !readn(fd, b, sizeof b)) return 1;
    h.byteorder = a[0];
    h.filetype = a[1];
    h.unused = a[2];
    h.nvar = get16(a + 3, h.byteorder);
    h.nobs = get32(b, h.byteorder);
    std::memcpy(h.data_label, b + 4, sizeof h.data_label);
    h.data_label[sizeof h.data_label - 1] = '\0';
    // A negative count is refused before the stamp is read.
    if (h.nobs < 0) return 1;
    return readstamp(fd, h) ? 0 : 1;
}

int verifydta(int fd, const dtahdrdf& h, const char* name) {
    // On success the descriptor stays open, at the first byte after the header.
    if (h.filetype == 1) return 0;
    tv_close(fd);
    return fierr(609, nameof(name));
}

int notvalidrelease(int fd, unsigned char release, const char* name) {
    tv_close(fd);
    // Only 115 and 116 count as newer releases; any other byte that rdhdr does not list, 109 among
    // them, gets the plain message.
    if (release != 115 && release != 116) return fierr(610, nameof(name));
    outlev_keeper keep;
    outlevs.c_outlev = 3;
    spoutsettmclweak();
    spout_setcoloroflev();
    spouttml("{p 0 4 4}\n");
    spouttml("file ");
    spout21(nameof(name));
    spouttml(" from more recent version of Talvo;\n");
    spouttml("type {talvo \"update query\"} to see if an ");
    spouttml("update to Talvo is available and look at ");
    spouttml("{browse \"");
    spouttml(kWebSite);
    spouttml("\"}");
    spouttml(" to see if a ");
    spouttml("new version of Talvo is available.");
    spouttml("\n");
    spouttml("{p_end}\n");
    return 610;
}

int rdhdr(int fd, dtahdrdf& h, const char* name) {
    // Releases 102 to 104 carry no stamp, so without this a reused header would keep the one from
    // an earlier file.
    std::memset(h.time_stamp, 0, sizeof h.time_stamp);
    unsigned char release = 0;
    int bad;
    if (!readn(fd, &release, 1)) {
        bad = 1;
    } else {
        switch (release) {
        case 102: bad = rdhdr102(fd, h); break;
        case 103:
        case 104: bad = rdhdr104(fd, h); break;
        case 105: bad = rdhdr105(fd, h); break;
        case 106: bad = rdhdr106(fd, h); break;
        case 107:
        case 108:
        case 110:
        case 111:
        case 112:
        case 113:
        case 114:
            h.ds_format = release;
            bad = rdhdr114(fd, h);
            break;
        // Returns at once because the descriptor is already closed; going on to the check below
        // would close it twice.
        default: return notvalidrelease(fd, release, name);
        }
    }
    if (bad) {
        tv_close(fd);
        return fierr(610, nameof(name));
    }
    // Each failing path has closed the descriptor by now, verifydta included, so a caller closes
    // it only after 0.
    return verifydta(fd, h, name);
}

void getstamp(char* stamp) {
    timerecdf t;
    gettime(&t, 1);
    char text[64];
    std::snprintf(text, sizeof text, "%s %02d:%02d", wdate(t).c_str(), static_cast<int>(t.hour),
                  static_cast<int>(t.minute));
    // Clearing all 18 bytes first and copying at most 17 guarantees the NUL that readstamp insists
    // on, and leaves no stray bytes in the file.
    std::memset(stamp, 0, kStampSize);
    std::memcpy(stamp, text, std::min(std::strlen(text), kStampSize - 1));
}

int wrstdhdr(int fd, dtahdrdf& h, int takelabel) {
    getstamp(h.time_stamp);
    h.byteorder = kByteOrderLoHi;
    h.filetype = 1;
    h.unused = 0;
    // Without takelabel the label already in h is written as it stands.
    if (takelabel) {
        std::memcpy(h.data_label, datastate.datalbl, sizeof h.data_label);
        h.data_label[sizeof h.data_label - 1] = '\0';
    }
    // The release byte leads, followed by the fields in the order rdhdr114 reads them back.
    unsigned char a[6] = {h.ds_format, h.byteorder, h.filetype, h.unused, 0, 0};
    put16(a + 4, h.nvar);
    unsigned char b[85];
    put32(b, h.nobs);
    std::memcpy(b + 4, h.data_label, sizeof h.data_label);
    // Stops at the first write that fails, so the later parts are not attempted.
    if (wr(fd, a, sizeof a) || wr(fd, b, sizeof b) || wr(fd, h.time_stamp, kStampSize)) return 1;
    return 0;
}

int wrhdr(int fd, dtahdrdf& h, int takelabel) {
    switch (h.ds_format) {
    case 110:
    case 111:
    case 113:
    case 114: return wrstdhdr(fd, h, takelabel);
    // Nothing has been written when a release is refused, 112 included.
    default: return 1;
    }
}

void cnv110to111vtype(unsigned char* codes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        switch (codes[i]) {
        case 'b': codes[i] = kTypeByte; break;
        case 'd': codes[i] = kTypeDouble; break;
        case 'f': codes[i] = kTypeFloat; break;
        case 'i': codes[i] = kTypeInt; break;
        case 'l': codes[i] = kTypeLong; break;
        // String codes drop by 127, so 137 becomes 10, the string's length. The codes must have
        // passed validletter, or a smaller byte would wrap round to a wrong type.
        default: codes[i] = static_cast<unsigned char>(codes[i] - 127); break;
        }
    }
}

void revbytes(void* bytes, std::size_t n) {
    auto* p = static_cast<unsigned char*>(bytes);
    // Swaps from both ends towards the middle; with an odd n the middle byte stays, and n of 0 or
    // 1 changes nothing.
    for (std::size_t i = 0; i < n / 2; ++i) {
        const unsigned char t = p[i];
        p[i] = p[n - 1 - i];
        p[n - 1 - i] = t;
    }
}

}  // namespace talvo
