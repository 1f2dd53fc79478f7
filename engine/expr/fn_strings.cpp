// The string functions of expressions: case, blanks, positions, substrings,
// replacement, words, wildcard matching, abbreviation and plurals. Each
// routine writes its result into `out` (strslot_size bytes, never one of the
// arguments); counts and positions are truncated toward zero.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "engine/expr/expr_tables.h"
#include "engine/lang/strmatch.h"
#include "engine/lang/strutil.h"
#include "engine/lang/tsops.h"
#include "engine/output/numfmt.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

constexpr std::size_t kOutMax = strslot_size - 1;  // characters a routine may write

bool isupper_a(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool islower_a(unsigned char c) { return c >= 'a' && c <= 'z'; }
bool isletter(unsigned char c) { return isupper_a(c) || islower_a(c); }

// Copies at most kOutMax bytes of s (n of them) and terminates.
void put(char* out, const char* s, std::size_t n) {
    n = std::min(n, kOutMax);
    std::memmove(out, s, n);
    out[n] = '\0';
}


// A count or position argument truncated toward zero, or `dflt` when missing.
double trunc_or(double x, double dflt) { return ismissing(x) ? dflt : std::trunc(x); }

}  // namespace

void stlower(char* out, const char* s) {
    std::size_t i = 0;
    for (; s[i] != '\0' && i < kOutMax; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        out[i] = static_cast<char>(isupper_a(c) ? c + ('a' - 'A') : c);
    }
    out[i] = '\0';
}

void stupper(char* out, const char* s) {
    std::size_t i = 0;
    for (; s[i] != '\0' && i < kOutMax; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        out[i] = static_cast<char>(islower_a(c) ? c - ('a' - 'A') : c);
    }
    out[i] = '\0';
}

// Every letter lowered, then the first letter of each run of letters raised;
// any other byte ends a run ("o'NEIL" gives "O'Neil").
void stproper(char* out, const char* s) {
    stlower(out, s);
    bool inrun = false;
    for (char* p = out; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (isletter(c)) {
            if (!inrun) *p = static_cast<char>(islower_a(c) ? c - ('a' - 'A') : c);
            inrun = true;
        } else {
            inrun = false;
        }
    }
}

void st_ltrim(char* out, const char* s) {
    while (*s == ' ') ++s;
    put(out, s, std::strlen(s));
}

void st_rtrim(char* out, const char* s) {
    std::size_t n = std::strlen(s);
    while (n > 0 && s[n - 1] == ' ') --n;
    put(out, s, n);
}

void st_trim(char* out, const char* s) {
    while (*s == ' ') ++s;
    st_rtrim(out, s);
}

// Runs of blanks between non-blank characters shrink to one blank; leading
// and trailing blanks stay as they are.
void st_itrim(char* out, const char* s) {
    const std::size_t n = std::strlen(s);
    std::size_t lead = 0;
    while (lead < n && s[lead] == ' ') ++lead;
    std::size_t tail = n;
    while (tail > lead && s[tail - 1] == ' ') --tail;
    std::size_t o = 0;
    auto emit = [&](char c) {
        if (o < kOutMax) out[o++] = c;
    };
    for (std::size_t i = 0; i < lead; ++i) emit(' ');
    for (std::size_t i = lead; i < tail; ++i) {
        if (s[i] == ' ' && s[i - 1] == ' ') continue;
        emit(s[i]);
    }
    for (std::size_t i = tail; i < n; ++i) emit(' ');
    out[o] = '\0';
}

void streverse(char* out, const char* s) {
    const std::size_t n = std::min(std::strlen(s), kOutMax);
    for (std::size_t i = 0; i < n; ++i) out[i] = s[n - 1 - i];
    out[n] = '\0';
}

void strsubdp(char* out, const char* s) {
    put(out, s, std::strlen(s));
    if (!numfmtstate.talvo_dpc) return;
    for (char* p = out; *p != '\0'; ++p)
        if (*p == '.') *p = ',';
}

double tv_strindex(const char* s1, const char* s2) {
    if (*s1 == '\0') return 0;
    const char* hit = std::strstr(s1, s2);
    return hit ? static_cast<double>(hit - s1 + 1) : 0;
}

double tv_strindexnot(const char* s1, const char* s2) {
    if (*s1 == '\0') return 0;
    const std::size_t k = std::strspn(s1, s2);
    return s1[k] == '\0' ? 0 : static_cast<double>(k + 1);
}

