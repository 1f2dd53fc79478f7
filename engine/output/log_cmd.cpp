// The log and cmdlog commands: opening, pausing, resuming, closing and
// querying the main log, named logs and the command log, the message blocks
// that mark those events in the results, r() of the commands, the parse of
// the translate subcommands (log translate|texman|html|webhtml), and the
// writing of typed lines to the command log.
#include "engine/output/logs.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/clock.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/pathlayer.h"
#include "engine/core/base/results.h"
#include "engine/core/base/workdir.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/file_open.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/net/path_suffix.h"
#include "engine/output/errmsg.h"
#include "engine/output/log_translate.h"
#include "engine/output/output.h"
#include "engine/output/talvo_write.h"
#include "engine/output/tml_stream.h"

namespace talvo {

// Runs the log and cmdlog commands and keeps their state. The main log lives in logs.log_m, the
// command log in the cmdlog fields of logs, and a named log as a record in the dm store. logcmd
// reads the subcommand and hands it to the using, translate or manipulation code, which then
// prints a message block and sets r(). Named logs are worked on as stack copies, so a change to
// one has to be written back with updatelog. An fd of 0 means closed for both kinds of log, and
// turnlogonoff ties a log to the results stream or unties it.
logsdf logs;

namespace {

// Prints text at an output level and puts the former level back.
void say(int level, const char* text, bool markup = false) {
    // The former level is put back by hand at the end, so an early return added here would leave
    // later output at the wrong level.
    const unsigned char old = outlevs.c_outlev;
    outlevs.c_outlev = static_cast<unsigned char>(level);
    if (markup)
        spouttml(text);
    else
        spout21(text);
    outlevs.c_outlev = old;
}

// Serves as the return code of commands whose work is already done: 1 when a break is pending,
// else 0.
int breakflag() { return breakpending() ? 1 : 0; }

// The error message of rc unless quiet; rc.
int refuse(int rc, int quiet) {
    // Quiet suppresses only the message; callers still get the code and have to act on it.
    if (!quiet) error(rc);
    return rc;
}

// The file name made absolute and "~" expanded, into buf (500 bytes).
void full_path(const char* path, char* buf, std::size_t size) {
    stccpy(buf, path, size);
    pfilewcd(buf, size);
    prochome(buf, size, 1);
}

unsigned open_flags(int mode, int quiet) {
    // A new log sets neither replace nor append, which leaves an existing file of that name for
    // tv_open to judge.
    unsigned f = kOpenWrite;
    if (mode == kLogModeReplace) f |= kOpenReplace;
    if (mode == kLogModeAppend) f |= kOpenAppend;
    if (quiet) f |= kOpenQuiet;
    return f;
}

// The mode from the options replace (whole word) and append.
int using_mode() {
    // Replace is tested first, so it wins when both options are given.
    if (workopt("replace", 7, 0)) return kLogModeReplace;
    if (workopt("append", 6, 0)) return kLogModeAppend;
    return kLogModeNew;
}

// Parses "using filename [, options]" at the tokenizer position: a file
// name and options, nothing else.
int parse_using() {
    return parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                  .uable = perm_required, .wable = perm_notallowed, .wgtable = perm_notallowed,
                  .opable = perm_allowed});
}

int cmdlog_using() {
    const int mode = using_mode();
    if (const int rc = chkopt(); rc != 0) return rc;
    // Works on usingfile.filesp, so it has to run before that name is passed on in the next step.
    dflttype("txt");
    if (const int rc = cmdlog_logusing(usingfile.filesp, mode, 0); rc != 0) return rc;
    cmdlogmsg("opened");
    setretvals(nullptr, 1);
    return 0;
}

// A type option: 1 given, 0 given negated, -1 absent.
int typeopt(const char* name) { return findopt(name, 1, -1); }

