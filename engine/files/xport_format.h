// The transport (XPORT, version 5) file format: IBM System/370 floating
// point and its missing-value codes, the buffered writer of 80-byte records
// with the library, member, variable and observation headers, and the
// classification of the format names the format carries.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace talvo {

// The 8 IBM bytes of x. x must be 0, missing, or of magnitude
// 2^-260 <= |x| < 2^249 (the caller writes lesser magnitudes as 0); the
// conversion is then exact. Missing values become "." or "A".."Z" and seven
// zero bytes.
void ieee2xpt(double x, unsigned char out[8]);
// The value of len (2..8) IBM bytes, padded on the right with zeros: a
// missing code gives its missing value ("_" is .u; any other lone first
// byte is .), eight zeros 0.
double xpt2ieee(const unsigned char* in, int len);

// Least and greatest magnitudes written.
double xpt_least();
double xpt_greatest();

// The kind of a format name: 1 numeric, 2 date, 3 time, 4 datetime, or
// kind itself for a name outside the table (a string variable, kind 0,
// stays 0). When given, vlname receives such a name if it may be a
// value-label name.
int update_vt(int kind, const std::string& format, std::string* vlname = nullptr);

// The buffered record writer: the first failure is sticky and every later
// write is skipped; the bytes asked for are counted for the padding.
class xpwriter {
public:
    xpwriter() = default;
    xpwriter(const xpwriter&) = delete;
    xpwriter& operator=(const xpwriter&) = delete;
    ~xpwriter() = default;
    // Writes to fd (which the caller closes); takes the time stamp.
    void attach(int fd);
    void buf(const void* p, std::size_t n);
    void str(const std::string& text, std::size_t width);  // cut or blank-padded
    void dup(unsigned char c, std::size_t n);
    void int2(int v);
    void int4(std::int32_t v);
    void pad80();
    // Pads and flushes: false on any failure.
    bool finish();
    bool failed() const { return failed_; }

    // Records.
    void library_header();
    void member_header(const std::string& name);
    void variable_header(int count);
    // One 140-byte description.
    void description(bool numeric, int length, int number, const std::string& name, const std::string& label,
                     const std::string& format, int fmtwidth, std::int32_t position);
    void observation_header();

private:
    void flush();
    int fd_ = -1;
    bool failed_ = false;
    std::uint64_t total_ = 0;
    std::string stamp_;
    std::string buf_;
};

// Prints markup text one line at a time (the renderer counts a line's
// width per call).
void xp_tml(const std::string& text);

// --- reading -------------------------------------------------------------------

// One variable of a member, from its description.
struct xpvardf {
    int kind = 0;     // 0 string, 1 numeric, 2 date, 3 time, 4 datetime
    int length = 0;   // bytes in the observation
    std::string name;     // lower case
    std::string label;
    std::string format;   // lower case
    std::string vlname;   // a format name outside the known table
};

struct xpmemberdf {
    std::string name;   // lower case
    std::string stamp;
    std::vector<xpvardf> vars;
    std::int64_t obslen = 0;
    std::size_t data_begin = 0, data_end = 0;  // byte offsets of the data cards
};

// A transport file held in memory, read member by member.
class xpfile {
public:
    // Reads the file (the open's message unless quiet) and checks its
    // library header ("file <name> not .xpt format", 610). 0 or a code.
    int open(const std::string& name, bool quiet);
    // The file itself could be opened (a failure of open() came later, from
    // its content or a read).
    bool opened() const { return opened_; }
    // The next member from the current card: 0, -1 when there is none, or
    // a code (610 with the corruption point, 612, 900). vlcheck refuses a
    // string variable with a format name.
    int next_member(xpmemberdf& m, bool vlcheck);
    // The member of that name (empty: the first). 0, 111, 612 or a code.
    int find_member(const std::string& name, xpmemberdf& m, bool vlcheck);
    // Observations of the member (blank padding at its end excluded).
    std::int64_t nobs(const xpmemberdf& m) const;
    const unsigned char* obs(const xpmemberdf& m, std::int64_t k) const {
        return reinterpret_cast<const unsigned char*>(data_.data()) + m.data_begin + k * m.obslen;
    }
    const std::string& name() const { return name_; }

private:
    bool card_is(std::size_t card, const char* text, std::size_t n) const;
    int corrupt(int point) const;
    std::string data_;
    std::string name_;
    std::size_t card_ = 0;
    bool opened_ = false;
};

}  // namespace talvo
