// The delimited-text reader behind insheet: a character stream over a file
// or a text buffer, cells, separator detection, column types and names.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/data/sample.h"
#include "engine/statfn/numtext.h"

namespace talvo {

inline constexpr int kCellMax = 244;     // characters kept of one cell
inline constexpr int kCharEof = 1000;    // getactualchar: end of the input
inline constexpr int kCharError = 1001;  // getactualchar: read error

// The character stream: a descriptor read 1024 bytes at a time, or a text.
struct chstreamdf {
    int fd = -1;
    const std::string* text = nullptr;  // read from this instead of fd when set
    std::int64_t offset = 0;            // of buf[0] in the input
    char buf[1024] = {};
    int fill = 0, pos = 0;
    bool eof = false;
    bool skiplead = true;  // skip blanks at line starts and empty lines
    std::int32_t line = 1;
    int last = '\n';
    bool pendeof = false;  // the input ended without a line end: next cell is the end
    std::int64_t datastart = 0;  // where the first line holding data begins
};

// One cell as read.
struct celldf {
    std::string text;
    bool quoted = false, eol = false, eof = false;
    bool none = false;  // the input ended before any character of the cell
};

// Column type classes: 1 byte, 2 int, 3 long, 4 float, 5 double, 6 + w str w.
struct coltypedf {
    int cls = 1;
    int longest = 0;
    // The least and greatest whole numbers checktype_short took and has not
    // yet put in cls (none when lo > hi): foldtype puts them in.
    std::int64_t lo = INT64_MAX, hi = INT64_MIN;
};

int getactualchar(chstreamdf& s);
int getmappedchar(chstreamdf& s);
int getnextchar(chstreamdf& s);
// Finds the first line holding data (612 when there is none) and positions
// the stream there.
int rewindfile(chstreamdf& s);
void rewindchar(chstreamdf& s);
// Reads one cell ending at sep or a line end. 0, the break flag or 691.
int readcell(chstreamdf& s, char sep, celldf& c);

// A piece of the input in memory read as the stream reads it: the same
// cells, line ends and end rules, the piece's end counting as the end of the
// input. A piece that starts at a line start (the stream at the first line
// of data, or just after a line end outside quotes) reads as the stream
// reads the same bytes there.
struct textspan {
    const char* p = nullptr;  // next byte
    const char* e = nullptr;  // end of the piece
    const char* r = nullptr;  // bytes before r may be read (r >= e; null: e)
    int last = '\n';          // the last character read ('\n': at a line start)
    std::int64_t lines = 0;   // line ends read (the stream's line counter less 1)
    bool pendeof = false;
};
// One cell of a span: its text (at most kCellMax bytes) lies in the span
// itself (a plain quoted cell too, without its quotes) or, when it had to
// be rebuilt (other quotes, a carriage return), in the reader's scratch
// buffer of kCellMax bytes; valid until the next cell.
struct cellview {
    const char* text = nullptr;
    int len = 0;
    std::size_t room = 0;  // bytes from text on that may be read (at least len)
    bool quoted = false, eol = false, eof = false, none = false;
    bool rebuilt = false;  // the text lies in the scratch buffer
};
void readcell_span(textspan& s, char sep, cellview& c, char* scratch);
// The cells of the next line of a span, as readcell_span reads them one by
// one, into cells[0 ...]: their number, at most cap + 1 (cap + 1: more than
// cap), or 0 when the span holds no more lines. Cells rebuilt from quotes
// lie in arena; all stay valid until the next call.
std::size_t readline_span(textspan& s, char sep, std::size_t cap, std::vector<cellview>& cells,
                          std::vector<char>& arena);

// The line reader's steps, inline where lines are read in bulk.
namespace textdetail {

// The first byte from q on before e that is a line feed, a carriage return
// or a double quote (e when none); bytes before r may be read.
inline const char* linestop(const char* q, const char* e, const char* r) {
#if defined(__SSE2__)
    const __m128i vn = _mm_set1_epi8('\n'), vr = _mm_set1_epi8('\r'), vq = _mm_set1_epi8('"');
    for (; r - q >= 16 && q < e; q += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const __m128i m = _mm_or_si128(_mm_cmpeq_epi8(b, vn), _mm_or_si128(_mm_cmpeq_epi8(b, vr), _mm_cmpeq_epi8(b, vq)));
        if (const int bits = _mm_movemask_epi8(m); bits != 0) return std::min(e, q + __builtin_ctz(static_cast<unsigned>(bits)));
    }
#endif
    while (q < e && *q != '\n' && *q != '\r' && *q != '"') ++q;
    return std::min(q, e);
}

// The first byte c from q on before e (e when none); bytes before r may be read.
inline const char* bytestop(const char* q, const char* e, const char* r, char c) {
#if defined(__SSE2__)
    const __m128i vc = _mm_set1_epi8(c);
    for (; r - q >= 16 && q < e; q += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        if (const int bits = _mm_movemask_epi8(_mm_cmpeq_epi8(b, vc)); bits != 0)
            return std::min(e, q + __builtin_ctz(static_cast<unsigned>(bits)));
    }
#endif
    while (q < e && *q != c) ++q;
    return std::min(q, e);
}

// Blanks and empty lines at a line start skipped; false (and the last
// character the end) when the span ends first.
inline bool skiplead(textspan& s) {
    const char* const e = s.e;
    while (s.p < e) {
        const char b = *s.p;
        if (b == ' ') {
            ++s.p;
        } else if (b == '\n') {
            ++s.p;
            ++s.lines;
        } else if (b == '\r') {
            ++s.p;
            if (s.p < e && *s.p == '\n') ++s.p;
            ++s.lines;
        } else {
            return true;
        }
    }
    s.last = kCharEof;
    return false;
}

// An unquoted cell without its leading and trailing blanks.
inline void trimcell(cellview& c) {
    if (c.quoted) return;
    while (c.len > 0 && c.text[0] == ' ') {
        ++c.text;
        --c.len;
    }
    while (c.len > 0 && c.text[c.len - 1] == ' ') --c.len;
}

// The class of a column of class cls (below 6) after the number N / 10^k10
// (negated when negative) with N <= 2^53: the larger of cls and the class of
// the type a byte variable would need for it. It is whole when 10^k10
// divides N; otherwise its double is not whole either: N <= 2^53 keeps the
// rounding below 10^-k10, the least distance of N / 10^k10 from a whole
// number.
inline int exactclass(std::uint64_t N, int k10, bool negative, bool dbl, int cls) {
    if (cls == 5) return 5;
    const int frac = dbl ? 5 : 4;
    std::uint64_t whole = N;
    if (k10 > 0 && N != 0) {
        if (k10 >= static_cast<int>(std::size(kTens64))) return std::max(cls, frac);
        const std::uint64_t p10 = kTens64[k10];
        // A float column changes only for a whole number beyond the longs:
        // N / 10^k10 below 2147483621 (N <= 2^53, so from 10^10 on always;
        // a product, as a division per cell costs more than the rest).
        if (cls == 4 && !dbl && (k10 >= 10 || N < p10 * 2147483621ull)) return cls;
        if (N % p10 != 0) return std::max(cls, frac);
        whole = N / p10;
    }
    // The ranges of byte, int and long nest; tested without branches, as
    // whole numbers of a column fall in them at random.
    const double v = negative ? -static_cast<double>(whole) : static_cast<double>(whole);
    const int beyond1 = (v < -127) | (v > 100), beyond2 = (v < -32767) | (v > 32740);
    const bool beyond3 = (v < -2147483647.0) | (v > 2147483620.0);
    const int k = beyond3 ? 5 : 1 + beyond1 + beyond2;
    return std::max(cls, k);
}


// The separators of a plain line found sixteen bytes at a time: each load
// serves every cell that ends in it.
struct sepcursor {
    const char* base = nullptr;  // the bytes the bits are of: base ... base + 15
    unsigned bits = 0;           // the separators among them not yet handed out
    const char* r = nullptr;     // bytes before r may be read
    char sep = 0;
    bool vec = false;            // false: byte by byte (near r, or without SSE2)
#if defined(__SSE2__)
    __m128i vs{};
    unsigned load() const {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(base)), vs)));
    }
