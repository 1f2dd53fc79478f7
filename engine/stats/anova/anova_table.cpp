// The term results of an anova and how they are shown: each term's partial
// or sequential sum of squares with its error term and F ratio (posted as
// e() results), the table with its header and the stub pieces of the term
// names (shared by the manova and repeated-measures tables), the labels of
// the coefficients, and the term test after anova ("a b / c|b"). The model
// they read (term sets, hypotheses, the Wald test) is anova_fit.cpp's.
#include "engine/stats/anova/anova_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/est/est_state.h"
#include "engine/lang/varlist.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"
#include "engine/statfn/statfn.h"
#include "engine/stats/anova/anova_rep.h"
#include "engine/stats/anova/anova_symbolic.h"

namespace talvo {

namespace {

inline int brk() { return breakcode(); }

// Loops until no estimation result of that name is found, so several stored objects with one name
// all go, and an absent name is a no-op.
void rmobj(const char* name) {
    while (void* o = dmfind0(name, kDmEstResult)) dmrm(o);
}

// --- sums of squares and the table ----------------------------------------------------------

// The hypothesis that every kept column of the terms after the one at a
// (list order; -1: all terms) is zero, without the columns through which
// dropped columns of the earlier terms are expressed. Rows into H.
int sshwrk(const anovadf& r, int a, std::vector<double>& H, int* p) {
    *p = 0;
    H.clear();
    // The stored H goes before anything can fail or come out empty. With no rows to test nothing
    // is stored again, so an H left by an earlier test can't be taken for this one.
    rmobj("H");
    std::vector<double> L, V;
    int d = 0, dr = 0, vr = 0, vc = 0;
    if (!ano_loadmat("L", kDmEstResult, L, &dr, &d) || !ano_loadmat("VCE", kDmEstResult, V, &vr, &vc))
        return error(301);
    if (d > memlimits.matsize) return error(908);
    // The term list numbers columns from 1 and keeps 1 for the constant, while the matrices are
    // 0-based and leave the constant out when there is none. Column number 2 is thus index 1 with
    // a constant and index 0 without.
    const int base = r.constant ? 1 : 2;
    std::vector<int> sel;
    int pos = 0;
    // With a = -1, apos is -1 and no position is at or below it: the first pass collects nothing
    // and the second takes the terms from the start.
    const int apos = a < 0 ? -1 : anogettermnum(r, a);
    for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off), ++pos) {
        const termview t{r.termlist.data() + off};
        for (int cc = 0; cc < t.ncell(); ++cc) {
            if (brk()) return brk();
            const int c = t.col(cc) - base;
            if (pos <= apos) {
                // A zero on L's diagonal marks a dropped column, and the nonzero entries above it
                // name the columns it is expressed through. Those k lie below c, so a later term
                // loses a column here only if that column has a lower number than the dropped one.
                if (L[static_cast<std::size_t>(c) * d + c] == 0.0 && c > 0)
                    for (int k = 0; k < c; ++k)
                        if (!(L[static_cast<std::size_t>(k) * d + c] == 0.0) &&
                            std::find(sel.begin(), sel.end(), k) == sel.end())
                            sel.push_back(k);
            }
        }
    }
    pos = 0;
    std::vector<int> rows;
    for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off), ++pos) {
        if (pos <= apos) continue;
        const termview t{r.termlist.data() + off};
        for (int cc = 0; cc < t.ncell(); ++cc) {
            if (brk()) return brk();
            const int c = t.col(cc) - base;
            // A zero variance means the fit dropped the column, so a row for it would test
            // nothing. Columns in sel are left out because the earlier terms already account for
            // them.
            if (!(V[static_cast<std::size_t>(c) * d + c] == 0.0) && std::find(sel.begin(), sel.end(), c) == sel.end()) {
                if (static_cast<int>(rows.size()) >= memlimits.matsize) return error(908);
                rows.push_back(c);
            }
        }
    }
    const int n = static_cast<int>(rows.size());
    H.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(d), 0.0);
    // Each row is a unit vector that picks one coefficient. With d = 6 and rows = {3, 4}, H is 2 x
    // 6 with ones at (0,3) and (1,4).
    for (int i = 0; i < n; ++i) H[static_cast<std::size_t>(i) * d + rows[static_cast<std::size_t>(i)]] = 1.0;
    *p = n;
    if (n > 0 && !matstorx("H", kMatSparse, H.data(), d, 0, n - 1, 0, d - 1)) return ab_est(0);
    return 0;
}

