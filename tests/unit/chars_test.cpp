// Characteristics and notes: definitions with their quoting rules and
// limits, listing layout, rename collisions, the extended macro function,
// removal with variable labels, the macro-expansion hook, and the carrying
// of a using dataset's characteristics and notes through merge and append.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/chars.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/vallab.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/data/labels/char_cmd.h"
#include "engine/lang/macro/macro_ext.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Thirty characters, 26 letters and 4 digits: longer than the 12 columns a listing gives an owner,
// and the only fixture variable starting with "abcd", so that abbreviation is unambiguous.
constexpr const char* kLong30 = "abcdefghijklmnopqrstuvwxyz0123";

// Variables x, y and a 30-character name; output to a recorder; line width 80.
class Chars : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset());
        datastate.talvo_varabbrev = 1;
        // Line width and macro length are program-wide settings, so the old values are kept here
        // for TearDown to put back.
        saved_width_ = outpage.talvo_linewidth;
        outpage.talvo_linewidth = 80;
        saved_macrolen_ = curcmd.macrolen;
        // 33 * 5000 + 200 = 165200. MacroFunctionAndRemoval sizes its output buffer from this
        // value.
        curcmd.macrolen = 33 * 5000 + 200;
        // The order matters: x becomes variable 1 and y variable 2, the numbers the tests pass to
        // putvarlab.
        for (const char* n : {"x", "y", kLong30}) ASSERT_EQ(addvar(n, kTypeFloat), 0) << n;
    }
    void TearDown() override {
        bystate.byvar = 0;
        testsup::close_dataset();
        outpage.talvo_linewidth = saved_width_;
        curcmd.macrolen = saved_macrolen_;
        RoutedStreamTest::TearDown();
    }
    // Runs "char <text>".
    int run(const std::string& text) {
        // settok takes a writable pointer, so the text is copied into the fixture's own
        // NUL-terminated buffer. The tokenizer's input therefore outlives this call, until the
        // next assignment to line_.
        line_.assign(text.begin(), text.end());
        line_.push_back('\0');
        cmdinit();
        bystate.byvar = 0;
        outlevs.c_outlev = 0;
        settok(line_.data());
        return charcmd();
    }
    // Looks a characteristic up directly in the store, without the command. A null result becomes
    // the marker "<absent>", so absence can be compared like any other text.
    static std::string contents(const char* owner, const char* name) {
        const char* p = stcharptr(owner, name);
        return p ? p : "<absent>";
    }
    // The names of an owner's characteristics, sorted.
    static std::vector<std::string> names(const char* owner) {
        // charnextptr starts from a null pointer and continues from the pointer it last returned,
        // filling in owner and name. The 33-byte buffers hold a 32-character name and its
        // terminator. Sorting frees callers from the order of the walk.
        std::vector<std::string> out;
        char o[33], n[33];
        for (const char* p = charnextptr(nullptr, owner, o, n); p; p = charnextptr(p, owner, o, n)) {
            EXPECT_STREQ(o, owner);
            out.emplace_back(n);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    std::vector<char> line_;
    int saved_width_ = 0;
    int saved_macrolen_ = 0;
};

// The rows share one store and run in order. After the second row x[a] holds "plain words", so
// each later refused line that checks x[a] shows that an error leaves the earlier text in place.
TEST_F(Chars, Definitions) {
    struct Case {
        const char* line;
        int rc;
        const char* owner;
        const char* name;
        const char* stored;  // "<absent>" when not stored
    } cases[] = {
        {"x[a] \"hi\"", 0, "x", "a", "hi"},
        {"x[a]   plain words  ", 0, "x", "a", "plain words"},
        {"define _dta[b] `\"say \"hi\"\"'", 0, "_dta", "b", "say \"hi\""},
        {"def y[c] \"\"", 0, "y", "c", "<absent>"},
        {"abcd[n] v", 0, kLong30, "n", "v"},  // an abbreviation names the variable
        {"x[a] \"open", 198, "x", "a", "plain words"},
        {"x[a] \"", 198, "x", "a", "plain words"},
        {"x[a] `\"", 198, "x", "a", "plain words"},
        {"x[a] `\"open\"", 198, "x", "a", "plain words"},
        {"x[1a] v", 198, "x", "1a", "<absent>"},
        {"x[] v", 198, "x", "", "<absent>"},
        {"define x a v", 198, "x", "a", "plain words"},
        {"nosuch[a] v", 111, "nosuch", "a", "<absent>"},
        {"frobnicate", 198, "x", "a", "plain words"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.line), c.rc) << c.line;
        EXPECT_EQ(contents(c.owner, c.name), c.stored) << c.line;
        // printed() also empties the recorder; dropping its result here discards the row's
        // messages.
        printed();
    }
    // An empty text removes the characteristic.
    ASSERT_EQ(run("x[a]"), 0);
    // x[a] still held "plain words" before this command, so its absence now comes from the
    // removal.
    EXPECT_EQ(contents("x", "a"), "<absent>");
}

