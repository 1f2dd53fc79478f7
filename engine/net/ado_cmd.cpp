// ado: listing (dir), describing and removing (uninstall, also reached as
// net uninstall) the packages recorded in a package directory's tracking
// file, picked by a package identifier ([#], [*#], name [from site]) and a
// find() text. Removal deletes only files inside the package directory and
// keeps a file that another recorded package also lists.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/fileexists.h"
#include "engine/core/builtin_table.h"
#include "engine/core/levels.h"
#include "engine/core/programs.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/net/fileops.h"
#include "engine/net/net_register.h"
#include "engine/net/net_site.h"
#include "engine/net/net_subcmds.h"
#include "engine/net/stsio.h"
#include "engine/net/sysdir.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

struct pkgiddf {
    int position = -1;
    int stamp = -1;
    char name[kNetPath] = {};
    char source[kNetPath] = {};
};

int brkcode() { return breakcode(); }

bool strmatch(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

int parse_pkgid(pkgiddf& id, bool required) {
    tokposdf start;
    stattok(&start);
    const std::string t = gettok(prsestd);
    if (t == "[") {
        std::string num = gettok(prsenum);
        int* field = &id.position;
        if (num == "*") {
            num = gettok(prsenum);
            field = &id.stamp;
        }
        if (num.empty() || cnvstoi(num.c_str(), field) != 0) return error(198);
        if (std::strcmp(gettok(prsestd), "]") != 0) return error(198);
        return 0;
    }
    if (t.empty() || t == ",") {
        if (required) return error(198);
        resettok(&start);
        return 0;
    }
    char name[kNetPath];
    if (t.size() > 79) return error(198);
    std::strcpy(name, t.c_str());
    suffixfilename(name);
    if (const int rc = subnamecpy(id.name, name); rc != 0) return rc;
    tokposdf after;
    stattok(&after);
    if (std::strcmp(gettok(prsestd), "from") == 0) {
        const std::string src = gettok(prsefls);
        return fnamecpy(id.source, src.c_str());
    }
    resettok(&after);
    return 0;
}

bool pkgmatch(const pkgdf& p, const pkgiddf& id) {
    if (id.position != -1 && p.position != id.position) return false;
    if (id.stamp != -1 && p.stamp != id.stamp) return false;
    if (id.name[0] && !strmatch(p.text(p.name) ? p.text(p.name) : "", id.name)) return false;
    if (id.source[0] && !strmatch(p.text(p.source) ? p.text(p.source) : "", id.source)) return false;
    return true;
}

bool anypkgmatch_u(const char* text, const std::string& needle) {
    if (text == nullptr) return false;
    std::string low = text;
    for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return low.find(needle) != std::string::npos;
}

bool anypkgmatch(const pkgdf& p, const std::string& find) {
    if (find.empty()) return true;
    if (anypkgmatch_u(p.text(p.source), find) || anypkgmatch_u(p.text(p.name), find) ||
        anypkgmatch_u(p.date, find))
        return true;
    for (int i = 0; i < p.files; ++i)
        if (anypkgmatch_u(p.text(p.filename[static_cast<std::size_t>(i)]), find)) return true;
    for (int i = 0; i < p.descriptions; ++i)
        if (anypkgmatch_u(p.text(p.description[static_cast<std::size_t>(i)]), find)) return true;
    return false;
}

// from(directory), default PLUS, into dir (kNetPath bytes): 0 or 198.
int choose_dir(char* dir) {
    char from[kNetPath];
    findargn("from", 2, from, sizeof from, 1);
    std::strcpy(dir, from[0] ? from : "PLUS");
    mapdirname(dir);
    fixdirectoryorurl(dir);
    return 0;
}

int parse_options() {
    return parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                  .wgtable = perm_notallowed, .opable = perm_allowed});
}

int dir_trkfile(stsiodf* s, const pkgiddf& id, int* listed, const std::string& find, bool describe) {
    auto rec = std::make_unique<pkgdf>();
    int position = 0;
    for (;;) {
        if (const int b = brkcode(); b != 0) return b;
        const int rc = loadpkgfile_u(*rec, s, 1);
        if (rc == -1) return 0;
        if (rc > 0) return rc;
        rec->position = ++position;
        if (!pkgmatch(*rec, id) || !anypkgmatch(*rec, find)) continue;
        ++*listed;
        const int flags = isasterm() ? (describe ? kListFull | kListDate : kListDate)
                                     : (describe ? kListFull | kListDate | kListRmLink : kListDate | kListTitleLink);
        if (const int b = listpkg(*rec, flags); b != 0) return b;
    }
}

// A Viewer's page that lists no package: ado dir says none; ado describe
// says why the package it was made for is not there.
void nothing_listed(const pkgiddf& id, bool describe) {
    if (!describe) {
        newline();
        spout21("(none)\n");
        return;
    }
    spoutdiv(2);
    spouthi(2, "describe installed package(s)");
    newline();
    spoutdiv(2);
    newline();
    if (id.name[0]) {
        spouttml(("the package {hilite:" + std::string(id.name) + "} is not or is no longer installed\n").c_str());
    } else if (id.position == -1 && id.stamp == -1) {
        spout21("(none)\n");
    } else {
        spout21("this page previously contained a description of a package that\n");
        spout21("you recently uninstalled\n");
    }
    spoutdiv(2);
}

}  // namespace

