// mark, markout, marksample and markin: the handlers, their serial and
// parallel loops, and the texts marksample builds for mark and markout.
#include "engine/data/mark.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/cellplace.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/worksplit.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/levels.h"
#include "engine/data/dataset.h"
#include "engine/data/genpar.h"
#include "engine/data/sample.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

// Writes a byte marker for the observations a command is to use, clears it where listed variables
// are missing, and finds the smallest observation range around a selection. The handlers parse
// into shared globals (ifin, wgt, vlist), which the loops then read, so parsing has to come first.
// Serial and parallel loops run the same range functions; the parallel ones give them blocks or
// shares and fall back to the serial form when the split yields a single share. markscmd does no
// marking itself: it builds two command texts from the caller's locals and runs markcmd and then
// markout on them.
void errprint(const std::string& text) {
    outlevs.c_outlev = 3;
    spout21(text.c_str());
}


// Whether the running program is called once per by-group (by modes 2 and 3).
bool by_grouped() { return levelstate.pbs_sys.mode == 2 || levelstate.pbs_sys.mode == 3; }

// The marker value of observation j, or a return code through rc.
struct markctx {
    exppgmdf* ifp;
    exppgmdf* wp;
    bool zeroweight;
    std::int32_t byv;
    std::int32_t group;
};

// The return code is separate from the marker: 0 with out at 0 means the observation is simply not
// selected, while any other code stops the loop. The weight is evaluated last, so a negative or
// fractional weight outside the in range, the by-group or the if raises no error.
int mark_one(const markctx& c, std::int32_t j, unsigned char& out) {
    out = 0;
    if (j < ifin.nobs1 || j > ifin.nobs2) return 0;
    if (c.byv > 0 && idata(c.byv, j) != c.group) return 0;
    if (breakpending()) return breakcode();
    // Only an exact zero deselects, so an if expression that yields a missing value selects the
    // observation.
    if (ifin.ifclause && xeq(c.ifp, j) == 0) return 0;
    if (wgt.weclause) {
        const double w = xeq(c.wp, j);
        // Importance weights skip both checks, so -2 is accepted there and gives a marker of 1.
        // For the other types a negative weight returns 402, and a frequency weight of 2.5 returns
        // 401.
        if (wgt.wgttype != wgt_iweight) {
            if (w < 0) return 402;
            if (wgt.wgttype == wgt_fweight && (std::isnan(w) || w != std::floor(w))) return 401;
        }
        // A missing weight gives 0 even with zeroweight, which only lets a weight of exactly 0
        // through. NaN fails the first comparison and gives 0 too.
        out = (w < misval_code(0) && (c.zeroweight || w != 0)) ? 1 : 0;
        return 0;
    }
    out = 1;
    return 0;
}

// Stores a marker for every observation it reaches, zeros included, so observations outside the in
// range are written as 0 and not skipped. On a code it stops at once and leaves the rest of the
// range unwritten.
int mark_range(const markctx& c, std::int32_t var, std::int32_t from, std::int32_t to) {
    const std::int32_t off = dataset.mapi[var - 1];
    const std::int32_t used = usedwidth();
    for (std::int32_t j = from; j <= to; ++j) {
        fetch_obs(j + obsahead, to, used);
        unsigned char v = 0;
        if (const int rc = mark_one(c, j, v); rc != 0) return rc;
        obsptr(j)[off] = v;
    }
    return 0;
}

// The listed variables after the marker as cells of a record: where each
// lies and how it is stored, read once per command rather than per cell.
std::vector<cellplace> markout_cells() {
    std::vector<cellplace> cells;
    // Starts at 1 because element 0 of the list is the marker itself.
    for (int k = 1; k < vlist.lnvar; ++k) {
        const std::int32_t v = vlist.varlist_vr[static_cast<std::size_t>(k)];
        if (v > 0) cells.push_back(cell_place(v));
    }
    return cells;
}

