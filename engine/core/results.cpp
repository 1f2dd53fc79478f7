// Stored r() results (a small form until the results store is built).
#include "engine/core/results.h"

#include <cstring>

#include "engine/core/dm_store.h"
#include "engine/core/dm_types.h"

namespace talvo {

void retval_clear() {
    for (int t = kDmRScalar; t <= kDmRMatrixColNames; ++t) dmzap(t);
}

int retval_set_scalar(const char* name, double value) {
    dmrm(dmfind0(name, kDmRScalar));
    return dmsave(name, kDmRScalar, 0, &value, sizeof value) ? 0 : 950;
}

int retval_set_local(const char* name, const char* text) {
    dmrm(dmfind0(name, kDmRMacro));
    const std::size_t n = std::strlen(text) + 1;
    return dmsave(name, kDmRMacro, static_cast<int>(n), text, n) ? 0 : 950;
}

bool retval_get_scalar(const char* name, double* value) {
    const void* p = dmfind0(name, kDmRScalar);
    if (!p) return false;
    std::memcpy(value, p, sizeof *value);
    return true;
}

}  // namespace talvo
