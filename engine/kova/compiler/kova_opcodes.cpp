// The instruction-length table of compiled Kova code.
#include "engine/kova/compiler/kova_opcodes.h"

#include <array>

namespace talvo {

namespace {

// Maps each opcode to the shape of its instruction and works out from that how many 32-bit words
// the instruction takes. The table is built once from opcode ranges, and kova_oplayout is the
// bounds-checked way into it. Both length functions start from that layout and add the counts
// stored in the code itself: m_lofmop reads them directly, so the whole instruction must be
// present, while m_lofmop_within first checks that each count lies inside the words available. A
// caller stepping through code by these lengths must stop on 0, or it would never advance.
constexpr std::array<kova_layout, kKovaMaxOpcode + 1> make_layouts() {
    std::array<kova_layout, kKovaMaxOpcode + 1> t{};
    using L = kova_layout;
    // Opcodes that no range below covers, 0 and 45 to 54, stay invalid.
    for (auto& e : t) e = L::invalid;
    // Both ends are included. The ranges do not overlap, so their order is free; a new one must
    // keep that, since a later call would overwrite an earlier one.
    auto set = [&t](int from, int to, L l) {
        for (int i = from; i <= to; ++i) t[static_cast<std::size_t>(i)] = l;
    };
    // opcode only
    set(2, 3, L::w1);
    set(11, 23, L::w1);
    set(26, 27, L::w1);
    set(29, 30, L::w1);
    set(32, 32, L::w1);
    set(36, 36, L::w1);
    set(41, 43, L::w1);
    set(56, 56, L::w1);
    set(58, 83, L::w1);
    set(85, 88, L::w1);
    set(90, 91, L::w1);
    set(93, 93, L::w1);
    set(112, 118, L::w1);
    set(139, 139, L::w1);
    set(150, 154, L::w1);
    // one operand
    set(1, 1, L::w2);
    set(4, 10, L::w2);
    set(24, 24, L::w2);
    set(28, 28, L::w2);
    set(31, 31, L::w2);
    set(33, 33, L::w2);
    set(40, 40, L::w2);
    set(44, 44, L::w2);
    set(57, 57, L::w2);
    set(84, 84, L::w2);
    set(89, 89, L::w2);
    set(92, 92, L::w2);
    set(94, 96, L::w2);
    set(119, 119, L::w2);
    set(121, 121, L::w2);
    set(140, 140, L::w2);
    // two and three operands
    set(25, 25, L::w3);
    set(35, 35, L::w3);
    set(55, 55, L::w3);
    set(141, 141, L::w3);
    set(142, 142, L::w4);
    // strings
    set(37, 37, L::str);
    set(97, 111, L::str);
    set(143, 146, L::str);
    set(34, 34, L::opstr);
    set(120, 120, L::opstr);
    set(122, 137, L::opstr);
    set(147, 149, L::opstr);
    set(138, 138, L::cachestr);
    set(38, 38, L::dbls);
    set(39, 39, L::strs);
    return t;
}

// Being constexpr, the table is built during compilation, and a range running past kKovaMaxOpcode
// stops the build.
constexpr auto kLayouts = make_layouts();

}  // namespace

kova_layout kova_oplayout(std::int32_t opcode) {
    if (opcode < 0 || opcode > kKovaMaxOpcode) return kova_layout::invalid;
    return kLayouts[static_cast<std::size_t>(opcode)];
}

std::int32_t m_lofmop(const std::int32_t* code) {
    switch (kova_oplayout(code[0])) {
    case kova_layout::invalid: return 0;
    case kova_layout::w1: return 1;
    case kova_layout::w2: return 2;
    case kova_layout::w3: return 3;
    case kova_layout::w4: return 4;
    case kova_layout::str: return 2 + code[1];
    case kova_layout::opstr: return 3 + code[2];
    case kova_layout::cachestr: return 5 + code[4];
    // A double fills two words: a count of 4 gives 2 + 8 = 10.
    case kova_layout::dbls: return 2 + 2 * code[1];
    case kova_layout::strs: {
        std::int32_t n = 2;
        // Here n is also the index of the next string's count. Two strings of 3 and 2 words move
        // it from 2 to 6 to 9, the full length.
        for (std::int32_t i = 0; i < code[1]; ++i) n += 1 + code[n];
        return n;
    }
    }
    return 0;
}

std::int32_t m_lofmop_within(const std::int32_t* code, std::int64_t avail) {
    if (avail < 1) return 0;
    // Lengths are summed in 64 bits, because a corrupt count such as 2,147,483,647 doubles would
    // overflow 32.
    std::int64_t n = 0;
    switch (kova_oplayout(code[0])) {
    case kova_layout::invalid: return 0;
    case kova_layout::w1: n = 1; break;
    case kova_layout::w2: n = 2; break;
    case kova_layout::w3: n = 3; break;
    case kova_layout::w4: n = 4; break;
    case kova_layout::str: n = avail > 1 ? 2 + static_cast<std::int64_t>(code[1]) : 0; break;
    case kova_layout::opstr: n = avail > 2 ? 3 + static_cast<std::int64_t>(code[2]) : 0; break;
    case kova_layout::cachestr: n = avail > 4 ? 5 + static_cast<std::int64_t>(code[4]) : 0; break;
    case kova_layout::dbls: n = avail > 1 ? 2 + 2 * static_cast<std::int64_t>(code[1]) : 0; break;
    case kova_layout::strs: {
        // Each string's word count is read only where it lies inside.
        if (avail < 2 || code[1] < 0) return 0;
        n = 2;
        for (std::int32_t i = 0; i < code[1]; ++i) {
            // With avail = 6 and a first string of 3 words, n reaches 6 and a second string is
            // refused before its count is read. Each pass adds at least 2, so a huge string count
            // cannot keep the loop going past avail.
            if (n >= avail || code[n] < 1) return 0;
            n += 1 + static_cast<std::int64_t>(code[n]);
        }
        break;
    }
    }
    // An instruction may end exactly at avail; one word more gives 0.
    return n >= 1 && n <= avail ? static_cast<std::int32_t>(n) : 0;
}

}  // namespace talvo