// Without strok a string variable counts as missing whatever it holds, so a single one in the list
// clears every marker. With strok only an empty string does. Numeric cells count as missing from
// the system missing value upwards, which takes in the extended missing values.
bool missing_in(const unsigned char* rec, const std::vector<cellplace>& cells, bool strok) {
    for (const cellplace& c : cells) {
        const unsigned char* p = rec + c.off;
        if (isstrtype(c.type)) {
            if (!strok || *p == '\0') return true;
        } else if (decode_cell(c.type, p) >= misval_code(0)) {
            return true;
        }
    }
    return false;
}

int markout_range(std::int32_t m, const std::vector<cellplace>& cells, bool strok, std::int32_t from, std::int32_t to) {
    const std::int32_t moff = dataset.mapi[m - 1];
    const std::int32_t used = usedwidth();
    for (std::int32_t j = from; j <= to; ++j) {
        if (breakpending()) return breakcode();
        fetch_obs(j + obsahead, to, used);
        unsigned char* rec = obsptr(j);
        // Markers only ever go from nonzero to 0 here. An observation that is already out stays
        // out, and its other cells are not read.
        if (rec[moff] != 0 && missing_in(rec, cells, strok)) rec[moff] = 0;
    }
    return 0;
}

// Flags of observations from..to (index j - ifin.nobs1 of flags); first and
// last flagged (0 and -1 when none).
int markin_range(exppgmdf* ifp, std::int32_t byv, std::int32_t group, std::int32_t from, std::int32_t to,
                 unsigned char* flags, std::int32_t& first, std::int32_t& last) {
    // 0 can stand for "none yet" because observations are numbered from 1. With nobs1 at 5 and
    // matches at 6 and 9, first becomes 6, last becomes 9, and flags 1 and 4 are set.
    first = 0;
    last = -1;
    for (std::int32_t j = from; j <= to; ++j) {
        if (breakpending()) return breakcode();
        // The group is tested first, so the if expression is evaluated only for observations of
        // the current by-group.
        const bool f = (byv <= 0 || idata(byv, j) == group) && (!ifin.ifclause || xeq(ifp, j) != 0);
        flags[j - ifin.nobs1] = f ? 1 : 0;
        if (f) {
            if (first == 0) first = j;
            last = j;
        }
    }
    return 0;
}

// The first non-zero code in thread order; 401 and 402 are reported.
int first_code(const std::vector<int>& rcs) {
    // The codes must be in observation order for the result to match the serial loop: with 402
    // from block 3 and 401 from block 5, 402 is reported. The message is printed here because
    // mark_range only returns the code.
    for (const int rc : rcs) {
        if (rc == 401 || rc == 402) return error(rc);
        if (rc != 0) return rc;
    }
    return 0;
}

int safecat(std::string& out, const std::string& more) {
    // The length is tested before anything is appended, so on failure out keeps its former text.
    // With a macrolen of 100, a total of 99 characters passes and 100 is refused.
    if (out.size() + more.size() >= static_cast<std::size_t>(curcmd.macrolen)) return error(198);
    out += more;
    return 0;
}

std::string localtext(const char* stored) {
    // An undefined local and an empty one both come back as an empty string, so callers need only
    // test for empty.
    const char* p = macptr(stored);
    return p != nullptr ? std::string(p) : std::string();
}

bool begins_with_word(const std::string& text, const char* word) {
    const std::size_t n = std::strlen(word);
    // The word must end the text or be followed by a blank: "if x>1" matches, "ifx>1" does not.
    return text.compare(0, n, word) == 0 && (text.size() == n || text[n] == ' ');
}

// Runs a handler on text as if it were its command line.
int run_on(int (*handler)(), std::string& text) {
    resetparse();
    // The guard lives until the handler has returned. The tokenizer is pointed at text's own
    // buffer, so the caller's string must stay unchanged for that time as well.
    tokhold_guard hold;
    settok(text.data());
    return handler();
}

}  // namespace

