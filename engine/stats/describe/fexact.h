// Fisher's exact test for r x c tables by the network algorithm: the tables
// with the observed margins are paths through a network whose stages are the
// columns and whose nodes are the row totals left to fill; the distinct path
// lengths reaching each node are kept with their counts, and whole groups of
// paths are added to the p-value or dropped by bounds on the remaining path.
#pragma once
#include <cstdint>

namespace talvo {

// The test of the integer table t (stride 81, margins filled; transposed in
// place when it has more rows than columns). kmem is the memory factor
// (1 to 1000), nolog turns the progress report off. Posts r(p_exact) and
// legacy result 8 on success. Returns 0, 149, 909, 910, 1400, 2001 or the
// break flag.
int fexact(int* t, int R, int C, int kmem, int nolog);
// The same without posting: the p-value in *p.
int fexact_p(int* t, int R, int C, int kmem, int nolog, double* p);

// The enumeration counter: every record made counts one; each million
// reached is announced (when log is on) by an "exceeding" line, and the
// stage ends with "enumerations = ..." (the break flag of the output).
struct fecounter {
    int millions = 0;
    int units = 0;
    bool log = true;
    void reset() noexcept { millions = units = 0; }
    void add();
    int endstage() const;
};

}  // namespace talvo
