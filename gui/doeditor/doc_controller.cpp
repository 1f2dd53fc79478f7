// The Do-file Editor's document controller (see doc_controller.h).
#include "gui/doeditor/doc_controller.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "gui/doeditor/doedit_doc.h"
#include "gui/kit/tvkit_text.h"

namespace talvo::gui::doeditor {

namespace {

// The selector shared by all items that stand for a recent path. It is how the menu's rebuild
// tells them from the separator and "Clear Menu".
const char* kOpenRecent = "tv_openRecentDocument:";

// The two menus of the controller.
struct controllermenusdf {
    tvkit::menu recent{"dorecent"};
    tvkit::menu windows{"dowindows"};
    bool made = false;
};
// Both menus are filled on the first call and live until the program ends, so references and
// pointers to them stay valid in every editor window.
controllermenusdf& menus() {
    static controllermenusdf m;
    if (!m.made) {
        m.made = true;
        m.recent.add({"Clear Menu", "clearRecentDocuments:", 0, "", true, false});
        m.recent.perform = [](tvkit::menu_item& it) {
            if (it.selector == kOpenRecent) TVDocumentController::tv_openRecentDocument(it.tag);
            else if (it.selector == "clearRecentDocuments:") TVDocumentController::clearRecentDocuments();
        };
        m.windows.add({"New Do-file", "newDocument:", 0, "", true, false});
        m.windows.perform = [](tvkit::menu_item& it) {
            if (it.selector == "newDocument:") {
                TVDoEditDocument::createNewDocumentWithPath(nullptr);
                return;
            }
            // A window item holds no pointer to its document; it is found by comparing the script
            // name with "doedit:" and the item's title, so titles have to follow the display name.
            for (TVDoEditDocument* d : doedit_documents())
                if (d->scriptName() == "doedit:" + it.title) d->window().make_key_and_order_front();
        };
    }
    return m;
}

// stat follows symbolic links, so a link whose target is gone counts as vanished too.
bool usable_file(const std::string& p) {
    struct stat st{};
    return ::stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Stores the list (newest first) in the layer's recent-documents keys.
void store(const std::vector<std::string>& v) {
    auto& c = tvkit::document_controller::shared();
    const int keep = c.max_recent;
    // The limit is raised above the list's size while it is rewritten, so that noting the paths
    // cannot drop one, and is put back at the end.
    c.max_recent = std::max(keep, int(v.size()) + 1);
    c.clear_recent_documents();
    // Each noted path becomes the newest, so the list goes in backwards: for a, b, c the calls are
    // c, b, a.
    for (auto it = v.rbegin(); it != v.rend(); ++it) c.note_recent_document(*it);
    c.max_recent = keep;
}

}  // namespace

tvkit::menu& TVDocumentController::doOpenRecentMenu() { return menus().recent; }
tvkit::menu& TVDocumentController::doeditWindowMenu() { return menus().windows; }

void TVDocumentController::addDocument(TVDoEditDocument* d) {
    tvkit::menu& m = doeditWindowMenu();
    // Only the fixed item is there, so this is the first document and the separator comes before
    // it.
    if (m.items.size() == 1) m.add_separator();
    m.add({d->displayName(), "doEditWindowAction:", 0, "", true, false});
}

// Call this while the document is still in doedit_documents(): its menu item is found by its
// position there. With documents a, b, c, removing b finds position 1 and erases item 3.
void TVDocumentController::removeDocument(TVDoEditDocument* d) {
    tvkit::menu& m = doeditWindowMenu();
    // Items stand for documents in order after the fixed item and separator.
    const auto docs = doedit_documents();
    const auto at = std::find(docs.begin(), docs.end(), d);
    if (at == docs.end()) return;
    const std::size_t i = 2 + std::size_t(at - docs.begin());
    if (i < m.items.size()) m.items.erase(m.items.begin() + long(i));
    if (m.items.size() == 2) m.items.erase(m.items.begin() + 1);
}

// An unset limit gives 10; text that is no number reads as 0, and a negative number is raised to
// 0.
int TVDocumentController::tv_maximumRecentDocumentCount() {
    const tvkit::user_defaults& u = tvkit::shared_user_defaults();
    const std::string v = u.get ? u.get("NSRecentDocumentMaximum") : std::string();
    if (v.empty()) return 10;
    return std::max(0, std::atoi(v.c_str()));
}

std::vector<std::string> TVDocumentController::tv_recentDocumentPaths() {
    auto& c = tvkit::document_controller::shared();
    c.max_recent = tv_maximumRecentDocumentCount();
    std::vector<std::string> v = c.recent_documents();
    bool removed = false;
    // Walking from the end keeps the indexes still to be visited unchanged by an erase.
    for (std::size_t i = v.size(); i-- > 0;)
        if (!usable_file(v[i])) {
            v.erase(v.begin() + long(i));
            removed = true;
        }
    if (removed) store(v);
    return v;
}

void TVDocumentController::tv_noteNewRecentDocumentURL(const std::string& path) {
    std::vector<std::string> v = tv_recentDocumentPaths();
    // Removing the path first means a file opened again moves to the top and is not listed twice.
    v.erase(std::remove(v.begin(), v.end(), path), v.end());
    v.insert(v.begin(), path);
    const int max = tv_maximumRecentDocumentCount();
    while (int(v.size()) > max) v.pop_back();
    store(v);
    tv_updateRecentDocumentsMenu();
}

void TVDocumentController::tv_noteNewRecentDocument(TVDoEditDocument* d) {
    // An untitled document has no path and so adds nothing to the recent list, but its window item
    // is still retitled.
    if (!d->doc.path().empty()) tv_noteNewRecentDocumentURL(d->doc.path());
    // The window item follows the document's name (after Save As).
    const auto docs = doedit_documents();
    const auto at = std::find(docs.begin(), docs.end(), d);
    tvkit::menu& m = doeditWindowMenu();
    if (at != docs.end()) {
        const std::size_t i = 2 + std::size_t(at - docs.begin());
        if (i < m.items.size()) m.items[i].title = d->displayName();
    }
}

void TVDocumentController::tv_openRecentDocument(int tag) {
    const std::vector<std::string> v = tv_recentDocumentPaths();
    // The tag comes from a menu built earlier, and the list has just been read again without
    // vanished files, so it may be shorter than the tag expects.
    if (tag < 0 || std::size_t(tag) >= v.size()) return;
    const std::string p = v[std::size_t(tag)];
    TVDoEditDocument::createNewDocumentWithPath(&p);
}

void TVDocumentController::tv_updateRecentDocumentsMenu() {
    const std::vector<std::string> v = tv_recentDocumentPaths();
    tvkit::menu& m = doOpenRecentMenu();
    // Old path items go first; the separator above "Clear Menu" is then added or removed so that
    // it is there exactly when the list has paths.
    for (std::size_t i = m.items.size(); i-- > 0;)
        if (m.items[i].selector == kOpenRecent) m.items.erase(m.items.begin() + long(i));
    if (!m.items.empty()) {
        const bool sep = m.items.front().title == "-";
        if (!v.empty() && !sep) m.items.insert(m.items.begin(), tvkit::menu_item{"-", "", 0, "", true, false});
        if (v.empty() && sep) m.items.erase(m.items.begin());
    }
    // Each item is inserted at the front, so going from last to first leaves the newest path on
    // top with tag 0.
    for (std::size_t i = v.size(); i-- > 0;)
        m.items.insert(m.items.begin(), tvkit::menu_item{v[i], kOpenRecent, int(i), "", true, false});
}

void TVDocumentController::clearRecentDocuments() {
    store({});
    tv_updateRecentDocumentsMenu();
}

}  // namespace talvo::gui::doeditor
