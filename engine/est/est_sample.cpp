// The estimation sample. For each observation of ifin.nobs1..nobs2 it is in the
// sample when the if program selects it, no variable of the parsed varlist
// is missing, excl1 and excl3 (numeric) are not missing and excl2 (numeric
// or string) is not missing or empty; under a weight a missing or zero
// weight leaves the observation out, and a negative one (iweights may be
// negative) or an fweight that is not whole ends the set-up with 402 or 401
// (weight_verdict, the rule of every sample). In the sample the marker is 1,
// the weight variable holds the weight (1 without weights) and, in mode 3,
// the list variable holds 1 where the first varlist variable is 0 and 2
// elsewhere; outside, all three hold 0. The observations are split among
// threads by the work-split rule (threshold 100) when the if and weight
// programs allow parallel evaluation.
#include "engine/est/est_sample.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/bystate.h"
#include "engine/core/base/cellplace.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/base/worksplit.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/varlist.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

estsampledf estsample;
samplelistdf samplelist;

samplefielddf sample_field() noexcept {
    samplefielddf f;
    if (const std::int32_t l = estsample.fastaccess1; l > 0 && l <= dataset.nvar) {
        f.k = samplefielddf::kind::list;
        f.off = dataset.mapi[l - 1];
        f.type = dataset.typlist[l - 1];
    } else if (const std::int32_t m = estsample.fastaccess0; m > 0 && m <= dataset.nvar) {
        f.k = samplefielddf::kind::marker;
        f.off = dataset.mapi[m - 1];
        f.type = dataset.typlist[m - 1];
    }
    return f;
}

namespace {
bool samplelist_matches(const samplelistdf& s) noexcept {
    return s.nobs1 == ifin.nobs1 && s.nobs2 == ifin.nobs2 && s.fa0 == estsample.fastaccess0 && s.fa1 == estsample.fastaccess1;
}
}  // namespace

const std::int32_t* samplelistdf::get(std::int64_t* n) const noexcept {
    if (!valid || !samplelist_matches(*this)) return nullptr;
    *n = static_cast<std::int64_t>(list.size());
    return list.data();
}

const double* samplelistdf::block_sums(std::int64_t nblocks, std::int32_t nvars) const noexcept {
    if (!sums_valid || !samplelist_matches(*this) || nb != nblocks || V != nvars) return nullptr;
    return sums.data();
}

void samplelistdf::clear() noexcept {
    want = false;
    sumbytes = 0;
    valid = false;
    sums_valid = false;
    obsvec().swap(list);
    std::vector<double>().swap(sums);
}

namespace {

constexpr int kSetfaD = 100;
constexpr unsigned char kWgtIweight = 8;

bool cell_missing(std::int32_t v, std::int32_t j) {
    if (isstrtype(dataset.typlist[v - 1])) {
        char buf[kStrMax + 1];
        stalvo_data(v, j, buf);
        return buf[0] == '\0';
    }
    return talvo_data(v, j) >= misval_code(0);
}

// Stores x in field f of record rec, leaving the bytes alone when they
// already hold it (a pass that marks the same sample again does not dirty
// the records' memory).
template <class T>
inline void put_changed(unsigned char* p, const unsigned char* buf) noexcept {
    const T v = celldetail::load<T>(buf);
    if (celldetail::load<T>(p) != v) celldetail::put(p, v);
}
inline void put_cell(const cellplace& f, unsigned char* rec, double x) noexcept {
    unsigned char buf[8] = {};
    encode_cell(f.type, buf, x);
    unsigned char* p = rec + f.off;
    switch (cell_width(f.type)) {
    case 1: return put_changed<std::uint8_t>(p, buf);
    case 2: return put_changed<std::uint16_t>(p, buf);
    case 4: return put_changed<std::uint32_t>(p, buf);
    default: return put_changed<std::uint64_t>(p, buf);
    }
}



int addwork(unsigned char type, std::int32_t* slot) {
    const int v = addwrkvar(type, 1);
    if (v < 0) return -v;
    *slot = v;
    return 0;
}

}  // namespace