// The sum of squares and df that the terms after the one at a add, taken as one joint test. After
// the last term no rows are left, and both stay 0 without a test being run. The mse passed is 0
// because the F ratio is thrown away here.
int anossh(const anovadf& r, int a, double* ss, int* df) {
    std::vector<double> H;
    int p = 0;
    if (const int rc = sshwrk(r, a, H, &p); rc) return rc;
    *ss = 0;
    *df = 0;
    if (p == 0) return brk();
    double F = 0;
    return anotest(H, p, ss, &F, df, 0);
}

// The partial test of a single term: anosett makes a set of just the term at off, anohypo builds
// its hypothesis over the whole model, and anotest gives the sum of squares, the df and F against
// mse.
int anoobtainf(const anovadf& r, int off, double* ss, double* F, int* df, double mse) {
    anotdf set;
    anosett(r, off, set);
    std::vector<double> H;
    int p = 0;
    if (const int rc = anohypo(r, set, H, &p); rc) return rc;
    return anotest(H, p, ss, F, df, mse);
}

// The numbers of one table row.
struct termrow {
    // F starts as missing, so a row that gets no test shows none. ssden and dfden stay 0 unless
    // the term has an error term of its own; a term tested against the residual doesn't fill them.
    double ss = 0, F = stmissing, ssden = 0;
    int df = 0, dfden = 0;
};

// A sequential sum of squares is a difference and can come out slightly below zero from rounding;
// it is then posted as 0. Missing values lie at or above stmissing and pass through unchanged.
double clamp0(double x) { return x < stmissing ? std::max(x, 0.0) : x; }

// F from two sums of squares and their df: 12 on 2 df over 20 on 10 df is 6 / 2 = 3. A zero df on
// either side, a zero denominator or a missing sum gives missing instead of a division.
double fratio(double ss, int df, double ssden, int dfden) {
    if (df == 0 || dfden == 0 || ssden == 0.0) return stmissing;
    if (!(ss < stmissing) || !(ssden < stmissing)) return stmissing;
    return (ss / df) / (ssden / dfden);
}

