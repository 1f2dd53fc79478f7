// The ado-file update procedure: the files of the site's contents list that
// are newer than the installed date and apply to this platform are fetched
// (from the site's archive when it has one), checked against any checksum
// file published beside them, made into LF text where they are text, and
// installed under the directory lock, and the new date is recorded. The
// work area is a private temporary folder; contents lines that would read
// or write outside their folders are refused before anything changes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/base/cmdhooks.h"
#include "engine/core/startup.h"
#include "engine/data/file_open.h"
#include "engine/files/zip_extract.h"
#include "engine/lang/tempnames.h"
#include "engine/net/net_site.h"
#include "engine/net/package_files.h"
#include "engine/net/path_suffix.h"
#include "engine/net/pathjoin.h"
#include "engine/net/stsio.h"
#include "engine/net/sysdir.h"
#include "engine/net/update_site.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// One applicable line of the contents file.
struct contentline {
    std::string path;  // relative to the site's ado directory ('#' sent as "%23" on a web site)
    std::string name;  // the installed name as listed
    std::string base;  // its last component, the name installed
};

// Takes the next blank-separated word and moves p past it. At the end of the line it returns an
// empty string, which callers use as the end mark.
std::string nextword(const char*& p) {
    while (*p == ' ' || *p == '\t') ++p;
    const char* b = p;
    while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') ++p;
    return std::string(b, p).substr(0, 127);
}

// The applicable lines of the contents copy: 0, or 610 at a line whose
// path or installed name would leave its folder.
int read_contents(const char* copy, int installed, bool url, std::vector<contentline>& out) {
    stsiodf s;
    // A copy that cannot be opened gives 9610, which keeps it apart from the 610 of a refused
    // line.
    if (stsio_open(&s, copy, 1) != 0) return 9610;
    // Takes 79 characters; stsio_get answers 2 for a longer line, which still continues the loop
    // with the rest of that line dropped.
    char line[80];
    int rc = 0;
    while (rc == 0 && stsio_get(&s, line, sizeof line) > 0) {
        const char* rest = nullptr;
        const std::string date = extractdate(line, &rest);
        // A date equal to the installed one is skipped too. Under force, installed is 1, so nearly
        // the whole list passes.
        if (mapdate(date) <= installed) continue;
        std::string path = nextword(rest);
        if (path.empty()) continue;
        std::string name = nextword(rest);
        if (name.empty()) name = path;
        // A line that names no class applies everywhere; once it names one or more, exec_class has
        // to be among them.
        bool applies = true;
        for (std::string cls = nextword(rest); !cls.empty(); cls = nextword(rest)) {
            applies = false;
            if (cls == exec_class) {
                applies = true;
                break;
            }
        }
        if (!applies) continue;
        const std::string base = pathbasename(name.c_str());
        // Both texts are later joined to folder names, so they are checked before use. The whole
        // list is read before the first download, so one refused line stops the update with
        // nothing installed.
        if (escapes_dir(path) || escapes_dir(name) || base.empty() || base == "." || base == "..") {
            rc = errmsgline("invalid path in contents file", 610);
            break;
        }
        // Only the path to fetch is encoded, for example "a#b.ado" to "a%23b.ado"; the installed
        // name keeps its '#'.
        if (url) {
            std::string enc;
            for (const char c : path) enc += c == '#' ? std::string("%23") : std::string(1, c);
            path = enc;
        }
        out.push_back({path, name, base});
    }
    stsio_close(&s);
    return rc;
}

// Chooses the subfolder for a file: "regress.ado" gives "r", "_x.ado" gives "_", "abc.style" gives
// "style". An empty result, as for "Zed.ado" or without lettered, means the file goes directly
// into the main directory.
std::string letterval(const std::string& name, bool lettered) {
    if (!lettered) return {};
    if (name.size() >= 6 && name.compare(name.size() - 6, 6, ".style") == 0) return "style";
    const auto c = static_cast<unsigned char>(name[0]);
    if (std::islower(c) || std::isdigit(c) || c == '_') return std::string(1, static_cast<char>(c));
    return {};
}

std::string makefullname(const std::string& dir, const std::string& name, bool lettered) {
    const std::string sub = letterval(name, lettered);
    return pathjoined(dir.c_str(), sub.empty() ? name.c_str() : (sub + "/" + name).c_str());
}

int verify_dir_is_writeable(const std::string& dir, const char* sub) {
    const std::string d = sub ? pathjoined(dir.c_str(), sub) : dir;
    // The result of making the directory is not looked at, because the second, noisy probe decides
    // whether it can be used.
    if (dirwriteable(d.c_str(), 0) != 0) tv_mkdir(d.c_str(), 1);
    return dirwriteable(d.c_str(), 1) != 0 ? 603 : 0;
}

