// hexdump: a hexadecimal and character dump of a file or a byte range of it,
// or an analysis of its line ends, line lengths, characters and format,
// posted in r().
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/file_open.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

constexpr std::int64_t kPosMax = INT64_MAX;
constexpr std::size_t kBufSize = 1 << 16;  // a larger read than the minimum; nothing visible changes
constexpr int kByteCol[16] = {19, 21, 24, 26, 29, 31, 34, 36, 39, 41, 44, 46, 49, 51, 54, 56};

// The byte source: a descriptor read through one buffer, or the payload of
// a named object copied through the same buffer.
struct bufsrc {
    int fd = -1;
    const unsigned char* mem = nullptr;
    std::size_t memlen = 0, memoff = 0;
    std::string buf = std::string(kBufSize, '\0');
    std::size_t fill = 0, pos = 0;
    bool more = true;
    bool failed = false;  // the end came from a read that failed

    int getc() {
        if (pos == fill) {
            if (!more) return -1;
            ssize_t n;
            if (mem) {
                n = static_cast<ssize_t>(std::min(kBufSize, memlen - memoff));
                std::memcpy(buf.data(), mem + memoff, static_cast<std::size_t>(n));
                memoff += static_cast<std::size_t>(n);
            } else {
                do {
                    n = ::read(fd, buf.data(), kBufSize);
                } while (n < 0 && errno == EINTR);
            }
            if (n <= 0) {
                failed = n < 0;
                more = false;
                return -1;
            }
            fill = static_cast<std::size_t>(n);
            pos = 0;
        }
        return static_cast<unsigned char>(buf[pos++]);
    }
    ~bufsrc() {
        if (fd >= 0) tv_close(fd);
    }
};

void text(const char* s) {
    outlevs.c_outlev = 1;
    spout21(s);
}
void result(const char* s) {
    outlevs.c_outlev = 0;
    spout21(s);
}
void textml(const char* s) {
    outlevs.c_outlev = 1;
    spouttml(s);
}
std::string blanks(int n) { return std::string(n > 0 ? n : 0, ' '); }

// --- dump --------------------------------------------------------------------------

struct dumper {
    bool extended = true;
    std::int64_t addr = 0;
    int nbytes = 0;
    bool printed = false, dupshown = false, haveprev = false;
    char line[79] = {};
    char prev[79] = {};

    void initline() {
        std::memset(line, ' ', 78);
        line[78] = '\0';
        nbytes = 0;
    }
    void outline() {
        char a[40];
        std::snprintf(a, sizeof a, "%16llx ", static_cast<long long>(addr));
        text(a);
        textml("{c |}");
        text(" ");
        result(std::string(line + 19, 40).c_str());
        textml("{c |}");
        std::string chars(line + 60, 17);
        while (!chars.empty() && chars.back() == ' ') chars.pop_back();
        text((chars + "\n").c_str());
        printed = true;
    }
    void prline() {
        if (haveprev && std::memcmp(line + 19, prev + 19, 78 - 19) == 0) {
            if (!dupshown) {
                text(blanks(15).c_str());
                textml("* {c |}");
                text(blanks(41).c_str());
                textml("{c |}\n");
                dupshown = true;
            }
        } else {
            if (printed && addr % 64 == 0) {
                text(blanks(17).c_str());
                textml("{c |}");
                text(blanks(41).c_str());
                textml("{c |}\n");
            }
            outline();
            dupshown = false;
        }
        std::memcpy(prev, line, sizeof line);
        haveprev = true;
        addr += 16;
        initline();
    }
    void put(int c) {
        char hx[3];
        std::snprintf(hx, sizeof hx, "%02x", c);
        line[kByteCol[nbytes]] = hx[0];
        line[kByteCol[nbytes] + 1] = hx[1];
        char ch;
        if (c < 32) ch = '.';
        else if (extended) ch = (c >= 127 && c <= 160) || c == 255 ? '.' : static_cast<char>(c);
        else ch = c > 126 ? '.' : static_cast<char>(c);
        line[61 + nbytes] = ch;
        if (++nbytes == 16) prline();
    }
};

