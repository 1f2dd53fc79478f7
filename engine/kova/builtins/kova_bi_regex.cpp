// Kova built-ins that match strings against patterns: regexm, regexr and
// regexs over the regular-expression service the command language uses
// (one saved match for both), and strmatch over the wildcard matcher.
#include <new>
#include <string>

#include "engine/expr/expr_tables.h"
#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/output/errmsg.h"

namespace talvo {

using namespace kovabi;

namespace {

void biregexm(int n) {
    realof2str(n, "regexm()", [](const strel& x, const strel& y) {
        return regex_match(x.text, static_cast<std::size_t>(x.len), y.text);
    });
}

void bistrmatch(int n) {
    realof2str(n, "strmatch()", [](const strel& x, const strel& y) { return dmatchfcn(x.text, y.text); });
}

void biregexr(int n) {
    mvm.m_xeqerrid = "regexr()";
    const mobjdf* s = arg(n, 0);
    const mobjdf* re = arg(n, 1);
    const mobjdf* t = arg(n, 2);
    if (notmat(s) || notmat(re) || notmat(t) || strarg(s) || strarg(re) || strarg(t)) return;
    i32 R, C;
    if (!bcshape({s, re, t}, &R, &C)) return;
    mobjdf* r = m_mkmat(m_tname, kElString, R, C);
    if (!r) return;
    std::string out;
    for (i32 i = 0; i < R; ++i)
        for (i32 j = 0; j < C; ++j) {
            const strel x(s, cconformidx(R, C, i, j, s));
            const strel y(re, cconformidx(R, C, i, j, re));
            const strel z(t, cconformidx(R, C, i, j, t));
            try {
                regex_replace(out, x.text, static_cast<std::size_t>(x.len), y.text, z.text);
            } catch (const std::bad_alloc&) {
                mo_freemat(r);
                return void(fail(3900));
            }
            if (selreplace(r, i64{i} * C + j, out.data(), static_cast<i64>(out.size()))) return void(mo_freemat(r));
        }
    result(n, r);
}

// Slot k of the saved match (0 the whole match, 1-9 the groups); the empty
// string, with the engine's line, when k is out of range, no match is saved
// or the slot is not set.
std::string slot(i64 k) {
    std::string out;
    if (k < 0 || k > 10)
        errornumlist(125, 1);
    else if (!regex_hassubj())
        regex_nosubject();
    else if (!regex_slot(static_cast<int>(k), out))
        errornumlist(125, 1);
    return out;
}

void biregexs(int n) {
    mvm.m_xeqerrid = "regexs()";
    if (n == 1) {
        const mobjdf* x = arg(n, 0);
        if (notrealarg(x) || not1x1(x)) return;
        const std::string s = slot(nintval(first(x)));
        popoff(n);
        pushstr(s.data(), static_cast<i32>(s.size()));
        return;
    }
    const int k = std::max(regex_nslots(), 1);
    mobjdf* r = m_mkmat(m_tname, kElString, 1, k);
    if (!r) return;
    for (int i = 0; i < k; ++i) {
        const std::string s = slot(i);
        if (!s.empty() && selreplace(r, i, s.data(), static_cast<i64>(s.size()))) return void(mo_freemat(r));
    }
    result(n, r);
}

}  // namespace

void kova_bi_regex_install() {
    cbilist[315] = biregexm;
    cbilist[316] = biregexr;
    cbilist[317] = biregexs;
    cbilist[100] = bistrmatch;
}

}  // namespace talvo
