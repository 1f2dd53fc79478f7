// The rename command and its registration; the rename itself is sysrenam
// (sort.cpp).
#include "engine/data/rename_cmd.h"

#include "engine/core/base/dataset_rec.h"
#include "engine/core/builtin_table.h"
#include "engine/core/by.h"
#include "engine/core/cmdloop.h"
#include "engine/data/sort.h"
#include "engine/lang/lexical.h"
#include "engine/lang/parser.h"
#include "engine/lang/strutil.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/varlist.h"
#include "engine/output/errmsg.h"

namespace talvo {

// Checks the old and new names from the command line, then passes the variable's number and the
// new name to sysrenam, which is reached only when every check has passed. A by prefix is refused
// first, and a negative result of genfindvar is negated into the return code. The new name is
// copied before t takes the next token, which must be empty.
int renam() {
    if (bystate.byvar != 0) return error(190);
    const char* t = gettok(prsevar);
    if (t[0] == '\0') return required("varname");
    const int v = genfindvar(t);
    if (v < 0) return -v;
    t = gettok(prsestd);
    if (t[0] == '\0') return required("varname");
    if (const int rc = chkname(t, 1); rc != 0) return rc;
    char newname[kVarNameSize];
    stccpy(newname, t, sizeof newname);
    t = gettok(prsestd);
    if (t[0] != '\0') return notalow(t);
    return sysrenam(v, newname);
}

void register_builtins_rename(builtin_binder& b) { b.bind("renam", renam); }

}  // namespace talvo
