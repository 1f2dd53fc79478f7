// _parse: taking apart and rebuilding command texts held in local macros.
// expand splits a list of sub-commands joined by "||" with global
// qualifiers and options, canonicalize joins them again, comma splits at
// the first comma; factor, factordot, combine, combop and expandarg rewrite
// options into numbered options p1(...), p2(...), ... Every result is built
// to the length it needs and refused past the longest macro.
#include "engine/lang/usparse_cmd.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/macros.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

constexpr std::size_t kStubMax = 28;
constexpr int kMaxCommon = 200;
constexpr std::size_t npos = std::string::npos;

// Carries a return code out of nested helpers. The message, where there is one, is printed before
// the throw, mostly by the error() or errtext() call that forms the argument of fail(). Whoever
// catches it has only to tidy up and pass the code on.
struct parse_failure {
    int rc;
};

[[noreturn]] void fail(int rc) { throw parse_failure{rc}; }

// Only blanks are stripped; tabs and other white space stay.
std::string trim(const std::string& s) {
    const std::size_t b = s.find_first_not_of(' ');
    // Text of blanks alone gives an empty string. Returning here also keeps npos out of the length
    // computed below.
    if (b == npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string rtrim(const std::string& s) {
    const std::size_t e = s.find_last_not_of(' ');
    return e == npos ? std::string() : s.substr(0, e + 1);
}

// An empty word adds nothing, not even the blank, so callers can pass pieces without testing them
// first.
void append_word(std::string& to, const std::string& w) {
    if (w.empty()) return;
    if (!to.empty()) to += ' ';
    to += w;
}

int cmdtoolong() { return errtext("command too long\n", 198); }

// A declared option name: lower case, and the characters that must be typed.
struct opname {
    std::string name;
    int min = 0;
};

// An option found in a text: where its name starts, its "(" and the
// position after its ")".
struct optfound {
    std::size_t start = npos, open = npos, after = npos;
    bool found() const { return start != npos; }
};

// The position after a group at i: a double-quoted or compound-quoted
// string, or a parenthesised or bracketed group; i itself when none starts
// there. Unclosed: the message and 198.
std::size_t procspecial(const std::string& s, std::size_t i) {
    if (i >= s.size()) return i;
    const char c = s[i];
    // A plain quoted string does not nest: it ends at the very next double quote.
    if (c == '"') {
        const std::size_t e = s.find('"', i + 1);
        if (e == npos) fail(errtext("quotes unbalanced\n", 198));
        return e + 1;
    }
    if (c == '`' && i + 1 < s.size() && s[i + 1] == '"') {
        int depth = 0;
        for (std::size_t k = i; k + 1 < s.size(); ++k) {
            if (s[k] == '`' && s[k + 1] == '"') {
                ++depth;
                // Steps over the second character of the pair. Otherwise the quote of an opening
                // pair, followed by an apostrophe, would be read as a closing pair.
                ++k;
            } else if (s[k] == '"' && s[k + 1] == '\'') {
                // Nested strings are counted: in `"a `"b"' c"' the depth goes 1, 2, 1, 0, and the
                // position after the last apostrophe is returned.
                if (--depth == 0) return k + 2;
                ++k;
            }
        }
        fail(errtext("quotes unbalanced\n", 198));
    }
    if (c == '(' || c == '[') {
        int depth = 0;
        for (std::size_t k = i; k < s.size(); ++k) {
            const char d = s[k];
            if (d == '"' || (d == '`' && k + 1 < s.size() && s[k + 1] == '"')) {
                // A string inside the group is jumped over, so a ")" within quotes does not count.
                // The 1 taken off makes up for the ++k of the loop.
                k = procspecial(s, k) - 1;
            } else if (d == '(' || d == '[') {
                ++depth;
            } else if (d == ')' || d == ']') {
                if (--depth == 0) return k + 1;
            }
        }
        fail(errtext(std::string(c == '(' ? "parentheses" : "brackets") + " do not balance\n", 198));
    }
    return i;
}

// The position of the first comma outside any group, or the size of s when there is none. In
// "x(a,b), c" it is 6, as the comma in the parentheses is skipped.
std::size_t findstartops(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == ',') return i;
        const std::size_t j = procspecial(s, i);
        // procspecial returns i itself on an ordinary character, so without the step of 1 the loop
        // would stand still. The same idiom is used by the other scanners here.
        i = j == i ? i + 1 : j;
    }
    return s.size();
}

// Reads a declaration in which leading capitals mark the shortest form allowed: "LEVel" becomes
// the name "level" with min 3. With allowno a leading lower-case "no" is dropped first, so "noLOg"
// becomes "log" with min 2.
opname procopname(const std::string& declared, bool allowno) {
    std::string n = declared;
    if (allowno && n.size() >= 2 && n.compare(0, 2, "no") == 0) {
        n.erase(0, 2);
        if (n.empty()) fail(error(197));
    }
    if (n.empty() || n.size() > 32) fail(error(197));
    std::size_t caps = 0;
    while (caps < n.size() && std::isupper(static_cast<unsigned char>(n[caps]))) ++caps;
    // Capitals may only form a run at the front; "leVel" is refused with 197.
    for (std::size_t k = caps; k < n.size(); ++k)
        if (std::isupper(static_cast<unsigned char>(n[k]))) fail(error(197));
    opname r;
    for (const char ch : n) r.name += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Without capitals no abbreviation is allowed: "level" gets min 5, its full length.
    r.min = caps == 0 ? static_cast<int>(n.size()) : static_cast<int>(caps);
    return r;
}

