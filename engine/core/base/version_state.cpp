// The language-version state.
#include "engine/core/base/version_state.h"

#include <array>

namespace talvo {

namespace {

// "Mmm dd yyyy" of the compiler's date as "dd Mmm yyyy".
constexpr std::array<char, 12> make_borndate() {
    constexpr const char* d = __DATE__;
    return {d[4] == ' ' ? '0' : d[4], d[5], ' ', d[0], d[1], d[2], ' ', d[7], d[8], d[9], d[10], '\0'};
}
constexpr std::array<char, 12> kBorn = make_borndate();

}  // namespace

const char* const borndate = kBorn.data();

versiondf verstate;

void setvernum(int v) {
    verstate.vernum = static_cast<std::int16_t>(v);
    verstate.mvmodern = v >= 800 ? 1 : 0;
}

}  // namespace talvo
