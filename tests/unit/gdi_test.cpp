// The gdi command on the console's graph instance: refusals and lines that
// draw nothing leave the recording and the registers untouched, with or
// without a current graph; registers set by subcommands; the register reset
// always reaches the stream; recording off still draws.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/startup.h"
#include "engine/graph/gdi.h"
#include "engine/graph/graph_hooks.h"
#include "engine/graph/greplay.h"
#include "engine/graph/serset.h"
#include "engine/lang/class/cls_store.h"
#include "engine/statfn/storage_conv.h"
#include "tests/unit/test_support.h"

namespace talvo {
// Declared outside the unnamed namespace on purpose: inside it the name would have internal
// linkage and would not link to the engine's handler.
int gdi();
namespace {

// Where the renderer puts its messages. SetUp points it at the fixture's msgs_, the replay test
// redirects it for a while, and null drops the messages.
std::vector<int>* seen = nullptr;
// Stands in for a window: it draws nothing, notes each message in order, and answers 1 to
// gop_close and 0 to the rest.
int counting_renderer(void*, int message) {
    if (seen != nullptr) seen->push_back(message);
    return message == gop_close ? 1 : 0;
}

// These tests share the global gwnds, so its windows are zapped both before and after each one. A
// test then compares two traces of a command: the bytes added to the recording (fill) and the
// messages the renderer received (msgs_).
class Gdi : public testsup::DatasetTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DatasetTest::SetUp());
        ASSERT_TRUE(dir_.make("gdi"));
        saved_tmp_ = procenv.tmpdir;
        procenv.tmpdir = dir_.path();
        gi_zap_wins();
        // Set after the zap, so that whatever the zap resets, the counting renderer is the one in
        // force during the test.
        gi_set_renderer(&gwnds, counting_renderer, nullptr);
        seen = &msgs_;
    }
    void TearDown() override {
        // Tests may leave their graph open. It is ended here while seen still points at msgs_;
        // only then is the pointer cleared, before the vector goes away with the fixture.
        if (CurGi != nullptr) gdiend();
        seen = nullptr;
        close_gio(&gwnds.gio);
        gi_zap_wins();
        procenv.tmpdir = saved_tmp_;
        DatasetTest::TearDown();
    }
    int run(const char* args) { return testsup::run_handler(line_, gdi, args); }
    // The recording's length in bytes while it is being written. Equal values before and after a
    // command mean that nothing was recorded.
    std::int32_t fill() const { return gwnds.gio.gioend; }

    testsup::scratch_dir dir_;
    std::string saved_tmp_;
    std::string line_;
    std::vector<int> msgs_;
};

// Lines that are refused, or that are read in full and then draw nothing.
constexpr struct {
    const char* line;
    // The expected return code. Zero marks a line that is accepted but has nothing to draw, such
    // as a rectangle with no extent in one direction or a position with a missing coordinate; the
    // other codes are refusals.
    int rc;
} kNothingWritten[] = {
    {"", 199},
    {"scatterla 1 1 2", 199},
    {"pen = 10", 198},
    {"pen 3", 198},
    {"pen = x", 198},
    {"linergb = 1 2 256", 198},
    {"linergb = 1 2 3 4", 101},
    {"textrgb = 0 0 256", 198},
    {"symbol = sm", 101},
    {"symbol", 198},
    {"linedash = 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19", 101},
    {"linedash = 1 x", 198},
    {"xbounds = 1", 198},
    {"xbounds = 1 .", 198},
    {"gm_linewidth = 101", 198},
    {"textangle = 400", 198},
    {"shadepattern = pattern11", 101},
    {"xtransform = log", 101},
    {"record = maybe", 101},
    {"update now", 101},
    {"sleep 0", 198},
    {"init 30 4 0 0 0", 198},
    {"init 6 4 0 0 0, bogus", 198},
    {"rectangle 1 1 1 5", 0},
    {"rectangle 1 2 3 2", 0},
    {"line . 1 2 3", 0},
    {"moveto 1 .a", 0},
    {"text . 1 hello", 0},
    {"text 1 1", 0},
    {"pieslice . 1 2 3 4", 0},
    {"moveto 1 2 3", 101},
    {"xalpha 3", 198},
    {"scatter 999 1 2", 111},
};

