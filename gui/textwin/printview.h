// The print view and page renderer of the text windows: a Results or Viewer
// window's lines (or its selected lines) printed through the layer's print
// operation, page by page through the engine's print renderer; the text of
// a file printed directly through a print session; one routine drawing each
// line in Courier with the printer record's colours and styles; the page
// header, footer and logo. Also the logo drawing the printed graph pages
// share.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_print_export.h"
#include "gui/kit/tvkit_views.h"
#include "gui/kit/tvkit_windows.h"
#include "gui/textwin/printset.h"

namespace talvo::gui::textwin {

struct wininfodf;
class TVWinInfoPrintAccessories;

// The application's logo, drawn w points wide with its top left corner at
// (x, y) on a flipped page; its height.
double draw_logo_flipped(tvkit::painter& p, double x, double y, double w);
// The logo's height for a width.
double logo_height(double w);

class TVWinInfoPrintView {
public:
    // Direct printing of an open file's text; window printing (no panel
    // with bypass, the record made from the preferences when none is given).
    static int wip_print_work2(wininfodf* wi, wiprinterdf* wip, int fd, bool raw);
    static int wip_print_work(wininfodf* wi, bool bypass, wiprinterdf* wip, tvkit::window* parent);

    TVWinInfoPrintView(wininfodf* wi, wiprinterdf* wip);
    ~TVWinInfoPrintView();
    TVWinInfoPrintView(const TVWinInfoPrintView&) = delete;
    TVWinInfoPrintView& operator=(const TVWinInfoPrintView&) = delete;
    bool hasWip() const { return wip_ != nullptr; }
    wiprinterdf* wip() const { return wip_; }

    int wip_print_work2(int fd, bool raw);
    int wip_print_work(bool bypass, tvkit::window* parent);
    std::string pageHeader() const;
    std::string pageFooter(int page) const;
    std::string printJobTitle() const;
    void drawPageBorderWithSize(tvkit::painter& p, double w, double h);
    void drawRect(tvkit::painter& p, tvkit::rect slice);
    int wi_prenderer(unsigned char* tpl, int code);
    // Text at its top left corner (x, y); a negative length: to its end.
    void drawText(const char* text, double x, double y, int length);
    int setStyle(int style);
    int style() const { return style_; }
    void setFgColor(tvkit::rgb c) { fg_ = c; }
    tvkit::rgb fgColor() const { return fg_; }
    void setFontWithName(const std::string& name, int size);
    void printOperationDidRun(bool success);
    void closePren();
    void setupPrenWithPrintInfo(const tvkit::print_info& info);

    // The print information's dictionary: what the page drawing looks up,
    // and what the print panel's accessories change.
    struct printdict {
        std::string header, user, project;
        bool doheader = true, dolines = true, dologo = true;
        int fontsize = 9, schemetype = 0;
    };
    printdict& dictionary() { return dict_; }
    tvkit::print_info& printInfo() { return info_; }
    // Pages, lines per page and characters per line of the job set up.
    double frameHeight() const { return frame_h_; }
    int linespp() const { return linespp_; }
    int charspp() const { return charspp_; }
    int firstLine() const { return fline_; }
    int lastLine() const { return lline_; }

    // Drawing of one line and of a run cell by cell (line-drawing codes as
    // lines).
    void prn_textout(int col, int lino, unsigned char* tpl, bool right);
    void pcbctextout(double x, double y, const unsigned char* text, int n, bool linedraw);
    // Direct printing's page decoration.
    void directHeader();
    void directFooter();
    void directLogo();

private:
    bool createWip();

    wininfodf* wi_;
    wiprinterdf* wip_ = nullptr;
    std::unique_ptr<wiprinterdf> own_;  // the record made by the view
    std::string font_ = "Courier";
    double fontsize_ = 9, ascender_ = 0, yadjust_ = 0;
    tvkit::rgb fg_;
    int style_ = 0;
    int linespp_ = 0, charspp_ = 0;
    int fline_ = 0, lline_ = 0, curline_ = 0, lino_ = 0;
    bool done_ = false;
    std::map<int, int> cmd_cnt_dictionary_;
    printdict dict_;
    tvkit::print_info info_;
    double frame_w_ = 0, frame_h_ = 0;
    tvkit::painter* painter_ = nullptr;  // the page being drawn
    double origin_y_ = 0;                // y of the page's first text line on it
    int page_first_lino_ = 0;            // line position of the page's first line
    bool bypass_ = false;
    bool selection_ = false;  // the job prints the window's selection
    std::unique_ptr<TVWinInfoPrintAccessories> accessories_;
    tvkit::printable_view* pv_ = nullptr;  // the view of the running operation

    friend int wi_prenderer(void* user, unsigned char* tpl, int code);
};

// The page renderer given to the engine's print job (user: the record).
int wi_prenderer(void* user, unsigned char* tpl, int code);
// Sets the view's style from the three flags; the previous style.
int wip_fntsub(wiprinterdf* wip, bool italic, bool bold, bool underline);

}  // namespace talvo::gui::textwin
