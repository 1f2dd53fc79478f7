// Scatter writers over sersets: connection rules, missing values, jitter
// that a replay reproduces, values and labels as text, weighted markers,
// and the current serset kept across a writer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/startup.h"
#include "engine/graph/greplay.h"
#include "engine/graph/serset.h"
#include "engine/graph/serset_scatter.h"
#include "engine/lang/class/cls_run.h"
#include "engine/statfn/numutil.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// What the renderer received: the opcode and its points or text.
struct drawn_msg {
    // The renderer fills extra with the radius for gop_spoint and with 0 otherwise, and text stays
    // empty except for gop_textout. The defaulted equality compares all five members, so the
    // expected lists must follow the same convention.
    int op, x, y, extra;
    std::string text;
    bool operator==(const drawn_msg&) const = default;
};
// Lets a failed EXPECT_EQ print the messages in readable form, as in {op x,y extra 'text'}.
std::ostream& operator<<(std::ostream& os, const drawn_msg& m) {
    return os << "{" << m.op << " " << m.x << "," << m.y << " " << m.extra << " '" << m.text << "'}";
}

// Points at the running test's list, and is null outside a test, when the renderer records
// nothing.
std::vector<drawn_msg>* drawn_to = nullptr;
// Records drawing messages only; anything else is dropped, so expected lists need no set-up
// messages. A line is stored by its end point (x1, y1) and the other operations by x0, y0. The
// result is 1 for gop_close and 0 for every other message, whether or not a list is attached.
int drawing_renderer(void* data, int message) {
    const auto* gi = static_cast<ginfodf*>(data);
    const goptdf& o = gi->opt;
    if (drawn_to == nullptr) return message == gop_close ? 1 : 0;
    switch (message) {
    case gop_lineto: drawn_to->push_back({message, o.x1, o.y1, 0, ""}); break;
    case gop_moveto:
    case gop_point: drawn_to->push_back({message, o.x0, o.y0, 0, ""}); break;
    case gop_spoint: drawn_to->push_back({message, o.x0, o.y0, o.radius, ""}); break;
    case gop_textout: drawn_to->push_back({message, o.x0, o.y0, 0, o.tstring}); break;
    default: break;
    }
    return message == gop_close ? 1 : 0;
}

constexpr double M = stmissing;

class Scatter : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.make("scatter"));
        // The temporary directory is redirected before the sersets and the recording are set up,
        // so that they start with the scratch directory in place.
        procenv.tmpdir = dir_.path();
        procenv.unix_pid = static_cast<std::int32_t>(getpid());
        serset_discard();
        gi_ = std::make_unique<ginfodf>();
        gi_->instance = 0;
        drawn_to = &drawn_;
        gdl_set_renderer(drawing_renderer, gi_.get(), gi_.get());
        gdlinit(gi_.get(), 32000, 32000, 255, 255, 255, 6, 4, 0, 1);
    }
    void TearDown() override {
        // Detached first, so that messages sent while the recording closes are not added to the
        // list.
        drawn_to = nullptr;
        close_gio(&gi_->gio);
        serset_discard();
        procenv.tmpdir = saved_;
    }
    // A serset of numeric columns (doubles), rows given column by column.
    int make(const std::vector<std::vector<double>>& cols) {
        // The calls must keep this order: declare the columns, finish them, add the rows, finish
        // the serset. At least one column is needed, and the first sets the number of rows, so no
        // other may be shorter. The serset made last is the current one, and its number is
        // returned.
        serinit_begin();
        for (std::size_t k = 0; k < cols.size(); ++k)
            serinit_addvar(("v" + std::to_string(k)).c_str(), "%9.0g", kTypeDouble);
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_EQ(serinit_finish_addvar(), 0);
        for (std::size_t i = 0; i < cols[0].size(); ++i) {
            unsigned char* r = addobs();
            for (std::size_t k = 0; k < cols.size(); ++k) ser_store(r, static_cast<int>(k), cols[k][i]);
        }
        serinit_finish();
        return serstore.serstat;
    }
    // Hands over what was drawn so far and leaves the list empty. Tests also call it just before a
    // writer, to throw away earlier messages.
    std::vector<drawn_msg> take() {
        std::vector<drawn_msg> out;
        out.swap(drawn_);
        return out;
    }

    // Initialised when the fixture is constructed, before SetUp changes the directory, so it holds
    // the value TearDown must restore.
    std::string saved_ = procenv.tmpdir;
    testsup::scratch_dir dir_;
    std::unique_ptr<ginfodf> gi_;
    std::vector<drawn_msg> drawn_;
};

