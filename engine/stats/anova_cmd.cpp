// The anova command: the model statement (terms of variables joined by "*"
// and "|", error terms after "/"), the variable classes, the
// repeated-measures options, the display options, replay, and the driver
// from the design build through the fit to the posted results and table.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/stats/anova_cmd.h"

#include "engine/core/breakflags.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/dm_store.h"
#include "engine/core/dm_types.h"
#include "engine/core/memory.h"
#include "engine/core/results.h"
#include "engine/data/dataset.h"
#include "engine/est/coef_table.h"
#include "engine/est/est_post.h"
#include "engine/est/est_sample.h"
#include "engine/est/est_state.h"
#include "engine/est/test_cmd.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/varlist.h"
#include "engine/matrix/mstripe.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/stats/anoreg.h"
#include "engine/stats/anova_fit.h"
#include "engine/stats/anova_rep.h"

namespace talvo {

namespace {

// The pending stop value, 0 when there is none. Loops hand a nonzero value straight back as their
// return code, so a break ends the command the way an error does.
inline int brk() { return static_cast<int>(stopflag.load(std::memory_order_relaxed)); }

// Prints at output level 3 and returns nothing, so the caller supplies the code itself, as getrep
// does with 406 and getbse with 198.
void errline(const char* text) {
    outlev_keeper keep;
    c_outlev = 3;
    spout21(text);
}


// The term list takes 88 bytes per unit of matsize, held between 40000 and 4194304: a matsize of
// 400 gives 35200 and so 40000, one of 800 gives 70400. A zero length word ends the list, so the
// zero-filled buffer starts out empty.
std::unique_ptr<anovadf> newrecord() {
    auto r = std::make_unique<anovadf>();
    r->varcap = matsize;
    r->varno.assign(static_cast<std::size_t>(matsize), 0);
    r->varkind.assign(static_cast<std::size_t>(matsize), kAnoUnclassified);
    r->termcap = std::clamp<std::int32_t>(88 * matsize, 40000, 4194304);
    r->termlist.assign(static_cast<std::size_t>(r->termcap), 0);
    r->workcap = matsize;
    r->constant = 1;
    return r;
}

// Maps a dataset variable number to its index in the model's own variable list, -1 when the model
// does not use it. Terms store this index, while depvar, repvars, bseunit and grouping hold
// dataset numbers, so the two must not be mixed.
int ano_stvn(const anovadf& r, int dsvar) {
    for (int i = 0; i < r.nvars; ++i)
        if (r.varno[static_cast<std::size_t>(i)] == dsvar) return i;
    return -1;
}

// A negative result is a negated return code, which is why callers leave with -v. Numbers of found
// variables start at 1, hence varlist[v - 1] elsewhere.
int onevar(const char* tok) {
    const int v = genfindvar(tok);
    return v;
}

// One term from the current token: its variables and operators.
int fillterm(int vars[8], int* n, std::uint8_t ops[8]) {
    // An operator is stored at the variable it follows, 1 for "*" and 2 for "|", and the last
    // variable keeps 0: a*b|c gives n = 3 and ops 1, 2, 0.
    std::fill(ops, ops + 8, 0);
    int v = onevar(token);
    if (v < 0) return -v;
    vars[0] = v;
    *n = 1;
    for (;;) {
        gettok(prsevar);
        const bool star = std::strcmp(token, "*") == 0, bar = std::strcmp(token, "|") == 0;
        if (!star && !bar) {
            // The token that ends the term is handed back, so that anop can read it again and see
            // a "/" or the end of the model.
            ungettok();
            return 0;
        }
        ops[*n - 1] = star ? 1 : 2;
        gettok(prsevar);
        v = onevar(token);
        if (v < 0) return -v;
        // Eight variables fill the caller's arrays, so a ninth is refused before it is stored.
        if (*n == 8) return error(145);
        vars[(*n)++] = v;
    }
}

// Refuses a term already in the list. Variables are compared without regard to order or operators,
// so b|a after a*b counts as a duplicate and gives 141.
int mtchterm(const anovadf& r, const int* vars, int n) {
    for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off)) {
        if (brk()) return brk();
        const termview t{r.termlist.data() + off};
        if (t.nvar() != n) continue;
        // Marks the variables already paired off, so repeats are counted: x*x does not match x*y,
        // because the second x finds no free partner.
        std::vector<bool> used(static_cast<std::size_t>(n), false);
        bool all = true;
        for (int i = 0; i < n && all; ++i) {
            bool hit = false;
            for (int j = 0; j < n && !hit; ++j)
                if (!used[static_cast<std::size_t>(j)] && r.varno[static_cast<std::size_t>(t.var(j))] == vars[i]) {
                    used[static_cast<std::size_t>(j)] = true;
                    hit = true;
                }
            all = hit;
        }
        if (all) return error(141);
    }
    return 0;
}

