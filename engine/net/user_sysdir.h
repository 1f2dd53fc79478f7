// The two facts about the user the engine asks of the host: the login name,
// and the per-user folder of the system under which the user's own ado
// directories live.
#pragma once
#include <cstddef>
#include <string>

namespace talvo {

// The folder-type code of the user's application-support folder.
inline constexpr unsigned kFolderAppSupport = 0x61737570;  // 'asup'

// The login name of the real user id from the password database, cut to 31
// characters, into out (at least 32 bytes); "" when the id has no entry.
void getusername(char* out);
// The folder of the given type in the user's domain into out (at least 499
// bytes): the application-support folder is "Library/Application Support"
// under the home directory (HOME, else the password database). With
// abbreviate set, a home directory of more than 2 characters at its start
// is written "~". 0, or 1 when there is no home directory or the type is
// not known.
int mac_find_folder_of_type(char* out, unsigned type, int abbreviate);
// The per-user folder of the system: the application-support folder with
// "/Talvo" appended, "~" standing for the home directory when it lies
// there ("~/Library/Application Support/Talvo" when the folder cannot be
// found). The directory (and its missing parents below the home directory)
// is made, readable by everybody; a failure to make it is ignored.
std::string mac_get_sysdir();

}  // namespace talvo
