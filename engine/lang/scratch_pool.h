// The scratch string pool: one fixed block from which routines take text
// buffers of up to the macro length and give them back in reverse order of
// taking. Taking and giving back is a pointer move; giving back a buffer
// gives back every buffer taken after it. Between commands the pool is
// empty. Interpreter thread only; parallel regions never take buffers.
#pragma once
#include <cstddef>
#include <cstdint>

namespace talvo {

// The pool (one instance, `acharpool`). All three pointers are null before
// the pool is made and after it is freed; allocchar_pool <= allocchar_s <=
// allocchar_t.
struct acharpooldf {
    char* allocchar_pool;  // start
    char* allocchar_s;     // top: the first free byte
    char* allocchar_t;     // end: one past the last byte
};
extern acharpooldf acharpool;

// The size the pool is made with: the largest of 4 x max(macrolen, conslen),
// macrolen + 2 x conslen and 271200 bytes.
std::size_t allocchar_size();

// Makes the pool (a fixed block named "achar" in the memory report); an
// existing empty pool is made afresh for the current limits. 0, or 1 when
// the block could not be obtained (the caller reports it). The size goes
// through size when given.
int alloc_allocchar(std::int64_t* size);
// Frees the pool and clears the three pointers (shutdown).
void qfree_allocchar();

// n bytes at the top (0 counts as 1), or null after allocchar_error. A pool
// not made yet, or made for smaller limits and empty, is made first.
char* allocchar(std::size_t n);
// A buffer of macrolen bytes, or null after allocchar_error.
char* allocmacro();
// Gives back p and every buffer taken after it; null (and any pointer that
// is not a taken buffer) is ignored.
void freechar(char* p);
// Prints "unexpectedly out of memory" at the error level; callers then
// return 9710 without a further message.
void allocchar_error();
// Bytes taken; 0 when the pool is empty.
std::size_t allocchar_depth();

// Gives back, on scope exit, every buffer taken since the mark was made, so
// that a routine returns its buffers on every path.
class charmark {
public:
    charmark() noexcept : used_(allocchar_depth()) {}
    ~charmark();
    charmark(const charmark&) = delete;
    charmark& operator=(const charmark&) = delete;

private:
    std::size_t used_;
};

}  // namespace talvo
