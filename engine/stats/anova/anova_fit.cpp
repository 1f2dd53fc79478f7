// The analysis-of-variance model from parsed terms to tested terms: the
// design cross products accumulated per term (one column and one value per
// term and observation), the level numbers and cell order, the column
// order by term number, the sweep of the design block at the anova
// tolerance, the estimable functions L = (X'X)-(X'X), the term hypotheses
// (the term's rows of L made orthogonal to the rows of the terms that
// contain it), their Wald sums of squares, and the saved model that
// coefficient references read. The table built on them and the term test
// after anova are anova_table.cpp's.
#include "engine/stats/anova/anova_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/settings.h"
#include "engine/core/base/worksplit.h"
#include "engine/data/sample.h"
#include "engine/est/est_coefref.h"
#include "engine/est/est_sample.h"
#include "engine/est/est_state.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/parser.h"
#include "engine/lang/varlist.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/matrix/sweep.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"

namespace talvo {

namespace {

inline int brk() { return breakcode(); }
// The stride is matsize however small the block in use is, so matrices addressed this way must
// come from alloc_work. The compact matrices here, such as those of ano_loadmat, use their own
// column count as the stride and must not be read through at().
inline std::size_t at(int r, int c) {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(memlimits.matsize) + static_cast<std::size_t>(c);
}

// The copy goes through memcpy because a position in the packed term list need not be aligned for
// a four-byte integer.
void put32(std::uint8_t* p, std::int32_t v) { std::memcpy(p, &v, 4); }

// The pointer leads straight into the storage of termlist. It is good only until the list grows,
// so code that may add a cell keeps the offset and asks again.
template <class R>
std::uint8_t* entry(R& r, int off) { return r.termlist.data() + off; }

// The dependent values, the model variables and the weight of one observation.
struct obsvals {
    double w = 1;
    std::vector<double> y, x;
};

// 1 when observation j is used, 0 when not, or the code of a refused weight
// (402, 401; printed).
template <class R>
int touse(const R& r, std::int32_t j, exppgmdf* wep, obsvals& v) {
    const int nd = ano_ndeps(r);
    for (int a = 0; a < nd; ++a) {
        // Missing values sort at or above stmissing, and the negated comparison also turns away a
        // NaN.
        v.y[static_cast<std::size_t>(a)] = talvo_data(ano_depvar(r, a), j);
        if (!(v.y[static_cast<std::size_t>(a)] < stmissing)) return 0;
    }
    if (!selobs(j)) return 0;
    for (int i = 0; i < r.nvars; ++i) {
        v.x[static_cast<std::size_t>(i)] = talvo_data(r.varno[static_cast<std::size_t>(i)], j);
        if (!(v.x[static_cast<std::size_t>(i)] < stmissing)) return 0;
    }
    // The weight is evaluated last, after the missing-value and selection tests. A weight that
    // would be refused therefore raises no error on an observation that is left out anyway. A
    // negative verdict skips the observation without a message, while a positive one ends the
    // command.
    if (wep) {
        v.w = xeq(wep, j);
        if (const int rc = weight_verdict(v.w); rc) return rc > 0 ? error(rc) : 0;
    }
    // The means are zero until build_t has finished its mean pass. The same function thus gives
    // raw values to the early passes and deviations to the pass that fills the cross products.
    for (int a = 0; a < nd; ++a) v.y[static_cast<std::size_t>(a)] -= ano_ymean(r, a);
    return 1;
}

// The key of a cell as bytes (-0 taken as 0), for the cell look-up table.
std::string keybytes(const float* k, int n) {
    std::string s(static_cast<std::size_t>(4 * n), '\0');
    for (int i = 0; i < n; ++i) {
        // The two zeros compare equal but differ in their sign bit. Without this step one level of
        // a factor could end up as two cells.
        float f = k[i] == 0.0f ? 0.0f : k[i];
        std::memcpy(s.data() + 4 * i, &f, 4);
    }
    return s;
}

}  // namespace

// Loads a stored matrix as a dense row-major copy with stride h.cols. A false return means that
// nothing was found or that the matrix is 0 x 0, and m, rows and cols are then left as they were.
bool ano_loadmat(const char* name, int family, std::vector<double>& m, int* rows, int* cols) {
    matdf h;
    if (!matset_f(name, family, &h) && h.rows == 0) return false;
    if (h.rows == 0 && h.cols == 0) return false;
    *rows = h.rows;
    *cols = h.cols;
    // The zero fill matters for the sparse case, where the loop below writes just the stored
    // elements.
    m.assign(static_cast<std::size_t>(h.rows) * static_cast<std::size_t>(h.cols), 0.0);
    if (h.kind == kMatSparse) {
        // The triplets straight into place: an element look-up searches them.
        const auto* el = reinterpret_cast<const matspeldf*>(h.data);
        for (std::int64_t e = 0; e < h.nnz; ++e)
            m[static_cast<std::size_t>(el[e].i) * static_cast<std::size_t>(h.cols) + static_cast<std::size_t>(el[e].j)] = el[e].v;
        return true;
    }
    for (int i = 0; i < h.rows; ++i)
        for (int j = 0; j < h.cols; ++j) m[static_cast<std::size_t>(i) * h.cols + j] = matel(h, i, j);
    return true;
}


template <class R>
void ano_set_errterm(R& r, int off, std::int32_t v) { put32(entry(r, off) + 4, v); }

// Gives the position of an entry in list order, counted from 0, or -1 when no entry starts at off.
// The walk starts with termnext(list, -1) and ends at a negative offset, as in the other loops
// over the list.
template <class R>
int anogettermnum(const R& r, int off) {
    int k = 0;
    for (int o = termnext(r.termlist, -1); o >= 0; o = termnext(r.termlist, o), ++k)
        if (o == off) return k;
    return -1;
}

// The inverse of anogettermnum: list position to offset, negative when the list has k entries or
// fewer. The position is that of the walk, whereas termfind looks an entry up by its term number.
template <class R>
int gettermptr(const R& r, int k) {
    int o = termnext(r.termlist, -1);
    for (int i = 0; i < k && o >= 0; ++i) o = termnext(r.termlist, o);
    return o;
}

// With fromsaved the names come from the stored name stripe, so they do not depend on what the
// dataset holds now. Where there is no stripe, or it is shorter than the variable list, the
// current dataset name is used. Entries of varno count from 1, hence the - 1.
template <class R>
std::vector<std::string> ano_names(const R& r, bool fromsaved) {
    std::vector<std::string> v;
    int n = 0;
    const auto* s = fromsaved ? static_cast<const mstripedf*>(dmfind(ano_vnname(r), kDmEstNames, &n)) : nullptr;
    for (int i = 0; i < r.nvars; ++i) {
        if (s && i < n) v.push_back(get_siname_mstripe(s, i, nullptr));
        else v.push_back(dataset.varlist[r.varno[static_cast<std::size_t>(i)] - 1]);
    }
    return v;
}

// --- term sets -------------------------------------------------------------------------

void anoinitt(anotdf& set) {
    // ends holds running end positions, so its last entry is the total length. For two terms with
    // variables 2,0 and 2, tvars is 2,0,2 and ends is 2,3. Sorting inside each term gives svars
    // 0,2,2, and the distinct list dvars becomes 0,2 with nvdist 2. The comparisons in compterm
    // and anoverit rely on this sorting.
    const int total = set.count ? set.ends[static_cast<std::size_t>(set.count - 1)] : 0;
    set.svars.assign(set.tvars.begin(), set.tvars.begin() + total);
    int start = 0;
    for (int t = 0; t < set.count; ++t) {
        const int end = set.ends[static_cast<std::size_t>(t)];
        std::sort(set.svars.begin() + start, set.svars.begin() + end);
        start = end;
    }
    set.dvars = set.svars;
    std::sort(set.dvars.begin(), set.dvars.end());
    set.dvars.erase(std::unique(set.dvars.begin(), set.dvars.end()), set.dvars.end());
    set.nvdist = static_cast<std::int32_t>(set.dvars.size());
}

// Makes a set that holds just the term at off, with variables and operators in the order of the
// model. The earlier contents of the set are replaced, and anoinitt then derives the sorted lists.
template <class R>
void anosett(const R& r, int off, anotdf& set) {
    const termview t{r.termlist.data() + off};
    set.count = 1;
    set.ends.assign(1, t.nvar());
    set.tvars.clear();
    set.tops.clear();
    for (int i = 0; i < t.nvar(); ++i) {
        set.tvars.push_back(static_cast<std::int16_t>(t.var(i)));
        // There is one operator byte per variable, read from offset 14 + 2 * nvar of the entry.
        // With three variables these are bytes 20 to 22.
        set.tops.push_back(t.e[14 + 2 * t.nvar() + i]);
    }
    anoinitt(set);
}

// Tells how a model term relates to the set: 1 when it is one of the set's terms, 2 when it
// contains the set, 0 otherwise. To contain it, the term must have every distinct variable of the
// set and at least one more, and the extra ones must be categorical. For the set a, the term a*b
// gives 2 if b is categorical and 0 if b is continuous.
template <class R>
int compterm(const R& r, int off, const anotdf& set) {
    const termview t{r.termlist.data() + off};
    std::vector<std::int16_t> s;
    for (int i = 0; i < t.nvar(); ++i) s.push_back(static_cast<std::int16_t>(t.var(i)));
    std::sort(s.begin(), s.end());
    int start = 0;
    for (int k = 0; k < set.count; ++k) {
        const int end = set.ends[static_cast<std::size_t>(k)];
        if (end - start == static_cast<int>(s.size()) &&
            std::equal(s.begin(), s.end(), set.svars.begin() + start))
            return 1;
        start = end;
    }
    // Repeats count in the exact match above but not for containment. For the set x, the term x*x
    // has the single distinct variable x, so the size test returns 0 and x*x is not treated as
    // containing x.
    s.erase(std::unique(s.begin(), s.end()), s.end());
    if (set.nvdist >= static_cast<int>(s.size())) return 0;
    std::vector<bool> mark(s.size(), false);
    for (const std::int16_t v : set.dvars) {
        const auto it = std::find(s.begin(), s.end(), v);
        if (it == s.end()) return 0;
        mark[static_cast<std::size_t>(it - s.begin())] = true;
    }
    // An unmarked variable is one that the term has beyond the set. A continuous one makes the
    // term a different slope rather than a finer split of the same cells, so it does not contain
    // the set.
    for (std::size_t i = 0; i < s.size(); ++i)
        if (!mark[i] && r.varkind[static_cast<std::size_t>(s[i])] == kAnoCont) return 0;
    return 2;
}

// Checks that each term of the set is in the model and rewrites it in the variable order of the
// model. If the set says b*a and the model has a*b, the term matches on the sorted lists and tvars
// becomes a*b. A term that is not found gives error 147, with the terms before it already
// rewritten.
template <class R>
int anoverit(const R& r, anotdf& set) {
    int start = 0;
    for (int k = 0; k < set.count; ++k) {
        if (brk()) return brk();
        const int end = set.ends[static_cast<std::size_t>(k)];
        std::vector<std::int16_t> s(set.svars.begin() + start, set.svars.begin() + end);
        int found = -1;
        for (int off = termnext(r.termlist, -1); off >= 0 && found < 0; off = termnext(r.termlist, off)) {
            const termview t{r.termlist.data() + off};
            std::vector<std::int16_t> e;
            for (int i = 0; i < t.nvar(); ++i) e.push_back(static_cast<std::int16_t>(t.var(i)));
            std::sort(e.begin(), e.end());
            if (e == s) found = off;
        }
        if (found < 0) return error(147);
        // The sorted lists were equal, so the model term has as many variables as this stretch of
        // the set, and the copy stays between start and end. svars needs no update because the
        // order does not affect it.
        const termview t{r.termlist.data() + found};
        for (int i = 0; i < t.nvar(); ++i) {
            set.tvars[static_cast<std::size_t>(start + i)] = static_cast<std::int16_t>(t.var(i));
            set.tops[static_cast<std::size_t>(start + i)] = t.e[14 + 2 * t.nvar() + i];
        }
        start = end;
    }
    return 0;
}

namespace {

// The coefficient positions of the set's own terms (list1) and of the terms
// containing them (list2), terms in term-number order.
template <class R>
int anosettv(const R& r, const anotdf& set, std::vector<int>& l1, std::vector<int>& l2) {
    l1.clear();
    l2.clear();
    // Turns a design column into a coefficient position. The constant sits in column nd and the
    // first cell in nd + 1. With one dependent variable, column 2 is position 1 when there is a
    // constant, which takes position 0, and position 0 when there is none.
    const int base = ano_ndeps(r) + (r.constant ? 0 : 1);
    for (int t = 0; t < r.nterms; ++t) {
        if (brk()) return brk();
        const int off = termfind(r.termlist, t);
        if (off < 0) continue;
        const int c = compterm(r, off, set);
        if (c == 0) continue;
        const termview tv{r.termlist.data() + off};
        if (tv.ncell() == 0) continue;
        // Only the column of the first cell is read, and the others are taken to follow it without
        // gaps. That holds once anormat has renumbered the cells term by term.
        const int p = tv.col(0) - base;
        for (int i = 0; i < tv.ncell(); ++i) (c == 1 ? l1 : l2).push_back(p + i);
    }
    return 0;
}

// A zeroed matsize x matsize work array; 0, or 909 with its message.
int alloc_work(std::vector<double>& W) {
    try {
        W.assign(static_cast<std::size_t>(memlimits.matsize) * static_cast<std::size_t>(memlimits.matsize), 0.0);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    return 0;
}

void rmobj(const char* name) {
    while (void* o = dmfind0(name, kDmEstResult)) dmrm(o);
}

// The nonzero positions of each row of a row-major p x k matrix.
std::vector<std::vector<int>> nonzeros(const std::vector<double>& M, int p, int k) {
    std::vector<std::vector<int>> nz(static_cast<std::size_t>(p));
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < k; ++j)
            if (M[static_cast<std::size_t>(i) * k + j] != 0.0) nz[static_cast<std::size_t>(i)].push_back(j);
    return nz;
}

// Runs rows 0..n-1 through work(i) under the work-split rule (threshold 5).
template <class Work>
void rows_smp(int n, Work&& work) {
    // A break makes a share return early and reports nothing, which leaves the result half filled.
    // Callers test brk() after the call, before they use the result. Since rows may run at the
    // same time, work(i) must write only to places that belong to i.
    const smpsplitdf s = smp_split(n, 5);
    for_each_share(s, n, [&](int, std::int64_t lo, std::int64_t hi) {
        for (std::int64_t i = lo; i < hi; ++i) {
            if (brk()) return;
            work(static_cast<int>(i));
        }
    });
}

}  // namespace

// --- the design ------------------------------------------------------------------------------

namespace {

// The design pass of either record: the dependent variables 0..nd-1, the
// constant nd, the cells from nd + 1. o is null for manova.
template <class R>
int build_t(R& r, const anovaopts* o, std::vector<double>& X) {
    (void)o;
    const int nd = ano_ndeps(r);
    // Refuses early a model whose variables or terms alone would not fit. The number of cells is
    // not known yet at this point.
    if (nd + r.nvars >= memlimits.matsize - 1 || nd + r.nterms >= memlimits.matsize - 1) return error(146);
    const bool wtd = wgt.weclause != 0;
    const bool aw = wtd && wgt.wgttype == wgt_aweight;
    exppgmdf* wep = nullptr;
    if (wtd) {
        wep = weprogram();
        xeqrange(wep);
    }
    obsvals v;
    v.x.assign(static_cast<std::size_t>(std::max<int>(r.nvars, 1)), 0.0);
    v.y.assign(static_cast<std::size_t>(nd), 0.0);
    const std::int32_t n1 = ifin.nobs1, n2 = ifin.nobs2;
    double meanw = 1.0;
    // The means must be zero before the first call of touse, which subtracts them. Values left in
    // the record would otherwise shift the sums below.
    for (int a = 0; a < nd; ++a) ano_ymean(r, a) = 0;
    // Finds the mean weight over the observations used. Analytic weights are divided by it, so
    // that they add up to the number of observations: weights 1, 2 and 3 have mean 2 and become
    // 0.5, 1 and 1.5, which sum to 3.
    if (wtd && r.normwt) {
        double sum = 0;
        std::int64_t cnt = 0;
        for (std::int32_t j = n1; j <= n2; ++j) {
            if (brk()) return brk();
            if (const int u = touse(r, j, wep, v); u != 1) {
                if (u) return u;
                continue;
            }
            sum += v.w;
            ++cnt;
        }
        char buf[64];
        std::snprintf(buf, sizeof buf, "(sum of wgt is %12.4e)\n", sum);
        outlevs.c_outlev = 1;
        spout21(buf);
        if (sum == 0) return 2000;
        meanw = sum / static_cast<double>(cnt);
    }
    // Deviations from the mean are taken only in a model with a constant, which absorbs the shift.
    // Without one, the shift would change the fit.
    if (!r.constant) r.dev = 0;
    auto weight = [&](double w) { return !wtd ? 1.0 : (aw ? w / meanw : w); };
    if (r.dev) {
        double sw = 0;
        std::vector<double> swy(static_cast<std::size_t>(nd), 0.0);
        for (std::int32_t j = n1; j <= n2; ++j) {
            if (brk()) return brk();
            if (const int u = touse(r, j, wep, v); u != 1) {
                if (u) return u;
                continue;
            }
            const double w = weight(v.w);
            sw += w;
            for (int a = 0; a < nd; ++a) swy[static_cast<std::size_t>(a)] += w * v.y[static_cast<std::size_t>(a)];
        }
        // The means are stored only after the pass is over. Setting them earlier would make touse
        // subtract them from values still being summed.
        if (sw == 0) return 2000;
        for (int a = 0; a < nd; ++a) ano_ymean(r, a) = swy[static_cast<std::size_t>(a)] / sw;
    }
    if (const int rc = alloc_work(X); rc) return rc;
    // The sample marker has to be set for the whole dataset. Observations outside the range get 0
    // here, and those inside get 0 or 1 in the main pass.
    for (std::int32_t j = 1; j <= dataset.nobs; ++j)
        if (j < n1 || j > n2) store(estsample.fastaccess0, j, 0);
    // The terms: offsets are re-found after every new cell.
    const int T = r.nterms;
    // The variables of each term are copied out of the term list, since addterm changes the list
    // during the pass and a view into it could go stale.
    std::vector<int> nv(static_cast<std::size_t>(T));
    std::vector<std::vector<int>> tv(static_cast<std::size_t>(T));
    std::vector<std::vector<bool>> tcont(static_cast<std::size_t>(T));
    {
        int k = 0;
        for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off), ++k) {
            const termview t{r.termlist.data() + off};
            nv[static_cast<std::size_t>(k)] = t.nvar();
            for (int i = 0; i < t.nvar(); ++i) {
                tv[static_cast<std::size_t>(k)].push_back(t.var(i));
                tcont[static_cast<std::size_t>(k)].push_back(r.varkind[static_cast<std::size_t>(t.var(i))] == kAnoCont);
            }
        }
    }
    // One table per term maps the key bytes of a cell to its design column, so addterm is called
    // just once for each new combination.
    std::vector<std::unordered_map<std::string, int>> cells(static_cast<std::size_t>(T));
    std::vector<int> cols(static_cast<std::size_t>(T));
    std::vector<double> vals(static_cast<std::size_t>(T));
    float keys[8];
    for (std::int32_t j = n1; j <= n2; ++j) {
        if (brk()) return brk();
        if (const int u = touse(r, j, wep, v); u != 1) {
            if (u) return u;
            store(estsample.fastaccess0, j, 0);
            continue;
        }
        store(estsample.fastaccess0, j, 1);
        for (int t = 0; t < T; ++t) {
            double prod = 1.0;
            const auto& vars = tv[static_cast<std::size_t>(t)];
            for (int i = 0; i < nv[static_cast<std::size_t>(t)]; ++i) {
                const double x = v.x[static_cast<std::size_t>(vars[static_cast<std::size_t>(i)])];
                // A continuous variable puts the same key in every observation and goes into the
                // product instead, so it opens no new cells. For a*x with a = 2 and x = 3.5 the
                // key is (2, fltmis) and the value is 3.5. A term of categorical variables alone
                // has the value 1.
                if (tcont[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)]) {
                    keys[i] = fltmis;
                    prod *= x;
                } else {
                    keys[i] = static_cast<float>(x);
                }
            }
            const std::string kb = keybytes(keys, nv[static_cast<std::size_t>(t)]);
            auto& m = cells[static_cast<std::size_t>(t)];
            const auto it = m.find(kb);
            int c;
            if (it != m.end()) {
                c = it->second;
            } else {
                c = addterm(r, gettermptr(r, t), keys);
                // A negative result carries the error code with its sign turned, and the pass ends
                // with that code.
                if (c < 0) return -c;
                m.emplace(kb, c);
            }
            cols[static_cast<std::size_t>(t)] = c;
            vals[static_cast<std::size_t>(t)] = prod;
        }
        const double w = weight(v.w);
        // The corner of the constant counts observations for unweighted data and for analytic
        // weights, and sums the weights for the other types. It becomes N below.
        X[at(nd, nd)] += (!wtd || aw) ? 1.0 : w;
        for (int a = 0; a < nd; ++a) {
            const double ya = v.y[static_cast<std::size_t>(a)];
            for (int b = a; b < nd; ++b) X[at(a, b)] += w * ya * v.y[static_cast<std::size_t>(b)];
            X[at(a, nd)] += w * ya;
        }
        // An observation touches one column per term, so it needs T * (T + 1) / 2 products instead
        // of a pass over the full row of the design.
        for (int a = 0; a < T; ++a) {
            const int ca = cols[static_cast<std::size_t>(a)];
            const double va = vals[static_cast<std::size_t>(a)];
            X[at(nd, ca)] += w * va;
            for (int d = 0; d < nd; ++d) X[at(d, ca)] += w * va * v.y[static_cast<std::size_t>(d)];
            for (int b = a; b < T; ++b) X[at(ca, cols[static_cast<std::size_t>(b)])] += w * va * vals[static_cast<std::size_t>(b)];
        }
    }
    const int last = r.ncols + nd;
    // Columns are numbered as cells turn up, so a product of two terms may have landed above or
    // below the diagonal. Adding the two mirror places brings the parts together: 3 at (2,5) and 4
    // at (5,2) give 7 in both. The diagonal was accumulated whole and is left alone.
    for (int a = 0; a <= last; ++a)
        for (int b = a + 1; b <= last; ++b) X[at(a, b)] = X[at(b, a)] = X[at(a, b)] + X[at(b, a)];
    const double N = X[at(nd, nd)];
    if constexpr (std::is_same_v<R, manovadf>) r.nobs = N;
    if (N == 0) return 2000;
    if (N == 1) return 2001;
    return 0;
}

}  // namespace

