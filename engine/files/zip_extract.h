// The extraction of zip archives into the working directory: what unzipfile
// and the update of installed packages unpack with.
#pragma once
#include <string>

namespace talvo {

// What an extraction is told: the archive (tried as named, then with
// ".zip"), its password, whether a file in the way is overwritten, and
// whether only errors are shown.
struct unzipopts {
    std::string name;
    std::string password;
    bool haspassword = false;
    bool overwrite = true;
    bool quiet = false;
};

// Extracts entry of the archive (every entry when empty) into the working
// directory: 0, or 601 when the archive cannot be opened, 691 when the entry
// is not there or an entry is unsafe (absolute, with a ".." component, a
// link, or reached through one) or cannot be extracted; a break's code.
int unzip_archive(const unzipopts& z, const std::string& entry);

// Unpacks every entry of a zip archive into the working directory,
// overwriting, showing only errors: 0, or 691 at the first entry that is
// unsafe (absolute, with a ".." component, or a link) or cannot be written.
int unzip_here(const char* archive);

}  // namespace talvo
