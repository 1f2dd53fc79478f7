// Stand-in for the c() values: none exist yet.
#include "engine/core/cvalues_standin.h"

namespace talvo {

int cfcn(const char* name, char* text, std::size_t size, double* num) {
    (void)name;
    (void)num;
    if (size > 0) text[0] = '\0';
    return 0;
}

}  // namespace talvo
