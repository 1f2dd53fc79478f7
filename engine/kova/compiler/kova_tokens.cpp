// The Kova tokenizer: reserved words and multi-character operators, numbers
// (exponents split by the delimiters put back together, imaginary numbers
// and missing values), quoted strings, struct-member periods, nested
// comments, one- and two-token look-ahead and continuation lines read from
// the command level when a construct runs past the end of a line.
#include "engine/kova/compiler/kova_tokens.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/breakflags.h"
#include "engine/kova/compiler/kova_compile.h"
#include "engine/kova/compiler/kova_emit.h"
#include "engine/lang/lexical.h"
#include "engine/lang/tokenizer.h"

namespace talvo {

// Turns source text into integer token codes, one per call, leaving code, text, number and string
// contents in ktok. m_token0 loads the first line and queues the others; m_gettok then advances
// through gettoku, which takes raw text from rawtoken and classifies it as reserved word, name,
// number or single character. The position variables and the queue are file-wide state, so one
// source is read at a time. Look-ahead runs the same gettoku between a save and a restore of that
// state. A line's end is itself a token, and m_nlokay or m_nlskip must be called to go past it.
ktokstatedf ktok;

namespace {

struct rwdf {
    char word[16];
    int code;
};

// Searched from the top, so where codes repeat the first word is the one expandtt shows: 134 gives
// '!=', not '~='. "&&" and "||" carry 38 and 124, the character codes of '&' and '|', so m_token
// alone does not tell the two spellings apart. The empty word ends each scan and must stay last;
// it is included in the asserted size.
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
    {"&&", 38}, {"||", 124}, {":=", 140}, {"==", 133}, {":==", 141}, {":!", 146}, {":~", 146},
    {"!=", 134}, {":!=", 147}, {":~=", 147}, {"~=", 134}, {":>", 142}, {":>=", 143},
    {">=", 136}, {":<", 144}, {":<=", 145}, {"<=", 135}, {"++", 137}, {"--", 138},
    {":/", 148}, {":*", 149}, {":+", 150}, {":-", 151}, {"/*", 216}, {"*/", 217},
    {":|", 152}, {":&", 153}, {":^", 154}, {"..", 156}, {"::", 157}, {"[|", 158},
    {"|]", 159}, {"->", 161},
    {"", 0},
};
static_assert(sizeof kWords / sizeof kWords[0] == 115);

// rawtoken grows an operator one character at a time and stops at the first text not listed here,
// so each prefix of a longer operator must be listed too. ":>=" is reached through ":" and ":>";
// without ":>" it would split.
const char* const kMults[] = {"=",  "==", ">",  ">=", "<",  "<=", "!",   "!=", "~",  "~=", "/",   "/*", "*",
                              "*/", "+",  "++", "-",  "--", ".",  "..",  "\\", "::", "&",  "&&",  "[",  "[|",
                              "|",  "||", "|]", "->", ":",  ":=", ":==", ":>", ":>=", ":<", ":<=", ":!", ":!=",
                              ":~", ":~=", ":/", ":*", ":+", ":-", ":|", ":&", ":^"};

// The reserved-word table (built at start-up).
rwdf* rw = nullptr;

// strchr also finds the terminating NUL, hence the separate test. The period is not in the set,
// which keeps 1.5 in one piece; rawtoken deals with ".." and member periods itself.
bool isdelim(char c) {
    return c != '\0' && std::strchr(" \t\\\"'`~:;,<>/?!@|#$%^&*()-+=[]{}", c) != nullptr;
}

bool inmults(const std::string& s) {
    for (const char* m : kMults)
        if (s == m) return true;
    return false;
}

// The current line, the read position, the start of the last token, and
// lines given with m_token0 that are still to come.
std::string line;
// Index of the first unread character in line.
std::size_t pos = 0;
// Where the current token starts, after leading blanks. m_token0unget and m_tokstart depend on it,
// so code that reads further raw text for the same token has to put it back.
std::size_t lpos = 0;
std::deque<std::string> queued;
bool pushedback = false;

// Falls back on the constant table, so lookups work before init_reswords and after free_reswords.
const rwdf* words() { return rw ? rw : kWords; }

void settext(const std::string& s) { std::snprintf(ktok.m_tokstr, sizeof ktok.m_tokstr, "%s", s.c_str()); }

// A quoted string at pos: its contents in a new scratch node.
void readstring() {
    // The parser gets a private copy, and the pointers it returns point into that copy; they are
    // turned into lengths before use on line and pos.
    std::string buf = line.substr(pos);
    char *s = nullptr, *e = nullptr, *a = nullptr;
    if (parse_quoted_string(buf.data(), &s, &e, &a)) cc_fail("mismatched quotes\n");
    const std::size_t n = static_cast<std::size_t>(e - s);
    auto* key = static_cast<char*>(dmadd("", kDmKovaCode, 0, n + 1));
    if (!key) throw kova_cc_abort{};
    std::memcpy(key, s, n);
    key[n] = '\0';
    ktok.m_tokkey = key;
    pos += static_cast<std::size_t>(a - buf.data());
    // The token text is just a quote mark, which gettoku uses together with m_tokkey to recognise
    // a string.
    settext("\"");
}

// The raw text of the next token (strings read into m_tokkey).
std::string rawtoken() {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r')) ++pos;
    lpos = pos;
    if (pos >= line.size()) return "";
    const char c = line[pos];
    if (c == '"' || (c == '`' && pos + 1 < line.size() && line[pos + 1] == '"')) {
        readstring();
        return "\"";
    }
    // A period starts an operator only when another follows. In 1..3 the word loop below stops
    // before the pair, giving "1", ".." and "3".
    const bool dotdot = c == '.' && pos + 1 < line.size() && line[pos + 1] == '.';
    if (isdelim(c) || dotdot) {
        std::string t(1, c);
        ++pos;
        // Takes the longest operator: for ":>=5" the text grows to ":>=5", is no longer listed,
        // and the 5 is given back.
        while (inmults(t) && pos < line.size()) {
            t += line[pos++];
            if (!inmults(t)) {
                t.pop_back();
                --pos;
                break;
            }
        }
        return t;
    }
    std::size_t e = pos;
    while (e < line.size() && !isdelim(line[e]) && !(line[e] == '.' && e + 1 < line.size() && line[e + 1] == '.'))
        ++e;
    // Keeps a word within m_tokstr, which holds 131 characters and a NUL. The remainder is read as
    // the next token.
    if (e - pos > 130) e = pos + 130;
    std::string t = line.substr(pos, e - pos);
    pos = e;
    // A period after a name selects a member: cut the word before it.
    const std::size_t dot = t.find('.');
    // For "s.x" the word becomes "s" and pos moves back 2 to the period, which gettoku then
    // returns as kTokDot. Requiring dot > 0 leaves ".5" whole.
    if (t.size() >= 2 && dot != std::string::npos && dot > 0 && chkname(t.substr(0, dot).c_str(), 0) == 0) {
        pos -= t.size() - dot;
        t.resize(dot);
    }
    return t;
}

// Tests for empty text first, so cnvstoz is not asked about it.
bool convert(const std::string& s, double* out) { return !s.empty() && cnvstoz(s.c_str(), out, 1) == 0; }

// The current text as a number: 130 or 155, or 0.
int isnumb() {
    std::string t = ktok.m_tokstr;
    double v = 0;
    // ".i" is left for the plain conversion below instead of being taken as "." with an imaginary
    // suffix.
    if (t.size() >= 2 && t.back() == 'i' && t != ".i") {
        if (!convert(t.substr(0, t.size() - 1), &v)) return 0;
        ktok.m_toknum = v;
        return kTokImag;
    }
    if (convert(t, &v)) {
        ktok.m_toknum = v;
        return kTokNumber;
    }
    const char last = t.empty() ? '\0' : t.back();
    // Since '-' and '+' are delimiters, 1.5e-3 arrives as "1.5e", "-" and "3"; the pieces are
    // joined and converted again. An empty text gives last '\0', which strchr would find, so it is
    // refused separately.
    if (!std::strchr("eEdDxX", last) || last == '\0') return 0;
    // An exponent whose sign and digits the delimiters split off; the
    // token still starts where its mantissa does.
    const std::size_t start = lpos;
    std::string more = rawtoken();
    if (more == "+" || more == "-") {
        t += more;
        more = rawtoken();
    }
    // The joined text must still fit in m_tokstr.
    if (t.size() + more.size() >= 130) return 0;
    t += more;
    const bool imag = t.size() >= 2 && t.back() == 'i';
    if (!convert(imag ? t.substr(0, t.size() - 1) : t, &v)) return 0;
    ktok.m_toknum = v;
    settext(t);
    // Reading the pieces moved lpos to the last of them; without this, stepping back would land
    // inside the number.
    lpos = start;
    return imag ? kTokImag : kTokNumber;
}

// One token, comments not skipped.
int gettoku() {
    ktok.m_lastlasttoken = ktok.m_lasttoken;
    ktok.m_lasttoken = ktok.m_token;
    // Decided from the token just finished: after a name, ')' or ']' a period touching it selects
    // a member. After a blank it does not, so "x .5" gives a name and a number.
    const bool dotmode = ktok.m_lasttoken == ')' || ktok.m_lasttoken == ']' || ktok.m_lasttoken == kTokName;
    ktok.m_toknum = 0;
    std::string t;
    if (pushedback) {
        pushedback = false;
        t = ktok.m_tokstr;
    } else if (dotmode && pos < line.size() && line[pos] == '.' && (pos + 1 >= line.size() || line[pos + 1] != '.')) {
        lpos = pos++;
        t = ".";
        settext(t);
        return kTokDot;
    } else {
        ktok.m_tokkey = nullptr;
        t = rawtoken();
        if (t != "\"") settext(t);
    }
    if (t.empty()) return kTokEol;
    if (t == "\"" && ktok.m_tokkey) return kTokString;
    // Reserved words come before the name test, since many of them would also pass as names.
    for (const rwdf* r = words(); r->word[0]; ++r)
        if (t == r->word) return r->code;
    if (chkname(t.c_str(), 0) == 0) return kTokName;
    if (t[0] == '.' || (t[0] >= '0' && t[0] <= '9') || t.size() > 1) {
        // isnumb may have read past the word before failing. For "2e+y" the position returns to
        // just after "2e", so "+" and "y" are still read as tokens of their own.
        const std::size_t savedpos = pos, savedlpos = lpos;
        if (const int code = isnumb()) return code;
        pos = savedpos;
        lpos = savedlpos;
        settext(t);
        return kTokInvalid;
    }
    // A single character left over is its own code, '(' being 40.
    return static_cast<unsigned char>(t[0]);
}

// Holds what gettoku can change. The line, the queue and m_linenum are absent because gettoku does
// not move to another line; look-ahead that did so could not be undone with this.
struct ktoksavdf {
    std::size_t pos, lpos;
    char str[132];
    char* key;
    bool pushed;
    int token, last, lastlast;
    double num;
};

ktoksavdf gtoksav() {
    ktoksavdf s{pos, lpos, {}, ktok.m_tokkey, pushedback, ktok.m_token, ktok.m_lasttoken, ktok.m_lastlasttoken, ktok.m_toknum};
    std::memcpy(s.str, ktok.m_tokstr, sizeof s.str);
    return s;
}

void gtokrst(const ktoksavdf& s) {
    pos = s.pos;
    lpos = s.lpos;
    std::memcpy(ktok.m_tokstr, s.str, sizeof s.str);
    ktok.m_tokkey = s.key;
    pushedback = s.pushed;
    ktok.m_token = s.token;
    ktok.m_lasttoken = s.last;
    ktok.m_lastlasttoken = s.lastlast;
    ktok.m_toknum = s.num;
}

// Points the tokenizer at a new line, keeping the token history.
void newline_at(const std::string& text) {
    line = text;
    pos = lpos = 0;
    pushedback = false;
}

}  // namespace

