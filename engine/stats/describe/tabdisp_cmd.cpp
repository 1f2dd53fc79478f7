// tabdisp (handler sttable): a table of the values of up to five cell
// variables by one to three dimension variables and up to four by()
// variables. Owns the parse, the sample, the sorted distinct values of the
// dimensions, the display formats, the minimum widths, the value texts and
// the cell lookup; the layouts are in tabdisp_layout.cpp.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/vallab.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/datefmt.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"
#include "engine/statfn/storage_conv.h"
#include "engine/stats/describe/tabdisp.h"

namespace talvo {

namespace {

// Reads the command into one tabdispdf, settles formats and widths, and hands it to the layout for
// one, two or three dimension variables. Each dimension is reduced to a sorted list holding one
// observation per distinct value, and a table position is a set of indices into those lists. The
// order is fixed: formats, sample, distinct lists, minimum widths, cell index, layout, since each
// step reads what the one before left behind. The layouts come back here for value texts through
// loadtvar and patchtotal and for cells through findcell.
inline int brk() { return breakcode(); }

std::string strval(std::int32_t var, std::int32_t obs) {
    // The extra byte holds the terminator of a string of the longest length.
    char buf[kStrMax + 1];
    return stalvo_data(var, obs, buf);
}

// -1, 0, 1: the value of r at obs a against that at obs b, in the order of
// the distinct-value lists.
int cmpr(const tabdispdf& t, const tvardf& r, std::int32_t a, std::int32_t b) {
    if (r.isstr) {
        const std::string x = strval(r.var, a), y = strval(r.var, b);
        if (x == y) return 0;
        // Empty strings go last, in the place the system missing value takes for numbers, so a row
        // that may be labelled as the total ends up at the bottom.
        if (x.empty()) return 1;
        if (y.empty()) return -1;
        return x < y ? -1 : 1;
    }
    const double x = talvo_data(r.var, a), y = talvo_data(r.var, b);
    if (x == y) return 0;
    // Under dotz the plain numeric order already puts .z last, and .z is then the value that
    // loadtvar treats as the total.
    if (!t.dotz) {
        // The system missing value sorts after .a ... .z.
        const double dot = misval_code(0);
        if (x == dot) return 1;
        if (y == dot) return -1;
    }
    return x < y ? -1 : 1;
}

// Builds the distinct list by insertion and needs t.samp and t.dotz to be set. Observations 1, 2,
// 3 with values 5, 2, 5 give the list {2, 1}: value 2 is represented by observation 2, and value 5
// by observation 1, the first to show it.
int setmargin(tabdispdf& t, tvardf& r) {
    r.vals.clear();
    if (!r.var) return 0;
    for (std::int32_t obs : t.samp) {
        if (const int rc = brk(); rc) return rc;
        const auto it = std::lower_bound(r.vals.begin(), r.vals.end(), obs,
                                         [&](std::int32_t e, std::int32_t o) { return cmpr(t, r, e, o) < 0; });
        // Repeated values leave before the limit is tested, so a full pool fails on a new value
        // and not on one already listed.
        if (it != r.vals.end() && cmpr(t, r, *it, obs) == 0) continue;
        if (t.poolleft == 0) return error(134);
        // One pool serves all the dimensions, so 2000 distinct rows leave room for 1000 distinct
        // values in the others together.
        --t.poolleft;
        r.vals.insert(it, obs);
    }
    return 0;
}

// The index of the value at obs in r's list (it is always there).
std::int32_t marginfind(const tabdispdf& t, const tvardf& r, std::int32_t obs) {
    // The comparison must be the one setmargin sorted with. Changing dotz or the list between the
    // two calls would make the search land on a wrong index.
    const auto it = std::lower_bound(r.vals.begin(), r.vals.end(), obs,
                                     [&](std::int32_t e, std::int32_t o) { return cmpr(t, r, e, o) < 0; });
    return static_cast<std::int32_t>(it - r.vals.begin());
}

// The display format of a numeric variable shaped to width w.
int makeformat(std::string* out, std::int32_t var, int w, const std::string& ufmt) {
    std::string f = dataset.fmtlist[var - 1];
    fmtdescdf d{};
    if (chkfmt(f.c_str(), 1, &d)) return error(120);
    // The user's format does not replace a date format, because the number would then no longer
    // read as a date.
    if (!ufmt.empty() && !d.datetype) {
        f = ufmt;
        if (chkfmt(f.c_str(), 1, &d)) return error(120);
    }
    if (w < d.width) {
        // A format wider than the field is narrowed, not left to overflow; a date format is
        // rebuilt to fit w.
        if (d.datetype) {
            char buf[16];
            fmttchopped(buf, d.datetype, w);
            f = buf;
        } else {
            const auto dp = f.find('.');
            std::string g;
            // The part from the point on is kept, so %12.2f in a field of 10 becomes %10.2f. A
            // format without a point, or one chkfmt rejects after the change, falls back to a
            // general format at most 9 wide.
            if (dp != std::string::npos) g = "%" + std::to_string(w) + f.substr(dp);
            if (g.empty() || chkfmt(g.c_str(), 1)) g = "%" + std::to_string(std::min(w, 9)) + ".0g";
            f = g;
        }
    }
    *out = f;
    return 0;
}

// Clears what an earlier call may have left, then looks up value label and format. String
// variables get neither, since their text is shown directly.
int fillin(tvardf& r, int w, const std::string& ufmt) {
    r.lab = nullptr;
    r.fmt.clear();
    r.isstr = false;
    if (!r.var) return 0;
    r.isstr = isstrtype(dataset.typlist[r.var - 1]);
    if (r.isstr) return 0;
    if (dataset.lbllist[r.var - 1][0]) r.lab = vlfind(dataset.lbllist[r.var - 1]);
    return makeformat(&r.fmt, r.var, w, ufmt);
}

int fmtwidth(std::int32_t var) {
    // Strings count as width 0, so they do not widen the first estimate of a field; their actual
    // texts are measured later.
    if (!var || isstrtype(dataset.typlist[var - 1])) return 0;
    return std::max(0, stfmtwidth(dataset.fmtlist[var - 1]));
}

int lengthofcell(const tabdispdf& t, const tvardf& r, std::int32_t obs, int kind) {
    tvaldf v = loadtvar(t, kind, r, obs);
    // Labels are measured after the total or missing text is put in, so a column holding "Total"
    // is at least five wide.
    if (kind == 1) patchtotal(t, v);
    return static_cast<int>(v.text.size());
}

int findtvarwid(const tabdispdf& t, const tvardf& r) {
    int w = 0;
    if (!r.var) return 0;
    for (std::int32_t obs : r.vals) w = std::max(w, lengthofcell(t, r, obs, 1));
    return w;
}

// Needs the list of column values, so it runs after setmargin. The widest cell is stored unclamped
// because dspcell uses it to centre numbers as a block, while the minimum width also covers the
// column labels and stays within 4 to 20.
int setmincellwid(tabdispdf& t) {
    int widest = 0;
    for (std::int32_t obs : t.samp) {
        if (const int rc = brk(); rc) return rc;
        for (int k = 0; k < t.ncell; ++k) widest = std::max(widest, lengthofcell(t, t.cell[k], obs, 0));
    }
    t.widestcell = widest;
    t.mincellwid = std::clamp(std::max(widest, findtvarwid(t, t.col)), 4, 20);
    return 0;
}

// Reads name(varlist) into consecutive records; the count.
int findvlopt(tvardf* first, const char* name, int min, int max) {
    // Five slots match the largest max passed here, the one for cellvar(). Records beyond the
    // count keep var at 0, which the rest of the code reads as unused.
    int vars[5] = {0, 0, 0, 0, 0};
    const int n = findvlist(name, min, vars, max);
    for (int k = 0; k < n; ++k) first[k].var = vars[k];
    return n;
}

// A width option: its value into *w and the given flag cleared, or the
// range message and 198.
int widthopt(const char* name, int min, int lo, int hi, int* w, bool* dflt) {
    // The smallest int marks an absent option, so an explicit 0 or negative width is still seen
    // and meets the range check.
    constexpr int kAbsent = std::numeric_limits<int>::min();
    const int v = findopta(name, min, kAbsent);
    if (v == kAbsent) return 0;
    if (const int rc = chkrange(name, v, lo, hi); rc) return rc;
    *w = v;
    *dflt = false;
    return 0;
}

int sttable_u() {
    if (const int rc = parse({.vable = perm_required, .byable = perm_allowed, .opable = perm_allowed}); rc)
        return rc;
    if (vlist.lnvar > 3) return error(103);
    // Done before the first option is looked up, so every search below starts from the reset
    // options.
    if (bystate.byvar) resetopt();
    tabdispdf t;
    t.nby = findvlopt(t.by, "by", 2, 4);
    t.ncell = findvlopt(t.cell, "cellvar", 1, 5);
    if (const int rc = widthopt("stubwidth", 5, 4, 40, &t.SW, &t.swdef); rc) return rc;
    if (const int rc = widthopt("cellwidth", 5, 4, 20, &t.CW, &t.cwdef); rc) return rc;
    if (const int rc = widthopt("csepwidth", 4, 1, 10, &t.CS, &t.csdef); rc) return rc;
    if (const int rc = widthopt("scsepwidth", 5, 1, 10, &t.SS, &t.ssdef); rc) return rc;
    t.center = findopt("center", 3, 0) == 1;
    t.totals = findopt("totals", 1, 0) == 1;
    t.left = findopt("left", 1, 0) == 1;
    char fbuf[64] = {0};
    findargn("format", 1, fbuf, 50, 1);
    if (fbuf[0]) {
        fmtdescdf d{};
        if (std::strlen(fbuf) > 48 || chkfmt(fbuf, 1, &d)) return error(120);
        t.ufmt = fbuf;
        // A wide display format raises the cell width only when cellwidth() was not given: %14.2f
        // gives 14, and anything above 20 stops at 20.
        if (t.cwdef && d.width > 10) t.CW = std::min(d.width, 20);
    }
    t.missing = findopt("missing", 1, 0) == 1;
    t.concise = findopt("concise", 3, 0) == 1;
    t.dotz = findopt("dotz", 4, 0) == 1;
    if (const int rc = chkopt(); rc) return rc;
    if (t.ncell == 0) return required("cellvar()");

    tvardf* dims[3] = {&t.row, &t.col, &t.scol};
    for (int k = 0; k < vlist.lnvar; ++k) dims[k]->var = vlist.varlist_vr[static_cast<std::size_t>(k)];
    // These widths are provisional. They are made as wide as the variables' own formats, within
    // the limits, so that makeformat does not narrow a format without need.
    if (t.swdef) {
        int w = std::max(t.SW, fmtwidth(t.row.var));
        for (int k = 0; k < t.nby; ++k) w = std::max(w, fmtwidth(t.by[k].var));
        t.SW = std::min(w, 40);
    }
    if (t.cwdef) {
        int w = t.CW;
        for (int k = 0; k < t.ncell; ++k) w = std::max(w, fmtwidth(t.cell[k].var));
        t.CW = std::min(w, 20);
    }
    // An empty user format is passed for the dimensions, so format() acts on the cell variables
    // alone.
    for (tvardf* r : {&t.row, &t.col, &t.scol, &t.by[0], &t.by[1], &t.by[2], &t.by[3]})
        if (const int rc = fillin(*r, t.SW, ""); rc) return rc;
    for (int k = 0; k < t.ncell; ++k)
        if (const int rc = fillin(t.cell[k], t.CW, t.ufmt); rc) return rc;
    // The formats are built now, so the provisional widths go back to the defaults; the final ones
    // come from the lengths of the actual texts.
    if (t.swdef) t.SW = 9;
    if (t.cwdef) t.CW = 10;

    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (const int rc = brk(); rc) return rc;
        if (!ifin.ifclause || selobs(j)) t.samp.push_back(j);
    }
    if (t.samp.empty()) return error(2000);
    // Comes after the sample is complete, since setmargin reads it, and before any width is
    // measured over the distinct lists.
    for (tvardf* r : {&t.row, &t.col, &t.scol, &t.by[0], &t.by[1], &t.by[2], &t.by[3]})
        if (const int rc = setmargin(t, *r); rc) return rc;
    if (const int rc = setmincellwid(t); rc) return rc;
    setminstubwid(t);
    // This stub width holds for table1; table2 and table3 start again from minstubwid when the
    // option was not given.
    if (t.swdef) t.SW = std::max(9, t.minstubwid);
    buildcellindex(t);
    switch (vlist.lnvar) {
    case 1: return table1(t);
    case 2: return table2(t);
    default: return table3(t);
    }
}

}  // namespace

