// Factor-variable levels and parse information: operated terms made real,
// the plain varlist rebuilt from the terms, the sample information (counts,
// sums of weights, means, levels and shares), implicit variables, the
// fv_parinfo_ accessors (the fvdescribe command is in fvdescribe_cmd.cpp).
//
// Levels are counted in ordered maps (balanced trees walked by iterators),
// so a factor with many distinct levels arriving in sorted order costs
// n log n and no recursion.
#include "engine/data/fvlevels.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/data/dataset.h"
#include "engine/est/est_sample.h"
#include "engine/lang/fvlist.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tsops.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"

namespace talvo {

namespace {


// Answered wherever no number can be given; fv_sum also uses it as the lower bound for recognising
// a missing mean.
double missing() { return misval_code(0); }

int brk() { return breakcode(); }

// The value of a factor at j as an int32; false when it is not an integer
// that fits (missing values included).
bool int_level(double x, std::int32_t* out) {
    // The range test comes first because converting a double outside int32 is undefined. NaN fails
    // it too, as every comparison with NaN is false. 3.0 passes as level 3, while 2.5 is refused
    // because floor gives 2.
    if (!(x >= -2147483648.0 && x <= 2147483647.0) || x != std::floor(x)) return false;
    *out = static_cast<std::int32_t>(x);
    return true;
}

int noninteger(const std::string& name) { return errtext("factor " + name + " contains noninteger values\n", 451); }

// Without a weight variable each observation weighs 1, so toc.sumw equals the count and the same
// formulas serve weighted and unweighted samples.
double weight_at(std::int32_t weight, std::int32_t j) { return weight > 0 ? talvo_data(weight, j) : 1.0; }

// A marker of 0 or less means that no marker variable exists and every observation in the ifin
// range counts.
bool sampled(std::int32_t marker, std::int32_t j) { return marker <= 0 || talvo_data(marker, j) != 0; }

// Weighted mean of a plain variable, stored in the varinfo slot that the term points to. It
// divides by toc.sumw, so fv_setinfo has to total the weights before calling it.
int setmean(fvtocdf& toc, fvtermdf& e, std::int32_t marker, std::int32_t weight) {
    fvvarinfodf& info = toc.varinfo[static_cast<std::size_t>(e.info)];
    // A slot already marked done keeps its mean, so terms sharing one slot are not summed twice.
    if (info.done) return 0;
    double sum = 0;
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (const int b = brk(); b != 0) return b;
        if (!sampled(marker, j)) continue;
        sum += talvo_data(e.varnum, j) * weight_at(weight, j);
    }
    // An empty sample, or one whose weights add up to zero, gets a missing mean instead of a
    // division by zero.
    info.mean = toc.sumw > 0 ? sum / toc.sumw : missing();
    info.done = 1;
    return 0;
}

// Collects the distinct levels of a factor with the sum of weights at each, then turns the sums
// into shares of toc.sumw. Unweighted values 1, 1, 2, 3 give levels 1, 2, 3 with shares 0.5, 0.25,
// 0.25. A break or a noninteger value returns before the stored levels are touched.
int setflevels(fvtocdf& toc, fvtermdf& e, std::int32_t marker, std::int32_t weight) {
    fvfactorinfodf& info = toc.factorinfo[static_cast<std::size_t>(e.info)];
    std::map<std::int32_t, double> tree;
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (const int b = brk(); b != 0) return b;
        if (!sampled(marker, j)) continue;
        std::int32_t level = 0;
        if (!int_level(talvo_data(e.varnum, j), &level)) return noninteger(e.name);
        // A level seen for the first time starts from 0, since operator[] value-initializes the
        // new entry.
        tree[level] += weight_at(weight, j);
    }
    info.levels.clear();
    info.means.clear();
    info.levels.reserve(tree.size());
    info.means.reserve(tree.size());
    // The map walks its keys in ascending order, so levels come out sorted, and levels[k] and
    // means[k] describe the same level.
    for (const auto& [level, sum] : tree) {
        info.levels.push_back(level);
        info.means.push_back(sum / toc.sumw);
    }
    info.nlevels = static_cast<std::int32_t>(info.levels.size());
    return 0;
}

