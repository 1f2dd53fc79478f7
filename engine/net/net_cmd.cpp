// net: browsing download sites (from, cd, link and the bulletin and
// journal shorthands), describing packages, the package and ancillary
// directories (set, query), and the dispatch of install, get, uninstall,
// news and search.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/macros.h"
#include "engine/core/builtin_table.h"
#include "engine/core/levels.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/net/fileops.h"
#include "engine/net/net_register.h"
#include "engine/net/net_site.h"
#include "engine/net/net_subcmds.h"
#include "engine/net/path_suffix.h"
#include "engine/net/pathjoin.h"
#include "engine/net/proxy.h"
#include "engine/net/stsio.h"
#include "engine/net/sysdir.h"
#include "engine/net/webget.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Uses up the token it tests, so it serves to refuse trailing words and not to peek at an argument
// still to be read.
bool more_tokens() { return gettok(prsestd)[0] != '\0'; }

// The next file-name token, copied out of the tokenizer's buffer.
std::string filetoken() {
    // An empty string means that no argument was left; callers use this to tell "none given" from
    // a name.
    const char* t = gettok(prsefls);
    return t[0] == '"' ? t + 1 : t;
}

int stnet_setfrom() {
    const std::string site = filetoken();
    char dir[kNetPath];
    if (const int rc = fnamecpy(dir, site.c_str()); rc != 0) return rc;
    if (more_tokens()) return error(198);
    return setfromdir(dir, 1);
}

int stnet_cd() {
    std::string arg = filetoken();
    // The length is checked before strcpy(), with the same limit of 498 characters that fnamecpy()
    // keeps.
    if (arg.empty() || arg.size() > 498 || more_tokens()) return error(198);
    char name[kNetPath];
    std::strcpy(name, arg.c_str());
    if (const int rc = prepare_dirarg(name); rc != 0) return rc;
    if (name[0] == '\0') return error(198);
    // A complete address or rooted name needs no current site, so it is handled before the test
    // that one is set.
    if (pathisurl(name) || name[0] == '/' || name[0] == ':' || name[0] == '\\') return setfromdir(name, 1);
    if (netstate.fromdir[0] == '\0') return errmsgline("from not yet set", 198);
    // From here on name starts with a dot, and only "." and ".." are accepted: "../x" ends in 198
    // rather than being joined to the site.
    if (name[0] != '.') return setfromdir(pathjoined(netstate.fromdir, name).c_str(), 1);
    const std::size_t n = std::strlen(name);
    // Drops one trailing separator, so "../" is treated as "..".
    if (n > 1 && (name[n - 1] == '/' || name[n - 1] == '\\' || name[n - 1] == ':')) name[n - 1] = '\0';
    if (std::strcmp(name, ".") == 0) {
        // Going to "." clears the mark that the site is verified before setting the same site
        // again.
        netstate.fromdirverified = false;
        char site[kNetPath];
        std::strcpy(site, netstate.fromdir);
        return setfromdir(site, 1);
    }
    if (std::strcmp(name, "..") != 0) return error(198);
    // The parent is the directory part of the current site, which cannot be longer than the site,
    // hence the buffer size.
    std::vector<char> dir(std::strlen(netstate.fromdir) + 1);
    pathsplit(netstate.fromdir, dir.data(), nullptr);
    return setfromdir(dir.data(), 1);
}

int stnet_link() {
    char name[80];
    if (const int rc = subnamecpy(name, filetoken().c_str()); rc != 0) return rc;
    if (more_tokens()) return error(198);
    if (const int rc = setfromdir(netstate.fromdir, 0); rc != 0) return rc;
    // If the call above leaves the site unverified, thetoc is not searched and the name is
    // reported as not found.
    for (int i = 0; netstate.fromdirverified && i < thetoc.entries; ++i) {
        const std::size_t e = static_cast<std::size_t>(i);
        // Only entries of kind 2 are links; the name must match exactly, and the first match wins.
        if (thetoc.kind[e] != 2 || std::strcmp(thetoc.text(thetoc.linkname[e]), name) != 0) continue;
        const char* target = thetoc.text(thetoc.entryname[e]);
        // A relative target is taken from the current site. The address is built as a separate
        // string, so the setfromdir() call does not read it out of thetoc.
        const std::string site = pathisabs(target) ? std::string(target) : pathjoined(netstate.fromdir, target);
        return setfromdir(site.c_str(), 1);
    }
    return gnrnotfound(name);
}

