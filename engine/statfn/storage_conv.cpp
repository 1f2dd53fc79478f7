// Storage-type conversions and numeric utilities: the out-of-line pieces.
#include "engine/statfn/storage_conv.h"

#include <cmath>

namespace talvo {

int int4ofdouble(double x) noexcept {
    const double r = std::floor(x + 0.5);
    if (!(r < 2147483647.0)) return 2147483647;  // also missing values and NaN
    if (r <= -2147483648.0) return -2147483647;
    return static_cast<int>(r);
}

}  // namespace talvo
