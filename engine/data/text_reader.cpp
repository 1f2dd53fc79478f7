// The delimited-text reader: characters, cells, separators, column types and
// variable names. The stream reads a file or a text buffer alike.
#include "engine/data/text_reader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/base/breakflags.h"
#include "engine/core/base/worksplit.h"
#include "engine/data/generate.h"
#include "engine/data/sample.h"
#include "engine/files/dta_io.h"
#include "engine/lang/findvar.h"
#include "engine/lang/lexical.h"
#include "engine/statfn/numtext.h"

namespace talvo {

namespace {

// getnextchar's rule over a source of characters with their line ends
// mapped (mapped()): after a line end, blanks and empty lines are skipped
// when skiplead, each line end counted in lines.
template <class Mapped, class Count>
inline int nextchar(Mapped&& mapped, int& last, Count& lines, bool skiplead) {
    int c = mapped();
    if (last == '\n' && skiplead) {
        while (c == ' ' || c == '\n') {
            if (c == '\n') ++lines;
            c = mapped();
        }
    }
    if (c == '\n') ++lines;
    last = c;
    return c;
}

// The flags of a cell while it is read.
struct cellflagsdf {
    bool quoted = false, eol = false, eof = false, none = false, pendeof = false;
};

// readcell's loop over a source: next() gives the next character by
// getnextchar's rule, last is the last character it gave. The cell's bytes
// (at most kCellMax) go to text, their number to len. 0, or 691 after a read
// error.
template <class Next>
int cellchars(Next&& next, const int& last, int sepc, char* text, int& len, cellflagsdf& f) {
    len = 0;
    bool inquote = false, any = false;
    for (;;) {
        const int before = last;
        const int ch = next();
        if (ch >= kCharEof) {
            f.eol = true;
            if (ch == kCharError) {
                f.eof = true;
                return 691;
            }
            if (!any && before == '\n') f.eof = f.none = true;
            else f.pendeof = true;
            return 0;
        }
        any = true;
        if (ch == '"') {
            if (!inquote && !f.quoted) {
                f.quoted = true;
                len = 0;
            }
            inquote = !inquote;
            continue;
        }
        if (inquote) {
            if (len < kCellMax) text[len++] = ch == '\n' ? ' ' : static_cast<char>(ch);
            continue;
        }
        if (ch == '\n') {
            f.eol = true;
            return 0;
        }
        if (ch == sepc) return 0;
        if (len < kCellMax) text[len++] = static_cast<char>(ch);
    }
}

void seekto(chstreamdf& s, std::int64_t where) {
    s.offset = where;
    s.fill = s.pos = 0;
    s.eof = false;
    if (s.text == nullptr) ::lseek(s.fd, where, SEEK_SET);
}

}  // namespace

int getactualchar(chstreamdf& s) {
    if (s.pos >= s.fill) {
        if (s.eof) return kCharEof;
        s.offset += s.fill;
        s.pos = 0;
        if (s.text != nullptr) {
            const std::int64_t left = static_cast<std::int64_t>(s.text->size()) - s.offset;
            s.fill = static_cast<int>(std::clamp<std::int64_t>(left, 0, sizeof s.buf));
            if (s.fill > 0) std::memcpy(s.buf, s.text->data() + s.offset, static_cast<std::size_t>(s.fill));
        } else {
            const std::int32_t n = talvo_read(s.fd, s.buf, sizeof s.buf);
            if (n < 0) {
                s.fill = 0;
                s.eof = true;
                return kCharError;
            }
            s.fill = n;
        }
        if (s.fill == 0) {
            s.eof = true;
            return kCharEof;
        }
    }
    return static_cast<unsigned char>(s.buf[s.pos++]);
}

int getmappedchar(chstreamdf& s) {
    const int c = getactualchar(s);
    if (c != '\r') return c;
    const int d = getactualchar(s);
    if (d != '\n' && d < kCharEof) --s.pos;  // a lone CR; the byte read stays in the buffer
    return '\n';
}

int getnextchar(chstreamdf& s) {
    return nextchar([&] { return getmappedchar(s); }, s.last, s.line, s.skiplead);
}

int rewindfile(chstreamdf& s) {
    seekto(s, 0);
    std::int64_t at = 0, linestart = 0;
    for (;;) {
        const int c = getactualchar(s);
        if (c >= kCharEof) {
            seekto(s, 0);
            return c == kCharError ? 691 : 612;
        }
        ++at;
        if (c == '\n' || c == '\r') {
            linestart = at;
            continue;
        }
        if (c == '\t' || c == ' ' || c == ',') continue;
        break;
    }
    s.datastart = linestart;
    rewindchar(s);
    return 0;
}

void rewindchar(chstreamdf& s) {
    seekto(s, s.datastart);
    s.line = 1;
    s.last = '\n';
    s.pendeof = false;
}

int readcell(chstreamdf& s, char sep, celldf& c) {
    std::string& raw = c.text;
    raw.clear();
    c.quoted = c.eol = c.eof = c.none = false;
    if (s.pendeof) {
        c.eol = c.eof = c.none = true;
        return 0;
    }
    if (breakpending()) return breakcode();
    // The common case inline: a plain byte of the buffer inside a line.
    auto next = [&] {
        if (s.pos < s.fill && s.last != '\n' && static_cast<unsigned char>(s.buf[s.pos]) != '\r') {
            const int ch = static_cast<unsigned char>(s.buf[s.pos++]);
            if (ch == '\n') ++s.line;
            s.last = ch;
            return ch;
        }
        return getnextchar(s);
    };
    char text[kCellMax];
    int len = 0;
    cellflagsdf f;
    const int rc = cellchars(next, s.last, static_cast<unsigned char>(sep), text, len, f);
    c.quoted = f.quoted;
    c.eol = f.eol;
    c.eof = f.eof;
    c.none = f.none;
    if (f.pendeof) s.pendeof = true;
    if (rc != 0) return rc;
    int b = 0;
    if (!c.quoted) {
        while (b < len && text[b] == ' ') ++b;
        while (len > b && text[len - 1] == ' ') --len;
    }
    raw.assign(text + b, static_cast<std::size_t>(len - b));
    return 0;
}

namespace {

// getmappedchar over a span.
inline int span_mapped(textspan& s) {
    if (s.p >= s.e) return kCharEof;
    const int c = static_cast<unsigned char>(*s.p++);
    if (c != '\r') return c;
    if (s.p < s.e && *s.p == '\n') ++s.p;
    return '\n';
}

// getnextchar over a span.
inline int span_next(textspan& s) {
    return nextchar([&] { return span_mapped(s); }, s.last, s.lines, true);
}

// The first byte from q on (e when none) that is sep, a line feed, a
// carriage return or a double quote: sixteen bytes at a time.
inline const char* cellstop(const char* q, const char* e, char sep) {
#if defined(__SSE2__)
    const __m128i vs = _mm_set1_epi8(sep), vn = _mm_set1_epi8('\n'), vr = _mm_set1_epi8('\r'), vq = _mm_set1_epi8('"');
    for (; e - q >= 16; q += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const __m128i m = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, vs), _mm_cmpeq_epi8(b, vn)),
                                       _mm_or_si128(_mm_cmpeq_epi8(b, vr), _mm_cmpeq_epi8(b, vq)));
        if (const int bits = _mm_movemask_epi8(m); bits != 0) return q + __builtin_ctz(static_cast<unsigned>(bits));
    }
