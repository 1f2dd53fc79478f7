// Kova unary operators: negation, logical not, the conjugate transpose and
// the cast of a struct matrix to a pointer matrix, as opcode handlers on the
// operand stack.
#pragma once

namespace talvo {

void opneg();    // 71
void opnot();    // 20
void optrans();  // 72
void opcastp();  // 154

// Puts the unary handlers into the handler table.
void kova_unary_install();

}  // namespace talvo
