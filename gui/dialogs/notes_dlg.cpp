// The notes editor (see notes_dlg.h): the table of an owner's notes read from
// its characteristics, the note field, adding and dropping through the notes
// command and editing a note's characteristic in place.
#include "gui/dialogs/notes_dlg.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/core/base/chars.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/cmdloop.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "gui/base/alerts.h"
#include "gui/base/poll.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_controls.h"
#include "gui/kit/tvkit_tables.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/kit/tvkit_windows.h"
#include "gui/textwin/resultswin.h"
#include "gui/textwin/varwin.h"

namespace talvo::gui::dialogs {

namespace {

// Counts of note0 at or above this are read as no notes.
constexpr int kNotesMax = 10000;

std::string owner_name(int vidx) {
    if (vidx >= 1 && vidx <= dataset.nvar) return dataset.varlist[vidx - 1];
    return "_dta";
}

// The system's date and time texts: " 8 Dec  2026" and "09:05:01".
void date_and_time(std::string* date, std::string* time) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char d[32], h[32];
    std::snprintf(d, sizeof d, "%2d %s %5d", t.tm_mday, months[t.tm_mon], t.tm_year + 1900);
    std::snprintf(h, sizeof h, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    *date = d;
    *time = h;
}

// Runs a command line as typed, echoing it at output level 1 first; its
// return code. The line must fit the command-line buffer.
int notes_output_cmd(const std::string& line) {
    if (!curcmd.console || static_cast<long>(line.size()) >= curcmd.conslen) return 1;
    tokholddf hold;
    borrow_gettok(&hold);
    // Programs read their arguments from the command-line buffer: the line
    // goes there, and what the buffer held comes back afterwards.
    const std::string saved = curcmd.console;
    std::snprintf(curcmd.console, static_cast<std::size_t>(curcmd.conslen), "%s", line.c_str());
    settok(curcmd.console);
    const char* t = gettok(prsestd);
    stccpy(curcmd.cmd, t, sizeof curcmd.cmd);
    {
        outlev_keeper k;
        outlevs.c_outlev = 1;
        spout21(line.c_str());
        newline();
    }
    const int rc = curcmd.cmd[0] ? selreq() : 0;
    dataset.nvar = dataset.i_nvar;
    spoutflush();
    std::snprintf(curcmd.console, static_cast<std::size_t>(curcmd.conslen), "%s", saved.c_str());
    return_gettok(&hold);
    return rc;
}

class TVNotesDialog {
public:
    explicit TVNotesDialog(int vidx);
    ~TVNotesDialog();
    void run();
    bool step(const std::vector<std::string>& w, const std::string& rest);

private:
    int notesMax() const;
    std::string noteStringFromIndex(int n) const;
    long rows() const { return notesMax() + (adding_ ? 1 : 0); }
    std::string cell(long r, int col) const;
    void reload();
    void selectionDidChange();
    void addAction();
    void textDidEndEditing(std::string text);
    void dropAction();
    void closeAction();
    long selected() const;
    void run_pending();
    long note_limit() const;
    void too_long() const;

