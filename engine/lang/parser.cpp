// The parser of built-in commands: the parse results, parse / parse1 and
// their pieces (in range, weights, using), the keyword table, and the small
// helpers handlers call around a parse.
#include "engine/lang/parser.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/builtin_row.h"
#include "engine/core/base/bystate.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/runstate.h"
#include "engine/core/base/version_state.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_compile.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/varlist.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

// Turns the rest of a command line into the process-wide records below, under the permissions in
// prsperm. parse handles by-groups and calls parse1, which resets the records, reads the variable
// list, then loops over tokens and hands each clause to its own reader. Required elements are
// checked after that loop, since clauses may come in varying order. A handler must set prsperm
// before the call and read the records before another parse overwrites them. The functions at the
// end look ahead in the line, adjust it before a parse, or read console input.
prspermdf prsperm;
ifindf ifin;
wgtdf wgt;

usingfiledf usingfile;

vlistdf vlist;
optlistdf optl;

namespace {

// The parser's keywords, ended by an entry of a single blank.
const char* const keyword[8] = {"with", "using", "if", "in", "%", "=", ",", " "};

// The highest observation number a bound may name for a file not loaded yet.
constexpr std::int32_t kUnloadedLast = 2147483646;

bool tokis(const char* t, const char* word) { return std::strcmp(t, word) == 0; }

// Both programs are zeroed at the start of parse, before the by test, so accumulated sums restart
// in each by-group even when nothing is parsed.
void reset_sums(exppgmdf* pgm) {
    for (double& s : pgm->sumacc) s = 0.0;
}

// Prints a note at the text level and puts the former level back.
void note(const std::string& text) {
    spoutat(1, text.c_str());
}

// The if qualifier after its keyword (parse1 and parse_ifinopts).
int prif(bool unloaded_obs, bool recordonly) {
    ifin.ifclause = 1;
    // i_nvar takes the value of nvar for this one compile and is put back before rc is returned,
    // so a failed compile restores it too.
    const std::int32_t saved = dataset.i_nvar;
    if (unloaded_obs) dataset.i_nvar = dataset.nvar;
    const int rc = compexp(ifprogram(), 0, 0, recordonly ? 1 : 0);
    dataset.i_nvar = saved;
    return rc;
}

// The "invalid '<token>' " message for text left over.
int leftover() { return invalid(("'" + std::string(tokstate.token) + "' ").c_str()); }

}  // namespace

// ---------------------------------------------------------------------------

int iskey(const char* text) {
    // Empty text counts as a keyword so that loops reading names up to a keyword also stop at the
    // end of the line.
    if (text[0] == '\0') return 1;
    // The single blank marks the end of the table and is tested before the comparison, so it is
    // not itself a keyword. Removing it would run the loop past the array.
    for (const char* const* k = keyword; !tokis(*k, " "); ++k)
        if (tokis(text, *k)) return 1;
    return 0;
}

int iskeyorb(const char* text) { return iskey(text) || text[0] == '['; }

// Seven letters and the closing null fill the 8 bytes of out exactly, so out cannot be smaller.
void wgtkeyword(char* out, int type) {
    const char letter = type == wgt_aweight ? 'a' : type == wgt_fweight ? 'f' : type == wgt_iweight ? 'i' : 'p';
    std::snprintf(out, 8, "%cweight", letter);
}

// An unspecified type also gives "sampling", so wgttype should be set before the call, as wgtdflt
// does.
const char* wgtword() {
    switch (wgt.wgttype) {
    case wgt_aweight: return "analytic";
    case wgt_fweight: return "frequency";
    case wgt_iweight: return "importance";
    default: return "sampling";
    }
}

// ---------------------------------------------------------------------------

int parse() {
    reset_sums(ifprogram());
    reset_sums(weprogram());
    // byvar 2 marks a group after the first: the list that savevlist kept for group one is loaded,
    // and dropped again at the last group. The other records keep what the first parse left in
    // them.
    if (bystate.byvar == 2) {
        loadvlist();
        if (bystate.lastby) rmvlist();
        return 0;
    }
    const int rc = parse1();
    if (rc == 0 && bystate.byvar == 1) return savevlist();
    return rc;
}

// perm replaces prsperm whole, so a field the handler leaves out gets its default from the record,
// not the value set earlier.
int parse(const prspermdf& perm) {
    prsperm = perm;
    return parse();
}

int parse1(const prspermdf& perm) {
    prsperm = perm;
    return parse1();
}

int parse_ifinopts(const prspermdf& perm) {
    prsperm = perm;
    return parse_ifinopts();
}

