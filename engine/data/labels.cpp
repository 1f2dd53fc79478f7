// Variable labels (stand-in until the label stores are built).
#include "engine/data/labels.h"

#include <cstring>

#include "engine/core/dm_store.h"
#include "engine/core/dm_types.h"
#include "engine/data/dataset.h"

namespace talvo {

int putvarlab(std::int32_t i, const char* text) {
    const char* name = varlist[i - 1];
    dmrm(dmfind0(name, kDmVarLabel));
    newdata = 1;
    if (!text || !*text) return 0;
    const std::size_t n = std::strlen(text) + 1;
    return dmsave(name, kDmVarLabel, static_cast<int>(n), text, n) ? 0 : 950;
}

}  // namespace talvo
