// The pieces of the HTML and TeX renderers: line-drawing characters, text
// escapes, book-mode backquotes and the help-link query.
#include <gtest/gtest.h>

#include <string>

#include "engine/output/log_translate.h"
#include "engine/output/tpl.h"

namespace talvo {
namespace {

struct drawcase {
    unsigned char ch;
    const char* html;
    const char* tex;
};

TEST(LogTranslate, LineDrawingCharacters) {
    const drawcase cases[] = {
        {tml_tt, "-", "{\\TOPT}"}, {tml_bt, "-", "{\\BOTT}"}, {tml_lt, "|", "{\\LFTT}"},
        {tml_rt, "|", "{\\RGTT}"}, {tml_brc, "+", "{\\BRC}"},  {tml_blc, "+", "{\\BLC}"},
        {tml_trc, "+", "{\\TRC}"}, {tml_tlc, "+", "{\\TLC}"},  {'+', "+", "{\\PLUS}"},
        {'|', "|", "{\\VBAR}"},    {'-', "-", "{\\DASH}"},
    };
    for (const drawcase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ch));
        EXPECT_EQ(sendchars(c.ch, 1, 3, false), c.html);
        EXPECT_EQ(sendchars(c.ch, 1, 2, false), c.tex);
        EXPECT_EQ(sendchars(c.ch, 1, 2, true), std::string("`") + c.tex + "`");
        // one command per character, except the horizontal rule in TeX
        if (c.ch != '-') {
            EXPECT_EQ(sendchars(c.ch, 2, 2, false), std::string(c.tex) + c.tex);
        }
        EXPECT_EQ(sendchars(c.ch, 3, 3, false), std::string(c.html) + c.html + c.html);
    }
    EXPECT_EQ(sendchars('-', 7, 2, false), "\\HLI{7}");
    EXPECT_EQ(sendchars('-', 7, 2, true), "`\\HLI{7}`");
    EXPECT_EQ(sendchars('x', 1, 2, false), "");
    EXPECT_EQ(sendchars(0, 1, 3, false), "");
}

TEST(LogTranslate, RunsGroupEqualNeighbours) {
    const unsigned char rule[] = {tml_tlc, '-', '-', '-', tml_tt, '-', tml_trc};
    EXPECT_EQ(dowidechars(rule, 7, 2, false), "{\\TLC}\\HLI{3}{\\TOPT}{\\DASH}{\\TRC}");
    EXPECT_EQ(dowidechars(rule, 7, 3, false), "+-----+");
}

TEST(LogTranslate, TextEscapes) {
    const std::string t = "#%&\\^{}~<>a";
    const auto* p = reinterpret_cast<const unsigned char*>(t.data());
    const int n = static_cast<int>(t.size());
    EXPECT_EQ(outputchars(p, n, 2, false), "\\#\\%\\&\\\\{\\caret}{\\lbr}{\\rbr}{\\tytilde}<>a");
    EXPECT_EQ(outputchars(p, n, 2, true), t);  // book mode: bytes as they are
    EXPECT_EQ(outputchars(p, n, 3, false), "#%&amp;\\^{}~&lt;&gt;a");
}

TEST(LogTranslate, LinkAddressesStayInTheirAttribute) {
    EXPECT_EQ(help_query("reg ress"), "reg+ress");
    EXPECT_EQ(help_query("regress##options"), "regress#options");
    EXPECT_EQ(help_query("a\"><script>"), "a%22%3E%3Cscript%3E");
    EXPECT_EQ(help_query("a&b=c"), "a%26b%3Dc");
    EXPECT_EQ(html_attr("/h?a=\"b\"&c<d>"), "/h?a=&quot;b&quot;&amp;c&lt;d&gt;");
}

}  // namespace
}  // namespace talvo
