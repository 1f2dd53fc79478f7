// String utilities that parsers and printers share: thousands separators and
// right alignment of integers, blank and white-space trimming, the words
// between blanks, plural words.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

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
// The words of s between blanks and tabs, in order.
std::vector<std::string> blank_words(const std::string& s);

// The word for a count of n: word itself when n is 1 or -1; otherwise the
// plural made by rule: "+xx" appends xx, "-xx" removes a final xx (a word
// not ending in xx stays as it is), any other rule is the plural itself; a
// null rule is "+s". word and rule may be out itself. Answers out.
char* pluralstr(char* out, long n, const char* word, const char* rule);
// The same for a count held as a double.
char* pluralstrz(char* out, const char* word, const char* rule, double x);

}  // namespace talvo
