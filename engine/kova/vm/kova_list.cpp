// Listing the value of a Kova expression statement: a scalar on one line,
// a matrix in a ruled box split into blocks of columns that fit the line
// (only the lower triangle of a symmetric or Hermitian one), or one line
// per element when not even one column fits; strings with non-printable
// bytes show those bytes in hexadecimal.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/kova/vm/kova_operators.h"
#include "engine/kova/vm/kova_opsupport.h"
#include "engine/lang/strutil.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"

namespace talvo {

using namespace kovaop;

namespace {

using i32 = std::int32_t;
using i64 = std::int64_t;

constexpr i64 kMaxWidth = 1000;  // display widths above this count as this
constexpr i64 kBoxCut = 998;     // a wider string in a box shows this much, then ".."
constexpr i64 kPiece = 100;      // bytes per piece of a listed string

void put(int level, const char* text) {
    outlevs.c_outlev = static_cast<unsigned char>(level);
    spout21(text);
}
void puttml(int level, const char* text) {
    outlevs.c_outlev = static_cast<unsigned char>(level);
    spouttml(text);
}
void blanks(int level, i64 n) {
    if (n > 0) put(level, std::string(static_cast<std::size_t>(n), ' ').c_str());
}

int digits(i64 n) {
    char b[32];
    return std::snprintf(b, sizeof b, "%lld", static_cast<long long>(n));
}

std::string spr(const char* fmt, double x) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%s", sreforms(fmt, x));
    return trimblnk(buf);
}

bool isprintable(unsigned char c) { return (c >= 32 && c <= 127) || (c >= 161 && c <= 254); }

// The bytes of string element (i, j).
std::string strel(const mobjdf* m, i32 i, i32 j) {
    if (m->vkind) {
        char buf[256];
        return v_sel(m, i, j, buf);
    }
    const mstrdf* c = cells(m)[i64{i} * m->cols + j];
    return std::string(ctext(c), static_cast<std::size_t>(clen(c)));
}

bool allprintable(const std::string& s) {
    for (unsigned char c : s)
        if (!isprintable(c)) return false;
    return true;
}

i64 prlen(const std::string& s) {
    i64 w = 0;
    if (allprintable(s)) {
        w = static_cast<i64>(s.size());
    } else {
        for (unsigned char c : s) w += isprintable(c) ? 1 : 2;
    }
    return w > kMaxWidth ? kMaxWidth : w;
}

// The text of a numeric, pointer or struct element.
std::string numtext(const mobjdf* m, i32 i, i32 j) {
    const i64 k = i64{i} * m->cols + j;
    char buf[64];
    switch (m->eltype) {
    case kElReal: return spr("%12.0g", rel(m, i, j));
    case kElComplex: {
        const double a = dbl(m)[k], b = dbl(m)[nel(m) + k];
        if (miss(a) && b == a) return spr("%11.0g", a);
        if (b == 0.0) return spr("%11.0g", a);
        if (a == 0.0) return spr("%11.0g", b) + "i";
        if (b < 0.0) return spr("%11.0g", a) + " - " + spr("%11.0g", -b) + "i";
        return spr("%11.0g", a) + " + " + spr("%11.0g", b) + "i";
    }
    case kElPointer:
    case kElStruct:
        std::snprintf(buf, sizeof buf, "0x%lx",
                      static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(static_cast<mobjdf* const*>(m->data)[k])));
        return buf;
    default: return "";
    }
}

i64 elwidth(const mobjdf* m, i32 i, i32 j) {
    if (isstr(m)) return prlen(strel(m, i, j));
    return static_cast<i64>(numtext(m, i, j).size());
}

// Text with runs of non-printable bytes shown as hexadecimal in italics,
// up to limit display columns (no limit when negative); true when cut.
bool prbinstr(const std::string& s, i64 limit) {
    i64 used = 0;
    std::size_t k = 0;
    while (k < s.size()) {
        std::size_t e = k;
        const bool printable = isprintable(static_cast<unsigned char>(s[k]));
        const i64 per = printable ? 1 : 2;
        while (e < s.size() && isprintable(static_cast<unsigned char>(s[e])) == printable &&
               (limit < 0 || used + per <= limit)) {
            ++e;
            used += per;
        }
        if (e == k) return true;
        if (printable) {
            put(0, s.substr(k, e - k).c_str());
        } else {
            std::string hex = "{it}";
            char b[4];
            for (std::size_t q = k; q < e; ++q) {
                std::snprintf(b, sizeof b, "%02x", static_cast<unsigned char>(s[q]));
                hex += b;
            }
            hex += "{rm}";
            puttml(1, hex.c_str());
        }
        k = e;
        if (breakpending()) return false;
    }
    return false;
}

void list_a_value(const mobjdf* m, i32 i, i32 j) {
    if (!isstr(m)) {
        put(0, (numtext(m, i, j) + "\n").c_str());
    } else {
        const std::string s = strel(m, i, j);
        for (std::size_t k = 0; k < s.size() && !breakpending(); k += kPiece) {
            const std::string piece = s.substr(k, kPiece);
            if (allprintable(piece))
                put(0, piece.c_str());
            else
                prbinstr(piece, -1);
        }
        put(0, "\n");
    }
    if (breakpending()) xrcstate.m_xrc = kXrcBreak;
}