#endif
    while (q < e && *q != sep && *q != '\n' && *q != '\r' && *q != '"') ++q;
    return q;
}

// readcell's loop one character at a time, into scratch: for cells with
// quotes or carriage returns.
void readcell_chars(textspan& s, int sepc, cellview& c, char* scratch) {
    cellflagsdf f;
    cellchars([&] { return span_next(s); }, s.last, sepc, scratch, c.len, f);
    c.quoted = f.quoted;
    c.eol = f.eol;
    c.eof = f.eof;
    c.none = f.none;
    if (f.pendeof) s.pendeof = true;
    c.text = scratch;
    c.rebuilt = true;
}

}  // namespace

void readcell_span(textspan& s, char sep, cellview& c, char* scratch) {
    c.quoted = c.eol = c.eof = c.none = c.rebuilt = false;
    c.text = scratch;
    c.len = 0;
    if (s.pendeof) {
        c.eol = c.eof = c.none = true;
        return;
    }
    const char* const e = s.e;
    if (s.last == '\n' && !textdetail::skiplead(s)) {
        c.eol = c.eof = c.none = true;
        return;
    }
    // The common cell: plain bytes up to the separator or a line feed, taken
    // where they lie.
    const char* const start = s.p;
    const char* const q = cellstop(start, e, sep);
    const char* const r = s.r != nullptr ? s.r : e;
    if (q < e && *q == '"' && sep != '"' && sep != '\n' && sep != '\r') {
        // The common quoted cell: its bytes up to the next quote, which ends
        // the cell (a separator, a line end or the input's end after it),
        // and no line end among them, taken where they lie. The bytes
        // before the opening quote are not part of it.
        const char* const close = textdetail::linestop(q + 1, e, r);
        const char* const after = close + 1;
        if (close < e && *close == '"') {
            const bool crlf = after + 1 < e && after[0] == '\r' && after[1] == '\n';
            if (after == e || *after == sep || *after == '\n' || crlf) {
                c.quoted = true;
                c.text = q + 1;
                c.len = static_cast<int>(std::min<std::ptrdiff_t>(close - q - 1, kCellMax));
                c.room = static_cast<std::size_t>(r - c.text);
                if (after == e) {
                    c.eol = true;
                    s.pendeof = true;
                    s.p = e;
                    s.last = kCharEof;
                } else if (*after == sep) {
                    s.p = after + 1;
                    s.last = static_cast<unsigned char>(sep);
                } else {
                    c.eol = true;
                    ++s.lines;
                    s.p = after + 1 + static_cast<int>(crlf);
                    s.last = '\n';
                }
                return;
            }
        }
    }
    if (q < e && (*q == '"' || *q == '\r')) {
        readcell_chars(s, static_cast<unsigned char>(sep), c, scratch);
    } else {
        if (q == e) {
            c.eol = true;
            s.pendeof = true;
            s.p = e;
            s.last = kCharEof;
        } else if (*q == '\n') {
            c.eol = true;
            ++s.lines;
            s.p = q + 1;
            s.last = '\n';
        } else {
            s.p = q + 1;
            s.last = static_cast<unsigned char>(sep);
        }
        c.text = start;
        c.len = static_cast<int>(std::min<std::ptrdiff_t>(q - start, kCellMax));
    }
    textdetail::trimcell(c);
    c.room = c.rebuilt ? static_cast<std::size_t>(c.len) : static_cast<std::size_t>(r - c.text);
}

