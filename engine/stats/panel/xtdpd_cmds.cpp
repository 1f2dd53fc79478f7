// The dynamic-panel accumulator commands _xtzv, _xta2, _xtwhw and _xtzw
// (handlers xtzv, xta2, xtwhw, xtzw), which sum per-panel products of the
// instrument matrix Z_i with the data for the difference GMM estimator
// zodarer, and the retired words _xtarm, _xtmka and _xtmkz (old_xtarm).
//
//   _xtzv  e, zvname()                          zv  = sum Z_i'e_i
//   _xta2  e, a2name() hzname()                 A2  = sum (Z_i'e_i)(Z_i'e_i)', hz the last panel's
//   _xtwhw e, zhname() wwname() hwname() wtname() [res1()] wvmac() wwords()
//                                               ww = sum e_i'W_i, zh = sum Z_i'H e_i, r(wHw)
//   _xtzw  y, aname() zwname() zyname() hzname() hztname() zitname() wvmac() wwords()
//                                               zw = sum Z_i'W_i, a = sum Z_i'H Z_i, zy = sum Z_i'y_i
//
// each with the common options of xtdpd_zi.h. The sums are formed in local
// arrays and stored under the result names at the end; on any failure, a
// break included, none of the named matrices exists afterwards.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tsops.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/stats/panel/xtdpd_cmds.h"
#include "engine/stats/panel/xtdpd_zi.h"

