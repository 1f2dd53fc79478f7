// The serset command: create, choose, list, load, sort, summarize and drop
// sersets (the store itself is serset.cpp), and its registration.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/cellplace.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/data/drop_keep.h"
#include "engine/data/sample.h"
#include "engine/data/sort.h"
#include "engine/est/coef_table.h"
#include "engine/expr/exppgm.h"
#include "engine/graph/graph_register.h"
#include "engine/graph/serset.h"
#include "engine/graph/serset_rows.h"
#include "engine/graph/serset_smooth.h"
#include "engine/lang/lexical.h"
#include "engine/lang/numlist.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/describe/pctile.h"
#include "engine/stats/describe/summarize.h"

namespace talvo {

namespace {

// Runs the serset command: the dispatcher at the end reads a subcommand word and hands the rest of
// the line to one handler. Handlers share the token stream, the dataset and the current serset
// held in serstore. create copies observations into a new serset and use copies a serset back into
// an emptied dataset. sort and summarize load serset variables beside the data, so each exit after
// a successful load has to undo it. Handlers return 0 or a return code, and file errors met while
// reading or writing records are collected through serset_ioerr, mostly at the end.
bool at_end() { return gettok(prsestd)[0] == '\0'; }

// The integer of the next token into *n: 0, or 198.
int read_int(int* n) {
    const char* t = gettok(prsestd);
    if (t[0] == '\0' || chkifint(t) != 0 || cnvstoi(t, n) != 0) return error(198);
    return 0;
}

// Ends a command that met a read or write error of a serset file.
int with_ioerr(int rc) {
    // serset_ioerr is asked even when rc is already set, but rc wins, so the first failure is the
    // one returned.
    const int io = serset_ioerr();
    return rc != 0 ? rc : io;
}

// --- create ------------------------------------------------------------------------

// The omit test of create: whether an observation is kept under omit mode
// `mode` (1 any, 2 all, 3 duplicate runs, 4 nothing), judged on the numeric
// cells of the list in its dataset record (valid until a variable is added);
// `run` carries the run state of mode 3.
struct obstest {
    int mode;
    std::vector<cellplace> cells;
    bool run = false;

    // String variables are left out, so they never decide whether an observation is kept. With no
    // numeric variable in the list, cells is empty and keep sees any as false and all as true.
    explicit obstest(int m) : mode(m) {
        for (std::int32_t k = 0; k < vlist.lnvar; ++k) {
            const cellplace c = cell_place(vlist.varlist_vr[static_cast<std::size_t>(k)]);
            if (!isstrtype(c.type)) cells.push_back(c);
        }
    }

