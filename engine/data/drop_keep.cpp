// Clearing the dataset (stand-in until drop and keep are built).
#include "engine/data/drop_keep.h"

#include "engine/core/dm_store.h"
#include "engine/core/dm_types.h"
#include "engine/data/dataset.h"

namespace talvo {

int drop_all(int) {
    for (std::int32_t v = 1; v <= nvar; ++v) dmrm(dmfind0(varlist[v - 1], kDmVarLabel));
    if (nobs > 0) {
        for (std::int32_t k = 0; k < tmaxobs; ++k) mapj[k] = k;
        mapj_identity = true;
    }
    nvar = 0;
    nobs = 0;
    updata = 0;
    newdata = 1;
    datalbl[0] = '\0';
    if (srtlist) srtlist[0] = 0;
    return 0;
}

}  // namespace talvo
