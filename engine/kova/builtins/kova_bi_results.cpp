// Kova built-ins that manage the host's stored results and ask about host
// objects: tv_rclear, tv_eclear, tv_sclear, c, isview and tv_dir (the names
// of the host objects of one category that match a pattern).
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/base/cmdhooks.h"
#include "engine/core/base/chars.h"
#include "engine/est/est_state.h"
#include "engine/kova/builtins/kova_bihost.h"
#include "engine/lang/lexical.h"
#include "engine/lang/strmatch.h"

namespace talvo {

using namespace kovabi;

namespace {

// Clears the host's stored results, looks up c() values, tests whether a matrix is a view and
// returns the names of matching host objects as a string column. The name search starts in
// bitv_dir, which turns the category and subcategory words into codes and picks a walker for them.
// The walkers offer names to one shared lister, which keeps those that fit the pattern. The result
// matrix is made only after the walk, when the number of names is known. A handler that refuses an
// argument returns without handing back a result.
void bitv_rclear(int n) {
    retval_clear();
    resultvoid(n);
}

void bitv_eclear(int n) {
    ab_est(1);
    resultvoid(n);
}

void bitv_sclear(int n) {
    sretval_clear();
    resultvoid(n);
}

// The return value of cfcn() tells which output to use: 1 selects x, 2 selects s. Any other value,
// or 2 with a null s, gives an empty string rather than an error.
void bic_lc(int n) {
    mvm.m_xeqerrid = "c()";
    if (notstr1(arg(n, 0))) return;
    const char* s = nullptr;
    double x = 0.0;
    const int k = cmdloophooks().cfcn(argtext(arg(n, 0)).c_str(), &s, &x);
    if (k == 1)
        resultdbl(n, x);
    else
        resultstr(n, k == 2 && s ? s : "");
}

void biisview(int n) {
    mvm.m_xeqerrid = "isview()";
    const mobjdf* x = arg(n, 0);
    if (notmat(x)) return;
    resultdbl(n, x->vkind == 1 || x->vkind == 2 ? 1.0 : 0.0);
}

// Categories and subcategories.
enum { kCatLocal = 1, kCatGlobal, kCatR, kCatE, kCatS, kCatChar };
// The first six values follow the word order in getsubcat(), which returns index + 1. kSubOwner
// has no word of its own: it marks an accepted owner name under category char.
enum { kSubMacro = 1, kSubNumScalar, kSubStrScalar, kSubMatrix, kSubUsb, kSubUsbStripe, kSubOwner };

// Position plus one must equal the kCat value: "r()" at index 2 returns 3, which is kCatR.
// Reordering one list without the other would send requests to the wrong branch.
int getcat(const std::string& t) {
    const char* const cats[] = {"local", "global", "r()", "e()", "s()", "char"};
    for (int k = 0; k < 6; ++k)
        if (t == cats[k]) return k + 1;
    return -1;
}

// Under char the text is an owner's name, not a keyword, so it is only checked as a name here;
// bitv_dir passes the text itself on to dir_char().
int getsubcat(int cat, const std::string& t) {
    if (cat == kCatChar) return chksinglename(t.c_str(), 0) == 0 ? kSubOwner : -1;
    const char* const subs[] = {"macro", "numscalar", "strscalar", "matrix", "typeusb", "typeusbstripe"};
    for (int k = 0; k < 6; ++k)
        if (t == subs[k]) return k + 1;
    return -1;
}

// The pattern is tested against the bare name while the shown form is stored, so the pattern "N"
// can record "r(N)".
struct lister {
    std::string pattern;
    std::vector<std::string> names;
    void add(const std::string& name, const std::string& shown) {
        if (matchfcn(name.c_str(), name.size(), pattern.c_str(), pattern.size())) names.push_back(shown);
    }
    void add(const std::string& name) { add(name, name); }
};

// The objects of one store type in the store's order; len selects the
// scalars: -1 any, 0 numeric, 1 string.
void dir_simple(lister* l, int type, int len = -1, bool local = false) {
    char name[256];
    int length = 0;
    for (void* p = dmnext(nullptr, name, type, &length); p; p = dmnext(p, name, type, &length)) {
        if (len == 0 && length != 0) continue;
        if (len == 1 && length <= 0) continue;
        // The underscore is dropped before matching, so a local stored as _i is both matched and
        // listed as i.
        l->add(local && name[0] == '_' ? name + 1 : name);
    }
}

// r(), e() or s() names of one class; false with m_xrc set.
bool dir_retval(lister* l, int family, char letter, int cls, bool adorn) {
    std::vector<char> buf(static_cast<std::size_t>(curcmd.macrolen) + 1, '\0');
    if (const int rc = retvals_dir(family, cls, buf.data()); rc != 0) return !fail(rc);
    const std::string text(buf.data());
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        // Word i..j-1 is cut out at blanks. For "N mean" the first pass takes 0 to 1, the second
        // skips to 2 and takes 2 to 6.
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ') ++j;
        // Trailing blanks leave j equal to i, and no empty name is added.
        if (j > i) {
            const std::string name = text.substr(i, j - i);
            l->add(name, adorn ? std::string(1, letter) + "(" + name + ")" : name);
        }
        i = j;
    }
    return true;
}

void dir_char(lister* l, const char* owner, bool adorn) {
    char o[33], name[33];
    for (chardf* c = charnext(nullptr, owner, o, name, nullptr); c; c = charnext(c, owner, o, name, nullptr))
        l->add(name, adorn ? std::string("s(") + name + ")" : std::string(name));
}

void bitv_dir(int n) {
    mvm.m_xeqerrid = "tv_dir()";
    for (int k = 0; k < 3; ++k)
        if (notstr1(arg(n, k))) return;
    bool adorn = false;
    if (n == 4) {
        const mobjdf* a = arg(n, 3);
        if (notmat(a) || notrealarg(a) || not1x1(a)) return;
        adorn = first(a) != 0.0;
    }
    const int cat = getcat(argtext(arg(n, 0)));
    const std::string subtext = argtext(arg(n, 1));
    const int sub = cat < 0 ? -1 : getsubcat(cat, subtext);
    // An unknown word is refused, but a known pair without a listing, such as "local" with
    // "matrix", goes on and returns a 0 x 1 result.
    if (sub < 0) {
        xrcstate.m_xrc = 3300;
        return;
    }
    lister l;
    l.pattern = argtext(arg(n, 2));
    bool ok = true;
    switch (cat) {
    case kCatLocal:
        if (sub == kSubMacro) dir_simple(&l, macstate.typelmac, -1, true);
        break;
    case kCatGlobal:
        switch (sub) {
        case kSubMacro: dir_simple(&l, kDmGlobalMacro); break;
        case kSubNumScalar: dir_simple(&l, kDmScalar, 0); break;
        case kSubStrScalar: dir_simple(&l, kDmScalar, 1); break;
        case kSubMatrix: dir_simple(&l, kDmMatrix); break;
        case kSubUsb: dir_simple(&l, kDmEstResult); break;
        case kSubUsbStripe: dir_simple(&l, kDmEstNames); break;
        }
        break;
    case kCatR:
    case kCatE: {
        // Class 0 marks a subcategory with no listing here, such as "strscalar"; the walk is then
        // skipped and the list stays empty.
        const int cls = sub == kSubNumScalar ? 1 : sub == kSubMacro ? 2 : sub == kSubMatrix ? 3 : 0;
        if (cls) ok = dir_retval(&l, cat == kCatR ? kFamilyR : kFamilyE, cat == kCatR ? 'r' : 'e', cls, adorn);
        break;
    }
    case kCatS:
        if (sub == kSubMacro) ok = dir_retval(&l, kFamilyS, 's', 2, adorn);
        break;
    case kCatChar: dir_char(&l, subtext.c_str(), adorn); break;
    }
    // dir_retval() has already set m_xrc, and no matrix exists yet to release.
    if (!ok) return;
    mobjdf* r = m_mktmpnz(kElString, static_cast<i32>(l.names.size()), 1);
    if (!r) return;
    for (std::size_t k = 0; k < l.names.size(); ++k)
        if (selreplace(r, static_cast<i64>(k), l.names[k].c_str(), static_cast<i64>(l.names[k].size()))) {
            // Until result() takes r, this function must release it on failure.
            mo_freemat(r);
            return;
        }
    result(n, r);
}

}  // namespace

void kova_bi_results_install() {
    cbilist[19] = bitv_rclear;
    cbilist[20] = bitv_eclear;
    cbilist[21] = bitv_sclear;
    cbilist[274] = bic_lc;
    cbilist[242] = biisview;
    cbilist[65] = bitv_dir;
}

}  // namespace talvo