namespace {

// Drops the variable of that name when there is one. A variable the
// command keeps leaves one fewer to keep, so the work variables made
// after it still go when the command ends.
void drop_named(const char* name) {
    const std::int32_t v = sysfindvar(name);
    if (v <= 0) return;
    if (dataset.nobs >= dataset.maxobs && repartobs(1) != 0) return;
    const std::int32_t row = dataset.nobs + 1;
    for (std::int32_t k = 1; k <= dataset.nvar; ++k) {
        const bool gone = k == v;
        if (isstrtype(dataset.typlist[k - 1]))
            *dtaptr(k, row) = static_cast<unsigned char>(gone ? '1' : '0');
        else
            store(k, row, gone ? 1.0 : 0.0);
    }
    std::vector<unsigned char> gone(static_cast<std::size_t>(dataset.nvar) + 1, 0);
    gone[static_cast<std::size_t>(v)] = 1;
    srtlist_for_removal(gone.data());
    ++dataset.nobs;
    remvar();
    if (v <= dataset.i_nvar) --dataset.i_nvar;
    if (dataset.i_nvar > dataset.nvar) dataset.i_nvar = dataset.nvar;
    if (estsample.fastaccess0 == v) estsample.fastaccess0 = 0;
    else if (estsample.fastaccess0 > v) --estsample.fastaccess0;
}

// Finds or makes the kept byte marker of that name (made filled with 0).
// Its number, or minus the code of making it.
std::int32_t kept_marker(const char* name) {
    if (const std::int32_t v = sysfindvar(name); v > 0) return v;
    const unsigned char old = datastate.sysflag;
    datastate.sysflag = 1;
    const int rc = addvar(name, kTypeByte);
    datastate.sysflag = old;
    if (rc) return -rc;
    const std::int32_t v = dataset.nvar;
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) store(v, j, 0);
    // The marker outlives the command: it is no work variable, which
    // the command loop drops at the end of the command.
    if (dataset.i_nvar == v - 1) dataset.i_nvar = v;
    return v;
}

void rename_marker(std::int32_t v, const std::string& name) {
    std::snprintf(dataset.varlist[v - 1], kVarNameSize, "%s", name.c_str());
}

// Copies the values of marker from into marker to.
void copy_marker(std::int32_t from, std::int32_t to) {
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) store(to, j, talvo_data(from, j));
}

}  // namespace

void drop_esample() { drop_named(esamplename); }

int dclestcmd() {
    const std::int32_t v = kept_marker(esamplename);
    if (v < 0) return static_cast<int>(-v);
    // A marker that exists keeps its values until the sample set-up
    // rewrites every observation: a replay, or a command refused before
    // its sample is set up, leaves e(sample) of the current results as
    // it was.
    estsample.fastaccess0 = v;
    return 0;
}

int hold_esample(int slot, bool copy) {
    const std::string held = heldmarkername(slot);
    drop_named(held.c_str());
    const std::int32_t e = sysfindvar(esamplename);
    if (e <= 0) return 0;
    if (!copy) {
        rename_marker(e, held);
        if (estsample.fastaccess0 == e) estsample.fastaccess0 = 0;
        return 0;
    }
    const std::int32_t h = kept_marker(held.c_str());
    if (h < 0) return static_cast<int>(-h);
    copy_marker(e, h);
    return 0;
}

int restore_esample(int slot, bool copy) {
    const std::string held = heldmarkername(slot);
    if (sysfindvar(held.c_str()) <= 0) {
        // Results held without a sample bring none back.
        drop_esample();
        return 0;
    }
    if (!copy) {
        drop_esample();
        rename_marker(sysfindvar(held.c_str()), esamplename);
        return 0;
    }
    const std::int32_t e = kept_marker(esamplename);
    if (e < 0) return static_cast<int>(-e);
    copy_marker(sysfindvar(held.c_str()), e);
    return 0;
}

