// Unit tables of the text windows: the key ring (key codes, full ring,
// atomic lines, the waits), the Command window's text operations, and the
// colour schemes with their saved settings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/prefs.h"
#include "engine/core/startup.h"
#include "gui/base/basehooks.h"
#include "gui/base/extensions.h"
#include "gui/textwin/cmdwin.h"
#include "gui/textwin/keyring.h"
#include "gui/textwin/schemes.h"
#include "gui/textwin/tests/prefs_fixture.h"

namespace talvo::gui::textwin {
namespace {

// The ring's beep hook is a plain function pointer here, so the count has to live outside the
// fixture; make() sets it back to zero.
int beeps = 0;
void count_beep() { ++beeps; }

// A ring for a command line of conslen bytes, empty, beeps counted.
class RingTest : public ::testing::Test {
protected:
    // Tests call this again after SetUp to change the size, with no qfree_keyio between, so
    // alloc_keyio must return 0 while a ring already exists.
    void make(int conslen) {
        curcmd.conslen = conslen;
        ASSERT_EQ(alloc_keyio(), 0);
        keyring.beep = count_beep;
        // The keyring is a global that outlives a test. A button press left over from an earlier
        // one would answer the next keywait with 32 before any key is read.
        keyring.talvo_waiting = keyring.morebtnpush = 0;
        keyring.wait_pass = nullptr;
        // The base's commands come through the ring, as its install sets.
        gui::basehooks.exec_command = tv_exec_cmd;
        beeps = 0;
    }
    void SetUp() override { make(20); }
    // The break flags are cleared along with the ring because a break raised by play() would
    // otherwise still be pending when the next test waits.
    void TearDown() override {
        qfree_keyio();
        keyring.wait_pass = nullptr;
        breakflags.stopflag.store(0);
        breakflags.altstopflag.store(0);
    }
    // Empties the ring in reading order. The keys_waiting check comes first because keywait on an
    // empty ring would start a wait. The values come back as stored, so a submitted line ends in
    // 13 and a silent one starts with 255.
    static std::vector<std::uint32_t> drain() {
        std::vector<std::uint32_t> v;
        while (keys_waiting()) v.push_back(static_cast<std::uint32_t>(keywait()));
        return v;
    }
    // Widens characters to key values for comparison with drain(). The callers pass plain ASCII,
    // where the sign of char makes no difference.
    static std::vector<std::uint32_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }
};

// Checks the translation twice, by vkey_of alone and through the ring with getvkey. Rows with
// equal numbers pass unchanged, while 16 gives 0. The table has more rows than the ring has
// places, which works because each key is read before the next is put.
TEST_F(RingTest, KeyTableTranslatesPlatformCodes) {
    const struct {
        int low, code;
    } table[] = {{1, 332},   {2, 371},   {3, 10},    {4, 333},   {7, 340},  {8, 334},  {9, 339},  {11, 370},
                 {12, 371},  {13, 10},   {14, 329},  {15, 328},  {16, 0},   {18, 370}, {20, 334}, {21, 335},
                 {23, 341},  {24, 336},  {27, 27},   {28, 331},  {29, 330}, {30, 328}, {31, 329}, {127, 338},
                 {0, 0},     {5, 5},     {6, 6},     {10, 10},   {17, 17},  {19, 19},  {22, 22},  {25, 25},
                 {26, 26},   {32, 32},   {65, 65},   {126, 126}, {128, 128}, {200, 200}, {255, 255}};
    for (const auto& c : table) {
        EXPECT_EQ(vkey_of(c.low), c.code) << "low byte " << c.low;
        // Low byte 1 goes in as 0x1201 and still has to come out as 332.
        pk(static_cast<std::uint32_t>(c.low) | 0x1200u);  // only the low byte counts
        EXPECT_EQ(getvkey(), c.code) << "low byte " << c.low;
    }
}

TEST_F(RingTest, FullRingBeepsAndKeepsItsKeys) {
    // conslen 20: the ring holds 20 keys.
    for (int i = 0; i < 20; ++i) pk(static_cast<std::uint32_t>('a' + i));
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(keys_free(), 0);
    pk('z');
    pktype("xy");
    // One beep for 'z' and one for each character of "xy": pktype puts its keys singly, so it
    // beeps per refused key, where pkline beeps once for a whole line.
    EXPECT_EQ(beeps, 3);
    std::vector<std::uint32_t> want;
    for (int i = 0; i < 20; ++i) want.push_back(static_cast<std::uint32_t>('a' + i));
    // A refused key is dropped and overwrites nothing, so the 20 oldest keys come out in order.
    EXPECT_EQ(drain(), want);
}

TEST_F(RingTest, LineSubmissionIsWholeOrNothing) {
    make(20);
    // Ten characters and the return make 11 keys, which leaves 9 of the 20 places.
    EXPECT_TRUE(pkline("keep a b c"));       // 11 keys
    EXPECT_EQ(keys_free(), 9);
    EXPECT_FALSE(pkline("keep d e f"));      // needs 11: refused whole
    EXPECT_EQ(beeps, 1);
    // The count is unchanged after the refusal, so the length is tested before the first key is
    // stored. A partly stored line would run as a different command.
    EXPECT_EQ(keys_free(), 9);
    // The 13 in the note is the code of the return, which takes one place: nine characters, the
    // return and the marker need 11 places and 9 are free.
    EXPECT_FALSE(pkline("gen x = 1", true)); // 9 + 13 + marker = 11
    // Seven characters and the return take 8 of the 9 free places.
    EXPECT_TRUE(pkline("gen x=1"));          // 8 keys fit exactly
    EXPECT_EQ(keys_free(), 1);
    auto want = bytes("keep a b c\rgen x=1\r");
    EXPECT_EQ(drain(), want);

    // A text of conslen bytes or more is refused even into an empty ring.
    make(20);
    EXPECT_FALSE(pkline(std::string(20, 'a')));
    // Nineteen characters and the return fill the 20 places exactly, so this is the longest line a
    // conslen of 20 admits.
    EXPECT_TRUE(pkline(std::string(19, 'a')));
    // make() zeroed the counter, so this single beep belongs to the 20-character text: a line that
    // is too long beeps just like one that finds no room.
    EXPECT_EQ(beeps, 1);
    // The ring is full at this point, and the next command would be refused without this.
    drain();
    // The silent marker comes first.
    EXPECT_TRUE(tv_exec_cmd("sum", false));
    EXPECT_EQ(drain(), (std::vector<std::uint32_t>{255, 's', 'u', 'm', 13}));
    // A command run with its echo has none.
    EXPECT_TRUE(gui::execStringAndEcho(std::string_view("sum x", 3)));
    EXPECT_EQ(drain(), (std::vector<std::uint32_t>{'s', 'u', 'm', 13}));
}

// Nothing calls alloc_keyio after conslen changes, so pkline itself has to notice the new length
// and enlarge the ring. The 3 waiting keys, 30 characters and the return come to 34, more than the
// old 20 places, and the waiting keys must stay in front.
TEST_F(RingTest, RingFollowsTheLineLengthKeepingItsKeys) {
    pktype("abc");
    curcmd.conslen = 40;
    EXPECT_TRUE(pkline(std::string(30, 'b')));
    // The buffer length is conslen plus one.
    EXPECT_EQ(keyring.lenkeybuf, 41);
    auto want = bytes("abc" + std::string(30, 'b') + "\r");
    EXPECT_EQ(drain(), want);
}

// Wait passes that play a list of events: 'B' a break, 'M' the --more--
// button, a key otherwise.
std::string events;
// Plays one event per call, so a wait sees them one pass at a time. With the list empty it does
// nothing, so a test must queue an event that ends its wait.
void play(bool) {
    if (events.empty()) return;
    const char e = events[0];
    events.erase(0, 1);
    if (e == 'B') breakflags.stopflag.store(1);
    else if (e == 'M') keyring.morebtnpush = 1;
    else pk(static_cast<unsigned char>(e));
}

TEST_F(RingTest, WaitsAnswerBreaksAndTheMoreButton) {
    keyring.wait_pass = play;
    // At the prompt a break is swallowed and the next key is read.
    events = "BBx";
    // Three passes are needed: each 'B' raises the stop flag, getvkey clears it and goes on
    // waiting, and 'x' ends the wait.
    EXPECT_EQ(getvkey(), 'x');
    EXPECT_FALSE(breakpending());
    // At --more-- a break ends the wait and stays pending.
    events = "B";
    EXPECT_EQ(keywait(), kKeyBreakAtMore);
    EXPECT_TRUE(breakpending());
    EXPECT_EQ(keyring.talvo_waiting, 0);
    // keywait left the break pending on purpose, so it has to be cleared by hand before the next
    // wait.
    breakflags.stopflag.store(0);
    // The button goes on by one page; typing at the pause presses it too
    // and leaves the text for the next line.
    events = "M";
    EXPECT_EQ(keywait(), 32);
    // Sets the pause by hand so that pktype sees a program waiting. It then stores 'q' and also
    // presses the button; the first keywait answers the button with 32 and leaves 'q' for the
    // second.
    keyring.talvo_waiting = 1;
    pktype("q");
    keyring.talvo_waiting = 0;
    EXPECT_EQ(keywait(), 32);
    EXPECT_EQ(keywait(), 'q');
    // A key at the pause is answered untranslated.
    events = "\r";
    // getvkey would turn the same 13 into 10, as the key table shows.
    EXPECT_EQ(keywait(), 13);
}

// A line end is "\r\n", "\n" or "\r", and one at most is removed. "abc\n\r" loses just its "\r",
// since the reversed pair does not count as a single end.
TEST(CommandText, OneLineEndIsStripped) {
    const struct {
        const char* in;
        const char* out;
        bool had;
    } table[] = {{"abc\n", "abc", true},   {"abc\r\n", "abc", true}, {"abc\r", "abc", true},
                 {"abc", "abc", false},    {"abc\n\n", "abc\n", true}, {"abc\n\r", "abc\n", true},
                 {"\r\n", "", true},       {"", "", false}};
    for (const auto& c : table) {
        // Starts as the opposite of the expected answer, so a call that leaves the flag unwritten
        // fails in either case.
        bool had = !c.had;
        EXPECT_EQ(strip_line_end(c.in, &had), c.out) << c.in;
        EXPECT_EQ(had, c.had) << c.in;
    }
}

// A blank is added only where the neighbouring character is not one already: "su" gains one before
// "price", "su " does not, and in "su mpg" the blank before "mpg" serves as the separator behind.
// With a line end the joined text goes to the ring and the edit line empties.
TEST_F(RingTest, SmartInsertSeparatesWithBlanksAndSubmitsOnALineEnd) {
    make(100);
    const struct {
        const char* before;
        std::size_t cursor;
        const char* text;
        const char* after;
        const char* typed;  // what reached the ring
    } table[] = {
        {"", 0, "price", "price", ""},
        {"su", 2, "price", "su price", ""},
        {"su ", 3, "price", "su price", ""},
        {"su mpg", 2, "price", "su price mpg", ""},
        {"su", 2, "price\n", "", "su price\r"},
        {"su", 2, "price\r\n", "", "su price\r"},
        {"su", 2, "price\r", "", "su price\r"},
    };
    for (const auto& c : table) {
        TVCommandView v;
        v.edit.set(c.before);
        // Cursor and both selection ends coincide, so the insertion replaces no text.
        v.edit.cursor = v.edit.sel0 = v.edit.sel1 = c.cursor;
        v.smartInsertString(c.text);
        EXPECT_EQ(v.edit.text, c.after) << c.before << " + " << c.text;
        std::string typed;
        for (std::uint32_t k : drain()) typed += static_cast<char>(k);
        EXPECT_EQ(typed, c.typed) << c.before << " + " << c.text;
    }
}

TEST_F(RingTest, ReturnKeepsALineTheRingCannotTake) {
    make(20);
    TVCommandView v;
    // With its return the line needs 19 places, one more than the 18 left after "x".
    v.edit.set("global a 123456789");  // 18 + 13
    ASSERT_TRUE(pkline("x"));         // 2 used, 18 free
    v.submit();
    EXPECT_EQ(v.edit.text, "global a 123456789");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(keys_free(), 18);
    drain();
    // The drained ring has 20 places, so the same text now goes in, and only then is the edit line
    // cleared.
    v.submit();
    EXPECT_EQ(v.edit.text, "");
}

// The extension picks the command whatever its case, as ".DO" shows, unless a prefix is given. The
// path is quoted to keep its blanks together, and the suffix follows the closing quote.
TEST_F(RingTest, FilesBecomeCommands) {
    // The import line takes 35 keys with its return, so a ring of 20 would refuse it.
    make(200);
    const struct {
        const char* path;
        const char* prefix;
        const char* suffix;
        const char* typed;
    } table[] = {
        {"/d/My Job.DO", nullptr, nullptr, "do \"/d/My Job.DO\"\r"},
        {"/d/g.gph", nullptr, nullptr, "graph7 using \"/d/g.gph\"\r"},
        {"/d/auto.dta", nullptr, nullptr, "use \"/d/auto.dta\"\r"},
        {"/d/x.csv", "import delimited", ", clear", "import delimited \"/d/x.csv\", clear\r"},
    };
    for (const auto& c : table) {
        TVCommandView v;
        EXPECT_TRUE(v.outputFilename(c.path, c.prefix, c.suffix)) << c.path;
        std::string typed;
        for (std::uint32_t k : drain()) typed += static_cast<char>(k);
        EXPECT_EQ(typed, c.typed);
        EXPECT_EQ(v.edit.text, "");
    }
}

// The result is the number of values read. A trailing comma adds no zero, so "1," gives 1, and
// reading stops at the eighth value, which keeps a longer list inside the array.
TEST(Schemes, PenListsReadFromTheLeft) {
    const struct {
        const char* text;
        int n;
        std::vector<int> values;
    } table[] = {{"10,20", 2, {10, 20}},
                 {"1,", 1, {1}},
                 {"", 0, {}},
                 {"0,1,0,0,1,0,0,1", 8, {0, 1, 0, 0, 1, 0, 0, 1}},
                 {"1,2,3,4,5,6,7,8,9", 8, {1, 2, 3, 4, 5, 6, 7, 8}}};
    for (const auto& c : table) {
        std::int32_t v[kWinPens] = {};
        ASSERT_EQ(wi_read_penlist(c.text, v), c.n) << c.text;
        for (int k = 0; k < c.n; ++k) EXPECT_EQ(v[k], c.values[static_cast<std::size_t>(k)]) << c.text;
    }
}

TEST(Schemes, CopiedSchemeGivesThePens) {
    wincolorsdf w;
    wi_init_schemes(w);
    w.schemetype = 1;
    wi_copyscheme(w);
    EXPECT_EQ(w.pens[1].rgb.red, 0);
    EXPECT_EQ(w.pens[1].rgb.blue, 0);
    EXPECT_EQ(w.pens[1].bold, 1);
    EXPECT_EQ(w.pens[0].rgb.green, 65535);  // white background
    // Changing schemetype alone leaves the pens as they were; the copy moves the colours. This
    // second copy must also take away what the first set, such as the bold of pen 1.
    w.schemetype = 0;
    wi_copyscheme(w);
    EXPECT_EQ(w.pens[1].rgb.red, 65535);
    EXPECT_EQ(w.pens[1].rgb.green, 65535);
    EXPECT_EQ(w.pens[1].rgb.blue, 0);
    EXPECT_EQ(w.pens[1].bold, 0);
    EXPECT_EQ(w.pens[7].bold, 1);
    // Blue background; the custom schemes start as the fixed ones.
    EXPECT_EQ(w.schemes[2][0].pblue, 128u);
    EXPECT_EQ(w.schemes[5][0].pblue, 128u);
    EXPECT_EQ(w.schemes[4][4].bold, 1);
    EXPECT_EQ(pen_of_code(0), 3);
    EXPECT_EQ(pen_of_code(4), 4);
}

// The colours of a window against a preference store in a scratch folder.
class SchemePrefs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(prefs_.open("textwin_test"));
        procenv.tmpdir = prefs_.dir().string();
        std::snprintf(w.prefsname, sizeof w.prefsname, "Results");
        w.wintype = kWinResults;
        // The schemes are filled before the defaults are chosen, because the chosen scheme is
        // copied from them into the pens.
        wi_init_schemes(w);
        wi_default_colors(w);
    }
    void TearDown() override { prefs_.close(); }
    textwin_test::scratch_prefs prefs_;
    wincolorsdf w;
};

