// Update sites: locations, the marker file "talvo.upd", and the date files
// of the installed and the offered official files (see update_site.h).
#include "engine/net/update_site.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/settings.h"
#include "engine/core/base/workdir.h"
#include "engine/data/file_open.h"
#include "engine/expr/expr_tables.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/tempnames.h"
#include "engine/net/package_files.h"
#include "engine/net/path_suffix.h"
#include "engine/net/pathjoin.h"
#include "engine/net/proxy.h"
#include "engine/net/stsio.h"
#include "engine/net/sysdir.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"

namespace talvo {

// Shared by the whole update command. setfrom changes the three fields together, and only after
// its checks pass, so a refused site leaves the former one current.
updatestatedf upstate;
// The hooks start out null, which callers take as the console's behaviour.
updatehooksdf updatehooks;

const char* update_exec_class() { return updatehooks.exec_class ? updatehooks.exec_class : exec_class; }

namespace {

constexpr std::size_t kLoc = 128;

// Tabs become blanks, the line ends at its first CR or LF, and blanks
// around it are trimmed.
std::string cleanbuf(const char* line) {
    // "\t1010  upd \r\n" becomes "1010  upd": blanks inside the line are kept.
    std::string s = line;
    for (char& c : s)
        if (c == '\t') c = ' ';
    s = s.substr(0, s.find_first_of("\r\n"));
    const std::size_t a = s.find_first_not_of(' ');
    // A line of nothing but blanks gives an empty string.
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

void invalid_update_site(const char* site, bool url) {
    spouterrat(site, url ? " is not a valid update site\n" : " is not a valid update disk\n");
}

// Searches the marker file for the first line with this build's release number and puts the
// directory after it into out. From "1010 upd/x" the number reads as 1010 and out becomes "upd/x".
// Lines for other releases, or without a directory, are passed over.
int loadupdatefile(stsiodf* s, std::string& out, const char* site, bool url) {
    char line[kLoc];
    int got;
    while ((got = stsio_get(s, line, sizeof line)) > 0) {
        const std::string l = cleanbuf(line);
        // Applies to web sites only, and only when OFF stands before the matching line, as the
        // search ends there.
        if (url && l == "OFF" && !extset.update_override) {
            spouterrat(site, " is temporarily unavailable\n");
            return 696;
        }
        const std::size_t blank = l.find(' ');
        if (blank == std::string::npos) continue;
        int release = 0;
        if (cnvstoi(l.substr(0, blank).c_str(), &release) != 0 || release != kUpdateRelease) continue;
        out = cleanbuf(l.c_str() + blank);
        if (!out.empty()) return 0;
    }
    // A negative count is a read error; zero means that the file ended without a matching line.
    // Both return 610, with different messages.
    if (got < 0) {
        invalid_update_site(site, url);
        return 610;
    }
    outlev_keeper keep;
    spouterr(site);
    spout21("\ndoes not contain updates for Talvo ");
    char rel[16];
    // Release 1010 is shown as "10.1".
    std::snprintf(rel, sizeof rel, "%.1f", kUpdateRelease / 100.0);
    spout21(rel);
    spout21("\n");
    return 610;
}

void certificate_fail(int reason, const std::string& dir) {
    outlev_keeper keep;
    // The reason number is shown only in debug mode; otherwise the user sees just the general
    // message.
    if (outdiag.talvo_debug) {
        outlevs.c_outlev = 1;
        spout21(("reason " + std::to_string(reason) + "\n").c_str());
    }
    spouterr(dir.c_str());
    spout21(" is not a valid update site\n");
}

// The date at the start of a local file (its first 80 bytes).
std::string filedate(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return {};
    char buf[81];
    // At most 80 bytes are read into 81, so there is room for the terminating null even when the
    // buffer is full.
    const std::size_t n = std::fread(buf, 1, 80, f);
    std::fclose(f);
    buf[n] = '\0';
    return extractdate(buf);
}

// The date file of the update directory, fetched quietly.
std::string sitedate(const std::string& rel) {
    const std::string url = pathjoined(upstate.directed_fromdir, rel.c_str());
    char tmp[kTmpfnSize];
    mktmpfn(tmp);
    // Stays "(none)" if the fetch fails. A fetched file without a date gives an empty string
    // instead; mapdate turns either into 0.
    std::string d = "(none)";
    if (tv_usercopyfile(url.c_str(), tmp, kOpenWrite | kOpenQuiet) == 0) d = filedate(tmp);
    ::unlink(tmp);
    return d;
}

}  // namespace

// Fills in the default site on first use. The pointer returned is upstate.fromdir itself, so its
// text changes when setfrom accepts another site.
const char* update_fromdir() {
    if (upstate.fromdir[0] == '\0')
        std::snprintf(upstate.fromdir, sizeof upstate.fromdir, "%s", dlsite.default_download_site.c_str());
    return upstate.fromdir;
}

int cpdirname(char* out, const char* location, bool urlok) {
    if (location[0] == '"') ++location;
    if (location[0] == '\0') return error(198);
    char buf[kSysdirSize];
    if (pathisurl(location)) {
        // A web address of 127 characters passes and one of 128 gives 198. out is written only on
        // success.
        if (!urlok || std::strlen(location) > kLoc - 1) return error(198);
        std::strcpy(out, location);
        return 0;
    }
    if (std::strlen(location) >= sizeof buf) return error(198);
    std::strcpy(buf, location);
    prochome(buf, sizeof buf, 1);
    // The length is checked again here, because expanding "~" and adding the working directory can
    // lengthen the path.
    if (pfilewcd(buf, sizeof buf) != 0 || std::strlen(buf) > kLoc - 1) return error(198);
    std::strcpy(out, buf);
    return 0;
}

int fromopt(char* out) {
    char buf[kSysdirSize];
    findargn("from", 4, buf, kLoc, 1);
    if (buf[0] == '\0') {
        std::snprintf(out, kSysdirSize, "%s", update_fromdir());
        return 0;
    }
    // The special words are replaced before cpdirname, which would otherwise take them for
    // relative paths.
    subcd(buf, sizeof buf, 1);
    if (const int rc = subdiskette(buf, 1); rc != 0) return rc;
    subtalvo(buf, sizeof buf);
    return cpdirname(out, buf, true);
}

// Copies the site's marker file, finds the directory for this release and, for a web site,
// requires it to be the official one. The state is stored only at the end.
int setfrom(const char* location) {
    char site[kSysdirSize];
    // Compares addresses, not text: only the stored site itself, once verified, skips the
    // substitutions. Its marker file is still fetched again. Copying it to site also keeps the
    // final strcpy from having the same source and target.
    if (location == upstate.fromdir && upstate.from_is_verified) {
        std::strcpy(site, location);
    } else {
        char buf[kSysdirSize];
        std::snprintf(buf, sizeof buf, "%s", location);
        subcd(buf, sizeof buf, 1);
        if (const int rc = subdiskette(buf, 1); rc != 0) return rc;
        subtalvo(buf, sizeof buf);
        if (const int rc = cpdirname(site, buf, true); rc != 0) return rc;
    }
    const bool url = pathisurl(site);
    spout21(url ? "(contacting " : "(examining ");
    spout21(site);
    spout21(")\n");
    spoutflush();
    char tmp[kTmpfnSize];
    mktmpfn(tmp);
    const std::string marker = pathjoined(site, "talvo.upd");
    if (const int rc = tv_usercopyfile(marker.c_str(), tmp, kOpenWrite); rc != 0) {
        ::unlink(tmp);
        spouterrat(site, url ? " did not respond or is not a valid update site\n" : " is not a valid update disk\n");
        return rc;
    }
    stsiodf s;
    if (stsio_open(&s, tmp, 1) != 0) {
        ::unlink(tmp);
        return 9610;
    }
    std::string dir;
    // The result is kept until the temporary file is closed and deleted, so a refusal leaves no
    // file behind.
    const int rc = loadupdatefile(&s, dir, site, url);
    stsio_close(&s);
    ::unlink(tmp);
    if (rc != 0) return rc;
    std::string directed;
    if (url) {
        // The marker may name a full web address or a directory relative to the site.
        directed = pathisurl(dir.c_str()) ? dir : pathjoined(site, dir.c_str());
        std::string official = dlsite.official_update_site;
        const bool slash = !directed.empty() && directed.back() == '/';
        // Makes the official address agree with the directory about a final slash, so "site/upd"
        // and "site/upd/" count as equal.
        if (!official.empty() && official.back() == '/' && !slash) official.pop_back();
        else if (slash && (official.empty() || official.back() != '/')) official += '/';
        // Reason 104 means that one of the addresses is under 7 characters, as when no official
        // site is set; 106 means that they differ.
        const int reason = directed.size() < 7 || official.size() < 7 ? 104 : directed != official ? 106 : 0;
        if (reason) {
            certificate_fail(reason, directed);
            return 610;
        }
    } else {
        // A disk site may not point to the web, since the comparison with the official site is
        // made only for web sites.
        if (pathisurl(dir.c_str())) {
            invalid_update_site(site, false);
            return 610;
        }
        directed = pathjoined(site, dir.c_str());
    }
    // Tested before the first write to upstate, so an overlong directory leaves the old site
    // intact.
    if (directed.size() >= sizeof upstate.directed_fromdir) return error(198);
    std::strcpy(upstate.fromdir, site);
    std::strcpy(upstate.directed_fromdir, directed.c_str());
    upstate.from_is_verified = true;
    return 0;
}

// Gathers up to three words of the first line and decides by the length of the first. "10jun2010"
// is taken alone. "10 Jun 2010" starts with a short word and grows from 2 to 6 to 11 characters. A
// first word over 19 characters gives no date.
std::string extractdate(const char* text, const char** rest) {
    std::vector<std::pair<const char*, std::size_t>> words;
    const char* p = text;
    for (int k = 0; k < 3; ++k) {
        while (*p == ' ' || *p == '\t') ++p;
        const char* b = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') ++p;
        // Line ends are not skipped as blanks, so a word is empty at the end of the line and the
        // search stops there.
        if (p == b) break;
        words.emplace_back(b, static_cast<std::size_t>(p - b));
    }
    auto word = [&](std::size_t i) { return std::string(words[i].first, words[i].second); };
    auto after = [&](std::size_t i) { return words[i].first + words[i].second; };
    std::string d;
    std::size_t used = 0;
    if (!words.empty()) {
        const std::size_t n0 = words[0].second;
        if (n0 >= 3 && n0 <= 19) {
            d = word(0);
            used = 1;
        } else if (n0 <= 2) {
            d = word(0);
            used = 1;
            for (std::size_t i = 1; i < words.size() && d.size() + 1 + words[i].second < 20; ++i) {
                d += " " + word(i);
                used = i + 1;
            }
        }
    }
    // Points into the caller's own text, just after the last word used, or at its start when no
    // date was found.
    if (rest) *rest = used ? after(used - 1) : text;
    return d;
}

int mapdate(const std::string& text) {
    if (text.empty()) return 0;
    const double v = stdate(text.c_str(), "dmy", stmissing);
    // A missing result, which stands for text that is no date, becomes 0 and so sorts before dates
    // after 1 January 1960.
    if (!(v < stmissing) || v != v) return 0;
    return static_cast<int>(v);
}

std::string get_local_adodate() {
    // Opening is only a test of existence. If UPDATES has the file, its date is used even when
    // empty, and BASE is not consulted.
    if (FILE* f = std::fopen((std::string(sysdirs.sysdir_updates) + "update").c_str(), "rb")) {
        std::fclose(f);
        return filedate(std::string(sysdirs.sysdir_updates) + "update");
    }
    if (FILE* f = std::fopen((std::string(sysdirs.sysdir_base) + "update").c_str(), "rb")) {
        std::fclose(f);
        return filedate(std::string(sysdirs.sysdir_base) + "update");
    }
    return "(none)";
}

// Both fetches build on directed_fromdir, so a successful setfrom must come first.
std::string get_source_adodate() { return sitedate("ado/update"); }

// The class serves as a folder name below the update directory.
std::string get_source_execdate(const char* cls) { return sitedate(std::string(cls) + "/update"); }

}  // namespace talvo
