// printf-style formatting into a std::string.
#include "engine/output/strfmt.h"

#include <cstdarg>
#include <cstdio>

namespace talvo {

std::string strfmt(const char* f, ...) {
    char buf[1200];
    va_list ap;
    va_start(ap, f);
    std::vsnprintf(buf, sizeof buf, f, ap);
    va_end(ap);
    return buf;
}

}  // namespace talvo
