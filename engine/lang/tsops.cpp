// Time-series operators: normalising operator texts into recipes, the
// recipe store of the current command, the time context, the search for
// the observation k periods away, operated values (serial and
// parallel-safe), display names, making operated elements real, and the
// tsrevar command.
#include "engine/core/base/breakflags.h"
#include "engine/lang/tsops.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/chars.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/results.h"
#include "engine/core/base/safemalloc.h"
#include "engine/core/base/worksplit.h"
#include "engine/data/dataset.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/scratch_pool.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/varlist.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

// Attached slots hold pointers into recipeheap. The array has a fixed size and never moves, so
// those pointers stay good while later recipes are added. Resetting recipeheap_next lets the next
// list overwrite the entries.
rcpstoredf rcpstore{};
// Until rcpxeqinit succeeds the time variable is 0, which is no variable number, so shifts and
// differences must not be evaluated before it.
rcpctxdf rcpctx{0, 0, 1.0};

namespace {

// Scratch of the serial evaluators: the place findtime_c compares with, and
// the recipe and variable rcpdiff and rcpdiffd work on.
double desiredt = 0.0;
// These four make rcpxeq, findtime and their steps unfit for parallel regions. Each evaluation
// overwrites them, and the _smp functions carry the same values as arguments instead.
double desiredi = 0.0;
const recipedf* therecipe = nullptr;
std::int32_t thei = 0;

constexpr std::int64_t kMaxLag = 2147483647;   // largest net lag or lead
constexpr std::size_t kOpTextMax = 240;        // operator texts this long are refused
// The limit counts the NUL: a canonical text has at most 19 characters, so it fits the 20-byte
// buffer that rcpparsevar fills.
constexpr std::size_t kCanonMax = 20;          // canonical texts must be shorter
constexpr std::size_t kTsrevarMark = 54;       // longest "tsrevar" mark, NUL included
constexpr int kSmpThreshold = 100;

double dot() { return misval_code(0); }
// Tests against the `.` code from above, so any code that compares higher than `.` counts as
// missing too.
bool miss(double x) { return x >= misval_code(0); }

// Prints through one of the operator messages without disturbing the
// output level of the caller.
template <class Msg>
int report(Msg msg, const char* text) {
    const unsigned char old = outlevs.c_outlev;
    const int rc = msg(text);
    outlevs.c_outlev = old;
    return rc;
}

// The normaliser; messages only when noisy. 0, 198 or 1000.
int normalize(recipedf* r, const char* typed, bool noisy) {
    // The text may be rcpstr's own buffer, which the length check reuses.
    const std::string keep = typed;
    const char* text = keep.c_str();
    *r = recipedf{};
    std::string work;
    // Dropping periods and blanks joins the pieces before parsing: "L2.D" is read as "L2D", and "L
    // 2" as "L2".
    for (const char* p = text; *p != '\0'; ++p)
        if (*p != '.' && *p != ' ') work += *p;
    const auto invalid = [&] { return noisy ? report(rcpinvalid, text) : 198; };

    std::int64_t lag = 0, dorder = 0;
    // Each pass takes one letter of either case and its number. On an error *r may already hold
    // seasonal lags, while lag and dorder are still 0, so callers must go by the return code and
    // not use the recipe.
    for (const char* p = work.c_str(); *p != '\0';) {
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(*p++)));
        std::int64_t n = 0;
        p = getnextnumb(&n, p);
        if (p == nullptr) return invalid();
        switch (letter) {
        case 'l':
        case 'f':
            // Sums in 64 bits: a net shift beyond the 32-bit range is refused.
            lag += letter == 'l' ? n : -n;
            // Tested after each letter, so an excess is refused even if a later letter would bring
            // the sum back. L and F cancel: "L3F" gives 2, "LF" gives 0, and "L-2" gives -2, the
            // same recipe as "F2".
            if (lag > kMaxLag || lag < -kMaxLag) return invalid();
            break;
        case 'd':
            if (n < 0) return invalid();
            // D orders add up, so "D2D" is order 3, and "D0" adds nothing.
            dorder += n;
            if (dorder > kMaxDOrder) return noisy ? report(rcpdtoobig, text) : 198;
            break;
        case 's': {
            if (n < 0) return invalid();
            // Must come before the insertion below, because seas has room for kMaxSeasonal entries
            // only.
            if (r->nseas >= kMaxSeasonal) return noisy ? report(rcptoolong, text) : 1000;
            // Insertion sort: larger lags move up one place until n fits. "S12S4" and "S4S12" thus
            // give the same recipe, which lets operator== find them equal and the store keep one
            // copy.
            int k = r->nseas++;
            while (k > 0 && r->seas[k - 1] > n) {
                r->seas[k] = r->seas[k - 1];
                --k;
            }
            r->seas[k] = static_cast<std::int32_t>(n);
            break;
        }
        default:
            return invalid();
        }
    }
    r->lag = static_cast<std::int32_t>(lag);
    r->dorder = static_cast<std::int32_t>(dorder);
    // Few letters with long numbers can reach this limit too: seven times "S12" makes 21
    // characters and is refused, although seven seasonal differences are allowed.
    if (std::strlen(rcpstr(r, 0)) >= kCanonMax) return noisy ? report(rcptoolong, text) : 1000;
    return 0;
}

