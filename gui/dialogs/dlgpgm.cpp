// The interpreter of dialog programs (PROGRAM blocks): a run over the lines
// of the block with its command and options texts, the line reader and
// statement table, the text builder, objects named in statements and their
// values, the error record and the alert of a required field, and the
// statements that steer a run (clear, beginoptions, endoptions, xi,
// allowxi, call, close, exit, stopbox, talvo).
#include "gui/dialogs/dlgpgm.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/cmdstate.h"
#include "engine/lang/class/cls_access.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/numtext.h"
#include "engine/statfn/storage_conv.h"
#include "gui/dialogs/dlgctl.h"
#include "gui/dialogs/dlgutil.h"
#include "gui/dialogs/dlgvalues.h"
#include "gui/graphwin/gedi.h"
#include "gui/graphwin/geditor.h"
#include "gui/base/alerts.h"
#include "gui/textwin/keyring.h"

namespace talvo::gui::dialogs {

namespace {

// The delimiters of program lines.
constexpr delimset prsepgm{" |&()[]{}"};
// One byte of kPgmBuf is kept for the terminator that load_line appends, so a program line is read
// up to 4999 bytes and the rest of it is dropped.
constexpr std::size_t kLineMax = kPgmBuf - 1;
constexpr std::size_t kAlertMax = 1184;

void text_line(const std::string& text) {
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    spout21(text.c_str());
    newline();
}

// The values of the dialog's password fields, each shown as "****".
std::string masked(clskey rck, std::string t) {
    // The walk goes two levels down, from the dialog's dynamic members to its d_dialog pages and
    // from those to their d_edit controls. Without dynamic members the text comes back as given.
    const clsnode* a = cls_node(cls_dynamic_arr(rck));
    if (!a) return t;
    for (const auto& [i, e] : a->elems) {
        const clskey page = drilled(e);
        if (cls_type(page) != cls_class || cls_classnm(page) != "d_dialog") continue;
        const clsnode* m = cls_node(cls_dynamic_arr(page));
        if (!m) continue;
        for (const auto& [j, f] : m->elems) {
            const clskey c = drilled(f);
            if (cls_type(c) != cls_class || cls_classnm(c) != "d_edit" || get_num(c, "password") != 1) continue;
            const std::string v = get_text(c, "value");
            // An empty value has to be passed over, because find matches an empty string at every
            // position and the text would fill up with stars.
            if (v.empty()) continue;
            // The search goes on behind the four stars just written, so a value that consists of
            // stars is not found again in its own replacement. With the value abc, "login abc"
            // becomes "login ****".
            for (std::size_t p = t.find(v); p != std::string::npos; p = t.find(v, p + 4)) t.replace(p, v.size(), "****");
        }
    }
    return t;
}

}  // namespace

// The table is made at the first call and shared by the whole process. Its entries may be unset,
// so required_alert and c_close test a hook before they call it.
dlgpgmhooks& pgmhooks() {
    static dlgpgmhooks h;
    return h;
}

// Callers return the result directly as their own code, which lets a failure be reported and
// answered in one statement.
int pgm_debug(const std::string& text, int rc) { return dlg_debug(text, rc); }

// Missing is a range and not one number: misval itself and whatever lies above it count, so a test
// with == would not be enough.
bool is_missing_value(double z) { return z >= misval; }

// Only the space character is stripped; tabs stay. "  a b " gives "a b", and a string of spaces
// gives an empty one.
std::string trim_blanks(const std::string& s) {
    const std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The buffer is static and only grows: it holds the larger of macrolen and 5400, plus 8 bytes, so
// a macrolen of 10000 asks for 10008. The word is copied into the returned string, so a later call
// cannot change it. An empty result is what the statements take as the end of the line.
std::string p_gettok() {
    static std::vector<char> buf;
    const std::size_t need = static_cast<std::size_t>(std::max(curcmd.macrolen, 5400)) + 8;
    if (buf.size() < need) buf.resize(need);
    return gettoklong(buf.data(), prsepgm, 0);
}

// The check consumes the next word, so it belongs after the last argument of a statement has been
// read.
int p_geteol() { return p_gettok().empty() ? 0 : pgm_debug("program syntax error", 9002); }

// --- the texts

int addtocmd(dlgpgmrundf& rs, bool before, const std::string& text, bool after) {
    // The raw length is tested first, blanks included, so a text of cmdlen bytes or more is
    // refused with 9004 even if little of it would be added.
    if (text.size() >= static_cast<std::size_t>(rs.cmdlen)) {
        char b[96];
        std::snprintf(b, sizeof b, "addtocmd: len=%zu >= pd->cmdlen=%d", text.size(), rs.cmdlen);
        return pgm_debug(b, 9004);
    }
    std::string& cur = *rs.cur;
    // Blanks at the joint collapse to one: trailing blanks of the current text and leading blanks
    // of the new one are dropped, and either of them, or before, asks for a single blank in their
    // place. "list  " plus " x" gives "list x". An empty text never gets a leading blank.
    bool blank = before;
    const std::size_t e = cur.find_last_not_of(' ');
    const std::size_t keep = e == std::string::npos ? 0 : e + 1;
    if (keep < cur.size()) {
        cur.resize(keep);
        blank = true;
    }
    std::size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) b = text.size();
    if (b > 0) blank = true;
    if (cur.empty()) blank = false;
    // The final length is worked out before anything is appended, so an overflow adds no part of
    // the new text. The trailing blanks of the current text are already gone by then. With cmdlen
    // 5000 the result can have at most 4999 bytes.
    const std::size_t n = cur.size() + (blank ? 1 : 0) + (text.size() - b) + (after ? 1 : 0);
    if (n >= static_cast<std::size_t>(rs.cmdlen)) return pgm_debug("resulting command too long", 9003);
    if (blank) cur += ' ';
    cur.append(text, b, std::string::npos);
    if (after) cur += ' ';
    return 0;
}

namespace {

// A string of blanks only becomes empty.
void drop_trailing(std::string& s) {
    const std::size_t e = s.find_last_not_of(' ');
    s.resize(e == std::string::npos ? 0 : e + 1);
}

// The command is copied because the prefix replaces it before it is added back: "regress y"
// becomes "xi: regress y". Both this and suffix_options write through rs.cur, so it must already
// point at the command.
int prefix_xi(dlgpgmrundf& rs) {
    const std::string copy = rs.cmd;
    rs.cmd = "xi:";
    return addtocmd(rs, true, copy, false);
}

// The comma is glued to the command and the options follow after one blank, so "regress y  " with
// the options "robust" becomes "regress y, robust".
int suffix_options(dlgpgmrundf& rs) {
    drop_trailing(rs.cmd);
    if (int rc = addtocmd(rs, false, ",", true)) return rc;
    return addtocmd(rs, true, rs.opt, false);
}

// Ends the command as a run does; the stop of the error record answers
// its code.
int finish_command(dlgpgmrundf& rs) {
    // Resetting cur also covers a program that ends or reaches a talvo statement while it is still
    // inside beginoptions.
    rs.cur = &rs.cmd;
    // The prefix comes before the options, and each step passes its code through update_error
    // here, so the failure is already recorded when this function returns.
    if (rs.xi) {
        const int rc = prefix_xi(rs);
        if (update_error(rs, rc)) return rc == -1 ? 0 : rc;
    }
    if (!rs.opt.empty()) {
        const int rc = suffix_options(rs);
        if (update_error(rs, rc)) return rc == -1 ? 0 : rc;
    }
    drop_trailing(rs.cmd);
    return 0;
}

}  // namespace

// --- objects

int makename(std::string& name) {
    // Leading blanks go first, then one period, so " .main.x" becomes "main.x". The length is
    // checked before trailing blanks are dropped, so those count towards kNameMax.
    std::size_t b = name.find_first_not_of(' ');
    if (b == std::string::npos) b = name.size();
    name.erase(0, b);
    if (!name.empty() && name[0] == '.') name.erase(0, 1);
    if (name.empty()) return pgm_debug("name invalid (0 length)", 9011);
    if (name.size() >= kNameMax) return pgm_debug("name |" + name + "| too long", 9010);
    drop_trailing(name);
    return 0;
}

namespace {

// The named members of an object's dynamic members, with prefix.
void index_members(dlgpgmrundf& rs, clskey obj, const std::string& prefix, bool pages) {
    // Members of the dialog are entered under their own name and members of a d_dialog page as
    // page.member, for example "main.x". The recursion passes pages as false and so stops after
    // one level. emplace keeps the first entry when a name occurs twice.
    const clsnode* a = cls_node(cls_dynamic_arr(obj));
    if (!a) return;
    for (const auto& [i, e] : a->elems) {
        const clsnode* n = cls_node(e);
        if (!n || !n->named) continue;
        rs.names.emplace(prefix + n->name, e);
        if (!pages) continue;
        const clskey page = drilled(e);
        if (cls_type(page) == cls_class && cls_classnm(page) == "d_dialog") index_members(rs, page, n->name + ".", false);
    }
}

// The object a name reaches below the run's dialog; nullkey.
clskey lookup(dlgpgmrundf& rs, const std::string& name) {
    // The index is built once and reused until a statement clears rs.indexed. A statement that can
    // add or remove members has to clear it, or later names would be resolved through old keys.
    if (!rs.indexed) {
        rs.names.clear();
        index_members(rs, drilled(rs.dialog), "", true);
        rs.indexed = true;
    }
    if (const auto it = rs.names.find(name); it != rs.names.end())
        if (const clskey k = drilled(it->second); k != nullkey) return k;
    // A name that the index does not hold, or whose entry no longer leads to an object, is still
    // searched for below the dialog.
    return drilled(cls_keyofnm_findbelow(drilled(rs.dialog), name));
}

// The members a statement reads, found in one pass as member references
// find them: dynamic members first, then those the class declares.
void read_members(dlgobjrefdf& ref) {
    // These two are read into locals because the reference stores them as flags and not as keys.
    clskey disabled = nullkey, hidden = nullkey;
    auto take = [&](const std::string& name, clskey v) {
        clskey* slot = name == "value"        ? &ref.value
                       : name == "altvalue"   ? &ref.altvalue
                       : name == "defaultval" ? &ref.defaultval
                       : name == "disabled"   ? &disabled
                       : name == "hidden"     ? &hidden
                                              : nullptr;
        // A slot is filled once, so a dynamic member wins over a declared member of the same name
        // because the dynamic ones are offered first.
        if (slot && *slot == nullkey) *slot = v;
    };
    const clsnode* n = cls_node(ref.key);
    if (!n || n->type != cls_class) return;
    if (const clsnode* d = cls_node(n->dmembers))
        for (const auto& [i, e] : d->elems)
            if (const clsnode* en = cls_node(e); en && en->named) take(en->name, e);
    // The names of declared members come from the class prototype while their values come from
    // this instance. The index i joins the two arrays.
    const clsnode* ct = cls_node(n->ctype);
    const clsnode* proto = ct ? cls_node(ct->prototype) : nullptr;
    const clsnode* pi = proto ? cls_node(proto->imembers) : nullptr;
    const clsnode* mine = cls_node(n->imembers);
    if (pi && mine)
        for (const auto& [i, e] : pi->elems)
            if (const clsnode* en = cls_node(e); en && en->named) take(en->name, cls_array_valuekey(mine, i));
    // A member that is absent or not a number reads as misval, so neither flag is set by it.
    auto num = [](clskey k) { return k != nullkey && cls_type(k) == cls_double ? cls_get_num(k) : misval; };
    ref.disabled = num(disabled) == 1;
    // Disabled implies hidden. Statements that accept hidden controls must therefore test disabled
    // on its own, as hoption and hoptionarg do.
    ref.hidden = num(hidden) == 1 || ref.disabled;
}

}  // namespace

// The reference is reset and named before the lookup, so a reused one carries nothing over from an
// earlier object. quiet mutes the messages for an unknown name (9016) and an unknown type (9013),
// but not the one for a control without a value.
int findobj(dlgpgmrundf& rs, dlgobjrefdf& ref, const std::string& name, bool allow_novalue, bool quiet) {
    ref = dlgobjrefdf{};
    ref.name = name;
    const clskey k = lookup(rs, name);
    if (k == nullkey) return quiet ? 9016 : pgm_debug("object " + name + " not found", 9016);
    const int kind = getctrltypefromkey(k);
    if (kind == 0) return quiet ? 9013 : pgm_debug("object " + name + " not of known type", 9013);
    // The kind decides which value the statements may read: numeric, none, or text for the kinds
    // not listed. Kinds 2, 5 and 14 are refused unless the caller allows controls without a value.
    switch (kind) {
    case 1: case 4: case 11: case 15: case 17: ref.vtype = t_num; break;
    case 2: case 5: case 14:
        if (!allow_novalue) return pgm_debug("object " + name + " unable to be used in this context", 9013);
        ref.vtype = t_none;
        break;
    case 18: ref.vtype = t_none; break;
    default: ref.vtype = t_str; break;
    }
    ref.kind = kind;
    ref.key = k;
    read_members(ref);
    return 0;
}

namespace {

// "or(name ...)": the first shown string that is not blank, else the last
// examined (hidden ones are passed over and not type-checked).
int p_get_or(dlgpgmrundf& rs, dlgobjrefdf& ref) {
    // The whole list is read up to ")" even after an object is chosen, so the tokenizer stands
    // behind it and a bad later name is still reported. When the ")" is missing, the empty word at
    // the end of the line fails in makename with 9011, which ends the loop.
    p_gettok();  // the "("
    bool chosen = false;
    for (;;) {
        std::string w = p_gettok();
        if (w == ")") return 0;
        if (int rc = makename(w)) return rc;
        dlgobjrefdf r;
        if (int rc = findobj(rs, r, w, false, false)) return rc;
        if (!r.hidden)
            if (int rc = verobjtype(r, t_str)) return rc;
        if (chosen) continue;
        ref = r;
        chosen = !r.hidden && !trim_blanks(objsval(r)).empty();
    }
}

// "radio(prefix name ...)": the shown radio button of the names that is
// on, else the last examined.
int p_get_radio(dlgpgmrundf& rs, dlgobjrefdf& ref) {
    p_gettok();  // the "("
    // The prefix is joined to each following word with a period: radio(main r1 r2) looks at
    // main.r1 and main.r2.
    const std::string prefix = p_gettok();
    if (prefix.empty() || prefix == ")" || prefix.size() >= kNameMax)
        return pgm_debug("radio() specification invalid", 9008);
    bool chosen = false;
    for (;;) {
        const std::string w = p_gettok();
        if (w.empty()) return pgm_debug("radio() without )", 9016);
        if (w == ")") break;
        const std::string full = prefix + "." + w;
        if (full.size() >= kNameMax) return pgm_debug("name |" + full + "| too long", 9008);
        dlgobjrefdf r;
        const int rc = findobj(rs, r, full, false, rs.missingradio);
        // While missingradio is set, buttons that do not exist are passed over. If none exists,
        // ref stays as the caller passed it.
        if (rc == 9016 && rs.missingradio) continue;
        if (rc) return rc;
        if (!r.hidden)
            if (int e = verobjtype(r, t_num)) return e;
        if (chosen) continue;
        ref = r;
        chosen = !r.hidden && objzval(r) == 1;
    }
    return 0;
}

}  // namespace

// or and radio are list forms only when "(" comes next; otherwise they are looked up as ordinary
// object names.
int p_getobject_wrk(dlgpgmrundf& rs, dlgobjrefdf& ref, const std::string& word) {
    const char next = *peektok_chr();
    if (next == '(' && word == "or") return p_get_or(rs, ref);
    if (next == '(' && word == "radio") return p_get_radio(rs, ref);
    std::string name = word;
    if (int rc = makename(name)) return rc;
    return findobj(rs, ref, name, false, false);
}

// quiet only mutes the end of the line. Loops over several objects use the 9015 it returns as
// their normal end.
int p_getobject(dlgpgmrundf& rs, dlgobjrefdf& ref, bool quiet) {
    const std::string w = p_gettok();
    if (w.empty()) return quiet ? 9015 : pgm_debug("nothing found where <ename> expected", 9015);
    return p_getobject_wrk(rs, ref, w);
}

namespace {
std::string text_of(clskey k) {
    const char* s = k != nullkey ? cls_get_str(k) : nullptr;
    return s ? s : "";
}
}  // namespace

std::string objsval(const dlgobjrefdf& ref) { return text_of(ref.value); }

// A missing member and one that does not hold a number both read as misval, so a comparison with 1
// is false for them.
double objzval(const dlgobjrefdf& ref) {
    return ref.value != nullkey && cls_type(ref.value) == cls_double ? cls_get_num(ref.value) : misval;
}

std::string objaltsval(const dlgobjrefdf& ref) { return text_of(ref.altvalue); }

// Text is compared exactly, blanks included. Without a defaultval member, or for a control without
// a value, the answer is false.
bool isdefault(const dlgobjrefdf& ref) {
    const clskey d = ref.defaultval;
    if (d == nullkey) return false;
    if (ref.vtype == t_str) {
        const char* s = cls_get_str(d);
        return s && objsval(ref) == s;
    }
    if (ref.vtype == t_num) return cls_type(d) == cls_double && cls_get_num(d) == objzval(ref);
    return false;
}

int verobjtype(const dlgobjrefdf& ref, int type) {
    if (ref.vtype == type) return 0;
    const char* t = type == t_str ? "T_STR" : type == t_num ? "T_NUM" : "???";
    return pgm_debug(ref.name + " not type " + t, 9003);
}

// --- errors

bool update_error(dlgpgmrundf& rs, int code) {
    // This is called once for the code of a statement. A code of 0 drops the blamed name, so it
    // cannot be attached to a later error.
    if (code == 0) {
        rs.pending.clear();
        return false;
    }
    // Codes from 9000 up are errors of the program itself: they replace what was saved and end the
    // run whatever rs.stop says. Of the lower positive codes the first one is kept, and they end
    // the run only when rs.stop is set.
    const bool pgmerr = code >= 9000;
    if (!rs.anysaved || pgmerr) {
        // A code that an if statement recorded and answers again keeps the
        // name recorded with it.
        const bool again = rs.anysaved && code == rs.saved && rs.pending.empty();
        // -1 means exit without error and is saved as 0, here and below. With stop off, a saved
        // 101 survives a later 100, but a later plain exit clears it.
        rs.saved = code == -1 ? 0 : code;
        if (!again) rs.savedname = rs.pending;
        rs.anysaved = true;
    } else if (code == -1) {
        rs.saved = 0;
        rs.savedname = rs.pending;
    }
    rs.pending.clear();
    return pgmerr || code == -1 || (code > 0 && rs.stop);
}

namespace {

std::string dialog_title(clskey rck) {
    const clsnode* a = cls_node(cls_dynamic_arr(rck));
    if (!a) return {};
    for (const auto& [i, e] : a->elems) {
        const clskey page = drilled(e);
        if (cls_type(page) == cls_class && cls_classnm(page) == "d_dialog") return get_text(page, "label");
    }
    return {};
}

// The pages of the dialog: its tab list, else its page objects.
int page_count(clskey rck) {
    // With a tab list the count is the value of cls_arr_nels plus one, the same reckoning
    // runguipgm_u uses for the program lines.
    const clskey t = dlg_member(rck, "_dlg_tablist");
    if (t != nullkey && cls_type(t) == cls_array) return static_cast<int>(cls_arr_nels(t) + 1);
    int n = 0;
    if (const clsnode* a = cls_node(cls_dynamic_arr(rck)))
        for (const auto& [i, e] : a->elems) {
            const clskey page = drilled(e);
            n += cls_type(page) == cls_class && cls_classnm(page) == "d_dialog";
        }
    return n;
}

void required_alert(clskey rck, const std::string& errname) {
    std::string sep = "\n", msg;
    // An unset hook counts as not being the key window, so the message then says which dialog
    // holds the field.
    const bool key = pgmhooks().is_key_window && pgmhooks().is_key_window(rck);
    if (!key) {
        const std::string title = dlg_cut(dialog_title(rck), 129);
        msg = "An error exists on";
        msg += title.empty() ? " another" : " the \"" + title + "\"";
        msg += " dialog. Return to that dialog and resolve the issue before proceeding.\n\nDetails:  ";
        sep = " ";
    }
    std::string page;
    const std::string err = get_errtxt(rck, errname, &page);
    if (!err.empty()) {
        // The tab is named only when the dialog does not have exactly one page. In the key window
        // this gives, for example: On the "Main" tab, then on a new line "Variable" must be filled
        // in.
        if (!page.empty() && page_count(rck) != 1) msg += "On the \"" + page + "\" tab,";
        if (!msg.empty()) msg += sep;
        msg += "\"" + err + "\" must be filled in.";
    } else if (!page.empty()) {
        msg += "On the \"" + page + "\" tab," + sep + "a required field is not filled in";
    } else {
        msg += "A required field is not filled in";
    }
    msg = utf8_cut_bytes(msg, kAlertMax);
    gui::bigalert(gui::kAlertStop, msg.c_str());
}

// --- the steering statements

int c_clear(dlgpgmrundf& rs) {
    // The word decides what is emptied: none for both texts, cmdstring, optstring, or curstring
    // for the one being built. The xi flags go with the command text, since they say how that text
    // is to be finished. rs.cur is left where it is.
    const std::string w = p_gettok();
    auto empty_cmd = [&] {
        rs.cmd.clear();
        rs.xi = rs.allowxi = false;
    };
    if (w.empty()) {
        empty_cmd();
        rs.opt.clear();
        return 0;
    }
    if (int rc = p_geteol()) return rc;
    if (w == "cmdstring") empty_cmd();
    else if (w == "optstring") rs.opt.clear();
    else if (w == "curstring") {
        if (rs.cur == &rs.cmd) empty_cmd();
        else rs.opt.clear();
    } else return pgm_debug("program syntax error", 9002);
    return 0;
}

// Where rs.cur points is the only record of being inside options, so nesting is detected by
// comparing pointers.
int c_beginoptions(dlgpgmrundf& rs) {
    if (int rc = p_geteol()) return rc;
    if (rs.cur == &rs.opt) return pgm_debug("beginoptions cannot be nested", 9011);
    rs.cur = &rs.opt;
    return 0;
}

int c_endoptions(dlgpgmrundf& rs) {
    if (rs.cur == &rs.cmd) return pgm_debug("too many endoptions", 9012);
    if (int rc = p_geteol()) return rc;
    rs.cur = &rs.cmd;
    return 0;
}

// The statement only sets a flag; the prefix is added when finish_command runs, so its place among
// the other statements of the command does not matter.
int c_xi(dlgpgmrundf& rs) {
    if (int rc = p_geteol()) return rc;
    rs.xi = true;
    return 0;
}

// This permits the prefix without asking for it: varlist then looks for words that begin with "i."
// and sets rs.xi itself.
int c_allowxi(dlgpgmrundf& rs) {
    if (int rc = p_geteol()) return rc;
    rs.allowxi = true;
    return 0;
}

int c_call(dlgpgmrundf& rs) {
    ctrlinfodf ci;
    ci_init(ci);
    ci.rck = rs.dialog;
    // The rest of the line is taken as it stands and not split into words, because it is the
    // action text for handle_message.
    const std::string action = wheretok();
    const int ok = handle_message(ci, action);
    // The action may change the dialog's members, so the name index is dropped even when the call
    // failed.
    rs.indexed = false;
    return ok == 1 ? 0 : 9997;
}

int c_close(dlgpgmrundf& rs) {
    ctrlinfodf ci;
    ci_init(ci);
    ci.rck = rs.dialog;
    ci_resolve_wrk(ci, true);
    // Without a window runtime no dialog has a window to close.
    if (pgmhooks().close_dialog) pgmhooks().close_dialog(rs.dialog);
    rs.indexed = false;
    return 0;
}

int c_exit(dlgpgmrundf&) {
    const std::string w = p_gettok();
    // A bare exit and exit 0 both answer -1, since 0 would tell the run to go on with the next
    // line. Another number is returned as an error code and follows the rules of update_error.
    if (w.empty()) return -1;
    int n = 0;
    if (w[0] == '"' || cnvstoi(w.c_str(), &n) != 0) return pgm_debug("program syntax error", 9002);
    if (int rc = p_geteol()) return rc;
    return n == 0 ? -1 : n;
}

int c_stopbox(dlgpgmrundf& rs) {
    // A run that does not stop on errors shows no box. Otherwise the answer 0 goes on, and 1 gives
    // 9998, which ends the run because it is above 9000.
    if (!rs.stop) return 0;
    const int a = gui::tv_dialog_stopbox(0);
    if (a == 0) return 0;
    if (a == 1) return 9998;
    return pgm_debug("program syntax error", 9002);
}

void busy_alert() {
    gui::bigalert(gui::kAlertStop, "Talvo is busy and cannot perform the action you requested.",
                  "Wait until Talvo has completed the current command",
                  "and make sure all \"more\" conditions have been cleared.");
}

// The way a talvo statement hands on the command.
enum class handoff { cwindow, queue, immediate, hidden_v9 };

int c_talvo(dlgpgmrundf& rs) {
    const clskey v = dlg_member(rs.dialog, "_dlg_version");
    if (v == nullkey || cls_type(v) != cls_double) return pgm_debug("c_talvo did not get version key", 111);
    handoff how = handoff::cwindow;
    // The dialog's version chooses the grammar. Up to 999 a single word is read and only hidden
    // has an effect. Above that, hidden alone means immediate, and it may be followed by queue or
    // immediate; any further word gives 9002.
    if (cls_get_num(v) <= 999) {
        const std::string w = p_gettok();
        if (!w.empty()) {
            if (int rc = p_geteol()) return rc;
            if (w == "hidden") how = handoff::hidden_v9;
        }
    } else {
        const std::string w = p_gettok();
        auto bad = [](const std::string& text) {
            errmsgline(text, 9002);
            return 9002;
        };
        if (!w.empty()) {
            if (w != "hidden") return bad("talvo; " + w + " invalid modifier");
            how = handoff::immediate;
            const std::string m = p_gettok();
            if (!m.empty()) {
                if (m == "queue") how = handoff::queue;
                else if (m != "immediate") return bad("talvo hidden; " + m + " invalid modifier");
                const std::string x = p_gettok();
                if (!x.empty()) return bad("talvo hidden; " + x + " invalid modifier");
            }
        }
    }
    // The command gets its prefix and options before it is handed on. On this failure and on 9023
    // below, the texts are not cleared, so runguipgm still returns the command that was built.
    if (int rc = finish_command(rs)) return rc;
    // The command may change the dialog's objects.
    rs.indexed = false;
    const bool echo = graphwin::ge_echo();
    switch (how) {
    case handoff::cwindow:
        textwin::write_to_cwindow(rs.cmd.c_str());
        textwin::execute_talvo_command();
        break;
    case handoff::queue: textwin::tv_exec_cmd(rs.cmd.c_str(), echo); break;
    case handoff::immediate:
    case handoff::hidden_v9: {
        // This form tests for a running command before it tries, and it runs without the busy
        // cursor and without echo.
        if (how == handoff::hidden_v9 && textwin::keyring.talvo_busy) {
            busy_alert();
            return 9023;
        }
        int rc = 0;
        if (how == handoff::immediate) tv_setBusyCursor(true);
        const bool ran = textwin::tv_exec_cmd_blocking(rs.cmd.c_str(), &rc, how == handoff::immediate && echo);
        if (how == handoff::immediate) tv_setBusyCursor(false);
        if (!ran) {
            busy_alert();
            return 9023;
        }
        // The command's own return code is only stored. It does not end the run, because this
        // statement still answers 0.
        rs.hidden_rc = rc;
        break;
    }
    }
    // Starting over with empty texts, flags and target lets the following lines build another
    // command.
    rs.cmd.clear();
    rs.opt.clear();
    rs.xi = rs.allowxi = false;
    rs.cur = &rs.cmd;
    return 0;
}

pgm_handler steering_statement(const std::string& w) {
    static const struct {
        const char* word;
        pgm_handler fn;
    } table[] = {{"allowxi", c_allowxi}, {"beginoptions", c_beginoptions}, {"call", c_call},
                 {"clear", c_clear},     {"close", c_close},               {"endoptions", c_endoptions},
                 {"exit", c_exit},       {"stopbox", c_stopbox},           {"talvo", c_talvo},
                 {"xi", c_xi}};
    // The match is exact. A null result makes execute_line go on to cmd_statement.
    for (const auto& t : table)
        if (w == t.word) return t.fn;
    return nullptr;
}

}  // namespace

// --- lines

void load_line(dlgpgmrundf& rs, int i) {
    const clskey e = cls_arr_key(rs.lines, i);
    // An entry that is absent or not a string is read as an empty line, which execute_line passes
    // over.
    const char* s = e != nullkey && cls_type(e) == cls_string ? cls_get_str(e) : nullptr;
    const std::size_t n = s ? std::min(std::strlen(s), kLineMax) : 0;
    rs.line.assign(s, s + n);
    // The tokenizer reads from this buffer and needs the terminator, so the buffer must stay
    // unchanged until the line is finished.
    rs.line.push_back('\0');
    settok(rs.line.data());
}

int execute_line(dlgpgmrundf& rs, bool execute) {
    load_line(rs, rs.idx);
    if (outdiag.talvo_debug) text_line(">> " + std::string(rs.line.data()));
    const std::string w = p_gettok();
    // A line that is being skipped still reaches c_if when it starts with if; another word is
    // neither run nor checked.
    if (!execute) return w == "if" ? c_if(rs, false) : 0;
    // Empty lines and lines that start with an asterisk do nothing.
    if (w.empty() || w[0] == '*') return 0;
    if (w == "if") return c_if(rs, true);
    pgm_handler h = steering_statement(w);
    if (!h) h = cmd_statement(w);
    if (!h) return pgm_debug("invalid cmd", 9001);
    return h(rs);
}

namespace {

int runguipgm_u(dlgpgmrundf& rs) {
    // The indexes run from 0 through the number cls_arr_nels returns, so the count is one more.
    rs.count = static_cast<int>(cls_arr_nels(rs.lines) + 1);
    bool stopped = false;
    for (rs.idx = 0; rs.idx < rs.count; ++rs.idx) {
        const int rc = execute_line(rs, true);
        if (update_error(rs, rc)) {
            stopped = true;
            break;
        }
    }
    // The result can be dropped because finish_command records its failures in rs.saved. A run
    // that stopped early leaves the command as it stands, without the pending options or xi
    // prefix.
    if (!stopped) finish_command(rs);
    return rs.saved;
}

}  // namespace

int runguipgm(std::string& cmd, int size, clskey lines, clskey rck, bool stop, std::string& errname, bool alert) {
    dlgpgmrundf rs;
    // The caller's size can lower the limit for both texts but not raise it above 5000.
    rs.cmdlen = std::min(size, kPgmBuf);
    rs.lines = drilled(lines);
    rs.dialog = drilled(rck);
    rs.stop = stop;
    rs.cur = &rs.cmd;
    rs.cmd.reserve(static_cast<std::size_t>(rs.cmdlen));
    int rc = 0;
    {
        tokhold_guard hold;
        rc = runguipgm_u(rs);
    }
    // The text and the blamed name are handed out on failure too, so the caller has to look at the
    // code before using the command.
    cmd = rs.cmd;
    errname = rs.savedname;
    if (rc != 0 && outdiag.talvo_debug) {
        outlev_keeper keep;
        errmsgline("error " + std::to_string(rc), rc);
        errmsgline("cmd was |" + masked(rs.dialog, cmd) + "|", rc);
    }
    // Code 101 is what varlist and require answer for an empty required field; errname then names
    // the control to describe.
    if (alert && rc == 101) required_alert(rs.dialog, errname);
    return rc;
}

}  // namespace talvo::gui::dialogs
