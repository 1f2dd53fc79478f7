// The set command's value readers (on/off, integers, the option
// permanently), the seed, the confidence level and the Kova library path,
// and the loading of saved
// settings into their owners at start-up. The settings themselves and their
// recording are base services (engine/core/base/settings.h).
#include "engine/core/settings/set_values.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/autoload.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/prefs.h"
#include "engine/core/base/runstate.h"
#include "engine/core/base/settings.h"
#include "engine/core/base/timers.h"
#include "engine/kova/compiler/kova_library.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/net/proxy.h"
#include "engine/net/webget.h"
#include "engine/output/errmsg.h"
#include "engine/output/logs.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/output/tml_directives.h"
#include "engine/statfn/urand.h"

namespace talvo {

namespace {

// 0: an optional sign and digits only; 1: not such an integer; 2: beyond
// 64 bits.
int parse_integer(const char* t, std::int64_t* out) {
    const char* p = t;
    // The sign is stepped over for the checks only; strtoll gets the whole text. An empty string
    // or a lone "-" leaves p at the terminator and is no integer.
    if (*p == '+' || *p == '-') ++p;
    if (*p == '\0') return 1;
    // strtoll alone would skip leading blanks and read "12.5" as 12, so each character after the
    // sign is checked first.
    for (const char* q = p; *q; ++q)
        if (*q < '0' || *q > '9') return 1;
    // strtoll does not clear errno on success, so an old ERANGE would make a good number look too
    // large.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(t, &end, 10);
    if (errno == ERANGE) return 2;
    *out = v;
    return 0;
}

}  // namespace

// set seed: an integer in 32 bits (a fraction truncated), or a state text as
// c(seed) shows it. Every error leaves the generator as it was.
int setseed() {
    const std::string w = gettok(prsenum);
    if (w.empty()) return experr(nullptr, 0, "number", 0);
    if (w.size() >= 246) return experr(w.c_str(), 1, "number", 0);
    if (const std::string more = gettok(prsenum); !more.empty()) return experr(more.c_str(), 1, "nothing", 0);
    if (w[0] == 'X') {
        if (seturnseed(w.c_str()) == 0) return 0;
        spoutat(3, ("'" + w + "' is an invalid set-seed code\n").c_str());
        return 198;
    }
    double v = 0;
    // The range is tested before the cast, since converting a double beyond 32 bits is undefined;
    // the negated form also turns away NaN. The cast then truncates toward zero: 12.9 seeds with
    // 12, -12.9 with -12.
    if (cnvstoz(w.c_str(), &v, 0) != 0 || !(v >= -2147483648.0 && v <= 2147483647.0))
        return experr(w.c_str(), 1, "integer < 2^31-1", 0);
    seturnseed_i4(static_cast<std::int32_t>(v));
    return 0;
}

// --- value readers ------------------------------------------------------------------

int vereol(int flag) {
    if (!flag) return 0;
    return parse1({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                   .opable = perm_notallowed});
}

int onoffwrk(unsigned char* flag, int endflag) {
    const std::string w = gettok(prsestd);
    if (w.empty()) return required("on or off");
    unsigned char v = 0;
    if (w == "on")
        v = 1;
    else if (w != "off")
        return experr(w.c_str(), 1, "on or off", 0);
    // Checked before the flag is written, so a failure leaves the caller's value alone. With
    // endflag 0 the rest of the line stays for the caller, as when onoffp goes on to permoption.
    if (endflag) {
        if (const int rc = vereol(1); rc != 0) return rc;
    }
    *flag = v;
    return 0;
}

int permoption(int* out) {
    if (const int rc = parse1({.vable = perm_notallowed, .ifable = perm_notallowed,
                               .oable = perm_notallowed, .opable = perm_allowed}); rc != 0) return rc;
    const int perm = findopt("permanently", 4, 0);
    if (const int rc = chkopt(); rc != 0) return rc;
    *out = perm != 0;
    return 0;
}

int onoffp(const char* name, unsigned char* flag) {
    // The word goes into a local first, so an error in the options after it changes neither the
    // live flag nor the recorded setting.
    unsigned char v = 0;
    if (const int rc = onoffwrk(&v, 0); rc != 0) return rc;
    int perm = 0;
    if (const int rc = permoption(&perm); rc != 0) return rc;
    *flag = v;
    setpref_nint(perm, name, v);
    return 0;
}

int get_nint(std::int32_t* out) {
    const std::string w = gettok(prsenum);
    std::int64_t v = 0;
    if (w.empty() || parse_integer(w.c_str(), &v) == 1) return experr(w.c_str(), 1, "number", 0);
    // Overflow leaves v at 0, so the sign picks the extreme and the next line clamps to 32 bits:
    // 3000000000 gives INT32_MAX. A number that is too large is no error here, unlike in getnumb.
    if (parse_integer(w.c_str(), &v) == 2) v = w[0] == '-' ? INT64_MIN : INT64_MAX;
    *out = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(v);
    return 0;
}

// Both outputs are written only after all checks pass. With out given and flags 0, 40000 returns
// 1000; with flag 16 it goes to *value and *out stays unwritten.
int getnumb(std::int64_t* value, std::int32_t* out, int flags) {
    const std::string w = gettok(prsenum);
    if (w.empty()) return error(198);
    std::int64_t v = 0;
    const int k = parse_integer(w.c_str(), &v);
    if (k == 1) return experr(w.c_str(), 1, "integer", 0);
    if (k == 2) return error(out && !(flags & 16) ? 1000 : 198);
    if (v < 0 && !(flags & 2)) return error(198);
    // Zero needs its own flag: flag 2 admits -5 but not 0.
    if (v == 0 && !(flags & 8)) return error(198);
    if (flags & 1) {
        if (const int rc = vereol(1); rc != 0) return rc;
    }
    if (out && !(flags & 16)) {
        if (v < -32768 || v > 32766) return error(1000);
        *out = static_cast<std::int32_t>(v);
    }
    *value = v;
    return 0;
}

void init_m_libpath() {
    if (!kovaset.m_libpath_notinited) return;
    // Cleared before the rebuild, so a call arriving while kovarehash runs returns at once.
    kovaset.m_libpath_notinited = 0;
    kovarehash();
}

int setlevel(const char* text) {
    double v = 0;
    // Neither the number nor the macro changes unless the text is accepted. S_level then keeps the
    // text as given, not a reformatted number.
    if (chkcilevel(&v, text, 0) != 0) return 198;
    conflev.dflt_cilevel = v;
    macresave("S_level", text);
    return 0;
}

char* levelstr(char* out) {
    char buf[32];
    // For 95 this gives " 95.00"; skipping the padding and stripping zeros leaves "95.", then
    // "95". The decimal point stops the stripping, so 100.00 ends as 100, not 1.
    std::snprintf(buf, sizeof buf, "%6.2f", conflev.dflt_cilevel);
    const char* p = buf;
    while (*p == ' ') ++p;
    std::string s = p;
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    std::snprintf(out, 16, "%s", s.c_str());
    return out;
}

// --- start-up ---------------------------------------------------------------------------

void load_set_prefs() {
    // The current field values are passed as fallbacks, so the built-in defaults must be in place
    // before this runs.
    const char* s = pref_sec_set();
    auto flag = [s](const char* key, unsigned char& f) {
        f = static_cast<unsigned char>(prefgetnint(s, key, f));
    };
    adoload.adosize = prefgetnint(s, "adosize", adoload.adosize);
    kovaset.kovasize = prefgetnint(s, "kovacache", kovaset.kovasize);
    flag("kovafavor", kovaset.m_speed);
    flag("kovastrict", kovaset.m_strict);
    flag("kovamofirst", kovaset.m_mofirst);
    tmldirs.tmlcharset = prefgetnint(s, "charset", tmldirs.tmlcharset);
    flag("checksum", netset.talvo_checksum);
    flag("dp", numfmtstate.talvo_dpc);
    logs.talvo_log_default = prefgetnint(s, "logtype", logs.talvo_log_default);
    estset.maxiter = prefgetnint(s, "maxiter", estset.maxiter);
    sysinitmore(prefgetnint(s, "more", outpage.moretime));
    flag("netdebug", outdiag.entertainflg);
    graphset.talvo_printcolor = prefgetnint(s, "printcolor", graphset.talvo_printcolor);
    flag("rmsg", cmdloop.talvo_rmsg);
    uiset.talvo_searchdefault = prefgetnint(s, "searchdefault", uiset.talvo_searchdefault);
    flag("varabbrev", datastate.talvo_varabbrev);
    netset.hosttimeout = prefgetnint(s, "timeout1", netset.hosttimeout);
    netset.readtimeout = prefgetnint(s, "timeout2", netset.readtimeout);
    flag("traceindent", traceset.talvo_trace_ind);
    flag("traceexpand", traceset.talvo_trace_exp);
    flag("tracenumber", traceset.talvo_trace_num);
    flag("tracesep", traceset.talvo_trace_sep);
    // Held in an int until checked, so narrowing cannot turn a large saved number into a valid
    // type code. Anything but float or double becomes float.
    const int t = prefgetnint(s, "type", datastate.deftype);
    datastate.deftype = t == kTypeFloat || t == kTypeDouble ? static_cast<unsigned char>(t) : kTypeFloat;
    // The program with windows has no ODBC manager setting but settings of
    // its own.
    if (frontend().load_gui_prefs)
        frontend().load_gui_prefs();
    else
        extset.talvo_odbcmgr = prefgetnint(s, "odbcmgr", extset.talvo_odbcmgr);
    // The fields themselves are the fallbacks, so results go to a separate buffer first. The two
    // memcpy calls take the full field size, so kSettingText must not be smaller than either
    // field.
    char buf[kSettingText];
    prefget(preffiles.prefH, s, "odbc_libpath", extset.odbc_libpath, buf, sizeof buf);
    std::memcpy(extset.odbc_libpath, buf, sizeof extset.odbc_libpath);
    prefget(preffiles.prefH, s, "update_key", extset.update_key, buf, sizeof buf);
    std::memcpy(extset.update_key, buf, sizeof extset.update_key);
    prefget(preffiles.prefH, s, "scheme", graphset.talvo_grscheme, buf, sizeof graphset.talvo_grscheme);
    stccpy(graphset.talvo_grscheme, buf, sizeof graphset.talvo_grscheme);
}

void load_set_prefs_late() {
    char buf[33];
    // Going through setlevel validates the saved text and sets both the number and S_level; a text
    // it refuses leaves both as they were.
    prefget(preffiles.prefH, pref_sec_set(), "cilevel", "95", buf, sizeof buf);
    setlevel(buf);
}

}  // namespace talvo
