// Dataset-file headers: each release's layout read into one form, byte
// order, damaged and foreign headers (610), file type 609, newer releases,
// the writer of the saved releases, type letters and byte reversal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/data/file_open.h"
#include "engine/files/dta_header.h"
#include "engine/lang/parser.h"
#include "engine/output/output.h"
#include "tests/unit/output_recorder.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

using Bytes = std::vector<unsigned char>;
using V = std::vector<std::string>;

// With hilo set the high byte goes first: 0x0102 is stored as 01 02, otherwise as 02 01.
void add16(Bytes& b, std::uint16_t v, bool hilo) {
    if (hilo) b.insert(b.end(), {static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)});
    else b.insert(b.end(), {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)});
}

void add32(Bytes& b, std::uint32_t v, bool hilo) {
    for (int i = 0; i < 4; ++i) {
        // For the high byte first the shifts run 24, 16, 8, 0; for the low byte first they run 0,
        // 8, 16, 24.
        const int shift = hilo ? 8 * (3 - i) : 8 * i;
        b.push_back(static_cast<unsigned char>(v >> shift));
    }
}

// Appends exactly `width` bytes. Shorter text is padded with zeros; text of `width` or more
// characters fills the field and leaves no NUL, which the long label checks rely on.
void addtext(Bytes& b, const char* text, std::size_t width) {
    const std::size_t n = std::strlen(text);
    for (std::size_t i = 0; i < width; ++i) b.push_back(i < n ? static_cast<unsigned char>(text[i]) : 0);
}

// Seventeen characters, so in its 18-byte field exactly one NUL follows, and that NUL is the last
// byte of the header.
const char kStamp[] = " 5 Mar 2009 14:07";

// A header of the layout of release `release`.
Bytes header(unsigned char release, unsigned char order, std::uint16_t nv, std::uint32_t nobs,
             const char* label, unsigned char filetype = 1) {
    Bytes b{release};
    const bool hilo = order == 1;
    // Release 102 has no byte order mark: `order` is ignored, all its numbers go low byte first,
    // the file type takes two bytes and the observation count is cut to 16 bits. The header is 40
    // bytes long.
    if (release == 102) {
        b.push_back(0);
        add16(b, filetype, false);
        add16(b, nv, false);
        add16(b, static_cast<std::uint16_t>(nobs), false);
        addtext(b, label, 32);
        return b;
    }
    b.insert(b.end(), {order, filetype, 0});
    add16(b, nv, hilo);
    add32(b, nobs, hilo);
    // Ten bytes precede the label here, so releases 103 and 104 give 42 bytes, 105 and 106 give
    // 60, and 107 onward give 109.
    if (release <= 106) {
        addtext(b, label, 32);
        if (release >= 105) addtext(b, kStamp, 18);
    } else {
        addtext(b, label, 81);
        addtext(b, kStamp, 18);
    }
    return b;
}

class DtaHeader : public testsup::MarkupLogTest {
protected:
    void SetUp() override {
        MarkupLogTest::SetUp();
        // The name that rdhdr() puts in its messages when the caller passes none; the tests expect
        // "f.dta" in the text.
        std::snprintf(usingfile.filesp, sizeof usingfile.filesp, "%s", "f.dta");
    }
    void TearDown() override {
        usingfile.filesp[0] = '\0';
        MarkupLogTest::TearDown();
    }
    // A descriptor reading the bytes (the read end of a file).
    static int source(const Bytes& b) {
        // Returns -1 if no temporary file can be made. Otherwise the caller owns the descriptor
        // and must close it, unless rdhdr() fails and has closed it already.
        std::FILE* f = std::tmpfile();
        if (!f) return -1;
        if (!b.empty()) std::fwrite(b.data(), 1, b.size(), f);
        std::fflush(f);
        // The duplicate keeps the temporary file alive after fclose(), which would otherwise be
        // the end of it. Both descriptors share one offset, left at the end by the write, so it
        // has to be rewound before reading.
        const int fd = ::dup(fileno(f));
        std::fclose(f);
        ::lseek(fd, 0, SEEK_SET);
        return fd;
    }
    // F_GETFD fails on a number that is not open. Ask before anything else is opened, since the
    // system may hand the same number out again.
    static bool closed(int fd) { return ::fcntl(fd, F_GETFD) == -1; }

};

