// _exact_msa (handler _exact_msa): the conditional sample space of the
// sufficient statistics of an exact logistic or Poisson model.
//
//   _exact_msa depvar covariates [fweight] , f(newname) [condvars(varlist)
//       condcons group(var) eps(scalar) log nolog poisson exposure(var)
//       hashsize(#) blocksize(#) memory(#)]
//
// Enumerates every value the vector T_j = sum y w x_j can take over the
// responses that keep the conditioning statistics (the sums of the condvars,
// SY with condcons, each group's SY with group()) at their observed values,
// with its multiplicity (logistic) or relative weight (Poisson), and
// replaces the data by that space: the frequency variable f, then one
// variable per covariate. r(n) is the frequency of the observed vector,
// r(N), r(sy), r(yx) the observed statistics, r(gsy) and r(gn) the group
// totals, r(scale) the scale of unscaled logistic frequencies. The data are
// replaced only once everything has succeeded.
//
// A Poisson space given its total alone (condcons, no conditioning
// variables) is built event by event (exact_events.h) when the covariates
// lie on a lattice whose table fits the memory limit; the network of
// exact_net.h builds every other.
#include "engine/stats/ml/exact_msa_cmd.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/data/drop_keep.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/varlist.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/matrix/store/scalars.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/ml/exact_events.h"
#include "engine/stats/ml/exact_net.h"

