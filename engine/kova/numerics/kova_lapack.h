// The LAPACK and BLAS routines the system calls, and the glue around a
// call: the break trap (`lapack_trap`), the library's messages and
// argument-error reporter, the run-time hooks that end a call instead of
// the process, the work-size conversion and the storage-order conversion of
// Kova matrices (flopin/flopout).
//
// The libraries are Debian's 64-bit-index builds (liblapack64, libblas64,
// or OpenBLAS's equivalents): plain Fortran names with one trailing
// underscore, every INTEGER 64 bits wide, and after the arguments one
// hidden size_t length for each CHARACTER argument, in order. Complex
// arrays are interleaved (real, imaginary) pairs of doubles and are passed
// here as double*.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace talvo {
using lapack_int = std::int64_t;
}

extern "C" {
using lapack_int = talvo::lapack_int;
using fchar_len = std::size_t;

// The library's argument-error reporter, defined in the program so that it
// replaces the one in both libraries (which would stop the process).
void xerbla_(const char* srname, const lapack_int* info, fchar_len srname_len);

lapack_int ilaenv_(const lapack_int* ispec, const char* name, const char* opts, const lapack_int* n1,
                   const lapack_int* n2, const lapack_int* n3, const lapack_int* n4, fchar_len name_len,
                   fchar_len opts_len);
double dlamch_(const char* cmach, fchar_len cmach_len);

// Cholesky.
void dpotrf_(const char* uplo, const lapack_int* n, double* a, const lapack_int* lda, lapack_int* info,
             fchar_len uplo_len);
void zpotrf_(const char* uplo, const lapack_int* n, double* a, const lapack_int* lda, lapack_int* info,
             fchar_len uplo_len);

// LU: factor, solve, invert.
void dgetrf_(const lapack_int* m, const lapack_int* n, double* a, const lapack_int* lda, lapack_int* ipiv,
             lapack_int* info);
void zgetrf_(const lapack_int* m, const lapack_int* n, double* a, const lapack_int* lda, lapack_int* ipiv,
             lapack_int* info);
void dgetrs_(const char* trans, const lapack_int* n, const lapack_int* nrhs, const double* a, const lapack_int* lda,
             const lapack_int* ipiv, double* b, const lapack_int* ldb, lapack_int* info, fchar_len trans_len);
void zgetrs_(const char* trans, const lapack_int* n, const lapack_int* nrhs, const double* a, const lapack_int* lda,
             const lapack_int* ipiv, double* b, const lapack_int* ldb, lapack_int* info, fchar_len trans_len);
void dgetri_(const lapack_int* n, double* a, const lapack_int* lda, const lapack_int* ipiv, double* work,
             const lapack_int* lwork, lapack_int* info);
void zgetri_(const lapack_int* n, double* a, const lapack_int* lda, const lapack_int* ipiv, double* work,
             const lapack_int* lwork, lapack_int* info);

// QR with column pivoting, and applying or forming Q.
void dgeqp3_(const lapack_int* m, const lapack_int* n, double* a, const lapack_int* lda, lapack_int* jpvt,
             double* tau, double* work, const lapack_int* lwork, lapack_int* info);
void zgeqp3_(const lapack_int* m, const lapack_int* n, double* a, const lapack_int* lda, lapack_int* jpvt,
             double* tau, double* work, const lapack_int* lwork, double* rwork, lapack_int* info);
void dgeqrf_(const lapack_int* m, const lapack_int* n, double* a, const lapack_int* lda, double* tau, double* work,
             const lapack_int* lwork, lapack_int* info);
void zgeqrf_(const lapack_int* m, const lapack_int* n, double* a, const lapack_int* lda, double* tau, double* work,
             const lapack_int* lwork, lapack_int* info);
void dormqr_(const char* side, const char* trans, const lapack_int* m, const lapack_int* n, const lapack_int* k,
             const double* a, const lapack_int* lda, const double* tau, double* c, const lapack_int* ldc,
             double* work, const lapack_int* lwork, lapack_int* info, fchar_len side_len, fchar_len trans_len);
void zunmqr_(const char* side, const char* trans, const lapack_int* m, const lapack_int* n, const lapack_int* k,
             const double* a, const lapack_int* lda, const double* tau, double* c, const lapack_int* ldc,
             double* work, const lapack_int* lwork, lapack_int* info, fchar_len side_len, fchar_len trans_len);
void dorgqr_(const lapack_int* m, const lapack_int* n, const lapack_int* k, double* a, const lapack_int* lda,
             const double* tau, double* work, const lapack_int* lwork, lapack_int* info);
void zungqr_(const lapack_int* m, const lapack_int* n, const lapack_int* k, double* a, const lapack_int* lda,
             const double* tau, double* work, const lapack_int* lwork, lapack_int* info);

// Singular value decomposition (divide and conquer).
void dgesdd_(const char* jobz, const lapack_int* m, const lapack_int* n, double* a, const lapack_int* lda, double* s,
             double* u, const lapack_int* ldu, double* vt, const lapack_int* ldvt, double* work,
             const lapack_int* lwork, lapack_int* iwork, lapack_int* info, fchar_len jobz_len);
void zgesdd_(const char* jobz, const lapack_int* m, const lapack_int* n, double* a, const lapack_int* lda, double* s,
             double* u, const lapack_int* ldu, double* vt, const lapack_int* ldvt, double* work,
             const lapack_int* lwork, double* rwork, lapack_int* iwork, lapack_int* info, fchar_len jobz_len);

// Symmetric (Hermitian) and general eigen systems.
void dsyevr_(const char* jobz, const char* range, const char* uplo, const lapack_int* n, double* a,
             const lapack_int* lda, const double* vl, const double* vu, const lapack_int* il, const lapack_int* iu,
             const double* abstol, lapack_int* m, double* w, double* z, const lapack_int* ldz, lapack_int* isuppz,
             double* work, const lapack_int* lwork, lapack_int* iwork, const lapack_int* liwork, lapack_int* info,
             fchar_len jobz_len, fchar_len range_len, fchar_len uplo_len);
void zheevr_(const char* jobz, const char* range, const char* uplo, const lapack_int* n, double* a,
             const lapack_int* lda, const double* vl, const double* vu, const lapack_int* il, const lapack_int* iu,
             const double* abstol, lapack_int* m, double* w, double* z, const lapack_int* ldz, lapack_int* isuppz,
             double* work, const lapack_int* lwork, double* rwork, const lapack_int* lrwork, lapack_int* iwork,
             const lapack_int* liwork, lapack_int* info, fchar_len jobz_len, fchar_len range_len,
             fchar_len uplo_len);
void dsyevx_(const char* jobz, const char* range, const char* uplo, const lapack_int* n, double* a,
             const lapack_int* lda, const double* vl, const double* vu, const lapack_int* il, const lapack_int* iu,
             const double* abstol, lapack_int* m, double* w, double* z, const lapack_int* ldz, double* work,
             const lapack_int* lwork, lapack_int* iwork, lapack_int* ifail, lapack_int* info, fchar_len jobz_len,
             fchar_len range_len, fchar_len uplo_len);
void zheevx_(const char* jobz, const char* range, const char* uplo, const lapack_int* n, double* a,
             const lapack_int* lda, const double* vl, const double* vu, const lapack_int* il, const lapack_int* iu,
             const double* abstol, lapack_int* m, double* w, double* z, const lapack_int* ldz, double* work,
             const lapack_int* lwork, double* rwork, lapack_int* iwork, lapack_int* ifail, lapack_int* info,
             fchar_len jobz_len, fchar_len range_len, fchar_len uplo_len);
void dgeevx_(const char* balanc, const char* jobvl, const char* jobvr, const char* sense, const lapack_int* n,
             double* a, const lapack_int* lda, double* wr, double* wi, double* vl, const lapack_int* ldvl,
             double* vr, const lapack_int* ldvr, lapack_int* ilo, lapack_int* ihi, double* scale, double* abnrm,
             double* rconde, double* rcondv, double* work, const lapack_int* lwork, lapack_int* iwork,
             lapack_int* info, fchar_len balanc_len, fchar_len jobvl_len, fchar_len jobvr_len, fchar_len sense_len);
void zgeevx_(const char* balanc, const char* jobvl, const char* jobvr, const char* sense, const lapack_int* n,
             double* a, const lapack_int* lda, double* w, double* vl, const lapack_int* ldvl, double* vr,
             const lapack_int* ldvr, lapack_int* ilo, lapack_int* ihi, double* scale, double* abnrm, double* rconde,
             double* rcondv, double* work, const lapack_int* lwork, double* rwork, lapack_int* info,
             fchar_len balanc_len, fchar_len jobvl_len, fchar_len jobvr_len, fchar_len sense_len);
void dgeev_(const char* jobvl, const char* jobvr, const lapack_int* n, double* a, const lapack_int* lda, double* wr,
            double* wi, double* vl, const lapack_int* ldvl, double* vr, const lapack_int* ldvr, double* work,
            const lapack_int* lwork, lapack_int* info, fchar_len jobvl_len, fchar_len jobvr_len);
void zgeev_(const char* jobvl, const char* jobvr, const lapack_int* n, double* a, const lapack_int* lda, double* w,
            double* vl, const lapack_int* ldvl, double* vr, const lapack_int* ldvr, double* work,
            const lapack_int* lwork, double* rwork, lapack_int* info, fchar_len jobvl_len, fchar_len jobvr_len);
void dgehrd_(const lapack_int* n, const lapack_int* ilo, const lapack_int* ihi, double* a, const lapack_int* lda,
             double* tau, double* work, const lapack_int* lwork, lapack_int* info);
void zgehrd_(const lapack_int* n, const lapack_int* ilo, const lapack_int* ihi, double* a, const lapack_int* lda,
             double* tau, double* work, const lapack_int* lwork, lapack_int* info);

// BLAS.
void dgemm_(const char* transa, const char* transb, const lapack_int* m, const lapack_int* n, const lapack_int* k,
            const double* alpha, const double* a, const lapack_int* lda, const double* b, const lapack_int* ldb,
            const double* beta, double* c, const lapack_int* ldc, fchar_len transa_len, fchar_len transb_len);
void zgemm_(const char* transa, const char* transb, const lapack_int* m, const lapack_int* n, const lapack_int* k,
            const double* alpha, const double* a, const lapack_int* lda, const double* b, const lapack_int* ldb,
            const double* beta, double* c, const lapack_int* ldc, fchar_len transa_len, fchar_len transb_len);
}

