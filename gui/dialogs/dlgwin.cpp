// The runtime of dialog windows: the window of a dialog object with its
// pages, tab view and standard buttons, the initialisation events, the
// buttons and the close box with the delivery of the command, keeping or
// rolling back the values at closing, Reset, the child dialogs, saved
// positions, the clipboard target and the stand-ins other window parts call.
#include "gui/dialogs/dlgwin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/base/macros.h"
#include "engine/core/base/settings.h"
#include "engine/core/cmdloop.h"
#include "engine/lang/class/cls_access.h"
#include "engine/lang/lexical.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "gui/base/alerts.h"
#include "gui/base/poll.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/dlgcopy.h"
#include "gui/dialogs/dlgctl.h"
#include "gui/dialogs/dlgrsrc.h"
#include "gui/dialogs/dlgutil.h"
#include "gui/dialogs/dlgvalues.h"
#include "gui/dialogs/dlgviews.h"
#include "gui/graphwin/gedi.h"
#include "gui/graphwin/geditor.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_print_export.h"
#include "gui/kit/tvkit_windows.h"
#include "gui/textwin/cmdwin.h"
#include "gui/textwin/keyring.h"
#include "gui/textwin/varwin.h"
#include "gui/textwin/viewer.h"

namespace talvo::gui::dialogs {

namespace {

// Passed to runguipgm as the size limit for a button's command, and enforced again in
// button_program, which cuts whatever is longer.
constexpr std::size_t kCmdMax = 5000;

// Placement of new windows (top-down screen coordinates) and the
// controllers whose windows closed, deleted once no event of theirs runs.
struct runtimestate {
    // cascade is where the next window goes when others are open, and (0, 0) there means that none
    // has been placed yet. oldpt is where the latest window went; it is used again when no dialog
    // is open.
    dlg_point cascade, oldpt;
    // (Plain pointers: what is still here at exit goes with the process,
    // after the toolkit that its windows need.)
    std::vector<dlg_window_controller*> closed;
    // Number of depth_guard objects alive. While it isn't 0, bury_closed deletes nothing.
    int depth = 0;
    // What add_idle_hook answered; 0 means that the hook has still to be added.
    int idle_hook = 0;
};
runtimestate& rstate() {
    static runtimestate s;
    return s;
}

// Held by handlers that can close the window they were called from. A closed controller owns the
// view whose click is still being handled, so it has to outlive every nested handler. Copying is
// barred because a copy would count down without having counted up.
struct depth_guard {
    depth_guard() { ++rstate().depth; }
    ~depth_guard() { --rstate().depth; }
    depth_guard(const depth_guard&) = delete;
    depth_guard& operator=(const depth_guard&) = delete;
};

// Deletes the controllers that rsrc_onwm_destroy put aside. It runs from the idle hook and at the
// start of create_resource.
void bury_closed() {
    runtimestate& s = rstate();
    if (s.depth != 0 || s.closed.empty()) return;
    std::vector<dlg_window_controller*> dead;
    // The list is emptied before the first delete, so a destructor that leads back here, or that
    // closes another window, doesn't touch the vector being walked.
    dead.swap(s.closed);
    for (dlg_window_controller* w : dead) delete w;
}

void debug_text(const std::string& t) {
    if (!outdiag.talvo_debug) return;
    outlev_keeper keep;
    outlevs.c_outlev = 3;
    spout21(t.c_str());
}

// Indexed by button code, so the order must follow the code_ constants; slot 0 is a filler. Each
// entry names a member of the resource that holds the name of the button's object, not the object
// itself.
const char* const kButtonMembers[] = {"", "_dlg_btnok", "_dlg_btncancel", "_dlg_btnsubmit",
                                      "_dlg_btnreset", "_dlg_btnhelp", "_dlg_btncopy"};

// The button object of a code (none when the dialog has no such button).
clskey button_object(clskey r, int code) {
    // Two lookups: with "_dlg_btnok" holding "ok1", the button is the resource's member "ok1". An
    // empty name, a missing member and a member that isn't a class object all answer nullkey,
    // which callers take as "no such button".
    const std::string name = get_text(r, kButtonMembers[code]);
    if (name.empty()) return nullkey;
    const clskey b = drilled(dlg_member(r, name));
    return b != nullkey && cls_type(b) == cls_class ? b : nullkey;
}

// The direct members that are dialogs, in the order object_members gives them. That order matters:
// it sets the tab order and "tabindex", and the first page carries the window title.
std::vector<std::pair<std::string, clskey>> pages_of(clskey r) {
    std::vector<std::pair<std::string, clskey>> out;
    for (auto& m : object_members(r))
        if (is_dialog(m.second)) out.push_back(m);
    return out;
}

// Removes a dynamic member by name.
void drop_member(clskey obj, const std::string& name) {
    // Only the dynamic members are searched; a name that isn't there is ignored, so callers can
    // drop a member without testing for it first.
    const clskey da = cls_dynamic_arr(drilled(obj));
    const clsnode* a = cls_node(da);
    if (!a) return;
    for (const auto& [i, e] : a->elems) {
        const clsnode* k = cls_node(e);
        if (k && k->name == name) {
            // Return straight after the deletion: it changes the array this loop is walking.
            cls_array_delete_el(da, i);
            return;
        }
    }
}

// The blob must be exactly four 32-bit integers (16 bytes), otherwise the answer is false and p
// stays untouched. The callers here use p[2] as the width and p[3] as the height.
bool read_pos(clskey r, std::int32_t p[4]) {
    const clskey b = dlg_member(r, "pos");
    if (b == nullkey || cls_type(b) != cls_blob || cls_len(b) != 4 * sizeof(std::int32_t)) return false;
    std::memcpy(p, cls_get_blob(b), 4 * sizeof(std::int32_t));
    return true;
}

// Stores the Variables window's current target in the object as raw bytes. rsrc_onwm_destroy drops
// the member again; a nonzero answer makes the window's creation fail.
int set_vwtarget(clskey obj) {
    textwin::vwintargetdf t;
    textwin::vwin_get_target(&t);
    return declare_or_set_blob(obj, "_dlg_vwtarget", &t, sizeof t);
}

// Sends three messages in a fixed order. Prefix "PRE" gives "script PREINIT", "script
// PREINIT_SCRIPT" and "program PREINIT_PROGRAM"; for a page "main" the prefix "main_PRE" gives
// "script main_PREINIT" and so on.
void run_events(const ctrlinfodf& ci, const std::string& prefix) {
    handle_message(ci, "script " + prefix + "INIT");
    handle_message(ci, "script " + prefix + "INIT_SCRIPT");
    handle_message(ci, "program " + prefix + "INIT_PROGRAM");
}

// The password fields of a live dialog (page and control names): their
// values are emptied in backups and when the window closes. (Copies keep
// values only, so the flag is read from the live object.)
std::vector<std::pair<std::string, std::string>> password_fields(clskey r) {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& [n, page] : object_members(r)) {
        if (!is_dialog(page)) continue;
        for (auto& [cn, c] : object_members(page))
            if (get_num(c, "password") == 1) out.emplace_back(n, cn);
    }
    return out;
}

// Finds each field by page and control name, so a list read from the live dialog also works on a
// copy of it. A control whose "value" is missing or isn't a string is left alone.
void clear_passwords(clskey obj, const std::vector<std::pair<std::string, std::string>>& fields) {
    for (const auto& [page, ctl] : fields) {
        const clskey c = drilled(dlg_member(drilled(dlg_member(obj, page)), ctl));
        const clskey v = dlg_member(c, "value");
        if (v != nullkey && cls_type(v) == cls_string) cls_set_str(v, "");
    }
}

enum class target_kind { none, talvo, hidden, cmdwin, clipboard, parent };

// The words must match exactly, in number and in case: "talvo hidden" gives hidden, while "talvo
// quiet" or "Talvo" gives none, and then button_program builds no command.
target_kind classify_target(const std::string& text) {
    std::vector<std::string> w;
    {
        // settok gets a writable, NUL-terminated copy. The buffer has to live as long as the
        // gettok loop, so both stand in the same block.
        std::vector<char> line(text.begin(), text.end());
        line.push_back('\0');
        tokhold_guard hold;
        settok(line.data());
        for (std::string t = gettok(prsestd); !t.empty(); t = gettok(prsestd)) w.push_back(t);
    }
    if (w.size() == 1 && w[0] == "talvo") return target_kind::talvo;
    if (w.size() == 2 && w[0] == "talvo" && w[1] == "hidden") return target_kind::hidden;
    if (w.size() == 1 && w[0] == "cmdwin") return target_kind::cmdwin;
    if (w.size() == 1 && w[0] == "clipboard") return target_kind::clipboard;
    if (w.size() == 1 && w[0] == "_parent") return target_kind::parent;
    return target_kind::none;
}

// Hands the command to the parent dialog instead of running it: the text goes into the value of a
// parent control, then the parent is sent the action kept for OK or Submit. Only a parent that
// can't be found answers nonzero (111), and process_btn passes that on, so handle_ok doesn't close
// the window.
int deliver_parent(clskey r, int code, const std::string& cmd) {
    const std::string e = get_text(r, "_dlg_cmdExitString");
    if (e.empty()) return 0;
    const std::string p = get_text(r, "_parent");
    // With "_parent" as "dlgA" and the exit string "main.ed1", the command is written to
    // "dlgA.main.ed1.value". That value must exist already as a string; it isn't created here.
    const clskey v = cls_keyofnm(p + "." + e + ".value");
    if (v == nullkey || cls_type(v) != cls_string) {
        outlev_keeper keep;
        outlevs.c_outlev = 3;
        spout21((e + " does not exist in parent").c_str());
        newline();
        return 0;
    }
    cls_set_str(v, cmd);
    // Only OK and Submit have an action. For another button the work ends once the value is
    // stored.
    const char* member = code == code_ok ? "_dlg_cmdOkAction" : code == code_submit ? "_dlg_cmdSubmitAction" : nullptr;
    if (!member) return 0;
    const std::string action = get_text(r, member);
    if (action.empty()) return 0;
    const clskey pk = dialog_object(p);
    if (pk == nullkey) {
        debug_text("process_btn cannot get parent key\n");
        return 111;
    }
    ctrlinfodf ci;
    ci.rck = pk;
    ci_resolve_wrk(ci, true);
    // At most 169 characters of the action are sent; the rest is dropped.
    handle_message(ci, action.substr(0, 169));
    return 0;
}

// The button's program into cmd: 0, or its code; -1 when the button, its
// program name or its target is missing (nothing runs). With alert an
// empty required field is named in an alert.
int button_program(clskey r, int code, bool need_target, std::string* cmd, target_kind* tk, bool alert) {
    // The checks run before anything is built, so -1 means that no program ran. A code of 0 or
    // more comes from runguipgm.
    const clskey b = button_object(r, code);
    if (b == nullkey) return -1;
    const std::string pgm = get_text(b, "uaction");
    if (pgm.empty() || chkname(pgm.c_str(), 0) != 0) return -1;
    // dlg_getsubmit_cmdstr wants only the text and passes false; *tk then keeps the caller's value
    // and the button needs no target.
    if (need_target) {
        if (dlg_member(b, "target") == nullkey) return -1;
        *tk = classify_target(get_text(b, "target"));
        if (*tk == target_kind::none) return -1;
    }
    std::string errname;
    cmd->clear();
    // The program is an array member of the resource, under the name that the button's "uaction"
    // gives.
    const clskey a = drilled(dlg_member(r, pgm));
    // A program the file does not have builds nothing, as a missing name.
    if (a == nullkey || cls_type(a) != cls_array) return dlg_debug("program " + pgm + " not found", -1);
    const int rc = runguipgm(*cmd, static_cast<int>(kCmdMax), a, r, true, errname, alert);
    // A command of 5200 bytes would be cut to its first 5000 here, and the return code stays as it
    // was.
    if (cmd->size() > kCmdMax) cmd->resize(kCmdMax);
    return rc;
}

// Chooses one of three places. Placement 1, or the very first window, is centred; with other
// dialogs open the window goes to the cascade point; otherwise it takes the latest place again. On
// a 1440 by 900 screen a 400 by 300 window is centred at (520, 300), the next one opened beside it
// goes to (540, 320), and the point after that is (560, 340).
void place_window(dlg_window_controller& w, int placement) {
    runtimestate& s = rstate();
    tvkit::window& win = w.window();
    const tvkit::rect f = win.frame();
    auto put = [&](dlg_point p) {
        // Recorded before the window moves, so a move notice raised by the call already finds the
        // new point in placed.
        w.placed = p;
        tvkit::set_window_top_left(win, p.x, p.y);
    };
    auto next = [](dlg_point p) { return dlg_point{p.x + 20, p.y + 20}; };
    if (placement == 1 || (s.cascade.x == 0 && s.cascade.y == 0)) {
        const tvkit::rect sc = tvkit::application::shared().screen_frame();
        const dlg_point c{std::floor((sc.w - f.w) / 2), std::floor((sc.h - f.h) / 2)};
        put(c);
        s.cascade = c;
        s.oldpt = c;
        s.cascade = next(c);
    } else if (!dlg_window_controller::dialog_list().empty()) {
        put(s.cascade);
        s.oldpt = s.cascade;
        s.cascade = next(s.cascade);
    } else {
        // The cascade point isn't advanced here, so opening and closing one dialog again and again
        // doesn't walk it across the screen.
        put(s.oldpt);
    }
}

// Enlarges the window and its content view together. The window's rectangle counts y from the
// bottom, so y goes down by as much as the height goes up: y 200 and height 300 grown by 35 become
// 165 and 335, and the top edge stays at 500. Views already placed keep their distance from the
// top, since view frames count from there.
void grow_window(dlg_window_controller& w, double dw, double dh) {
    tvkit::rect c = w.window().content_rect();
    c.y -= dh;  // the top edge stays
    c.w += dw;
    c.h += dh;
    w.window().set_content_rect(c);
    tvkit::rect f = w.content().frame();
    f.w = c.w;
    f.h = c.h;
    w.content().set_frame(f);
}

}  // namespace

