// Kova built-ins that look variables up and read or change their metadata:
// tv_varindex, _tv_varindex, tv_varname, tv_vartype, tv_isnumvar,
// tv_isstrvar, tv_varrename, tv_varformat, tv_isfmt, tv_isnumfmt,
// tv_isstrfmt, tv_varlabel, tv_varvaluelabel and tv_isname.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/base/chars.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/vallab.h"
#include "engine/data/compress.h"
#include "engine/data/sort.h"
#include "engine/kova/builtins/kova_bidata.h"
#include "engine/lang/lexical.h"
#include "engine/lang/tokenizer.h"

namespace talvo {

using namespace kovabi;

namespace {

// The text of a string 1 by 1 argument, read through the view when it is one.
std::string text1(const mobjdf* m) {
    // The length comes from the view, not from a search for a terminator, so a zero byte inside
    // the text stays in the string. Element 0 is read without a check here; callers first make
    // sure the argument is a 1 by 1 string.
    const strel s(m, 0);
    return std::string(s.text, static_cast<std::size_t>(s.len));
}

// A string 1 by 1 argument: 3102, 3103, 3254, 3204.
bool notstr1(const mobjdf* m) { return notmat(m) || notarray(m) || strarg(m) || not1x1(m); }

// The single-variable argument: a number rounded to the nearest integer, or
// an exact name. The variable, or 0 with m_xrc set.
i32 getsinglevar(const mobjdf* m) {
    // fail() yields true after recording its code, so it can end a chain of checks: the first test
    // that fails sets the error and the rest are skipped.
    if (notmat(m) || notarray(m) || not1x1(m) || (!isreal(m) && !isstr(m) && fail(3255))) return 0;
    if (isreal(m)) {
        // Halves round up: 2.5 picks variable 3 and 0.5 picks variable 1, while 0.4 becomes 0 and
        // is refused.
        const double r = std::floor(first(m) + 0.5);
        // Written as a negated range test so that a NaN, for which both comparisons are false, is
        // refused too.
        if (!(r >= 1.0 && r <= dataset.nvar)) {
            xrcstate.m_xrc = 3300;
            return 0;
        }
        return static_cast<i32>(r);
    }
    // Abbreviations are off and errors are reported. Variable numbers start at 1, which leaves 0
    // free to mean failure.
    const int v = stu_varindex(text1(m).c_str(), false, true);
    return v < 0 ? 0 : v;
}

// Shared body of the two lookup built-ins. With noisy set, one name that is not found ends the
// whole call with an error; without it, that element becomes missing and the others are still
// looked up.
void varindex_u(int n, bool noisy) {
    mvm.m_xeqerrid = noisy ? "tv_varindex()" : "_tv_varindex()";
    const mobjdf* s = arg(n, 0);
    bool abbrev = false;
    if (n == 2) {
        const mobjdf* a = arg(n, 1);
        if (notmat(a) || notrealarg(a) || not1x1(a)) return;
        abbrev = first(a) != 0.0;
    }
    // A row of names is accepted, and the result has the same shape, so element k of the result
    // answers name k.
    if (notmat(s) || notarray(s) || strarg(s) || (s->rows > 1 && fail(3202))) return;
    mobjdf* r = m_mktmpnz(kElReal, s->rows, s->cols);
    if (!r) return;
    mvesvartoend();
    for (i64 k = 0; k < nel(s); ++k) {
        const char* name = ctext(cells(s)[k]);
        const int v = stu_varindex(name, abbrev, noisy);
        if (v < 0 && noisy) {
            // The matrix still belongs to this function until result() takes it, so an early
            // return has to free it.
            mo_freemat(r);
            return;
        }
        dbl(r)[k] = v < 0 ? kKovaMisval : v;
    }
    result(n, r);
}

void bitv_varindex(int n) { varindex_u(n, true); }
void bi_tv_varindex(int n) { varindex_u(n, false); }

// Gives the names for a row of variable numbers. With a nonzero second argument, a variable's
// "tsrevar" characteristic, when it has one, is returned in place of its name.
void bitv_varname(int n) {
    mvm.m_xeqerrid = "tv_varname()";
    const mobjdf* k = arg(n, 0);
    if (notmat(k) || notrealarg(k) || (k->rows > 1 && fail(3202))) return;
    bool ts = false;
    if (n == 2) {
        const mobjdf* f = arg(n, 1);
        if (notmat(f) || notrealarg(f) || not1x1(f)) return;
        ts = first(f) != 0.0;
    }
    // The numbers are all checked before the result matrix is made, so a bad one can return with
    // nothing to free.
    std::vector<i32> vars;
    for (i64 c = 0; c < nel(k); ++c) {
        const double v = rel(k, c);
        if (!(v >= 1.0 && v <= dataset.nvar)) {
            xrcstate.m_xrc = 3300;
            return;
        }
        // The fraction is dropped here, while getsinglevar rounds: 2.7 gives variable 2 here and 3
        // there.
        vars.push_back(static_cast<i32>(v));
    }
    mobjdf* r = m_mkmat(m_tname, kElString, k->rows, k->cols);
    if (!r) return;
    for (std::size_t c = 0; c < vars.size(); ++c) {
        const char* name = dataset.varlist[vars[c] - 1];
        const char* op = ts ? stcharptr(name, "tsrevar") : nullptr;
        // An absent or empty characteristic falls back to the variable's own name.
        const char* t = op && *op ? op : name;
        if (selreplace(r, static_cast<i64>(c), t, static_cast<i64>(std::strlen(t)))) {
            mo_freemat(r);
            return;
        }
    }
    result(n, r);
}

void bitv_vartype(int n) {
    mvm.m_xeqerrid = "tv_vartype()";
    const i32 v = getsinglevar(arg(n, 0));
    if (v) resultstr(n, exvtype(dataset.typlist[v - 1]));
}

void bitv_isnumvar(int n) {
    mvm.m_xeqerrid = "tv_isnumvar()";
    const i32 v = getsinglevar(arg(n, 0));
    // Codes above 245 count as numeric, and tv_isstrvar takes those below it.
    if (v) resultdbl(n, dataset.typlist[v - 1] > 245 ? 1.0 : 0.0);
}

void bitv_isstrvar(int n) {
    mvm.m_xeqerrid = "tv_isstrvar()";
    const i32 v = getsinglevar(arg(n, 0));
    if (v) resultdbl(n, dataset.typlist[v - 1] < 245 ? 1.0 : 0.0);
}

void bitv_varrename(int n) {
    mvm.m_xeqerrid = "tv_varrename()";
    const i32 v = getsinglevar(arg(n, 0));
    if (!v) return;
    const mobjdf* s = arg(n, 1);
    if (notstr1(s)) return;
    const std::string name = text1(s);
    // Both name checks come before sysrenam, so a refused name leaves the variable untouched.
    if (chksinglename(name.c_str(), 0) != 0) return void(fail(3500));
    if (sysfindvar(name.c_str()) != 0) return void(fail(3300));
    if (const int rc = sysrenam(v, name.c_str()); rc != 0) return void(fail(rc));
    resultvoid(n);
}

void bitv_varformat(int n) {
    mvm.m_xeqerrid = "tv_varformat()";
    const i32 v = getsinglevar(arg(n, 0));
    if (!v) return;
    // With one argument the call only reads; a second argument makes it a change. The label
    // built-ins below work the same way.
    if (n == 1) return resultstr(n, dataset.fmtlist[v - 1]);
    const mobjdf* f = arg(n, 1);
    if (notstr1(f)) return;
    const std::string fmt = text1(f);
    // The size test leaves room for the terminator, so the copy below never cuts a format short.
    // The kind passed to chkfmt must suit the variable: 2 for string, 1 for numeric.
    if (fmt.size() >= kFmtSize || chkfmt(fmt.c_str(), isstrtype(dataset.typlist[v - 1]) ? 2 : 1) != 0)
        return void(fail(3300));
    stccpy(dataset.fmtlist[v - 1], fmt.c_str(), kFmtSize);
    resultvoid(n);
}

// kinds is a bit mask: 1 numeric, 2 string, 3 either. A bad format is an answer of 0, not an
// error; only an unsuitable argument raises one.
void bitv_isfmt_u(int n, int kinds, const char* id) {
    mvm.m_xeqerrid = id;
    const mobjdf* s = arg(n, 0);
    if (notstr1(s)) return;
    const std::string fmt = text1(s);
    resultdbl(n, fmt.size() < kFmtSize && chkfmt(fmt.c_str(), kinds) == 0 ? 1.0 : 0.0);
}

void bitv_isfmt(int n) { bitv_isfmt_u(n, 3, "tv_isfmt()"); }
void bitv_isnumfmt(int n) { bitv_isfmt_u(n, 1, "tv_isnumfmt()"); }
void bitv_isstrfmt(int n) { bitv_isfmt_u(n, 2, "tv_isstrfmt()"); }

void bitv_varlabel(int n) {
    mvm.m_xeqerrid = "tv_varlabel()";
    const i32 v = getsinglevar(arg(n, 0));
    if (!v) return;
    if (n == 1) {
        const char* l = ptrvarlab(dataset.varlist[v - 1]);
        // A variable without a label reads as an empty string.
        return resultstr(n, l ? l : "");
    }
    const mobjdf* l = arg(n, 1);
    if (notstr1(l)) return;
    std::string text = text1(l);
    // Longer labels are cut, not refused: of 95 bytes the first 80 are kept.
    if (text.size() > 80) text.resize(80);
    if (const int rc = putvarlab(v, text.c_str()); rc != 0) return void(fail(rc));
    resultvoid(n);
}

void bitv_varvaluelabel(int n) {
    mvm.m_xeqerrid = "tv_varvaluelabel()";
    const i32 v = getsinglevar(arg(n, 0));
    if (!v) return;
    if (n == 1) return resultstr(n, dataset.lbllist[v - 1]);
    const mobjdf* s = arg(n, 1);
    if (notstr1(s)) return;
    // Tested only when setting, so the call can still read the entry of a string variable.
    if (isstrtype(dataset.typlist[v - 1])) return void(fail(181));
    const std::string name = text1(s);
    // An empty name skips the name check and detaches the label. The name is not looked up among
    // the existing labels, so it may be attached before its table is defined.
    if (!name.empty() && chksinglename(name.c_str(), 0) != 0) return void(fail(3300));
    stccpy(dataset.lbllist[v - 1], name.c_str(), kVarNameSize);
    resultvoid(n);
}

void bitv_isname(int n) {
    mvm.m_xeqerrid = "tv_isname()";
    const mobjdf* s = arg(n, 0);
    if (notstr1(s)) return;
    resultdbl(n, chksinglename(text1(s).c_str(), 0) == 0 ? 1.0 : 0.0);
}

}  // namespace

// The slot number is what ties a built-in to its callers, so a function must keep its slot. Slots
// 267 to 272 belong to the value label built-ins; reusing one would replace whichever function was
// installed first.
void kova_bi_varinfo_install() {
    cbilist[111] = bitv_varindex;
    cbilist[112] = bi_tv_varindex;
    cbilist[144] = bitv_varname;
    cbilist[256] = bitv_vartype;
    cbilist[257] = bitv_isnumvar;
    cbilist[258] = bitv_isstrvar;
    cbilist[259] = bitv_varrename;
    cbilist[260] = bitv_varformat;
    cbilist[261] = bitv_isfmt;
    cbilist[262] = bitv_isnumfmt;
    cbilist[263] = bitv_isstrfmt;
    cbilist[264] = bitv_isname;
    cbilist[265] = bitv_varlabel;
    cbilist[266] = bitv_varvaluelabel;
}

}  // namespace talvo
