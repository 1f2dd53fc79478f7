// Accumulation of the moment matrix over the marked estimation sample: the
// serial worker (which defines every result), the split of the observations
// over threads, the split of the matrix rows over threads for many terms,
// the observation and weight lists they share (built through the sample
// module, engine/data/sample.h), the float minima and maxima
// of the terms, the normalised aweights written back into the weight work
// variable, and the block split get_curprocs2.
//
// M has row stride matsize: M[0][0] = W, row and column 0 the weighted sums,
// rows and columns 1..V the cross products (raw or about the means).
#pragma once
#include <cstddef>
#include <cstdint>

namespace talvo {

// The path the last accumulation took (for tests and diagnostics).
enum class xprod_path : int { none = 0, serial = 1, by_obs = 2, by_rows = 3 };
struct accumlastdf {
    xprod_path xprod_last_path = xprod_path::none;
};
extern accumlastdf accumlast;

// Number of terms of the parsed varlist (the plain varlist: vlist.lnvar).
std::int32_t xprod_nterms();
// The size of a block partial of the moment matrix for the current terms:
// it fixes the blocks of its sums (samplelistdf::sumbytes).
std::size_t xprod_partial_bytes();

// All return 0, the break flag, or an error code whose message was printed.
int buildraw(int* nobsout, double* M, float* minv, float* maxv, unsigned char minmax, int mode, unsigned char dev);
int buildraw_mp(int* nobsout, double* M, float* minv, float* maxv, unsigned char minmax, int mode,
                unsigned char dev, int expected);
int buildraw_nsmp(int* nobsout, double* M, float* minv, float* maxv, unsigned char minmax, int mode,
                  unsigned char dev);
int buildraw_smp(int* nobsout, double* M, float* minv, float* maxv, unsigned char minmax, int mode,
                 unsigned char dev, int expected);
int brwrk_nsmp(int* nobsout, double* M, float* minv, float* maxv, unsigned char minmax, int mode,
               unsigned char dev, double* x);
int brwrk_smp(int* nobsout, double* M, float* minv, float* maxv, unsigned char minmax, int mode,
              unsigned char dev, double* x, int expected);
int brwrk_var_smp(int* nobsout, double* M, float* minv, float* maxv, unsigned char minmax, int mode,
                  unsigned char dev, double* x, int expected);

// 1 and x filled when obs is in the sample, else 0.
int useobs(std::int32_t obs, double* x, int mode);
int useobs_smp(std::int32_t obs, double* x, int mode);
int useobs_smp_part(std::int32_t obs, double* x, int mode, int first, int end);

// Observations first..last whose list code is positive, ascending; the count.
int buildobslist(std::int32_t* list, std::int32_t first, std::int32_t last);
int buildobslist_smp(std::int32_t* list, std::int32_t first, std::int32_t last);
// The same with the weight list and its sum (in list order). A negative
// result is -909 when a count array could not be made.
int buildobslistwithwgt(std::int32_t* list, double* wlist, double* sumw, std::int32_t first, std::int32_t last);
int buildobslistwithwgt_smp(std::int32_t* list, double* wlist, double* sumw, std::int32_t first,
                            std::int32_t last);

// The split of n items into 2p blocks of at least minblock + 1.
int get_curprocs2(int n, int minblock, int* blk, int* flag);

}  // namespace talvo
