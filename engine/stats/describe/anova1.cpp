// One-way analysis of variance with Bartlett's test, and the pairwise
// comparisons of group means (Bonferroni, Scheffe, Sidak), over the cells
// of a one-way summary table whose fields hold each group's mean, sum of
// squared deviations and observation count.
#include "engine/core/base/breakflags.h"
#include "engine/stats/describe/anova1.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/base/vallab.h"
#include "engine/lang/varlist.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/output/textwidth.h"
#include "engine/statfn/numutil.h"
#include "engine/statfn/statfn.h"
#include "engine/stats/describe/summarize.h"
#include "engine/stats/describe/tabsumm.h"
#include "engine/stats/describe/tabulate.h"

namespace talvo {

namespace {

// A zero df gives missing rather than a division by zero; tasano tests both mean squares against
// stmissing before it forms F.
double meansq(double df, double ss) { return df == 0 ? stmissing : ss / df; }

// Sorts a group for Bartlett's test: 0 for a weight below 2, with n and v left as they were, 1
// when the variance is not positive, 2 when the group can be used. A group with w = 5 and ss = 8
// has variance 8 / 4 = 2.
int getvar(const tascelldf& c, double* n, double* v) {
    if (c.w < 2) return 0;
    *n = c.w;
    *v = c.ss / (c.w - 1);
    // A zero variance must not be classed 2, because tasano takes the logarithm of v for that
    // class.
    return *v > 0 ? 2 : 1;
}

// Leaves the output at the result level, so callers set the text level again before they print
// more text.
void line(double df, double ss, double ms) {
    outlevs.c_outlev = 0;
    dupblnk(5);
    reforms("%11.0g", ss);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%7ld", static_cast<long>(df));
    spout21(buf);
    dupblnk(2);
    reforms("%11.0g", ms);
}

// The test line of the fixed table entry 26: pieces split at "x", the
// texts at the text level and the numbers at the result level; the line
// end closes it. The break flag.
int bartline(int df, double chi2, double p) {
    // Pieces count from 0: 0, 2 and 4 carry the degrees of freedom, chi2 and p, and the others are
    // plain text. The entry's own words must therefore hold no "x" except as a separator.
    const std::string t = strlist_text(26);
    std::size_t a = 0;
    int piece = 0;
    while (a <= t.size()) {
        std::size_t b = t.find('x', a);
        // With no further separator the piece runs to the end of the text; a then becomes size +
        // 1, which ends the loop.
        if (b == std::string::npos) b = t.size();
        const std::string part = t.substr(a, b - a);
        if (piece == 0) {
            // "chi2(" up to the separator, then the degrees of freedom
            outlevs.c_outlev = 1;
            spout21(part.c_str());
            outlevs.c_outlev = 0;
            spout21(std::to_string(df).c_str());
        } else if (piece == 2 || piece == 4) {
            // the format, then whatever follows it (the line end)
            std::size_t e = 1;
            while (e < part.size() && std::strchr("0123456789.,-fgec", part[e])) ++e;
            // e stands at the first character that cannot belong to a format, so "%6.3f" and a
            // line end are split after the f. Text that directly follows a format must not begin
            // with one of the characters in that set.
            outlevs.c_outlev = 0;
            reforms(part.substr(0, e).c_str(), piece == 2 ? chi2 : p);
            outlevs.c_outlev = 1;
            if (e < part.size() && spout21(part.c_str() + e) != 0) return 1;
        } else {
            outlevs.c_outlev = 1;
            if (spout21(part.c_str()) != 0) return 1;
        }
        ++piece;
        a = b + 1;
    }
    return 0;
}

// "      N single-observation cells not used" (what: entry 29 or 30).
void unused_cells(int n, int what) {
    // Entry 31 must hold both "%d" and "%s": replace throws when find returns npos.
    std::string t = strlist_text(31);
    t.replace(t.find("%d"), 2, std::to_string(n));
    t.replace(t.find("%s"), 2, strlist_text(what));
    spout21(("      " + t).c_str());
}

// The format with its width set to w (a %t format is left alone).
void setwidth(char* fmt, int w) {
    // The result is written back in place, so fmt must have room for kFmtSize bytes.
    if (fmt[0] != '%' || std::strchr(fmt, 't')) return;
    const char* p = fmt + 1;
    std::string head = "%";
    while (*p == '-' || *p == '0') head += *p++;
    while (*p >= '0' && *p <= '9') ++p;
    // The flags are kept, the old width is skipped and the rest is copied: with w = 8, "%-12.2f"
    // becomes "%-8.2f".
    const std::string out = head + std::to_string(w) + p;
    std::snprintf(fmt, kFmtSize, "%s", out.c_str());
}

int rule() {
    outlevs.c_outlev = 1;
    return spouttml("{hline 72}\n");
}

// Centres on 78 columns by displayed width: a text 20 wide gets 29 blanks, one wider than 78 gets
// none.
void centre(const std::string& s) {
    dupblnk(std::max(0, (78 - textwidth(s)) / 2));
    spout21(s.c_str());
}

// A title line centred on its own text; the line end is not counted.
void centreline(const std::string& s) {
    centre(s);
    spout21("\n");
}

// var is 1-based. A label comes back whole whatever its length and the limit of 12 applies to the
// name alone, so dotitle has to cope with long texts.
std::string label12(std::int32_t var) {
    char lab[100];
    getvarlab(var, lab);
    if (lab[0]) return lab;
    return abvar(dataset.varlist[var - 1], 12);
}

void dotitle(std::int32_t resp, std::int32_t grp) {
    const std::string A = label12(resp), B = label12(grp), C = "Comparison of";
    outlevs.c_outlev = 1;
    // The 5 counts the blank and " by ". With 13 characters in C, the two labels may take up to 59
    // together; these tests count bytes, while centre uses the displayed width.
    if (C.size() + A.size() + B.size() + 5 < 78) {
        centreline(C + " " + A + " by " + B);
        return;
    }
    if (C.size() + 1 + A.size() < 78) {
        centreline(C + " " + A);
    } else {
        centreline(C);
        centreline(A);
    }
    // The second label has its own test, so a long A does not force B onto a separate line; "by "
    // and B split once B reaches 75 bytes.
    if (B.size() + 3 > 77) {
        centreline("by");
        centreline(B);
    } else {
        centreline("by " + B);
    }
}

// Prints the lower triangle of pairwise comparisons for one method. In these cells sum holds the
// group mean and w the count. Each pair takes two lines, the difference of means (row minus
// column) above its adjusted p. A nonzero return means the output was stopped.
int tasmc(int method, const tastabdf* t, const tasoptdf* o, double dfw, double msw) {
    outlev_keeper keep;
    const int k = t->ncells;
    if (newline() != 0) return 1;
    dotitle(t->sumv, t->rowv);
    const char* mname = strlist_text(method == 1 ? 33 : method == 2 ? 34 : 35);
    outlevs.c_outlev = 1;
    centre(mname);
    char dfmt[kFmtSize], gfmt[kFmtSize];
    suform(dataset.fmtlist[t->sumv - 1], "%8.0g", dfmt);
    suformd(dataset.fmtlist[t->rowv - 1], "%8.0g", gfmt);
    setwidth(dfmt, 8);
    setwidth(gfmt, 8);
    const vallabdf* vl =
        (o->f[kTasLabel] && !t->rowstr && dataset.lbllist[t->rowv - 1][0]) ? vlfind(dataset.lbllist[t->rowv - 1]) : nullptr;
    // The group is named by the row variable's value at the cell's observation obs, printed as a
    // string or through gfmt and the value label vl, which is null when labels are not wanted or
    // not attached.
    auto glabel = [&](int g) {
        outlevs.c_outlev = 1;
        if (t->rowstr)
            tbreformstr(t->rowv, t->cells[g].obs, 8);
        else
            reformld(gfmt, vl, 8, talvo_data(t->rowv, t->cells[g].obs));
    };
    // The last group is a row but never a column, so k - 1 columns are enough, and with the wrap
    // option they all go into one panel.
    const int per = o->f[kTasWrap] ? std::max(1, k - 1) : 6;
    // With k = 9 and per = 6 the first panel has columns 0 to 5 and rows 1 to 8, the second
    // columns 6 and 7 and rows 7 and 8. Every pair with row above column in index appears once.
    for (int c0 = 0; c0 < k - 1; c0 += per) {
        const int c1 = std::min(k - 1, c0 + per);
        if (c0 > 0 && newline() != 0) return 1;
        outlevs.c_outlev = 1;
        spoutstr(36);
        spouttml("{c |}");
        if (newline() != 0) return 1;
        outlevs.c_outlev = 1;
        spoutstr(37);
        spouttml("{c |}");
        for (int j = c0; j < c1; ++j) {
            dupblnk(3);
            glabel(j);
        }
        if (newline() != 0) return 1;
        char buf[64];
        // A column takes 11 places: 3 blanks and the width of 8 that setwidth put into both
        // formats.
        std::snprintf(buf, sizeof buf, "{hline 9}{c +}{hline %d}\n", 11 * (c1 - c0));
        outlevs.c_outlev = 1;
        if (spouttml(buf) != 0) return 1;
        for (int r = c0 + 1; r < k; ++r) {
            glabel(r);
            spout21(" ");
            spouttml("{c |}");
            // Row r stops before its own column, so group 3 is compared with groups 0 to 2 in the
            // first panel.
            const int jend = std::min(c1, r);
            for (int j = c0; j < jend; ++j) {
                dupblnk(3);
                outlevs.c_outlev = 0;
                reforms(dfmt, t->cells[r].sum - t->cells[j].sum);
            }
            if (newline() != 0) return 1;
            outlevs.c_outlev = 1;
            dupblnk(9);
            spouttml("{c |}");
            for (int j = c0; j < jend; ++j) {
                // The standard error uses the pooled msw, not the two groups' own variances. Means
                // 5 and 3 with 10 observations each and msw = 5 give 2 / sqrt(0.2 * 5) = 2. A zero
                // msw gives infinity or NaN, which siglev turns into missing.
                const double tt = std::fabs(t->cells[r].sum - t->cells[j].sum) /
                                  std::sqrt((1 / t->cells[j].w + 1 / t->cells[r].w) * msw);
                const double p = siglev(tt, k, dfw, method);
                outlevs.c_outlev = 0;
                if (p < stmissing) {
                    dupblnk(2);
                    reforms("%9.3f", p);
                } else {
                    dupblnk(8);
                    spout21(".");
                }
            }
            if (newline() != 0) return 1;
            // An empty line parts the rows but does not follow the last one.
            if (r < k - 1) {
                outlevs.c_outlev = 1;
                dupblnk(9);
                spouttml("{c |}");
                if (newline() != 0) return 1;
            }
        }
    }
    return breakflags.stopflag.load(std::memory_order_relaxed) ? 1 : 0;
}

}  // namespace

double siglev(double t, int k, double df, int method) {
    // The number of pairs among k groups, 6 for k = 4.
    const double m = k * (k - 1) / 2.0;
    double p;
    // The negated comparisons also catch NaN, which would pass a plain test for t >= stmissing.
    if (!(t < stmissing) || !(df < stmissing)) return stmissing;
    if (method == 2) {
        // Scheffe refers t * t / (k - 1) to F with k - 1 and df degrees of freedom and needs no m:
        // t = 3 and k = 4 give F = 3. It requires k of at least 2.
        p = ftail2(k - 1, df, t * t / (k - 1));
    } else {
        p = ttest2(df, t);
        if (p < stmissing) {
            if (method == 1) {
                // May exceed 1, as p = 0.2 with 6 pairs gives 1.2; the min at the end caps it.
                p *= m;
            } else {
                // The Sidak level: p = 0.02 with 6 pairs gives 1 - 0.98^6, about 0.114, just under
                // Bonferroni's 0.12. Any method other than 1 and 2 comes here.
                p = 1 - std::pow(1 - p, m);
                if (!std::isfinite(p)) p = stmissing;
            }
        }
    }
    if (!(p < stmissing)) return stmissing;
    return std::min(p, 1.0);
}

// wss is the within-group sum of squares; the between part is what remains of the total. The
// results are posted before any display and whether or not the table is wanted, then the table and
// the chosen comparisons follow.
int tasano(tastabdf* t, const tasoptdf* o, const tasstatdf* total, double wss) {
    outlev_keeper keep;
    // Bartlett's test over the groups with positive variance.
    int single = 0, multiple = 0, kp = 0;
    double sn = 0, sv = 0, slv = 0, sinv = 0;
    for (int i = 0; i < t->ncells; ++i) {
        double n = 0, v = 0;
        const int kind = getvar(t->cells[i], &n, &v);
        if (kind == 0) {
            ++single;
        } else if (kind == 1) {
            ++multiple;
        } else {
            ++kp;
            sn += n;
            sv += (n - 1) * v;
            slv += (n - 1) * std::log(v);
            sinv += 1 / (n - 1);
        }
    }
    double chi2bart = 0, dfbart = 0, pbart = 0;
    // M is the sum of n - 1 over the usable groups and sp their pooled variance. Two groups of 11
    // with variances 4 and 1 give M = 20, sp = 2.5, a numerator of about 4.46, a divisor of 1.05
    // and chi2 of about 4.25. With fewer than two usable groups dfbart stays 0.
    if (kp >= 2 && sn > kp) {
        const double M = sn - kp, sp = sv / M;
        chi2bart = (M * std::log(sp) - slv) / (1 + (sinv - 1 / M) / (3.0 * (kp - 1)));
        dfbart = kp - 1;
        pbart = chi2tail2(dfbart, chi2bart);
        if (!(pbart < stmissing)) pbart = 0;
    }
    const double N = total->obs, k = t->ncells, tss = total->ss;
    const double dfm = k - 1, dfr = N - k;
    const double mss = tss - wss, rss = wss;
    const double msb = meansq(dfm, mss), msw = meansq(dfr, rss);
    // F is missing when a mean square is missing or msw is zero; pF is then missing too and the
    // table leaves both places blank.
    const double F = (msb < stmissing && msw < stmissing && msw != 0) ? msb / msw : stmissing;
    const double pF = F < stmissing ? ftail2(dfm, dfr, F) : stmissing;
    sum_post("N", N, 1);
    sum_post("mss", mss, 2);
    sum_post("df_m", dfm, 3);
    sum_post("rss", rss, 4);
    sum_post("df_r", dfr, 5);
    sum_post("F", F, 6);
    sum_post("chi2bart", chi2bart, 10);
    sum_post("df_bart", dfbart, 11);
    if (o->f[kTasAnova]) {
        outlevs.c_outlev = 1;
        if (newline() != 0) return 1;
        outlevs.c_outlev = 1;
        dupblnk(24);
        spoutstr(23);
        dupblnk(4);
        spout21("Source");
        dupblnk(14);
        spout21("SS");
        dupblnk(9);
        spout21("df");
        dupblnk(6);
        spout21("MS");
        dupblnk(12);
        spout21("F");
        dupblnk(5);
        spout21("Prob > F");
        if (newline() != 0 || rule() != 0) return 1;
        outlevs.c_outlev = 1;
        spoutstr(24);
        line(dfm, mss, msb);
        if (F < stmissing) {
            dupblnk(2);
            reforms("%8.2f", F);
            dupblnk(4);
            reforms("%7.4f", pF);
        }
        if (newline() != 0) return 1;
        outlevs.c_outlev = 1;
        spoutstr(25);
        line(dfr, rss, msw);
        if (newline() != 0 || rule() != 0) return 1;
        outlevs.c_outlev = 1;
        dupblnk(4);
        spout21("Total");
        dupblnk(5);
        line(N - 1, tss, meansq(N - 1, tss));
        if (newline() != 0) return 1;
        // A zero dfbart means the test was not computed, and the notes on unused cells are then
        // left out with it.
        if (dfbart != 0) {
            if (newline() != 0) return 1;
            outlevs.c_outlev = 1;
            spoutstr(27);
            if (bartline(static_cast<int>(dfbart), chi2bart, pbart) != 0) return 1;
            if (single + multiple > 0) {
                if (newline() != 0) return 1;
                outlevs.c_outlev = 1;
                spout21("note: ");
                spoutstr(28);
                if (single) unused_cells(single, 29);
                if (multiple) unused_cells(multiple, 30);
            }
        }
    }
    // The comparisons use the residual df and mean square of the whole table, and the first one
    // that is stopped ends the run.
    for (int method : {1, 2, 3}) {
        const int want = method == 1 ? o->f[kTasBonferroni] : method == 2 ? o->f[kTasScheffe] : o->f[kTasSidak];
        if (!want) continue;
        if (const int rc = tasmc(method, t, o, dfr, msw); rc) return rc;
    }
    return breakflags.stopflag.load(std::memory_order_relaxed) ? 1 : 0;
}

}  // namespace talvo
