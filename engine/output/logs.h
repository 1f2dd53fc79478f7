// Logs and the command log: the `log` and `cmdlog` commands, the records of
// open logs (the main log and any number of named logs kept in the
// named-object store), the blocks written when a log is opened, paused,
// resumed or closed, their r() results, and the writing of typed command
// lines to the command log. The copying of output into logs is the results
// stream's work; this module attaches and detaches log files there.
#pragma once
#include <cstdint>

namespace talvo {

class builtin_binder;

// The record of a log, stored whole (540 bytes) for a named log.
struct logdf {
    std::int32_t fd;         // open descriptor; 0 when closed
    unsigned char type;      // 0 text, 1 markup
    unsigned char on;        // 1 while output is copied, 0 while paused
    char path[499];          // the file as opened (absolute)
    char name[33];           // the log's name; empty for the main log
};
static_assert(sizeof(logdf) == 540, "a stored log record is 540 bytes");

// The logs of the run: the main log, the command log and the default type.
// Named logs live in the named-object store.
struct logsdf {
    logdf log_m = {};                 // the main log
    // The command log.
    std::int32_t cmdlog_fd = 0;       // 0 when closed
    unsigned char cmdlog_on = 0;
    char cmdlog_finame[500] = "";
    unsigned char cmdlognoerr = 1;    // 1 while writes succeed
    // The default log type (set logtype): 1 text, anything else markup.
    int talvo_log_default = 2;
    // The line end written after each line of a text file: a line feed,
    // or a carriage return after set eolchar mac in the program with windows.
    char eolchar[3] = "\n";
    int szeolchar = 1;
};
extern logsdf logs;

// The writers' names for the line end in force.
inline const char (&eolchar)[3] = logs.eolchar;
inline const int& szeolchar = logs.szeolchar;

// Modes of the opening functions.
inline constexpr int kLogModeNew = 0;
inline constexpr int kLogModeReplace = 1;
inline constexpr int kLogModeAppend = 2;

// log (flag 0) and cmdlog (flag 1). r() is cleared first. A return code.
int logcmd(int cmdlogflag);
// The subcommands query, off, on and close (and the report with no word).
int logmanip(int cmdlogflag);

// Opens a log file into the record and attaches it to the results stream:
// 0, 604 (already open), 603 (the stream refused it), 950 (no room in the
// store for a named log) or the code of the failed open. Messages unless
// quiet (the open's own message follows its flags).
int log_logusing(const char* path, int mode, logdf* log, int markup, int typegiven, int quiet);
int cmdlog_logusing(const char* path, int mode, int quiet);
// 0 or 606 / 607.
int log_logclose(logdf* log, int quiet);
int cmdlog_logclose(int quiet);
int log_logonoff(logdf* log, int on, int quiet);
int cmdlog_logonoff(int on, int quiet);
// Flushes the results stream, then attaches (on) or detaches the log's
// descriptor; nonzero when the stream refuses.
int turnlogonoff(logdf* log, int on);
// Copies the stored record of a named log: 0, or 111 after "log <name> not
// found".
int findlog(const char* name, logdf* out);
// Stores a changed named-log record back: 0 or 111 likewise. The main log
// needs no storing.
int updatelog(const logdf* log);
// 0, or 606 (log) / 607 (command log) with the standard message.
int checkopen(const logdf* log, int cmdlogflag);
// The block of lines describing a log (verb null: the query form); rule -1
// puts a rule before it, 1 after it, 0 none.
void logmsg(const logdf* log, const char* verb, int rule);
void cmdlogmsg(const char* verb);
// "(closed)", or the path, ", " and "on" or "off", into buf (>= 510 bytes).
char* log_logquery(const logdf* log, char* buf);
// r(filename), r(status) and r(type) of an open log (or the command log).
void setretvals(const logdf* log, int cmdlogflag);

// Reports, at the error level, every open log (main, named or command log)
// whose file stopped taking output (a full disk, a file-size limit, a pipe
// whose reader went away), and closes it: once per log. Run after every
// command, whose outcome the answer becomes: 693 when a log failed, else 0.
int log_check_writes();

// Writes a typed command line to the command log when it is open and on.
void cmdlog_write(const char* line);
void cmdlog_write_init();
void cmdlog_flush();

void register_builtins_logs(builtin_binder& b);

}  // namespace talvo
