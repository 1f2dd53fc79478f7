// The Do-file Editor document (see doedit_doc.h).
#include "gui/doeditor/doedit_doc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/base/prefs.h"
#include "engine/lang/tempnames.h"
#include "gui/base/extensions.h"
#include "gui/base/menubar.h"
#include "gui/base/records.h"
#include "gui/base/winctl.h"
#include "gui/doeditor/doc_controller.h"
#include "gui/doeditor/docolour.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_controls.h"
#include "gui/kit/tvkit_frame.h"
#include "gui/kit/tvkit_print_export.h"
#include "gui/kit/tvkit_views.h"
#include "gui/textwin/cmdwin.h"
#include "gui/textwin/resultswin.h"
#include "gui/textwin/viewer.h"

namespace talvo::gui::doeditor {

namespace {

// The editor's process-wide record: its documents, the class font, and
// whether the temporary file was made (so that the end removes it).
struct doeditstatedf {
    // The order is the order of opening. The window menu finds its items by position in this list,
    // and a new window cascades from the last entry.
    std::vector<std::unique_ptr<TVDoEditDocument>> docs;
    doeditfontdf font;
    bool temp_made = false;
    bool prefs_read = false;  // the class settings come from the preference file at the first document
    // The timers are held here and not by the document, because the action of each one destroys
    // its document.
    std::vector<std::unique_ptr<tvkit::timer>> closing;  // windows closed after their own close event
};
doeditstatedf& state() {
    static doeditstatedf s;
    return s;
}

// The entries follow colour_class from comment to number; "other" has no entry. A new class has to
// be added at the same place in both.
const tvkit::rgb kColours[] = {
    {0, 128, 0},    // comment
    {150, 0, 150},  // string
    {170, 90, 0},   // macro
    {0, 0, 190},    // command word
    {0, 120, 140},  // number
};

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The extension comes without its dot, and a dot in a folder name does not count: "/a.b/c" gives
// an empty result, "/a/x.y.do" gives "do".
std::string extension_of(const std::string& path) {
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return path.substr(dot + 1);
}

// An alert with one OK button: as a sheet on w, else application-modal.
void ok_alert(const char* style, const std::string& headline, const std::string& text, tvkit::window* w = nullptr) {
    tvkit::alert a;
    a.style = style;
    a.headline = headline;
    a.text = text;
    a.buttons = {{"OK", 1, true}};
    if (w) tvkit::begin_sheet(a, *w, [](int) {});
    else tvkit::run_alert(a);
}

// The user default under which the editor windows keep their frame, and
// the step of the cascade.
const char* const kFrameKey = "NSWindow Frame DoEditDocument";
constexpr double kCascade = 22;

// The flag keeps the exit from unlinking a file this process never wrote. state() was built before
// this handler was registered, so it still exists when the handler runs.
void remove_temp_at_exit() {
    if (state().temp_made) ::unlink(doedit_temp_name().c_str());
}

}  // namespace

// --- documents -------------------------------------------------------------------------

std::vector<TVDoEditDocument*> doedit_documents() {
    // The caller gets its own list of plain pointers, so opening or closing a document does not
    // disturb a loop over it; a pointer is good only until its document closes.
    std::vector<TVDoEditDocument*> v;
    for (auto& d : state().docs) v.push_back(d.get());
    return v;
}

TVDoEditDocument* doedit_document_named(const std::string& name) {
    for (auto& d : state().docs)
        if (d->scriptName() == name) return d.get();
    return nullptr;
}

void close_doedit_documents() {
    // Hidden first: a window that still holds the focus would report its
    // change to an accessibility layer already gone.
    for (auto& d : state().docs) d->window().order_out();
    // The editor documents go before the kit's, since each holds a reference to its
    // tvkit::document and reaches the text view through it while being destroyed.
    state().docs.clear();
    tvkit::document_controller::shared().close_all();
}

// Asks about each edited document in turn, with its window in front. The first Cancel, or a save
// that does not succeed, stops the round and answers false; documents already saved by then stay
// saved.
bool review_unsaved_documents() {
    for (TVDoEditDocument* d : doedit_documents()) {
        if (!d->doc.edited()) continue;
        d->window().make_key_and_order_front();
        if (!d->mayDiscardChanges()) return false;
    }
    return true;
}

// The order matters here. The menu item is found by the document's position, so it goes while the
// list still has the document. The reference to the kit's document is taken before the erase
// destroys its owner, and that document is closed last because the destructor still uses its text
// view.
void close_doedit_document(TVDoEditDocument* d) {
    TVDocumentController::removeDocument(d);
    auto& docs = state().docs;
    const auto it = std::find_if(docs.begin(), docs.end(), [d](const auto& p) { return p.get() == d; });
    if (it == docs.end()) return;
    tvkit::document& kd = (*it)->doc;
    docs.erase(it);
    tvkit::document_controller::shared().close_document(kd);
}

TVDoEditDocument::TVDoEditDocument(tvkit::document& d) : doc(d) {
    tvkit::code_text_view& v = textView();
    v.colour_classes.assign(std::begin(kColours), std::end(kColours));
    // The scanner classes bytes of UTF-8, while the view wants one class per UTF-16 unit, so the
    // result is converted: a two-byte letter such as é gives one class and not two. The returned
    // state is handed in again for the line that follows.
    v.colourer = [](const std::string& line, int st, std::vector<unsigned char>& classes) {
        std::vector<colour_class> per_byte;
        const int end = colour_line(line, st, per_byte);
        classes = classes_per_unit(line, per_byte);
        return end;
    };
    v.on_selection_changed = [this] { placardUpdate(); };
    v.on_double_click = [this](long pos) { return doubleClick(pos); };
    v.after_newline = [this] { autoIndent(); };
    resetFont();
    v.recolour();
    setupMenus();
    gui::add_menu_bar(window());
    setupToolbar();
    window().should_close = [this] { return shouldClose(); };
    setupContextMenu();
    v.menu_for_event = [this] { return contextMenu_.get(); };
    // Resizing keeps whole columns and lines and shows their numbers.
    window().on_resize = [this] { windowDidResize(); };
    window().on_move = [this] { saveFrame(); };
    // The new document is not in the list yet, as it is added only after this constructor returns,
    // so the last entry placeWindow looks at is another window.
    placeWindow();
    tvkit::watch_live_resize(window(), {}, {}, [this](double& w, double& h) { windowWillResize(w, h); });
    retitle();
    placardUpdate();
}

// Rounds to the nearest whole column: 639 wide at 8 a character is 79.875, which gives 80. Without
// a known character width the answer is 0 and nothing is divided.
int TVDoEditDocument::numCols() const {
    const double cw = doc.text().char_width();
    return cw > 0 ? int(doc.text().visible_width() / cw + 0.5) : 0;
}

int TVDoEditDocument::numRows() const {
    const double lh = doc.text().line_height();
    return lh > 0 ? int(doc.text().visible_height() / lh + 0.5) : 0;
}

void TVDoEditDocument::windowWillResize(double& w, double& h) {
    tvkit::code_text_view& v = textView();
    // The content area around the text (scrollers, placard) stays as it is.
    const tvkit::rect area = window().content().bounds();
    // Both sizes are changed in place, which is how the size being dragged is held to whole
    // columns and lines.
    w = snapSize(w, area.w, v.visible_width(), v.char_width());
    h = snapSize(h, area.h, v.visible_height(), v.line_height());
}

// The frame every editor window saves as it moves and resizes ("x y w h",
// the frame with its title bar): the next window opened, in this session
// or the next, takes it; one opened beside others cascades from the front
// one.
void TVDoEditDocument::placeWindow() {
    const std::vector<std::unique_ptr<TVDoEditDocument>>& docs = state().docs;
    // A window beside others keeps the last one's size and moves by the cascade step: from 100,
    // 500 it goes to 122, 478.
    if (!docs.empty()) {
        const tvkit::rect f = docs.back()->window().frame();
        gui::setFrame(window(), {f.x + kCascade, f.y - kCascade, f.w, f.h});
        return;
    }
    const std::string saved = tvkit::shared_user_defaults().get ? tvkit::shared_user_defaults().get(kFrameKey) : "";
    tvkit::rect f;
    std::istringstream in(saved);
    // The saved text is used only if it gives four numbers and a frame of at least 100 by 60;
    // otherwise the window keeps the frame it was made with.
    if (in >> f.x >> f.y >> f.w >> f.h && f.w >= 100 && f.h >= 60)
        gui::setFrame(window(), tvkit::frame_on_screen(window(), f));
}

void TVDoEditDocument::saveFrame() {
    // A window is placed before it is shown, with its move and resize handlers already set.
    // Without the test for visible, that placing would overwrite the saved frame.
    if (!window().visible() || !tvkit::shared_user_defaults().set) return;
    const tvkit::rect f = window().frame();
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d %d %d %d", int(std::lround(f.x)), int(std::lround(f.y)), int(std::lround(f.w)),
                  int(std::lround(f.h)));
    tvkit::shared_user_defaults().set(kFrameKey, buf);
}