    bool keep(const unsigned char* row) {
        if (mode == 4) return true;
        bool any = false, all = true;
        for (const cellplace& c : cells) {
            // Written as a negated less-than so that every value from stmissing upwards counts as
            // missing, and a NaN as well.
            const bool miss = !(c.get(row) < stmissing);
            any = any || miss;
            all = all && miss;
        }
        switch (mode) {
        case 1: return !any;
        case 2: return !all;
        default:
            // A run of all-missing observations shrinks to its first one, and an observation with
            // at least one value ends the run. For value, missing, missing, value, missing the
            // answers are keep, keep, drop, keep, keep. The result depends on earlier calls, so
            // keep has to be asked once per observation, in order.
            if (all) {
                const bool first = !run;
                run = true;
                return first;
            }
            run = false;
            return true;
        }
    }
};

// Where the list's cells lie in a dataset record (valid until a variable is
// added).
std::vector<std::int32_t> cellplan() {
    // Entry k belongs to list variable k, strings included, which is the order in which create
    // adds the serset's variables.
    std::vector<std::int32_t> from;
    for (std::int32_t k = 0; k < vlist.lnvar; ++k) from.push_back(cell_place(vlist.varlist_vr[static_cast<std::size_t>(k)]).off);
    return from;
}

int write_unsorted_data(int mode) {
    const std::vector<std::int32_t> from = cellplan();
    obstest test(mode);
    return for_each_selobs(ifin.nobs1, ifin.nobs2, [&](std::int32_t j) {
        const unsigned char* row = obsptr(j);
        // addobs is called only for a kept observation, so an omitted one takes up no record in
        // the serset.
        if (test.keep(row)) ser_storecells(addobs(), row, from.data());
    });
}

// Sorts observation numbers instead of the data: the kept numbers go into a work variable, that
// variable is sorted by the keys, and the records are then written in its order.
int write_sorted_data(int mode, const std::int32_t* keys) {
    const std::int32_t top = dataset.nvar;
    // The work variable is added before obstest and cellplan take their cell places, because
    // adding a variable makes such places invalid.
    const int idx = addwrkvar(kTypeLong, 1);
    if (idx < 0) return -idx;
    obstest test(mode);
    std::int32_t k = 0;
    int rc = for_each_selobs(ifin.nobs1, ifin.nobs2, [&](std::int32_t j) {
        // Kept numbers are packed at the top of the work variable: if observations 3, 5 and 9 are
        // kept, rows 1 to 3 hold 3, 5 and 9. The omit test runs here, before the sort, so runs of
        // missing observations are judged in dataset order and not in sorted order.
        if (test.keep(obsptr(j))) istore(idx, ++k, j);
    });
    if (rc == 0 && k > 0) {
        rc = sortvar1(keys, idx, 1, k, 0);
        // The observations are read in the sorted order, scattered over the
        // data area.
        constexpr std::int32_t kAhead = 16;
        const std::vector<std::int32_t> from = cellplan();
        // lo and hi start at opposite extremes so that the first cell sets both. They end as the
        // smallest byte span holding all listed cells: an 8-byte cell at offset 8 and a 4-byte
        // cell at 40 give lo 8, hi 44 and a length of 36.
        std::int32_t lo = dataset.syslrecl, hi = 0;
        for (std::int32_t e = 0; e < vlist.lnvar; ++e) {
            const cellplace c = cell_place(vlist.varlist_vr[static_cast<std::size_t>(e)]);
            lo = std::min(lo, c.off);
            hi = std::max(hi, c.off + cell_width(c.type));
        }
        if (rc == 0) rc = for_each_obs(1, k, [&](std::int32_t r) {
            // Names the rows needed 32 and 16 steps later, with 0 where the index has no such row.
            // With k = 40, r = 8 passes the entries at 40 and 24, while r = 9 passes 0 and the
            // entry at 25.
            fetchrows(r + 2 * kAhead <= k ? idata(idx, r + 2 * kAhead) : 0, r + kAhead <= k ? idata(idx, r + kAhead) : 0,
                      lo, hi - lo);
            ser_storecells(addobs(), scatteredrow(idata(idx, r)), from.data());
        });
    }
    // Takes the work variable off the dataset again, on failure as well as on success.
    dataset.nvar = top;
    return rc;
}

int serset_create_cmd() {
    retval_clear();
    if (const int rc = parse({.vable = perm_required, .opable = perm_allowed,
                              .parinfo = {.tsable = perm_allowed}});
        rc != 0)
        return rc;
    if (vlist.lnvar > kSerMaxVars) return error(103);
    const int anymiss = findopt("omitanymiss", 8, 0);
    const int allmiss = findopt("omitallmiss", 8, 0);
    const int dupmiss = findopt("omitdupmiss", 8, 0);
    const int nothing = findopt("omitnothing", 5, 0);
    // Ten sort variables at most, plus one slot that stays 0 and ends the key list for sortvar1.
    std::int32_t keys[11] = {};
    int sortv[10];
    const int nsort = findvlist("sort", 4, sortv, 10);
    for (int k = 0; k < nsort; ++k) keys[k] = sortv[k];
    if (const int rc = chkopt(); rc != 0) return rc;
    if (anymiss + allmiss + dupmiss + nothing > 1) {
        spouttmlat(3, "{p}\n",
                      "may only specify one of options omitanymiss, ",
                      "omitallmiss, omitdupmiss, and omitnothing\n",
                      "{p_end}\n");
        return 198;
    }
    // At most one flag is set by now, so the order of these tests does not matter. With no option
    // given, the mode is 3, the same as omitdupmiss.
    const int mode = allmiss ? 2 : dupmiss ? 3 : nothing ? 4 : anymiss ? 1 : 3;
    if (const int rc = rcpfixvarlist(); rc != 0) return rc;
    serinit_begin();
    for (std::int32_t k = 0; k < vlist.lnvar; ++k) {
        // Variable numbers start at 1, while fmtlist and typlist are indexed from 0.
        const int v = vlist.varlist_vr[static_cast<std::size_t>(k)];
        serinit_addvar(realopvarname(k), dataset.fmtlist[v - 1], dataset.typlist[v - 1]);
    }
    if (const int rc = serinit_finish_addvar(); rc != 0) return rc;
    int rc = nsort > 0 ? write_sorted_data(mode, keys) : write_unsorted_data(mode);
    // Storing a record returns no code, so write errors are picked up here, once, after the last
    // record.
    if (rc == 0) rc = serset_ioerr();
    if (rc != 0) {
        // A serset left incomplete by a break, a sort failure or a write error is dropped rather
        // than kept as the current one.
        abortcur();
        return rc;
    }
    serinit_finish();
    serinit_set_retvals();
    return 0;
}

// --- use -----------------------------------------------------------------------------

// The dataset name of serset variable v: its first 32 characters, periods
// made underscores, numbered when the name is taken.
void makerelatedname(const char* sname, char* out) {
    char base[kVarNameSize];
    stccpy(base, sname, sizeof base);
    // A name that starts with two underscores is not carried over; mktmpvn supplies another one.
    if (base[0] == '_' && base[1] == '_') {
        mktmpvn(out);
        return;
    }
    for (char* p = base; *p; ++p)
        if (*p == '.') *p = '_';
    if (sysfindvar(base) == 0) {
        stccpy(out, base, kVarNameSize);
        return;
    }
    // Tries 1, 2, 3 and so on until a name is free: if price is taken, price1 comes next. The base
    // is shortened to make room for the digits, so a 32-character base numbered 10 keeps its first
    // 30 characters.
    for (long n = 1;; ++n) {
        const std::string digits = std::to_string(n);
        std::string cand = base;
        if (cand.size() + digits.size() > 32) cand.resize(32 - digits.size());
        cand += digits;
        if (sysfindvar(cand.c_str()) == 0) {
            stccpy(out, cand.c_str(), kVarNameSize);
            return;
        }
    }
}

int serset_use_cmd() {
    retval_clear();
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .opable = perm_allowed});
        rc != 0)
        return rc;
    const int clear = findopt("clear", 5, 0);
    if (const int rc = chkopt(); rc != 0) return rc;
    // This check and the one for unsaved changes come before drop_all, so a refused command leaves
    // the dataset as it was.
    if (const int rc = chk_inuse(); rc != 0) return rc;
    if (datastate.updata != 0 && !clear) return error(4);
    drop_all(0);
    const int nv = serset_nv();
    const std::int32_t no = serset_no();
    for (int v = 0; v < nv; ++v) {
        char name[kVarNameSize];
        makerelatedname(serset_varname(v), name);
        // The old data are already gone at this point, so each later failure empties the dataset
        // again instead of leaving part of a serset in it.
        if (const int rc = addvar(name, serset_vartype(v)); rc != 0) {
            drop_all(0);
            return rc;
        }
        stccpy(dataset.fmtlist[dataset.nvar - 1], serstore.serhdr.format[v], kFmtSize);
    }
    // Grows the data area until it has room for one observation more than needed: with maxobs 100,
    // a serset of 100 observations adds 1 and one of 250 adds 151.
    if (no >= dataset.maxobs) {
        if (const int rc = repartobs(static_cast<std::int64_t>(no) - dataset.maxobs + 1); rc != 0) {
            drop_all(0);
            return error(rc);
        }
    }
    dataset.nobs = no;
    for (std::int32_t i = 0; i < no; ++i) {
        const unsigned char* rec = findobs(i);
        // A null record means that reading failed; the code to return comes from serset_ioerr.
        if (rec == nullptr) {
            drop_all(0);
            return with_ioerr(0);
        }
        // Each variable was added with the serset's own storage type, so its bytes can be copied
        // without conversion. Serset variables and records count from 0, dataset ones from 1.
        for (int v = 0; v < nv; ++v)
            std::memcpy(dtaptr(v + 1, i + 1), rec + serstore.offsets[v], static_cast<std::size_t>(bytlenc(serset_vartype(v))));
    }
    i_nvar_eq(dataset.nvar);
    std::string names;
    // The names are taken from the dataset, not the serset, because makerelatedname may have
    // changed them.
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
        if (v > 1) names += ' ';
        names += dataset.varlist[v - 1];
    }
    return retval_set_local("varnames", names.c_str());
}

