// update: the dates of the installed executable and official ado-files and,
// with query or from, those offered by an update site; update ado and
// update all bring the ado-files up to date; the executable itself is
// updated only by the GUI application; update swap installs a downloaded
// executable whose signature verifies with the update key.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/results.h"
#include "engine/core/base/settings.h"
#include "engine/core/builtin_table.h"
#include "engine/core/levels.h"
#include "engine/core/startup.h"
#include "engine/data/file_open.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/net/net_register.h"
#include "engine/net/package_files.h"
#include "engine/net/pathjoin.h"
#include "engine/net/sysdir.h"
#include "engine/net/update_sign.h"
#include "engine/net/update_site.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

// Handed to posix_spawnp in update_swap, so the decompression program runs with this process's
// environment.
extern char** environ;

namespace talvo {

namespace {

// The limit for a location option: cpdirname accepts at most 127 characters, which leaves one byte
// for the terminating null.
constexpr std::size_t kLoc = 128;

// Admits options and refuses the other parts of a command. The subcommands call it before their
// first option lookup.
int parse_opts() {
    return parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                  .wgtable = perm_notallowed, .opable = perm_allowed});
}

// A report line: the label padded to column 27, the value highlighted.
void field(const char* label, const std::string& value) {
    // The longest label in use, "    currently installed:", has 24 characters and so gets two
    // blanks. A label over 26 characters would push its value to the right, and one over 39 would
    // be cut.
    char pad[40];
    std::snprintf(pad, sizeof pad, "%-26s", label);
    spout21(pad);
    spouthi(2, value.c_str());
    newline();
}

// Copies the named note from the update directory to a temporary file and prints it indented. The
// copy is quiet, and a site without the note is no error: the report goes on without a Comment
// section. It reads directed_fromdir, so setfrom must have succeeded before.
void displaymsgfile(const std::string& file) {
    char tmp[kTmpfnSize];
    mktmpfn(tmp);
    const std::string url = pathjoined(upstate.directed_fromdir, file.c_str());
    if (tv_usercopyfile(url.c_str(), tmp, kOpenWrite | kOpenQuiet) == 0) {
        if (FILE* f = std::fopen(tmp, "rb")) {
            newline();
            spout21("Comment\n");
            char line[80];
            // One fgets takes at most 79 characters, so a line of 100 characters is printed as
            // two, of 79 and 21.
            while (std::fgets(line, sizeof line, f)) {
                std::string l = line;
                l = l.substr(0, l.find_first_of("\r\n"));
                spouttml(("    " + l + "\n").c_str());
            }
            std::fclose(f);
        }
    }
    ::unlink(tmp);
}