namespace {

// The double quotes (into *quotes) and the line feeds and carriage returns
// (the result) in a ... e, in one pass; quotes null: the line ends alone.
std::int64_t countmarks(const char* a, const char* e, std::int64_t* quotes) {
    std::int64_t n = 0, q = 0;
#if defined(__SSE2__)
    // Byte counters that a match steps by one, summed before they overflow.
    const __m128i vn = _mm_set1_epi8('\n'), vr = _mm_set1_epi8('\r'), vq = _mm_set1_epi8('"'), zero = _mm_setzero_si128();
    while (e - a >= 16) {
        __m128i ends = zero, marks = zero;
        for (int k = 0; k < 255 && e - a >= 16; ++k, a += 16) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
            ends = _mm_sub_epi8(ends, _mm_or_si128(_mm_cmpeq_epi8(b, vn), _mm_cmpeq_epi8(b, vr)));
            if (quotes != nullptr) marks = _mm_sub_epi8(marks, _mm_cmpeq_epi8(b, vq));
        }
        const __m128i se = _mm_sad_epu8(ends, zero), sq = _mm_sad_epu8(marks, zero);
        n += _mm_cvtsi128_si32(se) + _mm_extract_epi16(se, 4);
        q += _mm_cvtsi128_si32(sq) + _mm_extract_epi16(sq, 4);
    }
#endif
    for (; a < e; ++a) {
        n += *a == '\n' || *a == '\r' ? 1 : 0;
        q += *a == '"' ? 1 : 0;
    }
    if (quotes != nullptr) *quotes = q;
    return n;
}

}  // namespace

