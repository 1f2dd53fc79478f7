// The by prefix: parsing "by varlist [, sort rc0]:", the group boundaries,
// the serial loop over groups for byable built-in commands, the loops for
// onecall and recall programs with their hidden macros and group table, the
// group header, the by environment of a called program and the expression
// functions reporting it, sortpreserve.
// The parallel paths of generate and replace are in by_par.cpp.
#include "engine/core/by.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "engine/core/autoload.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/safemalloc.h"
#include "engine/core/base/vallab.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/levels.h"
#include "engine/core/programs.h"
#include "engine/data/dataset.h"
#include "engine/data/genpar.h"
#include "engine/data/sort.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/expr_tables.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/varlist.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"

namespace talvo {

// Runs a command for each group of consecutive observations that agree on the by variables.
// byprefix parses the prefix, has the sort order checked and picks a route from the command word:
// built-ins loop in byxeq_bi, onecall programs run once in byxeq_ado1, recall programs loop in
// byxeq_ado2. The current group travels in shared state, through ifin and bystate for built-ins
// and through levelstate.pbs_msg for programs, which set_by_env copies for the called program.
// Hidden macros, named by nesting level, carry the by variables' names. sort_preserve and
// sort_restore work as a pair, the latest saved order going first.
bsddf curbsd{};

namespace {

// The byable built-in commands and the shortest abbreviation of each.
struct byable_row {
    const char* word;
    int minimum;
};
// A minimum as long as the word asks for the whole word, as with replace (7) or drop (4), while
// one letter is enough for generate. Rows are tried from the top and the first match counts.
constexpr byable_row kByable[] = {
    {"_clogit", 4},   {"_cnreg", 6},    {"_logit", 6},       {"_mlogit", 7},  {"_ologit", 7},
    {"_oprobit", 8},  {"_probit", 7},   {"_regress", 8},     {"_tobit", 6},   {"anova", 2},
    {"assert", 2},    {"clist", 2},     {"correlate", 3},    {"count", 3},    {"cox", 3},
    {"drop", 4},      {"factor_cmd8", 11}, {"fft", 3},       {"flist", 2},    {"generate", 1},
    {"graph", 2},     {"inspect", 3},   {"keep", 4},         {"list", 1},     {"manova", 4},
    {"oneway", 2},    {"plot", 2},      {"replace", 7},      {"summarize", 2}, {"tabdisp", 4},
    {"tabulate", 2},
};

// Prints text at the error level and returns rc.
int errsay(const std::string& text, int rc) {
    outlevs.c_outlev = 3;
    spout21(text.c_str());
    return rc;
}

int breakflag() { return breakcode(); }

// After a command ran for a group: the variables it left behind go, unless
// it kept them by raising i_nvar. A count above the variables (a command
// dropped some) only follows the variables down.
void putback_nvar() {
    // i_nvar is the count to return to: with i_nvar 10 and nvar 12 the last two variables go; with
    // i_nvar 10 and nvar 9, i_nvar becomes 9.
    if (dataset.i_nvar >= 0 && dataset.i_nvar <= dataset.nvar) dataset.nvar = dataset.i_nvar;
    else dataset.i_nvar = dataset.nvar;
}

// The names of the hidden macros of by level l.
std::string by_macro(int l) { return "!BY" + std::to_string(l); }
std::string byc_macro(int l) { return "!BYc" + std::to_string(l); }

// The by variables' names separated by single blanks.
std::string byvar_names() {
    std::string s;
    for (int k = 0; k < bystate.nby; ++k) {
        if (k) s += ' ';
        s += dataset.varlist[bystate.sysbylist[static_cast<std::size_t>(k)] - 1];
    }
    return s;
}

// The counter of a temporary name ("__" and six base-36 digits), or -1.
std::int32_t tmpname_counter(const char* name) {
    if (std::strlen(name) != 8 || name[0] != '_' || name[1] != '_') return -1;
    // Six base-36 digits reach 2176782335, more than 32 signed bits hold, so the sum is built in
    // 64 bits. Upper and lower case count alike: "__00001a" gives 1 * 36 + 10 = 46.
    std::int64_t v = 0;
    for (int k = 2; k < 8; ++k) {
        const char c = name[k];
        int d = 0;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'z') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'Z') d = c - 'A' + 10;
        else return -1;
        v = v * 36 + d;
    }
    return static_cast<std::int32_t>(v);
}

