// The signals that end or stop the process while files are being written.
// SIGTERM, SIGHUP, and SIGINT wherever the console does not take it for a
// break (piped input), remove the temporary files that writers have
// registered, the private folder and the named temporary files, as a
// normal exit does, and then end the process as the signal would have; SIGXFSZ (a
// file-size limit) is caught and ignored, so the write that exceeds the
// limit fails with EFBIG and the writer reports it instead of the process
// dying; SIGPIPE is caught the same way, so a write into a pipe whose
// reader went away fails with EPIPE and never ends the session. The
// handler only reads flags and fixed buffers and calls unlink, open,
// lseek, getdents64, unlinkat, rmdir, close, sigaction and raise; taken on
// a thread other than the interpreter's, it hands the signal to that
// thread (pthread_self, pthread_equal and pthread_kill) and returns.
#pragma once

#include <signal.h>

namespace talvo {

// Installs the handlers. Signals the parent process set to be ignored stay
// ignored; SIGINT is taken only while its action is the default (the
// console later installs its break handler over it).
void install_exit_signals();

// Creates path exclusively (open flags O_WRONLY|O_CREAT|O_EXCL|O_NOFOLLOW|
// O_CLOEXEC, or O_RDWR in place of O_WRONLY when rw, and the mode) and, when
// that succeeds, records it among the files to remove on those signals; the
// signals are held off in between, so the file never exists unrecorded.
// Up to kGuardedTmps files are recorded at once; a file beyond them, or
// with a longer name than a record holds, is created unrecorded. The
// descriptor, or -1 with errno set.
int open_guarded_tmp(const char* path, unsigned mode, bool rw = false);
// Records a name a writer is about to create (a name not in use yet) among
// the files to remove on those signals; false when no record was free.
bool guard_tmp_name(const char* path);
// The recorded file of that name is finished (renamed or removed): forget
// it. Names not recorded are ignored.
void forget_guarded_tmp(const char* path);

inline constexpr int kGuardedTmps = 128;

// The session's own output (its standard output or error) goes to a pipe
// whose reader went away: the session ends as SIGPIPE would have ended it,
// its temporary files and private folder removed first, rather than going
// on with every line of its output lost.
[[noreturn]] void end_on_broken_output();

// The process's private folder (the preserved copies of the data): on
// those signals what it holds is removed, and then the folder.
void guard_private_folder(const char* path);
// The process's named temporary files, dir/S<kind><tag>.* (tag, not empty,
// the process's number as the names write it): removed on those signals.
void guard_tmp_names(const char* dir, const char* tag);

}  // namespace talvo
