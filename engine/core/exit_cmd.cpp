// exit and class exit, and the class return value: the one-slot store that
// class exit posts into and the class system and macro expansion read
// (assert, declared in the same header, is in assert_cmd.cpp).
#include "engine/core/exit_assert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/timers.h"
#include "engine/core/base/worksplit.h"
#include "engine/core/builtin_table.h"
#include "engine/core/by.h"
#include "engine/core/cmdloop.h"
#include "engine/core/levels.h"
#include "engine/core/startup.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/expr_tables.h"
#include "engine/lang/class/class_cmd.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Ends the running program or session, with or without a value. For class exit, cexitcmd empties
// the return slot, looks at the first characters of the rest of the line and hands it to a
// reference, initializer, literal or expression path; exitflg is raised only once that path has
// succeeded. goexit parses an optional expression and options, and either returns a nonzero code
// or raises the exit flags. The two share no helper, but both signal the command loop through
// cmdloop.exitflg.
void errline(const char* text) {
    spoutat(3, text);
}

}  // namespace

// ======================================================================= class exit

int wrongcontext() {
    errline("command -class exit- can only be used in a class program\n");
    return 198;
}

namespace {

// The closing quote of a quoted text starting at p ('"' or compound "`\""),
// or null when unbalanced. compound: p is at "`\"".
const char* closing_quote(const char* p, bool compound) {
    if (!compound) return std::strchr(p + 1, '"');
    int depth = 0;
    for (const char* q = p; *q; ++q) {
        // Skipping both characters of an opening mark keeps its double quote from pairing with an
        // apostrophe right after it. The mark at p itself takes depth to 1, so a nested pair goes
        // 1, 2, 1 and only the outer close reaches 0.
        if (q[0] == '`' && q[1] == '"') {
            ++depth;
            ++q;
        } else if (q[0] == '"' && q[1] == '\'') {
            if (--depth == 0) return q;
            ++q;
        }
    }
    return nullptr;
}

bool only_blanks(const char* p) {
    while (*p == ' ') ++p;
    return *p == '\0';
}

// The rest of the line as "=exp": a string posted from the first
// observation of the range, a number from the last observation.
int post_expression(const char* rest) {
    std::string line = std::string("=") + rest;
    // Declared after line, so it is destroyed first, while the buffer given to settok still
    // exists.
    tokpos_guard keep;
    settok(line.data());
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .wable = perm_required, .wprogtype = 3,
                              .opable = perm_notallowed}); rc != 0) return rc;
    exppgmdf* we = weprogram();
    if (we->restype == restype_str) {
        char buf[strslot_size + 8];
        sxeq(we, ifin.nobs1, buf);
        if (clsrtn_post_s(buf, buf + std::strlen(buf)) != 0) return error(950);
        return 0;
    }
    clsrtn_post_z(xeq(we, dataset.nobs));
    return 0;
}

}  // namespace

int cexitcmd() {
    if (!pgmrun.sys_is_cls) return wrongcontext();
    // Emptied before any parsing, so a bare class exit, or one that fails to parse, leaves no
    // earlier value behind.
    clsrtn_clear();
    const char* p = peektok_chr();
    while (*p == ' ') ++p;
    int rc = 0;
    if (*p == '\0') {
        // no value
    } else if (p[0] == '.' && !(p[1] >= '0' && p[1] <= '9')) {
        while (*p == '.') ++p;
        // Reached with the leading periods stripped. A period followed by a digit, as in .5, is a
        // number and goes to post_expression.
        rc = cls_exit_reference(p);
    } else if ((p[0] == '`' && p[1] == '"') || p[0] == '"') {
        const bool compound = p[0] == '`';
        const char* q = closing_quote(p, compound);
        if (!q) return compound ? unbalanced_quotes() : unmatchedquote();
        const char* after = q + (compound ? 2 : 1);
        if (only_blanks(after)) {
            const char* b = p + (compound ? 2 : 1);
            if (clsrtn_post_s(b, q) != 0) return error(950);
        } else {
            // More text follows the closing quote, as in "a" + "b", so the whole line from the
            // first quote is evaluated.
            rc = post_expression(p);
        }
    } else if (*p == '{') {
        rc = cls_exit_initializer(p);
    } else {
        rc = post_expression(p);
    }
    if (rc != 0) return rc;
    cmdloop.exitflg = 1;
    return 0;
}

// ============================================================================ exit

int goexit() {
    const bool interactive = pgmrun.talvo_level == 0;
    pfixeq();
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .wable = perm_allowed, .wprogtype = 0, .opable = perm_allowed}); rc != 0)
        return rc;
    const bool clear = findopt("clear", 5, 0) == 1;
    const bool whole = findopt("TALVO", 5, 0) == 1;
    int prefs = startup.savewinpref;
    if (interactive || whole) prefs = findopt("prefs", 4, startup.savewinpref);
    if (const int rc = chkopt(); rc != 0) return rc;

    // Checked before the expression is evaluated or a flag is set, so a refusal with 4 changes no
    // exit state.
    if ((interactive || whole) && datastate.updata != 0 && !clear) return error(4);

    if (wgt.weclause) {
        const double v = xeq(weprogram(), ifin.nobs1);
        if (v != 0) {
            // Out-of-range values and NaN are replaced before the cast, which would be undefined
            // for them: 3e9 gives 2147483647, while 9.7 truncates to 9.
            int rc = v >= 2147483647.0 || v <= -2147483648.0 || v != v ? 2147483647 : static_cast<int>(v);
            if ((rc == 2000 || rc == 2001) && by_fcn()) rc = 0;
            // At level 0 without TALVO, a nonzero value is just returned as the code and the
            // session goes on.
            if (!interactive || whole) cmdloop.exitflg = 1;
            return rc;
        }
    }
    if (interactive || whole) {
        // A terminate hook that returns false cancels the exit before any flag or preference
        // changes.
        if (frontend().terminate && !frontend().terminate()) return 0;
        levelhooks().cls_discard();
        cmdloop.exitflg = 1;
        if (whole) cmdloop.gexitflg = 1;
        startup.savewinpref = static_cast<unsigned char>(prefs != 0);
        return 0;
    }
    cmdloop.exitflg = 1;
    return 0;
}


void register_builtins_exit(builtin_binder& b) {
    b.bind("goexit", goexit);
    levelhooks().clsrtn_clear = clsrtn_clear;
}

}  // namespace talvo
