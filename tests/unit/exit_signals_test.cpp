// The ending signals during a save: the temporary file being written is
// removed and the process still ends by the signal; a finished file is
// left alone; a signal taken on a worker thread ends the process all the
// same; signals the parent ignored stay ignored; a file-size limit
// makes the write fail instead of ending the process. Each case runs in a
// child process.
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/base/exit_signals.h"

namespace talvo {
namespace {

class ExitSignals : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/talvo_exitsig_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = dir + "/k.dta.tmp";
    }
    void TearDown() override {
        ::unlink(path.c_str());
        ::rmdir(dir.c_str());
    }
    bool exists() const {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0;
    }
    // Runs body in a child; its wait status.
    template <class F>
    int in_child(F body) {
        const pid_t pid = fork();
        if (pid == 0) {
            body();
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }
    std::string dir, path;
};

TEST_F(ExitSignals, EndingSignalRemovesTheFileBeingWritten) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        const int status = in_child([&] {
            std::signal(sig, SIG_DFL);
            install_exit_signals();
            const int fd = open_guarded_tmp(path.c_str(), 0600);
            if (fd < 0 || ::write(fd, "data", 4) != 4) _exit(3);
            ::raise(sig);
            _exit(4);  // not reached
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << sig << " status " << status;
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_FALSE(exists()) << "signal " << sig;
    }
}

TEST_F(ExitSignals, EndingSignalRemovesEveryFileBeingWritten) {
    // Several writers at once (a file handle, a post file and a command's
    // own output): each recorded file goes; the one forgotten stays.
    // A name recorded before its writer creates it (a download) goes too.
    const std::string a = dir + "/a.tmp", b = dir + "/b.tmp", done = dir + "/done.tmp", named = dir + "/n.part";
    const int status = in_child([&] {
        install_exit_signals();
        if (open_guarded_tmp(a.c_str(), 0600) < 0 || open_guarded_tmp(done.c_str(), 0600, true) < 0 ||
            open_guarded_tmp(b.c_str(), 0600) < 0 || !guard_tmp_name(named.c_str()) ||
            ::open(named.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600) < 0)
            _exit(3);
        forget_guarded_tmp(done.c_str());
        ::raise(SIGTERM);
        _exit(4);
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    struct stat st {};
    EXPECT_NE(::stat(a.c_str(), &st), 0);
    EXPECT_NE(::stat(b.c_str(), &st), 0);
    EXPECT_NE(::stat(named.c_str(), &st), 0);
    EXPECT_EQ(::stat(done.c_str(), &st), 0);
    ::unlink(done.c_str());
}

TEST_F(ExitSignals, SignalTakenOnAnotherThreadEndsTheInterpreters) {
    // A worker thread (a parallel pass) takes the signal: it is handed to
    // the thread that installed the handlers and the worker goes on (it
    // leaves a mark); that thread, once it lets the signal in, removes the
    // file and ends the process by the signal.
    const std::string mark = dir + "/worker.done";
    const int status = in_child([&] {
        install_exit_signals();
        const int fd = open_guarded_tmp(path.c_str(), 0600);
        if (fd < 0) _exit(3);
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &term, nullptr);
        std::thread worker([&] {
            pthread_sigmask(SIG_UNBLOCK, &term, nullptr);
            ::raise(SIGTERM);  // to this thread alone
            const int m = ::open(mark.c_str(), O_WRONLY | O_CREAT, 0600);
            if (m >= 0) ::close(m);
        });
        worker.join();
        pthread_sigmask(SIG_UNBLOCK, &term, nullptr);  // the handed signal arrives here
        _exit(4);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_FALSE(exists());
    struct stat st {};
    EXPECT_EQ(::stat(mark.c_str(), &st), 0) << "the worker did not go on";
    ::unlink(mark.c_str());
}

TEST_F(ExitSignals, FinishedFileAndIgnoredSignalsAreLeftAlone) {
    int status = in_child([&] {
        install_exit_signals();
        const int fd = open_guarded_tmp(path.c_str(), 0600);
        if (fd < 0) _exit(3);
        ::close(fd);
        forget_guarded_tmp(path.c_str());
        ::raise(SIGTERM);
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_TRUE(exists());
    ::unlink(path.c_str());
    // Started with SIGHUP ignored (as under nohup): it stays ignored.
    status = in_child([&] {
        std::signal(SIGHUP, SIG_IGN);
        install_exit_signals();
        if (open_guarded_tmp(path.c_str(), 0600) < 0) _exit(3);
        ::raise(SIGHUP);
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(exists());
}

TEST_F(ExitSignals, FileSizeLimitFailsTheWrite) {
    const int status = in_child([&] {
        install_exit_signals();
        const struct rlimit lim = {4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(3);
        const int fd = open_guarded_tmp(path.c_str(), 0600);
        if (fd < 0) _exit(3);
        static char buf[8192];
        if (::write(fd, buf, 4096) != 4096) _exit(4);
        if (::write(fd, buf, 4096) != -1 || errno != EFBIG) _exit(5);
        _exit(0);
    });
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A write into a pipe whose reader went away fails with EPIPE and the
// process goes on; a program it starts still gets SIGPIPE as usual (the
// signal is caught, not ignored, so exec sets it back).
TEST_F(ExitSignals, BrokenPipeFailsTheWrite) {
    const int status = in_child([&] {
        std::signal(SIGPIPE, SIG_DFL);  // as a program starts
        install_exit_signals();
        int p[2];
        if (::pipe(p) != 0) _exit(3);
        ::close(p[0]);
        if (::write(p[1], "x", 1) != -1 || errno != EPIPE) _exit(4);
        // SigIgn of a program started now: the bit of SIGPIPE is clear.
        FILE* f = ::popen("sed -n 's/^SigIgn:[[:space:]]*//p' /proc/self/status", "r");
        if (f == nullptr) _exit(3);
        unsigned long long ign = 0;
        const int got = std::fscanf(f, "%llx", &ign);
        ::pclose(f);
        if (got != 1 || (ign & (1ULL << (SIGPIPE - 1))) != 0) _exit(5);
        _exit(0);
    });
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace talvo
