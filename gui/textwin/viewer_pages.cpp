// The Viewer's page producers (help, keyword search, files, remote help,
// net, ado, news and update pages) written through the engine's own
// services into a Viewer's page buffer, the view and inviewer commands of
// the program with windows, the Help menu's requests and the browser.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/autoload.h"
#include "engine/core/base/breakflags.h"
#include "engine/core/base/builtin_row.h"
#include "engine/core/base/poll.h"
#include "engine/core/cmdloop.h"
#include "engine/core/startup.h"
#include "engine/data/file_open.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/net/net_site.h"
#include "engine/net/net_subcmds.h"
#include "engine/net/path_suffix.h"
#include "engine/net/stsio.h"
#include "engine/output/errmsg.h"
#include "engine/output/help_cmd.h"
#include "engine/output/logs.h"
#include "engine/output/output.h"
#include "engine/output/search_cmd.h"
#include "engine/output/tml_stream.h"
#include "gui/textwin/renderer.h"
#include "gui/textwin/viewer.h"

namespace talvo::gui::textwin {

namespace {

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Runs a command line through the dispatcher (the tokenizer's state kept).
int run_line(const std::string& line) {
    tokholddf hold;
    borrow_gettok(&hold);
    static char buf[2048];
    std::snprintf(buf, sizeof buf, "%s", line.c_str());
    settok(buf);
    const char* t = gettok(prsestd);
    stccpy(curcmd.cmd, t, sizeof curcmd.cmd);
    const int rc = curcmd.cmd[0] ? selreq() : 0;
    return_gettok(&hold);
    return rc;
}

// The framing of net, ado and remote-help pages.
void frame_end(int rc, std::int32_t tmpsaved, bool returnline) {
    cmdinit();
    outlevs.c_outlev = 1;
    rmtmpfn(tmpsaved);
    spoutsettmclweak();
    if (rc != 0) {
        char b[64];
        std::snprintf(b, sizeof b, "{search r(%d):r(%d);}\n", rc, rc);
        newline();
        spouttml(b);
        spoutdiv(2);
    }
    if (returnline) spouttml("({back:click here to return to the previous screen})\n");
}

// Runs fn with the text as the tokenizer's line.
template <class F>
int with_line(const char* text, F fn) {
    tokholddf hold;
    borrow_gettok(&hold);
    static char buf[2048];
    std::snprintf(buf, sizeof buf, "%s", text ? text : "");
    settok(buf);
    const int rc = fn();
    return_gettok(&hold);
    return rc;
}

bool busyflag(bool on) { return viewerhooks.set_engine_busy ? viewerhooks.set_engine_busy(on) : false; }

}  // namespace

// --- producers ----------------------------------------------------------------------------------

int viewer_pagewidth(const wininfodf* wi) { return std::max(40, wi->ncols - 1); }

int winluh(wininfodf* wi, int kind, const char* topic, int followon) {
    const bool was = busyflag(true);
    wi->follow = 0;
    wi->linedone = 1;
    if (asopen(wi, viewer_pagewidth(wi), 0) != 0) {
        busyflag(was);
        return 0;
    }
    int result = 0;
    switch (kind) {
    case vk_adorm: stwado(topic, 1, followon); result = 1; break;
    case vk_help: result = ashelp(topic, 0) == 0 ? 1 : 0; break;
    case vk_search: result = winlu(topic); break;
    case vk_net: result = std::max(1, stwnet(topic, followon)); break;
    case vk_ado: stwado(topic, 0, followon); result = 1; break;
    case vk_update: stwupdate(topic); result = 1; break;
    case vk_rnethelp: stwnethelp(topic); result = 1; break;
    case vk_view: stwview(topic); result = 1; break;
    case vk_news: result = std::max(1, stwnet("news", followon)); break;
    default: result = 0; break;
    }
    asclose();
    busyflag(was);
    return result;
}

int winlu(const char* text) {
    const std::string arg = text ? text : "";
    const auto comma = arg.find(',');
    std::string words = trim(arg.substr(0, comma)).substr(0, 399);
    bool all = false, net = false;
    if (comma != std::string::npos) {
        const int rc = with_line(arg.c_str() + comma, [&] {
            if (parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                       .wable = perm_notallowed, .opable = perm_allowed}) != 0)
                return 1;
            all = findopt("all", 3, 0) == 1;
            net = findopt("net", 3, 0) == 1;
            return 0;
        });
        if (rc != 0) return 0;
    }
    outlevs.c_outlev = 1;
    spouttml("{hline}\n");
    spouttml(("search for {hi:" + words + "}{right:(manual:  {hi:[R] search})}\n").c_str());
    // The blank line as a piece of its own: a line feed inside a piece is
    // no line end, and after the full-width rule it would wrap to "> ".
    spouttml("{hline}\n");
    spouttml("\n");
    spouttml(("{p 8 19} Keywords:  {res}" + words + "{txt}{p_end}\n").c_str());
    const bool local = !net || all;
    if (local) {
        spouttml("{p 10 19} Search: {res} (1) Official help files, FAQs, Examples, TJs, and TVBs");
        if (all) spouttml("{break}(2) Web resources from Talvo and from other users");
        spouttml("{txt}{p_end}\n");
    } else {
        spouttml("{p 10 19} Search: {res} (1) Web resources from Talvo and from other users {txt}{p_end}\n");
    }
    newline();
    long entries = 0;
    if (local) {
        newline();
        spouttml("{title:Search of official help files, FAQs, Examples, TJs, and TVBs}\n");
        search_keyfiles(words, &entries);
    }
    int result = static_cast<int>(entries);
    if (net || all) {
        newline();
        spouttml("{title:Web resources from Talvo and other users}\n");
        newline();
        result = std::max(1, stwnet(("search " + words).c_str(), 1));
    }
    newline();
    spout21("(end of search)\n");
    return result;
}