// Serves plain update, update query and update from. With compare the site's dates join the report
// and decide the advice. With optsread the caller has already used up the command line and set the
// site, so no options are parsed here. Results are stored only if isasterm() held on entry.
int stupdate_query(bool compare, bool optsread) {
    const bool term = isasterm();
    if (term) retval_clear();
    bool cls = false;
    if (!optsread) {
        if (const int rc = parse_opts(); rc != 0) return rc;
        cls = findopt("class", 1, 0) == 1;
        char site[kSysdirSize];
        if (compare) {
            if (const int rc = fromopt(site); rc != 0) return rc;
        }
        if (const int rc = chkopt(); rc != 0) return rc;
        if (compare) {
            // Comes after chkopt, so the site is contacted only when the options have been
            // accepted. It also fills directed_fromdir, which the date and message fetches further
            // down depend on.
            if (const int rc = setfrom(site); rc != 0) return rc;
        }
    }
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    auto setmac = [term](const char* name, const std::string& v) {
        if (term) retval_set_local(name, v.c_str());
    };
    auto setnum = [term](const char* name, int v) {
        if (term) retval_set_scalar(name, v);
    };
    newline();
    spout21("Talvo executable\n");
    field("    folder:", sysdirs.sysdir_talvo);
    setmac("dir_exe", sysdirs.sysdir_talvo);
    if (cls) {
        field("    class:", update_exec_class());
        field("    generic class:", exec_genclass);
        setmac("class_exe", update_exec_class());
        setmac("genclass_exe", exec_genclass);
    }
    field("    name of file:", procenv.exec_name);
    setmac("name_exe", procenv.exec_name);
    field("    currently installed:", kBuildDate);
    // Dates are stored as day numbers, which can be compared directly: "10 Jun 2010" becomes
    // 18423.
    setnum("inst_exe", mapdate(kBuildDate));
    std::string avexe, avado;
    if (compare) {
        avexe = get_source_execdate(update_exec_class());
        field("    latest available:", avexe);
        setnum("avbl_exe", mapdate(avexe));
    }
    newline();
    spout21("Ado-file updates\n");
    field("    folder:", sysdirs.sysdir_updates);
    setmac("dir_ado", sysdirs.sysdir_updates);
    field("    names of files:", "(various)");
    const std::string instado = get_local_adodate();
    field("    currently installed:", instado);
    setnum("inst_ado", mapdate(instado));
    bool newer = false;
    if (compare) {
        avado = get_source_adodate();
        field("    latest available:", avado);
        setnum("avbl_ado", mapdate(avado));
        // One outdated part is enough. Against an executable of 18423, a site date of 12 Jul 2010
        // maps to 18455 and counts as newer. A date that could not be fetched maps to 0, so it
        // does not lead to advice to update.
        newer = mapdate(kBuildDate) < mapdate(avexe) || mapdate(instado) < mapdate(avado);
        displaymsgfile(newer ? "update.msg" : "noupdate.msg");
    }
    newline();
    spout21("Recommendation\n");
    if (term) {
        if (!compare) {
            spout21("    Type -");
            spouthi(2, "update query");
            spout21("- to compare these dates with what is available from\n");
            spout21(("    " + std::string(update_fromdir()) + ".\n").c_str());
        } else if (newer) {
            spout21("    Type -");
            spouthi(2, "update");
            spout21(" ");
            spouthi(2, "all");
            spout21("-\n");
        } else {
            spout21("    Do nothing; all files up to date.\n");
        }
    }
    return breakcode();
}

// Reads the location as a file-name token instead of an option, replaces its special words and
// makes it the current site. The report then follows with both flags set, because nothing of the
// command line is left to read.
int stupdate_from() {
    if (isasterm()) retval_clear();
    char buf[kSysdirSize];
    const char* t = gettok(prsefls);
    std::snprintf(buf, sizeof buf, "%s", t[0] == '"' ? t + 1 : t);
    subcd(buf, sizeof buf, 0);
    if (const int rc = subdiskette(buf, 0); rc != 0) return rc;
    subtalvo(buf, sizeof buf);
    char site[kSysdirSize];
    if (const int rc = cpdirname(site, buf, true); rc != 0) return rc;
    // The location must end the command; even a comma after it gives 198. The check precedes
    // setfrom, so a malformed command leaves the current site alone.
    if (gettok(prsestd)[0] != '\0') return error(198);
    if (const int rc = setfrom(site); rc != 0) return rc;
    return stupdate_query(true, true);
}

// The directory of into() (no web address) with a trailing '/' into
// swap_dir, or the TALVO directory. 0 or 198; *given tells which.
int intoopt(char* dir, bool* given) {
    char buf[kSysdirSize];
    findargn("into", 4, buf, kLoc, 1);
    *given = buf[0] != '\0';
    // Without into() only swap_dir is set and dir stays unwritten, so the caller must test *given
    // before it uses dir.
    if (!*given) {
        std::snprintf(procenv.swap_dir, sizeof procenv.swap_dir, "%s", sysdirs.sysdir_talvo);
        return 0;
    }
    if (const int rc = cpdirname(dir, buf, false); rc != 0) return rc;
    // update_swap appends the executable's name straight to swap_dir, hence the slash: "/new" is
    // stored as "/new/", while "/new/" stays as it is. The value outlives this command, and a
    // later update swap looks there.
    std::snprintf(procenv.swap_dir, sizeof procenv.swap_dir, "%s%s", dir, dir[std::strlen(dir) - 1] == '/' ? "" : "/");
    return 0;
}