    int vidx_ = 0;
    bool adding_ = false, done_ = false;
    std::string owner_;
    std::unique_ptr<tvkit::window> win_;
    std::unique_ptr<tvkit::table> view_;
    std::vector<std::unique_ptr<tvkit::control>> controls_;
    tvkit::control *add_ = nullptr, *remove_ = nullptr, *edit_ = nullptr;
    // Commands of the buttons and the note field: an event never runs a
    // command itself, so they wait for the dialog's loop, outside the pump.
    std::vector<std::string> pending_;
};

TVNotesDialog* current = nullptr;

TVNotesDialog::TVNotesDialog(int vidx) : vidx_(vidx), owner_(owner_name(vidx)) {
    const std::string title = vidx > 0 ? "Define notes for variable '" + owner_ + "'" : "Define notes for Data";
    const tvkit::rect s = tvkit::application::shared().screen_frame();
    win_ = std::make_unique<tvkit::window>(title, tvkit::rect{s.x + (s.w - 480) / 2, s.y + (s.h - 380) / 2, 480, 380});
    win_->set_name("notes");
    view_ = std::make_unique<tvkit::table>(*win_, std::vector<tvkit::table_column>{{"index", "#", 50}, {"notes", "Notes", 410}});
    view_->identifier = "table";
    view_->selection_changed = [this] { selectionDidChange(); };
    auto make = [this](tvkit::control_kind k, tvkit::rect r, const std::string& title, const std::string& id) {
        controls_.push_back(std::make_unique<tvkit::control>(*win_, k, r, title));
        controls_.back()->identifier = id;
        return controls_.back().get();
    };
    edit_ = make(tvkit::control_kind::text_field, {10, 270, 460, 60}, "", "edit");
    edit_->action = [this](tvkit::control& c) { textDidEndEditing(c.text()); };
    add_ = make(tvkit::control_kind::button, {10, 340, 80, 28}, "+", "add");
    add_->action = [this](tvkit::control&) { addAction(); };
    remove_ = make(tvkit::control_kind::button, {96, 340, 80, 28}, "-", "remove");
    remove_->action = [this](tvkit::control&) { dropAction(); };
    make(tvkit::control_kind::button, {380, 340, 90, 28}, "Close", "close")->action = [this](tvkit::control&) {
        closeAction();
    };
    win_->on_close = [this] { done_ = true; };
    reload();
    selectionDidChange();
}

TVNotesDialog::~TVNotesDialog() {
    view_->selection_changed = nullptr;
    controls_.clear();
    view_.reset();
}

void TVNotesDialog::run() {
    win_->make_key_and_order_front();
    tvkit::application::shared().run_modal([this] { return !done_; },
                                           [this] {
                                               gui::run_after_pump();
                                               run_pending();
                                           });
    run_pending();
}

void TVNotesDialog::run_pending() {
    if (pending_.empty()) return;
    const std::vector<std::string> lines = std::move(pending_);
    pending_.clear();
    for (const std::string& line : lines) notes_output_cmd(line);
    // The commands' errors are theirs to report; the table is read again
    // whatever they did.
    reload();
    selectionDidChange();
}

// note0 read as atoi does; no notes when empty or at kNotesMax or more.
int TVNotesDialog::notesMax() const {
    const char* t = stcharptr(owner_.c_str(), "note0");
    if (!t || !*t) return 0;
    const int n = std::atoi(t);
    return n < 0 || n >= kNotesMax ? 0 : n;
}

std::string TVNotesDialog::noteStringFromIndex(int n) const {
    const std::string name = "note" + std::to_string(n);
    const char* t = stcharptr(owner_.c_str(), name.c_str());
    return t ? t : "";
}

std::string TVNotesDialog::cell(long r, int col) const {
    const int max = notesMax();
    const std::string text = adding_ && r == max ? "" : noteStringFromIndex(static_cast<int>(r) + 1);
    if (col == 0) return adding_ || !text.empty() ? std::to_string(r + 1) : "";
    return text;
}

// The rows read again; the selected row stays selected while it is there.
void TVNotesDialog::reload() {
    const long r = view_ ? selected() : -1;
    view_->set_source(rows(), [this](long r, int col) { return cell(r, col); });
    if (r >= 0 && r < rows()) view_->select_rows({r});
}

long TVNotesDialog::selected() const {
    const std::vector<long> s = view_->selected_rows();
    return s.empty() ? -1 : s.front();
}

void TVNotesDialog::selectionDidChange() {
    const long r = selected();
    if (r < 0) {
        edit_->set_text("");
    } else {
        view_->scroll_to_row(r);
        edit_->set_text(adding_ && r == notesMax() ? "" : noteStringFromIndex(static_cast<int>(r) + 1));
    }
    edit_->set_enabled(r >= 0);
    if (!adding_) remove_->set_enabled(r >= 0);
}

// The longest note: what a characteristic holds, and what "notes OWNER: "
// leaves of the command line and of the program's arguments.
long TVNotesDialog::note_limit() const {
    const long head = static_cast<long>(owner_.size()) + 8;
    return std::min<long>({static_cast<long>(kCharTextMax), curcmd.conslen - 1 - head, curcmd.macrolen - 1 - head});
}

void TVNotesDialog::too_long() const {
    gui::bigalert(gui::kAlertStop, "The note is too long.",
                  ("A note may hold at most " + std::to_string(note_limit()) + " characters.").c_str());
}

void TVNotesDialog::addAction() {
    adding_ = true;
    add_->set_enabled(false);
    remove_->set_enabled(false);
    reload();
    view_->select_rows({notesMax()});
    selectionDidChange();
}

void TVNotesDialog::textDidEndEditing(std::string text) {
    const long r = selected();
    std::string date, time;
    date_and_time(&date, &time);
    if (adding_) {
        adding_ = false;
        add_->set_enabled(true);
        remove_->set_enabled(true);
        if (!text.empty()) {
            text = notes_expand_ts(text, date, time);
            edit_->set_text(text);
            // A note too long for a characteristic, or for the command
            // line and the program's arguments, is refused whole, never cut
            // into a command of another meaning.
            if (static_cast<long>(text.size()) > note_limit()) {
                too_long();
            } else {
                pending_.push_back("notes " + owner_ + ": " + text);
            }
        }
        reload();
        selectionDidChange();
        return;
    }
    if (r < 0 || text.empty()) return;  // a note goes only by dropping it
    const int n = static_cast<int>(r) + 1;
    text = notes_expand_ts(text, date, time);
    edit_->set_text(text);
    if (text == noteStringFromIndex(n)) return;
    if (static_cast<long>(text.size()) > note_limit()) {
        too_long();
        return;
    }
    if (charsave(owner_.c_str(), ("note" + std::to_string(n)).c_str(), text.c_str()) != 0) return;
    reload();
    {
        outlev_keeper k;
        outlevs.c_outlev = 1;
        spout21(("- note " + std::to_string(n) + " for '" + owner_ + "' modified to \"" + text + "\"").c_str());
        newline();
        spoutflush();
    }
}

void TVNotesDialog::dropAction() {
    const long r = selected();
    if (r < 0 || adding_) return;
    tvkit::alert a;
    a.style = "critical";
    a.headline = "Are you sure you want to drop note " + std::to_string(r + 1) + "?";
    a.buttons = {{"Drop Note", 1, false}, {"Cancel", 0, true}};
    if (tvkit::run_alert(a) != 1) return;
    pending_.push_back("notes drop " + owner_ + " in " + std::to_string(r + 1));
}

void TVNotesDialog::closeAction() {
    done_ = true;
    win_->order_out();
}

bool TVNotesDialog::step(const std::vector<std::string>& w, const std::string& rest) {
    if (w.size() >= 3 && w[0] == "@notes" && w[1] == "select") {
        const long n = std::atol(w[2].c_str());
        view_->select_rows(n > 0 ? std::vector<long>{n - 1} : std::vector<long>{});
        selectionDidChange();
        return true;
    }
    if (w.size() >= 2 && w[0] == "@notes" && w[1] == "edit") {
        if (!edit_->enabled()) return false;
        // The text as typed, whole (the field itself may hold less).
        edit_->set_text(rest);
        textDidEndEditing(rest);
        return true;
    }
    // "@bench notes F [N]": N edits of the selected note (two texts in
    // turn), each with the table read again and drawn; the median
    // milliseconds of one.
    if ((w.size() == 3 || w.size() == 4) && w[0] == "@bench" && w[1] == "notes") {
        if (selected() < 0) return false;
        const int n = w.size() == 4 ? std::max(1, std::atoi(w[3].c_str())) : 20;
        auto& app = tvkit::application::shared();
        std::vector<double> ms;
        for (int i = 0; i < n; ++i) {
            const std::string text = i % 2 ? "edited B" : "edited A";
            const auto t0 = std::chrono::steady_clock::now();
            edit_->set_text(text);
            textDidEndEditing(text);
            while (app.pass(-1)) {
            }
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        std::sort(ms.begin(), ms.end());
        std::ofstream(tvkit::out_dir() + "/" + w[2]) << "reload " << ms[ms.size() / 2] << '\n';
        return true;
    }
    if (w.size() == 4 && w[0] == "@dump" && w[1] == "table" && w[2] == "notes") {
        std::ofstream f(tvkit::out_dir() + "/" + w[3]);
        for (long r = 0; r < view_->row_count(); ++r) f << cell(r, 0) << '\t' << cell(r, 1) << '\n';
        return bool(f);
    }
    return false;
}

}  // namespace

std::string notes_expand_ts(const std::string& text, const std::string& date, const std::string& time) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(" TS ", from)) != std::string::npos;) {
        out.append(text, from, at - from);
        out += " " + date + " " + time + " ";
        from = at + 4;
    }
    return out + text.substr(from);
}