// The search of findtime over ifin.nobss1 ... ifin.nobss2; cmp(x) tells whether
// observation x lies before (-1), at (0) or after (1) the target.
template <class Cmp>
std::int32_t search(std::int32_t obs, std::int64_t k, Cmp cmp) {
    const std::int64_t first = ifin.nobss1, last = ifin.nobss2;
    if (last < first) return 0;
    // With no gaps or repeats in time the target is exactly k observations away, so this first
    // guess usually ends the search: obs 10 with k = 2 tries observation 8. Clamping keeps the
    // guess inside the searched range.
    const std::int64_t g = std::clamp(static_cast<std::int64_t>(obs) - k, first, last);
    int c = cmp(g);
    if (c == 0) return static_cast<std::int32_t>(g);
    std::int64_t lo = 0, hi = 0;
    // For a lead, a guess past the target means that gaps pulled it too far, so the target can
    // only lie between obs and g. A guess before the target needs further steps forward.
    if (k < 0) {
        if (c < 0) {
            // Step forward by |k| until the target is passed.
            lo = g;
            for (;;) {
                if (lo >= last) return 0;
                // The stride stays |k| (k is negative here, so lo - k moves forward) and the last
                // step is cut to end at last. Reaching last without passing the target means there
                // is no match.
                const std::int64_t next = std::min(lo - k, last);
                c = cmp(next);
                if (c == 0) return static_cast<std::int32_t>(next);
                if (c > 0) {
                    hi = next;
                    break;
                }
                lo = next;
            }
        } else {
            lo = obs;
            hi = g;
        }
    } else {
        // Mirror image for lags. Times 1, 2, 3, 5, 6, 7 with obs 6 and k = 3 look for time 4: the
        // guess is observation 3 (time 3), before the target, so the range to halve is 3 to 6.
        if (c > 0) {
            // Step back by k until the target is passed.
            hi = g;
            for (;;) {
                if (hi <= first) return 0;
                const std::int64_t prev = std::max(hi - k, first);
                c = cmp(prev);
                if (c == 0) return static_cast<std::int32_t>(prev);
                if (c < 0) {
                    lo = prev;
                    break;
                }
                hi = prev;
            }
        } else {
            lo = g;
            hi = obs;
        }
    }
    // The bounds are reversed only when obs lies outside nobss1 ... nobss2 and clamping moved g to
    // its other side.
    if (lo > hi) std::swap(lo, hi);
    for (;;) {
        const std::int64_t mid = (lo + hi) / 2;
        // Neighbouring bounds leave nothing between them, and neither bound is the target. In the
        // example above, mid 4 (time 5) is too late, hi becomes 4, mid is then 3 = lo, and the
        // result is 0.
        if (mid == lo) return 0;
        c = cmp(mid);
        if (c == 0) return static_cast<std::int32_t>(mid);
        if (c < 0)
            lo = mid;
        else
            hi = mid;
    }
}

