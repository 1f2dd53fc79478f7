// Option specifications of parse and syntax: reading a declaration into the
// table and setting one local macro per declared option after the parse.
#include "engine/lang/optspec.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/builtin_row.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/version_state.h"
#include "engine/lang/lexical.h"
#include "engine/lang/numlist.h"
#include "engine/lang/options.h"
#include "engine/lang/parse_cmd.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/varlist.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

bool tokis(const char* t, const char* w) { return std::strcmp(t, w) == 0; }

void errprint(const std::string& text) {
    outlevs.c_outlev = 3;
    spout21(text.c_str());
}

// An integer token: 0 and the value, or 1.
int readint(const char* t, int* out) {
    // Tests the token with chkifint before converting it, so a token that is not an integer leaves
    // out untouched.
    if (chkifint(t) != 0) return 1;
    return cnvstoi(t, out) == 0 ? 0 : 1;
}

// "=" followed by an integer.
int eqint(int* out) {
    // Reads two tokens and puts neither back, so callers must treat 197 as the end of the
    // declaration. A failed read leaves the caller's value as it was.
    if (!tokis(gettok(prsestd), "=")) return 197;
    return readint(gettok(prsenum), out) ? 197 : 0;
}

// A bound number after ">", ">=", "<" or "<=".
int readbound(double* out) {
    // Converts into a local first, so a bad number leaves the bound stored in op unchanged.
    double x = 0.0;
    if (cnvstoz(gettok(prsenum), &x, 0) != 0) return 197;
    *out = x;
    return 0;
}

// The words of a name or variable list up to ")": min=# and max=#, and the
// words that word takes (true) for the kind of list; 197 for any other.
template <class Word>
int subspec_list(prsoptdf& op, Word word) {
    // The end of the text also ends the loop, because an empty token matches no word and gives
    // 197.
    for (;;) {
        const char* t = gettok(prsestd);
        if (tokis(t, ")")) {
            // The parenthesis is put back because typed_option reads it itself after whichever
            // kind of list it called.
            ungettok();
            return 0;
        }
        int n = 0;
        if (tokis(t, "min")) {
            // The least count is tested against the greatest count known so far, so order matters:
            // min=3 max=5 passes, while max=2 min=3 fails at the second word because 3 is above 2.
            if (eqint(&n) || n < 1 || n > op.most) return 197;
            op.number = n;
        } else if (tokis(t, "max")) {
            if (eqint(&n) || n < op.number || n > memlimits.maxmaxvar) return 197;
            op.most = n;
        } else if (!word(t)) {
            return 197;
        }
    }
}

// Supplies the one extra word, local, to the shared loop. The flag it sets makes processnameop
// check the names with chklmname instead of chkname.
int subspec_namelist(prsoptdf& op) {
    return subspec_list(op, [&op](const char* t) {
        if (!tokis(t, "local")) return false;
        op.flags = 1;
        return true;
    });
}

// Numeric and string overwrite the same field, so the later word counts: "numeric string" leaves
// flags at 2. cpvarlist later receives this value as its type test. The ts word reuses asis, which
// cpvarlist_opt reads as permission for time-series operators.
int subspec_varlist(prsoptdf& op) {
    return subspec_list(op, [&op](const char* t) {
        if (cmdcmp(t, "numeric", 3)) op.flags = 1;
        else if (cmdcmp(t, "string", 3)) op.flags = 2;
        else if (tokis(t, "ts")) op.asis = 1;
        else return false;
        return true;
    });
}