std::int64_t countlineends(const char* a, const char* e, std::int64_t* quotes) { return countmarks(a, e, quotes); }

std::size_t readline_span(textspan& s, char sep, std::size_t cap, std::vector<cellview>& cells,
                          std::vector<char>& arena) {
    arena.clear();
    const std::size_t n = forline_span(s, sep, cap, [&](std::size_t i, const cellview& c) {
        if (i >= cells.size()) cells.resize(i + i / 2 + 16);
        cells[i] = c;
        if (c.rebuilt) {
            cells[i].room = arena.size();  // where its bytes go, until the pointers are made
            arena.insert(arena.end(), c.text, c.text + c.len);
        }
    });
    for (std::size_t k = 0; k < n; ++k)
        if (cellview& c = cells[k]; c.rebuilt) {
            c.text = arena.data() + c.room;
            c.room = static_cast<std::size_t>(c.len);
        }
    return n;
}


textreaderhooksdf textreaderhooks;

char* textbufdf::room(std::size_t n) {
    if (n > size_) {
        p_.reset();
        // Large pages: the buffer is touched once per segment by the reads.
        // (a tests' block is given back to safefree: bytes 0 keeps nothing)
        p_ = textreaderhooks.buf_alloc != nullptr ? kept_ptr<char>(static_cast<char*>(textreaderhooks.buf_alloc(n)))
                                                   : kept_array<char>(static_cast<std::int64_t>(n));
        // (a kept block may be larger than asked: all of it serves)
        size_ = p_ == nullptr ? 0 : p_.get_deleter().bytes > n ? p_.get_deleter().bytes : n;
    }
    return p_.get();
}

namespace {

// Whether a[q] is a line end that a block may end after (as textcuts has
// it): a line feed, or a carriage return without one after it. next is the
// byte after a[len - 1], or -1 when the buffer ends there; final says
// whether the input ends there too.
bool cutafter(const char* a, std::int64_t q, std::int64_t len, int next, bool final) {
    if (a[q] == '\n') return true;
    if (a[q] != '\r') return false;
    if (q + 1 < len) return a[q + 1] != '\n';
    return next >= 0 ? next != '\n' : final;
}

// The first place in the step a ... a + len that may be a cut (just after a
// line end outside quotes) when the step starts with quote parity par, or
// -1 when none; the line ends before it in *before. next and final as for
// textstep; quotes: whether the step holds a double quote.
std::int64_t stepcut(const char* a, std::int64_t len, int next, bool final, int par, bool quotes, std::int64_t* before) {
    auto lineend = [&](std::int64_t q) { return cutafter(a, q, len, next, final); };
    auto at = [&](std::int64_t q) {
        *before = countlineends(a, a + q + 1);
        return q + 1;
    };
    if (!quotes) {
        // Without quotes the parity stays: the first line end, found sixteen
        // bytes at a time, or none inside quotes.
        if (par != 0) return -1;
        for (const char* q = a; (q = textdetail::linestop(q, a + len, a + len)) < a + len; ++q)
            if (lineend(q - a)) return at(q - a);
        return -1;
    }
    for (std::int64_t q = 0; q < len; ++q) {
        if (a[q] == '"') par ^= 1;
        else if (par == 0 && lineend(q)) return at(q);
    }
    return -1;
}

}  // namespace

textstepdf textstep(const char* a, std::int64_t len, int next, bool final) {
    textstepdf m;
    std::int64_t quotes = 0;
    m.lineends = countmarks(a, a + len, &quotes);
    m.odd = (quotes & 1) != 0;
    m.quotes = quotes != 0;
    if (m.lineends > 0) m.first = stepcut(a, len, next, final, 0, quotes != 0, &m.before);
    return m;
}

