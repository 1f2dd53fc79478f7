// _return: sets the r() results aside under a name (hold), brings them back
// (restore), forgets them (drop) and lists the names (dir). Up to ten sets
// are held, each in its own slot of object types; a set held under a
// temporary name goes when the program level that made it ends.
#include "engine/lang/return_hold_cmd.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/levels.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

constexpr int kHoldSlots = 10;

// The r() types and the first slot type each moves to.
struct typepair {
    int rtype;
    int base;
};
constexpr typepair kPairs[] = {
    {kDmRScalar, kDmRHoldScalarBase},
    {kDmRMacro, kDmRHoldMacroBase},
    {kDmRMatrix, kDmRHoldMatrixBase},
    {kDmRMatrixRowNames, kDmRHoldMatrixRowNamesBase},
    {kDmRMatrixColNames, kDmRHoldMatrixColNamesBase},
};

int nothing_follows() { return gettok(prsestd)[0] == '\0' ? 0 : error(198); }

int getname(std::string& name, bool allow_all) {
    name = gettok(prsestd);
    if (allow_all && name == "_all") return 0;
    return chkname(name.c_str(), 1);
}

void* findname(const std::string& name, bool mustexist, int* rc) {
    void* e = dmfind0(name.c_str(), kDmReturnHoldName);
    *rc = 0;
    if (e == nullptr && mustexist) *rc = errtext("_return " + name + " not found\n", 111);
    return e;
}

int find_free_slot() {
    bool used[kHoldSlots] = {};
    for (void* e = dmnext(nullptr, nullptr, kDmReturnHoldName, nullptr); e != nullptr;
         e = dmnext(e, nullptr, kDmReturnHoldName, nullptr)) {
        const int s = dm_length(e);
        if (s >= 0 && s < kHoldSlots) used[s] = true;
    }
    for (int s = 0; s < kHoldSlots; ++s)
        if (!used[s]) return s;
    return -1;
}

void set_retval_flag() {
    for (int t : {kDmRScalar, kDmRMacro, kDmRMatrix})
        if (dmnext(nullptr, nullptr, t, nullptr) != nullptr) {
            retarrays.retval_flag |= 2;
            return;
        }
}

void removeall(void* entry) {
    const int slot = dm_length(entry);
    for (const auto& p : kPairs) dmzap(p.base + slot);
    dmrm(entry);
}

// Copies every object of one slot type into its r() type; false when the
// store runs out.
bool copydt(int from, int to) {
    for (void* o = dmnext(nullptr, nullptr, from, nullptr); o != nullptr;
         o = dmnext(o, nullptr, from, nullptr)) {
        const std::string name = dm_name(o);
        if (dmcp(name.c_str(), to, name.c_str(), from, 0) == nullptr) return false;
    }
    return true;
}

int us_hold() {
    std::string name;
    if (const int rc = getname(name, false); rc != 0) return rc;
    if (const int rc = nothing_follows(); rc != 0) return rc;
    if (dmfind0(name.c_str(), kDmReturnHoldName) != nullptr)
        return errtext("_return " + name + " already exists\n", 110);
    const int slot = find_free_slot();
    if (slot < 0) return errtext("too many _returns held\n", 1000);
    void* entry = dmadd(name.c_str(), kDmReturnHoldName, slot, 1);
    if (entry == nullptr) return error(950);
    if (istmpvn(name.c_str(), 0)) levelstate.hastmp_hreturn = 1;
    if (retval_internal_to_dynamic() != 0) {
        dmrm(entry);
        return error(950);
    }
    for (const auto& p : kPairs) dmretypeall(p.rtype, p.base + slot);
    retarrays.retval_flag = 0;
    return 0;
}

int us_restore() {
    std::string name;
    if (const int rc = getname(name, false); rc != 0) return rc;
    if (const int rc = parse_ifinopts({.ifable = perm_notallowed, .oable = perm_notallowed,
                                       .opable = perm_allowed}); rc != 0) return rc;
    const bool hold = findopt("hold", 1, 0) == 1;
    if (const int rc = chkopt(); rc != 0) return rc;
    int rc = 0;
    void* entry = findname(name, true, &rc);
    if (entry == nullptr) return rc;
    retval_clear();
    const int slot = dm_length(entry);
    if (!hold) {
        for (const auto& p : kPairs) dmretypeall(p.base + slot, p.rtype);
        dmrm(entry);
        set_retval_flag();
        return 0;
    }
    for (const auto& p : kPairs) {
        if (!copydt(p.base + slot, p.rtype)) {
            retval_zap();
            return error(950);
        }
    }
    set_retval_flag();
    return 0;
}

int us_drop() {
    std::string name;
    if (const int rc = getname(name, true); rc != 0) return rc;
    if (const int rc = nothing_follows(); rc != 0) return rc;
    if (name == "_all") {
        while (void* e = dmnext(nullptr, nullptr, kDmReturnHoldName, nullptr)) removeall(e);
        return 0;
    }
    int rc = 0;
    void* entry = findname(name, true, &rc);
    if (entry == nullptr) return rc;
    removeall(entry);
    return 0;
}

int us_dir() {
    if (const int rc = nothing_follows(); rc != 0) return rc;
    const outlev_keeper keep;
    outlevs.c_outlev = 1;
    for (void* e = dmnext(nullptr, nullptr, kDmReturnHoldName, nullptr); e != nullptr;
         e = dmnext(e, nullptr, kDmReturnHoldName, nullptr)) {
        if (breakpending()) break;
        spout21(dm_name(e));
        spout21("\n");
    }
    return breakcode();
}

int usreturn() {
    const std::string w = gettok(prsestd);
    if (w == "hold") return us_hold();
    if (w.size() >= 3 && w.size() <= 7 && std::string("restore").compare(0, w.size(), w) == 0)
        return us_restore();
    if (w == "drop") return us_drop();
    if (w == "dir") return us_dir();
    return error(198);
}

}  // namespace

void cleanhret(std::int32_t n) {
    if (!levelstate.hastmp_hreturn) return;
    std::vector<void*> gone;
    for (void* e = dmnext(nullptr, nullptr, kDmReturnHoldName, nullptr); e != nullptr;
         e = dmnext(e, nullptr, kDmReturnHoldName, nullptr))
        if (istmpvn(dm_name(e), n)) gone.push_back(e);
    for (void* e : gone) removeall(e);
}

void register_builtins_rethold(builtin_binder& b) {
    b.bind("usreturn", usreturn);
    levelhooks().cleanhret = cleanhret;
}

}  // namespace talvo