namespace talvo {

struct mobjdf;

// --- the break trap ---------------------------------------------------------

// The state of library calls: the code of the last library warning; a
// caller that reads it sets it to 0 before the call.
struct lapackstatedf {
    std::int32_t error_in_lib = 0;
};
extern lapackstatedf lapackstate;

// Runs call(ctx), a library call, under the break trap. 0 after a normal
// return; otherwise the status it was abandoned with (1 for a break, -9999
// for a stop, 9615/9616 for the run-time's memory, else an exit code). A
// break pending before the call skips it (1); one that arrives during it
// ends it at once on the reference library (the break handler jumps back
// here) and when it returns on a threaded library (whose threads hold
// locks, so it is never jumped out of); either way the status is 1.
// The call must run no destructors: the jump skips its frames.
int lapack_trap(void (*call)(void* ctx), void* ctx);
template <typename F>
int lapack_run(F&& f) {
    using Fn = std::remove_reference_t<F>;
    return lapack_trap([](void* p) { (*static_cast<Fn*>(p))(); }, &f);
}

// Called by the break handler after it set the break flag: inside a trapped
// call on a library that may be left, jumps back to the trap (forwarding
// the signal to the calling thread when it arrived on another one).
// Async-signal-safe.
void lapack_onbreak(int sig) noexcept;
// True while a trapped call is in progress.
bool lapack_in_call();

// True when the library in use is the threaded one (its thread-count
// setter is found at run time); breaks then wait for the call to return.
bool lapack_threaded();
// Sets the threaded library's thread count (nothing on the reference one).
void lapack_set_threads(int n);

// --- the library's glue -----------------------------------------------------

// Long jump to lapack_env with status (0 becomes -9999). Never returns.
[[noreturn]] void lapack_abort(std::int32_t status);
// "lapack: " then text at the error level, a line end at each line feed;
// nothing for null.
void lapack_msg(const char* text);
// lapack_msg(text), then lapackstate.error_in_lib = code; the routine goes on.
void lapack_failure(std::int32_t code, const char* text);
// The run-time's allocation and release: they end the call (9615, 9616).
[[noreturn]] void lapack_m_alloc(std::size_t size);
[[noreturn]] void lapack_f_ree(void* p);
// The run-time's STOP (text or null), EXIT (code) and fatal-error exit.
[[noreturn]] void lapack_stop(const char* text);
[[noreturn]] void lapack_exit(std::int32_t code);
[[noreturn]] void lapack_fatal(const char* text);
// The run-time's formatted-I/O error: the error and the unit's apparent
// state through lapack_msg, then the fatal exit (status 1).
struct lapack_iostate {
    bool internal = false;        // internal I/O (no unit)
    std::int32_t unit = 0;
    const char* name = nullptr;   // the unit's file name, null when unnamed
    const char* format = nullptr; // the active format, null for none
    bool reading = false, sequential = true, formatted = true, external = true;
};
[[noreturn]] void lapack_ioerror(const char* error, const lapack_iostate& state);
// The run-time's allocator: "F77_aloc(n)" then lapack_m_alloc.
[[noreturn]] void lapack_aloc(std::int32_t size);

// The replacing argument-error reporter: prints "(** On entry to NAME
// parameter K had an illegal value)" at the error level; returns 3930.
int xerbla_2(const char* name, std::int32_t pos);

// A work size answered as a double: 0 with *out set to the nearest integer,
// or 1 (out untouched) beyond +-9007199254740990 or not a number.
int lapackintofdouble(std::int64_t* out, double x);
// The optimal work size of a query (its first work element): 0 with *lwork
// at least 1, or 1 with m_xrc 3930.
int lapack_lwork(double answer, lapack_int* lwork);
// ILAENV's block size for routine name (ispec 1; n2..n4 -1 where unused).
lapack_int lapack_blocksize(const char* name, lapack_int n1, lapack_int n2, lapack_int n3 = -1,
                            lapack_int n4 = -1);

// A work area of n elements of T from the system allocator, freed on every
// path out of the caller.
template <typename T>
class lapack_buf {
public:
    explicit lapack_buf(std::int64_t n);
    ~lapack_buf();
    lapack_buf(const lapack_buf&) = delete;
    lapack_buf& operator=(const lapack_buf&) = delete;
    T* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_;
};
void* lapack_alloc(std::int64_t bytes);  // null on failure or overflow
void lapack_free(void* p);
template <typename T>
lapack_buf<T>::lapack_buf(std::int64_t n)
    : p_(n >= 0 && n <= INT64_MAX / static_cast<std::int64_t>(sizeof(T))
             ? static_cast<T*>(lapack_alloc((n ? n : 1) * static_cast<std::int64_t>(sizeof(T))))
             : nullptr) {}
template <typename T>
lapack_buf<T>::~lapack_buf() {
    lapack_free(p_);
}

// --- storage order ----------------------------------------------------------

// Kova's row-major (complex: two planes) block of a real or complex array
// into LAPACK's column-major (complex: interleaved) block in place, and
// back; the header is untouched. 0, or 1 with m_xrc set (3251 another
// element type, 3103 a view, 3900 no memory) and the block unchanged.
int flopin(mobjdf* m);
int flopout(mobjdf* m);
int speedy_flopin_re(mobjdf* m);
int slow_flopin_re(mobjdf* m);
int speedy_flopin_cx(mobjdf* m);
int slow_flopin_cx(mobjdf* m);
int speedy_flopout_re(mobjdf* m);
int slow_flopout_re(mobjdf* m);
int speedy_flopout_cx(mobjdf* m);
int slow_flopout_cx(mobjdf* m);

}  // namespace talvo
