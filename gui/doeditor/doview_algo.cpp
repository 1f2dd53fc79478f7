// The Do-file Editor text view's editing algorithms (see doview_algo.h).
#include "gui/doeditor/doview_algo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace talvo::gui::doeditor {

char16_t matchingBraceCharacter(char16_t c) {
    switch (c) {
    case u'(': return u')';
    case u')': return u'(';
    case u'[': return u']';
    case u']': return u'[';
    case u'{': return u'}';
    case u'}': return u'{';
    // The blank is a sentinel: is_brace tests for it, so no brace may ever map to it.
    default: return u' ';
    }
}

std::optional<range> braceMatch(text16_view t, char16_t c, char16_t d, long location) {
    const long n = long(t.size());
    // Each opening brace has a smaller code than its closing partner, so the comparison alone
    // gives the search direction.
    const bool forward = c < d;
    const long step = forward ? 1 : -1;
    long depth = 0;
    for (long i = location + step; i >= 0 && i < n; i += step) {
        if (t[std::size_t(i)] == d) {
            // Only braces of this kind change the depth. From 1 in "f(a(b)c)", the "(" at 3 raises
            // it to 1, the ")" at 5 lowers it, and the ")" at 7 is met at depth 0, giving {1, 7}.
            if (depth == 0)
                return forward ? range{location, i - location + 1} : range{i, location - i + 1};
            --depth;
        } else if (t[std::size_t(i)] == c) {
            ++depth;
        }
    }
    return std::nullopt;
}

namespace {
// The brace match brace starts from: at s, else just before it; -1 for none.
long brace_at(text16_view t, long s) {
    const long n = long(t.size());
    // The brace at s wins over the one before it. In "(x)" a caret at 1 stands on "x", so the "("
    // at 0 is taken.
    if (s >= 0 && s < n && is_brace(t[std::size_t(s)])) return s;
    if (s > 0 && s <= n && is_brace(t[std::size_t(s - 1)])) return s - 1;
    return -1;
}
}  // namespace

std::optional<range> matchBrace(text16_view t, long s) {
    const long p = brace_at(t, s);
    if (p < 0) return std::nullopt;
    const char16_t c = t[std::size_t(p)], d = matchingBraceCharacter(c);
    const auto r = braceMatch(t, c, d, p);
    if (!r) return std::nullopt;
    // braceMatch returns the whole span, so the partner is its last character when searching
    // forward and its first when searching backward.
    return c < d ? range{r->end() - 1, 1} : range{r->location, 1};
}

bool canMatchBrace(text16_view t, range sel) {
    // The partner is not looked for here, so matchBrace can still return none after a true answer,
    // as for "((x)" at 0.
    return !t.empty() && sel.length <= 1 && brace_at(t, sel.location) >= 0;
}

range lineRange(text16_view t, range r) {
    const long n = long(t.size());
    long s = std::clamp(r.location, 0L, n);
    const long end = std::clamp(r.location + std::max(r.length, 0L), s, n);
    while (s > 0 && t[std::size_t(s - 1)] != u'\n') --s;
    // Stepping back one keeps a range that ends just after a line break on that line: in "a\nb\n",
    // {0, 2} gives {0, 2} and not {0, 4}.
    long e = std::max(r.length > 0 ? end - 1 : end, s);
    while (e < n && t[std::size_t(e)] != u'\n') ++e;
    if (e < n) ++e;
    return {s, e - s};
}

long lineOf(text16_view t, long p) {
    long line = 0;
    // A line break at p itself is not counted, since it belongs to the line it ends.
    for (long i = 0; i < p && i < long(t.size()); ++i)
        if (t[std::size_t(i)] == u'\n') ++line;
    return line;
}

std::string placardTitle(text16_view t, long selectionStart) { return placardForLine(lineOf(t, selectionStart)); }

std::string placardForLine(long line) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Line: %6ld", line + 1);
    return buf;
}

namespace {
bool word_char(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' ||
           (c >= 0xc0 && c != 0xd7 && c != 0xf7 && !(c >= 0xd800 && c <= 0xdfff));
}
}  // namespace