int anobuild(anovadf& r, const anovaopts& o, std::vector<double>& X) { return build_t(r, &o, X); }
int manobuild(manovadf& r, std::vector<double>& X) { return build_t(r, nullptr, X); }

// --- levels ----------------------------------------------------------------------------------

namespace {

// Distinct keys of variable v with their level fields, over every term.
template <class R>
void collect(const R& r, int v, std::vector<float>& vals, std::vector<int>& levs) {
    for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off)) {
        const termview t{r.termlist.data() + off};
        for (int p = 0; p < t.nvar(); ++p) {
            if (t.var(p) != v) continue;
            for (int c = 0; c < t.ncell(); ++c) {
                const float k = t.key(c, p);
                // Values are kept in the order in which they are first met, each with the level of
                // that first cell. Callers that need an order sort afterwards.
                if (std::find(vals.begin(), vals.end(), k) == vals.end()) {
                    vals.push_back(k);
                    levs.push_back(t.level(c, p));
                }
            }
        }
    }
}

}  // namespace

// Gives every cell its level numbers and then sorts the cells of each term by them. Values are
// collected over all terms, so a factor has the same numbering wherever it appears. It should run
// before anormat, which hands out columns in the cell order it finds.
template <class R>
int anonumb(R& r) {
    for (int v = 0; v < r.nvars; ++v) {
        if (brk()) return brk();
        const bool cat = r.varkind[static_cast<std::size_t>(v)] == kAnoCat;
        std::vector<float> vals;
        std::vector<int> levs;
        if (cat) {
            collect(r, v, vals, levs);
            std::sort(vals.begin(), vals.end());
        }
        bool coded = true;
        for (const float f : vals) {
            const double d = f;
            // Values that are all whole numbers from 1 to 99 serve as their own levels, and
            // otherwise the rank is used. Values 1, 3, 7 keep levels 1, 3, 7, while 0, 3, 7 become
            // 1, 2, 3 because 0 is out of range. A single such value switches the whole factor to
            // ranks.
            if (!(d > 0 && d <= 99 && d == std::trunc(d))) coded = false;
        }
        for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off)) {
            std::uint8_t* e = entry(r, off);
            const termview t{e};
            for (int p = 0; p < t.nvar(); ++p) {
                if (t.var(p) != v) continue;
                for (int c = 0; c < t.ncell(); ++c) {
                    // Continuous variables keep level 0, which leaves them without effect on the
                    // cell order below.
                    int lev = 0;
                    if (cat) {
                        const auto i = static_cast<int>(std::find(vals.begin(), vals.end(), t.key(c, p)) - vals.begin());
                        lev = coded ? static_cast<int>(vals[static_cast<std::size_t>(i)]) : i + 1;
                    }
                    anostovn(const_cast<std::uint8_t*>(t.cell(c)) + 2 + 6 * p, lev);
                }
            }
        }
    }
    // Cells in lexicographic order of their levels, the first variable first.
    for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off)) {
        std::uint8_t* e = entry(r, off);
        const termview t{e};
        // A cell record is two bytes of column number followed by six bytes per variable, the
        // level first. Whole records are sorted as copies and written back, so the column and the
        // keys move along with their levels.
        const int n = t.nvar(), c = t.ncell(), w = 6 * n + 2;
        std::vector<std::vector<std::uint8_t>> cs;
        for (int i = 0; i < c; ++i) cs.emplace_back(t.cell(i), t.cell(i) + w);
        std::stable_sort(cs.begin(), cs.end(), [n](const auto& a, const auto& b) {
            for (int i = 0; i < n; ++i) {
                const int la = anoldvn(a.data() + 2 + 6 * i), lb = anoldvn(b.data() + 2 + 6 * i);
                if (la != lb) return la < lb;
            }
            return false;
        });
        for (int i = 0; i < c; ++i) std::memcpy(const_cast<std::uint8_t*>(t.cell(i)), cs[static_cast<std::size_t>(i)].data(), static_cast<std::size_t>(w));
    }
    return 0;
}