int setilevels(fvtocdf& toc, fvtermdf& e, std::int32_t marker, std::int32_t weight) {
    fvinterinfodf& info = toc.interinfo[static_cast<std::size_t>(e.info)];
    using key = std::array<std::int32_t, kFvMaxMembers>;
    std::map<key, double> tree;
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (!sampled(marker, j)) continue;
        // The zero fill matters: positions beyond the number of factors must be equal in every
        // key, or one combination would split into several. With no factors at all, every
        // observation falls under the single all-zero key.
        key k{};
        for (std::size_t m = 0; m < info.factors.size(); ++m) {
            const fvtermdf& f = toc.entry(info.factors[m]);
            if (!int_level(talvo_data(f.varnum, j), &k[m])) return noninteger(f.name);
        }
        double amount = weight_at(weight, j);
        // With no continuous members the amount stays the weight, and the means become shares as
        // in setflevels.
        for (const int h : info.vars) amount *= talvo_data(toc.entry(h).varnum, j);
        tree[k] += amount;
    }
    info.levels.clear();
    info.means.clear();
    // Arrays compare lexicographically, so the combinations are sorted by the first factor, then
    // the second, and so on.
    for (const auto& [k, sum] : tree) {
        info.levels.push_back(k);
        info.means.push_back(sum / toc.sumw);
    }
    info.nlevels = static_cast<std::int32_t>(info.levels.size());
    return 0;
}

std::string num11(const char* fmt, double z) { return sreforms(fmt, z); }

// Sets the global output level and leaves it set; later output through the same channel runs at
// that level until it is changed again.
void put(int level, const std::string& s) {
    outlevs.c_outlev = static_cast<unsigned char>(level);
    spout21(s.c_str());
}

// The label goes out at level 1 and the value at level 0, so the two can be shown differently.
// Labels are padded to 23 characters to align the equals signs; snprintf cuts an overlong one to
// fit the buffer.
void report_line(const std::string& label, const std::string& value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "  %-23s = ", label.c_str());
    put(1, buf);
    put(0, value + "\n");
}

void report_num(const std::string& label, double z) { report_line(label, num11("%11.0g", z)); }

}  // namespace

// ---------------------------------------------------------------------------
// workers

const char* fv_kind_name(std::int32_t kind) {
    // Any kind other than variable or factor is named an interaction.
    return kind == fvkind_variable ? "variable" : kind == fvkind_factor ? "factor" : "interaction";
}

// Gives each plain variable term that carries a recipe a work variable holding the computed
// values, and points the term's varnum at it. Factors, interactions and terms without a recipe are
// passed over. srcvar and recipe stay in the term, because fv_fixvarlist records them beside the
// new variable.
int fv_fixrcp(fvtocdf& toc) {
    for (int t = 0; t < toc.nterms; ++t) {
        fvtermdf& e = toc.term(t);
        if (e.kind != fvkind_variable || e.recipe < 0) continue;
        const recipedf* r = &rcpstore.recipeheap[e.recipe];
        const std::int32_t src = e.srcvar;
        const int v = addwrkvar(rcptype(dataset.typlist[src - 1], r), 0);
        // A negative answer from addwrkvar is a negated return code.
        if (v < 0) return -v;
        // The work variable takes over the display format of its source. Variable numbers start at
        // 1, hence the - 1 in the list indexes.
        std::memcpy(dataset.fmtlist[v - 1], dataset.fmtlist[src - 1], kFmtSize);
        // Values are stored only for the observations of the ifin range, the same range the sample
        // passes read.
        for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) store(v, j, rcpxeq_smp(r, src, j));
        toc.term(t).varnum = v;
        if (const int b = brk(); b != 0) return b;
        // Tells fv_fixvarlist that the plain varlist no longer matches the terms.
        toc.changed = 1;
    }
    return 0;
}

// Two stages in a fixed order: first the observation count and the sum of weights, then the
// per-term statistics, which divide by that sum. A failure in either stage returns its code
// without advancing the state, though nobs and sumw have been overwritten by then.
int fv_setinfo(fvtocdf& toc, std::int32_t marker, std::int32_t weight) {
    toc.nobs = 0;
    toc.sumw = 0;
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (!sampled(marker, j)) continue;
        if (const int b = brk(); b != 0) return b;
        toc.sumw += weight_at(weight, j);
        ++toc.nobs;
    }
    for (int t = 0; t < toc.nterms; ++t) {
        fvtermdf& e = toc.term(t);
        int rc = 0;
        if (e.kind == fvkind_variable) rc = setmean(toc, e, marker, weight);
        else if (e.kind == fvkind_factor) rc = setflevels(toc, e, marker, weight);
        else rc = setilevels(toc, e, marker, weight);
        if (rc != 0) return rc;
    }
    // Reached only when all terms succeeded. State 4 is what fv_set_use_fv and the nobs and sumw
    // accessors require; a record that was at 5 also drops back to 4 until its implicit variables
    // are built again.
    toc.state = 4;
    return 0;
}