// Every term's numbers in the kind sstype; post: the e() results too.
int anotabvals(const anovadf& r, bool post, std::vector<termrow>& rows) {
    const regsumdf* rg = est_regress();
    if (!rg) return error(301);
    // A saturated model has no residual df, so mse is set to 0 here, which the sequential branch
    // reads as no F.
    const double mse = rg->df_r != 0 ? rg->rss / rg->df_r : 0.0;
    const auto names = ano_names(r, true);
    if (post)
        if (const int rc = estval_reset_local("sstype", r.sstype == 1 ? "partial" : "sequential"); rc) return rc;
    rows.clear();
    // S and G hold the model sum of squares and df reached through the previous term. Only seqstep
    // moves them, so it has to run once per term and in list order.
    double S = 0;
    int G = 0;
    int E = 1;
    // The sequential steps 1-3 of the term at off.
    auto seqstep = [&](int off, termrow& t, double* Sp, int* Gp) {
        double ssa = 0;
        int dfa = 0;
        if (const int rc = anossh(r, off, &ssa, &dfa); rc) return rc;
        *Sp = rg->mss - ssa;
        *Gp = rg->df_m - dfa;
        // What the term adds to the terms before it. With mss = 100 and 60 left after the first
        // term, Sp is 40 and the term gets 40; with 25 left after the second, Sp is 75 and that
        // term gets 35.
        t.ss = *Sp - S;
        t.df = *Gp - G;
        S = *Sp;
        G = *Gp;
        return 0;
    };
    for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off), ++E) {
        if (brk()) return brk();
        const std::string es = std::to_string(E);
        if (post)
            if (const int rc = estval_reset_local(("term_" + es).c_str(), termname(r, off, names).c_str()); rc)
                return rc;
        // A value of 0 or more is the list position of the term's error term, -1 means the
        // residual, and -2 means that the term gets no F.
        const int et = ano_errterm(r, off);
        termrow t;
        double Sp = 0;
        int Gp = 0;
        if (r.sstype == 1) {
            if (const int rc = anoobtainf(r, off, &t.ss, &t.F, &t.df, mse); rc) return rc;
        } else {
            if (const int rc = seqstep(off, t, &Sp, &Gp); rc) return rc;
            t.F = (et == -1 && t.df > 0 && mse > 0) ? (t.ss / t.df) / mse : stmissing;
        }
        if (et >= 0) {
            const int eoff = gettermptr(r, et);
            if (post)
                if (const int rc = estval_reset_local(("errorterm_" + es).c_str(), termname(r, eoff, names).c_str());
                    rc)
                    return rc;
            if (r.sstype == 1) {
                // Only the error term's sum of squares and df are wanted; its own F against mse
                // lands in F2 and is dropped.
                double F2 = 0;
                if (const int rc = anoobtainf(r, eoff, &t.ssden, &F2, &t.dfden, mse); rc) return rc;
            } else {
                // The error term's own sequential numbers, walking the terms after this one.
                double Sprev = Sp;
                // The walk works on copies of this term's totals, since S and G must still stand
                // at this term when the next one takes its step.
                int Gprev = Gp;
                for (int o = termnext(r.termlist, off); o >= 0; o = termnext(r.termlist, o)) {
                    if (brk()) return brk();
                    double ssa = 0;
                    int dfa = 0;
                    if (const int rc = anossh(r, o, &ssa, &dfa); rc) return rc;
                    const double S2 = rg->mss - ssa;
                    const int G2 = rg->df_m - dfa;
                    t.ssden = S2 - Sprev;
                    t.dfden = G2 - Gprev;
                    Sprev = S2;
                    Gprev = G2;
                    // ssden and dfden are overwritten at each step, so stopping here leaves just
                    // the error term's own increment, not the sum over the terms passed on the
                    // way.
                    if (o == eoff) break;
                }
            }
            // Replaces the F taken against mse in the partial branch, and the missing one left by
            // the sequential branch.
            t.F = fratio(t.ss, t.df, t.ssden, t.dfden);
        } else if (et == -2) {
            // In the partial branch anoobtainf has already set an F against mse, which must not be
            // shown or posted for a term without a test.
            t.F = stmissing;
        }
        if (post) {
            // The names carry the 1-based term number, and anotab later reads them back with the
            // same count. F_# is left out for a term without a test, and the two denominator
            // entries exist only for a term with its own error term. The first code that isn't 0
            // stops the posting.
            int rc = estval_reset_scalar(("ss_" + es).c_str(), clamp0(t.ss));
            rc = rc ? rc : estval_reset_scalar(("df_" + es).c_str(), t.df);
            if (!rc && et != -2) rc = estval_reset_scalar(("F_" + es).c_str(), t.F);
            if (!rc && et >= 0) rc = estval_reset_scalar(("ssdenom_" + es).c_str(), clamp0(t.ssden));
            if (!rc && et >= 0) rc = estval_reset_scalar(("dfdenom_" + es).c_str(), t.dfden);
            if (rc) return rc;
        }
        rows.push_back(t);
    }
    return brk();
}

// The blanks and the rule add up to 25 columns whatever w is, so the cross falls under the bar
// that ano_stubpieces prints after its 24-wide stub and one space. With w = 11 that is 14 blanks
// and 11 dashes. w must not exceed 25.
void seperat(int w) {
    outlevs.c_outlev = 1;
    dupblnk(25 - w);
    char buf[80];
    std::snprintf(buf, sizeof buf, "{hline %d}{c +}{hline 52}\n", w);
    spouttml(buf);
}

void seperat0() {
    outlevs.c_outlev = 1;
    dupblnk(25);
    spouttml("{c |}\n");
}

// lead blanks, the label, pad blanks and "=" as text; the value follows.
void hdrfield(int lead, const char* label, int pad) {
    outlevs.c_outlev = 1;
    dupblnk(lead);
    spout21(label);
    dupblnk(pad);
    spout21("=");
    // The level is left at 0 for the value that the caller prints next.
    outlevs.c_outlev = 0;
}

}  // namespace

// The term's name: the variables joined by their operators.
template <class R>
std::string termname(const R& r, int off, const std::vector<std::string>& names) {
    const termview t{r.termlist.data() + off};
    std::string s;
    for (int i = 0; i < t.nvar(); ++i) {
        s += names[static_cast<std::size_t>(t.var(i))];
        if (i + 1 < t.nvar()) {
            // The operator codes stand in the entry after its variables, one for each gap between
            // two of them. Code 2 gives the nesting bar and the others the star, so b and a joined
            // by code 2 read "b|a". The names are not shortened here, unlike in anostub.
            const int op = t.e[14 + 2 * t.nvar() + i];
            s += op == 2 ? "|" : "*";
        }
    }
    return s;
}

