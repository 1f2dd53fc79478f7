// The built-in member programs of the classes style, grid and null. A style
// object takes its attributes from a style object of the current scheme,
// found by name in the scheme's style list for the object's class; a grid
// keeps its row and column ranges consistent when a row or column is
// inserted; null is an empty container. Registers nothing.
#include "engine/lang/class/cls_builtin_classes.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/core/base/results.h"
#include "engine/core/base/settings.h"
#include "engine/lang/class/cls_return.h"
#include "engine/lang/class/cls_access.h"
#include "engine/lang/class/cls_run.h"
#include "engine/lang/strutil.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

// The value that member m of obj holds (key nodes followed); nullkey when
// there is no such member.
clskey member_value(clskey obj, const std::string& m) {
    clskey slot = nullkey, v = nullkey;
    std::int64_t dex = -1;
    if (obj == nullkey || !cls_find_member(obj, m, &slot, &dex, &v)) return nullkey;
    cls_drill(&v);
    return v;
}

bool is_type(clskey k, int type) {
    const clsnode* n = cls_node(k);
    return n != nullptr && n->type == type;
}

// The instance a key text or a global name reaches, else nullkey.
clskey instance_of(clskey k) {
    const clsnode* n = cls_drill(&k);
    return n != nullptr && n->type == cls_class ? k : nullkey;
}

// The object a path names: below the current object first, then globally;
// nullkey unless the whole path resolves.
clskey find_path(const std::string& path) {
    clslookup found;
    if (cls_find(path, &found)) return found.key;
    clslookup global;
    cls_find_w_lastname(path, &global);
    return global.rest.empty() && global.rc == 0 ? global.key : nullkey;
}

// The current scheme object; nullkey when set curscm names no instance. The
// setting holds the key text of the object; a global name is taken too.
clskey current_scheme() {
    const char* text = graphset.talvo_curscm;
    if (*text == '\0') return nullkey;
    clskey s = nullkey;
    if (ref_to_key(&s, text) != 0) s = cls_keyofnm(text[0] == '.' ? text + 1 : text);
    return instance_of(s);
}

// The global "__STYLES" when it is an instance.
clskey styles_global() { return instance_of(cls_find_top("__STYLES")); }

// The array a 1-based position n may index: its 0-based index, or -1.
std::int64_t position(double n) {
    if (!(n >= 1) || n >= 2147483648.0 || n != std::floor(n)) return -1;
    return static_cast<std::int64_t>(n) - 1;
}

// Runs member program name of the current object; -1 when there is none.
int run_member(const std::string& name, const std::string& line, clsresult* out = nullptr) {
    clsresult r;
    return cls_run_memberpgm(name, line, cls_active(), out != nullptr ? out : &r);
}

void note_tml(const std::string& text) {
    spouttmlat(4, ("{p 0 4}" + text + "{p_end}\n").c_str());
}

std::string numtext(double n) { return cls_numtext(n); }

// ---------------------------------------------------------------- style

int style_new(const std::string& line) {
    const int rc = run_member("setstyle", line);
    clsrtn_clear();
    return rc < 0 ? 0 : rc;
}

// "setting", "snm", "stylename": the name of the object's current style.
int style_snm(const std::string&) {
    clsrtn_clear();
    const clskey obj = cls_active();
    const clskey sd = member_value(obj, "styledex");
    if (!is_type(sd, cls_double)) return 0;
    const std::int64_t k = position(cls_get_num(sd));
    const clskey g = styles_global();
    const std::string c = cls_classnm(obj);
    if (g == nullkey || c.empty()) return 0;
    clskey list = member_value(g, c);
    if (!is_type(list, cls_array)) return 0;
    if (k < 0) return 0;
    if (cls_arr_nels(list) < k) {
        const clskey s = current_scheme();
        if (s == nullkey) return 0;
        list = member_value(member_value(s, c), "_styles");
        if (!is_type(list, cls_array) || cls_arr_nels(list) < k) return 0;
    }
    const std::string name = cls_array_str(list, k);
    if (clsrtn_post_s(name.data(), name.data() + name.size()) != 0) return error(4050);
    return 0;
}

