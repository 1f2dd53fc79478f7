// The Do-file Editor's document controller: the menu of open editor windows
// and the editor's own list of recent documents (kept in the user defaults,
// cleaned of vanished files whenever it is read) with its menu.
#pragma once
#include <string>
#include <vector>

#include "gui/kit/tvkit_menus.h"

namespace talvo::gui::doeditor {

class TVDoEditDocument;

struct TVDocumentController {
    // The recent documents' menu ("dorecent"): one item per path, newest
    // first (tag its index), a separator, "Clear Menu".
    static tvkit::menu& doOpenRecentMenu();
    // The editor windows' menu ("dowindows"): its fixed item, then while a
    // document is open a separator and one item per document.
    static tvkit::menu& doeditWindowMenu();
    static void addDocument(TVDoEditDocument* d);
    static void removeDocument(TVDoEditDocument* d);
    // "NSRecentDocumentMaximum" of the user defaults, else 10.
    static int tv_maximumRecentDocumentCount();
    // The recent list without paths that vanished or name folders (stored
    // back when anything was removed).
    static std::vector<std::string> tv_recentDocumentPaths();
    static void tv_noteNewRecentDocumentURL(const std::string& path);
    // Notes the document's file and retitles its window item.
    static void tv_noteNewRecentDocument(TVDoEditDocument* d);
    static void tv_openRecentDocument(int tag);
    static void tv_updateRecentDocumentsMenu();
    static void clearRecentDocuments();
};

}  // namespace talvo::gui::doeditor
