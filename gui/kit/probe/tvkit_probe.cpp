// tvkit-probe SCRIPT: a test program that plays a script of steps through
// the layer, adding steps of its own that make windows, text views, alerts,
// timers, passes and font measures, and logging what happens to probe.log
// in the test output folder.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <map>
#include <memory>
#include <sstream>

#include "gui/kit/tvkit.h"

// Printing, page set-up, many-colour GIFs and documents (tvkit_probe_docs.cpp).
bool document_probe_step(const std::string& s, bool* ok);

namespace {

using tvkit::rgb;

// What a script has made for one named window. Members are destroyed in reverse order, so the box,
// the controls, the text view and the menus go before the window they were built on; keep w first.
struct probe_window {
    std::unique_ptr<tvkit::window> w;
    std::unique_ptr<tvkit::menu> m, more, inner;
    std::unique_ptr<tvkit::text_view> text;
    rgb fill{255, 255, 255};
    // Single pixels painted over the fill in the order they were added, so a later dot covers an
    // earlier one at the same place.
    std::vector<std::pair<tvkit::rect, rgb>> dots;
    std::vector<std::unique_ptr<tvkit::control>> controls;
    tvkit::control_box box;
};
// Looked up by the name a script gives. Drawing callbacks keep pointers to entries, which hold
// because a map does not move its nodes when others are added. Test with count before using the
// index operator, which would make an entry with a null window.
std::map<std::string, probe_window> windows;
// A timer's number in the log is its index here plus one, and its callback finds it by that index.
// Entries are therefore appended and left in place, even once invalidated, until main clears the
// list.
std::vector<std::unique_ptr<tvkit::timer>> timers;
// The window is declared first so that the table, built on it, is destroyed before it.
struct probe_table {
    std::unique_ptr<tvkit::window> w;
    std::unique_ptr<tvkit::table> t;
};
// Kept apart from the plain windows: a name made by a table step is not known to the steps that
// look in the windows map.
std::map<std::string, probe_table> tables;

void plog(const std::string& line) { tvkit::log_line("probe.log", line); }

// Empty pieces are kept and the result has at least one element: "a,,b" gives three pieces and an
// empty string gives one empty piece. Callers rely on this when they read element 0 without a
// check.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> v;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            v.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    v.push_back(cur);
    return v;
}

std::unique_ptr<tvkit::menu> probe_menu() {
    auto m = std::make_unique<tvkit::menu>("Probe");
    m->add({"One", "probeAction:", 1, "1", true, false});
    m->add({"Two", "probeAction:", 2, "2", true, false});
    m->add_separator();
    m->add({"Check", "probeAction:", 3, "", true, false});
    // Item Two is refused, so a script can check that a disabled item or its key does nothing.
    m->validate = [](const tvkit::menu_item& it) { return it.tag != 2; };
    // The tick is flipped before the log line is written; the log names just the tag, not the new
    // state.
    m->perform = [](tvkit::menu_item& it) {
        if (it.tag == 3) it.checked = !it.checked;
        plog("action " + std::to_string(it.tag));
    };
    return m;
}

// Shared by the on-screen draw callback and by the PDF and image steps, so a file shows the same
// fill and dots as the window. The fill must come first or it would cover the dots.
void draw_window(const probe_window& p, tvkit::painter& g) {
    g.fill_rect(p.w->content().bounds(), p.fill);
    for (const auto& [r, c] : p.dots) g.fill_rect(r, c);
}

void log_written(const std::string& file, bool ok, const std::string& why) {
    plog(ok ? "wrote " + file : "failed " + file + ": " + why);
}

// A target: a path as given when absolute, else in the output folder.
std::string out_path(const std::string& f) { return !f.empty() && f[0] == '/' ? f : tvkit::out_dir() + "/" + f; }

// A steady clock, so a change of the system time cannot distort a measured interval. Its zero
// point is arbitrary: use differences between two readings.
double now_ms() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// When the file cannot be opened the result is false and the caller's string is left as it was.
// Binary mode keeps the bytes exact.
bool read_file(const std::string& path, std::string* bytes) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream o;
    o << f.rdbuf();
    *bytes = o.str();
    return true;
}

// The name is joined to the output folder even if it starts with a slash, unlike the targets of
// the PDF and image steps.
bool write_file(const std::string& name, const std::string& bytes) {
    std::ofstream f(tvkit::out_dir() + "/" + name, std::ios::binary);
    f << bytes;
    return bool(f);
}

// Uses find rather than the index operator so that asking for an unknown name gives null and
// leaves no empty entry behind.
tvkit::table* find_table(const std::string& name) {
    auto it = tables.find(name);
    return it == tables.end() ? nullptr : it->second.t.get();
}

// Rows from 1 in scripts, from 0 in the layer.
std::vector<long> script_rows(std::istringstream& in) {
    // Reads numbers to the end of the step or to the first word that is not a number: "1 3" gives
    // rows 0 and 2. No numbers gives an empty list, which callers pass on as it is.
    std::vector<long> rows;
    for (long n; in >> n;) rows.push_back(n - 1);
    return rows;
}

// Makes a table under this name or replaces the one already there. The identifiers serve as both
// column keys and titles.
void new_table(tvkit::application& app, const std::string& name, const std::vector<std::string>& ids) {
    probe_table& p = tables[name];
    // The old table goes before its window is replaced; assigning the window first would destroy
    // it under a table still built on it.
    p.t.reset();
    p.w = std::make_unique<tvkit::window>(name, tvkit::rect{100, 100, 600, 400});
    std::vector<tvkit::table_column> cols;
    for (const std::string& id : ids) cols.push_back({id, id, 80});
    p.t = std::make_unique<tvkit::table>(*p.w, std::move(cols));
    // The name is captured by value because these callbacks outlive this call and its reference
    // parameter.
    p.t->selection_changing = [name] { plog("selection changing " + name); };
    p.t->selection_changed = [name] { plog("selection changed " + name); };
    p.w->make_key_and_order_front();
    app.pass(-1);
}

// Writes one line for each row: an asterisk if it is selected, then the cells parted by tabs. A
// cell without a value stays empty but keeps its tab, so the columns still line up.
bool dump_table(const tvkit::table& t, const std::string& file) {
    std::string out;
    const std::vector<long> sel = t.selected_rows();
    for (long r = 0; r < t.row_count(); ++r) {
        if (std::find(sel.begin(), sel.end(), r) != sel.end()) out += '*';
        for (std::size_t i = 0; i < t.columns().size(); ++i) {
            std::string b;
            if (i) out += '\t';
            if (t.value(r, t.columns()[i].identifier, &b)) out += b;
        }
        out += '\n';
    }
    return write_file(file, out);
}