namespace {

// "request was:", the request and the standard message of rc.
int view_failed(const char* text, int rc, const char* name = nullptr) {
    outlevs.c_outlev = 1;
    spout21("request was:\n");
    outlevs.c_outlev = 4;
    spout21((std::string("view ") + text).c_str());
    outlevs.c_outlev = 1;
    spout21("\n\n");
    if (rc == 601 && name) fierr(601, name);
    else error(rc);
    return rc;
}

}  // namespace

int stwview(const char* text) {
    const std::string arg = text ? text : "";
    char name[499] = {};
    int type = 0;  // 0 by suffix, 1 as is, 2 markup, 3 help
    bool adopath = false;
    const int prc = with_line(arg.c_str(), [&] {
        if (gettokfn(name) != 0 || !name[0]) return 198;
        const char* n = name[0] == '"' ? name + 1 : name;
        std::memmove(name, n, std::strlen(n) + 1);
        trimtokwhite();
        if (gettok_next_char() == '\0') return 0;
        if (std::strcmp(gettok(prsestd), ",") != 0) return 198;
        for (;;) {
            const std::string w = gettok(prsestd);
            if (w.empty()) break;
            if (w == "asis") type = 1;
            else if (w == "tmcl") type = 2;
            else if (w == "help") type = 3;
            else if (w == "adopath") adopath = true;
            else return 198;
        }
        return 0;
    });
    if (prc != 0) return view_failed(arg.c_str(), prc);
    std::string path = name;
    if (adopath) {
        std::string suffix = pathgetsuffix(name, 8);
        std::string base = path.substr(0, path.size() - suffix.size());
        char found[kAdoPathBuf];
        if (!srchado(base.c_str(), suffix.empty() ? "" : suffix.c_str() + 1, 1, found))
            return view_failed(arg.c_str(), 601, name);
        path = found;
    }
    if (type == 0) {
        const std::string suf = pathgetsuffix(path.c_str(), 8);
        if (suf == ".tmcl" || suf == ".TMCL") type = 2;
        else if (suf == ".tvhlp" || suf == ".TVHLP" || suf == ".hlp" || suf == ".HLP") type = 3;
        else type = 1;
    }
    const int fd = tv_open(path.c_str(), 0);
    if (fd < 0) return view_failed(arg.c_str(), -fd, path.c_str());
    tmldf* s = tmlstreams.tml_cur;
    const unsigned char cmdk = s ? s->cmdlinkkind : 21, kovak = s ? s->kovalinkkind : 23;
    if (s && pathisurl(path.c_str())) {
        s->cmdlinkkind = 22;
        s->kovalinkkind = 24;
    }
    outlevs.c_outlev = 1;
    spoutsettmclweak();
    spouttml("{gr}");
    if (type == 3) spouttml("{s6hlp}\n");
    unsigned char carry = 0;
    if (s) tmlsend_genascii_begin(&carry, s);
    char block[512];
    // A block as is: each brace becomes its directive (six bytes at most
    // for one).
    char esc[sizeof block * 6];
    for (;;) {
        smp_search_event(polling.poll_rate);
        if (breakpending()) break;
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n <= 0) break;
        if (!s) continue;
        if (type == 1) {
            char* o = esc;
            for (ssize_t i = 0; i < n; ++i) {
                const char c = block[i];
                if (c == '{' || c == '}') {
                    std::memcpy(o, c == '{' ? "{c -(}" : "{c )-}", 6);
                    o += 6;
                } else {
                    *o++ = c;
                }
            }
            tmlsend_genascii(&carry, s, esc, static_cast<long>(o - esc));
        } else {
            tmlsend_genascii(&carry, s, block, static_cast<long>(n));
        }
    }
    if (s) {
        s->cmdlinkkind = cmdk;
        s->kovalinkkind = kovak;
    }
    tv_close(fd);
    return breakcode();
}

