// Kova built-ins that copy saved estimation results out into a pair of
// rows (R real, S string) and rebuild them from such a pair, so that Kova
// library code can hold and restore whole results: tv_sys_getusb and
// tv_sys_putusb (posted objects), tv_sys_getusbstripe and
// tv_sys_putusbstripe (name lists), tv_sys_getematrix and tv_sys_putematrix
// (e() matrices); and tv_sys_lastest, the code of the last estimation
// command read and set as a word.
//
// R starts with a header: format (1), the object's stored length, its
// subtype, and . (or the byte count of subtypes 10 to 13); the fields
// follow, each record subtype with its own fixed layout.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/est/est_state.h"
#include "engine/kova/builtins/kova_bihost.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/anova/anova_usb.h"

namespace talvo {

using namespace kovabi;

namespace {

constexpr int kDone = 0;
constexpr int kAbsent = 111;
constexpr int kExists = 110;
constexpr int kBad = 459;
constexpr int kNewer = 610;
constexpr int kNoRoom = 950;

using rvec = std::vector<double>;
using svec = std::vector<std::string>;

// Subtypes whose code of success is the pending break (0 without one).
int success(int subtype) {
    const bool brk = subtype == 1 || (subtype >= 9 && subtype <= 13) || subtype == 15 || subtype == 17;
    return brk ? breakcode() : 0;
}

// --- record subtypes 2 to 8: fixed layouts ------------------------------------

// One field group of a record: count numbers, a text of width bytes, or
// bytes the pair does not carry (zero when rebuilt).
struct fielddf {
    char kind;  // 'd' double, 'i' int32, 'b' u8, 't' text, 'z' 8-byte not carried, 'x' bytes not carried
    int count;  // numbers; bytes of 'x'
    int width;  // text: field bytes
    int readmax = 0;   // text: the NUL must lie within these bytes (0: width)
    int writemax = 0;  // text: characters kept when rebuilt (0: width - 1)
};

struct layoutdf {
    int subtype;
    int payload;
    int rlen;
    int slen;
    std::vector<fielddf> fields;
};

const std::vector<layoutdf>& layouts() {
    static const std::vector<layoutdf> t = {
        {2, 200, 31, 2, {{'d', 14, 0}, {'i', 5, 0}, {'t', 1, 33}, {'t', 1, 20}, {'b', 8, 0}}},
        {3, 320, 44, 4,
         {{'d', 4, 0}, {'z', 1, 0}, {'d', 10, 0}, {'i', 15, 0}, {'b', 10, 0}, {'t', 1, 33}, {'t', 1, 20},
          {'t', 1, 33}, {'t', 1, 32}, {'b', 1, 0}, {'z', 1, 0}}},
        {4, 840, 5, 0, {{'x', 812, 0}, {'i', 1, 0}, {'z', 1, 0}, {'z', 1, 0}, {'x', 8, 0}}},
        {5, 68, 9, 1, {{'i', 1, 0}, {'i', 1, 0}, {'b', 3, 0}, {'t', 1, 57, 54, 32}}},
        {6, 48, 12, 0, {{'d', 5, 0}, {'i', 1, 0}, {'b', 2, 0}}},
        {7, 808, 105, 0, {{'d', 50, 0}, {'d', 50, 0}, {'i', 1, 0}}},
        {8, 144, 32, 1,
         {{'d', 4, 0}, {'i', 1, 0}, {'z', 1, 0}, {'i', 11, 0}, {'b', 12, 0}, {'t', 1, 33}}},
    };
    return t;
}

const layoutdf* layout_of(int subtype) {
    for (const layoutdf& l : layouts())
        if (l.subtype == subtype) return &l;
    return nullptr;
}

std::size_t align(std::size_t off, std::size_t a) { return (off + a - 1) / a * a; }

// Text of a field up to its NUL; empty when no NUL lies within limit bytes.
std::string fieldtext(const unsigned char* p, int limit) {
    const void* z = std::memchr(p, 0, static_cast<std::size_t>(limit));
    return z ? std::string(reinterpret_cast<const char*>(p)) : std::string();
}

// Walks the fields of a layout: f(field, offset) for each number or text.
template <typename F>
void walk(const layoutdf& l, F f) {
    std::size_t off = 0;
    for (const fielddf& fd : l.fields) {
        switch (fd.kind) {
        case 'd':
        case 'z':
            off = align(off, 8);
            for (int k = 0; k < fd.count; ++k, off += 8) f(fd, off);
            break;
        case 'i':
            off = align(off, 4);
            for (int k = 0; k < fd.count; ++k, off += 4) f(fd, off);
            break;
        case 'b':
            for (int k = 0; k < fd.count; ++k, off += 1) f(fd, off);
            break;
        case 't':
            f(fd, off);
            off += static_cast<std::size_t>(fd.width);
            break;
        default: off += static_cast<std::size_t>(fd.count); break;
        }
    }
}

int get_record(const layoutdf& l, const void* obj, rvec* r, svec* s) {
    if (dm_used(obj) < static_cast<std::uint64_t>(l.payload)) return kBad;
    const auto* p = static_cast<const unsigned char*>(obj);
    walk(l, [&](const fielddf& fd, std::size_t off) {
        switch (fd.kind) {
        case 'd': {
            double x;
            std::memcpy(&x, p + off, 8);
            r->push_back(x);
            break;
        }
        case 'i': {
            std::int32_t x;
            std::memcpy(&x, p + off, 4);
            r->push_back(x);
            break;
        }
        case 'b': r->push_back(p[off]); break;
        case 't': s->push_back(fieldtext(p + off, fd.readmax ? fd.readmax : fd.width)); break;
        default: break;
        }
    });
    return kDone;
}

// Fills a zeroed record from R (after the header) and S; false when a number
// does not fit its field.
bool fill_record(const layoutdf& l, const rvec& r, const svec& s, std::vector<unsigned char>* rec) {
    rec->assign(static_cast<std::size_t>(l.payload), 0);
    std::size_t ri = 4, si = 0;
    bool ok = true;
    walk(l, [&](const fielddf& fd, std::size_t off) {
        unsigned char* p = rec->data() + off;
        long long v = 0;
        switch (fd.kind) {
        case 'd': std::memcpy(p, &r[ri++], 8); break;
        case 'i':
            if (!trunc_in_range(r[ri++], -2147483648.0, 2147483647.0, &v)) ok = false;
            {
                const auto x = static_cast<std::int32_t>(v);
                std::memcpy(p, &x, 4);
            }
            break;
        case 'b':
            if (!trunc_in_range(r[ri++], 0, 255, &v)) ok = false;
            *p = static_cast<unsigned char>(v);
            break;
        case 't': {
            const std::string& t = s[si++];
            const std::size_t keep = static_cast<std::size_t>(fd.writemax ? fd.writemax : fd.width - 1);
            const std::size_t n = std::min({t.size(), keep, std::strlen(t.c_str())});
            std::memcpy(p, t.data(), n);
            p[n] = 0;
            break;
        }
        default: break;
        }
    });
    return ok;
}

// --- the header ------------------------------------------------------------------

rvec header(const void* obj, double fourth) {
    return {1.0, static_cast<double>(dm_length(obj)), static_cast<double>(dm_subtype(obj)), fourth};
}

// The format number: 610 above 1, 459 below it, else 0.
int format_code(const rvec& r) {
    const double f = std::trunc(r[0]);
    if (!(f <= 1.0) && !std::isnan(f)) return kNewer;
    return f < 1.0 || std::isnan(f) ? kBad : kDone;
}

bool ismissing(double x) { return x >= kKovaMisval; }

// --- subtype 1: matrices -----------------------------------------------------------

std::uint64_t datacount(int kind, long long rows, long long cols, long long nnz) {
    switch (kind) {
    case kMatFull: return static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(cols);
    case kMatSym: return static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(cols + 1) / 2;
    default: return 3 * static_cast<std::uint64_t>(nnz);
    }
}

int get_matrix(void* obj, rvec* r) {
    matdf h;
    matbind(obj, &h);
    if (h.kind < kMatFull || h.kind > kMatSparse || h.rows < 0 || h.cols < 0 || h.nnz < 0) return kBad;
    if (h.kind == kMatSym && h.rows != h.cols) return kBad;
    *r = header(obj, kKovaMisval);
    r->insert(r->end(), {static_cast<double>(h.kind), static_cast<double>(h.nnz), static_cast<double>(h.rows),
                         static_cast<double>(h.cols)});
    if (h.kind == kMatSparse) {
        const auto* e = reinterpret_cast<const matspeldf*>(h.data);
        for (std::int64_t k = 0; k < h.nnz; ++k) r->insert(r->end(), {e[k].i + 1.0, e[k].j + 1.0, e[k].v});
    } else {
        const std::uint64_t n = datacount(h.kind, h.rows, h.cols, h.nnz);
        r->insert(r->end(), h.data, h.data + n);
    }
    return kDone;
}

int put_matrix(const char* name, int family, const rvec& r, const svec& s) {
    if (r.size() < 8 || !s.empty()) return kBad;
    if (const int rc = format_code(r)) return rc;
    long long rows = 0, cols = 0, kind = 0, nnz = 0;
    const double lim = static_cast<double>(memlimits.matsize);
    if (!(r[1] >= 0 && r[2] >= 0) || !ismissing(r[3]) || !trunc_in_range(r[4], 1, 3, &kind)) return kBad;
    const double dimlim = kind == kMatSparse ? std::min(lim, 32767.0) : lim;
    if (!trunc_in_range(r[6], 0, dimlim, &rows) || !trunc_in_range(r[7], 0, dimlim, &cols)) return kBad;
    if (kind == kMatSparse && !trunc_in_range(r[5], 0, static_cast<double>(rows) * static_cast<double>(cols), &nnz))
        return kBad;
    if (kind == kMatSym && rows != cols) return kBad;
    if (r.size() - 8 != datacount(static_cast<int>(kind), rows, cols, nnz)) return kBad;
    matdf h;
    if (kind == kMatSparse) {
        std::vector<matspeldf> el(static_cast<std::size_t>(nnz));
        for (std::size_t k = 0; k < el.size(); ++k) {
            long long i = 0, j = 0;
            if (!trunc_in_range(r[8 + 3 * k], 1, static_cast<double>(rows), &i) ||
                !trunc_in_range(r[9 + 3 * k], 1, static_cast<double>(cols), &j))
                return kBad;
            el[k] = matspeldf{static_cast<std::int32_t>(i - 1), static_cast<std::int32_t>(j - 1), r[10 + 3 * k]};
        }
        void* p = matdcl_sparse(name, family, static_cast<std::int32_t>(rows), static_cast<std::int32_t>(cols),
                                static_cast<std::int64_t>(nnz));
        if (!p) return kNoRoom;
        matbind(p, &h);
        if (!el.empty()) std::memcpy(h.data, el.data(), el.size() * sizeof(matspeldf));
        return kDone;
    }
    if (!matdcl_f(&h, name, family, static_cast<int>(kind), static_cast<std::int32_t>(rows),
                  static_cast<std::int32_t>(cols)))
        return kNoRoom;
    std::copy(r.begin() + 8, r.end(), h.data);
    return kDone;
}

// --- subtype 15: name stripes ----------------------------------------------------

int get_stripe(void* obj, rvec* r, svec* s) {
    const int n = dm_length(obj);
    if (n < 0 || dm_used(obj) < static_cast<std::uint64_t>(n) * sizeof(mstripedf)) return kBad;
    const auto* el = static_cast<const mstripedf*>(obj);
    *r = header(obj, kKovaMisval);
    for (int i = 0; i < n; ++i) {
        // The full form without quotes: equation:op.name, no equation part
        // when it is empty; it must fit the renderer's 96 bytes.
        const std::string eq = get_eqname_mstripe(el, i);
        const std::string op = get_opname_mstripe(el, i);
        std::string t = (eq.empty() ? "" : eq + ":") + (op.empty() ? "" : op + ".") + mstripe_field(el[i].name);
        if (t.size() >= 96) return kBad;
        s->push_back(std::move(t));
    }
    return kDone;
}

// Parses one element's text; a text that needs quoting (it holds a blank,
// say) is parsed within double quotes.
bool parse_element(const std::string& t, mstripedf* el) {
    if (t.size() > 96 || std::strlen(t.c_str()) != t.size()) return false;
    if (parse_mstripe(t.c_str(), el, 0) == 0) return true;
    if (t.find('"') != std::string::npos) return false;
    *el = mstripedf{};
    return parse_mstripe(("\"" + t + "\"").c_str(), el, 0) == 0;
}

int put_stripe(const char* name, const rvec& r, const svec& s) {
    if (r.size() != 4) return kBad;
    if (const int rc = format_code(r)) return rc;
    long long n = 0;
    if (!trunc_in_range(r[1], 0, 2147483647.0, &n) || !(r[2] >= 0) || !ismissing(r[3]) ||
        s.size() != static_cast<std::size_t>(n))
        return kBad;
    if (dmfind0(name, kDmEstNames)) return kExists;
    std::vector<mstripedf> el(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < el.size(); ++i)
        if (!parse_element(s[i], &el[i])) return kBad;
    mstripedf* p = make_mstripe(name, kDmEstNames, static_cast<std::int32_t>(n));
    if (!p) return kNoRoom;
    if (!el.empty()) std::memcpy(p, el.data(), el.size() * sizeof(mstripedf));
    return kDone;
}

// --- subtypes 9 to 13 and 17 -------------------------------------------------------

constexpr int kNameSlot = 33;
constexpr int kRuleBytes = 72;

int get_other(void* obj, int sub, rvec* r, svec* s) {
    const int len = dm_length(obj);
    const std::uint64_t used = dm_used(obj);
    const auto* p = static_cast<const unsigned char*>(obj);
    switch (sub) {
    case 9:
        if (len < 0 || used < static_cast<std::uint64_t>(len) * kNameSlot) return kBad;
        *r = header(obj, kKovaMisval);
        for (int i = 0; i < len; ++i) s->push_back(fieldtext(p + i * kNameSlot, kNameSlot));
        break;
    case 10:
        if (len < 0 || used < static_cast<std::uint64_t>(len)) return kBad;
        *r = header(obj, len);
        s->emplace_back(reinterpret_cast<const char*>(p), static_cast<std::size_t>(len));
        break;
    case 11:
        if (len < 0 || len % 2 || used < static_cast<std::uint64_t>(len)) return kBad;
        *r = header(obj, len);
        for (int i = 0; i < len / 2; ++i) {
            std::int16_t v;
            std::memcpy(&v, p + 2 * i, 2);
            r->push_back(v);
        }
        break;
    case 12:
        if (used != 120 || len < 0 || len > 15) return kBad;
        *r = header(obj, 120);
        for (int i = 0; i < len; ++i) {
            double v;
            std::memcpy(&v, p + 8 * i, 8);
            r->push_back(v);
        }
        break;
    case 13: {
        if (len != 1 || used != 4) return kBad;
        *r = header(obj, 4);
        std::int32_t v;
        std::memcpy(&v, p, 4);
        r->push_back(v);
        break;
    }
    case 17:
        if (len < 0 || used % kRuleBytes || used < static_cast<std::uint64_t>(len) * kRuleBytes) return kBad;
        *r = header(obj, kKovaMisval);
        for (int i = 0; i < len; ++i) {
            const unsigned char* q = p + i * kRuleBytes;
            double v;
            std::int32_t k;
            std::memcpy(&v, q, 8);
            std::memcpy(&k, q + 8, 4);
            r->insert(r->end(), {v, static_cast<double>(k), static_cast<double>(q[65]), static_cast<double>(q[66])});
            s->push_back(fieldtext(q + 12, 33));
            s->push_back(fieldtext(q + 45, 20));
        }
        break;
    default: return kBad;
    }
    return kDone;
}

int saveobj(const char* name, int len, int sub, const std::vector<unsigned char>& bytes) {
    return dmsave2(name, kDmEstResult, len, sub, bytes.data(), bytes.size()) ? kDone : kNoRoom;
}

int put_other(const char* name, int sub, const rvec& r, const svec& s) {
    // The lengths fixed before the format number.
    switch (sub) {
    case 9:
    case 10:
        if (r.size() != 4) return kBad;
        break;
    case 11:
    case 12:
        if (r.size() <= 3 || !s.empty()) return kBad;
        break;
    case 13:
        if (r.size() != 5 || !s.empty()) return kBad;
        break;
    default: break;
    }
    if (const int rc = format_code(r)) return rc;
    std::vector<unsigned char> b;
    long long n = 0, v = 0;
    switch (sub) {
    case 9: {
        if (!trunc_in_range(r[1], 0, 2147483647.0, &n) || s.size() != static_cast<std::size_t>(n)) return kBad;
        b.assign(static_cast<std::size_t>(n) * kNameSlot, 0);
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i].size() > 32 || std::strlen(s[i].c_str()) != s[i].size()) return kBad;
            std::memcpy(b.data() + i * kNameSlot, s[i].data(), s[i].size());
        }
        return saveobj(name, static_cast<int>(n), sub, b);
    }
    case 10:
        if (s.size() != 1 || !trunc_in_range(r[1], 0, 2147483647.0, &n) || r[3] != r[1] ||
            s[0].size() != static_cast<std::size_t>(n))
            return kBad;
        b.assign(s[0].begin(), s[0].end());
        return saveobj(name, static_cast<int>(n), sub, b);
    case 11:
        if (!trunc_in_range(r[3], 0, 2147483647.0, &n) || r[1] != r[3] || n % 2 || r.size() != static_cast<std::size_t>(n / 2 + 4))
            return kBad;
        b.assign(static_cast<std::size_t>(n), 0);
        for (long long i = 0; i < n / 2; ++i) {
            if (!trunc_in_range(r[4 + i], -32768, 32767, &v)) return kBad;
            const auto x = static_cast<std::int16_t>(v);
            std::memcpy(b.data() + 2 * i, &x, 2);
        }
        return saveobj(name, static_cast<int>(n), sub, b);
    case 12:
        if (r[3] != 120 || !trunc_in_range(r[1], 0, 15, &n) || r.size() != static_cast<std::size_t>(n + 4)) return kBad;
        b.assign(120, 0);
        std::memcpy(b.data(), r.data() + 4, static_cast<std::size_t>(n) * 8);
        return saveobj(name, static_cast<int>(n), sub, b);
    case 13: {
        if (r[1] != 1 || r[3] != 4 || !trunc_in_range(r[4], -2147483648.0, 2147483647.0, &v)) return kBad;
        const auto x = static_cast<std::int32_t>(v);
        b.assign(4, 0);
        std::memcpy(b.data(), &x, 4);
        return saveobj(name, 1, sub, b);
    }
    case 17: {
        if (!trunc_in_range(r[1], 0, memlimits.matsize, &n) || !ismissing(r[3]) || r.size() != static_cast<std::size_t>(4 * n + 4) ||
            s.size() != static_cast<std::size_t>(2 * n))
            return kBad;
        b.assign(static_cast<std::size_t>(n) * kRuleBytes, 0);
        for (long long i = 0; i < n; ++i) {
            unsigned char* q = b.data() + i * kRuleBytes;
            const std::string& t1 = s[2 * i];
            const std::string& t2 = s[2 * i + 1];
            long long k = 0, u1 = 0, u2 = 0;
            if (t1.size() > 32 || t2.size() > 19 || !trunc_in_range(r[5 + 4 * i], -2147483648.0, 2147483647.0, &k) ||
                !trunc_in_range(r[6 + 4 * i], 0, 255, &u1) || !trunc_in_range(r[7 + 4 * i], 0, 255, &u2))
                return kBad;
            std::memcpy(q, &r[4 + 4 * i], 8);
            const auto x = static_cast<std::int32_t>(k);
            std::memcpy(q + 8, &x, 4);
            std::memcpy(q + 12, t1.c_str(), std::strlen(t1.c_str()));
            std::memcpy(q + 45, t2.c_str(), std::strlen(t2.c_str()));
            q[65] = static_cast<unsigned char>(u1);
            q[66] = static_cast<unsigned char>(u2);
        }
        return saveobj(name, static_cast<int>(n), sub, b);
    }
    default: return kBad;
    }
}