int subspec_numlist(prsoptdf& op) {
    for (;;) {
        // The token is copied into a string because the loop reads one token ahead and may still
        // need this one, or extend it to a two-character operator.
        std::string t = gettok(prsestd);
        if (t == ")") {
            ungettok();
            break;
        }
        int n = 0;
        // After > or < this condition has already read the next token. If that is an equals sign
        // the two are joined, so > and = become >=. If not, the else branch puts the extra token
        // back. For other words the test stops before reading ahead.
        if ((t == ">" || t == "<") && tokis(gettok(prsestd), "="))
            t += "=";
        else if (t == ">" || t == "<")
            ungettok();
        if (cmdcmp(t.c_str(), "ascending", 3)) {
            // These words set bits that add up, so several can be combined in one declaration, as
            // in "integer sort". The one forbidden pair is tested after the loop, whatever order
            // it was typed in.
            op.flags |= nl_ascending;
        } else if (cmdcmp(t.c_str(), "descending", 4)) {
            op.flags |= nl_descending;
        } else if (cmdcmp(t.c_str(), "integer", 3)) {
            op.flags |= nl_integer;
        } else if (cmdcmp(t.c_str(), "missingokay", 4)) {
            op.flags |= nl_missingok;
        } else if (cmdcmp(t.c_str(), "sort", 4)) {
            op.flags |= nl_sort;
        } else if (t == "min") {
            // A least count of 0 is accepted here, unlike in subspec_list, where it must be 1 or
            // more.
            if (eqint(&n) || n < 0 || n > op.most) return 197;
            op.number = n;
        } else if (t == "max") {
            if (eqint(&n) || n < op.number || n > kNumlistMax) return 197;
            op.most = n;
        } else if (t == ">") {
            // Lower bounds go into realval and upper bounds into upper. The flag bit records which
            // form was typed, so a bound whose bit is not set keeps the missing value that
            // typed_option put there.
            if (readbound(&op.realval)) return 197;
            op.flags |= nl_lowerstrict;
        } else if (t == ">=") {
            if (readbound(&op.realval)) return 197;
            op.flags |= nl_lower;
        } else if (t == "<") {
            if (readbound(&op.upper)) return 197;
            op.flags |= nl_upperstrict;
        } else if (t == "<=") {
            if (readbound(&op.upper)) return 197;
            op.flags |= nl_upper;
        } else {
            return 197;
        }
    }
    if ((op.flags & nl_ascending) && (op.flags & nl_descending)) return 197;
    return 0;
}

// The type word of a typed option and what follows it up to ")".
int typed_option(prsoptdf& op) {
    // Chooses the kind from the type word, sets the defaults for that kind, and lets a helper read
    // the rest. The helpers stop in front of the closing parenthesis, which is checked once at the
    // end for all kinds.
    const char* t = gettok(prsestd);
    if (tokis(t, "+")) {
        op.required = 1;
        t = gettok(prsestd);
    }
    const std::string w = t;
    const char* wc = w.c_str();
    int rc = 0;
    if (cmdcmp(wc, "string", 3)) {
        op.kind = ok_string;
        // The word asis is optional, so any other token is put back. It should be the closing
        // parenthesis that the last line checks.
        if (tokis(gettok(prsestd), "asis")) op.asis = 1;
        else ungettok();
    } else if (cmdcmp(wc, "real", 3)) {
        op.kind = ok_real;
        op.realval = misval_code(0);
        // An optional real must carry its default in the declaration, and a missing value is
        // refused as that default. A required one reads no number here, so a number after it fails
        // the closing test.
        if (!op.required) {
            double x = 0.0;
            if (cnvstoz(gettok(prsenum), &x, 0) != 0 || x >= misval_code(0)) return 197;
            op.realval = x;
        }
    } else if (w == "cilevel") {
        op.kind = ok_cilevel;
    } else if (cmdcmp(wc, "integer", 3)) {
        op.kind = ok_integer;
        // The marker stays in place for a required integer, and setuops recognises "not given" by
        // getting it back. For an optional one it is replaced: "integer 5" leaves number at 5.
        op.number = kIntRequiredMarker;
        if (!op.required) {
            int n = 0;
            if (readint(gettok(prsenum), &n)) return 197;
            op.number = n;
        }
    } else if (w == "numlist") {
        op.kind = ok_numlist;
        // The limits must be in place before subspec_numlist runs, because it tests min and max
        // against them.
        op.number = 1;
        op.most = kNumlistMax;
        op.realval = op.upper = misval_code(0);
        rc = subspec_numlist(op);
    } else if (w == "varlist" || w == "varname") {
        op.kind = ok_varlist;
        op.number = 1;
        // The singular word sets the greatest count to 1 first, so "varname min=2" is refused with
        // 197, since 2 is above 1.
        op.most = w == "varname" ? 1 : memlimits.maxmaxvar;
        rc = subspec_varlist(op);
    } else if (cmdcmp(wc, "passthru", 4)) {
        op.kind = ok_passthru;
    } else if (w == "namelist" || w == "name") {
        op.kind = ok_namelist;
        op.number = 1;
        op.most = w == "name" ? 1 : memlimits.maxmaxvar;
        rc = subspec_namelist(op);
    } else {
        return 197;
    }
    if (rc != 0) return rc;
    return tokis(gettok(prsestd), ")") ? 0 : 197;
}

