// Variable lists: the reader that fills the parsed list of parser.h (lists
// of existing variables with abbreviations, wildcards, "~", ranges, _all,
// time-series operators and groups; or lists of new names with storage
// types, created on the spot), the reader of lists inside an option's
// parentheses, the check of lists of other named objects, the copy of the
// parsed list kept for the groups of a by run, and short display forms of
// long variable names.
#pragma once

#include <cstdint>

namespace talvo {

// The last display abbreviation made by abvar.
struct abvardf {
    char abvarret[33] = {};
};
extern abvardf abvarstate;

// Reads the list at the tokenizer position into the parsed list (hands it
// to the factor-variable reader when the command allows factor variables).
// Appends variable v (-1 for _skip) to the parsed list without a recipe: 0,
// or 103 (nothing printed) when the list is full.
int varlist_append(std::int32_t v);

int ssvlist();
// The same without the factor-variable hand-over.
int ssvlist_nofv();
// One element of an existing-variable list; the current token is its first word.
int ssvlist1();
// One new variable name (the current token), created with storage type type.
int ssvlist0(unsigned char type);
// One element carrying time-series operators; the current token starts it.
int opervlist();

// One variable by name, "~" allowed: its number, or minus a return code.
int genfindvar(const char* name);
// The same for a variable that must be numeric: minus 109 ("type mismatch"
// printed) for a string variable.
int genfindnumvar(const char* name);
// 0, or 109 ("type mismatch" printed) when a variable of the parsed list is
// a string variable: the check of every list that must be numeric (the
// parse permission vnumeric, the estimation commands).
int varlist_numeric();
// 1 when pattern matches the whole name: "*" any run of characters, "?"
// exactly one. The marker variable never matches.
int wildmatch(const char* pattern, int patlen, const char* name, int namelen);
// "<text> ambiguous abbreviation"; 111.
int ambiguous(const char* text);
// Turns every "*" of text back into "~".
void subback(char* text);
// "invalid varlist"; 198.
int vlistinvalid();
// Position of the first character of str that is one of chars; -1 when none.
int indexc(const char* str, const char* chars);

// A list of existing variables up to the single-character token endchar (0:
// the end of the text; the endchar token is left unread) into out (at most
// max entries); *count receives the number read. 0 or a return code.
int varlistoption(int* out, int* count, int max, int endchar);
// One element of it (the current token).
int varlistoption1(int* out, int* count, int max);

// Checks a list of names of named objects of type objtype up to the next
// parser keyword. Names given: -1 when "_all" was among them, else 0; no
// names: -2 with allowempty, else "name or _all required" (100); or the
// return code of a bad name, a missing object ("<kindword> <name> not
// found", 111) or text left over without leaverest (198). The tokenizer goes
// back to the start of the list, or with leaverest to the keyword after it.
int chkdvlist(int objtype, int allowempty, int leaverest, const char* kindword);

// The copy of the parsed list kept for the groups of a by run: save (0 or
// 950), restore (an empty list when there is no copy), remove.
int savevlist();
void loadvlist();
void rmvlist();
// Empties the parsed list and the recipe store without touching what a
// caller took over from them.
void stealvarlist();

// A display form of a variable name at most width (5..32) characters wide;
// points at abvarstate.abvarret.
char* abvar(const char* name, int width);

}  // namespace talvo
