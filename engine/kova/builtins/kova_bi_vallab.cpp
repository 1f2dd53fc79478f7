// Kova built-ins over the dataset's value labels: tv_vlexists, tv_vldrop,
// tv_vlmap, tv_vlsearch, tv_vlload and tv_vlmodify.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/data/vallab.h"
#include "engine/kova/builtins/kova_bidata.h"
#include "engine/lang/lexical.h"

namespace talvo {

using namespace kovabi;

namespace {

constexpr std::size_t kTextBuf = kVlMaxText + 1;

// The name argument: a string 1 by 1 holding one valid name; false with
// m_xrc set.
bool getname(const mobjdf* m, std::string* name) {
    if (notmat(m) || notarray(m) || strarg(m) || not1x1(m)) return false;
    *name = ctext(cells(m)[0]);
    if (chksinglename(name->c_str(), 0) != 0) return !fail(3300);
    return true;
}

void bitv_vlexists(int n) {
    mvm.m_xeqerrid = "tv_vlexists()";
    std::string name;
    if (getname(arg(n, 0), &name)) resultdbl(n, vlfind(name.c_str()) ? 1.0 : 0.0);
}

void bitv_vldrop(int n) {
    mvm.m_xeqerrid = "tv_vldrop()";
    std::string name;
    if (!getname(arg(n, 0), &name)) return;
    if (vallabdf* t = vlfind(name.c_str())) dmrm(t);
    resultvoid(n);
}

void bitv_vlmap(int n) {
    mvm.m_xeqerrid = "tv_vlmap()";
    std::string name;
    if (!getname(arg(n, 0), &name)) return;
    const mobjdf* x = arg(n, 1);
    if (notmat(x) || notrealarg(x)) return;
    mobjdf* r = m_mkmat(m_tname, kElString, x->rows, x->cols);
    if (!r) return;
    if (const vallabdf* t = vlfind(name.c_str())) {
        std::vector<char> buf(kTextBuf);
        for (i64 k = 0; k < nel(x); ++k) {
            if (!vlfindzval(t, buf.data(), buf.size(), rel(x, k))) continue;
            if (selreplace(r, k, buf.data(), static_cast<i64>(std::strlen(buf.data())))) {
                mo_freemat(r);
                return;
            }
        }
    }
    result(n, r);
}

void bitv_vlsearch(int n) {
    mvm.m_xeqerrid = "tv_vlsearch()";
    std::string name;
    if (!getname(arg(n, 0), &name)) return;
    const mobjdf* x = arg(n, 1);
    if (notmat(x) || strarg(x)) return;
    mobjdf* r = m_mktmpnz(kElReal, x->rows, x->cols);
    if (!r) return;
    const vallabdf* t = vlfind(name.c_str());
    for (i64 k = 0; k < nel(x); ++k) {
        const strel s(x, k);
        double v = kKovaMisval;
        // A text holding a zero byte matches no entry.
        if (std::strlen(s.text) != static_cast<std::size_t>(s.len) || vlfindtxt(t, s.text, &v) != 0) v = kKovaMisval;
        dbl(r)[k] = v;
    }
    result(n, r);
}

void bitv_vlload(int n) {
    mvm.m_xeqerrid = "tv_vlload()";
    std::string name;
    if (!getname(arg(n, 0), &name)) return;
    mobjdf* values = arg(n, 1);
    mobjdf* text = arg(n, 2);
    if (notmat(values) || notmat(text)) return;
    const vallabdf* t = vlfind(name.c_str());
    const i32 k = vlnmappings(t);
    mobjdf* v = m_mktmpnz(kElReal, k, 1);
    mobjdf* s = v ? m_mkmat(m_tname, kElString, k, 1) : nullptr;
    std::vector<char> buf(kTextBuf);
    for (i32 i = 0; s && i < k; ++i) {
        vlgetmapping(t, i, dbl(v) + i, buf.data());
        if (buf[0] && selreplace(s, i, buf.data(), static_cast<i64>(std::strlen(buf.data())))) {
            mo_freemat(s);
            s = nullptr;
        }
    }
    if (!s) {
        if (v) mo_freemat(v);
        return;
    }
    m_swapmat(values, v);
    m_swapmat(text, s);
    mo_freemat(v);
    mo_freemat(s);
    resultvoid(n);
}

// The value an entry is stored under: fractions truncated toward zero.
double vlvalue(double x) { return miss(x) ? x : std::trunc(x); }

void bitv_vlmodify(int n) {
    mvm.m_xeqerrid = "tv_vlmodify()";
    std::string name;
    if (!getname(arg(n, 0), &name)) return;
    const mobjdf* values = arg(n, 1);
    const mobjdf* text = arg(n, 2);
    if (notmat(values) || notrealarg(values) || (values->cols != 1 && fail(3203))) return;
    if (notmat(text) || strarg(text) || (text->cols != 1 && fail(3203))) return;
    if (values->rows != text->rows) return void(fail(3200));
    // A value no table can hold (., fractions aside, or beyond the long
    // range) is refused before anything changes.
    for (i32 r = 0; r < values->rows; ++r)
        if (vlable(0, vlvalue(rel(values, r, 0))) != 0) return void(fail(3300));
    const bool existed = vlfind(name.c_str()) != nullptr;
    if (values->rows == 0) return resultvoid(n);
    vallabdf* t = vlfind(name.c_str());
    if (!t && !(t = vlallocate(name.c_str(), 0, 0))) return void(fail(3900));
    for (i32 r = 0; r < values->rows; ++r) {
        const double v = vlvalue(rel(values, r, 0));
        const strel s(text, r);
        std::string txt(s.text, static_cast<std::size_t>(s.len));
        if (const auto z = txt.find('\0'); z != std::string::npos) txt.resize(z);
        if (txt.size() > kVlMaxText) txt.resize(kVlMaxText);
        vallabdf* u = t;
        const int at = vlfindval(t, nullptr, 0, v);
        if (at >= 0) u = vlrmlab(t, at);
        if (u && !txt.empty()) u = vladdlab(u, -vlfindval(u, nullptr, 0, v) - 1, txt.c_str(), v);
        if (!u) {
            m_xrc = vlwhy();
            if (!existed)
                if (vallabdf* gone = vlfind(name.c_str())) dmrm(gone);
            return;
        }
        t = u;
    }
    if (vlnmappings(t) == 0) dmrm(t);
    resultvoid(n);
}

}  // namespace

void kova_bi_vallab_install() {
    cbilist[267] = bitv_vlexists;
    cbilist[268] = bitv_vldrop;
    cbilist[269] = bitv_vlmap;
    cbilist[270] = bitv_vlsearch;
    cbilist[271] = bitv_vlload;
    cbilist[272] = bitv_vlmodify;
}

}  // namespace talvo
