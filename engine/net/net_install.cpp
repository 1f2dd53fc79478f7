// net install and net get: every file of a package is downloaded and
// compared with the disk before anything changes; installation files go
// into the package directory (one subdirectory per first letter) under its
// lock and are recorded in its tracking file, ancillary files are copied
// into the directory for other files. Names from a site are checked so
// that no file lands outside its directory, and files with a checksum file
// published beside them are verified against it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/cmdhooks.h"
#include "engine/core/base/fileexists.h"
#include "engine/data/file_open.h"
#include "engine/files/replace_file.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tempnames.h"
#include "engine/net/cksum.h"
#include "engine/net/net_site.h"
#include "engine/net/net_subcmds.h"
#include "engine/net/path_suffix.h"
#include "engine/net/pathjoin.h"
#include "engine/net/stsio.h"
#include "engine/net/sysdir.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

int brkcode() { return breakcode(); }

void hi(const std::string& text) { spouthi(2, text.c_str()); }

// The downloaded copies of a package's files, by file index.
struct download {
    std::vector<std::string> tmp;
};

std::size_t at(int i) { return static_cast<std::size_t>(i); }

void editpkg(pkgdf& p, bool keepinst, bool keepanc) {
    int n = 0;
    for (int i = 0; i < p.files; ++i) {
        const bool inst = p.filekind[at(i)] == 1;
        if (inst ? !keepinst : !keepanc) continue;
        p.filename[at(n)] = p.filename[at(i)];
        p.sourcename[at(n)] = p.sourcename[at(i)];
        p.filekind[at(n)] = p.filekind[at(i)];
        p.filestate[at(n)] = p.filestate[at(i)];
        ++n;
    }
    p.files = n;
}

// A base name that may be written into a directory: not empty, not "." or
// "..", not beginning with "~" and free of control bytes.
bool goodbasename(const char* base) {
    if (base[0] == '\0' || base[0] == '~' || std::strcmp(base, ".") == 0 || std::strcmp(base, "..") == 0)
        return false;
    for (const char* c = base; *c; ++c)
        if (static_cast<unsigned char>(*c) < 32 || *c == 127) return false;
    return true;
}

// A refused file name, shown as plain text with control bytes as '?' so that
// it cannot drive the terminal, and why; 641.
int badname(const char* name, const char* why) {
    std::string shown = name;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    outlev_keeper keep;
    spouterr("");
    spoutnotml(shown.c_str());
    spout21(why);
    return 641;
}

// Every file's installed name must stay inside its directory, and every file
// must come from the package's own site (its scheme, host and port): the
// whole package is refused before anything is downloaded.
int checknames(const pkgdf& p) {
    const char* source = p.text(p.source);
    for (int i = 0; i < p.files; ++i) {
        const char* name = p.text(p.filename[at(i)]);
        if (!goodbasename(pathbasename(name))) return badname(name, ": invalid file name in package\n");
        const char* remote = p.sourcename[at(i)] >= 0 ? p.text(p.sourcename[at(i)]) : name;
        if (source && url_leaves_site(source, remote)) return badname(remote, ": file not on the package's site\n");
    }
    return 0;
}

// The destination of file i (its name already the lower-case base name).
std::string makerealpath(const pkgdf& p, int i) {
    const char* name = p.text(p.filename[at(i)]);
    if (p.filekind[at(i)] == 1) {
        char sub[8];
        pathgetadosubdir(name, sub);
        return join_inside(netstate.adodir, std::string(sub) + "/" + name);
    }
    return join_inside(netstate.otherdir, name);
}

// The folder of file i's destination, reached from its directory (the
// package directory or the one for other files) without following a link:
// its descriptor (the caller closes it), or -1 after the refusal (a link
// or a file where a folder of the directory belongs; 641 in *rc), or -2
// when it does not exist or cannot be made (603 in *rc when make).
int destfolder(const pkgdf& p, int i, bool make, int* rc) {
    std::string top = netstate.otherdir[0] ? netstate.otherdir : ".", rel;
    if (p.filekind[at(i)] == 1) {
        char sub[8];
        pathgetadosubdir(p.text(p.filename[at(i)]), sub);
        top = netstate.adodir;
        rel = sub;
    }
    const int fd = open_folder_inside(top, rel, make, 0755);
    if (fd == -1) {
        badname(join_inside(top.c_str(), rel).c_str(), ": a link or a file stands where a folder of the directory belongs\n");
        *rc = 641;
    } else if (fd < 0) {
        *rc = make ? fierr(603, join_inside(top.c_str(), rel).c_str()) : 0;
    }
    return fd;
}