// Sets byv and group only on success; on 111 or 197 the caller's values are untouched and the
// message has already been printed.
int getbyinfo(std::int32_t& byv, std::int32_t& group) {
    const char* name = macptr("__byindex");
    if (name == nullptr) {
        errprint("local macro `_byindex' not found\n");
        return 111;
    }
    const std::string nm(name, strnlen(name, 32));
    const int v = sysfindvar(nm.c_str());
    if (v <= 0) {
        errprint("variable `" + nm + "' not found\n");
        return 111;
    }
    if (dataset.typlist[v - 1] != kTypeLong) {
        errprint("variable `" + nm + "' does not contain a long\n");
        return 197;
    }
    byv = v;
    // The number of the current call is the group number, compared with the by-index variable's
    // value in each observation.
    group = levelstate.pbs_sys.call;
    return 0;
}

// --- mark --------------------------------------------------------------------------

int markcmd_nsmp(std::int32_t var, bool zeroweight, std::int32_t byv, std::int32_t group) {
    const markctx c{ifprogram(), weprogram(), zeroweight, byv, group};
    // Runs over the whole dataset, not just the in range, so that every observation gets a marker.
    const int rc = mark_range(c, var, 1, dataset.nobs);
    return rc == 401 || rc == 402 ? error(rc) : rc;
}

int markcmd_smp(std::int32_t var, bool zeroweight, std::int32_t byv, std::int32_t group) {
    // One program that is not parallelok is enough to force a single share, but only if its clause
    // was actually given.
    const bool safe = (!wgt.weclause || weprogram()->parallelok) && (!ifin.ifclause || ifprogram()->parallelok);
    // a mark reads the weight and the if's values: a few steps without them
    const int ops =
        2 + (wgt.weclause ? weprogram()->lastcode + 1 : 0) + (ifin.ifclause ? ifprogram()->lastcode + 1 : 0);
    const smpsplitdf s = safe ? smp_split(dataset.nobs, smp_divisor(kGenSplit, ops)) : smpsplitdf{1, dataset.nobs};
    if (s.T <= 1) return markcmd_nsmp(var, zeroweight, byv, group);
    xeqrange(ifprogram());
    xeqrange(weprogram());
    // The programs may take observations in any order: the blocks of the
    // observations go to whichever share is free, each with copies of its
    // own, and the first code in observation order is the one reported.
    const smpblocksdf bl = smp_blocks(dataset.nobs);
    // One slot per block lets the shares store their codes without a lock and keeps them in
    // observation order, whichever share finishes first.
    std::vector<int> rcs(static_cast<std::size_t>(bl.nb), 0);
    for_each_block_taken(bl.nb, s.T, [&](int, std::int64_t b) {
        const smpsharedf o = smp_block(bl, b, dataset.nobs, 1);
        exppgmdf ifp = *ifprogram();
        exppgmdf wp = *weprogram();
        const markctx c{&ifp, &wp, zeroweight, byv, group};
        // A block's hi is one past its end while mark_range includes its last observation: lo 1
        // and hi 101 cover 1 to 100.
        rcs[static_cast<std::size_t>(b)] =
            mark_range(c, var, static_cast<std::int32_t>(o.lo), static_cast<std::int32_t>(o.hi - 1));
    });
    return first_code(rcs);
}

