// The settings listings grouped by subject that the query command prints
// (query_cmd.cpp), the single queries that return values, the memory report,
// and the ": set" and ": log" macro functions.
#include "engine/core/settings/query.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/autoload.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/poll.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/results.h"
#include "engine/core/base/settings.h"
#include "engine/core/base/timers.h"
#include "engine/core/base/version_state.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/settings/set_values.h"
#include "engine/core/startup.h"
#include "engine/data/sort.h"
#include "engine/expr/expr_tables.h"
#include "engine/lang/tokenizer.h"
#include "engine/net/proxy.h"
#include "engine/net/update_sign.h"
#include "engine/net/webget.h"
#include "engine/output/errmsg.h"
#include "engine/output/logs.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/output/tml_directives.h"

namespace talvo {

namespace {

// The groups end with this code, and query_all goes on to the next group only while it is 0.
int brk() { return breakcode(); }

// The output level is left at 1 on return. The line printers below therefore open an outlev_keeper
// before their first call here.
int tml1(const std::string& text) {
    outlevs.c_outlev = 1;
    return spouttml(text.c_str());
}

int divider() { return tml1("{col 9}{hline 50}\n"); }

// A setting that does not apply in this program.
int notrelevant(const char* word) { return dispsetting(0, word, word, "", "(not relevant)"); }

// Any nonzero flag counts as on, not just 1.
const char* onoff(int f) { return f ? "on" : "off"; }

// Returning a std::string copies the text out before the local buffer goes out of scope, so
// callers may take c_str() of the result within the same expression.
std::string memamount(std::uint64_t bytes) {
    char buf[32];
    return format_mem_amt(buf, bytes);
}

// One asterisk for each byte: "abcd" becomes "****", and an empty string stays empty.
std::string stars(const std::string& s) { return std::string(s.size(), '*'); }

// The texts a setting shows in the listings and in ": set".
const char* moretext(char* buf, std::size_t size) {
    // The values 0 and 1 are codes, not counts, and give words; anything else prints as its
    // number, so 5 gives "5". Only that last case writes to buf, and the result then points into
    // it, so the caller must keep buf alive while it uses the text.
    if (outpage.moretime == 0) return "on";
    if (outpage.moretime == 1) return "off";
    std::snprintf(buf, size, "%d", outpage.moretime);
    return buf;
}
const char* dptext() { return numfmtstate.talvo_dpc ? "comma" : "period"; }
// Only the value 1 means text; any other value reads as tmcl.
const char* logtypetext() { return logs.talvo_log_default == 1 ? "text" : "tmcl"; }
const char* favortext() { return kovaset.m_speed ? "speed" : "space"; }
const char* searchtext() {
    // The value 2 gives net and 3 gives all. Every other value falls through to local.
    return uiset.talvo_searchdefault == 2 ? "net" : uiset.talvo_searchdefault == 3 ? "all" : "local";
}

std::string tolstr(double v) {
    char buf[32];
    // The format pads to at least 12 characters, so 1e-7 comes out as " 1.00000e-07" with one
    // leading blank, which the loop below skips.
    std::snprintf(buf, sizeof buf, "%12.5e", v);
    const char* p = buf;
    while (*p == ' ') ++p;
    // The return type copies the text from p onwards into a std::string, so nothing points into
    // buf after the return.
    return p;
}

// Day number (days since 1 January 1960) of a "dd Mon yyyy" text; missing
// when it cannot be read.
double datenumber(const char* text) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int day = 0, year = 0;
    char mon[8] = {};
    // All three fields must convert. %3s stores at most three letters and a terminator, which fits
    // mon. With "5 March 2004" it takes "Mar", then "ch" stops the year from being read, so the
    // result is missing.
    if (std::sscanf(text, "%d %3s %d", &day, mon, &year) != 3) return misval;
    for (int m = 0; m < 12; ++m)
        if (std::strcmp(mon, months[m]) == 0) return stedate(m + 1, day, year);
    return misval;
}

}  // namespace

// --- line printers ---------------------------------------------------------------------

const char* printcolorvalue(int code) {
    // Code 2 has no case of its own: it gives gs1 through the default, as does any value not
    // listed here.
    switch (code) {
    case 0: return "automatic";
    case 1: return "asis";
    case 3: return "gs2";
    case 4: return "gs3";
    default: return "gs1";
    }
}

