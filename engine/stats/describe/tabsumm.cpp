// Tables of summary statistics (tabulate ..., summarize() and oneway's
// table): the options, the two passes that build the sorted cells, the
// statistics of a cell or a pooled set of cells, and the one-way and two-way
// reports.
#include "engine/core/base/breakflags.h"
#include "engine/stats/describe/tabsumm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/base/vallab.h"
#include "engine/data/sample.h"
#include "engine/est/est_sample.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/findvar.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/describe/anova1.h"
#include "engine/stats/describe/summarize.h"
#include "engine/stats/describe/tabulate.h"

namespace talvo {

namespace {

// Polled once per observation and at the end of each report. Relaxed ordering is enough because
// the flag is only tested for nonzero and guards no other data.
inline bool stopped() { return breakflags.stopflag.load(std::memory_order_relaxed) != 0; }

// The length is bounded by the storage width in typlist, because a string that fills its field has
// no terminating zero byte to stop at.
std::string strval(std::int32_t var, std::int32_t obs) {
    const char* p = reinterpret_cast<const char*>(dtaptr(var, obs));
    return std::string(p, strnlen(p, dataset.typlist[var - 1]));
}

// -1, 0, 1: the value of var at obs a against its value at obs b.
int computil(std::int32_t var, int isstr, std::int32_t a, std::int32_t b) {
    if (isstr) {
        const std::string x = strval(var, a), y = strval(var, b);
        // Bytes are compared over the shorter length, and a tie goes to the shorter string, so
        // "ab" sorts before "abc" and only identical strings give 0.
        const int c = std::memcmp(x.data(), y.data(), std::min(x.size(), y.size()));
        if (c != 0) return c < 0 ? -1 : 1;
        return x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
    }
    const double x = talvo_data(var, a), y = talvo_data(var, b);
    return x < y ? -1 : x > y ? 1 : 0;
}

// Orders by row key first and by column key only on a tie. With colv 0 the table is one-way and
// the row key decides alone. A cell stores no key, only the number of an observation that has it,
// so the data must stay unchanged while the table is in use.
int cmpr(const tastabdf* t, std::int32_t obs, const tascelldf& c) {
    if (const int r = computil(t->rowv, t->rowstr, obs, c.obs); r) return r;
    return t->colv ? computil(t->colv, t->colstr, obs, c.obs) : 0;
}

// An empty string counts as missing. For numbers the negated test treats stmissing and everything
// above it as missing, and a NaN as well.
bool keymissing(std::int32_t var, int isstr, std::int32_t obs) {
    return isstr ? *dtaptr(var, obs) == 0 : !(talvo_data(var, obs) < stmissing);
}

// The observation test; *x and *w receive the value and the raw weight.
// 1 use it, 0 not, or the code of a refused weight (printed).
int tasload(std::int32_t obs, const tastabdf* t, double* x, double* w) {
    // Both passes of tasbuild decide through this function, so they accept the same observations
    // and the mean weight fits the cells. x and w are complete only when the result is 1.
    if (!selobs(obs)) return 0;
    *w = 1;
    if (wgt.weclause) {
        *w = xeq(weprogram(), obs);
        // A positive verdict is an error that ends the whole build; a negative one merely skips
        // this observation.
        if (const int rc = weight_verdict(*w); rc) return rc > 0 ? error(rc) : 0;
    }
    *x = talvo_data(t->sumv, obs);
    if (!(*x < stmissing)) return 0;
    if (!t->missing && keymissing(t->rowv, t->rowstr, obs)) return 0;
    if (t->colv && !t->missing && keymissing(t->colv, t->colstr, obs)) return 0;
    return 1;
}

// The cell of the observation's keys, inserted when new; -134 beyond 375.
int tasfindp(tastabdf* t, std::int32_t obs) {
    // Binary search over cells kept sorted by cmpr; when no key matches, lo is the place to
    // insert. With keys 1, 3, 5 and a new key 4, lo goes from 0 to 2, hi from 3 to 2, and the new
    // cell lands at index 2, ahead of 5.
    int lo = 0, hi = t->ncells;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        const int c = cmpr(t, obs, t->cells[mid]);
        if (c == 0) return mid;
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    // The limit is tested before the shift, since the memmove writes one element past the current
    // last cell. The code comes back negated so that it cannot be taken for a cell index.
    if (t->ncells + 1 > kTasMaxCells) return -error(134);
    std::memmove(&t->cells[lo + 1], &t->cells[lo], sizeof(tascelldf) * static_cast<std::size_t>(t->ncells - lo));
    // The new cell starts empty, and the observation that created it stands for its keys from now
    // on.
    t->cells[lo] = tascelldf{0, 0, 0, 0, obs};
    ++t->ncells;
    return lo;
}

// Row and column keys come from two different observations here, so cmpr, which reads both from
// one, does not serve. Returns -1 when no observation has that combination. Needs a two-way table,
// as colv is read without a test.
int tasfind(const tastabdf* t, std::int32_t rowobs, std::int32_t colobs) {
    for (int k = 0; k < t->ncells; ++k) {
        const tascelldf& c = t->cells[k];
        if (computil(t->rowv, t->rowstr, rowobs, c.obs) == 0 && computil(t->colv, t->colstr, colobs, c.obs) == 0)
            return k;
    }
    return -1;
}

// Fills the cells and returns 0, 1 when stopped, or an error code. With weights, a first pass
// finds their mean so that the second can scale them to add up to the number of observations:
// weights 1, 2, 3 have mean 2 and enter as 0.5, 1, 1.5, which sum to 3. The raw total stays in
// totw, from which fillstat recovers frequencies.
int tasbuild(tastabdf* t) {
    double meanw = 1;
    bool first = true;
    if (t->weighted) {
        double sw = 0, n = 0;
        for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
            if (stopped()) return 1;
            double x, w;
            if (const int u = tasload(j, t, &x, &w); u != 1) {
                if (u) return u;
                continue;
            }
            // Unless they are aweights, weights must be whole numbers: 2.5 truncates to 2,
            // differs, and gives 401 before any cell has been made.
            if (!t->aw && w != static_cast<double>(static_cast<std::int32_t>(w))) return error(401);
            sw += w;
            n += 1;
        }
        t->totw = sw;
        if (n != 0) meanw = sw / n;
    }
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (stopped()) return 1;
        double x, w;
        if (const int u = tasload(j, t, &x, &w); u != 1) {
            if (u) return u;
            continue;
        }
        // The first value used becomes the origin for the whole table. Sums are taken of
        // differences from it, which keeps squares small and saves digits when values are large
        // but close together. All cells must share the one shift, or addtorec could not pool them.
        if (first) {
            t->shift = x;
            first = false;
        }
        const int k = tasfindp(t, j);
        if (k < 0) return -k;
        tascelldf& c = t->cells[k];
        c.count += 1;
        const double d = x - t->shift;
        if (t->weighted) {
            const double u = w / meanw;
            c.w += u;
            c.ss += d * (u * d);
            c.sum += u * d;
        } else {
            c.ss += d * d;
            c.sum += d;
        }
    }
    t->N = 0;
    for (int k = 0; k < t->ncells; ++k) t->N += t->cells[k].count;
    // Without weights each observation weighs 1, so w is the count and totw is N. That lets
    // fillstat and filltabm read the same fields in both cases.
    if (!t->weighted) {
        for (int k = 0; k < t->ncells; ++k) t->cells[k].w = t->cells[k].count;
        t->totw = t->N;
    }
    return 0;
}