constexpr int L = gop_lineto, Mv = gop_moveto, P = gop_point;

// Type 2 puts the corner at the new x and old y, type 3 at the old x and new y. Type 4 moves
// instead of drawing when x falls: in 1, 3, 2, 4 the step from 3 to 2 starts a new line.
TEST_F(Scatter, ConnectionRules) {
    struct Case {
        const char* what;
        int type, connect_missing;
        std::vector<double> x, y;
        std::vector<drawn_msg> want;
    };
    const std::vector<Case> cases = {
        {"straight", 1, 0, {0, 10, 20}, {0, 5, 0}, {{Mv, 0, 0, 0, ""}, {L, 10, 5, 0, ""}, {L, 20, 0, 0, ""}}},
        {"across then up", 2, 0, {0, 10}, {0, 5}, {{Mv, 0, 0, 0, ""}, {L, 10, 0, 0, ""}, {L, 10, 5, 0, ""}}},
        {"up then across", 3, 0, {0, 10}, {0, 5}, {{Mv, 0, 0, 0, ""}, {L, 0, 5, 0, ""}, {L, 10, 5, 0, ""}}},
        {"restart when x goes back", 4, 0, {1, 3, 2, 4}, {0, 0, 0, 0},
         {{Mv, 1, 0, 0, ""}, {L, 3, 0, 0, ""}, {Mv, 2, 0, 0, ""}, {L, 4, 0, 0, ""}}},
        {"missing breaks", 1, 0, {1, M, 3}, {1, 2, 3}, {{Mv, 1, 1, 0, ""}, {Mv, 3, 3, 0, ""}}},
        {"missing y breaks", 1, 0, {1, 2, 3}, {1, M, 3}, {{Mv, 1, 1, 0, ""}, {Mv, 3, 3, 0, ""}}},
        {"missing bridged", 1, 1, {1, M, 3}, {1, 2, 3}, {{Mv, 1, 1, 0, ""}, {L, 3, 3, 0, ""}}},
        {"other types join straight", 9, 0, {0, 10}, {0, 5}, {{Mv, 0, 0, 0, ""}, {L, 10, 5, 0, ""}}},
    };
    for (const Case& c : cases) {
        const int id = make({c.x, c.y});
        // Both registers are set for every case, since they keep their values from one case to the
        // next.
        gdlregsetscatterline_connect_type(gi_.get(), static_cast<unsigned char>(c.type));
        gdlregsetscatterline_connect_missing(gi_.get(), static_cast<unsigned char>(c.connect_missing));
        take();
        gdlscatterline(gi_.get(), id, 0, 1);
        EXPECT_EQ(take(), c.want) << c.what;
    }
}

TEST_F(Scatter, PositionsGoThroughTheRegistersAndTruncate) {
    // A position is alpha + beta·value with the fraction cut off: 100 + 10.9·1 = 110.9 gives 110
    // where rounding would give 111, 2 gives 121, and -1 gives 89. The row with a missing x draws
    // nothing.
    const int id = make({{1, 2, M, -1}, {1, 1, 1, 1}});
    gdlregsetxalpha(gi_.get(), 100);
    gdlregsetxbeta(gi_.get(), 10.9);
    gdlregsetybeta(gi_.get(), 2.5);
    take();
    gdlscatter(gi_.get(), id, 0, 1);
    EXPECT_EQ(take(), (std::vector<drawn_msg>{{P, 110, 2, 0, ""}, {P, 121, 2, 0, ""}, {P, 89, 2, 0, ""}}));
}