// The title is printed as markup, so it may hold directives, as the {cmd:...} in the memory
// heading does.
int dispheader(const char* title) {
    outlev_keeper keep;
    tml1("{hline}\n");
    return tml1(std::string("    ") + title + "\n");
}

// Prints one line in three columns: the name at 9, the value at 29 and the note at 40. With help
// "generate" and word "type" the head becomes "{col 9}{help generate:set type}{col 29}". A null
// help leaves the name as plain text with no link.
int dispsetting(int rescolor, const char* help, const char* word, const char* value, const char* note) {
    outlev_keeper keep;
    std::string head = "{col 9}";
    if (help) head += std::string("{help ") + help + ":";
    head += std::string("set ") + word;
    if (help) head += "}";
    head += "{col 29}";
    tml1(head);
    // Only the value changes level: a nonzero rescolor prints it at level 0, and zero prints it at
    // level 1 like the rest of the line.
    outlevs.c_outlev = rescolor ? 0 : 1;
    spout21(value);
    outlevs.c_outlev = 1;
    if (note) {
        // A note that starts with '_' follows the value after one blank, without the underscore,
        // instead of moving to column 40. A null note prints nothing, and an empty one only moves
        // to the column.
        if (note[0] == '_')
            tml1(std::string(" ") + (note + 1));
        else
            tml1(std::string("{col 40}") + note);
    }
    return tml1("\n");
}

int dispintsetting(int rescolor, const char* help, const char* word, int value, const char* note) {
    char buf[16];
    // Sixteen bytes hold any 32-bit int: the longest, -2147483648, needs 11 characters and the
    // terminator.
    std::snprintf(buf, sizeof buf, "%d", value);
    return dispsetting(rescolor, help, word, buf, note);
}

int disponoffsetting(int rescolor, const char* help, const char* word, int flag, const char* note) {
    return dispsetting(rescolor, help, word, onoff(flag), note);
}

// A setting of the program with windows: its value and note there, the
// not-relevant line in the console.
int guisetting(const char* help, const char* word, const char* note) {
    char v[64];
    // Two cases end in the not-relevant line: the front end has no gui_setting function, or the
    // function returns 0 for this word. The null test must come first because the second test
    // calls through the pointer. That line uses the word itself as its help topic, not the help
    // argument.
    if (!frontend().gui_setting || frontend().gui_setting(word, v, sizeof v) == 0) return notrelevant(word);
    return dispsetting(1, help, word, v, note);
}
// Tells only that the front end has the function, not that it answers for a given word, so
// guisetting can still print a not-relevant line inside a gui() branch.
bool gui() { return frontend().gui_setting != nullptr; }

// --- the groups ------------------------------------------------------------------------

int memory_settings() {
    dispheader("Memory settings (also see {cmd:query memory} for a more complete report)");
    // totalmemory is a count of bytes. The temporary string from memamount lives until dispsetting
    // returns, which keeps the c_str() pointer valid.
    dispsetting(1, "memory", "memory", memamount(static_cast<std::uint64_t>(memlimits.totalmemory)).c_str(), nullptr);
    dispintsetting(1, "maxvar", "maxvar", memlimits.maxmaxvar, nullptr);
    dispintsetting(1, "matsize", "matsize", memlimits.matsize, nullptr);
    return brk();
}

int output_settings() {
    // Needed by moretext, which may return a pointer into it.
    char buf[16];
    dispheader("Output settings");
    dispsetting(1, "more", "more", moretext(buf, sizeof buf), nullptr);
    disponoffsetting(1, "rmsg", "rmsg", cmdloop.talvo_rmsg, nullptr);
    dispsetting(1, "dp", "dp", dptext(), "may be {res:period} or {res:comma}");
    dispintsetting(1, "linesize", "linesize", outpage.talvo_linewidth, "characters");
    dispintsetting(1, "pagesize", "pagesize", outpage.talvo_pagesize, "lines");
    divider();
    dispsetting(1, "logtype", "logtype", logtypetext(), "may be {res:tmcl} or {res:text}");
    // Without the windows these settings are left out altogether, rather than listed as not
    // relevant.
    if (gui()) {
        guisetting("eolchar", "eolchar", "may be {res:mac} or {res:unix}");
        guisetting("notifyuser", "notifyuser", nullptr);
        guisetting("playsnd", "playsnd", nullptr);
    }
    return brk();
}

