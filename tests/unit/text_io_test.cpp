// Internals of the text and archive commands: binary field layouts of the
// file command, filefilter's decoding and streaming replacement across
// block boundaries, and the zip stream cipher.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/files/file_rw.h"
#include "engine/files/filefilter.h"
#include "engine/files/zipcrypt.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {
namespace {

// Checks three byte-level layers against known results. The binary tests go through enc, which has
// getbinfmt parse a format, sizes the buffer from the width it finds and lets binencode fill it,
// so a wrong width shows up as a wrong vector size. The filefilter tests decode escapes in memory,
// then push data through temporary files, because translate_stream works on descriptors. The
// cipher test keeps one zipcrypt object per direction and handles the header before the data,
// since the keys move on with each byte.
std::vector<unsigned char> enc(const char* fmt, double x, int border) {
    binfmtdf f;
    EXPECT_TRUE(getbinfmt(fmt, f)) << fmt;
    std::vector<unsigned char> out(static_cast<std::size_t>(f.width));
    binencode(f, x, border, out.data());
    return out;
}

TEST(FileBinary, FormatsClampAndLayOutBytes) {
    struct row {
        const char* fmt;
        double x;
        int border;
        std::vector<unsigned char> bytes;
    };
    // Values out of range stop at the nearest limit instead of wrapping: 70000 becomes 65535 in
    // %2bu, and -200 becomes -127 (0x81) in %1bs. Fractions are cut, so 258.9 is stored as 258,
    // which is 1 * 256 + 2. Border 1 puts the high byte first and border 2 the low byte.
    const row rows[] = {
        {"%2bu", -5, 2, {0, 0}},
        {"%2bu", 70000, 2, {0xff, 0xff}},
        {"%2bu", 258.9, 1, {0x01, 0x02}},
        {"%1bs", 200, 2, {0x7f}},
        {"%1bs", -200, 2, {0x81}},
        {"%4bs", -7, 1, {0xff, 0xff, 0xff, 0xf9}},
        {"%4bu", misval_code(0), 2, {0xff, 0xff, 0xff, 0xff}},
        {"%1b", misval_code(0), 2, {101}},
        {"%2b", misval_code(1), 1, {0x7f, 0xe6}},
        {"%4z", 1.5, 1, {0x3f, 0xc0, 0, 0}},
        {"%8z", 1.0, 2, {0, 0, 0, 0, 0, 0, 0xf0, 0x3f}},
    };
    for (const row& r : rows) EXPECT_EQ(enc(r.fmt, r.x, r.border), r.bytes) << r.fmt << " " << r.x;
}

TEST(FileBinary, RoundTripsInBothOrders) {
    const double xs[] = {0.1, -2.25e-300, 1e300, misval_code(0), misval_code(26)};
    for (const char* fmt : {"%8z", "%4z"})
        for (int border : {1, 2})
            for (double x : xs) {
                binfmtdf f;
                ASSERT_TRUE(getbinfmt(fmt, f));
                const auto b = enc(fmt, x, border);
                const double back = bindecode(f, b.data(), border);
                float fl = 0;
                stfloat(&fl, x);
                // Four bytes cannot hold all of these doubles, so the expected value makes the
                // same trip through float storage. The comparison can then be exact in both
                // widths.
                const double want = f.width == 8 ? x : stdouble_of_stfloatp(&fl);
                EXPECT_EQ(back, want) << fmt << " " << x << " " << border;
            }
    binfmtdf f;
    ASSERT_TRUE(getbinfmt("%1b", f));
    const auto b = enc("%1b", misval_code(3), 2);
    EXPECT_EQ(bindecode(f, b.data(), 2), misval_code(3));
    // Rejected here are widths the type does not have, a missing width or type letter, trailing
    // characters and a missing percent sign.
    for (const char* bad : {"%3b", "%2z", "%0s", "%b", "%4bx", "%8", "4b"}) EXPECT_FALSE(getbinfmt(bad, f)) << bad;
}

TEST(Filefilter, DecodesBackslashCodes) {
    struct row {
        const char* in;
        std::string out;
    };
    // Decoded text is not decoded again: the second \BS followed by n stays a backslash and an n.
    // A zero byte ends the result, so the y after \000d is lost.
    const row rows[] = {
        {"\\065d\\41h", "AA"},      {"\\W\\U\\M", "\r\n\n\r"}, {"\\BS\\BSn", "\\\\n"},
        {"\\LQ\\RQ\\Q\\$", "`'\"$"}, {"a\\tb\\rc\\nd", "a\tb\rc\nd"}, {"x\\000dy", "x"},
    };
    for (const row& r : rows) {
        std::string out;
        ASSERT_EQ(convert_exp2ascii(r.in, out), 0) << r.in;
        EXPECT_EQ(out, r.out) << r.in;
    }
}

std::string replace_through_files(const std::string& data, const std::string& from, const std::string& to,
                                  long long* count) {
    char in[] = "/tmp/tvffinXXXXXX";
    char out[] = "/tmp/tvffoutXXXXXX";
    const int fi = mkstemp(in), fo = mkstemp(out);
    // EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns a
    // value.
    EXPECT_EQ(write(fi, data.data(), data.size()), static_cast<long>(data.size()));
    // Writing left the offset at the end of the file; without the rewind there would be nothing to
    // translate.
    lseek(fi, 0, SEEK_SET);
    int rc = -1;
    *count = translate_stream(fi, fo, from, to, &rc);
    EXPECT_EQ(rc, 0);
    std::string got;
    lseek(fo, 0, SEEK_SET);
    char buf[4096];
    for (long n; (n = read(fo, buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    close(fi);
    close(fo);
    unlink(in);
    unlink(out);
    return got;
}

TEST(Filefilter, ReplacesAcrossBlocksWithoutOverlapOrRescan) {
    // A file of a's larger than a read block, every a replaced by aaaa.
    long long n = 0;
    const std::string as((1 << 20) + 7, 'a');
    EXPECT_EQ(replace_through_files(as, "a", "aaaa", &n), std::string(as.size() * 4, 'a'));
    EXPECT_EQ(n, static_cast<long long>(as.size()));
    // An occurrence straddling the block boundary.
    std::string s((1 << 20) - 1, 'x');
    // The \r is byte 1048576, the last one of the first 1 << 20, and the \n is the first byte
    // after it.
    s += "\r\nyz";
    EXPECT_EQ(replace_through_files(s, "\r\n", "\n", &n), std::string((1 << 20) - 1, 'x') + "\nyz");
    EXPECT_EQ(n, 1);
    // Occurrences never overlap; replacements are not scanned again.
    EXPECT_EQ(replace_through_files("aaaaa", "aa", "a", &n), "aaa");
    // The matches start at 0 and 2 and the last a is copied, which gives three.
    EXPECT_EQ(n, 2);
    EXPECT_EQ(replace_through_files("abab", "ab", "", &n), "");
    EXPECT_EQ(replace_through_files("data", "", "x", &n), "data");
    EXPECT_EQ(n, 0);
}

TEST(ZipCrypt, DecryptsWhatItEncrypts) {
    std::vector<unsigned char> text = {'h', 'e', 'l', 'l', 'o', 0, 255, 17};
    auto data = text;
    zipcrypt e("secret");
    unsigned char hdr[12];
    zipcrypt_header(e, 0xab, hdr);
    e.encrypt(data.data(), data.size());
    EXPECT_NE(data, text);
    zipcrypt d("secret");
    d.decrypt(hdr, 12);
    EXPECT_EQ(hdr[11], 0xab);
    d.decrypt(data.data(), data.size());
    EXPECT_EQ(data, text);
    // A wrong password turns the same bytes into other ones.
    auto again = text;
    zipcrypt e2("secret");
    // hdr was decrypted in place above, so a fresh header is made, which also brings e2 to the
    // state the data needs.
    zipcrypt_header(e2, 0xab, hdr);
    e2.encrypt(again.data(), again.size());
    zipcrypt wrong("Secret");
    wrong.decrypt(hdr, 12);
    wrong.decrypt(again.data(), again.size());
    EXPECT_NE(again, text);
}

}  // namespace
}  // namespace talvo
