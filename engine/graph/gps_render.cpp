// The PostScript and EPS renderer: message dispatch, the buffered line
// writer, the page and bounding-box set-up, the prolog of procedures every
// drawing operation calls, and the trailer. Registers nothing.
#include "engine/graph/gps_render.h"

#include <cmath>
#include <initializer_list>

#include "engine/graph/gsch.h"
#include "engine/lang/tokenizer.h"  // stccpy
#include "engine/output/logs.h"     // eolchar, szeolchar
#include "engine/output/strfmt.h"
#include "engine/output/talvo_write.h"

namespace talvo {

namespace {

// The buffer is written out once it reaches 65536 bytes, so output normally goes in large blocks
// rather than line by line.
constexpr std::size_t kFlushAt = 1 << 16;

void append(gpsdf* ps, const std::string& line) {
    // After a failed write further lines are dropped, so the buffer can't grow without end and
    // nothing follows a gap in the file.
    if (ps->failed) return;
    ps->out += line;
    ps->out.append(eolchar, static_cast<std::size_t>(szeolchar));
    if (ps->out.size() >= kFlushAt) gps_flush(ps);
}

// One procedure of the prolog: its name line, then its body; "[L]", "[T]"
// and "[S]" stand for the line, text and shade colour lines.
struct proc {
    // Holds the name and the opening brace; prolog() writes the closing brace and def.
    const char* open;
    std::initializer_list<const char*> body;
};

// The callers push operands in reading order and each procedure pops them from the last to the
// first, so a format string in the drawing code and its entry here must change together.
// Coordinates arrive in graph units and are scaled by xratio or yratio, radii by xratio, text
// sizes by yratio. Sbgfill takes points and does no scaling. Sep wraps its fill in gsave and
// grestore because fill clears the path, which the stroke after it still needs. Spt draws a stroke
// one line width long with round caps.
const proc kProcs[] = {
    {"/Sbgfill {",
     {"/y1 exch def", "/x1 exch def", "/y0 exch def", "/x0 exch def", "x0 y0 moveto",
      "x0 y1 lineto x1 y1 lineto x1 y0 lineto x0 y0 lineto", "fill"}},
    {"/Spt {",
     {"yratio mul", "/yp exch def", "xratio mul", "/xp exch def", "[L]", "newpath", "xp yp moveto",
      "xp Slw add yp", "lineto", "currentlinecap", "1 setlinecap", "stroke", "setlinecap"}},
    {"/Sln {",
     {"yratio mul", "/y1p exch def", "xratio mul", "/x1p exch def", "yratio mul", "/y0p exch def", "xratio mul",
      "/x0p exch def", "Slw setlinewidth", "[L]", "x0p y0p M x1p y1p lineto S"}},
    {"/Stxtl {",
     {"/sp exch def", "yratio mul", "/sizep exch def", "dup", "/anglep exch def", "0 exch sub", "/angle2p exch def",
      "yratio mul", "/y0p exch def", "xratio mul", "/x0p exch def", "[T]",
      "x0p y0p M anglep rotate sizep fntsize sp show stroke angle2p rotate"}},
    {"/Stxtc {",
     {"/sp exch def", "yratio mul", "/sizep exch def", "dup", "/anglep exch def", "0 exch sub", "/angle2p exch def",
      "yratio mul", "/y0p exch def", "xratio mul", "/x0p exch def", "[T]",
      "x0p y0p M anglep rotate sizep fntsize sp stringwidth exch -2 div exch rm sp show stroke angle2p rotate"}},
    {"/Stxtr {",
     {"/sp exch def", "yratio mul", "/sizep exch def", "dup", "/anglep exch def", "0 exch sub", "/angle2p exch def",
      "yratio mul", "/y0p exch def", "xratio mul", "/x0p exch def", "[T]",
      "x0p y0p M anglep rotate sizep fntsize sp stringwidth 1 index -1 mul exch rm pop sp show stroke angle2p "
      "rotate"}},
    {"/Srect {",
     {"/sfill exch def", "yratio mul", "/y1 exch def", "xratio mul", "/x1 exch def", "yratio mul", "/y0 exch def",
      "xratio mul", "/x0 exch def", "sfill 1 eq {", "[S]", "x0 y0 moveto",
      "x0 y1 lineto x1 y1 lineto x1 y0 lineto x0 y0 lineto", "fill", "} if", "Slw setlinewidth", "[L]",
      "x0 y0 moveto", "x0 y1 lineto x1 y1 lineto x1 y0 lineto x0 y0 lineto", "stroke"}},
    {"/Stri {",
     {"/sfill exch def", "xratio mul", "/r exch def", "yratio mul", "/y0 exch def", "xratio mul", "/x0 exch def",
      "/xcen x0 def", "y0 r add", "/ytop exch def", "r 2 div", "y0 exch sub", "/ybot exch def",
      "r 3 sqrt 2 div mul dup", "xcen exch sub", "/xleft exch def", "xcen add", "/xright exch def", "sfill 1 eq {",
      "[S]", "xcen ytop moveto xright ybot lineto xleft ybot lineto xcen ytop lineto fill", "} if",
      "Slw setlinewidth", "[L]", "xcen ytop moveto xright ybot lineto xleft ybot lineto xcen ytop lineto stroke"}},
    {"/Soldtri {",
     {"/sfill exch def", "xratio mul", "/r exch def", "yratio mul", "/y0 exch def", "xratio mul", "/x0 exch def",
      "x0 r sub", "/x1 exch def", "y0 r sub", "/y1 exch def", "x0 r add", "/x2 exch def", "y0 r sub",
      "/y2 exch def", "/x3 x0 def", "y0 r add", "/y3 exch def", "sfill 1 eq {", "[S]",
      "x1 y1 moveto x2 y2 lineto x3 y3 lineto x1 y1 lineto fill", "} if", "Slw setlinewidth", "[L]",
      "x1 y1 moveto x2 y2 lineto x3 y3 lineto x1 y1 lineto stroke"}},
    {"/Sdia {",
     {"/sfill exch def", "xratio mul", "/r exch def", "yratio mul", "/y exch def", "xratio mul", "/x exch def",
      "x r sub", "/x0 exch def", "/y0 y def", "/x1 x def", "y r sub", "/y1 exch def", "x r add", "/x2 exch def",
      "/y2 y def", "/x3 x def", "y r add", "/y3 exch def", "sfill 1 eq  {", "[S]",
      "x0 y0 moveto x1 y1 lineto x2 y2 lineto x3 y3 lineto x0 y0 lineto fill", "} if", "Slw setlinewidth", "[L]",
      "x0 y0 moveto x1 y1 lineto x2 y2 lineto x3 y3 lineto x0 y0 lineto stroke"}},
    {"/Scc {",
     {"/sfill exch def", "xratio mul", "/r0 exch def", "yratio mul", "/y0 exch def", "xratio mul", "/x0 exch def",
      "sfill 1 eq {", "[S]", "x0 y0 r0 0 360 arc fill", "} if", "Slw setlinewidth", "[L]",
      "x0 y0 r0 0 360 arc stroke"}},
    {"/Spie {",
     {"/sfill exch def", "/a1 exch def", "/a0 exch def", "xratio mul", "/r exch def", "yratio mul", "/y exch def",
      "xratio mul", "/x exch def", "sfill 1 eq {", "[S]", "newpath x y moveto x y r a0 a1 arc closepath", "fill",
      "} if", "Slw setlinewidth", "[L]", "newpath x y moveto x y r a0 a1 arc closepath", "stroke"}},
    {"/Splu {",
     {"xratio mul", "/r exch def", "yratio mul", "/y exch def", "xratio mul", "/x exch def", "x r sub",
      "/x0 exch def", "x r add", "/x1 exch def", "x0 y M x1 y L", "y r sub", "/y0 exch def", "y r add",
      "/y1 exch def", "x y0 M x y1 L"}},
    {"/Scro {",
     {"xratio mul", "/r exch def", "yratio mul", "/y exch def", "xratio mul", "/x exch def", "x r sub",
      "/x0 exch def", "y r sub", "/y0 exch def", "x r add", "/x1 exch def", "y r add", "/y1 exch def",
      "x0 y0 M x1 y1 L", "x r add", "/x0 exch def", "y r sub", "/y0 exch def", "x r sub", "/x1 exch def",
      "y r add", "/y1 exch def", "x0 y0 M x1 y1 L"}},
    {"/Sm {", {"yratio mul", "/y exch def", "xratio mul", "/x exch def", "x y M"}},
    {"/Sl {", {"yratio mul", "/y exch def", "xratio mul", "/x exch def", "x y L"}},
    {"/SPl {", {"yratio mul", "/y exch def", "xratio mul", "/x exch def", "x y PL"}},
    {"/Lcs {", {"currentlinecap", "1 setlinecap"}},
    {"/Lcr {", {"setlinecap"}},
    {"/Sbp {", {"newpath"}},
    {"/Sep {",
     {"/sfill exch def", "closepath", "sfill 1 eq  {", "[S]", "gsave", "fill", "grestore", "} if",
      "Slw setlinewidth", "[L]", "Lcs", "stroke", "Lcr"}},
};

// PostScript looks names up when a procedure runs, not when it is defined. The procedures can
// therefore use M, L, S and Slw before those are defined, and later definitions of widths and
// colours take effect without rewriting the prolog.
void prolog(gpsdf* ps) {
    const bool cmyk = ps->prcmyk != 0;
    for (const proc& p : kProcs) {
        prwr(ps, p.open);
        bool inif = false;
        // The line is a copy because a marker may be replaced. A marker is recognised only when it
        // is the whole line.
        for (std::string line : p.body) {
            if (line == "[L]") line = cmyk ? "Slcmyk setcmykcolor" : "Slrgb setrgbcolor";
            if (line == "[T]") line = cmyk ? "Stcmyk setcmykcolor" : "Strgb setrgbcolor";
            if (line == "[S]") line = cmyk ? "Sscmyk setcmykcolor" : "Ssrgb setrgbcolor";
            // Indentation drops before the closing line is written and rises after the opening
            // one, so both stand level with the code around them. It affects the layout alone.
            if (line == "} if") inif = false;
            prwr(ps, (inif ? "\t\t" : "\t") + line);
            // A prefix test, because some of the entries have two spaces before the brace.
            if (line.rfind("sfill 1 eq", 0) == 0) inif = true;
        }
        prwr(ps, "} def");
    }
    prwr(ps, "/cp {currentpoint} def ");
    prwr(ps, "/M {moveto} def ");
    prwr(ps, "/rm {rmoveto} def ");
    prwr(ps, "/S {stroke} def ");
    if (cmyk) {
        // L strokes each segment at once, while PL only adds it to the path for Sep to paint. Lcs
        // leaves the old line cap on the stack and Lcr takes it off again, so the two must stay
        // paired with nothing left on the stack between them.
        prwr(ps, "/L {Slw setlinewidth Slcmyk setcmykcolor lineto Lcs S Lcr} def ");
        prwr(ps, "/PL {Slw setlinewidth Slcmyk setcmykcolor lineto} def ");
    } else {
        prwr(ps, "/L {Slw setlinewidth Slrgb setrgbcolor lineto Lcs S Lcr} def ");
        prwr(ps, "/PL {Slw setlinewidth Slrgb setrgbcolor lineto} def ");
    }
    // Copies a font dictionary without its FID, which definefont supplies itself, and gives the
    // copy the Latin-1 encoding. Without that, accented bytes from the text output would select
    // the wrong glyphs. It takes the font's name and then the new name from the stack.
    prwr(ps, "/MF { % make new latin1 encoded font");
    for (const char* l : {"/newfontname exch def", "/fontname exch def", "/fontdict fontname findfont def",
                          "/newfont fontdict maxlength dict def", "fontdict {",
                          "exch dup /FID eq {pop pop} {exch newfont 3 1 roll put} ifelse", "} forall",
                          "newfont /FontName newfontname put", "newfont /Encoding ISOLatin1Encoding put",
                          "newfontname newfont definefont pop"})
        prwr(ps, std::string("  ") + l);
    prwr(ps, "} def");
    const char* f = ps->fontface;
    // For a face called Helvetica this defines Helvetica-Latin1, the name the next two procedures
    // look up.
    prwr(ps, strfmt("/%s /%s-Latin1 MF", f, f));
    prwr(ps, strfmt("/reg {/%s-Latin1 findfont 1 scalefont setfont } def ", f));
    // The size is already on the stack when the font is found, so exch puts the font beneath it,
    // the order scalefont needs.
    prwr(ps, strfmt("/fntsize {/%s-Latin1 findfont exch scalefont setfont } def ", f));
}

}  // namespace

// --- the writer ------------------------------------------------------------------------------

void prwr(gpsdf* ps, const std::string& line) { append(ps, line); }

void prwroctal(gpsdf* ps, const std::string& line) {
    std::string o;
    o.reserve(line.size());
    for (const char ch : line) {
        // Where char is signed, bytes from 128 up would be negative and fail the test below, so
        // the byte is widened as unsigned first.
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 128)
            o += strfmt("\\%3o", c);
        else
            o += ch;
    }
    append(ps, o);
}

