// Lexical checks and conversions: what a piece of text is and its value.
// Names of variables and other objects and the reserved words; confidence
// levels. The number texts (integers, decimal numbers, the hexadecimal
// notation, missing-value codes) are in engine/statfn/numtext.h and the
// checks of display formats (chkfmt) in engine/output/numfmt.h; this header
// brings both along.
//
// Checks return codes; with the noisy argument set they also print their
// message at the error output level.
#pragma once
#include <cstdint>

#include "engine/output/numfmt.h"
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

// --- confidence levels -------------------------------------------------------

// Reads a level (10 ... 99.99, at most two decimals) into *out: 0 or 198.
int chkcilevel(double* out, const char* text, int noisy);
// Explains a bad level when noisy; 198.
int badcilevel(const char* text, int noisy);
// Short text of a level (95, 97.5, 99.95); out: at least 16 bytes.
char* cistrofz(char* out, double level);

}  // namespace talvo
