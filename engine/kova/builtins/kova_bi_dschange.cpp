// Kova built-ins that change the shape of the dataset: tv_addobs,
// _tv_addobs, tv_addvar, _tv_addvar, tv_dropvar, tv_keepvar, tv_dropobsin,
// tv_keepobsin, tv_dropobsif, tv_keepobsif, tv_updata, tv_tempname,
// tv_tempfilename; and tv_tsrevar, which makes variables holding
// time-series operated values once and finds them again.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/chars.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/data/drop_keep.h"
#include "engine/kova/builtins/kova_bidata.h"
#include "engine/lang/lexical.h"
#include "engine/lang/parser.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tsops.h"

namespace talvo {

using namespace kovabi;

namespace {

// A real 1 by 1 argument (views read through): 3102, 3253, 3204.
bool notreal1(const mobjdf* m) { return notmat(m) || notrealarg(m) || not1x1(m); }

// The counter wraps past zero: 32766 is followed by 1. Zero is what tv_updata(0) stores for
// unchanged data, so counting a change must never arrive at it.
void count_change() { datastate.updata = datastate.updata + 1 >= 32767 ? 1 : datastate.updata + 1; }

// Observations nobs+1 ... nobs+k receive . and "" unless nofill; the
// estimation-sample marker receives 0 in them.
void fillnewobs(i32 k, bool nofill) {
    // Runs before dataset.nobs is raised, and writes to records beyond the current last one. The
    // caller must already have made room for them.
    const i32 first = dataset.nobs + 1, last = dataset.nobs + k;
    if (!nofill)
        for (i32 v = 1; v <= dataset.nvar; ++v)
            for (i32 j = first; j <= last; ++j) {
                if (isstrtype(dataset.typlist[v - 1])) safe_sstore(v, j, "");
                else store(v, j, kKovaMisval);
            }
    // The marker is set to 0 even under nofill; otherwise new observations could count as part of
    // the estimation sample by whatever their records held.
    if (const i32 e = sysfindvar("(e)"))
        for (i32 j = first; j <= last; ++j) store(e, j, 0.0);
}

// 0, or the growth return code with the built-in's result left undone; -1
// with m_xrc set for an argument error.
int addobs_u(int n) {
    // The two callers differ only in what they do with a positive code: tv_addobs makes it the
    // error, _tv_addobs returns it as its value. Argument errors are reported alike by both.
    const mobjdf* c = arg(n, 0);
    if (notreal1(c)) return -1;
    bool nofill = false;
    if (n == 2) {
        const mobjdf* f = arg(n, 1);
        if (notreal1(f)) return -1;
        nofill = first(f) != 0.0;
    }
    const i64 k = int4ofdouble(first(c));
    if (k < 0) return fail(3300) ? -1 : 0;
    if (k == 0) return 0;
    // The new count, in 64 bits; one record beyond the last stays free.
    const i64 total = i64{dataset.nobs} + k;
    // A missing count is also caught here, since it converts to 2^31 - 1 and pushes the total to
    // the limit.
    if (total >= 2147483647) return fail(3300) ? -1 : 0;
    // With 100 observations, room for 105 and 10 to add, the total is 110 and the request is for
    // 110 - 105 + 1 = 6 more records, which leaves one spare.
    if (total >= dataset.maxobs)
        if (const int rc = repartobs(total - dataset.maxobs + 1); rc != 0) return rc;
    fillnewobs(static_cast<i32>(k), nofill);
    // The count is raised last, so a failed growth leaves the dataset at its old size.
    dataset.nobs = static_cast<i32>(total);
    return 0;
}

void bitv_addobs(int n) {
    mvm.m_xeqerrid = "tv_addobs()";
    const int rc = addobs_u(n);
    if (rc > 0) xrcstate.m_xrc = rc;
    if (rc == 0) resultvoid(n);
}

void bi_tv_addobs(int n) {
    mvm.m_xeqerrid = "_tv_addobs()";
    const int rc = addobs_u(n);
    if (rc >= 0) resultdbl(n, rc);
}

// The storage type of new variable i: a type name, or a string width as a
// number; 0 for none.
unsigned char getvartype(const mobjdf* types, i64 i) {
    // A single type serves all new variables; otherwise type i belongs to name i.
    const i64 k = types->cols == 1 ? 0 : i;
    if (isstr(types)) {
        const strel s(types, k);
        return cvtype(std::string(s.text, static_cast<std::size_t>(s.len)).c_str());
    }
    const int w = int4ofdouble(rel(types, k));
    // 245 is no storage type: numeric types are always named.
    return w >= 1 && w <= kStrMax ? static_cast<unsigned char>(w) : 0;
}

// The variables added: 0, the return code of the variable routine (after
// its message), or -1 with m_xrc set.
int addvar_u(int n, i32* oldnvar) {
    // Adds all the named variables or none of them. *oldnvar is set before the first is added, and
    // the new variables are then the numbers after it up to dataset.nvar.
    const mobjdf* types = arg(n, 0);
    const mobjdf* names = arg(n, 1);
    if (notmat(types) || (!isreal(types) && !isstr(types) && fail(3255)) || (types->rows != 1 && fail(3202)))
        return -1;
    if (notmat(names) || strarg(names) || (names->rows != 1 && fail(3202))) return -1;
    bool nofill = false;
    if (n == 3) {
        const mobjdf* f = arg(n, 2);
        if (notreal1(f)) return -1;
        nofill = first(f) != 0.0;
    }
    const i64 k = names->cols;
    // Types of several columns must name every variable.
    if (types->cols != 1 && types->cols < k) return fail(3200) ? -1 : 0;
    *oldnvar = dataset.nvar;
    const std::int32_t oldupdata = datastate.updata;
    int rc = 0;
    for (i64 i = 0; i < k && rc == 0; ++i) {
        const unsigned char t = getvartype(types, i);
        const strel s(names, i);
        const std::string name(s.text, static_cast<std::size_t>(s.len));
        // A bad type or name sets m_xrc itself and answers -1, so it is an error for _tv_addvar
        // too and not a returned code.
        if (t == 0 || chksinglename(name.c_str(), 1) != 0) {
            xrcstate.m_xrc = 3300;
            rc = -1;
        } else if ((rc = addvar(name.c_str(), t)) == 0) {
            s_updata(dataset.nvar);
        }
    }
    if (rc != 0) {
        // New variables are placed at the end, so lowering the count removes the ones already
        // made: if the third of four names fails, the first two go as well. The change counter is
        // put back with it.
        dataset.nvar = *oldnvar;
        datastate.updata = oldupdata;
        return rc;
    }
    if (!nofill)
        for (i32 v = *oldnvar + 1; v <= dataset.nvar; ++v)
            for (i32 j = 1; j <= dataset.nobs; ++j) {
                if (isstrtype(dataset.typlist[v - 1])) sstore(v, j, "");
                else store(v, j, kKovaMisval);
            }
    return 0;
}

void addvar_result(int n, i32 oldnvar) {
    mobjdf* r = m_mktmpnz(kElReal, 1, dataset.nvar - oldnvar);
    if (!r) return;
    // The numbers are consecutive: two variables added to a dataset of five give {6,7}.
    for (i32 v = oldnvar + 1; v <= dataset.nvar; ++v) dbl(r)[v - oldnvar - 1] = v;
    result(n, r);
}

void bitv_addvar(int n) {
    mvm.m_xeqerrid = "tv_addvar()";
    i32 oldnvar = 0;
    const int rc = addvar_u(n, &oldnvar);
    if (rc > 0) xrcstate.m_xrc = rc;
    if (rc == 0) addvar_result(n, oldnvar);
}

void bi_tv_addvar(int n) {
    mvm.m_xeqerrid = "_tv_addvar()";
    i32 oldnvar = 0;
    const int rc = addvar_u(n, &oldnvar);
    if (rc > 0) resultdbl(n, rc);
    if (rc == 0) addvar_result(n, oldnvar);
}

void dropvar_u(int n, bool keep) {
    mvm.m_xeqerrid = keep ? "tv_keepvar()" : "tv_dropvar()";
    const mobjdf* x = arg(n, 0);
    if (notmat(x) || notarray(x) || (!isreal(x) && !isstr(x) && fail(3255)) || (x->rows != 1 && fail(3202)))
        return;
    const bool all = isreal(x) && isscalar(x) && miss(first(x));
    if (x->cols == 0 || all) {
        // Dropping everything happens in two of four cases: drop with a missing value, and keep
        // with an empty list. Drop with an empty list and keep with a missing value change
        // nothing.
        if (keep == (x->cols == 0)) drop_all(0);
        return resultvoid(n);
    }
    std::vector<std::int32_t> list;
    for (i64 k = 0; k < nel(x); ++k) {
        int v;
        if (isreal(x)) {
            const double d = dbl(x)[k];
            v = miss(d) ? 0 : int4ofdouble(d);
            // The estimation-sample marker cannot be addressed by its number; it is refused like a
            // number outside the data.
            if (v < 1 || v > dataset.nvar || std::strcmp(dataset.varlist[v - 1], "(e)") == 0) v = -1;
        } else {
            // Names must be given in full, since an abbreviation could drop the wrong variable.
            // The look-up is silent, and the failure is reported as 3300 below.
            v = stu_varindex(ctext(cells(x)[k]), false, false);
        }
        if (v < 0) return void(fail(3300));
        list.push_back(v);
    }
    // drop2 takes its list from the shared vlist and not from an argument. The list is complete
    // before it is handed over, so a bad entry fails with nothing dropped.
    vlist.varlist_vr = std::move(list);
    vlist.lnvar = static_cast<std::int32_t>(vlist.varlist_vr.size());
    const int rc = drop2(keep ? 1 : 0);
    // The shared list is emptied before the return code is looked at, so that it is cleared on
    // failure too.
    vlist.varlist_vr.clear();
    vlist.lnvar = 0;
    if (rc != 0) return void(fail(rc));
    resultvoid(n);
}

void bitv_dropvar(int n) { dropvar_u(n, false); }
void bitv_keepvar(int n) { dropvar_u(n, true); }

// Deletes every observation.
void dropallobs() {
    // An already empty dataset is not counted as changed.
    if (dataset.nobs == 0) return;
    dataset.nobs = 0;
    count_change();
}

// Marks through a work variable: del(j) tells whether observation j goes.
template <class F>
void dropmarked(int n, F del) {
    // addwrkvar answers a negative return code on failure, hence the sign change. The work
    // variable holds 1 for the observations that go and 0 for those that stay.
    const int w = addwrkvar(kTypeLong, 1);
    if (w < 0) return void(fail(-w));
    for (i32 j = 1; j <= dataset.nobs; ++j) store(w, j, del(j) ? 1.0 : 0.0);
    dropobsifmarked(w);
    // The work variable is the last one, so lowering the count to w - 1 removes it. This has to
    // follow the deletion, which still reads the marks.
    dataset.nvar = w - 1;
    resultvoid(n);
}

// An observation number of tv_dropobsin: below ., rounded, 1 to nobs.
bool getobsno(double x, i32* obs) {
    // Missing becomes 0 and so fails the range test along with the numbers outside the data.
    const int o = miss(x) ? 0 : int4ofdouble(x);
    if (o < 1 || o > dataset.nobs) return !fail(3300);
    *obs = o;
    return true;
}

void dropobsin_u(int n, bool keep) {
    mvm.m_xeqerrid = keep ? "tv_keepobsin()" : "tv_dropobsin()";
    const mobjdf* x = arg(n, 0);
    if (notmat(x) || notarray(x) || notrealarg(x) || (x->cols != 1 && x->cols != 2 && fail(3200))) return;
    if (x->rows == 0 || (x->cols == 1 && x->rows == 1 && miss(dbl(x)[0]))) {
        // The same four cases as for variables: a missing value drops all or keeps all, while no
        // rows drops none or keeps none.
        if (keep == (x->rows == 0)) dropallobs();
        return resultvoid(n);
    }
    // Every number is checked before anything is marked.
    std::vector<unsigned char> listed(static_cast<std::size_t>(dataset.nobs) + 1, 0);
    for (i32 r = 0; r < x->rows; ++r) {
        i32 a, b;
        if (!getobsno(rel(x, r, 0), &a)) return;
        b = a;
        if (x->cols == 2 && !getobsno(rel(x, r, 1), &b)) return;
        if (b < a) return void(fail(3300));
        // Flags are set and not counted, so overlapping and repeated ranges do no harm. Index 0
        // stays unused, which is why the vector has nobs + 1 elements.
        std::memset(listed.data() + a, 1, static_cast<std::size_t>(b - a + 1));
    }
    // For keep the flags are reversed: keeping {2,4} out of 5 observations flags 2 to 4 and marks
    // 1 and 5 for deletion.
    dropmarked(n, [&](i32 j) { return (listed[static_cast<std::size_t>(j)] != 0) != keep; });
}

void bitv_dropobsin(int n) { dropobsin_u(n, false); }
void bitv_keepobsin(int n) { dropobsin_u(n, true); }

void dropobsif_u(int n, bool keep) {
    mvm.m_xeqerrid = keep ? "tv_keepobsif()" : "tv_dropobsif()";
    const mobjdf* x = arg(n, 0);
    // The vector needs one row for each observation, because row j - 1 decides about observation j
    // without further bounds checks.
    if (notmat(x) || notarray(x) || notrealarg(x) || (x->cols != 1 && fail(3203)) || (x->rows != dataset.nobs && fail(3200)))
        return;
    dropmarked(n, [&](i32 j) { return (dbl(x)[j - 1] != 0.0) != keep; });
}

void bitv_dropobsif(int n) { dropobsif_u(n, false); }
void bitv_keepobsif(int n) { dropobsif_u(n, true); }

void bitv_updata(int n) {
    mvm.m_xeqerrid = "tv_updata()";
    if (n == 0) return resultdbl(n, datastate.updata);
    const mobjdf* v = arg(n, 0);
    if (notmat(v) || notarray(v) || notrealarg(v) || not1x1(v)) return;
    // A nonzero argument counts one more change whatever its size. Zero declares the data
    // unchanged and also sets newdata.
    if (dbl(v)[0] != 0.0) {
        count_change();
    } else {
        datastate.updata = 0;
        datastate.newdata = 1;
    }
    resultvoid(n);
}

// Answers a row of k names, one name when no count is given. A count of 0 is accepted and gives a
// matrix of 1 row and no columns.
void tempname_u(int n, bool files) {
    mvm.m_xeqerrid = files ? "tv_tempfilename()" : "tv_tempname()";
    i64 k = 1;
    if (n == 1) {
        const mobjdf* c = arg(n, 0);
        if (notreal1(c)) return;
        // A missing count is no count: it would ask for 2^31 - 1 names.
        if (miss(first(c))) return void(fail(3300));
        k = int4ofdouble(first(c));
        if (k < 0) return void(fail(3300));
    }
    mobjdf* r = m_mkmat(m_tname, kElString, 1, static_cast<i32>(k));
    if (!r) return;
    std::vector<char> buf(kTmpfnSize);
    for (i64 i = 0; i < k; ++i) {
        if (files) mktmpfn(buf.data());
        else mktmpvn(buf.data());
        // The matrix is still owned here, so a failed copy must free it before leaving.
        if (selreplace(r, i, buf.data(), static_cast<i64>(std::strlen(buf.data())))) {
            mo_freemat(r);
            return;
        }
    }
    result(n, r);
}

void bitv_tempname(int n) { tempname_u(n, false); }
void bitv_tempfilename(int n) { tempname_u(n, true); }

// --- tv_tsrevar --------------------------------------------------------------

// A new variable holding the operated values of src: its number, or -1.
int makenewvar(const recipedf& recipe, int src, const std::string& opname) {
    // On failure a variable may already have been added. It is not removed here; the caller does
    // that through tsrevarabort.
    if (rcpxeqinit() != 0) return -1;
    char tmp[kTmpvnSize];
    mktmpvn(tmp);
    // The storage type is worked out from the source's type and the recipe, since an operated
    // value may not fit the type of its source.
    if (addvar(tmp, rcptype(dataset.typlist[src - 1], &recipe)) != 0) return -1;
    const i32 v = dataset.nvar;
    std::memcpy(dataset.fmtlist[v - 1], dataset.fmtlist[src - 1], kFmtSize);
    // Lags and leads may reach any observation.
    const i32 s1 = ifin.nobss1, s2 = ifin.nobss2;
    // The range in ifin is shared with the rest of the program and is put back right after the
    // loop, before anything that can return.
    ifin.nobss1 = 1;
    ifin.nobss2 = dataset.nobs;
    for (i32 j = 1; j <= dataset.nobs; ++j) store(v, j, rcpxeq(&recipe, src, j));
    ifin.nobss1 = s1;
    ifin.nobss2 = s2;
    // The operated name is saved with the variable under tsrevar; this is the mark by which a
    // later call can find the variable and use it again.
    if (charsave(tmp, "tsrevar", opname.c_str()) != 0) return -1;
    return v;
}

// Drops the variables this call made (with their characteristics and
// labels) and fails with 3598.
void tsrevarabort(i32 before) {
    // The characteristics are removed by variable name, so this must happen while the variables
    // are still within the count. Lowering it then drops the variables themselves.
    for (i32 v = before + 1; v <= dataset.nvar; ++v) charrm(dataset.varlist[v - 1]);
    dataset.nvar = before;
    xrcstate.m_xrc = 3598;
}

void bitv_tsrevar(int n) {
    mvm.m_xeqerrid = "tv_tsrevar()";
    const mobjdf* x = arg(n, 0);
    if (notmat(x) || strarg(x) || (x->rows != 1 && fail(3202))) return;
    mobjdf* r = m_mktmpnz(kElReal, 1, x->cols);
    if (!r) return;
    // Everything after this number was made by this call, which is what an abort may remove.
    // Variables found from earlier calls have lower numbers and survive.
    const i32 before = dataset.nvar;
    for (i64 k = 0; k < nel(x); ++k) {
        const strel s(x, k);
        const std::string text(s.text, static_cast<std::size_t>(s.len));
        recipedf recipe{};
        int src = 0, v = 0;
        if (stu_tsvarindex(&recipe, &src, text.c_str(), true)) {
            v = -1;
        } else if (rcptrivial(recipe)) {
            v = src;
        } else {
            // The key is built from the parsed recipe and the full variable name, not from the
            // typed text, so an abbreviated name leads to the same variable as the full one.
            const std::string opname = std::string(rcpstr(&recipe, 1)) + dataset.varlist[src - 1];
            char name[kVarNameSize];
            if (revarfind(name, opname.c_str()) != 0) v = findvarnoab(name, 1);
            else v = makenewvar(recipe, src, opname);
        }
        // A failure in one name undoes the whole call, and the error ends up as 3598 whichever
        // step failed.
        if (v < 0) {
            mo_freemat(r);
            return tsrevarabort(before);
        }
        dbl(r)[k] = v;
    }
    // Reached only when every name succeeded, so an aborted call leaves i_nvar as it was.
    dataset.i_nvar = dataset.nvar;
    result(n, r);
}

}  // namespace

// The slots of the observation built-ins do not run in pairs: 251 and 252 are the two drop forms,
// 253 and 254 the two keep forms.
void kova_bi_dschange_install() {
    cbilist[243] = bitv_addobs;
    cbilist[244] = bi_tv_addobs;
    cbilist[245] = bitv_addvar;
    cbilist[246] = bi_tv_addvar;
    cbilist[249] = bitv_dropvar;
    cbilist[250] = bitv_keepvar;
    cbilist[251] = bitv_dropobsin;
    cbilist[253] = bitv_keepobsin;
    cbilist[252] = bitv_dropobsif;
    cbilist[254] = bitv_keepobsif;
    cbilist[255] = bitv_updata;
    cbilist[247] = bitv_tempname;
    cbilist[248] = bitv_tempfilename;
    cbilist[146] = bitv_tsrevar;
}

}  // namespace talvo
