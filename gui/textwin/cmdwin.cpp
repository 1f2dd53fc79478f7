// The Command window: its edited text, its key commands (history recall,
// completion, function keys, --more-- answers), its submission into the key
// ring, the operations through which the rest of the program runs commands
// as typed, and its installation with the test step "@dump command F".
#include "gui/textwin/cmdwin.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <fstream>
#include <memory>
#include <vector>

#include "console/line_editor.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/poll.h"
#include "engine/core/base/prefs.h"
#include "engine/core/review.h"
#include "engine/core/startup.h"
#include "engine/graph/legacy/legacy_using.h"
#include "gui/base/appdelegate.h"
#include "gui/base/basehooks.h"
#include "gui/base/extensions.h"
#include "gui/base/menubar.h"
#include "gui/base/winctl.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/kit/tvkit_print_export.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/kit/tvkit_text.h"
#include "gui/kit/tvkit_windows.h"
#include "gui/textwin/keyring.h"
#include "gui/textwin/resultswin.h"
#include "gui/textwin/textview.h"
#include "gui/textwin/viewer.h"

namespace talvo::gui::textwin {

// --- the edited text ----------------------------------------------------------------
void cmdtextdf::set(const std::string& t) {
    text = t;
    cursor = sel0 = sel1 = text.size();
}

void cmdtextdf::insert(const std::string& s) {
    if (has_selection()) {
        text.erase(sel0, sel1 - sel0);
        cursor = sel0;
    }
    cursor = std::min(cursor, text.size());
    text.insert(cursor, s);
    cursor += s.size();
    sel0 = sel1 = cursor;
}

void cmdtextdf::backspace() {
    if (has_selection()) return insert("");
    if (cursor == 0) return;
    // A whole UTF-8 character.
    std::size_t from = cursor - 1;
    while (from > 0 && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) --from;
    text.erase(from, cursor - from);
    cursor = sel0 = sel1 = from;
}

void cmdtextdf::del() {
    if (has_selection()) return insert("");
    if (cursor >= text.size()) return;
    std::size_t to = cursor + 1;
    while (to < text.size() && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80) ++to;
    text.erase(cursor, to - cursor);
}

std::string strip_line_end(const std::string& text, bool* had) {
    std::size_t n = text.size();
    bool end = false;
    if (n >= 2 && text[n - 2] == '\r' && text[n - 1] == '\n') {
        n -= 2;
        end = true;
    } else if (n >= 1 && (text[n - 1] == '\r' || text[n - 1] == '\n')) {
        n -= 1;
        end = true;
    }
    if (had) *had = end;
    return text.substr(0, n);
}

namespace {

// The Command window's controller: its frame and visibility kept in the
// preference section "Command"; by default under Results as a first start
// lays the windows out, visibility not saved.
class TVCommandWindowController : public gui::TVWindowController {
public:
    using TVWindowController::TVWindowController;
    void setupDefaults() override {
        gui::first_start_frame("Command", &location_);
        visibility_ = -1;
        setFontInstance(defaultFixedFontName(), defaultFontSize());
    }
    // The font: "cfontname" and "fontsize" of the window's section after
    // the base's preferences; a size under 5 points keeps the default.
    void readPreferences() override {
        TVWindowController::readPreferences();
        char v[kPrefMaxValue + 1];
        prefget(preffiles.prefH, win_name_, "cfontname", "", v, sizeof v);
        const int size = prefgetnint(win_name_, "fontsize", int(defaultFontSize()));
        setFontInstance(v[0] ? v : defaultFixedFontName(), size >= 5 ? size : defaultFontSize());
    }
    void savePreferences() override {
        TVWindowController::savePreferences();
        prefsavenint(win_name_, "fontsize", int(fontsize_));
        prefsave(preffiles.prefH, win_name_, "cfontname", fontname_.c_str());
    }
    void setFontInstance(const std::string& name, double size);
    double fontSize() const { return fontsize_; }
    const std::string& fontName() const { return fontname_; }
    // One point larger; one point smaller, never below 5 (a font under 6
    // points is left alone).
    void makeTextBiggerAction() { setFontInstance(fontname_, fontsize_ + 1); }
    void makeTextSmallerAction() {
        if (fontsize_ >= 6) setFontInstance(fontname_, fontsize_ - 1);
    }

private:
    std::string fontname_ = "Monaco";
    double fontsize_ = 12;
};

// The window, its text view and the shared view record.
struct cmdwindf {
    std::unique_ptr<tvkit::window> win;
    std::unique_ptr<TVCommandWindowController> controller;
    std::unique_ptr<tvkit::text_view> tv;
    TVCommandView view;
    bool loaded = false;
    tvkit::script_runner* script = nullptr;
    void (*pump)() = nullptr;
    // Standard input that is not a terminal (a file or a pipe) types its
    // lines at the prompt when no script runs; its end ends the program.
    bool read_stdin = false;
    std::string stdin_part;  // bytes read after the last whole line
};
cmdwindf cmdwin;

void command_text_size(bool bigger) {
    if (!cmdwin.controller) return;
    if (bigger) cmdwin.controller->makeTextBiggerAction();
    else cmdwin.controller->makeTextSmallerAction();
}
double command_font_size() { return cmdwin.tv ? cmdwin.tv->font_size() : 0; }

void TVCommandWindowController::setFontInstance(const std::string& name, double size) {
    fontname_ = name;
    fontsize_ = size;
    if (cmdwin.tv) cmdwin.tv->set_font(name, size);
}

bool modal() { return polling.sstate != 0; }

// History line n (0 the newest) without touching the engine's command line,
// which holds the running command.
std::string history_line(int n) {
    if (curcmd.conslen <= 0) return "";
    std::vector<char> b(static_cast<std::size_t>(curcmd.conslen), '\0');
    if (rolloutb(n, b.data(), curcmd.conslen) == 0) return "";
    return b.data();
}

constexpr int kF1 = 0xF704;
// The key codes that recall earlier lines: Page Up and Control-R go back,
// Page Down and Control-B forward.
constexpr int kKeyPageUp = 11, kKeyPageDown = 12;
constexpr int kCtrlB = 'B' - '@', kCtrlR = 'R' - '@';

// Standard input is typed input when it is a file or a pipe; a program
// started with the null device (from the desktop) waits for its windows,
// except in test mode, where any input that is not a terminal is typed.
bool stdin_is_input() {
    struct stat st {};
    if (isatty(0) || fstat(0, &st) != 0) return false;
    return S_ISFIFO(st.st_mode) || S_ISREG(st.st_mode) || tvkit::test_mode();
}

// The next line of standard input into the ring; true when one was typed.
// At the end of the input the program ends.
bool feed_stdin_line() {
    for (;;) {
        if (const auto nl = cmdwin.stdin_part.find('\n'); nl != std::string::npos) {
            std::string line = cmdwin.stdin_part.substr(0, nl);
            cmdwin.stdin_part.erase(0, nl + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // A line the ring cannot take is refused whole (one beep).
            if (pkline(line)) return true;
            continue;
        }
        pollfd p{0, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) return false;
        char buf[65536];
        const ssize_t n = read(0, buf, sizeof buf);
        if (n < 0 && errno == EINTR) return false;
        if (n <= 0) {
            if (!cmdwin.stdin_part.empty()) {
                cmdwin.stdin_part += '\n';
                continue;
            }
            end_of_input();
        }
        cmdwin.stdin_part.append(buf, static_cast<std::size_t>(n));
    }
}

// The wait for a key: the script's next steps (typed lines only at the
// prompt), then the pump, which may block briefly until something arrives.
void wait_pass(bool at_prompt) {
    tvkit::script_runner* s = cmdwin.script;
    if (!s && cmdwin.read_stdin && at_prompt && feed_stdin_line()) return;
    if (s && !s->finished()) s->run(at_prompt);
    if (keys_waiting()) return;
    // A script that has ended ends the program at the prompt, as the end of
    // typed input does.
    if (s && s->finished() && !s->waiting() && at_prompt) end_of_input();
    if (cmdwin.pump) {
        cmdwin.pump();
    } else {
        tvkit::application& app = tvkit::application::shared();
        app.pass(s && s->waiting() ? 1 : 10);
    }
}

double command_font_size();
void command_text_size(bool bigger);

bool dump_command(const std::string& step) {
    // "@textsize Command bigger|smaller": the window's Text Bigger and Text
    // Smaller; "@dump commandfont F": the size the text view draws in.
    if (step == "@textsize Command bigger" || step == "@textsize Command smaller") {
        command_text_size(step.find("bigger") != std::string::npos);
        return true;
    }
    const std::string fonthead = "@dump commandfont ";
    if (step.compare(0, fonthead.size(), fonthead) == 0) {
        std::ofstream out(tvkit::out_dir() + "/" + step.substr(fonthead.size()));
        out << command_font_size() << '\n';
        return static_cast<bool>(out);
    }
    const std::string head = "@dump command ";
    if (step.compare(0, head.size(), head) != 0) return false;
    std::string f = step.substr(head.size());
    while (!f.empty() && f.back() == ' ') f.pop_back();
    if (f.empty()) return false;
    std::ofstream out(tvkit::out_dir() + "/" + f);
    out << command_window_text() << '\n';
    return static_cast<bool>(out);
}

}  // namespace

// --- the view -----------------------------------------------------------------------
TVCommandView* TVCommandView::sharedInstance() { return cmdwin.loaded ? &cmdwin.view : nullptr; }

tvkit::window* TVCommandView::window() const { return cmdwin.win.get(); }

void TVCommandView::changed() {
    if (cmdwin.tv) cmdwin.tv->set_text(edit.text);
    const bool typing = typing_;
    typing_ = false;
    if (edit.text == undo_[undo_at_].text) {
        undo_[undo_at_] = edit;
        return;
    }
    undo_.resize(undo_at_ + 1);
    if (typing && typed_last_ && undo_at_ > 0) {
        undo_[undo_at_] = edit;
    } else {
        undo_.push_back(edit);
        ++undo_at_;
    }
    typed_last_ = typing;
}

void TVCommandView::show_step() {
    edit = undo_[undo_at_];
    typed_last_ = false;
    if (cmdwin.tv) cmdwin.tv->set_text(edit.text);
}

void TVCommandView::undo() {
    if (!canUndo()) return;
    --undo_at_;
    show_step();
}

void TVCommandView::redo() {
    if (!canRedo()) return;
    ++undo_at_;
    show_step();
}

void TVCommandView::enterCommand(const std::string& text, bool submit_it) {
    edit.set(text);
    changed();
    if (submit_it) submit();
}

void TVCommandView::clear() {
    edit.set("");
    changed();
}

void TVCommandView::submit() {
    // The whole line or nothing: a line the ring cannot take stays here.
    if (!pkline(edit.text)) return;
    clear();
    undo_.assign(1, cmdtextdf{});
    undo_at_ = 0;
    typed_last_ = false;
}

void TVCommandView::smartInsertString(const std::string& raw) {
    if (modal()) return;
    bool send = false;
    const std::string text = strip_line_end(raw, &send);
    if (edit.has_selection()) edit.insert("");
    if (edit.cursor > 0 && edit.text[edit.cursor - 1] != ' ') edit.insert(" ");
    edit.insert(text);
    if (edit.cursor < edit.text.size() && edit.text[edit.cursor] != ' ') edit.insert(" ");
    changed();
    if (send) submit();
}

bool TVCommandView::shouldChangeText(const std::string& replacement) {
    if (keyring.talvo_waiting) {
        // At --more--: the key answers the pause.
        if (!replacement.empty()) pk(static_cast<unsigned char>(replacement[0]));
        return false;
    }
    // Typing joins the step before while it goes on where that typing
    // ended, nothing selected.
    const bool goes_on = !edit.has_selection() && edit.cursor == typed_end_;
    edit.insert(replacement);
    typed_end_ = edit.cursor;
    typing_ = !replacement.empty();
    if (!goes_on) typed_last_ = false;
    changed();
    return true;
}

bool TVCommandView::doCommandBySelector(const tvkit::key_event& k, const char* selector) {
    const std::string sel = selector ? selector : "-";
    if (sel == "insertTab:") {
        if (keyring.talvo_waiting || edit.has_selection()) return true;
        char out[kComplBufSize] = "";
        const std::string upto = edit.text.substr(0, edit.cursor);
        if (expand_line(upto.c_str(), out, static_cast<int>(upto.size())) > 0) {
            edit.insert(out);
            changed();
        } else {
            makeabeep();
        }
        return true;
    }
    if (sel == "insertBacktab:") return true;
    if (sel == "insertNewline:") {
        if (keyring.talvo_waiting) {
            pk(kKeyReturn);
            return true;
        }
        roc = -1;
        submit();
        return true;
    }
    if (sel == "cancelOperation:") {
        clear();
        return true;
    }
    // Shifted navigation keys scroll the Results window.
    if (k.shift && k.code != 0)
        if (auto* r = TVResultsWindowController::sharedInstance(); r && r->view().handleNavigationKey(k)) return true;
    if (keyring.talvo_waiting) {
        pk(kKeyPage);
        return true;
    }
    const int c = k.code;
    if ((c == kCtrlR && k.command) || (c == kKeyPageUp && !k.command)) {
        const std::string line = history_line(roc + 1);
        if (!line.empty()) {
            ++roc;
            enterCommand(line, false);
        }
        return true;
    }
    if ((c == kCtrlB && k.command) || (c == kKeyPageDown && !k.command)) {
        if (roc == -1) return true;
        --roc;
        if (roc == -1) clear();
        else enterCommand(history_line(roc), false);
        return true;
    }
    if (c >= kF1 && c < kF1 + 10) {
        std::vector<char> b(static_cast<std::size_t>(std::max(curcmd.conslen, 2)), '\0');
        loadfbuf(b.data(), static_cast<int>(b.size()), 351 + (c - kF1));
        smartInsertString(b.data());
        return true;
    }
    // The editing keys of the line.
    if (sel == "deleteBackward:") edit.backspace();
    else if (sel == "deleteForward:") edit.del();
    else if (sel == "moveLeft:" || sel == "moveBackward:") {
        if (edit.cursor > 0) --edit.cursor;
        while (edit.cursor > 0 && (static_cast<unsigned char>(edit.text[edit.cursor]) & 0xC0) == 0x80) --edit.cursor;
        edit.sel0 = edit.sel1 = edit.cursor;
    } else if (sel == "moveRight:" || sel == "moveForward:") {
        if (edit.cursor < edit.text.size()) ++edit.cursor;
        while (edit.cursor < edit.text.size() && (static_cast<unsigned char>(edit.text[edit.cursor]) & 0xC0) == 0x80)
            ++edit.cursor;
        edit.sel0 = edit.sel1 = edit.cursor;
    } else if (sel == "moveToBeginningOfParagraph:" || sel == "scrollToBeginningOfDocument:") {
        edit.cursor = edit.sel0 = edit.sel1 = 0;
    } else if (sel == "moveToEndOfParagraph:" || sel == "scrollToEndOfDocument:") {
        edit.cursor = edit.sel0 = edit.sel1 = edit.text.size();
    } else if (sel == "deleteToEndOfParagraph:") {
        edit.text.erase(edit.cursor);
    } else {
        return false;
    }
    changed();
    return true;
}

void TVCommandView::commandViewKeyDown(const tvkit::key_event& k) {
    // A key that neither edits nor types (Control or Shift pressed alone on
    // the way to a menu's key) leaves the keyboard with its window.
    if (modal() || (k.code == 0 && k.text.empty())) return;
    if (cmdwin.win) cmdwin.win->make_key_and_order_front();
    if (k.code != 0) {
        const bool control = k.command && k.code >= 1 && k.code <= 26;
        doCommandBySelector(k, tvkit::selector_for_key(k.code, control));
    } else if (!k.text.empty()) {
        shouldChangeText(k.text);
    }
}

std::string path_argument(const std::string& path, std::string* why) {
    for (const char c : path) {
        const char* reason = c == '\r'   ? "The name holds a carriage return."
                             : c == '\n' ? "The name holds a line end."
                             : c == '\0' ? "The name holds a NUL byte."
                             : static_cast<unsigned char>(c) == 255 ? "The name holds byte 255."
                                                                    : nullptr;
        if (reason) {
            if (why) *why = reason;
            return {};
        }
    }
    // A '"' followed by a '\'' would end the compound quotes early.
    if (path.find("\"'") != std::string::npos) {
        if (why) *why = "The name holds a double quote followed by a single quote.";
        return {};
    }
    std::string body;
    for (const char c : path) {
        if (c == '`' || c == '$') body += '\\';
        body += c;
    }
    if (path.find('"') != std::string::npos) return "`\"" + body + "\"'";
    return "\"" + body + "\"";
}

bool TVCommandView::outputFilename(const std::string& path, const char* prefix, const char* suffix) {
    std::string why;
    const std::string arg = path_argument(path, &why);
    if (arg.empty()) {
        tvkit::alert a;
        a.style = "warning";
        a.headline = "Unable to open file!";
        a.text = why;
        a.buttons = {{"OK", 1, true}};
        tvkit::run_alert(a);
        return false;
    }
    std::string ext;
    if (const auto dot = path.rfind('.'); dot != std::string::npos && path.find('/', dot) == std::string::npos)
        ext = path.substr(dot + 1);
    for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::string pre = prefix ? prefix : "";
    std::string suf = suffix ? suffix : "";
    if (pre.empty()) {
        if (ext == "dta") {
            if (datastate.updata) {
                tvkit::alert a;
                a.style = "warning";
                a.headline = "Do you want to save the changes you made to your data?";
                a.buttons = {{"Save", 1, false}, {"Cancel", 0, true}, {"Don't Save", 2, false}};
                const int answer = tvkit::run_alert(a);
                if (answer != 2) return false;
                suf = ", clear";
            }
            pre = "use";
        } else if (ext == "gph") {
            pre = gph_open_command(path.c_str());
        } else if (ext == "do") {
            pre = "do";
        } else if (ext == "log" || ext == "tmcl" || ext == "tvhlp" || ext == "hlp") {
            // Shown in a Viewer as a view request: nothing is typed.
            wininfodf* wi = getawi();
            const std::string topic = "\"" + path + "\"";
            donewtopic(&wi, topic.c_str(), vk_view);
            return true;
        } else if (gui::appstate.edit_file && gui::appstate.edit_file(path)) {
            // Another kind the Do-file Editor takes (ado, dlg, kova …).
            return true;
        } else {
            // Other kinds open in windows not built here.
            if (startup.sinit_state == 19) {
                tvkit::alert a;
                a.style = "warning";
                a.headline = "Unable to recognize extension or open file!";
                a.text = "Please select another file.";
                a.buttons = {{"OK", 1, true}};
                tvkit::run_alert(a);
            }
            return false;
        }
    }
    submitCommand(pre + " " + arg + suf);
    return true;
}

// --- the contextual menu ------------------------------------------------------------
tvkit::menu* TVCommandView::menuForEvent() {
    static std::unique_ptr<tvkit::menu> m;
    if (m) return m.get();
    m = std::make_unique<tvkit::menu>("Contextual Menu");
    m->add({"Cut", "cut:", 0, "", true, false});
    m->add({"Copy", "copy:", 0, "", true, false});
    m->add({"Paste", "paste:", 0, "", true, false});
    m->add({"Clear", "clear:", 0, "", true, false});
    m->add_separator();
    m->add({"Select All", "selectAll:", 0, "", true, false});
    m->validate = [this](const tvkit::menu_item& it) { return validateMenuItem(it); };
    m->perform = [this](tvkit::menu_item& it) {
        const std::string& s = it.selector;
        if (s == "cut:" || s == "copy:") {
            const std::string picked = edit.text.substr(edit.sel0, edit.sel1 - edit.sel0);
            tvkit::pasteboard_write(tvkit::board::general, {{"text/plain", picked}});
            if (s == "cut:") shouldChangeText("");
        } else if (s == "paste:") {
            std::string text;
            if (tvkit::pasteboard_read(tvkit::board::general, "text/plain", &text)) shouldChangeText(text);
        } else if (s == "clear:") {
            clear();
        } else if (s == "selectAll:") {
            edit.sel0 = 0;
            edit.sel1 = edit.cursor = edit.text.size();
            changed();
        }
    };
    return m.get();
}

tvkit::menu& TVCommandView::editMenu() {
    static std::unique_ptr<tvkit::menu> m;
    if (m) return *m;
    m = std::make_unique<tvkit::menu>("Edit");
    gui::add_edit_items(*m);
    m->add_separator();
    m->add({"Make Text Bigger", "makeTextBiggerAction:", 0, "+", true, false});
    m->add({"Make Text Smaller", "makeTextSmallerAction:", 0, "-", true, false});
    m->validate = [this](const tvkit::menu_item& it) {
        if (it.selector == "undo:") return canUndo() && !keyring.talvo_waiting;
        if (it.selector == "redo:") return canRedo() && !keyring.talvo_waiting;
        if (it.selector == "makeTextBiggerAction:" || it.selector == "makeTextSmallerAction:") return true;
        if (it.selector == "delete:") return edit.has_selection();
        return validateMenuItem(it);
    };
    m->perform = [this](tvkit::menu_item& it) {
        const std::string& s = it.selector;
        if (s == "undo:") undo();
        else if (s == "redo:") redo();
        else if (s == "makeTextBiggerAction:" || s == "makeTextSmallerAction:") command_text_size(s == "makeTextBiggerAction:");
        else if (s == "delete:") shouldChangeText("");
        else menuForEvent()->perform(it);
    };
    return *m;
}

bool TVCommandView::validateMenuItem(const tvkit::menu_item& it) const {
    const std::string& s = it.selector;
    if (s == "clear:" || s == "selectAll:") return !edit.text.empty();
    if (s == "cut:" || s == "copy:") return edit.has_selection();
    if (s == "paste:") return gui::canPastePlainText();
    return true;
}

void TVCommandView::show(bool flag) {
    if (!cmdwin.win) return;
    if (flag) cmdwin.win->make_key_and_order_front();
    else cmdwin.win->order_out();
}

// --- C-level operations -----------------------------------------------------------------
int len_command_text() {
    TVCommandView* v = TVCommandView::sharedInstance();
    return v ? static_cast<int>(std::min<std::size_t>(v->edit.text.size(), 0xFFFF)) : 0;
}

void replace_text_command_window(const char* bytes, int length) {
    if (TVCommandView* v = TVCommandView::sharedInstance())
        v->enterCommand(std::string(bytes ? bytes : "", static_cast<std::size_t>(std::max(length, 0))), false);
}

void edit_enter() {
    if (TVCommandView* v = TVCommandView::sharedInstance()) v->submit();
}

void add_to_cwindow(const char* text, int) {
    if (TVCommandView* v = TVCommandView::sharedInstance()) v->smartInsertString(text ? text : "");
    else if (text && !modal()) pktype(text);
}

void show_command_window(bool flag) {
    if (TVCommandView* v = TVCommandView::sharedInstance()) v->show(flag);
}

void select_command_window() { show_command_window(true); }

bool command_window_frame(tvkit::rect* frame) {
    if (!cmdwin.win || !cmdwin.win->visible()) return false;
    *frame = cmdwin.win->frame();
    return true;
}

bool typed_from_stdin() { return cmdwin.read_stdin && !cmdwin.script; }

std::string command_window_text() {
    TVCommandView* v = TVCommandView::sharedInstance();
    return v ? v->edit.text : std::string();
}

void commandTextBigger() { command_text_size(true); }
void commandTextSmaller() { command_text_size(false); }
double commandFontSize() { return command_font_size(); }
std::string commandFontName() { return cmdwin.controller ? cmdwin.controller->fontName() : std::string(); }
void setCommandFont(const std::string& name, double size) {
    if (cmdwin.controller && !name.empty() && size >= 5) cmdwin.controller->setFontInstance(name, size);
}

void install_command_window(const cmdwin_install& with) {
    tvkit::script_runner* script = with.script;
    auto& h = gui::basehooks;
    h.command_window = []() -> tvkit::window* {
        TVCommandView* v = TVCommandView::sharedInstance();
        return v ? v->window() : nullptr;
    };
    h.open_file = [](const std::string& path) {
        TVCommandView* v = TVCommandView::sharedInstance();
        return v != nullptr && v->outputFilename(path, nullptr, nullptr);
    };
    h.submit_command = [](const std::string& command) {
        if (TVCommandView* v = TVCommandView::sharedInstance()) v->submitCommand(command);
    };
    tvkit::application& app = tvkit::application::shared();
    // Default place: 264 across and 560 down from the top left of the
    // screen, 578 by 52.
    const tvkit::rect screen = app.screen_frame();
    const tvkit::rect r{264, screen.h - 560 - 52, 578, 52};
    cmdwin.win = std::make_unique<tvkit::window>("Command", r);
    cmdwin.tv = std::make_unique<tvkit::text_view>(*cmdwin.win);
    // A click anywhere in the window gives its text the keyboard.
    cmdwin.tv->fill_window();
    cmdwin.view.roc = -1;
    cmdwin.loaded = true;
    cmdwin.tv->on_command = [](const tvkit::key_event& k, const char* sel) {
        cmdwin.view.doCommandBySelector(k, sel);
    };
    cmdwin.tv->on_insert = [](const std::string& bytes) { cmdwin.view.shouldChangeText(bytes); };
    tvkit::set_menu_for_event(cmdwin.win->content(), [](double, double) { return cmdwin.view.menuForEvent(); });
    cmdwin.win->add_menu(cmdwin.view.editMenu());
    cmdwin.win->should_close = [] {
        cmdwin.win->order_out();
        return false;
    };
    // Its place comes from the preferences (open by the time the windows
    // are set up); the application's end saves it with the others.
    cmdwin.controller = std::make_unique<TVCommandWindowController>(*cmdwin.win);
    cmdwin.controller->setupWindow();
    gui::appstate.controllers.push_back(cmdwin.controller.get());
    cmdwin.win->make_key_and_order_front();
    // An editor holding the program hides the input until it lets go.
    gui::appstate.modal_hooks.push_back([](bool modal, bool) { cmdwin.view.show(!modal); });

    keyring.beep = [] { tvkit::application::shared().beep(); };
    keyring.wait_pass = wait_pass;
    keyring.busy_out = with.talvo_busy;
    keyring.waiting_out = with.talvo_waiting;
    install_key_ring();

    cmdwin.pump = with.pump;
    cmdwin.read_stdin = stdin_is_input();
    cmdwin.script = script;
    if (script) {
        script->typed = [](const std::string& line) { cmdwin.view.enterCommand(line, true); };
        auto prev = script->extra;
        script->extra = [prev](const std::string& step) { return dump_command(step) || (prev && prev(step)); };
    }
}

}  // namespace talvo::gui::textwin