int verify_dirs_are_writeable(const std::string& dir, bool lettered) {
    if (const int rc = verify_dir_is_writeable(dir, nullptr); rc != 0) return rc;
    if (!lettered) return 0;
    // This list has to match what letterval can return: style, the underscore, 26 letters and 10
    // digits, 38 folders in all. A new subfolder there must be added here, or installing into it
    // may find no folder.
    std::vector<std::string> subs = {"style", "_"};
    for (char c = 'a'; c <= 'z'; ++c) subs.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) subs.emplace_back(1, c);
    for (const std::string& s : subs)
        if (const int rc = verify_dir_is_writeable(dir, s.c_str()); rc != 0) return rc;
    return 0;
}

// The private work area, removed with everything in it at the end.
class workdir {
public:
    workdir() {
        std::string t = pathjoined(procenv.tmpdir.c_str(), "talvoupdXXXXXX");
        // mkdtemp fills in the X characters within t itself. If it fails, path_ stays empty, which
        // the caller tests and the destructor takes as nothing to remove.
        if (::mkdtemp(t.data()) != nullptr) path_ = t;
    }
    ~workdir() {
        if (path_.empty()) return;
        // With an error code remove_all reports failures there instead of throwing, which matters
        // inside a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    workdir(const workdir&) = delete;
    workdir& operator=(const workdir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Unpacks the archive inside the work area.
int unpack(const std::string& area, const std::string& archive) {
    char cwd[kSysdirSize];
    // The current directory belongs to the whole process, so it is saved first and a relative path
    // means something else until it is restored.
    if (::getcwd(cwd, sizeof cwd) == nullptr || ::chdir(area.c_str()) != 0) return error(691);
    const int rc = unzip_here(archive.c_str());
    // Going back comes before the unpacking result is returned, so a failed archive restores the
    // directory too.
    if (::chdir(cwd) != 0) return error(691);
    return rc;
}

void step(const char* text) {
    spout21(text);
    newline();
    spoutflush();
}

// Expects the caller to hold the directory lock. Steps 2 to 4 work on temporary files only, so a
// failure there leaves the installed files as they were; step 1 may already have made folders.
int stupdate_ado_u2(const std::string& dir, bool lettered, int installed, const std::string& sitedate) {
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    newline();
    step("Ado-file update log");
    step(("    1.  verifying " + dir + " is writeable").c_str());
    if (const int rc = verify_dirs_are_writeable(dir, lettered); rc != 0) return rc;

    step("    2.  obtaining list of files to be updated");
    const std::string siteado = pathjoined(upstate.directed_fromdir, "ado");
    // The site date without its blanks names the archive: "05 jan 2020" would look for
    // "ado_05jan2020.zip".
    std::string stamp;
    for (const char c : sitedate.substr(0, 19))
        if (c != ' ') stamp += c;
    if (siteado.size() + 4 > 481) return error(691);
    const std::string archive = "ado_" + stamp + ".zip";
    workdir area;
    if (area.path().empty()) return error(603);
    std::string source = siteado;
    const std::string local = pathjoined(area.path().c_str(), archive.c_str());
    const std::string remote = pathjoined(siteado.c_str(), archive.c_str());
    // The archive is optional: when this quiet copy fails, source stays the site and the files are
    // fetched one by one. When it succeeds, source becomes the work area and the same code below
    // reads from there.
    if (tv_usercopyfile(remote.c_str(), local.c_str(), kOpenWrite | kOpenQuiet) == 0) {
        if (const int rc = verify_published_sum(remote, local); rc != 0) return rc;
        if (const int rc = unpack(area.path(), local); rc != 0) return rc;
        ::unlink(local.c_str());
        source = area.path();
    }
    char contents[kTmpfnSize];
    mktmpfn(contents);
    if (const int rc = tv_usercopyfile(pathjoined(source.c_str(), "contents").c_str(), contents, kOpenWrite); rc != 0)
        return rc;

    step("    3.  downloading relevant files to temporary area");
    // Asked of source, not of the site: after unpacking, the paths are local file names and must
    // keep a plain '#'.
    const bool url = pathisurl(source.c_str());
    std::vector<contentline> files;
    if (const int rc = read_contents(contents, installed, url, files); rc != 0) return rc;
    std::vector<std::string> fetched;
    for (const contentline& f : files) {
        spout21("        downloading ");
        spouthi(2, f.name.c_str());
        newline();
        spoutflush();
        char tmp[kTmpfnSize];
        mktmpfn(tmp);
        // fetched, and later ready, run parallel to files, so index i means the same file in all
        // three.
        fetched.emplace_back(tmp);
        if (const int rc = tv_usercopyfile(pathjoined(source.c_str(), f.path.c_str()).c_str(), tmp, kOpenWrite); rc != 0)
            return rc;
        // The checksum is looked up at the site even when the file itself came out of the archive.
        const std::string published = pathjoined(siteado.c_str(), f.path.c_str());
        if (const int rc = verify_published_sum(published, tmp); rc != 0) return rc;
    }

    step("    4.  examining files");
    std::vector<std::string> ready;
    for (std::size_t i = 0; i < files.size(); ++i) {
        char tmp[kTmpfnSize];
        mktmpfn(tmp);
        ready.emplace_back(tmp);
        // The installed name decides between text and byte copy. copytextfile refuses an existing
        // destination, hence the new temporary name for each file.
        const int rc = pathasciisuffix(files[i].base.c_str()) ? copytextfile(fetched[i].c_str(), tmp, 1)
                                                               : tv_copyfile(fetched[i].c_str(), tmp, kOpenWrite | kOpenQuiet);
        ::unlink(fetched[i].c_str());
        if (rc != 0) return rc;
    }

    step("    5.  installing files");
    cmdloophooks().discard_action();
    // Breaks stay off until the date file is written, so a user cannot stop between the two; each
    // return below has to put the old setting back.
    const int wasbreak = cmdloophooks().setbreak(0);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& name = files[i].base;
        const std::string target = makefullname(dir, name, lettered);
        const bool plugin = name.size() >= 7 && name.compare(name.size() - 7, 7, ".plugin") == 0;
        ::unlink(target.c_str());
        const unsigned flags = kOpenWrite | kOpenPublic | kOpenQuiet | (plugin ? kOpenExec : 0u);
        // Files from earlier rounds stay installed on failure, but the date file has not been
        // touched yet.
        if (const int rc = tv_copyfile(ready[i].c_str(), target.c_str(), flags); rc != 0) {
            cmdloophooks().setbreak(wasbreak);
            return rc;
        }
        ::unlink(ready[i].c_str());
        // Removes a copy left directly in dir when the file now lives in a subfolder. The test is
        // essential: with no subfolder this path is the target just installed.
        if (!letterval(name, lettered).empty()) ::unlink(pathjoined(dir.c_str(), name.c_str()).c_str());
    }

    step("    6.  setting last date updated");
    const std::string datefile = pathjoined(dir.c_str(), "update");
    ::unlink(datefile.c_str());
    stsiodf s;
    // Mode 2 fails on an existing file, so the old date file has to be removed first.
    bool ok = stsio_open(&s, datefile.c_str(), 2, 1) == 0;
    ok = ok && stsio_write(&s, (sitedate + "\n").c_str()) == 0;
    // The close stands before "&& ok" so that it runs even after a failed write; its own failure
    // counts as well.
    ok = stsio_close(&s) == 0 && ok;
    cmdloophooks().setbreak(wasbreak);
    if (!ok) return errmsgline("ado update installed but could not rewrite date-tracking file", 603);

    newline();
    step("Updates successfully installed.");
    newline();
    step("Recommendation");
    if (cmdloophooks().isasterm()) {
        if (!files.empty()) spouttml("    See help {help whatsnew} to learn about the new features\n");
        else step("    Do nothing; there were no files that were relevant for you");
    }
    return 0;
}

}  // namespace

int stupdate_ado_u(const char* site, const char* dir, bool force, bool lettered) {
    if (const int rc = setfrom(site); rc != 0) return rc;
    // With force the local date is not read at all; the value 1 passes the check below and also
    // lowers the date limit for the contents list.
    const int installed = force ? 1 : mapdate(get_local_adodate());
    if (installed < 1) {
        outlev_keeper keep;
        outlevs.c_outlev = 1;
        for (const char* line :
             {"", "The file stating the date (update level) of the base Talvo ado-files is",
              "missing or could not be opened or contains junk.  This is cause for concern",
              "because there is no way that should happen; the file was copied when Talvo was",
              "installed should never be changed after that.  Either", "",
              "    1) you have used -sysdir- during this session to change the directories",
              "       where Talvo thinks it is installed and have changed them incorrectly;",
              "       exit Talvo and try again.", "", "    2) Talvo is not installed correctly; fix or reinstall.",
              "", "    3) Talvo has become corrupted; find out why before reinstalling."}) {
            spout21(line);
            newline();
        }
        return fierr(601, nullptr);
    }
    const std::string sitedate = get_source_adodate();
    if (installed >= mapdate(sitedate)) {
        spout21("ado-files already up to date\n");
        return 0;
    }
    // A failed lock returns without unlocking, since the lock file may belong to another
    // installation.
    if (const int rc = lockdir(dir, 1); rc != 0) return rc;
    // The result is kept rather than returned directly, so that every early return inside still
    // leads to the unlock.
    const int rc = stupdate_ado_u2(dir, lettered, installed, sitedate);
    unlockdir(dir);
    return rc;
}

}  // namespace talvo