range wordRange(const text16& t, long p) {
    const long n = long(t.size());
    if (p < 0 || p >= n) return {std::clamp(p, 0L, n), 0};
    if (!word_char(t[std::size_t(p)])) return {p, 1};
    long s = p, e = p + 1;
    while (s > 0 && word_char(t[std::size_t(s - 1)])) --s;
    while (e < n && word_char(t[std::size_t(e)])) ++e;
    return {s, e - s};
}

range doubleClickRange(const text16& t, long p) {
    if (p < 0 || p >= long(t.size())) return wordRange(t, p);
    const char16_t c = t[std::size_t(p)];
    if (!is_brace(c)) return wordRange(t, p);
    if (const auto r = braceMatch(t, c, matchingBraceCharacter(c), p)) return *r;
    return {p, 1};
}

namespace {
// The block closed by the first closing brace at or after from.
std::optional<range> next_block(const text16& t, long from) {
    for (long i = std::max(from, 0L); i < long(t.size()); ++i) {
        const char16_t c = t[std::size_t(i)];
        // The first closing brace decides: if it has no partner the result is none, and later ones
        // are not tried.
        if (c == u')' || c == u'}' || c == u']') return braceMatch(t, c, matchingBraceCharacter(c), i);
    }
    return std::nullopt;
}
}  // namespace

// Calling this again with its own result widens the selection block by block: in "(a(b)c)", {3, 0}
// gives {2, 3}, then {0, 7}, then none.
std::optional<range> balance(const text16& t, range r) {
    std::optional<range> b = next_block(t, r.end());
    while (b) {
        if (b->location < r.location) return b;
        if (b->location == r.location) return std::nullopt;
        // A closed sibling after the start: the block that encloses it.
        b = balance(t, *b);
    }
    return std::nullopt;
}

int effectiveTabSize(int setting) { return setting >= 1 && setting <= 80 ? setting : 4; }

namespace {
// The start of the line after the one starting at p (the text's end at most).
long next_line(const text16& t, long p) {
    while (p < long(t.size()) && t[std::size_t(p)] != u'\n') ++p;
    return p < long(t.size()) ? p + 1 : p;
}
}  // namespace

shift_result shiftLeft(const text16& text, range sel, int tabSetting) {
    shift_result out;
    if (text.empty()) return out;
    text16 t = text;
    const range r = lineRange(t, sel);
    // The result is at least 1, so the remainder below is always defined.
    const int T = effectiveTabSize(tabSetting);
    long end = r.end();
    long deleted = 0;
    long p = r.location;
    // The body runs before the test so that an empty last line, whose range has length 0, is still
    // handled once.
    do {
        long k = 0;
        while (p + k < long(t.size()) && t[std::size_t(p + k)] == u' ') ++k;
        // Removing the remainder first brings the blanks to a tab stop: with T = 4, six blanks
        // lose two and four lose four.
        long n = k % T;
        if (n == 0) n = T;
        for (; n > 0; --n) {
            if (p >= long(t.size())) break;
            const char16_t c = t[std::size_t(p)];
            // The step is used up without moving p, so blanks further along the line are never
            // reached.
            if (c != u' ' && c != u'\t') continue;
            t.erase(std::size_t(p), 1);
            // Positions refer to the text as already shortened, so removing four blanks at 0
            // records four edits at 0.
            out.edits.push_back({p, 1, {}});
            ++deleted;
            // The end moves back with each deletion, or the loop would run on into lines after the
            // selection.
            --end;
            if (c == u'\t') break;
        }
        p = next_line(t, p);
    } while (p < end);
    out.beep = deleted == 0;
    out.selection = {r.location, r.length - deleted};
    return out;
}

shift_result shiftRight(const text16& text, range sel) {
    shift_result out;
    if (text.empty()) return out;
    // Each line start of the original text, moved by the tabs put before it.
    const range r = lineRange(text, sel);
    long inserted = 0;
    long p = r.location;
    do {
        // Adding the tabs inserted so far turns a position in the unchanged text into one in the
        // edited text.
        out.edits.push_back({p + inserted, 0, u"\t"});
        ++inserted;
        p = next_line(text, p);
    } while (p < r.end());
    out.selection = {r.location, r.length + inserted};
    return out;
}