int dump(bufsrc& src, std::int64_t start, std::int64_t to, bool extended) {
    {
        std::string h = blanks(17);
        text(h.c_str());
        textml("{c |}");
        text(blanks(41).c_str());
        textml("{c |}    character\n");
        text(h.c_str());
        textml("{c |}");
        text((blanks(11) + "hex representation" + blanks(12)).c_str());
        textml("{c |}  representation\n");
        text(blanks(9).c_str());
        textml("address {c |}  0 1  2 3  4 5  6 7  8 9  a b  c d  e f {c |} 0123456789abcdef\n");
        textml("{hline 17}{c +}{hline 41}{c +}{hline 17}\n");
    }
    dumper d;
    d.extended = extended;
    d.addr = start;
    d.initline();
    for (std::int64_t off = start; off < to; ++off) {
        if ((off & 0xfff) == 0 && breakpending()) return 1;
        const int c = src.getc();
        if (c < 0) break;
        d.put(c);
    }
    if (d.nbytes > 0) d.outline();
    return breakpending() ? 1 : 0;
}

// --- analysis ---------------------------------------------------------------------

struct analysis {
    std::int64_t crlf = 0, lmin = -1, lmax = -1, total = 0;
    std::array<std::int64_t, 256> cnt{};
    std::int64_t first5[5] = {-1, -1, -1, -1, -1};
    int nstored = 0;
    bool eoleof = false;

    void setminmax(std::int64_t len) {
        if (lmin < 0 || len < lmin) lmin = len;
        if (len > lmax) lmax = len;
        if (nstored < 5) first5[nstored++] = len;
    }
    std::int64_t range(int lo, int hi) const {
        std::int64_t s = 0;
        for (int i = lo; i <= hi; ++i) s += cnt[i];
        return s;
    }
};

int analyze_src(bufsrc& src, std::int64_t start, std::int64_t to, analysis& a) {
    std::int64_t len = 0;
    int prevc = -1;
    std::int64_t off = start;
    for (;;) {
        if (src.pos == src.fill) {
            if (breakpending()) return 1;
        }
        if (off >= to) break;
        const int c = src.getc();
        if (c < 0) break;
        ++off;
        ++a.cnt[c];
        if (c == '\n') {
            if (prevc == '\r') ++a.crlf;
            a.setminmax(len);
            len = 0;
        } else if (prevc == '\r') {
            a.setminmax(len);
            len = 1;
        } else {
            ++len;
        }
        prevc = c;
    }
    for (int i = 0; i < 256; ++i) a.total += a.cnt[i];
    if (prevc == '\r') {
        a.setminmax(len);
        a.eoleof = true;
    } else if (len > 0) {
        a.setminmax(len);
        a.eoleof = false;
    } else {
        a.eoleof = prevc == '\n';
    }
    return 0;
}

// Writes text so that it starts at 1-based column col.
struct colwriter {
    int col = 1;
    void at(int c) {
        if (c > col) {
            text(blanks(c - col).c_str());
            col = c;
        }
    }
    void put(int c, const char* s, bool res = false) {
        at(c);
        if (res) result(s);
        else text(s);
        col += static_cast<int>(std::strlen(s));
    }
    // A category label at column 5 and its count at column 27.
    void left(const char* label, std::int64_t v, const char* rname) {
        put(5, label);
        count(27, v, rname);
    }
    void nl() {
        text("\n");
        col = 1;
    }
    // A count in a 15-wide field at col; -1 prints "." at its last column.
    void count(int c, std::int64_t v, const char* rname) {
        if (v < 0) {
            put(c + 14, ".", true);
            return;
        }
        at(c);
        result(sreforms("%15.0gc", static_cast<double>(v)));
        col += 15;
        if (rname) retval_set_scalar(rname, static_cast<double>(v));
    }
};

const char* fitype(const analysis& a) {
    if (a.total == 0 || a.cnt[0] || a.cnt[127] || a.cnt[255] || a.range(128, 159)) return "BINARY";
    for (int i = 1; i < 32; ++i)
        if (a.cnt[i] && i != 9 && i != 10 && i != 12 && i != 13) return "BINARY";
    if (a.range(160, 254)) return "EXTENDED ASCII";
    return "ASCII";
}

std::string charname(int c, bool extended) {
    switch (c) {
    case 0: return "\\0";
    case 9: return "\\t";
    case 10: return "\\n";
    case 13: return "\\r";
    case 27: return "Esc";
    case 32: return "blank";
    case 127: return "DEL";
    default: break;
    }
    if (c >= 1 && c <= 26) return std::string("^") + static_cast<char>(c + 64);
    if (c >= 33 && c <= 126) return std::string(1, static_cast<char>(c));
    if (c >= 129 && c <= 154) return std::string("E^") + static_cast<char>(c - 64);
    if (extended && c >= 161 && c <= 254) return std::string(1, static_cast<char>(c));
    return std::to_string(c);
}

