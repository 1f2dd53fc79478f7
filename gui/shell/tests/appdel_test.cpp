// The application delegate's and the main toolbar's tables: file paths as
// command arguments, the files of the command line, folding the status line,
// the status texts, and the open-files socket.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/core/startup.h"
#include "engine/lang/tempnames.h"
#include "engine/output/output.h"
#include "gui/base/appdelegate.h"
#include "gui/kit/tests/test_app.h"
#include "gui/kit/tvkit.h"
#include "gui/shell/maintoolbar.h"
#include "gui/shell/prefstore.h"
#include "gui/textwin/cmdwin.h"

namespace {

using talvo::gui::textwin::path_argument;

// The one application of the process, made by the first test that needs it.
tvkit::application& the_app() {
    return tvkit_tests::test_app("t");
}

TEST(PathArgument, QuotesAndRefusals) {
    struct row {
        std::string path, want;
        bool refused;
    };
    const row rows[] = {
        {"/d/a.dta", "\"/d/a.dta\"", false},
        {"/d/a b.dta", "\"/d/a b.dta\"", false},
        // A quote needs compound quotes; a quote and a line end would run
        // the text after them as a second command.
        {"/d/x\"y.dta", "`\"/d/x\"y.dta\"'", false},
        {"/d/$HOME.dta", "\"/d/\\$HOME.dta\"", false},
        {"/d/`x'.dta", "\"/d/\\`x'.dta\"", false},
        {"/d/x\"\n!rm -rf ~\n.dta", "", true},
        {"/d/a\rb.dta", "", true},
        {std::string("/d/a\0b.dta", 10), "", true},
        {"/d/a\xff.dta", "", true},
        {"/d/x\"'y.dta", "", true},
    };
    for (const row& r : rows) {
        std::string why;
        EXPECT_EQ(path_argument(r.path, &why), r.want) << r.path;
        EXPECT_EQ(why.empty(), !r.refused) << r.path;
    }
}

TEST(StatusLine, FoldingKeepsTheTopEdge) {
    // A 77-point window: 55 of content and a 22-point title bar.
    const tvkit::rect f{10, 500, 437, 77};
    const tvkit::rect folded = talvo::gui::folded_frame(f, 22, false);
    EXPECT_EQ(folded.h, 56);
    EXPECT_EQ(folded.y + folded.h, f.y + f.h);
    const tvkit::rect back = talvo::gui::folded_frame(folded, 22, true);
    EXPECT_EQ(back.h, 77);
    EXPECT_EQ(back.y, f.y);
    EXPECT_EQ(back.x, f.x);
}

TEST(CommandLine, FilesAloneAreAnOpenRequest) {
    char dir[] = "/tmp/appdelXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string a = std::string(dir) + "/a.dta", b = std::string(dir) + "/b.do";
    std::ofstream(a) << "x";
    std::ofstream(b) << "x";
    std::string p0 = "talvo-gui", missing = std::string(dir) + "/none.dta", opt = "-q";
    auto args = [](std::vector<std::string>& v) {
        std::vector<char*> out;
        for (auto& s : v) out.push_back(s.data());
        return out;
    };
    std::vector<std::string> v1{p0, a, b}, v2{p0, opt, a}, v3{p0, a, missing}, v4{p0, dir};
    auto c1 = args(v1), c2 = args(v2), c3 = args(v3), c4 = args(v4);
    EXPECT_EQ(talvo::gui::command_line_files(3, c1.data()), (std::vector<std::string>{a, b}));
    EXPECT_TRUE(talvo::gui::command_line_files(3, c2.data()).empty());  // options of its own
    EXPECT_TRUE(talvo::gui::command_line_files(3, c3.data()).empty());  // not a file: a command
    EXPECT_TRUE(talvo::gui::command_line_files(2, c4.data()).empty());  // a folder
    std::remove(a.c_str());
    std::remove(b.c_str());
    rmdir(dir);
}

TEST(StatusLine, NoneShowsTheFolderAndKeepsTheText) {
    char buf[talvo::gui::kCurstatSize];
    std::memset(buf, 'x', sizeof buf);
    // No toolbar yet: nothing happens.
    talvo::gui::getcurstat(buf);
    EXPECT_EQ(buf[0], 'x');
    talvo::gui::drawstatus("nothing");
    the_app();
    talvo::gui::setupMainToolbar();
    auto* c = talvo::gui::TVMainToolbarController::sharedInstance();
    ASSERT_NE(c, nullptr);
    talvo::gui::drawstatus("Percent complete: 40");
    EXPECT_EQ(c->statusText(), "Percent complete: 40");
    talvo::gui::drawstatus(nullptr);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(c->statusText(), std::string(cwd) + "/");
    talvo::gui::getcurstat(buf);
    EXPECT_STREQ(buf, "Percent complete: 40");
    // A text longer than the field keeps its first 498 characters.
    talvo::gui::drawstatus(std::string(600, 'a').c_str());
    talvo::gui::getcurstat(buf);
    EXPECT_EQ(std::strlen(buf), 498u);
    // The engine's progress texts show there: a line begun and continued,
    // its end giving the folder back; a text alone, and none.
    talvo::entertainbegin("receiving");
    talvo::entertaincont(" 50%");
    EXPECT_EQ(c->statusText(), "receiving 50%");
    talvo::entertainend();
    EXPECT_EQ(c->statusText(), std::string(cwd) + "/");
    talvo::gui::getcurstat(buf);
    EXPECT_STREQ(buf, "receiving 50%");
    talvo::entertain("looking up host...");
    EXPECT_EQ(c->statusText(), "looking up host...");
    talvo::entertain("");
    EXPECT_EQ(c->statusText(), std::string(cwd) + "/");
    // Closed while the application lives (never by the ending process's
    // destructors, whose order is not the toolbar's): nothing shows again.
    talvo::gui::closeMainToolbar();
    EXPECT_EQ(talvo::gui::TVMainToolbarController::sharedInstance(), nullptr);
    talvo::gui::drawstatus("gone");
    std::memset(buf, 'x', sizeof buf);
    talvo::gui::getcurstat(buf);
    EXPECT_EQ(buf[0], 'x');
}

// The output of a shell command line, its last line end taken off.
std::string shell_output(const char* cmd) {
    std::string out;
    if (FILE* p = popen(cmd, "r")) {
        char b[512];
        while (std::fgets(b, sizeof b, p)) out += b;
        pclose(p);
    }
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

TEST(SystemValues, VersionAndFullNameComeFromTheSystem) {
    char v[128];
    talvo::gui::apple_sysver(v, sizeof v);
    EXPECT_EQ(v, shell_output("uname -r"));
    char small[4];
    talvo::gui::apple_sysver(small, sizeof small);
    EXPECT_EQ(std::strlen(small), 3u);
    // The comment's first field of the password entry, else the login name.
    std::string want = shell_output("getent passwd \"$(id -u)\" | cut -d: -f5 | cut -d, -f1");
    if (want.empty()) want = shell_output("id -un");
    char name[talvo::gui::kUserNameSize];
    talvo::gui::get_username(name);
    EXPECT_EQ(name, want);
}

// The activation notices: in the background a return to the prompt asks
// for attention (here a beep or the urgency hint, in the test log); once
// active again it does not. Becoming active with bring-to-front keeps the
// key window.
TEST(Activation, BackgroundFollowsTheNotices) {
    char dir[] = "/tmp/appdelactXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    setenv("TALVO_GUI_OUT", dir, 1);
    the_app();
    const std::string log = std::string(dir) + "/script.log";
    auto lines = [&log] {
        std::ifstream in(log);
        int n = 0;
        for (std::string l; std::getline(in, l);) n += l == "beep" || l.rfind("attention ", 0) == 0;
        return n;
    };
    talvo::gui::appstate.notifyuser = 1;
    talvo::gui::applicationDidChangeActive(false);
    EXPECT_EQ(talvo::gui::appstate.bInBackground, 1);
    talvo::gui::NotifyUser();
    EXPECT_EQ(lines(), 1);
    talvo::gui::applicationDidChangeActive(true);
    EXPECT_EQ(talvo::gui::appstate.bInBackground, 0);
    talvo::gui::NotifyUser();
    EXPECT_EQ(lines(), 1);
    tvkit::window a("A", {10, 10, 100, 100}), b("B", {40, 40, 100, 100});
    a.make_key_and_order_front();
    b.make_key_and_order_front();
    tvkit::application::shared().pass(20);
    talvo::gui::gPrefs.bringToFront = 1;
    talvo::gui::applicationDidChangeActive(true);
    tvkit::application::shared().pass(20);
    if (tvkit::window* k = tvkit::application::shared().key_window()) { EXPECT_EQ(k->title(), "B"); }
    talvo::gui::gPrefs.bringToFront = 0;
    unsetenv("TALVO_GUI_OUT");
    std::system((std::string("rm -rf ") + dir).c_str());
}

TEST(Termination, TheProgramsTemporaryFileGoes) {
    char dir[] = "/tmp/appdelXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    talvo::procenv.tmpdir = dir;
    talvo::procenv.unix_pid = 4242;
    char d0[talvo::kTmpfnSize];
    talvo::gettmpfn(d0, 'D', 0);
    std::ofstream(d0) << "x";
    struct stat st {};
    ASSERT_EQ(stat(d0, &st), 0);
    talvo::gui::apple_exit();
    EXPECT_NE(stat(d0, &st), 0);
    rmdir(dir);
}

}  // namespace