template <class R>
int anorptlv(const R& r, bool fromsaved) {
    const auto names = ano_names(r, fromsaved);
    bool first = true;
    for (int v = 0; v < r.nvars; ++v) {
        if (brk()) return brk();
        if (r.varkind[static_cast<std::size_t>(v)] != kAnoCat) continue;
        // The heading waits for the first categorical variable, so a model of continuous variables
        // alone prints no heading.
        if (first) {
            first = false;
            newline();
            outlevs.c_outlev = 1;
            spout21("  Factor        Value          Value          Value          Value");
            if (newline()) return 1;
            spouttml("  {hline 72}");
        }
        std::vector<float> vals;
        std::vector<int> levs;
        collect(r, v, vals, levs);
        std::vector<std::size_t> idx(vals.size());
        for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
        std::stable_sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) { return levs[a] < levs[b]; });
        if (newline()) return 1;
        outlevs.c_outlev = 1;
        const std::string nm = abvar(names[static_cast<std::size_t>(v)].c_str(), 11);
        // The name fills 15 columns including its indent, and each level with its value fills 15
        // more, 3 for the number and 12 for the value. The dupblnk(15) after a full line puts the
        // next level under the first one.
        spout21(("  " + nm + std::string(static_cast<std::size_t>(std::max(0, 13 - static_cast<int>(nm.size()))), ' ')).c_str());
        outlevs.c_outlev = 0;
        for (std::size_t i = 0; i < idx.size(); ++i) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%2d ", levs[idx[i]]);
            std::string s = buf;
            std::string val = sreforms("%9.0g", static_cast<double>(vals[idx[i]]));
            val.erase(0, val.find_first_not_of(' '));
            s += val + std::string(static_cast<std::size_t>(std::max(0, 12 - static_cast<int>(val.size()))), ' ');
            spout21(s.c_str());
            // A new line is started only when more levels follow, so a factor with exactly four or
            // eight levels leaves no empty line.
            if ((i + 1) % 4 == 0 && i + 1 < idx.size()) {
                if (newline()) return 1;
                dupblnk(15);
            }
        }
        if (newline()) return 1;
    }
    if constexpr (std::is_same_v<R, manovadf>) {
        outlevs.c_outlev = 1;
        spouttml("  {hline 72}\n");
    }
    return 0;
}

