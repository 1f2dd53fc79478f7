// Stand-in for the by-group state: never in a by-group.
#include "engine/core/by_standin.h"

#include "engine/stats/storage_conv.h"

namespace talvo {

int by_fcn() { return 0; }
int by_lastcall() { return 0; }
int by_call() { return 0; }
double by_fromto(int which) {
    (void)which;
    return misval_code(0);
}

}  // namespace talvo
