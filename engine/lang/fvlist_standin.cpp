// Stand-in for the factor-variable list reader: plain variable names only.
#include "engine/lang/fvlist_standin.h"

#include "engine/core/interp.h"
#include "engine/lang/varlist_standin.h"

namespace talvo {

int fvlist() {
    parinfo.fvlist = nullptr;
    return ssvlist_names();
}

}  // namespace talvo
