// _XTLLCalc (handler xtllcalc): the log likelihood of a random-intercept
// logit, probit, complementary log-log, Poisson or interval-regression
// model per panel, with its gradient and negative Hessian, by ordinary or
// adaptive Gauss-Hermite quadrature, for maximisers written in the command
// language.
//
//   _XTLLCalc depvar [depvar2] [indepvars] [in], xbeta(var) w(var) lnf(var)
//       b(mat) g(mat) negH(mat) ivar(var) logit|probit|cloglog|poisson|intreg
//       [noadapt shat(var) hh(var) madapt logF(var) offset(var) avar(var)
//       wvar(var) quad(#) todo(#) noconstant cvar(var)]
//
// lnf() holds 0 except at each panel's last observation, which holds the
// running total of the panel log likelihoods. The panels are cut into fixed
// blocks of about equal observation counts that do not depend on the number
// of threads; each block's gradient and Hessian are summed in panel order
// and the blocks in block order. One processor (or too few panels) runs the
// serial forms of the evaluators on the master thread, their scratch in
// work variables; otherwise the threaded forms run over shares of the
// blocks. Both forms give the same sums, so results have the same bits at
// any number of processors.
#include "engine/stats/panel/xtllcalc_cmd.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/worksplit.h"
#include "engine/core/builtin_table.h"
#include "engine/data/dataset.h"
#include "engine/est/est_sample.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/panel/getquad_cmd.h"
#include "engine/stats/panel/panel_runs.h"
#include "engine/stats/panel/re_eval.h"
#include "engine/stats/panel/re_quad.h"
#include "engine/stats/panel/re_record.h"
#include "engine/stats/panel/re_rho.h"

