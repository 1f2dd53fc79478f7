// Number texts: what a piece of text is as a number and its value. Integers,
// decimal numbers, the hexadecimal floating-point notation and missing-value
// codes; the conversions leave their output unchanged when they fail (except
// ztol, which always stores).
#pragma once
#include <cstdint>

namespace talvo {

// The 32-bit range as doubles.
inline constexpr double zmaxlong = 2147483647.0;
inline constexpr double zminlong = -2147483648.0;

// --- numbers -----------------------------------------------------------------

// 0: blanks, an optional sign and one or more digits, nothing else; 1: starts
// like that but other characters follow (a trailing blank counts); 2: no digit
// after the optional sign.
int chkifint(const char* text);

// Decimal number check (blanks, sign, digits with an optional period, an
// optional e/E/d/D exponent): 0 valid, 1 a number followed by other
// characters, 2 not a number. *dpos (when dpos is given) receives the position
// of a d or D exponent letter, null otherwise.
int chkifdbl(const char* text, const char** dpos);

// 0 decimal number, 1 hexadecimal floating-point notation, 2 neither.
int chkifdblx(const char* text, const char** dpos);

// Converts the hexadecimal notation (checked by chkifdblx) to a double.
void talvo_xtof(double* out, const char* text);

// Value of a hexadecimal digit (0-9, a-f, A-F); -1 for any other character.
int getdigit(int c);

// Text to double: 0 done, 1 not a number. Decimal numbers (d/D read as e)
// and the hexadecimal notation convert; with allowmissing "." and ".a" ...
// ".z" give the missing values.
int cnvstoz(const char* text, double* out, int allowmissing);

// chkifint, then the integer value clamped to the 32-bit range; a non-zero
// chkifint result is returned unchanged.
int cnvstoi(const char* text, int* out);
int cnvstol(const char* text, long* out);

// cnvstoz without missing values (1 when that fails); 2 outside the 32-bit
// range; else the value truncated toward zero and 0.
int cnvstoint4(const char* text, std::int32_t* out);

// x truncated to 32 bits; beyond the range (missing values and NaN included)
// clamped to zminlong or zmaxlong with result 1.
int ztol(std::int32_t* out, double x);

}  // namespace talvo
