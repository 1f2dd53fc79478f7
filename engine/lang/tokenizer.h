// The command-line tokenizer: one process-wide reader over a NUL-terminated
// line, the delimiter sets every parser reads with, the quote and bracket
// scanners, and the bounded copy helpers that go with them.
//
// The tokenizer works in place: it only moves pointers over the caller's
// line and builds each token in the shared `token` buffer (or, for long
// tokens, in a buffer of the caller); its state is the one record
// `tokstate`. It is not reentrant; code that parses a nested text saves and
// restores the state (tokpos_guard / tokhold_guard).
#pragma once

#include <cstddef>

namespace talvo {

// A set of delimiter characters, compiled once to a 256-entry byte table.
// NUL is never a member.
struct delimset {
    bool in[256];
    const char* text;

    constexpr explicit delimset(const char* chars) : in{}, text(chars) {
        for (const char* p = chars; *p != '\0'; ++p) in[static_cast<unsigned char>(*p)] = true;
    }
    constexpr bool has(unsigned char c) const { return in[c]; }
};

// The standard set and its variants.
inline constexpr delimset prsestd{" \\\"'`~:;,<>/?!@|#$%^&*()-+=[]{}"};  // blank \ " ' ` ~ : ; , < > / ? ! @ | # $ % ^ & * ( ) - + = [ ] { }
inline constexpr delimset prseopt{" \\\"'`~:;,<>/?!@|#$%^&*()=[]{}"};    // standard without - +
inline constexpr delimset prsenum{" \\\"'`~:;,<>/?!@|#$%^&*()=[]{}"};    // same characters as prseopt
inline constexpr delimset prsevar{" \\\"'`:;,<>/?!@|#$%^&*()-+=[]{}"};   // standard without ~
inline constexpr delimset prsestd2{" \\\"'`:;,<>/!@|#$%^&()-+=[]{}"};    // standard without ~ ? *
inline constexpr delimset prsefv{" \\\"'`:;,<>/!@|#$%^&-+=[]{}"};        // standard without ~ ? * ( )
inline constexpr delimset prsefvtl{" \\\"'`~:;,<>/?!@|#$%^&*)-+=[]{}"};  // standard without (
inline constexpr delimset prsestdnp{" \\\"'`~:;,<>/?!@|#$%^&*-+=[]{}"};  // standard without ( )
inline constexpr delimset prsestdot{" \\\"'`~:;,<>/?!@|#$%^&*()-+=[]{}."};  // standard plus .
inline constexpr delimset prsefls{" \"'`;,<>()=[]{}|"};  // file names: blank " ' ` ; , < > ( ) = [ ] { } |
inline constexpr delimset prseclsvar{" \\\"'`:;,={}"};  // class references: blank \ " ' ` : ; , = { }
inline constexpr delimset prseclsvnoc{" \\\"'`;,={}"};  // prseclsvar without :
inline constexpr delimset prsenp{" ,"};                   // blank and comma
inline constexpr delimset prsemat{" "};                   // blank only

// The tokenizer state (one instance, `tokstate`).
struct tokstatedf {
    char* c_ptr;            // read position: first character not yet consumed
    char* lc_ptr;           // start of the last token read; null after settok / ungettok
    unsigned char ugetflg;  // 1 = a token is pushed back
    unsigned char ugotflg;  // 1 = the last read returned the pushed-back token
    char token[504];        // text of the last token; a leading " marks a quoted string
};
extern tokstatedf tokstate;

// A saved read position.
struct tokposdf {
    char* c_ptr;
    char* lc_ptr;
};

// A saved whole state, token text included.
using tokholddf = tokstatedf;

// Points the tokenizer at str. Returns null.
void* settok(char* str);
// Reads the next token into `token` and returns `token`.
char* gettok(const delimset& delims);
// Reads the next token into buf (macrolen bytes), keeping quoted groups and,
// with keepbrackets non-zero, bracketed groups inside a word whole.
char* gettoklong(char* buf, const delimset& delims, int keepbrackets);
// Reads a file name into dest (at least 499 bytes). Returns 0 or 7197.
int gettokfn(char* dest);
// Puts text into `token` and arms the pushback.
void pushtok(const char* text);
// Takes the last token back.
void ungettok();

void stattok(tokposdf* pos);
void resettok(const tokposdf* pos);
void borrow_gettok(tokholddf* hold);
void return_gettok(const tokholddf* hold);

char* wheretok();           // c_ptr
char* lwheretok();          // lc_ptr
char gettok_next_char();    // the character at c_ptr
char* peektok_chr();        // first non-blank at or after c_ptr; nothing moves
void trimtok(char c);       // skips a run of c at c_ptr
void trimtokwhite();        // skips blanks and tabs at c_ptr

// Reads a token with prsestd and requires it to be the single character c
// (c = NUL: the end of the line). Returns the break flag, or 198 (reported).
int gtokis(char c);

// Finds a quoted string at p (null: at lc_ptr, and on success the tokenizer
// moves past it). Returns 0, or 1 when there is no closed quoted string.
int parse_quoted_string(char* p, char** start, char** end, char** after);
// p at a double quote: returns the position after the closing quote, or the
// terminator with *unclosed = 1.
char* psimplequotes(char* p, int* unclosed);
// p at an opening compound quote: returns the position after the matching
// close with *depth = 0, or the terminator with *depth = the open levels.
char* pcompoundquotes(char* p, int* depth);
// p at "(" or "[": returns the position after the bracket that brings the
// shared level count to 0, or the terminator with *unclosed = 1.
char* pbrackets(char* p, int* unclosed);

// Copies min(destend - dest, srcend - src) bytes; no terminator.
std::size_t copyinto(char* dest, char* destend, const char* src, const char* srcend);
// Copies at most size - 1 characters and terminates dest (size > 0).
void stccpy(char* dest, const char* src, std::size_t size);
// Copies the first n - 1 characters of src (fewer when it is shorter) and
// terminates dest (n > 0). src is not written.
void stccpy2(char* dest, const char* src, int n);

// Saves the read position and restores it on scope exit unless dismissed.
class tokpos_guard {
public:
    tokpos_guard() { stattok(&pos_); }
    ~tokpos_guard() {
        if (armed_) resettok(&pos_);
    }
    tokpos_guard(const tokpos_guard&) = delete;
    tokpos_guard& operator=(const tokpos_guard&) = delete;
    // Keeps the position reached instead of restoring.
    void dismiss() noexcept { armed_ = false; }

private:
    tokposdf pos_{};
    bool armed_ = true;
};

// Saves the whole tokenizer state and puts it back on scope exit.
class tokhold_guard {
public:
    tokhold_guard() { borrow_gettok(&hold_); }
    ~tokhold_guard() { return_gettok(&hold_); }
    tokhold_guard(const tokhold_guard&) = delete;
    tokhold_guard& operator=(const tokhold_guard&) = delete;

private:
    tokholddf hold_{};
};

}  // namespace talvo
