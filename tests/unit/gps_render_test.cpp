// The PostScript renderer driven directly through its messages: page
// set-up and prolog, drawing operations, colour and fill state, markers,
// text escapes and the sticky write error.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/startup.h"
#include "engine/graph/gps_render.h"
#include "engine/graph/serset.h"
#include "engine/lang/class/cls_store.h"
#include "engine/statfn/numutil.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// getline drops the newline and yields no extra empty line after a final one, so back() is the
// last line written and an empty buffer gives an empty vector, which the "draws nothing" checks
// rely on.
std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> v;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

// Compares whole lines, so tabs and trailing blanks count: "/S {stroke} def " matches only with
// its final space.
int count(const std::vector<std::string>& v, const std::string& l) {
    int n = 0;
    for (const auto& x : v) n += x == l;
    return n;
}

bool has(const std::vector<std::string>& v, const std::string& l) { return count(v, l) > 0; }

// An instance of a 6 x 4 inch graph (32000 x 21333 units) with a white
// background, and a renderer bound to nothing (output stays buffered).
struct page {
    // ps keeps a raw pointer to gi. Members are destroyed in reverse order, so gi is declared
    // first and outlives the renderer state that points at it.
    std::unique_ptr<ginfodf> gi = std::make_unique<ginfodf>();
    std::unique_ptr<gpsdf> ps = std::make_unique<gpsdf>();
    explicit page(bool eps = true, int orientation = 0) {
        gi->reg.x_metric = 32000;
        gi->reg.y_metric = 21333;
        gi->reg.xsize = 6;
        gi->reg.ysize = 4;
        ps->gi = gi.get();
        ps->eps = eps ? 1 : 0;
        ps->orientation = orientation;
        gi->opt.r = gi->opt.g = gi->opt.b = 255;
    }
    // Runs the two messages that must come before any drawing, then throws the header, prolog and
    // background away, so a test's first take() holds only its own operations. Tests of the prolog
    // send the two messages themselves instead.
    void start() {
        gps_renderer(ps.get(), kRenderStart);
        gps_renderer(ps.get(), gop_init);
        ps->out.clear();
    }
    // The opcode goes both into the operand block and into the call, so the two agree. Other
    // operands in gi->opt are left as they were and carry over to the next send unless a test
    // changes them.
    int send(int op) {
        gi->opt.op = op;
        return gps_renderer(ps.get(), op);
    }
    // Empties the buffer as it reads it, so each call returns just what was written since the last
    // one. Leaving out a take() makes earlier output show up in the next comparison.
    std::vector<std::string> take() {
        auto v = lines_of(ps->out);
        ps->out.clear();
        return v;
    }
};

TEST(GpsRender, EpsHeaderPlacementAndTrailer) {
    page p;
    p.send(kRenderStart);
    p.send(gop_init);
    // The close opcode answers 1 where the end message answers 0.
    EXPECT_EQ(p.send(gop_close), 1);
    EXPECT_EQ(p.send(kRenderEnd), 0);
    const auto v = p.take();
    // Guards the fixed indexes below, both from the front and back from the end; an ASSERT stops
    // the test before a short vector is read out of bounds.
    ASSERT_GT(v.size(), 10u);
    EXPECT_EQ(v[0], "%!PS-Adobe-2.0 EPSF-2.0");
    EXPECT_EQ(v[1], "%% This is a Talvo generated postscript file");
    EXPECT_EQ(v[2], "%%BoundingBox: 0 0 432 288");
    EXPECT_EQ(v[3], "%%HiResBoundingBox: 0.000 0.000 432.000 288.000");
    EXPECT_EQ(v[4], "%%DocumentNeededResources: font Helvetica");
    // Points per graph unit: 6 inches * 72 / 32000 units = 0.0135.
    EXPECT_EQ(v[5], "/xratio 0.013500 def");
    // With nothing drawn, the background written by gop_init sits directly before the trailer,
    // which is why it can be found by counting back from the end.
    EXPECT_EQ(v[v.size() - 4], "1.000 1.000 1.000 setrgbcolor");
    EXPECT_EQ(v[v.size() - 3], "0 0 432.000 288.000 Sbgfill");
    EXPECT_EQ(v[v.size() - 2], "S showpage");  // once: 5001 after the close adds nothing
    EXPECT_EQ(v.back(), "%%EOF");
    EXPECT_EQ(count(v, "S showpage"), 1);
    EXPECT_FALSE(has(v, "-90 rotate"));

    // Without the close opcode, the end message writes the trailer.
    page q;
    q.send(kRenderStart);
    q.send(gop_init);
    q.send(kRenderEnd);
    // The second end message must add nothing, so the count below stays at one.
    q.send(kRenderEnd);
    EXPECT_EQ(count(q.take(), "S showpage"), 1);
}

