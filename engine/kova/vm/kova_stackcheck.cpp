// The operand-stack check of code read from files. Each instruction's effect
// on the stack (entries it takes, entries it leaves) is known from its
// opcode and operands; the check follows every path from the first
// instruction and refuses code on which some instruction could take entries
// below the frame base (the caller's values) or that could run off its
// instructions. The depth on entry is the argument count, which only the
// argument-count checks (opcodes 4 and 35) and the defaulted arguments
// (opcodes 122 to 137, 147 to 149) look at: the walk runs once for each
// range of counts those instructions tell apart.
#include "engine/kova/vm/kova_stackcheck.h"

#include <algorithm>
#include <vector>

#include "engine/kova/vm/kova_istmt.h"
#include "engine/kova/compiler/kova_opcodes.h"

namespace talvo {

namespace {

using i64 = std::int64_t;

// At most this many argument-count ranges are told apart, and the walks
// over them visit at most this many instructions in all; code beyond either
// is refused (a function has far fewer arguments).
constexpr std::size_t kMaxCountRanges = 256;
constexpr i64 kMaxVisits = i64{1} << 27;

// What an instruction does to the stack and where control goes on.
struct stepdf {
    i64 need = 0;        // entries it takes from above the frame base
    i64 net = 0;         // change of the depth
    bool next = true;    // control goes on to the next instruction
    i64 target = -1;     // a jump target, or -1
    bool known = true;   // false: the opcode may not appear in running code
};

bool inrange(std::int32_t op, std::int32_t lo, std::int32_t hi) { return op >= lo && op <= hi; }

bool defaulted(std::int32_t op) { return inrange(op, 122, 137) || inrange(op, 147, 149); }

// The effect of the instruction at code[ip] when nargs arguments were passed.
stepdf effect(const std::int32_t* code, std::int32_t ip, i64 nargs) {
    const std::int32_t op = code[ip];
    stepdf s;
    auto takes = [&s](i64 need, i64 net) {
        s.need = need;
        s.net = net;
    };
    switch (op) {
    case 1: s.next = false; s.target = code[ip + 1]; break;
    case 2: case 6: case 10: case 28: takes(1, -1); break;
    case 3: takes(1, 0); s.next = false; break;
    case 30: s.next = false; break;  // pushes the empty result and returns
    case 4: s.next = nargs == code[ip + 1]; break;
    case 35: s.next = nargs >= code[ip + 1] && nargs <= code[ip + 2]; break;
    case 5: case 11: case 12: case 20: case 26: case 27: case 29: case 41: case 56: case 71: case 72:
    case 75: case 76: case 83: case 85: case 90: case 112: case 113: case 140:
        takes(1, 0);
        break;
    case 7: case 31: case 34: case 37: case 40: case 42: case 57: case 79: case 80: case 81: case 84:
    case 114: case 120: case 138: case 141: case 142:
        takes(0, 1);
        break;
    case 8: case 9: case 33: case 89: case 121: break;
    case 78: takes(1, 1); break;
    case 22: case 24: case 93: case 94: case 118: takes(2, -1); break;
    case 44: case 96: takes(2, -2); break;
    case 91: case 92: case 115: case 117: takes(3, -2); break;
    case 95: takes(3, -3); break;
    case 116: takes(4, -3); break;
    case 25: case 55: {
        const i64 n = code[ip + 2];
        if (n < 0) s.known = false;
        takes(n, 1 - n);
        break;
    }
    case 119: {
        const i64 n = code[ip + 1];
        if (n < 0) s.known = false;
        takes(n + 1, -n);
        break;
    }
    default:
        if (inrange(op, 13, 19) || op == 21 || op == 23 || op == 32 || op == 36 || op == 43 || inrange(op, 58, 70) ||
            op == 73 || op == 74 || op == 77 || inrange(op, 86, 88)) {
            takes(2, -1);
        } else if (inrange(op, 97, 111) || inrange(op, 143, 146)) {
            takes(0, 1);
        } else if (defaulted(op)) {
            takes(0, nargs < code[ip + 1] ? 1 : 0);
        } else if (inrange(op, 150, 154)) {
            takes(1, 0);
        } else {
            s.known = false;  // the literal pools, the member-directory mark, unassigned numbers
        }
    }
    if (op == 10 || op == 28) s.target = code[ip + 1];
    return s;
}

// The argument counts the walks start from: 0 and each count at which one
// of the argument-count instructions changes what it does.
bool countranges(const std::int32_t* code, const std::vector<std::int32_t>& starts, std::vector<i64>* out) {
    out->assign(1, 0);
    for (const std::int32_t ip : starts) {
        const std::int32_t op = code[ip];
        if (op == 4) {
            out->push_back(code[ip + 1]);
            out->push_back(static_cast<i64>(code[ip + 1]) + 1);
        } else if (op == 35) {
            out->push_back(code[ip + 1]);
            out->push_back(static_cast<i64>(code[ip + 2]) + 1);
        } else if (defaulted(op)) {
            out->push_back(code[ip + 1]);
        }
    }
    std::erase_if(*out, [](i64 n) { return n < 0; });
    std::sort(out->begin(), out->end());
    out->erase(std::unique(out->begin(), out->end()), out->end());
    return out->size() <= kMaxCountRanges;
}

// One walk over every path from the first instruction with nargs on the
// stack; 0 when no instruction can leave the frame or the code.
int walk(const std::int32_t* code, std::int32_t end, const std::vector<char>& isstart, i64 nargs) {
    std::vector<i64> depth(static_cast<std::size_t>(end), -1);
    std::vector<std::int32_t> todo{2};
    depth[2] = nargs;
    auto reach = [&](i64 at, i64 d) {
        if (at < 2 || at >= end || !isstart[static_cast<std::size_t>(at)]) return false;
        i64& seen = depth[static_cast<std::size_t>(at)];
        if (seen < 0) {
            seen = d;
            todo.push_back(static_cast<std::int32_t>(at));
            return true;
        }
        return seen == d;
    };
    while (!todo.empty()) {
        const std::int32_t ip = todo.back();
        todo.pop_back();
        const i64 d = depth[static_cast<std::size_t>(ip)];
        const stepdf s = effect(code, ip, nargs);
        if (!s.known || d < s.need) return 1;
        const i64 after = d + s.net;
        // The frame's own entries (beyond the arguments) fit on the stack.
        if (after - nargs >= kKovaStakEntries) return 1;
        const bool jumps = code[ip] == 1 || code[ip] == 10 || code[ip] == 28;
        if (jumps && !reach(s.target, after)) return 1;
        if (s.next && !reach(static_cast<i64>(ip) + m_lofmop_within(code + ip, end - ip), after)) return 1;
    }
    return 0;
}

}  // namespace

int m_checkstack(const std::int32_t* code, std::int32_t end) {
    if (end <= 2) return 1;
    std::vector<char> isstart(static_cast<std::size_t>(end), 0);
    std::vector<std::int32_t> starts;
    for (std::int32_t ip = 2; ip < end;) {
        const std::int32_t len = m_lofmop_within(code + ip, end - ip);
        if (len <= 0) return 1;
        isstart[static_cast<std::size_t>(ip)] = 1;
        starts.push_back(ip);
        ip += len;
    }
    std::vector<i64> counts;
    if (!countranges(code, starts, &counts)) return 1;
    if (static_cast<i64>(counts.size()) * end > kMaxVisits) return 1;
    for (const i64 nargs : counts)
        if (walk(code, end, isstart, nargs)) return 1;
    return 0;
}

}  // namespace talvo
