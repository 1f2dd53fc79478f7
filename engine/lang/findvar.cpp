// Finding variables by name, abbreviations allowed, and the checks of a new
// variable's name.
#include "engine/lang/findvar.h"

#include <cstring>

#include "engine/lang/lexical.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Words that may not name a variable.
// clang-format off
constexpr const char* kNotNames[] = {
    "with", "using", "if", "in", "%", "=", ",",  // parser keywords
    "_pred", "_b", "_n", "_N", "float", "double", "int", "long", "_uniform", "_coef", "_rc", "_pi", "byte",
    "_cons",
};
// clang-format on

// "str", a digit 1-9 and more that forms an integer: a storage-type word.
bool is_strtype_word(const char* name) {
    // The digit test comes first, so "str" and "str08" are not type words while "str8" is. The
    // comparison with "str" guarantees that name[3] can be read.
    return std::strncmp(name, "str", 3) == 0 && name[3] >= '1' && name[3] <= '9' && chkifint(name + 3) == 0;
}

}  // namespace

bool varname_ok(const char* name) {
    if (chkname(name, 0) != 0 || is_strtype_word(name)) return false;
    // The cast keeps bytes above 0x7f from comparing as negative where char is signed, so they are
    // accepted.
    for (const char* p = name; *p; ++p)
        if (static_cast<unsigned char>(*p) <= ' ' || *p == 0x7f) return false;  // blanks, controls
    for (const char* w : kNotNames)
        if (std::strcmp(name, w) == 0) return false;
    return true;
}

int talvo_findvar(const char* name, int mode, int noab) {
    // Mode 10 becomes a tolerant 0 and mode 11 a tolerant 1. A name that fails chkname is still
    // refused in both.
    const bool tolerant = mode >= 10;
    if (tolerant) mode -= 10;
    if (const int rc = chkname(name, 1); rc != 0) return -rc;
    if (dataset.nvar == 0) {
        // With no variables, 1 is nvar+1.
        if (mode == 0 || tolerant) return 1;
        error(111);
        return -111;
    }
    const bool abbrev = mode != 0 && !noab && datastate.talvo_varabbrev;
    std::int32_t hit = 0;
    bool ambiguous = false;
    // An exact match wins wherever it stands, so ambiguity can be reported only after the full
    // scan: with price, print and pri, the name "pri" returns 3.
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
        if (std::strcmp(dataset.varlist[v - 1], name) == 0) {
            if (mode == 0 && !tolerant) return -error2(3, name);
            return v;
        }
        if (abbrev && strhit(name, dataset.varlist[v - 1])) {
            if (hit) ambiguous = true;
            else hit = v;
        }
    }
    if (mode == 0) return dataset.nvar + 1;
    // Tolerant mode covers absent names only; an ambiguous abbreviation remains an error.
    if (ambiguous) return -error2(4, name);
    if (hit) return hit;
    if (tolerant) return dataset.nvar + 1;
    return -varnotfound(name);
}

// report controls the messages, not the result: a failed name check gives -rc and an absent
// variable -111 either way.
int findvarnoab(const char* name, int report) {
    if (const int rc = chkname(name, report); rc != 0) return -rc;
    if (dataset.nvar == 0) {
        if (report) error(111);
        return -111;
    }
    for (std::int32_t v = 1; v <= dataset.nvar; ++v)
        if (std::strcmp(dataset.varlist[v - 1], name) == 0) return v;
    if (report) varnotfound(name);
    return -111;
}

// Does not run chkname itself, so callers must have checked the name's form already.
int chkvarword(const char* name) {
    for (const char* w : kNotNames)
        if (std::strcmp(name, w) == 0) return error2(2, name);
    if (is_strtype_word(name)) {
        spoutat(3, name, " invalid variable name\n");
        return 198;
    }
    return 0;
}

}  // namespace talvo