// Makes the copy that closeout_cancel goes back to, and records its name in "_dlg_CLSBCK". If the
// copy fails, the member stays absent, and closeout_ok and closeout_cancel then leave the object
// as it is.
void take_backup(clskey r) {
    drop_member(r, "_dlg_CLSBCK");
    std::string name;
    const clskey b = dlg_copy_resource(r, name);
    if (b == nullkey) return;
    clear_passwords(b, password_fields(r));
    // Without the recorded name nothing would lead to the copy again, so it is removed at once.
    if (declare_or_set_str(r, "_dlg_CLSBCK", name) != 0) cls_unlink_name(name.c_str());
}


bool is_dialog(clskey k) {
    k = drilled(k);
    return k != nullkey && cls_type(k) == cls_class && cls_classnm(k) == "d_dialog";
}

// The title is kept as the "label" of the first page; a dialog without pages has nowhere to keep
// it, and the call does nothing.
void tv_dlg_saveTitle(clskey r, const std::string& title) {
    const auto pages = pages_of(r);
    if (!pages.empty()) declare_or_set_str(pages.front().second, "label", title);
}

// Answers false and leaves *title untouched when the dialog has no pages.
bool tv_dlg_getTitle(clskey r, std::string* title) {
    const auto pages = pages_of(r);
    if (pages.empty()) return false;
    *title = get_text(pages.front().second, "label");
    return true;
}