// Plain addition pools cells correctly because they share one shift and one weight scale. obs is
// left alone, so the accumulator keeps the row it was started with.
void addtorec(tascelldf* acc, const tascelldf& c) {
    acc->sum += c.sum;
    acc->ss += c.ss;
    acc->w += c.w;
    acc->count += c.count;
}

// The options of a table; 198 from chkopt.
int tasopt(tasoptdf* o, int oneway, int twoway) {
    // Zeroing first matters for two-way tables: they skip the next block, so their analysis flags
    // stay 0 and tas never goes on to tasano.
    std::memset(o->f, 0, sizeof o->f);
    if (!twoway) {
        o->f[kTasAnova] = static_cast<unsigned char>(findopt("anova", 1, oneway ? 1 : 0));
        o->f[kTasBonferroni] = static_cast<unsigned char>(findopt("bonferroni", 1, 0));
        o->f[kTasScheffe] = static_cast<unsigned char>(findopt("scheffe", 2, 0));
        o->f[kTasSidak] = static_cast<unsigned char>(findopt("sidak", 2, 0));
        o->f[kTasAnyMc] = o->f[kTasBonferroni] || o->f[kTasScheffe] || o->f[kTasSidak];
        // Asking for a multiple-comparison test is enough to run the analysis, even with the anova
        // table itself turned off.
        o->f[kTasRunAnova] = o->f[kTasAnova] || o->f[kTasAnyMc];
    }
    const int tab = findopt("tabulate", 1, oneway ? 0 : 1);
    int m = findopt("means", 2, -1), s = findopt("standard", 2, -1), f = findopt("freq", 1, -1);
    const int obs = findopt("obs", 1, -1);
    // A value of -1 means the option was not given. With none of the three given, tabulate
    // switches them together, and its default is off for oneway.
    if (m < 0 && s < 0 && f < 0) {
        m = s = f = tab;
    } else {
        // Naming a statistic turns the unnamed ones off, while only negating one leaves the others
        // on: means alone gives 1, 0, 0, and switching off freq alone gives 1, 1, 0.
        const int asked = m == 1 || s == 1 || f == 1;
        if (m < 0) m = !asked;
        if (s < 0) s = !asked;
        if (f < 0) f = !asked;
    }
    o->f[kTasMeans] = static_cast<unsigned char>(m);
    o->f[kTasStandard] = static_cast<unsigned char>(s);
    o->f[kTasFreq] = static_cast<unsigned char>(f);
    o->f[kTasShown] = m || s || f || obs == 1;
    // Unless set explicitly, observation counts appear only in a shown table with weights, where
    // frequencies are sums of weights and may differ from the counts.
    o->f[kTasObs] = static_cast<unsigned char>(obs < 0 ? (o->f[kTasShown] && wgt.weclause) : obs);
    o->f[kTasWrap] = static_cast<unsigned char>(findopt("wrap", 1, 0));
    o->f[kTasMissing] = static_cast<unsigned char>(findopt("missing", 2, 0));
    o->f[kTasLabel] = static_cast<unsigned char>(findopt("label", 1, 1));
    o->f[kTasAweight] = wgt.weclause ? static_cast<unsigned char>(findscal(wgt_aweight, 1)) : 1;
    // Must stay last, after every findopt call for the table.
    return chkopt();
}

