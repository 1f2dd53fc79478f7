// mkdir and rmdir: making and removing one directory.
#include <string>

#include "engine/core/base/workdir.h"
#include "engine/core/builtin_table.h"
#include "engine/data/file_open.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/net/fileops.h"
#include "engine/net/net_register.h"
#include "engine/output/errmsg.h"

namespace talvo {

namespace {

// dir must hold 500 bytes, the size given to prochome(), which works on the name in place;
// fnamecpy() itself fills at most 499.
int readdir_arg(char* dir) {
    if (const int rc = fnamecpy(dir, gettok(prsefls)); rc != 0) return rc;
    prochome(dir, 500, 1);
    return 0;
}

int stmkdir() {
    char dir[500];
    int rc;
    // The directory is taken from the line first, so parse() meets only what follows it, which may
    // be options and nothing else.
    if ((rc = readdir_arg(dir)) != 0) return rc;
    if ((rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                     .opable = perm_allowed})) != 0)
        return rc;
    const int pub = findopt("public", 3, 0) == 1;
    if ((rc = chkopt()) != 0) return rc;
    // Whatever stopped the creation, the return code is 693, and the message shows the name as
    // prochome() left it.
    if (tv_mkdir(dir, pub) != 0) return errmsgline(std::string("could not create directory ") + dir, 693);
    return 0;
}

int strmdir() {
    char dir[500];
    int rc;
    if ((rc = readdir_arg(dir)) != 0) return rc;
    // Nothing may follow the directory, options included.
    if (peektok_chr()[0] != '\0') return error(198);
    // As in stmkdir(), any failure becomes 693 with the processed name.
    if (tv_rmdir(dir) != 0) return errmsgline(std::string("could not remove directory ") + dir, 693);
    return 0;
}

}  // namespace

void register_builtins_mkdir_rmdir(builtin_binder& b) {
    b.bind("stmkdir", stmkdir);
    b.bind("strmdir", strmdir);
}

}  // namespace talvo