// Makes the position object at the first call and sets its numbers at later ones. create_resource
// stores (-1, -1) when a dialog has no position yet.
void tv_dlg_saveposition(clskey r, int left, int top) {
    clskey p = nullkey;
    if (declare_or_get_class(r, "_dlg_POSITION", "d_position", &p) != 0) return;
    declare_or_set_num(p, "xloc", left);
    declare_or_set_num(p, "yloc", top);
}

// Answers 111 and leaves both outputs alone when no position object exists. An answer of 0 can
// still bring (-1, -1), the pair create_resource starts with.
int tv_dlg_getposition(clskey r, int* left, int* top) {
    const clskey p = drilled(dlg_member(r, "_dlg_POSITION"));
    if (p == nullkey || cls_type(p) != cls_class) return 111;
    *left = static_cast<int>(get_num(p, "xloc"));
    *top = static_cast<int>(get_num(p, "yloc"));
    return 0;
}

void make_talvo_modal_window(dlg_window_controller& w) {
    // rsrc_onwm_destroy reads this flag to know that it must end the window's modal state.
    w.is_modal = true;
    w.window().set_app_modal(true);
    w.window().make_key_and_order_front();
}

namespace {
// The engine's busy flags (the key ring's and the command loop's) kept and
// put back at the end of a scope; cleared meanwhile when asked.
class busy_keeper {
public:
    // Saves both flags even when it doesn't clear them, so with clear false it still undoes
    // whatever the scope changes. Keepers may be nested: each puts back what it found.
    explicit busy_keeper(bool clear) : busy_(textwin::keyring.talvo_busy), realbusy_(cmdloop.realbusy) {
        if (!clear) return;
        textwin::keyring.talvo_busy = 0;
        cmdloop.realbusy = 0;
    }
    ~busy_keeper() {
        textwin::keyring.talvo_busy = busy_;
        cmdloop.realbusy = realbusy_;
    }
    busy_keeper(const busy_keeper&) = delete;
    busy_keeper& operator=(const busy_keeper&) = delete;

private:
    std::uint8_t busy_;
    decltype(cmdloop.realbusy) realbusy_;
};
}  // namespace

// Blocks until the window closes. rsrc_onwm_destroy takes the controller out of dialog_list, which
// makes the open test fail and ends the loop.
void run_talvo_modal_window(dlg_window_controller& w) {
    const dlg_window_controller* const wc = &w;
    // Compares addresses and doesn't look inside the controller, which may have been deleted by
    // the time the test runs.
    auto open = [wc] {
        const auto& l = dlg_window_controller::dialog_list();
        return std::find(l.begin(), l.end(), wc) != l.end();
    };
    // The engine waits on the dialog as it would at the prompt: the
    // dialog's programs see it idle.
    const busy_keeper idle(true);
    tvkit::application::shared().run_modal(open, gui::run_after_pump);
}

// --- building the window --------------------------------------------------------