tvaldf loadtvar(const tabdispdf& t, int kind, const tvardf& r, std::int32_t obs) {
    // The fresh record is blank and special, so each early return below means "nothing to show"
    // unless it has set a text.
    tvaldf v;
    v.isstr = r.isstr;
    if (!r.var || obs <= 0) return v;
    if (r.isstr) {
        v.text = strval(r.var, obs);
        v.empty = v.text.empty();
        return v;
    }
    const double x = talvo_data(r.var, obs);
    v.value = x;
    if (kind == 0) {
        // In a cell any missing value is blank unless missing was asked for. In a label only the
        // one value standing for the total is blank, and the other missing codes appear as
        // themselves.
        if (ismissing(x) && !t.missing) return v;
    } else if (x == misval_code(t.dotz ? 26 : 0)) {
        return v;
    }
    v.empty = false;
    char buf[512];
    std::string s = safereforms(buf, r.fmt.c_str(), x);
    // The formatted number loses its padding because the layouts align it again and the width
    // measurements need the bare length.
    const auto a = s.find_first_not_of(' ');
    const auto b = s.find_last_not_of(' ');
    v.text = a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    char lab[246];
    // A value label replaces the number and leaves special set, which tells the layouts to treat
    // it as text that may be cut.
    if (r.lab && vlfindzval(r.lab, lab, sizeof lab, x)) v.text = lab;
    else v.special = false;
    return v;
}

