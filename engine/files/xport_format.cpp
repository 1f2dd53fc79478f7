// The transport file format: IBM floating point both ways, missing codes,
// the record writer and its headers, and the format-name classification.
#include "engine/files/xport_format.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <ctime>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/data/file_open.h"
#include "engine/data/listing/describe_lines.h"
#include "engine/files/dta_io.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/output/talvo_write.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

// Writes x as a sign bit, a seven-bit power of 16 with 64 added, and a 56-bit fraction, high byte
// first. Example: -118.625 has e = 6, so s = 2 and q = 1; the first byte is 0x80 | 66 = C2 and m
// is 0x1DA800 << 2 = 0x76A000, giving C2 76 A0 and five zero bytes. The size of x must lie within
// xpt_least() and xpt_greatest() for the exponent to fit.
void ieee2xpt(double x, unsigned char out[8]) {
    std::memset(out, 0, 8);
    if (x >= misval_code(0)) {
        out[0] = '.';
        // Codes 1 to 26 become "A" to "Z"; any other value in the missing range keeps the "." set
        // above.
        for (unsigned k = 1; k <= 26; ++k)
            if (x == misval_code(k)) out[0] = static_cast<unsigned char>('A' + k - 1);
        return;
    }
    // Zero has no leading 1 bit to place, so it stays eight zero bytes, which xpt2ieee reads back
    // as 0.
    if (x == 0) return;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    const auto hi = static_cast<std::uint32_t>(bits >> 32);
    auto lo = static_cast<std::uint32_t>(bits);
    const int e = static_cast<int>((hi >> 20) & 0x7ff) - 1023;
    // The % operator gives a negative remainder for a negative e, and s must be 0 to 3. For 0.5, e
    // is -1, so s = 3 and q = -1, giving the bytes 40 80.
    const int s = ((e % 4) + 4) % 4;
    const int q = (e - s) / 4;  // floor(e / 4)
    std::uint32_t m = (hi & 0xfffff) | 0x100000;
    // The test for s > 0 is needed because lo >> (32 - s) would shift a 32-bit value by 32 when s
    // is 0, which is undefined.
    if (s > 0) {
        m = (m << s) | (lo >> (32 - s));
        lo <<= s;
    }
    // 65 is the bias of 64 plus one, because the fraction is read as below 1: 1.0 is stored as 16
    // times 1/16, the bytes 41 10.
    out[0] = static_cast<unsigned char>(((hi >> 24) & 0x80) | static_cast<unsigned>(q + 65));
    out[1] = static_cast<unsigned char>(m >> 16);
    out[2] = static_cast<unsigned char>(m >> 8);
    out[3] = static_cast<unsigned char>(m);
    out[4] = static_cast<unsigned char>(lo >> 24);
    out[5] = static_cast<unsigned char>(lo >> 16);
    out[6] = static_cast<unsigned char>(lo >> 8);
    out[7] = static_cast<unsigned char>(lo);
}

// The reverse of ieee2xpt. A number stored in fewer than 8 bytes has lost its low fraction bytes,
// so the rest is filled with zeros; bytes past the eighth are ignored.
double xpt2ieee(const unsigned char* in, int len) {
    unsigned char b[8] = {};
    std::memcpy(b, in, static_cast<std::size_t>(len < 8 ? len : 8));
    bool tailzero = true;
    for (int k = 1; k < 8; ++k) tailzero = tailzero && b[k] == 0;
    if (tailzero) {
        if (b[0] == 0) return 0.0;
        if (b[0] >= 'A' && b[0] <= 'Z') return misval_code(static_cast<unsigned>(b[0] - 'A' + 1));
        // Code 21 is also what "U" gives, so a value read from "_" is written back as "U".
        if (b[0] == '_') return misval_code(21);
        // "." and every other lone first byte: a missing value, never a NaN.
        return misval_code(0);
    }
    const std::uint32_t x1 = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
    const std::uint32_t x2 = (std::uint32_t{b[4]} << 24) | (std::uint32_t{b[5]} << 16) | (std::uint32_t{b[6]} << 8) | b[7];
    const std::uint32_t sign = x1 & 0x80000000u;
    const int exp7 = static_cast<int>((x1 >> 24) & 0x7f);
    std::uint32_t f = x1 & 0xffffff;
    if (f < 0x100000) {
        // A zero leading hexadecimal digit: the value as it stands.
        const std::uint64_t frac = (std::uint64_t{f} << 32) | x2;
        // frac is below 2^52 here, so the conversion to double is exact. Example: the bytes 42 01
        // give frac = 2^48 and a power of 4 * 2 - 56 = -48, which is 1.0.
        const double v = std::ldexp(static_cast<double>(frac), 4 * (exp7 - 64) - 56);
        return sign ? -v : v;
    }
    std::uint32_t lo = x2;
    std::uint32_t e = 0;
    // The leading 1 bit can be at any of the four bits of the first hexadecimal digit. It is moved
    // down to bit 20, where a double has its implied 1, and e counts the steps. Bits pushed out of
    // f enter the top of lo; up to three low bits of x2 are cut off, not rounded.
    if (f & 0x800000) {
        lo = (x1 << 29) | (x2 >> 3);
        f >>= 3;
        e = 3;
    } else if (f & 0x400000) {
        lo = (x1 << 30) | (x2 >> 2);
        f >>= 2;
        e = 2;
    } else if (f & 0x200000) {
        lo = (x1 << 31) | (x2 >> 1);
        f >>= 1;
        e = 1;
    }
    // exp7 << 22 is four times the exponent placed in a double's exponent field, and 0x2FB is 1023
    // - 260. For C2 76 A0, exp7 = 66 and e = 2, so the field is 264 + 2 + 763 = 1029, a power of
    // 6. The implied 1 is masked out of f.
    const std::uint32_t hi =
        ((static_cast<std::uint32_t>(exp7) << 22) + (e << 20) + 0x2FB00000u) | sign | (f & ~0x100000u);
    return std::bit_cast<double>((std::uint64_t{hi} << 32) | lo);
}