// --- dispatch by subtype ------------------------------------------------------------

int getusb(const char* name, void* obj, rvec* r, svec* s) {
    const int sub = dm_subtype(obj);
    if (sub == 1) return get_matrix(obj, r);
    if (sub == 14) return get_usb_anova(name, *r, *s);
    if (sub == 16) return get_usb_manova(name, *r, *s);
    if (sub == kStripeSubtype) return get_stripe(obj, r, s);
    if (const layoutdf* l = layout_of(sub)) {
        *r = header(obj, kKovaMisval);
        return get_record(*l, obj, r, s);
    }
    return get_other(obj, sub, r, s);
}

int putusb(const char* name, const rvec& r, const svec& s) {
    if (r.size() < 4) return kBad;
    if (dmfind0(name, kDmEstResult)) return kExists;
    const double t = std::trunc(r[2]);
    if (!(t >= 1 && t <= 17)) return kBad;
    const int sub = static_cast<int>(t);
    if (sub == 1) return put_matrix(name, kDmEstResult, r, s);
    if (sub == 14) return put_usb_anova(name, r, s);
    if (sub == 16) return put_usb_manova(name, r, s);
    if (sub == kStripeSubtype) return put_stripe(name, r, s);
    if (const layoutdf* l = layout_of(sub)) {
        if (r.size() != static_cast<std::size_t>(l->rlen) || s.size() != static_cast<std::size_t>(l->slen))
            return kBad;
        if (const int rc = format_code(r)) return rc;
        long long len = 0;
        if (!trunc_in_range(r[1], -2147483648.0, 2147483647.0, &len)) return kBad;
        std::vector<unsigned char> rec;
        if (!fill_record(*l, r, s, &rec)) return kBad;
        return saveobj(name, static_cast<int>(len), sub, rec);
    }
    return put_other(name, sub, r, s);
}

