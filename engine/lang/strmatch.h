// Whole-string wildcard matching ("*" any run, "?" any one character) and the
// regular-expression layer over the C library's POSIX extended expressions,
// recording the whole match and nine subexpressions.
#pragma once
#include <cstddef>
#include <memory>
#include <regex.h>

namespace talvo {

// 1 when the whole text (tlen bytes) matches the whole pattern (plen bytes),
// else 0. "*" matches any run of bytes, none included; "?" any one byte;
// every other byte itself, case-sensitively.
int matchfcn(const char* text, std::size_t tlen, const char* pattern, std::size_t plen);

inline constexpr int NSUBEXP = 10;

// A compiled regular expression. After a successful stregexec, startp[0] and
// endp[0] delimit the whole match and startp[k]/endp[k] subexpression k
// (1..9) within the matched string; both are null for a subexpression that
// took no part (and for all slots after a failed match).
struct stregexp {
    regex_t re{};
    const char* startp[NSUBEXP]{};
    const char* endp[NSUBEXP]{};

    stregexp() = default;
    stregexp(const stregexp&) = delete;
    stregexp& operator=(const stregexp&) = delete;
    ~stregexp();

private:
    friend std::unique_ptr<stregexp> stregcomp(const char* expr);
    bool compiled_ = false;
};

// Compiles a POSIX extended regular expression. On failure prints
// "regexp: <reason>" (e.g. "regexp: unmatched ()") at the error output level
// and returns null.
std::unique_ptr<stregexp> stregcomp(const char* expr);

// 1 when the expression matches somewhere in text, else 0; fills the slots.
// notbol: text does not start at the beginning of a line ("^" fails there).
int stregexec(stregexp* prog, const char* text, bool notbol = false);

}  // namespace talvo