int notes_dlg_wrk(int owner) {
    if (current) return 0;
    textwin::TVResultsWindowController::queueRefresh();
    {
        auto d = std::make_unique<TVNotesDialog>(owner);
        current = d.get();
        d->run();
        current = nullptr;
    }
    textwin::TVResultsWindowController::queueRefresh();
    return 0;
}

int notes_dlg() {
    if (dataset.nvar == 0) {
        outlev_keeper keep;
        outlevs.c_outlev = 3;
        spout21("no variables defined\n");
        return 111;
    }
    return notes_dlg_wrk(0);
}

bool notes_script_step(const std::string& s) {
    if (!current) return false;
    std::istringstream in(s);
    std::vector<std::string> w;
    for (std::string t; in >> t;) w.push_back(t);
    std::string rest;
    if (w.size() >= 2 && w[1] == "edit") {
        const std::size_t at = s.find("edit");
        rest = at + 5 <= s.size() ? s.substr(at + 5) : "";
    }
    return !w.empty() && current->step(w, rest);
}

void install_notes_dialog(tvkit::script_runner* script) {
    textwin::varwinstate.notes_dialog = notes_dlg_wrk;
    if (!script) return;
    auto prev = script->extra;
    script->extra = [prev](const std::string& s) { return notes_script_step(s) || (prev && prev(s)); };
}

}  // namespace talvo::gui::dialogs
