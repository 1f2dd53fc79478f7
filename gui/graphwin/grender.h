// The screen renderer of graph display lists and the drawing port it draws
// through. The renderer turns every executed opcode into drawing on the
// view bound to the graph's record (`drawview`); the port (`XCreatePort` ...
// `gi_get_view_bounds`) reaches that view, whatever it draws on: the graph
// window's cached image, or a recording of the calls in tests. Nothing here
// depends on the toolkit.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/graph/gdl.h"

namespace talvo::gui::graphwin {

// A colour of 0-255 components.
struct grgb {
    int r = 0, g = 0, b = 0;
};
grgb grgb_of(const talvo::RGBColor& c);

// The path being built between a polygon or path begin and its end, in
// pixels (y downward): moves, lines and closes.
struct gpathdf {
    struct seg {
        int kind = 0;  // 0 move, 1 line, 2 close
        double x = 0, y = 0;
    };
    std::vector<seg> segs;
    double linewidth = 1.0;
    bool empty() const { return segs.empty(); }
};

// The view a record draws into. The drawing operations keep the renderer's
// rules (the path being built, the scratch point, text alignment and its
// extents); a subclass supplies the surface through the primitives below.
class TVGraphDrawView {
public:
    virtual ~TVGraphDrawView();
    ginfodf* ginfo() const { return gi_; }
    // Binds a record (and makes this view the record's drawing view); none
    // unbinds.
    void setGInfo(ginfodf* gi);

    // Replays the record's display list (nothing unless it is drawn).
    void readGDL();
    virtual void dispGraphNow(bool force) { (void)force; }
    virtual void createContext() {}
    virtual void destroyContext() {}
    // The pixel rectangle drawn on.
    virtual void viewBounds(double* w, double* h) const = 0;
    // Marks the view for redisplay.
    virtual void redraw() {}
    virtual void beep() {}

    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void lineFrom(double x0, double y0, double x1, double y1, int cap);
    void setLineWidth(double w);
    double lineWidth() const { return linewidth_; }
    // The font of that family and point size; none when the family is unknown.
    void fontWithName(const char* name, double size);
    bool hasFont() const { return !font_.empty(); }
    const std::string& font() const { return font_; }
    double fontSize() const { return fontsize_; }
    // Ascender plus leading of the font (0 without one).
    double fontAscent() const;
    // One text at a pixel point, aligned and turned by the record's text
    // registers; writes its extent back in display-list units.
    void drawText(const char* text, double x, double y);

    // --- the surface -------------------------------------------------------------------
    virtual void strokeLine(double x0, double y0, double x1, double y1, grgb c, double width, int cap) = 0;
    virtual void fillRect(double x, double y, double w, double h, grgb c, double alpha) = 0;
    virtual void strokeRect(double x, double y, double w, double h, grgb c, double width) = 0;
    virtual void fillPath(const gpathdf& p, grgb c, double alpha) = 0;
    virtual void strokePath(const gpathdf& p, grgb c, double width) = 0;
    virtual void fillOval(double x, double y, double w, double h, grgb c, double alpha) = 0;
    virtual void strokeOval(double x, double y, double w, double h, grgb c, double width) = 0;
    virtual void setPixel(int x, int y, grgb c) = 0;
    // The font system: whether a family exists, its metrics at a size
    // (descent positive) and the width of a text.
    virtual bool fontKnown(const std::string& family) const = 0;
    virtual void fontMetrics(const std::string& family, double size, double* ascent, double* descent,
                             double* leading) const = 0;
    virtual double textWidth(const std::string& family, double size, const std::string& text) const = 0;
    // Text with its origin at (dx, dy) in a frame moved to (x, y) and turned
    // by angle degrees counter-clockwise.
    virtual void drawString(double x, double y, double angle, double dx, double dy, const std::string& text,
                            const std::string& family, double size, grgb c) = 0;

protected:
    ginfodf* gi_ = nullptr;

private:
    gpathdf scratch_;  // the scratch point of single strokes
    bool hascur_ = false;
    double curx_ = 0, cury_ = 0;
    double linewidth_ = 1.0;
    std::string font_;
    double fontsize_ = 0;
};

// --- the drawing port: each does nothing when the record has no view ----------------
// The screen registers reset from the register file.
void gi_zap_regs(ginfodf* gi);
void XCreatePort(ginfodf* gi);
void XClosePort(ginfodf* gi);
void XPenSize(ginfodf* gi, double width);
void XTextFont(ginfodf* gi, const char* name, double size);
void XDrawText(ginfodf* gi, int x, int y, const char* text);
void XMoveTo(ginfodf* gi, int x, int y);
void XDrawLine(ginfodf* gi, int x0, int y0, int x1, int y1, int cap);
void XFrameRect(ginfodf* gi, const Rect& r);
void XPaintRect(ginfodf* gi, const Rect& r);
double gi_font_ascent(ginfodf* gi);
void gi_get_view_bounds(ginfodf* gi, Rect* r);
void redrawGraph(ginfodf* gi);

// The text registers' alignment flags of the text drawer (1 left, 2 centre,
// 4 right; 8 top, 16 baseline, 32 bottom), the quadrant 0-3 of an angle in
// tenths of a degree, and the font size in points of the text size register.
int text_mode(int halign, int valign);
int text_direction(int angle);
double text_points(const ginfodf* gi);

// The screen forms of the graph-instance hooks the renderer owns: the
// window renderer bound to every record (1 after the close opcode, else 0),
// and the throttled and forced refresh of the record's view.
namespace screen {
int gwin_renderer(void* data, int message);
void disp_graph(ginfodf* gi);
void disp_graph_now(ginfodf* gi);
}  // namespace screen

// Display-list units to pixels of `vbounds`, and sizes.
int get_x(const ginfodf* gi, std::int64_t x);
int get_y(const ginfodf* gi, std::int64_t y);
int get_x_size(const ginfodf* gi, std::int64_t s);
int get_y_size(const ginfodf* gi, std::int64_t s);

// Installs the screen renderer and refresh into the graph-instance hooks.
void install_graph_renderer();

}  // namespace talvo::gui::graphwin