// The width of the rule left of the bar: the longest stub piece, at least 10, plus one. Pieces are
// at most 23 long, so the result runs from 11 to 24 and fits the 25 columns seperat has to share
// out.
template <class R>
int findstublen(const R& r, const std::vector<std::string>& names) {
    int w = 10;
    for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off)) {
        std::string s[4];
        anostub(r, off, names, s);
        for (const auto& p : s) w = std::max(w, static_cast<int>(p.size()));
    }
    return std::min(24, 1 + w);
}

void ano_seperat(int w) { seperat(w); }

// Breaks a term's name into up to four right-aligned lines for the table's stub, cutting only
// between variables. An operator stays at the end of the line before the cut. Unused pieces are
// left empty, which is how ano_stubpieces knows where to stop.
template <class R>
void anostub(const R& r, int off, const std::vector<std::string>& names, std::string s[4]) {
    for (int i = 0; i < 4; ++i) s[i].clear();
    const termview t{r.termlist.data() + off};
    int piece = 0;
    for (int j = 0; j < t.nvar(); ++j) {
        const std::string ab = abvar(names[static_cast<std::size_t>(t.var(j))].c_str(), 11);
        const bool lastv = j + 1 == t.nvar();
        // Keeps a piece to 23 characters, counting the operator that follows unless this is the
        // last variable. With three names of 11, the first takes 12 with its star; the second
        // would make 24 and opens a new piece; the third brings that one to 23 and still fits.
        if (static_cast<int>(s[piece].size()) + (lastv ? 0 : 1) + static_cast<int>(ab.size()) >= 24) {
            if (piece == 3) {
                // A fifth piece would be needed, so the whole fourth one gives way to "etc." and
                // the rest of the term isn't shown.
                s[3] = "etc.";
                return;
            }
            ++piece;
        }
        s[piece] += ab;
        if (!lastv) {
            const int op = t.e[14 + 2 * t.nvar() + j];
            if (op == 1) s[piece] += "*";
            else if (op == 2) s[piece] += "|";
        }
    }
}

// The line break comes before each further piece and not after the last, so the cursor stays
// behind the bar of the last line, where ano_line puts the numbers.
void ano_stubpieces(const std::string s[4]) {
    outlevs.c_outlev = 1;
    for (int i = 0; i < 4 && !s[i].empty(); ++i) {
        if (i > 0) newline();
        char buf[64];
        std::snprintf(buf, sizeof buf, "%24s {c |} ", s[i].c_str());
        spouttml(buf);
    }
    outlevs.c_outlev = 0;
}

// Prints one table row after its stub. With df = 0 the sum of squares is shown as 0 and MS, F and
// the p-value are left out. A caller without a test passes F as stmissing, which also keeps ftail2
// from being called with the dfden of 0 given along with it.
void ano_line(const std::string s[4], int df, int dfden, double ss, double F) {
    ano_stubpieces(s);
    reforms("%11.0g", df == 0 ? 0.0 : ss);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%6d", df);
    spout21(buf);
    if (df != 0) {
        blnk();
        reforms("%11.0g", ss < stmissing ? ss / df : stmissing);
        dupblnk(3);
        // A missing F is above this bound, so one comparison leaves out both missing ratios and
        // those too large for the column.
        if (F < 99999999.0) {
            reforms("%8.2f", F);
            dupblnk(4);
            reforms("%7.4f", ftail2(df, dfden, F));
        }
    }
    newline();
}

// The heading of the table and the rule below it; kind 1 is partial and any other value
// sequential. The 18 blanks and "Source " fill the 25 columns before the bar. The code returned is
// that of the heading line.
int ano_prtot(int kind, int w) {
    newline();
    outlevs.c_outlev = 1;
    std::string h = std::string(18, ' ') + "Source {c |}";
    h += kind == 1 ? "  Partial SS    " : "    Seq. SS     ";
    h += "df       MS           F     Prob > F\n";
    const int rc = spouttml(h.c_str());
    seperat(w);
    return rc;
}

