// gettoken, tokenize and args: the commands with which programs take their
// arguments apart into macros.
#include "engine/lang/args_cmds.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/macros.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/scratch_pool.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Cuts text taken from a macro or the command line into tokens and stores the pieces as macros.
// stgettok and sttoken first read their own syntax with gettok, then point the same tokenizer at a
// scratch copy of the text and read it with gettoklong. That tokenizer state is shared, so a
// tokhold_guard is set up before the switch to the copy. Locals are stored with an underscore in
// front, and the numbered locals that gotok writes are the ones stargs_u reads.
bool tokis(const char* t, const char* s) { return std::strcmp(t, s) == 0; }

int breakflag() { return breakcode(); }

// The floor of 1 leaves room for a terminator, so bufsize() - 1 in sttoken is not negative when it
// is cast to an unsigned size.
int bufsize() { return std::max(curcmd.macrolen, 1); }

// Sets the permissions of a command whose own syntax ends in options only
// and parses them; the tokenizer stands before the comma.
int parse_options_only() {
    return parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                  .opable = perm_allowed});
}

// The argument of an option that names a local macro: found tells whether
// the option was given, arg receives its text.
void lmacname_arg(const char* name, int min, char (&arg)[64], bool& found) {
    findargn(name, min, arg, sizeof arg, 1);
    // optl.lastio tells about the latest lookup, so it is read before another findargn or findopt
    // call can change it.
    found = optl.lastio != 0;
}

// The stored name of a local macro named by an option, or empty when the
// option was not given. 0 or 198.
int lmacname_stored(bool found, const char* arg, std::string& stored) {
    // An option that was not given leaves stored empty, and stgettok tests for that emptiness
    // before it touches the macro.
    if (!found) return 0;
    char out[34];
    if (const int rc = chklmname(out, arg); rc != 0) return rc;
    stored = out;
    return 0;
}

