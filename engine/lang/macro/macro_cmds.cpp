// The macro commands: definitions of every kind (local, global, c_local,
// macro define and the local forms of return, ereturn and sreturn), macro
// drop, list, dir and shift, tempvar, tempname and tempfile, and the
// registration of this group's handlers.
#include "engine/lang/macro/macro_cmds.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/base/version_state.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/args_cmds.h"
#include "engine/lang/lexical.h"
#include "engine/lang/parser.h"
#include "engine/lang/scratch_pool.h"
#include "engine/lang/strutil.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// System globals that macro drop S_* keeps.
constexpr const char* kKeptSystemGlobals[] = {
    "S_ADO",   "S_FLAVOR", "S_OS",      "S_OSDTL",    "S_MACH",     "S_level",   "S_MODE",
    "S_TVB",   "S_SHELL",  "S_XSHELL",  "S_XSHELL2",  "S_CONSOLE",  "S_TalvoLX", "S_TalvoPX",
};

bool tokis(const char* t, const char* s) { return std::strcmp(t, s) == 0; }

bool starts_with(const char* s, const std::string& prefix) {
    return std::strncmp(s, prefix.c_str(), prefix.size()) == 0;
}

int breakflag() { return breakcode(); }

// The floor of 1 keeps bufsize() - 1 from wrapping round to a huge unsigned number when macrolen
// is 0 or negative.
std::size_t bufsize() { return static_cast<std::size_t>(std::max(curcmd.macrolen, 1)); }

// Copies [b, e) into buf, cut to macrolen - 1 characters.
void copy_value(char* buf, const char* b, const char* e) {
    // With macrolen 10 a value of 12 characters is cut to min(12, 9) = 9, and the terminator goes
    // into buf[9], the last byte.
    const std::size_t n = std::min(static_cast<std::size_t>(e - b), bufsize() - 1);
    // memmove, unlike memcpy, stays defined if the source text overlaps buf.
    std::memmove(buf, b, n);
    buf[n] = '\0';
}

// Stores (or, for the empty text, erases) the value as the kind says.
int store_value(int kind, const char* stored, const char* text) {
    // Return and ereturn values are erased here when the text is empty; the other kinds hand the
    // empty text on to their own store call. A kind without a case, such as 3, ends in 198.
    switch (kind) {
    case kMacDefine:
    case kMacLocal:
    case kMacGlobal:
        return macresave(stored, text);
    case kMacReturn:
        if (text[0] == '\0') {
            myretval_erase(stored);
            return 0;
        }
        return myretval_reset_local(stored, text);
    case kMacEreturn:
        if (text[0] == '\0') {
            estval_erase(stored);
            return 0;
        }
        return estval_reset_local(stored, text);
    case kMacSreturn:
        return sretval_reset_local(stored, text);
    case kMacCLocal:
        return macresave_c(stored, text);
    default:
        return error(198);
    }
}

// "= exp": the value of the expression, numbers as "%18.0g" text (before
// version 2.2 "%10.0g") with the decimal comma off, leading blanks removed.
int eval_value(char* buf) {
    // macgen_u has already taken the "=" to tell the forms apart, so it is put back for parse,
    // which is told here to require the "= exp" clause and to refuse a variable list, if, weights
    // and options.
    ungettok();
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .wable = perm_required, .wprogtype = 3,
                              .wgtable = perm_notallowed}); rc != 0) return rc;
    exppgmdf* pgm = weprogram();
    const unsigned char dpc = numfmtstate.talvo_dpc;
    // The comma setting is shared state. No return lies between this line and the restore below,
    // so keep it that way when adding error exits.
    numfmtstate.talvo_dpc = 0;
    const char* v;
    if (pgm->restype == restype_str) {
        sxeq(pgm, ifin.nobs1, outtext.outbuf);
        v = skipblnk(outtext.outbuf);
    } else {
        sreforms(verstate.vernum >= 220 ? "%18.0g" : "%10.0g", xeq(pgm, ifin.nobs1));
        char* s = skipblnk(outtext.outbuf);
        // The formatted number sits in the shared output buffer and is cut there at its first
        // blank, so trailing blanks do not reach the macro.
        if (char* blank = std::strchr(s, ' ')) *blank = '\0';
        v = s;
    }
    numfmtstate.talvo_dpc = dpc;
    copy_value(buf, v, v + std::strlen(v));
    return 0;
}

