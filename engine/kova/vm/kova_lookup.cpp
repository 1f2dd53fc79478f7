// Run-time look-up of functions and externals (opcodes 34, 120, 138), the
// cache cleaner, and the walk that checks code read from files (its stack
// depth is checked in kova_stackcheck.cpp).
#include "engine/kova/vm/kova_lookup.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/runstate.h"
#include "engine/kova/builtins/kova_bis.h"
#include "engine/kova/compiler/kova_library.h"
#include "engine/kova/compiler/kova_opcodes.h"
#include "engine/kova/vm/kova_stackcheck.h"
#include "engine/kova/compiler/kova_types.h"
#include "engine/kova/vm/kova_values.h"
#include "engine/kova/vm/kova_xeqerr.h"

namespace talvo {

namespace {

inline std::int32_t operand(int i) { return mvm.m_ops[m_rt.ip + i]; }

// The name operand whose word count is at word k of the instruction.
const char* nameat(int k) { return reinterpret_cast<const char*>(mvm.m_ops + m_rt.ip + k + 1); }

void pushfound(mobjdf* m) {
    if (!m_push(m)) return;
    if (breakpending()) xrcstate.m_xrc = kXrcBreak;
}

void notfound(const char* name, bool fcn) {
    if (breakpending()) {
        xrcstate.m_xrc = kXrcBreak;
        return;
    }
    char msg[80];
    std::snprintf(msg, sizeof msg, "%s%s not found", name, fcn ? "()" : "");
    m_custom_xeqerr(3499, msg);
}

// A function whose library code was refused: 3997 with the file named.
void refusedcode(const char* name, const std::string& path) {
    const std::string msg = std::string(name) + "() in " + path + ": invalid code refused";
    m_custom_xeqerr(3997, msg.c_str());
}

void opfind() {
    const int kind = operand(1);
    const char* name = nameat(2);
    m_rt.ip += m_lofmop(mvm.m_ops + m_rt.ip) - 1;
    std::string refused;
    mobjdf* m = emo_find(name, kind == 2 ? ',' : '+', &refused);
    if (!m && !refused.empty()) return refusedcode(name, refused);
    if (!m && kind == 1 && !breakpending()) {
        m = m_mkmat(name, kElReal, 0, 0);
        if (!m) return;
        if (m_rt.level > 0) m->refcount = 0;
    }
    if (!m) return notfound(name, kind == 2);
    pushfound(m);
}

void opextern() {
    const int decl = operand(1);
    const char* name = nameat(2);
    m_rt.ip += m_lofmop(mvm.m_ops + m_rt.ip) - 1;
    mobjdf* m = emo_find(name, '+');
    if (!m) {
        if (breakpending()) {
            xrcstate.m_xrc = kXrcBreak;
            return;
        }
        const int e = decl / 256, shape = decl % 256;
        const int el = e == 1 ? kElReal : e == 2 ? kElComplex : e == 3 ? kElString : kElPointer;
        const std::int32_t rows = shape == 4 ? 0 : shape == 2 || shape == 3 || shape == 5 ? 1 : 0;
        const std::int32_t cols = shape == 4 || shape == 5 ? 1 : 0;
        m = m_mkglobalmat(name, el, rows, cols);
        if (!m) return;
        if (shape == 5 && (el == kElReal || el == kElComplex)) {
            auto* d = static_cast<double*>(m->data);
            d[0] = kKovaMisval;
            if (el == kElComplex) d[1] = kKovaMisval;
        }
    }
    pushfound(m);
}

void opfindf() {
    std::int32_t* w = const_cast<std::int32_t*>(mvm.m_ops) + m_rt.ip;
    const char* name = reinterpret_cast<const char*>(w + 5);
    m_rt.ip += m_lofmop(w) - 1;
    mobjdf* f = nullptr;
    if (w[1] == fcnuse.m_sysclock && w[1] != 0) {
        std::memcpy(&f, w + 2, sizeof f);
    } else {
        std::string refused;
        f = emo_find(name, ',', &refused);
        if (!f && !refused.empty()) return refusedcode(name, refused);
        if (!f) return notfound(name, true);
        w[1] = fcnuse.m_sysclock;
        std::memcpy(w + 2, &f, sizeof f);
    }
    pushfound(f);
}

}  // namespace

mobjdf* emo_find(const char* name, int kind, std::string* refused) {
    if (kind == ',') {
        mobjdf* f = mo_findfcn(name, m_rt.useclass ? pgmrun.sys_pgmclass : nullptr);
        return f ? f : m_autoload(name, refused);
    }
    return m_rt.level == 0 ? findlvl0mat(name) : findglobalmat(name);
}

void m_cleanpgm(std::int32_t* code, std::int32_t words) {
    for (std::int32_t ip = 2; ip < words;) {
        const std::int32_t op = code[ip];
        if (op == 38 || op == 39) break;
        if (op == 138) code[ip + 1] = code[ip + 2] = code[ip + 3] = 0;
        const std::int32_t len = m_lofmop(code + ip);
        if (len <= 0) break;
        ip += len;
    }
}

namespace {

// A structure's member directory: from word 4 the member records {0, type,
// name}, one per member, then type records {1, el, org, fcn, struct name,
// pointer target} and texts {2, c, c - 1 words ending in a NUL}, up to the
// end mark 3. Every address used must lead to a record of its kind: a
// member's type and name, a struct member's struct name, and a pointer's
// target, which lies after the pointer's record (so chains end).
int checkstructdef(const std::int32_t* code, std::int32_t n) {
    if (n < 5 || code[2] != op_structdef) return 1;
    const std::int32_t members = code[3];
    if (members < 0 || 4 + 3 * static_cast<std::int64_t>(members) > n) return 1;
    std::vector<char> at(static_cast<std::size_t>(n), 0);  // 'M', 'T' or 'S' where a record or text starts
    std::int32_t k = 4;
    for (;;) {
        if (k >= n) return 1;  // no end mark
        const std::int32_t t = code[k];
        if (t == 3) break;
        if (t == 0 || t == 1) {
            const std::int32_t len = t == 0 ? 3 : 6;
            if (k + static_cast<std::int64_t>(len) > n) return 1;
            at[static_cast<std::size_t>(k)] = t == 0 ? 'M' : 'T';
            k += len;
        } else if (t == 2) {
            const std::int32_t c = k + 1 < n ? code[k + 1] : 0;
            if (c < 2 || k + 1 + static_cast<std::int64_t>(c) > n) return 1;
            if (!std::memchr(code + k + 2, 0, static_cast<std::size_t>(c - 1) * 4)) return 1;
            at[static_cast<std::size_t>(k + 2)] = 'S';
            k += 1 + c;
        } else {
            return 1;
        }
    }
    auto is = [&](std::int32_t w, char kind) { return w >= 0 && w < n && at[static_cast<std::size_t>(w)] == kind; };
    for (std::int32_t j = 0; j < members; ++j) {
        const std::int32_t r = 4 + 3 * j;
        if (!is(r, 'M') || !is(code[r + 1], 'T') || !is(code[r + 2], 'S')) return 1;
    }
    for (std::int32_t r = 4; r < n; ++r) {
        if (at[static_cast<std::size_t>(r)] != 'T') continue;
        if (code[r + 1] == kTyStruct && !is(code[r + 4], 'S')) return 1;
        if (code[r + 1] == kTyPointer && code[r + 5] >= 0 && (code[r + 5] <= r || !is(code[r + 5], 'T'))) return 1;
    }
    return 0;
}

}  // namespace

int m_checkcode(const mobjdf* fn) {
    const auto* code = static_cast<const std::int32_t*>(fn->data);
    const std::int32_t n = fn->rows;
    if (n < 3 || static_cast<std::uint64_t>(n) * 4 > fn->size) return 1;
    if (fn->cols == -1) return checkstructdef(code, n);  // a struct's member directory
    auto inside = [n](std::int64_t w) { return w >= 2 && w < n; };
    auto name_ok = [&](std::int32_t at) {
        const std::int32_t c = code[at];
        if (c < 1 || at + 1 + static_cast<std::int64_t>(c) > n) return false;
        return std::memchr(code + at + 1, 0, static_cast<std::size_t>(c) * 4) != nullptr;
    };
    std::int32_t ip = 2;
    while (ip < n) {
        const std::int32_t op = code[ip];
        if (op == 38 || op == 39 || op == 82) break;  // the literal pools
        if (op < 1 || op > 154 || (op >= 45 && op <= 54)) return 1;
        const kova_layout lay = kova_oplayout(op);
        if (lay == kova_layout::invalid) return 1;
        // The name's word count must be inside the code before it is read.
        const int cpos = lay == kova_layout::str ? 1 : lay == kova_layout::opstr ? 2 : lay == kova_layout::cachestr ? 4 : 0;
        if (cpos && (ip + cpos >= n || !name_ok(ip + cpos))) return 1;
        const std::int32_t len = m_lofmop_within(code + ip, n - ip);
        if (len <= 0) return 1;
        switch (op) {
        case 1: case 10: case 28:
            if (!inside(code[ip + 1])) return 1;
            break;
        case 31: case 84:
            if (!inside(code[ip + 1]) || code[ip + 1] + 2 > n) return 1;
            break;
        case 40:
            if (!inside(code[ip + 1]) || !name_ok(code[ip + 1])) return 1;
            break;
        case 55: {
            int lo = 0, hi = 0;
            if (code[ip + 1] < 1 || code[ip + 1] > 469) return 1;
            if (bis_argrange(code[ip + 1], &lo, &hi) && (code[ip + 2] < lo || code[ip + 2] > hi)) return 1;
            break;
        }
        default: break;
        }
        ip += len;
    }
    // The instructions end where the literal pools begin.
    return m_checkstack(code, ip);
}

void kova_lookup_install() {
    coplist[34] = opfind;
    coplist[120] = opextern;
    coplist[138] = opfindf;
}

}  // namespace talvo
