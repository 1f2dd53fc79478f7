// The review ring buffer, the "#review" listing, the more and beep commands,
// and the hiding of secrets in the kept copies of command lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/cmdloop.h"
#include "engine/core/review.h"
#include "engine/core/base/secrets.h"
#include "engine/core/startup.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// A fresh ring of a chosen size (through alloc_console), output recorded.
class Review : public testsup::RoutedStreamTest {
protected:
    // The console and review pointers are set to null before make(), because make() begins with
    // qfree_console(). Without that, the call would act on the very console that TearDown puts
    // back.
    void SetUp() override {
        RoutedStreamTest::SetUp();
        outlevs.c_outlev = 0;
        saved_console_ = curcmd.console;
        saved_revbuf_ = revring.revbuf;
        saved_revloc_ = revring.revloc;
        saved_conslen_ = curcmd.conslen;
        curcmd.console = nullptr;
        revring.revbuf = nullptr;
        make(1000);
    }
    // qfree_console() has to run before the globals are restored, so that it acts on the test's
    // own ring and not on the saved console.
    void TearDown() override {
        qfree_console();
        curcmd.console = saved_console_;
        revring.revbuf = saved_revbuf_;
        revring.revloc = saved_revloc_;
        curcmd.conslen = saved_conslen_;
        bystate.byvar = 0;
        RoutedStreamTest::TearDown();
    }
    // Swaps in a new ring of len bytes. conslen is set first because alloc_console sizes the ring
    // from it. A failed assertion here returns from make() only, so the calling test would carry
    // on.
    void make(int len) {
        qfree_console();
        curcmd.conslen = len;
        ASSERT_EQ(alloc_console(nullptr), 0);
    }
    // Reads entry n, where 0 is the newest. The buffer is prefilled with 'z' so that a result
    // can't look empty by accident. len counts the NUL: 2 leaves room for one character.
    std::string back(int n, int* rc = nullptr, int len = 2000) {
        std::vector<char> buf(static_cast<std::size_t>(len), 'z');
        const int r = rolloutb(n, buf.data(), len);
        if (rc) *rc = r;
        return buf.data();
    }
    // Flushes first so that pending text reaches the recorder, then clears the recording, so each
    // call returns just what was written since the previous one.
    std::vector<std::string> lines() {
        tmlflush(s);
        auto out = r.lines();
        r.calls.clear();
        return out;
    }

    // Globals as they stood before the test; they outlive the fixture, so TearDown must put them
    // back.
    char* saved_console_ = nullptr;
    char* saved_revbuf_ = nullptr;
    std::int32_t saved_revloc_ = 0;
    int saved_conslen_ = 0;
};

TEST_F(Review, LinesComeBackNewestFirst) {
    rollin("a");
    rollin("b");
    int rc = -1;
    EXPECT_EQ(back(0, &rc), "b");
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(back(1), "a");
    EXPECT_EQ(back(2), " ");  // the line a fresh ring starts with
    // The ring holds three entries here (b, a and the blank), so index 3 is past the end. The text
    // alone can't tell that from an empty entry; the return code does, 0 here against 1 for the
    // empty line stored below.
    EXPECT_EQ(back(3, &rc), "");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(back(40, &rc), "");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(back(0, &rc, 1), "");  // room for the NUL only
    EXPECT_EQ(back(0, nullptr, 2), "b");
    rollin("");
    EXPECT_EQ(back(0, &rc), "");
    EXPECT_EQ(rc, 1);
    // rollout copies the entry into the console buffer. The empty line is now entry 0, so entry 1
    // is "b".
    EXPECT_EQ(rollout(1), 1);
    EXPECT_STREQ(curcmd.console, "b");
}

TEST_F(Review, WrappingKeepsTheNewestLines) {
    make(40);
    for (int i = 0; i < 25; ++i) rollin(("line" + std::to_string(i)).c_str());
    EXPECT_EQ(back(0), "line24");
    EXPECT_EQ(back(1), "line23");
    // Counts the entries that can still be read. The newest lines have six characters each, so 40
    // bytes can't hold more than six of them. The limit of 50 ends the loop if the return code
    // never drops to 0.
    int n = 0, rc = 1;
    while (n < 50 && (back(n, &rc), rc == 1)) ++n;
    EXPECT_GE(n, 4);
    EXPECT_LT(n, 8);  // older lines were overwritten; the walk stops
    // A line as long as the buffer allows, and one longer, stay retrievable alone.
    for (const int len : {38, 39, 200}) {
        const std::string big(static_cast<std::size_t>(len), 'L');
        rollin(big.c_str());
        // A 40-byte ring keeps at most 38 characters of one line: 38 fits whole, while 39 and 200
        // are cut to their first 38.
        EXPECT_EQ(back(0), big.substr(0, 38)) << len;
        EXPECT_EQ(back(1, &rc), "") << len;
        EXPECT_EQ(rc, 0) << len;
        // A short line stored after one that filled the ring must still read back correctly.
        rollin("x");
        EXPECT_EQ(back(0), "x");
    }
}

