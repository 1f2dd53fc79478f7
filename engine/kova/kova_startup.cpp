// Start-up and shut-down of the matrix language: the reserved-word and
// built-in tables, the library list from KOVALIB, the object table's pools,
// the system operand stack, the operator handlers, and the debug listing.
#include "engine/kova/kova_startup.h"

#include <cstdlib>

#include "engine/core/base/debughooks.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/settings.h"
#include "engine/kova/builtins/kova_bis.h"
#include "engine/kova/builtins/kova_rtfile.h"
#include "engine/kova/compiler/kova_mlib.h"
#include "engine/kova/compiler/kova_object.h"
#include "engine/kova/compiler/kova_tokens.h"
#include "engine/kova/kova_cmd.h"
#include "engine/kova/kova_objcmds.h"
#include "engine/kova/vm/kova_istmt.h"
#include "engine/kova/vm/kova_operators.h"
#include "engine/kova/vm/kova_unary.h"
#include "engine/kova/vm/kova_xeq.h"
#include "engine/lang/tokenizer.h"

namespace talvo {

void kovainit() {
    // Without its tables Kova stays unusable: the kova command then fails.
    kovarun.kova_unusable = init_reswords() != 0 || init_bis() != 0;
    fcnuse.m_sysclock = 2;
    if (const char* env = std::getenv("KOVALIB"); env && *env) {
        stccpy(kovaset.m_libpath, env, sizeof kovaset.m_libpath);
        kovaset.m_libpath_notinited = 0;
    }
    mo_init();
    m_rtfidx_init();
    kovastakinit(1);  // a failure leaves no stack, which ixeq reports
    kova_unary_install();
    kova_operators_install();
    kova_xeq_install();
    debughooks().kova = mo_dbug;
    kova_housekeeping_install();
    kova_mlib_install();
}

void kovashutdown() {
    kovastakinit(0);
    mo_shutdown();
    free_reswords();
    free_bis();
    debughooks().kova = nullptr;
    memhooks.kova_is_free_hook = nullptr;
}

}  // namespace talvo
