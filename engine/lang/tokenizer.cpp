// The command-line tokenizer: its state, the delimiter sets, token reading
// (short, long and file-name forms), pushback and saved positions, the quote
// and bracket scanners, and the bounded copy helpers.
#include "engine/core/base/breakflags.h"
#include "engine/lang/tokenizer.h"

#include <algorithm>
#include <cstring>

#include "engine/core/base/cmdstate.h"
#include "engine/output/errmsg.h"

namespace talvo {

namespace {

constexpr std::size_t tokbytes = sizeof(tokstate.token);  // 504: 503 characters and the NUL
constexpr std::size_t fnmaxlen = 498;             // longest file name from gettokfn

// The read position before any settok: an empty line.
char emptyline[1] = {'\0'};

bool compound_open(const char* p) { return p[0] == '`' && p[1] == '"'; }
bool compound_close(const char* p) { return p[0] == '"' && p[1] == '\''; }

// First characters that form a two-character operator with a following "=".
bool pairs_with_equals(char c) {
    return c == '!' || c == '<' || c == '=' || c == '>' || c == '~';
}

// Reads the next token into dst, a buffer of cap bytes (cap >= 3). Quoted
// contents hold at most cap - 2 characters, words cap - 1. In long mode
// quoted groups inside a word (and bracketed groups with keepbrackets) are
// kept whole.
void readtok(char* dst, std::size_t cap, const delimset& delims, bool longmode, int keepbrackets) {
    tokstate.ugotflg = 0;
    while (*tokstate.c_ptr == ' ') ++tokstate.c_ptr;
    tokstate.lc_ptr = tokstate.c_ptr;
    char* p = tokstate.c_ptr;
    const char first = *p;
    dst[0] = first;
    if (first == '\0') return;

    if (first == '"' || compound_open(p)) {
        char* q = dst + 1;
        char* const qend = dst + cap - 1;  // contents end: cap - 2 characters
        if (first == '"') {
            ++p;
            while (*p != '\0' && *p != '"' && q < qend) *q++ = *p++;
            if (*p == '"') ++p;
        } else {
            dst[0] = '"';
            p += 2;
            int level = 1;
            while (*p != '\0') {
                const bool open = compound_open(p);
                const bool close = compound_close(p);
                if (close && level == 1) {
                    p += 2;
                    break;
                }
                if (q == qend) break;
                if (open || close) {
                    level += open ? 1 : -1;
                    *q++ = *p++;
                    if (q == qend) break;
                }
                *q++ = *p++;
            }
        }
        *q = '\0';
        tokstate.c_ptr = p;
        return;
    }

    if (delims.has(static_cast<unsigned char>(first))) {
        if (pairs_with_equals(first) && p[1] == '=') {
            dst[1] = '=';
            dst[2] = '\0';
            tokstate.c_ptr = p + 2;
        } else {
            dst[1] = '\0';
            tokstate.c_ptr = p + 1;
        }
        return;
    }

    char* q = dst;
    char* const qend = dst + cap - 1;
    while (*p != '\0' && !delims.has(static_cast<unsigned char>(*p))) {
        char* groupend = nullptr;
        if (longmode) {
            if (compound_open(p))
                groupend = pcompoundquotes(p, nullptr);
            else if (*p == '"')
                groupend = psimplequotes(p, nullptr);
            else if (keepbrackets != 0 && (*p == '(' || *p == '['))
                groupend = pbrackets(p, nullptr);
        }
        if (groupend != nullptr) {
            const std::size_t want = static_cast<std::size_t>(groupend - p);
            const std::size_t got = copyinto(q, qend, p, groupend);
            q += got;
            p = groupend;
            if (got < want) break;  // cut: the group is consumed, the token ends
            continue;
        }
        if (q == qend) break;
        *q++ = *p++;
    }
    *q = '\0';
    tokstate.c_ptr = p;
}

}  // namespace

tokstatedf tokstate{emptyline, nullptr, 0, 0, {}};

void* settok(char* str) {
    tokstate.c_ptr = str;
    tokstate.lc_ptr = nullptr;
    tokstate.ugetflg = 0;
    tokstate.ugotflg = 0;
    return nullptr;
}

char* gettok(const delimset& delims) {
    if (tokstate.ugetflg != 0) {
        tokstate.ugetflg = 0;
        tokstate.ugotflg = 1;
        return tokstate.token;
    }
    readtok(tokstate.token, tokbytes, delims, false, 0);
    return tokstate.token;
}

char* gettoklong(char* buf, const delimset& delims, int keepbrackets) {
    const std::size_t cap = static_cast<std::size_t>(std::max(curcmd.macrolen, 3));
    if (tokstate.ugetflg != 0) {
        tokstate.ugetflg = 0;
        tokstate.ugotflg = 1;
        stccpy(buf, tokstate.token, std::min<std::size_t>(cap, tokbytes - 1));  // at most 502 characters
        return buf;
    }
    readtok(buf, cap, delims, true, keepbrackets);
    return buf;
}

int gettokfn(char* dest) {
    const char* t = gettok(prsefls);
    const bool quoted = t[0] == '"';
    const char* src = quoted ? t + 1 : t;
    const std::size_t n = strnlen(src, fnmaxlen);
    std::memmove(dest, src, n);  // dest may be token itself
    dest[n] = '\0';
    if (n == 0) return 7197;
    if (!quoted && (dest[0] == ')' || dest[0] == ',')) return 7197;
    return 0;
}

void pushtok(const char* text) {
    if (text != tokstate.token) stccpy(tokstate.token, text, tokbytes);
    tokstate.ugetflg = 1;
    tokstate.ugotflg = 0;
}

void ungettok() {
    if (tokstate.ugotflg != 0) {
        tokstate.ugetflg = 1;
        tokstate.ugotflg = 0;
    } else if (tokstate.lc_ptr != nullptr) {
        tokstate.c_ptr = tokstate.lc_ptr;
        tokstate.lc_ptr = nullptr;
    }
}

void stattok(tokposdf* pos) {
    pos->c_ptr = tokstate.c_ptr;
    pos->lc_ptr = tokstate.lc_ptr;
}

void resettok(const tokposdf* pos) {
    tokstate.c_ptr = pos->c_ptr;
    tokstate.lc_ptr = pos->lc_ptr;
    tokstate.ugetflg = 0;
    tokstate.ugotflg = 0;
}

void borrow_gettok(tokholddf* hold) { *hold = tokstate; }

void return_gettok(const tokholddf* hold) { tokstate = *hold; }

char* wheretok() { return tokstate.c_ptr; }
char* lwheretok() { return tokstate.lc_ptr; }
char gettok_next_char() { return *tokstate.c_ptr; }

char* peektok_chr() {
    char* p = tokstate.c_ptr;
    while (*p == ' ') ++p;
    return p;
}

void trimtok(char c) {
    if (c == '\0') return;
    while (*tokstate.c_ptr == c) ++tokstate.c_ptr;
}

void trimtokwhite() {
    while (*tokstate.c_ptr == ' ' || *tokstate.c_ptr == '\t') ++tokstate.c_ptr;
}

int gtokis(char c) {
    const char* t = gettok(prsestd);
    const bool ok = c == '\0' ? t[0] == '\0' : (t[0] == c && t[1] == '\0');
    if (!ok) return error(198);
    return breakcode();
}

int parse_quoted_string(char* p, char** start, char** end, char** after) {
    const bool fromtok = p == nullptr;
    char* s = nullptr;
    char* e = nullptr;
    char* a = nullptr;
    if (fromtok) p = tokstate.lc_ptr;
    if (p != nullptr) {
        while (*p == ' ') ++p;
        if (*p == '"') {
            char* q = std::strchr(p + 1, '"');
            if (q != nullptr) {
                s = p + 1;
                e = q;
                a = q + 1;
            }
        } else if (compound_open(p)) {
            int level = 1;
            char* q = p + 2;
            while (*q != '\0') {
                if (compound_open(q)) {
                    ++level;
                    q += 2;
                } else if (compound_close(q)) {
                    if (--level == 0) {
                        s = p + 2;
                        e = q;
                        a = q + 2;
                        break;
                    }
                    q += 2;
                } else {
                    ++q;
                }
            }
        }
    }
    if (start != nullptr) *start = s;
    if (end != nullptr) *end = e;
    if (after != nullptr) *after = a;
    if (a == nullptr) return 1;
    if (fromtok) settok(a);
    return 0;
}

char* psimplequotes(char* p, int* unclosed) {
    char* q = p + 1;
    while (*q != '\0' && *q != '"') ++q;
    const bool closed = *q == '"';
    if (unclosed != nullptr) *unclosed = closed ? 0 : 1;
    return closed ? q + 1 : q;
}

char* pcompoundquotes(char* p, int* depth) {
    int level = 0;
    while (*p != '\0') {
        if (compound_open(p)) {
            ++level;
            p += 2;
        } else if (compound_close(p)) {
            p += 2;
            if (--level <= 0) {
                level = 0;
                break;
            }
        } else {
            ++p;
        }
    }
    if (depth != nullptr) *depth = level;
    return p;
}

char* pbrackets(char* p, int* unclosed) {
    int level = 0;
    int open = 1;
    while (*p != '\0') {
        const char c = *p;
        if (c == '(' || c == '[') {
            ++level;
            ++p;
        } else if (c == ')' || c == ']') {
            ++p;
            if (--level == 0) {
                open = 0;
                break;
            }
        } else if (compound_open(p)) {
            int depth = 0;
            p = pcompoundquotes(p, &depth);
            if (depth != 0) break;
        } else if (c == '"') {
            int uncl = 0;
            p = psimplequotes(p, &uncl);
            if (uncl != 0) break;
        } else {
            ++p;
        }
    }
    if (unclosed != nullptr) *unclosed = open;
    return p;
}

std::size_t copyinto(char* dest, char* destend, const char* src, const char* srcend) {
    if (destend <= dest || srcend <= src) return 0;
    const std::size_t n = std::min(static_cast<std::size_t>(destend - dest),
                                   static_cast<std::size_t>(srcend - src));
    std::memmove(dest, src, n);
    return n;
}

void stccpy(char* dest, const char* src, std::size_t size) {
    if (size == 0) return;
    const std::size_t n = strnlen(src, size - 1);
    std::memmove(dest, src, n);
    dest[n] = '\0';
}

void stccpy2(char* dest, const char* src, int n) {
    if (n <= 0) return;
    stccpy(dest, src, static_cast<std::size_t>(n));
}

}  // namespace talvo
