// The c() system values: one lookup that computes each constant, limit,
// setting or fact on request from the live state (used by the expression
// function c(), by `c(name)' in macro expansion and by the listing), and the
// creturn command that lists them grouped.
#pragma once
#include <cstddef>

namespace talvo {

class builtin_binder;

// The value of c(name): 0 unknown name, 1 a number in *num, 2 a string in
// *str. Before the lookup *str is "" and *num 0. A string may live in a
// scratch area that the next lookup overwrites. Names match exactly.
int cfcn(const char* name, const char** str, double* num);
// The same with the string copied into text (size bytes, cut to size - 1
// characters and terminated).
int cfcn(const char* name, char* text, std::size_t size, double* num);

// The value as text into buf (size bytes): numbers with "%11.0g" (version,
// talvo_version) or "%18.0g", blanks trimmed; "" for an unknown name. When
// size equals macrolen the whole text is copied; otherwise a longer text is
// cut to size - 1 characters whose last two become "..".
void cfcnstr(const char* name, char* buf, std::size_t size);

// Value writers: "on"/"off", a global macro's text ("" when undefined), a
// string, a number. Each returns the kind (2 string, 1 number).
int cret_retono(const char** where, int flag);
int cret_retmac(const char** where, const char* macname);
int cret_retstr(const char** where, const char* text);
int cret_retnum(double* where, double value);

// creturn list. 198 for anything else; else the break flag.
int creturn();

// The message of the removed ":log" extended macro function; 198.
int nologfcnerr();

// Binds creturn.
void register_builtins_cvalues(builtin_binder& b);
// Binds `c(name)' of macro expansion (once per process, like the other
// function references) and makes c() the source of the markup's {ccl name}.
void register_fcnsub_cvalues();

}  // namespace talvo
