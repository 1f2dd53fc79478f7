// The member programs of dialog properties: booleans, numbers, strings and
// string vectors (and their persistent twins, which answer through these),
// and the creators a dialog's create statement uses.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/lang/class/cls_access.h"
#include "engine/lang/numlist.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/dlgutil.h"
#include "gui/dialogs/dlgvalues.h"

namespace talvo::gui::dialogs {

namespace {

// Longest text vector_copytostring builds, separators included.
constexpr std::size_t kTextMax = 5399;
// Highest index vector_store accepts, counted from 1.
constexpr std::int64_t kMaxElements = 1000;


// A text argument: a quoted word, or a default specification.
std::string text_arg() {
    // A quoted word comes back with its opening quote still in front, which marks it as literal
    // text and is dropped here. Any other word, even an empty one, is put back and resolved as a
    // default specification.
    const std::string w = gettok(prsestd);
    if (!w.empty() && w[0] == '"') return dlg_cut(w.substr(1));
    ungettok();
    return process_str_default_wrk(w);
}

// A number argument: 198 for a quoted word; "." when nothing resolves.
int num_arg(double* z) {
    {
        // The inner braces end the guard's life before the real read, so the word is only looked
        // at here and process_num_default_realwrk starts from it again.
        tokpos_guard keep;
        const std::string w = gettok(prsestd);
        if (!w.empty() && w[0] == '"') return dlg_debug("quotes found where DOUBLE expected", 198);
    }
    std::string text;
    *z = process_num_default_realwrk(&text);
    return 0;
}

// The member of the active object, or the debug message and 111.
int need(const std::string& name, const char* prog, clskey* out, const char* what = nullptr) {
    *out = dlg_member(dlg_active(), name);
    // what replaces the member name in the message: with "values key", vector_store reports
    // "vector_store values key not found".
    if (*out == nullkey) return dlg_debug(std::string(prog) + " " + (what ? what : name.c_str()) + " not found", 111);
    return 0;
}

// --- boolean

int boolean_set(const char* prog, double v) {
    // Shared by settrue and setfalse; prog serves only the message when the member is missing.
    clskey k = nullkey;
    if (int rc = need("value", prog, &k)) return rc;
    return cls_set_num(k, v);
}

// A name that does not resolve is a valid answer here and stores 0; only a missing name is an
// error. named_array, by contrast, returns 111 for an unresolved name.
int boolean_exists(const std::string&) {
    clskey k = nullkey;
    if (int rc = need("value", "boolean_storeClsObjectExists", &k)) return rc;
    const std::string name = gettok(prseclsvar);
    if (name.empty()) return 198;
    return cls_set_num(k, dlg_searchDlgClsKey(name) != nullkey ? 1 : 0);
}

// --- withvalue of strings and doubles

int property_withvalue(bool text) {
    // Sends an action to the parent dialog with the property's value put in place of "@". With
    // value abc, the words main.ed.setvalue @ become "gaction main.ed.setvalue abc". The property
    // itself is not changed.
    const char* prog = text ? "string_withvalue" : "double_withvalue";
    const clskey o = dlg_active();
    const clskey v = dlg_member(o, "value");
    if (v == nullkey) return dlg_debug(std::string(prog) + " value not found", 111);
    const int want = text ? cls_string : cls_double;
    if (cls_type(v) != want) return dlg_debug("type mismatch (" + std::to_string(cls_type(v)) + ") in property_withvalue", 109);
    std::string rest = wheretok();
    // The action's words stay apart from "gaction".
    if (rest.empty() || rest[0] != ' ') rest.insert(0, 1, ' ');
    // Only the first "@" is replaced; later ones stay in the action as they are. An action without
    // one is refused with 111.
    const std::size_t at = rest.find('@');
    if (at == std::string::npos) return dlg_debug(std::string(prog) + " subtitution character not found", 111);
    if (!cls_isofclass(o, "d_property")) return dlg_debug("not a valid property", 111);
    // This is the resource name that create_property stored; it leads to the dialog that receives
    // the message.
    const std::string parent = get_text(o, "_parent");
    if (parent.empty()) return dlg_debug("Unable to obtain parents name", 111);
    std::string val;
    if (text) {
        const char* s = cls_get_str(v);
        val = s ? s : "";
    } else {
        val = dlg_gnum(cls_get_num(v));
    }
    const std::string action = "gaction" + rest.substr(0, at) + val + rest.substr(at + 1);
    if (outdiag.talvo_debug) {
        outlev_keeper keep;
        outlevs.c_outlev = 1;
        spout21((std::string(prog) + " calling |" + action + "|").c_str());
        newline();
    }
    ctrlinfodf ci;
    ci.rck = dialog_object(parent);
    // handle_message reports success as 1, which becomes 0 here; any other answer becomes 198.
    return handle_message(ci, action) == 1 ? 0 : 198;
}

// The object named by the next word (class-reference delimiters): 198
// without a word, 111 (with the debug text) when it does not resolve.
int named_array(clskey* a) {
    // The type is not checked: whatever the name resolves to is returned, and double_arraysize
    // tests for an array itself.
    const std::string name = gettok(prseclsvar);
    if (name.empty()) return 198;
    *a = dlg_searchDlgClsKey(name);
    if (*a != nullkey) return 0;
    // The message depends on debug mode, the code 111 does not.
    if (outdiag.talvo_debug) errtext("Array key not found", 111);
    return 111;
}

// --- double

int double_setvalue(const std::string&) {
    // The member is looked up before the argument is read, so a missing value member is reported
    // ahead of a bad argument. num_arg failing leaves the old value in place.
    clskey k = nullkey;
    if (int rc = need("value", "double_setvalue", &k)) return rc;
    double z = misval;
    if (int rc = num_arg(&z)) return rc;
    return cls_set_num(k, z);
}

// Adds d to the stored number; decrement comes here with -1.
int double_step(const char* prog, double d) {
    clskey k = nullkey;
    if (int rc = need("value", prog, &k)) return rc;
    return cls_set_num(k, cls_get_num(k) + d);
}

int double_arraysize(const std::string&) {
    clskey k = nullkey;
    if (int rc = need("value", "double_storeClsArraySize", &k)) return rc;
    clskey a = nullkey;
    if (int rc = named_array(&a)) return rc;
    // cls_arr_nels gives the last index, not the count, hence the + 1: three elements report 2, an
    // empty array -1. An object that is not an array stores 0 instead of failing.
    return cls_set_num(k, cls_type(a) == cls_array ? static_cast<double>(cls_arr_nels(a) + 1) : 0);
}

// --- string

int string_setvalue(const std::string&) {
    clskey k = nullkey;
    if (int rc = need("value", "string_setvalue", &k)) return rc;
    return cls_set_str(k, text_arg());
}

int string_append(const std::string&) {
    clskey k = nullkey;
    if (int rc = need("value", "string_append", &k)) return rc;
    const char* s = cls_get_str(k);
    // A value without text counts as empty, so appending to it gives just the argument.
    return cls_set_str(k, dlg_cut(s ? s : "") + text_arg());
}

// Stores the _parent text of the property itself, that is, the resource name set by
// create_property.
int string_classname(const std::string&) {
    clskey k = nullkey;
    if (int rc = need("value", "string_storeDialogClassName", &k)) return rc;
    return cls_set_str(k, get_text(dlg_active(), "_parent"));
}

int string_quoted(const std::string&) {
    clskey k = nullkey;
    if (int rc = need("value", "string_storeClsArrayToQuotedStr", &k)) return rc;
    clskey a = nullkey;
    if (int rc = named_array(&a)) return rc;
    // A join that does not fit is reported and stores nothing.
    std::string out;
    if (int rc = cls_array_to_qstring(a, out, 5400); rc == 912) return rc;
    return cls_set_str(k, out);
}

// Pops until the last index falls below 0. An index of 0 still means one element, so the test must
// include it.
void empty_array(clskey a) {
    while (cls_arr_nels(a) >= 0) cls_array_pop(a);
}

// Splits the value at blanks into the named array, keeping quoted words whole: a "b c" d gives
// three elements. A value of blanks only leaves the array empty.
int string_tokenize(const std::string&) {
    clskey k = nullkey;
    if (int rc = need("value", "string_tokenize", &k)) return rc;
    const std::string name = gettok(prsestd);
    if (name.empty()) return 198;
    const clskey a = dlg_searchDlgClsKey(name);
    if (a == nullkey || cls_type(a) != cls_array) return dlg_debug("string_tokenize - Array key not found", 111);
    // The old contents go before the text is parsed, so bad quotes further on leave the array with
    // the words pushed up to that point.
    empty_array(a);
    const char* s = cls_get_str(k);
    const std::string sv = s ? s : "";
    // parse_quoted_string takes pointers to writable characters, so the text is copied into a
    // buffer with its own terminating null. The scan then no longer depends on the text held by
    // the value member.
    std::vector<char> text(sv.begin(), sv.end());
    text.push_back('\0');
    char* p = text.data();
    for (;;) {
        while (*p == ' ') ++p;
        if (*p == '\0') return 0;
        std::string w;
        // Both plain quotes and compound ones, opened by a backquote and a quote, start a quoted
        // word.
        if (*p == '"' || (p[0] == '`' && p[1] == '"')) {
            char *b = nullptr, *e = nullptr, *after = nullptr;
            if (parse_quoted_string(p, &b, &e, &after) != 0) return dlg_debug("string_tokenize - Invalid quotes", 198);
            w.assign(b, static_cast<std::size_t>(e - b));
            p = after;
        } else {
            // An unquoted word runs to the next blank or the end; a quote in its middle does not
            // end it.
            char* e = p;
            while (*e != '\0' && *e != ' ') ++e;
            w.assign(p, static_cast<std::size_t>(e - p));
            p = e;
        }
        if (int rc = cls_arr_push_str(a, dlg_cut(w))) return rc;
    }
}

int string_numlist(const std::string&) {
    clskey k = nullkey;
    if (int rc = need("value", "string_expandNumlist", &k)) return rc;
    const char* s = cls_get_str(k);
    std::vector<double> v(kNumlistMax);
    // Null or empty text skips the parser and counts as no numbers. With n at 0 or below the loop
    // does not run, and the value becomes empty.
    const int n = s && *s ? sznumlist(s, v.data(), 0, kNumlistMax, 0, nullptr, -misval, misval) : 0;
    std::string out;
    // A blank follows the last number too: 1, 2 and 3 are stored as "1 2 3 ".
    for (int i = 0; i < n; ++i) out += dlg_gnum(v[static_cast<std::size_t>(i)]) + " ";
    return cls_set_str(k, out);
}

// --- string vector

std::string element_text(clskey arr, std::int64_t i) {
    // i counts from 0. Numbers are turned into text; an absent element or one of another type
    // gives an empty string, so callers cannot tell it from an element that is empty.
    const clskey e = cls_arr_key(arr, i);
    if (e == nullkey) return {};
    if (cls_type(e) == cls_string) return dlg_cut(cls_get_str(e) ? cls_get_str(e) : "");
    if (cls_type(e) == cls_double) return dlg_gnum(cls_get_num(e));
    return {};
}

int index_arg(const char* msg, std::int64_t* i) {
    double z = misval;
    {
        // Looks ahead without consuming the word, so that a missing index gets the caller's
        // message and not whatever a default would resolve to.
        tokpos_guard keep;
        if (gettok(prsestd)[0] == '\0') return dlg_debug(msg, 198);
    }
    if (int rc = num_arg(&z)) return rc;
    // Missing values lie at misval and above and must be turned away before the conversion to an
    // integer. That conversion drops the fraction: 2.9 becomes 2, and 0.5 becomes 0, which the
    // callers' range checks refuse.
    if (z >= misval) return dlg_debug(msg, 198);
    *i = static_cast<std::int64_t>(z);
    return 0;
}

// Stores text at an index that counts from 1, while the array counts from 0, hence the i - 1.
int vector_store(const std::string&) {
    clskey vals = nullkey, size = nullkey;
    if (int rc = need("values", "vector_store", &vals, "values key")) return rc;
    if (int rc = need("size", "vector_store", &size, "size key")) return rc;
    std::int64_t i = 0;
    if (int rc = index_arg("vector_store index not found", &i)) return rc;
    if (i < 1 || i > kMaxElements) return dlg_debug("svector index must between 1 and 1000", 198);
    if (int rc = cls_arr_setstr(vals, i - 1, text_arg())) return rc;
    // size is recomputed from the array, not taken from i: storing at 2 in a vector of five leaves
    // it at 5.
    return cls_set_num(size, static_cast<double>(cls_arr_nels(vals) + 1));
}

// Both indexes must name existing elements, so a swap cannot lengthen the vector and size needs no
// update. An empty vector has n = 0 and refuses any index.
int vector_swap(const std::string&) {
    clskey vals = nullkey;
    if (int rc = need("values", "vector_swap", &vals, "values key")) return rc;
    std::int64_t i = 0, j = 0;
    if (int rc = index_arg("vector_swap i not found", &i)) return rc;
    if (int rc = index_arg("vector_swap j not found", &j)) return rc;
    const std::int64_t n = cls_arr_nels(vals) + 1;
    if (i < 1 || i > n) return dlg_debug("vector_swap i out of range", 198);
    if (j < 1 || j > n) return dlg_debug("vector_swap j out of range", 198);
    // Both texts are copied before the first write, which would otherwise overwrite the one still
    // needed. Numeric elements come back as strings.
    const std::string a = element_text(vals, i - 1), b = element_text(vals, j - 1);
    if (int rc = cls_arr_setstr(vals, i - 1, b)) return rc;
    return cls_arr_setstr(vals, j - 1, a);
}

// Stores the position, counted from 1, of the first element equal to the argument, or 0 when there
// is none. The match is exact, including case, and elements that are not strings are passed over.
int vector_findstr(const std::string&) {
    clskey vals = nullkey, pos = nullkey;
    if (int rc = need("values", "vector_findstr", &vals, "values key")) return rc;
    if (int rc = need("position", "vector_findstr", &pos, "position key")) return rc;
    const std::string t = text_arg();
    const std::int64_t n = cls_arr_nels(vals) + 1;
    for (std::int64_t i = 0; i < n; ++i) {
        const clskey e = cls_arr_key(vals, i);
        if (e != nullkey && cls_type(e) == cls_string && t == (cls_get_str(e) ? cls_get_str(e) : ""))
            return cls_set_num(pos, static_cast<double>(i + 1));
    }
    return cls_set_num(pos, 0);
}

// All three members are looked up before anything is emptied, so a missing one leaves the vector
// as it was. position is reset because it would point at an element that is gone.
int vector_dropall(const std::string&) {
    clskey vals = nullkey, size = nullkey, pos = nullkey;
    if (int rc = need("values", "vector_dropall", &vals, "values key")) return rc;
    if (int rc = need("size", "vector_dropall", &size, "size key")) return rc;
    if (int rc = need("position", "vector_dropall", &pos, "position key")) return rc;
    empty_array(vals);
    cls_set_num(size, 0);
    return cls_set_num(pos, 0);
}

// Replaces the contents of to with the elements of from as text. Positions are kept: an element
// without usable text is copied as an empty string, not left out.
int copy_array(clskey from, clskey to) {
    empty_array(to);
    const std::int64_t n = cls_arr_nels(from) + 1;
    for (std::int64_t i = 0; i < n; ++i)
        if (int rc = cls_arr_setstr(to, i, element_text(from, i))) return rc;
    return 0;
}

// A name that does not resolve gives 111, one that is not an array 109; both are checked before
// the destination is emptied.
int vector_copyto(const std::string&) {
    clskey vals = nullkey;
    if (int rc = need("values", "svector_copyToArray", &vals, "values key")) return rc;
    const clskey d = dlg_searchDlgClsKey(text_arg());
    if (d == nullkey) return dlg_debug("svector_copyToArray destination array key not found", 111);
    if (cls_type(d) != cls_array) return dlg_debug("svector_copyToArray destination is not an array", 109);
    return copy_array(vals, d);
}

int vector_copyfrom(const std::string&) {
    clskey vals = nullkey, size = nullkey, pos = nullkey;
    if (int rc = need("values", "svector_copyFromArray", &vals, "values key")) return rc;
    if (int rc = need("size", "svector_copyFromArray", &size, "size key")) return rc;
    if (int rc = need("position", "svector_copyFromArray", &pos, "position key")) return rc;
    const clskey s = dlg_searchDlgClsKey(text_arg());
    if (s == nullkey) return dlg_debug("svector_copyFromArray source array key not found", 111);
    if (cls_type(s) != cls_array) return dlg_debug("svector_copyFromArray source is not an array", 109);
    if (int rc = copy_array(s, vals)) return rc;
    // size and position describe the array, so they are brought in line after the copy; the old
    // position referred to the replaced elements.
    cls_set_num(size, static_cast<double>(cls_arr_nels(vals) + 1));
    return cls_set_num(pos, 0);
}

int vector_copytostring(const std::string&) {
    clskey vals = nullkey;
    if (int rc = need("values", "svector_copyToString", &vals, "values key")) return rc;
    const clskey d = dlg_searchDlgClsKey(text_arg());
    if (d == nullkey) return dlg_debug("svector_copyToString destination STRING key not found", 111);
    if (cls_type(d) != cls_class || !cls_isofclass(d, "d_string"))
        return dlg_debug("svector_copyToString destination is not STRING ", 109);
    // The text goes into the value member of the destination object, so the object needs that
    // member as well as the class d_string.
    const clskey dv = dlg_member(d, "value");
    if (dv == nullkey) return dlg_debug("svector_copyToString destination STRING value key not found", 111);
    std::string out;
    const std::int64_t n = cls_arr_nels(vals) + 1;
    for (std::int64_t i = 0; i < n; ++i) {
        const std::string e = element_text(vals, i);
        // Empty elements are skipped so that they do not leave double blanks in the result.
        if (e.empty()) continue;
        const std::size_t add = e.size() + (out.empty() ? 0 : 1);
        // An element that does not fit is left out whole and the loop goes on. At 5390 characters
        // an element of 20 needs 21 and is skipped, while a later one of 5 needs 6 and still goes
        // in.
        if (out.size() + add > kTextMax) continue;
        if (!out.empty()) out += ' ';
        out += e;
    }
    return cls_set_str(dv, out);
}

// Answers new and destructor, so that they are found as member programs although they have nothing
// to do; create_property sets the starting values.
int nothing(const std::string&) { return 0; }

}  // namespace

// Creates a named property in the active dialog, or takes up one that exists with the same class.
// In that case its value is kept and only _parent is written again.
int create_property(const char* cname) {
    const clskey dlg = dlg_active();
    const std::string rsrc = get_text(dlg, "_dlg_rsrcname");
    const std::string name = gettok(prsestd);
    if (name.empty()) return dlg_debug(std::string("dlg_create missing name for ") + cname, 198);
    clskey p = dlg_member(dlg, name);
    if (p == nullkey) {
        if (int rc = cls_declare_class(dlg, name, cname, &p)) return rc;
        p = drilled(p);
        const std::string c = cname;
        // A string vector gets no value member here. Other classes are told apart by a part of
        // their name: one containing "string" starts with empty text, the rest with 0.
        if (c.find("svector") == std::string::npos) {
            const int rc = c.find("string") != std::string::npos ? declare_or_set_str(p, "value", "")
                                                                 : declare_or_set_num(p, "value", 0);
            if (rc) return rc;
        }
    } else if (cls_type(p) != cls_class || !cls_isofclass(p, cname)) {
        return errmsgline("dialog error: " + name + " already used by a different object type", 4009);
    }
    // Written for new and existing properties alike; property_withvalue and string_classname
    // depend on it.
    return declare_or_set_str(drilled(p), "_parent", rsrc);
}

// Maps a member name to its program; a null result means this type has no such member. The lambdas
// supply the fixed arguments, since a member program receives nothing but a string.
cls_intfn boolean_actions(const std::string& name) {
    if (name == "new" || name == "destructor") return nothing;
    if (name == "setfalse") return [](const std::string&) { return boolean_set("boolean_setfalse", 0); };
    if (name == "settrue") return [](const std::string&) { return boolean_set("boolean_settrue", 1); };
    if (name == "storeClsObjectExists") return boolean_exists;
    return nullptr;
}

cls_intfn double_actions(const std::string& name) {
    if (name == "new" || name == "destructor") return nothing;
    if (name == "setvalue") return double_setvalue;
    // Increment and decrement share double_step and differ only in the sign of the step and the
    // name used in messages.
    if (name == "increment") return [](const std::string&) { return double_step("double_increment", 1); };
    if (name == "decrement") return [](const std::string&) { return double_step("double_decrement", -1); };
    if (name == "storeClsArraySize") return double_arraysize;
    if (name == "withvalue") return [](const std::string&) { return property_withvalue(false); };
    return nullptr;
}

cls_intfn string_actions(const std::string& name) {
    if (name == "new" || name == "destructor") return nothing;
    // Two names for one program, so a change to string_setvalue affects both.
    if (name == "setvalue" || name == "setstring") return string_setvalue;
    if (name == "append") return string_append;
    if (name == "storeDialogClassName") return string_classname;
    if (name == "storeClsArrayToQuotedStr") return string_quoted;
    if (name == "tokenize") return string_tokenize;
    if (name == "expandNumlist") return string_numlist;
    // true selects the string form, which requires the value member to be a string; double_actions
    // passes false.
    if (name == "withvalue") return [](const std::string&) { return property_withvalue(true); };
    return nullptr;
}

// There is no withvalue here, as that program works on a single value member and a vector keeps
// its elements in values.
cls_intfn svector_actions(const std::string& name) {
    if (name == "new" || name == "destructor") return nothing;
    if (name == "store") return vector_store;
    if (name == "swap") return vector_swap;
    if (name == "findstr") return vector_findstr;
    if (name == "dropall") return vector_dropall;
    if (name == "copyToArray") return vector_copyto;
    if (name == "copyFromArray") return vector_copyfrom;
    if (name == "copyToString") return vector_copytostring;
    return nullptr;
}

}  // namespace talvo::gui::dialogs
