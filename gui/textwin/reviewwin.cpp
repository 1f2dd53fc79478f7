// The Review window: its row model over the layer's table (rows added and
// removed one announcement each), its controller and preferences, the
// engine's entry points, and the test steps of the list windows.
#include "gui/textwin/reviewwin.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/base/frontend.h"
#include "engine/core/base/prefs.h"
#include "engine/core/base/runstate.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "gui/base/appdelegate.h"
#include "gui/base/basehooks.h"
#include "gui/base/extensions.h"
#include "gui/base/records.h"
#include "gui/base/winctl.h"
#include "gui/kit/tvkit_print_export.h"
#include "gui/textwin/cmdwin.h"
#include "gui/textwin/listwin.h"
#include "gui/textwin/varwin.h"

namespace talvo::gui::textwin {

reviewsetdf reviewset;

namespace {

constexpr double kIndexWidth = 34;

// The Review window: frame and visibility in the section "Review", the
// keyboard setting "revkeyboard" and the command column's width
// "commandwidth".
list_window_spec review_spec() {
    return {"Review",
            tvkit::rect{12, 318, 250, 239},
            "revkeyboard",
            &gui::gPrefs.revkeyboard,
            {{"command", "commandwidth", 116}},
            [] { return TVReviewView::sharedInstance() ? &TVReviewView::sharedInstance()->table() : nullptr; },
            true};
}

struct reviewwindf {
    std::unique_ptr<tvkit::window> win;
    std::unique_ptr<TVReviewView> view;
    std::unique_ptr<TVListWindowController> controller;
};
reviewwindf reviewwin;

std::string value_of(const tvkit::row_dictionary& row, const std::string& key) {
    for (const auto& [k, v] : row)
        if (k == key) return v;
    return {};
}
bool has_key(const tvkit::row_dictionary& row, const std::string& key) {
    return std::any_of(row.begin(), row.end(), [&](const auto& kv) { return kv.first == key; });
}

TVCommandView* command_view() { return TVCommandView::sharedInstance(); }

}  // namespace

// --- the view ----------------------------------------------------------------------------------

TVReviewView::TVReviewView(tvkit::window& w) : win_(w) {
    table_ = std::make_unique<tvkit::table>(
        w, std::vector<tvkit::table_column>{{"index", "#", kIndexWidth}, {"command", "Command", 116}});
    // The commands take the window's width.
    table_->set_last_column_fills(true);
    table_->cell_colour = [this](long row, const std::string&, tvkit::rgb* c) {
        if (!isRed(row)) return false;
        *c = {255, 0, 0};
        return true;
    };
    table_->clicked = [this](long, const tvkit::key_event& held) { mouseDown(1, held.command); };
    table_->double_action = [this](long) { mouseDown(2, false); };
    table_->on_key = [this](const tvkit::key_event& k) { return keyDown(k); };
    table_->menu_for_row = [this](long row) { return menu_for_clicked_row(*table_, row, contextMenu()); };
    table_->header_clicked = [this](const std::string& id) { sortDescriptorsDidChange(id); };
    // A drag carries the commands, each with its line end.
    table_->drag_text = [this](const std::vector<long>& rows) {
        dragAndDrop = true;
        return getStringsFromSet(rows, true);
    };
    initialize();
}

TVReviewView::~TVReviewView() = default;

TVReviewView* TVReviewView::sharedInstance() { return reviewwin.view.get(); }

void TVReviewView::initialize() {
    index = 0;
    command.clear();
    expectRC = false;
    dragAndDrop = false;
}

bool TVReviewView::isComment(const std::string& text) {
    const auto first = std::find_if(text.begin(), text.end(), [](unsigned char c) { return !std::isspace(c); });
    return first != text.end() && (*first == '*' || *first == '#');
}

void TVReviewView::removeRowsInRange(long first, long n) {
    if (first < 0 || n <= 0 || first >= count()) return;
    n = std::min(n, count() - first);
    items_.erase(items_.begin() + first, items_.begin() + first + n);
    table_->remove_rows(first, n);
}

void TVReviewView::setMaxEntries(int n) {
    // The oldest rows go: first put back in the running numbers' order.
    if (count() >= n) {
        sortByIndexPrototype();
        removeRowsInRange(0, count() / 10);
    }
}

void TVReviewView::sortRows() {
    std::vector<std::int64_t> kept;
    for (long r : table_->selected_rows()) kept.push_back(std::atoll(value_of(items_[std::size_t(r)], "index").c_str()));
    const std::string key = sortKey_;
    const bool up = ascending_;
    std::stable_sort(items_.begin(), items_.end(), [&](const tvkit::row_dictionary& a, const tvkit::row_dictionary& b) {
        if (key == "index") {
            const long long x = std::atoll(value_of(a, key).c_str()), y = std::atoll(value_of(b, key).c_str());
            return up ? x < y : y < x;
        }
        const std::string x = value_of(a, key), y = value_of(b, key);
        return up ? x < y : y < x;
    });
    table_->set_rows(items_);
    table_->set_sort_indicator(sortKey_, ascending_);
    std::vector<long> sel;
    for (long r = 0; r < count(); ++r)
        if (std::find(kept.begin(), kept.end(), std::atoll(value_of(items_[std::size_t(r)], "index").c_str())) != kept.end())
            sel.push_back(r);
    if (!sel.empty()) table_->select_rows(sel);
}

void TVReviewView::sortByIndexPrototype() {
    if (sortKey_ == "index" && ascending_) return;
    sortKey_ = "index";
    ascending_ = true;
    sortRows();
}

void TVReviewView::sortDescriptorsDidChange(const std::string& identifier) {
    if (identifier != "index" && identifier != "command") return;
    ascending_ = identifier == sortKey_ ? !ascending_ : true;
    sortKey_ = identifier;
    sortRows();
}

void TVReviewView::appendRowWithCString(const char* text, bool expect) {
    ++index;
    expectRC = expect;
    setMaxEntries(reviewset.maxreventries);
    const std::string t = text ? text : "";
    if (!expect) {
        tvkit::row_dictionary row{{"index", std::to_string(index)}, {"command", t}};
        if (cmdloop.globalrc != 0 && !isComment(t)) row.emplace_back("_rc", std::to_string(cmdloop.globalrc));
        addRow(std::move(row));
        return;
    }
    command = t;
}

void TVReviewView::recordRCValue(int rc) {
    if (!expectRC) return;
    tvkit::row_dictionary row{{"index", std::to_string(index)}, {"command", command}};
    if (rc != 0 && !isComment(command)) row.emplace_back("_rc", std::to_string(rc));
    command.clear();
    expectRC = false;
    addRow(std::move(row));
}

void TVReviewView::addRow(tvkit::row_dictionary row) {
    const std::pair<long, long> shown = table_->visible_rows();
    const bool bottom = count() == 0 || shown.second < 0 || shown.second >= count() - 1;
    items_.push_back(row);
    if (sortKey_ == "index" && ascending_)
        table_->add_row(std::move(row));
    else
        sortByIndexPrototype();  // a new command shows in the running numbers' order
    const double want = index > 9999 ? 46 : index > 999 ? 40 : 0;
    for (const tvkit::table_column& c : table_->columns())
        if (c.identifier == "index" && c.width < want) table_->set_column_width("index", want);
    if (bottom) scrollEnd();
}

void TVReviewView::scrollEnd() { table_->scroll_to_end(); }

std::string TVReviewView::commandOf(long row) const {
    return row >= 0 && row < count() ? value_of(items_[std::size_t(row)], "command") : std::string();
}

bool TVReviewView::isRed(long row) const {
    if (row < 0 || row >= count() || !has_key(items_[std::size_t(row)], "_rc")) return false;
    const std::vector<long> sel = table_->selected_rows();
    return std::find(sel.begin(), sel.end(), row) == sel.end();
}

std::string TVReviewView::getStringsFromSet(std::vector<long> rows, bool addLastEOL) const {
    std::sort(rows.begin(), rows.end());
    std::string out;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (k) out += '\n';
        out += commandOf(rows[k]);
    }
    if (addLastEOL && !rows.empty()) out += '\n';
    return out;
}