// Also puts the size in the status window as columns by lines, such as "80 x 24". A window not yet
// shown reports nothing.
void TVDoEditDocument::windowDidResize() {
    saveFrame();
    if (!window().visible()) return;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d x %d", numCols(), numRows());
    textwin::statuswin.window = window().title();
    textwin::statuswin.text = buf;
    if (textwin::statuswin.show) textwin::statuswin.show(window(), textwin::statuswin.text);
}

// The text view and window belong to the kit's document, which is closed after this object is
// gone. Their handlers hold a pointer to this object, so they are cleared here; otherwise a move
// or a changed selection during that close would call into a destroyed document.
TVDoEditDocument::~TVDoEditDocument() {
    tvkit::code_text_view& v = textView();
    v.menu_for_event = nullptr;
    window().on_resize = nullptr;
    window().on_move = nullptr;
    v.on_selection_changed = nullptr;
    v.on_double_click = nullptr;
    v.after_newline = nullptr;
}

void TVDoEditDocument::retitle() { window().set_name(scriptName()); }

// Location and length count UTF-16 units, so they index the result of text16_now directly.
range TVDoEditDocument::selection() const {
    const auto s = doc.text().selection();
    return {s.first, s.second};
}

text16 TVDoEditDocument::text16_now() const { return doc.text().text_utf16(); }

void TVDoEditDocument::placardUpdate() { textView().set_placard(placardForLine(textView().line_of(selection().location))); }

void TVDoEditDocument::resetFont() {
    textView().set_font(state().font.name, state().font.size);
    resetTabWidth();
}

void TVDoEditDocument::resetTabWidth() { textView().set_tab_blanks(effectiveTabSize(gui::gPrefs.te_tabsize)); }

// --- class operations ----------------------------------------------------------------

const std::vector<std::string>& TVDoEditDocument::doFileTypes() {
    static const std::vector<std::string> t = {"do", "ado", "tvhlp", "hlp", "dlg", "idlg", "kova"};
    return t;
}

bool TVDoEditDocument::isNativeType(const std::string& ext) {
    // The comparison is exact, so a caller that wants "DO" accepted has to lower the extension
    // first, as openAndShowDocumentWithFilename does.
    const auto& t = doFileTypes();
    return std::find(t.begin(), t.end(), ext) != t.end();
}

