// The current download site, package arguments and the site and package
// listings shared by net, ado and news (see net_site.h).
#include "engine/net/net_site.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/clock.h"
#include "engine/core/base/cmdhooks.h"
#include "engine/core/base/workdir.h"
#include "engine/data/file_open.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/net/cksum.h"
#include "engine/net/fileops.h"
#include "engine/net/path_suffix.h"
#include "engine/net/pathjoin.h"
#include "engine/net/proxy.h"
#include "engine/net/stsio.h"
#include "engine/net/sysdir.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

// Resolves a site argument to a directory or URL, fetches and parses its talvo.toc or a package
// file through a temporary copy, and prints the result as text with links. The current site is
// shared state: netstate.fromdir names it, thetoc holds its table, and fromdirverified says that
// the two belong together. A package command calls read_pkgarg, then parse_pkgopts, then
// take_pkgsite, which ends in setfromdir, and only then loadpkgfile. Listings switch the display
// version through myspoutsetver, so text from a version 1 site is printed in its own mode and the
// frame around it in version 2.
netstatedf netstate;

namespace {

int brkcode() { return breakcode(); }

// The display version last set: version 1 text is in the old help mode,
// where no markup directive is read, so it is highlighted there by plain
// text.
int curver = 2;

// The markup highlight works only outside version 1, so the choice follows curver and not the
// version of the text passed in.
void hi(const std::string& text) {
    if (curver == 1) spout21(text.c_str());
    else spouthi(2, text.c_str());
}

// The colon counts as a separator here, so a dot before a colon is not taken for a suffix by
// suffixfilename; escapes_dir splits at the two slashes only.
bool isseparator(char c) { return c == '/' || c == ':' || c == '\\'; }

}  // namespace

// Frame for one command: sub runs at output level 1 with isnetorado set, and its code is returned
// unchanged. The display version is put back to 2 here, which also covers a listing that returned
// early while in version 1.
int run_netorado(int (*sub)()) {
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    netstate.isnetorado = true;
    // Taken before sub runs, so that rmtmpfn gets the counter as it stood then and the names made
    // by the command are the ones from there on.
    const std::int32_t saved = tmpctr.tmpfctr;
    const int rc = sub();
    rmtmpfn(saved);
    spoutsettmclweak();
    curver = 2;
    netstate.isnetorado = false;
    return rc;
}

bool on_viewer_page() { return netstate.viewer_pages && !cmdloophooks().isasterm(); }

void viewer_heading(const char* title) {
    newline();
    spoutdiv(2);
    hi(title);
    newline();
    spoutdiv(2);
}

// The weak colour is set before the mode changes. Callers set the version of the site's text
// before printing it and go back to 2 afterwards.
void myspoutsetver(int version) {
    spoutsettmclweak();
    curver = version;
    if (version == 1) spouttml("{s6hlp}\n");
    else spout_setcoloroflev();
}

// With word "net", args "cd foo" and text "foo", version 1 gives "@net:cd foo!foo@" and any other
// version gives "{net cd foo:foo}". The version must be the one now set for display, or the link
// is not read as one.
void myspoutcmdlnk(int version, const char* word, const std::string& args, const std::string& text) {
    const std::string link = version == 1 ? "@" + std::string(word) + ":" + args + "!" + text + "@"
                                          : "{" + std::string(word) + " " + args + ":" + text + "}";
    spouttml(link.c_str());
}

void displaypkgname(int /*version*/, const char* name) {
    // The length test is strict, so a name that is just ".pkg" stays whole and something is shown.
    std::string n = name;
    if (n.size() > 4 && n.compare(n.size() - 4, 4, ".pkg") == 0) n.resize(n.size() - 4);
    hi(n);
}

// The path is rewritten in place and its buffer must hold kNetPath bytes, because that size is
// passed on. A URL is left as it is.
void fixdirectoryorurl(char* path) {
    if (!pathisurl(path)) prochome(path, kNetPath, 1);
}

// Rewrites dir in place, in the same order of steps as setfromdir: the directory name is mapped
// before home handling sees it. The buffer must hold kNetPath bytes, and on a nonzero code dir may
// already be partly rewritten.
int prepare_dirarg(char* dir) {
    subcd(dir, kNetPath, 0);
    if (const int rc = subdiskette(dir, 0); rc != 0) return rc;
    mapdirname(dir);
    fixdirectoryorurl(dir);
    return 0;
}

