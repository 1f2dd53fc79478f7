// The by state other modules read: whether the current command runs under
// by, the by variables and the nesting of by prefixes. The by prefix
// (engine/core/by.h, by_cmd.cpp) sets it.
#pragma once
#include <cstdint>
#include <vector>

namespace talvo {

struct bystatedf {
    std::int32_t byvar = 0;                  // the current command runs under by
    unsigned char lastby = 1;                // set to 1 before each command
    unsigned char bydprogram = 0;            // syntax parses for a program run under by
    std::vector<std::int16_t> sysbylist;     // by variables (1-based numbers)
    int nby = 0;                             // how many of them
    int bylevel = 0;                         // nesting of by prefixes on programs, 0..100
    unsigned char by_is_locked = 0;          // an ado-file is loaded behind a by prefix
    unsigned char talvo_adobycontext = 0;    // a recall program is being run per group
    std::int32_t sortcounter = 0;            // preserved sort orders (sortpreserve)
    // The number of variables the by prefix keeps when its loop ends; -1
    // when no command recorded one. generate sets it on the first and the
    // last by-group.
    std::int32_t nvaronexit = -1;
    // Test seam: when not negative, the group table of a recall loop may take
    // at most this many bytes (a larger table fails as if memory were short).
    std::int64_t table_limit = -1;
};
extern bystatedf bystate;

}  // namespace talvo
