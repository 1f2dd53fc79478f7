// File-name suffixes, web addresses, base names and the file-kind tables
// (see path_suffix.h). Every scan runs back from the end and allocates
// nothing but the suffix it answers.
#include "engine/net/path_suffix.h"

#include <cctype>
#include <cstring>
#include <initializer_list>

#include "engine/core/base/pathlayer.h"

namespace talvo {

namespace {

// Suffix questions are answered by walking back from the last character until a dot decides or a
// separator ends the name, so a dot inside a directory name is not taken for a suffix. The two
// kind tables share suffix_in, which compares in place, while pathgetadosubdir goes through
// pathgetsuffix and its string. No state is kept between calls.
bool issep(char c) { return c == '/' || c == ':' || c == '\\'; }

// The suffix of name (look-back 10) is one of kinds, compared exactly.
bool suffix_in(const char* name, std::initializer_list<const char*> kinds) {
    const std::size_t n = std::strlen(name);
    if (n < 2) return false;
    // The added 1 keeps index 0 out, so ".ado" alone has no suffix, and it keeps the unsigned i
    // from wrapping below zero. For a 14-character name stop is 5, so the longest suffix found has
    // 9 characters.
    const std::size_t stop = (n > 10 ? n - 10 : 0) + 1;
    for (std::size_t i = n - 1; i >= stop; --i) {
        if (issep(name[i])) return false;
        if (name[i] == '.') {
            for (const char* k : kinds)
                if (std::strcmp(name + i, k) == 0) return true;
            // The last dot settles it: "a.ado.txt" is looked up as ".txt" and its earlier dot is
            // not tried.
            return false;
        }
    }
    return false;
}

}  // namespace

std::string pathgetsuffix(const char* name, std::size_t limit) {
    const std::size_t n = std::strlen(name);
    if (n < 2) return {};
    const std::size_t stop = (n > limit ? n - limit : 0) + 1;
    for (std::size_t i = n - 1; i >= stop; --i) {
        if (issep(name[i])) return {};
        if (name[i] == '.') return std::string(name + i);
    }
    return {};
}

char* pathrmsuffix(char* name) {
    // The test comes before the decrement, so i runs from the last index down to 1 and an empty
    // name skips the loop.
    for (std::size_t i = std::strlen(name); i-- > 1;) {
        if (issep(name[i])) break;
        if (name[i] == '.') {
            name[i] = '\0';
            break;
        }
    }
    return name;
}

bool pathisurl(const char* name) {
    if (name == nullptr) return false;
    const char* p = name;
    while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '-') ++p;
    // The first test refuses a name that begins with "://", which has no scheme.
    return p != name && std::strncmp(p, "://", 3) == 0;
}

bool pathisabs(const char* name) { return ismacsep(name[0]) || pathisurl(name); }

const char* pathbasename(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (issep(*p)) base = p + 1;
    return base;
}

void pathgetadosubdir(const char* name, char* out) {
    if (pathgetsuffix(name, 12) == ".style") {
        std::strcpy(out, "style");
        return;
    }
    out[0] = name[0];
    out[1] = '\0';
}

bool pathtalvosuffix(const char* name) {
    return suffix_in(name, {".ado", ".mnu", ".png", ".pngb", ".hlp", ".tvhlp", ".class", ".dlg",
                            ".idlg", ".ihlp", ".scheme", ".plugin", ".style", ".kova", ".mlib", ".mo",
                            ".key", ".maint"});
}

bool pathasciisuffix(const char* name) {
    return suffix_in(name, {".do", ".ado", ".mnu", ".hlp", ".tvhlp", ".class", ".kova", ".scheme",
                            ".style", ".key", ".dlg", ".idlg", ".ihlp", ".maint", ".tut", ".raw", ".txt",
                            ".dct", ".csv"});
}

}  // namespace talvo
