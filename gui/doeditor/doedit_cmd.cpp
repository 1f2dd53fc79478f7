// The doedit command of the program with windows: doedit [[using] filename]
// opens the file (".do" added when it has no extension) in the Do-file
// Editor, or a new untitled document; a web address is refused (632).
#include <cstring>

#include "engine/core/builtin_table.h"
#include "engine/data/file_open.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/net/path_suffix.h"
#include "engine/output/errmsg.h"
#include "gui/base/pathlayer.h"
#include "gui/doeditor/doedit_doc.h"

namespace talvo::gui::doeditor {

namespace {

int doedit() {
    const char* p = peektok_chr();
    if (p == nullptr || *p == '\0') {
        createNewDocument(nullptr);
        return 0;
    }
    // A bare file name is the same as one after using.
    if (!(std::strncmp(p, "using", 5) == 0 && (p[5] == ' ' || p[5] == '\0'))) pushtok("using");
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .uable = perm_allowed, .opable = perm_notallowed});
        rc != 0)
        return rc;
    if (usingfile.filesp[0] == '\0') {
        createNewDocument(nullptr);
        return 0;
    }
    if (pathisurl(usingfile.filesp)) return error(632);
    dflttype("do");
    std::string full = gui::talvo2fullpath(usingfile.filesp);
    if (full.empty()) full = usingfile.filesp;
    createNewDocument(full.c_str());
    return 0;
}

}  // namespace

void install_doedit_command() {
    talvo::builtin_binder b;
    b.bind("doedit", doedit);
}

}  // namespace talvo::gui::doeditor
