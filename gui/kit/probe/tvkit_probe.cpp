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

struct probe_window {
    std::unique_ptr<tvkit::window> w;
    std::unique_ptr<tvkit::menu> m;
    std::unique_ptr<tvkit::text_view> text;
    rgb fill{255, 255, 255};
    std::vector<std::pair<tvkit::rect, rgb>> dots;
    std::vector<std::unique_ptr<tvkit::control>> controls;
    tvkit::control_box box;
};
std::map<std::string, probe_window> windows;
std::vector<std::unique_ptr<tvkit::timer>> timers;
struct probe_table {
    std::unique_ptr<tvkit::window> w;
    std::unique_ptr<tvkit::table> t;
};
std::map<std::string, probe_table> tables;

void plog(const std::string& line) { tvkit::log_line("probe.log", line); }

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
    m->validate = [](const tvkit::menu_item& it) { return it.tag != 2; };
    m->perform = [](tvkit::menu_item& it) {
        if (it.tag == 3) it.checked = !it.checked;
        plog("action " + std::to_string(it.tag));
    };
    return m;
}

void draw_window(const probe_window& p, tvkit::painter& g) {
    g.fill_rect(p.w->content().bounds(), p.fill);
    for (const auto& [r, c] : p.dots) g.fill_rect(r, c);
}

void log_written(const std::string& file, bool ok, const std::string& why) {
    plog(ok ? "wrote " + file : "failed " + file + ": " + why);
}

// A target: a path as given when absolute, else in the output folder.
std::string out_path(const std::string& f) { return !f.empty() && f[0] == '/' ? f : tvkit::out_dir() + "/" + f; }

double now_ms() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

bool read_file(const std::string& path, std::string* bytes) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream o;
    o << f.rdbuf();
    *bytes = o.str();
    return true;
}

bool write_file(const std::string& name, const std::string& bytes) {
    std::ofstream f(tvkit::out_dir() + "/" + name, std::ios::binary);
    f << bytes;
    return bool(f);
}

tvkit::table* find_table(const std::string& name) {
    auto it = tables.find(name);
    return it == tables.end() ? nullptr : it->second.t.get();
}

// Rows from 1 in scripts, from 0 in the layer.
std::vector<long> script_rows(std::istringstream& in) {
    std::vector<long> rows;
    for (long n; in >> n;) rows.push_back(n - 1);
    return rows;
}

void new_table(tvkit::application& app, const std::string& name, const std::vector<std::string>& ids) {
    probe_table& p = tables[name];
    p.t.reset();
    p.w = std::make_unique<tvkit::window>(name, tvkit::rect{100, 100, 600, 400});
    std::vector<tvkit::table_column> cols;
    for (const std::string& id : ids) cols.push_back({id, id, 80});
    p.t = std::make_unique<tvkit::table>(*p.w, std::move(cols));
    p.t->selection_changing = [name] { plog("selection changing " + name); };
    p.t->selection_changed = [name] { plog("selection changed " + name); };
    p.w->make_key_and_order_front();
    app.pass(-1);
}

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
        if (!(in >> rows >> cols) || rows < 0 || cols < 1) return false;
        std::vector<std::string> ids;
        for (int c = 1; c <= cols; ++c) ids.push_back("c" + std::to_string(c));
        new_table(app, name, ids);
        tables[name].t->set_source(rows, [](long r, int c) { return std::to_string(r + 1) + ":" + std::to_string(c + 1); });
        app.pass(-1);
        return true;
    }
    tvkit::table* t = find_table(name);
    if (!t) return false;
    if (op == "@row") {
        std::string rest;
        std::getline(in, rest);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        tvkit::row_dictionary row;
        if (!rest.empty())
            for (const std::string& kv : split(rest, ',')) {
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
        plog("item " + (!sel.empty() && t->value(sel.front(), col, &b) ? b : std::string("none")));
        return true;
    }
    if (op == "@scroll") {
        long row;
        if (!(in >> row)) return false;
        const double t0 = now_ms();
        t->scroll_to_row(row - 1);
        app.pass(-1);
        const auto [first, last] = t->visible_rows();
        plog("shown " + std::to_string(first + 1) + " " + std::to_string(last + 1) + " in " +
             std::to_string(std::lround(now_ms() - t0)));
        return true;
    }
    return false;
}

tvkit::control* find_control(probe_window& p, const std::string& id) {
    for (auto& c : p.controls)
        if (c->identifier == id) return c.get();
    return nullptr;
}