// --- set, sort, dir, drop, clear, discard ------------------------------------------------

int serset_set_cmd() {
    int id = 0;
    if (const int rc = read_int(&id); rc != 0) return rc;
    if (!at_end()) return error(198);
    if (serset_set(id) != 0) {
        char msg[64];
        std::snprintf(msg, sizeof msg, "series %d not found", id);
        return with_ioerr(errmsgline(msg, 111));
    }
    serinit_set_retvals();
    return 0;
}

int serset_sort_cmd() {
    if (const int rc = chk_inuse(); rc != 0) return rc;
    std::vector<int> refs;
    for (const char* t = gettok(prsevar); t[0] != '\0'; t = gettok(prsevar)) {
        const int v = serset_varnum(t, 1);
        // serset_varnum gives a 0-based index, or a return code negated.
        if (v < 0) return -v;
        // Tested before the push, so ten variables are accepted and the eleventh ends the command.
        if (refs.size() == 10) return error(103);
        refs.push_back(v);
    }
    const std::int32_t no = serset_no();
    if (no == 0) return 0;
    sidedf side{};
    // From here on, every exit has to pass through side_restore or side_unload.
    if (const int rc = side_load(&side); rc != 0) return rc;
    addwrkvar(0, 0);
    const int idx = addwrkvar(kTypeLong, 1);
    if (idx < 0) {
        side_restore(&side);
        return -idx;
    }
    // The index starts as 1 to no, so with no sort variables the serset keeps its present order.
    for (std::int32_t j = 1; j <= no; ++j) istore(idx, j, j);
    if (!refs.empty()) {
        std::vector<std::int32_t> keys;
        // The loaded serset variables follow the dataset's own, which side.nvar counts: with 5
        // dataset variables, serset variable 0 is variable 6. The 0 pushed after the loop ends the
        // key list.
        for (const int v : refs) keys.push_back(side.nvar + 1 + v);
        keys.push_back(0);
        if (const int rc = sortvar1(keys.data(), idx, 1, no, 0); rc != 0) {
            side_restore(&side);
            return rc == 909 ? error(909) : rc;
        }
    }
    side_unload(&side, idx);
    return with_ioerr(0);
}