// Drops the temporary variable of that name if it exists (with any
// temporary variable made after it: none of them outlives the caller).
void drop_tmpvar(const char* name) {
    if (sysfindvar(name) <= 0) return;
    const std::int32_t n = tmpname_counter(name);
    if (n < 0) return;
    rmtmpvn(n);
    if (dataset.i_nvar > dataset.nvar) dataset.i_nvar = dataset.nvar;
}

// Everything a by prefix changes, put back on every way out.
class by_state_guard {
public:
    // Only byvar and the program context are saved; lastby is set to 1 on the way out whatever it
    // was, the value that holds outside a loop over groups. The destructor covers the early
    // returns of byprefix, so a failed parse or sort leaves no by in force.
    by_state_guard() : byvar_(bystate.byvar), adoby_(bystate.talvo_adobycontext) {}
    ~by_state_guard() {
        bystate.byvar = byvar_;
        bystate.talvo_adobycontext = adoby_;
        bystate.lastby = 1;
    }
    by_state_guard(const by_state_guard&) = delete;
    by_state_guard& operator=(const by_state_guard&) = delete;

private:
    std::int32_t byvar_;
    unsigned char adoby_;
};

// The ordinal suffix used in the "by group not found" message.
const char* ordinal_suffix(std::int32_t n) {
    if (n == 1) return "st";
    if (n == 2) return "nd";
    if (n == 3) return "rd";
    return "th";
}

// The last observation of the group that starts at first.
std::int32_t group_end(std::int32_t first) {
    // Compares neighbours only, so it relies on the data being sorted by the by variables. A group
    // of one observation returns first itself, and the scan stops at nobs.
    std::int32_t e = first;
    while (e < dataset.nobs && same_bygroup(e, e + 1)) ++e;
    return e;
}

// The command word at the tokenizer (where a recall loop's saved line
// starts); set by byprefix before the word is read.
const char* g_cmdline = nullptr;

// --- the recall loop's header step ------------------------------------------

int displayheader(std::int32_t g, int mode) {
    const char* saved = macptr(by_macro(bystate.bylevel).c_str());
    std::vector<std::int16_t> vars;
    if (saved && saved[0]) {
        // The first character of the macro is the rc0 flag, so the names begin one further on.
        std::string names = saved + 1;
        std::size_t i = 0;
        while (i < names.size()) {
            while (i < names.size() && names[i] == ' ') ++i;
            std::size_t j = i;
            while (j < names.size() && names[j] != ' ') ++j;
            if (j > i) {
                const std::string name = names.substr(i, j - i);
                // Names are looked up afresh for each call, because the program may have dropped
                // variables and so shifted the numbers of the others.
                const int v = sysfindvar(name.c_str());
                if (v <= 0) return varnotfound(name.c_str());
                vars.push_back(static_cast<std::int16_t>(v));
            }
            i = j;
        }
    }
    if (vars.empty()) return gnrnotfound("by variables");
    // A by inside the called program goes through parseby and overwrites these two, so they are
    // set again before the header and the next call use them.
    bystate.sysbylist = vars;
    bystate.nby = static_cast<int>(vars.size());
    // The group is found through the marker variable, not through its recorded bounds, because an
    // earlier call may have sorted the data or dropped observations. If no observation carries the
    // number g any more, the loop ends with code 111.
    const int mv = sysfindvar(curbsd.marker);
    if (mv <= 0) return errsay(std::string("by marker variable ") + curbsd.marker + " not found\n", 111);
    std::int32_t at = 0;
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
        if (talvo_data(mv, j) == static_cast<double>(g)) {
            at = j;
            break;
        }
    }
    if (at == 0) {
        outlevs.c_outlev = 3;
        spout21((std::to_string(g) + ordinal_suffix(g) + " by group ").c_str());
        spout21("not found\n");
        return 111;
    }
    // Mode 3 recalls the program without a header; the other recall mode prints one. A pending
    // break comes back as a non-zero code and stops the caller's loop.
    if (mode != 3) dsplhdr(at);
    return breakflag();
}