TEST_F(DtaHeader, EveryReleaseReadsIntoOneForm) {
    // `format` is what ds_format must hold afterwards. It equals the release except for 103, which
    // has the layout of 104 and is reported as 104.
    struct Case {
        unsigned char release, order, format;
        const char* stamp;
    } cases[] = {
        {102, 2, 102, ""},      {103, 2, 104, ""},      {104, 1, 104, ""},       {105, 2, 105, kStamp},
        {106, 1, 106, kStamp},  {107, 2, 107, kStamp},  {108, 1, 108, kStamp},   {110, 2, 110, kStamp},
        {111, 1, 111, kStamp},  {112, 2, 112, kStamp},  {113, 2, 113, kStamp},   {114, 1, 114, kStamp},
        {114, 2, 114, kStamp},
    };
    for (const auto& c : cases) {
        // Every byte differs within each number, so a wrong byte order shows: 0x0102 would come
        // back as 0x0201. Release 102 gets a count that fits in 16 bits and is not negative.
        const std::uint32_t nobs = c.release == 102 ? 0x1234 : 0x01020304;
        const int fd = source(header(c.release, c.order, 0x0102, nobs, "my data"));
        dtahdrdf h;
        // Filled with junk so that the empty stamp expected for releases 102 to 104 has to be set
        // by rdhdr() and cannot be left over from the memory.
        std::memset(h.time_stamp, 'z', sizeof h.time_stamp);
        ASSERT_EQ(rdhdr(fd, h), 0) << int(c.release);
        EXPECT_EQ(h.ds_format, c.format) << int(c.release);
        EXPECT_EQ(h.byteorder, c.release == 102 ? 2 : c.order) << int(c.release);
        EXPECT_EQ(h.filetype, 1);
        EXPECT_EQ(h.nvar, 0x0102) << int(c.release);
        EXPECT_EQ(h.nobs, static_cast<std::int32_t>(nobs)) << int(c.release);
        EXPECT_STREQ(h.data_label, "my data");
        EXPECT_STREQ(h.time_stamp, c.stamp) << int(c.release);
        // On success the descriptor stays open, so the caller can go on reading after the header;
        // on failure rdhdr() closes it.
        EXPECT_FALSE(closed(fd));
        ::close(fd);
    }
    EXPECT_EQ(lines(), V{});

    // Old labels keep at most 31 characters; new ones 80.
    const std::string long32(40, 'L');
    dtahdrdf h;
    // The 40 letters fill the whole 32-byte field without a NUL, so the reader has to end the
    // label itself and gives up the last character.
    int fd = source(header(104, 2, 1, 1, long32.c_str()));
    ASSERT_EQ(rdhdr(fd, h), 0);
    EXPECT_EQ(std::strlen(h.data_label), 31u);
    ::close(fd);
    const std::string long81(81, 'L');
    fd = source(header(114, 2, 1, 1, long81.c_str()));
    ASSERT_EQ(rdhdr(fd, h), 0);
    EXPECT_EQ(std::strlen(h.data_label), 80u);
    ::close(fd);
}

