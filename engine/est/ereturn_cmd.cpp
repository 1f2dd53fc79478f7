// ereturn, and the handler estimate that ereturn, estimates and _estimates
// reach: posting b and V, scalars, macros and matrices into e(), listing
// and clearing e(), and the coefficient table of ereturn display.
#include "engine/est/est_post.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/core/base/worksplit.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/return_cmd.h"
#include "engine/est/coef_table.h"
#include "engine/est/est_sample.h"
#include "engine/est/est_state.h"
#include "engine/est/estimates_cmd.h"
#include "engine/est/ml_post.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/lexical.h"
#include "engine/lang/macro/macro_cmds.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/matrix/matrix_cmd.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/matrix/sweep.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/numutil.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

// Reads the subcommand word and hands the rest of the line to one action, which reads its own
// tokens and returns 0 or an error code. Posting checks names, shapes and options first, then
// clears e() and stores the coefficients, variance and column names, setting estres.lastest last.
// Display refuses to run while estres.lastest is 0, so that field links the two. Storing into e()
// is confined to e-class programs; listing, clearing and displaying are not.
bool tokis(const char* t, const char* w) { return std::strcmp(t, w) == 0; }

bool eclass() { return pgmrun.program_class == kClassE; }

// name(value) options of post; the value between the parentheses.
int option_value(const char* t, std::string* val) {
    const char* open = std::strchr(t, '(');
    (void)open;
    // The option word has already been read, so the parenthesis must come next in the line; it is
    // peeked at first and then consumed.
    if (*peektok_chr() != '(') return error(198);
    gettok(prsestd);
    std::string v;
    // Tokens are joined without separators up to the first closing parenthesis. An empty token
    // means the line ended before it, which is a syntax error.
    for (const char* x = gettok(prsestd); !tokis(x, ")"); x = gettok(prsestd)) {
        if (x[0] == '\0') return error(198);
        v += x;
    }
    *val = v;
    return 0;
}

// Works in two phases: everything up to estval_clear() only reads and validates, so a bad request
// leaves the earlier results in place. After that point an error goes through fail, because the
// old results are already gone.
int epost() {
    std::string bname, vname;
    std::string dep, obs, dof, esv;
    const char* t = gettok(prsestd);
    // Both matrix names are optional and positional: the first is b, the second V. A comma in
    // either place ends the names, so a post with options alone is accepted.
    if (t[0] != '\0' && !tokis(t, ",")) {
        bname = t;
        t = gettok(prsestd);
        if (t[0] != '\0' && !tokis(t, ",")) {
            vname = t;
            t = gettok(prsestd);
        }
    }
    if (tokis(t, ",")) {
        for (t = gettok(prsestd); t[0] != '\0'; t = gettok(prsestd)) {
            std::string* into = nullptr;
            if (cmdcmp(t, "depname", 3))
                into = &dep;
            else if (cmdcmp(t, "obs", 3))
                into = &obs;
            else if (cmdcmp(t, "dof", 3))
                into = &dof;
            else if (cmdcmp(t, "esample", 3))
                into = &esv;
            else
                return notalow(t);
            if (const int rc = option_value(t, into); rc) return rc;
        }
    } else if (t[0] != '\0') {
        return error(198);
    }
    matdf b, v;
    if (!bname.empty()) {
        if (const int rc = chkname(bname.c_str(), 1); rc) return rc;
        if (!matset_f(bname.c_str(), kDmMatrix, &b)) return matnotfound(bname.c_str());
        // The coefficients must be a row vector, because each column is one coefficient and
        // carries one name.
        if (b.rows != 1) return error(503);
    }
    if (!vname.empty()) {
        if (const int rc = chkname(vname.c_str(), 1); rc) return rc;
        if (!matset_f(vname.c_str(), kDmMatrix, &v)) return matnotfound(vname.c_str());
        // V has to be square and, when b is given, match it: a 1 x 3 b needs a 3 x 3 V.
        if (v.rows != v.cols || (!bname.empty() && v.rows != b.cols)) return error(503);
    }
    // esample(varname): the observations where the variable is nonzero and
    // not missing become e(sample) of the posted results.
    std::int32_t esvar = 0;
    if (!esv.empty()) {
        esvar = sysfindvar(esv.c_str());
        // Variable numbers start at 1 while typlist starts at 0, hence the - 1. The test for a
        // number above 0 must come first, or the index would be out of range.
        if (esvar <= 0 || isstrtype(dataset.typlist[esvar - 1])) return error(471);
    }
    double nobsv = 0, dofv = 0;
    if (!obs.empty() && (std::sscanf(obs.c_str(), "%lf", &nobsv) != 1)) return error(198);
    if (!dof.empty() && (std::sscanf(dof.c_str(), "%lf", &dofv) != 1)) return error(198);

    // Everything checked: e() is replaced; results posted without
    // esample() have no estimation sample, so the marker of earlier
    // results goes; with it, the marker is rewritten below.
    estval_clear();
    if (esvar == 0) drop_esample();
    bool haseq = false;
    // Once e() has been cleared, a failure could leave b without its names or V; ab_est abandons
    // the partial results before the code is returned.
    auto fail = [](int rc) {
        ab_est(0);
        return rc;
    };
    if (!bname.empty()) {
        std::int32_t n = 0;
        // The names are copied out before matmove_f, since cs refers to the stripe stored under
        // the matrix's present name.
        const mstripedf* cs = find_mstripe(bname.c_str(), kDmMatrix, 1, &n);
        std::vector<mstripedf> names(static_cast<std::size_t>(b.cols));
        for (std::int32_t i = 0; i < b.cols; ++i) {
            // The stripe is used only if it has one entry per column; otherwise each column gets a
            // default name built from "c" and its index.
            if (cs && n == b.cols) {
                names[static_cast<std::size_t>(i)] = cs[i];
            } else {
                std::memset(&names[static_cast<std::size_t>(i)], 0, sizeof(mstripedf));
                mstripe_setfield(names[static_cast<std::size_t>(i)].name, default_mstripe_name("c", i).c_str());
            }
            // One column with an equation name is enough to make the whole post a
            // multiple-equation result.
            if (!get_eqname_mstripe(names.data(), i).empty()) haseq = true;
        }
        if (matmove_f(bname.c_str(), kDmMatrix, "_b", kDmEstResult)) return fail(950);
        // A null stripe is a failure only when there are columns to name. These entries are what
        // coefficient references are later matched against.
        mstripedf* s = make_mstripe("colnames", kDmEstNames, b.cols);
        if (!s && b.cols > 0) return fail(950);
        for (std::int32_t i = 0; i < b.cols; ++i) s[i] = names[static_cast<std::size_t>(i)];
        if (haseq) {
            std::vector<std::string> eqs;
            // An equation is listed where its run of columns starts: columns a, a, b give the list
            // a, b. Only neighbours are compared, so a, b, a would give three entries.
            for (std::int32_t i = 0; i < b.cols; ++i)
                if (i == 0 || !eqnamsam(names.data(), i - 1, i, b.cols)) eqs.push_back(get_eqname_mstripe(names.data(), i));
            mstripedf* bn = make_mstripe("_bn", kDmEstNames, static_cast<std::int32_t>(eqs.size()));
            if (!bn) return fail(950);
            for (std::size_t k = 0; k < eqs.size(); ++k)
                put_simple_mstripe(bn, static_cast<std::int32_t>(k), eqs[k].c_str(), nullptr, eqs[k].c_str());
        }
    }
    if (!vname.empty() && matmove_f(vname.c_str(), kDmMatrix, "VCE", kDmEstResult)) return fail(950);
    if (!dep.empty() && estval_reset_local("depvar", dep.c_str())) return fail(950);
    if (!obs.empty() && estval_reset_scalar("N", nobsv)) return fail(950);
    if (!dof.empty() && estval_reset_scalar("df_r", dofv)) return fail(950);
    if (esvar > 0) {
        // The marker variable has to be declared first; its number is then taken from estsample.
        if (const int rc = dclestcmd(); rc) return fail(rc);
        const std::int32_t m = estsample.fastaccess0;
        // Each observation's marker is its own: written by shares.
        for_each_share(smp_split(dataset.nobs, 4096), dataset.nobs, 1, [&](int, std::int64_t lo, std::int64_t hi) {
            for (std::int64_t j = lo; j < hi; ++j) {
                const double x = talvo_data(esvar, static_cast<std::int32_t>(j));
                // The marker is strictly 0 or 1: a value of 2 is stored as 1, while 0 and missing
                // are stored as 0.
                bstore(m, static_cast<std::int32_t>(j), x != 0 && !ismissing(x) ? 1 : 0);
            }
        });
    }
    // Set only after every store has succeeded, so a failed post is never marked here as a usable
    // result.
    estres.lastest = haseq ? kEstPostedEq : kEstPosted;
    estres.lastest_op = 0;
    return 0;
}