// Makes the entry at newoff the error term of the earlier terms that still have none (-1). Error
// terms are recorded by list position, which sortterm leaves alone when it renumbers.
void seterr(anovadf& r, int newoff) {
    const int k = anogettermnum(r, newoff);
    int pos = 0;
    for (int off = termnext(r.termlist, -1); off >= 0 && off != newoff; off = termnext(r.termlist, off), ++pos) {
        // An error term directly before the new one (-2) is itself tested against it. For "a / b /
        // c", posting b gives a the value 1; posting c leaves a alone and gives b the value 2.
        const int e = ano_errterm(r, off);
        if (e == -1 || (pos == k - 1 && e == -2)) ano_set_errterm(r, off, k);
    }
}

// Handles a "/" with no term after it: the last term goes from -2 back to -1, the value of a term
// with no error term assigned.
void setlasterr(anovadf& r) {
    int last = -1;
    for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off)) last = off;
    if (last >= 0) ano_set_errterm(r, last, -1);
}

// Appends one entry: length at byte 0, error term at 4, term number at 8, variable count at 10,
// continuous flag at 13, then two bytes per variable from 14 and one byte per operator. Two
// variables give 3 * 2 + 14 = 20 bytes, with the operators at 18 and 19.
int postterm(anovadf& r, const int* vars, int n, const std::uint8_t* ops, bool slash) {
    int t = 0;
    while (std::int32_t len = anold32(r.termlist.data() + t)) t += len;
    // Asks for more than the 3n + 14 bytes of the entry and the 4 of its terminator: for n = 1 it
    // reserves 25 where 21 are written.
    if (t + 9 * n + 16 > r.termcap - 1) return error(146);
    std::uint8_t* e = r.termlist.data() + t;
    const std::int32_t len = 3 * n + 14, zero = 0, et = -1;
    std::memcpy(e, &len, 4);
    std::memcpy(e + 4, &et, 4);
    anostovn(e + 8, r.nterms++);
    e[10] = static_cast<std::uint8_t>(n);
    anostovn(e + 11, 0);
    e[13] = 0;
    std::memcpy(e + len, &zero, 4);
    for (int i = 0; i < n; ++i) {
        if (brk()) return brk();
        int idx = ano_stvn(r, vars[i]);
        // A variable met for the first time joins the model list, so indices follow the order of
        // first appearance. Its class stays open until settype.
        if (idx < 0) {
            if (r.nvars >= r.varcap) return error(146);
            idx = r.nvars++;
            r.varno[static_cast<std::size_t>(idx)] = static_cast<std::int16_t>(vars[i]);
            r.varkind[static_cast<std::size_t>(idx)] = kAnoUnclassified;
        }
        anostovn(e + 14 + 2 * i, idx);
        e[14 + 2 * n + i] = ops[i];
    }
    // seterr walks the list as far as this entry, so the entry is linked in first. The -2 then
    // marks it as an error term.
    if (slash) {
        seterr(r, t);
        ano_set_errterm(r, t, -2);
    }
    return 0;
}

// The words of an option's argument.
std::vector<std::string> words(const char* buf) {
    std::vector<std::string> v;
    std::string cur;
    for (const char* p = buf; *p; ++p) {
        if (*p == ' ') {
            if (!cur.empty()) v.push_back(cur);
            cur.clear();
        } else {
            cur += *p;
        }
    }
    if (!cur.empty()) v.push_back(cur);
    return v;
}