// The text of option style(...) (abbreviated to s at least) on a line of
// options; empty when absent. 198 for a text longer than 503 characters or
// an unclosed parenthesis.
int style_option(const std::string& line, std::string* text) {
    text->clear();
    std::size_t p = 0;
    const auto blanks = [&] {
        while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
    };
    blanks();
    if (p < line.size() && line[p] == ',') ++p;
    while (p < line.size()) {
        blanks();
        const std::size_t w = p;
        while (p < line.size() && cls_namechar(line[p])) ++p;
        const std::string word = line.substr(w, p - w);
        if (p == w && p < line.size()) ++p;  // a stray character
        if (p >= line.size() || line[p] != '(') continue;
        int depth = 0;
        const std::size_t open = p;
        for (; p < line.size(); ++p) {
            if (line[p] == '(') ++depth;
            else if (line[p] == ')' && --depth == 0) break;
        }
        if (p >= line.size()) return error(198);
        ++p;
        if (!word.empty() && std::string_view("style").starts_with(word)) {
            *text = line.substr(open + 1, p - open - 2);
            if (text->size() > 503) return error(198);
            return 0;
        }
    }
    return 0;
}

int style_setstyle(const std::string& line) {
    std::string text;
    if (const int rc = style_option(line, &text); rc != 0) return rc;
    if (cls_trim(text).empty()) return 0;
    return setstyle_ic(text);
}

int style_reset_attrib(const std::string& line) {
    const std::string rest = cls_trim(line);
    if (rest.empty()) {
        us_reset_attrib_msg("source class not specified or found.");
        return 0;
    }
    const std::size_t cut = rest.find_first_of(" \t");
    const std::string path = rest.substr(0, cut);
    const std::string attrib = cut == std::string::npos ? std::string() : cls_trim(rest.substr(cut));
    return us_reset_attrib_ic(find_path(path),
                              attrib.substr(0, attrib.find_first_of(" \t")));
}

// Reads a number, missing values (".", ".a" ... ".z") included.
bool read_number(const std::string& w, double* z) {
    if (w == ".") {
        *z = misval;
        return true;
    }
    if (w.size() == 2 && w[0] == '.' && w[1] >= 'a' && w[1] <= 'z') {
        *z = misval_code(static_cast<unsigned>(w[1] - 'a' + 1));
        return true;
    }
    if (w.empty()) return false;
    char* end = nullptr;
    errno = 0;
    *z = std::strtod(w.c_str(), &end);
    return *end == '\0' && errno == 0 && std::isfinite(*z);
}

int style_restyle(const std::string& line) {
    const std::vector<std::string> w = blank_words(line);
    double n = 0;
    if (w.empty() || !read_number(w[0], &n) || n != std::floor(n) || std::fabs(n) > 2147483647.0)
        return error(198);
    return us_restyle_ic(n);
}

int style_unabbrev(const std::string& line) {
    const std::size_t p = line.find_first_not_of(' ');
    const std::string rest = p == std::string::npos ? std::string() : line.substr(p);
    if (clsrtn_post_s(rest.data(), rest.data() + rest.size()) != 0) return error(950);
    return 0;
}

// ---------------------------------------------------------------- grid

int grid_shift_at(const std::string& line) {
    const std::vector<std::string> w = blank_words(line);
    double z = 0;
    if (w.size() != 3 || w[0].size() >= 504 || w[1].size() >= 33 || !read_number(w[2], &z)) return error(198);
    return us_shift_at_ic(w[0], w[1], z);
}

// ---------------------------------------------------------------- null

int null_new(const std::string&) { return 0; }

}  // namespace

cls_intfn cls_style(const std::string& name) {
    if (name == "new") return style_new;
    if (name == "setting" || name == "snm" || name == "stylename") return style_snm;
    if (name == "setstyle") return style_setstyle;
    if (name == "_reset_attrib") return style_reset_attrib;
    if (name == "_restyle") return style_restyle;
    if (name == "_unabbrev") return style_unabbrev;
    return nullptr;
}