namespace talvo {

namespace {

using dvec = std::vector<double>;

// One result to store: name, rows, columns, values row-major.
struct resultmat {
    const std::string* name;
    std::int32_t rows, cols;
    const dvec* v;
};

int storeresults(const std::vector<resultmat>& out) {
    for (const resultmat& r : out) {
        if (r.name->empty()) continue;
        matdf h;
        if (const int rc = makeusermat(&h, r.name->c_str(), kMatFull, r.rows, r.cols); rc) return rc;
        for (std::int32_t i = 0; i < r.rows; ++i)
            for (std::int32_t j = 0; j < r.cols; ++j)
                matstel(h, i, j, (*r.v)[static_cast<std::size_t>(i) * static_cast<std::size_t>(r.cols) +
                                         static_cast<std::size_t>(j)]);
    }
    return 0;
}

// The names of a command's result matrices and of its work matrices.
using namelist = std::vector<const std::string*> (*)(const zwidf&);

// The frame every command runs in: a fresh request and the body. Once the
// body has reached the point where its matrices are made, the work
// matrices (Zi always) are gone afterwards, and after a failure the
// results too.
template <typename Body>
int frame(namelist results, namelist work, Body body) {
    zwidf z;
    zwidf* const saved = zwi_g;
    zwi_g = &z;
    bool made = false;
    const int rc = body(z, &made);
    if (made) {
        std::vector<const std::string*> gone = work(z);
        gone.push_back(&z.ziname);
        if (rc)
            for (const std::string* n : results(z)) gone.push_back(n);
        for (const std::string* n : gone)
            if (!n->empty()) killusermat(n->c_str());
    }
    zwi_g = saved;
    return rc;
}

std::vector<const std::string*> nowork(const zwidf&) { return {}; }

// Reads the lists (the tokenizer position kept around them).
int readlists(bool regressors) {
    if (const int rc = mkzvari(); rc) return rc;
    if (regressors)
        if (const int rc = mkwvari(); rc) return rc;
    return 0;
}

int parse_common(bool regressors) {
    if (const int rc = zparse(); rc) return rc;
    if (regressors)
        if (const int rc = wparse(); rc) return rc;
    return 0;
}

int setup() {
    if (const int rc = chkopt(); rc) return rc;
    return rcpfixvarlist();
}

// Panel loop: for each panel the break test, the search, Zi and f().
template <typename F>
int panels(zwidf& z, F f) {
    for (std::int32_t i = 1; i <= z.imax; ++i) {
        if (const int b = zbreak(); b) return b;
        z.curpanel = i;
        if (const int rc = getinfo(&z.curobs, z.ivar, i); rc) return rc;
        if (const int rc = mkz(); rc) return rc;
        if (const int rc = f(); rc) return rc;
    }
    return 0;
}

double zi(const zwidf& z, std::int32_t r, std::int32_t c) {
    return z.Zi[static_cast<std::size_t>(r) * static_cast<std::size_t>(z.L) + static_cast<std::size_t>(c)];
}

// The per-period values of v over tmin..tmax (0 missing or out of use).
dvec periodvals(const zwidf& z, std::int32_t v) {
    dvec out;
    for (std::int32_t t = z.tmin; t <= z.tmax; ++t) out.push_back(zvalue(v, t));
    return out;
}

// sum over periods of x(t) Zi[r_t][c] into s (L entries).
int zcross(const zwidf& z, const dvec& x, dvec* s, const char* msg) {
    for (std::int32_t t = z.tmin; t <= z.tmax; ++t) {
        const std::int32_t r = t - z.lags - 2;
        if (r < 0 || r >= z.T) {
            xtaerr(msg);
            return 298;
        }
        const double e = x[static_cast<std::size_t>(t - z.tmin)];
        if (e == 0.0) continue;
        for (std::int32_t c = 0; c < z.L; ++c) (*s)[static_cast<std::size_t>(c)] += e * zi(z, r, c);
    }
    return 0;
}

// A variable list (time-series operators allowed), no if, no in.
int parsecmd() {
    return parse({.vable = perm_required, .ifable = perm_notallowed, .oable = perm_notallowed,
                  .opable = perm_allowed, .parinfo = {.tsable = perm_allowed}});
}

int firstvar() { return vlist.varlist_vr.empty() ? 0 : vlist.varlist_vr[0]; }

// --- _xtzv ----------------------------------------------------------------

std::vector<const std::string*> zvnames(const zwidf& z) { return {&z.zvname}; }

int xtzv_u(zwidf& z, bool* made) {
    if (const int rc = parsecmd(); rc) return rc;
    if (const int rc = parse_common(false); rc) return rc;
    z.zvname = zoptname("zvname", 6);
    if (const int rc = setup(); rc) return rc;
    if (const int rc = readlists(false); rc) return rc;
    *made = true;
    const std::int32_t e = firstvar();
    dvec zv(static_cast<std::size_t>(z.L), 0.0);
    if (const int rc = panels(z, [&] { return zcross(z, periodvals(z, e), &zv, "resval out of bounds"); }); rc)
        return rc;
    return storeresults({{&z.zvname, z.L, 1, &zv}});
}

// --- _xta2 ----------------------------------------------------------------

std::vector<const std::string*> a2names(const zwidf& z) { return {&z.a2name, &z.hzname}; }

int xta2_u(zwidf& z, bool* made) {
    if (const int rc = parsecmd(); rc) return rc;
    if (const int rc = parse_common(false); rc) return rc;
    z.a2name = zoptname("a2name", 6);
    z.hzname = zoptname("hzname", 6);
    if (const int rc = setup(); rc) return rc;
    if (const int rc = readlists(false); rc) return rc;
    *made = true;
    const std::int32_t ev = firstvar();
    const std::size_t L = static_cast<std::size_t>(z.L);
    dvec A2(L * L, 0.0), hz(L, 0.0);
    const int rc = panels(z, [&] {
        // touse is not consulted here: rows of unused periods are zero in Zi
        dvec e;
        for (std::int32_t t = z.tmin; t <= z.tmax; ++t) {
            const double x = talvo_data(ev, z.curobs + t - 1);
            e.push_back(x >= misval ? 0.0 : x);
        }
        dvec h(L, 0.0);
        if (const int r = zcross(z, e, &h, "resval out of bounds"); r) return r;
        hz = h;
        for (std::size_t j = 0; j < L; ++j) {
            A2[j * L + j] += h[j] * h[j];
            for (std::size_t k = 0; k < j; ++k) {
                A2[j * L + k] += h[j] * h[k];
                A2[k * L + j] = A2[j * L + k];
            }
        }
        return 0;
    });
    if (rc) return rc;
    return storeresults({{&z.a2name, z.L, z.L, &A2}, {&z.hzname, 1, z.L, &hz}});
}

// --- _xtwhw ---------------------------------------------------------------

std::vector<const std::string*> whwnames(const zwidf& z) { return {&z.wwname, &z.zhname}; }
std::vector<const std::string*> whwwork(const zwidf& z) { return {&z.hwname, &z.wtname}; }

int xtwhw_u(zwidf& z, bool* made) {
    if (const int rc = parsecmd(); rc) return rc;
    z.zhname = zoptname("zhname", 6);
    z.wwname = zoptname("wwname", 6);
    z.hwname = zoptname("hwname", 6);
    z.wtname = zoptname("wtname", 6);
    int res1 = 0;
    if (findnumvlist("res1", 4, &res1, 1) != 1) res1 = 0;
    if (const int rc = parse_common(true); rc) return rc;
    if (const int rc = setup(); rc) return rc;
    if (const int rc = readlists(true); rc) return rc;
    *made = true;
    const std::int32_t ev = firstvar();
    const std::size_t L = static_cast<std::size_t>(z.L), nw = static_cast<std::size_t>(z.nw);
    dvec ww(nw, 0.0), zh(L, 0.0), hw(static_cast<std::size_t>(z.T), 0.0), wt(static_cast<std::size_t>(z.T), 0.0);
    double wHw = 0.0;
    const int rc = panels(z, [&] {
        const dvec e = periodvals(z, ev);
        for (std::size_t j = 0; j < nw; ++j) {
            const dvec w = periodvals(z, z.wvars[j]);
            for (std::size_t k = 0; k < e.size(); ++k) ww[j] += w[k] * e[k];
        }
        // the used periods as consecutive slots
        std::vector<std::int32_t> used;
        for (std::int32_t t = z.tmin; t <= z.tmax; ++t)
            if (zused(t)) used.push_back(t);
        const std::size_t n = used.size();
        if (n > static_cast<std::size_t>(z.T)) {
            xtaerr("wt out of bounds");
            return 298;
        }
        auto ev_at = [&](std::int32_t t) { return e[static_cast<std::size_t>(t - z.tmin)]; };
        std::fill(hw.begin(), hw.end(), 0.0);
        if (!res1) {
            for (std::size_t m = 0; m < n; ++m) wt[m] = ev_at(used[m]);
            for (std::size_t m = 0; m < n; ++m) {
                double h = wt[m];
                if (m > 0) h -= wt[m - 1] / 2;
                if (m + 1 < n) h -= wt[m + 1] / 2;
                hw[m] = h;
            }
            for (std::size_t m = 0; m < n; ++m) wHw += wt[m] * hw[m];
        } else {
            const dvec r = periodvals(z, res1);
            double s = 0.0;
            for (std::size_t k = 0; k < e.size(); ++k) s += r[k] * e[k];
            for (std::size_t m = 0; m < n; ++m) hw[m] = r[static_cast<std::size_t>(used[m] - z.tmin)] * s;
            for (std::size_t m = 0; m < n; ++m) wHw += ev_at(used[m]) * hw[m];
            for (std::size_t k = 0; k < e.size() && k < wt.size(); ++k) wt[k] = e[k];
        }
        for (std::size_t m = 0; m < n; ++m) {
            const std::int32_t r = used[m] - z.lags - 2;
            for (std::size_t c = 0; c < L; ++c) zh[c] += zi(z, r, static_cast<std::int32_t>(c)) * hw[m];
        }
        return 0;
    });
    if (rc) return rc;
    if (const int r = storeresults({{&z.wwname, 1, z.nw, &ww}, {&z.zhname, z.L, 1, &zh}}); r) return r;
    return retval_set_scalar("wHw", wHw);
}

// --- _xtzw ----------------------------------------------------------------

std::vector<const std::string*> zwnames(const zwidf& z) { return {&z.zwname, &z.aname, &z.zyname}; }
std::vector<const std::string*> zwwork(const zwidf& z) { return {&z.hzname, &z.zitname, &z.hztname}; }

int xtzw_u(zwidf& z, bool* made) {
    if (const int rc = parsecmd(); rc) return rc;
    z.aname = zoptname("aname", 5);
    z.zwname = zoptname("zwname", 6);
    z.zyname = zoptname("zyname", 6);
    z.hzname = zoptname("hzname", 6);
    z.hztname = zoptname("hztname", 7);
    z.zitname = zoptname("zitname", 5);
    if (const int rc = parse_common(true); rc) return rc;
    for (const std::string* n : {&z.aname, &z.zwname, &z.zyname})
        if (chkname(n->c_str(), 1)) return 198;
    if (const int rc = setup(); rc) return rc;
    if (const int rc = readlists(true); rc) return rc;
    *made = true;
    const std::int32_t yv = firstvar();
    const std::size_t L = static_cast<std::size_t>(z.L), nw = static_cast<std::size_t>(z.nw);
    const std::size_t T = static_cast<std::size_t>(z.T);
    dvec zy(L, 0.0), zw(L * nw, 0.0), a(L * L, 0.0), h(T, 0.0);
    const int rc = panels(z, [&] {
        if (const int r = zcross(z, periodvals(z, yv), &zy, "yval out of bounds"); r) return r;
        for (std::size_t j = 0; j < nw; ++j) {
            dvec s(L, 0.0);
            if (const int r = zcross(z, periodvals(z, z.wvars[j]), &s, "yval out of bounds"); r) return r;
            for (std::size_t c = 0; c < L; ++c) zw[c * nw + j] += s[c];
        }
        for (std::size_t c = 0; c < L; ++c) {
            auto Z = [&](std::size_t k, std::size_t col) {
                return zi(z, static_cast<std::int32_t>(k), static_cast<std::int32_t>(col));
            };
            for (std::size_t k = 0; k < T; ++k) {
                double v = Z(k, c);
                if (k > 0) v -= Z(k - 1, c) / 2;
                if (k + 1 < T) v -= Z(k + 1, c) / 2;
                h[k] = v;
            }
            for (std::size_t j = 0; j <= c; ++j) {
                double s = 0.0;
                for (std::size_t k = 0; k < T; ++k) s += Z(k, j) * h[k];
                a[j * L + c] += s;
                if (j < c) a[c * L + j] = a[j * L + c];
            }
        }
        return 0;
    });
    if (rc) return rc;
    return storeresults({{&z.zwname, z.L, z.nw, &zw}, {&z.aname, z.L, z.L, &a}, {&z.zyname, z.L, 1, &zy}});
}

}  // namespace

int xtzv() {
    return frame(zvnames, nowork, xtzv_u);
}
int xta2() {
    return frame(a2names, nowork, xta2_u);
}
int xtwhw() {
    retval_clear();
    return frame(whwnames, whwwork, xtwhw_u);
}
int xtzw() {
    return frame(zwnames, zwwork, xtzw_u);
}

int old_xtarm() {
    outlev_keeper keep;
    spouterr("you are using an outdated version of zodarer\n");
    spouterr("    to update your ado-files, type -update ado- at the Talvo prompt.\n");
    return 499;
}

void register_builtins_xtdpd(builtin_binder& b) {
    b.bind("xtzv", xtzv);
    b.bind("xta2", xta2);
    b.bind("xtwhw", xtwhw);
    b.bind("xtzw", xtzw);
    b.bind("old_xtarm", old_xtarm);
}

}  // namespace talvo
