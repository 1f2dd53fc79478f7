// Stand-in Kova tokenizer: token codes of reserved words and operators, and
// a reader over a source text held in memory, until the front end brings
// the full tokenizer with its console continuation lines.
#include "engine/kova/kova_tokens.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/dm_store.h"
#include "engine/core/dm_types.h"
#include "engine/core/breakflags.h"
#include "engine/kova/kova_compile.h"
#include "engine/kova/kova_emit.h"
#include "engine/kova/kova_values.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

// Turns source text held in memory into a stream of numeric token codes with one current token and
// two remembered ones. m_token0 splits the text into lines, and m_gettok then calls gettoku, which
// reads from the shared position and fills the token text, number and string key. A line end is
// itself a token that gettoku does not step over; m_nlokay and m_nlskip are what move to the next
// line. The peeking calls read ahead with the same gettoku and put the state back, while
// m_tokenis, m_match and m_nottoken are the tests a parser builds on.
int m_token = kTokEol;
int m_lasttoken = kTokEol;
int m_lastlasttoken = kTokEol;
char m_tokstr[132] = {};
double m_toknum = 0;
char* m_tokkey = nullptr;
std::int32_t m_linenum = 1;

namespace {

struct rwdf {
    const char* word;
    int code;
};

// One table serves both directions. m_isresword matches the whole word, so order does not affect
// reading, but expandtt names a code by its first entry: 134 is shown as '!=', not '~='. The codes
// of && and || equal the character codes of & and |, so the token code alone does not tell those
// pairs apart; m_tokstr does.
constexpr rwdf kWords[] = {
    {"colvector", 222}, {"double", 208}, {"quad", 249}, {"else", 204}, {"external", 220},
    {"float", 210}, {"for", 200}, {"function", 205}, {"global", 214}, {"if", 203},
    {"int", 211}, {"short", 250}, {"long", 209}, {"boolean", 251}, {"matrix", 218},
    {"array", 252}, {"transmorphic", 202}, {"polymorphic", 241}, {"real", 223},
    {"return", 206}, {"rowvector", 221}, {"scalar", 219}, {"string", 212}, {"vector", 201},
    {"void", 213}, {"_void", 207}, {"while", 215}, {"break", 224}, {"continue", 225},
    {"do", 226}, {"goto", 227}, {"complex", 228}, {"numeric", 229}, {"pointer", 239},
    {"end", 230}, {"static", 231}, {"byte", 232}, {"local", 233}, {"struct", 234},
    {"aggregate", 235}, {"switch", 236}, {"case", 237}, {"default", 260}, {"class", 238},
    {"NULL", 240}, {"VOID", 242}, {"REALVOID", 243}, {"COMPLEXVOID", 244},
    {"STRINGVOID", 245}, {"POINTERVOID", 246}, {"version", 247}, {"pragma", 248},
    {"throw", 253}, {"catch", 254}, {"public", 255}, {"private", 256}, {"protected", 257},
    {"friend", 258}, {"const", 259}, {"new", 261}, {"super", 262}, {"this", 263},
    {"try", 264}, {"delete", 265}, {"enum", 266}, {"inline", 267}, {"namespace", 268},
    {"operator", 269}, {"signed", 270}, {"unsigned", 271}, {"template", 273},
    {"typedef", 274}, {"eltypedef", 232}, {"orgtypedef", 282}, {"typename", 279},
    {"union", 275}, {"volatile", 276}, {"explicit", 277}, {"export", 278}, {"using", 280},
    {"virtual", 281},
    // multi-character operators, longest first where they share a start
    {":==", 141}, {":!=", 147}, {":~=", 147}, {":>=", 143}, {":<=", 145},
    {"&&", 38}, {"||", 124}, {":=", 140}, {"==", 133}, {":!", 146}, {":~", 146},
    {"!=", 134}, {"~=", 134}, {":>", 142}, {">=", 136}, {":<", 144}, {"<=", 135},
    {"++", 137}, {"--", 138}, {":/", 148}, {":*", 149}, {":+", 150}, {":-", 151},
    {"/*", 216}, {"*/", 217}, {":|", 152}, {":&", 153}, {":^", 154}, {"..", 156},
    {"::", 157}, {"[|", 158}, {"|]", 159}, {"->", 161},
};

std::vector<std::string> lines;
std::size_t curline = 0;
std::size_t pos = 0;

bool isnamestart(int c) { return std::isalpha(c) || c == '_'; }
bool isnamechar(int c) { return std::isalnum(c) || c == '_'; }

// Keeps at most 130 characters, so the text fits m_tokstr with its ending zero. A longer name is
// cut, and the reserved-word look-up sees the cut text.
void settext(const std::string& s) {
    std::snprintf(m_tokstr, sizeof m_tokstr, "%s", s.substr(0, 130).c_str());
}

// Reads one token of the current line (no comments skipped).
int gettoku() {
    // Cleared for each token, so a number or string key left by an earlier token is not taken for
    // this one's.
    m_toknum = 0;
    m_tokkey = nullptr;
    // The conditional yields a temporary copy of the line, which the reference keeps alive. With
    // no lines loaded it is empty, and the result is a line end.
    const std::string& ln = curline < lines.size() ? lines[curline] : std::string();
    while (pos < ln.size() && (ln[pos] == ' ' || ln[pos] == '\t' || ln[pos] == '\r')) ++pos;
    // The position stays at the end of the line, so further reads give kTokEol again until a
    // caller advances curline.
    if (pos >= ln.size()) {
        m_tokstr[0] = '\0';
        return kTokEol;
    }
    const std::size_t start = pos;
    const char c = ln[pos];
    if (isnamestart(static_cast<unsigned char>(c))) {
        while (pos < ln.size() && isnamechar(static_cast<unsigned char>(ln[pos]))) ++pos;
        settext(ln.substr(start, pos - start));
        const int rw = m_isresword(m_tokstr);
        return rw ? rw : kTokName;
    }
    if (c == '"') {
        const std::size_t close = ln.find('"', pos + 1);
        const std::size_t end = close == std::string::npos ? ln.size() : close;
        const std::string body = ln.substr(pos + 1, end - pos - 1);
        pos = close == std::string::npos ? ln.size() : close + 1;
        // One byte more than the body, for the ending zero copied with it. The text goes here and
        // not into m_tokstr, so a string's length is not bound by that buffer; m_tokstr gets just
        // a quote mark for messages.
        auto* key = static_cast<char*>(dmadd("", kDmKovaCode, 0, body.size() + 1));
        if (!key) cc_fail("insufficient memory\n");
        std::memcpy(key, body.c_str(), body.size() + 1);
        m_tokkey = key;
        std::snprintf(m_tokstr, sizeof m_tokstr, "\"");
        return kTokString;
    }
    const bool digit = std::isdigit(static_cast<unsigned char>(c));
    const bool dotnum = c == '.' && pos + 1 < ln.size() && std::isdigit(static_cast<unsigned char>(ln[pos + 1]));
    if (digit || dotnum) {
        char* endp = nullptr;
        m_toknum = std::strtod(ln.c_str() + pos, &endp);
        pos = static_cast<std::size_t>(endp - ln.c_str());
        int code = kTokNumber;
        // An i directly after the digits makes an imaginary number only when no name character
        // follows: 3i gives kTokImag with m_toknum 3, while 3in falls through to the test below.
        if (pos < ln.size() && ln[pos] == 'i' && (pos + 1 >= ln.size() || !isnamechar(static_cast<unsigned char>(ln[pos + 1])))) {
            ++pos;
            code = kTokImag;
        }
        // Takes the whole run as one bad token, so 3in is reported in full and not split into a
        // number and a name.
        if (pos < ln.size() && isnamechar(static_cast<unsigned char>(ln[pos]))) {
            while (pos < ln.size() && isnamechar(static_cast<unsigned char>(ln[pos]))) ++pos;
            code = kTokInvalid;
        }
        settext(ln.substr(start, pos - start));
        return code;
    }
    if (c == '.' && (pos + 1 >= ln.size() || ln[pos + 1] != '.')) {
        // missing values: . and .a to .z
        ++pos;
        double v = kKovaMisval;
        // The letter belongs to the missing value only when it stands alone: .a gives
        // misval_code(1) and .z gives misval_code(26), but .ab is read as . followed by the name
        // ab.
        if (pos < ln.size() && ln[pos] >= 'a' && ln[pos] <= 'z' &&
            (pos + 1 >= ln.size() || !isnamechar(static_cast<unsigned char>(ln[pos + 1])))) {
            v = misval_code(static_cast<unsigned>(ln[pos] - 'a' + 1));
            ++pos;
        }
        m_toknum = v;
        settext(ln.substr(start, pos - start));
        return kTokNumber;
    }
    // Three characters are tried before two; otherwise :== would be read as := and then =.
    for (std::size_t len = 3; len >= 2; --len) {
        if (pos + len > ln.size()) continue;
        const std::string op = ln.substr(pos, len);
        const int rw = m_isresword(op.c_str());
        if (rw) {
            pos += len;
            settext(op);
            return rw;
        }
    }
    // Any other character is its own token code, which is why callers can compare m_token with ';'
    // directly.
    ++pos;
    settext(std::string(1, c));
    return static_cast<unsigned char>(c);
}

// Everything gettoku can change, plus the token history. m_linenum is left out because gettoku
// does not touch it; a reader that crossed lines would have to save it too.
struct toksave {
    std::size_t line, pos;
    int token, last, lastlast;
    double num;
    char* key;
    char str[132];
};

toksave save() {
    toksave s{curline, pos, m_token, m_lasttoken, m_lastlasttoken, m_toknum, m_tokkey, {}};
    std::memcpy(s.str, m_tokstr, sizeof s.str);
    return s;
}

void restore(const toksave& s) {
    curline = s.line;
    pos = s.pos;
    m_token = s.token;
    m_lasttoken = s.last;
    m_lastlasttoken = s.lastlast;
    m_toknum = s.num;
    m_tokkey = s.key;
    std::memcpy(m_tokstr, s.str, sizeof s.str);
}

}  // namespace