// --- sortpreserve helpers ---------------------------------------------------

constexpr int kNameField = 33;

std::string counter_name(std::int32_t n) { return std::to_string(n); }

}  // namespace

// ============================================================================
// command lookup and group boundaries

const char* findbyablebuiltin(const char* word) {
    for (const byable_row& r : kByable)
        if (cmdcmp(word, r.word, r.minimum)) return r.word;
    return nullptr;
}

const char* findbuiltin(const char* word) {
    const builtin_entry* e = find_builtin(word, verstate.vernum);
    return e ? e->word : nullptr;
}

bool same_bygroup(std::int32_t a, std::int32_t b) {
    // An observation outside 1 to nobs belongs to no group, so callers can ask about a neighbour
    // past either end. With no by variables the loop below does not run and all valid observations
    // form one group.
    if (a < 1 || b < 1 || a > dataset.nobs || b > dataset.nobs) return false;
    for (int k = 0; k < bystate.nby; ++k) {
        const std::int32_t v = bystate.sysbylist[static_cast<std::size_t>(k)];
        const unsigned char t = dataset.typlist[v - 1];
        if (isstrtype(t)) {
            // For a string variable the type code is also its width in bytes, so the whole field
            // is compared.
            if (std::memcmp(dtaptr(v, a), dtaptr(v, b), t) != 0) return false;
        } else if (talvo_data(v, a) != talvo_data(v, b)) {
            return false;
        }
    }
    return true;
}

// ============================================================================
// the prefix

int parseby(int sortflag, int* rc0) {
    *rc0 = 0;
    // The first colon ends the prefix. It is overwritten with a terminator so that the parser
    // stops there, and the guard writes it back on every return, since the rest of the line, and
    // the copy a recall loop takes of it, come from the same buffer.
    char* colon = std::strchr(tokstate.c_ptr, ':');
    if (!colon) return required(":");
    // The text before the colon is parsed as a command of its own.
    struct colon_guard {
        char* at;
        ~colon_guard() { *at = ':'; }
    } keep{colon};
    *colon = '\0';
    if (const int rc = parse({.vable = perm_required, .vexists = 1, .ifable = perm_notallowed,
                              .oable = perm_notallowed, .uable = perm_notallowed, .wable = perm_notallowed,
                              .wgtable = perm_notallowed, .opable = perm_allowed}); rc != 0) return rc;
    const int sort = findopt("sort", 1, 0) == 1;
    *rc0 = findopt("rc0", 3, 0) == 1 ? 1 : 0;
    if (const int rc = chkopt(); rc != 0) return rc;
    // At most one parenthesised list is accepted, and at least one variable must stand before it.
    if (vlist.nblist > 1 || (vlist.nblist == 1 && vlist.blist[0] == 0)) return error(198);
    // Variables in the parentheses take part in the sort but do not form groups: "by id (time)"
    // gives nbyv = 1 and lnvar = 2, so the data must be ordered by id and time while the groups
    // change with id alone.
    const int nbyv = vlist.nblist == 1 ? vlist.blist[0] : vlist.lnvar;
    if (sort) sortflag = 1;

    // The sort is skipped when the current sort list already begins with the wanted variables;
    // data sorted by id time visit need no sorting for id time. Otherwise the range is first
    // widened to all observations so that the whole dataset is sorted.
    if (sortflag) {
        bool ok = true;
        for (std::int32_t k = 0; k < vlist.lnvar && ok; ++k) {
            const std::int16_t s = dataset.srtlist[k];
            ok = s != 0 && s == vlist.varlist_vr[static_cast<std::size_t>(k)];
        }
        if (!ok) {
            ifin.nobs1 = ifin.nobss1 = 1;
            ifin.nobs2 = ifin.nobss2 = dataset.nobs;
            if (const int rc = syssort(0); rc != 0) return rc;
        }
    }
    if (nbyv > memlimits.maxvar) return error(1002);
    // This runs after a sort as well as without one. A zero marks the end of the sort list, so
    // data sorted by fewer variables than asked for give error 5.
    for (std::int32_t k = 0; k < vlist.lnvar; ++k) {
        const std::int16_t s = dataset.srtlist[k];
        if (s == 0 || s != vlist.varlist_vr[static_cast<std::size_t>(k)]) return error(5);
    }
    // Only the first nbyv variables are kept, which leaves out those in parentheses.
    bystate.sysbylist.assign(vlist.varlist_vr.begin(), vlist.varlist_vr.begin() + nbyv);
    bystate.nby = nbyv;
    settok(colon + 1);
    return 0;
}

