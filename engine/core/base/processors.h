// Processor settings, the team-size shim of parallel regions and the
// passive wait policy of their threads.
#pragma once
#include <cstdint>

namespace talvo {

extern std::int32_t smpprocs_avail;  // processors the engine may use
extern std::int32_t smpprocs_inuse;  // team size now set
extern std::int32_t smpprocs_cur;    // team size of the region at hand
extern bool bVarProcs;               // team size scales with the problem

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
