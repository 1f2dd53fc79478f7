// Graph windows and sersets: nothing is open yet, so these do nothing.
#include "engine/graph/graph_hooks.h"

namespace talvo {

void gi_zap_wins() {}
void serset_init() {}
void serset_discard() {}
void close_gio() {}

}  // namespace talvo