// Writes the buffer and returns 1 once any write has failed. A short write counts as a failure,
// and so does pending text with no open file; an empty buffer does not. The failure is kept, and
// the buffer is emptied either way.
int gps_flush(gpsdf* ps) {
    if (!ps->failed && !ps->out.empty()) {
        const long n = static_cast<long>(ps->out.size());
        if (ps->fd < 0 || talvo_write(ps->fd, ps->out.data(), n) != n) ps->failed = 1;
    }
    ps->out.clear();
    return ps->failed;
}

std::string bb(double x0, double y0, double x1, double y1) {
    // The upper corner must not cut into the drawing, so a fractional value has 1 added before
    // rounding: 288 stays 288, 288.3 becomes 289 and 288.7 becomes 290. The box may thus be up to
    // a point or so larger than the graph.
    const auto up = [](double v) { return static_cast<int>(std::lround(v == std::trunc(v) ? v : v + 1)); };
    return strfmt("%%%%BoundingBox: %d %d %d %d", static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
               up(x1), up(y1));
}

std::string hiresbb(double x0, double y0, double x1, double y1) {
    return strfmt("%%%%HiResBoundingBox: %.3f %.3f %.3f %.3f", x0, y0, x1, y1);
}

// --- page set-up and trailer ---------------------------------------------------------------------