cls_intfn cls_grid(const std::string& name) { return name == "_shift_at" ? grid_shift_at : nullptr; }

cls_intfn cls_null(const std::string& name) { return name == "new" ? null_new : nullptr; }

cls_intfn cls_intpgmfind(const std::string& name, const std::string& cname) {
    if (cname == "style") return cls_style(name);
    if (cname == "grid") return cls_grid(name);
    if (cname == "null") return cls_null(name);
    if (cls_frontend().intpgmfind) return cls_frontend().intpgmfind(name, cname);
    return nullptr;
}

cls_frontend_hooks& cls_frontend() {
    static cls_frontend_hooks h;
    return h;
}

void setstyle_msg(const std::string& cname) {
    note_tml("{txt}(note:  could not create style for class \n" + cname + " in the current scheme)\n");
}

void us_restyle_msg(double n, const std::string& cname) {
    note_tml("{txt}(note:  _restyle could not find style indexed \n" + numtext(n) +
             " in the current scheme for class\n" + cname + ")\n");
}

void us_reset_attrib_msg(const char* why) {
    outlev_keeper keep;
    outlevs.c_outlev = 4;
    spout21("(note:  in style._restyle ");
    spout21(why);
    spout21(")");
    newline();
}

int setstyle_tryscheme(const std::string& text, int rc) {
    if (cls_trim(text) == "scheme") return rc;
    return setstyle_ic("scheme");
}

int setstyle_ic(const std::string& text) {
    // A class may define its own "_unabbrev"; the built-in one gives the
    // text back.
    clsresult r;
    const int urc = run_member("_unabbrev", " " + text, &r);
    if (urc > 0) return urc;
    const std::string name = cls_trim(cls_result_text(r));
    clsrtn_clear();
    if (name.empty()) return 0;
    const int rc = setstyle_wrk(name);
    return rc == -1 ? setstyle_tryscheme(text, 0) : rc;
}

int setstyle_wrk(const std::string& name) {
    const clskey obj = cls_active();
    const std::string c = cls_classnm(obj);
    if (c.empty()) return 0;
    const clskey proxy = member_value(obj, "proxy");
    const char* ptext = is_type(proxy, cls_string) ? cls_get_str(proxy) : nullptr;
    const std::string p = ptext != nullptr && *ptext != '\0' ? std::string(ptext) : c;

    const clskey s = current_scheme();
    if (s == nullkey) {
        setstyle_msg(c);
        return 0;
    }
    clskey sc = member_value(s, c);
    if (sc == nullkey && cls_declare_class(s, c, "null", &sc) != 0) {
        setstyle_msg(c);
        return 0;
    }
    sc = instance_of(sc);
    if (sc == nullkey) {
        setstyle_msg(c);
        return 0;
    }
    for (const char* m : {"_styles", "_refs"})
        if (member_value(sc, m) == nullkey && cls_declare_array(sc, m) != 0) {
            setstyle_msg(c);
            return 0;
        }
    if (cls_arr_nels(member_value(sc, "_styles")) < 0)
        if (const int rc = run_member("_populate_stylenames", ""); rc > 0) return rc;

    std::string style = name;
    if (blank_words(name).front() == "scheme") {
        retval_clear();
        clsresult r;
        const int rc = cls_run_memberpgm("style", p + " " + name, s, &r);
        if (rc > 0) return setstyle_tryscheme(name, rc);
        if (rc < 0 || r.kind != 2 || r.str.empty()) return setstyle_tryscheme(name, 0);
        style = r.str;
    }
    return setstyle_remake(style, "_styles", "_refs");
}

