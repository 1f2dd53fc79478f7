// The command loop's hook record, filled with the loop's own routines when
// the program is loaded (constant initialisation: ready before any service
// runs, also in the unit tests).
#include "engine/core/base/cmdhooks.h"

#include "engine/core/autoload.h"
#include "engine/core/by.h"
#include "engine/core/cmdloop.h"
#include "engine/core/cvalues.h"
#include "engine/core/levels.h"
#include "engine/core/programs.h"

namespace talvo {

namespace {
constexpr cmdloop_hooks kHooks{
    .setbreak = &setbreak,
    .cmdinit = &cmdinit,
    .macexp = &macexp,
    .selreq = &selreq,
    .findbuiltin = &findbuiltin,
    .autoload = &autoload,
    .srchado = &srchado,
    .quoted_path_element = &quoted_path_element,
    .cfcn = static_cast<int (*)(const char*, const char**, double*)>(&cfcn),
    .cfcn_text = static_cast<int (*)(const char*, char*, std::size_t, double*)>(&cfcn),
    .isasterm = &isasterm,
    .discard_action = &discard_action,
    .discardal = &discardal,
    .pgmkill = &pgmkill,
};
}  // namespace

const cmdloop_hooks& cmdloophooks() { return kHooks; }

}  // namespace talvo
