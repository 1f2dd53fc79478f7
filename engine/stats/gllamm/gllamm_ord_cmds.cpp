// _gllamm_ord (handler gllamm_ord): the log-likelihood contribution of an
// ordinal response under cumulative links, for one or more response groups
// each with its link, categories and thresholds; and _gllamm_nom (handler
// gllamm_nom), its nominal companion, which has nothing to do.
//
//   _gllamm_ord lnf [in], y(var) xb(vars) zu(var) nlog(#) link(words)
//       olog(mat) nresp(mat) resp(mat) [st(var) lv(var)]
#include "engine/stats/gllamm/gllamm_ord_cmds.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/builtin_table.h"
#include "engine/expr/fn_math.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"
#include "engine/statfn/statfn.h"
#include "engine/statfn/storage_conv.h"
#include "engine/stats/gllamm/gllamm_svc.h"

namespace talvo {

using namespace gllamm;

namespace {

// Parsed options, filled by gllamm_ord and read by gllamm_ord_u and ord_obs. The i32 fields hold
// 1-based variable numbers, except the counts nxb and nlog and the codes in links; st and lv stay
// 0 when the option is absent. xb[0] is the linear predictor, and the thresholds follow from xb[1]
// on, group after group.
struct gllammorddf {
    i32 y = 0, lnf = 0;
    i32 xb[50] = {};
    i32 nxb = 0;
    i32 zu = 0, st = 0, lv = 0;
    bool lvgiven = false;
    matdf olog, nresp, resp;
    i32 links[50] = {};
    i32 nlog = 0;
};

// Chance of a response above a threshold, where a is the predictor minus that threshold. Codes 1
// to 3 are ologit, oprobit and ocll. The remaining one, soprobit, first divides a by the
// observation's st value, and a zero or missing divisor gives missing.
double p_link(int code, i32 st, i32 o, double a) {
    if (mis(a)) return stmissing;
    switch (code) {
    case 1: return logit_mu(a);
    case 2: return stnormal(a);
    case 3: return cll_mu(a);
    default: {
        const double s = talvo_data(st, o);
        return s == 0 || mis(s) ? stmissing : stnormal(a / s);
    }
    }
}

// Log of the probability between two neighbouring thresholds. Missing is stored as a large finite
// number, which plain subtraction would not recognise, so both operands are tested first.
double logdiff(double a, double b) { return mis(a) || mis(b) ? stmissing : stlog(a - b); }

struct groupdf {
    double code;
    int K;
    int link;
    int s;                    // xb element of the first threshold
    std::vector<double> cat;  // category values, lowest first
};

// Stores the log probability of the category y falls in. p(j) is the chance of lying above
// threshold j, so with K = 4 the categories have 1 - p(1), p(1) - p(2), p(2) - p(3) and p(3).
// Nothing is stored when y matches no category or lv names another group.
void ord_obs(const gllammorddf& r, const groupdf& g, i32 o) {
    const bool in = !r.lvgiven || talvo_data(r.lv, o) == g.code;
    const double y = talvo_data(r.y, o);
    const double eta = madd(talvo_data(r.xb[0], o), talvo_data(r.zu, o));
    auto p = [&](int j) { return p_link(g.link, r.st, o, madd(eta, -talvo_data(r.xb[g.s + j - 1], o))); };
    double prev = p(1);
    if (in && y == g.cat[0]) store(r.lnf, o, mis(prev) ? stmissing : stlog(1 - prev));
    // prev carries p(j - 1), so each threshold is evaluated once; with K = 2 the loop is skipped
    // and prev is still p(1) below.
    for (int j = 2; j <= g.K - 1; ++j) {
        const double pj = p(j);
        if (in && y == g.cat[static_cast<std::size_t>(j - 1)]) store(r.lnf, o, logdiff(prev, pj));
        prev = pj;
    }
    if (in && y == g.cat[static_cast<std::size_t>(g.K - 1)]) store(r.lnf, o, stlog(prev));
}

// Passes over the range once per group, then once more for missing results. Values go straight
// into lnf, so a break leaves the rows already done changed.
int gllamm_ord_u(const gllammorddf& r) {
    const i32 f0 = ifin.nobs1, f1 = ifin.nobs2;
    const i64 n = f1 >= f0 ? i64{f1} - f0 + 1 : 0;
    const smpsplitdf sp = pass_split(n);
    if (sp.T > 1 && r.resp.kind != kMatFull) {
        spout21("Must be general matrix\n");
        return error(198);
    }
    // Element 0 of xb is the predictor, so thresholds start at 1. Groups with 3 and then 4
    // categories start at elements 1 and 3.
    int s = 1;
    for (int gi = 0; gi < r.nlog; ++gi) {
        groupdf g;
        g.code = int4ofdouble(mymatel(r.olog, 0, gi));
        g.K = int4ofdouble(mymatel(r.nresp, 0, gi));
        g.link = r.links[gi];
        g.s = s;
        for (int k = 0; k < g.K; ++k) g.cat.push_back(int4ofdouble(mymatel(r.resp, k, gi)));
        s += g.K - 1;
        if (sp.T <= 1) {
            for (i32 o = f0; o <= f1; ++o) {
                if (const int rc = brk(); rc) return rc;
                ord_obs(r, g, o);
            }
        } else {
            // The share bounds are observation numbers here. A break ends only the share that sees
            // it, so the flag is read again once the shares are done.
            for_each_share(sp, n, f0, [&](int, i64 lo, i64 hi) {
                for (i64 o = lo; o < hi; ++o) {
                    if (brk()) return;
                    ord_obs(r, g, static_cast<i32>(o));
                }
            });
            if (const int rc = brk(); rc) return rc;
        }
    }
    const double last = r.nlog > 0 ? int4ofdouble(mymatel(r.olog, 0, r.nlog - 1)) : 0;
    // Missing contributions become -100. When lv is given, this reaches only rows whose lv equals
    // the code of the last group.
    for (i32 o = f0; o <= f1; ++o) {
        if (const int rc = brk(); rc) return rc;
        if (talvo_data(r.lnf, o) >= stmissing && (!r.lvgiven || talvo_data(r.lv, o) == last)) store(r.lnf, o, -100);
    }
    return brk();
}

}  // namespace

// The list lengths must be settled before gllamm_ord_u runs, because ord_obs indexes xb without a
// test of its own.
int gllamm_ord() {
    if (const int rc = parse({.vable = perm_required, .opable = perm_allowed}); rc) return rc;
    if (vlist.lnvar > 1) return error(103);
    gllammorddf r;
    r.lnf = vlist.varlist_vr[0];
    if (isstrtype(dataset.typlist[r.lnf - 1])) return error(109);
    if ((r.y = numvaropt("y", 1)) <= 0) return invalid("y()");
    {
        int v[51] = {};
        r.nxb = findnumvlist("xb", 2, v, 50);
        if (r.nxb < 1) return invalid("xb()");
        for (int k = 0; k < r.nxb; ++k) {
            if (isstrtype(dataset.typlist[v[k] - 1])) return invalid("xb()");
            r.xb[k] = v[k];
        }
    }
    if ((r.zu = numvaropt("zu", 2)) <= 0) return invalid("zu()");
    // numvaropt gives 0 for an absent option and -1 for a string variable, so the optional
    // variables refuse only negatives, while y() and zu() refuse 0 too.
    if ((r.st = numvaropt("st", 2)) < 0) return invalid("st()");
    if ((r.lv = numvaropt("lv", 2)) < 0) return invalid("lv()");
    r.lvgiven = r.lv > 0;
    r.nlog = findopta("nlog", 4, -1);
    if (r.nlog < 0) return invalid("nlog()");
    char text[1700];
    findargn("link", 4, text, sizeof text, 50);
    if (!text[0]) return invalid("link()");
    std::vector<std::string> links;
    {
        std::istringstream in(text);
        for (std::string w; in >> w;) links.push_back(w);
    }
    char olog[34], nresp[34], resp[34];
    findargn("olog", 4, olog, sizeof olog, 1);
    if (!olog[0]) return invalid("olog()");
    findargn("nresp", 5, nresp, sizeof nresp, 1);
    if (!nresp[0]) return invalid("nresp()");
    findargn("resp", 4, resp, sizeof resp, 1);
    if (!resp[0]) return invalid("resp()");
    if (const int rc = chkopt(); rc) return rc;
    if (const int rc = bind_usermat(olog, &r.olog); rc) return rc;
    if (const int rc = bind_usermat(nresp, &r.nresp); rc) return rc;
    if (const int rc = bind_usermat(resp, &r.resp); rc) return rc;
    if (r.nlog > r.olog.cols) return errmsgline("dimension of olog matrix insufficient", 503);
    if (r.nlog > r.nresp.cols) return errmsgline("dimension of nresp matrix insufficient", 503);
    if (r.nlog > r.resp.cols) return errmsgline("dimension of resp matrix insufficient", 503);
    // resp has one column per group with the category values down its rows, so the largest
    // category count has to fit the rows.
    int kmax = 0;
    for (int g = 0; g < r.nlog; ++g) kmax = std::max(kmax, int4ofdouble(mymatel(r.nresp, 0, g)));
    if (kmax > r.resp.rows) return errmsgline("row dimension of resp matrix insufficient", 503);
    int nl = 0;
    for (const std::string& w : links) {
        int code = 0;
        if (w == "ologit") code = 1;
        else if (w == "oprobit") code = 2;
        else if (w == "ocll") code = 3;
        else if (w == "soprobit") {
            if (!r.st) return errmsgline("st() required with this link", 198);
            code = 4;
        } else {
            return errmsgline("invalid link", 198);
        }
        // Names past the fiftieth are still checked but not stored. Together with the next test
        // this keeps nlog within the 50 slots.
        if (nl < 50) r.links[nl++] = code;
    }
    if (nl < r.nlog) return errmsgline("not enough links specified", 198);
    // the thresholds of every listed group, and those of each group used,
    // must lie within the xb() list
    double need = 1;
    // Counts every column of nresp, even those beyond nlog: sizes 3 and 4 need 1 + 2 + 3 = 6
    // variables.
    for (int j = 0; j < r.nresp.cols; ++j) need += int4ofdouble(mymatel(r.nresp, 0, j)) - 1;
    bool enough = r.nxb >= need;
    for (int g = 0, s = 1; enough && g < r.nlog; ++g) {
        const int K = int4ofdouble(mymatel(r.nresp, 0, g));
        // s + K - 2 is the element of the group's last threshold. A group with fewer than two
        // categories has no threshold and is refused.
        if (K < 2 || s + K - 2 >= r.nxb) enough = false;
        s += K - 1;
    }
    if (!enough) return errmsgline("not enough xbeta() variables", 198);
    return gllamm_ord_u(r);
}

// Parses nothing and leaves the data alone; the result is the break code.
int gllamm_nom() { return brk(); }

void register_builtins_gllamm_ord(builtin_binder& b) {
    b.bind("gllamm_ord", gllamm_ord);
    b.bind("gllamm_nom", gllamm_nom);
}

}  // namespace talvo
