// Rearranging variables without changing their values: the two primitives
// beneath compress, order and _move: change_vartype, which gives
// a variable a new storage type in place, and mvvar, which moves a variable
// to another position. Variable labels and characteristics are kept under
// the variable's name, so they follow without being touched here.
#pragma once
#include <cstdint>

namespace talvo {

// Gives variable i storage type t, rewriting observations 1..max(n, nobs)
// in one pass: each value is converted (a string cut to the new width),
// and the fields after it move by the change in width. The variable keeps
// its position, name, labels, value label and format (a string variable
// gets "%" and its default width with its justification, "%-9s" for a
// left-justified str5). 0, 109 (string and numeric), 1 (break pending, nothing
// changed) or the printed code of a failed widening of the records.
int change_vartype(std::int32_t i, unsigned char t, std::int32_t n);

// Moves variable `from` to position `to`; the variables between shift one
// place towards `from`. The sort order follows; with adjust, so do the
// parsed variable list and its time-series slots. 0.
int mvvar(std::int32_t from, std::int32_t to, int adjust);
// Moves the parsed variable list to the front, in its order. 0.
int vorder();
// Moves the sample markers to the end: the current "(e)", if any, then the
// held ones. The number of variables before them (with keepcurrent, "(e)"
// counted in).
std::int32_t mvesvartoend(int keepcurrent = 0);

// "<name> was <old> now <new>" and a line end.
void tmsg(const char* name, unsigned char oldtype, unsigned char newtype);

// Demotes one numeric variable / shortens one string variable when its
// values allow, printing the change; 0, 1 (break) or a return code.
int donum(const char* name);
int dostr(const char* name);

}  // namespace talvo