std::string number(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

bool checkable(tvkit::control_kind k) {
    return k == tvkit::control_kind::toggle || k == tvkit::control_kind::checkbox || k == tvkit::control_kind::radio;
}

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
        const double y = 10 + 30 * double(p.controls.size());
        auto c = std::make_unique<tvkit::control>(*p.w, kinds.at(kind), tvkit::rect{10, y, 160, 24}, title);
        c->identifier = id;
        c->action = [](tvkit::control& c) {
            plog("action " + c.identifier + " " +
                 (checkable(c.kind()) ? (c.state() ? "on" : "off")
                  : c.kind() == tvkit::control_kind::number_field || c.kind() == tvkit::control_kind::stepper
                      ? number(c.value())
                      : c.text()));
        };
        p.controls.push_back(std::move(c));
        return true;
    }
    if (op == "@radios" || op == "@boxed") {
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
        std::string on;
        if (!(in >> on)) return false;
        p.box.set_enabled(on == "on");
        return true;
    }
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
    std::getline(in, a);
    if (!a.empty() && a[0] == ' ') a.erase(0, 1);
    if (what == "enable") c->set_enabled(a == "yes");
    else if (what == "value") c->set_value(std::atof(a.c_str()));
    else if (what == "bounds") {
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

bool dump_controls(probe_window& p, const std::string& file) {
    std::string out;
    for (const auto& c : p.controls)
        out += c->identifier + "\t" + (c->enabled() ? "enabled" : "disabled") + "\t" + (c->state() ? "on" : "off") +
               "\t" + c->text() + "\t" + number(c->value()) + "\t" + std::to_string(c->selected_index()) + "\n";
    return write_file(file, out);
}

bool probe_step(tvkit::application& app, const std::string& s) {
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
        probe_window* pp = &p;
        p.w->content().on_draw = [pp](tvkit::painter& g, tvkit::rect) { draw_window(*pp, g); };
        p.w->make_key_and_order_front();
        return true;
    }
    if (op == "@fill") {
        std::string t;
        int r, g, b;
        if (!(in >> t >> r >> g >> b) || !windows.count(t)) return false;
        windows[t].fill = {r, g, b};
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
        const auto parts = split(rest, '|');
        if (parts.size() != 3) return false;
        a.headline = parts[0];
        a.text = parts[1];
        for (const std::string& b : split(parts[2], ',')) {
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
        const int n = int(timers.size()) + 1;
        const double start = tvkit::clock_ms();
        auto fires = std::make_shared<int>(0);
        auto t = std::make_unique<tvkit::timer>(ms, kind == "repeat", [n, start, fires] {
            ++*fires;
            plog("timer " + std::to_string(n) + " at " + std::to_string(std::lround(tvkit::clock_ms() - start)));
            if (*fires >= 5) timers[std::size_t(n - 1)]->invalidate();
        });
        timers.push_back(std::move(t));
        return true;
    }
    if (op == "@pass") {
        double ms;
        if (!(in >> ms)) return false;
        const double t0 = now_ms();
        const bool handled = app.pass(ms);
        plog("pass " + std::string(handled ? "1" : "0") + " " + std::to_string(std::lround(now_ms() - t0)));
        return true;
    }
    if (op == "@post") {
        std::string key;
        if (!(in >> key)) return false;
        const tvkit::key_stroke k = tvkit::parse_key(key);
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
        if (what == "asked") {
            const tvkit::table* t = find_table(a);
            return t && write_file(file, std::to_string(t->cells_asked()) + "\n");
        }
        if (what == "clipboard" || what == "drag") {
            const tvkit::board b = what == "drag" ? tvkit::board::drag : tvkit::board::general;
            std::string bytes;
            if (a == "targets") {
                for (const std::string& ty : tvkit::pasteboard_types(b)) bytes += ty + "\n";
            } else if (!tvkit::pasteboard_read(b, a, &bytes)) {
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
        log_written(file, ok, why);
        return true;
    }
    if (op == "@control" || op == "@radios" || op == "@boxed" || op == "@box" || op == "@press" || op == "@set")
        return control_step(op, in);
    if (op == "@panel") {  // @panel save|open TITLE ["DESC|PATTERN" ...]
        std::string kind;
        if (!(in >> kind) || (kind != "save" && kind != "open")) return false;
        std::vector<std::string> args;
        for (std::string w; in >> std::quoted(w);) args.push_back(w);
        if (args.empty()) return false;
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
            const auto bar = split(args[i], '|');
            if (bar.size() != 2) return false;
            p.types.push_back({bar[0], bar[1]});
        }
        plog(tvkit::run_save_panel(p) ? "panel " + p.path + " " + std::to_string(p.chosen)
                                      : p.refused.empty() ? "panel cancel" : "panel refused: " + p.refused);
        return true;
    }
    if (op == "@memory") {  // resident kilobytes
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
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tvkit-probe SCRIPT\n");
        return 2;
    }
    if (const std::string why = tvkit::display_problem(); !why.empty()) {
        std::fprintf(stderr, "tvkit-probe: %s\n", why.c_str());
        return 1;
    }
    tvkit::application app(argc, argv);
    app.finish_launching();
    tvkit::script_runner runner(argv[1]);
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
    tables.clear();
    windows.clear();
    tvkit::document_controller::shared().close_all();
    timers.clear();
    return 0;
}