// An open descriptor, closed with its owner.
struct heldfd {
    int fd;
    heldfd(const heldfd&) = delete;
    heldfd& operator=(const heldfd&) = delete;
    explicit heldfd(int f) : fd(f) {}
    ~heldfd() {
        if (fd >= 0) ::close(fd);
    }
};

int loadcomponents(pkgdf& p, download& d) {
    d.tmp.assign(at(p.files), std::string());
    const char* source = p.text(p.source);
    for (int i = 0; i < p.files; ++i) {
        if (const int b = brkcode(); b != 0) return b;
        char tmp[kTmpfnSize];
        p.filestate[at(i)] = tmpctr.tmpfctr;
        mktmpfn(tmp);
        d.tmp[at(i)] = tmp;
        const char* listed = p.text(p.filename[at(i)]);
        const char* remote = p.sourcename[at(i)] >= 0 ? p.text(p.sourcename[at(i)]) : listed;
        const std::string url = pathjoined(source, remote);
        int rc = tv_usercopyfile(url.c_str(), tmp, kOpenWrite);
        // A copy that arrived but does not match its checksum file has
        // said so already.
        if (rc == 0 && p.filekind[at(i)] == 1 && (rc = verify_published_sum(url, tmp)) != 0) return rc;
        if (rc != 0) {
            outlev_keeper keep;
            outlevs.c_outlev = 1;
            spout21("could not copy ");
            hi(url);
            newline();
            return rc;
        }
        if (pathasciisuffix(listed)) {
            char text[kTmpfnSize];
            p.filestate[at(i)] = tmpctr.tmpfctr;
            mktmpfn(text);
            rc = copytextfile(tmp, text, 1);
            ::unlink(tmp);
            d.tmp[at(i)] = text;
            if (rc != 0) return rc;
        }
        // The installed name: the base name in lower case, in place.
        char* name = p.store.data() + p.filename[at(i)];
        const char* base = pathbasename(name);
        p.filename[at(i)] += static_cast<std::int32_t>(base - name);
        for (char* c = p.store.data() + p.filename[at(i)]; *c; ++c)
            *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    return 0;
}

// The installed file base in the folder dir against the downloaded copy:
// 0 the same, -1 different (a link in its place is different), or the code
// of a file that cannot be opened.
int filesthesame(int dir, const char* base, const std::string& dest, const std::string& copy, bool force) {
    const int a = ::openat(dir, base, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (a < 0) return errno == ELOOP ? -1 : fierr(603, dest.c_str());
    const int b = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
    if (b < 0) {
        ::close(a);
        return fierr(601, copy.c_str());
    }
    int same = force ? -1 : 0;
    while (same == 0) {
        char x[1024], y[1024];
        const ssize_t n = ::read(a, x, sizeof x), m = ::read(b, y, sizeof y);
        if (n != m || n < 0 || std::memcmp(x, y, static_cast<std::size_t>(n)) != 0) same = -1;
        else if (n == 0) break;
    }
    ::close(a);
    ::close(b);
    return same;
}

void reportproblem(const std::string& dest, bool replace, bool* first) {
    if (*first) {
        newline();
        spout21(replace ? "the following files will be replaced:\n" : "the following files already exist and are different:\n");
        *first = false;
    }
    dupblnk(4);
    if (replace) {
        hi(dest);
    } else if (cmdloophooks().isasterm()) {
        spoutat(3, dest.c_str());
    } else {
        spouttml(("{ado dir, find(\"" + std::string(pathbasename(dest.c_str())) + "\"):" + dest + "}").c_str());
    }
    newline();
    spoutflush();
}

// What a Viewer's page offers after a refused installation of the package
// file name: leave it, find the package installed, find the files' owners,
// or do it again replacing the files.
void possible_things(const std::string& name, bool install) {
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    spoutsettmclweak();
    auto choice = [](const std::string& head, std::initializer_list<const char*> why) {
        dupblnk(4);
        spouttml(head.c_str());
        newline();
        for (const char* w : why) {
            dupblnk(8);
            spout21(w);
            newline();
        }
        newline();
    };
    newline();
    spout21("Possible things to do:\n");
    newline();
    choice("1.  {back:Forget it}", {"(best choice if any of the above files were written by you and just",
                                    "happen to have the same name or you do not want the originals changed)"});
    choice("2.  {ado dir, find(\"" + name + "\"):Look for an already-installed package of the same name}",
           {"(which you might then choose to uninstall)"});
    choice("3.  Search installed packages for the duplicate file(s) by clicking", {"on the file names above"});
    // The command that was refused, done again replacing.
    choice("4.  {net " + std::string(install ? "install " : "get ") + name +
               ", replace:Force installation replacing already-installed files}",
           {"(if this is an update, this would be a safe choice; you will end",
            "up with the original and the update apparently installed, but it",
            "doesn't matter; you can even uninstall the original later)"});
}

int verifynewcomponents(pkgdf& p, const download& d, bool replace, bool force, bool install) {
    bool first = true, conflict = false;
    for (int i = 0; i < p.files; ++i) {
        if (p.filestate[at(i)] == -1) continue;
        if (const int b = brkcode(); b != 0) return b;
        const std::string dest = makerealpath(p, i);
        if (dest.empty()) return 641;
        int rc = 0;
        const heldfd dir(destfolder(p, i, false, &rc));
        if (rc != 0) return rc;
        const char* base = p.text(p.filename[at(i)]);
        struct stat st {};
        if (dir.fd < 0 || ::fstatat(dir.fd, base, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        const int same = filesthesame(dir.fd, base, dest, d.tmp[at(i)], force);
        if (same > 0) return same;
        if (same == 0) {
            p.filestate[at(i)] = -1;
            continue;
        }
        reportproblem(dest, replace, &first);
        conflict = true;
    }
    if (conflict) {
        newline();
        if (!replace) {
            errmsgline("no files installed or copied", 602);
            if (on_viewer_page()) possible_things(p.text(p.name) ? p.text(p.name) : "", install);
            return 602;
        }
    }
    return 0;
}

int verifywriteability(const pkgdf& p) {
    bool firstinst = true, firstanc = true;
    for (int i = 0; i < p.files; ++i) {
        if (p.filestate[at(i)] == -1) continue;
        if (p.filekind[at(i)] == 1) {
            if (firstinst) {
                firstinst = false;
                std::vector<char> parent(std::strlen(netstate.adodir) + 1);
                pathsplit(netstate.adodir, parent.data(), nullptr);
                if (parent[0] != '\0') tv_mkdir(parent.data(), 1);
                tv_mkdir(netstate.adodir, 1);
            }
            char sub[8];
            pathgetadosubdir(p.text(p.filename[at(i)]), sub);
            const std::string dir = join_inside(netstate.adodir, sub);
            int rc = 0;
            const heldfd made(destfolder(p, i, true, &rc));
            if (rc != 0) return rc;
            if (dirwriteable(dir.c_str(), 1) != 0) return 603;
        } else if (firstanc) {
            firstanc = false;
            if (dirwriteable(netstate.otherdir[0] ? netstate.otherdir : ".", 1) != 0) return 603;
        }
    }
    return 0;
}

bool isplugin(const char* name) {
    const std::size_t n = std::strlen(name);
    const char* tail = name + (n > 12 ? n - 12 : 0);
    const char* dot = std::strrchr(tail, '.');
    return dot != nullptr && std::strcmp(dot, ".plugin") == 0;
}

// Copies the downloaded file source into base in the folder dir through the
// replacing writer (whatever holds the name, a link included, is replaced,
// never written through): 0, or the code after its message.
int copyinto(int dir, const char* base, const std::string& dest, const std::string& source, unsigned flags) {
    const heldfd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0) return fierr(601, source.c_str());
    replacefile out;
    if (const int fd = out.open_at(dir, base, dest, flags); fd < 0) return -fd;
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(in.fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fierr(603, source.c_str());
        if (n == 0) break;
        if (breakpending()) return 1;
        if (!out.write(block, static_cast<std::size_t>(n))) break;
    }
    return out.commit(false, 699);
}

int copycomponents(const pkgdf& p, const download& d, int kind) {
    for (int i = 0; i < p.files; ++i) {
        if (p.filekind[at(i)] != kind) continue;
        const char* name = p.text(p.filename[at(i)]);
        if (p.filestate[at(i)] == -1) {
            if (kind == 0) {
                spout21("      skipping ");
                hi(name);
                spout21(" (already exists and the same)\n");
                spoutflush();
            }
            continue;
        }
        if (kind == 0) {
            spout21("      copying  ");
            hi(name);
            newline();
            spoutflush();
        }
        const std::string dest = makerealpath(p, i);
        if (dest.empty()) return 641;
        int rc = 0;
        const heldfd dir(destfolder(p, i, true, &rc));
        if (rc != 0) return rc;
        const unsigned flags = kOpenPublic | (isplugin(name) ? kOpenExec : 0u);
        if (const int crc = copyinto(dir.fd, name, dest, d.tmp[at(i)], flags); crc != 0) return crc;
    }
    return 0;
}

int xeqpkg(pkgdf& p, const download& d) {
    spoutsettmclweak();
    bool inst = false, anc = false;
    for (int i = 0; i < p.files; ++i)
        if (p.filestate[at(i)] != -1) (p.filekind[at(i)] == 1 ? inst : anc) = true;
    if (!inst && !anc) {
        spout21("all files already exist and are up to date.\n");
        return 0;
    }
    if (const int rc = verifywriteability(p); rc != 0) return rc;
    cmdloophooks().discardal();
    if (inst) {
        if (const int rc = lockdir(netstate.adodir, 0); rc != 0) return rc;
        const int wasbreak = cmdloophooks().setbreak(0);
        spout21("installing into ");
        spoutnotml(netstate.adodir);
        spout21("...\n");
        spoutflush();
        int rc = addtotrk(netstate.adodir, p);
        if (rc == 0) rc = copycomponents(p, d, 1);
        unlockdir(netstate.adodir);
        if (rc == 0) {
            spout21("installation complete.\n");
            spoutflush();
        }
        cmdloophooks().setbreak(wasbreak);
        if (rc != 0) return rc;
    }
    if (anc) {
        newline();
        spout21("copying into ");
        if (netstate.otherdir[0]) hi(netstate.otherdir);
        else spout21("current directory");
        spout21("...\n");
        spoutflush();
        if (const int rc = copycomponents(p, d, 0); rc != 0) return rc;
        spout21("ancillary files successfully copied.\n");
        spoutflush();
    }
    return 0;
}

int noaction(int rc) {
    spoutsettmclweak();
    spout21("(no action taken)\n");
    return rc;
}

}  // namespace

int stnet_get(int install) {
    if (!netstate.user_set_adodir) {
        std::strcpy(netstate.adodir, "PLUS");
        mapdirname(netstate.adodir);
    }
    if (on_viewer_page()) {
        viewer_heading(install ? "package installation" : "copying of ancillary files");
        newline();
    }
    char site[kNetPath], name[kNetPath];
    bool ispath = false;
    if (const int rc = read_pkgarg(site, name, &ispath); rc != 0) return rc;
    if (!cmdloophooks().isasterm()) {
        spout21("package name:  ");
        hi(name);
        newline();
    }
    suffixfilename(name);
    if (const int rc = parse_pkgopts(); rc != 0) return rc;
    const bool all = findopt("all", 3, 0) == 1;
    const bool force = findopt("force", 5, 0) == 1;
    const bool replace = force || findopt("replace", 7, 0) == 1;
    if (const int rc = take_pkgsite(site, ispath); rc != 0) return rc;
    if (!cmdloophooks().isasterm()) {
        dupblnk(8);
        spout21("from:  ");
        hi(netstate.fromdir);
        newline();
        newline();
    }
    fixdirectoryorurl(netstate.adodir);
    fixdirectoryorurl(netstate.otherdir);
    auto p = std::make_unique<pkgdf>();
    if (const int rc = loadpkgfile(netstate.fromdir, name, *p); rc != 0) return rc;
    editpkg(*p, install || all, !install || all);
    if (p->files == 0) {
        spout21(install ? "nothing to install\n" : "nothing to copy\n");
        return 0;
    }
    if (const int rc = checknames(*p); rc != 0) return noaction(rc);
    spout21("checking ");
    displaypkgname(p->version, p->text(p->name));
    spout21(" consistency and verifying not already installed...\n");
    spoutflush();
    download d;
    int rc = loadcomponents(*p, d);
    if (rc == 0) rc = verifynewcomponents(*p, d, replace, force, install != 0);
    if (rc != 0) return noaction(rc);
    rc = xeqpkg(*p, d);
    for (const std::string& t : d.tmp) ::unlink(t.c_str());
    if (rc == 0) spoutsettmclweak();
    return rc;
}

}  // namespace talvo
