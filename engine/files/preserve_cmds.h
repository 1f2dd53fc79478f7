// Preserve and restore: a copy of the dataset in a native dataset file in
// the process's private temporary folder, with a preserve record in the
// named-object store for what the file does not hold (memory size, the
// changed flag, S_FN and S_FNDATE). Each program or do-file level has its
// own pending preserve (psvfctr), restored when the level ends.
#pragma once
#include <string>

namespace talvo {

class builtin_binder;

int preserve();
// how: 0 the command (options parsed); 1 the end of a level (restore and
// drop). Bit 1 (value 2) means not, bit 2 (value 4) means preserve.
int restore(int how);
// Makes restore the end-of-level restore of the level code.
void install_level_restore();
int syspreserve(int writedata);

// The private folder of the preserve copies (made on first use, mode
// 0700); empty when it cannot be made.
const std::string& privtmpdir();

// Binds the preserve and restore commands to their rows of the command table.
void register_builtins_preserve(builtin_binder& b);

}  // namespace talvo