TEST_F(Chars, TextLimits) {
    // Longer than the store accepts. The excess is cut off and the call still returns 0.
    const std::string big(70000, 'q');
    ASSERT_EQ(charsave("x", "big", big.c_str()), 0);
    int len = 0;
    ASSERT_NE(charfind("x", "big", &len), nullptr);
    // The length reported by charfind counts the terminating NUL: 67783 characters + 1 = 67784.
    EXPECT_EQ(len, 67784);
    EXPECT_EQ(std::strlen(stcharptr("x", "big")), 67783u);
    ASSERT_EQ(run("x[cmd] " + big), 0);
    EXPECT_EQ(std::strlen(stcharptr("x", "cmd")), 67783u);

    // A name of 33 characters is stored under its first 32.
    ASSERT_EQ(charsave("x", "n23456789012345678901234567890123", "v"), 0);
    EXPECT_EQ(contents("x", "n2345678901234567890123456789012"), "v");

    char buf[8];
    // With 8 bytes the copy is cut to 7 characters and a NUL.
    charloadshort("x", "big", buf, sizeof buf);
    EXPECT_STREQ(buf, "qqqqqqq");
    // buf still holds the q's from the call above, so the empty result shows that an absent
    // characteristic clears the buffer.
    charloadshort("x", "none", buf, sizeof buf);
    EXPECT_STREQ(buf, "");
    // charload is given no buffer size, so the caller must supply enough room; 70000 bytes cover
    // the 67784 a stored text can take.
    std::vector<char> whole(70000);
    charload("x", "big", whole.data());
    EXPECT_EQ(std::strlen(whole.data()), 67783u);
}

