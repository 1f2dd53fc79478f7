// Writing a file that may replace another: the data go to a new temporary
// file in the target's folder, which is renamed over the target only when
// every write, the flush to disk and the close succeeded, so a failed write,
// a full disk, a break or an ending signal never loses the old file and
// never leaves the temporary file behind. The one rule of every replacing
// writer: a file the user may not write is refused with 608; a replaced
// file keeps its permissions (and its group, its owner too for the
// superuser); a symbolic link to a file stays and the file it names is
// replaced, a link to nothing is itself replaced and never written
// through; devices ("/dev/...") and pipes are written directly, a pipe no
// one reads refused at once. A temporary file that a process killed
// outright left beside the
// same target is removed the next time it is replaced. Writers that put
// files into folders named by others (archive entries, package files)
// reach the folder without following links (open_folder_inside) and write
// there by descriptor.
#pragma once
#include <cstddef>
#include <string>

namespace talvo {

// Checks a name before a writer opens it: 0 when the writing may go on;
// 633 (with its message) for a web address;
// 602 (with "file <name> already exists") for an existing name without
// replace; with replace, the note "(note: file <name> not found)" for a
// name that does not exist yet, and 608 (with its message) for an existing
// file the user may not write. No messages under kOpenQuiet in flags.
int replace_check(const char* name, bool replace, unsigned flags);

// The name a replacing writer puts its file at (path is an operating-system
// path): a symbolic link leading, through any further links (a relative one
// from its own folder), to an existing file gives that file's name; any
// other name, a link to nothing among them, is left as it is. false for a
// link that cannot be read, a loop of links, a folder (or a link to one),
// and a link in a sticky folder anyone may write (/tmp) that belongs to
// neither the user nor the folder's owner (the kernel's rule for the links
// it follows: such a link may have been planted by another user).
bool replaced_name(std::string& path);

// Gives the new file fd, which takes the place of a file with that owner,
// group and mode, what the replacing writer's rule carries over: the owner
// (the superuser only), the group (when the user belongs to it) and then
// the permissions, exactly.
void carry_permissions(int fd, unsigned uid, unsigned gid, unsigned mode);

class replacefile {
public:
    replacefile() = default;
    replacefile(const replacefile&) = delete;
    replacefile& operator=(const replacefile&) = delete;
    ~replacefile() { abandon(); }

    // Creates the temporary file beside the file target names (see
    // replaced_name), exclusively and never through a link, recorded for
    // removal on an ending signal; a device or a pipe is opened directly.
    // flags of tv_open: kOpenPublic and kOpenExec choose the permissions of
    // a new file (a replaced file's own are kept), kOpenReadWrite opens it
    // for reading too, kOpenQuiet silences the message. The descriptor, or
    // -608 for a file the user may not write, or -603 after "file <target>
    // could not be opened".
    int open(const std::string& target, unsigned flags = 0);
    // The older form: pub for kOpenPublic, quiet for kOpenQuiet.
    int open(const std::string& target, bool pub, bool quiet = false);
    // The same in the folder dirfd (kept open by the object until the end):
    // the file name there (no '/'), and the name shown in messages, whose
    // folder the ending signals remove the temporary file from. Not for
    // release.
    int open_at(int dirfd, const std::string& name, const std::string& shown, unsigned flags = 0);
    int fd() const { return fd_; }
    const std::string& target() const { return target_; }
    const std::string& tmpname() const { return tmp_; }

    // Writes all n bytes; false, and failed() from then on, when they were
    // not all written.
    bool write(const void* bytes, std::size_t n);
    bool write(const std::string& s) { return write(s.data(), s.size()); }
    bool failed() const { return failed_; }
    // Marks the output as failed (a writer's own check failed).
    void setfailed() { failed_ = true; }

    // Flushes the file to disk, closes it and renames it over the target: 0.
    // Otherwise the temporary file is removed and the target left as it
    // was: failrc when a write, the flush or the close failed (693 "file
    // <target> I/O error on write", 699 "insufficient disk space", or the
    // message of fierr for another code), 603 when the rename failed; no
    // message when quiet.
    int commit(bool quiet = false, int failrc = 693);
    // Closes and removes the temporary file, when there is one.
    void abandon();
    // Gives the open temporary file up to a holder that keeps it across
    // commands (a file handle, a post file): the object forgets it, and the
    // holder finishes it with replace_finish. The file stays recorded for
    // the ending signals.
    void release();

private:
    int create_tmp(unsigned flags, const std::string& shown);
    void close_dir();
    std::string target_, tmp_, shown_;
    std::string guarded_;  // the name the ending signals remove
    int dirfd_ = -1;  // the folder of open_at; -1: names are paths
    int fd_ = -1;
    bool direct_ = false;
    bool failed_ = false;
};

// Opens the folder rel (folder names separated by '/', possibly empty)
// below the folder top without following a symbolic link at any step
// below top, making a missing folder when make is set. The descriptor, or
// -1 when a step is a link or no folder, or would leave top ("..", an
// absolute rel), and -2 when a folder cannot be opened or made. A folder
// made gets the permissions 0777 less the mask, or exactly mode when one is
// given.
int open_folder_inside(const std::string& top, const std::string& rel, bool make, int mode = -1);

// Removes, in the folder of target, the temporary files of this program's
// own writers for that name (the replacing writer's, save's and a
// download's) that belong to the account and whose process no longer
// runs. The at form works in the folder dirfd on the file name base.
void remove_stale_temps(const std::string& target);
void remove_stale_temps_at(int dirfd, const std::string& base);

// Finishes a temporary file made by replacefile and released: fd (or -1
// when the holder closed it already) is flushed and closed, then tmp is
// renamed over target when ok; the results and messages of commit. Not ok:
// the temporary file is removed and 0 returned. An empty tmp means a
// device written directly: fd is only closed.
int replace_finish(int fd, const std::string& tmp, const std::string& target, bool ok, bool quiet = false,
                   int failrc = 693);

}  // namespace talvo
