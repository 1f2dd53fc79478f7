// The accumulation of Kova's cross products (cross, quadcross, crossdev,
// quadcrossdev): the observation mask, and the kernels that sum the weighted
// products of deviations from means over the used rows, in plain double
// precision or with a compensating error term, serially or in parallel.
//
// Two work orders. Up to kXprodObsMax result rows the rows of data are cut
// into fixed blocks that depend only on the number of used rows; each block
// is summed into its own partial result in row order and the partials are
// added in block order, so the sums have the same bits at any processor
// count. Beyond that the threads share out the rows of the result, every
// element summed over the used rows in order by one thread. Either way the
// rows are taken four at a time, each element of the result read and written
// once per four rows with its additions still made row after row.
#pragma once
#include <cstdint>

namespace talvo {

struct mobjdf;

// One cross product. The general shape is (X - x)' diag(w) (Z - z), m x o;
// the symmetric shape (Z the same as X) is (X - x)' diag(w) (X - x), m x m.
struct xprodjob {
    const mobjdf* X = nullptr;   // n x k, or 1 x 1 standing for a column (xone)
    const mobjdf* Z = nullptr;   // n x l (general shape)
    const mobjdf* w = nullptr;   // weights read per row, or null
    const unsigned char* touse = nullptr;  // n bytes, 1 for a used row
    std::int64_t n = 0;          // rows of Z
    std::int32_t k = 0;          // data columns of X (1 when xone)
    std::int32_t l = 0;          // data columns of Z
    bool xone = false;           // X is the 1 x 1 value of every row, never deviated
    bool xc = false, zc = false; // a constant column follows the data columns
    const double* xm = nullptr;  // means of X's k columns (null: nothing subtracted)
    const double* zm = nullptr;  // means of Z's l columns
    double cx = 1.0, cz = 1.0;   // the deviated constants
    double wone = 1.0;           // the weight of every row when w is null
    bool quad = false;           // compensated sums
    bool skipzero = false;       // skip a row's products when its factor is 0
};

inline constexpr std::int32_t kXprodObsMax = 250;

// The mask: a row is used when Z's row, X's row (unless X is Z or the 1 x 1
// value) and its weight (w of n elements) hold no missing value; a missing
// 1 x 1 X or 1 x 1 weight leaves no row. 0, or 1 after a break (m_xrc 1).
int xprod_touse(unsigned char* touse, const mobjdf* X, const mobjdf* w, const mobjdf* Z);

// The general shape into R (m x o, row-major), the symmetric one into S
// (m x m, both triangles). 0, or 1 with m_xrc set (1 break, 3900 memory).
int xprod_general(const xprodjob& job, double* R);
int xprod_sym(const xprodjob& job, double* S);

// How the last kernel ran (for tests): the work order, the thread count
// asked for and the number of row blocks (observation order).
enum class xprod_order : int { none = 0, obs = 1, col = 2 };
struct xprodlastdf {
    xprod_order order = xprod_order::none;
    int T = 1;
    std::int64_t blocks = 1;
};
extern xprodlastdf xprod_last;

// Threads of an observation-order kernel: the rule over all n rows, then
// again over the used ones (1: serial).
int xprod_obs_threads(std::int64_t n, std::int64_t nused);
// Blocks of nused rows whose partials of partial_doubles each fit the budget.
std::int64_t xprod_obs_blocks(std::int64_t nused, std::int64_t partial_doubles);

}  // namespace talvo
