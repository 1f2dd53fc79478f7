// The decompositions of matrix: symeigen (the eigen system of a symmetric
// matrix, by eigenrs), eigenvalues (of a general square matrix, by the
// library's general eigen routine) and svd (the thin singular value
// decomposition), all through the LAPACK layer of engine/kova.
//
// Orders and signs, so that results are reproducible:
//   symeigen   eigenvalues descending; in every eigenvector its element of
//              largest magnitude is positive (eigenrs's convention)
//   eigenvalues  by modulus descending, then by real part descending, then
//              by imaginary part descending
//   svd        singular values descending; in every column of V its element
//              of largest magnitude is positive, U's column following it
#include "engine/matrix/matrix_subcmds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <new>
#include <string>
#include <vector>

#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/kova/numerics/kova_lapack.h"
#include "engine/lang/lexical.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/matrix/eigen.h"
#include "engine/matrix/matrix_umat.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/matrix/store/scalars.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/numutil.h"

namespace talvo {

namespace {

constexpr int kLapackFailed = 3930;

// Reads n result names, then "=" and the operand (a matrix, r(), e()
// reference) into m, which must end the line and have no missing value.
int read_names_and_operand(int n, std::vector<std::string>* names, umat* m) {
    for (int i = 0; i < n; ++i) {
        char buf[256];
        stccpy(buf, gettok(prsestd), sizeof buf);
        if (buf[0] == '\0' || std::strcmp(buf, "=") == 0) return error(198);
        if (const int rc = chkname(buf, 1); rc) return rc;
        names->emplace_back(buf);
    }
    if (std::strcmp(gettok(prsestd), "=") != 0) return error(198);
    if (const int rc = umat_read_ref(m); rc) return rc;
    if (gettok(prsestd)[0] != '\0') return error(198);
    return m->anymissing() ? error(504) : 0;
}

// A 1 x n row of the values with the given column names.
umat rowvec(const std::vector<double>& v, std::vector<mstripedf> cn) {
    umat r;
    r.shape(1, static_cast<std::int32_t>(v.size()));
    r.v = v;
    r.cn = std::move(cn);
    return r;
}

int store_all(const std::vector<std::string>& names, const std::vector<const umat*>& mats) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (const int rc = umat_store(("m" + names[i]).c_str(), *mats[i]); rc) return rc;
    return 0;
}

// The operand in column-major order.
std::vector<double> colmajor(const umat& a) {
    std::vector<double> c(a.v.size());
    for (std::int32_t i = 0; i < a.rows; ++i)
        for (std::int32_t j = 0; j < a.cols; ++j)
            c[static_cast<std::size_t>(j) * a.rows + i] = a.at(i, j);
    return c;
}

int lapack_failed() { return error(kLapackFailed); }

}  // namespace

int matrix_symeigen() {
    std::vector<std::string> names;
    umat a;
    if (const int rc = read_names_and_operand(2, &names, &a); rc) return rc;
    if (!a.square()) return error(503);
    if (!a.symmetric()) return error(505);
    const std::int32_t n = a.rows;
    umat x = a;
    std::vector<double> values(static_cast<std::size_t>(n));
    if (const int rc = eigenrs_ld(n, x.v.data(), n, values.data()); rc)
        return rc == kLapackFailed ? lapack_failed() : rc;
    x.cn = default_mstripe(n, "e");
    const umat v = rowvec(values, default_mstripe(n, "e"));
    return store_all(names, {&x, &v});
}

