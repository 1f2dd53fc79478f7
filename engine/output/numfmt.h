// Number formatting: the display-format formatter `sreforms` and its family
// (value labels, the formatters that keep `outbuf`, memory amounts), and the
// operations on display-format texts (string formats of a format's width,
// reformatting, right justification, the check of a display-format text
// `chkfmt` and its conversions for older dataset files).
//
// Every formatter leaves its text in `outbuf` (512 bytes) unless it says
// otherwise; the next call overwrites it. Numbers are converted with the "C"
// conventions whatever the locale; the decimal comma (`talvo_dpc`, or a
// format written with ',' for '.') is applied here by swapping the marks.
#pragma once
#include <cstddef>
#include <cstdint>

namespace talvo {

// The state of number formatting: 1 when numbers are shown with a decimal
// comma (set dp comma).
struct numfmtstatedf {
    unsigned char talvo_dpc = 0;
};
extern numfmtstatedf numfmtstate;
// The decimal comma is off for the life of the object (numbers written with
// a period), the setting put back on every exit.
class dpc_off {
public:
    dpc_off() : saved_(numfmtstate.talvo_dpc) { numfmtstate.talvo_dpc = 0; }
    ~dpc_off() { numfmtstate.talvo_dpc = saved_; }
    dpc_off(const dpc_off&) = delete;
    dpc_off& operator=(const dpc_off&) = delete;

private:
    unsigned char saved_;
};

struct vallabdf;  // a value-label table

// Positive zero.
inline constexpr double double0 = 0.0;

// Zero of either sign as positive zero; any other value unchanged.
inline double sendto0(double z) noexcept { return z == 0.0 ? double0 : z; }

// A decoded "e", "f" or "g" display format.
struct numfmtdf {
    std::int32_t just = 1;        // -1 for "-", 1 otherwise
    std::int32_t width = 0;       // working width, at most 26
    std::int32_t decimals = 0;    // 0 when above the working width
    std::int32_t xwidth = 0;      // declared width - 26 when the declared width is above 26
    char letter = 'g';            // 'e', 'f' or 'g'
    char comma = ' ';             // 'c' or ' '
    unsigned char dpcomma = 0;    // ',' shows as the decimal mark
    unsigned char fmtcomma = 0;   // the format itself has ',' in place of '.'
    unsigned char lzero = 0;      // leading zeros ("0" width digit, "f", no "c")
};

// A display format decoded once, for formatting many values under it:
// sreforms_plan(plan, z) writes the same text as sreforms(fmt, z) did when
// the plan was made (the decimal-comma setting is taken at that moment).
// The plan points at the format text, which must outlive it. A plan made by
// makefmtplan may serve threads side by side through reforms_plan_into.
struct numfmtplan {
    const char* fmt = "";  // the format text (dates are formatted from it)
    int kind = 0;          // 0 e/f/g (an invalid text counts as %9.0g), 1-5 hex, 6 date
    char missfmt[16] = {}; // the string format of missing values; empty: made when needed
    numfmtdf f;
};
void makefmtplan(const char* fmt, numfmtplan* plan);
char* sreforms_plan(const numfmtplan& plan, double z);
// The same text written to dest (room for as many bytes as outbuf), the
// shared buffer left alone.
char* reforms_plan_into(char* dest, const numfmtplan& plan, double z);
// reforms_plan_into without the blanks in front of the text; its length.
int reforms_plan_bare(char* dest, const numfmtplan& plan, double z);

// The 19 significant digits of |z| as "%.18e" prints them (correctly
// rounded, ties to even) into digits (20 bytes, NUL-terminated); returns the
// decimal exponent. z finite.
int decexpand19(double z, char* digits);

// --- formatters --------------------------------------------------------------

// Formats z under the display format fmt into outbuf; returns outbuf.
char* sreforms(const char* fmt, double z);
// sreforms, then outbuf written as plain text. Returns the break flag.
int reforms(const char* fmt, double z);
// The value's label from the value-label table vltab when it has one (cut to
// the format's width and to 244 characters, justified by the format), else
// sreforms. vltab may be null. Returns outbuf.
char* sreforml(const char* fmt, const vallabdf* vltab, double z);
int reforml(const char* fmt, const vallabdf* vltab, double z);
// The same texts copied to dest (at least 512 bytes), outbuf left as it was.
char* safereforms(char* dest, const char* fmt, double z);
char* safereforml(char* dest, const char* fmt, const vallabdf* vltab, double z);
// safereforms into dest of len bytes: the text is cut to len - 1 characters
// when len is under 512.
char* async_reforms(char* dest, std::size_t len, const char* fmt, double z);
// The label (cut to width) or the formatted number, right-justified in width
// (rjust), then written. Returns the break flag.
int reformld(const char* fmt, const vallabdf* vltab, int width, double z);
// Writes n with "%d"; p with "%lx". Return the break flag.
int reformint(long n);
int reformptr(const void* p);

// "<n>M" when bytes is a whole number of megabytes, else "<bytes/1024>k",
// into buf (at least 24 bytes); returns buf.
char* format_mem_amt(char* buf, std::uint64_t bytes);
// amount under "%20.3fc" without blanks, then suffix; into outbuf.
char* sreforms_memval_u(double amount, const char* suffix);
// bytes / 1048576 under "%20.3fc" without blanks, then "M"; into outbuf.
char* sreforms_memval(double bytes);
int reforms_memval(double bytes);

// --- format texts --------------------------------------------------------------

// "%<n>s" into dest (at least 8 bytes), n the format's width, negated when
// mode is -1, with the format's justification when mode is 0, as is for any
// other mode; "%9s" when the format is invalid. Returns dest.
char* strfmt(const char* fmt, char* dest, int mode);
// The format's width; 9 when invalid.
int strfmtwid(const char* fmt);
// outbuf holding as many blanks as the format's width (9 when invalid).
char* blanksoffmt(const char* fmt);
// The text of the missing value z (".", ".a" ... ".z", with "_" appended for
// a value between two codes), in a buffer the next call overwrites.
const char* mvprform(double z);
// The same into buf (at least 4 bytes); buf.
char* mvprform_into(double z, char* buf);
// The format to show a variable with when reqfmt was asked for: for an "f"
// or "g" request the variable format's width with the requested decimals,
// letter and commas; a %t request as it is; otherwise (or when either is
// invalid) the variable's format. dest: at least 49 bytes. Returns dest.
char* suform(const char* varfmt, const char* reqfmt, char* dest);
// suform, with a %t request wider than the variable's format chopped to the
// variable format's width (9..79).
char* suformd(const char* varfmt, const char* reqfmt, char* dest);
// Widens an "e", "f" or "g" format narrower than min(width, 244) to that
// width (dropping "-" and a leading "0"); other formats are left alone. fmt
// holds at least 49 bytes.
void fixfmt(char* fmt, int width);
// fixfmt of each labelled numeric variable first..last to its longest label.
void fixfmts(std::int32_t first, std::int32_t last);
// Blanks in front of text up to width; the result holds at most 79
// characters (text: at least 80 bytes).
void rjust(char* text, int width);

// --- display formats ---------------------------------------------------------

struct fmtdescdf {
    int just;               // 1 right, -1 left, 0 centred
    int width;
    int decimals;           // 0 for non-numeric kinds
    char kind;              // 'g' e, g, dates, H, L, x; 'f' f; 's' strings
    char letter;            // e f g s H L x, or t for dates
    char datetype;          // the date letter, 0 when not a date
    char comma;             // 'c' when thousands commas were asked for, else ' '
    unsigned char dpcomma;  // 1 when the decimal point was written as a comma
};

// 0 valid, 1 invalid; fills desc when given. kinds: 1 numeric, 2 string,
// 3 both; plus 10 allows the centring flag for strings.
int chkfmt(const char* format, int kinds, fmtdescdf* desc = nullptr);

// Reads the leading digits of (a copy of at most 48 characters of) p: *out is
// their value, or -1 when there are none or more than 3. Returns the position
// after the digits, which lies in the internal copy.
const char* getint(const char* p, int* out);

// The width of a format, or -1 when chkfmt(format, 3) fails.
int stfmtwidth(const char* format);

// A form of format that older readers accept (out: at least 49 bytes).
void portablefmt(char* out, const char* format);
// The format used in dataset files of release 113 (out: at least 49 bytes).
void get113fmt(char* out, const char* format);

}  // namespace talvo