// The first option from `from` on whose name satisfies pred and that is
// directly followed by "("; other groups are skipped whole.
template <class Pred>
optfound findopif(const std::string& s, std::size_t from, Pred pred) {
    for (std::size_t i = from; i < s.size();) {
        const char c = s[i];
        // Reached for groups that do not directly follow a word. A backquote that opens no string
        // is passed as a single character.
        if (c == '"' || c == '(' || c == '[' || c == '`') {
            const std::size_t j = procspecial(s, i);
            i = j == i ? i + 1 : j;
            continue;
        }
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) {
            ++i;
            continue;
        }
        std::size_t e = i;
        while (e < s.size() && (std::isalnum(static_cast<unsigned char>(s[e])) || s[e] == '_')) ++e;
        const std::string word = s.substr(i, e - i);
        if (e < s.size() && s[e] == '(') {
            const std::size_t after = procspecial(s, e);
            if (pred(word)) return {i, e, after};
            // An option that does not match is skipped together with its argument, so names inside
            // it are not found: a search for b in "a(b(1)) b(2)" gives the second b.
            i = after;
            continue;
        }
        // A word without "(" directly behind it cannot match, even if a parenthesis follows after
        // a blank.
        i = e;
    }
    return {};
}

optfound findoparg(const std::string& s, std::size_t from, const std::string& name, int min) {
    return findopif(s, from, [&](const std::string& w) { return cmdcmp(w.c_str(), name.c_str(), min) != 0; });
}

