// The peephole optimiser of compiled Kova code: a window of the last four
// instructions, deletion and block moves that keep every branch target
// right through the fix-up table, and the rewrite rules of the two passes.
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/kova/compiler/kova_compile.h"
#include "engine/kova/compiler/kova_emit.h"
#include "engine/kova/compiler/kova_opcodes.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

constexpr int kMaxGotoChain = 10000;

std::int32_t* code() { return compws.m_pgm->code; }

std::int32_t nxtopadr(std::int32_t li) { return li + m_lofmop(code() + li); }

bool hasgotopt(std::int32_t a, std::int32_t b) {
    for (std::int32_t i = 0; i < compws.m_fixup->count; ++i) {
        const fixupdf& f = compws.m_fixup->e[i];
        if (f.kind == 1 && f.idx != 0) {
            const std::int32_t t = code()[f.idx];
            if (t >= a && t < b) return true;
        }
    }
    return false;
}

// Marks, for every kind-1 entry, whether it is the last kind-1 entry naming
// its word (no later one names the same word): one backward pass with word
// stamps instead of a scan of the later entries per entry.
std::vector<std::uint32_t> seen;
std::uint32_t epoch = 0;
std::vector<char> islast;

void mark_last() {
    const std::size_t n = static_cast<std::size_t>(compws.m_pgm->ncode) + 1;
    if (seen.size() < n) seen.assign(n, 0);
    if (++epoch == 0) {
        std::fill(seen.begin(), seen.end(), 0);
        epoch = 1;
    }
    islast.assign(static_cast<std::size_t>(compws.m_fixup->count), 0);
    for (std::int32_t i = compws.m_fixup->count - 1; i >= 0; --i) {
        const fixupdf& f = compws.m_fixup->e[i];
        if (f.kind != 1 || f.idx <= 0 || static_cast<std::size_t>(f.idx) >= n) continue;
        if (seen[static_cast<std::size_t>(f.idx)] != epoch) {
            seen[static_cast<std::size_t>(f.idx)] = epoch;
            islast[static_cast<std::size_t>(i)] = 1;
        }
    }
}

bool fold(std::int32_t a, std::int32_t b, bool forced) {
    if (!forced && hasgotopt(a, b)) return false;
    const std::int32_t d = b - a;
    for (std::int32_t i = 0; i < compws.m_fixup->count; ++i) {
        fixupdf& f = compws.m_fixup->e[i];
        if (f.idx >= a && f.idx < b) f.idx = 0;
    }
    mark_last();
    for (std::int32_t i = 0; i < compws.m_fixup->count; ++i) {
        const fixupdf& f = compws.m_fixup->e[i];
        if (islast[static_cast<std::size_t>(i)] && code()[f.idx] > a) code()[f.idx] -= d;
    }
    for (std::int32_t i = 0; i < compws.m_fixup->count; ++i) {
        fixupdf& f = compws.m_fixup->e[i];
        if (f.idx != 0 && f.idx > a) f.idx -= d;
    }
    std::memmove(code() + a, code() + b, static_cast<std::size_t>(compws.m_pgm->ncode - b) * 4);
    compws.m_pgm->ncode -= d;
    return true;
}

void movecode(std::int32_t a, std::int32_t b, std::int32_t c) {
    const std::int32_t n = compws.m_pgm->ncode;
    auto* old = static_cast<std::int32_t*>(dmadd("", kDmKovaCode, 0, static_cast<std::uint64_t>(n) * 4));
    if (!old) cc_fail("out of memory\n");
    std::memcpy(old, code(), static_cast<std::size_t>(n) * 4);
    auto newadr = [a, b, c](std::int32_t x) {
        if (c < a) {
            if (x < c) return x;
            if (x < a) return x + (b - a);
            if (x < b) return x - a + c;
            return x;
        }
        if (x < a) return x;
        if (x < b) return x + (c - b);
        if (x < c) return x - (b - a);
        return x;
    };
    for (std::int32_t x = 0; x < n; ++x) code()[newadr(x)] = old[x];
    mark_last();
    for (std::int32_t i = 0; i < compws.m_fixup->count; ++i) {
        const fixupdf& f = compws.m_fixup->e[i];
        if (islast[static_cast<std::size_t>(i)]) {
            const std::int32_t fpos = newadr(f.idx - 1);
            code()[fpos + 1] = newadr(old[f.idx]);
        }
    }
    for (std::int32_t i = 0; i < compws.m_fixup->count; ++i) {
        fixupdf& f = compws.m_fixup->e[i];
        if (f.idx != 0) f.idx = newadr(f.idx);
    }
    dmrm(old);
}