int parse1() {
    const unsigned char saved_outlev = outlevs.c_outlev;
    outlevs.c_outlev = 3;
    wgt.wgtold = wgt.wgttype = wgt.origwgttype = 0;

    // The special value of ifable has no effect in this parse; it becomes plain permission.
    if (prsperm.ifable == perm_special) prsperm.ifable = perm_allowed;
    if (bystate.byvar != 0) {
        if (prsperm.byable == perm_notallowed) return error(190);
        // Under by, orange is set without an in being typed and the bounds are left as they stand.
        // This also satisfies a required in range and v_or_o_req below.
        ifin.orange = 1;
    } else {
        ifin.nobs1 = ifin.nobss1 = 1;
        ifin.nobs2 = ifin.nobss2 = dataset.nobs;
        ifin.orange = 0;
    }
    litpool.nssystak = litpool.nsystak = 0;
    ifin.ifclause = wgt.weclause = vlist.vrange = 0;
    usingfile.filesp[0] = '\0';
    optl.noptn = 0;
    // The size of an unloaded file is unknown, so the upper bound is the largest allowed number
    // instead of dataset.nobs.
    if (prsperm.oable == perm_special) ifin.nobs2 = ifin.nobss2 = kUnloadedLast;

    // The variable list comes first in the grammar, so it is read before the loop looks for
    // qualifiers.
    if (const int rc = ssvlist(); rc != 0) return rc;
    if (prsperm.vnumeric)
        if (const int rc = varlist_numeric(); rc != 0) return rc;

    for (;;) {
        const char* t = gettok(prsestd);
        int rc = 0;
        if (tokis(t, "if")) {
            if (prsperm.ifable == perm_notallowed) return notalow("if");
            if (ifin.ifclause) {
                if (prsperm.lvxtra) {
                    ungettok();  // the rest belongs to the handler
                    break;
                }
                return error(198);
            }
            rc = prif(prsperm.oable == perm_special, prsperm.ifable == perm_recordonly);
        } else if (tokis(t, "in")) {
            rc = prin();
        } else if (tokis(t, "using")) {
            rc = prusing();
        } else if (tokis(t, "=")) {
            // "=exp" is accepted if either permission allows it, because with weights permitted it
            // is read as an old-style weight, even where wable also allows it.
            if (prsperm.wable == perm_notallowed && prsperm.wgtable == perm_notallowed) return notalow("=exp");
            // weclause is shared by "=exp" and the bracketed weight, so a line can hold one of
            // them but not both.
            if (wgt.weclause) return error(198);
            wgt.weclause = 1;
            if (prsperm.wgtable == perm_notallowed) {
                rc = compexp(weprogram(), prsperm.wprogtype, 0, 0);
            } else {
                // With weights allowed, "= exp" is the old form of a weight.
                wgt.wgttype = wgt.origwgttype = 0;
                wgt.wgtold = 1;
                prsperm.wprogtype = 0;
                rc = compexp(weprogram(), 0, 0, 0);
            }
        } else if (tokis(t, ",")) {
            rc = proption();
        } else if (tokis(t, "[")) {
            rc = prbexp();
        } else {
            ungettok();  // token keeps it: empty when the line ended
            break;
        }
        if (rc != 0) return rc;
    }

    if (prsperm.oable == perm_special) prsperm.oable = perm_allowed;
    // A special using becomes required here. A bare "using" still passes the test below, because
    // prusing stored a single blank as the name.
    if (prsperm.uable == perm_special) prsperm.uable = perm_required;
    if (prsperm.oable == perm_required && !ifin.orange) return required("in range");
    if (prsperm.v_or_o_req == 1 && !ifin.orange && !vlist.vrange && !ifin.ifclause) return required("varlist or in range");
    if (prsperm.uable == perm_required && usingfile.filesp[0] == '\0') return required("using");
    if (prsperm.wable == perm_required && !wgt.weclause) return required("=exp");
    // ungettok leaves the token text in place, so a non-empty token means the loop stopped before
    // the end of the line. With lvxtra the handler reads on from there.
    if (!prsperm.lvxtra && tokstate.token[0] != '\0') return leftover();
    // The old form is an error from version 3.00 on. Under earlier versions it works, with a note
    // unless a program is running.
    if (wgt.wgtold) {
        if (verstate.vernum >= 300) return error(198);
        if (!pgmrun.runprog) note("(please avoid =exp old-style weight syntax)\n");
    }
    outlevs.c_outlev = saved_outlev;
    return 0;
}

