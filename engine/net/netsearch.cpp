// The web keyword search: not built yet, so it answers "not available"
// and never a made-up result.
#include "engine/net/netsearch.h"

#include "engine/net/net_subcmds.h"
#include "engine/output/errmsg.h"

namespace talvo {

int netsearch(const char* /*words*/) { return error(631); }

int netsearchcmd() { return not_available("net search"); }

}  // namespace talvo
