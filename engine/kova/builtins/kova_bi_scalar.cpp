// Kova built-ins that read and write the host's named scalars and the
// scalars of r() and e(): tv_numscalar and tv_strscalar. An absent value is
// a 0 by 0 matrix, so Kova code tests for existence by its rows.
#include <cstring>
#include <string>

#include "engine/core/base/cmdhooks.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/results.h"
#include "engine/kova/builtins/kova_bihost.h"
#include "engine/matrix/store/scalars.h"

namespace talvo {

using namespace kovabi;

namespace {

constexpr int kScalarType = 15;
// A put cuts longer text to this many bytes, so 300 bytes are stored as the first 244.
constexpr std::size_t kStrScalarMax = 244;

// The type-15 object of that name, with its stored length; null when absent.
void* findscalar(const char* name, int* len) {
    *len = 0;
    // The stored length tells the two kinds apart for the getters: 0 means the object holds a
    // double, a positive length means it holds text.
    return dmfind(name, kScalarType, len);
}

// Value argument of a put: 3102, 3103, neither 1 by 1 nor 0 by 0 3204,
// then the type check.
bool badvalue(const mobjdf* v, bool str) {
    if (notmat(v) || notarray(v)) return true;
    // A 0 by 0 value passes because the puts take it as a request to drop the scalar; a 1 by 2
    // value fails here.
    if (!isscalar(v) && !(v->rows == 0 && v->cols == 0)) return fail(3204);
    return str ? strarg(v) : notrealarg(v);
}

void bitv_getnumscalar(int n) {
    idinfodf d;
    if (getid(arg(n, 0), &d)) return;
    bool found = false;
    double x = 0.0;
    switch (d.kind) {
    case kIdGlobal: {
        int len;
        // A string scalar under this name has a positive length, so it counts as absent and the
        // answer is 0 by 0, not an error.
        if (void* p = findscalar(d.name, &len); p && len == 0) {
            // The object comes back as an untyped pointer; copying its bytes avoids any assumption
            // about alignment.
            std::memcpy(&x, p, sizeof x);
            found = true;
        }
        break;
    }
    case kIdR:
    case kIdE: {
        // The getter below takes no name: it reads what this find located, for r() and e() alike.
        // No other lookup may come between the two.
        const int k = d.kind == kIdR ? retval_find(d.name) : estval_find(d.name);
        if (k == kFoundScalar) {
            x = retval_get_as_double();
            found = true;
        }
        break;
    }
    case kIdC: {
        const char* s = nullptr;
        // The hook answers 1 when it filled x with a number and 2 when it set s to text, the case
        // bitv_getstrscalar looks for. Any other answer leaves found false.
        found = cmdloophooks().cfcn(d.name, &s, &x) == 1;
        break;
    }
    // This kind is an error rather than an absent value, so it returns before any result is set.
    case kIdChar: xrcstate.m_xrc = 3300; return;
    default: break;
    }
    if (found)
        resultdbl(n, x);
    else
        resultvoid(n);
}

void bitv_putnumscalar(int n) {
    const mobjdf* v = arg(n, 1);
    if (badvalue(v, false)) return;
    idinfodf d;
    if (getid(arg(n, 0), &d) || notputable(kPutScalar, d)) return;
    const bool store = isscalar(v);
    // x is read from v just when there is an element to read; for a 0 by 0 value it stays 0 and is
    // not stored.
    const double x = store ? first(v) : 0.0;
    int rc = 0;
    switch (d.kind) {
    case kIdGlobal:
        if (store)
            rc = sclrsv(d.name, &x);
        else
            scalar_drop(d.name);
        break;
    case kIdR:
        // The erase serves both cases: for a 0 by 0 value it is the whole job, and for a 1 by 1
        // value it clears the name before the new scalar is set. The e() case follows the same
        // order.
        retval_erase(d.name);
        if (store) rc = retval_set_scalar(d.name, x);
        break;
    case kIdE:
        estval_erase(d.name);
        if (store) rc = estval_set_scalar(d.name, x);
        break;
    default: xrcstate.m_xrc = 3300; return;
    }
    // Dropping or erasing leaves rc at 0, so this answers a failed store alone.
    if (rc != 0) {
        xrcstate.m_xrc = 3900;
        return;
    }
    resultvoid(n);
}

void bitv_numscalar(int n) { getorput(n, "tv_numscalar()", bitv_getnumscalar, bitv_putnumscalar); }

// The 0 by 0 string that answers an absent string scalar.
void resultnostr(int n) {
    mobjdf* r = m_mktmpnz(kElString, 0, 0);
    if (r) result(n, r);
}

void bitv_getstrscalar(int n) {
    idinfodf d;
    if (getid(arg(n, 0), &d)) return;
    // Names of r(), e() and the remaining kinds are not looked up here; they fall through to the 0
    // by 0 string at the end.
    if (d.kind == kIdGlobal) {
        int len;
        if (void* p = findscalar(d.name, &len); p && len > 0) {
            resultstr(n, static_cast<const char*>(p));
            return;
        }
    } else if (d.kind == kIdC) {
        const char* s = nullptr;
        double x = 0.0;
        if (cmdloophooks().cfcn(d.name, &s, &x) == 2 && s) {
            resultstr(n, s);
            return;
        }
    }
    resultnostr(n);
}

void bitv_putstrscalar(int n) {
    const mobjdf* v = arg(n, 1);
    if (badvalue(v, true)) return;
    idinfodf d;
    if (getid(arg(n, 0), &d) || notputable(kPutScalar, d)) return;
    if (d.kind != kIdGlobal) {
        xrcstate.m_xrc = 3300;
        return;
    }
    if (isscalar(v)) {
        std::string s = argtext(v);
        // The cut counts bytes and comes before the store, which takes a C string and so sees the
        // text up to its first zero byte.
        if (s.size() > kStrScalarMax) s.resize(kStrScalarMax);
        if (ssclrsv(d.name, s.c_str()) != 0) {
            xrcstate.m_xrc = 3900;
            return;
        }
    } else {
        scalar_drop(d.name);
    }
    resultvoid(n);
}

void bitv_strscalar(int n) { getorput(n, "tv_strscalar()", bitv_getstrscalar, bitv_putstrscalar); }

}  // namespace

void kova_bi_scalar_install() {
    cbilist[60] = bitv_numscalar;
    cbilist[61] = bitv_strscalar;
}

}  // namespace talvo
