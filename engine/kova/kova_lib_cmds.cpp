// The Kova library and housekeeping commands: kova mlib, kova mosave,
// kova describe using, kova clear, kova memory and kova which,
// the discard and memory-clearing entry points of the host, and the
// registration of their command words.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>
#include <cstring>
#include <string>

#include "engine/core/autoload.h"
#include "engine/core/base/breakflags.h"
#include "engine/core/base/fileexists.h"
#include "engine/core/base/results.h"
#include "engine/core/base/settings.h"
#include "engine/core/base/workdir.h"
#include "engine/core/builtin_table.h"
#include "engine/core/levels.h"
#include "engine/core/programs.h"
#include "engine/core/settings/memory_settings.h"
#include "engine/data/file_open.h"
#include "engine/files/replace_file.h"
#include "engine/kova/builtins/kova_bis.h"
#include "engine/kova/builtins/kova_rtfile.h"
#include "engine/kova/compiler/kova_library.h"
#include "engine/kova/compiler/kova_mlib.h"
#include "engine/kova/compiler/kova_object.h"
#include "engine/kova/kova_objcmds.h"
#include "engine/kova/vm/kova_values.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/net/pathjoin.h"
#include "engine/net/sysdir.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Library names may use the reserved prefix "lkova".
bool mlib_official_mode = false;

// Consumes the token it tests, so it belongs after the command has read the words it takes; its
// callers answer a leftover word with 198.
bool nothingfollows() { return gettok(prsestd)[0] == '\0'; }

// The first named matrix that is not in use, or null. A matrix without a
// name is held by a pointer cell or a structure member: it goes when its
// holder releases it, never before (freeing it here would free it twice).
mobjdf* freematrix() {
    // The walk stops at the first hit and keeps no pointer across a removal, so the caller may
    // free the result and simply call again.
    for (mobjdf* m = mo_nextmat(nullptr); m; m = mo_nextmat(m))
        if (m_isvisible(m) && !kova_inuse(m)) return m;
    return nullptr;
}

}  // namespace

// Drops the functions marked by vkind, the ones kova describe shows as "auto", unless something
// besides the function table still refers to them (refcount above 1). Matrices and functions with
// vkind 0 stay.
void kova_discard() {
    for (mobjdf* f = mo_nextfcn(nullptr); f;) {
        // The successor is fetched while f still exists; after mo_freefcn the walk could no longer
        // start from f.
        mobjdf* next = mo_nextfcn(f);
        if (f->vkind && f->refcount <= 1) mo_freefcn(f);
        f = next;
    }
}

// Works in two stages. The first removes only what nobody uses and may run while Kova code is
// active; the second, at depth 0 only, removes what is left without looking at the use counts.
// Functions with adoflag survive both. The command, after its syntax check, and kova_is_free_u
// both end here.
int kova_clear_u() {
    // After each removal the scan starts again: a removal can free others.
    while (mobjdf* m = freematrix()) mo_free(m);
    for (mobjdf* f = mo_nextfcn(nullptr); f;) {
        mobjdf* next = mo_nextfcn(f);
        if (!f->adoflag && f->refcount <= 1) mo_freefcn(f);
        f = next;
    }
    // With no Kova statement running, the counts need no longer be respected: mo_free_force also
    // takes the unnamed and in-use matrices that freematrix passes over. At a greater depth this
    // would pull objects from under the running code, so the stage is skipped.
    if (kovarun.kova_xeq_depth == 0) {
        while (mobjdf* m = mo_nextmat(nullptr)) mo_free_force(m);
        // The same walk as above without the refcount test; adoflag is the one thing that still
        // keeps a function.
        for (mobjdf* f = mo_nextfcn(nullptr); f;) {
            mobjdf* next = mo_nextfcn(f);
            if (!f->adoflag) mo_freefcn(f);
            f = next;
        }
    }
    // Both resets run at every depth, and only after the removals, so they see the object tables
    // in their final state.
    m_rtfidx_reset();
    mo_reinit();
    return 0;
}