TEST_F(Gdi, RefusalsAndEmptyLinesWriteNothing) {
    ASSERT_EQ(run("init 6 4 255 255 255"), 0);
    ASSERT_EQ(CurGi, &gwnds);
    // Taken after init, which records bytes of its own. It is not refreshed in the loop, so once
    // one line leaks a byte the later ones fail too: the first line reported is the culprit.
    const std::int32_t before = fill();
    // A copy, not a reference, since the registers are changed in place.
    const regdf reg = gwnds.reg;
    msgs_.clear();
    for (const auto& c : kNothingWritten) {
        EXPECT_EQ(run(c.line), c.rc) << c.line;
        EXPECT_EQ(fill(), before) << c.line;
        EXPECT_EQ(CurGi, &gwnds) << c.line;
    }
    EXPECT_TRUE(msgs_.empty());
    // These are registers that refused lines above tried to set: pen, textrgb, linedash, xbounds
    // and record.
    EXPECT_EQ(gwnds.reg.pen, reg.pen);
    EXPECT_EQ(gwnds.reg.text.r, reg.text.r);
    EXPECT_EQ(gwnds.reg.linepen.lsty.n, reg.linepen.lsty.n);
    EXPECT_EQ(gwnds.reg.xbounds0, reg.xbounds0);
    EXPECT_EQ(gwnds.reg.render_only, 0);
}

// A line is checked before the lack of a graph makes it a no-op: "pen = 3" returns 0 and leaves
// the pen alone, while "pen = 10" is still refused with 198.
TEST_F(Gdi, WithNoGraphLinesAreCheckedThenIgnored) {
    ASSERT_EQ(run("init 6 4 255 255 255"), 0);
    ASSERT_EQ(run("end"), 0);
    ASSERT_EQ(CurGi, nullptr);
    // Read after "end", because closing a graph also adds to the recording.
    const std::int32_t before = fill();
    const std::int32_t pen = gwnds.reg.pen;
    msgs_.clear();
    for (const char* l : {"line 1 1 2 2", "pen = 3", "linedash = 1 2", "text 1 1 hi", "resetregs", "record = no",
                          "maybedraw = no", "symbol = x", "update", "end", "xalpha = 2"})
        EXPECT_EQ(run(l), 0) << l;
    EXPECT_EQ(run("pen = 10"), 198);
    EXPECT_EQ(fill(), before);
    EXPECT_TRUE(msgs_.empty());
    EXPECT_EQ(gwnds.reg.pen, pen);
    EXPECT_EQ(gwnds.reg.render_only, 0);
    EXPECT_EQ(CurGi, nullptr);
}

TEST_F(Gdi, SubcommandsSetRegisters) {
    ASSERT_EQ(run("init 6 4 255 255 255"), 0);
    // A reference, so each check below sees the register as the command just before it left it.
    const regdf& r = gwnds.reg;
    EXPECT_EQ(run("textangle = 45"), 0);
    // Angles are held in tenths of a degree, so 45 becomes 450.
    EXPECT_EQ(r.text.angle, 450);
    EXPECT_EQ(run("symbol = x"), 0);
    EXPECT_EQ(r.symtype, 11);
    EXPECT_EQ(run("symbol = po"), 0);
    EXPECT_EQ(r.symtype, 0);
    EXPECT_EQ(run("symbol = oldsmc"), 0);
    EXPECT_EQ(r.symtype, 4);
    // A word after the pen number is ignored, unlike a fourth number after linergb, which the
    // table above expects to be refused with 101.
    EXPECT_EQ(run("pen = 3 extra"), 0);
    EXPECT_EQ(r.pen, 3);
    // The value is evaluated as an expression, not just read as a number.
    EXPECT_EQ(run("xbeta = 2*3"), 0);
    EXPECT_EQ(r.xbeta, 6);
    EXPECT_EQ(run("shadepattern = background"), 0);
    EXPECT_EQ(r.shade.pattern, 100);
    EXPECT_EQ(run("linedash ="), 0);
    EXPECT_EQ(r.linepen.lsty.n, 0);
    EXPECT_EQ(run("linedash = 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18"), 0);
    // The count is one more than the lengths given, because the pattern starts with a 0. Eighteen
    // lengths are the limit: the table above has nineteen refused.
    EXPECT_EQ(r.linepen.lsty.n, 19);
    // 100 of 32000 graph units, as 65000ths: 203.125, rounded
    EXPECT_EQ(run("linedash = 100 100"), 0);
    EXPECT_EQ(r.linepen.lsty.n, 3);
    // Entries are running totals: 0, then 203.125 as 203, then 406.25 as 406. The fourth lies past
    // n; the longer pattern set before had a nonzero value there, so 0 shows that it was cleared.
    EXPECT_EQ(std::vector<int>(r.linepen.lsty.pat, r.linepen.lsty.pat + 4), (std::vector<int>{0, 203, 406, 0}));
    EXPECT_EQ(run("gbeta = 2"), 0);
    // With gbeta at 2 and xbeta still at 6 from above, the size is stored as 3, so neither scales
    // it.
    EXPECT_EQ(run("gm_symbolsize = 3"), 0);
    EXPECT_EQ(r.symsize, 3);
    // Back to 1, so that only rounding can change the 2.5 below.
    EXPECT_EQ(run("xbeta = 1"), 0);
    EXPECT_EQ(run("symbolsize = 2.5"), 0);
    EXPECT_EQ(r.symsize, 3);  // 2.5 rounds half up
}

