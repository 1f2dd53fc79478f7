// The preserve and restore commands, their registration, and the restore
// at the end of a level.
#include "engine/files/preserve_cmds.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/exit_signals.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/levels.h"
#include "engine/core/settings/data_memory.h"
#include "engine/core/startup.h"
#include "engine/data/drop_keep.h"
#include "engine/files/save_cmd.h"
#include "engine/files/use_cmd.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

constexpr int kDmPreserve = kDmEstPreserve;

// The preserve record: fixed part, then the S_FN text and its NUL.
struct psvhdr {
    std::int64_t memory;
    std::int32_t updata;
    unsigned char written, written2;
    char fndate[18];
    char tmpfile[500];
};

// Removes the private folder and what is left in it when the process ends
// (remove_private_folder, or at the latest when static objects go).
struct privdir_holder {
    std::string path;
    int err = 0;  // why the folder could not be made (errno), 0 when it was
    void remove() {
        if (path.empty()) return;
        if (DIR* d = opendir(path.c_str())) {
            while (dirent* e = readdir(d)) {
                if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
                ::unlink((path + "/" + e->d_name).c_str());
            }
            closedir(d);
        }
        ::rmdir(path.c_str());
        path.clear();
    }
    ~privdir_holder() { remove(); }
};

privdir_holder g_priv;
std::uint32_t g_psvseq = 0;

std::string recname(std::int32_t n) { return std::to_string(n); }

int savehdr(std::int32_t n, const psvhdr& h) {
    const char* fn = macptr("S_FN");
    const std::string sfn = fn ? fn : "";
    std::vector<char> buf(sizeof(psvhdr) + sfn.size() + 1);
    std::memcpy(buf.data(), &h, sizeof h);
    std::memcpy(buf.data() + sizeof h, sfn.c_str(), sfn.size() + 1);
    const std::string nm = recname(n);
    dmrm(dmfind0(nm.c_str(), kDmPreserve));
    if (dmsave(nm.c_str(), kDmPreserve, static_cast<int>(buf.size()), buf.data(), buf.size()) == nullptr)
        return 950;
    return 0;
}

[[noreturn]] void byebye() {
    outlevs.c_outlev = 3;
    spout21("1 ");
    spout21(usingfile.filesp);
    spout21("\n");
    sexit(1);
}

// Reads the record of counter n; with macros, S_FN and S_FNDATE are put
// back from it.
psvhdr rstrhdr(std::int32_t n, bool macros) {
    int len = 0;
    void* p = dmfind(recname(n).c_str(), kDmPreserve, &len);
    if (p == nullptr) byebye();
    psvhdr h{};
    std::memcpy(&h, p, sizeof h);
    if (macros) {
        macerase("S_FN");
        macerase("S_FNDATE");
        const char* fn = static_cast<const char*>(p) + sizeof h;
        if (fn[0] != '\0') macresave("S_FN", fn);
        if (auto f = frontend().update_datafile_name) f(fn);
        h.fndate[17] = '\0';
        if (h.fndate[0] != '\0') macresave("S_FNDATE", h.fndate);
    }
    return h;
}

void rmhdr() { dmrm(dmfind0(recname(levelstate.psvfctr).c_str(), kDmPreserve)); }

// Puts the macros and the changed flag back from the record after a save
// or a load changed them.
void putback(std::int32_t n) {
    const psvhdr h = rstrhdr(n, true);
    datastate.updata = h.updata;
}

int loaddata(const psvhdr& h) {
    drop_all(1);
    stccpy(usingfile.filesp, h.tmpfile, sizeof usingfile.filesp);
    char empty[2] = "";
    settok(empty);
    int rc = sysuse(1, 1, 0);
    if (rc != 0 && news_realloc(static_cast<std::uint64_t>(h.memory)) == 0) {
        stccpy(usingfile.filesp, h.tmpfile, sizeof usingfile.filesp);
        settok(empty);
        rc = sysuse(1, 1, 0);
    }
    return rc;
}