namespace talvo {

namespace {

int brk() { return breakcode(); }

// Stores a (K x K symmetric, or 1 x K) under name, labelled by the column
// names of b taken before anything was stored.
int putresult(const char* name, const std::vector<double>& a, int K, bool sym, const std::vector<mstripedf>& names) {
    killusermat(name);
    matdf h;
    if (makeusermat(&h, name, sym ? kMatSym : kMatFull, sym ? K : 1, K))
        return errmsgline(std::string(sym ? "could not save matrix " : "could not save vector ") + name, 950);
    for (int i = 0; i < (sym ? K : 1); ++i)
        for (int j = 0; j <= (sym ? i : K - 1); ++j)
            matstel(h, i, j, a[static_cast<std::size_t>(i) * static_cast<std::size_t>(K) + static_cast<std::size_t>(j)]);
    for (int rc = sym ? 0 : 1; rc < 2; ++rc) {
        mstripedf* s = declare_mstripe(name, kDmMatrix, rc, K);
        if (!s) return 950;
        for (int j = 0; j < K; ++j) s[j] = names[static_cast<std::size_t>(j)];
    }
    if (!sym) return make_contig_mstripe(name, kDmMatrix, 0, "r");
    return 0;
}

struct xtllrq {
    int xb = 0, w = 0, lnf = 0, logf = -1, shat = 0, hh = 0, offset = 0, avar = 0, wvar = 0, ivar = 0, cvar = 0;
    bool noadapt = false, madapt = false, cons = true;
    int quad = 12, todo = 1, family = 0;
    char b[40] = {}, g[40] = {}, negh[40] = {};
};

// What both paths share: the panels cut into nb fixed blocks, and the
// results, pll one log likelihood per panel, G and H (row stride K) the
// block partials added in block order.
struct panelrun {
    const xtevaldf& ev;
    const xtllrq& rq;
    const std::vector<grpinfodf>& panels;
    const std::vector<int>& bstart;
    const std::vector<int>& bend;
    int nb;
    std::vector<double>& pll;
    std::vector<double>& G;
    std::vector<double>& H;
};

// The adaptive scale and location of one panel: read from shat() and hh(),
// or with madapt found now and written to the panel's observations. The
// adaptive step's record is the panel's own: a recovery that turns its
// normaliser off does so for this panel only, so that no panel's points
// depend on which panels went before it on its thread. 0 or the break code.
template <class Pn>
int panel_adapt(const panelrun& r, Pn& pd, const grpinfodf& P, double* shat, double* hh) {
    *shat = talvo_data(r.rq.shat, P.first);
    *hh = talvo_data(r.rq.hh, P.first);
    if (!r.rq.madapt) return 0;
    std::int32_t logf = r.rq.logf;
    if (const int rc = adaphermite2_mp(r.ev, pd, &logf, shat, hh); rc) return rc;
    for (std::int32_t j = P.first; j <= P.last; ++j) {
        store(r.rq.shat, j, *shat);
        store(r.rq.hh, j, *hh);
    }
    return 0;
}

// Adds the partials of block blk (gradient g, negative Hessian h of row
// stride ld) to the totals.
void add_block(panelrun& r, const double* g, const double* h, std::size_t ld) {
    const std::size_t K = r.G.size();
    for (std::size_t i = 0; i < K; ++i) {
        r.G[i] += g[i];
        for (std::size_t j = i; j < K; ++j) r.H[i * K + j] += h[i * ld + j];
    }
}

// The serial path: the serial forms on the master thread, their scratch in
// work variables, negH of row stride matsize. The blocks are those of the
// parallel path, so the sums agree to the bit.
int run_serial(panelrun& r, redf& rec) {
    revarpaneldf pd;
    for (std::int32_t& v : pd.sumvar) v = addwrkvar(kTypeDouble, 1);
    pd.signvar = addwrkvar(kTypeLong, 1);
    pd.nodevar = addwrkvar(kTypeDouble, 1);
    for (const std::int32_t v : {pd.sumvar[0], pd.sumvar[1], pd.sumvar[2], pd.signvar, pd.nodevar})
        if (v < 0) return -v;
    for (int k = 0; k < 3; ++k) rec.dvar[k] = pd.sumvar[k];
    rec.signvar = pd.signvar;
    rec.nodeprod = pd.nodevar;
    re_fill_sign(r.ev.y1, pd.signvar, r.panels.front().first, r.panels.back().last);
    const std::size_t K = r.G.size();
    const std::size_t ld = std::max<std::size_t>(K, static_cast<std::size_t>(memlimits.matsize));
    std::vector<double> g(K), h;
    try {
        h.resize(K * ld);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    const int adapt = r.rq.noadapt ? 0 : 1;
    for (int blk = 0; blk < r.nb; ++blk) {
        std::fill(g.begin(), g.end(), 0.0);
        std::fill(h.begin(), h.end(), 0.0);
        for (int i = r.bstart[static_cast<std::size_t>(blk)]; i < r.bend[static_cast<std::size_t>(blk)]; ++i) {
            if (const int rc = brk(); rc) return rc;
            const grpinfodf& P = r.panels[static_cast<std::size_t>(i)];
            pd.load(r.ev, P.first, P.last, r.ev.logfvar);
            double shat = 1, hh = 0, ll = 0;
            if (adapt)
                if (const int rc = panel_adapt(r, pd, P, &shat, &hh); rc) return rc;
            if (const int rc = re_panel_eval(r.ev, pd, adapt, shat, hh, r.rq.todo, &ll, g.data(), h.data(), ld); rc)
                return rc;
            r.pll[static_cast<std::size_t>(i)] = ll;
        }
        add_block(r, g.data(), h.data(), ld);
    }
    return 0;
}

// The parallel path: the threaded forms over T shares of the blocks, each
// block's partials in its own buffers (row stride K).
int run_parallel(panelrun& r, int T) {
    const std::size_t K = r.G.size();
    std::vector<std::vector<double>> bg, bH;
    std::vector<repaneldf> bufs;
    try {
        bg.assign(static_cast<std::size_t>(r.nb), std::vector<double>(K, 0.0));
        bH.assign(static_cast<std::size_t>(r.nb), std::vector<double>(K * K, 0.0));
        bufs.resize(static_cast<std::size_t>(T));
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    const int adapt = r.rq.noadapt ? 0 : 1;
    for_each_block(r.nb, T, [&](int t, std::int64_t blk) {
        repaneldf& pd = bufs[static_cast<std::size_t>(t)];
        double* g = bg[static_cast<std::size_t>(blk)].data();
        double* h = bH[static_cast<std::size_t>(blk)].data();
        for (int i = r.bstart[static_cast<std::size_t>(blk)]; i < r.bend[static_cast<std::size_t>(blk)]; ++i) {
            if (brk()) return;
            const grpinfodf& P = r.panels[static_cast<std::size_t>(i)];
            pd.load(r.ev, P.first, P.last, r.ev.logfvar);
            double shat = 1, hh = 0, ll = 0;
            if (adapt && panel_adapt(r, pd, P, &shat, &hh)) return;
            if (re_panel_eval(r.ev, pd, adapt, shat, hh, r.rq.todo, &ll, g, h)) return;
            r.pll[static_cast<std::size_t>(i)] = ll;
        }
    });
    if (const int rc = brk(); rc) return rc;
    for (int blk = 0; blk < r.nb; ++blk)
        add_block(r, bg[static_cast<std::size_t>(blk)].data(), bH[static_cast<std::size_t>(blk)].data(), K);
    return 0;
}

int xtllcalc_u_smp(xtllrq& rq) {
    dynmattype_guard family(kDmMatrix);
    matdf bh;
    if (const int rc = ismatname(rq.b, &bh); rc) return rc;
    if (bh.kind != kMatFull || static_cast<std::int64_t>(bh.rows) * bh.cols > memlimits.matsize)
        return errmsgline(std::string("could not load vector ") + rq.b + " ", 198);
    if (bh.rows != 1) return errmsgline("rowsof(beta) not 1 ", 198);
    const int K = bh.cols;
    std::vector<double> b(static_cast<std::size_t>(K));
    for (int j = 0; j < K; ++j) b[static_cast<std::size_t>(j)] = matel(bh, 0, j);
    // the names first: g() or negH() may name b()
    std::vector<mstripedf> names(static_cast<std::size_t>(K));
    {
        std::int32_t n = 0;
        const mstripedf* s = find_mstripe(rq.b, kDmMatrix, 1, &n);
        for (int j = 0; j < K; ++j) {
            mstripedf& e = names[static_cast<std::size_t>(j)];
            std::memset(&e, 0, sizeof e);
            if (s && j < n && s[j].name[0]) e = s[j];
            else put_simple_siname(&e, ("c" + std::to_string(j + 1)).c_str());
        }
    }
    if (!rq.g[0]) return required("g()");
    if (!rq.negh[0]) return required("negH()");
    if (const int rc = quad_limit(rq.quad); rc) return rc;
    if (!rq.ivar) return errmsgline("ivar() required and must contain 1 variable", 100);
    if (const int rc = dclestcmd(); rc) return rc;
    const bool ir = rq.family == kReIntreg;
    if (ir && !rq.cvar) return 101;
    const int nanc = ir ? 2 : 1;
    const int v = K - nanc;
    const int ndep = ir ? 2 : 1;
    const int ncov = vlist.lnvar - ndep;
    if (v < 1 || ncov < 0 || ncov + (rq.cons ? 1 : 0) < v) return error(503);
    if (ir && vlist.lnvar < 2) return error(102);

    xtevaldf ev;
    ev.family = rq.family;
    ev.K = K;
    ev.v = v;
    ev.nanc = nanc;
    ev.y1 = vlist.varlist_vr[0];
    ev.y2 = ir ? vlist.varlist_vr[1] : 0;
    ev.cvar = rq.cvar;
    ev.wvar = rq.w;
    ev.logfvar = rq.logf;
    ev.xbvar = rq.xb;
    ev.b = b.data();
    for (int j = 0; j < v; ++j)
        ev.xvars.push_back(rq.cons && j == v - 1 ? 0 : vlist.varlist_vr[static_cast<std::size_t>(ndep + j)]);

    const std::int32_t f0 = ifin.nobs1, f1 = ifin.nobs2;
    for_each_share(smp_split(dataset.nobs, 8192), dataset.nobs, 1, [&](int, std::int64_t lo, std::int64_t hi) {
        for (std::int64_t j = lo; j < hi; ++j) store(estsample.fastaccess0, static_cast<std::int32_t>(j), j >= f0 && j <= f1 ? 1 : 0);
    });
    if (rq.avar && rq.wvar) {
        ev.x.resize(static_cast<std::size_t>(rq.quad > 0 ? rq.quad : 0));
        ev.w.resize(ev.x.size());
        for (int m = 0; m < rq.quad; ++m) {
            ev.x[static_cast<std::size_t>(m)] = talvo_data(rq.avar, m + 1);
            ev.w[static_cast<std::size_t>(m)] = talvo_data(rq.wvar, m + 1);
        }
    } else if (const int rc = gh_rule(rq.quad, &ev.x, &ev.w); rc) {
        return rc;
    }
    redf rec;
    rec.ivar = rq.ivar;
    rec.depvar = ev.y1;
    rec.wvar = rq.w;
    rec.offset = rq.offset;
    rec.cvar = rq.cvar;
    rec.logfvar = rq.logf;
    rec.v = v;
    rec.xbvar = rq.xb;
    rec.nquad = rq.quad;
    rec.family = rq.family;
    rec.cons = rq.cons;
    redf_p = &rec;

    std::vector<grpinfodf> panels;
    std::int32_t np = 0, maxT = 0;
    if (const int rc = getgrpinfo(f0, f1, rq.ivar, &panels, &np, &maxT); rc) return rc;
    const std::size_t Ks = static_cast<std::size_t>(K);
    std::vector<double> G(Ks, 0.0), H(Ks * Ks, 0.0), pll(static_cast<std::size_t>(np), 0.0);
    if (np > 0) {
        const int nb = std::min<int>(np, smp_blocks_for((Ks * Ks + Ks) * sizeof(double)));
        std::vector<int> bstart, bend;
        if (computeworkload(nb, panels, np, &bstart, &bend)) return 909;
        const int T = std::min(panel_threads(np), nb);
        panelrun run{ev, rq, panels, bstart, bend, nb, pll, G, H};
        if (const int rc = T <= 1 ? run_serial(run, rec) : run_parallel(run, T); rc) return rc;
    }
    // The running total at each panel's last observation (0 elsewhere):
    // the totals in panel order, the stores by shares of the panels.
    double total = 0;
    for (std::int32_t i = 0; i < np; ++i) {
        double& ll = pll[static_cast<std::size_t>(i)];
        total = ll >= stmissing || total >= stmissing ? stmissing : total + ll;
        ll = total;
    }
    for_each_share(smp_split(np, 2048), np, [&](int, std::int64_t lo, std::int64_t hi) {
        for (std::int64_t i = lo; i < hi; ++i) {
            const grpinfodf& P = panels[static_cast<std::size_t>(i)];
            for (std::int32_t j = P.first; j < P.last; ++j) store(rq.lnf, j, 0);
            store(rq.lnf, P.last, pll[static_cast<std::size_t>(i)]);
        }
    });
    auto bad = [](double x) { return !std::isfinite(x) || x >= stmissing; };
    for (std::size_t i = 0; i < Ks; ++i) {
        for (std::size_t j = 0; j <= i; ++j) {
            double& u = H[j * Ks + i];
            if (bad(u)) u = stmissing;
            H[i * Ks + j] = u;
        }
        if (bad(G[i])) G[i] = stmissing;
    }
    if (const int rc = putresult(rq.negh, H, K, true, names); rc) return rc;
    if (const int rc = putresult(rq.g, G, K, false, names); rc) return rc;
    return brk();
}

}  // namespace

int xtllcalc() {
    if (const int rc = parse({.vable = perm_required, .ifable = perm_notallowed, .opable = perm_allowed}); rc)
        return rc;
    xtllrq rq;
    int v = 0;
    if (findnumvlist("xbeta", 5, &v, 1) != 1) return 101;
    rq.xb = v;
    if (findnumvlist("w", 1, &v, 1) != 1) return 101;
    rq.w = v;
    if (findnumvlist("lnf", 3, &v, 1) != 1) return 101;
    rq.lnf = v;
    if (findnumvlist("logF", 4, &v, 1) == 1) rq.logf = v;
    rq.noadapt = findopt("noadapt", 4, 0) == 1;
    if (!rq.noadapt) {
        if (findnumvlist("shat", 4, &v, 1) != 1) return errmsgline("shat() required", 100);
        rq.shat = v;
        if (findnumvlist("hh", 2, &v, 1) != 1) return errmsgline("hh() required", 100);
        rq.hh = v;
    }
    if (findnumvlist("offset", 3, &v, 1) == 1) rq.offset = v;
    if (findnumvlist("avar", 3, &v, 1) == 1) rq.avar = v;
    if (findnumvlist("wvar", 3, &v, 1) == 1) rq.wvar = v;
    findargn("b", 1, rq.b, 34, 1);
    if (!rq.b[0] || std::strlen(rq.b) > 32) return required("b()");
    findargn("g", 1, rq.g, 34, 1);
    findargn("negH", 4, rq.negh, 34, 1);
    if (std::strlen(rq.g) > 32) rq.g[0] = 0;
    if (std::strlen(rq.negh) > 32) rq.negh[0] = 0;
    rq.quad = findopta("quad", 4, 12);
    rq.todo = findopta("todo", 4, 1);
    if (findnumvlist("ivar", 4, &v, 1) == 1) rq.ivar = v;
    rq.cons = findopt("constant", 3, 1) != 0;
    static const struct {
        const char* name;
        int min, code;
    } fams[] = {{"probit", 3, kReProbit}, {"logit", 4, kReLogit}, {"poisson", 3, kRePoisson},
                {"cloglog", 3, kReCloglog}, {"intreg", 3, kReIntreg}};
    int nf = 0;
    for (const auto& f : fams)
        if (findopt(f.name, f.min, 0) == 1) {
            ++nf;
            rq.family = f.code;
        }
    rq.madapt = findopt("madapt", 3, 0) == 1 && !rq.noadapt;
    if (findnumvlist("cvar", 4, &v, 1) == 1) rq.cvar = v;
    if (nf > 1) return 198;
    if (nf == 0) return 197;
    return xtllcalc_u_smp(rq);
}

void register_builtins_xtllcalc(builtin_binder& b) { b.bind("xtllcalc", xtllcalc); }

}  // namespace talvo