int serset_dir_cmd() {
    if (!at_end()) return error(198);
    int before = -1;
    // The loop makes one serset after another current, so the one in use is noted here and given
    // back by serset_return.
    serset_borrow(&before);
    const outlev_keeper keep;
    int rc = 0;
    for (int id = 0; id < kMaxSersets; ++id) {
        // A fileno of 0 marks a free slot. A serset that cannot be made current is skipped and the
        // listing goes on.
        if (serstore.sertoc[id].fileno == 0 || serset_set(id) != 0) continue;
        if (breakpending()) {
            rc = obsbreak();
            // Leaves the loop instead of returning, so that the borrowed serset is still given
            // back.
            break;
        }
        outlevs.c_outlev = 1;
        newline();
        // One-digit numbers are indented one column more, which lines up the periods of 9 and 10.
        spouttml(id < 10 ? "{p 2 6}\n" : "{p 1 6}\n");
        outlevs.c_outlev = 0;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%d.  ", id);
        spout21(buf);
        outlevs.c_outlev = 1;
        const int no = serset_no(), nv = serset_nv();
        std::snprintf(buf, sizeof buf, "%d observation%s on %d", no, no == 1 ? "" : "s", nv);
        spout21(buf);
        spouttml(" variable");
        if (nv != 1) spout21("s");
        if (nv > 0) {
            spouttml("{break}\n");
            for (int v = 0; v < nv; ++v) {
                spout21(serset_varname(v));
                newline();
            }
        }
        spouttml("{p_end}\n");
    }
    serset_return(before);
    return with_ioerr(rc);
}

