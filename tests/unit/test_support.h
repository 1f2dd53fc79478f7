// Shared set-up for the unit tests: guards of environment variables, of the
// working directory and of globals; scratch directories; capture of what a
// file descriptor receives; a recorder stream made the current output
// stream, a fresh dataset with room for 5000 variables, variables made by
// name and type, runners of handlers and command lines, the processor and
// observation settings, a console line buffer of the usual size, fixtures
// for datasets, the command loop, macros and dataset files in a scratch
// directory, and readers of the links and runs of a packaged line.
#pragma once
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/version_state.h"
#include "engine/core/builtin_table.h"
#include "engine/core/by.h"
#include "engine/core/cmdloop.h"
#include "engine/core/flow.h"
#include "engine/core/levels.h"
#include "engine/core/programs.h"
#include "engine/data/compress_cmd.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/data/generate.h"
#include "engine/data/order_cmds.h"
#include "engine/data/rename_cmd.h"
#include "engine/data/sort.h"
#include "engine/data/sort_cmd.h"
#include "engine/lang/args_cmds.h"
#include "engine/lang/error_cmd.h"
#include "engine/lang/lexical.h"
#include "engine/lang/macro/macro_cmds.h"
#include "engine/lang/parser.h"
#include "engine/lang/scratch_pool.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/version_cmd.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"
#include "engine/output/tpl.h"
#include "tests/unit/output_recorder.h"