TEST(GpsRender, PlacementByOrientationAndTarget) {
    struct row {
        bool eps;
        int orientation;
        double ysize;  // preference size used (usegphsize off)
        std::vector<std::string> want;
    };
    // Landscape EPS has no margin: the box sides swap to 288 by 432 and the origin moves up by the
    // 6-inch width, 6 * 72 = 432. Portrait on a page has a one-inch margin: 72 across, and (11 - 1
    // - 4) * 72 = 432 up.
    const row rows[] = {
        {true, 1, 4, {"%%BoundingBox: 0 0 288 432", "0.0000 432.0000 translate", "-90 rotate"}},
        {false, 0, 4, {"%!PS-Adobe-2.0", "72.0000 432.0000 translate"}},
        // landscape on a letter page: (8.5 - (4 + 1)) * 72 and (11 - 1) * 72
        {false, 1, 4, {"252.0000 720.0000 translate", "-90 rotate"}},
    };
    for (const row& r : rows) {
        page p(r.eps, r.orientation);
        // With usegphsize off, the size comes from prefxsize and prefysize instead of the graph's
        // own xsize and ysize.
        p.ps->usegphsize = 0;
        p.ps->prefxsize = 6;
        p.ps->prefysize = r.ysize;
        p.send(kRenderStart);
        p.send(gop_init);
        const auto v = p.take();
        for (const auto& l : r.want) EXPECT_TRUE(has(v, l)) << l << " eps " << r.eps << " or " << r.orientation;
    }
}

TEST(GpsRender, BoundingBoxRoundsUpFractions) {
    // The integer box may exceed the plain ceiling: 431.3 gives 432 but 431.7 gives 433. Whole
    // sizes stay as they are, and the high-resolution box keeps three decimals without rounding
    // up.
    EXPECT_EQ(bb(0, 0, 431.3, 431.7), "%%BoundingBox: 0 0 432 433");
    EXPECT_EQ(bb(0, 0, 432, 288), "%%BoundingBox: 0 0 432 288");
    EXPECT_EQ(hiresbb(0, 0, 431.3, 1), "%%HiResBoundingBox: 0.000 0.000 431.300 1.000");
}

