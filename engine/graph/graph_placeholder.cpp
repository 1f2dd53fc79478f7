// Placeholders of the graphics engine: the graph translators.
#include "engine/graph/graph_placeholder.h"

#include <string>

#include "engine/output/errmsg.h"

namespace talvo {

int tr_graph(const char* translator) { return not_available((std::string("translator ") + translator).c_str()); }

}  // namespace talvo
