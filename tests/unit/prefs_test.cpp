// Tests of the preference file store: round trips through a temporary home
// directory, ordering, the cache and its flushes, damaged files and the
// scrambler.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/base/prefs.h"
#include "engine/core/startup.h"
#include "engine/lang/tokenizer.h"
#include "tests/unit/test_support.h"

namespace fs = std::filesystem;

namespace talvo {
namespace {

// Fixture that makes one scratch directory serve as both HOME and the temporary directory, so the
// store's file, its .bak and .bad companions and its working copies all land where the tests can
// inspect them. GoogleTest builds a new fixture object for each test, so no file carries over.
class PrefsTest : public ::testing::Test {
protected:
    // dir_ and rc_ are only computed here, not created. The round-trip test relies on that to show
    // that open_prefs makes the directory itself.
    void SetUp() override {
        ASSERT_TRUE(scratch_.make("prefs_test"));
        root_ = scratch_.path();
        home_.set(root_.c_str());
        procenv.tmpdir = root_;
        dir_ = root_ + "/.talvo10/console";
        rc_ = dir_ + "/talvo10.rc";
    }
    // The store is closed here because the members, and with them the scratch directory, are
    // destroyed after TearDown returns.
    void TearDown() override {
        close_prefs();
        prefshutdown();
    }
    // Closing drops the handle and its cache, so a get after a restart has to be answered from the
    // file. Callers run write_prefs first. A failed ASSERT here leaves this helper, not the
    // calling test.
    void restart() {
        close_prefs();
        open_prefs();
        ASSERT_NE(preffiles.prefH, nullptr);
    }
    // The temporary stream is destroyed at the end of its statement, so the text is on file before
    // the caller opens the store. Binary mode keeps carriage returns as given.
    void writefile(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // A missing file also reads as an empty string, so tests that care about the difference ask
    // fs::exists.
    static std::string readfile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The null default keeps an absent key apart from an empty value: the first gives "<absent>",
    // the second "". The result is copied into a string because it may point into the local
    // buffer, which at 600 bytes holds the longest accepted value of 498.
    static std::string get(const char* s, const char* k) {
        char buf[600];
        const char* v = prefget(preffiles.prefH, s, k, nullptr, buf, sizeof buf);
        return v ? v : "<absent>";
    }
    // Files of the working copies left in the temporary directory.
    int workcopies() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(root_))
            if (e.path().filename().string().rfind("SQ", 0) == 0) ++n;
        return n;
    }
    // Members go in reverse order: tmpdir and HOME back, then the directory.
    testsup::scratch_dir scratch_;
    testsup::env_guard home_{"HOME", nullptr};
    testsup::value_guard<std::string> keep_tmpdir_{procenv.tmpdir};
    std::string root_, dir_, rc_;
};

// Saves arrive out of order and must come out sorted by section, then key. A blank in a key is
// written as an underscore, since blanks separate the fields of a record; the value is the rest of
// the line and keeps its blanks.
TEST_F(PrefsTest, RoundTripSortedThroughHome) {
    open_prefs();
    ASSERT_NE(preffiles.prefH, nullptr);
    EXPECT_TRUE(fs::is_directory(dir_));
    EXPECT_EQ(get("set_c", "adosize"), "<absent>");
    EXPECT_EQ(prefsave(preffiles.prefH, "set_c", "adosize", "20"), 0);
    EXPECT_EQ(prefsave(preffiles.prefH, "b", "my key", "two words"), 0);
    EXPECT_EQ(prefsave(preffiles.prefH, "b", "a", "x"), 0);
    EXPECT_EQ(prefsavenint("a", "n", -5), 0);
    EXPECT_EQ(get("set_c", "adosize"), "20");  // from the cache
    // Four saves make four entries, so the earlier lookup of the absent adosize left nothing in
    // the cache.
    EXPECT_EQ(preffiles.prefH->cache.n, 4);
    EXPECT_EQ(write_prefs(), 0);
    EXPECT_EQ(readfile(rc_), "a n -5\nb a x\nb my_key two words\nset_c adosize 20\n");
    restart();
    EXPECT_EQ(preffiles.prefH->cache.n, 0);
    EXPECT_EQ(get("set_c", "adosize"), "20");  // from the file
    // Both spellings find the record, because the lookup maps the blank to an underscore just as
    // the save did.
    EXPECT_EQ(get("b", "my key"), "two words");
    EXPECT_EQ(get("b", "my_key"), "two words");
    EXPECT_EQ(prefgetnint("a", "n", 7), -5);
    EXPECT_EQ(prefgetnint("b", "a", 7), 7);  // not a number
    // The stored -5 is a number but does not fit an unsigned byte, so the default 9 comes back.
    EXPECT_EQ(prefgetubyte("a", "n", 9), 9);
    EXPECT_EQ(get("b", "zz"), "<absent>");
    // Section "0" sorts before the first record, while "zz" above falls between two records. Both
    // misses must end cleanly in a sorted search.
    EXPECT_EQ(get("0", "a"), "<absent>");
    // Nothing changed: writing is a no-op and leaves no .bak.
    EXPECT_EQ(write_prefs(), 0);
    EXPECT_FALSE(fs::exists(rc_ + ".bak"));
    close_prefs();
    prefshutdown();
    EXPECT_EQ(workcopies(), 0);
}

TEST_F(PrefsTest, DeletionIsPendingUntilFlush) {
    writefile(rc_, "s a 1\ns b 2\nt c 3\n");
    open_prefs();
    EXPECT_EQ(prefdel(preffiles.prefH, "s", "a"), 0);
    EXPECT_EQ(get("s", "a"), "");  // pending deletion in the cache
    EXPECT_EQ(write_prefs(), 0);
    EXPECT_EQ(get("s", "a"), "<absent>");
    EXPECT_EQ(readfile(rc_), "s b 2\nt c 3\n");
    // Whole section; a missing section fails.
    EXPECT_EQ(prefsave(preffiles.prefH, "s", "z", "9"), 0);
    // An empty key stands for the whole section. It covers the record "b" in the file and also
    // "z", which so far is only in the cache.
    EXPECT_EQ(prefdel(preffiles.prefH, "s", ""), 0);
    EXPECT_EQ(prefdel(preffiles.prefH, "nosuch", ""), 1);
    EXPECT_EQ(write_prefs(), 0);
    EXPECT_EQ(readfile(rc_), "t c 3\n");
    // The .bak holds the file as it was before the latest write. "s z 9" is missing from it
    // because that save was deleted before any flush.
    EXPECT_EQ(readfile(rc_ + ".bak"), "s b 2\nt c 3\n");
}

// Tries each limit on both sides: keys of 95 and 96 characters, values of 498 and 499. Line feeds
// and carriage returns are refused in names and values because the reader takes either one as the
// end of a record.
TEST_F(PrefsTest, NameAndValueLimits) {
    open_prefs();
    const std::string k95(95, 'k'), k96(96, 'k');
    const std::string v498(498, 'v'), v499(499, 'v');
    struct Case { const char* s; std::string k; std::string v; int rc; };
    const std::vector<Case> cases = {
        {"s", k95, "ok", 0},     {"s", k96, "no", 1},      {"", "k", "no", 1},
        {"v", "long", v498, 0},  {"v", "longer", v499, 1}, {"v", "lf", "a\nb", 1},
        {"v", "cr", "a\rb", 1},  {"v", "k\n", "x", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(prefsave(preffiles.prefH, c.s, c.k.c_str(), c.v.c_str()), c.rc) << c.s << " " << c.k.size();
    EXPECT_EQ(prefsave(nullptr, "a", "b", "c"), 1);
    EXPECT_EQ(write_prefs(), 0);
    restart();
    EXPECT_EQ(get("s", k95.c_str()), "ok");
    EXPECT_EQ(get("v", "long"), v498);
    EXPECT_EQ(get("v", "longer"), "<absent>");
    char small[4];
    // A short buffer cuts the result and still ends it: four bytes hold three characters and the
    // terminator. The default is cut in the same way, so "dflt" comes back as "dfl".
    EXPECT_STREQ(prefget(preffiles.prefH, "v", "long", nullptr, small, sizeof small), "vvv");
    EXPECT_STREQ(prefget(preffiles.prefH, "v", "none", "dflt", small, sizeof small), "dfl");
}

TEST_F(PrefsTest, FullCacheFlushesAndMerges) {
    open_prefs();
    for (int i = 200; i >= 0; --i) {  // 201 distinct saves, in reverse order
        char k[16];
        std::snprintf(k, sizeof k, "k%03d", i);
        ASSERT_EQ(prefsave(preffiles.prefH, i % 2 ? "odd" : "even", k, "v"), 0);
    }
    EXPECT_EQ(preffiles.prefH->updated, 1);  // a flush happened
    // The cache holds one entry after 201 distinct saves, so the others have already been flushed
    // from it. write_prefs must then merge this last one, k000, with what was flushed earlier.
    EXPECT_EQ(preffiles.prefH->cache.n, 1);
    EXPECT_EQ(write_prefs(), 0);
    const std::string text = readfile(rc_);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 201u);
    // Even numbers 0 to 200 give 101 records and odd numbers 1 to 199 give 100, which makes 201.
    // Section "even" sorts before "odd", so the file runs from k000 to k199.
    EXPECT_EQ(lines.front(), "even k000 v");
    EXPECT_EQ(lines.back(), "odd k199 v");
    // The strict comparison catches a duplicate as well as a wrong order. Comparing whole lines
    // works because the keys have a fixed width.
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_LT(lines[i - 1], lines[i]);
}

TEST_F(PrefsTest, ManyLongRecordsReadBackAcrossWindows) {
    // Long values fill the 5400-byte cache after a dozen saves, so the
    // working copy is merged many times and spans many read windows.
    open_prefs();
    // Length and letter both depend on i, so a value returned for the wrong key shows up. For i
    // below 120 the lengths run from 300 to 419.
    auto value = [](int i) { return std::string(300 + i % 150, static_cast<char>('a' + i % 26)); };
    for (int i = 0; i < 120; ++i) {
        // 7919 leaves 119 when divided by 120, so the index runs 0, 119, 118 and so on down to 1.
        // Each key is saved once, mostly in descending order, which forces merges in front of
        // existing records.
        const std::string k = "key" + std::to_string(i * 7919 % 120);
        ASSERT_EQ(prefsave(preffiles.prefH, "sec", k.c_str(), value(i * 7919 % 120).c_str()), 0);
    }
    // A second save of key5 must replace the first, whether the older value is still cached or
    // already merged into the working copy.
    ASSERT_EQ(prefsave(preffiles.prefH, "sec", "key5", "replaced"), 0);
    ASSERT_EQ(write_prefs(), 0);
    restart();
    for (int i = 0; i < 120; ++i) {
        const std::string k = "key" + std::to_string(i);
        EXPECT_EQ(get("sec", k.c_str()), i == 5 ? "replaced" : value(i)) << k;
    }
    // "key" is a prefix of every stored key and must not match one. "sed" and "sea" sort after and
    // before the whole file, so these misses fall at its two ends.
    EXPECT_EQ(get("sec", "key"), "<absent>");
    EXPECT_EQ(get("sed", "a"), "<absent>");
    EXPECT_EQ(get("sea", "a"), "<absent>");
}

TEST_F(PrefsTest, DamagedFileSetAside) {
    // Each text breaks one rule of the format. Several start with a valid "a x 1" record, which
    // lets the loop show that nothing is salvaged from a rejected file.
    const std::vector<std::string> damaged = {
        "b x 1\na y 2\n",              // out of order
        "a x 1\na x 2\n",              // duplicate
        "a x 1\na y 2",                // last line unterminated
        "a x 1\nnoblank\n",            // record without a blank
        "a k " + std::string(691, 'v') + "\n",  // 695 characters and the line end
        "a " + std::string(96, 'k') + " v\n",   // names over 96 characters
    };
    for (const auto& text : damaged) {
        writefile(rc_, text);
        open_prefs();
        ASSERT_NE(preffiles.prefH, nullptr);
        EXPECT_FALSE(fs::exists(rc_));
        // The rejected file is moved with its bytes unchanged. From the second round on, a .bad
        // from the round before is in the way and must be replaced.
        EXPECT_EQ(readfile(rc_ + ".bad"), text);
        EXPECT_EQ(get("a", "x"), "<absent>");
        // The store stays usable after a rejection: it starts empty and writes a new file under
        // the normal name.
        EXPECT_EQ(prefsave(preffiles.prefH, "new", "k", "v"), 0);
        EXPECT_EQ(write_prefs(), 0);
        EXPECT_EQ(readfile(rc_), "new k v\n");
        close_prefs();
    }
}

TEST_F(PrefsTest, LineEndsAndEmptyFile) {
    for (const char* text : {"a x 1\rb y 2\r", "a x 1\r\nb y 2\r\n"}) {
        writefile(rc_, text);
        open_prefs();
        EXPECT_EQ(get("b", "y"), "2");
        // The save is needed because write_prefs does nothing when no value changed, and the old
        // line ends would then stay in the file.
        EXPECT_EQ(prefsave(preffiles.prefH, "a", "z", "3"), 0);
        EXPECT_EQ(write_prefs(), 0);
        EXPECT_EQ(readfile(rc_), "a x 1\na z 3\nb y 2\n");
        close_prefs();
    }
    // 694 characters and the line end is the longest line read.
    writefile(rc_, "a k " + std::string(690, 'v') + "\n");
    open_prefs();
    // The line is accepted with its 690-character value, but a get returns the first 498. The
    // 600-byte buffer in get() is not what cuts it.
    EXPECT_EQ(get("a", "k"), std::string(498, 'v'));
    close_prefs();
    writefile(rc_, "");
    open_prefs();
    // An empty file is removed at open and is not treated as damaged, so no .bad appears.
    EXPECT_FALSE(fs::exists(rc_));
    EXPECT_FALSE(fs::exists(rc_ + ".bad"));
}

// Without HOME there is no path for the store and the handle stays null. Saves and writes then
// report 1 and gets return their default, so callers need no check of their own. TearDown closes
// the store in this state too.
TEST_F(PrefsTest, NoHomeMeansNoStore) {
    unsetenv("HOME");
    open_prefs();
    EXPECT_EQ(preffiles.prefH, nullptr);
    EXPECT_EQ(prefsavenint("a", "b", 1), 1);
    EXPECT_EQ(prefgetnint("a", "b", 42), 42);
    EXPECT_EQ(write_prefs(), 1);
}

TEST_F(PrefsTest, DirectoriesFollowTheUmask) {
    const mode_t old = umask(077);
    open_prefs();
    // The mask belongs to the whole process, so it is put back before the first assertion that
    // could leave the test.
    umask(old);
    struct stat st {};
    ASSERT_EQ(stat(dir_.c_str(), &st), 0);
    // 0777 with the bits of 077 removed leaves 0700.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(PrefsScrambler, LengthsAndAcceptance) {
    const std::string t79(79, 'p');
    char a[200], b[200], out[100];
    ASSERT_EQ(pfencrypt(a, t79.c_str()), 0);
    EXPECT_EQ(std::string(a).size(), 170u);
    EXPECT_EQ(std::string(a).find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(pfencrypt(b, std::string(80, 'p').c_str()), 1);
    ASSERT_EQ(pfencrypt(b, t79.c_str()), 0);
    // The same text scrambled twice gives different digits, yet both forms decrypt to it. Callers
    // cannot compare scrambled forms to find out whether two texts are equal.
    EXPECT_STRNE(a, b);
    ASSERT_EQ(pfdecrypt(out, a), 0);
    EXPECT_EQ(out, t79);
    ASSERT_EQ(pfdecrypt(out, b), 0);
    EXPECT_EQ(out, t79);
    ASSERT_EQ(pfencrypt(a, ""), 0);
    ASSERT_EQ(pfdecrypt(out, a), 0);
    EXPECT_STREQ(out, "");
    std::string upper = b;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Refused in turn: a form one digit short, upper-case digits, a form that is too short, and
    // one of 174 digits, which is longer than the 170 of the longest text.
    for (const std::string& bad : {std::string(b).substr(1), upper, std::string("00112233"), std::string(174, '0')})
        EXPECT_EQ(pfdecrypt(out, bad.c_str()), 1) << bad;
}

// The pref command, its output captured.
class PrefCmd : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        ASSERT_TRUE(scratch_.make("prefcmd_test"));
        root_ = scratch_.path();
        procenv.tmpdir = root_;
    }
    // The slots are global, so handles a test left open are closed and nulled here. The loop
    // variable is a reference to the pointer so that the assignment reaches the array.
    void TearDown() override {
        for (auto*& h : preffiles.indir) {
            if (h) prefclose(h);
            h = nullptr;
        }
        RoutedStreamTest::TearDown();
    }
    // prefcmd takes its words from the tokenizer, so settok must run first. The line is kept in a
    // member, with its own terminator, so the text outlives the argument.
    int run(const std::string& args) {
        line_ = args;
        line_.push_back('\0');
        settok(line_.data());
        return prefcmd();
    }
    // The printed text with wrapped long lines joined again.
    std::string joined() {
        std::string out = printed();
        for (std::size_t w; (w = out.find("\n> ")) != std::string::npos;) out.erase(w, 3);
        return out;
    }
    testsup::scratch_dir scratch_;
    testsup::value_guard<std::string> keep_tmpdir_{procenv.tmpdir};
    std::string root_, line_;
};

TEST_F(PrefCmd, EncryptDecrypt) {
    EXPECT_EQ(run("encrypt " + std::string(79, 'x')), 0);
    const std::string out = joined();
    const std::size_t nl = out.find('\n');
    ASSERT_NE(nl, std::string::npos);
    // The output is the digits between bars, then the digits alone. With 170 digits the first line
    // end is at 172 and the whole output has 344 characters, so 344 - 172 - 2 = 170 are taken,
    // without the last line end.
    const std::string hex = out.substr(nl + 1, out.size() - nl - 2);
    EXPECT_EQ(hex.size(), 170u);
    EXPECT_EQ(out.substr(0, nl), "|" + hex + "|");
    EXPECT_EQ(run("decrypt " + hex), 0);
    EXPECT_EQ(joined(), "|" + std::string(79, 'x') + "|\n");
    EXPECT_EQ(run("encrypt " + std::string(80, 'x')), 4039);
    EXPECT_EQ(printed(), "FAILURE\n");
    EXPECT_EQ(run("decrypt abc"), 4039);
    EXPECT_EQ(run("decrypt ABCDEFABCDEF"), 4039);
}

TEST_F(PrefCmd, SlotsSaveGetWrite) {
    EXPECT_EQ(run("get 0 a b"), 0);
    // Reading from a slot that was never opened is no error; it prints an empty value.
    EXPECT_EQ(printed(), "||\n");
    EXPECT_EQ(run("open " + root_ + " my.rc"), 0);
    const std::string opened = printed();
    EXPECT_NE(opened.find("prefopen(basedir, basename) = "), std::string::npos);
    EXPECT_NE(opened.find("(refer to as 0)"), std::string::npos);
    EXPECT_EQ(run("save 0 sec \"my key\" \"a value\""), 0);
    EXPECT_EQ(run("get 0 sec my_key"), 0);
    EXPECT_EQ(run("cache 0"), 0);
    // cpos is the space used by the strings with their terminators: 4 for "sec", 7 for "my_key"
    // and 8 for "a value" make 19. The first line comes from the get before it, whose output had
    // not been collected.
    EXPECT_EQ(printed(), "|a value|\nn=1  cpos=19\n0. 0 |sec| |my_key| |a value|\n");
    EXPECT_EQ(run("write 0"), 0);
    EXPECT_EQ(printed(), "");
    std::ifstream in(root_ + "/my.rc");
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "sec my_key a value");
    EXPECT_EQ(run("close 0"), 0);
    EXPECT_EQ(preffiles.indir[0], nullptr);
    // The refused forms are no subcommand, an unknown one, slot number 3, a get without its key,
    // and a surplus word after dump.
    for (const char* bad : {"", "nosuch", "get 3 a b", "get 0 a", "dump 0 extra"}) EXPECT_EQ(run(bad), 198) << bad;
}

}  // namespace
}  // namespace talvo