// The name part of a declaration token into op (after an optional "no").
int setname(prsoptdf& op, const std::string& text) {
    // Below vernum 600 a long name is cut to 10 characters; from 600 on, more than 32 characters
    // is an error. Either way the name and its terminating null fit the 33 bytes of op.name.
    std::string name = text;
    if (verstate.vernum < 600) {
        if (name.size() > 10) name.resize(10);
    } else if (name.size() > 32) {
        return 197;
    }
    // The extra byte copies the terminating null, which setlen relies on to find the end of the
    // name.
    std::memcpy(op.name, name.c_str(), name.size() + 1);
    return setlen(op);
}

// The macro name of an option: cut to 7 characters before version 7, to 31 after.
std::string macname(const char* name) {
    // The limits must match those in macset. setuops erases the macro under this shortened name
    // and macset stores it under its own shortened name, so different limits would leave an old
    // value behind.
    std::string m = name;
    const std::size_t cap = verstate.vernum < 700 ? 7 : 31;
    if (m.size() > cap) m.resize(cap);
    return m;
}

// Parses the argument with ssvlist, the parser for variable lists, under temporary permissions.
// The result is left in the shared vlist, replacing what was there, so the command's own variable
// list must be stored before any option of this kind is handled.
int cpvarlist_opt(std::string& out, const prsoptdf& op, const char* words, const char* si, const char* bi) {
    // settok needs writable text. The copy is declared outside the block below, so it outlives the
    // token guard that is in force while the copy is read.
    std::string copy = words;
    const parseperm sv_vable = prsperm.vable, sv_ts = prsperm.parinfo.tsable, sv_fv = prsperm.parinfo.fvable;
    const unsigned char sv_vexists = prsperm.vexists;
    prsperm.vable = perm_allowed;
    prsperm.vexists = 1;
    prsperm.parinfo.tsable = op.asis ? perm_allowed : perm_notallowed;
    prsperm.parinfo.fvable = perm_notallowed;
    int rc = 0;
    {
        tokhold_guard hold;
        settok(copy.data());
        rc = ssvlist();
        if (rc != 0) {
            errprint(std::string("in option ") + op.name + "()\n");
        } else if (gettok(prsestd)[0] != '\0') {
            // ssvlist can succeed and stop early. Any token left over means that the argument
            // holds more than a variable list, which is reported as 198.
            errprint(std::string(op.name) + "() does not contain a valid " + (op.most == 1 ? "varname\n" : "varlist\n"));
            rc = 198;
        }
    }
    // The restore stands before the first return, so a failed list also gives the permissions
    // back.
    prsperm.vable = sv_vable;
    prsperm.vexists = sv_vexists;
    prsperm.parinfo.tsable = sv_ts;
    prsperm.parinfo.fvable = sv_fv;
    if (rc != 0) return rc;
    // The limits are tested on the parsed list, not on the typed words. With min=2, a single
    // variable gives 102; with varname, two variables give 103.
    if (vlist.lnvar < op.number || vlist.lnvar > op.most) {
        errprint(std::string(op.name) + "():  ");
        return error(vlist.lnvar < op.number ? 102 : 103);
    }
    // The stored text is rebuilt from the parsed variables, and this call also applies the numeric
    // or string test and leaves out si and bi.
    return cpvarlist(out, op.flags, op.name, true, si, bi);
}

int processnameop(const prsoptdf& op, const char* words) {
    // strtok writes nulls into the text it splits, so it works on a copy. setuops still stores the
    // untouched words after this check.
    std::string copy = words;
    int count = 0;
    for (char* p = std::strtok(copy.data(), " "); p != nullptr; p = std::strtok(nullptr, " ")) {
        // Names are checked one by one before they are counted, so a bad name is reported in
        // preference to a wrong number of names.
        const int rc = op.flags ? chklmname(nullptr, p) : chkname(p, 1);
        if (rc != 0) return rc;
        ++count;
    }
    if (count < op.number) {
        errprint(std::string("option ") + op.name + "():  too few names specified\n");
        return 102;
    }
    if (count > op.most) {
        errprint(std::string("option ") + op.name + "():  too many names specified\n");
        return 103;
    }
    return 0;
}

