// list and flist: options, the selected observations, constants and summary
// accumulators, column widths, and the table layout; the box layout is
// compiled and run by list_layout.
#include "engine/data/listing/list_cmd.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/base/chars.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/results.h"
#include "engine/core/base/vallab.h"
#include "engine/core/base/worksplit.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/drop_keep.h"
#include "engine/data/listing/describe_cmd.h"
#include "engine/data/listing/describe_lines.h"
#include "engine/data/listing/list_layout.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tsops.h"
#include "engine/lang/varlist.h"
#include "engine/output/bytecopy.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/output/textwidth.h"
#include "engine/output/tml_directives.h"
#include "engine/output/tml_stream.h"

namespace talvo {

namespace {

// Turns a list command into boxed output in three stages: options and columns are gathered, the
// widths are measured over the selected observations, and the lines are sent. Everything shown
// belongs to one of two column sets, constants and varying columns, which pass through the same
// measuring and printing. The selection is one ordered list of observation numbers, and cell texts
// kept while measuring are found again by position in that list, so it must not change in between.
// Automatic mode prints a table when it fits the line and the display layout otherwise.
constexpr unsigned char kReqMean = 1;
constexpr unsigned char kReqSum = 2;
constexpr unsigned char kReqN = 4;

// The settings of one command. The defaults matter: columns are first made from an object that
// still has them, before the options are read.
struct listoptdf {
    int separator = 5;
    int strwidth = 0;  // 0: no limit
    int abbreviate = 8;
    int headrep = 0;
    int linesize = 79;
    int alloc2 = 0;
    int labvar = -1;  // column index in the main set
    bool label = true, obs = true, dotz = true, header = true, divider = false, clean = false;
    bool compress = true, subvarname = false, absolute = false, debug = false;
    bool meanrow = false, sumrow = false, nrow = false;
    int mode = -1;  // -1 automatic, 0 table, 1 display
    std::vector<int> sepby;
    int txtcode = tml_piece_code("txt");  // the directives of the lines' pieces
    int rescode = tml_piece_code("res");
    int barcode = tml_piece_code("c |");
    int obsdigits = 3;  // the observation number's places before its "."
    int obswidth = 4;
    bool sumrows() const { return meanrow || sumrow || nrow; }
};

// One column, naming its source in two ways. With elem at 0 or above, numbers are read through the
// parsed list, so operators apply; with -1 they come straight from the variable. var is valid in
// both cases and supplies type, format and label.
struct listcoldf {
    int elem = -1;  // element of the parsed list, -1 for an explicit variable
    int var = 0;
    bool str = false;
    std::string name;     // with operators
    std::string heading;
    std::string fmt;      // display format (widened for labels)
    numfmtplan plan;      // fmt decoded, made by show() once the columns stay put
    // The texts of the first numeric cells as the widths were measured, so
    // that the lines need not format them again: cell i ends at ends[i].
    std::string texts;
    std::vector<std::uint32_t> ends;
    const vallabdf* vl = nullptr;
    bool left = false;
    // Set when a width limit made the column narrower than its contents; the heading, and the
    // cells of a string column, are then left-justified.
    bool cut = false;
    int width = 1;
    // The kReq bits of the summary rows this column takes part in.
    unsigned char req = 0;
    double sum = 0;
    double cnt = 0;
};

// Columns printed together as one box. A set of constants prints a single line, without
// observation number or summary rows.
struct listsetdf {
    std::vector<listcoldf> cols;
    int obswidth = 1;
    bool constants = false;
    // Index into this set's cols, or -1; it has to be found again whenever columns are removed.
    int labvar = -1;
};

// Hands rc back so that a caller can print the message and return the code in one statement.
int say(const std::string& text, int rc) {
    spoutat(3, (text + "\n").c_str());
    return rc;
}

int brk() { return breakcode(); }

std::string trim(const char* s) {
    std::string t = s;
    const auto a = t.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    const auto b = t.find_last_not_of(' ');
    return t.substr(a, b - a + 1);
}

double numval(const listcoldf& c, std::int32_t j) {
    // Both branches take the same observation number; just the source differs.
    return c.elem >= 0 ? rtalvo_data(c.elem, j) : talvo_data(c.var, j);
}

std::string strval(const listcoldf& c, std::int32_t j) {
    char buf[kStrMax + 1];
    return stalvo_data(c.var, j, buf);
}

// Room for the text of any cell.
constexpr std::size_t kCellBuf = std::max<std::size_t>(kStrMax + 1, sizeof outtext.outbuf);

// The result points into s, so it holds only as long as the caller's buffer is neither reused nor
// gone.
std::string_view trimmed(const char* s) {
    // The length by a byte loop: the text was written a moment ago.
    std::size_t n = 0;
    while (s[n] != '\0') ++n;
    const std::string_view t(s, n);
    const auto a = t.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

// The text of a cell before it is fitted to its column, in buf.
std::string_view cell_view(const listcoldf& c, std::int32_t j, const listoptdf& o, char* buf) {
    if (c.str) {
        // The field up to its first NUL, read where it lies.
        const auto width = static_cast<std::size_t>(dataset.typlist[c.var - 1]);
        // A value that fills its field has no NUL after it, so the scan is bounded by the field
        // width. The view returned points into the data and must not be treated as a terminated
        // string.
        const char* f = reinterpret_cast<const char*>(dtaptr(c.var, j));
        std::size_t n = 0;
        while (n < width && f[n] != '\0') ++n;
        return {f, n};
    }
    const double z = numval(c, j);
    // Under nodotz this one missing code gives an empty cell; other missing values are still
    // written.
    if (!o.dotz && z == misval_code(26)) return {};
    // Labelled values go through the label formatter with the format text; the rest use the
    // decoded plan, which must have been made by then. Both results lie in buf and last until its
    // next use.
    if (c.vl != nullptr) return trimmed(safereforml(buf, c.fmt.c_str(), c.vl, z));
    return trimmed(reforms_plan_into(buf, c.plan, z));
}

// The text of a value line being built: a reused buffer that grows and
// takes short texts without a library call per append.
class linetext {
public:
    // Just the length is reset; the memory stays, so after the first few lines no further
    // allocation is usual.
    void clear() { n_ = 0; }
    std::size_t size() const { return n_; }
    const char* data() const { return buf_.data(); }
    void append(std::string_view t) {
        char* d = room(t.size());
        copy_bytes(d, t.data(), t.size());
    }
    void append(std::size_t k, char c) {
        char* d = room(k);
        for (std::size_t q = 0; q < k; ++q) d[q] = c;
    }
    linetext& operator+=(char c) {
        *room(1) = c;
        return *this;
    }
    linetext& operator+=(std::string_view t) {
        append(t);
        return *this;
    }

private:
    // k more bytes at the end: where they go.
    char* room(std::size_t k) {
        // Growing may move the buffer, which makes pointers taken earlier from data() invalid.
        // Code that remembers places in the line has to store offsets.
        if (n_ + k > buf_.size()) [[unlikely]]
            grow(k);
        char* d = buf_.data() + n_;
        n_ += k;
        return d;
    }
    // The size at least doubles, with 256 bytes to spare on small requests: asking an empty buffer
    // for 10 bytes gives it 266.
    [[gnu::noinline]] void grow(std::size_t k) { buf_.resize(std::max(2 * buf_.size(), n_ + k + 256)); }
    std::string buf_;
    std::size_t n_ = 0;
};

// Appends text with the markup braces shown as characters.
template <class Out>
void append_safe(Out& out, std::string_view t) {
    // a marks the start of the run not yet copied. Stretches between braces are copied whole, so
    // text without braces takes a single append.
    std::size_t a = 0;
    for (std::size_t b = 0; b < t.size(); ++b) {
        if (t[b] != '{' && t[b] != '}') continue;
        out.append(t.substr(a, b - a));
        out += std::string_view(t[b] == '{' ? "{c -(}" : "{c )-}");
        a = b + 1;
    }
    out.append(t.substr(a));
}

// Appends text fitted into width columns: cut with ".." when wider (never
// inside a character), then justified.
template <class Out>
void append_fit(Out& out, std::string_view t, int width, bool right) {
    // Widths are display columns, not bytes. Text 10 wide in a column of 8 keeps 6 columns and
    // gains ".."; in a column of 1 it is cut without dots, as there is no room for them.
    const int n = textwidth(t);
    if (n > width) {
        const std::string_view cut = textcut(t, width >= 2 ? width - 2 : width);
        append_safe(out, cut);
        // A wide character that does not fit leaves a column to fill.
        out.append(static_cast<std::size_t>((width >= 2 ? width - 2 : width) - textwidth(cut)), ' ');
        if (width >= 2) out += std::string_view("..");
        return;
    }
    const auto pad = static_cast<std::size_t>(width - n);
    if (right) out.append(pad, ' ');
    append_safe(out, t);
    if (!right) out.append(pad, ' ');
}

std::string fit(std::string_view t, int width, bool right) {
    std::string out;
    append_fit(out, t, width, right);
    return out;
}

// A cut number reads left to right like a cut label.
template <class Out>
void append_cell(Out& out, const listcoldf& c, std::int32_t j, const listoptdf& o) {
    char buf[kCellBuf];
    // Cells are right-justified unless the format asks for left or the column is a string column
    // that was cut.
    append_fit(out, cell_view(c, j, o, buf), c.width, !c.left && !(c.str && c.cut));
}

// The same for the i-th listed observation j, from the kept texts when
// they reach it.
template <class Out>
void append_cell_at(Out& out, const listcoldf& c, std::size_t i, std::int32_t j, const listoptdf& o) {
    // i is the position in the selection, not the observation number. Kept texts cover a leading
    // part of the selection, so positions beyond it are formatted afresh.
    if (i >= c.ends.size()) return append_cell(out, c, j, o);
    const std::uint32_t a = i == 0 ? 0 : c.ends[i - 1];
    // The test for cut strings is not needed here, since texts are kept for numeric columns alone.
    append_fit(out, std::string_view(c.texts).substr(a, c.ends[i] - a), c.width, !c.left);
}

std::string fitcell(const listcoldf& c, std::int32_t j, const listoptdf& o) {
    std::string out;
    append_cell(out, c, j, o);
    return out;
}

// A cut column gets a left-justified heading, to line up with values that start at the left edge.
std::string fitname(const listcoldf& c) { return fit(c.heading, c.width, !c.left && !c.cut); }

const char* rowname(unsigned char which) { return which == kReqMean ? "Mean" : which == kReqSum ? "Sum" : "N"; }

// The raw text of a summary cell (without fitting).
std::string summary_text(const listcoldf& c, unsigned char which) {
    // A column not asked for this row yields an empty text, which also keeps it from widening the
    // column.
    if (!(c.req & which)) return "";
    char buf[512];
    if (which == kReqN) return trim(safereforms(buf, "%20.0gc", c.cnt));
    // A mean over no usable values becomes a missing value instead of a division by zero.
    const double z = which == kReqSum ? c.sum : (c.cnt > 0 ? c.sum / c.cnt : misval_code(0));
    // The column's format is used but not its value label, since a sum or mean is not a labelled
    // code.
    return trim(safereforms(buf, c.fmt.c_str(), z));
}

std::string summary_cell(const listsetdf& s, int k, unsigned char which) {
    const listcoldf& c = s.cols[static_cast<std::size_t>(k)];
    // The label column shows the row's name in place of a figure, even if a summary was requested
    // for it.
    if (k == s.labvar) return fit(rowname(which), c.width, true);
    return fit(summary_text(c, which), c.width, !c.left);
}

template <class Out>
void append_obs(Out& out, const listoptdf& o, std::int32_t j) {
    char num[16];
    // Unless absolute is set, numbers count from nobss1: with nobss1 at 101, observation 103 is
    // shown as 3.
    const auto r = std::to_chars(num, num + sizeof num, static_cast<int>(o.absolute ? j : j - ifin.nobss1 + 1));
    const auto n = static_cast<int>(r.ptr - num);
    char buf[48];
    // Padding brings the number to obsdigits places before the dot is added, so 3 becomes "  3."
    // in a field of 4.
    const int pad = std::max(0, o.obsdigits - n);
    std::memset(buf, ' ', static_cast<std::size_t>(pad));
    std::memcpy(buf + pad, num, static_cast<std::size_t>(n));
    buf[pad + n] = '.';
    append_fit(out, std::string_view(buf, static_cast<std::size_t>(pad + n + 1)), o.obswidth, true);
}

// Room for the kept cell texts of one set.
constexpr std::size_t kKeptTexts = std::size_t{32} << 20;

// Keeps the text of a numeric cell while the set's room lasts (kept counts
// the bytes kept so far).
void keep_text(listcoldf& c, std::string_view t, std::size_t& kept) {
    // The limit is tested before the append, so the last text may run a little past it. After the
    // first refusal kept stops growing, so no later cell is kept either; this is why the kept
    // texts have no gaps.
    if (kept >= kKeptTexts) return;
    c.texts.append(t);
    c.ends.push_back(static_cast<std::uint32_t>(c.texts.size()));
    kept += t.size() + sizeof(std::uint32_t);
}

// Bounds of the formatting by shares: the fewest cells a share takes, and
// the most bytes of texts held while the shares are joined.
constexpr int kFormatShare = 4096;
constexpr std::size_t kFormatShareBytes = std::size_t{64} << 20;

// A value the formatter writes from its own digits alone: not missing, not
// infinite (those go through the shared text of missing values).
bool formats_alone(double z) { return z < misval_code(0) && !std::isinf(z); }

// The texts of a numeric column measured (and kept, as setdesc keeps them)
// with the cells formatted by shares of the listed observations: the values
// are read in order first, each share formats its cells into a buffer of
// its own, and the texts are joined in order, the missing values formatted
// there. The widest text, or -1 when the column is left to the serial pass
// (labels, dates, hexadecimal formats, one share, or too many bytes).
int format_by_shares(listcoldf& c, const listoptdf& o, const std::vector<std::int32_t>& sel, std::size_t& kept) {
    // Returning -1 at this point, or at the checks below, leaves c untouched, so the serial pass
    // can start from the beginning.
    if (c.str || c.vl != nullptr || c.plan.kind != 0) return -1;
    const auto n = static_cast<std::int64_t>(sel.size());
    const smpsplitdf split = smp_split(n, kFormatShare);
    // An upper estimate per cell: the format's width plus the stored end offset. It feeds both the
    // memory bound and the reservations.
    const std::size_t wide = static_cast<std::size_t>(strfmtwid(c.fmt.c_str())) + sizeof(std::uint32_t);
    if (split.T <= 1 || sel.size() * wide > kFormatShareBytes) return -1;
    struct sharetexts {
        std::string texts;
        std::vector<std::uint32_t> ends;
        bool failed = false;
    };
    std::vector<double> zs(sel.size());
    for (std::size_t i = 0; i < sel.size(); ++i) zs[i] = numval(c, sel[i]);
    std::vector<sharetexts> parts(static_cast<std::size_t>(split.T));
    for_each_share(split, n, [&](int t, std::int64_t lo, std::int64_t hi) {
        sharetexts& p = parts[static_cast<std::size_t>(t)];
        // An exception must not leave the share's function, so it is turned into a flag that is
        // read after all shares have ended.
        try {
            p.ends.reserve(static_cast<std::size_t>(hi - lo));
            p.texts.reserve(static_cast<std::size_t>(hi - lo) * wide);
            char buf[kCellBuf];
            for (std::int64_t i = lo; i < hi; ++i) {
                const double z = zs[static_cast<std::size_t>(i)];
                if (formats_alone(z)) p.texts.append(trimmed(reforms_plan_into(buf, c.plan, z)));
                // An end is stored for missing values too, with no text before it. That keeps
                // ends[k] tied to cell k of the share.
                p.ends.push_back(static_cast<std::uint32_t>(p.texts.size()));
            }
        } catch (...) {
            p.failed = true;
        }
    });
    // Failures are checked before the first text is kept; otherwise the serial pass would append
    // the same cells a second time.
    for (const sharetexts& p : parts)
        if (p.failed) return -1;
    int data = 0;
    char buf[kCellBuf];
    for (int t = 0; t < split.T; ++t) {
        const sharetexts& p = parts[static_cast<std::size_t>(t)];
        const smpsharedf sh = smp_share(split, t, n);
        for (std::int64_t i = sh.lo; i < sh.hi; ++i) {
            const std::size_t k = static_cast<std::size_t>(i - sh.lo);
            // Offsets restart at zero in every share, so they are read against that share's own
            // texts. keep_text then records new offsets for the joined column.
            const std::uint32_t a = k == 0 ? 0 : p.ends[k - 1];
            const std::string_view v = formats_alone(zs[static_cast<std::size_t>(i)])
                                           ? std::string_view(p.texts).substr(a, p.ends[k] - a)
                                           : cell_view(c, sel[static_cast<std::size_t>(i)], o, buf);
            data = std::max(data, static_cast<int>(v.size()));
            keep_text(c, v, kept);
        }
    }
    return data;
}

// Column widths of a set.
void setdesc(listsetdf& s, const listoptdf& o, const std::vector<std::int32_t>& sel) {
    // The count runs across all columns of the set, so the early columns may use up the room and
    // leave later ones to be formatted again when printed.
    std::size_t kept = 0;
    // The field has its full width when it must hold observation numbers or, without a label
    // column, the names of summary rows. Otherwise one blank column remains.
    s.obswidth = (o.obs && !s.constants) || (o.sumrows() && s.labvar < 0 && !s.constants) ? o.obswidth : 1;
    int limit = o.strwidth;  // 0: none
    if (!o.clean) {
        // The widest a single column may be beside the observation field: with a line of 79 and a
        // field of 4 that is 79 - 4 - 5 = 70. It replaces a missing or larger string() limit,
        // unless the room is 246 or more.
        const int room = std::max(3, o.linesize - s.obswidth - 5);
        if ((limit == 0 || room < limit) && room < 246) limit = room;
    }
    for (int k = 0; k < static_cast<int>(s.cols.size()); ++k) {
        listcoldf& c = s.cols[static_cast<std::size_t>(k)];
        int data = strfmtwid(c.fmt.c_str());
        // Four columns are needed for "Mean", the longest of the row names.
        if (k == s.labvar) data = std::max(data, 4);
        c.cut = false;
        if (c.str && limit > 0 && data > limit) {
            data = limit;
            c.cut = true;
        }
        if (o.compress) {
            // Compressing discards the format's width and takes the widest text present, so a
            // column with a wide format but short values becomes narrow.
            data = 0;
            char buf[kCellBuf];
            // Old texts must go first, since cells are found by position from the start of the
            // list.
            c.texts.clear();
            c.ends.clear();
            if (!c.str && kept < kKeptTexts) {
                // Room for texts as wide as the format, without regrowing.
                const std::size_t cells = std::min(sel.size(), (kKeptTexts - kept) / sizeof(std::uint32_t));
                // The reservation is bounded by the room left in the set, so a long selection with
                // a wide format does not claim more than can be kept.
                c.ends.reserve(cells);
                const auto wide = static_cast<std::size_t>(strfmtwid(c.fmt.c_str()));
                c.texts.reserve(std::min(cells * wide, kKeptTexts - kept));
            }
            const int widest = format_by_shares(c, o, sel, kept);
            if (widest >= 0) data = widest;
            // This runs just when the shares declined the column; otherwise the texts are already
            // kept, and a second run would double them.
            for (std::size_t i = 0; widest < 0 && i < sel.size(); ++i) {
                const std::string_view t = cell_view(c, sel[i], o, buf);
                data = std::max(data, textwidth(t));
                if (!c.str) keep_text(c, t, kept);
            }
            // Sums are often wider than the values they come from, so the requested summary texts
            // count towards the width as well.
            for (const unsigned char w : {kReqMean, kReqSum, kReqN})
                data = std::max(data, textwidth(summary_text(c, w)));
            if (k == s.labvar) data = std::max(data, 4);
            // The limit applies to strings and labelled values. Plain numbers are not cut by it.
            if ((c.str || c.vl != nullptr) && limit > 0 && data > limit) {
                data = limit;
                c.cut = true;
            }
        }
        std::string head = c.name;
        // The substitute heading comes from the variable's "varname" characteristic and is skipped
        // for columns with operators. It may be shortened to the width of the data.
        if (o.subvarname && c.elem >= 0 && realrcp(c.elem) == nullptr) {
            if (const char* vn = stcharptr(dataset.varlist[c.var - 1], "varname"); vn != nullptr && vn[0] != '\0') {
                head = vn;
                if (head.size() < 33 && textwidth(head) > data && data > 0) head.resize(textfit(head, data));
            }
        }
        // A heading may use the abbreviation width or the data width, whichever is larger. With
        // abbreviate at 8 and data 3 wide, a 12-character name is shortened to 8, and the column
        // becomes 8 wide.
        const int target = std::max(o.abbreviate, data);
        if (textwidth(head) > target && head.size() <= 32) {
            const int w = std::clamp(target, 5, 32);
            // Names holding a dot go to the shortening for operator names, and plain names to the
            // ordinary one.
            head = head.find('.') != std::string::npos ? tsabvar(head.c_str(), w) : abvar(head.c_str(), w);
        }
        c.heading = head;
        // At least 1, so that an empty column still has a cell, and at most 255 after the next
        // line.
        c.width = std::max({textwidth(head), data, 1});
        c.width = std::min(c.width, 255);
    }
}

int table_width(const listsetdf& s) {
    // Counts the columns a boxed line takes: the field, a blank and a bar, then for each cell its
    // width, two blanks and a bar or gap. A field of 4 with cells of 8 and 5 gives 4 + 2 + 11 + 8
    // = 25.
    int w = s.obswidth + 2;
    for (const listcoldf& c : s.cols) w += c.width + 3;
    return w;
}

// --- the table layout --------------------------------------------------------------

// Ends the line in t and sends it.
int sendmade(const std::string& t, unsigned char lev);

int putline(std::string markup, unsigned char lev) { return sendmade(markup += '\n', lev); }

// The markup of a rule with its line end.
std::string rule_markup(const listsetdf& s, const listoptdf& o, const char* l, const char* m, const char* r) {
    // The obswidth + 1 blanks put the left corner under the bar of the lines. Each stretch is
    // width + 2 long, to cover the blanks on both sides of a cell.
    std::string t = "{txt}" + std::string(static_cast<std::size_t>(s.obswidth + 1), ' ') + l;
    for (std::size_t k = 0; k < s.cols.size(); ++k) {
        if (k > 0) t += o.divider ? m : "{c -}";
        t += "{hline " + std::to_string(s.cols[k].width + 2) + "}";
    }
    return t + r + '\n';
}

// Sends a line of markup that holds its line end.
int sendmade(const std::string& t, unsigned char lev) {
    const outlev_keeper k;
    outlevs.c_outlev = lev;
    spouttml(t.c_str());
    // The break key is looked at after the line has been sent, so printing stops between lines and
    // not inside one.
    return breakpending() ? brk() : 0;
}

int rule(const listsetdf& s, const listoptdf& o, const char* l, const char* m, const char* r) {
    // The clean layout has no rules, so callers need not test for it themselves.
    if (o.clean) return 0;
    return sendmade(rule_markup(s, o, l, m, r), 1);
}


// A line into t: the observation field (appended by obs(t)) and the cells
// (cell(k, t) appends cell k as markup already fitted), with the bars of the
// options.
template <class Obs, class Cell>
void tline_into(std::string& t, const listoptdf& o, Obs obs, std::size_t ncells, bool values, Cell cell) {
    t.assign("{txt}");
    obs(t);
    // Blanks take the place of the bar and have the same width, so cells stand in the same columns
    // with or without the box.
    t += o.clean ? "  " : " {c |}";
    for (std::size_t k = 0; k < ncells; ++k) {
        if (k > 0) t += o.divider && !o.clean ? "{c |}" : " ";
        // Value cells switch to the result colour and back, while heading cells stay in text
        // colour; the blanks around a cell are the same for both.
        t += values ? " {res}" : " ";
        cell(k, t);
        t += values ? "{txt} " : " ";
    }
    t += o.clean ? " " : "{c |}";
}

std::string tline(const listoptdf& o, const std::string& obsfield, const std::vector<std::string>& cells,
                  bool values) {
    std::string t;
    tline_into(t, o, [&](std::string& u) { u += obsfield; }, cells.size(), values,
               [&](std::size_t k, std::string& u) { u += cells[k]; });
    return t;
}

int theader(const listsetdf& s, const listoptdf& o) {
    // Without a header the box still needs its top edge.
    if (!o.header) return rule(s, o, "{c TLC}", "{c TT}", "{c TRC}");
    {
        const outlev_keeper k;
        outlevs.c_outlev = 1;
        newline();
    }
    if (const int rc = rule(s, o, "{c TLC}", "{c TT}", "{c TRC}"); rc) return rc;
    std::vector<std::string> names;
    for (const listcoldf& c : s.cols) names.push_back(fitname(c));
    if (const int rc = putline(tline(o, std::string(static_cast<std::size_t>(s.obswidth), ' '), names, false), 1); rc)
        return rc;
    return rule(s, o, "{c LT}", "{c +}", "{c RT}");
}

bool samegroup(const listoptdf& o, std::int32_t a, std::int32_t b) {
    // All the variables must agree; the first difference settles it. An empty sepby makes any two
    // observations one group.
    for (const int v : o.sepby) {
        if (isstrtype(dataset.typlist[v - 1])) {
            char x[kStrMax + 1], y[kStrMax + 1];
            if (std::strcmp(stalvo_data(v, a, x), stalvo_data(v, b, y)) != 0) return false;
        } else if (talvo_data(v, a) != talvo_data(v, b)) {
            return false;
        }
    }
    return true;
}

template <class Out>
void append_obsfield(Out& out, const listsetdf& s, const listoptdf& o, std::int32_t j) {
    // A constant stands for the whole selection and so has no observation number; blanks hold the
    // place.
    if (s.constants || !o.obs) out.append(static_cast<std::size_t>(s.obswidth), ' ');
    else append_obs(out, o, j);
}

std::string obsfield(const listsetdf& s, const listoptdf& o, std::int32_t j) {
    std::string t;
    append_obsfield(t, s, o, j);
    return t;
}

// The pieces of a value line: at most a bar or colour before the observation
// field, a colour before and after each cell and a bar between cells, and the
// closing bar.
std::size_t value_line_pieces(std::size_t ncols) { return 3 * ncols + 4; }

// A line of values, sent as its pieces: the markup they stand for is the
// one tline_into builds. cuts and pieces hold value_line_pieces() entries
// (and one more cut).
int send_value_line(linetext& t, std::vector<std::size_t>& cuts, std::vector<tmlpiece>& pieces,
                    const listsetdf& s, const listoptdf& o, std::size_t i, std::int32_t j) {
    t.clear();
    std::size_t np = 0;
    const auto begin = [&](const char* directive, int code) {
        // The text pointer is left null for now, because the line may still grow and move; the
        // start is noted as an offset instead.
        pieces[np] = {directive, code, nullptr, 0};
        cuts[np++] = t.size();
    };
    begin("txt", o.txtcode);
    append_obsfield(t, s, o, j);
    t += ' ';
    if (o.clean) t += ' ';
    else begin("c |", o.barcode);
    for (std::size_t k = 0; k < s.cols.size(); ++k) {
        if (k > 0) {
            if (o.divider && !o.clean) begin("c |", o.barcode);
            else t += ' ';
        }
        t += ' ';
        begin("res", o.rescode);
        append_cell_at(t, s.cols[k], i, j, o);
        begin("txt", o.txtcode);
        t += ' ';
    }
    if (o.clean) t += ' ';
    else begin("c |", o.barcode);
    // The extra cut closes the last piece, so that each length below is the difference of two
    // neighbours.
    cuts[np] = t.size();
    // The line is complete and stays put, so offsets can now become pointers. They are valid until
    // the next clear and append.
    for (std::size_t k = 0; k < np; ++k) {
        pieces[k].text = t.data() + cuts[k];
        pieces[k].len = static_cast<int>(cuts[k + 1] - cuts[k]);
    }
    const outlev_keeper keep;
    outlevs.c_outlev = 0;
    spoutcoloured(pieces.data(), static_cast<int>(np));
    return breakpending() ? brk() : 0;
}

int display1(const listsetdf& s, const listoptdf& o, const std::vector<std::int32_t>& sel) {
    if (const int rc = theader(s, o); rc) return rc;
    // The rule between groups of lines, made once.
    const std::string sepmarkup = o.clean ? std::string() : rule_markup(s, o, "{c LT}", "{c +}", "{c RT}");
    const auto separate = [&] { return o.clean ? 0 : sendmade(sepmarkup, 1); };
    int shown = 0;
    // This needs at least one selected observation; listcmd returns early when there is none.
    std::int32_t groupfirst = sel.front();
    linetext line;
    std::vector<std::size_t> cuts(value_line_pieces(s.cols.size()) + 1);
    std::vector<tmlpiece> pieces(value_line_pieces(s.cols.size()));
    for (std::size_t i = 0; i < sel.size(); ++i) {
        const std::int32_t j = sel[i];
        // Repeating the header closes the box and opens a new one. With header(10) this happens
        // before the 11th, 21st and later lines; i > 0 avoids a second header at the top.
        if (o.headrep > 0 && i > 0 && static_cast<int>(i) % o.headrep == 0) {
            if (const int rc = rule(s, o, "{c BLC}", "{c BT}", "{c BRC}"); rc) return rc;
            if (const int rc = theader(s, o); rc) return rc;
            // The separator count restarts with the new box, so its first rule again comes after a
            // full group.
            shown = 0;
            if (!o.sepby.empty() && !samegroup(o, j, groupfirst)) groupfirst = j;
        } else if (!o.sepby.empty()) {
            // Comparison is with the first line of the current group. A new header already
            // separates the lines, which is why that branch moves groupfirst without drawing a
            // rule.
            if (!samegroup(o, j, groupfirst)) {
                if (const int rc = separate(); rc) return rc;
                groupfirst = j;
            }
        } else if (o.separator > 0 && shown > 0 && shown % o.separator == 0) {
            if (const int rc = separate(); rc) return rc;
        }
        if (const int rc = send_value_line(line, cuts, pieces, s, o, i, j); rc) return rc;
        ++shown;
        // The values are the same in every selected observation, so the first one is enough.
        if (s.constants) break;
    }
    if (o.sumrows() && !s.constants) {
        if (const int rc = rule(s, o, "{c LT}", "{c +}", "{c RT}"); rc) return rc;
        for (const unsigned char w : {kReqMean, kReqSum, kReqN}) {
            if ((w == kReqMean && !o.meanrow) || (w == kReqSum && !o.sumrow) || (w == kReqN && !o.nrow)) continue;
            std::vector<std::string> cells;
            for (int k = 0; k < static_cast<int>(s.cols.size()); ++k) cells.push_back(summary_cell(s, k, w));
            // The row name goes into the observation field, unless a label column already shows
            // it; then the field is blank.
            const std::string of = s.labvar < 0 ? fit(rowname(w), s.obswidth, true)
                                                : std::string(static_cast<std::size_t>(s.obswidth), ' ');
            if (const int rc = putline(tline(o, of, cells, true), 0); rc) return rc;
        }
    }
    return rule(s, o, "{c BLC}", "{c BT}", "{c BRC}");
}

// --- the display layout ---------------------------------------------------------

int display2(const listsetdf& s, const listoptdf& o, const std::vector<std::int32_t>& sel) {
    std::vector<int> widths;
    for (const listcoldf& c : s.cols) widths.push_back(c.width);
    // Names are left out of each block when they are printed as a separate repeated header or not
    // wanted at all.
    const bool valuesonly = o.headrep > 0 || !o.header;
    const int area = o.alloc2 > 0 ? o.alloc2 : list_default_area(static_cast<int>(widths.size()), valuesonly);
    std::vector<unsigned char> code;
    // The layout is compiled once from the widths and then run for each observation; it has to be
    // compiled again if a width changes.
    if (const int rc = list_compile(widths, s.obswidth, o.linesize, valuesonly, area, o.debug, code); rc) return rc;
    std::int32_t cur = 0;
    // The callbacks below read cur and which by reference, so these must be set before each run.
    // Zero means an ordinary observation, any other value the summary row being printed.
    unsigned char which = 0;
    listfieldsdf f;
    f.name = [&](int k) {
        // In a summary block the label column's value is the row name, so its heading is replaced
        // by blanks of the same width.
        if (which != 0 && k == s.labvar) return std::string(static_cast<std::size_t>(widths[static_cast<std::size_t>(k)]), ' ');
        return fitname(s.cols[static_cast<std::size_t>(k)]);
    };
    f.value = [&](int k) {
        if (which != 0) return summary_cell(s, k, which);
        return fitcell(s.cols[static_cast<std::size_t>(k)], cur, o);
    };
    f.obs = [&]() {
        if (which != 0) {
            return s.labvar < 0 ? fit(rowname(which), s.obswidth, true)
                                : std::string(static_cast<std::size_t>(s.obswidth), ' ');
        }
        return obsfield(s, o, cur);
    };
    for (std::size_t i = 0; i < sel.size(); ++i) {
        // Position 0 passes this test too, so the header appears before the first block as well as
        // before every headrep-th one after it.
        if (o.header && o.headrep > 0 && static_cast<int>(i) % o.headrep == 0)
            if (const int rc = list_run(code, f, s.obswidth, true); rc) return rc;
        cur = sel[i];
        if (const int rc = list_run(code, f, s.obswidth, false); rc) return rc;
        if (s.constants) break;
    }
    if (o.sumrows() && !s.constants) {
        for (const unsigned char w : {kReqMean, kReqSum, kReqN}) {
            if ((w == kReqMean && !o.meanrow) || (w == kReqSum && !o.sumrow) || (w == kReqN && !o.nrow)) continue;
            // From here on the callbacks give summary figures instead of the values of cur.
            which = w;
            if (const int rc = list_run(code, f, s.obswidth, false); rc) return rc;
        }
    }
    return 0;
}

int show(listsetdf& s, const listoptdf& o, const std::vector<std::int32_t>& sel) {
    // The plans come first because setdesc formats cells with them while measuring.
    for (listcoldf& c : s.cols) makefmtplan(c.fmt.c_str(), &c.plan);
    setdesc(s, o, sel);
    bool table;
    // The clean layout exists as a table alone, so it wins over the mode. In automatic mode the
    // choice needs the final widths, hence its place after setdesc.
    if (o.mode == 0 || o.clean) table = true;
    else if (o.mode == 1) table = false;
    else table = table_width(s) <= o.linesize;
    return table ? display1(s, o, sel) : display2(s, o, sel);
}

// Reads a summary option (bare or with a list) into the request bits.
int sumopt(const char* name, int min, unsigned char bit, bool& row, listsetdf& s) {
    // At least one slot is allocated, so the lookup gets a usable buffer even when there are no
    // variables.
    std::vector<int> vars(static_cast<std::size_t>(std::max(dataset.nvar, 1)));
    const int n = findvlist(name, min, vars.data(), std::max(dataset.nvar, 1));
    const bool bare = findopt(name, min, 0) == 1;
    if (n == 0 && !bare) return 0;
    row = true;
    // The bare option covers all numeric columns and passes over strings silently, whereas a
    // string variable named in the list is an error.
    if (bare) {
        for (listcoldf& c : s.cols)
            if (!c.str) c.req |= bit;
    }
    for (int i = 0; i < n; ++i) {
        const int v = vars[static_cast<std::size_t>(i)];
        // Columns with operators do not match a plain variable name. If a variable is listed
        // twice, the last of its columns is taken.
        listcoldf* hit = nullptr;
        for (listcoldf& c : s.cols)
            if (c.var == v && (c.elem < 0 || realrcp(c.elem) == nullptr)) hit = &c;
        if (hit == nullptr) return say(std::string(name) + "() variable " + dataset.varlist[v - 1] + " not in varlist", 111);
        if (hit->str) return say(std::string("may not specify ") + name + "() for string variable " + dataset.varlist[v - 1], 109);
        hit->req |= bit;
    }
    return 0;
}

bool isconstant(const listcoldf& c, const std::vector<std::int32_t>& sel) {
    // Every observation is compared with the first, so a selection of none or one counts as
    // constant.
    for (std::size_t i = 1; i < sel.size(); ++i) {
        if (c.str) {
            if (strval(c, sel[i]) != strval(c, sel[0])) return false;
        } else {
            const double a = numval(c, sel[i]), b = numval(c, sel[0]);
            // Equal bits count as equal even where a floating comparison would deny it, and a
            // difference in bits alone, as between 0 and -0, does not make the values differ.
            if (std::memcmp(&a, &b, sizeof a) != 0 && a != b) return false;
        }
    }
    return true;
}

listcoldf makecol(int elem, int var, const listoptdf& o) {
    listcoldf c;
    c.elem = elem;
    c.var = var;
    c.str = isstrtype(dataset.typlist[var - 1]);
    // With an elem the name includes the operators, which later matters for labvar() and for
    // shortening the heading.
    c.name = elem >= 0 ? realopvarname(elem) : dataset.varlist[var - 1];
    c.fmt = dataset.fmtlist[var - 1];
    // A minus sign directly after the percent sign, as in %-10s, asks for left justification.
    c.left = c.fmt.size() > 1 && c.fmt[1] == '-';
    if (!c.str && o.label && dataset.lbllist[var - 1][0] != '\0') {
        c.vl = vlfind(dataset.lbllist[var - 1]);
        // A label name without a definition leaves vl null, and the values are shown as plain
        // numbers.
        if (c.vl != nullptr) {
            char f[kFmtSize];
            std::snprintf(f, sizeof f, "%s", c.fmt.c_str());
            // The format is adjusted to the widest label on a copy, so the variable's own format
            // in the data is unchanged.
            fixfmt(f, vlmaxwidth(c.vl));
            c.fmt = f;
        }
    }
    return c;
}

}  // namespace

int listcmd(int fastdefault) {
    if (const int rc = parse({.vable = perm_allowed, .ifable = perm_allowed, .oable = perm_allowed,
                              .byable = perm_allowed, .opable = perm_allowed,
                              .parinfo = {.tsable = perm_allowed}}); rc != 0) return rc;
    if (bystate.byvar != 0) resetopt();

    listoptdf o;
    listsetdf s;
    for (std::int32_t k = 0; k < vlist.lnvar; ++k) {
        const int v = realvarlist(k);
        if (v <= 0) continue;
        // Sample markers are skipped when the list was not typed; a marker the user names is
        // listed.
        if (!vlist.vrange && is_hidden_marker(dataset.varlist[v - 1])) continue;
        s.cols.push_back(makecol(k, v, o));
    }

    o.label = findopt("label", 1, 1) != 0;
    o.obs = findopt("obs", 1, 1) != 0;
    o.dotz = findopt("dotz", 4, 1) != 0;
    o.divider = findopt("divider", 3, 0) == 1;
    o.clean = findopt("clean", 5, 0) == 1;
    o.subvarname = findopt("subvarname", 6, 0) == 1;
    o.absolute = findopt("absolute", 3, 0) == 1;
    o.debug = findopt("DEBUG", 5, 0) == 1;
    // notrim is treated as clean plus a forced table.
    if (findopt("trim", 2, 1) == 0) {
        o.clean = true;
        o.mode = 0;
    }
    o.alloc2 = findopta("ALLOC2", 6, 0);
    char labvarname[kVarNameSize + 8] = "";
    findargasis("labvar", 4, labvarname, sizeof labvarname);
    // Defaults of -1 further down tell an option that was not typed from one given as "no" or as
    // zero; the conflict checks depend on that difference.
    const int headbare = findopt("header", 1, 1);
    const int headnum = findopta("header", 1, -1);
    const int fast = findopt("fast", 1, fastdefault);
    const int compress = findopt("compress", 1, -1);
    // With compress typed, headings may by default shrink to the data width, though a shortened
    // name is not asked for below 5 characters.
    const int abbrev = findopta("abbreviate", 2, compress == 1 ? 1 : 8);
    const int display = findopt("display", 1, 0);
    const int table = findopt("table", 1, -1);
    const int sep = findopta("separator", 3, -1);
    std::vector<int> sepby(11);
    const int nsepby = findvlist("sepby", 5, sepby.data(), 10);
    const int strw = findopta("string", 3, 0);
    const bool strtyped = strw != 0;
    const int ls = findopta("linesize", 4, std::min(outpage.talvo_linewidth, 255));
    const int dblspace = verstate.vernum < 800 ? findopt("doublespace", 2, 0) : 0;
    if (!o.label) {
        // The columns were made with labels assumed on, so nolabel has to remove both the label
        // and the format widened for it.
        for (listcoldf& c : s.cols) {
            c.vl = nullptr;
            c.fmt = dataset.fmtlist[c.var - 1];
        }
    }
    // These lookups also claim their options, so they belong before chkopt.
    if (const int rc = sumopt("sum", 3, kReqSum, o.sumrow, s); rc) return rc;
    if (const int rc = sumopt("mean", 4, kReqMean, o.meanrow, s); rc) return rc;
    if (const int rc = sumopt("N", 1, kReqN, o.nrow, s); rc) return rc;
    std::vector<int> cvars(static_cast<std::size_t>(std::max(dataset.nvar, 1)));
    const int ncvars = findvlist("constant", 3, cvars.data(), std::max(dataset.nvar, 1));
    const bool constbare = findopt("constant", 3, 0) == 1;
    if (const int rc = chkopt(); rc) return rc;

    // Only options actually typed can conflict: compress is -1 when absent, so fast alone passes.
    if (fast == 1 && compress == 1) return say("may not combine -fast- and -compress- options", 198);
    if (o.clean && display == 1) return say("may not specify both -clean- and -display- options", 198);
    if (table == 1 && display == 1) return say("may not specify both -table- and -display- options", 198);
    if (sep >= 0 && nsepby > 0) return say("options sep() and sepby() may not be combined", 198);
    if (const int rc = chkrange("abbreviate()", abbrev, 1, 33); rc) return rc;
    if (const int rc = chkrange("linesize()", ls, 30, 255); rc) return rc;
    if (sep >= 0)
        if (const int rc = chkrange("separator()", sep, 0, 100000); rc) return rc;
    if (strtyped)
        if (const int rc = chkrange("string()", strw, 1, 100000); rc) return rc;
    if (headnum >= 0)
        if (const int rc = chkrange("header()", headnum, 0, 100000); rc) return rc;

    o.abbreviate = abbrev;
    o.linesize = ls;
    // Compressing is the default: an untyped option is -1 and counts as on, while nocompress and
    // fast turn it off.
    o.compress = fast == 1 ? false : compress != 0;
    o.header = headbare != 0;
    // A header() number brings the header back even beside noheader; header(0) shows it without
    // repeating.
    if (headnum >= 0) {
        o.headrep = headnum;
        o.header = true;
    }
    // notable means the display layout. A typed table is applied afterwards.
    if (display == 1 || table == 0) o.mode = 1;
    if (table == 1) o.mode = 0;
    o.separator = sep >= 0 ? sep : (dblspace == 1 ? 1 : 5);
    o.sepby.assign(sepby.begin(), sepby.begin() + nsepby);
    // Two columns are added for the dots of a cut value, so string(20) limits the column to 22.
    // From 242 upwards the limit is dropped.
    if (strtyped) o.strwidth = strw + 2 >= 244 ? 0 : strw + 2;
    // Without rules there is nothing to separate, so all that would draw one is switched off.
    if (o.clean) {
        o.divider = false;
        o.separator = 0;
        o.sepby.clear();
    }
    if (labvarname[0] != '\0') {
        const std::string want = trim(labvarname);
        for (int k = 0; k < static_cast<int>(s.cols.size()); ++k) {
            const listcoldf& c = s.cols[static_cast<std::size_t>(k)];
            // The first matching column wins, by exact name or, if abbreviations are allowed, by a
            // match on the typed name. Columns with operators are not candidates.
            if (realrcp(c.elem) == nullptr && (want == c.name || (datastate.talvo_varabbrev && strhit(want.c_str(), c.name.c_str())))) {
                s.labvar = k;
                break;
            }
        }
        if (s.labvar < 0) return say("labvar() not found in varlist", 111);
    }

    // The observations listed.
    std::vector<std::int32_t> sel;
    // The list is built once in ascending order and shared by the constant tests, the sums, the
    // widths and the printing.
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2 && j <= dataset.nobs; ++j)
        if (selobs(j)) sel.push_back(j);
    if (breakpending()) return brk();