// Gives the listed variables one class. A variable outside the model gives 142 and one already put
// in the other class 144; naming it twice in the same list does no harm.
int stutil(anovadf& r, const char* buf, std::uint8_t cls) {
    for (const auto& w : words(buf)) {
        const int v = onevar(w.c_str());
        if (v < 0) return -v;
        const int i = ano_stvn(r, v);
        if (i < 0) return error(142);
        std::uint8_t& k = r.varkind[static_cast<std::size_t>(i)];
        if (k != kAnoUnclassified && k != cls) return error(144);
        k = cls;
    }
    return 0;
}

// Works out the class of each model variable from the option lists; class() is consulted only when
// category() is empty. The later checks on terms and repeated variables depend on these classes.
int settype(anovadf& r) {
    std::vector<char> buf(static_cast<std::size_t>(macrolen) + 1, '\0');
    const int nw = std::max<int>(r.nvars, 1);
    bool cat = findargn("category", 2, buf.data(), buf.size() - 1, nw)[0] != '\0';
    if (!cat) cat = findargn("class", 2, buf.data(), buf.size() - 1, nw)[0] != '\0';
    if (cat)
        if (const int rc = stutil(r, buf.data(), kAnoCat); rc) return rc;
    const bool cont = findargn("continuous", 4, buf.data(), buf.size() - 1, nw)[0] != '\0';
    if (cont)
        if (const int rc = stutil(r, buf.data(), kAnoCont); rc) return rc;
    for (int i = 0; i < r.nvars; ++i) {
        std::uint8_t& k = r.varkind[static_cast<std::size_t>(i)];
        if (k != kAnoUnclassified) continue;
        // One list implies the other class for the rest: continuous(x) makes a and b categorical,
        // category(a b) makes x continuous. With neither list all are categorical; with both, an
        // unlisted variable is ambiguous and gives 143.
        if (cat && cont) return error(143);
        k = cat ? kAnoCont : kAnoCat;
    }
    return 0;
}

// Sets the continuous flag at byte 13 and refuses a categorical variable repeated within a term.
// Continuous variables may repeat, so x*x passes as a power while a*a gives 140.
int chkdup(anovadf& r) {
    for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off)) {
        std::uint8_t* e = r.termlist.data() + off;
        const termview t{e};
        e[13] = 0;
        for (int i = 0; i < t.nvar(); ++i) {
            if (r.varkind[static_cast<std::size_t>(t.var(i))] == kAnoCont) {
                e[13] = 1;
                continue;
            }
            for (int j = i + 1; j < t.nvar(); ++j)
                if (t.var(j) == t.var(i)) return error(140);
        }
    }
    return 0;
}

// Reads the repeated variables, which must be distinct categorical variables of the model, so
// settype has to run first. Without the option nrep stays 0, and getbse relies on that.
int getrep(anovadf& r, anovaopts& o) {
    char buf[140] = {0};
    o.nrep = 0;
    if (findargn("repeated", 3, buf, 131, 4)[0] == '\0') return 0;
    const auto w = words(buf);
    std::vector<int> seen;
    for (const auto& s : w) {
        const int v = onevar(s.c_str());
        if (v < 0) return -v;
        const int i = ano_stvn(r, v);
        if (i < 0) return error(147);
        if (r.varkind[static_cast<std::size_t>(i)] != kAnoCat) return error(144);
        seen.push_back(v);
    }
    for (std::size_t i = 0; i < seen.size(); ++i)
        for (std::size_t j = i + 1; j < seen.size(); ++j)
            if (seen[i] == seen[j]) return error(141);
    o.nrep = static_cast<std::int32_t>(seen.size());
    for (std::size_t i = 0; i < seen.size() && i < 4; ++i) o.repvars[i] = static_cast<std::int16_t>(seen[i]);
    // Weights of no stated type become analytic ones below: refused as well.
    if (o.nrep > 0 && wgt.weclause && (wgt.wgttype == wgt_aweight || wgt.wgttype == wgt_unspecified)) {
        errline("aweights not allowed with repeated() option\n");
        return 406;
    }
    return 0;
}

