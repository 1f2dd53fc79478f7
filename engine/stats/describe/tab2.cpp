// Two-way frequency tables (tabulate with two variables).
#include "engine/core/base/breakflags.h"
#include "engine/stats/describe/tab2.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/base/vallab.h"
#include "engine/est/est_sample.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/describe/fet.h"
#include "engine/stats/describe/fexact.h"
#include "engine/stats/describe/summarize.h"
#include "engine/stats/describe/tabassoc.h"
#include "engine/stats/describe/tabulate.h"

namespace talvo {

namespace {

// Cell (i, j) of the count tables sits at i * kStride + j however many columns are in use, so the
// margin column can be placed once the column count is known.
constexpr int kStride = kTabStride;

// The defaults give a plain table: frequencies and value labels on, the rest off. key has three
// states: 0 for no key, 1 for a key, 2 to let the number of items per cell decide. exact holds the
// argument of exact() and not just a flag, and that number is handed on to fexact_p.
struct tab2optdf {
    int chi2 = 0, lrchi2 = 0, exact = 0, nolog = 0, gamma = 0, taub = 0, V = 0, anystat = 0;
    int row = 0, column = 0, cell = 0, freq = 1, expected = 0, cchi2 = 0, clrchi2 = 0;
    int key = 2, items = 0, label = 1, missing = 0, wrap = 0, subpop = 0;
    // Room for 32 characters and the terminator; an empty string means the matrix was not asked
    // for.
    char matcell[33] = "", matrow[33] = "", matcol[33] = "";
};

// Reads the name into a buffer larger than dest, so that an overlong name is seen and refused
// instead of being cut short: with a dest of 33 bytes, 32 characters pass and 33 give 198. An
// absent option leaves dest empty and returns 0.
int nameopt(const char* name, int min, char* dest, std::size_t size) {
    char buf[80];
    findargn(name, min, buf, sizeof buf, 1);
    if (buf[0] != '\0' && (std::strlen(buf) >= size || chkname(buf, 1) != 0)) return 198;
    std::snprintf(dest, size, "%s", buf);
    return 0;
}

// Returns 0 to go on, a positive error code, or -1 when there is neither an item nor a statistic
// to show, which tab2 turns into a quiet 0. Under weights other than frequency weights the
// statistics are not looked up and stay 0. matrow and matcol are read for numeric variables only.
int tab2prse(tab2optdf& o, int rowstr, int colstr) {
    if (!wgt.weclause || wgt.wgttype == wgt_fweight) {
        // Serves as the default of the five lookups that take it, so "all" switches those on. It
        // is not passed to exact, which has to be asked for by name.
        const int all = findopt("all", 1, 0);
        o.chi2 = findopt("chi2", 2, all);
        o.lrchi2 = findopt("lrchi2", 2, all);
        // INT_MIN marks that no argument was given, which sends the code on to look for a bare
        // exact; a given argument must lie in 1 to 1000.
        int ex = findopta("exact", 1, INT_MIN);
        if (ex != INT_MIN) {
            if (const int rc = chkrange("exact()", ex, 1, 1000); rc) return rc;
        } else {
            ex = findopt("exact", 1, 0);
        }
        o.exact = ex;
        if (o.exact) o.nolog = findopt("nolog", 4, 0);
        o.gamma = findopt("gamma", 1, all);
        o.taub = findopt("taub", 1, all);
        o.V = findopt("V", 1, all);
    }
    o.anystat = o.chi2 || o.lrchi2 || o.exact || o.gamma || o.taub || o.V;
    o.key = findopt("key", 3, 2);
    o.expected = findopt("expected", 3, 0);
    o.cchi2 = findopt("cchi2", 4, 0);
    o.clrchi2 = findopt("clrchi2", 3, 0);
    o.row = findopt("row", 1, 0);
    o.column = findopt("column", 2, 0);
    o.cell = findopt("cell", 2, 0);
    o.freq = findopt("freq", 1, 1);
    o.label = findopt("label", 1, 1);
    o.missing = findopt("missing", 1, 0);
    o.wrap = findopt("wrap", 1, 0);
    {
        int sv[1];
        // 0 can stand for "no subpop" because variable numbers start at 1.
        if (findnumvlist("subpop", 3, sv, 1) == 1) o.subpop = sv[0];
    }
    if (const int rc = nameopt("matcell", 7, o.matcell, sizeof o.matcell); rc) return rc;
    if (!rowstr)
        if (const int rc = nameopt("matrow", 6, o.matrow, sizeof o.matrow); rc) return rc;
    if (!colstr)
        if (const int rc = nameopt("matcol", 6, o.matcol, sizeof o.matcol); rc) return rc;
    if (const int rc = chkopt(); rc) return rc;
    // This is the number of printed lines per table row: freq, row and column together make 3. It
    // also decides on the key and on the rules between rows.
    o.items = o.freq + o.row + o.column + o.cell + o.expected + o.cchi2 + o.clrchi2;
    if (o.items == 0 && !o.anystat) return -1;
    return 0;
}

// Counts the pairs of values into t; 2000 when no observation was used.
int dotab(std::int32_t rv, std::int32_t cv, int missing, std::int32_t subpop, double* n, double* t,
          std::int32_t* rvals, std::int32_t* cvals, int& rcount, int& ccount) {
    // The margin row and column must start at zero as well, since tab2 adds the totals into them
    // in place.
    std::fill(t, t + (kTabMaxRows + 1) * kStride, 0.0);
    const int rstr = isstrtype(dataset.typlist[rv - 1]) ? 1 : 0, cstr = isstrtype(dataset.typlist[cv - 1]) ? 1 : 0;
    tbindex_ptr ri = tbindex_make(), ci = tbindex_make();
    // These hold the last index in use, not a count, so -1 means empty and tab2 adds 1 to get the
    // sizes.
    rcount = ccount = -1;
    double used = 0;
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        double w = 0;
        const int use = tbuse(missing, j, &w);
        // A negative answer skips the observation, while a positive one is an error code that ends
        // the count.
        if (use < 0) continue;
        if (use > 0) return use;
        const int r = tbadd(rv, j, rstr, rvals, rcount, kTabMaxRows, ri.get());
        // tbadd returns either a table index or a negated error code.
        if (r < 0) return -r;
        const int c = tbadd(cv, j, cstr, cvals, ccount, kTabMaxCols, ci.get());
        if (c < 0) return -c;
        // The values were registered above before this test, so an observation outside the subpop
        // still gives its row and column a place, possibly with nothing but zeros in it.
        if (subpop == 0 || talvo_data(subpop, j) != 0) {
            t[r * kStride + c] += w;
            // Counts observations, not weights; tab2 needs this number to rescale analytic
            // weights.
            used += 1;
        }
    }
    *n = used;
    // Looks at registered values, not at used: when the subpop excludes every observation the
    // result is 0 with *n at 0, and later code has to cope with a zero total.
    return rcount < 0 ? 2000 : 0;
}

// Sets the output level anew for each piece of text, because the cell printer in display leaves it
// at 0.
int txt(const char* s) {
    outlevs.c_outlev = 1;
    return spouttml(s);
}

// Lists the items in the order in which display prints them within a cell; a change in one order
// needs the same change in the other.
int dokey(const tab2optdf& o) {
    std::vector<const char*> keys;
    if (o.freq) keys.push_back("frequency");
    if (o.expected) keys.push_back("expected frequency");
    if (o.cchi2) keys.push_back("chi2 contribution");
    if (o.clrchi2) keys.push_back("LR chi2 contribution");
    if (o.row) keys.push_back("row percentage");
    if (o.column) keys.push_back("column percentage");
    if (o.cell) keys.push_back("cell percentage");
    int m = 0;
    for (const char* k : keys) m = std::max(m, static_cast<int>(std::strlen(k)));
    outlev_keeper keep;
    char buf[160];
    if (newline() != 0) return 1;
    // The box is as wide as the longest entry plus 2. With "frequency" and "row percentage", m is
    // 14: the rule is 16 long, the right border falls in column 18, and "frequency" is centred by
    // (16 - 9) / 2 = 3 spaces.
    std::snprintf(buf, sizeof buf, "{c TLC}{hline %d}{c TRC}\n", m + 2);
    txt(buf);
    std::snprintf(buf, sizeof buf, "{c |} Key{col %d}{c |}\n", m + 4);
    txt(buf);
    std::snprintf(buf, sizeof buf, "{c LT}{hline %d}{c RT}\n", m + 2);
    txt(buf);
    for (const char* k : keys) {
        std::snprintf(buf, sizeof buf, "{c |}{space %d}{it:%s}{col %d}{c |}\n",
                      (m + 2 - static_cast<int>(std::strlen(k))) / 2, k, m + 4);
        txt(buf);
    }
    std::snprintf(buf, sizeof buf, "{c BLC}{hline %d}{c BRC}\n", m + 2);
    // The results of the earlier writes are ignored, so a break during the key is picked up here.
    return txt(buf) != 0 || breakflags.stopflag.load(std::memory_order_relaxed) ? 1 : 0;
}

int drawline(int np, int W) {
    char buf[96];
    // The stub takes W plus a space, each column 10 characters plus a space, and the Total column
    // 10. These widths must match what display prints.
    std::snprintf(buf, sizeof buf, "{hline %d}{c +}{hline %d}{c +}{hline 10}\n", W + 1, 11 * np);
    return txt(buf);
}

// Missing-aware sum: missing as soon as one term is missing.
inline double sumit(double s, double x) { return (s < stmissing && x < stmissing) ? s + x : stmissing; }

// The table to display, with the cell printers' arithmetic.
struct tab2view {
    // Borrowed, with the margins already filled in: column C holds the row totals, row R the
    // column totals, and (R, C) the grand total.
    const double* t;
    int R, C;
    double at(int i, int j) const { return t[i * kStride + j]; }
    double N() const { return at(R, C); }
    // A row total of 30 and a column total of 40 out of 100 give 30 * 40 / 100 = 12. On a margin
    // the formula gives back the total itself.
    double expected(int i, int j) const { return N() != 0 ? at(i, C) * at(R, j) / N() : stmissing; }
    // Divides by N without a test because contrib returns missing first when N is 0. With 12
    // expected and 15 observed the contribution is 9 / 12 = 0.75.
    double chi2of(int i, int j) const {
        const double e = at(i, C) * at(R, j) / N();
        if (e == 0) return stmissing;
        return (e - at(i, j)) * (e - at(i, j)) / e;
    }
    double lrchi2of(int i, int j) const {
        const double e = at(i, C) * at(R, j) / N();
        const double o = at(i, j);
        if (e == 0) return stmissing;
        // The limit of o * log(o / e) as o goes to 0 is 0; without this line the log of 0 would
        // turn the cell into missing.
        if (o == 0) return 0;
        const double l = std::log(o / e);
        return std::isfinite(l) ? 2 * o * l : stmissing;
    }
    // A contribution with the margins summing their cells.
    template <class F>
    double contrib(int i, int j, F f) const {
        if (N() == 0) return stmissing;
        // An inner cell gives a range of one, a margin index the full range. In a 2 x 3 table, (2,
        // 1) sums rows 0 and 1 of column 1, and (2, 3) sums all six cells, which is the whole
        // statistic.
        const int i0 = i == R ? 0 : i, i1 = i == R ? R : i + 1;
        const int j0 = j == C ? 0 : j, j1 = j == C ? C : j + 1;
        double s = 0;
        for (int a = i0; a < i1; ++a)
            for (int b = j0; b < j1; ++b) s = sumit(s, f(a, b));
        return s;
    }
    // A row or column left empty by subpop has a zero total, and its percentages come out as
    // missing.
    static double pct(double num, double den) { return den != 0 ? 100 * num / den : stmissing; }
};

// A table value is kept as the number of an observation that holds it, and is fetched from the
// data when printed. vals points into vectors owned by tab2, which must outlive the labeler.
struct labeler {
    std::int32_t var;
    int isstr;
    const std::int32_t* vals;
    const vallabdf* vl;
    char fmt[kFmtSize];
    // Value of table index k right-justified in width.
    void put(int k, int width) const {
        const std::int32_t obs = vals[k];
        if (isstr)
            tbreformstr(var, obs, width);
        else
            reformld(fmt, vl, width, talvo_data(var, obs));
    }
};

// Prints the table in panels of columns and returns 1 as soon as output is stopped. ro and co map
// display positions to table indexes; their last entries, ro[R] and co[C], are read for the totals
// and must lead to the margins.
int display(const tab2optdf& o, const double* t, int R, int C, const std::vector<int>& ro,
            const std::vector<int>& co, const labeler& rl, const labeler& cl) {
    outlev_keeper keep;
    const tab2view v{t, R, C};
    int W = rl.isstr ? dataset.typlist[rl.var - 1] : (rl.vl ? vlmaxwidth(rl.vl) : 0);
    // The lower bound also keeps W - 5 positive where the Total row is padded.
    W = std::clamp(W, 10, 21);
    const int L = std::clamp(outpage.talvo_linewidth, 40, 254);
    // The 14 covers the space after the label, two bars, and the Total column with its trailing
    // space. With a line of 80 and W at 10 this gives 56 / 11 = 5 columns, 79 characters in all.
    // At least one column is taken so that the panel loop advances.
    const int P = o.wrap ? C : std::max(1, (L - W - 14) / 11);
    char title[100];
    getvarlab(cl.var, title);
    if (title[0] == '\0') std::snprintf(title, sizeof title, "%s", dataset.varlist[cl.var - 1]);
    const int total = C;  // display position of the Total column
    for (int c0 = 0; c0 < C; c0 += P) {
        const int c1 = std::min(C, c0 + P), np = c1 - c0;
        if (newline() != 0) return 1;
        tabstub(rl.var, W + 1, title, 11 * np);
        outlevs.c_outlev = 1;
        for (int jd = c0; jd < c1; ++jd) {
            spout21(" ");
            // A label of 9 between two spaces fills the same 11 positions as a number of 10 and
            // its trailing space.
            cl.put(co[static_cast<std::size_t>(jd)], 9);
            spout21(" ");
        }
        spouttml("{c |}");
        dupblnk(5);
        spout21("Total");
        if (newline() != 0 || drawline(np, W) != 0) return 1;
        for (int id = 0; id <= R; ++id) {
            const int i = ro[static_cast<std::size_t>(id)];
            // The Total row is set off by a rule in any case, the other rows only when a cell
            // spans several lines.
            if (id == R || (id > 0 && o.items >= 2))
                if (drawline(np, W) != 0) return 1;
            outlevs.c_outlev = 1;
            if (id < R) {
                rl.put(i, W);
                spout21(" ");
            } else {
                dupblnk(W - 5);
                spout21("Total ");
            }
            spouttml("{c |}");
            bool first = true;
            // Prints one item across the panel. The first item continues the line that already
            // carries the row label; later ones start with a blank stub of the same width.
            auto itemline = [&](auto entry) -> int {
                if (!first) {
                    outlevs.c_outlev = 1;
                    dupblnk(W + 1);
                    spouttml("{c |}");
                }
                first = false;
                // Runs one step past the panel's last column: that extra step prints the Total
                // column, which is thus repeated in each panel.
                for (int jd = c0; jd <= c1; ++jd) {
                    const int jpos = jd == c1 ? total : jd;
                    if (jd == c1) {
                        outlevs.c_outlev = 1;
                        spouttml("{c |}");
                    }
                    outlevs.c_outlev = 0;
                    entry(i, co[static_cast<std::size_t>(jpos)]);
                    spout21(" ");
                }
                return newline();
            };
            if (o.freq && itemline([&](int a, int b) { tabcomma(10, v.at(a, b)); })) return 1;
            if (o.expected && itemline([&](int a, int b) { reforms("%10.1fc", v.expected(a, b)); })) return 1;
            if (o.cchi2 &&
                itemline([&](int a, int b) {
                    reforms("%10.1f", v.contrib(a, b, [&](int x, int y) { return v.chi2of(x, y); }));
                }))
                return 1;
            if (o.clrchi2 &&
                itemline([&](int a, int b) {
                    reforms("%10.1f", v.contrib(a, b, [&](int x, int y) { return v.lrchi2of(x, y); }));
                }))
                return 1;
            // 15 out of a row total of 30 prints 50.00, and the Total column prints 100.00. In the
            // Total row the same formula gives each column's share of N.
            if (o.row && itemline([&](int a, int b) { reforms("%10.2f", tab2view::pct(v.at(a, b), v.at(a, C))); }))
                return 1;
            if (o.column &&
                itemline([&](int a, int b) { reforms("%10.2f", tab2view::pct(v.at(a, b), v.at(R, b))); }))
                return 1;
            if (o.cell && itemline([&](int a, int b) { reforms("%10.2f", tab2view::pct(v.at(a, b), v.N())); }))
                return 1;
        }
        if (newline() != 0) return 1;
    }
    return 0;
}

// The integer table of the counts (margins included); 1400 when a count
// does not fit.
int inttable(const double* t, int R, int C, std::vector<int>& it) {
    it.assign(static_cast<std::size_t>(kTabMaxRows + 1) * kStride, 0);
    for (int i = 0; i <= R; ++i)
        for (int j = 0; j <= C; ++j) {
            const double x = t[i * kStride + j];
            // Written as a negated comparison so that NaN is refused too, before the cast to int.
            if (!(x <= static_cast<double>(INT_MAX))) return 1400;
            it[static_cast<std::size_t>(i) * kStride + j] = static_cast<int>(x);
        }
    return 0;
}

}  // namespace