int stado_descdir(bool describe) {
    pkgiddf id;
    if (const int rc = parse_pkgid(id, false); rc != 0) return rc;
    if (const int rc = parse_options(); rc != 0) return rc;
    char find[80];
    findargn("find", 1, find, sizeof find, 80);
    std::string needle = find;
    for (char& c : needle) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    char dir[kNetPath];
    choose_dir(dir);
    if (const int rc = chkopt(); rc != 0) return rc;
    // A package asked for by identifier or find() that is not there is
    // said so; a directory without packages lists nothing.
    const bool asked = id.position != -1 || id.stamp != -1 || id.name[0] != '\0' || !needle.empty();
    const bool page = on_viewer_page();
    if (page && !describe) {
        viewer_heading("directory of installed user-written packages");
        if (find[0]) spouttml(("all packages containing \"" + std::string(find) + "\":\n").c_str());
    }
    int listed = 0;
    stsiodf s;
    int rc = 0;
    if (open_trkfile(&s, dir) == 0) {
        rc = dir_trkfile(&s, id, &listed, needle, describe);
        stsio_close(&s);
    }
    if (rc != 0 || listed != 0) return rc;
    if (page) nothing_listed(id, describe);
    else if (asked) spout21("no packages match\n");
    return 0;
}

namespace {

int notfound() { return errmsgline("package not found", 111); }

int loadpkgfromtrkfile(pkgdf& out, const pkgiddf& id, const char* dir) {
    stsiodf s;
    if (open_trkfile(&s, dir) != 0) return notfound();
    auto rec = std::make_unique<pkgdf>();
    bool found = false;
    int position = 0, rc;
    while ((rc = loadpkgfile_u(*rec, &s, 1)) == 0) {
        if (const int b = brkcode(); b != 0) {
            stsio_close(&s);
            return b;
        }
        rec->position = ++position;
        if (!pkgmatch(*rec, id)) continue;
        if (id.position != -1 || id.stamp != -1) {
            out = *rec;
            stsio_close(&s);
            return 0;
        }
        if (found) {
            stsio_close(&s);
            return errmsgline("criterion matches more than one package", 111);
        }
        out = *rec;
        found = true;
    }
    stsio_close(&s);
    if (rc > 0) return rc;
    return found ? 0 : notfound();
}

// -1 when another record (any position but skip) lists the file, or the
// tracking file cannot be read through; else 0.
int cmpfilestatus(const char* dir, const char* name, int skip) {
    stsiodf s;
    if (open_trkfile(&s, dir) != 0) return -1;
    auto rec = std::make_unique<pkgdf>();
    int position = 0, rc, status = 0;
    while (status == 0 && (rc = loadpkgfile_u(*rec, &s, 1)) == 0) {
        if (++position == skip) continue;
        for (int i = 0; i < rec->files; ++i)
            if (strmatch(rec->text(rec->filename[static_cast<std::size_t>(i)]), name)) status = -1;
    }
    stsio_close(&s);
    if (status == 0 && rc > 0) status = -1;
    return status;
}

void setfilestatus(pkgdf& p, const char* dir) {
    for (int i = 0; i < p.files; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const char* name = p.text(p.filename[k]);
        const std::string path = join_inside(dir, name);
        if (path.empty()) p.filestate[k] = -1;
        else if (!realfileexists(path.c_str())) p.filestate[k] = -2;
        else p.filestate[k] = cmpfilestatus(dir, name, p.position);
    }
}

// Removes the package file rel of dir. Each folder on the way down from dir
// is opened without following a link, so a linked folder inside the
// package directory never leads the removal to a file outside it; the file
// itself, when it is a link, is removed as a link. False when it was not
// removed.
bool unlink_inside(const char* dir, const std::string& rel) {
    int fd = ::open(dir != nullptr && *dir != '\0' ? dir : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::size_t at = 0;
    for (std::size_t slash; fd >= 0 && (slash = rel.find('/', at)) != std::string::npos; at = slash + 1) {
        const std::string part = rel.substr(at, slash - at);
        if (part.empty() || part == ".") continue;
        const int next = part == ".." ? -1 : ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    if (fd < 0) return false;
    const std::string last = rel.substr(at);
    const bool done = !last.empty() && last != "." && last != ".." && ::unlinkat(fd, last.c_str(), 0) == 0;
    ::close(fd);
    return done;
}

int rmcomponents(pkgdf& p, const char* dir) {
    discardal();
    setfilestatus(p, dir);
    for (int i = 0; i < p.files; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const char* name = p.text(p.filename[k]);
        if (p.filestate[k] == 0 && !join_inside(dir, name).empty()) unlink_inside(dir, name);
    }
    return droptrkrecord(dir, p.position);
}

int stado_u() {
    tokposdf start;
    stattok(&start);
    const std::string w = gettok(prsestd);
    if (w.empty() || w == ",") {
        resettok(&start);
        return stado_descdir(false);
    }
    if (w == "dir") return stado_descdir(false);
    if (cmdcmp(w.c_str(), "describe", 1)) return stado_descdir(true);
    if (w == "uninstall") return stado_erase();
    return isasterm() ? error(198) : 198;
}

int stado() { return run_netorado(stado_u); }

}  // namespace

int stado_erase() {
    if (on_viewer_page()) viewer_heading("uninstall package");
    pkgiddf id;
    if (const int rc = parse_pkgid(id, true); rc != 0) return rc;
    if (const int rc = parse_options(); rc != 0) return rc;
    char dir[kNetPath];
    choose_dir(dir);
    if (const int rc = chkopt(); rc != 0) return rc;
    auto p = std::make_unique<pkgdf>();
    if (const int rc = loadpkgfromtrkfile(*p, id, dir); rc != 0) return rc;
    listpkg(*p, kListNoPos | kListDate);
    if (const int rc = rmcomponents(*p, dir); rc != 0) return rc;
    spoutsettmclweak();
    newline();
    spout21("(package uninstalled)\n");
    if (on_viewer_page()) spoutdiv(2);
    return 0;
}

void register_builtins_ado(builtin_binder& b) { b.bind("stado", stado); }

}  // namespace talvo
