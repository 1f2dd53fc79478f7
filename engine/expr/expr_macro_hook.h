// The expression reference of macro expansion, `=exp': compiles the text as
// an expression of any type and evaluates it for observation 1. Registered
// into the macro store's hooks at start-up.
#pragma once

namespace talvo {

// Compiles text (numeric or string allowed) and evaluates it for observation
// 1 with the observation range set to 1 through nobs (the range in force is
// restored afterwards). Answers 0 with the number in *num, 1 with the string
// (at most 244 characters and a NUL) in str (245 bytes), or -1 after a
// compile error, whose message has been printed. The tokenizer is left as
// it was.
int expr_macro_evalexp(const char* text, double* num, char* str);

// Puts expr_macro_evalexp behind the macro store's `=exp' hook.
void register_expr_macro_hooks();

}  // namespace talvo