#endif
    sepcursor(const char* from, const char* readable, char c) : base(from), r(readable), sep(c) {
#if defined(__SSE2__)
        vs = _mm_set1_epi8(c);
        vec = r - base >= 16;
        if (vec) bits = load();
#endif
    }
    // The first separator from q on before e, or e: q is the line's start or
    // the byte after the separator handed out last.
    const char* next(const char* q, const char* e) {
#if defined(__SSE2__)
        while (vec) {
            if (bits != 0) {
                const char* const x = base + __builtin_ctz(bits);
                if (x >= e) return e;
                bits &= bits - 1;
                return x;
            }
            base += 16;
            if (base >= e) return e;
            if (r - base < 16) {
                vec = false;
                break;
            }
            bits = load();
        }
#endif
        return bytestop(q, e, r, sep);
    }
};

// The default of forline_span's num: no cell taken as it stands.
struct nonum {
    bool operator()(std::size_t, const char*, const char*) const { return false; }
};

}  // namespace textdetail

// Calls cell(i, c) for the cells i = 0, 1, ... of the next line of a span
// as readline_span reads them, at most cap + 1 of them; c's text is valid
// during the call only. The number of cells, as readline_span gives it.
// Without Trim, the unquoted cells of a line without quotes and carriage
// returns (but one just before its line feed) keep their leading and
// trailing blanks (for a caller that trims only the cells that are not
// plain numbers). num(i, a, q) is offered each such cell first, as its
// bytes a ... q (untrimmed; bytes before the span's r may be read): when it
// returns true, it has taken the cell and cell is not called for it.
template <bool Trim = true, class Cell, class Num = textdetail::nonum>
std::size_t forline_span(textspan& s, char sep, std::size_t cap, Cell&& cell, Num&& num = Num{}) {
    if (s.pendeof) return 0;
    if (s.last == '\n' && !textdetail::skiplead(s)) return 0;
    const char* const e = s.e;
    const char* const r = s.r != nullptr ? s.r : e;
    // A line without quotes and carriage returns, or with one carriage
    // return just before its line feed (which reads as the line feed
    // alone): its cells lie between the separators; another line is read
    // cell by cell.
    const char* const end = textdetail::linestop(s.p, e, r);
    const bool crlf = end + 1 < e && end[0] == '\r' && end[1] == '\n';
    std::size_t n = 0;
    if (end == e || *end == '\n' || crlf) {
        const char* c0 = s.p;
        textdetail::sepcursor seps(c0, r, sep);
        for (;;) {
            const char* const q = seps.next(c0, end);
            if (n <= cap && !num(n, c0, q)) {
                cellview c;
                c.text = c0;
                c.len = static_cast<int>(q - c0 < kCellMax ? q - c0 : kCellMax);
                if constexpr (Trim) textdetail::trimcell(c);
                c.room = static_cast<std::size_t>(r - c.text);
                c.eol = q == end;
                cell(n, c);
            }
            ++n;
            if (q == end || n > cap) break;
            c0 = q + 1;
        }
        if (end == e) {
            s.pendeof = true;
            s.p = e;
            s.last = kCharEof;
        } else {
            s.p = end + 1 + static_cast<int>(crlf);
            ++s.lines;
            s.last = '\n';
        }
    } else {
        char scratch[kCellMax];
        for (;;) {
            cellview c;
            readcell_span(s, sep, c, scratch);
            if (n <= cap) cell(n, c);
            ++n;
            if (c.eol) break;
        }
    }
    return n <= cap ? n : cap + 1;
}

