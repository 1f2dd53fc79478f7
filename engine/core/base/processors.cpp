// Processor settings, the team-size shim of parallel regions and the
// passive wait policy of their threads.
#include "engine/core/base/processors.h"

#include <omp.h>
#include <unistd.h>

#include <cstdlib>

namespace talvo {

smpprocsdf smpprocs;

void ompc_set_num_threads(int n) { omp_set_num_threads(n < 1 ? 1 : n); }

int machine_processors() { return omp_get_num_procs(); }

void passive_wait_restart(char** argv) {
    if (std::getenv("OMP_WAIT_POLICY") != nullptr || argv == nullptr || argv[0] == nullptr) return;
    if (setenv("OMP_WAIT_POLICY", "passive", 1) != 0) return;
    execv("/proc/self/exe", argv);
    // The new start failed: go on with the runtime's own policy.
}

}  // namespace talvo
