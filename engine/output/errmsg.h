// Error messages by return code: the standard text of every code, the
// reporting functions that add a name to a standard text, and the advice
// paragraphs printed when variables, observations or width run short.
//
// Each function prints at the error output level (3) unless it says
// otherwise. error, error2, fierr, errornumlist and error2part put the former
// level back before they return; the others leave the level they set.
#pragma once

#include <string>

namespace talvo {

// Prints the standard message of a return code and returns the code, except:
// 0 and 1 print nothing; 2000, 8001, 8002 and 8005 print and return 0;
// 5101 and 6101 return 101; 7196 returns 180; 7197 and 7198 return 198.
// A code without a text prints nothing and is returned unchanged.
int error(int rc);
// True when error(rc) prints a message of its own for the code (the codes
// it leaves silent get their message from the command that returns them).
bool rc_has_message(int rc);

// Name-related errors, by kind: 1 "<name> invalid name" (198), 2 "<name>
// invalid varname" (198), 3 "<name> already defined" (110), 4 "<name>
// ambiguous abbreviation" (111), 5 "<name> not found" (111), 6 "<name> not
// labeled" (182); any other kind is error(9202). A null or empty name is
// left out (with its blank) for kinds 1, 2, 5 and 6.
int error2(int kind, const char* name);

// Prints text as an error line (output level 3, which stays set for what
// follows); returns rc.
int errtext(const std::string& text, int rc);
// errtext of text and a line end, the output level put back afterwards.
int errmsgline(const std::string& text, int rc);

// Prints fmt (a printf format with one %s) with name; returns rc.
int error2s(const char* name, const char* fmt, int rc);

// The one answer of every command form, option or format that is not built
// yet: "<what> not available" at the error level (the former level is put
// back); returns kNotAvailable, the code of a command that is not there.
inline constexpr int kNotAvailable = 199;
int not_available(const char* what);

int notalow(const char* word);       // "<word> not allowed", 101
int required(const char* word);      // "<word> required", 100
int invalidint(const char* word);    // "\"<word>\" found where integer expected", 198
int invalid(const char* text);       // "invalid <text>", 198
int gnrnotfound(const char* name);   // "<name> not found", 111
int varnotfound(const char* name);   // "variable <name> not found", 111

// The advice paragraphs (markup) that follow codes 900, 901, 902/903, 1010
// and 908, and the temporary-directory advice of code 914.
void varshortage();
void obsshortage();
void widthshortage();
void maxwidthshortage();
void matsizeshortage();
void tmpdirmsg();

// While newerror is on (always, except inside error2part), error raises the
// output level to the error level and re-asserts markup mode itself.
struct errstatedf {
    unsigned char newerror = 1;
};
extern errstatedf errstate;

// The fixed message table: entry n (0..72; larger n gives entry 72) copied
// into buf (at least 64 bytes); returns buf. Several entries are empty.
char* loadmsg(char* buf, int n);
// The fixed string table: entry n copied into buf (at least 88 bytes); an
// entry this module does not print is empty. Returns buf.
char* loadstr(char* buf, int n);
// The same entry without a copy.
const char* strlist_text(int n);
// Entry n as plain text at the current output level; the break flag.
int spoutstr(int n);
// Entry n of the message table as plain text at the error level.
void errors(int n);

// The text and one blank at the error level.
void spouterrblnk(const char* text);
// "matrix <name> not found" and the like; 111.
int matnotfound(const char* name);
int labnotfound(const char* name);
int regrnotfound(const char* name);
int eqnotfound(const char* name);
// "equation [<name> ]not found"; 303. name may be null.
int veqnonf(const char* name);
// A stored macro name not found: "_x" is the local macro `x', any other name
// the global macro $name; 111.
int macnotfound(const char* name);
// The text, then ":  " when it is shorter than 30 characters, else a new line.
void strcolonbb(const char* text);
// Time-series operator errors: "<op>:  operator too long" (1000), "... operator
// invalid:  D20 is maximum allowed difference" (198), "... operator invalid" (198).
int rcptoolong(const char* op);
int rcpdtoobig(const char* op);
int rcpinvalid(const char* op);
int unmatchedquote();     // 198
int unbalanced_quotes();  // 198
int nomatchbrace();       // 198
// "program error:  code follows on the same line as open|close brace"; 198.
int braceerror(int brace);
// "no observations" at the text level; 0.
int noobsnoerr();
// "<found> found where <expected> expected" as one paragraph; a quoted text is
// shown inside single quotes (a found text over 20 characters as its first 19,
// "..." and its last 3). Null or empty texts read "nothing". 198.
int experr(const char* found, int foundquoted, const char* expected, int expectedquoted);
// The messages of numlist codes 121-127 (single: the texts for one number);
// returns the code, or 0 without printing for any other code.
int errornumlist(int rc, int single);
// error(rc) continuing a paragraph that starts with prefix (and ":" when
// colon is set); without a prefix just error(rc). Returns error's result.
int error2part(const char* prefix, int rc, int colon);
// File errors: the code's text about the file name (may be null) as one
// paragraph, or the notes of 697 and 698; returns rc.
int fierr(int rc, const char* name);
// "file <name> <text>" as one markup paragraph; name may be null.
void fierr_std_msg(const char* name, const char* text);

}  // namespace talvo