// Fills variable v with the operated values of src (observations outside
// ifin.nobs1 ... ifin.nobs2 get `.`), each thread storing its own contiguous block.
void fill_operated(int v, const recipedf* r, int src) {
    const std::int64_t n = dataset.nobs;
    const std::int32_t a = ifin.nobs1, b = ifin.nobs2;
    const auto block = [&](std::int64_t lo, std::int64_t hi) {
        for (std::int64_t j = lo; j < hi; ++j) {
            const auto obs = static_cast<std::int32_t>(j + 1);
            // Has to be the _smp form: rcpxeq would make the threads overwrite each other's
            // recipe, variable and search target.
            store(v, obs, obs < a || obs > b ? dot() : rcpxeq_smp(r, src, obs));
        }
    };
    const smpsplitdf s = smp_split(n, kSmpThreshold);
    for_each_share(s, n, [&](int, std::int64_t lo, std::int64_t hi) { block(lo, hi); });
}

// Appends name to out with a blank between names; 1000 (reported) when the
// text would reach the macro length.
int append_name(std::string& out, const char* name) {
    const std::size_t add = (out.empty() ? 0 : 1) + std::strlen(name);
    // Refusing at equality leaves room for the NUL, so the callers can copy size() + 1 bytes into
    // a buffer of macrolen bytes. A refused name leaves out unchanged.
    if (out.size() + add >= static_cast<std::size_t>(curcmd.macrolen)) return error(1000);
    if (!out.empty()) out += ' ';
    out += name;
    return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// normalising and storing

int rcpnormalize(recipedf* recipe, const char* text) {
    if (datastate.sysflag) return normalize(recipe, text, false) != 0 ? 1 : 0;
    return normalize(recipe, text, true);
}

const char* getnextnumb(std::int64_t* work, const char* p) {
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    const char* digits = p;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    // A letter without digits means 1, and a bare minus sign means -1, so "L-" is the same as "F".
    if (p == digits) {
        *work = negative ? -1 : 1;
        return p;
    }
    // More digits than any allowed number has.
    if (p - digits > 24) return nullptr;
    const std::string text(digits, p);
    double x = 0;
    if (cnvstoz(text.c_str(), &x, 0) != 0) return nullptr;
    x = std::round(x);
    // Written as a negated <= so that a NaN is refused as well. The bound also makes the casts to
    // 64 bits exact and keeps the sums in normalize far from overflow.
    if (!(x <= static_cast<double>(kMaxLag))) return nullptr;
    *work = negative ? -static_cast<std::int64_t>(x) : static_cast<std::int64_t>(x);
    return p;
}

char* addnumb(char* buf, std::int64_t n) {
    // 0 and 1 both write nothing. A number of 1 is implied by its letter, and callers for which 0
    // has a meaning must write it themselves, as rcpstr does for seasonal lags.
    if (n >= 2) buf += std::sprintf(buf, "%lld", static_cast<long long>(n));
    *buf = '\0';
    return buf;
}

const char* rcpstr(const recipedf* recipe, int withperiod) {
    // Large enough for any recipe normalize can build, even before its length check: 11 characters
    // for the lag, 3 for "D20", 8 times 11 for the seasonal lags, a period and the NUL make 104.
    static char buf[128];
    buf[0] = '\0';
    if (recipe == nullptr || rcptrivial(*recipe)) return buf;
    char* p = buf;
    if (recipe->lag != 0) {
        *p++ = recipe->lag > 0 ? 'L' : 'F';
        p = addnumb(p, std::abs(static_cast<std::int64_t>(recipe->lag)));
    }
    if (recipe->dorder != 0) {
        *p++ = 'D';
        p = addnumb(p, recipe->dorder);
    }
    for (int k = 0; k < recipe->nseas && k < kMaxSeasonal; ++k) {
        *p++ = 'S';
        // A seasonal lag of 0 keeps its number: "S" alone reads as S1.
        if (recipe->seas[k] == 0) *p++ = '0';
        p = addnumb(p, recipe->seas[k]);
    }
    if (withperiod) *p++ = '.';
    *p = '\0';
    return buf;
}

// Leaves slot->varno alone; rcpattach sets it. When the store is full the slot's old recipe
// pointer stays as it was, so the caller must stop on 1000.
int rcpinsert(rcpslotdf* slot, const recipedf* recipe) {
    if (recipe == nullptr || rcptrivial(*recipe)) {
        slot->recipe = nullptr;
        return 0;
    }
    for (int k = 0; k < rcpstore.recipeheap_next; ++k) {
        if (rcpstore.recipeheap[k] == *recipe) {
            slot->recipe = &rcpstore.recipeheap[k];
            return 0;
        }
    }
    if (rcpstore.recipeheap_next >= kMaxRecipes) {
        spoutat(3, "too many time-series operators\n");
        return 1000;
    }
    rcpstore.recipeheap[rcpstore.recipeheap_next] = *recipe;
    slot->recipe = &rcpstore.recipeheap[rcpstore.recipeheap_next++];
    return 0;
}

int rcpattach(const recipedf* recipe, int i) {
    rcpslotdf& slot = vlist.varlist_rcp[static_cast<std::size_t>(i)];
    // The slot keeps its own copy of the variable number, because rcpfixvarlistvar later replaces
    // varlist_vr[i] by the work variable while the source must still be known.
    slot.varno = vlist.varlist_vr[static_cast<std::size_t>(i)];
    return rcpinsert(&slot, recipe);
}

int rcpfindvar(recipedf* recipe, int* varno, const char* text) {
    *recipe = recipedf{};
    *varno = 0;
    // The last period separates the name, so "L2.D.x" gives the operators "L2.D" and the variable
    // x. Without a period the operator text is empty and the recipe trivial.
    const char* dotp = std::strrchr(text, '.');
    const std::string op = dotp ? std::string(text, dotp) : std::string();
    const char* name = dotp ? dotp + 1 : text;
    if (op.size() >= kOpTextMax) return report(rcptoolong, op.c_str());
    const int v = talvo_findvar(name, 11, 0);
    // A negative result is a negated return code. *varno is set before the operators are parsed,
    // so it may hold a variable even when this function fails.
    if (v < 0) return -v;
    *varno = v;
    return rcpnormalize(recipe, op.c_str());
}

int sysrcpfindvar(recipedf* recipe, int* varno, const char* text) {
    *recipe = recipedf{};
    *varno = 0;
    const char* dotp = std::strrchr(text, '.');
    const std::string op = dotp ? std::string(text, dotp) : std::string();
    const char* name = dotp ? dotp + 1 : text;
    if (op.size() >= kOpTextMax) return 1000;
    const int v = sysfindvar(name);
    if (v == 0) return 111;
    *varno = v;
    // Every failure of normalize becomes 198 here, including a ninth S or an overlong canonical
    // text, which rcpfindvar would return as 1000.
    return normalize(recipe, op.c_str(), false) != 0 ? 198 : 0;
}

int rcpparsevar(char* opout, char* nameout, const char* text) {
    const char* dotp = std::strrchr(text, '.');
    const std::string op = dotp ? std::string(text, dotp) : std::string();
    const char* name = dotp ? dotp + 1 : text;
    if (const int rc = chkname(name, 1); rc != 0) return rc;
    stccpy(nameout, name, kVarNameSize);
    if (op.size() >= kOpTextMax) return report(rcptoolong, op.c_str());
    recipedf r{};
    if (const int rc = rcpnormalize(&r, op.c_str()); rc != 0) return rc;
    // opout becomes "" for a plain name and also for operators that cancel, such as "LF.x".
    // nameout is already filled when an operator error returns earlier.
    stccpy(opout, rcpstr(&r, 0), kCanonMax);
    return 0;
}

// ---------------------------------------------------------------------------
// the time context

int set_rcp_delta() {
    rcpctx.rcp_delta = 1.0;
    const char* p = stcharptr("_dta", "_TSdelta");
    if (p == nullptr) return 0;
    double x = 0;
    // The form !(x > 0) refuses zero, negative numbers and NaN together. rcp_delta then keeps the
    // 1.0 set on entry.
    if (cnvstoz(p, &x, 0) != 0 || !(x > 0) || miss(x)) {
        spoutat(3, "characteristic _dta[_TSdelta] invalid\n");
        return 459;
    }
    rcpctx.rcp_delta = x;
    return 0;
}

int rcpxeqinit() {
    // Cleared first and set only after all checks have passed, so a failed call leaves no time or
    // panel variable from an earlier command.
    rcpctx.rcp_tvar = rcpctx.rcp_ivar = 0;
    rcpctx.rcp_delta = 1.0;
    char tname[66], pname[66];
    charloadshort("_dta", "_TStvar", tname, sizeof tname);
    charloadshort("_dta", "_TSpanel", pname, sizeof pname);
    if (const int rc = set_rcp_delta(); rc != 0) return rc;
    if (tname[0] == '\0') {
        spoutat(3, "time variable not set\n");
        return 111;
    }
    const int t = talvo_findvar(tname, 1, 0);
    if (t < 0) return -t;
    int i = 0;
    if (pname[0] != '\0') {
        i = talvo_findvar(pname, 1, 0);
        if (i < 0) return -i;
    }
    // The sort keys must begin with panel then time, or with time alone when there is no panel;
    // further keys do not matter. The halving in search gives wrong answers on any other order.
    const bool sorted = i != 0 ? dataset.srtlist[0] == i && dataset.srtlist[1] == t : dataset.srtlist[0] == t;
    if (!sorted) return error(5);
    rcpctx.rcp_tvar = t;
    rcpctx.rcp_ivar = i;
    return 0;
}

// ---------------------------------------------------------------------------
// the observation k periods away, and operated values

int findtime_c_smp(std::int32_t obs, double t, double i) {
    // The panel decides before the time, so an observation of another panel can never count as a
    // match, even at the same time.
    if (rcpctx.rcp_ivar != 0) {
        const double p = talvo_data(rcpctx.rcp_ivar, obs);
        if (p < i) return -1;
        if (p > i) return 1;
    }
    const double x = talvo_data(rcpctx.rcp_tvar, obs);
    if (x < t) return -1;
    if (x > t) return 1;
    // Times must agree exactly; there is no tolerance. An observation whose time differs from the
    // target by a rounding error is not found.
    return 0;
}

int findtime_c(std::int32_t obs) { return findtime_c_smp(obs, desiredt, desiredi); }

std::int32_t findtime_smp(std::int32_t obs, std::int64_t k) {
    // No shift returns obs itself even when its time is missing, so "S0" subtracts a value from
    // itself and gives 0 wherever the value is present.
    if (k == 0) return obs;
    const double now = talvo_data(rcpctx.rcp_tvar, obs);
    if (miss(now)) return 0;  // a missing time has no neighbours
    // With a period of 0.25, a time of 2 and k = 2 the target is 1.5; a negative k gives a later
    // time.
    const double t = now - static_cast<double>(k) * rcpctx.rcp_delta;
    const double i = rcpctx.rcp_ivar != 0 ? talvo_data(rcpctx.rcp_ivar, obs) : 0.0;
    return search(obs, k, [&](std::int64_t x) { return findtime_c_smp(static_cast<std::int32_t>(x), t, i); });
}

std::int32_t findtime(std::int32_t obs, std::int64_t k) {
    if (k == 0) return obs;
    const double now = talvo_data(rcpctx.rcp_tvar, obs);
    if (miss(now)) return 0;
    // Both targets must be set before search runs, since findtime_c reads them and takes only the
    // observation.
    desiredt = now - static_cast<double>(k) * rcpctx.rcp_delta;
    desiredi = rcpctx.rcp_ivar != 0 ? talvo_data(rcpctx.rcp_ivar, obs) : 0.0;
    return search(obs, k, [](std::int64_t x) { return findtime_c(static_cast<std::int32_t>(x)); });
}

// Difference of the next lower order here and one period back. For the values 1, 4, 9 in
// successive periods, order 2 at the last is (9 - 4) - (4 - 1) = 2. Each order doubles the calls,
// so kMaxDOrder bounds the work at about a million reads per observation.
double rcpdiffd_smp(int var, std::int32_t obs, int order) {
    if (order <= 0) return talvo_data(var, obs);
    const double a = rcpdiffd_smp(var, obs, order - 1);
    if (miss(a)) return dot();
    // One period back, not one row back: a gap in time makes the result missing instead of a
    // difference across the gap.
    const std::int32_t o = findtime_smp(obs, 1);
    if (o == 0) return dot();
    const double b = rcpdiffd_smp(var, o, order - 1);
    if (miss(b)) return dot();
    return a - b;
}

double rcpdiff_smp(const recipedf* recipe, int var, std::int32_t obs, int depth) {
    // The recursion goes through the seasonal lags first and ends in the simple differences, so
    // "DS12" at t is (x[t] - x[t-1]) - (x[t-12] - x[t-13]).
    if (depth >= recipe->nseas) return rcpdiffd_smp(var, obs, recipe->dorder);
    const double a = rcpdiff_smp(recipe, var, obs, depth + 1);
    if (miss(a)) return dot();
    const std::int32_t o = findtime_smp(obs, recipe->seas[depth]);
    if (o == 0) return dot();
    const double b = rcpdiff_smp(recipe, var, o, depth + 1);
    if (miss(b)) return dot();
    return a - b;
}

double rcpxeq_smp(const recipedf* recipe, int var, std::int32_t obs) {
    if (recipe == nullptr) return talvo_data(var, obs);
    if (recipe->lag != 0) {
        // The net lag moves the observation once and the differences are taken from there: "L2D"
        // at t is x[t-2] - x[t-3].
        obs = findtime_smp(obs, recipe->lag);
        if (obs == 0) return dot();
    }
    return rcpdiff_smp(recipe, var, obs, 0);
}

double rcpdiffd(std::int32_t obs, int order) {
    if (order <= 0) return talvo_data(thei, obs);
    const double a = rcpdiffd(obs, order - 1);
    if (miss(a)) return dot();
    const std::int32_t o = findtime(obs, 1);
    if (o == 0) return dot();
    const double b = rcpdiffd(o, order - 1);
    if (miss(b)) return dot();
    return a - b;
}

double rcpdiff(std::int32_t obs, int depth) {
    if (depth >= therecipe->nseas) return rcpdiffd(obs, therecipe->dorder);
    const double a = rcpdiff(obs, depth + 1);
    if (miss(a)) return dot();
    const std::int32_t o = findtime(obs, therecipe->seas[depth]);
    if (o == 0) return dot();
    const double b = rcpdiff(o, depth + 1);
    if (miss(b)) return dot();
    return a - b;
}

double rcpxeq(const recipedf* recipe, int var, std::int32_t obs) {
    if (recipe == nullptr) return talvo_data(var, obs);
    // rcpdiff and rcpdiffd read these two, so they may only be called after this point. The recipe
    // must stay in place until the value is returned.
    therecipe = recipe;
    thei = var;
    if (recipe->lag != 0) {
        obs = findtime(obs, recipe->lag);
        if (obs == 0) return dot();
    }
    return rcpdiff(obs, 0);
}

double rtalvo_data(int i, std::int32_t obs) {
    const auto k = static_cast<std::size_t>(i);
    // Uses the _smp path, so it does not touch the serial scratch.
    if (const recipedf* r = realrcp(i); r != nullptr) return rcpxeq_smp(r, vlist.varlist_rcp[k].varno, obs);
    return talvo_data(vlist.varlist_vr[k], obs);
}

// ---------------------------------------------------------------------------
// the parsed list

const recipedf* realrcp(int i) {
    // While the store is empty the slots are not read at all, so a pointer left there by an
    // earlier list cannot be taken for a recipe.
    if (rcpstore.recipeheap_next == 0) return nullptr;
    return static_cast<const recipedf*>(vlist.varlist_rcp[static_cast<std::size_t>(i)].recipe);
}

int realvarlist(int i) {
    const auto k = static_cast<std::size_t>(i);
    return realrcp(i) != nullptr ? vlist.varlist_rcp[k].varno : vlist.varlist_vr[k];
}

const char* rcpvarname(const recipedf* recipe, int var) {
    static char buf[160];
    // The text stands in a static buffer shared with realopvarname. A caller that needs the name
    // for longer must copy it, as revarsub_smp does.
    std::snprintf(buf, sizeof buf, "%s%s", rcpstr(recipe, 1), dataset.varlist[var - 1]);
    return buf;
}

const char* realopvarname(int i) { return rcpvarname(realrcp(i), realvarlist(i)); }

unsigned char rcptype(unsigned char type, const recipedf* recipe) {
    // A pure lag or lead only picks an existing value or gives missing, so the type can stay. A
    // difference of two values can exceed the range of a small integer type.
    if (recipe == nullptr || (recipe->dorder == 0 && recipe->nseas == 0)) return type;
    if (type == kTypeByte || type == kTypeInt) return kTypeFloat;
    if (type == kTypeLong) return kTypeDouble;
    return type;
}

int rcpfixvarlistvar(int i) {
    const auto k = static_cast<std::size_t>(i);
    const recipedf* r = realrcp(i);
    if (r == nullptr) return 0;
    const int src = vlist.varlist_rcp[k].varno;
    const int v = addwrkvar(rcptype(dataset.typlist[src - 1], r), 0);
    if (v < 0) return -v;
    std::memcpy(dataset.fmtlist[v - 1], dataset.fmtlist[src - 1], kFmtSize);
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) store(v, j, rcpxeq(r, src, j));
    // Replaced only after all values are stored, so a failure to add the work variable leaves the
    // element as it was.
    vlist.varlist_vr[k] = v;
    return 0;
}