// Accepts 1 to 79 characters after an opening quote is skipped, so out needs 80 bytes with the
// terminator. A name that begins with a separator is refused with 198.
int subnamecpy(char* out, const char* token) {
    if (token[0] == '"') ++token;
    const std::size_t n = std::strlen(token);
    if (n == 0 || n > 79 || isseparator(token[0])) return error(198);
    std::memcpy(out, token, n + 1);
    return 0;
}

// Adds ".pkg" in place unless the last path part has a suffix: "foo" becomes "foo.pkg" and
// "foo.txt" stays. A final dot asks for no suffix, so "foo." becomes "foo".
void suffixfilename(char* name) {
    const std::size_t n = std::strlen(name);
    if (n == 0) {
        std::strcpy(name, ".pkg");
        return;
    }
    if (name[n - 1] == '.') {
        name[n - 1] = '\0';
        return;
    }
    // The scan stops at index 2, so a dot in the first two places does not count as a suffix:
    // "a.b" becomes "a.b.pkg". A separator ends the scan, so a dot in a folder name does not count
    // either.
    for (std::size_t i = n - 1; i >= 2 && !isseparator(name[i]); --i)
        if (name[i] == '.') return;
    // A name too long to take the suffix is left without it, so the buffer is not overrun.
    if (n + 4 < 499) std::strcat(name, ".pkg");
}

// True for an empty name, an absolute one, one starting with "~", a URL, or one with ".." as a
// whole part. The test reads the text only and does not look at the disk.
bool escapes_dir(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name[0] == '~' || pathisurl(name.c_str())) return true;
    std::size_t b = 0;
    for (;;) {
        const std::size_t e = name.find_first_of("/\\", b);
        // Each part between slashes of either kind is compared whole: "a/../b" is refused at its
        // second part, while "a..b" passes.
        if (name.compare(b, e == std::string::npos ? std::string::npos : e - b, "..") == 0) return true;
        if (e == std::string::npos) return false;
        b = e + 1;
    }
}

// An empty result means that rel was refused, so callers must test for it before using the path.
// With no dir the result is rel itself, relative to the working directory.
std::string join_inside(const char* dir, const std::string& rel) {
    if (escapes_dir(rel)) return {};
    if (dir == nullptr || *dir == '\0') return rel;
    std::string out = dir;
    if (out.back() != '/') out += '/';
    return out + rel;
}

// Makes site the current one and returns 0, or returns a code with netstate.fromdir unchanged. A
// nonzero list also prints the table, and then the code may come from listtoc.
int setfromdir(const char* site, int list) {
    // This compares pointers, not text: it catches a caller that passes netstate.fromdir itself,
    // which needs no resolving.
    if (site == netstate.fromdir && netstate.fromdirverified) return list ? listtoc(thetoc) : 0;
    char dir[kNetPath];
    if (const int rc = fnamecpy(dir, site); rc != 0) return rc;
    subcd(dir, sizeof dir, 0);
    if (const int rc = subdiskette(dir, 0); rc != 0) return rc;
    mapdirname(dir);
    fixdirectoryorurl(dir);
    const bool url = pathisurl(dir);
    if (!url && dir[0] != '/') {
        spouterrat(dir, " is not an absolute path or a URL\n");
        return 198;
    }
    // Catches the current site given by another spelling, or as a copy of its name as take_pkgsite
    // passes it, once both are in resolved form. No second fetch is made.
    if (netstate.fromdirverified && std::strcmp(dir, netstate.fromdir) == 0) return list ? listtoc(thetoc) : 0;

    char tmp[kTmpfnSize];
    mktmpfn(tmp);
    const std::string toc = pathjoined(dir, "talvo.toc");
    // Nothing shared has been touched yet, so after a failed fetch the previous site and its table
    // are still valid, as the message below tells the user.
    if (const int rc = tv_usercopyfile(toc.c_str(), tmp, kOpenWrite); rc != 0) {
        ::unlink(tmp);
        hi(dir);
        spout21(" either\n");
        if (url) {
            spout21("  1)  is not a valid URL, or\n");
            spout21("  2)  could not be contacted, or\n");
            spout21("  3)  is not a Talvo download site (has no talvo.toc file).\n");
        } else {
            spout21("  1)  does not exist or\n");
            spout21("  2)  is not a Talvo download directory (has no talvo.toc file).\n");
        }
        if (netstate.fromdir[0] != '\0' && netstate.fromdirverified) {
            spout21("\ncurrent site is still ");
            spout21(netstate.fromdir);
            newline();
        }
        return rc;
    }
    stsiodf s;
    if (stsio_open(&s, tmp, 1) != 0) {
        ::unlink(tmp);
        return 9610;
    }
    // From here thetoc is overwritten and may no longer belong to fromdir. The flag stays false if
    // loading fails or the site is unavailable, so the next call fetches again instead of trusting
    // a mixed state.
    netstate.fromdirverified = false;
    const int rc = loadtocfile_u(thetoc, &s);
    stsio_close(&s);
    ::unlink(tmp);
    if (rc != 0) return rc;
    if (thetoc.unavailable) {
        spouterrat(dir, " is temporarily unavailable\n");
        return 696;
    }
    // The name is stored before the flag is set, and only after the table has loaded, so a true
    // flag means that fromdir and thetoc match.
    std::strcpy(netstate.fromdir, dir);
    netstate.fromdirverified = true;
    return list ? listtoc(thetoc) : 0;
}

