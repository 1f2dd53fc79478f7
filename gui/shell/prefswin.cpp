// The Preferences window: its four panes as models filled once per opening
// from the settings, the controls of the pane shown made from the model and
// read back into it when another pane is shown, and OK storing each pane
// that was shown (Cancel storing nothing). The font lists come from
// fontconfig once per process.
#include "gui/shell/prefswin.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/base/memory.h"
#include "engine/core/base/prefs.h"
#include "engine/core/base/settings.h"
#include "engine/graph/stypop.h"
#include "engine/lang/class/cls_store.h"
#include "engine/net/proxy.h"
#include "engine/output/logs.h"
#include "gui/kit/tvkit.h"
#include "gui/shell/appdelegate.h"
#include "gui/shell/guiset.h"
#include "gui/shell/menu_delegates.h"
#include "gui/shell/prefstore.h"
#include "gui/textwin/cmdwin.h"
#include "gui/textwin/resultswin.h"
#include "gui/textwin/schemes.h"
#include "gui/textwin/viewer.h"
#include "gui/textwin/viewerwin.h"
#include "gui/textwin/wininfo.h"

namespace talvo_gui {

namespace {

std::vector<std::string> fc_families(bool mono) {
    std::set<std::string> seen;
    if (!FcInit()) return {};
    FcPattern* pat = mono ? FcNameParse(reinterpret_cast<const FcChar8*>(":spacing=mono")) : FcPatternCreate();
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (FcFontSet* fs = FcFontList(nullptr, pat, os)) {
        for (int i = 0; i < fs->nfont; ++i) {
            std::string joined;
            FcChar8* s = nullptr;
            for (int k = 0; FcPatternGetString(fs->fonts[i], FC_FAMILY, k, &s) == FcResultMatch; ++k)
                joined += (k ? "," : "") + std::string(reinterpret_cast<const char*>(s));
            if (!joined.empty()) seen.insert(joined);
        }
        FcFontSetDestroy(fs);
    }
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    std::vector<std::string> v(seen.begin(), seen.end());
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::stable_sort(v.begin(), v.end(), [&](const std::string& a, const std::string& b) {
        const std::string la = lower(a), lb = lower(b);
        return la != lb ? la < lb : a < b;
    });
    return v;
}

int index_of(const std::vector<std::string>& v, const std::string& s) {
    const auto it = std::find(v.begin(), v.end(), s);
    return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

const char* const kPaneLabels[4] = {"General", "Graph", "Window", "Internet"};
const char* const kTabLabels[4] = {"Results", "Viewer", "Data Editor", "Do-file Editor"};
const char* const kSchemeNames[6] = {"Black background", "White background", "Blue background",
                                     "Custom 1",         "Custom 2",         "Custom 3"};

struct prefswinstatedf {
    int lastWindowIndex = 0;
};
prefswinstatedf prefswinstate;

// --- the panes' models ------------------------------------------------------------------

struct general_pane {
    bool inited = false;
    bool autoOverwrite = false, bringToFront = false, notifyuser = false, multiBounce = false, playsnd = false;
    int eolrow = 1;
    std::string memory;
    void fill() {
        autoOverwrite = fileprefs.autoOverwrite;
        bringToFront = gPrefs.bringToFront;
        notifyuser = appstate.notifyuser;
        multiBounce = gPrefs.multiBounce;
        playsnd = appstate.playsound;
        eolrow = std::strcmp(talvo::eolchar, "\n") == 0 ? 1 : 0;
        memory = std::to_string(talvo::totalmemory / 1024);
        inited = true;
    }
    void accept() {
        if (!inited) return;
        fileprefs.autoOverwrite = gPrefs.autoOverwrite = autoOverwrite;
        gPrefs.bringToFront = bringToFront;
        appstate.notifyuser = gPrefs.notifyuser = notifyuser;
        gPrefs.multiBounce = multiBounce;
        appstate.playsound = gPrefs.playsnd = playsnd;
        set_eol(eolrow == 1);
        const long kb = std::atol(memory.c_str());
        if (kb * 1024 != talvo::totalmemory) {
            if (auto* c = talvo::gui::TVCommandView::sharedInstance())
                c->submitCommand("set memory " + std::to_string(kb) + ", permanently");
        }
    }
};

struct graph_pane {
    bool inited = false;
    std::vector<std::string> schemes;
    int scheme = 0, printcolor = 0, copycolor = 0;
    void fill() {
        schemes.clear();
        if (talvo::stypopext("__STYLES", "scheme", ".scheme") == 0) {
            talvo::clskey arr{};
            std::size_t len = 0;
            if (talvo::cls_ref_to_key("__STYLES.scheme", &arr, &len) == 0) {
                talvo::clskey k = arr;
                if (const talvo::clsnode* n = talvo::cls_drill(&k))
                    for (std::int64_t i = 0; i <= n->maxdex; ++i) schemes.push_back(talvo::cls_array_str(k, i));
            }
        }
        scheme = std::max(0, index_of(schemes, talvo::graphset.talvo_grscheme));
        printcolor = talvo::graphset.talvo_printcolor;
        copycolor = guiset.copycolor;
        inited = true;
    }
    void accept() {
        if (!inited) return;
        if (scheme >= 0 && scheme < static_cast<int>(schemes.size()) && !schemes[scheme].empty()) {
            std::snprintf(talvo::graphset.talvo_grscheme, sizeof talvo::graphset.talvo_grscheme, "%s",
                          schemes[scheme].c_str());
            if (talvo::preffiles.prefH)
                talvo::prefsave(talvo::preffiles.prefH, "set_w", "scheme", talvo::graphset.talvo_grscheme);
        }
        talvo::graphset.talvo_printcolor = printcolor;
        guiset.copycolor = copycolor;
    }
};

// One text window's tab (Results or Viewer).
struct wininfo_tab {
    bool inited = false;
    int font = -1, scheme = 0;
    std::string size, linegap;
    void fill(int which) {
        const talvo::wininfodf& wi = talvo::textwins.wins[which];
        const talvo::textfontdf f = which == 0 ? talvo::TVResultsWindowController::fontInstance()
                                               : talvo::TVViewerWindowController::fontInstance();
        font = index_of(fixed_font_names(), f.name);
        size = std::to_string(static_cast<int>(f.size));
        scheme = wi.schemetype;
        linegap = std::to_string(wi.linegap);
        inited = true;
    }
    void accept(int which) {
        if (!inited) return;
        talvo::wininfodf& wi = talvo::textwins.wins[which];
        bool changed = false;
        if (scheme != wi.schemetype) {
            wi.schemetype = scheme;
            changed = true;
        }
        const int gap = std::atoi(linegap.c_str());
        if (gap != wi.linegap) {
            wi.linegap = gap;
            changed = true;
        }
        talvo::textfontdf f = which == 0 ? talvo::TVResultsWindowController::fontInstance()
                                         : talvo::TVViewerWindowController::fontInstance();
        const auto& fonts = fixed_font_names();
        talvo::textfontdf g = f;
        if (font >= 0 && font < static_cast<int>(fonts.size())) g.name = fonts[font];
        if (std::atof(size.c_str()) > 0) g.size = std::atof(size.c_str());
        if (!(g == f)) {
            if (which == 0)
                talvo::TVResultsWindowController::setFontInstance(g);
            else
                talvo::TVViewerWindowController::setFontInstance(g);
            changed = true;
        }
        if (changed) {
            talvo::wi_copyscheme(wi);
            talvo::wi_save_colors(wi);
            talvo::wi_resetfont(&wi);
        }
    }
};

struct window_pane {
    bool inited = false;
    bool varkeyboard = false, revkeyboard = false;
    int tab = 0;
    wininfo_tab tabs[2];
    bool autoPreserve = false, includeVarName = false, copyValueLabels = false, always_show_varprop = false;
    bool de_inited = false, te_inited = false;
    std::string teTabsize;
    bool teAutoIndent = false, teAutosave = false;
    void fill() {
        varkeyboard = gPrefs.varkeyboard;
        revkeyboard = gPrefs.revkeyboard;
        tab = prefswinstate.lastWindowIndex;
        inited = true;
        setup_tab(tab);
    }
    void setup_tab(int t) {
        tab = t;
        prefswinstate.lastWindowIndex = t;
        if (t < 2 && !tabs[t].inited) tabs[t].fill(t);
        if (t == 2 && !de_inited) {
            autoPreserve = gPrefs.autoPreserve;
            includeVarName = gPrefs.includeVarName;
            copyValueLabels = gPrefs.copyValueLabels;
            always_show_varprop = gPrefs.always_show_varprop;
            de_inited = true;
        }
        if (t == 3 && !te_inited) {
            teTabsize = std::to_string(gPrefs.te_tabsize);
            teAutoIndent = gPrefs.te_auto_indent;
            teAutosave = gPrefs.te_autosave;
            te_inited = true;
        }
    }
    void accept() {
        for (int t = 0; t < 2; ++t) tabs[t].accept(t);
        if (de_inited) {
            gPrefs.autoPreserve = autoPreserve;
            gPrefs.includeVarName = includeVarName;
            gPrefs.copyValueLabels = copyValueLabels;
            gPrefs.always_show_varprop = always_show_varprop;
        }
        if (te_inited) {
            gPrefs.te_tabsize = std::atoi(teTabsize.c_str());
            gPrefs.te_auto_indent = teAutoIndent;
            gPrefs.te_autosave = teAutosave;
        }
        if (!inited) return;
        // The keyboard flags are written at once.
        if (varkeyboard != (gPrefs.varkeyboard != 0)) {
            gPrefs.varkeyboard = varkeyboard;
            talvo::prefsavenint("set_w", "varkeyboard", varkeyboard);
        }
        if (revkeyboard != (gPrefs.revkeyboard != 0)) {
            gPrefs.revkeyboard = revkeyboard;
            talvo::prefsavenint("set_w", "revkeyboard", revkeyboard);
        }
    }
};

struct internet_pane {
    bool inited = false;
    bool useproxy = false, auth = false, update_query = false, update_prompt = false;
    std::string host, port, user, pw, interval;
    void fill() {
        const talvo::netsetdf& n = talvo::netset;
        useproxy = n.usehttpproxy && !n.httpproxyhost.empty();
        host = n.httpproxyhost;
        port = std::to_string(n.httpproxyport);
        auth = n.usehttpproxyauth;
        user = n.httpproxyuser;
        pw = n.httpproxypw;
        update_query = storeprefs.update_query;
        update_prompt = storeprefs.update_prompt;
        interval = std::to_string(storeprefs.update_interval);
        inited = true;
    }
    void accept() {
        if (!inited) return;
        talvo::netsetdf& n = talvo::netset;
        if (host != n.httpproxyhost) talvo::sethttpproxyhost(host.substr(0, 499).c_str());
        n.usehttpproxy = useproxy && !n.httpproxyhost.empty();
        const int p = std::atoi(port.c_str());
        if (p != n.httpproxyport) talvo::sethttpproxyport(p < 1 ? 0 : p);
        if (user != n.httpproxyuser) talvo::sethttpproxyuser(user.c_str());
        if (pw != n.httpproxypw) talvo::sethttpproxypw(pw.c_str());
        n.usehttpproxyauth = auth && !n.httpproxyuser.empty() && !n.httpproxypw.empty();
        storeprefs.update_query = update_query;
        storeprefs.update_prompt = update_prompt;
        storeprefs.update_interval = std::atoi(interval.c_str());
    }
};

}  // namespace

// --- the controller ---------------------------------------------------------------------------

struct TVPrefsWindowController::impl {
    std::unique_ptr<tvkit::window> win;
    std::unique_ptr<tvkit::toolbar> toolbar;
    std::unique_ptr<tvkit::menu> actions;
    std::unique_ptr<tvkit::tab_view> tabs;
    std::vector<std::unique_ptr<tvkit::control>> controls;
    // Each control of the shown pane bound to its model value.
    struct binding {
        tvkit::control* c;
        bool* flag = nullptr;
        int* index = nullptr;
        std::string* text = nullptr;
    };
    std::map<std::string, binding> bound;
    int pane = -1;
    std::size_t tab_start = 0;  // the Window pane's first control of its tab
    double tab_y = 0;
    general_pane general;
    graph_pane graph;
    window_pane window;
    internet_pane internet;
    double y = 0;