// The pointer and the reference choose which pair of settings to change, so both directories
// follow the same rules.
int stnet_set_u(bool ado) {
    const std::string arg = filetoken();
    char* dir = ado ? netstate.adodir : netstate.otherdir;
    bool& flag = ado ? netstate.user_set_adodir : netstate.user_set_otherdir;
    // No argument undoes the setting: stnet_query() then shows the mapped PLUS directory for ado
    // and "(current directory)" for other.
    if (arg.empty()) {
        dir[0] = '\0';
        flag = false;
        return 0;
    }
    // The new name is prepared and tested in buf, so a failure leaves the earlier directory and
    // its flag as they were.
    char buf[kNetPath];
    if (const int rc = fnamecpy(buf, arg.c_str()); rc != 0) return rc;
    if (more_tokens()) return error(198);
    if (const int rc = prepare_dirarg(buf); rc != 0) return rc;
    if (dirwriteable(buf, 1) != 0) return 603;
    std::strcpy(dir, buf);
    flag = true;
    return 0;
}

int stnet_set() {
    const std::string word = gettok(prsestd);
    if (word == "from") return stnet_setfrom();
    if (word == "ado") return stnet_set_u(true);
    if (word == "other") return stnet_set_u(false);
    return error(198);
}

int stnet_query() {
    // Unless the user chose a directory, PLUS is mapped afresh at each query, so the line shows
    // the mapping as it stands now.
    if (!netstate.user_set_adodir) {
        std::strcpy(netstate.adodir, "PLUS");
        mapdirname(netstate.adodir);
    }
    auto line = [](const char* label, const char* value) {
        spout21(label);
        spouthi(2, value);
        newline();
    };
    line("from    ", netstate.fromdir);
    line("ado     ", netstate.adodir);
    line("other   ", netstate.otherdir[0] ? netstate.otherdir : "(current directory)");
    return 0;
}

int stnet_clear() {
    if (more_tokens()) return error(198);
    clear_cached_hostname();
    return 0;
}

// net describe: the package argument, from(), then the full listing.
int stnet_desc() {
    char site[kNetPath], name[kNetPath];
    bool ispath = false;
    if (const int rc = read_pkgarg(site, name, &ispath); rc != 0) return rc;
    suffixfilename(name);
    if (const int rc = parse_pkgopts(); rc != 0) return rc;
    // This must come before loadpkgfile(), which reads the package from netstate.fromdir.
    if (const int rc = take_pkgsite(site, ispath); rc != 0) return rc;
    auto p = std::make_unique<pkgdf>();
    if (const int rc = loadpkgfile(netstate.fromdir, name, *p); rc != 0) return rc;
    return listpkg(*p, kListFull | kListHints);
}