// The common number cell alone: a number of at most 19 digits (at most 16
// before and 16 after a period) with a sign or not, as N / 10^k (negated
// when negative) with N <= 2^53, so that its value is exact; false for any
// other text (room as for cnvstoz_n, at least 32 bytes past the cell).
[[gnu::always_inline]] inline bool plaindecimal(const char* text, int len, std::size_t room, std::uint64_t& N, int& k,
                                                bool& negative) {
    if (len < 1 || room < static_cast<std::size_t>(len) + 32) return false;
    const char* p = text;
    const char* const e = p + len;
    negative = *p == '-';
    p += static_cast<int>(negative) | static_cast<int>(*p == '+');
    // ".": a missing value, not a number (checktype_value's)
    if (e - p == 1 && *p == '.') return false;
    N = 0;
    k = 0;
    return (shortdigits(p, e, N, k) || (e - p > 8 && longdigits(p, e, N, k))) && N <= (std::uint64_t{1} << 53);
}

// checktype_value of the common cell, inline: plaindecimal's number; false,
// and nothing done, for any other cell (or a column already a string).
[[gnu::always_inline]] inline bool checktype_parts(coltypedf& t, const char* text, int len, std::size_t room,
                                                   bool dbl, std::uint64_t& N, int& k, bool& negative) {
    if (t.cls >= 6 || !plaindecimal(text, len, room, N, k, negative)) return false;
    t.longest = t.longest > len ? t.longest : len;
    if (k == 0) {
        // A whole number: the class of the column's range is found once, by
        // foldtype, since the ranges of byte, int and long nest.
        const auto w = static_cast<std::int64_t>(N);
        const std::int64_t sv = negative ? -w : w;
        t.lo = sv < t.lo ? sv : t.lo;
        t.hi = sv > t.hi ? sv : t.hi;
    } else {
        t.cls = textdetail::exactclass(N, k, negative, dbl, t.cls);
    }
    return true;
}