// The term numbers: terms of fewer variables first (an exchange sort).
int sortterm(anovadf& r) {
    const int m = r.nterms;
    std::vector<int> key(static_cast<std::size_t>(m)), pos(static_cast<std::size_t>(m));
    int t = 0;
    for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off), ++t) {
        key[static_cast<std::size_t>(t)] = r.termlist[static_cast<std::size_t>(off) + 10];
        pos[static_cast<std::size_t>(t)] = t;
    }
    // The exchange sort can reorder terms of equal size: for a*b, a*c, d the counts 2, 2, 1 end
    // with d numbered 0, a*c 1 and a*b 2.
    for (int j = 0; j < m; ++j) {
        for (int k = j + 1; k < m; ++k)
            if (key[static_cast<std::size_t>(k)] < key[static_cast<std::size_t>(j)]) {
                std::swap(key[static_cast<std::size_t>(j)], key[static_cast<std::size_t>(k)]);
                std::swap(pos[static_cast<std::size_t>(j)], pos[static_cast<std::size_t>(k)]);
            }
        key[static_cast<std::size_t>(j)] = j;
    }
    // pos[j] is the list position of the term ranked j, so this writes the inverse: the entries
    // stay where they are and just their number at byte 8 changes.
    t = 0;
    for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off), ++t)
        for (int j = 0; j < m; ++j)
            if (pos[static_cast<std::size_t>(j)] == t) anostovn(r.termlist.data() + off + 8, j);
    return 0;
}

// Reads bse(), bseunit() and grouping(), which need nrep from getrep. bse becomes the list
// position of a term, the other two dataset variable numbers; -1 means not given.
int getbse(anovadf& r, anovaopts& o) {
    char buf[300] = {0};
    o.bse = o.bseunit = o.grouping = -1;
    if (findargn("bse", 3, buf, 280, 15)[0] != '\0') {
        if (o.nrep < 1) {
            errline("bse option allowed only with repeated option\n");
            return 198;
        }
        // A term: variables joined by "*" or "|".
        std::vector<int> vars;
        std::string cur;
        bool wantvar = true;
        std::vector<std::string> tk;
        for (const char* p = buf;; ++p) {
            if (*p == '\0' || *p == ' ' || *p == '*' || *p == '|') {
                if (!cur.empty()) tk.push_back(cur);
                cur.clear();
                if (*p == '*' || *p == '|') tk.emplace_back(1, *p);
                if (*p == '\0') break;
            } else {
                cur += *p;
            }
        }
        for (const auto& s : tk) {
            const bool op = s == "*" || s == "|";
            // Variables and operators must alternate: this catches "a b" as well as "a**b". An
            // empty list or a trailing operator leaves wantvar set and is caught after the loop.
            if (op == wantvar) {
                errline("bse option invalid\n");
                return 198;
            }
            if (!op) {
                const int v = onevar(s.c_str());
                if (v < 0) return -v;
                const int i = ano_stvn(r, v);
                if (i < 0) return error(147);
                vars.push_back(i);
            }
            wantvar = op;
        }
        if (wantvar) {
            errline("bse option invalid\n");
            return 198;
        }
        // Sorting both sides makes the match independent of typing order, and operators are not
        // compared, so bse(a|b) finds the model term b*a.
        std::sort(vars.begin(), vars.end());
        int pos = 0;
        for (int off = termnext(r.termlist, -1); off >= 0 && o.bse < 0; off = termnext(r.termlist, off), ++pos) {
            const termview t{r.termlist.data() + off};
            std::vector<int> e;
            for (int i = 0; i < t.nvar(); ++i) e.push_back(t.var(i));
            std::sort(e.begin(), e.end());
            if (e == vars) o.bse = pos;
        }
        if (o.bse < 0) {
            errline("bse term not found in model\n");
            return 198;
        }
    }
    const struct {
        const char* name;
        int min;
        std::int32_t* dst;
        const char* msg;
    } one[] = {{"bseunit", 7, &o.bseunit, "bseunit option allowed only with repeated option\n"},
               {"grouping", 5, &o.grouping, "grouping option allowed only with repeated option\n"}};
    for (const auto& x : one) {
        char b[40] = {0};
        if (findargn(x.name, x.min, b, 33, 1)[0] == '\0') continue;
        if (o.nrep < 1) {
            errline(x.msg);
            return 198;
        }
        const int v = onevar(b);
        if (v < 0) return -v;
        *x.dst = v;
    }
    return 0;
}

