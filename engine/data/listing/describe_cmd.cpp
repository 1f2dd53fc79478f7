// _describe: the header, the variable table (through the shared describe
// lines) and the footer for the data in memory, and the results it posts.
#include "engine/data/listing/describe_cmd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/chars.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/core/base/vallab.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/data/listing/describe_lines.h"
#include "engine/files/dta_describe_using.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/output/stringpiece.h"

namespace talvo {

namespace {

// Describes the data in memory by working out every figure first and printing afterwards. The
// command looks ahead for "using" and hands such lines to contfile; otherwise it parses, counts
// variables and width without the sample markers, and posts seven scalars. Then come the header,
// the variable rows and the footer, with the line layout left to the shared describe functions.
// One table of user-visible numbers serves both to skip hidden variables and to number the rows.
// The name lists are posted last, so a break among the rows leaves the scalars posted but no
// varlist or sortlist.
void divline() {
    spouttmlat(1, "{hline}\n");
}

// Appends a name to a blank-separated list while it fits the macro length.
void addname(std::string& list, const char* name, bool& full) {
    // Once one name has not fitted, every later one is refused too, even a shorter one, so the
    // list stays an unbroken run of the leading names.
    if (full) return;
    // The length after the append, counting the joining blank when the list already holds a name:
    // "price" plus "mpg" needs 5 + 1 + 3 = 9. A list that would reach macrolen is refused, so it
    // stays strictly shorter.
    const std::size_t need = list.size() + (list.empty() ? 0 : 1) + std::strlen(name);
    if (static_cast<long>(need) >= curcmd.macrolen) {
        full = true;
        return;
    }
    if (!list.empty()) list += ' ';
    list += name;
}

// 1 when "using" stands before any comma on the rest of the line.
bool has_using() {
    // The scan only looks ahead: the tokenizer position is saved here and put back on both
    // outcomes, so that contfile or parse reads the line from the same place. Stopping at the
    // first comma keeps a "using" among the options from counting.
    tokposdf pos;
    stattok(&pos);
    bool found = false;
    for (;;) {
        const char* t = gettok(prsestd);
        if (t[0] == '\0' || std::strcmp(t, ",") == 0) break;
        if (std::strcmp(t, "using") == 0) {
            found = true;
            break;
        }
    }
    resettok(&pos);
    return found;
}

}  // namespace

int stdesccmd() {
    // This must come before parse, which would consume the line under the rules for data in
    // memory.
    if (has_using()) return contfile();
    if (const int rc = parse({.vable = perm_allowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .opable = perm_allowed}); rc != 0) return rc;
    // The options are all looked up before chkopt runs; a new option has to be added above that
    // call.
    const bool isshort = findopt("short", 1, 0) == 1;
    const bool detail = findopt("detail", 1, 0) == 1;
    const bool date = findopt("date", 2, 1) != 0;
    const bool all = findopt("all", 3, 0) == 1;
    const bool wantlist = findopt("varlist", 4, 0) == 1;
    const bool numbers = findopt("numbers", 1, 0) == 1;
    const bool fullnames = findopt("fullnames", 1, 0) == 1;
    if (const int rc = chkopt(); rc != 0) return rc;
    if (numbers && fullnames) {
        spoutat(3, "options numbers and fullnames may not be combined\n");
        return 198;
    }

    // The sample markers are left out of the counts and the listing, and
    // the variables after them keep the numbers users see.
    const bool hidemarker = !all;
    // Indexed by the variable's own number from 1, with slot 0 unused. A zero means hidden. For
    // the variables a, marker, b the slots 1 to 3 become 1, 0, 2, so b is shown as number 2.
    std::vector<std::int32_t> shown(static_cast<std::size_t>(dataset.nvar) + 1, 0);
    std::int64_t k = dataset.nvar;
    std::int64_t width = usedwidth();
    for (std::int32_t v = 1, n = 0; v <= dataset.nvar; ++v) {
        if (hidemarker && is_hidden_marker(dataset.varlist[v - 1])) {
            --k;
            // k and width drop together, so the posted count and the posted width describe the
            // same set of variables.
            width -= bytlenc(dataset.typlist[v - 1]);
            continue;
        }
        shown[static_cast<std::size_t>(v)] = ++n;
    }
    const std::int64_t nmax = std::max<std::int64_t>(dataset.maxobs - 1, dataset.nobs);
    double res[7];
    // Commands run under version 400 or lower get limits that are one smaller and a line length in
    // place of the width limit. The header further down prints res[4] and res[5], so it follows
    // the same choice.
    if (verstate.vernum <= 400) {
        res[3] = dataset.maxobs - 1;
        res[4] = memlimits.maxvar - 1;
        res[5] = dataset.syslrecl;
    } else {
        res[3] = static_cast<double>(nmax);
        res[4] = memlimits.maxvar;
        res[5] = reparmaxwidth();
    }
    res[0] = dataset.nobs;
    res[1] = static_cast<double>(k);
    res[2] = static_cast<double>(width);
    res[6] = datastate.updata != 0 ? 1 : 0;
    killus();
    const char* names[7] = {"N", "k", "width", "N_max", "k_max", "widthmax", "changed"};
    for (int i = 0; i < 7; ++i) {
        if (const int rc = retval_set_scalar(names[i], res[i]); rc != 0) return rc;
        // The same value also goes into usresult, which is filled from slot 1: N lands in slot 1
        // and changed in slot 7.
        macstate.usresult[i + 1] = res[i];
    }

    // Naming variables suppresses the header and the sort footer; the scalars above have been
    // posted in either case.
    const bool header = !vlist.vrange;
    const outlev_keeper keep;
    if (header) {
        outlevs.c_outlev = 1;
        newline();
        spout21("Contains ");
        spout21("data");
        char fn[512];
        macuseshort("S_FN", fn, sizeof fn);
        if (fn[0] != '\0') {
            spout21(" from ");
            outlevs.c_outlev = 0;
            spoutnotml(fn);
        }
        outlevs.c_outlev = 1;
        newline();
        const int lw = outpage.talvo_linewidth;
        std::vector<std::string> pieces;
        // The first piece starts after 46 blanks, so lw - 46 columns are left for it. On an
        // 80-column line a label of 34 bytes or more is split into pieces of at most 32, while one
        // of 33 bytes goes out whole. The max with 1 keeps the piece width positive on very narrow
        // lines.
        if (static_cast<int>(std::strlen(datastate.datalbl)) >= lw - 46) {
            // Pieces are asked for by number from 1 until an empty one comes back, which is what
            // ends this loop.
            for (int n = 1;; ++n) {
                std::string p = stringpiece(n, std::max(1, lw - 48), datastate.datalbl, true);
                if (p.empty()) break;
                pieces.push_back(p);
            }
        } else if (datastate.datalbl[0] != '\0') {
            pieces.push_back(datastate.datalbl);
        }
        // The observation line carries the first piece; the rest follow on lines of their own,
        // indented by 48 blanks.
        descline("  obs:", dataset.nobs, detail, nmax, pieces.empty() ? nullptr : pieces[0].c_str());
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            dupblnk(48);
            outlevs.c_outlev = 0;
            spoutnotml(pieces[i].c_str());
            newline();
        }
        char fdate[512] = "";
        if (date) macuseshort("S_FNDATE", fdate, sizeof fdate);
        descline(" vars:", k, detail, res[4] > 0 ? static_cast<std::int64_t>(res[4]) : 0, fdate[0] ? fdate : nullptr);
        const char* notes = !isshort && stcharptr("_dta", "note0") != nullptr ? "  (_dta has notes)" : nullptr;
        // With the option all, the markers' bytes count towards the size, although the variable
        // count in that case includes them as well. For 100 observations of width 12 the size
        // printed is 100 * (12 + 8) = 2000.
        const std::int64_t w = all ? usedwidth() : width;
        const std::int64_t size = static_cast<std::int64_t>(dataset.nobs) * (w + 8);
        if (detail) {
            descline("width:", width, detail, static_cast<std::int64_t>(res[5]), nullptr);
            descline(" size:", size, detail, dataarea.memorysize, notes);
        } else {
            outlevs.c_outlev = 1;
            spout21(" size:");
            char buf[64];
            std::snprintf(buf, sizeof buf, "%14s", commas(size).c_str());
            outlevs.c_outlev = 0;
            spout21(buf);
            double pct = memlimits.totalmemory > 0
                             ? (static_cast<double>(dataarea.memorysize) - static_cast<double>(width + 4) * dataset.nobs) * 100.0 /
                                   static_cast<double>(memlimits.totalmemory)
                             : 0.0;
            // The share is held at zero or above, and while there is at least one variable and one
            // observation it is capped at 99.9, so 100.0 is not shown for data that takes up room.
            pct = std::max(pct, 0.0);
            if (k > 0 && dataset.nobs > 0) pct = std::min(pct, 99.9);
            std::snprintf(buf, sizeof buf, "%5.1f", pct);
            std::string p = buf;
            // The number was padded to five places; the blanks are dropped so that " 42.5" follows
            // the bracket directly.
            p.erase(0, p.find_first_not_of(' '));
            outlevs.c_outlev = 1;
            spout21((" (" + p + "% of memory free)").c_str());
            if (notes != nullptr) {
                const int col = 6 + 14 + static_cast<int>(p.size()) + 18;
                if (col < 44) dupblnk(44 - col);
                spout21(notes);
            }
            newline();
        }
        if (!isshort && k > 0) divline();
    }

