// Flow control: the block commands if (with else), while, forvalues,
// foreach, continue and the brace block. Blocks are run line by line from
// the current line source; procflg (cmdloop.h) says whether commands are
// executed or only scanned to find the end of a block. Loops re-run their
// bodies by moving the running program's line pointer back; a loop typed at
// the keyboard or read from a do-file is first stored as a temporary program.
#pragma once
#include <cstddef>
#include <cstdint>

namespace talvo {

class builtin_binder;

// --- state ------------------------------------------------------------------------
struct flowdf {
    unsigned char syselseflg = 0;    // the condition of the last if at this block level
    unsigned char breakallowed = 0;  // 1 while a loop body runs (continue is legal)
    unsigned char breakdetail = 0;   // 0 none; 1 continue pending; 2 continue, break
    std::int32_t runwhilelevel = 0;  // loops run as temporary programs, 0 to 999
    std::int32_t foreachlevel = 0;   // active foreach loops, at most 9998
    char fe_mname[34] = "";          // list macro of the innermost foreach ("" none)
    std::int32_t fe_loc = 0;         // offset of its next element
};
extern flowdf flow;

// --- the commands (the forms of version 8 and later, or of earlier versions,
// chosen by vernum) ----------------------------------------------------------------
int ifcmd(int flag);  // 0 if, 1 while
int elsecmd();
int opbrace();
int forvals();
int foreach();
int continuecmd();

int ifcmd8(int flag);
int ifcmd7(int flag);
int opbrace8();
int opbrace7();
int forvals8();
int forvals7();
int foreach8();
int foreach7();

// Runs the loop command of the current line at the keyboard or in a do-file
// as a temporary program "%dwhile". globalrc, or a return code.
int runwhile();
// The first "{" of text outside double quotes, compound quotes, parentheses
// and brackets, or null; with flag set, null after "{ required" (100).
char* findobrace(char* text, int flag);
// The error for a "{" that does not end its line: the open-brace message
// (198) when text holds a "{", else "{ required" (100).
int obrace_nf(const char* text);
// True when the last non-blank character of text is "{".
bool endsinbrace(const char* text);
// The end of the compound-quoted text that starts at p (just after its
// opening mark): the position of its closing mark, nested pairs counted;
// the end of the text when it is not closed.
const char* compound_end(const char* p);
// Runs the command at the tokenizer position under the current flags (the
// line is not expanded again); procflg goes off after an error and comes
// back unless a continue was issued; syselseflg is always put back. An exit
// leaves exitflg set and gives 0.
int doonecmd();
// The not yet used rest of the innermost foreach list (leading blanks
// skipped) into dest (size bytes); empty when no foreach is active.
void foreachrest(char* dest, std::size_t size);

// Binds the handlers above (called by register_core).
void register_builtins_flow(builtin_binder& b);

}  // namespace talvo
