// Compensated summation: everything is inline in accum.h; this unit only
// checks that the header stands alone.
#include "engine/statfn/accum.h"
