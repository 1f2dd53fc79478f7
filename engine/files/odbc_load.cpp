// odbc load: a table or a query's result set read into the dataset, one
// variable per column and one observation per row.
#include "engine/files/odbc.h"
#include "engine/output/errmsg.h"

namespace talvo {

int odbc_load(odbchandlesdf&, char*) { return not_available("odbc load"); }

}  // namespace talvo
