// The text-line reader: whole lines without their line ends (a carriage
// return before the line feed dropped too), a long line cut with the rest
// skipped, a last line without a line feed, the end, and a file that cannot
// be opened.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "engine/net/stsio.h"

namespace talvo {
namespace {

TEST(Stsio, LinesCutLinesAndTheEnd) {
    char path[] = "/tmp/talvo-stsioXXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string text = "first\r\n\n0123456789abc\nlast";
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
    stsiodf in;
    ASSERT_EQ(stsio_open(&in, path, 1), 0);
    struct step {
        int rc;
        const char* line;
    };
    const step steps[] = {{1, "first"}, {1, ""}, {2, "012345678"}, {1, "last"}, {0, ""}, {0, ""}};
    for (const step& s : steps) {
        char buf[10] = "xxxxxxxxx";
        EXPECT_EQ(stsio_get(&in, buf, sizeof buf), s.rc) << s.line;
        if (s.rc > 0) EXPECT_STREQ(buf, s.line);
    }
    stsio_close(&in);
    stsio_close(&in);  // closing twice does nothing
    char buf[4];
    EXPECT_EQ(stsio_get(&in, buf, sizeof buf), -1);
    std::remove(path);
    EXPECT_NE(stsio_open(&in, "/nonexistent/dir/file", 1), 0);
    EXPECT_NE(stsio_open(&in, path, 2), 0);  // only reading exists
}

}  // namespace
}  // namespace talvo