// With display 0 the terms are computed and posted and nothing is printed. Otherwise the table is
// printed, from the posted numbers when they are of the kind asked for. If they are not, the terms
// are computed anew without posting, so the saved results keep the kind they were fitted with.
int anotab(const anovadf& r, int display) {
    if (display == 0) {
        std::vector<termrow> rows;
        return anotabvals(r, true, rows);
    }
    char st[16];
    estuseshort("sstype", st, sizeof st);
    const bool differ =
        (r.sstype == 1 && std::strcmp(st, "partial") != 0) || (r.sstype == 2 && std::strcmp(st, "partial") == 0);
    const regsumdf* rg = est_regress();
    if (!rg) return error(301);
    // A copy, so the printing below doesn't depend on what the pointer refers to after the calls
    // in between.
    const regsumdf g = *rg;
    std::vector<termrow> rows;
    if (differ) {
        if (const int rc = anotabvals(r, false, rows); rc) return rc;
    } else {
        int E = 1;
        for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off), ++E) {
            const std::string es = std::to_string(E);
            termrow t;
            t.ss = estval_get_double(("ss_" + es).c_str());
            const double df = estval_get_double(("df_" + es).c_str());
            // A missing df becomes 0 before the cast to int, and ano_line then shows the row
            // without MS or F.
            t.df = df < stmissing ? static_cast<int>(df) : 0;
            t.F = estval_get_double(("F_" + es).c_str());
            const double dd = estval_get_double(("dfdenom_" + es).c_str());
            t.dfden = dd < stmissing ? static_cast<int>(dd) : 0;
            rows.push_back(t);
        }
    }
    const auto names = ano_names(r, true);
    const int w = findstublen(r, names);
    newline();
    // The label and its padding make 14 characters in all four header fields, so the equals signs
    // line up.
    hdrfield(27, "Number of obs", 1);
    char buf[64];
    const double N = g.N;
    // A count beyond the int range is shown as 2147483647, since the cast would otherwise be
    // undefined.
    std::snprintf(buf, sizeof buf, "%8d", N >= 2147483647.0 ? 2147483647 : static_cast<int>(N));
    spout21(buf);
    hdrfield(5, "R-squared", 5);
    if (g.r2 < stmissing) reforms("%8.4f", g.r2);
    if (newline()) return 1;
    hdrfield(27, "Root MSE", 6);
    reforms("%8.0g", g.mse >= 0 && g.mse < stmissing ? std::sqrt(g.mse) : stmissing);
    hdrfield(5, "Adj R-squared", 1);
    if (g.r2_a < stmissing) reforms("%8.4f", g.r2_a);
    newline();
    if (ano_prtot(r.sstype, w)) return 1;
    std::string s[4];
    s[0] = "Model";
    ano_line(s, g.df_m, g.df_r, g.mss, g.F);
    seperat0();
    // Set when the term just printed is tested against the very next one, which must then appear
    // first as that test's error line.
    bool flag = false;
    int E = 0, pos = 0;
    for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off), ++E, ++pos) {
        if (brk()) return brk();
        const termrow& t = rows[static_cast<std::size_t>(E)];
        anostub(r, off, names, s);
        const int et = ano_errterm(r, off);
        // A term without a test is printed once, which also serves as the error line when the
        // previous term is tested against it. The rule below it closes the group.
        if (et == -2) {
            ano_line(s, t.df, 0, t.ss, stmissing);
            seperat(w);
            flag = false;
            continue;
        }
        // The term is printed twice. For a at position 0 with b|a at position 1 as its error term,
        // b|a follows a without an F, a rule closes the test, and b|a then gets its own row with
        // its own F.
        if (flag) {
            ano_line(s, t.df, 0, t.ss, stmissing);
            seperat(w);
        }
        // The row's dfden isn't filled for a test against the residual, so the residual df is
        // given here.
        ano_line(s, t.df, et == -1 ? g.df_r : t.dfden, t.ss, t.F);
        flag = et >= 0 && et == pos + 1;
    }
    seperat0();
    std::string z[4];
    z[0] = "Residual";
    ano_line(z, g.df_r, 0, g.rss, stmissing);
    seperat(w);
    z[0] = "Total";
    ano_line(z, g.df_t, 0, g.tss, stmissing);
    // The repeated-measures part needs df, dfden and F in list order, and rows holds them that way
    // whether they were computed or read back.
    if (dmfind0("repeated", kDmEstResult)) {
        std::vector<reprow> rr;
        for (const termrow& t : rows) rr.push_back({t.df, t.dfden, t.F});
        if (const int rc = reptab(r, w, rr); rc) return rc;
    }
    return brk();
}

// --- coefficient labels ----------------------------------------------------------------------