int log_using() {
    if (const int rc = parse_using(); rc != 0) return rc;
    // With vernum below 700, "log using x, noproc" opens the command log; cmdlog_using goes on
    // with the line already parsed here.
    if (verstate.vernum < 700 && workopt("noproc", 6, 0)) return cmdlog_using();
    outlevs.c_outlev = 1;
    int markup = 0, typegiven = 1;
    // The default decides which type option is looked up first and what holds when neither is
    // given. With a default of 1, "notmcl" gives text and "notext" gives markup; typegiven stays 1
    // in both cases, so the file suffix cannot override the choice.
    if (logs.talvo_log_default == 1) {
        if (const int v = typeopt("tmcl"); v >= 0) {
            markup = v;
        } else if (const int w = typeopt("text"); w >= 0) {
            markup = !w;
        } else {
            markup = 0;
            typegiven = 0;
        }
    } else {
        if (const int v = typeopt("text"); v >= 0) {
            markup = !v;
        } else if (const int w = typeopt("tmcl"); w >= 0) {
            markup = w;
        } else {
            markup = 1;
            typegiven = 0;
        }
    }
    char name[33] = "";
    findargasis("name", 4, name, sizeof name);
    // Read straight after the name lookup, because lastio tells whether the option just searched
    // for was given.
    const bool named = optl.lastio != 0;
    const int mode = using_mode();
    if (const int rc = chkopt(); rc != 0) return rc;

    // A named log is built in this local record; log_logusing saves a copy of it in the dm store,
    // so nothing may keep a pointer to rec. Without a name, log stays on the main log.
    logdf rec{};
    logdf* log = &logs.log_m;
    if (named) {
        // The argument without surrounding blanks.
        std::string nm(name);
        const auto b = nm.find_first_not_of(' ');
        const auto e = nm.find_last_not_of(' ');
        nm = b == std::string::npos ? std::string() : nm.substr(b, e - b + 1);
        if (const int rc = chkname(nm.c_str(), 1); rc != 0) return rc;
        stccpy(rec.name, nm.c_str(), sizeof rec.name);
        log = &rec;
    }
    // The suffix follows the type chosen so far, so that the suffix test in log_logusing agrees
    // with it: "log using run" with markup 1 becomes run.tmcl, which is again read as markup.
    dflttype(markup ? "tmcl" : "log");
    if (const int rc = log_logusing(usingfile.filesp, mode, log, markup, typegiven, 0); rc != 0) return rc;
    // Comes after the log is attached to the results stream, so the opening block is also written
    // to the new log.
    logmsg(log, "opened", -1);
    setretvals(log, 0);
    return 0;
}

bool is_off(const std::string& w) { return cmdcmp(w.c_str(), "off", 2) != 0; }
// Compared in full, unlike off and close, which go through cmdcmp.
bool is_on(const std::string& w) { return w == "on"; }
bool is_close(const std::string& w) { return cmdcmp(w.c_str(), "close", 1) != 0; }

// The report of `cmdlog` alone or `cmdlog query`.
void cmdlog_report() {
    say(1, "    cmdlog:  ");
    // The name stays in cmdlog_finame after closing, so the descriptor and not the name tells
    // whether a log is open.
    if (logs.cmdlog_fd != 0) {
        say(0, logs.cmdlog_finame);
        say(0, ", ");
        say(0, logs.cmdlog_on ? "on" : "off");
    } else {
        say(0, "(closed)");
    }
    say(0, "\n");
}

int cmdlog_manip(const std::string& word) {
    // Nothing may follow the word, because there is just one command log and it has no name.
    if (gettok(prsestd)[0] != '\0') return error(198);
    if (const int rc = checkopen(nullptr, 1); rc != 0) return rc;
    if (is_off(word)) {
        // The message is printed only on a real change; if the log is already paused,
        // cmdlog_logonoff says so itself.
        if (logs.cmdlog_on) cmdlogmsg("paused");
        cmdlog_logonoff(0, 0);
    } else if (is_on(word)) {
        // Remembered before the switch, since afterwards cmdlog_on is 1 either way.
        const bool was = logs.cmdlog_on != 0;
        cmdlog_logonoff(1, 0);
        if (!was) cmdlogmsg("resumed");
    } else {
        cmdlogmsg("closed");
        cmdlog_logclose(0);
    }
    // After a close this sets nothing, because cmdlog_fd is 0 by then.
    setretvals(nullptr, 1);
    return breakflag();
}

// Reads a file name token; false (with 198) when there is none.
bool read_name(char* dest) {
    if (gettokfn(dest) != 0) return false;
    return dest[0] != '\0';
}