// Here ieee2xpt gets q = -65, so the exponent field is 0, the lowest it can hold.
double xpt_least() { return std::ldexp(1.0, -260); }
// Here q is 62 and the exponent field is 127, the highest seven bits can hold.
double xpt_greatest() { return std::ldexp(1.0, 249); }

// Sorts a variable by its format name, which must already be in lower case. Kind 0 or an empty
// format comes back unchanged. "mmddyy" gives 2; an unlisted name such as "agefmt" keeps the given
// kind and, if it is a valid name, is stored in *vlname as a value label's name.
int update_vt(int kind, const std::string& format, std::string* vlname) {
    static const struct {
        int kind;
        const char* names;
    } kTable[] = {
        {1, " best comma commax dollar dollarx e percent ssn wordf words binary d float fract hex ib ibr ieee "
            "negparen numx octal pd pib pibr pk pvalue rb roman s370ff s370fib s370fibu s370fpd s370fpdu "
            "s370fpib s370frb s370fzd s370fzdl s370fzds s370fzdt s370fzdu yen z zd "},
        {2, " date day ddmmyy downame mmddyy mmyy monname month monyy qtr qtrr weekdate weekdatx weekday "
            "worddate worddatx year yymm yymmdd yymon yyq yyqr eurdfdd eurdfde eurdfdn eurdfdwn eurdfmn "
            "eurdfmy eurdfwdx eurdfwkx julday julian minguo nengo pdjulg pdjuli "},
        {3, " hhmm hour time timeampm tod mmss "},
        {4, " datetime dateampm eurdfdt "},
    };
    if (kind == 0 || format.empty()) return kind;
    // The blanks on both sides make only whole names match: "date" does not match inside
    // "datetime".
    const std::string key = " " + format + " ";
    for (const auto& t : kTable)
        if (std::strstr(t.names, key.c_str())) return t.kind;
    if (vlname && format.size() <= 8) {
        bool ok = (format[0] >= 'a' && format[0] <= 'z') || format[0] == '_';
        for (const char c : format) ok = ok && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_');
        if (ok) *vlname = format;
    }
    return kind;
}

// --- the writer -----------------------------------------------------------------

