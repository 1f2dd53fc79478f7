// Kova built-ins that reach global (external) matrices by name at run
// time: nameexternal, findexternal, crexternal, rmexternal, direxternal and
// valofexternal.
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/runstate.h"
#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/kova/compiler/kova_library.h"
#include "engine/lang/lexical.h"
#include "engine/lang/strmatch.h"

namespace talvo {

using namespace kovabi;

namespace {

// True, with 3257 raised, when m is not a pointer matrix. The && form counts on fail() yielding
// true, so callers chain such tests with || and leave at the first one that fails.
bool notptr(const mobjdf* m) { return m->eltype != kElPointer && fail(3257); }

// Takes element 0 by its stored length, not up to a zero byte. The caller must have checked that m
// is a 1x1 string.
std::string nametext(const mobjdf* m) {
    const strel e(m, 0);
    return std::string(e.text, static_cast<std::size_t>(e.len));
}

// A name argument: a matrix, a string, 1x1, a valid single name.
bool notname(const mobjdf* m, std::string* name) {
    if (notmat(m) || strarg(m) || not1x1(m)) return true;
    *name = nametext(m);
    // *name is already filled in when this check fails, so callers must go by the return value.
    return chksinglename(name->c_str(), 0) != 0 && fail(3300);
}

// A 1x1 pointer to target (null allowed) replaces the arguments.
void resultptr(int n, mobjdf* target) {
    mobjdf* r = m_mkmat(m_tname, kElPointer, 1, 1);
    if (!r) return;
    pelreplace(r, 0, target);
    result(n, r);
}

void binameexternal(int n) {
    mvm.m_xeqerrid = "nameexternal()";
    const mobjdf* p = arg(n, 0);
    if (notmat(p) || notptr(p) || not1x1(p)) return;
    // A p with vkind set is not read through data; it is handled like a null pointer and gives "".
    const mobjdf* t = p->vkind ? nullptr : static_cast<mobjdf* const*>(p->data)[0];
    std::string name = t ? t->name : "";
    // A function f gives "f()", the form findexternal() takes back; an unnamed target stays "".
    if (t && !name.empty() && mo_isfcn(t)) name += "()";
    resultstr(n, name.c_str());
}

void bifindexternal(int n) {
    mvm.m_xeqerrid = "findexternal()";
    const mobjdf* a = arg(n, 0);
    if (notmat(a) || strarg(a) || not1x1(a)) return;
    std::string name = nametext(a);
    // At least one character must stand before the "()", and at most 32. "solve()" has 7
    // characters, so the function solve is looked up. A string outside these limits keeps its
    // parentheses and goes to the name check as it is.
    const bool fcn = name.size() >= 3 && name.size() <= 34 && name.compare(name.size() - 2, 2, "()") == 0;
    if (fcn) name.resize(name.size() - 2);
    if (chksinglename(name.c_str(), 0) != 0 && fail(3300)) return;
    mobjdf* t;
    if (fcn) {
        // The current class name, or null when there is none, goes into the first search;
        // autoloading is tried just when that search finds nothing.
        t = mo_findfcn(name.c_str(), pgmrun.sys_pgmclass[0] ? pgmrun.sys_pgmclass : nullptr);
        if (!t) t = m_autoload(name.c_str());
    } else {
        t = findglobalmat(name.c_str());
    }
    // A name that is not found is no error: t is null and the result is a null pointer.
    resultptr(n, t);
}

void bicrexternal(int n) {
    mvm.m_xeqerrid = "crexternal()";
    std::string name;
    if (notname(arg(n, 0), &name)) return;
    // An existing global is left untouched, and the null pointer tells the caller that nothing was
    // created.
    if (findglobalmat(name.c_str())) return resultptr(n, nullptr);
    mobjdf* g = m_mkglobalmat(name.c_str(), kElReal, 0, 0);
    if (g) resultptr(n, g);
}

void birmexternal(int n) {
    mvm.m_xeqerrid = "rmexternal()";
    std::string name;
    if (notname(arg(n, 0), &name)) return;
    // A name without a global is no error; the result is void either way.
    if (findglobalmat(name.c_str())) m_rmglobalmat(name.c_str());
    resultvoid(n);
}

void bidirexternal(int n) {
    mvm.m_xeqerrid = "direxternal()";
    const mobjdf* a = arg(n, 0);
    if (notmat(a) || notarray(a) || strarg(a) || not1x1(a)) return;
    const std::string pat = nametext(a);
    // The matches are gathered first because the row count must be known before the result is
    // made; no match gives a 0 x 1 string matrix.
    std::vector<const mobjdf*> found;
    for (mobjdf* m = mo_nextmat(nullptr); m; m = mo_nextmat(m))
        if (m_isglobal(m) && m_isvisible(m) && matchfcn(m->name, std::strlen(m->name), pat.data(), pat.size()))
            found.push_back(m);
    mobjdf* r = m_mkmat(m_tname, kElString, static_cast<i32>(found.size()), 1);
    if (!r) return;
    for (std::size_t k = 0; k < found.size(); ++k)
        if (selreplace(r, static_cast<i64>(k), found[k]->name, static_cast<i64>(std::strlen(found[k]->name))))
            return void(mo_freemat(r));
    result(n, r);
}

void bivalofexternal(int n) {
    mvm.m_xeqerrid = "valofexternal()";
    const mobjdf* a = arg(n, 0);
    if (notmat(a) || not1x1(a) || strarg(a)) return;
    const std::string name = nametext(a);
    if (chksinglename(name.c_str(), 0) != 0 && fail(3300)) return;
    const mobjdf* g = findglobalmat(name.c_str());
    // An unknown name gives a void result instead of an error.
    if (!g) return resultvoid(n);
    mobjdf* r = m_dupmat(g);
    if (r) result(n, r);
}

}  // namespace

void kova_bi_ext_install() {
    cbilist[385] = binameexternal;
    cbilist[151] = bifindexternal;
    cbilist[152] = bicrexternal;
    cbilist[153] = birmexternal;
    cbilist[291] = bidirexternal;
    cbilist[53] = bivalofexternal;
}

}  // namespace talvo
