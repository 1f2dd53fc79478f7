// The discrete Fourier transform of any length (see dft.h).
#include "engine/statfn/dft.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>

namespace talvo {

namespace {

// In place, length a power of two, sign -1 forward or +1 backward, unscaled.
void radix2(std::vector<double>& re, std::vector<double>& im, int sign) {
    const std::size_t n = re.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::size_t half = len / 2;
        for (std::size_t k = 0; k < half; ++k) {
            // each twiddle from its own angle: no drift along the stage
            const double a = sign * 2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(len);
            const double wr = std::cos(a), wi = std::sin(a);
            for (std::size_t s = k; s < n; s += len) {
                const std::size_t t = s + half;
                const double xr = re[t] * wr - im[t] * wi;
                const double xi = re[t] * wi + im[t] * wr;
                re[t] = re[s] - xr;
                im[t] = im[s] - xi;
                re[s] += xr;
                im[s] += xi;
            }
        }
    }
}

}  // namespace

void dft(std::vector<double>& re, std::vector<double>& im, bool inverse) {
    const std::size_t n = re.size();
    if (n <= 1) return;
    const int sign = inverse ? 1 : -1;
    if ((n & (n - 1)) == 0) {
        radix2(re, im, sign);
    } else {
        // x_j w_j with w_j = exp(sign i pi j^2 / n), convolved with conj(w),
        // times w_k; the convolution by radix-2 transforms of length m.
        std::size_t m = 1;
        while (m < 2 * n - 1) m <<= 1;
        std::vector<double> wr(n), wi(n);
        for (std::size_t j = 0; j < n; ++j) {
            // j^2 mod 2n keeps the angle small and exact for large j
            const std::size_t q = (j * j) % (2 * n);
            const double a = sign * std::numbers::pi * static_cast<double>(q) / static_cast<double>(n);
            wr[j] = std::cos(a);
            wi[j] = std::sin(a);
        }
        std::vector<double> ar(m, 0.0), ai(m, 0.0), br(m, 0.0), bi(m, 0.0);
        for (std::size_t j = 0; j < n; ++j) {
            ar[j] = re[j] * wr[j] - im[j] * wi[j];
            ai[j] = re[j] * wi[j] + im[j] * wr[j];
        }
        br[0] = wr[0];
        bi[0] = -wi[0];
        for (std::size_t j = 1; j < n; ++j) {
            br[j] = br[m - j] = wr[j];
            bi[j] = bi[m - j] = -wi[j];
        }
        radix2(ar, ai, -1);
        radix2(br, bi, -1);
        for (std::size_t k = 0; k < m; ++k) {
            const double r = ar[k] * br[k] - ai[k] * bi[k];
            ai[k] = ar[k] * bi[k] + ai[k] * br[k];
            ar[k] = r;
        }
        radix2(ar, ai, 1);
        const double inv_m = 1.0 / static_cast<double>(m);
        for (std::size_t k = 0; k < n; ++k) {
            const double cr = ar[k] * inv_m, ci = ai[k] * inv_m;
            re[k] = cr * wr[k] - ci * wi[k];
            im[k] = cr * wi[k] + ci * wr[k];
        }
    }
    if (inverse) {
        const double inv_n = 1.0 / static_cast<double>(n);
        for (std::size_t k = 0; k < n; ++k) {
            re[k] *= inv_n;
            im[k] *= inv_n;
        }
    }
}

}  // namespace talvo