// No list is read, by is not examined and required elements are not checked. wgttype keeps its
// earlier value, since only weclause is reset.
int parse_ifinopts() {
    ifin.nobs1 = ifin.nobss1 = 1;
    ifin.nobs2 = ifin.nobss2 = dataset.nobs;
    ifin.orange = ifin.ifclause = wgt.weclause = vlist.vrange = 0;
    usingfile.filesp[0] = '\0';
    optl.noptn = 0;
    for (;;) {
        const char* t = gettok(prsestd);
        int rc = 0;
        if (tokis(t, "if")) {
            if (prsperm.ifable == perm_notallowed) return notalow("if");
            if (ifin.ifclause) return error(198);
            rc = prif(false, false);
        } else if (tokis(t, "in")) {
            rc = prin();
        } else if (tokis(t, ",")) {
            rc = proption();
        } else {
            ungettok();
            break;
        }
        if (rc != 0) return rc;
    }
    if (!prsperm.lvxtra && tokstate.token[0] != '\0') return leftover();
    return 0;
}

// ---------------------------------------------------------------------------
// in range

int mkobsno() {
    const char* t = tokstate.token;
    if (t[1] == '\0' && (t[0] == 'f' || t[0] == 'F')) return 1;
    // "l" names the last observation, or the highest possible number when the file is not loaded
    // yet.
    if (t[1] == '\0' && (t[0] == 'l' || t[0] == 'L')) return prsperm.oable == perm_special ? kUnloadedLast : dataset.nobs;
    int n = 0;
    // 64 bits keep nobs + 1 from overflowing before the negative n is added.
    std::int64_t obs = -1;
    // Negative numbers count from the end: with 100 observations, -1 gives 100 and -5 gives 96.
    // Zero, a number reaching before the first observation, and a negative number for an unloaded
    // file are left at -1 and reported.
    if (cnvstoi(t, &n) == 0) {
        if (n > 0)
            obs = n;
        else if (n < 0 && prsperm.oable != perm_special)
            obs = static_cast<std::int64_t>(dataset.nobs) + 1 + n;
        if (obs < 1) obs = -1;
    }
    if (obs < 0) {
        errtext("'" + std::string(t) + "' invalid obs no\n", 198);
        return -1;
    }
    return static_cast<int>(obs);
}

int prin() {
    if (prsperm.oable == perm_notallowed) return notalow("in range");
    // by already chooses the observations of each group, so a second range is refused.
    if (bystate.byvar != 0 || bystate.bydprogram) return errtext("'in' may not be combined with 'by'\n", 190);
    if (ifin.orange) return error(198);
    ifin.orange = 1;
    gettok(prsenum);
    const int first = mkobsno();
    if (first < 0) return 198;
    // A single bound stands for one observation: "in 5" gives 5 to 5. With 100 observations "in
    // -5/l" gives 96 to 100. nobss1 and nobss2 keep the whole range.
    ifin.nobs1 = ifin.nobs2 = first;
    if (tokis(gettok(prsestd), "/")) {
        gettok(prsenum);
        const int last = mkobsno();
        if (last < 0) return 198;
        ifin.nobs2 = last;
    } else {
        ungettok();
    }
    // The test below 1 matters for "l" in an empty dataset, where mkobsno returns 0 without
    // reporting it.
    if (ifin.nobs1 < 1 || ifin.nobs1 > ifin.nobs2 || (prsperm.oable != perm_special && ifin.nobs2 > dataset.nobs))
        return errtext("Obs. nos. out of range\n", 198);
    return 0;
}

// ---------------------------------------------------------------------------
// weights

int isweight(int type) {
    char kw[8];
    wgtkeyword(kw, type);
    // Two letters are enough, so "aw" matches aweight. -1 is kept apart from the error codes so
    // that setweightname can try the next type.
    if (!cmdcmp(tokstate.token, kw, 2)) return -1;
    // wgtallowt is a bit mask: the default 3 is aweight 1 plus fweight 2, so pweight gives 3 & 4 =
    // 0 and is refused.
    if ((prsperm.wgtallowt & type) == 0) return notalow(kw);
    wgt.wgttype = wgt.origwgttype = static_cast<unsigned char>(type);
    return 0;
}

int setweightname() {
    // The plain word "weight", down to "w", leaves the type open for wgtdflt to fill in later.
    if (cmdcmp(tokstate.token, "weight", 1)) {
        wgt.wgttype = wgt.origwgttype = wgt_unspecified;
        return 0;
    }
    // The two synonyms are rewritten in the token itself, so the loop below matches them and
    // applies the same permission check as for "aw" and "fw".
    if (cmdcmp(tokstate.token, "cellsize", 4))
        stccpy(tokstate.token, "aw", sizeof tokstate.token);
    else if (cmdcmp(tokstate.token, "frequency", 4))
        stccpy(tokstate.token, "fw", sizeof tokstate.token);
    for (const int type : {wgt_fweight, wgt_aweight, wgt_pweight, wgt_iweight}) {
        const int rc = isweight(type);
        if (rc != -1) return rc;
    }
    return errtext(std::string(tokstate.token) + " unknown weight type\n", 198);
}

