// Processor settings, the team-size shim of parallel regions and the
// passive wait policy of their threads.
#pragma once
#include <cstdint>

namespace talvo {

struct smpprocsdf {
    std::int32_t smpprocs_avail = 1;  // processors the engine may use
    std::int32_t smpprocs_inuse = 1;  // team size now set
    std::int32_t smpprocs_cur = 1;    // team size of the region at hand
    bool bVarProcs = false;           // team size scales with the problem
};
extern smpprocsdf smpprocs;

void ompc_set_num_threads(int n);
int machine_processors();

// Threads of parallel regions wait passively, so that a shared machine does
// not lose its processors to spinning. The OpenMP runtime reads its wait
// policy from the environment when it loads, before main: when
// OMP_WAIT_POLICY is not set, this sets it to "passive" and starts the
// program again from its own executable with the same arguments (once: the
// variable is then set). A user's own setting is kept; when the new start
// fails the program goes on as it is.
void passive_wait_restart(char** argv);

}  // namespace talvo
