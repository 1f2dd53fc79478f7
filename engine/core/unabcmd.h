// Built-in command names for commands that ask about them: unabcmd, which
// expands an abbreviated command name into r(cmd), and the console form of
// inviewer. The name lists themselves are findbuiltin and findbyablebuiltin
// (engine/core/by.h).
#pragma once

#include <string>

namespace talvo {

class builtin_binder;

// The full name of a command word as unabcmd gives it (a built-in by its
// minimum abbreviation, an estimation command by its full name, else an
// ado-file of that name); empty when the word is none of these.
std::string unabbreviate_cmd(const std::string& word);

// unabcmd word: 0 with r(cmd) set, 198 or 111 (reported).
int unabcmd();
// inviewer [:] command line: runs the command; always 0.
int inviewer();

void register_builtins_unabcmd(builtin_binder& b);
void register_builtins_inviewer(builtin_binder& b);

}  // namespace talvo