// log translate|texman|html|webhtml: the source and target names, the
// options, the default suffixes, then the translation into the target file.
int logtrans(int kind) {
    char src[500], tgt[500];
    if (!read_name(src)) return error(198);
    // A comma or the end of the line here means that no target was named, and the target is then
    // derived from the source name.
    const char next = *peektok_chr();
    if (next != ',' && next != '\0') {
        if (!read_name(tgt)) return error(198);
    } else {
        // Without this test "log translate run.tmcl" would take run.tmcl as its target too. A bare
        // "run" is fine: the suffixes added below make it run.tmcl and run.log, or run.html for
        // the HTML kinds.
        if (!pathgetsuffix(src, sizeof src).empty()) {
            spoutat(3, "must specify file to be written if source has .suffix\n");
            return 198;
        }
        std::strcpy(tgt, src);
    }
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .uable = perm_notallowed, .wable = perm_notallowed,
                              .opable = perm_allowed}); rc != 0) return rc;
    const bool replace = findopt("replace", 7, 0) == 1;
    texmanopts o;
    o.kind = kind;
    o.linelen = findopta("ll", 2, 79);
    o.book = findopt("book", 4, 0) == 1;
    // For plain text these options are not looked up at all, because log_translate takes nothing
    // but a line length.
    if (kind != kTransText) {
        o.yebf = findopt("yebf", 4, 0) == 1;
        o.whbf = findopt("whbf", 4, 0) == 1;
    }
    if (kind == kTransTexman) o.links = findopt("links", 4, 0) == 1;
    if (kind == kTransWebhtml) {
        char a[500];
        findargasis("helpcgi", 7, a, sizeof a);
        // lastio belongs to the findargasis call just before it, so each test has to stay next to
        // its lookup.
        if (optl.lastio) o.helpcgi = std::string(a).substr(0, 498);
        findargasis("searchcgi", 9, a, sizeof a);
        if (optl.lastio) o.searchcgi = std::string(a).substr(0, 498);
    }
    if (const int rc = chkopt(); rc != 0) return rc;
    // The default of 79 lies inside the accepted range of 40 to 255, so only a given ll can fail
    // here.
    if (const int rc = chkrange("ll", o.linelen, 40, 255); rc != 0) return rc;

    // default suffixes, then "~"
    const bool html = kind == kTransHtml || kind == kTransWebhtml;
    // dflttype works on usingfile.filesp, so each name is passed through that field in turn and
    // copied back. The field holds the target name afterwards.
    stccpy(usingfile.filesp, src, sizeof usingfile.filesp);
    dflttype("tmcl");
    stccpy(src, usingfile.filesp, sizeof src);
    stccpy(usingfile.filesp, tgt, sizeof usingfile.filesp);
    dflttype(html ? "html" : "log");
    stccpy(tgt, usingfile.filesp, sizeof tgt);
    prochome(src, sizeof src, 1);
    prochome(tgt, sizeof tgt, 1);

    const int sfd = tv_open(src, 0);
    // tv_open answers a negated error code on failure, which is turned positive for the caller.
    if (sfd < 0) return -sfd;
    const int tfd = tv_open(tgt, kOpenWrite | (replace ? kOpenReplace : 0));
    if (tfd < 0) {
        // The source is already open at this point and has to be closed on this way out as well.
        tv_close(sfd);
        return -tfd;
    }
    const int rc = kind == kTransText ? log_translate(sfd, tfd, o.linelen) : log_texman(sfd, tfd, o);
    tv_close(sfd);
    tv_close(tfd);
    // After a break the target is only partly written, so it is erased, once both descriptors are
    // closed.
    if (rc == 1) {
        apple_erase(tgt);
        return 1;
    }
    if (rc == 693) return fierr(693, tgt);
    if (rc != 0) return error(rc);
    spoutat(1, "(file ", tgt, " written)\n");
    return 0;
}

// The state of the main log and of the command log in the status fields
// of a program with windows: "log on (text)", "log off (tmcl)" ..., empty
// when closed.
void show_log_status() {
    auto* show = frontend().setstatwintext;
    if (!show) return;
    // Just the main log is shown; named logs have no field here. An empty text clears the field of
    // a closed log.
    const logdf& m = logs.log_m;
    std::string t;
    if (m.fd != 0) t = std::string(m.on ? "log on (" : "log off (") + (m.type == 1 ? "tmcl" : "text") + ")";
    show(1, t.c_str());
    show(2, logs.cmdlog_fd == 0 ? "" : logs.cmdlog_on ? "cmdlog on" : "cmdlog off");
}