int patchtotal(const tabdispdf& t, tvaldf& v) {
    // Numbers and labelled values pass through unchanged. The result 1 is given only for "Total",
    // and dsprowstub uses it to set that row apart.
    if (!v.special || !v.text.empty()) return 0;
    if (t.totals) {
        v.text = "Total";
        return 1;
    }
    v.text = !v.isstr && t.dotz ? ".z" : ".";
    return 0;
}

// Also called by table3 once the supercolumn has become a by() variable, since its labels then
// share the stub.
void setminstubwid(tabdispdf& t) {
    int w = findtvarwid(t, t.row);
    for (int k = 0; k < t.nby; ++k) w = std::max(w, findtvarwid(t, t.by[k]));
    t.minstubwid = std::clamp(w, 4, 40);
}

void buildcellindex(tabdispdf& t) {
    t.cellindex.clear();
    const tvardf* dims[7] = {&t.row, &t.col, &t.scol, &t.by[0], &t.by[1], &t.by[2], &t.by[3]};
    for (std::int32_t obs : t.samp) {
        std::vector<std::int32_t> key;
        // Unused dimensions hold 0 in the key, so the key has seven parts whatever the command
        // names.
        for (const tvardf* r : dims) key.push_back(r->var ? marginfind(t, *r, obs) : 0);
        // emplace leaves an existing entry alone, so when several observations share a combination
        // the first in the sample supplies the cell.
        t.cellindex.emplace(std::move(key), obs);
    }
}

