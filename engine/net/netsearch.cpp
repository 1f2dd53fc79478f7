// The network keyword search as an unreachable network: never a made-up
// result.
#include "engine/net/netsearch.h"

#include "engine/output/errmsg.h"

namespace talvo {

int netsearch(const char* /*words*/) { return error(631); }

}  // namespace talvo
