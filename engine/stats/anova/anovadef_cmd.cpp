// The anovadef command: which term and level combination each column of
// the design matrix of the last anova or manova stands for, printed with
// showorder or returned in r(tid#), or with alt as the names r(tn#) and
// levels r(tl#). The manova form is shared with manovatest (mdoit).
#include "engine/stats/anova/anovadef_cmd.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/core/settings/set_values.h"
#include "engine/core/startup.h"
#include "engine/est/coef_table.h"
#include "engine/est/est_state.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

inline int brk() { return breakcode(); }

// The decimal comma is off while levels are formatted, restored on every path.
struct dpc_off {
    // The initializer runs before the constructor body, so the old setting is saved before it is
    // set to 0.
    unsigned char saved = numfmtstate.talvo_dpc;
    dpc_off() { numfmtstate.talvo_dpc = 0; }
    ~dpc_off() { numfmtstate.talvo_dpc = saved; }
};

// Without a stored stripe the vector is empty, and name_of then shows "?" in place of each
// variable.
std::vector<std::string> model_names(const char* stripe) {
    int n = 0;
    const auto* s = static_cast<const mstripedf*>(dmfind(stripe, kDmEstNames, &n));
    std::vector<std::string> v;
    for (int i = 0; s && i < n; ++i) v.push_back(get_siname_mstripe(s, i, nullptr));
    return v;
}

std::string levelstr(float key) { return est_fmt_trim("%9.0g", static_cast<double>(key)); }
// A key that is missing, or not a number, marks a continuous variable in the cell; any smaller key
// is a factor level. The test is written negated so that both cases fall on the same side.
bool continuous(float key) { return !(key < fltmis); }

// One design column: the constant, or a cell of a term, or neither when cell is still -1. The view
// points into the record's term list, so a column must not outlive the record or a change of that
// list.
struct column {
    bool cons = false;
    termview t{nullptr};
    int cell = -1;
};

template <class Rec>
column find_column(const Rec& r, int lookup) {
    // Walks the packed list by offsets: termnext starts from -1 and gives a negative offset at the
    // end. The first cell with the wanted number wins, and without a match cell stays -1.
    column c;
    for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off)) {
        const termview t{r.termlist.data() + off};
        for (int k = 0; k < t.ncell(); ++k)
            if (t.col(k) == lookup) {
                c.t = t;
                c.cell = k;
                return c;
            }
    }
    return c;
}

// The bounds test lets a label be built even when the stripe has fewer names than the model has
// variables.
std::string name_of(const std::vector<std::string>& names, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < names.size() ? names[static_cast<std::size_t>(i)] : "?";
}

// The label of a column: the constant's, or the variables joined by "*".
std::string label(const column& c, const std::vector<std::string>& names, const char* consname) {
    // The two special cases must come first, as the view of such a column holds no term to read
    // from.
    if (c.cons) return consname;
    if (c.cell < 0) return "";
    std::string s;
    for (int i = 0; i < c.t.nvar(); ++i) {
        if (i) s += "*";
        const std::string nm = name_of(names, c.t.var(i));
        const float key = c.t.key(c.cell, i);
        // For a at level 1 crossed with continuous x this gives "(a==1)*x"; two factors give
        // "(a==1)*(b==2)".
        s += continuous(key) ? nm : "(" + nm + "==" + levelstr(key) + ")";
    }
    return s;
}

template <class Rec>
column column_at(const Rec& r, int n, int base) {
    // The constant has no cell in the term list, so it is recognized by its position, always the
    // first column.
    if (r.constant && n == 1) {
        column c;
        c.cons = true;
        return c;
    }
    return find_column(r, n + base);
}

// Prints or returns the labels of columns 1..k.
template <class Rec>
int doit_t(const Rec& r, int k, int base, const char* stripe, bool show, int ndeps_note) {
    // The names are fetched once for all columns, and the decimal comma stays off until the
    // function returns, whichever way it does.
    const std::vector<std::string> names = model_names(stripe);
    dpc_off dpc;
    if (show) {
        outlev_keeper keep;
        outlevs.c_outlev = 1;
        if (spout21("\n") || spout21(" Order of columns in the design matrix\n")) return 1;
    }
    for (int n = 1; n <= k; ++n) {
        if (brk()) return brk();
        const column c = column_at(r, n, base);
        if (show) {
            // The column number is printed at output level 1 and the label at level 0. The keeper
            // lives for one pass, so the user's level is back after each line.
            outlev_keeper keep;
            outlevs.c_outlev = 1;
            if (spouttml(("{ralign 8:" + std::to_string(n) + ":}").c_str())) return 1;
            outlevs.c_outlev = 0;
            // The printed list calls the constant "_cons", while r(tid1) gets "1".
            if (spouttml(("{col 10}" + label(c, names, "_cons") + "\n").c_str())) return 1;
        } else if (const int rc = retval_set_local(("tid" + std::to_string(n)).c_str(), label(c, names, "1").c_str());
                   rc) {
            return rc;
        }
    }
    // A count of 0 or 1 prints no note. That is how the anova form and an mdoit call without note
    // suppress it.
    if (show && ndeps_note > 1) {
        outlev_keeper keep;
        outlevs.c_outlev = 1;
        const std::string t = " repeated for each of the " + std::to_string(ndeps_note) + " dependent variables\n";
        if (spout21(t.c_str())) return 1;
    }
    return 0;
}

