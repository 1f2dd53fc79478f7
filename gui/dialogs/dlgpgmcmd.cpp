// The statements of dialog programs that turn control values into words of
// the command: varlist, option and hoption, optionarg and hoptionarg, put,
// ifexp, inrange, weight, by, bysort, and the checks require (a field must
// be filled in) and repfile (a file may be replaced).
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/pathlayer.h"
#include "engine/lang/class/cls_access.h"
#include "engine/lang/lexical.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "gui/base/alerts.h"
#include "gui/dialogs/dlgpgm.h"
#include "gui/dialogs/dlgutil.h"
#include "gui/dialogs/dlgvalues.h"

namespace talvo::gui::dialogs {

namespace {

// The limit is one below kPgmBuf, so a value that passes can still fail in addtocmd once it is
// joined to the text already there.
constexpr std::size_t kValueMax = 4999;

// A value used as one item.
int value_item(const std::string& v) { return v.size() > kValueMax ? pgm_debug("value too long", 9004) : 0; }

// The name travels through rs.pending: update_error moves it to savedname, and runguipgm returns
// that as errname for the alert.
int blame(dlgpgmrundf& rs, const dlgobjrefdf& ref, const std::string& text, int rc) {
    rs.pending = ref.name;
    return pgm_debug(text, rc);
}

// The delimiters are those of program lines. A word counts when it begins with "i.", so "price
// i.rep" sets the flag and "price mpg" does not. Once set, the flag needs no further search.
void setxi(dlgpgmrundf& rs, const std::string& text) {
    if (rs.xi) return;
    std::size_t p = 0;
    while (p < text.size()) {
        const std::size_t b = text.find_first_not_of(" |&()[]{}", p);
        if (b == std::string::npos) break;
        std::size_t e = text.find_first_of(" |&()[]{}", b);
        if (e == std::string::npos) e = text.size();
        if (e - b >= 2 && text.compare(b, 2, "i.") == 0) {
            rs.xi = true;
            return;
        }
        p = e;
    }
}

// --- varlist

int c_varlist(dlgpgmrundf& rs) {
    // A wrong type or a hidden required object does not end the loop: the code is kept, the
    // remaining objects are still read, and the last such code is returned. An empty required
    // value, by contrast, returns 101 at once.
    int remembered = 0;
    for (;;) {
        std::string w = p_gettok();
        if (w.empty()) break;
        // The bracket is a delimiter and so arrives as a word of its own. In "varlist main.y
        // [main.x]" the first object is required, and the second may be hidden or empty.
        const bool optional = w == "[";
        dlgobjrefdf ref;
        if (optional) {
            if (int rc = p_getobject(rs, ref, false)) return rc;
            if (p_gettok() != "]") return pgm_debug("missing ] in varlist", 9005);
        } else if (int rc = p_getobject_wrk(rs, ref, w)) {
            return rc;
        }
        if (ref.vtype != t_str) remembered = blame(rs, ref, "Non T_STR object in varlist", 9006);
        if (!optional && ref.hidden) remembered = blame(rs, ref, "hidden object not optional in varlist", 100);
        if (ref.hidden || ref.vtype != t_str) continue;
        const std::string v = objsval(ref);
        if (!optional && v.empty()) return blame(rs, ref, "object not optional in varlist", 101);
        if (int rc = value_item(v)) return rc;
        // The value is searched before it is added, and only after an allowxi statement.
        if (rs.allowxi) setxi(rs, v);
        if (int rc = addtocmd(rs, true, v, true)) return rc;
    }
    return remembered;
}

// --- option and hoption

int option_wrk(dlgpgmrundf& rs, bool hidden_ok) {
    for (;;) {
        const std::string w = p_gettok();
        if (w.empty()) return 0;
        dlgobjrefdf ref;
        if (int rc = p_getobject_wrk(rs, ref, w)) return rc;
        if (int rc = verobjtype(ref, t_num)) return rc;
        // hoption accepts hidden controls but still passes over disabled ones; option passes over
        // both, since hidden includes disabled.
        if (hidden_ok ? ref.disabled : ref.hidden) continue;
        const std::string alt = objaltsval(ref);
        // The option word is checked before the state of the control, so a missing altvalue is
        // reported with 9018 even while the control is off.
        if (alt.empty()) return pgm_debug(ref.name + ": alt text not defined", 9018);
        // The altvalue NONE marks a button that adds nothing when it is on.
        if (objzval(ref) == 1 && alt != "NONE")
            if (int rc = addtocmd(rs, true, alt, true)) return rc;
    }
}

int c_option(dlgpgmrundf& rs) { return option_wrk(rs, false); }
int c_hoption(dlgpgmrundf& rs) { return option_wrk(rs, true); }

// --- optionarg and hoptionarg

bool hasquotes(const std::string& s) { return s.find('"') != std::string::npos; }
bool hasquotesorspaces(const std::string& s) { return hasquotes(s) || s.find(' ') != std::string::npos; }

// Text that contains a quote needs the compound form, so a"b becomes `"a"b"'. The cuts at 4995 and
// 4997 leave room for the four or two quoting characters within 4999.
std::string quotestr(const std::string& s) {
    if (hasquotes(s)) return "`\"" + dlg_cut(s, 4995) + "\"'";
    return "\"" + dlg_cut(s, 4997) + "\"";
}

int c_optionarg_add(dlgpgmrundf& rs, const dlgobjrefdf& ref, const std::string& arg) {
    // An empty argument drops the whole option, so no empty pair of parentheses is written.
    if (arg.empty()) return 0;
    const std::string alt = objaltsval(ref);
    if (alt.empty()) return pgm_debug(ref.name + ": alt text not defined", 9018);
    // Only the option word asks for a blank in front; the other pieces are glued on. The altvalue
    // level with the argument 95 adds " level(95)".
    if (int rc = addtocmd(rs, true, alt, false)) return rc;
    if (int rc = addtocmd(rs, false, "(", false)) return rc;
    if (int rc = addtocmd(rs, false, arg, false)) return rc;
    return addtocmd(rs, false, ")", false);
}

enum class quoting { none, asis, quoted, oquoted };

int c_optionarg_num(dlgpgmrundf& rs, const dlgobjrefdf& ref, const std::string& fmt, bool hidedefault) {
    if (hidedefault && isdefault(ref)) return 0;
    char b[80];
    // The formatted number may be padded to the width of its format, so the blanks are trimmed
    // before it goes between the parentheses.
    async_reforms(b, sizeof b, fmt.c_str(), objzval(ref));
    return c_optionarg_add(rs, ref, trim_blanks(b));
}

int c_optionarg_str(dlgpgmrundf& rs, const dlgobjrefdf& ref, quoting q, bool hidedefault) {
    if (hidedefault && isdefault(ref)) return 0;
    const std::string v = objsval(ref);
    if (int rc = value_item(v)) return rc;
    std::string arg;
    // /quoted quotes every value, /oquoted only one that contains a blank or a quote, and other
    // values are trimmed and used bare. For /oquoted, my file becomes "my file" while auto stays
    // auto.
    if (q == quoting::quoted || (q == quoting::oquoted && hasquotesorspaces(v))) arg = quotestr(v);
    else arg = trim_blanks(v);
    return c_optionarg_add(rs, ref, arg);
}

int optionarg_wrk(dlgpgmrundf& rs, bool hidden_ok) {
    // These three settings gather the prefixes in front of an object and apply to that object
    // only.
    bool hidedefault = false;
    quoting q = quoting::none;
    std::string fmt;
    for (;;) {
        const std::string w = p_gettok();
        if (w.empty()) return 0;
        if (w == "/hidedefault") {
            hidedefault = true;
            continue;
        }
        if (w[0] == '/') {
            // One of /asis, /quoted and /oquoted is allowed per object; /hidedefault is separate
            // and can be combined with them or with a format.
            if (q != quoting::none) return pgm_debug("multiple /prefixes on -optionarg- not allowed", 9019);
            if (w == "/asis") q = quoting::asis;
            else if (w == "/quoted") q = quoting::quoted;
            else if (w == "/oquoted") q = quoting::oquoted;
            else return pgm_debug("invalid /prefix " + w, 9020);
            continue;
        }
        if (w[0] == '%') {
            if (q != quoting::none || !fmt.empty())
                return pgm_debug("%fmt following /prefix or %fmt not allowed", 9021);
            if (chkfmt(w.c_str(), 1) != 0) return pgm_debug("bad %fmt", 9014);
            fmt = w;
            continue;
        }
        dlgobjrefdf ref;
        if (int rc = p_getobject_wrk(rs, ref, w)) return rc;
        if (!(hidden_ok ? ref.disabled : ref.hidden)) {
            int rc = 0;
            // A format demands a numeric object and a quoting prefix demands a string. Without
            // either, the object's own type decides: %9.0g for numbers, and trimmed text for the
            // rest.
            if (!fmt.empty()) {
                rc = verobjtype(ref, t_num);
                if (rc == 0) rc = c_optionarg_num(rs, ref, fmt, hidedefault);
            } else if (q != quoting::none) {
                rc = verobjtype(ref, t_str);
                if (rc == 0) rc = c_optionarg_str(rs, ref, q, hidedefault);
            } else if (ref.vtype == t_num) {
                rc = c_optionarg_num(rs, ref, "%9.0g", hidedefault);
            } else {
                rc = c_optionarg_str(rs, ref, quoting::asis, hidedefault);
            }
            if (rc) return rc;
        }
        // The settings are cleared after a hidden object as well, so they cannot slip to the next
        // one.
        hidedefault = false;
        q = quoting::none;
        fmt.clear();
    }
}

int c_optionarg(dlgpgmrundf& rs) { return optionarg_wrk(rs, false); }
int c_hoptionarg(dlgpgmrundf& rs) { return optionarg_wrk(rs, true); }

// --- put

int c_put_slon(dlgpgmrundf& rs, const dlgobjrefdf& ref) {
    if (int rc = verobjtype(ref, t_num)) return rc;
    const std::string alt = objaltsval(ref);
    if (alt.empty()) return pgm_debug(ref.name + ": alt text not defined", 9018);
    // The altvalue is glued to the command without a blank of its own and only when the control is
    // on.
    return objzval(ref) == 1 ? addtocmd(rs, false, alt, false) : 0;
}

int c_put_dflt(dlgpgmrundf& rs, const dlgobjrefdf& ref, const std::string& fmt) {
    if (ref.vtype == t_str) {
        const std::string v = objsval(ref);
        if (int rc = value_item(v)) return rc;
        // The value is not trimmed here, but addtocmd reduces its leading blanks to one.
        return addtocmd(rs, false, v, false);
    }
    if (ref.vtype != t_num) return 0;
    char b[504];
    async_reforms(b, sizeof b, fmt.empty() ? "%10.0g" : fmt.c_str(), objzval(ref));
    return addtocmd(rs, false, trim_blanks(b), false);
}

int c_put_slpgm(dlgpgmrundf& rs, const std::string& name) {
    std::string sub;
    // The other program builds its text in sub, and the control it blames is written to this run's
    // pending name, so an error inside it is reported as if it came from this line.
    const int rc = run_program(rs.dialog, name, sub, rs.pending);
    // The program may have changed the dialog's members, so the index is dropped before its code
    // is looked at.
    rs.indexed = false;
    if (rc) return rc;
    return addtocmd(rs, false, sub, false);
}

// One pass over the items of a put line; build clear: the check pass.
int c_put_u(dlgpgmrundf& rs, bool build, bool* skipped) {
    // The format, /on and /hidden wait for the next object. Literals and /program items in between
    // neither use nor clear them.
    std::string fmt;
    bool on = false, hidden = false;
    for (;;) {
        const std::string w = p_gettok();
        if (w.empty()) return 0;
        if (w[0] == '"') {
            // The word starts with its quote marker, which is cut off. Blanks at the edges of a
            // literal still separate: after "list", the literal " if " followed by the value x>1
            // gives "list if x>1".
            if (build)
                if (int rc = addtocmd(rs, false, w.substr(1), false)) return rc;
            continue;
        }
        if (w[0] == '%') {
            if (chkfmt(w.c_str(), 1) != 0) return pgm_debug("bad %fmt", 9014);
            fmt = w;
            continue;
        }
        if (w == "/on") {
            on = true;
            continue;
        }
        if (w == "/hidden") {
            hidden = true;
            continue;
        }
        if (w == "/program") {
            const std::string name = p_gettok();
            // The check pass tests only the name, so the program runs once per line, in the build
            // pass.
            if (!build) {
                if (chkname(name.c_str(), 0) != 0) return pgm_debug("/program " + name + " invalid name", 9010);
                continue;
            }
            if (int rc = c_put_slpgm(rs, name)) return rc;
            continue;
        }
        if (w[0] == '/') return errmsgline(w + ": invalid /cmd", 9017);
        if (w.size() >= kNameMax) return pgm_debug("name |" + w + "| too long", 9010);
        dlgobjrefdf ref;
        // The word goes straight to findobj, so or(...) and radio(...) lists are not recognised in
        // a put line.
        if (int rc = findobj(rs, ref, w, false, false)) return rc;
        if (!build) {
            // One hidden object without /hidden in front of it is enough to drop the whole line.
            if (ref.hidden && !hidden) *skipped = true;
        } else if (int rc = on ? c_put_slon(rs, ref) : c_put_dflt(rs, ref, fmt)) {
            return rc;
        }
        fmt.clear();
        on = hidden = false;
    }
}

int c_put(dlgpgmrundf& rs) {
    tokposdf at;
    // The position is kept so the same line can be read twice: first to check names and formats
    // and look for hidden objects, then to write. This way a line that is to be dropped has added
    // nothing to the command.
    stattok(&at);
    bool skipped = false;
    if (int rc = c_put_u(rs, false, &skipped)) return rc;
    if (skipped) return 0;
    resettok(&at);
    return c_put_u(rs, true, &skipped);
}

// --- ifexp, by, bysort

// The one string object of the line; *use false when it is hidden.
int one_string(dlgpgmrundf& rs, dlgobjrefdf& ref, std::string* value) {
    // The type is checked even for a hidden object. A hidden one yields an empty value, which the
    // callers take as nothing to add.
    if (int rc = p_getobject(rs, ref, false)) return rc;
    if (int rc = p_geteol()) return rc;
    if (int rc = verobjtype(ref, t_str)) return rc;
    *value = ref.hidden ? std::string() : trim_blanks(objsval(ref));
    return value_item(*value);
}

int c_ifexp(dlgpgmrundf& rs) {
    dlgobjrefdf ref;
    std::string v;
    if (int rc = one_string(rs, ref, &v)) return rc;
    if (v.empty()) return 0;
    // The keyword is added only once the value is known to be there, so an empty expression leaves
    // no lone if behind.
    if (int rc = addtocmd(rs, true, "if", true)) return rc;
    return addtocmd(rs, true, v, true);
}

int by_wrk(dlgpgmrundf& rs, bool sort) {
    dlgobjrefdf ref;
    std::string v;
    if (int rc = one_string(rs, ref, &v)) return rc;
    if (v.empty()) return 0;
    if (int rc = addtocmd(rs, true, "by", true)) return rc;
    if (int rc = addtocmd(rs, true, v, false)) return rc;
    // For the value foreign, by adds "by foreign: " and bysort adds "by foreign, sort : ".
    if (sort) {
        if (int rc = addtocmd(rs, false, ", sort", true)) return rc;
        return addtocmd(rs, true, ":", true);
    }
    return addtocmd(rs, false, ":", true);
}

int c_by(dlgpgmrundf& rs) { return by_wrk(rs, false); }
int c_bysort(dlgpgmrundf& rs) { return by_wrk(rs, true); }

// --- inrange

int c_inrange_obsval(dlgpgmrundf& rs, const dlgobjrefdf& ref, double* out) {
    // The bounds are those of a 32-bit signed integer, and they are checked even when the control
    // is hidden. A hidden control then counts as an open bound.
    if (ref.vtype != t_num) return blame(rs, ref, "inrange control not T_NUM", 9007);
    const double z = objzval(ref);
    // A missing value leaves the bound open.
    if (!is_missing_value(z) && (z < -2147483648.0 || z > 2147483647.0))
        return blame(rs, ref, "invalid value in inrange control", 200);
    *out = ref.hidden ? misval : z;
    return 0;
}

int c_inrange(dlgpgmrundf& rs) {
    dlgobjrefdf a, b;
    if (int rc = p_getobject(rs, a, false)) return rc;
    if (int rc = p_getobject(rs, b, false)) return rc;
    if (int rc = p_geteol()) return rc;
    double f = misval, s = misval;
    if (int rc = c_inrange_obsval(rs, a, &f)) return rc;
    if (int rc = c_inrange_obsval(rs, b, &s)) return rc;
    const bool fm = is_missing_value(f), sm = is_missing_value(s);
    // Two open bounds, or 1 together with the number of observations, describe the whole dataset,
    // so nothing is added.
    if (fm && sm) return 0;
    if (f == 1 && s == static_cast<double>(dataset.nobs)) return 0;
    // A single bound always ends up in f: when only the second is given it moves over, and when
    // both are equal the second is dropped. So an empty first with 5, and 5 with 5, both give "in
    // 5", while 2 and 10 give "in 2/10".
    if (fm) {
        f = s;
        s = misval;
    } else if (f == s) {
        s = misval;
    }
    const long long x = static_cast<long long>(std::trunc(f));
    std::string t = "in " + std::to_string(x);
    if (!is_missing_value(s)) t += "/" + std::to_string(static_cast<long long>(std::trunc(s)));
    return addtocmd(rs, true, t, true);
}

// --- weight

int c_weight_wrk(dlgpgmrundf& rs) {
    dlgobjrefdf type, expr;
    if (int rc = p_getobject(rs, type, false)) return rc;
    if (int rc = p_getobject(rs, expr, false)) return rc;
    if (int rc = p_geteol()) return rc;
    // If either control is hidden there is no weight, and the type of the expression is then not
    // checked.
    if (type.hidden || expr.hidden) return 0;
    if (int rc = verobjtype(expr, t_str)) return rc;
    // The weight word is the altvalue of the chosen control, usable directly with radio(...). For
    // fweight and the expression pop the result is "[fweight=pop] ". An empty word or NONE adds
    // nothing, which also covers a radio list with no existing button.
    const std::string w = trim_blanks(objaltsval(type));
    if (w.empty() || w == "NONE") return 0;
    const std::string e = objsval(expr);
    if (int rc = value_item(e)) return rc;
    if (int rc = addtocmd(rs, true, "[", false)) return rc;
    if (int rc = addtocmd(rs, false, w, false)) return rc;
    if (int rc = addtocmd(rs, false, "=", false)) return rc;
    if (int rc = addtocmd(rs, false, e, false)) return rc;
    return addtocmd(rs, false, "]", true);
}

int c_weight(dlgpgmrundf& rs) {
    // The flag is set and cleared around the inner function, so each of its early returns leaves
    // it off for the statements that follow.
    rs.missingradio = true;
    const int rc = c_weight_wrk(rs);
    rs.missingradio = false;
    return rc;
}

// --- require and repfile

// Runs each object of the line (at least one) through check.
template <class F>
int each_object(dlgpgmrundf& rs, F check) {
    dlgobjrefdf ref;
    // The first object is read loudly, because a line without one is an error. Later ones are read
    // quietly, so 9015 simply ends the list.
    if (int rc = p_getobject(rs, ref, false)) return rc;
    for (;;) {
        // The first check that fails ends the line, and the objects after it are not examined.
        if (int rc = check(ref)) return rc;
        const int rc = p_getobject(rs, ref, true);
        if (rc == 9015) return 0;
        if (rc) return rc;
    }
}

int c_require(dlgpgmrundf& rs) {
    return each_object(rs, [&](const dlgobjrefdf& ref) {
        // Hidden controls are not required, and a numeric control counts as filled in whatever its
        // value.
        if (ref.hidden || ref.vtype == t_num) return 0;
        if (ref.vtype == t_str)
            return objsval(ref).empty() ? blame(rs, ref, "object is required", 101) : 0;
        return pgm_debug("object " + ref.name + " not of known type", 9013);
    });
}

int c_repfile_wrk(const std::string& fn) {
    // Existence is tested by opening the file for reading; the descriptor is closed before the
    // question is shown.
    const int fd = macopen(fn.c_str(), O_RDONLY);
    if (fd < 0) return 0;
    ::close(fd);
    const std::string m = fn + " already exists.";
    // A nonzero answer gives 9022, which ends the run because it is above 9000.
    if (gui::bigalert(gui::kAlertAsk, m.c_str(), "Do you want to replace it?"))
        return pgm_debug("file already exists", 9022);
    return 0;
}

int c_repfile(dlgpgmrundf& rs) {
    return each_object(rs, [&](const dlgobjrefdf& ref) {
        if (ref.hidden) return 0;
        if (ref.vtype != t_str) return blame(rs, ref, "Non T_STR object in repfile", 9006);
        std::string fn = objsval(ref);
        if (fn.empty()) return 0;
        fn = dlg_cut(fn, 498);
        // The period is searched for only behind the last folder separator, so "a.b/out" counts as
        // having no extension.
        std::size_t base = fn.size();
        while (base > 0 && !talvo::ismacsep(fn[base - 1])) --base;  // after the last folder separator
        if (fn.find('.', base) == std::string::npos) {
            const clskey d = dlg_member(ref.key, "defext");
            const char* ext = d != nullkey ? cls_get_str(d) : nullptr;
            if (!ext) {
                // The code is 0 here, so the run goes on and the name is tested without an
                // extension.
                pgm_debug("object " + ref.name + ".defext not found", 0);
            } else {
                // FILE controls keep their extension with its period.
                fn = dlg_cut(fn + (ext[0] == '.' ? "" : ".") + ext, 511);
            }
        }
        return c_repfile_wrk(fn);
    });
}

}  // namespace

// This table is consulted after the steering statements, so a word placed in both would reach the
// steering handler. For an unknown word the null result becomes error 9001 in execute_line.
pgm_handler cmd_statement(const std::string& w) {
    static const struct {
        const char* word;
        pgm_handler fn;
    } table[] = {{"by", c_by},           {"bysort", c_bysort},   {"hoption", c_hoption}, {"hoptionarg", c_hoptionarg},
                 {"ifexp", c_ifexp},     {"inrange", c_inrange}, {"option", c_option},   {"optionarg", c_optionarg},
                 {"put", c_put},         {"repfile", c_repfile}, {"require", c_require}, {"varlist", c_varlist},
                 {"weight", c_weight}};
    for (const auto& t : table)
        if (w == t.word) return t.fn;
    return nullptr;
}

}  // namespace talvo::gui::dialogs