// Runs the command on the first two variables of vlist: parse, count, sort, add margins, display,
// post results, fill matrices, then print the statistics. Returns 0, an error code, or 1 after a
// break.
int tab2(unsigned char* resultsflag) {
    const std::int32_t rv = vlist.varlist_vr[0], cv = vlist.varlist_vr[1];
    const int rstr = isstrtype(dataset.typlist[rv - 1]) ? 1 : 0, cstr = isstrtype(dataset.typlist[cv - 1]) ? 1 : 0;
    tab2optdf o;
    if (const int rc = tab2prse(o, rstr, cstr); rc) return rc < 0 ? 0 : rc;
    std::vector<double> t(static_cast<std::size_t>(kTabMaxRows + 1) * kStride);
    std::vector<std::int32_t> rvals(kTabMaxRows), cvals(kTabMaxCols);
    std::vector<int> ro(kTabMaxRows + 1), co(kTabMaxCols + 1);
    int rcount = -1, ccount = -1;
    double n = 0;
    const int drc = dotab(rv, cv, o.missing, o.subpop, &n, t.data(), rvals.data(), cvals.data(), rcount, ccount);
    if (drc == 2000) {
        sum_clear_r();
        *resultsflag = 0;
        sum_post("N", 0, 1);
        sum_post("r", 0, 2);
        sum_post("c", 0, 3);
        // A table of two variables with no observation is an error, as an
        // estimation's is (a by-group is skipped).
        error(2000);
        return ret2000(2000);
    }
    if (drc) return drc;
    if (o.key == 1 || (o.key == 2 && o.items >= 2))
        if (dokey(o) != 0) return 1;
    // Sorting leaves the cells where dotab put them; the order lives in ro and co, so the table
    // must be read through them wherever order matters.
    tbsrt(rv, rstr, rvals.data(), ro.data(), rcount);
    tbsrt(cv, cstr, cvals.data(), co.data(), ccount);
    const int R = rcount + 1, C = ccount + 1;
    ro.resize(static_cast<std::size_t>(R + 1));
    co.resize(static_cast<std::size_t>(C + 1));
    double* T = t.data();
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < C; ++j) {
            const double x = T[i * kStride + j];
            // One pass adds each inner cell to its row total, its column total and the grand
            // total. The loops stop short of the margins, so no total is counted twice.
            T[i * kStride + C] += x;
            T[R * kStride + j] += x;
            T[R * kStride + C] += x;
        }
    // Scales the table so that its total equals the number of observations used. With 50
    // observations and weights summing to 200 the factor is 0.25, and a cell of 12 becomes 3. The
    // test on n avoids 0 / 0 when subpop excludes everything.
    if (wgt.weclause && wgt.wgttype == wgt_aweight && n != 0) {
        const double f = n / T[R * kStride + C];
        for (int i = 0; i <= R; ++i)
            for (int j = 0; j <= C; ++j) T[i * kStride + j] *= f;
    }

    // The statistics work on an integer table, without empty rows and
    // columns under subpop; the exact test of a table larger than 2 x 2 runs
    // before the display so that its progress comes first.
    std::vector<int> it;
    // The statistics get their own sizes and orders because rmzeros may shrink them, while display
    // still needs the full table.
    std::vector<int> iro = ro, ico = co;
    int IR = R, IC = C;
    int statrc = 0, exactrc = 0;
    double pexact = stmissing;
    const bool stats = o.anystat && R >= 2 && C >= 2;
    if (stats) {
        statrc = inttable(T, R, C, it);
        if (statrc == 0 && o.subpop) rmzeros(it.data(), IR, IC, iro, ico);
        if (statrc == 0 && o.exact && IR >= 2 && IC >= 2 && !(IR == 2 && IC == 2)) {
            // The exact test is given a copy, since the other statistics read the integer table
            // afterwards.
            std::vector<int> work = it;
            exactrc = fexact_p(work.data(), IR, IC, o.exact, o.nolog, &pexact);
        }
    }

    labeler rl{rv, rstr, rvals.data(), nullptr, {}}, cl{cv, cstr, cvals.data(), nullptr, {}};
    if (o.label) {
        if (!rstr && dataset.lbllist[rv - 1][0]) rl.vl = vlfind(dataset.lbllist[rv - 1]);
        if (!cstr && dataset.lbllist[cv - 1][0]) cl.vl = vlfind(dataset.lbllist[cv - 1]);
    }
    suformd(dataset.fmtlist[rv - 1], "%9.0g", rl.fmt);
    suformd(dataset.fmtlist[cv - 1], "%9.0g", cl.fmt);
    if (o.items != 0)
        if (display(o, T, R, C, ro, co, rl, cl) != 0) return 1;

    // Old results have to go before anything is posted; the statistics below add theirs to the
    // ones set here.
    sum_clear_r();
    *resultsflag = 0;
    sum_post("N", T[R * kStride + C], 1);
    sum_post("r", R, 2);
    sum_post("c", C, 3);

    if (o.matcell[0]) {
        matdf h;
        if (const int rc = makeusermat(&h, o.matcell, kMatFull, R, C); rc) return rc;
        // The matrix is packed with C entries per row, unlike the table, and takes the cells in
        // display order without the margins.
        for (int i = 0; i < R; ++i)
            for (int j = 0; j < C; ++j)
                h.data[i * C + j] = T[ro[static_cast<std::size_t>(i)] * kStride + co[static_cast<std::size_t>(j)]];
    }
    if (o.matrow[0]) {
        matdf h;
        if (const int rc = makeusermat(&h, o.matrow, kMatFull, R, 1); rc) return rc;
        for (int i = 0; i < R; ++i)
            h.data[i] = talvo_data(rv, rvals[static_cast<std::size_t>(ro[static_cast<std::size_t>(i)])]);
    }
    if (o.matcol[0]) {
        matdf h;
        if (const int rc = makeusermat(&h, o.matcol, kMatFull, 1, C); rc) return rc;
        for (int j = 0; j < C; ++j)
            h.data[j] = talvo_data(cv, cvals[static_cast<std::size_t>(co[static_cast<std::size_t>(j)])]);
    }

    if (!stats) return breakcode() ? 1 : 0;
    // The error for counts too large for an int is held back to this point, so the table, the
    // stored results and the matrices are already done.
    if (statrc) return error(statrc);
    // Dropping empty rows and columns can leave fewer than two of either; the statistics are then
    // passed over without an error.
    if (IR < 2 || IC < 2) return 0;
    int* I = it.data();
    if (o.chi2 && tab2chi(0, I, IR, IC)) return 1;
    if (o.lrchi2 && tab2chi(1, I, IR, IC)) return 1;
    if (o.V && tab2crv(I, IR, IC, iro.data(), ico.data())) return 1;
    if (o.gamma && tab2gma(I, IR, IC, iro.data(), ico.data())) return 1;
    if (o.taub && tab2taub(I, IR, IC, iro.data(), ico.data())) return 1;
    int rc = 0;
    if (o.exact) {
        // The 2 x 2 case is computed here by fet. For larger tables the p-value or the error code
        // was obtained before the display and is only reported now, after the other statistics.
        if (IR == 2 && IC == 2) {
            rc = fet(I, IR, IC);
        } else if (exactrc) {
            rc = exactrc;
        } else {
            sum_post("p_exact", pexact, 8);
            rc = tab2prl("Fisher's exact", 0, -1, kPrlExact, pexact, 0);
        }
    }
    // A break takes precedence over an error code from the exact test.
    return breakcode() ? 1 : rc;
}

}  // namespace talvo
