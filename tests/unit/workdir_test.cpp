// Tests of home-directory expansion and of changing the working directory
// into a buffer of limited size.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/cmdloop.h"
#include "engine/core/base/workdir.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// HOME set (or, with null, removed) for the life of the object.
struct home_guard : testsup::env_guard {
    explicit home_guard(const char* value) : env_guard("HOME", value) {}
};

// Runs prochome on a copy of path in a buffer said to hold size bytes. The real buffer is enlarged
// if needed so that the copy itself fits, and the result is cut at its first NUL to drop the
// padding.
std::string expand(const char* path, std::size_t size, int keepdot, int* rc = nullptr) {
    std::string buf(std::max<std::size_t>(size, std::strlen(path) + 1), '\0');
    std::memcpy(buf.data(), path, std::strlen(path) + 1);
    int r = prochome(buf.data(), size, keepdot);
    if (rc) *rc = r;
    return buf.c_str();
}

TEST(Workdir, ProchomeExpansions) {
    home_guard home("/h/me");
    // Only a leading tilde expands, and an unknown user leaves the path as written. The root rows
    // need a system whose root home is /root. A keepdot of 0 removes a final dot, also after an
    // expansion.
    const struct {
        const char* path;
        int keepdot;
        const char* want;
    } kCases[] = {
        {"~", 1, "/h/me"},
        {"~/a/b", 1, "/h/me/a/b"},
        {"~root", 1, "/root"},
        {"~root/x.", 1, "/root/x."},
        {"~root/x.", 0, "/root/x"},
        {"~no_such_user_zq/x", 1, "~no_such_user_zq/x"},
        {"a~/b", 1, "a~/b"},
        {"file.", 0, "file"},
        {"file..", 0, "file."},   // one dot only
        {"file.", 1, "file."},
        {".", 0, ""},
        {"", 0, ""},
    };
    for (const auto& c : kCases) EXPECT_EQ(expand(c.path, 256, c.keepdot), c.want) << c.path;
}

TEST(Workdir, ProchomeWithoutHome) {
    home_guard home(nullptr);
    EXPECT_EQ(expand("~/x", 256, 1), "~/x");
}

TEST(Workdir, ProchomeIsBoundedByTheBuffer) {
    home_guard home("/h/me");  // "~/abc" becomes "/h/me/abc": 9 bytes and a NUL
    int rc = -1;
    EXPECT_EQ(expand("~/abc", 10, 1, &rc), "/h/me/abc");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(expand("~/abc", 9, 1, &rc), "~/abc");  // does not fit: not applied
    EXPECT_EQ(rc, 1);
    // "/h/me/abc" still needs 10 bytes after the dot is gone, so the tilde stays and rc is 1.
    EXPECT_EQ(expand("~/abc.", 9, 0, &rc), "~/abc");  // the dot rule still applies
    EXPECT_EQ(rc, 1);
}

// Gives a test a temporary directory with one subdirectory, sub. The working directory belongs to
// the whole process, so it is saved before the test and restored after it. Comparing getcwd
// results with dir_ needs /tmp to be no symbolic link, as getcwd returns the resolved path.
class WorkdirChange : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(getcwd(start_, sizeof start_), nullptr);
        // A writable array, because mkdtemp replaces the six X characters in place.
        char tmpl[] = "/tmp/talvo_wd_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        ASSERT_EQ(mkdir((dir_ + "/sub").c_str(), 0700), 0);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(start_), 0);
        // rmdir removes only empty directories, so sub goes before its parent.
        rmdir((dir_ + "/sub").c_str());
        rmdir(dir_.c_str());
    }
    std::string cwd() {
        char b[PATH_MAX];
        return getcwd(b, sizeof b) ? b : "";
    }
    char start_[PATH_MAX];
    std::string dir_;
};

TEST_F(WorkdirChange, ChangesAndReadsBack) {
    char path[PATH_MAX];
    std::strcpy(path, (dir_ + "/sub/..").c_str());
    EXPECT_EQ(stchdir_wrk(path, sizeof path, 1), 0);
    // The buffer is output too: it comes back holding the resolved working directory.
    EXPECT_EQ(std::string(path), dir_);
    EXPECT_EQ(cwd(), dir_);
    std::strcpy(path, "sub");
    EXPECT_EQ(stchdir_wrk(path, sizeof path, 1), 0);
    EXPECT_EQ(cwd(), dir_ + "/sub");
    std::strcpy(path, "..");
    EXPECT_EQ(stchdir_wrk(path, sizeof path, 1), 0);
    EXPECT_EQ(cwd(), dir_);
}

TEST_F(WorkdirChange, EmptyPathMeansHome) {
    home_guard home(dir_.c_str());
    char path[PATH_MAX] = "";
    EXPECT_EQ(stchdir_wrk(path, sizeof path, 1), 0);
    EXPECT_EQ(cwd(), dir_);
}

TEST_F(WorkdirChange, FailureLeavesTheDirectory) {
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    char path[PATH_MAX] = "/nonexistent_talvo_dir";
    EXPECT_EQ(stchdir_wrk(path, sizeof path, 1), 170);
    EXPECT_EQ(cwd(), dir_);
}

TEST_F(WorkdirChange, WorkingDirectoryLongerThanTheBuffer) {
    // The new directory is "<dir>/sub"; a buffer that holds "sub" but not
    // the whole path gives 9001 instead of writing past its end.
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    // For a dir_ of 20 characters the full path takes 24 and a NUL, 25 bytes, and size is 24. The
    // 16 bytes past size keep their # marks if nothing writes beyond the limit.
    const std::size_t size = dir_.size() + 4;  // one byte short of "<dir>/sub"
    std::string guard(size + 16, '#');
    std::strcpy(guard.data(), "sub");
    EXPECT_EQ(stchdir_wrk(guard.data(), size, 1), 9001);
    EXPECT_EQ(guard.substr(size), std::string(16, '#'));
    // The change itself has happened; 9001 concerns only the path that did not fit.
    EXPECT_EQ(cwd(), dir_ + "/sub");
}

TEST_F(WorkdirChange, CommandsUnderByAndWithExtraWords) {
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    const unsigned char saved = outlevs.s_outlev;
    outlevs.s_outlev = 5;  // the messages are not under test here
    const struct {
        int (*cmd)();
        const char* args;
        std::int32_t by;
        int rc;
    } kCases[] = {
        {stchdir, "sub", 1, 190}, {stpwd, "", 1, 190},    {stchdir, "sub x", 0, 198},
        {stchdir, ",", 0, 198},   {stchdir, ")", 0, 198}, {stpwd, "x", 0, 198},
    };
    for (const auto& c : kCases) {
        char line[64];
        stccpy(line, c.args, sizeof line);
        settok(line);
        bystate.byvar = c.by;
        EXPECT_EQ(c.cmd(), c.rc) << c.args;
        // sub exists, so a command that skipped its check would move there and show up here.
        EXPECT_EQ(cwd(), dir_) << c.args;
    }
    bystate.byvar = 0;
    // Reached even when a case fails, as EXPECT does not return; later tests in the process share
    // these globals.
    outlevs.s_outlev = saved;
}

}  // namespace
}  // namespace talvo
