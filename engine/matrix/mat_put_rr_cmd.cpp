// mat_put_rr (handler copymatrr): puts a copy of a matrix among the r()
// results, beside those already there.
//
//   mat_put_rr matname [rname]
//
// r(rname) (r(matname) when rname is not given) becomes a copy of the
// matrix with its row and column names; the matrix stays.
#include <cstring>
#include <string>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/lang/lexical.h"
#include "engine/lang/tokenizer.h"
#include "engine/matrix/mat_put_rr_cmd.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/output/errmsg.h"

namespace talvo {

namespace {

int copymatrr() {
    char from[256] = {}, to[256] = {};
    stccpy(from, gettok(prsestd), sizeof from);
    stccpy(to, gettok(prsestd), sizeof to);
    if (from[0] == '\0' || gettok(prsestd)[0] != '\0') return error(198);
    if (to[0] == '\0') std::strcpy(to, from);
    for (const char* n : {from, to})
        if (const int rc = chkname(n, 1); rc) return rc;
    if (!dmfind0(from, kDmMatrix)) return matnotfound(from);
    if (matcopy_f(from, kDmMatrix, to, kDmRMatrix) != 0) return error(950);
    retarrays.retval_flag |= 2;
    return 0;
}

}  // namespace

void register_builtins_mat_put_rr(builtin_binder& b) { b.bind("copymatrr", copymatrr); }

}  // namespace talvo
