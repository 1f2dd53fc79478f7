// The system directories and macros: the search for the installation
// directory, the directories derived from it, the system macros, the
// function-key texts, and the clock and file tests they use.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/unit/test_support.h"
#include "engine/core/base/clock.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/fileexists.h"
#include "engine/core/base/macros.h"
#include "engine/core/startup.h"
#include "engine/core/sysdirs.h"
#include "engine/net/user_sysdir.h"

namespace talvo {
namespace {

using testsup::env_guard;

namespace fs = std::filesystem;

// Checks how the program finds its directories and what it derives from them. Each fixture test
// works in a fresh temporary tree and steers the code through environment variables such as HOME,
// PATH and SYSDIR_TALVO. The global sysdirs.sysdir_talvo links the steps: get_talvo_dir() fills
// it, setsysdirs() builds the other directories from it, and initkeys() defines the macros only if
// that succeeds. The fixture saves and restores this global and the working directory, and opens
// the macro store around each test. The clock and file tests need none of this and stand outside
// the fixture.
class Sysdirs : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/talvo_sysdirs_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldcwd_ = cwd;
        // The tests overwrite the global installation directory, so its value is kept for
        // TearDown().
        std::strcpy(saved_talvo_, sysdirs.sysdir_talvo);
        dminit();
    }
    void TearDown() override {
        dmshutdown();
        std::strcpy(sysdirs.sysdir_talvo, saved_talvo_);
        // Goes back before the tree is deleted, since SearchOrder moves into a directory below
        // root_ and the process would otherwise be left in a removed one.
        if (chdir(oldcwd_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << oldcwd_;
        fs::remove_all(root_);
    }
    // A directory below the root, with the marker file when asked.
    std::string dir(const std::string& name, bool marker) {
        const std::string d = root_ + "/" + name;
        // Makes missing parents too and accepts a directory that is already there, so dir("cwd",
        // false) after dir("cwd/rel", true) just returns the path.
        fs::create_directories(d);
        // The marker is an empty file; the tests rely on its presence, not on any content.
        if (marker) std::fclose(std::fopen((d + "/istalvo.100").c_str(), "w"));
        return d;
    }
    std::string value(const char* name) {
        // An undefined macro gives a null pointer, which is turned into a visible text so that it
        // cannot be confused with an empty macro.
        const char* p = macptr(name);
        return p ? p : "<undefined>";
    }

    std::string root_, oldcwd_;
    char saved_talvo_[kSysdirSize];
};

TEST_F(Sysdirs, SearchOrder) {
    const std::string inst = dir("inst", true);
    const std::string other = dir("other", true);
    const std::string empty = dir("empty", false);
    const std::string tilde = dir("home/sub", true);
    const std::string rel = dir("cwd/rel", true);
    // The installation directory written with "/." steps up to 498 and 500
    // characters.
    std::string fits = inst;
    while (fits.size() < 498) fits += fits.size() + 2 <= 498 ? "/." : "/";
    // The root has 25 characters and inst 30, so 234 steps of "/." make fits exactly 498, or 499
    // with its closing slash. Each step names the same directory, so the marker is still found
    // there. With 500 characters, over is refused for its length alone.
    const std::string over = fits + "/.";
    // 499 characters. As a PATH element it ends the search, so the valid directory after it is not
    // reached and the current directory is returned with code 1.
    const std::string longel = "/" + std::string(498, 'p');
    env_guard home("HOME", (root_ + "/home").c_str());
    // The relative element "rel" and the fallback are both resolved against this directory.
    ASSERT_EQ(chdir(dir("cwd", false).c_str()), 0);
    struct Case {
        const char* what;
        std::string sysdir;  // "" unsets SYSDIR_TALVO
        std::string path;
        int rc;
        std::string found;
    } cases[] = {
        {"SYSDIR_TALVO with marker, no slash", inst, other, 0, inst + "/"},
        {"SYSDIR_TALVO with its slash", inst + "/", other, 0, inst + "/"},
        {"SYSDIR_TALVO without marker goes on", empty, empty + ":" + other, 0, other + "/"},
        {"SYSDIR_TALVO of 499 characters with its slash", fits, other, 0, fits + "/"},
        {"SYSDIR_TALVO over 499 characters is skipped", over, other, 0, other + "/"},
        {"blanks and empty elements skipped", "", " ::  " + other + "  :" + inst, 0, other + "/"},
        {"relative element completed", "", "rel", 0, root_ + "/cwd/rel/"},
        {"~ expanded", "", "~/sub", 0, tilde + "/"},
        {"long element ends the walk", "", longel + ":" + other, 1, root_ + "/cwd/"},
        {"none: current directory, 1", "", empty, 1, root_ + "/cwd/"},
    };
    for (const auto& c : cases) {
        env_guard s("SYSDIR_TALVO", c.sysdir.empty() ? nullptr : c.sysdir.c_str());
        env_guard p("PATH", c.path.c_str());
        // Emptied for each case, so that a directory found by the case before cannot pass for a
        // new result.
        sysdirs.sysdir_talvo[0] = '\0';
        EXPECT_EQ(get_talvo_dir(), c.rc) << c.what;
        EXPECT_EQ(std::string(sysdirs.sysdir_talvo), c.found) << c.what;
    }
    // The current directory is the last place looked at.
    std::fclose(std::fopen((root_ + "/cwd/istalvo.100").c_str(), "w"));
    env_guard s("SYSDIR_TALVO", nullptr);
    env_guard p("PATH", empty.c_str());
    EXPECT_EQ(get_talvo_dir(), 0);
    EXPECT_EQ(std::string(sysdirs.sysdir_talvo), root_ + "/cwd/");
}

TEST_F(Sysdirs, PathElementsAndSuffixes) {
    char buf[kSysdirSize];
    // Each call copies one element and returns the place to go on from. Outer blanks are trimmed,
    // the inner one in "a b" stays, the empty element between the colons is skipped, and null
    // means nothing is left.
    const char* rest = getunixpathel("  a b  :: c", buf);
    ASSERT_NE(rest, nullptr);
    EXPECT_STREQ(buf, "a b");
    rest = getunixpathel(rest, buf);
    ASSERT_NE(rest, nullptr);
    EXPECT_STREQ(buf, "c");
    EXPECT_EQ(getunixpathel(rest, buf), nullptr);
    // Null also reports an element that is too long: 499 characters fail and 498 pass.
    EXPECT_EQ(getunixpathel(std::string(499, 'q').c_str(), buf), nullptr);
    EXPECT_NE(getunixpathel(std::string(498, 'q').c_str(), buf), nullptr);

    std::string s(497, 'd');
    std::strcpy(buf, s.c_str());
    // Adds a closing slash if there is none: 497 characters become 498. A text of 498 without a
    // slash is refused with 1 and left as it was.
    EXPECT_EQ(fixlastchar(buf), 0);
    EXPECT_EQ(std::strlen(buf), 498u);
    EXPECT_EQ(fixlastchar(buf), 0);  // already has one
    s.assign(498, 'd');
    std::strcpy(buf, s.c_str());
    EXPECT_EQ(fixlastchar(buf), 1);
    EXPECT_EQ(std::strlen(buf), 498u);
}

TEST_F(Sysdirs, DerivedDirectories) {
    const std::string home = dir("home", false);
    env_guard h("HOME", home.c_str());
    // With XDG_DATA_HOME unset, the user folder falls back to .local/share below HOME.
    env_guard nox("XDG_DATA_HOME", nullptr);
    std::strcpy(sysdirs.sysdir_talvo, "/usr/local/talvo10/");
    ASSERT_EQ(setsysdirs(), 0);
    const std::string user = home + "/.local/share/talvo";
    EXPECT_TRUE(fs::is_directory(user));
    const std::string tilde = "~/.local/share/talvo";
    EXPECT_STREQ(sysdirs.sysdir_base, "/usr/local/talvo10/ado/base/");
    // The site directory lies beside the installation, not in it: the last element of
    // /usr/local/talvo10/ is dropped before "ado/" is added.
    EXPECT_STREQ(sysdirs.sysdir_site, "/usr/local/ado/");
    EXPECT_STREQ(sysdirs.sysdir_updates, "/usr/local/talvo10/ado/updates/");
    EXPECT_EQ(std::string(sysdirs.sysdir_plus), tilde + "/ado/plus/");
    EXPECT_EQ(std::string(sysdirs.sysdir_personal), tilde + "/ado/personal/");
    EXPECT_STREQ(sysdirs.sysdir_oldplace, "~/ado/");
    // The tvbplus directory is taken only when it exists.
    fs::create_directories(user + "/ado/tvbplus");
    // The choice between plus and tvbplus is made at each call, so a second call is needed to
    // notice the new directory.
    ASSERT_EQ(setsysdirs(), 0);
    EXPECT_EQ(std::string(sysdirs.sysdir_plus), tilde + "/ado/tvbplus/");

    // The installation directory may have 486 characters, not 487.
    std::string t = "/" + std::string(484, 't') + "/";
    std::strcpy(sysdirs.sysdir_talvo, t.c_str());
    EXPECT_EQ(setsysdirs(), 0);
    // One more character makes 487. At 486, the 12 characters of "ado/updates/" bring the longest
    // derived name to 498.
    t.insert(1, "t");
    std::strcpy(sysdirs.sysdir_talvo, t.c_str());
    // Cleared so that the check below can show that a refused call writes nothing here.
    sysdirs.sysdir_base[0] = '\0';
    EXPECT_EQ(setsysdirs(), 1);
    EXPECT_STREQ(sysdirs.sysdir_base, "");

    char parent[kSysdirSize];
    // Drops the last element and keeps the slash before it; the root has no parent and stays "/".
    removeadir(parent, "/a/b/c");
    EXPECT_STREQ(parent, "/a/b/");
    removeadir(parent, "/");
    EXPECT_STREQ(parent, "/");
}

TEST_F(Sysdirs, SystemMacros) {
    env_guard h("HOME", (root_ + "/home").c_str());
    const unsigned char oldkb = startup.nokbrd;
    std::strcpy(sysdirs.sysdir_talvo, "/usr/local/talvo10/");
    {
        env_guard a("S_ADO", nullptr);
        // With nokbrd at 1 the mode macro says "batch"; with 0, further down, S_MODE is not
        // defined at all.
        startup.nokbrd = 1;
        ASSERT_EQ(initkeys(), 0);
    }
    EXPECT_EQ(value("S_OS"), "Unix");
    EXPECT_EQ(value("S_MODE"), "batch");
    EXPECT_EQ(value("S_ADO"), "UPDATES;BASE;SITE;.;PERSONAL;PLUS;OLDPLACE");
    EXPECT_EQ(value("S_CONSOLE"), "console");
    EXPECT_EQ(value("S_level"), "95");
    EXPECT_EQ(value("F2"), "#review;");
    EXPECT_EQ(value("F1"), "help ");
    EXPECT_EQ(value("F4"), "<undefined>");

    // Starts again with an empty macro store, as S_MODE from the first run would otherwise still
    // be defined.
    dmshutdown();
    dminit();
    {
        env_guard a("S_ADO", "  mine;BASE ");
        startup.nokbrd = 0;
        ASSERT_EQ(initkeys(), 0);
    }
    // A value from the environment replaces the whole default list and is kept as written, blanks
    // included.
    EXPECT_EQ(value("S_ADO"), "  mine;BASE ");
    EXPECT_EQ(value("S_MODE"), "<undefined>");

    // No macros when the directories cannot be set.
    dmshutdown();
    dminit();
    // 492 characters, over the limit of 486 tested above, so initkeys() fails before S_OS is
    // defined.
    std::strcpy(sysdirs.sysdir_talvo, ("/" + std::string(490, 't') + "/").c_str());
    EXPECT_EQ(initkeys(), 1);
    EXPECT_EQ(value("S_OS"), "<undefined>");
    startup.nokbrd = oldkb;
}

TEST_F(Sysdirs, FunctionKeyTextsAreCut) {
    char buf[kFkeySize];
    macresave("F5", std::string(400, 'k').c_str());
    // The return value is the length of the text copied: 400 characters are cut to 301, the nine
    // of "describe;" arrive whole, and an undefined key gives 0 and an empty buffer.
    EXPECT_EQ(loadfkey(5, buf), 301);
    macresave("F6", "describe;");
    EXPECT_EQ(loadfkey(6, buf), 9);
    EXPECT_STREQ(buf, "describe;");
    EXPECT_EQ(loadfkey(9, buf), 0);
    EXPECT_STREQ(buf, "");
}

TEST_F(Sysdirs, UserDirectoryNeedsAHome) {
    env_guard nox("XDG_DATA_HOME", nullptr);
    {
        dir("h2", false);
        // HOME ends in a slash here, which must neither prevent the "~" form nor double the slash
        // after it.
        env_guard h("HOME", (root_ + "/h2/").c_str());
        // Under the home directory the folder is written with "~"; the data
        // folders made for it are the user's own.
        EXPECT_EQ(user_get_sysdir(), "~/.local/share/talvo");
        EXPECT_TRUE(fs::is_directory(root_ + "/h2/.local/share/talvo"));
        EXPECT_EQ(fs::status(root_ + "/h2/.local").permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_EQ(fs::status(root_ + "/h2/.local/share/talvo").permissions() & fs::perms::others_write,
                  fs::perms::none);
    }
    {
        // A home directory that does not exist is not made.
        env_guard h("HOME", (root_ + "/gone").c_str());
        // The name is returned even though nothing could be made, so a result from this call does
        // not prove that the folder exists.
        EXPECT_EQ(user_get_sysdir(), "~/.local/share/talvo");
        EXPECT_FALSE(fs::exists(root_ + "/gone"));
    }
    {
        // A home directory of two characters is never abbreviated.
        env_guard h("HOME", "/q");
        EXPECT_EQ(user_sysdir_path(), "/q/.local/share/talvo");
    }
    {
        // XDG_DATA_HOME, when absolute, is the data folder: written with "~"
        // below the home directory, and in full elsewhere, where only the
        // folder of the system is made in it.
        dir("h3", false);
        dir("xdg", false);
        env_guard h("HOME", (root_ + "/h3").c_str());
        {
            env_guard x("XDG_DATA_HOME", (root_ + "/h3/data/").c_str());
            EXPECT_EQ(user_get_sysdir(), "~/data/talvo");
            EXPECT_TRUE(fs::is_directory(root_ + "/h3/data/talvo"));
        }
        {
            env_guard x("XDG_DATA_HOME", (root_ + "/xdg").c_str());
            EXPECT_EQ(user_get_sysdir(), root_ + "/xdg/talvo");
            EXPECT_TRUE(fs::is_directory(root_ + "/xdg/talvo"));
        }
        {
            env_guard x("XDG_DATA_HOME", (root_ + "/xdg/none/deeper").c_str());
            // The parent of the data folder is missing here, so nothing is created, yet the full
            // name still comes back.
            EXPECT_EQ(user_get_sysdir(), root_ + "/xdg/none/deeper/talvo");
            EXPECT_FALSE(fs::exists(root_ + "/xdg/none"));
        }
        {
            // a relative value is ignored
            env_guard x("XDG_DATA_HOME", "rel/data");
            EXPECT_EQ(user_sysdir_path(), "~/.local/share/talvo");
        }
    }
    {
        // The login name of the real user, cut to 31 characters.
        char name[32];
        getusername(name);
        const passwd* pw = getpwuid(getuid());
        // An account without a passwd entry is expected to give an empty name.
        const std::string want = pw ? std::string(pw->pw_name).substr(0, 31) : std::string();
        EXPECT_EQ(std::string(name), want);
    }
}

TEST(Clock, DatesAndTimes) {
    char buf[kWdateSize];
    struct Case {
        int m, d, y, rc;
        const char* text;
    } cases[] = {
        {1, 1, 2010, 0, " 1 Jan 2010"},
        {12, 31, -999, 0, "31 Dec -999"},
        {13, 1, 2010, 1, " invld date"},
        {0, 1, 2010, 1, " invld date"},
        {1, 0, 2010, 1, " invld date"},
        {1, 32, 2010, 1, " invld date"},
        {1, 1, 10000, 1, " invld date"},
        {1, 1, -1000, 1, " invld date"},
    };
    for (const auto& c : cases) {
        // Valid and invalid dates both fill 11 characters: two for the day, three for the month,
        // four for the year and two blanks. The years 10000 and -1000 would need five, and are
        // refused with 1.
        EXPECT_EQ(mkwdate(buf, c.m, c.d, c.y), c.rc);
        EXPECT_STREQ(buf, c.text) << c.m << " " << c.d << " " << c.y;
    }
    timerecdf a, b;
    // With 0 as second argument the hour is expected to be 0 whatever the time of day, while secs
    // and millis are still usable. With 1 the calendar fields are filled as well.
    gettime(&a, 0);
    gettime(&b, 1);
    EXPECT_EQ(a.hour, 0);
    EXPECT_GE(b.secs, a.secs);
    EXPECT_GE(b.month, 1);
    EXPECT_LE(b.month, 12);
    EXPECT_GE(b.year, 2020);
    EXPECT_LT(a.millis, 1000);
}

TEST(FileExists, FilesAndDirectories) {
    char tmpl[] = "/tmp/talvo_exists_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string d = tmpl;
    const std::string f = d + "/f";
    std::fclose(std::fopen(f.c_str(), "w"));
    EXPECT_EQ(realfileexists(f.c_str()), 1);
    // Each function accepts only its own kind: an existing path of the other kind gives 0, just
    // like a missing one.
    EXPECT_EQ(realfileexists(d.c_str()), 0);  // a directory is not a file
    EXPECT_EQ(realfileexists((d + "/none").c_str()), 0);
    EXPECT_EQ(realdirexists(d.c_str()), 1);
    EXPECT_EQ(realdirexists(f.c_str()), 0);
    EXPECT_EQ(realdirexists(""), 0);
    fs::remove_all(d);
}

}  // namespace
}  // namespace talvo
