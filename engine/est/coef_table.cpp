// The coefficient table and the regression table; p-values and intervals
// come from the statistical function library.
#include "engine/est/coef_table.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/results.h"
#include "engine/est/est_state.h"
#include "engine/est/robust.h"
#include "engine/lang/options.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/statfn.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

// Prints estimation results as text with layout directives such as {hline 13}: the heading of a
// likelihood fit, the coefficient table and the regression table. The numbers come mostly from
// posted results (_b, VCE, saved scalars) and the regression record. A table is built in a fixed
// order: top rule, optional variance-type line, dependent-variable stub, column titles, rows,
// closing rule. The stub leaves its line open for the column titles, and divarstub does the same
// for each row's numbers. The titles and the interval limits share one confidence level, held in
// tbl_level while a table prints.
double dot() { return misval_code(0); }

int out(const char* s) { return spouttml(s); }

std::string fmt(const char* f, double v) { return est_fmt(f, v); }

// Posted coefficient names, or default c1...
std::string coefname(const mstripedf* s, std::int32_t n, std::int32_t i) {
    // i counts from 0. Columns past the posted names, or a table with no names at all, get the
    // default name.
    if (!s || i >= n) return default_mstripe_name("c", i);
    const std::string op = get_opname_mstripe(s, i);
    // An operator is joined with a dot, so operator L on x gives "L.x".
    return (op.empty() ? "" : op + ".") + get_siname_mstripe(s, i, "c");
}

// Gives null and a count of 0 together when no names are posted, so callers can test either. The
// result points at the stored entry itself, not at a copy.
const mstripedf* colnames(std::int32_t* n) {
    void* p = dmfind0("colnames", kDmEstNames);
    if (!p) {
        *n = 0;
        return nullptr;
    }
    *n = dm_length(p);
    return static_cast<const mstripedf*>(p);
}

double df_r_posted() {
    const double d = estval_get_double("df_r");
    // Missing values compare at or above `.`, so this test lets only real numbers through. The -1
    // tells oo_rchdr and oo_row to use z and the normal distribution.
    return d < dot() ? d : -1;
}

// The confidence level of the table being printed: the level a display
// routine was given while it prints, else the command's level() (the set
// level when the command gives none).
double tbl_level = 0;
double level_in_use() { return tbl_level > 0 ? tbl_level : conflev.cilevel; }

// Sets the table's level for one scope and clears it on every way out, early error returns
// included. The destructor resets to 0 and does not restore an earlier level, so keepers must not
// be nested.
struct level_keeper {
    explicit level_keeper(double l) { tbl_level = l; }
    ~level_keeper() { tbl_level = 0; }
    level_keeper(const level_keeper&) = delete;
    level_keeper& operator=(const level_keeper&) = delete;
};

// The variance scale: the MSE of the regression record for classes 1 and 2;
// a robust variance (class 8) is used as it stands.
double vscale() {
    const int cls = leclass();
    if (cls == 1 || cls == 2)
        if (const regsumdf* r = est_regress()) return r->mse;
    // Also reached for classes 1 and 2 when there is no regression record; the variance is then
    // used unscaled.
    return 1;
}

}  // namespace

// The result is never longer than width, which callers rely on when they pad with width minus size
// in unsigned arithmetic. With width 12, "displacement2" becomes "displaceme~2".
std::string abbrev_name(const std::string& name, std::size_t width) {
    if (name.size() <= width) return name;
    // Too narrow for a "~" and a last character; width - 2 would wrap around below.
    if (width < 2) return name.substr(0, width);
    // The head of the name, a "~" and its last character.
    return name.substr(0, width - 2) + "~" + name.back();
}

// Prints the right-aligned name and the bar and leaves the line open for the row's numbers. width
// counts the blank and the bar too: 14 leaves 12 columns for the name.
int divarstub(const char* name, int width) {
    const std::size_t w = width > 2 ? static_cast<std::size_t>(width - 2) : 1;
    const std::string n = abbrev_name(name, w);
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    const std::string line = std::string(w - n.size(), ' ') + n + " {c |}";
    return out(line.c_str());
}

std::string est_fmt(const char* f, double v) {
    char buf[512];
    safereforms(buf, f, v);
    return buf;
}