double dmatchfcn(const char* s, const char* pattern) {
    return matchfcn(s, std::strlen(s), pattern, std::strlen(pattern));
}

double lcl_wordcntfcn(const char* s) {
    int n = 0;
    for (const char* p = s; *p != '\0';) {
        while (*p == ' ') ++p;
        if (*p == '\0') break;
        ++n;
        while (*p != '\0' && *p != ' ') ++p;
    }
    return n;
}

void stsubstr(char* out, const char* s, double pos, double cnt) {
    out[0] = '\0';
    const double len = static_cast<double>(std::strlen(s));
    double p = trunc_or(pos, 247);
    const double c = std::min(trunc_or(cnt, 246), 246.0);
    if (p < 0) {
        p += len + 1;
        if (p <= 0) return;  // before the start
    }
    if (p == 0 || p > len || c <= 0) return;
    const std::size_t from = static_cast<std::size_t>(p) - 1;
    put(out, s + from, std::min(static_cast<std::size_t>(c), static_cast<std::size_t>(len) - from));
}

void lcl_wordfcn(char* out, const char* s, double n) {
    out[0] = '\0';
    if (ismissing(n)) return;
    n = std::trunc(n);
    if (n == 0 || std::fabs(n) >= 2147483648.0) return;
    long want = static_cast<long>(std::fabs(n));
    const char* b = s;
    const char* e = s + std::strlen(s);
    if (n > 0) {
        for (const char* p = b;;) {
            while (p < e && *p == ' ') ++p;
            if (p == e) return;
            const char* w = p;
            while (p < e && *p != ' ') ++p;
            if (--want == 0) return put(out, w, static_cast<std::size_t>(p - w));
        }
    }
    // from the end
    for (const char* p = e;;) {
        while (p > b && p[-1] == ' ') --p;
        if (p == b) return;
        const char* w = p;
        while (p > b && p[-1] != ' ') --p;
        if (--want == 0) return put(out, p, static_cast<std::size_t>(w - p));
    }
}

void abvarfcn(char* out, const char* s, double n) {
    char buf[strslot_size];
    st_trim(buf, s);
    if (ismissing(n)) {
        put(out, buf, std::strlen(buf));
        return;
    }
    // tsabvar answers in a buffer of its own
    static std::mutex guard;
    const std::lock_guard<std::mutex> lock(guard);
    const char* a = tsabvar(buf, int4ofdouble(n));
    put(out, a, std::strlen(a));
}

namespace {

// The replacement scan shared by subinstr() and subinword(), in a buffer
// that holds a subject of 244 characters plus one replacement.
void subin(char* out, const char* s1, const char* s2, const char* s3, double n, bool words) {
    out[0] = '\0';
    const std::size_t l2 = std::strlen(s2);
    if (l2 == 0) return;
    const std::size_t l3 = strnlen(s3, kOutMax);
    const std::size_t l1 = strnlen(s1, kOutMax);
    if (!ismissing(n) && std::trunc(n) <= 0) return put(out, s1, l1);
    double left = ismissing(n) ? -1 : std::trunc(n);  // -1: no limit
    char w[2 * strslot_size + 4];
    std::memcpy(w, s1, l1);
    std::size_t len = l1;
    std::size_t i = 0;
    while (i < len && left != 0) {
        const bool at_start = !words || i == 0 || w[i - 1] == ' ';
        if (at_start && i + l2 <= len && std::memcmp(w + i, s2, l2) == 0 &&
            (!words || i + l2 == len || w[i + l2] == ' ')) {
            std::memmove(w + i + l3, w + i + l2, len - i - l2);
            std::memcpy(w + i, s3, l3);
            len = len - l2 + l3;
            if (left > 0) --left;
            if (len >= static_cast<std::size_t>(str_maxlen)) {
                len = static_cast<std::size_t>(str_maxlen);
                break;
            }
            i += l3;
            continue;
        }
        ++i;
    }
    put(out, w, len);
}

}  // namespace

void stsubinstr(char* out, const char* s1, const char* s2, const char* s3, double n) {
    subin(out, s1, s2, s3, n, false);
}

void stsubinword(char* out, const char* s1, const char* s2, const char* s3, double n) {
    subin(out, s1, s2, s3, n, true);
}

void stplural(char* out, double n, const char* s, const char* p) {
    char buf[2 * strslot_size + 8];
    pluralstrz(buf, s, p, n);
    put(out, buf, std::strlen(buf));
}

}  // namespace talvo