// The inner name of "e(name)", or empty when the text is not of that form.
std::string ematrixname(const std::string& t) {
    if (t.size() < 4 || t.compare(0, 2, "e(") != 0 || t.back() != ')') return {};
    return t.substr(2, t.size() - 3);
}

// --- the built-ins ------------------------------------------------------------------

enum class form { usb, stripe, ematrix };

bool badname(const mobjdf* m) { return notmat(m) || not1x1(m) || strarg(m); }

void getform(int n, form f) {
    mobjdf* R = arg(n, 1);
    mobjdf* S = arg(n, 2);
    if (badname(arg(n, 0)) || notmat(R) || notarray(R) || notmat(S) || notarray(S)) return;
    const std::string name = argtext(arg(n, 0));
    if (m_remkmat(R, kElReal, 0, 1, 0) || m_remkmat(S, kElString, 0, 1, 0)) return;
    rvec r;
    svec s;
    int rc = kAbsent, sub = 0;
    void* obj = nullptr;
    if (f == form::usb) {
        if ((obj = dmfind0(name.c_str(), kDmEstResult))) rc = getusb(name.c_str(), obj, &r, &s);
    } else if (f == form::stripe) {
        if ((obj = dmfind0(name.c_str(), kDmEstNames)))
            rc = dm_subtype(obj) == kStripeSubtype ? get_stripe(obj, &r, &s) : kBad;
    } else {
        const std::string inner = ematrixname(name);
        if (!inner.empty() && (obj = dmfind0(inner.c_str(), kDmEMatrix)))
            rc = dm_subtype(obj) == 1 ? get_matrix(obj, &r) : kBad;
    }
    if (rc == kDone) {
        sub = dm_subtype(obj);
        if (m_remkmat(R, kElReal, 0, 1, static_cast<i32>(r.size())) ||
            m_remkmat(S, kElString, 0, 1, static_cast<i32>(s.size())))
            return;
        std::copy(r.begin(), r.end(), dbl(R));
        for (std::size_t k = 0; k < s.size(); ++k)
            if (selreplace(S, static_cast<i64>(k), s[k].data(), static_cast<i64>(s[k].size()))) return;
        rc = success(sub);
    }
    resultdbl(n, rc);
}

