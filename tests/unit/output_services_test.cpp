// Services the output road uses: talvo_write and its 64-bit form.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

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

// The 64-bit form moves 1 MB pieces: a transfer of several pieces and a
// tail arrives whole and in order.
TEST(TalvoWrite, TheBulkFormWritesEveryPiece) {
    char name[] = "/tmp/talvo_lwriteXXXXXX";
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ::unlink(name);
    std::string data((3u << 20) + 5, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 131 % 251);
    EXPECT_EQ(ltalvo_write(fd, data.data(), data.size()), data.size());
    std::string back(data.size(), '\0');
    ASSERT_EQ(::pread(fd, back.data(), back.size(), 0), static_cast<ssize_t>(back.size()));
    EXPECT_EQ(back, data);
    ::close(fd);
    EXPECT_EQ(ltalvo_write(fd, "x", 1), 0u);  // a closed descriptor
}

}  // namespace
}  // namespace talvo
