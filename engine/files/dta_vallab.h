// Loading the value-label tables at the end of a native dataset file into
// the value-label store: the blocks of releases 106 and later and the old
// fixed-size blocks of releases up to 105. Blocks are checked before they
// are stored; a damaged block ends the list as a truncated list does.
#pragma once
#include <cstdint>

namespace talvo {

// Reads the blocks from the current position: all tables, or with usedonly
// only those some variable names. Tables that exist already are kept (with
// a note). 0.
int loadlab(int fd, int swap, int usedonly, int release);
int oldloadlab(int fd, int swap, int usedonly);
// True when some variable's value-label name is name.
bool chkifused(const char* name);
// True when no table of that name exists; else the "already defined" note.
bool isnewlab(const char* name);
// "above message refers to value label <name>; value label not loaded".
void notloaded(const char* name);
// The closing note about tables with too-long texts.
void chklabisshortend(int refused);

}  // namespace talvo