int byprefix(int sortflag) {
    // byvar is non-zero only while a built-in runs under by, so a second prefix is refused there.
    // Programs run with byvar at 0 and may use by themselves, up to the nesting limit below.
    if (bystate.byvar != 0 || bystate.by_is_locked) return errsay("multiple by's not allowed\n", 198);
    by_state_guard guard;
    int rc0 = 0;
    if (const int rc = parseby(sortflag, &rc0); rc != 0) return rc;
    // Taken before the word is read, so that the saved line of a recall loop begins with the
    // command word.
    g_cmdline = peektok_chr();
    stccpy(curcmd.cmd, gettok(prsestd), sizeof curcmd.cmd);
    if (curcmd.cmd[0] == '\0') return error(198);

    // Built-ins are tried before programs, so a program whose name matches a built-in or its
    // abbreviation is not reached from here.
    if (const char* word = findbyablebuiltin(curcmd.cmd)) {
        const int rc = byxeq_bi(rc0, word);
        bystate.byvar = 0;
        return rc;
    }
    if (const char* word = findbuiltin(curcmd.cmd))
        return errsay(std::string(word) + " may not be combined with by\n", 190);

    int mode = byability(curcmd.cmd);
    if (mode == 9) {
        // Code 9 leads to loading the program's file and asking again. The lock makes a by prefix
        // met during the load fail; it is cleared before rc is tested so that a failed load does
        // not leave by locked.
        bystate.by_is_locked = 1;
        const int rc = autoload("ado", 0);
        bystate.by_is_locked = 0;
        if (rc != 0) return rc;
        mode = byability(curcmd.cmd);
        if (mode == 9) return 9733;
    }
    if (mode == 0) return errsay(std::string(curcmd.cmd) + " may not be combined with by\n", 190);
    if (bystate.bylevel >= kMaxByLevel) return errsay("too many nested by's\n", 920);
    // The level is raised before the program runs because it names the hidden macros. Both routes
    // come back through the decrement, whatever their code.
    ++bystate.bylevel;
    const int rc = mode == 1 ? byxeq_ado1(rc0) : byxeq_ado2(mode, rc0);
    --bystate.bylevel;
    levelstate.pbs_msg.last = 0;
    return rc;
}

// ============================================================================
// built-in commands

