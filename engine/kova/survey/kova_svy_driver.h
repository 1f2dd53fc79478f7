// What the drivers of _svy and _robust share: the outputs re-made in place
// and zeroed, the temporaries pushed above the arguments (each push tests
// the end of the operand stack), the design arguments (stages, strata,
// units, fpc) and the post-strata, and the normal end that releases the
// arguments and temporaries and pushes the void result.
#pragma once
#include <cstdint>

#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/kova/survey/kova_svy.h"

namespace talvo {

class svydriver {
public:
    explicit svydriver(int nargs) : nargs_(nargs) {}

    // Re-makes m as a zeroed rows x cols real array: true (m_xrc set) on
    // failure.
    bool remake(mobjdf* m, std::int64_t rows, std::int64_t cols) {
        if (rows < 0 || cols < 0 || rows > kMaxDim || cols > kMaxDim) return kovaop::fail(3900);
        if (m_remkmat(m, kElReal, 0, static_cast<std::int32_t>(rows), static_cast<std::int32_t>(cols))) return true;
        _svy_setvalues(m, 0.0);
        return false;
    }
    // A temporary rows x cols filled with fill, pushed on the stack; null
    // with m_xrc 3996 (not made) or 3998 (stack full).
    mobjdf* temp(std::int64_t rows, std::int64_t cols, double fill) {
        if (rows < 0 || cols < 0 || rows > kMaxDim || cols > kMaxDim) {
            xrcstate.m_xrc = 3996;
            return nullptr;
        }
        mobjdf* t = m_mkmat(m_tname, kElReal, static_cast<std::int32_t>(rows), static_cast<std::int32_t>(cols));
        if (!t) {
            xrcstate.m_xrc = 3996;
            return nullptr;
        }
        if (!m_push(t)) {
            mo_freemat(t);
            return nullptr;
        }
        ++pushed_;
        _svy_setvalues(t, fill);
        return t;
    }
    // The stages (nst), fpc, strata and units arguments into r: true on
    // failure (3300 a negative stage count, 3200 a shape).
    template <class R>
    bool design(R& r, const mobjdf* nst, const mobjdf* fpc, const mobjdf* strata, const mobjdf* units) {
        const double qv = kovabi::first(nst);
        if (!(qv > -1) || !(qv < 2147483647.0)) return kovaop::fail(3300);
        const std::int64_t Q = static_cast<std::int64_t>(qv);
        const std::int64_t N = r.nrow;
        if (strata->rows != 0 && (strata->rows != N || strata->cols > Q)) return kovaop::fail(3200);
        auto qorless = [&](const mobjdf* m) { return m->rows != 0 && (m->rows != N || (m->cols != Q && m->cols != Q - 1)); };
        if (qorless(units) || qorless(fpc)) return kovaop::fail(3200);
        r.nstages = Q;
        r.hasstrata = strata->rows != 0;
        r.strata = strata;
        r.hasunits = units->rows != 0;
        r.units = units;
        r.hasfpc = fpc->rows != 0;
        r.fpc = fpc;
        r.fpcone = 0;
        if (r.hasfpc) {
            r.fpcone = 1;
            for (std::int64_t i = 0; i < N && fpc->cols > 0; ++i)
                if (kovaop::rel(fpc, static_cast<std::int32_t>(i), 0) != 1.0) {
                    r.fpcone = 0;
                    break;
                }
            if (fpc->cols == 0) r.fpcone = 0;
            if (!(r.stagefrac = temp(N, 1, 1.0))) return true;
        }
        return false;
    }
    // The post-strata (N x 2, every row's number at least 1) and their
    // outputs size and wt, re-made 1 x L: true on failure.
    template <class R>
    bool poststrata(R& r, const mobjdf* ps, mobjdf* size, mobjdf* wt) {
        const std::int64_t N = r.nrow;
        if (ps->rows != N || ps->cols != 2) return kovaop::fail(3200);
        r.haspost = 1;
        r.poststrata = ps;
        r.npost = _svy_maxid(ps, 0);
        if (r.npost < 1) return kovaop::fail(3300);
        for (std::int64_t i = 0; i < N; ++i)
            if (!(kovaop::rel(ps, static_cast<std::int32_t>(i), 0) >= 1)) return kovaop::fail(3300);
        if (remake(size, 1, r.npost) || remake(wt, 1, r.npost)) return true;
        r.postsize = size;
        r.postwt = wt;
        return false;
    }
    // The normal end: the arguments and temporaries released, the void
    // result pushed.
    void finish() { kovabi::resultvoid(nargs_ + pushed_); }

private:
    static constexpr std::int64_t kMaxDim = 2147483647;
    int nargs_;
    int pushed_ = 0;
};

}  // namespace talvo