struct tasfmt {
    int nstat = 0;
    const vallabdf* rowvl = nullptr;
    const vallabdf* colvl = nullptr;
    char rowfmt[kFmtSize] = "", colfmt[kFmtSize] = "", statfmt[kFmtSize] = "";
};

// Counts the statistics to print and fixes the widths: 10 for statistics, 9 for row and column
// values. The reports' column arithmetic relies on these. Value labels are looked up only for
// numeric keys, and the pointers stay null otherwise.
void setform(tasfmt& f, const tastabdf* t, const tasoptdf* o) {
    f.nstat = o->f[kTasMeans] + o->f[kTasStandard] + o->f[kTasFreq] + o->f[kTasObs];
    suform(dataset.fmtlist[t->sumv - 1], "%10.0g", f.statfmt);
    fixfmt(f.statfmt, 10);
    suformd(dataset.fmtlist[t->rowv - 1], "%9.0g", f.rowfmt);
    fixfmt(f.rowfmt, 9);
    if (t->colv) {
        suformd(dataset.fmtlist[t->colv - 1], "%9.0g", f.colfmt);
        fixfmt(f.colfmt, 9);
    }
    if (o->f[kTasLabel]) {
        if (!t->rowstr && dataset.lbllist[t->rowv - 1][0]) f.rowvl = vlfind(dataset.lbllist[t->rowv - 1]);
        if (t->colv && !t->colstr && dataset.lbllist[t->colv - 1][0]) f.colvl = vlfind(dataset.lbllist[t->colv - 1]);
    }
}

// Falls back to the variable's name when it has no label, so titles are not left blank.
std::string glbl(std::int32_t var) {
    char lab[100];
    getvarlab(var, lab);
    return lab[0] ? std::string(lab) : std::string(dataset.varlist[var - 1]);
}