// Makes one implicit variable per term, in term order, each holding the term's entry handle and
// info index so that means and data can be looked up without the term position. Starts afresh,
// which also resets the dropped count.
int fv_build_ivars(fvtocdf& toc) {
    toc.ivars.clear();
    for (int t = 0; t < toc.nterms; ++t) {
        const fvtermdf& e = toc.term(t);
        if (e.kind == fvkind_factor) return errtext("implicit factor variables not implemented\n", 1);
        if (e.kind == fvkind_interaction) return errtext("implicit interactions not implemented\n", 1);
        // At most matsize - 1 variables fit: with matsize 100, the 99th is accepted and the next
        // gives 908, without a message from here.
        if (static_cast<int>(toc.ivars.size()) + 1 >= memlimits.matsize) return 908;
        toc.ivars.push_back(fvivardf{fvkind_variable, toc.terms[static_cast<std::size_t>(t)], e.info});
    }
    toc.nivars = static_cast<std::int32_t>(toc.ivars.size());
    toc.ndropped = 0;
    toc.state = 5;
    return 0;
}

// Keeps the active variables in front and the dropped ones at the tail, with nivars unchanged.
// With A B C active and D dropped, dropping 0 gives B C active and A D dropped. Variables after i
// move down by one, so a caller looping over indexes must look at the same index again.
int fv_drop(fvtocdf& toc, int i) {
    // The number of active variables, which is also the index of the first dropped one.
    const int a = toc.nivars - toc.ndropped;
    if (i < 0 || i > a) return errtext("internal error in factor variable routine\n", 198);
    if (i == a) return 0;
    const fvivardf iv = toc.ivars[static_cast<std::size_t>(i)];
    // The omit mark makes fv_rebuild_fvlist leave the term out of the list of names.
    if (iv.kind == fvkind_variable) toc.entry(iv.term).omit = 1;
    // The copy in iv is taken before the erase, which overwrites this slot. After it the tail
    // starts at a - 1, so inserting there puts the variable ahead of those dropped earlier.
    toc.ivars.erase(toc.ivars.begin() + i);
    toc.ivars.insert(toc.ivars.begin() + (a - 1), iv);
    ++toc.ndropped;
    return 0;
}

// The index counts implicit variables, dropped ones included, not terms. Out of range it answers
// missing.
double fv_mean(fvtocdf& toc, int i) {
    if (i < 0 || i >= toc.nivars) return missing();
    const fvivardf& iv = toc.ivars[static_cast<std::size_t>(i)];
    if (iv.kind != fvkind_variable) return missing();
    return toc.varinfo[static_cast<std::size_t>(iv.info)].mean;
}

// Recovers the weighted sum from the stored mean: mean 2.5 with sumw 4 gives 10. A missing mean is
// passed on as missing instead of being multiplied.
double fv_sum(fvtocdf& toc, int i) {
    const double m = fv_mean(toc, i);
    return m >= missing() ? missing() : toc.sumw * m;
}

double fv_data(fvtocdf& toc, int i, std::int32_t j) {
    if (i < 0 || i >= toc.nivars) return missing();
    const fvivardf& iv = toc.ivars[static_cast<std::size_t>(i)];
    if (iv.kind != fvkind_variable) return missing();
    return talvo_data(toc.entry(iv.term).varnum, j);
}

