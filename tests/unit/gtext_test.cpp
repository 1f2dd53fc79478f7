// Graph text: character directives replaced in either character set, the
// directives left as written, the output cap, and text widths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graph/gtext.h"
#include "engine/output/latin1.h"
#include "engine/output/tml_directives.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

std::string sub(const std::string& text) {
    char out[kGtextBuf];
    const char* end = pfont_sub(out, text.c_str());
    EXPECT_EQ(end, out + std::string(out).size());
    return out;
}

TEST(GraphText, Substitution) {
    testsup::value_guard<int> keep(tmldirs.tmlcharset);
    struct Case {
        const char* text;
        int charset;  // 1 latin1, 0 mac
        std::string want;
    };
    const std::vector<Case> cases = {
        {"{c a'}", 1, "\xe1"},
        {"{c a'}", 0, "\x87"},
        {"{c  0x41 }", 1, "A"},
        {"{c 0x4G}", 1, "{c 0x4G}"},
        {"{c 0x411}", 1, "{c 0x411}"},
        {"{c zz}", 1, "{c zz}"},
        {"{c 65}", 1, "A"},
        {"{c 256}", 1, "{c 256}"},
        {"{c 0}", 1, "{c 0}"},
        {"{c 0x00}", 1, "{c 0x00}"},
        {"{ca'}", 1, "{ca'}"},
        {"{C a'}", 1, "{C a'}"},
        {"{c A'}", 1, "\xc1"},                 // case matters
        {"{c E'}x", 1, "\xc9x"},
        {"{c C=}", 1, "\x80"},
        {"{c C=}", 0, "E"},
        {"{c y'}", 0, "y"},
        {"{c TLC}{c TT}{c LT}", 1, "+-|"},
        {"{c -(}{c )-}", 0, "{}"},
        {"{c a'", 1, "{c a'"},                 // no closing brace
        {"{c {c a'}", 1, "{c \xe1"},           // a brace inside: the first stays
        {"{c 00000000065}", 1, "A"},           // 11 characters
        {"{c 000000000065}", 1, "{c 000000000065}"},
        {"{c a' b}", 1, "{c a' b}"},
        {"x{c o:}y{c u:}z", 1, "x\xf6y\xfcz"},
        {"", 1, ""},
    };
    for (const Case& c : cases) {
        tmldirs.tmlcharset = c.charset;
        EXPECT_EQ(sub(c.text), c.want) << c.text << " charset " << c.charset;
    }
}

TEST(GraphText, OutputStopsAt503Characters) {
    EXPECT_EQ(sub(std::string(600, 'a')).size(), 503u);
    std::string many;
    for (int k = 0; k < 600; ++k) many += "{c 65}";
    EXPECT_EQ(sub(many), std::string(503, 'A'));
}

TEST(GraphText, Widths) {
    testsup::value_guard<int> keep(tmldirs.tmlcharset);
    tmldirs.tmlcharset = 1;
    EXPECT_EQ(pfont_len(""), 0);
    EXPECT_EQ(pfont_len("AB"), 130);
    EXPECT_EQ(pfont_len("{c A:}"), 65);   // code 196
    EXPECT_EQ(pfont_len("{c i'}"), 23);   // code 237
    EXPECT_EQ(pfont_len("\x01 ~"), 66 + 29 + 57);
    EXPECT_EQ(pfont_len("Zo\xc3\xab"), pfont_len("Zo{c e:}"));  // UTF-8 as the Latin-1 drawn
    tmldirs.tmlcharset = 0;
    EXPECT_EQ(pfont_len("{c A:}"), 65);   // code 128 of the Mac set
    EXPECT_EQ(pfont_len("{c o/}"), 54);   // code 191
    EXPECT_EQ(pfont_len("\xd8"), 50);     // code 216
}

// UTF-8 for the Latin-1 fonts: sequences decoded, "?" past U+00FF, and any
// byte that begins no valid sequence kept as the Latin-1 character it is.
TEST(GraphText, Latin1FromUtf8) {
    struct Case {
        const char* text;
        std::string want;
    } cases[] = {
        {"plain", "plain"},
        {"Zo\xc3\xab caf\xc3\xa9", "Zo\xeb caf\xe9"},
        {"\xc2\xa0\xc3\xbf", "\xa0\xff"},              // the first and last of Latin-1
        {"\xe2\x82\xac \xf0\x9f\x98\x80 \xc4\x80", "? ? ?"},  // euro, an emoji, U+0100
        {"\xe9t\xe9", "\xe9t\xe9"},                    // Latin-1 already ({c} codes)
        {"\xc3", "\xc3"},                                // cut at the end
        {"\xc3(", "\xc3("},                              // no continuation
        {"\xc0\xaf \xe0\x80\xaf", "\xc0\xaf \xe0\x80\xaf"},  // overlong forms
        {"\xed\xa0\x80", "\xed\xa0\x80"},                // a surrogate
        {"\xf4\x90\x80\x80", "\xf4\x90\x80\x80"},          // past U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(str2isolatin1(c.text), c.want) << c.text;
}

TEST(GraphText, AsciiForTheStrokeFont) {
    const std::string latin1 = "A~\x7f\xa9\xc0\xc7\xd7\xd8\xdf\xe9\xf7\xf1\xff";
    std::string out;
    for (const char c : latin1) out += static_cast<char>(gtext_ascii(static_cast<unsigned char>(c)));
    EXPECT_EQ(out, "A~??AC?Ose?ny");
}

}  // namespace
}  // namespace talvo
