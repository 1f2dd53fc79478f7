// clist: the plain listing, one line per observation under a line of names,
// or a block of name-value pairs per observation when the line is too narrow.
#include "engine/data/listing/clist_cmd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/results.h"
#include "engine/core/base/vallab.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/labels/vallab_varlist.h"
#include "engine/data/plain_header.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tsops.h"
#include "engine/lang/varlist.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Lists the selected observations either as one row each or as blocks of name-value pairs.
// clistcmd parses the command into this option record, drops hidden markers from the variable
// list, fetches the value-label tables and lets clist_blocks choose the layout from the column
// widths. It then runs lines or blocks, both of which get their values from cell. The table vector
// is indexed by list position, so the list must have its final form before the tables are fetched.
struct clistoptdf {
    bool label = true, obs = true, header = true, dblspace = false;
    int display = -1;  // -1 automatic, 0 lines, 1 blocks
};

int brk() { return breakcode(); }

// left puts the text at the left edge: "ab" at width 5 becomes "ab" and three blanks, otherwise
// three blanks and "ab". A text already as wide as w comes back whole, never cut; that early
// return also keeps the subtraction below from going negative.
std::string rpad(std::string s, int w, bool left) {
    if (static_cast<int>(s.size()) >= w) return s;
    const std::string pad(static_cast<std::size_t>(w) - s.size(), ' ');
    return left ? s + pad : pad + s;
}

std::string trimmed(const char* s) {
    std::string t = s;
    const auto b = t.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return t.substr(b, t.find_last_not_of(' ') - b + 1);
}

// Element i's value at observation j: a string's text, or a number through
// the format fmt and the label table when there is one.
std::string cell(int i, std::int32_t j, const char* fmt, const vallabdf* vl, bool* isstr) {
    const int v = realvarlist(i);
    *isstr = isstrtype(dataset.typlist[v - 1]) && realrcp(i) == nullptr;
    if (*isstr) {
        char buf[kStrMax + 1];
        return stalvo_data(v, j, buf);
    }
    const recipedf* r = realrcp(i);
    const double z = r != nullptr ? rcpxeq(r, v, j) : talvo_data(v, j);
    return sreforml(fmt, vl, z);
}

int lines(const clistoptdf& o, const std::vector<vallabdf*>& labs, std::int32_t last) {
    const int ow = obscolwidth(last);
    if (o.header)
        if (pr_hdr2(o.obs, ow)) return 1;
    char ofmt[16];
    // Builds the number format from the column width: ow = 5 gives "%4d. ", so observation 12
    // prints as two blanks, "12", a period and a blank.
    std::snprintf(ofmt, sizeof ofmt, "%%%dd. ", ow - 1);
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (breakpending()) return brk();
        // Observations that are not selected are passed over, but the break test above still runs
        // for them, so a long stretch without output can be interrupted.
        if (!selobs(j)) continue;
        const outlev_keeper k;
        if (o.dblspace) spout21("\n");
        if (o.obs) {
            outlevs.c_outlev = 1;
            char b[24];
            std::snprintf(b, sizeof b, ofmt, j);
            spout21(b);
        }
        outlevs.c_outlev = 0;
        std::string s;
        for (int i = 0; i < vlist.lnvar; ++i) {
            const int v = realvarlist(i);
            const char* fmt = dataset.fmtlist[v - 1];
            char f[16];
            strfmt(fmt, f, 0);
            bool isstr = false;
            const std::string t = cell(i, j, fmt, labs[static_cast<std::size_t>(i)], &isstr);
            if (i > 0) s += "  ";
            // Numbers are stripped of the blanks sreforml may put around them and padded again to
            // the format's width, with a minus sign in f choosing the left edge. Strings keep
            // their own blanks. Text wider than the column is not cut and pushes the rest of the
            // row to the right.
            s += rpad(isstr ? t : trimmed(t.c_str()), strfmtwid(fmt), std::strchr(f, '-') != nullptr);
        }
        spout21((s + "\n").c_str());
    }
    return 0;
}

