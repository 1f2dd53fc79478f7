// The sweep inverse: a table of small blocks against hand-worked inverses
// (collinear and dropped pivots, pivot order, tolerances, the block limits),
// a 300 x 300 cross-product block against numpy.linalg.inv on one and
// several threads, the break and the refused allocation, and the debug listing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/settings.h"
#include "engine/matrix/sweep.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Keeps matsize, the tolerances and the processor settings of a test.
struct SweepSettings {
    // The member initialisers take the values at construction, so a test must declare this object
    // before it changes a setting. The destructor then puts them back even when an ASSERT leaves
    // the test early.
    std::int32_t ms = memlimits.matsize;
    matrinddf tol = matrind;
    std::int32_t avail = smpprocs.smpprocs_avail, inuse = smpprocs.smpprocs_inuse;
    bool var = smpprocs.bVarProcs;
    unsigned char dbg = outdiag.talvo_debug;
    ~SweepSettings() {
        memlimits.matsize = ms;
        matrind = tol;
        smpprocs.smpprocs_avail = avail;
        smpprocs.smpprocs_inuse = inuse;
        smpprocs.bVarProcs = var;
        outdiag.talvo_debug = dbg;
        // The stop flag is cleared rather than restored, so a break raised in one test cannot stop
        // a sweep in the next.
        breakflags.stopflag.store(0);
        sweephooks.sweep_alloc = safemalloc_default();
    }
    // The static local keeps the allocator seen at the first call, and later calls return that one
    // whatever the hook holds by then.
    static sweep_alloc_fn safemalloc_default() {
        static const sweep_alloc_fn f = sweephooks.sweep_alloc;
        return f;
    }
};

// Makes that first call while this file's globals are initialised, before a test body can replace
// the hook. Without it the destructor could record a test's failing allocator as the default.
const sweep_alloc_fn kDefaultAlloc = SweepSettings::safemalloc_default();

struct SweepCase {
    const char* what;
    int ms;                     // matsize of the work array
    std::vector<double> in;     // ms x ms, row by row
    int lo, hi;
    std::vector<int> order;     // without the closing -1
    // Index of the row to pivot after the others, or -1 for none.
    int last;
    // With 1 the larger diagonal is pivoted first; with 0 the rows go in natural order, and order
    // and last have no effect.
    int tolr;
    double tol1;
    // Both triangles of the block are filled on return, so an X below its diagonal on input is
    // replaced by the mirrored entry.
    std::vector<double> out;    // expected ms x ms
};

constexpr double X = 99;  // a value the call must neither read nor change