// --- column order and fit --------------------------------------------------------------------

template <class R>
int anormat(R& r, std::vector<double>& X) {
    const int nd = ano_ndeps(r), total = r.ncols + nd + 1;
    // perm maps a new column to its old one. The dependent variables and the constant stay in
    // front. If term 0 holds old columns 2 and 4 and term 1 holds 3 and 5, with one dependent
    // variable, perm is 0, 1, 2, 4, 3, 5.
    std::vector<int> perm(static_cast<std::size_t>(total));
    for (int i = 0; i <= nd; ++i) perm[static_cast<std::size_t>(i)] = i;
    int next = nd + 1;
    for (int t = 0; t < r.nterms; ++t) {
        if (brk()) return brk();
        const int off = termfind(r.termlist, t);
        if (off < 0) continue;
        const termview tv{r.termlist.data() + off};
        for (int c = 0; c < tv.ncell(); ++c) {
            perm[static_cast<std::size_t>(next)] = tv.col(c);
            // The new column goes into the cell at the same time as into perm, so the term list
            // and the matrix describe the same order once the swap is done.
            anostovn(const_cast<std::uint8_t*>(tv.cell(c)), next);
            ++next;
        }
    }
    std::vector<double> Y;
    if (const int rc = alloc_work(Y); rc) return rc;
    for (int i = 0; i < total; ++i)
        for (int j = 0; j < total; ++j) Y[at(i, j)] = X[at(perm[static_cast<std::size_t>(i)], perm[static_cast<std::size_t>(j)])];
    X.swap(Y);
    return 0;
}

