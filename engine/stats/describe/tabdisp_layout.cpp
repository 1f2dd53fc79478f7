// The layouts of tabdisp: widths left open, panels that fit the line,
// headers with wrapped headings, by-groups, row stubs and cells, for one
// (cell variables as columns), two (column values as columns) and three
// (supercolumn blocks of all columns) dimension variables.
#include <algorithm>
#include <cstring>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/vallab.h"
#include "engine/lang/varlist.h"
#include "engine/output/output.h"
#include "engine/output/textwidth.h"
#include "engine/stats/describe/tabdisp.h"

namespace talvo {

namespace {

// Settles the widths still open, splits the columns into panels that fit the line, and prints each
// panel with its header, by-groups and rows. The table functions choose widths and panel size, and
// the tab..do functions set the rule width t.A and write the header. panelbody then walks
// by-groups and rows, calling back for each row's cells and for the test that concise needs. The
// three-variable layout falls back to the two-variable one, with the supercolumn moved to by(),
// when not even one block fits.
inline int brk() { return breakcode(); }

// A negative count gives an empty string, so callers may subtract a text length from a width
// without checking.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), ' '); }

void txt(const std::string& s) {
    outlevs.c_outlev = 1;
    spout21(s.c_str());
}
// Rules and bars are markup directives and need spouttml, while labels and data go through txt or
// res and spout21.
void tml(const std::string& s) {
    outlevs.c_outlev = 1;
    spouttml(s.c_str());
}
void res(const std::string& s) {
    outlevs.c_outlev = 0;
    spout21(s.c_str());
}

// A text in a field of w columns: cut to w, padded before (or around, when
// centred).
std::string dspstr(const std::string& text, int w, bool centre) {
    const std::string s(textcut(text, std::max(w, 0)));
    const int p = textpad(s, w);
    // An odd blank goes to the left: five characters centred in ten columns get three blanks
    // before and two after.
    return centre ? blanks(p - p / 2) + s + blanks(p / 2) : blanks(p) + s;
}

void dspdivline(const tabdispdf& t, int kind) {
    static const char* const joint[] = {"", "{c TT}", "{c +}", "{c BT}"};
    // Kinds 1, 2 and 3 are the top, middle and bottom rules. The left part is one wider than the
    // stub for the blank before the bar, and t.A must already be set for the current panel.
    tml("{hline " + std::to_string(t.SW + 1) + "}" + joint[kind] + "{hline " + std::to_string(t.A) + "}\n");
}

std::string getheader(std::int32_t var, int width) {
    char lab[256] = {0};
    getvarlab(var, lab);
    // The variable label is used only when it fits whole; otherwise the name stands in,
    // abbreviated above width 4 and then cut if still too long.
    if (lab[0] && static_cast<int>(std::strlen(lab)) <= width) return lab;
    std::string n = dataset.varlist[var - 1];
    if (width > 4) n = abvar(n.c_str(), width);
    if (static_cast<int>(n.size()) > width) n.resize(static_cast<std::size_t>(width));
    return n;
}

std::string getstubheader(const tabdispdf& t) {
    std::string s;
    for (int k = 0; k < t.nby; ++k) {
        if (k) s += ", ";
        s += getheader(t.by[k].var, 80);
    }
    // Two by() variables a and b with row variable r read "a, b and r".
    if (t.nby) s += " and ";
    return s + getheader(t.row.var, 80);
}

// Greedy line breaking at blanks; a word longer than the width is cut.
std::vector<std::string> breakintolines(const std::string& text, int width) {
    std::deque<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    std::vector<std::string> lines;
    std::string cur;
    const auto W = static_cast<std::size_t>(std::max(width, 1));
    while (!words.empty()) {
        std::string w = words.front();
        words.pop_front();
        if (cur.empty()) {
            if (w.size() > W) {
                lines.push_back(w.substr(0, W));
                // The rest of a long word goes back to the front of the queue and is taken up
                // next. At width 5 "abcdefgh ij" gives "abcde", "fgh" and "ij". The width is at
                // least 1, so each round takes something off.
                words.push_front(w.substr(W));
            } else {
                cur = w;
            }
        } else if (cur.size() + 1 + w.size() <= W) {
            cur += " " + w;
        } else {
            lines.push_back(cur);
            cur.clear();
            // The word is handed back so that the next round meets it on an empty line, where the
            // cut for long words applies.
            words.push_front(w);
        }
    }
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

// The stub part of header line i of H, the stub lines ending on the last.
std::string stubpart(const tabdispdf& t, const std::vector<std::string>& sl, int i, int H) {
    const int idx = i - (H - static_cast<int>(sl.size()));
    if (idx < 0) return blanks(t.SW);
    const std::string& s = sl[static_cast<std::size_t>(idx)];
    // A heading of one line is set to the right like the row labels; a wrapped one is set to the
    // left.
    return sl.size() == 1 ? dspstr(s, t.SW, false) : s + blanks(t.SW - static_cast<int>(s.size()));
}

void dspblankstub(const tabdispdf& t) {
    txt(blanks(t.SW + 1));
    tml("{c |} \n");
}

// Stands in for the row label on the second and later cell variables of a row, keeping the bar in
// line.
void emptystub(const tabdispdf& t) {
    txt(blanks(t.SW + 1));
    tml("{c |} ");
}

void dsprowstub(const tabdispdf& t, std::int32_t row, bool blankline) {
    tvaldf v = loadtvar(t, 1, t.row, t.row.vals[static_cast<std::size_t>(row)]);
    // Only "Total" makes patchtotal return 1, so other rows get no blank line, and the caller can
    // switch it off.
    if (patchtotal(t, v) && blankline) dspblankstub(t);
    std::string s = v.text;
    // Label and string text is cut to the stub and follows the left option. A plain number is set
    // to the right and not cut, so no digits go missing.
    if (v.special) {
        if (static_cast<int>(s.size()) > t.SW) s.resize(static_cast<std::size_t>(t.SW));
        s = t.left ? s + blanks(t.SW - static_cast<int>(s.size())) : blanks(t.SW - static_cast<int>(s.size())) + s;
    } else {
        s = blanks(t.SW - static_cast<int>(s.size())) + s;
    }
    txt(s + " ");
    tml("{c |} ");
}

void dspcell(const tabdispdf& t, const tposdf& pos, int k) {
    const std::int32_t obs = findcell(t, pos);
    tvaldf v;
    if (obs) v = loadtvar(t, 0, t.cell[k], obs);
    if (!obs || v.empty) {
        // With missing, an absent numeric combination shows a point; a string cell stays blank in
        // either case.
        v.text = t.missing && !t.cell[k].isstr ? "." : "";
        v.special = true;
    }
    const int n = static_cast<int>(v.text.size());
    if (v.special) {
        res(dspstr(v.text, t.CW, t.center));
    } else if (!t.center) {
        res(blanks(t.CW - n) + v.text);
    } else {
        // Centred numbers move as one block as wide as the widest cell and stay right-aligned
        // inside it, so their ends line up. With width 10, widest 6 and a number of 4 characters,
        // 4 blanks go before it and 2 after.
        const int out = std::max(t.CW - t.widestcell, 0);
        res(blanks(out - out / 2 + std::max(t.widestcell - n, 0)) + v.text + blanks(out / 2));
    }
}

std::string collabel(const tabdispdf& t, const tvardf& r, std::int32_t j) {
    tvaldf v = loadtvar(t, 1, r, r.vals[static_cast<std::size_t>(j)]);
    patchtotal(t, v);
    return v.text;
}

void dspcolhead(const tabdispdf& t, int first, int end) {
    std::string s;
    // The range is half open, and the widths and separators are those dspcell and rowsbody use,
    // which keeps labels above their cells.
    for (int j = first; j < end; ++j) {
        if (j > first) s += blanks(t.CS);
        s += dspstr(collabel(t, t.col, j), t.CW, t.center);
    }
    txt(s);
}

// By-groups: every combination of the by() values, the last varying
// fastest; false after the last.
bool nextby(const tabdispdf& t, tposdf& pos) {
    // Works like an odometer: a counter that runs past its last value returns to 0 and carries to
    // the one before. With no by() variable it returns false at once.
    for (int k = t.nby - 1; k >= 0; --k) {
        if (++pos.by[k] < t.by[k].count()) return true;
        pos.by[k] = 0;
    }
    return false;
}

void dspby(const tabdispdf& t, const tposdf& pos, bool first) {
    if (!t.nby) return;
    // The first group follows the rule that closes the header, so only later groups need one of
    // their own.
    if (!first) dspdivline(t, 2);
    for (int k = 0; k < t.nby; ++k) {
        tvaldf v = loadtvar(t, 1, t.by[k], t.by[k].vals[static_cast<std::size_t>(pos.by[k])]);
        patchtotal(t, v);
        std::string s = v.text;
        if (v.special && static_cast<int>(s.size()) > t.SW) s.resize(static_cast<std::size_t>(t.SW));
        txt(s + blanks(t.SW + 1 - static_cast<int>(s.size())));
        tml("{c |}\n");
    }
}

// Walks the by-groups and the rows of a panel: row(pos) prints one row,
// shown(pos) says whether concise keeps it.
template <class Row, class Shown>
int panelbody(const tabdispdf& t, Row row, Shown shown) {
    // The caller's functions may change col and scol in this shared position, while the by()
    // indices and the row are set here.
    tposdf pos;
    bool first = true;
    // The test comes last so that a table without by() still prints its single group.
    do {
        dspby(t, pos, first);
        first = false;
        for (std::int32_t r = 0; r < t.row.count(); ++r) {
            pos.row = r;
            if (t.concise && !shown(pos)) continue;
            row(pos, r);
            // A break leaves at once, without the closing rule, and the code goes up through the
            // table function to the command.
            if (const int rc = brk(); rc) return rc;
        }
    } while (nextby(t, pos));
    dspdivline(t, 3);
    return 0;
}

// --- one dimension variable ----------------------------------------------------

int tab1do(tabdispdf& t, int first, int end) {
    const int n = end - first;
    // One leading blank, n cells and n - 1 separators: three cells of 10 with separators of 2 give
    // 11 + 24 = 35.
    t.A = t.CW + 1 + (t.CW + t.CS) * (n - 1);
    const auto sl = breakintolines(getstubheader(t), t.SW);
    txt("\n");
    dspdivline(t, 1);
    const int H = static_cast<int>(sl.size());
    for (int i = 0; i < H; ++i) {
        txt(stubpart(t, sl, i, H) + " ");
        // The last header line stays open because the cell headings follow on it.
        tml(i + 1 < H ? "{c |}\n" : "{c |}");
    }
    std::string h = " ";
    for (int k = first; k < end; ++k) {
        if (k > first) h += blanks(t.CS);
        h += dspstr(getheader(t.cell[k].var, t.CW), t.CW, t.center);
    }
    txt(h + "\n");
    dspdivline(t, 2);
    return panelbody(
        t,
        [&](tposdf& pos, std::int32_t r) {
            dsprowstub(t, r, true);
            for (int k = first; k < end; ++k) {
                if (k > first) txt(blanks(t.CS));
                dspcell(t, pos, k);
            }
            txt("\n");
        },
        [&](const tposdf& pos) {
            // Only this panel's cell variables are looked at, so under concise a row can be
            // missing from one panel and present in another.
            for (int k = first; k < end; ++k)
                if (!cellismiss(t, pos, k)) return true;
            return false;
        });
}

// --- two and three dimension variables -------------------------------------------

// The rows of a two- or three-variable panel: each cell variable's line
// gives the cells of supercolumns sfirst..send-1 (one block without
// supercolumns) by columns cfirst..cend-1.
int rowsbody(tabdispdf& t, int sfirst, int send, int cfirst, int cend) {
    const int K = t.ncell;
    const std::int32_t last = t.row.count() - 1;
    return panelbody(
        t,
        [&](tposdf& pos, std::int32_t r) {
            for (int k = 0; k < K; ++k) {
                // With several cell variables a blank line already separates the rows, so the
                // extra one before the total is wanted only when there is one.
                if (k == 0) dsprowstub(t, r, K == 1);
                else emptystub(t);
                for (int s = sfirst; s < send; ++s) {
                    if (s > sfirst) txt(blanks(t.SS));
                    // findcell ignores this index when the table has no supercolumn, so the
                    // two-variable layout can pass the single block 0 to 1.
                    pos.scol = s;
                    for (int j = cfirst; j < cend; ++j) {
                        if (j > cfirst) txt(blanks(t.CS));
                        pos.col = j;
                        dspcell(t, pos, k);
                    }
                }
                txt("\n");
            }
            if (K > 1 && r < last) dspblankstub(t);
        },
        [&](const tposdf& p0) {
            // The test works on a copy because it walks col and scol, and the caller's position
            // must not change.
            tposdf pos = p0;
            for (int k = 0; k < K; ++k)
                for (int s = sfirst; s < send; ++s)
                    for (int j = cfirst; j < cend; ++j) {
                        pos.scol = s;
                        pos.col = j;
                        if (!cellismiss(t, pos, k)) return true;
                    }
            return false;
        });
}

int tab2do(tabdispdf& t, int first, int end) {
    const int n = end - first;
    t.A = t.CW + 1 + (t.CS + t.CW) * (n - 1);
    const auto sl = breakintolines(getstubheader(t), t.SW);
    // The heading is wrapped to the panel width, so t.A has to be computed first; a narrow last
    // panel may take more lines.
    const auto cl = breakintolines(getheader(t.col.var, 80), t.A);
    const int h2 = static_cast<int>(cl.size());
    // One line more than the wrapped heading, for the column labels, or as many as the stub
    // heading needs if that is taller.
    const int H = std::max(static_cast<int>(sl.size()), h2 + 1);
    txt("\n");
    dspdivline(t, 1);
    for (int i = 0; i < H; ++i) {
        txt(stubpart(t, sl, i, H) + " ");
        tml("{c |}");
        if (i + 1 < H) {
            const int idx = i - (H - 1 - h2);
            if (idx >= 0) txt(dspstr(cl[static_cast<std::size_t>(idx)], t.A, true));
            txt("\n");
        } else {
            txt(" ");
            dspcolhead(t, first, end);
            txt("\n");
        }
    }
    dspdivline(t, 2);
    return rowsbody(t, 0, 1, first, end);
}

// The supercolumn label centred in a rule as wide as the block.
void scolrule(const std::string& label, int W) {
    std::string s = label;
    int p = W - static_cast<int>(s.size());
    if (p < 4) {
        if (W < 5) {
            s = s.substr(0, static_cast<std::size_t>(std::max(W, 0)));
            p = 2;
        } else {
            // A long label is cut to leave four columns: a blank and at least one piece of rule on
            // each side.
            s = s.substr(0, static_cast<std::size_t>(W - 4));
            p = 4;
        }
    }
    // The two rule pieces and the two blanks fill p columns. A label of 5 in a block of 20 leaves
    // 15, so 7 columns of rule go before it and 6 after.
    tml("{hline " + std::to_string(p - p / 2 - 1) + "}");
    txt(" " + s + " ");
    tml("{hline " + std::to_string(p / 2 - 1) + "}");
}

int scolwidth(const tabdispdf& t) {
    const int C = t.col.count();
    return C * t.CW + (C - 1) * t.CS;
}

// The number of supercolumns that fit on a line, not capped.
int fit3(const tabdispdf& t) {
    const int W = scolwidth(t);
    const int L = outpage.talvo_linewidth;
    // The 3 covers the blank after the stub, the bar and the blank before the first block. The
    // test stands apart because a small negative remainder divided below would round to 0 and
    // report one block that does not fit.
    if (t.SW + 3 + W > L) return 0;
    return 1 + (L - t.SW - 3 - W) / (t.SS + W);
}

int tab3do(tabdispdf& t, int first, int end) {
    const int k = end - first, C = t.col.count();
    // Each block is counted with a separator, one separator is taken back and the leading blank is
    // added: two blocks of 32 with separator 2 give 67.
    t.A = k * (t.SS + t.CW + (C - 1) * (t.CS + t.CW)) - t.SS + 1;
    const auto sl = breakintolines(getstubheader(t), t.SW);
    const auto tl = breakintolines(getheader(t.scol.var, 80) + " and " + getheader(t.col.var, 80), t.A);
    const int h2 = static_cast<int>(tl.size());
    // Two lines follow the wrapped heading: the supercolumn rules and the column labels.
    const int H = std::max(static_cast<int>(sl.size()), h2 + 2);
    txt("\n");
    dspdivline(t, 1);
    for (int i = 0; i < H; ++i) {
        txt(stubpart(t, sl, i, H) + " ");
        tml("{c |}");
        if (i <= H - 3) {
            const int idx = i - (H - 2 - h2);
            if (idx >= 0) txt(dspstr(tl[static_cast<std::size_t>(idx)], t.A, true));
        } else if (i == H - 2) {
            txt(" ");
            for (int s = first; s < end; ++s) {
                if (s > first) txt(blanks(t.SS));
                scolrule(collabel(t, t.scol, s), scolwidth(t));
            }
        } else {
            txt(" ");
            for (int s = first; s < end; ++s) {
                if (s > first) txt(blanks(t.SS));
                // Every block repeats all the column labels, since panels are split between
                // supercolumns and not inside them.
                dspcolhead(t, 0, C);
            }
        }
        txt("\n");
    }
    dspdivline(t, 2);
    return rowsbody(t, first, end, 0, C);
}

// A stub width left open grows, up to 9, while as many columns fit.
template <class Fit>
void growstub(tabdispdf& t, int F, Fit fit) {
    // A width the user gave stays fixed. fit must read t by reference, because each trial changes
    // t.SW before asking again, and the step that loses a column is undone.
    if (!t.swdef) return;
    while (t.SW < 9) {
        ++t.SW;
        if (fit() != F) {
            --t.SW;
            return;
        }
    }
}

}  // namespace

int table1(tabdispdf& t) {
    const int K = t.ncell, L = outpage.talvo_linewidth;
    int H = 0;
    for (int k = 0; k < K; ++k) H = std::max(H, static_cast<int>(getheader(t.cell[k].var, 80).size()));
    // Tells whether all the cell variables go on one line at width x and separator cs, with the
    // stub width as it stands.
    const auto fits = [&](int x, int cs) { return K <= (L - t.SW - x - 3) / (cs + x) + 1; };
    if (t.cwdef) {
        const int w = std::min(std::max({10, t.mincellwid, H}), 20);
        if (!fits(w, t.CS) && fits(t.mincellwid, t.CS)) {
            int x = t.mincellwid;
            while (x < w && fits(x + 1, t.CS)) ++x;
            t.CW = x;
        } else {
            t.CW = w;
        }
    }
    if (t.csdef && fits(t.CW, t.CS)) t.CS = fits(t.CW, 2) ? 2 : 1;
    // At least one column per panel, even on a line too narrow for it, so the loop below moves
    // forward.
    const int P = std::max(1, (L - t.SW - t.CW - 3) / (t.CW + t.CS) + 1);
    for (int first = 0; first < K; first += P)
        if (const int rc = tab1do(t, first, std::min(K, first + P)); rc) return rc;
    return 0;
}

int table2(tabdispdf& t) {
    const int L = outpage.talvo_linewidth, C = t.col.count();
    // The open widths start at their minimum to find the largest number of columns a line can
    // hold; spare room is handed out afterwards.
    if (t.cwdef) t.CW = t.mincellwid;
    if (t.swdef) t.SW = t.minstubwid;
    if (t.csdef) t.CS = 1;
    const auto cur2cols = [&] { return std::min(C, (L - t.SW - (t.CW + 3)) / (t.CS + t.CW) + 1); };
    const int F = cur2cols();
    if (t.csdef) {
        // The wider separator stays only if it costs no column, and it is tried before the stub
        // grows, so it has first claim on the spare room.
        t.CS = 2;
        if (cur2cols() < F) t.CS = 1;
    }
    growstub(t, F, cur2cols);
    // Computed again from the final widths; the loop caps the last panel at C.
    const int P = std::max(1, (L - t.SW - t.CW - 3) / (t.CS + t.CW) + 1);
    for (int first = 0; first < C; first += P)
        if (const int rc = tab2do(t, first, std::min(C, first + P)); rc) return rc;
    return 0;
}

int table3(tabdispdf& t) {
    const int S = t.scol.count();
    if (t.cwdef) t.CW = t.mincellwid;
    if (t.swdef) t.SW = t.minstubwid;
    if (t.csdef) t.CS = 1;
    if (t.ssdef) t.SS = 1;
    const auto cur3cols = [&] { return std::min(S, fit3(t)); };
    // The count at the narrowest settings is the target, and every widening below is kept only
    // while this many supercolumns still fit.
    const int F = cur3cols();
    if (t.ssdef) {
        t.SS = 2;
        // Room goes first to the gap between blocks, then to the gap between columns, then to the
        // block gap again. If the columns cannot have 2, the block gap rests at 2 and the search
        // ends.
        if (cur3cols() < F) {
            t.SS = 1;
        } else {
            bool settled = false;
            if (t.csdef) {
                t.CS = 2;
                if (cur3cols() < F) {
                    t.CS = 1;
                    settled = true;
                }
            }
            if (!settled && t.CS >= 2) {
                // Tries 4, then 3, and comes back to 2, which is already known to fit, so blocks
                // stay set apart from columns that have a separator of 2.
                t.SS = 4;
                if (cur3cols() < F) t.SS = 3;
                if (cur3cols() < F) t.SS = 2;
            }
        }
    }
    growstub(t, F, cur3cols);
    // Zero means that even one block is wider than the line at the settled widths, so splitting
    // into panels would not help.
    if (fit3(t) == 0) {
        txt(std::string("note: table too wide, ") + dataset.varlist[t.scol.var - 1] + " moved to by()\n");
        // by[] has four slots, so with all of them taken there is nowhere to move the supercolumn.
        if (t.nby == 4) {
            outlevs.c_outlev = 3;
            spout21("too many by() variables\n");
            return 103;
        }
        // Added as the last by() variable, so its values vary fastest; its list of distinct values
        // goes with it and need not be built again.
        t.by[t.nby++] = t.scol;
        t.scol = tvardf{};
        setminstubwid(t);
        // The supercolumn's index has moved to another part of the key, so lookups in the old
        // index would miss. It and the stub width must be renewed before table2 reads them.
        buildcellindex(t);
        return table2(t);
    }
    // Taken after the stub has grown, and at least 1 here because the zero case has returned.
    const int P = fit3(t);
    for (int first = 0; first < S; first += P)
        if (const int rc = tab3do(t, first, std::min(S, first + P)); rc) return rc;
    return 0;
}

}  // namespace talvo