namespace {

// The remote help file copied to a temporary file and opened: 0 or a code.
int open_remote(const std::string& name, stsiodf* s, std::string* copy) {
    char tmp[kTmpfnSize];
    mktmpfn(tmp);
    *copy = tmp;
    if (const int rc = tv_usercopyfile(name.c_str(), tmp, kOpenWrite); rc != 0) return rc;
    return stsio_open(s, tmp, 1) != 0 ? 601 : 0;
}

}  // namespace

int stwnethelp(const char* text) {
    const std::int32_t saved = tmpctr.tmpfctr;
    tmldf* st = tmlstreams.tml_cur;
    const unsigned char cmdk = st ? st->cmdlinkkind : 21, kovak = st ? st->kovalinkkind : 23;
    if (st) {
        st->cmdlinkkind = 22;
        st->kovalinkkind = 24;
    }
    outlevs.c_outlev = 1;
    newline();
    spoutdiv(2);
    spouthi(2, "display remote help file");
    newline();
    spoutdiv(2);
    newline();
    std::string name = text ? text : "";
    if (!name.empty() && name[0] == '"') name.erase(0, 1);
    if (!name.empty() && name.back() == '"') name.pop_back();
    int rc = 0;
    if (name.empty() || name.size() > 498) {
        rc = 198;
        if (netstate.isnetorado) {
            const std::string shown = name.empty() ? "<nothing>" : name.substr(0, 19) + "..." +
                                                                       name.substr(name.size() > 15 ? name.size() - 15 : 0);
            outlevs.c_outlev = 3;
            spout21(("The file or URL specified, " + shown + ", is invalid\n").c_str());
            outlevs.c_outlev = 1;
        } else {
            error(198);
        }
    }
    stsiodf s;
    std::string copy;
    char line[1024];
    int got = 0;
    bool first = true;
    if (rc == 0 && (rc = open_remote(name, &s, &copy)) == 0) {
        got = stsio_get(&s, line, sizeof line);
        if (got > 0 && std::strncmp(line, ".h ", 3) == 0) {
            // A redirection names a plain file of the same folder: nothing
            // that could leave it.
            std::string to = std::string(line + 3).substr(0, 36);
            to = to.substr(0, to.find_first_of("\r\n"));
            const bool plain = !to.empty() && to.find_first_of("/\\") == std::string::npos && to.find("..") == std::string::npos;
            stsio_close(&s);
            if (!plain) {
                rc = 198;
                errmsgline("invalid redirection in " + name, 198);
            } else {
                const std::string suffix = pathgetsuffix(name.c_str(), 8);
                const auto slash = name.find_last_of('/');
                const std::string target = (slash == std::string::npos ? "" : name.substr(0, slash + 1)) + to + suffix;
                spout21((name + " redirects to " + target + "\n\n").c_str());
                name = target;
                first = false;
                rc = open_remote(name, &s, &copy);
            }
        }
    }
    if (rc == 0) {
        spouttml("{p 0 7}\n");
        spout21("Note:  Some links below may not work because you have not yet chosen to install this package.\n\n");
        spouthi(2, name.c_str());
        spout21(":\n");
        spoutsettmclweak();
        spouttml("{s6hlp}\n");
        if (first && got > 0) {
            spouttml(line);
            newline();
        }
        while (!breakpending() && (got = stsio_get(&s, line, sizeof line)) > 0) {
            spouttml(line);
            newline();
        }
        stsio_close(&s);
        spoutsettmclweak();
        if (!breakpending()) {
            spouthi(2, "(remote file ends)");
            newline();
        }
        spoutdiv(2);
    }
    if (st) {
        st->cmdlinkkind = cmdk;
        st->kovalinkkind = kovak;
    }
    frame_end(rc, saved, true);
    return breakcode();
}

