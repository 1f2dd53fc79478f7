// chelp, man and HELPCHK: finding the help file of a topic along the ado
// path (through alias and redirection files), showing it with paging back,
// and _findhlpalias, the alias look-up on its own; help, the user's word,
// which reaches the same display.
#include "engine/output/help_cmd.h"

#include <unistd.h>

#include <cctype>
#include <cstring>
#include <string>

#include "engine/core/autoload.h"
#include "engine/core/base/breakflags.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/results.h"
#include "engine/core/base/settings.h"
#include "engine/core/builtin_table.h"
#include "engine/core/startup.h"
#include "engine/core/unabcmd.h"
#include "engine/data/file_open.h"
#include "engine/lang/tokenizer.h"
#include "engine/net/path_suffix.h"
#include "engine/output/errmsg.h"
#include "engine/output/linebuf.h"
#include "engine/output/output.h"
#include "engine/output/textlines.h"
#include "engine/output/tml_stream.h"

namespace talvo {

namespace {

constexpr int kHelpRecord = 1642;

// The paging record of a private help stream.
struct helppage {
    infbufdf* buf = nullptr;
    tmldf* saved = nullptr;  // the stream that renders and pages
    int flag = 0;
};

// Sends record n of the buffer to the paging stream; the key of any
// --more-- it showed (0 none).
int resend(helppage& h, int n) {
    int len = 0;
    unsigned char* rec = infbuffind(h.buf, n, &len);
    if (!rec) return 0;
    h.saved->morekey = 0;
    tmlsendtpl(h.saved, rec, h.flag);
    return h.saved->morekey;
}

void resetpagecount(tmldf* s) {
    s->morecount = 0;
    for (int i = 0; i < 2; ++i) {
        tmlsend(s, "\n", 1);
        s->morecount = 0;
    }
}

void dobackup(helppage& h, int end) {
    for (;;) {
        if (end < 1) return;
        resetpagecount(h.saved);
        const int page = h.saved->pagelen > 0 ? h.saved->pagelen : 1;
        int start = end - 2 * page;
        if (start < 1) start = 1;
        resend(h, start);
        h.saved->morecount = 0;
        int again = 0;
        for (int n = start + 1; n <= end; ++n) {
            const int key = resend(h, n);
            if (key == 'q' || key == 3 || breakpending()) return;
            if (key == 'b') {
                again = n;
                break;
            }
        }
        if (!again) return;
        end = again;
    }
}

int helpren(void* user, unsigned char* tpl, int code) {
    helppage& h = *static_cast<helppage*>(user);
    if (code == tmlrq_line && tpl) {
        const int n = infbufadd(h.buf, tpl, tpl_total(tpl));
        h.saved->morekey = 0;
        tmlsendtpl(h.saved, tpl, h.flag);
        if (h.saved->morekey == 'b') dobackup(h, n);
    } else if (code == tmlrq_helpend) {
        const int key = tmlmore(h.saved);
        if (key == 'b') dobackup(h, h.buf->nextno - 2);
    } else if (code == tmlrq_flush) {
        tmlflush(h.saved);
    }
    return 0;
}

// Finds the help file of a normalised topic: 1 with its path.
int findhelp(const std::string& topic, char* path) {
    return srchado2(topic.c_str(), "tvhlp", "hlp", 1, path);
}

// The alias of a topic from the alias file of its first character.
bool alias_of(const std::string& topic, std::string& out) {
    if (topic.empty()) return false;
    char path[kAdoPathBuf];
    const std::string name = std::string(1, topic[0]) + "help_alias";
    if (!srchado(name.c_str(), "maint", 1, path)) return false;
    return findalias(path, topic.c_str(), out);
}

int typehelp(int fd, int depth);

// Shows an INCLUDE line's file: 0 shown, 1 after a break, 601 not found.
int getIncludeHelp(std::string name, int depth) {
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    if (name.empty()) return 601;
    std::string base = name, ext = "ihlp";
    const std::string suf = pathgetsuffix(name.c_str(), name.size());
    if (!suf.empty()) {
        ext = suf.substr(1);
        base = name.substr(0, name.size() - suf.size());
    }
    char path[kAdoPathBuf];
    if (!srchado(base.c_str(), ext.c_str(), 1, path)) return 601;
    const int fd = tv_open(path, kOpenQuiet);
    if (fd < 0) return breakpending() ? breakcode() : 601;
    const int rc = typehelp(fd, depth + 1);
    tv_close(fd);
    return rc;
}

void sendline(const std::string& line) {
    outlevs.c_outlev = 1;
    const std::string l = line + "\n";
    spouttml(l.c_str());
}

int typehelp(int fd, int depth) {
    textlines in(fd);
    std::string raw;
    while (in.next(raw)) {
        if (breakpending()) return 1;
        std::string line = expand_tabs(raw);
        static const char kInc[] = "INCLUDE help ";
        if (depth <= 10 && line.compare(0, sizeof kInc - 1, kInc) == 0) {
            const int rc = getIncludeHelp(line.substr(sizeof kInc - 1), depth);
            if (rc == 1 || breakpending()) return 1;
            if (rc == 0) continue;
        }
        sendline(line);
    }
    return breakpending() ? 1 : 0;
}

int phelp(int fd) {
    outlevs.c_outlev = 1;
    spouttml("{s6hlp}\n");
    spouttml("\n");
    const int rc = typehelp(fd, 1);
    if (rc == 0) tmluserrtn2(tmlstreams.tml_cur, tmlrq_helpend);
    spoutsettmclweak();
    tv_close(fd);
    return rc;
}

}  // namespace

std::string scpy(const std::string& topic) {
    std::string t = topic;
    while (!t.empty() && t.front() == ' ') t.erase(0, 1);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (t.size() > 98) t.resize(98);
    const bool func = t.size() >= 2 && t.compare(t.size() - 2, 2, "()") == 0;
    std::string out;
    for (std::size_t i = 0; i < t.size();) {
        const char c = t[i];
        if (c == ' ' || c == ':') {
            while (i < t.size() && (t[i] == ' ' || t[i] == ':')) ++i;
            out += '_';
            continue;
        }
        const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (l == '_' || (l >= '0' && l <= '9') || (l >= 'a' && l <= 'z')) out += l;
        ++i;
    }
    if (func) {
        if (out.compare(0, 5, "kova_") == 0)
            out = "kf_" + out.substr(5);
        else
            out = "f_" + out;
    }
    return out;
}

bool findalias(const char* file, const char* topic, std::string& out) {
    const int fd = tv_open(file, kOpenQuiet);
    if (fd < 0) return false;
    textlines in(fd);
    std::string line;
    const std::size_t n = std::strlen(topic);
    bool found = false;
    while (in.next(line)) {
        if (line.size() > n && line.compare(0, n, topic) == 0 && (line[n] == '\t' || line[n] == ' ')) {
            out = scpy(line.substr(n + 1));
            found = true;
            break;
        }
    }
    tv_close(fd);
    return found;
}

int ashelp(const char* text, int checkonly) {
    std::string topic = text;
    bool rform = false;
    {
        std::string t = topic;
        while (!t.empty() && t.front() == ' ') t.erase(0, 1);
        while (!t.empty() && t.back() == ' ') t.pop_back();
        if (t.size() > 3 && t.compare(0, 2, "r(") == 0 && t.back() == ')') {
            topic = t.substr(2, t.size() - 3).substr(0, 11);
            rform = true;
        }
    }
    std::string tried;
    for (int pass = 0; pass < 4; ++pass) {
        std::string norm = scpy(topic);
        if (norm.empty()) norm = "help";
        tried = norm;
        if (norm.size() > 98) break;
        std::string alias;
        if (alias_of(norm, alias) && !alias.empty()) norm = alias;
        char path[kAdoPathBuf];
        if (!findhelp(norm, path)) break;
        const int fd = tv_open(path, kOpenQuiet);
        if (fd < 0) break;
        char head[81] = {};
        const ssize_t got = ::read(fd, head, 80);
        if (got < 3 || std::strncmp(head, ".h ", 3) != 0) {
            if (checkonly) {
                tv_close(fd);
                return 0;
            }
            ::lseek(fd, 0, SEEK_SET);
            return phelp(fd);
        }
        tv_close(fd);
        std::string next(head + 3, static_cast<std::size_t>(got - 3));
        const std::size_t eol = next.find_first_of("\r\n");
        if (eol != std::string::npos) next.resize(eol);
        if (next.size() > 36) next.resize(36);
        topic = next;
    }
    if (checkonly) return -1;
    const std::string shown = rform ? "r(" + tried + ")" : tried;
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    spouttml(("help for {hilite:" + shown + "} not found\n").c_str());
    if (!shown.empty())
        spouttml(("try {help contents:help contents} or {search " + shown + ":search " + shown + "}\n").c_str());
    else
        spouttml("try {help contents:help contents}\n");
    return -1;
}

int help(int checkonly) {
    const char* p = wheretok();
    while (*p == ' ') ++p;
    const std::string topic = p;
    tmldf* const cur = tmlstreams.tml_cur;
    tmldf* priv = nullptr;
    helppage page;
    if (!uiset.logthehelp) {
        if (startup.nokbrd) {
            error(8002);  // the message only: error answers 0 for this code
            return 8002;
        }
        page.buf = infbufopen(kHelpRecord);
        priv = page.buf ? tmlopen() : nullptr;
        if (priv) {
            tmlcharsdf ch{};
            tmlquery_chars(cur, &ch);
            tmlset_chars(priv, &ch);
            page.saved = cur;
            tmlset_user(priv, helpren, &page);
            tmlstreams.tml_cur = priv;
        }
    }
    const int rc = ashelp(topic.c_str(), checkonly);
    if (priv) {
        tmlclose(priv);
        tmlstreams.tml_cur = cur;
    }
    if (page.buf) infbufclose(page.buf);
    if (checkonly) return rc == -1 ? 198 : rc;
    return rc < 1 ? 0 : rc;
}

namespace {

int usfindhlpalias() {
    retval_clear();
    const std::string word = gettok(prsestd);
    if (word.empty()) return error(198);
    if (gettok(prsestd)[0] != '\0') return error(198);
    std::string out;
    const std::string name = std::string(1, word[0]) + "help_alias";
    char path[kAdoPathBuf];
    if (!srchado(name.c_str(), "maint", 1, path) || !findalias(path, word.c_str(), out)) return 111;
    retval_set_local("name", out.c_str());
    return 0;
}

// --- help: the user's word ------------------------------------------------

std::string trimmed(std::string t) {
    const std::size_t b = t.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    const std::size_t e = t.find_last_not_of(' ');
    return t.substr(b, e - b + 1);
}

// Shows a topic the way chelp does, the topic standing in for the rest of
// the command line. Without a keyboard (batch mode, piped input) the page
// is written into the results, and so into the log, as with set loghelp
// on: help typed in a do-file is asked for and must show.
int viewtopic(const std::string& topic) {
    if (frontend().show_help && frontend().show_help(topic.c_str())) return 0;
    std::string line = topic;
    tokholddf hold;
    borrow_gettok(&hold);
    settok(line.data());
    const unsigned char loghelp = uiset.logthehelp;
    if (startup.nokbrd) uiset.logthehelp = 1;
    const int rc = help(0);
    uiset.logthehelp = loghelp;
    return_gettok(&hold);
    return rc;
}

bool all_digits(const std::string& t) {
    return !t.empty() && t.size() <= 9 &&
           t.find_first_not_of("0123456789") == std::string::npos;
}

// The return code of a topic written r(#) (blanks allowed inside the
// parentheses) or rc #: true with the code's digits in code.
bool rctopic(const std::string& t, std::string& code) {
    if (t.size() > 3 && t.compare(0, 2, "r(") == 0 && t.back() == ')') {
        code = trimmed(t.substr(2, t.size() - 3));
        return all_digits(code);
    }
    if (t.size() > 3 && t.compare(0, 2, "rc") == 0 && t[2] == ' ') {
        code = trimmed(t.substr(3));
        return all_digits(code);
    }
    return false;
}

// What a range of return codes is about.
struct rcrange {
    int from, to;
    const char* text;
};
constexpr rcrange kRcRanges[] = {
    {0, 0, "Return code 0 means success: the command ran without error."},
    {1, 1, "The command was stopped by a break (Ctrl-C, or q at --more--)."},
    {100, 199,
     "Syntax and names: something required is missing (100), a name is not found or is "
     "ambiguous (111), or the command line is not valid (198). Check the command's syntax "
     "in its help."},
    {500, 599,
     "Matrices: the matrices do not conform (503), a matrix is not positive definite (506), "
     "or a matrix operation failed otherwise."},
    {600, 699,
     "Files: a file is not found (601), already exists (602), cannot be opened (603), has a "
     "newer format (610), or cannot be read or written otherwise."},
    {900, 999,
     "Memory and limits: matsize is too small (908), memory runs short (909), or the named "
     "objects have no room left (950)."},
    {3000, 3998, "A Kova run-time error: a statement of the matrix language failed as it ran."},
};

// The page of a return code that has no help file of its own: the code's
// standard message and what its range of codes is about.
int rcpage(const std::string& digits) {
    const int rc = std::stoi(digits);
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    spouttml(("\n{title:Return code " + digits + "}\n\n").c_str());
    if (rc_has_message(rc)) {
        spouttml("{pstd}Its standard message:{p_end}\n\n");
        error(rc);
        outlevs.c_outlev = 1;
        spouttml("\n");
    } else if (rc > 1) {
        spouttml("{pstd}It has no standard message: the command that returns it says what went "
                 "wrong in its own words.{p_end}\n\n");
    }
    const char* about = "An error of the system: the message printed with it says what went wrong.";
    for (const rcrange& r : kRcRanges)
        if (rc >= r.from && rc <= r.to) about = r.text;
    spouttml(("{pstd}" + std::string(about) + "{p_end}\n").c_str());
    return 0;
}

// help [topic]: the help file of a topic; help alone or help contents the
// contents page; help r(#) or help rc # a return code; a command's
// abbreviation (help reg) reaches the command's help.
int helpcmd() {
    const std::string t = trimmed(wheretok());
    if (t.empty() || scpy(t) == "contents") return viewtopic("contents");
    // the shell escape's word is punctuation, which no help file is named by
    if (t == "!") return viewtopic("shell");
    if (std::string code; rctopic(t, code)) {
        if (ashelp(("r(" + code + ")").c_str(), 1) == 0) return viewtopic("r(" + code + ")");
        return rcpage(code);
    }
    if (t.find(' ') == std::string::npos && ashelp(t.c_str(), 1) != 0) {
        const std::string full = unabbreviate_cmd(t);
        if (!full.empty()) return viewtopic(full);
    }
    return viewtopic(t);
}

}  // namespace

void register_builtins_help(builtin_binder& b) {
    b.bind("help", help);
    b.bind("helpcmd", helpcmd);
    b.bind("usfindhlpalias", usfindhlpalias);
}

}  // namespace talvo
