// Nice axis scales. The numeric scale tries several tick counts, each with
// the interval choice of CACM Algorithm 463 (steps of 1, 2, 5, 10 and 20
// times a power of ten), trims empty end intervals and keeps the trial of
// least penalty. The time scale scores candidate ranges in the axis unit
// and every coarser unit. Registers nothing (the commands are in
// natscale_cmds.cpp).
#include "engine/graph/natscale.h"

#include <algorithm>
#include <cmath>

#include "engine/expr/expr_tables.h"
#include "engine/statfn/numutil.h"

namespace talvo {

namespace {

// Chooses axis ends and ticks by making many trial scales and keeping the one with the lowest
// score. For numbers, natscale2 runs setsca for a series of tick counts, and setsca takes its
// steps from al463 and rates them with penalty. For dates, tsnatscale2 calls cycle_units for a
// series of tick counts; that converts the range to the axis unit and coarser ones, rates shifted
// ends with tsScore and brings the winner back to the axis unit. Yearly dates go through natscale2
// as plain numbers.
constexpr double kTol = 2e-12;
// al463 enters the table at one of the first four entries; 20 is reached only by moving on from a
// step that proved too small.
constexpr double kMult[5] = {1, 2, 5, 10, 20};

bool ismiss(double x) { return !(x < stmissing); }

int wanted_ticks(int n) { return n <= 0 ? 5 : std::min(n, 10000); }

struct scaledf {
    double min = 0, max = 0, step = 0, score = 0;
    int count = 0;
};

// Distances are counted in intervals of (hi - lo) / n, and an end that leaves data outside weighs
// about double. For data 3 to 97, n = 5 and six ticks from 0 to 100 the result is about 0.23, of
// which 0.12 is for the extra tick.
double penalty(double lo, double hi, int n, double min, double max, int count) {
    const double wl = min > lo ? 0.67 : 0.33;
    const double wh = hi > max ? 0.67 : 0.33;
    return wl * std::fabs((min - lo) * n / (hi - lo)) + wh * std::fabs((max - hi) * n / (hi - lo)) +
           0.12 * std::abs(count - n);
}

// One trial with t ticks: the interval choice, then trimming of empty end
// intervals while that lowers the penalty.
scaledf setsca(double lo, double hi, int t, int n) {
    scaledf s;
    al463(lo, hi, t, kTol, &s.min, &s.max, &s.step);
    s.count = t;
    s.score = penalty(lo, hi, n, s.min, s.max, s.count);
    // The low end is trimmed first, then the high end, and neither loop goes below three ticks.
    while (s.count > 3) {
        const double sc = penalty(lo, hi, n, s.min + s.step, s.max, s.count - 1);
        if (!(sc < s.score)) break;
        s.min += s.step;
        --s.count;
        s.score = sc;
    }
    while (s.count > 3) {
        const double sc = penalty(lo, hi, n, s.min, s.max - s.step, s.count - 1);
        if (!(sc < s.score)) break;
        s.max -= s.step;
        --s.count;
        s.score = sc;
    }
    return s;
}

// --- time scale ---------------------------------------------------------------------

struct tscanddf {
    int unit = kTsDaily;
    double lo = 0, hi = 0, span = 0, score = stmissing;
    int count = 0;
    // Holds one of two forms: a step in values[0] with values[1] missing, or the ticks themselves,
    // with missing values after the last.
    double values[kTsMaxValues];
    tscanddf() { std::fill(values, values + kTsMaxValues, stmissing); }
};

double dayof(int unit, double v) {
    switch (unit) {
    case kTsWeekly: return dofweek(v);
    case kTsMonthly: return dofmonth(v);
    case kTsQuarterly: return dofquarter(v);
    case kTsHalfyearly: return dofhalfyear(v);
    // Half-years are counted from 1960, so 1961 becomes half-year 2.
    case kTsYearly: return dofhalfyear((v - 1960) * 2);
    default: return v;
    }
}

double periodof(int unit, double day) {
    switch (unit) {
    case kTsWeekly: return weekofd(day);
    case kTsMonthly: return monthofd(day);
    case kTsQuarterly: return quarterofd(day);
    case kTsHalfyearly: return halfyearofd(day);
    default: return day;
    }
}

void convert_date(tscanddf* c, int to) {
    const int from = c->unit;
    // Saved first because lo and the step are overwritten below while the tick list still needs
    // the old ones.
    const double oldlo = c->lo, oldstep = c->values[0];
    c->lo = std::floor(convert_scalar_date(from, to, c->lo));
    c->hi = std::floor(convert_scalar_date(from, to, c->hi));
    c->span = std::fabs(std::trunc(c->hi - c->lo));
    // Periods differ in length when counted in days or weeks, so going to those units lists each
    // tick; otherwise one even step over count - 1 intervals is enough.
    if (from < to || (to != kTsDaily && to != kTsWeekly)) {
        c->values[0] = c->span / (c->count - 1);
        c->values[1] = stmissing;
    } else {
        const int m = std::min(c->count, kTsMaxValues);
        for (int i = 0; i < m; ++i)
            c->values[i] = ismiss(oldstep) ? stmissing : convert_scalar_date(from, to, oldlo + i * oldstep);
        for (int i = std::max(m, 0); i < kTsMaxValues; ++i) c->values[i] = stmissing;
    }
    c->unit = to;
}

// The 0.1 is added before callers square the result: a distance of 1 costs 1.21, while 0 costs
// nothing.
double tf(double x) { return x > 0.001 ? x + 0.1 : x; }

double within(double v, int mod) {
    const double t = std::trunc(v < 0 ? v - 1 : v);
    return std::fmod(t, mod);
}

double halfof(double v) { return std::fmod(std::trunc(v < 0 ? -(v + 1) : v), 2); }

double tsScore(const tscanddf& c, int U, double lo, double hi, int n, double g, double h) {
    const int cnt = c.count;
    const double M = std::fabs(std::trunc(hi - lo));
    const double d = convert_scalar_date(c.unit, U, c.lo);
    const double r = convert_scalar_date(c.unit, U, c.hi);
    double score = std::pow(tf(std::abs(n - cnt)), 2);
    if (c.lo != g) score += std::pow(tf(std::fabs(std::trunc(g - c.lo))), 2);
    if (c.hi != h) score += std::pow(tf(std::fabs(std::trunc(h - c.hi))), 2);
    // An end off by more than a tenth of the data range costs the whole distance; a smaller gap
    // costs nothing here.
    if (const double x = std::fabs(std::trunc(d - lo)); x > 0.1 * M) score += x;
    if (const double x = std::fabs(std::trunc(r - hi)); x > 0.1 * M) score += x;
    const double step = c.values[0];
    // Large enough to push a step that is not a whole number of periods behind nearly any
    // candidate with a whole one.
    if ((step - std::trunc(step)) * 100 > 0) score += 57000;
    // A range from 4 to 8 has five periods, so five ticks pass and six are charged.
    if (cnt >= (c.hi - c.lo) + 2) score += 2000;
    // Rates the unit by how many of its periods fit the range. For 90 days and n = 5, months give
    // 3 and cost 4, weeks give 12.9 and cost 14, days cost 162.
    auto D = [&](double q) { score += std::ceil(1.9 * std::fabs(std::trunc(q - n))); };
    const int u = c.unit;
    switch (U) {
    case kTsDaily:
        if (cnt > 200) score += 5000;
        if (u == kTsDaily) D(M);
        else if (u == kTsWeekly) D(M / 7);
        else if (u == kTsMonthly) D(M / 30);
        else if (u == kTsQuarterly) D(M / 61);
        else if (u == kTsHalfyearly) D(M / 182);
        else if (u == kTsYearly) D(M / 365);
        break;
    case kTsWeekly:
        if (u == kTsWeekly) D(M);
        else if (u == kTsMonthly) D(M * 0.25);
        else if (u == kTsQuarterly) D(M / 13);
        else if (u == kTsHalfyearly) D(M / 26);
        else if (u == kTsYearly) D(M / 52);
        break;
    case kTsMonthly:
        if (u == kTsMonthly) {
            // Ends at different places in the year cost 2, or 0.1 once more than 12 ticks are
            // wanted.
            if (within(d, 12) != within(r, 12)) score += n > 12 ? 0.1 : 2;
            D(M);
        } else if (u == kTsQuarterly) {
            D(M / 3);
        } else if (u == kTsHalfyearly) {
            D(M / 6);
        } else if (u == kTsYearly) {
            D(M / 12);
        }
        break;
    case kTsQuarterly:
        if (u == kTsQuarterly || u == kTsHalfyearly) {
            if (within(d, 4) != within(r, 4)) score += cnt > 4 ? 0.1 : 5;
            D(u == kTsQuarterly ? M : M / 6);
        } else if (u == kTsYearly) {
            D(M / 12);
        }
        break;
    case kTsHalfyearly:
        if (u == kTsHalfyearly) {
            if (halfof(d) != halfof(r)) score += 1;
            D(M);
        } else if (u == kTsYearly) {
            D(M / 12);
        }
        break;
    case kTsYearly:
        if (u == kTsYearly) D(M);
        break;
    default: score += 10000;
    }
    return score;
}

void keep_if_best(const tscanddf& w, tscanddf* best) {
    // A tie goes to the later candidate, and a missing best score accepts whatever comes first.
    if (w.score <= best->score || ismiss(best->score)) *best = w;
}

void cycle_units(double lo, double hi, int U, int t, int n, tscanddf* work, tscanddf* best) {
    // Doubling steps to the next coarser unit and relies on the unit codes being spaced that way.
    for (int u = U; u <= kTsYearly; u *= 2) {
        // convert_date changed the unit and the ends in the previous round, so they are set
        // afresh.
        work->unit = U;
        work->lo = lo;
        work->hi = hi;
        work->count = t;
        convert_date(work, u);
        const double g = work->lo, h = work->hi;
        work->score = stmissing;
        if (u == kTsYearly) {
            double mn = 0, mx = 0, st = 0;
            work->count = natscale2(t, &mn, &mx, &st, g, h);
            work->lo = mn;
            work->hi = mx;
            work->values[0] = st;
            work->values[1] = stmissing;
            work->span = std::fabs(std::trunc(mx - mn));
            work->score = tsScore(*work, U, lo, hi, n, g, h);
            keep_if_best(*work, best);
        } else {
            work->count = t;
            // Both ends move from 3 periods below to 2 above their floored values, 36 candidates
            // in all.
            for (double l = g - 3; l <= g + 2; ++l)
                for (double r = h - 3; r <= h + 2; ++r) {
                    work->lo = l;
                    work->hi = r;
                    work->values[1] = stmissing;
                    work->span = std::fabs(std::trunc(r - l));
                    work->values[0] = work->span / (t - 1);
                    work->score = tsScore(*work, U, lo, hi, n, g, h);
                    keep_if_best(*work, best);
                }
        }
    }
    // best is back in the axis unit when the call ends but keeps the score from the unit it was
    // found in, and the next tick count competes with that.
    if (best->unit != U) {
        convert_date(best, U);
    } else if (U == kTsDaily && ismiss(best->values[1]) && !ismiss(best->values[0])) {
        // Daily results are handed out as listed ticks, so a step is expanded here.
        const double step = best->values[0];
        const int m = std::min(best->count, kTsMaxValues);
        for (int i = 0; i < m; ++i) best->values[i] = best->lo + i * step;
        if (m < kTsMaxValues) best->values[m] = stmissing;
    }
}

}  // namespace

// The interval choice for count ticks over lo..hi.
void al463(double lo, double hi, int count, double tol, double* outmin, double* outmax, double* outstep) {
    const double a = (hi - lo) / count;
    double e = std::trunc(std::log10(a));
    // trunc rounds towards zero, so below 1 the exponent needs one less: a = 0.05 gives e = -2, b
    // = 0.01 and f = 5.
    if (a < 1) e -= 1;
    const double b = std::pow(10.0, e);
    const double f = a / b;
    int i = 3;
    for (int k = 0; k < 3; ++k)
        if (f < kMult[k] + tol) {
            i = k;
            break;
        }
    double step = 0, m1 = 0, m2 = 0;
    // Moves to a larger step while the multiples enclosing the data need more than count ticks.
    // For 3 to 97 and count 6 the step 20 gives 0 to 100 and fits; for count 5 the same step needs
    // six ticks, so 50 is taken.
    for (;; ++i) {
        step = kMult[i] * b;
        const double ql = lo / step, qh = hi / step;
        m1 = std::trunc(ql);
        if (ql < 0) m1 -= 1;
        // Snaps an end lying on a multiple up to rounding error, so that no empty interval is
        // added there; the upper end gets the same treatment.
        if (std::fabs(1 + m1 - ql) < tol) m1 += 1;
        m2 = qh < -1 ? std::trunc(qh) : std::trunc(qh) + 1;
        if (std::fabs(qh + 1 - m2) < tol) m2 -= 1;
        if (m2 - m1 >= count && i < 4) continue;
        break;
    }
    // Spare ticks are shared between the ends: count 5 with step 50 over 0 to 100 leaves k = 1, so
    // the scale runs from -50 to 150.
    const double k = std::trunc((count - (m2 - m1)) / 2);
    const double lower = m1 * step - k * step;
    *outstep = step;
    *outmin = std::min(lo, lower);
    *outmax = std::max(hi, lower + (count - 1) * step);
}

int natscale2(int n, double* min, double* max, double* step, double lo, double hi) {
    n = wanted_ticks(n);
    if (ismiss(lo) || ismiss(hi)) {
        *step = 0;
        *min = *max = !ismiss(lo) ? lo : !ismiss(hi) ? hi : 0;
        return 1;
    }
    if (lo == hi) {
        *step = 0;
        *min = *max = lo;
        return 1;
    }
    // al463 takes the logarithm of the interval width, which has to be positive.
    if (lo > hi) std::swap(lo, hi);
    scaledf best;
    best.score = stmissing;
    for (int t = 2; t <= n + 4; ++t) {
        const scaledf s = setsca(lo, hi, t, n);
        // Trials go up to n + 4 ticks because trimming may shorten them; those still above n + 1
        // are dropped.
        if (s.count > n + 1) continue;
        if (s.score <= best.score) best = s;
    }
    *min = best.min;
    *max = best.max;
    *step = best.step;
    return best.count;
}

double convert_scalar_date(int from, int to, double v) {
    if (from == to) return v;
    const double day = dayof(from, v);
    switch (to) {
    case kTsWeekly:
    case kTsMonthly:
    case kTsQuarterly:
    case kTsHalfyearly: {
        const double p = periodof(to, day);
        // Towards a coarser unit the elapsed share of the period is added: day 45, 15 February
        // 1960, is month 1 + 14 / 29, about 1.48.
        if (to > from && day != 0) {
            const double first = dayof(to, p);
            return p + (day - first) / (dayof(to, p + 1) - first);
        }
        return p;
    }
    // Years come in halves, so a day in the second half of 1961 gives 1961.5.
    case kTsYearly: return halfyearofd(day) * 0.5 + 1960;
    default: return day;
    }
}

int tsnatscale2(int n, double* min, double* max, int unit, double* values, double lo, double hi) {
    n = wanted_ticks(n);
    std::fill(values, values + kTsMaxValues, stmissing);
    if (ismiss(lo) || ismiss(hi) || lo == hi) {
        values[0] = 0;
        *min = *max = !ismiss(lo) ? lo : !ismiss(hi) ? hi : 0;
        return 1;
    }
    if (lo > hi) std::swap(lo, hi);
    if (unit == kTsYearly) {
        double step = 0;
        const int count = natscale2(n, min, max, &step, lo, hi);
        // A step below one year is not accepted, and the search below replaces the result.
        if (step >= 1) {
            values[0] = step;
            return count;
        }
    }
    tscanddf work, best;
    // Keeping t below kTsMaxValues leaves room for a missing value after the last tick.
    for (int t = 2; t <= n + 4 && t < kTsMaxValues; ++t) cycle_units(lo, hi, unit, t, n, &work, &best);
    *min = best.lo;
    *max = best.hi;
    std::copy(best.values, best.values + kTsMaxValues, values);
    return best.count;
}

void gdinatscale(double* min, double* max, int* n, double* step) {
    // With one tick or fewer asked for, the range stays as it is, with a tick at each end.
    if (*n > 1) {
        *n = natscale2(*n, min, max, step, *min, *max);
    } else {
        *n = 2;
        *step = *max - *min;
    }
}

// The data range comes in through min and max, which are overwritten with the axis ends. An
// unknown unit letter returns -1 with nothing changed.
int gditsnatscale(double* min, double* max, int* n, char unit, double* values) {
    int u = 0;
    switch (unit) {
    case 'd': u = kTsDaily; break;
    case 'w': u = kTsWeekly; break;
    case 'm': u = kTsMonthly; break;
    case 'q': u = kTsQuarterly; break;
    case 'h': u = kTsHalfyearly; break;
    case 'y': u = kTsYearly; break;
    default: return -1;
    }
    *n = tsnatscale2(*n, min, max, u, values, *min, *max);
    return 0;
}

}  // namespace talvo