// --- the commands -------------------------------------------------------------------

int logcmd_run(int cmdlogflag) {
    retval_clear();
    tokposdf pos;
    // The position is kept because the parsers called below read the line from its start: parse
    // needs to see "using" again, and logmanip reads the subcommand itself.
    stattok(&pos);
    if (std::strcmp(gettok(prsestd), "using") == 0) {
        resettok(&pos);
        if (cmdlogflag) {
            if (const int rc = parse_using(); rc != 0) return rc;
            return cmdlog_using();
        }
        return log_using();
    }
    // The translators of markup files.
    if (!cmdlogflag) {
        const std::string w = tokstate.token;
        // A word matches when it is a prefix of the full name with at least min letters. "tr" and
        // "transl" both mean translate, while texman, html and webhtml have a minimum equal to
        // their length and must be written out.
        const auto abbrev = [&](const char* full, std::size_t min) {
            return w.size() >= min && w.size() <= std::strlen(full) && std::strncmp(full, w.c_str(), w.size()) == 0;
        };
        if (abbrev("translate", 2)) return logtrans(kTransText);
        if (abbrev("texman", 6)) return logtrans(kTransTexman);
        if (abbrev("html", 4)) return logtrans(kTransHtml);
        if (abbrev("webhtml", 7)) return logtrans(kTransWebhtml);
    }
    resettok(&pos);
    return logmanip(cmdlogflag);
}

// The log named by the word that may come next, which must end the line:
// read into rec, *log then points at it; no word leaves *log as it is.
int named_log(logdf* rec, logdf** log) {
    const std::string nm = gettok(prsestd);
    if (nm.empty()) return 0;
    if (const int rc = chkname(nm.c_str(), 1); rc != 0) return rc;
    if (const int rc = findlog(nm.c_str(), rec); rc != 0) return rc;
    if (gettok(prsestd)[0] != '\0') return error(198);
    *log = rec;
    return 0;
}

}  // namespace

// The status fields are refreshed after each run, failed ones included, so the inner functions may
// return early without doing it.
int logcmd(int cmdlogflag) {
    const int rc = logcmd_run(cmdlogflag);
    show_log_status();
    return rc;
}

// Handles query, off, on and close. The order of message and switch matters: a pause or close is
// announced while the log still receives output, a resume only after it does so again, so that the
// log file itself holds these blocks.
int logmanip(int cmdlogflag) {
    const std::string word = gettok(prsestd);
    if (word.empty() || word == "query") {
        if (cmdlogflag) {
            if (gettok(prsestd)[0] != '\0') return error(198);
            cmdlog_report();
            setretvals(nullptr, 1);
            return breakflag();
        }
        // Query with a name reads a copy into rec; the main log is used directly.
        logdf rec{};
        logdf* log = &logs.log_m;
        if (word == "query")
            if (const int rc = named_log(&rec, &log); rc != 0) return rc;
        if (log->fd != 0)
            logmsg(log, nullptr, 0);
        else
            say(1, "(closed)\n");
        setretvals(log, 0);
        return breakflag();
    }
    if (!is_off(word) && !is_on(word) && !is_close(word)) {
        say(3, (word + " invalid\n").c_str());
        return 198;
    }
    // Old do-files closed their command logs with log.
    if (!cmdlogflag && verstate.vernum < 700 && logs.log_m.fd == 0 && logs.cmdlog_fd != 0) cmdlogflag = 1;
    if (cmdlogflag) return cmdlog_manip(word);

    logdf rec{};
    logdf* log = &logs.log_m;
    if (const int rc = named_log(&rec, &log); rc != 0) return rc;
    if (const int rc = checkopen(log, 0); rc != 0) return rc;
    if (is_off(word)) {
        if (log->on) logmsg(log, "paused", 1);
        // When log is a copy, the switch changes only that copy, and updatelog then carries the
        // new state to the stored record.
        if (const int rc = log_logonoff(log, 0, 0); rc != 0) return rc;
        updatelog(log);
    } else if (is_on(word)) {
        const bool was = log->on != 0;
        if (const int rc = log_logonoff(log, 1, 0); rc != 0) return rc;
        updatelog(log);
        if (!was) logmsg(log, "resumed", -1);
    } else {
        logmsg(log, "closed", 1);
        log_logclose(log, 0);
        // The name survives log_logclose, which clears fd, on and type only, so the stored record
        // can still be found and removed. Otherwise the name would stay taken and log_logusing
        // would refuse it with 604.
        if (log->name[0] != '\0')
            if (void* p = dmfind0(log->name, kDmLog)) dmrm(p);
    }
    setretvals(log, 0);
    return breakflag();
}

