// The action texts of dialog files run for a control or a dialog: member
// calls of the control ("action") or of the dialog ("gaction" or no
// keyword), SCRIPT blocks, PROGRAM blocks and Viewer topics, with the guards
// against endless event loops and runaway nesting; and the text that names
// a control in error messages.
#include <cstring>
#include <string>
#include <vector>

#include "engine/lang/class/cls_access.h"
#include "engine/lang/class/cls_run.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "gui/base/records.h"
#include "gui/dialogs/dlgutil.h"
#include "gui/dialogs/dlgvalues.h"
#include "gui/textwin/keyring.h"
#include "gui/textwin/viewer.h"

namespace talvo::gui::dialogs {

namespace {

// Runs the action texts that dialog files attach to controls and dialogs. handle_message reads the
// first word and passes the rest of the line to a member call, a SCRIPT or PROGRAM block or the
// Viewer; script lines come back through handle_message, so actions can nest. A shared depth
// counter bounds the nesting of blocks, and a counter on the control stops events that set each
// other off. The prs_ methods return 1 for done and 0 for not done, while run_program returns an
// error code.
constexpr std::size_t kActionMax = 4095;
// The depth is tested with > before it is raised, so runs start at depths 0 to 20 and are refused
// at 21.
constexpr int kMaxDepth = 20;
constexpr int kPgmSize = 5000;

// Nesting of SCRIPT and PROGRAM runs.
struct dispatchstate {
    // Raised around script and program runs alike, so a script calling a program that calls a
    // script counts as three levels.
    int scriptdepth = 0;
    std::string hidden;  // a password's value, shown as "****" in debug texts
};
dispatchstate& dstate() {
    static dispatchstate d;
    return d;
}

void debug_line(const std::string& text) {
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    spout21(text.c_str());
    newline();
}

// The search goes on after the four stars just written, so a hidden value of * cannot match its
// own replacement for ever. An empty value returns early, because an empty search text would match
// at each position.
std::string masked(std::string t) {
    const std::string& h = dstate().hidden;
    if (h.empty()) return t;
    for (std::size_t p = t.find(h); p != std::string::npos; p = t.find(h, p + 4)) t.replace(p, h.size(), "****");
    return t;
}

// True when the command failed.
bool exec_cls_routine(const std::string& cmd, clskey obj) {
    textwin::keyringdf& kr = textwin::keyring;
    // The mark is saved because the member program may change it; the command buttons are enabled
    // again only if the program was idle before.
    const std::uint8_t busy = kr.talvo_busy;
    const int rc = cls_pgm_newactive(cmd, obj);
    kr.talvo_busy = busy;
    // A member program that ran a command leaves the program idle again.
    if (!busy) gui::enablecmdbtns();
    return rc != 0;
}

int prs_action(const ctrlinfodf& ci) {
    if (ci.cck == nullkey) return 0;
    // The command is what follows the keyword on the line. The result is turned round: a failed
    // command gives 0 and a successful one 1.
    return exec_cls_routine(wheretok(), ci.cck) ? 0 : 1;
}

int prs_globalaction(const ctrlinfodf& ci) {
    if (ci.rck == nullkey) return 0;
    return exec_cls_routine(wheretok(), ci.rck) ? 0 : 1;
}

// The block named by the next word, with nothing after it.
clskey block_named(const ctrlinfodf& ci) {
    if (ci.rck == nullkey) return nullkey;
    const std::string name = gettok(prsestd);
    // Extra text after the block name makes the lookup fail instead of being ignored.
    if (name.empty() || *peektok_chr() != '\0') return nullkey;
    const clskey a = cls_keyofnm_inclass(drilled(ci.rck), name);
    return a != nullkey && cls_type(a) == cls_array ? drilled(a) : nullkey;
}

int prs_script(const ctrlinfodf& ci) {
    if (dstate().scriptdepth > kMaxDepth) return 0;
    const clskey a = block_named(ci);
    if (a == nullkey) return 0;
    // The lines are copied before any of them runs, so a line that changes the array does not
    // affect the run in progress. A missing or non-string element becomes an empty line, which
    // handle_message skips.
    std::vector<std::string> lines;
    for (std::int64_t i = 0; i <= cls_arr_nels(a); ++i) {
        const clskey e = cls_arr_key(a, i);
        lines.push_back(e != nullkey && cls_type(e) == cls_string && cls_get_str(e) ? cls_get_str(e) : "");
    }
    ++dstate().scriptdepth;
    for (const std::string& l : lines) handle_message(ci, l);
    --dstate().scriptdepth;
    return 1;
}

// The PROGRAM named runs; its command is thrown away (the program acts
// through its statements).
int prs_program(const ctrlinfodf& ci) {
    if (dstate().scriptdepth > kMaxDepth) return 0;
    const clskey a = block_named(ci);
    if (a == nullkey) return 0;
    ++dstate().scriptdepth;
    std::string cmd, errname;
    // The program's own return code is not looked at, so 1 here means that it was found and
    // started.
    runguipgm(cmd, kPgmSize, a, ci.rck, true, errname, true);
    --dstate().scriptdepth;
    return 1;
}

int prs_view() { return textwin::whelp_gui(wheretok()) == 0 ? 1 : 0; }

}  // namespace

void set_hidden_value(const std::string& v) { dstate().hidden = v; }

// Leading blanks are dropped and the text is cut to kActionMax characters. Blank text gives 0 and
// does nothing.
int handle_message(const ctrlinfodf& ci, const std::string& text) {
    const std::size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) return 0;
    std::string t = text.substr(b, kActionMax);
    if (t.empty()) return 0;
    if (outdiag.talvo_debug) debug_line("handle_message { : " + masked(t));
    // The tokenizer is given a writable, null-terminated buffer, which must outlive the block
    // below that reads from it.
    std::vector<char> line(t.begin(), t.end());
    line.push_back('\0');
    int r = 0;
    {
        tokhold_guard hold;
        settok(line.data());
        const std::string w = gettok(prsestd);
        // A single dot is an action that deliberately does nothing.
        if (w == ".") r = 0;
        else if (w == "action") r = prs_action(ci);
        else if (w == "gaction") r = prs_globalaction(ci);
        else if (w == "script") r = prs_script(ci);
        else if (w == "view") r = prs_view();
        else if (w == "program") r = prs_program(ci);
        else {
            // The word was no keyword but the start of the command, so it is put back: main.x.hide
            // is run whole as a call on the dialog.
            ungettok();
            r = prs_globalaction(ci);
        }
    }
    if (outdiag.talvo_debug) debug_line("} end handle_message");
    return r;
}