void anohead(const anovadf& r, int col, const std::vector<std::string>& names, std::string out[3]) {
    for (int i = 0; i < 3; ++i) out[i].clear();
    if (col == 0 && r.constant) {
        out[0] = "_cons";
        return;
    }
    // Turns the 0-based matrix column into the term list's column number, the reverse of the shift
    // in sshwrk.
    const int dc = col + (r.constant ? 1 : 2);
    for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off)) {
        const termview t{r.termlist.data() + off};
        // Compares only the last column, so it relies on a term's column numbers rising from cell
        // to cell.
        if (t.ncell() == 0 || t.col(t.ncell() - 1) < dc) continue;
        for (int c = 0; c < t.ncell(); ++c) {
            if (t.col(c) != dc) continue;
            int lv = 0;
            // The first column of a term carries the term's name in out[0] and its levels from
            // out[1] on. The later columns have only levels, from out[0] on.
            if (c == 0) {
                std::string s[4];
                anostub(r, off, names, s);
                for (const auto& p : s) out[0] += p;
                lv = 1;
            }
            const int n = t.nvar();
            // Each level takes two places. One variable gives 10 + 2 and two give 7 + 5, so both
            // end at column 12.
            std::string text = n == 1 ? std::string(10, ' ') : n == 2 ? std::string(7, ' ') : std::string();
            bool any = false;
            for (int i = 0; i < n; ++i) {
                const int l = t.level(c, i);
                char buf[8];
                std::snprintf(buf, sizeof buf, "%2d", l);
                text += l ? buf : "  ";
                any = any || l != 0;
                if (i + 1 < n) {
                    // After the fourth level the line is full, and the levels of any further
                    // variables go on the next one.
                    if (i == 3) {
                        out[lv] = text;
                        text.clear();
                        lv = std::min(lv + 1, 2);
                    } else {
                        text += ' ';
                    }
                }
            }
            out[lv] = text;
            // Without a nonzero level there is nothing to show but the term's name, so only a
            // first column keeps a label.
            if (!any) out[1].clear(), out[2].clear();
            if (!any && c != 0) out[0].clear();
            return;
        }
    }
}

// The label of one coefficient for other tables. A column that no term claims gives false. When
// there is only one line it becomes the name and above isn't touched; otherwise the term goes
// above and its levels become the name.
bool ano_coef_label(int col, std::string* above, std::string* name) {
    const auto r = malloc_and_load_anova_struct();
    if (!r) return false;
    std::string out[3];
    anohead(*r, col, ano_names(*r, true), out);
    if (out[0].empty()) return false;
    if (out[1].empty()) {
        *name = out[0];
        return true;
    }
    *above = out[0];
    *name = out[1];
    return true;
}

// --- the term test -------------------------------------------------------------------------

// Splits a term list into tokens: names and the characters * | /.
std::vector<std::string> termtokens(const std::string& s) {
    // Blanks end a name, and an operator ends it and is also kept as a token: "a*b / c" gives a,
    // *, b, /, c. The order and validity of the tokens are left to doterms.
    std::vector<std::string> v;
    std::string cur;
    for (const char c : s) {
        if (c == ' ' || c == '\t' || c == '*' || c == '|' || c == '/') {
            if (!cur.empty()) v.push_back(cur);
            cur.clear();
            if (c != ' ' && c != '\t') v.emplace_back(1, c);
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) v.push_back(cur);
    return v;
}

namespace {

// The index of a variable given in full or by an abbreviation that fits just one name. A failure
// comes back as the negated code, so callers test for below 0 and return -v.
template <class R>
int findname(const R&, const std::vector<std::string>& names, const std::string& tok) {
    int cand = -1, ncand = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // An exact name wins at once, even after other names have matched as abbreviations. With
        // price and pricey in the model, "price" is found and "pri" is ambiguous.
        if (names[i] == tok) return static_cast<int>(i);
        if (names[i].compare(0, tok.size(), tok) == 0) {
            if (cand < 0) cand = static_cast<int>(i);
            ++ncand;
        }
    }
    if (ncand == 1) return cand;
    if (ncand > 1) return -ambiguous(tok.c_str());
    spoutat(
        3,
        (std::string(std::is_same_v<R, manovadf> ? "manova" : "anova") + " variable " + tok + " not found\n").c_str());
    return -111;
}

}  // namespace

