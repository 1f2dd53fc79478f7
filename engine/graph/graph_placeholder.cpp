// Placeholders of the graphics engine: sersets through file handles, the
// graph translators, and the serset functions of expressions (`.` or "").
#include "engine/graph/graph_placeholder.h"

#include <string>

#include "engine/expr/expr_tables.h"
#include "engine/output/errmsg.h"

namespace talvo {

int serset_stwrite(stfiledf*) { return not_available("file sersetwrite"); }
int serset_stread(stfiledf*) { return not_available("file sersetread"); }

int tr_graph(const char* translator) { return not_available((std::string("translator ") + translator).c_str()); }

// The serset functions of expressions.
double ef_serset(double, double) { return stmissing; }
void ef_strserset(char* out, double, double) { out[0] = '\0'; }

}  // namespace talvo