// Returns 0 at once when the table exists, so repeated calls do not allocate again.
int init_reswords() {
    if (rw) return 0;
    rw = static_cast<rwdf*>(std::malloc(sizeof kWords));
    if (!rw) return 1;
    std::memcpy(rw, kWords, sizeof kWords);
    return 0;
}

void free_reswords() {
    std::free(rw);
    rw = nullptr;
}

// Operators are in the same table, so "==" answers 133 as a word would; 0 means not listed.
int m_isresword(const char* text) {
    for (const rwdf* r = words(); r->word[0]; ++r)
        if (std::strcmp(r->word, text) == 0) return r->code;
    return 0;
}

// "a\nb" makes "a" the current line and queues "b"; a final newline queues one empty line. Lines
// left from an earlier source are dropped. The token history is reset to kTokEol so that a leading
// period is not taken for a member selector.
void m_token0(const char* source) {
    queued.clear();
    std::string cur;
    bool first = true;
    for (const char* p = source; *p; ++p) {
        if (*p != '\n') {
            cur += *p;
            continue;
        }
        if (first)
            line = cur;
        else
            queued.push_back(cur);
        first = false;
        cur.clear();
    }
    if (first)
        line = cur;
    else
        queued.push_back(cur);
    pos = lpos = 0;
    pushedback = false;
    ktok.m_token = ktok.m_lasttoken = ktok.m_lastlasttoken = kTokEol;
    ktok.m_tokstr[0] = '\0';
    ktok.m_tokkey = nullptr;
    ktok.m_linenum = 1;
}

