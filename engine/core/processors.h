// Processor settings and the team-size shim of parallel regions.
#pragma once
#include <cstdint>

namespace talvo {

extern std::int32_t smpprocs_avail;  // processors the engine may use
extern std::int32_t smpprocs_inuse;  // team size now set
extern std::int32_t smpprocs_cur;    // team size of the region at hand
extern bool bVarProcs;               // team size scales with the problem

void ompc_set_num_threads(int n);
int machine_processors();

}  // namespace talvo