// Snaps elements that lie within 1e-7 of a whole number, relative to that number, or in absolute
// terms near zero. 2.00000001 becomes 2, a residue of 3e-9 becomes zero, and 0.3333 stays.
// Magnitudes from 32000 up are not touched. Note that m is the last index, not the count.
void clean_smp(double* xx, int m) {
    rows_smp(m + 1, [&](int i) {
        for (int j = 0; j <= m; ++j) {
            double& x = xx[at(i, j)];
            const double a = std::fabs(x);
            if (x == 0.0 || !(a < 32000.0)) continue;
            const double h = std::trunc(a + 0.5);
            const double gap = h != 0.0 ? std::fabs(a - h) / h : std::fabs(a - h);
            if (gap < 1e-7) x = std::copysign(h, x);
        }
    });
}

int ano_sweep(double* X, int lo, int hi) {
    // The tolerances in matrind are shared with other users of matrin. The destructor puts them
    // back after matrin has returned, whatever its code.
    struct tol_keeper {
        std::int32_t r = matrind.tol_r;
        double t1 = matrind.tol_1;
        ~tol_keeper() {
            matrind.tol_r = r;
            matrind.tol_1 = t1;
        }
    } keep;
    matrind.tol_r = 0;
    matrind.tol_1 = matrind.tol_2;
    return matrin(X, lo, hi, -1);
}

