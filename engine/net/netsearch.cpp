// net search and the web part of the keyword search: the request, its
// keyword encoding and the display of the reply (see netsearch.h).
#include "engine/net/netsearch.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/breakflags.h"
#include "engine/data/file_open.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/net/net_site.h"
#include "engine/net/net_subcmds.h"
#include "engine/net/proxy.h"
#include "engine/net/stsio.h"
#include "engine/net/webget.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

constexpr int kMaxKeywords = 200;

bool unreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

std::string percent(const std::string& token) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : token) {
        const auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Shows an error reply: its code (198 when unreadable or out of range) and
// the text after its first line, at the error level.
int web_script_error(const std::string& reply) {
    std::size_t i = 2;
    while (i < reply.size() && reply[i] == ' ') ++i;
    const std::size_t e = reply.find_first_of(" \r\n", i);
    const std::string word = reply.substr(i, e == std::string::npos ? std::string::npos : e - i);
    int code = 0;
    if (word.empty() || cnvstoi(word.c_str(), &code) != 0 || code < 1 || code > 32767) code = 198;
    std::size_t m = reply.find_first_of("\r\n", i);
    m = m == std::string::npos ? reply.size() : reply.find_first_not_of("\r\n", m);
    if (m == std::string::npos) m = reply.size();
    outlev_keeper keep;
    outlevs.c_outlev = 3;
    spoutsettmclweak();
    spouttml(reply.substr(m).c_str());
    return code;
}

}  // namespace

int encodekeywords(std::string& out, const char* text, char stop) {
    std::string line = text;
    tokholddf hold{};
    borrow_gettok(&hold);
    settok(line.data());
    std::string joined, encoded;
    int rc = 0;
    for (;;) {
        const std::string t = gettok(prsestd);
        if (t.empty() || (stop != '\0' && t.size() == 1 && t[0] == stop)) break;
        if (t == "+" || t == "&") {
            rc = errmsgline("keywords may not contain characters + or &", 198);
            break;
        }
        joined += (joined.empty() ? "" : "+") + t;
        encoded += (encoded.empty() ? "" : "+") + percent(t);
        if (joined.size() >= kMaxKeywords) {
            rc = errmsgline("keywords may not exceed " + std::to_string(kMaxKeywords) + " characters", 198);
            break;
        }
    }
    return_gettok(&hold);
    if (rc == 0 && joined.empty()) rc = errmsgline("keywords required", 198);
    if (rc == 0) out = encoded;
    return rc;
}

int netsearch(int header, const char* keywords, char stop, const char* engine, const char* code, int orflag,
              int errnone) {
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    myspoutsetver(2);
    const std::string site = engine && *engine ? engine : dlsite.default_download_site;
    if (header) {
        spoutdiv(2);
        spouttml(site.c_str());
        newline();
        spouthi(2, "Search web for user-written additions to Talvo");
        newline();
        spoutdiv(2);
        newline();
    }
    std::string keys;
    if (const int rc = encodekeywords(keys, keywords, stop); rc != 0) return rc;
    // the script lies at the site's top, whether or not its name ends in '/'
    std::string base = site;
    while (!base.empty() && base.back() == '/') base.pop_back();
    const std::string url =
        base + "/websee.cgi?r=2&s=" + code + "&o=w&j=" + (orflag ? "o" : "a") + "&k=" + keys;
    char tmp[kTmpfnSize];
    mktmpfn(tmp);
    spout21(("(contacting " + site + ")\n").c_str());
    spoutflush();
    // The page is fetched unverified (a search script publishes no
    // checksum file), with the download's own messages and codes, and then
    // copied as text so that every line end becomes a line feed.
    char raw[kTmpfnSize];
    mktmpfn(raw);
    int rc = tv_usercopyfile(url.c_str(), raw, kOpenWrite | kOpenNoCksum);
    if (rc == 0) rc = copytextfile(raw, tmp, 1);
    ::unlink(raw);
    if (rc != 0) {
        ::unlink(tmp);
        return rc;
    }
    std::string reply;
    if (FILE* f = std::fopen(tmp, "rb")) {
        char block[512];
        std::size_t n;
        while ((n = std::fread(block, 1, sizeof block, f)) > 0) reply.append(block, n);
        std::fclose(f);
    }
    ::unlink(tmp);
    if (reply.empty()) {
        spout21("no matches\n");
        return errnone ? 111 : 0;
    }
    if (reply.size() >= 2 && reply.compare(0, 2, "++") == 0) return web_script_error(reply);
    newline();
    myspoutsetver(1);
    std::size_t b = 0;
    while (b < reply.size()) {
        if (const int brk = breakcode(); brk != 0) return brk;
        std::size_t e = reply.find('\n', b);
        e = e == std::string::npos ? reply.size() : e + 1;
        spouttml(reply.substr(b, e - b).c_str());
        b = e;
    }
    myspoutsetver(2);
    return 0;
}

int netsearchcmd() {
    char* start = wheretok();
    for (;;) {
        const char* t = gettok(prsestd);
        if (t[0] == '\0') break;
        if (std::strcmp(t, ",") == 0) {
            ungettok();
            break;
        }
    }
    const std::string keywords(start, wheretok());
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .opable = perm_allowed});
        rc != 0)
        return rc;
    const int errnone = findopt("errnone", 7, 0) == 1;
    const int everywhere = findopt("everywhere", 1, 0) == 1;
    const int filenames = findopt("filenames", 1, 0) == 1;
    const int orflag = findopt("or", 2, 0) == 1;
    const int pkg = findopt("pkg", 3, 0) == 1;
    const int tocpkg = findopt("tocpkg", 6, 0) == 1;
    const int toc = findopt("toc", 3, 0) == 1;
    const int tvb = findopt("tvb", 3, 1) == 1;
    const int tj = findopt("tj", 2, 1) == 1;
    const int window = findopt("window", 6, 0) == 1;
    char engine[256];
    findargn("engine", 3, engine, sizeof engine, 1);
    if (const int rc = chkopt(); rc != 0) return rc;
    if (pkg + tocpkg + toc > 1) return errmsgline("options tocpkg, toc, and pkg are mutually exclusive", 198);
    if (everywhere && filenames) return errmsgline("options everywhere and filenames are mutually exclusive", 198);
    if (filenames && (tocpkg || toc)) return errmsgline("option filenames may not be combined with tocpkg or toc", 198);
    char code[4];
    code[0] = filenames ? 'f' : tocpkg ? 'b' : toc ? 't' : pkg ? 'p' : 'b';
    code[1] = filenames ? 'f' : 'd';
    code[2] = tvb && tj ? 's' : 'n';
    code[3] = '\0';
    return netsearch(window, keywords.c_str(), ',', engine, code, orflag, errnone);
}

}  // namespace talvo
