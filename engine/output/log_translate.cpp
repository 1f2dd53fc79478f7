// Translation of markup files into plain text, HTML and TeX: the log
// translators (called by the log command), the pen table, and the HTML and
// TeX renderers of packaged lines.
#include "engine/output/log_translate.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/base/breakflags.h"
#include "engine/output/output.h"
#include "engine/output/talvo_write.h"
#include "engine/output/tml_stream.h"

namespace talvo {

namespace {

// The pen of each colour code: bold, underline.
struct pendf {
    bool bold = false, ul = false;
};
// Indexed by the colour bits of an attribute and shared by both renderers. texmaninit has to fill
// it before a source is fed, and a second translation would overwrite the pens of the first.
pendf tm_pens[8];

void texmaninit(bool resbold, bool cmdbold, bool linkul) {
    // Cleared first, so that nothing remains from an earlier translation with other options.
    // Highlighted text is bold whatever the options say.
    for (pendf& p : tm_pens) p = pendf{};
    tm_pens[tmlcol_result].bold = resbold;
    tm_pens[tmlcol_input].bold = cmdbold;
    tm_pens[tmlcol_link].ul = linkul;
    tm_pens[tmlcol_hilite].bold = true;
}

// The renderers' user data: the target, what it is, and the first write
// failure (after which nothing more is written).
struct transout {
    int fd = -1;
    int kind = kTransHtml;
    bool book = false;
    std::string helpcgi, searchcgi;
    bool failed = false;

