// The expression compiler: turns the expression at the tokenizer position
// into a compiled program (exppgmdf) of postfix code, with the literals in
// the two pools that all expressions of one command share. Function calls
// are compiled here too. Errors leave the recursive compilation through a
// private exception that compexp_u catches; the caller gets the return code
// with its message already printed.
//
// Compilation is not re-entrant and runs on the interpreter thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/expr/exppgm.h"
#include "engine/expr/expr_tables.h"

namespace talvo {

// --- literal pools, emptied per command ---------------------------------------
struct litpooldf {
    double systak[systak_max];   // numeric literals; operand = 1-based index
    int nsystak = 0;
    char ssystak[ssystak_size];  // string literals with their NULs; operand = byte offset
    int nssystak = 0;
};
extern litpooldf litpool;

// --- entry points ------------------------------------------------------------------

// Compiles the expression at the tokenizer position into pgm and leaves the
// tokenizer on the character that ended it. typereq: 0 numeric, 1 string,
// 3 numeric or string, 4 matrix, 5 numeric or matrix. closebracket: an
// unmatched "]" ends the expression. skiponly: only step over it (textbeg
// and textend are set, nothing is compiled). 0 or a return code (9710
// without a message when no scratch buffer is left).
int compexp(exppgmdf* pgm, int typereq, int closebracket, int skiponly);
// compexp for the matrix command: with commaop set a top-level comma is the
// column-join operator.
int compmatexp(exppgmdf* pgm, int typereq, int closebracket, int skiponly, int commaop);
// compexp with coefficient references compiled as 0.
int compalgonly(exppgmdf* pgm, int typereq, int closebracket, int skiponly);
// Compiles the text (blanks already removed) into pgm. After an error the
// program is empty (lastcode -1).
int compexp_u(const char* text, exppgmdf* pgm, int typereq);
// Copies the expression at the tokenizer position into dest (conslen bytes)
// without its blanks and moves the tokenizer past it. 0, 132 or 198, with
// the message printed.
int cpyexp(char* dest, int closebracket, int commaop);

// --- building blocks of the compile rules ------------------------------------------
// These are valid only while compexp_u runs. Spans are [b, e) in the copied
// text. The [[noreturn]] ones and every function that compiles leave by the
// compiler's exception on error.

// The compile context: the program and the type stack.
struct compctxdf {
    exppgmdf* pgm;
    int depth;                        // entries on the type stack
    int nstr;                         // string entries (at most 10)
    int nmat;                         // matrix entries (at most 20)
    std::uint8_t types[numstack_size];  // ty_num, ty_str, ty_mat per value
};

// The compiler's switches, which callers set around a compilation, and the
// context of the compilation that runs.
struct compstatedf {
    unsigned char allowvn = 1;                   // names may be variables
    unsigned char allowvn_explicit = 0;          // a name with one subscript is a matrix, not a variable
    unsigned char allowmatops = 0;               // matrix operators and matrix results allowed
    unsigned char commaisop = 0;                 // a top-level comma joins columns
    unsigned char inmissing = 0;                 // inside the arguments of missing()
    unsigned char rcp_initialized = 0;           // time-series operators set up for this compilation
    unsigned char compile_for_algebra_only = 0;  // coefficient references compile as 0
    compctxdf* ct = nullptr;                     // the running compilation; null between them
};
extern compstatedf compstate;

// Prints the standard message of rc and leaves with the code error() returns.
[[noreturn]] void aborterror(int rc);
// Leaves with rc; the message has been printed already.
[[noreturn]] void abortout(int rc);

void eqparse(exppgmdf* pgm, const char* b, const char* e);
// Rightmost top-level occurrence of op that may split [b, e), or null.
const char* eqsplr(const char* b, const char* e, const char* op);
// Whether the "+" or "-" at p is a binary operator.
bool nefmt(const char* p, const char* b, const char* e);
// Counts the items of the bracketed list [b, e) (brackets included) and,
// with compile set, compiles them from the last to the first.
int eqaprse(exppgmdf* pgm, const char* b, const char* e, int compile);
// Whether [b, e) is one group in parentheses or square brackets.
bool eqstrip(const char* b, const char* e);

// Appends op, its operand (none when -1) and pushes type (ty_nothing: none);
// raises the program's flags that op implies.
void eqsavop(int op, int operand, int type);
// Appends one more operand word.
void eqsavword(int word);
void eqpush(int type);
// Removes count entries, each of which must be of the type (else 109).
void pop(int type, int count);
// The type k entries below the top (0 = top); -1 when there is none.
int toptype(int k = 0);

int eqaddlt(double x);                       // 1-based position in systak
int eqaddsl(const char* text, std::size_t n);  // byte offset in ssystak
[[noreturn]] void toomanyliterals();

// Compiles the string literal (or value-label literal) that is [b, e).
void qstr(exppgmdf* pgm, const char* b, const char* e);
// "too few " / "too many " and what is unbalanced, at the error level; 132.
int badexp(int toomany, const char* what);
// 1 when c is not among the characters of set.
int isnot(int c, const char* set);

// Function calls: name, and [b, e) from "(" to the end of the call.
void compilefcn(exppgmdf* pgm, const char* name, const char* b, const char* e);
// A string on top of the type stack becomes a matrix named by it.
void changestr2mat();
// An empty argument list [b, e) compiled as the literal x (else 198).
void constantfunction(exppgmdf* pgm, const char* b, const char* e, double x);

// --- compile rules of other modules (stand-ins until they land) ----------------------
// Stored results: kind 3 r(), 4 return(), 5 e(), 6 s(); [b, e) from "(".
void procretval(int kind, const char* b, const char* e);
// Coefficients: form 1 _b/_coef, 2 _se, 3 equation prefix; b at the bracket,
// e the end of the span. 0 after emitting, or a code already reported.
int proccoef(int form, const char* b, const char* e);
// A binary operator (its numeric opcode) with a matrix operand.
void compilematrixop(int numop);
// The shape test of trace() and det() (square) and mreldif() (conformable),
// op their opcode, when the operands compiled after code word from are
// matrices named in the text: 503 when they fail it.
void eqmatshape(const exppgmdf* pgm, int from, int op);
// M[rows, columns]: the matrix name and the bracketed subscripts [b, e).
void eqsubmat(exppgmdf* pgm, const char* name, const char* b, const char* e);
// Date literals d() ... y() (letter) and tc() ... tw() (second letter).
void dopseudodatefcn(char letter, const char* b, const char* e);
void donewpseudodatefcn(char letter, const char* b, const char* e);
// tin() (within 0) and twithin() (within 1).
void dopseudoinfcn(int within, const char* b, const char* e);

}  // namespace talvo
