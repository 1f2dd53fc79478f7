// Tab completion of variable names in a command line being typed: both
// front ends complete with it (the console's line editor, the Command
// window).
#include "engine/data/expand_line.h"

#include <cstdio>
#include <cstring>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/frontend.h"
#include "engine/lang/tokenizer.h"

namespace talvo {

// Finds the word before the cursor, extends it as far as the matching variable names agree, and
// hands back just the missing tail.
void expand_err() {
    if (frontend().beep) frontend().beep();
}

void expand_variable(const char* word, char* cand) {
    cand[0] = '\0';
    const std::size_t wlen = std::strlen(word);
    bool first = true;
    for (int i = 0; i < dataset.nvar; ++i) {
        const char* name = dataset.varlist[i];
        if (std::strncmp(name, word, wlen) != 0) continue;
        if (first) {
            std::snprintf(cand, kComplBufSize, "%s ", name);
            first = false;
            continue;
        }
        // With "price " held and "priority" next, the scan stops at k = 3 and leaves "pri". The
        // blank survives only a single match, since it differs from whatever a later name has
        // there.
        std::size_t k = 0;
        while (cand[k] != '\0' && cand[k] == name[k]) ++k;
        cand[k] = '\0';
    }
}

int expand_line(const char* buf, char* out, int cursor) {
    out[0] = '\0';
    // Looks back at most 32 characters. If none of them is a separator, wlen becomes 32 and the
    // word is refused below.
    int start = cursor > 32 ? cursor - 32 : 0;
    for (int i = cursor - 1; i >= start; --i) {
        if (prsestd.has(static_cast<unsigned char>(buf[i]))) {
            start = i + 1;
            break;
        }
    }
    const int wlen = cursor - start;
    if (wlen > 31) {
        expand_err();
        return 0;
    }
    char word[kComplBufSize];
    std::memcpy(word, buf + start, static_cast<std::size_t>(wlen));
    word[wlen] = '\0';
    char cand[kComplBufSize] = "";
    if (wlen > 0) expand_variable(word, cand);
    else if (dataset.nvar == 1) std::snprintf(cand, sizeof cand, "%s", dataset.varlist[0]);
    const int clen = static_cast<int>(std::strlen(cand));
    // Covers both no match and names that share nothing beyond the typed text. For "pr" and "price
    // ", 4 characters, "ice ", are returned.
    if (clen <= wlen) return 0;
    std::memcpy(out, cand + wlen, static_cast<std::size_t>(clen - wlen + 1));
    return clen - wlen;
}

}  // namespace talvo