// Element (i, j) right-aligned in w columns.
void prel(const mobjdf* m, i32 i, i32 j, i64 w) {
    if (!isstr(m)) {
        std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "%*s", static_cast<int>(w), numtext(m, i, j).c_str());
        outlevs.c_outlev = 0;
        spouttml(outtext.outbuf);
        return;
    }
    const std::string s = strel(m, i, j);
    const i64 width = prlen(s);
    blanks(0, w - width);
    if (allprintable(s)) {
        if (static_cast<i64>(s.size()) <= kMaxWidth) {
            put(0, s.c_str());
        } else {
            put(0, s.substr(0, kBoxCut).c_str());
            put(1, "..");
        }
    } else if (prbinstr(s, width >= kMaxWidth ? kBoxCut : -1) || width >= kMaxWidth) {
        put(1, "..");
    }
}

void list_matrix_byels(const mobjdf* m, bool triangle) {
    const int dr = digits(m->rows), dc = digits(m->cols);
    char buf[96];
    for (i32 i = 0; i < m->rows; ++i)
        for (i32 j = 0; j < m->cols && (!triangle || j <= i); ++j) {
            std::snprintf(buf, sizeof buf, "  [%*d, %*d] = ", dr, i + 1, dc, j + 1);
            put(1, buf);
            list_a_value(m, i, j);
            if (xrcstate.m_xrc) return;
        }
}

void rule(i64 rw, bool first, bool last, i64 ncols, i64 w, const char* lc, const char* rc) {
    blanks(1, rw + 1);
    std::string t = first ? std::string("{c ") + lc + "}" : " ";
    t += "{hline " + std::to_string(ncols * (w + 3) + 1) + "}";
    if (last) t += std::string("{c ") + rc + "}";
    puttml(1, (t + "\n").c_str());
}

void list_matrix(const mobjdf* m) {
    const i32 R = m->rows, C = m->cols;
    bool triangle = false;
    const char* label = nullptr;
    if (iscx(m)) {
        if (issym(m))
            label = "[Hermitian]\n";
        else if (issymonly(m))
            label = "[symmetriconly]\n";
    } else if (issymonly(m)) {
        label = "[symmetric]\n";
    }
    if (label) {
        put(1, label);
        triangle = true;
    }
    const i64 rw = digits(R) + 2;
    i64 w = digits(C);
    for (i32 i = 0; i < R; ++i)
        for (i32 j = 0; j < C && (!triangle || j <= i); ++j) {
            const i64 e = elwidth(m, i, j);
            if (e > w) w = e;
        }
    const i64 H = (outpage.talvo_linewidth - (rw + 7) + 3) / (w + 3);
    if (H < 1) return list_matrix_byels(m, triangle);
    for (i64 S = 0; S < C; S += H) {
        const i64 E = S + H < C ? S + H : C;
        const bool first = S == 0, last = E == C;
        blanks(1, rw + 4);
        for (i64 j = S; j < E; ++j) {
            if (j > S) blanks(1, 3);
            // (right-aligned: a wide string element makes the column wider
            // than any buffer)
            blanks(1, w - digits(j + 1));
            put(1, std::to_string(j + 1).c_str());
        }
        put(1, "\n");
        rule(rw, first, last, E - S, w, "TLC", "TRC");
        for (i64 i = triangle ? S : 0; i < R; ++i) {
            blanks(1, rw - digits(i + 1));
            put(1, std::to_string(i + 1).c_str());
            blanks(1, 1);
            if (first)
                puttml(1, "{c |}");
            else
                blanks(1, 1);
            blanks(1, 2);
            for (i64 j = S; j < E; ++j) {
                if (j > S) blanks(1, 3);
                if (triangle && j > i)
                    blanks(0, w);
                else
                    prel(m, static_cast<i32>(i), static_cast<i32>(j), w);
                if (breakpending()) {
                    put(1, "\n");
                    xrcstate.m_xrc = kXrcBreak;
                    return;
                }
            }
            if (last) {
                blanks(1, 2);
                puttml(1, "{c |}");
            }
            put(1, "\n");
        }
        rule(rw, first, last, E - S, w, "BLC", "BRC");
    }
}

}  // namespace

void oplist2() {
    const mobjdf* m = *mvm.m_stak;
    outlev_keeper keep;
    if (mo_isfcn(m)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s is not a matrix\n", m->name);
        put(3, buf);
        xrcstate.m_xrc = kXrcBreak;
        return;
    }
    if (m->rows == 0 || m->cols == 0) return;
    outlevs.c_outlev = 1;
    if (outlevs.s_outlev > 1) return;
    if (m->rows == 1 && m->cols == 1) {
        put(1, "  ");
        list_a_value(m, 0, 0);
    } else {
        list_matrix(m);
    }
}

}  // namespace talvo
