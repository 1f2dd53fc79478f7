// Kernels behind the program tools: the data-signature checksums, the line
// cutting of type, the plug-in version scan, and the lister's arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/datasig_kernel.h"
#include "engine/data/erase_dir_cmds.h"
#include "engine/lang/type_which_cmds.h"

namespace talvo {
namespace {

TEST(DataSignature, FoldFollowsTheRunningSums) {
    unsigned char b[4] = {1, 2, 3, 4};
    sumfb(b);
    EXPECT_EQ(std::vector<int>(b, b + 4), (std::vector<int>{20, 19, 16, 10}));
    unsigned char w[4] = {200, 100, 255, 255};  // sums wrap modulo 256
    sumfb(w);
    const int a = (100 + 200) % 256, bb = (255 + a) % 256, c = (255 + bb) % 256;
    EXPECT_EQ(w[3], c);
    EXPECT_EQ(w[2], (bb + c) % 256);
    EXPECT_EQ(w[1], (a + bb + c) % 256);
    EXPECT_EQ(w[0], (200 + a + bb + c) % 256);
}

TEST(DataSignature, ShuffleTableIsAPermutationOfBits) {
    const std::vector<std::uint16_t> t = makeshuffletable();
    ASSERT_EQ(t.size(), 65536u);
    std::vector<bool> seen(65536);
    for (std::uint32_t v = 0; v < 65536; ++v) {
        EXPECT_EQ(__builtin_popcount(t[v]), __builtin_popcount(v));
        seen[t[v]] = true;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 65536);
}

TEST(DataSignature, ChecksumRotatesAcrossWordBoundaries) {
    // An identity table leaves only the rotation: the bits that leave a word
    // at the bottom enter the next word at the top, the last word's enter
    // the first. A single set bit keeps the sum a single power of two.
    std::vector<std::uint16_t> id(65536);
    for (std::uint32_t v = 0; v < 65536; ++v) id[v] = static_cast<std::uint16_t>(v);
    std::uint32_t w[2] = {1u, 0u};
    const std::uint32_t c = checksum(1, w, 2, id.data());
    EXPECT_EQ(w[0], 0u);
    ASSERT_NE(w[1], 0u);
    EXPECT_EQ(c, w[1]);
    EXPECT_EQ(__builtin_popcount(w[1]), 1);
    std::uint32_t v[2] = {0u, 1u};  // wraps from the last word to the first
    checksum(1, v, 2, id.data());
    EXPECT_EQ(v[1], 0u);
    EXPECT_EQ(v[0], w[1]);
    // Rotating a whole buffer: the total count of bits stays the same.
    std::uint32_t x[3] = {0xdeadbeefu, 0x01234567u, 0x89abcdefu};
    const int bits = __builtin_popcount(x[0]) + __builtin_popcount(x[1]) + __builtin_popcount(x[2]);
    checksum(2, x, 3, id.data());
    EXPECT_EQ(__builtin_popcount(x[0]) + __builtin_popcount(x[1]) + __builtin_popcount(x[2]), bits);
}

std::vector<std::pair<std::string, bool>> cut(const std::string& bytes, bool all = true,
                                              bool tabs = false, bool markup = false,
                                              std::size_t chunk = 512) {
    std::vector<std::pair<std::string, bool>> out;
    linecutter c(all, tabs, markup, [&](const std::string& t, bool end) { out.emplace_back(t, end); });
    for (std::size_t k = 0; k < bytes.size(); k += chunk)
        c.feed(bytes.data() + k, std::min(chunk, bytes.size() - k));
    c.finish();
    return out;
}

TEST(DisplayFile, LineEndsControlBytesAndLongLines) {
    using L = std::vector<std::pair<std::string, bool>>;
    // CR LF, LF CR and a lone CR each end one line, also across reads.
    EXPECT_EQ(cut("a\r\nb\n\rc\rd\n"), (L{{"a", true}, {"b", true}, {"c", true}, {"d", true}}));
    EXPECT_EQ(cut("a\r\nb\n\rc", true, false, false, 2), (L{{"a", true}, {"b", true}, {"c", true}}));
    EXPECT_EQ(cut("\n\n"), (L{{"", true}, {"", true}}));
    EXPECT_EQ(cut(std::string("x\x01\x1f\x80\xff y\n", 7)), (L{{"x.... y", true}}));
    EXPECT_EQ(cut("ab\tc\n"), (L{{"ab      c", true}}));
    EXPECT_EQ(cut("ab\tc\n", true, true), (L{{"ab<T>c", true}}));
    const std::string longline(200, 'z');
    EXPECT_EQ(cut(longline + "\n"),
              (L{{std::string(81, 'z'), false}, {std::string(81, 'z'), false}, {std::string(38, 'z'), true}}));
    EXPECT_EQ(cut(std::string(81, 'z') + "\n"), (L{{std::string(81, 'z'), true}}));
}

TEST(DisplayFile, VersionLinesOnly) {
    using L = std::vector<std::pair<std::string, bool>>;
    const std::string text = "*! v1\nx\n{* *! v2}\n*\n*!\n";
    EXPECT_EQ(cut(text, false), (L{{"*! v1", true}, {"*!", true}}));
    EXPECT_EQ(cut(text, false, false, true), (L{{"*! v1", true}, {"{* *! v2}", true}, {"*!", true}}));
}

TEST(PluginVersion, SignaturesAnywhereAlsoAcrossReads) {
    std::string file(600, 'q');
    file.replace(500, 21, "pluginversionnumber*!");  // straddles the first 512 bytes
    file.replace(521, 6, "1.2.3\n");
    file += std::string("pluginversionnumber*!two") + '\0' + "tail";
    file += "pluginversionnumber*!" + std::string(100, 'n');  // no end within 80: nothing
    for (const std::size_t chunk : {std::size_t{512}, std::size_t{7}, file.size()}) {
        std::vector<std::string> got;
        sigscanner s([&](const std::string& v) { got.push_back(v); });
        for (std::size_t k = 0; k < file.size(); k += chunk)
            s.feed(file.data() + k, std::min(chunk, file.size() - k));
        s.finish();
        EXPECT_EQ(got, (std::vector<std::string>{"*!1.2.3", "*!two"})) << chunk;
    }
}

TEST(DirLister, ArgumentsNeverReachAShell) {
    EXPECT_EQ(dir_argv("", false), (std::vector<std::string>{"ls", "-F", "-l"}));
    EXPECT_EQ(dir_argv(" ", true), (std::vector<std::string>{"ls", "-F", "-C"}));
    // An unmatched pattern is passed on as typed, metacharacters and all.
    EXPECT_EQ(dir_argv("/nonexistent/x;rm -rf $(y)*", false),
              (std::vector<std::string>{"ls", "-F", "-l", "--", "/nonexistent/x;rm -rf $(y)*"}));
}

}  // namespace
}  // namespace talvo