// Runs one table step; false tells the caller that the step was malformed or named an unknown
// table. The two steps that make tables are handled before the lookup, since their table need not
// exist yet.
bool table_step(tvkit::application& app, const std::string& op, std::istringstream& in) {
    std::string name;
    if (!(in >> name)) return false;
    if (op == "@table") {
        std::string ids;
        if (!(in >> ids)) return false;
        new_table(app, name, split(ids, ','));
        return true;
    }
    if (op == "@bigtable") {
        long rows;
        int cols;
        // Zero rows is a legal big table, but it needs at least one column.
        if (!(in >> rows >> cols) || rows < 0 || cols < 1) return false;
        std::vector<std::string> ids;
        for (int c = 1; c <= cols; ++c) ids.push_back("c" + std::to_string(c));
        new_table(app, name, ids);
        // Cell text is computed when asked for, not stored, so a huge row count costs no memory
        // here. Row 0, column 1 reads "1:2".
        tables[name].t->set_source(rows, [](long r, int c) { return std::to_string(r + 1) + ":" + std::to_string(c + 1); });
        app.pass(-1);
        return true;
    }
    tvkit::table* t = find_table(name);
    if (!t) return false;
    if (op == "@row") {
        std::string rest;
        // The rest of the line is taken whole so that values may hold spaces. A comma parts the
        // pairs, so a value cannot contain one.
        std::getline(in, rest);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        tvkit::row_dictionary row;
        if (!rest.empty())
            for (const std::string& kv : split(rest, ',')) {
                // Cut at the first equals sign, so "a=1=2" gives column a the value "1=2". A pair
                // without the sign fails the step before the row is added, leaving the table
                // unchanged.
                const auto eq = kv.find('=');
                if (eq == std::string::npos) return false;
                row.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
            }
        t->add_row(std::move(row));
        return true;
    }
    if (op == "@select") {
        t->select_rows(script_rows(in));
        return true;
    }
    if (op == "@dragrows") {
        std::string col;
        if (!(in >> col)) return false;
        const std::vector<long> rows = script_rows(in);
        t->drag_rows(rows, col == "*" ? "" : col);
        return true;
    }
    if (op == "@item") {
        std::string col, b;
        if (!(in >> col)) return false;
        const std::vector<long> sel = t->selected_rows();
        // Reports the first selected row alone. The test for an empty selection must come first,
        // as it guards front(); b is used just when value() has filled it.
        plog("item " + (!sel.empty() && t->value(sel.front(), col, &b) ? b : std::string("none")));
        return true;
    }
    if (op == "@scroll") {
        long row;
        if (!(in >> row)) return false;
        // The time logged covers the scroll, the pass after it and the query for the visible rows,
        // in rounded milliseconds.
        const double t0 = now_ms();
        t->scroll_to_row(row - 1);
        app.pass(-1);
        // The layer's rows count from 0, so both ends are raised by one to match the numbering of
        // scripts.
        const auto [first, last] = t->visible_rows();
        plog("shown " + std::to_string(first + 1) + " " + std::to_string(last + 1) + " in " +
             std::to_string(std::lround(now_ms() - t0)));
        return true;
    }
    return false;
}

// Gives the first control with this identifier, in order of creation. If a script reuses an
// identifier, the later control cannot be reached by name.
tvkit::control* find_control(probe_window& p, const std::string& id) {
    for (auto& c : p.controls)
        if (c->identifier == id) return c.get();
    return nullptr;
}