// The text after the name: blanks around it removed, and an outer pair of
// double quotes or compound quotes taken off. 0 or 198.
int literal_value(char* buf, const char* rest) {
    // Blanks outside the quotes go, blanks inside them stay, because trimming is done before the
    // quotes are looked at.
    const char* b = skipblnk(rest);
    const char* e = b + std::strlen(b);
    while (e > b && e[-1] == ' ') --e;
    const std::size_t n = static_cast<std::size_t>(e - b);
    // Only the first and last characters are compared, so "a" "b" loses its outer pair and keeps
    // a" "b, while "a" b gives 198. A lone double quote has n = 1 and is refused too.
    if (n > 0 && b[0] == '"') {
        if (n < 2 || e[-1] != '"') return error(198);
        ++b;
        --e;
    } else if (n > 1 && b[0] == '`' && b[1] == '"') {
        // The opening and closing pairs may not share the middle quote.
        if (n < 4 || e[-2] != '"' || e[-1] != '\'') return error(198);
        b += 2;
        e -= 2;
    }
    copy_value(buf, b, e);
    return 0;
}

// Removes every macro (globals, then locals of the level) whose stored name
// satisfies drop.
template <class Pred>
void drop_where(Pred drop) {
    char name[kDmNameField];
    void* p = macnext(nullptr, name);
    while (p != nullptr) {
        char nextname[kDmNameField];
        // The successor is fetched before dmrm, because the walk cannot continue from a node that
        // has been removed.
        void* next = macnext(p, nextname);
        if (drop(dm_name(p))) dmrm(p);
        p = next;
    }
}

bool kept_system_global(const char* name) {
    for (const char* k : kKeptSystemGlobals)
        if (std::strcmp(name, k) == 0) return true;
    return false;
}

// Positional locals are stored with the same underscore as other locals: numbered(3) is "_3", the
// stored name of local 3.
std::string numbered(int n) { return "_" + std::to_string(n); }

}  // namespace

// --- definitions ----------------------------------------------------------------------

int macgen_u(int kind, char* buf) {
    // Reads the name, settles the name it is stored under, then picks the form by the next token:
    // nothing erases, "=" evaluates, ":" runs an extended function, and other text is taken
    // literally. So x = 2+2 stores 4, but x 2+2 stores the text 2+2.
    const char* t = gettok(prsestd);
    if (t[0] == '\0') return error(198);
    char op = '\0';
    if (tokis(t, "+") || tokis(t, "-")) {
        op = t[0];
        t = gettok(prsestd);
        // The sign must come twice as two equal one-character tokens, so ++x and --x pass and +-x
        // gives 198.
        if (t[0] != op || t[1] != '\0') return error(198);
        t = gettok(prsestd);
        if (t[0] == '\0') return error(198);
    }
    std::string stored;
    // Locals and globals share one name space and differ by a leading underscore: local x is
    // stored as "_x". macro define stores the name as typed, so there _x reaches a local, while
    // the global kind refuses it below.
    if (kind == kMacLocal || kind == kMacCLocal) {
        stored = std::string("_") + t;
    } else {
        if (kind == kMacGlobal && t[0] == '_') return error(198);
        stored = t;
    }
    // The check runs on the stored form, so the added underscore counts towards whatever limits
    // chkname sets.
    if (const int rc = chkname(stored.c_str(), 1); rc != 0) return rc;

    if (op != '\0') {
        // The increment form takes no value after the name and works for kMacLocal alone; c_local
        // and the global kinds get 198.
        if (gettok(prsestd)[0] != '\0' || kind != kMacLocal) return error(198);
        return macincr(stored.c_str(), op, nullptr, 0);
    }

    // The position right after the name is kept because the literal form needs the raw text with
    // its blanks and quotes. The next gettok only serves to choose the form.
    tokposdf afterName;
    stattok(&afterName);
    t = gettok(prsestd);
    if (t[0] == '\0') return store_value(kind, stored.c_str(), "");
    if (tokis(t, "=")) {
        if (const int rc = eval_value(buf); rc != 0) return rc;
    } else if (tokis(t, ":")) {
        buf[0] = '\0';
        // The extended function writes its result straight into buf, which must therefore hold
        // macrolen bytes.
        if (const int rc = macrohooks().macexfcn(buf); rc != 0) return rc;
    } else {
        if (const int rc = literal_value(buf, afterName.c_ptr); rc != 0) return rc;
    }
    return store_value(kind, stored.c_str(), buf);
}