int byxeq_bi(int rc0, const char* word) {
    // These commands change or test data instead of printing results for each group, so they get
    // no headers, and rc0 is cleared for them: the first error ends the loop.
    const bool plain = std::strcmp(word, "generate") == 0 || std::strcmp(word, "replace") == 0 ||
                       std::strcmp(word, "drop") == 0 || std::strcmp(word, "keep") == 0 ||
                       std::strcmp(word, "assert") == 0;
    const bool headers = !plain;
    if (!headers) rc0 = 0;

    // One letter tells the two commands apart here, since no other word passes the test. A
    // parallel path that returns 0 with did still 0 leaves the work to the serial loop, which
    // reads the command again from the tokenizer's position, so that position must not have moved.
    if (dataset.nobs > kByParallelMin && (std::strcmp(word, "generate") == 0 || std::strcmp(word, "replace") == 0)) {
        int did = 0;
        const int rc = word[0] == 'g' ? byxeq_bi_gen(&did) : byxeq_bi_rep(&did);
        if (rc != 0) return rc;
        if (did) return 0;
    }

    tokposdf pos;
    stattok(&pos);
    // -1 means that no command has set a count. A command that sets one has it applied after the
    // last group, so the variables keep their count while groups are still to come.
    bystate.nvaronexit = -1;
    // 1 marks the first group and 2 the later ones, which lets a command do its one-time work
    // once.
    bystate.byvar = 1;
    std::int32_t end = 0;
    int rc = 0;
    for (;;) {
        outlevs.c_outlev = 1;
        // Groups are found as the loop goes: after a group that ends at 3 the next begins at 4. An
        // empty dataset stops here at once, and the command is not run at all.
        const std::int32_t first = end + 1;
        if (first > dataset.nobs) break;
        if (headers && outlevs.s_outlev <= 1) dsplhdr(first);
        if (breakpending()) {
            rc = breakflag();
            break;
        }
        end = group_end(first);
        ifin.nobs1 = ifin.nobss1 = first;
        ifin.nobs2 = ifin.nobss2 = end;
        // Set before the command runs, so that it can finish its work during the last group.
        bystate.lastby = end == dataset.nobs ? 1 : 0;
        // Each group parses the same command text again from just after the command word.
        resettok(&pos);
        const int r = selreq();
        putback_nvar();
        if (r != 0) {
            // rc0 passes over codes above 1 only; code 1 ends the loop even then.
            if (rc0 && r > 1) {
                sayretcodewas(r);
            } else {
                rc = r;
                break;
            }
        }
        bystate.byvar = 2;
    }
    if (bystate.nvaronexit != -1) {
        dataset.nvar = bystate.nvaronexit;
        dataset.i_nvar = dataset.nvar;
    }
    rmvlist();
    int brk = breakflag();
    if (headers) {
        outlevs.c_outlev = 1;
        brk = newline();
    }
    // An error from the command takes precedence over a break noticed while finishing.
    return rc != 0 ? rc : brk;
}

// ============================================================================
// programs

int byxeq_ado1(int rc0) {
    const std::string mac = by_macro(bystate.bylevel);
    // The macro holds the rc0 flag and then the names: rc0 with the variables id and time is
    // stored as "1id time". A onecall program does its own looping, so the flag is handed to it.
    if (const int rc = macresave(mac.c_str(), ((rc0 ? "1" : "0") + byvar_names()).c_str()); rc != 0) return rc;
    levelstate.pbs_msg = pbsdf{1, 1, dataset.nobs, 1, 1};
    const int rc = selreq();
    putback_nvar();
    // Clears the message in case the command did not take it up; otherwise the next program
    // started would appear to be called by by.
    levelstate.pbs_msg.mode = 0;
    macerase(mac.c_str());
    return rc;
}