int serset_drop_cmd() {
    const char* t = gettok(prsestd);
    if (t[0] == '\0') {
        if (const int rc = chk_inuse(); rc != 0) return rc;
        // With no argument, the current serset is the one dropped.
        abortcur();
        return 0;
    }
    if (std::strcmp(t, "_all") == 0) {
        if (!at_end()) return error(198);
        serset_discard();
        return 0;
    }
    // The word is the start of a number list, so it is put back for inumlist to read the list
    // whole.
    ungettok();
    std::vector<int> ids(kMaxSersets);
    const int n = inumlist(ids.data(), 1, kMaxSersets, nl_lower | nl_upper, 0, kMaxSersets - 1, nullptr);
    // The whole list has to be good, with nothing after it, before the first serset is dropped.
    if (n < 0 || !at_end()) return error(198);
    for (int k = 0; k < n; ++k) serset_drop(ids[static_cast<std::size_t>(k)]);
    return 0;
}

int serset_clear_cmd() {
    if (!at_end()) return error(198);
    serset_discard();
    return 0;
}

// Only closes the current serset; it is clear and drop _all that call serset_discard.
int serset_discard_cmd() {
    closecur();
    return with_ioerr(0);
}

// --- summarize, reset_id, dump ------------------------------------------------------------------

int serset_summ_cmd() {
    if (const int rc = chk_inuse(); rc != 0) return rc;
    // The name is read here, ahead of parse, because it refers to a serset variable and parse
    // accepts no variable list.
    const int v = serset_varnum(gettok(prsevar), 1);
    if (v < 0) return -v;
    if (const int rc = parse({.vable = perm_notallowed, .oable = perm_notallowed, .opable = perm_allowed}); rc != 0)
        return rc;
    const int detail = findopt("detail", 1, 0);
    if (const int rc = chkopt(); rc != 0) return rc;
    sidedf side{};
    if (const int rc = side_load_var(&side, v); rc != 0) return rc;
    // The summary routines work on the parsed variable list and observation range, so both are
    // replaced: the list by the one loaded variable, which is the dataset's last, and the range by
    // all of the serset's observations.
    vlist.lnvar = 1;
    vlist.varlist_vr.assign(1, dataset.nvar);
    vlist.varlist_rcp.assign(1, rcpslotdf{nullptr, dataset.nvar});
    rcpstore.recipeheap_next = 0;
    ifin.nobs1 = ifin.nobss1 = 1;
    ifin.nobs2 = ifin.nobss2 = serset_no();
    const unsigned char olds = outlevs.s_outlev;
    outlevs.s_outlev = 3;
    const int rc = detail ? univar(0) : stats1(0, 0, 0);
    outlevs.s_outlev = olds;
    // Comes before the return whatever the summary gave, so a break or an error still takes the
    // loaded variable away.
    side_restore(&side);
    return with_ioerr(rc);
}

int serset_resetid_cmd() {
    if (const int rc = chk_inuse(); rc != 0) return rc;
    int id = 0;
    if (const int rc = read_int(&id); rc != 0) return rc;
    // Tested before the in-use check, which would otherwise refuse the serset's own number.
    if (id == serstore.serstat) return 0;
    char msg[64];
    // The range has to be settled before id is used to index sertoc.
    if (id < 0 || id >= kMaxSersets) {
        std::snprintf(msg, sizeof msg, "series %d out of range", id);
        return errmsgline(msg, 111);
    }
    if (serstore.sertoc[id].fileno != 0) {
        std::snprintf(msg, sizeof msg, "series %d in use", id);
        return errmsgline(msg, 111);
    }
    serset_move(id);
    return 0;
}

