// The compress command, its work per variable and its registration; the
// type change itself is change_vartype (compress.cpp).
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

int donum(const char* name) {
    const int v = sysfindvar(name);
    if (v == 0) return 0;
    const unsigned char t = dataset.typlist[v - 1];
    // The narrowest type that would be no change.
    const unsigned char same = t == kTypeByte ? kTypeByte : t == kTypeInt ? kTypeInt
                             : t == kTypeLong || t == kTypeFloat ? kTypeLong : 0;
    if (same == kTypeByte || !isnumtype(t)) return 0;
    unsigned char target = kTypeByte;
    const double dot = misval_code(0);
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
        if (breakpending()) return 1;
        const double x = talvo_data(v, j);
        if (x >= dot) continue;
        if (!(std::fabs(x) < 2147483648.0) || x != std::trunc(x) || x < -2147483647.0 || x > 2147483620.0) return 0;
        if (x < -127.0 || x > 100.0) target = std::max(target, kTypeInt);
        if (x < -32767.0 || x > 32740.0) target = kTypeLong;
        if (same != 0 && target >= same) return 0;
    }
    if (const int rc = change_vartype(v, target, dataset.nobs); rc != 0) return rc;
    tmsg(name, t, target);
    return 0;
}

int dostr(const char* name) {
    const int v = sysfindvar(name);
    if (v == 0) return 0;
    const unsigned char w = dataset.typlist[v - 1];
    if (!isstrtype(w) || w == 1) return 0;
    std::size_t longest = 1;
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
        if (breakpending()) return 1;
        const std::size_t len = strnlen(reinterpret_cast<const char*>(dtaptr(v, j)), w);
        if (len == w) return 0;
        longest = std::max(longest, len);
    }
    const unsigned char t = static_cast<unsigned char>(longest);
    if (const int rc = change_vartype(v, t, dataset.nobs); rc != 0) return rc;
    tmsg(name, w, t);
    return 0;
}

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
