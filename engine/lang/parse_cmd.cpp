// The parse command and the description engine shared with syntax: reading
// the element descriptions, parsing under the permissions they give, and
// storing what was typed in local macros.
#include "engine/lang/parse_cmd.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/core/by.h"
#include "engine/core/cmdloop.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/args_cmds.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/optspec.h"
#include "engine/lang/parser.h"
#include "engine/lang/scratch_pool.h"
#include "engine/lang/syntax_cmd.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

bool tokis(const char* t, const char* w) { return std::strcmp(t, w) == 0; }

// "min" or "max" followed by "(", an integer and ")".
int readcount(std::int32_t* out) {
    // The count is stored only when all three tokens are right, so a failed read keeps the earlier
    // limit.
    if (!tokis(gettok(prsestd), "(")) return 197;
    int n = 0;
    const char* t = gettok(prsenum);
    if (chkifint(t) != 0 || cnvstoi(t, &n) != 0) return 197;
    if (!tokis(gettok(prsestd), ")")) return 197;
    *out = n;
    return 0;
}

// The type serves both as index into words and as a bit in wgtallow, which is why the table has
// empty gaps. The first weight named becomes the default: "fweight aweight" allows both, giving 2
// | 1 = 3, with default 2.
bool trywgt(prselemdf& d, int type) {
    static const char* const words[] = {"", "aweight", "fweight", "", "pweight", "", "", "", "iweight"};
    // Tests the token that getmac has just read, which is still in tokstate.
    if (!cmdcmp(tokstate.token, words[type], 2)) return false;
    d.wgtallow |= static_cast<unsigned char>(type);
    if (d.wgtdefault == 0) d.wgtdefault = static_cast<unsigned char>(type);
    return true;
}

// The optional keyword and blank of a stored element.
std::string preset(const char* keyword, bool prefix) { return prefix ? std::string(keyword) + " " : std::string(); }

// The source text of a compiled expression, leading blanks skipped.
std::string pgm_text(const exppgmdf* pgm) {
    const char* b = pgm->textbeg;
    const char* e = pgm->textend;
    // A missing or reversed range gives empty text, so the length computed below cannot be
    // negative.
    if (b == nullptr || e == nullptr || e < b) return {};
    while (b < e && *b == ' ') ++b;
    return std::string(b, static_cast<std::size_t>(e - b));
}

// Variables above i_nvar are the new ones. With i_nvar 3 and nvar 5, variables 4 and 5 are filled
// with missing values or empty strings.
int fill_new_vars() {
    for (std::int32_t v = dataset.i_nvar + 1; v <= dataset.nvar; ++v) {
        const bool str = isstrtype(dataset.typlist[v - 1]);
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
            // A break returns before i_nvar is moved up, so the variables still count as new.
            if (breakpending()) return breakcode();
            if (str) sstore(v, j, "");
            else store(v, j, misval_code(0));
        }
    }
    dataset.i_nvar = dataset.nvar;
    return 0;
}

}  // namespace

// The underscore marks a local macro and is added after the cut, so it does not count towards the
// limit. Below vernum 700, replacement is stored as _replace.
int macset(const char* name, const char* value) {
    std::string m = name;
    const std::size_t cap = verstate.vernum < 700 ? 7 : 31;
    if (m.size() > cap) m.resize(cap);
    return macresave(("_" + m).c_str(), value) == 0 ? 0 : 950;
}

// typ is the type that was demanded, so the message names the opposite one: 1 asks for numeric and
// reports a string variable. var counts from 1, hence the index var - 1.
int typerr(const char* msgname, bool isoption, int var, int typ) {
    std::string msg;
    if (msgname != nullptr && msgname[0] != '\0') msg = std::string(msgname) + (isoption ? "()" : "") + ":  ";
    msg += dataset.varlist[var - 1];
    msg += ":  ";
    msg += typ == 1 ? "string" : "numeric";
    msg += " variable not allowed\n";
    outlevs.c_outlev = 3;
    spout21(msg.c_str());
    return 109;
}

