// Raising a return code with its message, as the error command and Kova's
// _error() do.
#include "engine/core/raise_error.h"

#include "engine/core/by.h"
#include "engine/core/cmdloop.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

int extended_error(double x) {
    int rc = int4ofdouble(x);
    if (rc == 0) return 0;
    if (rc < 0 || rc > 100000) rc = 100000;
    switch (rc) {
    case 100:
    case 101:
    case 110:
    case 111:
    case 132:
    case 133: error(198); return rc;
    case 106: error(109); return rc;
    case 180: error(7196); return rc;
    case 170: return errtext("unable to chdir\n", rc);
    case 182: error2(6, nullptr); return rc;
    case 303: veqnonf(nullptr); return rc;
    case 601:
    case 602:
    case 603:
    case 608:
    case 609:
    case 610:
    case 688:
    case 692:
    case 693:
    case 699: return fierr(rc, nullptr);
    case 950: return errtext("insufficient memory\n", rc);
    case 2000:
    case 2001:
        if (by_fcn()) {
            error(rc);
            cmdloop.exitflg = 1;
            return 0;
        }
        break;
    default: break;
    }
    error(rc);
    return rc;
}

}  // namespace talvo