// loaddata without output; when it fails the message is printed and the
// dataset left empty.
int loadquietly(const psvhdr& h) {
    const unsigned char olds = outlevs.s_outlev;
    outlevs.s_outlev = 5;
    const int rc = loaddata(h);
    outlevs.s_outlev = olds;
    if (rc != 0) {
        outlev_keeper k;
        outlevs.c_outlev = 3;
        spouttml("unable to restore data due to insufficient memory; try {cmd:discard} first\n");
        spoutflush();
        drop_all(1);
        dataset.nobs = 0;
        dataset.nvar = 0;
        dataset.i_nvar = 0;
    }
    return rc;
}

}  // namespace

const std::string& privtmpdir() {
    if (g_priv.path.empty()) {
        std::string templ = (procenv.tmpdir.empty() ? std::string("/tmp") : procenv.tmpdir) + "/talvo_psv_XXXXXX";
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()) != nullptr) {
            ::chmod(buf.data(), 0700);
            g_priv.path = buf.data();
            g_priv.err = 0;
            guard_private_folder(buf.data());  // emptied and removed on an ending signal too
        } else {
            g_priv.err = errno;
        }
    }
    return g_priv.path;
}

void remove_private_folder() { g_priv.remove(); }

namespace {

// A new file name in the private folder; empty when there is none.
std::string privtmpfile() {
    const std::string& dir = privtmpdir();
    if (dir.empty()) return {};
    return dir + "/psv" + std::to_string(getpid()) + "_" + std::to_string(++g_psvseq) + ".dta";
}

// The private folder could not be made: which temporary folder and why
// (the system's reason), and 603; what was to be copied stays as it was.
int privdir_refused() {
    const std::string tmp = procenv.tmpdir.empty() ? std::string("/tmp") : procenv.tmpdir;
    const std::string why = g_priv.err != 0 ? std::strerror(g_priv.err) : "unknown reason";
    spoutat(3, "the data in memory could not be copied to the temporary folder\n");
    spoutat(3, ("    \"" + tmp + "\": " + why + "\n").c_str());
    spoutat(3, "    (set TALVOTMP or TMPDIR to a folder you can write to)\n");
    return 603;
}

// Writes the dataset quietly to path, which is not there yet. 0 or the
// code (reported).
int writecopy(const std::string& path) {
    char oldfn[sizeof usingfile.filesp];
    std::memcpy(oldfn, usingfile.filesp, sizeof oldfn);
    stccpy(usingfile.filesp, path.c_str(), sizeof usingfile.filesp);
    const unsigned char olds = outlevs.s_outlev;
    if (outlevs.s_outlev < 3) outlevs.s_outlev = 3;
    const int rc = syssave_mode(1, 1, 1, 0, 2, 0600);
    outlevs.s_outlev = olds;
    std::memcpy(usingfile.filesp, oldfn, sizeof oldfn);
    return rc;
}

}  // namespace

datacopy::~datacopy() {
    if (path_.empty()) return;
    ::unlink(path_.c_str());
    --live_;
}

int datacopy::keep() {
    path_ = privtmpfile();
    if (path_.empty()) return privdir_refused();
    memory_ = memlimits.totalmemory;
    updata_ = datastate.updata;
    const char* fn = macptr("S_FN");
    const char* fd = macptr("S_FNDATE");
    fn_ = fn ? fn : "";
    fndate_ = fd ? fd : "";
    const int rc = writecopy(path_);
    putmarks();  // the save marked the data as the copy's
    if (rc != 0) {
        ::unlink(path_.c_str());
        path_.clear();
    } else {
        ++live_;
    }
    return rc;
}

void datacopy::putmarks() const {
    macerase("S_FN");
    macerase("S_FNDATE");
    if (!fn_.empty()) macresave("S_FN", fn_.c_str());
    if (auto f = frontend().update_datafile_name) f(fn_.c_str());
    if (!fndate_.empty()) macresave("S_FNDATE", fndate_.c_str());
    datastate.updata = updata_;
}

