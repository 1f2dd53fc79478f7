// Saving graphs from their windows (gsave.h): the Save panel and its format
// items, the writers behind them, the typed commands of live graph files,
// PostScript and EPS, the window actions and their test steps. Registers
// nothing.
#include "gui/graphwin/gsave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/data/file_open.h"
#include "engine/files/replace_file.h"
#include "engine/graph/gdi.h"
#include "engine/graph/ginst.h"
#include "engine/graph/gio.h"
#include "engine/graph/legacy/legacy_using.h"
#include "gui/graphwin/gexport.h"
#include "gui/graphwin/graphctl.h"
#include "gui/graphwin/graphrec.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/kit/tvkit_windows.h"
#include "gui/textwin/cmdwin.h"

namespace talvo::gui::graphwin {

namespace {

// The last Save panel shown (for @dump panel).
struct lastpaneldf {
    bool shown = false;
    std::string title, name;
    std::vector<std::string> items;
    // Index into items of the chosen format: 0 when the panel opens, then whatever the sheet
    // reports when it ends, cancelled or not.
    int selected = 0;
};

struct gsavedf {
    gsavehooksdf hooks;
    lastpaneldf panel;
};
// Built on first use and kept for the whole run, so the hooks and the panel record are shared by
// every graph window.
gsavedf& state() {
    static gsavedf s;
    return s;
}

// True for anything stat can reach, a directory included; a path that cannot be examined counts as
// absent.
bool file_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

void save_alert(const std::string& path, const char* why) {
    tvkit::alert a;
    a.style = "critical";
    a.headline = "Could not save graph '" + path + "'!";
    a.text = why;
    a.buttons = {{"OK", 1, true}};
    tvkit::run_alert(a);
}

// Hands one command line to the hook, or beeps when no hook is set. Nothing comes back, so callers
// cannot learn here how the command ended.
void type_command(const std::string& line) {
    // Without a Command window nothing can be typed.
    if (gsavehooksdf& h = gsavehooks(); h.type_command != nullptr)
        h.type_command(line);
    else
        tvkit::application::shared().beep();
}

// The recorded list plus the close opcode, written to path.
bool save_asis(ginfodf* gi, const std::string& path) {
    // Rewound before the output is opened, so a list that cannot be replayed fails without
    // touching any file.
    if (rewind_gio(&gi->gio) != 0) {
        save_alert(path, "Unable to replay graph.");
        return false;
    }
    // Written beside the old file, which it replaces only when it is whole:
    // a failed save leaves the old graph as it was.
    replacefile out;
    const int fd = out.open(path, kOpenQuiet);
    if (fd < 0) {
        save_alert(path, "Unable to open file for writing.");
        return false;
    }
    if (asis_copy(gi, fd) != 0) {
        out.abandon();
        save_alert(path, "Unable to write to file.");
        return false;
    }
    // Only this step puts the new content under the path's name, so its failure must be reported
    // like a failed write.
    if (out.commit(true) != 0) {
        save_alert(path, "Unable to write to file.");
        return false;
    }
    return true;
}

// Tells whether c is still a listed window showing gi. The pointer is compared with the list
// before it is used, so a controller already destroyed is never dereferenced; checking ginfo as
// well catches a window now bound to another record.
bool controller_alive(TVGraphWindowController* c, ginfodf* gi) {
    std::lock_guard<std::recursive_mutex> lock(TVGraphWindowController::graph_list_lock());
    for (TVGraphWindowController* k : TVGraphWindowController::graph_list())
        if (k == c) return c->ginfo() == gi;
    return false;
}

}  // namespace

gsavehooksdf& gsavehooks() { return state().hooks; }

// The position in the returned list is the type number saveGraphWithFilename takes, so the two
// must change together. A graph that is not live loses the first entry and every later format
// moves down by one: PDF is 2 for a live graph and 1 otherwise.
const std::vector<gfilterdf>& graph_filters(bool live) {
    static const std::vector<gfilterdf> all = {
        {"Talvo Graph (*.gph)", "*.gph"},
        {"As-is graph (*.gph)", "*.gph"},
        {"Portable Document Format (*.pdf)", "*.pdf"},
        {"Portable Network Graphics (*.png)", "*.png"},
        {"GIF (*.gif)", "*.gif"},
        {"JPEG - High Quality (*.jpg)", "*.jpg"},
        {"JPEG - Maximum Quality (*.jpg)", "*.jpg"},
        {"TIFF (*.tif)", "*.tif"},
        {"PostScript (*.ps)", "*.ps"},
        {"EPS with TIFF preview (*.eps)", "*.eps"},
        {"EPS (*.eps)", "*.eps"},
    };
    static const std::vector<gfilterdf> asis(all.begin() + 1, all.end());
    return live ? all : asis;
}

// Turns a path into a command argument. An empty result from path_argument means it cannot be
// written as one; then out keeps its old value.
bool quote_path_arg(const std::string& path, std::string* out) {
    std::string why;
    std::string arg = textwin::path_argument(path, &why);
    if (arg.empty()) return false;
    *out = std::move(arg);
    return true;
}

// Writes gi to path in the format numbered type, an index into graph_filters for this graph.
// PostScript, EPS and the live graph file go out as typed commands, the rest is written directly.
// For typed formats, true says only that the path could be put in a command, not that the file was
// written.
bool saveGraphWithFilename(ginfodf* gi, const std::string& path, int type) {
    if (gi == nullptr) return false;
    // L is the shift between the two filter lists: 1 when the live format heads the list, else 0.
    const int L = has_live_graph(gi) ? 1 : 0;
    // The formats the graph programs write are typed as commands.
    const auto typed = [&](const std::string& pre, const std::string& post) {
        std::string q;
        if (!quote_path_arg(path, &q)) {
            save_alert(path, "The file name cannot be typed in a command.");
            return false;
        }
        type_command(pre + q + post);
        return true;
    };
    const bool exists = file_exists(path);
    if (type == 0 && L == 1) {
        // Tested before anything is typed, so no command is sent for a name savedname cannot hold.
        // The size includes the closing zero, hence >= and not >.
        if (path.size() >= sizeof gi->savedname) {
            save_alert(path, "The file name is too long.");
            return false;
        }
        if (!typed("graph save " + std::string(gi->gname) + " ", exists ? ", replace" : "")) return false;
        std::memcpy(gi->savedname, path.c_str(), path.size() + 1);
        return true;
    }
    // As-is is entry 1 for a live graph and entry 0 otherwise, which is L in both cases.
    if (type == L) return save_asis(gi, path);
    // From here both lists share one numbering: PNG is type 3 for a live graph and 2 for another,
    // and k is 2 either way.
    const int k = type - L;
    if (k == 1) {
        if (savetopdf(gi, &gi->gio, path.c_str()) == 0) return true;
        save_alert(path, "Unable to write to file.");
        return false;
    }
    if (k >= 2 && k <= 6) {
        // Indexed by k - 2, in the order of the filters from PNG to TIFF; the two JPEG rows differ
        // only in quality.
        static const struct {
            const char* format;
            double quality;
            bool transparent;
        } kBitmaps[] = {{"png", 1, false}, {"gif", 1, true}, {"jpeg", 0.9, false}, {"jpeg", 1.0, false},
                        {"tiff", 1, false}};
        const auto& b = kBitmaps[k - 2];
        Rect r;
        gi_get_view_bounds(gi, &r);
        std::string why;
        if (saveBitmapUsingFilename(gi, path, b.format, r.right - r.left, r.bottom - r.top, b.quality,
                                    b.transparent, &why))
            return true;
        save_alert(path, "Unable to write to file.");
        return false;
    }
    // No comma here, unlike in graph save: the export commands have already opened their options
    // with ", as(...)", and a second comma would not belong there.
    const char* replace = exists ? " replace" : "";
    if (k == 7) return typed("graph export ", std::string(", as(ps)") + replace);
    if (k == 8 || k == 9)
        return typed("graph export ", std::string(", as(eps) preview(") + (k == 8 ? "on" : "off") + ")" + replace);
    // A number outside the list ends here, with no alert.
    return false;
}

// Saves straight to the remembered name when that file still exists and always_ask is off;
// otherwise shows the panel, prefilled from that name or from the graph's own. Without filter the
// format is type 0: the live file for a live graph, as-is for another.
void saveGraphAs(ginfodf* gi, bool always_ask, bool filter, bool close) {
    if (gi == nullptr || gi->controller == nullptr) return;
    tvkit::save_panel p;
    if (gi->savedname[0] != '\0') {
        const std::string saved = gi->savedname;
        if (!always_ask && file_exists(saved)) {
            saveGraphWithFilename(gi, saved, 0);
            return;
        }
        const auto slash = saved.rfind('/');
        p.name = slash == std::string::npos ? saved : saved.substr(slash + 1);
        if (slash != std::string::npos) p.folder = saved.substr(0, slash);
    } else {
        p.name = std::string(gi->gname[0] != '\0' ? gi->gname : "Graph") + ".gph";
    }
    p.title = "Save Graph";
    if (filter)
        for (const gfilterdf& f : graph_filters(has_live_graph(gi))) p.types.push_back({f.title, f.pattern});
    p.chosen = 0;
    // Recorded before p is moved into the sheet, since its strings cannot be relied on afterwards.
    lastpaneldf& last = state().panel;
    last = {true, p.title, p.name, {}, 0};
    for (const tvkit::file_type& t : p.types) last.items.push_back(t.description);
    TVGraphWindowController* ctl = gi->controller;
    // The answer may come after this function has returned, so the window and record are captured
    // as pointers and checked with controller_alive before use.
    tvkit::begin_save_sheet(std::move(p), ctl->window(), [ctl, gi, filter, close](bool ok, const tvkit::save_panel& r) {
        state().panel.selected = r.chosen;
        if (!ok || !controller_alive(ctl, gi)) return;
        saveGraphWithFilename(gi, r.path, filter ? r.chosen : 0);
        // Checked again because saving can run a command or an alert, and the window may be gone
        // by then.
        if (close && controller_alive(ctl, gi)) ctl->window().user_close();
    });
}

// Offers the format list only for a live graph; any other is saved as-is. The result is 1 whatever
// happened, even for a null gi.
int get_grsave_command(ginfodf* gi, int saveas) {
    saveGraphAs(gi, saveas != 0, gi != nullptr && has_live_graph(gi), false);
    return 1;
}

bool graph_action_enabled(const ginfodf* gi, const std::string& selector) {
    if (gi == nullptr || !gi->drawn || gi->editing) return false;
    return selector == "saveDocument:" || selector == "saveDocumentAs:" || selector == "copy:" ||
           selector == "printDocument:";
}

// The last branch relies on the check above: a selector added to graph_action_enabled without its
// own branch here would print.
bool graph_perform(ginfodf* gi, const std::string& selector) {
    if (!graph_action_enabled(gi, selector)) return false;
    if (selector == "saveDocument:" || selector == "saveDocumentAs:")
        saveGraphAs(gi, selector == "saveDocumentAs:", true, false);
    else if (selector == "copy:")
        gi_to_clipboard(gi);
    else
        printDocumentShowDialog(gi, true);
    return true;
}

// selected gives the starting format and receives the final one even on cancel; path is written
// only when the user confirms.
bool runSavePanelWithTitle(const std::string& title, const std::string& dir, const std::string& name,
                           const std::vector<gfilterdf>& filters, int* selected, std::string* path) {
    tvkit::save_panel p;
    p.title = title;
    p.folder = dir;
    p.name = name;
    for (const gfilterdf& f : filters) p.types.push_back({f.title, f.pattern});
    p.chosen = selected != nullptr && !filters.empty() ? *selected : 0;
    const bool ok = tvkit::run_save_panel(p);
    if (selected != nullptr) *selected = p.chosen;
    if (ok) *path = p.path;
    return ok;
}

bool runSavePanelWithTitle(const std::string& title, const std::string& dir, const std::string& name,
                           const std::string& type, std::string* path) {
    // A named string, so the pointer taken from it stays valid throughout the call.
    const std::string pattern = "*." + type;
    return runSavePanelWithTitle(title, dir, name, {{type.c_str(), pattern.c_str()}}, nullptr, path);
}

std::string openPanelGetPath(bool folder) {
    tvkit::open_panel p;
    p.title = folder ? "Choose a folder" : "Choose a file";
    p.prompt = "Choose";
    p.files = !folder;
    p.folders = folder;
    p.multiple = !folder;
    if (!tvkit::run_open_panel(p) || p.paths.empty()) return {};
    return p.paths.front();
}

// size counts the closing zero, so a buffer of 8 takes a path of at most 7 bytes. On 0 the buffer
// is left untouched.
int openPanelGetPath(char* buffer, std::size_t size) {
    const std::string path = openPanelGetPath(false);
    if (path.empty()) return 0;
    // A name cut short would name another file.
    if (path.size() >= size) {
        tvkit::application::shared().beep();
        return 0;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return 1;
}

bool gsave_script_step(const std::string& step) {
    std::istringstream in(step);
    std::string op, a, b, extra;
    in >> op >> a >> b;
    // The failed read of extra is required: a step with a trailing word is refused.
    if (op == "@dump" && a == "panel" && !b.empty() && !(in >> extra)) {
        const lastpaneldf& p = state().panel;
        if (!p.shown) return false;
        std::string text = "title\t" + p.title + "\nname\t" + p.name + "\n";
        for (const std::string& it : p.items) text += "item\t" + it + "\n";
        text += "selected\t" + std::to_string(p.selected) + "\n";
        std::ofstream f(tvkit::out_dir() + "/" + b);
        f << text;
        return static_cast<bool>(f);
    }
    // "@export graph:NAME F [W H]": savetopdf for a .pdf, else savetobitmap
    // (W and H, -1 for the view's); the outcome and the time taken go to
    // exports.txt.
    if (op == "@export" && a.rfind("graph:", 0) == 0 && !b.empty()) {
        // "graph:" is 6 characters, so a longer word carries the graph's name from offset 6.
        ginfodf* gi = a.size() == 6 ? topgi() : gifromname(a.c_str() + 6);
        if (gi == nullptr || gi->controller == nullptr) return false;
        int w = -1, h = -1;
        in >> w >> h;
        // Without a dot rfind gives npos, and npos + 1 wraps to 0, so the whole name becomes the
        // extension; like any unlisted one, it falls to PNG.
        const std::string ext = b.substr(b.rfind('.') + 1);
        const int type = ext == "tif" ? kBitmapTIFF : ext == "jpg" ? kBitmapJPEG : ext == "gif" ? kBitmapGIF : kBitmapPNG;
        const auto t0 = std::chrono::steady_clock::now();
        const int rc = ext == "pdf" ? savetopdf(gi, &gi->gio, b.c_str()) : savetobitmap(gi, b.c_str(), w, h, type);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        char line[64];
        std::snprintf(line, sizeof line, "%d\t%.1f ms", rc, ms);
        tvkit::log_line("exports.txt", b + "\t" + line);
        return true;
    }
    // "graph:" alone names the front graph.
    if (op == "@perform" && a.rfind("graph:", 0) == 0 && !b.empty() && !(in >> extra)) {
        ginfodf* gi = a.size() == 6 ? topgi() : gifromname(a.c_str() + 6);
        if (gi == nullptr || gi->controller == nullptr) return false;
        // A disabled action is logged but the step still succeeds, so a script can test for it.
        if (!graph_perform(gi, b)) tvkit::log_line("script.log", "perform " + b + ": disabled");
        return true;
    }
    return false;
}

}  // namespace talvo::gui::graphwin
