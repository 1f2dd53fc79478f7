// The window command of the program with windows: its words, of which the
// stop box is built; the others answer that they are not available yet.
#include <string>

#include "engine/core/builtin_table.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "gui/shell/alerts.h"
#include "gui/shell/appdelegate.h"

namespace talvo_gui {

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
    const std::string w = talvo::gettok(talvo::prsestd);
    if (w.empty()) return talvo::error(198);
    for (const word& k : words) {
        if (!talvo::cmdcmp(w.c_str(), k.full, k.minimum)) continue;
        if (&k == &words[0]) return tv_dialog_stopbox(1);
        return talvo::not_available((std::string("window ") + k.full).c_str());
    }
    return talvo::notalow(w.c_str());
}

}  // namespace

void install_alerts() {
    talvo::builtin_binder b;
    b.bind("window_cmd", window_cmd);
    appstate.bigalert = [](int type, const char* t1, const char* t2, const char* t3, const char* t4) {
        return bigalert(type, t1, t2, t3, t4);
    };
}

}  // namespace talvo_gui
