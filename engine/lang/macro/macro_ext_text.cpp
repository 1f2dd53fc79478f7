// The text functions among the extended macro functions: word, label,
// the regular-expression functions with their process-wide cache, subinstr
// and piece.
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/vallab.h"
#include "engine/lang/lexical.h"
#include "engine/lang/macro/macro_ext.h"
#include "engine/lang/options.h"
#include "engine/lang/scratch_pool.h"
#include "engine/lang/strmatch.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/varlist.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/output/stringpiece.h"

namespace talvo {

namespace {

// Runs the text functions of the extended macro language: they read their arguments at the shared
// tokenizer, build a string and copy it into the caller's buffer through setresult, bounded by
// buflen(). Arguments are consumed strictly left to right, so the order of the gettok calls is the
// grammar. The regular-expression functions also share one cache: a match leaves its program and
// subject there for a later subexpression request, and a replacement drops the subject again. As
// buflen() is at least 1, buflen() - 1 cannot wrap.
std::size_t buflen() { return static_cast<std::size_t>(curcmd.macrolen > 1 ? curcmd.macrolen : 1); }
void setresult(char* buf, const std::string& text) { stccpy(buf, text.c_str(), buflen()); }
bool tokis(const char* t, const char* s) { return std::strcmp(t, s) == 0; }
bool at_end() { return gettok(prsestd)[0] == '\0'; }

// A positive-or-any integer token: true with its value.
bool intval(const char* t, int* out) { return chkifint(t) == 0 && cnvstoi(t, out) == 0; }

void textline(const char* text, unsigned char level) {
    const outlev_keeper keep;
    outlevs.c_outlev = level;
    spout21(text);
    newline();
}

// --- the regular-expression cache -------------------------------------------------

struct regex_cache {
    std::string expr;                   // text of the compiled expression
    std::unique_ptr<stregexp> prog;     // its compiled form, or null
    // Kept after the match because startp and endp in prog point into this text; regexsubexp reads
    // through them in a later call.
    std::unique_ptr<std::string> subj;  // the string of the last match, or null
};

regex_cache& rxcache() {
    static regex_cache c;
    return c;
}

// The compiled form of expr, compiled anew unless it is the cached text.
stregexp* rxcompile(const std::string& expr) {
    regex_cache& c = rxcache();
    // The pointer handed out still belongs to the cache and dies when a different expression is
    // compiled or the cache is reset.
    if (c.prog && c.expr == expr) return c.prog.get();
    // Both fields are emptied before compiling, so a failed stregcomp leaves no old text that a
    // later call could take for a hit.
    c.prog.reset();
    c.expr.clear();
    c.prog = stregcomp(expr.c_str());
    if (!c.prog) return nullptr;
    c.expr = expr;
    return c.prog.get();
}

// One argument of the regular-expression functions: the contents of a
// quoted string, or the word as typed; false when there is none.
bool rxarg(std::string& out) {
    charmark mark;
    char* b = allocmacro();
    if (!b) return false;
    gettoklong(b, prsestd, 0);
    // A quoted argument keeps its leading quote mark in the token, which tells an empty quoted
    // string, accepted here, from the end of the line.
    if (b[0] == '\0') return false;
    out = b[0] == '"' ? b + 1 : b;
    return true;
}

int regexsubexp(char* buf) {
    regex_cache& c = rxcache();
    // Both parts are needed: the program holds the positions and the subject holds the characters
    // they point at.
    if (!c.subj || !c.prog) {
        textline("a regular expression match function must be executed prior to retrieving a subexpression", 3);
        return required("regex");
    }
    int n = 0;
    if (!intval(gettok(prsenum), &n)) return error(198);
    // Index 0 is the whole match. A group with a null start or end is reported in the same way as
    // an index outside the table.
    if (n < 0 || n >= NSUBEXP || !c.prog->startp[n] || !c.prog->endp[n]) {
        textline("subexpression out of range", 3);
        return errornumlist(125, 1);
    }
    setresult(buf, std::string(c.prog->startp[n], c.prog->endp[n]));
    return 0;
}

}  // namespace

void reset_macro_regex_cache() {
    regex_cache& c = rxcache();
    c.subj.reset();
    c.prog.reset();
    c.expr.clear();
}

int wordfcn(char* buf) {
    const std::string t = gettok(prsestd);
    if (t == "count") {
        long n = 0;
        while (gettok(prsemat)[0] != '\0') ++n;
        setresult(buf, std::to_string(n));
        return 0;
    }
    int want = 0;
    // Positions count from 1, so 0 and negative numbers are refused along with text that is not an
    // integer.
    if (!intval(t.c_str(), &want) || want < 1) return error(198);
    if (!tokis(gettok(prsestd), "of")) return error(198);
    for (int i = 1; i <= want; ++i) {
        const char* w = gettok(prsemat);
        // With fewer words than asked for, the function succeeds without touching buf, so whatever
        // the caller put there stands.
        if (w[0] == '\0') return 0;
        if (i == want) setresult(buf, w[0] == '"' ? w + 1 : w);
    }
    return 0;
}

int labelfcn(char* buf) {
    std::string lblname;
    const char* t = gettok(prsestd);
    if (tokis(t, "(")) {
        const int v = genfindvar(gettok(prsevar));
        // A negative result is a return code with its sign turned; otherwise v is a position
        // counted from 1, hence the v - 1 below.
        if (v < 0) return -v;
        if (!tokis(gettok(prsestd), ")")) return error(198);
        lblname = dataset.lbllist[v - 1];
    } else {
        lblname = t;
        if (const int rc = chkname(lblname.c_str(), 1); rc != 0) return rc;
    }
    const std::string value = gettok(prsenum);
    if (value.empty()) return error(198);
    // A variable without a value label gives an empty name; it is treated like a label that is not
    // defined, with a null table.
    const vallabdf* table = lblname.empty() ? nullptr : vlfind(lblname.c_str());
    if (value == "maxlength") {
        if (const char* x = gettok(prsestd); x[0] != '\0') return notalow(x);
        // Stays 0 when there is no table, so asking for the maximum length of an undefined label
        // is not an error.
        std::size_t longest = 0;
        for (int i = 0; table && i < table->n; ++i) {
            const char* text = nullptr;
            std::int32_t raw = 0;
            vlgetofi(table, i, &text, &raw);
            if (text) longest = std::max(longest, std::strlen(text));
        }
        setresult(buf, std::to_string(longest));
        return 0;
    }
    // Without a length argument the text may fill the buffer up to its terminator; a given length
    // can only lower this limit.
    int maxlen = curcmd.macrolen - 1;
    bool strict = false;
    const char* x = gettok(prsenum);
    if (x[0] != '\0' && !tokis(x, ",")) {
        if (!intval(x, &maxlen) || maxlen < 0 || maxlen > curcmd.macrolen - 1) return error(198);
        x = gettok(prsestd);
    }
    if (x[0] != '\0') {
        if (!tokis(x, ",")) return error(198);
        // The comma goes back because macfcn_options expects to read it itself.
        ungettok();
        if (const int rc = macfcn_options(); rc != 0) return rc;
        strict = findopt("strict", 1, 0) == 1;
        if (const int rc = chkopt(); rc != 0) return rc;
    }
    double z = 0;
    // The number is checked before the table is consulted, so a malformed value gives 198 even
    // when no label is defined.
    if (cnvstoz(value.c_str(), &z, 1) != 0) return error(198);
    if (value != "." && table) {
        std::string text(kVlMaxText + 1, '\0');
        if (vlfindzval(table, text.data(), text.size(), z) == 1) {
            text.resize(std::strlen(text.c_str()));
            // The cut comes before the trimming, so a cut that ends on a blank leaves none behind:
            // "New York" with length 4 becomes "New " and then "New".
            if (text.size() > static_cast<std::size_t>(maxlen)) text.resize(static_cast<std::size_t>(maxlen));
            while (!text.empty() && text.back() == ' ') text.pop_back();
            setresult(buf, text);
            return 0;
        }
    }
    // Reached for ".", for a missing table and for a value without a label: the value comes back
    // as typed, or an empty result under strict.
    setresult(buf, strict ? "" : value);
    return 0;
}

int regexfcn(char* buf, int kind) {
    buf[0] = '\0';
    if (kind == 2) return regexsubexp(buf);
    std::string subject, expr, repl;
    if (!rxarg(subject) || !rxarg(expr)) return error(198);
    // One replacement is the default. A negative count never reaches 0 in the loop below, so it
    // replaces every match.
    int count = 1;
    if (kind == 0) {
        if (!at_end()) return error(198);
    } else {
        if (!rxarg(repl)) return error(198);
        if (const char* t = gettok(prsenum); t[0] != '\0') {
            if (!intval(t, &count)) return error(198);
            if (!at_end()) return error(198);
        }
        if (count == 0) {
            const outlev_keeper keep;
            outlevs.c_outlev = 1;
            spout21("Setting count to zero prevents all ");
            spout21("substitutions.  Original string will");
            spout21(" be returned.");
            newline();
            setresult(buf, subject);
            return 0;
        }
    }
    stregexp* prog = rxcompile(expr);
    if (!prog) return 909;
    regex_cache& c = rxcache();
    if (kind == 0) {
        // The match runs on the cached copy, not on the local subject, because the recorded
        // positions must outlive this call.
        c.subj = std::make_unique<std::string>(subject);
        setresult(buf, stregexec(prog, c.subj->c_str()) ? "1" : "0");
        return 0;
    }

    // The replacement reuses the cached program and moves its positions into the local subject,
    // which ends with this call. Dropping the cached string makes regexsubexp refuse instead of
    // following them.
    c.subj.reset();
    const std::size_t limit = buflen() - 1;  // characters the result may hold
    std::string out;
    const char* const start = subject.c_str();
    const char* p = start;
    // Searching goes on in the untouched subject, so inserted text is not matched again. The last
    // argument becomes true once p has left the start of the subject.
    while (count != 0 && *p != '\0' && stregexec(prog, p, p != start)) {
        const char* ms = prog->startp[0];
        const char* me = prog->endp[0];
        const std::size_t before = static_cast<std::size_t>(ms - p);
        if (out.size() + before + 2 >= buflen() || out.size() + before + repl.size() > limit) {
            error(136);
            return 136;
        }
        out.append(p, before);
        out += repl;
        if (count > 0) --count;
        // Example: replacing "x*" by "-" in "ab" with count -1 matches nothing at "a", giving
        // "-a", then the same at "b", giving "-a-b".
        if (me == p) {
            // An empty match where the search stands: keep one character and go on,
            // so the search always advances.
            out += *p;
            if (out.size() > limit) {
                error(136);
                return 136;
            }
            p = me + 1;
        } else {
            p = me;
        }
    }
    // The unmatched tail counts too: a result that does not fit ends in 136 and is not cut short.
    if (out.size() + std::strlen(p) > limit) {
        error(136);
        return 136;
    }
    out += p;
    setresult(buf, out);
    return 0;
}

int macsubfcn(char* buf) {
    std::string src;
    if (const int rc = getmacroname(src); rc != 0) return rc;
    std::string from, to;
    if (const int rc = getqstr(from); rc != 0) return rc;
    if (const int rc = getqstr(to); rc != 0) return rc;
    if (const int rc = macfcn_options(); rc != 0) return rc;
    const bool all = findopt("all", 3, 0) == 1;
    const bool word = findopt("word", 1, 0) == 1;
    char cname[67] = {};
    findargasis("count", 1, cname, sizeof cname);
    if (const int rc = chkopt(); rc != 0) return rc;
    // An empty search string would hit at every position, and with all and an empty replacement
    // pos would stand still forever.
    if (from.empty()) return error(198);
    std::string countmac;
    if (cname[0] != '\0') {
        // The count option holds a macro reference of its own, so the tokenizer is pointed at that
        // text for this block only. A bad name is refused before anything is replaced.
        const tokhold_guard hold;
        settok(cname);
        if (const int rc = getmacroname(countmac); rc != 0) return rc;
    }

    charmark mark;
    if (!allocmacro()) return 9710;
    const char* stored = macptr(src.c_str());
    // An undefined source macro counts as empty text, which gives an empty result and a count of
    // 0.
    std::string text = stored ? stored : "";
    if (text.size() >= buflen()) text.resize(buflen() - 1);
    long n = 0;
    std::size_t pos = 0;
    while (pos + from.size() <= text.size()) {
        // With word, the hit must have a blank or an end of the text on both sides; "cat" is found
        // in "a cat" but not in "cats".
        const bool hit = text.compare(pos, from.size(), from) == 0 &&
                         (!word || ((pos == 0 || text[pos - 1] == ' ') &&
                                    (pos + from.size() == text.size() || text[pos + from.size()] == ' ')));
        if (!hit) {
            ++pos;
            continue;
        }
        // A hit proves that text is at least as long as from, so the subtraction cannot wrap.
        if (text.size() - from.size() + to.size() >= buflen()) return error(1000);
        text.replace(pos, from.size(), to);
        ++n;
        if (!all) break;
        // Skipping the inserted text keeps a replacement that contains the search string from
        // being found again: "a" to "aa" in "aba" gives "aabaa" with n = 2.
        pos += to.size();
    }
    setresult(buf, text);
    // Written last, so a failed substitution leaves the count macro as it was; n is 1 at most
    // without all.
    if (!countmac.empty()) {
        if (const int rc = macresave(countmac.c_str(), std::to_string(n).c_str()); rc != 0) return rc;
    }
    return 0;
}

int macpiecefcn(char* buf) {
    int np = 0, nl = 0;
    // Piece numbers start at 1 and a piece is at least 2 wide; macrolen caps both.
    if (!intval(gettok(prsestd), &np) || np < 1 || np > curcmd.macrolen) return error(198);
    if (!intval(gettok(prsestd), &nl) || nl < 2 || nl > curcmd.macrolen) return error(198);
    if (!tokis(gettok(prsestd), "of")) return error(198);
    std::string text;
    // An open quote is accepted here and takes the rest of the line as its text, so options can
    // follow only a closed string.
    if (const int rc = read_quoted(true, &text); rc != 0) return rc;
    if (const int rc = macfcn_options(); rc != 0) return rc;
    const bool brk = findopt("break", 5, 1) == 1;
    if (const int rc = chkopt(); rc != 0) return rc;
    setresult(buf, stringpiece(np, nl, text.c_str(), brk));
    return 0;
}

}  // namespace talvo
