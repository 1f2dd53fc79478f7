// Kova built-ins that measure, cut, search, convert and clean strings:
// substr, _substr, bufsub, strlen, fmtwidth, ascii, char, strpos, indexnot,
// the case changes, the blank trims, strreverse and strproper. Strings are
// byte strings; case and blanks mean the ASCII letters and byte 32 only.
#include <algorithm>
#include <string>

#include "engine/expr/expr_tables.h"
#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/lang/lexical.h"

namespace talvo {

using namespace kovabi;

namespace {

// The substring rules; start and count of the bytes to copy in *from and
// *cnt (cnt 0: the empty string).
void substr2(i64 n, i64 b, const char* text, i64* from, i64* cnt) {
    *cnt = 0;
    // Leaving here with *cnt at 0 gives the empty string; *from is then not set, so a caller must
    // test the count before using it.
    if (b == 0 || b > n) return;
    // A negative start counts from the end: with n = 5, b = -2 becomes 4 and selects the last two
    // bytes, while b = -6 becomes 0 and gives the empty string.
    if (b < 0 && (b = n + b + 1) <= 0) return;
    *from = b - 1;
    // Without a length the substring ends at the first zero byte after the start, or at the end of
    // the string. The start lies within the string by now, so at least one byte is searched.
    const void* z = std::memchr(text + *from, '\0', static_cast<std::size_t>(n - *from));
    *cnt = z ? static_cast<const char*>(z) - (text + *from) : n - *from;
}

// The form with a length: l is clipped to the bytes that remain, and zero bytes inside the range
// are copied like any others, unlike in substr2.
void substr3(i64 n, i64 b, i64 l, i64* from, i64* cnt) {
    *cnt = 0;
    if (b == 0) return;
    if (b > 0) {
        if (b > n) return;
        // With n = 5, b = 4 and l = 10, two bytes remain (5 - 4 + 1), so l becomes 2.
        l = std::min(l, n - b + 1);
        if (l < 0) return;
    } else {
        // With n = 5 and b = -3 the start is 3, and -b = 3 is also the number of bytes left, so it
        // serves as the cap on l. A start before the first byte gives the empty string, not a
        // shortened one.
        const i64 st = n + b + 1;
        if (st < 1) return;
        l = std::min(l, -b);
        if (l < 1) return;
        b = st;
    }
    // A zero length arrives here from a positive start alone; the other branch has already
    // returned for it.
    if (l == 0) return;
    *from = b - 1;
    *cnt = l;
}

void bisubstr(int n) {
    mvm.m_xeqerrid = "substr()";
    const mobjdf* s = arg(n, 0);
    const mobjdf* b = arg(n, 1);
    // With two arguments l stands in as b, so the checks below need no second version; it is not
    // read as a length in that case.
    const mobjdf* l = n == 3 ? arg(n, 2) : b;
    if (notmat(s) || notmat(b) || notmat(l) || notarray(b) || notarray(l) || strarg(s) || notrealarg(b) ||
        notrealarg(l))
        return;
    i32 R, C;
    if (!(n == 3 ? bcshape({s, b, l}, &R, &C) : bcshape({s, b}, &R, &C))) return;
    mobjdf* r = m_mkmat(m_tname, kElString, R, C);
    if (!r) return;
    for (i32 i = 0; i < R; ++i)
        for (i32 j = 0; j < C; ++j) {
            // R and C are the common shape of the arguments, and cconformidx maps each result
            // position to the element of the argument that supplies it, so each argument needs its
            // own index.
            const strel e(s, cconformidx(R, C, i, j, s));
            const i64 bb = nintval(dbl(b)[cconformidx(R, C, i, j, b)]);
            i64 from = 0, cnt = 0;
            if (n == 3)
                substr3(e.len, bb, nintval(dbl(l)[cconformidx(R, C, i, j, l)]), &from, &cnt);
            else
                substr2(e.len, bb, e.text, &from, &cnt);
            // An element with count 0 is left as m_mkmat created it. If a copy fails, the partly
            // filled matrix is freed here, since it has not yet been handed over by result.
            if (cnt > 0 && selreplace(r, i64{i} * C + j, e.text + from, cnt)) return void(mo_freemat(r));
        }
    result(n, r);
}

// Overwrites bytes of the string scalar s from position b with t; its
// length stays.
void overwrite(mobjdf* s, i64 b, const char* t, i64 cnt) {
    // The caller must have checked that b is at least 1 and that cnt bytes fit from there, as
    // nothing is tested here. With cnt 0 the cell is not touched.
    if (cnt > 0) std::memcpy(cells(s)[0]->text + b - 1, t, static_cast<std::size_t>(cnt));
}

void bi_substr(int n) {
    mvm.m_xeqerrid = "_substr()";
    mobjdf* s = arg(n, 0);
    const mobjdf* t = arg(n, 1);
    const mobjdf* b = arg(n, 2);
    if (strarg(s) || not1x1(s) || notarray(s) || strarg(t) || not1x1(t) || notrealarg(b) || not1x1(b)) return;
    const strel te(t, 0);
    // Empty replacement text changes nothing and skips the position check, so even a position out
    // of range is accepted with it.
    if (te.len > 0) {
        const i64 len = clen(cells(s)[0]);
        const i64 bb = nintval(first(b));
        // The whole replacement must fit: in a string of 10 bytes, position 8 has room for 3, so 4
        // bytes give 3300 and s stays as it was.
        if ((bb < 1 || bb > len || te.len > len - bb + 1) && fail(3300)) return;
        overwrite(s, bb, te.text, te.len);
    }
    resultvoid(n);
}

void bibufsub(int n) {
    mvm.m_xeqerrid = "bufsub()";
    mobjdf* s = arg(n, 0);
    const mobjdf* b = arg(n, 1);
    const mobjdf* t = arg(n, 2);
    if (notmat(s) || notmat(b) || notmat(t) || notarray(s) || notarray(b) || notarray(t) || strarg(s) ||
        notrealarg(b) || strarg(t) || not1x1(s) || not1x1(b) || not1x1(t))
        return;
    const i64 len = clen(cells(s)[0]);
    const i64 bb = nintval(dbl(b)[0]);
    const mstrdf* tc = cells(t)[0];
    // Unlike _substr, this clips instead of failing: 5 bytes put at position 8 of a 10-byte string
    // write their first 3, and a position outside the string leaves it unchanged.
    if (bb >= 1 && bb <= len) overwrite(s, bb, ctext(tc), std::min(len - bb + 1, clen(tc)));
    resultvoid(n);
}

// A real result of the shape of s, one value per element.
template <typename F>
void realofstr(int n, const char* name, F f) {
    mvm.m_xeqerrid = name;
    const mobjdf* s = arg(n, 0);
    if (notmat(s) || strarg(s)) return;
    mobjdf* r = m_mktmpnz(kElReal, s->rows, s->cols);
    if (!r) return;
    for (i64 k = 0, N = nel(s); k < N; ++k) {
        const strel e(s, k);
        dbl(r)[k] = f(e);
    }
    result(n, r);
}

void bistrlen(int n) {
    realofstr(n, "strlen()", [](const strel& e) { return static_cast<double>(e.len); });
}

void bifmtwidth(int n) {
    realofstr(n, "fmtwidth()", [](const strel& e) {
        const int w = stfmtwidth(e.text);
        // A negative width is the signal for no usable width and becomes the missing value.
        return w < 0 ? kKovaMisval : static_cast<double>(w);
    });
}

void biascii(int n) {
    mvm.m_xeqerrid = "ascii()";
    const mobjdf* s = arg(n, 0);
    if (notmat(s) || strarg(s) || not1x1(s)) return;
    const strel e(s, 0);
    // The length becomes a column count, which is a 32-bit integer. An empty string passes and
    // gives a 1 by 0 result.
    if (e.len > 2147483647 && fail(3900)) return;
    mobjdf* r = m_mktmpnz(kElReal, 1, static_cast<i32>(e.len));
    if (!r) return;
    // The cast keeps bytes above 127 positive: byte 233 gives 233 rather than -23 where char is
    // signed.
    for (i64 k = 0; k < e.len; ++k) dbl(r)[k] = static_cast<unsigned char>(e.text[k]);
    result(n, r);
}

void bichar(int n) {
    mvm.m_xeqerrid = "char()";
    const mobjdf* v = arg(n, 0);
    if (notmat(v) || notarray(v) || notrealarg(v) || (v->rows != 1 && fail(3202))) return;
    std::string out;
    for (i64 k = 0, N = nel(v); k < N; ++k) {
        const double x = dbl(v)[k];
        // The first value outside 0 to 255 ends the string without an error, and the negated test
        // stops at a NaN too. So (72, 300, 73) gives "H". Fractions are cut, so 65.9 gives "A".
        if (!(x >= 0.0 && x <= 255.0)) break;
        out.push_back(static_cast<char>(static_cast<unsigned char>(x)));
    }
    // The bytes are already in out, so the arguments, v among them, can be popped before the
    // result is pushed.
    popoff(n);
    pushstr(out.data(), static_cast<i32>(out.size()));
}

// strpos and indexnot: the expression language's searches, broadcast.
template <double (*F)(const char*, const char*)>
void bisearch(int n, const char* name) {
    // The search functions take plain C strings without lengths, so they see each text up to its
    // first zero byte.
    realof2str(n, name, [](const strel& x, const strel& y) { return F(x.text, y.text); });
}
void bistrpos(int n) { bisearch<tv_strindex>(n, "strpos()"); }
void biindexnot(int n) { bisearch<tv_strindexnot>(n, "indexnot()"); }

// The one-argument transformers. Each edits a copy of the element's bytes
// and answers whether it changed them; the frame writes the element back
// in place (a temporary held only by the stack) or into a new matrix.
bool isupper_a(char c) { return c >= 'A' && c <= 'Z'; }
bool islower_a(char c) { return c >= 'a' && c <= 'z'; }

bool tolower_s(std::string& s) {
    bool ch = false;
    for (char& c : s)
        if (isupper_a(c)) c = static_cast<char>(c + ('a' - 'A')), ch = true;
    return ch;
}
bool toupper_s(std::string& s) {
    bool ch = false;
    for (char& c : s)
        if (islower_a(c)) c = static_cast<char>(c - ('a' - 'A')), ch = true;
    return ch;
}
// Letters lowered, then every letter that does not follow a letter raised.
bool proper_s(std::string& s) {
    // The change is judged against a copy because lowering and raising can cancel out: "Paris"
    // becomes "paris" and then "Paris" again, which counts as unchanged.
    const std::string was = s;
    tolower_s(s);
    bool inrun = false;
    for (char& c : s) {
        const bool letter = isupper_a(c) || islower_a(c);
        // Any byte that is not a letter ends a run, so "o'neil mcDONALD" becomes "O'Neil
        // Mcdonald".
        if (letter && !inrun && islower_a(c)) c = static_cast<char>(c - ('a' - 'A'));
        inrun = letter;
    }
    return s != was;
}
// When there is no non-blank byte the search returns npos, and the minimum turns that into the
// full length.
std::size_t lead(const std::string& s) { return std::min(s.find_first_not_of(' '), s.size()); }
std::size_t trail(const std::string& s) {
    const std::size_t p = s.find_last_not_of(' ');
    return p == std::string::npos ? s.size() : s.size() - p - 1;
}
bool ltrim_s(std::string& s) {
    const std::size_t k = lead(s);
    s.erase(0, k);
    return k > 0;
}
bool rtrim_s(std::string& s) {
    const std::size_t k = trail(s);
    s.resize(s.size() - k);
    return k > 0;
}
bool trim_s(std::string& s) {
    // The left result is kept in a variable and the right trim is called first in the return, so
    // both trims run whatever either answers.
    const bool a = ltrim_s(s);
    return rtrim_s(s) || a;
}
// Runs of blanks between non-blank bytes become one blank; the outer
// blanks stay.
bool itrim_s(std::string& s) {
    const std::size_t a = lead(s), z = s.size() - trail(s);
    std::string out = s.substr(0, a);
    // A blank is dropped when the byte before it is also a blank, so "a   b" becomes "a b". The
    // first byte of this range is not a blank, so s[i - 1] is not read for it, which matters when
    // a is 0.
    for (std::size_t i = a; i < z; ++i)
        if (!(s[i] == ' ' && s[i - 1] == ' ')) out.push_back(s[i]);
    out.append(s, z, std::string::npos);
    if (out.size() == s.size()) return false;
    s.swap(out);
    return true;
}
bool reverse_s(std::string& s) {
    std::reverse(s.begin(), s.end());
    // The answer carries no weight here: bireverse turns reuse off, and a new matrix receives each
    // non-empty element whether or not it changed.
    return true;
}

template <bool (*F)(std::string&), bool kMayReuse = true>
void bitransform(int n, const char* name) {
    mvm.m_xeqerrid = name;
    mobjdf* s = arg(n, 0);
    if (notmat(s) || strarg(s) || brk()) return;
    const bool inplace = kMayReuse && reusable(s);
    mobjdf* r = inplace ? s : m_mkmat(m_tname, kElString, s->rows, s->cols);
    if (!r) return;
    std::string w;
    for (i64 k = 0, N = nel(s); k < N; ++k) {
        const strel e(s, k);
        // The edit works on a copy, so the element's own bytes stay intact until the write below
        // replaces them.
        w.assign(e.text, static_cast<std::size_t>(e.len));
        const bool changed = F(w);
        // In place, unchanged elements are skipped; in a new matrix they must be written as well,
        // or their text would be lost. Empty results are left out here in both cases.
        if ((changed || !inplace) && !w.empty() && selreplace(r, k, w.data(), static_cast<i64>(w.size()))) {
            if (!inplace) mo_freemat(r);
            return;
        }
        // In place, an element that a trim has emptied still holds its old text, so it is
        // recreated with length 0.
        if (inplace && changed && w.empty() && selrecreate(r, k, 0)) return;
    }
    // In place, the argument already sits on the stack as the result, so nothing is popped or
    // pushed.
    if (inplace)
        mvm.m_xeqerrid = nullptr;
    else
        result(n, r);
}
void bilower(int n) { bitransform<tolower_s>(n, "strlower()"); }
void biupper(int n) { bitransform<toupper_s>(n, "strupper()"); }
void biproper(int n) { bitransform<proper_s>(n, "strproper()"); }
void biltrim(int n) { bitransform<ltrim_s>(n, "strltrim()"); }
void birtrim(int n) { bitransform<rtrim_s>(n, "strrtrim()"); }
void bitrim(int n) { bitransform<trim_s>(n, "strtrim()"); }
void biitrim(int n) { bitransform<itrim_s>(n, "stritrim()"); }
void bireverse(int n) { bitransform<reverse_s, false>(n, "strreverse()"); }

}  // namespace

void kova_bi_string_install() {
    cbilist[90] = bisubstr;
    cbilist[403] = bi_substr;
    cbilist[102] = bibufsub;
    cbilist[89] = bistrlen;
    cbilist[382] = bifmtwidth;
    cbilist[91] = biascii;
    cbilist[92] = bichar;
    cbilist[93] = bistrpos;
    cbilist[94] = biindexnot;
    cbilist[95] = bilower;
    cbilist[96] = biupper;
    cbilist[97] = biltrim;
    cbilist[98] = birtrim;
    cbilist[314] = biitrim;
    cbilist[99] = bitrim;
    cbilist[54] = bireverse;
    cbilist[101] = biproper;
}

}  // namespace talvo
