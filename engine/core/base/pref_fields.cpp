// Typed fields of the preference file (readers and writers).
#include "engine/core/base/pref_fields.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/base/prefs.h"

namespace talvo {

namespace {
// Passed as the default to prefget, so that an absent key can be told from a stored empty value.
constexpr const char* kMissing = "\x01";
}  // namespace

// The result is buf itself, so it lives only as long as the caller's buffer.
const char* pref_value(const char* section, const char* key, char* buf, std::size_t size) {
    prefget(preffiles.prefH, section, key, kMissing, buf, size);
    return std::strcmp(buf, kMissing) == 0 ? nullptr : buf;
}

// Takes the null of pref_value for an absent key as a failure. "12" gives 12; "12a" fails because
// the conversion stops at the "a".
bool pref_to_int(const char* v, int* out) {
    if (!v || !*v) return false;
    char* end = nullptr;
    const long x = std::strtol(v, &end, 10);
    if (*end != '\0') return false;
    *out = static_cast<int>(x);
    return true;
}

bool pref_to_double(const char* v, double* out) {
    if (!v || !*v) return false;
    char* end = nullptr;
    const double x = std::strtod(v, &end);
    if (*end != '\0') return false;
    *out = x;
    return true;
}

// "3,5,x" stores 3 and 5 and returns 2. "4a,7" stores only 4, since the character after the number
// is not a comma.
int pref_intlist(const char* v, long* out, int max) {
    int n = 0;
    const char* p = v;
    while (n < max && p && *p) {
        char* end = nullptr;
        const long x = std::strtol(p, &end, 10);
        if (end == p) break;
        out[n++] = x;
        p = end;
        if (*p != ',') break;
        ++p;
    }
    return n;
}

// v has no initial value and is read only after a successful conversion; otherwise the field keeps
// what it held, which is how defaults survive.
void pref_load_int(const char* sec, const char* key, std::int32_t* field) {
    char b[512];
    int v;
    if (pref_to_int(pref_value(sec, key, b, sizeof b), &v)) *field = v;
}
void pref_load_flag(const char* sec, const char* key, unsigned char* field) {
    char b[512];
    int v;
    // A stored -1 therefore clears the flag, while text that is not an integer leaves it alone.
    if (pref_to_int(pref_value(sec, key, b, sizeof b), &v)) *field = v > 0 ? 1 : 0;
}
void pref_load_double(const char* sec, const char* key, double* field) {
    char b[512];
    double v;
    if (pref_to_double(pref_value(sec, key, b, sizeof b), &v)) *field = v;
}

void pref_save_int(const char* sec, const char* key, int v) { prefsavenint(sec, key, v); }
void pref_save_double(const char* sec, const char* key, double v) {
    char b[64];
    // Keeps three decimals, so 1.23456 is written as 1.235 and a reload does not give back the
    // exact value.
    std::snprintf(b, sizeof b, "%.3f", v);
    prefsave(preffiles.prefH, sec, key, b);
}
void pref_save_text(const char* sec, const char* key, const char* v) { prefsave(preffiles.prefH, sec, key, v); }

}  // namespace talvo
