// transmap: shows (query) and defines or removes (define) the mappings of
// file extensions to the input kinds of translator names.
#include <cstring>
#include <string>

#include "engine/core/base/results.h"
#include "engine/core/base/settings.h"
#include "engine/core/builtin_table.h"
#include "engine/core/settings/set_values.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/output/trsettings.h"

namespace talvo {

namespace {

// The next word with a leading "." dropped; "" at the end.
std::string extension() {
    // Accepts "txt" and ".txt" alike and returns "txt", the form in which mappings are stored and
    // compared. A lone "." at the end of the line yields "".
    std::string w = gettok(prsestd);
    if (w == ".") w = gettok(prsestd);  // "." is a word of its own for the tokenizer
    if (!w.empty() && w[0] == '.') w.erase(0, 1);
    return w;
}

void heading() {
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    newline();
    spout21("extension          maps to\n");
    spouttml("{hline 30}");
    newline();
}

void maprow(const std::string& from, const std::string& to) {
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    // The dot and 18 padded places make 19 columns, where "maps to" begins in the heading: "txt"
    // gets 15 blanks. The size test keeps the unsigned subtraction from wrapping for longer names.
    spout21(("." + from + std::string(from.size() < 18 ? 18 - from.size() : 0, ' ')).c_str());
    outlevs.c_outlev = 0;
    spout21(to.c_str());
    newline();
}

int query() {
    const std::string ext = extension();
    // Trailing words are refused before anything is printed or stored.
    if (const int rc = vereol(1); rc != 0) return rc;
    if (!ext.empty()) {
        retval_clear();
        heading();
        for (const auto& m : trsettings.trmap) {
            if (m.inuse && ext == m.from) {
                maprow(ext, std::string(".") + m.to);
                retval_set_local("suffix", m.to);
                return 0;
            }
        }
        maprow(ext, "not mapped");
        // An unmapped extension stores itself as suffix, so suffix is set whether or not a mapping
        // was found.
        retval_set_local("suffix", ext.c_str());
        return 0;
    }
    bool any = false;
    // The table is scanned before the heading is written, so an empty one gives the error without
    // a heading above it.
    for (const auto& m : trsettings.trmap) any = any || m.inuse;
    if (!any) return errtext("no mapping defined\n", 111);
    heading();
    for (const auto& m : trsettings.trmap)
        if (m.inuse) maprow(m.from, std::string(".") + m.to);
    return 0;
}

int define() {
    const std::string from = extension();
    if (from.empty()) return error(198);
    const std::string to = extension();
    if (const int rc = vereol(1); rc != 0) return rc;
    // Without a target the mapping is removed by clearing inuse, which frees the slot. Removing an
    // extension that has no mapping also returns 0.
    if (to.empty()) {
        for (auto& m : trsettings.trmap) {
            if (m.inuse && from == m.from) {
                m.inuse = 0;
                break;
            }
        }
        return 0;
    }
    for (auto& m : trsettings.trmap) {
        if (!m.inuse || from == m.from) {
            m.inuse = 1;
            stccpy(m.from, from.c_str(), sizeof m.from);
            stccpy(m.to, to.c_str(), sizeof m.to);
            return 0;
        }
    }
    // Reached when every slot is in use for some other extension; the table does not grow.
    return errtext("too many mapping defined\n", 134);
}

}  // namespace

// `transmap` query [extension] | define extension [extension]
int transmap_cmd() {
    const std::string sub = gettok(prsestd);
    if (sub.empty()) return error(198);
    if (abbrev(sub, "query", 1)) return query();
    // "def" is the shortest accepted form of define, while a single "q" will do for query.
    if (abbrev(sub, "define", 3)) return define();
    return notalow(sub.c_str());
}

void register_builtins_transmap(builtin_binder& b) { b.bind("transmap_cmd", transmap_cmd); }

}  // namespace talvo
