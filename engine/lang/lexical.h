// Lexical checks and conversions: what a piece of text is and its value.
// Names of variables and other objects and the reserved words; display
// formats; confidence levels. The number texts (integers, decimal numbers,
// the hexadecimal notation, missing-value codes) are in
// engine/statfn/numtext.h, which this header brings along.
//
// Checks return codes; with the noisy argument set they also print their
// message at the error output level.
#pragma once
#include <cstdint>

#include "engine/statfn/numtext.h"

namespace talvo {

// --- names -------------------------------------------------------------------

// 0 for a name of 1 to 32 characters that starts with a letter or an
// underscore and holds none of the forbidden punctuation characters; else
// 198 (reported by badname when noisy).
int chkname(const char* name, int noisy);
// "nothing found where name expected" or "<name> invalid name"; 198.
int badname(const char* name);
// A name containing a blank is invalid; otherwise chkname.
int chksinglename(const char* name, int noisy);
// A local macro name: out (33 bytes, or an internal buffer when null) gets
// "_" and the name; 0 or 198 (always reported).
int chklmname(char* out, const char* name);
// 198 with "<name> invalid name (reserved word)" for a reserved word.
int chkreserved(const char* name);
// The same for the parser's keywords and then the reserved words.
int chkreskeywrds(const char* token);
int reswordmsg(const char* name);
// Names of class members and objects.
int cls_chkname(int ismember, const char* name, int noisy);
int cls_chkreserved(int ismember, const char* name, int noisy);
int cls_invalidname(int ismember, const char* name, int noisy);

// --- display formats ---------------------------------------------------------

struct fmtdescdf {
    int just;               // 1 right, -1 left, 0 centred
    int width;
    int decimals;           // 0 for non-numeric kinds
    char kind;              // 'g' e, g, dates, H, L, x; 'f' f; 's' strings
    char letter;            // e f g s H L x, or t for dates
    char datetype;          // the date letter, 0 when not a date
    char comma;             // 'c' when thousands commas were asked for, else ' '
    unsigned char dpcomma;  // 1 when the decimal point was written as a comma
};

// 0 valid, 1 invalid; fills desc when given. kinds: 1 numeric, 2 string,
// 3 both; plus 10 allows the centring flag for strings.
int chkfmt(const char* format, int kinds, fmtdescdf* desc = nullptr);

// Reads the leading digits of (a copy of at most 48 characters of) p: *out is
// their value, or -1 when there are none or more than 3. Returns the position
// after the digits, which lies in the internal copy.
const char* getint(const char* p, int* out);

// The width of a format, or -1 when chkfmt(format, 3) fails.
int stfmtwidth(const char* format);

// A form of format that older readers accept (out: at least 49 bytes).
void portablefmt(char* out, const char* format);
// The format used in dataset files of release 113 (out: at least 49 bytes).
void get113fmt(char* out, const char* format);

// --- confidence levels -------------------------------------------------------

// Reads a level (10 ... 99.99, at most two decimals) into *out: 0 or 198.
int chkcilevel(double* out, const char* text, int noisy);
// Explains a bad level when noisy; 198.
int badcilevel(const char* text, int noisy);
// Short text of a level (95, 97.5, 99.95); out: at least 16 bytes.
char* cistrofz(char* out, double level);

}  // namespace talvo