void xpwriter::attach(int fd) {
    // A negative fd is accepted and marks the writer as failed from the start, so the later calls
    // write nothing and finish() returns false.
    fd_ = fd;
    failed_ = fd < 0;
    total_ = 0;
    buf_.clear();
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    static const char* kMon[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    char s[32];
    // Always 16 characters (2 + 3 + 2 and three times 3), the width of the stamp fields in the
    // headers.
    std::snprintf(s, sizeof s, "%02d%s%02d:%02d:%02d:%02d", t.tm_mday, kMon[t.tm_mon], t.tm_year % 100, t.tm_hour,
                  t.tm_min, t.tm_sec);
    stamp_ = s;
}

void xpwriter::flush() {
    // A short write counts as a failure. failed_ then stays set until the next attach, so callers
    // may ignore errors until finish().
    if (!failed_ && !buf_.empty() &&
        talvo_write(fd_, buf_.data(), static_cast<long>(buf_.size())) != static_cast<long>(buf_.size()))
        failed_ = true;
    buf_.clear();
}

void xpwriter::buf(const void* p, std::size_t n) {
    // Counted even after a failure, since pad80 works from the total and not from what reached the
    // file.
    total_ += n;
    if (failed_) return;
    buf_.append(static_cast<const char*>(p), n);
    if (buf_.size() >= 8192) flush();
}

// Yields exactly width bytes, cut or filled with blanks; the fixed offsets of the records depend
// on that.
void xpwriter::str(const std::string& text, std::size_t width) {
    std::string s = text.substr(0, width);
    s.resize(width, ' ');
    buf(s.data(), s.size());
}

void xpwriter::dup(unsigned char c, std::size_t n) {
    const std::string s(n, static_cast<char>(c));
    buf(s.data(), s.size());
}

// High byte first whatever the machine's own order; be2 reads it back.
void xpwriter::int2(int v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    buf(b, 2);
}

void xpwriter::int4(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    const unsigned char b[4] = {static_cast<unsigned char>(u >> 24), static_cast<unsigned char>(u >> 16),
                                static_cast<unsigned char>(u >> 8), static_cast<unsigned char>(u)};
    buf(b, 4);
}

void xpwriter::pad80() {
    // After 140 bytes, 140 % 80 = 60, so 20 blanks follow; on a card boundary nothing is added.
    if (total_ % 80) dup(' ', 80 - total_ % 80);
}

// Must be the last call: it writes out what is still buffered and reports whether every write
// succeeded. Closing the descriptor is left to the caller.
bool xpwriter::finish() {
    pad80();
    flush();
    return !failed_;
}

// Makes three cards of 80 bytes, which is why xpfile::open starts its search for members at card
// 3.
void xpwriter::library_header() {
    str("HEADER RECORD*******LIBRARY HEADER RECORD!!!!!!!000000000000000000000000000000", 80);
    str("SAS     SAS     SASLIB  6.06    bsd4.2", 64);
    str(stamp_, 16);
    str(stamp_, 80);
}

void xpwriter::member_header(const std::string& name) {
    str("HEADER RECORD*******MEMBER  HEADER RECORD!!!!!!!000000000000000001600000000140", 80);
    str("HEADER RECORD*******DSCRPTR HEADER RECORD!!!!!!!000000000000000000000000000000", 80);
    // The name lands at byte 8 and the stamp at byte 64 (8 + 8 + 48) of this card, where
    // next_member takes them from.
    str("SAS", 8);
    str(name, 8);
    str("SASDATA 6.06    bsd4.2", 48);
    str(stamp_, 16);
    str(stamp_, 80);
}

void xpwriter::variable_header(int count) {
    char n[8];
    std::snprintf(n, sizeof n, "%04d", count);
    // The text before the count is 54 characters long, and next_member reads the four digits at
    // that offset.
    str(std::string("HEADER RECORD*******NAMESTR HEADER RECORD!!!!!!!000000") + n + "00000000000000000000", 80);
}

// Each variable takes exactly 140 bytes, the step next_member uses. Length is at byte 4, name at
// 8, label at 16, format at 56 and position at 84; a field added or resized here must be matched
// in the reader.
void xpwriter::description(bool numeric, int length, int number, const std::string& name, const std::string& label,
                           const std::string& format, int fmtwidth, std::int32_t position) {
    int2(numeric ? 1 : 2);
    int2(0);
    int2(length);
    int2(number);
    str(name, 8);
    str(label, 40);
    str(format, 8);
    int2(fmtwidth);
    int2(0);
    int2(0);
    str("", 2);
    str("", 8);
    int2(0);
    int2(0);
    int4(position);
    dup(0, 52);
}

void xpwriter::observation_header() {
    // Descriptions of 140 bytes seldom end on a card: three take 420 bytes, so 60 blanks come
    // before the header.
    pad80();
    str("HEADER RECORD*******OBS     HEADER RECORD!!!!!!!000000000000000000000000000000", 80);
}

void xp_tml(const std::string& text) {
    // Sends the text one line at a time with its newline; a last line without one goes out as it
    // is.
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t nl = text.find('\n', at);
        const std::size_t end = nl == std::string::npos ? text.size() : nl + 1;
        spouttml(text.substr(at, end - at).c_str());
        at = end;
    }
}

// --- reading -------------------------------------------------------------------