void drop_held_esample(int slot) {
    if (slot >= 0) return drop_named(heldmarkername(slot).c_str());
    for (std::int32_t v = dataset.nvar; v >= 1; --v)
        if (v <= dataset.nvar && is_held_marker(dataset.varlist[v - 1])) drop_named(std::string(dataset.varlist[v - 1]).c_str());
}

int estvars_numeric() { return varlist_numeric(); }

int createfa0(int keepmarker) {
    if (keepmarker) return 0;
    return addwork(kTypeByte, &estsample.fastaccess0);
}

int ret2000(int rc) {
    if (rc < 0) return 2000;
    if (bystate.byvar && (rc == 2000 || rc == 2001)) return 0;
    return rc;
}

int skip2000(int rc) {
    const int r = ret2000(rc);
    return r ? r : kByGroupSkipped;
}

int est_cmd_start(unsigned char wgts, bool* hasvl) {
    killus();
    if (const int rc = dclestcmd(); rc) return rc;
    if (const int rc = parse({.wgtable = perm_allowed, .wgtallowt = wgts, .byable = perm_allowed,
                              .opable = perm_allowed, .parinfo = {.tsable = perm_allowed}});
        rc)
        return rc;
    *hasvl = vlist.vrange != 0 && vlist.lnvar > 0;
    if (bystate.byvar && !*hasvl) return error(190);
    if (bystate.byvar) resetopt();
    if (*hasvl) return estvars_numeric();
    return 0;
}

void bynoconvdf::start() {
    if (bystate.byvar != 2) flag = 0;
}

int bynoconvdf::skipped() const { return bystate.byvar && bystate.lastby && flag ? 430 : 0; }

int bynoconvdf::finish(int rc) {
    if (rc == 430) flag = 1;
    else if (rc) return rc;
    return flag && bystate.lastby ? 430 : 0;
}

