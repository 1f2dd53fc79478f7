// The ado-file autoloader: finding <word>.ado (or .class) along the ado
// path, saving the interpreter state in a type-12 object while the file runs
// quietly, putting it back, evicting the least recently used ado-files when
// their total size passes adosize, and the path searches (srchado, srchado2,
// srchplugin) with their helpers.
#include "engine/core/autoload.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/cmdloop.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/fileexists.h"
#include "engine/core/levels.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/pathlayer.h"
#include "engine/core/programs.h"
#include "engine/core/sysdirs.h"
#include "engine/core/base/workdir.h"
#include "engine/lang/lexical.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/net/path_suffix.h"
#include "engine/net/sysdir.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

// Turns an unknown command word into a defined program by finding its file, running it and
// checking what it defined. autoload drives the rest: srchado leaves the file in usingfile.filesp,
// alprolog stores the interpreter state and makes that file the command line, godo runs it, and
// alepilog puts everything back and calls rmoldal. The two state functions must be paired at the
// same level, because the level number names the stored object. The searches split S_ADO with extr
// and try each element as a directory, then with the letter subdirectory.
adoloaddf adoload;

namespace {

// The interpreter state saved while an ado-file loads; the command line
// follows it in the same payload.
struct alstatedf {
    // Load stamp that was in force before this load. A nested load saves its outer file's stamp
    // here, so the outer file goes on stamping its programs correctly afterwards.
    std::int32_t ldtime;
    std::uint8_t clsflag;
    std::uint8_t ugetflg;
    std::uint8_t ugotflg;
    // Tokenizer positions: offsets into console, or -1 with the pointer
    // kept as it was when it pointed elsewhere.
    std::int64_t c_off;
    std::int64_t lc_off;
    char* c_raw;
    char* lc_raw;
    // The three arrays are copied whole, by the size of this struct when saving and by the size of
    // the live array when restoring, so their lengths must stay equal to those of the originals.
    char token[504];
    char pgmclass[33];
    char cmd[33];
};

// Bytes kept beyond the command line's length.
constexpr int kLineExtra = 11;

void level_name(int level, char* buf, std::size_t size) { std::snprintf(buf, size, "%d", level); }

// Gives the distance from the start of console, so a pointer 5 characters in becomes 5. Null and
// pointers outside the conslen bytes give -1, which tells from_offset to use the raw pointer
// instead.
std::int64_t console_offset(const char* p) {
    if (!p || !curcmd.console || p < curcmd.console || p >= curcmd.console + curcmd.conslen) return -1;
    return p - curcmd.console;
}

// Applies the offset to the present curcmd.console, so a saved position stays right even if the
// buffer's address has changed since.
char* from_offset(std::int64_t off, char* raw) { return off < 0 ? raw : curcmd.console + off; }

// Copies path into buf (size bytes) with "~" expanded; false when it does
// not fit.
bool expanded(const std::string& path, char* buf, std::size_t size) {
    // The terminating null needs a byte too: a 500-byte buffer takes at most 499 characters.
    if (path.size() >= size) return false;
    std::memcpy(buf, path.c_str(), path.size() + 1);
    return path[0] != '~' || prochome(buf, size, 1) == 0;
}

// A file that exists, expanded into buf.
bool found_file(const std::string& path, char* buf, std::size_t size) {
    // buf is written before the existence test, so after a failure it may hold the candidate that
    // was not found.
    return !path.empty() && expanded(path, buf, size) && realfileexists(buf);
}

// The file name of name and ext.
std::string file_name(const char* name, const char* ext) {
    std::string f = name;
    if (ext && *ext) {
        f += '.';
        f += ext;
    }
    return f;
}

}  // namespace

int unrecognized_command(const char* word, const char* tail) {
    spoutat(3, "unrecognized command:  ", word, tail);
    return 199;
}

// ------------------------------------------------------------ path search