void putform(int n, form f) {
    const mobjdf* R = arg(n, 1);
    const mobjdf* S = arg(n, 2);
    if (badname(arg(n, 0))) return;
    if (notmat(R) || notarray(R) || (R->rows != 1 && fail(3202)) || notrealarg(R)) return;
    if (notmat(S) || notarray(S) || (S->rows != 1 && fail(3202)) || strarg(S)) return;
    const std::string name = argtext(arg(n, 0));
    const rvec r(dbl(R), dbl(R) + R->cols);
    svec s;
    for (i32 k = 0; k < S->cols; ++k) s.emplace_back(ctext(cells(S)[k]), static_cast<std::size_t>(clen(cells(S)[k])));
    int rc = kBad;
    if (r.size() < 4) {
        rc = kBad;
    } else if (f == form::usb) {
        rc = putusb(name.c_str(), r, s);
    } else if (f == form::stripe) {
        if (dmfind0(name.c_str(), kDmEstNames))
            rc = kExists;
        else
            rc = std::trunc(r[2]) == kStripeSubtype ? put_stripe(name.c_str(), r, s) : kBad;
    } else {
        const std::string inner = ematrixname(name);
        if (inner.empty() || dmfind0(inner.c_str(), kDmEMatrix))
            rc = kExists;
        else
            rc = std::trunc(r[2]) == 1 ? put_matrix(inner.c_str(), kDmEMatrix, r, s) : kBad;
    }
    if (rc == kDone) rc = success(static_cast<int>(std::trunc(r[2])));
    resultdbl(n, rc);
}

