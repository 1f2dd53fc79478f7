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

#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Checks names and confidence levels and returns 0 or an error code, usually 198. The name checks
// build on chkname: the variants for single names, local macros and class members add a test
// before or after it, while reserved words are matched against separate tables. For levels,
// chkcilevel parses the text and leaves a bad one to badcilevel, which finds the reason to print;
// cistrofz turns a level back into short text. Apart from chklmname's internal buffer, the
// functions keep no state between calls.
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
        // Plain char may be signed, which would make bytes from 0x80 up negative; the cast gives
        // the comparison their true value.
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x7f;
    });
    // The length test comes first, so an empty name fails at once. A blank lies within the ASCII
    // range and is not in kForbidden, so it passes here; chksinglename is the check that refuses
    // it.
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
    // With the underscore in front, 31 characters reach the 32 that chkname allows, and the
    // terminator makes 33 bytes, which is what out must hold.
    if (n >= 32) {
        errline(std::string("local macro name ") + name + " too long\n");
        return 198;
    }
    out[0] = '_';
    // Copies n + 1 bytes to take the terminator along. Because of the leading underscore a name
    // such as 1 passes, as _1.
    std::memcpy(out + 1, name, n + 1);
    return chkname(out, 1);
}

int reswordmsg(const char* name) {
    errline(std::string(name) + " invalid name (reserved word)\n");
    return 198;
}

int chkreserved(const char* name) {
    // The entry of a single blank ends the loop, so it has to stay last when words are added. The
    // comparison is case-sensitive.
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
    // Comparing first characters avoids most strcmp calls. Case matters: Local is reserved here,
    // local is not.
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

// Parses by hand in whole hundredths, so the one rounding is in the final division: 97.5 gives
// 9700 + 50 = 9750 and then 97.5. The level must have exactly two digits before the period, once a
// plus sign and leading zeros are skipped. The first of them is then not 0, which alone keeps the
// result between 10 and 99.99. *out is left untouched on failure.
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
        // Anything left over makes the text invalid: the last 0 of 100, or the 3 of 95.123. A bare
        // period, as in 95., is accepted.
        ok = *q == '\0';
        if (ok) {
            *out = hundredths / 100.0;
            return 0;
        }
    }
    return badcilevel(t.c_str(), noisy);
}

// Expects a text chkcilevel has refused, since whatever is a number within the range gets the
// message about decimals. So 1.2.3 is no number, 5 and 100 are out of range, and 95.123 has too
// many decimals.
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
    // Drops the padding blanks of the format and stops at 15 characters, which with the terminator
    // fills the 16 bytes asked of out.
    for (const char* p = buf; *p && n < 15; ++p)
        if (*p != ' ') out[n++] = *p;
    out[n] = '\0';
    if (n >= 3 && out[n - 3] == '.') {
        // Both zeros are tested before the last one alone: 95.00 is cut at the period to 95, 97.50
        // loses one character and gives 97.5, and 99.95 stays as it is.
        if (out[n - 1] == '0' && out[n - 2] == '0')
            out[n - 3] = '\0';
        else if (out[n - 1] == '0')
            out[n - 1] = '\0';
    }
    return out;
}

}  // namespace talvo
