// The append command: a native dataset file appended to the dataset in
// memory.
#include "engine/files/append_cmd.h"

#include <string>
#include <vector>

#include "engine/core/base/chars.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/dataset.h"
#include "engine/data/file_open.h"
#include "engine/files/dta_using_reader.h"
#include "engine/files/dta_vallab.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"

namespace talvo {

namespace {

// The caller gets the first nonzero code at once, with the rows added so far still in the dataset;
// the steps after the loop run only when every record was read and added.
int appwrk(mfiledf& s) {
    // Taken before the loop, while nobs still counts only the old rows: with 100 observations in
    // memory, first is 101.
    const std::int32_t first = dataset.nobs + 1;
    for (std::int32_t r = 0; r < s.nobs; ++r) {
        const unsigned char* rec = getrec(s);
        if (rec == nullptr) return 688;
        if (const int rc = bump(); rc != 0) return rc;
        if (const int rc = addobs(dataset.nobs, rec, s); rc != 0) return rc;
    }
    fixesvar(s, first);
    if (s.release < 112) return fix_old_vartypes();
    return 0;
}

}  // namespace

int append() {
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .uable = perm_required, .opable = perm_allowed}); rc != 0) return rc;
    // Sized from the length of the current command, or 1024 when that is not positive, plus one
    // byte for the terminator.
    std::vector<char> keep(static_cast<std::size_t>(curcmd.macrolen > 0 ? curcmd.macrolen : 1024) + 1);
    findargasis("keep", 4, keep.data(), keep.size());
    const int label = findopt("label", 1, 1);
    const int notes = findopt("notes", 4, 1);
    if (const int rc = chkopt(); rc != 0) return rc;
    if (dataset.nvar == 0) return error(3);
    mfiledf s;
    s.keep = 1;
    s.keepnotes = notes;
    if (const int rc = meropen(s); rc != 0) return rc;
    // The count before any row is added, which merfinish needs beside rc.
    const std::int32_t m = dataset.nobs;
    int rc = mersetup(s, keep.data());
    if (rc == 0) rc = appwrk(s);
    // Reached on success and on failure alike once meropen has succeeded; only a failed meropen
    // returns without it.
    return merfinish(s, rc, m, label);
}

void register_builtins_append(builtin_binder& b) {
    b.bind("append", append);
}

}  // namespace talvo