TEST_F(Review, SecretsAreNotKept) {
    rollin("set httpproxypw s3cret");
    rollin("se httpproxyuser me");
    EXPECT_EQ(back(0), "se httpproxyuser *");
    EXPECT_EQ(back(1), "set httpproxypw *");
}

TEST(Secrets, HiddenValues) {
    // In the kept text a single * stands for the whole value, quoted or not, and the blanks around
    // it stay. Prefixes such as "quietly:" and "cap n" are looked through, but a quoted string
    // that merely contains the command is left alone.
    struct Case {
        const char* line;
        const char* kept;
    } cases[] = {
        {"set httpproxypw secret", "set httpproxypw *"},
        {"set httpproxyuser me", "set httpproxyuser *"},
        {"se httpproxypw secret", "se httpproxypw *"},
        {"  set\thttpproxypw  \"two words\"  ", "  set\thttpproxypw  *  "},
        {"quietly: set httpproxypw x", "quietly: set httpproxypw *"},
        {"cap n set httpproxypw x", "cap n set httpproxypw *"},
        {"qui:set httpproxypw x", "qui:set httpproxypw *"},
        {"set httpproxypw", "set httpproxypw"},
        {"set httpproxypw   ", "set httpproxypw   "},
        {"set httpproxyhost h", "set httpproxyhost h"},
        {"set httpproxyp x", "set httpproxyp x"},        // the word is typed in full
        {"set httpproxypwd x", "set httpproxypwd x"},
        {"s httpproxypw x", "s httpproxypw x"},          // "s" is not set
        {"ca set httpproxypw x", "ca set httpproxypw x"},  // "ca" is not capture
        {"display \"set httpproxypw x\"", "display \"set httpproxypw x\""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(hide_secrets(c.line), c.kept) << c.line;
}

TEST_F(Review, ListingLimits) {
    // With 120 lines stored, listing number n is c(121 - n): 3 gives c118 and 100 gives c21.
    for (int i = 1; i <= 120; ++i) rollin(("c" + std::to_string(i)).c_str());
    // The second argument is how many entries to show, starting at the first argument and moving
    // toward the newest; 0 shows all of them down to 1.
    revlist(3, 1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"3 c118"}));
    EXPECT_STREQ(curcmd.console, "c118");  // the last entry recalled
    revlist(2, 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"2 c119", "1 c120"}));
    revlist(2, 5);  // m above n: n
    EXPECT_EQ(lines().size(), 2u);
    // A request above 100 is cut to 100 even though the ring holds more.
    revlist(500, 0);
    auto l = lines();
    // Must be an ASSERT, since front() and back() on an empty vector are undefined.
    ASSERT_EQ(l.size(), 100u);
    EXPECT_EQ(l.front(), "100 c21");
    EXPECT_EQ(l.back(), "1 c120");
    // A negative count falls back to five entries, the same as empty or non-numeric text below.
    revlist(-3, 0);
    l = lines();
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l.front(), "5 c116");
    revlist_text(" 4 2");
    EXPECT_EQ(lines(), (std::vector<std::string>{"4 c117", "3 c118"}));
    revlist_text("");
    EXPECT_EQ(lines().size(), 5u);
    revlist_text("x");
    EXPECT_EQ(lines().size(), 5u);
}

TEST_F(Review, ListingSkipsLeadingEmptyEntries) {
    rollin("a");
    rollin("b");
    // Listing numbers start at 1 where back() counts from 0, so entry 1 is back(0).
    revlist(2, 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"2 a", "1 b"}));
    revlist(6, 0);  // 6 and 5 do not exist; 3 is the one-blank line
    EXPECT_EQ(lines(), (std::vector<std::string>{"3  ", "2 a", "1 b"}));
}

TEST_F(Review, MoreAndBeep) {
    // Both commands take no argument (198 if one is given) and refuse to run under by (190).
    struct Case {
        const char* rest;
        int by;
        int rc;
    } cases[] = {{"", 0, 0}, {"x", 0, 198}, {"", 1, 190}};
    for (auto cmdfn : {more, cbeep}) {
        for (const auto& c : cases) {
            // settok gets a pointer into this string, so the string has to stay alive until the
            // command has returned.
            std::string rest = c.rest;
            settok(rest.data());
            bystate.byvar = c.by;
            breakflags.stopflag = 0;
            EXPECT_EQ(cmdfn(), c.rc) << c.rest << " by " << c.by;
        }
    }
    bystate.byvar = 0;
    // Called only to discard what the commands wrote.
    lines();
}

}  // namespace
}  // namespace talvo