    std::string vl;
    bool vlfull = false;
    bool anynotes = false;
    // With short and varlist together the loop still runs, but just to collect names: no heading
    // and no rows are printed.
    if ((!isshort || wantlist) && dataset.nvar > 0 && vlist.lnvar > 0) {
        if (!isshort) descheader(numbers ? 1 : 0);
        for (std::int32_t e = 0; e < vlist.lnvar; ++e) {
            const std::int32_t v = vlist.varlist_vr[static_cast<std::size_t>(e)];
            if (v <= 0) continue;
            // A hidden marker is left out even when the user named it, unless the option all gave
            // it a number.
            if (shown[static_cast<std::size_t>(v)] == 0) continue;
            addname(vl, dataset.varlist[v - 1], vlfull);
            if (isshort) continue;
            const int number = shown[static_cast<std::size_t>(v)];
            // The buffer is sized from the current macro length plus a terminator rather than from
            // a fixed limit.
            std::vector<char> lab(static_cast<std::size_t>(curcmd.macrolen) + 1);
            getvarlab(v, lab.data());
            const bool hasnotes = stcharptr(dataset.varlist[v - 1], "note0") != nullptr;
            anynotes = anynotes || hasnotes;
            // Numbers and full names cannot both be set here, as that pair was rejected with 198,
            // so the order of this choice does not matter.
            if (descrvar(numbers ? 1 : fullnames ? 2 : 0, number, dataset.varlist[v - 1], exvtype(dataset.typlist[v - 1]),
                         dataset.fmtlist[v - 1], dataset.lbllist[v - 1], lab.data(), hasnotes ? 1 : 0))
                return breakcode();
            if (breakpending()) return breakcode();
        }
        if (anynotes && header && !isshort) {
            outlevs.c_outlev = 1;
            dupblnk(44);
            spout21("* indicated variables have notes\n");
        }
    }