// True for p1 or p12, false for a bare p and for pstar, which has a meaning of its own in p_factor
// and p_factordot.
bool numbered(const std::string& w) {
    return w.size() >= 2 && w[0] == 'p' &&
           std::all_of(w.begin() + 1, w.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// Removes an option; a blank stays between what precedes and what follows.
void removeoption(std::string& s, std::size_t start, std::size_t after) {
    std::string before = rtrim(s.substr(0, start));
    std::string rest = s.substr(after);
    const std::size_t b = rest.find_first_not_of(' ');
    rest = b == npos ? std::string() : rest.substr(b);
    // Taking x(1) out of "y, x(1)  z" gives "y, z". When nothing follows, the result ends without
    // a blank, but the comma before the option stays: "y,".
    s = rest.empty() ? before : before + " " + rest;
}

// --- reading the command ----------------------------------------------------

std::string read_lmname() {
    const std::string n = gettok(prsestd);
    char out[64];
    if (const int rc = chklmname(out, n.c_str()); rc != 0) fail(rc);
    return out;
}

void read_colon() {
    if (std::strcmp(gettok(prsestd), ":") != 0) fail(error(197));
}

// Leaves room for the endings added to a stub, such as _op or _12. A name of 29 characters, as
// chklmname returns it, passes; one of 30 gives 197.
void check_stub(const std::string& lm) {
    if (lm.size() > kStubMax + 1) fail(error(197));
}

// An undefined macro reads as empty text. Where the difference matters, as for the count in
// p_canon, macro_defined is asked first.
std::string macro_text(const std::string& lm) {
    const char* p = macptr(lm.c_str());
    return p ? std::string(p) : std::string();
}

bool macro_defined(const std::string& lm) { return macptr(lm.c_str()) != nullptr; }

void store(const std::string& lm, const std::string& text) {
    // Tested before saving, so a text that is too long never reaches the macro.
    if (static_cast<long>(text.size()) > curcmd.macrolen) fail(cmdtoolong());
    if (const int rc = macresave(lm.c_str(), text.c_str()); rc != 0) fail(rc);
}

// The target and source names of "f : m".
void read_target(std::string& f, std::string& m) {
    f = read_lmname();
    read_colon();
    m = read_lmname();
}

// Erases f, rewrites the text of m with fn and stores the result in f; an
// empty m leaves f erased, and so does a failure.
template <class Fn>
int rewrite(const std::string& f, const std::string& m, Fn fn) {
    macerase(f.c_str());
    std::string text = macro_text(m);
    if (trim(text).empty()) return 0;
    try {
        fn(text);
        store(f, text);
    } catch (const parse_failure&) {
        macerase(f.c_str());
        throw;
    }
    return 0;
}

void parse_options() {
    if (const int rc = parse_ifinopts({.ifable = perm_notallowed, .oable = perm_notallowed,
                                       .opable = perm_allowed}); rc != 0) fail(rc);
}

// Callers fetch all their options first and call this after the last one.
void check_options() {
    if (const int rc = chkopt(); rc != 0) fail(rc);
}

// --- comma ---------------------------------------------------------------------

int p_comma() {
    const std::string l = read_lmname();
    const std::string r = read_lmname();
    read_colon();
    const std::string m = read_lmname();
    // Nothing may follow the source name, since this sub-command takes no options.
    if (gettok(prsestd)[0] != '\0') fail(error(197));
    macerase(l.c_str());
    macerase(r.c_str());
    const std::string text = macro_text(m);
    if (trim(text).empty()) return 0;
    std::size_t comma = npos;
    try {
        const std::size_t c = findstartops(text);
        if (c < text.size()) comma = c;
    } catch (const parse_failure&) {
        // An unclosed group means there is no comma; the message stands.
    }
    // For "a b , c d" the left macro gets "a b" and the right one ", c d": the comma itself goes
    // to the right.
    store(l, trim(text.substr(0, comma == npos ? text.size() : comma)));
    // Without a comma the right macro stays erased, so it is undefined and not merely empty.
    if (comma != npos) store(r, rtrim(text.substr(comma)));
    return 0;
}

// --- expand --------------------------------------------------------------------

struct commonopt {
    std::string name;
    int min;
    // True when declared without parentheses. Such an option may also be typed with "no" in front,
    // see is_common.
    bool noarg;
};

// Reads a blank-separated list of declarations. "LEVel(real) noHEADer" gives level with min 3 and
// an argument, and header with min 4 and none. What stands in the parentheses is skipped, not
// kept.
std::vector<commonopt> read_common(const std::string& list) {
    std::vector<commonopt> out;
    std::size_t i = 0;
    while (i < list.size()) {
        if (list[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t e = i;
        while (e < list.size() && list[e] != ' ' && list[e] != '(') ++e;
        const std::string decl = list.substr(i, e - i);
        bool noarg = true;
        if (e < list.size() && list[e] == '(') {
            noarg = false;
            try {
                e = procspecial(list, e);
            } catch (const parse_failure&) {
                // Turns the 198 of an unclosed declaration into 197; procspecial has printed its
                // message by then.
                fail(197);
            }
        }
        // The "no" prefix is dropped only from declarations without an argument. With one it
        // belongs to the name, so note(string) declares note.
        const opname o = procopname(decl, noarg);
        if (static_cast<int>(out.size()) >= kMaxCommon) fail(error(134));
        out.push_back({o.name, o.min, noarg});
        i = e;
    }
    return out;
}

bool is_common(const std::vector<commonopt>& common, const std::string& typed, bool hasarg) {
    // The typed name is lowered because declared names are stored in lower case.
    std::string t;
    for (const char ch : typed) t += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const auto& c : common) {
        // An option only matches a declaration of its own kind: level(90) never matches one
        // declared without parentheses, nor a bare level one declared with them.
        if (c.noarg == hasarg) continue;
        if (cmdcmp(t.c_str(), c.name.c_str(), c.min)) return true;
        // The two added letters count towards the shortest form: with header declared as HEADer,
        // "nohead" is the shortest negative form.
        if (c.noarg && cmdcmp(t.c_str(), ("no" + c.name).c_str(), c.min + 2)) return true;
    }
    return false;
}

// One option at i (a name and an optional parenthesised argument): its text,
// its name and whether it has an argument; i moves past it.
std::string take_option(const std::string& s, std::size_t& i, std::string& name, bool& hasarg) {
    const std::size_t b = i;
    // A blank ends the name, so in "level (90)" the option is level without an argument. At a
    // comma, bar or quote i does not move at all, and both callers test for that.
    while (i < s.size() && s[i] != ' ' && s[i] != '(' && s[i] != ',' && s[i] != '|' && s[i] != '"')
        ++i;
    name = s.substr(b, i - b);
    hasarg = i < s.size() && s[i] == '(';
    if (hasarg) i = procspecial(s, i);
    return s.substr(b, i - b);
}

// compare() clips at the end of s, so a single last bar just fails to match. i may equal the size
// of s but must not exceed it.
bool at_bars(const std::string& s, std::size_t i) { return s.compare(i, 2, "||") == 0; }

bool word_at(const std::string& s, std::size_t i, const char* w) {
    const std::size_t n = std::strlen(w);
    if (s.compare(i, n, w) != 0) return false;
    // The word must be followed by a blank or the end of the text, so "ifx" is not taken for "if".
    // What precedes i is for the caller to test.
    return i + n == s.size() || s[i + n] == ' ';
}

// Tells a weight from a subscript by the letters after the bracket: "[fw=n]" is a weight, "[1]"
// and "[_n]" are not. global_qualifier relies on this to keep subscripts inside a condition.
bool weight_bracket(const std::string& s, std::size_t i) {
    if (i >= s.size() || s[i] != '[') return false;
    std::size_t b = s.find_first_not_of(' ', i + 1);
    if (b == npos) return false;
    std::size_t e = b;
    while (e < s.size() && std::isalpha(static_cast<unsigned char>(s[e]))) ++e;
    const std::string w = s.substr(b, e - b);
    static const struct {
        const char* word;
        int min;
    } kinds[] = {{"aweight", 2}, {"cellsize", 4}, {"fweight", 2},
                 {"frequency", 4}, {"iweight", 2}, {"pweight", 2}};
    for (const auto& k : kinds)
        if (cmdcmp(w.c_str(), k.word, k.min)) return true;
    return false;
}

// What one walk over the text collects. gif and gin include their keyword and gwt its brackets,
// while gop holds the options without a comma. pieces keeps the sub-commands in the order met,
// which becomes their numbering.
struct expandstate {
    const std::vector<commonopt>* common;
    bool gweight;
    std::string gop, gif, gin, gwt;
    std::vector<std::string> pieces;
};

// A sub-command's text: its options go to the global options when common.
void subcommand(expandstate& st, const std::string& s) {
    std::string text, opts;
    bool inopts = false;
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == ',') {
            // Each comma switches between text and options, so text may go on after a second one:
            // "a, x,b" is stored as "a b, x".
            inopts = !inopts;
            if (inopts) text += ' ';
            ++i;
            continue;
        }
        if (!inopts) {
            // Groups are copied whole, so a comma inside parentheses or quotes does not start the
            // options.
            const std::size_t j = procspecial(s, i);
            if (j == i) {
                text += c;
                ++i;
            } else {
                text += s.substr(i, j - i);
                i = j;
            }
            continue;
        }
        if (c == ' ') {
            ++i;
            continue;
        }
        std::string name;
        bool hasarg = false;
        const std::size_t b = i;
        std::string opt = take_option(s, i, name, hasarg);
        // Without this step a quote or a bar would hold the loop in place; it is kept as a piece
        // of one character.
        if (i == b) {  // a character that starts no option
            opt = std::string(1, c);
            ++i;
        }
        // With level declared as a common option taking an argument, "y x, level(90) nocons" puts
        // level(90) into the global options and leaves the piece "y x, nocons".
        append_word(is_common(*st.common, name, hasarg) ? st.gop : opts, opt);
    }
    text = trim(text);
    opts = trim(opts);
    // An empty "()" makes no piece and so takes no number.
    if (text.empty() && opts.empty()) return;
    st.pieces.push_back(opts.empty() ? text : text + ", " + opts);
}

// Global options from i (just after ","); i moves to where they end.
void global_options(expandstate& st, const std::string& s, std::size_t& i) {
    bool justopt = false;
    while (i < s.size()) {
        // i stays at the bar, which the walk then handles.
        if (at_bars(s, i) || s[i] == '|') return;
        if (s[i] == ' ') {
            justopt = false;
            ++i;
            continue;
        }
        if (s[i] == ',') {
            // A second comma closes the options only directly behind one, as in ", x, ...". After
            // a blank or another comma it gives 198.
            if (!justopt) fail(error(198));
            ++i;
            return;
        }
        std::string name;
        bool hasarg = false;
        const std::size_t b = i;
        const std::string opt = take_option(s, i, name, hasarg);
        if (i == b) fail(error(198));
        append_word(st.gop, opt);
        justopt = true;
    }
}

// A global if or in qualifier at i (at the keyword).
void global_qualifier(expandstate& st, const std::string& s, std::size_t& i) {
    // The callers have matched a keyword of two letters with word_at, so s[i + 1] exists.
    const bool isif = s[i] == 'i' && s[i + 1] == 'f';
    i += 2;
    const std::size_t b = i;
    while (i < s.size()) {
        if (s[i] == ',' || at_bars(s, i) || weight_bracket(s, i)) break;
        // Looks ahead from the blank, so that a keyword counts only as a separate word. "if a in
        // 1/5" stops after "a", and the caller then reads "in 1/5" as the next qualifier.
        if (s[i] == ' ' && i + 1 < s.size() && (word_at(s, i + 1, "if") || word_at(s, i + 1, "in")))
            break;
        const std::size_t j = procspecial(s, i);
        i = j == i ? i + 1 : j;
    }
    const std::string text = trim(s.substr(b, i - b));
    if (text.empty()) fail(error(198));
    std::string& slot = isif ? st.gif : st.gin;
    if (!slot.empty())
        fail(errtext(isif ? "multiple global if's not allowed\n" : "multiple global in's not allowed\n", 198));
    // Stored with the keyword, so p_canon can put the text back as it stands.
    slot = (isif ? "if " : "in ") + text;
}

// What stands at i decides the case, and the order of the tests matters: plain command text comes
// last and takes whatever the others left. Each case moves i forward or throws, which is what ends
// the loop.
void expand_walk(expandstate& st, const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ') {
            ++i;
            continue;
        }
        if (at_bars(s, i)) {
            i += 2;
            continue;
        }
        if (s[i] == '(') {
            const std::size_t j = procspecial(s, i);
            // Hands over the inside of the parentheses: j is after the ")", so "(ab)" at 0 has j =
            // 4 and gives two characters from 1.
            subcommand(st, s.substr(i + 1, j - i - 2));
            i = j;
            continue;
        }
        if (s[i] == ',') {
            ++i;
            global_options(st, s, i);
            continue;
        }
        if (word_at(s, i, "if") || word_at(s, i, "in")) {
            for (;;) {
                global_qualifier(st, s, i);
                while (i < s.size() && s[i] == ' ') ++i;
                if (i < s.size() && (word_at(s, i, "if") || word_at(s, i, "in"))) continue;
                break;
            }
            if (i < s.size() && s[i] == ',') {
                ++i;
                global_options(st, s, i);
            }
            continue;
        }
        // Without the gweight option a weight is not split off here and falls through to the plain
        // text below, as part of a piece.
        if (st.gweight && weight_bracket(s, i)) {
            const std::size_t j = procspecial(s, i);
            if (!st.gwt.empty()) fail(errtext("multiple global weights's not allowed\n", 198));
            st.gwt = s.substr(i, j - i);
            i = j;
            while (i < s.size() && s[i] == ' ') ++i;
            if (i < s.size() && s[i] == ',') {
                ++i;
                global_options(st, s, i);
            }
            continue;
        }
        const std::size_t b = i;
        // An unparenthesised command runs up to the next bars and keeps what is in it: in "a x if
        // b || c" the condition belongs to the first piece. Only an if, in or comma met between
        // commands is global.
        while (i < s.size() && !at_bars(s, i)) {
            const std::size_t j = procspecial(s, i);
            i = j == i ? i + 1 : j;
        }
        subcommand(st, s.substr(b, i - b));
    }
}