// --- opening and closing ---------------------------------------------------------------

int log_logusing(const char* path, int mode, logdf* log, int markup, int typegiven, int quiet) {
    // A named log counts as open when the store has a record of its name, the main log when its
    // descriptor is set. Both give 604.
    if (log->name[0] != '\0' ? dmfind0(log->name, kDmLog) != nullptr : log->fd != 0) return refuse(604, quiet);
    char buf[500];
    full_path(path, buf, sizeof buf);
    // Without a type option a known suffix decides, in any letter case: run.LOG becomes text even
    // when the default is markup. Other suffixes leave markup as passed in.
    if (!typegiven) {
        if (const char* dot = std::strrchr(buf, '.')) {
            std::string ext(dot + 1);
            for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (ext == "log") markup = 0;
            else if (ext == "tmcl") markup = 1;
        }
    }
    const int fd = tv_open(buf, open_flags(mode, quiet));
    if (fd < 0) return -fd;
    // fd and type have to be set before turnlogonoff, which reads both from the record.
    log->fd = fd;
    log->type = static_cast<unsigned char>(markup ? 1 : 0);
    stccpy(log->path, buf, sizeof log->path);
    log->on = 1;
    if (turnlogonoff(log, 1) != 0) {
        ::close(fd);
        log->fd = 0;
        log->on = 0;
        log->type = 0;
        if (!quiet) say(3, "tmcl refused log request -- log not opened\n");
        return 603;
    }
    // Saved last, so that the stored copy already holds fd, type, path and on. If saving fails,
    // the log is detached from the stream first, while the record still has its descriptor and
    // type, and then closed.
    if (log->name[0] != '\0' && dmsave(log->name, kDmLog, 0, log, sizeof *log) == nullptr) {
        turnlogonoff(log, 0);
        ::close(fd);
        log->fd = 0;
        log->on = 0;
        log->type = 0;
        return 950;
    }
    return 0;
}

int cmdlog_logusing(const char* path, int mode, int quiet) {
    // There is a single command log, so a second one is refused until the first is closed.
    if (logs.cmdlog_fd != 0) return refuse(604, quiet);
    char buf[500];
    full_path(path, buf, sizeof buf);
    const int fd = tv_open(buf, open_flags(mode, quiet));
    if (fd < 0) return -fd;
    logs.cmdlog_fd = fd;
    stccpy(logs.cmdlog_finame, buf, sizeof logs.cmdlog_finame);
    logs.cmdlog_on = 1;
    // Clears a failure left by an earlier command log; otherwise cmdlog_write would drop the lines
    // of this one.
    logs.cmdlognoerr = 1;
    return 0;
}

int log_logclose(logdf* log, int quiet) {
    if (log->fd == 0) return refuse(606, quiet);
    // Detached from the stream before the descriptor is closed, so that the stream does not write
    // to a number the system may hand out again. A paused log is already detached.
    if (log->on) turnlogonoff(log, 0);
    ::close(log->fd);
    log->fd = 0;
    log->on = 0;
    log->type = 0;
    show_log_status();
    return 0;
}

int cmdlog_logclose(int quiet) {
    if (logs.cmdlog_fd == 0) return refuse(607, quiet);
    ::close(logs.cmdlog_fd);
    logs.cmdlog_fd = 0;
    logs.cmdlog_on = 0;
    return 0;
}

int log_logonoff(logdf* log, int on, int quiet) {
    if (log->fd == 0) return refuse(606, quiet);
    // Setting the state it already has is no error: it gives a note and 0. Both sides are reduced
    // to true or false first, so any nonzero on counts as on.
    if ((log->on != 0) == (on != 0)) {
        if (!quiet) say(1, on ? "{txt}(log already on)\n" : "{txt}(log already off)\n", true);
        return 0;
    }
    // The flag is changed only after the stream has accepted, so a refusal leaves the record as it
    // was.
    if (turnlogonoff(log, on) != 0) {
        if (!quiet) say(3, "tmcl refused log request\n");
        return 603;
    }
    log->on = static_cast<unsigned char>(on ? 1 : 0);
    show_log_status();
    return 0;
}

