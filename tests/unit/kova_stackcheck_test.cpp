// The operand-stack check of code from files, on small hand-made functions:
// what it accepts (argument checks, defaulted arguments, loops, calls that
// find their arguments, dead code) and what it refuses (pops past the frame,
// calls with more arguments than the stack holds, two depths at one
// instruction, jumps into an operand, running off the instructions).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/kova/compiler/kova_opcodes.h"
#include "engine/kova/vm/kova_stackcheck.h"

namespace talvo {
namespace {

struct stackcase {
    const char* what;
    std::vector<std::int32_t> instructions;  // from word 2
    int want;                                // 0 accepted, 1 refused
};

TEST(KovaStackCheck, AcceptsSafeCodeAndRefusesWhatCouldLeaveTheFrame) {
    const stackcase cases[] = {
        {"one argument, loaded and returned", {4, 1, 7, 0, 3}, 0},
        {"one or two: the second defaulted, then loaded", {35, 1, 2, 122, 2, 1, 98, 7, 1, 3}, 0},
        {"a loop at one depth", {79, 1, 3}, 0},
        {"a built-in given the two entries it takes", {79, 80, 55, 1, 2, 3}, 0},
        {"dead pops after the return", {79, 3, 2, 2}, 0},
        {"a pop with nothing on the stack", {2, 79, 3}, 1},
        {"the argument popped, then one more", {4, 1, 2, 2, 79, 3}, 1},
        {"a call taking three entries of one", {79, 25, 0, 3, 3}, 1},
        {"a return with nothing to return", {3}, 1},
        {"two depths where the paths meet", {79, 79, 14, 10, 8, 79, 3}, 1},
        {"a jump into an operand", {1, 5, 7, 0, 3}, 1},
        {"running off the end", {79, 2}, 1},
        {"a negative argument count", {79, 25, 0, -1, 3}, 1},
    };
    for (const stackcase& c : cases) {
        std::vector<std::int32_t> code = {kKovaRelease, kKovaRelease};
        code.insert(code.end(), c.instructions.begin(), c.instructions.end());
        EXPECT_EQ(m_checkstack(code.data(), static_cast<std::int32_t>(code.size())), c.want) << c.what;
    }
}

// Running into the literal pool is running off the instructions.
TEST(KovaStackCheck, ThePoolEndsTheInstructions) {
    const std::vector<std::int32_t> code = {kKovaRelease, kKovaRelease, 79, 2, op_dbllits, 0};
    EXPECT_EQ(m_checkstack(code.data(), 4), 1);
    const std::vector<std::int32_t> ends = {kKovaRelease, kKovaRelease, 79, 3, op_dbllits, 0};
    EXPECT_EQ(m_checkstack(ends.data(), 4), 0);
}

// Lengths of instructions read from files trust a count only where it lies
// inside: a string pool whose counts run past the end, or do not advance,
// gives 0 instead of a walk outside the code or a long loop.
TEST(KovaStackCheck, LengthsFromFilesStayInside) {
    const struct {
        const char* what;
        std::vector<std::int32_t> words;
        std::int32_t want;
    } cases[] = {
        {"two strings", {op_strlits, 2, 1, 0x61, 2, 0x62, 0}, 7},
        {"a count past the end", {op_strlits, 2, 1, 0x61, 9, 0}, 0},
        {"a string of no words", {op_strlits, 2147483647, 0}, 0},
        {"a negative string count", {op_strlits, -1}, 0},
        {"doubles past the end", {op_dbllits, 1073741824, 0, 0}, 0},
        {"a name longer than the code", {op_alc_rm, 5, 0x61}, 0},
        {"a one-word instruction", {op_pop}, 1},
        {"a jump cut short", {op_jump}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_lofmop_within(c.words.data(), static_cast<std::int64_t>(c.words.size())), c.want) << c.what;
}

}  // namespace
}  // namespace talvo
