// String utilities: thousands separators and right alignment, trimming,
// plural words.
#include "engine/lang/strutil.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/output/numfmt.h"

namespace talvo {

// Formats integers for display, trims blanks, splits words and forms plurals in buffers supplied
// by the caller. The number path runs from sprcomma through inscomma, which groups the digits, to
// padout, which adds sign and padding. Results are built in a std::string before being copied out,
// so input and output may share a buffer; the caller provides the room.
char* padout(char* out, const char* text, int negative, int width) {
    std::string s = negative ? std::string("-") + text : std::string(text);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

char* inscomma(char* text, int width) {
    const int len = static_cast<int>(std::strlen(text));
    // Checked before anything is changed. Seven characters need up to 7 + 6 / 3 = 9 columns. The
    // length includes blanks and a sign, so the estimate can be high, and 79 leaves room for the
    // NUL in 80 bytes.
    if (len == 0 || len > 79 || width > 79 || width < len + (len - 1) / 3) return text;
    const char* p = text;
    while (*p == ' ') ++p;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
        while (*p == ' ') ++p;
    }
    std::string digits = p;
    while (!digits.empty() && digits.back() == ' ') digits.pop_back();
    const char sep = numfmtstate.talvo_dpc ? '.' : ',';
    // The original length, kept while digits grows: "1234567" has n = 7, giving "1234,567" at 4
    // and then "1,234,567" at 1.
    const std::size_t n = digits.size();
    // Rightmost separator first, so the positions to its left stay valid.
    for (std::size_t group = 3; group <= 9; group += 3)
        if (n > group) digits.insert(n - group, 1, sep);
    return padout(text, digits.c_str(), negative ? 1 : 0, width);
}

char* sprcomma(char* out, unsigned long n, int width) {
    std::snprintf(out, 80, "%lu", n);
    return inscomma(out, width);
}

namespace {

bool is_ws(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

// --- string utilities ------------------------------------------------------------

char* skipblnk(char* s) {
    while (*s == ' ') ++s;
    return s;
}

const char* skipblnk(const char* s) {
    while (*s == ' ') ++s;
    return s;
}

char* trimblnk(char* s) {
    std::size_t n = std::strlen(s);
    while (n > 0 && s[n - 1] == ' ') s[--n] = '\0';
    // The result can point past the start of s, so keep s itself if the buffer has to be released.
    return skipblnk(s);
}

char* skipws(char* s) {
    while (is_ws(*s)) ++s;
    return s;
}

const char* skipws(const char* s) {
    while (is_ws(*s)) ++s;
    return s;
}

char* trimws(char* s) {
    std::size_t n = std::strlen(s);
    while (n > 0 && is_ws(s[n - 1])) s[--n] = '\0';
    return skipws(s);
}

char* pluralstrz(char* out, const char* word, const char* rule, double x) {
    std::string w = word;  // word and rule may live in out
    if (x == 1.0 || x == -1.0) {
        std::memcpy(out, w.c_str(), w.size() + 1);
        return out;
    }
    // Copied before out is written, for the same reason as word.
    const std::string r = rule ? rule : "+s";
    if (!r.empty() && r[0] == '+') {
        w += r.substr(1);
    } else if (!r.empty() && r[0] == '-') {
        const std::string end = r.substr(1);
        if (w.size() >= end.size() && w.compare(w.size() - end.size(), end.size(), end) == 0)
            w.resize(w.size() - end.size());
    } else {
        w = r;
    }
    std::memcpy(out, w.c_str(), w.size() + 1);
    return out;
}

char* pluralstr(char* out, long n, const char* word, const char* rule) {
    return pluralstrz(out, word, rule, static_cast<double>(n));
}

std::vector<std::string> blank_words(const std::string& s) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        // False only after trailing blanks, so no empty word is stored.
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

}  // namespace talvo
