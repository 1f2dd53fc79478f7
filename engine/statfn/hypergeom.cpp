// Hypergeometric probability and distribution functions, and the expected
// reciprocal count E[1/X | X > 0] under hypergeometric and binomial
// sampling.
#include <cmath>

#include "engine/statfn/sfbase.h"
#include "engine/statfn/statfn.h"

namespace talvo {

namespace {

using sf::miss;

using sf::two53;
// When the side summed nearly exhausts the distribution, the other side is
// summed instead.
constexpr double nearone = 1 - 0x1p-8;

// The probability as an exact running product (`.` when not finite).
double hypergeometricpx(double N, double K, double n, double k) {
    // The first loop builds C(n, k) times the chance of k successes, the second multiplies in the
    // n - k failures. For N = 10, K = 4, n = 3, k = 1 it gives 3 * 4 / 10 = 1.2, then 6/9 and 5/8,
    // so 0.5. A partial product may exceed 1.
    double r = 1;
    for (double j = 0; j < k; ++j) {
        r *= (n - j) * (K - j) / ((k - j) * (N - j));
        if (r == 0) return 0.0;
        if (!std::isfinite(r)) return stmissing;
    }
    for (double i = k; i < n; ++i) {
        r *= (N - K + k - i) / (N - i);
        if (r == 0) return 0.0;
        if (!std::isfinite(r)) return stmissing;
    }
    return r;
}

// Compensated sum (Kahan-Babuska).
struct ksum {
    double s = 0, c = 0;
    void add(double v) {
        const double t = s + v;
        // The correction takes the low-order bits lost from the smaller operand, so the larger one
        // must be found first.
        c += std::fabs(s) >= std::fabs(v) ? (s - t) + v : (v - t) + s;
        s = t;
    }
    double value() const { return s + c; }
};

// Sum of up to count neighbouring probabilities, each from the one before
// by ratio(i), starting from the scaled value r; `.` when not finite.
template <class Ratio>
double hypergeometric_sum(double count, double r, Ratio&& ratio) {
    ksum sum;
    double term = r;
    for (double i = 0; i < count; ++i) {
        // The ratio is applied before the term is added, so the starting cell itself is not in the
        // sum and the caller must add it. A zero ratio marks the end of the support and ends the
        // loop.
        term *= ratio(i);
        if (!std::isfinite(term)) return stmissing;
        sum.add(term);
        if (term == 0) break;
    }
    const double v = sum.value();
    return std::isfinite(v) ? v : stmissing;
}

// Probabilities below the point x (cells x, s - x, m - x, N - m - s + x).
double hypergeometric_loop1(double x, double s, double m, double N, double r) {
    // Ratio p(x-i-1) / p(x-i). For N = 10, m = 4, s = 3, x = 1 the first is 1 * 4 / (4 * 3) = 1/3,
    // taking p(1) = 1/2 to p(0) = 1/6.
    return hypergeometric_sum(x, r, [=](double i) {
        return (x - i) * (N - m - s + x - i) / ((m - x + 1 + i) * (s - x + 1 + i));
    });
}

// Probabilities above the point x.
double hypergeometric_loop2(double x, double s, double m, double N, double r) {
    return hypergeometric_sum(s - x, r, [=](double i) {
        return (m - x - i) * (s - x - i) / ((x + 1 + i) * (N - m - s + x + 1 + i));
    });
}

double lg(double v) { return stlgma(v); }

}  // namespace

double hypergeometricp(double N, double K, double n, double k) {
    if (miss(N) || miss(K) || miss(n) || miss(k)) return stmissing;
    N = std::floor(N);
    K = std::floor(K);
    n = std::floor(n);
    k = std::floor(k);
    if (N >= two53 || K < 1 || N - K < 1 || n <= 0 || n >= N || k < std::max(0.0, K + n - N) || k > std::min(K, n))
        return stmissing;
    if (N <= 10000) {
        const double r = hypergeometricpx(N, K, n, k);
        // A zero here may be an underflow of a partial product rather than of the result, so it
        // falls through to the logarithmic form.
        if (r != 0 && !miss(r)) return r;
    }
    const double parts[9] = {lg(K + 1), lg(N - K + 1), lg(n + 1),         lg(N - n + 1),        lg(N + 1),
                             lg(k + 1), lg(K - k + 1), lg(n - k + 1), lg(N - K - n + k + 1)};
    for (double p : parts)
        if (miss(p)) return stmissing;
    return sf::xexp(parts[0] + parts[1] + parts[2] + parts[3] - parts[4] - parts[5] - parts[6] - parts[7] -
                    parts[8]);
}

double hypergeometric(double N, double K, double n, double k) {
    if (miss(N) || miss(K) || miss(n) || miss(k)) return stmissing;
    N = std::floor(N);
    K = std::floor(K);
    n = std::floor(n);
    k = std::floor(k);
    if (N > 100000) return stmissing;
    if (K < 1 || N - K < 1 || n <= 0 || n >= N || k < std::max(0.0, n - (N - K)) || k > std::min(K, n))
        return stmissing;
    // The distribution is symmetric in K and n; s takes the one nearer to 0 or N, which leaves
    // fewer cells to sum.
    double s, m;
    if (std::min(n, N - n) > std::min(K, N - K)) {
        s = K;
        m = n;
    } else {
        s = n;
        m = K;
    }
    bool upper = false;
    double x = k;
    // Counting in the complement of s turns P(X <= k) into P(X' >= m - k). For N = 10, K = 8, n =
    // 5, k = 4: s = 2, m = 5, x = 1, and 1 - p(0) = 1 - 10/45 = 0.778.
    if (s > N - s) {
        s = N - s;
        x = m - k;
        upper = true;
    }
    const double r = hypergeometricp(N, m, s, x);
    if (miss(r)) return stmissing;
    // The cell has underflowed, so k lies far out in a tail; its side of the mode decides between
    // 1 and 0.
    if (r == 0) return k > std::floor((n + 1) * (K + 1) / (N + 2)) ? 1.0 : 0.0;
    // The result is P(X <= x) (upper false) or P(X >= x) (upper true) in the
    // reduced problem.
    const double scaled = 1e300 * r;
    const bool below = x <= s - x;
    double sum = below ? hypergeometric_loop1(x, s, m, N, scaled) : hypergeometric_loop2(x, s, m, N, scaled);
    if (miss(sum)) return stmissing;
    sum /= 1e300;
    double res;
    // Here the summed side is the wanted tail without its own cell x, so r is added. Otherwise the
    // sum is the complement.
    if (below != upper) {
        res = std::min(1.0, sum + r);
    } else if (sum > nearone) {
        double other = below ? hypergeometric_loop2(x, s, m, N, scaled) : hypergeometric_loop1(x, s, m, N, scaled);
        if (miss(other)) return stmissing;
        res = std::min(1.0, other / 1e300 + r);
    } else {
        res = 1 - sum;
    }
    return res < 0x1p-1022 ? 0.0 : res;
}

namespace {

bool e1_args(double N, double K, double n) {
    if (miss(N) || miss(K) || miss(n) || N < K || N < n || N < 1 || K < 1 || n < 1) return false;
    return std::floor(N) == N && std::floor(K) == K && std::floor(n) == n;
}

}  // namespace

double E1overkHyp(double N, double K, double n) {
    if (!e1_args(N, K, n)) return stmissing;
    if (N == 1 || K == 1 || n == 1) return 1.0;
    // With the whole population drawn, X equals K.
    if (n == N) return 1 / K;
    const double common = lg(K + 1) + lg(N - K + 1) - lg(N + 1) + lg(n + 1) + lg(N - n + 1);
    double sum = 0;
    for (double i = std::max(1.0, K + n - N); i <= std::min(K, n); ++i) {
        if (sf::brk()) return stmissing;
        const double l = common - lg(i + 1) - lg(K - i + 1) - lg(n - i + 1) - lg(N - K - n + i + 1);
        const double p = sf::xexp(l);
        if (miss(p)) return stmissing;
        sum += p / i;
    }
    // When K + n - N >= 1, X cannot be 0, so there is nothing to condition on, and the log gamma
    // at N - K - n + 1 below would meet a pole.
    if (K + n - N >= 1) return sum;
    const double p0 = sf::xexp(lg(N - K + 1) - lg(n + 1) - lg(N - K - n + 1) - lg(N + 1) + lg(n + 1) + lg(N - n + 1));
    if (miss(p0)) return stmissing;
    // Dividing by P(X > 0) conditions the sum. For N = 4, K = 2, n = 2: (4/6 + 1/12) / (5/6) =
    // 0.9.
    return sf::clean(sum / (1 - p0));
}

double E1overkBin(double N, double K, double n) {
    if (!e1_args(N, K, n)) return stmissing;
    if (N == 1 || n == 1) return 1.0;
    // Handled apart because log1p(-p) is infinite at p = 1.
    if (K == N) return 1 / n;
    const double p = K / N, lp = std::log(p), lq = std::log1p(-p), lgn = lg(n + 1);
    double sum = 0;
    for (double i = 1; i <= n - 1; ++i) {
        if (sf::brk()) return stmissing;
        const double t = sf::xexp(lgn - lg(i + 1) - lg(n - i + 1) + i * lp + (n - i) * lq);
        if (miss(t)) return stmissing;
        sum += t / i;
    }
    // The loop stops at n - 1; the last cell is p^n, and (1 - p)^n is the chance of zero.
    const double pn = sf::xpow(p, n), qn = sf::xpow(1 - p, n);
    if (miss(pn) || miss(qn)) return stmissing;
    return sf::clean((sum + pn / n) / (1 - qn));
}

}  // namespace talvo