// si and bi are read without a null test, so callers pass an empty string when there is no
// variable to leave out.
int cpvarlist(std::string& out, int typ, const char* msgname, bool isoption, const char* si, const char* bi) {
    out.clear();
    for (int i = 0; i < vlist.lnvar; ++i) {
        const int v = realvarlist(i);
        if (v <= 0) continue;
        const char* name = dataset.varlist[v - 1];
        // The excluded names are skipped before the type test, so they cannot cause a type error.
        if (si[0] != '\0' && std::strcmp(name, si) == 0) continue;
        if (bi[0] != '\0' && std::strcmp(name, bi) == 0) continue;
        const bool str = isstrtype(dataset.typlist[v - 1]);
        if ((typ == 1 && str) || (typ == 2 && !str)) return typerr(msgname, isoption, v, typ);
        if (!out.empty()) out += ' ';
        // An entry that has a recipe is written with the name realopvarname gives it, not the
        // plain variable name.
        out += realrcp(i) != nullptr ? realopvarname(i) : name;
        // Stops with 103 when the list comes within 5 characters of the macro length, instead of
        // cutting a name short.
        if (out.size() > static_cast<std::size_t>(curcmd.macrolen - 5)) return error(103);
    }
    return 0;
}

std::string cptyplist() {
    std::string out;
    for (int i = 0; i < vlist.lnvar; ++i) {
        const int v = realvarlist(i);
        if (v <= 0) continue;
        if (!out.empty()) out += ' ';
        out += exvtype(dataset.typlist[v - 1]);
    }
    return out;
}

// Turns one stored element description into permissions and limits. The macro is erased once read,
// so a description serves a single parse.
int getmac(const char* elem, prselemdf& d) {
    d = prselemdf{};
    d.max = memlimits.maxmaxvar;
    d.generate = syntaxrun.issyntaxcmd ? 0 : 1;
    const std::string stored = std::string("_") + elem;
    const char* val = macptr(stored.c_str());
    if (val == nullptr) {
        // A missing macro is not an error: the element was not declared, and the parser will
        // refuse it.
        d.status = perm_notallowed;
        return 0;
    }
    std::string text(val, strnlen(val, 5400));
    macerase(stored.c_str());
    // A macro that exists, even an empty one, makes the element optional. The words below can
    // change that, and of required and optional the later one counts.
    d.status = perm_allowed;
    tokhold_guard hold;
    settok(text.data());
    for (;;) {
        const char* t = gettok(prsestd);
        if (t[0] == '\0') break;
        if (cmdcmp(t, "required", 3)) d.status = perm_required;
        else if (cmdcmp(t, "optional", 3)) d.status = perm_allowed;
        else if (tokis(t, "new")) d.existing = 0;
        else if (cmdcmp(t, "existing", 2)) d.existing = 1;
        else if (tokis(t, "ts")) d.ts = 1;
        else if (cmdcmp(t, "generate", 3)) d.generate = 1;
        else if (tokis(t, "min")) {
            if (readcount(&d.min) != 0) return 197;
        } else if (tokis(t, "max")) {
            if (readcount(&d.max) != 0) return 197;
        } else if (cmdcmp(t, "noprefix", 3)) d.prefix = 0;
        else if (cmdcmp(t, "prefix", 1)) d.prefix = 1;
        else if (cmdcmp(t, "none", 4)) d.none = 1;
        else if (cmdcmp(t, "numeric", 3)) d.typ = 1;
        else if (cmdcmp(t, "string", 3)) d.typ = 2;
        else if (trywgt(d, wgt_fweight) || trywgt(d, wgt_aweight) || trywgt(d, wgt_iweight) ||
                 trywgt(d, wgt_pweight)) {
        } else {
            return 197;
        }
    }
    // The limits are compared after all words are read, so min and max may come in either order.
    return d.max < d.min ? 197 : 0;
}

