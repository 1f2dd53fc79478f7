// constraint: defines, lists, drops and names numbered linear constraints on
// coefficients. Each is a named object of type 13 whose name is its number
// (1-1999) and whose payload is its text; estimators turn them into the
// constraint matrix with mkconstr.
//
//   constraint [define] # exp = exp
//   constraint list [numlist]        "%5d:  %s" in ascending order
//   constraint drop numlist | _all
//   constraint dir [numlist]         the numbers, one a line
#include "engine/est/constraint_cmd.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/builtin_table.h"
#include "engine/lang/numlist.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

constexpr int kMaxConstraint = 1999;

std::vector<int> defined() {
    std::vector<int> out;
    for (void* o = dmnext(nullptr, nullptr, kDmConstraint, nullptr); o; o = dmnext(o, nullptr, kDmConstraint, nullptr))
        out.push_back(std::atoi(dm_name(o)));
    std::sort(out.begin(), out.end());
    return out;
}

// The numbers of the rest of the line (all defined ones when it is empty).
int numbers(std::vector<int>* out) {
    const char* rest = wheretok();
    while (*rest == ' ') ++rest;
    if (*rest == '\0') {
        *out = defined();
        return 0;
    }
    std::vector<int> v(kMaxConstraint);
    const int n = sinumlist(rest, v.data(), 1, kMaxConstraint, nl_lower | nl_upper, 1, kMaxConstraint, nullptr);
    if (n < 0) return error(-n);
    out->assign(v.begin(), v.begin() + n);
    return 0;
}

int cdefine() {
    const std::string num = gettok(prsestd);
    char* end = nullptr;
    const long k = std::strtol(num.c_str(), &end, 10);
    if (num.empty() || *end != '\0' || k < 1 || k > kMaxConstraint)
        return errmsgline("constraint number must be between 1 and 1999", 198);
    const char* text = wheretok();
    while (*text == ' ') ++text;
    if (*text == '\0') return error(198);
    if (!std::strchr(text, '=')) return errmsgline("constraint " + num + " has no \"=\"", 198);
    const std::string key = std::to_string(k);
    while (void* old = dmfind0(key.c_str(), kDmConstraint)) dmrm(old);
    return dmsave(key.c_str(), kDmConstraint, 0, text, std::strlen(text) + 1) ? 0 : error(950);
}

int clist(bool textstoo) {
    std::vector<int> nums;
    if (const int rc = numbers(&nums); rc) return rc;
    const outlev_keeper keep;
    outlevs.c_outlev = 1;
    for (int k : nums) {
        const void* p = dmfind0(std::to_string(k).c_str(), kDmConstraint);
        if (!p) continue;
        char head[16];
        std::snprintf(head, sizeof head, textstoo ? "%5d:  " : "%5d", k);
        std::string line = head;
        if (textstoo) line += static_cast<const char*>(p);
        if (const int rc = spout21((line + "\n").c_str()); rc) return rc;
    }
    return 0;
}

int cdrop() {
    const char* rest = wheretok();
    while (*rest == ' ') ++rest;
    if (std::strcmp(rest, "_all") == 0) {
        dmzap(kDmConstraint);
        return 0;
    }
    if (*rest == '\0') return error(198);
    std::vector<int> nums;
    if (const int rc = numbers(&nums); rc) return rc;
    for (int k : nums)
        if (void* p = dmfind0(std::to_string(k).c_str(), kDmConstraint)) dmrm(p);
    return 0;
}

}  // namespace

int constr() {
    const std::string w = gettok(prsestd);
    if (cmdcmp(w.c_str(), "define", 3)) return cdefine();
    if (cmdcmp(w.c_str(), "list", 1)) return clist(true);
    if (w == "drop") return cdrop();
    if (w == "dir") return clist(false);
    if (!w.empty() && std::isdigit(static_cast<unsigned char>(w[0]))) {
        ungettok();
        return cdefine();
    }
    return error(198);
}

void register_builtins_constraint(builtin_binder& b) { b.bind("constr", constr); }

}  // namespace talvo