TEST_F(Chars, ListingLayout) {
    ASSERT_EQ(run("_dta[a] \"hi\""), 0);
    ASSERT_EQ(run("list _dta[a]"), 0);
    // The label "  _dta[a]:" takes 10 columns and 20 blanks follow, so the contents start in
    // column 31. The shorter "  x[w]:" below takes 7 columns and needs 23 blanks.
    EXPECT_EQ(printed(), "  _dta[a]:" + std::string(20, ' ') + "hi\n");

    // Contents as long as the width (80 - 31 = 49) show 47 characters and "..".
    const std::string long49(49, 'w');
    ASSERT_EQ(charsave("x", "w", long49.c_str()), 0);
    ASSERT_EQ(run("l x[w]"), 0);
    EXPECT_EQ(printed(), "  x[w]:" + std::string(23, ' ') + std::string(47, 'w') + "..\n");
    // One character fewer, 48, is printed whole, which places the cut exactly at 49.
    ASSERT_EQ(charsave("x", "w", long49.substr(1).c_str()), 0);
    ASSERT_EQ(run("l x[w]"), 0);
    EXPECT_EQ(printed(), "  x[w]:" + std::string(23, ' ') + std::string(48, 'w') + "\n");

    // A long owner is shown in 12 columns; a long combination moves the
    // contents to the next line, column 31.
    ASSERT_EQ(charsave(kLong30, "note1", "c"), 0);
    ASSERT_EQ(charsave(kLong30, "a_rather_long_name", "d"), 0);
    ASSERT_EQ(run(std::string("dir ") + kLong30 + "[note1]"), 0);
    const std::string first = printed();
    ASSERT_EQ(first.find("  "), 0u);
    // The shortened owner is read from the output, not spelled out: the test fixes its width and
    // its reuse in later lines, but not how the name is abbreviated.
    const std::string owner12 = first.substr(2, first.find('[') - 2);
    EXPECT_EQ(owner12.size(), 12u);
    // 2 blanks + 12 for the owner + 8 for "[note1]:" make 22 columns, so 8 more blanks bring the
    // contents to column 31.
    EXPECT_EQ(first, "  " + owner12 + "[note1]:" + std::string(28 - 20, ' ') + "c\n");
    ASSERT_EQ(run(std::string("list ") + kLong30 + "[a_rather_long_name]"), 0);
    // Here the label needs 2 + 12 + 21 = 35 columns, past the 30 available, so the contents go on
    // a line of their own.
    EXPECT_EQ(printed(), "  " + owner12 + "[a_rather_long_name]:\n" + std::string(30, ' ') + "d\n");

    // An absent characteristic lists with empty contents; empty brackets
    // list the owner's; nothing lists _dta first, then each variable.
    ASSERT_EQ(run("list y[none]"), 0);
    EXPECT_EQ(printed(), "  y[none]:" + std::string(20, ' ') + "\n");
    ASSERT_EQ(run("list _dta[]"), 0);
    EXPECT_EQ(printed(), "  _dta[a]:" + std::string(20, ' ') + "hi\n");
    ASSERT_EQ(run("list"), 0);
    const std::string all = printed();
    EXPECT_EQ(all.find("  _dta[a]:"), 0u);
    EXPECT_LT(all.find("  x[w]:"), all.find("  " + owner12));
    EXPECT_EQ(run("list _dta[a] extra"), 198);
    // Without brackets an owner is refused, while "_dta[]" above lists it.
    EXPECT_EQ(run("list _dta"), 198);
}

