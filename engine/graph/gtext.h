// Graph text: the character directive "{c code}" replaced by the
// character's code in the current character set before text is drawn or
// measured, and the width of a text in the proportional graph font.
#pragma once

#include <string>

namespace talvo {

inline constexpr int kGtextBuf = 504;  // output of pfont_sub, with the NUL

// Copies text into out (kGtextBuf bytes), each directive that newchar
// accepts replaced by its character; at most 503 characters. Returns the
// end of the output (its NUL).
char* pfont_sub(char* out, const char* text);
// At a "{": the closing brace of an accepted directive ("{c", blanks, a code
// of at most 11 characters, blanks, "}") with the character in *ch, else null.
const char* newchar(const char* text, unsigned char* ch);
// The character of a code: "0x" and two hex digits, a character name, or a
// decimal number 1-255; 0 when unknown.
int getsubchar(const char* code);
// A Latin-1 character for a font of the ASCII letters only: accented letters
// become their base letter, other characters above 126 "?".
unsigned char gtext_ascii(unsigned char c);
// The width of text in hundredths of the font size, after substitution.
int pfont_len(const char* text);

}  // namespace talvo