TEST(MatrixSweep, BlocksByHand) {
    // The first block has determinant 4 * 3 - 2 * 2 = 8, giving 3/8, -2/8 and 4/8. For x2 = 2 x1
    // the diagonal 4 is pivoted first and row 0 is left with 1 - 2 * 2 / 4 = 0, so its row and
    // column become zero and 1/4 remains. In the three-row case x3 has the largest diagonal, but
    // being last it is left with 5 - 4/2 - 9/3 = 0 and is dropped.
    const std::vector<SweepCase> cases = {
        {"2x2 inverse, lower triangle ignored", 2, {4, 2, X, 3}, 0, 1, {}, -1, 1, 1e-9, {.375, -.25, -.25, .5}},
        {"equal columns: row 0 kept", 2, {1, 1, 1, 1}, 0, 1, {}, -1, 1, 1e-9, {1, 0, 0, 0}},
        {"1x1 positive", 1, {4}, 0, 0, {}, -1, 1, 1e-9, {.25}},
        {"1x1 zero", 1, {0}, 0, 0, {}, -1, 1, 1e-9, {0}},
        {"1x1 negative", 1, {-3}, 0, 0, {}, -1, 1, 1e-9, {0}},
        {"empty block untouched", 2, {5, 6, 7, 8}, 1, 0, {}, -1, 1, 1e-9, {5, 6, 7, 8}},
        // Row 0 (4) first; row 1 then has residual 2 - 1 = 1, its tolerance .5 * 2 = 1.
        {"residual equal to tolerance is swept", 2, {4, 2, X, 2}, 0, 1, {}, -1, 1, .5, {.5, -.5, -.5, 1}},
        {"x2 = 2 x1: larger diagonal kept", 2, {1, 2, X, 4}, 0, 1, {}, -1, 1, 1e-9, {0, 0, 0, .25}},
        {"x2 = 2 x1, natural order: later dropped", 2, {1, 2, X, 4}, 0, 1, {}, -1, 0, 1e-9, {1, 0, 0, 0}},
        // x3 = x1 + x2 with x1, x2 orthogonal: passed as last, x3 goes.
        {"last combination dropped", 3, {2, 0, 2, X, 3, 3, X, X, 5}, 0, 2, {}, 2, 1, 1e-9,
         {.5, 0, 0, 0, 1.0 / 3, 0, 0, 0, 0}},
        {"order pivots first", 2, {1, 1, X, 1}, 0, 1, {1}, -1, 1, 1e-9, {0, 0, 0, 1}},
        {"natural order ignores order and last", 2, {1, 1, X, 1}, 0, 1, {1}, 0, 0, 1e-9, {1, 0, 0, 0}},
        {"only the block lo..hi", 4,
         {X, X, X, X,  X, 4, 2, X,  X, X, 3, X,  X, X, X, X}, 1, 2, {}, -1, 1, 1e-9,
         {X, X, X, X,  X, .375, -.25, X,  X, -.25, .5, X,  X, X, X, X}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SweepSettings keep;
        memlimits.matsize = c.ms;
        matrind.tol_r = c.tolr;
        matrind.tol_1 = c.tol1;
        matrind.tol_0 = 1e-19;
        smpprocs.smpprocs_avail = 1;
        std::vector<double> a = c.in;
        std::vector<int> order = c.order;
        order.push_back(-1);
        ASSERT_EQ(matrinf(a.data(), c.lo, c.hi, order.data(), c.last), 0);
        // Entries outside lo..hi are compared too, which shows that the call leaves them alone.
        for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k], c.out[k], 1e-15) << "entry " << k;
    }
}

// An SPD cross-product block X'X + 50 I, X 400 x 300 of small integers; the
// reference entries and the sum of all entries are numpy.linalg.inv's.
std::vector<double> spd300() {
    const int n = 300, T = 400;
    std::vector<double> x(static_cast<std::size_t>(T) * n);
    // The remainder is 0..16, so the entries are whole numbers from -8 to 8.
    for (int t = 0; t < T; ++t)
        for (int j = 0; j < n; ++j) x[static_cast<std::size_t>(t) * n + j] = ((t * 7 + j * 13 + (t * j) % 11) % 17) - 8;
    std::vector<double> a(static_cast<std::size_t>(n) * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // The 50 on the diagonal makes the block positive definite, with pivot residuals of at
            // least 50. The sums are whole numbers of at most 400 * 64 + 50 = 25650, so they are
            // exact in a double and the block is exactly symmetric.
            double s = i == j ? 50 : 0;
            for (int t = 0; t < T; ++t) s += x[static_cast<std::size_t>(t) * n + i] * x[static_cast<std::size_t>(t) * n + j];
            a[static_cast<std::size_t>(i) * n + j] = s;
        }
    return a;
}