int anohermi(const anovadf& r, std::vector<double>& X) {
    // Column 0 is the dependent variable, 1 the constant, and the cells start at 2. With five
    // cells and a constant the block is 1 to 6 and k is 6; without the constant it is 2 to 6 and k
    // is 5.
    const int k = r.ncols + r.constant, lo = r.constant ? 1 : 2, hi = r.ncols + 1;
    ab_est(0);
    auto fail = [] { return ab_est(0); };
    mstripedf* vn = make_mstripe("vn", kDmEstNames, r.nvars);
    if (r.nvars > 0 && !vn) return fail();
    for (int i = 0; i < r.nvars; ++i) {
        if (brk()) return fail();
        put_simple_mstripe(vn, i, "", "", dataset.varlist[r.varno[static_cast<std::size_t>(i)] - 1]);
    }
    if (save_anova_struct(r)) return fail();
    regsumdf rec{};
    // These sums, and the vectors stored below, are read before the sweep, which overwrites the
    // block that includes the constant's row. With r.dev set they are sums of deviations from the
    // mean.
    rec.sumy = X[at(1, 0)];
    rec.sumy2 = X[at(0, 0)];
    rec.N = X[at(1, 1)];
    rec.rank = k;
    rec.minus1 = -1;
    std::snprintf(rec.depvar, sizeof rec.depvar, "%s", r.depname);
    rec.hascons_model = r.constant;
    rec.nonfweight = wgt.weclause && wgt.wgttype != wgt_fweight ? 1 : 0;
    if (!vecstor("mns", X.data() + at(1, 0), lo, hi) || !vecstor("xTy", X.data(), lo, hi)) return fail();
    // The model block before inversion, moved to rows and columns 0..k-1.
    std::vector<double> XX(static_cast<std::size_t>(k) * static_cast<std::size_t>(k));
    // L needs both the inverse and the original matrix, and the sweep works in place, so the
    // original is kept here.
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) XX[static_cast<std::size_t>(i) * k + j] = X[at(lo + i, lo + j)];
    if (brk()) return fail();
    if (const int rc = ano_sweep(X.data(), lo, hi); rc) return rc == 909 ? (ab_est(0), 909) : fail();
    // What is stored is the inverse itself, not multiplied by a residual variance. anotest counts
    // on this and divides by mse on its own.
    if (k > 0 && !symatstor("VCE", X.data(), lo, hi)) return fail();
    // L = (X'X)-(X'X), rows in parallel, each element summed in increasing m.
    // The inverse is zero in the rows and columns of dropped columns, so
    // those rows of L are zero and the kept block is the identity; only the
    // kept rows of the dropped columns take products.
    std::vector<double> V(static_cast<std::size_t>(k) * static_cast<std::size_t>(k));
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) V[static_cast<std::size_t>(i) * k + j] = X[at(lo + i, lo + j)];
    std::vector<int> dropped;
    for (int j = 0; j < k; ++j)
        if (V[static_cast<std::size_t>(j) * k + j] == 0.0) dropped.push_back(j);
    // L reuses the storage of X to avoid another matsize square. From here on the caller's design
    // matrix is gone, and V and XX hold what is still needed.
    std::vector<double>& L = X;
    std::fill(L.begin(), L.end(), 0.0);
    rows_smp(k, [&](int i) {
        const double* a = V.data() + static_cast<std::size_t>(i) * k;
        if (a[i] == 0.0) return;
        L[at(i, i)] = 1.0;
        // XX is symmetric, so its row j serves as column j. Take XX with rows (4,2,2), (2,2,0),
        // (2,0,2) and the last column dropped. The inverse of the kept block has rows (0.5,-0.5)
        // and (-0.5,1), and times (2,0) it gives 1 and -1. L then has rows (1,0,1), (0,1,-1) and
        // zeros.
        for (const int j : dropped) {
            const double* b = XX.data() + static_cast<std::size_t>(j) * k;
            double s = 0;
            for (int m = 0; m < k; ++m)
                if (a[m] != 0.0) s += a[m] * b[m];
            L[at(i, j)] = s;
        }
    });
    if (brk()) return fail();
    // Rounding turns tiny residues into exact zeros before the sparse store. anohypo and its
    // nonzero lists compare with exactly 0.0, so leftovers would count as real entries.
    clean_smp(L.data(), k - 1);
    if (brk()) return fail();
    if (k > 0 && !matstorx("L", kMatSparse, L.data(), memlimits.matsize, 0, k - 1, 0, k - 1)) return fail();
    if (!dmsave2("regress", kDmEstResult, k, kUsbPa, &rec, sizeof rec)) return fail();
    return 0;
}

