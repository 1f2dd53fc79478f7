// The inspect command.
#include "engine/stats/describe/inspect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/macros.h"
#include "engine/core/base/vallab.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/dataset.h"
#include "engine/data/sample.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/describe/summarize.h"

namespace talvo {

namespace {


// Describes each listed variable by sign, wholeness, missing values, range, distinct values and
// label coverage, with a histogram of up to five bars. examine creates one marker variable and
// runs dovar for each variable in turn. pass1 gathers the counts in an inspectdf and marks the
// observations it used; pass2, when needed, runs after it because it relies on those marks, the
// extremes and the number of bins. report then prints the struct and posts the results. The marker
// is shared by all variables and rewritten by each pass1.
struct inspectdf {
    // The extremes start reversed so the first non-missing value replaces both. If there is none
    // they stay reversed, and report shows missing instead.
    double mn = stmissing, mx = -stmissing;
    // cls and ints are both indexed by the result of sign: 0 negative, 1 zero, 2 positive. ints
    // counts the whole numbers among cls, so the difference is the nonintegers.
    std::int32_t cls[3] = {0, 0, 0};
    std::int32_t ints[3] = {0, 0, 0};
    std::int32_t missing = 0;
    std::int32_t nuniq = 0;
    // Values are kept in single precision, so two that round to the same float count as one:
    // 16777216 and 16777217 take one entry.
    float uniq[100] = {};
    std::int32_t nbins = 0;
    std::int32_t bars[5] = {0, 0, 0, 0, 0};
    const vallabdf* vltab = nullptr;
    std::int32_t labelled = 0;
};

int sign(double x) { return x < 0 ? 0 : x == 0 ? 1 : 2; }

// Finds distinct values by a linear search, which stays cheap because collecting ends at 100. A
// nuniq of 100 therefore means 100 or more, and report prints no exact number for it.
void upuni(double x, inspectdf& d) {
    if (d.nuniq > 99) return;
    const float f = static_cast<float>(x);
    for (int k = 0; k < d.nuniq; ++k)
        if (d.uniq[k] == f) return;
    if (d.nuniq < 100) d.uniq[d.nuniq] = f;
    ++d.nuniq;
}

int pass1(std::int32_t v, std::int32_t marker, inspectdf& d) {
    return for_each_obs(ifin.nobs1, ifin.nobs2, [&](std::int32_t j) {
        if (!selobs(j)) {
            // The 0 must be written for rejected observations too, or a mark left by the previous
            // variable would bring them into pass2.
            istore(marker, j, 0);
            return;
        }
        const double x = talvo_data(v, j);
        if (!(x < stmissing)) {
            istore(marker, j, 0);
            ++d.missing;
            return;
        }
        istore(marker, j, 1);
        d.mn = std::min(d.mn, x);
        d.mx = std::max(d.mx, x);
        const int c = sign(x);
        ++d.cls[c];
        // A value is whole when it survives the conversion to an integer and back; 2.5 does not.
        if (x == static_cast<double>(int4ofdouble(x))) {
            ++d.ints[c];
            char buf[200];
            // Labels are looked up for whole numbers only, so a noninteger always ends up among
            // the undocumented values in report.
            if (d.vltab && vlfindzval(d.vltab, buf, sizeof buf, x)) ++d.labelled;
        }
        upuni(x, d);
    });
}

// Divides the range into nbins equal parts and turns the counts into bar heights. It needs at
// least two bins and the marks and extremes from pass1.
int pass2(std::int32_t v, std::int32_t marker, inspectdf& d) {
    double cut[5];
    const double w = (d.mx - d.mn) / d.nbins;
    cut[0] = d.mn + w;
    for (int k = 1; k < d.nbins - 1; ++k) cut[k] = cut[k - 1] + w;
    // The last cut is missing, which is above every value, so the maximum stays in the last bin.
    // From 0 to 10 with five bins the cuts are 2, 4, 6, 8 and missing.
    cut[d.nbins - 1] = stmissing;
    std::int64_t cnt[5] = {0, 0, 0, 0, 0};
    if (const int rc = for_each_obs(ifin.nobs1, ifin.nobs2, [&](std::int32_t j) {
            if (idata(marker, j) != 1) return;
            const double x = talvo_data(v, j);
            int b = 0;
            // The bin is the number of cuts not above x, so a value on a cut belongs to the upper
            // bin: with cuts 2, 4, 6, 8 the value 4 goes to bin 2, counted from 0.
            for (int k = 0; k < d.nbins; ++k)
                if (cut[k] <= x) ++b;
            ++cnt[std::min(b, d.nbins - 1)];
        });
        rc != 0)
        return rc;
    const std::int64_t m = *std::max_element(cnt, cnt + d.nbins);
    // Heights are relative to the fullest bin, which gets 6, the number of lines the histogram has
    // in report.
    for (int k = 0; k < d.nbins; ++k)
        d.bars[k] = m > 0 ? static_cast<std::int32_t>((6.0 * static_cast<double>(cnt[k]) + 0.5) / static_cast<double>(m)) : 0;
    return 0;
}

void res(const char* s) {
    outlevs.c_outlev = 0;
    spout21(s);
}

void indvobs(std::int32_t n) {
    char buf[32];
    // A zero count prints as a dash in the same five columns, so the table stays aligned.
    if (n == 0)
        std::snprintf(buf, sizeof buf, "    -");
    else
        std::snprintf(buf, sizeof buf, "%5d", n);
    spout21(buf);
}

int obsline(std::int32_t all, std::int32_t integers) {
    outlevs.c_outlev = 0;
    indvobs(all);
    dupblnk(5);
    indvobs(integers);
    dupblnk(6);
    indvobs(all - integers);
    const int brk = newline();
    outlevs.c_outlev = 1;
    return brk;
}

// Prints one of the six histogram lines; report calls it from level 6 down to 1, each time before
// the text on its right. A bar of height 2 shows marks at levels 2 and 1 only. At level 1 a bin
// with height 0 shows a dot, and columns beyond nbins stay blank.
void histline(const inspectdf& d, int level) {
    outlevs.c_outlev = 1;
    spouttml("{c |}");
    dupblnk(2);
    outlevs.c_outlev = 0;
    for (int i = 0; i < 5; ++i) {
        const char* mark = d.bars[i] >= level ? "#" : (level == 1 && i < d.nbins) ? "." : " ";
        spout21(mark);
        dupblnk(3);
    }
    dupblnk(6);
    outlevs.c_outlev = 1;
}

int report(std::int32_t v, const inspectdf& d) {
    outlev_keeper keep;
    sum_clear_r();
    outlevs.c_outlev = 0;
    newline();
    const std::string name = dataset.varlist[v - 1];
    const int nl = static_cast<int>(name.size());
    char lab[100] = "";
    getvarlabshort(v, lab, static_cast<std::size_t>(std::max(1, 41 - nl + 1)));
    res((name + ":  " + lab).c_str());
    // w is the printed width of name, colon, two blanks and label. Both the rule below and the
    // padding use it, so the right half starts in a fixed place: an 8-character name and a
    // 20-character label give 31, then 17 and 13 blanks.
    const int w = nl + 3 + static_cast<int>(std::strlen(lab));
    dupblnk(std::max(0, 48 - w));
    outlevs.c_outlev = 1;
    spout21("Number of Observations");
    newline();
    char buf[96];
    std::snprintf(buf, sizeof buf, "{hline %d}", w);
    spouttml(buf);
    dupblnk(std::max(0, 44 - w));
    spouttml("{hline 30}\n");
    dupblnk(44);
    spout21("Total   Integers   Nonintegers");
    if (newline() != 0 && breakpending()) return breakcode();
    histline(d, 6);
    spout21("Negative");
    dupblnk(7);
    obsline(d.cls[0], d.ints[0]);
    sum_post("N_neg", d.cls[0], 2);
    sum_post("N_negint", d.ints[0], 5);
    histline(d, 5);
    spout21("Zero");
    dupblnk(11);
    obsline(d.cls[1], d.ints[1]);
    sum_post("N_0", d.cls[1], 3);
    histline(d, 4);
    spout21("Positive");
    dupblnk(7);
    obsline(d.cls[2], d.ints[2]);
    sum_post("N_pos", d.cls[2], 4);
    sum_post("N_posint", d.ints[2], 6);
    histline(d, 3);
    dupblnk(15);
    spouttml("{hline 5}");
    dupblnk(5);
    spouttml("{hline 5}");
    dupblnk(6);
    spouttml("{hline 5}");
    if (newline() != 0 && breakpending()) return breakcode();
    histline(d, 2);
    spout21("Total");
    dupblnk(10);
    const std::int32_t N = d.cls[0] + d.cls[1] + d.cls[2];
    sum_post("N", N, 1);
    obsline(N, d.ints[0] + d.ints[1] + d.ints[2]);
    histline(d, 1);
    spout21("Missing");
    dupblnk(8);
    outlevs.c_outlev = 0;
    indvobs(d.missing);
    if (newline() != 0 && breakpending()) return breakcode();
    outlevs.c_outlev = 1;
    spouttml("{c +}{hline 22}{col 45}{hline 5}\n");
    outlevs.c_outlev = 0;
    // With no non-missing value the range is shown as "." twice.
    const double mn = N > 0 ? d.mn : stmissing, mx = N > 0 ? d.mx : stmissing;
    std::string lo = sreforms("%9.0g", mn);
    // The minimum is moved to the left edge and padded to 14 columns, so the maximum starts at the
    // same place whatever the minimum's length.
    lo.erase(0, lo.find_first_not_of(' '));
    if (lo.size() < 14) lo.append(14 - lo.size(), ' ');
    spout21(lo.c_str());
    // When both ends are equal the value is printed once, and nine blanks take the maximum's place
    // so the total count keeps its column.
    if (mx == mn)
        dupblnk(9);
    else
        reforms("%9.0g", mx);
    dupblnk(21);
    indvobs(d.missing + N);
    newline();
    if (d.nuniq >= 100) {
        spout21("(More than 99 unique values)\n");
        sum_post("N_unique", stmissing, 7);
    } else {
        sum_post("N_unique", d.nuniq, 7);
        std::snprintf(buf, sizeof buf, "(%d unique value", d.nuniq);
        // Centers the text in 21 columns, measured before the closing part: "(12 unique value" has
        // 16 characters, so 2 blanks precede it.
        dupblnk((21 - static_cast<int>(std::strlen(buf))) / 2);
        spout21(buf);
        if (d.nuniq > 1) spout21("s");
        spout21(")");
        newline();
    }
    if (!d.vltab) {
        sum_post("N_undoc", stmissing, 8);
    } else {
        outlevs.c_outlev = 1;
        newline();
        dupblnk(6);
        spout21(name.c_str());
        spout21(" is labeled ");
        // Counts observations, not distinct values: ten observations of one unlabeled value give
        // 10.
        const std::int32_t u = N - d.labelled;
        if (u == 0) {
            spout21("and all values are");
        } else {
            std::snprintf(buf, sizeof buf, "but %d value", u);
            spout21(buf);
            spout21(u > 1 ? "s are" : " is");
            spout21(" NOT");
        }
        spout21(" documented in the label.\n");
        sum_post("N_undoc", u, 8);
    }
    return breakcode();
}

int dovar(std::int32_t v, std::int32_t marker) {
    inspectdf d;
    if (dataset.lbllist[v - 1][0]) d.vltab = vlfind(dataset.lbllist[v - 1]);
    if (const int rc = pass1(v, marker, d); rc != 0) return rc;
    d.nbins = std::min(d.nuniq, 5);
    // With one distinct value there is no range to divide, so pass2 is skipped and a single full
    // bar is drawn. With none, nbins is 0 and the histogram stays blank.
    if (d.nuniq == 1)
        d.bars[0] = 6;
    else if (d.nuniq > 1)
        if (const int rc = pass2(v, marker, d); rc != 0) return rc;
    return report(v, d);
}

}  // namespace

int examine() {
    if (const int rc = parse({.vable = perm_allowed, .ifable = perm_allowed, .oable = perm_allowed,
                              .byable = perm_allowed, .opable = perm_allowed}); rc != 0) return rc;
    if (const int rc = chkopt(); rc != 0) return rc;
    addwrkvar(0, 0);
    const int marker = addwrkvar(kTypeLong, 1);
    // A negative variable number is a negated return code.
    if (marker < 0) return -marker;
    for (int i = 0; i < vlist.lnvar; ++i) {
        const std::int32_t v = vlist.varlist_vr[static_cast<std::size_t>(i)];
        if (const int rc = dovar(v, marker); rc != 0) {
            // report posts results as it prints, so a failure clears what was posted. After a
            // normal run the results are those of the last variable, since each report clears the
            // earlier ones.
            sum_clear_r();
            return rc;
        }
    }
    return 0;
}

void register_builtins_inspect(builtin_binder& b) { b.bind("examine", examine); }

}  // namespace talvo
