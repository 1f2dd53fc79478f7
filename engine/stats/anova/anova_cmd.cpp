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

#include "engine/stats/anova/anova_cmd.h"

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/est/coef_table.h"
#include "engine/est/est_post.h"
#include "engine/est/est_sample.h"
#include "engine/est/est_state.h"
#include "engine/est/test_cmd.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/varlist.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/stats/anova/anoreg.h"
#include "engine/stats/anova/anova_fit.h"
#include "engine/stats/anova/anova_rep.h"
#include "engine/stats/anova/anova_stmt.h"
#include "engine/stats/anova/anova_table.h"

namespace talvo {

namespace {

inline int brk() { return breakcode(); }

void errline(const char* text) { ano_errline(text); }

int onevar(const char* tok) { return genfindnumvar(tok); }

// Reads the repeated() variables into o. Each must already be in the model and categorical, so
// this can run only after the terms are parsed and classified. Without the option nrep stays 0,
// which getbse and build take as "no repeated measures".
int getrep(anovadf& r, anovaopts& o) {
    char buf[140] = {0};
    o.nrep = 0;
    if (findargn("repeated", 3, buf, 131, 4)[0] == '\0') return 0;
    const auto w = ano_words(buf);
    std::vector<int> seen;
    for (const auto& s : w) {
        const int v = onevar(s.c_str());
        // A negative result is a negated return code; otherwise it is the variable's number,
        // counted from 1.
        if (v < 0) return -v;
        const int i = ano_stvn(r, v);
        if (i < 0) return error(147);
        if (r.varkind[static_cast<std::size_t>(i)] != kAnoCat) return error(144);
        seen.push_back(v);
    }
    // Naming a variable twice is an error, not a silent merge.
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

// Fills bse with the position of a term in r.termlist, and bseunit and grouping with variable
// numbers; -1 means not given. It relies on nrep from getrep and on the final order of the term
// list, so it must follow both getrep and sortterm.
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
        // Names and operators must alternate, starting with a name. "a*b|c" passes; "a**b" fails
        // at the second "*", and "a b" fails at b because an operator was due.
        bool wantvar = true;
        std::vector<std::string> tk;
        // The terminating null is handled as a separator too, so the last name is stored before
        // the loop ends.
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
            if (op == wantvar) {
                errline("bse option invalid\n");
                return 198;
            }
            if (!op) {
                const int v = onevar(s.c_str());
                if (v < 0) return -v;
                const int i = ano_stvn(r, v);
                if (i < 0) return error(147);
                // Holds the index within the model's variables, not the dataset number, because
                // t.var() below is compared with it.
                vars.push_back(i);
            }
            wantvar = op;
        }
        // Still wanting a name here means that the text ended in an operator, as in "a*", or held
        // no names.
        if (wantvar) {
            errline("bse option invalid\n");
            return 198;
        }
        // Both lists are sorted before comparing, so neither the order of the names nor the choice
        // of "*" or "|" matters: "b|a" finds the term a*b. The first match ends the search, and
        // pos counts terms, while off is the offset into the list.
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
    // Each row ties an option to the field it fills, so both share the checks below.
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
    terminit(r);
    gettok(prsevar);
    const int dv = onevar(tokstate.token);
    if (dv < 0) return -dv;
    r.depvar = static_cast<std::int16_t>(dv);
    std::snprintf(r.depname, sizeof r.depname, "%s", dataset.varlist[dv - 1]);
    gettok(prsevar);
    // A "/" straight after the dependent variable would have no term before it to apply to.
    if (std::strcmp(tokstate.token, "/") == 0) {
        errline("Invalid use of /\n");
        return error(198);
    }
    if (const int rc = anoterms(r); rc) return rc;
    if (const int rc = settype(r); rc) return rc;
    if (const int rc = chkdup(r); rc) return rc;
    // getrep looks variables up in the model and reads their class; sortterm then settles the
    // positions that getbse records.
    if (const int rc = getrep(r, o); rc) return rc;
    if (const int rc = sortterm(r); rc) return rc;
    if (const int rc = getbse(r, o); rc) return rc;
    if (wgt.weclause) wgtdflt(wgt_aweight);
    // Read after wgtdflt, so weights given without a type count as analytic here.
    r.normwt = !wgt.weclause || wgt.wgttype == wgt_aweight ? 1 : 0;
    r.constant = findopt("constant", 4, 1) == 1 ? 1 : 0;
    return 0;
}

// Reads the display options, for a new model and a replay alike, so anything set here in r also
// applies to a saved model shown again.
int anorp(anovadf& r, anovaopts& o) {
    if (const int rc = findlevel(1); rc) return rc;
    const bool partial = findopt("partial", 1, 0) == 1;
    const bool seq = findopt("sequential", 2, 0) == 1;
    // Partial wins when both options are given; 2 needs sequential without partial.
    r.sstype = !partial && seq ? 2 : 1;
    r.dev = findopt("dev", 3, 1) == 1 ? 1 : 0;
    o.output = findopt("output", 1, 1) == 1;
    o.regress = findopt("regress", 1, 0) == 1;
    // Asking for regress turns the anova table off by default, so showing both takes both options.
    o.table = findopt("anova", 2, o.regress ? 0 : 1) == 1;
    o.detail = findopt("detail", 1, 0) == 1;
    // Suppressed output overrides every display choice made above.
    if (!o.output) o.table = o.regress = o.detail = 0;
    return chkopt();
}

int anoprse(std::unique_ptr<anovadf>& rec, anovaopts& o, bool* replay) {
    if (const int rc = anoprse_u(rec, replay); rc) return rc;
    if (!*replay)
        if (const int rc = anop(*rec, o); rc) return rc;
    return anorp(*rec, o);
}

int eset_varnames(const anovadf& r) {
    std::string s;
    for (int i = 0; i < r.nvars; ++i) {
        if (i) s += ' ';
        // varno counts from 1 and varlist from 0.
        s += dataset.varlist[r.varno[static_cast<std::size_t>(i)] - 1];
    }
    if (s.empty()) return 0;
    return estval_reset_local("varnames", s.c_str());
}

int make_colnames(int k) {
    mstripedf* s = make_mstripe("colnames", kDmEstNames, k);
    // A null stripe is a failure only when names are needed; for k = 0 the loop below never
    // touches it.
    if (k > 0 && !s) return 950;
    for (int i = 0; i < k; ++i) put_simple_mstripe(s, i, "", "", default_mstripe_name("c", i).c_str());
    return 0;
}

// The fit of a new model; e() results on success.
int build(anovadf& r, const anovaopts& o) {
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

// Runs one command from parse to display. A new model is built, finished by anoreg2 and posted
// step by step; a replay skips all that and goes straight to the display at the end.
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
        // Only failures of the build go through ano_buildfail; the later steps return their codes
        // directly.
        if (const int rc = build(r, o); rc) return ano_buildfail(rc);
        // Needs the results the build leaves behind, and adds the mean of y to the first
        // coefficient.
        if (const int rc = anoreg2(r.ymean); rc) return rc;
        // Called whatever the display options say; the call with 1 at the end depends on o.table.
        if (const int rc = anotab(r, 0); rc) return rc;
        if (const int rc = eset_varnames(r); rc) return rc;
        if (const int rc = estval_reset_local("properties", "b_nonames V_nonames"); rc) return rc;
        // The constant is 0 or 1, so 5 design columns with a constant get 6 names.
        if (const int rc = make_colnames(r.ncols + r.constant); rc) return rc;
        if (const int rc = postcmd("anova", r.depvar); rc) return rc;
        // Set only after the steps above have succeeded, so a failed one does not mark anova as
        // the last estimation.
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

int anova() {
    // Taken before parsing moves the token position on. Outer blanks are trimmed, so a bare
    // command is recorded as "anova" without a trailing space.
    const char* rest = wheretok();
    while (*rest == ' ') ++rest;
    std::string line = std::string("anova ") + rest;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return anova_u(line);
}

void register_builtins_anova(builtin_binder& b) {
    b.bind("anova", anova);
    // These hooks let code elsewhere call the anova routines without naming them.
    anovahooks.anova_test_hook = anova_term_test;
    anovahooks.anova_coef_label_hook = ano_coef_label;
    anovahooks.usb_load_model = ano_usb_model;
}

}  // namespace talvo
