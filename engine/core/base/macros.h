// The macro store, and what the expansion of command lines reads from it.
//
// Macros are the named strings of the command language. A global macro is a
// node of type 2 named by the macro's name; a local macro is a node of type
// `typelmac` (local macros of the current level) named by the macro's name
// with an underscore in front. Every operation below takes the stored name:
// "_x" for the local macro x, "x" for the global one. The payload is the
// text with its NUL; the node's length field holds the text length + 1.
//
// The command loop's `macexp` (engine/core/cmdloop.h) expands every reference
// of the line in `console` in place before the command runs. The values of function references (`c(...)', `r(...)',
// ...) come from a registration table that the owning modules fill; the
// expression, extended-function, class and characteristic forms and the
// text of numbers come from hooks with inert defaults.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/base/dm_types.h"

namespace talvo {

// --- state ------------------------------------------------------------------

struct macrostatedf {
    // Type code of the local macros of the current level: 3361 + the level.
    // The level code raises and lowers it.
    std::int32_t typelmac = typelmac_base;
    // The 21 numbered results that old commands leave; `killus` sets them
    // missing.
    double usresult[21] = {};
};
extern macrostatedf macstate;

// --- the store -----------------------------------------------------------------

// Address of the stored text, or null.
char* macptr(const char* name);
// The payload and its length (text length + 1), or null with length 0.
void* macfind(const char* name, int* length);
// Copies length bytes of a payload to dest.
void macload(const void* payload, int length, char* dest);
// Copies the text with its NUL (an undefined macro gives "").
void macuse(const char* name, char* dest);
// Copies at most n - 1 characters and a NUL (n > 0); "" when undefined.
// Answers the bytes taken, NUL included.
int macuseshort(const char* name, char* dest, int n);
// Stores a new node for a non-empty text (an existing node of the name is not
// removed first); an empty text does nothing. 0 or 950.
int macsave(const char* name, const char* text);
// Stores the empty string as a one-byte value. 0 or 950.
int macsave0(const char* name);
// Defines or replaces; an empty text removes the macro. 0 or 950.
int macresave(const char* name, const char* text);
// The same in the calling level (type typelmac - 1); at the interactive
// level it prints the message of code 198 and answers 198.
int macresave_c(const char* name, const char* text);
// Removes the macro, then stores the text in compound double quotes (the
// text cut to macrolen - 5 characters). 0 or 950.
int macresaveq(const char* name, const char* text);
// Adds (op '+') or subtracts (op '-') 1. At most the first 39 characters of
// the value are read. when 1: the new text goes to dest; when -1: the old
// (trimmed) text does; dest may be null; it must hold 40 bytes. 0, 111
// (undefined), 109 (not a number) or 950, with the message printed.
int macincr(const char* name, char op, char* dest, int when);
// Removes the macro if it exists.
void macerase(const char* name);
// Iterates the global macros, then the local macros of the current level.
// Start with null; namebuf (33 bytes) receives the stored name. Null at the end.
void* macnext(void* payload, char* namebuf);

// Clears r() and sets the numbered legacy results missing.
void killus();

// --- function references: `name(arg)' ------------------------------------------

// A function of the function references. arg has its surrounding blanks
// removed; the value (at most size - 1 characters and a NUL) goes to dest,
// which starts out empty. The decimal comma is off while it runs.
using fcnsub_fn = void (*)(const char* arg, char* dest, std::size_t size);

// Attaches the function of one reference name: "ferest", "gdi", "_gedi",
// "c", "r", "e", "s" or "return". Until a module binds one, "gdi" gives "1"
// and the others give the empty string; "macval" is the store's own and
// cannot be bound. An unknown name or a second binding throws
// std::logic_error (a programming fault found at start-up).
void bind_fcnsub(std::string_view name, fcnsub_fn fn);
// The function a reference name calls: the bound one, else its stand-in;
// null for a name that is no function reference ("macval" included).
fcnsub_fn fcnsub_for(std::string_view name);
// Forgets every binding (tests).
void reset_fcnsub_bindings();

// --- hooks of the other reference forms -------------------------------------

struct macro_hooks {
    // `=exp': compiles and evaluates text for observation 1. Answers 0 with a
    // number in *num, 1 with a string (at most 244 characters and a NUL) in
    // str (245 bytes), or -1 for the empty result (a compile error whose
    // message was printed, or a result of another type). The default takes
    // a single number or double-quoted string.
    int (*evalexp)(const char* text, double* num, char* str);
    // `:fcn args': runs the extended macro function at the tokenizer's
    // position and writes the result into dest (macrolen bytes); 0, or a
    // return code after its message. Default: the empty result.
    int (*macexfcn)(char* dest);
    // `.ref': the class system's value of the reference, or null. Default: null.
    const char* (*cls_xpand)(const char* ref);
    // `name[char]': the contents of the characteristic of the variable (or
    // _dta) into dest (macrolen bytes). Default: "".
    void (*charload)(const char* owner, const char* charname, char* dest);
    // The "%18.0g" text of a number with the decimal comma off, blanks
    // removed, into dest (at least 32 bytes). Default: the number
    // formatter's text.
    void (*numtext)(double value, char* dest);
};
// The hooks in force; a module replaces its member when it lands.
macro_hooks& macrohooks();
// Puts every hook back to its default (tests).
void reset_macro_hooks();

// The extended macro functions that answer from the subsystems above the
// macro functions: each subsystem fills its entries when its commands are
// registered at start-up; a function whose entry is empty answers 199.
struct macext_hooks {
    // :properties: the properties of the stored program of that name, or
    // null when there is none (core).
    const char* (*pgmprops)(const char* name) = nullptr;
    // :set and :log: the settings' values into buf (size bytes); 0 or a
    // return code (core/settings).
    int (*macsetfcn)(char* buf, std::size_t size) = nullptr;
    int (*maclogfcn)(char* buf, std::size_t size) = nullptr;
    // :pwd: the current folder into buf (500 bytes; data).
    void (*tv_getcd)(char* buf) = nullptr;
    // :_length: the width of a text in the graph font (graph).
    int (*pfont_len)(const char* text) = nullptr;
    // :serset: the serset functions into buf (graph).
    int (*macserfcn)(char* buf) = nullptr;
    // :adosubdir: the subfolder of the ado path a file goes in; :sysdir: a
    // system folder's code word mapped to its folder, in place (net).
    void (*pathgetadosubdir)(const char* name, char* out) = nullptr;
    char* (*mapdirname)(char* buf) = nullptr;
    // :display: display's directives run into dest (output).
    int (*displaycmd)(char* dest) = nullptr;
};
macext_hooks& macexthooks();

}  // namespace talvo