// Rewrites the plain varlist from the terms when they have changed, and otherwise leaves it alone.
// Omitted terms are skipped and an interaction contributes its factors, then its continuous
// members. Nothing removes duplicates, so a variable used in two terms is listed twice.
int fv_fixvarlist(fvtocdf& toc) {
    if (!toc.changed) return 0;
    vlist.lnvar = 0;
    auto add = [&](std::int32_t v, const recipedf* r, std::int32_t src) {
        if (vlist.lnvar >= memlimits.maxmaxvar - 1) return error(103);
        const auto need = static_cast<std::size_t>(vlist.lnvar) + 1;
        // The two vectors only grow here; lnvar is the true length, and slots beyond it may hold
        // entries of an earlier, longer list.
        if (vlist.varlist_vr.size() < need) {
            vlist.varlist_vr.resize(need);
            vlist.varlist_rcp.resize(need);
        }
        vlist.varlist_vr[need - 1] = v;
        // A computed variable is recorded with its recipe and the variable it came from; any other
        // with a null recipe and itself as source, so the 0 passed as src for factors and members
        // is never stored.
        vlist.varlist_rcp[need - 1] = rcpslotdf{const_cast<recipedf*>(r), r != nullptr ? src : v};
        ++vlist.lnvar;
        return 0;
    };
    for (int t = 0; t < toc.nterms; ++t) {
        const fvtermdf e = toc.term(t);
        if (e.omit) continue;
        int rc = 0;
        if (e.kind == fvkind_variable) {
            rc = add(e.varnum, e.recipe >= 0 ? &rcpstore.recipeheap[e.recipe] : nullptr, e.srcvar);
        } else if (e.kind == fvkind_factor) {
            rc = add(e.varnum, nullptr, 0);
        } else {
            const fvinterinfodf& in = toc.interinfo[static_cast<std::size_t>(e.info)];
            for (const int h : in.factors)
                if (rc == 0) rc = add(toc.entry(h).varnum, nullptr, 0);
            for (const int h : in.vars)
                if (rc == 0) rc = add(toc.entry(h).varnum, nullptr, 0);
        }
        if (rc != 0) return rc;
    }
    // Cleared only after a complete rebuild, so a call that failed with 103 is followed by a full
    // attempt next time.
    toc.changed = 0;
    return 0;
}

// Takes an entry handle, as stored in toc.terms, not a term position.
std::string fv_term_realopvarname(fvtocdf& toc, int entry) { return toc.entry(entry).name; }

// Joins the names of the terms from position first onwards with single blanks. Omitted terms are
// skipped before the kind is examined. On an error, out keeps the names joined so far.
int fv_rebuild_fvlist(fvtocdf& toc, std::string& out, int first) {
    if (outdiag.talvo_debug) fv_report(toc);
    out.clear();
    for (int t = first; t < toc.nterms; ++t) {
        const fvtermdf& e = toc.term(t);
        if (e.omit) continue;
        if (e.kind != fvkind_variable)
            return errtext("rebuilding factor variables and interactions not implemented\n", 1);
        // The length the list would have with this name and its separator: "a b" plus "xyz" is 3 +
        // 1 + 3 = 7. It is tested before appending, so out never reaches the macro limit.
        const std::size_t len = out.size() + (out.empty() ? 0 : 1) + e.name.size();
        if (static_cast<long long>(len) + 1 >= curcmd.macrolen) return errtext("too many terms\n", 103);
        if (!out.empty()) out += ' ';
        out += e.name;
    }
    return 0;
}

// Positions count from 0; nterms and nterms + 1 both append. The codes 103 and 173 are returned
// without a message. toc.terms holds entry handles, so inserting shifts the later terms without
// changing which entries they refer to.
int fv_insert_var(fvtocdf& toc, std::int32_t v, const char* name, int pos) {
    if (toc.nterms + 1 >= memlimits.maxmaxvar || toc.nterms >= kFvMaxTerms) return 103;
    if (pos < 0 || pos > toc.nterms + 1) return 173;
    const int h = toc.push_var(toc.find(fvkind_variable, name), v, name);
    if (pos >= toc.nterms) toc.terms.push_back(h);
    else toc.terms.insert(toc.terms.begin() + pos, h);
    ++toc.nterms;
    toc.changed = 1;
    return 0;
}