int setfa_mp(int keepmarker, int mode, std::int32_t excl1, std::int32_t excl2, std::int32_t excl3,
             std::int32_t* count) {
    // The outcome and weight work variables of an earlier command are gone:
    // a sample without an outcome variable must not read them.
    estsample.fastaccess1 = 0;
    estsample.fastaccess2 = 0;
    if (const int rc = createfa0(keepmarker); rc) return rc;
    if (mode == 3)
        if (const int rc = addwork(kTypeLong, &estsample.fastaccess1); rc) return rc;
    if (const int rc = addwork(kTypeDouble, &estsample.fastaccess2); rc) return rc;
    const std::int32_t m = estsample.fastaccess0, l = mode == 3 ? estsample.fastaccess1 : 0, w = estsample.fastaccess2;
    const bool weighted = wgt.weclause && wgt.wgttype != 0;
    const unsigned char wt = wgt.wgttype;
    exppgmdf* ifp = ifprogram();
    exppgmdf* wep = weprogram();
    const bool useif = ifin.ifclause != 0;
    std::vector<std::int32_t> vars;
    for (std::int32_t k = 0; k < vlist.lnvar; ++k)
        if (vlist.varlist_vr[static_cast<std::size_t>(k)] > 0) vars.push_back(vlist.varlist_vr[static_cast<std::size_t>(k)]);
    const std::int32_t first = vars.empty() ? 0 : vars[0];

    // Outside the range everything is 0.
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
        if (j >= ifin.nobs1 && j <= ifin.nobs2) continue;
        store(m, j, 0);
        store(w, j, 0);
        if (l) store(l, j, 0);
    }
    // The first observation whose weight is refused (negative, or an fweight
    // that is not whole); past the range when none is.
    std::atomic<std::int32_t> badw{std::numeric_limits<std::int32_t>::max()};
    std::vector<cellplace> fields;
    for (const std::int32_t v : vars) fields.push_back(cell_place(v));
    const cellplace mf = cell_place(m), wf = cell_place(w);
    const cellplace lf = l ? cell_place(l) : cellplace{0, kTypeByte};
    const cellplace ff = first ? cell_place(first) : cellplace{0, kTypeByte};
    // Whether observation j is in the sample; its marker, weight and list
    // code written.
    // xv (when set) receives the values of the model's variables.
    auto one = [&](exppgmdf* mi, exppgmdf* mw, std::int32_t j, double* xv) {
        bool in = !useif || xeq(mi, j) != 0;
        unsigned char* rec = obsptr(j);
        if (in) {
            for (std::size_t i = 0; i < fields.size(); ++i) {
                const cellplace& f = fields[i];
                const unsigned char* p = rec + f.off;
                if (isstrtype(f.type)) {
                    if (*p == 0) {
                        in = false;
                        break;
                    }
                    continue;
                }
                const double v = decode_cell(f.type, p);
                if (v >= misval_code(0)) {
                    in = false;
                    break;
                }
                if (xv) xv[i] = v;
            }
        }
        if (in && excl1 > 0 && talvo_data(excl1, j) >= misval_code(0)) in = false;
        if (in && excl3 > 0 && talvo_data(excl3, j) >= misval_code(0)) in = false;
        if (in && excl2 > 0 && cell_missing(excl2, j)) in = false;
        double wv = 1;
        if (in && weighted) {
            wv = xeq(mw, j);
            if (const int v = weight_verdict(wv); v < 0) {
                in = false;
            } else if (v > 0) {
                // the first refused weight in observation order is reported
                in = false;
                std::int32_t seen = badw.load(std::memory_order_relaxed);
                while (j < seen && !badw.compare_exchange_weak(seen, j, std::memory_order_relaxed)) {}
            }
        }
        put_cell(mf, rec, in ? 1 : 0);
        put_cell(wf, rec, in ? wv : 0);
        if (l) put_cell(lf, rec, in ? (decode_cell(ff.type, rec + ff.off) == 0 ? 1 : 2) : 0);
        return in;
    };
    const bool keeplist = samplelist.want && mode == 3;
    bool allnum = fields.size() == static_cast<std::size_t>(vlist.lnvar);
    for (const cellplace& f : fields) allnum = allnum && !isstrtype(f.type);
    const std::size_t sumbytes = keeplist && !weighted && allnum ? samplelist.sumbytes : 0;
    samplelist.clear();
    std::int32_t cnt = 0;
    if (ifin.nobs2 >= ifin.nobs1) {
        if (useif) xeqrange(ifp);
        if (weighted) xeqrange(wep);
        const std::int64_t n = static_cast<std::int64_t>(ifin.nobs2) - ifin.nobs1 + 1;
        const bool par = (!useif || ifp->parallelok) && (!weighted || wep->parallelok);
        const smpsplitdf s = par ? smp_split(n, kSetfaD) : smpsplitdf{1, n};
        // The pass goes by units: the shares of the split or, with sums, the
        // fixed blocks dealt to the shares. Each unit counts its observations
        // and, when asked, lists them from the unit's start (moved down in
        // unit order) and sums the variables.
        const bool listing = keeplist && s.T > 1;
        const obsblocksdf ob(ifin.nobs1, ifin.nobs2, sumbytes);
        const std::int64_t nu = sumbytes ? ob.bl.nb : s.T;
        const std::size_t V1 = fields.size() + 1;
        std::int32_t* list = nullptr;
        std::vector<std::int64_t> counts;
        std::vector<std::int64_t> from;
        // Each unit's values and sums, a spare cache line after them.
        const std::size_t US = (2 * V1 + 7) / 8 * 8 + 8;
        std::vector<double> scratch;
        try {
            counts.assign(static_cast<std::size_t>(nu), 0);
            from.assign(static_cast<std::size_t>(nu), 0);
            if (listing) {
                samplelist.list.resize(static_cast<std::size_t>(n));
                list = samplelist.list.data();
            }
            if (sumbytes) {
                samplelist.sums.assign(static_cast<std::size_t>(nu) * V1, 0.0);
                scratch.assign(static_cast<std::size_t>(nu) * US, 0.0);
            }
        } catch (const std::bad_alloc&) {
            return error(909);
        }
        double* sums = sumbytes ? samplelist.sums.data() : nullptr;
        auto unit = [&](std::int64_t u, std::int64_t lo, std::int64_t hi) {
            exppgmdf mi = *ifp;
            exppgmdf mw = *wep;
            // The unit's values and sums (its own, copied out at its end:
            // neighbouring units' sums share cache lines).
            double* xv = sums ? scratch.data() + US * static_cast<std::size_t>(u) : nullptr;
            double* su = sums ? xv + V1 : nullptr;
            std::int32_t c = 0;
            from[static_cast<std::size_t>(u)] = lo - ifin.nobs1;
            std::int32_t* out = list ? list + (lo - ifin.nobs1) : nullptr;
            for (std::int64_t j = lo; j < hi; ++j) {
                if (j + obsahead < hi) prefetch_obs(static_cast<std::int32_t>(j + obsahead));
                if (!one(&mi, &mw, static_cast<std::int32_t>(j), sums ? xv + 1 : nullptr)) continue;
                if (out) out[c] = static_cast<std::int32_t>(j);
                if (su)
                    for (std::size_t k = 1; k < V1; ++k) su[k] += xv[k];
                ++c;
            }
            counts[static_cast<std::size_t>(u)] = c;
            if (sums) std::copy(su, su + V1, sums + u * static_cast<std::int64_t>(V1));
        };
        if (sumbytes)
            // a block's list, count and sums are its own: each goes to
            // whichever share is free next
            for_each_block_taken(nu, s.T, [&](int, std::int64_t b) {
                const smpsharedf r = ob.obs(b);
                unit(b, r.lo, r.hi);
            });
        else
            for_each_share(s, n, ifin.nobs1, [&](int t, std::int64_t lo, std::int64_t hi) { unit(t, lo, hi); });
        cnt = static_cast<std::int32_t>(pack_parts(from, counts, list));
        samplelist.nobs1 = ifin.nobs1;
        samplelist.nobs2 = ifin.nobs2;
        samplelist.fa0 = m;
        samplelist.fa1 = l;
        samplelist.count = cnt;
        if (list) {
            samplelist.list.resize(static_cast<std::size_t>(cnt));
            samplelist.valid = true;
        }
        if (sums) {
            samplelist.sums_valid = true;
            samplelist.nb = nu;
            samplelist.V = static_cast<std::int32_t>(fields.size());
        }
    }
    if (const std::int32_t j = badw.load(); j <= ifin.nobs2) return error(weight_verdict(xeq(wep, j)));
    // The sum of the weights in the sample, in observation order (iweights
    // only: their sum must be positive).
    double wsum = 0;
    if (!estsample.anysumok && weighted && wt == kWgtIweight)
        for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j)
            if (talvo_data(m, j) == 1) wsum += talvo_data(w, j);
    if (count) *count = cnt;
    if (!estsample.anysumok) {
        const bool few = cnt < 2 || (weighted && wt == kWgtIweight && !(wsum > 0));
        if (few) {
            const int rc = cnt == 0 ? 2000 : 2001;
            error(rc);
            return rc;
        }
    }
    return breakcode();
}

int setfa(int keepmarker, int mode, std::int32_t excl1, std::int32_t excl2, std::int32_t excl3) {
    std::int32_t count = 0;
    return setfa_mp(keepmarker, mode, excl1, excl2, excl3, &count);
}

}  // namespace talvo