int escalar() { return retval_parse_scalar(estval_reset_scalar); }

int edisplay() {
    int eform = 0;
    // Stays 0 without a level() option, which est_display takes as the set level.
    double level = 0;
    const char* t = gettok(prsestd);
    if (tokis(t, ",")) {
        for (t = gettok(prsestd); t[0] != '\0'; t = gettok(prsestd)) {
            if (cmdcmp(t, "eform", 2)) {
                eform = 1;
            } else if (cmdcmp(t, "level", 1)) {
                std::string v;
                if (const int rc = option_value(t, &v); rc) return rc;
                if (const int rc = chkcilevel(&level, v.c_str(), 1); rc) return rc;
            } else {
                return notalow(t);
            }
        }
    } else if (t[0] != '\0') {
        return error(198);
    }
    // Checked after the options, so a syntax error is reported ahead of the absence of results.
    if (estres.lastest == 0) return error(301);
    return est_display(eform, level);
}

int eclear() {
    if (gettok(prsestd)[0] != '\0') return error(198);
    // The results go, and with them the e(sample) marker.
    ab_est(1);
    return 0;
}

}  // namespace

int ereturn_cmd() {
    char word[256];
    stccpy(word, gettok(prsestd), sizeof word);
    // Wraps the actions that write into e(): outside an e-class program they return 152 without
    // reading any further tokens.
    const auto eonly = [&](auto&& action) { return eclass() ? action() : error(152); };
    if (cmdcmp(word, "post", 2)) return eonly(epost);
    if (cmdcmp(word, "scalar", 3)) return eonly(escalar);
    if (cmdcmp(word, "local", 3)) return eonly([] { return macgen(kMacEreturn); });
    if (cmdcmp(word, "matrix", 3)) return eonly([] { return postmatrixcmd('E'); });
    if (cmdcmp(word, "list", 2)) return retval_parse_and_list(kFamilyE);
    if (cmdcmp(word, "clear", 5)) return eclear();
    if (cmdcmp(word, "display", 2)) return edisplay();
    return error(198);
}

// The argument selects the command: 2 is ereturn, 1 and 3 go on to estimates_cmd, which tells them
// apart itself, and other values give 199.
int estimate(int which) {
    if (which == 2) return ereturn_cmd();
    if (which == 1 || which == 3) return estimates_cmd(which);
    return error(199);
}

void register_builtins_ereturn(builtin_binder& b) { b.bind("estimate", estimate); }

}  // namespace talvo