int byxeq_ado2(int mode, int rc0) {
    const std::string mac = by_macro(bystate.bylevel);
    const std::string macc = byc_macro(bystate.bylevel);
    // Copied now, because the loop writes into curcmd.console and the commands of the program use
    // the tokenizer too.
    const std::string line = g_cmdline ? g_cmdline : curcmd.cmd;
    struct macro_guard {
        const std::string& a;
        const std::string& b;
        ~macro_guard() {
            macerase(a.c_str());
            macerase(b.c_str());
        }
    } macs{mac, macc};
    // The flag is "0" even when rc0 was given, because this loop handles the codes itself and the
    // program should not.
    if (const int rc = macresave(mac.c_str(), ("0" + byvar_names()).c_str()); rc != 0) return rc;
    if (const int rc = macresave(macc.c_str(), line.c_str()); rc != 0) return rc;

    // The group table.
    bsddf table;
    mktmpvn(table.marker);
    // Room for the worst case, in which each observation is a group of its own: two 4-byte numbers
    // each, so 1000 observations take 8000 bytes. An empty dataset still gets one pair. A negative
    // table_limit means no limit.
    const std::int64_t bytes = 2 * static_cast<std::int64_t>(dataset.nobs > 0 ? dataset.nobs : 1) * sizeof(std::int32_t);
    if (bystate.table_limit >= 0 && bytes > bystate.table_limit) return error(909);
    struct bounds_free {
        // A reference to the pointer, so the guard, made before the allocation, frees whatever the
        // pointer holds at the end.
        std::int32_t*& p;
        ~bounds_free() {
            safefree(p);
            p = nullptr;
        }
    } freeit{table.bounds};
    table.bounds = static_cast<std::int32_t*>(safemalloc(static_cast<std::size_t>(bytes)));
    if (!table.bounds) return error(909);
    if (const int rc = addvar(table.marker, kTypeLong); rc != 0) return rc;
    // addvar puts the marker last, so its number is the new variable count.
    const std::int32_t mv = dataset.nvar;
    // The count every group returns to: variables a call leaves behind go.
    std::int32_t keep_nvar = dataset.nvar;
    dataset.i_nvar = dataset.nvar;
    // Declared after the guard that frees the bounds and therefore run before it: curbsd lets go
    // of its copy of the pointer before the memory is released. It is also made only once addvar
    // has succeeded, so a failed addvar drops nothing.
    struct marker_guard {
        const char* name;
        ~marker_guard() {
            curbsd = bsddf{};
            drop_tmpvar(name);
        }
    } dropmarker{table.marker};
    std::int32_t g = 0;
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
        // The last bound is rewritten at each observation until the group ends. By values 5 5 7
        // give the bounds 1, 2 and 3, 3 and the marker values 1 1 2. A break is looked for once in
        // 1024 groups.
        if (j == 1 || !same_bygroup(j - 1, j)) {
            if ((g & 1023) == 0 && breakpending()) return breakflag();
            ++g;
            table.bounds[2 * (g - 1)] = j;
        }
        table.bounds[2 * (g - 1) + 1] = j;
        store(mv, j, g);
    }
    table.groups = g;

    // The old value is taken when adoby is constructed, so it has to stand before the assignment
    // that follows.
    struct adoby_guard {
        unsigned char saved = bystate.talvo_adobycontext;
        ~adoby_guard() { bystate.talvo_adobycontext = saved; }
    } adoby;
    bystate.talvo_adobycontext = 1;

    int rc = 0;
    for (std::int32_t k = 1; k <= table.groups && rc == 0; ++k) {
        // The line is fetched again for every group, because running the program overwrites the
        // console buffer and moves the tokenizer. A macro that has disappeared ends the loop with
        // 9612.
        const char* saved = macptr(macc.c_str());
        if (!saved) {
            rc = 9612;
            break;
        }
        std::size_t len = std::strlen(saved);
        // A line too long for the console buffer is cut to leave room for the terminator.
        if (len >= static_cast<std::size_t>(curcmd.conslen)) len = static_cast<std::size_t>(curcmd.conslen) - 1;
        std::memcpy(curcmd.console, saved, len);
        curcmd.console[len] = '\0';
        settok(curcmd.console);
        stccpy(curcmd.cmd, gettok(prsestd), sizeof curcmd.cmd);
        // Published again each time, because a recall loop nested in the program clears curbsd
        // when it ends. The copy shares the bounds array, which table goes on owning.
        curbsd = table;
        curbsd.call = k;
        if ((rc = displayheader(k, mode)) != 0) break;
        levelstate.pbs_msg = pbsdf{k, table.bounds[2 * (k - 1)], table.bounds[2 * (k - 1) + 1], static_cast<std::uint8_t>(mode),
                        static_cast<std::uint8_t>(k == table.groups ? 1 : 0)};
        rc = selreq();
        // With 11 variables kept, a call that leaves 13 is cut back to 11, while one that leaves
        // 10 lowers the count for the groups that follow.
        if (dataset.nvar > keep_nvar) dataset.nvar = keep_nvar;
        else keep_nvar = dataset.nvar;
        dataset.i_nvar = dataset.nvar;
        // These two codes count as success even without rc0: the loop goes on to the next group
        // and prints no message.
        if (rc == 2000 || rc == 2001) rc = 0;
        if (rc0 && rc > 1) {
            sayretcodewas(rc);
            rc = 0;
        }
    }
    levelstate.pbs_msg.mode = 0;
    return rc;
}

// ============================================================================
// output