std::vector<std::int64_t> textcuts_marked(const char* buf, std::int64_t n, bool final, std::int64_t step,
                                          const std::vector<textstepdf>& marks, std::vector<std::int64_t>* lines) {
    const auto K = static_cast<std::int64_t>(marks.size());
    // The parity of the quotes at each step's start, the line ends before it,
    // and the cut each step makes (with the line ends before the cut).
    std::vector<std::int64_t> cut(static_cast<std::size_t>(K), -1), ends(static_cast<std::size_t>(K), 0);
    unsigned par = 0;
    std::int64_t linesbefore = 0;
    for (std::int64_t k = 0; k < K; ++k) {
        const textstepdf& m = marks[static_cast<std::size_t>(k)];
        std::int64_t first = m.first, before = m.before;
        if (par != 0) {
            // A step that starts inside quotes: its cut from its bytes.
            const std::int64_t a = k * step, e = std::min(n, a + step);
            first = m.lineends > 0 ? stepcut(buf + a, e - a, e < n ? static_cast<unsigned char>(buf[e]) : -1, final, 1,
                                             m.quotes, &before)
                                   : -1;
        }
        if (k > 0 && first >= 0) {
            cut[static_cast<std::size_t>(k)] = k * step + first;
            ends[static_cast<std::size_t>(k)] = linesbefore + before;
        }
        par ^= m.odd ? 1u : 0u;
        linesbefore += m.lineends;
    }
    std::int64_t last = n, lastends = linesbefore;
    if (!final) {
        // The last line end outside quotes (par: the parity at q + 1 below).
        last = 0;
        for (std::int64_t q = n - 1; q >= 0; --q) {
            if (buf[q] == '"') {
                par ^= 1;
            } else if (par == 0 && cutafter(buf, q, n, -1, false)) {
                last = q + 1;
                break;
            }
        }
        if (last == 0) return {};
        lastends = linesbefore - countlineends(buf + last, buf + n);
    }
    std::vector<std::int64_t> cuts{0};
    if (lines != nullptr) lines->clear();
    std::int64_t prev = 0;
    for (std::int64_t k = 0; k < K; ++k)
        if (const std::int64_t c = cut[static_cast<std::size_t>(k)]; c > 0 && c < last) {
            cuts.push_back(c);
            if (lines != nullptr) lines->push_back(ends[static_cast<std::size_t>(k)] - prev);
            prev = ends[static_cast<std::size_t>(k)];
        }
    cuts.push_back(last);
    if (lines != nullptr) lines->push_back(lastends - prev);
    return cuts;
}

std::vector<std::int64_t> textcuts(const char* buf, std::int64_t n, bool final, std::int64_t step, int T) {
    const std::int64_t K = n > 0 ? (n + step - 1) / step : 0;
    std::vector<textstepdf> marks(static_cast<std::size_t>(K));
    for_each_block_taken(K, T, [&](int, std::int64_t k) {
        const std::int64_t a = k * step, e = std::min(n, a + step);
        marks[static_cast<std::size_t>(k)] = textstep(buf + a, e - a, e < n ? static_cast<unsigned char>(buf[e]) : -1, final);
    });
    return textcuts_marked(buf, n, final, step, marks, nullptr);
}

namespace {

// Commas and tabs outside quotes on the next line; false at the end of input.
bool countsep(chstreamdf& s, int& commas, int& tabs) {
    commas = tabs = 0;
    bool inquote = false, any = false;
    for (;;) {
        const int ch = getnextchar(s);
        if (ch >= kCharEof) return any;
        any = true;
        if (ch == '"') inquote = !inquote;
        else if (!inquote && ch == ',') ++commas;
        else if (!inquote && ch == '\t') ++tabs;
        else if (!inquote && ch == '\n') return true;
    }
}

}  // namespace

int findsep(chstreamdf& s) {
    rewindchar(s);
    int c1 = 0, t1 = 0;
    countsep(s, c1, t1);
    int sep = 0;
    if (c1 == 0) sep = '\t';
    else if (t1 == 0) sep = ',';
    else {
        for (;;) {
            int c = 0, t = 0;
            const bool more = countsep(s, c, t);
            if (c != c1) {
                sep = t == t1 ? '\t' : 0;
                break;
            }
            if (t != t1) {
                sep = ',';
                break;
            }
            if (!more) break;
        }
    }
    rewindchar(s);
    return sep;
}

int valueclass(double z, bool dbl) {
    switch (promoted_vartype(kTypeByte, z)) {
    case kTypeByte: return 1;
    case kTypeInt: return 2;
    case kTypeLong: return 3;
    case kTypeFloat: return dbl ? 5 : 4;
    default: return 5;
    }
}