namespace {

// One section of a site listing: the entries of one kind, each a link
// typing the next command.
int listentries(const tocdf& t, int kind, const char* head, const char* cmd, const char* tail,
                const char* argfmt) {
    const int v = t.version;
    newline();
    spout21(head);
    hi(cmd);
    spout21(tail);
    newline();
    myspoutsetver(v);
    for (int i = 0; i < t.entries; ++i) {
        const std::size_t e = static_cast<std::size_t>(i);
        if (t.kind[e] != kind) continue;
        if (const int b = brkcode(); b != 0) return b;
        // Kind 2 entries show their link name and the other kinds their entry name; the name is
        // both the argument of the command and the text of the link.
        std::string name = t.text(kind == 2 ? t.linkname[e] : t.entryname[e]);
        dupblnk(4);
        // A package entry named "-" or without a name is a plain line of text: no link is made,
        // and the cleared name leaves the full 18 columns blank.
        if (kind == 1 && (name == "-" || name.empty())) {
            name.clear();
        } else {
            char args[600];
            std::snprintf(args, sizeof args, argfmt, name.c_str());
            myspoutcmdlnk(v, "net", args, name);
        }
        // Lines the texts up at column 18 after the indent: a name of 8 characters gets 10 blanks,
        // and one of 18 or more still gets one.
        const int pad = 18 - static_cast<int>(name.size());
        dupblnk(pad < 1 ? 1 : pad);
        spouttml(t.text(t.entrytext[e]));
        newline();
    }
    myspoutsetver(2);
    return 0;
}

}  // namespace

// Prints from netstate.fromdir for the address but from t for the rest, so the two must belong to
// the same site. Returns 0, or the break code when the user interrupts.
int listtoc(const tocdf& t) {
    const int v = t.version;
    myspoutsetver(v);
    spoutdiv(2);
    spouttml(netstate.fromdir);
    newline();
    if (t.descriptions > 0) hi(t.text(t.description[0]));
    else spout21("(no title)");
    newline();
    spoutdiv(2);
    if (const int b = brkcode(); b != 0) return b;
    if (t.descriptions > 1) {
        newline();
        for (int i = 1; i < t.descriptions; ++i) {
            if (const int b = brkcode(); b != 0) return b;
            spouttml(t.text(t.description[static_cast<std::size_t>(i)]));
            newline();
        }
    }
    int counts[3] = {0, 0, 0};
    // The kind is used as an index, so it must be 0, 1 or 2.
    for (int i = 0; i < t.entries; ++i) ++counts[t.kind[static_cast<std::size_t>(i)]];
    myspoutsetver(2);
    if (t.entries == 0) {
        newline();
        spout21("This site provides additions and other materials for use with Talvo but\n");
        spout21("provides no table of contents.  No doubt you have a memo from somebody\n");
        spout21("telling you what you can -");
        hi("net install");
        spout21("- and -");
        hi("net get");
        spout21("-.\n");
        spoutdiv(2);
        return 0;
    }
    int b = 0;
    if (counts[2] && (b = listentries(t, 2, "PLACES you could -", "net link", "- to:", "link %s")) != 0) return b;
    if (counts[0] && (b = listentries(t, 0, "DIRECTORIES you could -", "net cd", "- to:", "cd %s")) != 0) return b;
    if (counts[1] && (b = listentries(t, 1, "PACKAGES you could -", "net describe", "-:", "describe %s")) != 0)
        return b;
    spoutdiv(2);
    return 0;
}