int interface_settings() {
    dispheader("Interface settings");
    if (gui()) {
        guisetting("revwindow", "revwindow", "may be {res:float} or {res:nofloat}");
        guisetting("revkeyboard", "revkeyboard", nullptr);
        guisetting("varwindow", "varwindow", "may be {res:float} or {res:nofloat}");
        guisetting("varkeyboard", "varkeyboard", nullptr);
        // These words are listed as not relevant even in the program with windows; no value is
        // asked for.
        for (const char* w : {"smoothfonts", "use_qd_text", "smoothsize", "use_atsui_graph"}) notrelevant(w);
        divider();
    }
    // Settings called outside the gui() tests appear in the console as well, where guisetting
    // turns them into not-relevant lines.
    guisetting("linegap", "linegap", "pixels");
    guisetting("scrollbufsize", "scrollbufsize", "characters");
    if (gui()) guisetting("fastscroll", "fastscroll", nullptr);
    guisetting("varlabelpos", "varlabelpos", "column number");
    if (gui()) guisetting("reventries", "reventries", "lines");
    divider();
    guisetting("maxdb", "maxdb", "dialog boxes");
    return brk();
}

int graphics_settings() {
    dispheader("Graphics settings");
    disponoffsetting(1, "set_graphics", "graphics", startup.graphics, nullptr);
    dispsetting(1, "set_scheme", "scheme", graphset.talvo_grscheme, nullptr);
    dispsetting(1, "set_printcolor", "printcolor", printcolorvalue(graphset.talvo_printcolor),
                "may be {res:automatic}, {res:asis}, {res:gs1}, {res:gs2}, {res:gs3}");
    // Listed only while the version in force is below 800; at 800 the line disappears.
    if (verstate.vernum < 800) dispintsetting(1, "textsize", "textsize", graphset.textsize, "percent; graph7 command");
    if (gui()) guisetting("set_printcolor", "copycolor", "may be {res:automatic}, {res:asis}, {res:gs1}, {res:gs2}, {res:gs3}");
    return brk();
}

int efficiency_settings() {
    dispheader("Efficiency settings");
    dispintsetting(1, "adosize", "adosize", adoload.adosize, "kilobytes");
    disponoffsetting(1, "virtual", "virtual", memsets.virtualflg, nullptr);
    return brk();
}

int network_settings() {
    dispheader("Network settings");
    disponoffsetting(1, "checksum", "checksum", netset.talvo_checksum, nullptr);
    dispintsetting(1, "timeout1", "timeout1", netset.hosttimeout, "seconds");
    dispintsetting(1, "timeout2", "timeout2", netset.readtimeout, "seconds");
    divider();
    disponoffsetting(1, "httpproxy", "httpproxy", netset.usehttpproxy, nullptr);
    dispsetting(1, "httpproxyhost", "httpproxyhost", netset.httpproxyhost.c_str(), nullptr);
    dispintsetting(1, "httpproxyport", "httpproxyport", netset.httpproxyport, nullptr);
    divider();
    disponoffsetting(1, "httpproxyauth", "httpproxyauth", netset.usehttpproxyauth, nullptr);
    dispsetting(1, "httpproxyuser", "httpproxyuser", netset.httpproxyuser.c_str(), nullptr);
    // The password itself is never passed to the printer, only a row of asterisks of the same
    // length.
    dispsetting(1, "httpproxypw", "httpproxypw", stars(netset.httpproxypw).c_str(), nullptr);
    return brk();
}

int update_settings() {
    dispheader("Update settings");
    guisetting("update_query", "update_query", nullptr);
    guisetting("update_interval", "update_interval", nullptr);
    guisetting("update_prompt", "update_prompt", nullptr);
    dispsetting(1, "update_key", "update_key", update_key_path().c_str(), nullptr);
    return brk();
}