// Opens the path in an editor window, or an untitled document when path is null. The answer is
// null only if the file was found but could not be taken as a document; the user has then seen an
// alert.
TVDoEditDocument* TVDoEditDocument::createNewDocumentWithPath(const std::string* path) {
    auto& kc = tvkit::document_controller::shared();
    // The font and tab size have to be known before the first document is built, since its
    // constructor applies them.
    if (!state().prefs_read) {
        state().prefs_read = true;
        readPreferences();
    }
    static const bool closes_at_exit = [] {
        // The documents go before the controller's own end (registered
        // after it, this runs first), when the front end's stop has not
        // closed them already.
        std::atexit(close_doedit_documents);
        return true;
    }();
    (void)closes_at_exit;
    kc.max_recent = TVDocumentController::tv_maximumRecentDocumentCount();
    tvkit::document* kd = nullptr;
    if (path) {
        // Already open: its window comes to the front and its file to the
        // top of the recent list, as for a file opened anew.
        for (auto& d : state().docs)
            if (d->doc.path() == *path) {
                d->window().make_key_and_order_front();
                TVDocumentController::tv_noteNewRecentDocumentURL(*path);
                return d.get();
            }
        std::string why;
        // The reason tells two failures apart. One starting with "open:" leads to an empty
        // document bound to the path, so naming a file that does not exist yet starts it; any
        // other ends in the alert below.
        kd = kc.open_document(*path, &why);
        if (kd) {
            TVDocumentController::tv_noteNewRecentDocumentURL(kd->path());
        } else if (why.rfind("open:", 0) == 0) {
            // A missing or unreadable file: an untitled document that saves
            // to that path.
            kd = &kc.new_document();
            kd->bind_path(*path);
        } else {
            // errno is copied first because building the message and showing the alert may change
            // it.
            const int err = errno;
            ok_alert("critical",
                     "The document \"" + std::filesystem::path(*path).filename().string() + "\" could not be opened.",
                     "Error code = " + std::to_string(err) + ".");
            return nullptr;
        }
    } else {
        kd = &kc.new_document();
    }
    state().docs.push_back(std::make_unique<TVDoEditDocument>(*kd));
    TVDoEditDocument* d = state().docs.back().get();
    // Adding the menu item right after the document joins the list keeps both in the same order,
    // which removeDocument relies on.
    TVDocumentController::addDocument(d);
    // Shown only now, at the frame the constructor gave it.
    d->window().make_key_and_order_front();
    return d;
}

// True means the type is one the editor handles, not that a window opened; a failed open has been
// reported by its own alert.
bool TVDoEditDocument::openAndShowDocumentWithFilename(const std::string& path) {
    if (!isNativeType(lower(extension_of(path)))) return false;
    createNewDocumentWithPath(&path);
    return true;
}

void TVDoEditDocument::setupDefaults() {
    setFontInstance(doeditfontdf{});
    // Only stored here. Open editors take the new tab size when the caller goes on to
    // resetTabWidth, which resetFont calls as well.
    gui::gPrefs.te_tabsize = 4;
    gui::gPrefs.te_auto_indent = 1;
    gui::gPrefs.te_autosave = 0;
}

const doeditfontdf& TVDoEditDocument::fontInstance() { return state().font; }

void TVDoEditDocument::setFontInstance(const doeditfontdf& f) {
    // The font is shared by all editor windows, so a change refits every open one; setting the
    // same font again costs nothing.
    if (f == state().font) return;
    state().font = f;
    for (auto& d : state().docs) d->resetFont();
}

void TVDoEditDocument::readPreferences() {
    state().prefs_read = true;
    // Defaults come first, so a missing preference file or a missing entry leaves a usable value.
    setupDefaults();
    talvo::prefhdldf* h = talvo::preffiles.prefH;
    if (!h) return;
    char name[257] = {};
    // The buffer holds 256 bytes and the terminator, matching the cut savePreferences makes.
    talvo::prefget(h, preferenceName(), "cfontname", "", name, sizeof name);
    doeditfontdf f;
    if (name[0] != '\0') f.name = name;
    f.size = talvo::prefgetnint(preferenceName(), "fontsize", 12);
    if (f.size < 1) f.size = 12;
    // An empty family means the font cannot be found here. The default name takes its place while
    // the saved size is kept.
    if (tvkit::measure_font(f.name, f.size).family.empty()) f.name = doeditfontdf{}.name;
    setFontInstance(f);
    auto& g = gui::gPrefs;
    g.te_tabsize = talvo::prefgetnint(preferenceName(), "teTabsize", g.te_tabsize);
    g.te_auto_indent = static_cast<std::uint8_t>(talvo::prefgetnint(preferenceName(), "teAutoIndent", g.te_auto_indent));
    g.te_autosave = static_cast<std::uint8_t>(talvo::prefgetnint(preferenceName(), "teAutosave", g.te_autosave));
    for (auto& d : state().docs) d->resetTabWidth();
}

void TVDoEditDocument::savePreferences() {
    talvo::prefhdldf* h = talvo::preffiles.prefH;
    if (!h) return;
    const auto& g = gui::gPrefs;
    talvo::prefsavenint(preferenceName(), "fontsize", int(state().font.size));
    talvo::prefsave(h, preferenceName(), "cfontname", state().font.name.substr(0, 256).c_str());
    talvo::prefsavenint(preferenceName(), "teTabsize", g.te_tabsize);
    talvo::prefsavenint(preferenceName(), "teAutoIndent", g.te_auto_indent);
    talvo::prefsavenint(preferenceName(), "teAutosave", g.te_autosave);
}

// With the flag set, the font, editing settings and saved frame go back to their defaults first.
// Either way, all open windows are resized and lined up again.
void TVDoEditDocument::resetUsingDefaults(bool flag) {
    if (flag) {
        setupDefaults();
        if (tvkit::shared_user_defaults().set) tvkit::shared_user_defaults().set(kFrameKey, "");
    }
    bool first = true;
    tvkit::rect prev;
    const tvkit::rect screen = tvkit::application::shared().screen_frame();
    for (auto& d : state().docs) {
        tvkit::rect r{0, 0, 540, 405};
        // The first window is centred and each later one sits 20 right of and 20 below the one
        // before in y. On a screen of 1440 by 900 at 0, 0 the first goes to 450, 247.5 and the
        // second to 470, 227.5.
        if (first) {
            r.x = screen.x + (screen.w - r.w) / 2;
            r.y = screen.y + (screen.h - r.h) / 2;
        } else {
            r.x = prev.x + 20;
            r.y = prev.y - 20;
        }
        d->window().set_content_rect(r);
        prev = r;
        first = false;
        d->resetFont();
    }
}

