// Joining, splitting and making absolute paths, and the pseudo-directories
// of package sources (see pathjoin.h).
#include "engine/net/pathjoin.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/workdir.h"
#include "engine/net/path_suffix.h"
#include "engine/net/proxy.h"
#include "engine/output/errmsg.h"

namespace talvo {

namespace {

// Paths are joined and split as plain text, without asking whether anything exists on disk.
// pathjoin does the joining; pathjoined sizes a buffer for it, and url_leaves_site compares the
// site's root with that of the joined address. tv_rel2abs takes its own steps on a string instead,
// because it must respect a buffer size and keep a trailing slash. The pseudo-directory functions
// compare the whole word and rewrite or refuse the caller's text.
bool issep(char c) { return c == '/' || c == '\\' || c == ':'; }

void copyout(char* out, const char* src) { std::memmove(out, src, std::strlen(src) + 1); }

}  // namespace

std::size_t urlroot(const char* url) {
    if (!pathisurl(url)) return 0;
    // pathisurl has already found "://", so strstr cannot answer null here.
    const char* host = std::strstr(url, "://") + 3;
    const char* slash = std::strchr(host, '/');
    return slash ? static_cast<std::size_t>(slash - url) : std::strlen(url);
}

bool url_leaves_site(const char* site, const char* name) {
    if (!pathisurl(site)) return false;
    // a name with a scheme of its own, or a network-path reference
    if (std::strstr(name, "://") != nullptr) return true;
    // This must be decided before joining: pathjoin drops only one leading separator, so
    // "//other/x" would come out under the site's own root and look local.
    if ((name[0] == '/' || name[0] == '\\') && (name[1] == '/' || name[1] == '\\')) return true;
    const std::string url = pathjoined(site, name);
    const std::size_t root = urlroot(site);
    return urlroot(url.c_str()) != root || url.compare(0, root, site, root) != 0;
}

char* pathjoin(char* out, const char* dir, const char* rel) {
    if (out == nullptr) return nullptr;
    if (dir == nullptr && rel == nullptr) {
        out[0] = '\0';
        return out;
    }
    if (dir == nullptr || *dir == '\0') {
        copyout(out, rel ? rel : "");
        return out;
    }
    if (rel == nullptr || *rel == '\0') {
        copyout(out, dir);
        return out;
    }
    std::size_t len = std::strlen(dir);
    std::memcpy(out, dir, len + 1);
    // The scheme, host and port of a web address are never walked back
    // into: ".." above its root stays at the root.
    const std::size_t root = urlroot(dir);
    if (std::strlen(rel) >= 3) {
        bool first = true;
        while (rel[0] == '.' && rel[1] == '.' && issep(rel[2])) {
            // Walk back to the nearest separator (on the first step from the
            // character before the last, since a directory may end in one).
            std::size_t i = len - 1;
            // For "/a/b/" len is 5 and i starts at 3, on the "b", so the walk stops at index 2 and
            // leaves "/a". Later steps need no such skip, since the cut has already removed the
            // separator.
            if (first && i > 0) --i;
            first = false;
            while (i > root && !issep(out[i])) --i;
            len = std::max(i, root);
            out[len] = '\0';
            rel += 3;
            // With dir used up, len - 1 would wrap around. The steps not yet taken stay in rel, so
            // "a" and "../../x" give "../x".
            if (len == 0) break;
        }
    }
    if (len == 0) {
        copyout(out, rel);
        return out;
    }
    if (*rel == '\0') return out;
    // A cut directory has lost its separator and an uncut one may still have it, so exactly one is
    // ensured before rel is appended.
    if (out[len - 1] != '/') out[len++] = '/';
    if (issep(*rel)) ++rel;
    for (; *rel; ++rel) out[len++] = (*rel == '\\' || *rel == ':') ? '/' : *rel;
    out[len] = '\0';
    return out;
}

std::string pathjoined(const char* dir, const char* rel) {
    // The 2 extra bytes are for the inserted '/' and the terminator; the resize below drops what
    // was not used.
    std::string out(std::strlen(dir) + std::strlen(rel) + 2, '\0');
    pathjoin(out.data(), dir, rel);
    out.resize(std::strlen(out.c_str()));
    return out;
}

void pathsplit(const char* path, char* dir, char* file) {
    if (path == nullptr) {
        if (dir) dir[0] = '\0';
        if (file) file[0] = '\0';
        return;
    }
    std::vector<char> scratch;
    // The split is worked out inside dir, so a caller who wants only the file part needs a scratch
    // copy.
    if (dir == nullptr) {
        scratch.resize(std::strlen(path) + 1);
        dir = scratch.data();
    }
    if (pathisurl(path)) {
        std::strcpy(dir, path);
        std::size_t n = std::strlen(dir);
        if (n > 0 && dir[n - 1] == '/') dir[--n] = '\0';
        const char* f = std::strchr(dir, '/');
        const char* l = std::strrchr(dir, '/');
        if (l > f + 1) {
            if (file) std::strcpy(file, l + 1);
            dir[l - dir] = '\0';
        } else if (file) {
            file[0] = '\0';
        }
        return;
    }
    if (*path == '\0') {
        if (file) file[0] = '\0';
        return;
    }
    std::size_t n = 0;
    for (; path[n]; ++n) dir[n] = (path[n] == '\\' || path[n] == ':') ? '/' : path[n];
    dir[n] = '\0';
    // The root is answered before the trailing slash is removed, which would leave it empty.
    if (std::strcmp(dir, "/") == 0) {
        if (file) file[0] = '\0';
        return;
    }
    if (dir[n - 1] == '/') dir[--n] = '\0';
    char* l = std::strrchr(dir, '/');
    if (l == nullptr) {
        if (file) std::strcpy(file, dir);
        dir[0] = '\0';
        return;
    }
    if (file) std::strcpy(file, l + 1);
    if (l == dir) dir[1] = '\0';  // a file in the root: the directory is "/"
    else *l = '\0';
}

char* tv_rel2abs(char* rel, const char* base, char* out, std::size_t size, int keepdot) {
    prochome(rel, size, keepdot);
    std::string cwd;
    if (base == nullptr) {
        std::vector<char> buf(size + 1);
        if (::getcwd(buf.data(), buf.size()) == nullptr) return nullptr;
        cwd = buf.data();
        base = cwd.c_str();
    }
    if (rel[0] == '/') {
        if (std::strlen(rel) >= size) return nullptr;
        std::strcpy(out, rel);
        return out;
    }
    if (base[0] != '/' || size < 2) return nullptr;
    std::string b = base;
    // The loop below does not take a lone ".", so it is answered here. Against "/a/b/", "." gives
    // "/a/b" and "./" gives "/a/b/".
    if (std::strcmp(rel, ".") == 0 || std::strcmp(rel, "./") == 0) {
        while (b.size() > 1 && b.back() == '/') b.pop_back();
        if (rel[1] == '/' && b != "/") b += '/';
        if (b.size() >= size) return nullptr;
        std::strcpy(out, b.c_str());
        return out;
    }
    std::size_t end = b.size();
    if (end > 1 && b[end - 1] == '/') --end;
    const char* r = rel;
    bool slash_step = false;
    for (;;) {
        if (std::strncmp(r, "../", 3) == 0 || std::strcmp(r, "..") == 0) {
            // end is either the length or the index of a slash, so the search starts just before
            // it. From "/a/b" end goes 4, 2, 0 and then stays at 0, which keeps ".." from climbing
            // above the root.
            const std::size_t cut = b.rfind('/', end > 0 ? end - 1 : 0);
            end = cut == std::string::npos ? 0 : cut;
            slash_step = r[2] == '/';
            r += r[2] == '/' ? 3 : 2;
        } else if (std::strncmp(r, "./", 2) == 0) {
            slash_step = true;
            r += 2;
        } else {
            break;
        }
    }
    std::string result = b.substr(0, end);
    // A step written with a slash keeps it: from "/a/b", "../" gives "/a/" but ".." gives "/a". An
    // end of 0 needs the slash to name the root.
    if (*r != '\0' || slash_step || end == 0) result += '/';
    result += r;
    if (result.size() > size - 1) return nullptr;
    std::strcpy(out, result.c_str());
    return out;
}

void subtalvo(char* buf, std::size_t size) {
    const char* t = buf[0] == '"' ? buf + 1 : buf;
    if (std::strncmp(t, "TALVO", 5) != 0 || (t[5] != '\0' && t[5] != '/')) return;
    const std::string result = dlsite.default_download_site + (t + 5);
    // A result that does not fit leaves buf as it was, and the caller is not told.
    if (result.size() >= size) return;
    std::strcpy(buf, result.c_str());
}

int subcd(char* buf, std::size_t size, int quoted) {
    const char* t = quoted && buf[0] == '"' ? buf + 1 : buf;
    // The replacement has 10 characters and a terminator, so the buffer must hold at least 11
    // bytes.
    if (std::strcmp(t, "CD") == 0 && size > 10) std::strcpy(buf, "/mnt/cdrom");
    return 0;
}

int subdiskette(const char* text, int quoted) {
    const char* t = quoted && text[0] == '"' ? text + 1 : text;
    if (std::strcmp(t, "DISKETTE") != 0) return 0;
    return errmsgline("may not install directly from DISKETTE under Unix", 603);
}

}  // namespace talvo