std::string est_fmt_trim(const char* f, double v) {
    std::string s = est_fmt(f, v);
    // For an all-blank string the search gives npos, and the erase then empties the string.
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

// The title is padded to 50 columns so that the count lines up with the test lines of oo_ml2,
// which start with 50 blanks.
int oo_ml1(const mlprobdf* ctx, const char* title) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "\n%-50sNumber of obs   = %10d\n", title ? title : "", ctx->N);
    return out(buf);
}

int oo_ml2(const mlprobdf* ctx) {
    char buf[800], label[300];
    // The model test of a likelihood is a chi2, also beside a table of t
    // statistics (tobit keeps residual degrees of freedom).
    const double df_m = estval_get_double("df_m");
    char type[245];
    estuseshort("chi2type", type, sizeof type);
    const double chi2 = estval_get_double("chi2");
    // An empty chi2type falls back to LR, and a missing df_m prints as 0: with df_m 3 the label is
    // "LR chi2(3)".
    std::snprintf(label, sizeof label, "%s chi2(%.0f)", type[0] ? type : "LR", df_m < dot() ? df_m : 0);
    const std::string stat = fmt("%10.2f", chi2);
    // The p-value is missing when either the statistic or its degrees of freedom is missing.
    const std::string p =
        "Prob > chi2     = " + fmt("%10.4f", chi2 < dot() && df_m < dot() ? chi2tail2(df_m, chi2) : dot());
    std::snprintf(buf, sizeof buf, "%50s%-16s= %10s\n", "", label, stat.c_str());
    if (const int rc = out(buf); rc) return rc;
    std::snprintf(buf, sizeof buf, "%50s%s\n", "", p.c_str());
    if (const int rc = out(buf); rc) return rc;
    std::string crit = ctx->crit;
    // The cast is needed because toupper is undefined for negative char values.
    if (!crit.empty()) crit[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(crit[0])));
    const std::string left = crit + " = " + est_fmt_trim("%10.0g", ctx->ll);
    const double r2p = estval_get_double("r2_p");
    if (r2p < dot())
        std::snprintf(buf, sizeof buf, "%-50sPseudo R2       = %10s\n", left.c_str(), fmt("%10.4f", r2p).c_str());
    else
        std::snprintf(buf, sizeof buf, "%s\n", left.c_str());
    if (const int rc = out(buf); rc) return rc;
    if (const int rc = out("\n"); rc) return rc;
    if (ctx->stop == 3)
        if (const int rc = out("convergence not achieved\n"); rc) return rc;
    if (ctx->stop == 4)
        if (const int rc = out("Hessian is singular; the variance is a generalized inverse\n"); rc) return rc;
    return 0;
}

// 13 columns of rule put the joint in column 14, under which the bar falls after a 12-column name
// and a blank.
int oo_init() { return out("{hline 13}{c TT}{hline 64}\n"); }

// Ends with the dependent-variable stub on an open line, so the caller must print the column
// titles next, with oo_chdr or oo_rchdr.
int oo_mlhead(const mlprobdf* ctx, const char* title) {
    if (const int rc = oo_ml1(ctx, title); rc) return rc;
    if (const int rc = oo_ml2(ctx); rc) return rc;
    if (const int rc = mentioncluster(); rc) return rc;
    if (const int rc = oo_init(); rc) return rc;
    if (const int rc = oo_vcehdr(); rc) return rc;
    const std::string dep = (ctx->depop[0] ? std::string(ctx->depop) + "." : std::string()) + ctx->depvar;
    return oo_depvar(dep.c_str());
}

int oo_vcehdr() {
    char vce[245];
    estval_use_vcetype(vce);
    if (vce[0] == '\0') return 0;
    // Right-aligned with the end of "Std. Err." (column 23 after the bar).
    const std::size_t len = std::strlen(vce);
    // "Robust" has 6 characters and gets 17 blanks, ending in column 23. From 22 characters on a
    // single blank is used, which also keeps the unsigned subtraction from wrapping.
    const std::string line = std::string(13, ' ') + "{c |}" + std::string(len < 22 ? 23 - len : 1, ' ') + vce + "\n";
    return out(line.c_str());
}

int oo_depvar(const char* name) {
    const std::string n = abbrev_name(name ? name : "", 12);
    const std::string line = std::string(12 - n.size(), ' ') + n + " {c |}";
    return out(line.c_str());
}