// Splits the argument into site and name. For a URL or a path, *ispath is true and site is filled;
// for a bare name, site is left empty for take_pkgsite to fill. Both buffers are the caller's.
int read_pkgarg(char* site, char* name, bool* ispath) {
    char arg[kNetPath];
    if (gettokfn(arg) != 0) return error(198);
    site[0] = '\0';
    *ispath = pathisurl(arg) || isseparator(arg[0]);
    if (!*ispath) return subnamecpy(name, arg);
    std::vector<char> file(std::strlen(arg) + 1);
    pathsplit(arg, site, file.data());
    // The same limit as for a bare name in subnamecpy: at most 79 characters.
    if (std::strlen(file.data()) >= 80) {
        spouterrat(file.data(), ": filename too long\n");
        return 198;
    }
    std::strcpy(name, file.data());
    // A path that names no file after its directory is refused.
    if (name[0] == '\0') return error(198);
    return 0;
}

int parse_pkgopts() {
    return parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                  .opable = perm_allowed});
}

// Must run after parse_pkgopts, and after the caller has looked up its own options, because chkopt
// is called here. With a path the from option is not looked up.
int take_pkgsite(char* site, bool ispath) {
    if (!ispath) {
        char from[kNetPath];
        findargn("from", 2, from, sizeof from, 1);
        // Without a from option the current site is used.
        std::strcpy(site, from[0] ? from : netstate.fromdir);
    }
    if (const int rc = chkopt(); rc != 0) return rc;
    return setfromdir(site, 0);
}

// Resets p, then records where the package comes from and today's date before the package file is
// read into it. Unlike setfromdir it leaves the current site alone.
int loadpkgfile(const char* site, const char* fname, pkgdf& p) {
    p = pkgdf{};
    const std::string path = pathjoined(site, fname);
    std::vector<char> dir(path.size() + 1), file(path.size() + 1);
    pathsplit(path.c_str(), dir.data(), file.data());
    p.source = addtopkgbuf(p, dir.data());
    p.name = addtopkgbuf(p, file.data());
    // A negative offset means that the text did not go into the package's buffer.
    if (p.source < 0 || p.name < 0) return error(640);
    const std::time_t now = std::time(nullptr);
    std::tm lt{};
    localtime_r(&now, &lt);
    mkwdate(p.date, lt.tm_mon + 1, lt.tm_mday, lt.tm_year + 1900);

    char tmp[kTmpfnSize];
    mktmpfn(tmp);
    int rc = tv_usercopyfile(path.c_str(), tmp, kOpenWrite);
    if (rc == 0) {
        stsiodf s;
        if (stsio_open(&s, tmp, 1) != 0) {
            ::unlink(tmp);
            return 9610;
        }
        rc = loadpkgfile_u(p, &s, 0);
        stsio_close(&s);
    }
    ::unlink(tmp);
    if (rc > 0) {
        outlev_keeper keep;
        outlevs.c_outlev = 1;
        spout21("could not load ");
        hi(fname);
        spout21(" from ");
        hi(site);
        newline();
        return rc;
    }
    return 0;
}

// The checksum file published beside url, when there is one, must match
// the downloaded copy: 0, or 639 (or the fetch's code when the checksum
// file exists but cannot be had).
int verify_published_sum(const std::string& url, const std::string& copy) {
    std::vector<char> sumname(url.size() + 5);
    cksumfilename(url.c_str(), sumname.data());
    // No checksum name can be formed for this url, so there is nothing to compare with.
    if (sumname[0] == '\0') return 0;
    cksumdf stored, computed;
    int openrc = 0;
    const int rc = readcksumoffile(sumname.data(), &stored, &openrc);
    // Code 601 from the fetch means that no checksum file is published, and the copy is accepted;
    // another fetch failure is passed on.
    if (rc == 1) return openrc == 601 ? 0 : openrc;
    // Any other outcome, including a checksum file that cannot be read as one or a copy that
    // cannot be summed, ends in 639.
    if (rc == 0 && calccksumoflocalfile(copy.c_str(), &computed) == 0 && !comparecksum(computed, stored)) return 0;
    return error(639);
}