int datacopy::putback() {
    if (path_.empty()) return 0;
    // The load runs with a break parked and the command line and file name
    // of the reader kept.
    const std::uint32_t pending = breakflags.stopflag.exchange(0);
    int rc = 0;
    {
        tokpos_guard keeptok;
        char oldfn[sizeof usingfile.filesp];
        std::memcpy(oldfn, usingfile.filesp, sizeof oldfn);
        psvhdr h{};
        h.memory = memory_;
        stccpy(h.tmpfile, path_.c_str(), sizeof h.tmpfile);
        rc = loadquietly(h);
        std::memcpy(usingfile.filesp, oldfn, sizeof oldfn);
    }
    if (pending != 0) breakflags.stopflag.store(pending);
    if (rc != 0) return rc;
    putmarks();
    dataset.i_nvar = dataset.nvar;
    return 0;
}

int read_replacing(bool replaces_unchanged, const std::function<int()>& reader) {
    if (dataset.nvar == 0 && dataset.nobs == 0) return reader();
    // A reader that replaces unchanged data without clear gets its copy
    // whenever data are in memory (when they have changed it refuses at
    // once, without dropping them).
    if (!replaces_unchanged && !lookforclear()) return reader();
    datacopy copy;
    if (const int rc = copy.keep(); rc != 0) return rc;
    int rc = 0;
    try {
        rc = reader();
    } catch (const std::bad_alloc&) {
        // Out of memory part way (the reader's blocks are given back by
        // now): the data are put back before the memory error is reported.
        copy.putback();
        throw;
    }
    if (rc != 0) copy.putback();
    return rc;
}

int syspreserve(int writedata) {
    if (levelstate.psvfctr != -1) return error(621);
    const std::int32_t n = tmpctr.tmpfctr;
    psvhdr h{};
    h.memory = memlimits.totalmemory;
    h.updata = datastate.updata;
    h.written = h.written2 = static_cast<unsigned char>(writedata ? 1 : 0);
    if (const char* d = macptr("S_FNDATE")) stccpy(h.fndate, d, sizeof h.fndate);
    char scratch[kTmpfnSize];
    mktmpfn(scratch);  // advances the counter as every temporary file does
    if (writedata) {
        const std::string path = privtmpfile();
        if (path.empty()) return privdir_refused();
        stccpy(h.tmpfile, path.c_str(), sizeof h.tmpfile);
    }
    if (savehdr(n, h) != 0) return error(950);
    int rc = 0;
    if (writedata) rc = writecopy(h.tmpfile);
    levelstate.psvfctr = n;
    putback(n);
    if (rc != 0) {
        rmhdr();
        levelstate.psvfctr = -1;
    }
    return rc;
}

int preserve() {
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .uable = perm_notallowed, .opable = perm_allowed}); rc != 0) return rc;
    const int changed = findopt("changed", 2, 0) == 1;
    if (const int rc = chkopt(); rc != 0) return rc;
    return syspreserve(!changed);
}

namespace {

int restore_work(int how) {
    const bool isnot = (how & 2) != 0;
    const bool keep = (how & 4) != 0;
    if (levelstate.psvfctr == -1) return error(622);
    const psvhdr h = rstrhdr(levelstate.psvfctr, !isnot);
    int rc = 0;
    if (!isnot) {
        if (h.written) rc = loadquietly(h);
        putback(levelstate.psvfctr);
        datastate.updata = h.updata;
    }
    if (keep) return rc;
    if (h.written) ::unlink(h.tmpfile);
    rmhdr();
    levelstate.psvfctr = -1;
    return rc;
}

}  // namespace

int restore(int how) {
    if (how == 0) {
        if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed,
                                  .oable = perm_notallowed, .uable = perm_notallowed,
                                  .opable = perm_allowed}); rc != 0) return rc;
        const int isnot = findopt("not", 3, 0) == 1;
        const int keep = isnot ? 0 : findopt("preserve", 4, 0) == 1;
        if (const int rc = chkopt(); rc != 0) return rc;
        how = 1 | (isnot ? 2 : 0) | (keep ? 4 : 0);
    }
    return restore_work(how);
}

void install_level_restore() { levelhooks().restore = restore; }

void register_builtins_preserve(builtin_binder& b) {
    b.bind("preserve", preserve);
    b.bind("restore", restore);
}

}  // namespace talvo