// net tvb and net tj: an issue of the bulletin or the journal, and
// optionally one package of it.
int stnet_tvb(bool journal) {
    char base[500];
    // A nonempty S_TJ or S_TVB macro replaces the default address; one of more than 431 characters
    // is refused.
    macuseshort(journal ? "S_TJ" : "S_TVB", base, sizeof base);
    if (std::strlen(base) > 431) return error(198);
    std::string site = base[0] ? std::string(base) : dlsite.default_download_site + (journal ? "/tj" : "/tvb");
    std::string arg = filetoken();
    for (char& c : arg) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    char issue[64];
    auto integer = [](const std::string& t, int* out) { return !t.empty() && cnvstoi(t.c_str(), out) == 0; };
    if (!journal) {
        // The prefix and one dash are optional: "tvb-12", "tvb12" and "12" all give the issue
        // "tvb12".
        std::string rest = arg.compare(0, 3, "tvb") == 0 ? arg.substr(3) : arg;
        if (!rest.empty() && rest[0] == '-') rest.erase(0, 1);
        int n = 0;
        if (!integer(rest, &n)) return error(198);
        std::snprintf(issue, sizeof issue, "tvb%d", n);
    } else {
        const std::string rest = arg.compare(0, 2, "tj") == 0 ? arg.substr(2) : arg;
        // A journal issue needs two integers around the first dash: "tj5-2" and "5-2" both give
        // "tj5-2", while "tj5" is refused.
        const std::size_t dash = rest.find('-');
        int v = 0, n = 0;
        if (dash == std::string::npos || !integer(rest.substr(0, dash), &v) || !integer(rest.substr(dash + 1), &n))
            return error(198);
        std::snprintf(issue, sizeof issue, "tj%d-%d", v, n);
    }
    site = pathjoined(site.c_str(), issue);
    const std::string pkgtok = filetoken();
    if (pkgtok.empty()) return setfromdir(site.c_str(), 1);
    char name[kNetPath];
    if (const int rc = subnamecpy(name, pkgtok.c_str()); rc != 0) return rc;
    if (more_tokens()) return error(198);
    // Dots in the typed name become underscores, "ab1.2" turning into "ab1_2". This runs before
    // suffixfilename(), so it cannot alter a suffix added there.
    for (char* c = name; *c; ++c)
        if (*c == '.') *c = '_';
    suffixfilename(name);
    if (const int rc = setfromdir(site.c_str(), 0); rc != 0) return rc;
    auto p = std::make_unique<pkgdf>();
    if (const int rc = loadpkgfile(netstate.fromdir, name, *p); rc != 0) return rc;
    return listpkg(*p, kListFull | kListHints);
}

}  // namespace

// Runs one net subcommand. followon 0 makes get, install and uninstall show instead of act;
// noreturn, when given, becomes 1 only for news; fixcmd is written only after a successful cd or
// link.
int stnet_u(int followon, unsigned char* noreturn, std::string* fixcmd) {
    if (noreturn) *noreturn = 0;
    // A move relative to the current site is recorded as the site itself.
    auto moved = [fixcmd](int rc) {
        // After "cd sub" the text is "from" with the full resulting site in quotes, which means
        // the same whatever site is current when it is used.
        if (rc == 0 && fixcmd) *fixcmd = "from \"" + std::string(netstate.fromdir) + "\"";
        return rc;
    };
    // The default site is filled in on the first call only, and not over a site that is already
    // set.
    static bool started = false;
    if (!started) {
        started = true;
        if (netstate.fromdir[0] == '\0')
            std::snprintf(netstate.fromdir, sizeof netstate.fromdir, "%s", dlsite.default_download_site.c_str());
    }
    const std::string w = gettok(prsestd);
    const char* t = w.c_str();
    if (w.empty()) return setfromdir(netstate.fromdir, 1);
    if (w == "cd") return moved(stnet_cd());
    if (cmdcmp(t, "describe", 1)) return stnet_desc();
    if (w == "tvb" || w == "TVB") return stnet_tvb(false);
    if (w == "tj" || w == "TJ") return stnet_tvb(true);
    if (w == "from") return stnet_setfrom();
    // A link that acts (get, install, uninstall) followed from a page that
    // is not a site's page shows what it would act on instead.
    if (cmdcmp(t, "get", 3)) return followon ? stnet_get(0) : stnet_desc();
    if (cmdcmp(t, "install", 3)) return followon ? stnet_get(1) : stnet_desc();
    if (w == "uninstall") return followon ? stado_erase() : stado_descdir(false);
    if (w == "link") return moved(stnet_link());
    if (cmdcmp(t, "query", 1)) return stnet_query();
    if (w == "set") return stnet_set();
    if (w == "clear") return stnet_clear();
    if (w == "news") {
        // Set before the call, so the caller sees it even when stnews_u() fails.
        if (noreturn) *noreturn = 1;
        return stnews_u();
    }
    if (cmdcmp(t, "search", 3)) return netsearchcmd();
    // error(198) is called only when isasterm() holds; otherwise the bare code goes back.
    return isasterm() ? error(198) : 198;
}

namespace {

int stnet() {
    // A typed command passes followon 1, so get, install and uninstall act. run_netorado() wraps
    // the whole subcommand.
    return run_netorado([] { return stnet_u(1, nullptr); });
}

}  // namespace

void register_builtins_net(builtin_binder& b) { b.bind("stnet", stnet); }

}  // namespace talvo