const char* quoted_path_element(const char* p, std::string& el) {
    if (*p == '"') {
        const char* q = std::strchr(p + 1, '"');
        if (!q) q = p + std::strlen(p);
        el.assign(p + 1, q);
        return *q ? q + 1 : q;
    }
    if (p[0] != '`' || p[1] != '"') return nullptr;
    el.clear();
    // Only the outermost closing pair ends the element. In `"a `"b"' c"' the depth goes 1, 2, 1, 0
    // and the text is a `"b"' c, inner quotes kept.
    int depth = 1;
    const char* q = p + 2;
    for (; *q; ++q) {
        if (q[0] == '`' && q[1] == '"') {
            ++depth;
            // Adds the first character of the pair and steps on; the common line at the end of the
            // loop adds the second, so a pair is never read as two separate characters.
            el += *q++;
        } else if (q[0] == '"' && q[1] == '\'') {
            if (--depth == 0) break;
            el += *q++;
        }
        el += *q;
    }
    return *q ? q + 2 : q;
}

// Unquoted elements keep blanks before the semicolon, while blanks after a quoted one are skipped.
// An empty element between two semicolons is returned as empty text and does not end the list.
const char* extr(const char* p, std::size_t extlen, char* el) {
    if (!p) return nullptr;
    while (*p == ' ') ++p;
    if (*p == '\0') return nullptr;
    std::string e;
    if (const char* after = quoted_path_element(p, e)) {
        p = after;
    } else {
        const char* q = p;
        while (*q && *q != ';') ++q;
        e.assign(p, q);
        p = q;
    }
    while (*p == ' ') ++p;
    if (*p == ';') ++p;
    // The first test keeps the unsigned subtraction from wrapping. With extlen 3 an element may
    // have 461 characters; a longer one gives null, which also ends the search loops of the
    // callers.
    if (extlen > kAdoElementMax || e.size() > kAdoElementMax - extlen) return nullptr;
    std::memcpy(el, e.c_str(), e.size() + 1);
    return p;
}

int srchado(const char* name, const char* ext, int n, char* path, std::size_t size) {
    return srchado2(name, ext, nullptr, n, path, size);
}

// Counts matches in path order until the n-th. One element can supply two matches, one in the
// directory itself and one in its letter subdirectory, but ext1 and ext2 in the same directory
// count once, with ext1 preferred. The subdirectory is derived from the ext1 name for both.
int srchado2(const char* name, const char* ext1, const char* ext2, int n, char* path,
             std::size_t size) {
    std::string ado(kAdoPathMax + 1, '\0');
    macuseshort("S_ADO", ado.data(), static_cast<int>(ado.size()));
    if (ado[0] == '\0') return 0;
    const std::string f1 = file_name(name, ext1);
    const std::string f2 = ext2 ? file_name(name, ext2) : std::string();
    // The longer extension sets the limit on elements, so that either name fits.
    const std::size_t extlen = std::max(ext1 ? std::strlen(ext1) : 0, ext2 ? std::strlen(ext2) : 0);
    char sub[8];
    pathgetadosubdir(f1.c_str(), sub);
    char el[kSysdirSize];
    int matches = 0;
    for (const char* p = extr(ado.c_str(), extlen, el); p; p = extr(p, extlen, el)) {
        mapdirname(el);
        // The file name is appended directly to el, so the mapped element has to end with its own
        // separator.
        for (const std::string& dir : {std::string(el), std::string(el) + sub + "/"}) {
            if (found_file(dir + f1, path, size) || (ext2 && found_file(dir + f2, path, size))) {
                if (++matches == n) return 1;
            }
        }
    }
    return 0;
}

int srchplugin(const char* name, const char* ext) {
    std::string ado(kAdoPathMax + 1, '\0');
    macuseshort("S_ADO", ado.data(), static_cast<int>(ado.size()));
    const std::string f = file_name(name, ext);
    const std::size_t extlen = ext ? std::strlen(ext) : 0;
    char sub[8];
    pathgetadosubdir(f.c_str(), sub);
    char el[kSysdirSize];
    // Codewords are mapped, so that a directory named like one in the
    // working directory does not shadow the installed plug-ins.
    for (const char* p = extr(ado.c_str(), extlen, el); p; p = extr(p, extlen, el)) {
        mapdirname(el);
        if (found_file(std::string(el) + f, usingfile.filesp, sizeof usingfile.filesp)) return 1;
        if (found_file(std::string(el) + sub + "/" + f, usingfile.filesp, sizeof usingfile.filesp)) return 1;
    }
    // found_file leaves its last failed candidate here, so it is cleared to keep callers from
    // taking it for a result.
    usingfile.filesp[0] = '\0';
    return 0;
}