dlg_window_controller* create_resource(clskey r, void*, int placement, bool* alerted) {
    // Becomes true only for the failure that shows its own alert below, so the caller can tell it
    // from the null answers that showed nothing.
    if (alerted) *alerted = false;
    runtimestate& s = rstate();
    if (s.idle_hook == 0) s.idle_hook = tvkit::add_idle_hook(bury_closed);
    bury_closed();
    ctrlinfodf ci;
    ci.rck = r;
    // The busy flags are back as they were at the end, whatever ran.
    const busy_keeper whole(false);
    // Only a dialog opened by the dialog command and not asynchronous has its programs run with
    // the busy flags cleared. Each events call clears and restores them for itself, so the
    // building steps in between see the flags as they were.
    const bool clear_busy = get_num(r, "_dlg_dialog_cmd_call") == 1 && get_num(r, "_dlg_asynchronous") == 0;
    auto events = [clear_busy](const std::function<void()>& f) {
        const busy_keeper k(clear_busy);
        f();
    };
    // The PRE events run before any window exists, so ci carries no controller; the POST events
    // further down get one in post.hr.
    events([&] { run_events(ci, "PRE"); });
    // The list of page names is built afresh for each window, so names from an earlier opening
    // don't pile up.
    drop_member(r, "_dlg_tablist");
    if (cls_declare_array(r, "_dlg_tablist") != 0) return nullptr;
    const clskey tl = dlg_member(r, "_dlg_tablist");
    const auto pages = pages_of(r);
    for (const auto& [name, p] : pages)
        if (cls_arr_push_str(tl, name) != 0) return nullptr;
    if (declare_or_set_num(r, "_dlg_tabcount", static_cast<double>(pages.size())) != 0 ||
        declare_or_set_num(r, "_dlg_activetab", 0) != 0 || pages.empty())
        return nullptr;
    events([&] {
        for (const auto& [name, p] : pages) run_events(ci, name + "_PRE");
    });
    std::int32_t pos[4];
    if (!read_pos(r, pos)) return nullptr;
    // Makes sure the object exists without overwriting a position saved earlier.
    if (dlg_member(r, "_dlg_POSITION") == nullkey) tv_dlg_saveposition(r, -1, -1);
    std::string title;
    tv_dlg_getTitle(r, &title);
    // Only the size is taken from "pos"; place_window sets the position.
    auto win = std::make_unique<tvkit::window>(title, tvkit::rect{0, 0, double(pos[2]), double(pos[3])});
    win->set_name("dialog:" + get_text(r, "_dlg_rsrcname"));
    // A MODAL dialog's window is titled only: no close or minimise box.
    if (get_num(r, "_dlg_modal") == 1) tvkit::set_window_closable(*win, false);
    auto w = std::make_unique<dlg_window_controller>(std::move(win));
    // Placed at its bare size, before rsrc_onwm_create adds room for tabs and buttons. grow_window
    // keeps the top edge, so the chosen top left corner still holds afterwards.
    place_window(*w, placement);
    if (rsrc_onwm_create(*w, r) != 0) {
        // These members may already point at the controller about to be deleted, so they go first.
        drop_member(r, "_dlg_hwnd");
        drop_member(r, "_dlg_thwnd");
        w.reset();
        gui::bigalert(gui::kAlertStop, "Insufficient memory to load dialog");
        if (alerted) *alerted = true;
        return nullptr;
    }
    // From here no smart pointer owns the controller. rsrc_onwm_destroy puts it on the closed list
    // and bury_closed deletes it.
    dlg_window_controller* wc = w.release();
    const bool modal = get_num(r, "_dlg_modal") == 1;
    dlg_window_controller* parent = nullptr;
    // Only a modal child dialog becomes a sheet, and only if its parent's controller is found.
    // Without one it falls through to the application-modal case.
    if (modal && get_num(r, "_dlg_isChild") == 1) {
        ctrlinfodf pci;
        pci.rck = dialog_object(get_text(r, "_parent"));
        ci_resolve_wrk(pci, true);
        parent = pci.hr;
    }
    if (parent) {
        wc->is_sheet = true;
        wc->is_modal = true;
        tvkit::begin_sheet_window(wc->window(), parent->window());
        // A sheet isn't placed by place_window in the end, so its landing point is read back;
        // otherwise that move would count as the user's.
        const tvkit::rect at = tvkit::window_top_left(wc->window());
        wc->placed = {at.x, at.y};
    } else if (modal) {
        make_talvo_modal_window(*wc);
    } else {
        wc->window().make_key_and_order_front();
    }
    wc->windowDidBecomeKey();
    ctrlinfodf post;
    post.rck = r;
    post.hr = wc;
    events([&] {
        for (const auto& [name, p] : pages) run_events(post, name + "_POST");
        run_events(post, "POST");
    });
    // The mark holds for one opening; clear_busy above was worked out from it.
    if (declare_or_set_num(r, "_dlg_dialog_cmd_call", 0) != 0)
        debug_text("create_resource unable to set dialog_cmd_call\n");
    return wc;
}