// Without kListFull only a headline and the title are printed, and the result is 0. The full form
// adds the description, the files by kind and, by flag, links, hints and the date.
int listpkg(const pkgdf& p, int flags) {
    const int v = p.version;
    // The first description line is the title, which is why the description below starts at index
    // 1 and shows "(none)" when there is only one line.
    auto title = [&p]() { return p.descriptions > 0 ? std::string(p.text(p.description[0])) : std::string(); };
    auto headline = [&]() {
        if (p.position >= 1 && !(flags & kListNoPos)) spout21(("[" + std::to_string(p.position) + "] ").c_str());
        spout21("package ");
        displaypkgname(v, p.text(p.name) ? p.text(p.name) : "");
        spout21(" from ");
        spouttml(p.text(p.source) ? p.text(p.source) : "");
        newline();
    };
    newline();
    myspoutsetver(2);
    if (!(flags & kListFull)) {
        myspoutsetver(v);
        headline();
        if (flags & kListTitleLink) {
            dupblnk(6);
            const std::string t = title();
            myspoutcmdlnk(v, "ado", "describe [*" + std::to_string(p.stamp) + "]",
                          t.empty() ? "(click here to list files)" : t);
        } else if (!title().empty()) {
            dupblnk(6);
            hi(title());
            newline();
        }
        myspoutsetver(2);
        return 0;
    }
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    spoutdiv(2);
    myspoutsetver(v);
    headline();
    myspoutsetver(2);
    spoutdiv(2);
    myspoutsetver(v);
    newline();
    hi("TITLE");
    if (flags & kListRmLink) {
        dupblnk(48);
        myspoutcmdlnk(v, "adorm", "uninstall [*" + std::to_string(p.stamp) + "]", "(click here to uninstall)");
    }
    newline();
    dupblnk(6);
    const std::string t = title();
    spouttml(t.empty() ? "(none)" : t.c_str());
    newline();
    newline();
    hi("DESCRIPTION/AUTHOR(S)");
    newline();
    if (p.descriptions <= 1) {
        dupblnk(6);
        spout21("(none)");
        newline();
    }
    for (int i = 1; i < p.descriptions; ++i) {
        if (const int b = brkcode(); b != 0) return b;
        dupblnk(6);
        spouttml(p.text(p.description[static_cast<std::size_t>(i)]));
        newline();
    }
    int ninst = 0, nanc = 0;
    for (int i = 0; i < p.files; ++i) (p.filekind[static_cast<std::size_t>(i)] == 1 ? ninst : nanc)++;
    if (ninst + nanc == 0) {
        newline();
        hi("INSTALLATION AND ANCILLARY FILES");
        newline();
        dupblnk(6);
        spout21("(none)");
        newline();
    }
    const char* pname = p.text(p.name) ? p.text(p.name) : "";
    // Prints the files of one kind under a heading. At a terminal the hint is typed text, padded
    // by name length (41 less 3 gives 38 blanks for "abc"); elsewhere it is a link with fixed
    // padding.
    auto section = [&](int kind, const char* head, int termpad, int linkpad, const char* cmd, const char* word,
                       const char* click) {
        newline();
        hi(head);
        if (flags & kListHints) {
            if (cmdloophooks().isasterm()) {
                const int pad = termpad - static_cast<int>(std::strlen(pname));
                if (pad > 0) dupblnk(pad);
                spout21("(type ");
                hi(cmd);
                spout21(" ");
                displaypkgname(v, pname);
                spout21(")");
            } else {
                dupblnk(linkpad);
                spout21("(");
                myspoutcmdlnk(2, "net", std::string(word) + " " + pname, click);
                spout21(")");
            }
        }
        newline();
        for (int i = 0; i < p.files; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            if (p.filekind[k] != kind) continue;
            dupblnk(6);
            const std::string file = p.text(p.filename[k]);
            const std::string suffix = pathgetsuffix(file.c_str(), 8);
            // On a Viewer's page a help file is a link: the site's copy for
            // a package on a site, the installed help otherwise.
            if (kind == 1 && on_viewer_page() && (suffix == ".tvhlp" || suffix == ".hlp")) {
                // The help topic is the base name up to its first dot: "foo.tvhlp" gives "foo".
                const std::string base = pathbasename(file.c_str());
                if (flags & kListHints)
                    myspoutcmdlnk(v, "rnethelp", "\"" + pathjoined(netstate.fromdir, file.c_str()) + "\"", file);
                else if (v == 1)  // the old help form of a help link has no word
                    spouttml(("@" + base.substr(0, base.find('.')) + "!" + file + "@").c_str());
                else
                    myspoutcmdlnk(v, "help", base.substr(0, base.find('.')), file);
            } else {
                spout21(file.c_str());
            }
            newline();
        }
    };
    if (ninst) section(1, "INSTALLATION FILES", 41, 34, "net install", "install", "click here to install");
    if (nanc) section(0, "ANCILLARY FILES", 44, 37, "net get", "get", "click here to get");
    if (flags & kListDate) {
        newline();
        hi("INSTALLED ON");
        newline();
        dupblnk(6);
        const char* d = p.date;
        while (*d == ' ') ++d;
        spout21(d);
        newline();
    }
    myspoutsetver(2);
    spoutdiv(2);
    // The file sections do not test for a break themselves, so one pressed during them is returned
    // here.
    return brkcode();
}

}  // namespace talvo
