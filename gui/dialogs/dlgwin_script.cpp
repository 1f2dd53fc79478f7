// The test steps of dialog windows (windows named "dialog:INSTANCE"):
// "@press W PATH [how]" and "@focus W PATH" on a standard button, page,
// tab view ("_tabs/N" picks tab N) or control, "PATH/part" for a part of a
// compound control; "@dump controls W F", a line per view in creation
// order: path, kind, frame "x y w h" in the window's flipped content
// coordinates, enabled|disabled, shown|hidden, title or text (and a state
// field when the view has one), by tabs; "@place W X TOP" moves the window
// as the user would (its top-left corner from the top of the screen);
// "@caret W PATH START [LENGTH]" places the caret or a selection in a
// control's text field as the user does;
// "@dump dialog_point F" writes the point new dialogs start from; "@dump
// dialogs F" the counts of the open-dialog table ("exist N up M") and a
// line per window of dialog_list, front first: name, modal|-, sheet|-,
// the name of the parent window of a sheet (or -). "@bench combo W PATH F
// [N]": the median milliseconds of N looks through a combo's list to its
// end (opened, scrolled, closed), against a plain toolkit combo box over a
// list model holding the same items, made in the same window, in turns.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/dlgvalues.h"
#include "gui/dialogs/dlgviews.h"
#include "gui/dialogs/dlgwin.h"
#include "gui/dialogs/listctl_kinds.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_lists.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui::dialogs {

namespace {

dlg_window_controller* dialog_window(const std::string& name) {
    if (name.rfind("dialog:", 0) != 0) return nullptr;
    return dlg_window_controller::of_window(tvkit::application::shared().find_window(name));
}

std::string num(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

bool dump_controls(dlg_window_controller& w, const std::string& file) {
    std::ofstream f(tvkit::out_dir() + "/" + file);
    for (dlg_view* v : w.views_in_order()) {
        const tvkit::rect r = v->window_frame();
        f << v->path << '\t' << v->dump_kind() << '\t' << num(r.x) << ' ' << num(r.y) << ' ' << num(r.w) << ' '
          << num(r.h) << '\t' << (v->dump_enabled() ? "enabled" : "disabled") << '\t'
          << (v->shown() ? "shown" : "hidden") << '\t' << v->dump_text();
        const std::string st = v->dump_state();
        if (!st.empty()) f << '\t' << st;
        f << '\n';
    }
    return bool(f);
}

}  // namespace

bool dialog_window_script_step(const std::string& step) {
    const std::vector<std::string> w = tvkit::script_words(step);
    if (w.size() < 2) return false;
    const std::string& op = w[0];
    if (op == "@dump" && w.size() == 3 && w[1] == "dialog_point") {
        std::ofstream f(tvkit::out_dir() + "/" + w[2]);
        const dlg_point p = dlg_window_controller::dialog_point();
        f << num(p.x) << ' ' << num(p.y) << '\n';
        return bool(f);
    }
    if (op == "@dump" && w.size() == 3 && w[1] == "dialogs") {
        std::ofstream f(tvkit::out_dir() + "/" + w[2]);
        f << "exist " << ndialogs_exist() << " up " << ndialogs_up() << '\n';
        for (dlg_window_controller* c : dlg_window_controller::dialog_list()) {
            const tvkit::window* p = tvkit::parent_window(c->window());
            const dlg_window_controller* pc = dlg_window_controller::of_window(p);
            f << "dialog:" << get_text(cocoa_get_reference(c), "_dlg_rsrcname") << '\t' << (c->is_modal ? "modal" : "-")
              << '\t' << (c->is_sheet ? "sheet" : "-") << '\t'
              << (c->is_sheet && pc ? "dialog:" + get_text(cocoa_get_reference(pc), "_dlg_rsrcname") : "-") << '\n';
        }
        return bool(f);
    }
    if (op == "@dump" && w.size() == 4 && w[1] == "controls") {
        dlg_window_controller* c = dialog_window(w[2]);
        return c && dump_controls(*c, w[3]);
    }
    if (op == "@place" && w.size() == 4) {
        dlg_window_controller* c = dialog_window(w[1]);
        if (!c) return false;
        tvkit::set_window_top_left(c->window(), std::atof(w[2].c_str()), std::atof(w[3].c_str()));
        c->windowDidMove();
        return true;
    }
    // The user places the caret (or a selection) in a control's field.
    if (op == "@caret" && (w.size() == 4 || w.size() == 5)) {
        dlg_window_controller* c = dialog_window(w[1]);
        dlg_view* v = c ? c->find_view(w[2]) : nullptr;
        if (!v) return false;
        const std::size_t slash = w[2].find('/');
        if (!v->focus(slash == std::string::npos ? "" : w[2].substr(slash + 1))) return false;
        const long start = std::atol(w[3].c_str()), length = w.size() == 5 ? std::atol(w[4].c_str()) : 0;
        return start >= 0 && length >= 0 && v->set_selection(std::size_t(start), std::size_t(length));
    }
    if (op == "@bench" && (w.size() == 5 || w.size() == 6) && w[1] == "combo") {
        dlg_window_controller* c = dialog_window(w[2]);
        dlg_view* v = c ? c->find_view(w[3]) : nullptr;
        if (!v) return false;
        const int n = w.size() == 6 ? std::max(1, std::atoi(w[5].c_str())) : 5;
        std::vector<std::string> names;
        if (auto* l = dynamic_cast<list_view*>(v))
            for (long r = 0, k = l->count(); r < k; ++r) names.push_back(l->item(r));
        // Taken in turns, the median of each.
        std::vector<double> mine, plain;
        for (int i = 0; i < n; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            if (!v->press("list", "")) return false;
            mine.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            plain.push_back(tvkit::plain_combo_look_ms(c->window(), v->window_frame(), names));
        }
        auto median = [](std::vector<double> x) {
            std::sort(x.begin(), x.end());
            return x[x.size() / 2];
        };
        std::ofstream(tvkit::out_dir() + "/" + w[4]) << "items " << names.size() << "\ncombo " << median(mine)
                                                      << "\nplain " << median(plain) << '\n';
        return true;
    }
    if ((op == "@press" || op == "@focus") && (w.size() == 3 || (op == "@press" && w.size() == 4))) {
        dlg_window_controller* c = dialog_window(w[1]);
        if (!c) return false;
        dlg_view* v = c->find_view(w[2]);
        if (!v) return false;
        const std::size_t slash = w[2].find('/');
        const std::string part = slash == std::string::npos ? "" : w[2].substr(slash + 1);
        if (op == "@focus") {
            // As a click into the field: its window made key, and the next
            // step held until the platform has given the field the keyboard.
            c->window().make_key_and_order_front();
            if (!v->focus(part)) return false;
            if (tvkit::script_runner* r = tvkit::script_runner::current())
                r->hold_until([name = w[1], path = w[2]] {
                    dlg_window_controller* d = dialog_window(name);
                    dlg_view* f = d ? d->find_view(path) : nullptr;
                    return !f || f->has_focus();
                }, 2000);
            return true;
        }
        return v->press(part, w.size() == 4 ? w[3] : "");
    }
    return false;
}

}  // namespace talvo::gui::dialogs
