// insheet: a tab-, comma- or otherwise delimited text file read into an
// empty dataset, with the separator, the names line and the column types
// found from the data. Both passes over the data (the types, then the
// values) read the input a segment at a time and cut each segment into
// blocks at line ends outside quotes, which threads read side by side; the
// blocks' counts and types are folded in order and their values stored at
// their own observations, so the dataset is the same at any processor count.
#include "engine/data/insheet_cmd.h"

#include <sys/stat.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/cellplace.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/vallab.h"
#include "engine/core/base/worksplit.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/data/drop_keep.h"
#include "engine/data/file_open.h"
#include "engine/data/sample.h"
#include "engine/data/sort.h"
#include "engine/data/text_reader.h"
#include "engine/files/dta_io.h"
#include "engine/files/preserve.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/numtext.h"

namespace talvo {

namespace {

// The reading's layout: blocks of about kStep bytes, read a segment of at
// least kSegment bytes at a time (more when one line is longer); tests set
// smaller ones through the reader's hooks.
constexpr std::int64_t kStep = std::int64_t{1} << 19;
constexpr std::int64_t kSegment = std::int64_t{64} << 20;
std::int64_t stepbytes() { return textreaderhooks.step > 0 ? textreaderhooks.step : kStep; }
std::int64_t segmentbytes() { return textreaderhooks.segment > 0 ? textreaderhooks.segment : kSegment; }
// Lines between two tests of the break flag.
constexpr std::int64_t kBreakLines = 1024;

// A block of the input, with what the first pass counted in it.
struct textblockdf {
    std::int64_t start = 0, end = 0;  // offsets in the input
    std::int64_t lines = 0;           // line ends
    std::int64_t rows = 0;            // lines holding cells
};
// A segment of the input and its blocks (first ... first + count - 1).
struct textsegdf {
    std::int64_t start = 0, len = 0;
    std::size_t first = 0, count = 0;
};

struct insheetdf {
    chstreamdf st;
    textsourcedf src;
    std::string whole;  // the input, when it is not a file that can be read by position
    std::vector<textsegdf> segs;
    std::vector<textblockdf> blocks;
    std::int64_t memneed = 0;  // the data area the data need, when they do not fit
    // The values of the cells from the first pass, kept while no cell of a
    // data line is a string, no line has more cells than the first and they
    // take at most valbudget bytes: the second pass then stores them without
    // reading the input again. One area per segment; block b's cell of column
    // i, line r at vals[b][r * valcols + i], for the first valcols columns
    // (a line's values side by side, as both passes go through them), as
    // valwords; the values kept whole in spills[b], in the order of the words.
    std::vector<kept_ptr<std::uint32_t>> areas;
    std::vector<std::uint32_t*> vals;
    std::vector<std::vector<double>> spills;
    int valcols = 0;
    std::atomic<bool> novals{false};
    std::int64_t valbytes = 0, valbudget = 0;
    char sep = '\t';
    bool tab = false, comma = false, keepcase = false, dbl = false;
    int names = 3;  // 1 yes, 0 no, 3 undecided
    char delim = 0;
    std::vector<std::string> given;   // names typed on the command line
    std::vector<std::string> header;  // cells of the first line
    std::vector<coltypedf> types;
    int ncols = 0;
    std::int64_t nlines = 0;
    bool stored = false;
    clippastedf* clip = nullptr;  // clipboard mode: fields go to the grid's hooks
    // The file as it was opened (a file read by position): its size and
    // times, taken again when the reading ends to tell a file that another
    // process wrote meanwhile.
    struct stat opened {};
};

// The open clipboard text and its read position.
struct cliptextdf {
    std::string text;
    std::int64_t pos = 0;
    bool open = false;
};
cliptextdf cliptext;

// Reads the cells of one line into cells; false when the input has ended.
// The strings of cells keep their room from line to line; ncells says how
// many hold this line.
int readline(insheetdf& d, std::vector<std::string>& cells, std::size_t& ncells, bool& more) {
    ncells = 0;
    celldf c;
    for (;;) {
        if (ncells < cells.size()) std::swap(c.text, cells[ncells]);
        if (const int rc = readcell(d.st, d.sep, c); rc != 0) return rc;
        if (c.none && ncells == 0 && c.eof) {
            more = false;
            return 0;
        }
        if (ncells < cells.size()) std::swap(c.text, cells[ncells]);
        else cells.push_back(c.text);
        ++ncells;
        if (c.eol) break;
    }
    more = true;
    return 0;
}


// A cell's value as the first pass keeps it, in 32 bits, so that the values
// of a file take half the memory (and the time to fill and read it) that
// doubles would: the common number N / 10^k with N < 2^27 and k < 8 as its
// sign, k and N below the top bit; with the top bit, the empty cell or the
// next of the block's values kept whole.
constexpr std::uint32_t kWordEmpty = 0x80000000u, kWordSpill = 0x80000001u;
constexpr std::uint64_t kWordDigits = std::uint64_t{1} << 27;
inline std::uint32_t valword(std::uint64_t N, int k, bool negative) {
    return static_cast<std::uint32_t>(negative) << 30 | static_cast<std::uint32_t>(k) << 27 | static_cast<std::uint32_t>(N);
}
// The value of a word; spill walks the values kept whole.
inline double wordvalue(std::uint32_t w, const double*& spill) {
    if ((w & kWordEmpty) != 0) return w == kWordEmpty ? misval_code(0) : *spill++;
    return exactvalue(w & (kWordDigits - 1), static_cast<int>(w >> 27 & 7u), (w >> 30 & 1u) != 0);
}

// What the first pass finds in one block.
struct blockscandf {
    std::int64_t lines = 0, rows = 0;
    int ncols = 0;
    std::vector<coltypedf> types;     // of the lines other than the input's first
    std::vector<std::string> header;  // the input's first line, in its first block
    std::uint32_t* vals = nullptr;  // where the values of the block's lines go, a line at a time (null: none)
    std::vector<double> spill;      // the values not held by their words, in order
    std::int64_t toomany = -1;        // line ends read to the end of a line of too many cells
    bool broken = false;
};

// What a cell is stored as in a numeric column.
inline double cellvalue(const cellview& c) {
    double z = misval_code(0);
    if (c.len > 0 && cnvstoz_n(c.text, static_cast<std::size_t>(c.len), &z, 1, c.room) != 0) z = misval_code(0);
    return z;
}

// The first pass over the block a ... e (bytes before r may be read):
// lines, cells per line, the column types and, while d allows, the cells'
// values; first when the block starts the input.
void scanblock(insheetdf& d, const char* a, const char* e, const char* r, bool first, int maxcols,
               blockscandf& res) {
    textspan s;
    s.p = a;
    s.e = e;
    s.r = r;
    bool header = first;
    bool keep = res.vals != nullptr;
    const auto ncv = static_cast<std::size_t>(d.valcols);
    const bool dbl = d.dbl;
    const char sep = d.sep;
    const auto drop = [&] {
        keep = false;
        d.novals.store(true, std::memory_order_relaxed);
    };
    // The counts and types are kept here and handed to res at the end: the
    // results of neighbouring blocks share cache lines, and other threads
    // are writing theirs.
    std::vector<coltypedf> types;
    std::int64_t rows = 0;
    int ncols = 0;
    std::uint32_t* v = res.vals;  // this line's values: column i at v[i]
    std::vector<double> spill;
    const auto whole = [&](double x) {
        if (x == misval_code(0)) return kWordEmpty;
        spill.push_back(x);
        return kWordSpill;
    };
    std::int32_t polls = 0;
    for (;;) {
        if (keep && d.novals.load(std::memory_order_relaxed)) drop();
        std::size_t n = 0;
        if (header) {
            n = forline_span(s, sep, static_cast<std::size_t>(maxcols), [&](std::size_t i, const cellview& c) {
                res.header.emplace_back(c.text, static_cast<std::size_t>(c.len));
                if (keep && i < ncv) v[i] = whole(cellvalue(c));
            });
            header = false;
        } else {
            // A cell is first offered to the plain number reader: the cells
            // of a line without quotes trimmed here (plain below), the others
            // as the line reader gives them; a cell it does not take goes on
            // to the general path, trimmed.
            const auto number = [&](std::size_t i, const char* text, int len, std::size_t room) __attribute__((always_inline)) {
                if (i >= types.size()) types.resize(i + 1);
                std::uint64_t N;
                int k;
                bool negative;
                coltypedf& t = types[i];
                if (!checktype_parts(t, text, len, room, dbl, N, k, negative)) {
                    // more digits, or an exponent: the value, kept whole
                    double x;
                    if (!checktype_plainvalue(t, text, len, dbl, x)) return false;
                    if (keep) {
                        if (i >= ncv) drop();
                        else v[i] = whole(x);
                    }
                    return true;
                }
                if (keep) {
                    if (i >= ncv) drop();
                    else v[i] = N < kWordDigits && k < 8 ? valword(N, k, negative) : whole(exactvalue(N, k, negative));
                }
                return true;
            };
            std::size_t offered = SIZE_MAX;  // the cell plain has just found no plain number
            const auto plain = [&](std::size_t i, const char* c0, const char* q) __attribute__((always_inline)) {
                // (the blanks around it trimmed as the general path trims
                // them: after the cell is cut to its longest)
                if (q - c0 > kCellMax) q = c0 + kCellMax;
                while (c0 < q && *c0 == ' ') ++c0;
                while (q > c0 && q[-1] == ' ') --q;
                if (number(i, c0, static_cast<int>(q - c0), static_cast<std::size_t>(r - c0)))
                    return true;
                offered = i;
                return false;
            };
            n = forline_span<false>(s, sep, static_cast<std::size_t>(maxcols), [&](std::size_t i, const cellview& cell) {
                if (i != offered && number(i, cell.text, cell.len, cell.room)) return;
                offered = SIZE_MAX;
                coltypedf& t = types[i];
                cellview c = cell;
                textdetail::trimcell(c);
                c.room -= static_cast<std::size_t>(c.text - cell.text);
                double x;
                checktype_value(t, c.text, static_cast<std::size_t>(c.len), dbl, c.room, &x);
                if (keep) {
                    if (t.cls >= 6 || i >= ncv) drop();
                    else v[i] = whole(x);
                }
            }, plain);
        }
        if (n == 0) break;
        const int nc = static_cast<int>(n);
        if (nc > maxcols) {
            res.toomany = s.lines;
            break;
        }
        if (keep) {
            for (std::size_t i = n; i < ncv; ++i) v[i] = kWordEmpty;
            v += ncv;
        }
        ncols = std::max(ncols, nc);
        if (++rows % kBreakLines == 0 && share_break(polls)) {
            res.broken = true;
            break;
        }
    }
    for (coltypedf& t : types) foldtype(t);
    res.rows = rows;
    res.ncols = ncols;
    res.types = std::move(types);
    res.spill = std::move(spill);
    res.lines = s.lines;
}

// A segment of the input being read: its bytes (in buf for a file) and the
// marks of its steps, each step read and marked as one piece of work, so
// that a segment's reading runs beside the parsing of the one before.
struct segreaddf {
    textbufdf buf;
    char* into = nullptr;  // buf's bytes, for a file
    const char* p = nullptr;
    const char* readable = nullptr;
    std::int64_t pos = 0, len = 0;
    bool final = false;
    std::vector<textstepdf> marks;
    std::vector<unsigned char> ok;
    int rc = 0;  // 909 when buf could not be had
    std::int64_t steps() const { return static_cast<std::int64_t>(marks.size()); }
};

// Lays out the reading of len bytes from pos on: buf made ready, steps to do.
void segbegin(const textsourcedf& src, segreaddf& g, std::int64_t pos, std::int64_t len) {
    g.pos = pos;
    g.len = len;
    g.final = pos + len == src.size;
    g.rc = 0;
    const std::int64_t K = len > 0 ? (len + stepbytes() - 1) / stepbytes() : 0;
    g.marks.assign(static_cast<std::size_t>(K), textstepdf{});
    g.ok.assign(static_cast<std::size_t>(K), 1);
    g.into = nullptr;
    if (src.text != nullptr) {
        g.p = src.text->data() + pos;
        g.readable = src.text->data() + src.text->size();
        return;
    }
    g.into = g.buf.room(static_cast<std::size_t>(len + kTextPad));
    g.p = g.into;
    if (g.into == nullptr) {
        g.rc = 909;
        g.marks.clear();
        return;
    }
    std::memset(g.into + len, 0, kTextPad);
    g.readable = g.into + len + kTextPad;
}

// Reads step k of a segment (of a file; a text is at hand) and marks it.
void segstep(const textsourcedf& src, segreaddf& g, std::int64_t k) {
    const std::int64_t a = k * stepbytes(), m = std::min(stepbytes(), g.len - a);
    const auto i = static_cast<std::size_t>(k);
    const char* const at = g.p + a;
    if (g.into != nullptr && !readexact_at(src.fd, g.into + a, m, g.pos + a)) {
        g.ok[i] = 0;
        return;
    }
    // The byte after the step matters only after a carriage return; in a
    // file it is read here, as another share may be reading it into buf.
    int next = a + m < g.len ? 0 : -1;
    if (next == 0 && at[m - 1] == '\r') {
        unsigned char c = 0;
        if (g.into == nullptr) c = static_cast<unsigned char>(at[m]);
        else if (!readexact_at(src.fd, &c, 1, g.pos + a + m)) {
            g.ok[i] = 0;
            return;
        }
        next = c;
    }
    g.marks[i] = textstep(at, m, next, g.final);
}

// Reads a whole segment on T threads.
void segread(const textsourcedf& src, segreaddf& g, std::int64_t pos, std::int64_t len) {
    segbegin(src, g, pos, len);
    if (g.rc != 0) return;
    for_each_block_taken(g.steps(), smp_split(len, static_cast<int>(stepbytes())).T,
                         [&](int, std::int64_t k) { segstep(src, g, k); });
}

// 0, or 691 / 909 when a segment could not be read.
int segstatus(const segreaddf& g) {
    if (g.rc != 0) return g.rc;
    for (const unsigned char b : g.ok)
        if (b == 0) return 691;
    return 0;
}

// The cells of the input's first line, at p ... e (bytes before r may be
// read), as the number of columns whose values are kept (d.valcols; none
// when there are more than maxcols); the span after the line.
textspan firstline(insheetdf& d, const char* p, const char* e, const char* r, int maxcols) {
    textspan s{.p = p, .e = e, .r = r};
    std::vector<cellview> cells;
    std::vector<char> arena;
    d.valcols = static_cast<int>(readline_span(s, d.sep, static_cast<std::size_t>(maxcols), cells, arena));
    if (d.valcols > maxcols) d.novals = true;
    return s;
}

// Adds what the first pass found in the block start ... end (the input's
// first when first) to d, after the blocks before it: 0, or the return
// code of a break or of a line with too many cells.
int takeblock(insheetdf& d, blockscandf& r, std::int64_t start, std::int64_t end, bool first,
              std::vector<coltypedf>& rest, std::int64_t& linesbefore) {
    if (r.broken) return breakcode();
    if (r.toomany >= 0) {
        d.st.line = static_cast<std::int32_t>(linesbefore + r.toomany);
        return error(103);
    }
    if (first) d.header = std::move(r.header);
    d.ncols = std::max(d.ncols, r.ncols);
    if (rest.size() < r.types.size()) rest.resize(r.types.size());
    for (std::size_t i = 0; i < r.types.size(); ++i) rest[i] = mergetype(rest[i], r.types[i]);
    d.blocks.push_back({start, end, r.lines, r.rows});
    d.vals.push_back(r.vals);
    d.valbytes += static_cast<std::int64_t>(r.spill.size() * sizeof(double));
    d.spills.push_back(std::move(r.spill));
    d.nlines += r.rows;
    linesbefore += r.lines;
    return 0;
}

// A file that another process changed while it was read: the lines read
// cannot be trusted. The line is the first of the part found changed;
// 691, the reason shown.
int changed_while_read(insheetdf& d, std::int64_t linesbefore) {
    d.st.line = static_cast<std::int32_t>(1 + linesbefore);
    d.stored = false;
    spoutat(3, "file changed while it was being read\n");
    return 691;
}

// Whether the file read by position is still the one opened (size,
// modification and change times).
bool unchanged(const insheetdf& d) {
    if (d.src.text != nullptr || d.src.fd < 0) return true;
    struct stat now {};
    if (::fstat(d.src.fd, &now) != 0) return false;
    const auto same = [](const timespec& a, const timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    return now.st_size == d.opened.st_size && same(now.st_mtim, d.opened.st_mtim) &&
           same(now.st_ctim, d.opened.st_ctim);
}

// Bytes read past a step to find the line end that ends its block (more
// when they hold none).
constexpr std::int64_t kTail = 4096;

// The first pass over a file without double quotes, where every line feed
// ends a line and may end a block: each step of the file is read, cut just
// after its first line feed and parsed on one thread, while its bytes are
// still in that thread's cache, without waiting for the steps before it. A
// step whose bytes (with those up to the line feed after it) hold a quote,
// or no line feed, ends this pass: the blocks before it are kept, and the
// reading goes on from where they end (pos, with the line ends before it in
// linesbefore) as for any input.
int scanplain(insheetdf& d, std::vector<coltypedf>& rest, std::int64_t& pos, std::int64_t& linesbefore) {
    const textsourcedf& src = d.src;
    if (src.text != nullptr || d.clip != nullptr || pos >= src.size || textreaderhooks.noplain) return 0;
    const std::int64_t step = stepbytes(), base = pos, size = src.size;
    const int maxcols = memlimits.maxvar;
    // The values are kept for as many columns as the first line has; a
    // first line that does not end within a step is left to the other pass.
    // A first line holding quotes (quoted names) is a block of its own,
    // read here, and the steps start after it.
    blockscandf hres;
    kept_ptr<std::uint32_t> harea;
    std::int64_t from = base;  // where the steps start
    {
        const std::int64_t n = std::min(size - base, step + kTail);
        std::vector<char> head(static_cast<std::size_t>(n + kTextPad), 0);
        if (!readexact_at(src.fd, head.data(), n, base)) return 0;
        if (std::memchr(head.data(), '\n', static_cast<std::size_t>(n)) == nullptr && n < size - base) return 0;
        const textspan s = firstline(d, head.data(), head.data() + n, head.data() + n + kTextPad, maxcols);
        const std::int64_t hlen = s.p - head.data();
        if (std::memchr(head.data(), '"', static_cast<std::size_t>(hlen)) != nullptr) {
            // (the line ended before the last byte read, so that a CR there
            // is not parted from its LF, or the input ended with them)
            if (n < size - base ? s.last != '\n' || s.p == s.e : !(s.last == '\n' || s.pendeof)) return 0;
            if (!d.novals.load()) {
                const std::int64_t words = (countlineends(head.data(), s.p) + 1) * d.valcols;
                if ((d.valbytes += words * static_cast<std::int64_t>(sizeof(std::uint32_t))) <= d.valbudget)
                    harea = kept_array<std::uint32_t>(words);
                if (harea == nullptr) d.novals = true;
                hres.vals = harea.get();
            }
            scanblock(d, head.data(), s.p, s.r, true, maxcols, hres);
            from = base + hlen;
        }
    }
    const bool header = from > base;
    const bool novals0 = d.novals.load();
    const std::int64_t K = (size - from + step - 1) / step;
    const int T = smp_split(size - from, static_cast<int>(step)).T;
    std::vector<textbufdf> bufs(static_cast<std::size_t>(std::max(T, 1)));
    std::vector<blockscandf> res(static_cast<std::size_t>(K));
    std::vector<std::int64_t> starts(static_cast<std::size_t>(K)), ends(static_cast<std::size_t>(K));
    // Each share's values go in areas of its own, taken kArea words at a
    // time (on huge pages), so that the blocks are not each given memory.
    struct sharearea {
        std::vector<kept_ptr<std::uint32_t>> areas;
        std::uint32_t* at = nullptr;
        std::int64_t left = 0;
    };
    constexpr std::int64_t kArea = std::int64_t{2} << 20;
    std::vector<sharearea> shareareas(bufs.size());
    std::atomic<std::int64_t> stop{K};  // the first step this pass leaves (K: none)
    std::atomic<std::int64_t> valbytes{d.valbytes};
    const auto leave = [&](std::int64_t k) {
        for (std::int64_t at = stop.load(); k < at && !stop.compare_exchange_weak(at, k);) {
        }
    };
    for_each_block_taken(K, T, [&](int t, std::int64_t k) {
        if (k > stop.load(std::memory_order_relaxed) || breakpending()) return leave(k);
        const std::int64_t a = from + k * step, b = std::min(size, a + step);
        // The step and the bytes after it up to a line feed: kTail of them,
        // then more, up to another step's worth.
        char* const p = bufs[static_cast<std::size_t>(t)].room(static_cast<std::size_t>(2 * step + kTail + kTextPad));
        std::int64_t n = std::min(size, b + kTail) - a;
        if (p == nullptr || !readexact_at(src.fd, p, n, a)) return leave(k);
        const char* e0 = p + (b - a);
        for (std::int64_t at = b - a; b < size;) {
            if (const void* q = std::memchr(p + at, '\n', static_cast<std::size_t>(n - at)); q != nullptr) {
                e0 = static_cast<const char*>(q) + 1;
                break;
            }
            const std::int64_t more = std::min(size, a + 2 * step + kTail) - a;
            if (more == n || !readexact_at(src.fd, p + n, more - n, a + n)) return leave(k);
            at = n;
            n = more;
        }
        std::memset(p + n, 0, kTextPad);
        const char* s0 = p;
        if (k > 0) {
            const void* q = std::memchr(p, '\n', static_cast<std::size_t>(b - a));
            if (q == nullptr) return leave(k);
            s0 = static_cast<const char*>(q) + 1;
        }
        // (the bytes before s0 are the block before's, and tested there)
        std::int64_t quotes = 0;
        const std::int64_t lineends = countlineends(s0, e0, &quotes);
        if (quotes != 0) return leave(k);
        if (k > stop.load(std::memory_order_relaxed)) return;  // an earlier step has ended the pass
        blockscandf& r = res[static_cast<std::size_t>(k)];
        sharearea& sa = shareareas[static_cast<std::size_t>(t)];
        // Room for the values of the most lines the block can hold (a
        // carriage return and a line feed count as two), in an area of about
        // what the share's part of the steps needs.
        const std::int64_t words = (lineends + 1) * d.valcols;
        if (!d.novals.load(std::memory_order_relaxed)) {
            if (sa.left < words) {
                const std::int64_t m = std::max(words, std::min(kArea, words * ((K + T - 1) / T)));
                const auto bytes = m * static_cast<std::int64_t>(sizeof(std::uint32_t));
                kept_ptr<std::uint32_t> area;
                if (valbytes.fetch_add(bytes) + bytes <= d.valbudget) area = kept_array<std::uint32_t>(m);
                sa.at = area.get();
                sa.left = area != nullptr ? m : 0;
                if (area != nullptr) sa.areas.push_back(std::move(area));
            }
            if (sa.left >= words) {
                r.vals = sa.at;
                sa.at += words;
                sa.left -= words;
            } else {
                d.novals = true;
            }
        }
        scanblock(d, s0, e0, p + n + kTextPad, k == 0 && !header, maxcols, r);
        if (r.vals != nullptr) {
            // The room the block's lines did not take goes back to the area.
            const std::int64_t used = r.rows * d.valcols;
            sa.at = r.vals + used;
            sa.left += words - used;
        }
        starts[static_cast<std::size_t>(k)] = s0 - p + a;
        ends[static_cast<std::size_t>(k)] = e0 - p + a;
    });
    if (breakpending()) return breakcode();
    // The blocks before the first step left, in order, kept as segments of
    // the second pass's reading; the room the areas did not use is not
    // counted, nor any when no block is kept.
    const std::int64_t kept = stop.load();
    if (kept == 0 && !header) {
        d.novals = novals0;
        return 0;
    }
    d.valbytes = valbytes.load();
    for (const sharearea& sa : shareareas) d.valbytes -= sa.left * static_cast<std::int64_t>(sizeof(std::uint32_t));
    const auto keep = [&](blockscandf& r, std::int64_t start, std::int64_t end, bool first) {
        // Each block starts where the one before ends, unless the bytes
        // between changed from one step's reading to the next's.
        if (start != pos) return changed_while_read(d, linesbefore);
        if (d.segs.empty() || end - d.segs.back().start > segmentbytes())
            d.segs.push_back({start, 0, d.blocks.size(), 0});
        textsegdf& g = d.segs.back();
        g.len = end - g.start;
        ++g.count;
        pos = end;
        return takeblock(d, r, start, end, first, rest, linesbefore);
    };
    if (header)
        if (const int rc = keep(hres, base, from, true); rc != 0) return rc;
    if (harea != nullptr) d.areas.push_back(std::move(harea));
    for (std::int64_t k = 0; k < kept; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (const int rc = keep(res[i], starts[i], ends[i], k == 0 && !header); rc != 0) return rc;
    }
    for (sharearea& sa : shareareas)
        for (kept_ptr<std::uint32_t>& a : sa.areas) d.areas.push_back(std::move(a));
    if (d.valbytes > d.valbudget) d.novals = true;
    return 0;
}

// Counts the columns and lines, infers the types with and without the first
// line and decides whether the first line holds names; lays out the blocks
// that the second pass reads. The input is read a segment ahead: each
// parallel region parses the blocks of one segment and reads the next.
int scan(insheetdf& d) {
    std::vector<coltypedf> rest;
    segreaddf two[2];
    segreaddf* cur = &two[0];
    segreaddf* ahead = &two[1];
    const int maxcols = memlimits.maxvar;
    std::int64_t pos = d.st.datastart, linesbefore = 0;
    if (const int rc = scanplain(d, rest, pos, linesbefore); rc != 0) return rc;
    // The first segment is read alone, so it is short: the parsing starts
    // sooner and the reading of the rest runs beside it.
    std::int64_t seglen = std::max<std::int64_t>(1, segmentbytes() / 8);
    auto seglength = [&](std::int64_t at, std::int64_t most) {
        return d.src.text != nullptr ? d.src.size - at : std::min(most, d.src.size - at);
    };
    if (pos < d.src.size) segread(d.src, *cur, pos, seglength(pos, seglen));
    std::vector<std::int64_t> blocklines;
    while (pos < d.src.size) {
        if (breakpending()) return breakcode();
        const std::int64_t len = cur->len;
        if (const int rc = segstatus(*cur); rc != 0) {
            d.st.line = static_cast<std::int32_t>(1 + linesbefore);
            return error(rc);
        }
        const char* const p = cur->p;
        const char* const readable = cur->readable;
        const std::vector<std::int64_t> cuts = textcuts_marked(p, len, cur->final, stepbytes(), cur->marks, &blocklines);
        if (cuts.empty()) {
            seglen *= 2;  // one line longer than the segment
            segread(d.src, *cur, pos, seglength(pos, seglen));
            continue;
        }
        const auto nb = static_cast<std::int64_t>(cuts.size()) - 1;
        const bool first = d.blocks.empty();
        std::vector<blockscandf> res(static_cast<std::size_t>(nb));
        // The values are kept for as many columns as the first line has.
        if (first && !d.clip) firstline(d, p, p + len, readable, maxcols);
        if (!d.clip && !d.novals) {
            // Room for the values of the most lines each block can hold.
            std::int64_t total = 0;
            for (const std::int64_t m : blocklines) total += (m + 1) * d.valcols;
            if ((d.valbytes += total * static_cast<std::int64_t>(sizeof(std::uint32_t))) > d.valbudget) {
                d.novals = true;
            } else if (kept_ptr<std::uint32_t> area = kept_array<std::uint32_t>(total); area == nullptr) {
                d.novals = true;
            } else {
                std::uint32_t* at = area.get();
                for (std::size_t k = 0; k < res.size(); ++k) {
                    res[k].vals = at;
                    at += (blocklines[k] + 1) * d.valcols;
                }
                d.areas.push_back(std::move(area));
            }
        }
        // The next segment is read while this one is parsed.
        const std::int64_t nextpos = pos + cuts.back();
        std::int64_t nread = 0;
        if (nextpos < d.src.size) {
            segbegin(d.src, *ahead, nextpos, seglength(nextpos, segmentbytes()));
            nread = ahead->steps();
        }
        const int T = smp_split(len + (nread > 0 ? ahead->len : 0), static_cast<int>(stepbytes())).T;
        for_each_block_taken(nb + nread, T, [&](int, std::int64_t b) {
            if (b >= nb) {
                segstep(d.src, *ahead, b - nb);
                return;
            }
            const auto k = static_cast<std::size_t>(b);
            scanblock(d, p + cuts[k], p + cuts[k + 1], readable, first && b == 0, maxcols, res[k]);
        });
        d.segs.push_back({pos, cuts.back(), d.blocks.size(), static_cast<std::size_t>(nb)});
        for (std::size_t k = 0; k < res.size(); ++k)
            if (const int rc = takeblock(d, res[k], pos + cuts[k], pos + cuts[k + 1], first && k == 0, rest, linesbefore);
                rc != 0)
                return rc;
        if (d.valbytes > d.valbudget) d.novals = true;
        pos = nextpos;
        std::swap(cur, ahead);
        seglen = segmentbytes();
    }
    if (!unchanged(d)) return changed_while_read(d, 0);
    d.st.line = static_cast<std::int32_t>(1 + linesbefore);
    rest.resize(static_cast<std::size_t>(d.ncols));
    if (!d.given.empty() && static_cast<int>(d.given.size()) != d.ncols)
        return error(static_cast<int>(d.given.size()) < d.ncols ? 102 : 103);
    std::vector<coltypedf> all = rest;
    for (std::size_t i = 0; i < d.header.size(); ++i) checktype(all[i], d.header[i], d.dbl);
    if (d.names == 3) {
        bool names = false;
        for (int i = 0; i < d.ncols; ++i)
            if (rest[static_cast<std::size_t>(i)].cls < 6 && all[static_cast<std::size_t>(i)].cls >= 6) names = true;
        d.names = names ? 1 : 0;
        if (names && !d.given.empty()) {
            spoutat(1, "(note: variable names in file ignored)\n");
        }
    }
    d.types = d.names == 1 ? rest : all;
    if (d.names == 1) --d.nlines;
    // The values serve when every column is numeric and every block kept them.
    bool strings = false;
    for (const coltypedf& t : d.types) strings = strings || t.cls >= 6;
    if (strings || d.novals.load() || d.valcols != d.ncols) {
        d.novals = true;
        std::vector<kept_ptr<std::uint32_t>>().swap(d.areas);
        std::vector<std::vector<double>>().swap(d.spills);
    }
    return 0;
}

int setvarnames(insheetdf& d) {
    for (int i = 1; i <= d.ncols; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        std::string cand = "v" + std::to_string(i);
        if (k < d.given.size()) cand = d.given[k];
        else if (d.names == 1 && k < d.header.size()) cand = d.header[k].substr(0, 80);
        if (verstate.vernum < 700 && cand.size() > 8) cand.resize(8);
        int rc = 0;
        const std::string name = fixname(cand, i, d.keepcase, &rc);
        if (rc != 0) return error(rc);
        if (const int arc = addvar(name.c_str(), convtype(d.types[k])); arc != 0) return arc;
        if (name != cand) putvarlab(dataset.nvar, cand.c_str());
        if (breakpending()) return breakcode();
    }
    return 0;
}

// Stores one cell of a record (the empty cell when c is null).
inline void savecell(unsigned char* rec, const cellplace& col, const cellview* c) {
    unsigned char* p = rec + col.off;
    const int len = c != nullptr ? c->len : 0;
    if (isstrtype(col.type)) {
        const std::size_t n = len > 0 ? strnlen(c->text, std::min<std::size_t>(static_cast<std::size_t>(len), col.type)) : 0;
        if (n > 0) std::memcpy(p, c->text, n);
        if (n < col.type) std::memset(p + n, 0, col.type - n);
        return;
    }
    double z = misval_code(0);
    std::uint64_t N;
    int k;
    bool negative;
    if (len > 0 && plaindecimal(c->text, len, c->room, N, k, negative)) z = exactvalue(N, k, negative);
    else if (len > 0 && !plainvalue(c->text, len, z) && cnvstoz_n(c->text, static_cast<std::size_t>(len), &z, 1, c->room) != 0)
        z = misval_code(0);
    encode_cell(col.type, p, z);
}

// The second pass over the block a ... e (bytes before r may be read): at
// most want lines stored from observation obs on (after the names line when
// skipfirst); the lines stored, fewer after a break.
std::int64_t storeblock(const insheetdf& d, const std::vector<cellplace>& cols, const char* a, const char* e,
                        const char* r, std::int32_t obs, std::int64_t want, bool skipfirst) {
    textspan s;
    s.p = a;
    s.e = e;
    s.r = r;
    std::int64_t stored = 0;
    std::int32_t polls = 0;
    const std::size_t ncols = cols.size();
    if (skipfirst && forline_span(s, d.sep, ncols, [](std::size_t, const cellview&) {}) == 0) return 0;
    while (stored < want) {
        // (each cell stored as it is read: a cell's text lasts for its call)
        unsigned char* rec = obsptr(obs);
        const std::size_t n = forline_span(s, d.sep, ncols, [&](std::size_t i, const cellview& c) {
            if (i < ncols) savecell(rec, cols[i], &c);
        });
        if (n == 0) break;
        for (std::size_t i = std::min(n, ncols); i < ncols; ++i) savecell(rec, cols[i], nullptr);
        ++obs;
        if (++stored % kBreakLines == 0 && share_break(polls)) break;
    }
    return stored;
}

int readfile(insheetdf& d) {
    if (const int rc = setvarnames(d); rc != 0) return rc;
    if (d.nlines > dataset.maxobs)
        if (const int rc = repartobs(d.nlines - dataset.maxobs); rc != 0) {
            d.memneed = data_area_for(d.nlines, usedwidth());
            return error(rc);
        }
    std::vector<cellplace> cols(static_cast<std::size_t>(d.ncols));
    for (int i = 0; i < d.ncols; ++i)
        cols[static_cast<std::size_t>(i)] = cell_place(i + 1);
    // The first observation of each block and the lines it holds.
    const std::size_t nb = d.blocks.size();
    std::vector<std::int64_t> firstobs(nb), want(nb), stored(nb, 0);
    std::int64_t next = 1;
    for (std::size_t b = 0; b < nb; ++b) {
        want[b] = d.blocks[b].rows - (b == 0 && d.names == 1 ? 1 : 0);
        firstobs[b] = next;
        next += want[b];
    }
    int rc = 0;
    if (!d.novals) {
        // Every value is at hand: each block's lines stored from them.
        const smpsplitdf sp = smp_split(d.nlines, static_cast<int>(kBreakLines));
        // (flatten: the decoding and storing of a cell inlined in the loop)
        for_each_block_taken(static_cast<std::int64_t>(nb), sp.T, [&](int, std::int64_t k) __attribute__((flatten)) {
            const auto b = static_cast<std::size_t>(k);
            if (breakpending()) return;
            const std::uint32_t* v = d.vals[b];
            const double* spill = d.spills[b].data();
            const auto ncv = static_cast<std::size_t>(d.valcols);
            // (the values serve only when every line has at most as many
            // cells as the first: ncv is the number of columns)
            const std::int64_t skip = b == 0 && d.names == 1 ? 1 : 0;
            if (skip > 0) {
                spill += std::count(v, v + ncv, kWordSpill);  // the names line's
                v += ncv;
            }
            for (std::int64_t row = skip; row < d.blocks[b].rows; ++row, v += ncv) {
                unsigned char* rec = obsptr(static_cast<std::int32_t>(firstobs[b] + row - skip));
                for (std::size_t i = 0; i < ncv; ++i) encode_cell(cols[i].type, rec + cols[i].off, wordvalue(v[i], spill));
            }
            stored[b] = want[b];
        });
        if (breakpending()) rc = breakcode();
        std::vector<kept_ptr<std::uint32_t>>().swap(d.areas);
        std::vector<std::vector<double>>().swap(d.spills);
    }
    segreaddf g;
    bool changed = false;  // the file changed under the second pass
    for (const textsegdf& seg : d.segs) {
        if (!d.novals) break;
        if (breakpending()) {
            rc = breakcode();
            break;
        }
        const int T = smp_split(seg.len, static_cast<int>(stepbytes())).T;
        segread(d.src, g, seg.start, seg.len);
        if (const int rrc = segstatus(g); rrc != 0) {
            std::int64_t lines = 0;
            for (std::size_t b = 0; b < seg.first; ++b) lines += d.blocks[b].lines;
            d.st.line = static_cast<std::int32_t>(1 + lines);
            rc = error(rrc);
            break;
        }
        const char* const p = g.p;
        const char* const readable = g.readable;
        for_each_block_taken(static_cast<std::int64_t>(seg.count), T, [&](int, std::int64_t k) {
            const std::size_t b = seg.first + static_cast<std::size_t>(k);
            const textblockdf& bl = d.blocks[b];
            if (want[b] > 0)
                stored[b] = storeblock(d, cols, p + (bl.start - seg.start), p + (bl.end - seg.start), readable,
                                       static_cast<std::int32_t>(firstobs[b]), want[b], b == 0 && d.names == 1);
        });
        if (breakpending()) {
            rc = breakcode();
            break;
        }
        // Fewer lines than the first pass counted: the file changed between.
        for (std::size_t b = seg.first; b < seg.first + seg.count && rc == 0; ++b)
            if (stored[b] < want[b]) {
                std::int64_t lines = 0;
                for (std::size_t k = 0; k < b; ++k) lines += d.blocks[k].lines;
                rc = changed_while_read(d, lines);
                changed = true;
            }
        if (rc != 0) break;
    }
    // What the second pass read again is what the first pass read.
    if (rc == 0 && d.novals && !unchanged(d)) {
        rc = changed_while_read(d, 0);
        changed = true;
    }
    // The observations stored in order, up to the first block not stored whole.
    std::int64_t n = 0;
    for (std::size_t b = 0; b < nb; ++b) {
        n += stored[b];
        if (stored[b] < want[b]) break;
    }
    dataset.nobs = static_cast<std::int32_t>(n);
    d.stored = n > 0 && !changed;
    return rc;
}

// Clipboard mode: each data field handed to the grid at its cell; the names
// line, when there is one, names the pasted columns afterwards.
int clipfile(insheetdf& d) {
    clippastedf& c = *d.clip;
    rewindchar(d.st);
    std::vector<std::string> cells, names;
    std::size_t nc = 0;
    bool more = true;
    if (d.names == 1) {
        if (const int rc = readline(d, cells, nc, more); rc != 0) return rc;
        names.assign(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(nc));
    }
    c.nvars = d.ncols;
    for (std::int32_t i = 1;; ++i) {
        if (const int rc = readline(d, cells, nc, more); rc != 0) return rc;
        if (!more) break;
        const std::int32_t obs = c.obs_of_row(c.startrow + i - 1);
        for (int k = 0; k < d.ncols; ++k) {
            std::string field = static_cast<std::size_t>(k) < nc ? cells[static_cast<std::size_t>(k)] : std::string();
            if (field.size() > kStrMax) field.resize(kStrMax);
            const std::string old = c.contents(c.var_of_col(c.startcol + k), obs);
            int kind = 0;
            const int flags = c.paste_field(c.startcol + k, obs, &kind, old.c_str(), field);
            if (kind == 1) {
                c.pasteabort = true;
                return 0;
            }
            if (kind == 2) c.str_to_num = true;
            c.post_edit(flags);
        }
        c.nobs = i;
        d.stored = true;
        if (breakpending()) return breakcode();
    }
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::int32_t v = c.var_of_col(c.startcol + static_cast<int>(k));
        if (v < 1 || v > dataset.nvar || names[k].empty() || names[k] == dataset.varlist[v - 1]) continue;
        int rc = 0;
        const std::string cand = names[k].substr(0, 80);
        const std::string name = fixname(cand, c.startcol + static_cast<int>(k), d.keepcase, &rc);
        if (rc != 0 || sysrenam(v, name.c_str()) != 0) continue;
        if (name != cand) putvarlab(v, cand.c_str());
    }
    return 0;
}

// The input of a file: read by position when it is a regular file, else
// (a pipe) read whole first. 0 or 691.
int opensource(insheetdf& d, int fd) {
    struct stat sb;
    if (::fstat(fd, &sb) == 0 && S_ISREG(sb.st_mode)) {
        d.st.fd = fd;
        d.src.fd = fd;
        d.src.size = sb.st_size;
        d.opened = sb;
        return 0;
    }
    char piece[1 << 16];
    for (;;) {
        // An endless input (a device) ends at a break.
        if (breakpending()) return breakcode();
        const std::int32_t n = talvo_read(fd, piece, sizeof piece);
        if (n < 0) return error(691);
        if (n == 0) break;
        d.whole.append(piece, static_cast<std::size_t>(n));
    }
    d.st.text = &d.whole;
    d.src.text = &d.whole;
    d.src.size = static_cast<std::int64_t>(d.whole.size());
    return 0;
}

int doinsheet(insheetdf& d) {
    if (const int rc = rewindfile(d.st); rc != 0) return error(rc);
    if (d.tab) d.sep = '\t';
    else if (d.comma) d.sep = ',';
    else if (d.delim != 0) d.sep = d.delim;
    else {
        const int s = findsep(d.st);
        if (s == 0) return error(615);
        d.sep = static_cast<char>(s);
    }
    if (const int rc = scan(d); rc != 0) return rc;
    return d.clip ? clipfile(d) : readfile(d);
}

}  // namespace

int clipopen(const std::string& text) {
    cliptext.text = text;
    cliptext.pos = 0;
    cliptext.open = !text.empty();
    return cliptext.open ? 1 : 0;
}

std::int32_t clipread(char* buf, std::int32_t n) {
    if (n > 0) buf[0] = '\0';
    const std::int64_t left = static_cast<std::int64_t>(cliptext.text.size()) - cliptext.pos;
    const auto k = static_cast<std::int32_t>(std::clamp<std::int64_t>(left, 0, std::max(n, 0)));
    if (k > 0) std::memcpy(buf, cliptext.text.data() + cliptext.pos, static_cast<std::size_t>(k));
    cliptext.pos += k;
    return k;
}

std::int64_t clipseek(std::int64_t offset, int whence) {
    const auto len = static_cast<std::int64_t>(cliptext.text.size());
    std::int64_t to = cliptext.pos;
    if (whence == 0) to = offset;
    else if (whence == 1) to = cliptext.pos + offset;
    else if (whence == 2) to = len;
    if (to >= 0 && to <= len) cliptext.pos = to;
    return cliptext.pos;
}

int clipclose() {
    cliptext = cliptextdf{};
    return 0;
}

int clippaste(clippastedf& c) {
    if (!cliptext.open) return 0;
    clipseek(0, 0);
    insheetdf d;
    d.dbl = true;
    d.clip = &c;
    d.st.text = &cliptext.text;
    d.src.text = &cliptext.text;
    d.src.size = static_cast<std::int64_t>(cliptext.text.size());
    const int rc = doinsheet(d);
    c.line = d.st.line;
    return rc;
}

int insheet_u() {
    if (bystate.byvar != 0) return error(190);
    if (const int rc = optionallyclear(); rc != 0) return rc;
    if (dataset.nvar > 0 || dataset.nobs > 0) return error(18);
    if (const int rc = parse({.vable = perm_allowed, .vexists = 0, .ifable = perm_notallowed,
                              .oable = perm_notallowed, .uable = perm_required, .byable = perm_notallowed,
                              .opable = perm_allowed}); rc != 0) return rc;
    insheetdf d;
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
        if (dataset.typlist[v - 1] != datastate.deftype) {
            drop_all(0);
            return errmsgline("may not specify variable types", 198);
        }
        d.given.emplace_back(dataset.varlist[v - 1]);
    }
    drop_all(0);
    d.tab = findopt("tab", 1, 0) == 1;
    d.comma = findopt("comma", 1, 0) == 1;
    d.keepcase = findopt("case", 1, 0) == 1;
    char dl[8] = "";
    findargasis("delimiter", 5, dl, sizeof dl);
    std::string delim = dl;
    if (delim.size() >= 2 && delim.front() == '"' && delim.back() == '"') delim = delim.substr(1, delim.size() - 2);
    d.names = findopt("names", 1, 3);
    d.dbl = findopt("double", 1, datastate.deftype == kTypeDouble ? 1 : 0) == 1;
    findopt("clear", 5, 0);
    if (const int rc = chkopt(); rc != 0) return rc;
    if (!delim.empty()) {
        if (delim.size() != 1) return invalid("delimiter()");
        d.delim = delim[0];
    }
    if (d.tab && d.comma) return errmsgline("both tab and comma not allowed", 198);
    if (d.tab && d.delim != 0) return errmsgline("both tab and delimiter() not allowed", 198);
    if (d.comma && d.delim != 0) return errmsgline("both comma and delimiter() not allowed", 198);
    if (d.names == 0 && d.keepcase) return errmsgline("both nonames and case not allowed", 198);

