// The confirm command: checks that something was given, that words are
// valid names, that matrices, scalars, variables or files exist (or not),
// that a token is a number or an integer, and that a text is a format of a
// given kind; stops with a message and a return code when the check fails.
#pragma once

namespace talvo {

class builtin_binder;

// Handler of the command word; the tokenizer stands after "confirm".
int confirm();

// Binds the handler of this module.
void register_builtins_confirm(builtin_binder& b);

}  // namespace talvo