int txt(const char* s) {
    outlevs.c_outlev = 1;
    return spouttml(s);
}

// The statistics line of a one-way table.
int rpt1l(const tasstatdf& s, const tasoptdf* o, const tasfmt& f) {
    outlevs.c_outlev = 0;
    if (o->f[kTasMeans]) {
        dupblnk(2);
        reforms(f.statfmt, s.mean);
    }
    if (o->f[kTasStandard]) {
        dupblnk(2);
        reforms(f.statfmt, s.sd);
    }
    if (o->f[kTasFreq]) {
        dupblnk(2);
        reforms("%10.0g", s.freq);
    }
    if (o->f[kTasObs]) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "%12d", s.obs);
        spout21(buf);
    }
    return newline();
}

// Prints the one-way table if shown, and in either case fills total and wss and converts the cells
// for tasano. It therefore has to run even when nothing is to be printed.
int rpt1(tastabdf* t, const tasoptdf* o, tasstatdf* total, double* wss) {
    outlev_keeper keep;
    const bool shown = o->f[kTasShown] != 0;
    tasfmt f;
    int S = 12, A = 0;
    if (shown) {
        setform(f, t, o);
        A = 12 * f.nstat;
        // A string stub follows the variable's width but leaves 12 places for each statistic
        // within 70: a 40-byte string with three statistics gets 34, a 5-byte one gets the minimum
        // of 12.
        if (t->rowstr) S = std::max(12, std::min<int>(dataset.typlist[t->rowv - 1], 70 - 12 * f.nstat));
        if (newline() != 0) return 1;
        const std::string title = "Summary of " + glbl(t->sumv);
        tabstub(t->rowv, S, title.c_str(), A);
        outlevs.c_outlev = 1;
        const char* heads[4] = {"Mean", "Std. Dev.", "Freq.", "Obs."};
        const int on[4] = {o->f[kTasMeans], o->f[kTasStandard], o->f[kTasFreq], o->f[kTasObs]};
        for (int k = 0; k < 4; ++k)
            if (on[k]) {
                dupblnk(12 - static_cast<int>(std::strlen(heads[k])));
                spout21(heads[k]);
            }
        if (newline() != 0) return 1;
        char buf[80];
        std::snprintf(buf, sizeof buf, "{hline %d}{c +}{hline %d}\n", S, A);
        if (txt(buf) != 0) return 1;
    }
    // The total must be taken before the loop below, which overwrites the sums it is pooled from.
    filltabm(total, t);
    double w = 0;
    for (int k = 0; k < t->ncells; ++k) {
        tascelldf& c = t->cells[k];
        tasstatdf s;
        fillstat(&s, t, &c);
        w += s.ss;
        if (shown) {
            outlevs.c_outlev = 1;
            if (t->rowstr) {
                tbreformstr(t->rowv, c.obs, S - 1);
            } else {
                // Two blanks, a 9-wide value and the blank that follows make up the 12 places of a
                // numeric stub.
                dupblnk(2);
                reformld(f.rowfmt, f.rowvl, 9, talvo_data(t->rowv, c.obs));
            }
            spout21(" ");
            spouttml("{c |}");
            if (rpt1l(s, o, f) != 0) return 1;
        }
        // From here the cell holds its mean, within-cell sum of squares and observation count
        // instead of raw sums. fillstat, filltabm and addtorec must not be used on these cells
        // afterwards.
        c.sum = s.mean;
        c.ss = s.ss;
        c.w = s.obs;
    }
    *wss = w;
    if (shown) {
        char buf[80];
        std::snprintf(buf, sizeof buf, "{hline %d}{c +}{hline %d}\n", S, A);
        if (txt(buf) != 0) return 1;
        dupblnk(S - 6);
        spout21("Total ");
        spouttml("{c |}");
        if (rpt1l(*total, o, f) != 0) return 1;
    }
    return stopped() ? 1 : 0;
}

void centre75(const std::string& s) {
    // A 35-character line gets 20 blanks in front; one longer than 75 gets none rather than a
    // negative number.
    dupblnk(std::max(0, (75 - static_cast<int>(s.size())) / 2));
    spout21(s.c_str());
    newline();
}