// Builds everything inside the window in this order: content view, links to the object, room for
// tabs, room for the button row, buttons, pages. A nonzero answer makes create_resource drop the
// whole window, so nothing is undone here. A 400 by 300 dialog with two pages and a button ends as
// 424 by 385.
int rsrc_onwm_create(dlg_window_controller& w, clskey r) {
    const tvkit::rect c0 = w.window().content_rect();
    auto content = std::make_unique<dlg_container_view>(tvkit::rect{0, 0, c0.w, c0.h});
    w.set_content(std::move(content));
    cocoa_set_reference(&w, r);
    if (set_pointer_member(r, "_dlg_hwnd", &w) != 0 || set_vwtarget(r) != 0) return -1;
    const auto pages = pages_of(r);
    clskey btn[7] = {};
    bool any = false;
    // Fills btn for every code as it goes; |= doesn't stop at the first button found, so the whole
    // array is set.
    for (int code = code_ok; code <= code_copy; ++code) any |= (btn[code] = button_object(r, code)) != nullkey;
    dlg_tab_view* tabs = nullptr;
    double px = 0, py = 0;
    if (pages.size() >= 2) {
        grow_window(w, 24, 50);
        const tvkit::rect c = w.content().frame();
        // Sized before the button row is added: at 424 by 350 the tab view is 418 by 340 and ends
        // at y 350. The 35 points added next stay free below it.
        auto t = std::make_unique<dlg_tab_view>(tvkit::rect{3, 10, c.w - 6, c.h - 10});
        t->path = "_tabs";
        tabs = static_cast<dlg_tab_view*>(&w.content().add_subview(std::move(t)));
        if (set_pointer_member(r, "_dlg_thwnd", tabs) != 0) return -1;
        // The pages sit below the tabs, inside the tab view.
        px = 9;
        py = 28;
    }
    if (any) grow_window(w, 0, 35);
    const tvkit::rect c = w.content().frame();
    // The text buttons run from the right edge leftwards. In a content width of 424, OK starts at
    // 336, Cancel at 252 and Submit at 168. A missing button is skipped before left moves, so it
    // leaves no gap.
    double left = c.w - 88;
    for (int code : {code_ok, code_cancel, code_submit}) {
        if (btn[code] == nullkey) continue;
        auto b = w.allocPushButton(get_text(btn[code], "label"), {left, c.h - 34, 84, 32}, btn[code]);
        if (!b) return -1;
        b->path = get_text(r, kButtonMembers[code]);
        w.content().add_subview(std::move(b));
        left -= 84;
    }
    // The icon buttons run from the left edge, 25 points apart, and again a missing one leaves no
    // gap.
    double ileft = c.x + 10;
    static const char* const images[] = {"small_help", "small_reset", "small_copy"};
    static const char* const tips[] = {"Help", "Reset", "Copy Command to Clipboard"};
    int i = 0;
    for (int code : {code_help, code_reset, code_copy}) {
        if (btn[code] != nullkey) {
            auto b = w.allocIconButton(images[i], {ileft, c.h - 32, 22, 22}, btn[code], tips[i]);
            if (!b) return -1;
            b->path = get_text(r, kButtonMembers[code]);
            w.content().add_subview(std::move(b));
            ileft += 25;
        }
        // Counts missing buttons too, because i pairs each code with its image and its tip.
        ++i;
    }
    int index = 0;
    for (const auto& [name, p] : pages) {
        dlg_view* v = create_dialog(tabs ? static_cast<dlg_view&>(*tabs) : w.content(), r, p, px, py);
        if (!v) return -1;
        if (tabs) {
            // create_dialog adds the page to the tab view as a plain subview. Taking it out again
            // gives the ownership that add_item asks for.
            std::unique_ptr<dlg_view> own = v->remove_from_superview();
            tabs->add_item(index, get_text(p, "tabtitle"), std::move(own));
            // The page remembers its place among the tabs, counted from 0; a dialog with one page
            // gets no "tabindex".
            if (declare_or_set_num(p, "tabindex", index) != 0) return -1;
        }
        ++index;
    }
    return 0;
}

// Makes one page view and its controls. The parent owns the view and the answer is only borrowed;
// if the page fails, the view stays in the parent and goes with the window.
dlg_view* create_dialog(dlg_view& parent, clskey r, clskey page, double x, double y) {
    std::int32_t pos[4];
    // The size comes from the resource, not the page, so all pages of a dialog are equally large.
    if (!read_pos(r, pos)) return nullptr;
    auto v = std::make_unique<dlg_container_view>(tvkit::rect{x, y, double(pos[2]), double(pos[3])});
    const clsnode* n = nullptr;
    for (auto& [name, p] : object_members(r))
        if (p == drilled(page)) v->path = name;
    (void)n;
    dlg_view& ref = parent.add_subview(std::move(v));
    return dlg_onwm_create(ref, page) == 0 ? &ref : nullptr;
}

// Creates the controls in member order and numbers them from 100. A control that can't be made
// ends the loop: the later ones get no view, but the page still counts as created and the answer
// is 0.
int dlg_onwm_create(dlg_view& pv, clskey page) {
    cocoa_set_reference(&pv, page);
    if (set_pointer_member(page, "_dlg_dwnd", &pv) != 0 || set_vwtarget(page) != 0) return -1;
    int number = 100;
    for (const auto& [name, ctl] : object_members(page)) {
        if (create_control(pv, page, ctl, number) != 1) break;
        ++number;
        // A creation function may set its own path. Where it didn't, the path joins page and
        // control names: page "main" and control "ck1" give "main.ck1".
        if (dlg_view* cv = view_member(ctl); cv && cv->path.empty()) {
            cv->path = pv.path + "." + name;
            cv->set_frame(cv->frame());
        }
    }
    // A radio group the page left open ends with it.
    ctl_page_done();
    return 0;
}

// --- buttons -----------------------------------------------------------------------

int rsrc_onwm_command(dlg_view& v) {
    // The handlers below can close the window that owns v; the guard keeps both in memory until
    // this call returns.
    depth_guard g;
    const clskey b = drilled(cocoa_get_reference(&v));
    if (b == nullkey || cls_classnm(b) != "d_rsrcbtn") return 0;
    dlg_window_controller* w = tv_get_parent_window(&v);
    const clskey r = drilled(cocoa_get_reference(w));
    if (!w || r == nullkey) return 0;
    // The view only knows its button object, so the code is found by comparing that key with the
    // object behind each code.
    for (int code = code_ok; code <= code_copy; ++code) {
        if (button_object(r, code) != b) continue;
        // An OK that is already under way swallows a second click, which could otherwise run the
        // program twice. process_btn empties the mark when the program fails, so OK can then be
        // pressed again.
        if (code == code_ok && get_text(r, "_dlg_CLSTODO") == "_dlg_btnok" &&
            dlg_member(r, "_dlg_CLSTODO") != nullkey)
            return 0;
        switch (code) {
        case code_ok: return handle_ok(w, r, &v, b);
        case code_cancel: return handle_cancel(w, r, &v, b);
        case code_submit: return handle_submit(w, r, &v, b);
        case code_reset: return handle_reset(w, r, &v, b);
        case code_help: return handle_help(w, r, &v, b);
        default: return handle_copy(w, r, &v, b);
        }
    }
    return 0;
}