TEST(GpsRender, CmykPrologUsesCmykColours) {
    page p;
    p.ps->prcmyk = 1;
    p.send(kRenderStart);
    p.send(gop_init);
    const auto v = p.take();
    int colourlines = 0;
    for (const auto& l : v) {
        EXPECT_EQ(l.find("setrgbcolor"), std::string::npos) << l;
        // A leading tab marks a line inside a procedure body. The background colour is set at the
        // left margin with literal numbers, so it is not among the lines counted here.
        if (l.find("setcmykcolor") != std::string::npos && l[0] == '\t') {
            ++colourlines;
            const std::string t = l.substr(l.find_first_not_of('\t'));
            EXPECT_TRUE(t == "Slcmyk setcmykcolor" || t == "Stcmyk setcmykcolor" || t == "Sscmyk setcmykcolor") << l;
        }
    }
    EXPECT_EQ(colourlines, 19);  // nine line, three text and seven shade colour lines
    EXPECT_TRUE(has(v, "0.000 0.000 0.000 0.000 setcmykcolor"));  // the white background
    double c, m, y, k;
    // Black is 1 minus the largest component, and each ink is 1 minus its component minus black,
    // with no division by 1 - k. For 0.2, 0.2, 0.6: k = 0.4, c = 1 - 0.2 - 0.4 = 0.4 and y = 1 -
    // 0.6 - 0.4 = 0, the last two subject to rounding error, hence EXPECT_NEAR.
    rgb2cmyk(1, 0.5, 0.25, &c, &m, &y, &k);
    EXPECT_DOUBLE_EQ(k, 0);
    EXPECT_DOUBLE_EQ(m, 0.5);
    EXPECT_DOUBLE_EQ(y, 0.75);
    rgb2cmyk(0.2, 0.2, 0.6, &c, &m, &y, &k);
    EXPECT_DOUBLE_EQ(k, 0.4);
    EXPECT_NEAR(c, 0.4, 1e-12);
    EXPECT_NEAR(y, 0, 1e-12);
}

TEST(GpsRender, PrologIndentsBodiesAndFillBlocks) {
    page p;
    p.send(kRenderStart);
    p.send(gop_init);
    const auto v = p.take();
    EXPECT_TRUE(has(v, "/Srect {"));
    EXPECT_TRUE(has(v, "\t/sfill exch def"));
    EXPECT_TRUE(has(v, "\tsfill 1 eq {"));
    EXPECT_TRUE(has(v, "\t\tSsrgb setrgbcolor"));
    EXPECT_TRUE(has(v, "\tsfill 1 eq  {"));  // Sdia and Sep
    EXPECT_TRUE(has(v, "\t} if"));
    EXPECT_TRUE(has(v, "/S {stroke} def "));
    EXPECT_TRUE(has(v, "  newfont /Encoding ISOLatin1Encoding put"));
    EXPECT_TRUE(has(v, "/Helvetica /Helvetica-Latin1 MF"));
    EXPECT_TRUE(has(v, "/fntsize {/Helvetica-Latin1 findfont exch scalefont setfont } def "));
}

TEST(GpsRender, LinesMovesPolygonsAndPies) {
    page p;
    p.start();
    goptdf& o = p.gi->opt;
    // A line starts at curx, cury, so these fix the "0 0 Sm" that precedes the first segment.
    o.curx = o.cury = 0;
    o.x1 = 10;
    o.y1 = 20;
    p.send(gop_lineto);
    EXPECT_EQ(p.take(), (std::vector<std::string>{"0 0 Sm", "10 20 Sl"}));
    o.x0 = 5;
    o.y0 = 6;
    p.send(gop_moveto);  // outside a polygon: nothing
    EXPECT_TRUE(p.take().empty());
    EXPECT_EQ(o.gcurx, 5);
    // The polygon starts at 5 6, the point left by the silent moveto above. Inside a polygon a
    // moveto does write, and segments use SPl in place of Sl. The 0 before Sep is the fill flag.
    p.send(gop_polybegin);
    o.x1 = 7;
    o.y1 = 8;
    p.send(gop_lineto);
    o.x0 = 1;
    o.y0 = 2;
    p.send(gop_moveto);
    p.send(gop_polyend);
    EXPECT_EQ(p.take(), (std::vector<std::string>{"Sbp", "5 6 Sm", "7 8 SPl", "1 2 Sm", "0 Sep"}));
    // The end point is relative to gcurx, gcury: 100 + 1 and 200 + 2 give 101 202. The stroke
    // itself still begins at 1 2, not at 100 200.
    o.gcurx = 100;
    o.gcury = 200;
    o.x1 = 1;
    o.y1 = 2;
    p.send(gop_rlineto);
    EXPECT_EQ(p.take(), (std::vector<std::string>{"1 2 Sm", "101 202 Sl"}));
    // The corners are given in the wrong order on purpose: the rectangle sorts them into 3 1 9 7,
    // while the line keeps its direction from 9 1 to 3 7.
    o.x0 = 9;
    o.y0 = 1;
    o.x1 = 3;
    o.y1 = 7;
    p.send(gop_rectangle);
    p.send(gop_line);
    EXPECT_EQ(p.take(), (std::vector<std::string>{"3 1 9 7 0 Srect", "9 1 3 7 Sln"}));
    o.radius = 50;
    // Angles are rounded to whole degrees and a full turn becomes zero: 359.6 rounds to 360 and is
    // written as 0.000, while -45.2 becomes -45 and keeps its sign.
    o.da0 = 359.6;
    o.da1 = -45.2;
    p.send(gop_pieslice);
    EXPECT_EQ(p.take(), (std::vector<std::string>{"9 1 50 0.000 -45.000 0 Spie"}));
}