inline bool checktype_parts(coltypedf& t, const cellview& c, bool dbl, std::uint64_t& N, int& k, bool& negative) {
    return checktype_parts(t, c.text, c.len, c.room, dbl, N, k, negative);
}

// checktype_parts with the number's value in *value.
inline bool checktype_short(coltypedf& t, const cellview& c, bool dbl, double* value) {
    std::uint64_t N;
    int k;
    bool negative;
    if (!checktype_parts(t, c, dbl, N, k, negative)) return false;
    *value = exactvalue(N, k, negative);
    return true;
}

// The class of t with the whole numbers checktype_short kept aside: the
// same as had each of them gone into cls when it was read.
inline void foldtype(coltypedf& t) {
    if (t.lo <= t.hi && t.cls < 6) {
        const auto mag = [](std::int64_t v) { return static_cast<std::uint64_t>(v < 0 ? -v : v); };
        t.cls = textdetail::exactclass(mag(t.lo), 0, t.lo < 0, false, t.cls);
        t.cls = textdetail::exactclass(mag(t.hi), 0, t.hi < 0, false, t.cls);
    }
    t.lo = INT64_MAX;
    t.hi = INT64_MIN;
}

// The line feeds and carriage returns in a ... e: one less than the most
// lines the bytes can hold; with quotes, the double quotes in *quotes (one
// pass over the bytes).
std::int64_t countlineends(const char* a, const char* e, std::int64_t* quotes = nullptr);

// --- the input in blocks -------------------------------------------------------
// The input of the reader: a text in memory, or a file read by position.
struct textsourcedf {
    const std::string* text = nullptr;
    int fd = -1;
    std::int64_t size = 0;
};
// Bytes that may be read past those of the input read into a buffer (the
// cells' digits are read in groups of eight).
inline constexpr std::int64_t kTextPad = 64;
// The bytes of a segment read from a file: grown without being cleared, so
// that its pages are first touched by the threads that read into them; a
// large block is kept for the next read (kept_array).
class textbufdf {
public:
    char* room(std::size_t n);  // at least n bytes, the contents not kept; null when refused
    std::size_t size() const { return size_; }

private:
    kept_ptr<char> p_;
    std::size_t size_ = 0;
};
// The allocator of the input buffers (safemalloc_big; tests put a refusing
// one in), and the bytes of insheet's blocks and segments (0: its own, 512 KB
// and 64 MB; tests make them small to meet their edges often); noplain: a
// file is read as one that may hold quotes from its start (tests compare).
struct textreaderhooksdf {
    void* (*buf_alloc)(std::size_t) = nullptr;
    std::int64_t step = 0, segment = 0;
    bool noplain = false;
};
extern textreaderhooksdf textreaderhooks;

