// Services the output road uses: talvo_write and pathjoin.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/net/pathjoin.h"
#include "engine/output/talvo_write.h"

namespace talvo {
namespace {

TEST(TalvoWrite, WritesAllInPiecesAndReportsFailure) {
    char name[] = "/tmp/talvo_writeXXXXXX";
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ::unlink(name);
    std::string data(100000, 'z');
    for (std::size_t i = 0; i < data.size(); i += 997) data[i] = static_cast<char>('a' + i % 26);
    EXPECT_EQ(talvo_write(fd, data.data(), static_cast<long>(data.size())), 100000);
    EXPECT_EQ(talvo_write(fd, "", 0), 0);
    std::string back(data.size(), '\0');
    ASSERT_EQ(::pread(fd, back.data(), back.size(), 0), static_cast<ssize_t>(back.size()));
    EXPECT_EQ(back, data);
    ::close(fd);
    EXPECT_LT(talvo_write(fd, "x", 1), 0);  // a closed descriptor
}

TEST(PathJoin, Table) {
    struct Case {
        const char* dir;
        const char* path;
        const char* out;
    } cases[] = {
        {"", "a/b", "a/b"},
        {nullptr, "a", "a"},
        {"/d", "", "/d"},
        {"/d", nullptr, "/d"},
        {nullptr, nullptr, ""},
        {"/usr/local", "x/y", "/usr/local/x/y"},
        {"/usr/", "x", "/usr/x"},
        {"/usr", "/x", "/usr/x"},
        {"d", "a\\b:c", "d/a/b/c"},
        {"/usr/local", "../x", "/usr/x"},
        {"/usr/local/", "../x", "/usr/x"},
        {"/a/b/c", "../../x", "/a/x"},
        {"/a", "../x", "x"},          // no separator left to cut at
        {"/a/b", "..", "/a/b/.."},    // ".." alone is a name
        {"/a/b", "../", "/a"},
    };
    for (const auto& c : cases) {
        std::vector<char> out(64, '#');
        EXPECT_STREQ(pathjoin(out.data(), c.dir, c.path), c.out)
            << (c.dir ? c.dir : "(null)") << " + " << (c.path ? c.path : "(null)");
    }
}

}  // namespace
}  // namespace talvo