// The executable: the program with windows downloads it; the console refuses.
int exec_step(const char* site, const char* cls, const char* name, bool force, bool single) {
    // The hook is null unless the program with windows has set it. The target folder comes from
    // procenv.swap_dir, so callers must fill that first.
    if (!updatehooks.stupdate_exec_u) return errmsgline("Executable may only be updated from GUI", 601);
    return updatehooks.stupdate_exec_u(cls, name, site, procenv.swap_dir, force, single);
}

// Empty class and name mean the program's own, so both buffers start empty.
int stupdate_exec() {
    if (const int rc = parse_opts(); rc != 0) return rc;
    char site[kSysdirSize], dir[kSysdirSize], cls[16] = "", name[16] = "";
    bool given = false;
    if (const int rc = fromopt(site); rc != 0) return rc;
    if (const int rc = intoopt(dir, &given); rc != 0) return rc;
    findargn("class", 5, cls, 12, 1);
    findargn("name", 4, name, 12, 1);
    const bool justme = findopt("justme", 4, 0) == 1;
    const bool force = findopt("force", 5, 0) == 1;
    if (const int rc = chkopt(); rc != 0) return rc;
    // Naming an executable implies that just one is wanted, as if justme had been given.
    return exec_step(site, cls, name, force, justme || name[0] != '\0');
}

// Collects the options and leaves the comparison and installation to stupdate_ado_u. Its default
// target is the UPDATES directory.
int stupdate_ado() {
    if (const int rc = parse_opts(); rc != 0) return rc;
    char site[kSysdirSize], dir[kSysdirSize];
    bool into = false;
    if (const int rc = fromopt(site); rc != 0) return rc;
    if (const int rc = intoopt(dir, &into); rc != 0) return rc;
    bool lettered = true;
    // Files go into lettered folders by default. With into() that layout must be asked for, and
    // only then is the option looked up.
    if (into) lettered = findopt("lettered", 1, 0) == 1;
    const bool force = findopt("force", 5, 0) == 1;
    if (const int rc = chkopt(); rc != 0) return rc;
    // intoopt leaves dir unset when into() is absent, so the default is filled in here.
    if (!into) std::snprintf(dir, sizeof dir, "%s", sysdirs.sysdir_updates);
    return stupdate_ado_u(site, dir, force, lettered);
}

// Updates the ado-files, then the executable, from one site. It accepts only from() and justme;
// the targets are the standard directories and force is off for both steps.
int stupdate_all() {
    if (const int rc = parse_opts(); rc != 0) return rc;
    char site[kSysdirSize];
    if (const int rc = fromopt(site); rc != 0) return rc;
    const bool justme = findopt("justme", 4, 0) == 1;
    if (const int rc = chkopt(); rc != 0) return rc;
    auto heading = [](const char* text) {
        newline();
        if (isasterm()) spoutdiv(2);
        spouthi(2, text);
        newline();
    };
    heading("> update ado");
    // A failure here ends the command before the executable is touched.
    if (const int rc = stupdate_ado_u(site, sysdirs.sysdir_updates, false, true); rc != 0) return rc;
    heading("> update executable");
    // Replaces a folder that an earlier into() may have left in swap_dir.
    std::snprintf(procenv.swap_dir, sizeof procenv.swap_dir, "%s", sysdirs.sysdir_talvo);
    return exec_step(site, "", "", false, justme);
}

