// _rotate_mat (handler rotmat): rotates a loading matrix the user gives, by
// the factor rotation routine with its display off.
//
//   _rotate_mat A = L [, varimax promax[(#)] horst factors(#) ltolerance(#)]
//
// A gets the rotated loadings (rows of L, its first c columns' names); r(T)
// the c x c transformation from the first c columns of L to A, r(f) the
// number c of factors rotated. The rotation routine works on the estimation
// objects of the factor solution ("Ld", "L", "M", "M2", "B"): they are put
// back as they were, so a factor solution in memory is left untouched.
#include "engine/matrix/rotate_mat_cmd.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/matrix/matrix_umat.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/describe/facmat.h"
#include "engine/stats/describe/factor_cmd.h"

namespace talvo {

namespace {

// The estimation objects the rotation routine reads and writes, kept on
// entry and put back (or removed when there were none) on every path.
class facobjects_keeper {
public:
    facobjects_keeper() {
        for (std::size_t k = 0; k < kNames.size(); ++k) had_[k] = facload(kNames[k], &kept_[k]);
    }
    ~facobjects_keeper() {
        for (std::size_t k = 0; k < kNames.size(); ++k) {
            if (had_[k])
                facsave(kNames[k], kept_[k]);
            else
                materase_f(kNames[k], kDmEstResult);
        }
    }
    facobjects_keeper(const facobjects_keeper&) = delete;
    facobjects_keeper& operator=(const facobjects_keeper&) = delete;

private:
    static constexpr std::array<const char*, 5> kNames{"Ld", "L", "M", "M2", "B"};
    std::array<dmat, 5> kept_;
    std::array<bool, 5> had_{};
};

umat from_dmat(const dmat& d) {
    umat m;
    m.shape(d.r, d.c);
    m.v = d.v;
    return m;
}

int rotmat() {
    std::string target;
    if (const int rc = umat_read_target(&target); rc) return rc;
    umat L;
    if (const int rc = umat_read_ref(&L); rc) return rc;
    if (const int rc = parse({.vable = perm_notallowed, .opable = perm_allowed}); rc) return rc;
    facrecdf f{};
    f.p = L.rows;
    f.q = L.cols;
    if (const int rc = rotate_options(&f); rc) return rc;
    if (const int rc = chkopt(); rc) return rc;
    if (L.anymissing()) return error(504);

    umat A, T;
    {
        const facobjects_keeper keep;
        dmat Ld(L.rows, L.cols);
        Ld.v = L.v;
        if (!facsave("Ld", Ld)) return error(950);
        if (const int rc = rotate1(&f, 0); rc > 0) return rc;
        dmat R, M, M2;
        if (!facload("L", &R) || !facload("M", &M)) {
            // one factor: nothing is rotated
            R = firstcols(Ld, f.nrot);
            M = dmat(f.nrot, f.nrot);
            for (int j = 0; j < f.nrot; ++j) M(j, j) = 1;
        }
        if (f.rotkind == 2 && facload("M2", &M2)) M = dmul(M, M2);
        A = from_dmat(R);
        T = from_dmat(M);
    }
    const std::int32_t c = A.cols;
    const std::vector<mstripedf> cn = L.cn.size() == static_cast<std::size_t>(L.cols)
                                          ? std::vector<mstripedf>(L.cn.begin(), L.cn.begin() + c)
                                          : default_mstripe(c, "c");
    A.rn = L.rn;
    A.cn = cn;
    T.rn = cn;
    T.cn = cn;
    if (const int rc = umat_store(("m" + target).c_str(), A); rc) return rc;
    retval_clear();
    if (const int rc = umat_store("rT", T); rc) return rc;
    retarrays.retval_flag |= 2;
    return retval_set_scalar("f", c);
}

}  // namespace

void register_builtins_rotate_mat(builtin_binder& b) { b.bind("rotmat", rotmat); }

}  // namespace talvo