void tabhead(const tastabdf* t, const tasoptdf* o) {
    std::vector<std::string> names;
    if (o->f[kTasMeans]) names.emplace_back(strlist_text(79));
    if (o->f[kTasStandard]) names.emplace_back(strlist_text(80));
    if (o->f[kTasFreq]) names.emplace_back(strlist_text(81));
    if (o->f[kTasObs]) names.emplace_back(strlist_text(63));
    std::string list;
    // Joins the names as "A", "A and B" or "A, B and C", according to how many are shown.
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (k > 0) list += k + 1 == names.size() ? " and " : ", ";
        list += names[k];
    }
    const std::string rest = "of " + glbl(t->sumv);
    outlevs.c_outlev = 1;
    if (list.size() + 1 + rest.size() < 75) {
        centre75(list + " " + rest);
    } else {
        centre75(list);
        centre75(rest);
    }
}

// Prints the two-way table in panels of columns, each panel with all rows and the totals. Unlike
// rpt1 it leaves the cells as built, so they can be pooled afresh for every panel.
int rpt2(tastabdf* t, const tasoptdf* o) {
    outlev_keeper keep;
    tasfmt f;
    setform(f, t, o);
    // The distinct column values, ascending.
    std::vector<std::int32_t> cols;
    // Cells are sorted by row first, so column values turn up repeatedly and out of order. Each is
    // inserted in its place once, represented by an observation that has it.
    for (int k = 0; k < t->ncells; ++k) {
        const std::int32_t obs = t->cells[k].obs;
        auto it = std::lower_bound(cols.begin(), cols.end(), obs, [&](std::int32_t a, std::int32_t b) {
            return computil(t->colv, t->colstr, a, b) < 0;
        });
        if (it == cols.end() || computil(t->colv, t->colstr, *it, obs) != 0) cols.insert(it, obs);
    }
    const int R = t->rowstr ? std::clamp<int>(dataset.typlist[t->rowv - 1], 10, 40) : 10;
    // Each column takes 11 places. A stub of 10 gives (66 - 10) / 11 = 5 columns to a panel and
    // the widest, 40, gives 2. With wrap a panel takes up to 10.
    const int per = o->f[kTasWrap] ? 10 : std::max(1, (66 - R) / 11);
    tabhead(t, o);
    const int nc = static_cast<int>(cols.size());
    const std::string title = glbl(t->colv);
    char line2[96];
    // Prints one line for each chosen statistic across the panel's columns, then the total. Lines
    // after the first get a blank stub, since the caller has already printed the row label or
    // "Total" on the first.
    auto statlines = [&](const std::vector<tasstatdf>& vals, const tasstatdf& tot) -> int {
        bool firstline = true;
        for (int which = 0; which < 4; ++which) {
            const int on[4] = {o->f[kTasMeans], o->f[kTasStandard], o->f[kTasFreq], o->f[kTasObs]};
            if (!on[which]) continue;
            if (!firstline) {
                outlevs.c_outlev = 1;
                dupblnk(R + 1);
                spouttml("{c |}");
            }
            firstline = false;
            auto put = [&](const tasstatdf& s) {
                outlevs.c_outlev = 0;
                if (which == 0) reforms(f.statfmt, s.mean);
                if (which == 1) reforms(f.statfmt, s.sd);
                if (which == 2) reforms("%10.0g", s.freq);
                if (which == 3) reforms("%10.0g", static_cast<double>(s.obs));
            };
            for (const tasstatdf& s : vals) {
                put(s);
                spout21(" ");
            }
            outlevs.c_outlev = 1;
            spouttml("{c |}");
            put(tot);
            if (newline() != 0) return 1;
        }
        return 0;
    };
    for (int c0 = 0; c0 < nc; c0 += per) {
        const int c1 = std::min(nc, c0 + per), nb = c1 - c0;
        if (newline() != 0) return 1;
        tabstub(t->rowv, R + 1, title.c_str(), 10 * nb);
        outlevs.c_outlev = 1;
        for (int j = c0; j < c1; ++j) {
            spout21(" ");
            if (t->colstr)
                tbreformstr(t->colv, cols[static_cast<std::size_t>(j)], 9);
            else
                reformld(f.colfmt, f.colvl, 9, talvo_data(t->colv, cols[static_cast<std::size_t>(j)]));
            spout21(" ");
        }
        spouttml("{c |}");
        dupblnk(5);
        spout21("Total");
        if (newline() != 0) return 1;
        std::snprintf(line2, sizeof line2, "{hline %d}{c +}{hline %d}{c +}{hline 10}\n", R + 1, 11 * nb);
        if (txt(line2) != 0) return 1;
        bool firstrow = true;
        for (int k = 0; k < t->ncells;) {
            const std::int32_t robs = t->cells[k].obs;
            std::vector<tasstatdf> vals;
            for (int j = c0; j < c1; ++j) {
                const int cell = tasfind(t, robs, cols[static_cast<std::size_t>(j)]);
                tasstatdf s;
                if (cell >= 0) {
                    fillstat(&s, t, &t->cells[cell]);
                } else {
                    // A combination without observations goes through fillstat with zero weight,
                    // which yields missing mean and deviation and zero frequency.
                    const tascelldf empty{0, 0, 0, 0, 0};
                    fillstat(&s, t, &empty);
                }
                vals.push_back(s);
            }
            tascelldf acc{0, 0, 0, 0, robs};
            int next = k;
            // Cells of one row are adjacent in the sort order, so the scan ends at the next row
            // value, where the outer loop resumes. The sum covers all columns, not just this
            // panel's, so the row total is the same in every panel.
            while (next < t->ncells && computil(t->rowv, t->rowstr, t->cells[next].obs, robs) == 0)
                addtorec(&acc, t->cells[next++]);
            tasstatdf rs;
            fillstat(&rs, t, &acc);
            // Rows are separated by rules only when each takes several lines; a single statistic
            // gives a compact table.
            if (!firstrow && f.nstat > 1 && txt(line2) != 0) return 1;
            firstrow = false;
            outlevs.c_outlev = 1;
            if (t->rowstr) {
                tbreformstr(t->rowv, robs, R);
            } else {
                spout21(" ");
                reformld(f.rowfmt, f.rowvl, 9, talvo_data(t->rowv, robs));
            }
            spout21(" ");
            spouttml("{c |}");
            if (statlines(vals, rs) != 0) return 1;
            k = next;
        }
        if (txt(line2) != 0) return 1;
        dupblnk(R - 5);
        spout21("Total ");
        spouttml("{c |}");
        std::vector<tasstatdf> vals;
        for (int j = c0; j < c1; ++j) {
            tascelldf acc{0, 0, 0, 0, 0};
            // Cells of one column are scattered among the rows, so all of them are scanned.
            for (int k = 0; k < t->ncells; ++k)
                if (computil(t->colv, t->colstr, t->cells[k].obs, cols[static_cast<std::size_t>(j)]) == 0)
                    addtorec(&acc, t->cells[k]);
            tasstatdf s;
            fillstat(&s, t, &acc);
            vals.push_back(s);
        }
        tasstatdf tot;
        filltabm(&tot, t);
        if (statlines(vals, tot) != 0) return 1;
    }
    return stopped() ? 1 : 0;
}

}  // namespace

