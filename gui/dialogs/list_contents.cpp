// The lists of list and combo boxes: the contents specification is read,
// a LIST block is bound by name, and a built-in list is filled from the
// state of the system (the matrix, scalar, macro, constraint, held-results
// and value-label stores, characteristics, e() and the graph styles) into
// the resource object's string arrays.
#include "gui/dialogs/list_contents.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/base/builtin_row.h"
#include "engine/core/base/chars.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/results.h"
#include "engine/est/ml_post.h"
#include "engine/graph/stypop.h"
#include "engine/lang/class/cls_access.h"
#include "engine/lang/lexical.h"
#include "engine/lang/macro/macro_ext.h"
#include "engine/lang/tokenizer.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "gui/dialogs/dlgutil.h"

namespace talvo::gui::dialogs {

namespace {

// A control's contents specification is turned into the name of a string array on the resource
// object, and the array is filled with what the control shows. cr_lists_wrk does this for the
// three public entry points: it reads the keyword, binds or makes the arrays, calls fill and
// writes the array names back over the specification. Where the shown text differs from the value
// behind it, a second array runs parallel to the first, index by index. A word that is no keyword
// is left as the name of a LIST block and makes no array.
enum class lkind {
    none, ereturn_paren, matrix, vector, column, row, square, scalar, global, constraint, estimates,
    valuelabels, ereturn, chr, graphs, style
};

// One accepted word of a contents specification. min is the fewest characters that match; family
// is read for style entries and is null for the others.
struct keyword {
    const char* word;
    int min;
    lkind kind;
    const char* family;  // style families
    bool custom;         // a "Custom" item after "Default"
};

// Searched from the top, and the first match wins, so a new entry must not share an accepted
// abbreviation with an earlier one. In most style entries min equals the full length; tickposition
// has 7 and so may be written tickpos.
const keyword keywords[] = {
    {"matrix", 3, lkind::matrix, nullptr, false},
    {"vector", 3, lkind::vector, nullptr, false},
    {"column", 3, lkind::column, nullptr, false},
    {"row", 3, lkind::row, nullptr, false},
    {"square", 2, lkind::square, nullptr, false},
    {"scalar", 3, lkind::scalar, nullptr, false},
    {"global", 3, lkind::global, nullptr, false},
    {"constraint", 6, lkind::constraint, nullptr, false},
    {"estimates", 3, lkind::estimates, nullptr, false},
    {"valuelabels", 8, lkind::valuelabels, nullptr, false},
    {"ereturn", 4, lkind::ereturn, nullptr, false},
    {"char", 4, lkind::chr, nullptr, false},
    {"graphs", 6, lkind::graphs, nullptr, false},
    {"symbols", 7, lkind::style, "symbol", false},
    {"symbolsizes", 11, lkind::style, "symbolsize", false},
    {"linepatterns", 12, lkind::style, "linepattern", false},
    {"linewidths", 10, lkind::style, "linewidth", false},
    {"connecttypes", 12, lkind::style, "connectstyle", false},
    {"textsizes", 9, lkind::style, "gsize", false},
    {"justification", 13, lkind::style, "horizontal", false},
    {"alignment", 9, lkind::style, "vertical_text", false},
    {"margin", 6, lkind::style, "margin", true},
    {"clockpos", 8, lkind::style, "clockdir", false},
    {"tickposition", 7, lkind::style, "tickposition", false},
    {"yesno", 5, lkind::style, "yesno", false},
    {"angles", 6, lkind::style, "anglestyle", false},
    {"compass", 7, lkind::style, "compass2dir", false},
    {"bygraph", 7, lkind::style, "bygraphstyle", false},
    {"colors", 6, lkind::style, "color", true},
    {"schemes", 7, lkind::style, "scheme", false},
    {"intensity", 9, lkind::style, "intensity", false},
};

constexpr int kMaxConstraintNumber = 2000;
constexpr std::size_t kConstraintShown = 128;  // characters of a constraint's text
constexpr std::size_t kCharShown = 5400;       // characters of a characteristic's text

// The characteristic referred to at the tokenizer ("owner[name]", as the
// char macro function reads it) into text, cut to kCharShown characters.
// Empty brackets name no characteristic: 198. 0 or the parser's code.
int char_text(std::string& text) {
    // Copied before charfcn runs, because the brackets are examined after it has read the
    // reference.
    const std::string ref = wheretok();
    std::vector<char> buf(static_cast<std::size_t>(std::max(curcmd.macrolen, 1)) + 1, '\0');
    if (int rc = charfcn(buf.data())) return rc;
    // The test holds when the first character after "[" that isn't a blank is the "]", as in x[ ].
    // It comes after the parser, so the parser's own error code takes precedence.
    const std::size_t open = ref.find('[');
    if (open != std::string::npos && ref.find_first_not_of(' ', open + 1) == ref.find(']', open))
        return error(198);
    text = buf.data();
    if (text.size() > kCharShown) text.resize(kCharShown);
    return 0;
}

// The kinds that need a second array because the shown text isn't the value: a matrix is shown as
// A[2,3], but its value is A.
bool has_values(lkind k) {
    return k == lkind::matrix || k == lkind::vector || k == lkind::column || k == lkind::row ||
           k == lkind::square || k == lkind::constraint || k == lkind::style;
}

// The words of a text: each blank ends an item.
std::vector<std::string> words_of(const std::string& t) {
    std::vector<std::string> out;
    if (t.empty()) return out;
    std::size_t b = 0;
    for (;;) {
        const std::size_t e = t.find(' ', b);
        if (e == std::string::npos) {
            out.push_back(t.substr(b));
            break;
        }
        out.push_back(t.substr(b, e - b));
        b = e + 1;
        // A blank at the very end adds no empty item: "a b " gives a and b. Two blanks in a row do
        // give one between them, so "a  b" has three items.
        if (b == t.size()) break;
    }
    return out;
}

std::vector<std::string> names_of(int type) {
    std::vector<std::string> out;
    char name[64];
    // The walk through the store is finished and the names are copied before the caller does
    // anything with them.
    for (void* p = dmnext(nullptr, name, type, nullptr); p; p = dmnext(p, name, type, nullptr))
        out.emplace_back(dm_name(p));
    return out;
}

std::string emacro(const std::string& name) {
    // A result that doesn't exist, or isn't a macro, gives an empty text and so an empty list
    // rather than an error.
    if (estval_find(name.c_str()) != kFoundMacro) return {};
    const char* s = retval_get_strptr();
    return s ? s : "";
}

// The array name of the resource object, declared when missing and emptied
// when rebuilding; its key into *arr.
int bind_array(clskey rsrc, const std::string& name, bool rebuild, clskey* arr) {
    clskey a = cls_keyofnm_inclass(drilled(rsrc), name);
    if (a == nullkey) {
        if (int rc = cls_declare_array(rsrc, name)) return rc;
        // Declaring returns just a code, so the key has to be looked up again. An existing array
        // keeps its items unless rebuild is set, and callers use that to see whether it was filled
        // before.
        a = cls_keyofnm_inclass(drilled(rsrc), name);
    } else if (rebuild) {
        while (cls_arr_nels(a) >= 0) cls_array_pop(a);
    }
    *arr = a;
    return 0;
}

// cls_arr_nels gives the last index in use, -1 for an empty array, so the first item lands at
// index 0. Loops over such arrays therefore run up to and including it.
int push(clskey arr, const std::string& s) { return cls_arr_setstr(arr, cls_arr_nels(arr) + 1, s); }

int fill_style(const keyword& k, bool underscore, clskey ca, clskey va) {
    const std::string fam = k.family;
    // The return code is dropped on purpose of the check below: what counts is whether both
    // arrays, names and labels, are there afterwards; if not, the result is 4012.
    const int rc = std::strcmp(k.family, "scheme") == 0 ? stypopext("__STYLES", k.family, ".scheme")
                                                          : stypop("__STYLES", k.family);
    (void)rc;
    const clskey names = cls_keyofnm("__STYLES." + fam);
    const clskey labels = cls_keyofnm("__STYLES_LABEL." + fam);
    if (names == nullkey || labels == nullkey || cls_type(names) != cls_array || cls_type(labels) != cls_array)
        return 4012;
    // Adds to both arrays in one go, which keeps shown text and value at the same index.
    auto item = [&](const std::string& c, const std::string& v) {
        if (int e = push(ca, c)) return e;
        return va != nullkey ? push(va, v) : 0;
    };
    // A leading underscore in the specification suppresses the Default item, whose value is empty.
    if (!underscore)
        if (int e = item("Default", "")) return e;
    if (k.custom)
        if (int e = item("Custom", "custom")) return e;
    // The label is what the user sees, and the name at the same index becomes the value.
    for (std::int64_t i = 0; i <= cls_arr_nels(names); ++i)
        if (int e = item(cls_array_str(labels, i), cls_array_str(names, i))) return e;
    return 0;
}

int fill(lkind kind, const keyword* k, bool underscore, const std::string& arg, clskey ca, clskey va) {
    switch (kind) {
    case lkind::matrix:
    case lkind::vector:
    case lkind::column:
    case lkind::row:
    case lkind::square: {
        dynmattype_guard fam(kDmMatrix);
        for (const std::string& n : names_of(kDmMatrix)) {
            matdf h;
            matset(n.c_str(), &h);
            // The shape decides: a 3 by 1 matrix b is listed under matrix, vector and column,
            // shown as b[3,1] with the value b. A 1 by 1 matrix fits all five kinds.
            const bool take = kind == lkind::matrix || (kind == lkind::vector && (h.rows == 1 || h.cols == 1)) ||
                              (kind == lkind::column && h.cols == 1) || (kind == lkind::row && h.rows == 1) ||
                              (kind == lkind::square && h.rows == h.cols);
            if (!take) continue;
            if (int e = push(ca, n + "[" + std::to_string(h.rows) + "," + std::to_string(h.cols) + "]")) return e;
            if (int e = push(va, n)) return e;
        }
        return 0;
    }
    case lkind::scalar:
    case lkind::global:
    case lkind::valuelabels: {
        const int type = kind == lkind::scalar ? kDmScalar : kind == lkind::global ? kDmGlobalMacro : kDmValLabel;
        // The name serves as both text and value here, so va isn't touched; has_values leaves it
        // unbound for these kinds.
        for (const std::string& n : names_of(type))
            if (int e = push(ca, n)) return e;
        return 0;
    }
    case lkind::ereturn:
    case lkind::ereturn_paren:
        for (const std::string& w : words_of(emacro(arg)))
            if (int e = push(ca, w)) return e;
        return 0;
    case lkind::graphs: {
        const clskey g = cls_keyofnm("_Gr_Global.graphlist");
        // Without the graph list object the list is simply empty.
        const char* s = g != nullkey ? cls_get_str(g) : nullptr;
        for (const std::string& w : words_of(s ? s : ""))
            if (int e = push(ca, w)) return e;
        return 0;
    }
    case lkind::style: return fill_style(*k, underscore, ca, va);
    case lkind::constraint:
        // "#: text" in number order, the text cut to 128 characters.
        for (int n = 1; n <= kMaxConstraintNumber; ++n) {
            // Probing every number from 1 to the limit gives numeric order, with 2 before 10,
            // whatever order the store keeps. Gaps are skipped.
            const std::string num = std::to_string(n);
            const void* p = dmfind0(num.c_str(), kDmConstraint);
            if (!p) continue;
            std::string text = static_cast<const char*>(p);
            // The dots come on top of the 128 characters. The value stays the bare number, so
            // constraint 5 is shown as "5: text" and yields 5.
            if (text.size() > kConstraintShown) text = text.substr(0, kConstraintShown) + "...";
            if (int e = push(ca, num + ": " + text)) return e;
            if (int e = push(va, num)) return e;
        }
        return 0;
    case lkind::estimates:
        for (int slot = 0; slot < kDmHeldSlots; ++slot) {
            // Slots are taken in order, and one without a name is passed over.
            const std::string n = estidir_one(slot);
            if (n.empty()) continue;
            if (int e = push(ca, n)) return e;
        }
        return 0;
    case lkind::chr:  // arg holds the characteristic's text
        for (const std::string& w : words_of(arg))
            if (int e = push(ca, w)) return e;
        return 0;
    default: return 0;
    }
}

int cr_lists_wrk(clskey rsrc, std::string& contents, std::string& values, bool rebuild, const std::string* carr,
                 const std::string* varr) {
    // The version decides below whether controls share arrays, so a resource object without it
    // ends in 111; the message is printed just in debug mode.
    const clskey vk = cls_keyofnm_inclass(drilled(rsrc), "_dlg_version");
    if (vk == nullkey) {
        if (outdiag.talvo_debug) errmsgline("cr_lists did not get version key", 111);
        return 111;
    }
    const int version = static_cast<int>(cls_get_num(vk));
    // A control without a specification is left as it is, with success.
    if (contents.empty()) return 0;
    lkind kind = lkind::none;
    const keyword* kw = nullptr;
    std::string arg, suffix_word;
    bool underscore = contents[0] == '_';
    {
        // The tokenizer gets its own writable copy that ends in a zero byte. The buffer is
        // declared before the guard, so the guard ends first, while the text still exists.
        std::vector<char> buf(contents.begin(), contents.end());
        buf.push_back('\0');
        tokhold_guard hold;
        settok(buf.data());
        // The form e(name) bypasses the keyword table. Any other letter before the bracket gives
        // 133; e(depvar) sets arg to depvar, and the name is cut to 32 characters.
        if (contents.size() > 1 && contents[1] == '(') {
            if (contents[0] != 'e') return 133;
            std::string n = contents.substr(2);
            n = n.substr(0, n.find(')'));
            arg = n.substr(0, 32);
            kind = lkind::ereturn_paren;
        } else {
            std::string w = gettok(prsestd);
            if (w == "list") {
                // "list NAME" drops the leading word, and contents is replaced by the name at
                // once. That is what the caller gets back if NAME is no keyword.
                w = gettok(prsestd);
                contents = w;
                suffix_word = w;
                underscore = false;
            } else {
                // The underscore is removed for the keyword search but kept in the array name.
                // "_colors" thus uses _dc__colors and "colors" uses _dc_colors, which matters
                // because just one of them holds the Default item.
                suffix_word = w;
                if (w.size() > 1 && w[0] == '_') w.erase(0, 1);
            }
            for (const keyword& k : keywords) {
                const int min = k.min;
                // Styles and graphs must be written in full, with tickposition as the exception;
                // the other kinds may be shortened down to min, so "mat" is matrix, but "color"
                // isn't colors.
                if (w.size() >= static_cast<std::size_t>(min) && w.size() <= std::strlen(k.word) &&
                    (k.kind == lkind::style || k.kind == lkind::graphs
                         ? (std::strcmp(k.word, "tickposition") == 0 ? cmdcmp(w.c_str(), k.word, min) != 0
                                                                       : w == k.word)
                         : cmdcmp(w.c_str(), k.word, min) != 0)) {
                    kind = k.kind;
                    kw = &k;
                    break;
                }
            }
            if (kind == lkind::none) return 0;  // the name of a LIST block
            if (kind == lkind::ereturn) {
                arg = gettok(prsestd);
                if (chkname(arg.c_str(), 0) != 0) return 198;
            } else if (kind == lkind::chr) {
                if (int rc = char_text(arg)) return rc;
            }
        }
    }
    // From version 900 on, controls that name the same style word, or graphs, use one common array
    // instead of a numbered one each.
    const bool shared = version >= 900 && (kind == lkind::style || kind == lkind::graphs);
    clskey ca = nullkey, va = nullkey;
    std::string cname, vname;
    if (rebuild) {
        // A rebuild writes into the array the caller names, or the one derived from the word, and
        // empties it first so that old items don't stay in front.
        cname = carr && !carr->empty() ? *carr : "_dc_" + suffix_word;
        if (int rc = bind_array(rsrc, cname, true, &ca)) return rc;
    } else if (shared) {
        cname = "_dc_" + suffix_word;
        if (int rc = bind_array(rsrc, cname, false, &ca)) return rc;
        // Clearing the kind skips the filling, which would otherwise append the same items a
        // second time. kw stays set, since the name of the value array is still needed.
        if (cls_arr_nels(ca) >= 0) kind = lkind::none;  // filled by an earlier control
    } else if (int rc = cr_unqlist(rsrc, &ca, "_dclst_", cname)) {
        return rc;
    }
    // The second condition covers a style array that was already filled: kind is none by then, yet
    // this control must still be bound to the matching values.
    if (has_values(kind) || (shared && kw && kw->kind == lkind::style)) {
        if (rebuild) {
            vname = varr && !varr->empty() ? *varr : "_dv_" + suffix_word;
            if (int rc = bind_array(rsrc, vname, true, &va)) return rc;
        } else if (shared) {
            vname = "_dv_" + suffix_word;
            if (int rc = bind_array(rsrc, vname, false, &va)) return rc;
        } else if (int rc = cr_unqlist(rsrc, &va, "_dvlst_", vname)) {
            return rc;
        }
    }
    if (kind != lkind::none)
        if (int rc = fill(kind, kw, underscore, arg, ca, va)) return rc;
    // The specification is overwritten with the array's name after the filling succeeded.
    contents = cname;
    const bool style = kw && kw->kind == lkind::style;
    // For a style, values given by the caller stay in force; for the other kinds that have a value
    // array its name replaces them.
    if (va != nullkey && (!style || values.empty())) values = vname;
    return 0;
}

}  // namespace

// Takes the first unused number, so with _dclst_0 and _dclst_1 present the new array is _dclst_2.
// After 300 taken names the result is 1001, and arr and name are unchanged.
int cr_unqlist(clskey rsrc, clskey* arr, const char* prefix, std::string& name) {
    for (int n = 0; n < 300; ++n) {
        std::string t = prefix + std::to_string(n);
        if (cls_keyofnm_inclass(drilled(rsrc), t) != nullkey) continue;
        if (int rc = cls_declare_array(rsrc, t)) return rc;
        *arr = cls_keyofnm_inclass(drilled(rsrc), t);
        name = std::move(t);
        return 0;
    }
    return 1001;
}

int cr_lists(clskey rsrc, std::string& contents, std::string& values) {
    return cr_lists_wrk(rsrc, contents, values, false, nullptr, nullptr);
}

int cr_rebuild_list(clskey rsrc, const std::string& contents_spec, const std::string& values_spec,
                    const std::string& contents_arr, const std::string& values_arr) {
    // Works on local copies, cut to 65 characters, so the caller's specifications stay as they are
    // and can serve for the next rebuild.
    std::string c = contents_spec.substr(0, 65), v = values_spec.substr(0, 65);
    return cr_lists_wrk(rsrc, c, v, true, &contents_arr, &values_arr);
}

int cr_relist(clskey rsrc, std::string& contents, std::string& values, const std::string& contents_arr,
              const std::string& values_arr) {
    // Rebuilds like cr_rebuild_list but on the caller's own strings, which come back holding the
    // array names.
    return cr_lists_wrk(rsrc, contents, values, true, &contents_arr, &values_arr);
}

}  // namespace talvo::gui::dialogs
