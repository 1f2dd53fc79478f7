// The set command: the settings table in the order words are tried, and the
// handlers of the settings that need more than an on/off or a ranged number.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "engine/core/autoload.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/poll.h"
#include "engine/core/base/prefs.h"
#include "engine/core/base/settings.h"
#include "engine/core/base/timers.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/settings/memory_settings.h"
#include "engine/core/settings/query.h"
#include "engine/core/settings/query_cmd.h"
#include "engine/core/settings/set_values.h"
#include "engine/core/startup.h"
#include "engine/data/file_open.h"
#include "engine/data/sort.h"
#include "engine/expr/fn_math.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/net/proxy.h"
#include "engine/net/update_sign.h"
#include "engine/net/webget.h"
#include "engine/output/display_cmd.h"
#include "engine/output/errmsg.h"
#include "engine/output/logs.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/output/tml_directives.h"
#include "engine/output/tml_stream.h"

#include <sys/stat.h>

namespace talvo {

namespace {

// --- small helpers --------------------------------------------------------------------

void errtext(const char* text) {
    outlevs.c_outlev = 3;
    spout21(text);
}

// A number setting: the value, then the option permanently when key is
// given (else nothing may follow), then the range; recorded under key.
int intsetting(const char* word, const char* key, int lo, int hi, std::int32_t& target) {
    std::int32_t v = 0;
    if (const int rc = get_nint(&v); rc != 0) return rc;
    int perm = 0;
    if (const int rc = key ? permoption(&perm) : vereol(1); rc != 0) return rc;
    if (const int rc = chkrange(word, v, lo, hi); rc != 0) return rc;
    target = v;
    if (key) setpref_nint(perm, key, v);
    return 0;
}

// A text read with the file-name delimiters (a quoted text keeps its
// blanks): 0, or 198 when longer than 498 characters.
int readtext(std::string& out) {
    std::string buf(static_cast<std::size_t>(curcmd.macrolen > 3 ? curcmd.macrolen : 3) + 1, '\0');
    gettoklong(buf.data(), prsefls, 0);
    const char* t = buf.c_str();
    if (*t == '"') ++t;
    if (std::strlen(t) > kSettingText - 1) return error(198);
    out = t;
    return 0;
}

// One of a list of words, each with its minimum abbreviation; the index, or
// -1 when none matches.
struct wordchoice {
    const char* word;
    int min;  // 0: the whole word
};
int choose(const std::string& w, std::initializer_list<wordchoice> list) {
    int i = 0;
    for (const auto& c : list) {
        if (c.min == 0 ? w == c.word : cmdcmp(w.c_str(), c.word, c.min) != 0) return i;
        ++i;
    }
    return -1;
}

// --- handlers -----------------------------------------------------------------------------

int set_charset(const char*) {
    const std::string w = gettok(prsestd);
    if (w.empty()) {
        spoutat(1, tmldirs.tmlcharset ? "latin1\n" : "mac\n");
        return 0;
    }
    const int k = choose(w, {{"latin1", 0}, {"mac", 0}});
    if (k < 0) {
        errtext(("charset " + w + " invalid\n").c_str());
        return 198;
    }
    int perm = 0;
    if (const int rc = permoption(&perm); rc != 0) return rc;
    tmldirs.tmlcharset = k == 0 ? 1 : 0;
    setpref_nint(perm, "charset", tmldirs.tmlcharset);
    return 0;
}

int set_curscm(const char*) {
    const std::string w = gettok(prsestd);
    if (w.size() > 32) return error(198);
    if (const int rc = vereol(1); rc != 0) return rc;
    stccpy(graphset.talvo_curscm, w.c_str(), sizeof graphset.talvo_curscm);
    return 0;
}

// A choice among words stored as a code and recorded under key.
template <class T>
int choicesetting(const char* key, std::initializer_list<wordchoice> list, const int* codes, T& target,
                  int (*bad)(const std::string&)) {
    const std::string w = gettok(prsestd);
    const int k = choose(w, list);
    if (k < 0) return bad(w);
    int perm = 0;
    if (const int rc = permoption(&perm); rc != 0) return rc;
    target = static_cast<T>(codes[k]);
    setpref_nint(perm, key, codes[k]);
    return 0;
}

int bad198(const std::string&) { return error(198); }

int set_dp(const char*) {
    static const int codes[] = {0, 1};
    return choicesetting("dp", {{"period", 3}, {"comma", 3}}, codes, numfmtstate.talvo_dpc, bad198);
}

int set_kovafavor(const char*) {
    static const int codes[] = {0, 1};
    return choicesetting("kovafavor", {{"space", 0}, {"speed", 0}}, codes, kovaset.m_speed, bad198);
}

int set_logtype(const char*) {
    static const int codes[] = {1, 2};
    return choicesetting("logtype", {{"text", 1}, {"tmcl", 1}}, codes, logs.talvo_log_default, [](const std::string&) {
        errtext("syntax error:  the valid valid default logtypes are ");
        spouttml("{wh:text} and {wh:tmcl}\n");
        return 198;
    });
}

int set_odbcmgr(const char*) {
    static const int codes[] = {1, 2};
    return choicesetting("odbcmgr", {{"iodbc", 0}, {"unixodbc", 0}}, codes, extset.talvo_odbcmgr, [](const std::string& w) {
        return experr(w.c_str(), 1, "{cmd:iodbc} or {cmd:unixodbc}", 0);
    });
}

int set_searchdefault(const char*) {
    static const int codes[] = {1, 2, 3};
    return choicesetting("searchdefault", {{"local", 0}, {"net", 0}, {"all", 0}}, codes, uiset.talvo_searchdefault,
                         [](const std::string& w) {
                             return experr(w.c_str(), 1, "{cmd:local}, {cmd:net}, or {cmd:all}", 0);
                         });
}

int set_printcolor(const char*) {
    if (*peektok_chr() == '\0') return error(198);
    static const int codes[] = {0, 1, 2, 3, 4};
    return choicesetting("printcolor", {{"automatic", 4}, {"asis", 4}, {"gs1", 0}, {"gs2", 0}, {"gs3", 0}}, codes,
                         graphset.talvo_printcolor, [](const std::string&) {
                             errtext("invalid printcolor value\n");
                             spout21("    printcolor may be -automatic-, -asis-, -gs1-, -gs2-, or -gs3-\n");
                             return 198;
                         });
}

int set_level(const char*) {
    const std::string w = gettok(prsenum);
    if (w.empty()) return experr(nullptr, 0, "number", 0);
    if (w.size() > 32) {
        errtext("level too long\n");
        return 198;
    }
    int perm = 0;
    if (const int rc = permoption(&perm); rc != 0) return rc;
    double v = 0;
    if (const int rc = chkcilevel(&v, w.c_str(), 1); rc != 0) return rc;
    if (v != conflev.dflt_cilevel) {
        // The level as a plain number ("+095" becomes "95").
        char text[16];
        cistrofz(text, v);
        if (const int rc = setlevel(text); rc != 0) return rc;
        setpref_str(perm, "cilevel", "level", text);
    }
    return 0;
}

// linesize and pagesize, also through the old forms "display" and "log".
int set_size(bool linesize) {
    std::int64_t v = 0;
    if (const int rc = getnumb(&v, nullptr, 9); rc != 0) return rc;
    const int n = v > 32001 ? 32001 : static_cast<int>(v);
    if (linesize) {
        const int hi = verstate.vernum < 700 ? 32000 : 255;
        if (const int rc = chkrange("linesize", n, verstate.vernum < 700 ? 10 : 40, hi); rc != 0) return rc;
        if (tmlstreams.tml_reswin) {
            tmlset_maxwidth(tmlstreams.tml_reswin, n);
            outpage.talvo_linewidth = tmlstreams.tml_reswin->width;
        } else {
            outpage.talvo_linewidth = n < 40 ? 40 : n > 255 ? 255 : n;
        }
        return 0;
    }
    if (const int rc = chkrange("pagesize", n, 0, 32000); rc != 0) return rc;
    if (tmlstreams.tml_reswin) tmlset_pagelen(tmlstreams.tml_reswin, n);
    outpage.talvo_pagesize = n;
    return 0;
}

int set_oldsize(const char*) {
    char w[10];
    stccpy(w, gettok(prsestd), sizeof w);
    if (cmdcmp(w, "linesize", 1)) return set_size(true);
    if (cmdcmp(w, "pagesize", 1)) return set_size(false);
    return notalow(w);
}

// pollrate and polltime: how often the program with windows handles its
// events while a command runs (the console has no events to handle). The
// number, 0 to hi, with nothing after it; 1 when the word does not apply.
int pollnumber(const char* w, std::int32_t hi, std::int32_t* v, int* rc) {
    if (builtin_program() != bb_app) {
        *rc = irrel(w);
        return 1;
    }
    if ((*rc = get_nint(v)) != 0 || (*rc = vereol(1)) != 0 || (*rc = chkrange(w, *v, 0, hi)) != 0) return 1;
    return 0;
}
int set_pollrate(const char* w) {
    std::int32_t v = 0;
    int rc = 0;
    if (pollnumber(w, 214748364, &v, &rc) != 0) return rc;
    polling.poll_rate = v;
    polling.poll_rate_rarely = 10 * v;
    return 0;
}
int set_polltime(const char* w) {
    std::int32_t v = 0;
    int rc = 0;
    if (pollnumber(w, 2147483647, &v, &rc) != 0) return rc;
    polling.poll_time = static_cast<std::uint64_t>(v);
    return 0;
}

int set_more(const char*) {
    const std::string w = gettok(prsenum);
    int v = 0;
    if (w == "on") {
        v = 0;
    } else if (w == "off") {
        v = 1;
    } else {
        int n = 0;
        if (w.empty() || cnvstoi(w.c_str(), &n) != 0) return required("on or off");
        if (const int rc = chkrange("more", n, 0, 30000); rc != 0) return rc;
        v = n;
    }
    int perm = 0;
    if (const int rc = permoption(&perm); rc != 0) return rc;
    if (perm && v != 0 && v != 1) {
        errtext("old syntax -set more #- may not be combined with permanent option\n");
        return 198;
    }
    syssetmore(v);
    setpref_nint(perm, "more", v);
    return 0;
}

int set_output(const char*) {
    char w[8];
    const std::string full = gettok(prsestd);
    if (full.empty()) return error(198);
    stccpy(w, full.c_str(), sizeof w);
    const int k = choose(w, {{"proc", 1}, {"inform", 1}, {"error", 1}});
    if (k < 0) return notalow(full.c_str());
    if (const int rc = vereol(1); rc != 0) return rc;
    static const unsigned char levels[] = {0, 2, 3};
    outlevs.s_outlev = levels[k];
    return 0;
}

int set_scheme(const char*) {
    const std::string w = gettok(prsestd);
    if (w.empty()) return error(198);
    if (const int rc = chkname(w.c_str(), 1); rc != 0) return rc;
    char path[kAdoPathBuf];
    if (!srchado(("scheme-" + w).c_str(), "scheme", 1, path) && !srchado(w.c_str(), "scheme", 1, path)) {
        errtext(("scheme " + w + " not found\n").c_str());
        return 111;
    }
    int perm = 0;
    if (const int rc = permoption(&perm); rc != 0) return rc;
    stccpy(graphset.talvo_grscheme, w.c_str(), sizeof graphset.talvo_grscheme);
    setpref_str(perm, "scheme", "scheme", graphset.talvo_grscheme);
    return 0;
}

int set_type(const char*) {
    const std::string w = gettok(prsestd);
    const unsigned char code = w.empty() ? 0 : cvtype(w.c_str());
    if (code == 0) return experr(w.c_str(), 1, "'float' or 'double'", 0);
    int perm = 0;
    if (const int rc = permoption(&perm); rc != 0) return rc;
    if (verstate.vernum >= 800 && code != kTypeFloat && code != kTypeDouble) {
        errtext(("-set type- may not be set to " + w + "; float and double are allowed\n").c_str());
        return 198;
    }
    datastate.deftype = code;
    setpref_nint(perm, "type", code);
    return 0;
}

int set_trace(const char*) {
    unsigned char f = traceset.talvo_trace_flg;
    if (const int rc = onoffwrk(&f, 1); rc != 0) return rc;
    settrace(f);
    return 0;
}

int set_tracedepth(const char*) {
    std::int64_t v = 0;
    if (const int rc = getnumb(&v, nullptr, 1); rc != 0) return rc;
    if (v < 1 || v > 32000) {
        errtext("-set tracedepth- must be between 1 and 32000\n");
        return 198;
    }
    traceset.talvo_trace_l1 = traceset.talvo_trace_l0 + static_cast<std::int32_t>(v);
    return 0;
}

int set_tracehilite(const char*) {
    std::string pat;
    if (const int rc = readtext(pat); rc != 0) return rc;
    if (const int rc = parse1({.vable = perm_notallowed, .ifable = perm_notallowed,
                               .oable = perm_notallowed, .opable = perm_allowed}); rc != 0) return rc;
    const int word = findopt("word", 4, 0);
    if (const int rc = chkopt(); rc != 0) return rc;
    traceset.talvo_trace_word = word != 0;
    stccpy(traceset.talvo_trace_hilite, pat.c_str(), sizeof traceset.talvo_trace_hilite);
    return 0;
}

// The proxy words: the value reaches the network layer for this run only.
int set_proxytext(void (*setter)(const char*)) {
    std::string v;
    if (const int rc = readtext(v); rc != 0) return rc;
    if (const int rc = vereol(1); rc != 0) return rc;
    setter(v.c_str());
    return 0;
}

int set_httpproxyport(const char*) { return intsetting("httpproxyport", nullptr, 1, 32000, netset.httpproxyport); }

int onoff_bool(bool& target) {
    unsigned char f = target ? 1 : 0;
    if (const int rc = onoffwrk(&f, 1); rc != 0) return rc;
    target = f != 0;
    return 0;
}

// httpproxy: on or off; in the program with windows "on" takes the option
// init, which fills an empty proxy host and its port from the system's
// proxy setting (the environment's http_proxy, as http://host:port/).
int set_httpproxy(const char*) {
    if (!frontend().set_gui) return onoff_bool(netset.usehttpproxy);
    unsigned char f = netset.usehttpproxy ? 1 : 0;
    if (const int rc = onoffwrk(&f, 0); rc != 0) return rc;
    if (const int rc = parse1({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                               .opable = perm_allowed});
        rc != 0)
        return rc;
    const bool init = findopt("init", 4, 0) != 0;
    if (const int rc = chkopt(); rc != 0) return rc;
    if (f && init && netset.httpproxyhost.empty()) {
        const char* env = std::getenv("http_proxy");
        if (!env || !*env) env = std::getenv("HTTP_PROXY");
        std::string v = env ? env : "";
        if (const auto p = v.find("://"); p != std::string::npos) v.erase(0, p + 3);
        if (const auto at = v.rfind('@'); at != std::string::npos) v.erase(0, at + 1);
        if (const auto slash = v.find('/'); slash != std::string::npos) v.erase(slash);
        int port = 80;
        if (const auto colon = v.rfind(':'); colon != std::string::npos) {
            port = std::atoi(v.c_str() + colon + 1);
            v.erase(colon);
        }
        if (!v.empty()) {
            sethttpproxyhost(v.c_str());
            sethttpproxyport(port > 0 ? port : 80);
        }
    }
    netset.usehttpproxy = f != 0;
    return 0;
}

int set_odbc_libpath(const char*) {
    std::string v;
    if (const int rc = readtext(v); rc != 0) return rc;
    int perm = 0;
    if (const int rc = permoption(&perm); rc != 0) return rc;
    stccpy(extset.odbc_libpath, v.c_str(), sizeof extset.odbc_libpath);
    setpref_str(perm, "odbc_libpath", "odbc_libpath", extset.odbc_libpath);
    return 0;
}

// The program that uncompresses downloaded executables: an existing file.
int setuncompress_wrk(const char* path) {
    struct stat st {};
    if (::stat(path, &st) != 0) {
        errtext("\n");
        spout21(path);
        spout21(" is not a valid path.\n");
        return 601;
    }
    stccpy(extset.uncompress_path, path, sizeof extset.uncompress_path);
    return 0;
}

int set_uncompress(const char*) {
    std::string v;
    if (const int rc = readtext(v); rc != 0) return rc;
    if (const int rc = vereol(1); rc != 0) return rc;
    if (v.empty()) {
        stccpy(extset.uncompress_path, "uncompress", sizeof extset.uncompress_path);
        return 0;
    }
    return setuncompress_wrk(v.c_str());
}

// The file of the key that verifies executable updates: a readable key
// file; empty gives the shipped key back.
int set_update_key(const char*) {
    std::string v;
    if (const int rc = readtext(v); rc != 0) return rc;
    int perm = 0;
    if (const int rc = permoption(&perm); rc != 0) return rc;
    unsigned char key[32];
    if (!v.empty() && !read_hex_bytes(v, key, sizeof key)) {
        errtext("\n");
        spout21(v.c_str());
        spout21(" is not a key file: its first line of text must hold 64 hexadecimal digits.\n");
        return 610;
    }
    stccpy(extset.update_key, v.c_str(), sizeof extset.update_key);
    setpref_str(perm, "update_key", "update_key", extset.update_key);
    return 0;
}

int set_kovalibs(const char*) {
    std::string buf(static_cast<std::size_t>(curcmd.macrolen > 3 ? curcmd.macrolen : 3) + 1, '\0');
    gettoklong(buf.data(), prsefls, 0);
    if (buf[0] != '"') return error(198);
    if (const int rc = vereol(1); rc != 0) return rc;
    std::string t = buf.c_str() + 1;
    const std::size_t b = t.find_first_not_of(' ');
    t = b == std::string::npos ? std::string() : t.substr(b);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (t.size() >= static_cast<std::size_t>(kKovaLibpathSize)) return error(198);
    init_m_libpath();
    stccpy(kovaset.m_libpath, t.c_str(), sizeof kovaset.m_libpath);
    return 0;
}

int set_prefix(const char*) {
    char name[500];
    const char* next = peektok_chr();
    std::string v;
    if (*next != '\0' && *next != ',') {
        if (const int rc = gettokfn(name); rc != 0) return error(rc);
        v = name;
    }
    if (const int rc = vereol(1); rc != 0) return rc;
    if (v.size() >= sizeof filesearch.filepf) return error(198);
    stccpy(filesearch.filepf, v.c_str(), sizeof filesearch.filepf);
    return 0;
}

int set_seed0(const char*) {
    std::int64_t v = 0;
    if (const int rc = getnumb(&v, nullptr, 11); rc != 0) return rc;
    const std::int64_t a = v < 0 ? -v : v;
    setseed0(static_cast<std::int32_t>(a > INT32_MAX ? INT32_MAX : a));
    return 0;
}

int set_sortseed(const char*) {
    std::int64_t v = 0;
    if (const int rc = getnumb(&v, nullptr, 11); rc != 0) return rc;
    setsortseed(static_cast<std::int32_t>(v));
    return 0;
}

int set_textsize(const char*) {
    std::int64_t v = 0;
    if (const int rc = getnumb(&v, nullptr, 11); rc != 0) return rc;
    const int n = v > 401 ? 401 : v < 0 ? 0 : static_cast<int>(v);
    if (const int rc = chkrange("textsize", n, 1, 400); rc != 0) return rc;
    graphset.textsize = n;
    return 0;
}

int set_profiling(const char*) {
    unsigned char f = traceset.profiling_flg;
    if (const int rc = onoffwrk(&f, 1); rc != 0) return rc;
    traceset.profiling_flg = f;
    if (f && !profileops().find_top("__profile")) profileops().declare_null(nullptr, "__profile");
    return 0;
}

int set_tol(const char*) {
    const std::string sel = gettok(prsestd);
    const char c = sel.empty() ? '\0' : sel[0];
    if (c != '0' && c != '1' && c != '2' && c != 'r') return error(198);
    const std::string num = gettok(prsenum);
    double d = 0;
    if (num.empty() || cnvstoz(num.c_str(), &d, 0) != 0) return error(198);
    if (const int rc = vereol(1); rc != 0) return rc;
    switch (c) {
    case '0': matrind.tol_0 = d; break;
    case '1': matrind.tol_1 = d; break;
    case '2': matrind.tol_2 = d; break;
    default: matrind.tol_r = static_cast<std::int32_t>(d); break;
    }
    return 0;
}

int terminal_hook(int (*hook)()) { return hook ? hook() : 0; }

// --- the table ----------------------------------------------------------------------------

// always; before or from a language version; only with set debug on; only
// in the console or only in the program with windows.
enum class when : unsigned char { always, before, from, debug, console, gui };

// A setting of the program with windows: run there, irrelevant in the console.
int guirow(const char* word) { return frontend().set_gui ? frontend().set_gui(word) : irrel(word); }

// An on/off setting without the option permanently.
template <unsigned char* Flag>
int onoffrow(const char*) {
    return onoffwrk(Flag, 1);
}

struct setrow {
    const char* word;
    int min;  // 0: the whole word
    when cond;
    int ver;  // version times 100 for before/from
    int (*fn)(const char* word);
};

const setrow kSetTable[] = {
    {"ANSI", 1, when::before, 800, out_of_date},
    {"adosize", 1, when::always, 0, [](const char* w) { return intsetting(w, "adosize", 10, 10000, adoload.adosize); }},
    {"beep", 1, when::always, 0, onoffrow<&uiset.beepflg>},
    {"bmat", 0, when::always, 0, onoffrow<&estset.bmatflg>},
    {"charset", 0, when::always, 0, set_charset},
    {"checksum", 8, when::always, 0, [](const char*) { return onoffp("checksum", &netset.talvo_checksum); }},
    {"conren", 6, when::console, 0, [](const char*) { return terminal_hook(frontend().setrendition); }},
    {"conren", 6, when::gui, 0, irrel},
    {"copycolor", 0, when::always, 0, guirow},
    {"curscm", 0, when::always, 0, set_curscm},
    {"copyaspict", 10, when::always, 0, irrel},
    {"cmdtitle", 7, when::always, 0, irrel},
    {"debug", 0, when::always, 0, onoffrow<&outdiag.talvo_debug>},
    {"dlgcert", 0, when::gui, 0, guirow},
    {"display", 1, when::before, 700, set_oldsize},
    {"dp", 0, when::always, 0, set_dp},
    {"di_g", 0, when::always, 0, onoffrow<&uiset.talvo_di_g>},
    {"eolchar", 5, when::always, 0, guirow},
    {"fastscroll", 0, when::always, 0, guirow},
    {"getsockopt", 0, when::console, 0, onoffrow<&netset.gsoison>},
    {"getsockopt", 0, when::gui, 0, irrel},
    {"graphics", 1, when::always, 0, onoffrow<&startup.graphics>},
    {"guixeqcmd", 0, when::always, 0, onoffrow<&uiset.talvo_guixeqcmd>},
    {"help", 1, when::before, 900, out_of_date},
    {"helpcolor", 0, when::console, 0, onoffrow<&uiset.helpcolorunix>},
    {"helpcolor", 0, when::gui, 0, irrel},
    {"httpproxy", 9, when::always, 0, set_httpproxy},
    {"httpproxyhost", 0, when::always, 0, [](const char*) { return set_proxytext(sethttpproxyhost); }},
    {"httpproxyport", 0, when::always, 0, set_httpproxyport},
    {"httpproxyauth", 10, when::always, 0, [](const char*) { return onoff_bool(netset.usehttpproxyauth); }},
    {"httpproxyuser", 0, when::always, 0, [](const char*) { return set_proxytext(sethttpproxyuser); }},
    {"httpproxypw", 0, when::always, 0, [](const char*) { return set_proxytext(sethttpproxypw); }},
    {"IBM", 0, when::before, 800, out_of_date},
    {"inkey", 0, when::console, 0, [](const char*) { return terminal_hook(frontend().setinkey); }},
    {"inkey", 0, when::gui, 0, irrel},
    {"icmap", 5, when::always, 0, irrel},
    {"level", 1, when::always, 0, set_level},
    {"linegap", 5, when::always, 0, guirow},
    {"linesize", 2, when::always, 0, [](const char*) { return set_size(true); }},
    {"log", 2, when::before, 700, set_oldsize},
    {"loghelp", 0, when::always, 0, onoffrow<&uiset.logthehelp>},
    {"logtype", 4, when::always, 0, set_logtype},
    {"matsize", 3, when::always, 0, [](const char*) { return setmat(); }},
    {"maxdb", 5, when::always, 0, guirow},
    {"maxiter", 7, when::always, 0, [](const char* w) { return intsetting(w, "maxiter", 0, 16000, estset.maxiter); }},
    {"maxobs", 4, when::always, 0, [](const char*) {
         ungettok();  // the old syntax reads from the word that selected it
         return set_oldmaxvarobs();
     }},
    {"memory", 3, when::always, 0, [](const char*) { return set_memory(); }},
    {"maxvar", 6, when::always, 0, [](const char*) { return set_maxmaxvar(); }},
    {"more", 2, when::always, 0, set_more},
    {"macgphengine", 6, when::always, 0, irrel},
    {"kovacache", 4, when::always, 0, [](const char* w) { return intsetting(w, "kovacache", 10, 1000, kovaset.kovasize); }},
    {"kovalnum", 0, when::always, 0, [](const char*) { return onoffp("kovalnum", &kovaset.m_lnumflg); }},
    {"kovadebug", 0, when::always, 0, [](const char*) { return onoffp("kovadebug", &kovaset.m_dbugflg); }},
    {"kovastrict", 0, when::always, 0, [](const char*) { return onoffp("kovastrict", &kovaset.m_strict); }},
    {"kovamofirst", 0, when::always, 0, [](const char*) { return onoffp("kovamofirst", &kovaset.m_mofirst); }},
    {"kovaoptimize", 0, when::always, 0, [](const char*) { return onoffp("kovaoptimize", &kovaset.m_optimise); }},
    {"kovafavor", 4, when::always, 0, set_kovafavor},
    {"kovalibs", 0, when::always, 0, set_kovalibs},
    {"netdebug", 8, when::always, 0, [](const char*) { return onoffp("netdebug", &outdiag.entertainflg); }},
    {"notifyuser", 10, when::always, 0, guirow},
    {"obs", 2, when::always, 0, [](const char*) { return set_obs(); }},
    {"old_maxvar", 4, when::always, 0, [](const char*) {
         ungettok();  // the old syntax reads from the word that selected it
         return set_oldmaxvarobs();
     }},
    {"odbcmgr", 0, when::console, 0, set_odbcmgr},
    {"outkey", 0, when::console, 0, [](const char*) { return terminal_hook(frontend().setoutkey); }},
    {"odbc_libpath", 0, when::always, 0, set_odbc_libpath},
    {"output", 2, when::always, 0, set_output},
    {"pagesize", 2, when::always, 0, [](const char*) { return set_size(false); }},
    {"processors", 9, when::always, 0, [](const char*) { return set_avail_proc(); }},
    {"procs_use", 9, when::always, 0, [](const char*) { return set_avail_proc(); }},
    {"plot", 0, when::before, 800, onoffrow<&graphset.plotispl>},
    {"pollrate", 0, when::always, 0, set_pollrate},
    {"polltime", 0, when::always, 0, set_polltime},
    {"piccomments", 6, when::always, 0, irrel},
    {"playsnd", 7, when::always, 0, guirow},
    {"prefix", 1, when::before, 800, set_prefix},
    {"printcolor", 0, when::always, 0, set_printcolor},
    {"profiling", 9, when::always, 0, set_profiling},
    {"rmsg", 1, when::always, 0, [](const char*) { return onoffp("rmsg", &cmdloop.talvo_rmsg); }},
    {"rssmat", 0, when::always, 0, onoffrow<&estset.rssmatflg>},
    {"reventries", 7, when::always, 0, guirow},
    {"revwindow", 6, when::always, 0, guirow},
    {"revkeyboard", 6, when::always, 0, guirow},
    {"scheme", 0, when::always, 0, set_scheme},
    {"scrollbufsize", 13, when::always, 0, guirow},
    {"smoothfonts", 7, when::always, 0, irrel},
    {"smoothsize", 7, when::always, 0, irrel},
    {"searchdefault", 7, when::always, 0, set_searchdefault},
    {"seed", 2, when::from, 320, [](const char*) { return setseed(); }},
    {"seed", 2, when::before, 320, set_seed0},
    {"seed0", 5, when::always, 0, set_seed0},
    {"sortseed", 0, when::always, 0, set_sortseed},
    {"smalldlg", 8, when::always, 0, irrel},
    {"term", 0, when::console, 0, [](const char*) { return terminal_hook(frontend().settalvoterm); }},
    {"term", 0, when::gui, 0, irrel},
    {"textsize", 2, when::always, 0, set_textsize},
    {"timeout1", 0, when::always, 0, [](const char* w) { return intsetting(w, "timeout1", 1, 32000, netset.hosttimeout); }},
    {"timeout2", 0, when::always, 0, [](const char* w) { return intsetting(w, "timeout2", 1, 32000, netset.readtimeout); }},
    {"tol", 0, when::debug, 0, set_tol},
    {"trace", 2, when::always, 0, set_trace},
    {"tracecode", 0, when::always, 0, onoffrow<&traceset.talvo_trace_code>},
    {"tracetime", 0, when::always, 0, onoffrow<&traceset.talvo_trace_time>},
    {"tracedepth", 6, when::always, 0, set_tracedepth},
    {"tracehilite", 6, when::always, 0, set_tracehilite},
    {"traceindent", 6, when::always, 0, [](const char*) { return onoffp("traceindent", &traceset.talvo_trace_ind); }},
    {"traceexpand", 6, when::always, 0, [](const char*) { return onoffp("traceexpand", &traceset.talvo_trace_exp); }},
    {"tracenumber", 6, when::always, 0, [](const char*) { return onoffp("tracenumber", &traceset.talvo_trace_num); }},
    {"tracesep", 6, when::always, 0, [](const char*) { return onoffp("tracesep", &traceset.talvo_trace_sep); }},
    {"type", 2, when::always, 0, set_type},
    {"uncompress", 10, when::console, 0, set_uncompress},
    {"unlinktimeout", 0, when::always, 0, irrel},
    {"update_oride", 0, when::debug, 0, onoffrow<&extset.update_override>},
    {"update_key", 0, when::always, 0, set_update_key},
    {"update_query", 0, when::always, 0, guirow},
    {"update_interval", 0, when::always, 0, guirow},
    {"update_prompt", 0, when::always, 0, guirow},
    {"use_qd_text", 11, when::always, 0, irrel},
    {"use_atsui_graph", 15, when::always, 0, irrel},
    {"varabbrev", 0, when::always, 0, [](const char*) { return onoffp("varabbrev", &datastate.talvo_varabbrev); }},
    {"varlabelpos", 6, when::always, 0, guirow},
    {"varwindow", 6, when::always, 0, guirow},
    {"varkeyboard", 6, when::always, 0, guirow},
    {"video", 1, when::before, 800, out_of_date},
    {"virtual", 3, when::always, 0, onoffrow<&memsets.virtualflg>},
    {"xptheme", 0, when::always, 0, irrel},
};

bool row_applies(const setrow& r) {
    switch (r.cond) {
    case when::before: return verstate.vernum < r.ver;
    case when::from: return verstate.vernum >= r.ver;
    case when::debug: return outdiag.talvo_debug != 0;
    case when::console: return frontend().set_gui == nullptr;
    case when::gui: return frontend().set_gui != nullptr;
    default: return true;
    }
}

const setrow* findsetword(const char* w) {
    const char c = w[0];
    const bool branch = c == 'A' || c == 'I' || (c >= 'a' && c <= 'x');
    if (!branch) return nullptr;
    for (const setrow& r : kSetTable) {
        if (r.word[0] != c || !row_applies(r)) continue;
        if (r.min == 0 ? std::strcmp(w, r.word) == 0 : cmdcmp(w, r.word, r.min) != 0) return &r;
    }
    return nullptr;
}

}  // namespace

int set() {
    if (bystate.byvar != 0) return error(190);
    const std::string w = gettok(prsestd);
    if (w.empty()) return query();
    const setrow* r = findsetword(w.c_str());
    if (!r) {
        errtext(("-set " + w + "- not allowed; '" + w + "' not recognized\n").c_str());
        return 199;
    }
    return r->fn(r->word);
}

void register_builtins_settings(builtin_binder& b) {
    b.bind("set", set);
}

}  // namespace talvo
