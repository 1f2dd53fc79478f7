// Markup directives: recognising a directive between braces, reading its
// arguments, and the directives the stream knows (colours, fonts,
// underlining, characters and line drawing, rules, columns, tabs, links).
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

void addonechar(tmldf* s, int byte);   // one byte in the current attribute
void addwidechar(tmldf* s, int byte);  // one line-drawing byte
void finishline(tmldf* s);             // delivers the line unless it is empty
int add_tag(tmldf* s, const char* name);  // 1 when the tag list would overflow

}  // namespace talvo