int trace_settings() {
    dispheader("Trace (programming debugging) settings");
    disponoffsetting(1, "trace", "trace", traceset.talvo_trace_flg, nullptr);
    // The depth shown is the difference of two stored levels: with talvo_trace_l1 at 10 and
    // talvo_trace_l0 at 3 the line reads 7.
    dispintsetting(1, "trace", "tracedepth", traceset.talvo_trace_l1 - traceset.talvo_trace_l0, nullptr);
    disponoffsetting(1, "trace", "traceexpand", traceset.talvo_trace_exp, nullptr);
    disponoffsetting(1, "trace", "tracesep", traceset.talvo_trace_sep, nullptr);
    disponoffsetting(1, "trace", "traceindent", traceset.talvo_trace_ind, nullptr);
    disponoffsetting(1, "trace", "tracenumber", traceset.talvo_trace_num, nullptr);
    // Works on a copy, so adding the option does not alter the stored setting: "abc" with the word
    // flag on is shown as "abc, word".
    std::string hl = traceset.talvo_trace_hilite;
    if (traceset.talvo_trace_word) hl += ", word";
    dispsetting(1, "tracehilite", "tracehilite", hl.c_str(), nullptr);
    return brk();
}

int kova_settings() {
    const char* h = "kova_set";
    dispheader("Kova settings");
    disponoffsetting(1, h, "kovastrict", kovaset.m_strict, nullptr);
    disponoffsetting(1, h, "kovalnum", kovaset.m_lnumflg, nullptr);
    disponoffsetting(1, h, "kovaoptimize", kovaset.m_optimise, nullptr);
    dispsetting(1, h, "kovafavor", favortext(), "may be {res:space} or {res:speed}");
    dispintsetting(1, h, "kovacache", kovaset.kovasize, "kilobytes");
    // Must come before the next line, which reads m_libpath.
    init_m_libpath();
    dispsetting(1, h, "kovalibs", kovaset.m_libpath, nullptr);
    disponoffsetting(1, h, "kovamofirst", kovaset.m_mofirst, nullptr);
    return brk();
}

int other_settings() {
    // Used twice, by levelstr and then by geturnseed. The level line is printed before the seed
    // overwrites the text, so the two must not be gathered first and printed later.
    char buf[40];
    dispheader("Other settings");
    dispsetting(1, "generate", "type", exvtype(datastate.deftype), "may be {res:float} or {res:double}");
    dispsetting(1, "level", "level", levelstr(buf), "percent confidence intervals");
    dispintsetting(1, "maxiter", "maxiter", estset.maxiter, "max iterations for estimation commands");
    dispsetting(1, "searchdefault", "searchdefault", searchtext(), "may be {res:local}, {res:net}, or {res:all}");
    geturnseed(buf, sizeof buf);
    dispsetting(1, "seed", "seed", buf, nullptr);
    disponoffsetting(1, "varabbrev", "varabbrev", datastate.talvo_varabbrev, nullptr);
    dispintsetting(1, "processors", "processors", smpprocs.smpprocs_avail, nullptr);
    // The manager is listed only in the console, while the library path below is listed in both
    // programs. The value 2 means unixodbc, and any other value shows as iodbc.
    if (!gui())
        dispsetting(1, "odbc", "odbcmgr", extset.talvo_odbcmgr == 2 ? "unixodbc" : "iodbc",
                    "may be {res:iodbc} or {res:unixodbc}");
    dispsetting(1, "odbc", "odbc_libpath", extset.odbc_libpath, nullptr);
    return brk();
}

// The names here carry no help links, hence the null help arguments. query_all adds this group
// only when talvo_debug is nonzero.
int query_debug() {
    dispheader("Debug");
    disponoffsetting(1, nullptr, "debug", outdiag.talvo_debug, nullptr);
    disponoffsetting(1, nullptr, "kovadebug", kovaset.m_dbugflg, nullptr);
    disponoffsetting(1, nullptr, "guixeqcmd", uiset.talvo_guixeqcmd, nullptr);
    disponoffsetting(1, nullptr, "di_g", uiset.talvo_di_g, nullptr);
    disponoffsetting(1, nullptr, "loghelp", uiset.logthehelp, nullptr);
    disponoffsetting(1, nullptr, "update_oride", extset.update_override, nullptr);
    dispsetting(1, nullptr, "charset", tmldirs.tmlcharset ? "latin1" : "mac", "may be {res:latin1} or {res:mac}");
    disponoffsetting(1, nullptr, "profiling", traceset.profiling_flg, nullptr);
    disponoffsetting(1, nullptr, "netdebug", outdiag.entertainflg, nullptr);
    // The polling values are shown only when the running program is bb_app. The other branch
    // prints the same two names, so the listing keeps its lines either way.
    if (builtin_program() == bb_app) {
        dispsetting(1, nullptr, "pollrate", std::to_string(polling.poll_rate).c_str(), nullptr);
        dispsetting(1, nullptr, "polltime", std::to_string(polling.poll_time).c_str(), nullptr);
    } else {
        dispsetting(0, nullptr, "pollrate", "", "(not relevant)");
        dispsetting(0, nullptr, "polltime", "", "(not relevant)");
    }
    disponoffsetting(1, nullptr, "getsockopt", netset.gsoison, nullptr);
    dispsetting(0, nullptr, "cmdtitle", "", "(not relevant)");
    dispsetting(0, nullptr, "unlinktimeout", "", "(not relevant)");
    disponoffsetting(1, nullptr, "helpcolor", uiset.helpcolorunix, nullptr);
    dispsetting(1, nullptr, "curscm", graphset.talvo_curscm, "");
    // A rescolor of 0 prints these two values at the level of ordinary text, unlike the flags
    // above.
    disponoffsetting(0, nullptr, "tracecode", traceset.talvo_trace_code, nullptr);
    disponoffsetting(0, nullptr, "tracetime", traceset.talvo_trace_time, nullptr);
    divider();
    dispsetting(1, nullptr, "tol 0", tolstr(matrind.tol_0).c_str(), nullptr);
    dispsetting(1, nullptr, "tol 1", tolstr(matrind.tol_1).c_str(), nullptr);
    dispsetting(1, nullptr, "tol 2", tolstr(matrind.tol_2).c_str(), nullptr);
    dispintsetting(1, nullptr, "tol r", matrind.tol_r, nullptr);
    return brk();
}

