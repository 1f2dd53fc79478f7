// Opening files by name, and the file-name services around it: default
// prefix and suffix, the search for a file in the system directories, PATH
// and the ado path, web addresses fetched into temporary slot files, copies,
// directories, the working directory and writes with a sticky error flag.
//
// Opening for writing never writes through a name that appears after the
// existence check or the erase: the file is created with O_CREAT, O_EXCL and
// O_NOFOLLOW, and a name that exists by then (a file, a directory or a
// planted link) gives 603 "could not be opened". Devices ("/dev/...") and
// append mode are opened as before.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/net/webget.h"

namespace talvo {

// Flags of tv_open and friends.
inline constexpr unsigned kOpenWrite = 0x1;       // create the file (truncated)
inline constexpr unsigned kOpenQuiet = 0x8;       // no messages, only the negative code
inline constexpr unsigned kOpenReplace = 0x10;    // an existing file is erased first
inline constexpr unsigned kOpenPublic = 0x20;     // readable by everybody, mask ignored
inline constexpr unsigned kOpenSearch = 0x40;     // relative names looked up with srchfile
inline constexpr unsigned kOpenAppend = 0x80;     // append, creating when absent
inline constexpr unsigned kOpenNoCksum = 0x100;   // skip checksum verification of a download
inline constexpr unsigned kOpenNoWeb = 0x200;     // the caller cannot work with a web file
inline constexpr unsigned kOpenReadWrite = 0x400; // read-write instead of write-only
inline constexpr unsigned kOpenExec = 0x1000;     // executable permissions

// Number of temporary slots for web files.
inline constexpr int kWebSlots = 10;

// Where relative names are looked for.
struct filesearchdf {
    char filepf[481] = {};      // the file prefix (the prefix setting); empty: none
    std::string filepath;       // the value of PATH, read at start-up
};
extern filesearchdf filesearch;

// The temporary slots of web files and the download that fills them.
struct webslotsdf {
    int tmpfds[kWebSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};  // -1 free, -2 download in progress
    webdf web;                  // the one download record
    // The address prefix of the community archive, whose fetches are retried
    // on read errors; empty: none.
    std::string archive_prefix;
};
extern webslotsdf webslots;

// Opens a file, a device or a web address. Descriptor >= 0, or -rc after
// the message of rc (none with kOpenQuiet).
int tv_open(const char* name, unsigned flags);
// Opens a local name (see tv_open).
int tv_open2(const char* name, unsigned flags);
// The code of a quiet open that failed: the break's when a break ended it
// (a FIFO waiting for its writer), else code, reported for name.
int open_refused(int code, const char* name);
// Opens for appending, creating the file when absent. Descriptor or -603.
int tv_reopen(const char* name, unsigned flags);
// Descriptor of an existing file opened for appending (read-write when rw),
// or -1; never creates, never prints.
int tv_mustreopen(const char* name, int rw);
// Closes a descriptor; the descriptor of a temporary slot also deletes the
// slot's file and frees the slot.
int tv_close(int fd);

// Creates a new file exclusively: O_CREAT|O_EXCL|O_NOFOLLOW, write-only or
// read-write (kOpenReadWrite), mode 0666 (0777 with kOpenExec) less the
// user's mask, or readable by everybody with kOpenPublic. A leading "~" is
// expanded. No existence check and no erase: any existing name, link or
// directory gives -603, after "file <name> could not be opened" unless
// kOpenQuiet. Descriptor or -603.
int tv_create_excl(const char* name, unsigned flags);

// Opens a device or a pipe for writing (truncated; created with the
// permissions of flags when create is set) without waiting for a reader: a
// pipe no one reads is refused (-1, errno ENXIO) instead of holding the
// session. The descriptor then blocks as usual; a reader that goes away
// makes its writes fail with EPIPE (SIGPIPE never ends the session, see
// install_exit_signals). Descriptor or -1.
int open_direct_write(const char* path, unsigned flags, bool create = false);

// The permissions a file created under flags gets: 0666 (0777 with
// kOpenExec) less the user's mask, with read (and execute) for everybody
// added under kOpenPublic.
unsigned tv_create_mode(unsigned flags);

// The operating system's path of a file name: a leading "~" expanded, then
// the path layer's conversion (engine/core/base/pathlayer.h), through which
// every opener, creator and eraser here passes its names; true when the
// path is a device (begins with "/dev/").
bool cleanfn(const char* name, std::string& out);
// Drops one leading double quote, in place.
void stripquote(char* name);
// True unless the name begins with ".", "/" or a backslash or has ":" as its
// second character.
bool isrel(const char* name);
// True unless the name begins with ".", a separator or "~".
bool isourrelfn(const char* name);
// True for a web address: letters from the second character up to a ":"
// followed by "//", in a name of at least 4 characters.
bool iswebfilename(const char* name);

// Looks for a file: the system directory first when sysfirst is set and the
// name is relative, then the name made absolute, each directory of PATH, the
// user's application-support folder and the system directory. 1 with the
// path found written into name (a buffer of size bytes), else 0.
int srchfile(char* name, std::size_t size, int sysfirst);
bool srchfile(const char* name, std::string& found, int sysfirst);
// Looks for a file along the ado path (the global S_ADO). 1 with the path
// written into name, else 0.
int srchadofile(char* name, std::size_t size);
bool srchadofile(const char* name, std::string& found);
// The next element of an ado path into out (a buffer of 500 bytes): ";" and
// blanks separate, an element in double or (nested) compound quotes may hold
// them. Answers the rest of the list, or null at its end or when the element
// is longer than 498 characters less namelen.
const char* aextr(const char* list, char* out, std::size_t namelen);
// Makes a name that begins with neither a separator nor "~" absolute against the
// working directory (a leading "./" dropped), then removes a trailing "/."
// ("/." becomes "/"). In place in a buffer of size bytes; 1 (unchanged) when
// the working directory is unknown or the result would not fit, else 0.
int pfilewcd(char* name, std::size_t size);
// The next directory of a colon-separated list joined with name into out;
// advances cursor. false at the end of the list.
bool pfilewpd(std::string& out, const char* name, const char*& cursor);
// The working directory ending in "/" into buf (at least 500 bytes); empty
// when it cannot be read.
void tv_getcd(char* buf);
// Completes filesp: the prefix, then "." and suffix when the name has none.
void dflttype(const char* suffix);
// Puts filepf in front of a name (a buffer of size bytes) that does not
// begin with a separator; cut to 497 characters.
void dfltprfx(char* name, std::size_t size = 500);

// 0 when the file was removed, else 608 (with its message when noisy).
int realfileerase(const char* name, int noisy);

// Copies a local file or a web address to a local file. 0 or a return code.
int tv_copyfile(const char* source, const char* destination, unsigned flags);
// tv_copyfile, then checksum verification of a web source.
int tv_usercopyfile(const char* source, const char* destination, unsigned flags);
// Local copy: 0, 1 (break) or a return code.
int real_copyfile(const char* source, const char* destination, unsigned flags);
// Fetches a web address into a local file: a fetch result code (0 success;
// negative: the open failure's -rc).
int web1_copyfile(const char* address, const char* destination, unsigned flags);
// Downloads a web address into a temporary slot file and opens it for
// reading. Descriptor, or -rc.
int web_open(const char* address, unsigned flags);

// Directories: 0 on success, 1 on failure.
int tv_mkdir(const char* path, int pub);
int tv_r_mkdir(const char* path, int pub);
int tv_rmdir(const char* path);

// Writes with a sticky error flag: wrinit clears it; wr writes unless it is
// set, sets it on a short write and answers 1 when it is set; wrhaderror
// answers it.
void wrinit();
int wr(int fd, const void* bytes, long n);
int wrhaderror();

}  // namespace talvo