bool TVReviewView::typeSelectionThenReleaseFocus(bool focus, bool enter) {
    const std::vector<long> sel = table_->selected_rows();
    if (sel.empty()) return false;
    if (TVCommandView* v = command_view()) v->enterCommand(getStringsFromSet(sel, false), enter);
    if (focus && sel.size() == 1) select_command_window();
    return true;
}

void TVReviewView::mouseDown(int clicks, bool commandkey) {
    if (commandkey) win_.make_key_and_order_front();
    if (clicks == 1 && table_->selected_rows().size() > 1 && !dragAndDrop) {
        if (TVCommandView* v = command_view()) v->clear();
        return;
    }
    dragAndDrop = false;
    typeSelectionThenReleaseFocus(true, clicks >= 2);
}

bool TVReviewView::keyDown(const tvkit::key_event& k) {
    const bool selected = !table_->selected_rows().empty();
    if (gui::gPrefs.revkeyboard) {
        switch (list_window_key(k, selected, [this](bool enter) { typeSelectionThenReleaseFocus(false, enter); })) {
        case list_key::table: return false;
        case list_key::typed: return true;
        case list_key::other: break;
        }
    }
    if (TVCommandView* v = command_view()) v->commandViewKeyDown(k);
    return true;
}

// --- the contextual menu's actions ------------------------------------------------------------