// Splits m into numbered pieces and global parts. "(a x) (b y), lev(9)" stores "a x" in stub _1,
// "b y" in _2, 2 in _n and "lev(9)" in _op of the global stub. p_canon reads the same names to
// join them again.
int p_expand() {
    const std::string sstub = read_lmname();
    const std::string gstub = read_lmname();
    read_colon();
    const std::string m = read_lmname();
    check_stub(sstub);
    check_stub(gstub);
    parse_options();
    char list[2049];
    findargasis("common", 3, list, sizeof list);
    const bool gweight = findopt("gweight", 2, 0) == 1;
    check_options();
    const std::vector<commonopt> common = read_common(list);
    const std::string sn = sstub + "_n";
    const std::string gnames[4] = {gstub + "_op", gstub + "_if", gstub + "_in", gstub + "_wt"};
    // Without gweight the _wt macro is neither written nor erased.
    const int nglobal = gweight ? 4 : 3;
    const std::string text = macro_text(m);
    if (trim(text).empty()) {
        store(sn, "0");
        for (int k = 0; k < nglobal; ++k) macerase(gnames[k].c_str());
        return 0;
    }
    expandstate st{&common, gweight, {}, {}, {}, {}, {}};
    int stored = 0;
    try {
        // The whole text is split before the first piece is stored, so a syntax error leaves no
        // new pieces behind.
        expand_walk(st, text);
        // stored goes up while the name is built, before store() can fail, so the handler below
        // also erases the name that failed.
        for (const auto& p : st.pieces) store(sstub + "_" + std::to_string(++stored), p);
    } catch (const parse_failure&) {
        for (int k = 0; k < nglobal; ++k) macerase(gnames[k].c_str());
        for (int k = 1; k <= stored; ++k) macerase((sstub + "_" + std::to_string(k)).c_str());
        macerase(sn.c_str());
        throw;
    }
    for (int k = 0; k < nglobal; ++k) macerase(gnames[k].c_str());
    store(gnames[0], st.gop);
    store(gnames[1], st.gif);
    store(gnames[2], st.gin);
    if (gweight) store(gnames[3], st.gwt);
    store(sn, std::to_string(stored));
    return 0;
}

