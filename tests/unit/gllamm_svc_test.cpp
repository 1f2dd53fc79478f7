// The multilevel likelihood commands' pass split (20 items a thread) and
// their bounded matrix reads.
#include <gtest/gtest.h>

#include "engine/core/base/processors.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/gllamm/gllamm_svc.h"

namespace talvo {
namespace {

TEST(GllammSvc, PassSplit) {
    struct Case {
        int avail;
        bool var;
        std::int64_t n;
        int T;
        std::int64_t B;
    } cases[] = {
        {1, false, 1000, 1, 1000},  // one processor: serial
        {4, false, 84, 4, 21},      // shares of 21 exceed 20 and 4
        {4, false, 80, 1, 80},      // shares of 20 do not
        {8, true, 100, 4, 25},      // min(8, ceil(4), ceil(10) - 1)
        {8, true, 41, 2, 21},       // min(8, ceil(1.05), ceil(6.4) - 1)
    };
    const int saved = smpprocs.smpprocs_avail;
    const bool savedvar = smpprocs.bVarProcs;
    for (const Case& c : cases) {
        smpprocs.smpprocs_avail = c.avail;
        smpprocs.bVarProcs = c.var;
        const smpsplitdf s = gllamm::pass_split(c.n);
        EXPECT_EQ(s.T, c.T) << c.n;
        EXPECT_EQ(s.B, c.B) << c.n;
    }
    smpprocs.smpprocs_avail = saved;
    smpprocs.bVarProcs = savedvar;
}

TEST(GllammSvc, MatrixReadOutsideIsMissing) {
    double a[6] = {1, 2, 3, 4, 5, 6};
    matdf h;
    h.data = a;
    h.rows = 2;
    h.cols = 3;
    EXPECT_EQ(gllamm::mymatel(h, 1, 2), 6);
    EXPECT_EQ(gllamm::mymatel(h, 0, 0), 1);
    for (const auto& ij : {std::pair<int, int>{2, 0}, {0, 3}, {-1, 0}, {0, -1}})
        EXPECT_EQ(gllamm::mymatel(h, ij.first, ij.second), stmissing) << ij.first << "," << ij.second;
}

}  // namespace
}  // namespace talvo