// Finishes the line a stub has opened. The 11-column title matches the two blanks and 9-column
// coefficient of oo_row. Zero degrees of freedom still count as t; only a negative df_r selects z.
int oo_rchdr(double df_r, const char* title) {
    const char* st = df_r >= 0 ? "t" : "z";
    char buf[160];
    std::snprintf(buf, sizeof buf, "%11s   Std. Err.      %s    P>|%s|     [%g%% Conf. Interval]\n", title, st, st,
                  level_in_use());
    if (const int rc = out(buf); rc) return rc;
    return out("{hline 13}{c +}{hline 64}\n");
}

int oo_chdr(const char* title) { return oo_rchdr(df_r_posted(), title); }

// Prints its own blank stub first, so it must not follow oo_depvar, which would leave two stubs on
// one line.
int old_oo_chdr(double df_r, const char* title) {
    if (const int rc = oo_depvar(""); rc) return rc;
    return oo_rchdr(df_r, title);
}

// Equation names are left-aligned, unlike coefficient names, and the line is closed since no
// numbers follow.
int oo_stub(const char* eq) {
    const std::string n = abbrev_name(eq ? eq : "", 12);
    const std::string line = n + std::string(12 - n.size(), ' ') + " {c |}\n";
    return out(line.c_str());
}

int oo_close() { return out("{hline 13}{c BT}{hline 64}\n"); }

// Prints one complete row. A negative df selects the normal distribution. kept marks a coefficient
// that is really 0 with standard error 0, which would otherwise be shown as dropped.
int oo_row(const char* name, double b, double se, double df, int eform, bool kept) {
    if (const int rc = divarstub(name, 14); rc) return rc;
    std::string line;
    if (b == 0 && se == 0 && !kept) {
        line = "  (dropped)\n";
    } else {
        // A zero or missing standard error gives a missing statistic, and through it a missing
        // p-value, instead of a division by zero.
        const double stat = se > 0 && se < dot() ? b / se : dot();
        const double p = stat >= dot() ? dot() : (df >= 0 ? 2 * ttail2(df, std::fabs(stat)) : 2 * stnormal(-std::fabs(stat)));
        // The probability in one tail: level 95 gives 0.025. The normal quantile there is about
        // -1.96, hence the minus sign on the next line.
        const double a = (1 - level_in_use() / 100) / 2;
        const double crit = df >= 0 ? invttail2(df, a) : -inormal(a);
        double lo = se < dot() ? b - crit * se : dot(), hi = se < dot() ? b + crit * se : dot();
        double shown = b, sshown = se;
        // Only the display is exponentiated; the statistic and p-value stay those of b. The
        // standard error becomes exp(b) * se, while the limits are transformed directly, so the
        // interval is not symmetric. With b 0, se 0.1 and normal 95% limits, the row shows 1, 0.1
        // and about 0.822 to 1.217.
        if (eform) {
            shown = std::exp(b);
            sshown = se < dot() ? shown * se : dot();
            lo = lo < dot() ? std::exp(lo) : dot();
            hi = hi < dot() ? std::exp(hi) : dot();
        }
        line = "  " + fmt("%9.0g", shown) + "  " + fmt("%9.0g", sshown) + " " + fmt("%8.2f", stat) + "   " +
               fmt("%5.3f", p) + "    " + fmt("%9.0g", lo) + "   " + fmt("%9.0g", hi) + "\n";
    }
    outlev_keeper keep;
    outlevs.c_outlev = 0;
    if (const int rc = out(line.c_str()); rc) return rc;
    // A pending break is looked at after each full row and returned like a print error, which ends
    // the table.
    return breakpending() ? breakcode() : 0;
}

