// generate and replace: creating one variable from an expression and
// overwriting the values of one variable, with the choice of the new
// variable's storage type, the promotion of a variable whose new values do
// not fit its type, and the one-line reports of what was done. The
// evaluation loops behind both (serial, parallel, by-group) are in
// genpar.h.
#pragma once
#include <cstdint>

#include "engine/lang/parser.h"

namespace talvo {

class builtin_binder;

// --- commands --------------------------------------------------------------
// generate [type] newvar = exp [if] [in]: 0, 1 (break) or a return code.
int gen();
// replace var = exp [if] [in] [, [no]promote]: 0, 903 (a promotion failed),
// the break flag inside a program, or a return code.
int replace();

// --- report pieces (text level) ----------------------------------------------
// "(%d missing value[s] generated)", and a line end when nl is set; nothing
// when n is 0.
void missmsg(std::int32_t n, int nl);
// "s" unless n is 1, then one blank.
void plural(std::int32_t n);
// "(%d value" and plural(n).
void nvalues(std::int32_t n);
// ")" and a line end.
void lineends();

// The counters of replace, kept across the by-groups of one by run.
struct repcountdf {
    std::int32_t cntrc = 0;  // real changes
    std::int32_t cntm = 0;   // changes to a missing value
    std::int32_t cntt = 0;   // values truncated by the storage type
    std::int32_t cntcm = 0;  // values made missing by the storage type
};
// The report of replace for variable name: the type-change line when
// newtype differs from oldtype, then the change counts.
void repreport(const char* name, unsigned char oldtype, unsigned char newtype, const repcountdf& c);

// --- storage-type promotion ------------------------------------------------------
// True for byte, int and long.
bool chkint(unsigned char type);
// The numeric storage type a variable of type `type` needs to hold x: float
// and double and a missing x change nothing; a non-integer makes long a
// double and byte or int a float; |x| >= 2^31 makes a double; otherwise the
// type climbs byte (-127..100), int (-32767..32740), long
// (-2147483647..2147483620), double.
unsigned char promoted_vartype(unsigned char type, double x);
// Promotes numeric variable var in place so that x fits; type is its current
// type and becomes the new one. 0, or the code of the failed change (type
// then stays the old one).
int doupnum(std::int32_t var, unsigned char& type, double x);
// Widens string variable var to str(min(len, 244)) over n observations: the
// code of a failed change, else 0, or -1 when the width was capped at 244.
int doupstr(std::int32_t var, int len, std::int32_t n);

// --- shared with the by-group fast path -------------------------------------------
// The grammars of generate and of replace.
inline constexpr prspermdf generate_perm{
    .vexists = 0,              // new variables, with an optional storage type
    .wable = perm_required,    // "=exp"
    .wprogtype = 3,            // numeric or string expression
    .byable = perm_allowed};
inline constexpr prspermdf replace_perm{.vable = perm_required, .wable = perm_required, .wprogtype = 3,
                                        .byable = perm_allowed, .opable = perm_allowed};
// Reads replace's option promote (on by default from version 3.2; "no"
// in front turns it off) and checks that no other option was given; under
// by the options are first made available again. 0 or chkopt's code.
int rep_promote(int& promote);

// Binds generate, replace and the placeholder of set.
void register_builtins_generate(builtin_binder& b);

}  // namespace talvo