// Terms from tokens[i..] until the end or "/": into set.
template <class R>
int doterms(const R& r, const std::vector<std::string>& names, const std::vector<std::string>& tk, std::size_t* i,
            anotdf& set) {
    // The set is cleared first and *i is left on the "/" or at the end, which tells the caller
    // whether an error list follows. For "a b|c", tvars is a, b, c, tops is 0, 2, 0, ends is 1, 3
    // and count is 2.
    set = anotdf{};
    while (*i < tk.size() && tk[*i] != "/") {
        if (tk[*i] == "*" || tk[*i] == "|") return error(198);
        int v = findname(r, names, tk[*i]);
        if (v < 0) return -v;
        set.tvars.push_back(static_cast<std::int16_t>(v));
        set.tops.push_back(0);
        ++*i;
        while (*i < tk.size() && (tk[*i] == "*" || tk[*i] == "|")) {
            set.tops.back() = tk[*i] == "*" ? 1 : 2;
            ++*i;
            if (*i >= tk.size() || tk[*i] == "/" || tk[*i] == "*" || tk[*i] == "|") return error(198);
            v = findname(r, names, tk[*i]);
            if (v < 0) return -v;
            set.tvars.push_back(static_cast<std::int16_t>(v));
            set.tops.push_back(0);
            ++*i;
        }
        // workcap limits the variables of all the terms together, not those of one term.
        if (static_cast<int>(set.tvars.size()) > r.workcap) return error(146);
        set.ends.push_back(static_cast<std::int32_t>(set.tvars.size()));
        ++set.count;
    }
    // Also catches a "/" with no terms after it.
    if (set.count == 0) return error(198);
    anoinitt(set);
    return anoverit(r, set);
}

// The label lines of a term list; the longest length.
int sethdr(const anotdf& set, const std::vector<std::string>& names, std::string l[4]) {
    for (int i = 0; i < 4; ++i) l[i].clear();
    int line = 0, t = 0;
    const int total = static_cast<int>(set.tvars.size());
    for (int j = 0; j < total; ++j) {
        // ends holds running totals, so variable j closes term t when j + 1 equals that term's
        // total.
        const bool ends = j + 1 == set.ends[static_cast<std::size_t>(t)];
        const std::string nm =
            abvar(names[static_cast<std::size_t>(set.tvars[static_cast<std::size_t>(j)])].c_str(), 11);
        // Keeps a line to 24 characters, the stub width of ano_stubpieces. The blank left after
        // the previous term is trimmed before the cut, as it would shift the right-aligned line.
        if (static_cast<int>(l[line].size() + nm.size()) + (ends ? 0 : 1) >= 25) {
            while (!l[line].empty() && l[line].back() == ' ') l[line].pop_back();
            if (line == 3) {
                l[3] = "etc.";
                break;
            }
            ++line;
        }
        l[line] += nm;
        if (ends) {
            ++t;
            if (t < set.count) l[line] += " ";
        } else {
            const int op = set.tops[static_cast<std::size_t>(j)];
            l[line] += op == 1 ? "*" : op == 2 ? "|" : "";
        }
    }
    int w = 0;
    for (int i = 0; i < 4; ++i) w = std::max(w, static_cast<int>(l[i].size()));
    return w;
}

