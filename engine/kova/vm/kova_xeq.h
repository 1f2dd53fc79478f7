// The Kova virtual machine: the activation loop (m_xeq, in kova_values.h)
// and the opcode handlers it owns.
#pragma once

namespace talvo {

// Nested calls allowed before a call fails with 3998, so that deep recursion
// ends with "stack overflow" before the machine stack runs out; a call also
// fails so when the calls already use half of the thread's stack.
inline constexpr int kKovaMaxCallDepth = 6000;

// Fills the empty coplist slots with the machine's handlers, or with the
// unimplemented handler; also fills cbilist.
void kova_xeq_install();

}  // namespace talvo
