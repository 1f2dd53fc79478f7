// Post files: the commands that write one observation per post into a
// dataset file, and the flush and shutdown services behind them.
#pragma once

namespace talvo {

class builtin_binder;

// Appends the held observations of the post file (a payload of type 18) to
// its file and rewrites the header; 0, the break flag, or 699 after its
// message (the file is then deleted).
int flushbuf(void* payload);
// Flushes the post file's held observations and, when it replaces a file,
// renames its temporary file over it (or removes it after a failure): 0,
// the break flag, or 699 after its message. The payload stays.
int post_finish(void* payload);
// Flushes and removes every open post file (postutil clear, discard, exit).
void post_shutdown();
void register_builtins_postfile(builtin_binder& b);

}  // namespace talvo
