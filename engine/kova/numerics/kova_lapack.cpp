// The glue between the system and the LAPACK/BLAS libraries: the break trap
// and its jump buffer, the replacing argument-error reporter (xerbla_), the
// library's message routine and run-time hooks, the work-size conversion,
// work areas, and the threaded library's thread count found at run time.
#include "engine/kova/numerics/kova_lapack.h"

#include <dlfcn.h>
#include <pthread.h>
#include <setjmp.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/safemalloc.h"
#include "engine/core/base/kova_xrc.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"

namespace talvo {

lapackstatedf lapackstate;

namespace {

// The jump buffer of the library call in progress, armed by lapack_trap.
sigjmp_buf lapack_env;
// Set while a trapped call may be jumped out of (reference library only).
std::atomic<int> lapack_inside{0};
// Set while lapack_env is armed (a call under the trap is in progress).
std::atomic<int> lapack_armed{0};
pthread_t lapack_thread;
static_assert(std::atomic<int>::is_always_lock_free);

using setthreads_fn = void (*)(int);
// The threaded library's thread-count setter: looked up once.
setthreads_fn setthreads() {
    static const setthreads_fn fn =
        reinterpret_cast<setthreads_fn>(dlsym(RTLD_DEFAULT, "openblas_set_num_threads"));
    return fn;
}

constexpr double kLapackIntMax = 9007199254740990.0;  // 2^53 - 2
constexpr int kStatusBreak = 1;

}  // namespace

bool lapack_in_call() { return lapack_armed.load(std::memory_order_seq_cst) != 0; }

bool lapack_threaded() { return setthreads() != nullptr; }

void lapack_set_threads(int n) {
    static int current = 0;
    if (setthreads_fn fn = setthreads(); fn && n > 0 && n != current) {
        fn(n);
        current = n;
    }
}

int lapack_trap(void (*call)(void*), void* ctx) {
    if (breakpending()) return kStatusBreak;
    lapack_set_threads(smpprocs.smpprocs_avail);
    const bool jumpable = !lapack_threaded();
    lapack_thread = pthread_self();
    const int status = sigsetjmp(lapack_env, 1);
    if (status != 0) {
        lapack_inside.store(0, std::memory_order_seq_cst);
        lapack_armed.store(0, std::memory_order_seq_cst);
        return status;
    }
    lapack_armed.store(1, std::memory_order_seq_cst);
    lapack_inside.store(jumpable ? 1 : 0, std::memory_order_seq_cst);
    call(ctx);
    lapack_inside.store(0, std::memory_order_seq_cst);
    lapack_armed.store(0, std::memory_order_seq_cst);
    return breakpending() ? kStatusBreak : 0;
}

void lapack_onbreak(int sig) noexcept {
    if (!breakpending() || !lapack_inside.load(std::memory_order_seq_cst)) return;
    if (!pthread_equal(pthread_self(), lapack_thread)) {
        pthread_kill(lapack_thread, sig);  // the handler runs again on the calling thread
        return;
    }
    lapack_inside.store(0, std::memory_order_seq_cst);
    siglongjmp(lapack_env, kStatusBreak);
}

void lapack_abort(std::int32_t status) {
    if (!lapack_armed.load(std::memory_order_seq_cst)) std::abort();  // only the library calls it, inside a call
    lapack_inside.store(0, std::memory_order_seq_cst);
    siglongjmp(lapack_env, status == 0 ? -9999 : status);
}

void lapack_msg(const char* text) {
    if (!text) return;
    outlevs.c_outlev = 3;
    spout21("lapack: ");
    std::string piece;
    for (const char* p = text; *p; ++p) {
        if (*p != '\n') {
            piece += *p;
            continue;
        }
        if (!piece.empty()) spout21(piece.c_str());
        piece.clear();
        newline();
    }
    if (!piece.empty()) spout21(piece.c_str());
}

void lapack_failure(std::int32_t code, const char* text) {
    lapack_msg(text);
    lapackstate.error_in_lib = code;
}

void lapack_m_alloc(std::size_t) { lapack_abort(9615); }
void lapack_f_ree(void*) { lapack_abort(9616); }

void lapack_stop(const char* text) {
    if (text && *text) {
        lapack_msg("STOP ");
        lapack_msg(text);
        lapack_msg(" statement executed\n");
    }
    lapack_abort(0);
}

void lapack_exit(std::int32_t code) { lapack_abort(code); }

void lapack_fatal(const char* text) {
    lapack_msg(text);
    lapack_msg("\n");
    lapack_abort(1);
}

void lapack_ioerror(const char* error, const lapack_iostate& st) {
    char buf[600];
    lapack_msg(error);
    lapack_msg("\n");
    if (st.internal) {
        lapack_msg("apparent state: internal I/O\n");
    } else {
        std::snprintf(buf, sizeof buf, "apparent state: unit %d ", st.unit);
        lapack_msg(buf);
        if (st.name) {
            std::snprintf(buf, sizeof buf, "named %s\n", st.name);
            lapack_msg(buf);
        } else {
            lapack_msg("(unnamed)\n");
        }
    }
    if (st.format) {
        std::snprintf(buf, sizeof buf, "last format: %s\n", st.format);
        lapack_msg(buf);
    }
    std::snprintf(buf, sizeof buf, "lately %s %s %s %s", st.reading ? "reading" : "writing",
                  st.sequential ? "sequential" : "direct", st.formatted ? "formatted" : "unformatted",
                  st.external ? "external" : "internal");
    lapack_msg(buf);
    lapack_fatal("");
}

void lapack_aloc(std::int32_t size) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "F77_aloc(%d)\n", size);
    lapack_msg(buf);
    lapack_m_alloc(static_cast<std::size_t>(size < 0 ? 0 : size));
}