void fv_report(fvtocdf& toc) {
    // Nothing at levels 0 and 1 would show (quietly): skip the formatting of
    // what can be many lines.
    if (outlevs.s_outlev > 1) return;
    auto head = [](const char* label, const std::string& v) {
        put(1, label);
        put(0, v + "\n");
    };
    head("No. of observations       = ", num11("%11.0f", toc.nobs));
    head("Sum of weights            = ", num11("%11.0g", toc.sumw));
    head("No. of terms              = ", num11("%11.0f", toc.nterms));
    head("No. of variables          = ", num11("%11.0f", toc.nvars));
    head("No. of factor variables   = ", num11("%11.0f", toc.nfactors));
    head("No. of interaction terms  = ", num11("%11.0f", toc.ninteractions));
    for (int t = 0; t < toc.nterms; ++t) {
        const fvtermdf& e = toc.term(t);
        put(1, "Term " + std::to_string(t + 1) + ":\n");
        report_line("type", fv_kind_name(e.kind));
        if (e.kind == fvkind_variable) {
            report_line("varname", e.name);
            report_num("mean", toc.varinfo[static_cast<std::size_t>(e.info)].mean);
        } else if (e.kind == fvkind_factor) {
            const fvfactorinfodf& f = toc.factorinfo[static_cast<std::size_t>(e.info)];
            report_line("varname", e.name);
            report_num("nlevels", f.nlevels);
            for (int k = 0; k < f.nlevels; ++k) {
                report_num("level[" + std::to_string(k) + "]", f.levels[static_cast<std::size_t>(k)]);
                report_num("mean[" + std::to_string(k) + "]", f.means[static_cast<std::size_t>(k)]);
            }
        } else {
            const fvinterinfodf& in = toc.interinfo[static_cast<std::size_t>(e.info)];
            report_num("nlevels", in.nlevels);
            for (int k = 0; k < in.nlevels; ++k) {
                std::string lv;
                for (std::size_t m = 0; m < in.factors.size(); ++m)
                    lv += (m ? " " : "") + std::to_string(in.levels[static_cast<std::size_t>(k)][m]);
                report_line("level[" + std::to_string(k) + "]", lv);
                report_num("mean[" + std::to_string(k) + "]", in.means[static_cast<std::size_t>(k)]);
            }
        }
        report_line("omit", e.omit ? "yes" : "no");
        put(1, "\n");
    }
    // Implicit variables exist only once fv_build_ivars has finished. The loop stops before the
    // dropped tail.
    if (toc.state == 5) {
        for (int i = 0; i < toc.nivars - toc.ndropped; ++i) {
            const fvivardf& iv = toc.ivars[static_cast<std::size_t>(i)];
            put(1, "Implicit variable " + std::to_string(i + 1) + ":\n");
            if (iv.kind != fvkind_variable) {
                errtext("implicit factor variables and interactions not implemented\n", 1);
                continue;
            }
            report_line("type", "variable");
            report_line("varname", toc.entry(iv.term).name);
            report_num("mean", toc.varinfo[static_cast<std::size_t>(iv.info)].mean);
        }
    }
}

// ---------------------------------------------------------------------------
// accessors

int fv_set_use_fv() {
    fvtocdf* toc = fv_current();
    if (toc == nullptr) {
        fvstate.use_fv = 0;
        return 0;
    }
    if (toc->state < 4) {
        fvstate.use_fv = 0;
        return 171;
    }
    // A list of plain variables alone leaves use_fv at 0, and the accessors below then work from
    // the plain varlist.
    fvstate.use_fv = (toc->nfactors > 0 || toc->ninteractions > 0) ? 1 : 0;
    return 0;
}

// Without a current record the plain varlist supplies the count. A record below state 2 answers
// 172 in place of a count.
int fv_parinfo_nterms() {
    fvtocdf* toc = fv_current();
    if (toc == nullptr) return vlist.lnvar;
    return toc->state < 2 ? 172 : toc->nterms;
}
int fv_parinfo_nfactors() {
    fvtocdf* toc = fv_current();
    if (toc == nullptr) return 0;
    return toc->state < 2 ? 172 : toc->nfactors;
}
int fv_parinfo_ninteractions() {
    fvtocdf* toc = fv_current();
    if (toc == nullptr) return 0;
    return toc->state < 2 ? 172 : toc->ninteractions;
}
int fv_parinfo_nobs() {
    fvtocdf* toc = fv_current();
    if (toc == nullptr) return 0;
    return toc->state < 4 ? 171 : toc->nobs;
}
double fv_parinfo_sumw() {
    fvtocdf* toc = fv_current();
    if (toc == nullptr) return missing();
    return toc->state < 4 ? 171.0 : toc->sumw;
}

namespace {
// Picks the marker and weight variables of the estimation sample. Without a weight clause or type
// the weight is 0, which weight_at reads as a weight of 1 everywhere.
int setinfo_current(fvtocdf& toc) {
    const std::int32_t weight = (wgt.weclause && wgt.wgttype != 0) ? estsample.fastaccess2 : 0;
    return fv_setinfo(toc, estsample.fastaccess0, weight);
}
}  // namespace

