// The kit's text: the plain text view, fonts and their metrics, and text
// documents (undo groups, the code text view, user defaults, documents and
// their controller).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gui/kit/tvkit_windows.h"

namespace tvkit {

// A text view: keys arrive as codes and command names; typed text as bytes.
class text_view {
public:
    explicit text_view(window& w);
    ~text_view();
    std::function<void(const key_event&, const char* selector)> on_command;
    std::function<void(const std::string& bytes)> on_insert;
    void set_text(const std::string& bytes);
    std::string text() const;  // bytes, each shown character back to its bytes
    // The font the text is drawn in: a stored name (as measure_font takes)
    // at a size in points; font_size gives the size in use.
    void set_font(const std::string& name, double size);
    double font_size() const;
    // The text fills the window's content as the window's size changes, and
    // a press anywhere in the window makes it the key window with the
    // keyboard in this text.
    void fill_window();
    bool has_keyboard() const;
    struct impl;
    std::unique_ptr<impl> d;
};

// --- fonts ---------------------------------------------------------------------
struct font_metrics {
    std::string family;     // the family found by the font system
    bool fixed = false;
    double char_width = 0;  // advance of "0"
    double line_height = 0;
};
// A stored font name ("Monaco", "Courier", "Geneva", "LucidaGrande", or a
// family) at a size.
// whole_pixels: a fixed-pitch face hinted to advance by whole pixels, as a
// painter with whole_pixel_advances draws it (text in cells of a screen).
font_metrics measure_font(const std::string& name, double size, bool whole_pixels = false);
std::string font_family_for(const std::string& name);
// The family the font system matches a family name to ("monospace", a
// stored name's family), asked once a name.
std::string matched_font_family(const std::string& family);

// --- documents ----------------------------------------------------------------------------


// Undo with groups: actions registered between begin_group and end_group
// (nesting allowed) undo and redo together; outside a group each action is
// its own group.
class undo_manager {
public:
    void begin_group();
    void end_group();
    void register_action(std::function<void()> undo, std::function<void()> redo);
    bool can_undo() const { return !done_.empty(); }
    bool can_redo() const { return !undone_.empty(); }
    bool undo();
    bool redo();
    void remove_all();
    bool busy() const { return running_; }  // undoing or redoing
    int group_level() const { return level_; }
    std::function<void(int delta)> on_change;  // +1 done or redone, -1 undone
private:
    struct group {
        std::vector<std::pair<std::function<void()>, std::function<void()>>> steps;
    };
    std::vector<group> done_, undone_;
    group open_;
    int level_ = 0;
    bool running_ = false;
};

enum class text_encoding { utf8, latin1 };
enum class text_granularity { character, word, paragraph };

// A plain-text editor view filling a window: one tab interval (in blanks of
// the font), no wrapping, undo through an undo manager with typing (and
// deleting) coalesced into one step a word (with the blanks and signs after
// it) or a line end (with the indentation after it), and until a break: a
// selection moved, an edit elsewhere or of the other kind, a paste, a save;
// find actions by tag.
class code_text_view {
public:
    code_text_view(window& w, undo_manager& u);
    ~code_text_view();
    code_text_view(const code_text_view&) = delete;
    code_text_view& operator=(const code_text_view&) = delete;
    void set_text(const std::string& utf8);  // not undoable; clears undo
    std::string text() const;                // UTF-8
    void set_font(const std::string& name, double size);
    void set_tab_blanks(int n);  // outside 1...80: 4
    double tab_interval() const;  // points
    bool wraps() const;
    // Typed text at the caret (as keys would), and the caret.
    void insert(const std::string& utf8);
    void set_selection(long start, long length);
    std::pair<long, long> selection() const;  // characters
    void break_undo_coalescing();
    // The range of a granularity around a proposed range: words are runs of
    // letters, digits and "_" (another character alone); paragraphs are lines
    // with their terminator.
    std::pair<long, long> range_for(long start, long length, text_granularity g) const;
    // Find actions by tag: 1 show the find bar, 2 next, 3 previous, 4 replace
    // all, 7 the selection as the find string. False when nothing is found.
    std::string find_string, replace_string;
    bool perform_find_action(int tag);
    std::function<void()> on_change;
    // An undoable replacement of a range (characters) by text; the caret
    // ends after it. Coalescing is broken before and after.
    void replace_range(long start, long length, const std::string& utf8);
    // The selection moved (or the text changed under it).
    std::function<void()> on_selection_changed;
    // A double click at a character: true when the hook set the selection.
    std::function<bool(long pos)> on_double_click;
    // After Return was typed and its line break inserted.
    std::function<void()> after_newline;
    // The contextual menu of a right click (or the menu key) in the text;
    // none: no menu. It pops up at the click in the window.
    std::function<menu*()> menu_for_event;
    // The selection to the general pasteboard as plain text (cut removes it
    // undoably); paste replaces the selection by the pasteboard's text.
    void copy();
    void cut();
    void paste();
    // The visible text area in points, and the font's column width (half
    // the width of "Wg") and line height.
    double visible_width() const;
    double visible_height() const;
    double char_width() const;
    double line_height() const;
    // A small label at the left end of the horizontal scroller.
    void set_placard(const std::string& utf8);
    std::string placard() const;
    // Colouring of lines: asked for a line (UTF-8, no terminator) with the
    // state the line before it ended in (0 for the first); fills one colour
    // class per character (UTF-16 unit) of the line, 0 for the plain colour,
    // and answers the line's end state. A change recolours the lines after
    // it until a line ends in the state it ended in before. The colours of
    // the classes 1, 2, ... are given by `colour_classes`.
    std::function<int(const std::string& line, int state, std::vector<unsigned char>& classes)> colourer;
    std::vector<rgb> colour_classes;
    void recolour();
    // The classes a line was last coloured with (empty when not coloured).
    std::vector<unsigned char> line_classes(long line) const;
    // The text as UTF-16 units (the positions selections count in), and the
    // 0-based line holding a position, without copying the text.
    std::u16string text_utf16() const;
    // The same read in place: valid until the text changes.
    std::u16string_view text_utf16_view() const;
    long line_of(long pos) const;
    struct impl;
    std::unique_ptr<impl> d;
};

// User defaults: a store of strings the program binds to the "UserDefaults"
// section of its preference file (an in-memory store until it does).
struct user_defaults {
    std::function<std::string(const std::string& key)> get;
    std::function<void(const std::string& key, const std::string& value)> set;
};
user_defaults& shared_user_defaults();

class document {
public:
    document();
    ~document();
    document(const document&) = delete;
    document& operator=(const document&) = delete;
    const std::string& path() const;  // empty: untitled
    std::string display_name() const;
    int change_count() const;
    bool edited() const { return change_count() != 0; }
    text_encoding encoding() const;
    code_text_view& text();
    undo_manager& undo();
    window& window_for_sheet();
    // Saving goes through a temporary file renamed over the old one; the text
    // is written in the encoding it was read in, with its CR LF line ends if
    // it had them (a Latin-1 text given a character Latin-1 cannot hold is
    // written as UTF-8 from then on, never lossily). Save and save as clear
    // the change count and note the file as recent; save to does neither.
    bool save(std::string* why);
    bool save_as(const std::string& path, std::string* why);
    bool save_to(const std::string& path, std::string* why) const;
    bool revert(std::string* why);
    bool read(const std::string& path, std::string* why);
    // An untitled document given the file it will save to (a file that
    // does not exist yet): its name becomes the file's.
    void bind_path(const std::string& path);
    struct impl;
    std::unique_ptr<impl> d;
};

class document_controller {
public:
    static document_controller& shared();
    // A new document's window is made but not shown: its owner puts it where
    // it belongs, then shows it (a window shown at one place and moved at
    // once meets the window manager's late replies to the first place).
    document& new_document();
    // Opens a file, its window not shown as for a new document (a file
    // already open answers its document, its window brought to the front);
    // nullptr with the reason when it cannot be read.
    document* open_document(const std::string& path, std::string* why);
    void close_document(document& doc);
    // Closes every document: the program calls it before the application ends.
    void close_all();
    std::vector<document*> documents() const;
    document* current_document() const;  // the last opened or made
    // Recent documents, newest first, kept in the user defaults under
    // "NSRecentDocuments1", "NSRecentDocuments2", ... (one path a key); at
    // most max_recent.
    std::vector<std::string> recent_documents() const;
    void note_recent_document(const std::string& path);
    void clear_recent_documents();
    int max_recent = 10;
    document_controller(const document_controller&) = delete;
    document_controller& operator=(const document_controller&) = delete;
private:
    document_controller() = default;
    std::vector<std::unique_ptr<document>> docs_;
    int untitled_ = 0;
    friend class document;
};

}  // namespace tvkit