int matrix_eigenvalues() {
    std::vector<std::string> names;
    umat a;
    if (const int rc = read_names_and_operand(2, &names, &a); rc) return rc;
    if (!a.square()) return error(503);
    const lapack_int n = a.rows;
    std::vector<double> re(static_cast<std::size_t>(n)), im(static_cast<std::size_t>(n));
    if (n > 0) {
        std::vector<double> c = colmajor(a);
        const char no = 'N';
        lapack_int info = 0, lwork = -1, one = 1;
        double query = 0, dummy = 0;
        dgeev_(&no, &no, &n, c.data(), &n, re.data(), im.data(), &dummy, &one, &dummy, &one, &query, &lwork, &info,
               1, 1);
        if (info != 0) return lapack_failed();
        lwork = std::max<lapack_int>(static_cast<lapack_int>(query), 4 * n);
        std::vector<double> work(static_cast<std::size_t>(lwork));
        if (const int rc = lapack_run([&] {
                dgeev_(&no, &no, &n, c.data(), &n, re.data(), im.data(), &dummy, &one, &dummy, &one, work.data(),
                       &lwork, &info, 1, 1);
            });
            rc)
            return rc;
        if (info != 0) return lapack_failed();
    }
    std::vector<std::size_t> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t p, std::size_t q) {
        const double mp = std::hypot(re[p], im[p]), mq = std::hypot(re[q], im[q]);
        if (mp != mq) return mp > mq;
        if (re[p] != re[q]) return re[p] > re[q];
        return im[p] > im[q];
    });
    std::vector<double> r2, i2;
    for (std::size_t k : order) {
        r2.push_back(re[k]);
        i2.push_back(im[k]);
    }
    const umat vr = rowvec(r2, default_mstripe(static_cast<std::int32_t>(n), "e"));
    const umat vi = rowvec(i2, default_mstripe(static_cast<std::int32_t>(n), "e"));
    return store_all(names, {&vr, &vi});
}

int matrix_svd() {
    std::vector<std::string> names;
    umat a;
    if (const int rc = read_names_and_operand(3, &names, &a); rc) return rc;
    const lapack_int m = a.rows, n = a.cols, k = std::min(m, n);
    std::vector<double> s(static_cast<std::size_t>(k)), u(static_cast<std::size_t>(m * k)),
        vt(static_cast<std::size_t>(k * n));
    if (k > 0) {
        std::vector<double> c = colmajor(a);
        std::vector<lapack_int> iwork(static_cast<std::size_t>(8 * k));
        const char job = 'S';
        lapack_int info = 0, lwork = -1;
        double query = 0;
        dgesdd_(&job, &m, &n, c.data(), &m, s.data(), u.data(), &m, vt.data(), &k, &query, &lwork, iwork.data(),
                &info, 1);
        if (info != 0) return lapack_failed();
        lwork = static_cast<lapack_int>(query);
        std::vector<double> work(static_cast<std::size_t>(std::max<lapack_int>(lwork, 1)));
        if (const int rc = lapack_run([&] {
                dgesdd_(&job, &m, &n, c.data(), &m, s.data(), u.data(), &m, vt.data(), &k, work.data(), &lwork,
                        iwork.data(), &info, 1);
            });
            rc)
            return rc;
        if (info != 0) return lapack_failed();
    }
    umat U, V;
    U.shape(static_cast<std::int32_t>(m), static_cast<std::int32_t>(k));
    V.shape(static_cast<std::int32_t>(n), static_cast<std::int32_t>(k));
    for (lapack_int j = 0; j < k; ++j) {
        // column j of V is row j of V' (leading dimension k)
        lapack_int big = 0;
        for (lapack_int i = 1; i < n; ++i)
            if (std::fabs(vt[i * k + j]) > std::fabs(vt[big * k + j])) big = i;
        const double sg = vt[big * k + j] < 0 ? -1.0 : 1.0;
        for (lapack_int i = 0; i < n; ++i)
            V.at(static_cast<std::int32_t>(i), static_cast<std::int32_t>(j)) = sg * vt[i * k + j];
        for (lapack_int i = 0; i < m; ++i)
            U.at(static_cast<std::int32_t>(i), static_cast<std::int32_t>(j)) = sg * u[j * m + i];
    }
    U.rn = a.rn;
    V.rn = a.cn;
    const umat w = rowvec(s, {});
    return store_all(names, {&U, &w, &V});
}

}  // namespace talvo