void bitv_sys_getusb(int n) {
    mvm.m_xeqerrid = "tv_sys_getusb()";
    getform(n, form::usb);
}
void bitv_sys_putusb(int n) {
    mvm.m_xeqerrid = "tv_sys_putusb()";
    putform(n, form::usb);
}
void bitv_sys_getusbstripe(int n) {
    mvm.m_xeqerrid = "tv_sys_getusbstripe()";
    getform(n, form::stripe);
}
void bitv_sys_putusbstripe(int n) {
    mvm.m_xeqerrid = "tv_sys_putusbstripe()";
    putform(n, form::stripe);
}
void bitv_sys_getematrix(int n) {
    mvm.m_xeqerrid = "tv_sys_getematrix()";
    getform(n, form::ematrix);
}
void bitv_sys_putematrix(int n) {
    mvm.m_xeqerrid = "tv_sys_putematrix()";
    putform(n, form::ematrix);
}

// --- the code of the last estimation command as a word --------------------------------

struct leworddf {
    int code;
    const char* word;
};
constexpr leworddf kLeWords[] = {{1, "regress"}, {2, "anova"},    {3, "probit"},  {4, "logit"},  {5, "cox"},
                                 {6, "clogit"},  {7, "pcmp"},     {8, "tobit"},   {9, "cnr"},    {10, "mlogit"},
                                 {11, "regress"}, {12, "huber"},  {13, "oprobit"}, {14, "ologit"}, {15, "qreg"},
                                 {18, "user1"},  {19, "user2"},   {20, "regr"},   {23, "xtnorm1"}, {24, "cox2"},
                                 {25, "manova"}};

