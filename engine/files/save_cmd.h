// Saving the dataset to a native dataset file: the save command and the
// writer that preserve also uses. The file is written under a new temporary
// name in the target's folder, flushed to disk and then renamed over the
// target, so a failed write never costs the old file.
#pragma once

namespace talvo {

class builtin_binder;

// The save command.
int save();
// Writes the dataset to filesp (the suffix already added). replace: an
// existing file may be replaced; label: write value-label tables (all of
// them with orphans, else those some variable uses); oldformat: release
// 113; all: the current estimation-sample marker too (2: the held markers as
// well, for the private copy of preserve). 0 or a code (reported).
int syssave(int replace, int label, int orphans, int oldformat, int all);
// The same with the mode of a new file (0666 less the mask for save, 0600
// for the private copies of preserve) and without the "saved" note when
// quiet.
int syssave_mode(int replace, int label, int orphans, int oldformat, int all, unsigned mode);

// Binds the save command to its row of the command table.
void register_builtins_save(builtin_binder& b);

}  // namespace talvo