    tvkit::control& add(tvkit::control_kind k, const std::string& id, const std::string& title, double w = 260) {
        controls.push_back(std::make_unique<tvkit::control>(*win, k, tvkit::rect{20, y, w, 24}, title));
        y += 30;
        tvkit::control& c = *controls.back();
        c.identifier = id;
        return c;
    }
    void box(const std::string& id, const std::string& title, bool* v) {
        tvkit::control& c = add(tvkit::control_kind::checkbox, id, title);
        c.set_state(*v);
        bound[id] = {&c, v, nullptr, nullptr};
    }
    void field(const std::string& id, std::string* v, bool secure = false) {
        tvkit::control& c = add(secure ? tvkit::control_kind::secure_field : tvkit::control_kind::text_field, id, "");
        c.set_text(*v);
        bound[id] = {&c, nullptr, nullptr, v};
    }
    tvkit::control& popup(const std::string& id, const std::vector<std::string>& items, int* v) {
        tvkit::control& c = add(tvkit::control_kind::popup, id, "");
        c.set_items(items);
        c.select(*v);
        bound[id] = {&c, nullptr, v, nullptr};
        return c;
    }
    // The controls' values back into the model.
    void read() {
        for (auto& [id, b] : bound) {
            if (b.flag) *b.flag = b.c->state();
            if (b.index) *b.index = b.c->selected_index();
            if (b.text) *b.text = b.c->text();
        }
    }
    void clear() {
        read();
        bound.clear();
        controls.clear();
        tabs.reset();
        y = 10;
    }
    void build_tab() {
        window_pane& w = window;
        const int t = w.tab;
        if (t < 2) {
            wininfo_tab& tab = w.tabs[t];
            popup(t == 0 ? "resultsFont" : "viewerFont", fixed_font_names(), &tab.font);
            field(t == 0 ? "resultsFontSize" : "viewerFontSize", &tab.size);
            tvkit::control& scheme = popup("schemePopUp", {kSchemeNames, kSchemeNames + 6}, &tab.scheme);
            field("lineGap", &tab.linegap);
            // The colour group: only the custom schemes can be edited.
            tvkit::control& group = add(tvkit::control_kind::label, "groupBox", "Colors");
            group.set_enabled(tab.scheme > 2);
            scheme.action = [&group](tvkit::control& c) { group.set_enabled(c.selected_index() > 2); };
        } else if (t == 2) {
            box("autoPreserve", "Auto-preserve", &w.autoPreserve);
            box("includeVarName", "Include variable names on copy", &w.includeVarName);
            box("copyValueLabels", "Copy value labels", &w.copyValueLabels);
            box("always_show_varprop", "Always show the variable properties", &w.always_show_varprop);
        } else {
            field("teTabsize", &w.teTabsize);
            box("teAutoIndent", "Auto-indent", &w.teAutoIndent);
            box("teAutosave", "Auto-save", &w.teAutosave);
        }
    }
    void show(int index) {
        if (index < 0 || index > 3) return;
        clear();
        pane = index;
        win->set_title(kPaneLabels[index]);
        switch (index) {
        case 0:
            if (!general.inited) general.fill();
            box("autoOverwrite", "Replace files without asking", &general.autoOverwrite);
            box("bringToFront", "Bring all windows to the front", &general.bringToFront);
            box("notifyuser", "Notify when a command finishes in the background", &general.notifyuser);
            box("multiBounce", "Keep asking for attention", &general.multiBounce);
            box("playsnd", "Play a sound", &general.playsnd);
            popup("eolcharRadio", {"Carriage return (CR)", "Line feed (LF)"}, &general.eolrow);
            field("memory", &general.memory);
            break;
        case 1:
            if (!graph.inited) graph.fill();
            popup("windowScheme", graph.schemes, &graph.scheme);
            popup("printerColor", {"automatic", "asis", "gs1", "gs2", "gs3"}, &graph.printcolor);
            popup("clipboardColor", {"automatic", "asis", "gs1", "gs2", "gs3"}, &graph.copycolor);
            break;
        case 2: {
            if (!window.inited) window.fill();
            box("varkeyboard", "Variables window keeps its keys", &window.varkeyboard);
            box("revkeyboard", "Review window keeps its keys", &window.revkeyboard);
            tabs = std::make_unique<tvkit::tab_view>(*win, tvkit::rect{20, y, 440, 24});
            y += 34;
            for (const char* l : kTabLabels) tabs->add_tab(l);
            tabs->select(window.tab);
            tab_start = controls.size();
            tab_y = y;
            build_tab();
            tabs->will_select = [this](int t) {
                // The tab's controls go, read back first; the new tab's come.
                read();
                for (std::size_t i = tab_start; i < controls.size(); ++i) bound.erase(controls[i]->identifier);
                controls.resize(tab_start);
                y = tab_y;
                window.setup_tab(t);
                build_tab();
            };
            break;
        }
        default:
            if (!internet.inited) internet.fill();
            box("usehttpproxy", "Use a proxy server", &internet.useproxy);
            field("httpproxyhost", &internet.host);
            field("httpproxyport", &internet.port);
            box("usehttpproxyauth", "Authenticate", &internet.auth);
            field("httpproxyuser", &internet.user);
            field("httpproxypw", &internet.pw, true);
            box("update_queryCheckbox", "Check for updates automatically", &internet.update_query);
            box("update_promptCheckbox", "Ask before checking", &internet.update_prompt);
            field("update_intervalEntry", &internet.interval);
            break;
        }
        if (toolbar) toolbar->set_state(kPaneLabels[index], true);
    }
    void close() {
        clear();
        pane = -1;
        if (win) win->order_out();
    }
};

namespace {
// The shared controller lives as long as the process: the program ends
// without running destructors of windows (see main), so it is never deleted.
TVPrefsWindowController*& shared_controller() {
    static TVPrefsWindowController* p = nullptr;
    return p;
}
}  // namespace

TVPrefsWindowController::TVPrefsWindowController() : d(std::make_unique<impl>()) {}
TVPrefsWindowController::~TVPrefsWindowController() = default;

TVPrefsWindowController* TVPrefsWindowController::sharedInstance() {
    auto& p = shared_controller();
    if (!p) p = new TVPrefsWindowController();
    return p;
}

void TVPrefsWindowController::runWithPreferenceIndex(int index) {
    // Each opening builds the panes afresh.
    d = std::make_unique<impl>();
    d->win = std::make_unique<tvkit::window>(kPaneLabels[0], tvkit::rect{200, 200, 500, 420});
    d->win->set_name("Preferences");
    std::vector<tvkit::toolbar_item> items;
    for (int i = 0; i < 4; ++i) {
        tvkit::toolbar_item it;
        it.identifier = kPaneLabels[i];
        it.selector = "toggleActivePreferenceView:";
        it.tag = i;
        it.toggle = true;
        items.push_back(it);
    }
    d->toolbar = std::make_unique<tvkit::toolbar>(*d->win, "TVPreferencesToolbar", items,
                                                  std::vector<std::string>{kPaneLabels, kPaneLabels + 4});
    d->toolbar->perform = [this](tvkit::toolbar_item& it) { toggleActivePreferenceView(it.tag); };
    // The window's actions, for the keys and the scripts.
    d->actions = std::make_unique<tvkit::menu>("Preferences");
    for (int i = 0; i < 4; ++i) d->actions->add({kPaneLabels[i], "toggleActivePreferenceView:", i});
    for (int i = 0; i < 4; ++i) d->actions->add({kTabLabels[i], "selectTab:", i});
    d->actions->add({"OK", "okAction:", 0, "\r"});
    d->actions->add({"Cancel", "cancelAction:", 0});
    d->actions->perform = [this](tvkit::menu_item& it) {
        if (it.selector == "toggleActivePreferenceView:") toggleActivePreferenceView(it.tag);
        else if (it.selector == "selectTab:" && d->tabs) d->tabs->select(it.tag);
        else if (it.selector == "okAction:") okAction();
        else if (it.selector == "cancelAction:") cancelAction();
    };
    d->win->add_menu(*d->actions);
    d->win->on_close = [this] { d->clear(); };
    d->show(index);
    d->win->make_key_and_order_front();
}

void TVPrefsWindowController::runWindowPreferenceWithIndex(int tab) {
    setLastWindowIndex(tab);
    runWithPreferenceIndex(2);
}

void TVPrefsWindowController::toggleActivePreferenceView(int index) {
    if (d->win) d->show(index);
}

void TVPrefsWindowController::okAction() {
    if (!d->win) return;
    d->read();
    d->general.accept();
    d->graph.accept();
    d->window.accept();
    d->internet.accept();
    d->close();
}

void TVPrefsWindowController::cancelAction() { d->close(); }

bool TVPrefsWindowController::isOpen() const { return d->win && d->win->visible(); }

int lastWindowIndex() { return prefswinstate.lastWindowIndex; }
void setLastWindowIndex(int index) { prefswinstate.lastWindowIndex = index < 0 || index > 3 ? 0 : index; }

const std::vector<std::string>& fixed_font_names() {
    static const std::vector<std::string> v = fc_families(true);
    return v;
}
const std::vector<std::string>& font_names() {
    static const std::vector<std::string> v = fc_families(false);
    return v;
}

bool prefswin_script_step(const std::string& step) {
    std::istringstream in(step);
    std::string op, a, b;
    in >> op >> a >> b;
    if (op == "@action" && a == "app" && (b == "runWithPreferenceIndex:" || b == "runWindowPreferenceWithIndex:")) {
        int n = 0;
        in >> n;
        if (b == "runWithPreferenceIndex:")
            TVPrefsWindowController::sharedInstance()->runWithPreferenceIndex(n);
        else
            TVPrefsWindowController::sharedInstance()->runWindowPreferenceWithIndex(n);
        return true;
    }
    auto* p = TVPrefsWindowController::sharedInstance();
    auto& d = *p->d;
    if (op == "@prefs" && a == "set" && d.win) {
        std::string value;
        std::getline(in, value);
        if (!value.empty() && value[0] == ' ') value.erase(0, 1);
        const auto it = d.bound.find(b);
        if (it == d.bound.end()) return false;
        tvkit::control& c = *it->second.c;
        if (it->second.flag) {
            if (c.state() != (value != "0")) c.perform_click();
        } else if (it->second.index) {
            c.select(std::atoi(value.c_str()));
            if (c.action) c.action(c);
        } else {
            c.set_text(value);
        }
        return true;
    }
    if (op == "@dump" && a == "prefs" && !b.empty()) {
        std::ofstream f(tvkit::out_dir() + "/" + b);
        if (!d.win || d.pane < 0) {
            f << "closed\n";
            return true;
        }
        f << "pane\t" << kPaneLabels[d.pane] << '\n';
        if (d.tabs) f << "tab\t" << kTabLabels[d.tabs->selected()] << '\n';
        for (const auto& c : d.controls) {
            f << c->identifier << '\t';
            if (c->kind() == tvkit::control_kind::checkbox) f << (c->state() ? 1 : 0);
            else if (c->kind() == tvkit::control_kind::popup) f << c->selected_index();
            else f << c->text();
            f << '\t' << (c->enabled() ? "enabled" : "disabled") << '\n';
        }
        return true;
    }
    // "@bench prefs F": milliseconds of a cold and a warm opening.
    if (op == "@bench" && a == "prefs" && !b.empty()) {
        auto ms = [](auto t0) {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        };
        auto t0 = std::chrono::steady_clock::now();
        p->runWithPreferenceIndex(2);
        const double cold = ms(t0);
        p->cancelAction();
        t0 = std::chrono::steady_clock::now();
        p->runWithPreferenceIndex(2);
        const double warm = ms(t0);
        p->cancelAction();
        std::ofstream(tvkit::out_dir() + "/" + b) << "cold " << cold << "\nwarm " << warm << '\n';
        return true;
    }
    if (op == "@dump" && a == "fonts" && !b.empty()) {
        std::ofstream f(tvkit::out_dir() + "/" + b);
        for (const std::string& s : fixed_font_names()) f << s << '\n';
        return true;
    }
    return false;
}

void install_preferences_window(tvkit::script_runner* script) {
    talvo::viewerhooks.internet_prefs = [] { TVPrefsWindowController::sharedInstance()->runWithPreferenceIndex(3); };
    if (!script) return;
    auto prev = script->extra;
    script->extra = [prev](const std::string& s) { return prefswin_script_step(s) || (prev && prev(s)); };
}

}  // namespace talvo_gui
