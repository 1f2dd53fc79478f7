// Stand-in for the factor-variable list reader: plain variable names only.
#include "engine/lang/fvlist_standin.h"

#include "engine/core/interp.h"
#include "engine/lang/varlist.h"

namespace talvo {

int fvlist() {
    parinfo.fvlist = nullptr;
    return ssvlist_nofv();
}

int fv_set_use_fv() { return 0; }

}  // namespace talvo