TEST_F(DtaHeader, DamagedAndForeignHeaders) {
    const V notours{"file f.dta not Talvo format"};
    Bytes stampbad = header(114, 2, 1, 1, "x");
    // Overwrites the single NUL that ends the stamp, the last byte of the header.
    stampbad.back() = 'x';
    Bytes shortstamp = header(114, 2, 1, 1, "x");
    // Leaves 104 of the 109 bytes, so the label is whole and the file ends inside the stamp.
    shortstamp.resize(shortstamp.size() - 5);
    Bytes shortold = header(105, 2, 1, 1, "x");
    shortold.resize(shortold.size() - 1);
    // Counts are read as signed: 0xFFFFFFFF is -1, and the 16-bit 0x8000 of release 102 becomes
    // -32768. Both are refused with 610.
    struct Case {
        const char* what;
        Bytes bytes;
        int rc;
    } cases[] = {
        {"stamp not ended by NUL", stampbad, 610},
        {"file ends in the stamp", shortstamp, 610},
        {"old stamp cut", shortold, 610},
        {"empty file", {}, 610},
        {"release 117", header(114, 2, 1, 1, "x"), 610},
        {"letter m", {'m', 2, 1, 0}, 610},
        {"short 104", Bytes{104, 2, 1}, 610},
        {"negative nobs 114", header(114, 2, 1, 0xFFFFFFFFu, "x"), 610},
        {"negative nobs 114, HILO", header(114, 1, 1, 0x80000000u, "x"), 610},
        {"negative nobs 104", header(104, 2, 1, 0xFFFFFFFEu, "x"), 610},
        {"release 102 sign-extends", header(102, 2, 1, 0x8000, "x"), 610},
        {"file type 2", header(113, 2, 1, 1, "x", 2), 609},
        {"file type 2, release 102", header(102, 2, 1, 1, "x", 2), 609},
    };
    // Index 4 is the "release 117" row, built as a 114 header because its layout is known here. A
    // row added above it would shift the index and patch the wrong case.
    cases[4].bytes[0] = 117;
    for (auto& c : cases) {
        const int fd = source(c.bytes);
        dtahdrdf h;
        EXPECT_EQ(rdhdr(fd, h), c.rc) << c.what;
        EXPECT_TRUE(closed(fd)) << c.what;
        // Each failure prints exactly one line: the "not Talvo format" text for 610 and the "xp
        // format" text for 609.
        EXPECT_EQ(lines(), c.rc == 610 ? notours : V{"file f.dta xp format"}) << c.what;
    }
    // The largest counts are accepted.
    const int fd = source(header(102, 2, 0xFFFF, 0x7FFF, "x"));
    dtahdrdf h;
    ASSERT_EQ(rdhdr(fd, h), 0);
    EXPECT_EQ(h.nobs, 0x7FFF);
    // The variable count is unsigned, unlike the observation count, so 0xFFFF reads as 65535 and
    // not as -1.
    EXPECT_EQ(h.nvar, 0xFFFF);
    ::close(fd);
}

TEST_F(DtaHeader, NewerReleasesGetAdvice) {
    // The letters are the release bytes 115 and 116. Release 117, tested above, gets the plain
    // "not Talvo format" message instead.
    for (unsigned char release : {'s', 't'}) {
        // Four bytes are enough: the advice has to come before the rest of the header is read, or
        // the short file would give the ordinary 610 message.
        const int fd = source(Bytes{release, 2, 1, 0});
        dtahdrdf h;
        // The third argument replaces the name from usingfile in the message, hence "new.dta" and
        // not "f.dta".
        EXPECT_EQ(rdhdr(fd, h, "new.dta"), 610);
        EXPECT_TRUE(closed(fd));
        EXPECT_EQ(markup(),
                  "{p 0 4 4}\nfile new.dta from more recent version of Talvo;\n"
                  "type {talvo \"update query\"} to see if an update to Talvo is available and look at "
                  "{browse \"http://www.talvo.org\"} to see if a new version of Talvo is available.\n"
                  "{p_end}\n");
    }
}