    dflttype("raw");
    const int fd = tv_open(usingfile.filesp, 0);
    if (fd < 0) return -fd;
    d.valbudget = memlimits.totalmemory;  // the values may take as much memory again as the data area
    int rc = opensource(d, fd);
    if (rc == 0) rc = doinsheet(d);
    tv_close(fd);
    if (rc != 0) {
        if (rc != 1) {
            const outlev_keeper k;
            outlevs.c_outlev = 3;
            if (d.memneed > 0) {
                const std::string need = sreforms_memval(static_cast<double>(d.memneed));
                std::string count = sreforms("%20.0fc", static_cast<double>(d.nlines));
                count.erase(0, count.find_first_not_of(' '));
                char have[24];
                format_mem_amt(have, static_cast<std::uint64_t>(memlimits.totalmemory));
                spout21(("the data do not fit: " + count + " observation" + (d.nlines == 1 ? " needs " : "s need ") +
                         need + "; set memory is " + have + "\n")
                            .c_str());
            } else if (rc != 909) {
                spout21(("error in line " + std::to_string(d.st.line) + " of file\n").c_str());
            }
        }
        if (dataset.nobs == 0 || !d.stored) drop_all(0);
        else {
            datastate.updata = datastate.updata + 1 >= 32767 ? 1 : datastate.updata + 1;
            i_nvar_eq(dataset.nvar);
        }
        return rc;
    }
    datastate.updata = datastate.updata + 1 >= 32767 ? 1 : datastate.updata + 1;
    i_nvar_eq(dataset.nvar);
    const outlev_keeper k;
    outlevs.c_outlev = 1;
    spout21(("(" + std::to_string(dataset.nvar) + " var" + (dataset.nvar >= 2 ? "s" : "") + ", " + std::to_string(dataset.nobs) + " obs)\n")
                .c_str());
    return 0;
}

int insheet() { return read_replacing(false, insheet_u); }

void register_builtins_insheet(builtin_binder& b) { b.bind("insheet", insheet); }

}  // namespace talvo