// Goes back one token only: lpos is not moved, so a second call stays at the same place. The
// returned pointer is into line and is good until line is replaced.
const char* m_token0unget() {
    pos = lpos;
    ktok.m_tokkey = nullptr;
    ktok.m_tokstr[0] = '\0';
    ktok.m_token = ktok.m_lasttoken;
    ktok.m_lasttoken = ktok.m_lastlasttoken;
    return line.c_str() + pos;
}

const char* m_rest() { return line.c_str() + pos; }

const char* m_tokstart() { return line.c_str() + lpos; }

int m_gettok() {
    if (breakpending()) breakout();
    ktok.m_token = gettoku();
    if (ktok.m_token == kTokComment) {
        for (;;) {
            m_gettok();
            if (ktok.m_token == kTokEndComment) break;
            m_nlokay();
            if (ktok.m_token == kTokEndComment) break;
        }
        ktok.m_token = gettoku();
    }
    return ktok.m_token;
}

// Looks along the current line only, giving kTokEol at its end, and does not skip comments, so
// kTokComment can be returned.
int m_nexttok() {
    if (breakpending()) breakout();
    const ktoksavdf s = gtoksav();
    const int t = gettoku();
    gtokrst(s);
    return t;
}

int m_nextnexttok() {
    if (breakpending()) breakout();
    const ktoksavdf s = gtoksav();
    // Stored in m_token so that the second read sees the right predecessor: with "a.b" ahead, the
    // period is a selector only because the name is now the last token.
    ktok.m_token = gettoku();
    const int t = gettoku();
    gtokrst(s);
    return t;
}

