// The line-style tracker: patterns built from text, and the dash walk that
// keeps its phase across the vertices of a polyline.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/core/startup.h"
#include "engine/graph/gdi.h"
#include "engine/graph/graph_hooks.h"
#include "engine/graph/linestyle.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

std::vector<int> entries(const linestydf& ls) {
    std::vector<int> v;
    for (int i = 0; i <= ls.n && i < 20; ++i) v.push_back(ls.pat[i]);
    return v;
}

TEST(LineStyle, PatternsFromText) {
    struct row {
        const char* text;
        int n;
        std::vector<int> pat;  // entries 0..n
    };
    const row rows[] = {
        {"-", 3, {0, 900, 1300, 0}},
        {"l_", 5, {0, 3000, 3300, 5700, 6000, 0}},
        {"#-", 3, {0, 900, 1300, 0}},  // a leading gap character is ignored
        {"-#", 3, {0, 900, 1600, 0}},  // a trailing one lengthens the gap
        {"ll", 4, {0, 3000, 3000, 6000, 0}},
        {".", 3, {0, 150, 500, 0}},
        {"-x", 0, {0}},  // any other character: solid
        {"l", 0, {0}},
        {"", 0, {0}},
        {"#", 0, {0}},
    };
    for (const row& r : rows) {
        linestydf ls;
        ls.n = 99;
        ls_mkpat(&ls, r.text);
        EXPECT_EQ(ls.n, r.n) << r.text;
        EXPECT_EQ(entries(ls), r.pat) << r.text;
    }
    linestydf ls;
    ls_mkpat(&ls, nullptr);
    EXPECT_EQ(ls.n, 0);
}

TEST(LineStyle, AtMostNineDashes) {
    linestydf ls;
    ls_mkpat(&ls, "------------");
    EXPECT_EQ(ls.n, 17);
    EXPECT_EQ(ls.pat[17], 8 * 1300 + 900);  // the end of the ninth dash
    EXPECT_EQ(ls.pat[18], 0);
}

struct recorder {
    std::vector<std::array<int, 4>> lines;
    std::vector<std::array<int, 3>> moves;  // kind (0 move, 1 line), x, y
};
void rec_line(void* d, int x0, int y0, int x1, int y1, int) {
    static_cast<recorder*>(d)->lines.push_back({x0, y0, x1, y1});
}
void rec_move(void* d, int x, int y, int) { static_cast<recorder*>(d)->moves.push_back({0, x, y}); }
void rec_lineto(void* d, int x, int y, int) { static_cast<recorder*>(d)->moves.push_back({1, x, y}); }

void setup(lstrackdf* t, recorder* r, const char* text, double hi = kLsMeasure) {
    linestydf ls;
    ls_mkpat(&ls, text);
    ls_init(t, ls, 0, hi, 0, hi);
    ls_setusrline(t, rec_line);
    ls_setusrmoveto(t, rec_move);
    ls_setusrlineto(t, rec_lineto);
    ls_setusrdata(t, r);
}

TEST(LineStyle, DashesRunOnAcrossVertices) {
    lstrackdf t;
    recorder r;
    setup(&t, &r, "-");
    for (int x = 0; x <= 2000; x += 500) ls_line(&t, 0, x);
    ls_finish(&t);
    // 0-500, 500-900, gap to 1300, 1300-1500, 1500-2000, 2000 ... (dash to 2200)
    const std::vector<std::array<int, 4>> want = {
        {0, 0, 500, 0}, {500, 0, 900, 0}, {1300, 0, 1500, 0}, {1500, 0, 2000, 0}};
    EXPECT_EQ(r.lines, want);
    EXPECT_TRUE(r.moves.empty());
    EXPECT_EQ(t.posidx, 0);
    EXPECT_EQ(t.pos, 700);
}

// Patterns as a damaged graph file may hold them: positions that stand
// still for a whole period or turn back would keep the walk going for ever;
// they are drawn solid. Those built from text are all walkable.
TEST(LineStyle, PatternsThatCannotBeWalkedAreDrawnSolid) {
    struct row {
        std::vector<int> pat;
        int n;
        bool walkable;
    };
    const row rows[] = {
        {{0, 900, 1300, 0}, 3, true},
        {{0, 3000, 3000, 6000, 0}, 4, true},  // a gap of length 0
        {{0, 0, 0, 0}, 3, false},             // a period of length 0
        {{5, 5, 5, 5}, 3, false},
        {{0, 900, 400, 1300, 0}, 4, false},   // turns back
        {{-100, 900, 1300, 0}, 3, false},
        {{0, 0, 0}, 0, true},                 // solid
    };
    for (const row& r : rows) {
        linestydf ls;
        ls.n = r.n;
        for (std::size_t i = 0; i < r.pat.size(); ++i) ls.pat[i] = r.pat[i];
        EXPECT_EQ(ls_walkable(ls), r.walkable) << r.pat[1] << " " << r.pat[2];
        lstrackdf t;
        recorder rec;
        ls_init(&t, ls, 0, kLsMeasure, 0, kLsMeasure);
        ls_setusrline(&t, rec_line);
        ls_setusrmoveto(&t, rec_move);
        ls_setusrlineto(&t, rec_lineto);
        ls_setusrdata(&t, &rec);
        ls_line(&t, 0, 0);
        ls_line(&t, 0, 5000);  // returns: dashed, or one solid stroke
        EXPECT_EQ(r.walkable && r.n > 0, rec.moves.empty());
    }
    for (const char* text : {"-", "l_", "ll", ".", "------------", "-#", "x"}) {
        linestydf ls;
        ls_mkpat(&ls, text);
        EXPECT_TRUE(ls_walkable(ls)) << text;
    }
}