// True only when clearing would lose nothing the user made: no code running, no matrix at all, and
// no function left once the discards are done. The discards are a side effect that remains even
// when the last test then answers false, so this is more than a query.
bool preptoclearkova() {
    if (kovarun.kova_xeq_depth > 0 || mo_nextmat(nullptr)) return false;
    discardal();
    kova_discard();
    // Tested after the discards, since functions that were merely loaded automatically should not
    // count as a reason to refuse.
    return mo_nextfcn(nullptr) == nullptr;
}

// Answers the host's question whether Kova memory can go: 0 means it is empty or has just been
// cleared, 4 means refused, with the reason printed. One matrix left in memory is enough for the
// refusal, while idle automatically loaded functions are quietly dropped.
int kova_is_free_u() {
    if (kovarun.kova_xeq_depth > 0) return kova_errline("no; Kova is running\n", 4);
    if (!kova_has_any_memory()) return 0;
    if (preptoclearkova()) return kova_clear_u();
    // The 0 given here is not used; the line after it supplies the return code for both messages.
    kova_errline("no; Kova has not been cleared\n", 0);
    return kova_errline("(type -kova clear- to clear Kova)\n", 4);
}

namespace {

int kova_clear() { return nothingfollows() ? kova_clear_u() : error(198); }

// One m_getsum snapshot feeds both the table and the saved results, so the two agree. Earlier
// saved results are cleared only after the syntax check, so a mistyped command leaves them alone.
int kova_memory() {
    if (!nothingfollows()) return error(198);
    retval_clear();
    msumdf s;
    m_getsum(&s);
    // The widths have to match those in row: 2 blanks, a label of 23 and a count of 9 end at
    // column 34, where the "#" stands; 4 more blanks and 15 digits end at column 53, as does
    // "bytes". The rule, 2 blanks and 51 dashes, ends there too. Change one and the others must
    // follow.
    kova_out(1, std::string(33, ' ') + "#" + std::string(14, ' ') + "bytes\n");
    const auto rule = [] {
        kova_out(1, "  ");
        spouttmlat(1, "{hline 51}\n");
    };
    // A null n means the line has no count; 13 blanks (9 for the number, 4 for the gap) then keep
    // the bytes column in place. Only the overhead line uses this.
    const auto row = [](const char* label, const std::int32_t* n, std::uint64_t bytes) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "  %-23s", label);
        kova_out(1, buf);
        if (n) {
            std::snprintf(buf, sizeof buf, "%9s    ", kova_commas(static_cast<std::uint64_t>(*n)).c_str());
            kova_out(0, buf);
        } else {
            kova_out(0, std::string(13, ' '));
        }
        std::snprintf(buf, sizeof buf, "%15s\n", kova_commas(bytes).c_str());
        kova_out(0, buf);
    };
    rule();
    row("autoloaded functions", &s.nauto, s.autobytes);
    row("ado functions", &s.nado, s.adobytes);
    row("defined functions", &s.ndefined, s.definedbytes);
    kova_out(1, "\n");
    row("matrices & scalars", &s.nvalues, s.valuebytes);
    kova_out(1, "\n");
    row("overhead", nullptr, s.overhead);
    rule();
    row("total", &s.nobjects, s.total);
    retval_set_scalar("Nf_al", s.nauto);
    retval_set_scalar("Nf_ado", s.nado);
    retval_set_scalar("Nf_def", s.ndefined);
    retval_set_scalar("Nm", s.nvalues);
    retval_set_scalar("Ntotal", s.nobjects);
    // The byte sums are 64-bit integers and are saved as doubles, which hold whole numbers exactly
    // up to 2 to the 53rd.
    retval_set_scalar("Mf_al", static_cast<double>(s.autobytes));
    retval_set_scalar("Mf_ado", static_cast<double>(s.adobytes));
    retval_set_scalar("Mf_def", static_cast<double>(s.definedbytes));
    retval_set_scalar("Mm", static_cast<double>(s.valuebytes));
    retval_set_scalar("Moh", static_cast<double>(s.overhead));
    retval_set_scalar("Mtotal", static_cast<double>(s.total));
    return 0;
}