void TVReviewView::copy() {
    const std::vector<long> sel = table_->selected_rows();
    if (sel.empty()) return;
    tvkit::pasteboard_write(tvkit::board::general, {{"text/plain", getStringsFromSet(sel, false)}});
}

void TVReviewView::deleteSelected() {
    std::vector<long> sel = table_->selected_rows();
    std::sort(sel.rbegin(), sel.rend());
    for (long r : sel) removeRowsInRange(r, 1);
    table_->select_rows({});
}

void TVReviewView::cut() {
    copy();
    deleteSelected();
}

void TVReviewView::selectAll() {
    std::vector<long> all(static_cast<std::size_t>(count()));
    for (long r = 0; r < count(); ++r) all[std::size_t(r)] = r;
    table_->select_rows(all);
}

void TVReviewView::clearAll() {
    items_.clear();
    table_->set_rows({});
    initialize();
}

void TVReviewView::doSelected() {
    std::vector<long> sel = table_->selected_rows();
    std::sort(sel.begin(), sel.end());
    std::vector<std::string> commands;
    for (long r : sel) commands.push_back(commandOf(r));
    if (TVCommandView* v = command_view())
        for (const std::string& c : commands) v->submitCommand(c);
}

void TVReviewView::sendToDofileEditor() {
    const std::vector<long> sel = table_->selected_rows();
    if (sel.empty()) return;
    if (!reviewset.new_dofile_with_text) {
        not_available("Do-file Editor");
        spoutflush();
        return;
    }
    reviewset.new_dofile_with_text(getStringsFromSet(sel, true));
}

bool TVReviewView::saveReview(bool all) {
    std::vector<long> rows;
    if (all)
        for (long r = 0; r < count(); ++r) rows.push_back(r);
    else
        rows = table_->selected_rows();
    tvkit::save_panel p;
    p.title = "Save Review Contents";
    p.name = "Untitled";
    p.types = {{"Do-file (*.do)", "*.do"}};
    if (!tvkit::run_save_panel(p)) return false;
    std::string why;
    if (tvkit::write_file_safely(p.path, getStringsFromSet(rows, true), &why)) return true;
    tvkit::alert a;
    a.style = "critical";
    a.headline = "The review could not be saved to \"" + p.path + "\".";
    a.text = why;
    a.buttons = {{"OK", 1, true}};
    tvkit::run_alert(a);
    return false;
}

