// The PostScript text renderer: prolog, page starts and ends, command
// numbers, text lines with their colours, fonts, underlining and
// line-drawing strokes, the trailer, and the logo block.
#include "engine/output/ps_renderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/output/latin1.h"
#include "engine/output/logs.h"
#include "engine/output/print_renderer.h"
#include "engine/output/strfmt.h"
#include "engine/output/talvo_write.h"
#include "engine/output/tpl.h"

namespace talvo {

namespace {

constexpr std::size_t kPendingFlush = 1 << 16;

void writeout(trpsdf& st, const char* data, std::size_t n) {
    if (talvo_write(st.fd, data, static_cast<long>(n)) != static_cast<long>(n)) st.failed = 1;
}

// Writes what a translation gathered once it holds a large piece.
void settle(trpsdf& st) {
    if (st.pending->size() >= kPendingFlush) ps_flush(st);
}

// Writes s (or gathers it); a short write marks the state failed and stops
// further writes.
void prwr(trpsdf& st, const std::string& s) {
    if (st.failed || s.empty()) return;
    if (st.pending) {
        st.pending->append(s);
        settle(st);
        return;
    }
    writeout(st, s.data(), s.size());
}
void prwrn(trpsdf& st, const std::string& s) { prwr(st, s + std::string(eolchar, static_cast<std::size_t>(szeolchar))); }

void fontblock(trpsdf& st, const char* base, const char* newname) {
    prwrn(st, strfmt("/%s findfont", base));
    for (const char* l : {"dup length dict begin", "{1 index /FID ne {def} {pop pop} ifelse} forall",
                          "/Encoding ISOLatin1Encoding def", "currentdict"})
        prwrn(st, std::string("\t\t") + l);
    prwrn(st, "end");
    prwrn(st, strfmt("/%s exch definefont pop", newname));
    prwrn(st, "");
}

// The line-drawing procedures.
constexpr const char* xa1 = "/xa {fsize fwidth mul x0 add} def";
constexpr const char* xa2 = "/xa {fsize fwidth mul 2 div x0 add} def";
constexpr const char* xa3 = "/xa {fsize fwidth 2 div mul x0 add} def";
constexpr const char* xb = "/xb {fsize fwidth mul x0 add} def";
constexpr const char* ya = "/ya {fsize fwidth 2 div mul y0 add} def";
constexpr const char* yu = "/ya {y0 .08 fsize mul sub} def";
constexpr const char* yb = "/yb {fsize y0 add} def";

struct drawproc {
    const char* name;
    const char* x[2];
    const char* y[2];
    const char* path[5];
};
constexpr drawproc kProcs[] = {
    {"dash", {xa1, nullptr}, {ya, nullptr}, {"x0 ya moveto", "xa ya lineto", "xa y0 moveto"}},
    {"uldash", {xa1, nullptr}, {yu, nullptr}, {"x0 ya moveto", "xa ya lineto", "xa y0 moveto"}},
    {"bs", {}, {}, {}},
    {"plus", {xa2, xb}, {ya, yb}, {"x0 ya moveto", "xb ya lineto", "xa y0 moveto", "xa yb lineto", "xb y0 moveto"}},
    {"lt", {xa2, xb}, {ya, yb}, {"xa yb moveto", "xa y0 lineto", "xa ya moveto", "xb ya lineto", "xb y0 moveto"}},
    {"rt", {xa3, xb}, {ya, yb}, {"xa y0 moveto", "xa yb lineto", "xa ya moveto", "x0 ya lineto", "xb y0 moveto"}},
    {"bott", {xa2, xb}, {ya, yb}, {"x0 ya moveto", "xb ya lineto", "xa ya moveto", "xa yb lineto", "xb y0 moveto"}},
    {"blc", {xa3, xb}, {ya, yb}, {"xa yb moveto", "xa ya lineto", "xb ya lineto", "xb y0 moveto"}},
    {"brc", {xa3, xb}, {ya, yb}, {"xa yb moveto", "xa ya lineto", "x0 ya lineto", "xb y0 moveto"}},
    {"topt", {xa2, xb}, {ya, yb}, {"x0 ya moveto", "xb ya lineto", "xa ya moveto", "xa y0 lineto", "xb y0 moveto"}},
    {"tlc", {xa3, xb}, {ya, yb}, {"xa y0 moveto", "xa ya lineto", "xb ya lineto", "xb y0 moveto"}},
    {"trc", {xa3, xb}, {ya, yb}, {"x0 ya moveto", "xa ya lineto", "xa y0 lineto", "xb y0 moveto"}},
    {"bar", {xa2, xb}, {ya, yb}, {"xa y0 moveto", "xa yb lineto", "xb y0 moveto"}},
};

void drawprocs(trpsdf& st) {
    const int f = st.fontsize;
    for (const auto& d : kProcs) {
        if (std::strcmp(d.name, "bs") == 0) {
            prwrn(st, strfmt("/bs {clear cp exch %i %f mul sub exch moveto clear} def", f, 0.6));
            prwrn(st, "");
            continue;
        }
        prwr(st, strfmt("/%s {\n\tcp\n\t/y0 exch def\n\t/x0 exch def\n\t/fsize %i def\n\t/fwidth %f def\n", d.name, f, 0.6));
        for (const char* x : d.x)
            if (x) prwrn(st, std::string("\t") + x);
        if (d.x[1]) prwrn(st, "");
        for (const char* y : d.y)
            if (y) prwrn(st, std::string("\t") + y);
        prwrn(st, "");
        for (const char* p : d.path)
            if (p) prwrn(st, std::string("\t") + p);
        prwrn(st, "\tclear");
        prwrn(st, "} def");
        prwrn(st, "");
    }
}

// The logo procedures: "talvologo" takes x, y and the font size and draws
// the name at twice that size; the user and project
// lines follow at the right when they are set.
void logoprocs(trpsdf& st, const char* fontname) {
    prwrn(st, "/talvologo {");
    prwrn(st, "\t/lsize exch def");
    prwrn(st, "\tmoveto gsave");
    prwrn(st, strfmt("\t/%s findfont lsize 2 mul scalefont setfont", fontname));
    prwrn(st, "\t0 lsize -1 mul rmoveto (Talvo) show");
    prwrn(st, "\tgrestore");
    if (st.user[0] || st.projecttext[0]) {
        prwrn(st, "\tgsave");
        prwrn(st, "\tcp exch lsize 24 mul add exch moveto reg");
        if (st.user[0]) {
            const std::string u = ps_escape(reinterpret_cast<const unsigned char*>(st.user),
                                            static_cast<int>(std::strlen(st.user)));
            prwrn(st, "\tgsave (User: " + u + ") show grestore 0 lsize -1 mul rmoveto");
        }
        if (st.projecttext[0]) {
            const std::string p = ps_escape(reinterpret_cast<const unsigned char*>(st.projecttext),
                                            static_cast<int>(std::strlen(st.projecttext)));
            prwrn(st, "\t(Project: " + p + ") show");
        }
        prwrn(st, "\tgrestore");
    }
    prwrn(st, "} def");
    prwrn(st, "");
}

std::string colour(const winschemedf& p) {
    return strfmt("%f %f %f", static_cast<double>(static_cast<float>(p.pred) / 255.0f),
               static_cast<double>(static_cast<float>(p.pgreen) / 255.0f),
               static_cast<double>(static_cast<float>(p.pblue) / 255.0f));
}

void prolog(trpsdf& st) {
    const int f = st.fontsize;
    st.pagenumber = 1;
    prwrn(st, "%!PS-Adobe-2.0");
    prwrn(st, "%% This is a Talvo generated postscript file");
    prwrn(st, "%%Pages: (atend)");
    prwrn(st, strfmt("%f setlinewidth", st.linewidth));
    prwrn(st, "");
    prwrn(st, "/cp {currentpoint} def");
    prwrn(st, "");
    for (const char* b : {"Helvetica", "Courier", "Courier-Oblique", "Courier-Bold", "Courier-BoldOblique"})
        fontblock(st, b, (std::string(b) + "-Latin1").c_str());
    prwrn(st, strfmt("/reg {/Courier-Latin1 findfont %i scalefont setfont } def", f));
    prwrn(st, strfmt("/it {/Courier-Oblique-Latin1 findfont %i scalefont setfont } def", f));
    prwrn(st, strfmt("/bf {/Courier-Bold-Latin1 findfont %i scalefont setfont} def", f));
    prwrn(st, strfmt("/bfit {/Courier-BoldOblique-Latin1 findfont %i scalefont setfont} def", f));
    prwrn(st, "");
    prwrn(st, strfmt("/line {%i mul} def", f));
    prwrn(st, strfmt("/nextline {cp exch pop 1 line sub %i exch moveto clear} def", static_cast<int>(st.lmargin)));
    prwrn(st, "");
    drawprocs(st);
    if (st.logo) logoprocs(st, "Helvetica-Latin1");
    static constexpr struct {
        const char* name;
        int pen;
    } cols[] = {{"error", 4}, {"standard", 2}, {"link", 6}, {"results", 1}, {"input", 5}, {"hilite", 7}};
    for (const auto& c : cols) prwrn(st, strfmt("/%s {%s setrgbcolor} def", c.name, colour(st.pens[c.pen]).c_str()));
    prwrn(st, "");
}

int lines_per_page(const trpsdf& st) { return st.lines > 12 ? st.lines : (st.lines > 0 ? st.lines : 1); }

void pagestart(trpsdf& st, const unsigned char* hdr) {
    const int f = st.fontsize;
    const int x = static_cast<int>(st.lmargin);
    const int per = lines_per_page(st);
    prwrn(st, "newpath");
    prwrn(st, strfmt("%%%%Page: Page %i", st.pagenumber));
    prwrn(st, strfmt("%f setlinewidth", st.linewidth));
    prwrn(st, strfmt("%i %i 2 line sub moveto", x, static_cast<int>(f * per + st.tmargin + st.bmargin)));
    if (st.header && hdr) prwrn(st, "reg (" + ps_escape(tpl_text(hdr), tpl_textlen(hdr)) + ") show");
    prwrn(st, strfmt("%i %i 1 line sub moveto", x, static_cast<int>(f * per + st.bmargin)));
    if (st.logo) {
        prwrn(st, strfmt("cp %i talvologo nextline nextline", f));
        st.written += 3;
        st.logo = 0;
    }
}

void pageend(trpsdf& st) {
    prwrn(st, "stroke showpage");
    ++st.pagenumber;
}

}  // namespace

void ps_flush(trpsdf& st) {
    if (!st.pending) return;
    if (!st.failed && !st.pending->empty()) writeout(st, st.pending->data(), st.pending->size());
    st.pending->clear();
}

void ps_escape_append(std::string& out, const unsigned char* utf8, int len) {
    const std::size_t n = std::size_t(std::max(len, 0));
    // The fonts are Latin-1: text of ASCII alone is its own Latin-1.
    std::string latin1;
    const unsigned char* p = utf8;
    if (std::any_of(utf8, utf8 + n, [](unsigned char c) { return c >= 128; })) {
        latin1 = str2isolatin1(reinterpret_cast<const char*>(utf8), n);
        p = reinterpret_cast<const unsigned char*>(latin1.data());
    }
    const unsigned char* const end = p == utf8 ? utf8 + n : p + latin1.size();
    for (; p < end; ++p) {
        const unsigned char c = *p;
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 128) {
            const char b[4] = {'\\', char('0' + (c >> 6)), char('0' + ((c >> 3) & 7)), char('0' + (c & 7))};
            out.append(b, 4);
        } else {
            out += static_cast<char>(c);
        }
    }
}