int stwnet(const char* text, int followon) {
    const std::int32_t saved = tmpctr.tmpfctr;
    outlevs.c_outlev = 1;
    netstate.isnetorado = true;
    unsigned char noreturn = 0;
    // Site pages come from the network: their command links ask first.
    tmldf* st = tmlstreams.tml_cur;
    const unsigned char cmdk = st ? st->cmdlinkkind : 21, kovak = st ? st->kovalinkkind : 23;
    if (st) {
        st->cmdlinkkind = 22;
        st->kovalinkkind = 24;
    }
    viewerstate.netfixcmd.clear();
    const int rc = with_line(text, [&] { return stnet_u(followon, &noreturn, &viewerstate.netfixcmd); });
    if (st) {
        st->cmdlinkkind = cmdk;
        st->kovalinkkind = kovak;
    }
    frame_end(rc, saved, !noreturn);
    if (netstate.fromdirverified) {
        auto& v = viewerstate;
        if (v.fromdirpos == -1) v.fromdirpos = 0;
        else if (v.fromdirstack[v.fromdirpos] != netstate.fromdir) v.fromdirpos = (v.fromdirpos + 1) % 20;
        v.fromdirstack[v.fromdirpos] = netstate.fromdir;
    }
    netstate.isnetorado = false;
    return viewerstate.fromdirpos + 2;
}

int stwupdate(const char* text) {
    const std::int32_t saved = tmpctr.tmpfctr;
    outlevs.c_outlev = 1;
    const std::string t = trim(text ? text : "");
    const std::string w = t.substr(0, t.find_first_of(" ,"));
    int rc = 0;
    if (w.empty()) {
        rc = run_line("update query" + t);
    } else if (w == "from" || cmdcmp(w.c_str(), "query", 1) || w == "executable" || w == "ado" || w == "all" ||
               w == "swap") {
        if (w == "from") viewer_heading("update query");
        rc = run_line("update " + t);
    } else {
        rc = 198;
    }
    frame_end(rc, saved, true);
    return rc;
}

void stwreset(int slot) {
    auto& v = viewerstate;
    if (slot <= 1 || slot - 2 == v.fromdirpos) return;
    v.fromdirpos = slot - 2;
    if (v.fromdirstack[v.fromdirpos] != netstate.fromdir) {
        std::snprintf(netstate.fromdir, sizeof netstate.fromdir, "%s", v.fromdirstack[v.fromdirpos].c_str());
        netstate.fromdirverified = false;
    }
}

int stwado(const char* text, int removal, int followon) {
    const std::int32_t saved = tmpctr.tmpfctr;
    netstate.isnetorado = true;
    outlevs.c_outlev = 1;
    const int rc = with_line(text, [&] {
        tokposdf start;
        stattok(&start);
        const std::string w = gettok(prsestd);
        if (removal) {
            if (w != "uninstall") return error(198);
            if (!followon) {
                settok(const_cast<char*>(""));
                return stado_descdir(false);
            }
            return stado_erase();
        }
        if (w.empty() || w == ",") {
            resettok(&start);
            return stado_descdir(false);
        }
        if (w == "dir") return stado_descdir(false);
        if (cmdcmp(w.c_str(), "describe", 1)) return stado_descdir(true);
        return error(198);
    });
    frame_end(rc, saved, true);
    netstate.isnetorado = false;
    return rc;
}

