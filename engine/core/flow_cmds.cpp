// Flow control: if and else, while, forvalues, foreach, continue and the
// brace block, in the forms of version 8 and later (a "{" ends its line) and
// of earlier versions (braces may share lines with commands), the running of
// loops typed at the keyboard or read from do-files as temporary programs,
// and the ferest() macro function.
#include "engine/core/flow.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/poll.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/programs.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/lexical.h"
#include "engine/lang/numlist.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"

namespace talvo {

flowdf flow;

namespace {

constexpr int kMaxRunwhile = 999;
constexpr int kMaxForeach = 9998;

bool v8() { return verstate.vernum >= 800; }

int errmsg(const char* text, int rc) {
    spoutat(3, text);
    return rc;
}

const char* skipb(const char* p) {
    while (*p == ' ') ++p;
    return p;
}

// The first "{" or "}" of a line outside double quotes, or null.
char* first_brace(char* p) {
    bool inq = false;
    for (; *p; ++p) {
        if (*p == '"') inq = !inq;
        else if (!inq && (*p == '{' || *p == '}')) return p;
    }
    return nullptr;
}

void blank_before(char* line, char* pos) {
    for (char* p = line; p < pos; ++p) *p = ' ';
}

// Compiles the expression of an if or while as an if qualifier, text
// allowed after it. 0 or a return code.
int parse_condition() {
    pushtok("if");
    return parse({.vable = perm_notallowed, .lvxtra = 1});
}

unsigned char condition_value() { return selobs(1) ? 1 : 0; }

// --- the brace blocks ---------------------------------------------------------------

// Runs the line in console as a line of a block. False when it exits (exitflg
// set, syselseflg and procflg put back as else0 and proc0); else the first
// error of the block goes into result and turns procflg off.
bool block_line(int& result, unsigned char else0, unsigned char proc0) {
    if (!doreq()) {
        cmdloop.exitflg = 1;
        flow.syselseflg = else0;
        cmdloop.procflg = proc0;
        return false;
    }
    if (cmdloop.globalrc != 0 && result == 0) {
        result = static_cast<int>(cmdloop.globalrc);
        cmdloop.procflg = 0;
    }
    return true;
}

// Runs (or, with procflg off, scans) the lines of a block up to its close
// brace.
int brace_block8() {
    const unsigned char else0 = flow.syselseflg, proc0 = cmdloop.procflg;
    int result = 0;
    for (;;) {
        smp_search_event_now();
        if (breakpending()) {
            cmdloop.procflg = 0;
            if (result == 0) result = 1;
        }
        if (getreq(1, 0)) {
            if (result == 0) result = nomatchbrace();
            break;
        }
        const char* p = skipb(curcmd.console);
        if (*p == '}') {
            if (*skipb(p + 1) != '\0') {
                const int rc = braceerror('}');
                if (result == 0) result = rc;
            }
            break;
        }
        if (!block_line(result, else0, proc0)) return static_cast<int>(cmdloop.globalrc);
    }
    flow.syselseflg = else0;
    if (!flow.breakdetail) cmdloop.procflg = proc0;
    return result;
}

// The block of the earlier versions: the first "{" of console becomes a
// blank and the text after it is the block's first line.
int brace_block7() {
    const unsigned char else0 = flow.syselseflg, proc0 = cmdloop.procflg;
    int result = 0;
    if (char* b = std::strchr(curcmd.console, '{')) *b = ' ';
    for (bool first = true;; first = false) {
        if (!first) {
            smp_search_event_now();
            if (breakpending()) {
                cmdloop.procflg = 0;
                if (result == 0) result = 1;
            }
            if (getreq(1, 0)) break;
        }
        bool ends = false;
        if (char* q = first_brace(curcmd.console); q && *q == '}') {
            *q = '\0';
            ends = true;
        }
        if (*skipb(curcmd.console) != '\0') {
            if (!block_line(result, else0, proc0)) return static_cast<int>(cmdloop.globalrc);
        }
        if (ends) break;
    }
    flow.syselseflg = else0;
    if (!flow.breakdetail) cmdloop.procflg = proc0;
    return result;
}

// --- the one-command form of if -------------------------------------------------------

int if_onecmd(int flag, unsigned char cond) {
    if (flag == 1) return obrace_nf(curcmd.console);
    char* cmdpos = peektok_chr();
    settok(cmdpos);
    {
        tokpos_guard keep;
        if (std::strcmp(gettok(prsestd), "else") == 0)
            return errmsg("if may not be immedately followed by else\n", 198);
    }
    flow.syselseflg = cond;
    if (cond) return doonecmd();
    if (endsinbrace(cmdpos)) {
        const unsigned char proc0 = cmdloop.procflg;
        cmdloop.procflg = 0;
        const int rc = doonecmd();
        if (!cmdloop.exitflg && !flow.breakdetail) cmdloop.procflg = proc0;
        flow.syselseflg = 0;
        return rc;
    }
    flow.syselseflg = 0;
    return 0;
}

// --- while in a program ----------------------------------------------------------------

int while_pass(unsigned char cond, std::int32_t whileline, int (*block)()) {
    const unsigned char ba0 = flow.breakallowed, bd0 = flow.breakdetail, proc0 = cmdloop.procflg;
    flow.breakallowed = 1;
    flow.breakdetail = 0;
    if (proc0) {
        cmdloop.procflg = cond;
        flow.syselseflg = cond;
    }
    const int rc = block();
    const bool again = proc0 && cond && rc == 0 && flow.breakdetail != 2 && !cmdloop.exitflg;
    flow.breakallowed = ba0;
    flow.breakdetail = bd0;
    if (cmdloop.exitflg) return rc;
    cmdloop.procflg = proc0;
    if (again) pgmrun.sys_upline = whileline;
    return rc;
}

// --- loops --------------------------------------------------------------------------------

// Reads a number with the numeric delimiters; false when there is none.
bool read_number(double* out) {
    const char* t = gettok(prsenum);
    return t[0] != '\0' && cnvstoz(t, out, 0) == 0;
}

// local = a / b, a (d) b, a t to b, a t : b. The tokenizer stands after the
// command word; it is left after the range.
int forvalsetup(char* mac, double* a, double* b, double* d) {
    if (int rc = chklmname(mac, gettok(prsestd)); rc != 0) return rc;
    if (std::strcmp(gettok(prsestd), "=") != 0) return error(198);
    if (!read_number(a)) return error(198);
    const std::string sep = gettok(prsenum);
    if (sep == "/") {
        *d = 1;
        if (!read_number(b)) return error(198);
    } else if (sep == "(") {
        if (!read_number(d)) return error(198);
        if (std::strcmp(gettok(prsenum), ")") != 0) return error(198);
        if (!read_number(b)) return error(198);
    } else {
        double t = 0;
        if (sep.empty() || cnvstoz(sep.c_str(), &t, 0) != 0) return error(198);
        const std::string to = gettok(prsenum);
        if (to != ":" && to != "to") return error(198);
        if (!read_number(b)) return error(198);
        *d = t - *a;
    }
    // Numbers past the largest one are missing values; a step lost in the
    // rounding of the start would leave the loop where it began for ever.
    if (ismissing(*a) || ismissing(*b) || ismissing(*d)) return error(198);
    if (*d == 0) return errmsg("forvalues:  increment may not be zero\n", 198);
    if (*a + *d == *a) return errmsg("forvalues:  increment too small for the bounds\n", 198);
    return 0;
}

// After the range of a version-8 loop: "{" and nothing after it.
int brace_last() {
    const char* t = gettok(prsestd);
    if (std::strcmp(t, "{") != 0) return obrace_nf(curcmd.console);
    if (*peektok_chr() != '\0') return braceerror('{');
    return 0;
}

// One pass over the body of a loop of a running program whose command
// stands on program line loopline.
int loop_pass(bool old, std::int32_t loopline, unsigned char proc) {
    flow.breakallowed = 1;
    flow.breakdetail = 0;
    cmdloop.procflg = proc;
    if (!old) {
        pgmrun.sys_upline = loopline + 1;
        return brace_block8();
    }
    // The loop line is read again so that the text after its brace runs with
    // the new value.
    pgmrun.sys_upline = loopline;
    if (getreq(1, 0)) return 0;
    char* br = findobrace(curcmd.console, 0);
    if (!br) return 0;
    blank_before(curcmd.console, br);
    return brace_block7();
}

struct loop_state {
    unsigned char ba, bd, proc;
    loop_state() : ba(flow.breakallowed), bd(flow.breakdetail), proc(cmdloop.procflg) {}
    void put_back() const {
        flow.breakallowed = ba;
        flow.breakdetail = bd;
        cmdloop.procflg = proc;
    }
};

// A loop that ran no pass still has to be passed over.
int skip_body(bool old, std::int32_t loopline) { return loop_pass(old, loopline, 0); }

// A loop met while a block is skipped: only its block structure counts.
int skipped_loop(bool old) {
    if (!old) return endsinbrace(curcmd.console) ? brace_block8() : 0;
    char* br = findobrace(curcmd.console, 0);
    if (!br) return 0;
    blank_before(curcmd.console, br);
    return brace_block7();
}

void numtext(double v, char* dest) { macrohooks().numtext(v, dest); }

int forvals_run(bool old) {
    if (cmdloop.procflg && !pgmrun.runprog) return runwhile();
    if (!cmdloop.procflg) return skipped_loop(old);
    const std::int32_t loopline = pgmrun.sys_upline - 1;
    char mac[34];
    double a = 0, b = 0, d = 0;
    if (old) {
        char* br = findobrace(wheretok(), 1);
        if (!br) return 100;
        *br = '\0';
        const int rc = forvalsetup(mac, &a, &b, &d);
        if (rc == 0 && *peektok_chr() != '\0') {
            *br = '{';
            return error(198);
        }
        *br = '{';
        if (rc != 0) return rc;
    } else {
        if (int rc = forvalsetup(mac, &a, &b, &d); rc != 0) return rc;
        if (int rc = brace_last(); rc != 0) return rc;
    }
    const loop_state saved;
    int result = 0;
    long passes = 0;
    for (;; ++passes) {
        macerase(mac);
        const double v = a + static_cast<double>(passes) * d;
        if (!(d > 0 ? v <= b : v >= b)) break;
        char text[64];
        numtext(v, text);
        if (int rc = macresave(mac, text); rc != 0) {
            result = rc;
            break;
        }
        result = loop_pass(old, loopline, saved.proc);
        if (cmdloop.exitflg) {
            saved.put_back();
            return result;
        }
        if (result != 0 || flow.breakdetail == 2) {
            ++passes;
            break;
        }
    }
    if (passes == 0) skip_body(old, loopline);
    if (cmdloop.exitflg) return result;
    saved.put_back();
    return result;
}

// --- foreach ------------------------------------------------------------------------------

// The hidden global macro that holds the list of loop nesting level n.
std::string hidden_list(int n) { return "!" + std::to_string(n) + "fe"; }

// The list text of varlist and newlist: the parsed names, single blanks
// between them, operators in front. 0 or a return code.
int stored_varlist(const char* text, bool newnames, const std::string& listmac) {
    std::string copy = text;
    tokhold_guard hold;
    settok(copy.data());
    const std::int32_t nvar0 = dataset.nvar, invar0 = dataset.i_nvar;
    if (newnames) {
        prsperm.vexists = 0;
    } else {
        prsperm.parinfo.tsable = perm_allowed;
    }
    prsperm.vable = perm_allowed;
    prsperm.ifable = prsperm.oable = perm_notallowed;
    int rc = parse();
    std::string out;
    if (rc == 0) {
        for (std::int32_t i = 0; i < vlist.lnvar; ++i) {
            const int v = vlist.varlist_vr[static_cast<std::size_t>(i)];
            if (v < 1) continue;
            if (!out.empty()) out += ' ';
            out += newnames ? std::string(dataset.varlist[v - 1]) : std::string(realopvarname(i));
        }
    }
    if (newnames) {
        dataset.nvar = nvar0;
        dataset.i_nvar = invar0;
    }
    if (rc != 0) return rc;
    if (static_cast<long>(out.size()) > curcmd.macrolen - 5) return error(103);
    return macresave(listmac.c_str(), out.c_str());
}

// Reads "local in list {" or "local of kind ... {" up to the brace at br
// (the line is cut there). The loop macro into mac, the list macro's stored
// name into listmac; hidden is set when the list macro was made here.
int foreachsetup(char* mac, std::string& listmac, bool* hidden, char* br, bool old) {
    if (int rc = chklmname(mac, gettok(prsestd)); rc != 0) return rc;
    const std::string how = gettok(prsestd);
    listmac = hidden_list(flow.foreachlevel + 1);
    *hidden = true;
    const char saved = *br;
    *br = '\0';
    auto text_to_brace = [&]() {
        std::string t = skipb(wheretok());
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t;
    };
    int rc = 0;
    if (how == "in") {
        rc = macresave(listmac.c_str(), text_to_brace().c_str());
    } else if (how == "of") {
        const std::string kind = gettok(prsestd);
        if (cmdcmp(kind.c_str(), "local", 3) || cmdcmp(kind.c_str(), "global", 3)) {
            const bool local = kind[0] == 'l';
            const std::string name = gettok(prsestd);
            *br = saved;
            const std::string next = gettok(prsestd);
            if (next != "{") return required("{");
            if (*peektok_chr() != '\0') return old ? 0 : braceerror('{');
            if (local) {
                char stored[34];
                if ((rc = chklmname(stored, name.c_str())) != 0) return rc;
                listmac = stored;
            } else {
                if ((rc = chkname(name.c_str(), 1)) != 0) return rc;
                listmac = name;
            }
            *hidden = false;
            return 0;
        } else if (cmdcmp(kind.c_str(), "numlist", 3)) {
            rc = makemacnumlist(text_to_brace().c_str(), listmac.c_str(), 0, kNumlistMax, 0, 0, 0);
            if (rc >= 121 && rc <= 127)
                rc = errornumlist(rc, 0);
            else if (rc == 909)
                rc = error(rc);
        } else if (cmdcmp(kind.c_str(), "varlist", 3) || cmdcmp(kind.c_str(), "newlist", 3)) {
            rc = stored_varlist(text_to_brace().c_str(), kind[0] == 'n', listmac);
        } else if (kind == "any") {
            rc = macresave(listmac.c_str(), text_to_brace().c_str());
        } else {
            rc = error(198);
        }
    } else {
        rc = error(198);
    }
    *br = saved;
    return rc;
}

// The element of text at *loc into elem; *loc moves past it and the blanks
// after it. False at the end of the list.
bool next_element(const char* text, std::int32_t* loc, std::string& elem) {
    const auto len = static_cast<std::int32_t>(std::strlen(text));
    std::int32_t i = *loc < 0 ? 0 : *loc;
    if (i > len) return false;
    while (i < len && text[i] == ' ') ++i;
    if (i >= len) return false;
    const char* p = text + i;
    const char* e;
    const char* after;
    if (*p == '"') {
        e = std::strchr(p + 1, '"');
        if (!e) e = text + len;
        elem.assign(p + 1, e);
        after = *e ? e + 1 : e;
    } else if (p[0] == '`' && p[1] == '"') {
        e = compound_end(p + 2);
        elem.assign(p + 2, e);
        after = *e ? e + 2 : e;
    } else {
        e = p;
        while (*e && *e != ' ') ++e;
        elem.assign(p, e);
        after = e;
    }
    while (*after == ' ') ++after;
    *loc = static_cast<std::int32_t>(after - text);
    return true;
}

int foreach_run(bool old) {
    if (cmdloop.procflg && !pgmrun.runprog) return runwhile();
    if (!cmdloop.procflg) return skipped_loop(old);
    if (flow.foreachlevel >= kMaxForeach) return error(198);
    const std::int32_t loopline = pgmrun.sys_upline - 1;
    char* br = old ? findobrace(wheretok(), 1) : nullptr;
    if (old && !br) return 100;
    if (!old) {
        if (!endsinbrace(wheretok())) return obrace_nf(wheretok());
        br = std::strrchr(curcmd.console, '{');
    }
    char mac[34];
    std::string listmac;
    bool hidden = false;
    if (int rc = foreachsetup(mac, listmac, &hidden, br, old); rc != 0) {
        if (hidden) macerase(listmac.c_str());
        return rc;
    }

    const loop_state saved;
    char outer_name[34];
    stccpy(outer_name, flow.fe_mname, sizeof outer_name);
    const std::int32_t outer_loc = flow.fe_loc;
    ++flow.foreachlevel;
    std::int32_t loc = 0;
    int result = 0;
    long passes = 0;
    std::string elem;
    for (;;) {
        macerase(mac);
        const char* list = macptr(listmac.c_str());
        if (!list || !next_element(list, &loc, elem)) break;
        if (int rc = macresave(mac, elem.c_str()); rc != 0) {
            result = rc;
            break;
        }
        stccpy(flow.fe_mname, listmac.c_str(), sizeof flow.fe_mname);
        flow.fe_loc = loc;
        result = loop_pass(old, loopline, saved.proc);
        ++passes;
        if (cmdloop.exitflg || result != 0 || flow.breakdetail == 2) break;
    }
    if (hidden) macerase(listmac.c_str());
    stccpy(flow.fe_mname, outer_name, sizeof flow.fe_mname);
    flow.fe_loc = outer_loc;
    --flow.foreachlevel;
    if (cmdloop.exitflg) {
        saved.put_back();
        return result;
    }
    if (passes == 0) skip_body(old, loopline);
    if (cmdloop.exitflg) return result;
    saved.put_back();
    return result;
}

void ferest_fcn(const char*, char* dest, std::size_t size) { foreachrest(dest, size); }

}  // namespace

// --- public helpers ----------------------------------------------------------------------

const char* compound_end(const char* p) {
    int depth = 1;
    while (*p) {
        if (p[0] == '`' && p[1] == '"') {
            ++depth;
            p += 2;
        } else if (p[0] == '"' && p[1] == '\'') {
            if (--depth == 0) return p;
            p += 2;
        } else {
            ++p;
        }
    }
    return p;
}

char* findobrace(char* text, int flag) {
    int paren = 0;
    for (char* p = text; *p;) {
        if (*p == '"') {
            const char* q = std::strchr(p + 1, '"');
            if (!q) break;
            p = const_cast<char*>(q) + 1;
        } else if (p[0] == '`' && p[1] == '"') {
            const char* q = compound_end(p + 2);
            if (!*q) break;
            p = const_cast<char*>(q) + 2;
        } else {
            if (*p == '(' || *p == '[') ++paren;
            else if ((*p == ')' || *p == ']') && paren > 0) --paren;
            else if (*p == '{' && paren == 0) return p;
            ++p;
        }
    }
    if (flag) required("{");
    return nullptr;
}

int obrace_nf(const char* text) {
    if (std::strchr(text, '{')) return braceerror('{');
    return required("{");
}

bool endsinbrace(const char* text) {
    const char* last = nullptr;
    for (const char* p = text; *p; ++p)
        if (*p != ' ') last = p;
    return last && *last == '{';
}

int doonecmd() {
    const unsigned char proc0 = cmdloop.procflg, else0 = flow.syselseflg;
    stccpy(curcmd.cmd, gettok(prsestd), sizeof curcmd.cmd);
    const int rc = selreq();
    cmdloop.globalrc = static_cast<std::uint32_t>(rc);
    dataset.nvar = dataset.i_nvar;
    flow.syselseflg = else0;
    if (cmdloop.exitflg) return 0;
    if (cmdloop.globalrc != 0) cmdloop.procflg = 0;
    if (!flow.breakdetail) cmdloop.procflg = proc0;
    return rc;
}

void foreachrest(char* dest, std::size_t size) {
    if (size == 0) return;
    dest[0] = '\0';
    if (flow.foreachlevel == 0 || flow.fe_mname[0] == '\0') return;
    const char* text = macptr(flow.fe_mname);
    if (!text) return;
    const std::size_t len = std::strlen(text);
    if (flow.fe_loc < 0 || static_cast<std::size_t>(flow.fe_loc) > len) return;
    stccpy(dest, skipb(text + flow.fe_loc), size);
}

// --- the commands ------------------------------------------------------------------------

int ifcmd8(int flag) {
    if (flag == 1 && cmdloop.procflg && !pgmrun.runprog) return runwhile();
    const std::int32_t whileline = pgmrun.sys_upline - 1;
    unsigned char cond = 0;
    if (cmdloop.procflg) {
        if (int rc = parse_condition(); rc != 0) return rc;
        char* after = peektok_chr();
        if (*after == '\0') return obrace_nf(curcmd.console);
        if (*after != '{') return if_onecmd(flag, condition_value());
        *after = '\0';  // the text after the brace is not read
        cond = condition_value();
    } else if (!endsinbrace(curcmd.console)) {
        return 0;
    }
    if (flag == 1) return while_pass(cond, whileline, brace_block8);
    const unsigned char proc0 = cmdloop.procflg;
    if (proc0) cmdloop.procflg = flow.syselseflg = cond;
    const int rc = brace_block8();
    if (cmdloop.exitflg) return rc;
    if (!flow.breakdetail) cmdloop.procflg = proc0;
    return rc;
}

int ifcmd7(int flag) {
    if (flag == 1 && cmdloop.procflg && !pgmrun.runprog) return runwhile();
    const std::int32_t whileline = pgmrun.sys_upline - 1;
    unsigned char cond = 0;
    if (cmdloop.procflg) {
        char* br = findobrace(wheretok(), 0);
        if (!br) {
            if (int rc = parse_condition(); rc != 0) return rc;
            if (*peektok_chr() == '\0') return obrace_nf(curcmd.console);
            return if_onecmd(flag, condition_value());
        }
        *br = '\0';
        int rc = parse_condition();
        if (rc == 0 && *peektok_chr() != '\0') rc = error(198);
        *br = '{';
        if (rc != 0) return rc;
        cond = condition_value();
        blank_before(curcmd.console, br);
    } else {
        char* br = std::strrchr(curcmd.console, '{');
        if (!br) return 0;
        blank_before(curcmd.console, br);
    }
    if (flag == 1) return while_pass(cond, whileline, brace_block7);
    const unsigned char proc0 = cmdloop.procflg;
    if (proc0) cmdloop.procflg = flow.syselseflg = cond;
    const int rc = brace_block7();
    if (cmdloop.exitflg) return rc;
    if (!flow.breakdetail) cmdloop.procflg = proc0;
    return rc;
}

int opbrace8() {
    if (cmdloop.procflg && *peektok_chr() != '\0') return braceerror('{');
    return brace_block8();
}

int opbrace7() { return brace_block7(); }

int forvals8() { return forvals_run(false); }
int forvals7() { return forvals_run(true); }
int foreach8() { return foreach_run(false); }
int foreach7() { return foreach_run(true); }

int ifcmd(int flag) { return v8() ? ifcmd8(flag) : ifcmd7(flag); }
int opbrace() { return v8() ? opbrace8() : opbrace7(); }
int forvals() { return v8() ? forvals8() : forvals7(); }
int foreach() { return v8() ? foreach8() : foreach7(); }

int elsecmd() {
    const unsigned char proc0 = cmdloop.procflg;
    if (flow.syselseflg) cmdloop.procflg = 0;
    stccpy(curcmd.cmd, gettok(prsestd), sizeof curcmd.cmd);
    const int rc = selreq();
    if (cmdloop.exitflg) return rc;
    if (!flow.breakdetail) cmdloop.procflg = proc0;
    return rc;
}

int continuecmd() {
    if (!flow.breakallowed) return error(119);
    if (int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                        .opable = perm_allowed}); rc != 0) return rc;
    const int brk = findopt("break", 2, 0);
    if (int rc = chkopt(); rc != 0) return rc;
    cmdloop.procflg = 0;
    flow.breakdetail = brk ? 2 : 1;
    return 0;
}