// The close box acts as a press of Cancel, or of OK when there is no Cancel view. With neither,
// the window is destroyed directly, and rsrc_closeout takes a missing "_dlg_CLSTODO" as a cancel.
// The answer is 1 even if the button's handler kept the window open.
int tv_close_window(dlg_window_controller* w) {
    depth_guard g;
    const clskey r = drilled(cocoa_get_reference(w));
    for (int code : {code_cancel, code_ok}) {
        const clskey b = button_object(r, code);
        if (dlg_view* v = view_member(b)) {
            rsrc_onwm_command(*v);
            return 1;
        }
    }
    rsrc_onwm_destroy(w);
    return 1;
}

// Each "d_child" member holds the name of a child's resource, which is looked up afresh. The first
// child with a window on screen is reported; *child stays untouched when the answer is false.
bool dlg_hasChildrenOpen(clskey r, clskey* child) {
    for (const auto& [n, m] : object_members(r)) {
        if (!cls_isofclass(m, "d_child")) continue;
        const clskey k = dialog_object(get_text(m, "_dlg_rsrcname"));
        if (k != nullkey && dialog_is_up(k)) {
            if (child) *child = k;
            return true;
        }
    }
    return false;
}

// An open child blocks OK: the alert names the child, and its OK label if it has one, and nothing
// is marked or run.
int handle_ok(dlg_window_controller* w, clskey r, dlg_view*, clskey) {
    clskey child = nullkey;
    if (dlg_hasChildrenOpen(r, &child)) {
        std::string t;
        tv_dlg_getTitle(child, &t);
        const std::string head = "The \"" + t + "\" dialog requires your attention.";
        std::string msg = "You must close that dialog before you can proceed.";
        const clskey ok = button_object(child, code_ok);
        if (ok != nullkey && dlg_member(ok, "label") != nullkey)
            msg = "Either press \"" + get_text(ok, "label") + "\" on that dialog or close it before proceeding.";
        gui::TVAlertPanels::sharedInstance().bigalert(gui::kAlertStop, head, msg);
        return 0;
    }
    // Set before the program runs, for two reasons: rsrc_onwm_command then ignores further OK
    // clicks, and rsrc_closeout knows that the values are to be kept.
    declare_or_set_str(r, "_dlg_CLSTODO", "_dlg_btnok");
    if (process_btn(r, code_ok) == 0) rsrc_onwm_destroy(w);
    return 1;
}

int handle_cancel(dlg_window_controller* w, clskey r, dlg_view*, clskey) {
    // The children go first and by their own Cancel, since they work on this dialog's behalf and
    // it is about to close.
    dlg_cleanup_children(r, false);
    declare_or_set_str(r, "_dlg_CLSTODO", "_dlg_btncancel");
    if (process_btn(r, code_cancel) == 0) rsrc_onwm_destroy(w);
    return 1;
}

// Runs the command and leaves the window open. The current values then become the backup, so a
// later Cancel goes back to the last Submit and not to the state at opening.
int handle_submit(dlg_window_controller*, clskey r, dlg_view*, clskey) {
    process_btn(r, code_submit);
    const std::string b = get_text(r, "_dlg_CLSBCK");
    if (!b.empty()) {
        // The new backup takes the same name, so the old one has to be removed first and
        // "_dlg_CLSBCK" stays valid.
        cls_unlink_name(b.c_str());
        if (dlg_copy_class(r, nullkey, b) != nullkey) clear_passwords(dialog_object(b), password_fields(r));
        else drop_member(r, "_dlg_CLSBCK");
    }
    return 1;
}

// Where the text goes is decided by the copy button's own "target" member, as for the other
// command buttons.
int handle_copy(dlg_window_controller*, clskey r, dlg_view*, clskey) {
    process_btn(r, code_copy);
    return 1;
}

int handle_help(dlg_window_controller*, clskey, dlg_view*, clskey b) {
    // For this button "uaction" is the text handed to whelp_gui, not the name of a program.
    const clskey u = dlg_member(b, "uaction");
    if (u == nullkey || !cls_get_str(u)) return 1;
    textwin::whelp_gui(cls_get_str(u));
    return 1;
}

int handle_reset(dlg_window_controller* w, clskey r, dlg_view*, clskey) {
    // Reset throws the dialog away and builds it again from its file, so it needs both the
    // instance name and the file name; without them nothing is touched.
    const std::string n = get_text(r, "_dlg_rsrcname"), f = get_text(r, "_dlg_rsrcfname");
    if (n.empty() || f.empty()) return 1;
    if (get_num(r, "_dlg_asynchronous") == 0 && textwin::keyring.talvo_busy) {
        gui::bigalert(gui::kAlertStop, "This dialog cannot be (R) reset while Talvo is busy.",
                      "Please try again when Talvo has finished processing the current command.");
        return 1;
    }
    // Everything the new object must take over and the file can't supply is copied into locals
    // now, because the old object is unlinked further down.
    const bool child = get_num(r, "_dlg_isChild") == 1, modal = get_num(r, "_dlg_modal") == 1;
    const std::string exits = get_text(r, "_dlg_cmdExitString").substr(0, 32);
    const std::string okact = get_text(r, "_dlg_cmdOkAction").substr(0, 178);
    const std::string subact = get_text(r, "_dlg_cmdSubmitAction").substr(0, 178);
    const std::string parent = get_text(r, "_parent").substr(0, 32);
    const std::string base = get_text(r, "_dlg_baseParent").substr(0, 32);
    const bool had_submit = button_object(r, code_submit) != nullkey, had_copy = button_object(r, code_copy) != nullkey;
    std::string title;
    if (child) tv_dlg_getTitle(r, &title);
    title = title.substr(0, 5399);
    dlg_cleanup_children(r, true);
    std::string t;
    if (dlg_gettempname(t) != 0) return 0;
    clskey keep = nullkey;
    // A temporary object carries the "d_persistent" members across the gap between the old dialog
    // and the new one. Each later way out has to unlink it.
    if (cls_new_instance(&keep, t.c_str(), "d_resource", false) != 0) return 0;
    copyClassElementsOfType(r, drilled(keep), "d_persistent");
    // Nothing of the old window runs its closeout.
    declare_or_set_str(r, "_dlg_CLSTODO", "_dlg_reset");
    // The window goes before the object, since closing still reads pages, controls and buttons
    // from it. The backup's name is read next, while the object still exists.
    rsrc_onwm_destroy(w);
    cls_unlink_name(get_text(r, "_dlg_CLSBCK").c_str());
    cls_unlink_name(n.c_str());
    dlgrsrcdf rec;
    rec.filename = f;
    rec.instname = n;
    rec.child_submit = had_submit ? 1 : 0;
    rec.child_copy = had_copy ? 1 : 0;
    if (dialog_create(rec, false, false, child, nullptr) != 0) {
        cls_unlink_name(t.c_str());
        return 1;
    }
    const clskey nr = dialog_object(n);
    if (nr == nullkey) {
        cls_unlink_name(t.c_str());
        return 1;
    }
    // These two must be set before dialog_run, as create_resource reads them to choose between a
    // sheet, an application-modal window and a plain one.
    if (modal) declare_or_set_num(nr, "_dlg_modal", 1);
    if (child) declare_or_set_num(nr, "_dlg_isChild", 1);
    const std::pair<const char*, const std::string*> back[] = {{"_dlg_cmdExitString", &exits},
                                                              {"_dlg_cmdSubmitAction", &subact},
                                                              {"_dlg_cmdOkAction", &okact},
                                                              {"_parent", &parent},
                                                              {"_dlg_baseParent", &base}};
    // An empty text isn't written, so the new object gets no member for something the old one
    // didn't have.
    for (const auto& [m, v] : back)
        if (!v->empty()) declare_or_set_str(nr, m, *v);
    if (!title.empty()) tv_dlg_saveTitle(nr, title);
    copyClassElementsOfType(dialog_object(t), nr, "d_persistent");
    cls_unlink_name(t.c_str());
    dialog_run(n, 1, nullptr, 0);
    return 1;
}

