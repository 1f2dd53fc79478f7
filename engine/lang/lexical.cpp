// Lexical checks and conversions: numbers, hexadecimal floating-point text,
// missing-value codes, names and reserved words, display formats and
// confidence levels.
#include "engine/lang/lexical.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/lang/datefmt.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

bool isdig(char c) { return c >= '0' && c <= '9'; }
bool isalpha_ascii(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The bits of `.`; `.a` ... `.z` add their number in bits 40-47.
constexpr std::uint64_t kMissingBits = 0x7fe0000000000000ULL;

// Prints text at the error level and puts the former level back.
void errline(const std::string& text) {
    const unsigned char old = c_outlev;
    c_outlev = 3;
    spout21(text.c_str());
    c_outlev = old;
}

// Hexadecimal floating-point notation: the position after a valid text, or
// null. Fills sign, fraction (top-aligned 52 bits) and the signed exponent.
struct hexparts {
    bool negative = false;
    bool zero = false;
    std::uint64_t fraction = 0;
    int exponent = 0;
};

bool parse_hex(const char* p, hexparts* h) {
    if (*p == '+' || *p == '-') {
        h->negative = *p == '-';
        ++p;
    }
    if (p[0] == '0' && p[1] == '.') {
        p += 2;
        int n = 0;
        while (*p == '0') {
            ++p;
            ++n;
        }
        if (n < 1 || n > 13) return false;
        if (*p != 'x' && *p != 'X') return false;
        ++p;
        if (p[0] != '-' || (p[1] != '3') || (p[2] != 'f' && p[2] != 'F') ||
            (p[3] != 'f' && p[3] != 'F') || p[4] != '\0')
            return false;
        h->zero = true;
        return true;
    }
    if (p[0] != '1' || p[1] != '.') return false;
    p += 2;
    int n = 0;
    std::uint64_t frac = 0;
    while (getdigit(static_cast<unsigned char>(*p)) >= 0) {
        if (++n > 13) return false;
        frac = (frac << 4) | static_cast<std::uint64_t>(getdigit(static_cast<unsigned char>(*p)));
        ++p;
    }
    if (n < 1) return false;
    frac <<= 4 * (13 - n);
    if (*p != 'x' && *p != 'X') return false;
    ++p;
    if (*p != '+' && *p != '-') return false;
    const bool negexp = *p == '-';
    ++p;
    int e = 0, k = 0;
    const char* first = p;
    while (getdigit(static_cast<unsigned char>(*p)) >= 0) {
        if (++k > 3) return false;
        e = e * 16 + getdigit(static_cast<unsigned char>(*p));
        ++p;
    }
    if (k < 1 || *p != '\0') return false;
    if (k == 3 && (*first < '0' || *first > '3')) return false;
    h->fraction = frac;
    h->exponent = negexp ? -e : e;
    return true;
}

// --- names ---------------------------------------------------------------

constexpr const char* kForbidden = "\\!@#$%^&*()-+=[]{}:;,'\"~<>?/|.";

constexpr const char* kClsReserved[] = {
    "Arrdropall", "Arrdropel", "Arrpop",    "Arrpush",    "Declare",   "Global",     "Local",
    "Super",      "_cls",      "array",     "arrnels",    "arrindexof", "classmv",   "classname",
    "copy",       "double",    "dynamicmv", "exit",       "instancemv", "isa",       "isofclass",
    "new",        "objkey",    "objtype",   "ref",        "ref_n",      "string",    "superclass",
    "uname",
};

constexpr const char* kParseKeywords[] = {"with", "using", "if", "in", "%", "=", ","};

// --- display formats -----------------------------------------------------

char getint_buf[49];

}  // namespace

// ---------------------------------------------------------------------------
// numbers

int chkifint(const char* text) {
    const char* p = text;
    while (*p == ' ') ++p;
    if (*p == '+' || *p == '-') ++p;
    if (!isdig(*p)) return 2;
    while (isdig(*p)) ++p;
    return *p == '\0' ? 0 : 1;
}

int chkifdbl(const char* text, const char** dpos) {
    if (dpos) *dpos = nullptr;
    const char* p = text;
    while (*p == ' ') ++p;
    if (*p == '+' || *p == '-') ++p;
    int digits = 0;
    while (isdig(*p)) {
        ++p;
        ++digits;
    }
    if (*p == '.') {
        ++p;
        while (isdig(*p)) {
            ++p;
            ++digits;
        }
    }
    if (digits == 0) return 2;
    if (*p == 'e' || *p == 'E' || *p == 'd' || *p == 'D') {
        const char* letter = p;
        const char* q = p + 1;
        if (*q == '+' || *q == '-') ++q;
        if (isdig(*q)) {
            while (isdig(*q)) ++q;
            p = q;
            if (dpos && (*letter == 'd' || *letter == 'D')) *dpos = letter;
        }
    }
    return *p == '\0' ? 0 : 1;
}