TEST(GpsRender, DashedLinesComeBackAsSegments) {
    page p;
    p.start();
    ls_mkpat(&p.gi->reg.linepen.lsty, "-");
    p.gi->reg.linepen.changed = 1;
    // Subop 5 selects the line pen for gop_regset, as 9 selects the shade and 15 the text below.
    p.gi->opt.subop = 5;
    p.send(gop_regset);
    p.take();
    goptdf& o = p.gi->opt;
    // 32000 units map onto 65000: a dash of 900 is 443 units, the period 640.
    o.x0 = 0;
    o.y0 = 100;
    o.x1 = 1000;
    o.y1 = 100;
    p.send(gop_line);
    EXPECT_EQ(p.take(), (std::vector<std::string>{"0 100 443 100 Sln", "640 100 1000 100 Sln"}));
    o.x1 = 1100;
    o.y1 = 100;
    p.send(gop_lineto);  // continues the phase: the dash runs on to 1083
    EXPECT_EQ(p.take(), (std::vector<std::string>{"1000 100 1083 100 Sln"}));
    // The current point is the requested end, 1100, not 1083 where the last visible dash stopped;
    // otherwise the next segment would start in the wrong place.
    EXPECT_EQ(o.curx, 1100);
}

TEST(GpsRender, PenShadeAndTextChanges) {
    page p;
    p.start();
    regdf& r = p.gi->reg;
    goptdf& o = p.gi->opt;
    r.linepen.r = 255;
    r.linepen.g = r.linepen.b = 0;
    r.linepen.width = 100;  // 100 units of 21333 on 4 inches: 1.350 points
    o.subop = 5;
    p.send(gop_regset);
    EXPECT_EQ(p.take(), (std::vector<std::string>{"/Slw 1.350 def", "/Slrgb {1.000 0.000 0.000} def"}));
    r.pen = 2;
    p.send(gop_regset);  // the same colour and width: nothing
    EXPECT_TRUE(p.take().empty());

    r.shade.r = 255;
    r.shade.g = r.shade.b = 0;
    r.shade.level = 50;
    // Pattern 99 still redefines the shade colour; what it turns off is the fill flag, the 0
    // before the first Srect. Pattern 4 turns the flag back to 1.
    r.shade.pattern = 99;  // no fill
    o.subop = 9;
    p.send(gop_regset);
    o.x0 = o.y0 = 0;
    o.x1 = o.y1 = 10;
    p.send(gop_rectangle);
    r.shade.pattern = 4;  // density 0.5 at level 50: a quarter of the way to white
    p.send(gop_regset);
    p.send(gop_rectangle);
    EXPECT_EQ(p.take(), (std::vector<std::string>{"/Ssrgb {1.000 0.500 0.500} def", "0 0 10 10 0 Srect",
                                                  "/Ssrgb {1.000 0.750 0.750} def", "0 0 10 10 1 Srect"}));

    r.text.r = r.text.g = r.text.b = 0;
    // Angles are in tenths of a degree, so 4500 is 450 degrees; a full turn is dropped and 90.000
    // is written.
    r.text.angle = 4500;
    r.text.halign = 1;
    r.text.valign = 2;
    r.text.size = 72;
    o.subop = 15;
    p.send(gop_regset);
    o.x0 = 100;
    o.y0 = 200;
    // Parentheses and the backslash would end or alter a PostScript string, so each gets a
    // backslash. The byte 0xe9 lies outside ASCII and is written in octal, 351.
    std::snprintf(o.tstring, sizeof o.tstring, "a(b)\\c\xe9");
    p.send(gop_textout);
    // 72 points on a 4-inch page of 21333 units: 5333 units
    EXPECT_EQ(p.take(), (std::vector<std::string>{"/Strgb {0.000 0.000 0.000} def",
                                                  "100 200 90.000 5333 (a\\(b\\)\\\\c\\351) Stxtc"}));
    r.text.angle = 0;
    r.text.halign = 0;
    // The shift is 0.7 * 5333 = 3733, and 200 - 3733 = -3533. The text colour did not change, so
    // no new Strgb line appears.
    r.text.valign = 0;  // top: shifted down by 7/10 of the size
    p.send(gop_regset);
    p.send(gop_textout);
    EXPECT_EQ(p.take(), (std::vector<std::string>{"100 -3533 0.000 5333 (a\\(b\\)\\\\c\\351) Stxtl"}));
}

