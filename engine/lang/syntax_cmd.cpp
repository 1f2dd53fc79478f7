// The syntax command: the description compiler, the anything and name-list
// readers, and the handler that runs the parse engine on local macro 0.
#include "engine/lang/syntax_cmd.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/builtin_table.h"
#include "engine/lang/lexical.h"
#include "engine/lang/parse_cmd.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

// Compiles a syntax description into local macros and then runs the parse engine on them. compile
// reads the shared tokenizer in a fixed order: a list element, then if, in, using, "=" and weights
// in any order, then the options. The anything and name-list forms yield no macro text; their
// settings go into syntaxrun.anystate, which doanything and donamelist consult when they collect
// the words into a macro. Look-ahead works by saving the tokenizer position and restoring it, so
// an element that is not recognised stays unread for the next reader.
syntaxrundf syntaxrun;

namespace {

// Element buffers hold 79 characters, the options 5399; a description
// whose compiled text would not fit is refused like any malformed one.
constexpr std::size_t kElemMax = 79;
constexpr std::size_t kOptsMax = 5399;
// The code for any malformed description; parsesyntax turns whatever compile returns into error
// 197.
constexpr int kBad = 197;
// doanything accepts 49 open parentheses and brackets at once and refuses the fiftieth.
constexpr int kMaxNest = 49;

bool tokis(const char* t, const char* w) { return std::strcmp(t, w) == 0; }

int readint(int* out) {
    const char* t = gettok(prsenum);
    if (chkifint(t) != 0 || cnvstoi(t, out) != 0) return kBad;
    return 0;
}

// "]" closing a bracketed element.
int closebr(bool br) {
    // Without an opening bracket no token is read, so the next element stays in place.
    if (!br) return 0;
    return tokis(gettok(prsestd), "]") ? 0 : kBad;
}

bool isweightword(const char* t) {
    return cmdcmp(t, "aweight", 2) || cmdcmp(t, "fweight", 2) || cmdcmp(t, "pweight", 2) || cmdcmp(t, "iweight", 2);
}

int parsevarlist(bool br, const std::string& w, std::string& out) {
    // The text starts with the status, then the kind, then the limits: "[varlist(min=2 numeric)]"
    // becomes "opt ex min(2) numeric".
    out = br ? "opt" : "required";
    if (w == "varlist") out += " ex";
    else if (w == "varname") out += " ex max(1)";
    else if (w == "newvarlist") out += " new";
    else out += " new max(1)";
    if (tokis(gettok(prsestd), "(")) {
        for (;;) {
            // Copied, because the gettok calls below reuse the token buffer.
            const std::string t = gettok(prsestd);
            if (t == ")") break;
            const char* tc = t.c_str();
            int n = 0;
            if (cmdcmp(tc, "default", 3)) {
                if (!tokis(gettok(prsestd), "=")) return kBad;
                const std::string v = gettok(prsestd);
                // "all" is accepted but adds nothing to the text.
                if (v == "none" || v == "empty") out += " none";
                else if (v != "all") return kBad;
            } else if (t == "min" || t == "max") {
                if (!tokis(gettok(prsestd), "=") || readint(&n) != 0) return kBad;
                out += " " + t + "(" + std::to_string(n) + ")";
            } else if (cmdcmp(tc, "numeric", 3) || cmdcmp(tc, "string", 3) || cmdcmp(tc, "generate", 3)) {
                out += " " + t;
            } else if (t == "ts") {
                out += " ts";
            } else {
                return kBad;
            }
            // Checked on each round, so a long list is refused early instead of growing the text
            // without bound.
            if (out.size() > kElemMax) return kBad;
        }
    } else {
        // The token was not "(" and belongs to whatever comes next.
        ungettok();
    }
    return closebr(br);
}

// Fills syntaxrun.anystate directly and relies on parsesyntax having reset it; fields not set here
// keep their reset values. On failure the state may be half filled, and parsesyntax clears it
// again.
int parseanything(bool br, const std::string& w) {
    anythingdf& a = syntaxrun.anystate;
    a.kind = w == "anything" ? 1 : 2;
    a.required = br ? 0 : 1;
    // A single name is a list of at most one, so both forms can share the count check in
    // donamelist.
    a.most = w == "name" ? 1 : memlimits.maxmaxvar;
    // word is what messages call the element, macro is where its text goes; "id=" and "name="
    // replace them below.
    std::snprintf(a.word, sizeof a.word, "%s", a.kind == 1 ? "something" : w.c_str());
    std::snprintf(a.macro, sizeof a.macro, "%s", a.kind == 1 ? "_anything" : "_namelist");
    if (tokis(gettok(prsestd), "(")) {
        for (;;) {
            const std::string t = gettok(prsestd);
            if (t == ")") break;
            if (t == "id") {
                if (!tokis(gettok(prsestd), "=")) return kBad;
                const char* v = gettok(prsestd);
                // A quoted token still carries its opening quote, which must not count towards the
                // 32 characters.
                if (v[0] == '"') ++v;
                if (v[0] == '\0' || std::strlen(v) > 32) return kBad;
                std::snprintf(a.word, sizeof a.word, "%s", v);
            } else if (t == "name") {
                if (!tokis(gettok(prsestd), "=")) return kBad;
                char lm[33];
                if (chklmname(lm, gettok(prsestd)) != 0) return kBad;
                std::snprintf(a.macro, sizeof a.macro, "%s", lm);
            } else if (a.kind == 1 && t == "equalok") {
                a.equalok = 1;
            } else if (a.kind == 1 && t == "everything") {
                a.everything = 1;
            } else if (w == "namelist" && (t == "min" || t == "max")) {
                int n = 0;
                if (!tokis(gettok(prsestd), "=") || readint(&n) != 0 || n < 1 || n > memlimits.maxmaxvar) return kBad;
                (t == "min" ? a.least : a.most) = n;
            } else if (a.kind == 2 && t == "local") {
                a.local = 1;
            } else {
                return kBad;
            }
        }
        // Compared after the list is complete, since min and max may come in either order.
        if (a.least > a.most) return kBad;
    } else {
        ungettok();
    }
    return closebr(br);
}

// if, in, using: "opt" or "required", " noprefix" for "/".
int parsecmd(bool br, std::string& out) {
    out = br ? "opt" : "required";
    if (tokis(gettok(prsestd), "/")) out += " noprefix";
    else ungettok();
    return closebr(br);
}

int parseexp(bool br, std::string& out) {
    out = br ? "opt" : "required";
    // t points at the shared token buffer, so it has to be tested before the next gettok.
    const char* t = gettok(prsestd);
    if (tokis(t, "/")) {
        out += " noprefix";
        t = gettok(prsestd);
    }
    if (!tokis(t, "exp")) return kBad;
    return closebr(br);
}

// The weight words after "["; the first word is in token.
int parsewgt(std::string& out) {
    out.clear();
    unsigned seen = 0;
    const char* t = tokstate.token;
    while (isweightword(t)) {
        const char* code = cmdcmp(t, "aweight", 2) ? "aw" : cmdcmp(t, "fweight", 2) ? "fw" : cmdcmp(t, "pweight", 2) ? "pw" : "iw";
        // One bit for the first letter of the code, so the same weight written in two spellings
        // still counts as a repetition.
        const unsigned bit = 1u << (code[0] - 'a');
        if (seen & bit) return kBad;
        seen |= bit;
        // Codes follow one another with a leading blank: "[aweight fweight/]" gives " aw fw
        // noprefix".
        out += " ";
        out += code;
        t = gettok(prsestd);
    }
    if (tokis(t, "/")) {
        out += " noprefix";
        t = gettok(prsestd);
    }
    // A weight clause is recognised only after "[", so the closing bracket is required without
    // asking closebr.
    return tokis(t, "]") ? 0 : kBad;
}

// One option declaration (its first token in token) appended to out.
int parseonedecl(bool optional, std::string& out) {
    std::string decl = tokstate.token;
    tokposdf pos;
    // Marks the place behind the option name, to return to if no "(" follows.
    stattok(&pos);
    if (tokis(gettok(prsestd), "(")) {
        // The argument is copied as raw text up to the first ")", not token by token, so it cannot
        // contain a ")" itself.
        char* close = std::strchr(tokstate.c_ptr, ')');
        if (close == nullptr) return kBad;
        decl += "(";
        // "+" marks a required option: "level(integer)" becomes "level(+integer)", and a plain
        // "replace" becomes "replace+". Inside brackets both stay unmarked, and so does "*".
        if (!optional) decl += "+";
        decl.append(tokstate.c_ptr, static_cast<std::size_t>(close - tokstate.c_ptr));
        decl += ")";
        // The tokenizer has not seen the copied text, so it is moved past the ")".
        settok(close + 1);
    } else {
        resettok(&pos);
        if (!optional && decl != "*") decl += "+";
    }
    out += decl;
    out += " ";
    return out.size() > kOptsMax ? kBad : 0;
}

int parseoptions(std::string& out) {
    const char* t = gettok(prsestd);
    if (t[0] == '\0') return 0;
    // Tells whether the reader is inside "[ ]", where options are optional. The bracket may open
    // before the comma or between options: ", a [b]" gives "a+ b ".
    bool open = false;
    if (tokis(t, "[")) {
        open = true;
        t = gettok(prsestd);
    }
    if (!tokis(t, ",")) return kBad;
    for (;;) {
        t = gettok(prsestd);
        if (t[0] == '\0') break;
        if (tokis(t, "[")) {
            if (open) return kBad;
            open = true;
        } else if (tokis(t, "]")) {
            if (!open) return kBad;
            open = false;
        } else if (tokis(t, ",") || tokis(t, "(") || tokis(t, ")")) {
            return kBad;
        } else if (const int rc = parseonedecl(open, out); rc != 0) {
            return rc;
        }
    }
    return open ? kBad : 0;
}

// The compiled text of each element; an empty string means the element was not given.
struct compiled {
    std::string varlist, in, iff, exp, weight, usng, options;
};

int compile(compiled& c) {
    tokposdf pos;
    // Saved before a possible "[", so going back returns the bracket as well as the word.
    stattok(&pos);
    bool br = tokis(gettok(prsestd), "[");
    std::string w = br ? gettok(prsestd) : tokstate.token;
    int rc = 0;
    if (w == "varlist" || w == "varname" || w == "newvarlist" || w == "newvarname") {
        rc = parsevarlist(br, w, c.varlist);
    } else if (w == "anything" || w == "name" || w == "namelist") {
        rc = parseanything(br, w);
    } else {
        resettok(&pos);
    }
    if (rc != 0) return rc;
    bool hasexp = false, haswgt = false;
    for (;;) {
        stattok(&pos);
        br = tokis(gettok(prsestd), "[");
        w = br ? gettok(prsestd) : tokstate.token;
        if (w == "if" || w == "in" || w == "using") {
            std::string& dst = w == "if" ? c.iff : w == "in" ? c.in : c.usng;
            // parsecmd starts its text with "opt" or "required", so a non-empty string shows that
            // the element was given before.
            if (!dst.empty()) return kBad;
            rc = parsecmd(br, dst);
        } else if (w == "=") {
            if (hasexp) return kBad;
            hasexp = true;
            rc = parseexp(br, c.exp);
        } else if (br && isweightword(w.c_str())) {
            if (hasexp || haswgt) return kBad;
            haswgt = true;
            rc = parsewgt(c.weight);
        } else {
            // An unread "[" may open the options, as in "[, ...]", so parseoptions must see it
            // again.
            resettok(&pos);
            break;
        }
        if (rc != 0) return rc;
    }
    if ((rc = parseoptions(c.options)) != 0) return rc;
    // The last check before the texts are stored; parsevarlist tests its length only inside a
    // parenthesised list.
    for (const std::string* s : {&c.varlist, &c.in, &c.iff, &c.exp, &c.weight, &c.usng})
        if (s->size() > kElemMax) return kBad;
    return 0;
}

// Tells a weight clause from a bracket belonging to the text by looking for a weight word followed
// by "=". The position is restored either way, so the caller sees the same input as before.
bool weight_clause_ahead() {
    tokposdf pos;
    stattok(&pos);
    const char* t = gettok(prsestd);
    const bool word = cmdcmp(t, "aweight", 2) || cmdcmp(t, "cellsize", 4) || cmdcmp(t, "frequency", 4) ||
                      cmdcmp(t, "fweight", 2) || cmdcmp(t, "iweight", 2) || cmdcmp(t, "pweight", 2) ||
                      cmdcmp(t, "weight", 1);
    const bool yes = word && tokis(gettok(prsestd), "=");
    resettok(&pos);
    return yes;
}

}  // namespace