int macgen(int kind) {
    charmark mark;
    char* buf = allocmacro();
    if (buf == nullptr) return 9710;
    return macgen_u(kind, buf);
}

// --- drop -------------------------------------------------------------------------------

int macdrop() {
    {
        tokpos_guard back;  // the first pass only checks
        // All names are checked before the first is dropped, so one bad name in the list leaves
        // every macro in place. A trailing star is taken off for the check: ab* is checked as ab.
        for (const char* t = gettok(prsemat); t[0] != '\0'; t = gettok(prsemat)) {
            std::string w = t;
            if (!w.empty() && w.back() == '*') w.pop_back();
            if (const int rc = chkname(w.c_str(), 1); rc != 0) return rc;
        }
    }
    for (const char* t = gettok(prsemat); t[0] != '\0'; t = gettok(prsemat)) {
        const std::string w = t;
        if (w == "_all") {
            // Names beginning with S_ survive _all; locals, stored with a leading underscore, do
            // not.
            drop_where([](const char* name) { return !starts_with(name, "S_"); });
        } else if (w.back() == '*') {
            const std::string prefix = w.substr(0, w.size() - 1);
            // The kept list applies to the exact pattern S_* alone. A longer prefix such as S_O*
            // does remove S_OS.
            const bool keep_system = prefix == "S_";
            drop_where([&](const char* name) {
                return starts_with(name, prefix) && !(keep_system && kept_system_global(name));
            });
        } else {
            // The result is ignored, so a name that is not defined does not stop the rest of the
            // list.
            macerase(w.c_str());
        }
    }
    return breakflag();
}

// --- list -------------------------------------------------------------------------------

int verifylist() {
    // The guard puts the token position back on return, which lets maclist read the same names
    // again for printing.
    tokpos_guard back;
    const char* t = gettok(prsemat);
    // _all must stand alone when it comes first. An empty list falls through the loop and gives 0.
    if (tokis(t, "_all")) return gettok(prsemat)[0] == '\0' ? 0 : error(198);
    for (; t[0] != '\0'; t = gettok(prsemat)) {
        if (const int rc = chkname(t, 1); rc != 0) return rc;
        int len = 0;
        if (macfind(t, &len) == nullptr) return macnotfound(t);
    }
    return 0;
}

int prmacro(const char* name) {
    charmark mark;
    char* buf = allocmacro();
    if (buf == nullptr) return 9710;
    macuseshort(name, buf, static_cast<int>(bufsize()));
    outlevs.c_outlev = 1;
    spouttml("{txt}{p 0 16}\n");
    spout21(name);
    const int len = static_cast<int>(std::strlen(name));
    // The padding lines values up: for a name of 3 characters, 3 + 1 for the colon + 12 blanks =
    // 16, and for one of 14, 14 + 1 + 1 = 16. Longer names put the value on a new line.
    if (len <= 14) {
        char sp[32];
        std::snprintf(sp, sizeof sp, ":{space %d}", 15 - len);
        spouttml(sp);
    } else {
        spouttml(":{break}\n");
    }
    outlevs.c_outlev = 0;
    spout21(buf);
    spout21("\n");
    freechar(buf);
    return spouttml("{p_end}\n");
}

