// A display format written as the next word of the command line.
#include "engine/lang/fmtword.h"

#include <cstdio>
#include <cstring>

#include "engine/lang/tokenizer.h"
#include "engine/output/numfmt.h"

namespace talvo {

int getfmt(char* dest, int mode) {
    const char* w = gettok(prsemat);
    char f[sizeof tokstate.token + 1];
    std::snprintf(f, sizeof f, "%%%s", w);
    fmtdescdf d;
    if (std::strlen(f) > 48 || chkfmt(f, mode, &d) != 0) return -1;
    std::strcpy(dest, f);
    return d.letter == 's' ? 2 : 1;
}

}  // namespace talvo
