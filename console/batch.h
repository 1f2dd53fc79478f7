// The console program's work with the operating system: batch mode (the
// log named after the do-file of the command line) and the shell escapes
// (a shell that takes over the terminal, a shell whose output is copied
// into the results, a program in a new terminal window, a program started
// detached).
#pragma once
#include <cstddef>

#include "engine/output/batchlog.h"

namespace talvo {

// Bytes of the buffers of getsh and getxterm.
inline constexpr std::size_t kShellBuf = 5001;
// Most words of an argument vector (a null follows them).
inline constexpr int kMaxArgs = 99;

// The shell: the global S_SHELL (at most 5000 bytes), else $SHELL, else
// "/bin/sh", into buf (kShellBuf bytes). Returns buf.
char* getsh(char* buf);
// The window program: S_XSHELL2 when a command is given, S_XSHELL when not;
// "xterm -e" and "xterm" when that global is empty. Returns buf.
char* getxterm(char* buf, int hascmd);

// Interactive escape: the terminal goes to "shell -c text" (or to the
// shell alone when text is empty). 8002 without a keyboard, 702.
int ishell(const char* text);
// Captured escape: a newline, then the output of "shell -c text" in the
// results. 704 (no message) for an empty text, 703, 702, else the break
// flag.
int nishell(const char* text);
// The same for an argument vector run with execvp and no shell: for
// internal callers whose words come from user data. 704 for an empty
// vector.
int nishell_argv(const char* const* argv, const char* stdinpath = nullptr, int* exitstatus = nullptr);
// Escape in a new window: the window program's words and then the text's
// words (text may be null). 1004 beyond 99 words, 703, 702, else the break
// flag.
int xtermshell(const char* text);
// Starts the words of text detached (the program is not waited for). 1004,
// 702, 9763 (no message) when the start cannot be waited for, else the break
// flag.
int newwinexec(const char* text);

// The terminal handed over around an interactive child: keypad local, the
// saved modes back, descriptor 1 made a duplicate of standard error. Answers
// the saved standard output for kbrdon, which undoes all of it.
int kbrdoff();
void kbrdon(int saved);

// Reads at most n bytes of a non-blocking descriptor, waiting for data:
// the count, or 0 at the end of the data or on an error.
int nbread(int fd, char* buf, int n);
// Adds O_NONBLOCK to the descriptor's flags; 0 or -1.
int set_nonblock(int fd);

// Puts inibatch (engine/output/batchlog.h) and the shell escapes into the engine's front-end hooks.
void install_batch_frontend();

}  // namespace talvo