int setstyle_remake(const std::string& name, const char* styles, const char* refs) {
    const clskey obj = cls_active();
    const std::string c = cls_classnm(obj);
    const clskey sc = member_value(current_scheme(), c);
    std::int64_t k = -1;
    if (const clskey g = styles_global(); g != nullkey && !c.empty())
        if (const clskey list = member_value(g, c); is_type(list, cls_array)) k = cls_find_str_in_array(list, name);
    if (k < 0) k = cls_find_str_in_array(member_value(sc, styles), name);
    if (k < 0) {
        if (const clskey named = find_path(name); named != nullkey && cls_isofclass(named, "style")) {
            const int rc = run_member("Restyle", name);
            return rc < 0 ? 0 : rc;
        }
        note_tml("{txt}(note:  named style\n" + name + " not found in class\n" + c + ",  default attributes used\n");
        return -1;
    }
    if (cls_arr_key(member_value(sc, refs), k) == nullkey)
        if (const int rc = run_member("_read_style", name + " " + std::to_string(k + 1)); rc > 0) return rc;
    return us_restyle_ic(static_cast<double>(k + 1));
}

int us_restyle_ic(double n) {
    const clskey obj = cls_active();
    const std::string c = cls_classnm(obj);
    const std::int64_t k = position(n);
    const clskey refs = member_value(member_value(current_scheme(), c), "_refs");
    clskey style = k >= 0 && is_type(refs, cls_array) ? cls_arr_key(refs, k) : nullkey;
    style = instance_of(style);
    if (style == nullkey) {
        us_restyle_msg(n, c);
        return 0;
    }
    if (const clskey sd = member_value(obj, "styledex"); sd != nullkey) {
        if (const int rc = cls_set_num(sd, n); rc != 0) return error(rc);
    } else if (const int rc = cls_declare_num(obj, "styledex", n); rc != 0) {
        return rc;
    }
    // The names first: copying may change what the object holds, never the
    // style object's own list.
    std::vector<std::string> names;
    if (const clsnode* dyn = cls_node(cls_dynamic_arr(style)))
        for (const auto& [i, e] : dyn->elems)
            if (const clsnode* en = cls_node(e); en != nullptr && en->named) names.push_back(en->name);
    for (const std::string& a : names)
        if (const int rc = us_reset_attrib_ic(style, a); rc != 0) return rc;
    return 0;
}

int us_reset_attrib_ic(clskey style, const std::string& a) {
    if (style == nullkey) {
        us_reset_attrib_msg("source class not specified or found.");
        return 0;
    }
    if (a.empty()) {
        us_reset_attrib_msg("attribute not specified.");
        return 0;
    }
    if (a == "styledex" || a == "from_scheme") return 0;
    const clskey v = member_value(style, a);
    if (v == nullkey) return error2part(a.c_str(), 4012, 1);
    const clskey obj = cls_active();
    clskey slot = nullkey, old = nullkey;
    std::int64_t dex = -1;
    if (!cls_find_member(obj, a, &slot, &dex, &old)) {
        std::string ref;
        if (const int rc = cls_add_dynamic_attrib(obj, v, a, &ref); rc != 0) return rc;
    } else if (clsnode* sn = cls_node(slot); sn != nullptr && sn->type == cls_array && dex >= 0) {
        clsnode* held = cls_node(old);
        if (held != nullptr && held->named && held->type == cls_key) {
            // A dynamic member: its named reference is bound to the value.
            const clskey before = held->target;
            cls_incref(v);
            held->target = v;
            cls_unlink(before);
        } else if (const int rc = cls_add_to_array(sn, dex, v); rc != 0) {
            return error(rc);
        }
    }
    if (a.size() < 33) {
        const clskey hs = member_value(obj, a + "_hasset");
        if (is_type(hs, cls_double)) {
            const double z = cls_get_num(hs);
            if (z != 0 && z < misval) {
                const int rc = run_member("_Set_Attrib", a);
                return rc < 0 ? 0 : rc;
            }
        }
    }
    return 0;
}

int us_shift_at_ic(const std::string& path, const std::string& name, double value) {
    const std::size_t p = path.find_first_not_of('.');
    const clskey g = p == std::string::npos ? nullkey : instance_of(find_path(path.substr(p)));
    if (g == nullkey || name.size() >= 31) return 0;
    for (const char* bound : {"min", "max"}) {
        const clskey m = member_value(g, bound + name);
        if (!is_type(m, cls_double)) continue;
        const double z = cls_get_num(m);
        if (z < misval && z >= value) cls_set_num(m, z + 1);
    }
    return 0;
}

}  // namespace talvo