// A function name with an optional "()" and nothing after it.
int fcnname(std::string* name) {
    // Kept as a string of its own, because the gettok calls below go on to read other tokens.
    const std::string t = gettok(prsestd);
    if (t.empty()) return error(198);
    if (int rc = chkname(t.c_str(), 1)) return rc;
    *name = t;
    // The next character is only peeked at, so after a bare "f" a following comma is left for the
    // caller. "f" and "f()" give the same name; "f(" followed by anything but ")" is 198.
    if (gettok_next_char() == '(') {
        gettok(prsestd);
        if (std::strcmp(gettok(prsestd), ")") != 0) return error(198);
    }
    return 0;
}

// Built-in functions are looked up first, so a built-in is reported even if a library holds a
// function of the same name. Nothing found gives 111.
int kova_which() {
    std::string name;
    if (int rc = fcnname(&name)) return rc;
    if (!nothingfollows()) return error(198);
    if (m_findbuiltin(name.c_str()) >= 0) {
        kova_out(1, "  " + name + "():  built-in\n");
        return 0;
    }
    std::string where;
    if (m_autosearch(name.c_str(), &where)) {
        kova_out(1, "  " + name + "():  " + where + "\n");
        return 0;
    }
    // The break is tested before the message, so that a search cut short by the user is not
    // reported as a function that does not exist.
    if (const int b = breakpending()) return b;
    return kova_errline("function " + name + "() not found\n", 111);
}

}  // namespace

// ---- library commands

// The library-name check: 0, or 198 after its message.
int chklibname(const std::string& name) {
    // Only the part after the last slash is judged: "sub/lfoo" is checked as "lfoo", and a name
    // ending in a slash has an empty base and is refused. The messages still show the full name.
    const std::size_t slash = name.find_last_of('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (base.empty() || base[0] != 'l') {
        kova_errline(name + " invalid .mlib library name;\n", 0);
        return kova_errline("library names must start with letter lowercase l\n", 198);
    }
    // "lkova" and "lkovax" are both refused outside the official mode; "lkov" passes, since it is
    // shorter than the prefix.
    if (!mlib_official_mode && base.compare(0, 5, "lkova") == 0) {
        kova_errline(name + " invalid .mlib library name;\n", 0);
        return kova_errline("prefix lkova reserved for official libraries\n", 198);
    }
    return 0;
}

