// Header lines of the plain listings shared by clist and input.
#include "engine/data/plain_header.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/results.h"
#include "engine/lang/parser.h"
#include "engine/lang/tsops.h"
#include "engine/lang/varlist.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// The text of width w in the format's justification.
std::string setin(const char* fmt, const std::string& text, int w) {
    char f[16];
    strfmt(fmt, f, 0);
    const bool left = std::strchr(f, '-') != nullptr;
    std::string s = text;
    // Text already w characters or longer comes back whole, never cut, so it pushes the columns
    // after it to the right.
    if (static_cast<int>(s.size()) < w) {
        const std::string pad(static_cast<std::size_t>(w) - s.size(), ' ');
        s = left ? s + pad : pad + s;
    }
    return s;
}

// The length asked for stays within 5 to 32 whatever the column: a column of width 3 still asks
// for 5, which setin then leaves unpadded.
std::string abname(const char* name, int w) { return abvar(name, std::clamp(w, 5, 32)); }

}  // namespace

int obscolwidth(std::int32_t last) { return last <= 999 ? 4 : last <= 9999 ? 5 : 6; }

bool clist_blocks(int obswidth, const std::vector<int>& fmtwidths, int linewidth, int display) {
    if (display != -1) return display == 1;
    int need = obswidth;
    // With obswidth 4 and two formats of width 9, need is 4 + 11 + 11 = 26; less 1 that is 25, so
    // a linewidth of 24 gives blocks and 25 does not.
    for (const int w : fmtwidths) need += w + 2;
    return need - 1 > linewidth;
}

int pr_hdr2(bool withobs, int obswidth) {
    const outlev_keeper k;
    outlevs.c_outlev = 1;
    bool ops = false, horiz = true;
    for (int i = 0; i < vlist.lnvar; ++i) {
        const recipedf* r = realrcp(i);
        if (r == nullptr || rcpstr(r, 1)[0] == '\0') continue;
        ops = true;
        const int v = realvarlist(i);
        const int w = strfmtwid(dataset.fmtlist[v - 1]);
        // The full name counts here, not its abbreviation. One operated name that does not fit
        // moves the operator texts of the whole list to their own line, so the two styles never
        // mix.
        if (static_cast<int>(std::strlen(rcpstr(r, 1)) + std::strlen(dataset.varlist[v - 1])) > w) horiz = false;
    }
    // The observation column is followed by a blank and values by two, so
    // each name is set one blank further right than the one before.
    auto line = [&](auto text_of) {
        std::string s = withobs ? std::string(static_cast<std::size_t>(obswidth + 1), ' ') : "";
        for (int i = 0; i < vlist.lnvar; ++i) {
            const int v = realvarlist(i);
            if (v <= 0) continue;
            const int w = strfmtwid(dataset.fmtlist[v - 1]);
            if (i > 0) s += "  ";
            s += setin(dataset.fmtlist[v - 1], text_of(i, v, w), w);
        }
        return s + "\n";
    };
    std::string out = "\n";
    if (ops && !horiz) {
        // A variable without an operator gives an empty text, which setin pads to the full width,
        // so later operator texts stay above their own names.
        out += line([](int i, int, int) -> std::string {
            const recipedf* r = realrcp(i);
            return r != nullptr ? rcpstr(r, 1) : "";
        });
    }
    out += line([&](int i, int v, int w) -> std::string {
        const recipedf* r = realrcp(i);
        // No abbreviation is needed here: horiz is still true only if each operator text plus its
        // full name fits the format width.
        if (ops && horiz && r != nullptr && rcpstr(r, 1)[0] != '\0') return std::string(rcpstr(r, 1)) + dataset.varlist[v - 1];
        return abname(dataset.varlist[v - 1], w);
    });
    spout21(out.c_str());
    return breakpending() ? 1 : 0;
}

int pr_hdr(std::int32_t first, std::int32_t last) {
    vlist.varlist_vr.clear();
    vlist.varlist_rcp.clear();
    for (std::int32_t v = first; v <= last; ++v) {
        if (is_hidden_marker(dataset.varlist[v - 1])) continue;
        vlist.varlist_vr.push_back(v);
        // The entry with a null first member keeps varlist_rcp as long as varlist_vr, one per
        // variable kept.
        vlist.varlist_rcp.push_back({nullptr, v});
    }
    // pr_hdr2 loops up to lnvar, so it must be set before the call; an empty range leaves it 0 and
    // no names are printed.
    vlist.lnvar = static_cast<std::int32_t>(vlist.varlist_vr.size());
    return pr_hdr2(true, 3);
}

}  // namespace talvo
