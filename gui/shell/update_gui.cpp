// The update check at start-up and the executable update of the program
// with windows. Archives are listed and checked before tar (run without a
// shell, never keeping owners) unpacks them; a downloaded program is
// kept only when the signature published beside it verifies with the
// update key, and the swap installs only what it unpacks afresh from an
// archive whose signature verifies again; it moves folders with rename(2)
// and removes only the expected names.
#include "gui/shell/update_gui.h"

#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "engine/core/base/prefs.h"
#include "engine/core/base/runstate.h"
#include "engine/core/base/version_state.h"
#include "engine/core/levels.h"
#include "engine/core/startup.h"
#include "engine/core/sysdirs.h"
#include "engine/data/file_open.h"
#include "engine/lang/tempnames.h"
#include "engine/net/pathjoin.h"
#include "engine/net/stsio.h"
#include "engine/net/sysdir.h"
#include "engine/net/update_sign.h"
#include "engine/net/update_site.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "gui/base/alerts.h"
#include "gui/base/appdelegate.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/kit/tvkit_windows.h"
#include "gui/shell/prefstore.h"
#include "gui/textwin/keyring.h"
#include "gui/textwin/viewer.h"

// Drives updates in two processes. At start-up the installed dates are compared first with those
// stored at the last check, then with the site's if a check is due; the stored ones let a later
// start report an update without the network. A download goes into the new folder with its archive
// and signature. The swap renames the running bundle to its backup name and, as the process ends,
// replaces the process with the program in that backup, started with -u. That process unpacks and
// installs the new bundle and launches it; the next ordinary start deletes the backup.
extern char** environ;