namespace {

constexpr const char* kLibHeader = "HEADER RECORD*******LIBRARY HEADER RECORD!!!!!!!000000000000000000000000000000";
constexpr const char* kMemHeader = "HEADER RECORD*******MEMBER  HEADER RECORD!!!!!!!000000000000000001600000000140";
constexpr const char* kDscHeader = "HEADER RECORD*******DSCRPTR HEADER RECORD!!!!!!!";
constexpr const char* kNamHeader = "HEADER RECORD*******NAMESTR HEADER RECORD!!!!!!!000000";
constexpr const char* kObsHeader = "HEADER RECORD*******OBS     HEADER RECORD!!!!!!!000000000000000000000000000000";

// The text of n bytes at at, trailing blanks and NULs removed; what lies
// past the end of s is not there.
std::string field(const std::string& s, std::size_t at, std::size_t n) {
    std::string f = at < s.size() ? s.substr(at, n) : std::string();
    while (!f.empty() && (f.back() == ' ' || f.back() == '\0')) f.pop_back();
    return f;
}

std::string lc(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Does no range check: at + 1 must lie inside s. next_member makes sure that all descriptions are
// present before it calls this.
int be2(const std::string& s, std::size_t at) {
    return (static_cast<unsigned char>(s[at]) << 8) | static_cast<unsigned char>(s[at + 1]);
}

}  // namespace

// Reads the whole input into data_, which the other methods then address by card number or byte
// offset. quiet holds back the message for a wrong format, but not the one for a read failure.
int xpfile::open(const std::string& name, bool quiet) {
    name_ = name;
    const int fd = tv_open(name.c_str(), quiet ? kOpenQuiet : 0u);
    if (fd < 0) return -fd;
    opened_ = true;
    char chunk[65536];
    for (;;) {
        // An input without end (a device) is read until a break.
        if (breakpending()) {
            ::close(fd);
            return breakcode();
        }
        const std::int32_t n = talvo_read(fd, chunk, sizeof chunk);
        if (n < 0) {
            ::close(fd);
            return errtext("invalid .xpt file or I/O error\n", 459);
        }
        if (n == 0) break;
        data_.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // 78 is the length of the header text; the two blanks that fill the card are not compared.
    if (data_.size() < 78 || data_.compare(0, 78, kLibHeader) != 0) {
        if (quiet) return 610;
        return errtext("file " + name + " not .xpt format\n", 610);
    }
    card_ = 3;
    return 0;
}

bool xpfile::card_is(std::size_t card, const char* text, std::size_t n) const {
    const std::size_t at = card * 80;
    // A card at or past the end of the data compares as false, so callers may ask for one without
    // checking first.
    return at + n <= data_.size() && data_.compare(at, n, text, n) == 0;
}

// The number in the message tells which of the checks in next_member failed.
int xpfile::corrupt(int point) const {
    return errtext(".xpt file appears to be corrupted at point" + std::to_string(point) + "\n", 610);
}

// Returns 0 with m filled, -1 when no further member header exists, or a positive code. card_
// moves past a member only on success, so after an error another call meets the same header again.
int xpfile::next_member(xpmemberdf& m, bool vlcheck) {
    // Only whole cards count; a shorter piece at the end of the file is ignored.
    const std::size_t ncards = data_.size() / 80;
    while (card_ < ncards && !card_is(card_, kMemHeader, 75)) ++card_;
    if (card_ >= ncards) return -1;
    if (breakpending()) return 1;
    std::size_t c = card_ + 1;
    if (!card_is(c, kDscHeader, std::strlen(kDscHeader))) return corrupt(4);
    ++c;
    if (!card_is(c, "SAS     ", 8)) return corrupt(5);
    // The member's card and the modification card after it are whole
    // before anything is taken from them.
    if (c + 2 >= ncards) return error(612);
    m = xpmemberdf{};
    m.name = lc(field(data_, c * 80 + 8, 8));
    m.stamp = field(data_, c * 80 + 64, 16);
    c += 2;
    if (!card_is(c, kNamHeader, std::strlen(kNamHeader))) return corrupt(6);
    const std::string cnt = data_.substr(c * 80 + 54, 4);
    // Accepts digits and blanks with at least one digit, as atoi would silently turn other text
    // into a number: "0012" is 12 variables, "00x2" is refused.
    if (cnt.find_first_not_of("0123456789 ") != std::string::npos || cnt.find_first_of("0123456789") == std::string::npos)
        return corrupt(7);
    const int nv = std::atoi(cnt.c_str());
    if (nv < 1 || nv > 9999) return corrupt(8);
    if (nv >= memlimits.maxmaxvar) {
        const outlev_keeper keep;
        outlevs.c_outlev = 3;
        spout21("xpt member ");
        spoutnotml(m.name.c_str());
        spout21((" contains " + std::to_string(nv) + " variables;\n").c_str());
        return error(900);
    }
    std::size_t at = (c + 1) * 80;
    // Checked once for all descriptions, so the loop below can index data_ directly.
    if (at + static_cast<std::size_t>(nv) * 140 > data_.size()) return error(612);
    for (int k = 0; k < nv; ++k, at += 140) {
        if (breakpending()) return 1;
        xpvardf v;
        const int type = static_cast<unsigned char>(data_[at + 1]);
        if (type != 1 && type != 2) return corrupt(1);
        v.length = be2(data_, at + 4);
        // A number needs its exponent byte and at least one byte of fraction, and xpt2ieee uses no
        // more than 8.
        if (type == 1 && (v.length < 2 || v.length > 8)) return corrupt(2);
        if (type == 2 && v.length < 1) return corrupt(3);
        v.name = lc(field(data_, at + 8, 8));
        v.label = field(data_, at + 16, 40);
        v.format = lc(field(data_, at + 56, 8));
        if (type == 2 && vlcheck && !v.format.empty()) {
            const outlev_keeper keep;
            outlevs.c_outlev = 3;
            xp_tml("{p}\n" + tmclsafe((name_ + " has string variable " + v.name + " with format (value label) " + v.format).c_str()) +
                      "; value labels for string variables are not allowed in Talvo\n{p_end}\n");
            return 610;
        }
        // A string goes in as kind 0, which update_vt returns as it is, so only numeric variables
        // can get a date kind or a value label name.
        v.kind = update_vt(type == 1 ? 1 : 0, v.format, type == 1 ? &v.vlname : nullptr);
        // Adds up to the bytes of one observation, which nobs divides by.
        m.obslen += v.length;
        m.vars.push_back(std::move(v));
    }
    // Rounds up to the next card, matching pad80: 420 bytes of descriptions end in the sixth card,
    // and the observation header is the one after it.
    std::size_t oc = (at + 79) / 80;
    if (oc >= ncards) return corrupt(9);
    if (!card_is(oc, kObsHeader, 78)) return corrupt(10);
    m.data_begin = (oc + 1) * 80;
    // The data has no stored length; it runs to the next member header or to the last whole card.
    std::size_t e = oc + 1;
    while (e < ncards && !card_is(e, kMemHeader, 75)) ++e;
    m.data_end = std::max(m.data_begin, std::min(e * 80, data_.size()));
    // Left on the next member's header, where the following call picks up.
    card_ = e;
    return 0;
}

int xpfile::find_member(const std::string& name, xpmemberdf& m, bool vlcheck) {
    // Names in the file have at most 8 characters and are lower-cased on reading, so the wanted
    // name is treated alike. An empty name takes the first member.
    const std::string want = lc(name.substr(0, 8));
    bool any = false;
    for (;;) {
        const int rc = next_member(m, vlcheck && (want.empty() || true));
        if (rc < 0) break;
        // A faulty member ahead of the wanted one ends the search, because its end is not known. m
        // is overwritten by each member tried.
        if (rc > 0) return rc;
        any = true;
        if (want.empty() || m.name == want) return 0;
    }
    if (want.empty() || !any) {
        if (want.empty()) return errtext(".xpt library contains no members\n", 612);
    }
    const outlev_keeper keep;
    outlevs.c_outlev = 3;
    spout21("member ");
    spoutnotml(want.c_str());
    spout21(" not found\n");
    return 111;
}

// Divides the data length by obslen and then takes away observations that are only card padding.
// Example: three 8-byte observations fill 24 bytes of an 80-byte card, so n starts at 10 and falls
// to 3, where text that is not blank is met.
std::int64_t xpfile::nobs(const xpmemberdf& m) const {
    if (m.obslen <= 0) return 0;
    const auto len = static_cast<std::int64_t>(m.data_end - m.data_begin);
    std::int64_t n = len / m.obslen;
    // Blank padding: an all-blank observation inside the last card whose
    // rest is blank too ends the member.
    const std::int64_t lastcard = (len - 1) / 80;
    while (n > 0) {
        const std::int64_t o = (n - 1) * m.obslen;
        // Padding is at most 79 bytes and stays inside the last card, so an observation that
        // reaches into an earlier card is real even when it is blank.
        if (o / 80 != lastcard || (o + m.obslen - 1) / 80 != lastcard) break;
        const std::size_t from = m.data_begin + static_cast<std::size_t>(o);
        const std::size_t to = m.data_begin + static_cast<std::size_t>((lastcard + 1) * 80);
        // When only blanks follow, the search returns npos, which is larger than any bound, and
        // the observation is removed.
        if (data_.find_first_not_of(' ', from) < std::min(to, data_.size())) break;
        --n;
    }
    return n;
}

}  // namespace talvo
