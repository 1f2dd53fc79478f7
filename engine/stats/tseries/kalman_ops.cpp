// The flat-array operations and steps of the Kalman filter.
#include "engine/stats/tseries/kalman_ops.h"

#include <cstddef>
#include <vector>

namespace talvo {

namespace {
// Offset of row i, column j when each row holds ld elements: (1, 2) at width 3 is 1 * 3 + 2 = 5.
// The cast makes the product run in size_t, not int.
inline std::size_t ix(int i, int j, int ld) { return static_cast<std::size_t>(i) * ld + j; }
}  // namespace

void m_mult(double* out, const double* a, const double* b, int r, int c, int s) {
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < s; ++j) {
            double x = 0;
            // An element of out is stored while later ones still read a and b, so out must not
            // overlap either input.
            for (int k = 0; k < c; ++k) x += a[ix(i, k, c)] * b[ix(k, j, s)];
            out[ix(i, j, s)] = x;
        }
}

void m_mult_tp1(double* out, const double* a, const double* b, int r, int c, int s) {
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < s; ++j) {
            double x = 0;
            // A is stored c x r, so its row width here is r.
            for (int k = 0; k < c; ++k) x += a[ix(k, i, r)] * b[ix(k, j, s)];
            out[ix(i, j, s)] = x;
        }
}

void m_mult_tp2(double* out, const double* a, const double* b, int r, int c, int s) {
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < s; ++j) {
            double x = 0;
            // B is s x c, so its rows are c wide; walking row j of B gives column j of its
            // transpose.
            for (int k = 0; k < c; ++k) x += a[ix(i, k, c)] * b[ix(j, k, c)];
            out[ix(i, j, s)] = x;
        }
}

void m_add_ip(double* a, const double* b, int n) {
    for (int i = 0; i < n; ++i) a[i] += b[i];
}

void m_subtract_ip(double* a, const double* b, int n) {
    for (int i = 0; i < n; ++i) a[i] -= b[i];
}

void m_symetricize(double* a, int n) {
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) a[ix(i, j, n)] = a[ix(j, i, n)] = (a[ix(i, j, n)] + a[ix(j, i, n)]) * 0.5;
}

void kalman_predict(const double* f, const double* q, int J, double* xi, double* p, double* w1, double* w2) {
    // The old state is copied because m_mult overwrites xi[0] before the later rows have read it.
    std::vector<double> x0(xi, xi + J);
    m_mult(xi, f, x0.data(), J, J, 1);
    m_mult(w1, f, p, J, J, J);
    m_mult_tp2(w2, w1, f, J, J, J);
    for (int i = 0; i < J * J; ++i) p[i] = w2[i];
    m_add_ip(p, q, J * J);
}

void kalman_observe(const double* h, double r, int J, const double* xi, const double* p, double* hx, double* mse) {
    m_mult_tp1(hx, h, xi, 1, J, 1);
    std::vector<double> hp(static_cast<std::size_t>(J));
    m_mult_tp1(hp.data(), h, p, 1, J, J);
    // With J = 1, H = 2, P = 3 and r = 1, hp is 6, f is 12 and the mean squared error is 13.
    double f = 0;
    m_mult(&f, hp.data(), h, 1, J, 1);
    *mse = f + r;
}

void kalman_update(const double* h, double finv, double v, int J, double* xi, double* p, double* gain, double* w) {
    // The gain must come from the predicted p, before the subtraction below changes it. With J =
    // 1, H = 1, P = 4 and finv = 0.2, the gain is 0.8 and P ends at 4 - 0.8 * 4 = 0.8.
    m_mult(gain, p, h, J, J, 1);
    for (int i = 0; i < J; ++i) gain[i] *= finv;
    for (int i = 0; i < J; ++i) xi[i] += gain[i] * v;
    m_mult_tp2(w, gain, h, J, 1, J);  // K H'
    // The product needs its own buffer, since p is read throughout and changes only in the final
    // subtraction.
    std::vector<double> kp(static_cast<std::size_t>(J) * J);
    m_mult(kp.data(), w, p, J, J, J);
    m_subtract_ip(p, kp.data(), J * J);
}

}  // namespace talvo
