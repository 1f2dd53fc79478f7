// The Do-file Editor document: one window with its text view, toolbar and
// menus over the layer's document; the class settings (font, tab size,
// auto-indent, autosave), Do, Run and Do to Bottom through the Command
// window, the temporary file they run, preview, insert, go to line and the
// engine-side entry createNewDocument. The document controller's window
// list and recent documents are in doc_controller.h.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gui/doeditor/doview_algo.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/kit/tvkit_text.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui::doeditor {

// The editor font, shared by every Do-file Editor window.
struct doeditfontdf {
    std::string name = "Monaco";
    double size = 12;
    bool operator==(const doeditfontdf&) const = default;
};

class TVDoEditDocument {
public:
    explicit TVDoEditDocument(tvkit::document& d);
    ~TVDoEditDocument();
    TVDoEditDocument(const TVDoEditDocument&) = delete;
    TVDoEditDocument& operator=(const TVDoEditDocument&) = delete;

    tvkit::document& doc;
    tvkit::code_text_view& textView() { return doc.text(); }
    tvkit::window& window() { return doc.window_for_sheet(); }
    std::string displayName() const { return doc.display_name(); }
    // The name scripts address the window by: "doedit:" and the display name.
    std::string scriptName() const { return "doedit:" + displayName(); }
    void retitle();

    // --- class operations ---
    static const std::vector<std::string>& doFileTypes();
    static bool isNativeType(const std::string& lowerExtension);
    static const char* preferenceName() { return "DoEditDocument"; }
    // A new untitled document (no path) or the file (a missing or unreadable
    // one: an untitled document bound to the path).
    static TVDoEditDocument* createNewDocumentWithPath(const std::string* path);
    static bool openAndShowDocumentWithFilename(const std::string& path);
    static void setupDefaults();
    static const doeditfontdf& fontInstance();
    static void setFontInstance(const doeditfontdf& f);
    static void readPreferences();
    static void savePreferences();
    static void resetUsingDefaults(bool flag);

    // --- actions ---
    void doOrRun(int tag);
    void preview();
    // The open panel of the editor's types; the files open for editing.
    void openDocument();
    void insertDocument();
    // The go-to-line sheet (in tests its number comes from the answer queue).
    void goToLineButtonAction();
    void goToLine(long n);
    bool saveDocument();
    bool saveDocumentAs();
    void printDocument();
    void selectLineAction();
    void deleteLineAction();
    void shiftLeftAction();
    void shiftRightAction();
    void matchBraceAction();
    void balanceAction();
    void makeTextBiggerAction();
    void makeTextSmallerAction();
    // A double click at a character (true: the selection was set).
    bool doubleClick(long pos);
    // Unsaved changes asked about as the close box does (Save, Cancel,
    // Don't Save): true when the document may go (saved, not changed, or
    // Don't Save).
    bool mayDiscardChanges();
    // Closing: asks about unsaved changes; true when the window may close.
    bool shouldClose();

    bool validate(const tvkit::menu_item& it) const;
    void perform(const std::string& selector, int tag);
    range selection() const;
    text16 text16_now() const;
    void resetFont();
    void resetTabWidth();

    // The visible columns and lines of the text view.
    int numCols() const;
    int numRows() const;
    tvkit::toolbar* toolbar() { return toolbar_.get(); }

private:
    void setupToolbar();
    void setupMenus();
    void setupContextMenu();
    // A menu of the items ("-" a separator) that this document validates and performs.
    std::unique_ptr<tvkit::menu> makeMenu(const char* title, std::vector<tvkit::menu_item> items);
    void windowWillResize(double& w, double& h);
    void windowDidResize();
    void placeWindow();
    void saveFrame();
    void placardUpdate();
    void autoIndent();
    void applyShift(const range& lines, const shift_result& r);
    std::string makeTempFile(range r, bool* ok);
    void appendNewLineIfNecessary();
    bool finishSave(bool ok, const std::string& why);

    std::unique_ptr<tvkit::menu> fileMenu_, editMenu_, toolsMenu_;
    // The text view's contextual menu and its Find and Tools submenus.
    std::unique_ptr<tvkit::menu> contextMenu_, contextFind_, contextTools_;
    std::unique_ptr<tvkit::toolbar> toolbar_;
};

// The open documents, in the order they were opened.
std::vector<TVDoEditDocument*> doedit_documents();
// Closes every document (at the front end's stop, while the toolkit is
// up: toolkit statics made after the first document, by printing for one,
// are gone by the time exit handlers run).
void close_doedit_documents();
TVDoEditDocument* doedit_document_named(const std::string& scriptName);
// Before the program quits: each document with unsaved changes brought to
// the front and asked about; false when one was cancelled (or its save
// failed), and the quit stops.
bool review_unsaved_documents();
// Closes a document and its window (after its window asked).
void close_doedit_document(TVDoEditDocument* d);

// The engine-side entry: a document on the path, or a new untitled one.
void createNewDocument(const char* path);

// The temporary file of Do and Run: "<tmp>/SD<pid>.000000".
std::string doedit_temp_name();
// Writes bytes to the temporary file through a private side file (mode
// 0600) renamed over it; refuses (false, reason in *why) when the name is
// there and is not the user's own regular file.
bool write_temp_file(const std::string& path, const std::string& bytes, std::string* why);

// The doedit command, the preference client, the script steps and the
// application delegate's hook for opening editor files.
void install_doeditor(tvkit::script_runner* script);

}  // namespace talvo::gui::doeditor