// Works in a fixed order: read the descriptions, set the permissions, parse, check the counts,
// store the macros, handle the options, and last fill new variables. Later steps overwrite shared
// state that earlier ones read, so the order must be kept.
int stdfmt(char* buf) {
    (void)buf;  // values are built in strings sized to the macro length
    if (syntaxrun.issyntaxcmd && syntaxrun.anystate.kind != 0) {
        const int rc = syntaxrun.anystate.kind == 1 ? doanything() : donamelist();
        if (rc != 0) return rc;
    }
    tokposdf pos;
    // Saves the place where the text to be parsed begins. It is put back just before parse1, after
    // the descriptions and option declarations have been read as tokens.
    stattok(&pos);

    prselemdf dv, du, dif, din, dexp, dw;
    const char* names[6] = {"varlist", "using", "if", "in", "exp", "weight"};
    prselemdf* descs[6] = {&dv, &du, &dif, &din, &dexp, &dw};
    int first_rc = 0;
    for (int k = 0; k < 6; ++k) {  // every description is read, so none is left behind
        const int rc = getmac(names[k], *descs[k]);
        if (rc != 0 && first_rc == 0) first_rc = rc;
    }
    if (first_rc != 0) return error(first_rc);
    char si[33], bi[33];
    macuseshort("__sortindex", si, sizeof si);
    macuseshort("__byindex", bi, sizeof bi);

    // The elements exp and weight exclude each other: if exp is declared, weight must not be. If
    // it is not, weight may be optional but not required.
    if (dexp.status == perm_notallowed ? dw.status == perm_required : dw.status != perm_notallowed) return error(198);

    auto tab = std::make_unique<prsopttabdf>();
    if (const int rc = prseop(*tab); rc != 0) return error(rc);

    if (dv.ts) sretval_clear();

    prsperm.vable = dv.status;
    prsperm.vexists = dv.existing;
    prsperm.oable = din.status;
    prsperm.uable = du.status;
    prsperm.wgtable = dw.status;
    prsperm.wgtallowt = dw.wgtallow;
    // A required if is passed to the parser as merely allowed. Its absence is then caught after
    // the parse, where this function prints its own message.
    prsperm.ifable = dif.status == perm_required ? perm_allowed : dif.status;
    prsperm.wable = dexp.status;
    prsperm.opable = tab->n > 0 ? perm_allowed : perm_notallowed;
    prsperm.parinfo.tsable = dv.ts ? perm_allowed : perm_notallowed;

    resettok(&pos);
    bystate.bydprogram = static_cast<unsigned char>(by_fcn() != 0);
    initialize_xeq();
    int rc = parse1();
    // Cleared before the return code is tested, so a failed parse does not leave the mark set.
    bystate.bydprogram = 0;
    if (rc != 0) return rc;

    // Without vrange set, a list that is not allowed or is declared none counts as empty. This
    // must come before the limits are tested, or variables in such a list would count.
    if (!vlist.vrange && (dv.status == perm_notallowed || dv.none)) vlist.lnvar = 0;
    if (vlist.lnvar < dv.min) return error(102);
    if (vlist.lnvar > dv.max) return error(103);

    if (dif.status == perm_required && !ifin.ifclause) {
        outlevs.c_outlev = 3;
        spout21("if exp required\n");
        return 100;
    }

    if (dv.status != perm_notallowed && vlist.lnvar != 0 && (!dv.none || vlist.vrange)) {
        std::string text;
        if ((rc = cpvarlist(text, dv.typ, "varlist", false, si, bi)) != 0) return rc;
        if (macset("varlist", text.c_str()) != 0) return 950;
        if (syntaxrun.issyntaxcmd && !dv.existing) {
            if (macset("typlist", cptyplist().c_str()) != 0) return 950;
            // Without generate, the new variables are dropped again by taking nvar back to i_nvar.
            // Their names and types are already in macros by now, and fill_new_vars then finds
            // nothing to fill.
            if (!dv.generate && dataset.nvar > dataset.i_nvar) {
                dataset.nvar = dataset.i_nvar;
                datastate.newdata = 1;
            }
        }
    }
    if (rcpstore.recipeheap_next > 0 && vlist.lnvar > 0 && sretval_reset_local("tsops", "true") != 0) return 950;

    if (ifin.orange && bystate.byvar == 0) {
        char range[48];
        std::snprintf(range, sizeof range, "%d/%d", ifin.nobs1, ifin.nobs2);
        if (macset("in", (preset("in", din.prefix) + range).c_str()) != 0) return 950;
    }
    // An empty name and a single blank both count as no file given.
    if (usingfile.filesp[0] != '\0' && !(usingfile.filesp[0] == ' ' && usingfile.filesp[1] == '\0')) {
        std::string u;
        // From vernum 600 the prefixed form puts the file name in compound quotes, which keeps a
        // name with blanks in one piece. With noprefix the bare name is stored.
        if (verstate.vernum >= 600) u = du.prefix ? std::string("using `\"") + usingfile.filesp + "\"'" : std::string(usingfile.filesp);
        else u = preset("using", du.prefix) + usingfile.filesp;
        if (macset("using", u.c_str()) != 0) return 950;
    }
    if (ifin.ifclause) {
        if (macset("if", (preset("if", dif.prefix) + pgm_text(ifprogram())).c_str()) != 0) return 950;
    }
    if (wgt.weclause) {
        // At most one of the two elements can be declared at this point, because of the earlier
        // test, so the prefix is taken from that one.
        const bool prefix = dexp.status != perm_notallowed ? dexp.prefix : dw.prefix;
        if (macset("exp", (preset("=", prefix) + pgm_text(weprogram())).c_str()) != 0) return 950;
        if (dw.status != perm_notallowed) {
            const unsigned char sf = datastate.sysflag;
            // The flag is raised for the call to wgtdflt alone and then given its former value.
            datastate.sysflag = 1;
            wgtdflt(dw.wgtdefault);
            datastate.sysflag = sf;
            if (wgt.wgttype != 0) {
                char kw[8];
                wgtkeyword(kw, wgt.wgttype);
                if (macset("weight", kw) != 0) return 950;
            }
        }
    }
    // Comes after the variable list has been stored, because options that take a variable list
    // parse it into the same vlist.
    if ((rc = setuops(*tab, si, bi)) != 0) return rc;
    // New variables are filled only after all checks and options have succeeded.
    return fill_new_vars();
}

