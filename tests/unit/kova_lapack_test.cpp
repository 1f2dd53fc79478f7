// The LAPACK glue and storage-order conversion: work sizes from doubles,
// the statuses that end a trapped call, the library's messages, the
// replacing argument-error reporter in both libraries, flopin/flopout under
// both kovafavor settings, and a break during a long _cholesky (through the
// console's own break handler).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <thread>
#include <vector>

#include "console/signals.h"
#include "engine/core/base/breakflags.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/settings.h"
#include "engine/kova/builtins/kova_bis.h"
#include "engine/kova/builtins/kova_builtins.h"
#include "engine/kova/vm/kova_istmt.h"
#include "engine/kova/numerics/kova_lapack.h"
#include "engine/kova/vm/kova_values.h"
#include "engine/output/output.h"
#include "tests/unit/kova_test_support.h"

namespace talvo {
namespace {

const double dot = kKovaMisval;

class KovaLapack : public kovatest::KovaBuiltinTest {
protected:
    // A real (planes 1) or complex (planes 2) r x c array holding data.
    static mobjdf* mat(int r, int c, std::vector<double> data, bool cx = false) {
        mobjdf* m = m_mkmat(m_tname, cx ? kElComplex : kElReal, r, c);
        // (an empty array has no data block: nothing to copy)
        std::copy(data.begin(), data.end(), static_cast<double*>(m->data));
        return m;
    }
    static std::vector<double> block(const mobjdf* m) {
        const auto n = static_cast<std::size_t>(m->rows) * m->cols * (m->eltype == kElComplex ? 2 : 1);
        const auto* d = static_cast<const double*>(m->data);
        return std::vector<double>(d, d + n);
    }
};

TEST(LapackGlue, WorkSizeFromDouble) {
    struct row {
        double x;
        int rc;
        std::int64_t out;
    };
    const row rows[] = {
        {3.5, 0, 4},
        {-2.5, 0, -2},
        {0.49, 0, 0},
        {9007199254740990.0, 0, 9007199254740990},
        {-9007199254740990.0, 0, -9007199254740990},
        {9007199254740991.0, 1, 77},
        {-9007199254740992.0, 1, 77},
        {dot, 1, 77},
        {std::nan(""), 1, 77},
    };
    for (const row& r : rows) {
        std::int64_t out = 77;
        EXPECT_EQ(lapackintofdouble(&out, r.x), r.rc) << r.x;
        EXPECT_EQ(out, r.out) << r.x;
    }
}

// Every way the library leaves a call arrives at the trap with its status,
// and the caller's own code after the call is not run.
TEST_F(KovaLapack, AbandonedCallsArriveWithTheirStatus) {
    struct row {
        void (*leave)();
        int status;
        const char* printed;
    };
    const row rows[] = {
        {[] { lapack_abort(0); }, -9999, ""},
        {[] { lapack_abort(7); }, 7, ""},
        {[] { lapack_m_alloc(16); }, 9615, ""},
        {[] { lapack_f_ree(nullptr); }, 9616, ""},
        {[] { lapack_exit(0); }, -9999, ""},
        {[] { lapack_exit(3); }, 3, ""},
        {[] { lapack_stop("x"); }, -9999, "lapack: STOP lapack: xlapack:  statement executed\n"},
        {[] { lapack_stop(nullptr); }, -9999, ""},
        {[] { lapack_fatal("complex division by zero"); }, 1, "lapack: complex division by zerolapack: \n"},
        {[] { lapack_aloc(40); }, 9615, "lapack: F77_aloc(40)\n"},
        {[] { lapack_ioerror("bad format", {.unit = 6, .format = "(I5)"}); }, 1,
         "lapack: bad formatlapack: \nlapack: apparent state: unit 6 lapack: (unnamed)\n"
         "lapack: last format: (I5)\nlapack: lately writing sequential formatted externallapack: lapack: \n"},
        {[] { lapack_ioerror("end of file", {.internal = true, .reading = true, .external = false}); }, 1,
         "lapack: end of filelapack: \nlapack: apparent state: internal I/O\n"
         "lapack: lately reading sequential formatted internallapack: lapack: \n"},
    };
    for (const row& r : rows) {
        bool after = false;
        const int status = lapack_run([&] {
            r.leave();
            after = true;
        });
        EXPECT_EQ(status, r.status);
        EXPECT_FALSE(after);
        EXPECT_FALSE(lapack_in_call());
        newline();
        EXPECT_EQ(printed(), std::string(r.printed) + "\n");
    }
    EXPECT_EQ(lapack_run([] {}), 0);
}

TEST_F(KovaLapack, MessagesAndWarnings) {
    lapack_msg("a\nb");
    EXPECT_EQ(printed(), "lapack: a\n");
    newline();
    EXPECT_EQ(printed(), "b\n");
    lapack_msg("");
    newline();
    EXPECT_EQ(printed(), "lapack: \n");
    lapack_msg(nullptr);
    newline();
    EXPECT_EQ(printed(), "\n");
    testsup::value_guard<std::int32_t> keep(lapackstate.error_in_lib);
    lapackstate.error_in_lib = 0;
    lapack_failure(9505, "warning:  the value EMIN may be incorrect:\n");
    EXPECT_EQ(printed(), "lapack: warning:  the value EMIN may be incorrect:\n");
    EXPECT_EQ(lapackstate.error_in_lib, 9505);
}

// Both libraries' argument errors reach the replacing reporter: the
// routine returns a negative INFO and the process goes on.
TEST_F(KovaLapack, ArgumentErrorsAreReportedNotFatal) {
    const lapack_int n = -1, one = 1;
    lapack_int info = 0;
    double a = 4;
    dpotrf_("U", &n, &a, &one, &info, 1);
    EXPECT_EQ(info, -2);
    EXPECT_EQ(printed(), "(** On entry to DPOTRF parameter 2 had an illegal value)\n");
    const double alpha = 1, beta = 0;
    double c = 0;
    dgemm_("X", "N", &one, &one, &one, &alpha, &a, &one, &a, &one, &beta, &c, &one, 1, 1);
    EXPECT_EQ(printed(), "(** On entry to DGEMM parameter 1 had an illegal value)\n");
}

TEST_F(KovaLapack, StorageOrderBothWays) {
    struct row {
        int r, c;
        bool cx;
        std::vector<double> kova, lapack;
    };
    const row rows[] = {
        {3, 2, false, {1, 2, 3, 4, 5, 6}, {1, 3, 5, 2, 4, 6}},
        {2, 3, false, {1, 2, 3, 4, 5, 6}, {1, 4, 2, 5, 3, 6}},
        {1, 4, false, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {4, 1, false, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {0, 5, false, {}, {}},
        {2, 2, true, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 5, 3, 7, 2, 6, 4, 8}},
        {1, 1, true, {1, 2}, {1, 2}},
        {1, 2, true, {1, 2, 3, 4}, {1, 3, 2, 4}},
        {2, 3, true, {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16}, {1, 11, 4, 14, 2, 12, 5, 15, 3, 13, 6, 16}},
    };
    testsup::value_guard<unsigned char> keep(kovaset.m_speed);
    for (unsigned char speed : {0, 1}) {
        kovaset.m_speed = speed;
        for (const row& r : rows) {
            mobjdf* m = mat(r.r, r.c, r.kova, r.cx);
            ASSERT_EQ(flopin(m), 0);
            EXPECT_EQ(block(m), r.lapack) << r.r << "x" << r.c << " speed " << int(speed);
            EXPECT_EQ(m->rows, r.r);
            ASSERT_EQ(flopout(m), 0);
            EXPECT_EQ(block(m), r.kova);
            mo_freemat(m);
        }
    }
    mobjdf* s = m_mkmat(m_tname, kElString, 1, 1);
    EXPECT_EQ(flopin(s), 1);
    EXPECT_EQ(xrcstate.m_xrc, 3251);
    mo_freemat(s);
}

// On the threaded library every call runs with the processors set; the
// reference library has no threads (and no setter).
TEST_F(KovaLapack, ProcessorsSetTheLibraryThreads) {
    const auto get = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "openblas_get_num_threads"));
    EXPECT_EQ(get != nullptr, lapack_threaded());
    if (!get) GTEST_SKIP() << "the reference library has no threads";
    testsup::value_guard<std::int32_t> keep(smpprocs.smpprocs_avail);
    for (int p : {2, 1, 3}) {
        smpprocs.smpprocs_avail = p;
        EXPECT_EQ(lapack_run([] {}), 0);
        EXPECT_EQ(get(), p);
    }
}

// A break during a long factorisation ends it with 1 and the failure
// pattern; the next factorisation runs. The break handler is the console's.
TEST_F(KovaLapack, BreakDuringLongCholesky) {
    struct sigaction sa{}, old{};
    sa.sa_handler = setbrk;
    sigemptyset(&sa.sa_mask);
    ASSERT_EQ(sigaction(SIGINT, &sa, &old), 0);
    const std::int32_t keepval = breakflags.stopflag_val.exchange(1);
    const int n = 1500;
    mobjdf* A = m_mkmat(m_tname, kElReal, n, n);
    auto* d = static_cast<double*>(A->data);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) d[i * n + j] = std::sin(i + j + 2.0) + (i == j ? n : 0);
    m_push(A);
    m_push(A);
    const pthread_t self = pthread_self();
    std::atomic<bool> done{false};
    std::thread sender([&] {
        while (!lapack_in_call() && !done.load()) std::this_thread::yield();
        if (!done.load()) pthread_kill(self, SIGINT);
    });
    cbilist[bis[m_findbuiltin("_cholesky")].id](1);
    done = true;
    sender.join();
    EXPECT_EQ(xrcstate.m_xrc, 1);
    breakflags.stopflag = 0;
    xrcstate.m_xrc = 0;
    EXPECT_EQ(d[0], dot);
    EXPECT_EQ(d[n * n - 1], dot);
    EXPECT_EQ(d[1], 0.0);
    sigaction(SIGINT, &old, nullptr);
    breakflags.stopflag_val = keepval;
    clearstack(mvm.m_stakbase);
    mobjdf* B = mat(1, 1, {4});
    m_push(B);
    m_push(B);  // the argument's slot and one that keeps it
    cbilist[bis[m_findbuiltin("_cholesky")].id](1);
    EXPECT_EQ(xrcstate.m_xrc, 0);
    EXPECT_EQ(static_cast<double*>(B->data)[0], 2.0);
}

}  // namespace
}  // namespace talvo
