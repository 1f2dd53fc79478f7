// The kit's printing and export: the pasteboards and drags to other
// programs, the safe file writer, PDF and image writers, and printing (page
// set-up, print operations of a view, direct print sessions, printer
// queues).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/kit/tvkit_views.h"

namespace tvkit {

// --- pasteboards -----------------------------------------------------------------------------
// Typed data on the general pasteboard (the clipboard) or the drag pasteboard
// (the data of the last drag started by this program). Types are MIME names:
// "text/plain" (offered to others as UTF8_STRING too), "text/html",
// "application/pdf", "image/tiff".
enum class board { general, drag };
using typed_data = std::vector<std::pair<std::string, std::string>>;  // (type, bytes)
void pasteboard_write(board b, const typed_data& items);
std::vector<std::string> pasteboard_types(board b);
// The first type of the list the pasteboard holds ("" for none).
std::string pasteboard_available(board b, const std::vector<std::string>& types);
bool pasteboard_read(board b, const std::string& type, std::string* bytes);
// A drag of the drag pasteboard's items started from v, where the user's
// mouse is down: offered to other programs with picture (if any) under the
// pointer, drawn at half opacity; it ends when dropped or refused (tests:
// the pasteboard only).
void start_drag_from(view& v, const image* picture);

// --- export ----------------------------------------------------------------------------------
// Every writer answers false with the reason in *why ("open: ...", "write:
// ...", "encode: ..."); it writes to a temporary file beside the target
// and renames it over, so a file cut short (a full disk) is removed and the
// old file kept. A target that is not a regular file (a device) is written
// in place.
bool write_file_safely(const std::string& path, const std::string& bytes, std::string* why);
// A PDF of one page w x h points, one point per pixel of the drawing (not
// flipped: y from the foot of the page).
bool write_pdf(const std::string& path, double w, double h, const std::function<void(painter&)>& draw,
               std::string* why);
// An image as "png", "jpeg", "tiff" or "gif"; quality (JPEG) from 0 to 1,
// clamped. A GIF keeps up to 256 colours exactly and quantises more (median
// cut, ordered dither); with transparent it has a transparent index of its
// own whose colour no pixel of the picture has.
bool write_image(const image& img, const std::string& path, const std::string& format, double quality,
                 std::string* why, bool transparent = false);
// The same encoding into bytes (for pasteboards).
bool encode_image(const image& img, const std::string& format, double quality, std::string* bytes,
                  std::string* why, bool transparent = false);

// --- printing ------------------------------------------------------------------------------
// Printing goes to a printer queue of the system or, with the PDF-file switch
// (pdf_path set), to a PDF file through the safe writer. Sizes are points.


struct print_info {
    double paper_w = 612, paper_h = 792;                 // points
    double left = 72, right = 72, top = 72, bottom = 72;  // margins
    bool vertically_centred = false;
    bool turned = false;             // each page drawn upside down (a reversed orientation)
    bool header_and_footer = false;  // the view's header and footer hooks are drawn
    std::string printer;             // a queue; empty: the system's default
    std::string pdf_path;            // the print-to-PDF-file switch
    int first_page = 1, last_page = 0;  // the page range (last 0: to the end)
    int copies = 1;
    double printable_width() const { return paper_w - left - right; }
    double printable_height() const { return paper_h - top - bottom; }
};
// The shared print information, which page set-up changes.
print_info& shared_print_info();
// Page set-up (paper and margins), modal; false when cancelled. In test mode
// the queued answer: "paper=W,H margins=L,R,T,B" (either part), "cancel", or
// none (the default button).
bool run_page_setup(print_info& info);
void begin_page_setup_sheet(print_info info, window& w, std::function<void(bool, const print_info&)> done);

// What a print operation prints: a view of a frame cut into pages of the
// printable height. draw_rect gets the page's slice of the view (in the
// view's own coordinates: flipped, y from the top, or not); header and
// footer give each page's texts, drawn in the top and bottom margins; the
// border hook draws over the whole page (its size in points, flipped).
struct printable_view {
    double width = 0, height = 0;
    bool flipped = true;
    std::function<void(painter&, rect slice)> draw_rect;
    std::function<std::string()> page_header, page_footer;
    std::function<void(painter&, double w, double h)> draw_page_border;
    std::string job_title;
    std::string header_font = "Helvetica";
    double header_size = 10;
};

class print_operation {
public:
    print_operation(printable_view& v, print_info info);
    ~print_operation();
    print_operation(const print_operation&) = delete;
    print_operation& operator=(const print_operation&) = delete;
    print_info& info();
    bool shows_print_panel = true;
    bool shows_progress_panel = true;
    // The view prints a selection: the print panel offers "Selection" as
    // its range and shows it chosen. Another range chosen there (all pages,
    // or pages A to B of the whole) has set_range(false) set the view up
    // for the whole first; set_range(true) sets it up for the selection.
    // In test mode the panel's answer "all" prints the whole, "pages=A-B"
    // those pages of the whole.
    bool selection = false;
    std::function<void(bool selection)> set_range;
    // One custom tab of the print panel holding the accessories: the content
    // of this window (its controls), titled accessory_title.
    window* accessory = nullptr;
    std::string accessory_title;
    // Pages of the view (the printable height each).
    int page_count() const;
    // Runs modally; false when cancelled or failed (the reason in *why:
    // "cancelled", "open: ...", "write: ...", "spool: ..."). In test mode
    // the print panel takes the next queued answer: "cancel", "pages=A-B",
    // "all", or "file=F" (the job prints to the PDF file F), which may end
    // in " all" or " pages=A-B".
    bool run(std::string* why);
    // As a sheet on w: never blocks; done gets the outcome (the operation
    // and its view must live until then).
    void run_sheet(window& w, std::function<void(bool ok, const std::string& why)> done);
    // While drawing: the operation, its page (from 1) and its range's first page.
    static print_operation* current();
    int current_page() const;
    int first_page() const;
    struct impl;
    std::unique_ptr<impl> d;
};

// A direct print session without dialogs: a document of pages drawn in
// points from the top left of the paper (flipped).
class print_session {
public:
    explicit print_session(print_info info);
    ~print_session();
    print_session(const print_session&) = delete;
    print_session& operator=(const print_session&) = delete;
    void set_job_name(const std::string& name);
    bool begin_document();
    bool begin_page();
    painter* page_painter();  // between begin_page and end_page
    bool end_page();
    bool end_document();
    // The error status: empty when all went well.
    const std::string& error() const;
    struct impl;
    std::unique_ptr<impl> d;
};
// Printer queues of the system (empty when none or no scheduler runs).
std::vector<std::string> printer_names();

}  // namespace tvkit
