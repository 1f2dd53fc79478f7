// Options and option finders: collecting the options of a command line,
// the finders handlers ask with, and the report of options left over.
#include "engine/lang/options.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/base/builtin_row.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/safemalloc.h"
#include "engine/lang/lexical.h"
#include "engine/lang/numlist.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/varlist.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

// Both levels start equal; findlevellike resets the first from the second whenever the option is
// absent.
conflevdf conflev{95.0, 95.0};

namespace {

bool is_char_token(const char* t, char c) { return t[0] == c && t[1] == '\0'; }

// Longest option name searched in its negated form ("no" + name).
constexpr std::size_t kNegNameMax = 29;

struct safe_deleter {
    // Memory from safemalloc has to go back through safefree, so the default deleter would not do.
    void operator()(char* p) const noexcept { safefree(p); }
};
using scratch_ptr = std::unique_ptr<char, safe_deleter>;

// A scratch buffer of macrolen bytes, or null after "9701" at the error level.
scratch_ptr scratch_macro() {
    scratch_ptr p(static_cast<char*>(safemalloc(static_cast<std::size_t>(curcmd.macrolen > 0 ? curcmd.macrolen : 1))));
    if (!p) {
        spoutat(3, "9701\n");
    }
    return p;
}

// Marks the option the last search took.
void flag_last(unsigned char value) {
    // The flags are replaced, not added to: passing opt_matched alone takes back the consumed mark
    // that search set. lastio is 1-based, and 0 means there is nothing to mark.
    if (optl.lastio > 0) optl.optavbl[optl.lastio - 1] = value;
}

// Rereads the recorded options in typed order and takes the first unconsumed one whose name and
// form both fit. It moves the tokenizer and leaves its result in lastio, which the finders and
// flag_last rely on.
int search(const char* name, int min, int wantarg, bool lc) {
    for (int i = 0; i < optl.noptn; ++i) {
        // A taken option is passed over, so a repeated one, as in "sort sort", remains for chkopt
        // after a single search.
        if (optl.optavbl[i] & opt_consumed) continue;
        settok(optl.optlist[i]);
        const char* t = gettok(prseopt);
        if (!(lc ? cmdcmp_lc(t, name, min) : cmdcmp(t, name, min))) continue;
        // The name is marked before the form is checked, so an option typed with a missing or
        // unwanted argument is later reported as "incorrectly specified" rather than "not
        // allowed".
        optl.optavbl[i] |= opt_matched;
        const bool paren = is_char_token(gettok(prseopt), '(');
        if (paren != (wantarg != 0)) continue;
        // For a bare option the token just peeked at belongs to what follows and is put back; for
        // one with an argument the "(" stays read.
        if (!paren) ungettok();
        optl.optavbl[i] |= opt_consumed;
        optl.lastio = i + 1;
        return optl.lastio;
    }
    optl.lastio = 0;
    return 0;
}

int findopt_work(const char* name, int min, int dflt, bool lc) {
    if (search(name, min, 0, lc)) return 1;
    // The negated name needs two more letters at least: "sort" with minimum 4 is searched as
    // "nosort" with minimum 6. The plain form is tried first and wins.
    std::string neg = "no";
    neg.append(name, strnlen(name, kNegNameMax));
    if (search(neg.c_str(), min + 2, 0, lc)) return 0;
    return dflt;
}

int findoptv_work(const char* name, int min, double* values, int maxcount, int allowmissing, bool lc) {
    // Requests for a single number go to the comma-separated parser; its last argument has the
    // opposite sense of lc.
    if (maxcount < 2) return old_findoptv(name, min, values, maxcount, lc ? 0 : 1);
    if (!search(name, min, 1, lc)) return 0;
    const int n = znumlist(values, 1, maxcount, allowmissing ? nl_missingok : 0, ")", 0.0, 0.0);
    // znumlist leaves the ")" unread, so it must be the next token. Otherwise the option loses its
    // consumed mark and chkopt reports it.
    if (n < 0 || !is_char_token(gettok(prsestd), ')')) {
        flag_last(opt_matched);
        return 0;
    }
    return n;
}

// The argument of the option just found copied into a scratch buffer and
// handed to fill, which answers whether the option was written correctly.
// The tokenizer ends after the option's ")" in the command line.
template <class Fill>
void with_argument_copy(Fill fill) {
    // The option counts as wrongly written until fill accepts it, which also covers the return
    // when no buffer can be had.
    flag_last(opt_matched);
    scratch_ptr buf = scratch_macro();
    if (!buf) return;
    // cpyarg points the tokenizer into buf, which is freed on return, so the position in the
    // command line is remembered first.
    char* const argstart = wheretok();
    cpyarg(buf.get());
    const bool ok = fill(buf.get());
    // Leave the tokenizer in the line, not in the buffer given back.
    settok(argstart);
    moveto_opt_arg_end();
    if (ok) flag_last(opt_matched | opt_consumed);
}

}  // namespace