struct window {
    std::int32_t w[4] = {-1, -1, -1, -1};
    void clear() { w[0] = w[1] = w[2] = w[3] = -1; }
    void shift(std::int32_t li) {
        w[3] = w[2];
        w[2] = w[1];
        w[1] = w[0];
        w[0] = li;
    }
    // The first instruction walking back that is not 8 or 9, or -1.
    std::int32_t backskip() const {
        for (int k = 0; k < 4 && w[k] != -1; ++k)
            if (code()[w[k]] != op_incr && code()[w[k]] != op_decr) return w[k];
        return -1;
    }
};

bool isend(std::int32_t op) { return op == op_jump || op == op_return || op == op_stop; }

bool rule1(std::int32_t li, const window& win) {
    const std::int32_t w0 = win.w[0], w1 = win.w[1];
    if (code()[li] != op_load || w0 < 0 || w1 < 0) return false;
    if (code()[w0] != op_pop || code()[w1] != op_store || code()[w1 + 1] != code()[li + 1]) return false;
    return fold(w0, li + 2, false);
}

bool rule2(std::int32_t li, const window& win) {
    if (code()[li] != op_pop) return false;
    const std::int32_t w = win.backskip();
    if (w < 0 || code()[w] != op_load) return false;
    if (!fold(li, li + 1, false)) return false;
    fold(w, w + 2, true);
    return true;
}

bool rule3(std::int32_t li) {
    const std::int32_t op = code()[li];
    if (op != op_jump && op != op_jumpcond && op != op_tst0) return false;
    for (int it = 0;; ++it) {
        if (it > kMaxGotoChain) {
            {
                outlev_keeper keep;
                spouterr("optimizer:  too many recursive goto's\n");
                spouterr("            (program probably contains endless loop)\n");
            }
            throw kova_cc_abort{};
        }
        const std::int32_t t = code()[li + 1];
        if (t < 2 || t >= compws.m_pgm->ncode) return false;
        if (op == op_jump && t == li + 2) {
            fold(li, li + 2, true);
            return true;
        }
        if (code()[t] == op_jump) {
            code()[li + 1] = code()[t + 1];
            continue;
        }
        if (code()[t] == op_return && op == op_jump) {
            code()[li] = op_return;
            fold(li + 1, li + 2, true);
            return true;
        }
        return false;
    }
}

bool rule4(std::int32_t li, const window& win) {
    if (code()[li] != op_pop) return false;
    const std::int32_t w = win.backskip();
    if (w < 0) return false;
    std::int32_t twin;
    switch (code()[w]) {
    case op_store: twin = op_storepop; break;
    case op_rstosmat: twin = op_rstosmatp; break;
    case op_lstosmat2: twin = op_lstosmat2p; break;
    case op_lstosmat1: twin = op_lstosmat1p; break;
    default: return false;
    }
    if (!fold(li, li + 1, false)) return false;
    code()[w] = twin;
    return true;
}

void rule5(std::int32_t li, const window& win) {
    const std::int32_t w0 = win.w[0];
    if (code()[li] == op_tst0 && w0 >= 0 && code()[w0] >= op_ee && code()[w0] <= op_ne)
        code()[li] = op_jumpcond;
}

bool rule6(std::int32_t li, const window& win) {
    const std::int32_t w0 = win.w[0];
    if (code()[li] != op_load || w0 < 0 || code()[w0] != op_load) return false;
    if (code()[w0 + 1] != code()[li + 1] || hasgotopt(li, li + 2)) return false;
    fold(li + 1, li + 2, true);
    code()[li] = op_dup;
    return true;
}