namespace talvo::gui {

namespace {

constexpr const char* kSection = "set_w";

// An absent key and a missing preference file both give an empty string, so callers need no
// separate test for either. The buffer holds the longest value plus its terminator.
std::string prefstr(const char* key) {
    char v[talvo::kPrefMaxValue + 1] = {};
    if (talvo::preffiles.prefH == nullptr) return {};
    talvo::prefget(talvo::preffiles.prefH, kSection, key, "", v, sizeof v);
    return v;
}

void prefput(const char* key, const std::string& value) {
    if (talvo::preffiles.prefH != nullptr) talvo::prefsave(talvo::preffiles.prefH, kSection, key, value.c_str());
}

// Local calendar date as day, month, year, such as "5 Mar 2024" (tm_mon 2, tm_year 124). The month
// names are spelled out here because strftime's would follow the locale, and the stored text has
// to be read back by mapdate.
std::string today_text() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d %s %d", tm.tm_mday, months[tm.tm_mon], tm.tm_year + 1900);
    return buf;
}

// The dates of the executable, the ado-files and the utilities.
struct dates3 {
    std::string d[3];
};
// Indexed in step with dates3::d; the loops below pair the two by position, so a change of order
// must be made in both places and in installed_dates.
const char* const kSourceKeys[3] = {"xeqsourcedate", "adosourcedate", "utilsourcedate"};

dates3 installed_dates() {
    dates3 r;
    r.d[0] = talvo::borndate;
    r.d[1] = talvo::get_local_adodate();
    // The other two dates come from the program and its library; the utilities' date is read from
    // their date file. The path is appended directly, so sysdir_talvo has to end in a slash.
    r.d[2] = datefile_date(std::string(talvo::sysdirs.sysdir_talvo) + "utilities/update");
    return r;
}

dates3 stored_source_dates() {
    dates3 r;
    for (int k = 0; k < 3; ++k) {
        r.d[k] = prefstr(kSourceKeys[k]);
        // A date never stored becomes kNoDate, so any_newer gets the same marker as for a date
        // file that could not be read.
        if (r.d[k].empty()) r.d[k] = kNoDate;
    }
    return r;
}

// One part behind is enough, and the comparison is strict: with equal dates in all three places
// nothing is newer. The dates are compared through mapdate, since their text does not sort by
// time.
bool any_newer(const dates3& inst, const dates3& src) {
    for (int k = 0; k < 3; ++k)
        if (talvo::mapdate(inst.d[k]) < talvo::mapdate(src.d[k])) return true;
    return false;
}

// A date file of the current update directory, fetched quietly.
std::string site_date(const std::string& rel) {
    const std::string url = talvo::pathjoined(talvo::upstate.directed_fromdir, rel.c_str());
    char tmp[talvo::kTmpfnSize];
    talvo::mktmpfn(tmp);
    // Stays the answer when the copy fails, so a caller cannot tell an unreachable file from one
    // without a date.
    std::string d = kNoDate;
    if (talvo::tv_usercopyfile(url.c_str(), tmp, talvo::kOpenWrite | talvo::kOpenQuiet) == 0) d = datefile_date(tmp);
    ::unlink(tmp);
    return d;
}

void say(const char* text) {
    talvo::outlev_keeper keep;
    talvo::outlevs.c_outlev = 1;
    talvo::spout21(text);
}

// The question before a check: the row chosen, 0 to 3. Its box starts as
// update_prompt is and sets it (unticked, no more questions).
int cocoa_update_prompt_dialog() {
    const int days = storeprefs.update_interval;
    tvkit::alert a;
    a.style = "informational";
    a.headline = "It has been at least " + std::to_string(days) + " days since you last checked for updates.";
    a.text = "Would you like to check now?";
    a.buttons = {{"OK", 0}};
    a.choices = {"Check for updates now", "Check next time Talvo is launched",
                 "Check in " + std::to_string(days) + " days", "Disable automatic update checking"};
    a.suppression = "Always prompt before checking for updates";
    // The box reads "Always prompt", so ticked means update_prompt is 1. Its state is stored
    // whichever row was chosen, including the row that disables checking.
    a.suppressed = storeprefs.update_prompt != 0;
    tvkit::run_alert(a);
    storeprefs.update_prompt = a.suppressed ? 1 : 0;
    talvo::prefsavenint(kSection, "update_prompt", storeprefs.update_prompt);
    return a.choice;
}

// Runs argv without a shell, its output into outpath (null: the null
// device): the exit status, or -1 when it could not run.
int run_program(const std::vector<std::string>& args, const char* outpath) {
    // The pointers lead into the strings of args, which must stay unchanged until the spawn has
    // returned; the closing null marks the end of the list for the new program.
    std::vector<char*> argv;
    for (const std::string& s : args) argv.push_back(const_cast<char*>(s.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Input from the null device keeps the child from waiting on the terminal. Its error output is
    // dropped too, so the exit status is the only sign of failure the caller gets.
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, outpath ? outpath : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn takes argv[0] as a path and does not search PATH, so callers give the full path,
    // as kTar does.
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    // A signal can interrupt the wait before the child has ended; only that case is tried again. A
    // child killed by a signal has no exit status and counts as -1.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened gives no lines, which archive_members_safe then refuses as an empty
// listing.
std::vector<std::string> lines_of(const std::string& path) {
    std::vector<std::string> v;
    std::ifstream f(path);
    for (std::string l; std::getline(f, l);) v.push_back(l);
    return v;
}

const char* kTar = "/usr/bin/tar";

// Called by nftw for each entry. With FTW_DEPTH a folder comes after its contents, so remove finds
// it empty; with FTW_PHYS a link is removed itself and not followed. A nonzero result stops the
// walk.
int remove_entry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

}  // namespace

// Only the first line counts, and at most 80 bytes of it. Tabs become spaces before extractdate
// sees the text: a file "5 Mar 2024\r\nnotes" is passed on as "5 Mar 2024". A file that does not
// open gives kNoDate.
std::string datefile_date(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return kNoDate;
    char buf[81];
    const std::size_t n = std::fread(buf, 1, 80, f);
    std::fclose(f);
    buf[n] = '\0';
    for (char* p = buf; *p; ++p) {
        if (*p == '\r' || *p == '\n') {
            *p = '\0';
            break;
        }
        if (*p == '\t') *p = ' ';
    }
    return talvo::extractdate(buf);
}

void record_installation_date() {
    const talvo::prefhdldf* h = talvo::preffiles.prefH;
    // Acts only when the preference file did not exist before and no query date is set. A new
    // installation thus waits a full interval before its first check, and a date already stored is
    // not moved.
    if (h == nullptr || h->fileexists || !prefstr("update_query_date").empty()) return;
    prefput("update_query_date", today_text());
}

// The caller passes day numbers, so with an interval of 7 and a last check on day 1000, day 1006
// is too early and day 1007 is due. A last value of 0 or less means no earlier check and is due at
// once. A start that took over 10 seconds, or ended with an error code, skips the check.
bool update_check_due(int today, int last, int interval, double first_command_seconds, unsigned globalrc,
                      bool query) {
    if (!query || globalrc != 0 || first_command_seconds > 10) return false;
    return !(last > 0 && today - last < interval);
}

// Works in two modes. With notes it only adds a numbered start-up note from the stored dates and
// never contacts the site; without notes it may ask the user and check. In both modes an update
// already known from the stored dates ends the call before any check.
int stupdate_startup_query(int* notes) {
    if (talvo::startup.batchmode) return 0;
    const dates3 inst = installed_dates();
    if (any_newer(inst, stored_source_dates())) {
        if (notes) {
            char buf[16];
            // The counter is printed and then advanced for the next note: 3 gives " 3." here and
            // leaves 4 behind.
            std::snprintf(buf, sizeof buf, "     %2d.  ", *notes);
            say(buf);
            talvo::outlev_keeper keep;
            talvo::outlevs.c_outlev = 1;
            talvo::spouttml("New update available; type -{update all:update all}-\n");
            ++*notes;
        }
        return 0;
    }
    if (notes) return 0;
    // Test runs check only a site they name themselves.
    if (tvkit::test_mode() && !std::getenv("TALVO_DOWNLOAD_SITE")) return 0;
    timeval now{};
    gettimeofday(&now, nullptr);
    // The microsecond difference may be negative and still adds up: from 100 s 900000 to 112 s
    // 100000 is 12 - 0.8 = 11.2 seconds, over the limit of 10.
    const double took = double(now.tv_sec - appstate.preupdatetime.tv_sec) +
                        double(now.tv_usec - appstate.preupdatetime.tv_usec) / 1e6;
    const std::string today = today_text();
    if (!update_check_due(talvo::mapdate(today), talvo::mapdate(prefstr("update_query_date")),
                          storeprefs.update_interval, took, talvo::cmdloop.globalrc, storeprefs.update_query != 0))
        return 0;
    if (storeprefs.update_prompt) {
        // Row 0 goes on to the check. Row 1 stores no date, so the next start finds the check
        // still due; row 2 stores today as if a check had been made, which starts the interval
        // again; row 3 switches the query off for later starts as well.
        switch (cocoa_update_prompt_dialog()) {
        case 1: return 0;
        case 2: prefput("update_query_date", today); return 0;
        case 3:
            storeprefs.update_query = 0;
            talvo::prefsavenint(kSection, "update_query", 0);
            return 0;
        default: break;
        }
    }
    // Taken before the first temporary name is made and handed to rmtmpfn on both ways out, so the
    // names used during the check are given back.
    const std::int32_t saved = talvo::tmpctr.tmpfctr;
    const std::string site = talvo::update_fromdir();
    say(("Checking " + site + " for update... ").c_str());
    talvo::spoutflush();
    int rc = 0;
    {
        // The site's own notes (contacting, refusals) stay out of the line.
        const unsigned char s0 = talvo::outlevs.s_outlev;
        talvo::outlevs.s_outlev = 5;
        rc = talvo::setfrom(site.c_str());
        talvo::outlevs.s_outlev = s0;
    }
    if (rc != 0) {
        // Code 610 counts as a completed check with nothing new, so the date is stored, though the
        // code is still returned. After any other failure the old date stays and the next start
        // tries again.
        if (rc == 610) {
            say("Talvo is up to date.\n");
            prefput("update_query_date", today);
        } else {
            say("unable to check for update; verify Internet settings are correct.\n");
        }
        talvo::rmtmpfn(saved);
        return rc;
    }
    dates3 src;
    src.d[0] = site_date(std::string(gui_exec_class) + "/update");
    src.d[1] = site_date("ado/update");
    src.d[2] = site_date(std::string(gui_exec_class) + "/utilities/update");
    talvo::rmtmpfn(saved);
    // Each preference is written only when its date differs. These are the dates that
    // stored_source_dates compares at the next start.
    for (int k = 0; k < 3; ++k)
        if (src.d[k] != prefstr(kSourceKeys[k])) prefput(kSourceKeys[k], src.d[k]);
    if (any_newer(inst, src)) {
        say("update available.\n");
        // Between start-up steps the engine is free for the page's query.
        auto& ring = textwin::keyring;
        // Both values are put back after the query has been issued, so the surrounding start-up
        // sees the same state as before.
        const auto busy = ring.talvo_busy, waiting = ring.talvo_waiting;
        ring.talvo_busy = ring.talvo_waiting = 0;
        textwin::wininfodf* wi = textwin::getawi();
        textwin::donewtopic(&wi, "query", textwin::vk_update);
        ring.talvo_busy = busy;
        ring.talvo_waiting = waiting;
    } else {
        say("Talvo is up to date.\n");
    }
    prefput("update_query_date", today);
    return 0;
}

// Replaces the last extension, or adds the suffix when there is none: "prog.app" and "prog" both
// become "prog" plus kExecSuffix. A name whose only dot comes first, such as ".prog", counts as
// having no extension.
std::string exec_archive_name(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return name + kExecSuffix;
    return name.substr(0, dot) + kExecSuffix;
}

// Accepts a listing only if every member is a regular file or a folder with a relative path and no
// ".." part. Links are refused because a later member could be written through one to a place
// outside the target folder. On refusal why holds the offending name.
bool archive_members_safe(const std::vector<std::string>& names, const std::vector<char>& types, std::string* why) {
    // types[i] describes names[i], so the two listings must have the same length before they are
    // paired.
    if (names.empty() || names.size() != types.size()) {
        *why = "(empty or unreadable archive)";
        return false;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& n = names[i];
        bool bad = n.empty() || n[0] == '/' || (types[i] != '-' && types[i] != 'd');
        std::istringstream parts(n);
        // Whole path parts are compared, so "prog.app/../x" is refused while "prog..app/x" passes.
        for (std::string p; !bad && std::getline(parts, p, '/');) bad = p == "..";
        if (bad) {
            *why = n;
            return false;
        }
    }
    return true;
}

// Needs a slash in the archive path and a dot in the file name, and into must end in a slash
// because the bundle name is appended directly. For "/apps/prog.tgz" the bundle expected is into
// plus "prog.app". Every failure gives 691.
int unpack_archive(const std::string& archive, const std::string& into, std::string* bundle) {
    const std::size_t slash = archive.rfind('/');
    if (slash == std::string::npos) return 691;
    const std::string file = archive.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    if (dot == std::string::npos) return 691;
    // The members listed and checked before anything is written.
    char names[talvo::kTmpfnSize], longlist[talvo::kTmpfnSize];
    talvo::mktmpfn(names);
    talvo::mktmpfn(longlist);
    // Two listings are needed: the plain one gives exact names without columns to parse, the long
    // one gives the member type as the first character of each line.
    const int r1 = run_program({kTar, "-tzf", archive}, names);
    const int r2 = run_program({kTar, "-tvzf", archive}, longlist);
    std::vector<std::string> members = lines_of(names);
    std::vector<char> types;
    // An empty line becomes '?', which is neither a file nor a folder, so the check refuses the
    // archive.
    for (const std::string& l : lines_of(longlist)) types.push_back(l.empty() ? '?' : l[0]);
    ::unlink(names);
    ::unlink(longlist);
    std::string why;
    if (r1 != 0 || r2 != 0 || !archive_members_safe(members, types, &why)) {
        talvo::outlev_keeper keep;
        talvo::spouterr(("unsafe archive member " + why + "; nothing extracted\n").c_str());
        return 691;
    }
    struct stat st{};
    // Makes one folder level only; the parent must exist. A folder already there is used as it is,
    // together with what it holds.
    if (::stat(into.c_str(), &st) != 0 && ::mkdir(into.c_str(), 0755) != 0) return 691;
    if (run_program({kTar, "--no-same-owner", "--no-same-permissions", "-C", into, "-xzf", archive}, nullptr) != 0)
        return 691;
    *bundle = into + file.substr(0, dot) + ".app";
    // tar may succeed on an archive whose top folder has another name; the bundle must exist under
    // the name derived from the archive.
    if (::stat(bundle->c_str(), &st) != 0) return 691;
    return 0;
}

// Unpacks into kNewFolder beside the archive, then moves archive and signature in there under
// their own names, which is where verify_new_archive and perform_update look for them. The moves
// come last, so a failed unpacking leaves both where the caller deletes them.
int exectouch(const std::string& archive, std::string* bundle) {
    const std::size_t slash = archive.rfind('/');
    if (slash == std::string::npos) return 691;
    const std::string into = archive.substr(0, slash + 1) + kNewFolder;
    if (const int rc = unpack_archive(archive, into, bundle); rc != 0) return rc;
    // The archive and its signature go with the bundle: the swap unpacks
    // the program again from them once the signature verifies again.
    const std::string kept = into + archive.substr(slash + 1);
    if (::rename(archive.c_str(), kept.c_str()) != 0) ::unlink(archive.c_str());
    if (::rename((archive + kSigSuffix).c_str(), (kept + kSigSuffix).c_str()) != 0)
        ::unlink((archive + kSigSuffix).c_str());
    return 0;
}

int stupdate_exec_u(const char* cls, const char* name, const char* source, const char* into, bool force,
                    bool single) {
    // Has to succeed first: site_date and the download address below are both built from
    // upstate.directed_fromdir.
    if (const int rc = talvo::setfrom(source); rc != 0) return rc;
    const std::string installed = force ? "" : talvo::borndate;
    const std::string srcdate = site_date(std::string(cls) + "/update");
    if (srcdate != prefstr("xeqsourcedate")) prefput("xeqsourcedate", srcdate);
    const bool toterm = talvo::isasterm();
    if (srcdate == kNoDate && force) {
        talvo::outlev_keeper keep;
        talvo::spouterr("no update available\n");
        return 601;
    }
    // Without force the site's date must be later than the installed one; an equal date stops
    // here. With force only a date that maps to 1 or less stops, so the same or an older version
    // can be fetched again.
    if (talvo::mapdate(srcdate) <= (force ? 1 : talvo::mapdate(installed))) {
        say("executable already up to date\n");
        if (!toterm) talvo::spoutdiv(2);
        return 0;
    }
    std::string dir = into;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    if (const int rc = talvo::lockdir(dir.c_str(), 0); rc != 0) return rc;
    int rc = 0;
    // Runs once; each break leads to unlockdir below, so the lock taken above is released on every
    // path with rc telling the outcome.
    do {
        say(("\nExecutable update log\n    1.  verifying \"" + dir + "\" is writeable\n").c_str());
        if ((rc = talvo::dirwriteable(dir.c_str(), 1)) != 0) break;
        say(single ? "    2.  downloading new executable\n" : "    2.  downloading new executables\n");
        const std::string archive_name = exec_archive_name(name);
        const std::string archive = dir + archive_name;
        const std::string url = talvo::pathjoined(talvo::upstate.directed_fromdir,
                                                  (std::string(cls) + "/" + archive_name).c_str());
        ::unlink(archive.c_str());
        if ((rc = talvo::tv_usercopyfile(url.c_str(), archive.c_str(), talvo::kOpenWrite)) != 0) break;
        // A program is kept only when the signature published beside it
        // verifies with the update key.
        if ((rc = talvo::verify_download(url, archive, archive + kSigSuffix)) != 0) break;
        say("\nNew executable successfully downloaded\n");
        std::string bundle;
        if (exectouch(archive, &bundle) != 0) {
            ::unlink(archive.c_str());
            ::unlink((archive + kSigSuffix).c_str());
            talvo::outlev_keeper keep;
            talvo::spouterr(("Unable to extract tar gzipped file " + archive_name + "\n").c_str());
            rc = 691;
            break;
        }
        say("New executable successfully extracted\n");
        // The swap handles only this program's own bundle, so the instruction is left out when
        // another class or name was fetched.
        if (std::strcmp(cls, gui_exec_class) == 0 && std::strcmp(name, gui_exec_name) == 0) {
            say("\nInstructions\n");
            talvo::outlev_keeper keep;
            talvo::outlevs.c_outlev = 1;
            talvo::spouttml("    1.  Type {talvo update swap:update swap}\n");
        }
        if (!toterm) talvo::spoutdiv(2);
    } while (false);
    talvo::unlockdir(dir.c_str());
    return rc;
}

// Checks the archive at the path where exectouch leaves it. Used twice: by update_swap_gui before
// anything is renamed, and by perform_update in the new process just before unpacking.
int verify_new_archive(const std::string& swapdir, const std::string& keyfile, bool quiet) {
    std::string dir = swapdir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    const std::string archive = dir + kNewFolder + exec_archive_name(gui_exec_name);
    return talvo::verify_signature(archive, archive + kSigSuffix, keyfile, quiet);
}

// Runs in the process started from the backup, so normally oldp is absent and kept is the bundle
// this code runs from. Returns true once the new bundle is in place, even if launching it fails;
// on false the old bundle has been renamed back where that was possible.
bool perform_update(const std::string& swapdir, const std::string& keyfile) {
    std::string dir = swapdir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    const std::string name = std::string(gui_exec_name) + ".app";
    const std::string oldp = dir + name, newp = dir + kNewFolder + name;
    const std::string kept = dir + gui_exec_name + "-old.app";
    const std::string archive = dir + kNewFolder + exec_archive_name(gui_exec_name);
    struct stat st{};
    // What the swap put aside comes back when nothing is installed.
    auto restore = [&] {
        // Acts only when the usual place is empty and the backup exists, so it never replaces an
        // installed bundle and may be called when nothing was put aside.
        if (::lstat(oldp.c_str(), &st) != 0 && ::lstat(kept.c_str(), &st) == 0) ::rename(kept.c_str(), oldp.c_str());
    };
    auto fail = [&] {
        std::fprintf(stderr, "Unable to rename %s to %s\n", newp.c_str(), oldp.c_str());
        restore();
        return false;
    };
    // Only a program unpacked afresh from an archive whose signature
    // verifies is moved into place.
    std::string key = keyfile;
    // This process has not gone through the normal start-up, so the system folders are worked out
    // here before sysdir_base is read.
    if (key.empty()) {
        talvo::get_talvo_dir();
        talvo::setsysdirs();
        key = talvo::shipped_update_key(talvo::sysdirs.sysdir_base);
    }
    if (verify_new_archive(dir, key, true) != 0) {
        std::fprintf(stderr, "%s is not installed: no signature beside %s verifies with the update key %s\n",
                     newp.c_str(), archive.c_str(), key.c_str());
        restore();
        return false;
    }
    // The copy unpacked at download time is discarded, so what is installed comes from the archive
    // just verified and not from files that lay in the folder since.
    if (::lstat(newp.c_str(), &st) == 0) ::nftw(newp.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
    std::string bundle;
    // The name derived from the archive must also equal newp, the path that is renamed below.
    if (unpack_archive(archive, dir + kNewFolder, &bundle) != 0 || bundle != newp) return fail();
    if (::stat(newp.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return fail();
    // The running version is kept aside, then the new one takes its place;
    // when that fails the old one comes back.
    bool aside = false;
    if (::stat(oldp.c_str(), &st) == 0) {
        // A bundle in the usual place is moved aside only if no backup exists yet, so an earlier
        // backup is not overwritten.
        if (::stat(kept.c_str(), &st) == 0 || ::rename(oldp.c_str(), kept.c_str()) != 0) return fail();
        aside = true;
    }
    if (::rename(newp.c_str(), oldp.c_str()) != 0) {
        if (aside) ::rename(kept.c_str(), oldp.c_str());
        return fail();
    }
    ::unlink(archive.c_str());
    ::unlink((archive + kSigSuffix).c_str());
    ::rmdir((dir + kNewFolder).c_str());
    const std::string program = oldp + "/" + gui_exec_name;
    if (!cocoa_open_application(program)) {
        bigalert(kAlertStop, "The new Talvo could not be automatically launched for you.", oldp.c_str(),
                 "You will have to start it.", "");
    }
    return true;
}

// Called from two places: by update_swap_gui to free the backup name before the rename, and by
// update_at_start to drop the backup after an update. An empty folder name is refused, since the
// names would then be taken relative to the current folder.
void perform_cleanup(const std::string& appdir) {
    std::string dir = appdir;
    if (dir.empty()) return;
    if (dir.back() != '/') dir += '/';
    // Only the backup of the previous version, by its own name, is removed,
    // without following links out of it.
    const std::string kept = dir + gui_exec_name + "-old.app";
    struct stat st{};
    if (::lstat(kept.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        ::nftw(kept.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
    const std::string stray = dir + gui_exec_name;
    // lstat does not follow links, so only a regular file of that name is deleted; a folder or a
    // link stays.
    if (::lstat(stray.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(stray.c_str());
}

// Must run early in the program. The -u form, as passed by start_swap_program, does the swap and
// never returns; any other start only clears up behind an earlier update.
void update_at_start(int argc, char** argv) {
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "-u") == 0) {
        // Whether or not the new program is in place, this process ends
        // here: its start-up went only as far as the swap.
        perform_update(argv[2], argc == 4 ? argv[3] : "");
        // _Exit runs no exit handlers and need not flush streams, so pending messages are written
        // out first.
        std::fflush(nullptr);
        std::_Exit(1);
    }
    // The running program inside "<folder>/<name>.app/": that folder is
    // the application folder.
    char exe[4096];
    // readlink adds no terminator, hence the byte kept free for it.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return;
    exe[n] = '\0';
    std::string path = exe;
    const std::size_t s1 = path.rfind('/');
    if (s1 == std::string::npos) return;
    const std::string bundle = path.substr(0, s1);
    const std::string suffix = std::string("/") + gui_exec_name + ".app";
    // With the program named prog, "/apps/prog.app/prog" gives the bundle "/apps/prog.app", whose
    // ending "/prog.app" matches, and the folder "/apps/". A program run from "prog-old.app" does
    // not match, so it does not delete its own bundle.
    if (bundle.size() <= suffix.size() || bundle.compare(bundle.size() - suffix.size(), suffix.size(), suffix) != 0) return;
    perform_cleanup(bundle.substr(0, bundle.size() - suffix.size() + 1));
}

namespace {

// The program the end of this process hands over to (update swap).
struct swapstatedf {
    // folder and key become argv[2] and argv[3] of the new process, where update_at_start reads
    // them.
    std::string program, folder, key;
};
swapstatedf swapstate;

// execv replaces this process and returns only on failure. The strings are still alive here: the
// handler is registered after swapstate was constructed, so it runs before swapstate is destroyed.
void start_swap_program() {
    if (swapstate.program.empty()) return;
    char* const args[] = {const_cast<char*>(swapstate.program.c_str()), const_cast<char*>("-u"),
                          const_cast<char*>(swapstate.folder.c_str()), const_cast<char*>(swapstate.key.c_str()),
                          nullptr};
    ::execv(swapstate.program.c_str(), args);
}

}  // namespace

// Returns a code only when the swap is given up; otherwise it ends the program through sexit. The
// new bundle and its signature are checked before the first change on disk, so a refusal at either
// check leaves the running bundle in place.
int update_swap_gui() {
    std::string dir = talvo::procenv.swap_dir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    say("\n    1.  Verifying new executables\n");
    const std::string name = std::string(gui_exec_name) + ".app";
    const std::string newp = dir + kNewFolder + name, cur = dir + name, kept = dir + gui_exec_name + "-old.app";
    struct stat st{};
    if (::stat(newp.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        talvo::outlev_keeper keep;
        talvo::spouterr(("\nFile " + newp + " was not found, aborting swap.\n").c_str());
        return 601;
    }
    // Nothing changes unless the archive the new program came from verifies
    // with the update key (the new process checks it again as it unpacks).
    const std::string key = talvo::update_key_path();
    if (const int rc = verify_new_archive(dir, key, false); rc != 0) {
        talvo::outlev_keeper keep;
        talvo::spouterr(("\nthe new executable " + newp + " is not installed, aborting swap.\n").c_str());
        return rc;
    }
    // The running program is kept aside as the backup that finishes the
    // swap in a new process once this one has ended.
    perform_cleanup(dir);
    // The cleanup has to come first, because rename cannot replace a folder that still has
    // contents. The running program goes on working after its bundle is renamed, since its open
    // files do not depend on the path.
    if (::stat(cur.c_str(), &st) != 0 || ::rename(cur.c_str(), kept.c_str()) != 0) {
        talvo::outlev_keeper keep;
        talvo::spouterr(("\nUnable to rename " + cur + " to " + kept + ", aborting swap.\n").c_str());
        return 601;
    }
    swapstate.program = kept + "/" + gui_exec_name;
    swapstate.folder = dir;
    swapstate.key = key;
    // Registered only after the rename has succeeded, so an aborted swap leaves nothing to start
    // at exit.
    std::atexit(start_swap_program);
    talvo::sexit(0);
    return 0;
}

// Connects the engine's update commands to the functions here through updatehooks; it has to run
// before such a command or the start-up notes use them.
void install_update_check() {
    // update query reports and compares this program, not the console.
    talvo::procenv.exec_name = gui_exec_name;
    talvo::updatehooks.exec_class = gui_exec_class;
    talvo::updatehooks.update_swap = update_swap_gui;
    talvo::updatehooks.startup_note = [](int* counter) { (void)stupdate_startup_query(counter); };
    talvo::updatehooks.stupdate_exec_u = [](const char* cls, const char* name, const char* source, const char* into,
                                            bool force, bool single) {
        // A null or empty class or name stands for this program's own, which also makes
        // stupdate_exec_u show the swap instruction.
        return stupdate_exec_u(cls && *cls ? cls : gui_exec_class, name && *name ? name : gui_exec_name, source,
                               into, force, single);
    };
}

}  // namespace talvo::gui
