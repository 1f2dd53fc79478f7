// The kova command: one statement on the command line (kova stmt, kova:
// stmt), or a block of lines up to `end` (kova, kova:) read from the
// keyboard, the running do-file or the running program; statements
// separated by ";", continuation lines with the "> " prompt, host command
// lines inside a block, and the state saved around nested executions.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/autoload.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/settings.h"
#include "engine/core/base/timers.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/dofile.h"
#include "engine/core/programs.h"
#include "engine/core/settings/set_values.h"
#include "engine/core/startup.h"
#include "engine/kova/compiler/kova_compile.h"
#include "engine/kova/compiler/kova_emit.h"
#include "engine/kova/compiler/kova_library.h"
#include "engine/kova/compiler/kova_object.h"
#include "engine/kova/compiler/kova_tokens.h"
#include "engine/kova/kova_cmd.h"
#include "engine/kova/vm/kova_istmt.h"
#include "engine/kova/vm/kova_values.h"
#include "engine/lang/lexical.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {


namespace {

// Where a reading failure inside a statement returns to (the command).
struct kova_talvo_exit {
    int rc;
};

bool banner_open = false;

const char* setprompt(const char* text) {
    auto f = frontend().setprompt;
    return f ? f(text) : nullptr;
}

void errline(const char* text) {
    spouterrat(text);
}

void markup(const char* text, unsigned char level) {
    outlev_keeper keep;
    outlevs.c_outlev = level;
    spouttml(text);
}

// Reads one input line into console (macros expanded); false at the end
// of input.
bool m_getline(std::string* out, bool colon, bool nlfirst) {
    if (!pgmrun.runprog) setprompt(colon ? ": " : "> ");
    ++ktok.m_linenum;
    if (pgmrun.runprog) {
        if (next_program_line()) return false;
    } else {
        if (pgmrun.dofilep && breakpending()) return false;
        // In batch mode only the do-file is input; otherwise the block's
        // lines come from where the command came, a terminal or a pipe.
        if (!pgmrun.dofilep && startup.batchmode) return false;
        auto readcons = frontend().readcons;
        if (!readcons) return false;
        const int n = readcons(curcmd.conslen, 1, 0, nlfirst ? 1 : 0);
        if (pgmrun.doeof) return false;
        if (n == kLineTooLong) {
            error(1004);
            return false;
        }
    }
    if (cmdloop.procflg) {
        const bool tracing = traceset.talvo_trace_flg && traceset.talvo_trace_exp;
        const std::uint32_t before = tracing ? cmdhash(curcmd.console) : 0;
        if (macexp() != 0) curcmd.console[0] = '\0';
        if (tracing && cmdhash(curcmd.console) != before) tracepgm(1);
    }
    *out = curcmd.console;
    return true;
}

[[noreturn]] void mexit(int rc) {
    {
        outlev_keeper keep;
        outlevs.c_outlev = 3;
        newline();
        spoutflush();
        if (rc == 3000)
            spout21("unexpected end of line\n");
        else
            error(rc);
    }
    throw kova_talvo_exit{rc};
}

// Continuation lines for the tokenizer.
void contline(std::string* out) {
    if (!out || !ktok.m_mayreadcons) mexit(3000);
    if (breakpending()) breakout();
    if (!m_getline(out, false, false)) {
        if (breakpending()) breakout();
        mexit(612);
    }
}

// The first word of a line is `end`, after any comments that close on the
// line (they nest, as for the tokenizer). The line is read as text, not by
// the tokenizer: a line that opens a string or a comment going on is not
// an end, and asking the tokenizer would read the lines after it (a
// comment going on) or stop on a missing quote out of reach of the
// handlers.
bool isend(const std::string& l) {
    std::size_t b = l.find_first_not_of(" \t\r");
    while (b != std::string::npos && l.compare(b, 2, "/*") == 0) {
        int depth = 1;
        for (b += 2; depth > 0 && b < l.size(); ++b) {
            if (l.compare(b, 2, "/*") == 0) ++depth, ++b;
            else if (l.compare(b, 2, "*/") == 0) --depth, ++b;
        }
        if (depth > 0) return false;
        b = l.find_first_not_of(" \t\r", b);
    }
    if (b == std::string::npos || l.compare(b, 3, "end") != 0) return false;
    const std::size_t e = b + 3;
    return e == l.size() || !(std::isalnum(static_cast<unsigned char>(l[e])) || l[e] == '_');
}

bool blank(const std::string& l) { return l.find_first_not_of(" \t") == std::string::npos; }

void closebanner() {
    if (!banner_open) return;
    banner_open = false;
    markup("{hline}\n", 1);
}

// Skips lines up to the next `end` (do-files, programs and input that is
// not a keyboard, whose lines are all written before they are read).
void skip_to_end() {
    const bool dofile = !pgmrun.runprog && (pgmrun.dofilep || startup.nokbrd);
    if (!pgmrun.runprog && !dofile) return;
    int n = 0;
    const unsigned char saved = outlevs.s_outlev;
    if (dofile) outlevs.s_outlev = 5;
    std::string l;
    while (m_getline(&l, true, false) && !isend(l)) ++n;
    outlevs.s_outlev = saved;
    if (dofile) {
        char msg[48];
        std::snprintf(msg, sizeof msg, "(%d line%s skipped)\n", n, n == 1 ? "" : "s");
        errline(msg);
    }
}

// Reads the next non-blank block line: 0 a line, 1 `end`, 2 end of input.
int getaline(std::string* l, bool nlfirst) {
    for (;;) {
        if (!m_getline(l, true, nlfirst)) return 2;
        nlfirst = false;
        if (blank(*l)) continue;
        return isend(*l) ? 1 : 0;
    }
}

struct kova_state_saved {
    int depth, state, cmdtype;
    unsigned char mayread, abort_on_end, strict;
    int delim;
    const char* prompt;
    bool banner;
};

kova_state_saved save_kova_state() {
    kova_state_saved s{kovarun.kova_xeq_depth, kovarun.kova_state, kovarun.kova_cmdtype,
                       ktok.m_mayreadcons,     ktok.m_abort_on_end, kovaset.m_strict,
                       pgmrun.delimit,         nullptr,             banner_open};
    s.prompt = setprompt(". ");
    setprompt(s.prompt ? s.prompt : ". ");
    pgmrun.delimit = 0;
    return s;
}

void restore_kova_state(const kova_state_saved& s) {
    kovarun.kova_xeq_depth = s.depth;
    kovarun.kova_state = s.state;
    kovarun.kova_cmdtype = s.cmdtype;
    ktok.m_mayreadcons = s.mayread;
    ktok.m_abort_on_end = s.abort_on_end;
    kovaset.m_strict = s.strict;
    pgmrun.delimit = s.delim;
    if (s.prompt) setprompt(s.prompt);
    banner_open = s.banner;
}

// The host command word of a line inside Kova, by minimum abbreviation.
struct appword {
    const char* word;
    int min;
    const char* command;
};
constexpr appword kAppWords[] = {
    {"clear", 5, "kova_clear"},   {"describe", 1, "kova_describe"}, {"drop", 4, "kova_drop"},
    {"help", 4, "help"},          {"matuse", 6, "kova_matuse"},     {"matsave", 7, "kova_matsave"},
    {"matdescribe", 4, "kova_matdescribe"}, {"memory", 6, "kova_memory"}, {"mlib", 4, "kova_mlib"},
    {"mosave", 6, "kova_mosave"}, {"which", 5, "kova_which"},       {"query", 1, "query"},
    {"rename", 3, "kova_rename"}, {"set", 3, "set"},                {"talvo", 5, ""},
};

// Runs a host command (word and arguments) from inside Kova.
int runhost(const std::string& word, const std::string& args) {
    kova_state_saved s = save_kova_state();
    --kovarun.kova_xeq_depth;
    const std::string text = word + " " + args;
    std::snprintf(curcmd.console, static_cast<std::size_t>(curcmd.conslen), "%s", text.c_str());
    settok(curcmd.console);
    stccpy(curcmd.cmd, gettok(prsestd), sizeof curcmd.cmd);
    const int rc = selreq();
    dataset.nvar = dataset.i_nvar;
    restore_kova_state(s);
    if (++fcnuse.m_sysclock > 2147483645) m_resetclock();
    return rc;
}

int doappline(const std::string& line, bool skip_first, bool skip, bool close) {
    breakflags.stopflag.store(0, std::memory_order_relaxed);
    breakflags.altstopflag.store(0, std::memory_order_relaxed);
    std::string buf = line;
    buf.push_back('\0');
    tokholddf hold;
    borrow_gettok(&hold);
    settok(buf.data());
    if (skip_first) {
        if (*peektok_chr() == '#')
            trimtok('#');
        else
            gettok(prsestd);
    }
    const std::string w = gettok(prsestd);
    trimtokwhite();
    std::string rest = wheretok();
    return_gettok(&hold);
    if (w.empty()) return 0;
    const appword* hit = nullptr;
    for (const appword& a : kAppWords)
        if (cmdcmp(w.c_str(), a.word, a.min)) {
            hit = &a;
            break;
        }
    int rc = 0;
    if (!hit) {
        errline("unrecognized kova preprocessor command\n");
        rc = 199;
    } else if (std::strcmp(hit->word, "query") == 0) {
        rc = blank(rest) ? runhost("query", "kova") : error(198);
    } else if (std::strcmp(hit->word, "set") == 0) {
        rc = rest.compare(0, 4, "kova") == 0 ? runhost("set", rest) : error(198);
    } else if (std::strcmp(hit->word, "talvo") == 0) {
        if (blank(rest)) return 0;
        std::string word = rest.substr(0, rest.find(' '));
        if (word.size() > 32) word.resize(32);
        const std::size_t sp = rest.find(' ');
        rc = runhost(word, sp == std::string::npos ? "" : rest.substr(sp + 1));
    } else {
        rc = runhost(hit->command, rest);
    }
    if (rc) {
        if (skip) skip_to_end();
        if (close) closebanner();
    }
    return rc;
}

// The word a line begins with, when it is `kova` or `help` alone.
bool hostline(const std::string& l, bool* skipfirst) {
    const std::size_t b = l.find_first_not_of(" \t");
    if (b == std::string::npos) return false;
    if (l[b] == '#') {
        *skipfirst = true;
        return true;
    }
    for (const char* w : {"kova", "help"}) {
        const std::size_t n = std::strlen(w);
        if (l.compare(b, n, w) == 0 && (b + n == l.size() || l[b + n] == ' ' || l[b + n] == '\t')) {
            *skipfirst = std::strcmp(w, "kova") == 0;
            return true;
        }
    }
    return false;
}

int doaline(const std::string& line, bool skip, bool close) {
    bool skipfirst = false;
    if (hostline(line, &skipfirst)) return doappline(line, skipfirst, skip, close);
    std::string rest = line;
    int rc = 0;
    while (!blank(rest)) {
        if (++fcnuse.m_sysclock > 2147483645) m_resetclock();
        kovarun.kova_state = 1;
        m_token0(rest.c_str());
        const int crc = cc_compile();
        if (crc < 0) break;
        if (crc) {
            rc = breakpending() ? 1 : 3000;
            break;
        }
        spoutflush();
        rest = ktok.m_token == kTokEol ? std::string() : std::string(m_tokstart());
        kovarun.kova_state = 3;
        rc = ixeq();
        spoutflush();
        kovarun.kova_state = 1;
        if (rc) {
            if (breakpending()) rc = 1;
            break;
        }
    }
    if (rc) {
        if (skip) skip_to_end();
        if (close) closebanner();
    }
    m_dropoldfcns();
    return rc;
}

void cleanup() {
    freepgm();
    kovarun.kova_state = -1;
}

int kovacmd13(int form, const std::string& text) {
    if (!cmdloop.procflg) return 0;
    ktok.m_mayreadcons = form == 1;
    ktok.m_abort_on_end = 0;
    try {
        return doaline(text, false, false);
    } catch (const kova_talvo_exit& e) {
        cleanup();
        if (form == 3) errline("<istmt> incomplete\n");
        return e.rc;
    }
}

int kovacmd24(int form) {
    if (!cmdloop.procflg) {
        skip_to_end();
        return 0;
    }
    if (!pgmrun.runprog && outlevs.s_outlev <= 2) {
        markup("{hline 49} kova (type {cmd:end} to exit) {hline}\n", 1);
        banner_open = true;
    }
    ktok.m_mayreadcons = ktok.m_abort_on_end = 1;
    bool nl = false;
    for (;;) {
        try {
            std::string l;
            const int g = getaline(&l, nl);
            if (g == 1) {
                closebanner();
                return 0;
            }
            if (g == 2 && breakpending()) {
                // A break ended the reading of the block's lines (a do-file
                // stops at a break): it is a break, not a missing end.
                closebanner();
                return breakcode();
            }
            if (g == 2) {
                if (banner_open && pgmrun.dofilep && !pgmrun.runprog) {
                    outlev_keeper keep;
                    outlevs.c_outlev = 1;
                    newline();
                }
                closebanner();
                errline("unexpected end of file (end statement missing)\n");
                return 612;
            }
            const int rc = doaline(l, form == 4, form == 4);
            nl = true;
            if (rc == 0) continue;
            if (form == 4) return rc;
            if (rc == 1) markup("{err}{hline 2}Break{hline 2}\n", 3);
            char msg[64];
            std::snprintf(msg, sizeof msg, "{search r(%d):r(%d);}\n", rc, rc);
            markup(msg, 2);
        } catch (const kova_talvo_exit& e) {
            cleanup();
            if (form == 4) skip_to_end();
            closebanner();
            return e.rc;
        }
    }
}

// A `kova` line whose first word is one of the subcommand words runs that
// subcommand (kova describe, kova clear, kova mlib index): the word must be
// followed by nothing or by a blank and something other than an operator,
// so that a statement on a variable of such a name (d = 1, q[2], d') stays
// a statement.
bool subcmdline(const std::string& text) {
    std::size_t e = 0;
    while (e < text.size() && (std::isalnum(static_cast<unsigned char>(text[e])) || text[e] == '_')) ++e;
    if (e == 0 || std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    const std::string w = text.substr(0, e);
    const bool known = std::any_of(std::begin(kAppWords), std::end(kAppWords),
                                   [&w](const appword& a) { return cmdcmp(w.c_str(), a.word, a.min); });
    if (!known) return false;
    if (e < text.size() && text[e] != ' ' && text[e] != '\t') return false;
    const std::size_t next = text.find_first_not_of(" \t", e);
    return next == std::string::npos || std::strchr("=[(.';:+-/^&|<>!\\#?", text[next]) == nullptr;
}

int kovacmd_u() {
    kovarun.kova_state = 1;
    trimtokwhite();
    const char* p = wheretok();
    std::string text = p ? p : "";
    const std::size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return kovacmd24(2);
    if (text[b] == ':') {
        const std::string after = text.substr(b + 1);
        if (blank(after)) return kovacmd24(4);
        kovarun.kova_cmdtype = 3;
        return kovacmd13(3, after);
    }
    kovarun.kova_cmdtype = 1;
    if (cmdloop.procflg && subcmdline(text.substr(b))) return doappline(text.substr(b), false, false, false);
    return kovacmd13(1, text.substr(b));
}

int kovacmd() {
    if (kovarun.kova_unusable) return error(909);
    init_m_libpath();
    const kova_state_saved s = save_kova_state();
    // Code in an ado-file being loaded compiles without strict mode (the
    // state kept above brings the setting back).
    if (!adoload.not_autoload) kovaset.m_strict = 0;
    // Block lines are read into the command-line buffer: its text comes back.
    const std::string cmdline = curcmd.console;
    ++kovarun.kova_xeq_depth;
    int rc = 0;
    try {
        rc = kovacmd_u();
    } catch (...) {
        restore_kova_state(s);
        throw;
    }
    restore_kova_state(s);
    std::snprintf(curcmd.console, static_cast<std::size_t>(curcmd.conslen), "%s", cmdline.c_str());
    dataset.i_nvar = dataset.nvar;
    return rc;
}

}  // namespace

int kovaxeq(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    if (!*text) return 0;
    if (std::strlen(text) > 197) return error(1004);
    tokholddf hold;
    borrow_gettok(&hold);
    std::string saved = curcmd.console;
    std::snprintf(curcmd.console, static_cast<std::size_t>(curcmd.conslen), ":%s", text);
    settok(curcmd.console);
    const int rc = kovacmd();
    std::snprintf(curcmd.console, static_cast<std::size_t>(curcmd.conslen), "%s", saved.c_str());
    return_gettok(&hold);
    return rc;
}

void register_builtins_kova(builtin_binder& b) {
    b.bind("kovacmd", kovacmd);
    ktok.m_contline = contline;
}

}  // namespace talvo
