// Settings without an owning module yet and the recording helpers of the set
// command; the value readers and the loading of saved settings at start-up
// are the set command's (engine/core/settings/set_values.cpp).
#include "engine/core/base/settings.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/base/frontend.h"
#include "engine/core/base/prefs.h"
#include "engine/core/base/runstate.h"
#include "engine/core/base/timers.h"
#include "engine/output/output.h"
#include "engine/statfn/urand.h"

namespace talvo {

uisetdf uiset;
estsetdf estset;
kovasetdf kovaset;
graphsetdf graphset;
extsetdf extset;
memsetdf memsets;
matrinddf matrind;

namespace {


// Text at output level 1 (text colour), plain or as markup.
void say(const char* text, bool markup) {
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    if (markup)
        spouttml(text);
    else
        spout21(text);
}

}  // namespace

void geturnseed(char* out, int size) {
    char buf[38];
    std::snprintf(out, static_cast<std::size_t>(size), "%s", talvo::geturnseed(buf));
}



// --- recording ------------------------------------------------------------------------

void recordedmsg(const char* name, int saverc) {
    std::string t = saverc == 0 ? "({cmd:set " : "(note: {cmd:set ";
    t += name;
    t += saverc == 0 ? "} preference recorded)\n" : "} preference not recorded)\n";
    say(t.c_str(), true);
}

void setpref_nint(int perm, const char* key, int value) {
    if (!perm) return;
    recordedmsg(key, prefsavenint(pref_sec_set(), key, value));
}

void setpref_str(int perm, const char* key, const char* name, const char* text) {
    if (!perm) return;
    recordedmsg(name, prefsave(preffiles.prefH, pref_sec_set(), key, text));
}

const char* pref_sec_set() { return frontend().set_gui ? "set_w" : "set_c"; }

// --- notices ----------------------------------------------------------------------------

int out_of_date(const char* word) {
    say(("(-set " + std::string(word) + "- is irrelvant nowadays)\n").c_str(), false);
    return 0;
}

int irrel(const char* word) {
    say(("(-set " + std::string(word) + "- irrelevant in this version of Talvo)\n").c_str(), false);
    return 0;
}

// --- level, trace, graph preferences ---------------------------------------------------

void settrace(unsigned char on) {
    traceset.talvo_trace_flg = on;
    traceset.talvo_trace_l1 = traceset.talvo_trace_l1 + pgmrun.talvo_level - traceset.talvo_trace_l0;
    traceset.talvo_trace_l0 = pgmrun.talvo_level;
}

void reset_gprefs() {
    std::snprintf(graphset.talvo_grscheme, sizeof graphset.talvo_grscheme, "%s", "s2color");
    graphset.talvo_printcolor = 0;
    prefsave(preffiles.prefH, pref_sec_set(), "scheme", graphset.talvo_grscheme);
    prefsavenint(pref_sec_set(), "printcolor", graphset.talvo_printcolor);
}

}  // namespace talvo
