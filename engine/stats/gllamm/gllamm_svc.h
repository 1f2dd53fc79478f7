// What the gllamm likelihood commands share (_gllamm_fl, _gllamm_ord,
// _gllamm_lnu): the split of a pass over observations, the break flag,
// variables named by global macros (plain and indexed), user matrices read
// with a bounds test, the missing-value rule of their arithmetic, and the
// record with which _gllamm_lnu hands its parsed options to its steps.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/base/worksplit.h"
#include "engine/matrix/store/matrix_store.h"

namespace talvo::gllamm {

using i32 = std::int32_t;
using i64 = std::int64_t;

// The pass threshold: a thread gets more than this many items.
inline constexpr int kSplitItems = 20;

// The split of a pass of n items (serial when T is 1).
smpsplitdf pass_split(i64 n);

// The break flag's value (0 when no break).
int brk();

// 1-based number of the numeric variable named by the global macro, or a
// negative return code after its message: -198 when the macro is missing or
// empty ("Global macro <name> missing"), -111 (or the look-up's code) when
// it names no variable, -109 for a string variable.
int my_var_find(const char* macname);
// The same for the macro named by stem and the indices i, j, k that are not
// negative, written one after the other ("HG_V" 2 1 3 is HG_V213).
int my_mac_lookup(const char* stem, int i, int j, int k);
// Element (i, j), 0-based, of a bound matrix; missing outside it.
double mymatel(const matdf& h, i64 i, i64 j);
// Binds the user matrix name into h: 0, or the look-up's code after its
// message (111 when absent).
int bind_usermat(const char* name, matdf* h);

// Macro text, bounded: true when defined and not empty. Texts longer than
// the buffer are cut; the caller's own checks then refuse them.
bool macro_text(const char* name, char* dest, int size);

// The option's single numeric variable: 0 absent, else its number; a
// string variable gives -1.
int numvaropt(const char* name, int min);

// Arithmetic with the missing-value rule: a missing operand or a result
// that is not finite gives the system missing value.
inline bool mis(double x) { return !(x < 0x1p+1023) || x < -0x1.fffffffffffffp+1023; }
inline double madd(double a, double b) {
    if (mis(a) || mis(b)) return 0x1p+1023;
    const double r = a + b;
    return mis(r) ? 0x1p+1023 : r;
}
inline double mmul(double a, double b) {
    if (mis(a) || mis(b)) return 0x1p+1023;
    const double r = a * b;
    return mis(r) ? 0x1p+1023 : r;
}

// The logit and complementary log-log links at eta (exp as stexp: missing
// above 709, 0 below -709): missing where the exponential is.
double logit_mu(double eta);
double cll_mu(double eta);

// The parsed command of _gllamm_lnu, handed to every step.
struct gllammlnudf {
    i32 levno = 0;
    i32 lintlv = 0, lintprv = 0, lprodlv = 0, lfaclv = 0, lfacprv = 0, extra = 0;
    i32 work = 0;
    char lnf[34] = {};
    i32 prvsort[10] = {};
    i32 nprvsort = 0;
    i32 sortlst[10] = {};
    i32 nsortlst = 0;
    i32 first = 0;
    i32 what = 0;
    matdf M_nrfc, M_ip, M_nip;
    i32 t = 0;
    char lzpr[100] = {};  // a longer text names no routine
    unsigned char adapt = 0;
    std::vector<i32> prvlist;  // the lower level's moment list
    i32 h = 0;
};

// True when observation o ends its unit: o is last, or one of the sort
// variables differs between o and o + 1.
bool unit_ends(const i32* vars, i32 nvars, i32 o, i32 last);

// Log prior weight of the current point into the work variable.
int getlpkpl(gllammlnudf& r);
// The posterior-moment and point-weight steps.
int getvars(gllammlnudf& r);
int v_norm_1(gllammlnudf& r);
int pmeanvar1(gllammlnudf& r);
int pmeanvar2(gllammlnudf& r);

}  // namespace talvo::gllamm