int markcmd() {
    const std::string name = gettok(prsestd);
    // The marker is added before the rest of the line is parsed, which is why its number can be
    // taken from nvar just below.
    if (const int rc = addvar(name.c_str(), kTypeByte); rc != 0) return rc;
    const std::int32_t var = dataset.nvar;
    if (const int rc = parse({.vable = perm_notallowed, .wgtable = perm_allowed,
                              .wgtallowt = wgt_aweight | wgt_fweight | wgt_pweight | wgt_iweight,
                              .opable = perm_allowed}); rc != 0) return rc;
    const bool zeroweight = findopt("zeroweight", 4, 0) != 0;
    // by is on unless noby is typed.
    const bool by = findopt("by", 2, 1) != 0;
    if (const int rc = chkopt(); rc != 0) return rc;
    wgtdflt(wgt_aweight);
    std::int32_t byv = 0, group = 0;
    // Otherwise byv stays 0, which switches off the group test in the loops.
    if (by_grouped() && by) {
        if (const int rc = getbyinfo(byv, group); rc != 0) return rc;
    }
    const int rc = smpprocs.smpprocs_avail != 1 ? markcmd_smp(var, zeroweight, byv, group)
                                       : markcmd_nsmp(var, zeroweight, byv, group);
    if (rc != 0) return rc;
    s_updata(dataset.nvar);
    // i_nvar catches up with nvar only after all markers are written; the earlier returns leave it
    // as it was.
    dataset.i_nvar = dataset.nvar;
    return 0;
}

// --- markout -----------------------------------------------------------------------

int markout_nsmp(bool strok) { return markout_range(vlist.varlist_vr[0], markout_cells(), strok, 1, dataset.nobs); }

int markout_smp(bool strok) {
    const std::vector<cellplace> cells = markout_cells();
    // a read of each variable's cell and of the marker, and its store
    const smpsplitdf s = smp_split(dataset.nobs, smp_divisor(kGenSplit, static_cast<int>(cells.size()) + 2));
    if (s.T <= 1) return markout_nsmp(strok);
    const std::int32_t m = vlist.varlist_vr[0];
    // Each observation's marker depends on its record alone: the blocks of
    // the observations go to whichever share is free, so that a share the
    // machine holds up leaves the rest to the others.
    const smpblocksdf bl = smp_blocks(dataset.nobs);
    std::vector<int> rcs(static_cast<std::size_t>(bl.nb), 0);
    for_each_block_taken(bl.nb, s.T, [&](int, std::int64_t b) {
        const smpsharedf o = smp_block(bl, b, dataset.nobs, 1);
        rcs[static_cast<std::size_t>(b)] =
            markout_range(m, cells, strok, static_cast<std::int32_t>(o.lo), static_cast<std::int32_t>(o.hi - 1));
    });
    // Nothing is printed here: the only code markout_range returns is the break code.
    for (const int rc : rcs)
        if (rc != 0) return rc;
    return 0;
}

int markout() {
    if (const int rc = parse({.vable = perm_required, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .opable = perm_allowed, .parinfo = {.tsable = perm_allowed}}); rc != 0) return rc;
    const bool strok = findopt("strok", 1, 0) != 0;
    if (const int rc = chkopt(); rc != 0) return rc;
    const std::int32_t m = realvarlist(0);
    if (dataset.typlist[m - 1] != kTypeByte) {
        errprint(std::string(dataset.varlist[m - 1]) + " not byte\n");
        return 198;
    }
    // Time-series operators are admitted for the whole list, so the marker, which has to be a
    // stored variable, is checked for one separately.
    if (realrcp(0) != nullptr) {
        errprint(std::string(realopvarname(0)) + "\n");
        return error(6101);
    }
    // With the marker alone there is nothing to test, and its values stay as they are. marksample
    // gets here when the caller's varlist is empty.
    if (vlist.lnvar == 1) return 0;
    // Has to precede the loops, which take their cell places from varlist_vr.
    if (const int rc = rcpfixvarlist(); rc != 0) return rc;
    s_updata(m);
    return smpprocs.smpprocs_avail != 1 ? markout_smp(strok) : markout_nsmp(strok);
}

// --- marksample ----------------------------------------------------------------------