int cmdlog_logonoff(int on, int quiet) {
    if (logs.cmdlog_fd == 0) return refuse(607, quiet);
    if ((logs.cmdlog_on != 0) == (on != 0)) {
        if (!quiet) say(1, on ? "{txt}(cmdlog already on)\n" : "{txt}(cmdlog already off)\n", true);
        return 0;
    }
    // No stream is involved: the flag alone makes cmdlog_write skip or record lines.
    logs.cmdlog_on = static_cast<unsigned char>(on ? 1 : 0);
    return 0;
}

// Attaches the log to the results stream or detaches it, without touching log->on, which the
// callers keep. Nonzero means refused, as it also is without a results stream.
int turnlogonoff(logdf* log, int on) {
    if (!tmlstreams.tml_reswin) return 1;
    // Pending output is flushed under the old state, so that text written before the switch does
    // not fall on the wrong side of it.
    tmlflush(tmlstreams.tml_reswin);
    const int op = on ? 1 : 2;
    // A markup log takes what goes into the stream, a text log what comes out of it rendered. The
    // type must therefore be the same when detaching as when attaching.
    return log->type ? tmlset_log_input(tmlstreams.tml_reswin, log->fd, op) : tmlset_log_output(tmlstreams.tml_reswin, log->fd, op);
}

// --- records ----------------------------------------------------------------------------

int findlog(const char* name, logdf* out) {
    // The caller gets a copy, so a change to it reaches the store only through updatelog.
    const void* p = dmfind0(name, kDmLog);
    if (!p) {
        say(3, (std::string("log ") + name + " not found\n").c_str());
        return 111;
    }
    std::memcpy(out, p, sizeof *out);
    return 0;
}

int updatelog(const logdf* log) {
    // The main log has an empty name and is changed in place, so there is nothing to copy back.
    if (log->name[0] == '\0') return 0;
    void* p = dmfind0(log->name, kDmLog);
    if (!p) {
        say(3, (std::string("log ") + log->name + " not found\n").c_str());
        return 111;
    }
    std::memcpy(p, log, sizeof *log);
    return 0;
}

int checkopen(const logdf* log, int cmdlogflag) {
    // log is not looked at for the command log, so callers may pass null there.
    if (cmdlogflag) return logs.cmdlog_fd == 0 ? error(607) : 0;
    return log->fd == 0 ? error(606) : 0;
}

// --- messages and results ----------------------------------------------------------------

void logmsg(const logdf* log, const char* verb, int rule) {
    // Nothing is shown at this level, though the log operation around the call still goes ahead.
    if (outlevs.s_outlev >= 3) return;
    const unsigned char old = outlevs.c_outlev;
    // A rule of -1 draws the line above the block (opened, resumed), 1 below it (paused, closed),
    // 0 none. The lines thus frame the logged text from the outside.
    if (rule == -1) say(1, "{txt}{.-}\n", true);
    say(1, "       log:  ");
    say(0, log->path);
    if (!verb) {
        say(0, ", ");
        say(0, log->on ? "on" : "off");
    }
    say(0, "\n");
    say(1, "  log type:  ");
    say(0, log->type ? "tmcl" : "text");
    say(0, "\n");
    if (verb) {
        // Right-aligns the verb so that the values line up with those of the lines above: "paused"
        // has 6 letters and gets 1 blank, which with " on:  " makes 13 characters, as many as "
        // log type:  ". A verb of 7 letters or more gets no padding.
        const int pad = 7 - static_cast<int>(std::strlen(verb));
        std::string label(pad > 0 ? static_cast<std::size_t>(pad) : 0, ' ');
        label += verb;
        label += " on:  ";
        say(1, label.c_str());
        timerecdf t;
        gettime(&t, 1);
        char when[64];
        std::snprintf(when, sizeof when, "%s, %02d:%02d:%02d\n", wdate(t).c_str(), static_cast<int>(t.hour),
                      static_cast<int>(t.minute), static_cast<int>(t.second));
        say(0, when);
    }
    if (rule == 1) say(1, "{txt}{.-}\n", true);
    outlevs.c_outlev = old;
}

