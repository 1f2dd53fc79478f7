// The by() option of the legacy graph commands: its variable and the groups
// of that variable among the observations a graph draws.
#include "engine/graph/legacy/legacy_byopt.h"

#include <cstring>
#include <string>

#include "engine/expr/expr_eval.h"
#include "engine/lang/findvar.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/statfn/numutil.h"

namespace talvo {

int byoptp() {
    char arg[40] = {};
    findargasis("by", 2, arg, 33);
    if (optl.lastio == 0 || arg[0] == '\0') return 0;
    std::string name = arg;
    const std::size_t b = name.find_first_not_of(' ');
    const std::size_t e = name.find_last_not_of(' ');
    if (b == std::string::npos) return 0;
    name = name.substr(b, e - b + 1);
    return talvo_findvar(name.c_str(), 1, 0);
}

int byoptc(std::int32_t var, std::int32_t first, std::int32_t last, std::int32_t* starts, std::int32_t* ends,
           int maxgroups) {
    if (var == 0) {
        if (maxgroups < 1) return -134;
        starts[0] = first;
        ends[0] = last;
        return 1;
    }
    const bool str = isstrtype(dataset.typlist[var - 1]);
    const double mis = misval_code(0);
    auto present = [&](std::int32_t j) {
        return str ? *dtaptr(var, j) != '\0' : talvo_data(var, j) < mis;
    };
    // compare(j, k): -1, 0, 1 for the values of observations j and k.
    auto compare = [&](std::int32_t j, std::int32_t k) {
        if (str) {
            const int c = std::strncmp(reinterpret_cast<const char*>(dtaptr(var, j)),
                                       reinterpret_cast<const char*>(dtaptr(var, k)), dataset.typlist[var - 1]);
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        const double a = talvo_data(var, j), b = talvo_data(var, k);
        return a < b ? -1 : a > b ? 1 : 0;
    };
    std::int32_t j = first;
    while (j <= last && !(selobs(j) && present(j))) ++j;
    if (j > last) return 0;
    int n = 0;
    if (n >= maxgroups) return -134;
    starts[0] = j;
    std::int32_t cur = j;  // an observation holding the current group's value
    n = 1;
    std::int32_t end = last;
    for (std::int32_t k = j + 1; k <= last; ++k) {
        if (!selobs(k)) continue;
        if (!str && !present(k)) {
            // A missing value ends the grouping when only missing values follow.
            for (std::int32_t m = k + 1; m <= last; ++m)
                if (selobs(m) && present(m)) return -5;
            end = k - 1;
            break;
        }
        const int c = compare(cur, k);
        if (c == 0) continue;
        if (c > 0) return -5;
        if (n >= maxgroups) return -134;
        ends[n - 1] = k - 1;
        starts[n] = k;
        cur = k;
        ++n;
    }
    ends[n - 1] = end;
    return n;
}

}  // namespace talvo
