// The sweep inverse: inverts a symmetric cross-product or variance block of
// a matsize-wide work array in place, pivot by pivot, dropping every pivot
// whose residual diagonal falls below its tolerance (its row and column
// become 0). The result is the inverse of the retained part.
#pragma once
#include <cstddef>
#include <cstdint>

namespace talvo {

// The state of one inversion: block offset, order and one status byte per
// row (0 not yet pivoted, 1 swept, 2 dropped).
struct sweepstatedf {
    int lo = 0;
    int n = 0;
    std::size_t ld = 0;  // doubles from one row of the array to the next
    unsigned char* status = nullptr;
    double* pivrow = nullptr;  // scratch: the pivot row of the swept matrix (n doubles)
};

// Inverts the block lo..hi (absolute indices; hi may be lo - 1) of a, rows
// of matsize doubles. Only the upper triangle and diagonal are read. order:
// absolute indices pivoted first, ended by -1 (null for none); last: the
// index pivoted last, or -1. Returns 0, the break flag after a break (the
// block is then partly swept), or 909 with its message when the work
// memory is refused (the array untouched).
int matrinf(double* a, int lo, int hi, const int* order, int last);
int matrin(double* a, int lo, int hi, int last);

// The work areas of sweepinv, n entries each, owned by the caller.
struct sweepworkdf {
    double* tol;
    unsigned char* status;
    double* pivrow;
};
// Inverts the n x n matrix a (rows ld doubles apart) in place under the same
// tolerances and pivot rule, with the caller's work areas; order as above,
// relative to row 0. Returns 0, or the break flag (a is then partly swept).
int sweepinv(double* a, int n, std::size_t ld, const sweepworkdf& work, const int* order);

// Element (p, q) (block-relative) of the swept matrix held in the upper triangle.
double aij(const double* a, const sweepstatedf& st, int p, int q);
// Block-relative index of the row to pivot at step j.
int nextrow(const double* a, sweepstatedf& st, int j, int norder, const int* order, int last);
// One pivot step on block row k with tolerance tol.
void nrsweep(double* a, sweepstatedf& st, int k, double tol);
// Sweeps the block on row k, serially or in a parallel region.
void sweep_smp(double* a, sweepstatedf& st, int k);
// Debug listing of the lower triangle of the block.
void matprt(const char* name, const double* a, int lo, int hi);

// The allocator of the work buffers (safemalloc; tests put a refusing one in).
using sweep_alloc_fn = void* (*)(std::size_t);
struct sweephooksdf {
    sweep_alloc_fn sweep_alloc = nullptr;
};
extern sweephooksdf sweephooks;

}  // namespace talvo
