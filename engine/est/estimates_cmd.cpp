// _estimates (and estimates before version 8): sets the current estimation
// results aside under a name (hold), brings them back (restore), forgets
// them (drop) and lists the names (dir, which also leaves them in
// r(names)). Up to 301 sets are held, each in its slot of the
// held-estimates object types; the slot's "(name)" record keeps
// the name, the code of the last estimates (its length) and its option byte
// (its subtype). A set held under a temporary name goes when the program
// level that made it ends (cleanesti).
//
//   _estimates hold name [, copy restore]
//   _estimates restore name [, hold]
//   _estimates drop name | _all
//   _estimates dir
#include "engine/est/estimates_cmd.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cmdloop.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/levels.h"
#include "engine/core/base/results.h"
#include "engine/est/est_post.h"
#include "engine/est/est_sample.h"
#include "engine/est/est_state.h"
#include "engine/est/ml_post.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// The current-results types and the first held type of each.
struct typepair {
    int type;
    int base;
    bool legacy;  // only the "S_E_" objects of a user type belong to the results
};
constexpr typepair kPairs[] = {
    {kDmEScalar, kDmHeldEScalar, false},
    {kDmEMacro, kDmHeldEMacro, false},
    {kDmEMatrix, kDmHeldEMatrix, false},
    {kDmEMatrixRowNames, kDmHeldEMatrixRowNames, false},
    {kDmEMatrixColNames, kDmHeldEMatrixColNames, false},
    {kDmMatrixColNames, kDmHeldMatrixColNames, true},
    {kDmMatrixRowNames, kDmHeldMatrixRowNames, true},
    {kDmMatrix, kDmHeldMatrix, true},
    {kDmScalar, kDmHeldScalar, true},
    {kDmEstNames, kDmHeldEstNames, false},
    {kDmEstResult, kDmHeldEstResult, false},
};

constexpr const char* kEntry = "(name)";

const char* g_word = "_estimates";

int msg(const std::string& name, const char* what, int rc) {
    return errtext(std::string(g_word) + " " + name + what, rc);
}

int nothing_follows() { return gettok(prsestd)[0] == '\0' ? 0 : error(198); }

int getname(std::string& name, bool allow_all) {
    name = gettok(prsestd);
    if (allow_all && name == "_all") return 0;
    return chkname(name.c_str(), 1);
}

// The name of a held result, then options only (no if or in).
int name_and_options(std::string& name) {
    if (const int rc = getname(name, false); rc) return rc;
    return parse_ifinopts({.ifable = perm_notallowed, .oable = perm_notallowed, .opable = perm_allowed});
}

int find_slot(const std::string& name) {
    for (int s = 0; s < kDmHeldSlots; ++s)
        if (estidir_one(s) == name) return s;
    return -1;
}

int find_free_slot() {
    for (int s = 0; s < kDmHeldSlots; ++s)
        if (!dmfind0(kEntry, kDmHeldEstResult + s)) return s;
    return -1;
}

bool is_legacy(const char* name) { return std::strncmp(name, "S_E_", 4) == 0; }

// Objects of one type that belong to the results.
std::vector<std::string> names_of(const typepair& p) {
    std::vector<std::string> out;
    for (void* o = dmnext(nullptr, nullptr, p.type, nullptr); o; o = dmnext(o, nullptr, p.type, nullptr))
        if (!p.legacy || is_legacy(dm_name(o))) out.emplace_back(dm_name(o));
    return out;
}

bool have_results() {
    if (estres.lastest != 0) return true;
    for (const auto& p : kPairs)
        if (!p.legacy && !names_of(p).empty()) return true;
    return false;
}

void removeall(int slot) {
    for (const auto& p : kPairs) dmzap(p.base + slot);
}

// Copies every object of the slot's types into the results (or the reverse);
// false when the store runs out.
bool copyall(int slot, bool toheld) {
    for (const auto& p : kPairs) {
        const int from = toheld ? p.type : p.base + slot;
        const int to = toheld ? p.base + slot : p.type;
        std::vector<std::string> names;
        if (toheld) {
            names = names_of(p);
        } else {
            for (void* o = dmnext(nullptr, nullptr, from, nullptr); o; o = dmnext(o, nullptr, from, nullptr))
                if (std::strcmp(dm_name(o), kEntry) != 0) names.emplace_back(dm_name(o));
        }
        for (const auto& n : names)
            if (!dmcp(n.c_str(), to, n.c_str(), from, 0)) return false;
    }
    return true;
}

