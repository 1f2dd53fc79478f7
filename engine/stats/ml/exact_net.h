// The network enumeration behind the exact logistic and Poisson sample
// spaces: stage by stage over the observations, the distinct partial
// sufficient-statistic vectors that can still reach the observed
// conditioning statistics, each with its accumulated weight. The nodes of a
// stage live in one of two alternating hash tables of prime size whose
// buckets are binary search trees ordered by key; node storage is carved
// out of zero-filled blocks of blksz nodes under a memory limit.
// Comparisons of doubles are relative, within eps.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace talvo {

// Table sizes: index 0 holds 0, indexes 1 ... 76 the smallest primes at or
// above 5000, 6000, ..., 60000000 (5003 ... 60000011).
inline constexpr int kExPrimes = 77;
std::int64_t exprime(int i);
// The size index a hashsize(#) option gives: # when 0 <= # <= 76, else 76.
int exhashindex(double v);

// A node: 7 words, then the k doubles of its vector.
struct exnode {
    double wt;       // logistic: multiplicity times 2^-1022; Poisson: relative weight
    double key;      // sum |v_j|, plus the in-group successes with groups
    double* v;       // the vector (just after the node)
    double pair[2];  // successes in the current group, overall (groups only)
    exnode* left;    // keys not above this one
    exnode* right;   // keys above
};
static_assert(sizeof(exnode) == 56, "a node is 7 words");

// One conditioning variable.
struct excond {
    unsigned char bin = 1;  // every value is 0 or 1 (within eps)
    int pos = 0;            // position among the covariates
    double rpos = 0, rneg = 0;  // positive and negative parts of x w over the later observations
    double xmax = 0, xmin = 0;  // largest and smallest x over the later observations
    double sum = 0;             // sum x w over all observations
    double done = 0;            // sum x w over the processed observations
    std::vector<double> A, B, C, D;  // cross counts and extremes, one per conditioning variable
};

// The conditioning summary.
struct exsummdf {
    int gstate = 0;  // 0 no groups, 1 the observation continues the group, 2 it starts one
    int nbin = 0;    // 0/1 conditioning variables
    std::vector<excond> c;
    std::vector<double> T;  // observed statistics
    double SY = 0, N = 0;
    double GSY = 0, GN = 0, K = 0;  // the current group's totals and its count so far
    double maxw = 0;                // largest logistic weight reached
    std::vector<double> gsy, gn;    // per group: successes and weight total
};

// The observations as the command read them (covariates row by row).
struct exdatadf {
    std::int32_t first = 1;          // number of the first observation
    std::int32_t n = 0;              // observations
    std::vector<double> x;           // n x k
    std::vector<double> w;           // frequency weights
    std::vector<double> expo;        // exposures (empty: none)
    std::vector<double> grp;         // group values (empty: none)
};

// One of the two tables with its block pool.
struct extabledf {
    std::vector<exnode*> nodes;     // bucket roots
    std::vector<std::int32_t> in;   // occupied buckets in order of first use
    std::int32_t N = 0;             // occupied buckets
    std::int64_t collisions = 0;
    std::int64_t mxcol = 0;
    int kp = 1;
    std::int64_t p = 0;
    int used = 0;                   // nodes used in the current block
    int cur = 0;                    // current block
    std::vector<std::unique_ptr<unsigned char[]>> blocks;
    std::uint64_t bytes = 0;
};

inline constexpr int kExMaxBlocks = 8192;

// The state of one enumeration.
struct exnetdf {
    double eps = 0x1p-26;
    double gexp = -26;
    std::uint64_t mem = 10485760;
    std::vector<double> logf;  // Poisson: j!; logistic: ln(j + 1)
    int nv = 0;                // covariates
    int ng = 0;                // groups (0 none, 1 condcons)
    int poisson = 0;
    int blksz = 8192;
    int szNode = 56;
    int rc = 0;
    int hashidx = 0;  // hashsize index (0: the default)
    extabledf t[2];
    // Nodes of table i.
    std::int64_t nnodes(int i) const {
        return static_cast<std::int64_t>(t[i].cur) * blksz + t[i].used;
    }
};

// Both tables at their starting size with their first block. 0 or 909.
int exInit(exnetdf* net);
// Block index of table i. 0, 499 (over the memory limit, reported) or 909.
int exAllocBlock(exnetdf* net, int i, int index);
// A new node in table i, or null with net->rc set (-909 past the last block).
exnode* exNode(exnetdf* net, int i, const double* v, const double* pair, double key);
// Bucket of the vector (and pair[0] with groups) in table i.
std::int64_t exHash(const exnetdf& net, const double* v, const double* pair, int i);
// The key snapped to the hashing grid when it is not integral.
double exSnap(const exnetdf& net, double key);
// The node of table i for the vector, made when absent; null with net->rc.
exnode* exUpdate(exnetdf* net, const double* v, const double* pair, int i, double key);
// The node matching the vector in table i, or null.
exnode* exLookup(exnetdf* net, const double* v, const double* pair, int i, double key);

// Runs the stages over the observations of d; *last receives the table of
// the last stage. With log, one line per observation. 0 or a code, with
// its message printed.
int exEnumerate(exnetdf* net, exsummdf* s, const exdatadf& d, int log, int* last);
// Calls put(node) for every node of table i: the buckets in order of first
// use, each tree node, right subtree, left subtree.
template <class Put>
void exWalk(const exnetdf& net, int i, Put&& put) {
    std::vector<const exnode*> stack;
    for (std::int32_t b = 0; b < net.t[i].N; ++b) {
        stack.push_back(net.t[i].nodes[static_cast<std::size_t>(net.t[i].in[static_cast<std::size_t>(b)])]);
        while (!stack.empty()) {
            const exnode* q = stack.back();
            stack.pop_back();
            if (!q) continue;
            put(*q);
            stack.push_back(q->left);
            stack.push_back(q->right);
        }
    }
}

}  // namespace talvo