int query_all() {
    {
        // The inner block ends this keeper before the first group runs.
        outlev_keeper keep;
        tml1("\n");
    }
    // The order of this table is the order of the listing. A new group must return the break code
    // like the others, since the loop takes any nonzero result as a request to stop.
    int (*const groups[])() = {memory_settings,     output_settings,  interface_settings, graphics_settings,
                               efficiency_settings, network_settings, update_settings,    trace_settings,
                               kova_settings,       other_settings};
    for (auto g : groups)
        if (const int b = g(); b != 0) return b;
    // Reached only if no group was broken off. A break returns at once, so the remaining groups,
    // the debug group and the closing rule are all skipped.
    if (outdiag.talvo_debug)
        if (const int b = query_debug(); b != 0) return b;
    outlev_keeper keep;
    tml1("{hline}\n");
    return brk();
}

// --- single queries ----------------------------------------------------------------------

int query_born() {
    // Missing, or the day number of a four-digit year's date.
    const double d = datenumber(borndate);
    // The test is >= so that any value from misval upwards is saved as ".". Otherwise the cast
    // drops the decimals: "01 Jan 1961" is day 366, 1960 being a leap year, and is saved as "366".
    macresave("S_1", d >= misval ? "." : std::to_string(static_cast<std::int32_t>(d)).c_str());
    return spoutat(1, borndate, "\n");
}

int query_cnumber() {
    return spoutat(1, compilenumber, "\n");
}

int query_graphics() {
    // Runs before the listing and before usresult[1] is filled. The result is stored even when the
    // listing is broken off, and the listing's own code is still what the caller gets.
    killus();
    const int b = graphics_settings();
    macstate.usresult[1] = startup.graphics;
    return b;
}

// Prints nothing: the page size is handed back only through usresult[1].
int query_pagesize() {
    killus();
    macstate.usresult[1] = outpage.talvo_pagesize;
    return 0;
}

int query_sortseed() {
    // Clears first and then sets, so the new value is not cleared with the old ones.
    retval_clear();
    retval_set_scalar("sortseed", sortseed());
    return 0;
}

int query_memory() {
    retval_clear();
    retval_set_scalar("maxvar", memlimits.maxmaxvar);
    // Whole units of 1024 bytes, with any remainder dropped by the integer division: 10,485,760
    // bytes gives 10240 here, while m_memory below keeps the full byte count.
    retval_set_scalar("memory", static_cast<double>(static_cast<std::uint64_t>(memlimits.totalmemory) / 1024));
    retval_set_scalar("matsize", memlimits.matsize);
    retval_set_scalar("m_memory", static_cast<double>(memlimits.totalmemory));
    // Names beginning with m_ hold bytes. This one is the memory tied to maxvar, the same figure
    // the report prints on its maxvar row, not a number of variables.
    retval_set_scalar("m_maxvar", static_cast<double>(set_cur_fixed()));
    retval_set_scalar("m_matsize", static_cast<double>(memlimits.cur_matmem));
    return report_memory_summary();
}