int report(const analysis& a, bool extended, bool tab, bool results) {
    colwriter w;
    const std::int64_t cr = a.cnt[13], lf = a.cnt[10];
    std::int64_t lnum = lf + cr - a.crlf;
    if (a.total > 0 && !a.eoleof) ++lnum;
    const std::int64_t ctl1 = a.range(1, 31) - a.cnt[9] - a.cnt[10] - a.cnt[13];
    const std::int64_t ext1 = a.range(128, 159) + a.cnt[255];
    const std::int64_t uc = a.range('A', 'Z'), lc = a.range('a', 'z'), dig = a.range('0', '9');
    const std::int64_t special = a.range(33, 126) - uc - lc - dig - a.cnt[','];
    const std::int64_t ext2 = a.range(160, 254);
    const int rb = 65;  // right count column
    w.put(3, "Line-end characters");
    w.put(46, "Line length (tab=1)");
    w.nl();
    w.left("\\r\\n         (Windows)", a.crlf, "Windows");
    w.put(48, "minimum");
    w.count(rb, a.lmin, "lmin");
    w.nl();
    w.left("\\r by itself (Mac)", cr - a.crlf, "Mac");
    w.put(48, "maximum");
    w.count(rb, a.lmax, "lmax");
    w.nl();
    w.left("\\n by itself (Unix)", lf - a.crlf, "Unix");
    w.nl();
    w.put(3, "Space/separator characters");
    w.put(46, "Number of lines");
    w.count(rb, lnum, "lnum");
    w.nl();
    w.left("[blank]", a.cnt[32], "blank");
    w.put(46, "EOL at EOF?");
    if (a.eoleof) w.put(77, "yes", true);
    else w.put(78, "no", true);
    retval_set_scalar("eoleof", a.eoleof ? 1 : 0);
    w.nl();
    w.left("[tab]", a.cnt[9], "tab");
    w.nl();
    w.put(5, "[comma] (,)");
    w.count(27, a.cnt[','], "comma");
    w.put(46, "Length of first 5 lines");
    w.nl();
    static const char* ctlrows[4] = {"binary 0", "CTL excl. \\r, \\n, \\t", "DEL", "Extended (128-159,255)"};
    const std::int64_t ctlv[4] = {a.cnt[0], ctl1, a.cnt[127], ext1};
    w.put(3, "Control characters");
    w.put(48, "Line 1");
    w.count(rb, a.first5[0], "l1");
    w.nl();
    for (int i = 0; i < 4; ++i) {
        w.left(ctlrows[i], ctlv[i], nullptr);
        char lab[8], rn[4];
        std::snprintf(lab, sizeof lab, "Line %d", i + 2);
        std::snprintf(rn, sizeof rn, "l%d", i + 2);
        w.put(48, lab);
        w.count(rb, a.first5[i + 1], rn);
        w.nl();
    }
    retval_set_scalar("ctl", static_cast<double>(ctlv[0] + ctlv[1] + ctlv[2] + ctlv[3]));
    w.put(3, "ASCII printable");
    w.nl();
    w.left("A-Z", uc, "uc");
    w.nl();
    w.left("a-z", lc, "lc");
    const char* fmt = fitype(a);
    w.put(46, "File format      ");
    w.put(80 - static_cast<int>(std::strlen(fmt)), fmt, true);
    retval_set_local("format", fmt);
    w.nl();
    w.left("0-9", dig, "digit");
    w.nl();
    w.left("Special (!@#$ etc.)", special, "special");
    w.nl();
    w.left("Extended (160-254)", ext2, "extended");
    w.nl();
    w.at(27);
    textml("{hline 15}");
    w.col += 15;
    w.nl();
    w.left("Total", a.total, "filesize");
    w.nl();
    w.nl();
    // the observed characters are file data: plain text only
    text("\n  Observed were:");
    int col = 16;  // the last column written
    for (int c = 0; c < 256; ++c) {
        if (!a.cnt[c]) continue;
        const std::string nm = charname(c, extended);
        if (col + 1 + static_cast<int>(nm.size()) > 78) {
            textml("\n");
            text("    ");
            col = 4;
        }
        result((" " + nm).c_str());
        col += 1 + static_cast<int>(nm.size());
    }
    text("\n");
    if (tab) {
        text("\n  Tabulation (character not listed if unobserved):\n");
        text("     Dec Hex  Char        Frequency\n");
        text(blanks(5).c_str());
        textml("{hline 30}\n");
        for (int c = 0; c < 256; ++c) {
            if (!a.cnt[c]) continue;
            if (breakpending()) return 1;
            char row[64];
            std::snprintf(row, sizeof row, "     %03d  %02x  %-5s ", c, c, charname(c, extended).c_str());
            text(row);
            result(sreforms("%15.0gc", static_cast<double>(a.cnt[c])));
            text("\n");
        }
        text(blanks(5).c_str());
        textml("{hline 30}\n");
        text("     Total          ");
        result(sreforms("%15.0gc", static_cast<double>(a.total)));
        text("\n");
    }
    if (results) {
        for (int c = 0; c < 256; ++c) {
            char rn[8];
            std::snprintf(rn, sizeof rn, "c%d", c);
            retval_set_scalar(rn, static_cast<double>(a.cnt[c]));
        }
    }
    return 0;
}

