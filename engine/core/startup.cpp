// One run of the program: options, the numbered start-up states, the profile
// do-files and first command, the main loop, and the orderly end.
#include "engine/core/startup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/exit_signals.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/prefs.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/safemalloc.h"
#include "engine/core/base/settings.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/leapsec_reader.h"
#include "engine/core/levels.h"
#include "engine/core/review.h"
#include "engine/core/settings/data_memory.h"
#include "engine/core/settings/set_values.h"
#include "engine/core/sysdirs.h"
#include "engine/data/file_open.h"
#include "engine/expr/expr_buffers.h"
#include "engine/files/preserve.h"
#include "engine/files/stfile.h"
#include "engine/graph/graph_hooks.h"
#include "engine/graph/legacy/legacy_using.h"
#include "engine/kova/kova_startup.h"
#include "engine/lang/scratch_pool.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/net/proxy.h"
#include "engine/net/update_sign.h"
#include "engine/net/update_site.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

startupdf startup;
procenvdf procenv;

namespace {

constexpr std::size_t kMaxFirstCommand = 999;

const char kUsage[] =
    "\n"
    "talvo-px:  usage:  talvo-px [-h -k# -m# -v# -p# -c -q -s -b] [\"talvo command\"]\n"
    "        where:\n"
    "             -h      show this display\n"
    "             -k#     set data memory to #k, default is 1024\n"
    "             -m#     set data memory to #m, -m1 same as -k1024\n"
    "             -v#     set maximum number of variables to #, 2048 to 32767\n"
    "             -p#     processors while starting, only -p1; after start-up\n"
    "                     -set processors- chooses them\n"
    "             -c      use a comma as the decimal point\n"
    "             -q      suppress logo, initialization messages\n"
    "             -s      \"batch\" mode creating .tmcl log\n"
    "             -b      \"batch\" mode creating .log file\n"
    "\n"
    "        Notes:\n"
    "             xtalvo-px is the command to launch the GUI version of Talvo/PX\n"
    "             talvo-px  is the command to launch the console version of Talvo/PX\n"
    "\n"
    "             -b is better than \"talvo-px < filename > filename\".\n";

const char kBanner[] =
    "{txt}\n"
    "  {hline 8}  Talvo 10.1   PX - Parallel Edition\n"
    "  {c -(} /\\ {c )-}  Interactive statistical data analysis\n"
    "  {hline 8}\n";

bool exiting = false;
bool editing_enabled = false;

void to_stderr(const char* text) {
    std::size_t n = std::strlen(text);
    while (n > 0) {
        ssize_t w = write(2, text, n);
        if (w <= 0) return;
        text += w;
        n -= static_cast<std::size_t>(w);
    }
}

// A whole number directly after the option letter.
bool optnumber(const char* s, long long* out) {
    if (*s == '\0') return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    if (*end != '\0' || errno == ERANGE || !(std::isdigit(static_cast<unsigned char>(*s)) || *s == '-' || *s == '+'))
        return false;
    *out = v;
    return true;
}

// Start-up notes (state 13).
void startup_notes() {
    lclwr("\nNotes:\n");
    int counter = 1;
    char line[160];
    std::snprintf(line, sizeof line, "(-m# option or -set memory-) %.2f MB allocated to data",
                  static_cast<double>(memlimits.totalmemory) / 1048576.0);
    note(&counter, line);
    std::snprintf(line, sizeof line, "(-v# option or -set maxvar-) %d maximum variables", memlimits.maxmaxvar);
    note(&counter, line);
    if (need_update_swap())
        note(&counter, "New executable previously downloaded; type -{talvo update swap}- to install");
    if (updatehooks.startup_note) updatehooks.startup_note(&counter);
    std::snprintf(line, sizeof line, "Command line editing %sabled", editing_enabled ? "en" : "dis");
    note(&counter, line);
    if (startup.nokbrd) note(&counter, "Talvo running in batch mode");
    std::string msg = athome("talvo.msg");
    if (FILE* f = std::fopen(msg.c_str(), "rb")) {
        newline();
        unsigned char carry = 0;
        char buf[511];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            tmlsend_genascii(&carry, tmlstreams.tml_cur, buf, static_cast<long>(n));
        std::fclose(f);
    }
}

// A profile do-file, when found: "running <path> ...", then "run" of it; a
// first command waiting in console (flag set) is kept meanwhile as the named
// object "0" and put back afterwards.
void run_profile_file(const char* name, int flag) {
    std::string path;
    if (!srchfile(name, path, 1) && !srchadofile(name, path)) return;
    if (flag) dmsave("0", kDmConsoleLine, 0, curcmd.console, std::strlen(curcmd.console) + 1);
    newline();
    spoutat(1, "running ", path.c_str(), " ...\n");
    std::snprintf(curcmd.console, static_cast<std::size_t>(curcmd.conslen), "run \"%s\"", path.c_str());
    doreq();
    settok(curcmd.console);
    if (flag) {
        void* saved = dmfind0("0", kDmConsoleLine);
        if (saved) {
            stccpy(curcmd.console, static_cast<const char*>(saved), static_cast<std::size_t>(curcmd.conslen));
            dmrm(saved);
        } else {
            curcmd.console[0] = '\0';
        }
        settok(curcmd.console);
    }
    newline();
}

// The install step ("talvo-px -u DIR [KEY]", started by the end of update
// swap from the running program kept as DIR/talvo-px.old): DIR/talvo-px.bin
// takes the place of DIR/talvo-px and is started, only when
// DIR/talvo-px.bin.sig verifies it with the key in KEY (else the shipped key
// of the installation). Returns only when it did not, after its message on
// standard error; the backup of the running program then goes back to its
// place.
void install_new_executable(const std::string& dir, const std::string& keyfile) {
    auto say = [](const std::string& text) {
        std::fprintf(stderr, "talvo-px: %s\n", text.c_str());
        std::fflush(stderr);
    };
    std::string folder = dir;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const std::string n = folder + procenv.exec_name, fresh = n + ".bin", backup = n + ".old";
    std::string key = keyfile;
    if (key.empty()) {
        get_talvo_dir();
        setsysdirs();
        key = shipped_update_key(sysdirs.sysdir_base);
    }
    struct stat st {};
    auto restore = [&] {
        if (::lstat(n.c_str(), &st) != 0 && ::lstat(backup.c_str(), &st) == 0) ::rename(backup.c_str(), n.c_str());
    };
    if (folder.empty() || verify_signature(fresh, fresh + ".sig", key, true) != 0) {
        say("the new executable " + fresh + " is not installed: no signature beside it verifies with the update key " +
            key);
        restore();
        return;
    }
    if (::rename(fresh.c_str(), n.c_str()) != 0 || ::chmod(n.c_str(), 0755) != 0) {
        say("Unable to rename " + fresh + " to " + n);
        restore();
        return;
    }
    ::unlink((fresh + ".sig").c_str());
    char* const args[] = {const_cast<char*>(n.c_str()), nullptr};
    ::execv(n.c_str(), args);
    say("the new executable " + n + " could not be started; start it yourself");
}

}  // namespace

