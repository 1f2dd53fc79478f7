// Copy as text, table and HTML of the text windows' selections.
#include "gui/textwin/copytable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/output/logs.h"
#include "engine/output/tpl.h"
#include "gui/base/records.h"
#include "gui/kit/tvkit_print_export.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/textwin/textview.h"

namespace talvo::gui::textwin {

// Turns the selected lines of a text window into clipboard text. For a table it makes two passes:
// one marks the columns where some line holds text, the next rewrites the lines at the gaps left
// over. The map must have seen the last line before the first is rewritten, because a later line
// can still fill a gap. wi_to_clipboard orders the selection and fetches its lines, copy_text cuts
// and joins them, and copyCString writes the result. The iscopying flag stops a copy from starting
// inside another. The test steps set a selection and write pasteboard data to a file.
copytabledf copytable;

void tableinitialize(tablemap& map) { map.assign(kTableCols, ' '); }

// Marks are only added, never taken back, so the order in which lines are fed in does not change
// the map.
void tablefindtabs(tablemap& map, const char* text, int length, int option) {
    if (map.size() != std::size_t(kTableCols)) tableinitialize(map);
    // A line starting with '-' counts as a rule. Its '-' and '+' leave no marks, since a rule
    // across the full width would otherwise close the gaps between columns.
    const bool separator = length > 0 && text[0] == '-';
    for (int c = 0; c < std::min(length, kTableCols); ++c) {
        const char ch = text[c];
        if (ch == ' ') continue;
        if ((ch == '-' || ch == '+') && separator) continue;
        if (ch == '|' && option != 2) continue;
        map[std::size_t(c)] = '.';
    }
}

void tablebuildtabs(const tablemap& map, tabletabs& tabs) {
    tabs.assign(kTableCols, 0);
    // A blank column 0 counts as already inside a gap, so a left margin gets 2s and produces no
    // tab before the first cell. A map starting "..  .." starts the codes 0 0 1 2 0 0.
    bool ingap = !map.empty() && map[0] == ' ';
    for (int c = 0; c < kTableCols && c < int(map.size()); ++c) {
        if (map[std::size_t(c)] == ' ') {
            tabs[std::size_t(c)] = ingap ? 2 : 1;
            ingap = true;
        } else {
            tabs[std::size_t(c)] = 0;
            ingap = false;
        }
    }
}

// At most one character is written for each one read, so w never passes c and the buffer can be
// reused. With codes 0 0 1 2 0 0, "ab  cd" becomes "ab", a tab and "cd": the blank at column 3 is
// written, then overwritten by the "c".
int tablemaketabs(const tabletabs& tabs, char* text, int length, int option) {
    // Columns past the table get code 0, so the tail of a longer line is copied as text.
    auto code = [&](int c) { return c < int(tabs.size()) ? tabs[std::size_t(c)] : 0; };
    int w = 0;
    bool cellstart = true, afterblank = true;
    int blanks = -1;  // where a run of pending blanks began
    bool separator = length >= 2 && text[0] == '-' && text[1] == '-';
    // By the time a "|" is reached, text[c - 1] may already have been overwritten, so its
    // neighbours are read from this copy.
    const std::string line(text, std::size_t(std::max(length, 0)));  // as it was: the neighbours of a "|"
    for (int c = 0; c < length; ++c) {
        const char ch = text[c];
        if (separator) {
            if (ch == '-' || ch == '+') {
                if (code(c) == 1) text[w++] = '\t';
                continue;
            }
            // Any other character ends the rule, and the rest of the line is handled as ordinary
            // text.
            if (ch != '|') separator = false;
        }
        if (ch == '|') {
            if (option == 1) continue;
            if (option == 3) {
                const bool before = c == 0 || line[std::size_t(c) - 1] == ' ';
                const bool after = c == length - 1 || line[std::size_t(c) + 1] == ' ';
                // At either end of the line only the one existing neighbour decides.
                const bool between = c == 0 ? after : c == length - 1 ? before : before && after;
                if (between) continue;
            }
            text[w++] = ch;
            cellstart = false;
            afterblank = false;
            blanks = -1;
            continue;
        }
        // The first blank of a shared gap becomes the tab, and blanks pending before it are
        // dropped: "x  " in a three-wide column leaves just "x". The line's last column gets no
        // tab, so no empty cell is added there.
        if (code(c) == 1 && c != length - 1) {
            if (blanks >= 0 && (cellstart || afterblank)) w = blanks;
            text[w++] = '\t';
            cellstart = true;
            afterblank = true;
            blanks = -1;
            continue;
        }
        if (ch == ' ') {
            if (!afterblank || (cellstart && blanks < 0)) blanks = w;
            text[w++] = ' ';
            afterblank = true;
            continue;
        }
        // Blanks that open a cell are dropped here; blanks between words stay because cellstart is
        // already false.
        if (cellstart && blanks >= 0) w = blanks;
        text[w++] = ch;
        cellstart = false;
        afterblank = false;
        blanks = -1;
    }
    return w;
}

void replace_tok(std::string& text, const char* placeholder, long number) {
    const std::size_t at = text.find(placeholder);
    if (at == std::string::npos) return;
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.10ld", number);
    // Ten digits replace ten letters, so the text keeps its length and offsets measured earlier
    // remain right.
    text.replace(at, std::strlen(placeholder), digits, std::min<std::size_t>(std::strlen(digits), 10));
}

std::string texttohtml(const std::string& text) {
    std::string out =
        "Version:0.9\r\nStartHTML:aaaaaaaaaa\r\nEndHTML:xxxxxxxxxx\r\nStartFragment:zzzzzzzzzz\r\n"
        "EndFragment:cccccccccc\r\n";
    // The offsets count bytes from the start of the header, which is 105 bytes long, so StartHTML
    // becomes 0000000105.
    const long header = long(out.size());
    out.reserve(out.size() + text.size() * 2 + 256);
    out += "<HTML><BODY><!--StartFragment--><TABLE BORDER><tr><td>";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        switch (ch) {
        case '\t':
            out += "</td><td>";
            if (i + 1 < text.size() && text[i + 1] == ' ') ++i;
            break;
        case '\r':
        case '\n':
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            // A line end that closes the text opens no further row, so "a" and CR LF give one row,
            // not two.
            if (i + 1 < text.size()) out += "</td></tr><tr><td>";
            break;
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += ch;
        }
    }
    out += "</td></tr></TABLE><!--EndFragment--></BODY></HTML>";
    // Every '<' of the copied text has been escaped, so these searches can only find the markup
    // added here.
    const long fragment = long(out.find("<TABLE")), end = long(out.find("<!--EndFragment-->"));
    replace_tok(out, "aaaaaaaaaa", header);
    replace_tok(out, "xxxxxxxxxx", long(out.size()));
    replace_tok(out, "zzzzzzzzzz", fragment);
    replace_tok(out, "cccccccccc", end);
    return out;
}

