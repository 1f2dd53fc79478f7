// The do-file reader: bytes with uniform line ends, the byte 255 and read
// errors, and the rules by which rddofile makes logical lines (tabs,
// comments, quotes, "///", #delimit, overlong lines, the last line without a
// line end) and echoes the physical text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/cmdloop.h"
#include "engine/core/dofile.h"
#include "engine/output/output.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

using Lines = std::vector<std::string>;

// A temporary file with the given bytes, removed at the end.
class tempfile {
public:
    explicit tempfile(const std::string& bytes) {
        char name[] = "/tmp/talvo_dofileXXXXXX";
        const int fd = ::mkstemp(name);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
        name_ = name;
    }
    ~tempfile() { ::unlink(name_.c_str()); }
    const char* name() const { return name_.c_str(); }

private:
    std::string name_;
};

class DoFile : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        outlevs.c_outlev = 2;
    }
    void TearDown() override {
        pgmrun.dofilep = nullptr;
        RoutedStreamTest::TearDown();
    }

    // Every logical line of the file, read as the current do-file (so the
    // echo is on) with a buffer of maxlen bytes.
    Lines read_all(const std::string& bytes, int delim = 0, int maxlen = 200) {
        tempfile f(bytes);
        int rc = -1;
        dofdf* d = dofopen(f.name(), &rc);
        EXPECT_EQ(rc, 0);
        if (!d) return {};
        pgmrun.dofilep = d;
        Lines out;
        std::vector<char> buf(static_cast<std::size_t>(maxlen));
        unsigned char end = 0;
        for (int guard = 0; guard < 100; ++guard) {
            const int n = rddofile(buf.data(), d, maxlen, delim, &end);
            EXPECT_EQ(n, static_cast<int>(std::string(buf.data()).size()));
            if (end) {
                EXPECT_EQ(n, 0);
                break;
            }
            out.emplace_back(buf.data());
        }
        pgmrun.dofilep = nullptr;
        dofclos(d);
        return out;
    }
    Lines echo() {
        tmlflush(s);
        auto out = r.lines();
        r.calls.clear();
        return out;
    }

};

TEST_F(DoFile, LogicalLines) {
    struct Case {
        const char* bytes;
        int delim;
        Lines lines;
    } cases[] = {
        // tabs fill to the next multiple of 8 columns of the physical line
        {"abc\tx\n", 0, {"abc     x"}},
        {"abcdefgh\tx\n", 0, {"abcdefgh        x"}},
        {"\tx\n", 0, {"        x"}},
        // line ends: LF, CR LF, a lone CR
        {"a\r\nb\rc\n", 0, {"a", "b", "c"}},
        // a last line without a line end is not executed
        {"one\ntwo", 0, {"one"}},
        {"", 0, {}},
        // "//" after a blank or at the start is a comment; glued to text it is not
        {"x // note\n", 0, {"x "}},
        {"// note\ny\n", 0, {"", "y"}},
        {"a//b\n", 0, {"a//b"}},
        {"display \"a // b\"\n", 0, {"display \"a // b\""}},
        {"display `\"a // b\"'\n", 0, {"display `\"a // b\"'"}},
        // block comments nest; a line end inside one does not end the line
        {"a /* b /* c */ d */ e\n", 0, {"a  e"}},
        {"a /* b\n c */ e\n", 0, {"a  e"}},
        {"\"/*\" x\n", 0, {"\"/*\" x"}},
        {"`\"a\"b\"' /* c */\n", 0, {"`\"a\"b\"' "}},
        // "///" continues the logical line on the next physical line
        {"display ///\n 1\n", 0, {"display  1"}},
        {"a /// c\nb /// d\nc\nz\n", 0, {"a b c", "z"}},
        // #delimit ;: ";" ends the line, a line end is a blank except before
        // the first non-blank character, a line beginning with # ends at its line end
        {"display\n 1;\ndisplay 2;\n", 1, {"display  1", "display 2"}},
        {"\n\n  a;b;\n", 1, {"  a", "b"}},
        {"display \"a;b\";\n", 1, {"display \"a;b\""}},
        {"#delimit cr\nx;\n", 1, {"#delimit cr", "x"}},
        {"a // c;\nb;\n", 1, {"a  b"}},
        {"a /// c;\nb;\n", 1, {"a  b"}},
        {"a;", 1, {"a"}},
        {"a b", 1, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_all(c.bytes, c.delim), c.lines) << "input: " << c.bytes;
        echo();
    }
}

TEST_F(DoFile, NonTextBytesAreDroppedAnd255DoesNotEndTheFile) {
    // bytes below 32 other than line ends, and 255, are neither stored nor echoed
    const std::string bytes = std::string("a\x01") + "b\xff" + "c\n\xff" + "d\x7f\n";
    EXPECT_EQ(read_all(bytes), (Lines{"abc", "d\x7f"}));
    // a Latin-1 letter (233) is text
    EXPECT_EQ(read_all("caf\xe9\n"), (Lines{"caf\xe9"}));
}

