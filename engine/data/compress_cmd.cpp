// The compress command and its registration; its work per variable (donum,
// dostr) and the type change itself (change_vartype) are compress.cpp.
#include "engine/data/compress_cmd.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/compress.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

// Records the name and type of each listed variable, then makes three passes over that record:
// donum for int, long and float, donum again for double, and dostr for strings. Types that no pass
// selects are left as they are. The first nonzero code from a pass ends the command, and changes
// made before it stay.
int compress() {
    if (const int rc = parse({.ifable = perm_notallowed}); rc != 0) return rc;
    if (vlist.lnvar == 0) return error(3);
    if (dataset.nobs == 0) return 0;
    struct listed {
        std::string name;
        unsigned char type;
    };
    std::vector<listed> vars;
    for (std::int32_t k = 0; k < vlist.lnvar; ++k) {
        const std::int32_t v = vlist.varlist_vr[static_cast<std::size_t>(k)];
        // List entries count from 1, the dataset's arrays from 0. The type is read here, before
        // the passes, so a variable that donum retypes is not picked up again by a later pass.
        if (v > 0) vars.push_back({dataset.varlist[v - 1], dataset.typlist[v - 1]});
    }
    auto pass = [&](auto wanted, auto work) {
        for (const listed& x : vars)
            if (wanted(x.type))
                if (const int rc = work(x.name.c_str()); rc != 0) return rc;
        return 0;
    };
    if (const int rc = pass([](unsigned char t) { return t == kTypeInt || t == kTypeLong || t == kTypeFloat; }, donum); rc != 0)
        return rc;
    if (const int rc = pass([](unsigned char t) { return t == kTypeDouble; }, donum); rc != 0) return rc;
    return pass([](unsigned char t) { return isstrtype(t); }, dostr);
}

void register_builtins_compress(builtin_binder& b) { b.bind("compress", compress); }

}  // namespace talvo
