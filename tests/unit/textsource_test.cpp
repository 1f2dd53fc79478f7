// Inputs without end and reads that fail: the byte source of the text
// readers (infile, infix, dictionaries) ends an endless input at a pending
// break and tells a failed read apart from the end of the file; the
// transport-file reader, which takes its input whole, ends at a break too.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/core/base/breakflags.h"
#include "engine/files/dictionary.h"
#include "engine/files/xport_format.h"

namespace talvo {
namespace {

TEST(TextSource, EndlessInputEndsAtBreak) {
    textsource src;
    ASSERT_EQ(src.open("/dev/zero", true), 0);
    for (int k = 0; k < (1 << 20); ++k) ASSERT_EQ(src.get(), 0);
    breakflags.stopflag = 1;
    // The bytes already in hand are handed out; the next block is not read.
    int n = 0;
    while (src.get() != textsource::kEof) ASSERT_LT(++n, 1 << 20);
    breakflags.stopflag = 0;
    EXPECT_FALSE(src.failed());
}

TEST(TextSource, FailedReadIsNoEndOfFile) {
    char tmpl[] = "/tmp/textsource_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    textsource src;
    ASSERT_EQ(src.open(tmpl, true), 0);
    EXPECT_EQ(src.get(), textsource::kEof);
    EXPECT_TRUE(src.failed());
    EXPECT_EQ(src.name(), tmpl);
    src.close();
    ::rmdir(tmpl);
}

TEST(TextSource, TransportFileOfEndlessInputEndsAtBreak) {
    char tmpl[] = "/tmp/textsource_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string zero = std::string(tmpl) + "/zero.xpt";
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    breakflags.stopflag = 1;
    xpfile f;
    EXPECT_EQ(f.open(zero, true), 1);
    breakflags.stopflag = 0;
    ::unlink(zero.c_str());
    ::rmdir(tmpl);
}

}  // namespace
}  // namespace talvo