namespace {

// Options after a comma (none when the line ends): 0 or a return code.
int options() {
    // Cleared before the early return, so that on a line without a comma the later findopt calls
    // do not meet options of a previous command.
    optl.noptn = 0;
    const char* t = gettok(prsestd);
    if (t[0] == '\0') return 0;
    if (std::strcmp(t, ",") != 0) return error(198);
    prsperm.opable = perm_allowed;
    return proption();
}

// The file of name (or dir joined with it) with its suffix, "~" expanded.
std::string libpath(const std::string& dir, const std::string& name, const char* suffix) {
    // The suffix is added after joining and the home directory is expanded last, on the complete
    // path. An empty dir leaves the name as it stands, relative to the current directory.
    std::string p = name;
    if (!dir.empty()) {
        char d[kKovaSearchPath];
        stccpy(d, dir.c_str(), sizeof d);
        mapdirname(d);
        p = pathjoined(d, name.c_str());
    }
    p += suffix;
    char buf[kKovaSearchPath];
    stccpy(buf, p.c_str(), sizeof buf);
    prochome(buf, sizeof buf, 1);
    return buf;
}

// An existing file needs replace and is erased; a missing one with replace
// gets a note. 0 or a return code.
// Starts a new library file at path through the replacing writer: a file
// it replaces stays until the new one is complete. 0 or a return code
// (reported).
int newlibrary(replacefile& out, const std::string& path, bool replace, bool single) {
    if (int rc = replace_check(path.c_str(), replace, 0)) return rc;
    // open answers a descriptor or a negated return code, hence the change of sign. Whoever calls
    // newlibrary must still call out.commit() to finish the file.
    if (const int fd = out.open(path, kOpenPublic); fd < 0) return -fd;
    return mlib_create(out.fd(), single);
}

// The paragraph directives let a long path wrap, with the continuation lines indented by 4.
void created(const std::string& path) {
    spouttmlat(1, "{p 0 4}\n", ("(file " + path + " created)\n").c_str(), "{p_end}\n");
}

// Closes a descriptor on whichever return leaves the scope; a negative one is ignored. It must not
// be copied, as each copy would close the same descriptor.
struct fdcloser {
    int fd;
    ~fdcloser() {
        if (fd >= 0) ::close(fd);
    }
};

// Name, options and library prefix are all checked before a file is touched, so a rejected command
// changes nothing on disk.
int mlib_createcmd() {
    const std::string name = gettok(prsestd);
    if (int rc = chkname(name.c_str(), 1)) return rc;
    if (int rc = options()) return rc;
    const int replace = findopt("replace", 7, 0);
    char dir[kKovaSearchPath] = {};
    findargasis("dir", 3, dir, sizeof dir);
    if (int rc = chkopt()) return rc;
    if (int rc = chklibname(name)) return rc;
    const std::string path = libpath(dir, name, ".mlib");
    replacefile out;
    if (int rc = newlibrary(out, path, replace != 0, false)) return rc;
    // The commit comes before kovarehash, which can only find the library once it stands under its
    // final name.
    if (int rc = out.commit()) return rc;
    created(path);
    // The new library joins the search list at once.
    kovarehash();
    return 0;
}

// Adds functions that are in memory to an existing library. The list parser shared with kova drop
// and kova describe reads both the names and the options, which is why options() is not called
// here.
int mlib_addcmd() {
    const std::string name = gettok(prsestd);
    if (int rc = chkname(name.c_str(), 1)) return rc;
    mparsedf list;
    // needname refuses an empty list, which would otherwise stand for everything in memory; nomat
    // refuses an element without "()".
    list.needname = 1;
    list.nomat = 1;
    if (int rc = mparseinit(&list)) return rc;
    if (int rc = mparse(&list)) return rc;
    char dir[kKovaSearchPath] = {};
    findargasis("dir", 3, dir, sizeof dir);
    if (int rc = chkopt()) return rc;
    if (int rc = chklibname(name)) return rc;
    auto lib = std::make_unique<mlibdf>();
    // With dir() the exact file is opened and no search is made; without it the bare name is
    // looked for along the ado path.
    const int fd = dir[0] ? mlib_init(lib.get(), libpath(dir, name, ".mlib").c_str(), 1, false)
                          : mlib_init(lib.get(), name.c_str(), 1, true);
    if (fd < 0) return -fd;
    fdcloser closer{fd};
    // The whole list is checked before the first write, so one name already present stops the
    // command with the library unchanged.
    for (const mobjdf* f : list.items)
        if (mlib_search(lib.get(), f->name)) return kova_errline(std::string(f->name) + "() already in library\n", 110);
    int n = 0;
    // Functions are written one at a time: if one fails, those before it remain in the library and
    // no count is printed.
    for (mobjdf* f : list.items) {
        if (int rc = mlib_add(fd, lib.get(), f)) return rc;
        ++n;
    }
    kova_out(1, "(" + std::to_string(n) + " function" + (n == 1 ? "" : "s") + " added)\n");
    return 0;
}

int kova_mlib() {
    const std::string w = gettok(prsestd);
    if (w.empty()) return error(198);
    if (w == "create") return mlib_createcmd();
    if (w == "add") return mlib_addcmd();
    // query and index print the same list; index rebuilds it first and says "now".
    const bool index = w == "index";
    if (index || cmdcmp(w.c_str(), "query", 1)) {
        if (!nothingfollows()) return error(198);
        if (index) kovarehash();
        kova_out(1, std::string(".mlib libraries to be searched are") + (index ? " now" : "") + "\n    " + kovaset.m_libpath + "\n");
        return 0;
    }
    if (w == "OFFICIAL" || w == "USER") {
        if (!nothingfollows()) return error(198);
        // The mode outlives the command: chklibname goes by it until OFFICIAL or USER is given
        // again.
        mlib_official_mode = w == "OFFICIAL";
        return 0;
    }
    return kova_errline(w + ":  invalid mlib subcommand\n", 198);
}

// Builds a one-function library in three steps: newlibrary writes an empty header, mlib_init opens
// that file again to get its directory, and mlib_add appends the function. Only then is the file
// committed.
int kova_mosave() {
    std::string name;
    if (int rc = fcnname(&name)) return rc;
    if (int rc = options()) return rc;
    const int replace = findopt("replace", 7, 0);
    char dir[kKovaSearchPath] = {};
    findargasis("dir", 3, dir, sizeof dir);
    if (int rc = chkopt()) return rc;
    mobjdf* f = mo_findfcn(name.c_str(), nullptr);
    // A function with adoflag is treated as absent, as in the name lists.
    if (!f || f->adoflag) return kova_errline(name + "() not found\n", 111);
    const std::string path = libpath(dir, name, ".mo");
    replacefile out;
    if (int rc = newlibrary(out, path, replace != 0, true)) return rc;
    auto lib = std::make_unique<mlibdf>();
    // Until the commit the new file lives under the writer's temporary name, so that is the one to
    // open; an empty temporary name means the writer works on path itself.
    const int fd = mlib_init(lib.get(), out.tmpname().empty() ? path.c_str() : out.tmpname().c_str(), 1, false);
    int rc = fd < 0 ? -fd : mlib_add(fd, lib.get(), f);
    // close can report a write error that came late, so its failure counts as one, unless an
    // earlier error is already held in rc. The descriptor is closed even when mlib_add failed.
    if (fd >= 0 && ::close(fd) != 0 && rc == 0) rc = fierr(693, path.c_str());
    // Leaving before the commit keeps a file that was to be replaced.
    if (rc) return rc;
    if ((rc = out.commit()) != 0) return rc;
    created(path);
    return 0;
}

}  // namespace