int chkifdblx(const char* text, const char** dpos) {
    if (chkifdbl(text, dpos) == 0) return 0;
    if (dpos) *dpos = nullptr;
    hexparts h;
    return parse_hex(text, &h) ? 1 : 2;
}

int getdigit(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void talvo_xtof(double* out, const char* text) {
    hexparts h;
    if (!parse_hex(text, &h)) return;
    std::uint64_t bits = h.negative ? (1ULL << 63) : 0;
    if (!h.zero) {
        bits |= static_cast<std::uint64_t>(h.exponent + 1023) << 52;
        bits |= h.fraction;
    }
    *out = std::bit_cast<double>(bits);
}

int cnvstoz(const char* text, double* out, int allowmissing) {
    if (allowmissing && text[0] == '.') {
        if (text[1] == '\0') {
            *out = std::bit_cast<double>(kMissingBits);
            return 0;
        }
        if (text[1] >= 'a' && text[1] <= 'z' && text[2] == '\0') {
            const std::uint64_t code = static_cast<std::uint64_t>(text[1] - 'a' + 1);
            *out = std::bit_cast<double>(kMissingBits | (code << 40));
            return 0;
        }
    }
    const char* dpos = nullptr;
    switch (chkifdblx(text, &dpos)) {
    case 0: {
        std::string copy = text;
        if (dpos) copy[static_cast<std::size_t>(dpos - text)] = 'e';
        const double x = std::strtod(copy.c_str(), nullptr);
        if (!std::isfinite(x)) return 1;
        *out = x;
        return 0;
    }
    case 1:
        talvo_xtof(out, text);
        return 0;
    default:
        return 1;
    }
}

namespace {
// chkifint, then the value clamped to the 32-bit range.
int cnvst32(const char* text, std::int32_t* out) {
    const int rc = chkifint(text);
    if (rc != 0) return rc;
    const long long v = std::strtoll(text, nullptr, 10);  // saturates at the 64-bit limits
    *out = static_cast<std::int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
    return 0;
}
}  // namespace

int cnvstoi(const char* text, int* out) {
    std::int32_t v = 0;
    const int rc = cnvst32(text, &v);
    if (rc == 0) *out = v;
    return rc;
}

int cnvstol(const char* text, long* out) {
    std::int32_t v = 0;
    const int rc = cnvst32(text, &v);
    if (rc == 0) *out = v;
    return rc;
}

int cnvstoint4(const char* text, std::int32_t* out) {
    double x = 0;
    if (cnvstoz(text, &x, 0) != 0) return 1;
    if (x < zminlong || x > zmaxlong) return 2;
    *out = static_cast<std::int32_t>(std::trunc(x));
    return 0;
}

int ztol(std::int32_t* out, double x) {
    if (std::isnan(x) || x > zmaxlong) {
        *out = INT32_MAX;
        return 1;
    }
    if (x < zminlong) {
        *out = INT32_MIN;
        return 1;
    }
    *out = static_cast<std::int32_t>(std::trunc(x));
    return 0;
}

// ---------------------------------------------------------------------------
// names

// The reserved words, ended by an entry of a single blank.
static const char* const resword[14] = {"_pred", "_b",       "_n",    "_N",  "float", "double", "int",
                                        "long",  "_uniform", "_coef", "_rc", "_pi",   "byte",   " "};

int chkname(const char* name, int noisy) {
    const std::size_t n = std::strlen(name);
    // Names are made of ASCII: a byte of a multi-byte character (as in
    // "größe") or a control character is no more a name character than a
    // forbidden one.
    const bool ascii = std::all_of(name, name + n, [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x7f;
    });
    bool ok = n >= 1 && n <= 32 && (isalpha_ascii(name[0]) || name[0] == '_') && ascii &&
              std::strpbrk(name, kForbidden) == nullptr;
    if (ok) return 0;
    return noisy ? badname(name) : 198;
}

int badname(const char* name) {
    if (name == nullptr || name[0] == '\0') {
        errline("nothing found where name expected\n");
        return 198;
    }
    return error2(1, name);
}

int chksinglename(const char* name, int noisy) {
    if (std::strchr(name, ' ') != nullptr) return noisy ? badname(name) : 198;
    return chkname(name, noisy);
}

int chklmname(char* out, const char* name) {
    static char local[34];
    if (out == nullptr) out = local;
    const std::size_t n = std::strlen(name);
    if (n == 0) {
        errline("nothing found where local macro name expected\n");
        return 198;
    }
    if (n >= 32) {
        errline(std::string("local macro name ") + name + " too long\n");
        return 198;
    }
    out[0] = '_';
    std::memcpy(out + 1, name, n + 1);
    return chkname(out, 1);
}

int reswordmsg(const char* name) {
    errline(std::string(name) + " invalid name (reserved word)\n");
    return 198;
}

int chkreserved(const char* name) {
    for (const char* const* w = resword; std::strcmp(*w, " ") != 0; ++w)
        if (std::strcmp(name, *w) == 0) return reswordmsg(name);
    return 0;
}

int chkreskeywrds(const char* token) {
    for (const char* k : kParseKeywords)
        if (std::strcmp(token, k) == 0) return reswordmsg(token);
    return chkreserved(token);
}

int cls_invalidname(int ismember, const char* name, int noisy) {
    if (noisy)
        errline(std::string(name) + " invalid " + (ismember ? "member variable" : "object") +
                " identifier\n");
    return 198;
}

int cls_chkreserved(int ismember, const char* name, int noisy) {
    for (const char* w : kClsReserved)
        if (w[0] == name[0] && std::strcmp(w, name) == 0) return cls_invalidname(ismember, name, noisy);
    return 0;
}

int cls_chkname(int ismember, const char* name, int noisy) {
    const int rc = chkname(name, noisy);
    if (rc != 0) return rc;
    return cls_chkreserved(ismember, name, noisy);
}

// ---------------------------------------------------------------------------
// display formats

const char* getint(const char* p, int* out) {
    // p may point into the buffer itself (a second read of the same copy).
    const std::size_t n = strnlen(p, 48);
    std::memmove(getint_buf, p, n);
    getint_buf[n] = '\0';
    const char* q = getint_buf;
    int value = 0, digits = 0;
    while (isdig(*q)) {
        if (digits < 4) value = value * 10 + (*q - '0');
        ++digits;
        ++q;
    }
    *out = (digits == 0 || digits > 3) ? -1 : value;
    return q;
}

int chkfmt(const char* format, int kinds, fmtdescdf* desc) {
    fmtdescdf d{};
    d.comma = ' ';
    if (format[0] != '%' || std::strlen(format) >= 49) return 1;
    const int base = kinds % 10;
    const bool centring = kinds >= 10;

    const char* p = format + 1;
    const char c1 = (p[0] == '-' || p[0] == '~') ? p[1] : p[0];
    if (c1 == 't' || c1 == 'd') {
        if (base == 2) return 1;
        datefmtdf rec;
        if (compile_date_fmt(&rec, format) != 0) return 1;
        d.just = rec.justification;
        d.width = static_cast<int>(rec.width);
        d.decimals = 0;
        d.kind = 'g';
        d.letter = 't';
        d.datetype = rec.letter;
        if (desc) *desc = d;
        return 0;
    }

    d.just = 1;
    if (*p == '-') {
        d.just = -1;
        ++p;
    } else if (*p == '~') {
        if (!centring) return 1;
        d.just = 0;
        ++p;
    }
    int width = 0;
    p = getint(p, &width);
    if (width < 1 || width > 244) return 1;
    d.width = width;

    const bool numeric_ok = base != 2 && d.just != 0;
    if (*p == 's') {
        if (p[1] != '\0' || base == 1) return 1;
        d.kind = d.letter = 's';
    } else if (*p == '.' || *p == ',') {
        if (!numeric_ok) return 1;
        d.dpcomma = *p == ',' ? 1 : 0;
        int decimals = 0;
        p = getint(p + 1, &decimals);
        if (decimals < 0 || decimals > width - 1) return 1;
        d.decimals = decimals;
        const char letter = *p;
        if (letter != 'e' && letter != 'f' && letter != 'g') return 1;
        ++p;
        if (letter != 'e' && *p == 'c') {
            d.comma = 'c';
            ++p;
        }
        if (*p != '\0') return 1;
        d.kind = letter == 'f' ? 'f' : 'g';
        d.letter = letter;
    } else if (*p == 'H' || *p == 'L') {
        if (!numeric_ok || (width != 8 && width != 16) || p[1] != '\0') return 1;
        d.kind = 'g';
        d.letter = *p;
    } else if (*p == 'x') {
        if (!numeric_ok || width != 21 || p[1] != '\0') return 1;
        d.kind = 'g';
        d.letter = 'x';
    } else {
        return 1;
    }
    if (desc) *desc = d;
    return 0;
}

int stfmtwidth(const char* format) {
    fmtdescdf d;
    return chkfmt(format, 3, &d) == 0 ? d.width : -1;
}

void portablefmt(char* out, const char* format) {
    fmtdescdf d;
    char work[49];
    if (chkfmt(format, 13, &d) != 0) {
        std::strcpy(out, "%9.0g");
        return;
    }
    std::strcpy(work, format);  // chkfmt accepted it: shorter than 49
    if (d.dpcomma) {
        *std::strchr(work, ',') = '.';
        if (chkfmt(work, 13, &d) != 0 || d.dpcomma) {
            std::strcpy(out, "%9.0g");
            return;
        }
    }
    if (d.just == 1 && d.comma != 'c') {
        std::strcpy(out, work);
        return;
    }
    if (d.letter == 's' || d.letter == 't') {
        if (d.just != 1) std::memmove(work + 1, work + 2, std::strlen(work + 2) + 1);
        std::strcpy(out, work);
        return;
    }
    std::snprintf(out, 49, "%%%d.%d%c", d.width, d.decimals, d.letter);
}

void get113fmt(char* out, const char* format) {
    if (format[0] != '\0' && format[1] == 'd') {
        std::strcpy(out, "%d");
        return;
    }
    if (format[0] == '%' && format[1] == 't') {
        switch (format[2]) {
        case 'c':
        case 'C': std::strcpy(out, "%15.0g"); return;
        case 'd': std::strcpy(out, "%d"); return;
        case 'h':
        case 'm':
        case 'q':
        case 'w':
        case 'y':
            std::snprintf(out, 49, "%%t%c", format[2]);
            return;
        default: std::strcpy(out, "%10.0g"); return;
        }
    }
    std::snprintf(out, 49, "%s", format);
}

// ---------------------------------------------------------------------------
// confidence levels

namespace {
// The text without leading and trailing blanks.
std::string trimmed(const char* text) {
    const char* b = text;
    while (*b == ' ') ++b;
    const char* e = b + std::strlen(b);
    while (e > b && e[-1] == ' ') --e;
    return std::string(b, e);
}
}  // namespace

int chkcilevel(double* out, const char* text, int noisy) {
    const std::string t = trimmed(text);
    if (t.size() > 32) {
        if (noisy) errline("level too long\n");
        return 198;
    }
    const char* p = t.c_str();
    if (*p == '+') ++p;
    while (*p == '0') ++p;
    if (isdig(p[0]) && isdig(p[1])) {
        int hundredths = ((p[0] - '0') * 10 + (p[1] - '0')) * 100;
        const char* q = p + 2;
        bool ok = true;
        if (*q == '.') {
            ++q;
            if (isdig(*q)) hundredths += (*q++ - '0') * 10;
            if (isdig(*q)) hundredths += *q++ - '0';
        }
        ok = *q == '\0';
        if (ok) {
            *out = hundredths / 100.0;
            return 0;
        }
    }
    return badcilevel(t.c_str(), noisy);
}

int badcilevel(const char* text, int noisy) {
    if (!noisy) return 198;
    const std::string t = trimmed(text);
    bool number = !t.empty();
    int periods = 0, digits = 0;
    for (std::size_t k = 0; number && k < t.size(); ++k) {
        const char c = t[k];
        if (isdig(c))
            ++digits;
        else if (c == '.')
            number = ++periods <= 1;
        else
            number = k == 0 && (c == '-' || c == '+');
    }
    if (!number || digits == 0) {
        errline(t + " found where number expected\n");
        return 198;
    }
    const double x = std::strtod(t.c_str(), nullptr);
    // Anything from 99.99 up to 100 fits once cut to two decimals, so it is
    // explained by its decimals rather than by the range.
    if (x < 10 || x >= 100)
        errline("level() must be between 10 and 99.99 inclusive\n");
    else
        errline("level() can have at most two digits after the decimal point\n");
    return 198;
}

char* cistrofz(char* out, double level) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%6.2f", level);  // C locale: always a decimal point
    std::size_t n = 0;
    for (const char* p = buf; *p && n < 15; ++p)
        if (*p != ' ') out[n++] = *p;
    out[n] = '\0';
    if (n >= 3 && out[n - 3] == '.') {
        if (out[n - 1] == '0' && out[n - 2] == '0')
            out[n - 3] = '\0';
        else if (out[n - 1] == '0')
            out[n - 1] = '\0';
    }
    return out;
}

}  // namespace talvo