// The model statement.
int anop(anovadf& r, anovaopts& o) {
    // Reads the terms first and then the options that refer to them. By this point parse has run,
    // so options and weights are available while the token position is back at the dependent
    // variable.
    terminit(r);
    gettok(prsevar);
    const int dv = onevar(token);
    if (dv < 0) return -dv;
    r.depvar = static_cast<std::int16_t>(dv);
    std::snprintf(r.depname, sizeof r.depname, "%s", varlist[dv - 1]);
    gettok(prsevar);
    // A "/" directly after the dependent variable has no earlier term to serve and is refused.
    if (std::strcmp(token, "/") == 0) {
        errline("Invalid use of /\n");
        return error(198);
    }
    while (!iskeyorb(token)) {
        if (brk()) return brk();
        bool slash = false;
        if (std::strcmp(token, "/") == 0) {
            gettok(prsevar);
            // A "/" followed by the end of the model names no error term, so it acts on the last
            // term instead.
            if (iskeyorb(token)) {
                setlasterr(r);
                ungettok();
                gettok(prsevar);
                break;
            }
            slash = true;
        }
        int vars[8], n = 0;
        std::uint8_t ops[8];
        if (const int rc = fillterm(vars, &n, ops); rc) return rc;
        if (const int rc = mtchterm(r, vars, n); rc) return rc;
        if (const int rc = postterm(r, vars, n, ops, slash); rc) return rc;
        gettok(prsevar);
    }
    // The order matters: chkdup and getrep read the classes from settype, and getbse reads nrep
    // from getrep.
    if (const int rc = settype(r); rc) return rc;
    if (const int rc = chkdup(r); rc) return rc;
    if (const int rc = getrep(r, o); rc) return rc;
    if (const int rc = sortterm(r); rc) return rc;
    if (const int rc = getbse(r, o); rc) return rc;
    // Runs after getrep, which still has to see the unspecified weight type, and before normwt,
    // which tests for analytic weights.
    if (wgt.weclause) wgtdflt(wgt_aweight);
    r.normwt = !wgt.weclause || wgt.wgttype == wgt_aweight ? 1 : 0;
    r.constant = findopt("constant", 4, 1) == 1 ? 1 : 0;
    return 0;
}

// Reads the display options, for a new model and a replay alike. partial wins over sequential, so
// sstype is 2 only when sequential stands alone.
int anorp(anovadf& r, anovaopts& o) {
    if (const int rc = findlevel(1); rc) return rc;
    const bool partial = findopt("partial", 1, 0) == 1;
    const bool seq = findopt("sequential", 2, 0) == 1;
    r.sstype = !partial && seq ? 2 : 1;
    r.dev = findopt("dev", 3, 1) == 1 ? 1 : 0;
    o.output = findopt("output", 1, 1) == 1;
    o.regress = findopt("regress", 1, 0) == 1;
    // Asking for regress turns the table off unless anova is given too.
    o.table = findopt("anova", 2, o.regress ? 0 : 1) == 1;
    o.detail = findopt("detail", 1, 0) == 1;
    if (!o.output) o.table = o.regress = o.detail = 0;
    return chkopt();
}

// With no model typed this is a replay, which needs anova as the last estimation and reloads its
// saved record; otherwise a new record is started.
int anoprse(std::unique_ptr<anovadf>& rec, anovaopts& o, bool* replay) {
    tokposdf start;
    stattok(&start);
    gettok(prsevar);
    if (iskeyorb(token)) {
        if (estres.lastest != kEstAnova) return error(301);
        rec = malloc_and_load_anova_struct();
        if (!rec) return error(301);
        rec->cmdline.clear();
        *replay = true;
    } else {
        rec = newrecord();
        *replay = false;
        rec->cmdline = std::string("anova ") + start.c_ptr;
        while (!iskeyorb(token)) gettok(prsevar);
    }
    // The model tokens were skipped to reach the qualifiers and options, which parse reads from
    // here. resettok below then returns to the model for anop.
    ungettok();
    if (const int rc = parse({.vable = perm_notallowed, .wgtable = perm_allowed,
                              .wgtallowt = wgt_aweight | wgt_fweight | wgt_iweight, .byable = perm_allowed,
                              .opable = perm_allowed});
        rc)
        return rc;
    if (byvar) resetopt();
    resettok(&start);
    if (!*replay)
        if (const int rc = anop(*rec, o); rc) return rc;
    return anorp(*rec, o);
}

