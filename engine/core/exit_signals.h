// The signals that end or stop the process while a file is being written.
// SIGTERM, SIGHUP, and SIGINT wherever the console does not take it for a
// break (piped input), remove the temporary file a save is writing and then
// end the process as the signal would have; SIGXFSZ (a file-size limit) is
// caught and ignored, so the write that exceeds the limit fails with EFBIG
// and the save reports it instead of the process dying. The handler only
// reads a flag and a fixed buffer and calls unlink, sigaction and raise.
#pragma once

namespace talvo {

// Installs the handlers. Signals the parent process set to be ignored stay
// ignored; SIGINT is taken only while its action is the default (the
// console later installs its break handler over it).
void install_exit_signals();

// Creates path exclusively (open flags O_WRONLY|O_CREAT|O_EXCL|O_NOFOLLOW|
// O_CLOEXEC and the mode) and, when that succeeds, records it as the file to
// remove on those signals; the signals are held off in between, so the file
// never exists unrecorded. The descriptor, or -1 with errno set.
int open_guarded_tmp(const char* path, unsigned mode);
// The recorded file is finished (renamed or removed): forget it.
void forget_guarded_tmp();

}  // namespace talvo