// The words of an option argument joined by single blanks, the quotes of
// quoted words removed (the older form of the rest of the options).
std::string gather_words(std::string arg) {
    std::string out;
    char* p = arg.data();
    for (;;) {
        while (*p == ' ') ++p;
        if (*p == '\0') break;
        const char* ws = p;
        const char* we = nullptr;
        char *qs = nullptr, *qe = nullptr, *qa = nullptr;
        // If the quoted string cannot be parsed, the text is taken as a plain word up to the next
        // blank, with its quote kept.
        if ((*p == '"' || (p[0] == '`' && p[1] == '"')) && parse_quoted_string(p, &qs, &qe, &qa) == 0) {
            ws = qs;
            we = qe;
            p = qa;
        } else {
            while (*p != '\0' && *p != ' ') ++p;
            we = p;
        }
        // The blank is added before every word but the first, so runs of blanks collapse: "a b" in
        // quotes, three blanks and c give a b c.
        if (!out.empty()) out += ' ';
        out.append(ws, static_cast<std::size_t>(we - ws));
    }
    return out;
}

// The rest of the options, in the order typed, for a "*" specification.
int collect_rest(std::string& rest) {
    for (int i = 0; i < optl.noptn; ++i) {
        // Options already taken by a declared specification carry the consumed bit and are passed
        // over. That is why setuops calls this after its loop over the table.
        if (optl.optavbl[i] & opt_consumed) continue;
        // Reads the option again from its recorded start, because the parse kept positions and not
        // the text of the options.
        settok(optl.optlist[i]);
        std::string name = gettok(prseopt);
        const std::size_t cap = verstate.vernum < 600 ? 20 : 31;
        if (name.size() > cap) name.resize(cap);
        // The blank goes in front of each option, so the result starts with one. setuops drops it
        // by storing from the second character.
        rest += ' ';
        rest += name;
        const char* t = gettok(prseopt);
        if (tokis(t, "(")) {
            // lc_ptr points at the opening parenthesis just read and must be saved before the scan
            // moves on. After moveto_opt_arg_end, c_ptr is just past the closing one, so the
            // difference covers the argument with both parentheses.
            const char* open = tokstate.lc_ptr;
            if (const int rc = moveto_opt_arg_end(); rc != 0) return rc;
            if (verstate.vernum >= 600) {
                rest.append(open, static_cast<std::size_t>(tokstate.c_ptr - open));
            } else {
                // Takes the text strictly between the parentheses. For (a b) that is the three
                // characters after open, with c_ptr - 1 standing on the closing one.
                const std::string words = gather_words(std::string(open + 1, static_cast<std::size_t>(tokstate.c_ptr - 1 - (open + 1))));
                rest += "(" + words + (words.compare(0, 1, "\"") == 0 ? "\")" : ")");
            }
        }
        if (rest.size() > static_cast<std::size_t>(curcmd.macrolen)) return error(1003);
        // Marks the option as handled before setuops ends with chkopt.
        optl.optavbl[i] |= opt_consumed | opt_matched;
    }
    return 0;
}

}  // namespace

// Prints the message and hands back 198, so that a caller can report and return in one statement.
int oprequired(const char* name, bool parens) {
    errprint(std::string("option ") + name + (parens ? "()" : "") + " required\n");
    return 198;
}

int opinvalid(const char* name) {
    errprint(std::string("option ") + name + "()" + " invalid\n");
    return 198;
}

// Leading underscores count towards the minimum, followed by the run of capitals. Thus Level
// becomes level with minimum 1, and _ABc becomes _abc with minimum 3.
int setlen(prsoptdf& op) {
    char* p = op.name;
    if (*p == '\0') return 197;
    int min = 0;
    while (*p == '_') {
        ++p;
        ++min;
    }
    if (!std::isupper(static_cast<unsigned char>(*p))) {
        // Without a capital after the underscores, the name must be typed in full: level gets 5.
        op.minabbr = static_cast<std::int32_t>(std::strlen(op.name));
        return 0;
    }
    // Stops at the first character that is not a capital, so a capital later in the name stays as
    // declared.
    while (std::isupper(static_cast<unsigned char>(*p))) {
        *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        ++p;
        ++min;
    }
    op.minabbr = min;
    return 0;
}

