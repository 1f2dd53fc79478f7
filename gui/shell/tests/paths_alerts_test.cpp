// The program's path layer and alerts: name conversion, absolute names,
// folders, the message bigalert builds and the answers of its panels.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/base/pathlayer.h"
#include "gui/kit/tvkit.h"
#include "gui/base/alerts.h"
#include "gui/base/pathlayer.h"

namespace fs = std::filesystem;
using namespace talvo::gui;

namespace {

// A fresh working folder with a subfolder "sub" and the file "a:b.dta".
class in_folder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the X's in place, so the template has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/tv_paths_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // Taken before the change of folder, which holds for the whole process; TearDown goes back
        // to it.
        old_ = fs::current_path();
        fs::current_path(dir_);
        fs::create_directory("sub");
        // The unnamed stream closes at the end of the statement, so the file is on disk before a
        // test body runs.
        std::ofstream("a:b.dta") << "x";
        std::ofstream("file") << "x";
    }
    void TearDown() override {
        // Step out first: removing the folder while it is still the working one would leave the
        // process without a valid current folder.
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    // Asked anew at each call; the slash is added because current_path() gives none at the end,
    // while the expected folder names have one.
    std::string cwd() const { return fs::current_path().string() + "/"; }
    fs::path dir_, old_;
};

// HOME must be set, as a std::string cannot be made from a null pointer.
std::string home() { return std::getenv("HOME"); }

}  // namespace

TEST_F(in_folder, Talvo2applefnForms) {
    struct row {
        const char* name;
        std::string want;
    };
    // Filled inside the test because cwd() is only right after SetUp. The disk decides some rows:
    // "a:b.dta" was created and keeps its colon, "a:c.dta" was not and becomes "a/c.dta". A
    // leading colon means relative to the working folder, and a second one goes up a level.
    const row rows[] = {
        {" ", cwd()},
        {"~", home() + "/"},
        {"~\\x.dta", home() + "/x.dta"},
        {"~root:tv_none.dta", "/root/tv_none.dta"},  // "~user": that user's home
        {"a\\b:c", "a/b/c"},
        {"sub", "sub/"},             // an existing folder gains '/'
        {"file", "file"},            // a file does not
        {"sub\\t1.dta", "sub/t1.dta"},
        {"a:b.dta", "a:b.dta"},      // exists as written: taken as written
        {"a:c.dta", "a/c.dta"},
        {":", "./"},                 // left to hfs2posix alone
        {":sub:t1", "sub/t1"},
        {"::tv_none_here", "../tv_none_here"},
        {"\xC3\xA9.dta", "\xC3\xA9.dta"},
        {"/abs\\x", "/abs/x"},
    };
    for (const row& r : rows) EXPECT_EQ(talvo::gui::talvo2applefn(r.name), r.want) << "name \"" << r.name << "\"";
}

TEST_F(in_folder, Talvo2fullpathJoinsTheWorkingFolder) {
    EXPECT_EQ(talvo::gui::talvo2fullpath("sub:t1.dta"), cwd() + "sub/t1.dta");
    // ".." is folded in the text of the name; no file "x" has to exist.
    EXPECT_EQ(talvo::gui::talvo2fullpath("sub/../x"), cwd() + "x");
    EXPECT_EQ(talvo::gui::talvo2fullpath("\xC3\xA9.dta"), cwd() + "\xC3\xA9.dta");  // bytes kept
    EXPECT_EQ(talvo::gui::talvo2fullpath("/etc/passwd"), "/etc/passwd");
    // A name over the limit gives an empty string, not a shortened path that could mean another
    // file.
    EXPECT_EQ(talvo::gui::talvo2fullpath(std::string(600, 'x').c_str()), "");  // too long for the engine
}