namespace talvo::testsup {

// Sets (or, with a null value, removes) an environment variable for the life
// of the object, and puts the former state back on every path out of a test.
class env_guard {
public:
    env_guard(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    ~env_guard() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    env_guard(const env_guard&) = delete;
    env_guard& operator=(const env_guard&) = delete;
    // A new value (null: removed) while the guard lives.
    void set(const char* value) const {
        if (value)
            setenv(name_.c_str(), value, 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Keeps the value of a global (or any object) and puts it back at the end.
template <class T>
class value_guard {
public:
    explicit value_guard(T& v) : ref_(v), saved_(v) {}
    ~value_guard() { ref_ = saved_; }
    value_guard(const value_guard&) = delete;
    value_guard& operator=(const value_guard&) = delete;

private:
    T& ref_;
    T saved_;
};

// A scratch directory /tmp/<prefix>XXXXXX, removed with all it holds when
// the object goes. make() creates it (false when it cannot be made).
class scratch_dir {
public:
    scratch_dir() = default;
    ~scratch_dir() { clear(); }
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;
    bool make(const std::string& prefix) {
        clear();
        std::string tmpl = "/tmp/" + prefix + "XXXXXX";
        if (mkdtemp(tmpl.data()) == nullptr) return false;
        path_ = tmpl;
        return true;
    }
    // Removes the directory now (also done by the destructor).
    void clear() {
        if (path_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        path_.clear();
    }
    const std::string& path() const noexcept { return path_; }
    const char* c_str() const noexcept { return path_.c_str(); }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Makes dir the working directory for the life of the object; ok() says
// whether it could, and the former one is restored at the end.
class cwd_guard {
public:
    explicit cwd_guard(const std::string& dir) {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) == nullptr) return;
        old_ = cwd;
        ok_ = chdir(dir.c_str()) == 0;
    }
    ~cwd_guard() {
        if (!old_.empty() && chdir(old_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << old_;
    }
    cwd_guard(const cwd_guard&) = delete;
    cwd_guard& operator=(const cwd_guard&) = delete;
    bool ok() const noexcept { return ok_; }

private:
    std::string old_;
    bool ok_ = false;
};

// Captures what file descriptor fd (1: standard output) receives while the
// object lives, in an unlinked temporary file; text() is all of it so far
// (still readable after release()). Standard output's stdio buffer is
// flushed once, before the capture starts.
class fd_capture {
public:
    explicit fd_capture(int fd = 1) : fd_(fd) {
        if (fd_ == 1) std::fflush(stdout);
        char name[] = "/tmp/talvo_captureXXXXXX";
        file_ = mkstemp(name);
        if (file_ < 0) return;
        unlink(name);
        saved_ = dup(fd_);
        dup2(file_, fd_);
    }
    ~fd_capture() {
        release();
        if (file_ >= 0) close(file_);
    }
    fd_capture(const fd_capture&) = delete;
    fd_capture& operator=(const fd_capture&) = delete;
    bool ok() const noexcept { return file_ >= 0; }
    std::string text() const {
        std::string out;
        if (file_ < 0) return out;
        char buf[4096];
        lseek(file_, 0, SEEK_SET);
        ssize_t n;
        while ((n = read(file_, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
        return out;
    }
    // What arrived since the last take() (since the start for the first).
    std::string take() {
        const std::string all = text();
        std::string out = all.size() > taken_ ? all.substr(taken_) : std::string();
        taken_ = all.size();
        return out;
    }
    // Forgets what was captured so far (the descriptor writes from the start
    // again: it shares the file's offset).
    bool clear() {
        taken_ = 0;
        return file_ >= 0 && ftruncate(file_, 0) == 0 && lseek(file_, 0, SEEK_SET) == 0;
    }
    // Puts the descriptor back now (also done by the destructor).
    void release() {
        if (saved_ >= 0) {
            dup2(saved_, fd_);
            close(saved_);
            saved_ = -1;
        }
    }

private:
    int fd_;
    int file_ = -1;
    int saved_ = -1;
    std::size_t taken_ = 0;
};

// A recorder fixture whose stream is the current output stream, at result
// level, for the length of each test.
class RoutedStreamTest : public outtest::StreamTest {
protected:
    void SetUp() override {
        StreamTest::SetUp();
        saved_cur_ = tmlstreams.tml_cur;
        tmlstreams.tml_cur = s;
        outlevs.s_outlev = 0;
    }
    void TearDown() override {
        tmlstreams.tml_cur = saved_cur_;
        StreamTest::TearDown();
    }
    // What was printed since the last call, complete lines joined by new lines.
    std::string printed() {
        tmlflush(s);
        std::string out;
        for (const auto& l : r.lines()) out += l + "\n";
        r.calls.clear();
        return out;
    }

    tmldf* saved_cur_ = nullptr;
};

// A routed stream with a fresh named-object store, matsize set to ms and
// the user matrices the current family; all put back afterwards.
class MatrixFamilyTest : public RoutedStreamTest {
protected:
    explicit MatrixFamilyTest(std::int32_t ms = 4) : ms_(ms) {}
    void SetUp() override {
        RoutedStreamTest::SetUp();
        dminit();
        saved_ms_ = memlimits.matsize;
        saved_dyn_ = curcmd.dynmattype;
        memlimits.matsize = ms_;
        curcmd.dynmattype = kDmMatrix;
    }
    void TearDown() override {
        memlimits.matsize = saved_ms_;
        curcmd.dynmattype = saved_dyn_;
        dmshutdown();
        RoutedStreamTest::TearDown();
    }
    std::int32_t ms_ = 4, saved_ms_ = 0, saved_dyn_ = 0;
};

// A routed stream whose markup log is kept in a temporary file, so tests can
// read back messages with their paragraph markup (lines(), markup()).
class MarkupLogTest : public RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        log_ = std::tmpfile();
        ASSERT_NE(log_, nullptr);
        ASSERT_EQ(tmlset_log_input(s, fileno(log_), 1), 0);
        tmltmclset(s);
        outlevs.c_outlev = 0;
    }
    void TearDown() override {
        tmlset_log_input(s, fileno(log_), 3);
        std::fclose(log_);
        RoutedStreamTest::TearDown();
    }
    // The text written since the last call, read from the stream's markup
    // log: colour and mode directives and paragraph brackets left out, lines
    // joined with blanks; one entry per message (split at paragraph ends).
    std::vector<std::string> lines() {
        const std::string all = markup();
        std::vector<std::string> out;
        std::string cur;
        std::size_t i = 0;
        auto flush = [&] {
            while (!cur.empty() && cur.back() == ' ') cur.pop_back();
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        };
        while (i < all.size()) {
            bool skipped = false;
            for (const char* d : {"{p 0 4 4}\n", "{p 0 4}\n"}) {
                if (all.compare(i, std::strlen(d), d) == 0) {
                    flush();
                    i += std::strlen(d);
                    skipped = true;
                }
            }
            if (all.compare(i, 8, "{p_end}\n") == 0) {
                flush();
                i += 8;
                continue;
            }
            if (skipped) continue;
            if (all[i] == '\n') {
                if (paragraph_open(all, i)) cur += ' ';
                else flush();
            } else {
                cur += all[i];
            }
            ++i;
        }
        flush();
        return out;
    }
    // Whether position i lies inside a "{p ...}" ... "{p_end}" paragraph.
    static bool paragraph_open(const std::string& all, std::size_t i) {
        const std::size_t open = all.rfind("{p 0 4", i);
        const std::size_t close = all.rfind("{p_end}", i);
        return open != std::string::npos && (close == std::string::npos || close < open);
    }
    // The markup received since the last call, without colour and mode directives.
    std::string markup() {
        tmlflush(s);
        r.calls.clear();
        std::string all;
        char buf[4096];
        for (ssize_t n; (n = ::pread(fileno(log_), buf, sizeof buf, static_cast<off_t>(logpos_ + all.size()))) > 0;)
            all.append(buf, static_cast<std::size_t>(n));
        logpos_ += all.size();
        for (const char* d : {"{tmcl}\n", "{sf}", "{ul off}", "{res}", "{txt}", "{err}", "{com}"})
            for (std::size_t at; (at = all.find(d)) != std::string::npos;) all.erase(at, std::strlen(d));
        return all;
    }
    std::FILE* log_ = nullptr;
    std::size_t logpos_ = 0;
};

// A fresh named-object store and dataset: 5000 variables at most, a data area
// of `bytes`, no system variables being made. Call through
// ASSERT_NO_FATAL_FAILURE so a failed allocation stops the set-up.
inline void open_dataset(std::int64_t bytes = 10485760) {
    dminit();
    memlimits.maxmaxvar = 5000;
    memlimits.matsize = 400;
    ASSERT_EQ(alloc_vararrays(5000), 0);
    ASSERT_EQ(alloc_data_area(bytes), 0);
    datastate.sysflag = 0;
}

// Undoes open_dataset.
inline void close_dataset() {
    free_data_area();
    dmshutdown();
}

// Runs a command handler on `args`, the text after its command word, with a
// fresh parse state; `line` keeps the text alive while the handler reads it.
inline int run_handler(std::string& line, int (*handler)(), const char* args) {
    line = args;
    cmdinit();
    outlevs.c_outlev = 0;
    settok(line.data());
    return handler();
}

// run_handler, then the variables the handler made but did not keep go, as
// the command loop does after every command.
inline int run_command(std::string& line, int (*handler)(), const char* args) {
    const int rc = run_handler(line, handler, args);
    dataset.nvar = dataset.i_nvar;
    return rc;
}

// Runs one command line through the command loop (the console buffer must
// be installed); its return code.
inline int run_line(const std::string& text) {
    pgmrun.doeof = 0;
    std::strcpy(curcmd.console, text.c_str());
    doreq();
    pgmrun.doeof = 0;
    return static_cast<int>(cmdloop.globalrc);
}

// Runs one command line through the command selector from the console
// buffer; every scratch buffer must be back afterwards.
inline int run_selected(const std::string& line) {
    std::memcpy(curcmd.console, line.c_str(), line.size() + 1);
    settok(curcmd.console);
    stccpy(curcmd.cmd, gettok(prsestd), sizeof curcmd.cmd);
    const int rc = selreq();
    EXPECT_EQ(allocchar_depth(), 0u) << line;
    return rc;
}

// The processor setting as set processors leaves it.
inline void set_procs(int n) {
    smpprocs.smpprocs_avail = smpprocs.smpprocs_inuse = n;
    smpprocs.bVarProcs = n > 2;
    ompc_set_num_threads(n);
}

// n observations, the data area grown when needed. Call through
// ASSERT_NO_FATAL_FAILURE.
inline void set_obs(std::int32_t n) {
    if (n >= dataset.maxobs) {
        ASSERT_EQ(repartobs(static_cast<std::int64_t>(n) - dataset.maxobs + 1), 0);
    }
    dataset.nobs = n;
}

// A routed stream over a fresh dataset of `bytes` (see open_dataset), with
// macrolen fitting 5000 names, one processor and no by prefix; TearDown puts
// these back and closes the dataset. A derived SetUp calls
// ASSERT_NO_FATAL_FAILURE(DatasetTest::SetUp()) first.
class DatasetTest : public RoutedStreamTest {
protected:
    explicit DatasetTest(std::int64_t bytes = 64 << 20) : bytes_(bytes) {}
    void SetUp() override {
        RoutedStreamTest::SetUp();
        saved_macrolen_ = curcmd.macrolen;
        ASSERT_NO_FATAL_FAILURE(open_dataset(bytes_));
        curcmd.macrolen = 33 * memlimits.maxmaxvar + 200;
        bystate.byvar = 0;
        bystate.lastby = 1;
        set_procs(1);
    }
    void TearDown() override {
        bystate.byvar = 0;
        bystate.lastby = 1;
        ifin = ifindf{};
        set_procs(1);
        dataset.nobs = 0;
        curcmd.macrolen = saved_macrolen_;
        close_dataset();
        RoutedStreamTest::TearDown();
    }
    static void procs(int n) { set_procs(n); }
    static void obs(std::int32_t n) { set_obs(n); }

private:
    std::int64_t bytes_;
    int saved_macrolen_ = 0;
};

// Makes each variable in turn (name, storage type); stops at the first that fails.
inline void add_vars(std::initializer_list<std::pair<const char*, unsigned char>> vars) {
    for (auto [n, t] : vars) ASSERT_EQ(addvar(n, t), 0) << n;
}

// A console line of the usual size (room for 5000 names) with macrolen to
// match; restore() puts back the buffer and lengths that were there before.
class console_line {
public:
    void install() {
        saved_console_ = curcmd.console;
        saved_conslen_ = curcmd.conslen;
        saved_macrolen_ = curcmd.macrolen;
        curcmd.conslen = 33 * 5000 + 216;
        curcmd.macrolen = 33 * 5000 + 200;
        line_.assign(static_cast<std::size_t>(curcmd.conslen), '\0');
        curcmd.console = line_.data();
    }
    void restore() {
        curcmd.console = saved_console_;
        curcmd.conslen = saved_conslen_;
        curcmd.macrolen = saved_macrolen_;
    }

private:
    std::string line_;
    char* saved_console_ = nullptr;
    int saved_conslen_ = 0;
    int saved_macrolen_ = 0;
};

// A console with nothing to read: every read finds the end of input.
inline int no_input_readcons(int, int, int, int) {
    curcmd.console[0] = '\0';
    pgmrun.doeof = 1;
    return 0;
}

// Command lines run through the command loop over a fresh dataset of
// `bytes`: the console line installed, the front end reading console lines
// with `readcons`, the commands of by, generate, sort, programs, levels and
// macros bound (a derived SetUp may bind more), version 10.1
// outside any program. TearDown undoes it all. A derived SetUp calls
// ASSERT_NO_FATAL_FAILURE(CommandLoopTest::SetUp()) first.
class CommandLoopTest : public RoutedStreamTest {
protected:
    using readcons_fn = decltype(frontend_hooks::readcons);
    CommandLoopTest(std::int64_t bytes, readcons_fn readcons) : bytes_(bytes), readcons_(readcons) {}
    void SetUp() override {
        RoutedStreamTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(open_dataset(bytes_));
        con_.install();
        saved_readcons_ = frontend().readcons;
        frontend().readcons = readcons_;
        reset_builtin_bindings();
        reset_fcnsub_bindings();
        reset_level_hooks();
        builtin_binder b;
        register_builtins_by(b);
        register_builtins_generate(b);
        register_builtins_sort(b);
        register_builtins_rename(b);
        register_builtins_compress(b);
        register_builtins_order(b);
        register_builtins_programs(b);
        register_builtins_do(b);
        register_builtins_discard(b);
        register_builtins_flow(b);
        register_builtins_lang_macros(b);
        register_builtins_args(b);
        register_builtins_version(b);
        register_builtins_error(b);
        datastate.talvo_varabbrev = 1;
        setvernum(1010);
        bystate.byvar = 0;
        bystate.lastby = 1;
        pgmrun.runprog = 0;
        cmdloop.procflg = 1;
        pgmrun.doeof = 0;
        outlevs.s_outlev = 0;
    }
    void TearDown() override {
        reset_builtin_bindings();
        reset_fcnsub_bindings();
        reset_level_hooks();
        tmpctr.tmpvctr = 0;
        bystate.sortcounter = 0;
        bystate.byvar = 0;
        dataset.nobs = 0;
        pgmrun.doeof = 0;
        frontend().readcons = saved_readcons_;
        con_.restore();
        close_dataset();
        RoutedStreamTest::TearDown();
    }
    static int line(const std::string& text) { return run_line(text); }
    static double at(const char* name, std::int32_t j) { return talvo_data(sysfindvar(name), j); }

private:
    std::int64_t bytes_;
    readcons_fn readcons_;
    console_line con_;
    readcons_fn saved_readcons_ = nullptr;
};

// Macro work on a fresh named-object store with the console line installed,
// at `version`, in a program-defining state (procflg 1) with the local macro
// level at its base. TearDown shuts the store and the scratch pool and puts
// the settings back. A derived SetUp calls MacroTest::SetUp() first.
class MacroTest : public RoutedStreamTest {
protected:
    explicit MacroTest(int version) : version_(version) {}
    void SetUp() override {
        RoutedStreamTest::SetUp();
        outlevs.c_outlev = 0;
        saved_vernum_ = verstate.vernum;
        saved_typelmac_ = macstate.typelmac;
        saved_procflg_ = cmdloop.procflg;
        con_.install();
        verstate.vernum = static_cast<std::int16_t>(version_);
        cmdloop.procflg = 1;
        macstate.typelmac = typelmac_base;
        dminit();
    }
    void TearDown() override {
        dmshutdown();
        qfree_allocchar();
        con_.restore();
        verstate.vernum = saved_vernum_;
        macstate.typelmac = saved_typelmac_;
        cmdloop.procflg = saved_procflg_;
        RoutedStreamTest::TearDown();
    }
    // The value of a macro, or `none` when it is not defined.
    static std::string value_or(const char* name, const char* none) {
        const char* p = macptr(name);
        return p ? p : none;
    }

private:
    int version_;
    console_line con_;
    std::int16_t saved_vernum_ = 0;
    std::int32_t saved_typelmac_ = 0;
    unsigned char saved_procflg_ = 0;
};

// Dataset files written and read in a scratch directory made for each test
// (named after `prefix`, the working directory while the test runs, removed
// afterwards), over a fresh dataset with the console line installed.
class DtaDirTest : public RoutedStreamTest {
protected:
    explicit DtaDirTest(const char* prefix) : prefix_(prefix) {}
    void SetUp() override {
        RoutedStreamTest::SetUp();
        line_.install();
        ASSERT_NO_FATAL_FAILURE(open_dataset(64 << 20));
        memlimits.maxvar = 5000;
        datastate.talvo_varabbrev = 1;
        bystate.byvar = 0;
        verstate.vernum = 1010;
        datastate.updata = 0;
        std::string tmpl = "/tmp/" + prefix_ + "_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldcwd_ = cwd;
        ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(oldcwd_.c_str()), 0);
        const std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        macerase("S_FN");
        macerase("S_FNDATE");
        close_dataset();
        line_.restore();
        RoutedStreamTest::TearDown();
    }
    int run(int (*handler)(), const char* args) { return run_handler(cmdline_, handler, args); }
    static void setobs(std::int32_t n) { set_obs(n); }

private:
    std::string prefix_;
    console_line line_;
    std::string cmdline_;
    std::string dir_, oldcwd_;
};

// One link of a packaged line: start and end columns, kind, action.
struct link_info {
    int start, end, kind;
    std::string action;
    bool operator==(const link_info& o) const {
        return start == o.start && end == o.end && kind == o.kind && action == o.action;
    }
};

// The links of a packaged line, in order.
inline std::vector<link_info> links_of(const std::vector<unsigned char>& tpl) {
    std::vector<link_info> out;
    const unsigned char* p = tpl.data() + tpl_off_links;
    const int n = *p++;
    for (int i = 0; i < n; ++i) {
        out.push_back({p[0], p[1], p[2], std::string(reinterpret_cast<const char*>(p + 4))});
        p += 4 + p[3];
    }
    return out;
}

// The attribute of each run of a packaged line, with its end column.
using Runs = std::vector<std::pair<int, int>>;
inline Runs runs_of(const std::vector<unsigned char>& tpl) {
    const unsigned char* runs = tpl_runs(tpl.data());
    Runs out;
    for (int i = 0; i < tpl_nruns(runs); ++i) out.emplace_back(runs[2 + 2 * i], runs[3 + 2 * i]);
    return out;
}

}  // namespace talvo::testsup