int dsplhdr(std::int32_t obs) {
    outlevs.c_outlev = 1;
    newline();
    spouttml("{txt}{hline}");
    newline();
    std::string text = "-> ";
    for (int k = 0; k < bystate.nby; ++k) {
        const std::int32_t v = bystate.sysbylist[static_cast<std::size_t>(k)];
        if (k) text += ", ";
        text += dataset.varlist[v - 1];
        text += " = ";
        std::string value;
        if (isstrtype(dataset.typlist[v - 1])) {
            char buf[kStrMax + 1];
            value = stalvo_data(v, obs, buf);
        } else {
            char buf[512];
            // An empty label name means that no value label is attached, and the value is then
            // formatted without one.
            const vallabdf* lab = dataset.lbllist[v - 1][0] ? vlfind(dataset.lbllist[v - 1]) : nullptr;
            value = safereforml(buf, dataset.fmtlist[v - 1], lab, talvo_data(v, obs));
            // The display format may pad the value, so blanks are trimmed at both ends: "     3"
            // appears as "id = 3". A value of blanks only becomes empty, because find_first_not_of
            // then finds nothing.
            const std::size_t b = value.find_first_not_of(' ');
            const std::size_t e = value.find_last_not_of(' ');
            value = b == std::string::npos ? std::string() : value.substr(b, e - b + 1);
        }
        text += value;
    }
    spout21(text.c_str());
    return newline();
}

void sayretcodewas(int code) {
    // The level is put back, so the caller's output goes on at the level it had.
    const unsigned char old = outlevs.c_outlev;
    outlevs.c_outlev = 1;
    spout21(("(return code was " + std::to_string(code) + ")").c_str());
    newline();
    outlevs.c_outlev = old;
}

// ============================================================================
// what a called program sees

void set_by_env() {
    // Erased first, so that no list from an earlier by remains when this level has no macro.
    macerase("__byvars");
    if (const char* saved = macptr(by_macro(bystate.bylevel).c_str()); saved && saved[0]) {
        const std::string names = saved + 1;
        const bool rc0 = saved[0] == '1';
        macresave("__byvars", names.c_str());
        // Holds the text ", rc0", ready to be put after the names in a by prefix of the program's
        // own. Only a onecall started with rc0 gets it.
        if (rc0) macresave("__byrc0", ", rc0");
    }
    // The message is copied and then switched off. pbs_sys stays with this program for its
    // functions, while a program it calls in turn finds mode 0 and does not count as called by by.
    levelstate.pbs_sys = levelstate.pbs_msg;
    if (levelstate.pbs_msg.mode == 2 || levelstate.pbs_msg.mode == 3) macresave("__byindex", curbsd.marker);
    levelstate.pbs_msg.mode = 0;
}

int by_fcn() { return levelstate.pbs_sys.mode != 0 ? 1 : 0; }

namespace {
// In a onecall (mode 1) the whole dataset is one call, so the functions below fall back to 1.
bool recall_mode() { return levelstate.pbs_sys.mode == 2 || levelstate.pbs_sys.mode == 3; }
}  // namespace

int by_lastcall() { return recall_mode() ? levelstate.pbs_sys.last : 1; }
int by_call() { return recall_mode() ? levelstate.pbs_sys.call : 1; }
double by_fromto(int which) {
    if (!recall_mode()) return 1.0;
    return which ? levelstate.pbs_sys.from : levelstate.pbs_sys.to;
}

// These wrappers only widen the results to double for the expression evaluator. ef_byindex gives
// the number of the call, not the marker variable.
double ef_by() { return by_fcn(); }
double ef_bylastcall() { return by_lastcall(); }
double ef_byindex() { return by_call(); }
double ef_byn1() { return by_fromto(1); }
double ef_byn2() { return by_fromto(0); }

// ============================================================================
// sortpreserve

