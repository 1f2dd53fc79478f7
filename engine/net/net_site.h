// The state behind the net, ado and news commands (the current download
// site with its table of contents, the package and ancillary directories)
// and the services they share: reading file and package arguments, making a
// site current, loading a package description, and listing a site or a
// package with the clickable links that type the next command.
#pragma once
#include <string>

#include "engine/net/package_files.h"

namespace talvo {

inline constexpr std::size_t kNetPath = 500;

struct netstatedf {
    char fromdir[kNetPath] = {};    // the current site (the default download site at start)
    bool fromdirverified = false;   // thetoc holds fromdir's table of contents
    char adodir[kNetPath] = {};     // where installation files go
    bool user_set_adodir = false;   // net set ado gave a directory
    char otherdir[kNetPath] = {};   // where ancillary files go; empty: the current directory
    bool user_set_otherdir = false; // net set other gave a directory
    // Set while net, ado or news runs: a bad file-name argument is then
    // reported with its own message.
    bool isnetorado = false;
    // Set by the program with windows: its Viewer's pages of these
    // commands carry their own headings, links and choices.
    bool viewer_pages = false;
};
extern netstatedf netstate;

// True while the output goes to a Viewer's page of the program with
// windows (not to the results stream).
bool on_viewer_page();
// The heading of a Viewer page: an empty line, a rule, the title
// highlighted, a rule.
void viewer_heading(const char* title);

// Runs a net, ado or news subcommand: output level 1, isnetorado set, and
// every temporary file made meanwhile deleted afterwards.
int run_netorado(int (*sub)());

// The display version of text that follows: version 1 in the old help mode,
// else normal markup in the colour of the current level.
void myspoutsetver(int version);
// A clickable command link "{word args:text}" (the old help form in
// version 1).
void myspoutcmdlnk(int version, const char* word, const std::string& args, const std::string& text);
// The package file name highlighted, without ".pkg" when it has one and is
// longer than 4 characters.
void displaypkgname(int version, const char* name);

// A leading "~" or "~user" of a local name expanded in place (a buffer of
// kNetPath bytes); web addresses stay.
void fixdirectoryorurl(char* path);
// CD, DISKETTE, the system-directory words and "~" applied to a directory
// argument in place (kNetPath bytes): 0 or DISKETTE's 603.
int prepare_dirarg(char* dir);
// A name of 1 to 79 characters not beginning with '/', ':' or '\\' into
// out (at least 80 bytes): 0, or 198 with its standard message.
int subnamecpy(char* out, const char* token);
// Adds ".pkg" when the name (a buffer of kNetPath bytes) has no suffix.
void suffixfilename(char* name);

// Makes site current (listing its table of contents when list is set): 0
// or a return code.
int setfromdir(const char* site, int list);
int listtoc(const tocdf& t);

// The first argument of net describe, install and get: a package name or a
// path to a package file. The name (without ".pkg" added yet) goes to name
// and, for a path, its directory to site. 0 or 198.
int read_pkgarg(char* site, char* name, bool* ispath);
// Parses what follows the package argument (options only).
int parse_pkgopts();
// After the command's own options: from() for a package name, chkopt, and
// the package's site (the path's directory, from(), or the current site)
// made current. 0 or a return code.
int take_pkgsite(char* site, bool ispath);
// Loads fname's description from site into p: 0 or a return code, with
// "could not load ..." on failure.
int loadpkgfile(const char* site, const char* fname, pkgdf& p);

// listpkg flags.
inline constexpr int kListFull = 1;
inline constexpr int kListDate = 2;
inline constexpr int kListHints = 4;
inline constexpr int kListNoPos = 8;
inline constexpr int kListTitleLink = 16;
inline constexpr int kListRmLink = 32;
// Lists a package: 0 or the break code.
int listpkg(const pkgdf& p, int flags);

// The checksum file published beside url, when there is one, must match
// the downloaded copy: 0, or 639 with its message (or the fetch's code
// when the checksum file exists but cannot be had).
int verify_published_sum(const std::string& url, const std::string& copy);

// True when a relative name could reach outside its directory: it is
// absolute (begins with '/', '\\' or '~', or is a web address) or has a ".."
// component ('/' and '\\' separate).
bool escapes_dir(const std::string& name);

// A directory's files: the path joined, with no escape from the directory:
// "" when a name that came from outside would leave it.
std::string join_inside(const char* dir, const std::string& rel);

}  // namespace talvo
