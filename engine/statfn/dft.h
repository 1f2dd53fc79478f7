// The discrete Fourier transform of a complex sequence of any length:
// radix 2 when the length is a power of two, otherwise Bluestein's chirp
// product through radix-2 transforms (n log n either way).
#pragma once
#include <vector>

namespace talvo {

// Replaces (re, im) by X_k = sum_j x_j exp(-2 pi i j k / n), or with inverse
// by (1/n) sum_j x_j exp(+2 pi i j k / n). The two vectors have one length.
void dft(std::vector<double>& re, std::vector<double>& im, bool inverse);

}  // namespace talvo
