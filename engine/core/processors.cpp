// Processor settings and the team-size shim of parallel regions.
#include "engine/core/processors.h"

#include <omp.h>

namespace talvo {

std::int32_t smpprocs_avail = 1;
std::int32_t smpprocs_inuse = 1;
std::int32_t smpprocs_cur = 1;
bool bVarProcs = false;

void ompc_set_num_threads(int n) { omp_set_num_threads(n < 1 ? 1 : n); }

int machine_processors() { return omp_get_num_procs(); }

}  // namespace talvo
