// numlist: checks a number list against its options and returns its
// canonical form in r(numlist).
#include "engine/lang/numlist.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/base/safemalloc.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"

namespace talvo {

namespace {

// The conditions of range(): one or two of ">", ">=", "<", "<=" with a
// number. 0 or 198 (reported).
int parse_range(const char* text, int* flags, double* lower, double* upper) {
    // The guard holds the tokenizer's place in the command line while settok below points it at
    // the range text.
    tokpos_guard keep;
    settok(const_cast<char*>(text));
    int conds = 0;
    bool havelow = false, haveup = false;
    for (;;) {
        const std::string op = gettok(prsenum);
        if (op.empty()) break;
        // A third condition is refused before its operator is looked at.
        if (conds == 2) return error(198);
        int bit = 0;
        if (op == ">") bit = nl_lowerstrict;
        else if (op == ">=") bit = nl_lower;
        else if (op == "<") bit = nl_upperstrict;
        else if (op == "<=") bit = nl_upper;
        else return error(198);
        double x = 0.0;
        if (cnvstoz(gettok(prsenum), &x, 0) != 0) return error(198);
        const bool islow = bit == nl_lowerstrict || bit == nl_lower;
        // Each side may be bounded once, so ">1 >=3" gives 198, while ">=1 <5" sets nl_lower and
        // nl_upperstrict with lower 1 and upper 5.
        if (islow ? havelow : haveup) return error(198);
        (islow ? havelow : haveup) = true;
        (islow ? *lower : *upper) = x;
        *flags |= bit;
        ++conds;
    }
    // An empty range() never enters the loop body past the first test and is an error, not an
    // unbounded range.
    if (conds == 0) return error(198);
    return 0;
}

}  // namespace

// numlist "list" [, ascending descending integer missingokay min(#) max(#)
//                   range(operator # [operator #]) sort]
int numlist() {
    std::string list;
    char* p = peektok_chr();
    if (*p == '"' || (p[0] == '`' && p[1] == '"')) {
        char *s = nullptr, *e = nullptr, *after = nullptr;
        if (parse_quoted_string(p, &s, &e, &after) != 0) return unmatchedquote();
        if (e - s >= curcmd.macrolen) return error(198);
        list.assign(s, e);
        settok(after);
    } else {
        // Without quotes only a single token is taken as the list. A comma means no list was
        // typed; it is put back so that parse_ifinopts can find the options, and list stays empty.
        const char* t = gettok(prsenp);
        if (std::strcmp(t, ",") == 0)
            ungettok();
        else
            list = t;
    }

    if (const int rc = parse_ifinopts({.ifable = perm_notallowed, .oable = perm_notallowed,
                                       .opable = perm_allowed}); rc != 0) return rc;

    int flags = 0;
    // descending is looked for only when ascending is absent, so when both are typed descending
    // stays unconsumed and chkopt rejects it.
    if (findopt("ascending", 3, 0))
        flags |= nl_ascending;
    else if (findopt("descending", 4, 0))
        flags |= nl_descending;
    if (findopt("integer", 3, 0)) flags |= nl_integer;
    if (findopt("sort", 4, 0)) flags |= nl_sort;
    if (findopt("missingokay", 4, 0)) flags |= nl_missingok;
    const int mn = findopta("min", 3, 1);
    const int mx = findopta("max", 3, kNumlistMax);
    char range[80];
    findargasis("range", 1, range, sizeof range);
    // This must be read straight after findargasis, because each search overwrites lastio.
    const bool haverange = optl.lastio != 0;
    // A malformed min() or max() has yielded its default by now, and an overlong range() an empty
    // text; chkopt stops here before those substitutes are used.
    if (const int rc = chkopt(); rc != 0) return rc;
    if (const int rc = chkrange("min()", mn, 0, kNumlistMax); rc != 0) return rc;
    // mn is already checked and serves as the lower bound, so min(5) max(3) fails with "max() must
    // be between 5 and 1600".
    if (const int rc = chkrange("max()", mx, mn, kNumlistMax); rc != 0) return rc;

    double lower = 0.0, upper = 0.0;
    if (haverange) {
        if (const int rc = parse_range(range, &flags, &lower, &upper); rc != 0) return rc;
    }

    // Old results are dropped only after the options have passed, and before the new list is
    // stored.
    retval_clear();
    // The null macro name sends the canonical list to r(numlist); the code comes back unreported,
    // so error does the reporting here.
    if (const int rc = makemacnumlist(list.c_str(), nullptr, mn, mx, flags, lower, upper); rc != 0)
        return error(rc);
    return 0;
}

void register_builtins_numlist(builtin_binder& b) { b.bind("numlist", numlist); }

}  // namespace talvo