int runwhile() {
    if (cmdloop.mac_expanded) {
        std::string text = curcmd.cmd;
        text += " command may not result from a macro expansion ";
        text += "interactively or in do files\n";
        return errmsg(text.c_str(), 198);
    }
    if (flow.runwhilelevel > kMaxRunwhile) return error(198);
    char* br = findobrace(curcmd.console, 1);
    if (!br) return 100;
    if (v8() && *skipb(br + 1) != '\0') return braceerror('{');

    char name[24];
    std::snprintf(name, sizeof name, "%dwhile", flow.runwhilelevel);
    const std::string text = curcmd.console;
    if (int rc = pgmdefine(name, 0, 0, 0, nullptr, text.c_str()); rc != 0) return rc;
    void* pgm = pgmfind(name, pgmrun.sys_pgmclass, kFindPrograms);
    if (!pgm) return 0;

    const unsigned char runprog0 = pgmrun.runprog, is_cls0 = pgmrun.sys_is_cls;
    char pgmname0[33], pgmclass0[33];
    stccpy(pgmname0, pgmrun.sys_pgmname, sizeof pgmname0);
    stccpy(pgmclass0, pgmrun.sys_pgmclass, sizeof pgmclass0);
    const std::int32_t upline0 = pgmrun.sys_upline, nlines0 = pgmrun.my_nlines;
    void* loc0 = pgmrun.sys_pgmloc;

    pgmhdr(pgm)->inuse = 1;
    pgmhdr(pgm)->lastuse = cmdloop.sysclock;
    ++flow.runwhilelevel;
    pgmrun.runprog = 1;
    stccpy(pgmrun.sys_pgmname, name, sizeof pgmrun.sys_pgmname);
    pgmrun.sys_upline = 0;
    pgmrun.sys_pgmloc = nullptr;
    pgmrun.sys_is_cls = 0;
    cmdloop.globalrc = 0;
    for (;;) {
        const int none = getreq(1, 0);
        if (breakpending()) {
            cmdloop.globalrc = 1;
            break;
        }
        if (none) break;
        if (!doreq()) {
            cmdloop.exitflg = 1;
            break;
        }
        if (cmdloop.globalrc != 0) break;
    }
    const std::uint32_t rc = cmdloop.globalrc;

    pgmrun.runprog = runprog0;
    stccpy(pgmrun.sys_pgmname, pgmname0, sizeof pgmrun.sys_pgmname);
    stccpy(pgmrun.sys_pgmclass, pgmclass0, sizeof pgmrun.sys_pgmclass);
    pgmrun.sys_upline = upline0;
    pgmrun.sys_is_cls = is_cls0;
    pgmrun.sys_pgmloc = loc0;
    pgmrun.my_nlines = nlines0;
    --flow.runwhilelevel;
    if (void* p = pgmfind(name, pgmrun.sys_pgmclass, kFindPrograms)) {
        pgmhdr(p)->inuse = 0;
        dmrm(p);
    }
    cmdloop.globalrc = rc;
    return static_cast<int>(rc);
}

void register_builtins_flow(builtin_binder& b) {
    b.bind("ifcmd", ifcmd);
    b.bind("elsecmd", elsecmd);
    b.bind("opbrace", opbrace);
    b.bind("forvals", forvals);
    b.bind("foreach", foreach);
    b.bind("continuecmd", continuecmd);
    bind_fcnsub("ferest", ferest_fcn);
}

}  // namespace talvo