// --- the memory report ---------------------------------------------------------------------

int out_memval(int width, std::int64_t bytes) {
    // Right-aligns the amount by printing blanks before it. The width counts from wherever the
    // line stands now, not from the left margin. A text longer than the width gets no blanks and
    // is printed whole, running past the column.
    const std::string text = sreforms_memval(static_cast<double>(bytes));
    const int pad = width - static_cast<int>(text.size());
    if (pad > 0) dupblnk(pad);
    return spout21(text.c_str());
}

int report_memory_summary() {
    outlev_keeper keep;
    char buf[64];
    // Read once, so the maxvar row and the total at the bottom use the same figure.
    const std::int64_t fixed = set_cur_fixed();
    tml1("\n{title:Current memory allocation}\n\n");
    tml1("{col 21}current{col 61}memory usage\n");
    tml1("{col 5}settable{col 23}value{col 33}description{col 61}(1M = 1024k)\n");
    tml1("{col 5}{hline 68}\n");
    std::snprintf(buf, sizeof buf, "{res:%6d}", static_cast<int>(memlimits.maxmaxvar));
    tml1(std::string("{col 5}set maxvar{col 22}") + buf + "{col 33}max. variables allowed");
    // The widths differ because each description ends in a different place. This one is 22
    // characters from column 33, so the amount starts at 55 and 17 places end it at 71. The 15
    // characters of "max. data space" need 24 places, and the 23 of "max. RHS vars in models" need
    // 16. If a description changes length, its width must change by the same amount the other way.
    out_memval(17, fixed);
    tml1("\n");
    const std::string amt = memamount(static_cast<std::uint64_t>(memlimits.totalmemory));
    // Blanks and amount together fill 14 places after "set memory", so they end at column 28: an
    // amount of six characters gets eight blanks. The test for pad > 0 below keeps a negative
    // number from turning into a huge unsigned length.
    const int pad = 14 - static_cast<int>(amt.size());
    tml1("{col 5}set memory" + std::string(pad > 0 ? static_cast<std::size_t>(pad) : 0, ' ') + "{res:" + amt +
         "}{col 33}max. data space");
    out_memval(24, memlimits.totalmemory);
    tml1("\n");
    std::snprintf(buf, sizeof buf, "{res:%7d}", static_cast<int>(memlimits.matsize));
    tml1(std::string("{col 5}set matsize{col 21}") + buf + "{col 33}max. RHS vars in models");
    out_memval(16, memlimits.cur_matmem);
    tml1("\n");
    // Eleven characters from column 61 end at 71, under the last digits of the amounts.
    tml1("{col 61}{hline 11}\n");
    tml1("{col 55}");
    // The sum of the three rows above. Starting from column 55, 17 places end it in the same
    // column as they do.
    out_memval(17, fixed + memlimits.totalmemory + memlimits.cur_matmem);
    tml1("\n");
    return brk();
}

// --- the macro functions ----------------------------------------------------------------------

void cpyint(char* buf, std::size_t size, int value) { std::snprintf(buf, size, "%d", value); }

// snprintf cuts the text to size and still terminates it; with a size of 0 nothing is written.
void cpybool(char* buf, std::size_t size, int flag) { std::snprintf(buf, size, "%s", onoff(flag)); }

namespace {

int logremoved() {
    spouttmlat(3, "{p}The :log extended macro function works under version\n",
                  "control but has been removed from Talvo 7.  Modern\n",
                  "programs obtain information about the current log using\n",
                  "the returned values from the\n",
                  "{help log} and {help cmdlog} commands.\n",
                  "{p_end}\n");
    // Returned directly rather than through error(), after the explanation has been printed. Both
    // macro functions empty buf before they can get here, so the caller finds no text.
    return 198;
}

// The last word on the line: 0, or 198 when another follows.
int lastword() { return gettok(prsestd)[0] != '\0' ? error(198) : 0; }

}  // namespace