int es_hold() {
    std::string name;
    if (const int rc = name_and_options(name); rc) return rc;
    const bool copy = findopt("copy", 1, 0) == 1;
    const bool restore = findopt("restore", 3, 0) == 1;
    if (const int rc = chkopt(); rc) return rc;
    if (find_slot(name) >= 0) return msg(name, " already exists\n", 110);
    if (!have_results()) return error(301);
    const int slot = find_free_slot();
    if (slot < 0) return errtext(std::string("too many ") + g_word + " held\n", 1000);
    if (estval_internal_to_dynamic() != 0) return error(950);
    if (!dmsave2(kEntry, kDmHeldEstResult + slot, estres.lastest, estres.lastest_op, name.c_str(), name.size() + 1))
        return error(950);
    if (const int rc = hold_esample(slot, copy); rc) {
        removeall(slot);
        return error(rc);
    }
    if (copy) {
        if (!copyall(slot, true)) {
            removeall(slot);
            drop_held_esample(slot);
            return error(950);
        }
    } else {
        // Moved last to first, so that the restore's move gives back the order.
        for (const auto& p : kPairs) {
            const std::vector<std::string> names = names_of(p);
            for (auto n = names.rbegin(); n != names.rend(); ++n) dmretype(dmfind0(n->c_str(), p.type), p.base + slot);
        }
        estval_clear();
    }
    if (restore) levelstate.estrestore = slot + 1;
    return 0;
}

int es_restore() {
    std::string name;
    if (const int rc = name_and_options(name); rc) return rc;
    const bool hold = findopt("hold", 1, 0) == 1;
    if (const int rc = chkopt(); rc) return rc;
    const int slot = find_slot(name);
    if (slot < 0) return msg(name, " not found\n", 111);
    if (levelstate.estrestore == slot + 1) levelstate.estrestore = 0;
    if (!hold) return estirestore(slot);
    const void* entry = dmfind0(kEntry, kDmHeldEstResult + slot);
    const int code = dm_length(entry), op = dm_subtype(entry);
    if (const int rc = restore_esample(slot, true); rc) return error(rc);
    estval_clear();
    if (!copyall(slot, false)) {
        estval_clear();
        return error(950);
    }
    estres.lastest = code;
    estres.lastest_op = static_cast<unsigned char>(op);
    return set_old_usresult();
}

int es_drop() {
    std::string name;
    if (const int rc = getname(name, true); rc) return rc;
    if (const int rc = nothing_follows(); rc) return rc;
    if (name == "_all") {
        for (int s = 0; s < kDmHeldSlots; ++s)
            if (dmfind0(kEntry, kDmHeldEstResult + s)) removeall(s);
        drop_held_esample(-1);
        levelstate.estrestore = 0;
        return 0;
    }
    const int slot = find_slot(name);
    if (slot < 0) return msg(name, " not found\n", 111);
    if (levelstate.estrestore == slot + 1) levelstate.estrestore = 0;
    removeall(slot);
    drop_held_esample(slot);
    return 0;
}

int es_dir() {
    if (const int rc = nothing_follows(); rc) return rc;
    const outlev_keeper keep;
    outlevs.c_outlev = 1;
    std::string all;
    for (int s = 0; s < kDmHeldSlots; ++s) {
        if (breakpending()) break;
        const std::string n = estidir_one(s);
        if (n.empty()) continue;
        spout21(n.c_str());
        spout21("\n");
        all += (all.empty() ? "" : " ") + n;
    }
    if (const int rc = breakcode(); rc) return rc;
    // r(names): the names in slot order, for the programs that keep sets.
    retval_clear();
    return retval_set_local("names", all.c_str());
}

}  // namespace

int estimates_cmd(int which) {
    g_word = which == 3 ? "_estimates" : "estimates";
    const std::string word = gettok(prsestd);
    if (word == "hold" || word == "dir" || word == "drop" ||
        (word.size() >= 3 && word.size() <= 7 && std::string("restore").compare(0, word.size(), word) == 0)) {
        if (word == "hold") return es_hold();
        if (word == "dir") return es_dir();
        if (word == "drop") return es_drop();
        return es_restore();
    }
    // Before version 8 the word also posts and lists results, as ereturn does.
    if (which == 1) {
        ungettok();
        return ereturn_cmd();
    }
    return error(198);
}

}  // namespace talvo
