// Stand-in for the recipe store of time-series operators.
#include "engine/lang/rcpstore_standin.h"

#include <array>
#include <cstring>

#include "engine/lang/parser.h"
#include "engine/output/output.h"

namespace talvo {

int recipeheap_next = 0;

namespace {

constexpr int kMaxRecipes = 100;
std::array<rcpdf, kMaxRecipes> recipeheap{};

}  // namespace

int rcpattach(const rcpdf* recipe, int i) {
    rcpslotdf& slot = varlist_rcp[static_cast<std::size_t>(i)];
    slot.varno = varlist_vr[static_cast<std::size_t>(i)];
    if (recipe == nullptr || recipe->text[0] == '\0') {
        slot.recipe = nullptr;
        return 0;
    }
    for (int k = 0; k < recipeheap_next; ++k) {
        if (std::strcmp(recipeheap[static_cast<std::size_t>(k)].text, recipe->text) == 0) {
            slot.recipe = &recipeheap[static_cast<std::size_t>(k)];
            return 0;
        }
    }
    if (recipeheap_next >= kMaxRecipes) {
        c_outlev = 3;
        spout21("too many time-series operators\n");
        return 1000;
    }
    rcpdf& r = recipeheap[static_cast<std::size_t>(recipeheap_next++)];
    r = *recipe;
    slot.recipe = &r;
    return 0;
}

}  // namespace talvo