    void put(const std::string& s) {
        // A failure is kept, so a renderer need not check each call; log_texman looks at it once
        // at the end and answers 693.
        if (failed || s.empty()) return;
        if (talvo_write(fd, s.data(), static_cast<long>(s.size())) != static_cast<long>(s.size())) failed = true;
    }
};

bool is_bold(int attr) {
    // Text is bold by its own font or by the pen of its colour, so a plain-font result is bold
    // when yebf was given.
    return (attr & tmlattr_font) == tmlattr_bold || tm_pens[attr & tmlattr_colour].bold;
}
bool is_ul(int attr) { return tm_pens[attr & tmlattr_colour].ul || (attr & tmlattr_ul) != 0; }
bool is_italic(int attr) { return (attr & tmlattr_font) == tmlattr_italic; }

// Encodes a query value byte by byte: "a b/c" becomes "a+b%2Fc". The bytes are taken as unsigned,
// so that the shift gives a table index of 0 to 15 for bytes above 127 too.
std::string percent_encode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (c == ' ') {
            out += '+';
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                   c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

int htmlren(void* user, unsigned char* tpl, int code) {
    // Other requests of the stream need no answer here; 0 lets it go on.
    if (code != tmlrq_line || !tpl) return 0;
    transout& o = *static_cast<transout*>(user);
    std::string out;
    // The tags are strings stored one after the other, ended by an empty one. Each becomes an
    // anchor in front of the line, on an empty line as well.
    for (const char* t = reinterpret_cast<const char*>(tpl_tags(tpl)); *t; t += std::strlen(t) + 1)
        out += "<a name=\"" + html_attr(t) + "\"></a>";
    const int len = tpl_textlen(tpl);
    if (len == 0) {
        o.put(out + "<p>\n");
        return 0;
    }
    const unsigned char* runs = tpl_runs(tpl);
    const unsigned char* text = tpl_text(tpl);
    const unsigned char* links = tpl_links(tpl);
    int attr = 0;
    // tpl_renpiece answers the end of the piece that starts at c and sets its attributes; 0 ends
    // the line. Each piece opens and closes its own tags, so nothing stays open from one to the
    // next.
    for (int c = 0, e; (e = tpl_renpiece(runs, c, &attr)) != 0; c = e) {
        bool anchor = false;
        if (o.kind == kTransWebhtml) {
            int idx = -1, kind = 0;
            // The link is looked up at the first character of the piece and then spans the whole
            // piece. Only kinds 12 and 14 become anchors; the text of others is written without
            // one.
            const char* act = tpl_clickable_contents(tpl_clickable(links, c, &idx), &kind);
            if (act && kind == 12) {
                // Escaped for the attribute only after the query is built, because the script
                // address may itself hold characters such as "&".
                out += "<a href=\"" + html_attr(o.helpcgi + "?" + help_query(act)) + "\">";
                anchor = true;
            } else if (act && kind == 14) {
                out += "<a href=\"" + html_attr(o.searchcgi + "?query=" + percent_encode(act)) + "\">";
                anchor = true;
            }
        }
        if (attr & tmlattr_wide) {
            out += dowidechars(text + c, e - c, 3, false);
        } else {
            // Italic wins over bold, so a piece never carries both, and the closing order below
            // nests correctly.
            const bool it = is_italic(attr), bf = !it && is_bold(attr), ul = is_ul(attr);
            if (it) out += "<i>";
            if (bf) out += "<b>";
            if (ul) out += "<u>";
            out += outputchars(text + c, e - c, 3, false);
            if (ul) out += "</u>";
            if (it) out += "</i>";
            if (bf) out += "</b>";
        }
        if (anchor) out += "</a>";
    }
    o.put(out + "\n");
    return 0;
}

int texren(void* user, unsigned char* tpl, int code) {
    if (code != tmlrq_line || !tpl) return 0;
    transout& o = *static_cast<transout*>(user);
    const bool book = o.book;
    // In book mode TeX commands stand between backquotes and text is copied as it is: bold "ab"
    // gives `{\bftt{ab}}`, without book {\bftt{ab}}.
    const std::string bq = book ? "`" : "";
    const int len = tpl_textlen(tpl);
    if (len == 0) {
        o.put(bq + "{\\smallskip}" + bq + "\n");
        return 0;
    }
    const unsigned char* runs = tpl_runs(tpl);
    const unsigned char* text = tpl_text(tpl);
    std::string out;
    int attr = 0;
    for (int c = 0, e; (e = tpl_renpiece(runs, c, &attr)) != 0; c = e) {
        if (attr & tmlattr_wide) {
            // Wide pieces hold line-drawing characters, which become commands of their own and
            // take no font or underline.
            out += dowidechars(text + c, e - c, 2, book);
            continue;
        }
        const bool it = is_italic(attr), bf = !it && is_bold(attr), ul = is_ul(attr);
        if (it) out += bq + "{\\sltt{";
        if (bf) out += bq + "{\\bftt{";
        if (ul) out += bq + "{\\underbar{";
        out += outputchars(text + c, e - c, 2, book);
        if (ul) out += "}}" + bq;
        // One test is enough for both fonts, since at most one group was opened and each closes
        // with the same two braces.
        if (it || bf) out += "}}" + bq;
    }
    o.put(out + "\n");
    return 0;
}

// Feeds the source to the stream in 512-byte chunks; a source whose last
// line has no line end gets one, so that the line is rendered with the
// others. 1 after a break, else 0.
int feed(int srcfd, tmldf* s) {
    // Passed to each call for this source, so that what one chunk leaves over reaches the next.
    unsigned char carry = 0;
    tmlsend_genascii_begin(&carry, s);
    char buf[512];
    // Starts as a line end, so that an empty source does not gain a line.
    char last = '\n';
    for (;;) {
        if (breakpending()) return 1;
        ssize_t n;
        do {
            n = ::read(srcfd, buf, sizeof buf);
        } while (n < 0 && errno == EINTR);
        if (n <= 0) break;
        tmlsend_genascii(&carry, s, buf, n);
        last = buf[n - 1];
    }
    if (last != '\n' && last != '\r') tmlsend_genascii(&carry, s, "\n", 1);
    return breakpending() ? 1 : 0;
}

}  // namespace

// Escapes text for an attribute value between double quotes; "&" is included, so that text which
// looks like an entity stays literal.
std::string html_attr(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

// The part after the first "##" becomes the fragment, and both parts are encoded separately so
// that the "#" between them survives: "reg##opt a" gives "reg#opt+a".
std::string help_query(const char* linktext) {
    std::string t = linktext;
    std::string frag;
    const std::size_t h = t.find("##");
    if (h != std::string::npos) {
        frag = t.substr(h + 2);
        t.erase(h);
    }
    std::string out = percent_encode(t);
    if (h != std::string::npos) out += "#" + percent_encode(frag);
    return out;
}

// Mode 2 gives TeX, other modes HTML. A character that is not in the table yields nothing,
// whatever the count.
std::string sendchars(unsigned char ch, int count, int mode, bool book) {
    const char* html = nullptr;
    const char* tex = nullptr;
    switch (ch) {
    case tml_tt: html = "-"; tex = "{\\TOPT}"; break;
    case tml_bt: html = "-"; tex = "{\\BOTT}"; break;
    case tml_lt: html = "|"; tex = "{\\LFTT}"; break;
    case tml_rt: html = "|"; tex = "{\\RGTT}"; break;
    case tml_brc: html = "+"; tex = "{\\BRC}"; break;
    case tml_blc: html = "+"; tex = "{\\BLC}"; break;
    case tml_trc: html = "+"; tex = "{\\TRC}"; break;
    case tml_tlc: html = "+"; tex = "{\\TLC}"; break;
    case '+': html = "+"; tex = "{\\PLUS}"; break;
    case '|': html = "|"; tex = "{\\VBAR}"; break;
    case '-': html = "-"; tex = "{\\DASH}"; break;
    default: return "";
    }
    const std::string bq = book ? "`" : "";
    std::string out;
    // In TeX a run of dashes is one command with its length, so 5 dashes give \HLI{5} and a single
    // one {\DASH}. Other characters are repeated one by one.
    if (mode == 2 && ch == '-' && count > 1) {
        char b[32];
        std::snprintf(b, sizeof b, "\\HLI{%d}", count);
        return bq + b + bq;
    }
    for (int i = 0; i < count; ++i) out += mode == 2 ? bq + tex + bq : std::string(html);
    return out;
}

std::string dowidechars(const unsigned char* text, int count, int mode, bool book) {
    std::string out;
    for (int i = 0; i < count;) {
        // Equal neighbours are sent as one run, which is what lets sendchars join dashes: "+---+"
        // becomes {\PLUS}\HLI{3}{\PLUS} in TeX.
        int j = i + 1;
        while (j < count && text[j] == text[i]) ++j;
        out += sendchars(text[i], j - i, mode, book);
        i = j;
    }
    return out;
}

// Each input character is looked at once, so the backslashes and braces put in are not escaped
// again: "a{b" gives "a{\lbr}b" in TeX. HTML mode is tested first and ignores book.
std::string outputchars(const unsigned char* text, int count, int mode, bool book) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        const char c = static_cast<char>(text[i]);
        if (mode == 3) {
            switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            default: out += c;
            }
        } else if (book) {
            out += c;
        } else {
            switch (c) {
            case '#': out += "\\#"; break;
            case '%': out += "\\%"; break;
            case '&': out += "\\&"; break;
            case '\\': out += "\\\\"; break;
            case '^': out += "{\\caret}"; break;
            case '{': out += "{\\lbr}"; break;
            case '}': out += "{\\rbr}"; break;
            case '~': out += "{\\tytilde}"; break;
            default: out += c;
            }
        }
    }
    return out;
}