// Takes the setting's name from the command line and looks it up among the whole numbers, then the
// flags, then the settings shown as text. In each case the rest of the line is checked before buf
// is filled, so a failing call leaves it empty.
int macsetfcn(char* buf, std::size_t size) {
    if (size > 0) buf[0] = '\0';
    // Held as a string of its own, so the later gettok calls cannot change it.
    const std::string w = gettok(prsestd);
    if (w.empty()) return error(198);
    // Pairs a word with a function instead of a value. The tables are static and built once, so a
    // stored value would go stale; the function reads the setting at the time of the query.
    struct intword {
        const char* word;
        int (*get)();
    };
    static const intword ints[] = {
        {"adosize", [] { return adoload.adosize; }},
        {"matsize", [] { return static_cast<int>(memlimits.matsize); }},
        {"kovacache", [] { return static_cast<int>(kovaset.kovasize); }},
        {"maxiter", [] { return static_cast<int>(estset.maxiter); }},
        {"textsize", [] { return static_cast<int>(graphset.textsize); }},
        {"linesize", [] { return outpage.talvo_linewidth; }},
        {"pagesize", [] { return outpage.talvo_pagesize; }},
    };
    // Same layout as the table above, but these results are written as on or off. A new setting
    // must go in the table that matches the form its macro should have.
    static const intword flags[] = {
        {"beep", [] { return static_cast<int>(uiset.beepflg); }},
        {"graphics", [] { return static_cast<int>(startup.graphics); }},
        {"profiling", [] { return static_cast<int>(traceset.profiling_flg); }},
        {"rmsg", [] { return static_cast<int>(cmdloop.talvo_rmsg); }},
        {"trace", [] { return static_cast<int>(traceset.talvo_trace_flg); }},
        {"virtual", [] { return static_cast<int>(memsets.virtualflg); }},
    };
    for (const intword& e : ints) {
        if (w != e.word) continue;
        // A further word makes the whole query fail with 198, so "matsize x" does not return the
        // matsize.
        if (const int rc = lastword(); rc != 0) return rc;
        cpyint(buf, size, e.get());
        return 0;
    }
    for (const intword& e : flags) {
        if (w != e.word) continue;
        if (const int rc = lastword(); rc != 0) return rc;
        cpybool(buf, size, e.get());
        return 0;
    }
    // Holds the text for those settings that have to be formatted. It is declared out here because
    // text may point into it until the final copy into buf.
    char tmp[40];
    const char* text = nullptr;
    if (w == "more")
        text = moretext(tmp, sizeof tmp);
    else if (w == "level")
        text = levelstr(tmp);
    else if (w == "type")
        text = exvtype(datastate.deftype);
    else if (w == "logtype")
        text = logtypetext();
    else if (w == "dp")
        text = dptext();
    else if (w == "kovafavor")
        text = favortext();
    else if (w == "seed") {
        geturnseed(tmp, sizeof tmp);
        text = tmp;
    } else if ((w == "display" || w == "log") && verstate.vernum < 700) {
        // Below version 700, display and log take a second word: "display linesize" with a width
        // of 80 gives "80". Any other second word, or none, is an error. From 700 on, log goes to
        // the message about its removal, and display ends as an unknown word.
        const std::string which = gettok(prsestd);
        if (which == "linesize")
            cpyint(tmp, sizeof tmp, outpage.talvo_linewidth);
        else if (which == "pagesize")
            cpyint(tmp, sizeof tmp, outpage.talvo_pagesize);
        else
            return error(198);
        text = tmp;
    } else if (w == "log") {
        return logremoved();
    }
    // A null text means that no branch knew the word.
    if (!text) return error(198);
    if (const int rc = lastword(); rc != 0) return rc;
    // The text is passed as an argument to "%s", so a percent sign in it is copied rather than
    // read as a format.
    std::snprintf(buf, size, "%s", text);
    return 0;
}

int maclogfcn(char* buf, std::size_t size) {
    if (size > 0) buf[0] = '\0';
    // The version test comes before any word is read, so from 700 on the rest of the line does not
    // matter.
    if (verstate.vernum >= 700) return logremoved();
    const std::string w = gettok(prsestd);
    if (w.empty()) {
        // With no word the result is the log's path. An fd of 0 stands for no log, and the result
        // is then empty but still a success.
        std::snprintf(buf, size, "%s", logs.log_m.fd != 0 ? logs.log_m.path : "");
        return 0;
    }
    if (w != "on") return error(198);
    if (const int rc = lastword(); rc != 0) return rc;
    // Both conditions must hold for on. A log whose on flag is 0 gives off, and so does having no
    // log at all; the form without a word tells the two apart.
    cpybool(buf, size, logs.log_m.fd != 0 && logs.log_m.on);
    return 0;
}

}  // namespace talvo