int rcpfixvarlist() {
    if (rcpstore.recipeheap_next == 0) return 0;
    addwrkvar(0, 0);
    for (std::int32_t i = 0; i < vlist.lnvar; ++i) {
        if (realrcp(i) == nullptr) continue;
        if (const int rc = rcpfixvarlistvar(i); rc != 0) return rc;
        // Tested between elements, so a break or an error can leave the earlier elements of the
        // list already replaced.
        if (const std::uint32_t brk = breakflags.stopflag.load(std::memory_order_relaxed); brk != 0) return static_cast<int>(brk);
    }
    return 0;
}

const char* tsabvar(const char* name, int width) {
    static char buf[80];
    if (name[0] == '.') {
        stccpy(buf, name + 1, sizeof buf);
        return buf;
    }
    const char* dotp = std::strchr(name, '.');
    if (dotp == nullptr) {
        stccpy(buf, abvar(name, width), sizeof buf);
        return buf;
    }
    const std::string typed(name, dotp);
    const char* var = dotp + 1;
    recipedf r{};
    std::string op;
    if (normalize(&r, typed.c_str(), false) == 0) {
        op = rcpstr(&r, 0);
        // Operators that cancel, as in "LF.x", are dropped and the name is shortened like a plain
        // one.
        if (op.empty()) {
            stccpy(buf, abvar(var, width), sizeof buf);
            return buf;
        }
    } else {
        // Text that is not a valid operator is shown as typed; from 20 characters on it is cut to
        // 18 and a period.
        op = typed.size() >= kCanonMax ? typed.substr(0, 18) + "." : typed;
    }
    // The 1 is the separating period: width 12 with "L2D" leaves 8 columns for the variable.
    int room = width - static_cast<int>(op.size()) - 1;
    if (room < 5) {
        width = std::max(width, 8);
        room = width - static_cast<int>(op.size()) - 1;
    }
    std::string out;
    if (room < 5) {
        // Too little width: the operator text gives way, ending in a period
        // that also separates it from the variable's five columns.
        out = op.substr(0, static_cast<std::size_t>(std::max(0, width - 6))) + "." + abvar(var, 5);
    } else {
        out = op + "." + abvar(var, std::min(room, 32));
    }
    stccpy(buf, out.c_str(), sizeof buf);
    return buf;
}

