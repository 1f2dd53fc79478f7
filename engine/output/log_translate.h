// Translation of markup files (typically markup logs) into plain text, HTML
// and TeX (the `log translate|texman|html|webhtml` subcommands, which parse
// in the log command's file), and the renderers that turn packaged lines
// into HTML and TeX.
#pragma once
#include <string>

namespace talvo {

// Kinds of logtrans.
inline constexpr int kTransText = 1, kTransTexman = 2, kTransHtml = 3, kTransWebhtml = 4;

// Plain text: 0, 9813 (no stream), 9814 (target refused as a text log),
// 693 when a write to the target failed, or 1 after a break.
int log_translate(int srcfd, int tgtfd, int linelen);

// The options of the HTML and TeX translations.
struct texmanopts {
    int linelen = 79;
    bool yebf = false, whbf = false, links = false, book = false;
    std::string helpcgi = "/help.cgi", searchcgi = "/search.cgi";
    int kind = kTransHtml;
};
// HTML or TeX: 0, 9813, 693 on a failed write, or 1 after a break.
int log_texman(int srcfd, int tgtfd, const texmanopts& o);

// The pieces of the renderers, for tests. Mode 2 is TeX, mode 3 HTML.
std::string sendchars(unsigned char ch, int count, int mode, bool book);
std::string dowidechars(const unsigned char* text, int count, int mode, bool book);
std::string outputchars(const unsigned char* text, int count, int mode, bool book);
// The query of a help link: blanks as "+", "##" as the fragment mark, every
// other byte outside letters, digits and "-._~" percent-encoded.
std::string help_query(const char* linktext);
// Text made safe inside a double-quoted HTML attribute.
std::string html_attr(const std::string& s);

}  // namespace talvo
