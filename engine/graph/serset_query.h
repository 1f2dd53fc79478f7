// Questions about the current serset asked from the command language: the
// extended macro function serset (the expression functions serset() and
// strserset() are declared with the function table).
#pragma once

namespace talvo {

// Answers the key at the tokenizer into buf (macrolen bytes): 0, or a
// return code after its message. The current serset stays current.
int macserfcn(char* buf);

}  // namespace talvo
