// The macro store (global and local macros as named objects), the hooks of
// the reference forms and the table of function references; the expansion
// of a command line's references is the command loop's (engine/core/macro_expand.cpp).
#include "engine/core/base/macros.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/results.h"
#include "engine/core/base/version_state.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

macrostatedf macstate;
namespace {

// Characters of a macro value read by an increment.
constexpr std::size_t kIncrChars = 39;
// The result space of an expression reference.
constexpr std::size_t kResultSpace = 245;

// --- names ----------------------------------------------------------------------

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Longest name of a stored macro, underscore included.
std::size_t name_cut() { return verstate.vernum < 700 ? 8 : kDmNameMax; }

// A stored name and the type it lives under.
struct macname {
    char name[kDmNameField];
    int type;
};

macname resolve(const char* name, int localtype) {
    macname m{};
    std::size_t n = std::strlen(name);
    if (n > name_cut()) n = name_cut();
    std::memcpy(m.name, name, n);
    m.name[n] = '\0';
    m.type = name[0] == '_' ? localtype : kDmGlobalMacro;
    return m;
}

macname resolve(const char* name) { return resolve(name, macstate.typelmac); }

// --- store helpers ----------------------------------------------------------------

int resave_as(const char* name, const char* text, int localtype) {
    const macname m = resolve(name, localtype);
    const std::size_t len = std::strlen(text);
    void* old = dmfind0(m.name, m.type);
    if (len == 0) {
        dmrm(old);
        return 0;
    }
    // A text that lives in the node being replaced is copied first.
    std::string keep;
    if (old && text >= static_cast<const char*>(old) &&
        text < static_cast<const char*>(old) + dm_capacity(old)) {
        keep.assign(text, len);
        text = keep.c_str();
    }
    void* p = dmreadd(m.name, m.type, static_cast<int>(len + 1), -1, len + 1);
    if (!p) return 950;
    std::memmove(p, text, len + 1);
    return 0;
}

// The message of an increment of a macro that does not exist: local names
// are shown as the local reference, global names with "$".
int report_macnotfound(const char* name) {
    const unsigned char old = outlevs.c_outlev;
    outlevs.c_outlev = 3;
    if (name[0] == '_') {
        spout21("local macro `");
        spout21(name + 1);
        spout21("' not found\n");
    } else {
        spout21("global macro $");
        gnrnotfound(name);
    }
    outlevs.c_outlev = old;
    return 111;
}

int report(int rc) {
    const unsigned char old = outlevs.c_outlev;
    const int r = error(rc);
    outlevs.c_outlev = old;
    return r;
}

// A whole number text: sign, digits with at most one point, optional exponent.
bool is_number_text(const char* s, double* out) {
    const char* p = s;
    if (*p == '+' || *p == '-') ++p;
    bool digits = false;
    while (std::isdigit(static_cast<unsigned char>(*p))) { ++p; digits = true; }
    if (*p == '.') {
        ++p;
        while (std::isdigit(static_cast<unsigned char>(*p))) { ++p; digits = true; }
    }
    if (!digits) return false;
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-') ++p;
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
        while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    }
    if (*p != '\0') return false;
    *out = std::strtod(s, nullptr);
    return std::isfinite(*out);
}

std::string trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && is_blank(s[b])) ++b;
    while (e > b && is_blank(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

// --- the "%18.0g" text of a number ------------------------------------------------

void numtext_default(double v, char* dest) {
    char text[512];
    const unsigned char dpc = numfmtstate.talvo_dpc;
    numfmtstate.talvo_dpc = 0;
    safereforms(text, "%18.0g", v);
    numfmtstate.talvo_dpc = dpc;
    const std::string t = trim(text);
    std::snprintf(dest, 32, "%s", t.c_str());
}

// --- default hooks ---------------------------------------------------------------------

int evalexp_default(const char* text, double* num, char* str) {
    const std::string t = trim(text);
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"' &&
        t.find('"', 1) == t.size() - 1) {
        std::snprintf(str, kResultSpace, "%.*s", static_cast<int>(std::min<std::size_t>(t.size() - 2, 244)),
                      t.c_str() + 1);
        return 1;
    }
    if (is_number_text(t.c_str(), num)) return 0;
    return -1;
}

int macexfcn_default(char* dest) {
    dest[0] = '\0';
    return 0;
}

const char* cls_xpand_default(const char*) { return nullptr; }

void charload_default(const char*, const char*, char* dest) { dest[0] = '\0'; }

constexpr macro_hooks kDefaultHooks{evalexp_default, macexfcn_default, cls_xpand_default,
                                    charload_default, numtext_default};
macro_hooks g_hooks = kDefaultHooks;

// --- function references --------------------------------------------------------

void fcn_empty(const char*, char* dest, std::size_t) { dest[0] = '\0'; }
void fcn_gdi(const char*, char* dest, std::size_t size) {
    if (size > 1) std::strcpy(dest, "1");
}

struct fcnrow {
    const char* name;
    fcnsub_fn placeholder;
    fcnsub_fn bound;
};

fcnrow g_fcns[] = {
    {"ferest", fcn_empty, nullptr}, {"gdi", fcn_gdi, nullptr}, {"_gedi", fcn_empty, nullptr},
    {"c", fcn_empty, nullptr},      {"r", fcn_empty, nullptr}, {"e", fcn_empty, nullptr},
    {"s", fcn_empty, nullptr},      {"return", fcn_empty, nullptr},
};

fcnrow* find_fcn(std::string_view name) {
    for (auto& row : g_fcns)
        if (name == row.name) return &row;
    return nullptr;
}

}  // namespace

