// Stand-in for the class-system calls of expressions.
#include "engine/lang/cls_standin.h"

#include "engine/stats/storage_conv.h"

namespace talvo {

double cls_runcmd_as_double_fcn(const char* text) {
    (void)text;
    return misval_code(0);
}

void cls_runcmd_as_str_fcn(const char* text, char* out, std::size_t size) {
    (void)text;
    if (size > 0) out[0] = '\0';
}

}  // namespace talvo