TEST(MatrixSweep, LargeBlockMatchesNumpyOnAnyThreadCount) {
    SweepSettings keep;
    memlimits.matsize = 300;
    matrind = matrinddf{};
    smpprocs.bVarProcs = false;
    const std::vector<double> in = spd300();
    smpprocs.smpprocs_avail = smpprocs.smpprocs_inuse = 1;
    std::vector<double> one = in;
    ASSERT_EQ(matrin(one.data(), 0, 299, -1), 0);
    // Two threads are asked for even on a machine with one processor, so the comparison still runs
    // there.
    const int many = machine_processors() >= 4 ? 4 : 2;
    smpprocs.smpprocs_avail = smpprocs.smpprocs_inuse = many;
    std::vector<double> par = in;
    ASSERT_EQ(matrin(par.data(), 0, 299, -1), 0);
    // The comparison is of bytes, not within a tolerance: splitting the work over threads must not
    // change the order in which any entry is rounded.
    EXPECT_EQ(std::memcmp(one.data(), par.data(), one.size() * sizeof(double)), 0) << "threads change the result";
    EXPECT_EQ(smpprocs.smpprocs_avail, many);
    const struct { int r, c; double v; } ref[] = {
        {0, 0, 0.010519610982145336},       {0, 1, 1.9893082596586073e-07},
        {5, 17, -4.7325857633585477e-06},   {100, 200, -8.9799468158833013e-07},
        {299, 299, 0.0105490042479164},     {150, 3, 7.92122841941211e-07},
        {42, 42, 0.010531863419887953},     {298, 1, 0.00043137066789767595},
    };
    // The tolerance is scaled to the diagonal, about 1e-12 absolute, so the small off-diagonal
    // entries are held to fewer digits of their own.
    for (const auto& e : ref) EXPECT_NEAR(one[static_cast<std::size_t>(e.r) * 300 + e.c], e.v, 1e-10 * 0.0105);
    double sum = 0;
    for (double v : one) sum += v;
    // The sum brings in the 90,000 entries of which the table checks just eight.
    EXPECT_NEAR(sum, 5.3743170948739412, 1e-10 * 5.37);
}

TEST(MatrixSweep, BreakReturnsTheFlag) {
    SweepSettings keep;
    memlimits.matsize = 2;
    matrind = matrinddf{};
    std::vector<double> a = {4, 2, 2, 3};
    // The flag is raised before the call, and its value 1 comes back as the return code.
    breakflags.stopflag.store(1);
    EXPECT_EQ(matrin(a.data(), 0, 1, -1), 1);
    breakflags.stopflag.store(0);

}

// A suite name of its own is needed because GoogleTest does not let TEST and TEST_F share one.
class MatrixSweepDebug : public testsup::RoutedStreamTest {};

TEST_F(MatrixSweepDebug, ListsInputPivotsAndOutput) {
    SweepSettings keep;
    memlimits.matsize = 2;
    matrind = matrinddf{};
    outdiag.talvo_debug = 1;
    std::vector<double> a = {1, 1, 1, 1};
    ASSERT_EQ(matrin(a.data(), 0, 1, -1), 0);
    outdiag.talvo_debug = 0;
    // Matrices are listed as lower triangles. A pivot line holds the row, its residual and its
    // tolerance, and a closing asterisk marks a dropped row: row 1 is left with 1 - 1 * 1 / 1 = 0,
    // below 1e-9.
    EXPECT_EQ(printed(),
              "matrin input\n"
              "  1.00000e+00 \n"
              "  1.00000e+00   1.00000e+00 \n"
              "* 0  1.00000e+00  1.00000e-09\n"
              "* 1  0.00000e+00  1.00000e-09*\n"
              "matrin output\n"
              "  1.00000e+00 \n"
              "  0.00000e+00   0.00000e+00 \n");
}

TEST_F(MatrixSweepDebug, RefusedMemoryPrintsTheMessageAndLeavesTheArray) {
    SweepSettings keep;
    memlimits.matsize = 2;
    sweephooks.sweep_alloc = [](std::size_t) -> void* { return nullptr; };
    std::vector<double> a = {4, 2, 2, 3};
    EXPECT_EQ(matrin(a.data(), 0, 1, -1), 909);
    // A refused allocation must leave the caller's matrix as it was.
    EXPECT_EQ(a, (std::vector<double>{4, 2, 2, 3}));
    EXPECT_EQ(printed(), "op. sys. refuses to provide memory\n");
    sweephooks.sweep_alloc = kDefaultAlloc;
}

}  // namespace
}  // namespace talvo