    // Constants.
    listsetdf cs;
    cs.constants = true;
    if (ncvars > 0) {
        for (int i = 0; i < ncvars; ++i) {
            const int v = cvars[static_cast<std::size_t>(i)];
            listcoldf c = makecol(-1, v, o);
            if (!o.label) {
                c.vl = nullptr;
                c.fmt = dataset.fmtlist[v - 1];
            }
            // With no observations selected there is nothing to contradict, so the test is
            // skipped.
            if (!sel.empty() && !isconstant(c, sel)) return say(std::string(dataset.varlist[v - 1]) + " not constant", 459);
            cs.cols.push_back(c);
        }
        // A variable shown as a constant leaves the main set, but its columns with operators stay,
        // since their values may vary.
        for (const listcoldf& c : cs.cols)
            std::erase_if(s.cols, [&](const listcoldf& x) { return x.var == c.var && realrcp(x.elem) == nullptr; });
    } else if (constbare && !sel.empty()) {
        std::vector<listcoldf> rest;
        for (const listcoldf& c : s.cols) {
            if (realrcp(c.elem) == nullptr && isconstant(c, sel)) cs.cols.push_back(c);
            else rest.push_back(c);
        }
        // The label column is remembered by name, because its index is void once columns have
        // moved out. If it turned out constant itself, no name matches and labvar stays -1.
        const std::string lv = s.labvar >= 0 ? s.cols[static_cast<std::size_t>(s.labvar)].name : "";
        s.cols = std::move(rest);
        s.labvar = -1;
        for (int k = 0; k < static_cast<int>(s.cols.size()); ++k)
            if (s.cols[static_cast<std::size_t>(k)].name == lv) s.labvar = k;
    }
    // Both an empty list and an empty selection end without output, and the code below can rely on
    // a first observation.
    if ((s.cols.empty() && cs.cols.empty()) || sel.empty()) return 0;