// Posts the names in model-variable order, separated by blanks; a model without variables posts
// nothing.
int eset_varnames(const anovadf& r) {
    std::string s;
    for (int i = 0; i < r.nvars; ++i) {
        if (i) s += ' ';
        s += varlist[r.varno[static_cast<std::size_t>(i)] - 1];
    }
    if (s.empty()) return 0;
    return estval_reset_local("varnames", s.c_str());
}

// Names the coefficients c1 to ck. A null stripe is an error only when there are columns to name.
int make_colnames(int k) {
    mstripedf* s = make_mstripe("colnames", kDmEstNames, k);
    if (k > 0 && !s) return 950;
    for (int i = 0; i < k; ++i) put_simple_mstripe(s, i, "", "", ("c" + std::to_string(i + 1)).c_str());
    return 0;
}

// The fit of a new model; e() results on success.
int build(anovadf& r, const anovaopts& o) {
    // X lives only for this function, so each step that needs the cross products has to run here.
    // anormat permutes its columns before anohermi fits.
    std::vector<double> X;
    if (const int rc = anobuild(r, o, X); rc) return rc;
    if (const int rc = anonumb(r); rc) return rc;
    if (o.detail)
        if (const int rc = anorptlv(r, false); rc) return rc;
    if (const int rc = anormat(r, X); rc) return rc;
    if (const int rc = anohermi(r, X); rc) return rc;
    if (o.nrep > 0) return dorep(r, o);
    return 0;
}

// Parses, then either fits and posts a new model or takes the reloaded record, and ends with the
// same display steps for both.
int anova_u(const std::string& line) {
    if (const int rc = dclestcmd(); rc) return rc;
    std::unique_ptr<anovadf> rec;
    anovaopts o;
    bool replay = false;
    if (const int rc = anoprse(rec, o, &replay); rc) return rc;
    anovadf& r = *rec;
    if (replay) {
        if (o.detail)
            if (const int rc = anorptlv(r, true); rc) return rc;
    } else {
        // Parse errors have already returned by now, so ab_est(0) is reached only when the build
        // itself fails.
        if (const int rc = build(r, o); rc) {
            // The sample marker is rewritten: the earlier results go.
            ab_est(0);
            if (rc == 2000 || rc == 2001) error(rc);
            return ret2000(rc);
        }
        // anotab with display 0 computes and posts the term results; the call with 1 at the end
        // prints them, and is the only one a replay makes.
        if (const int rc = anoreg2(r.ymean); rc) return rc;
        if (const int rc = anotab(r, 0); rc) return rc;
        if (const int rc = eset_varnames(r); rc) return rc;
        if (const int rc = estval_reset_local("properties", "b_nonames V_nonames"); rc) return rc;
        if (const int rc = make_colnames(r.ncols + r.constant); rc) return rc;
        if (const int rc = postcmd("anova", r.depvar); rc) return rc;
        // This is the mark anoprse tests before a replay, set once postcmd has succeeded.
        estres.lastest = kEstAnova;
        estres.lastest_op = 0;
        if (const int rc = estval_reset_local("cmdline", line.c_str()); rc) return rc;
    }
    if (o.regress)
        if (const int rc = reg3(0, 1, nullptr, 0); rc) return rc;
    if (o.table) return anotab(r, 1);
    return 0;
}

}  // namespace

// Copies the command text, trimmed of outer blanks, before parsing moves the token position.
int anova() {
    const char* rest = wheretok();
    while (*rest == ' ') ++rest;
    std::string line = std::string("anova ") + rest;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return anova_u(line);
}

// Besides the command, installs the hooks through which the test command and the coefficient table
// reach the anova code.
void register_builtins_anova(builtin_binder& b) {
    b.bind("anova", anova);
    anova_test_hook = anova_term_test;
    anova_coef_label_hook = ano_coef_label;
}

}  // namespace talvo
