// The timer command (clear, on, off, list) and its registration; the
// interval timers themselves are in timers.cpp.
#include "engine/core/timer_cmd.h"

#include <cstring>

#include "engine/core/base/timers.h"
#include "engine/core/builtin_table.h"
#include "engine/lang/lexical.h"
#include "engine/lang/strutil.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"

namespace talvo {

// Parses the arguments of the timer command from the shared token stream and passes them to the
// interval timers. The action word is settled first, then an optional timer number, and nothing is
// started, stopped or listed until the whole line has been accepted. Bad syntax answers 198.
int stintvtimer() {
    timers_init();
    char word[11];
    stccpy(word, gettok(prsestd), sizeof word);
    enum { clear, on, off, list } action;
    if (std::strcmp(word, "clear") == 0)
        action = clear;
    else if (std::strcmp(word, "on") == 0)
        action = on;
    else if (std::strcmp(word, "off") == 0)
        action = off;
    else if (std::strcmp(word, "list") == 0)
        action = list;
    else
        return error(198);
    // Here -1 means that no number was given; a number typed as 0 is refused below, so from then
    // on n is -1 or lies in 1 to kTimers.
    int n = -1;
    const char* t = gettok(prsestd);
    if (t[0] != '\0') {
        if (chkifint(t) != 0 || cnvstoi(t, &n) != 0 || n < 1 || n > kTimers) return error(198);
        if (gettok(prsestd)[0] != '\0') return error(198);
    }
    switch (action) {
    case clear: stintvtimer_clear(n); return 0;
    case on:
        if (n < 0) return error(198);
        stintvtimer_on(n);
        return 0;
    case off:
        if (n < 0) return error(198);
        stintvtimer_off(n);
        return 0;
    case list:
        // Without a number the timers are listed in order, and the first nonzero code ends the
        // listing.
        if (n > 0) return timer_list_one(n);
        for (int i = 1; i <= kTimers; ++i)
            if (const int rc = timer_list_one(i); rc != 0) return rc;
        return 0;
    }
    return 0;
}

void register_builtins_timer(builtin_binder& b) { b.bind("stintvtimer", stintvtimer); }

}  // namespace talvo