// Builds the button's command and delivers it to the target. 0 lets OK and Cancel close the
// window; another code keeps it open.
int process_btn(clskey r, int code) {
    target_kind tk = target_kind::none;
    std::string cmd;
    const int rc = button_program(r, code, true, &cmd, &tk, true);
    // A button with no program, no valid program name or no known target has nothing to run but
    // still counts as done, so OK and Cancel close the window all the same.
    if (rc < 0) return 0;
    if (rc != 0) {
        declare_or_set_str(r, "_dlg_CLSTODO", "");
        return rc;
    }
    // With talvo_guixeqcmd off the command isn't run and the target isn't looked at: the text is
    // stored in the macro S_GUICMD instead. The compound quotes let the command contain plain
    // double quotes.
    if (!uiset.talvo_guixeqcmd) {
        // One text: a smart insertion after the opening quote would put a
        // blank into the macro.
        textwin::write_to_cwindow(("global S_GUICMD `\"" + cmd + "\"'").c_str());
        textwin::execute_talvo_command();
        return 0;
    }
    // talvo writes the command to the Command window and runs it, cmdwin writes it there and
    // leaves running it to the user, and hidden runs it without writing it there. Only the parent
    // target has a code of its own to return.
    switch (tk) {
    case target_kind::talvo:
        textwin::write_to_cwindow(cmd.c_str());
        textwin::execute_talvo_command();
        break;
    case target_kind::hidden: textwin::tv_exec_cmd(cmd.c_str(), graphwin::ge_echo()); break;
    case target_kind::cmdwin: textwin::write_to_cwindow(cmd.c_str()); break;
    case target_kind::clipboard: texttoclipboard(cmd); break;
    case target_kind::parent: return deliver_parent(r, code, cmd);
    case target_kind::none: break;
    }
    return 0;
}

// Builds the Submit command without running it, without alerts and without needing a target. No
// usable button gives 0 with empty text; a failing program gives its code, also with empty text.
int dlg_getsubmit_cmdstr(clskey r, std::string* cmd) {
    cmd->clear();
    target_kind tk = target_kind::none;
    const int rc = button_program(r, code_submit, false, cmd, &tk, false);
    if (rc < 0) {
        cmd->clear();
        return 0;
    }
    if (rc != 0) cmd->clear();
    return rc;
}

void texttoclipboard(const std::string& text) {
    // An empty text is refused with an alert, and the clipboard keeps what it had.
    if (text.empty()) {
        gui::TVAlertPanels::sharedInstance().bigalert(
            gui::kAlertStop, "The Clipboard will not accept the data you are trying to copy!", "");
        return;
    }
    tvkit::pasteboard_write(tvkit::board::general, {{"text/plain", text}});
}

// --- closing -----------------------------------------------------------------------

int rsrc_onwm_destroy(dlg_window_controller* w) {
    // Null and a controller already on the closed list are accepted and do nothing, so a handler
    // may call this even after the dialog's own program has closed the window.
    if (!w) return 0;
    for (const dlg_window_controller* c : rstate().closed)
        if (c == w) return 0;  // closed already (a program closed it)
    depth_guard g;
    // Read now, because the reference is cleared below and the object is still needed after that.
    const clskey r = drilled(cocoa_get_reference(w));
    textwin::select_command_window();
    auto& list = dlg_window_controller::dialog_list();
    // This also ends run_talvo_modal_window, which waits for the controller to leave the list.
    std::erase(list, w);
    if (w->is_sheet) tvkit::end_sheet_window(w->window());
    else if (w->is_modal) w->window().set_app_modal(false);
    tvkit::end_sheets_on(w->window());  // the expression builder's, a panel's
    w->window().order_out();
    w->window().set_name("");
    // A late event from one of the window's buttons now finds no resource, and rsrc_onwm_command
    // returns at once.
    cocoa_set_reference(w, nullkey);
    // Not deleted here, since the caller may be running inside one of this window's views;
    // bury_closed does it later.
    rstate().closed.push_back(w);
    if (r == nullkey) return 0;
    // The object can outlive the window, so all stored view and controller addresses are taken out
    // of it, from the resource down to the controls and buttons, before the closeout copies it.
    drop_member(r, "_dlg_hwnd");
    drop_member(r, "_dlg_thwnd");
    drop_member(r, "_dlg_vwtarget");
    for (const auto& [n, p] : pages_of(r)) {
        drop_member(p, "_dlg_dwnd");
        drop_member(p, "_dlg_vwtarget");
        for (const auto& [cn, c] : object_members(p)) drop_member(c, "cwnd");
    }
    for (int code = code_ok; code <= code_copy; ++code) drop_member(button_object(r, code), "cwnd");
    // The name and the password fields are read before the closeout, which may replace the object
    // r stands for.
    const std::string name = get_text(r, "_dlg_CLSRNAME");
    const auto secret = password_fields(r);
    rsrc_closeout(r);
    if (!name.empty()) {
        // Looked up again by name: after OK or Cancel the name can belong to a fresh copy, and it
        // is that copy whose passwords must be emptied.
        const clskey now = dialog_object(name);
        if (now != nullkey) clear_passwords(now, secret);
    }
    return 0;
}