// --- Do and Run ----------------------------------------------------------------------

std::string doedit_temp_name() {
    // The rest of the code counts on getting the same name at every call: the handler at exit asks
    // again to find the file it removes.
    char buf[talvo::kTmpfnSize];
    talvo::gettmpfn(buf, 'D', 0);
    return buf;
}

// Writes to a side file in the same folder and then renames it over the path, so a reader finds
// either the old contents or all of the new, never a part. On failure the side file is removed,
// *why has the reason and the old file is untouched.
bool write_temp_file(const std::string& path, const std::string& bytes, std::string* why) {
    struct stat st{};
    // lstat looks at the name itself, so a symbolic link is refused even when it leads to a
    // regular file of the user's. A path that does not exist passes.
    if (::lstat(path.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_uid != ::getuid())) {
        *why = "The file " + path + " is not your own regular file.";
        return false;
    }
    // Keeps everything up to and including the last slash. With no slash, npos + 1 wraps to 0,
    // which gives an empty folder and so the current one. The same folder is needed because rename
    // cannot cross file systems.
    const std::string dir = path.substr(0, path.rfind('/') + 1);
    std::string side = dir + ".doedit.XXXXXX";
    const int fd = ::mkstemp(side.data());
    if (fd < 0) {
        *why = std::string("Could not create a temporary file: ") + std::strerror(errno);
        return false;
    }
    ::fchmod(fd, 0600);
    std::size_t off = 0;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped. An
    // interrupted call is repeated; any other failure leaves off short of the size, which the test
    // below sees.
    while (off < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + off, bytes.size() - off);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        off += std::size_t(n);
    }
    // The bytes are flushed to disk before the rename gives them the final name.
    const bool ok = off == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(side.c_str(), path.c_str()) != 0) {
        *why = std::string("Could not write the temporary file: ") + std::strerror(errno);
        ::unlink(side.c_str());
        return false;
    }
    // The exit handler is registered once, after the first file has been put in place.
    if (!state().temp_made) {
        state().temp_made = true;
        std::atexit(remove_temp_at_exit);
    }
    return true;
}

// Answers the path the engine should run for the range, where length 0 stands for the whole
// document. *ok separates success from failure; the text returned on failure is empty.
std::string TVDoEditDocument::makeTempFile(range r, bool* ok) {
    *ok = false;
    // An unedited document with a file runs from that file. It is still saved first, because
    // saving adds a missing final line feed.
    if (r.length == 0 && !doc.path().empty() && !doc.edited()) {
        if (!saveDocument()) return "";
        *ok = true;
        return doc.path();
    }
    const text16 t = text16_now();
    text16 part = r.length == 0 ? t : t.substr(std::size_t(r.location), std::size_t(r.length));
    // The last line gets its line feed even when the selection stops short of it, so that the last
    // command is a complete line.
    if (part.empty() || part.back() != u'\n') part += u'\n';
    std::string bytes = to_utf8(part);
    // In the file's own encoding, as the document saves it.
    if (doc.encoding() == tvkit::text_encoding::latin1) {
        std::string l1;
        bool fits = true;
        // Latin-1 has one byte for each value up to 0xff, so é goes out as the byte E9 and not as
        // C3 A9. A single character above that, such as the euro sign at U+20AC, leaves the whole
        // text in UTF-8.
        for (char16_t c : part) fits = fits && c <= 0xff;
        if (fits) {
            for (char16_t c : part) l1 += static_cast<char>(c);
            bytes = l1;
        }
    }
    const std::string name = doedit_temp_name();
    std::string why;
    if (!write_temp_file(name, bytes, &why)) {
        ok_alert("critical", "Unable to run the selection", why);
        return "";
    }
    *ok = true;
    return name;
}

// Tag 0 does the selection or the whole document, tag 1 runs it, and tag 2 does everything from
// the current line to the end. The text goes through makeTempFile and the command window gets the
// resulting path.
void TVDoEditDocument::doOrRun(int tag) {
    if (gui::gPrefs.te_autosave && doc.edited()) {
        if (!saveDocument()) return;  // a failed or cancelled save: nothing runs
    }
    const text16 t = text16_now();
    if (t.empty()) return;
    range r = selection();
    // A selection grows to whole lines, so a command selected in part is never run cut in half.
    if (r.length > 0) r = lineRange(t, r);
    const char* word = "do";
    if (tag == 1) {
        word = "run";
    } else if (tag == 2) {
        // For "a\nb\nc\n" with the caret at 2, the line starts at 2 and the range is 6 - 2 = 4
        // units long, covering b and c.
        const range line = lineRange(t, {r.location, 0});
        r = {line.location, long(t.size()) - line.location};
    }
    bool ok = false;
    const std::string path = makeTempFile(r, &ok);
    if (!ok) return;
    if (auto* v = textwin::TVCommandView::sharedInstance()) v->outputFilename(path, word, nullptr);
}

void TVDoEditDocument::preview() {
    // The Viewer is given the path and not the text, so it would show the file as last saved.
    if (doc.path().empty() || doc.edited()) {
        ok_alert("warning", "Unable to preview document",
                    "The document must be saved before previewing it in the Viewer is possible.", &window());
        return;
    }
    const std::string topic = "\"" + doc.path() + "\"";
    // The two quotes count toward the limit: a path of 497 bytes gives a topic of 499 and passes,
    // one of 498 is refused.
    if (topic.size() >= 500) {  // the Viewer's request buffer
        ok_alert("warning", "Unable to preview document", "The document's path is too long to preview.", &window());
        return;
    }
    textwin::wininfodf* wi = textwin::getawi();
    textwin::donewtopic(&wi, topic.c_str(), textwin::vk_view);
}

