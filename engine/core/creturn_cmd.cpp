// The c() system values and the creturn command: the lookup table of every
// name, the text form of a value, and the grouped listing with its notes.
#include "engine/core/cvalues.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/autoload.h"
#include "engine/core/base/clock.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/results.h"
#include "engine/core/base/settings.h"
#include "engine/core/base/timers.h"
#include "engine/core/base/version_state.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/settings/query.h"
#include "engine/core/startup.h"
#include "engine/data/data_area.h"
#include "engine/graph/gcoord.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/tokenizer.h"
#include "engine/net/package_files.h"
#include "engine/net/proxy.h"
#include "engine/net/sysdir.h"
#include "engine/net/user_sysdir.h"
#include "engine/net/webget.h"
#include "engine/output/display_cmd.h"
#include "engine/output/errmsg.h"
#include "engine/output/logs.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/output/tml_directives.h"

namespace talvo {

namespace {

// The text of the last string value that had to be built.
std::string cret_area;

// Fixed values.
constexpr double kMaxWidthTheory = 393204;
// This limit and the next are reported as fixed numbers, the second being 16 larger. The names
// macrolen and cmdlen report the lengths currently in force, taken from curcmd.
constexpr double kMaxMacrolen = 1081511;
constexpr double kMaxCmdlen = 1081527;
// The listing also uses this number to right-align the names, so changing it moves the column as
// well as the cut.
constexpr int kListWidth = 20;  // value text in the listing: 19 characters

// Stores the pointer without copying, so the text must outlive the caller's use of it. That suits
// literals and settings held in global state, not local buffers. The 2 tells the caller that the
// value is a string.
int str(const char** s, const char* text) {
    *s = text;
    return 2;
}

// Keeps a built text alive in the one shared cret_area. The pointer handed out holds only until
// the next call of this function, so a caller that needs two values must copy the first before
// asking for the second.
int built(const char** s, std::string text) {
    cret_area = std::move(text);
    *s = cret_area.c_str();
    return 2;
}

// The three short names here keep the table below readable; each forwards to the public helper and
// passes on its kind, 2 for a string and 1 for a number.
int ono(const char** s, int flag) { return cret_retono(s, flag); }
int mac(const char** s, const char* name) { return cret_retmac(s, name); }
int num(double* n, double v) { return cret_retnum(n, v); }

std::string username() {
    char name[32];
    getusername(name);
    return name;
}

std::string workdir() {
    std::string buf(4096, '\0');
    // Yields an empty text when the directory cannot be read or its path does not fit in the 4096
    // bytes.
    if (!getcwd(buf.data(), buf.size())) return {};
    // Cuts the buffer back to the path itself; without this the string would keep its full 4096
    // characters, zeros included. For "/tmp" four remain.
    buf.resize(std::strlen(buf.c_str()));
    return buf;
}

std::string today() {
    timerecdf t;
    gettime(&t, 1);
    return wdate(t);
}

std::string now() {
    timerecdf t;
    gettime(&t, 1);
    char buf[16];
    // The remainders hold each part to two digits, so the result, such as "09:05:07", fits the 16
    // bytes with room to spare.
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
    return buf;
}

const char* searchtext() {
    // Only 1 and 2 have a word of their own; any other setting reads as "all".
    return uiset.talvo_searchdefault == 1 ? "local" : uiset.talvo_searchdefault == 2 ? "net" : "all";
}

// Without a mapped data area the answer is 0 and reparmaxwidth is not called. The value also feeds
// max_width_theory, which reports the larger of this and its fixed limit and so cannot fall below
// the current one.
double max_width_current() { return dataset.mapj ? reparmaxwidth() : 0; }

std::string ctext(const char* name);

using getter = int (*)(const char** s, double* n);

// Every name and how its value is found.
const std::unordered_map<std::string_view, getter>& lookup() {
    // Built once, at the first call. The keys are views of string literals and so stay valid for
    // the life of the program. The getters capture nothing, which lets them be plain function
    // pointers, and they read the settings when called, so the answers follow later changes. Each
    // fills just one of its two outputs and returns the kind; cfcn presets both, so a getter need
    // not clear the other.
    static const std::unordered_map<std::string_view, getter> table = {
        // system values
        {"current_date", [](const char** s, double*) { return built(s, today()); }},
        {"current_time", [](const char** s, double*) { return built(s, now()); }},
        {"rmsg_time", [](const char**, double* n) { return num(n, cmdloop.rmsgtime); }},
        {"talvo_version", [](const char**, double* n) { return num(n, kVersionMax / 100.0); }},
        {"version", [](const char**, double* n) { return num(n, verstate.vernum / 100.0); }},
        {"born_date", [](const char** s, double*) { return str(s, borndate); }},
        {"flavor", [](const char** s, double*) { return str(s, verstate.vernum < 1000 ? "Corvane" : "CX"); }},
        {"LX", [](const char**, double* n) { return num(n, 1); }},
        {"PX", [](const char**, double* n) { return num(n, 1); }},
        {"processors", [](const char**, double* n) { return num(n, smpprocs.smpprocs_avail); }},
        {"procs_use", [](const char**, double* n) { return num(n, smpprocs.smpprocs_avail); }},
        {"processors_mach", [](const char**, double* n) { return num(n, machine_processors()); }},
        {"procs_mach", [](const char**, double* n) { return num(n, machine_processors()); }},
        {"processors_max", [](const char**, double* n) { return num(n, machine_processors()); }},
        {"console", [](const char** s, double*) { return mac(s, "S_CONSOLE"); }},
        {"os", [](const char** s, double*) { return mac(s, "S_OS"); }},
        {"osdtl", [](const char** s, double*) { return mac(s, "S_OSDTL"); }},
        {"machine_type", [](const char** s, double*) { return mac(s, "S_MACH"); }},
        {"byteorder", [](const char** s, double*) { return str(s, "lohi"); }},
        {"username", [](const char** s, double*) { return built(s, username()); }},
        {"osclass", [](const char** s, double*) { return str(s, exec_genclass); }},
        {"staticlink", [](const char** s, double*) { return str(s, ""); }},
        {"copycolor", [](const char** s, double*) { return str(s, ""); }},
        // directories and paths
        {"sysdir_talvo", [](const char** s, double*) { return str(s, sysdirs.sysdir_talvo); }},
        {"sysdir_updates", [](const char** s, double*) { return str(s, sysdirs.sysdir_updates); }},
        {"sysdir_base", [](const char** s, double*) { return str(s, sysdirs.sysdir_base); }},
        {"sysdir_site", [](const char** s, double*) { return str(s, sysdirs.sysdir_site); }},
        {"sysdir_plus", [](const char** s, double*) { return str(s, sysdirs.sysdir_plus); }},
        {"sysdir_tvbplus", [](const char** s, double*) { return str(s, sysdirs.sysdir_plus); }},
        {"sysdir_tjplus", [](const char** s, double*) { return str(s, sysdirs.sysdir_plus); }},
        {"sysdir_personal", [](const char** s, double*) { return str(s, sysdirs.sysdir_personal); }},
        {"sysdir_oldplace", [](const char** s, double*) { return str(s, sysdirs.sysdir_oldplace); }},
        {"tmpdir", [](const char** s, double*) { return built(s, procenv.tmpdir); }},
        {"adopath", [](const char** s, double*) { return mac(s, "S_ADO"); }},
        {"pwd", [](const char** s, double*) { return built(s, workdir()); }},
        {"dirsep", [](const char** s, double*) { return str(s, "/"); }},
        // system limits
        {"max_N_theory", [](const char**, double* n) { return num(n, zmaxlong); }},
        {"max_k_theory", [](const char**, double* n) { return num(n, memlimits.maxmaxvar); }},
        {"max_width_theory",
         [](const char**, double* n) { return num(n, std::max(kMaxWidthTheory, max_width_current())); }},
        {"max_N_current", [](const char**, double* n) { return num(n, dataset.mapj ? reparmaxobs() - 1.0 : 0.0); }},
        {"max_k_current", [](const char**, double* n) { return num(n, dataset.mapj ? reparmaxvar() : 0); }},
        {"max_width_current", [](const char**, double* n) { return num(n, max_width_current()); }},
        {"max_matsize", [](const char**, double* n) { return num(n, 11000); }},
        {"min_matsize", [](const char**, double* n) { return num(n, 10); }},
        {"max_macrolen", [](const char**, double* n) { return num(n, kMaxMacrolen); }},
        {"macrolen", [](const char**, double* n) { return num(n, curcmd.macrolen); }},
        {"max_cmdlen", [](const char**, double* n) { return num(n, kMaxCmdlen); }},
        {"cmdlen", [](const char**, double* n) { return num(n, curcmd.conslen); }},
        {"namelen", [](const char**, double* n) { return num(n, 32); }},
        {"min_k", [](const char**, double* n) { return num(n, 2048); }},
        // numerical and string limits
        {"mindouble", [](const char**, double* n) { return num(n, min_stdouble); }},
        {"maxdouble", [](const char**, double* n) { return num(n, max_stdouble); }},
        {"epsdouble", [](const char**, double* n) { return num(n, eps_stdouble); }},
        {"smallestdouble", [](const char**, double* n) { return num(n, smallest_stdouble); }},
        {"minfloat", [](const char**, double* n) { return num(n, min_stfloat); }},
        {"maxfloat", [](const char**, double* n) { return num(n, max_stfloat); }},
        {"epsfloat", [](const char**, double* n) { return num(n, eps_stfloat); }},
        {"minlong", [](const char**, double* n) { return num(n, -2147483647); }},
        {"maxlong", [](const char**, double* n) { return num(n, 2147483620); }},
        {"minint", [](const char**, double* n) { return num(n, -32767); }},
        {"maxint", [](const char**, double* n) { return num(n, 32740); }},
        {"minbyte", [](const char**, double* n) { return num(n, -127); }},
        {"maxbyte", [](const char**, double* n) { return num(n, 100); }},
        {"maxstrvarlen", [](const char**, double* n) { return num(n, 244); }},
        // current dataset
        {"N", [](const char**, double* n) { return num(n, dataset.nobs); }},
        {"k", [](const char**, double* n) { return num(n, dataset.nvar); }},
        {"width", [](const char**, double* n) { return num(n, dataset.nvar > 0 ? usedwidth() : 0); }},
        {"changed", [](const char**, double* n) { return num(n, datastate.updata != 0 ? 1 : 0); }},
        {"filename", [](const char** s, double*) { return mac(s, "S_FN"); }},
        {"filedate", [](const char** s, double*) { return mac(s, "S_FNDATE"); }},
        // memory settings
        {"memory", [](const char**, double* n) { return num(n, static_cast<double>(memlimits.totalmemory)); }},
        {"maxvar", [](const char**, double* n) { return num(n, memlimits.maxmaxvar); }},
        {"matsize", [](const char**, double* n) { return num(n, memlimits.matsize); }},
        // output settings
        {"more", [](const char** s, double*) { return ono(s, outpage.moretime != 1); }},
        {"rmsg", [](const char** s, double*) { return ono(s, cmdloop.talvo_rmsg); }},
        {"dp", [](const char** s, double*) { return str(s, numfmtstate.talvo_dpc ? "comma" : "period"); }},
        {"linesize", [](const char**, double* n) { return num(n, outpage.talvo_linewidth); }},
        {"pagesize", [](const char**, double* n) { return num(n, outpage.talvo_pagesize); }},
        {"logtype", [](const char** s, double*) { return str(s, logs.talvo_log_default == 1 ? "text" : "tmcl"); }},
        // interface settings (not kept by the console program)
        {"linegap", [](const char**, double* n) { return num(n, frontend().getlinegap ? frontend().getlinegap() : misval); }},
        {"scrollbufsize", [](const char**, double* n) { return num(n, misval); }},
        {"varlabelpos", [](const char**, double* n) { return num(n, misval); }},
        {"maxdb", [](const char**, double* n) { return num(n, misval); }},
        // graphics settings
        {"graphics", [](const char** s, double*) { return ono(s, startup.graphics); }},
        {"scheme", [](const char** s, double*) { return str(s, graphset.talvo_grscheme); }},
        {"printcolor", [](const char** s, double*) { return str(s, printcolorvalue(graphset.talvo_printcolor)); }},
        {"textsize", [](const char**, double* n) { return num(n, graphset.textsize); }},
        // efficiency settings
        {"adosize", [](const char**, double* n) { return num(n, adoload.adosize); }},
        {"virtual", [](const char** s, double*) { return ono(s, memsets.virtualflg); }},
        // network settings
        {"checksum", [](const char** s, double*) { return ono(s, netset.talvo_checksum); }},
        {"timeout1", [](const char**, double* n) { return num(n, netset.hosttimeout); }},
        {"timeout2", [](const char**, double* n) { return num(n, netset.readtimeout); }},
        {"httpproxy", [](const char** s, double*) { return ono(s, netset.usehttpproxy); }},
        {"httpproxyhost", [](const char** s, double*) { return built(s, netset.httpproxyhost); }},
        {"httpproxyport", [](const char**, double* n) { return num(n, netset.httpproxyport); }},
        {"httpproxyauth", [](const char** s, double*) { return ono(s, netset.usehttpproxyauth); }},
        {"httpproxyuser", [](const char** s, double*) { return built(s, netset.httpproxyuser); }},
        // The password itself is never given out.
        {"httpproxypw", [](const char** s, double*) { return str(s, netset.httpproxypw.empty() ? "" : "*"); }},
        // trace settings
        {"trace", [](const char** s, double*) { return ono(s, traceset.talvo_trace_flg); }},
        {"tracedepth", [](const char**, double* n) { return num(n, traceset.talvo_trace_l1 - traceset.talvo_trace_l0); }},
        {"tracesep", [](const char** s, double*) { return ono(s, traceset.talvo_trace_sep); }},
        {"traceindent", [](const char** s, double*) { return ono(s, traceset.talvo_trace_ind); }},
        {"traceexpand", [](const char** s, double*) { return ono(s, traceset.talvo_trace_exp); }},
        {"tracenumber", [](const char** s, double*) { return ono(s, traceset.talvo_trace_num); }},
        {"tracehilite",
         [](const char** s, double*) {
             // The option is appended to the text as it would be typed: a highlighted "abc" with
             // the word flag on reads "abc, word". The joined string is a temporary, so it has to
             // go through built.
             return built(s, std::string(traceset.talvo_trace_hilite) + (traceset.talvo_trace_word ? ", word" : ""));
         }},
        // Kova settings
        {"kovastrict", [](const char** s, double*) { return ono(s, kovaset.m_strict); }},
        {"kovalnum", [](const char** s, double*) { return ono(s, kovaset.m_lnumflg); }},
        {"kovaoptimize", [](const char** s, double*) { return ono(s, kovaset.m_optimise); }},
        {"kovafavor", [](const char** s, double*) { return str(s, kovaset.m_speed ? "speed" : "space"); }},
        {"kovacache", [](const char**, double* n) { return num(n, kovaset.kovasize); }},
        {"kovalibs", [](const char** s, double*) { return str(s, kovaset.m_libpath); }},
        {"kovamofirst", [](const char** s, double*) { return ono(s, kovaset.m_mofirst); }},
        {"kovadebug", [](const char** s, double*) { return ono(s, kovaset.m_dbugflg); }},
        // other settings
        {"type", [](const char** s, double*) { return str(s, exvtype(datastate.deftype)); }},
        {"level", [](const char**, double* n) { return num(n, conflev.dflt_cilevel); }},
        {"maxiter", [](const char**, double* n) { return num(n, estset.maxiter); }},
        {"searchdefault", [](const char** s, double*) { return str(s, searchtext()); }},
        {"seed",
         [](const char** s, double*) {
             char buf[64];
             geturnseed(buf, sizeof buf);
             // The seed text sits in a local array that ends with this call, so it is copied by
             // built; str would hand out a dangling pointer.
             return built(s, buf);
         }},
        {"varabbrev", [](const char** s, double*) { return ono(s, datastate.talvo_varabbrev); }},
        {"odbcmgr", [](const char** s, double*) { return str(s, extset.talvo_odbcmgr == 1 ? "iodbc" : "unixodbc"); }},
        {"odbc_libpath", [](const char** s, double*) { return str(s, extset.odbc_libpath); }},
        // other
        {"pi", [](const char**, double* n) { return num(n, std::numbers::pi); }},
        {"alpha", [](const char** s, double*) { return str(s, "a b c d e f g h i j k l m n o p q r s t u v w x y z"); }},
        {"ALPHA", [](const char** s, double*) { return str(s, "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z"); }},
        {"Mons", [](const char** s, double*) { return str(s, "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec"); }},
        {"Months",
         [](const char** s, double*) {
             // The two literals are joined by the language into one; the blank at the end of the
             // first keeps "November" and "December" apart.
             return str(s, "January February March April May June July August September October November "
                           "December");
         }},
        {"Wdays", [](const char** s, double*) { return str(s, "Sun Mon Tue Wed Thu Fri Sat"); }},
        {"Weekdays",
         [](const char** s, double*) {
             return str(s, "Sunday Monday Tuesday Wednesday Thursday Friday Saturday");
         }},
        {"rc", [](const char**, double* n) { return num(n, cmdloop.captrc); }},
        // debug settings
        {"compile_number", [](const char** s, double*) { return str(s, compilenumber); }},
        {"debug", [](const char** s, double*) { return ono(s, outdiag.talvo_debug); }},
        {"guixeqcmd", [](const char** s, double*) { return ono(s, uiset.talvo_guixeqcmd); }},
        {"di_g", [](const char** s, double*) { return ono(s, uiset.talvo_di_g); }},
        {"loghelp", [](const char** s, double*) { return ono(s, uiset.logthehelp); }},
        {"update_oride", [](const char** s, double*) { return ono(s, extset.update_override); }},
        {"charset", [](const char** s, double*) { return str(s, tmldirs.tmlcharset ? "latin1" : "mac"); }},
        {"profiling", [](const char** s, double*) { return ono(s, traceset.profiling_flg); }},
        {"netdebug", [](const char** s, double*) { return ono(s, outdiag.entertainflg); }},
        {"pollrate", [](const char**, double* n) { return num(n, misval); }},
        {"polltime", [](const char**, double* n) { return num(n, misval); }},
        {"getsockopt", [](const char** s, double*) { return ono(s, netset.gsoison); }},
        {"cmdtitle", [](const char** s, double*) { return str(s, "on"); }},
        {"unlinktimeout", [](const char**, double* n) { return num(n, 0); }},
        {"helpcolor", [](const char** s, double*) { return ono(s, uiset.helpcolorunix); }},
        {"tracecode", [](const char** s, double*) { return ono(s, traceset.talvo_trace_code); }},
        {"tracetime", [](const char** s, double*) { return ono(s, traceset.talvo_trace_time); }},
        {"tol_0", [](const char**, double* n) { return num(n, matrind.tol_0); }},
        {"tol_1", [](const char**, double* n) { return num(n, matrind.tol_1); }},
        {"tol_2", [](const char**, double* n) { return num(n, matrind.tol_2); }},
        {"tol_r", [](const char**, double* n) { return num(n, matrind.tol_r); }},
        {"tokenlen", [](const char**, double* n) { return num(n, 504); }},
        {"filenamelen", [](const char**, double* n) { return num(n, 499); }},
        {"maxoptions", [](const char**, double* n) { return num(n, 70); }},
        {"jitterseed", [](const char**, double* n) { return num(n, jseed()); }},
        {"curscm", [](const char** s, double*) { return str(s, graphset.talvo_curscm); }},
    };
    return table;
}

// --- the listing -------------------------------------------------------------------

struct lentry {
    // Must be spelled exactly like a key of lookup(), since the listing fetches the value by this
    // name. An unknown name would still be printed, with nothing after the equals sign.
    const char* name;
    const char* note;  // null: none
};
using group = std::vector<lentry>;
// One titled block of the listing. The split into groups affects only the display: a line is drawn
// after each group.
struct section {
    // creturn_list compares this text to find the debug block, so renaming that block here alone
    // would show it to everybody.
    const char* title;
    std::vector<group> groups;
};

// Fixes the order and the notes of what creturn list prints; the values come from lookup(). The
// two are kept separately, so a name added to one does not appear in the other. Some names, such
// as procs_use and sysdir_tjplus, can be asked for but are left out of the listing.
const std::vector<section>& listing() {
    // The debug block has to stay last, because creturn_list stops at it when debugging is off and
    // would skip whatever followed.
    static const std::vector<section> sections = {
        {"System values",
         {{{"current_date", nullptr}, {"current_time", nullptr}, {"rmsg_time", "seconds, from {help rmsg:set rmsg}"}},
          {{"talvo_version", nullptr}, {"version", "{help version}"}},
          {{"born_date", nullptr},
           {"flavor", nullptr},
           {"LX", nullptr},
           {"PX", nullptr},
           {"processors", "{help talvo/px:Talvo/PX}, {help set processors}"},
           {"processors_mach", nullptr},
           {"processors_max", nullptr},
           {"console", nullptr}},
          {{"os", nullptr}, {"osdtl", nullptr}, {"machine_type", nullptr}, {"byteorder", nullptr},
           {"username", nullptr}}}},
        {"Directories and paths",
         {{{"sysdir_talvo", "{help sysdir}"},
           {"sysdir_updates", "{help sysdir}"},
           {"sysdir_base", "{help sysdir}"},
           {"sysdir_site", "{help sysdir}"},
           {"sysdir_plus", "{help sysdir}"},
           {"sysdir_personal", "{help sysdir}"},
           {"sysdir_oldplace", "{help sysdir}"},
           {"tmpdir", nullptr}},
          {{"adopath", "{help adopath}"}, {"pwd", "{help cd}"}, {"dirsep", nullptr}}}},
        {"System limits",
         {{{"max_N_theory", nullptr},
           {"max_k_theory", "{help maxvar:set maxvar}"},
           {"max_width_theory", "{help maxvar:set maxvar}"}},
          {{"max_N_current", "{help memory:set memory}"},
           {"max_k_current", "{help memory:set memory}"},
           {"max_width_current", "{help memory:set memory}"}},
          {{"max_matsize", nullptr}, {"min_matsize", nullptr}},
          {{"max_macrolen", nullptr},
           {"macrolen", "{help maxvar:set maxvar}"},
           {"max_cmdlen", nullptr},
           {"cmdlen", "{help maxvar:set maxvar}"},
           {"namelen", nullptr}}}},
        {"Numerical and string limits",
         {{{"mindouble", nullptr}, {"maxdouble", nullptr}, {"epsdouble", nullptr}, {"smallestdouble", nullptr}},
          {{"minfloat", nullptr}, {"maxfloat", nullptr}, {"epsfloat", nullptr}},
          {{"minlong", nullptr},
           {"maxlong", nullptr},
           {"minint", nullptr},
           {"maxint", nullptr},
           {"minbyte", nullptr},
           {"maxbyte", nullptr}},
          {{"maxstrvarlen", nullptr}}}},
        {"Current dataset",
         {{{"N", nullptr}, {"k", nullptr}, {"width", nullptr}, {"changed", nullptr}, {"filename", nullptr},
           {"filedate", nullptr}}}},
        {"Memory settings",
         {{{"memory", "{help memory:set memory}"},
           {"maxvar", "{help maxvar:set maxvar}"},
           {"matsize", "{help matsize:set matsize}"}}}},
        {"Output settings",
         {{{"more", "{help more:set more}"},
           {"rmsg", "{help rmsg:set rmsg}"},
           {"dp", "{help dp:set dp}"},
           {"linesize", "{help linesize:set linesize}"},
           {"pagesize", "{help pagesize:set pagesize}"},
           {"logtype", "{help logtype:set logtype}"}}}},
        {"Interface settings",
         {{{"linegap", "{help linegap:set linegap}"},
           {"scrollbufsize", "{help scrollbufsize:set scrollbufsize}"},
           {"varlabelpos", "{help varlabelpos:set varlabelpos}"},
           {"maxdb", "{help maxdb:set maxdb}"}}}},
        {"Graphics settings",
         {{{"graphics", "{help set_graphics:set graphics}"},
           {"scheme", "{help set_scheme:set scheme}"},
           {"printcolor", "{help set_printcolor:set printcolor}"},
           {"textsize", "{help textsize:set textsize}"}}}},
        {"Efficiency settings",
         {{{"adosize", "{help adosize:set adosize}"}, {"virtual", "{help virtual:set virtual}"}}}},
        {"Network settings",
         {{{"checksum", "{help checksum:set checksum}"},
           {"timeout1", "{help timeout1:set timeout1}"},
           {"timeout2", "{help timeout2:set timeout2}"}},
          {{"httpproxy", "{help httpproxy:set httpproxy}"},
           {"httpproxyhost", "{help httpproxyhost:set httpproxyhost}"},
           {"httpproxyport", "{help httpproxyport:set httpproxyport}"}},
          {{"httpproxyauth", "{help httpproxyauth:set httpproxyauth}"},
           {"httpproxyuser", "{help httpproxyuser:set httpproxyuser}"},
           {"httpproxypw", "{help httpproxypw:set httpproxypw}"}}}},
        {"Trace (program debugging) settings",
         {{{"trace", "{help trace:set trace}"},
           {"tracedepth", "{help trace:set tracedepth}"},
           {"tracesep", "{help trace:set tracesep}"},
           {"traceindent", "{help trace:set traceindent}"},
           {"traceexpand", "{help trace:set traceexpand}"},
           {"tracenumber", "{help trace:set tracenumber}"},
           {"tracehilite", "{help trace:set tracehilite}"}}}},
        {"Kova settings",
         {{{"kovastrict", "{help kova_set:set kovastrict}"},
           {"kovalnum", "{help kova_set:set kovalnum}"},
           {"kovaoptimize", "{help kova_set:set kovaoptimize}"},
           {"kovafavor", "{help kova_set:set kovafavor}"},
           {"kovacache", "{help kova_set:set kovacache}"},
           {"kovalibs", "{help kova_set:set kovalibs}"},
           {"kovamofirst", "{help kova_set:set kovamofirst}"}}}},
        {"Other settings",
         {{{"type", "{help generate:set type}"},
           {"level", "{help level:set level}"},
           {"maxiter", "{help maxiter:set maxiter}"},
           {"searchdefault", "{help searchdefault:set searchdefault}"},
           {"seed", "{help seed:set seed}"},
           {"varabbrev", "{help varabbrev:set varabbrev}"},
           {"odbcmgr", "{help odbc:set odbcmgr}"},
           {"odbc_libpath", "{help odbc:set odbc_libpath}"}}}},
        {"Other",
         {{{"pi", nullptr},
           {"alpha", nullptr},
           {"ALPHA", nullptr},
           {"Mons", nullptr},
           {"Months", nullptr},
           {"Wdays", nullptr},
           {"Weekdays", nullptr},
           {"rc", "{help capture}"}}}},
        {"Debug settings",
         {{{"compile_number", nullptr},
           {"debug", "set debug"},
           {"guixeqcmd", "set guixeqcmd"},
           {"di_g", "set gi_d"},
           {"loghelp", "set loghelp"},
           {"update_oride", "set update_oride"},
           {"charset", "set charset"},
           {"profiling", "set profiling"},
           {"netdebug", "set netdebug"},
           {"pollrate", "set pollrate"},
           {"polltime", "set polltime"},
           {"getsockopt", "set getsocopt"},
           {"cmdtitle", "set cmdtitle"},
           {"unlinktimeout", "set unlinktimeout"},
           {"helpcolor", "set helpcolor"},
           {"tracecode", "set tracecode"},
           {"tracetime", "set tracetime"}},
          {{"tol_0", "set tol 0"}, {"tol_1", "set tol 1"}, {"tol_2", "set tol 2"}, {"tol_r", "set tol r"}},
          {{"tokenlen", nullptr}, {"filenamelen", nullptr}, {"maxoptions", nullptr}, {"jitterseed", nullptr}},
          {{"curscm", "set curscm"}}}},
    };
    return sections;
}

// The whole text of a value: numbers with "%11.0g" (the two versions) or
// "%18.0g", blanks trimmed; "" for an unknown name.
std::string ctext(const char* name) {
    // Both are preset so that cfcn has somewhere to write whichever kind the name turns out to be;
    // the kind returned decides which one is read.
    const char* s = "";
    double x = 0;
    switch (cfcn(name, &s, &x)) {
    case 1: {
        // Version numbers use the narrower format; every other number gets the wider one.
        const bool ver = std::strcmp(name, "version") == 0 || std::strcmp(name, "talvo_version") == 0;
        const std::string t = sreforms(ver ? "%11.0g" : "%18.0g", x);
        const std::size_t b = t.find_first_not_of(' ');
        // A text of blanks alone has no first character, and passing that position to substr would
        // throw.
        if (b == std::string::npos) return {};
        // The length runs from the first to the last character that is not blank, both included.
        // If "10.1" fills positions 7 to 10 of an 11 character field, it is 10 - 7 + 1 = 4.
        return t.substr(b, t.find_last_not_of(' ') - b + 1);
    }
    // Returning a std::string copies the text, so the result survives the next value that
    // overwrites cret_area.
    case 2: return s;
    default: return {};
    }
}

int brk() { return breakcode(); }

void rule() {
    // The level is set on each call, because the entry printed before may have changed it.
    outlevs.c_outlev = 1;
    spouttml("    {hline}\n");
}

// Prints one line of the listing: the name right-aligned inside c( ), the value, and the note if
// there is one. The punctuation goes out at level 1 and the value at level 0, hence the switching
// back and forth.
void cret_list_el2(const lentry& e) {
    const char* s = "";
    double x = 0;
    // Asked only for the kind, which decides on the quotes; s and x are not used further. The text
    // comes from the separate cfcnstr call below, so each value is worked out twice per line.
    const int kind = cfcn(e.name, &s, &x);
    char value[kListWidth];
    // Text that does not fit the 19 characters is shortened here, normally with two dots at the
    // end; the full value remains available through c().
    cfcnstr(e.name, value, sizeof value);
    outlevs.c_outlev = 1;
    // The length is cast to int so that a name longer than the column gives a negative number and
    // not a huge unsigned one. "N" gets 19 blanks and "max_width_current" gets 3, which lines up
    // the closing parentheses.
    const int pad = kListWidth - static_cast<int>(std::strlen(e.name));
    if (pad > 0) dupblnk(pad);
    spout21("c(");
    spout21(e.name);
    spout21(") = ");
    if (kind == 2) spout21("\"");
    outlevs.c_outlev = 0;
    spout21(value);
    outlevs.c_outlev = 1;
    if (kind == 2) spout21("\"");
    // Notes contain markup such as {help memory:set memory}, so they go through spouttml, with a
    // directive that starts them at column 54.
    if (e.note) spouttml((std::string("{col 54}(") + e.note + ")").c_str());
    newline();
}

int creturn_list() {
    outlev_keeper keep;
    for (const section& sec : listing()) {
        const bool debug = std::strcmp(sec.title, "Debug settings") == 0;
        // Leaves the loop altogether instead of skipping one section, which works because the
        // debug settings are the last of the list.
        if (debug && !outdiag.talvo_debug) break;
        // A break is looked for once per section, before its heading, so a section already begun
        // is printed to its end.
        if (const int rc = brk(); rc != 0) return rc;
        newline();
        outlevs.c_outlev = 1;
        spouttml((std::string("{title:") + sec.title + "}\n").c_str());
        rule();
        for (const group& g : sec.groups) {
            for (const lentry& e : g) {
                // textsize belongs to the older graphics only.
                if (std::strcmp(e.name, "textsize") == 0 && verstate.vernum >= 800) continue;
                cret_list_el2(e);
            }
            // Together with the rule under the title this frames each group, so a section with two
            // groups shows three lines.
            rule();
        }
    }
    return brk();
}

// Gives cfcnstr the signature that bind_fcnsub expects. Values that are too long for size are
// therefore cut by the rules of cfcnstr.
void fcn_c(const char* arg, char* dest, std::size_t size) { cfcnstr(arg, dest, size); }

// {ccl name} of the markup: the whole text, cut to the room given.
int ccl_source(const char* name, char* out, int cap) {
    // Needed before the subtraction below: a cap of 0 or less leaves no room even for the
    // terminating zero, and once converted to unsigned it would pass as a huge size.
    if (cap <= 0) return 0;
    const std::string text = ctext(name);
    // One byte is kept for the terminating zero. With a cap of 5, "period" is stored as "peri" and
    // 4 is returned. Unlike cfcnstr, this cut is not marked with dots.
    const std::size_t len = std::min(text.size(), static_cast<std::size_t>(cap) - 1);
    std::memcpy(out, text.data(), len);
    out[len] = '\0';
    // Reports the characters written, without the zero, and not the full length, so the caller
    // cannot tell from it that something was cut.
    return static_cast<int>(len);
}

}  // namespace

// Any nonzero flag counts as on. The pointer refers to a literal and stays valid however many
// values are fetched later.
int cret_retono(const char** where, int flag) { return str(where, flag ? "on" : "off"); }

int cret_retmac(const char** where, const char* macname) {
    const char* p = macptr(macname);
    // An undefined macro reads as an empty string; the test is needed because a std::string cannot
    // be made from a null pointer. The text is copied, so a later change of the macro does not
    // alter the answer already given.
    return built(where, p ? p : "");
}

// Like str, this hands the pointer on uncopied; the caller must keep the text alive.
int cret_retstr(const char** where, const char* text) { return str(where, text); }

int cret_retnum(double* where, double value) {
    *where = value;
    // The kind for a number, the counterpart of the 2 returned for strings.
    return 1;
}

// The one place where a name is turned into a value. It returns 1 with the number in n, 2 with the
// text in s, or 0 for an unknown name. A text may lie in cret_area, so it has to be used or copied
// before the next call.
int cfcn(const char* name, const char** s, double* n) {
    *s = "";
    *n = 0;
    // Comes after both outputs are cleared, so even a null name leaves them defined, and before
    // the table search, which builds a string_view and must not be given null.
    if (!name) return 0;
    // The program with windows answers for its own settings first.
    if (const auto gui = frontend().gui_setting) {
        // A local buffer is enough here, since a number is converted at once and a string is
        // copied by built before the function returns.
        char text[64];
        const int kind = gui(name, text, sizeof text);
        // The hook delivers numbers as text too; text that does not begin with a number converts
        // to 0.
        if (kind == 1) return num(n, std::strtod(text, nullptr));
        if (kind == 2) return built(s, text);
        // "mode" is known only when such a hook is installed. It is not in the table, so without
        // the hook the name gives 0 like any unknown one. This line is reached when the hook
        // itself had no answer.
        if (std::strcmp(name, "mode") == 0) return mac(s, "S_MODE");
    }
    const auto& table = lookup();
    // The name must match a key in full and in case: "alpha" and "ALPHA" are two different
    // entries, and no abbreviation is tried.
    const auto it = table.find(name);
    return it == table.end() ? 0 : it->second(s, n);
}

// The variant for callers that want their own copy of a string, free of the shared buffer. For a
// number the text comes out empty and the value is in n; no formatting is done here, unlike in
// cfcnstr.
int cfcn(const char* name, char* text, std::size_t size, double* n) {
    const char* s = "";
    const int kind = cfcn(name, &s, n);
    // A size of 0 leaves the buffer untouched but still reports the kind; the test also keeps size
    // - 1 from wrapping around.
    if (size > 0) {
        const std::size_t len = std::min(std::strlen(s), size - 1);
        // memmove allows for source and destination overlapping, which memcpy does not.
        std::memmove(text, s, len);
        text[len] = '\0';
    }
    return kind;
}

// Gives any value as text, numbers included, cut to the buffer. An unknown name gives an empty
// text, so a caller that must tell it from an empty value has to ask cfcn for the kind.
void cfcnstr(const char* name, char* buf, std::size_t size) {
    // Without room for the terminating zero nothing can be stored, and size - 1 would wrap around
    // in the lines below.
    if (size == 0) return;
    std::string text = ctext(name);
    // A buffer of exactly the current macro length is exempt from the dots, so a text too long for
    // it is simply cut by the min below. Other sizes mark the cut: with 20 bytes, a text of 25
    // characters becomes its first 17 and "..".
    if (size != static_cast<std::size_t>(curcmd.macrolen) && text.size() > size - 1) {
        text.resize(size - 1);
        // With a size of 2 just one character is left, too few to replace by dots, so it stays as
        // it is.
        if (text.size() >= 2) text.replace(text.size() - 2, 2, "..");
    }
    // After the marked cut this changes nothing; it matters for the exempt size, where the text
    // may still be longer than the buffer.
    const std::size_t len = std::min(text.size(), size - 1);
    std::memcpy(buf, text.data(), len);
    buf[len] = '\0';
}

int creturn() {
    const std::string word = gettok(prsestd);
    // Accepts "l", "li", "lis" and "list" by comparing the word with equally many letters of
    // "list". The empty word is ruled out first, since it would match zero letters; "lists" fails
    // on its length.
    if (word.empty() || word.size() > 4 || std::string_view("list").substr(0, word.size()) != word)
        return error(198);
    // The list takes no arguments or options, so anything after it is an error and nothing is
    // printed.
    if (gettok(prsestd)[0] != '\0') return error(198);
    return creturn_list();
}

// Explains the refusal at the error level and returns the code as well, so a caller can pass the
// result straight on.
int nologfcnerr() {
    spouttmlat(3, "{p}The :log extended macro function works under version\n"
                  "control but has been removed from Talvo 7.  Modern\n"
                  "programs obtain information about the current log using\n"
                  "the returned values from the\n"
                  "{help log} and {help cmdlog} commands.\n"
                  "{p_end}\n");
    return 198;
}

void register_builtins_cvalues(builtin_binder& b) { b.bind("creturn", creturn); }

void register_fcnsub_cvalues() {
    // The two routes to the same values differ in how they shorten: c() in an expression goes
    // through cfcnstr and may end in dots, while the markup directive gets a plain cut from
    // ccl_source.
    bind_fcnsub("c", fcn_c);
    tmldirs.tml_ccl_source = ccl_source;
}

}  // namespace talvo
