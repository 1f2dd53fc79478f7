// The parser of built-in commands. A handler sets the parse permissions it
// needs (interp.h; the dispatcher resets them before every command), calls
// parse, and reads the pieces of
//
//   [varlist] [= exp] [if exp] [in range] [using filename] [[weight = exp]] [, options]
//
// from the process-wide results below. Every error is printed with its
// standard message and its return code is returned; the parse stops at the
// first error, leaving what was already filled.
#pragma once
#include <cstdint>
#include <vector>

namespace talvo {

// --- permission values (the bytes of interp.h: vable, ifable, oable, ...) ---
inline constexpr unsigned char perm_allowed = 0;     // may be given
inline constexpr unsigned char perm_required = 1;    // must be given
inline constexpr unsigned char perm_special = 2;     // ifable: put back by the handler; oable:
                                                     // observations of a file not loaded yet;
                                                     // uable: required, the name may be left out
inline constexpr unsigned char perm_notallowed = 3;  // may not be given
inline constexpr unsigned char perm_recordonly = 4;  // ifable: only the text is recorded

// --- weight types (wgttype, wgtallowt bits) ---------------------------------
inline constexpr unsigned char wgt_unspecified = 0;
inline constexpr unsigned char wgt_aweight = 1;
inline constexpr unsigned char wgt_fweight = 2;
inline constexpr unsigned char wgt_pweight = 4;
inline constexpr unsigned char wgt_iweight = 8;

// --- qualifiers (the if program itself is ifprogram(), exppgm.h) -------------
extern unsigned char ifclause;  // an if qualifier was given
extern unsigned char orange;    // an in range was given, or the command runs under by
extern std::int32_t nobs1;      // first and last observation to use (1-based)
extern std::int32_t nobs2;
extern std::int32_t nobss1;     // the whole range, not changed by in
extern std::int32_t nobss2;

// --- weight and "=exp" (their program is weprogram(), exppgm.h) --------------
extern unsigned char weclause;     // a weight or an "=exp" was given
extern unsigned char wgttype;      // 0 unspecified, 1 aweight, 2 fweight, 4 pweight, 8 iweight
extern unsigned char origwgttype;  // the type as typed
extern unsigned char wgtold;       // the old "=exp" form was used as a weight

extern char filesp[500];        // the file after using; empty when none
extern unsigned char vrange;    // a variable list was typed (not taken by default)

// --- the variable list -------------------------------------------------------
// A time-series recipe slot of one element: recipe (null for a plain
// variable) and variable number.
struct rcpslotdf {
    void* recipe;
    std::int32_t varno;
};
extern std::int32_t lnvar;                   // number of elements
extern std::vector<std::int32_t> varlist_vr; // the elements: variable numbers, -1 for _skip
extern std::vector<rcpslotdf> varlist_rcp;   // per element, its recipe slot
extern std::int32_t nblist;                  // closing parentheses of groups read (<= 4)
extern std::int32_t blist[5];                // group boundaries

// --- the options ---------------------------------------------------------------
inline constexpr int kMaxOptions = 70;
extern int noptn;                        // options recorded
extern char* optlist[kMaxOptions];       // where each option's name starts in the line
extern unsigned char optavbl[kMaxOptions];  // bit 0 consumed, bit 1 name matched
extern int lastio;                       // option taken by the last search (1-based), 0 none

// The parser's keywords, ended by an entry of a single blank.
extern const char* const keyword[8];

// --- parsing -------------------------------------------------------------------

// Parses the current line under the current permissions (by-groups after
// the first restore the first group's variable list and parse nothing).
int parse();
// parse without the by handling.
int parse1();
// For handlers that read their own syntax so far: if, in and options only.
int parse_ifinopts();

// The pieces of parse1.
int prin();          // the in range; the tokenizer stands after "in"
int mkobsno();       // the bound in `token`: observation number, or -1 (reported)
int prbexp();        // a bracketed weight; the tokenizer stands after "["
int setweightname(); // the weight word in `token`: 0 or a return code (reported)
int isweight(int type);  // 0 matched, -1 no match, 101 type not allowed (reported)
int prusing();       // the using file; the tokenizer stands after "using"

// 1 when text is empty or one of the keywords; iskeyorb also for "[...".
int iskey(const char* text);
int iskeyorb(const char* text);

// "aweight", "fweight", "iweight" or "pweight" (anything else) into out (8 bytes).
void wgtkeyword(char* out, int type);
// "analytic", "frequency", "importance" or "sampling" for the current wgttype.
const char* wgtword();
// Gives an unspecified weight the type; notes the assumption.
void wgtdflt(int type);
// Lets an expression typed without "=" parse as "=exp".
void pfixeq();

// For commands that load data: clears the dataset first when data are in
// memory and the option clear stands among the options. 0.
int optionallyclear();
// 1 when "clear" stands among the options at the top level of the rest of
// the line; the tokenizer position is kept.
int lookforclear();

// Reads one line from the console or the running do-file into buf (which
// holds a command line); 1 when the line is empty, else 0.
int get_input(char* buf, int mode);

}  // namespace talvo