// n selects one of the messages 1 to 6 and must stay in that range. The answer is 198 for each, so
// callers can return it directly.
int doanyerror(int n) {
    static const char* const texts[] = {"",
                                        "quotes do not match\n",
                                        "too many nested parentheses or brackets\n",
                                        "( closed by ]\n",
                                        "[ closed by )\n",
                                        "unmatched open parenthesis or bracket\n",
                                        "unmatched close parenthesis or bracket\n"};
    outlevs.c_outlev = 3;
    spout21((std::string("invalid ") + syntaxrun.anystate.word + ": " + texts[n]).c_str());
    return 198;
}

int doanything() {
    // Erased first, so an error or an empty element does not leave the text of an earlier run
    // behind.
    macerase(syntaxrun.anystate.macro);
    trimtokwhite();
    // The result is cut from the input between start and end, not joined from tokens, so inner
    // spacing and quotes survive.
    const char* start = tokstate.c_ptr;
    const char* end = nullptr;
    std::vector<char> stack;
    for (;;) {
        tokposdf before;
        stattok(&before);
        const std::string tok = gettok(prsestd);  // the look-ahead below reuses token
        const char* t = tok.c_str();
        if (t[0] == '\0') {
            if (!stack.empty()) return doanyerror(5);
            end = tokstate.c_ptr;
            break;
        }
        if (t[0] == '"' && tokstate.lc_ptr != nullptr && *tokstate.lc_ptr == '"') {
            int unclosed = 0;
            psimplequotes(tokstate.lc_ptr, &unclosed);
            if (unclosed) return doanyerror(1);
        }
        // Stop words count only outside parentheses and brackets, so in "(a, b) if x" the comma is
        // part of the text and "if" ends it.
        if (stack.empty()) {
            const bool stop = (!syntaxrun.anystate.everything && (tokis(t, "if") || tokis(t, "in") || tokis(t, "using"))) ||
                              (!syntaxrun.anystate.equalok && tokis(t, "=")) || tokis(t, ",") ||
                              (tokis(t, "[") && weight_clause_ahead());
            if (stop) {
                // The text ends where the stop token begins, and the tokenizer goes back so that
                // the token is read again by what follows.
                end = tokstate.lc_ptr != nullptr ? tokstate.lc_ptr : before.c_ptr;
                resettok(&before);
                break;
            }
        }
        if (tokis(t, "(") || tokis(t, "[")) {
            if (static_cast<int>(stack.size()) >= kMaxNest) return doanyerror(2);
            stack.push_back(t[0]);
        } else if (tokis(t, ")") || tokis(t, "]")) {
            if (stack.empty()) return doanyerror(6);
            // The stack holds the opening characters; a ")" over an open "[" is message 4, a "]"
            // over an open "(" message 3.
            if (stack.back() != (t[0] == ')' ? '(' : '[')) return doanyerror(t[0] == ')' ? 4 : 3);
            stack.pop_back();
        }
    }
    std::string text(start, static_cast<std::size_t>(end - start));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // An element left out is an error only if the description did not put it in brackets.
    if (text.empty()) return syntaxrun.anystate.required ? required(syntaxrun.anystate.word) : 0;
    return macresave(syntaxrun.anystate.macro, text.c_str()) == 0 ? 0 : 950;
}