// Where buf[0 .. n), which starts at a line start, may be cut into blocks
// that read as the whole does: just after a line end (LF, or CR without LF)
// outside quotes. A double quote toggles quoting wherever it stands, so
// the quotes before a place tell whether it lies inside a quoted cell.
// Every `step` bytes the next such place within the step becomes a cut.
// The cuts in order: 0, the cuts found, and the end of the last block: n
// when final (the input ends at n), else the last such place in buf. Empty
// when buf is not final and holds no such place. Counted on T threads; the
// same cuts at any T.
std::vector<std::int64_t> textcuts(const char* buf, std::int64_t n, bool final, std::int64_t step, int T);
// What one step of such a buffer tells the cuts, found from its own bytes
// alone, so that each step can be read and marked on its own thread: the
// parity of its quotes, its line feeds and carriage returns, and, were the
// step to start outside quotes, the first place in it that may be a cut
// (-1 when none) with the line ends before that place. (The cut of a step
// that starts inside quotes, which a quoted cell across the step's start
// makes, is found by textcuts_marked from the bytes.)
struct textstepdf {
    std::int64_t lineends = 0;
    std::int64_t first = -1;
    std::int64_t before = 0;
    bool odd = false;
    bool quotes = false;  // the step holds a double quote
};
// The marks of the len bytes at a, a step of a buffer: next is the byte
// after the step (asked for only when the step ends in a carriage return),
// or -1 when the buffer ends there; final as for textcuts.
textstepdf textstep(const char* a, std::int64_t len, int next, bool final);
// textcuts of buf from the marks of its steps (step bytes each, the last
// shorter); when lines is given, it receives for each block the line feeds
// and carriage returns in it (countlineends of the block).
std::vector<std::int64_t> textcuts_marked(const char* buf, std::int64_t n, bool final, std::int64_t step,
                                          const std::vector<textstepdf>& marks, std::vector<std::int64_t>* lines);
// The separator of the data: '\t' or ',', or 0 when it cannot be decided.
int findsep(chstreamdf& s);
// Widens the column's class to hold the cell; dbl makes floats double.
void checktype(coltypedf& t, const std::string& cell, bool dbl);
// checktype of the len bytes at cell, room of them readable (cnvstoz_n).
void checktype_n(coltypedf& t, const char* cell, std::size_t len, bool dbl, std::size_t room = 0);
// checktype_n, and in *value what the cell is stored as in a numeric
// column: its number, a missing value for an empty cell, ".", ".a" ... ".z"
// or a text that is not a number. (Not made for a column already a string.)
void checktype_value(coltypedf& t, const char* cell, std::size_t len, bool dbl, std::size_t room, double* value);
// The class of the type a byte variable would need for z (1 byte ... 5
// double; a fraction gives 4, or 5 with dbl).
int valueclass(double z, bool dbl);
// The value of a number cell that plaindecimal leaves (more digits, an
// exponent): true, with x, when the whole cell (a sign or not, then a digit
// or a period) is a decimal number, with an e or E exponent or none, that
// converts to a finite double: correctly rounded, as the general parser
// gives it. False for any other text, which the general parser then reads.
bool plainvalue(const char* text, int len, double& x);
// checktype_value of a number cell that checktype_parts leaves and
// plainvalue converts, its value in x; false, and nothing done, for any
// other cell (or a column already a string).
inline bool checktype_plainvalue(coltypedf& t, const char* text, int len, bool dbl, double& x) {
    if (t.cls >= 6 || !plainvalue(text, len, x)) return false;
    t.longest = t.longest > len ? t.longest : len;
    t.cls = std::max(t.cls, valueclass(x, dbl));
    return true;
}
// The class of a column whose cells were seen in two parts, a before b (the
// same as checktype over all of them in order).
coltypedf mergetype(const coltypedf& a, const coltypedf& b);
// Storage type of a class.
unsigned char convtype(const coltypedf& t);
// A valid name not yet taken, from text; col is the 1-based column (its
// default is "v<col>"). keepcase keeps upper-case letters; maxlen cuts the
// text first (8 under old language versions, else 80).
std::string fixname(const std::string& text, int col, bool keepcase, int* rc);

}  // namespace talvo