std::string ps_escape(const unsigned char* utf8, int len) {
    std::string out;
    ps_escape_append(out, utf8, len);
    return out;
}

void ps_line_append(const trpsdf& st, const unsigned char* tpl, std::string& out) {
    const unsigned char* runs = tpl_runs(tpl);
    const unsigned char* text = tpl_text(tpl);
    int attr = 0;
    for (int c = 0, e; (e = tpl_renpiece(runs, c, &attr)) != 0; c = e) {
        if (attr & tmlattr_wide) {
            for (int i = c; i < e; ++i) {
                switch (text[i]) {
                case tml_tt: out += "topt "; break;
                case tml_bt: out += "bott "; break;
                case tml_lt: out += "lt "; break;
                case tml_rt: out += "rt "; break;
                case tml_brc: out += "brc "; break;
                case tml_blc: out += "blc "; break;
                case tml_trc: out += "trc "; break;
                case tml_tlc: out += "tlc "; break;
                case '+': out += "plus "; break;
                case '-': out += "dash "; break;
                case '|': out += "bar "; break;
                default: break;
                }
            }
            continue;
        }
        const int cls = attr & tmlattr_colour;
        static constexpr const char* words[8] = {"", "results ", "standard ", "", "error ", "input ", "link ", "hilite "};
        out += words[cls];
        const winschemedf& pen = st.pens[cls == 0 ? 3 : cls];
        const int font = attr & tmlattr_font;
        if (font == tmlattr_italic)
            out += pen.bold ? "bf " : "it ";
        else if (font == tmlattr_bold)
            out += "bf ";
        else
            out += pen.bold ? "bf " : "reg ";
        out += '(';
        ps_escape_append(out, text + c, e - c);
        out += ") show ";
        if ((attr & tmlattr_ul) || pen.ul) {
            const int n = e - c;
            for (int i = 0; i < n; ++i) out += "bs ";
            out += "clear cp stroke moveto cp newpath moveto clear cp ";
            out += std::to_string(st.fontsize);
            out += " .05 mul setlinewidth moveto ";
            for (int i = 0; i < n; ++i) out += "uldash ";
            out += "clear cp stroke moveto clear cp newpath moveto cp ";
            out += strfmt("%f", st.linewidth);
            out += " setlinewidth stroke moveto ";
        }
    }
}

