// Kova built-ins over the dataset's value labels: tv_vlexists, tv_vldrop,
// tv_vlmap, tv_vlsearch, tv_vlload and tv_vlmodify.
#include <algorithm>
#include <cmath>
#include <map>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/vallab.h"
#include "engine/kova/builtins/kova_bidata.h"
#include "engine/lang/lexical.h"
#include "engine/statfn/storage_conv.h"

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

// An entry of a table being changed: its text, and where the text stands
// in the text area (texts stay in the order they were added).
struct vlentry {
    std::string text;
    std::int64_t order;
};

// Writes entries as the table of that name, in place of the old one (null).
// 0, or the store's code with vlrc set.
int vlstore(const std::string& name, vallabdf* old, const std::map<std::int32_t, vlentry>& entries) {
    std::vector<std::pair<std::int64_t, std::int32_t>> byorder;  // (order, value)
    byorder.reserve(entries.size());
    std::int64_t txtlen = 0;
    for (const auto& [value, e] : entries) {
        byorder.emplace_back(e.order, value);
        txtlen += static_cast<std::int64_t>(e.text.size()) + 1;
    }
    vallabdf* t = vlallocate(name.c_str(), static_cast<std::int64_t>(entries.size()), txtlen);
    if (!t) return vlstate.vlrc;
    std::sort(byorder.begin(), byorder.end());
    std::map<std::int32_t, std::int32_t> offset;
    char* txt = vltxt(t);
    std::int32_t at = 0;
    for (const auto& [order, value] : byorder) {
        const std::string& text = entries.at(value).text;
        std::memcpy(txt + at, text.c_str(), text.size() + 1);
        offset[value] = at;
        at += static_cast<std::int32_t>(text.size()) + 1;
    }
    std::int32_t* off = vloff(t);
    std::int32_t* val = vlval(t);
    std::int32_t i = 0;
    for (const auto& [value, e] : entries) {
        off[i] = offset[value];
        val[i] = value;
        ++i;
    }
    if (old) dmrm(old);
    return 0;
}

// The rows are applied in order to the table's entries held apart, and the
// table is written once: a row that would take it past its limits ends the
// work there, the rows before it applied.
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
    if (values->rows == 0) return resultvoid(n);
    vallabdf* old = vlfind(name.c_str());
    std::map<std::int32_t, vlentry> entries;
    std::int64_t txtlen = 0;
    for (int i = 0; i < vlnmappings(old); ++i) {
        const char* t = nullptr;
        std::int32_t v = 0;
        vlgetofi(old, i, &t, &v);
        entries[v] = vlentry{t, vloff(old)[i]};
        txtlen += static_cast<std::int64_t>(std::strlen(t)) + 1;
    }
    std::int64_t order = old ? old->txtlen : 0;
    int rc = 0;
    for (i32 r = 0; r < values->rows; ++r) {
        const std::int32_t v = stlong_of_stdouble(vlvalue(rel(values, r, 0)));
        const strel s(text, r);
        std::string txt(s.text, static_cast<std::size_t>(s.len));
        if (const auto z = txt.find('\0'); z != std::string::npos) txt.resize(z);
        if (txt.size() > kVlMaxText) txt.resize(kVlMaxText);
        const auto at = entries.find(v);
        const std::int64_t was = at == entries.end() ? 0 : static_cast<std::int64_t>(at->second.text.size()) + 1;
        if (txt.empty()) {
            if (at != entries.end()) entries.erase(at), txtlen -= was;
            continue;
        }
        const std::int64_t count = static_cast<std::int64_t>(entries.size()) + (at == entries.end() ? 1 : 0);
        const std::int64_t bytes = txtlen - was + static_cast<std::int64_t>(txt.size()) + 1;
        if (count > kVlMaxEntries || vlsize(count, bytes) > INT32_MAX) {
            rc = 134;
            break;
        }
        entries[v] = vlentry{std::move(txt), order++};
        txtlen = bytes;
    }
    if (rc) {
        vlstate.vlrc = rc;
        xrcstate.m_xrc = vlwhy();
        // A label this call would have made is not made.
        if (!old) return;
    }
    if (entries.empty()) {
        if (old) dmrm(old);
    } else if (vlstore(name, old, entries) != 0) {
        xrcstate.m_xrc = vlwhy();
        return;
    }
    if (!rc) resultvoid(n);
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