namespace {

// A line of the selection: the last cut after the end column, the first
// taken from the start column.
std::string selected_part(const copyselection& sel, std::size_t k) {
    std::string s = sel.lines[k];
    // The end column is included, and the cut comes before the start is erased because erasing
    // shifts the columns. On a single line "abcdef" with columns 2 to 4, this leaves "abcde" and
    // then "cde".
    if (k + 1 == sel.lines.size() && sel.endcol >= 0 && sel.endcol < 256 && s.size() > std::size_t(sel.endcol) + 1)
        s.resize(std::size_t(sel.endcol) + 1);
    if (k == 0) s.erase(0, std::min(s.size(), std::size_t(std::clamp(sel.startcol, 0, kTableCols))));
    return s;
}

}  // namespace

std::string copy_text(const copyselection& sel, int mode, int option, const std::string& eol) {
    std::vector<std::string> parts;
    for (std::size_t k = 0; k < sel.lines.size(); ++k) parts.push_back(selected_part(sel, k));
    if (mode == 1 || mode == 2) {
        tablemap map;
        tableinitialize(map);
        for (auto it = parts.rbegin(); it != parts.rend(); ++it) tablefindtabs(map, it->data(), int(it->size()), option);
        tabletabs tabs;
        tablebuildtabs(map, tabs);
        for (std::string& p : parts) p.resize(std::size_t(tablemaketabs(tabs, p.data(), int(p.size()), option)));
    }
    std::string out;
    for (const std::string& p : parts) {
        out += p;
        if (parts.size() > 1) out += eol;
    }
    return mode == 2 ? texttohtml(out) : out;
}

