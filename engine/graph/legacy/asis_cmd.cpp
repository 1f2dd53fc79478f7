// The internal command `_asis`: `_asis save using file [, replace]` stores
// the current graph's display list as an as-is graph file, `_asis use
// using file` replays one into a new graph.
#include <cstring>

#include "engine/core/builtin_table.h"
#include "engine/graph/graph_register.h"
#include "engine/graph/legacy/legacy_using.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"

namespace talvo {

namespace {

// Reads "using filename" (the word put back first) with only the options
// the subcommand allows.
int asis_parse(bool save) {
    pushtok("using");
    prspermdf perm{.vable = perm_notallowed,
                   .ifable = perm_notallowed,
                   .oable = perm_notallowed,
                   .uable = perm_required,
                   .opable = save ? perm_allowed : perm_notallowed};
    return parse(perm);
}

int _asis_use() {
    if (const int rc = asis_parse(false); rc != 0) return rc;
    return asis_use(usingfile.filesp);
}

int _asis_save() {
    if (const int rc = asis_parse(true); rc != 0) return rc;
    const bool replace = findopt("replace", 7, 0) == 1;
    if (const int rc = chkopt(); rc != 0) return rc;
    return asis_save(usingfile.filesp, replace);
}

}  // namespace

int _asis() {
    const char* word = gettok(prsestd);
    if (std::strcmp(word, "use") == 0 || std::strcmp(word, "using") == 0) return _asis_use();
    if (std::strcmp(word, "save") == 0) return _asis_save();
    return notalow(word);
}

void register_builtins_asis(builtin_binder& b) { b.bind("_asis", _asis); }

}  // namespace talvo