int serset_dump_cmd() {
    const outlev_keeper keep;
    outlevs.c_outlev = 1;
    char buf[600];
    newline();
    spout21("toc:\n");
    for (int id = 0; id < kMaxSersets; ++id) {
        const sertocdf& e = serstore.sertoc[id];
        if (e.fileno == 0) continue;
        std::snprintf(buf, sizeof buf, "%d.  %d %d\n", id, e.fileno, e.created);
        spout21(buf);
    }
    newline();
    std::snprintf(buf, sizeof buf, "ser_inuse = %d\n", serstore.ser_inuse);
    spout21(buf);
    // The parts below describe the current serset, so without one the dump ends after the table of
    // contents.
    if (!serstore.ser_inuse) return 0;
    const sersetdf& h = serstore.serhdr;
    newline();
    spout21("Header:\n");
    std::snprintf(buf, sizeof buf, "nv=%d  no=%d  dirty=%d\n", h.nv, h.no, h.dirty);
    spout21(buf);
    for (int v = 0; v < h.nv; ++v) {
        if (breakpending()) return obsbreak();
        std::snprintf(buf, sizeof buf, "%02d.  |%s| type=%s min=%s max=%s\n", v, h.name[v], exvtype(h.type[v]),
                      est_fmt("%9.0g", h.min[v]).c_str(), est_fmt("%9.0g", h.max[v]).c_str());
        spout21(buf);
    }
    newline();
    spout21("Stat:\n");
    std::snprintf(buf, sizeof buf, "tocidx=%d fobs=%d lrecl=%d dirty=%d\n", serstore.serstat, serstore.fobs,
                  serstore.lrecl, serstore.dirty);
    spout21(buf);
    std::snprintf(buf, sizeof buf, "fd=%d fn=|", serstore.fd);
    spout21(buf);
    // Printed directly rather than through buf, so the length of the file name is not limited by
    // the buffer.
    spout21(serstore.fn.c_str());
    spout21("|\n");
    spout21("offsets =");
    for (int v = 0; v < h.nv; ++v) {
        if (breakpending()) return obsbreak();
        std::snprintf(buf, sizeof buf, " %d", serstore.offsets[v]);
        spout21(buf);
    }
    newline();
    spout21("Data:\n");
    char sbuf[kStrMax + 1];
    for (std::int32_t i = 0; i < h.no; ++i) {
        if (breakpending()) return obsbreak();
        std::snprintf(buf, sizeof buf, "%3d.", i);
        spout21(buf);
        for (int v = 0; v < h.nv; ++v) {
            spout21("  ");
            if (isstrtype(h.type[v]))
                spout21(serset_sdata(v, i, sbuf));
            else
                spout21(est_fmt("%9.0g", serset_data(v, i)).c_str());
        }
        newline();
    }
    newline();
    return with_ioerr(0);
}

}  // namespace

int sersetcmd() {
    char word[40];
    // A word longer than 39 characters is cut to fit, and the message for an unknown subcommand
    // shows it cut.
    stccpy(word, gettok(prsestd), sizeof word);
    if (cmdcmp(word, "create", 2)) return serset_create_cmd();
    if (std::strcmp(word, "drop") == 0) return serset_drop_cmd();
    if (std::strcmp(word, "dump") == 0) return serset_dump_cmd();
    if (std::strcmp(word, "discard") == 0) return serset_discard_cmd();
    if (std::strcmp(word, "dir") == 0) return serset_dir_cmd();
    if (std::strcmp(word, "use") == 0) return serset_use_cmd();
    if (std::strcmp(word, "sort") == 0) return serset_sort_cmd();
    if (std::strcmp(word, "clear") == 0) return serset_clear_cmd();
    if (cmdcmp(word, "summarize", 2)) return serset_summ_cmd();
    if (cmdcmp(word, "reset_id", 5)) return serset_resetid_cmd();
    if (std::strcmp(word, "create_xmedians") == 0) return serset_crcmed_cmd();
    if (std::strcmp(word, "create_cspline") == 0) return serset_crcspl_cmd();
    // The bare command changes no serset; it only refreshes the stored results.
    if (word[0] == '\0') {
        retval_clear();
        serinit_set_retvals();
        return 0;
    }
    if (std::strcmp(word, "set") == 0) {
        retval_clear();
        return serset_set_cmd();
    }
    // A number alone means set, so serset 3 does the same as serset set 3. The number is put back
    // because serset_set_cmd reads it itself.
    if (chkifint(word) == 0) {
        retval_clear();
        ungettok();
        return serset_set_cmd();
    }
    return errmsgline(std::string("serset subcommand ") + word + " not recognized", 199);
}

void register_builtins_serset(builtin_binder& b) { b.bind("sersetcmd", sersetcmd); }

}  // namespace talvo
