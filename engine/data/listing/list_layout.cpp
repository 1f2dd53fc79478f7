// The display layout of list: rows, box lines over the piece alphabet, their
// merging, the compiled box program and its runner.
#include "engine/data/listing/list_layout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/base/breakflags.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

constexpr const char* kPieces = "()[]<>T=+|";
constexpr const char* kPieceTml[] = {"{c TLC}", "{c TRC}", "{c BLC}", "{c BRC}", "{c LT}",
                                     "{c RT}",  "{c TT}",  "{c BT}",  "{c +}",   "{c |}"};

bool in(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

listlinedf blank_line(std::size_t n) {
    listlinedf l;
    l.s.assign(n, '_');
    l.col.assign(n, -1);
    l.kind.assign(n, 0);
    return l;
}

// Appends the translated line to the program.
void emit(listlinedf& l, std::vector<unsigned char>& code) {
    trans_line0(l.s);
    const std::size_t n = l.s.size();
    std::size_t p = 0;
    while (p < n) {
        const char c = l.s[p];
        std::size_t q = p + 1;
        if (c == '#') {
            while (q < n && l.s[q] == '#') ++q;
            code.push_back(lop_obs);
        } else if (c == '%' || c == '_') {
            while (q < n && (l.s[q] == '%' || l.s[q] == '_') && q - p < 255) ++q;
            code.push_back(lop_blank);
            code.push_back(static_cast<unsigned char>(q - p));
        } else if (c == '-') {
            while (q < n && l.s[q] == '-' && q - p < 255) ++q;
            code.push_back(lop_hline);
            code.push_back(static_cast<unsigned char>(q - p));
        } else if (c == 'B') {
            const int k = l.col[p];
            while (q < n && l.s[q] == ' ' && l.col[q] == k) ++q;
            code.push_back(l.kind[p] == 'N' ? lop_name : lop_value);
            code.push_back(static_cast<unsigned char>(k >> 8));
            code.push_back(static_cast<unsigned char>(k & 0xff));
        } else if (const char* at = std::strchr(kPieces, c); at != nullptr && c != '\0') {
            code.push_back(static_cast<unsigned char>(lop_piece + (at - kPieces)));
        } else {
            code.push_back(lop_blank);  // a stray place prints as a blank
            code.push_back(1);
        }
        p = q;
    }
    code.push_back(lop_nl);
}

}  // namespace

std::vector<listrowdf> topci(const std::vector<int>& widths, int obswidth, int linesize, int* boxwidth) {
    std::vector<listrowdf> rows;
    int w = 0;
    const int n = static_cast<int>(widths.size());
    for (int i = 0; i < n;) {
        listrowdf r;
        r.first = i;
        r.sum = obswidth + widths[static_cast<std::size_t>(i)] + 5;
        int j = i + 1;
        while (j < n && r.sum + widths[static_cast<std::size_t>(j)] + 3 <= linesize) {
            r.sum += widths[static_cast<std::size_t>(j)] + 3;
            ++j;
        }
        r.last = j - 1;
        w = std::max(w, r.sum);
        rows.push_back(r);
        i = j;
    }
    *boxwidth = std::min(w, 255);
    return rows;
}

listlinedf border_line(int obswidth, int boxwidth, char left, char right) {
    listlinedf l = blank_line(static_cast<std::size_t>(std::max(boxwidth - 1, obswidth + 2)));
    std::fill(l.s.begin(), l.s.begin() + obswidth, '%');
    std::fill(l.s.begin() + obswidth, l.s.end(), '-');
    l.s[static_cast<std::size_t>(obswidth)] = left;
    l.s.back() = right;
    return l;
}

listlinedf fill_line1_adj0(const std::vector<int>& widths, const listrowdf& row, int obswidth, int boxwidth,
                           char kind, bool obsfield) {
    listlinedf l;
    auto put = [&](char c, int col, char k) {
        l.s += c;
        l.col.push_back(col);
        l.kind.push_back(k);
    };
    for (int i = 0; i < obswidth; ++i) put(obsfield ? '#' : '%', -1, 0);
    put('|', -1, 0);
    int lack = std::max(0, boxwidth - row.sum);
    int cells = row.last - row.first + 1;
    for (int k = row.first; k <= row.last; ++k, --cells) {
        const int share = lack / cells;
        lack -= share;
        const int before = share / 2;
        for (int i = 0; i < before + 1; ++i) put('_', -1, 0);
        const int w = widths[static_cast<std::size_t>(k)];
        put('B', k, kind);
        for (int i = 1; i < w; ++i) put(' ', k, 0);
        for (int i = 0; i < share - before + 1; ++i) put('_', -1, 0);
        put('|', -1, 0);
    }
    return l;
}

