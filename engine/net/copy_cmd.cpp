// copy (and cp from version 6): a local file or a web address to a file,
// replacing, appending, or as text with every line end made a line feed.
#include <unistd.h>

#include "engine/core/base/exit_signals.h"
#include "engine/core/builtin_table.h"
#include "engine/data/file_open.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/net/fileops.h"
#include "engine/net/net_register.h"
#include "engine/net/stsio.h"

namespace talvo {

namespace {

int stcopyfile() {
    char source[500], destination[500];
    int rc;
    if ((rc = fnamecpy(source, gettok(prsefls))) != 0) return rc;
    if ((rc = fnamecpy(destination, gettok(prsefls))) != 0) return rc;
    if ((rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                     .opable = perm_allowed})) != 0)
        return rc;
    unsigned flags = kOpenWrite;
    if (findopt("replace", 7, 0) == 1) flags |= kOpenReplace;
    else if (findopt("append", 6, 0) == 1) flags |= kOpenAppend;
    if (findopt("public", 3, 0) == 1) flags |= kOpenPublic;
    const bool text = findopt("text", 1, 0) == 1;
    if ((rc = chkopt()) != 0) return rc;
    if (!text) return tv_usercopyfile(source, destination, flags);
    char tmp[kTmpfnSize];
    mktmpfn(tmp);
    // The converted text waits in a temporary file an ending signal removes.
    guard_tmp_name(tmp);
    rc = copytextfile(source, tmp, 1);
    if (rc == 0) rc = tv_copyfile(tmp, destination, flags);
    ::unlink(tmp);
    forget_guarded_tmp(tmp);
    return rc;
}

}  // namespace

void register_builtins_copy(builtin_binder& b) { b.bind("stcopyfile", stcopyfile); }

}  // namespace talvo