int loadmac1(std::string& out, const char* tmpname, bool zeroweight, bool by) {
    out.clear();
    // Once one safecat fails, the rc tests skip the remaining pieces, so the error is reported
    // once and its code is kept.
    int rc = safecat(out, tmpname);
    const std::string weight = localtext("_weight");
    if (rc == 0 && !weight.empty()) {
        const std::string exp = localtext("_exp");
        // An "=" is added only if exp lacks one: weight "fweight" gives " [fweight=pop]" for exp
        // "=pop" and for "pop" alike.
        rc = safecat(out, " [" + weight + (exp.compare(0, 1, "=") == 0 ? "" : "=") + exp + "]");
    }
    for (const char* word : {"if", "in"}) {
        const std::string text = localtext(word[1] == 'f' ? "_if" : "_in");
        // The local may hold its keyword or not: "x>1" and "if x>1" both end up as " if x>1".
        if (rc == 0 && !text.empty())
            rc = safecat(out, " " + (begins_with_word(text, word) ? std::string() : std::string(word) + " ") + text);
    }
    // With both options at their defaults there is no comma at all; zeroweight together with noby
    // gives ", zeroweight noby".
    if (rc == 0 && (zeroweight || !by))
        rc = safecat(out, std::string(", ") + (zeroweight ? "zeroweight" : "") + (by ? "" : " noby"));
    return rc;
}

int loadmac2(std::string& out, const char* tmpname, bool strok) {
    out.clear();
    int rc = safecat(out, tmpname);
    const std::string vl = localtext("_varlist");
    // With the locals varlist "y x" and strok on, the text is the marker's name followed by " y x,
    // strok".
    if (rc == 0 && !vl.empty()) rc = safecat(out, " " + vl);
    if (rc == 0 && strok) rc = safecat(out, ", strok");
    return rc;
}

int markscmd() {
    const std::string name = gettok(prsestd);
    if (const int rc = chkname(name.c_str(), 1); rc != 0) return rc;
    // The limit is 31 because the local is stored under the name with an underscore in front, 32
    // characters in all.
    if (name.size() > 31) return error(198);
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .opable = perm_allowed}); rc != 0) return rc;
    const bool zeroweight = findopt("zeroweight", 4, 0) != 0;
    const bool strok = findopt("strok", 1, 0) != 0;
    const bool usevarlist = findopt("varlist", 1, 1) != 0;
    const bool by = findopt("by", 2, 1) != 0;
    if (const int rc = chkopt(); rc != 0) return rc;
    char t[kTmpvnSize];
    mktmpvn(t);
    if (const int rc = macresave(("_" + name).c_str(), t); rc != 0) return rc;
    std::string text;
    if (const int rc = loadmac1(text, t, zeroweight, by); rc != 0) return rc;
    // The marker must exist as a byte variable before markout runs, since markout looks it up and
    // checks its type.
    if (const int rc = run_on(markcmd, text); rc != 0) return rc;
    if (usevarlist) {
        if (const int rc = loadmac2(text, t, strok); rc != 0) return rc;
        return run_on(markout, text);
    }
    return breakcode();
}

// --- markin --------------------------------------------------------------------------

int markin_nsmp(std::int32_t byv, std::int32_t group, unsigned char* flags, std::int32_t& first,
                std::int32_t& last) {
    // flags needs room for nobs2 - nobs1 + 1 entries.
    return markin_range(ifprogram(), byv, group, ifin.nobs1, ifin.nobs2, flags, first, last);
}