// Turns shifted sums into statistics. Values 1000001 and 1000003 with shift 1000001 give sum 2, ss
// 4 and W 2, so md is 1 and v is 4/2 - 1 = 1. The factor 2/1 makes v 2, the deviation is about
// 1.414 and the mean 1000002.
void fillstat(tasstatdf* out, const tastabdf* t, const tascelldf* acc) {
    const double W = acc->w;
    if (!(W > 0)) {
        *out = tasstatdf{stmissing, stmissing, 0, 0, 0};
        return;
    }
    const double md = acc->sum / W;
    double v = acc->ss / W - md * md;
    double ss = acc->ss - md * acc->sum;
    double freq, n;
    std::int32_t obs;
    if (!t->weighted) {
        freq = n = acc->count;
        obs = acc->count;
    } else if (t->aw) {
        // Undoes the scaling of the weights: with weights 1, 2, 3 the last has W 1.5, and 1.5 / 3
        // * 6 gives back 3. For aweights the number of observations still sets the n of the
        // variance.
        freq = (W / t->N) * t->totw;
        obs = acc->count;
        n = acc->count;
    } else {
        freq = (W / t->N) * t->totw;
        obs = static_cast<std::int32_t>(stround(freq, 1));
        // Other weights count as repeated observations, so the sum of squares is brought to the
        // raw weight scale and n becomes the weight total.
        ss *= freq / W;
        n = freq;
    }
    // A single observation skips the correction, which would divide by zero.
    if (n >= 2) v *= n / (n - 1);
    out->mean = t->shift + md;
    out->sd = v < 0 ? stmissing : std::sqrt(v);
    out->freq = freq;
    out->ss = ss;
    out->obs = obs;
}