// Works in one pass with one token of lookahead: the token after a name decides whether it is a
// typed option, a required flag or a plain flag. When the macro is undefined, the table is empty
// and the result is 0.
int prseop(prsopttabdf& tab) {
    tab.n = 0;
    const char* val = macptr("_options");
    if (val == nullptr) return 0;
    // The text is copied before the macro is erased, because val points at the macro's stored
    // value.
    std::string text = val;
    macerase("_options");
    tokhold_guard hold;
    settok(text.data());
    for (;;) {
        std::string t = gettok(prsestd);
        if (t.empty()) break;
        if (tab.n >= kMaxOptSpecs) return 197;
        prsoptdf& op = tab.op[tab.n];
        // The entry is cleared first, so fields that a kind does not set are zero and both bounds
        // start as missing.
        op = prsoptdf{};
        op.realval = op.upper = misval_code(0);
        if (t == "*") {
            op.kind = ok_rest;
            std::strcpy(op.name, "*");
            ++tab.n;
            continue;
        }
        op.kind = ok_flag;
        std::string name = t;
        if (t.size() >= 2 && t[0] == 'n' && t[1] == 'o') {
            // The "no" is taken off and remembered as number 1, which setuops uses as the flag's
            // default. For example, noLOG becomes log with minimum 3 and number 1. A bare "no"
            // leaves an empty name, which setname refuses with 197.
            op.number = 1;
            name = t.substr(2);
        }
        if (const int rc = setname(op, name); rc != 0) return rc;
        const char* nx = gettok(prsestd);
        if (tokis(nx, "(")) {
            // With a parenthesis after it, "no" was part of the name from vernum 600 on. The
            // declaration note(string) was first stored as te and is now stored again as note.
            if (op.number == 1 && verstate.vernum >= 600) {
                if (const int rc = setname(op, t); rc != 0) return rc;
            }
            // Must be cleared before typed_option, which uses the same field for an integer
            // default or a least count.
            op.number = 0;
            if (const int rc = typed_option(op); rc != 0) return rc;
        } else if (tokis(nx, "+")) {
            op.required = 1;
        } else {
            // The token belongs to the next declaration, so it goes back for the next turn of the
            // loop.
            ungettok();
        }
        ++tab.n;
    }
    return 0;
}

