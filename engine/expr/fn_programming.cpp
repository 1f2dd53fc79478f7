// The programming functions of expressions: cond() and the list, range and
// recoding functions.
// Variadic routines get the arguments as they lie on the numeric stack:
// a[n-1] is the first argument, a[0] the last.
#include <cmath>
#include <cstring>

#include "engine/core/base/macros.h"
#include "engine/expr/expr_tables.h"

namespace talvo {

// cond(c, a, b) and cond(c, a, b, m) on numbers: b when c is 0; with four
// arguments m when c is missing; a otherwise (a missing c counts as true).
double Xcond(int nargs, double c, double a, double b, double m) {
    if (c == 0) return b;
    if (nargs == 4 && c >= stmissing) return m;
    return a;
}

double xinrange(double z, double a, double b) {
    if (ismissing(z)) return 0;
    const bool ma = ismissing(a), mb = ismissing(b);
    if (ma && mb) return 1;
    if (ma) return z <= b;
    if (mb) return z >= a;
    return a <= z && z <= b;
}

double sinrange(const char* z, const char* a, const char* b) {
    if (*z == '\0') return 0;
    const bool ea = *a == '\0', eb = *b == '\0';
    if (ea && eb) return 1;
    if (ea) return std::strcmp(z, b) <= 0;  // strcmp compares unsigned bytes
    if (eb) return std::strcmp(a, z) <= 0;
    return std::strcmp(a, z) <= 0 && std::strcmp(z, b) <= 0;
}

double xinlist(int n, const double* a) {
    const double z = a[n - 1];
    for (int k = n - 2; k >= 0; --k)
        if (a[k] == z) return 1;
    return 0;
}

double sinlist(int n, const char* const* a) {
    const char* z = a[n - 1];
    for (int k = n - 2; k >= 0; --k)
        if (std::strcmp(a[k], z) == 0) return 1;
    return 0;
}

namespace {

// True when the cutpoints a[n-2] (first) .. a[0] (last) never decrease.
bool cuts_ordered(int n, const double* a) {
    for (int k = n - 2; k > 0; --k)
        if (a[k] > a[k - 1]) return false;
    return true;
}

// The number of cutpoints strictly below x, walking from the first.
int cuts_below(int n, const double* a, double x) {
    int k = 0;
    while (k < n - 1 && x > a[n - 2 - k]) ++k;
    return k;
}

}  // namespace

double xrecode(int n, const double* a) {
    const double x = a[n - 1];
    if (ismissing(x)) return x;
    if (!cuts_ordered(n, a)) return stmissing;
    const int k = cuts_below(n, a, x);
    return a[n - 2 - (k < n - 1 ? k : n - 2)];
}

double xirecode(int n, const double* a) {
    const double x = a[n - 1];
    if (ismissing(x) || !cuts_ordered(n, a)) return stmissing;
    return cuts_below(n, a, x);
}

double stclip(double x, double a, double b) {
    const bool ma = ismissing(a), mb = ismissing(b);
    if (ismissing(x) || (ma && mb)) return x;
    if (mb) return std::fmax(x, a);
    if (ma) return std::fmin(x, b);
    if (a > b) return stmissing;
    return std::fmin(std::fmax(x, a), b);
}

double stchop(double x, double eps) {
    if (ismissing(x)) return x;
    if (ismissing(eps) || eps < 0) return stmissing;
    const double r = stround(x, 1);
    const double d = std::fabs(r - x);
    return d > 0 && d < eps ? r : x;
}

double streldif(double x, double y, int modern) {
    if (modern && x == y) return 0;
    if (ismissing(x) || ismissing(y)) return stmissing;
    return std::fabs(x - y) / (std::fabs(y) + 1);
}

// 1 when the running program was called without arguments or with options
// only: local macro 0 undefined, blank, or beginning with a comma.
double streplay() {
    const char* args = macptr("_0");
    if (args == nullptr) return 1;
    while (*args == ' ') ++args;
    return *args == '\0' || *args == ',' ? 1 : 0;
}

}  // namespace talvo
