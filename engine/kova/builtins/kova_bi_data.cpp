// Kova built-ins that move values between the dataset and matrices:
// tv_data, tv_sdata, tv_store, tv_sstore, their unchecked scalar forms, and
// tv_nvar, tv_nobs, tv_estversion; with the variable look-up, the variable
// and observation specifications and the selection variable that every
// dataset built-in shares (kova_bidata.h).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/cellplace.h"
#include "engine/core/base/worksplit.h"
#include "engine/data/compress.h"
#include "engine/data/sample.h"
#include "engine/kova/builtins/kova_bidata.h"
#include "engine/lang/findvar.h"
#include "engine/lang/parser.h"
#include "engine/lang/tsops.h"
#include "engine/output/errmsg.h"

namespace talvo {

using namespace kovabi;

namespace kovabi {

// Three ways to look a name up: exact when abbrev is false, abbreviated with messages when noisy,
// and abbreviated in silence otherwise. A negative answer means not found, and m_xrc becomes 3500
// just for a noisy call, so a silent caller must test the sign and set its own error.
int stu_varindex(const char* name, bool abbrev, bool noisy) {
    int v;
    if (!abbrev) {
        v = findvarnoab(name, noisy ? 1 : 0);
    } else if (noisy) {
        v = talvo_findvar(name, 1, 0);
    } else {
        v = talvo_findvar(name, 11, 0);
        // The silent look-up can answer a number past the last variable; that is turned into a
        // negative here so that callers need just one test for failure.
        if (v > dataset.nvar) v = -111;
    }
    if (v < 0 && noisy) xrcstate.m_xrc = 3500;
    return v;
}

// True means failure here, the reverse of the usual look-up sense. On success the recipe holds the
// operators and *varno the variable they apply to. The silent form passes on the answer of
// sysrcpfindvar and leaves m_xrc alone.
bool stu_tsvarindex(recipedf* recipe, int* varno, const char* name, bool noisy) {
    if (!noisy) return sysrcpfindvar(recipe, varno, name) != 0;
    const int rc = rcpfindvar(recipe, varno, name);
    if (rc == 0 && *varno >= 1 && *varno <= dataset.nvar) return false;
    // An absent variable comes back as nvar + 1 without a message.
    if (rc == 0) {
        // The message names the variable without its operators: for L.gnp the text after the last
        // period, gnp, is reported.
        const char* dot = std::strrchr(name, '.');
        varnotfound(dot ? dot + 1 : name);
    }
    xrcstate.m_xrc = 3598;
    return true;
}

// Turns element k of a specification into a variable number, or into one of the kSel codes when
// mode asks for a selection variable. kVarFailed comes with m_xrc already set, so callers just
// return.
int getvarnum(const mobjdf* spec, i64 k, int mode) {
    if (isreal(spec)) {
        const double v = rel(spec, k);
        // The range is tested before the fraction is cut off: with 8 variables 2.7 gives variable
        // 2, while 0.9 and 8.5 are refused.
        if (v >= 1.0 && v <= static_cast<double>(dataset.nvar)) return static_cast<int>(v);
        // A missing number means no selection in both selection modes, but is an error in a
        // variable list. Zero asks for the drop-missing test only under kReadSel; a store given
        // zero fails with 3300.
        if (mode != kVarList && miss(v)) return kSelNone;
        if (mode == kReadSel && v == 0.0) return kSelDropMissing;
        xrcstate.m_xrc = 3300;
        return kVarFailed;
    }
    const strel s(spec, k);
    i64 a = 0, b = s.len;
    while (a < b && s.text[a] == ' ') ++a;
    // Leading blanks are gone by now but trailing ones still count, so a short name padded to 66
    // bytes or more is refused with 3500.
    if (b - a >= 66) {
        xrcstate.m_xrc = 3500;
        return kVarFailed;
    }
    while (b > a && s.text[b - 1] == ' ') --b;
    // A blank name means no selection. In a variable list it goes on to the look-up instead, like
    // other names.
    if (mode != kVarList && a == b) return kSelNone;
    const std::string name(s.text + a, static_cast<std::size_t>(b - a));
    const int v = stu_varindex(name.c_str(), true, true);
    return v < 0 ? kVarFailed : v;
}

// A single real missing value stands for all variables. A missing value inside a longer list does
// not, and getvarnum then refuses it.
bool allvars(const mobjdf* j) { return isreal(j) && isscalar(j) && miss(rel(j, i64{0})); }

// Fills vars in the order of the specification and keeps duplicates, since each entry becomes a
// column: {3,1,3} gives three columns. An empty specification gives an empty list and succeeds. On
// failure vars may be partly filled and must not be used.
bool fill_in_ivar(const mobjdf* j, std::vector<i32>& vars) {
    vars.clear();
    if (allvars(j)) {
        const i32 k = mvesvartoend();
        for (i32 v = 1; v <= k; ++v) vars.push_back(v);
        return true;
    }
    for (i64 k = 0; k < nel(j); ++k) {
        const int v = getvarnum(j, k, kVarList);
        if (v == kVarFailed) return false;
        vars.push_back(v);
    }
    return true;
}

// These checks chain on fail(), which sets the error and answers true, so the first test that does
// not hold ends the chain and its code is the one reported. notmat has to come first because the
// later tests look into the matrix.
bool badvarspec(const mobjdf* j) {
    return notmat(j) || notarray(j) || (!isreal(j) && !isstr(j) && fail(3255)) || (j->rows > 1 && fail(3202));
}

bool badobsspec(const mobjdf* i) {
    return notmat(i) || notarray(i) || notrealarg(i) || (i->cols != 1 && i->cols != 2 && fail(3203));
}

bool badselvar(const mobjdf* s) {
    return notmat(s) || notarray(s) || (!isreal(s) && !isstr(s) && fail(3255)) || not1x1(s);
}

// A positive sel is a variable number, and the observation stays when that variable is nonzero.
// Under kSelDropMissing every variable in *vars must have a value, so vars has to be set before
// this runs. strtest makes the test one for empty text instead of missing numbers.
bool obsplan::keeps(i32 obs) const {
    if (sel > 0) return talvo_data(sel, obs) != 0.0;
    if (sel == kSelDropMissing) {
        char buf[kStrMax + 1];
        for (const i32 v : *vars)
            if (strtest ? stalvo_data(v, obs, buf)[0] == '\0' : miss(talvo_data(v, obs))) return false;
    }
    return true;
}

// Lists the observations in the order of the ranges, so ranges that overlap give the same
// observation more than once. planobs must have filled ranges first.
std::vector<i32> obsplan::kept() const {
    std::vector<i32> out;
    for (const auto& [a, b] : ranges) {
        const i64 len = i64{b} - a + 1;
        // An empty range is legal, for example 11 to 10 in a dataset of 10 observations, and adds
        // nothing.
        if (len <= 0) continue;
        if (sel == kSelNone) {
            for (i64 o = a; o <= b; ++o) out.push_back(static_cast<i32>(o));
            continue;
        }
        const smpsplitdf sp = smp_split(len, 8192);
        // Each share writes to its own vector, so no locking is needed. Joining the vectors by
        // share number afterwards makes the order independent of which share finishes first.
        std::vector<std::vector<i32>> part(static_cast<std::size_t>(std::max(sp.T, 1)));
        for_each_share(sp, len, a, [&](int t, std::int64_t lo, std::int64_t hi) {
            std::vector<i32>& v = part[static_cast<std::size_t>(t)];
            for (std::int64_t o = lo; o < hi; ++o)
                if (keeps(static_cast<i32>(o))) v.push_back(static_cast<i32>(o));
        });
        for (const std::vector<i32>& v : part) out.insert(out.end(), v.begin(), v.end());
    }
    return out;
}

namespace {

// Row r of an observation specification as a range; false with 3300.
bool getrange(const mobjdf* i, i32 r, i32* first, i32* last) {
    // One column names a single observation, with missing meaning all of them. With two columns a
    // missing value on either side means the last observation, so with 10 observations {1,.} is 1
    // to 10 and {.,.} is just 10.
    const double n = dataset.nobs;
    if (i->cols == 1) {
        const double v = rel(i, r, 0);
        if (miss(v)) {
            *first = 1;
            *last = dataset.nobs;
            return true;
        }
        if (!(v >= 1.0 && v <= n)) return !fail(3300);
        *first = *last = static_cast<i32>(v);
        return true;
    }
    const double a = rel(i, r, 0), b = rel(i, r, 1);
    // The start may be one past the last observation, and the end may be 0, so that an empty range
    // can be written even when the dataset has no observations.
    if (miss(a)) *first = dataset.nobs;
    else if (a >= 1.0 && a <= n + 1.0) *first = static_cast<i32>(static_cast<i64>(a));
    else return !fail(3300);
    if (miss(b)) *last = dataset.nobs;
    else if (b >= 0.0 && b <= n) *last = static_cast<i32>(b);
    else return !fail(3300);
    // A length of exactly zero passes, anything shorter fails: {5,4} is an empty range, {5,3}
    // gives 3300.
    if (i64{*last} - *first + 1 < 0) return !fail(3300);
    return true;
}

}  // namespace

// Resolves every row of the specification into ranges and adds up the observations. p->sel, and
// p->vars for the drop-missing test, must be set before the call. With count false the selection
// is not applied and p->count is only the total length of the ranges.
bool planobs(const mobjdf* i, obsplan* p, bool count) {
    p->ranges.clear();
    p->count = 0;
    for (i32 r = 0; r < i->rows; ++r) {
        i32 a, b;
        if (!getrange(i, r, &a, &b)) return false;
        p->ranges.emplace_back(a, b);
        if (p->sel == kSelNone || !count) {
            p->count += i64{b} - a + 1;
        } else {
            for (i64 o = a; o <= b; ++o) p->count += p->keeps(static_cast<i32>(o)) ? 1 : 0;
        }
        // The sum is kept in 64 bits and checked after each row, because repeated ranges can add
        // up past what the 32-bit row count of a matrix can hold.
        if (p->count > 2147483647) return !fail(3300);
    }
    return true;
}

}  // namespace kovabi

namespace {

// Real specifications have no names and answer false. One period in one name is enough to send the
// whole read through the operated path.
bool hasdotsinnames(const mobjdf* j) {
    if (!isstr(j)) return false;
    for (i64 k = 0; k < nel(j); ++k) {
        const strel s(j, k);
        if (std::memchr(s.text, '.', static_cast<std::size_t>(s.len))) return true;
    }
    return false;
}

// The selection variable of a read or view, when given (argument n - 1 of
// n when n is the longer count); false with m_xrc set.
bool getsel(const mobjdf* s, int mode, obsplan* p) {
    // Without a selection argument p->sel keeps the value the plan was created with.
    if (!s) return true;
    const int v = getvarnum(s, 0, mode);
    if (v == kVarFailed) return false;
    p->sel = v;
    return true;
}

// The numeric read of tv_data with a selection: the kept observations
// listed by shares and their rows filled by shares.
void bidata_sel(int n, const mobjdf* i, const std::vector<i32>& vars, obsplan& p) {
    // Counting is turned off because kept() evaluates the selection anyway, and the size of its
    // list gives the number of rows. Counting here would run the test over the data twice.
    if (!planobs(i, &p, false)) return;
    const std::vector<i32> rows = p.kept();
    if (rows.size() > 2147483647) return void(fail(3300));
    const auto nv = static_cast<i32>(vars.size());
    mobjdf* r = m_mktmpnz(kElReal, static_cast<i32>(rows.size()), nv);
    if (!r) return;
    double* d = dbl(r);
    const std::int64_t nr = static_cast<std::int64_t>(rows.size());
    for_each_share(smp_split(nr, 8192), nr, [&](int, std::int64_t lo, std::int64_t hi) {
        for (std::int64_t k = lo; k < hi; ++k) {
            // Row k starts at d + k * nv, so shares with separate ranges of k write to separate
            // parts of the result and need no locking.
            double* row = d + k * nv;
            for (i32 c = 0; c < nv; ++c) row[c] = talvo_data(vars[static_cast<std::size_t>(c)], rows[static_cast<std::size_t>(k)]);
        }
    });
    result(n, r);
}

// The plain read of tv_data and tv_sdata.
void bidata_u(int n, bool str, const mobjdf* i, const std::vector<i32>& vars, const mobjdf* s) {
    // vars and strtest are set before planobs runs, since counting under the drop-missing test
    // reads both.
    obsplan p;
    p.vars = &vars;
    p.strtest = str;
    if (!getsel(s, kReadSel, &p)) return;
    if (!str && p.sel != kSelNone) return bidata_sel(n, i, vars, p);
    if (!planobs(i, &p)) return;
    const auto nv = static_cast<i32>(vars.size());
    // The string result is made by m_mkmat and not m_mktmpnz because cells that get no text below
    // are left as they were created.
    mobjdf* r = str ? m_mkmat(m_tname, kElString, static_cast<i32>(p.count), nv)
                    : m_mktmpnz(kElReal, static_cast<i32>(p.count), nv);
    if (!r) return;
    i64 k = 0;
    if (str) {
        // Each text is copied from its field straight into its cell.
        p.walk([&](i32 obs) {
            for (const i32 v : vars) {
                const unsigned char t = dataset.typlist[v - 1];
                if (isstrtype(t)) {
                    const auto* f = reinterpret_cast<const char*>(dtaptr(v, obs));
                    // The field is at most t bytes wide and text that fills it has no closing
                    // zero, so the length is bounded by the width.
                    const auto len = static_cast<i64>(strnlen(f, t));
                    if (len > 0 && selreplace(r, k, f, len)) return;
                }
                // The cell index moves on for numeric variables and empty texts too; otherwise
                // later texts would land in the wrong column.
                ++k;
            }
        });
        // The return inside the walk leaves just the lambda for one observation, so a failed copy
        // is noticed here through m_xrc and the partly filled matrix is given back.
        if (xrcstate.m_xrc) {
            mo_freemat(r);
            return;
        }
    } else if (p.ranges.size() == 1) {
        // One range of observations: its rows filled by blocks, each block
        // taken by whichever share is free (a share the machine holds up
        // leaves the rest to the others), the records fetched ahead, each
        // variable's place and storage type found once.
        double* d = dbl(r);
        // Selections on numeric reads have already gone to bidata_sel, so the rows here are
        // consecutive observations and row q is observation first + q. That fixed relation is what
        // lets blocks be filled in any order.
        const i32 first = p.ranges[0].first;
        std::vector<cellplace> cells;
        for (const i32 v : vars) cells.push_back(cell_place(v));
        const i32 used = usedwidth();
        const smpblocksdf bl = smp_blocks(p.count);
        for_each_block_taken(bl.nb, smp_split(p.count, 8192).T, [&](int, std::int64_t b) {
            const smpsharedf o = smp_block(bl, b, p.count);
            const std::int64_t lo = o.lo, hi = o.hi;
            for (std::int64_t q = lo; q < hi; ++q) {
                // The fetch ahead stops at the last observation of this block, so it does not run
                // into records beyond the range.
                fetch_obs(first + q + obsahead, first + hi - 1, used);
                const unsigned char* rec = obsptr(static_cast<i32>(first + q));
                double* row = d + q * nv;
                for (i32 c = 0; c < nv; ++c) row[c] = cells[static_cast<std::size_t>(c)].get(rec);
            }
        });
    } else {
        double* d = dbl(r);
        // Several ranges, or none at all, are read in sequence. The running index k depends on
        // that order, so this branch cannot be split into shares as it stands.
        p.walk([&](i32 obs) {
            for (const i32 v : vars) d[k++] = talvo_data(v, obs);
        });
    }
    result(n, r);
}

// One name of an operated read: its variable, its recipe when it carries
// operators.
struct opentry {
    i32 var;
    recipedf recipe;
    bool operated;
};

// The read of tv_data when a name carries time-series operators.
void bidata_ts(int n, const mobjdf* j, const mobjdf* i, const mobjdf* s) {
    // Every name is resolved before anything is read, so an unknown name fails before a result is
    // allocated. Names with and without operators may be mixed: only those with a period get a
    // recipe.
    std::vector<opentry> ents(static_cast<std::size_t>(nel(j)));
    for (i64 k = 0; k < nel(j); ++k) {
        opentry& e = ents[static_cast<std::size_t>(k)];
        const strel c(j, k);
        e.operated = std::memchr(c.text, '.', static_cast<std::size_t>(c.len)) != nullptr;
        if (e.operated) {
            const std::string name(c.text, static_cast<std::size_t>(c.len));
            int v = 0;
            if (stu_tsvarindex(&e.recipe, &v, name.c_str(), true)) return;
            e.var = v;
        } else {
            e.var = getvarnum(j, k, kVarList);
            if (e.var == kVarFailed) return;
        }
    }
    if (rcpxeqinit() != 0) {
        xrcstate.m_xrc = 3598;
        return;
    }
    obsplan p;
    if (!getsel(s, kReadSel, &p)) return;
    // The requested mode is remembered apart from the plan, because p.sel is reset below when the
    // drop-missing test has to be done here instead of by the plan.
    const int sel = p.sel;
    // Lags and leads may reach any observation while the values are read.
    const i32 s1 = ifin.nobss1, s2 = ifin.nobss2;
    // From here to the restore there must be no return: ifin is shared state, and leaving early
    // would leave the widened range in force. A failed plan therefore falls through with r still
    // null.
    ifin.nobss1 = 1;
    ifin.nobss2 = dataset.nobs;
    const auto value = [&](const opentry& e, i32 obs) {
        return e.operated ? rcpxeq(&e.recipe, e.var, obs) : talvo_data(e.var, obs);
    };
    // tobshasmiss: the drop-missing test on the operated values.
    const auto tkeeps = [&](i32 obs) {
        for (const opentry& e : ents)
            if (miss(value(e, obs))) return false;
        return true;
    };
    // The plan's own test would look at stored values through p.vars, which is not set here. A lag
    // can be missing where the variable is not, as L.x in observation 1, so the plan walks
    // everything and tkeeps decides.
    if (sel == kSelDropMissing) p.sel = kSelNone;
    mobjdf* r = nullptr;
    if (planobs(i, &p)) {
        if (sel == kSelDropMissing) {
            // planobs counted whole ranges, so the count is taken again with tkeeps. The filling
            // walk below applies the same test, which keeps rows and count equal.
            p.count = 0;
            p.walk([&](i32 obs) { p.count += tkeeps(obs) ? 1 : 0; });
        }
        r = m_mktmpnz(kElReal, static_cast<i32>(p.count), static_cast<i32>(ents.size()));
    }
    if (r) {
        double* d = dbl(r);
        i64 k = 0;
        p.walk([&](i32 obs) {
            if (sel == kSelDropMissing && !tkeeps(obs)) return;
            for (const opentry& e : ents) d[k++] = value(e, obs);
        });
    }
    ifin.nobss1 = s1;
    ifin.nobss2 = s2;
    if (r) result(n, r);
}

// The selection is the third argument and optional. The shapes of all arguments are checked before
// a name is looked up, so a wrong type is reported ahead of an unknown variable.
void tv_data_u(int n, bool str) {
    mvm.m_xeqerrid = str ? "tv_sdata()" : "tv_data()";
    const mobjdf* i = arg(n, 0);
    const mobjdf* j = arg(n, 1);
    const mobjdf* s = n == 3 ? arg(n, 2) : nullptr;
    if (badvarspec(j) || badobsspec(i) || (s && badselvar(s))) return;
    // A name with a period is looked up as a plain name by tv_sdata, so
    // that it always gives strings.
    if (!str && hasdotsinnames(j)) return bidata_ts(n, j, i, s);
    std::vector<i32> vars;
    if (!fill_in_ivar(j, vars)) return;
    bidata_u(n, str, i, vars, s);
}

void bitv_data(int n) { tv_data_u(n, false); }
void bitv_sdata(int n) { tv_data_u(n, true); }

// The values are always the last argument, so with a selection they move from third to fourth
// place.
void tv_store_u(int n, bool str) {
    mvm.m_xeqerrid = str ? "tv_sstore()" : "tv_store()";
    const mobjdf* i = arg(n, 0);
    const mobjdf* j = arg(n, 1);
    const mobjdf* s = n == 4 ? arg(n, 2) : nullptr;
    const mobjdf* X = arg(n, n - 1);
    if (badvarspec(j) || badobsspec(i) || (s && badselvar(s))) return;
    if (notmat(X) || notarray(X) || (str ? strarg(X) : notrealarg(X))) return;
    std::vector<i32> vars;
    if (!fill_in_ivar(j, vars)) return;
    obsplan p;
    // p.vars can stay unset: kStoreSel refuses zero, so the plan never reaches the drop-missing
    // test that would read it.
    if (!getsel(s, kStoreSel, &p) || !planobs(i, &p)) return;
    const auto nv = static_cast<i64>(vars.size());
    // The matrix must match the kept observations exactly: 3 kept observations and 2 variables
    // need a 3 by 2 matrix. The check comes before the first store, so a mismatch leaves the data
    // unchanged.
    if (X->rows != p.count || X->cols != nv) {
        xrcstate.m_xrc = 3200;
        return;
    }
    i64 r = 0;
    p.walk([&](i32 obs) {
        // A store may write to the selection variable itself and so alter which observations pass
        // during the walk. This bound keeps r inside X if more pass than were counted.
        if (r >= X->rows) return;
        for (i64 c = 0; c < nv; ++c) {
            const i32 v = vars[static_cast<std::size_t>(c)];
            // A number aimed at a string variable is passed over without an error, but its column
            // in X is still used up.
            if (str) safe_sstore(v, obs, ctext(cells(X)[r * nv + c]));
            else if (isnumtype(dataset.typlist[v - 1])) store(v, obs, dbl(X)[r * nv + c]);
        }
        ++r;
    });
    resultvoid(n);
}

void bitv_store(int n) { tv_store_u(n, false); }
void bitv_sstore(int n) { tv_store_u(n, true); }

// Observation and variable of the scalar forms when both are in the data.
bool scalarcell(const mobjdf* i, const mobjdf* j, i32* obs, i32* var) {
    // Fractions are cut before the test, so 1.9 means 1 and 0.9 means 0, which is outside. The
    // comparison is written in the negative so that a NaN is refused as well. *obs and *var are
    // set only when true is returned.
    const double o = std::trunc(first(i)), v = std::trunc(first(j));
    if (!(o >= 1.0 && o <= dataset.nobs && v >= 1.0 && v <= dataset.nvar)) return false;
    *obs = static_cast<i32>(o);
    *var = static_cast<i32>(v);
    return true;
}

void bi_tv_data(int n) {
    mvm.m_xeqerrid = "_tv_data()";
    const mobjdf* i = arg(n, 0);
    const mobjdf* j = arg(n, 1);
    if (notmat(j) || notarray(j) || notmat(i) || notarray(i) || not1x1(j) || not1x1(i) || notrealarg(j) ||
        notrealarg(i))
        return;
    i32 obs, var;
    const bool in = scalarcell(i, j, &obs, &var);
    // An observation or variable outside the data gives missing and not an error, as does a string
    // variable. The test of in has to come first, since var is unset when it is false.
    resultdbl(n, in && isnumtype(dataset.typlist[var - 1]) ? talvo_data(var, obs) : kKovaMisval);
}

void bi_tv_sdata(int n) {
    mvm.m_xeqerrid = "_tv_sdata()";
    const mobjdf* i = arg(n, 0);
    const mobjdf* j = arg(n, 1);
    if (notmat(j) || notmat(i) || notarray(j) || notarray(i) || not1x1(j) || not1x1(i) || notrealarg(j) ||
        notrealarg(i))
        return;
    i32 obs, var;
    // The buffer starts as empty text, which is the answer when the cell is outside the data.
    char buf[kStrMax + 1] = "";
    if (scalarcell(i, j, &obs, &var)) stalvo_data(var, obs, buf);
    resultstr(n, buf);
}

void bi_tv_store(int n) {
    mvm.m_xeqerrid = "_tv_store()";
    const mobjdf* i = arg(n, 0);
    const mobjdf* j = arg(n, 1);
    const mobjdf* x = arg(n, 2);
    if (notmat(j) || notmat(i) || notmat(x) || notarray(j) || notarray(i) || notarray(x) || not1x1(j) ||
        not1x1(i) || not1x1(x) || notrealarg(j) || notrealarg(i) || notrealarg(x))
        return;
    i32 obs, var;
    // A cell outside the data or a string variable makes this a quiet no-op; the caller gets the
    // normal void result either way.
    if (scalarcell(i, j, &obs, &var) && isnumtype(dataset.typlist[var - 1])) store(var, obs, first(x));
    resultvoid(n);
}

void bi_tv_sstore(int n) {
    mvm.m_xeqerrid = "_tv_sstore()";
    const mobjdf* i = arg(n, 0);
    const mobjdf* j = arg(n, 1);
    const mobjdf* s = arg(n, 2);
    if (notmat(j) || notmat(i) || notmat(s) || notarray(j) || notarray(i) || notarray(s) || not1x1(j) ||
        not1x1(i) || not1x1(s) || notrealarg(i) || notrealarg(j) || strarg(s))
        return;
    i32 obs, var;
    if (scalarcell(i, j, &obs, &var)) safe_sstore(var, obs, ctext(cells(s)[0]));
    resultvoid(n);
}

void bitv_nvar(int n) {
    mvm.m_xeqerrid = "tv_nvar()";
    // The count comes from mvesvartoend, as the list for all variables in fill_in_ivar does, so
    // the two agree.
    resultdbl(n, mvesvartoend());
}

void bitv_nobs(int n) {
    mvm.m_xeqerrid = "tv_nobs()";
    resultdbl(n, dataset.nobs);
}

void bitv_estversion(int n) {
    mvm.m_xeqerrid = "tv_estversion()";
    resultdbl(n, 1.0);
}

}  // namespace

// The slot number ties a handler to its built-in. Giving one slot to two handlers would silently
// leave the later assignment in place.
void kova_bi_data_install() {
    cbilist[87] = bitv_data;
    cbilist[114] = bitv_sdata;
    cbilist[86] = bi_tv_data;
    cbilist[115] = bi_tv_sdata;
    cbilist[117] = bitv_store;
    cbilist[118] = bitv_sstore;
    cbilist[80] = bi_tv_store;
    cbilist[116] = bi_tv_sstore;
    cbilist[84] = bitv_nvar;
    cbilist[85] = bitv_nobs;
    cbilist[409] = bitv_estversion;
}

}  // namespace talvo