TEST_F(Gdi, PositionsRoundHalfUpThroughTheMaps) {
    ASSERT_EQ(run("init 6 4 255 255 255"), 0);
    ASSERT_EQ(run("xalpha = 0.25"), 0);
    ASSERT_EQ(run("xbeta = 2"), 0);
    // A position is mapped as alpha + beta * value: 0.25 + 2 * 1.1 = 2.45 gives 2. Half up means
    // towards plus infinity, so -2.5 gives -2, not -3.
    EXPECT_EQ(run("moveto 1.1 -2.5"), 0);  // 2.45 and -2.5
    EXPECT_EQ(gwnds.opt.x0, 2);
    EXPECT_EQ(gwnds.opt.y0, -2);
    ASSERT_EQ(run("ytransform = ln"), 0);
    EXPECT_EQ(run("point 0 -1"), 0);  // no logarithm: -749.5
    // -749.5 also rounds up, to -749; rounding away from zero would give -750.
    EXPECT_EQ(gwnds.opt.y0, -749);
    EXPECT_EQ(run("moveto 1e300 1"), 0);  // beyond the integers: clamped
}

TEST_F(Gdi, ResetAlwaysReachesTheStreamAndRecordingOffStillDraws) {
    ASSERT_EQ(run("init 6 4 255 255 255"), 0);
    std::int32_t before = fill();
    ASSERT_EQ(run("resetregs"), 0);
    EXPECT_GT(fill(), before);  // nothing changed, yet every register is written
    // Taken again, because the reset has just lengthened the recording.
    before = fill();
    ASSERT_EQ(run("record = no"), 0);
    msgs_.clear();
    ASSERT_EQ(run("line 0 0 1 1"), 0);
    // The line reaches the renderer although the recording does not grow.
    EXPECT_EQ(msgs_, (std::vector<int>{gop_line}));
    EXPECT_EQ(fill(), before);
    char buf[8];
    EXPECT_STREQ(gdi_get_string("record", buf, sizeof buf), "no");
    msgs_.clear();
    ASSERT_EQ(run("end"), 0);  // recording back on for the update and the close
    EXPECT_EQ(gwnds.reg.render_only, 0);
    // One byte each for the update and the close. kRenderEnd goes to the renderer only, hence
    // three messages but two bytes.
    EXPECT_EQ(fill(), before + 2);
    EXPECT_EQ(msgs_, (std::vector<int>{gop_update, gop_close, kRenderEnd}));
    EXPECT_EQ(CurGi, nullptr);
}

TEST_F(Gdi, LabelKeysMustNameALiveArray) {
    cls_init();
    const clskey num = cls_newnumber("gdi_test_num", 1);
    const clskey arr = cls_newarray("gdi_test_arr");
    cls_check_out(num);
    cls_check_out(arr);
    ASSERT_EQ(run("init 6 4 255 255 255"), 0);
    // Empties the captured output, so that the next call returns only what the scatterlabel
    // command prints.
    printed();
    // Serset 999 does not exist, so both keys end in 111. Only the printed text tells a key of the
    // wrong kind from a missing serset.
    const std::string n = "scatterlabel 999 1 2 3 " + cls_keytext(num);
    EXPECT_EQ(run(n.c_str()), 111);
    EXPECT_NE(printed().find("not found"), std::string::npos);
    const std::string a = "scatterlabel 999 1 2 3 " + cls_keytext(arr);
    EXPECT_EQ(run(a.c_str()), 111);  // a label array, but no such serset: no message
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(run("scatterlabel 999 1 2 3 __key(7fffffff)"), 4009);
    cls_discard();
}