// A numbered local's name: "_" and digits, the first of them 1-9.
bool is_numbered_local(const char* name) {
    // "_1" and "_10" pass; "_0", "_01" and "_1a" do not. A bare "_" fails on its terminator,
    // before name + 2 is looked at.
    if (name[0] != '_' || name[1] < '1' || name[1] > '9') return false;
    for (const char* p = name + 2; *p != '\0'; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

}  // namespace

// --- gettoken -----------------------------------------------------------------------------

int stgettok_macname(std::string& stored) {
    const char* t = gettok(prsestd);
    if (tokis(t, "(")) {
        t = gettok(prsestd);
        bool global;
        if (tokis(t, "global")) global = true;
        else if (tokis(t, "local")) global = false;
        else return error(198);
        if (!tokis(gettok(prsestd), ")")) return error(198);
        t = gettok(prsestd);
        if (t[0] == '\0') return error(198);
        // (global) x is stored as "x", while (local) x and plain x both become "_x". chkname then
        // judges the whole stored name, prefix included.
        stored = global ? std::string(t) : std::string("_") + t;
    } else {
        if (t[0] == '\0') return error(198);
        stored = std::string("_") + t;
    }
    return chkname(stored.c_str(), 1);
}

void qedsave(const std::string& stored, char c) {
    if (stored.empty()) return;
    const char text[2] = {c, '\0'};
    macresave(stored.c_str(), text);
}

int stgettok() {
    std::string name1, name2, source;
    if (const int rc = stgettok_macname(name1); rc != 0) return rc;
    if (!tokis(gettok(prsestd), ":")) {
        // Without a colon here a second target must follow. The token goes back so that
        // stgettok_macname can read it from the start, with a (global) or (local) in front if
        // there is one.
        ungettok();
        if (const int rc = stgettok_macname(name2); rc != 0) return rc;
        if (!tokis(gettok(prsestd), ":")) return error(198);
    }
    if (const int rc = stgettok_macname(source); rc != 0) return rc;

    std::string delims = " ";
    std::string match, qed;
    bool quotes = false;
    int bind = 0;
    if (const char* t = gettok(prsestd); t[0] != '\0') {
        if (!tokis(t, ",")) return notalow(t);
        ungettok();
        if (const int rc = parse_options_only(); rc != 0) return rc;
        char chars[504];
        findargn("parse", 1, chars, sizeof chars, 1);
        if (optl.lastio != 0) delims = chars;
        quotes = findopt("quotes", 1, 0) == 1;
        char matcharg[64], qedarg[64];
        bool hasmatch = false, hasqed = false;
        lmacname_arg("match", 1, matcharg, hasmatch);
        bind = findopt("bind", 4, 0) == 1 ? 1 : 0;
        lmacname_arg("qed", 3, qedarg, hasqed);
        if (const int rc = chkopt(); rc != 0) return rc;
        // Both names are checked before any macro is written, so a bad option leaves the targets
        // as they were.
        if (const int rc = lmacname_stored(hasmatch, matcharg, match); rc != 0) return rc;
        if (const int rc = lmacname_stored(hasqed, qedarg, qed); rc != 0) return rc;
    }

    charmark mark;
    char* text = allocmacro();
    if (text == nullptr) return 9710;
    char* tok = allocmacro();
    if (tok == nullptr) return 9710;
    // The source is copied before a target is written, so it may be a target too, as in "gettoken
    // first rest : rest".
    macuseshort(source.c_str(), text, bufsize());

    tokhold_guard hold;  // the command line's tokenizer state comes back
    settok(text);
    const delimset set(delims.c_str());
    gettoklong(tok, set, bind);
    // start has to stand on the token's first character, because the match branch takes start + 1
    // as the first character inside the parentheses.
    char* start = tokstate.lc_ptr != nullptr ? tokstate.lc_ptr : tokstate.c_ptr;

    if (!match.empty() && tok[0] == '(') {
        int unclosed = 0;
        char* after = pbrackets(start, &unclosed);
        // On unbalanced parentheses name1 is erased and qed becomes 0, while name2 and the match
        // macro keep their old contents.
        if (unclosed != 0 || after[-1] != ')') {
            outlevs.c_outlev = 3;
            spout21("parentheses unbalanced\n");
            macerase(name1.c_str());
            qedsave(qed, '0');
            return 132;
        }
        // With "(a b) c", after points just past the closing parenthesis. Zeroing that parenthesis
        // makes start + 1 read "a b" for name1, and name2 receives " c" with its blank.
        after[-1] = '\0';  // the closing parenthesis ends emname1's text
        int rc = macresave(name1.c_str(), start + 1);
        if (rc == 0 && !name2.empty()) rc = macresave(name2.c_str(), after);
        if (rc != 0) macerase(match.c_str());
        else macresave(match.c_str(), "(");
        qedsave(qed, '0');
        return rc;
    }

    if (!match.empty()) macerase(match.c_str());
    int rc;
    // A leading quote in tok marks a quoted token and is not part of its contents, hence tok + 1.
    // The quotes option only chooses which routine stores it; qed is 1 either way.
    if (tok[0] == '"') {
        rc = quotes ? macresaveq(name1.c_str(), tok + 1) : macresave(name1.c_str(), tok + 1);
        qedsave(qed, '1');
    } else {
        rc = macresave(name1.c_str(), tok);
        qedsave(qed, '0');
    }
    // c_ptr still points into the scratch copy, just after the token, so the remainder has to be
    // stored before hold goes out of scope.
    if (rc == 0 && !name2.empty()) rc = macresave(name2.c_str(), tokstate.c_ptr);
    return rc;
}

// --- tokenize -----------------------------------------------------------------------------

void rm_arg_macros() {
    void* p = dmnext(nullptr, nullptr, macstate.typelmac, nullptr);
    while (p != nullptr) {
        // The successor is fetched first, because p can no longer be used to step on once dmrm has
        // removed it.
        void* next = dmnext(p, nullptr, macstate.typelmac, nullptr);
        if (is_numbered_local(dm_name(p))) dmrm(p);
        p = next;
    }
}

int gotok(const char* delims) {
    // Without this, splitting two tokens after an earlier run of five would leave the old locals 3
    // to 5 in place. They are gone even if the buffer allocation below fails.
    rm_arg_macros();
    charmark mark;
    char* buf = allocmacro();
    if (buf == nullptr) return 9710;
    const delimset set(delims);
    for (int i = 1;; ++i) {
        gettoklong(buf, set, 0);
        if (buf[0] == '\0') break;
        // The quote mark in front is dropped from the value. It also keeps an empty quoted token
        // from looking like the empty buffer that ends the loop.
        const char* value = buf[0] == '"' ? buf + 1 : buf;
        const std::string name = "_" + std::to_string(i);
        if (const int rc = macresave(name.c_str(), value); rc != 0) return rc;
    }
    return 0;
}

int sttoken() {
    char* p = tokstate.c_ptr;
    while (*p == ' ') ++p;
    char* b = p;
    char* e = nullptr;
    char* after = nullptr;
    if (*p == '"') {
        int unclosed = 0;
        after = psimplequotes(p, &unclosed);
        if (unclosed != 0) return error(198);
        b = p + 1;
        e = after - 1;
    } else if (p[0] == '`' && p[1] == '"') {
        int depth = 0;
        after = pcompoundquotes(p, &depth);
        // The shortest compound-quoted string is its four delimiter characters with nothing
        // between them; two are cut from each end below.
        if (depth != 0 || after - p < 4) return error(198);
        b = p + 2;
        e = after - 2;
    } else {
        // Unquoted text runs to the first comma or to the end of the line, so text that itself
        // contains a comma has to be quoted.
        char* comma = std::strchr(p, ',');
        e = after = comma != nullptr ? comma : p + std::strlen(p);
    }

    settok(after);
    std::string delims = " ";
    if (const char* t = gettok(prsestd); t[0] != '\0') {
        if (!tokis(t, ",")) return error(198);
        ungettok();
        if (const int rc = parse_options_only(); rc != 0) return rc;
        char chars[79];
        findargn("parse", 1, chars, sizeof chars, 1);
        if (optl.lastio != 0) delims = chars;
        if (const int rc = chkopt(); rc != 0) return rc;
    }

    charmark mark;
    char* text = allocmacro();
    if (text == nullptr) return 9710;
    // The text between b and e is followed by a quote, a comma or the line's end, so it is copied
    // to get its own terminator. Text longer than the buffer is cut to bufsize() - 1 characters.
    const std::size_t n = std::min(static_cast<std::size_t>(e - b), static_cast<std::size_t>(bufsize() - 1));
    std::memcpy(text, b, n);
    text[n] = '\0';
    tokhold_guard hold;
    settok(text);
    return gotok(delims.c_str());
}

// --- args ---------------------------------------------------------------------------------

int stargs_u(char* buf) {
    for (int i = 1;; ++i) {
        const char* t = gettok(prsestd);
        if (t[0] == '\0') break;
        const std::string stored = std::string("_") + t;
        if (const int rc = chkname(stored.c_str(), 1); rc != 0) return rc;
        // For "args a b", local 1 goes to _a and local 2 to _b. Names are handled one at a time,
        // so those before an invalid name have already been set.
        macuseshort(("_" + std::to_string(i)).c_str(), buf, bufsize());
        if (const int rc = macresave(stored.c_str(), buf); rc != 0) return rc;
    }
    return breakflag();
}

int stargs() {
    charmark mark;
    char* buf = allocmacro();
    if (buf == nullptr) return 9710;
    return stargs_u(buf);
}

void register_builtins_args(builtin_binder& b) {
    b.bind("stgettok", stgettok);
    // sttoken is bound rather than gotok, which expects the tokenizer to stand on the text
    // already.
    b.bind("sttoken", sttoken);
    b.bind("stargs", stargs);
}

}  // namespace talvo