// --- canonicalize -------------------------------------------------------------

int p_canon() {
    const std::string c = read_lmname();
    read_colon();
    const std::string sstub = read_lmname();
    const std::string gstub = read_lmname();
    check_stub(sstub);
    check_stub(gstub);
    parse_options();
    const bool drop = findopt("drop", 4, 0) == 1;
    const bool gweight = findopt("gweight", 2, 0) == 1;
    check_options();
    const std::string sn = sstub + "_n";
    // A missing count is an error, whereas a missing piece or global part reads as empty and is
    // left out.
    if (!macro_defined(sn)) fail(macnotfound(sn.c_str()));
    const std::string ntext = trim(macro_text(sn));
    if (chkifint(ntext.c_str()) != 0) fail(error(197));
    // A negative count is treated as 0.
    const int n = std::max(0, std::atoi(ntext.c_str()));
    const std::string gop = trim(macro_text(gstub + "_op"));
    const std::string gif = rtrim(macro_text(gstub + "_if"));
    const std::string gin = rtrim(macro_text(gstub + "_in"));
    const std::string gwt = gweight ? rtrim(macro_text(gstub + "_wt")) : std::string();
    std::string result;
    auto add = [&](const std::string& w) {
        if (w.empty()) return;
        // The 1 is for the joining blank. Testing before the append keeps the result within the
        // longest macro while it grows.
        if (static_cast<long>(result.size() + w.size() + 1) > curcmd.macrolen) fail(cmdtoolong());
        append_word(result, w);
    };
    // Parentheses are written only for several pieces or when there is a global part: "a x" and "b
    // y" with "lev(9)" give "(a x) (b y), lev(9)". A command standing alone is copied bare.
    if (n > 1 || !gop.empty() || !gif.empty() || !gin.empty() || !gwt.empty()) {
        for (int k = 1; k <= n; ++k) {
            const std::string p = trim(macro_text(sstub + "_" + std::to_string(k)));
            if (!p.empty()) add("(" + p + ")");
        }
        add(trim(gif));
        add(trim(gin));
        add(trim(gwt));
        if (!gop.empty()) {
            if (static_cast<long>(result.size() + gop.size() + 2) > curcmd.macrolen) fail(cmdtoolong());
            result += ", " + gop;
        }
    } else {
        result = trim(macro_text(sstub + "_1"));
    }
    // Everything needed has been read by now, and the result is stored after the drop, so it
    // survives even when c is also the name of one of the dropped macros.
    macerase(c.c_str());
    if (drop) {
        for (const char* g : {"_op", "_if", "_in"}) macerase((gstub + g).c_str());
        macerase(sn.c_str());
        for (int k = 1; k <= n; ++k) macerase((sstub + "_" + std::to_string(k)).c_str());
    }
    store(c, result);
    return 0;
}