// Returns 0 for a word not in the table, which works as the "no match" answer because no entry has
// code 0. Operators are found here as well as words.
int m_isresword(const char* text) {
    for (const rwdf& r : kWords)
        if (std::strcmp(r.word, text) == 0) return r.code;
    return 0;
}

void m_token0(const char* source) {
    lines.clear();
    std::string cur;
    for (const char* p = source; *p; ++p) {
        if (*p == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else {
            cur += *p;
        }
    }
    // The last line has no newline to close it. Text ending in a newline therefore gets an extra
    // empty line, and empty text gives one empty line.
    lines.push_back(cur);
    curline = 0;
    pos = 0;
    m_token = m_lasttoken = m_lastlasttoken = kTokEol;
    m_tokstr[0] = '\0';
    m_tokkey = nullptr;
    m_linenum = 1;
}

int m_gettok() {
    if (breakpending()) breakout();
    // The older slot is filled first; in the other order both would hold the same token.
    m_lastlasttoken = m_lasttoken;
    m_lasttoken = m_token;
    m_token = gettoku();
    return m_token;
}

// Looks within the current line only: when nothing is left on it the answer is kTokEol, even if
// more lines follow.
int m_nexttok() {
    if (breakpending()) breakout();
    const toksave s = save();
    const int t = gettoku();
    restore(s);
    return t;
}

int m_nextnexttok() {
    if (breakpending()) breakout();
    const toksave s = save();
    gettoku();
    const int t = gettoku();
    restore(s);
    return t;
}

// The result is either a fixed text or buf, which must hold at least 40 bytes and outlive the use
// of the result.
const char* expandtt(int code, char* buf) {
    switch (code) {
    case kTokEol: return "nothing";
    case kTokInvalid:
    case kTokAnything: return "almost anything else";
    case kTokNumber: return "number";
    case kTokName: return "name";
    case kTokString: return "quoted string";
    default: break;
    }
    for (const rwdf& r : kWords) {
        if (r.code == code) {
            std::snprintf(buf, 40, "'%s'", r.word);
            return buf;
        }
    }
    std::snprintf(buf, 40, "'%c'", code);
    return buf;
}

void m_tokenis(int code) {
    // A semicolon satisfies a request for a line end, so both close a statement.
    if (m_token == code || (code == kTokEol && m_token == ';')) return;
    char found[160], wbuf[40];
    const char* want = expandtt(code, wbuf);
    if (m_token == kTokEol)
        std::snprintf(found, sizeof found, "nothing found where %s expected\n", want);
    else
        std::snprintf(found, sizeof found, "'%s' found where %s expected\n", m_tokstr, want);
    cc_fail(found);
}

void m_match(int code) {
    m_tokenis(code);
    m_gettok();
}

// Loop test for reading up to a closing token. For any code but kTokEol it first moves over line
// ends, so it can change m_token and fails when the source runs out before the token is found.
bool m_nottoken(int code) {
    if (code == kTokEol) return m_token != kTokEol && m_token != ';';
    m_nlokay();
    return m_token != code;
}

// Moves to the next line that has a token, passing blank ones. Each step goes through m_gettok, so
// afterwards m_lasttoken is kTokEol and not the last token of the earlier line.
void m_nlokay() {
    while (m_token == kTokEol) {
        if (curline + 1 >= lines.size()) cc_fail("unexpected end of line\n");
        ++curline;
        pos = 0;
        ++m_linenum;
        m_gettok();
    }
}

void m_nlskip() {
    // When the lines run out, m_token is left at kTokEol for the caller to test.
    while (m_token == kTokEol && curline + 1 < lines.size()) {
        ++curline;
        pos = 0;
        ++m_linenum;
        m_gettok();
    }
}

}  // namespace talvo
