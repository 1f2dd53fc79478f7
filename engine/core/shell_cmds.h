// The shell-escape commands: shell and "!", xshell and "!!", and winexec.
// They check the context and hand the rest of the command line to the
// front end, which runs it.
#pragma once

namespace talvo {

class builtin_binder;

// shell / "!": a second "!" right after the command word makes it xcommand;
// otherwise real_command.
int command();
// Runs the rest of the line as a shell command: captured into the results
// without a keyboard (an empty line then is 8002), at the terminal with one
// (an empty line starts the user's shell). 190 under by.
int real_command();
// xshell / "!!": the rest of the line in a new terminal window. 190 under by.
int xcommand();
// winexec: starts the rest of the line as a program without waiting. 198
// when it is empty, 190 under by.
int xwinexec();

void register_builtins_shell(builtin_binder& b);

}  // namespace talvo
