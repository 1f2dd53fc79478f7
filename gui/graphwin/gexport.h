// Graphs off the screen: the off-screen replay of a record's display list
// into a vector drawing, and what is made from it (PDF files, bitmaps, the
// pasteboard's PDF and TIFF, printing from the window and for the print
// translators, and the printgr command's printing of the front graph).
// Also the views that draw on a canvas (the window's image, the off-screen
// recording), which share their surface primitives here.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "gui/graphwin/grender.h"
#include "gui/kit/tvkit_canvas.h"
#include "gui/kit/tvkit_print_export.h"

namespace talvo::gui::graphwin {

// A graph view drawing on a canvas (none while there is nothing to draw on).
class TVGraphCanvasView : public TVGraphDrawView {
public:
    void strokeLine(double x0, double y0, double x1, double y1, grgb c, double width, int cap) override;
    void fillRect(double x, double y, double w, double h, grgb c, double alpha) override;
    void strokeRect(double x, double y, double w, double h, grgb c, double width) override;
    void fillPath(const gpathdf& p, grgb c, double alpha) override;
    void strokePath(const gpathdf& p, grgb c, double width) override;
    void fillOval(double x, double y, double w, double h, grgb c, double alpha) override;
    void strokeOval(double x, double y, double w, double h, grgb c, double width) override;
    void setPixel(int x, int y, grgb c) override;
    bool fontKnown(const std::string& family) const override;
    void fontMetrics(const std::string& family, double size, double* ascent, double* descent,
                     double* leading) const override;
    double textWidth(const std::string& family, double size, const std::string& text) const override;
    void drawString(double x, double y, double angle, double dx, double dy, const std::string& text,
                    const std::string& family, double size, grgb c) override;

protected:
    virtual tvkit::canvas* surface() const = 0;
};

// The copy and PDF export settings, one record for the process (kept in
// the preference section "gpct" by the translators, shown by the
// Preferences window): while a graph is exported or copied its output
// preferences come from here (use_wmf).
struct gwmfprefsdf {
    std::int32_t scheme = 2;  // 0 blackbg ... 5 custom3
    double xsize = 6.0, ysize = 4.0;
    std::int32_t resx = 72, resy = 72;
    unsigned char usegphsize = 1;
    std::int32_t mag = 100, xmag = 100, ymag = 100;
    unsigned char talvofonts = 0;
    char fontface[80] = "Geneva";
};
gwmfprefsdf& gsch_wmf();
// The output preferences of an export or copy: the record's magnifications,
// resolution, zero margins, fonts and the pens and symbol sizes of its
// scheme (after gi_copyscheme).
void use_wmf(ginfodf* gi);

// The page of a PDF export of a size of its own, in points; 0 by 0: the
// graph's size with the export's magnifications.
struct pdf_page {
    double w = 0, h = 0;
};

// The off-screen view: bound to a record for its life (the record's
// `drawview` is put back when it goes), it replays a stream into a
// recording of its frame's size.
class TVGraphPDFView : public TVGraphCanvasView {
public:
    TVGraphPDFView(double w, double h, ginfodf* gi, giodf* gio);
    ~TVGraphPDFView() override;
    TVGraphPDFView(const TVGraphPDFView&) = delete;
    TVGraphPDFView& operator=(const TVGraphPDFView&) = delete;

    // The PDF of the record's graph replayed from gio, of the graph's page
    // size or of the page given ("" for none); *error (when given) 1 when
    // there is no data or the replay failed, else 0.
    static std::string getPDFAsDataWithGInfo(ginfodf* gi, giodf* gio, int* error, const pdf_page& page = {});

    void setFrame(double w, double h);
    // Replays draw into a bitmap of w x h pixels instead of a recording
    // (0, 0: a recording again).
    void setBitmapSize(int w, int h);
    // Replays the stream into a fresh recording; the result in readerr().
    // Measuring stops once the list's init has set the record's bounds.
    void render(bool measure = false);
    int readerr() const { return readerr_; }
    std::string printJobTitle() const;
    const tvkit::canvas* drawing() const { return canvas_.get(); }

    void createContext() override;
    void viewBounds(double* w, double* h) const override;
    void beep() override;

protected:
    tvkit::canvas* surface() const override { return canvas_.get(); }

private:
    TVGraphDrawView* savedView_;
    giodf* gio_;
    int readerr_ = 0;
    double w_, h_;
    int bw_ = 0, bh_ = 0;
    std::unique_ptr<tvkit::canvas> canvas_;
};

// 0 written, 1 failed (no data, a failed replay or a failed write).
// adjust, when given, changes the output preferences after they are set
// up (a translation's own options); page, when given, is the page's size.
int savetopdf(ginfodf* gi, giodf* gio, const char* path, const std::function<void(gipendf&)>& adjust = {},
              const pdf_page& page = {});
// The bitmap file types of the translators.
inline constexpr int kBitmapTIFF = 31, kBitmapJPEG = 32, kBitmapGIF = 18, kBitmapPNG = 17;
// width or height below 0 keep the view's; 0 written, 1 failed.
int savetobitmap(ginfodf* gi, const char* path, int width, int height, int type);
// A bitmap of w x h pixels ("png", "gif", "jpeg", "tiff"; quality for
// JPEG 0-1; transparent for GIF) written through the replacing write; false
// with the reason in *why.
bool saveBitmapUsingFilename(ginfodf* gi, const std::string& path, const std::string& format, int w, int h,
                             double quality, bool transparent, std::string* why);

// Copies the graph as PDF and TIFF (nothing without a window).
void gi_to_pasteboard(ginfodf* gi, tvkit::board b);
void gi_to_clipboard(ginfodf* gi);

// Printing from the window: with the print panel when show is set. In tests
// TALVO_GUI_PRINT names a PDF file that printing without a panel goes to.
void printDocumentShowDialog(ginfodf* gi, bool show);
// Printing for the print translators: both return 0.
int gi_print_init(ginfodf* gi, giodf* gio, int quiet);
int gi_print_end(ginfodf* gi);
// The printgr command: prints the front graph window; always 0.
int printgr();

}  // namespace talvo::gui::graphwin
