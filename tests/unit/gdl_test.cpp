// The display list: the bytes each writer records, the setters that skip
// unchanged values, recording and drawing switches, polygons, metrics, and
// the console instance's window renderer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/startup.h"
#include "engine/graph/gdl.h"
#include "engine/graph/graph_hooks.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

std::vector<int>* seen = nullptr;
int counting_renderer(void*, int message) {
    if (seen != nullptr) seen->push_back(message);
    return message == gop_close ? 1 : 0;
}

// Works on an instance of its own, not the console's, with a graph already started. A test calls
// mark() first, then the writers, then drawn() to see only the bytes those writers added.
class Gdl : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.make("gdl"));
        procenv.tmpdir = dir_.path();
        gi_ = std::make_unique<ginfodf>();
        gi_->instance = 0;
        // Set before gdlinit, so that the start of the graph is noted as well; the first test
        // expects exactly that one message.
        seen = &msgs_;
        gdl_set_renderer(counting_renderer, nullptr, gi_.get());
        gdlinit(gi_.get(), 32000, 32000, 255, 255, 255, 6, 4, 0, 1);
    }
    void TearDown() override {
        seen = nullptr;
        close_gio(&gi_->gio);
        procenv.tmpdir = saved_;
    }
    // The bytes recorded so far, read back through a rewind.
    std::vector<int> recorded() {
        std::vector<int> out;
        // A failed rewind yields an empty list, so a caller's comparison fails instead of reading
        // on.
        if (rewind_gio(&gi_->gio) != 0) return out;
        // A negative value marks the end of the stream.
        for (int b = getgiob(&gi_->gio); b >= 0; b = getgiob(&gi_->gio)) out.push_back(b);
        init_write(&gi_->gio);  // not used again by these tests
        return out;
    }
    // Bytes recorded after the graph's start (header, colour type, usepens, init).
    std::vector<int> drawn() {
        std::vector<int> all = recorded();
        return std::vector<int>(all.begin() + static_cast<long>(start_), all.end());
    }
    void mark() {
        // the stream keeps its fill in write mode
        start_ = static_cast<std::size_t>(gi_->gio.gioend);
    }
    // Initialised when the fixture is built, before SetUp changes the directory.
    std::string saved_ = procenv.tmpdir;
    testsup::scratch_dir dir_;
    std::unique_ptr<ginfodf> gi_;
    std::vector<int> msgs_;
    std::size_t start_ = 0;
};

TEST_F(Gdl, GraphStartRecordsHeaderAndMetrics) {
    const std::vector<int> b = recorded();
    // 129 132 33 2 | 148 32 0 skipped (colour type already 0), 148 33 0 skipped
    // (usepens 0) | 0, short 32000, short 21333, two doubles, three bytes
    ASSERT_GE(b.size(), 4u + 1 + 4 + 16 + 3);
    EXPECT_EQ(std::vector<int>(b.begin(), b.begin() + 4), (std::vector<int>{129, 132, 33, 2}));
    EXPECT_EQ(b[4], 0);
    // Shorts are stored low byte first: 32000 is 0, 125 and 21333 is 85, 83.
    EXPECT_EQ(b[5] | b[6] << 8, 32000);
    EXPECT_EQ(b[7] | b[8] << 8, 21333);
    EXPECT_EQ(gi_->reg.x_metric, 32000);
    EXPECT_EQ(gi_->reg.y_metric, 21333);
    EXPECT_EQ(gi_->reg.bg.r, 255);
    EXPECT_EQ(msgs_, (std::vector<int>{gop_init}));
}

TEST_F(Gdl, SettersSkipUnchangedValuesUnlessInitreg) {
    mark();
    gdlregsetpen(gi_.get(), 3);
    gdlregsetpen(gi_.get(), 3);
    // The second call finds the pen already 3 and writes nothing.
    EXPECT_EQ(drawn(), (std::vector<int>{148, 3, 3}));
    gdlinit(gi_.get(), 32000, 32000, 0, 0, 0, 6, 4, 0, 1);
    mark();
    // With initreg on, equal values are written too, so the same two calls now give two records.
    // The switch itself leaves no bytes.
    gdlsetinitreg(gi_.get(), 1);
    gdlregsetpen(gi_.get(), 3);
    gdlregsetpen(gi_.get(), 3);
    EXPECT_EQ(drawn(), (std::vector<int>{148, 3, 3, 148, 3, 3}));
    EXPECT_EQ(gi_->reg.pen, 3);
    EXPECT_EQ(gi_->reg.linepen.changed, 1);
}

