// Fisher's exact test by full enumeration of the tables with the observed
// margins (used for 2 x 2 tables, with the one-sided test), and daddstor,
// which saves a block of numbers as a named object.
#pragma once
#include <cstdint>

namespace talvo {

// The test of the integer table t (stride 81, margins filled): posts
// r(p_exact) (and r(p1_exact) for 2 x 2) and prints the result lines.
// Returns 0, 950, or the break flag. The cells are left as they were.
int fet(int* t, int R, int C);
// The same without posting or printing: the two-sided p-value, and for a
// 2 x 2 table the one-sided one in *p1 (may be null). 0 or the break flag.
int fet_p(const int* t, int R, int C, double* p2, double* p1);

// Copies bytes of data into a new named object of the saved-results kind:
// 0, or 1 when the store cannot make it.
int daddstor(const char* name, int subtype, int length, std::uint64_t bytes, const void* data);

}  // namespace talvo