// Default stream formatting: up to six significant digits and no trailing zeros, so 24 prints as
// "24" and 0.5 as "0.5". std::to_string would print "24.000000", so changing this changes the logs
// and dumps.
std::string number(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

bool checkable(tvkit::control_kind k) {
    return k == tvkit::control_kind::toggle || k == tvkit::control_kind::checkbox || k == tvkit::control_kind::radio;
}

// Runs one control step. Each begins with a window name, which is checked with count so that the
// lookup below cannot create an empty window.
bool control_step(const std::string& op, std::istringstream& in) {
    std::string t;
    if (!(in >> t) || !windows.count(t)) return false;
    probe_window& p = windows[t];
    if (op == "@control") {  // @control W ID KIND [TITLE]
        static const std::map<std::string, tvkit::control_kind> kinds = {
            {"button", tvkit::control_kind::button},     {"toggle", tvkit::control_kind::toggle},
            {"checkbox", tvkit::control_kind::checkbox}, {"radio", tvkit::control_kind::radio},
            {"popup", tvkit::control_kind::popup},       {"field", tvkit::control_kind::text_field},
            {"secure", tvkit::control_kind::secure_field}, {"number", tvkit::control_kind::number_field},
            {"label", tvkit::control_kind::label},       {"progress", tvkit::control_kind::progress},
            {"stepper", tvkit::control_kind::stepper}};
        std::string id, kind, title;
        if (!(in >> id >> kind) || !kinds.count(kind)) return false;
        std::getline(in, title);
        if (!title.empty() && title[0] == ' ') title.erase(0, 1);
        // Controls are stacked by how many exist already: the first is at y 10, the third at 70. A
        // toolbar's pop-up control is in the same list and takes up a place as well.
        const double y = 10 + 30 * double(p.controls.size());
        auto c = std::make_unique<tvkit::control>(*p.w, kinds.at(kind), tvkit::rect{10, y, 160, 24}, title);
        c->identifier = id;
        // What is logged depends on the kind: on or off for those that hold a state, the number
        // for number fields and steppers, and the text for the others.
        c->action = [](tvkit::control& c) {
            plog("action " + c.identifier + " " +
                 (checkable(c.kind()) ? (c.state() ? "on" : "off")
                  : c.kind() == tvkit::control_kind::number_field || c.kind() == tvkit::control_kind::stepper
                      ? number(c.value())
                      : c.text()));
        };
        // The list holds pointers, so the control itself stays put when the list grows, and
        // references to it given out earlier remain good.
        p.controls.push_back(std::move(c));
        return true;
    }
    if (op == "@radios" || op == "@boxed") {
        // The controls are gathered before anything is done with them, so one unknown identifier
        // fails the step without grouping or boxing the others.
        std::vector<tvkit::control*> cs;
        for (std::string id; in >> id;) {
            tvkit::control* c = find_control(p, id);
            if (!c) return false;
            cs.push_back(c);
        }
        if (op == "@radios") tvkit::group_radios(cs);
        else
            for (tvkit::control* c : cs) p.box.add(*c);
        return true;
    }
    if (op == "@box") {
        // The word "on" enables the box; whatever else is given disables it.
        std::string on;
        if (!(in >> on)) return false;
        p.box.set_enabled(on == "on");
        return true;
    }
    // From here on the steps act on one existing control, named after the window.
    std::string id;
    if (!(in >> id)) return false;
    tvkit::control* c = find_control(p, id);
    if (!c) return false;
    if (op == "@press") {
        c->perform_click();
        return true;
    }
    // @set W ID enable|value|bounds|items|select|text ARGS
    std::string what, a;
    if (!(in >> what)) return false;
    // The argument is the rest of the line, less one leading space, so texts and item names may
    // contain spaces.
    std::getline(in, a);
    if (!a.empty() && a[0] == ' ') a.erase(0, 1);
    // Just "yes" enables. In the value and select cases below, text that does not start with a
    // number counts as 0, as atof and atoi have it, and does not fail the step.
    if (what == "enable") c->set_enabled(a == "yes");
    else if (what == "value") c->set_value(std::atof(a.c_str()));
    else if (what == "bounds") {
        // Both bounds are needed; with one missing the step fails and the control keeps its old
        // range.
        std::istringstream b(a);
        double lo, hi;
        if (!(b >> lo >> hi)) return false;
        c->set_bounds(lo, hi);
    } else if (what == "items") c->set_items(split(a, ','));
    else if (what == "select") c->select(std::atoi(a.c_str()));
    else if (what == "text") c->set_text(a);
    else return false;
    return true;
}

// Writes a line for each control with six fields parted by tabs: identifier, enabled, state, text,
// value and selected index. The index is the layer's own, without the plus one used for rows and
// tabs elsewhere.
bool dump_controls(probe_window& p, const std::string& file) {
    std::string out;
    for (const auto& c : p.controls)
        out += c->identifier + "\t" + (c->enabled() ? "enabled" : "disabled") + "\t" + (c->state() ? "on" : "off") +
               "\t" + c->text() + "\t" + number(c->value()) + "\t" + std::to_string(c->selected_index()) + "\n";
    return write_file(file, out);
}

// --- widgets II: toolbars, menu buttons, tool strips, outlines, more controls,
// pop-ups, cursors, tracking areas, scroll views, live resize ----------------------
struct probe_outline {
    std::unique_ptr<tvkit::outline> o;
    // The children of an item, in display order. The outline does not own this data: it asks for
    // it through callbacks, so a change here shows when the layer next asks.
    std::map<long, std::vector<long>> kids;
    std::map<long, tvkit::row_dictionary> rows;
    // Counts calls of both the children and the row callback.
    long asked = 0;
};
// The further widgets of one window, entered under the window's name at its first such step. They
// are built on a window owned by the other map, so this map has to be emptied before that one, as
// main does.
struct probe_widgets {
    std::unique_ptr<tvkit::toolbar> bar;
    std::map<std::string, bool> answers;  // what validateToolbarItem: says (yes by default)
    // Declared before the menu buttons, which keep a bare pointer to it, so that the buttons are
    // destroyed first.
    std::unique_ptr<tvkit::menu> button_menu, context;
    std::map<std::string, std::unique_ptr<tvkit::menu_button>> menu_buttons;
    std::unique_ptr<tvkit::tool_strip> strip;
    // Declared after the strip so that the tools are destroyed before it, the same order that the
    // step making a strip follows by hand.
    std::vector<std::unique_ptr<tvkit::control>> tools;
    std::unique_ptr<probe_outline> outline;
    std::map<std::string, std::unique_ptr<tvkit::combo_box>> combos;
    // One count for all the combo boxes of the window; it grows for the life of the entry and is
    // not reset when a box is replaced.
    long combo_asked = 0;
    std::map<std::string, std::unique_ptr<tvkit::colour_well>> wells;
    std::map<std::string, std::unique_ptr<tvkit::tab_view>> tabs;
    std::map<std::string, std::unique_ptr<tvkit::search_field>> searches;
    std::map<std::string, std::unique_ptr<tvkit::scroller>> scrollers;
    std::map<std::string, std::unique_ptr<tvkit::image_button>> image_buttons;
    std::unique_ptr<tvkit::drawer> drawer;
    std::unique_ptr<tvkit::scroll_view> scroll;
    int tracks = 0;
};
std::map<std::string, probe_widgets> widgets2;

// Keeps the good pairs and reports a bad one through ok: "a=1,b" gives a row with a alone and ok
// false. An empty string is a valid empty row.
tvkit::row_dictionary parse_row(const std::string& kvs, bool* ok) {
    tvkit::row_dictionary row;
    *ok = true;
    if (kvs.empty()) return row;
    for (const std::string& kv : split(kvs, ',')) {
        const auto eq = kv.find('=');
        if (eq == std::string::npos) *ok = false;
        else row.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
    }
    return row;
}

// Removes just the one space that follows the previous word; further leading spaces belong to the
// text.
std::string rest_of(std::istringstream& in) {
    std::string rest;
    std::getline(in, rest);
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    return rest;
}

// A file of one colour, for the three-image buttons.
std::string colour_png(const std::string& name, rgb c) {
    // The file goes to the output folder and replaces one of the same name. The path is returned
    // because the buttons load their images from files.
    tvkit::image img(16, 16);
    img.draw([c](tvkit::painter& g) { g.fill_rect({0, 0, 16, 16}, c); });
    const std::string path = tvkit::out_dir() + "/" + name;
    img.save(path);
    return path;
}

// Writes one line for each visible row: an asterisk if selected, two spaces for each level, a
// mark, the name, a tab and the size. The mark is a dot for a leaf, a minus for an open item and a
// plus for a closed one, so a selected open item at level 1 starts with "*  - ".
bool dump_outline(const probe_outline& p, const std::string& file) {
    const tvkit::outline& o = *p.o;
    std::string out;
    const std::vector<long> sel = o.selected_rows();
    for (long r = 0; r < o.row_count(); ++r) {
        const long item = o.item_at_row(r);
        if (std::find(sel.begin(), sel.end(), r) != sel.end()) out += '*';
        out += std::string(std::size_t(2 * o.level_of_row(r)), ' ');
        out += !o.expandable(item) ? '.' : o.expanded(item) ? '-' : '+';
        out += ' ';
        // The same string serves both columns. It is added to the line just when value() succeeds,
        // so a missing size does not repeat the name.
        std::string b;
        if (o.value(r, "name", &b)) out += b;
        out += '\t';
        if (o.value(r, "size", &b)) out += b;
        out += '\n';
    }
    return write_file(file, out);
}

// The last handler that a step reaches, so an unknown operation ends here as false. Apart from the
// colour panel step, the first word after the operation must name an existing window.
bool widgets2_step(tvkit::application& app, const std::string& op, std::istringstream& in) {
    std::string t;
    if (op == "@colourpanel") {  // the shared panel's state
        const rgb c = tvkit::panel_colour();
        plog("panel " + std::string(tvkit::colour_panel_shown() ? "shown " : "hidden ") + std::to_string(c.r) + " " +
             std::to_string(c.g) + " " + std::to_string(c.b));
        return true;
    }
    if (!(in >> t) || !windows.count(t)) return false;
    probe_window& pw = windows[t];
    tvkit::window& w = *pw.w;
    // Makes the entry on first use. Callbacks below keep its address, which a map leaves unchanged
    // as other entries are added.
    probe_widgets& x = widgets2[t];
    if (op == "@toolbar") {  // @toolbar T ID[:toggle],...
        std::string list;
        if (!(in >> list)) return false;
        std::vector<tvkit::toolbar_item> items;
        std::vector<std::string> ids;
        for (const std::string& spec : split(list, ',')) {
            // "save:toggle" gives the identifier save and a toggle item; another word after the
            // colon is ignored. The identifier doubles as the tool tip.
            const auto f = split(spec, ':');
            tvkit::toolbar_item it;
            it.identifier = f[0];
            it.tool_tip = f[0];
            it.toggle = f.size() > 1 && f[1] == "toggle";
            items.push_back(it);
            ids.push_back(f[0]);
        }
        x.bar = std::make_unique<tvkit::toolbar>(w, "probe", std::move(items), ids);
        probe_widgets* px = &x;
        // Reads the current answers whenever the layer validates, so a later enable step takes
        // effect without rebuilding the toolbar. An item with no recorded answer is enabled.
        x.bar->validate = [px](const tvkit::toolbar_item& it) {
            auto a = px->answers.find(it.identifier);
            return a == px->answers.end() || a->second;
        };
        x.bar->perform = [](tvkit::toolbar_item& it) {
            plog("action " + it.identifier + (it.toggle ? (it.on ? " on" : " off") : ""));
        };
        return true;
    }
    if (op == "@toolview") {  // @toolview T ID: the item's view becomes a pop-up control "ID"
        std::string id;
        if (!(in >> id) || !x.bar || !x.bar->item(id)) return false;
        auto c = std::make_unique<tvkit::control>(w, tvkit::control_kind::popup, tvkit::rect{0, 0, 80, 24}, "");
        c->identifier = id;
        c->set_items({"a", "b"});
        x.bar->set_custom_view(id, *c);
        // The pop-up joins the window's ordinary controls, so the press and set steps and the
        // controls dump reach it by the item's identifier.
        pw.controls.push_back(std::move(c));
        return true;
    }
    if (op == "@limits") {  // @limits T MINW MINH MAXW MAXH
        double a, b, c, e;
        if (!(in >> a >> b >> c >> e)) return false;
        w.set_min_size(a, b);
        tvkit::set_max_size(w, c, e);
        // The limits are read back from the window rather than echoed from the script, so the log
        // shows what the layer holds.
        const tvkit::size_limits l = tvkit::limits_of(w);
        plog("limits " + number(l.min_w) + " " + number(l.min_h) + " " + number(l.max_w) + " " + number(l.max_h));
        return true;
    }
    if (op == "@enable") {
        std::string id, yes;
        if (!(in >> id >> yes)) return false;
        // Only stored here, so it may be given before the toolbar exists.
        x.answers[id] = yes == "yes";
        return true;
    }
    if (op == "@click") {  // @click T ID: an item of the toolbar
        std::string id;
        if (!(in >> id) || !x.bar || !x.bar->item(id)) return false;
        // A refused click is logged and the step still succeeds; a missing toolbar or item fails
        // it.
        if (!x.bar->click(id)) plog("click " + id + ": disabled");
        return true;
    }
    if (op == "@menubutton") {  // @menubutton T ID DELAY [noaction]: at 10,10 40x24 (flipped)
        std::string id, noaction;
        double delay;
        if (!(in >> id >> delay)) return false;
        in >> noaction;
        // One menu is made and shared by the window's menu buttons. Making it afresh for each
        // button would leave the earlier ones pointing at a destroyed menu.
        if (!x.button_menu) {
            x.button_menu = std::make_unique<tvkit::menu>("Button");
            x.button_menu->add({"Begin", "beginLog:", 1, "", true, false});
            x.button_menu->add({"Close", "closeLog:", 2, "", true, false});
            x.button_menu->perform = [](tvkit::menu_item& it) { plog("action " + it.title); };
        }
        // The place comes from the number of buttons already there: 10, 40, 70 and so on. Reusing
        // an identifier replaces the button but still counts the old one for the new position.
        const double y = 10 + 30 * double(x.menu_buttons.size());
        auto b = std::make_unique<tvkit::menu_button>(w, tvkit::rect{10, y, 40, 24}, id);
        b->identifier = id;
        b->delay = delay;
        b->pull_down = x.button_menu.get();
        b->set_tool_tip(id + " tip");
        // The optional last word leaves the action unset, for testing a button that has a menu and
        // nothing else.
        if (noaction != "noaction") b->action = [id] { plog("action " + id); };
        x.menu_buttons[id] = std::move(b);
        return true;
    }
    if (op == "@mbenable") {  // @mbenable T ID yes|no
        std::string id, yes;
        if (!(in >> id >> yes) || !x.menu_buttons.count(id)) return false;
        x.menu_buttons[id]->set_enabled(yes == "yes");
        return true;
    }
    if (op == "@tip") {  // @tip T ID: a menu button's tool tip now
        std::string id;
        if (!(in >> id) || !x.menu_buttons.count(id)) return false;
        plog("tip " + id + " '" + x.menu_buttons[id]->tool_tip() + "'");
        return true;
    }
    if (op == "@strip") {  // @strip T N TOOLWIDTH STRIPWIDTH: at 10,200 (flipped), 30 high
        int n;
        double tw, sw;
        if (!(in >> n >> tw >> sw) || n < 0) return false;
        x.tools.clear();  // the old tools first: the old strip holds their widgets
        x.strip = std::make_unique<tvkit::tool_strip>(w, tvkit::rect{10, 200, sw, 30});
        std::vector<tvkit::control*> cs;
        // With three tools 40 wide, they are made as t3 at x 80, t2 at 40 and t1 at 0, so the
        // numbers follow the position and not the order of making.
        for (int i = n - 1; i >= 0; --i) {  // made right to left: the strip sorts them
            auto c = std::make_unique<tvkit::control>(w, tvkit::control_kind::button, tvkit::rect{tw * i, 0, tw, 26},
                                                      "t" + std::to_string(i + 1));
            cs.push_back(c.get());
            x.tools.push_back(std::move(c));
        }
        x.strip->set_tools(cs);
        return true;
    }
    if (op == "@arrow") {
        std::string side;
        if (!(in >> side) || !x.strip) return false;
        // Just "left" scrolls left; another word scrolls right.
        x.strip->arrow_scroll(side == "left");
        return true;
    }
    if (op == "@outline") {  // @outline T IMAGECOL|- EDITCOL|-: columns name, size
        std::string image, edit;
        if (!(in >> image >> edit)) return false;
        // A new outline starts with no nodes: the data of the previous one goes with it, so node
        // steps must follow this step.
        x.outline = std::make_unique<probe_outline>();
        // The callbacks hold the address of the heap object, which stays the same while the entry
        // owns it.
        probe_outline* po = x.outline.get();
        po->o = std::make_unique<tvkit::outline>(w, std::vector<tvkit::table_column>{{"name", "Name", 120}, {"size", "Size", 80}});
        if (image != "-") po->o->image_column = image;
        if (edit != "-") po->o->editable_column = edit;
        // An unknown item has no children; find is used so that the question leaves no entry
        // behind.
        po->o->children = [po](long item) {
            ++po->asked;
            auto it = po->kids.find(item);
            return it == po->kids.end() ? std::vector<long>{} : it->second;
        };
        // An item without data gets an empty row, which the index operator also stores.
        po->o->row = [po](long item) {
            ++po->asked;
            return po->rows[item];
        };
        // Writes the edit back into the data, so the next request for the row returns the new
        // text. A column the node was not given is logged but not added.
        po->o->edited = [po](long item, const std::string& col, const std::string& bytes) {
            plog("edited " + std::to_string(item) + " " + col + " " + bytes);
            for (auto& [k, v] : po->rows[item])
                if (k == col) v = bytes;
        };
        return true;
    }
    if (op == "@node") {  // @node T PARENT ITEM K=V,...: the outline's data (seen when asked)
        long parent, item;
        if (!(in >> parent >> item) || !x.outline) return false;
        bool ok;
        // The row is replaced if the item exists already. A malformed pair fails the step at the
        // end, yet the good pairs have been stored and the item linked by then.
        x.outline->rows[item] = parse_row(rest_of(in), &ok);
        auto& v = x.outline->kids[parent];
        // Giving a node again updates its data without listing it twice under the parent, and it
        // keeps its place among its siblings.
        if (std::find(v.begin(), v.end(), item) == v.end()) v.push_back(item);
        return ok;
    }
    if (op == "@unnode") {  // @unnode T PARENT ITEM
        long parent, item;
        if (!(in >> parent >> item) || !x.outline) return false;
        // Only the link from this parent is removed; the item's row and its own children stay in
        // the data. The outline is not told, so a reload step is what makes it ask again.
        std::erase(x.outline->kids[parent], item);
        return true;
    }
    if (op == "@expand" || op == "@collapse" || op == "@reload" || op == "@rowfor") {
        long item;
        std::string more;
        if (!(in >> item) || !x.outline) return false;
        in >> more;
        tvkit::outline& o = *x.outline->o;
        // The optional word means "all" for expand and "children" for reload. A reload of item 0
        // without it reloads the whole outline; with it, item 0 goes to the single-item call like
        // the others.
        if (op == "@expand") o.expand(item, more == "all");
        else if (op == "@collapse") o.collapse(item);
        else if (op == "@reload" && item == 0 && more != "children") o.reload();
        else if (op == "@reload") o.reload_item(item, more == "children");
        else {
            // A negative row means that the item is not shown at present; otherwise the number is
            // raised by one for the script.
            const long r = o.row_for_item(item);
            plog("row " + (r < 0 ? std::string("none") : std::to_string(r + 1)));
        }
        app.pass(-1);
        return true;
    }
    if (op == "@edit") {  // @edit T ROW COL TEXT
        long row;
        std::string col;
        if (!(in >> row >> col) || !x.outline) return false;
        if (!x.outline->o->edit(row - 1, col, rest_of(in))) plog("edit refused");
        return true;
    }
    if (op == "@oselect") {
        if (!x.outline) return false;
        x.outline->o->select_rows(script_rows(in));
        return true;
    }
    if (op == "@combo") {  // @combo T ID a,b,c | #N
        std::string id, items;
        if (!(in >> id >> items)) return false;
        auto c = std::make_unique<tvkit::combo_box>(w, tvkit::rect{200, 10 + 30 * double(x.combos.size()), 150, 24});
        // "#500" makes 500 items whose text is produced on request and counted; otherwise the word
        // is a list parted by commas. Reading element 0 is sound because a successful extraction
        // yields at least one character.
        if (items[0] == '#') {
            probe_widgets* px = &x;
            c->set_source(std::atol(items.c_str() + 1), [px](long i) {
                ++px->combo_asked;
                return "item " + std::to_string(i + 1);
            });
        } else {
            c->set_items(split(items, ','));
        }
        c->action = [id](tvkit::combo_box& c) { plog("action " + id + " " + c.text() + " " + std::to_string(c.chosen() + 1)); };
        x.combos[id] = std::move(c);
        return true;
    }
    if (op == "@pick" || op == "@typein") {  // @pick T ID N (from 1) | @typein T ID TEXT
        std::string id;
        if (!(in >> id) || !x.combos.count(id)) return false;
        if (op == "@pick") {
            long n;
            if (!(in >> n)) return false;
            x.combos[id]->choose(n - 1);
        } else {
            x.combos[id]->set_text(rest_of(in));
        }
        // Logged after either step, so choosing and typing can be compared: the text, the chosen
        // number from 1, the item count and the requests so far.
        plog("combo " + id + " '" + x.combos[id]->text() + "' " + std::to_string(x.combos[id]->chosen() + 1) + " of " +
             std::to_string(x.combos[id]->item_count()) + ", asked " + std::to_string(x.combo_asked));
        return true;
    }
    if (op == "@well") {  // @well T ID R G B
        std::string id;
        int r, g, b;
        if (!(in >> id >> r >> g >> b)) return false;
        auto c = std::make_unique<tvkit::colour_well>(w, tvkit::rect{200, 150 + 30 * double(x.wells.size()), 40, 24});
        c->set_colour({r, g, b});
        c->action = [id](tvkit::colour_well& c) {
            const rgb k = c.colour();
            plog("action " + id + " " + std::to_string(k.r) + " " + std::to_string(k.g) + " " + std::to_string(k.b));
        };
        x.wells[id] = std::move(c);
        return true;
    }
    if (op == "@activate" || op == "@wellof" || op == "@wellenable") {
        std::string id, yes;
        if (!(in >> id) || !x.wells.count(id)) return false;
        tvkit::colour_well& c = *x.wells[id];
        // The operation left over, @wellof, changes nothing and logs the colour and whether the
        // well is active.
        if (op == "@activate") c.activate();
        else if (op == "@wellenable") {
            in >> yes;
            c.set_enabled(yes == "yes");
        } else {
            const rgb k = c.colour();
            plog("well " + id + " " + std::to_string(k.r) + " " + std::to_string(k.g) + " " + std::to_string(k.b) +
                 (c.active() ? " active" : ""));
        }
        return true;
    }
    if (op == "@tabs") {  // @tabs T ID A,B,C [REFUSED]
        std::string id, labels;
        // Tabs count from 1 in the test below, so -1 matches none and nothing is refused when the
        // number is left out.
        int refused = -1;
        if (!(in >> id >> labels)) return false;
        in >> refused;
        auto v = std::make_unique<tvkit::tab_view>(w, tvkit::rect{10, 300, 280, 30});
        for (const std::string& l : split(labels, ',')) v->add_tab(l);
        v->should_select = [refused](int i) { return i + 1 != refused; };
        v->will_select = [](int i) { plog("will select " + std::to_string(i + 1)); };
        v->did_select = [](int i) { plog("did select " + std::to_string(i + 1)); };
        x.tabs[id] = std::move(v);
        return true;
    }
    if (op == "@tab") {
        std::string id;
        int n;
        if (!(in >> id >> n) || !x.tabs.count(id)) return false;
        // The refusal is an extra line: the selected tab is logged either way, which shows whether
        // a refused choice left the old tab in place.
        if (!x.tabs[id]->select(n - 1)) plog("tab refused " + std::to_string(n));
        plog("tab " + std::to_string(x.tabs[id]->selected() + 1));
        return true;
    }
    if (op == "@search") {  // @search T ID TEMPLATE,...
        std::string id, tmpl;
        if (!(in >> id >> tmpl)) return false;
        auto f = std::make_unique<tvkit::search_field>(w, tvkit::rect{10, 340, 200, 24});
        f->set_menu_template(split(tmpl, ','));
        f->max_recents = 3;
        f->action = [id](tvkit::search_field& f) { plog("action " + id + " " + f.text()); };
        x.searches[id] = std::move(f);
        return true;
    }
    if (op == "@find" || op == "@searchmenu" || op == "@searchchoose" || op == "@searchpop") {
        std::string id;
        if (!(in >> id) || !x.searches.count(id)) return false;
        tvkit::search_field& f = *x.searches[id];
        if (op == "@find") {
            // The text has to be in the field before it is submitted, since the action logs the
            // field's text.
            f.set_text(rest_of(in));
            f.submit();
        } else if (op == "@searchpop") {
            f.show_menu();
        } else if (op == "@searchchoose") {
            const std::string title = rest_of(in);
            if (!f.choose(title)) plog("choose refused " + title);
        } else {
            std::string m;
            for (const std::string& s : f.menu_titles()) m += (m.empty() ? "" : "|") + s;
            plog("menu " + m);
        }
        return true;
    }
    if (op == "@scroller") {  // @scroller T ID POSITION PROPORTION
        std::string id;
        double pos, prop;
        if (!(in >> id >> pos >> prop)) return false;
        auto s = std::make_unique<tvkit::scroller>(w, tvkit::rect{260, 10, 16, 200}, true);
        s->set_knob(pos, prop);
        s->action = [id](tvkit::scroller& s) {
            plog("action " + id + " " + tvkit::part_name(s.hit_part()) + " " + number(s.position()) + " " +
                 number(s.proportion()));
        };
        x.scrollers[id] = std::move(s);
        return true;
    }
    if (op == "@hit") {  // @hit T ID PART [POSITION]
        std::string id, part;
        // Used when the step gives no position, as for the line and page parts.
        double pos = 0;
        if (!(in >> id >> part) || !x.scrollers.count(id)) return false;
        in >> pos;
        static const std::map<std::string, tvkit::scroller_part> parts = {
            {"decrement_line", tvkit::scroller_part::decrement_line}, {"increment_line", tvkit::scroller_part::increment_line},
            {"decrement_page", tvkit::scroller_part::decrement_page}, {"increment_page", tvkit::scroller_part::increment_page},
            {"knob", tvkit::scroller_part::knob}};
        if (!parts.count(part)) return false;
        x.scrollers[id]->hit(parts.at(part), pos);
        return true;
    }
    if (op == "@imagebutton") {  // @imagebutton T ID: red, green when pressed, blue when disabled; at 100,100 32x32
        std::string id;
        if (!(in >> id)) return false;
        // The three files have fixed names and colours, so further buttons write the same files
        // again with the same content.
        auto b = std::make_unique<tvkit::image_button>(w, tvkit::rect{100, 100, 32, 32}, colour_png("n.png", {255, 0, 0}),
                                                       colour_png("p.png", {0, 255, 0}), colour_png("d.png", {0, 0, 255}));
        b->action = [id] { plog("action " + id); };
        x.image_buttons[id] = std::move(b);
        return true;
    }
    if (op == "@imageenable") {
        std::string id, yes;
        if (!(in >> id >> yes) || !x.image_buttons.count(id)) return false;
        x.image_buttons[id]->set_enabled(yes == "yes");
        app.pass(-1);
        return true;
    }
    if (op == "@drawer") {  // @drawer T left|right|bottom SIZE | open | close | toggle
        std::string what;
        if (!(in >> what)) return false;
        // A side makes a new drawer in place of the old one; the other words act on the existing
        // drawer and fail when there is none.
        if (what == "left" || what == "right" || what == "bottom") {
            double size;
            if (!(in >> size)) return false;
            x.drawer = std::make_unique<tvkit::drawer>(
                w, what == "left" ? tvkit::edge::left : what == "right" ? tvkit::edge::right : tvkit::edge::bottom, size);
            return true;
        }
        if (!x.drawer) return false;
        if (what == "open") x.drawer->open();
        else if (what == "close") x.drawer->close();
        else if (what == "toggle") x.drawer->toggle();
        else return false;
        app.pass(-1);
        return true;
    }
    if (op == "@utility") {
        tvkit::make_utility_panel(w);
        return true;
    }
    if (op == "@child") {  // @child T PARENT
        std::string parent;
        if (!(in >> parent) || !windows.count(parent)) return false;
        // The parent comes first in this call, although the script names it second.
        tvkit::add_child_window(*windows[parent].w, w);
        return true;
    }
    if (op == "@moveto") {  // @moveto T X Y: the content's origin, as the program sets it
        double nx, ny;
        if (!(in >> nx >> ny)) return false;
        // Only the origin is to change, so the present size is read and passed back.
        const tvkit::rect r = w.content_rect();
        w.set_content_rect({nx, ny, r.w, r.h});
        app.pass(-1);
        return true;
    }
    if (op == "@animate") {  // @animate T X Y W H SECONDS
        double r[4], secs;
        if (!(in >> r[0] >> r[1] >> r[2] >> r[3] >> secs)) return false;
        // The call's end is reported by the callback, while the line after it logs whether an
        // animation is running straight after the start.
        tvkit::animate_frame(w, {r[0], r[1], r[2], r[3]}, secs, [] { plog("animation done"); });
        plog(std::string("animating ") + (tvkit::animating() ? "yes" : "no"));
        return true;
    }
    if (op == "@context") {  // a contextual menu on the content: Cut, Copy (refused), separator, Paste
        x.context = std::make_unique<tvkit::menu>("Context");
        x.context->add({"Cut", "cut:", 1, "", true, false});
        x.context->add({"Copy", "copy:", 2, "", true, false});
        x.context->add_separator();
        x.context->add({"Paste", "paste:", 3, "", true, false});
        x.context->validate = [](const tvkit::menu_item& it) { return it.tag != 2; };
        x.context->perform = [](tvkit::menu_item& it) { plog("action " + it.title); };
        // The click handler keeps this bare pointer, while the entry owns the menu; the menu has
        // to live as long as the handler may be called.
        tvkit::menu* m = x.context.get();
        tvkit::set_menu_for_event(w.content(), [m](double px, double py) {
            // Logged before the choice, so a click that gets no menu is recorded too: 30,40 gives
            // none, 60,40 gives the menu because one coordinate is outside the corner.
            plog("menu for " + number(px) + " " + number(py));
            return px < 50 && py < 50 ? nullptr : m;  // none in the lower left corner
        });
        return true;
    }
    if (op == "@cursor") {  // @cursor T X Y W H KIND | @cursor T: log the cursor
        double r[4];
        std::string kind;
        // The first number decides the form: without it the step asks for the current cursor, with
        // it a whole rectangle and a kind must follow.
        if (!(in >> r[0])) {
            plog(std::string("cursor ") + tvkit::cursor_name(tvkit::current_cursor(w.content())));
            return true;
        }
        if (!(in >> r[1] >> r[2] >> r[3] >> kind)) return false;
        static const std::map<std::string, tvkit::cursor_kind> kinds = {
            {"ibeam", tvkit::cursor_kind::ibeam}, {"crosshair", tvkit::cursor_kind::crosshair},
            {"pointing_hand", tvkit::cursor_kind::pointing_hand}, {"resize_left_right", tvkit::cursor_kind::resize_left_right}};
        if (!kinds.count(kind)) return false;
        tvkit::add_cursor_rect(w.content(), {r[0], r[1], r[2], r[3]}, kinds.at(kind));
        return true;
    }
    if (op == "@track") {  // @track T X Y W H [moves]
        double r[4];
        std::string moves;
        if (!(in >> r[0] >> r[1] >> r[2] >> r[3])) return false;
        in >> moves;
        // Numbers the areas of this window from 1. The callbacks capture the number by value, so
        // their log lines stay tied to their own area.
        const int n = ++x.tracks;
        tvkit::tracking_area a;
        a.r = {r[0], r[1], r[2], r[3]};
        a.moves = moves == "moves";
        a.entered = [n] { plog("enter " + std::to_string(n)); };
        a.exited = [n] { plog("exit " + std::to_string(n)); };
        a.moved = [n](double mx, double my) { plog("moved " + std::to_string(n) + " " + number(mx) + " " + number(my)); };
        tvkit::add_tracking_area(w.content(), std::move(a));
        return true;
    }
    if (op == "@scrollview") {  // @scrollview T DOCW DOCH SNAP: at 0,0 200x100 (flipped), y snapped to SNAP
        double dw, dh, snap;
        // A step of zero or less is refused because the snapping divides by it.
        if (!(in >> dw >> dh >> snap) || snap <= 0) return false;
        x.scroll = std::make_unique<tvkit::scroll_view>(w, tvkit::rect{0, 0, 200, 100});
        x.scroll->set_document_size(dw, dh);
        // Rounds y down to a multiple of the step and leaves x alone: with a step of 20, y 57
        // becomes 40.
        x.scroll->adjust_scroll = [snap](tvkit::rect r) {
            r.y = std::floor(r.y / snap) * snap;
            return r;
        };
        return true;
    }
    if (op == "@scrollto" || op == "@reveal") {
        // Scrolling to a point needs two numbers and revealing a rectangle needs four; the width
        // and height of 1 are fillers for the first form.
        double r[4] = {0, 0, 1, 1};
        if (!x.scroll || !(in >> r[0] >> r[1])) return false;
        if (op == "@reveal" && !(in >> r[2] >> r[3])) return false;
        if (op == "@scrollto") x.scroll->scroll_to(r[0], r[1]);
        else x.scroll->scroll_rect_to_visible({r[0], r[1], r[2], r[3]});
        // Read back after the scroll, so the log shows the position after snapping and not the one
        // asked for.
        const tvkit::rect v = x.scroll->visible_rect();
        plog("visible " + number(v.x) + " " + number(v.y) + " " + number(v.w) + " " + number(v.h));
        return true;
    }
    if (op == "@liveresize") {  // @liveresize T MINW: widths below MINW refused
        double minw;
        if (!(in >> minw)) return false;
        // The width is raised to the minimum in place and the height is left alone: with a minimum
        // of 200, a width of 150 becomes 200.
        tvkit::watch_live_resize(w, [] { plog("live start"); }, [] { plog("live end"); },
                                 [minw](double& cw, double&) { cw = std::max(cw, minw); });
        return true;
    }
    return false;
}

// Dumps of the widgets above: @dump toolbar|strip|outline W F.
bool dump_widgets2(const std::string& what, const std::string& name, const std::string& file) {
    // Checked first so that a dump of an unknown window does not create an entry. A widget that
    // was not made also gives false, with no file written.
    if (!widgets2.count(name)) return false;
    probe_widgets& x = widgets2[name];
    std::string out;
    if (what == "toolbar" && x.bar) {
        for (const tvkit::toolbar_item& it : x.bar->items())
            out += it.identifier + "\t" + (it.enabled ? "enabled" : "disabled") + "\t" + (it.on ? "on" : "off") + "\n";
        return write_file(file, out);
    }
    if (what == "strip" && x.strip) {
        const tvkit::rect v = x.strip->visible();
        out = "visible " + number(v.x) + " " + number(v.w) + "\narrows " + (x.strip->arrows_shown() ? "yes" : "no") +
              "\nleft " + (x.strip->left_enabled() ? "on" : "off") + "\nright " + (x.strip->right_enabled() ? "on" : "off") +
              "\nscrolling " + (x.strip->scrolling() ? "yes" : "no") + "\n";
        return write_file(file, out);
    }
    if (what == "outline" && x.outline) return dump_outline(*x.outline, file);
    return false;
}

// Runs one step and returns false if it is malformed, unknown or names something missing. Handlers
// are tried in a fixed order: documents, the steps below, tables, controls, and last the further
// widgets. A name used by an earlier handler hides the same name in a later one.
bool probe_step(tvkit::application& app, const std::string& s) {
    // The return value tells whether the step was a document step at all; ok tells whether it
    // succeeded and is looked at just in that case.
    if (bool ok = false; document_probe_step(s, &ok)) return ok;
    std::istringstream in(s);
    std::string op;
    in >> op;
    if (op == "@window") {
        std::string t;
        double x, y, w, h;
        if (!(in >> t >> x >> y >> w >> h)) return false;
        probe_window& p = windows[t];
        p.w = std::make_unique<tvkit::window>(t, tvkit::rect{x, y, w, h});
        p.m = probe_menu();
        p.w->add_menu(*p.m);
        // The draw callback needs the fill and dots as they are when it runs, so it holds the
        // entry's address and not a copy.
        probe_window* pp = &p;
        // The rectangle to be redrawn is ignored and the whole content is painted.
        p.w->content().on_draw = [pp](tvkit::painter& g, tvkit::rect) { draw_window(*pp, g); };
        p.w->make_key_and_order_front();
        return true;
    }
    if (op == "@submenu") {  // the Probe menu of T gains More: Deep (ctrl+4), Refused, A/B, Inner > Leaf
        std::string t;
        if (!(in >> t) || !windows.count(t)) return false;
        probe_window& p = windows[t];
        // Built from the inside out, because a menu item refers to its submenu by a bare pointer;
        // the window's entry owns both menus.
        p.inner = std::make_unique<tvkit::menu>("Inner");
        p.inner->add({"Leaf", "probeAction:", 6, "", true, false});
        p.more = std::make_unique<tvkit::menu>("More");
        p.more->add({"Deep", "probeAction:", 4, "4", true, false});
        p.more->add({"Refused", "probeAction:", 5, "", true, false});
        p.more->add({"A/B", "probeAction:", 7, "", true, false});
        p.more->add_separator();
        tvkit::menu_item in_item{"Inner", "", 0, "", true, false};
        in_item.submenu = p.inner.get();
        p.more->add(in_item);
        // Both menus share one pair of callbacks, told apart by tag; tag 5, Refused, is the item
        // turned off.
        for (tvkit::menu* m : {p.more.get(), p.inner.get()}) {
            m->validate = [](const tvkit::menu_item& it) { return it.tag != 5; };
            m->perform = [](tvkit::menu_item& it) { plog("action " + std::to_string(it.tag)); };
        }
        tvkit::menu_item more_item{"More", "", 0, "", true, false};
        more_item.submenu = p.more.get();
        p.m->add(more_item);
        p.more->attach(*p.w);  // its key equivalents, added after the window took the menu
        return true;
    }
    if (op == "@drops") {  // T takes dropped files: logs "drop <path>" for each
        std::string t;
        if (!(in >> t) || !windows.count(t)) return false;
        windows[t].w->accept_file_drops([](const std::vector<std::string>& paths) {
            for (const std::string& p : paths) plog("drop " + p);
        });
        return true;
    }
    if (op == "@fill") {
        std::string t;
        int r, g, b;
        if (!(in >> t >> r >> g >> b) || !windows.count(t)) return false;
        windows[t].fill = {r, g, b};
        // The new fill is seen by the draw callback at the next drawing, so the content is marked
        // for redrawing before the pass.
        windows[t].w->content().set_needs_display();
        app.pass(-1);
        return true;
    }
    if (op == "@textview") {
        std::string t;
        if (!(in >> t) || !windows.count(t)) return false;
        auto tv = std::make_unique<tvkit::text_view>(*windows[t].w);
        tv->on_command = [](const tvkit::key_event& k, const char* sel) {
            plog("key " + std::to_string(k.code) + " " + sel);
        };
        // Bytes are logged as hexadecimal so that the log stays plain text: an e with an acute
        // accent in UTF-8 gives c3a9. The loop variable is unsigned because a negative char would
        // print as eight digits and not two.
        tv->on_insert = [](const std::string& bytes) {
            std::string hex;
            char b[3];
            for (unsigned char c : bytes) {
                std::snprintf(b, sizeof b, "%02x", c);
                hex += b;
            }
            plog("insert " + hex);
        };
        windows[t].text = std::move(tv);
        return true;
    }
    if (op == "@alert") {
        tvkit::alert a;
        std::string rest;
        if (!(in >> a.style)) return false;
        std::getline(in, rest);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        // The form is HEADLINE|TEXT|BUTTONS with exactly two bars, so none of the parts may
        // contain one.
        const auto parts = split(rest, '|');
        if (parts.size() != 3) return false;
        a.headline = parts[0];
        a.text = parts[1];
        for (const std::string& b : split(parts[2], ',')) {
            // A button is TITLE:CODE, with ":esc" as an optional third part. "OK:1,Cancel:0:esc"
            // makes two buttons, the second one marked for Escape.
            const auto f = split(b, ':');
            if (f.size() < 2) return false;
            a.buttons.push_back({f[0], std::atoi(f[1].c_str()), f.size() > 2 && f[2] == "esc"});
        }
        plog("alert " + std::to_string(tvkit::run_alert(a)));
        return true;
    }
    if (op == "@timer") {
        std::string kind;
        double ms;
        if (!(in >> kind >> ms) || (kind != "once" && kind != "repeat")) return false;
        // Taken before the timer is added, so it equals the index the timer will have plus one.
        const int n = int(timers.size()) + 1;
        const double start = tvkit::clock_ms();
        // The counter is shared because the callback may be copied when it is stored; a plain
        // captured number would give each copy a count of its own.
        auto fires = std::make_shared<int>(0);
        auto t = std::make_unique<tvkit::timer>(ms, kind == "repeat", [n, start, fires] {
            ++*fires;
            plog("timer " + std::to_string(n) + " at " + std::to_string(std::lround(tvkit::clock_ms() - start)));
            // A repeating timer stops itself at its fifth firing. It is invalidated and not
            // erased, which keeps the numbering and does not destroy the callback while it runs.
            if (*fires >= 5) timers[std::size_t(n - 1)]->invalidate();
        });
        timers.push_back(std::move(t));
        return true;
    }
    if (op == "@pass") {
        double ms;
        if (!(in >> ms)) return false;
        const double t0 = now_ms();
        // Logs whether the pass handled something, as 1 or 0, and how long it really took, to
        // compare with the time asked for.
        const bool handled = app.pass(ms);
        plog("pass " + std::string(handled ? "1" : "0") + " " + std::to_string(std::lround(now_ms() - t0)));
        return true;
    }
    if (op == "@post") {
        std::string key;
        if (!(in >> key)) return false;
        const tvkit::key_stroke k = tvkit::parse_key(key);
        // A negative code marks a key name that could not be parsed; the step fails before
        // anything is posted.
        if (k.code < 0) return false;
        tvkit::post_key(k);
        return true;
    }
    if (op == "@table" || op == "@bigtable" || op == "@row" || op == "@select" || op == "@item" ||
        op == "@scroll" || op == "@dragrows")
        return table_step(app, op, in);
    if (op == "@copy") {
        tvkit::typed_data items;
        for (std::string tf; in >> tf;) {
            // Each word is TYPE=PATH, with the path used as given. The files are read before the
            // clipboard is written, so one that cannot be read leaves the clipboard as it was.
            const auto eq = tf.find('=');
            std::string bytes;
            if (eq == std::string::npos || !read_file(tf.substr(eq + 1), &bytes)) return false;
            items.emplace_back(tf.substr(0, eq), bytes);
        }
        tvkit::pasteboard_write(tvkit::board::general, items);
        app.pass(-1);
        return true;
    }
    if (op == "@dump") {
        std::string what, a, file;
        if (!(in >> what >> a >> file)) return false;
        if (what == "table") {
            const tvkit::table* t = find_table(a);
            return t && dump_table(*t, file);
        }
        if (what == "controls") return windows.count(a) && dump_controls(windows[a], file);
        if (what == "toolbar" || what == "strip" || what == "outline") return dump_widgets2(what, a, file);
        if (what == "asked") {
            const tvkit::table* t = find_table(a);
            return t && write_file(file, std::to_string(t->cells_asked()) + "\n");
        }
        if (what == "clipboard" || what == "drag") {
            const tvkit::board b = what == "drag" ? tvkit::board::drag : tvkit::board::general;
            std::string bytes;
            // The word "targets" lists the types on the board, one to a line; another word is the
            // type whose bytes are dumped.
            if (a == "targets") {
                for (const std::string& ty : tvkit::pasteboard_types(b)) bytes += ty + "\n";
            } else if (!tvkit::pasteboard_read(b, a, &bytes)) {
                // A type that cannot be read gives an empty file and the step still succeeds, so a
                // script can check that a type is absent.
                bytes.clear();
            }
            return write_file(file, bytes);
        }
        return false;
    }
    if (op == "@dot") {  // one pixel of a colour over the window's fill
        std::string t;
        double x, y;
        int r, g, b;
        if (!(in >> t >> x >> y >> r >> g >> b) || !windows.count(t)) return false;
        // Only recorded: no redraw is asked for here, so the dot appears the next time the content
        // is drawn or exported.
        windows[t].dots.push_back({{x, y, 1, 1}, {r, g, b}});
        return true;
    }
    if (op == "@pdf" || op == "@image") {
        std::string t, file;
        if (!(in >> t >> file) || !windows.count(t)) return false;
        const probe_window& p = windows[t];
        const tvkit::rect b = p.w->content().bounds();
        std::string why;
        bool ok;
        if (op == "@pdf") {
            ok = tvkit::write_pdf(out_path(file), b.w, b.h, [&p](tvkit::painter& g) { draw_window(p, g); }, &why);
        } else {
            std::string format;
            // The options after the format may come in either order. A word other than
            // "transparent" is taken as the quality, and one that is not a number gives 0.
            double quality = 0.9;
            bool transparent = false;
            if (!(in >> format)) return false;
            for (std::string w; in >> w;) {
                if (w == "transparent") transparent = true;
                else quality = std::atof(w.c_str());
            }
            tvkit::image img(int(b.w), int(b.h));
            img.draw([&p](tvkit::painter& g) { draw_window(p, g); });
            ok = tvkit::write_image(img, out_path(file), format, quality, &why, transparent);
        }
        // A failed export is logged with its reason and does not fail the step, so scripts can
        // test bad targets.
        log_written(file, ok, why);
        return true;
    }
    if (op == "@control" || op == "@radios" || op == "@boxed" || op == "@box" || op == "@press" || op == "@set")
        return control_step(op, in);
    if (op == "@panel") {  // @panel save|open TITLE ["DESC|PATTERN" ...]
        std::string kind;
        if (!(in >> kind) || (kind != "save" && kind != "open")) return false;
        std::vector<std::string> args;
        // Reads quoted arguments with spaces in them as well as bare words.
        for (std::string w; in >> std::quoted(w);) args.push_back(w);
        if (args.empty()) return false;
        // The open form uses just the title; file types after it are read but not applied.
        if (kind == "open") {
            tvkit::open_panel p;
            p.title = args[0];
            p.multiple = true;
            std::string paths;
            if (tvkit::run_open_panel(p))
                for (const std::string& f : p.paths) paths += " " + f;
            plog("panel" + (paths.empty() ? std::string(" cancel") : paths));
            return true;
        }
        tvkit::save_panel p;
        p.title = args[0];
        for (std::size_t i = 1; i < args.size(); ++i) {
            // A type must be DESCRIPTION|PATTERN with one bar; otherwise the step fails before the
            // panel is shown.
            const auto bar = split(args[i], '|');
            if (bar.size() != 2) return false;
            p.types.push_back({bar[0], bar[1]});
        }
        // Three outcomes: the path with the number of the chosen type, a refusal with its reason,
        // or a plain cancel when no reason was recorded.
        plog(tvkit::run_save_panel(p) ? "panel " + p.path + " " + std::to_string(p.chosen)
                                      : p.refused.empty() ? "panel cancel" : "panel refused: " + p.refused);
        return true;
    }
    if (op == "@memory") {  // resident kilobytes
        // Linux's own account of the process. The line starts with the six characters skipped
        // below; atol passes over the blanks after them and stops before the unit.
        std::ifstream st("/proc/self/status");
        for (std::string line; std::getline(st, line);)
            if (line.rfind("VmRSS:", 0) == 0) plog("memory " + std::to_string(std::atol(line.c_str() + 6)));
        return true;
    }
    if (op == "@font") {
        std::string name;
        double size;
        if (!(in >> name >> size)) return false;
        const tvkit::font_metrics f = tvkit::measure_font(name, size);
        std::ostringstream o;
        o << "font " << f.family << ' ' << (f.fixed ? "fixed" : "proportional") << ' ' << f.char_width << ' '
          << f.line_height;
        plog(o.str());
        return true;
    }
    return widgets2_step(app, op, in);
}

}  // namespace

