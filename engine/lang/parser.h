// The parser of built-in commands. A handler states the parse permissions it
// needs (`prspermdf`; the dispatcher resets them before every command), calls
// parse, and reads the pieces of
//
//   [varlist] [= exp] [if exp] [in range] [using filename] [[weight = exp]] [, options]
//
// from the process-wide records below (`ifin`, `wgt`, `vlist`, `optl`). Every error is printed with its
// standard message and its return code is returned; the parse stops at the
// first error, leaving what was already filled.
#pragma once
#include <cstdint>
#include <vector>

namespace talvo {

// --- parse permissions (the fields of prspermdf: vable, ifable, oable, ...) ---
enum parseperm : unsigned char {
    perm_allowed = 0,     // may be given
    perm_required = 1,    // must be given
    perm_special = 2,     // ifable: put back by the handler; oable:
                          // observations of a file not loaded yet;
                          // uable: required, the name may be left out
    perm_notallowed = 3,  // may not be given
    perm_recordonly = 4,  // ifable: only the text is recorded
};

// --- weight types (wgttype, wgtallowt bits) ---------------------------------
inline constexpr unsigned char wgt_unspecified = 0;
inline constexpr unsigned char wgt_aweight = 1;
inline constexpr unsigned char wgt_fweight = 2;
inline constexpr unsigned char wgt_pweight = 4;
inline constexpr unsigned char wgt_iweight = 8;

// --- the parse permissions of the current command -----------------------------
// Factor-variable parsing: its two permissions and the list last read.
struct parinfodf {
    parseperm tsable = perm_notallowed;  // time-series operators: allowed or not allowed
    parseperm fvable = perm_notallowed;  // perm_required: the variable list is a factor-variable list
    void* toc = nullptr;                 // the factor-variable list read by this command, or null
};

// The per-command parse permissions (allowed, required or not allowed unless
// noted) and the other switches of the grammar. The member initialisers are
// the values the dispatcher resets them to before every command; a handler
// states its grammar as one record, e.g. parse({.vable = perm_required,
// .opable = perm_allowed}), fields in this order.
struct prspermdf {
    parseperm vable = perm_allowed;       // variable list (perm_special: a handler's own marker, as allowed)
    unsigned char vexists = 1;            // 1 existing variables, 0 new ones (created by the parse)
    unsigned char allowskip = 0;          // 1: "_skip" may stand in a new-variable list
    unsigned char vnumeric = 0;           // 1: a string variable in the list is 109 "type mismatch"
                                          // (the default list holds the numeric variables)
    parseperm ifable = perm_allowed;      // if (perm_special, perm_recordonly: see above)
    parseperm oable = perm_allowed;       // in (perm_special: see above)
    parseperm uable = perm_notallowed;    // using (perm_special: see above)
    parseperm wable = perm_notallowed;    // "=exp"
    unsigned char wprogtype = 0;          // type asked of the "=exp" program
    parseperm wgtable = perm_notallowed;  // weights
    unsigned char wgtallowt = 3;          // weight types allowed (wgt_* bits)
    parseperm byable = perm_notallowed;   // may run under by
    parseperm opable = perm_notallowed;   // options
    unsigned char lvxtra = 0;             // 1: text not recognised is left for the handler
    unsigned char v_or_o_req = 0;         // 1: a varlist, an in range or an if is required
    parinfodf parinfo{};
};
extern prspermdf prsperm;

// --- qualifiers (the if program itself is ifprogram(), exppgm.h) -------------
struct ifindf {
    unsigned char ifclause = 0;  // an if qualifier was given
    unsigned char orange = 0;    // an in range was given, or the command runs under by
    std::int32_t nobs1 = 1;      // first and last observation to use (1-based)
    std::int32_t nobs2 = 0;
    std::int32_t nobss1 = 1;     // the whole range, not changed by in
    std::int32_t nobss2 = 0;
};
extern ifindf ifin;

// --- weight and "=exp" (their program is weprogram(), exppgm.h) --------------
struct wgtdf {
    unsigned char weclause = 0;     // a weight or an "=exp" was given
    unsigned char wgttype = 0;      // 0 unspecified, 1 aweight, 2 fweight, 4 pweight, 8 iweight
    unsigned char origwgttype = 0;  // the type as typed
    unsigned char wgtold = 0;       // the old "=exp" form was used as a weight
};
extern wgtdf wgt;

// --- using -------------------------------------------------------------------
struct usingfiledf {
    char filesp[500] = {};  // the file after using; empty when none
};
extern usingfiledf usingfile;

// --- the variable list -------------------------------------------------------
// A time-series recipe slot of one element: recipe (null for a plain
// variable) and variable number.
struct rcpslotdf {
    void* recipe;
    std::int32_t varno;
};
struct vlistdf {
    std::int32_t lnvar = 0;                // number of elements
    std::vector<std::int32_t> varlist_vr;  // the elements: variable numbers, -1 for _skip
    std::vector<rcpslotdf> varlist_rcp;    // per element, its recipe slot
    std::int32_t nblist = 0;               // closing parentheses of groups read (<= 4)
    std::int32_t blist[5] = {};            // group boundaries
    unsigned char vrange = 0;              // a variable list was typed (not taken by default)
};
extern vlistdf vlist;

// --- the options ---------------------------------------------------------------
inline constexpr int kMaxOptions = 70;
struct optlistdf {
    int noptn = 0;                              // options recorded
    char* optlist[kMaxOptions] = {};            // where each option's name starts in the line
    unsigned char optavbl[kMaxOptions] = {};    // bit 0 consumed, bit 1 name matched
    int lastio = 0;                             // option taken by the last search (1-based), 0 none
};
extern optlistdf optl;

// --- parsing -------------------------------------------------------------------

// Parses the current line under the current permissions (by-groups after
// the first restore the first group's variable list and parse nothing).
int parse();
// The same under the permissions perm, which replace the current ones: the
// handler's grammar in one line.
int parse(const prspermdf& perm);
// parse without the by handling.
int parse1();
int parse1(const prspermdf& perm);
// For handlers that read their own syntax so far: if, in and options only
// (the permissions of if, in and options are the ones read).
int parse_ifinopts();
int parse_ifinopts(const prspermdf& perm);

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
