// The moment-matrix builder: the size check, the estimation sample, the
// accumulation of the cross products, the observation-count line and the
// summary table of means, standard deviations, minima and maxima; and the
// conversion of raw sums into a covariance or correlation matrix.
#pragma once

namespace talvo {

// Builds M (row stride matsize; index 0 the constant, j term j) over the
// estimation sample: raw cross products, or about the means when *dev is
// nonzero. 0, or a return code whose message was printed.
int buildmtx(int keepmarker, double* M, unsigned char printobs, unsigned char table, unsigned char usefmt,
             const unsigned char* dev, int extravar);
// The worker of buildmtx with the caller's minimum and maximum vectors.
int bmwrk(int keepmarker, double* M, unsigned char printobs, unsigned char table, unsigned char usefmt,
          const unsigned char* dev, int extravar, float* minv, float* maxv);
// Raw sums turned into covariances (covariance set) or correlations with the
// means in row 0 (zeros unless means is set); keepdiag keeps the standard
// deviations on the diagonal of a correlation matrix.
int buildrc(double* M, unsigned char table, unsigned char usefmt, unsigned char means, unsigned char covariance,
            unsigned char keepdiag);

}  // namespace talvo