TEST(GpsRender, EveryMarkerShape) {
    // Indexed by symtype, all for size 30 at 500 600. Shapes scale the size differently: a circle
    // has radius 30 as shape 1, 20 as shape 4 and 21 as shape 14. Squares are written as corners,
    // 500 - 30 = 470 to 530. Shape 0 is a dot and ignores the size.
    const char* const want[19] = {
        "500 600 Spt",       "500 600 30 0 Scc ", "470 570 530 630 0 Srect", "500 600 30 0 Soldtri",
        "500 600 20 0 Scc ", "500 600 20 0 Sdia", "500 600 20 Splu",        "500 600 20 Scro",
        "500 600 42 0 Sdia", "500 600 40 0 Stri", "500 600 30 Splu",        "500 600 21 Scro",
        "500 600 30 0 Sdia", "479 579 521 621 0 Srect", "500 600 21 0 Scc ", "500 600 30 0 Stri",
        "500 600 21 Splu",   "500 600 15 Scro",   "500 600 30 Scro"};
    page p;
    p.start();
    goptdf& o = p.gi->opt;
    o.x0 = 500;
    o.y0 = 600;
    p.gi->reg.symsize = 30;
    for (int shape = 0; shape < 19; ++shape) {
        p.gi->reg.symtype = static_cast<unsigned char>(shape);
        p.send(gop_point);
        EXPECT_EQ(p.take(), std::vector<std::string>{want[shape]}) << shape;
        EXPECT_EQ(o.gcurx, 500);
        EXPECT_EQ(o.cury, 600);
    }
    p.gi->reg.symtype = 255;  // none
    p.send(gop_point);
    EXPECT_TRUE(p.take().empty());
    // A circle of size 2 keeps radius 2; smaller sizes grow to 2.
    p.gi->reg.symtype = 1;
    o.radius = 2;
    // This opcode takes its size from the radius operand rather than from symsize.
    p.send(gop_spoint);
    o.radius = 0;
    p.send(gop_spoint);
    EXPECT_EQ(p.take(), (std::vector<std::string>{"500 600 2 0 Scc ", "500 600 2 0 Scc "}));
}

TEST(GpsRender, WriteErrorIsSticky) {
    page p;
    char path[] = "/tmp/graph-ps-wXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // Writing to a read-only descriptor fails whatever the user's rights. The name can be removed
    // at once because the open descriptor stays valid.
    p.ps->fd = ::open(path, O_RDONLY);  // every write fails
    ::unlink(path);
    p.send(kRenderStart);
    p.send(gop_init);
    EXPECT_EQ(gps_flush(p.ps.get()), 1);
    // After a failed flush new text is dropped rather than buffered, so output cannot pile up, and
    // later flushes keep reporting 1.
    prwr(p.ps.get(), "more");
    EXPECT_TRUE(p.ps->out.empty());
    EXPECT_EQ(gps_flush(p.ps.get()), 1);
    ::close(p.ps->fd);
}