TEST_F(Gdi, ScatterWordsDrawFromTheSerset) {
    // The serset store is global, so the test starts from an empty one and discards its own at the
    // end.
    serset_discard();
    serinit_begin();
    serinit_addvar("y", "%9.0g", kTypeDouble);
    serinit_addvar("x", "%9.0g", kTypeDouble);
    ASSERT_EQ(serinit_finish_addvar(), 0);
    for (double v : {1.0, 2.0, 3.0}) {
        unsigned char* r = addobs();
        // ser_store counts variables from 0, the command from 1: y is 0 here and 1 there. The rows
        // are (1, 10), (2, 20) and (3, 30).
        ser_store(r, 0, v);
        ser_store(r, 1, 10 * v);
    }
    serinit_finish();
    const std::string id = std::to_string(serstore.serstat);
    ASSERT_EQ(run("init 6 4 255 255 255"), 0);
    std::int32_t before = fill();
    msgs_.clear();
    ASSERT_EQ(run(("scatter " + id + " 2 1").c_str()), 0);  // x is variable 2
    // A point takes five bytes, an opcode and two shorts, so three points add 15.
    EXPECT_EQ(fill(), before + 3 * 5);  // one point opcode a point
    EXPECT_EQ(msgs_, (std::vector<int>{gop_point, gop_point, gop_point}));
    // The position stays at the last point drawn, x 30 and y 3.
    EXPECT_EQ(gwnds.opt.x0, 30);
    EXPECT_EQ(gwnds.opt.y0, 3);
    msgs_.clear();
    ASSERT_EQ(run(("scatterl " + id + " 2 1").c_str()), 0);
    // The first point only moves the position; each later one draws a line to itself.
    EXPECT_EQ(msgs_, (std::vector<int>{gop_moveto, gop_lineto, gop_lineto}));
    before = fill();
    EXPECT_EQ(run(("scatterline " + id + " 2 1 junk").c_str()), 101);
    // The trailing word is found before any drawing, so no partial curve is recorded.
    EXPECT_EQ(fill(), before);
    serset_discard();
}

TEST_F(Gdi, ADrawnGraphReplaysToTheSameOpcodesAndRegisters) {
    msgs_.clear();
    for (const char* l : {"init 6 4 0 0 0", "pen = 4", "linergb = 1 2 3", "gm_linewidth = 2", "linedash = 100 50",
                          "penchange", "textangle = 45", "textfont = Courier", "texthalign = right", "textchange",
                          "shadepattern = pattern3", "shadechange", "xbounds = 10 0", "symbol = smx",
                          "symbolsize = 300", "moveto 0.1 0.2", "lineto 0.3 0.4", "rlineto 0.1 0",
                          "gm_rmoveto 5 5", "line 0 0 1 1", "rectangle 0 0 0.5 0.5", "point 0.5 0.5", "cpoint",
                          "text 0.5 0.5 a label", "ctext more", "pieslice 0.5 0.5 0.1 0 90", "polybegin",
                          "lineto 0.6 0.6", "polyend", "sleep 1", "end"})
        ASSERT_EQ(run(l), 0) << l;
    std::vector<int> live;
    // Messages from kRenderStart up are addressed to the renderer and are not opcodes in the
    // stream, so they are left out of the comparison.
    for (int m : msgs_)
        if (m < kRenderStart) live.push_back(m);
    ASSERT_EQ(rewind_gio(&gwnds.gio), 0);
    // A fresh instance, so the values set above can reach its registers only through the stream.
    auto copy = std::make_unique<ginfodf>();
    std::vector<int> again;
    // Replay messages go to their own list, so they cannot mix with those of the live drawing.
    seen = &again;
    gdl_set_renderer(counting_renderer, nullptr, copy.get());
    EXPECT_EQ(gi_replay(copy.get(), &gwnds.gio), 1);
    seen = &msgs_;
    std::vector<int> replayed;
    for (int m : again)  // the replay also passes on the header (129)
        if (m < kRenderStart && m != gop_header) replayed.push_back(m);
    EXPECT_EQ(replayed, live);
    const regdf& a = gwnds.reg;
    const regdf& b = copy->reg;
    EXPECT_EQ(b.pen, a.pen);
    // Some registers are checked against fixed values, since comparing the two instances alone
    // would miss an error common to both.
    EXPECT_EQ(b.text.angle, 450);
    EXPECT_STREQ(b.text.fontface, "Courier");
    EXPECT_EQ(b.linepen.lsty.n, a.linepen.lsty.n);
    EXPECT_EQ(std::vector<int>(b.linepen.lsty.pat, b.linepen.lsty.pat + 4),
              std::vector<int>(a.linepen.lsty.pat, a.linepen.lsty.pat + 4));
    EXPECT_EQ(b.linepen.width, a.linepen.width);
    EXPECT_EQ(b.shade.pattern, 2);
    EXPECT_EQ(b.xbounds0, 10);
    EXPECT_EQ(b.symtype, 17);
    EXPECT_EQ(b.symsize, 300);
    // The height follows from the 6 by 4 size: 32000 * 4 / 6 = 21333.3, stored as 21333.
    EXPECT_EQ(b.y_metric, 21333);
}

TEST_F(Gdi, GraphWindowHooksFollowTheName) {
    ASSERT_EQ(run("init 6 4 255 255 255"), 0);
    EXPECT_STREQ(gwnds.gname, "");  // drawn without live
    EXPECT_FALSE(has_live_graph(&gwnds));
    EXPECT_FALSE(is_dirty(&gwnds));
    // Filled beforehand, so that a call leaving the buffer untouched would fail the check below.
    char buf[16] = "x";
    EXPECT_STREQ(get_gi_filename(&gwnds, buf, sizeof buf), "");
}

}  // namespace
}  // namespace talvo