std::uint64_t hexfloat_bits(const char* text) {
    const char* p = text;
    std::uint64_t sign = 0;
    if (*p == '-') { sign = 1; ++p; }
    else if (*p == '+') ++p;
    if (p[0] == '1' && p[1] == '.') p += 2;
    std::uint64_t mant = 0;
    int digits = 0;
    while (std::isxdigit(static_cast<unsigned char>(*p)) && digits < 13) {
        int c = std::tolower(static_cast<unsigned char>(*p));
        mant = (mant << 4) | static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        ++digits;
        ++p;
    }
    mant <<= 4 * (13 - digits);
    if (*p == 'x' || *p == 'X') ++p;
    int esign = 1;
    if (*p == '-') { esign = -1; ++p; }
    else if (*p == '+') ++p;
    long e = std::strtol(p, nullptr, 16) * esign;
    std::uint64_t biased = static_cast<std::uint64_t>((e + 1023) & 0x7ff);
    return (sign << 63) | (biased << 52) | (mant & 0xfffffffffffffULL);
}

void init_tmp() {
    const char* t = std::getenv("TALVOTMP");
    if (!t) t = std::getenv("TMPDIR");
    procenv.tmpdir = t ? t : "/tmp";
    procenv.unix_pid = static_cast<std::int32_t>(getpid());
}