// Limits how deep a control's events may set each other off. A control without a numeric msgcount
// member is not guarded and its text runs directly.
int handle_message_noendlessloop(const ctrlinfodf& ci, const std::string& text, const char* name) {
    const clskey m = ci.cck != nullkey ? cls_keyofnm_inclass(drilled(ci.cck), "msgcount") : nullkey;
    if (m == nullkey || cls_type(m) != cls_double) return handle_message(ci, text);
    const double n = cls_get_num(m);
    // With the count at 0 the first call sets 1 and a nested one sets 2; a third sees 2 + 1 > 2
    // and returns 1 without running.
    if (n + 1 > 2) {
        if (outdiag.talvo_debug) {
            outlev_keeper keep;
            outlevs.c_outlev = 3;
            spout21((std::string("possible endless loop prevented in ") + name).c_str());
            newline();
        }
        return 1;
    }
    cls_set_num(m, n + 1);
    const int r = handle_message(ci, text);
    // The count is read again because the action may have changed it, and it is not allowed to
    // fall below 0.
    const double now = cls_get_num(m) - 1;
    cls_set_num(m, now > 0 ? now : 0);
    return r;
}

// Unlike the program keyword, this passes cmd and errname back to the caller along with the return
// code. It gives 9996 when nested too deeply and 9016 when the dialog has no array of that name.
int run_program(clskey rck, const std::string& name, std::string& cmd, std::string& errname) {
    errname.clear();
    if (dstate().scriptdepth > kMaxDepth) {
        if (outdiag.talvo_debug) debug_line("program nested too deeply");
        return 9996;
    }
    const clskey a = rck != nullkey ? drilled(cls_keyofnm_inclass(drilled(rck), name)) : nullkey;
    if (a == nullkey || cls_type(a) != cls_array) {
        if (outdiag.talvo_debug) debug_line("program " + name + " not found");
        return 9016;
    }
    ++dstate().scriptdepth;
    const int rc = runguipgm(cmd, kPgmSize, a, rck, true, errname, false);
    --dstate().scriptdepth;
    return rc;
}

std::string get_errtxt(clskey rck, const std::string& path, std::string* tabtitle) {
    tabtitle->clear();
    const clskey c = cls_keyofnm_findbelow(drilled(rck), path);
    if (c == nullkey) return {};
    // The part before the first dot is the page: for main.x the tab title is taken from main. A
    // path without a dot leaves the title empty.
    if (const std::size_t dot = path.find('.'); dot != std::string::npos) {
        const clskey page = cls_keyofnm_findbelow(drilled(rck), path.substr(0, dot));
        if (page != nullkey) *tabtitle = get_text(page, "tabtitle").substr(0, 169);
    }
    const std::string e = get_text(c, "error");
    if (!e.empty()) return e;
    return get_text(c, "label");
}

}  // namespace talvo::gui::dialogs