// --- hypotheses ------------------------------------------------------------------------------

template <class R>
int anohypo(const R& r, const anotdf& set, std::vector<double>& H, int* p) {
    *p = 0;
    H.clear();
    // The hypothesis of an earlier test is removed first, so a failure further down does not leave
    // it in place as if it belonged to this set.
    rmobj(ano_hname(r));
    std::vector<double> L;
    int d = 0, dr = 0;
    if (!ano_loadmat(ano_lname(r), kDmEstResult, L, &dr, &d)) return error(301);
    if (d > memlimits.matsize) return error(908);
    std::vector<int> q, o;
    if (const int rc = anosettv(r, set, q, o); rc) return rc;
    auto zero = [&](int row) {
        for (int j = 0; j < d; ++j)
            if (!(L[static_cast<std::size_t>(row) * d + j] == 0.0)) return false;
        return true;
    };
    // Zero rows belong to dropped columns and carry no hypothesis. If no row of the term is left,
    // p stays 0, no matrix is stored, and anotest reports missing values with 0 degrees of
    // freedom.
    q.erase(std::remove_if(q.begin(), q.end(), zero), q.end());
    o.erase(std::remove_if(o.begin(), o.end(), zero), o.end());
    const int np = static_cast<int>(q.size()), nc = static_cast<int>(o.size());
    auto Lrow = [&](int row) { return L.data() + static_cast<std::size_t>(row) * d; };
    H.assign(static_cast<std::size_t>(np) * static_cast<std::size_t>(d), 0.0);
    // When no term contains the set, its rows of L are already the hypothesis and are copied as
    // they are.
    if (nc == 0) {
        for (int i = 0; i < np; ++i) std::copy(Lrow(q[static_cast<std::size_t>(i)]), Lrow(q[static_cast<std::size_t>(i)]) + d, H.begin() + static_cast<std::ptrdiff_t>(i) * d);
    } else {
        // Projects the rows of the term off the space of the containing rows: H = Lt - Lt Lo' (Lo
        // Lo')- Lo. With Lt = (1,1,0) and Lo = (0,1,0), the Gram matrix is 1, Cc is (0,1,0), Ac is
        // 1, and H becomes (1,0,0).
        if (nc > memlimits.matsize || np > memlimits.matsize) return error(908);
        std::vector<std::vector<int>> nzo(static_cast<std::size_t>(nc));
        for (int i = 0; i < nc; ++i)
            for (int j = 0; j < d; ++j)
                if (Lrow(o[static_cast<std::size_t>(i)])[j] != 0.0) nzo[static_cast<std::size_t>(i)].push_back(j);
        // Region 1: the Gram matrix of the containing rows.
        std::vector<double> W;
        if (const int rc = alloc_work(W); rc) return rc;
        rows_smp(nc, [&](int i) {
            const double* a = Lrow(o[static_cast<std::size_t>(i)]);
            for (int j = i; j < nc; ++j) {
                const double* b = Lrow(o[static_cast<std::size_t>(j)]);
                double s = 0;
                // Positions where row i is zero add nothing to the product, so the nonzero list of
                // one of the two rows is enough. Only the upper triangle is filled before matrin.
                for (const int m : nzo[static_cast<std::size_t>(i)]) s += a[m] * b[m];
                W[at(i, j)] = s;
            }
        });
        if (brk()) return brk();
        if (const int rc = matrin(W.data(), 0, nc - 1, -1); rc) return rc;
        // Region 2: Cc = C- Lo.
        std::vector<double> Cc(static_cast<std::size_t>(nc) * static_cast<std::size_t>(d), 0.0);
        rows_smp(nc, [&](int i) {
            double* c = Cc.data() + static_cast<std::size_t>(i) * d;
            for (int j = 0; j < nc; ++j) {
                const double g = W[at(i, j)];
                // Containing rows that depend on others are allowed for by the generalized
                // inverse, and its zero elements are skipped here.
                if (g == 0.0) continue;
                const double* b = Lrow(o[static_cast<std::size_t>(j)]);
                for (const int m : nzo[static_cast<std::size_t>(j)]) c[m] += g * b[m];
            }
        });
        if (brk()) return brk();
        // Ac = Lt Lo', then region 3: H = Lt - Ac Cc.
        std::vector<double> Ac(static_cast<std::size_t>(np) * static_cast<std::size_t>(nc), 0.0);
        for (int i = 0; i < np; ++i) {
            if (brk()) return brk();
            const double* a = Lrow(q[static_cast<std::size_t>(i)]);
            for (int j = 0; j < nc; ++j) {
                const double* b = Lrow(o[static_cast<std::size_t>(j)]);
                double s = 0;
                for (const int m : nzo[static_cast<std::size_t>(j)]) s += a[m] * b[m];
                Ac[static_cast<std::size_t>(i) * nc + j] = s;
            }
        }
        // Each row has its own buffer t, so that shares running side by side do not mix their
        // sums.
        rows_smp(np, [&](int i) {
            std::vector<double> t(static_cast<std::size_t>(d), 0.0);
            for (int j = 0; j < nc; ++j) {
                const double g = Ac[static_cast<std::size_t>(i) * nc + j];
                if (g == 0.0) continue;
                const double* c = Cc.data() + static_cast<std::size_t>(j) * d;
                for (int m = 0; m < d; ++m) t[static_cast<std::size_t>(m)] += g * c[m];
            }
            const double* a = Lrow(q[static_cast<std::size_t>(i)]);
            double* h = H.data() + static_cast<std::size_t>(i) * d;
            for (int m = 0; m < d; ++m) h[m] = a[m] - t[static_cast<std::size_t>(m)];
        });
        if (brk()) return brk();
    }
    *p = np;
    if (np > 0 && !matstorx(ano_hname(r), kMatSparse, H.data(), d, 0, np - 1, 0, d - 1)) return ab_est(0);
    return 0;
}

