// The graph window records and the graph section of the Window menu: the
// windowed forms of the engine's graph-instance hooks, the record store,
// the lookups over the open graph windows and the menu items of the graphs.
#include "gui/graphwin/graphrec.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <vector>

#include "engine/core/base/frontend.h"
#include "engine/core/base/poll.h"
#include "engine/core/startup.h"
#include "engine/graph/gdi.h"
#include "engine/lang/lexical.h"
#include "engine/lang/tokenizer.h"
#include "gui/base/basehooks.h"
#include "gui/graphwin/graphctl.h"
#include "gui/graphwin/grender.h"
#include "gui/graphwin/gsave.h"
#include "gui/graphwin/gwin_cmds.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/kit/tvkit_views.h"

namespace talvo::gui::graphwin {

// A graph's item in the Window menu: its tag in the menu is `id`.
struct gmenuitemdf {
    int id = 0;
    TVGraphWindowController* controller = nullptr;
};

namespace {

// The records of the graph windows and the Window menu's graph section.
struct graphrecsdf {
    std::vector<std::unique_ptr<ginfodf>> records;  // every record but the base record
    std::vector<std::unique_ptr<gmenuitemdf>> items;
    std::unique_ptr<tvkit::menu> menu;
    int next_item = 1;
    bool button7 = false;  // the main toolbar's graph button
    void (*front_tstop)() = nullptr;  // the front end's stop, run after the windows close
    gview_hooks view_hooks;           // the graph views' operations
};
graphrecsdf recs;

// The fixed items of the graph section; the graphs come in before the last.
constexpr int kFixedItems = 3;

gmenuitemdf* item_of_tag(int tag) {
    for (auto& it : recs.items)
        if (it->id == tag) return it.get();
    return nullptr;
}

// Brings up the least recently activated graph window (the list is most
// recently activated first), so that repeating it visits every one.
void next_graph() {
    std::lock_guard<std::recursive_mutex> lock(TVGraphWindowController::graph_list_lock());
    auto& list = TVGraphWindowController::graph_list();
    if (!list.empty()) list.back()->focusWindow();
}

tvkit::menu& make_menu() {
    recs.menu = std::make_unique<tvkit::menu>("graphs");
    tvkit::menu& m = *recs.menu;
    m.add({"Bring Graph to Front", "selectTopGraphAction:", 0, "5", true, false});
    m.add({"Next Graph", "nextGraph:", 0, "", true, false});
    m.add({"Close All Graphs", "closeAllGraphsAction:", 0, "", true, false});
    // The fixed items need a graph.
    m.validate = [](const tvkit::menu_item& it) { return it.selector == "windowAction:" || topgi() != nullptr; };
    m.perform = [](tvkit::menu_item& it) {
        if (it.selector == "windowAction:") {
            if (gmenuitemdf* g = item_of_tag(it.tag); g && g->controller) g->controller->focusWindow();
        } else if (it.selector == "selectTopGraphAction:") {
            gi_focus(topgi());
        } else if (it.selector == "nextGraph:") {
            next_graph();
        } else if (it.selector == "closeAllGraphsAction:") {
            gi_closegraph(nullptr);
        }
    };
    return m;
}

// --- the windowed forms of the instance hooks ----------------------------------------
void gui_closegraph(const char* name);

void gui_zap_ginfo(ginfodf* gi) {
    gi->controller = nullptr;
    gi->menuitem = nullptr;
    gi->drawview = nullptr;
    gi->curpath = nullptr;
    gi->overlay = nullptr;
    gi->shifttimer = nullptr;
    gi->busytimer = nullptr;
    gi->nofocus = gi->keepsize = gi->creating = gi->liveresize = gi->editing = gi->exporting = 0;
    gi->dragging = 0;
    gi->savedname[0] = '\0';
    gi->gname[0] = '\0';
    gi->ep1x = gi->ep1y = gi->ep3x = gi->ep3y = -1;
    gi_zap_regs(gi);
    gi_set_renderer(gi, gwin_renderer, gi);
    gi->renderer = nullptr;
    gi->renderdata = nullptr;
    gi->drawn = 0;
    gi->instance = -1;
}

void gui_zap_wins() {
    gui_zap_ginfo(&gwnds);
    gwnds.instance = 0;
    stccpy(gwnds.gtag, "Gwind", sizeof gwnds.gtag);
    stccpy(gwnds.gname, "Graph", sizeof gwnds.gname);
}

// Records made for a drawing that never opened a window are dropped with
// the next new record (never the current one).
void drop_orphans() {
    std::erase_if(recs.records,
                  [](const std::unique_ptr<ginfodf>& r) { return r->controller == nullptr && r.get() != CurGi; });
}

ginfodf* gui_newgi() {
    if (!graphics_on()) return &gwnds;
    drop_orphans();
    std::unique_ptr<ginfodf> gi(new (std::nothrow) ginfodf());
    if (!gi) return nullptr;
    gui_zap_ginfo(gi.get());
    gi->instance = topgiinstance();
    stccpy(gi->gtag, "Gwind", sizeof gi->gtag);
    gi->gname[0] = '\0';
    recs.records.push_back(std::move(gi));
    return recs.records.back().get();
}

void gui_freegi(ginfodf* gi) {
    if (gi == nullptr || gi == &gwnds) return;
    if (CurGi == gi) CurGi = nullptr;
    std::erase_if(recs.records, [gi](const std::unique_ptr<ginfodf>& r) { return r.get() == gi; });
}

ginfodf* gui_topgi() {
    if (!graphics_on()) return &gwnds;
    std::lock_guard<std::recursive_mutex> lock(TVGraphWindowController::graph_list_lock());
    TVGraphWindowController::followKeyWindow();
    auto& list = TVGraphWindowController::graph_list();
    return list.empty() ? nullptr : list.front()->ginfo();
}

ginfodf* gui_topgi_or_base() {
    ginfodf* gi = gui_topgi();
    return gi != nullptr ? gi : &gwnds;
}

ginfodf* same_name(ginfodf* gi, void* name) {
    return std::strcmp(gi->gname, static_cast<const char*>(name)) == 0 ? gi : nullptr;
}

ginfodf* gui_gifromname(const char* name) {
    if (!graphics_on()) return std::strcmp(gwnds.gname, name) == 0 ? &gwnds : nullptr;
    return loopgi(same_name, const_cast<char*>(name));
}

void store_view_bounds(ginfodf* gi) {
    Rect r;
    if (recs.view_hooks.get_view_bounds != nullptr && gi->drawview != nullptr) {
        recs.view_hooks.get_view_bounds(gi, &r);
    } else if (gi->controller != nullptr) {
        const tvkit::rect c = gi->controller->window().content().bounds();
        r.left = static_cast<std::int32_t>(c.x);
        r.top = static_cast<std::int32_t>(c.y);
        r.right = static_cast<std::int32_t>(c.x + c.w);
        r.bottom = static_cast<std::int32_t>(c.y + c.h);
    } else {
        return;
    }
    gi->vbounds = r;
}

void gui_drawing_graph(ginfodf* gi) {
    gi->drawn = 0;
    if (graphics_on()) {
        show_graph(gi, true);
        gi->copying = gi->printing = gi->exporting = 0;
        store_view_bounds(gi);
    } else {
        gi->vbounds.top = 0;
        gi->vbounds.left = 0;
        gi->vbounds.right = gi->reg.x_metric;
        gi->vbounds.bottom = gi->reg.y_metric;
    }
}

void gui_finished_graph(ginfodf* gi) {
    if (gi->drawn) return;
    gi_reg_cleanup(gi);
    if (graphics_on() && recs.view_hooks.redraw_graph != nullptr && gi->drawview != nullptr)
        recs.view_hooks.redraw_graph(gi);
    gi->drawn = 1;
}

void stop_graph_windows() {
    close_graph_windows();
    if (recs.front_tstop != nullptr) recs.front_tstop();
}

}  // namespace

gview_hooks& gviewhooks() { return recs.view_hooks; }

namespace {
// The controller of the key window when it is a graph window, else null.
TVGraphWindowController* key_graph_controller() {
    tvkit::window* key = tvkit::application::shared().key_window();
    if (key == nullptr) return nullptr;
    std::lock_guard<std::recursive_mutex> hold(TVGraphWindowController::graph_list_lock());
    for (TVGraphWindowController* c : TVGraphWindowController::graph_list())
        if (&c->window() == key) return c;
    return nullptr;
}
}  // namespace

bool graphics_on() { return startup.graphics != 0; }

void install_graph_windows() {
    // With a graph window key, File > Save and Save As are the graph's, as
    // its toolbar's are (through the editor while it edits), and so are the
    // User menus' "XEQ save" and "XEQ saveas"; "savegr" and "printgr": the
    // front graph.
    const auto selector = [](bool saveAs) { return saveAs ? "saveDocumentAs:" : "saveDocument:"; };
    gui::basehooks.key_save.push_back({[selector](bool saveAs, bool* enabled) {
                                           TVGraphWindowController* c = key_graph_controller();
                                           if (c != nullptr) *enabled = c->validateItem(selector(saveAs));
                                           return c != nullptr;
                                       },
                                       [selector](bool saveAs) {
                                           TVGraphWindowController* c = key_graph_controller();
                                           if (c != nullptr && c->validateItem(selector(saveAs)) &&
                                               !c->performEditorItem(selector(saveAs), 0))
                                               graph_perform(c->ginfo(), selector(saveAs));
                                           return c != nullptr;
                                       },
                                       [](bool saveAs) {
                                           TVGraphWindowController* c = key_graph_controller();
                                           if (c != nullptr) get_grsave_command(c->ginfo(), saveAs ? 1 : 0);
                                           return c != nullptr;
                                       }});
    gui::basehooks.save_top_graph = [] {
        const auto& list = TVGraphWindowController::graph_list();
        if (!list.empty()) get_grsave_command(list.front()->ginfo(), 1);
    };
    gui::basehooks.print_top_graph = [] {
        const auto& list = TVGraphWindowController::graph_list();
        if (!list.empty()) graph_perform(list.front()->ginfo(), "printDocument:");
    };
    gui::basehooks.show_hidden_graphs = TVGraphWindowController::showHiddenGraphs;
    // cd alone: a folder from the open panel (a name too long for cd's
    // buffer is refused, never cut).
    frontend().choose_folder = [](char* buf, std::size_t size) {
        const std::string p = openPanelGetPath(true);
        if (p.empty() || p.size() >= size) return false;
        std::memcpy(buf, p.c_str(), p.size() + 1);
        return true;
    };
    ginst_hooks& h = ginsthooks();
    h.newgi = gui_newgi;
    h.freegi = gui_freegi;
    h.topgi = gui_topgi;
    h.topgi_or_base = gui_topgi_or_base;
    h.gifromname = gui_gifromname;
    h.gi_zap_ginfo = gui_zap_ginfo;
    h.gi_zap_wins = gui_zap_wins;
    h.gi_drawing_graph = gui_drawing_graph;
    h.gi_finished_graph = gui_finished_graph;
    h.gi_closegraph = gui_closegraph;
    // The graph commands of the program with windows.
    install_graph_commands();
    // The windows close when the front end stops at shut-down, before exit
    // destroys the toolkit's statics they use.
    if (frontend().tstop != stop_graph_windows) {
        recs.front_tstop = frontend().tstop;
        frontend().tstop = stop_graph_windows;
    }
}

ginfodf* loopgi(ginfodf* (*test)(ginfodf* gi, void* user), void* user) {
    std::lock_guard<std::recursive_mutex> lock(TVGraphWindowController::graph_list_lock());
    for (TVGraphWindowController* c : TVGraphWindowController::graph_list()) {
        ginfodf* gi = c->ginfo();
        if (gi == nullptr) continue;
        if (ginfodf* r = test(gi, user)) return r;
    }
    return nullptr;
}

std::int32_t topgiinstance() {
    std::lock_guard<std::recursive_mutex> lock(TVGraphWindowController::graph_list_lock());
    std::int32_t top = 0;
    for (TVGraphWindowController* c : TVGraphWindowController::graph_list())
        if (c->ginfo() != nullptr) top = std::max(top, c->ginfo()->instance);
    return top + 1;
}

void gi_reg_cleanup(ginfodf* gi) {
    gi->greg.shade.hbrush = nullptr;
    gi->greg.bg.hbrush = nullptr;
    gi->greg.text.hfont = nullptr;
}

std::string gi_create_winname(const char* name) {
    if (name == nullptr || name[0] == '\0') return "Graph";
    return std::string("Graph (") + name + ")";
}

void gi_set_title(ginfodf* gi, const std::string& title) {
    if (gi == nullptr || gi->controller == nullptr) return;
    gi->controller->window().set_title(title);
    gi->controller->window().set_name("graph:" + std::string(gi->gname));
    gi_addmenu(gi);
}

tvkit::menu& graphWindowMenu() { return recs.menu ? *recs.menu : make_menu(); }

bool graph_toolbar_button_enabled() { return recs.button7; }

void gi_addmenu(ginfodf* gi) {
    tvkit::menu& m = graphWindowMenu();
    const std::string title = gi_create_winname(gi->gname);
    if (gi->menuitem != nullptr) {
        for (tvkit::menu_item& it : m.items)
            if (it.selector == "windowAction:" && it.tag == gi->menuitem->id) it.title = title;
        return;
    }
    if (m.items.size() == kFixedItems) m.items.insert(m.items.begin() + 2, tvkit::menu_item{"-", "", 0, "", false, false});
    auto item = std::make_unique<gmenuitemdf>();
    item->id = recs.next_item++;
    item->controller = gi->controller;
    m.items.insert(m.items.end() - 2, tvkit::menu_item{title, "windowAction:", item->id, "", true, false});
    gi->menuitem = item.get();
    recs.items.push_back(std::move(item));
    recs.button7 = true;
}

void gi_delmenu(ginfodf* gi) {
    if (gi == nullptr || gi->menuitem == nullptr) return;
    tvkit::menu& m = graphWindowMenu();
    const int id = gi->menuitem->id;
    std::erase_if(m.items, [id](const tvkit::menu_item& it) { return it.selector == "windowAction:" && it.tag == id; });
    std::erase_if(recs.items, [id](const std::unique_ptr<gmenuitemdf>& it) { return it->id == id; });
    gi->menuitem = nullptr;
    if (m.items.size() == kFixedItems + 1) {
        m.items.erase(m.items.begin() + 2);
        recs.button7 = false;
    }
}

int gi_renamegraph(const char* oldname, const char* newname) {
    if (oldname == nullptr || newname == nullptr || newname[0] == '\0') return 0;
    // The name goes unquoted into the editor's commands: only a name will do.
    if (const int rc = chksinglename(newname, 1); rc != 0) return rc;
    ginfodf* gi = gifromname(oldname);
    if (gi == nullptr) return 0;
    stccpy(gi->gname, newname, sizeof gi->gname);
    if (gi->controller != nullptr) gi_set_title(gi, gi_create_winname(gi->gname));
    return 0;
}

void show_graph(ginfodf* gi, bool show) {
    if (!show || gi == nullptr) return;
    if (gi->controller == nullptr) {
        gi->creating = 1;
        SetupGraphWindow(gi, gi_create_winname(gi->gname));
        gi->creating = 0;
        if (gi->controller == nullptr) return;
    }
    gi->controller->sizeGraphWindowAndDisplay(true);
}

void gi_focus(ginfodf* gi) {
    if (gi != nullptr && gi->controller != nullptr) gi->controller->focusWindow();
}

void gi_onwm_size(ginfodf* gi) {
    if (gi == nullptr || gi->creating) return;
    if (recs.view_hooks.refresh_image != nullptr && gi->drawview != nullptr) recs.view_hooks.refresh_image(gi);
    store_view_bounds(gi);
}

ginfodf* gi_inval_win_proc(ginfodf* gi, void*) {
    gi->nofocus = 1;
    if (gi->drawview != nullptr) {
        if (recs.view_hooks.drop_image != nullptr) recs.view_hooks.drop_image(gi);
        if (recs.view_hooks.redraw_graph != nullptr) recs.view_hooks.redraw_graph(gi);
    }
    smp_search_event_now();
    return nullptr;
}

void gi_onwm_destroy(ginfodf* gi) {
    if (gi == nullptr) return;
    gi_delmenu(gi);
    close_gio(&gi->gio);
    gi->controller = nullptr;
    freegi(gi);
}

namespace {
void gui_closegraph(const char* name) {
    if (name == nullptr || std::strcmp(name, "_all") == 0) {
        if (!graphics_on()) {
            if (gwnds.controller != nullptr) DestroyGraphWindow(&gwnds);
            return;
        }
        // Each round closes the top window; one that stays open ends the loop.
        for (;;) {
            ginfodf* gi = topgi();
            if (gi == nullptr || gi->controller == nullptr) break;
            const std::size_t open = TVGraphWindowController::graph_list().size();
            DestroyGraphWindow(gi);
            if (TVGraphWindowController::graph_list().size() >= open) break;
        }
        return;
    }
    ginfodf* gi = name[0] == '\0' ? topgi() : gifromname(name);
    if (gi != nullptr && gi->controller != nullptr) DestroyGraphWindow(gi);
}
}  // namespace

namespace {
// The argument after a fixed prefix: one word, else empty.
std::string word_after(const std::string& step, const std::string& prefix) {
    if (step.rfind(prefix, 0) != 0) return "";
    std::string w = step.substr(prefix.size());
    return w.find(' ') == std::string::npos ? w : "";
}

bool write_dump(const std::string& file, const std::string& text) {
    std::ofstream out(tvkit::out_dir() + "/" + file);
    out << text;
    return bool(out);
}
}  // namespace

bool graph_script_step(const std::string& step) {
    if (const std::string f = word_after(step, "@dump menu graphs "); !f.empty())
        return tvkit::dump_menu(graphWindowMenu(), f);
    // The open graphs, most recently activated first: title, name,
    // instance, drawn, and the view's bounds.
    if (const std::string f = word_after(step, "@dump graphs "); !f.empty()) {
        std::lock_guard<std::recursive_mutex> lock(TVGraphWindowController::graph_list_lock());
        std::string text;
        for (TVGraphWindowController* c : TVGraphWindowController::graph_list()) {
            const ginfodf* gi = c->ginfo();
            text += c->window().title() + "\t" + gi->gname + "\t" + std::to_string(gi->instance) + "\t" +
                    std::to_string(gi->drawn) + "\t" + std::to_string(gi->vbounds.right - gi->vbounds.left) + " " +
                    std::to_string(gi->vbounds.bottom - gi->vbounds.top) + "\n";
        }
        return write_dump(f, text);
    }
    // A window's toolbar: identifier, tool tip, enabled, image file found.
    if (step.rfind("@dump toolbar ", 0) == 0) {
        std::istringstream in(step.substr(14));
        std::string win, f, extra;
        if (!(in >> win >> f) || (in >> extra) || win.rfind("graph:", 0) != 0) return false;
        ginfodf* gi = gifromname(win.c_str() + 6);
        if (gi == nullptr || gi->controller == nullptr) return false;
        tvkit::toolbar& bar = gi->controller->toolbar();
        bar.validate_items();
        std::string text;
        for (const tvkit::toolbar_item& t : bar.items())
            text += t.identifier + "\t" + t.tool_tip + "\t" + (t.enabled ? "enabled" : "disabled") + "\t" +
                    (t.image.empty() ? "-" : t.image.substr(t.image.rfind('/') + 1)) + "\n";
        return write_dump(f, text);
    }
    // Saving, copying and printing from the windows.
    return gsave_script_step(step);
}

}  // namespace talvo::gui::graphwin