void browseropen(const char* text, bool confirm) {
    const std::string t = text ? text : "";
    const bool url = t.rfind("http://", 0) == 0 || t.rfind("https://", 0) == 0;
    struct stat st{};
    if (!url && (::stat(t.c_str(), &st) != 0 || !S_ISREG(st.st_mode))) return;
    if (confirm && viewerhooks.alert && viewerhooks.alert(3, "About to open:", t.c_str(), "OK to continue, Cancel to abort") != 0)
        return;
    if (viewerhooks.launch) viewerhooks.launch({"xdg-open", t});
}

// --- entries ------------------------------------------------------------------------------------

int whelp(int style) {
    if (startup.batchmode != 0) return error(8002);
    if (viewerstate.clicksysbusy) {
        outlevs.c_outlev = 2;
        spout21("help system busy -- cannot complete request\n");
        return 0;
    }
    const bool was = busyflag(false);
    trimtokwhite();
    const std::string rest = trim(wheretok());
    settok(const_cast<char*>(""));
    wininfodf* wi = getawi();
    if (rest.empty()) donewtopic(&wi, "contents", vk_help);
    else donewtopic(&wi, rest.c_str(), style ? -2 : -1);
    busyflag(was);
    return 0;
}

int whelp_gui(const char* text) {
    if (viewerstate.clicksysbusy) {
        if (viewerhooks.alert) viewerhooks.alert(0, "The help system is busy.", "Please try your request again later.", nullptr);
        return 1;
    }
    wininfodf* wi = getawi();
    donewtopic(&wi, text, -2);
    return 0;
}

int inviewer_app() {
    const char* t = gettok(prsestd);
    if (std::strcmp(t, ":") == 0) t = gettok(prsestd);
    stccpy(curcmd.cmd, t, sizeof curcmd.cmd);
    if (startup.batchmode != 0) {
        if (curcmd.cmd[0]) selreq();
        return 0;
    }
    if (viewerstate.clicksysbusy) {
        outlevs.c_outlev = 2;
        spout21("help system busy -- cannot complete request\n");
        return 0;
    }
    const bool was = busyflag(false);
    char tmp[kTmpfnSize];
    mktmpfn(tmp);
    logdf log{};
    tmldf* res = tmlstreams.tml_reswin;
    if (res) tmlset_useroff(res);
    const int lrc = log_logusing(tmp, kLogModeReplace, &log, 1, 1, 1);
    if (lrc != 0) {
        if (res) tmlset_useron(res);
        busyflag(was);
        return lrc;
    }
    if (curcmd.cmd[0]) selreq();
    newline();
    log_logclose(&log, 1);
    if (res) tmlset_useron(res);
    char topic[600];
    std::snprintf(topic, sizeof topic, "\"%s\", tmcl", tmp);
    wininfodf* wi = getawi();
    donewtopic(&wi, topic, vk_view);
    ::unlink(tmp);  // the page holds what it showed
    busyflag(was);
    return 0;
}

void HandleHelpMenu(int code) {
    if (viewerstate.clicksysbusy) return;
    if (code == 5) {
        wininfodf* wi = newwi();
        donewtopic(&wi, "viewer", vk_help);
        return;
    }
    static const struct {
        int code;
        const char* topic;
        int kind;
    } items[] = {{1000, "dta_contents", vk_help}, {1001, "advice", vk_help}, {1002, "contents", vk_help},
                 {1003, "", vk_search_d},        {1004, "", vk_help_d},      {1005, "graph_editor", vk_help},
                 {1006, "whatsnew", vk_help},    {1007, "news", vk_news},    {1008, "", vk_update},
                 {1009, "net_mnu", vk_help}};
    for (const auto& it : items)
        if (it.code == code) {
            wininfodf* wi = getawi();
            donewtopic(&wi, it.topic, it.kind);
            return;
        }
}

void HandleViewerItem() {
    wininfodf* wi = getawi();
    if (viewerstate.clicksysbusy) return;
    const std::string saved = viewerstate.viewtopic;
    if (logs.log_m.fd > 0) viewerstate.viewtopic = std::string(logs.log_m.path).substr(0, 254);
    donewtopic(&wi, "", vk_view_d);
    if (logs.log_m.fd > 0) viewerstate.viewtopic = saved;
}

}  // namespace talvo::gui::textwin