// --- the store -------------------------------------------------------------------------

char* macptr(const char* name) {
    const macname m = resolve(name);
    return static_cast<char*>(dmfind(m.name, m.type, nullptr));
}

void* macfind(const char* name, int* length) {
    const macname m = resolve(name);
    int len = 0;
    void* p = dmfind(m.name, m.type, &len);
    if (length) *length = p ? len : 0;
    return p;
}

void macload(const void* payload, int length, char* dest) {
    if (payload && length > 0) std::memcpy(dest, payload, static_cast<std::size_t>(length));
}

void macuse(const char* name, char* dest) {
    int len = 0;
    const void* p = macfind(name, &len);
    if (p && len > 0) macload(p, len, dest);
    else dest[0] = '\0';
}

int macuseshort(const char* name, char* dest, int n) {
    if (n <= 0) return 0;
    int len = 0;
    const char* p = static_cast<const char*>(macfind(name, &len));
    if (!p || len <= 0) {
        dest[0] = '\0';
        return 1;
    }
    const int take = len < n ? len : n;
    std::memcpy(dest, p, static_cast<std::size_t>(take));
    dest[take - 1] = '\0';
    return take;
}

int macsave(const char* name, const char* text) {
    const std::size_t len = std::strlen(text);
    if (len == 0) return 0;
    const macname m = resolve(name);
    return dmsave(m.name, m.type, static_cast<int>(len + 1), text, len + 1) ? 0 : 950;
}

int macsave0(const char* name) {
    const macname m = resolve(name);
    return dmsave(m.name, m.type, 1, "", 1) ? 0 : 950;
}

int macresave(const char* name, const char* text) { return resave_as(name, text, macstate.typelmac); }

int macresave_c(const char* name, const char* text) {
    if (macstate.typelmac <= typelmac_base) return report(198);
    return resave_as(name, text, macstate.typelmac - 1);
}

int macresaveq(const char* name, const char* text) {
    macerase(name);
    std::size_t n = std::strlen(text);
    const std::size_t cap = curcmd.macrolen > 5 ? static_cast<std::size_t>(curcmd.macrolen) - 5 : 0;
    if (n > cap) n = cap;
    std::string wrapped = "`\"";
    wrapped.append(text, n);
    wrapped += "\"'";
    return macsave(name, wrapped.c_str());
}

int macincr(const char* name, char op, char* dest, int when) {
    int len = 0;
    char* p = static_cast<char*>(macfind(name, &len));
    if (!p) return report_macnotfound(resolve(name).name);
    const std::size_t oldlen = std::strlen(p);
    const std::string old = trim(std::string_view(p, std::min(oldlen, kIncrChars)));
    double v = 0;
    if (!is_number_text(old.c_str(), &v)) return report(109);
    if (dest && when == -1) std::snprintf(dest, kIncrChars + 1, "%s", old.c_str());
    v += op == '-' ? -1.0 : 1.0;
    char buf[64] = "";
    {
        dpc_off off;
        g_hooks.numtext(v, buf);
    }
    const std::string now = trim(buf);
    if (dest && when == 1) std::snprintf(dest, kIncrChars + 1, "%s", now.c_str());
    if (now.size() == oldlen) {
        std::memcpy(p, now.c_str(), oldlen);
        return 0;
    }
    const macname m = resolve(name);
    dmrm(p);
    return dmsave(m.name, m.type, static_cast<int>(now.size() + 1), now.c_str(), now.size() + 1) ? 0 : 950;
}

void macerase(const char* name) {
    const macname m = resolve(name);
    dmrm(dmfind0(m.name, m.type));
}

void* macnext(void* payload, char* namebuf) {
    if (payload && dm_type(payload) != kDmGlobalMacro) return dmnext(payload, namebuf, macstate.typelmac, nullptr);
    void* next = dmnext(payload, namebuf, kDmGlobalMacro, nullptr);
    if (next) return next;
    return dmnext(nullptr, namebuf, macstate.typelmac, nullptr);
}

void killus() {
    retval_clear();
    for (double& r : macstate.usresult) r = misval;
}


// --- registration ---------------------------------------------------------------------

void bind_fcnsub(std::string_view name, fcnsub_fn fn) {
    fcnrow* row = find_fcn(name);
    if (!row) throw std::logic_error("no function reference is named " + std::string(name));
    if (row->bound) throw std::logic_error("function reference bound twice: " + std::string(name));
    row->bound = fn;
}

fcnsub_fn fcnsub_for(std::string_view name) {
    const fcnrow* row = find_fcn(name);
    if (!row) return nullptr;
    return row->bound ? row->bound : row->placeholder;
}

void reset_fcnsub_bindings() {
    for (auto& row : g_fcns) row.bound = nullptr;
}

macro_hooks& macrohooks() { return g_hooks; }

macext_hooks& macexthooks() {
    static macext_hooks h;
    return h;
}

void reset_macro_hooks() { g_hooks = kDefaultHooks; }

}  // namespace talvo
