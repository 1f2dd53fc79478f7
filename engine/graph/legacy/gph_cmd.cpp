// The `gph` command of version-7 programs: opens a graph on the legacy page
// and draws lines, boxes, arcs, symbols and text on it, given as numbers or
// taken from variables observation by observation; the legacy graph
// commands draw into an open gph graph. Failure codes of the subcommands
// come back without a message, and a failing subcommand closes the graph.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/base/runstate.h"
#include "engine/core/builtin_table.h"
#include "engine/core/levels.h"
#include "engine/data/file_open.h"
#include "engine/data/sample.h"
#include "engine/graph/gdi.h"
#include "engine/graph/gdl.h"
#include "engine/graph/graph_register.h"
#include "engine/graph/legacy/gci.h"
#include "engine/graph/legacy/legacy_opts.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/numutil.h"

namespace talvo {

namespace {

// The next token as a number that is not missing.
bool readnum(double* z) {
    const std::string t = gettok(prsenum);
    // Needed because strtod on an empty string consumes nothing and yields 0, which the test below
    // would accept as a number.
    if (t.empty()) return false;
    char* end = nullptr;
    *z = std::strtod(t.c_str(), &end);
    // The whole token must be used up, so "12abc" fails, as do the "inf" and "nan" that strtod
    // reads.
    return *end == '\0' && std::isfinite(*z);
}

// n numbers truncated to integers, each checked against [lo, hi].
bool readints(int* out, int n, double lo, double hi) {
    for (int i = 0; i < n; ++i) {
        double z = 0;
        // The range is tested before truncation: with the limits 0 and 32000, 12.9 becomes 12, but
        // -0.5 and 32000.5 are refused. On failure out may be partly filled.
        if (!readnum(&z) || z < lo || z > hi) return false;
        out[i] = static_cast<int>(std::trunc(z));
    }
    return true;
}

// The bound keeps the later cast to int within range; without it a huge whole number would pass.
bool isint(double z) { return z == std::floor(z) && std::fabs(z) <= 2147483647.0; }

// A variable's value as a page coordinate: -1 for missing or out of range.
int int_data(std::int32_t v, std::int32_t j) {
    const double x = talvo_data(v, j);
    // Written as a negation so that NaN counts as missing too.
    if (!(x < stmissing)) return -1;
    // Data are rounded, unlike typed coordinates, which readints truncates: 99.6 becomes 100 here.
    const double r = stround(x, 1.0);
    return r < 0 || r > 2147483647.0 ? -1 : static_cast<int>(r);
}
// Narrower than the 0-32000 accepted for typed coordinates: the page edges are excluded, and so is
// the -1 that int_data returns for missing values.
bool valid(int c) { return c >= 1 && c <= 31999; }

// The list holds variable numbers counted from 1, hence the "- 1" where typlist is indexed.
std::int32_t var(int i) { return vlist.varlist_vr[static_cast<std::size_t>(i)]; }

bool numeric_list(int from) {
    for (int i = from; i < vlist.lnvar; ++i)
        if (isstrtype(dataset.typlist[var(i) - 1])) return false;
    return true;
}

// r() and the legacy results of a variable subcommand.
void post_counts(std::int64_t n) {
    // Both sets of results are emptied first, so nothing from an earlier command stays beside the
    // three values stored here.
    killus();
    retval_clear();
    retval_set_scalar("nobs1", ifin.nobs1);
    retval_set_scalar("nobs2", ifin.nobs2);
    retval_set_scalar("N", static_cast<double>(n));
    macstate.usresult[1] = ifin.nobs1;
    macstate.usresult[2] = ifin.nobs2;
    macstate.usresult[3] = static_cast<double>(n);
}

// The variable subcommands: vtext, vpoly, vline, vseg, vpoint.
int gph_vars(const std::string& sub, int fail) {
    // vpoint is the one variable subcommand that takes options. Whatever code the parser gives,
    // the caller gets the subcommand's own failure code.
    const bool vpoint = sub == "vpoint";
    if (parse({.vable = perm_required, .opable = vpoint ? perm_allowed : perm_notallowed}) != 0)
        return fail;
    const int nv = vlist.lnvar;
    std::int64_t count = 0;
    int rc = 0;
    if (sub == "vtext") {
        if (nv != 3 || !numeric_list(0) || numeric_list(2)) return fail;
        rc = for_each_selobs(ifin.nobs1, ifin.nobs2, [&](std::int32_t j) {
            const int r = int_data(var(0), j), c = int_data(var(1), j);
            if (!valid(r) || !valid(c)) return;
            char buf[kStrMax + 1];
            gcitext(stalvo_data(var(2), j, buf), r, c, 0, 0);
            ++count;
        });
    } else if (sub == "vpoly" || sub == "vline") {
        // vline needs exactly one row and column pair; vpoly takes any even number of variables,
        // each pair being one point.
        if ((sub == "vline" ? nv != 2 : nv % 2 != 0) || !numeric_list(0)) return fail;
        int pr = -1, pc = -1;
        rc = for_each_selobs(ifin.nobs1, ifin.nobs2, [&](std::int32_t j) {
            // vpoly starts afresh in each observation and joins points across its variables, while
            // vline keeps the previous point and joins one observation to the next.
            if (sub == "vpoly") pr = pc = -1;
            for (int i = 0; i + 1 < nv; i += 2) {
                const int r = int_data(var(i), j), c = int_data(var(i + 1), j);
                // An unusable point is skipped without breaking the line: with (100,100), a
                // missing point and (300,300), vline draws one line from the first to the third.
                if (!valid(r) || !valid(c)) continue;
                if (valid(pr)) {
                    gciline(pr, pc, r, c);
                    // Counts the lines drawn, not the points: three usable points in a row add 2.
                    ++count;
                }
                pr = r;
                pc = c;
            }
        });
    } else if (sub == "vseg") {
        if (nv != 4 || !numeric_list(0)) return fail;
        rc = for_each_selobs(ifin.nobs1, ifin.nobs2, [&](std::int32_t j) {
            int c[4];
            for (int i = 0; i < 4; ++i) c[i] = int_data(var(i), j);
            // A segment is drawn only when both its ends are usable; otherwise the observation is
            // neither drawn nor counted.
            if (!valid(c[0]) || !valid(c[1]) || !valid(c[2]) || !valid(c[3])) return;
            gciline(c[0], c[1], c[2], c[3]);
            ++count;
        });
    } else {
        if (nv < 2 || nv > 4 || !numeric_list(0)) return fail;
        // An option is looked up only when no variable supplies its value: the third variable is
        // the size and the fourth the symbol, with 100 and 1 as the defaults.
        const int symbol = nv < 4 ? findopta("symbol", 2, 1) : 0;
        const int size = nv < 3 ? findopta("size", 2, 100) : 0;
        if (chkopt() != 0) return fail;
        rc = for_each_selobs(ifin.nobs1, ifin.nobs2, [&](std::int32_t j) {
            const int r = int_data(var(0), j), c = int_data(var(1), j);
            if (!valid(r) || !valid(c)) return;
            gcispt(r, c, nv >= 3 ? int_data(var(2), j) : size, nv == 4 ? int_data(var(3), j) : symbol);
            ++count;
        });
    }
    // An error in the pass over the observations returns before the results are posted, so the
    // earlier ones stay in place.
    if (rc != 0) return rc;
    post_counts(count);
    return 0;
}

// The open subcommand; its messages are printed.
int graphon() {
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .opable = perm_allowed}); rc != 0) return rc;
    // Only a program or a do-file opens a legacy graph.
    if (!pgmrun.runprog && pgmrun.dofilep == nullptr) return error(198);
    char path[500] = {};
    const int saving = findusg(2, path, 1);
    gcistate.FMark = static_cast<unsigned char>(saving);
    double xsize = 6.0, ysize = 4.0;
    if (const int rc = splot_getxysize(&xsize, &ysize); rc != 0) return rc;
    if (const int rc = chkopt(); rc != 0) return rc;
    // Drops any descriptor left from before, so a graph opened without saving() writes to no file.
    // This must come before gci_startsave, which sets the new descriptor.
    gdl_set_savefd(0);
    gdl_clear_save_failed();
    if (saving != 0) {
        // The save is set up before gciopen, so that the descriptor is in place when drawing
        // begins; a file that cannot be opened leaves no graph open.
        if (const int rc = gci_startsave(path, saving == 2); rc != 0) {
            // Otherwise a later gciclose would take the save as pending.
            gcistate.FMark = 0;
            return rc;
        }
    }
    unsigned char wasopen = 0;
    gciopen(&wasopen, 1, xsize, ysize);
    // Sets curpen and the line, shade and text colours to pen 1, whatever an earlier graph had
    // selected.
    gcipen(1);
    return 0;
}