bool TVReviewView::validateMenuItem(const tvkit::menu_item& it) const {
    const std::string& s = it.selector;
    const bool selected = !table_->selected_rows().empty();
    if (s == "cut:" || s == "copy:" || s == "delete:" || s == "sendToDofileEditor:" || s == "saveSelected:")
        return selected;
    if (s == "doSelected:") return selected && !gui::is_talvo_modal();
    if (s == "clearAll:" || s == "selectAll:" || s == "saveAll:") return count() > 0;
    return false;
}

tvkit::menu& TVReviewView::contextMenu() {
    if (menu_) return *menu_;
    menu_ = std::make_unique<tvkit::menu>("Contextual Menu");
    menu_->add({"Cut", "cut:", 0, "", true, false});
    menu_->add({"Copy", "copy:", 0, "", true, false});
    menu_->add({"Delete", "delete:", 0, "", true, false});
    menu_->add_separator();
    menu_->add({"Select All", "selectAll:", 0, "", true, false});
    menu_->add({"Clear All", "clearAll:", 0, "", true, false});
    menu_->add_separator();
    menu_->add({"Do Selected", "doSelected:", 0, "", true, false});
    menu_->add({"Send to Do-file Editor", "sendToDofileEditor:", 0, "", true, false});
    menu_->add_separator();
    menu_->add({"Save All...", "saveAll:", 0, "", true, false});
    menu_->add({"Save Selected...", "saveSelected:", 0, "", true, false});
    menu_->validate = [this](const tvkit::menu_item& it) { return validateMenuItem(it); };
    menu_->perform = [this](tvkit::menu_item& it) {
        const std::string& s = it.selector;
        if (s == "cut:") cut();
        else if (s == "copy:") copy();
        else if (s == "delete:") deleteSelected();
        else if (s == "selectAll:") selectAll();
        else if (s == "clearAll:") clearAll();
        else if (s == "doSelected:") doSelected();
        else if (s == "sendToDofileEditor:") sendToDofileEditor();
        else if (s == "saveAll:") saveReview(true);
        else if (s == "saveSelected:") saveReview(false);
    };
    return *menu_;
}

// --- the C entry points --------------------------------------------------------------------------

void rollin_review(const char* text, int expectrc) {
    if (TVReviewView* v = TVReviewView::sharedInstance()) v->appendRowWithCString(text, expectrc != 0);
}

void record_rc_value() {
    if (TVReviewView* v = TVReviewView::sharedInstance()) v->recordRCValue(int(cmdloop.globalrc));
}

void set_maxreview(int n) {
    reviewset.maxreventries = n;
    if (TVReviewView* v = TVReviewView::sharedInstance()) v->setMaxEntries(n);
}

void set_revkeyboard(bool on) { gui::gPrefs.revkeyboard = on ? 1 : 0; }

// --- test steps ----------------------------------------------------------------------------------

bool dump_table(tvkit::table& t, const std::string& file) {
    std::ofstream f(tvkit::out_dir() + "/" + file);
    const std::vector<long> sel = t.selected_rows();
    for (long r = 0; r < t.row_count(); ++r) {
        if (std::find(sel.begin(), sel.end(), r) != sel.end()) f << '*';
        bool red = false;
        for (std::size_t i = 0; i < t.columns().size(); ++i) {
            const std::string& id = t.columns()[i].identifier;
            std::string v;
            t.value(r, id, &v);
            f << (i ? "\t" : "") << v;
            tvkit::rgb c;
            if (t.cell_colour && t.cell_colour(r, id, &c) && c.r == 255 && c.g == 0 && c.b == 0) red = true;
        }
        if (red) f << "\tred";
        f << '\n';
    }
    return bool(f);
}