bool rule61(std::int32_t li, const window& win) {
    const std::int32_t w0 = win.w[0], w1 = win.w[1];
    if (w0 < 0 || w1 < 0 || code()[w1] != op_load || code()[w0] != op_drill || code()[li] != op_drill)
        return false;
    if (hasgotopt(w0, li + 2)) return false;
    const std::int32_t s = code()[w1 + 1], m1 = code()[w0 + 1], m2 = code()[li + 1];
    fold(li, li + 2, true);
    code()[w1] = op_ldmatdd;
    code()[w1 + 1] = s;
    code()[w1 + 2] = m1;
    code()[w1 + 3] = m2;
    return true;
}

bool rule62(std::int32_t li, const window& win) {
    const std::int32_t w0 = win.w[0];
    if (w0 < 0 || code()[w0] != op_load || code()[li] != op_drill) return false;
    if (li + 2 < compws.m_pgm->ncode && code()[li + 2] == op_drill) return false;
    if (hasgotopt(li, li + 2)) return false;
    const std::int32_t s = code()[w0 + 1], m = code()[li + 1];
    fold(li + 1, li + 2, true);
    code()[w0] = op_ldmatd;
    code()[w0 + 1] = s;
    code()[w0 + 2] = m;
    return true;
}

bool rule7(std::int32_t li, const window& win) {
    const std::int32_t w0 = win.w[0];
    if (w0 < 0 || !isend(code()[w0])) return false;
    std::int32_t end = li;
    for (;;) {
        const std::int32_t next = nxtopadr(end);
        if (next <= end || next >= compws.m_pgm->ncode || hasgotopt(li, next)) break;
        end = next;
    }
    if (end == li) return false;
    fold(li, end, true);
    return true;
}

bool rule8(std::int32_t li) {
    if (code()[li] != op_jump) return false;
    const std::int32_t a = code()[li + 1];
    std::int32_t p = -1, t = -1;
    for (std::int32_t x = 2; x < compws.m_pgm->ncode;) {
        const std::int32_t n = nxtopadr(x);
        if (n <= x) break;
        if (x < a) p = x;
        if (x >= a && t < 0 && isend(code()[x])) t = x;
        x = n;
    }
    for (std::int32_t x = 2; x < compws.m_pgm->ncode;) {
        const std::int32_t n = nxtopadr(x);
        if (n <= x) break;
        if (x != li && code()[x] == op_jump && code()[x + 1] == a && !(t >= 0 && x >= a && x <= t))
            return false;
        x = n;
    }
    if (p >= 0 && !isend(code()[p])) return false;
    if (t == li) return false;
    if (t < 0) {
        spouterrat("optimize:  unterminated block not optimized\n");
        return false;
    }
    movecode(a, nxtopadr(t), li + 2);
    return true;
}

bool pass2(std::int32_t li, const window& win) {
    if (rule2(li, win) || rule3(li) || rule4(li, win)) return true;
    rule5(li, win);
    return rule6(li, win) || rule61(li, win) || rule62(li, win) || rule7(li, win) || rule8(li);
}

void scan(int pass) {
    window win;
    std::int32_t li = 2;
    while (li < compws.m_pgm->ncode) {
        const bool changed = pass == 1 ? rule1(li, win) : pass2(li, win);
        if (changed) {
            win.clear();
            li = 2;
            continue;
        }
        win.shift(li);
        const std::int32_t next = nxtopadr(li);
        if (next < compws.m_pgm->ncode && (next <= li || kova_oplayout(code()[next]) == kova_layout::invalid)) {
            char msg[80];
            std::snprintf(msg, sizeof msg, "nxtopadr failed at li=%d i=%d\n", li, next);
            spouterrat(msg);
            if (cchooks.pgmdump) cchooks.pgmdump();
            return;  // nothing further can be read safely
        }
        li = next;
    }
}

}  // namespace

void cc_optimize() {
    if (compws.m_pgm->ncode <= 2) return;
    scan(1);
    scan(2);
}

}  // namespace talvo
