// odbc insert and odbc update: observations of the dataset written as rows
// of a table through one prepared statement whose values are bound.
#include "engine/files/odbc.h"
#include "engine/output/errmsg.h"

namespace talvo {

int odbc_insert(odbchandlesdf&, char*) { return not_available("odbc insert"); }
int odbc_update(odbchandlesdf&, char*) { return not_available("odbc update"); }

}  // namespace talvo