void gpsinit(gpsdf* ps, int xmetric, int ymetric, int r, int g, int b) {
    ps->inpoly = 0;
    // No definitions have been written for this output yet, so the remembered colours are reset;
    // otherwise a colour left from an earlier graph could be taken as already defined.
    ps->txtr = ps->txtg = ps->txtb = -1;
    ps->shr = ps->shg = ps->shb = -1;
    ps->lnr = ps->lng = ps->lnb = -1;
    const regdf& reg = ps->gi->reg;
    if (ps->usegphsize) {
        ps->xsize = reg.xsize;
        ps->ysize = reg.ysize;
    } else {
        ps->xsize = ps->prefxsize;
        ps->ysize = ps->prefysize;
    }
    // Set here so that the Slw definition below and the remembered width agree. A later pen change
    // writes a width only when it differs from this one.
    ps->lnwidth = gpsmapwidth(ps, 0, reg.linepen.width);
    // The overall scale and the scale of each axis are percentages that multiply, so 50 overall
    // and 200 across leave the width unchanged.
    const double m = ps->scale / 100.0;
    // Points per graph unit: 5.5 inches over a metric of 5500 at full scale give 396 / 5500, or
    // 0.072. Both metrics must be nonzero.
    ps->xratio = ps->xsize * 72 / xmetric * m * ps->xscale / 100.0;
    ps->yratio = ps->ysize * 72 / ymetric * m * ps->yscale / 100.0;
    // The size of the finished graph in points, used for the bounding box and the background,
    // which are not scaled by the ratios.
    const double W = ps->xsize * 72 * m * ps->xscale / 100.0;
    const double H = ps->ysize * 72 * m * ps->yscale / 100.0;
    if (ps->eps) {
        // Passed to prwr as plain text, so the percent signs stand as written. Lines that go
        // through strfmt need each one doubled.
        prwr(ps, "%!PS-Adobe-2.0 EPSF-2.0");
        prwr(ps, "%% This is a Talvo generated postscript file");
        // A turned graph occupies H across and W up, so the sides of the box change places.
        if (ps->orientation == 1) {
            prwr(ps, bb(0, 0, H, W));
            prwr(ps, hiresbb(0, 0, H, W));
        } else {
            prwr(ps, bb(0, 0, W, H));
            prwr(ps, hiresbb(0, 0, W, H));
        }
        prwr(ps, strfmt("%%%%DocumentNeededResources: font %s", ps->fontface));
    } else {
        prwr(ps, "%!PS-Adobe-2.0");
        prwr(ps, "%% This is a Talvo generated postscript file");
    }
    prwr(ps, strfmt("/xratio %.6f def", ps->xratio));
    prwr(ps, strfmt("/yratio %.6f def", ps->yratio));
    prolog(ps);
    // Height of the scaled graph in inches, the unit of the page size and margins.
    const double gh = m * ps->ysize * ps->yscale / 100.0;
    if (!ps->eps && ps->orientation == 0) {
        // PostScript's origin is at the bottom left while the margin is measured from the top.
        // With a page 11 high, a graph of 4 and a top margin of 1, the graph's lower edge lies at
        // 6 inches, or 432 points.
        prwr(ps, strfmt("%.4f %.4f translate", ps->lmargin * 72, (ps->pageheight - (gh + ps->tmargin)) * 72));
    } else if (!ps->eps && ps->orientation == 1) {
        // After the turn x runs down the page and y runs to the right. The origin therefore sits
        // one left margin below the top edge, and the graph's top ends one top margin short of the
        // right edge. The move has to come before the turn, as it is given in page directions.
        prwr(ps, strfmt("%.4f %.4f translate", (ps->pagewidth - (gh + ps->tmargin)) * 72,
                     (ps->pageheight - ps->lmargin) * 72));
        prwr(ps, "-90 rotate");
    } else if (ps->eps && ps->orientation == 1) {
        // Moves up by the graph's width first, since the turned x axis runs downward; the drawing
        // then falls within the box from 0, 0 to H, W.
        prwr(ps, strfmt("%.4f %.4f translate", 0.0, W));
        prwr(ps, "-90 rotate");
    }
    prwr(ps, strfmt("/Slw %.3f def", ps->lnwidth));
    double c[3];
    // The background is set by a direct colour operator instead of a named definition, so the
    // remembered line, text and shade colours are still unset afterwards.
    gpsmaprgb(ps, 0, r, g, b, c);
    if (ps->prcmyk) {
        double k[4];
        rgb2cmyk(c[0], c[1], c[2], &k[0], &k[1], &k[2], &k[3]);
        prwr(ps, strfmt("%.3f %.3f %.3f %.3f setcmykcolor", k[0], k[1], k[2], k[3]));
    } else {
        prwr(ps, strfmt("%.3f %.3f %.3f setrgbcolor", c[0], c[1], c[2]));
    }
    // Comes after the move and turn so that it covers the graph's own area, and before any
    // drawing, which it would otherwise hide.
    prwr(ps, strfmt("%d %d %.3f %.3f Sbgfill", 0, 0, W, H));
}