// --- factor ----------------------------------------------------------------------

struct templ {
    std::string prefix, tail1, tail2;
    bool two = false;
    // Puts v in place of each marked X. With one X, tail1 runs to the end of the template and
    // tail2 stays empty.
    std::string subst(const std::string& v) const {
        return two ? prefix + v + tail1 + v + tail2 : prefix + v + tail1;
    }
};

// Cuts the template at its first two capital X: "a(X) b(X)" gives "a(", ") b(" and ")", so the
// value 3 yields "a(3) b(3)". A third X stays as plain text, and a template without any gives 197.
templ split_template(const std::string& t) {
    const std::size_t x1 = t.find('X');
    if (x1 == npos) fail(error(197));
    templ r;
    r.prefix = t.substr(0, x1);
    const std::size_t x2 = t.find('X', x1 + 1);
    if (x2 == npos) {
        r.tail1 = t.substr(x1 + 1);
    } else {
        r.two = true;
        r.tail1 = t.substr(x1 + 1, x2 - x1 - 1);
        r.tail2 = t.substr(x2 + 1);
    }
    return r;
}

int invalid_list(const std::string& name, const std::string& arg) {
    const outlev_keeper keep;
    outlevs.c_outlev = 3;
    spouttml("{p 0 4}\n");
    spoutnotml((name + "(" + arg + "):\n").c_str());
    spouttml("invalid syntax\n{p_end}\n");
    return 198;
}

// The elements of a value list, blank-separated, quoted ones kept whole.
std::vector<std::string> elements(const std::string& s) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ') {
            ++i;
            continue;
        }
        const std::size_t b = i;
        while (i < s.size() && s[i] != ' ') {
            // A group belongs to the element it touches, so blanks inside do not split it: d(1 2)
            // is one element.
            const std::size_t j = procspecial(s, i);
            i = j == i ? i + 1 : j;
        }
        out.push_back(s.substr(b, i - b));
    }
    return out;
}

// Splits trailing dots ("..", "...") off an element: the element before
// them (maybe empty) and whether there were any.
bool split_dots(std::string& e) {
    // Three dots are tried first, or "a..." would be cut to "a.". A single dot is shorter than
    // both and is left alone.
    for (const char* d : {"...", ".."}) {
        const std::size_t n = std::strlen(d);
        if (e.size() >= n && e.compare(e.size() - n, n, d) == 0 && (e == d || e != ".")) {
            e.erase(e.size() - n);
            return true;
        }
    }
    return false;
}

// An element in plain quotes loses them with rmquotes and otherwise gets compound quotes: "ab"
// becomes ab or `"ab"'. At most 498 characters of the inside are kept. Other elements,
// compound-quoted ones included, pass unchanged.
std::string quoted_element(const std::string& e, bool rmquotes) {
    if (e.size() >= 2 && e.front() == '"' && e.back() == '"') {
        std::string inner = e.substr(1, std::min<std::size_t>(e.size() - 2, 498));
        return rmquotes ? inner : "`\"" + inner + "\"'";
    }
    return e;
}