TEST_F(SchemePrefs, SavedSettingsAreReadBack) {
    // The window's own settings sit under its name, while the custom schemes have numbered groups:
    // suffix 1 is scheme 3 and suffix 2 is scheme 4.
    prefsave(preffiles.prefH, "Results", "schemetype", "4");
    prefsave(preffiles.prefH, "Results", "linegap", "3");
    prefsave(preffiles.prefH, "Results_1", "pen_red", "10,20");  // scheme 3
    prefsave(preffiles.prefH, "Results_2", "pen_bold", "1,");    // scheme 4
    wi_open_colors(w);
    EXPECT_EQ(w.schemetype, 4);
    EXPECT_EQ(w.linegap, 3);
    EXPECT_EQ(w.schemes[3][0].pred, 10u);
    EXPECT_EQ(w.schemes[3][1].pred, 20u);
    // Pens beyond the end of a short list keep the colours from wi_init_schemes, which for scheme
    // 3 are those of scheme 0.
    for (int k = 2; k < kWinPens; ++k) EXPECT_EQ(w.schemes[3][k].pred, w.schemes[0][k].pred) << k;
    EXPECT_EQ(w.schemes[4][0].bold, 1);
    EXPECT_EQ(w.schemes[4][1].bold, 1);  // kept: "1," sets pen 0 only
    EXPECT_EQ(w.schemes[4][2].bold, 0);
    EXPECT_EQ(w.pens[0].bold, 1);        // scheme 4 is in the pens

    // Saved and read again into a fresh record, the same schemes.
    wi_save_colors(w);
    // Saving writes all eight values of a list, so the short "1," comes back as a full list with
    // the kept pens spelled out.
    char buf[100];
    EXPECT_STREQ(prefget(preffiles.prefH, "Results_2", "pen_bold", nullptr, buf, sizeof buf), "1,1,0,0,1,0,0,1");
    EXPECT_STREQ(prefget(preffiles.prefH, "Results_1", "pen_red", nullptr, buf, sizeof buf), "10,20,0,0,255,255,0,255");
    wincolorsdf again;
    std::snprintf(again.prefsname, sizeof again.prefsname, "Results");
    again.wintype = kWinResults;
    wi_init_schemes(again);
    // The fresh record gets no wi_default_colors call: the initial schemes and the store together
    // must reproduce the saved ones.
    wi_open_colors(again);
    EXPECT_EQ(std::memcmp(again.schemes, w.schemes, sizeof w.schemes), 0);
}

