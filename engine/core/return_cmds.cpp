// The return and sreturn commands and their subcommands, the stand-in for
// the matrix posting they hand work to, and the registration of the result
// and timer commands.
#include "engine/core/return_cmd.h"

#include <cstring>
#include <string>

#include "engine/core/base/results.h"
#include "engine/core/base/timers.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/lexical.h"
#include "engine/lang/macro/macro_cmds.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"

namespace talvo {


namespace {

// Room for a whole token, so that an overlong name is checked whole.
constexpr std::size_t kNameBuf = sizeof tokstate.token;

// --- placeholders ------------------------------------------------------------

int postmatrix_placeholder(int) {
    char name[kNameBuf];
    // The name is copied out before the next gettok call reads the source matrix.
    stccpy(name, gettok(prsestd), sizeof name);
    if (name[0] == '\0') return error(198);
    if (const int rc = chkname(name, 1); rc != 0) return rc;
    const char* src = gettok(prsestd);
    // The equal sign may be left out: in "A = B" the first read gives "=" and the second gives B,
    // in "A B" the first read gives B already. When no source follows, the result is 198.
    if (std::strcmp(src, "=") == 0) src = gettok(prsestd);
    if (src[0] == '\0') return error(198);
    return matnotfound(src);
}

constexpr return_hooks kDefaultHooks{postmatrix_placeholder};
// The table in use starts as a copy of the defaults, so reset_return_hooks can put them back after
// an entry was changed through returnhooks().
return_hooks g_hooks = kDefaultHooks;

// --- subcommands -----------------------------------------------------------------

int retscalar() { return retval_parse_scalar(myretval_reset_scalar); }

// dir and clear take nothing after them.
int nothing_after() {
    const char* t = gettok(prsestd);
    return t[0] == '\0' ? 0 : notalow(t);
}

int retdir() {
    if (const int rc = nothing_after(); rc != 0) return rc;
    return 9999;
}

int retclear() {
    // The check comes before the clearing, so a stray word after clear ends in an error with the
    // pending results still in place.
    if (const int rc = nothing_after(); rc != 0) return rc;
    myretval_clear();
    return 0;
}

int retadd() {
    if (gettok(prsestd)[0] != '\0') return error(198);
    return myretval_add();
}

int sretclear() {
    if (const int rc = nothing_after(); rc != 0) return rc;
    sretval_clear();
    return 0;
}

}  // namespace

// Calls set only after the name and the expression were both accepted, so a syntax error leaves
// the stored results as they were. The return code of set becomes that of the command.
int retval_parse_scalar(int (*set)(const char* name, double value)) {
    char name[kNameBuf];
    stccpy(name, gettok(prsestd), sizeof name);
    if (name[0] == '\0') return error(198);
    if (const int rc = chkname(name, 1); rc != 0) return rc;
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_allowed,
                              .wable = perm_required, .wprogtype = 0}); rc != 0) return rc;
    // The expression is evaluated at the single observation ifin.nobs1, not over the data.
    const double value = xeq(weprogram(), ifin.nobs1);
    return set(name, value);
}

return_hooks& returnhooks() { return g_hooks; }

void reset_return_hooks() { g_hooks = kDefaultHooks; }

int retcmd() {
    char word[kNameBuf];
    stccpy(word, gettok(prsestd), sizeof word);
    const bool rclass = pgmrun.program_class == kClassR;
    // Outside an r-class level the action is not called, so the rest of the line stays unread and
    // the command ends with 151.
    const auto ronly = [&](auto&& action) { return rclass ? action() : error(151); };
    if (cmdcmp(word, "local", 3)) return ronly([] { return macgen(kMacReturn); });
    if (cmdcmp(word, "scalar", 3)) return ronly(retscalar);
    // The hook is looked up at each call, so an entry replaced through returnhooks() takes effect
    // with the next command.
    if (cmdcmp(word, "matrix", 3)) return ronly([] { return g_hooks.postmatrixcmd('R'); });
    // dir, list and clear do not pass through ronly: at the keyboard, where the class is kClassN,
    // "return clear" works while "return add" gives 151.
    if (cmdcmp(word, "dir", 3)) return retdir();
    if (cmdcmp(word, "list", 2)) return retval_parse_and_list(kFamilyR);
    if (cmdcmp(word, "drop", 4)) return ronly(retdrop);
    if (cmdcmp(word, "clear", 5)) return retclear();
    if (cmdcmp(word, "add", 3)) return ronly(retadd);
    return error(198);
}

int sretcmd() {
    char word[kNameBuf];
    stccpy(word, gettok(prsestd), sizeof word);
    // The class is tested per subcommand, since list and clear must work at any level; local and
    // drop give 153 outside s-class programs.
    const bool sclass = pgmrun.program_class == kClassS;
    if (cmdcmp(word, "local", 3)) return sclass ? macgen(kMacSreturn) : error(153);
    if (cmdcmp(word, "drop", 4)) return sclass ? sretdrop() : error(153);
    if (cmdcmp(word, "list", 2)) return retval_parse_and_list(kFamilyS);
    if (cmdcmp(word, "clear", 5)) return sretclear();
    return error(198);
}

int retdrop() { return 9999; }

int sretdrop() { return 9999; }

void register_builtins_results(builtin_binder& b) {
    b.bind("retcmd", retcmd);
    b.bind("sretcmd", sretcmd);
}

}  // namespace talvo