// Prints the rows from first up to but not including last, counted from 0. Without _b or VCE it
// prints nothing and returns 0.
int oo_ccoef2(int eform, int first, int last, int eq, int usedfr) {
    (void)eq;
    matdf b, v;
    if (!matset_f("_b", kDmEstResult, &b) || !matset_f("VCE", kDmEstResult, &v)) return 0;
    std::int32_t n = 0;
    const mstripedf* s = colnames(&n);
    const double df = usedfr ? df_r_posted() : -1;
    const double sc = vscale();
    // Results of several equations keep one row of _b per equation.
    const std::int64_t nb = static_cast<std::int64_t>(b.rows) * b.cols;
    for (int i = first; i < last && i < nb; ++i) {
        // Counts through _b row by row: with 3 columns, i = 4 is row 1, column 1.
        const double bi = matel(b, i / b.cols, i % b.cols);
        // Scaling comes before the root: a diagonal of 0.25 with scale 4 gives variance 1 and
        // standard error 1. A coefficient beyond the VCE gets variance 0.
        const double vi = i < v.rows ? matel(v, i, i) * sc : 0;
        const double se = vi >= 0 && vi < dot() ? std::sqrt(vi) : dot();
        if (const int rc = oo_row(coefname(s, n, i).c_str(), bi, se, df, eform); rc) return rc;
    }
    return 0;
}

int oo_ccoef(int eform) {
    matdf b;
    if (!matset_f("_b", kDmEstResult, &b)) return 0;
    std::int32_t n = 0;
    const mstripedf* s = colnames(&n);
    int first = 0;
    // Runs one step past the last column so that the final equation is printed too. For equation
    // names a, a, b, the rows 0 to 1 are printed at i = 2 and row 2 at i = 3. Without names all
    // columns form one group.
    for (int i = 0; i <= b.cols; ++i) {
        if (i == b.cols || (i > first && s && i < n && !eqnamsam(s, first, i, n))) {
            if (s && first < n) {
                const std::string e = get_eqname_mstripe(s, first);
                if (!e.empty())
                    if (const int rc = oo_stub(e.c_str()); rc) return rc;
            }
            if (const int rc = oo_ccoef2(eform, first, i, -1, 1); rc) return rc;
            first = i;
        }
    }
    return 0;
}

int old_oo_ccoef(int eform, int ancillary) {
    (void)ancillary;
    return oo_ccoef(eform);
}

int est_display(int eform, double level) {
    // Set before the titles and rows so that the printed percentage and the limits agree. A level
    // of 0 or less leaves conflev.cilevel in force.
    const level_keeper lk(level);
    matdf b;
    if (!matset_f("_b", kDmEstResult, &b)) return error(301);
    char dep[245];
    estuseshort("depvar", dep, sizeof dep);
    if (const int rc = mentioncluster(); rc) return rc;
    if (const int rc = oo_init(); rc) return rc;
    if (const int rc = oo_vcehdr(); rc) return rc;
    if (const int rc = oo_depvar(dep); rc) return rc;
    if (const int rc = oo_chdr("Coef."); rc) return rc;
    if (const int rc = oo_ccoef(eform); rc) return rc;
    return oo_close();
}