void gpsclose(gpsdf* ps) {
    ps->inpoly = 0;
    // S strokes whatever path is still open before the page is shown. The trailer only goes into
    // the buffer, so gps_flush must still be called after it.
    prwr(ps, "S showpage");
    prwr(ps, "%%EOF");
}

// --- preferences -----------------------------------------------------------------------------------

void gps_copyscheme(gpsdf* ps) {
    // The eps flag chooses the preferences and must be set before this call. The sizes, scales and
    // font copied here are what gpsinit works from, so this has to run before set-up.
    const gprnprefsdf& p = ps->eps ? gschprefs.gsch_eps.prn : gschprefs.gsch_ps.prn;
    ps->prefxsize = p.xsize;
    ps->prefysize = p.ysize;
    ps->usegphsize = p.usegphsize;
    ps->scale = p.mag;
    ps->xscale = p.xmag;
    ps->yscale = p.ymag;
    ps->talvofonts = p.talvofonts;
    ps->prlogo = p.prlogo;
    stccpy(ps->fontface, p.fontface, sizeof ps->fontface);
    if (ps->eps) {
        ps->prcmyk = gschprefs.gsch_eps.prcmyk;
        ps->orientation = gschprefs.gsch_eps.orientation;
    } else {
        ps->prcmyk = gschprefs.gsch_ps.prcmyk;
        ps->orientation = gschprefs.gsch_ps.orientation;
        // Margins and page size are copied only for full pages; gpsinit doesn't use them for EPS.
        ps->lmargin = p.lmargin;
        ps->tmargin = p.tmargin;
        ps->pagesize = gschprefs.gsch_ps.pagesize;
        ps->pageheight = gschprefs.gsch_ps.pageheight;
        ps->pagewidth = gschprefs.gsch_ps.pagewidth;
    }
    gps_loadscheme(ps, p.scheme);
}