// One subcommand on the open graph: 0 or its failure code.
int gph_sub(const std::string& sub) {
    // v receives numbers that may be truncated; z holds those that must be whole or are handled
    // one by one. Each branch reads its arguments from the rest of the line and returns its own
    // failure code.
    int v[6];
    double z[6];
    if (sub == "close") return levelstate.gstate != 0 ? gciclose(0) : 802;
    if (sub == "clear") {
        // The first corner may not lie below or to the right of the second; equal values are
        // allowed.
        if (!readints(v, 4, 0, 32000) || v[0] > v[2] || v[1] > v[3]) return 803;
        gcicera(v[0], v[1], v[2], v[3]);
        return 0;
    }
    if (sub == "pen") {
        // A fraction is an error here: pen 1.5 gives 804, while a coordinate of 1.5 would be
        // truncated to 1.
        if (!readnum(&z[0]) || !isint(z[0]) || z[0] < 0 || z[0] > 9) return 804;
        gcipen(static_cast<int>(z[0]));
        return 0;
    }
    if (sub == "text") {
        if (!readints(v, 2, 0, 32000) || !readnum(&z[2]) || !readnum(&z[3]) || !isint(z[2]) || !isint(z[3]))
            return 805;
        // Takes the rest of the line as it stands, at most 79 bytes, before the loop below
        // consumes it; gettok moves the position that wheretok reports.
        const std::string text = std::string(wheretok()).substr(0, 79);
        while (*wheretok() != '\0') gettok(prsestd);
        gcitext(text.c_str(), v[0], v[1], static_cast<int>(z[2]), static_cast<int>(z[3]));
        return 0;
    }
    if (sub == "line") {
        if (!readints(v, 4, 0, 32000)) return 807;
        gciline(v[0], v[1], v[2], v[3]);
        return 0;
    }
    if (sub == "box") {
        if (!readints(v, 4, 0, 32000) || !readnum(&z[4]) || !isint(z[4]) || z[4] < 0 || z[4] > 4) return 811;
        gcibox(v[0], v[1], v[2], v[3], static_cast<int>(z[4]));
        return 0;
    }
    if (sub == "point") {
        if (!readints(v, 2, 0, 32000) || !readnum(&z[2]) || !isint(z[2]) || z[2] < 0 || z[2] > 32000 ||
            !readnum(&z[3]) || !isint(z[3]) || z[3] < 0 || z[3] > 7)
            return 812;
        gcispt(v[0], v[1], static_cast<int>(z[2]), static_cast<int>(z[3]));
        return 0;
    }
    if (sub == "arc") {
        for (int i = 0; i < 6; ++i)
            if (!readnum(&z[i])) return 814;
        if (z[0] < 0 || z[0] > 32000 || z[1] < 0 || z[1] > 32000 || !(z[3] <= z[4] || z[3] <= 32767) || !isint(z[5]))
            return 814;
        gciarc(static_cast<int>(z[0]), static_cast<int>(z[1]), static_cast<int>(std::trunc(z[2])),
               static_cast<int>(std::trunc(z[3])), static_cast<int>(std::trunc(z[4])), static_cast<int>(z[5]));
        return 0;
    }
    if (sub == "font") {
        if (!readints(v, 2, 0, 32000)) return 815;
        // Height first, then width. The sizes stay in fntstick and are used by later text, the
        // width for orientation 1 and the height for orientation 0.
        gcifontsize(v[0], v[1]);
        return 0;
    }
    static const struct {
        const char* word;
        int fail;
    } kVars[] = {{"vtext", 806}, {"vpoly", 809}, {"vline", 808}, {"vseg", 810}, {"vpoint", 813}};
    for (const auto& w : kVars)
        if (sub == w.word) return gph_vars(sub, w.fail);
    // Also reached by "open" while a graph is open, since no branch handles it; gph then closes
    // that graph like after any other failure.
    return 198;
}

}  // namespace

int gph() {
    const std::string sub = gettok(prsestd);
    // While no graph is open, "open" is the only word accepted; anything else gives 801.
    if (levelstate.gstate == 0) {
        return sub == "open" ? graphon() : 801;
    }
    const int rc = gph_sub(sub);
    if (rc != 0) {
        // A close whose save failed has already cleared gstate, so it is not closed twice. The
        // result of closing here is dropped, and the caller sees the first failure.
        if (levelstate.gstate == 1) gciclose(0);
        return rc;
    }
    // A legacy graph shows at once: its window is redrawn after every
    // subcommand but close (nothing to redraw in the console program).
    if (sub != "close" && CurGi != nullptr) disp_graph_now(CurGi);
    return 0;
}

void register_builtins_gph(builtin_binder& b) {
    b.bind("gph", gph);
    // The wrapper drops gciclose's return code, so a save that fails on this path is not reported
    // through the hook's result. A nonzero wasopen leaves the graph open.
    levelhooks().gciclose = [](unsigned char wasopen) { gciclose(wasopen); };
}

}  // namespace talvo