int syndiag() {
    to_stderr(kUsage);
    return -1;
}

int sys0err(int n) {
    to_stderr(n == 1 ? "\r\nInitialization failure.\r\n" : "\r\nAllocation failure.\r\n");
    return -1;
}

void note(int* counter, const char* text) {
    char line[600];
    std::snprintf(line, sizeof line, "     %2d.  %s\n", *counter, text);
    lclwr(line);
    ++*counter;
}

void lclwr(const char* text) {
    unsigned char carry = 0;
    tmlsend_genascii(&carry, tmlstreams.tml_cur, text, static_cast<long>(std::strlen(text)));
}

void wrterm(const char* text) { lclwr(text); }

int procopt(const char* text, startoptdf& opts) {
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    const char* rest = text[0] ? text + 1 : text;
    long long v = 0;
    switch (letter) {
    case 'b': opts.batch = 1; return *rest ? 1 : 0;
    case 's': opts.batch = 1; opts.markuplog = 1; return *rest ? 1 : 0;
    case 'c': numfmtstate.talvo_dpc = 1; return *rest ? 1 : 0;
    case 'q': opts.shownotes = 0; return *rest ? 1 : 0;
    case 'u': opts.installupdate = 1; return *rest ? 1 : 0;
    case 'l': return *rest ? 1 : 0;
    case 'o': return optnumber(rest, &v) ? 0 : 1;
    case 'k':
        if (!optnumber(rest, &v) || v < 10 || v > (1LL << 40)) return 1;
        memlimits.totalmemory = v * 1024;
        return 0;
    case 'm':
        if (!optnumber(rest, &v) || v < 1 || v > (1LL << 30)) return 1;
        memlimits.totalmemory = v * 1048576;
        return 0;
    case 'p':
        if (!optnumber(rest, &v) || v < 1 || v > smpprocs.smpprocs_avail) return 1;
        smpprocs.smpprocs_avail = static_cast<std::int32_t>(v);
        return 0;
    case 'v':
        if (!optnumber(rest, &v) || v < 2048 || v > 32767) return 1;
        memlimits.maxmaxvar = static_cast<std::int32_t>(v);
        return 0;
    default: return 1;
    }
}

bool build_first_command(int argc, char** argv, int first, std::string& out) {
    out.clear();
    if (first >= argc) return true;
    std::string lc = argv[first];
    for (char& c : lc) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A graph file is shown by the command that reads its kind.
    static constexpr struct { const char* ext; const char* prefix; } kPrefixes[] = {
        {".dta", "use"}, {".do", "do"}, {".tmcl", "view"}, {".gph", nullptr}};
    if (!lc.empty()) {
        for (const auto& pf : kPrefixes) {
            std::string e = pf.ext;
            auto ends = [&](const std::string& suffix) {
                return lc.size() >= suffix.size() &&
                       lc.compare(lc.size() - suffix.size(), suffix.size(), suffix) == 0;
            };
            if (ends(e) || ends(e + "\"")) {
                std::string name = argv[first];
                if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
                out = std::string(pf.prefix ? pf.prefix : gph_open_command(name.c_str())) + " ";
                break;
            }
        }
    }
    for (int i = first; i < argc; ++i) {
        out += argv[i];
        out += ' ';
        if (out.size() > kMaxFirstCommand) return false;
    }
    return out.size() <= kMaxFirstCommand;
}

int alloc_console(std::int64_t* bytes) {
    qfree_console();
    curcmd.console = static_cast<char*>(allocfixed(static_cast<std::size_t>(curcmd.conslen), "console"));
    revring.revbuf = static_cast<char*>(allocfixed(static_cast<std::size_t>(curcmd.conslen) + 1, "revbuf"));
    if (!curcmd.console || !revring.revbuf) {
        qfree_console();
        return 1;
    }
    revring.revbuf[0] = '\0';
    revring.revbuf[1] = ' ';
    revring.revbuf[2] = '\0';
    std::memset(revring.revbuf + 3, 1, static_cast<std::size_t>(curcmd.conslen) - 2);
    revring.revloc = 3;
    curcmd.console[0] = '\0';
    settok(curcmd.console);
    if (bytes) *bytes = 2 * static_cast<std::int64_t>(curcmd.conslen) + 1;
    return 0;
}