template <class Rec>
int doalt_t(const Rec& r, int k, int base, const char* stripe) {
    const std::vector<std::string> names = model_names(stripe);
    dpc_off dpc;
    for (int n = 1; n <= k; ++n) {
        if (brk()) return brk();
        const column c = column_at(r, n, base);
        // Both strings stay empty when no cell has this column, and they are still returned, so
        // r(tn#) and r(tl#) exist for every n up to k.
        std::string tn, tl;
        if (c.cons) {
            tn = "1";
            tl = "c";
        } else if (c.cell >= 0) {
            for (int i = 0; i < c.t.nvar(); ++i) {
                const float key = c.t.key(c.cell, i);
                // Names and levels are built in step, word for word: a at level 1 with continuous
                // x gives "a x" and "1 c".
                tn += (i ? " " : "") + name_of(names, c.t.var(i));
                tl += (i ? " " : "") + (continuous(key) ? std::string("c") : levelstr(key));
            }
        }
        const std::string sn = std::to_string(n);
        if (const int rc = retval_set_local(("tn" + sn).c_str(), tn.c_str()); rc) return rc;
        if (const int rc = retval_set_local(("tl" + sn).c_str(), tl.c_str()); rc) return rc;
    }
    return 0;
}

// Options alt (3) and, without alt, showorder (7); nothing else.
int defopts(bool* alt, bool* show) {
    *alt = findopt("alt", 3, 0) == 1;
    *show = !*alt && findopt("showorder", 7, 0) == 1;
    return chkopt();
}

int parse_def() {
    return parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                  .opable = perm_allowed});
}

}  // namespace

// The base turns a design column into the number stored in the cells. With a constant, column 2
// looks up 2 + 0; without one, column 1 looks up 1 + 1, so the first term column is 2 either way.
int doit(const anovadf& r, int k, bool show) { return doit_t(r, k, r.constant ? 0 : 1, "vn", show, 0); }
int doalt(const anovadf& r, int k) { return doalt_t(r, k, r.constant ? 0 : 1, "vn"); }
int mdoit(const manovadf& r, int k, bool show, bool note) {
    // The stored numbers are shifted by the dependents here. With three of them, column 2 after a
    // constant looks up 2 + 3 - 1 = 4, and column 1 without a constant 1 + 3 = 4.
    return doit_t(r, k, r.ndeps - (r.constant ? 1 : 0), "mvn", show, note ? r.ndeps : 0);
}
int mdoalt(const manovadf& r, int k) { return doalt_t(r, k, r.ndeps - (r.constant ? 1 : 0), "mvn"); }

// parse_def has to succeed before the options are looked up.
int anovadef_u(const anovadf& r, int k) {
    if (const int rc = parse_def(); rc) return rc;
    bool alt = false, show = false;
    if (const int rc = defopts(&alt, &show); rc) return rc;
    return alt ? doalt(r, k) : doit(r, k, show);
}

int manovadef_u(const manovadf& r, int k) {
    if (const int rc = parse_def(); rc) return rc;
    bool alt = false, show = false;
    if (const int rc = defopts(&alt, &show); rc) return rc;
    return alt ? mdoalt(r, k) : mdoit(r, k, show, true);
}

int anovadefx() {
    int k = 0;
    // Both objects must exist. The second lookup fills k again, so the number of columns labelled
    // comes from "regress".
    if (!dmfind("anova", kDmEstResult, &k) || !dmfind("regress", kDmEstResult, &k)) return error(301);
    const auto r = malloc_and_load_anova_struct();
    if (!r) return error(909);
    return anovadef_u(*r, k);
}

int manovadefx() {
    int k = 0;
    if (!dmfind("manova", kDmEstResult, &k)) return error(301);
    const auto r = malloc_and_load_manova_struct();
    if (!r) return error(909);
    return manovadef_u(*r, k);
}

int anovadef() {
    // Runs before the class of the last estimation is known, so it also happens when the command
    // ends in 301.
    retval_clear();
    switch (leclass()) {
    case 2: return anovadefx();
    case 9: return manovadefx();
    default: return error(301);
    }
}

void register_builtins_anovadef(builtin_binder& b) { b.bind("anovadef", anovadef); }

}  // namespace talvo