int update_swap() {
    if (const int rc = parse_opts(); rc != 0) return rc;
    const bool clear = findopt("clear", 5, 0) == 1;
    if (const int rc = chkopt(); rc != 0) return rc;
    // The swap ends the running program, so changed data in memory would be lost. Without clear
    // the command stops with error 4.
    if (datastate.updata != 0 && !clear) return error(4);
    // swap_dir is empty when no earlier command in this session has chosen a folder.
    if (procenv.swap_dir[0] == '\0') std::snprintf(procenv.swap_dir, sizeof procenv.swap_dir, "%s", sysdirs.sysdir_talvo);
    // A program that sets this hook takes over once the options are read; the steps below are then
    // not run.
    if (updatehooks.update_swap) return updatehooks.update_swap();
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    spout21("\n    1.  Verifying new executables\n");
    spoutflush();
    // The other names are built from this one. With folder "/opt/t/" and executable "talvo", the
    // download is "/opt/t/talvo.bin.Z", the unpacked program "talvo.bin", its signature
    // "talvo.bin.sig" and the backup "talvo.old". A leftover .bin is removed first, so it cannot
    // be taken for the newly unpacked one.
    const std::string n = std::string(procenv.swap_dir) + procenv.exec_name;
    const std::string packed = n + ".bin.Z";
    ::unlink((n + ".bin").c_str());
    if (::access(packed.c_str(), F_OK) != 0) {
        spouterr(("\nFile " + packed + " was not found, aborting swap.\n").c_str());
        return 601;
    }
    // The decompression program gets the file name as its one argument; no
    // shell reads either.
    char* const argv[] = {extset.uncompress_path, const_cast<char*>(packed.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, extset.uncompress_path, nullptr, nullptr, argv, environ) == 0) {
        int status = 0;
        // A signal can interrupt the wait; it is resumed, because the files may be examined only
        // after the program has finished.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // Success is judged by the packed file having disappeared, which also catches a program that
    // could not be started.
    if (::access(packed.c_str(), F_OK) == 0) {
        spouterr(("\n" + std::string(extset.uncompress_path) + " failed to decompress: " + packed + "\n").c_str());
        spout21("Try setting uncompress's path with: \n");
        spouttml("{col 8}{cmd:set uncompress {it:new-path}}\n");
        return 601;
    }
    // Nothing changes unless the signature beside the new executable
    // verifies with the update key.
    const std::string key = update_key_path();
    // On failure the unpacked file is deleted and the current executable keeps its name. As the .Z
    // file is gone too, another swap needs a new download.
    if (const int rc = verify_signature(n + ".bin", n + ".bin.sig", key); rc != 0) {
        ::unlink((n + ".bin").c_str());
        spouterr(("the new executable " + n + ".bin is not installed\n").c_str());
        return rc;
    }
    spout21("\n    2.  Removing older backups\n");
    spoutflush();
    ::unlink((n + ".old").c_str());
    spout21("\n    3.  Backing up current executables\n");
    spout21(("        copying " + std::string(procenv.exec_name) + " to " + procenv.exec_name + ".old\n").c_str());
    // From here until the install step there is no file under the executable's usual name; the
    // running program lives on as the .old file.
    if (::rename(n.c_str(), (n + ".old").c_str()) != 0)
        return errmsgline("Unable to rename " + n + " to " + n + ".old", 694);
    spout21("\n(!) 4.  ");
    spouttml("{col 8}{hi:Talvo is about to shutdown this version of}\n");
    spouttml("{col 9}{hi:Talvo and automatically launch the new version.}\n");
    spoutflush();
    ::sleep(4);
    // The end of the program starts the kept copy with -u, whose install
    // step verifies the new executable again before it takes its place.
    procenv.swap_key = key;
    // The request to relaunch and the key must be in place before sexit, since the end of the
    // program acts on them.
    startup.needs_execl = 1;
    sexit(1);
    return 0;
}

// Picks the subcommand from the first word. Apart from query, which goes through cmdcmp, the words
// must match exactly; an unknown one gives 198.
int stupdate_u() {
    const std::string w = gettok(prsestd);
    if (w.empty() || w == ",") {
        // The comma is put back so that parse_opts still finds the start of the options.
        if (w == ",") ungettok();
        return stupdate_query(false, false);
    }
    if (w == "from") return stupdate_from();
    if (cmdcmp(w.c_str(), "query", 1)) return stupdate_query(true, false);
    if (w == "executable") return stupdate_exec();
    if (w == "ado") return stupdate_ado();
    if (w == "all") return stupdate_all();
    if (w == "swap") return update_swap();
    return error(198);
}

// Wraps each form of the command. The returns of stupdate_u all lead back here, so moretime is
// restored and the temporary names made since the saved counter are released on failure as well.
int stupdate() {
    const std::int32_t saved = tmpctr.tmpfctr;
    const int paging = outpage.moretime;
    outpage.moretime = 1;
    const int rc = stupdate_u();
    outpage.moretime = paging;
    rmtmpfn(saved);
    return rc;
}

}  // namespace

// Ties the name "stupdate" to the handler; the rest of the command is reached through it.
void register_builtins_update(builtin_binder& b) { b.bind("stupdate", stupdate); }

}  // namespace talvo
