// The class system's debug listing (`debug class`): the named nodes chain
// by chain, then the rest of the store, and a summary of its sizes.
#include "engine/lang/class/cls_debug.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/results.h"
#include "engine/lang/class/cls_access.h"
#include "engine/lang/class/cls_store.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Prints a column listing of the class store followed by size totals. cls_debug first turns its
// type text into a number, then prints the header and walks the store with one callback that both
// counts a node and prints it, so the totals cover just the nodes that pass the type filter. The
// totals are locals captured by the callback; they reach the screen and r() once the walk has run
// to its end.
void line(const char* text) {
    spout21(text);
    newline();
}

// The header: the three flag titles written downwards above their
// one-character columns, the column titles and the rule.
void header() {
    static const char* const flags[3] = {"named", "top", "out"};
    std::size_t tall = 0;
    for (const char* f : flags) tall = std::max(tall, std::string(f).size());
    // The loop stops one row early because the last letters go into the column title line. With
    // tall 5, "top" has pad 2: rows 0 and 1 are blank there, rows 2 and 3 show t and o.
    for (std::size_t r = 0; r + 1 < tall; ++r) {
        std::string row(28, ' ');
        for (const char* f : flags) {
            const std::string w = f;
            const std::size_t pad = tall - w.size();  // bottom-aligned
            row += ' ';
            row += r >= pad ? w[r - pad] : ' ';
        }
        while (!row.empty() && row.back() == ' ') row.pop_back();
        line(row.c_str());
    }
    char buf[160];
    std::snprintf(buf, sizeof buf, "%28s %c %c %c %4s %3s %9s %8s %s", "name", flags[0][std::string(flags[0]).size() - 1],
                  flags[1][std::string(flags[1]).size() - 1], flags[2][std::string(flags[2]).size() - 1], "len",
                  "rct", "type", "key", "value");
    line(buf);
    std::string rule;
    for (const int w : {28, 1, 1, 1, 4, 3, 9, 8, 16}) {
        if (!rule.empty()) rule += ' ';
        rule += std::string(static_cast<std::size_t>(w), '-');
    }
    line(rule.c_str());
}

}  // namespace

int cls_debug(int toponly, int summaryonly, const char* type) {
    retval_clear();
    int want = 0;
    if (type && *type) {
        char* end = nullptr;
        const long v = std::strtol(type, &end, 10);
        while (end && *end == ' ') ++end;
        // strtol leaves end on the first character it did not use, so "2x" fails here while a
        // number followed by blanks passes.
        if (!end || *end || v < 0 || v > cls_classtype) return error(198);
        want = static_cast<int>(v);
    }
    header();
    long long count = 0, data = 0, names = 0;
    const int rc = cls_walk(toponly != 0, [&](int chain, clskey key, const clsnode& n) -> int {
        if (breakpending()) return 1;
        if (want != 0 && n.type != want) return 0;
        ++count;
        data += n.length;
        if (n.named) ++names;
        if (summaryonly) return 0;
        char first[64];
        // The bracketed chain, a blank and the 20-column name make 27 characters, which fit the
        // 28-column name field.
        if (chain >= 0)
            std::snprintf(first, sizeof first, "[%4d] %20s", chain, n.name.c_str());
        else
            std::snprintf(first, sizeof first, "%s", n.name.c_str());
        char buf[200];
        std::snprintf(buf, sizeof buf, "%28s %1d %1d %1d %4d %3d %9s %8llx ", first, n.named ? 1 : 0, n.top ? 1 : 0,
                      n.checked_out ? 1 : 0, n.length, n.refcount, cls_map9_type(n.type),
                      static_cast<unsigned long long>(key));
        const std::string text = std::string(buf) + data_to_str(n, 16);
        line(text.c_str());
        return 0;
    });
    // A stopped walk ends here: the partial totals are dropped and r() stays empty from the clear
    // above.
    if (rc != 0) return rc;
    // Flat charges of 24 per node and 32 per named node: ten nodes of total length 100, four of
    // them named, give 100 + 240 + 128 = 468.
    const long long overhead = 24 * count, namebytes = 32 * names, total = data + overhead + namebytes;
    line("cls system summary:");
    char buf[160];
    std::snprintf(buf, sizeof buf, "   Number of items/objects=%-8lld", count);
    line(buf);
    std::snprintf(buf, sizeof buf, "   Sizes:  total=%-8lld  data=%-8lld  overhead=%-8lld  names=%-8lld", total, data,
                  overhead, namebytes);
    line(buf);
    retval_set_scalar("N", static_cast<double>(count));
    retval_set_scalar("memory", static_cast<double>(total));
    return 0;
}

}  // namespace talvo