const char* maple2word(int code) {
    for (const leworddf& w : kLeWords)
        if (w.code == code) return w.word;
    return "";
}

int mapword2le(const std::string& word) {
    for (const leworddf& w : kLeWords)
        if (word == w.word) return w.code;
    return -1;
}

void bitv_sys_lastest0(int n) {
    mobjdf* r = m_mktmpnz(kElString, 1, 2);
    if (!r) return;
    if (estres.lastest != 0) {
        const char* w = maple2word(estres.lastest);
        const char* f = estres.lastest_op ? "t" : "f";
        if (selreplace(r, 0, w, static_cast<i64>(std::strlen(w))) || selreplace(r, 1, f, 1)) {
            mo_freemat(r);
            return;
        }
    }
    result(n, r);
}

// The code and flag of a valid (word, flag) row; false when it is not valid.
bool bitv_sys_lastest2_u(const mobjdf* wf, int* code, unsigned char* flag) {
    if (wf->cols != 2) return false;
    const mstrdf* fc = cells(wf)[1];
    const char t = clen(fc) > 0 ? ctext(fc)[0] : '\0';
    if (t != 't' && t != 'f') return false;
    const mstrdf* wc = cells(wf)[0];
    *code = mapword2le(std::string(ctext(wc), static_cast<std::size_t>(clen(wc))));
    *flag = t == 't' ? 1 : 0;
    return *code != -1;
}

