// Time-series operators: L (lag), F (lead), D (difference) and S (seasonal
// difference), each with an optional number, in front of a variable name
// (L2D.x, F.y, S12.z). An operator text is normalised into a recipe; the
// distinct recipes of the current command (at most 100) are kept in a store
// and attached to the elements of the parsed variable list. Operated values
// are read through a recipe along the time (and panel) variable named by
// the dataset's characteristics _dta[_TStvar], _dta[_TSpanel] and
// _dta[_TSdelta]. Also: display names of operated variables, making
// operated elements real, and the work of the tsrevar command
// (tsrevar_cmd.cpp).
//
// Elements of the parsed list are numbered from 0, variables and
// observations from 1.
#pragma once
#include <cstdint>

#include "engine/lang/parser.h"

namespace talvo {

// A recipe: net lag (positive a lag, negative a lead, |lag| <= 2147483647),
// the number of simple differences, and the seasonal differences with their
// lags in ascending order. Two recipes are the same when all fields are.
struct recipedf {
    std::int32_t lag;
    std::int32_t dorder;
    std::int32_t nseas;
    std::int32_t seas[8];
};
inline bool operator==(const recipedf& a, const recipedf& b) noexcept {
    if (a.lag != b.lag || a.dorder != b.dorder || a.nseas != b.nseas) return false;
    for (int k = 0; k < 8; ++k)
        if (a.seas[k] != b.seas[k]) return false;
    return true;
}
// lag, D order and seasonal count all 0: the element is a plain variable.
inline bool rcptrivial(const recipedf& r) noexcept { return r.lag == 0 && r.dorder == 0 && r.nseas == 0; }

inline constexpr int kMaxRecipes = 100;     // distinct recipes of one command
inline constexpr int kMaxDOrder = 20;       // largest D order
inline constexpr int kMaxSeasonal = 8;      // seasonal differences of one recipe

// The recipe store of the current command; the variable-list reader sets
// recipeheap_next to 0 at the start of every list.
struct rcpstoredf {
    recipedf recipeheap[kMaxRecipes];  // the distinct recipes
    int recipeheap_next;               // recipes stored
};
extern rcpstoredf rcpstore;

// The time context set by rcpxeqinit.
struct rcpctxdf {
    std::int32_t rcp_tvar;  // time variable
    std::int32_t rcp_ivar;  // panel variable, 0 when none
    double rcp_delta;       // length of one period
};
extern rcpctxdf rcpctx;

// --- normalising and storing -------------------------------------------------

// Parses an operator text (periods and blanks are ignored) into recipe.
// 0, or 198 "operator invalid" (also a net lag beyond +-2147483647), 198
// for a D order above 20, 1000 "operator too long" (a ninth S, or a
// canonical text of 20 characters or more), each message starting with the
// text. With sysflag set nothing is printed and any error gives 1.
int rcpnormalize(recipedf* recipe, const char* text);
// The number after an operator letter at p: an optional minus sign and
// digits (none: 1), rounded, strictly inside the 32-bit range, into *work.
// The position after it, or null when it is invalid.
const char* getnextnumb(std::int64_t* work, const char* p);
// Writes n with "%d" when it is 2 or more, else nothing; returns the end.
char* addnumb(char* buf, std::int64_t n);
// The canonical text ("L2D", "F", "S4S12"), with a final period when
// withperiod is set; "" for a null or trivial recipe. Valid until the next call.
const char* rcpstr(const recipedf* recipe, int withperiod);
// Points slot at an equal stored recipe or a new copy (null for a trivial
// one). 0, or 1000 "too many time-series operators".
int rcpinsert(rcpslotdf* slot, const recipedf* recipe);
// rcpinsert for element i of the parsed list, whose variable becomes the
// slot's; a null or trivial recipe clears the slot. 0 or 1000.
int rcpattach(const recipedf* recipe, int i);
// Splits "ops.name" at the last period, finds the variable (abbreviations
// as the setting allows; an absent name gives nvar + 1) and normalises the
// operators. 0 or a return code (reported).
int rcpfindvar(recipedf* recipe, int* varno, const char* text);
// The same, silent and exact: 0, 111 (no such variable), 198 (bad
// operator) or 1000 (operator text of 240 characters or more).
int sysrcpfindvar(recipedf* recipe, int* varno, const char* text);
// Splits at the last period, checks the name (reported) and copies it to
// nameout (33 bytes) and the canonical operator text to opout (20 bytes).
int rcpparsevar(char* opout, char* nameout, const char* text);

// --- context and values --------------------------------------------------------

// Reads the time context from the dataset's characteristics and checks the
// sort order. 0, 111 (time variable not set, or not found), 459 (bad
// _TSdelta) or 5 (not sorted).
int rcpxeqinit();
// rcp_delta from _dta[_TSdelta] (absent: 1). 0, or 459 after its message.
int set_rcp_delta();
// The observation whose time is k periods before obs in obs's panel (k < 0:
// after), searched within ifin.nobss1 ... ifin.nobss2; 0 when there is none.
std::int32_t findtime(std::int32_t obs, std::int64_t k);
// Observation obs against desiredi/desiredt: -1 before, 0 at, 1 after.
int findtime_c(std::int32_t obs);
// The operated value of variable var at obs (`.` when it cannot be formed).
double rcpxeq(const recipedf* recipe, int var, std::int32_t obs);
// Its steps, for therecipe and thei: seasonal differences from depth on,
// and simple differences of the given order.
double rcpdiff(std::int32_t obs, int depth);
double rcpdiffd(std::int32_t obs, int order);
// The same with everything passed in: safe in parallel regions.
std::int32_t findtime_smp(std::int32_t obs, std::int64_t k);
int findtime_c_smp(std::int32_t obs, double t, double i);
double rcpxeq_smp(const recipedf* recipe, int var, std::int32_t obs);
double rcpdiff_smp(const recipedf* recipe, int var, std::int32_t obs, int depth);
double rcpdiffd_smp(int var, std::int32_t obs, int order);
// Element i's value at obs: through its recipe, or the plain cell.
double rtalvo_data(int i, std::int32_t obs);

// --- the parsed list -----------------------------------------------------------------

// Element i's recipe; null when the command uses no operators or i is plain.
const recipedf* realrcp(int i);
// The variable under element i (the recipe's variable when it has one).
int realvarlist(int i);
// "L2D.gdp", or the plain name. Valid until the next call.
const char* realopvarname(int i);
const char* rcpvarname(const recipedf* recipe, int var);
// Storage type of operated values: with differences byte and int become
// float, long becomes double; otherwise unchanged.
unsigned char rcptype(unsigned char type, const recipedf* recipe);
// Replaces every operated element by a work variable holding its values for
// ifin.nobs1 ... ifin.nobs2. 0, a return code or the break flag.
int rcpfixvarlist();
int rcpfixvarlistvar(int i);
// An operated name abbreviated to width: canonical operators, a period and
// the variable abbreviated. Valid until the next call.
const char* tsabvar(const char* name, int width);

// --- tsrevar -------------------------------------------------------------------------

// r(varlist) := the variables under the list (buf: macrolen bytes).
int revarlist(char* buf);
int revarlist_u(char* buf, unsigned char* marks);
// r(varlist) := the list with operated elements made into temporary variables.
int revarsub_smp(char* buf);
// The variable made by an earlier tsrevar for operatedname: its number (its
// name into name, 33 bytes), or 0.
int revarfind(char* name, const char* operatedname);
// Forgets the tsrevar marks of the variables added by the command; returns code.
int revarabort(int code);

}  // namespace talvo
