// Number lists: the short notation for lists of numbers ("1/5", "0(.1)1",
// "1 3 to 9", "1,2,3"), its real and integer parsers, the expansion into
// canonical text (r(numlist) or a macro) and the numlist command.
//
// The parsers work in the caller's arrays and return the element count or a
// negated code: 121 invalid numlist, 122 too few elements, 123 too many, 124
// out of order, 125 outside the allowed range, 126 noninteger, 127 missing.
// They print nothing; callers report the code (error or errornumlist).
#pragma once

namespace talvo {

class builtin_binder;

// Flag bits of the parsers.
inline constexpr int nl_ascending = 1;    // each element greater than the one before
inline constexpr int nl_descending = 2;   // each element less than the one before
inline constexpr int nl_lower = 8;        // element >= lower
inline constexpr int nl_upper = 16;       // element <= upper
inline constexpr int nl_sort = 32;        // sort the result ascending
inline constexpr int nl_missingok = 64;   // missing values allowed as elements
inline constexpr int nl_lowerstrict = 128;  // element > lower
inline constexpr int nl_upperstrict = 256;  // element < upper
inline constexpr int nl_integer = 512;    // integers only

// Longest list the numlist command and the expansions accept by default.
inline constexpr int kNumlistMax = 1600;

// Parses from the tokenizer position into values (max entries). stop (may
// be null) lists characters whose single-character token ends the list; that
// token is left unread.
int znumlist(double* values, int min, int max, int flags, const char* stop, double lower, double upper);
// The same on a text; the tokenizer is left as it was.
int sznumlist(const char* text, double* values, int min, int max, int flags, const char* stop,
              double lower, double upper);
// The integer parser: integer elements and steps, no missing values, only
// the inclusive bounds (nl_lower, nl_upper); ranges are expanded in 64 bits
// so a range near the 32-bit limit simply ends.
int inumlist(int* values, int min, int max, int flags, int lower, int upper, const char* stop);
int sinumlist(const char* text, int* values, int min, int max, int flags, int lower, int upper,
              const char* stop);

// Expands text into its canonical form (each element under "%15.0g", blanks
// trimmed, joined by single blanks) and stores it in the macro macname
// (stored name, "_x" for a local) or, when macname is null, in r(numlist).
// 0, a positive numlist code, 909 (no work space) or 950.
int makemacnumlist(const char* text, const char* macname, int min, int max, int flags, double lower,
                   double upper);

// The numlist command.
int numlist();

// Binds the handlers of this module's commands.
void register_builtins_numlist(builtin_binder& b);

}  // namespace talvo
