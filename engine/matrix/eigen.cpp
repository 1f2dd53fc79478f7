// Eigen decomposition of symmetric matrices (eigenrs, mateigen) on LAPACK's
// dsyevr from the 64-bit integer library: LAPACK's ascending order turned
// into descending order and every eigenvector's sign fixed so that its
// element of largest magnitude is positive. eigenrs runs the library on one
// thread, so that its values do not depend on the number of processors.
#include "engine/matrix/eigen.h"

#include <cmath>
#include <cstddef>
#include <new>
#include <vector>

#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/kova/numerics/kova_lapack.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/output/errmsg.h"

namespace talvo {

namespace {

constexpr int kLapackFailed = 3930;

// The threaded library splits its work by the team size of the calling
// thread, and its sums then differ in the last bits from one processor
// count to another. The matrices of eigenrs have one row per variable of a
// model, so they are decomposed on one thread; the team size comes back
// after.
struct one_thread_call {
    const int saved = smpprocs.smpprocs_inuse;
    one_thread_call() { ompc_set_num_threads(1); }
    ~one_thread_call() { ompc_set_num_threads(saved); }
    one_thread_call(const one_thread_call&) = delete;
    one_thread_call& operator=(const one_thread_call&) = delete;
};

// dsyevr on the column-major n x n array c (under the break trap: the
// status of an abandoned call, 1 for a break) (the lower triangle of a row-major
// symmetric array is its upper triangle): values ascending into w, vectors
// into z.
int syevr(std::int64_t n, std::vector<double>& c, std::vector<double>& w, std::vector<double>& z) {
    const char jobz = 'V', range = 'A', uplo = 'U';
    const double vl = 0, vu = 0, abstol = 0;
    const std::int64_t il = 0, iu = 0;
    std::int64_t m = 0, info = 0, lwork = -1, liwork = -1, iwq = 0;
    double wq = 0;
    std::vector<std::int64_t> isuppz(static_cast<std::size_t>(2 * n));
    dsyevr_(&jobz, &range, &uplo, &n, c.data(), &n, &vl, &vu, &il, &iu, &abstol, &m, w.data(), z.data(), &n,
            isuppz.data(), &wq, &lwork, &iwq, &liwork, &info, 1, 1, 1);
    if (info != 0) return kLapackFailed;
    lwork = static_cast<std::int64_t>(wq);
    liwork = iwq;
    std::vector<double> work(static_cast<std::size_t>(lwork));
    std::vector<std::int64_t> iwork(static_cast<std::size_t>(liwork));
    if (const int rc = lapack_run([&] {
            dsyevr_(&jobz, &range, &uplo, &n, c.data(), &n, &vl, &vu, &il, &iu, &abstol, &m, w.data(), z.data(), &n,
                    isuppz.data(), work.data(), &lwork, iwork.data(), &liwork, &info, 1, 1, 1);
        });
        rc)
        return rc;
    return info != 0 || m != n ? kLapackFailed : 0;
}

}  // namespace

int eigenrs_ld(std::int32_t n, double* a, std::int32_t ld, double* values) {
    if (n <= 0) return 0;
    const auto N = static_cast<std::size_t>(n), L = static_cast<std::size_t>(ld);
    try {
        std::vector<double> c(N * N), w(N), z(N * N);
        // Row i of the row-major lower triangle is column i of the
        // column-major upper triangle.
        for (std::size_t i = 0; i < N; ++i)
            for (std::size_t j = 0; j <= i; ++j) c[i * N + j] = a[i * L + j];
        const one_thread_call one;
        if (const int rc = syevr(n, c, w, z); rc) return rc;
        for (std::size_t k = 0; k < N; ++k) {
            const std::size_t src = N - 1 - k;  // descending
            const double* v = z.data() + src * N;
            std::size_t big = 0;
            for (std::size_t i = 1; i < N; ++i)
                if (std::fabs(v[i]) > std::fabs(v[big])) big = i;
            const double s = v[big] < 0 ? -1.0 : 1.0;
            values[k] = w[src];
            for (std::size_t i = 0; i < N; ++i) a[i * L + k] = s * v[i];
        }
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    return 0;
}

int eigenrs(std::int32_t n, double* a, double* values) { return eigenrs_ld(n, a, memlimits.matsize, values); }

int mateigen(const char* matrix, const char* values) {
    matdf h;
    if (!matset(matrix, &h)) return 111;
    if (h.rows != h.cols || h.kind == kMatSparse) return 505;
    const std::int32_t n = h.rows;
    const auto N = static_cast<std::size_t>(n);
    try {
        std::vector<double> a(N * N), v(N);
        for (std::int32_t i = 0; i < n; ++i)
            for (std::int32_t j = 0; j < n; ++j) {
                a[static_cast<std::size_t>(i) * N + static_cast<std::size_t>(j)] = matij(h, i, j);
                if (j < i && matij(h, i, j) != matij(h, j, i)) return 505;
            }
        if (const int rc = eigenrs_ld(n, a.data(), n, v.data()); rc) return rc;
        if (!matstorx(matrix, kMatFull, a.data(), n, 0, n - 1, 0, n - 1)) return 950;
        if (!matstorx(values, kMatFull, v.data(), n, 0, 0, 0, n - 1)) return 950;
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    return 0;
}

}  // namespace talvo
