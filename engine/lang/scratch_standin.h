// Stand-in for the scratch pool until it lands: buffers taken and given back
// with stack discipline, and a scope mark that gives back everything taken
// after it on every path.
#pragma once
#include <cstddef>

namespace talvo {

// A buffer of at least `bytes` bytes (0 counts as 1); null after
// "unexpectedly out of memory" (callers return 9710).
char* allocchar(std::size_t bytes);
// A buffer of macrolen bytes.
char* allocmacro();
// Gives back buf and every buffer taken after it; null is ignored.
void freechar(char* buf);
// Buffers currently taken (tests).
std::size_t allocchar_depth();

// Gives back, on scope exit, every buffer taken since the mark was made.
class charmark {
public:
    charmark() noexcept : depth_(allocchar_depth()) {}
    ~charmark();
    charmark(const charmark&) = delete;
    charmark& operator=(const charmark&) = delete;

private:
    std::size_t depth_;
};

}  // namespace talvo