    // Summary accumulators.
    for (listcoldf& c : s.cols) {
        if (!c.req) continue;
        for (const std::int32_t j : sel) {
            const double z = numval(c, j);
            // Missing values sort above all numbers and are left out of both the sum and the
            // count: 2, missing and 4 give sum 6, count 2 and mean 3.
            if (z < misval_code(0)) {
                c.sum += z;
                c.cnt += 1;
            }
        }
    }

    // Observation-number format.
    const std::int32_t last = o.absolute ? ifin.nobs2 : ifin.nobs2 - ifin.nobss1 + 1;
    // Without a label column the summary names stand in this field, so it gets at least four
    // places before the dot.
    const bool wide = o.sumrows() && s.labvar < 0;
    if (last <= 999) {
        o.obsdigits = wide ? 4 : 3;
    } else {
        o.obsdigits = last <= 9999 ? 4 : last <= 99999 ? 5 : last <= 999999 ? 6 : last <= 9999999 ? 7 : 8;
    }
    // One more column for the dot after the number.
    o.obswidth = o.obsdigits + 1;

    // Constants are printed first in a box of their own, and the main set follows.
    if (!cs.cols.empty()) {
        if (const int rc = show(cs, o, sel); rc) return rc;
        // If every column was constant, a message replaces the second box, indented so that it
        // starts in line with the left edge of the first.
        if (s.cols.empty()) {
            const outlev_keeper k;
            outlevs.c_outlev = 1;
            const std::string msg = std::string(static_cast<std::size_t>(cs.obswidth + 1), ' ') +
                                    "(no variables vary in " + std::to_string(sel.size()) + " observation" +
                                    (sel.size() == 1 ? "" : "s") + ")\n";
            spout21(msg.c_str());
            return 0;
        }
    }
    return show(s, o, sel);
}

void register_builtins_list(builtin_binder& b) { b.bind("listcmd", listcmd); }

}  // namespace talvo
