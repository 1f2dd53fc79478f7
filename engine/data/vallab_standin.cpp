// Stand-in for the value-label tables: none exist.
#include "engine/data/vallab_standin.h"

#include "engine/stats/storage_conv.h"

namespace talvo {

vallabdf* vlfind(const char* name) {
    (void)name;
    return nullptr;
}

double vlsearch(const vallabdf* table, const char* text) {
    (void)table;
    (void)text;
    return misval_code(0);
}

}  // namespace talvo