std::string ps_line_text(const trpsdf& st, const unsigned char* tpl) {
    std::string out;
    ps_line_append(st, tpl, out);
    return out;
}

int psrenderer(void* state, unsigned char* tpl, int code) {
    trpsdf& st = *static_cast<trpsdf*>(state);
    st.linewidth = 0.5;
    // A page of 12 lines or fewer: the print job runs unpaged, so the
    // renderer starts and ends pages of that many lines itself.
    const bool selfpaged = st.lines <= 12;
    switch (code) {
    case tmlrq_line:
        if (!tpl) return 0;
        if (selfpaged && !st.inpage) {
            pagestart(st, nullptr);
            st.inpage = 1;
            st.written = 0;
        }
        if (st.pending) {
            if (!st.failed) {
                ps_line_append(st, tpl, *st.pending);
                st.pending->append(" nextline");
                st.pending->append(eolchar, static_cast<std::size_t>(szeolchar));
                settle(st);
            }
        } else {
            prwrn(st, ps_line_text(st, tpl) + " nextline");
        }
        if (selfpaged && ++st.written >= lines_per_page(st)) {
            pageend(st);
            st.inpage = 0;
        }
        return 0;
    case prq_beginjob: prolog(st); return 0;
    case prq_beginpage: pagestart(st, tpl); return 0;
    case prq_cmdnumber:
        if (st.cmdnumber && tpl) {
            prwrn(st, strfmt("cp cp exch %i sub exch moveto standard reg (", static_cast<int>(st.fontsize * 0.6 * 2)) +
                          ps_escape(tpl_text(tpl), tpl_textlen(tpl)) + ") show moveto");
        }
        return 0;
    case prq_endpage: pageend(st); return 0;
    case prq_endjob:
        if (st.inpage) {
            pageend(st);
            st.inpage = 0;
        }
        prwrn(st, "%%Trailer");
        prwrn(st, strfmt("%%%%Pages: %i", st.pagenumber - 1));
        prwrn(st, "%%EOF");
        return 0;
    default: return 0;
    }
}

int logo(int fd) {
    trpsdf st;
    st.fd = fd;
    fontblock(st, "Helvetica", "Helvetica-Logo");
    logoprocs(st, "Helvetica-Logo");
    return st.failed ? 693 : 0;
}

}  // namespace talvo
