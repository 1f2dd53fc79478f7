// File-name arguments of the file commands, and renaming a file by linking
// so that a rename never overwrites a name it was not told to replace.
#pragma once
#include <cstddef>

namespace talvo {

// Copies a file-name argument (a leading '"' dropped) into out (at least
// 499 bytes): 0, or 198 with its message when it is empty or longer than
// 498 characters; while net, ado or news runs (netstate.isnetorado) the
// message names the argument.
int fnamecpy(char* out, const char* token);
// Renames oldpath to newpath by making newpath a hard link and then
// deleting oldpath; with replace newpath is deleted first. 0, or 699 (with
// "could not rename ..." when report) with oldpath untouched.
int renamefile(const char* oldpath, const char* newpath, int replace, int report);

}  // namespace talvo