namespace talvo {

namespace {

int brk() { return breakcode(); }

int note(const std::string& t) {
    return spouttmlat(1, t.c_str());
}

// Error-level text in markup. The 0 it returns says nothing of the failure, so the callers return
// their own code after it, such as 459 or 910.
int errtml(const std::string& t) {
    spouttmlat(3, t.c_str());
    return 0;
}

// A 1 x n r() matrix with row "r1" and the column names.
int rmatrix(const char* name, const std::vector<double>& a, const std::vector<std::string>& cols) {
    const auto n = static_cast<std::int32_t>(a.size());
    // The matrix type is switched to r() around the store and both stripe declarations, and put
    // back before the outcome is reported, also when one of these steps has failed.
    const std::int32_t saved = curcmd.dynmattype;
    curcmd.dynmattype = kDmRMatrix;
    bool ok = matstorx(name, kMatFull, a.data(), n, 0, 0, 0, n - 1) != nullptr;
    if (ok) {
        mstripedf* r = declare_mstripe(name, kDmRMatrix, 0, 1);
        mstripedf* c = declare_mstripe(name, kDmRMatrix, 1, n);
        ok = r && c;
        if (ok) {
            put_simple_mstripe(r, 0, nullptr, nullptr, "r1");
            for (std::int32_t j = 0; j < n; ++j)
                put_simple_mstripe(c, j, nullptr, nullptr, cols[static_cast<std::size_t>(j)].c_str());
        }
    }
    curcmd.dynmattype = saved;
    return ok ? 0 : error(950);
}

// What exact_msa hands to exact_wrk beside the network's own settings. A zero grpvar or expvar
// means that the option was not given.
struct msaopts {
    char f[64] = {};
    int log = 1;
    int cons = 0;
    std::vector<std::int32_t> condvars;
    std::int32_t grpvar = 0, expvar = 0;
};

// Does the work once the options are read: gathers the observations and their sums, builds the
// space, copies it to a buffer and then puts it in place of the data. net must carry the options
// but needs no exInit beforehand, as that runs here once nv is set. A nonzero result is a return
// code; it may be -909, which exact_msa translates.
int exact_wrk(exnetdf& net, const msaopts& op) {
    const int k = vlist.lnvar - 1;
    const std::int32_t yv = vlist.varlist_vr[0];
    std::vector<std::int32_t> xv(static_cast<std::size_t>(k));
    std::vector<std::string> names(static_cast<std::size_t>(k));
    for (int j = 0; j < k; ++j) {
        xv[static_cast<std::size_t>(j)] = vlist.varlist_vr[static_cast<std::size_t>(j + 1)];
        names[static_cast<std::size_t>(j)] = dataset.varlist[xv[static_cast<std::size_t>(j)] - 1];
    }
    net.nv = k;
    exsummdf s;
    for (const std::int32_t cv : op.condvars) {
        int pos = -1;
        for (int j = 0; j < k; ++j)
            if (xv[static_cast<std::size_t>(j)] == cv) pos = j;
        // A conditioning variable must also be among the covariates, because its sum is read out
        // of the same vector v that the nodes carry.
        if (pos < 0) return 111;
        excond c;
        c.pos = pos;
        // One slot per conditioning variable, so that an index into s.c serves for A to D as well.
        // Slot r of record r itself is used for counts by its own value.
        c.A.assign(op.condvars.size(), 0.0);
        c.B = c.C = c.D = c.A;
        s.c.push_back(c);
    }
    // The observations.
    exdatadf d;
    d.first = ifin.nobs1;
    // An empty observation range gives zero observations rather than a negative count.
    d.n = ifin.nobs2 >= ifin.nobs1 ? ifin.nobs2 - ifin.nobs1 + 1 : 0;
    d.x.resize(static_cast<std::size_t>(d.n) * static_cast<std::size_t>(k));
    d.w.assign(static_cast<std::size_t>(d.n), 1.0);
    if (op.expvar) d.expo.resize(static_cast<std::size_t>(d.n));
    const bool weighted = wgt.weclause != 0;
    exppgmdf* wep = weighted ? weprogram() : nullptr;
    if (wep) xeqrange(wep);
    exppgmdf mw = wep ? *wep : exppgmdf{};
    // Groups.
    if (op.grpvar) {
        d.grp.resize(static_cast<std::size_t>(d.n));
        // The count starts over here, so group() replaces the single group that condcons asked
        // for.
        net.ng = 0;
        for (std::int32_t o = 0; o < d.n; ++o) {
            if (const int b = brk(); b) return b;
            const double gv = talvo_data(op.grpvar, d.first + o);
            if (!(gv < stmissing)) return errmsgline("group() has missing values", 416);
            d.grp[static_cast<std::size_t>(o)] = gv;
            // Groups are runs of equal values, not distinct values, so the data must be sorted by
            // the group variable: 1, 1, 2, 1 would count as three groups. The tolerance is
            // relative to the previous value.
            if (o == 0 || std::fabs(gv - d.grp[static_cast<std::size_t>(o) - 1]) > net.eps * std::fabs(d.grp[static_cast<std::size_t>(o) - 1]))
                ++net.ng;
        }
    }
    if (net.ng > 0) {
        s.gsy.assign(static_cast<std::size_t>(net.ng), 0.0);
        s.gn.assign(static_cast<std::size_t>(net.ng), 0.0);
    }
    s.T.assign(static_cast<std::size_t>(k), 0.0);
    double maxw = 0;
    // With a single group the index is 0 throughout. With several it starts at -1, because the
    // first observation counts as a change of group and moves it to 0.
    int g = net.ng == 1 ? 0 : -1;
    for (std::int32_t o = 0; o < d.n; ++o) {
        if (const int b = brk(); b) return b;
        const std::int32_t j = d.first + o;
        const double y = talvo_data(yv, j);
        if (!(y < stmissing)) return errmsgline("depvar has missing values", 416);
        const double w = wep ? xeq(&mw, j) : 1.0;
        if (!(w < stmissing)) return errmsgline("weights has missing values", 416);
        d.w[static_cast<std::size_t>(o)] = w;
        maxw = std::max(maxw, w);
        s.N += w;
        // Sums at or above stmissing would read as missing values, so they are refused just like
        // infinite ones.
        if (!std::isfinite(s.N) || !(s.N < stmissing)) return errmsgline("sum of the frequency weights overflowed", 459);
        s.SY += y * w;
        if (!std::isfinite(s.SY) || !(s.SY < stmissing)) return errmsgline("dependent variable sum overflowed", 459);
        // This must be the same test as in the counting pass above, otherwise g and net.ng would
        // disagree and observations would be added to the wrong group.
        if (net.ng > 1 && (o == 0 || std::fabs(d.grp[static_cast<std::size_t>(o)] - d.grp[static_cast<std::size_t>(o) - 1]) >
                                         net.eps * std::fabs(d.grp[static_cast<std::size_t>(o) - 1])))
            if (++g >= net.ng) return errmsgline("computations aborted unexpectedly", 498);
        if (net.ng > 0) {
            s.gsy[static_cast<std::size_t>(g)] += y * w;
            s.gn[static_cast<std::size_t>(g)] += w;
        }
        double* x = d.x.data() + static_cast<std::size_t>(o) * static_cast<std::size_t>(k);
        for (int q = 0; q < k; ++q) {
            x[q] = talvo_data(xv[static_cast<std::size_t>(q)], j);
            if (!(x[q] < stmissing)) return errmsgline("data has missing values", 416);
            s.T[static_cast<std::size_t>(q)] += x[q] * y * w;
        }
        for (excond& c : s.c) {
            const double xw = x[c.pos] * w;
            c.sum += xw;
            // Positive and negative parts are kept apart because together they bound what the
            // observations can add to the sum. exUpdateCond takes each observation out of them
            // again as the network passes it.
            if (xw > 0) c.rpos += xw;
            else c.rneg += xw;
            // One value that is neither 0 nor 1 within eps makes the variable a real one, and
            // exFeas then bounds it by other means.
            if (!(std::fabs(x[c.pos] - 1) <= net.eps || std::fabs(x[c.pos]) <= net.eps)) c.bin = 0;
        }
        if (op.expvar) d.expo[static_cast<std::size_t>(o)] = talvo_data(op.expvar, j);
    }
    // The largest number of events that has to be shared out within one group. It sizes the
    // factorial table and decides whether the factorials fit in a double.
    double total = s.SY;
    if (net.ng > 1) {
        total = 0;
        for (const double v : s.gsy) total = std::max(total, v);
    }
    for (const excond& c : s.c) s.nbin += c.bin;
    // A lone 0/1 variable without groups has nothing to be crossed with. For record r and another
    // variable q, A counts the weight where both are 1, B where only r is 1, and C where only q is
    // 1. Unit-weight rows (1,1), (1,0), (1,0), (0,1) give A = 1, B = 2, C = 1.
    if (s.nbin >= 2 || (s.nbin >= 1 && net.ng > 0)) {
        // The cross counts of the 0/1 conditioning variables.
        for (std::int32_t o = 0; o < d.n; ++o) {
            const double* x = d.x.data() + static_cast<std::size_t>(o) * static_cast<std::size_t>(k);
            const double w = d.w[static_cast<std::size_t>(o)];
            for (std::size_t r = 0; r < s.c.size(); ++r) {
                excond& c = s.c[r];
                if (!c.bin) continue;
                const bool xr = x[c.pos] > 0.5;
                for (std::size_t q = 0; q < s.c.size(); ++q) {
                    if (q == r) {
                        // Against itself a variable splits the weight into its ones (A) and its
                        // zeros (B), which exFeas uses when the number of responses is fixed.
                        if (net.ng > 0) (xr ? c.A[r] : c.B[r]) += w;
                        continue;
                    }
                    if (!s.c[q].bin) continue;
                    const bool xs = x[s.c[q].pos] > 0.5;
                    if (xr && xs) c.A[q] += w;
                    else if (xr) c.B[q] += w;
                    else if (xs) c.C[q] += w;
                }
            }
        }
    }
    // Factorials: j! (Poisson), ln(j + 1) (logistic).
    if (net.poisson) {
        // At most 100 entries, 0! to 99!; exTraverse computes larger ones as needed. In spite of
        // the field's name these are plain factorials: a total of 3 gives 1, 1, 2, 6.
        const int n = static_cast<int>(std::min(total + 1, 100.0));
        net.logf.assign(static_cast<std::size_t>(std::max(n, 1)), 1.0);
        for (int q = 1; q < n; ++q) net.logf[static_cast<std::size_t>(q)] = net.logf[static_cast<std::size_t>(q) - 1] * q;
    } else {
        // The logistic table depends on the largest weight, since one record stands for up to that
        // many trials. A weight of 3 gives ln 1, ln 2, ln 3.
        const int n = static_cast<int>(std::min(maxw, 100.0));
        net.logf.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0);
        for (int q = 0; q < n; ++q) net.logf[static_cast<std::size_t>(q)] = std::log(q + 1.0);
    }
    if (const int rc = exInit(&net); rc) return rc == 909 ? error(909) : rc;
    // The limit lies between 170!, which a double can hold, and 171!, which it cannot, so a total
    // of 171 events is refused. This comes before any enumeration.
    if (net.poisson && stlgma(total + 1) > std::log(std::numeric_limits<double>::max())) {
        char buf[200];
        std::snprintf(buf, sizeof buf,
                      "{error}{p}total number of events, %12.8g, is too large for an exact Poisson model{p_end}\n", total);
        errtml(buf);
        return 459;
    }
    // The logistic network starts from a weight of 2^-1022, so this factor turns a weight back
    // into a number of responses: 3 x 2^-1022 becomes 3.
    const double scale = 0x1p1022;
    const bool counts = !net.poisson && s.maxw <= 1;
    const auto freq = [&](double wt) { return counts ? std::round(wt * scale) : wt; };
    // Given the total alone, the Poisson space comes event by event;
    // otherwise, or when the data do not suit that, from the network.
    exeventspace sp;
    int rc = kExEventsNotTaken;
    // A single group comes from condcons or from a group() variable with one run of values; in
    // both cases the total is the one thing held fixed.
    if (net.poisson && net.ng == 1 && s.c.empty()) {
        rc = exPoissonEvents(d, k, total, s.T, net.mem, op.log, &sp);
        if (rc != 0 && rc != kExEventsNotTaken) return rc == 909 ? error(909) : rc;
    }
    const bool events = rc == 0;
    int last = 0;
    double rn = sp.observed;
    std::int64_t E = static_cast<std::int64_t>(sp.f.size());
    if (!events) {
        if (const int erc = exEnumerate(&net, &s, d, op.log, &last); erc) return erc;
        // The observed vector, looked up before the data are touched.
        const double lastgsy = net.ng > 0 ? s.gsy.back() : 0;
        // The key must be formed just as exTraverse forms it, the absolute sums plus the events of
        // the current group, or the search would go down the wrong branch. T = (3, -2) with a last
        // group total of 4 gives 3 + 2 + 4 = 9.
        double key = lastgsy;
        for (const double t : s.T) key += std::fabs(t);
        const double pair[2] = {lastgsy, s.SY};
        const exnode* obsnode = exLookup(&net, s.T.data(), pair, last, key);
        // A null node with net.rc set means that the search was interrupted; without it, the
        // observed vector is not in the space.
        if (!obsnode) return net.rc ? net.rc : errmsgline("computations aborted unexpectedly", 498);
        rn = freq(obsnode->wt);
        E = net.nnodes(last);
    }
    // The space, a row per vector: its frequency, then the vector.
    std::vector<double> out;
    // The whole buffer is reserved at once, so that a shortage of memory shows here, while the
    // data are still in place, and the appends below need no further room.
    try {
        out.reserve(static_cast<std::size_t>(E) * static_cast<std::size_t>(k + 1));
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    if (events) {
        for (std::size_t i = 0; i < sp.f.size(); ++i) {
            out.push_back(sp.f[i]);
            out.insert(out.end(), sp.t.begin() + static_cast<std::ptrdiff_t>(i * static_cast<std::size_t>(k)),
                       sp.t.begin() + static_cast<std::ptrdiff_t>((i + 1) * static_cast<std::size_t>(k)));
        }
    } else {
        // Both sources must give the same row of k + 1 numbers, since the storing loop finds
        // values by position.
        exWalk(net, last, [&](const exnode& q) {
            out.push_back(freq(q.wt));
            for (int j = 0; j < k; ++j) out.push_back(q.v[j]);
        });
    }
    const auto cant = [&] {
        char buf[200];
        std::snprintf(buf, sizeof buf, "of %d < %lld enumerations; see ", static_cast<int>(reparmaxobs() - 1),
                      static_cast<long long>(E));
        errtml(std::string("{error}{p}current memory size can store a maximum ") + buf +
               "{help exlogistic##enumerations:exlogistic} for information on memory useage{p_end}\n");
        return 910;
    };
    // The number of observations is a 32-bit integer, so larger spaces cannot be stored whatever
    // the memory.
    if (E >= 2147483647) return cant();
    // Room is made before drop_all, so a refusal here leaves the user's data as they were.
    if (E >= dataset.maxobs && repartobs(E - dataset.maxobs + 1) != 0) return cant();
    drop_all(0);
    if (const int rc = addvar(op.f, kTypeDouble); rc) return rc;
    for (int j = 0; j < k; ++j)
        if (const int rc = addvar(names[static_cast<std::size_t>(j)].c_str(), kTypeDouble); rc) return rc;
    if (E >= dataset.maxobs && repartobs(E - dataset.maxobs + 1) != 0) return cant();
    dataset.nobs = static_cast<std::int32_t>(E);
    // Variable 1 is the frequency and variable j + 1 is covariate j. With k = 2 a row takes three
    // places, so covariate 1 of the second row is at 1 x 3 + 1 = 4.
    for (std::int64_t i = 0; i < E; ++i)
        for (int j = 0; j <= k; ++j)
            store(j + 1, static_cast<std::int32_t>(i + 1), out[static_cast<std::size_t>(i) * static_cast<std::size_t>(k + 1) + static_cast<std::size_t>(j)]);
    i_nvar_eq(dataset.nvar);
    s_updata(1);
    // r().
    retval_clear();
    if (const int rc = rmatrix("yx", s.T, names); rc) return rc;
    // With one group these would repeat r(sy) and r(N), so they are returned for several groups,
    // with columns g0, g1 and so on.
    if (net.ng > 1) {
        std::vector<std::string> gn;
        for (int q = 0; q < net.ng; ++q) gn.push_back("g" + std::to_string(q));
        if (const int rc = rmatrix("gsy", s.gsy, gn); rc) return rc;
        if (const int rc = rmatrix("gn", s.gn, gn); rc) return rc;
    }
    if (!counts && !net.poisson) retval_set_scalar("scale", scale);
    retval_set_scalar("n", rn);
    retval_set_scalar("N", s.N);
    retval_set_scalar("sy", s.SY);
    return brk();
}

}  // namespace

int exact_msa() {
    if (const int rc = parse({.vable = perm_required, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .wgtable = perm_allowed, .wgtallowt = wgt_fweight, .opable = perm_allowed});
        rc)
        return rc;
    if (wgt.weclause) wgtdflt(wgt_fweight);
    exnetdf net;
    msaopts op;
    // condcons treats all observations as one group whose total is held fixed.
    if (findopt("condcons", 8, 0) == 1) net.ng = 1;
    findargn("f", 1, op.f, sizeof op.f, 1);
    if (!op.f[0]) return errmsgline("f() required", 198);
    // The frequency variable's name is checked before any work: the data
    // are replaced only at the end.
    if (const int rc = chkname(op.f, 1); rc) return rc;
    // The search starts after the depvar, whose name f() may take because that variable is
    // dropped. A covariate's name would be needed twice in the new data.
    for (int j = 1; j < vlist.lnvar; ++j)
        if (std::string(dataset.varlist[vlist.varlist_vr[static_cast<std::size_t>(j)] - 1]) == op.f)
            return errmsgline(std::string("f(") + op.f + ") names a covariate", 198);
    char ename[64] = {};
    findargn("eps", 3, ename, sizeof ename, 1);
    if (ename[0]) {
        double e = 0;
        if (const int rc = sclrld(ename, &e, 1); rc) return rc;
        // Written so that a NaN fails the test too.
        if (!(e >= 0 && e < 1)) return errmsgline("invalid epsilon", 198);
        // Zero is raised to the spacing of doubles at 1, because logb(0) would give an infinite
        // gexp and no usable rounding grid.
        net.eps = e < 0x1p-52 ? 0x1p-52 : e;
    }
    net.gexp = std::logb(net.eps);
    op.log = findopt("log", 3, 1) == 1;
    net.poisson = findopt("poisson", 1, 0) == 1;
    if (net.poisson) {
        char xname[64] = {};
        findargn("exposure", 6, xname, sizeof xname, 1);
        if (xname[0]) {
            const int v = talvo_findvar(xname, 1, 0);
            if (v < 0) return -v;
            // exact_wrk reads the exposure from this variable for each observation.
            op.expvar = v;
        }
    }
    double v = 0;
    // The number is a position in the table of primes, not a size: 3 picks the prime 7001.
    // Position 0 keeps the default and prints no note.
    if (findoptv("hashsize", 4, &v, 1, 1) == 1) {
        net.hashidx = exhashindex(v);
        if (net.hashidx > 0)
            note("{p 0 7 2}note: hash table is set to size " + std::to_string(exprime(net.hashidx)) + "{p_end}\n");
    }
    // Counted in nodes, not bytes. Values outside 1024 to 32768 are passed over without an error,
    // and the default stays.
    if (findoptv("blocksize", 5, &v, 1, 0) == 1 && v >= 1024 && v <= 32768) {
        net.blksz = static_cast<int>(v);
        note("{p 0 7 2}note: memory block size " + std::to_string(net.blksz) + "{p_end}\n");
    }
    // Limits up to 10 megabytes are passed over. The literal rounds to 2^64 as a double, and
    // converting that to 64 bits would be undefined, so it is capped.
    if (findoptv("memory", 3, &v, 1, 1) == 1 && v > 10485760.0)
        net.mem = v >= 18446744073709551615.0 ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(v);
    int cv[kMaxOptions * 4];
    const int ncv = findnumvlist("condvars", 8, cv, static_cast<int>(sizeof cv / sizeof cv[0]));
    op.condvars.assign(cv, cv + (ncv > 0 ? ncv : 0));
    int gv = 0;
    if (findnumvlist("group", 5, &gv, 1) == 1) op.grpvar = gv;
    // This comes after every option has been asked for and before the data are read.
    if (const int rc = chkopt(); rc) return rc;
    const int rc = exact_wrk(net, op);
    // exNode gives -909 when a table has used up its block slots; the user sees it as the ordinary
    // 909.
    return rc == -909 ? error(909) : rc;
}

void register_builtins_exact_msa(builtin_binder& b) { b.bind("_exact_msa", exact_msa); }

}  // namespace talvo