text16 apply(text16 t, const std::vector<edit>& edits) {
    // Edits in order along the text are copied in one pass; others are
    // applied one by one.
    text16 out;
    out.reserve(t.size());
    long from = 0, delta = 0;  // the next unit of t to copy; the length change so far
    for (const edit& e : edits) {
        // Undoing the length change maps the edit back to t. For two one-character deletions at 0,
        // the second has delta -1 and so starts at 1, just where the first ended.
        const long at = e.location - delta;  // where the edit starts in t
        if (at < from || at + e.length > long(t.size())) {
            // Only out has been written so far, so t is still the original and every edit can be
            // replayed from the first.
            for (const edit& f : edits) t.replace(std::size_t(f.location), std::size_t(f.length), f.text);
            return t;
        }
        out.append(t, std::size_t(from), std::size_t(at - from));
        out += e.text;
        from = at + e.length;
        delta += long(e.text.size()) - e.length;
    }
    out.append(t, std::size_t(from), text16::npos);
    return out;
}

text16 autoIndent(const text16& t, long caret) {
    // After Return this is the new line break itself, so the scan back from it finds the line just
    // left. For "\t  foo\n" and caret 7, p is 6 and the indent is "\t  ".
    const long p = std::min(caret - 1, long(t.size()));  // the position before the caret
    if (p < 0) return {};
    long s = p;
    while (s > 0 && t[std::size_t(s - 1)] != u'\n') --s;
    long e = s;
    while (e < p && (t[std::size_t(e)] == u' ' || t[std::size_t(e)] == u'\t')) ++e;
    return t.substr(std::size_t(s), std::size_t(e - s));
}

long goToLine(const text16& t, long n) {
    long lines = 0;
    for (char16_t c : t) lines += c == u'\n';
    // A last line without a terminator counts too, so lines + 1 leads to the end of the text in
    // both cases: 6 for "a\nb\nc\n", 5 for "a\nb\nc".
    if (!t.empty() && t.back() != u'\n') ++lines;
    n = std::clamp(n, 1L, lines + 1);
    long p = 0;
    for (long i = 1; i < n; ++i) p = next_line(t, p);
    return p;
}

double snapSize(double proposed, double window, double visible, double cell) {
    const double chrome = window - visible;
    // Written this way, the test also turns away a cell size that is not a number.
    if (!(cell > 0)) return proposed;
    // With chrome 20 and cells of 7, 502 leaves 482, or 68.86 cells, which rounds to 69 and gives
    // 503. The outer truncation drops the fraction a fractional cell size leaves.
    return std::trunc(std::trunc((proposed - chrome) / cell + 0.5) * cell) + chrome;
}

text16 from_utf8(const std::string& s) {
    text16 out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        char32_t cp = b;
        int extra = 0;
        if (b >= 0xf0 && b < 0xf8) cp = b & 0x07, extra = 3;
        else if (b >= 0xe0) cp = b & 0x0f, extra = 2;
        else if (b >= 0xc0) cp = b & 0x1f, extra = 1;
        std::size_t j = i + 1;
        // Each following byte adds six bits: c3 a9 starts as 3 and becomes 3 * 64 + 41 = 233,
        // which is e9.
        for (int k = 0; k < extra && j < s.size(); ++k, ++j) cp = (cp << 6) | (static_cast<unsigned char>(s[j]) & 0x3f);
        i = j;
        if (cp >= 0x10000) {
            // Units outside the 16-bit range become a surrogate pair: 1f600 less 10000 is f600,
            // giving d83d and de00.
            cp -= 0x10000;
            out.push_back(char16_t(0xd800 + (cp >> 10)));
            out.push_back(char16_t(0xdc00 + (cp & 0x3ff)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}

std::string to_utf8(const text16& t) {
    std::string out;
    out.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        char32_t cp = t[i];
        // The increment consumes the second half of the pair, so both units produce one four-byte
        // sequence. A first half at the very end of the text is written alone in three bytes.
        if (cp >= 0xd800 && cp < 0xdc00 && i + 1 < t.size()) cp = 0x10000 + ((cp - 0xd800) << 10) + (t[++i] - 0xdc00);
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xc0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3f));
        } else if (cp < 0x10000) {
            out += char(0xe0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3f));
            out += char(0x80 | (cp & 0x3f));
        } else {
            out += char(0xf0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3f));
            out += char(0x80 | ((cp >> 6) & 0x3f));
            out += char(0x80 | (cp & 0x3f));
        }
    }
    return out;
}

}  // namespace talvo::gui::doeditor
