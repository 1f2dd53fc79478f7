// Tables of contents, package descriptions and tracking files: reading,
// writing a record, and the two rewrites of a tracking file (see
// package_files.h).
#include "engine/net/package_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/base/breakflags.h"
#include "engine/data/file_open.h"
#include "engine/lang/tokenizer.h"
#include "engine/net/fileops.h"
#include "engine/net/path_suffix.h"
#include "engine/net/pathjoin.h"
#include "engine/output/errmsg.h"
#include "engine/output/logs.h"
#include "engine/output/output.h"
#include "engine/output/talvo_write.h"

namespace talvo {

tocdf thetoc;

namespace {

constexpr std::size_t kLine = 200;

template <typename R>
std::int32_t addtobuf(R& r, const std::string& text) {
    const std::size_t cap = r.store.size();
    if (static_cast<std::size_t>(r.fill) + text.size() + 1 >= cap) return -1;
    const std::int32_t at = r.fill;
    std::memcpy(r.store.data() + at, text.c_str(), text.size() + 1);
    r.fill += static_cast<std::int32_t>(text.size() + 1);
    return at;
}

std::string trimmed(const char* text) {
    std::string s = text;
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::string rtrimmed(const char* text) {
    std::string s = text;
    const std::size_t b = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(0, b + 1);
}

bool blankline(const char* line) {
    for (; *line; ++line)
        if (*line != ' ') return false;
    return true;
}

// Kind letter k followed by a blank.
bool kindarg(const char* line, char k) { return line[0] == k && line[1] == ' '; }

int version_message(int v, const char* what) {
    outlev_keeper keep;
    spouterr(("your version of Talvo does not understand version " + std::to_string(v) + " " + what + ";\n").c_str());
    spouttml("you should update your copy of Talvo -- see help {help update}\n");
    return 610;
}

// Tokens read with the file-name delimiters, the command's own tokenizer
// state kept aside meanwhile.
class filetokens {
public:
    explicit filetokens(const char* text) : line_(text) {
        borrow_gettok(&hold_);
        settok(line_.data());
    }
    ~filetokens() { return_gettok(&hold_); }
    filetokens(const filetokens&) = delete;
    filetokens& operator=(const filetokens&) = delete;
    std::string next() {
        std::string t = gettok(prsefls);
        if (!t.empty() && t[0] == '"') t.erase(0, 1);
        return t;
    }
    std::string rest() const { return trimmed(wheretok()); }

private:
    std::string line_;
    tokholddf hold_{};
};

void add_description(pkgdf& p, const std::string& text, bool fullerror, int* rc) {
    if (p.descriptions >= kPkgDescriptions) return;
    const std::int32_t at = addtopkgbuf(p, text);
    if (at < 0) {
        if (fullerror) *rc = error(640);
        return;
    }
    p.description[static_cast<std::size_t>(p.descriptions++)] = at;
}

}  // namespace

std::int32_t addtotocbuf(tocdf& t, const std::string& text) { return addtobuf(t, text); }
std::int32_t addtopkgbuf(pkgdf& p, const std::string& text) { return addtobuf(p, text); }

void removetabs(char* line) {
    for (; *line; ++line)
        if (*line == '\t') *line = ' ';
}

int netsetver(const char* arg) {
    const std::string t = trimmed(arg);
    if (t.empty()) return 0;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(t.c_str(), &end, 10);
    if (errno || *end != '\0' || v < 1 || v > 1000000) return 0;
    return static_cast<int>(v);
}

int filesuffixtype(const char* name) { return pathtalvosuffix(name) ? 1 : 0; }

const char* skiptoblnk(const char* text) {
    while (*text && *text != ' ') ++text;
    return text;
}

int loadtocfile_u(tocdf& t, stsiodf* s) {
    t.unavailable = 0;
    t.entries = t.descriptions = 0;
    t.fill = 0;
    t.version = 1;
    char line[kLine];
    while (stsio_get(s, line, sizeof line) > 0) {
        removetabs(line);
        if (kindarg(line, 'v')) {
            const int v = netsetver(line + 2);
            if (v > 3) return version_message(v, "talvo.toc files");
            if (v > 0) t.version = v;
        } else if (line[0] == 'd' && (line[1] == ' ' || line[1] == '\0')) {
            if (t.descriptions < kTocDescriptions) {
                const std::int32_t at = addtotocbuf(t, trimmed(line + 1));
                if (at >= 0) t.description[static_cast<std::size_t>(t.descriptions++)] = at;
            }
        } else if ((line[0] == 't' || line[0] == 'p' || line[0] == 'l') && line[1] == ' ') {
            if (t.entries >= kTocEntries) break;
            const std::size_t e = static_cast<std::size_t>(t.entries);
            t.kind[e] = line[0] == 't' ? 0 : line[0] == 'p' ? 1 : 2;
            std::string name, target, text;
            {
                filetokens tok(line + 2);
                name = tok.next();
                if (line[0] == 'l') target = tok.next();
                text = tok.rest();
            }
            if (line[0] == 'l') {
                t.linkname[e] = addtotocbuf(t, name);
                t.entryname[e] = addtotocbuf(t, target);
                if (t.linkname[e] < 0) break;
            } else {
                t.linkname[e] = -1;
                t.entryname[e] = addtotocbuf(t, name);
            }
            t.entrytext[e] = addtotocbuf(t, text);
            if (t.entryname[e] < 0 || t.entrytext[e] < 0) break;
            ++t.entries;
        } else if (std::strcmp(line, "OFF") == 0) {
            t.unavailable = 1;
            break;
        }
    }
    return 0;
}

int lpf_f(pkgdf& p, const char* arg, char kind) {
    if (p.files >= kPkgFiles) return error(640);
    const std::string name = trimmed(arg);
    const std::int32_t at = addtopkgbuf(p, name);
    if (at < 0) return error(640);
    const std::size_t k = static_cast<std::size_t>(p.files++);
    p.filename[k] = at;
    p.sourcename[k] = -1;
    p.filestate[k] = -1;
    p.filekind[k] = kind == 'f' ? static_cast<std::uint8_t>(filesuffixtype(name.c_str())) : 1;
    return 0;
}

int lpf_g(pkgdf& p, const char* arg, char kind) {
    const char* a = arg;
    while (*a == ' ') ++a;
    const char* platform_end = skiptoblnk(a);
    const std::string platform(a, platform_end);
    if (*platform_end == '\0') return 0;  // the platform alone: ignored
    if (platform != exec_genclass && platform != exec_class) return 0;
    const char* w = platform_end;
    auto word = [&w]() {
        while (*w == ' ') ++w;
        const char* e = skiptoblnk(w);
        std::string out(w, e);
        w = e;
        return out;
    };
    const std::string source = word();
    const std::string installed = word();
    if (source.empty()) {
        spouterrat(("\"" + std::string(1, kind) + " " + rtrimmed(a) + "\"\n").c_str());
        return error(641);
    }
    if (p.files >= kPkgFiles) return error(640);
    const std::size_t k = static_cast<std::size_t>(p.files);
    if (installed.empty()) {
        p.filename[k] = addtopkgbuf(p, source);
        p.sourcename[k] = -1;
        if (p.filename[k] < 0) return error(640);
    } else {
        p.sourcename[k] = addtopkgbuf(p, source);
        p.filename[k] = addtopkgbuf(p, installed);
        if (p.sourcename[k] < 0 || p.filename[k] < 0) return error(640);
    }
    p.filestate[k] = -1;
    p.filekind[k] = kind == 'g' ? static_cast<std::uint8_t>(filesuffixtype(p.text(p.filename[k]))) : 1;
    ++p.files;
    return 0;
}

int lpf_h(pkgdf& p, const char* arg) {
    const std::string want = trimmed(arg);
    for (int k = 0; k < p.files; ++k)
        if (want == pathbasename(p.text(p.filename[static_cast<std::size_t>(k)]))) return 0;
    outlev_keeper keep;
    outlevs.c_outlev = 3;
    std::string text = "{p 0 4}package does not contain " + want + " for " + exec_genclass + " platform{p_end}\n";
    spouttml(text.c_str());
    return 601;
}

int loadpkgfile_u(pkgdf& p, stsiodf* s, int tracking) {
    p.stamp = -1;
    if (tracking) {
        p.files = p.descriptions = 0;
        p.fill = 0;
        p.source = p.name = -1;
        p.date[0] = '\0';
    }
    p.version = 1;
    char line[kLine];
    int got;
    while ((got = stsio_get(s, line, sizeof line)) > 0) {
        removetabs(line);
        int rc = 0;
        if (kindarg(line, 'v')) {
            const int v = netsetver(line + 2);
            if (v > 3) return version_message(v, "package files");
            if (v > 0) p.version = v;
        } else if (kindarg(line, 'f')) {
            rc = lpf_f(p, line + 2, tracking ? 'F' : 'f');
        } else if (kindarg(line, 'F')) {
            rc = lpf_f(p, line + 2, 'F');
        } else if (!tracking && (kindarg(line, 'g') || kindarg(line, 'G'))) {
            rc = lpf_g(p, line + 2, line[0]);
        } else if (!tracking && kindarg(line, 'h')) {
            rc = lpf_h(p, line + 2);
        } else if (line[0] == 'd' && (line[1] == ' ' || line[1] == '\0')) {
            add_description(p, line[1] ? rtrimmed(line + 2) : std::string(), true, &rc);
        } else if (line[0] == 'e' && (line[1] == ' ' || line[1] == '\0')) {
            return 0;
        } else if (line[0] == '*' || blankline(line)) {
            continue;
        } else if (tracking && (kindarg(line, 'S') || kindarg(line, 'N'))) {
            const std::int32_t at = addtopkgbuf(p, trimmed(line + 2));
            if (at < 0) return error(640);
            (line[0] == 'S' ? p.source : p.name) = at;
        } else if (tracking && kindarg(line, 'D')) {
            std::snprintf(p.date, sizeof p.date, "%.11s", line + 2);
        } else if (tracking && kindarg(line, 'U')) {
            const std::string t = trimmed(line + 2);
            char* end = nullptr;
            const long v = std::strtol(t.c_str(), &end, 10);
            p.stamp = !t.empty() && *end == '\0' && v >= 0 && v <= 2147483647L ? static_cast<int>(v) : -1;
        } else {
            add_description(p, rtrimmed(line), false, &rc);
        }
        if (rc) return rc;
    }
    if (got == kStsioError || (got < 0 && s->state < 0)) return error(692);
    return -1;
}

int write_line(stsiodf* s, const std::string& text) {
    if (stsio_write(s, text.c_str()) != 0) return -1;
    return stsio_write(s, std::string(eolchar, static_cast<std::size_t>(szeolchar)).c_str());
}

int writepkgdesc(stsiodf* s, const pkgdf& p, int subdirs) {
    auto txt = [&p](std::int32_t at) { return std::string(at < 0 ? "" : p.text(at)); };
    int rc = 0;
    rc |= write_line(s, "S " + txt(p.source));
    rc |= write_line(s, "N " + txt(p.name));
    rc |= write_line(s, std::string("D ") + p.date);
    rc |= write_line(s, "U " + std::to_string(p.stamp));
    for (int k = 0; k < p.descriptions; ++k) rc |= write_line(s, "d " + txt(p.description[static_cast<std::size_t>(k)]));
    for (int k = 0; k < p.files; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        if (p.filekind[i] != 1) continue;
        std::string name = txt(p.filename[i]);
        if (subdirs) {
            const char* base = pathbasename(name.c_str());
            char sub[8];
            pathgetadosubdir(base, sub);
            name = std::string(sub) + "/" + base;
        }
        rc |= write_line(s, "f " + name);
    }
    rc |= write_line(s, "e");
    return rc ? -1 : 0;
}

int createtrkfile(const char* path, int counter) {
    stsiodf s;
    if (stsio_open(&s, path, 2, 1) != 0) return fierr(603, path);
    char first[16];
    std::snprintf(first, sizeof first, "* %08d", counter);
    int rc = write_line(&s, first);
    for (const char* l : {"*! version 1.0.0", "* Do not erase or edit this file",
                          "* It is used by Talvo to track the ado and help", "* files you have installed.", ""})
        rc |= write_line(&s, l);
    if (stsio_close(&s) != 0 || rc) return fierr(699, path);
    return 0;
}

int open_trkfile(stsiodf* s, const char* dir) { return stsio_open(s, pathjoined(dir, "talvo.trk").c_str(), 1); }

int getcuruid(int* counter, const char* dir) {
    stsiodf s;
    if (open_trkfile(&s, dir) != 0) return errmsgline("tracking file unexpectedly missing", 601);
    char line[kLine];
    *counter = 1;
    if (stsio_get(&s, line, sizeof line) > 0 && line[0] == '*' && line[1] == ' ') {
        const std::string t = trimmed(line + 2);
        char* end = nullptr;
        const long v = std::strtol(t.c_str(), &end, 10);
        if (!t.empty() && *end == '\0') *counter = static_cast<int>(v);
    }
    stsio_close(&s);
    return 0;
}

int addtotrkcopy(const char* oldpath, const char* newpath, int* counter) {
    const int in = tv_open(oldpath, kOpenNoWeb);
    if (in < 0) return -in;
    const int out = tv_open(newpath, kOpenWrite | kOpenPublic);
    if (out < 0) {
        tv_close(in);
        return -out;
    }
    auto fail = [&](int rc, const char* name) {
        tv_close(in);
        tv_close(out);
        ::unlink(newpath);
        return rc == 1 ? 1 : fierr(rc, name);
    };
    char head[11] = {};
    ssize_t got = 0;
    while (got < 10) {
        const ssize_t n = ::read(in, head + got, static_cast<std::size_t>(10 - got));
        if (n <= 0) break;
        got += n;
    }
    const std::string digits = got == 10 ? trimmed(std::string(head + 2, 8).c_str()) : std::string();
    char* end = nullptr;
    const long v = digits.empty() ? -1 : std::strtol(digits.c_str(), &end, 10);
    if (digits.empty() || *end != '\0' || v < 0) return fail(603, oldpath);
    // A counter past eight digits would make the first line malformed.
    if (v + 1 > 99999999) return fail(603, oldpath);
    char first[24];
    std::snprintf(first, sizeof first, "* %08ld", v + 1);
    if (talvo_write(out, first, 10) != 10) return fail(699, newpath);
    *counter = static_cast<int>(v + 1);
    char block[16384];
    for (;;) {
        const ssize_t n = ::read(in, block, sizeof block);
        if (n < 0) return fail(603, oldpath);
        if (n == 0) break;
        if (breakpending()) return fail(1, newpath);
        if (talvo_write(out, block, n) != n) return fail(699, newpath);
    }
    tv_close(in);
    if (tv_close(out) != 0) {
        ::unlink(newpath);
        return fierr(699, newpath);
    }
    return 0;
}

namespace {

// Puts next.trk in the place of talvo.trk, keeping the old one as
// backup.trk: 0, or the rename's code with talvo.trk as it was.
int swap_in(const std::string& t, const std::string& x, const std::string& b, bool existed) {
    if (existed) {
        ::unlink(b.c_str());
        if (const int rc = renamefile(t.c_str(), b.c_str(), 1, 1); rc != 0) return rc;
    }
    if (const int rc = renamefile(x.c_str(), t.c_str(), 0, 1); rc != 0) {
        if (existed) renamefile(b.c_str(), t.c_str(), 0, 1);
        return rc;
    }
    return 0;
}

}  // namespace

int addtotrk(const char* dir, pkgdf& p) {
    const std::string t = pathjoined(dir, "talvo.trk"), x = pathjoined(dir, "next.trk"), b = pathjoined(dir, "backup.trk");
    ::unlink(x.c_str());
    const bool existed = ::access(t.c_str(), F_OK) == 0;
    int counter = 1;
    int rc = existed ? addtotrkcopy(t.c_str(), x.c_str(), &counter) : createtrkfile(x.c_str(), 1);
    if (rc) return rc;
    p.stamp = counter;
    stsiodf s;
    if (stsio_open(&s, x.c_str(), 3) != 0) {
        ::unlink(x.c_str());
        return fierr(603, t.c_str());
    }
    writepkgdesc(&s, p, 1);
    if (stsio_close(&s) != 0) {
        ::unlink(x.c_str());
        return fierr(603, x.c_str());
    }
    return swap_in(t, x, b, existed);
}

int droptrkrecord(const char* dir, int position) {
    const std::string t = pathjoined(dir, "talvo.trk"), x = pathjoined(dir, "next.trk"), b = pathjoined(dir, "backup.trk");
    ::unlink(x.c_str());
    int counter = 1;
    if (const int rc = getcuruid(&counter, dir); rc != 0) return rc;
    if (const int rc = createtrkfile(x.c_str(), counter); rc != 0) return rc;
    stsiodf out, in;
    if (stsio_open(&out, x.c_str(), 3) != 0) {
        ::unlink(x.c_str());
        return fierr(603, x.c_str());
    }
    if (open_trkfile(&in, dir) != 0) {
        stsio_close(&out);
        ::unlink(x.c_str());
        return fierr(603, t.c_str());
    }
    auto rec = std::make_unique<pkgdf>();
    int n = 0, rc;
    bool wrote = true;
    while ((rc = loadpkgfile_u(*rec, &in, 1)) == 0) {
        if (++n != position) wrote = writepkgdesc(&out, *rec, 0) == 0 && wrote;
    }
    stsio_close(&in);
    const bool closed = stsio_close(&out) == 0;
    // A record that cannot be read would lose those after it: the rewrite
    // is abandoned and talvo.trk stays as it was.
    if (rc > 0 || !wrote || !closed) {
        ::unlink(x.c_str());
        return rc > 0 ? rc : fierr(603, x.c_str());
    }
    return swap_in(t, x, b, true);
}

}  // namespace talvo