// ---------------------------------------------------------------------------
// collecting

int gettok_skipquote() {
    const char* t = gettok(prsestd);
    if (t[0] != '"' || tokstate.lc_ptr == nullptr) return 0;
    if (parse_quoted_string(nullptr, nullptr, nullptr, nullptr) != 0) return unmatchedquote();
    // The whole quoted text is reduced to one quote token, so a parenthesis inside the quotes is
    // not counted by moveto_opt_arg_end.
    tokstate.token[0] = '"';
    tokstate.token[1] = '\0';
    return 0;
}

int moveto_opt_arg_end() {
    // The option's own "(" has already been read, hence 1. For "a(b)c)" the level goes 1, 2, 1, 0
    // and the scan ends at the last parenthesis.
    int level = 1;
    for (;;) {
        if (const int rc = gettok_skipquote(); rc != 0) return rc;
        const char* t = tokstate.token;
        if (t[0] == '\0') return required(")");
        if (is_char_token(t, '(')) {
            ++level;
        } else if (is_char_token(t, ')') && --level == 0) {
            return 0;
        }
    }
}

int proption() {
    if (prsperm.opable == perm_notallowed) return notalow("options");
    const char* t = gettok(prseopt);
    // On each pass t is the first token of the next option; the end of the line or a further comma
    // ends the list.
    while (t[0] != '\0' && !is_char_token(t, ',')) {
        if (optl.noptn >= kMaxOptions) return error(1003);
        // Only a pointer to the start of the name is kept, so the command text must stay in place
        // for as long as the finders and chkopt run.
        optl.optlist[optl.noptn] = tokstate.lc_ptr != nullptr ? tokstate.lc_ptr : tokstate.c_ptr;
        optl.optavbl[optl.noptn] = 0;
        ++optl.noptn;
        t = gettok(prseopt);
        // The token after a name is either its "(", whose argument is skipped, or already the next
        // option, which the loop then records.
        if (is_char_token(t, '(')) {
            if (const int rc = moveto_opt_arg_end(); rc != 0) return rc;
            t = gettok(prseopt);
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// bookkeeping

void resetopt() {
    // Only the flags are cleared; the count and the recorded positions stay valid for a new round
    // of searches.
    for (int i = 0; i < optl.noptn; ++i) optl.optavbl[i] = 0;
}

int chkopt() {
    for (int i = 0; i < optl.noptn; ++i) {
        if (optl.optavbl[i] & opt_consumed) continue;
        if (optl.optavbl[i] & opt_string) return error(109);
        // The name is read again from the command line, so the message shows it as typed, with
        // "()" added when an argument followed.
        settok(optl.optlist[i]);
        const std::string name = gettok(prseopt);
        const bool paren = is_char_token(gettok(prseopt), '(');
        std::string msg = "option " + name + (paren ? "() " : " ");
        msg += (optl.optavbl[i] & opt_matched) ? "incorrectly specified\n" : "not allowed\n";
        outlevs.c_outlev = 3;
        spout21(msg.c_str());
        return 198;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// finders

int workopt(const char* name, int min, int wantarg) { return search(name, min, wantarg, false); }
int workopt_lc(const char* name, int min, int wantarg) { return search(name, min, wantarg, true); }

int findopt(const char* name, int min, int dflt) { return findopt_work(name, min, dflt, false); }
int findopt_lc(const char* name, int min, int dflt) { return findopt_work(name, min, dflt, true); }

// Uses the one-number case of findoptv, then relies on lastio to tell an absent option from a
// faulty one, since both give a count of 0.
int findopta(const char* name, int min, int dflt) {
    double v = 0.0;
    const int n = findoptv(name, min, &v, 1, 1);
    if (optl.lastio == 0) return dflt;
    // A value such as 2.5 fails the floor test, and the limits are tested before the cast because
    // converting an out-of-range double to int is undefined.
    if (n == 1 && v == std::floor(v) && v >= zminlong && v <= zmaxlong) return static_cast<int>(v);
    flag_last(opt_matched);
    return dflt;
}

int findoptv(const char* name, int min, double* values, int maxcount, int allowmissing) {
    return findoptv_work(name, min, values, maxcount, allowmissing, false);
}

int findoptv_lc(const char* name, int min, double* values, int maxcount, int allowmissing) {
    return findoptv_work(name, min, values, maxcount, allowmissing, true);
}

int old_findoptv(const char* name, int min, double* values, int maxcount, int exactcase) {
    if (!search(name, min, 1, exactcase == 0)) return 0;
    // The consumed mark is withdrawn until the closing parenthesis is reached, so each early
    // return below leaves the option flagged as incorrect.
    flag_last(opt_matched);
    int count = 0;
    for (;;) {
        double x = 0.0;
        if (cnvstoz(gettok(prsenum), &x, 1) != 0) return 0;
        // With maxcount 1, "(3,4)" stores 3 and then fails here at the 4; values may thus be
        // partly filled although 0 is returned.
        if (count >= maxcount) return 0;
        values[count++] = x;
        const char* sep = gettok(prsenum);
        if (is_char_token(sep, ')')) {
            flag_last(opt_matched | opt_consumed);
            return count;
        }
        if (!is_char_token(sep, ',')) return 0;
    }
}

char* cpyarg(char* buf) {
    char* const p = wheretok();
    char* end = p;
    // If the argument is not closed, end stays at p and the copy is empty.
    if (moveto_opt_arg_end() == 0 && tokstate.lc_ptr != nullptr) end = tokstate.lc_ptr;  // the ")"
    const std::size_t cap = static_cast<std::size_t>(curcmd.macrolen > 1 ? curcmd.macrolen - 1 : 0);
    const std::size_t n = std::min(static_cast<std::size_t>(end - p), cap);
    std::memcpy(buf, p, n);
    buf[n] = '\0';
    // The caller must move the tokenizer back before buf is released, as with_argument_copy does.
    settok(buf);
    return buf;
}

char* findargasis(const char* name, int min, char* dest, std::size_t size) {
    if (size > 0) dest[0] = '\0';
    if (!workopt(name, min, 1)) return dest;
    with_argument_copy([&](const char* arg) {
        const std::size_t n = std::strlen(arg);
        // The terminating null needs a byte too: a buffer of 80 takes 79 characters, and a longer
        // argument leaves dest empty.
        if (n >= size) return false;
        std::memcpy(dest, arg, n + 1);
        return true;
    });
    return dest;
}

char* findargn(const char* name, int min, char* dest, std::size_t size, int maxwords) {
    if (size > 0) dest[0] = '\0';
    if (!workopt(name, min, 1)) return dest;
    // Words are gathered in out and reach dest only when all of them fit. The quotes are dropped,
    // so "a b" c counts as two words but yields a b c, where the word boundary can no longer be
    // seen.
    with_argument_copy([&](char* arg) {
        std::string out;
        int words = 0;
        char* p = arg;
        for (;;) {
            while (*p == ' ') ++p;
            if (*p == '\0') break;
            const char* ws = p;
            const char* we = nullptr;
            if (*p == '"' || (p[0] == '`' && p[1] == '"')) {
                char *s = nullptr, *e = nullptr, *a = nullptr;
                if (parse_quoted_string(p, &s, &e, &a) != 0) return false;
                ws = s;
                we = e;
                p = a;
            } else {
                while (*p != '\0' && *p != ' ') ++p;
                we = p;
            }
            if (++words > maxwords) return false;
            if (!out.empty()) out += ' ';
            out.append(ws, static_cast<std::size_t>(we - ws));
            if (out.size() >= size) return false;
        }
        std::memcpy(dest, out.c_str(), out.size() + 1);
        return true;
    });
    return dest;
}

int findvlist(const char* name, int min, int* out, int max) {
    if (!workopt(name, min, 1)) return 0;
    // Keeps the option's number, so a failure is marked on this option even if lastio has changed
    // by then.
    const int io = optl.lastio;
    int count = 0;
    if (varlistoption(out, &count, max, ')') != 0) {
        optl.optavbl[io - 1] = opt_matched;
        return 0;
    }
    return count;
}

int findnumvlist(const char* name, int min, int* out, int max) {
    const int n = findvlist(name, min, out, max);
    for (int i = 0; i < n; ++i)
        if (out[i] > 0 && isstrtype(dataset.typlist[static_cast<std::size_t>(out[i]) - 1])) {
            // Dropping the consumed bit is what makes chkopt stop at this option, and opt_string
            // makes it answer 109.
            optl.optavbl[optl.lastio - 1] = opt_matched | opt_string;
            return 0;
        }
    return n;
}

int findusg(int min, char* path, int saving) {
    if (!workopt(saving ? "saving" : "using", min, 1)) return 0;
    // As in old_findoptv, the option is marked consumed again only once its closing parenthesis
    // has been read.
    flag_last(opt_matched);
    if (gettokfn(path) != 0) return 0;
    const char* t = gettok(prsestd);
    if (is_char_token(t, ')')) {
        flag_last(opt_matched | opt_consumed);
        return 1;
    }
    if (!saving || !is_char_token(t, ',')) return 0;
    // replace must be spelled out in full and in lower case, and is accepted only with saving.
    if (std::strcmp(gettok(prsestd), "replace") != 0) return 0;
    if (!is_char_token(gettok(prsestd), ')')) return 0;
    flag_last(opt_matched | opt_consumed);
    return 2;
}

int findlevellike(const char* name, int min) {
    char buf[80];
    findargasis(name, min, buf, sizeof buf);
    if (optl.lastio == 0) {
        // The default is copied back each time, so a level given to an earlier command does not
        // carry over.
        conflev.cilevel = conflev.dflt_cilevel;
        return 0;
    }
    return chkcilevel(&conflev.cilevel, buf, 1);
}

int findlevel(int min) { return findlevellike("level", min); }

int findscal(int defaulttype, int min) {
    wgtdflt(defaulttype);
    if (wgt.wgtold) {
        // With wgtold set, the scale option decides: absent or present gives analytic weights and
        // 1, "noscale" gives frequency weights and 0.
        const int r = findopt("scale", min, 1);
        wgt.wgttype = r ? wgt_aweight : wgt_fweight;
        return r;
    }
    return wgt.wgttype == wgt_aweight ? 1 : 0;
}

// ---------------------------------------------------------------------------
// range checks

int chkrange(const char* what, int value, int lo, int hi) {
    // Both bounds are allowed values.
    if (value >= lo && value <= hi) return 0;
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s must be between %d and %d\n", what, lo, hi);
    outlevs.c_outlev = 3;
    spout21(buf);
    return 198;
}

int dchkrange(const char* what, double x, double lo, double hi) {
    // Written as a negation because both comparisons are false for NaN, which therefore passes;
    // testing x >= lo && x <= hi would reject it.
    if (!(x < lo || x > hi)) return 0;
    char buf[200];
    std::snprintf(buf, sizeof buf, "%s must be between %5.3f and %5.3f\n", what, lo, hi);
    outlevs.c_outlev = 3;
    spout21(buf);
    return 198;
}

}  // namespace talvo
