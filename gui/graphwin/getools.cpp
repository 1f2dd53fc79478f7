// The Graph Editor's tool buttons, graph menus, contextual menu, recorder
// and save-recording sheet.
#include "gui/graphwin/getools.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/base/fileexists.h"
#include "engine/core/base/poll.h"
#include "engine/core/base/workdir.h"
#include "engine/data/file_open.h"
#include "engine/graph/gdi.h"
#include "engine/graph/ginst.h"
#include "engine/lang/class/cls_access.h"
#include "engine/lang/strmatch.h"
#include "engine/net/sysdir.h"
#include "engine/net/tv_dir.h"
#include "gui/graphwin/gedi.h"
#include "gui/graphwin/geditor.h"
#include "gui/graphwin/graphctl.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/textwin/keyring.h"

namespace talvo::gui::graphwin {

namespace {

// The one shared state behind the free functions here: the hooks, the three menus, the current
// recording and the save sheet. The menus are made once on first use and then reused for whichever
// graph window is in front.
struct getoolsdf {
    getoolhooksdf hooks;
    std::unique_ptr<tvkit::menu> graph, object, play;
    // Path of the last recording played or saved, at most 503 bytes; empty means there is none,
    // and the third item of the Play menu then has no action.
    std::string current_recording;
    // The sheet outlives its own closing, because the replace alert's callback still calls into
    // it. When a new sheet begins, the former one moves to oldsheet and lives until the next
    // replacement.
    std::unique_ptr<TVGraphSaveRecordingWindowController> sheet, oldsheet;
    // The contextual menus being made or shown, by window controller.
    struct ctxmenu {
        std::unique_ptr<tvkit::menu> menu;
        std::vector<std::vector<std::string>> dicts;  // per item: label, action, command
        // Set while the editor's programs are filling the menu. A second prepare for the same
        // window is refused until the menu is shown or reset.
        bool creating = false;
        double x = 0, y = 0;
        bool from_browser = false;
    };
    // Entries come into being through operator[] on first touch, so a lookup is never a test for
    // presence. The reset hook erases the entry of a window whose editor is off.
    std::map<TVGraphWindowController*, ctxmenu> ctx;
    // Runs parallel to the items of the Object menu: entry i belongs to item i, and an empty entry
    // keeps that item disabled.
    std::vector<std::vector<std::string>> objectDicts;  // by Object menu index
};
// A function-local static, so the state is built on the first call and does not depend on the
// order in which other globals start up.
getoolsdf& st() {
    static getoolsdf s;
    return s;
}

// The order matters: the position here is the item's index in the Object menu and in objectDicts,
// and the titles are put back from this table in the same order.
const char* const kObjectItems[] = {"Hide/Show",  "Delete",     "Lock/Unlock Object",     "Unlock All Objects",
                                    "Lock/Unlock Position", "Properties", "Observation Properties",
                                    "Object-specific Properties", "Tick/Label Properties", "Add Tick"};

// The key graph window's controller with its editor on.
TVGraphWindowController* editing_front() {
    // The list must follow the key window before it is read, since the front entry is taken to be
    // the key graph. The lock covers only the reading of the list; the caller gets a plain pointer
    // that it does not own.
    TVGraphWindowController::followKeyWindow();
    std::lock_guard<std::recursive_mutex> lock(TVGraphWindowController::graph_list_lock());
    auto& list = TVGraphWindowController::graph_list();
    if (list.empty()) return nullptr;
    TVGraphWindowController* c = list.front();
    return c->ginfo() != nullptr && c->ginfo()->editing ? c : nullptr;
}

// Same lookup as editing_front without the test for a running editor. The Graph and Play menus
// need it because items such as starting the editor apply while the editor is off.
TVGraphWindowController* front_controller() {
    TVGraphWindowController::followKeyWindow();
    std::lock_guard<std::recursive_mutex> lock(TVGraphWindowController::graph_list_lock());
    auto& list = TVGraphWindowController::graph_list();
    return list.empty() ? nullptr : list.front();
}

// Builds the member call on the graph's object: a gname of Graph and the member RecorderEnd give
// .Graph.RecorderEnd, to which callers append their arguments.
std::string graph_cmd(const ginfodf* gi, const char* member) { return std::string(".") + gi->gname + "." + member; }

// Shows an alert as a sheet on the window and hands the number of the chosen button to done. The
// callback may run after the caller has returned, so callers capture what they need by value; it
// is empty for plain notices.
void alert_sheet(tvkit::window& w, const std::string& style, const std::string& headline, const std::string& text,
                 std::vector<tvkit::alert_button> buttons, std::function<void(int)> done) {
    tvkit::alert a;
    a.style = style;
    a.headline = headline;
    a.text = text;
    a.buttons = std::move(buttons);
    tvkit::begin_sheet(a, w, std::move(done));
}

// Puts the Record button back in step with the recording flag. It is called wherever a click may
// have changed the button while the recording itself went on, such as after a cancelled save.
void syncRecordToolbarItem(TVGraphWindowController* c) {
    if (c->ginfo() != nullptr) c->toolbar().set_state("Record", c->ginfo()->editstate.recording != 0);
}

// The object dictionary's command of a graph-object item.
void graphObjectAction(const std::vector<std::string>* d) {
    // An entry holds label, action and command, so a cleared one has size 0 and stops here. Of the
    // actions only CMD is carried out, by typing the command.
    if (d == nullptr || d->size() < 3) return;
    if ((*d)[1] == "CMD") ge_type((*d)[2]);
}

}  // namespace

getoolhooksdf& getoolhooks() { return st().hooks; }

// --- tool buttons ----------------------------------------------------------------------------

TVGEToolbar::TVGEToolbar(tvkit::window& w, ginfodf* gi) : gi_(gi) {
    static const struct {
        int tag;
        // The buttons stand in this order, not in tag order: with a start of 32 and a step of 28
        // they land at y 32, 60, 88, 116 and 144.
        const char* title;
    } kButtons[] = {{1, "Pointer"}, {4, "Text"}, {3, "Line"}, {5, "Marker"}, {2, "Grid"}};
    double y = 32;
    for (const auto& b : kButtons) {
        auto c = std::make_unique<tvkit::control>(w, tvkit::control_kind::toggle, tvkit::rect{2, y, 60, 26}, b.title);
        c->tag = b.tag;
        const int tag = b.tag;
        // The callback keeps a pointer to this strip, which is one reason the class cannot be
        // copied. The tag is captured by value because the loop variable is gone when the click
        // comes.
        c->action = [this, tag](tvkit::control&) { selectButtonWithTag(tag); };
        buttons_.push_back(std::move(c));
        y += 28;
    }
}

TVGEToolbar::~TVGEToolbar() = default;

void TVGEToolbar::setSelectedButtonWithTag(int tag) {
    bool known = false;
    for (const auto& b : buttons_) known = known || b->tag == tag;
    // A tag without a button falls back to 1, so selected_ always names an existing button: 9
    // becomes 1, while 3 stays 3.
    selected_ = known ? tag : 1;
    // Every button is set, not just the new one, so exactly one ends up marked; clicking the
    // marked toggle again leaves it on.
    for (const auto& b : buttons_) b->set_state(b->tag == selected_);
    if (st().hooks.setSelectedGEMenuItemWithTag) st().hooks.setSelectedGEMenuItemWithTag(selected_);
}

void TVGEToolbar::selectButtonWithTag(int tag) {
    // Must come first: it turns an unknown tag into 1, and the mode is then taken from selected_
    // instead of the raw argument. The command goes out last, when the editor state already holds
    // the new mode.
    setSelectedButtonWithTag(tag);
    // geToolbarItemAction: the tag is the editor mode.
    gi_->editstate.mode = selected_;
    send_modechange_cmd(gi_, ge_echo());
}

// The tag is not looked at, so the tool items are enabled or disabled together, as the controller
// of the key graph decides.
bool ge_tool_item_valid(int) {
    TVGraphWindowController* c = editing_front();
    return c != nullptr && c->validateItem("geMenuItemAction:");
}

void ge_tool_item_action(int tag) {
    if (TVGraphWindowController* c = editing_front(); c != nullptr && c->geToolbar() != nullptr)
        c->geToolbar()->selectButtonWithTag(tag);
}

// --- graph menus --------------------------------------------------------------------------------

tvkit::menu& graphMenu() {
    getoolsdf& s = st();
    if (s.graph) return *s.graph;
    s.graph = std::make_unique<tvkit::menu>("Graph");
    tvkit::menu& m = *s.graph;
    m.add({"Undo", "undo:", 0, "", true, false});
    m.add({"Redo", "redo:", 0, "", true, false});
    m.add_separator();
    m.add({"Start Graph Editor", "toggleGraphEditor:", 0, "", true, false});
    m.add({"Show Object Browser", "toggleObjectBrowser:", 0, "", true, false});
    m.add({"Deselect", "deselectObjectAction:", 0, "", true, false});
    m.add({"Unlock All Objects", "unlockAllAction:", 0, "", true, false});
    m.add_separator();
    m.add({"Start Recording", "recordBeginAction:", 0, "", true, false});
    m.add({"Stop Recording", "recordEndAction:", 0, "", true, false});
    m.add({"Pause Recording", "pauseBeginAction:", 0, "", true, false});
    m.add({"Resume Recording", "pauseEndAction:", 0, "", true, false});
    m.add({"Browse Recordings...", "browseRecordingsAction:", 0, "", true, false});
    m.validate = [](const tvkit::menu_item& it) {
        TVGraphWindowController* c = front_controller();
        if (c == nullptr) return false;
        // The answer is worked out before the titles change and is returned unaltered; the title
        // work below is only a side effect of validation. With no graph window the function has
        // already left, and the titles stay as they were.
        const bool v = c->validateItem(it.selector, it.tag);
        // The titles follow the state.
        if (it.selector == "toggleGraphEditor:" || it.selector == "toggleObjectBrowser:" || it.selector == "undo:" ||
            it.selector == "redo:")
            for (tvkit::menu_item& x : st().graph->items) {
                // The item arrives as const, so its title is changed through the menu's own list,
                // found by selector.
                if (x.selector != it.selector) continue;
                if (it.selector == "toggleGraphEditor:")
                    x.title = c->ginfo() != nullptr && c->ginfo()->editing ? "Stop Graph Editor" : "Start Graph Editor";
                else if (it.selector == "toggleObjectBrowser:")
                    x.title = c->browserShown() ? "Hide Object Browser" : "Show Object Browser";
                else
                    x.title = c->undoTitle(it.selector == "redo:");
            }
        return v;
    };
    m.perform = [](tvkit::menu_item& it) {
        if (TVGraphWindowController* c = front_controller()) c->performEditorItem(it.selector, it.tag);
    };
    return m;
}

tvkit::menu& objectMenu() {
    getoolsdf& s = st();
    if (s.object) return *s.object;
    s.object = std::make_unique<tvkit::menu>("Object");
    for (const char* t : kObjectItems) s.object->add({t, "graphObjectAction:", 0, "", true, false});
    // One empty entry per item, so all items start out disabled until the editor's programs supply
    // commands through the menu_add hook.
    s.objectDicts.assign(std::size(kObjectItems), {});
    s.object->validate = [](const tvkit::menu_item& it) {
        TVGraphWindowController* c = editing_front();
        if (c == nullptr || !c->window().is_key()) return false;
        // The index comes from the item's address, so the reference must point into the menu's own
        // items; a copy would give a meaningless difference.
        const int i = static_cast<int>(&it - st().object->items.data());
        return i >= 0 && i < static_cast<int>(st().objectDicts.size()) && !st().objectDicts[static_cast<std::size_t>(i)].empty();
    };
    s.object->perform = [](tvkit::menu_item& it) {
        const int i = static_cast<int>(&it - st().object->items.data());
        if (i >= 0 && i < static_cast<int>(st().objectDicts.size())) graphObjectAction(&st().objectDicts[static_cast<std::size_t>(i)]);
    };
    return *s.object;
}

void objectMenuNeedsUpdate() {
    ginfodf* gi = topgi();
    // Leaves the menu alone unless the top graph is being edited in the key window, which is also
    // the condition under which its items can be valid.
    if (gi == nullptr || !gi->editing || gi->controller == nullptr || !gi->controller->window().is_key()) return;
    tvkit::menu& m = objectMenu();
    std::size_t next = 0;
    for (tvkit::menu_item& it : m.items) {
        // Separators are passed over without using up a title, so the titles stay in step with the
        // real items even if separators stand between them.
        if (it.title == "-") continue;
        if (next >= std::size(kObjectItems)) break;
        it.title = kObjectItems[next++];
    }
    // Sent after the titles are back to their defaults, so that what the editor changes in reply
    // is not overwritten.
    send_setrightmenu_cmd(gi, ge_echo());
}

tvkit::menu& playMenu() {
    getoolsdf& s = st();
    if (s.play) return *s.play;
    s.play = std::make_unique<tvkit::menu>("Play");
    s.play->add({"Browse...", "browseRecordingsAction:", 0, "", true, false});
    s.play->add_separator();
    s.play->validate = [](const tvkit::menu_item& it) {
        // Recordings in the list are valid even with no graph window; performing one then does
        // nothing, since the front controller is looked up again there.
        if (it.selector == "playRecordingAction:") return true;
        TVGraphWindowController* c = front_controller();
        return c != nullptr && c->validateItem(it.selector, it.tag);
    };
    s.play->perform = [](tvkit::menu_item& it) {
        TVGraphWindowController* c = front_controller();
        if (c == nullptr) return;
        if (it.selector == "playRecordingAction:") {
            // The item's path: the recordings folder and its title, or the
            // current recording for the third item.
            const bool third = &it == &st().play->items[2];
            // The third item is told apart by address because its title, such as Last Recording
            // (a), is no file name. For the others the title is the name without its ending, so a
            // title of a gives the recordings folder followed by a.grec.
            playRecording(c, third ? st().current_recording : get_grec_dir(false) + it.title + ".grec");
        } else {
            c->performEditorItem(it.selector, it.tag);
        }
    };
    // Runs after s.play is set, as populatePlayMenu calls playMenu itself; the nested call then
    // finds the menu and returns at once instead of building it again.
    populatePlayMenu();
    return *s.play;
}

// --- the recorder --------------------------------------------------------------------------------

std::string get_grec_dir(bool create) {
    char dir[kSysdirSize + 8] = {};
    std::snprintf(dir, sizeof dir, "%sgrec/", sysdirs.sysdir_personal);
    prochome(dir, sizeof dir, 1);
    if (create) tv_r_mkdir(dir, 0);
    return dir;
}

const std::string& currentRecording() { return st().current_recording; }

namespace {

// Rewrites the item at index 2, the one after Browse and its separator. Without that item, as
// during the rebuilding of the menu, it does nothing.
void setCurrentRecordingMenuItem() {
    tvkit::menu& m = playMenu();
    if (m.items.size() < 3) return;
    tvkit::menu_item& it = m.items[2];
    const std::string& cur = st().current_recording;
    if (cur.empty()) {
        it.title = "Last recording";
        it.selector.clear();
        return;
    }
    std::string d = cur;
    const std::string dir = get_grec_dir(false);
    // A file directly in the recordings folder is shown by its bare name: a.grec there becomes a,
    // the 5 being the length of the ending. A path elsewhere or in a subfolder is shown in full.
    if (cur.rfind(dir, 0) == 0) {
        const std::string rest = cur.substr(dir.size());
        if (rest.find('/') == std::string::npos && rest.size() > 5) d = rest.substr(0, rest.size() - 5);
    }
    it.title = "Last Recording (" + d + ")";
    it.selector = "playRecordingAction:";
}

}  // namespace

void setCurrentRecording(const std::string& path) {
    // Cut to 503 bytes; saveRecordingWithPath refuses longer paths beforehand, so the name shown
    // matches the file saved.
    st().current_recording = path.substr(0, 503);
    setCurrentRecordingMenuItem();
}

// An empty path passes, as it holds none of the listed characters; callers for whom that matters,
// such as playRecording, test for it themselves.
bool recording_path_ok(const std::string& path) {
    return path.find_first_of("\"'`$\r\n\xff") == std::string::npos;
}

void populatePlayMenu() {
    tvkit::menu& m = playMenu();
    // Keeps Browse and its separator and drops the rest, so the function can run again after each
    // save without doubling entries.
    if (m.items.size() > 2) m.items.resize(2);
    m.add({"Last recording", "", 0, "", true, false});
    m.add_separator();
    // A current recording whose file has gone is forgotten here, which turns the third item back
    // to its inactive form.
    if (!st().current_recording.empty() && realfileexists(st().current_recording.c_str()))
        setCurrentRecordingMenuItem();
    else
        setCurrentRecording("");
    const std::string dir = get_grec_dir(false);
    tvdirdf d;
    // If the folder cannot be opened, for instance before the first save, the menu simply ends
    // after the fixed items.
    if (tv_dir_open(&d, dir.c_str()) != 0) return;
    tv_dir_guard guard(d);
    static const char kPattern[] = "*.grec";
    for (tvdirent e; tv_dir_next(&d, kDirEntFile, &e) == 0;) {
        const std::string name = e.name;
        if (!matchfcn(name.c_str(), name.size(), kPattern, sizeof kPattern - 1)) continue;
        // A name that would break out of the quotes of the play command is
        // left out.
        if (!recording_path_ok(dir + name)) continue;
        m.add({name.substr(0, name.size() - 5), "playRecordingAction:", 0, "", true, false});
    }
}

// Number of entries in the graph's recorder array. A missing object, or a recorder that is not an
// array, counts as 0, which callers treat as nothing to save.
int recorder_count(const ginfodf* gi) {
    clskey k = cls_keyofnm(std::string(gi->gname) + ".recorder");
    if (k == nullkey) return 0;
    const clsnode* a = cls_drill(&k);
    if (a == nullptr || a->type != cls_array) return 0;
    return static_cast<int>(a->elems.size());
}

void endRecordingWithGInfo(TVGraphWindowController* c) {
    ginfodf* gi = c->ginfo();
    if (gi == nullptr) return;
    // No file name is given, so this is the way to end a recording without saving it. Both flags
    // are cleared whatever the command returns; the save path, in contrast, clears them only on
    // success.
    ge_run(graph_cmd(gi, "RecorderEnd"));
    gi->editstate.recording = gi->editstate.recordingPaused = 0;
    syncRecordToolbarItem(c);
}

void recordAction(TVGraphWindowController* c, bool on) {
    ginfodf* gi = c->ginfo();
    if (gi == nullptr) return;
    editstatedf& e = gi->editstate;
    if (e.busy) {
        // While the editor is busy the request is dropped, and the toggle, which the click has
        // already flipped, is set back to its former state.
        c->toolbar().set_state("Record", !on);
        return;
    }
    // Also absorbs calls that merely repeat the present state, so a second stop does not open
    // another sheet.
    if (on == (e.recording != 0)) return;
    if (on) {
        if (tvkit::toolbar_item* it = c->toolbar().item("Record")) it->tool_tip = "Stop Recording";
        e.recording = 1;
        return;
    }
    if (tvkit::toolbar_item* it = c->toolbar().item("Record")) it->tool_tip = "Start Recording";
    // With something recorded, the recording flag stays on while the sheet is up and falls only
    // once the user has saved or discarded. An empty recording is ended at once.
    if (recorder_count(gi) > 0) TVGraphSaveRecordingWindowController::beginSheetForWindow(c, false);
    else endRecordingWithGInfo(c);
}

void pauseAction(TVGraphWindowController* c, bool on) {
    ginfodf* gi = c->ginfo();
    if (gi == nullptr) return;
    editstatedf& e = gi->editstate;
    if (e.busy) {
        c->toolbar().set_state("Pause", !on);
        return;
    }
    if (on == (e.recordingPaused != 0)) return;
    if (tvkit::toolbar_item* it = c->toolbar().item("Pause")) it->tool_tip = on ? "Unpause Recording" : "Pause Recording";
    // Pausing only changes the flag; no command is sent, and the recording flag is left as it is.
    e.recordingPaused = on ? 1 : 0;
}

void playRecording(TVGraphWindowController* c, const std::string& path) {
    ginfodf* gi = c->ginfo();
    if (gi == nullptr || path.empty()) return;
    if (!recording_path_ok(path)) return;
    setCurrentRecording(path);
    // The path stands in compound quotes so that blanks in it survive: graph G and /r/a b.grec
    // give .G.RecorderPlay `"/r/a b.grec"'. The check above keeps out characters that would end
    // the quotes early.
    ge_type(graph_cmd(gi, "RecorderPlay") + " `\"" + st().current_recording + "\"'");
}

bool displaySaveRecordingWithGInfo(TVGraphWindowController* c) {
    ginfodf* gi = c->ginfo();
    if (gi == nullptr || !gi->editstate.recording) return false;
    // Nothing recorded means nothing to ask: the recording is ended and false tells the caller to
    // go on stopping the editor.
    if (recorder_count(gi) == 0) {
        endRecordingWithGInfo(c);
        return false;
    }
    alert_sheet(c->window(), "warning", "The recording has not been saved.",
                "Your changes will be lost if you don\xe2\x80\x99t save them.",
                {{"Save", 1, false}, {"Cancel", 0, true}, {"Don't Save", -1, false}}, [c](int code) {
                    // Looked up afresh, because the graph may have gone from the controller while
                    // the alert was open.
                    ginfodf* g = c->ginfo();
                    if (g == nullptr) return;
                    if (code == 1) {
                        // Passing true makes the sheet close the graph window after a successful
                        // save, which carries on the close that this question interrupted.
                        TVGraphSaveRecordingWindowController::beginSheetForWindow(c, true);
                    } else if (code == -1) {
                        endRecordingWithGInfo(c);
                        // Comes after the recording has ended; with the recording flag down, a
                        // renewed check in displaySaveRecordingWithGInfo would no longer ask.
                        c->setupGraphEditor(false);
                    } else {
                        // Cancel withdraws the pending close, so the window and its recording
                        // carry on.
                        g->closing = 0;
                    }
                });
    return true;
}

// --- the save-recording sheet -----------------------------------------------------------------

TVGraphSaveRecordingWindowController::TVGraphSaveRecordingWindowController(TVGraphWindowController* c,
                                                                           bool closeWindow)
    : c_(c), closeWindow_(closeWindow) {
    const tvkit::rect p = c->window().content_rect();
    // Placed relative to the graph window: a content area at 0, 0 of height 400 puts the sheet at
    // 40, 260.
    window_ = std::make_unique<tvkit::window>("Save Recording", tvkit::rect{p.x + 40, p.y + p.h - 140, 420, 110});
    window_->set_name("sheet:graph:" + std::string(c->ginfo()->gname));
    label_ = std::make_unique<tvkit::control>(*window_, tvkit::control_kind::label, tvkit::rect{12, 12, 396, 20},
                                              "Save recording as:");
    field_ = std::make_unique<tvkit::control>(*window_, tvkit::control_kind::text_field, tvkit::rect{12, 36, 300, 24}, "");
    browse_ = std::make_unique<tvkit::control>(*window_, tvkit::control_kind::button, tvkit::rect{320, 36, 88, 24},
                                               "Browse...");
    cancel_ = std::make_unique<tvkit::control>(*window_, tvkit::control_kind::button, tvkit::rect{220, 74, 88, 26},
                                               "Cancel");
    save_ = std::make_unique<tvkit::control>(*window_, tvkit::control_kind::button, tvkit::rect{320, 74, 88, 26}, "Save");
    save_->tag = 1;
    // Save starts disabled as the field is empty; setText enables it once there is text.
    save_->set_enabled(false);
    save_->action = [this](tvkit::control&) { buttonAction(1); };
    cancel_->action = [this](tvkit::control&) { buttonAction(0); };
    browse_->action = [this](tvkit::control&) { browseAction(); };
    field_->action = [this](tvkit::control& f) { setText(f.text()); };
    // A sheet: it moves with the graph window, which keeps the keys (its
    // editor items stay valid).
    tvkit::add_child_window(c->window(), *window_);
    window_->set_nonactivating(true);
    window_->make_key_and_order_front();
}

TVGraphSaveRecordingWindowController::~TVGraphSaveRecordingWindowController() {
    if (window_) {
        // Detached from the graph window before it is hidden, so the parent keeps no link to a
        // window about to be destroyed.
        tvkit::remove_child_window(*window_);
        window_->order_out();
    }
}

// Gives the latest sheet even after it has been hidden; null only until the first one has begun.
TVGraphSaveRecordingWindowController* TVGraphSaveRecordingWindowController::current() { return st().sheet.get(); }

void TVGraphSaveRecordingWindowController::beginSheetForWindow(TVGraphWindowController* c, bool closeWindow) {
    st().oldsheet = std::move(st().sheet);
    st().sheet = std::make_unique<TVGraphSaveRecordingWindowController>(c, closeWindow);
}

void TVGraphSaveRecordingWindowController::setText(const std::string& text) {
    // Typing reaches this method through the field's own action, so the text is written back only
    // when it differs, as with script steps or the save panel.
    if (field_->text() != text) field_->set_text(text);
    save_->set_enabled(!text.empty());
    // Leave to overwrite belongs to the exact path chosen in the panel; any new text takes it
    // back, and an existing file is asked about again.
    overwrite_ = false;
}

std::string TVGraphSaveRecordingWindowController::validPathFromEditField() const {
    std::string p = field_->text();
    // A relative name is placed in the recordings folder, which is created here, so calling this
    // const method can change the disk.
    if (p.empty() || p[0] != '/') p = get_grec_dir(true) + p;
    const std::size_t slash = p.rfind('/');
    const std::size_t dot = p.rfind('.');
    // A dot before the last slash belongs to a folder and does not count. So fig becomes fig.grec,
    // fig.txt becomes fig.txt.grec, and /r.d/fig becomes /r.d/fig.grec, while /r/fig.grec stays as
    // it is.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || p.substr(dot + 1) != "grec")
        p += ".grec";
    return p;
}

void TVGraphSaveRecordingWindowController::buttonAction(int tag) {
    if (tag == 1 && !save_->enabled()) return;
    sheetDidEnd(tag == 1 ? 1 : 0);
}

void TVGraphSaveRecordingWindowController::browseAction() {
    tvkit::save_panel p;
    p.name_label = "Save recording as:";
    p.types = {{"Graph recording (*.grec)", "*.grec"}};
    const std::string t = field_->text();
    const std::size_t slash = t.rfind('/');
    if (slash != std::string::npos) {
        p.folder = t.substr(0, slash);
        p.name = t.substr(slash + 1);
    } else {
        p.name = t;
    }
    if (!tvkit::run_save_panel(p)) return;
    setText(p.path);
    // Must follow setText, which clears the flag. It spares the user a second question about
    // replacing the file in sheetDidEnd.
    overwrite_ = true;
}

void TVGraphSaveRecordingWindowController::sheetDidEnd(int code) {
    window_->order_out();
    TVGraphWindowController* c = c_;
    // The graph window is brought back to the front first, as the alerts that may follow are
    // attached to it and not to the hidden sheet.
    c->window().make_key_and_order_front();
    if (code == 1) {
        const std::string path = validPathFromEditField();
        struct stat sb {};
        // Asks only when the file exists and the path did not come from the save panel. The real
        // saving then happens in the alert's callback, hence the return below.
        if (!overwrite_ && ::stat(path.c_str(), &sb) == 0) {
            const std::string name = path.substr(path.rfind('/') + 1);
            alert_sheet(c->window(), "warning", "A recording named \"" + name + "\" already exists.",
                        "Do you want to replace it?", {{"Replace", 1, false}, {"Cancel", 0, true}},
                        [this, c](int r) {
                            if (r == 1) saveRecordingWithPath(validPathFromEditField());
                            else syncRecordToolbarItem(c);
                        });
            return;
        }
        saveRecordingWithPath(path);
        return;
    }
    // Cancelled while closing: the recording simply goes on, with no further question about
    // discarding it.
    if (closeWindow_) {
        syncRecordToolbarItem(c);
        return;
    }
    alert_sheet(c->window(), "warning", "The recording has not been saved.  Do you want to stop recording anyway?",
                "Choosing \"Yes\" will cause the recording to be discarded.", {{"Yes", 1, false}, {"No", 0, true}},
                [c](int r) {
                    if (r == 1) endRecordingWithGInfo(c);
                    else syncRecordToolbarItem(c);
                });
}

void TVGraphSaveRecordingWindowController::saveRecordingWithPath(const std::string& path) {
    TVGraphWindowController* c = c_;
    ginfodf* gi = c->ginfo();
    if (gi == nullptr) return;
    // The path goes inside compound quotes: a name that would end them or
    // expand a macro is refused, and the recording goes on.
    if (!recording_path_ok(path) || path.size() > 503) {
        alert_sheet(c->window(), "critical", "A recording cannot be saved as \"" + path + "\".",
                    "Its name may not hold quotes, \"`\", \"$\" or line ends.", {{"OK", 1, true}}, {});
        syncRecordToolbarItem(c);
        return;
    }
    setCurrentRecording(path);
    int rc = 0;
    // Two kinds of failure are kept apart: a false result means the command did not run, and a
    // nonzero rc is the error of a command that did. In both cases the flags stay up, so the
    // recording can be saved again.
    const bool ran = ge_run(graph_cmd(gi, "RecorderEnd") + " `\"" + path + "\"'", &rc);
    if (!ran || rc != 0) {
        char code[32];
        std::snprintf(code, sizeof code, "Error: %d", rc);
        alert_sheet(c->window(), "critical", "An error occurred while saving the graph recording \"" + path + "\"!",
                    ran ? code : "Talvo is busy; the recording was not saved.", {{"OK", 1, true}}, {});
        syncRecordToolbarItem(c);
        return;
    }
    gi->editstate.recording = gi->editstate.recordingPaused = 0;
    syncRecordToolbarItem(c);
    // The file now exists, so the rebuilt menu can list it and name it as the last recording.
    populatePlayMenu();
    // Last on purpose: the flags are already down, so the close does not bring up the
    // unsaved-recording question again.
    if (closeWindow_) c->window().user_close();
}

// --- the contextual menu -------------------------------------------------------------------------

void install_contextual_menu_hooks() {
    gedi_gui_hooks& g = gedigui();
    g.menu_prepare = [](ginfodf* gi, double x, double y) {
        TVGraphWindowController* c = gi->controller;
        if (c == nullptr) return false;
        getoolsdf::ctxmenu& m = st().ctx[c];
        if (m.creating) return false;
        m.creating = true;
        m.x = x;
        m.y = y;
        // A negative x marks a request from the object browser, which has no place in the graph;
        // menu_show then puts the menu at 0.
        m.from_browser = x < 0;
        m.dicts.clear();
        m.menu = std::make_unique<tvkit::menu>("");
        m.menu->add({"Stop Graph Editor", "toggleGraphEditor:", 0, "", true, false});
        m.menu->validate = [](const tvkit::menu_item&) { return true; };
        m.menu->perform = [c](tvkit::menu_item& it) {
            if (it.selector == "toggleGraphEditor:") {
                c->toggleGraphEditor();
                return;
            }
            getoolsdf::ctxmenu& mm = st().ctx[c];
            // Item 0 is Stop Graph Editor and item 1 the separator, so the first object item, at
            // index 2, maps to dicts entry 0.
            const int i = static_cast<int>(&it - mm.menu->items.data()) - 2;
            if (i >= 0 && i < static_cast<int>(mm.dicts.size())) graphObjectAction(&mm.dicts[static_cast<std::size_t>(i)]);
        };
        return true;
    };
    g.menu_reset = [](ginfodf* gi) {
        if (gi->controller == nullptr) return;
        if (gi->editing) st().ctx[gi->controller].creating = false;
        else st().ctx.erase(gi->controller);
    };
    g.menu_add = [](ginfodf* gi, int index, const std::string& label, const std::string& action,
                    const std::string& command) {
        TVGraphWindowController* c = gi->controller;
        if (c == nullptr) return;
        getoolsdf::ctxmenu& m = st().ctx[c];
        if (m.menu) {
            // The separator is added with the first object item only, so a menu without object
            // items consists of the single stop entry.
            if (m.menu->items.size() == 1) m.menu->add_separator();
            m.menu->add({label, "graphObjectAction:", 0, "", true, false});
            m.dicts.push_back({label, action, command});
        }
        // The same entry also feeds the Object menu, even when no contextual menu is being made.
        // An index without a matching item there is ignored.
        tvkit::menu& om = objectMenu();
        const int at = TVGraphWindowController::objectMenuItemIndex(om, index);
        if (at >= 0 && at < static_cast<int>(st().objectDicts.size()))
            st().objectDicts[static_cast<std::size_t>(at)] = {label, action, command};
    };
    g.menu_clear = [](ginfodf* gi) {
        for (auto& d : st().objectDicts) d.clear();
        if (gi->controller != nullptr) st().ctx[gi->controller].dicts.clear();
    };
    g.menu_show = [](ginfodf* gi) {
        TVGraphWindowController* c = gi->controller;
        if (c == nullptr) return;
        getoolsdf::ctxmenu& m = st().ctx[c];
        if (m.menu) tvkit::pop_up_menu(*m.menu, c->window(), m.x < 0 ? 0 : m.x, m.y < 0 ? 0 : m.y);
        // Opens the way for the next prepare, also when there was no menu to show.
        m.creating = false;
    };
}

// --- script steps ------------------------------------------------------------------------------

bool getools_script_step(const std::string& step) {
    std::istringstream in(step);
    std::string op, a;
    // False means the step was not handled: it is malformed, unknown, or names no open graph.
    if (!(in >> op >> a)) return false;
    if (op == "@dump" && a == "menu") {
        std::string which, f;
        if (!(in >> which >> f)) return false;
        tvkit::menu* m = which == "graph" ? &graphMenu() : which == "object" ? &objectMenu() : which == "play" ? &playMenu() : nullptr;
        if (m == nullptr) return false;
        // Brings the Object menu up to date first, as would happen before it opens, so the dump
        // shows the state for the current selection.
        if (m == &objectMenu()) objectMenuNeedsUpdate();
        return tvkit::dump_menu(*m, f);
    }
    if (a.rfind("graph:", 0) != 0) return false;
    ginfodf* gi = gifromname(a.c_str() + 6);
    TVGraphWindowController* c = gi != nullptr ? gi->controller : nullptr;
    if (c == nullptr) return false;
    if (op == "@gebutton") {
        int tag = 0;
        if (!(in >> tag) || c->geToolbar() == nullptr) return false;
        c->geToolbar()->selectButtonWithTag(tag);
        return true;
    }
    if (op == "@sheet") {
        TVGraphSaveRecordingWindowController* s = TVGraphSaveRecordingWindowController::current();
        std::string act, rest;
        if (s == nullptr || !(in >> act)) return false;
        std::getline(in, rest);
        // Only the one blank that divides the words is removed; further leading blanks belong to
        // the text.
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        if (act == "text") s->setText(rest);
        else if (act == "save") s->buttonAction(1);
        else if (act == "cancel") s->buttonAction(0);
        else return false;
        return true;
    }
    if (op == "@play") {
        std::string title;
        std::getline(in, title);
        if (!title.empty() && title[0] == ' ') title.erase(0, 1);
        // A title that cannot be activated is logged, yet the step counts as handled, so a script
        // can record a disabled item without failing.
        if (!playMenu().activate(title)) tvkit::log_line("script.log", "play " + title + ": disabled");
        return true;
    }
    return false;
}

}  // namespace talvo::gui::graphwin