int donamelist() {
    macerase(syntaxrun.anystate.macro);
    std::string names;
    int count = 0;
    for (;;) {
        tokposdf before;
        stattok(&before);
        const std::string t = gettok(prsestd);
        // A keyword ends the list and is given back, since it starts the next element.
        if (t.empty() || iskey(t.c_str())) {
            resettok(&before);
            break;
        }
        // The first unacceptable name ends the run with the checker's own code, and the macro
        // stays erased.
        const int rc = syntaxrun.anystate.local ? chklmname(nullptr, t.c_str()) : chkname(t.c_str(), 1);
        if (rc != 0) return rc;
        if (!names.empty()) names += ' ';
        names += t;
        ++count;
    }
    // Comes before the count check, so an optional list may be absent even when a minimum above
    // zero is set.
    if (count == 0) return syntaxrun.anystate.required ? required(syntaxrun.anystate.word) : 0;
    if (count < syntaxrun.anystate.least || count > syntaxrun.anystate.most) {
        const bool few = count < syntaxrun.anystate.least;
        outlevs.c_outlev = 3;
        spout21((std::string(syntaxrun.anystate.word) + ":  too " + (few ? "few" : "many") + " specified\n").c_str());
        return few ? 102 : 103;
    }
    return macresave(syntaxrun.anystate.macro, names.c_str()) == 0 ? 0 : 950;
}