void TVDoEditDocument::openDocument() {
    // Every file chosen opens in an editor window (never runs).
    tvkit::open_panel p;
    p.types = doFileTypes();
    p.multiple = true;
    if (tvkit::run_open_panel(p))
        for (const std::string& f : p.paths) createNewDocumentWithPath(&f);
}

void TVDoEditDocument::insertDocument() {
    tvkit::open_panel p;
    p.title = "Insert File";
    p.types = doFileTypes();
    // The selection is read when the sheet is answered, not when it opens, so the file replaces
    // whatever is selected at that moment. A cancelled sheet or an unreadable file changes
    // nothing.
    tvkit::begin_open_sheet(p, window(), [this](bool ok, const tvkit::open_panel& got) {
        if (!ok || got.paths.empty()) return;
        std::ifstream f(got.paths.front(), std::ios::binary);
        if (!f) return;
        std::ostringstream o;
        o << f.rdbuf();
        std::string bytes = o.str();
        // Bytes that are not valid UTF-8 are taken as Latin-1, where each byte is its own code
        // point: E9 becomes U+00E9 and is inserted as C3 A9.
        if (!tvkit::valid_utf8(bytes)) {  // Latin-1 bytes
            std::string u;
            for (unsigned char c : bytes) u += to_utf8(text16(1, char16_t(c)));
            bytes = u;
        }
        const range s = selection();
        textView().replace_range(s.location, s.length, bytes);
    });
}

void TVDoEditDocument::goToLineButtonAction() {
    // Lines are counted from 0 in the text functions and from 1 for the user.
    const long current = lineOf(text16_now(), selection().location) + 1;
    if (tvkit::test_mode()) {  // the sheet's field answered from the queue
        std::string a;
        if (tvkit::take_answer(&a) && a != "cancel") goToLine(std::atol(a.c_str()));
        return;
    }
    // The sheet: a number field (tag 1) with Go and Cancel.
    tvkit::window sheet("Go to Line", {0, 0, 240, 90});
    tvkit::control label(sheet, tvkit::control_kind::label, {16, 16, 60, 22}, "Line:");
    tvkit::control field(sheet, tvkit::control_kind::number_field, {80, 14, 140, 24}, "");
    field.tag = 1;
    field.set_bounds(0, 1e9);
    field.set_value(double(current));
    tvkit::control go(sheet, tvkit::control_kind::button, {140, 52, 80, 28}, "Go");
    tvkit::control cancel(sheet, tvkit::control_kind::button, {50, 52, 80, 28}, "Cancel");
    go.action = [](tvkit::control&) { tvkit::application::shared().stop_modal(1); };
    cancel.action = [](tvkit::control&) { tvkit::application::shared().stop_modal(0); };
    // Closing the sheet by its window must end the modal loop as well, with the same answer as
    // Cancel; otherwise run_modal below would go on without a window.
    sheet.should_close = [] {
        tvkit::application::shared().stop_modal(0);
        return true;
    };
    sheet.make_key_and_order_front();
    const int answer = tvkit::application::shared().run_modal();
    sheet.order_out();
    if (answer == 1) goToLine(long(field.value()));
}

void TVDoEditDocument::goToLine(long n) {
    // The namespace is spelled out because the member of the same name hides the free function
    // that finds the position.
    const long p = doeditor::goToLine(text16_now(), n);
    textView().set_selection(p, 0);
}

void TVDoEditDocument::appendNewLineIfNecessary() {
    const text16 t = text16_now();
    if (t.empty() || t.back() == u'\n') return;
    // The insertion at the end may move the selection, so it is remembered and put back; saving
    // leaves the caret where it was. An empty document stays empty.
    const range s = selection();
    textView().replace_range(long(t.size()), 0, "\n");
    textView().set_selection(s.location, s.length);
}

// The common end of Save and Save As. The script name is set again and the window item and recent
// list are updated, since Save As may have given the document another name. After a failure none
// of these change.
bool TVDoEditDocument::finishSave(bool ok, const std::string& why) {
    if (!ok) {
        ok_alert("critical", "The document \"" + displayName() + "\" could not be saved.", why);
        return false;
    }
    retitle();
    TVDocumentController::tv_noteNewRecentDocument(this);
    return true;
}

bool TVDoEditDocument::saveDocument() {
    if (doc.path().empty()) return saveDocumentAs();
    textView().break_undo_coalescing();
    // The line feed has to be in the text before the save, or the file would lack it and the
    // document would count as edited again.
    appendNewLineIfNecessary();
    std::string why;
    const bool ok = doc.save(&why);
    return finishSave(ok, why);
}

bool TVDoEditDocument::saveDocumentAs() {
    tvkit::save_panel p;
    p.types = {{"Do-file (*.do)", "*.do"}};
    for (const std::string& t : doFileTypes())
        if (t != "do") p.types.push_back({t + " (*." + t + ")", "*." + t});
    p.name = displayName();
    if (!doc.path().empty()) p.folder = std::filesystem::path(doc.path()).parent_path().string();
    // A cancelled panel counts as not saved. Callers rely on that: a closing window stays open and
    // doOrRun runs nothing.
    if (!tvkit::run_save_panel(p)) return false;
    textView().break_undo_coalescing();
    appendNewLineIfNecessary();
    std::string why;
    const bool ok = doc.save_as(p.path, &why);
    return finishSave(ok, why);
}

