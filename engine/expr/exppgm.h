// The compiled-expression record. It is a fixed-size, trivially copyable
// block that owns no memory: threads and by-groups take private copies of it
// byte for byte, and the if and weight programs of the current command live
// in the fixed buffers pmem1 and pmem2. The code is postfix, one 16-bit
// opcode word followed by its operand words (opcode numbers in
// expr_tables.h). A record of all zero bytes stands for an absent
// expression.
#pragma once
#include <cassert>
#include <cstdint>
#include <new>
#include <type_traits>

#include "engine/expr/expr_buffers.h"

namespace talvo {

inline constexpr int exppgm_maxcode = 2400;  // code words a program holds
inline constexpr int exppgm_maxsum = 5;      // sum() calls an expression may make

// Result types (restype).
inline constexpr std::uint8_t restype_num = 0;
inline constexpr std::uint8_t restype_str = 1;
inline constexpr std::uint8_t restype_mat = 4;

struct exppgmdf {
    double sumacc[exppgm_maxsum];       // running totals of the sum() calls, in order
    std::int16_t code[exppgm_maxcode];  // the postfix code
    std::int32_t lastcode;              // index of the last code word; -1 when empty
    std::int32_t lastsum;               // last sumacc slot in use; -1 without sum()
    std::int32_t nobs1, nobs2;          // the command's range, copied in per evaluation
    std::int32_t nobss1, nobss2;        // the current sub-range (by-group)
    const char* textbeg;                // the expression's text in the command line:
    const char* textend;                //   [textbeg, textend)
    std::uint8_t restype;               // restype_num, restype_str or restype_mat
    std::uint8_t hasmatop;              // a matrix operation needs the work area
    std::uint8_t parallelok;            // observations may go in any order, on threads
    std::uint8_t bygroupok;             // the by-group fast path may evaluate it
};
static_assert(std::is_trivially_copyable_v<exppgmdf>);
static_assert(std::is_standard_layout_v<exppgmdf>);
static_assert(sizeof(exppgmdf) <= sizeof(pgmbuf.pmem1) && sizeof(exppgmdf) <= sizeof(pgmbuf.pmem2));

// The program stored in one of the program buffers (pmem1, pmem2).
inline exppgmdf* exppgm_at(unsigned char* mem) noexcept {
    assert(reinterpret_cast<std::uintptr_t>(mem) % alignof(exppgmdf) == 0);
    return std::launder(reinterpret_cast<exppgmdf*>(mem));
}

// The if program and the weight / "=exp" program of the current command.
// Both buffers are used directly until start-up points ifpgm and wepgm at them.
inline exppgmdf* ifprogram() noexcept { return exppgm_at(pgmbuf.ifpgm ? pgmbuf.ifpgm : pgmbuf.pmem1); }
inline exppgmdf* weprogram() noexcept { return exppgm_at(pgmbuf.wepgm ? pgmbuf.wepgm : pgmbuf.pmem2); }

}  // namespace talvo