int parsesyntax() {
    // Settings of an earlier description must not carry over into this one.
    syntaxrun.anystate = anythingdf{};
    syntaxrun.anystate.most = memlimits.maxmaxvar;
    compiled c;
    if (compile(c) != 0) {
        // A rejected description leaves no half-filled settings for the readers to use.
        syntaxrun.anystate = anythingdf{};
        return error(197);
    }
    const std::pair<const char*, const std::string*> out[] = {{"_varlist", &c.varlist}, {"_in", &c.in},
                                                              {"_if", &c.iff},         {"_exp", &c.exp},
                                                              {"_weight", &c.weight},  {"_using", &c.usng},
                                                              {"_options", &c.options}};
    // The texts of absent elements are stored too, as empty strings, so what an earlier
    // description left under these names is replaced.
    for (const auto& [name, text] : out)
        if (macresave(name, text->c_str()) != 0) return 950;
    return breakcode();
}

int stsyntax() {
    // The engine runs only on a complete set of macros; a compile error, a failed save or a break
    // returns here.
    if (const int rc = parsesyntax(); rc != 0) return rc;
    // Set just around the engine call and cleared whether stparse succeeds or reports an error, so
    // other users of the engine do not find it set.
    syntaxrun.issyntaxcmd = 1;
    const int rc = stparse();
    syntaxrun.issyntaxcmd = 0;
    return rc;
}

void register_builtins_syntax(builtin_binder& b) { b.bind("stsyntax", stsyntax); }

}  // namespace talvo