int anotest(const std::vector<double>& H, int p, double* ss, double* F, int* df, double mse) {
    *ss = *F = stmissing;
    *df = 0;
    // An empty hypothesis is not an error: the sum of squares and F stay missing and df stays 0.
    if (p == 0) return brk();
    std::vector<double> b, V;
    int br = 0, k = 0, vr = 0, vc = 0;
    // H must have as many columns as _b has coefficients, in the same order, because k is used
    // below as the stride of H and of VCE.
    if (!ano_loadmat("_b", kDmEstResult, b, &br, &k) || !ano_loadmat("VCE", kDmEstResult, V, &vr, &vc)) return error(301);
    if (p > memlimits.matsize || k > memlimits.matsize) return error(908);
    const auto nz = nonzeros(H, p, k);
    std::vector<double> W;
    if (const int rc = alloc_work(W); rc) return rc;
    // Z = H VCE H', the upper triangle by rows.
    rows_smp(p, [&](int i) {
        std::vector<double> t(static_cast<std::size_t>(k), 0.0);
        const double* h = H.data() + static_cast<std::size_t>(i) * k;
        // t is VCE times row i of H, with the symmetry of VCE used to read it by rows. The inner
        // products with rows 0 to i then fill column i of the upper triangle, so no two values of
        // i write to the same element.
        for (int j = 0; j < k; ++j) {
            double s = 0;
            for (const int m : nz[static_cast<std::size_t>(i)]) s += h[m] * V[static_cast<std::size_t>(j) * k + m];
            t[static_cast<std::size_t>(j)] = s;
        }
        for (int j = 0; j <= i; ++j) {
            const double* g = H.data() + static_cast<std::size_t>(j) * k;
            double s = 0;
            for (const int m : nz[static_cast<std::size_t>(j)]) s += t[static_cast<std::size_t>(m)] * g[m];
            W[at(j, i)] = s;
        }
    });
    if (brk()) return brk();
    std::vector<double> dv(static_cast<std::size_t>(p));
    for (int i = 0; i < p; ++i) {
        double s = 0;
        for (const int m : nz[static_cast<std::size_t>(i)]) s += H[static_cast<std::size_t>(i) * k + m] * b[static_cast<std::size_t>(m)];
        // dv is H b, the estimated value of each row of the hypothesis.
        dv[static_cast<std::size_t>(i)] = s;
    }
    if (const int rc = matrin(W.data(), 0, p - 1, -1); rc) return rc;
    int q = 0;
    // The degrees of freedom are the rows that survive the inversion, not p. Redundant rows come
    // back with a zero diagonal and do not count.
    for (int i = 0; i < p; ++i)
        if (W[at(i, i)] != 0.0) ++q;
    if (q > 0) {
        double s = 0, s2 = 0;
        for (int i = 0; i < p; ++i) {
            // The sum of squares is dv' Z- dv, read from the diagonal and the upper triangle,
            // which counts twice. With H = (1,-1), b = (3,1) and a VCE of 0.5 on the diagonal, Z
            // is 1 and dv is 2, so the sum is 4 with 1 degree of freedom. An mse of 2 gives F = 2,
            // and an mse of 0 leaves F missing.
            s += dv[static_cast<std::size_t>(i)] * dv[static_cast<std::size_t>(i)] * W[at(i, i)];
            for (int j = i + 1; j < p; ++j) s2 += dv[static_cast<std::size_t>(i)] * dv[static_cast<std::size_t>(j)] * W[at(i, j)];
        }
        *ss = s + 2 * s2;
        *df = q;
        *F = mse > 0 ? *ss / (mse * q) : stmissing;
    }
    return brk();
}

// --- coefficient references --------------------------------------------------------------

namespace {

// The names, constant flag and terms of a saved record as the look-up of
// _b[a[2]*b[1]] reads them.
template <class R>
void usb_fill(const R& r, usbmodel* m) {
    m->names = ano_names(r, true);
    m->hascons = r.constant != 0;
    m->terms.clear();
    for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off)) {
        const termview t{r.termlist.data() + off};
        usbterm term;
        // Variables are counted from 0 in the term list and from 1 in the look-up model, hence the
        // + 1.
        for (int i = 0; i < t.nvar(); ++i) term.vars.push_back(static_cast<std::int16_t>(t.var(i) + 1));
        for (int c = 0; c < t.ncell(); ++c) {
            usbcombo combo;
            // The position handed on is the design column itself, with the dependent variables
            // still counted in it, unlike the positions of anosettv.
            combo.pos = t.col(c);
            for (int i = 0; i < t.nvar(); ++i) combo.levels.push_back(static_cast<std::int16_t>(t.level(c, i)));
            term.combos.push_back(std::move(combo));
        }
        m->terms.push_back(std::move(term));
    }
}

}  // namespace

// Fills m from the saved record of the class, 2 for anova and 9 for manova. It returns false for
// other classes or when the record cannot be loaded, and m is then not changed. For anova ndep is
// set to 0, not 1.
bool ano_usb_model(int cls, usbmodel* m) {
    if (cls == 2) {
        const auto r = malloc_and_load_anova_struct();
        if (!r) return false;
        usb_fill(*r, m);
        m->ndep = 0;
        return true;
    }
    if (cls == 9) {
        const auto r = malloc_and_load_manova_struct();
        if (!r) return false;
        usb_fill(*r, m);
        m->ndep = r->ndeps;
        return true;
    }
    return false;
}

// The templates are defined in this source file, so other files can link only to the versions
// instantiated here. A further template used elsewhere needs its line in this list, with the
// signature matching its declaration.
#define TV_ANO_TWINS(R)                                          \
    template void ano_set_errterm(R&, int, std::int32_t);        \
    template int anogettermnum(const R&, int);                   \
    template int gettermptr(const R&, int);                      \
    template std::vector<std::string> ano_names(const R&, bool); \
    template void anosett(const R&, int, anotdf&);               \
    template int compterm(const R&, int, const anotdf&);         \
    template int anoverit(const R&, anotdf&);                    \
    template int anonumb(R&);                                    \
    template int anorptlv(const R&, bool);                       \
    template int anormat(R&, std::vector<double>&);              \
    template int anohypo(const R&, const anotdf&, std::vector<double>&, int*);
TV_ANO_TWINS(anovadf)
TV_ANO_TWINS(manovadf)
#undef TV_ANO_TWINS

}  // namespace talvo