void gps_loadscheme(gpsdf* ps, int k) {
    // A scheme number outside 0 to kSchemes - 1 falls back to entry 2.
    gsch_pens_of(gschprefs.gsch[k >= 0 && k < kSchemes ? k : 2], true, ps->rpen, &ps->ptmag, &ps->usepens);
}

// --- dispatch ------------------------------------------------------------------------------------

int gps_renderer(void* state, int message) {
    auto* ps = static_cast<gpsdf*>(state);
    goptdf& o = ps->gi->opt;
    switch (message) {
    case gop_init: gpsinit(ps, ps->gi->reg.x_metric, ps->gi->reg.y_metric, o.r, o.g, o.b); return 0;
    case gop_close:
        gpsclose(ps);
        ps->closed = 1;
        // The close message is the only one answered with 1 here.
        return 1;
    case kRenderStart: ps->closed = 0; return 0;
    case kRenderEnd:
        // The trailer is written at the end only when no close message came since the start, so
        // one run can't write it twice through these two messages.
        if (ps->closed == 0) {
            ps->closed = 1;
            gpsclose(ps);
        }
        return 0;
    // Drawing messages ask for dashes with a 1; whether the line is really dashed depends on the
    // current style and on being outside a polygon.
    case gop_line: gpsline(ps, o.x0, o.y0, o.x1, o.y1, 1); return 0;
    case gop_lineto: gpslineto(ps, o.x1, o.y1, 1); return 0;
    case gop_moveto: gpsmoveto(ps, o.x0, o.y0, 1); return 0;
    // Relative messages hold offsets in the same fields that absolute ones use for coordinates,
    // and the offsets are added to gcurx and gcury.
    case gop_rlineto: gpslineto(ps, o.gcurx + o.x1, o.gcury + o.y1, 1); return 0;
    case gop_rmoveto: gpsmoveto(ps, o.gcurx + o.x0, o.gcury + o.y0, 1); return 0;
    case gop_rectangle: gpsrectangle(ps, o.x0, o.y0, o.x1, o.y1); return 0;
    case gop_point: gpspoint(ps, o.x0, o.y0); return 0;
    case gop_cpoint: gpspoint(ps, o.gcurx, o.gcury); return 0;
    case gop_spoint: gpsspoint(ps, o.x0, o.y0, o.radius); return 0;
    case gop_polybegin: gpspolybegin(ps); return 0;
    case gop_polyend: gpspolyend(ps); return 0;
    case gop_pieslice: gpspieslice(ps, o.x0, o.y0, o.radius, o.da0, o.da1); return 0;
    case gop_textout: gpstextout(ps, o.x0, o.y0, o.tstring); return 0;
    case gop_ctextout: gpstextout(ps, o.gcurx, o.gcury, o.tstring); return 0;
    case gop_regset:
        // Only the pen, shade and text groups lead to definitions in the output; other register
        // changes are accepted and write nothing.
        if (o.subop == 5)
            gpsregsetpenchange(ps);
        else if (o.subop == 9)
            gpsregsetshadechange(ps);
        else if (o.subop == 15)
            gpsregsettextchange(ps);
        return 0;
    case gop_pointcloud:
    case gop_scatter:
    case gop_scatterline:
    case gop_scattervalue:
    case gop_scatterlabel:
    case gop_scatterweight: gps_serset_op(ps, message); return 0;
    default: return 0;
    }
}

}  // namespace talvo