// ---------------------------------------------------------------------------
// tsrevar

int revarfind(char* name, const char* operatedname) {
    // The mark is compared with the canonical display name, so "S12S4.x" finds a variable made for
    // "S4S12.x". The lowest-numbered match wins.
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
        int len = 0;
        const chardf* c = charfind(dataset.varlist[v - 1], "tsrevar", &len);
        if (c == nullptr || static_cast<std::size_t>(len) > kTsrevarMark) continue;
        if (std::strcmp(charcontents(c), operatedname) != 0) continue;
        stccpy(name, dataset.varlist[v - 1], kVarNameSize);
        return v;
    }
    return 0;
}

int revarabort(int code) {
    // i_nvar is still the count from before the command, so only variables it added are touched.
    // Without this, a later revarfind could return one of them for an operated name.
    for (std::int32_t v = dataset.i_nvar + 1; v <= dataset.nvar; ++v) charsave(dataset.varlist[v - 1], "tsrevar", "");
    return code;
}

// marks needs nvar + 1 bytes because it is indexed by variable number from 1. The result lists
// each variable once in dataset order, not list order: "D.x L.x x" gives "x".
int revarlist_u(char* buf, unsigned char* marks) {
    std::memset(marks, 0, static_cast<std::size_t>(dataset.nvar) + 1);
    for (std::int32_t i = 0; i < vlist.lnvar; ++i) {
        const int v = realvarlist(i);
        if (v >= 1 && v <= dataset.nvar) marks[v] = 1;
    }
    std::string out;
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
        if (!marks[v]) continue;
        if (const int rc = append_name(out, dataset.varlist[v - 1]); rc != 0) return rc;
    }
    std::memcpy(buf, out.c_str(), out.size() + 1);
    return retval_set_local("varlist", buf);
}