std::int32_t findcell(const tabdispdf& t, const tposdf& pos) {
    // The parts must stand in the same order as in buildcellindex, and unused dimensions are
    // forced to 0 whatever pos holds for them.
    const std::vector<std::int32_t> key = {t.row.var ? pos.row : 0, t.col.var ? pos.col : 0,
                                           t.scol.var ? pos.scol : 0, t.by[0].var ? pos.by[0] : 0,
                                           t.by[1].var ? pos.by[1] : 0, t.by[2].var ? pos.by[2] : 0,
                                           t.by[3].var ? pos.by[3] : 0};
    const auto it = t.cellindex.find(key);
    return it == t.cellindex.end() ? 0 : it->second;
}

bool cellismiss(const tabdispdf& t, const tposdf& pos, int k) {
    const std::int32_t obs = findcell(t, pos);
    // A combination without an observation and one whose value shows blank count alike, which is
    // how concise drops rows.
    return obs == 0 || loadtvar(t, 0, t.cell[k], obs).empty;
}

int sttable() {
    outlev_keeper keep;
    const int rc = sttable_u();
    // A negative result from the body is reported as 0; positive codes pass through to the caller.
    return rc < 0 ? 0 : rc;
}

void register_builtins_tabdisp(builtin_binder& b) { b.bind("sttable", sttable); }

}  // namespace talvo