void copyCString(const std::string& text, int mode) {
    if (text.empty()) return;
    if (mode == 2)
        tvkit::pasteboard_write(tvkit::board::general, {{"text/html", text}, {"text/plain", text}});
    else
        tvkit::pasteboard_write(tvkit::board::general, {{"text/plain", text}});
}

void wi_to_clipboard(wininfodf* wi, int mode) {
    if (!wi || !wi->hasselection || wi->selanchor < 0 || wi->selend < 0 || copytable.iscopying) return;
    copytable.iscopying = true;
    // The end column -1 (Select All) or past 255 is the line's end.
    auto column = [](int c) { return c < 0 || c > kTableCols ? 256 : c; };
    // With the line end mapped to 256, it sorts after every real column. An anchor at -1 and an
    // end at 5 on one line are therefore swapped, giving 5 to the line's end.
    int l0 = wi->selanchor, c0 = column(wi->selanchorcol), l1 = wi->selend, c1 = column(wi->selendcol);
    if (l0 > l1 || (l0 == l1 && c0 > c1)) {
        std::swap(l0, l1);
        std::swap(c0, c1);
    }
    copyselection sel;
    sel.startcol = std::min(c0, kTableCols);
    sel.endcol = c1 >= 256 ? -1 : c1;
    for (int idx = l0; idx <= l1; ++idx) {
        int len = 0;
        // Selection lines count from 0 and wi_findline from 1. A line it no longer finds is left
        // out.
        if (const unsigned char* tpl = wi_findline(wi, idx + 1, &len)) {
            sel.lines.push_back(wi_linetext(tpl));
        } else if (idx == l0) {
            sel.startcol = 0;  // the first line is gone: the next starts whole
        }
    }
    const std::string eol(eolchar, std::size_t(szeolchar));
    if (!sel.lines.empty()) copyCString(copy_text(sel, mode, gui::storeprefs.barflag, eol), mode);
    copytable.iscopying = false;
}

// --- test steps -------------------------------------------------------------------------------

bool copytable_script_step(const std::string& step) {
    std::istringstream in(step);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    if (w.size() == 4 && w[0] == "@select" && w[1] == "Results") {
        wininfodf* wi = &textwins.wins[0];
        // The held lines in order; a negative number counts from the last.
        std::vector<int> held;
        for (int n = wi_base(wi) + 1; n <= wi->nlines; ++n) {
            int len = 0;
            if (wi_findline(wi, n, &len)) held.push_back(n);
        }
        // Maps to an index into held: with five lines, 1 gives 0 and -1 gives 4. A 0, or a word
        // that is no number, gives -1 and is refused below.
        auto line = [&](int k) { return k < 0 ? k + int(held.size()) : k - 1; };
        const int a = line(std::atoi(w[2].c_str())), b = line(std::atoi(w[3].c_str()));
        if (a < 0 || b < a || b >= int(held.size())) return false;
        const int from = held[std::size_t(a)], to = held[std::size_t(b)];
        wi->selanchor = from - 1;
        wi->selanchorcol = 0;
        wi->selend = to - 1;
        wi->selendcol = -1;
        wi->hasselection = 1;
        if (wi->view) wi->view->setNeedsDisplay();
        return true;
    }
    if (w.size() == 4 && w[0] == "@dump" && (w[1] == "clipboard" || w[1] == "dragboard")) {
        std::string bytes;
        tvkit::pasteboard_read(w[1] == "clipboard" ? tvkit::board::general : tvkit::board::drag, w[2], &bytes);
        std::ofstream f(tvkit::out_dir() + "/" + w[3], std::ios::binary);
        f << bytes;
        return bool(f);
    }
    return false;
}

}  // namespace talvo::gui::textwin