TEST_F(in_folder, EngineCallsGoThroughTheInstalledLayer) {
    // A copy, not a reference: the last line assigns it back so that later tests meet the layer
    // they expect.
    const talvo::path_hooks saved = talvo::pathlayer();
    // The console's layer takes names as written.
    EXPECT_EQ(talvo::talvo2applefn("sub\\t1"), "sub\\t1");
    EXPECT_FALSE(talvo::ismacsep(':'));
    talvo::gui::install_pathlayer();
    // O_EXCL fails on an existing file, so a valid descriptor shows that this call created it.
    const int fd = talvo::macopen3("sub:t1.dta", O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_TRUE(fs::exists("sub/t1.dta"));
    // Created with a colon, erased with a backslash: both spellings must reach sub/t1.dta.
    EXPECT_EQ(talvo::apple_erase("sub\\t1.dta"), 0);
    EXPECT_FALSE(fs::exists("sub/t1.dta"));
    EXPECT_EQ(talvo::set_apple_cd(":sub"), 0);
    std::string cd;
    ASSERT_TRUE(talvo::get_apple_cd(cd));
    EXPECT_EQ(cd, (dir_ / "sub").string() + "/");
    EXPECT_TRUE(talvo::ismacsep('\\'));
    talvo::pathlayer() = saved;
}

TEST(PathLayerFolders, DataFolderAbbreviatedInsideHome) {
    const std::string h = home();
    const std::string data = h + "/tv_paths_data_test";
    fs::create_directories(data);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    std::string out;
    // The last argument asks for the "~" form; with false the same folder comes back in full.
    EXPECT_EQ(talvo::gui::mac_find_folder_of_type(out, "asup", true), 0);
    EXPECT_EQ(out, "~/tv_paths_data_test/");
    EXPECT_EQ(talvo::gui::mac_find_folder_of_type(out, "asup", false), 0);
    EXPECT_EQ(out, data + "/");
    unsetenv("XDG_DATA_HOME");
    // Removes only an empty folder, so this also relies on the lookups leaving nothing inside.
    fs::remove(data);
    // The program's own folder: the folder of this executable.
    std::string app;
    // False is the success here, unlike get_apple_cd above.
    EXPECT_FALSE(talvo::gui::mac_get_talvo_dir(app));
    // The name is appended directly, so the folder must end in a slash.
    EXPECT_TRUE(fs::exists(app + "gui_paths_alerts_tests"));
}

TEST(Bigalert, MessageSplitsAfterTheFirstSentence) {
    struct row {
        const char *t1, *t2, *t3, *t4;
        const char *headline, *explanation;
    };
    // The split needs the mark at the end of the first text: "Version 2.0 is out. Enjoy" stays
    // whole. Spaces after the mark are dropped, but a tab there prevents the split, and then
    // nothing is trimmed. A second text starting with a blank is left out, and a third of a single
    // blank becomes a line break.
    const row rows[] = {
        {"Done.", "All went well", nullptr, nullptr, "Done.", "All went well"},
        {"Version 2.0 is out. Enjoy", nullptr, nullptr, nullptr, "Version 2.0 is out. Enjoy", ""},
        {"Really?", " left out", "third", "fourth", "Really?", "third fourth"},
        {"Stop!", "Two", " ", "lines", "Stop!", "Two\nlines"},
        {"Note.", "Two", "", "four", "Note.", "Two four"},  // an empty third still gives the blank
        {"Note.", "Two", nullptr, "four", "Note.", "Twofour"},
        {"Note.", "", "three", "four", "Note.", ""},  // without a second text no others
        {"No mark here", "at all", nullptr, nullptr, "No mark here at all", ""},
        {"End.", nullptr, nullptr, nullptr, "End.", ""},
        {"Tabs.\t", "x \t", nullptr, nullptr, "Tabs.\t x \t", ""},
        {"Lead.   ", "x\t", nullptr, nullptr, "Lead.", "x"},
    };
    for (const row& r : rows) {
        const alert_message m = bigalert_message(r.t1, r.t2, r.t3, r.t4);
        EXPECT_EQ(m.headline, r.headline) << r.t1;
        EXPECT_EQ(m.explanation, r.explanation) << r.t1;
    }
}

TEST(Bigalert, StopboxWords) {
    struct row {
        const char* word;
        int type;
    };
    // -1 means no match. Too short an abbreviation ("s", "a") fails, and so does a longer word
    // that merely starts like a known one ("stopper").
    const row rows[] = {{"c", 1},  {"note", 1}, {"n", 1},  {"r", 3},  {"rusure", 3}, {"ag", 3},
                        {"a", -1}, {"ab", 4},   {"st", 0}, {"s", -1}, {"stopper", -1}, {"", -1}};
    for (const row& r : rows) EXPECT_EQ(stopbox_type(r.word), r.type) << r.word;
}

TEST(Bigalert, AnswersOfThePanels) {
    char tmpl[] = "/tmp/tv_alerts_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    setenv("TALVO_GUI_OUT", tmpl, 1);
    // Answers are button titles and must be queued before the call that opens the panel, since
    // nobody is there to click.
    tvkit::queue_answer("No");
    EXPECT_EQ(bigalert(kAlertAsk, "Sure?"), 1);
    tvkit::queue_answer("Yes");
    EXPECT_EQ(bigalert(kAlertAskToo, "Sure?"), 0);
    // No answer is queued for the stop and note panels; their results differ all the same, 1 and
    // 0.
    EXPECT_EQ(bigalert(kAlertStop, "Stop."), 1);
    EXPECT_EQ(bigalert(kAlertNote, "Note."), 0);
    EXPECT_EQ(bigalert(9, "Nothing."), 0);  // shows nothing
    tvkit::queue_answer("Don't Save");
    EXPECT_EQ(TVAlertPanels::sharedInstance().askSaveChanges("Save?"), -1);
    // A set flag returns true at once, so no answer is queued; one left over would go to a later
    // panel.
    std::uint8_t flag = 1;
    EXPECT_TRUE(TVAlertPanels::sharedInstance().dontAskAgainWithMessage("Replace?", "", &flag));  // not asked
    flag = 0;
    tvkit::queue_answer("No");
    EXPECT_FALSE(TVAlertPanels::sharedInstance().dontAskAgainWithMessage("Replace?", "", &flag));
    std::ifstream log(std::string(tmpl) + "/alerts.txt");
    std::string line;
    int lines = 0;
    while (std::getline(log, line)) ++lines;
    // One line per panel shown: two questions, stop, note, save and the second "Replace?". Type 9
    // and the call with the flag set add none.
    EXPECT_EQ(lines, 6);
    unsetenv("TALVO_GUI_OUT");
    fs::remove_all(tmpl);
}
