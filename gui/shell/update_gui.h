// The update pieces of the program with windows: the automatic check of the
// update site at start-up (every update_interval days, after the first
// command), the download and unpacking of a new program (update executable),
// and the start-up steps that finish a swap of the installation or clean up
// after one. The installation folder plays the part of an application
// bundle: "<swap folder><exec_name>.app".
#pragma once
#include <string>
#include <vector>

namespace talvo::gui {

// The program's name at the update site and the site folder of this platform.
inline constexpr const char* gui_exec_name = "talvo-gui";
#if defined(__aarch64__)
inline constexpr const char* gui_exec_class = "linux.arm64-gui";
#else
inline constexpr const char* gui_exec_class = "linux.x8664-gui";
#endif
inline constexpr const char* kExecSuffix = ".tgz";
inline constexpr const char* kSigSuffix = ".sig";  // the signature beside a download
inline constexpr const char* kNewFolder = "TALVONEW/";
inline constexpr const char* kNoDate = "(none)";

// The date of a date file ("update"): "(none)" when missing.
std::string datefile_date(const std::string& path);

// Whether the automatic check runs: query on, the first command succeeded
// within 10 seconds, and no check in the last interval days (last 0: never).
bool update_check_due(int today, int last, int interval, double first_command_seconds, unsigned globalrc,
                      bool query);

// With notes (the start-up's numbered notes) only the pending-update note;
// without, the automatic check. 0 or the site's return code.
int stupdate_startup_query(int* notes);
// At the first start of an installation (no preference file was there to
// open) today becomes the date of the last check, so the automatic check
// comes once the interval has passed since the installation.
void record_installation_date();

// update executable in this program: downloads "<name>.tgz" and its
// signature "<name>.tgz.sig" from the folder cls of the site into the
// folder into and, when the signature verifies with the update key, unpacks
// it there into TALVONEW/ (the archive and its signature kept beside the
// bundle). A return code; a refused download leaves nothing behind.
int stupdate_exec_u(const char* cls, const char* name, const char* source, const char* into, bool force,
                    bool single);

// The archive's name for an executable name: the suffix after the last '.'
// (not a leading one) replaced by ".tgz", or ".tgz" appended.
std::string exec_archive_name(const std::string& name);

// The members of a gzipped tar archive that may be unpacked into a folder:
// relative names without ".." components, regular files and folders only.
// False, with the offending member in *why, otherwise.
bool archive_members_safe(const std::vector<std::string>& names, const std::vector<char>& types,
                          std::string* why);

// Unpacks archive into the folder into (with its "/"; made when missing;
// tar run without a shell, its members checked first); *bundle receives
// the unpacked bundle's path. 0, or 691 when refused or failed (nothing
// written).
int unpack_archive(const std::string& archive, const std::string& into, std::string* bundle);
// unpack_archive into TALVONEW/ beside the archive, then the archive and
// its signature moved in there beside the bundle.
int exectouch(const std::string& archive, std::string* bundle);
// The signature check of "<swap>TALVONEW/<name>.tgz" with its ".sig" and
// the key in keyfile: verify_signature's code (its message unless quiet).
int verify_new_archive(const std::string& swapdir, const std::string& keyfile, bool quiet);

// The swap's second process: when the archive in "<swap>TALVONEW/" verifies
// with the key in keyfile (empty: the shipped key), unpacks the program
// afresh from it and moves "<swap>TALVONEW/<name>.app" over
// "<swap><name>.app" (the old one kept as "<name>-old.app"), removes the
// archive, its signature and the emptied TALVONEW and starts the new
// program. True when the new one is in place; otherwise the program put
// aside by the swap goes back.
bool perform_update(const std::string& swapdir, const std::string& keyfile);
// Removes what a finished swap left in the application folder: the folder
// "<name>-old.app" (only that name, only under appdir) and a stray file
// "<name>".
void perform_cleanup(const std::string& appdir);

// The start-up step of the swap: with "-u FOLDER [KEY]" as the arguments,
// the new program is moved into place and this process ends (status 1,
// after the line that says why when that failed); otherwise what an
// earlier swap left beside the running program's bundle is removed.
void update_at_start(int argc, char** argv);

// update swap in this program: checks that "<swap>TALVONEW/<name>.app"
// exists and that the archive beside it verifies with the update key, puts
// the running "<swap><name>.app" aside as "<name>-old.app" and ends; the end
// starts that backup with "-u <swap> <key>", which finishes the swap. 601
// (nothing changed) when the new or the running bundle is missing, the code
// of verify_signature when the archive does not verify.
int update_swap_gui();

// Binds update executable's call and registers the check (before start-up).
void install_update_check();

}  // namespace talvo::gui
