// The replacing writer: the old file stays whole until the commit and after
// any failure, no temporary file is left, the new file keeps the replaced
// file's permissions, a link is replaced and never written through, and a
// handed-over temporary file is finished by replace_finish.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/data/file_open.h"
#include "engine/files/replace_file.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

int entries(const std::string& dir) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        (void)e;
        ++n;
    }
    return n;
}

class ReplaceFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.make("talvo_replace_")); }
    testsup::scratch_dir dir;
};

TEST_F(ReplaceFile, OldFileStaysUntilCommitAndAfterFailures) {
    const std::string target = dir / "t.txt";
    put(target, "old");
    {
        replacefile out;
        ASSERT_GE(out.open(target, kOpenQuiet), 0);
        ASSERT_TRUE(out.write(std::string("new data")));
        EXPECT_EQ(contents(target), "old");
        EXPECT_EQ(entries(dir.path()), 2);
        EXPECT_EQ(out.commit(true), 0);
    }
    EXPECT_EQ(contents(target), "new data");
    EXPECT_EQ(entries(dir.path()), 1);
    // Dropped without a commit, or committed after a failed write: the old
    // file stays and the temporary file goes; the failure's code comes back.
    {
        replacefile out;
        ASSERT_GE(out.open(target, kOpenQuiet), 0);
        out.write(std::string("lost"));
    }
    {
        replacefile out;
        ASSERT_GE(out.open(target, kOpenQuiet), 0);
        out.write(std::string("lost too"));
        out.setfailed();
        EXPECT_EQ(out.commit(true, 699), 699);
    }
    EXPECT_EQ(contents(target), "new data");
    EXPECT_EQ(entries(dir.path()), 1);
}

TEST_F(ReplaceFile, KeepsPermissionsAndLinks) {
    const std::string target = dir / "p.txt";
    put(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    replacefile out;
    ASSERT_GE(out.open(target, kOpenQuiet), 0);
    out.write(std::string("x"));
    ASSERT_EQ(out.commit(true), 0);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A link to nothing is itself replaced, the place it names not touched;
    // a link to another file stays, and that file is replaced, keeping its
    // permissions.
    const std::string other = dir / "other.txt", dangling = dir / "d.txt", linked = dir / "l.txt";
    put(other, "other");
    ASSERT_EQ(::chmod(other.c_str(), 0604), 0);
    ASSERT_EQ(::symlink((dir / "nowhere.txt").c_str(), dangling.c_str()), 0);
    ASSERT_EQ(::symlink("other.txt", linked.c_str()), 0);
    for (const std::string* name : {&dangling, &linked}) {
        replacefile w;
        ASSERT_GE(w.open(*name, kOpenQuiet), 0);
        w.write(std::string("through"));
        ASSERT_EQ(w.commit(true), 0);
        EXPECT_EQ(contents(*name), "through");
    }
    ASSERT_EQ(::lstat(dangling.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_NE(::lstat((dir / "nowhere.txt").c_str(), &st), 0);
    ASSERT_EQ(::lstat(linked.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(other.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(contents(other), "through");
}

TEST_F(ReplaceFile, HandedOverTemporaryIsFinishedLater) {
    const std::string target = dir / "h.txt";
    put(target, "old");
    std::string tmp, clean;
    int fd;
    {
        replacefile out;
        fd = out.open(target, kOpenQuiet);
        ASSERT_GE(fd, 0);
        tmp = out.tmpname();
        clean = out.target();
        out.release();
    }
    // The object is gone; its temporary file is not.
    ASSERT_EQ(::write(fd, "kept", 4), 4);
    EXPECT_EQ(contents(target), "old");
    EXPECT_EQ(replace_finish(fd, tmp, clean, true, true), 0);
    EXPECT_EQ(contents(target), "kept");
    // Not ok: removed, the target untouched, nothing reported.
    replacefile again;
    ASSERT_GE(again.open(target, kOpenQuiet), 0);
    tmp = again.tmpname();
    again.release();
    EXPECT_EQ(replace_finish(-1, tmp, clean, false), 0);
    EXPECT_EQ(contents(target), "kept");
    EXPECT_EQ(entries(dir.path()), 1);
}

TEST_F(ReplaceFile, CheckBeforeWriting) {
    const std::string target = dir / "c.txt";
    EXPECT_EQ(replace_check(target.c_str(), false, kOpenQuiet), 0);
    EXPECT_EQ(replace_check(target.c_str(), true, kOpenQuiet), 0);
    put(target, "x");
    EXPECT_EQ(replace_check(target.c_str(), false, kOpenQuiet), 602);
    EXPECT_EQ(replace_check(target.c_str(), true, kOpenQuiet), 0);
    EXPECT_EQ(replace_check("http://example.invalid/x.csv", true, kOpenQuiet), 633);
}

}  // namespace
}  // namespace talvo