TEST_F(Chars, RenameMovesOrRefuses) {
    ASSERT_EQ(charsave("x", "a", "xa"), 0);
    ASSERT_EQ(charsave("x", "b", "xb"), 0);
    ASSERT_EQ(charsave("y", "a", "ya"), 0);
    ASSERT_EQ(putvarlab(1, "label of x"), 0);

    // Only a exists under both owners, yet b is not moved either: one collision refuses the whole
    // rename and leaves both owners as they were.
    EXPECT_EQ(run("rename x y"), 110);
    EXPECT_EQ(printed(), "characteristic y[a] already exists\n");
    EXPECT_EQ(names("x"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(contents("y", "a"), "ya");

    // With replace, x's text "xa" overwrites "ya" and b moves along, leaving x with no
    // characteristics.
    ASSERT_EQ(run("ren x y, replace"), 0);
    EXPECT_EQ(names("x"), std::vector<std::string>{});
    EXPECT_EQ(contents("y", "a"), "xa");
    EXPECT_EQ(contents("y", "b"), "xb");
    EXPECT_STREQ(ptrvarlab("x"), "label of x");  // variable labels stay

    // Renaming an owner to itself succeeds without replace, although each of its names already
    // exists under the target.
    EXPECT_EQ(run("rename y y"), 0);
    EXPECT_EQ(names("y"), (std::vector<std::string>{"a", "b"}));
    printed();
    // Too few names give 102, too many 103, and an unknown option 198.
    EXPECT_EQ(run("rename x"), 102);
    EXPECT_EQ(run("rename"), 102);
    EXPECT_EQ(run("rename x y abcd"), 103);
    EXPECT_EQ(run("rename x y, bogus"), 198);
}

TEST_F(Chars, MacroFunctionAndRemoval) {
    ASSERT_EQ(charsave("x", "a", "one"), 0);
    ASSERT_EQ(charsave("x", "b", "two"), 0);
    ASSERT_EQ(putvarlab(1, "lab"), 0);
    // charfcn gets only a pointer, so the buffer is made as large as the macro length in force.
    std::vector<char> buf(static_cast<std::size_t>(curcmd.macrolen));
    // charfcn reads its argument from the token stream, so the line is set up by hand; run() would
    // hand it to charcmd instead.
    line_ = {'x', '[', 'b', ']', '\0'};
    settok(line_.data());
    ASSERT_EQ(charfcn(buf.data()), 0);
    EXPECT_STREQ(buf.data(), "two");
    line_ = {'x', '[', ']', '\0'};
    settok(line_.data());
    ASSERT_EQ(charfcn(buf.data()), 0);
    std::string both = buf.data();
    // Empty brackets return the owner's names in the order of the store, which is not fixed, so
    // either order passes.
    EXPECT_TRUE(both == "a b" || both == "b a") << both;
    line_ = {'x', '[', 'z', ']', '\0'};
    settok(line_.data());
    ASSERT_EQ(charfcn(buf.data()), 0);
    EXPECT_STREQ(buf.data(), "");

    ASSERT_EQ(charsave("y", "a", "ya"), 0);
    // Unlike rename, charrm takes the owner's variable label along with its characteristics, and
    // leaves other owners alone.
    charrm("x");
    EXPECT_EQ(names("x"), std::vector<std::string>{});
    EXPECT_EQ(ptrvarlab("x"), nullptr);
    EXPECT_EQ(contents("y", "a"), "ya");
    ASSERT_EQ(putvarlab(2, "ylab"), 0);
    // A null owner means all owners. The label given to y just before shows that labels go too.
    charrm(nullptr);
    EXPECT_EQ(contents("y", "a"), "<absent>");
    EXPECT_EQ(ptrvarlab("y"), nullptr);
}

// `owner[name]' in a command line expands through the hook bound at registration.
TEST_F(Chars, MacroExpansionHook) {
    ASSERT_EQ(charsave("_dta", "note1", "first note"), 0);
    reset_builtin_bindings();
    builtin_binder b;
    register_builtins_tslabchar(b);
    // The console is pointed at this local buffer, which macexp expands in place. The old pointer
    // has to be back before the buffer is destroyed, so no assertion that could return early
    // stands between the swap and the restoration.
    std::vector<char> buf(static_cast<std::size_t>(33 * 5000 + 216), '\0');
    char* const saved_console = curcmd.console;
    const int saved_conslen = curcmd.conslen;
    curcmd.console = buf.data();
    curcmd.conslen = static_cast<int>(buf.size());
    cmdloop.procflg = 1;
    const std::string line = "display \"`_dta[note1]'\" `x[none]'.";
    std::memcpy(curcmd.console, line.c_str(), line.size() + 1);
    const int rc = macexp();
    // Copied out while the console still points at the local buffer; the checks wait until the
    // shared state is restored.
    const std::string expanded = curcmd.console;
    curcmd.console = saved_console;
    curcmd.conslen = saved_conslen;
    reset_macro_hooks();
    reset_builtin_bindings();
    EXPECT_EQ(rc, 0);
    // The absent x[none] expands to nothing and raises no error, leaving only the final period.
    EXPECT_EQ(expanded, "display \"first note\" .");
}

// Notes 1 to 3 of the using dataset, one equal to one of the master's two,
// leave the master with four notes.
TEST_F(Chars, AppendMergesNotes) {
    // note0 holds the number of notes, and the texts sit in note1, note2 and so on.
    ASSERT_EQ(charsave("_dta", "note0", "2"), 0);
    ASSERT_EQ(charsave("_dta", "note1", "alpha"), 0);
    ASSERT_EQ(charsave("_dta", "note2", "beta"), 0);
    ASSERT_EQ(charsave("x", "mine", "master"), 0);
    struct Held {
        const char* owner;
        const char* name;
        const char* text;
    } using_chars[] = {
        {"_dta", "note0", "3"}, {"_dta", "note1", "gamma"}, {"_dta", "note2", "beta"},
        {"_dta", "note3", "delta"}, {"x", "mine", "using"}, {"x", "theirs", "kept"},
        {"absent", "c", "dropped"}, {"y", "note0", "1"}, {"y", "note1", "y note"},
        {"_dta", "empty", ""},
    };
    // charpreproc only sets the entries aside; the final 1 asks for notes to be carried, as the 0
    // in the next test does not.
    for (const auto& h : using_chars) ASSERT_EQ(charpreproc(h.owner, h.name, h.text, 1), 0) << h.name;
    // Nothing is real before the end.
    EXPECT_EQ(contents("x", "theirs"), "<absent>");
    ASSERT_EQ(charspostproc(0, 1), 0);
    // The master's 2 notes keep their numbers. From the using data "beta" is skipped as a
    // duplicate, while "gamma" becomes note 3 and "delta" note 4, so the count ends at 4.
    EXPECT_EQ(contents("_dta", "note0"), "4");
    EXPECT_EQ(contents("_dta", "note1"), "alpha");
    EXPECT_EQ(contents("_dta", "note2"), "beta");
    EXPECT_EQ(contents("_dta", "note3"), "gamma");
    EXPECT_EQ(contents("_dta", "note4"), "delta");
    EXPECT_EQ(contents("_dta", "empty"), "<absent>");
    EXPECT_EQ(contents("x", "mine"), "master");  // the master's wins
    EXPECT_EQ(contents("x", "theirs"), "kept");
    // "absent" is not a variable of the dataset, so its characteristic is dropped.
    EXPECT_EQ(contents("absent", "c"), "<absent>");
    // y had no notes of its own, so its count starts from nothing and becomes 1.
    EXPECT_EQ(contents("y", "note0"), "1");
    EXPECT_EQ(contents("y", "note1"), "y note");
    EXPECT_EQ(dmnext(nullptr, nullptr, 41, nullptr), nullptr);
    EXPECT_EQ(dmnext(nullptr, nullptr, 42, nullptr), nullptr);
}

TEST_F(Chars, AppendWithoutNotesOrFailed) {
    ASSERT_EQ(charpreproc("_dta", "note0", "1", 0), 0);
    ASSERT_EQ(charpreproc("_dta", "note1", "n", 0), 0);
    ASSERT_EQ(charpreproc("_dta", "other", "o", 0), 0);
    // With notes not asked for, note0 and note1 are discarded, but the ordinary characteristic
    // "other" still arrives.
    ASSERT_EQ(charspostproc(0, 0), 0);
    EXPECT_EQ(contents("_dta", "note1"), "<absent>");
    EXPECT_EQ(contents("_dta", "other"), "o");

    ASSERT_EQ(charpreproc("_dta", "note0", "1", 1), 0);
    ASSERT_EQ(charpreproc("_dta", "note1", "n", 1), 0);
    ASSERT_EQ(charpreproc("x", "later", "l", 1), 0);
    // A first argument of 1 reports that the operation failed: everything set aside is thrown
    // away, ordinary characteristics included, and the call itself returns 0.
    ASSERT_EQ(charspostproc(1, 1), 0);
    EXPECT_EQ(contents("_dta", "note1"), "<absent>");
    EXPECT_EQ(contents("x", "later"), "<absent>");
    EXPECT_EQ(dmnext(nullptr, nullptr, 41, nullptr), nullptr);
    EXPECT_EQ(dmnext(nullptr, nullptr, 42, nullptr), nullptr);

    // A master note count that is not a number stops the merge of notes.
    ASSERT_EQ(charsave("_dta", "note0", "many"), 0);
    ASSERT_EQ(charpreproc("_dta", "note0", "1", 1), 0);
    ASSERT_EQ(charpreproc("_dta", "note1", "n", 1), 0);
    // The unreadable count is not an error for the caller: the result is 0, the master's note0
    // stays as it was and the using note is not added.
    ASSERT_EQ(charspostproc(0, 1), 0);
    EXPECT_EQ(contents("_dta", "note0"), "many");
    EXPECT_EQ(contents("_dta", "note1"), "<absent>");
}

}  // namespace
}  // namespace talvo