// The text to parse may be in compound quotes, in plain quotes, or absent, in which case the macro
// _0 is used. Options after it are read first; then the text goes to gotok or stdfmt.
int stparse() {
    charmark mark;
    trimtokwhite();
    char* p = tokstate.c_ptr;
    const char* from = nullptr;
    std::size_t len = 0;
    char* after = p;
    if (p[0] == '`' && p[1] == '"') {
        int depth = 0;
        after = pcompoundquotes(p, &depth);
        if (depth != 0) return error(198);
        from = p + 2;
        // Both delimiters are two characters long. For abc in compound quotes, after is p + 7, so
        // the length is 5 - 2 = 3.
        len = static_cast<std::size_t>(after - 2 - from);
    } else if (p[0] == '"') {
        const char* q = std::strchr(p + 1, '"');
        if (q == nullptr) return error(198);
        from = p + 1;
        len = static_cast<std::size_t>(q - from);
        after = const_cast<char*>(q) + 1;
    } else {
        if (verstate.vernum < 600) return error(198);
        from = macptr("_0");
        if (from == nullptr) from = "";
        len = std::strlen(from);
    }
    char* text = allocmacro();
    if (text == nullptr) return 9710;
    // Longer text is cut so that the terminating null still fits in macrolen characters.
    if (len > static_cast<std::size_t>(curcmd.macrolen - 1)) len = static_cast<std::size_t>(curcmd.macrolen - 1);
    std::memcpy(text, from, len);
    text[len] = '\0';

    settok(after);
    // Only options may follow the text, so the other elements named here are refused.
    if (const int rc = parse1({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                               .opable = perm_allowed}); rc != 0) return rc;
    char chars[80];
    findargn("parse", 1, chars, sizeof chars, 1 << 30);
    // lastio is read straight after findargn, while it still tells about that search, and before
    // chkopt runs.
    const bool split = optl.lastio != 0;
    if (const int rc = chkopt(); rc != 0) return rc;

    // Token reading moves from the command line to the copied text. With parse() given, gotok
    // splits it at the characters named there; without it, stdfmt matches it against the stored
    // descriptions.
    settok(text);
    if (split) return gotok(chars);
    char* buf = allocmacro();
    if (buf == nullptr) return 9710;
    return stdfmt(buf);
}

void register_builtins_parse(builtin_binder& b) { b.bind("stparse", stparse); }

}  // namespace talvo
