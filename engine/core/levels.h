// Program and do-file levels, stored programs, the ado-file autoloader and
// program tracing.
#pragma once

namespace talvo {

// Runs a do-file (0 do, 1 run, 4 include) or a program (3) as a new level.
int godo(int type);
// The stored program of that name (in a class context), or null.
void* pgmfind(const char* name, const char* cls, int flag);
// Looks for the command word as a file with the extension along the ado path.
int autoload(const char* ext, int check);
// Prints "unrecognized command:  " with the word and the tail at error
// level; returns 199.
int unrecognized_command(const char* word, const char* tail);
void tracepgm(int expanded);
// Lines of a stored program: count, and the bytes of line i.
int pgm_nlines(void* pgm);
const char* pgm_line(void* pgm, int i, int* len);

}  // namespace talvo
