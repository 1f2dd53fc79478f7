// The scratch string pool: the fixed "achar" block, taking and giving back
// buffers by moving the top, and the out-of-memory report.
#include "engine/lang/scratch_pool.h"

#include <algorithm>
#include <functional>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/memory.h"
#include "engine/output/output.h"

namespace talvo {

acharpooldf acharpool{nullptr, nullptr, nullptr};

namespace {

constexpr std::size_t kMinPool = 271200;
constexpr std::size_t kAlign = 16;  // buffers start on 16-byte boundaries

std::size_t limit(int v) { return v > 0 ? static_cast<std::size_t>(v) : 0; }

// The pool exists and is large enough for the current limits, or has
// buffers taken (and is then kept whatever its size).
bool pool_ready() {
    if (acharpool.allocchar_pool == nullptr) return false;
    if (acharpool.allocchar_s != acharpool.allocchar_pool) return true;
    return static_cast<std::size_t>(acharpool.allocchar_t - acharpool.allocchar_pool) >= allocchar_size();
}

}  // namespace

std::size_t allocchar_size() {
    const std::size_t m = limit(curcmd.macrolen);
    const std::size_t c = limit(curcmd.conslen);
    return std::max({4 * std::max(m, c), m + 2 * c, kMinPool});
}

int alloc_allocchar(std::int64_t* size) {
    if (acharpool.allocchar_pool != nullptr && acharpool.allocchar_s != acharpool.allocchar_pool) {
        // Buffers are taken: the pool stays as it is.
        if (size) *size = acharpool.allocchar_t - acharpool.allocchar_pool;
        return 0;
    }
    qfree_allocchar();
    const std::size_t n = allocchar_size();
    auto* p = static_cast<char*>(allocfixed(n, "achar"));
    if (p == nullptr) return 1;
    acharpool.allocchar_pool = acharpool.allocchar_s = p;
    acharpool.allocchar_t = p + n;
    if (size) *size = static_cast<std::int64_t>(n);
    return 0;
}

void qfree_allocchar() {
    if (acharpool.allocchar_pool != nullptr) freefixed(acharpool.allocchar_pool);
    acharpool.allocchar_pool = acharpool.allocchar_s = acharpool.allocchar_t = nullptr;
}

void allocchar_error() {
    spoutat(3, "unexpectedly out of memory\n");
}

char* allocchar(std::size_t n) {
    if (n == 0) n = 1;
    if (!pool_ready() && alloc_allocchar(nullptr) != 0) {
        allocchar_error();
        return nullptr;
    }
    const std::size_t room = static_cast<std::size_t>(acharpool.allocchar_t - acharpool.allocchar_s);
    if (n > room) {
        allocchar_error();
        return nullptr;
    }
    char* p = acharpool.allocchar_s;
    const std::size_t step = std::min(room, (n + kAlign - 1) / kAlign * kAlign);
    acharpool.allocchar_s += step;
    return p;
}

char* allocmacro() { return allocchar(limit(curcmd.macrolen)); }

void freechar(char* p) {
    if (p == nullptr || acharpool.allocchar_pool == nullptr) return;
    // A pointer that is not inside the taken part is no buffer of the pool
    // (std::less orders unrelated pointers too).
    const std::less<const char*> before;
    if (before(p, acharpool.allocchar_pool) || before(acharpool.allocchar_s, p)) return;
    acharpool.allocchar_s = p;
}

std::size_t allocchar_depth() {
    return acharpool.allocchar_pool == nullptr ? 0 : static_cast<std::size_t>(acharpool.allocchar_s - acharpool.allocchar_pool);
}

charmark::~charmark() {
    if (acharpool.allocchar_pool != nullptr && used_ < allocchar_depth()) acharpool.allocchar_s = acharpool.allocchar_pool + used_;
}

}  // namespace talvo