void filltabm(tasstatdf* out, const tastabdf* t) {
    tascelldf acc{0, 0, 0, 0, 0};
    for (int k = 0; k < t->ncells; ++k) addtorec(&acc, t->cells[k]);
    acc.w = t->N;
    acc.count = t->N;
    // The pooled weights add up to N; the sums keep their own scale.
    fillstat(out, t, &acc);
}

int tas(const char* name, unsigned char* resultsflag) {
    const std::int32_t save0 = vlist.varlist_vr[0], save1 = vlist.lnvar > 1 ? vlist.varlist_vr[1] : 0;
    const std::int32_t savecount = vlist.lnvar;
    // Every return after this point goes through clean, because the variable list may be
    // rearranged below and the caller must get it back as it was.
    auto clean = [&](int rc) {
        vlist.varlist_vr[0] = save0;
        if (savecount > 1) vlist.varlist_vr[1] = save1;
        vlist.lnvar = savecount;
        return rc;
    };
    const bool oneway = name == nullptr || name[0] == '\0';
    std::int32_t sumv;
    if (!oneway) {
        sumv = talvo_findvar(name, 1, 0);
        if (sumv < 0) return clean(-sumv);
    } else {
        // For oneway the first variable is the one summarized and the second becomes the row
        // variable, so the list is cut to one entry and the table is one-way.
        sumv = vlist.varlist_vr[0];
        vlist.varlist_vr[0] = vlist.varlist_vr[1];
        vlist.lnvar = 1;
    }
    tasoptdf o;
    // Options come before the build, since tasload and tasbuild depend on the missing and aweight
    // settings copied from them.
    if (const int rc = tasopt(&o, oneway ? 1 : 0, vlist.lnvar > 1); rc) return clean(rc);
    auto t = std::make_unique<tastabdf>();
    std::memset(t.get(), 0, sizeof(tastabdf));
    t->rowv = vlist.varlist_vr[0];
    t->rowstr = isstrtype(dataset.typlist[t->rowv - 1]) ? 1 : 0;
    t->colv = vlist.lnvar > 1 ? vlist.varlist_vr[1] : 0;
    t->colstr = t->colv && isstrtype(dataset.typlist[t->colv - 1]) ? 1 : 0;
    t->sumv = sumv;
    t->missing = o.f[kTasMissing];
    t->weighted = wgt.weclause ? 1 : 0;
    t->aw = o.f[kTasAweight];
    if (isstrtype(dataset.typlist[sumv - 1])) return clean(error(109));
    if (const int rc = tasbuild(t.get()); rc) return clean(rc);
    // Reached only after a successful build; an error or a stop in the passes returns earlier,
    // with *resultsflag untouched.
    sum_clear_r();
    *resultsflag = 0;
    if (t->ncells == 0) {
        // oneway and a two-way table with no observation fail, as an
        // estimation does (a by-group is skipped); a one-way table of
        // summaries only says so.
        if (oneway || t->colv) {
            error(2000);
            return clean(ret2000(2000));
        }
        outlev_keeper keep;
        return clean(noobsnoerr());
    }
    tasstatdf total{};
    double wss = 0;
    // rpt1 is called even when nothing is shown, for the total, wss and converted cells that
    // tasano takes. rpt2 only prints, so it is skipped in that case.
    if (!t->colv) {
        if (rpt1(t.get(), &o, &total, &wss) != 0) return clean(1);
    } else if (o.f[kTasShown]) {
        if (rpt2(t.get(), &o) != 0) return clean(1);
    }
    if (o.f[kTasRunAnova]) return clean(tasano(t.get(), &o, &total, wss));
    return clean(stopped() ? 1 : 0);
}

}  // namespace talvo
