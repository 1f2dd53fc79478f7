// The variable-name reader of the time-series commands.
#include "engine/stats/tseries/tseries_names.h"

#include <string>

#include "engine/lang/findvar.h"
#include "engine/lang/lexical.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"

namespace talvo {

int read_varname(int* v) {
    const std::string t = gettok(prsestd);
    if (t.empty()) return error(198);
    if (int rc = chkname(t.c_str(), 1)) return rc;
    const int i = talvo_findvar(t.c_str(), 11, 0);
    // Failure arrives as a negated return code, so the sign is turned back for the caller.
    if (i < 0) return -i;
    // Numbers above dataset.nvar are reported as not found; *v is written only on success.
    if (i > dataset.nvar) return errmsgline("variable " + t + " not found", 110);
    *v = i;
    return 0;
}

}  // namespace talvo
