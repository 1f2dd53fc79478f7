// The sort command and its registration; the sorts themselves are in
// sort.cpp.
#include "engine/data/sort_cmd.h"

#include <cstring>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/builtin_table.h"
#include "engine/core/by.h"
#include "engine/core/cmdloop.h"
#include "engine/data/sort.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"

namespace talvo {

// Parses the command line and takes the options, then hands the work to syssort, or to sysidxsort
// when index() was given; the first nonzero code on the way ends the command and is returned.
int sort() {
    if (const int rc = parse({.vable = perm_required, .ifable = perm_notallowed,
                              .opable = perm_allowed}); rc != 0) return rc;
    const int stable = findopt("stable", 5, 0);
    const int noparallel = findopt("noparallel", 9, 0);
    char arg[64];
    findargasis("index", 5, arg, sizeof arg);
    const bool hasidx = optl.lastio != 0;
    if (const int rc = chkopt(); rc != 0) return rc;
    // index() excludes an in range, a by variable and stable.
    if (hasidx && (ifin.orange || bystate.byvar != 0 || stable)) return error(198);

    // The destructor puts the flag back on each return below, chkname's error included, so the
    // choice lasts for this command alone.
    struct parallel_scope {
        unsigned char saved = sortstate.bParallel;
        ~parallel_scope() { sortstate.bParallel = saved; }
    } scope;
    sortstate.bParallel = verstate.vernum >= 700 && !noparallel ? 1 : 0;
    if (!hasidx) return syssort(stable);

    char* name = arg;
    while (*name == ' ') ++name;
    // Trailing blanks are cut in place, so " ord " ends as "ord"; an all-blank argument reaches
    // chkname as an empty name.
    char* end = name + std::strlen(name);
    while (end > name && end[-1] == ' ') *--end = '\0';
    if (const int rc = chkname(name, 1); rc != 0) return rc;
    return sysidxsort(name, 1);
}

void register_builtins_sort(builtin_binder& b) { b.bind("sort", sort); }

}  // namespace talvo
