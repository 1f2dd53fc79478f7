// The manova command: dependent variables before "=", then the model
// statement of anova (terms of variables joined by "*" and "|", error terms
// after "/"), the display options, replay, and the driver from the design
// build through the fit and the multivariate tests to the table.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/est/est_post.h"
#include "engine/est/est_sample.h"
#include "engine/est/est_state.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/varlist.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/stats/anova/anova_fit.h"
#include "engine/stats/anova/anova_stmt.h"
#include "engine/stats/anova/manova_cmd.h"
#include "engine/stats/anova/manova_fit.h"

namespace talvo {

namespace {

inline int brk() { return breakcode(); }

// Passes rc through so that a caller can print the message and return in one statement.
int errline(const char* text, int rc) {
    ano_errline(text);
    return rc;
}

// The defaults show the table without the level detail; manorp sets all three again from the
// options.
struct manovaopts {
    std::uint8_t table = 1, output = 1, detail = 0;
};


// The model statement: the dependent variables up to ":" or "=", then terms.
int manop(manovadf& r) {
    mterminit(r);
    r.ndeps = 0;
    // Each pass takes one dependent variable and then looks one token ahead. In "y1 y2 = a b" the
    // token y2 is put back and read again by the next pass, while "=" ends the loop. The first
    // token is always looked up as a variable, so a statement cannot start with the separator.
    for (;;) {
        if (brk()) return brk();
        gettok(prsevar);
        const int v = genfindnumvar(tokstate.token);
        // A negative result is a return code with its sign turned.
        if (v < 0) return -v;
        // Tested before the store, since depvars and ymean are filled by index up to depcap.
        if (r.ndeps >= r.depcap) return error(146);
        r.depvars[static_cast<std::size_t>(r.ndeps)] = static_cast<std::int16_t>(v);
        r.ymean[static_cast<std::size_t>(r.ndeps)] = 0.0;
        ++r.ndeps;
        gettok(prsevar);
        if (std::strcmp(tokstate.token, ":") == 0 || std::strcmp(tokstate.token, "=") == 0) break;
        ungettok();
    }
    // This token is not put back: anoterms goes on from it. A "/" here would be an error term with
    // no term before it.
    gettok(prsevar);
    if (std::strcmp(tokstate.token, "/") == 0) return errline("Invalid use of /\n", 198);
    if (const int rc = anoterms(r); rc) return rc;
    if (r.nterms == 0) return errline("at least one independent variable required\n", 198);
    if (const int rc = settype(r); rc) return rc;
    if (const int rc = chkdup(r); rc) return rc;
    if (const int rc = sortterm(r); rc) return rc;
    // The default weight type has to be settled first because the next line reads wgttype. normwt
    // becomes 1 without weights or with aweights, and 0 for other types.
    if (wgt.weclause) wgtdflt(wgt_aweight);
    r.normwt = !wgt.weclause || wgt.wgttype == wgt_aweight ? 1 : 0;
    r.constant = findopt("constant", 4, 1) == 1 ? 1 : 0;
    return 0;
}

int manorp(manovadf& r, manovaopts& o) {
    // Used by a new fit and by a replay alike, so it may only touch settings that make sense for
    // both.
    if (const int rc = findlevel(1); rc) return rc;
    r.sstype = 1;
    r.dev = findopt("dev", 3, 1) == 1 ? 1 : 0;
    o.output = findopt("output", 1, 1) == 1;
    o.table = findopt("manova", 4, 1) == 1;
    o.detail = findopt("detail", 1, 0) == 1;
    // Switching output off overrides the other two, even when detail was typed.
    if (!o.output) o.table = o.detail = 0;
    return chkopt();
}

int manoprse(std::unique_ptr<manovadf>& rec, manovaopts& o, bool* replay) {
    // Creates or loads the record; rec may be dereferenced only after this returns 0. On a replay
    // the model statement is skipped and only the display options are read.
    if (const int rc = anoprse_u(rec, replay); rc) return rc;
    if (!*replay)
        if (const int rc = manop(*rec); rc) return rc;
    return manorp(*rec, o);
}

int eset_names(const char* name, const std::vector<int>& vars) {
    std::string s;
    for (const int v : vars) {
        if (!s.empty()) s += ' ';
        // Variable numbers count from 1, the dataset's list from 0.
        s += dataset.varlist[v - 1];
    }
    return estval_reset_local(name, s.c_str());
}

// "_b" columns named c1.. within the equation of each dependent variable.
int make_colnames(const manovadf& r) {
    // With 3 columns, a constant and 2 dependents, d = 4 and k = 8; element 5 then belongs to
    // dependent 5 / 4 = 1 and column 5 % 4 = 1, both counted from 0. When k is 0 the loop does not
    // run, so there is no division by a zero d.
    const int d = r.ncols + r.constant, k = d * r.ndeps;
    mstripedf* s = make_mstripe("colnames", kDmEstNames, k);
    if (k > 0 && !s) return 950;
    for (int i = 0; i < k; ++i)
        put_simple_mstripe(s, i, dataset.varlist[r.depvars[static_cast<std::size_t>(i / d)] - 1], "",
                           default_mstripe_name("c", i % d).c_str());
    return 0;
}

int build(manovadf& r, const manovaopts& o) {
    std::vector<double> X;
    // Each step works on what the one before left in r and X, so the order is fixed.
    if (const int rc = manobuild(r, X); rc) return rc;
    if (const int rc = manonumb(r); rc) return rc;
    if (o.detail)
        if (const int rc = manorptlv(r, false); rc) return rc;
    if (const int rc = manormat(r, X); rc) return rc;
    if (const int rc = manohermi(r, X); rc) return rc;
    // X is not used after manohermi. Clearing alone would keep its memory, hence the request to
    // shrink before the remaining steps.
    X.clear();
    X.shrink_to_fit();
    if (const int rc = manoextrabld(r); rc) {
        ab_est(0);
        return rc;
    }
    if (const int rc = fixvandb(r); rc) {
        ab_est(0);
        return rc;
    }
    return 0;
}

int manova_u(const std::string& line) {
    // Comes before any parsing, so a refusal here leaves the statement unread.
    if (const int rc = dclestcmd(); rc) return rc;
    std::unique_ptr<manovadf> rec;
    manovaopts o;
    bool replay = false;
    if (const int rc = manoprse(rec, o, &replay); rc) return rc;
    manovadf& r = *rec;
    if (replay) {
        // A replay prints the levels from the stored record, with the flag true; a new fit prints
        // them inside build, with false.
        if (o.detail)
            if (const int rc = manorptlv(r, true); rc) return rc;
    } else {
        if (const int rc = build(r, o); rc) return ano_buildfail(rc);
        std::vector<int> xv, yv;
        for (int i = 0; i < r.nvars; ++i) xv.push_back(r.varno[static_cast<std::size_t>(i)]);
        for (int i = 0; i < r.ndeps; ++i) yv.push_back(r.depvars[static_cast<std::size_t>(i)]);
        // The comma expression runs ab_est(0) and still returns the code of the failed step.
        if (const int rc = eset_names("indepvars", xv); rc) return ab_est(0), rc;
        if (const int rc = eset_names("depvars", yv); rc) return ab_est(0), rc;
        // From here on the first nonzero code skips the remaining steps and is returned once
        // below.
        int rc = make_colnames(r);
        if (!rc) rc = post_weight();
        if (!rc) rc = estval_reset_local("properties", "b_nonames V_nonames");
        if (!rc) rc = estval_reset_local("estat_cmd", "manova_estat");
        if (!rc) rc = estval_reset_local("predict", "manova_p");
        if (!rc) rc = postcmd("manova", 0);
        if (rc) return rc;
        // Set after postcmd has succeeded, so a failed post does not mark manova as the last
        // estimation.
        estres.lastest = kEstManova;
        estres.lastest_op = 0;
        if (const int rc2 = estval_reset_local("cmdline", line.c_str()); rc2) return rc2;
    }
    // Shared end of a new fit and a replay; the code of the table becomes the code of the command.
    if (o.table) return manotab(r);
    return 0;
}

}  // namespace

int manova() {
    // The line is copied before the parser moves on, as it is stored in cmdline only after the
    // fit. Outer blanks are dropped, so the word alone gives "manova" with no trailing blank.
    const char* rest = wheretok();
    while (*rest == ' ') ++rest;
    std::string line = std::string("manova ") + rest;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return manova_u(line);
}

void register_builtins_manova(builtin_binder& b) { b.bind("manova", manova); }

}  // namespace talvo
