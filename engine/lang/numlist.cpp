// Number lists: the real and integer parsers with their range expansion,
// the canonical text of a list (makemacnumlist); the numlist command is in
// numlist_cmd.cpp.
#include "engine/lang/numlist.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/base/safemalloc.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"

namespace talvo {

namespace {

// Turns typed number lists into arrays. One template, parse_list, holds the grammar and reads the
// tokenizer, while zlist and ilist supply conversion, range checks and expansion for real and
// integer elements. Inside, errors are positive codes; the public functions return them negated,
// so that a result of 0 or more is the element count. The variants taking a text point the
// tokenizer at it for the length of the call, and makemacnumlist builds on the real one to store
// the list as text.
bool is_char_token(const char* t, char c) { return t[0] == c && t[1] == '\0'; }
bool ismissing(double x) { return x >= 0x1p1023; }

bool is_stop(const char* t, const char* stop) {
    // The test for an empty token matters because strchr also finds the terminator of stop, which
    // would make the end of the line a stop character.
    return stop != nullptr && t[0] != '\0' && t[1] == '\0' && std::strchr(stop, t[0]) != nullptr;
}

// Relative difference used by the rounding corrections of the expansion.
bool nearly(double u, double v) { return std::fabs(u - v) / (std::fabs(v) + 1.0) < 1e-14; }

// ---------------------------------------------------------------------------
// The real parser's element rules.

struct zlist {
    using value_type = double;
    using step_type = double;
    // The caller's array, with room for max elements; n counts those stored. Each store is
    // preceded by a test of n against max, and a failed parse leaves the elements stored so far in
    // place.
    double* v;
    int n;
    int max;
    int flags;
    double lower, upper;

    // A number as an element (cnvz): 0, 121 or 127.
    int cnvz(const char* t, double* out) const {
        if (cnvstoz(t, out, 1) != 0) return 121;
        // Missing values sit at the top of the double range, so a single comparison finds them;
        // they pass only with nl_missingok.
        if (ismissing(*out) && !(flags & nl_missingok)) return 127;
        return 0;
    }
    // A number as the end or step of a range: no missing values.
    static int cnvend(const char* t, double* out) {
        if (cnvstoz(t, out, 0) != 0) return 121;
        return 0;
    }
    static bool missing(double x) { return ismissing(x); }

    int zcheckrange(double x) const {
        if ((flags & nl_lowerstrict) && x <= lower) return 125;
        if ((flags & nl_lower) && x < lower) return 125;
        if ((flags & nl_upperstrict) && x >= upper) return 125;
        if ((flags & nl_upper) && x > upper) return 125;
        return 0;
    }
    int checkrange(double x) const { return zcheckrange(x); }

    int single(double x) {
        if (n >= max) return 123;
        if ((flags & nl_integer) && x != std::floor(x)) return 126;
        v[n++] = x;
        return 0;
    }

    // Corrects the rounding that repeated additions of s to a accumulate.
    static double adj(double y, double a, double b, double s) {
        // Two repairs: y moves to a nearby whole number, or to the end b if b lies a whole number
        // of steps from a. In 0(.1).3 the third addition gives 0.30000000000000004, which is past
        // .3 and would be dropped; 3 steps fit, so it becomes .3 and stays.
        const double r = std::round(y);
        if (nearly((r - a) / s, (y - a) / s)) return r;
        const double steps = std::fabs((b - a) / s);
        if (nearly(std::round(steps), steps) && std::fabs(y - b) < std::fabs(s) / 2.0) return b;
        return y;
    }

    int fillin(double a, double b, double s) {
        // Equal ends give one element whatever the step, even a step of 0.
        if (a == b) return single(a);
        if (s == 0.0) return 121;
        const bool up = b >= a;
        // The direction comes from the ends and only the size of the step is used: 5(2)1 gives 5 3
        // 1. The end is included only if a step lands on it, so 1(2)6 gives 1 3 5.
        s = up ? std::fabs(s) : -std::fabs(s);
        for (double x = a; up ? x <= b : x >= b; x = adj(x + s, a, b, s)) {
            if (n >= max) return 123;
            if ((flags & nl_integer) && x != std::floor(x)) return 126;
            v[n++] = x;
        }
        return 0;
    }
};

// ---------------------------------------------------------------------------
// The integer parser's element rules; ranges run in 64 bits.

struct ilist {
    using value_type = int;
    using step_type = std::int64_t;
    int* v;
    int n;
    int max;
    int flags;
    int lower, upper;