int sort_preserve() {
    const std::int32_t c0 = tmpctr.tmpvctr;
    char idx[kNameField] = {};
    if (const int rc = mkidxvar(idx); rc != 0) return rc;
    ++bystate.sortcounter;
    // The counter is the entry's name, so nested preserves each get their own and sort_restore
    // finds the latest by the current count.
    const std::string name = counter_name(bystate.sortcounter);
    int nsort = 0;
    while (nsort < memlimits.maxmaxvar && dataset.srtlist[nsort] != 0) ++nsort;
    // One 33-byte field for each sort variable and a last one for the index variable: two sort
    // variables take 99 bytes, with the index name at offset 66. Names are stored because variable
    // numbers can change before the restore.
    const std::uint64_t size = static_cast<std::uint64_t>(nsort + 1) * kNameField;
    auto* p = static_cast<char*>(dmadd2(name.c_str(), kDmBySortVarlist, nsort, c0, size));
    if (!p) {
        --bystate.sortcounter;
        drop_tmpvar(idx);
        return error(950);
    }
    std::memset(p, 0, size);
    for (int k = 0; k < nsort; ++k) std::memcpy(p + k * kNameField, dataset.varlist[dataset.srtlist[k] - 1], kNameField);
    std::memcpy(p + nsort * kNameField, idx, kNameField);
    // If the macro cannot be made, the entry, the counter and the index variable are undone, so no
    // later restore finds half a record.
    if (const int rc = macresave("__sortindex", idx); rc != 0) {
        dmrm(p);
        --bystate.sortcounter;
        drop_tmpvar(idx);
        return rc;
    }
    return 0;
}

int sort_restore(int resort) {
    const std::string name = counter_name(bystate.sortcounter);
    int nsort = 0;
    auto* p = static_cast<char*>(dmfind(name.c_str(), kDmBySortVarlist, &nsort));
    // Lowered even when the entry is missing, which keeps the count in step with the preserves;
    // the name above has to be built first.
    if (bystate.sortcounter > 0) --bystate.sortcounter;
    int rc = 0;
    if (!p) {
        if (resort) rc = errsay("could not restore sort index -- system header not found\n", 9196);
    } else {
        char idx[kNameField];
        std::memcpy(idx, p + nsort * kNameField, kNameField);
        idx[kNameField - 1] = '\0';
        // With resort 0 the order is left as it is, and only the index variable and the entry are
        // removed.
        if (resort) {
            std::vector<std::int32_t> keys;
            // The order can be rebuilt only if the index variable and every former sort variable
            // still exist; one missing name gives code 196 and no sort.
            bool gone = sysfindvar(idx) <= 0;
            for (int k = 0; k < nsort && !gone; ++k) {
                char v[kNameField];
                std::memcpy(v, p + k * kNameField, kNameField);
                v[kNameField - 1] = '\0';
                const int num = sysfindvar(v);
                if (num <= 0) gone = true;
                keys.push_back(num);
            }
            if (gone) {
                rc = errsay("could not restore sort order because variables were dropped\n", 196);
            } else {
                // The sort keys are handed over in the shared parsed variable list, so its former
                // contents are saved here and put back after the sort.
                const std::int32_t saved_lnvar = vlist.lnvar;
                const std::vector<std::int32_t> saved_vr = vlist.varlist_vr;
                vlist.varlist_vr.assign(keys.begin(), keys.end());
                vlist.lnvar = static_cast<std::int32_t>(keys.size());
                if (vlist.varlist_rcp.size() < keys.size()) vlist.varlist_rcp.resize(keys.size());
                for (std::size_t k = 0; k < keys.size(); ++k) vlist.varlist_rcp[k] = rcpslotdf{nullptr, keys[k]};
                rc = sysidxsort(idx, 0);
                vlist.varlist_vr = saved_vr;
                vlist.lnvar = saved_lnvar;
            }
        }
        // Comes after the sort, which still needs the index variable, and also runs when the
        // restore failed.
        drop_tmpvar(idx);
        dmrm(p);
    }
    // The level's return code carries a failed restore when nothing failed
    // before it.
    if (rc != 0 && cmdloop.globalrc == 0) cmdloop.globalrc = static_cast<std::uint32_t>(rc);
    return rc;
}


// ============================================================================

void install_by_hooks() {
    // The level code reaches these functions through pointers, so they have to be installed before
    // a program that uses sortpreserve or by is started.
    level_hooks& h = levelhooks();
    h.sort_preserve = sort_preserve;
    h.sort_restore = sort_restore;
    h.set_by_env = set_by_env;
}

void register_builtins_by(builtin_binder& b) {
    // Rows that name this handler differ only in their argument, which arrives as sortflag.
    b.bind("byprefix", byprefix);
    install_by_hooks();
}

}  // namespace talvo