void qfree_console() {
    safefree(revring.revbuf);
    revring.revbuf = nullptr;
    safefree(curcmd.console);
    curcmd.console = nullptr;
}

int sinit(const startoptdf& opts) {
    // Once-only markers: a second start-up in the same process fails.
    static double m1 = 0.01, m2 = 0.02, m3 = 0.0, m4 = 0.01, m5 = 0.02;
    if (opts.shownotes) wrterm(kBanner);
    if (m1 == 0 || (m2 == 0 && m3 == 0) || m4 == 0 || m5 == 0) return 1;
    m1 = 0;
    m2 = 0;
    m4 = 0;
    killus();
    pgmbuf.ifpgm = pgmbuf.pmem1;
    pgmbuf.wepgm = pgmbuf.pmem2;
    const char* path = std::getenv("PATH");
    filesearch.filepath = path ? path : "";
    return 0;
}

int sinit0(int argc, char** argv) {
    startoptdf opts;
    auto& fe = frontend();

    startup.sinit_state = 1;
    smpprocs.smpprocs_avail = 1;
    smpprocs.smpprocs_inuse = 1;
    ompc_set_num_threads(1);
    smpprocs.bVarProcs = false;
    startup.batchmode = 0;
    startup.updatetalvo = 0;
    initproxy();
    get_user_mem_pref();
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        if (procopt(argv[i] + 1, opts) != 0) return syndiag();
        if (opts.installupdate) break;
    }

    if (opts.installupdate) {
        startup.sinit_state = 2;
        startup.updatetalvo = 1;
        startup.nokbrd = 1;
        // The install step: the new executable is put in place and started
        // only when its signature verifies; it returns only when it did not.
        stccpy(procenv.swap_dir, i + 1 < argc ? argv[i + 1] : "", sizeof procenv.swap_dir);
        install_new_executable(procenv.swap_dir, i + 2 < argc ? argv[i + 2] : "");
        return -1;
    }

    startup.sinit_state = 3;
    load_set_prefs();
    tmlstreams.tml_reswin = tmlopen();
    if (!tmlstreams.tml_reswin) return -1;
    tmlstreams.tml_cur = tmlstreams.tml_reswin;
    tmlset_maxwidth(tmlstreams.tml_reswin, outpage.talvo_linewidth);
    tmlset_pagelen(tmlstreams.tml_reswin, outpage.talvo_pagesize);
    sysinitmore(outpage.moretime);

    startup.sinit_state = 4;
    if (!build_first_command(argc, argv, i, startup.first_command)) {
        to_stderr("talvo-px: the command given on the command line is longer than 999 characters\n");
        return -1;
    }
    mode_t old = umask(022);
    procenv.usermask = static_cast<std::int32_t>(old);
    umask(old);
    startup.nokbrd = fe.stdin_is_terminal ? !fe.stdin_is_terminal() : 1;
    startup.batchmode = opts.batch;
    if (startup.batchmode) {
        if (fe.inibatch && fe.inibatch(startup.first_command.c_str(), opts.markuplog) != 0) return -1;
        startup.nokbrd = 1;
        if (!opts.shownotes) startup.batchmode = 2;
    }
    if (fe.qterm0) fe.qterm0();
    if (get_talvo_dir() != 0) {
        to_stderr("cannot find Talvo directory\n");
        return -1;
    }

    startup.sinit_state = 5;
    if (startup.batchmode == 0 && fe.bind_results) fe.bind_results(tmlstreams.tml_reswin);

    startup.sinit_state = 7;
    if (sinit(opts) != 0) return sys0err(1);

    startup.sinit_state = 8;
    if (fe.tinit) fe.tinit();
    editing_enabled = fe.qterm ? fe.qterm() != 0 : false;
    smpprocs.smpprocs_avail = smpprocs.smpprocs_inuse = machine_processors();
    smpprocs.bVarProcs = smpprocs.smpprocs_avail > 2;
    ompc_set_num_threads(smpprocs.smpprocs_avail);

    startup.sinit_state = 12;
    if (news_alloc() != 0) return sys0err(2);

    startup.sinit_state = 13;
    if (opts.shownotes) startup_notes();

    startup.sinit_state = 14;
    startup.graphics = 1;
    initkeys();

    startup.sinit_state = 15;
    serset_init();

    startup.sinit_state = 16;
    if (!check_matrix_assumptions()) sexit(kStartupFailed);
    outlevs.c_outlev = 0;

    startup.sinit_state = 17;
    kovainit();

    startup.sinit_state = 18;
    trouble_at_startup_msg();
    stccpy(curcmd.console, startup.first_command.c_str(), static_cast<std::size_t>(curcmd.conslen));
    settok(curcmd.console);
    startup.savewinpref = 1;
    if (curcmd.console[0] != '\0') {
        if (opts.shownotes) newline();
        return 1;
    }

    startup.sinit_state = 19;
    load_set_prefs_late();
    return 0;
}