    static int cnvi(const char* t, int* out) {
        if (chkifint(t) != 0) return 121;
        // strtoll sets errno on overflow but does not clear it on success, so an old value would
        // look like a failure.
        errno = 0;
        const long long x = std::strtoll(t, nullptr, 10);
        if (errno != 0 || x < INT32_MIN || x > INT32_MAX) return 121;
        *out = static_cast<int>(x);
        return 0;
    }
    int cnvz(const char* t, int* out) const { return cnvi(t, out); }
    static int cnvend(const char* t, int* out) { return cnvi(t, out); }
    static bool missing(int) { return false; }

    int icheckrange(int x) const {
        if ((flags & nl_lower) && x < lower) return 125;
        if ((flags & nl_upper) && x > upper) return 125;
        return 0;
    }
    int checkrange(int x) const { return icheckrange(x); }

    int single(int x) {
        if (n >= max) return 123;
        v[n++] = x;
        return 0;
    }

    int fillin(int a, int b, std::int64_t s) {
        if (a == b) return single(a);
        if (s == 0) return 121;
        const std::int64_t step = s < 0 ? -s : s;
        if (b > a) {
            // The 64-bit counter can step past the largest int: for 2147483646/2147483647 it
            // reaches 2147483648 and the loop ends, where an int would overflow.
            for (std::int64_t x = a; x <= b; x += step) {
                if (n >= max) return 123;
                v[n++] = static_cast<int>(x);
            }
        } else {
            for (std::int64_t x = a; x >= b; x -= step) {
                if (n >= max) return 123;
                v[n++] = static_cast<int>(x);
            }
        }
        return 0;
    }
};

// The grammar shared by both parsers: elements, "a/b", "a(s)b", "a[s]b",
// "a to b" and "a:b", separated by blanks or commas. Positive codes.
template <class L>
int parse_list(L& l, int min, const char* stop) {
    using T = typename L::value_type;
    using S = typename L::step_type;
    for (;;) {
        const char* t = gettok(prsenum);
        if (t[0] == '\0' || is_stop(t, stop)) {
            // The token that ends the list goes back, so the caller finds the stop character, or
            // the end, as its next token.
            ungettok();
            break;
        }
        T a{};
        if (const int rc = l.cnvz(t, &a); rc != 0) return rc;
        // Only the last stored element is compared, which is enough because each one before it
        // passed the same test. Equal neighbours fail in both directions.
        if (l.n > 0) {
            if ((l.flags & nl_ascending) && !(a > l.v[l.n - 1])) return 124;
            if ((l.flags & nl_descending) && !(a < l.v[l.n - 1])) return 124;
        }
        if (const int rc = l.checkrange(a); rc != 0) return rc;

        // The end of a range after its start a: not missing, in range, in order.
        auto range_end = [&](T* b) {
            if (L::cnvend(gettok(prsenum), b) != 0) return 121;
            if (const int rc = l.checkrange(*b); rc != 0) return rc;
            return 0;
        };
        auto order = [&](T b) {
            // Unlike two neighbouring elements, the ends of a range may be equal; fillin then
            // stores one element.
            if ((l.flags & nl_ascending) && b < a) return 124;
            if ((l.flags & nl_descending) && b > a) return 124;
            return 0;
        };

        // a is held back until this token shows whether it stands alone or starts a range, since
        // fillin stores the start itself.
        t = gettok(prsenum);
        if (is_char_token(t, '(') || is_char_token(t, '[')) {
            const char close = t[0] == '(' ? ')' : ']';
            if (L::missing(a)) return 121;
            T s{}, b{};
            if (L::cnvend(gettok(prsenum), &s) != 0) return 121;
            if (!is_char_token(gettok(prsenum), close)) return 121;
            if (const int rc = range_end(&b); rc != 0) return rc;
            if (const int rc = order(b); rc != 0) return rc;
            if (const int rc = l.fillin(a, b, static_cast<S>(s)); rc != 0) return rc;
        } else if (is_char_token(t, '/')) {
            if (L::missing(a)) return 121;
            T b{};
            if (const int rc = range_end(&b); rc != 0) return rc;
            if (const int rc = order(b); rc != 0) return rc;
            if (const int rc = l.fillin(a, b, S{1}); rc != 0) return rc;
        } else if (std::strcmp(t, "to") == 0 || is_char_token(t, ':')) {
            if (L::missing(a)) return 121;
            T b{};
            if (const int rc = range_end(&b); rc != 0) return rc;
            // This form has no step of its own, and equal ends give no direction to check it
            // against.
            if (b == a) return 121;
            if (const int rc = order(b); rc != 0) return rc;
            if (l.n == 0) return 121;
            // The step is a minus the element before it: in "1 3 to 9" 1 is stored, a is 3 and the
            // step 2, so the list becomes 1 3 5 7 9.
            const T prev = l.v[l.n - 1];
            if (L::missing(prev)) return 121;
            // The step continues the pattern and must lead from a towards b.
            const S step = static_cast<S>(a) - static_cast<S>(prev);
            // Must be tested here, because fillin ignores the sign of the step: "1 3 to 2" would
            // otherwise count downwards.
            if (!((b > a && step > 0) || (b < a && step < 0))) return 121;
            if (const int rc = l.fillin(a, b, step); rc != 0) return rc;
        } else {
            ungettok();
            if (const int rc = l.single(a); rc != 0) return rc;
        }
        // One comma may follow an element. A second one is read as the next element and fails with
        // 121.
        if (!is_char_token(gettok(prsenum), ',')) ungettok();
    }
    if (l.n < min) return 122;
    if (l.n > l.max) return 123;
    // Sorting comes last, after the order flags were applied to the list as typed.
    if (l.flags & nl_sort) std::sort(l.v, l.v + l.n);
    return 0;
}

struct safe_deleter {
    void operator()(void* p) const noexcept { safefree(p); }
};

// Points the tokenizer at a text it only reads.
void settok_text(const char* text) { settok(const_cast<char*>(text)); }

}  // namespace

// ---------------------------------------------------------------------------

int znumlist(double* values, int min, int max, int flags, const char* stop, double lower, double upper) {
    zlist l{values, 0, max, flags, lower, upper};
    const int rc = parse_list(l, min, stop);
    return rc != 0 ? -rc : l.n;
}

int sznumlist(const char* text, double* values, int min, int max, int flags, const char* stop,
              double lower, double upper) {
    // Holds the tokenizer's place, so the caller goes on reading its own line afterwards.
    tokhold_guard keep;
    settok_text(text);
    return znumlist(values, min, max, flags, stop, lower, upper);
}

int inumlist(int* values, int min, int max, int flags, int lower, int upper, const char* stop) {
    // The integer flag is dropped because elements of this parser are integers already.
    ilist l{values, 0, max, flags & ~nl_integer, lower, upper};
    const int rc = parse_list(l, min, stop);
    return rc != 0 ? -rc : l.n;
}

int sinumlist(const char* text, int* values, int min, int max, int flags, int lower, int upper,
              const char* stop) {
    tokhold_guard keep;
    settok_text(text);
    return inumlist(values, min, max, flags, lower, upper, stop);
}

int makemacnumlist(const char* text, const char* macname, int min, int max, int flags, double lower,
                   double upper) {
    const std::size_t cap = static_cast<std::size_t>(curcmd.macrolen > 1 ? curcmd.macrolen : 1);
    // Room for at least one element is requested even when max is 0 or less.
    std::unique_ptr<double, safe_deleter> values(
        static_cast<double*>(safemalloc(sizeof(double) * static_cast<std::size_t>(std::max(max, 1)))));
    std::unique_ptr<char, safe_deleter> out(static_cast<char*>(safemalloc(cap)));
    if (!values || !out) return 909;

    const int n = sznumlist(text, values.get(), min, max, flags, nullptr, lower, upper);
    if (n < 0) return -n;

    const unsigned char dpc = numfmtstate.talvo_dpc;
    // Zeroed so that the stored text does not depend on this display setting. The loop leaves by
    // rc and break, not by return, so the line that restores it is reached in every case.
    numfmtstate.talvo_dpc = 0;
    std::size_t len = 0;
    out.get()[0] = '\0';
    int rc = 0;
    for (int i = 0; i < n && rc == 0; ++i) {
        char num[512];
        safereforms(num, "%15.0g", values.get()[i]);
        // The format pads to 15 characters, so the blanks are cut on both sides before the numbers
        // are joined by single ones.
        const char* s = num;
        while (*s == ' ') ++s;
        std::size_t k = std::strlen(s);
        while (k > 0 && s[k - 1] == ' ') --k;
        const std::size_t add = k + (i > 0 ? 1 : 0);
        // Counts the separating blank and leaves a byte for the terminator. A list that does not
        // fit fails with 121 and nothing is stored.
        if (len + add >= cap) {
            rc = 121;
            break;
        }
        if (i > 0) out.get()[len++] = ' ';
        std::memcpy(out.get() + len, s, k);
        len += k;
        out.get()[len] = '\0';
    }
    numfmtstate.talvo_dpc = dpc;
    if (rc != 0) return rc;
    // Without a macro name the text goes to the local result "numlist" instead.
    return macname != nullptr ? macresave(macname, out.get()) : retval_set_local("numlist", out.get());
}

}  // namespace talvo
