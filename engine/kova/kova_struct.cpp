// Kova structures: definitions, member look-up and instances.
#include "engine/kova/kova_struct.h"

#include <cstdio>

#include "engine/kova/kova_emit.h"

namespace talvo {

int struct_member(const char* sname, const char* /*member*/, int* /*type*/) {
    char msg[80];
    std::snprintf(msg, sizeof msg, "struct %s undefined\n", sname);
    cc_fail(msg);
}

}  // namespace talvo