TEST(LineStyle, MapsDeviceUnitsOntoTheMeasuringSpace) {
    // A device of 6500 units a side: every length is ten times longer in
    // measuring units, so a "-" dash covers 90 device units.
    lstrackdf t;
    recorder r;
    setup(&t, &r, "-", 6500);
    ls_line(&t, 100, 0);
    ls_line(&t, 100, 200);
    const std::vector<std::array<int, 4>> want = {{0, 100, 90, 100}, {130, 100, 200, 100}};
    EXPECT_EQ(r.lines, want);

    ls_gciinit(&t, "-");
    EXPECT_DOUBLE_EQ(t.ay * 0 + t.by, 65000.0);  // legacy row 0 is the top
    EXPECT_NEAR(t.ay * 31988 + t.by, 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(t.ax * 32000 + t.bx, 65000.0);
}

TEST(LineStyle, SolidLinesMoveOnceThenDraw) {
    lstrackdf t;
    recorder r;
    setup(&t, &r, "-x");
    ls_line(&t, 5, 1);
    EXPECT_TRUE(r.moves.empty());  // a single vertex draws nothing
    ls_line(&t, 6, 2);
    ls_line(&t, 7, 3);
    const std::vector<std::array<int, 3>> want = {{0, 1, 5}, {1, 2, 6}, {1, 3, 7}};
    EXPECT_EQ(r.moves, want);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_EQ(t.status, 2);
}

TEST(LineStyle, ProjectAndLength) {
    EXPECT_EQ(linelen(0, 0, 3, 4), 5);
    EXPECT_EQ(linelen(0, 0, 1, 1), 1);
    int x, y;
    project(&x, &y, 0, 0, 100, 50, 40, 100);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 20);
    project(&x, &y, 3, 4, 7, 9, 10, 0);  // no length: the end point
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);
    int lead, dash, trail;
    ls_mkpat_u(&lead, &dash, &trail, 500, 150);
    EXPECT_EQ(lead, 175);
    EXPECT_EQ(dash, 150);
    EXPECT_EQ(trail, 175);
}

std::vector<std::array<int, 5>>* drawn = nullptr;  // opcode and its four operands
int note_renderer(void* data, int message) {
    const goptdf& o = static_cast<ginfodf*>(data)->opt;
    if (drawn != nullptr && (message == gop_line || message == gop_moveto || message == gop_lineto))
        drawn->push_back({message, o.x0, o.y0, o.x1, o.y1});
    return message == gop_close ? 1 : 0;
}

// Without call-backs the tracker draws into the current graph through the
// gdi workers.
TEST(LineStyle, DrawsThroughGdiWithoutCallbacks) {
    testsup::scratch_dir dir;
    ASSERT_TRUE(dir.make("linestyle"));
    const std::string saved = procenv.tmpdir;
    procenv.tmpdir = dir.path();
    gi_zap_wins();
    gi_set_renderer(&gwnds, note_renderer, &gwnds);
    std::vector<std::array<int, 5>> got;
    drawn = &got;
    gdiinit(255, 255, 255, 0, 1, 6, 6);
    lstrackdf t;
    linestydf ls;
    ls_mkpat(&ls, "-");
    ls_init(&t, ls, 0, kLsMeasure, 0, kLsMeasure);
    ls_line(&t, 100, 0);
    ls_line(&t, 100, 1000);
    ls_init(&t, linestydf{}, 0, kLsMeasure, 0, kLsMeasure);
    ls_line(&t, 5, 6);
    ls_line(&t, 7, 8);
    gdiend();
    drawn = nullptr;
    const std::vector<std::array<int, 5>> want = {
        {gop_line, 0, 100, 900, 100}, {gop_moveto, 6, 5, 900, 100}, {gop_lineto, 6, 5, 8, 7}};
    EXPECT_EQ(got, want);
    close_gio(&gwnds.gio);
    gi_zap_wins();
    procenv.tmpdir = saved;
}

}  // namespace
}  // namespace talvo