// buf needs 40 bytes, but some answers are literals, so callers must use the returned pointer and
// not buf.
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
    for (const rwdf* r = words(); r->word[0]; ++r) {
        if (r->code == code) {
            std::snprintf(buf, 40, "'%s'", r->word);
            return buf;
        }
    }
    std::snprintf(buf, 40, "'%c'", code);
    return buf;
}

// A ';' satisfies a request for the end of line, as both end a statement. The token is not
// consumed; m_match does that.
void m_tokenis(int code) {
    if (ktok.m_token == code || (code == kTokEol && ktok.m_token == ';')) return;
    char found[200], wbuf[40];
    const char* want = expandtt(code, wbuf);
    if (ktok.m_token == kTokEol)
        std::snprintf(found, sizeof found, "nothing found where %s expected\n", want);
    else
        std::snprintf(found, sizeof found, "'%s' found where %s expected\n", ktok.m_tokstr, want);
    cc_fail(found);
}

void m_match(int code) {
    m_tokenis(code);
    m_gettok();
}

// For codes other than kTokEol this may read further lines and change the current token, which
// lets a loop waiting for ')' run over several lines. Asking for kTokEol reads nothing, since
// there the line's end is the answer.
bool m_nottoken(int code) {
    if (code == kTokEol) return ktok.m_token != kTokEol && ktok.m_token != ';';
    m_nlokay();
    return ktok.m_token != code;
}

void m_nlokay() {
    // Repeats because a line just read may be blank and give kTokEol again. Queued source lines
    // are used up before m_contline is asked.
    while (ktok.m_token == kTokEol) {
        if (breakpending()) breakout();
        if (!queued.empty()) {
            newline_at(queued.front());
            queued.pop_front();
        } else {
            std::string next;
            if (!ktok.m_contline) cc_fail("unexpected end of line\n");
            ktok.m_contline(&next);  // ends the statement itself when it cannot read
            newline_at(next);
        }
        ++ktok.m_linenum;
        m_gettok();
        // The null argument tells the reader that the block's `end` came in mid-statement.
        if (ktok.m_token == kRwEnd && ktok.m_abort_on_end) ktok.m_contline(nullptr);
    }
}

// When the queue runs out the token stays kTokEol, which the caller must be ready for.
void m_nlskip() {
    while (ktok.m_token == kTokEol && !queued.empty()) {
        newline_at(queued.front());
        queued.pop_front();
        ++ktok.m_linenum;
        m_gettok();
    }
}


}  // namespace talvo