void TVDoEditDocument::printDocument() {
    const std::string text = textView().text();
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final line feed adds no empty line: "a\nb\n" prints as two lines, while an empty line in
    // the middle is kept.
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    const tvkit::font_metrics fm = tvkit::measure_font(state().font.name, state().font.size);
    // If the font reports no line height, 1.2 times its size stands in, which is 14.4 for size 12.
    const double lh = fm.line_height > 0 ? fm.line_height : state().font.size * 1.2;
    tvkit::printable_view v;
    tvkit::print_info info = tvkit::shared_print_info();
    info.header_and_footer = true;
    v.width = info.printable_width();
    // At least 1, so that an empty document still has a view with some height to print.
    v.height = std::max(1.0, double(lines.size()) * lh);
    v.flipped = true;
    v.job_title = displayName();
    v.header_size = 9;
    const std::string font = state().font.name;
    const double size = state().font.size;
    v.draw_rect = [lines, lh, font, size](tvkit::painter& p, tvkit::rect slice) {
        const long first = std::max(0L, long(slice.y / lh));
        for (long i = first; i < long(lines.size()) && double(i) * lh < slice.y + slice.h; ++i)
            p.text(0, double(i + 1) * lh - lh * 0.25, lines[std::size_t(i)], font, size, {0, 0, 0});
    };
    const std::string name = displayName();
    v.page_header = [name] { return name; };
    v.page_footer = [] {
        char date[128];
        const std::time_t now = std::time(nullptr);
        std::strftime(date, sizeof date, "%A, %B %e, %Y %H:%M", std::localtime(&now));
        const auto* op = tvkit::print_operation::current();
        return std::string(date) + "   Page " + std::to_string(op ? op->current_page() : 1);
    };
    tvkit::print_operation op(v, info);
    std::string why;
    op.run(&why);
}

// --- editing commands ------------------------------------------------------------------

void TVDoEditDocument::selectLineAction() {
    const range r = lineRange(text16_now(), selection());
    textView().set_selection(r.location, r.length);
}

void TVDoEditDocument::deleteLineAction() {
    const range r = lineRange(text16_now(), selection());
    textView().replace_range(r.location, r.length, "");
}

void TVDoEditDocument::applyShift(const range& lines, const shift_result& r) {
    if (r.edits.empty()) return;
    // One replacement of the lines (one undo step, one change to colour).
    std::vector<edit> local = r.edits;
    // The edits count from the start of the text, but only the lines are replaced. For lines
    // starting at 100, an edit at 104 becomes 4.
    for (edit& e : local) e.location -= lines.location;
    const text16 part =
        doeditor::apply(text16_now().substr(std::size_t(lines.location), std::size_t(lines.length)), local);
    textView().replace_range(lines.location, lines.length, to_utf8(part));
    if (r.selection.length > 0) textView().set_selection(r.selection.location, r.selection.length);
}

void TVDoEditDocument::shiftLeftAction() {
    const text16 t = text16_now();
    if (t.empty()) return;
    const shift_result r = shiftLeft(t, selection(), gui::gPrefs.te_tabsize);
    // Without a selection, lineRange gives the caret's line, so the shift works on that line
    // alone.
    applyShift(lineRange(t, selection()), r);
    if (r.beep) tvkit::application::shared().beep();
}

void TVDoEditDocument::shiftRightAction() {
    const text16 t = text16_now();
    if (t.empty()) return;
    applyShift(lineRange(t, selection()), shiftRight(t, selection()));
}

// Selects the partner of the brace at the caret; with no partner the selection stays as it is.
void TVDoEditDocument::matchBraceAction() {
    if (const auto r = matchBrace(textView().text_utf16_view(), selection().location))
        textView().set_selection(r->location, 1);
}

void TVDoEditDocument::balanceAction() {
    if (const auto r = balance(text16_now(), selection())) textView().set_selection(r->location, r->length);
}

void TVDoEditDocument::makeTextBiggerAction() {
    doeditfontdf f = state().font;
    f.size += 1;
    setFontInstance(f);
}

void TVDoEditDocument::makeTextSmallerAction() {
    doeditfontdf f = state().font;
    // The smallest size this reaches is 5: from 6 it goes to 5, and from 5 it does nothing.
    if (f.size - 1 < 5) return;
    f.size -= 1;
    setFontInstance(f);
}

bool TVDoEditDocument::doubleClick(long pos) {
    const text16 t = text16_now();
    // A double click at or past the end of the text is not handled here and leaves the selection
    // alone.
    if (pos < 0 || pos >= long(t.size())) return false;
    const range r = doubleClickRange(t, pos);
    textView().set_selection(r.location, r.length);
    return true;
}

// Runs after the line feed has been inserted, so the caret is already on the new line and the
// leading blanks are put in there.
void TVDoEditDocument::autoIndent() {
    if (!gui::gPrefs.te_auto_indent) return;
    const text16 t = text16_now();
    const text16 ws = doeditor::autoIndent(t, selection().location);
    if (!ws.empty()) textView().insert(to_utf8(ws));
}

bool TVDoEditDocument::mayDiscardChanges() {
    if (!doc.edited()) return true;
    tvkit::alert a;
    a.style = "warning";
    a.headline = "Do you want to save the changes you made in the document \"" + displayName() + "\"?";
    a.text = "Your changes will be lost if you don't save them.";
    a.buttons = {{"Save", 1, false}, {"Cancel", 0, true}, {"Don't Save", 2, false}};
    const int answer = tvkit::run_alert(a);
    if (answer == 0) return false;
    // Don't Save answers true at once. Save answers true only if the file was written, so a failed
    // save or a cancelled Save As panel keeps the document and its changes.
    return answer != 1 || saveDocument();
}

bool TVDoEditDocument::shouldClose() {
    if (!mayDiscardChanges()) return false;
    // The document goes once its window's close has finished.
    TVDoEditDocument* self = this;
    // Destroying the document here would take the window away while its close event is still
    // running. The timer with no delay fires once control is back in the event loop.
    state().closing.push_back(std::make_unique<tvkit::timer>(0, false, [self] { close_doedit_document(self); }));
    return true;
}

// --- menus, toolbar, validation --------------------------------------------------------