void sexit_undo() {
    if (startup.sinit_state > 18) levelhooks().post_shutdown();
    // Handles still open are flushed and closed, so buffered output is kept.
    if (startup.sinit_state > 18) stfile_closeall();
    // The files tempfile named at the keyboard (a level removes its own),
    // and the private folder with a preserved copy still pending.
    rmtmpfn(0);
    remove_private_folder();
    if (startup.sinit_state > 17) kovashutdown();
    if (startup.sinit_state > 15) serset_discard();
    if (startup.sinit_state > 3 && tmlstreams.tml_reswin) tmlflush(tmlstreams.tml_reswin);
    close_gio();
    if (startup.sinit_state > 8 && frontend().tstop) frontend().tstop();
    if (startup.sinit_state > 11) qfree_allocchar();
    if (startup.sinit_state > 0) {
        sprefs_save();
        if (startup.savewinpref) write_prefs();
        close_prefs();
        prefshutdown();
    }
}

void sexit(int status) {
    if (exiting) std::_Exit(status);
    exiting = true;
    startup.exit_status = status;
    sexit_undo();
    std::fflush(stdout);
    if (startup.needs_execl) {
        startup.needs_execl = 0;
        std::string prog = std::string(procenv.swap_dir) + procenv.exec_name + ".old";
        if (prog.size() < 500 && prog[0] == '/') {
            char* const args[] = {const_cast<char*>(prog.c_str()), const_cast<char*>("-u"), procenv.swap_dir,
                                  const_cast<char*>(procenv.swap_key.c_str()), nullptr};
            execv(prog.c_str(), args);
        }
    }
    std::exit(status);
}

void end_of_input() { sexit(0); }

void startup_prepare() {
    init_tmp();
    install_exit_signals();
    // The process's temporary files (results pages, graphs, tempfile's
    // files) go on an ending signal too.
    guard_tmp_names(procenv.tmpdir.c_str(), tmpfn_tag().c_str());
    open_prefs();
    sprefs_init();
    sprefs_load();
    gi_zap_wins();
    install_builtins();
    install_leapsec_reader();
}

int startup_engine(int argc, char** argv) {
    // A start-up that failed (its message is on standard error) ends with a
    // non-zero status, so that a script running the program can tell.
    const int r = sinit0(argc, argv);
    if (r < 0) sexit(kStartupFailed);
    return r;
}

void runsysprofile(int flag) { run_profile_file("sysprofile.do", flag); }
void runprofile(int flag) { run_profile_file("profile.do", flag); }

void run_first_command(int a) {
    if (a == 0) return;
    if (startup.batchmode != 2) {
        spoutat(4, ". ", curcmd.console, "\n");
    }
    doreq();
}

void command_loop() {
    newline();
    do {
        cmdloop.realbusy = 0;
        if (startup.before_command) startup.before_command();
        // The title follows the dataset before each command is read.
        if (auto f = frontend().update_title_bar) f(1);
        getreq(0, 1);
        cmdloop.realbusy = 1;
    } while (doreq() != 0);
    sexit(0);
}

void talvo_main(int argc, char** argv) {
    startup_prepare();
    const int a = startup_engine(argc, argv);
    runsysprofile(a);
    runprofile(a);
    run_first_command(a);
    if (startup.batchmode != 0) sexit(0);
    command_loop();
}

}  // namespace talvo
