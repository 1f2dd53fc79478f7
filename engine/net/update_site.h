// The update site of the official files: its state (the current site, the
// update directory its marker file names, whether it was verified), the
// reading of site locations, the marker file and the date files, and the
// ado-file update procedure that brings the official ado-files up to date
// from the site.
#pragma once
#include <string>

namespace talvo {

struct updatestatedf {
    char fromdir[192] = {};           // the current update site; the default download site at start
    char directed_fromdir[128] = {};  // the update directory of this release at that site
    bool from_is_verified = false;
};
extern updatestatedf upstate;

// The program with windows installs its update of the executable here:
// the class and name (empty: its own), the site, the target folder, force,
// and whether one executable is meant. Null in the console, which refuses.
struct updatehooksdf {
    int (*stupdate_exec_u)(const char* cls, const char* name, const char* source, const char* into, bool force,
                           bool single) = nullptr;
    // update swap's work once its options are read (the swap folder in
    // procenv.swap_dir): a return code.
    int (*update_swap)() = nullptr;
    // The start-up's numbered notes: a note of an update found earlier and
    // not installed (counter: the next note's number, advanced).
    void (*startup_note)(int* counter) = nullptr;
    // The program's own class at the update site; null: the console's.
    const char* exec_class = nullptr;
};
extern updatehooksdf updatehooks;

// This build's release as update sites write it, and its build date.
inline constexpr int kUpdateRelease = 1010;
inline constexpr const char* kBuildDate = "10 Jun 2010";

// The running program's class at the update site (its folder there).
const char* update_exec_class();
// The current update site (the default download site until one is set).
const char* update_fromdir();
// A location (one leading '"' dropped) into out (kSysdirSize bytes): a web address
// unchanged when urlok, else "~" expanded and made absolute against the
// working directory. 0, or 198 (empty, a web address not allowed, or more
// than 127 characters).
int cpdirname(char* out, const char* location, bool urlok);
// The from() option (TALVO, CD and DISKETTE replaced, cpdirname with web
// addresses allowed) into out (kSysdirSize bytes), or the current site: 0 or 198
// or DISKETTE's 603.
int fromopt(char* out);
// Verifies a site through its marker file and makes it current: 0 or a
// return code, with its message.
int setfrom(const char* location);
// The date at the start of text (one word of 3 to 19 characters, or a word
// of 1 or 2 characters joined with the next one or two while under 20);
// rest, when given, receives the text after the date's words.
std::string extractdate(const char* text, const char** rest = nullptr);
// The day number (days since 1 January 1960) of a date text; 0 when it is
// not a date.
int mapdate(const std::string& text);
// The installed ado-file date (UPDATES, else BASE), or "(none)".
std::string get_local_adodate();
// The site's ado-file date and the executable date of a platform class, or
// "(none)".
std::string get_source_adodate();
std::string get_source_execdate(const char* cls);

// update ado's work: verifies site, compares the dates (force: every
// applicable file) and installs the newer files into dir under its lock. 0
// or a return code.
int stupdate_ado_u(const char* site, const char* dir, bool force, bool lettered);

}  // namespace talvo