// For each declared option, erases its macro, fetches what was typed, checks it, and stores it if
// there is text. The first failure returns at once, leaving the macros of earlier options set.
int setuops(const prsopttabdf& tab, const char* si, const char* bi) {
    // stdfmt permits options in the parse only when the table has entries, so an empty table
    // returns without calling chkopt.
    if (tab.n == 0) return 0;
    bool hasrest = false;
    // One buffer serves all options and is emptied at the start of each turn. The lower limit of 2
    // gives room for a character and its null even if macrolen is smaller.
    std::vector<char> buf(static_cast<std::size_t>(curcmd.macrolen > 2 ? curcmd.macrolen : 2));
    const std::size_t cap = buf.size();
    for (int k = 0; k < tab.n; ++k) {
        const prsoptdf& op = tab.op[k];
        if (op.kind == ok_rest) {
            // The "*" entry is put off until after the loop, so it collects only what the other
            // entries left, wherever it stands in the table.
            hasrest = true;
            continue;
        }
        const std::string mname = macname(op.name);
        // Erasing first means that an option not typed leaves its macro undefined instead of
        // holding an old value.
        macerase(("_" + mname).c_str());
        std::string value;
        char* b = buf.data();
        b[0] = '\0';
        switch (op.kind) {
        case ok_flag: {
            // The declared default is passed in and comes back when nothing else was typed. With
            // noLOG the default is 1, so a result of 0 stores nolog. For a plain flag the default
            // is 0, and a result of 1 stores the name itself.
            const int r = findopt(op.name, op.minabbr, op.number);
            if (r == op.number) {
                if (op.required) return oprequired(op.name, false);
            } else {
                value = r == 1 ? std::string(op.name) : std::string("no") + op.name;
            }
            break;
        }
        case ok_string:
            if (op.asis) findargasis(op.name, op.minabbr, b, cap);
            else findargn(op.name, op.minabbr, b, cap, 1 << 30);
            if (b[0] == '\0' && op.required) return oprequired(op.name, true);
            value = b;
            break;
        case ok_integer:
        case ok_real: {
            bool found = true;
            double x = op.realval;
            if (op.kind == ok_integer) {
                const int r = findopta(op.name, op.minabbr, op.number);
                // Getting the marker back means that a required integer was not found. An optional
                // one comes back as its default, so its macro is set even when the option was not
                // typed.
                if (r == kIntRequiredMarker && op.required) found = false;
                x = r;
            } else {
                double v = 0.0;
                if (findoptv(op.name, op.minabbr, &v, 1, 0) == 1) x = v;
                else if (op.required) found = false;
            }
            if (!found) {
                char arg[201];
                // Reads the argument again as raw text to choose the message. Any character other
                // than a blank gives "invalid"; an empty or blank argument gives "required".
                findargasis(op.name, op.minabbr, arg, sizeof arg);
                bool some = false;
                for (const char* p = arg; *p; ++p) some = some || *p != ' ';
                return some ? opinvalid(op.name) : oprequired(op.name, true);
            }
            if (op.kind == ok_integer) {
                value = std::to_string(static_cast<int>(x));
            } else {
                // The setting is cleared while the number is formatted and then put back, so the
                // macro text does not depend on its current value.
                const unsigned char dpc = numfmtstate.talvo_dpc;
                numfmtstate.talvo_dpc = 0;
                std::string s = sreforms(verstate.vernum >= 1000 ? "%18.0g" : "%9.0g", x);
                numfmtstate.talvo_dpc = dpc;
                // The fixed-width format pads on the left, so the leading blanks are cut and 5 is
                // stored as one character.
                const std::size_t first = s.find_first_not_of(' ');
                value = first == std::string::npos ? "" : s.substr(first);
            }
            break;
        }
        case ok_numlist:
        case ok_varlist:
        case ok_namelist:
            findargn(op.name, op.minabbr, b, cap, 1 << 30);
            if (b[0] == '\0') {
                if (op.required) return oprequired(op.name, true);
                break;
            }
            if (op.kind == ok_numlist) {
                // makemacnumlist takes the full macro name with its underscore and stores the
                // expanded list itself. Value stays empty, so the common macset below is not
                // reached for this kind.
                const int rc = makemacnumlist(b, ("_" + mname).c_str(), op.number, op.most, op.flags, op.realval,
                                              op.upper);
                if (rc != 0) {
                    // These codes concern the list itself, so the option name is printed first and
                    // errornumlist completes the line. Other codes go through error.
                    if (rc >= 121 && rc <= 127) {
                        errprint(std::string(op.name) + "() invalid -- ");
                        return errornumlist(rc, op.most == 1 ? 1 : 0);
                    }
                    return error(rc);
                }
                break;  // stored by the expander
            }
            if (op.kind == ok_varlist) {
                if (const int rc = cpvarlist_opt(value, op, b, si, bi); rc != 0) return rc;
            } else {
                if (const int rc = processnameop(op, b); rc != 0) return rc;
                // A name list is stored as typed once its names and their number have been
                // checked.
                value = b;
            }
            break;
        case ok_passthru:
            findargasis(op.name, op.minabbr, b, cap);
            if (b[0] == '\0') {
                if (op.required) return oprequired(op.name, true);
                break;
            }
            // The full declared name is written back, however short the typed form was: with TItle
            // declared, ti(abc) is stored as title(abc).
            value = std::string(op.name) + "(" + b + ")";
            break;
        case ok_cilevel: {
            if (const int rc = findlevellike(op.name, op.minabbr); rc != 0) return rc;
            char lv[32];
            // The level is read from conflev after findlevellike has run, so there is no separate
            // test here for whether the option was typed.
            value = cistrofz(lv, conflev.cilevel);
            break;
        }
        default: break;
        }
        // Empty text stores nothing, and the macro stays erased.
        if (!value.empty()) {
            if (macset(mname.c_str(), value.c_str()) != 0) return 950;
        }
    }
    if (hasrest) {
        std::string rest;
        if (const int rc = collect_rest(rest); rc != 0) return rc;
        // When nothing is left over, the macro options, which prseop erased, is not set here.
        if (!rest.empty() && macset("options", rest.c_str() + 1) != 0) return 950;
    }
    // Must come last, after the declared entries and "*" have taken their options. Its code
    // becomes the result.
    return chkopt();
}

}  // namespace talvo