int markin_smp(std::int32_t byv, std::int32_t group, unsigned char* flags, std::int32_t& first,
               std::int32_t& last) {
    // Widened to 64 bits before the subtraction so that the count cannot overflow.
    const std::int64_t n = static_cast<std::int64_t>(ifin.nobs2) - ifin.nobs1 + 1;
    const bool safe = !ifin.ifclause || ifprogram()->parallelok;
    const smpsplitdf s = safe ? smp_split(n, kGenSplit) : smpsplitdf{1, n};
    if (s.T <= 1) return markin_nsmp(byv, group, flags, first, last);
    xeqrange(ifprogram());
    const auto T = static_cast<std::size_t>(s.T);
    std::vector<int> rcs(T, 0), firsts(T, 0), lasts(T, -1);
    for_each_share(s, n, ifin.nobs1, [&](int t, std::int64_t lo, std::int64_t end) {
        exppgmdf ifp = *ifprogram();
        const auto k = static_cast<std::size_t>(t);
        // An empty share returns early and keeps 0 and -1, which the merge below reads as nothing
        // found.
        if (lo >= end) return;
        // The shares cover separate observations, so they fill separate parts of the one flags
        // array.
        rcs[k] = markin_range(&ifp, byv, group, static_cast<std::int32_t>(lo), static_cast<std::int32_t>(end - 1),
                              flags, firsts[k], lasts[k]);
    });
    for (const int rc : rcs)
        if (rc != 0) return rc;
    first = 0;
    // Shares are in observation order, so the first positive entry is the smallest and, from the
    // back, the first non-negative last is the largest. Firsts 0, 12, 20 with lasts -1, 15, 29
    // give 12 and 29.
    for (const std::int32_t f : firsts)
        if (f > 0) {
            first = f;
            break;
        }
    last = ifin.nobs2;
    for (std::size_t k = T; k-- > 0;)
        if (lasts[k] >= 0) {
            last = lasts[k];
            break;
        }
    return 0;
}

int markin() {
    if (const int rc = parse({.vable = perm_notallowed, .opable = perm_allowed}); rc != 0) return rc;
    char name[40];
    findargn("name", 1, name, 33, 1);
    // Without a name() option the result goes into the local called in.
    if (optl.lastio == 0) std::strcpy(name, "in");
    const bool by = findopt("by", 2, 1) != 0;
    if (const int rc = chkopt(); rc != 0) return rc;
    char lm[34];
    if (const int rc = chklmname(lm, name); rc != 0) return rc;
    std::int32_t byv = 0, group = 0;
    if (by_grouped() && by) {
        if (const int rc = getbyinfo(byv, group); rc != 0) return rc;
    }
    // Stays the answer when no observation is selected, so the local still holds a usable range.
    std::string result = "in 1/1";
    if (ifin.nobs2 >= ifin.nobs1) {
        std::int32_t first = 0, last = -1;
        std::vector<unsigned char> flags(static_cast<std::size_t>(ifin.nobs2 - ifin.nobs1 + 1));
        const int rc = smpprocs.smpprocs_avail != 1 ? markin_smp(byv, group, flags.data(), first, last)
                                           : markin_nsmp(byv, group, flags.data(), first, last);
        if (rc != 0) return rc;
        if (first > 0) {
            if (first != ifin.nobs1 && ifin.ifclause) {
                // An if expression that depends on where the range starts
                // keeps the start of the given range.
                initialize_xeq();
                // Evaluates the if again as it would run from the narrowed start and compares it
                // with the first pass. With a given range of 1/100 and first at 11, one differing
                // flag puts the start back to 1, while last is kept.
                for (std::int32_t j = first; j <= last; ++j) {
                    const bool f = (byv <= 0 || idata(byv, j) == group) && xeq(ifprogram(), j) != 0;
                    if (f != (flags[static_cast<std::size_t>(j - ifin.nobs1)] != 0)) {
                        first = ifin.nobs1;
                        break;
                    }
                }
            }
            result = "in " + std::to_string(first) + "/" + std::to_string(last);
        }
    }
    // Any failure to store the local is returned as 950.
    return macresave(lm, result.c_str()) == 0 ? 0 : 950;
}

void register_builtins_mark(builtin_binder& b) {
    b.bind("markcmd", markcmd);
    b.bind("markout", markout);
    b.bind("markscmd", markscmd);
    b.bind("markin", markin);
}

}  // namespace talvo
