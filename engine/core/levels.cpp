// Program and do-file levels. No programs exist yet and the ado path is
// empty: the autoloader checks the word and reports it unrecognized.
#include "engine/core/levels.h"

#include <string>

#include "engine/core/interp.h"
#include "engine/lang/names.h"
#include "engine/output/output.h"

namespace talvo {

int godo(int) { return 0; }

void* pgmfind(const char*, const char*, int) { return nullptr; }

int pgm_nlines(void*) { return 0; }

const char* pgm_line(void*, int, int* len) {
    *len = 0;
    return "";
}

int unrecognized_command(const char* word, const char* tail) {
    unsigned char old = c_outlev;
    c_outlev = 3;
    spout21("unrecognized command:  ");
    spout21(word);
    spout21(tail);
    c_outlev = old;
    return 199;
}

int autoload(const char* ext, int) {
    if (chkname(cmd, 0) != 0) {
        if (std::string(ext) != "ado") return 199;
        return unrecognized_command(cmd, " invalid command name\n");
    }
    // The ado path is empty: nothing is found.
    return unrecognized_command(cmd, "\n");
}

}  // namespace talvo