TEST_F(Scatter, JitterSpreadsEqualPointsAndReplaysExactly) {
    const int id = make({{5, 5, 5}, {5, 5, 5}});
    gdlregsetxbeta(gi_.get(), 1000);
    gdlregsetybeta(gi_.get(), 1000);
    take();
    gdlscatter(gi_.get(), id, 0, 1);
    const std::vector<drawn_msg> still = take();
    ASSERT_EQ(still.size(), 3u);
    EXPECT_EQ(still[0], still[1]);
    EXPECT_EQ(still[1], still[2]);

    // Equal points are now spread around (5000, 5000). The limit of 201 below is half the jitter
    // of 400 plus one unit for the truncated coordinates.
    gdlregsetjitter(gi_.get(), 400);
    gdlregsetjitterseed(gi_.get(), 12345);
    gdlregsetxbounds(gi_.get(), 0, 10);
    gdlregsetybounds(gi_.get(), 0, 10);
    take();
    gdlscatter(gi_.get(), id, 0, 1);
    const std::vector<drawn_msg> spread = take();
    ASSERT_EQ(spread.size(), 3u);
    EXPECT_NE(spread[0], spread[1]);
    for (const drawn_msg& m : spread) EXPECT_LE(std::hypot(m.x - 5000, m.y - 5000), 201);
    // Drawing moves the seed register on from the value that was set.
    EXPECT_NE(gi_->reg.jitterseed, 12345);
    gdlclos(gi_.get());

    // The recording holds the points themselves: a replay draws them again
    // whatever happens to the serset.
    serset_discard();
    // The recording has been ended by gdlclos and must be rewound before it can be replayed from
    // its start.
    ASSERT_EQ(rewind_gio(&gi_->gio), 0);
    take();
    EXPECT_EQ(gi_replay(gi_.get(), &gi_->gio), 1);
    std::vector<drawn_msg> again = take();
    std::vector<drawn_msg> points;
    for (const drawn_msg& m : again)
        if (m.op == P) points.push_back(m);
    // Both gdlscatter calls are in the recording: three points without jitter, then the three
    // spread ones, which must match exactly.
    ASSERT_EQ(points.size(), 6u);
    EXPECT_EQ(std::vector<drawn_msg>(points.begin() + 3, points.end()), spread);
}

TEST_F(Scatter, WeightedMarkers) {
    const int id = make({{1, 2, 3, 4}, {1, 1, 1, 1}, {4, -1, M, 2.25}});
    gdlregsetsymsize(gi_.get(), 100);
    take();
    gdlscatterweight(gi_.get(), id, 0, 1, 2, 0.5);
    // sqrt(4)·0.5·100 = 100; the negative and missing weights are skipped;
    // sqrt(2.25)·0.5·100 = 75
    EXPECT_EQ(take(), (std::vector<drawn_msg>{{gop_spoint, 1, 1, 100, ""}, {gop_spoint, 4, 1, 75, ""}}));
}

