// The menu-definition file read at start-up: menus and submenus, items with
// their action texts, separators, conditional blocks for the systems, and
// include files, all found along the ado path; the menus are made through
// the user-menu builders. Errors are alerts naming the file and the line.
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/autoload.h"
#include "engine/lang/tokenizer.h"
#include "engine/net/stsio.h"
#include "gui/base/alerts.h"
#include "gui/base/usermenus.h"

namespace talvo::gui::dialogs {

namespace {

constexpr talvo::delimset prsemnu{" \"`*{}[]"};
constexpr std::size_t kLineBuf = 1008;
constexpr std::size_t kDescMax = 79, kActionMax = 503, kTagMax = 79, kIncludeMax = 32;
constexpr int kMaxDepth = 10;

struct mnuctxdf {
    bool errshown = false;
    bool executing = true;
    TVUserMenu* menu = nullptr;
    talvo::stsiodf* reader = nullptr;
    int line = 0;
    int depth = 1;
    bool open = false;
    std::string path;
    std::string buf;
};

void mnuerr(mnuctxdf* s, const std::string& msg, const std::string& d1, const std::string& d2) {
    if (s && s->errshown) return;
    if (s) s->errshown = true;
    bigalert(kAlertStop, msg.c_str(), d1.empty() ? nullptr : d1.c_str(), d2.empty() ? nullptr : d2.c_str());
}

int pgmerr(mnuctxdf& s, const std::string& msg) {
    mnuerr(&s, s.path, "line " + std::to_string(s.line), msg);
    return 1;
}

// 0 a line, 1 end of file, -1 read error, -2 a line too long.
int getline(mnuctxdf& s) {
    if (!s.open) return 1;
    s.buf.clear();
    for (;;) {
        const int c = talvo::stsio_getchar(s.reader);
        if (c == talvo::kStsioError) {
            s.open = false;
            return -1;
        }
        if (c == talvo::kStsioEof) {
            if (s.buf.empty()) {
                s.open = false;
                return 1;
            }
            break;
        }
        if (c == '\n') break;
        if (c == '\r') {
            const int d = talvo::stsio_getchar(s.reader);
            if (d != '\n' && d != talvo::kStsioEof && d != talvo::kStsioError) talvo::stsio_ungetchar(s.reader, d);
            break;
        }
        if (s.buf.size() >= kLineBuf - 1) {
            ++s.line;
            return -2;
        }
        s.buf += c == '\t' ? ' ' : static_cast<char>(c);
    }
    ++s.line;
    return 0;
}

// The next word; quoted strings lose their quotes.
std::string word(bool* quoted = nullptr) {
    std::string w = talvo::gettok(prsemnu);
    const bool q = !w.empty() && w[0] == '"';
    if (quoted) *quoted = q;
    if (q) w.erase(0, 1);
    return w;
}

bool at_end() { return *talvo::peektok_chr() == '\0'; }

// A word into the field: 0, or 1 after a syntax error (a missing word).
int get_word(mnuctxdf& s, std::string* out, std::size_t max, const char* toolong, bool optional) {
    bool quoted = false;
    *out = word(&quoted);
    if (out->empty() && !quoted) return optional ? 0 : pgmerr(s, "syntax error");
    if (out->size() > max) {
        pgmerr(s, toolong);
        out->resize(max);
    }
    return 0;
}

int mnu_pgm(mnuctxdf& s, bool inblock);

int skipblock(mnuctxdf& s, int rc) {
    const bool was = s.executing;
    s.executing = false;
    const int b = mnu_pgm(s, true);
    s.executing = was;
    return b != 0 ? b : rc;
}

void myadditem(mnuctxdf& s, const std::string& desc, const std::string& action) {
    if (additem(desc.empty() ? nullptr : desc.c_str(), action.empty() ? nullptr : action.c_str(), s.menu) != 0)
        pgmerr(s, "additem failed");
}

int mnu_li_ipair(mnuctxdf& s) {
    std::string desc, action;
    if (get_word(s, &desc, kDescMax, "description too long", false)) return 1;
    if (get_word(s, &action, kActionMax, "action too long", false)) return 1;
    if (!at_end()) return pgmerr(s, "syntax error");
    // An item outside any menu has nowhere to go.
    if (s.executing && s.menu) myadditem(s, desc, action);
    return 0;
}

int mnu_li_mpair(mnuctxdf& s) {
    std::string desc, tag;
    int rc = get_word(s, &desc, kDescMax, "description too long", false);
    bool hastag = false;
    if (rc == 0) {
        talvo::tokpos_guard keep;
        const std::string t = word();
        if (t != "{" && !t.empty()) {
            keep.dismiss();
            hastag = true;
            tag = t;
            if (tag.size() > kTagMax) {
                pgmerr(s, "tag too long");
                tag.resize(kTagMax);
            }
        }
    }
    if (rc == 0 && (word() != "{" || !at_end())) rc = pgmerr(s, "syntax error");
    if (rc == 0 && s.executing) {
        TVUserMenu* m = addmenu(desc.c_str(), hastag ? tag.c_str() : nullptr, s.menu);
        if (m) {
            TVUserMenu* was = s.menu;
            s.menu = m;
            const int b = mnu_pgm(s, true);
            s.menu = was;
            return b;
        }
        pgmerr(s, "addmenu failed");
    }
    return skipblock(s, rc);
}

int mnu_li_dashdash(mnuctxdf& s, const std::string& first) {
    if (first.find_first_not_of('-') != std::string::npos || !at_end()) return pgmerr(s, "syntax error");
    if (s.executing && s.menu) myadditem(s, "", "");
    return 0;
}

int mnu_li_if(mnuctxdf& s) {
    const std::string w = word();
    if ((w != "MACINTOSH" && w != "UNIX" && w != "WINDOWS") || word() != "{" || !at_end())
        return pgmerr(s, "syntax error");
    // This program answers to MACINTOSH and UNIX.
    if (w == "WINDOWS") return skipblock(s, 0);
    return mnu_pgm(s, true);
}

// An include name: plain, or in brackets for a file that may be missing.
// Names that would reach outside the ado path are refused.
int get_fnnosuffix(mnuctxdf& s, std::string* name, bool* optional) {
    std::string w = word();
    *optional = false;
    if (w == "[") {
        *optional = true;
        w = word();
        if (w.empty() || word() != "]") return pgmerr(s, "syntax error");
    }
    if (w.empty() || w.find('/') != std::string::npos || w[0] == '.') return pgmerr(s, "syntax error");
    if (w.size() > kIncludeMax) pgmerr(s, "include filename too long");
    *name = w;
    return 0;
}

// The file name.mnu along the ado path into path: 0 found, 1 not (a
// required file alerted, always).
int findmnufile(std::string* path, const std::string& name, bool optional) {
    char p[talvo::kAdoPathBuf];
    if (talvo::srchado(name.c_str(), "mnu", 1, p, sizeof p)) {
        *path = p;
        return 0;
    }
    if (!optional) mnuerr(nullptr, "file", name + ".mnu", "not found");
    return 1;
}

int mnu_li_include(mnuctxdf& s) {
    std::string name;
    bool optional = false;
    if (get_fnnosuffix(s, &name, &optional)) return 1;
    if (!at_end()) return pgmerr(s, "syntax error");
    if (s.depth > kMaxDepth - 1) return pgmerr(s, "too may #includes");
    std::string path;
    if (findmnufile(&path, name, optional) != 0) return 0;
    talvo::stsiodf reader;
    if (talvo::stsio_open(&reader, path.c_str(), 1) != 0) {
        mnuerr(&s, "could not open", path, "");
        return 0;
    }
    talvo::stsiodf* saved_reader = s.reader;
    const std::string saved_path = s.path;
    const int saved_line = s.line;
    const bool saved_open = s.open;
    const std::string saved_buf = s.buf;
    s.reader = &reader;
    s.path = path;
    s.line = 0;
    s.open = true;
    ++s.depth;
    const int rc = mnu_pgm(s, true);
    --s.depth;
    talvo::stsio_close(&reader);
    s.reader = saved_reader;
    s.path = saved_path;
    s.line = saved_line;
    s.open = saved_open;
    s.buf = saved_buf;
    return rc;
}

// 0 done, 2 a closing brace, 1 an error.
int mnu_li(mnuctxdf& s) {
    std::string first;
    {
        talvo::tokpos_guard keep;
        first = talvo::gettok(prsemnu);
    }
    if (first.empty() || first == "*") return 0;
    if (first.size() >= 2 && first.compare(0, 2, "--") == 0) {
        word();
        return mnu_li_dashdash(s, first);
    }
    if (first == "#if") {
        word();
        return mnu_li_if(s);
    }
    if (first == "#include") {
        word();
        return mnu_li_include(s);
    }
    if (first == "}") {
        word();
        return at_end() ? 2 : pgmerr(s, "syntax error");
    }
    bool menu = false;
    {
        talvo::tokpos_guard keep;
        word();
        for (std::string w = talvo::gettok(prsemnu); !w.empty(); w = talvo::gettok(prsemnu))
            if (w == "{") menu = true;
    }
    return menu ? mnu_li_mpair(s) : mnu_li_ipair(s);
}

int mnu_pgm(mnuctxdf& s, bool inblock) {
    for (;;) {
        const int g = getline(s);
        if (g == 1) return 0;
        if (g == -1) {
            mnuerr(&s, s.path, "line " + std::to_string(s.line), "I/O error");
            return 1;
        }
        if (g == -2) return pgmerr(s, "line too long");
        std::vector<char> line(s.buf.begin(), s.buf.end());
        line.push_back('\0');
        int rc = 0;
        {
            talvo::tokhold_guard hold;
            talvo::settok(line.data());
            rc = mnu_li(s);
        }
        if (rc == 0) continue;
        if (rc == 2) {
            if (inblock) return 0;
            return pgmerr(s, "unmatched braces");
        }
        return rc;
    }
}

}  // namespace

int menupop() {
    mnuctxdf s;
    std::string path;
    if (findmnufile(&path, "talvo" + std::to_string(10), false) != 0) return 1;
    talvo::stsiodf reader;
    if (talvo::stsio_open(&reader, path.c_str(), 1) != 0) {
        mnuerr(nullptr, "could not open", path, "");
        return 1;
    }
    s.reader = &reader;
    s.path = path;
    s.open = true;
    const int rc = mnu_pgm(s, false);
    talvo::stsio_close(&reader);
    return rc != 0 ? 1 : 0;
}

}  // namespace talvo::gui::dialogs