int xerbla_2(const char* name, std::int32_t pos) {
    outlevs.c_outlev = 3;
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "(** On entry to %s parameter %d had an illegal value)\n", name, pos);
    spout21o();
    spoutflush();
    return 3930;
}

int lapackintofdouble(std::int64_t* out, double x) {
    const double r = stround(x, 1.0);
    if (!(r <= kLapackIntMax && r >= -kLapackIntMax)) return 1;
    *out = static_cast<std::int64_t>(r);
    return 0;
}

int lapack_lwork(double answer, lapack_int* lwork) {
    std::int64_t n = 0;
    if (lapackintofdouble(&n, answer)) {
        xrcstate.m_xrc = 3930;
        return 1;
    }
    *lwork = n < 1 ? 1 : n;
    return 0;
}

lapack_int lapack_blocksize(const char* name, lapack_int n1, lapack_int n2, lapack_int n3, lapack_int n4) {
    const lapack_int ispec = 1;
    return ilaenv_(&ispec, name, " ", &n1, &n2, &n3, &n4, std::strlen(name), 1);
}

void* lapack_alloc(std::int64_t bytes) {
    if (bytes < 0 || static_cast<std::uint64_t>(bytes) > SIZE_MAX) return nullptr;
    return safemalloc(static_cast<std::size_t>(bytes));
}
void lapack_free(void* p) { safefree(p); }

}  // namespace talvo

// LAPACK's and BLAS's argument-error reporter: the library's own would stop
// the process. The routine then returns with a negative INFO.
extern "C" void xerbla_(const char* srname, const lapack_int* info, fchar_len srname_len) {
    std::size_t n = srname ? srname_len : 0;
    while (n > 0 && (srname[n - 1] == ' ' || srname[n - 1] == '\0')) --n;
    char name[64];
    if (n >= sizeof name) n = sizeof name - 1;
    if (n) std::memcpy(name, srname, n);
    name[n] = '\0';
    talvo::xerbla_2(name, info ? static_cast<std::int32_t>(*info) : 0);
}