// Reads from(#) or to(#): -1 absent, -2 bad (reported), else the value.
std::int64_t getoptpos(const char* name, int min) {
    char arg[64];
    findargasis(name, min, arg, sizeof arg);
    if (optl.lastio == 0) return -1;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(arg, &end, 10);
    if (arg[0] == '\0' || *end != '\0' || errno == ERANGE || v < 0) {
        outlev_keeper keep;
        outlevs.c_outlev = 3;
        char msg[96];
        std::snprintf(msg, sizeof msg, "%s must be between 0 and %lld\n", name, static_cast<long long>(kPosMax));
        spout21(msg);
        return -2;
    }
    return v;
}

int xdump_run() {
    pushtok("using");
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .uable = perm_required, .wable = perm_notallowed,
                              .opable = perm_allowed}); rc != 0) return rc;
    const bool tab = findopt("tabulate", 3, 0) == 1;
    const bool results = findopt("results", 3, 0) == 1;
    const bool analyze = findopt("analyze", 1, 0) == 1 || tab || results;
    const bool extended = findopt("extended", 1, 1) == 1;
    findopt("ebcdic", 6, 0);
    const std::int64_t from = getoptpos("from", 1);
    if (from == -2) return 198;
    const std::int64_t to = getoptpos("to", 2);
    if (to == -2) return 198;
    char dmmarg[32];
    findargasis("dmm", 3, dmmarg, sizeof dmmarg);
    const bool dmm = optl.lastio != 0;
    if (const int rc = chkopt(); rc != 0) return rc;
    const std::int64_t start = from > 0 ? (from - 1) / 16 * 16 : 0;
    const std::int64_t end = to < 0 ? kPosMax : to;
    if (end < start) {
        spoutat(3, "from() must be <= to()\n");
        return 198;
    }
    bufsrc src;
    outlev_keeper keep;
    if (dmm) {
        char* e = nullptr;
        const long type = std::strtol(dmmarg, &e, 10);
        if (dmmarg[0] == '\0' || *e != '\0') {
            outlevs.c_outlev = 3;
            spout21("option dmm() incorrectly specified\n");
            return 198;
        }
        int user = 0;
        void* p = dmfind(usingfile.filesp, static_cast<int>(type), &user);
        if (!p) return gnrnotfound(usingfile.filesp);
        const std::uint64_t len = dm_used(p);
        char msg[80];
        std::snprintf(msg, sizeof msg, "(user = %d; length=%llu)\n", user,
                      static_cast<unsigned long long>(len));
        text(msg);
        src.mem = static_cast<const unsigned char*>(p);
        src.memlen = static_cast<std::size_t>(len);
        src.memoff = static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(start), len));
    } else {
        const int fd = tv_open(usingfile.filesp, 0);
        if (fd < 0) return -fd;
        src.fd = fd;
    }
    if (!src.mem && start > 0 && ::lseek(src.fd, start, SEEK_SET) < 0) {
        // not seekable: skip by reading
        for (std::int64_t i = 0; i < start; ++i)
            if (src.getc() < 0) break;
    }
    if (!analyze) {
        const int rc = dump(src, start, end, extended);
        return rc == 0 && src.failed ? fierr(692, usingfile.filesp) : rc;
    }
    analysis a;
    if (const int rc = analyze_src(src, start, end, a); rc != 0) return rc;
    if (src.failed) return fierr(692, usingfile.filesp);
    return report(a, extended, tab, results);
}

}  // namespace

int xdump() {
    retval_clear();
    const int rc = xdump_run();
    if (rc != 0) retval_clear();
    return rc;
}

void register_builtins_hexdump(builtin_binder& b) { b.bind("xdump", xdump); }

}  // namespace talvo