int realfilenotro(const char* name) {
    if (!name || !*name) return 0;
    // Neither creation nor truncation is requested, so the test leaves an existing file's contents
    // alone and a missing file gives 0.
    const int fd = macopen(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return 0;
    ::close(fd);
    return 1;
}

// --------------------------------------------------------- saving the state

int alprolog(int level, int clsflag) {
    char nm[16];
    level_name(level, nm, sizeof nm);
    const std::size_t len = curcmd.console ? std::strlen(curcmd.console) : 0;
    // The payload is the state struct, then the command line, then the spare bytes.
    void* p = dmadd(nm, kDmAdoState, static_cast<int>(len) + kLineExtra,
                    sizeof(alstatedf) + len + kLineExtra);
    if (!p) {
        spoutat(3, "...meaning insufficient memory to load ado-file\n");
        return 0;
    }
    alstatedf st{};
    st.ldtime = pgmdef.sysldtime;
    st.clsflag = pgmdef.reading_cls_pgm;
    // The tokenizer state and the command line must be captured before console is overwritten and
    // settok is called below.
    tokholddf hold;
    borrow_gettok(&hold);
    st.ugetflg = hold.ugetflg;
    st.ugotflg = hold.ugotflg;
    st.c_off = console_offset(hold.c_ptr);
    st.lc_off = console_offset(hold.lc_ptr);
    st.c_raw = hold.c_ptr;
    st.lc_raw = hold.lc_ptr;
    std::memcpy(st.token, hold.token, sizeof st.token);
    std::memcpy(st.pgmclass, pgmrun.sys_pgmclass, sizeof st.pgmclass);
    std::memcpy(st.cmd, curcmd.cmd, sizeof st.cmd);
    // Copied bytewise, so the payload needs no particular alignment; alstatedf must stay trivially
    // copyable.
    std::memcpy(p, &st, sizeof st);
    char* line = static_cast<char*>(p) + sizeof st;
    // The zeroed spare bytes also terminate the line, which is copied without its null.
    std::memset(line, 0, len + kLineExtra);
    if (len) std::memcpy(line, curcmd.console, len);

    // Every program the file defines becomes a subprogram of the word.
    stccpy(pgmrun.sys_pgmclass, curcmd.cmd, sizeof pgmrun.sys_pgmclass);
    const std::string quoted = "\"" + std::string(usingfile.filesp) + "\"";
    stccpy(curcmd.console, quoted.c_str(), static_cast<std::size_t>(curcmd.conslen));
    settok(curcmd.console);
    pgmdef.reading_cls_pgm = clsflag ? 1 : 0;
    // Stamps this load with the current clock; alepilog later hands the same stamp to rmoldal as
    // the one to spare.
    pgmdef.sysldtime = cmdloop.sysclock;
    return 1;
}

int alepilog(int level) {
    char nm[16];
    level_name(level, nm, sizeof nm);
    void* p = dmfind0(nm, kDmAdoState);
    if (!p) {
        pgmdef.sysldtime = 0;
        return 0;
    }
    alstatedf st;
    std::memcpy(&st, p, sizeof st);
    const char* line = static_cast<const char*>(p) + sizeof st;
    // line points into the stored object, so it must be copied out before dmrm.
    stccpy(curcmd.console, line, static_cast<std::size_t>(curcmd.conslen));
    dmrm(p);
    tokholddf hold;
    hold.c_ptr = from_offset(st.c_off, st.c_raw);
    hold.lc_ptr = from_offset(st.lc_off, st.lc_raw);
    hold.ugetflg = st.ugetflg;
    hold.ugotflg = st.ugotflg;
    std::memcpy(hold.token, st.token, sizeof hold.token);
    return_gettok(&hold);
    std::memcpy(pgmrun.sys_pgmclass, st.pgmclass, sizeof pgmrun.sys_pgmclass);
    std::memcpy(curcmd.cmd, st.cmd, sizeof curcmd.cmd);
    // Must run before sysldtime is restored, since until then it still holds the stamp of the file
    // just loaded.
    rmoldal(pgmdef.sysldtime);
    pgmdef.reading_cls_pgm = st.clsflag;
    pgmdef.sysldtime = st.ldtime;
    return 1;
}

// ----------------------------------------------------------------- eviction

void rmoldal(std::int32_t keep) {
    // Each pass recomputes the total, picks one victim and removes it, until the total is below
    // the limit or no candidate is left.
    for (;;) {
        std::uint64_t total = 0;
        void* best = nullptr;
        // Starting from the present clock with a strict comparison leaves out programs last used
        // at this very tick.
        std::int32_t bestclock = cmdloop.sysclock;
        // The class group being scanned.
        bool ingroup = false;
        bool group_inuse = false;
        std::int32_t group_clock = 0;
        for (void* p = dmnext(nullptr, nullptr, kDmProgram, nullptr); p;
             p = dmnext(p, nullptr, kDmProgram, nullptr)) {
            const pgmdf* h = pgmhdr(p);
            // A zero stamp marks a program that did not come from an ado-file; it is neither
            // counted nor evicted.
            if (h->ldtime == 0) continue;
            total += dm_used(p);
            if (!h->clspgm) {
                ingroup = false;
                // Subprograms, which have an owner, add to the total but are never chosen
                // themselves.
                if (h->owner[0] == '\0' && !h->inuse && h->lastuse < bestclock) {
                    best = p;
                    bestclock = h->lastuse;
                }
                continue;
            }
            if (!ingroup) {
                ingroup = true;
                group_inuse = false;
                group_clock = h->lastuse;
            }
            // A class group is as recent as its latest used member: last uses of 40, 75 and 60
            // give 75. One member in use protects the whole group.
            if (h->lastuse > group_clock) group_clock = h->lastuse;
            if (h->inuse) group_inuse = true;
            // The member without an owner closes the group, so the scan relies on it coming after
            // the members it owns.
            if (h->owner[0] == '\0') {
                ingroup = false;
                if (!group_inuse && group_clock < bestclock) {
                    best = p;
                    bestclock = group_clock;
                }
            }
        }
        // adosize is widened before multiplying, so the product cannot overflow an int. With
        // adosize 1000 a total of 999999 stops here, while 1000000 still evicts.
        if (total < static_cast<std::uint64_t>(adoload.adosize) * 1000u || !best || pgmhdr(best)->ldtime == keep)
            return;
        const std::string nm = dm_name(best);
        // Without this return a program that cannot be removed would be picked again on every
        // pass.
        if (!pgmkill(nm.c_str())) return;
    }
}

// ----------------------------------------------------------------- loading

int autoload(const char* ext, int check) {
    const bool ado = std::strcmp(ext, "ado") == 0;
    if (chkname(curcmd.cmd, 0) != 0) {
        if (!ado) return 199;
        return unrecognized_command(curcmd.cmd, " invalid command name\n");
    }
    if (!srchado(curcmd.cmd, ext, 1, usingfile.filesp, sizeof usingfile.filesp)) return unrecognized_command(curcmd.cmd, "\n");
    // The level is used before it is incremented and again after it is decremented, so both calls
    // name the same object: 0 for an outer load, 1 for one started by that file.
    if (!alprolog(adoload.allvl, ado ? 0 : 1)) return error(199);
    ++adoload.allvl;
    adoload.not_autoload = 0;
    const int rc = godo(1);
    adoload.not_autoload = 1;
    --adoload.allvl;
    // Runs before rc is examined, so a failed load restores the state too, and the messages below
    // name the original word, whatever the file did to curcmd.cmd.
    if (!alepilog(adoload.allvl)) return error(9403);
    if (rc != 0) {
        spoutat(4, "(error occurred while loading ", curcmd.cmd, ".", ext, ")\n");
        discardal();
        return rc;
    }
    if (!check) return 0;
    const void* pgm = ado ? pgmfind(curcmd.cmd, pgmrun.sys_pgmclass, kFindPrograms) : cls_pgmfind(curcmd.cmd, curcmd.cmd, nullptr);
    if (pgm) return 0;
    const std::string tail = std::string(" not defined by ") + curcmd.cmd + "." + ext + "\n";
    return unrecognized_command(curcmd.cmd, tail.c_str());
}

}  // namespace talvo
