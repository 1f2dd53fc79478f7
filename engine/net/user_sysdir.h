// The two facts about the user the engine asks of the host: the login name,
// and the per-user folder of the system under which the user's own ado
// directories (PLUS, PERSONAL) live: the folder "talvo" in the user's data
// folder of the freedesktop base-directory rules.
#pragma once
#include <cstddef>
#include <string>

namespace talvo {

// The login name of the real user id from the password database, cut to 31
// characters, into out (at least 32 bytes); "" when the id has no entry.
void getusername(char* out);
// The user's data folder: XDG_DATA_HOME when it is set to an absolute path,
// else ".local/share" under the home directory (HOME, else the password
// database), without a trailing '/'. With abbreviate set, a home directory
// of more than 2 characters at its start is written "~". Empty when there
// is neither.
std::string user_data_folder(bool abbreviate);
// The per-user folder of the system: the data folder with "/talvo"
// appended, "~" standing for the home directory when it lies there
// ("~/.local/share/talvo" when no data folder can be found). Nothing is made.
std::string user_sysdir_path();
// user_sysdir_path, after making the folder (and its missing parents below
// the home directory, or in an existing XDG_DATA_HOME): the data folders
// private to the user, the folder of the system readable by everybody; a
// failure to make them is ignored.
std::string user_get_sysdir();

}  // namespace talvo
