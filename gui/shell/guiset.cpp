// The settings of the program with windows that set hands over: each
// handler reads the rest of the command, checks it, stores the value and
// records the preference where it lasts beyond the run (section "set_w",
// the Results window's own section for the line gap and scroll-back).
#include "gui/shell/guiset.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/builtin_row.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/prefs.h"
#include "engine/core/base/settings.h"
#include "engine/core/settings/query.h"
#include "engine/core/settings/set_values.h"
#include "engine/lang/options.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/logs.h"
#include "engine/output/output.h"
#include "gui/base/appdelegate.h"
#include "gui/shell/prefstore.h"
#include "gui/textwin/renderer.h"
#include "gui/textwin/resultswin.h"
#include "gui/textwin/reviewwin.h"
#include "gui/textwin/varwin.h"
#include "gui/textwin/wininfo.h"

namespace talvo::gui {

namespace {

using talvo::pref_sec_set;

// A confirmation at the text level, as markup.
void confirm(const std::string& text) {
    talvo::outlev_keeper keep;
    talvo::outlevs.c_outlev = 1;
    talvo::spouttml(text.c_str());
}

void errline(const char* text) {
    talvo::outlev_keeper keep;
    talvo::outlevs.c_outlev = 3;
    talvo::spout21(text);
}

// Records value under key in "set_w" and says so.
void record(const char* key, int value) { talvo::recordedmsg(key, talvo::prefsavenint(pref_sec_set(), key, value)); }

// One of two words (first is 1, second 0), exactly; -1 after reporting
// what is required in *rc.
int twowords(const char* first, const char* second, const char* what, int* rc) {
    // The match is exact, so an abbreviation or an empty token falls through to -1 with *rc set.
    // Callers therefore test for a negative result before they use the answer as a 0 or 1 value.
    const std::string w = talvo::gettok(talvo::prsestd);
    if (w == first) return 1;
    if (w == second) return 0;
    *rc = talvo::required(what);
    return -1;
}

// A whole number with nothing after it (opts false) or with the option
// permanently (opts true, *perm set), within lo..hi for word.
int number(const char* word, int lo, int hi, bool opts, std::int32_t* v, int* perm) {
    // The steps run in the order value, rest of the line, range, and the first nonzero code ends
    // them. *v is already written when a later step fails, so callers pass a local and copy it to
    // the setting only on 0. With opts false perm is never touched, which is why those callers may
    // pass nullptr.
    if (const int rc = talvo::get_nint(v); rc != 0) return rc;
    if (const int rc = opts ? talvo::permoption(perm) : talvo::vereol(1); rc != 0) return rc;
    return talvo::chkrange(word, *v, lo, hi);
}

int set_copycolor() {
    // A word's position is the value that is stored and recorded: automatic is 0, asis 1, gs1 2,
    // gs2 3 and gs3 4. Reordering the table would change the meaning of preferences already
    // recorded.
    static const struct {
        const char* word;
        int min;
    } words[] = {{"automatic", 4}, {"asis", 4}, {"gs1", 3}, {"gs2", 3}, {"gs3", 3}};
    const std::string w = talvo::gettok(talvo::prsestd);
    if (w.empty()) return talvo::error(198);
    int k = -1;
    // The first match ends the loop through k < 0. The bound 5 is the table's length and goes with
    // the 0 to 4 check in load_gui_prefs, so a new word means changing both.
    for (int i = 0; i < 5 && k < 0; ++i)
        if (talvo::cmdcmp(w.c_str(), words[i].word, words[i].min)) k = i;
    if (k < 0) {
        errline("invalid copycolor value\n");
        errline("    copycolor may be -automatic-, -asis-, -gs1-, -gs2-, or -gs3-\n");
        return 198;
    }
    int perm = 0;
    // The option is parsed before anything is stored, so a bad one leaves the current colour as it
    // was.
    if (const int rc = talvo::permoption(&perm); rc != 0) return rc;
    guiset.copycolor = k;
    talvo::setpref_nint(perm, "copycolor", k);
    return 0;
}

int gui_set(const char* word) {
    // The copy into a string makes each == below compare characters; on the bare pointer it would
    // compare addresses.
    const std::string w = word;
    if (w == "dlgcert") return set_dlgcert();
    if (w == "eolchar") return set_mac_eolchar();
    if (w == "linegap") return set_linegap();
    if (w == "maxdb") return set_maxdb();
    if (w == "reventries") return set_reventries();
    // The paired handlers take 1 for the Review window and 0 for the Variables window.
    if (w == "revwindow") return set_floatwindow(1);
    if (w == "varwindow") return set_floatwindow(0);
    if (w == "revkeyboard") return set_revvarkeyboard(1);
    if (w == "varkeyboard") return set_revvarkeyboard(0);
    if (w == "scrollbufsize") return set_scrollbufsize();
    if (w == "varlabelpos") return set_varlabelpos();
    // The word passed on serves both as the name in messages and as the preference key, so it has
    // to match the key that load_gui_prefs reads.
    if (w == "update_interval") return set_update_num("update_interval", storeprefs.update_interval);
    if (w == "update_query") return set_update_bool("update_query", storeprefs.update_query);
    if (w == "update_prompt") return set_update_bool("update_prompt", storeprefs.update_prompt);
    if (w == "copycolor") return set_copycolor();
    if (w == "fastscroll") return talvo::onoffp("fastscroll", &guiset.fastscroll);
    if (w == "notifyuser") return talvo::onoffp("notifyuser", &appstate.notifyuser);
    if (w == "playsnd") return talvo::onoffp("playsnd", &appstate.playsound);
    return talvo::irrel(word);
}

// The values that query and c() show.
int gui_setting(const char* word, char* text, int size) {
    // The result tells the caller what text holds: 1 a number in decimal, 2 a word, 0 a setting
    // not answered here, with text left unwritten. An answer longer than size - 1 characters is
    // cut, and the result does not show it.
    const std::string w = word;
    auto num = [&](long v) {
        std::snprintf(text, static_cast<std::size_t>(size), "%ld", v);
        return 1;
    };
    auto str = [&](const char* s) {
        std::snprintf(text, static_cast<std::size_t>(size), "%s", s);
        return 2;
    };
    auto onoff = [&](int f) { return str(f ? "on" : "off"); };
    // Only the first character is looked at, which is enough because set_eol stores a single
    // carriage return or line feed.
    if (w == "eolchar") return str(talvo::logs.eolchar[0] == '\r' ? "mac" : "unix");
    if (w == "fastscroll") return onoff(guiset.fastscroll);
    if (w == "notifyuser") return onoff(appstate.notifyuser);
    if (w == "playsnd") return onoff(appstate.playsound);
    if (w == "revkeyboard") return onoff(gPrefs.revkeyboard);
    if (w == "varkeyboard") return onoff(gPrefs.varkeyboard);
    if (w == "update_prompt") return onoff(storeprefs.update_prompt);
    if (w == "update_query") return onoff(storeprefs.update_query);
    if (w == "revwindow") return str(gPrefs.revwindow ? "float" : "nofloat");
    if (w == "varwindow") return str(gPrefs.varwindow ? "float" : "nofloat");
    if (w == "reventries") return num(textwin::reviewset.maxreventries);
    if (w == "update_interval") return num(storeprefs.update_interval);
    if (w == "linegap") return num(textwin::getlinegap());
    if (w == "scrollbufsize") return num(textwin::textwins.scrollbufsize);
    if (w == "varlabelpos") return num(guiset.vlblpos);
    if (w == "maxdb") return num(guiset.talvo_maxdb);
    if (w == "copycolor") return str(talvo::printcolorvalue(guiset.copycolor));
    return 0;
}

// The recorded values, read at start-up after the engine's own.
void load_gui_prefs() {
    const char* s = pref_sec_set();
    // The field's present value is passed as the fallback, so the built-in default stands when
    // nothing is recorded. Any nonzero record is stored as 1.
    auto flag = [s](const char* key, unsigned char& f) { f = static_cast<unsigned char>(talvo::prefgetnint(s, key, f) != 0); };
    flag("fastscroll", guiset.fastscroll);
    guiset.talvo_maxdb = talvo::prefgetnint(s, "maxdb", guiset.talvo_maxdb);
    // The fallback -1 is neither of the two valid values, so without a record set_eol is not
    // called and the line end stays as it is.
    const int eol = talvo::prefgetnint(s, "eolchar", -1);
    if (eol == 0 || eol == 1) set_eol(eol);
    const int cc = talvo::prefgetnint(s, "copycolor", guiset.copycolor);
    // A recorded value outside the word table, such as 7, is ignored and the current one kept.
    if (cc >= 0 && cc <= 4) guiset.copycolor = cc;
    const int rev = talvo::prefgetnint(s, "reventries", textwin::reviewset.maxreventries);
    // These are the bounds set_reventries enforces; a record of 40000 is skipped, not clamped to
    // 32000. The two places have to change together.
    if (rev >= 5 && rev <= 32000) textwin::reviewset.maxreventries = rev;
    flag("update_query", storeprefs.update_query);
    storeprefs.update_interval = talvo::prefgetnint(s, "update_interval", storeprefs.update_interval);
    flag("update_prompt", storeprefs.update_prompt);
    // Recorded by set as well, so read back too.
    const int pos = talvo::prefgetnint(s, "varlabelpos", guiset.vlblpos);
    // The same bounds as in set_varlabelpos.
    if (pos >= 8 && pos <= 32) guiset.vlblpos = pos;
    flag("revwindow", gPrefs.revwindow);
    flag("varwindow", gPrefs.varwindow);
    flag("revkeyboard", gPrefs.revkeyboard);
    flag("varkeyboard", gPrefs.varkeyboard);
    // The scroll-back is kept under the Results window's own section, so it is not read through s.
    textwin::wi_load_scrollbufsize("Results");
}

}  // namespace

void set_eol(int unix_style) {
    std::snprintf(talvo::logs.eolchar, sizeof talvo::logs.eolchar, "%s", unix_style ? "\n" : "\r");
    // The length is held beside the text and has to agree with it; both line ends are one
    // character, so it is constant.
    talvo::logs.szeolchar = 1;
}

int set_dlgcert() {
    // Parsed into a local, so a failed parse leaves the setting alone. Nothing is recorded: the
    // choice holds for this run only.
    unsigned char v = 0;
    if (const int rc = talvo::onoffwrk(&v, 0); rc != 0) return rc;
    guiset.talvo_dlgcert = v;
    return 0;
}

int set_mac_eolchar() {
    int rc = 0;
    // The numbering, 1 for unix and 0 for mac, is the one set_eol takes and load_gui_prefs reads
    // back.
    const int unix_style = twowords("unix", "mac", "mac or unix", &rc);
    if (unix_style < 0) return rc;
    int perm = 0;
    if ((rc = talvo::permoption(&perm)) != 0) return rc;
    set_eol(unix_style);
    talvo::setpref_nint(perm, "eolchar", unix_style);
    return 0;
}

int set_linegap() {
    std::int32_t v = 0;
    // No option is accepted here; the gap is applied and recorded each time.
    if (const int rc = number("linegap", 0, 10, false, &v, nullptr); rc != 0) return rc;
    textwin::setlinegap(v);
    // Saved under "Results", so record, which writes to "set_w", cannot be used.
    talvo::recordedmsg("linegap", talvo::prefsavenint("Results", "linegap", v));
    return 0;
}

int set_maxdb() {
    std::int32_t v = 0;
    int perm = 0;
    if (const int rc = number("maxdb", 5, 500, true, &v, &perm); rc != 0) return rc;
    // The count comes through a hook that may be unset, and then the test is skipped. It stands
    // before the store, so a refusal with 110 leaves both the limit and its record unchanged.
    if (guiset.ndialogs_exist && guiset.ndialogs_exist() > 0) {
        errline("all dialogs must be cleared before using -set maxdb-; type -discard-\n");
        return 110;
    }
    guiset.talvo_maxdb = v;
    talvo::setpref_nint(perm, "maxdb", v);
    return 0;
}

int set_reventries() {
    std::int64_t v = 0;
    if (const int rc = talvo::getnumb(&v, nullptr, 16); rc != 0) return rc;
    int perm = 0;
    if (const int rc = talvo::permoption(&perm); rc != 0) return rc;
    // The range is tested on the 64-bit value, before the casts below. Narrowed first, 4294967301
    // would become 5 and pass.
    if (v < 5 || v > 32000) {
        errline("-set reventries- must be between 5 and 32000\n");
        return 198;
    }
    textwin::set_maxreview(static_cast<int>(v));
    talvo::setpref_nint(perm, "reventries", static_cast<int>(v));
    return 0;
}

int set_scrollbufsize() {
    std::int32_t v = 0;
    if (const int rc = number("scrollbufsize", 10000, 500000, false, &v, nullptr); rc != 0) return rc;
    // The Results window made at the next start takes it.
    textwin::textwins.scrollbufsize = v;
    // The call names only the window, so the new value has to be in textwins beforehand. From then
    // on gui_setting shows the new figure, even while the open window keeps its old buffer.
    textwin::wi_save_scrollbufsize("Results");
    confirm("({cmd:set scrollbufsize} will take effect the next time you launch Talvo)\n");
    return 0;
}

int set_varlabelpos() {
    std::int32_t v = 0;
    if (const int rc = number("varlabelpos", 8, 32, false, &v, nullptr); rc != 0) return rc;
    // Stored first for this run, then recorded for the next; no option is needed to make it last.
    guiset.vlblpos = v;
    record("varlabelpos", v);
    return 0;
}

int set_floatwindow(int review) {
    const char* word = review ? "revwindow" : "varwindow";
    int rc = 0;
    const int f = twowords("float", "nofloat", "float or nofloat", &rc);
    if (f < 0) return rc;
    int perm = 0;
    if ((rc = talvo::permoption(&perm)) != 0) return rc;
    // The word permanently is compulsory, since the change shows only after a restart. Without it
    // the command ends here with nothing stored or recorded.
    if (!perm) return talvo::required("permanently option");
    (review ? gPrefs.revwindow : gPrefs.varwindow) = static_cast<std::uint8_t>(f);
    (void)talvo::prefsavenint(pref_sec_set(), word, f);
    // This message takes the place of the one record would give, because it must also mention the
    // restart.
    confirm(std::string("({cmd:set ") + word + "} preference recorded; restart required to take effect)\n");
    return 0;
}

int set_revvarkeyboard(int review) {
    const char* word = review ? "revkeyboard" : "varkeyboard";
    int rc = 0;
    const int f = twowords("on", "off", "on or off", &rc);
    if (f < 0) return rc;
    // Nothing may follow the word. The check comes before the first store, so trailing text
    // changes neither the preference nor the window.
    if ((rc = talvo::vereol(1)) != 0) return rc;
    (review ? gPrefs.revkeyboard : gPrefs.varkeyboard) = static_cast<std::uint8_t>(f);
    // Unlike the float setting, this one is passed to the window at once as well as being
    // recorded.
    if (review) textwin::set_revkeyboard(f != 0);
    else textwin::set_varkeyboard(f != 0);
    record(word, f);
    return 0;
}

int set_update_num(const char* name, std::int32_t& target) {
    std::int32_t v = 0;
    if (const int rc = talvo::get_nint(&v); rc != 0) return rc;
    // target refers to the live setting, so the range is checked on the local first; 101 is
    // refused and the old interval stays.
    if (const int rc = talvo::chkrange(name, v, 0, 100); rc != 0) return rc;
    target = v;
    record(name, v);
    return 0;
}

int set_update_bool(const char* name, unsigned char& target) {
    unsigned char v = 0;
    if (const int rc = talvo::onoffwrk(&v, 0); rc != 0) return rc;
    // Written only after onoffwrk has succeeded, since target is the live flag itself.
    target = v;
    record(name, v);
    return 0;
}

void install_gui_settings() {
    // A reference is needed here, as the assignments must reach the shared record. The three
    // functions are local to this file and are reached from outside through these pointers, so
    // they have to be set before start-up reads the preferences.
    auto& fe = talvo::frontend();
    fe.set_gui = gui_set;
    fe.gui_setting = gui_setting;
    fe.load_gui_prefs = load_gui_prefs;
}

}  // namespace talvo::gui