int revarlist(char* buf) {
    auto* marks = static_cast<unsigned char*>(safemalloc(static_cast<std::size_t>(dataset.nvar) + 1));
    if (marks == nullptr) return error(909);
    const int rc = revarlist_u(buf, marks);
    safefree(marks);
    return rc;
}

// Returns one name per element in list order, repeats included. buf is written only when the whole
// list has succeeded.
int revarsub_smp(char* buf) {
    std::string out;
    int rc = 0;
    for (std::int32_t i = 0; i < vlist.lnvar && rc == 0; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const recipedf* r = realrcp(i);
        char name[kVarNameSize];
        if (r == nullptr) {
            stccpy(name, dataset.varlist[vlist.varlist_vr[k] - 1], sizeof name);
        } else {
            const std::string opname = realopvarname(i);
            // Also finds variables made earlier in this same loop, so a repeated "L.x" is computed
            // once and its name listed twice.
            if (revarfind(name, opname.c_str()) == 0) {
                const int src = vlist.varlist_rcp[k].varno;
                char tmp[kTmpvnSize];
                mktmpvn(tmp);
                if ((rc = addvar(tmp, rcptype(dataset.typlist[src - 1], r))) != 0) break;
                // addvar appends, so the new variable is the last one.
                const std::int32_t v = dataset.nvar;
                std::memcpy(dataset.fmtlist[v - 1], dataset.fmtlist[src - 1], kFmtSize);
                fill_operated(v, r, src);
                // Marked only after the values are filled in, since the mark is what lets
                // revarfind reuse the variable.
                if ((rc = charsave(tmp, "tsrevar", opname.c_str())) != 0) break;
                stccpy(name, tmp, sizeof name);
            }
        }
        if ((rc = append_name(out, name)) != 0) break;
        if (breakpending()) rc = 1;
    }
    if (rc != 0) return revarabort(rc);
    std::memcpy(buf, out.c_str(), out.size() + 1);
    // Accepts the new variables: from here on revarabort would no longer reach them. It must
    // therefore follow the last step that can end in revarabort.
    dataset.i_nvar = dataset.nvar;
    return retval_set_local("varlist", buf);
}

}  // namespace talvo
