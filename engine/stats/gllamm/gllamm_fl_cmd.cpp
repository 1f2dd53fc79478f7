// _gllamm_fl (handler gllamm_fl): the response part of a multilevel
// likelihood. Per observation of the range, mu from xb + zu through one or
// more links (chosen per observation by lv() and the oth() matrix),
// optionally replaced by cluster sums of components (composite links), and
// the log-likelihood contribution of one or more response families (chosen
// by fv()).
//
//   _gllamm_fl lnf mu [if] [in], y(var) xb(var) zu(var) family(words)
//       link(words) [denom(var) st(var) fv(var) lv(var) comp(#)
//       cluster(vars) oth(matname)]
#include "engine/stats/gllamm/gllamm_fl_cmd.h"

#include <cmath>
#include <cstring>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/builtin_table.h"
#include "engine/data/dataset.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/fn_math.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/numutil.h"
#include "engine/statfn/statfn.h"
#include "engine/statfn/storage_conv.h"
#include "engine/stats/gllamm/gllamm_svc.h"

namespace talvo {

using namespace gllamm;

namespace {

struct gllammfldf {
    // Variable numbers count from 1, so 0 means that the option was not given; dolink and dofamily
    // test st and the given flags on that basis.
    i32 y = 0, mu = 0, lnf = 0, xb = 0, zu = 0, st = 0, denom = 0, fv = 0, lv = 0;
    bool fvgiven = false, lvgiven = false, othgiven = false;
    matdf oth;
    std::vector<std::string> family, link;
    i32 comp = 0;
    i32 cluster[10] = {};
    i32 ncluster = 0;
    char othname[34] = {};
};

// Splits on white space. The order of the words matters: dolink pairs word k of link() with column
// k of oth, and dofamily numbers the family() words from 1 to match fv().
std::vector<std::string> words(const char* text) {
    std::vector<std::string> w;
    std::istringstream in(text);
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// The code of a link word (1 ... 8), 0 for an unknown word.
int linkcode(const std::string& w) {
    // The position plus one is the case number in linkmu, so the two lists must change together.
    static const char* const names[] = {"logit", "probit", "sprobit", "log", "recip", "cll", "ll", "ident"};
    for (int k = 0; k < 8; ++k)
        if (w == names[k]) return k + 1;
    return 0;
}

// mu of link code at eta, s the scale.
double linkmu(int code, double eta, double s) {
    if (mis(eta)) return stmissing;
    switch (code) {
    case 1: return logit_mu(eta);
    case 2: return stnormal(eta);
    // The scale divides eta before the normal probability is taken: eta 1 with s 2 gives
    // stnormal(0.5).
    case 3: return s == 0 || mis(s) ? stmissing : stnormal(eta / s);
    case 4: return stexp(eta);
    case 5: return eta == 0 ? stmissing : 1 / eta;
    case 6: return cll_mu(eta);
    case 7: {
        // One minus the complementary log-log form: at eta 0 the result is exp(-1), about 0.368.
        const double e = stexp(-stexp(eta));
        return mis(e) ? stmissing : e;
    }
    default: return eta;
    }
}

// Makes one pass per link, each writing mu where lv() equals that link's code. Without lv() a pass
// writes the whole range, so the last link's values remain. The if condition is not tested here,
// and compos likewise sums over the whole range.
int dolink(const gllammfldf& r) {
    const i32 f0 = ifin.nobs1, f1 = ifin.nobs2;
    // Widened to 64 bits before the subtraction; an empty range gives 0.
    const i64 n = f1 >= f0 ? i64{f1} - f0 + 1 : 0;
    const smpsplitdf sp = pass_split(n);
    for (std::size_t k = 0; k < r.link.size(); ++k) {
        const int code = linkcode(r.link[k]);
        if (!code) return errmsgline("invalid link", 198);
        // The code comes from the first row of oth: with 3 and 7 there, the second link applies to
        // observations whose lv() is 7.
        const int lvcode = r.lvgiven ? int4ofdouble(mymatel(r.oth, 0, static_cast<i64>(k))) : 0;
        for_each_share(sp, n, f0, [&](int, i64 lo, i64 hi) {
            for (i64 o = lo; o < hi; ++o) {
                // This return ends just the current share; the test after the pass turns the break
                // into the return code.
                if (brk()) return;
                const i32 j = static_cast<i32>(o);
                if (r.lvgiven && int4ofdouble(talvo_data(r.lv, j)) != lvcode) continue;
                const double eta = madd(talvo_data(r.xb, j), talvo_data(r.zu, j));
                store(r.mu, j, linkmu(code, eta, r.st ? talvo_data(r.st, j) : stmissing));
            }
        });
        if (const int rc = brk(); rc) return rc;
    }
    return brk();
}

// Replaces mu by weighted sums over clusters. For component i the products of mu and that
// component's coefficient are added within each cluster, and the total goes to the cluster's
// observations whose HG_ind is i. Values 0.2, 0.5, 0.3 with coefficients 1, -1, 0 give -0.3.
// Clusters must be contiguous.
int compos(const gllammfldf& r) {
    const int ind = my_var_find("HG_ind");
    if (ind < 0) return -ind;
    // The totals collect in a work variable because later components still need the link values in
    // mu.
    const int w = addwrkvar(kTypeDouble, 1);
    if (w < 0) return -w;
    const i32 f0 = ifin.nobs1, f1 = ifin.nobs2;
    // observations no component assigns read as missing
    for (i32 o = f0; o <= f1; ++o) store(w, o, stmissing);
    for (int i = 1; i <= r.comp; ++i) {
        const int co = my_mac_lookup("HG_co", i, -1, -1);
        if (co < 0) return -co;
        i32 start = f0;
        double tot = 0;
        for (i32 o = f0; o <= f1; ++o) {
            if (const int rc = brk(); rc) return rc;
            const double m = talvo_data(r.mu, o), c = talvo_data(co, o);
            // A missing mu or coefficient adds nothing, so one such observation does not spoil the
            // cluster's total.
            if (!mis(m) && !mis(c)) tot += m * c;
            if (unit_ends(r.cluster, r.ncluster, o, f1)) {
                // The total is known only at the cluster's last observation, hence this second
                // walk back from its start.
                for (i32 q = start; q <= o; ++q)
                    if (int4ofdouble(talvo_data(ind, q)) == i) store(w, q, tot);
                start = o + 1;
                tot = 0;
            }
        }
    }
    // mu is overwritten only after all components are done; a break before this point leaves it as
    // dolink set it. Selected observations with HG_ind outside 1 to comp become missing.
    for (i32 o = f0; o <= f1; ++o)
        if (selobs(o)) store(r.mu, o, talvo_data(w, o));
    return brk();
}

// Log likelihood of y successes in d trials. A missing mu, or a needed log that is missing, gives
// -100 rather than missing.
double lnf_binom(double y, double mu, double d) {
    // A log is taken only when its count is positive, so that y = 0 does not depend on log(mu).
    // With y = 0, d = 1 and mu = 0.3 the result is log(0.7), about -0.357.
    const double a = y > 0 ? stlog(mu) : 0;
    const double b = d - y > 0 ? stlog(1 - mu) : 0;
    if (mis(a) || mis(b) || mis(mu)) return -100;
    if (mis(y) || mis(d)) return stmissing;
    // The log of the binomial coefficient, which is 0 for a single trial. For d = 3 and y = 1 it
    // is log(3).
    const double c = d > 1 ? stlgma(d + 1) - stlgma(y + 1) - stlgma(d - y + 1) : 0;
    const double v = y * a + (d - y) * b + c;
    return mis(v) ? stmissing : v;
}

double lnf_poiss(double y, double mu) {
    // The log is taken whatever y is, so its failure gives a missing result, unlike the -100 of
    // the binomial.
    const double l = stlog(mu);
    if (mis(y) || mis(l)) return stmissing;
    const double v = y * l - mu - stlgma(y + 1);
    return mis(v) ? stmissing : v;
}

double lnf_gauss(double y, double mu, double s) {
    if (s == 0 || mis(s) || mis(y) || mis(mu)) return stmissing;
    // s is a standard deviation, not a variance: y 3, mu 1 and s 2 give z = 1, which takes 0.5 off
    // the log density.
    const double z = (y - mu) / s;
    const double v = -(stlog(double2p * s * s) + z * z) / 2;
    return mis(v) ? stmissing : v;
}

double lnf_gamma(double y, double m, double s) {
    if (mis(s) || mis(m) || mis(y) || s == 0) return stmissing;
    // The shape is 1 / s², so s = 0.5 means shape 4, with m as the mean. At s = 1 the formula
    // reduces to the exponential, -log(m) - y / m: for y = 2 and m = 2, about -1.693.
    const double nu = 1 / (s * s);
    if (m == 0) return stmissing;
    const double lnu = stlog(nu), lm = stlog(m), ly = stlog(y);
    if (mis(lnu) || mis(lm) || mis(ly)) return stmissing;
    const double v = (lnu - lm) * nu - stlgma(nu) + (nu - 1) * ly - nu * y / m;
    return mis(v) ? stmissing : v;
}

// The codes match the switch in dofamily, whose default branch is the gamma family.
int famcode(const std::string& w) {
    if (w == "binom") return 1;
    if (w == "poiss") return 2;
    if (w == "gauss") return 3;
    if (w == "gamma") return 4;
    return 0;
}

// Writes lnf in one pass per family. Observations that are unselected, have HG_ind of 0 or less in
// a composite model, or belong to another family by fv() keep the lnf they had.
int dofamily(const gllammfldf& r) {
    int ind = 0;
    if (r.comp > 0) {
        ind = my_var_find("HG_ind");
        if (ind < 0) return -ind;
    }
    const i32 f0 = ifin.nobs1, f1 = ifin.nobs2;
    // the selected observations; without an if condition, the range itself
    std::vector<i32> list;
    // Selection is settled in one serial loop before the shares start, and the shares then divide
    // the selected observations instead of the range.
    if (ifin.ifclause) {
        try {
            // Reserving the whole range up front means that the later push_back calls do not
            // allocate, so this is the one place where memory can run out.
            list.reserve(f1 >= f0 ? static_cast<std::size_t>(f1 - f0 + 1) : 0);
        } catch (const std::bad_alloc&) {
            return error(909);
        }
        for (i32 o = f0; o <= f1; ++o)
            if (selobs(o)) list.push_back(o);
    }
    const i64 n = ifin.ifclause ? static_cast<i64>(list.size()) : (f1 >= f0 ? i64{f1} - f0 + 1 : 0);
    const smpsplitdf sp = pass_split(n);
    for (std::size_t k = 0; k < r.family.size(); ++k) {
        const int code = famcode(r.family[k]);
        if (!code) return errmsgline("invalid family", 198);
        // fv() counts families from 1: the value 2 selects the second word of family().
        const int fk = static_cast<int>(k) + 1;
        for_each_share(sp, n, [&](int, i64 lo, i64 hi) {
            for (i64 q = lo; q < hi; ++q) {
                if (brk()) return;
                const i32 o = ifin.ifclause ? list[static_cast<std::size_t>(q)] : static_cast<i32>(f0 + q);
                if (ind && int4ofdouble(talvo_data(ind, o)) <= 0) continue;
                if (r.fvgiven && int4ofdouble(talvo_data(r.fv, o)) != fk) continue;
                const double y = talvo_data(r.y, o);
                double mu = talvo_data(r.mu, o), v = stmissing;
                switch (code) {
                case 1: v = lnf_binom(y, mu, talvo_data(r.denom, o)); break;
                case 2: v = lnf_poiss(y, mu); break;
                case 3: v = lnf_gauss(y, mu, talvo_data(r.st, o)); break;
                default:
                    // Only a negative mu is raised to 0.0001; a mu of exactly 0 stays, and
                    // lnf_gamma returns missing for it.
                    if (mu < 0) {
                        store(r.mu, o, 0.0001);
                        // Read back after the store, so that lnf is computed from the value mu
                        // really holds after conversion to its storage type.
                        mu = talvo_data(r.mu, o);
                    }
                    v = lnf_gamma(y, mu, talvo_data(r.st, o));
                    break;
                }
                store(r.lnf, o, v);
            }
        });
        if (const int rc = brk(); rc) return rc;
    }
    return brk();
}

// The order is fixed because the steps communicate through mu: dolink fills it, compos may replace
// it with sums, and dofamily reads the result.
int gllamm_fl_u(const gllammfldf& r) {
    if (const int rc = dolink(r); rc) return rc;
    if (r.comp > 0)
        if (const int rc = compos(r); rc) return rc;
    return dofamily(r);
}

}  // namespace

int gllamm_fl() {
    if (const int rc = parse({.vable = perm_required, .opable = perm_allowed}); rc) return rc;
    if (vlist.lnvar < 2) return error(102);
    if (vlist.lnvar > 2) return error(103);
    gllammfldf r;
    r.lnf = vlist.varlist_vr[0];
    r.mu = vlist.varlist_vr[1];
    for (const i32 v : {r.lnf, r.mu})
        if (isstrtype(dataset.typlist[v - 1])) return error(109);
    struct req {
        const char* name;
        int min;
        i32* dest;
        const char* text;
    };
    // These three are required, so a result of 0 is refused along with negative ones; in the next
    // loop 0 is accepted as absent.
    for (const req& q : {req{"y", 1, &r.y, "y()"}, req{"xb", 2, &r.xb, "xb()"}, req{"zu", 2, &r.zu, "zu()"}}) {
        const int v = numvaropt(q.name, q.min);
        if (v <= 0) return invalid(q.text);
        *q.dest = v;
    }
    for (const req& q : {req{"denom", 3, &r.denom, "denom()"}, req{"st", 2, &r.st, "st()"},
                         req{"fv", 2, &r.fv, "fv()"}, req{"lv", 2, &r.lv, "lv()"}}) {
        const int v = numvaropt(q.name, q.min);
        if (v < 0) return invalid(q.text);
        *q.dest = v;
    }
    r.fvgiven = r.fv > 0;
    r.lvgiven = r.lv > 0;
    r.comp = findopta("comp", 4, 0);
    char text[1700];
    findargn("family", 6, text, sizeof text, 50);
    if (!text[0] || std::strlen(text) >= 1649) return invalid("family()");
    r.family = words(text);
    findargn("link", 4, text, sizeof text, 50);
    if (!text[0] || std::strlen(text) >= 1649) return invalid("link()");
    r.link = words(text);
    {
        int cl[11] = {};
        const int nc = findnumvlist("cluster", 5, cl, 10);
        for (int k = 0; k < nc; ++k) {
            if (isstrtype(dataset.typlist[cl[k] - 1])) return invalid("cluster()");
            r.cluster[k] = cl[k];
        }
        r.ncluster = nc;
    }
    findargn("oth", 3, r.othname, sizeof r.othname, 1);
    r.othgiven = r.othname[0] != 0;
    if (const int rc = chkopt(); rc) return rc;
    if (r.lvgiven && !r.othgiven) return errmsgline("matrix oth() required when lv() specified", 198);
    // dolink passes a missing scale when st() is absent, which would make each mu of this link
    // missing.
    for (const std::string& w : r.link)
        if (w == "sprobit" && !r.st) return errmsgline("st() required with this link", 198);
    // dofamily reads denom and st without testing for 0, so this check is what keeps variable
    // number 0 from being used.
    for (const std::string& w : r.family) {
        if (w == "binom" && !r.denom) return errmsgline("denom() required with this family", 198);
        if ((w == "gauss" || w == "gamma") && !r.st) return errmsgline("st() required with this family", 198);
    }
    if (r.othgiven) {
        if (const int rc = bind_usermat(r.othname, &r.oth); rc) return rc;
        // dolink reads column k for the k-th link, so oth needs at least as many columns as there
        // are links; extra ones are ignored.
        if (static_cast<i64>(r.link.size()) > r.oth.cols) return errmsgline("dimension of matrix insufficient", 503);
    }
    return gllamm_fl_u(r);
}

void register_builtins_gllamm_fl(builtin_binder& b) { b.bind("gllamm_fl", gllamm_fl); }

}  // namespace talvo
