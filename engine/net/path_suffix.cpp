// File-name suffixes and web addresses (see path_suffix.h).
#include "engine/net/path_suffix.h"

#include <cctype>
#include <cstring>
#include <initializer_list>

namespace talvo {

namespace {

bool suffix_in(const char* name, std::initializer_list<const char*> kinds) {
    const std::string s = pathgetsuffix(name, 12);
    if (s.empty()) return false;
    for (const char* k : kinds)
        if (s == k) return true;
    return false;
}

}  // namespace

std::string pathgetsuffix(const char* name, std::size_t limit) {
    const std::size_t n = std::strlen(name);
    for (std::size_t k = 0; k < n && k <= limit; ++k) {
        const char c = name[n - 1 - k];
        if (c == '/' || c == ':' || c == '\\') break;
        if (c == '.') return std::string(name + n - 1 - k);
    }
    return {};
}

void pathrmsuffix(char* name) {
    const std::string s = pathgetsuffix(name, std::strlen(name));
    if (!s.empty()) name[std::strlen(name) - s.size()] = '\0';
}

bool pathisurl(const char* name) {
    const char* p = name;
    while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '-') ++p;
    return p != name && std::strncmp(p, "://", 3) == 0;
}

bool pathtalvosuffix(const char* name) {
    return suffix_in(name, {".ado", ".mnu", ".png", ".pngb", ".idlg", ".ihlp", ".scheme", ".style",
                            ".dlg", ".class", ".tvhlp", ".hlp", ".kova", ".mo", ".mlib", ".plugin",
                            ".key", ".maint"});
}

bool pathasciisuffix(const char* name) {
    return suffix_in(name, {".ado", ".mnu", ".idlg", ".ihlp", ".scheme", ".style", ".dlg", ".class",
                            ".tvhlp", ".hlp", ".kova", ".key", ".maint", ".do", ".txt", ".tmcl"});
}

}  // namespace talvo