// Tests a list of terms jointly, against the residual or against the terms after "/". With no
// terms and no option it returns -1 and prints nothing, so the caller can tell this from a
// failure. The first comma starts the options, of which only symbolic is accepted.
int anova_term_test(const char* text) {
    std::string s = text;
    const std::size_t comma = s.find(',');
    const std::string opts = comma == std::string::npos ? "" : s.substr(comma + 1);
    s = s.substr(0, comma);
    const auto tk = termtokens(s);
    if (!tk.empty() && tk[0] == "/") return error(198);
    if (!opts.empty() && opts.find_first_not_of(" \t") != std::string::npos) {
        const std::string o = opts.substr(opts.find_first_not_of(" \t"));
        // Accepts abbreviations of symbolic down to one letter: "sym" is compared with the first
        // three letters of the word. A longer word such as "symbolics" is refused.
        if (o.compare(0, 1, "s") == 0 &&
            std::string("symbolic")
                    .compare(0, o.find_first_of(" \t") == std::string::npos ? o.size() : o.find_first_of(" \t"), o) ==
                0) {
            // The symbolic form takes no error terms.
            if (std::find(tk.begin(), tk.end(), "/") != tk.end()) return error(198);
            auto rec = malloc_and_load_anova_struct();
            if (!rec) return error(301);
            const auto names = ano_names(*rec, true);
            // Without terms the listing covers the general estimable function of the whole model.
            if (tk.empty()) return anova_symbolic(*rec, names, nullptr);
            std::size_t i = 0;
            anotdf sel;
            if (const int rc = doterms(*rec, names, tk, &i, sel); rc) return rc;
            return anova_symbolic(*rec, names, &sel);
        }
        spoutat(3, ("option " + o + " not allowed\n").c_str());
        return error(198);
    }
    if (tk.empty()) return -1;
    auto rec = malloc_and_load_anova_struct();
    if (!rec) return error(301);
    const auto names = ano_names(*rec, true);
    std::size_t i = 0;
    anotdf sel, errsel;
    if (const int rc = doterms(*rec, names, tk, &i, sel); rc) return rc;
    const bool haserr = i < tk.size() && tk[i] == "/";
    if (haserr) {
        ++i;
        if (const int rc = doterms(*rec, names, tk, &i, errsel); rc) return rc;
        // doterms stops only at the end or at a "/", so tokens left over mean a second "/".
        if (i < tk.size()) return error(198);
    }
    const regsumdf* rg = est_regress();
    if (!rg) return error(301);
    const regsumdf g = *rg;
    const double mse = g.df_r != 0 ? g.rss / g.df_r : 0.0;
    std::vector<double> H;
    int p = 0, df = 0, dfe = 0;
    double ss = 0, F = 0, sse = 0, Fe = 0;
    if (const int rc = anohypo(*rec, sel, H, &p); rc) return rc;
    if (const int rc = anotest(H, p, &ss, &F, &df, mse); rc) return rc;
    // The residual is the denominator until an error list replaces it. F, dfden and den must
    // change together, since the table and the saved results use all three.
    int dfden = g.df_r;
    double den = g.rss;
    if (haserr) {
        // H and p are used again for the error terms, so the test of sel has to be finished by
        // now.
        if (const int rc = anohypo(*rec, errsel, H, &p); rc) return rc;
        if (const int rc = anotest(H, p, &sse, &Fe, &dfe, mse); rc) return rc;
        // With an error list, the F values that anotest took against mse are not used; only the
        // sums of squares and df of the two tests enter the ratio.
        F = fratio(ss, df, sse, dfe);
        dfden = dfe;
        den = sse;
    }
    std::string l[4], e[4];
    int w = std::max(10, sethdr(sel, names, l));
    if (haserr) w = std::max(w, sethdr(errsel, names, e));
    if (brk()) return brk();
    // The heading is the partial one whatever kind the fit used, because anohypo gives the partial
    // hypothesis here too. Lines of at most 24 characters keep w + 1 within the 25 columns of
    // seperat.
    if (ano_prtot(1, w + 1)) return 1;
    ano_line(l, df, dfden, ss, F);
    if (haserr) {
        ano_line(e, dfe, 0, sse, stmissing);
    } else {
        std::string z[4];
        z[0] = "Residual";
        ano_line(z, g.df_r, 0, g.rss, stmissing);
    }
    // The same five numbers go to the numbered slots 2 to 6 and to r(). With an error list, rss
    // and df_r hold that list's sum of squares and df, not the model's residual.
    macstate.usresult[2] = ss;
    macstate.usresult[3] = df;
    macstate.usresult[4] = den;
    macstate.usresult[5] = dfden;
    macstate.usresult[6] = F;
    retval_clear();
    retval_set_scalar("ss", ss);
    retval_set_scalar("df", df);
    retval_set_scalar("rss", den);
    retval_set_scalar("df_r", dfden);
    retval_set_scalar("F", F);
    // A missing F gives a missing p without calling ftail2, whose df could be 0 in that case.
    retval_set_scalar("p", F < stmissing ? ftail2(df, dfden, F) : stmissing);
    return brk();
}

// The templates are defined in this source file, so other files can link to them only through
// these explicit instantiations. A new shared template needs a line in the macro, and a new record
// type a line below it.
#define TV_ANO_TWINS(R)                                                                                            \
    template void anostub(const R&, int, const std::vector<std::string>&, std::string*);                           \
    template int findstublen(const R&, const std::vector<std::string>&);                                           \
    template std::string termname(const R&, int, const std::vector<std::string>&);                                 \
    template int doterms(const R&, const std::vector<std::string>&, const std::vector<std::string>&, std::size_t*, \
                         anotdf&);
TV_ANO_TWINS(anovadf)
TV_ANO_TWINS(manovadf)
#undef TV_ANO_TWINS

}  // namespace talvo
