// The delimited-text reader: characters, cells, separators, column types and
// variable names. The stream reads a file or a text buffer alike.
#include "engine/data/text_reader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unistd.h>

#include "engine/core/base/breakflags.h"
#include "engine/data/dataset.h"
#include "engine/files/dta_io.h"
#include "engine/data/generate.h"
#include "engine/lang/lexical.h"

namespace talvo {

namespace {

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
    int c = getmappedchar(s);
    if (s.last == '\n' && s.skiplead) {
        while (c == ' ' || c == '\n') {
            if (c == '\n') ++s.line;
            c = getmappedchar(s);
        }
    }
    if (c == '\n') ++s.line;
    s.last = c;
    return c;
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
    if (breakpending()) return static_cast<int>(breakflags.stopflag.load());
    bool inquote = false, any = false;
    const int sepc = static_cast<unsigned char>(sep);
    for (;;) {
        const int before = s.last;
        int ch;
        // The common case inline: a plain byte of the buffer inside a line.
        if (s.pos < s.fill && before != '\n' && static_cast<unsigned char>(s.buf[s.pos]) != '\r') {
            ch = static_cast<unsigned char>(s.buf[s.pos++]);
            if (ch == '\n') ++s.line;
            s.last = ch;
        } else {
            ch = getnextchar(s);
        }
        if (ch >= kCharEof) {
            c.eol = true;
            if (ch == kCharError) {
                c.eof = true;
                return 691;
            }
            if (!any && before == '\n') c.eof = c.none = true;
            else s.pendeof = true;
            break;
        }
        any = true;
        if (ch == '"') {
            if (!inquote && !c.quoted) {
                c.quoted = true;
                raw.clear();
            }
            inquote = !inquote;
            continue;
        }
        if (inquote) {
            if (raw.size() < kCellMax) raw += ch == '\n' ? ' ' : static_cast<char>(ch);
            continue;
        }
        if (ch == '\n') {
            c.eol = true;
            break;
        }
        if (ch == sepc) break;
        if (raw.size() < kCellMax) raw += static_cast<char>(ch);
    }
    if (!c.quoted && !raw.empty() && (raw.front() == ' ' || raw.back() == ' ')) {
        const auto b = raw.find_first_not_of(' ');
        if (b == std::string::npos) raw.clear();
        else {
            raw.erase(raw.find_last_not_of(' ') + 1);
            raw.erase(0, b);
        }
    }
    return 0;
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

void checktype(coltypedf& t, const std::string& cell, bool dbl) {
    if (cell.empty() || cell == "." || (cell.size() == 2 && cell[0] == '.' && cell[1] >= 'a' && cell[1] <= 'z'))
        return;
    const int len = static_cast<int>(cell.size());
    t.longest = std::max(t.longest, len);
    if (t.cls >= 6) {
        t.cls = 6 + std::max(t.cls - 6, len);
        return;
    }
    double z = 0;
    if (cnvstoz(cell.c_str(), &z, 0) != 0) {
        t.cls = 6 + t.longest;
        return;
    }
    int k = 5;
    switch (promoted_vartype(kTypeByte, z)) {
    case kTypeByte: k = 1; break;
    case kTypeInt: k = 2; break;
    case kTypeLong: k = 3; break;
    case kTypeFloat: k = dbl ? 5 : 4; break;
    default: k = 5; break;
    }
    t.cls = std::max(t.cls, k);
}

unsigned char convtype(const coltypedf& t) {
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
    for (int k = 1; k <= maxvar + 1; ++k) {
        const std::string t = "v" + std::to_string(k);
        if (sysfindvar(t.c_str()) == 0) return t;
    }
    *rc = 9263;
    return dflt;
}

}  // namespace talvo