int prbexp() {
    // This comes before the permission check, so an empty pair of brackets passes even where
    // weights are not allowed, and weclause stays as it was.
    if (tokis(gettok(prsestd), "]")) return 0;  // "[]" means nothing
    if (prsperm.wgtable == perm_notallowed) return notalow("weights");
    if (wgt.weclause) return errtext("too many weights\n", 198);
    if (const int rc = setweightname(); rc != 0) return rc;
    if (const int rc = gtokis('='); rc != 0) return rc;
    wgt.weclause = 1;
    if (const int rc = compexp(weprogram(), 0, 1, 0); rc != 0) return rc;
    return gtokis(']');
}

void wgtdflt(int type) {
    // Later by-groups do not parse, so the type settled in the first group still holds.
    if (bystate.byvar == 2 || wgt.wgttype != 0) return;
    // The type is set even when no weight was typed; the note below appears only for a typed
    // weight. Old-style weights are left out because parse1 deals with them.
    wgt.wgttype = wgt.origwgttype = static_cast<unsigned char>(type);
    if (wgt.weclause && !wgt.wgtold && (!pgmrun.runprog || datastate.sysflag))
        note(std::string("(") + wgtword() + " weights assumed)\n");
}

// ---------------------------------------------------------------------------
// using

int prusing() {
    if (prsperm.uable == perm_notallowed) return notalow("using");
    if (gettokfn(usingfile.filesp) == 0) return 0;
    ungettok();
    // The name may be missing only at the end of the line or before the options. The blank stored
    // then differs from the empty string that means no using at all.
    if (prsperm.uable == perm_special && (tokstate.token[0] == '\0' || tokis(tokstate.token, ","))) {
        std::strcpy(usingfile.filesp, " ");
        return 0;
    }
    usingfile.filesp[0] = '\0';
    return error(7197);
}

// ---------------------------------------------------------------------------
// helpers for handlers

void pfixeq() {
    if (tokstate.ugetflg != 0) return;  // a token is already waiting in front
    tokposdf pos;
    stattok(&pos);
    const char* t = gettok(prsestd);
    const bool expression = !(t[0] == '\0' || tokis(t, ",") || tokis(t, "="));
    // The position goes back before the push, so "2+2, opt" is read as "=2+2, opt" with the first
    // word of the expression intact.
    resettok(&pos);
    if (expression) pushtok("=");
}

int lookforclear() {
    // The guard puts the tokenizer position back on each way out, so the later parse sees the
    // whole line.
    tokpos_guard keep;
    int parens = 0, brackets = 0;
    bool inopts = false;
    for (;;) {
        const char* t = gettok(prsestd);
        if (t[0] == '\0') break;
        if (tokis(t, "(")) {
            ++parens;
        } else if (tokis(t, "[")) {
            ++brackets;
        } else if (tokis(t, ")")) {
            // A closing parenthesis with no opening one ends the search, as does an unmatched
            // bracket below.
            if (parens == 0) break;
            --parens;
        } else if (tokis(t, "]")) {
            if (brackets == 0) break;
            --brackets;
        } else if (parens == 0 && brackets == 0) {
            // Commas count only outside parentheses and brackets, and each one switches between
            // options and ordinary text. ", clear" is found, while "(a, clear)" and ",
            // saving(clear)" are not. The word must be written in full.
            if (tokis(t, ","))
                inopts = !inopts;
            else if (inopts && tokis(t, "clear"))
                return 1;
        }
    }
    return 0;
}

int optionallyclear() {
    // The line is searched only when there is something to drop. The word clear is not consumed,
    // so it is still there for option parsing.
    if ((dataset.nvar != 0 || dataset.nobs != 0) && lookforclear()) drop_all(0);
    return 0;
}

int get_input(char* buf, int mode) {
    auto readcons = frontend().readcons;
    // Without a console reader the result is the same as for an empty line: buf is empty and 1 is
    // returned.
    if (readcons == nullptr || curcmd.console == nullptr) {
        buf[0] = '\0';
        return 1;
    }
    readcons(curcmd.conslen, 1, 0, mode);
    std::strcpy(buf, curcmd.console);
    return buf[0] == '\0' ? 1 : 0;
}

}  // namespace talvo