// The sheets of the dialog windows closed as windows, innermost first and
// among those the front one first: no program runs and the objects keep
// their values (as when the program ends); the parents take input again.
void close_dialog_sheets() {
    // Answers a sheet attached to p, or null; a sheet with no sheet on it is an innermost one and
    // may be closed.
    auto sheet_on = [](dlg_window_controller* p) {
        for (dlg_window_controller* c : dlg_window_controller::dialog_list())
            if (c->is_sheet && tvkit::parent_window(c->window()) == &p->window()) return c;
        return static_cast<dlg_window_controller*>(nullptr);
    };
    // Each round closes one window (at most as many rounds as windows).
    for (std::size_t round = dlg_window_controller::dialog_list().size(); round > 0; --round) {
        // Read again in each round, because closing a window changes the order. A window missing
        // from the list ranks behind all the others.
        const std::vector<tvkit::window*> front = tvkit::application::shared().windows_front_to_back();
        auto rank = [&front](dlg_window_controller* c) {
            return std::find(front.begin(), front.end(), &c->window()) - front.begin();
        };
        dlg_window_controller* inner = nullptr;
        for (dlg_window_controller* c : dlg_window_controller::dialog_list())
            if (c->is_sheet && sheet_on(c) == nullptr && (inner == nullptr || rank(c) < rank(inner))) inner = c;
        if (inner == nullptr) return;
        // Present but empty, the mark makes rsrc_closeout neither keep nor roll back; were it
        // absent, the values would be rolled back.
        if (const clskey r = drilled(cocoa_get_reference(inner)); r != nullkey) declare_or_set_str(r, "_dlg_CLSTODO", "");
        rsrc_onwm_destroy(inner);
    }
}

// Every dialog window's controls disabled while the program is modal
// around an editor, and given back as they were after.
void enable_dialog_windows(bool flag) {
    for (dlg_window_controller* c : dlg_window_controller::dialog_list()) c->setEnabled(flag);
}

void rsrc_closeout(clskey r) {
    // An absent member and an empty one mean different things: absent counts as Cancel, while an
    // empty text or "_dlg_reset" runs neither closeout.
    const clskey todo = dlg_member(r, "_dlg_CLSTODO");
    const std::string t = get_text(r, "_dlg_CLSTODO");
    if (t == "_dlg_btnok") closeout_ok(r);
    else if (todo == nullkey || t == "_dlg_btncancel") closeout_cancel(r);
}

// Drops the backup and replaces the dialog by a copy of itself under the same name. The copy is
// made under a temporary name first, so if it fails the dialog is still there; the old object is
// then unlinked to free the name for the rename.
void closeout_ok(clskey r) {
    const std::string b = get_text(r, "_dlg_CLSBCK");
    if (b.empty() || dialog_object(b) == nullkey) return;
    cls_unlink_name(b.c_str());
    std::string t;
    if (dlg_gettempname(t) != 0) return;
    if (dlg_copy_class(r, nullkey, t) == nullkey) return;
    const std::string n = get_text(r, "_dlg_CLSRNAME");
    cls_unlink_name(n.c_str());
    cls_rename_top(n.c_str(), t.c_str());
}

// Puts the backup in the dialog's place. Without a backup the object stays as it is.
void closeout_cancel(clskey r) {
    const std::string b = get_text(r, "_dlg_CLSBCK");
    const clskey bk = b.empty() ? nullkey : dialog_object(b);
    if (bk == nullkey) return;
    const std::string n = get_text(r, "_dlg_CLSRNAME");
    if (!n.empty()) {
        // Persistent members and child records aren't rolled back: they are copied from the live
        // object into the backup before that becomes the dialog.
        copyClassElementsOfType(r, bk, "d_persistent");
        copyClassElementsOfType(r, bk, "d_child");
    }
    cls_unlink_name(n.c_str());
    if (!n.empty()) {
        // The name was freed just above, so the copy can take it; the backup isn't needed after
        // that.
        dlg_copy_class(bk, nullkey, n);
        cls_unlink_name(b.c_str());
    }
}

// Closes the children, innermost first, as each child's own children are handled before it. With
// discard their Cancel programs don't run and their objects are removed as well, which is what
// Reset needs.
void dlg_cleanup_children(clskey r, bool discard) {
    for (const auto& [n, m] : object_members(r)) {
        if (!cls_isofclass(m, "d_child")) continue;
        const std::string kn = get_text(m, "_dlg_rsrcname");
        const clskey k = dialog_object(kn);
        if (k == nullkey) continue;
        dlg_cleanup_children(k, discard);
        ctrlinfodf ci;
        ci.rck = k;
        ci_resolve_wrk(ci, true);
        if (!discard) {
            declare_or_set_str(k, "_dlg_CLSTODO", "_dlg_btncancel");
            // A child whose Cancel program fails stays open, and the remaining children at this
            // level aren't touched.
            if (process_btn(k, code_cancel) != 0) return;
        }
        // Asked for only now, since the Cancel program may have closed the window itself, and then
        // there is no controller left to destroy.
        if (dlg_window_controller* kw = controller_member(k)) rsrc_onwm_destroy(kw);
        // Comes last because rsrc_onwm_destroy still works on the child's object.
        if (discard) cls_unlink_name(kn.c_str());
    }
}

}  // namespace talvo::gui::dialogs
