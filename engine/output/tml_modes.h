// Paragraph, two-column, as-is and old help layouts of a markup stream:
// filling words into lines between indents, the column settings of option
// tables, text shown exactly as sent, and the old plain-text help format
// with "@" links and "^" highlights. The directives that enter and shape
// these modes live here too; the directive table calls them.
#pragma once

#include "engine/output/tml_directives.h"
#include "engine/output/tml_stream.h"

namespace talvo {

// The hard space: part of a word (never a break), a blank once placed.
constexpr char tml_hardspace = 19;

// Default column settings of "p2col" (first column, second column,
// continuation column, right indent, indent offset).
inline constexpr int p2c1def = 1, p2c2def = 31, p2ccdef = 35, p2ridef = 0, p2iodef = 2;
// Puts the stream's column settings back to those defaults.
void tml_p2col_defaults(tmldf* s);

// ---- paragraph filling ----

// A piece of paragraph text: words are filled into the line; every line
// feed counts as two blanks; a word that reaches the end of the piece stays
// pending, because the next piece may continue it.
void tml_para_text(tmldf* s, const char* p, long n);
// Bytes that join the pending word (characters and rules placed by
// directives, hard spaces).
void tml_para_addbytes(tmldf* s, const char* p, int n, tmlattr attr);
// Places the pending word with its separator, noting whether it ends a
// sentence.
void tml_para_flushword(tmldf* s);
// Before a link: places the pending word (or the separator) for a text
// whose first word is firstlen long, so that the link text joins it.
void tml_para_prelink(tmldf* s, int firstlen);
// Ends paragraph mode (called by initmode): the pending word, the last
// line, the blank line unless it was cleared, and the saved width.
void tml_para_finish(tmldf* s);
// Starts a paragraph: first indent a, later indent b, right indent c,
// width w (0: the stream's). 1 when the numbers are not valid.
int tml_para_start(tmldf* s, int a, int b, int c, int w);

// ---- as-is and old help text ----

void tml_asis_text(tmldf* s, const char* p, long n);
void tml_oldhelp_text(tmldf* s, const char* p, long n);

// ---- directives (0 carried out, 1 not valid) ----

int tmld_p(tmlcursor* c, int);
int tmld_pfixed(tmlcursor* c, int which);  // pstd ... pin3, by index in their table
int tmld_p_end(tmlcursor* c, int);
int tmld_bind(tmlcursor* c, int);
int tmld_p2colset(tmlcursor* c, int);
int tmld_p2colreset(tmlcursor* c, int);
int tmld_p2col(tmlcursor* c, int);        // also "synopt"
int tmld_p2coldent(tmlcursor* c, int);
int tmld_p2line(tmlcursor* c, int);
int tmld_p2linedent(tmlcursor* c, int);   // also "synoptline"
int tmld_synoptset(tmlcursor* c, int);
int tmld_synopthdr(tmlcursor* c, int);
int tmld_syntab(tmlcursor* c, int);
int tmld_asis(tmlcursor* c, int);
int tmld_s6hlp(tmlcursor* c, int);

// The names of the fixed paragraph directives, in the order tmld_pfixed
// takes them.
constexpr const char* tml_pfixed_names[] = {"pstd",   "psee",  "phang",  "pmore",  "pin",  "phang2",
                                            "pmore2", "pin2",  "phang3", "pmore3", "pin3"};

}  // namespace talvo
