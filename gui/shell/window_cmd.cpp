// The window command of the program with windows: its words, of which the
// stop box is built; the others answer that they are not available yet.
#include <string>

#include "engine/core/builtin_table.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "gui/shell/alerts.h"

namespace talvo {

namespace {

int window_cmd() {
    struct word {
        const char* full;
        int minimum;
    };
    // In the order they are tried; the first is the stop box.
    static constexpr word words[] = {
        {"stopbox", 4}, {"fopen", 2}, {"fsave", 2}, {"menu", 1}, {"manage", 3}, {"push", 4},
    };
    const std::string w = gettok(prsestd);
    if (w.empty()) return error(198);
    for (const word& k : words) {
        if (!cmdcmp(w.c_str(), k.full, k.minimum)) continue;
        if (&k == &words[0]) return tv_dialog_stopbox(1);
        return not_available((std::string("window ") + k.full).c_str());
    }
    return notalow(w.c_str());
}

}  // namespace

void install_alerts() {
    builtin_binder b;
    b.bind("window_cmd", window_cmd);
}

}  // namespace talvo