bool TVDoEditDocument::validate(const tvkit::menu_item& it) const {
    // A view and not a copy, since every menu item is checked each time a menu opens and the text
    // may be long.
    const text16_view t = doc.text().text_utf16_view();
    const bool any = !t.empty();
    const std::string& s = it.selector;
    if (s == "doOrRun:" || s == "printDocument:" || s == "preview:" || s == "selectLineAction:" ||
        s == "deleteLineAction:" || s == "shiftLeftAction:" || s == "shiftRightAction:" || s == "balanceAction:" ||
        s == "selectAll:")
        return any;
    if (s == "matchBraceAction:") return canMatchBrace(t, selection());
    if (s == "saveDocument:") return doc.edited();
    // Tag 7 is "Use Selection for Find", which needs a selection as well as text.
    if (s == "findAction:") return any && (it.tag != 7 || selection().length > 0);
    if (s == "cut:" || s == "copy:") return selection().length > 0;
    if (s == "paste:") return gui::canPastePlainText();
    return true;
}

// The one place where selectors become actions, for the menu bar, the context menu and the toolbar
// alike. A new item needs its selector here, since an unknown one does nothing; validate enables
// any selector it does not name.
void TVDoEditDocument::perform(const std::string& s, int tag) {
    if (s == "doOrRun:") doOrRun(tag);
    else if (s == "preview:") preview();
    else if (s == "insertDocument:") insertDocument();
    else if (s == "goToLineButtonAction:") goToLineButtonAction();
    else if (s == "saveDocument:") saveDocument();
    else if (s == "saveDocumentAs:") saveDocumentAs();
    else if (s == "printDocument:") printDocument();
    else if (s == "newDocument:") createNewDocumentWithPath(nullptr);
    else if (s == "openDocument:") openDocument();
    else if (s == "performClose:") window().user_close();
    else if (s == "runPageLayout:") tvkit::run_page_setup(tvkit::shared_print_info());
    else if (s == "selectAll:") textView().set_selection(0, long(textView().text_utf16_view().size()));
    else if (s == "selectLineAction:") selectLineAction();
    else if (s == "deleteLineAction:") deleteLineAction();
    else if (s == "shiftLeftAction:") shiftLeftAction();
    else if (s == "shiftRightAction:") shiftRightAction();
    else if (s == "matchBraceAction:") matchBraceAction();
    else if (s == "balanceAction:") balanceAction();
    else if (s == "makeTextBiggerAction:") makeTextBiggerAction();
    else if (s == "makeTextSmallerAction:") makeTextSmallerAction();
    else if (s == "undo:") doc.undo().undo();
    else if (s == "redo:") doc.undo().redo();
    else if (s == "findAction:" || s == "performFindPanelAction:") textView().perform_find_action(tag);
    else if (s == "cut:") textView().cut();
    else if (s == "copy:") textView().copy();
    else if (s == "paste:") textView().paste();
}

// Builds a menu whose items are checked and carried out by this document. An item titled "-"
// becomes a separator. The handlers hold a pointer to the document, so the menu must not be used
// after it is gone.
std::unique_ptr<tvkit::menu> TVDoEditDocument::makeMenu(const char* title, std::vector<tvkit::menu_item> items) {
    auto m = std::make_unique<tvkit::menu>(title);
    for (auto& it : items) {
        if (it.title == "-") m->add_separator();
        else m->add(std::move(it));
    }
    m->validate = [this](const tvkit::menu_item& it) { return validate(it); };
    m->perform = [this](tvkit::menu_item& it) { perform(it.selector, it.tag); };
    return m;
}

void TVDoEditDocument::setupContextMenu() {
  // The two submenus are kept in members because the context menu refers to them by plain pointer;
  // they have to exist before it is filled and live as long as it does.
  contextFind_ =
      makeMenu("Find", {{"Find...", "findAction:", 1, "f"},
                        {"Find Next", "findAction:", 2, "g"},
                        {"Use Selection for Find", "findAction:", 7, "e"}});
  contextTools_ =
      makeMenu("Tools", {{"Do", "doOrRun:", 0, "shift+d"},
                         {"Do to Bottom", "doOrRun:", 2, "alt+d"},
                         {"Run", "doOrRun:", 1, "shift+r"},
                         {"Preview File in Viewer", "preview:", 2, ""}});
  contextMenu_ = makeMenu("Do-file Editor contextual",
                          {{"Cut", "cut:", 0, ""},
                           {"Copy", "copy:", 0, ""},
                           {"Paste", "paste:", 0, ""},
                           {"-", "", 0, ""},
                           {"Select All", "selectAll:", 0, "a"},
                           {"Select Line", "selectLineAction:", 0, "l"},
                           {"Delete Line", "deleteLineAction:", 0, "y"},
                           {"Shift Left", "shiftLeftAction:", 0, "{"},
                           {"Shift Right", "shiftRightAction:", 0, "}"},
                           {"-", "", 0, ""}});
  contextMenu_->add({"Find", "", 0, "", true, false, contextFind_.get()});
  contextMenu_->add_separator();
  contextMenu_->add({"Tools", "", 0, "", true, false, contextTools_.get()});
  contextMenu_->add_separator();
  contextMenu_->add({"Print...", "printDocument:", 0, "p"});
}