// Turns a list option into numbered ones: with option(mark) and no template, "y x, mark(a b)"
// becomes "y x, p1(a) p2(b)". The numbered options go to the end of the text.
int p_factor() {
    std::string f, m;
    read_target(f, m);
    parse_options();
    char optname[64] = "";
    char to[256] = "";
    findargn("option", 2, optname, sizeof optname, 1);
    findargasis("to", 2, to, sizeof to);
    const bool rmquotes = findopt("rmquotes", 3, 0) == 1;
    const int n = findopta("n", 1, 20);
    check_options();
    if (optname[0] == '\0') fail(error(197));
    return rewrite(f, m, [&](std::string& text) {
            // Done inside the rewrite, so a source without text succeeds before the template or
            // the option name is checked.
            const templ tp = split_template(to[0] ? to : "X");
            const opname on = procopname(optname, false);
            const std::size_t ops = findstartops(text);
            if (ops == text.size()) return;
            // Numbered options already present: the named option inside them
            // takes the template.
            for (std::size_t from = ops;;) {
                const optfound p = findopif(text, from, numbered);
                if (!p.found()) break;
                // atoi reads from after the p and stops at the "(". With the default n of 20,
                // p21(...) ends in 103.
                if (std::atoi(text.c_str() + p.start + 1) > n) {
                    const outlev_keeper keep;
                    outlevs.c_outlev = 3;
                    spouttml("{p 0 4}\n");
                    spoutnotml((text.substr(p.start, p.after - p.start) + ":\n").c_str());
                    spouttml("too many arguments\n{p_end}\n");
                    fail(103);
                }
                std::string arg = text.substr(p.open + 1, p.after - p.open - 2);
                for (std::size_t at = 0;;) {
                    const optfound q = findoparg(arg, at, on.name, on.min);
                    if (!q.found()) break;
                    const std::string v = arg.substr(q.open + 1, q.after - q.open - 2);
                    const std::string rep = tp.subst(v);
                    arg.replace(q.start, q.after - q.start, rep);
                    // Goes on behind the replacement. A template that yields the same option name
                    // again would otherwise be replaced without end.
                    at = q.start + rep.size();
                }
                text.replace(p.open + 1, p.after - p.open - 2, arg);
                // The replaced argument may have another length, so the place after its ")" is
                // computed from the new one.
                from = p.open + 1 + arg.size() + 1;
            }
            const optfound o = findoparg(text, findstartops(text), on.name, on.min);
            if (o.found()) {
                const std::string arg = text.substr(o.open + 1, o.after - o.open - 2);
                removeoption(text, o.start, o.after);
                // The last value given, for "=" and the dots to repeat; g is the number of the
                // current element.
                std::string remembered;
                int g = 0;
                std::vector<std::string> els = elements(arg);
                for (std::size_t k = 0; k < els.size(); ++k) {
                    std::string e = els[k];
                    if (e == ".") {
                        // A dot uses up a number without writing an option and forgets the value:
                        // "a . = b" gives p1(a) and p4(b) only, since the "=" has nothing to
                        // repeat.
                        ++g;
                        remembered.clear();
                        continue;
                    }
                    if (e == "=") {
                        ++g;
                        if (!remembered.empty()) append_word(text, "p" + std::to_string(g) + "(" + tp.subst(remembered) + ")");
                        continue;
                    }
                    if (split_dots(e)) {
                        if (!e.empty()) {
                            ++g;
                            remembered = quoted_element(e, rmquotes);
                            append_word(text, "p" + std::to_string(g) + "(" + tp.subst(remembered) + ")");
                        }
                        // Dots are allowed only at the end of the list.
                        if (k + 1 < els.size()) fail(invalid_list(optname, arg));
                        // The open end is recorded for p_factordot: "a b .." gives p1(a) p2(b)
                        // pstar(3 b), where 3 is the first number to fill.
                        if (!remembered.empty())
                            append_word(text, "pstar(" + std::to_string(g + 1) + " " + tp.subst(remembered) + ")");
                        break;
                    }
                    ++g;
                    remembered = quoted_element(e, rmquotes);
                    append_word(text, "p" + std::to_string(g) + "(" + tp.subst(remembered) + ")");
                }
            }
    });
}

// --- factordot, combine, combop, expandarg ------------------------------------------

int p_factordot() {
    std::string f, m;
    read_target(f, m);
    parse_options();
    const int n = findopta("n", 1, 1);
    check_options();
    return rewrite(f, m, [&](std::string& text) {
            // Collected apart and appended after the loop. With n 4, "y, p1(a) pstar(2 b)" becomes
            // "y, p1(a) p2(b) p3(b) p4(b)".
            std::string added;
            for (;;) {
                const optfound o = findoparg(text, findstartops(text), "pstar", 5);
                if (!o.found()) break;
                const std::string arg = trim(text.substr(o.open + 1, o.after - o.open - 2));
                removeoption(text, o.start, o.after);
                if (arg.empty()) continue;
                std::size_t e = 0;
                while (e < arg.size() && std::isdigit(static_cast<unsigned char>(arg[e]))) ++e;
                // The argument must start with the number to fill from; other text gives 198.
                if (e == 0) fail(error(198));
                const int k = std::atoi(arg.substr(0, e).c_str());
                const std::string rest = trim(arg.substr(e));
                // When the number is already beyond n, the pstar option just disappears.
                for (int j = k; j <= n; ++j) append_word(added, "p" + std::to_string(j) + "(" + rest + ")");
            }
            append_word(text, added);
    });
}