int blocks(const clistoptdf& o, const std::vector<vallabdf*>& labs) {
    // Each pair takes 25 characters: 4 blanks, a name of 8, a blank and a value of 12. A line of
    // 80 holds 3 pairs; a line under 25 still gets 1, which also keeps the loop below moving
    // forward.
    const int per = std::max(1, outpage.talvo_linewidth / 25);
    // One element with operator text is enough to give every group of pairs an extra line above
    // it; elements without such text fill their place with blanks.
    bool ops = false;
    for (int i = 0; i < vlist.lnvar; ++i)
        if (realrcp(i) != nullptr && rcpstr(realrcp(i), 1)[0] != '\0') ops = true;
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (breakpending()) return brk();
        if (!selobs(j)) continue;
        const outlev_keeper k;
        outlevs.c_outlev = 1;
        spout21("\n");
        if (o.header) spout21(("Observation " + std::to_string(j) + "\n\n").c_str());
        for (int first = 0; first < vlist.lnvar; first += per) {
            const int end = std::min(vlist.lnvar, first + per);
            if (ops) {
                std::string s;
                for (int i = first; i < end; ++i) {
                    const recipedf* r = realrcp(i);
                    const std::string t = r != nullptr ? rcpstr(r, 1) : "";
                    char b[64];
                    // Each case pads to at least 21 characters, which with the 4 blanks added
                    // below matches the 25 of a pair. Text of up to 8 characters is right-aligned
                    // over the name (8 + 13 blanks); longer text starts at the left and may run
                    // over the value.
                    if (t.empty()) std::snprintf(b, sizeof b, "%21s", "");
                    else if (t.size() <= 8) std::snprintf(b, sizeof b, "%8s             ", t.c_str());
                    else std::snprintf(b, sizeof b, "%-21s", t.c_str());
                    s += "    " + std::string(b);
                }
                outlevs.c_outlev = 1;
                spout21((s + "\n").c_str());
            }
            bool cut = false;
            for (int i = first; i < end; ++i) {
                const int v = realvarlist(i);
                outlevs.c_outlev = 1;
                char nb[48];
                // After a shortened string the gap is 2 blanks instead of 4, making up for the
                // ".." that string added, so the following pairs stay aligned. cut therefore still
                // describes the previous pair here and is reset only afterwards.
                std::snprintf(nb, sizeof nb, "%s%8s ", cut ? "  " : "    ", abvar(dataset.varlist[v - 1], 8));
                spout21(nb);
                outlevs.c_outlev = 0;
                bool isstr = false;
                char rf[kFmtSize];
                const bool isfloat = dataset.typlist[v - 1] == kTypeFloat;
                suformd(dataset.fmtlist[v - 1], isfloat ? "%9.0g" : "%12.0g", rf);
                std::string t = cell(i, j, rf, labs[static_cast<std::size_t>(i)], &isstr);
                cut = false;
                if (isstr) {
                    // A string of 12 characters prints whole; one of 13 or more prints its first
                    // 12 followed by "..".
                    cut = t.size() > 12;
                    t = rpad(t.substr(0, 12), 12, false) + (cut ? ".." : "");
                } else if (isfloat) {
                    // Floats are padded to 9 behind 3 blanks, which fills the same 12 places as
                    // the other numbers.
                    t = "   " + rpad(trimmed(t.c_str()), 9, false);
                } else {
                    t = rpad(trimmed(t.c_str()), 12, false);
                }
                spout21(t.c_str());
            }
            spout21("\n");
        }
        spout21("\n");
    }
    return 0;
}

}  // namespace

int clistcmd() {
    if (const int rc = parse({.vable = perm_allowed, .ifable = perm_allowed, .oable = perm_allowed,
                              .byable = perm_allowed, .opable = perm_allowed,
                              .parinfo = {.tsable = perm_allowed}}); rc != 0) return rc;
    if (bystate.byvar != 0) resetopt();
    clistoptdf o;
    // The third argument is the value kept when the option is absent, so labels, numbers and
    // header are on by default, and display stays at -1 for the automatic choice.
    o.label = findopt("label", 1, 1) != 0;
    o.obs = findopt("obs", 1, 1) != 0;
    o.header = findopt("header", 1, 1) != 0;
    o.dblspace = findopt("doublespace", 2, 0) == 1;
    o.display = findopt("display", 1, -1);
    if (const int rc = chkopt(); rc != 0) return rc;

    // The estimation-sample marker is listed only when named.
    if (!vlist.vrange) {
        std::vector<std::int32_t> vr;
        std::vector<rcpslotdf> rc;
        // Variables and recipes are parallel arrays, so both are filtered in the same pass;
        // dropping an entry from one alone would pair later variables with the wrong recipe. The
        // recipe array may be empty or shorter, hence the bounds test.
        for (int i = 0; i < vlist.lnvar; ++i) {
            if (is_hidden_marker(dataset.varlist[realvarlist(i) - 1])) continue;
            vr.push_back(vlist.varlist_vr[static_cast<std::size_t>(i)]);
            if (static_cast<std::size_t>(i) < vlist.varlist_rcp.size()) rc.push_back(vlist.varlist_rcp[static_cast<std::size_t>(i)]);
        }
        vlist.varlist_vr = vr;
        if (!vlist.varlist_rcp.empty()) vlist.varlist_rcp = rc;
        vlist.lnvar = static_cast<std::int32_t>(vr.size());
    }
    // The filter can empty the list, for example when a hidden marker was its only variable;
    // nothing is printed then and the command succeeds.
    if (vlist.lnvar == 0) return 0;
    std::vector<vallabdf*> labs;
    if (const int rc = deflaba(o.label ? 1 : 0, labs); rc != 0) return rc;
    labs.resize(static_cast<std::size_t>(vlist.lnvar), nullptr);

    std::vector<int> widths;
    for (int i = 0; i < vlist.lnvar; ++i) widths.push_back(strfmtwid(dataset.fmtlist[realvarlist(i) - 1]));
    // The number column is measured for the last observation of the range, the same one lines
    // receives, and counts as 0 when numbers are turned off.
    const bool block = clist_blocks(o.obs ? obscolwidth(ifin.nobs2) : 0, widths, outpage.talvo_linewidth, o.display);
    return block ? blocks(o, labs) : lines(o, labs, ifin.nobs2);
}

void register_builtins_clist(builtin_binder& b) { b.bind("clistcmd", clistcmd); }

}  // namespace talvo
