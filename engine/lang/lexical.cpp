// Lexical checks and conversions: names and reserved words, display formats
// and confidence levels (the number texts are engine/statfn/numtext.cpp).
#include "engine/lang/lexical.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/output/datefmt.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

bool isdig(char c) { return c >= '0' && c <= '9'; }
bool isalpha_ascii(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Prints text at the error level and puts the former level back.
void errline(const std::string& text) {
    spoutat(3, text.c_str());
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