TEST_F(Gdl, ChangeMessagesOnlyWhileChanged) {
    mark();
    // The first call writes its record and clears the flag, so the second is silent. Text has a
    // flag of its own and still writes once.
    gdlregsetpenchange(gi_.get());  // changed is 1 after the reset
    gdlregsetpenchange(gi_.get());
    gdlregsettextchange(gi_.get());
    EXPECT_EQ(drawn(), (std::vector<int>{148, 5, 148, 15}));
}

TEST_F(Gdl, DashTextAndPolygons) {
    mark();
    gdlregsetlinedash(gi_.get(), linestydf{});
    gdltextout(gi_.get(), 1, 2, "ab");
    // An end without an open polygon writes nothing, and neither does a second begin, so 59 and 60
    // appear once each.
    gdlpolyend(gi_.get());
    gdlpolybegin(gi_.get());
    gdlpolybegin(gi_.get());
    gdlpolyend(gi_.get());
    EXPECT_EQ(drawn(), (std::vector<int>{148, 20, 0, 0, 0, 0, 0, 0,  // n 0, one long
                                         150, 1, 0, 2, 0, 3, 0, 'a', 'b', 0, 59, 60}));
    // The stored length, 2, leaves out the terminating zero; the length in the stream, 3, counts
    // it.
    EXPECT_EQ(gi_->opt.tlen, 2);
}

// The two switches are independent: the line is drawn but leaves no bytes, the point is recorded
// but sends no message.
TEST_F(Gdl, RecordingAndDrawingSwitches) {
    mark();
    msgs_.clear();
    gdlregsetrecord(gi_.get(), 0);
    gdlline(gi_.get(), 1, 2, 3, 4);
    EXPECT_EQ(msgs_, (std::vector<int>{gop_line}));  // drawn, not recorded
    gdlregsetrecord(gi_.get(), 1);
    gdlregsetmaybedraw(gi_.get(), 0);
    gdlpoint(gi_.get(), 5, 6);
    EXPECT_EQ(msgs_.size(), 1u);  // recorded, not drawn
    EXPECT_EQ(drawn(), (std::vector<int>{52, 5, 0, 6, 0}));
}

TEST_F(Gdl, ClosedGraphWithGraphicsOffIsFinishedAndReplaysTheSame) {
    const unsigned char old = startup.graphics;
    startup.graphics = 0;
    gi_zap_ginfo(gi_.get());
    gi_->instance = 0;
    // Puts the instance's own window renderer in place of the counting one, since that is the code
    // under test here.
    gdl_set_renderer(gi_->winrenderer, gi_->winrenderdata, gi_.get());
    gdl_init_renderer(gi_.get());
    gdlinit(gi_.get(), 32000, 32000, 0, 0, 0, 6, 4, 1, 1);
    gdlline(gi_.get(), 0, 0, 100, 100);
    // Still 0 after a line has been drawn; it becomes 1 by the time the graph is closed and the
    // renderer ended.
    EXPECT_EQ(gi_->drawn, 0);
    gdlclos(gi_.get());
    gdl_end_renderer(gi_.get());
    // Restored before the first ASSERT, which could leave the test early with graphics still off.
    startup.graphics = old;
    EXPECT_EQ(gi_->drawn, 1);
    std::vector<int> first, second;
    // Reads the whole stream twice, rewinding each time, to show that reading does not alter it.
    for (auto* out : {&first, &second}) {
        ASSERT_EQ(rewind_gio(&gi_->gio), 0);
        for (int b = getgiob(&gi_->gio); b >= 0; b = getgiob(&gi_->gio)) out->push_back(b);
    }
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.back(), gop_close);
    // Usepens is 1 here and differs from the initial 0, so it is recorded; the fixture's graph
    // passes 0 and the setter skips it.
    EXPECT_EQ(std::vector<int>(first.begin() + 4, first.begin() + 7), (std::vector<int>{148, 33, 1}));
}

// The lookup by name is case-sensitive: "Graph" finds the console's instance, "graph" finds none.
TEST(GdlConsole, InstanceLookup) {
    gi_zap_wins();
    EXPECT_EQ(gifromname("Graph"), &gwnds);
    EXPECT_EQ(gifromname("graph"), nullptr);
    EXPECT_EQ(topgi(), &gwnds);
    EXPECT_STREQ(gwnds.gtag, "Gwind");
}

}  // namespace
}  // namespace talvo
