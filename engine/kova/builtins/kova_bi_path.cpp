// Kova built-ins that take file names and web addresses apart and join
// them (pure text, the file system is never touched), and the file-name
// expansion the directory built-ins use.
#include <unistd.h>

#include <cstring>
#include <string>

#include "engine/core/base/pathlayer.h"
#include "engine/core/base/workdir.h"
#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/kova/builtins/kova_fname.h"
#include "engine/net/path_suffix.h"
#include "engine/net/pathjoin.h"

namespace talvo {

using namespace kovabi;

// Rewrites buf in place, so buf must have room for kFnameSize bytes; an expansion that does not
// fit with its terminator leaves buf unchanged.
void expandpath(char* buf) {
    const std::string home = lclexpand(buf);
    if (home.size() < kFnameSize) std::memcpy(buf, home.c_str(), home.size() + 1);
}

// Edits name in its own buffer, which must hold kFnameSize bytes. A trailing dot asks for no
// suffix: with suffix "kva", "run" becomes "run.kva" but "run." becomes "run". A suffix that would
// not fit is not added.
void m_fnamefix(char* name, const char* suffix) {
    std::size_t n = std::strlen(name);
    if (n == 0) return;
    if (name[n - 1] == '.') {
        name[--n] = '\0';
    } else if (suffix && *suffix && !std::strchr(name, '.') && n + 1 + std::strlen(suffix) < kFnameSize) {
        name[n++] = '.';
        std::strcpy(name + n, suffix);
        n += std::strlen(suffix);
    }
    // The first tilde is expanded wherever it stands, and the word handed over ends before the
    // next slash: "~/x" splits into "~" and "/x".
    if (char* t = std::strchr(name, '~')) {
        char* slash = std::strchr(t, '/');
        const std::string word(t, slash ? static_cast<std::size_t>(slash - t) : std::strlen(t));
        // The tail needs its own copy, because writing a longer expansion at t overwrites it.
        const std::string rest = slash ? std::string(slash) : std::string();
        const std::string home = lclexpand(word);
        // An expansion that would not fit leaves the name as it was.
        if (static_cast<std::size_t>(t - name) + home.size() + rest.size() < kFnameSize) {
            std::memcpy(t, home.data(), home.size());
            std::memcpy(t + home.size(), rest.c_str(), rest.size() + 1);
            n = std::strlen(name);
        }
    }
    // Catches a dot that is last only now, after the first strip or the expansion: "a.." was cut
    // to "a." above and ends as "a".
    if (n > 0 && name[n - 1] == '.') name[n - 1] = '\0';
}

int m_chdir(char* name) {
    if (!*name) std::strcpy(name, "~");
    // m_fnamefix would strip "." and ".." down to an empty name, so both bypass it.
    if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) m_fnamefix(name, nullptr);
    return set_apple_cd(name) == 0 ? 0 : 1;
}

// True means the argument was refused and out is untouched. The checks must come before
// cells(m)[0] is read.
bool notpatharg(const mobjdf* m, std::string* out) {
    if (notmat(m) || notarray(m) || strarg(m) || not1x1(m)) return true;
    const mstrdf* c = cells(m)[0];
    out->assign(ctext(c), static_cast<std::size_t>(clen(c)));
    return false;
}

namespace {

template <typename F>
void pathtest(int n, const char* name, F f) {
    mvm.m_xeqerrid = name;
    std::string p;
    if (notpatharg(arg(n, 0), &p)) return;
    resultdbl(n, f(p) ? 1.0 : 0.0);
}

// Here f returns false once it has raised its own error, and the arguments then stay on the stack.
// They are popped only when the result is ready.
template <typename F>
void pathtext(int n, const char* name, F f) {
    mvm.m_xeqerrid = name;
    std::string p;
    if (notpatharg(arg(n, 0), &p)) return;
    std::string r;
    if (!f(p, &r)) return;
    popoff(n);
    pushstr(r.data(), static_cast<i32>(r.size()));
}

void bipathisurl(int n) { pathtest(n, "pathisurl()", [](const std::string& p) { return pathisurl(p.c_str()); }); }
void bipathisabs(int n) {
    pathtest(n, "pathisabs()", [](const std::string& p) {
        // A leading "~/" counts as absolute whatever pathisabs says of it.
        return pathisabs(p.c_str()) || (p.size() >= 2 && p[0] == '~' && p[1] == '/');
    });
}
void bipathasciisuffix(int n) {
    pathtest(n, "pathasciisuffix()", [](const std::string& p) { return pathasciisuffix(p.c_str()); });
}
void bipathtalvosuffix(int n) {
    pathtest(n, "pathtalvosuffix()", [](const std::string& p) { return pathtalvosuffix(p.c_str()); });
}
void bipathsuffix(int n) {
    pathtext(n, "pathsuffix()", [](const std::string& p, std::string* r) {
        *r = pathgetsuffix(p.c_str(), 12);
        return true;
    });
}
// Texts longer than 498 bytes give 3300.
bool toolong(const std::string& p) { return p.size() > 498 && fail(3300); }
void bipathrmsuffix(int n) {
    pathtext(n, "pathrmsuffix()", [](const std::string& p, std::string* r) {
        if (toolong(p)) return false;
        std::string c = p;
        // A string's size does not follow edits made through data(), so it is cut to the length of
        // the returned text, which is taken to start where c does.
        c.resize(std::strlen(pathrmsuffix(c.data())));
        *r = c;
        return true;
    });
}
void bipathbasename(int n) {
    pathtext(n, "pathbasename()", [](const std::string& p, std::string* r) {
        if (toolong(p)) return false;
        *r = pathbasename(p.c_str());
        return true;
    });
}
void biadosubdir(int n) {
    pathtext(n, "adosubdir()", [](const std::string& p, std::string* r) {
        char out[8] = {};
        // Empty text skips the call and gives an empty result, since out starts zeroed.
        if (!p.empty()) pathgetadosubdir(p.c_str(), out);
        *r = out;
        return true;
    });
}

void bipathjoin(int n) {
    mvm.m_xeqerrid = "pathjoin()";
    std::string a, b;
    if (notpatharg(arg(n, 0), &a) || notpatharg(arg(n, 1), &b)) return;
    // Two texts of 249 bytes pass (498 together); one byte more gives 3300.
    if (a.size() + b.size() >= 499 && fail(3300)) return;
    const std::string r = pathjoined(a.c_str(), b.c_str());
    popoff(n);
    pushstr(r.data(), static_cast<i32>(r.size()));
}

}  // namespace

// Only the index ties a function to its slot, so the order of these lines is free.
void kova_bi_path_install() {
    cbilist[275] = bipathisurl;
    cbilist[276] = bipathisabs;
    cbilist[277] = bipathasciisuffix;
    cbilist[278] = bipathtalvosuffix;
    cbilist[279] = bipathsuffix;
    cbilist[280] = bipathrmsuffix;
    cbilist[283] = biadosubdir;
    cbilist[281] = bipathbasename;
    cbilist[282] = bipathjoin;
}

}  // namespace talvo