// Gathers the arguments of every option matching (name, min) in the search
// region, removing each; with exact only options named exactly so count.
bool gather(std::string& text, bool wholetext, const std::string& name, int min, bool exact,
            bool rightmost, std::string& gathered) {
    bool found = false;
    for (;;) {
        // Found anew in each round because the removal has changed the text. Every round removes
        // one option, so the loop ends.
        const std::size_t from = wholetext ? 0 : findstartops(text);
        optfound o = findoparg(text, from, name, min);
        while (o.found() && exact && text.compare(o.start, o.open - o.start, name) != 0)
            o = findoparg(text, o.after, name, min);
        if (!o.found()) break;
        found = true;
        const std::string arg = trim(text.substr(o.open + 1, o.after - o.open - 2));
        removeoption(text, o.start, o.after);
        // An option with an empty argument is removed but adds nothing, and under rightmost it
        // does not replace an earlier value.
        if (arg.empty()) continue;
        // The search runs from left to right, so the last one wins: "c(a) c(b)" gives "b", and
        // without rightmost "a b".
        if (rightmost) gathered = arg;
        else append_word(gathered, arg);
    }
    return found;
}

int p_combine() {
    std::string f, m;
    read_target(f, m);
    if (gettok(prsestd)[0] != '\0') fail(error(197));
    return rewrite(f, m, [&](std::string& text) {
            // Each option is taken out and put back at the end, which also sorts them by number:
            // "y, p1(a) p2(b) p1(c)" becomes "y, p1(a c) p2(b)". Options from p21 on are not
            // touched.
            for (int k = 1; k <= 20; ++k) {
                const std::string nm = "p" + std::to_string(k);
                std::string g;
                gather(text, false, nm, static_cast<int>(nm.size()), true, false, g);
                if (!g.empty()) append_word(text, nm + "(" + g + ")");
            }
    });
}

int p_combop() {
    std::string f, m;
    read_target(f, m);
    parse_options();
    char optname[64] = "";
    findargn("option", 2, optname, sizeof optname, 1);
    const bool opsin = findopt("opsin", 3, 0) == 1;
    const bool rightmost = findopt("rightmost", 1, 0) == 1;
    check_options();
    if (optname[0] == '\0') fail(error(197));
    return rewrite(f, m, [&](std::string& text) {
            const opname on = procopname(optname, false);
            std::string g;
            // opsin widens the search to the text before the comma. The gathered option is written
            // back once under its full name: for COLor, "y, col(red) x color(blue)" becomes "y, x
            // color(red blue)".
            gather(text, opsin, on.name, on.min, false, rightmost, g);
            if (!g.empty()) append_word(text, on.name + "(" + g + ")");
    });
}

int p_expandarg() {
    std::string f, m;
    read_target(f, m);
    parse_options();
    char optname[64] = "";
    findargn("option", 2, optname, sizeof optname, 1);
    const int n = findopta("n", 1, 21);
    check_options();
    if (optname[0] == '\0') fail(error(197));
    // The default of 21 lies outside 1 to 20 on purpose of this test, so leaving n out is refused
    // like a wrong value.
    if (const int rc = chkrange(optname, n, 1, 20); rc != 0) fail(rc);
    const std::string text = macro_text(m);
    // A list that opens with "=" or dots has no value to repeat yet and gets ".".
    std::string remembered = ".";
    std::vector<std::string> out;
    try {
        const std::vector<std::string> els = elements(text);
        for (std::size_t k = 0; k < els.size(); ++k) {
            std::string e = els[k];
            if (e == "=") {
                out.push_back(remembered);
                continue;
            }
            if (split_dots(e)) {
                if (!e.empty()) {
                    remembered = quoted_element(e, false);
                    out.push_back(remembered);
                }
                // As in p_factor, dots must come last. They then repeat the last value up to n
                // elements: "a b .." with n 4 gives "a b b b". Elements written out are kept even
                // beyond n.
                if (k + 1 < els.size()) fail(invalid_list(optname, text));
                while (!remembered.empty() && static_cast<int>(out.size()) < n) out.push_back(remembered);
                break;
            }
            // A single dot is an ordinary element here and is kept, unlike in p_factor, where it
            // skips a number.
            remembered = quoted_element(e, false);
            out.push_back(remembered);
        }
    } catch (const parse_failure&) {
        macerase(f.c_str());
        throw;
    }
    std::string list;
    for (const auto& e : out) append_word(list, e);
    // The source was copied above, so f may name the same macro as m. An empty source stores an
    // empty list.
    macerase(f.c_str());
    store(f, list);
    return 0;
}

int usparsecmd() {
    const std::string w = gettok(prsestd);
    try {
        if (w == "expand") return p_expand();
        if (w == "factor") return p_factor();
        if (w == "factordot") return p_factordot();
        if (w == "combine") return p_combine();
        if (w == "combop") return p_combop();
        // Only this name may be shortened, down to "canon". The upper limit of 12 is its full
        // length.
        if (w.size() >= 5 && w.size() <= 12 && std::string("canonicalize").compare(0, w.size(), w) == 0)
            return p_canon();
        if (w == "expandarg") return p_expandarg();
        if (w == "comma") return p_comma();
        return error(197);
    } catch (const parse_failure& e) {
        // The message has been printed where the failure arose, so only the code is left to
        // return.
        return e.rc;
    }
}

}  // namespace

void register_builtins_usparse(builtin_binder& b) { b.bind("usparsecmd", usparsecmd); }

}  // namespace talvo