void TVDoEditDocument::setupMenus() {
    auto make = [this](const char* title, std::vector<tvkit::menu_item> items) {
        auto m = makeMenu(title, std::move(items));
        window().add_menu(*m);
        return m;
    };
    // The application's File menu follows in the bar without the items
    // these answer for: its Open, Open Recent (datasets), Save, Save As and
    // Print submenu.
    fileMenu_ = make("File", {{"New", "newDocument:", 0, "n"},
                              {"Open...", "openDocument:", 0, "o"},
                              {"Open Recent", "", 0, "", true, false, &TVDocumentController::doOpenRecentMenu()},
                              {"-", "", 0, ""},
                              {"Insert File...", "insertDocument:", 0, ""},
                              {"-", "", 0, ""},
                              {"Close", "performClose:", 0, "w"},
                              {"Save", "saveDocument:", 0, "s"},
                              {"Save As...", "saveDocumentAs:", 0, "shift+s"},
                              {"-", "", 0, ""},
                              {"Page Setup...", "runPageLayout:", 0, ""},
                              {"Print...", "printDocument:", 0, "p"}});
    // The recent do-files as they are when the menu opens (vanished files gone).
    fileMenu_->validate = [this](const tvkit::menu_item& it) {
        // This handler replaces the one makeMenu set, so it has to end by calling validate itself
        // or the other File items would lose their checks.
        if (it.submenu == &TVDocumentController::doOpenRecentMenu())
            TVDocumentController::tv_updateRecentDocumentsMenu();
        return validate(it);
    };
    editMenu_ = make("Edit", {{"Undo", "undo:", 0, "z"},
                              {"Redo", "redo:", 0, "shift+z"},
                              {"Select All", "selectAll:", 0, "a"},
                              {"Select Line", "selectLineAction:", 0, "l"},
                              {"Delete Line", "deleteLineAction:", 0, "y"},
                              {"Shift Left", "shiftLeftAction:", 0, "["},
                              {"Shift Right", "shiftRightAction:", 0, "]"},
                              {"Match Brace", "matchBraceAction:", 0, "m"},
                              {"Balance", "balanceAction:", 0, "b"},
                              {"Find...", "findAction:", 1, "f"},
                              {"Find Next", "findAction:", 2, "g"},
                              {"Use Selection for Find", "findAction:", 7, "e"},
                              {"Make Text Bigger", "makeTextBiggerAction:", 0, "+"},
                              {"Make Text Smaller", "makeTextSmallerAction:", 0, "-"}});
    toolsMenu_ = make("Tools", {{"Do", "doOrRun:", 0, "shift+d"},
                                {"Do to Bottom", "doOrRun:", 2, ""},
                                {"Run", "doOrRun:", 1, "shift+r"},
                                {"Preview File in Viewer", "preview:", 2, ""},
                                {"-", "", 0, ""},
                                {"Go to Line...", "goToLineButtonAction:", 0, "shift+l"}});
    // Titles follow the selection: Do or Do Selection, Run or Run Selection.
    toolsMenu_->validate = [this](const tvkit::menu_item& it) {
        // The item arrives as const, so the menu's own copy is found by address and retitled. "Do
        // to Bottom", tag 2, ignores the selection and keeps its title.
        if (it.selector == "doOrRun:" && it.tag != 2) {
            const bool sel = selection().length > 0;
            for (auto& m : toolsMenu_->items)
                if (&m == &it) m.title = it.tag == 0 ? (sel ? "Do Selection" : "Do") : (sel ? "Run Selection" : "Run");
        }
        return validate(it);
    };
    // These two menus belong to the controller and are shared by all editor windows, so a change
    // to them shows in every one.
    window().add_menu(TVDocumentController::doOpenRecentMenu());
    window().add_menu(TVDocumentController::doeditWindowMenu());
}

void TVDoEditDocument::setupToolbar() {
    // Pictures only (the identifier is the label and the tool tip tells the
    // rest), so that every item fits the window's default width; the images
    // are looked up along the ado path once.
    const auto image = [](const char* name) { return gui::getImageFromName(std::string(name) + "24"); };
    // The list is built once for all windows. An identifier must be the same in this list, in the
    // default order below and in the validation handler.
    static const std::vector<tvkit::toolbar_item> items = {
        {"New", image("new"), "New document", "newDocument:", 0},
        {"Open", image("open"), "Open document", "openDocument:", 0},
        {"Save", image("save"), "Save document", "saveDocument:", 0},
        {"Print", image("print"), "Print document", "printDocument:", 0},
        {"Find", image("find"), "Find text in document", "performFindPanelAction:", 1},
        {"Cut", image("cut"), "Cut selection from document", "cut:", 0},
        {"Copy", image("copy"), "Copy selection from document", "copy:", 0},
        {"Paste", image("paste"), "Paste text from Clipboard", "paste:", 0},
        {"Undo", image("undo"), "Undo last action", "undo:", 0},
        {"Redo", image("redo"), "Redo last action", "redo:", 0},
        {"Preview", image("preview"), "Preview document in Viewer", "preview:", 0},
        {"Run", image("run"), "Run document/selection", "doOrRun:", 1},
        {"Do", image("do"), "Do document/selection", "doOrRun:", 0},
    };
    const std::vector<std::string> defaults = {"New", "Open", "Save", "Print", "-", "Find", "Cut", "Copy",
                                               "Paste", "Undo", "Redo", "-", "Preview", "Run", "Do"};
    toolbar_ = std::make_unique<tvkit::toolbar>(window(), "Do-file Editor Toolbar", items, defaults,
                                                tvkit::toolbar_size::small);
    // Cut, Copy, Paste, Undo, Redo and Find fall through to true, so those buttons stay enabled
    // whatever the text or selection.
    toolbar_->validate = [this](const tvkit::toolbar_item& it) {
        const bool any = !text16_now().empty();
        if (it.identifier == "New" || it.identifier == "Open") return true;
        if (it.identifier == "Save") return doc.edited();
        if (it.identifier == "Print" || it.identifier == "Preview" || it.identifier == "Do" || it.identifier == "Run")
            return any;
        return true;
    };
    toolbar_->perform = [this](tvkit::toolbar_item& it) { perform(it.selector, it.tag); };
}

// --- the engine's entry ---------------------------------------------------------------------

void createNewDocument(const char* path) {
    // Null and an empty path both mean a new untitled document, so the engine's side need not tell
    // them apart.
    if (path && *path) {
        const std::string p = path;
        TVDoEditDocument::createNewDocumentWithPath(&p);
    } else {
        TVDoEditDocument::createNewDocumentWithPath(nullptr);
    }
}

}  // namespace talvo::gui::doeditor