// The serset opcodes: markers, connected lines and labels, the labels
// drawn only from a live class-system array named by the operand's key.
TEST(GpsRender, SersetOpcodes) {
    testsup::scratch_dir dir;
    ASSERT_TRUE(dir.make("gps-serset"));
    const std::string saved = procenv.tmpdir;
    procenv.tmpdir = dir.path();
    procenv.unix_pid = static_cast<std::int32_t>(getpid());
    serset_discard();
    serinit_begin();
    // Variables are numbered in the order added, so x, y and lab are 0, 1 and 2, the values given
    // to xvar, yvar and vvar below.
    for (const char* v : {"x", "y", "lab"}) serinit_addvar(v, "%9.0g", kTypeDouble);
    ASSERT_EQ(serinit_finish_addvar(), 0);
    // The second row has no y, so its marker is skipped. The last two rows test label values that
    // are fractional and past the end of the array.
    const double rows[][3] = {{10, 20, 1}, {30, stmissing, 2}, {50, 60, 2.9}, {70, 80, 3}};
    for (const auto& r : rows) {
        unsigned char* rec = addobs();
        for (int v = 0; v < 3; ++v) ser_store(rec, v, r[v]);
    }
    serinit_finish();
    const int id = serstore.serstat;

    page p;
    p.start();
    goptdf& o = p.gi->opt;
    o.id = id;
    o.xvar = 0;
    o.yvar = 1;
    o.vvar = 2;
    p.gi->reg.symtype = 0;
    p.send(gop_scatter);
    EXPECT_EQ(p.take(), (std::vector<std::string>{"10 20 Spt", "50 60 Spt", "70 80 Spt"}));
    o.curx = o.cury = 0;
    p.send(gop_scatterline);  // the missing value breaks the line
    // The point 10 20 is cut off from its neighbours by the gap and draws nothing; the line starts
    // afresh at 50 60.
    EXPECT_EQ(p.take(), (std::vector<std::string>{"50 60 Sm", "70 80 Sl"}));

    const clskey arr = cls_newarray(nullptr);
    cls_incref(arr);
    clsnode* a = cls_node(arr);
    ASSERT_EQ(cls_add_to_array(a, 0, cls_newstring(nullptr, "one")), 0);
    // Labels count from 1 and array elements from 0, so label 1 finds element 0. Label 2 is drawn
    // once, by the 2.9 row, as the row holding exactly 2 has no y.
    ASSERT_EQ(cls_add_to_array(a, 1, cls_newstring(nullptr, "two")), 0);
    o.ptr = arr;
    p.send(gop_scatterlabel);  // labels 1 and 2 (2.9 counts as 2); 3 has none
    const auto v = p.take();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_TRUE(v[0].ends_with(" (one) Stxtl")) << v[0];
    EXPECT_TRUE(v[1].ends_with(" (two) Stxtl")) << v[1];
    o.ptr = cls_newnumber(nullptr, 5);  // not an array
    p.send(gop_scatterlabel);
    cls_unlink(arr);
    o.ptr = arr;  // a key that names nothing any more
    p.send(gop_scatterlabel);
    // One check covers both sends above, the key of a number and the key of the removed array.
    EXPECT_TRUE(p.take().empty());

    o.id = id + 1;  // no such serset: nothing, and the current one stays
    p.send(gop_scatter);
    EXPECT_TRUE(p.take().empty());
    EXPECT_EQ(serstore.serstat, id);
    serset_discard();
    procenv.tmpdir = saved;
}

}  // namespace
}  // namespace talvo
