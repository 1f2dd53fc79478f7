// Short copies without a library call. The output path moves many short
// texts per line (a cell, a run list, a line into the console buffer); a
// call to memcpy costs more than the copy itself at these sizes.
#pragma once
#include <cstddef>
#include <cstring>

namespace talvo {

// memcpy(dst, src, n) for buffers that do not overlap.
inline void copy_bytes(void* dst, const void* src, std::size_t n) {
    auto* d = static_cast<unsigned char*>(dst);
    const auto* s = static_cast<const unsigned char*>(src);
    if (n >= 16) {
        if (n > 64) {
            std::memcpy(d, s, n);
            return;
        }
        // Blocks of 16, the last one ending at n (it may overlap the one before).
        for (std::size_t k = 0; k + 16 < n; k += 16) std::memcpy(d + k, s + k, 16);
        std::memcpy(d + n - 16, s + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(d, s, 8);
        std::memcpy(d + n - 8, s + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(d, s, 4);
        std::memcpy(d + n - 4, s + n - 4, 4);
    } else if (n > 0) {
        d[0] = s[0];
        d[n - 1] = s[n - 1];
        d[n / 2] = s[n / 2];
    }
}

}  // namespace talvo
