// Kova opcode numbers and the instruction-length table. Compiled code is
// stored in library files, so these numbers never change; every reader that
// walks code (the optimiser, byte-order reversal, cache cleaning, loaders)
// uses m_lofmop.
#pragma once
#include <cstdint>

namespace talvo {

inline constexpr std::int32_t kKovaRelease = 1010;  // word 0 of code made here
inline constexpr std::int32_t kKovaOldestRelease = 890;
inline constexpr int kKovaMaxOpcode = 154;

// Opcodes the compiler emits or the optimiser rewrites.
inline constexpr std::int32_t op_jump = 1;
inline constexpr std::int32_t op_pop = 2;
inline constexpr std::int32_t op_return = 3;
inline constexpr std::int32_t op_nargs = 4;
inline constexpr std::int32_t op_store = 5;
inline constexpr std::int32_t op_storepop = 6;
inline constexpr std::int32_t op_load = 7;
inline constexpr std::int32_t op_incr = 8;
inline constexpr std::int32_t op_decr = 9;
inline constexpr std::int32_t op_jumpcond = 10;
inline constexpr std::int32_t op_ismat = 11;
inline constexpr std::int32_t op_isscalar = 12;
inline constexpr std::int32_t op_and = 13;
inline constexpr std::int32_t op_ee = 14;
inline constexpr std::int32_t op_ge = 15;
inline constexpr std::int32_t op_le = 16;
inline constexpr std::int32_t op_gt = 17;
inline constexpr std::int32_t op_lt = 18;
inline constexpr std::int32_t op_ne = 19;
inline constexpr std::int32_t op_not = 20;
inline constexpr std::int32_t op_rstosmat = 24;
inline constexpr std::int32_t op_call = 25;
inline constexpr std::int32_t op_isrowvec = 26;
inline constexpr std::int32_t op_iscolvec = 27;
inline constexpr std::int32_t op_tst0 = 28;
inline constexpr std::int32_t op_isvec = 29;
inline constexpr std::int32_t op_stop = 30;
inline constexpr std::int32_t op_ldlit = 31;
inline constexpr std::int32_t op_plus = 32;
inline constexpr std::int32_t op_find = 34;
inline constexpr std::int32_t op_arg2 = 35;
inline constexpr std::int32_t op_alc_rm = 37;
inline constexpr std::int32_t op_dbllits = 38;
inline constexpr std::int32_t op_strlits = 39;
inline constexpr std::int32_t op_ldstr = 40;
inline constexpr std::int32_t op_list = 41;
inline constexpr std::int32_t op_ldvoid = 42;
inline constexpr std::int32_t op_rstosmatp = 44;
inline constexpr std::int32_t op_isfcn = 56;
inline constexpr std::int32_t op_neg = 71;
inline constexpr std::int32_t op_trans = 72;

// Element and organisation checks.
inline constexpr std::int32_t op_isreal = 75;
inline constexpr std::int32_t op_isstring = 76;
inline constexpr std::int32_t op_dup = 78;
inline constexpr std::int32_t op_noop = 82;
inline constexpr std::int32_t op_iscx = 83;
inline constexpr std::int32_t op_isnumer = 85;
inline constexpr std::int32_t op_linum = 89;
inline constexpr std::int32_t op_isvoid = 90;
inline constexpr std::int32_t op_lstosmat2 = 92;
inline constexpr std::int32_t op_lstosmat1 = 94;
inline constexpr std::int32_t op_lstosmat2p = 95;
inline constexpr std::int32_t op_lstosmat1p = 96;
inline constexpr std::int32_t op_extern = 120;
inline constexpr std::int32_t op_libver = 121;
inline constexpr std::int32_t op_olc_rm = 122;
inline constexpr std::int32_t op_findf = 138;
inline constexpr std::int32_t op_structdef = 139;
inline constexpr std::int32_t op_drill = 140;
inline constexpr std::int32_t op_ldmatd = 141;
inline constexpr std::int32_t op_ldmatdd = 142;
inline constexpr std::int32_t op_castp = 154;

// Operators, loads and calls named by the expression compiler.
inline constexpr std::int32_t op_rsubscr = 22;
inline constexpr std::int32_t op_power = 23;
inline constexpr std::int32_t op_biltin = 55;
inline constexpr std::int32_t op_ldmat = 57;
inline constexpr std::int32_t op_cpower = 77;
inline constexpr std::int32_t op_ld0 = 79;
inline constexpr std::int32_t op_ld1 = 80;
inline constexpr std::int32_t op_ldmiss = 81;
inline constexpr std::int32_t op_ldilit = 84;
inline constexpr std::int32_t op_lsubscr = 91;
inline constexpr std::int32_t op_lsubscr1 = 93;
inline constexpr std::int32_t op_deref = 112;
inline constexpr std::int32_t op_ref = 113;
inline constexpr std::int32_t op_ldnull = 114;
inline constexpr std::int32_t op_sstomat = 118;
inline constexpr std::int32_t op_callind = 119;

// Instruction layouts.
enum class kova_layout : std::uint8_t {
    invalid,
    w1,          // opcode only
    w2,          // one operand
    w3,          // two operands
    w4,          // three operands
    str,         // a string
    opstr,       // one operand, a string
    cachestr,    // three cache words, a string
    dbls,        // count n, n doubles
    strs,        // count m, m strings
};

kova_layout kova_oplayout(std::int32_t opcode);

// Words of the instruction that starts at code[0] (string operands counted
// by their word counts); 0 for an invalid opcode.
std::int32_t m_lofmop(const std::int32_t* code);
// As m_lofmop for code read from a file, avail words from code[0] on: the
// counts are trusted only where they lie inside, and an instruction that
// does not fit (or a negative or zero count) gives 0.
std::int32_t m_lofmop_within(const std::int32_t* code, std::int64_t avail);

}  // namespace talvo
