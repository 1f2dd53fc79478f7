// The operand-stack check of code read from files: every path through a
// function's instructions keeps the stack inside its frame and within the
// stack's size.
#pragma once
#include <cstdint>

namespace talvo {

// 0 when the instructions code[2] up to code[end] (end: where the literal
// pools begin, or the code's length) leave the machine's operand stack safe
// for every argument count the code accepts: no instruction takes more
// entries than the frame holds above its base, execution never leaves the
// instructions, jump targets are instruction starts, each instruction is
// reached with one depth, and a frame grows by at most the stack's size.
// 1 otherwise. The instructions themselves must have been checked (known
// opcodes, operands inside the code).
int m_checkstack(const std::int32_t* code, std::int32_t end);

}  // namespace talvo
