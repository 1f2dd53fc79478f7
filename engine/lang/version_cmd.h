// String utilities that parsers and printers share (blank and white-space
// trimming, plural words), the version command, which sets the language
// version for the rest of a program or for one command after a colon, and
// the error command, which raises a return code with its standard message.
//
// The thousands-separator and right-alignment routines (inscomma, sprcomma,
// padout) are declared in strutil.h, included below, until they
// move here.
#pragma once
#include <cstdint>

#include "engine/lang/strutil.h"
#include "engine/lang/version_state.h"  // mvmodern

namespace talvo {

class builtin_binder;

// --- string utilities ----------------------------------------------------------

// The first character of s that is not a blank.
char* skipblnk(char* s);
const char* skipblnk(const char* s);
// Removes the trailing blanks of s in place; answers the position after its
// leading blanks.
char* trimblnk(char* s);
// The same with white space: blank, tab, line feed and carriage return.
char* skipws(char* s);
const char* skipws(const char* s);
char* trimws(char* s);

// The word for a count of n: word itself when n is 1 or -1; otherwise the
// plural made by rule: "+xx" appends xx, "-xx" removes a final xx (a word
// not ending in xx stays as it is), any other rule is the plural itself; a
// null rule is "+s". word and rule may be out itself. Answers out.
char* pluralstr(char* out, long n, const char* word, const char* rule);
// The same for a count held as a double.
char* pluralstrz(char* out, const char* word, const char* rule, double x);

// --- the version command --------------------------------------------------------

// Highest and lowest language versions this system runs, times 100.
inline constexpr int kVersionMax = 1010;
inline constexpr int kVersionMin = 100;

// The build date of the executable, "dd Mon yyyy".
extern const char* const borndate;

// The version handler.
int vercmd();
// Runs the command after the colon (the current token) under version and
// modern, putting the version and the missing-value switch back after it,
// whatever it returned. The command's code, or 198 when the token is not ":".
int versioncolon(int version, int modern);
// Explains a version this system cannot run; 9.
int badver(int version);
// Prints a version held times 100 (900 as 9.0, 1010 as 10.1).
int prver(int version);
// The paragraph about a free update, to the version when it is not 0.
int updatemsg(int version);

// Binds version.
void register_builtins_version(builtin_binder& b);

}  // namespace talvo
