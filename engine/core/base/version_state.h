// The language-version state: the version in force, the versions this
// system runs, the build date, the caller's version and
// the extended-missing-values switch that goes with it.
#pragma once
#include <cstdint>

namespace talvo {

struct versiondf {
    std::int16_t vernum = 1010;         // the language version in force, times 100
    std::int16_t caller_vernum = 1010;  // the version of the running program's caller, times 100
    unsigned char mvmodern = 1;         // 1 when vernum is 800 or more (.a ... .z in force)
};
extern versiondf verstate;

// Highest and lowest language versions this system runs, times 100.
inline constexpr int kVersionMax = 1010;
inline constexpr int kVersionMin = 100;

// The build date of the executable, "dd Mon yyyy"; a constant, so it stays
// outside the version record.
extern const char* const borndate;

// Sets vernum and mvmodern together (what the version command will do).
void setvernum(int v);

}  // namespace talvo
