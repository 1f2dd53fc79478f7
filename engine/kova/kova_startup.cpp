// Start-up and shut-down of the matrix language: the object table's pools,
// the system operand stack, the operator handlers, and the debug listing.
#include "engine/kova/kova_startup.h"

#include "engine/core/debug_cmd.h"
#include "engine/kova/kova_istmt.h"
#include "engine/kova/kova_object.h"
#include "engine/kova/kova_unary.h"
#include "engine/kova/kova_xeq.h"

namespace talvo {

void kovainit() {
    mo_init();
    kovastakinit(1);  // a failure leaves no stack, which ixeq reports
    kova_unary_install();
    kova_xeq_install();
    debughooks().kova = mo_dbug;
}

void kovashutdown() {
    kovastakinit(0);
    debughooks().kova = nullptr;
}

}  // namespace talvo