void join_lines(listlinedf& above, listlinedf& below) {
    const std::size_t n = std::min(above.s.size(), below.s.size());
    for (std::size_t p = 0; p < n; ++p) {
        char& a = above.s[p];
        char& b = below.s[p];
        const char a0 = a, b0 = b;
        if (b0 == '-') {
            if (a0 == '(') b = '[';
            else if (a0 == ')') b = ']';
            else if (in(a0, "+<>T|")) b = '=';
        }
        if (a0 == '=' && in(b0, "=[]|")) a = '+';
        else if (a0 == '-') {
            if (in(b0, "+<=>|")) a = 'T';
            else if (b0 == '[') a = '(';
            else if (b0 == ']') a = ')';
        }
    }
}

void trans_line0(std::string& s) {
    const std::string orig = s;
    for (std::size_t p = 0; p < s.size(); ++p) {
        if (orig[p] != '|') continue;
        const bool l = p > 0 && in(orig[p - 1], "(+-<=T[");
        const bool r = p + 1 < orig.size() && in(orig[p + 1], ")+-=>T]");
        if (l && r) s[p] = '+';
        else if (l) s[p] = '>';
        else if (r) s[p] = '<';
    }
}

int list_default_area(int k, bool headrep) { return headrep ? k * 18 + 510 : k * 27 + 510; }

int list_compile(const std::vector<int>& widths, int obswidth, int linesize, bool headrep, int area, bool debug,
                 std::vector<unsigned char>& code) {
    code.clear();
    if (debug) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "allocating %d to dipgm\n", area);
        spoutat(1, buf);
    }
    int w = 0;
    const std::vector<listrowdf> rows = topci(widths, obswidth, linesize, &w);
    std::vector<listlinedf> lines;
    lines.push_back(border_line(obswidth, w, '(', ')'));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (!headrep) lines.push_back(fill_line1_adj0(widths, rows[r], obswidth, w, 'N', r == 0));
        lines.push_back(fill_line1_adj0(widths, rows[r], obswidth, w, 'V', headrep && r == 0));
        if (r + 1 < rows.size()) lines.push_back(border_line(obswidth, w, '<', '>'));
    }
    lines.push_back(border_line(obswidth, w, '[', ']'));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        join_lines(lines[i - 1], lines[i]);
        emit(lines[i - 1], code);
    }
    emit(lines.back(), code);
    code.push_back(lop_end);
    if (static_cast<int>(code.size()) > area) {
        const outlev_keeper keep;
        outlevs.c_outlev = 3;
        char buf[300];
        std::snprintf(buf, sizeof buf,
                      "{p}Area for internal area alloc2 needs to be larger than %d.\n"
                      "This should not happen but, to get around the problem, you can specify\n"
                      "option ALLOC2(#) with a value larger than %d.{p_end}\n",
                      area, area);
        spouttml(buf);
        code.clear();
        return 1000;
    }
    if (debug) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "using %d for dipgm\n", static_cast<int>(code.size()));
        spoutat(1, buf);
    }
    return 0;
}

int list_run_text(const std::vector<unsigned char>& code, const listfieldsdf& f, int obswidth, bool namesonly,
                  std::vector<std::string>& lines) {
    std::string cur = "{txt}";
    for (std::size_t pc = 0; pc < code.size();) {
        const unsigned char op = code[pc++];
        switch (op) {
        case lop_end: return 0;
        case lop_nl:
            lines.push_back(cur);
            cur = "{txt}";
            break;
        case lop_hline: cur += "{hline " + std::to_string(code[pc++]) + "}"; break;
        case lop_blank: cur.append(code[pc++], ' '); break;
        case lop_obs: cur += namesonly ? std::string(static_cast<std::size_t>(obswidth), ' ') : f.obs(); break;
        case lop_name:
        case lop_value: {
            const int k = (code[pc] << 8) | code[pc + 1];
            pc += 2;
            if (op == lop_name || namesonly) cur += f.name(k);
            else cur += "{res}" + f.value(k) + "{txt}";
            break;
        }
        default:
            if (op >= lop_piece && op < lop_piece + 10) {
                cur += kPieceTml[op - lop_piece];
                break;
            }
            return 9999;
        }
    }
    return 0;
}

int list_run(const std::vector<unsigned char>& code, const listfieldsdf& f, int obswidth, bool namesonly) {
    std::vector<std::string> lines;
    if (const int rc = list_run_text(code, f, obswidth, namesonly, lines); rc != 0) return rc;
    const outlev_keeper keep;
    outlevs.c_outlev = 1;
    newline();
    for (const std::string& l : lines) {
        outlevs.c_outlev = 0;
        spouttml((l + "\n").c_str());
        if (breakpending()) return breakcode();
    }
    return 0;
}

}  // namespace talvo