    std::string sl;
    bool slfull = false;
    // srtlist holds variable numbers from 1 and ends at a zero; it may also be null, which gives
    // an empty list.
    for (int i = 0; dataset.srtlist != nullptr && dataset.srtlist[i] != 0; ++i) addname(sl, dataset.varlist[dataset.srtlist[i] - 1], slfull);
    if (header) {
        if (!isshort && k > 0) divline();
        outlevs.c_outlev = 1;
        spout21("Sorted by:  ");
        outlevs.c_outlev = 0;
        for (int i = 0; dataset.srtlist != nullptr && dataset.srtlist[i] != 0; ++i) {
            if (i > 0) spout21("  ");
            spoutnotml(dataset.varlist[dataset.srtlist[i] - 1]);
        }
        newline();
        if (datastate.updata != 0) {
            outlevs.c_outlev = 1;
            spout21("     Note:  dataset has changed since last saved\n");
        }
    }
    if (wantlist) {
        // An empty list is not posted at all, so unsorted data leaves sortlist unset.
        if (!vl.empty())
            if (const int rc = retval_set_local("varlist", vl.c_str()); rc != 0) return rc;
        if (!sl.empty())
            if (const int rc = retval_set_local("sortlist", sl.c_str()); rc != 0) return rc;
    }
    return 0;
}

void register_builtins_describe(builtin_binder& b) { b.bind("stdesccmd", stdesccmd); }

}  // namespace talvo