void cmdlogmsg(const char* verb) {
    const std::string text = std::string("(cmdlog ") + logs.cmdlog_finame + " " + verb + ")\n";
    say(1, text.c_str());
}

// buf needs room for 510 bytes, the limit given to snprintf.
char* log_logquery(const logdf* log, char* buf) {
    if (log->fd == 0)
        std::strcpy(buf, "(closed)");
    else
        std::snprintf(buf, 510, "%s, %s", log->path, log->on ? "on" : "off");
    return buf;
}

void setretvals(const logdf* log, int cmdlogflag) {
    if (cmdlogflag) {
        // A closed log leaves r() without results, which is why the calls after a close add
        // nothing.
        if (logs.cmdlog_fd == 0) return;
        retval_set_local("filename", logs.cmdlog_finame);
        retval_set_local("status", logs.cmdlog_on ? "on" : "off");
        retval_set_local("type", "text");
        return;
    }
    if (!log || log->fd == 0) return;
    retval_set_local("filename", log->path);
    retval_set_local("status", log->on ? "on" : "off");
    retval_set_local("type", log->type ? "tmcl" : "text");
}

// --- the command log -------------------------------------------------------------------

void cmdlog_write(const char* line) {
    // Lines run below the level being shown are not recorded.
    if (outlevs.c_outlev < outlevs.s_outlev) return;
    if (logs.cmdlog_fd == 0 || !logs.cmdlog_on || !logs.cmdlognoerr) return;
    const char* p = line;
    while (*p == ' ') ++p;
    // The cmdlog commands themselves are not recorded.
    if (std::strncmp(p, "cmdlog", 6) == 0 && (p[6] == ' ' || p[6] == '\0')) return;
    // Blanks were skipped for the test only; the line is recorded with its indentation, followed
    // by the line end.
    std::string out(line);
    out.append(eolchar, static_cast<std::size_t>(szeolchar));
    const long n = static_cast<long>(out.size());
    // A short write counts as a failure too. Later lines are then dropped until log_check_writes
    // closes the log or cmdlog_write_init sets the flag again.
    if (talvo_write(logs.cmdlog_fd, out.data(), n) != n) logs.cmdlognoerr = 0;
}

void cmdlog_write_init() { logs.cmdlognoerr = 1; }

// Closes the logs whose writes failed and reports each of them; 693 if there was one, else 0.
// Paused logs are passed over until they are on again.
int log_check_writes() {
    int rc = 0;
    const auto failed = [](const logdf& l) { return l.fd != 0 && l.on && tml_log_failed(tmlstreams.tml_reswin, l.fd); };
    const auto report_closed = [](const char* what, const char* path) {
        say(3, (std::string(what) + " " + path + " could not be written; it has been closed\n").c_str());
    };
    if (tmlstreams.tml_reswin) {
        // Copies are collected first, because closing a named log removes its record, which must
        // not happen during the walk with dmnext. The copy also keeps the path for the message.
        std::vector<logdf> bad;
        if (failed(logs.log_m)) bad.push_back(logs.log_m);
        for (void* p = dmnext(nullptr, nullptr, kDmLog, nullptr); p; p = dmnext(p, nullptr, kDmLog, nullptr))
            if (failed(*static_cast<const logdf*>(p))) bad.push_back(*static_cast<const logdf*>(p));
        for (logdf& l : bad) {
            // Closed first, so that the message does not go to it.
            if (l.name[0] == '\0') {
                log_logclose(&logs.log_m, 1);
            } else {
                log_logclose(&l, 1);
                if (void* p = dmfind0(l.name, kDmLog)) dmrm(p);
            }
            report_closed("log file", l.path);
            rc = 693;
        }
    }
    if (logs.cmdlog_fd != 0 && !logs.cmdlognoerr) {
        cmdlog_logclose(1);
        // The name can still be printed, since cmdlog_logclose leaves it in place.
        report_closed("command log file", logs.cmdlog_finame);
        rc = 693;
    }
    return rc;
}

// Nothing to do, as cmdlog_write hands each line to talvo_write at once.
void cmdlog_flush() {}

void register_builtins_logs(builtin_binder& b) { b.bind("logcmd", logcmd); }

}  // namespace talvo