// The two settings stand or fall together. In the last row scheme 2 exists, yet the gap of -1
// sends both back to the Results defaults, scheme 0 and gap 1.
TEST_F(SchemePrefs, OutOfRangeValuesGiveTheDefaults) {
    const struct {
        const char* schemetype;
        const char* linegap;
    } table[] = {{"6", "4"}, {"-1", "4"}, {nullptr, "4"}, {"2", "-1"}};
    for (const auto& c : table) {
        // Neither 5 nor 9 is an expected result, so the defaults seen below must come from
        // wi_open_colors and not from the row before.
        w.schemetype = 5;
        w.linegap = 9;
        // Without this the row with no scheme would read the "-1" saved by the row before it.
        prefdel(preffiles.prefH, "Results", "schemetype");
        if (c.schemetype) prefsave(preffiles.prefH, "Results", "schemetype", c.schemetype);
        prefsave(preffiles.prefH, "Results", "linegap", c.linegap);
        wi_open_colors(w);
        EXPECT_EQ(w.schemetype, 0) << (c.schemetype ? c.schemetype : "none");
        EXPECT_EQ(w.linegap, 1) << (c.schemetype ? c.schemetype : "none");
        EXPECT_EQ(w.pens[0].rgb.red, 0);
    }
    // Defaults depend on wintype: a Viewer starts with scheme 1 on white and no gap.
    // wi_default_colors fills the pens too, with no separate wi_copyscheme call.
    wincolorsdf viewer;
    viewer.wintype = kWinViewer;
    wi_init_schemes(viewer);
    wi_default_colors(viewer);
    EXPECT_EQ(viewer.schemetype, 1);
    EXPECT_EQ(viewer.linegap, 0);
    EXPECT_EQ(viewer.pens[0].rgb.red, 65535);
}

}  // namespace
}  // namespace talvo::gui::textwin