void bitv_sys_lastest2(int n) {
    const mobjdf* wf = arg(n, 0);
    const mobjdf* doit = arg(n, 1);
    if (notmat(wf) || strarg(wf) || (wf->rows != 1 && fail(3202)) || notarray(wf)) return;
    if (notmat(doit) || not1x1(doit) || notrealarg(doit)) return;
    int code = 0;
    unsigned char flag = 0;
    const bool valid = bitv_sys_lastest2_u(wf, &code, &flag);
    if (valid && first(doit) != 0.0) {
        estres.lastest = code;
        estres.lastest_op = flag;
    }
    resultdbl(n, valid ? 1.0 : 0.0);
}

void bitv_sys_lastest(int n) {
    mvm.m_xeqerrid = "tv_sys_lastest()";
    if (n == 0)
        bitv_sys_lastest0(n);
    else if (n == 2)
        bitv_sys_lastest2(n);
    else
        xrcstate.m_xrc = 3001;
}

}  // namespace

void kova_bi_usb_install() {
    cbilist[410] = bitv_sys_getusb;
    cbilist[411] = bitv_sys_putusb;
    cbilist[412] = bitv_sys_getusbstripe;
    cbilist[413] = bitv_sys_putusbstripe;
    cbilist[414] = bitv_sys_getematrix;
    cbilist[415] = bitv_sys_putematrix;
    cbilist[416] = bitv_sys_lastest;
}

}  // namespace talvo
