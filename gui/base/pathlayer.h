// The path layer of the program with windows: file names written with ':'
// or '\' as separators, names beginning with ':' (relative, ':' separating
// folders), "~" or "~user" before any separator, and a single blank for the
// working directory become the system's paths. A name that exists as it is
// written is taken as written: ':' and '\' are legal in Linux names, and the
// console makes such files. Names are bytes throughout. Also: the places the
// program asks for (the application folder, the documents and the data
// folders).
#pragma once
#include <string>

namespace talvo::gui {

// The system's path of an engine name; an existing directory ends in '/'.
std::string talvo2applefn(const char* name);
// A name beginning with ':': a relative path whose ':' separate folders
// (a further ':' at the front or "::" inside goes up a folder); ":" alone
// is the working directory "./".
std::string hfs2posix(const char* name);
// The absolute path of an engine name: the working directory in front of a
// relative one, "." and ".." folded; empty when longer than 497 bytes.
std::string talvo2fullpath(const char* name);
// The working directory ending in '/'; false (out unchanged) when it
// cannot be read.
bool get_apple_cd(std::string& out);
// ':', '\' and '/'.
bool ismacsep(char c);
// True when path names an existing directory; then it ends in '/'.
bool ispathadir(std::string& path);
// True when the system path names anything that exists (a file or a folder).
bool path_exists(const std::string& path);

// The folder of a type: "docs" (the documents folder, else the home
// folder), "asup" (the user's data folder: $XDG_DATA_HOME, else
// ~/.local/share); another type, or a type whose folder does not exist,
// gives the application's folder. With abbreviate a folder inside the home
// folder begins with "~". 0, or nonzero (out unchanged) when no place was
// found.
int mac_find_folder_of_type(std::string& out, const char* type, bool abbreviate);
// The folder that holds the program, ending in '/' (computed once).
const std::string& talvoPath();
// The application folder into out; true when it is shorter than 2
// characters (a failure).
bool mac_get_talvo_dir(std::string& out);

// Puts this layer in place of the console's; called by the program's main
// before start-up.
void install_pathlayer();

}  // namespace talvo::gui