// Reached from kova_describe once it has read the word "using"; what remains on the line must be
// one file name and nothing else.
int kova_describe_using() {
    char name[500];
    if (gettokfn(name) != 0 || name[0] == '\0') return experr(nullptr, 0, "filename", 0);
    if (const char* t = gettok(prsestd); t[0] != '\0') return experr(t, 0, "nothing", 0);
    char path[kKovaSearchPath];
    if (!srchado(name, "mlib", 1, path, sizeof path)) return kova_errline(std::string(name) + ".mlib not found\n", 601);
    auto lib = std::make_unique<mlibdf>();
    const int fd = mlib_init(lib.get(), path, 0, false);
    if (fd < 0) return -fd;
    fdcloser closer{fd};
    std::vector<mlibeldf> members;
    // All headers are read before anything is printed, so an unreadable member gives its error
    // without half a table, and the list can be sorted.
    for (int i = 0; i < lib->count; ++i) {
        mlibeldf h;
        if (int rc = mlib_nmbr(fd, lib.get(), i, &h)) return rc;
        members.push_back(h);
    }
    const int n = lib->count;
    kova_out(1, "(library contains " + std::to_string(n) + " member" + (n == 1 ? "" : "s") + ")\n");
    if (n == 0) return 0;
    // strcmp compares bytes, so capital letters sort before small ones.
    std::sort(members.begin(), members.end(),
              [](const mlibeldf& a, const mlibeldf& b) { return std::strcmp(a.name, b.name) < 0; });
    kova_describe_head(false);
    for (const mlibeldf& h : members) {
        // "*" marks a member older than the oldest release supported and "**" one newer than this
        // release; both limits themselves count as supported. The mark follows the "()".
        const char* mark = h.release < kKovaOldestRelease ? "*" : h.release > kKovaRelease ? "**" : "";
        if (const int b = kova_describe_line(kova_commas(static_cast<std::uint64_t>(h.bytes)),
                                             kova_fcntype(h.cols, h.eltype, true), h.name, std::string("()") + mark))
            return b;
    }
    kova_rule();
    return 0;
}

// The words are bound to the functions that check the syntax; kova_clear_u and kova_is_free_u take
// no command line and are called directly.
void register_builtins_kova_library(builtin_binder& b) {
    b.bind("kova_clear", kova_clear);
    b.bind("kova_memory", kova_memory);
    b.bind("kova_which", kova_which);
    b.bind("kova_mlib", kova_mlib);
    b.bind("kova_mosave", kova_mosave);
}

// Hands the host its two entry points as function pointers, so the core can discard functions or
// ask for the memory without calling this code by name.
void kova_housekeeping_install() {
    levelhooks().kova_discard = kova_discard;
    memhooks.kova_is_free_hook = kova_is_free_u;
}

}  // namespace talvo
