// The built-in name table and its look-up by name (with the version rules
// of Binomial and date) and by handler id.
#include "engine/kova/builtins/kova_bis.h"

#include <cstdlib>
#include <cstring>

#include "engine/kova/compiler/kova_compile.h"
#include "engine/core/base/version_state.h"

namespace talvo {

bidf* bis = nullptr;

namespace {

const bidf kRows[kKovaBisRows + 1] = {
#include "engine/kova/builtins/kova_bis.inc"
    {"", 0, 0, 0, 0},
};

// The argument range of each handler id over its rows (lo -1: no row).
std::int16_t idlo[kKovaBuiltinIds], idhi[kKovaBuiltinIds];

}  // namespace

int init_bis() {
    if (bis) return 0;
    bis = static_cast<bidf*>(std::malloc(sizeof kRows));
    if (!bis) return 1;
    std::memcpy(bis, kRows, sizeof kRows);
    for (int id = 0; id < kKovaBuiltinIds; ++id) idlo[id] = -1, idhi[id] = -1;
    for (int i = 0; bis[i].name[0]; ++i) {
        const int id = bis[i].id;
        const auto lo = static_cast<std::int16_t>(bis[i].minargs);
        const auto hi = static_cast<std::int16_t>(bis[i].maxargs);
        idlo[id] = idlo[id] < 0 || lo < idlo[id] ? lo : idlo[id];
        idhi[id] = hi > idhi[id] ? hi : idhi[id];
    }
    return 0;
}

void free_bis() {
    std::free(bis);
    bis = nullptr;
}

int m_findbuiltin(const char* name) {
    if (cchooks.m_findbuiltin_hook) return cchooks.m_findbuiltin_hook(name);
    if (!bis) return -1;
    for (int i = 0; bis[i].name[0]; ++i) {
        if (std::strcmp(bis[i].name, name) != 0) continue;
        if (bis[i].id == 179 && verstate.vernum > 1000) return -1;   // Binomial became a user name
        if (bis[i].id == 368 && verstate.vernum < 1000) return i + 1;  // the older date()
        return i;
    }
    return -1;
}

bool bis_argrange(int id, int* minargs, int* maxargs) {
    if (!bis || id < 0 || id >= kKovaBuiltinIds || idlo[id] < 0) return false;
    *minargs = idlo[id];
    *maxargs = idhi[id];
    return true;
}

}  // namespace talvo
