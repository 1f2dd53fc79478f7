// Markup directives: recognising a directive between braces, reading its
// arguments, and every directive of the language: colours, fonts,
// underlining, characters and line drawing, rules, spacing and columns,
// alignment, titles, links, tags, the shorthands of syntax diagrams, and
// (through engine/output/tml_modes.h) the paragraph, column, as-is and old
// help directives.
#pragma once

#include "engine/output/tml_stream.h"

namespace talvo {

// The argument cursor of a running directive.
struct tmlcursor {
    tmldf* s;
    const char* pos;
    const char* end;
};

// Runs the directive whose text lies between start and end (the braces
// excluded): 0 when it was carried out, 1 when it is not valid (the stream
// then shows the "{" literally).
int execcmd(tmldf* s, const char* start, const char* end);
// The code of a piece's directive (see tmlpiece): the colour a colour
// directive without arguments sets, tmlpiece_char plus the byte for a
// line-drawing character directive ("c |"), or -1 for any other text.
int tml_piece_code(const char* directive);

// Argument reading. tmlgettok answers the next token (kept in the stream's
// token area): a quoted token keeps its opening quote; the delimiter alone is
// a token; empty at the end and for tokens of 255 bytes or more.
const char* tmlgettok(tmlcursor* c, char delim);
// A string argument: a quoted token without its quotes, else the text up to
// the next ":" or the end (at most 254 bytes). Kept in the stream's link
// target area.
const char* tmlgetstr(tmlcursor* c);
int tmlgeteol(tmlcursor* c);                 // 1 when anything but blanks is left
int chk_std_syntax(tmlcursor* c, int* flag); // 0 fine (flag 1: ":" then text), 1 not valid

int mkdecimalnumber(const char* text);                 // -1 for a non-digit; "" is 0
int mksigneddecimalnumber(const char* text, int* err); // one leading sign allowed
int hexdigit(int c);                                   // 0-15, or -1

// Placing characters by the rules of the mode (in a paragraph they join the
// pending word).
void addonechar(tmldf* s, int byte);   // one byte in the current attribute
void addwidechar(tmldf* s, int byte);  // one line-drawing byte
// In a paragraph places the pending word first; then delivers the line
// unless it is empty.
void finishline(tmldf* s);
int add_tag(tmldf* s, const char* name);  // 1 when the tag list would overflow

// The codes of a character name of "{c name}" (case matters): 1 with the
// Latin-1 and Mac codes, 2 for a line-drawing piece (both codes then the
// plain character it resembles: '-', '|' or '+'), 0 for an unknown name.
int tml_charcode(const char* name, int* latin1, int* mac);

// Where "{ccl name}" reads the system value c(name): fills out (cap bytes,
// NUL-terminated) and answers its length.
using tmlcclfn = int (*)(const char* name, char* out, int cap);

// The settings the directives read: the character set of accented letters
// (1 Latin-1, the console program; 0 the Mac set), and the source of
// "{ccl name}", a placeholder giving the empty text until the c() values
// are built and that module replaces it.
struct tmldirsdf {
    int tmlcharset = 1;
    tmlcclfn tml_ccl_source = nullptr;
};
extern tmldirsdf tmldirs;

}  // namespace talvo
