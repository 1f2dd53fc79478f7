// input: observations typed line by line (at the console or on the lines of
// a do-file that follow) into new or existing variables, until "end".
#include "engine/data/input_cmd.h"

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
#include "engine/data/compress.h"
#include "engine/data/data_area.h"
#include "engine/data/labels/vallab_varlist.h"
#include "engine/data/mkfltno.h"
#include "engine/data/plain_header.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

int brk() { return breakcode(); }

// From a non-negative count this never yields 0: 0 becomes 1 and 32766 wraps to 1. The value 0 is
// left to input_u, which stores it when an empty dataset received no line.
void bump_updata() { datastate.updata = datastate.updata + 1 >= 32767 ? 1 : datastate.updata + 1; }

// The elements of the input list are the parsed variable list.
int listvar(int i) { return vlist.varlist_vr[static_cast<std::size_t>(i)]; }

}  // namespace

// Cells are stored as they are converted, so a line rejected half-way leaves its first cells
// written. The same obs is then asked for again and overwritten, and nobs moves only once the line
// is complete.
int iline(std::int32_t obs, std::vector<vallabdf*>& labels, bool automatic) {
    // Room is made one observation early: with maxobs 100, obs 98 goes straight on and obs 99
    // calls repartobs first.
    if (obs >= dataset.maxobs - 1)
        if (const int rc = repartobs(1); rc != 0) return rc;
    for (;;) {
        {
            const outlev_keeper k;
            outlevs.c_outlev = 1;
            char p[24];
            std::snprintf(p, sizeof p, "%3d", obs);
            spout20(p);
        }
        if (getreq(1, 0) != 0) {
            spout20("\n");
            return breakpending() ? brk() : 612;
        }
        const char* t = gettok(prseopt);
        // Only the first token of a line is tested, so a later cell reading end is taken as data.
        if (std::strcmp(t, "end") == 0) return -1;
        bool again = false;
        for (int i = 0; i < vlist.lnvar; ++i) {
            const int v = listvar(i);
            if (isstrtype(dataset.typlist[v - 1])) {
                // A quoted token still carries its opening quote here; it is skipped so that it
                // does not become part of the string.
                sstore(v, obs, tokstate.token[0] == '"' ? tokstate.token + 1 : tokstate.token);
            } else {
                double z = 0;
                // labels is indexed by position in the variable list, not by variable number.
                if (mkfltno(tokstate.token, &z, labels, i, automatic, 0) != 0) {
                    again = true;
                    break;
                }
                store(v, obs, z);
            }
            t = gettok(prseopt);
        }
        if (again) continue;
        // The maximum matters when new variables are filled beside existing data: obs 3 of 10 must
        // leave nobs at 10.
        dataset.nobs = std::max(dataset.nobs, obs);
        return 0;
    }
}

// There are three cases: without new variables, lines are appended; new variables beside existing
// ones are filled for the existing observations only; in an empty dataset, lines are added until
// the input stops.
int input_u(std::vector<vallabdf*>& labels) {
    if (const int rc = optionallyclear(); rc != 0) return rc;
    // The sample markers go last, after the variables typed in.
    mvesvartoend(1);
    // Taken before parse, which adds the new variables; the later comparisons with nvar and nobs
    // depend on it.
    const std::int32_t nvar0 = dataset.nvar, nobs0 = dataset.nobs;
    if (const int rc = parse({.vable = perm_allowed, .vexists = 0, .ifable = perm_notallowed,
                              .oable = perm_notallowed, .opable = perm_allowed}); rc != 0) return rc;
    const bool label = findopt("label", 1, 0) == 1;
    const bool automatic = findopt("automatic", 1, 0) == 1;
    if (const int rc = chkopt(); rc != 0) return rc;

    const bool fresh = dataset.nvar > nvar0;
    const std::int32_t first = fresh ? nvar0 + 1 : 1;
    std::int32_t last = dataset.nvar;
    while (!fresh && last > 0 && is_hidden_marker(dataset.varlist[last - 1])) --last;
    if (last < first) return error(104);
    if (const int rc = pr_hdr(first, last); rc != 0) return rc;
    if (automatic || label)
        if (const int rc = deflaba(1, labels); rc != 0) return rc;
    // iline passes any list position on, so each variable needs a slot, null where it has no
    // label.
    labels.resize(static_cast<std::size_t>(vlist.lnvar), nullptr);
    std::vector<std::int32_t> markers;
    for (std::int32_t v = 1; v <= dataset.nvar; ++v)
        if (is_hidden_marker(dataset.varlist[v - 1])) markers.push_back(v);

    int rc = 0;
    if (!fresh) {
        std::int32_t j = dataset.nobs;
        while ((rc = iline(j + 1, labels, automatic)) == 0) ++j;
        if (dataset.nobs > nobs0) {
            bump_updata();
            // Appended values may break the recorded sort order, so it is dropped.
            dataset.srtlist[0] = 0;
            // Markers are not typed in, so the appended observations get 0 there.
            for (const std::int32_t m : markers)
                for (std::int32_t k = nobs0 + 1; k <= dataset.nobs; ++k) store(m, k, 0.0);
        }
        if (automatic) fixfmts(first, last);
    } else {
        bump_updata();
        if (nobs0 > 0 || nvar0 > 0) {
            std::int32_t j = 0;
            while (j < nobs0 && (rc = iline(j + 1, labels, automatic)) == 0) ++j;
            // If the input stops at observation 4 of 10, j is 3 and observations 4 to 10 become
            // empty or missing, including cells already stored from an unfinished line.
            for (std::int32_t k = j + 1; k <= nobs0; ++k)
                for (std::int32_t v = first; v <= last; ++v) {
                    if (isstrtype(dataset.typlist[v - 1])) sstore(v, k, "");
                    else store(v, k, misval_code(0));
                }
            i_nvar_eq(dataset.nvar);
            if (automatic) fixfmts(first, last);
        } else {
            std::int32_t j = 0;
            while ((rc = iline(j + 1, labels, automatic)) == 0) ++j;
            if (dataset.nobs == 0) {
                datastate.updata = 0;
            } else {
                i_nvar_eq(dataset.nvar);
                if (automatic) fixfmts(1, dataset.nvar);
            }
            dataset.srtlist[0] = 0;
        }
    }
    // A result of 0 means every existing observation was filled, or there was none, without "end"
    // being typed.
    if (rc == -1 || rc == 0) return 0;
    return rc == 1 ? rc : error(rc);
}

int input() {
    std::vector<vallabdf*> labels;
    return input_u(labels);
}

void register_builtins_input(builtin_binder& b) { b.bind("input", input); }

}  // namespace talvo