// Needs the regression record, _b and VCE, else error 301. A non-null eform is the coefficient
// column's title and, outside the beta table, also turns on exponentiated rows. plus ends the
// table with a crossing rule, so that the bar can run on into further rows.
int reg3(int beta, int header, const char* eform, int plus) {
    const regsumdf* r = est_regress();
    matdf b, v;
    if (!r || !matset_f("_b", kDmEstResult, &b) || !matset_f("VCE", kDmEstResult, &v)) return error(301);
    std::int32_t n = 0;
    const mstripedf* s = colnames(&n);
    const level_keeper lk(conflev.cilevel);
    const double sc = vscale();
    if (header) {
        char buf[200];
        const double p = ftail2(r->df_m, r->df_r, r->F);
        std::snprintf(buf, sizeof buf, "%50sNumber of obs = %10s\n", "", fmt("%10.0g", r->N).c_str());
        out(buf);
        std::snprintf(buf, sizeof buf, "%50sF(%3d,%6d) = %10s\n", "", r->df_m, r->df_r, fmt("%10.2f", r->F).c_str());
        out(buf);
        std::snprintf(buf, sizeof buf, "%50sProb > F      = %10s\n", "", fmt("%10.4f", p).c_str());
        out(buf);
        std::snprintf(buf, sizeof buf, "%50sR-squared     = %10s\n", "", fmt("%10.4f", r->r2).c_str());
        out(buf);
        std::snprintf(buf, sizeof buf, "%50sAdj R-squared = %10s\n", "", fmt("%10.4f", r->r2_a).c_str());
        out(buf);
        std::snprintf(buf, sizeof buf, "%50sRoot MSE      = %10s\n\n", "",
                      fmt("%10.0g", r->mse >= 0 ? std::sqrt(r->mse) : dot()).c_str());
        out(buf);
    }
    if (const int rc = mentioncluster(); rc) return rc;
    if (const int rc = oo_init(); rc) return rc;
    if (const int rc = oo_vcehdr(); rc) return rc;
    if (const int rc = oo_depvar(r->depvar); rc) return rc;
    if (beta) {
        // Written as it stands, without the padding oo_rchdr adds, so a title given here must
        // bring its own 11 columns.
        if (const int rc = out(eform ? eform : "      Coef."); rc) return rc;
        if (const int rc = out("   Std. Err.      t    P>|t|                     Beta\n{hline 13}{c +}{hline 64}\n"); rc)
            return rc;
    } else if (const int rc = oo_rchdr(r->df_r, eform ? eform : "Coef."); rc) {
        return rc;
    }
    matdf s2;
    // s2 is optional; without it the Beta column shows missing values.
    const bool has_s2 = matset_f("s2", kDmEstResult, &s2) != nullptr;
    for (int i = 0; i < b.cols; ++i) {
        const double bi = matel(b, 0, i);
        const double vi = i < v.rows ? matel(v, i, i) : 0;
        const bool last = i == b.cols - 1;
        if (last && r->hascons && vi == 0) continue;  // a dropped hascons constant is not shown
        const double se = vi * sc >= 0 ? std::sqrt(vi * sc) : dot();
        std::string name = coefname(s, n, i);
        std::string above;
        // The hook may replace the row's name and may supply a heading, which gets a stub line of
        // its own above the row.
        if (estres.lastest == kEstAnova && anovahooks.anova_coef_label_hook && anovahooks.anova_coef_label_hook(i, &above, &name) &&
            !above.empty()) {
            if (const int rc = divarstub(above.c_str(), 14); rc) return rc;
            if (const int rc = out("\n"); rc) return rc;
        }
        // Coefficients with both value and variance 0 go to oo_row even in the beta table, since
        // that is where "(dropped)" is printed.
        if (beta && !(bi == 0 && vi == 0)) {
            if (const int rc = divarstub(name.c_str(), 14); rc) return rc;
            const double t = se > 0 ? bi / se : dot();
            double bj = dot();
            // Element 0 of s2 is the divisor and element i + 1 belongs to coefficient i. With b 2
            // and s2 holding 16 and 4, Beta is 2 * sqrt(4 / 16) = 1.
            if (has_s2 && i + 1 < s2.cols && matel(s2, 0, 0) > 0)
                bj = bi * std::sqrt(matel(s2, 0, i + 1) / matel(s2, 0, 0));
            const std::string line = "  " + fmt("%9.0g", bi) + "  " + fmt("%9.0g", se) + " " + fmt("%8.2f", t) + "   " +
                                     fmt("%5.3f", 2 * ttail2(r->df_r, std::fabs(t))) + "               " +
                                     (last && r->hascons_model ? std::string(9, ' ') : fmt("%9.0g", bj)) + "\n";
            if (const int rc = out(line.c_str()); rc) return rc;
        } else if (const int rc = oo_row(name.c_str(), bi, se, r->df_r, eform != nullptr, vi != 0); rc) {
            return rc;
        }
    }
    if (const int rc = out(plus ? "{hline 13}{c +}{hline 64}\n" : "{hline 13}{c BT}{hline 64}\n"); rc) return rc;
    // A perfect fit: the residuals and so the standard errors are 0 (the
    // coefficients the sweep kept are shown, 0 as they may be).
    if (r->N > 0 && r->rss == 0 && r->mse == 0) {
        outlev_keeper keep;
        outlevs.c_outlev = 1;
        if (const int rc = out("(note: perfect fit; the standard errors are 0)\n"); rc) return rc;
    }
    // The counterpart of the skip in the loop: a last coefficient with nonzero variance was shown
    // despite hascons, and the note says so.
    if (r->hascons && b.cols > 0 && matel(v, b.cols - 1, b.cols - 1) != 0) {
        outlev_keeper keep;
        outlevs.c_outlev = 1;
        if (const int rc = out("(note: "); rc) return rc;
        if (const int rc = out("hascons false)\n"); rc) return rc;
    }
    return 0;
}

}  // namespace talvo
