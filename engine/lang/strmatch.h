// Whole-string wildcard matching ("*" any run, "?" any one character) and the
// backtracking regular-expression engine, recording the whole match and nine
// subexpressions.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

namespace talvo {

// 1 when the whole text (tlen bytes) matches the whole pattern (plen bytes),
// else 0. "*" matches any run of bytes, none included; "?" any one byte;
// every other byte itself, case-sensitively; a backslash before "*", "?" or
// "\\" makes that character literal. Equal texts match at once.
int matchfcn(const char* text, std::size_t tlen, const char* pattern, std::size_t plen);

inline constexpr int NSUBEXP = 10;

// A compiled regular expression: a program of nodes matched by recursive
// backtracking. After a successful stregexec, startp[0] and endp[0] delimit
// the whole match and startp[k]/endp[k] subexpression k (1..9) within the
// matched string; both are null for a subexpression that took no part (and
// for all slots after a failed match).
//
// Syntax: ordinary characters match themselves; "." any character; "^" and
// "$" the start and end of the subject; "[...]" and "[^...]" sets with
// ranges; "(...)" groups; "|" alternatives; "*", "+", "?" greedy repetition
// of the preceding atom; a backslash makes the next character literal.
struct stregexp {
    const char* startp[NSUBEXP]{};
    const char* endp[NSUBEXP]{};
    char regstart = 0;                  // every match begins with this, or 0
    bool reganch = false;               // the pattern begins with "^"
    int regmust = -1;                   // offset of a literal every match holds, or -1
    int regmlen = 0;                    // its length
    std::vector<unsigned char> program; // magic byte, then the nodes
};

// Compiles a pattern. On failure prints "regexp: <reason>" (e.g.
// "regexp: unmatched ()") at the error output level and returns null.
std::unique_ptr<stregexp> stregcomp(const char* expr);

// 1 when the expression matches somewhere in text, else 0; fills the slots.
// notbol: text does not start at the beginning of the subject ("^" fails
// there). A user break ends the search with 0.
int stregexec(stregexp* prog, const char* text, bool notbol = false);

}  // namespace talvo
