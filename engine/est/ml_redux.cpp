// The variable-list reduction before likelihood fits: perfect-prediction
// rules, collinearity, sample counts and means; the rule records and their
// posting and listing (the rules are in ml_redux.h).
#include "engine/core/base/breakflags.h"
#include "engine/est/ml_redux.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/est/coef_table.h"
#include "engine/est/est_sample.h"
#include "engine/est/est_state.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/matrix/sweep.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"
#include "engine/stats/regress/accum_xprod.h"

namespace talvo {

namespace {

// Shrinks the parsed variable list and the estimation sample before a likelihood fit, then
// measures what is left. qdvredux first lets apply_rules remove perfect predictors together with
// the observations they decide, then has collin sweep out collinear regressors, and last takes
// counts and means over the remaining sample. This order matters because a smaller sample can make
// regressors collinear. Both steps append to the shared g_rules, which is emptied at the start of
// a reduction and copied by store_rules to the object "rules"; erulesmat and pr_rules work from
// that stored copy.
inline std::size_t at(int r, int c) {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(memlimits.matsize) + static_cast<std::size_t>(c);
}

bool in_sample(std::int32_t obs) { return sample_code(obs) > 0; }

// Clears both sample variables where they exist, so that later passes testing in_sample skip the
// observation. The change is not undone here if the reduction fails afterwards.
void leave_sample(std::int32_t obs) {
    if (estsample.fastaccess1 > 0) store(estsample.fastaccess1, obs, 0);
    if (estsample.fastaccess0 > 0) bstore(estsample.fastaccess0, obs, 0);
}

double weight_at(std::int32_t obs) { return wgt.weclause ? sample_weight(obs) : 1.0; }

// The variable name and operator text of element i.
void element_parts(int i, char* name, std::size_t nsize, char* op, std::size_t osize) {
    const int v = realvarlist(i);
    stccpy(name, v > 0 && v <= dataset.nvar ? dataset.varlist[v - 1] : "", nsize);
    const recipedf* r = realrcp(i);
    stccpy(op, r ? rcpstr(r, 0) : "", osize);
}

// The two vectors run in parallel and must lose the same position. Later elements move down by
// one, so indexes past i held by a caller become stale.
void drop_element(int i) {
    vlist.varlist_vr.erase(vlist.varlist_vr.begin() + i);
    vlist.varlist_rcp.erase(vlist.varlist_rcp.begin() + i);
    --vlist.lnvar;
}

int note(const std::string& text) {
    return spoutat(1, text.c_str());
}

std::string num(double v) { return est_fmt_trim("%10.0g", v); }

// The rules found so far by this reduction.
std::vector<rulesdf> g_rules;

// Reads the name and operator from the list, so it must be called before drop_element removes the
// element.
void record(int element, double value, std::uint32_t count, int kind, int outcome) {
    rulesdf r{};
    element_parts(element, r.name, sizeof r.name, r.op, sizeof r.op);
    r.value = value;
    r.count = count;
    r.kind = static_cast<unsigned char>(kind);
    r.outcome = static_cast<unsigned char>(outcome);
    g_rules.push_back(r);
}

// Used both when a rule is found and on replay, which keeps the two wordings the same. For kind 2
// at value 3 the text says that x > 3 predicts success and x < 3 predicts failure.
std::string rule_text(const rulesdf& r) {
    const std::string name = r.op[0] ? std::string(r.op) + "." + r.name : std::string(r.name);
    if (r.kind == 4) return name + " dropped because of collinearity\n";
    std::string t = "note: " + name;
    if (r.kind == 1) {
        t += " != " + num(r.value) + " predicts " + (r.outcome ? "success" : "failure") + " perfectly\n";
    } else {
        // Separation at the value: the observations on either side leave,
        // those below it too, so both sides are named.
        const char* above = r.kind == 2 ? "success" : "failure";
        const char* below = r.kind == 2 ? "failure" : "success";
        t += " > " + num(r.value) + " predicts " + above + " perfectly\n";
        t += "      " + name + " < " + num(r.value) + " predicts " + below + " perfectly\n";
    }
    t += "      " + name + " dropped and " + std::to_string(r.count) + " obs not used\n";
    return t;
}

// One regressor's rule over the current sample: kind 0 when none.
struct rulefind {
    int kind = 0;
    int outcome = 0;
    double v = 0;
    std::uint32_t count = 0;
};

// The smallest and largest value of every regressor from element first on,
// by outcome (0 failure, 1 success), over the current sample: one pass over
// the observations for all of them.
struct rangesdf {
    int first = 0;
    std::vector<double> mn[2], mx[2];
    std::int64_t n[2] = {0, 0};
};

rangesdf scan_ranges(int first) {
    rangesdf g;
    g.first = first;
    // m is 0 when first lies past the end of the list, which leaves the range vectors empty.
    const std::size_t m = static_cast<std::size_t>(std::max(vlist.lnvar - first, 0));
    for (int o = 0; o < 2; ++o) {
        // The starting values are inverted, so the first observation sets both ends. An outcome
        // without observations keeps them, which is why n must be tested before the ranges are
        // used.
        g.mn[o].assign(m, HUGE_VAL);
        g.mx[o].assign(m, -HUGE_VAL);
    }
    for (std::int32_t obs = ifin.nobs1; obs <= ifin.nobs2; ++obs) {
        if (!in_sample(obs)) continue;
        // Needs the outcome code variable: code 2 is a success and other codes in the sample count
        // as failures. qdvredux checks that fastaccess1 exists before the rules run.
        const int o = idata(estsample.fastaccess1, obs) == 2 ? 1 : 0;
        double* mn = g.mn[o].data();
        double* mx = g.mx[o].data();
        for (std::size_t i = 0; i < m; ++i) {
            const double x = rtalvo_data(first + static_cast<int>(i), obs);
            mn[i] = std::min(mn[i], x);
            mx[i] = std::max(mx[i], x);
        }
        ++g.n[o];
    }
    return g;
}

// One regressor's rule over the current sample, from its ranges: kind 0
// when none.
rulefind find_rule(const rangesdf& g, int element) {
    rulefind r;
    // With one outcome absent its ranges are meaningless and no rule applies. This can happen
    // midway: if x is 0 for the failures and 1 for the successes, the kind 1 rule removes every
    // success, and later regressors end here.
    if (g.n[0] == 0 || g.n[1] == 0) return r;
    // Ranges are stored from g.first on, so element must not lie before it.
    const auto i = static_cast<std::size_t>(element - g.first);
    const double mn[2] = {g.mn[0][i], g.mn[1][i]}, mx[2] = {g.mx[0][i], g.mx[1][i]};
    // kind 1: one outcome's x all at v, the other outcome off v somewhere.
    for (int o = 1; o >= 0 && !r.kind; --o) {
        const int other = 1 - o;
        // With failures all at x = 0 and successes from 0 to 1, o = 1 matches: v = 0 and x != 0
        // predicts success. The second half of the test rejects a regressor that has the same
        // single value in both outcomes.
        if (mn[other] == mx[other] && (mn[o] != mn[other] || mx[o] != mn[other])) {
            r.kind = 1;
            r.outcome = o;
            r.v = mn[other];
        }
    }
    // Touching ranges are enough. Failures from 1 to 3 and successes from 3 to 7 give v = 3;
    // observations at 3 stay, since they may have either outcome, and the others leave.
    if (!r.kind && mx[0] <= mn[1]) {
        r.kind = 2;
        r.outcome = 1;
        r.v = mx[0];
    }
    if (!r.kind && mx[1] <= mn[0]) {
        r.kind = 3;
        r.outcome = 0;
        r.v = mx[1];
    }
    if (!r.kind) return r;
    for (std::int32_t obs = ifin.nobs1; obs <= ifin.nobs2; ++obs)
        if (in_sample(obs) && rtalvo_data(element, obs) != r.v) ++r.count;
    // A regressor constant over the whole sample passes the kind 2 test with equal ends but has no
    // observation off v. It is no predictor, so it stays in the list for the collinearity step.
    if (r.count == 0) r.kind = 0;
    return r;
}

int apply_rules(int announce) {
    if (vlist.lnvar <= 1) return 0;
    // The ranges are taken again only after a rule has changed the sample.
    rangesdf g = scan_ranges(1);
    // e has no increment here: after a drop the next regressor already sits at position e.
    // Regressors passed earlier are not tried again on the smaller sample.
    for (int e = 1; e < vlist.lnvar;) {
        // A break returns with the rules applied so far still in force on the list and the sample.
        if (breakpending()) return breakcode();
        const rulefind r = find_rule(g, e);
        if (!r.kind) {
            ++e;
            continue;
        }
        // Must use the same test as the count in find_rule, so that the number in the note equals
        // the observations that leave.
        for (std::int32_t obs = ifin.nobs1; obs <= ifin.nobs2; ++obs)
            if (in_sample(obs) && rtalvo_data(e, obs) != r.v) leave_sample(obs);
        record(e, r.v, r.count, r.kind, r.outcome);
        if (announce)
            if (const int rc = note(rule_text(g_rules.back())); rc) return rc;
        drop_element(e);
        // The sample has shrunk, so old ranges could miss or invent a rule. Scanning from e is
        // enough because earlier elements are finished.
        if (e < vlist.lnvar) g = scan_ranges(e);
    }
    return 0;
}

struct sweepwork {
    std::vector<double> M;
    std::vector<float> mn, mx;
};

// A matrix stored into a family other than the current one.
void* matstorx_f(const char* name, int family, int kind, const double* a, std::int32_t ld, std::int32_t r0,
                 std::int32_t r1, std::int32_t c0, std::int32_t c1) {
    // matstorx is passed no family and uses the current one, so the caller's setting is saved and
    // restored around the call.
    const std::int32_t saved = curcmd.dynmattype;
    curcmd.dynmattype = family;
    void* p = matstorx(name, kind, a, ld, r0, r1, c0, c1);
    curcmd.dynmattype = saved;
    return p;
}

// Sweeps the moment matrix of the list over elements first..; drops those
// whose pivot falls (kind-4 records). M keeps the moments for the means.
int collin(int first, int cons, int announce, int* ndropped, sweepwork& w, int* nobsout) {
    *ndropped = 0;
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    try {
        // A full matsize by matsize matrix is needed whatever the list length; running out of
        // memory becomes return code 909.
        w.M.assign(ms * ms, 0.0);
        w.mn.assign(ms, 0.0f);
        w.mx.assign(ms, 0.0f);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    int n = 0;
    // The setting is shared with other users of the sample, so it is restored before rc is looked
    // at.
    const unsigned char saved_anysumok = estsample.anysumok;
    estsample.anysumok = 1;
    const int rc = buildraw(&n, w.M.data(), w.mn.data(), w.mx.data(), 0, 1, static_cast<unsigned char>(cons != 0));
    estsample.anysumok = saved_anysumok;
    if (rc) return rc;
    *nobsout = n;
    // The negative value marks an empty sample without printing anything; qdvredux turns it into
    // the message, while rmcollwrk hands it on silently.
    if (n == 0) return -2000;
    if (vlist.lnvar - 1 < first) return 0;
    std::vector<double>& A = w.M;
    // Element e sits in row e + 1 of the moment matrix. With first = 1 and lnvar = 4, elements 1
    // to 3 are rows 2 to 4, and the outcome in row 1 is not swept.
    const int lo = first + 1, hi = vlist.lnvar;
    // Pivots in list order, so that of two collinear variables the later goes.
    std::vector<int> order;
    for (int r = lo; r <= hi; ++r) order.push_back(r);
    // The list of pivots is ended by -1.
    order.push_back(-1);
    if (const int r2 = matrinf(A.data(), lo, hi, order.data(), -1); r2) return r2;
    // Recorded and noted in list order, then dropped from the last.
    std::vector<int> gone;
    // A pivot rejected by the sweep is left as an exact zero on the diagonal, so no tolerance is
    // needed here.
    for (int e = first; e < vlist.lnvar; ++e)
        if (A[at(e + 1, e + 1)] == 0) gone.push_back(e);
    *ndropped = static_cast<int>(gone.size());
    for (const int e : gone) {
        record(e, 0, 0, 4, 0);
        if (announce)
            if (const int r3 = note(rule_text(g_rules.back())); r3) return r3;
    }
    // Going backwards keeps the remaining indexes valid. With gone = {1, 3}, dropping 1 first
    // would move element 3 to position 2, and the wrong regressor would go.
    for (std::size_t k = gone.size(); k-- > 0;) drop_element(gone[k]);
    return 0;
}

// Keeps "_b" and "colnames" through a clearing of e().
void clear_keeping_start_values() {
    void* b = dmfind0("_b", kDmEstResult);
    void* c = dmfind0("colnames", kDmEstNames);
    // The two objects are moved to another family while e() is cleared, so that they survive as
    // starting values, and are then moved back through the same pointers.
    if (b) dmretype(b, kDmTempMatrix);
    if (c) dmretype(c, kDmTempMatrix);
    estval_clear();
    if (b) dmretype(b, kDmEstResult);
    if (c) dmretype(c, kDmEstNames);
}

int store_rules() {
    while (void* old = dmfind0("rules", kDmEstResult)) dmrm(old);
    // The old object is removed even when there are no new rules; otherwise a replay would list
    // those of an earlier fit.
    if (g_rules.empty()) return 0;
    if (!dmsave2("rules", kDmEstResult, static_cast<int>(g_rules.size()), kUsbRules, g_rules.data(),
                g_rules.size() * sizeof(rulesdf)))
        return error(950);
    return 0;
}

}  // namespace

// Fills g_rules for the notes but does not store "rules", so the stored records of the current
// results are unchanged.
int rmcollwrk(int first, int cons, int announce, int* ndropped) {
    g_rules.clear();
    sweepwork w;
    int n = 0;
    return collin(first, cons, announce, ndropped, w, &n);
}

int qdvredux(int clear, mlprobdf* ctx, int announce) {
    if (clear) clear_keeping_start_values();
    g_rules.clear();
    // Two places of matsize are held back: a matsize of 40 admits a list of at most 38 elements,
    // the outcome included.
    if (memlimits.matsize - 2 < vlist.lnvar) return error(908);
    // Must be decided before codes 21 and 22 are rewritten below, or those models would have the
    // rules applied as well.
    bool rules = ctx->model == 3 || ctx->model == 4;
    if (ctx->model == 21) ctx->model = 3;
    if (ctx->model == 22) ctx->model = 4;
    ctx->weighted = wgt.weclause;
    ctx->nonfw = static_cast<unsigned char>(wgt.weclause && wgt.wgttype != wgt_fweight);
    if (rules && estsample.fastaccess1 > 0)
        if (const int rc = apply_rules(announce); rc) return rc;
    int ndropped = 0, n = 0;
    sweepwork w;
    // Starts at element 1, so the outcome is never a candidate for dropping.
    const int rc = collin(1, ctx->cons, announce, &ndropped, w, &n);
    if (rc == -2000) {
        const outlev_keeper keep;
        error(2000);
        return -2000;
    }
    if (rc) return rc;
    ctx->collin = static_cast<unsigned char>(ndropped > 0);
    ctx->nkept = vlist.lnvar - 1;
    ctx->k = ctx->nkept + (ctx->cons ? 1 : 0);
    ctx->noreg = static_cast<unsigned char>(ctx->nkept == 0);
    // Neither a regressor nor a constant is left, so there is nothing to estimate.
    if (ctx->k == 0) return error(102);
    // Counts by outcome and the outcome's moments.
    const bool binary = estsample.fastaccess1 > 0 && (ctx->model == 3 || ctx->model == 4);
    double N1 = 0, N0 = 0, sw = 0, sy = 0, syy = 0;
    std::int64_t count = 0;
    for (std::int32_t obs = ifin.nobs1; obs <= ifin.nobs2; ++obs) {
        if (!in_sample(obs)) continue;
        const double wt = weight_at(obs);
        // Codes 2 and 1 become 1 and 0. Other models use the value of element 0, and N1 then sums
        // the weights where it is nonzero.
        const double y = binary ? (idata(estsample.fastaccess1, obs) == 2 ? 1.0 : 0.0) : rtalvo_data(0, obs);
        (y != 0 ? N1 : N0) += wt;
        sw += wt;
        sy += wt * y;
        syy += wt * y * y;
        ++count;
    }
    ctx->N1 = N1;
    ctx->N0 = N0;
    ctx->sumw = sw;
    // Frequency weights stand for repeated observations: two rows with weights 2 and 3 give N = 5,
    // while other weight types give N = 2.
    ctx->N = wgt.weclause && wgt.wgttype == wgt_fweight ? static_cast<std::int32_t>(std::llround(sw))
                                                 : static_cast<std::int32_t>(count);
    ctx->ymean = sw > 0 ? sy / sw : misval_code(0);
    const double denom = (wgt.weclause && wgt.wgttype == wgt_fweight ? sw : static_cast<double>(count)) - 1;
    // For unweighted y = 0, 1, 1 the sum of squares is 2 - 4/3 = 2/3 and denom is 2, so ysd is the
    // root of 1/3, about 0.577. Rounding can push a constant outcome slightly below zero, hence
    // the max; a single observation gives missing.
    ctx->ysd = denom > 0 ? std::sqrt(std::max(0.0, (syy - sy * sy / sw) / denom)) : misval_code(0);
    // The regressor means, all of them in one pass over the observations
    // (each sum still runs in observation order).
    std::vector<double> mns(static_cast<std::size_t>(ctx->nkept > 0 ? ctx->nkept : 1), 0.0);
    {
        // Taken after both reduction steps, so the means match the regressors and observations the
        // fit will use.
        const int nk = vlist.lnvar - 1;
        double ws = 0;
        for (std::int32_t obs = ifin.nobs1; obs <= ifin.nobs2; ++obs) {
            if (!in_sample(obs)) continue;
            const double wt = weight_at(obs);
            for (int e = 1; e <= nk; ++e) mns[static_cast<std::size_t>(e - 1)] += wt * rtalvo_data(e, obs);
            ws += wt;
        }
        for (int e = 1; e <= nk; ++e) {
            double& m = mns[static_cast<std::size_t>(e - 1)];
            m = ws > 0 ? m / ws : 0;
        }
    }
    while (void* old = dmfind0("mns", kDmEstResult)) dmrm(old);
    // Without regressors no "mns" exists afterwards; ml_store_fit asks for it just when it has
    // slopes.
    if (ctx->nkept > 0 && !matstorx_f("mns", kDmEstResult, kMatFull, mns.data(), 0, 0, 0, 0, ctx->nkept - 1))
        return error(950);
    // Comes last because both the rules and the collinearity step add records.
    return store_rules();
}

int erulesmat() {
    int n = 0;
    void* p = dmfind("rules", kDmEstResult, &n);
    // No stored rules is not an error: e(rules) is simply not created.
    if (!p || n <= 0) return 0;
    const auto* r = static_cast<const rulesdf*>(p);
    std::vector<double> a(static_cast<std::size_t>(n) * 4);
    for (int i = 0; i < n; ++i) {
        // Rows of four values in the order of the column names below. A kind 1 rule for success at
        // value 0 that removed 12 observations becomes 1, 0, 1, 12.
        a[static_cast<std::size_t>(i) * 4 + 0] = r[i].kind;
        a[static_cast<std::size_t>(i) * 4 + 1] = r[i].value;
        a[static_cast<std::size_t>(i) * 4 + 2] = r[i].outcome;
        a[static_cast<std::size_t>(i) * 4 + 3] = r[i].count;
    }
    // The matrix has the same name as the records but lies in another family, so r stays the
    // source for the row names below.
    if (!matstorx_f("rules", kDmEMatrix, kMatFull, a.data(), 4, 0, n - 1, 0, 3)) return error(950);
    mstripedf* rows = declare_mstripe("rules", kDmEMatrix, 0, n);
    mstripedf* cols = declare_mstripe("rules", kDmEMatrix, 1, 4);
    if (!rows || !cols) return error(950);
    // A variable without a time-series operator passes null rather than an empty text.
    for (int i = 0; i < n; ++i) put_simple_mstripe(rows, i, nullptr, r[i].op[0] ? r[i].op : nullptr, r[i].name);
    const char* cn[] = {"kind", "value", "outcome", "count"};
    for (int j = 0; j < 4; ++j) put_simple_mstripe(cols, j, nullptr, nullptr, cn[j]);
    return 0;
}

// Reads the stored records and not g_rules, so a replay does not depend on which reduction ran
// last. A nonzero code from the output stops the listing.
int pr_rules() {
    int n = 0;
    void* p = dmfind("rules", kDmEstResult, &n);
    if (!p) return 0;
    const auto* r = static_cast<const rulesdf*>(p);
    for (int i = 0; i < n; ++i)
        if (const int rc = note(rule_text(r[i])); rc) return rc;
    return 0;
}

}  // namespace talvo
