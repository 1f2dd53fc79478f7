// Built-in command names for commands that ask about them: unabcmd, which
// expands an abbreviated command name into r(cmd), and the console form of
// inviewer. The name lists themselves are findbuiltin and findbyablebuiltin
// (engine/core/by.h).
#pragma once

namespace talvo {

class builtin_binder;

// unabcmd word: 0 with r(cmd) set, 198 or 111 (reported).
int unabcmd();
// inviewer [:] command line: runs the command; always 0.
int inviewer();

void register_builtins_unabcmd(builtin_binder& b);
void register_builtins_inviewer(builtin_binder& b);

}  // namespace talvo