TEST_F(DoFile, EchoShowsPhysicalLines) {
    read_all("display ///\n  1 // c\n\tx /* y */\n");
    EXPECT_EQ(echo(), (Lines{"display ///", ">   1 // c", "        x /* y */"}));
    read_all("a /* \n b */ c\n");
    EXPECT_EQ(echo(), (Lines{"a /* ", ">  b */ c"}));
    // under #delimit ; a command continued over lines shows "> " as well
    read_all("display\n 1;\n", 1);
    EXPECT_EQ(echo(), (Lines{"display", ">  1;"}));
    // a long physical line is echoed in pieces, none of it lost
    const std::string longline(1200, 'x');
    read_all(longline + "\n", 0, 2000);
    std::size_t xs = 0;
    for (const auto& l : echo()) xs += static_cast<std::size_t>(std::count(l.begin(), l.end(), 'x'));
    EXPECT_EQ(xs, longline.size());
}

TEST_F(DoFile, EchoHidesProxySecrets) {
    EXPECT_EQ(read_all("set httpproxypw s3cret\n"), (Lines{"set httpproxypw s3cret"}));
    EXPECT_EQ(echo(), (Lines{"set httpproxypw *"}));
}

TEST_F(DoFile, NoEchoForAReaderThatIsNotTheCurrentDoFile) {
    tempfile f("display 1\n");
    int rc = -1;
    dofdf* d = dofopen(f.name(), &rc);
    ASSERT_NE(d, nullptr);
    char buf[64];
    unsigned char end = 0;
    EXPECT_EQ(rddofile(buf, d, sizeof buf, 0, &end), 9);
    EXPECT_EQ(end, 0);
    dofclos(d);
    EXPECT_TRUE(echo().empty());
}

TEST_F(DoFile, OverlongLineEndsTheFile) {
    // 10 bytes hold 9 characters; the 10th ends the file
    EXPECT_EQ(read_all("123456789\nabc\n", 0, 10), (Lines{"123456789", "abc"}));
    echo();
    EXPECT_EQ(read_all("1234567890\nabc\n", 0, 10), Lines{});
    EXPECT_EQ(echo(), (Lines{"1234567890", "input too long"}));
    // tab blanks count too
    EXPECT_EQ(read_all("ab\tc\n", 0, 10), (Lines{"ab      c"}));
    EXPECT_EQ(read_all("ab\tcd\n", 0, 10), Lines{});
    echo();
}

TEST_F(DoFile, BytesAcrossBuffersAndPushBack) {
    std::string bytes;
    for (int i = 0; i < 1500; ++i) bytes += static_cast<char>(i % 250 + 1);
    bytes += '\xff';
    tempfile f(bytes);
    int rc = -1;
    dofdf* d = dofopen(f.name(), &rc);
    ASSERT_NE(d, nullptr);
    std::string back;
    for (int c = getdofc(d); c >= 0; c = getdofc(d)) back += static_cast<char>(c);
    EXPECT_EQ(back, bytes);  // 255 is an ordinary byte; the end is -1 only
    EXPECT_EQ(getdofc(d), -1);
    ungetdofc(d, 'q');
    EXPECT_EQ(getdofc(d), 'q');
    ungetdofc(d, -1);  // the end is found again, not pushed
    EXPECT_EQ(getdofc(d), -1);
    dofclos(d);
}

TEST_F(DoFile, CarriageReturns) {
    tempfile f("a\r\nb\rc\r");
    int rc = -1;
    dofdf* d = dofopen(f.name(), &rc);
    ASSERT_NE(d, nullptr);
    std::string back;
    for (int c = getdofcm(d); c >= 0; c = getdofcm(d)) back += static_cast<char>(c);
    EXPECT_EQ(back, "a\nb\nc\n");
    dofclos(d);
}

TEST_F(DoFile, MissingFileAndReadError) {
    int rc = 0;
    EXPECT_EQ(dofopen("/nonexistent/dir/x.do", &rc), nullptr);
    EXPECT_EQ(rc, 601);
    echo();
    // A directory opens but cannot be read: the file reads as ended, once,
    // with the read error kept for the level to report.
    dofdf* d = dofopen("/tmp", &rc);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(rc, 0);
    char buf[16];
    unsigned char end = 0;
    EXPECT_EQ(rddofile(buf, d, sizeof buf, 0, &end), 0);
    EXPECT_EQ(end, 1);
    EXPECT_EQ(d->ioerr, 692);
    EXPECT_EQ(getdofc(d), -1);
    dofclos(d);
}

}  // namespace
}  // namespace talvo