TEST_F(Scatter, ValuesAsText) {
    // The third row has a value but a missing x, so it draws nothing. The numeric text comes
    // without the leading blanks of its width of 9, while the string formats below keep their
    // padding on either side.
    const int id = make({{1, 2, M}, {1, 2, 3}, {3.25, -1, 7}});
    take();
    gdlscattervalue(gi_.get(), id, 0, 1, 2, "%9.2f");
    EXPECT_EQ(take(), (std::vector<drawn_msg>{{gop_textout, 1, 1, 0, "3.25"}, {gop_textout, 2, 2, 0, "-1.00"}}));

    serinit_begin();
    serinit_addvar("x", "%9.0g", kTypeDouble);
    serinit_addvar("s", "%5s", 3);
    ASSERT_EQ(serinit_finish_addvar(), 0);
    unsigned char* r = addobs();
    ser_store(r, 0, 1);
    ser_sstore(r, 1, "ab");
    serinit_finish();
    const int sid = serstore.serstat;
    take();
    // Column 0 serves as both x and y, which puts the text at (1, 1).
    gdlscattervalue(gi_.get(), sid, 0, 0, 1, "%5s");
    gdlscattervalue(gi_.get(), sid, 0, 0, 1, "%-5s");
    EXPECT_EQ(take(), (std::vector<drawn_msg>{{gop_textout, 1, 1, 0, "   ab"}, {gop_textout, 1, 1, 0, "ab   "}}));
}

TEST_F(Scatter, LabelsFromAnObjectsMembers) {
    char name[64];
    // The name is built from the value truncated toward zero, so 2.9 gives 2, with N standing for
    // a minus sign.
    for (const auto& [v, want] : std::vector<std::pair<double, std::string>>{
             {-3, "__D_N3"}, {2.9, "__D_2"}, {0, "__D_0"}, {M, "__D_M."}}) {
        scatter_labelname(v, name, sizeof name);
        EXPECT_EQ(std::string(name), want) << v;
    }
    cls_init();
    const clskey ct = cls_store(cls_classtype, "k");
    const clskey o = cls_store(cls_class, nullptr);
    cls_node(o)->ctype = ct;
    // The object now refers to its class type, so the reference is counted by hand.
    cls_incref(ct);
    cls_make_named_keyref("labs", o);
    std::string ref;
    ASSERT_EQ(cls_add_dynamic_attrib(o, cls_newstring(nullptr, "minus three"), "__D_N3", &ref), 0);
    ASSERT_EQ(cls_add_dynamic_attrib(o, cls_newstring(nullptr, "two"), "__D_2", &ref), 0);
    ASSERT_EQ(cls_add_dynamic_attrib(o, cls_newstring(nullptr, ""), "__D_5", &ref), 0);
    // The values find their labels through the names above: -3 reads __D_N3 and 2.9 reads __D_2,
    // while 5 has an empty label and 6 has no member.
    const int id = make({{1, 2, 3, 4}, {1, 1, 1, 1}, {-3, 2.9, 5, 6}});
    take();
    gdlscatterlabel(gi_.get(), id, 0, 1, 2, o);
    // An empty label and a value without one draw nothing.
    EXPECT_EQ(take(), (std::vector<drawn_msg>{{gop_textout, 1, 1, 0, "minus three"}, {gop_textout, 2, 1, 0, "two"}}));
    gdlscatterlabel(gi_.get(), id, 0, 1, 2, nullkey);
    EXPECT_TRUE(take().empty());
    cls_init();
}

TEST_F(Scatter, MissingSersetDrawsNothingAndTheCurrentOneStays) {
    const int a = make({{1}, {1}});
    const int b = make({{2, 3}, {2, 3}});
    // Making b left it current, so a is selected again to show that writers restore it.
    ASSERT_EQ(serset_set(a), 0);
    take();
    // An unchanged end of the recording shows that a missing serset adds nothing to a replay
    // either.
    const std::size_t before = static_cast<std::size_t>(gi_->gio.gioend);
    gdlscatter(gi_.get(), 77, 0, 1);
    gdlscatterline(gi_.get(), -1, 0, 1);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(static_cast<std::size_t>(gi_->gio.gioend), before);
    EXPECT_EQ(serstore.serstat, a);
    gdlscatter(gi_.get(), b, 0, 1);
    EXPECT_EQ(take().size(), 2u);
    EXPECT_EQ(serstore.serstat, a);
    EXPECT_EQ(serset_no(), 1);
}

}  // namespace
}  // namespace talvo