bool plainvalue(const char* text, int len, double& x) {
    const char* p = text;
    const char* const e = text + len;
    const bool negative = p < e && *p == '-';
    p += static_cast<int>(p < e && (*p == '-' || *p == '+'));
    if (p == e || !(static_cast<unsigned>(*p - '0') < 10 || *p == '.')) return false;
    double z = 0;
    const auto r = std::from_chars(p, e, z, std::chars_format::general);
    if (r.ec != std::errc{} || r.ptr != e) return false;
    x = negative ? -z : z;
    return true;
}

void checktype_value(coltypedf& t, const char* cell, std::size_t len, bool dbl, std::size_t room, double* value) {
    *value = misval_code(0);
    if (len == 0) return;
    if (cell[0] == '.' && (len == 1 || (len == 2 && cell[1] >= 'a' && cell[1] <= 'z'))) {
        if (len == 2) *value = misval_code(static_cast<unsigned>(cell[1] - 'a' + 1));
        return;
    }
    const int n = static_cast<int>(len);
    t.longest = std::max(t.longest, n);
    if (t.cls >= 6) {
        t.cls = 6 + std::max(t.cls - 6, n);
        return;
    }
    dectextdf d;
    double z = 0;
    if (dectext_n(cell, len, &d, room)) {
        if (!dectext_value(d, &z)) {
            t.cls = 6 + t.longest;
            return;
        }
        *value = z;
        t.cls = d.exact && d.N <= (std::uint64_t{1} << 53) ? textdetail::exactclass(d.N, d.k, d.negative, dbl, t.cls) : std::max(t.cls, valueclass(z, dbl));
        return;
    }
    // Not a decimal number: the hexadecimal notation, or not a number.
    if (cnvstoz_n(cell, len, &z, 0, room) != 0) {
        t.cls = 6 + t.longest;
        return;
    }
    *value = z;
    t.cls = std::max(t.cls, valueclass(z, dbl));
}

void checktype_n(coltypedf& t, const char* cell, std::size_t len, bool dbl, std::size_t room) {
    double value;
    checktype_value(t, cell, len, dbl, room, &value);
}

void checktype(coltypedf& t, const std::string& cell, bool dbl) { checktype_n(t, cell.data(), cell.size(), dbl); }

coltypedf mergetype(const coltypedf& a, const coltypedf& b) {
    // A column that met a string is a string as wide as its longest cell;
    // otherwise the larger numeric class (whole numbers kept aside put in).
    coltypedf fa = a, fb = b, m;
    foldtype(fa);
    foldtype(fb);
    m.longest = std::max(fa.longest, fb.longest);
    m.cls = fa.cls >= 6 || fb.cls >= 6 ? 6 + m.longest : std::max(fa.cls, fb.cls);
    return m;
}

unsigned char convtype(const coltypedf& type) {
    coltypedf t = type;
    foldtype(t);
    if (t.cls >= 6) return static_cast<unsigned char>(std::clamp(t.cls - 6, 1, static_cast<int>(kStrMax)));
    return static_cast<unsigned char>(kTypeByte + t.cls - 1);
}

std::string fixname(const std::string& text, int col, bool keepcase, int* rc) {
    *rc = 0;
    std::string n;
    for (const char ch : text) {
        const auto u = static_cast<unsigned char>(ch);
        if (std::isdigit(u) || ch == '_' || (u < 128 && std::isalpha(u)))
            n += keepcase ? ch : static_cast<char>(std::tolower(u));
    }
    if (n.size() > 32) n.resize(32);
    const std::string dflt = "v" + std::to_string(col);
    if (n.empty() || !varname_ok(n.c_str())) n = dflt;
    if (sysfindvar(n.c_str()) == 0) return n;
    if (sysfindvar(dflt.c_str()) == 0) return dflt;
    for (int k = 1; k <= memlimits.maxvar + 1; ++k) {
        const std::string t = "v" + std::to_string(k);
        if (sysfindvar(t.c_str()) == 0) return t;
    }
    *rc = 9263;
    return dflt;
}

}  // namespace talvo
