// One-way frequency tables (tabulate with one variable).
#include "engine/stats/describe/freqtab1.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/bystate.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/base/vallab.h"
#include "engine/data/dataset.h"
#include "engine/data/sample.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/describe/summarize.h"
#include "engine/stats/describe/tabulate.h"

namespace talvo {

namespace {

// Counts the distinct values of one variable, prints them as a table and can save the counts,
// values and indicator variables. After the options are read, an unweighted numeric key goes to
// tab1_direct, which counts in shares by array index or hands over to tab1_hashed; other keys, and
// those the quick passes decline, are counted by a walk through tbadd. Each route fills the same
// arrays: list holds one observation per value and counts its total, both indexed by k. A sort
// then fills order, which maps display rows to k and which the printing, matrices and new
// variables follow.
int txt(const char* s) {
    outlevs.c_outlev = 1;
    return spouttml(s);
}

// A one-word name option into dest ("" when absent); 198 when invalid.
int nameopt(const char* name, int min, char* dest, std::size_t size) {
    findargn(name, min, dest, size, 1);
    if (dest[0] != '\0' && chkname(dest, 1) != 0) return 198;
    return 0;
}


// The counting pass of a numeric key without weights: when every
// non-missing value is a whole number in a range of at most kDirectRange
// values, each share of the selected observations counts into its own
// array indexed by value (missing values, at most 27 distinct, in a short
// list beside it), and the shares are added in share order. The counts are
// whole numbers, so they are exact at any processor count. Fills counts,
// list (one observation per value, the first that holds it) and count as
// tbadd would, in ascending order of value; -1 when the key does not fit
// (the caller then walks the observations), else 0 or a return code.
constexpr std::int64_t kDirectRange = 65536;
constexpr int kDirectSplit = 65536;
// Records asked for ahead of the one counted.
constexpr std::int64_t kAhead = 32;

// The counting pass of any other numeric key without weights: each share
// counts its values in a hash table keyed by value (0 and -0 are one value),
// with the first observation that holds each; the shares are merged in share
// order and the values put in ascending order. More than kTab1Limit values
// in one share gives -1, and the caller's walk reports the limit.
template <class Value>
int tab1_hashed(const obsset& os, Value&& value, const smpsplitdf& split, int missing, std::int32_t subpop,
                std::vector<double>& counts, std::vector<std::int32_t>& list, int& count, double& n) {
    struct celldf {
        double x;
        std::int32_t first;
        std::int64_t cnt;
    };
    using tabledf = std::unordered_map<std::uint64_t, celldf>;
    const auto T = static_cast<std::size_t>(split.T);
    std::vector<tabledf> part(T);
    std::vector<char> over(T, 0);
    for_each_share(split, os.n, [&](int t, std::int64_t a, std::int64_t b) {
        tabledf& h = part[static_cast<std::size_t>(t)];
        for (std::int64_t k = a; k < b; ++k) {
            // k is a position within the selected sample and j the observation number it stands
            // for; data is read by j.
            const std::int32_t j = os.obs(k);
            const double x = value(j);
            if (!(x < stmissing) && !missing) continue;
            // An observation outside subpop still enters its value, with nothing added. A value
            // seen only outside the subpopulation therefore keeps a row with count 0, as it does
            // in the walk of tab1.
            const std::int64_t add = subpop == 0 || talvo_data(subpop, j) != 0 ? 1 : 0;
            // The key is the bit pattern, under which -0 and 0 would differ, so both are mapped to
            // key 0. Different missing codes keep separate keys.
            const std::uint64_t key = x == 0 ? 0 : std::bit_cast<std::uint64_t>(x);
            auto [it, fresh] = h.try_emplace(key, celldf{x, j, 0});
            it->second.cnt += add;
            if (fresh && h.size() > static_cast<std::size_t>(kTab1Limit)) {
                // Each share sets only its own flag and stops. The flags are read after all shares
                // are done, so the outcome doesn't depend on which share finished first.
                over[static_cast<std::size_t>(t)] = 1;
                return;
            }
        }
    });
    if (breakpending()) return obsbreak();
    if (std::find(over.begin(), over.end(), 1) != over.end()) return -1;
    // Share 0's table becomes the total. A value it lacks is copied whole, with its first
    // observation; for a value it has, only the count is added, so the first observation stays
    // that of the earliest share.
    tabledf& all = part[0];
    for (std::size_t t = 1; t < T; ++t)
        for (const auto& [key, c] : part[t]) {
            auto [it, fresh] = all.try_emplace(key, c);
            if (!fresh) it->second.cnt += c.cnt;  // an earlier share met it first
        }
    std::vector<celldf> cells;
    cells.reserve(all.size());
    for (const auto& kv : all) cells.push_back(kv.second);
    // The hash order is arbitrary, so the sort alone decides the numbering k. Missing values are
    // not below stmissing and so land after all numbers.
    std::sort(cells.begin(), cells.end(), [](const celldf& a, const celldf& b) { return a.x < b.x; });
    // The merged table can pass the limit though no share did: two shares with 7000 different
    // values each give 14000. Nothing has been written to count, list or counts yet, which lets
    // the caller start its walk from a clean state.
    if (cells.size() > static_cast<std::size_t>(kTab1Limit)) return -1;
    std::int64_t total = 0;
    for (const celldf& c : cells) {
        // count is the index of the last value, not the number of values. It comes in as -1, so
        // the first value goes to slot 0.
        ++count;
        list[static_cast<std::size_t>(count)] = c.first;
        counts[static_cast<std::size_t>(count)] = static_cast<double>(c.cnt);
        total += c.cnt;
    }
    n = static_cast<double>(total);
    return 0;
}

// Works in four steps: pick the index range, count per share, merge into share 0, then write the
// result. Each return of -1 comes before anything is written to count, list or counts, because the
// caller's walk goes on using those same arrays.
int tab1_direct(std::int32_t var, int missing, std::int32_t subpop, std::vector<double>& counts,
                std::vector<std::int32_t>& list, int& count, double& n) {
    sampledf s;
    if (const int rc = sample_build(s, false); rc != 0) return rc;
    const obsset os = s.os;
    if (os.n == 0) return -1;
    const bool ident = dataset.mapj_identity;
    const datacolumn col = data_column(var);
    // When records lie in observation order the column is read directly; otherwise talvo_data
    // finds the record. Both routes must give the same value for j.
    auto value = [&](std::int32_t j) { return ident ? col.get(j) : talvo_data(var, j); };
    const smpsplitdf split = smp_split(os.n, kDirectSplit);
    const auto T = static_cast<std::size_t>(split.T);

    // Byte and int keys index by their storage range at once; other types
    // first find the range of the non-missing values and whether all are whole.
    std::int64_t lo = 0;
    std::size_t R = 0;
    const unsigned char type = dataset.typlist[var - 1];
    if (type == kTypeByte || type == kTypeInt) {
        // The lowest storable value maps to slot 0. A byte key has 100 + 127 + 1 = 228 slots, so
        // the value 3 counts in slot 130; an int key has 65508. No pass over the data is needed to
        // find the range.
        lo = type == kTypeByte ? -127 : -32767;
        R = static_cast<std::size_t>((type == kTypeByte ? 100 : 32740) - lo + 1);
    } else {
        struct rangedf {
            // The limits start reversed, so a share without non-missing values leaves the merged
            // range unchanged. If lo is still above hi after the merge, the whole key is missing.
            double lo = stmissing, hi = -stmissing;
            bool whole = true;
        };
        std::vector<rangedf> rg(T);
        for_each_share(split, os.n, [&](int t, std::int64_t a, std::int64_t b) {
            rangedf r;
            for (std::int64_t k = a; k < b; ++k) {
                const double x = value(os.obs(k));
                if (!(x < stmissing)) continue;
                r.lo = std::min(r.lo, x);
                r.hi = std::max(r.hi, x);
                r.whole = r.whole && x == std::floor(x);
            }
            rg[static_cast<std::size_t>(t)] = r;
        });
        // The range is trusted for indexing below, so it is not used when a break is pending and a
        // share may have stopped early.
        if (breakpending()) return obsbreak();
        rangedf all;
        for (const rangedf& r : rg) {
            all.lo = std::min(all.lo, r.lo);
            all.hi = std::max(all.hi, r.hi);
            all.whole = all.whole && r.whole;
        }
        const bool anyvalue = all.lo <= all.hi;
        // Whole numbers up to 2 to the 52nd convert exactly to 64-bit integers. The width is also
        // tied to the sample size, so a few observations don't pay for a large array: with 100
        // observations the bound is 4 * 100 + 1024 = 1424, and values from 0 to 1424 go to the
        // hash table while 0 to 1423 are indexed.
        if (!all.whole || (anyvalue && (std::fabs(all.lo) > 0x1p52 || std::fabs(all.hi) > 0x1p52 ||
                                        all.hi - all.lo >= static_cast<double>(std::min<std::int64_t>(
                                                               kDirectRange, 4 * os.n + 1024)))))
            return tab1_hashed(os, value, split, missing, subpop, counts, list, count, n);
        lo = anyvalue ? static_cast<std::int64_t>(all.lo) : 0;
        // An all-missing key gets no slots at all. That is sound because the slots are reached
        // only for values below stmissing.
        R = anyvalue ? static_cast<std::size_t>(static_cast<std::int64_t>(all.hi) - lo + 1) : 0;
    }

    // Per share: the count and the first observation of each value.
    constexpr std::int32_t none = std::numeric_limits<std::int32_t>::max();
    struct missdf {
        std::uint64_t key;
        double x;
        std::int32_t first;
        std::int64_t cnt;
    };
    struct partdf {
        std::vector<std::int64_t> cnt;
        std::vector<std::int32_t> first;
        std::vector<missdf> miss;
    };
    std::vector<partdf> part(T);
    // Each share needs its own R counts and R observation numbers. If memory runs out the caller's
    // walk takes over, which needs no such arrays.
    try {
        for (partdf& p : part) {
            p.cnt.assign(R, 0);
            p.first.assign(R, none);
        }
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // One share's counts; value_of reads a key (the storage type known when
    // compiled for the common case of records in place).
    auto count_share = [&](partdf& p, std::int64_t a, std::int64_t b, auto value_of) {
        std::int64_t* const cnt = p.cnt.data();
        std::int32_t* const first = p.first.data();
        for (std::int64_t k = a; k < b; ++k) {
            const std::int32_t j = os.obs(k);
            // The records are read well ahead of use: the count itself is
            // cheap, the wait for each record is not.
            if (ident && k + kAhead < b) col.prefetch(os.obs(k + kAhead));
            const double x = value_of(j);
            const std::int64_t add = subpop == 0 || talvo_data(subpop, j) != 0 ? 1 : 0;
            if (x < stmissing) {
                // The subtraction of lo must give an index below R, which the range chosen above
                // ensures. With lo = -5 the value -2 goes to slot 3, and -0 shares the slot of 0.
                const auto i = static_cast<std::size_t>(static_cast<std::int64_t>(x) - lo);
                if (first[i] == none) first[i] = j;
                cnt[i] += add;
            } else if (missing) {
                const std::uint64_t key = std::bit_cast<std::uint64_t>(x);
                auto it = std::find_if(p.miss.begin(), p.miss.end(), [&](const missdf& m) { return m.key == key; });
                // insert can move the vector's storage, so the iterator is replaced by the one it
                // returns before the count is raised.
                if (it == p.miss.end()) it = p.miss.insert(p.miss.end(), missdf{key, x, j, 0});
                it->cnt += add;
            }
        }
    };
    for_each_share(split, os.n, [&](int t, std::int64_t a, std::int64_t b) {
        partdf& p = part[static_cast<std::size_t>(t)];
        if (!ident) return count_share(p, a, b, value);
        // The type is chosen once per share rather than once per observation, so the counting loop
        // itself has no branch on the storage type.
        switch (type) {
        case kTypeByte: return count_share(p, a, b, [&](std::int32_t j) { return decode_cell(kTypeByte, col.ptr(j)); });
        case kTypeInt: return count_share(p, a, b, [&](std::int32_t j) { return decode_cell(kTypeInt, col.ptr(j)); });
        case kTypeLong: return count_share(p, a, b, [&](std::int32_t j) { return decode_cell(kTypeLong, col.ptr(j)); });
        case kTypeFloat: return count_share(p, a, b, [&](std::int32_t j) { return decode_cell(kTypeFloat, col.ptr(j)); });
        case kTypeDouble:
            return count_share(p, a, b, [&](std::int32_t j) { return decode_cell(kTypeDouble, col.ptr(j)); });
        default: return count_share(p, a, b, value);
        }
    });
    if (breakpending()) return obsbreak();

    // Shares in order: the first share that met a value holds its first observation.
    std::vector<missdf> miss;
    // Share 0 serves as the running total of the slots. The missing lists of all shares, share 0
    // included, go into a separate list, where a linear search is enough for so few entries.
    for (std::size_t t = 0; t < T; ++t) {
        partdf& p = part[t];
        if (t > 0) {
            partdf& z = part[0];
            for (std::size_t i = 0; i < R; ++i) {
                if (z.first[i] == none) z.first[i] = p.first[i];
                z.cnt[i] += p.cnt[i];
            }
        }
        for (const missdf& m : p.miss) {
            auto it = std::find_if(miss.begin(), miss.end(), [&](const missdf& q) { return q.key == m.key; });
            if (it == miss.end())
                miss.push_back(m);
            else
                it->cnt += m.cnt;
        }
    }
    std::sort(miss.begin(), miss.end(), [](const missdf& a, const missdf& b) { return a.x < b.x; });
    const partdf& z = part[0];
    std::int64_t total = 0;
    // Appends one value and enforces the limit. With count at 11998 the 12000th value still fits
    // and takes slot 11999; one more returns error 134, which is positive and so ends the command
    // instead of starting the walk.
    auto put = [&](std::int32_t first, std::int64_t c) -> int {
        if (count + 1 >= kTab1Limit) return error(134);
        ++count;
        list[static_cast<std::size_t>(count)] = first;
        counts[static_cast<std::size_t>(count)] = static_cast<double>(c);
        total += c;
        return 0;
    };
    // Slots run upward from lo, so the values come out in ascending order without a sort. The
    // missing values follow because they rank above every number.
    for (std::size_t i = 0; i < R; ++i)
        if (z.first[i] != none)
            if (const int rc = put(z.first[i], z.cnt[i]); rc != 0) return rc;
    for (const missdf& m : miss)
        if (const int rc = put(m.first, m.cnt); rc != 0) return rc;
    n = static_cast<double>(total);
    return 0;
}

}  // namespace

int drawl2(int plot, int J) {
    outlev_keeper keep;
    char buf[96];
    // Both forms match the columns tab1 prints. The plain one has 35 positions for a count of 11,
    // a blank, 11, a blank and 11. The plot form has 12 for the count and its blank, then 65 - J
    // for the stars, which makes 79 columns for any J.
    if (plot)
        std::snprintf(buf, sizeof buf, "{hline %d}{c +}{hline 12}{c +}{hline %d}\n", J, 65 - J);
    else
        std::snprintf(buf, sizeof buf, "{hline %d}{c +}{hline 35}\n", J);
    return txt(buf);
}

void tlabset(std::int32_t var, std::int32_t obs, const vallabdf* vltab) {
    std::string lab = std::string(dataset.varlist[var - 1]) + "==";
    if (isstrtype(dataset.typlist[var - 1])) {
        char buf[kStrMax + 1];
        lab += stalvo_data(var, obs, buf);
    } else {
        const double x = talvo_data(var, obs);
        char buf[200];
        if (vltab && vlfindzval(vltab, buf, sizeof buf, x))
            lab += buf;
        else if (x == stmissing)
            lab += "      .";
        else {
            lab += sreforms("%11.4f", x);
        }
    }
    // The label is cut to 80 bytes, the variable name and "==" included, so a long name leaves
    // less room for the value.
    if (lab.size() > 80) lab.resize(80);
    // The label goes to the variable with the highest number, so this must be called right after
    // addvar and before another variable is added.
    putvarlab(dataset.nvar, lab.c_str());
}

int tab1(unsigned char* resultsflag) {
    const std::int32_t var = vlist.varlist_vr[0];
    const int isstr = isstrtype(dataset.typlist[var - 1]) ? 1 : 0;
    const int plot = findopt("plot", 1, 0);
    const int label = findopt("label", 1, 1);
    const int missing = findopt("missing", 1, 0);
    const int freq = findopt("freq", 1, 1);
    const int sortflag = findopt("sort", 4, 0);
    // matrow starts empty because a string key never reads that option, yet its first byte is
    // tested later.
    char gen[40], cgen[40], matcell[40], matrow[40] = "";
    if (const int rc = nameopt("generate", 1, gen, sizeof gen); rc != 0) return rc;
    if (const int rc = nameopt("cgen", 2, cgen, sizeof cgen); rc != 0) return rc;
    int subpop = 0;
    {
        int sv[1];
        if (findnumvlist("subpop", 3, sv, 1) == 1) subpop = sv[0];
    }
    if (const int rc = nameopt("matcell", 7, matcell, sizeof matcell); rc != 0) return rc;
    if (!isstr)
        if (const int rc = nameopt("matrow", 6, matrow, sizeof matrow); rc != 0) return rc;
    if (const int rc = chkopt(); rc != 0) return rc;
    // Each run adds its new variables under fixed names, so these two options are refused when by
    // groups are in use.
    if ((gen[0] || cgen[0]) && bystate.byvar != 0) return error(190);

    // counts and list share the index k; order holds, for each display row, the k shown there.
    // Sorting changes only order, so k stays valid for the index and for the final pass.
    std::vector<double> counts(kTab1Limit + 1, 0.0);
    std::vector<std::int32_t> list(kTab1Limit + 1, 0);
    std::vector<int> order(kTab1Limit + 2, 0);
    tbindex_ptr index = tbindex_make();
    int count = -1;
    double n = 0, sumw = 0;
    // Negative means the observations must still be walked, 0 means the arrays are filled, and a
    // positive value is a return code.
    int direct = -1;
    if (!isstr && !wgt.weclause) {
        direct = tab1_direct(var, missing, subpop, counts, list, count, n);
        if (direct > 0) return direct;
        if (direct == 0) {
            sumw = n;
            // The later pass of generate() and cgen() looks values up in the index.
            std::vector<std::int32_t> seen(kTab1Limit + 1, 0);
            int c = -1;
            // Adding one observation per value in list order gives each value the same number k in
            // the index as in list and counts. The scratch array and counter keep the finished
            // results from being changed.
            for (int k = 0; k <= count; ++k)
                tbadd(var, list[static_cast<std::size_t>(k)], 0, seen.data(), c, kTab1Limit, index.get());
        }
    }
    if (direct < 0) {
        if (const int rc = for_each_obs(ifin.nobs1, ifin.nobs2, [&](std::int32_t j) -> int {
                double w = 0;
                const int use = tbuse(missing, j, &w);
                // A negative answer skips the observation and a positive one is an error that ends
                // the walk.
                if (use != 0) return use < 0 ? 0 : use;
                const int k = tbadd(var, j, isstr, list.data(), count, kTab1Limit, index.get());
                if (k < 0) return -k;
                // The value was added before this test, so subpop affects totals and not which
                // rows exist. n counts observations and sumw adds weights; the rescaling for
                // aweights needs both.
                if (subpop == 0 || talvo_data(subpop, j) != 0) {
                    counts[static_cast<std::size_t>(k)] += w;
                    sumw += w;
                    n += 1;
                }
                return 0;
            });
            rc != 0)
            return rc;
    }
    sum_clear_r();
    *resultsflag = 0;
    // The zeros are posted first so that the early exit for an empty sample leaves N and r at 0.
    // They are overwritten once the real totals are known.
    sum_post("N", 0, 1);
    sum_post("r", 0, 2);
    if (count < 0) {
        outlev_keeper keep;
        return noobsnoerr();
    }
    const bool show = freq && outlevs.s_outlev < 3;
    if (freq && newline() != 0 && breakflags.stopflag.load(std::memory_order_relaxed)) return 1;
    if (sortflag)
        tbsrtbycnt(var, isstr, list.data(), order.data(), count, counts.data());
    else
        tbsrt(var, isstr, list.data(), order.data(), count);
    const int K = count + 1;
    double total = 0, largest = 0;
    for (int k = 0; k < K; ++k) {
        total += counts[static_cast<std::size_t>(k)];
        largest = std::max(largest, counts[static_cast<std::size_t>(k)]);
    }
    if (wgt.weclause && wgt.wgttype == wgt_aweight) {
        total = n;
        // Rescales analytic weights so the counts add up to the number of observations. With n =
        // 10 and weights summing to 50, a value whose weights add to 20 shows 4.
        if (n != 0)
            for (int k = 0; k < K; ++k) counts[static_cast<std::size_t>(k)] *= n / sumw;
    }
    retval_reset_scalar("N", total);
    retval_reset_scalar("r", K);
    macstate.usresult[1] = total;
    macstate.usresult[2] = K;

    if (show) {
        outlev_keeper keep;
        const vallabdf* vltab = (!isstr && label && dataset.lbllist[var - 1][0]) ? vlfind(dataset.lbllist[var - 1]) : nullptr;
        // The stub is the string width or the widest label plus one blank, held between 12 and 40:
        // a 20-character string gives 21, an unlabeled number 12, a 60-character label 40. Values
        // are then printed in J - 1 columns.
        int J = isstr ? dataset.typlist[var - 1] : (vltab ? vlmaxwidth(vltab) : 0);
        J = std::clamp(J + 1, 12, 40);
        char fmt[kFmtSize];
        suformd(dataset.fmtlist[var - 1], "%9.0g", fmt);
        tabstub(var, J, "", 0);
        outlevs.c_outlev = 1;
        dupblnk(6);
        spout21("Freq.");
        if (!plot) {
            dupblnk(5);
            spout21("Percent");
            dupblnk(8);
            spout21("Cum.");
        }
        if (newline() != 0 || drawl2(plot, J) != 0) return 1;
        double cum = 0;
        for (int r = 0; r < K; ++r) {
            const int k = order[static_cast<std::size_t>(r)];
            const std::int32_t obs = list[static_cast<std::size_t>(k)];
            const double c = counts[static_cast<std::size_t>(k)];
            outlevs.c_outlev = 1;
            if (isstr)
                tbreformstr(var, obs, J - 1);
            else
                reformld(fmt, vltab, J - 1, talvo_data(var, obs));
            spout21(" ");
            spouttml("{c |}");
            outlevs.c_outlev = 0;
            tabcomma(11, c);
            spout21(" ");
            if (!plot) {
                // n is 0 when no selected observation lies in subpop; both columns then show
                // missing instead of dividing by zero. cum adds the unrounded shares, so it can
                // differ in the last digit from a sum of the printed percentages.
                const double p = n != 0 ? 100 * c / total : stmissing;
                cum = n != 0 ? cum + p : stmissing;
                reforms("%11.2f", p);
                spout21(" ");
                reforms("%11.2f", cum);
            } else {
                outlevs.c_outlev = 1;
                spouttml("{c |}");
                // Without weights, one star stands for one observation as long as the largest
                // count fits; beyond that all bars shrink alike. With J = 12 there is room for 53
                // stars, so if the largest count is 106, a count of 20 gets 10.
                const double stars =
                    largest > 65 - J ? std::floor(c * (65 - J) / largest + 0.5) : std::floor(c);
                dupch('*', static_cast<int>(stars));
            }
            if (newline() != 0) return 1;
        }
        if (drawl2(plot, J) != 0) return 1;
        outlevs.c_outlev = 1;
        dupblnk(J - 6);
        spout21("Total ");
        spouttml("{c |}");
        outlevs.c_outlev = 0;
        tabcomma(11, total);
        spout21(" ");
        if (!plot && n != 0) reforms("%11.2f", 100.0);
        if (newline() != 0) return 1;
    }

    if (matcell[0]) {
        matdf h;
        if (const int rc = makeusermat(&h, matcell, kMatFull, K, 1); rc != 0) return rc;
        // Rows follow the display order, so row r of this matrix belongs to row r of matrow and of
        // the printed table. With aweights the rescaled counts are saved.
        for (int r = 0; r < K; ++r) h.data[r] = counts[static_cast<std::size_t>(order[static_cast<std::size_t>(r)])];
    }
    if (matrow[0]) {
        matdf h;
        if (const int rc = makeusermat(&h, matrow, kMatFull, K, 1); rc != 0) return rc;
        for (int r = 0; r < K; ++r)
            h.data[r] = talvo_data(var, list[static_cast<std::size_t>(order[static_cast<std::size_t>(r)])]);
    }
    // Taken before any variable is added: the indicators are then firstnew to firstnew + K - 1,
    // and the cgen variable comes after them.
    const std::int32_t firstnew = dataset.nvar + 1;
    if (gen[0]) {
        const vallabdf* vltab = (!isstr && dataset.lbllist[var - 1][0]) ? vlfind(dataset.lbllist[var - 1]) : nullptr;
        for (int r = 0; r < K; ++r) {
            const std::string name = std::string(gen) + std::to_string(r + 1);
            if (const int rc = addvar(name.c_str(), kTypeByte); rc != 0) return rc;
            tlabset(var, list[static_cast<std::size_t>(order[static_cast<std::size_t>(r)])], vltab);
        }
        s_updata(dataset.nvar);
    }
    std::int32_t cgenvar = 0;
    if (cgen[0]) {
        // A row number is at most 12000, which fits an int; the indicators hold 0 and 1 and fit a
        // byte.
        if (const int rc = addvar(cgen, kTypeInt); rc != 0) return rc;
        cgenvar = dataset.nvar;
        if (cgen[0] != '_') s_updata(dataset.nvar);
    }
    if ((gen[0] || cgen[0]) && K > 0) {
        const std::int32_t lastnew = dataset.nvar;
        auto setmissing = [&](std::int32_t j) {
            for (std::int32_t v = firstnew; v <= lastnew; ++v) store(v, j, stmissing);
        };
        // Only observations outside the range are handled here. Those inside it get their values
        // or missing in the loop below.
        for (std::int32_t j = 1; j <= dataset.nobs; ++j)
            if (j < ifin.nobs1 || j > ifin.nobs2) setmissing(j);
        dataset.i_nvar = dataset.nvar;
        // The row of each value, by display position.
        std::vector<int> rowof(static_cast<std::size_t>(K));
        // Inverts order: if order[0] is 2, the value with k = 2 is in row 0, so rowof[2] is 0.
        for (int r = 0; r < K; ++r) rowof[static_cast<std::size_t>(order[static_cast<std::size_t>(r)])] = r;
        for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
            // Rows left out here get missing in each new variable, not 0. subpop is not tested, so
            // an observation outside it still gets its indicators and row number.
            bool skip = !selobs(j);
            if (!skip && !missing) {
                // A string counts as missing when its first byte is 0.
                skip = isstr ? *dtaptr(var, j) == 0 : !(talvo_data(var, j) < stmissing);
            }
            if (!skip && wgt.weclause) {
                const double w = xeq(weprogram(), j);
                skip = !(w < stmissing) || w <= 0;
            }
            if (skip) {
                setmissing(j);
                continue;
            }
            // Every observation that reaches here passed the observation test,
            // so its value is in the list.
            const int k = tbadd(var, j, isstr, list.data(), count, kTab1Limit, index.get());
            const int row = k >= 0 && k < K ? rowof[static_cast<std::size_t>(k)] : -1;
            // Exactly one indicator is 1 when the value has a row. The numbering follows the
            // display, so with the sort option the first indicator and cgen value 1 belong to the
            // first row in count order.
            if (gen[0])
                for (int r = 0; r < K; ++r) store(firstnew + r, j, r == row ? 1.0 : 0.0);
            if (cgenvar) store(cgenvar, j, row >= 0 ? row + 1 : stmissing);
        }
    }
    return 0;
}

}  // namespace talvo