// Renders through a private stream whose text log is the target. Both descriptors stay with the
// caller, which closes them and erases the target after a 1.
int log_translate(int srcfd, int tgtfd, int linelen) {
    tmldf* s = tmlopen();
    if (!s) return 9813;
    tmlset_maxwidth(s, linelen);
    if (tmlset_log_output(s, tgtfd, 1) != 0) {
        tmlclose(s);
        return 9814;
    }
    if (feed(srcfd, s) != 0) {
        tmlclose(s);
        return 1;
    }
    tmlflush(s);  // writes what the log holds
    // Asked after the flush, so that the last write counts, and before the close, while the stream
    // still exists.
    const bool failed = tml_log_failed(s, tgtfd) != 0;
    tmlclose(s);
    return failed ? 693 : 0;
}

int log_texman(int srcfd, int tgtfd, const texmanopts& opt) {
    tmldf* s = tmlopen();
    if (!s) return 9813;
    const tmlcharsdf ch{opt.linelen, 1};  // fonts and underlining shown
    tmlset_chars(s, &ch);
    // The pens have to be set before feed, since the renderers read them for every piece.
    texmaninit(opt.yebf, opt.whbf, opt.links);
    transout o;
    o.fd = tgtfd;
    o.kind = opt.kind;
    o.book = opt.book;
    const bool html = opt.kind == kTransHtml || opt.kind == kTransWebhtml;
    if (opt.kind == kTransWebhtml) {
        o.helpcgi = opt.helpcgi;
        o.searchcgi = opt.searchcgi;
    }
    if (html) {
        // Written directly to the target before the source is fed, so it stands ahead of the first
        // rendered line.
        o.put("<pre>\n");
        tmlset_user(s, htmlren, &o);
    } else {
        tmlset_user(s, texren, &o);
    }
    if (feed(srcfd, s) != 0) {
        tmlclose(s);
        if (html) o.put("</pre>\n");
        return 1;
    }
    // Brings out the remaining lines before the closing tag is written.
    tmlflush(s);
    if (html) o.put("</pre>");
    // The stream holds a pointer to the local o, so it has to be closed before this function
    // returns.
    tmlclose(s);
    return o.failed ? 693 : 0;
}

}  // namespace talvo
