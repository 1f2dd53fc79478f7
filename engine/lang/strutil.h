// String utilities: thousands separators and right alignment of integers.
#pragma once
#include <cstddef>

namespace talvo {

// Right-aligns text in width columns with blanks, "-" in front when
// negative; a text that does not fit is copied unpadded. Returns out.
char* padout(char* out, const char* text, int negative, int width);
// Inserts thousands separators into the integer in text (in place, text
// holds at least 80 bytes) and right-aligns it in width columns; a text
// that does not fit is left unchanged. Returns text.
char* inscomma(char* text, int width);
// The unsigned integer n with separators, right-aligned in width columns.
char* sprcomma(char* out, unsigned long n, int width);

}  // namespace talvo