int fv_parinfo_setinfo() {
    fvtocdf* toc = fv_current();
    if (toc == nullptr) return 0;
    if (toc->state < 2) return 172;
    return setinfo_current(*toc);
}
// The order is essential: the sample pass brings the record to state 4, fv_set_use_fv refuses
// anything lower, and its result decides whether implicit variables are built. In debug mode
// use_fv is forced on, so a list of plain variables also takes the implicit-variable path.
int fv_parinfo_complete() {
    fvtocdf* toc = fv_current();
    if (toc == nullptr) return 0;
    if (toc->state < 2) return 172;
    if (const int rc = setinfo_current(*toc); rc != 0) return rc;
    if (const int rc = fv_set_use_fv(); rc != 0) return rc;
    if (outdiag.talvo_debug) fvstate.use_fv = 1;
    return fvstate.use_fv ? fv_build_ivars(*toc) : 0;
}
int fv_parinfo_fixrcp() {
    fvtocdf* toc = fv_current();
    if (toc == nullptr) return rcpfixvarlist();
    // Exactly state 2 is required, so recipes are computed before any sample information is taken;
    // the means must be read from the work variables.
    if (toc->state != 2) return 172;
    if (const int rc = fv_fixrcp(*toc); rc != 0) return rc;
    return fv_fixvarlist(*toc);
}
int fv_parinfo_varlist() {
    fvtocdf* toc = fv_current();
    return (fvstate.use_fv && toc != nullptr) ? fv_fixvarlist(*toc) : 0;
}
int fv_parinfo_ivars() {
    fvtocdf* toc = fv_current();
    return (fvstate.use_fv && toc != nullptr) ? fv_build_ivars(*toc) : 0;
}
// Counts active variables only, so the answer shrinks by one with each successful fv_parinfo_drop
// of an active variable.
int fv_parinfo_lnvar() {
    fvtocdf* toc = fv_current();
    return (fvstate.use_fv && toc != nullptr) ? toc->nivars - toc->ndropped : vlist.lnvar;
}
// The index refers to the implicit variables when use_fv is on and to the plain varlist otherwise.
// The second path has no range check: i must lie in 0 to lnvar - 1.
double fv_parinfo_data(int i, std::int32_t j) {
    fvtocdf* toc = fv_current();
    if (fvstate.use_fv && toc != nullptr) return fv_data(*toc, i, j);
    return talvo_data(vlist.varlist_vr[static_cast<std::size_t>(i)], j);
}
// Means are available only through the implicit variables; with use_fv off the answer is missing,
// even if fv_setinfo has computed one.
double fv_parinfo_mean(int i) {
    fvtocdf* toc = fv_current();
    return (fvstate.use_fv && toc != nullptr) ? fv_mean(*toc, i) : missing();
}
double fv_parinfo_sum(int i) {
    fvtocdf* toc = fv_current();
    return (fvstate.use_fv && toc != nullptr) ? fv_sum(*toc, i) : missing();
}
// With use_fv off this does nothing and answers 0, leaving the plain varlist as it was.
int fv_parinfo_drop(int i) {
    fvtocdf* toc = fv_current();
    return (fvstate.use_fv && toc != nullptr) ? fv_drop(*toc, i) : 0;
}
// k is a term position on the first path and a varlist position on the second; names before it are
// left out.
int fv_parinfo_fvlist(std::string& out, int k) {
    fvtocdf* toc = fv_current();
    if (fvstate.use_fv && toc != nullptr) return fv_rebuild_fvlist(*toc, out, k);
    out.clear();
    for (int i = k; i < vlist.lnvar; ++i) {
        const std::string n = realopvarname(i);
        if (static_cast<long long>(out.size() + 1 + n.size()) + 1 >= curcmd.macrolen) return error(103);
        if (!out.empty()) out += ' ';
        out += n;
    }
    return 0;
}
// With a current record the term is inserted there and the varlist rebuilt from it; otherwise the
// varlist is edited directly. Here pos equal to lnvar appends, and anything larger gives 173.
int fv_parinfo_insert_var(std::int32_t v, const char* name, int pos) {
    fvtocdf* toc = fv_current();
    if (toc != nullptr) {
        if (toc->state != 2) return 172;
        if (const int rc = fv_insert_var(*toc, v, name, pos); rc != 0) return rc;
        return fv_fixvarlist(*toc);
    }
    if (pos < 0 || pos > vlist.lnvar) return 173;
    if (vlist.lnvar >= memlimits.maxmaxvar - 1) return error(103);
    // Both vectors must be shifted at the same position, since entry i of one describes entry i of
    // the other. The new variable has no recipe and is its own source.
    vlist.varlist_vr.insert(vlist.varlist_vr.begin() + pos, v);
    vlist.varlist_rcp.insert(vlist.varlist_rcp.begin() + pos, rcpslotdf{nullptr, v});
    ++vlist.lnvar;
    return 0;
}

}  // namespace talvo