// Plays the script to its end, then takes everything down in order. The exit code is 2 for wrong
// usage, 1 when there is no usable display and 0 once the script has been played; a test has to
// read the log for the rest.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tvkit-probe SCRIPT\n");
        return 2;
    }
    // Asked before the application object is built, so a missing display ends in a message and an
    // exit code.
    if (const std::string why = tvkit::display_problem(); !why.empty()) {
        std::fprintf(stderr, "tvkit-probe: %s\n", why.c_str());
        return 1;
    }
    tvkit::application app(argc, argv);
    app.finish_launching();
    tvkit::script_runner runner(argv[1]);
    // Gives the runner the steps defined here; the application is captured by reference and
    // outlives the runner, which is declared after it.
    runner.extra = [&app](const std::string& s) { return probe_step(app, s); };
    // A typed line goes to the key window as keys, ended by Return.
    runner.typed = [](const std::string& line) {
        for (char c : line) {
            tvkit::key_stroke k = tvkit::parse_key(std::string(1, c));
            tvkit::post_key(k);
        }
        tvkit::post_key(tvkit::parse_key("Return"));
    };
    while (!runner.run(true)) app.pass(runner.waiting() ? 1 : 10);
    app.pass(-1);
    // The globals are emptied while the application still exists; left alone, they would be
    // destroyed after main returns, when it is gone. The further widgets go before the windows
    // they were built on.
    tables.clear();
    widgets2.clear();
    windows.clear();
    tvkit::document_controller::shared().close_all();
    // Cleared last, because a timer's callback looks itself up in this list by index.
    timers.clear();
    return 0;
}
