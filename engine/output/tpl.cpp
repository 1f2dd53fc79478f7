// Readers of the packaged line (tpldf) used by renderers: runs, line-drawing
// conversion, links and tags. The templates rendered by the first stream
// opened also live here.
#include "engine/output/tpl.h"

#include <cstring>

namespace talvo {

// Walks the packed run, link and tag lists of a line in place, with no state kept between calls. A
// run stores just its end column, so the run readers carry the previous end along as the next
// start. A renderer calls tpl_renpiece until it gives 0, and passes the link found by
// tpl_clickable on to tpl_clickable_contents.
tpltemplatesdf tpltemplates;

int tpl_has_wide(const unsigned char* runs) {
    const int n = tpl_nruns(runs);
    for (int i = 0; i < n; ++i)
        if (runs[2 + 2 * i] & tmlattr_wide) return 1;
    return 0;
}

void tpl_make_ascii(const unsigned char* runs, unsigned char* text) {
    const int n = tpl_nruns(runs);
    int start = runs[1];
    for (int i = 0; i < n; ++i) {
        // Run i has its attribute at 2 + 2i and its end at 3 + 2i. In the bytes 1, 0, a, 5, b, 9
        // the second run has attribute b and covers columns 5 to 8.
        const int end = runs[3 + 2 * i];
        if (runs[2 + 2 * i] & tmlattr_wide) {
            for (int c = start; c < end; ++c) {
                const unsigned char b = text[c];
                if (b == tml_tt || b == tml_bt) text[c] = '-';
                else if (b == tml_lt || b == tml_rt) text[c] = '|';
                else if (b >= tml_brc && b <= tml_tlc) text[c] = '+';
            }
        }
        start = end;
    }
}

int tpl_renpiece(const unsigned char* runs, int col, int* attr) {
    const int n = tpl_nruns(runs);
    int start = runs[1];
    for (int i = 0; i < n; ++i) {
        const int end = runs[3 + 2 * i];
        // Empty runs are skipped, so that a drawing loop always advances.
        if (end > start && col >= start && col < end) {
            *attr = runs[2 + 2 * i];
            return end;
        }
        start = end;
    }
    *attr = 0;
    return 0;
}

const unsigned char* tpl_clickable(const unsigned char* links, int col, int* index) {
    const int n = links[0];
    const unsigned char* p = links + 1;
    for (int i = 0; i < n; ++i) {
        if (p[0] <= col && p[1] > col) {
            *index = i;
            return p;
        }
        // p[3] counts the action text with its NUL, so a link with a 6-byte text takes 10 bytes.
        p += 4 + p[3];
    }
    *index = -1;
    return nullptr;
}

const char* tpl_clickable_contents(const unsigned char* link, int* kind) {
    if (!link) {
        *kind = 0;
        return nullptr;
    }
    *kind = link[2];
    return reinterpret_cast<const char*>(link + 4);
}

int tpl_tagmatch(const unsigned char* tags, const char* name) {
    const char* p = reinterpret_cast<const char*>(tags);
    while (*p) {
        if (std::strcmp(p, name) == 0) return 1;
        // The extra 1 steps over the name's NUL. Landing on another NUL means the empty name that
        // ends the list.
        p += std::strlen(p) + 1;
    }
    return 0;
}

int find_tag(const unsigned char* tags, const char* name) { return tpl_tagmatch(tags, name); }

}  // namespace talvo