int maclist() {
    // Checking the whole list first means an unknown name is reported before anything is printed.
    if (const int rc = verifylist(); rc != 0) return rc;
    const char* t = gettok(prsemat);
    if (t[0] == '\0' || tokis(t, "_all")) {
        char name[kDmNameField];
        // The walk continues from the node p, so prmacro must not remove macros. A nonzero code
        // from it, such as the break flag, ends the listing.
        for (void* p = macnext(nullptr, name); p != nullptr; p = macnext(p, name))
            if (const int rc = prmacro(name); rc != 0) return rc;
        return 0;
    }
    for (; t[0] != '\0'; t = gettok(prsemat)) {
        const std::string name = t;
        if (const int rc = prmacro(name.c_str()); rc != 0) return rc;
    }
    return 0;
}

// --- shift ------------------------------------------------------------------------------

int macshiftu() {
    macerase("_1");
    // Going upwards keeps each target name free, since the step before has just vacated it: 1=a,
    // 2=b, 3=c becomes 1=b, 2=c. The walk stops at the first gap, so with locals 1, 2 and 4 the
    // last stays where it is.
    for (int n = 2;; ++n) {
        void* p = dmfind0(numbered(n).c_str(), macstate.typelmac);
        if (p == nullptr) break;
        if (dmrename(p, numbered(n - 1).c_str()) == nullptr) return error(198);
    }
    return 0;
}

int macshift() {
    const char* t = gettok(prsestd);
    int count = 1;
    if (t[0] != '\0') {
        // The count must be a whole number of at least 0; a count of 0 passes and shifts nothing.
        if (chkifint(t) != 0 || cnvstoi(t, &count) != 0 || count < 0) return error(198);
        if (const int rc = gtokis('\0'); rc != 0) return rc;
    }
    // The break flag is looked at before each shift, so a large count can be interrupted between
    // shifts, with those already done left in effect.
    for (int k = 0; k < count; ++k) {
        if (const int brk = breakflag(); brk != 0) return brk;
        // Once locals 1 and 2 are both gone, further shifts change nothing.
        if (dmfind0("_1", macstate.typelmac) == nullptr && dmfind0("_2", macstate.typelmac) == nullptr) break;
        if (const int rc = macshiftu(); rc != 0) return rc;
    }
    return 0;
}

// --- the macro command --------------------------------------------------------------------

int macro() {
    // The word is copied because the subcommands go on reading tokens. The numbers are the
    // shortest accepted abbreviations: de for define, di for dir, l for list and s for shift,
    // while drop must be written in full.
    const std::string sub = gettok(prsestd);
    const char* w = sub.c_str();
    if (cmdcmp(w, "define", 2)) return macgen(kMacDefine);
    if (cmdcmp(w, "dir", 2)) return maclist();
    if (cmdcmp(w, "drop", 4)) return macdrop();
    if (cmdcmp(w, "list", 1)) return maclist();
    if (cmdcmp(w, "shift", 1)) return macshift();
    return error(198);
}

// tempvar, tempname and tempfile: each name after the word becomes a local
// macro holding a fresh temporary name.
int tmpvcmd(int kind) {
    // Names are handled one at a time, so when a later name is refused the earlier ones already
    // hold their temporary names. Kind 0 makes file names, other kinds make variable names.
    for (;;) {
        const char* t = gettok(prsestd);
        if (t[0] == '\0') break;
        const std::string stored = std::string("_") + t;
        if (const int rc = chkname(stored.c_str(), 1); rc != 0) return rc;
        char name[kTmpfnSize];
        if (kind == 0) mktmpfn(name);
        else mktmpvn(name);
        if (const int rc = macresave(stored.c_str(), name); rc != 0) return rc;
    }
    return breakcode();
}

// macgen and tmpvcmd are bound once each; which command is meant reaches them through their kind
// argument.
void register_builtins_lang_macros(builtin_binder& b) {
    b.bind("macro", macro);
    b.bind("macgen", macgen);
    b.bind("tmpvcmd", tmpvcmd);
}

}  // namespace talvo
