// The query command: a group of settings or one item by its word, and its
// registration; the listings are in query.cpp.
#include "engine/core/settings/query_cmd.h"

#include <string>

#include "engine/core/builtin_table.h"
#include "engine/core/settings/query.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

int query() {
    const std::string w = gettok(prsestd);
    if (w.empty()) return query_all();
    if (w.size() > 32) return error(198);
    if (gettok(prsestd)[0] != '\0') return error(198);
    struct qword {
        const char* word;
        int min;  // 0: the whole word
        int (*fn)();
    };
    static const qword words[] = {
        {"born", 0, query_born},          {"compilenumber", 0, query_cnumber}, {"efficiency", 3, efficiency_settings},
        {"interface", 5, interface_settings}, {"graphics", 5, query_graphics}, {"kova", 0, kova_settings},
        {"memory", 3, query_memory},      {"network", 3, network_settings},  {"update", 2, update_settings},
        {"other", 3, other_settings},     {"output", 3, output_settings},    {"pagesize", 0, query_pagesize},
        {"sortseed", 0, query_sortseed},  {"trace", 0, trace_settings},
    };
    for (const qword& q : words)
        if (q.min == 0 ? w == q.word : cmdcmp(w.c_str(), q.word, q.min) != 0) return q.fn();
    if (outdiag.talvo_debug && w == "debug") return query_debug();
    return error(198);
}

void register_builtins_query(builtin_binder& b) { b.bind("query", query); }

}  // namespace talvo