TEST_F(DtaHeader, WritesTheSavedReleases) {
    std::snprintf(datastate.datalbl, sizeof datastate.datalbl, "%s", "saved label");
    for (unsigned char release : {110, 111, 113, 114}) {
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        const int fd = fileno(f);
        wrinit();
        dtahdrdf h;
        h.ds_format = release;
        // 300 needs both bytes of its field and 70000 is above 65535, so a count cut short or
        // swapped would not survive the round trip.
        h.nvar = 300;
        h.nobs = 70000;
        // With the last argument 1 the label comes from datastate.datalbl, and h.data_label is
        // left unset on purpose. The call also fills h.time_stamp, which is compared with the
        // stamp read back.
        ASSERT_EQ(wrhdr(fd, h, 1), 0);
        // 109 is 1 release byte, 3 more single bytes, 2 for the variables, 4 for the observations,
        // 81 for the label and 18 for the stamp.
        EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 109);
        // The stamp: "dd Mon yyyy hh:mm" and a NUL.
        EXPECT_EQ(std::strlen(h.time_stamp), 17u);
        EXPECT_EQ(h.time_stamp[2], ' ');
        EXPECT_EQ(h.time_stamp[14], ':');
        ::lseek(fd, 0, SEEK_SET);
        dtahdrdf back;
        // rdhdr() closes its descriptor on failure, so it gets a duplicate and the one belonging
        // to `f` is left alone. The shared offset means the rewind above holds for both.
        const int rfd = ::dup(fd);
        ASSERT_EQ(rdhdr(rfd, back), 0);
        ::close(rfd);
        EXPECT_EQ(back.ds_format, release);
        EXPECT_EQ(back.byteorder, 2);
        EXPECT_EQ(back.nvar, 300);
        EXPECT_EQ(back.nobs, 70000);
        EXPECT_STREQ(back.data_label, "saved label");
        EXPECT_STREQ(back.time_stamp, h.time_stamp);
        std::fclose(f);
    }
    // Without the flag the header's own label is written.
    {
        std::FILE* f = std::tmpfile();
        dtahdrdf h;
        h.ds_format = 114;
        // datastate.datalbl still holds "saved label" here, so reading "own" back proves that the
        // flag 0 selects the header's label.
        std::snprintf(h.data_label, sizeof h.data_label, "%s", "own");
        ASSERT_EQ(wrhdr(fileno(f), h, 0), 0);
        ::lseek(fileno(f), 0, SEEK_SET);
        dtahdrdf back;
        const int rfd = ::dup(fileno(f));
        ASSERT_EQ(rdhdr(rfd, back), 0);
        ::close(rfd);
        EXPECT_STREQ(back.data_label, "own");
        std::fclose(f);
    }
    // Global state shared with the other tests in this program, so the label must not stay behind.
    datastate.datalbl[0] = '\0';
    // Other releases are refused without writing; a write error is 1.
    for (unsigned char release : {102, 105, 108, 112, 115}) {
        dtahdrdf h;
        h.ds_format = release;
        EXPECT_EQ(wrhdr(-1, h, 0), 1) << int(release);
    }
    // Starts the write state afresh, so that the error reported by wrhaderror() below belongs to
    // this one write to a bad descriptor.
    wrinit();
    dtahdrdf h;
    h.ds_format = 114;
    EXPECT_EQ(wrhdr(-1, h, 0), 1);
    EXPECT_EQ(wrhaderror(), 1);
    wrinit();
}

TEST_F(DtaHeader, TypeLettersAndByteReversal) {
    // The last two are string codes, 127 plus the width: 128 becomes 1 and 207 becomes 80. The
    // array is converted in place.
    unsigned char codes[] = {'b', 'i', 'l', 'f', 'd', 128, 127 + 80};
    cnv110to111vtype(codes, sizeof codes);
    const unsigned char want[] = {251, 252, 253, 254, 255, 1, 80};
    EXPECT_EQ(0, std::memcmp(codes, want, sizeof want));

    unsigned char b[] = {1, 2, 3, 4, 5};
    revbytes(b, 5);
    const unsigned char r5[] = {5, 4, 3, 2, 1};
    EXPECT_EQ(0, std::memcmp(b, r5, 5));
    // Only the first four bytes turn round: 5 4 3 2 1 becomes 2 3 4 5 1, with the fifth left where
    // it was.
    revbytes(b, 4);
    const unsigned char r4[] = {2, 3, 4, 5, 1};
    EXPECT_EQ(0, std::memcmp(b, r4, 5));
    revbytes(b, 1);
    EXPECT_EQ(0, std::memcmp(b, r4, 5));
    double d = 1.5;
    // An even count of bytes, and reversing twice must give back the same bits.
    revbytes(&d, sizeof d);
    revbytes(&d, sizeof d);
    EXPECT_EQ(d, 1.5);
}

}  // namespace
}  // namespace talvo