tvkit::menu* menu_for_clicked_row(tvkit::table& t, long row, tvkit::menu& m) {
    if (row >= 0) {
        const std::vector<long> sel = t.selected_rows();
        if (std::find(sel.begin(), sel.end(), row) == sel.end()) t.select_rows({row});
    }
    return &m;
}

bool select_rows_step(tvkit::table& t, const std::vector<std::string>& w, const std::function<void(int)>& click) {
    std::vector<long> rows;
    bool twice = false;
    for (std::size_t i = 2; i < w.size(); ++i) {
        if (w[i] == "double") {
            twice = true;
            continue;
        }
        const long r = std::atol(w[i].c_str());
        if (r < 1 || r > t.row_count()) return false;
        rows.push_back(r - 1);
    }
    t.select_rows(rows);
    click(1);
    if (twice) click(2);
    return true;
}

bool review_script_step(const std::string& step) {
    std::istringstream in(step);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    TVReviewView* v = TVReviewView::sharedInstance();
    if (w.size() == 3 && w[0] == "@header")
        if (tvkit::table* t = list_table(w[1])) return t->click_header(w[2]);
    if (!v || w.size() < 3 || w[0] != "@select" || w[1] != "Review") return false;
    return select_rows_step(v->table(), w, [v](int clicks) { v->mouseDown(clicks, false); });
}

void install_review_window(tvkit::script_runner* script) {
    gui::appstate.window_setups.push_back(
        [] { make_list_window(reviewwin.win, reviewwin.controller, reviewwin.view, review_spec()); });
    // A user item's "XEQ save" with the Review window key saves its rows
    // (File > Save there saves the dataset).
    gui::basehooks.key_save.push_back({nullptr, nullptr, [](bool) {
                                           if (!reviewwin.win || !reviewwin.win->is_key() || !reviewwin.view)
                                               return false;
                                           reviewwin.view->saveReview(true);
                                           return true;
                                       }});
    frontend().rollin_review = rollin_review;
    frontend().record_rc_value = record_rc_value;
    if (script) {
        auto prev = script->extra;
        script->extra = [prev](const std::string& s) {
            std::istringstream in(s);
            std::string op, what, title, file;
            in >> op >> what >> title >> file;
            if (op == "@dump" && what == "table" && !file.empty())
                if (tvkit::table* t = list_table(title)) return dump_table(*t, file);
            // The rows in view: "first last count", rows from 1 (0 0 N: none).
            if (op == "@dump" && what == "shown" && !file.empty())
                if (tvkit::table* t = list_table(title)) {
                    const std::pair<long, long> v = t->visible_rows();
                    std::ofstream f(tvkit::out_dir() + "/" + file);
                    f << v.first + 1 << ' ' << v.second + 1 << ' ' << t->row_count() << '\n';
                    return bool(f);
                }
            // The columns' drawn widths, a line each ("name width"), then
            // "rows W right R content C hbar H vbar V": the width the rows
            // are drawn in, the table's right edge, the window content's
            // width, and the scroll bars shown (1) or not (0).
            if (op == "@dump" && what == "columns" && !file.empty())
                if (tvkit::table* t = list_table(title)) {
                    const tvkit::table::shown_layout l = t->layout();
                    std::ofstream f(tvkit::out_dir() + "/" + file);
                    for (std::size_t i = 0; i < l.widths.size() && i < t->columns().size(); ++i)
                        f << t->columns()[i].identifier << ' ' << l.widths[i] << '\n';
                    f << "rows " << l.row_width << " right " << l.right << " content "
                      << l.content << " hbar " << l.horizontal_bar << " vbar "
                      << l.vertical_bar << '\n';
                    return bool(f);
                }
            return review_script_step(s) || (prev && prev(s));
        };
    }
}

tvkit::table* list_table(const std::string& title) {
    if (title == "Review" && TVReviewView::sharedInstance()) return &TVReviewView::sharedInstance()->table();
    if (title == "Variables" && TVVariablesView::sharedInstance()) return &TVVariablesView::sharedInstance()->table();
    return nullptr;
}

}  // namespace talvo::gui::textwin
