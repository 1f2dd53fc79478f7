// The operating-system services the engine shares with the console: the
// working directory (the cd and pwd commands), the expansion of "~" and
// "~user" at the start of file names and the overlapping block move.
#pragma once
#include <cstddef>
#include <string>

namespace talvo {

class builtin_binder;

// cd and chdir.
int stchdir();
// Changes the working directory to path (a buffer of size bytes; empty
// means "~"); on success the buffer receives the new working directory and,
// unless quiet, it is printed. 0, 170 (cannot change; reported unless
// quiet) or 9001 (the working directory does not fit the buffer).
int stchdir_wrk(char* path, std::size_t size, int quiet);
// pwd.
int stpwd();

// Expands a leading "~" or "~user" in place in a buffer of size bytes; an
// expansion that does not fit is not applied (answer 1, else 0). With
// keepdot 0 one trailing "." is then removed.
int prochome(char* path, std::size_t size, int keepdot);
// The home directory of "~" (HOME) or "~user" (password database); the
// word itself when there is none.
std::string lclexpand(const std::string& word);

// Copies a block of length bytes; the destination may overlap the source
// when it lies after it.
void movelblk(const void* source, void* destination, std::size_t length);

void register_builtins_workdir(builtin_binder& b);

}  // namespace talvo
