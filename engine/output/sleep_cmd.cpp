// sleep: waits a number of milliseconds, ending early on a pending break.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/core/base/breakflags.h"
#include "engine/core/builtin_table.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"

namespace talvo {

namespace {

constexpr std::int64_t kSliceMs = 50;  // how often a break is looked for

bool isblank_c(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// `sleep` #: one integer of milliseconds. The wait uses 64-bit nanosleep in
// short slices, resumes after a signal and returns 1 when a break is pending.
int stsleep() {
    const char* p = wheretok();
    while (isblank_c(*p)) ++p;
    const char* b = p;
    while (*p && !isblank_c(*p)) ++p;
    const std::string word(b, p);
    while (isblank_c(*p)) ++p;
    if (word.empty()) return error(198);
    char* end = nullptr;
    errno = 0;
    const long long ms = std::strtoll(word.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE) return error2(5, word.c_str());
    if (*p) return notalow(p);
    if (ms < 0) return error(198);
    std::int64_t left = ms;
    while (left > 0) {
        if (breakpending()) return 1;
        const std::int64_t slice = left < kSliceMs ? left : kSliceMs;
        timespec req{static_cast<time_t>(slice / 1000), static_cast<long>((slice % 1000) * 1000000)};
        timespec rem{};
        while (nanosleep(&req, &rem) != 0 && errno == EINTR) {
            if (breakpending()) return 1;
            req = rem;
        }
        left -= slice;
    }
    return breakpending() ? 1 : 0;
}

void register_builtins_sleep(builtin_binder& b) { b.bind("stsleep", stsleep); }

}  // namespace talvo
