// The object commands: lines that begin with a period (assignment, typed
// declaration, array methods), the `_cls` word and its subcommands, and the
// class references of macros (`.ref') and of expressions (cls(), scls()).
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/builtin_table.h"
#include "engine/core/interp.h"
#include "engine/core/levels.h"
#include "engine/core/macros.h"
#include "engine/core/results.h"
#include "engine/expr/expr_macro_hook.h"
#include "engine/lang/class_cmd.h"
#include "engine/lang/cls_store.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include <cctype>
#include <vector>
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

// A resolved reference: a value node, a built-in's text, or nothing. When
// the path ends at an array element that does not exist, arr/index say where
// an assignment would put it.
struct clsref {
    // After a successful resolve() there are three cases: builtin is set and text holds the value;
    // key names the value node; or key is nullkey and arr with index name an empty array slot.
    // Test builtin first, because key then still names the node the built-in was asked of.
    clskey key = nullkey;       // the value node (key nodes followed)
    clskey slot = nullkey;      // the key node through which it was reached
    bool builtin = false;
    std::string text;           // a built-in's value
    bool isnum = false;
    double num = 0.0;
    // Cleared again once the element turns out to exist, so it is set on success only when an
    // assignment has to create the slot. index is not cleared with it.
    clskey arr = nullkey;       // the array of an element reference
    std::int64_t index = -1;    // its 0-based index
};

// A text of blanks alone must return early, since substr() at npos would throw.
std::string trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    std::size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The cast matters for bytes above 127: where char is signed they would reach isalnum() as
// negative values, which is undefined.
bool namechar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The format pads on the left to a width of 18, so 3 comes out as 17 blanks and "3"; the returned
// text starts at the first non-blank.
std::string numtext(double z) {
    char buf[64];
    safereforms(buf, "%18.0g", z);
    const char* p = buf;
    while (*p == ' ') ++p;
    return p;
}

// Evaluates an expression: 0 number, 1 string, else a return code.
int evaluate(const std::string& text, double* num, std::string* str) {
    char buf[512];
    // A negative result becomes 198 whatever its value. *str is written only for a string result,
    // so callers must look at the return value before using either output.
    const int r = expr_macro_evalexp(text.c_str(), num, buf);
    if (r < 0) return 198;
    if (r == 1) *str = buf;
    return r == 1 ? 1 : 0;
}

// Reads "[exp]" at p; the 1-based index into *idx. p moves past "]".
int read_index(const std::string& path, std::size_t* p, std::int64_t* idx) {
    // Counting brackets lets an index hold another reference: for "a[b[2]]" the scan passes the
    // inner "]" at depth 1 and stops at the outer one, leaving "b[2]" as the inner text.
    int depth = 0;
    std::size_t i = *p;
    for (; i < path.size(); ++i) {
        if (path[i] == '[') ++depth;
        else if (path[i] == ']' && --depth == 0) break;
    }
    if (i >= path.size()) return 4029;
    const std::string inner = trim(path.substr(*p + 1, i - *p - 1));
    *p = i + 1;
    double z = 0;
    std::string s;
    char* end = nullptr;
    // A plain whole number such as "12" is taken directly; anything that strtoll() does not read
    // to the end, such as "i+1", goes through the expression evaluator, and a string result there
    // is refused.
    const long long v = std::strtoll(inner.c_str(), &end, 10);
    if (!inner.empty() && *end == '\0') z = static_cast<double>(v);
    else if (evaluate(inner, &z, &s) != 0) return 4029;
    // Written as a negated >= so that a NaN is refused too. 0, 2.5 and 2147483648 all give 4029,
    // and what passes converts to an integer without loss.
    if (!(z >= 1) || z > 2147483647.0 || z != std::floor(z)) return 4029;
    *idx = static_cast<std::int64_t>(z);
    return 0;
}

// Sets builtin before the word is known to match and takes it back at the end, so a failed try
// leaves the reference as an ordinary one. Only arrnels also counts as a number; the type words
// carry text alone.
bool builtin_member(const clsnode* n, const std::string& word, clsref* r) {
    r->builtin = true;
    if (word == "isa" || word == "objtype") {
        r->text = n->type == cls_class ? "class" : cls_typeword(n->type);
        return true;
    }
    if (word == "arrnels" && n->type == cls_array) {
        r->isnum = true;
        // An empty array has maxdex -1 and so gives 0. Holes count: with elements at indices 0 and
        // 2 the result is 3.
        r->num = n->maxdex + 1;
        r->text = numtext(r->num);
        return true;
    }
    r->builtin = false;
    return false;
}

// Resolves a path of names, built-ins and indices below the globals. 0 when
// something was found (or an element slot that may be created), 4012 when
// the name is unknown, another code on a malformed path.
int resolve(std::string path, clsref* r) {
    while (!path.empty() && path[0] == '.') path.erase(0, 1);
    while (path.compare(0, 7, "Global.") == 0) path.erase(0, 7);
    // Leading periods and repeated "Global." prefixes are gone by now, so ".Global.a[2]" is read
    // from "a[2]" on.
    std::size_t p = 0;
    while (p < path.size() && namechar(path[p])) ++p;
    if (p == 0) return 198;
    clskey k = cls_find_top(path.substr(0, p).c_str());
    if (k == nullkey) return 4012;
    r->slot = k;
    clsnode* n = cls_drill(&k);
    // At the top of each round k and n are the value reached so far and p is the first character
    // not yet used. For "a[2].arrnels" the first round steps into the element, and the second
    // answers the built-in from that element's node.
    while (true) {
        if (!n) return 4012;
        r->key = k;
        if (p >= path.size()) return 0;
        if (path[p] == '[') {
            std::int64_t idx = 0;
            // Indexing anything but an array is a subscript error, not an unknown name, so
            // clscmd_line() will not take it for a global to be created.
            if (n->type != cls_array) return 4029;
            if (const int rc = read_index(path, &p, &idx); rc != 0) return rc;
            // Recorded before the element is looked up: if the slot proves empty, this is all the
            // caller has to create it. The path counts from 1 and the store from 0, so "[3]"
            // becomes index 2.
            r->arr = k;
            r->index = idx - 1;
            k = cls_array_valuekey(n, idx - 1);
            r->slot = k;
            n = cls_drill(&k);
            // An empty slot is a success only as the last part of the path. "a[3]" can then be
            // assigned to, while "a[3][1]" has no array to go into and gives 4012.
            if (!n) {
                r->key = nullkey;
                return p >= path.size() ? 0 : 4012;
            }
            r->arr = nullkey;
            continue;
        }
        if (path[p] != '.') return 198;
        std::size_t b = ++p;
        while (p < path.size() && namechar(path[p])) ++p;
        const std::string word = path.substr(b, p - b);
        // A built-in has no members or elements, so any text after it is malformed: "a.isa.x"
        // gives 198.
        if (builtin_member(n, word, r)) return p >= path.size() ? 0 : 198;
        return 4012;
    }
}

// The text of a resolved reference, as macros and scls() see it.
std::string reftext(const clsref& r) {
    if (r.builtin) return r.text;
    clskey k = r.key;
    const clsnode* n = cls_drill(&k);
    // Reached for an array slot that was never stored: resolve() succeeds with a null key, and the
    // text is empty. Arrays also give an empty text.
    if (!n) return "";
    if (n->type == cls_double) return numtext(n->num);
    if (n->type == cls_string) return n->str;
    return "";
}

// ----------------------------------------------------------- making values

// Splits "{a, b, ...}" into its elements; 4030 when malformed.
int split_initializer(const std::string& text, std::vector<std::string>* out) {
    // A lone "{" fails the test on the last character, so the text has at least two characters
    // when the braces are cut off.
    if (text.empty() || text[0] != '{' || text.back() != '}') return 4030;
    const std::string body = text.substr(1, text.size() - 2);
    std::string cur;
    int depth = 0;
    bool quote = false;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '"') quote = !quote;
        else if (!quote && (c == '(' || c == '{' || c == '[')) ++depth;
        else if (!quote && (c == ')' || c == '}' || c == ']')) --depth;
        // Only a comma outside quotes and brackets separates elements: {1, max(2,3), "a,b"} gives
        // three parts.
        if (!quote && depth == 0 && c == ',') {
            out->push_back(trim(cur));
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (quote || depth != 0) return 4030;
    // Keeps "{}" at no elements while "{,}" gives two empty ones. Once a comma has been seen, the
    // text after the last one always counts as an element, even when blank.
    if (!trim(body).empty() || !out->empty()) out->push_back(trim(cur));
    return 0;
}

// Declared ahead because the two call each other: an element of an initializer may itself be an
// initializer, as in {{1,2},3}.
int make_rvalue(const std::string& text, clskey* out);

int make_array(const std::string& text, clskey* out) {
    std::vector<std::string> parts;
    if (const int rc = split_initializer(text, &parts); rc != 0) return rc;
    const clskey a = cls_newarray(nullptr);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // An empty part leaves a hole but keeps its position, so {1,,3} stores at indices 0 and 2.
        if (parts[i].empty()) continue;
        clskey e = nullkey;
        int rc = make_rvalue(parts[i], &e);
        if (rc == 0) rc = cls_add_to_array(cls_node(a), static_cast<std::int64_t>(i), e);
        if (rc != 0) {
            // The array is new and held by nothing, so it can be removed outright. Whatever code
            // an element failed with, the caller gets 4030.
            cls_unlink0(a);
            return rc == 4030 ? rc : 4030;
        }
    }
    *out = a;
    return 0;
}

// Makes an unnamed value from a right-hand side: an array initializer, a
// copy of an object, or an expression.
int make_rvalue(const std::string& text, clskey* out) {
    *out = nullkey;
    if (text.empty()) return 198;
    if (text[0] == '{') return make_array(text, out);
    // A period followed by a digit is a number such as .5, and a period alone is left to the
    // expression evaluator; only the remaining forms name an object.
    if (text[0] == '.' && text.size() > 1 && !std::isdigit(static_cast<unsigned char>(text[1]))) {
        clsref r;
        if (const int rc = resolve(text, &r); rc != 0)
            return error2part(text.c_str() + 1, rc, 1);
        if (r.builtin) {
            *out = r.isnum ? cls_newnumber(nullptr, r.num) : cls_newstring(nullptr, r.text);
            return 0;
        }
        *out = cls_newvalue(r.key);
        // The copy is deep, so after ".b = .a" a change to a does not show in b. An empty array
        // slot has nothing to copy and ends here with 4002.
        return *out == nullkey ? error(4002) : 0;
    }
    double z = 0;
    std::string s;
    const int k = evaluate(text, &z, &s);
    // evaluate() answers 0 or 1 for a value, so anything above 1 is a return code and no node has
    // been made.
    if (k > 1) return k;
    *out = k == 1 ? cls_newstring(nullptr, s) : cls_newnumber(nullptr, z);
    return 0;
}

// Meant for a value that was made but found no holder; one that something has counted in the
// meantime stays.
void drop_if_free(clskey k) {
    const clsnode* n = cls_node(k);
    if (n && n->refcount <= 0) cls_unlink0(k);
}

// Takes type codes rather than nodes, because the callers remove the refused value before they
// report it.
int incompatible(int from, int to) {
    error(4027);
    return errmsgline(std::string("     may not assign ") + cls_typeword(from) + " to " +
                          cls_typeword(to),
                      4027);
}

// A value assignment in place: the target keeps its key.
int assign_in_place(clskey target, clskey value) {
    // Following key nodes first means that the value node itself changes, so every reference to it
    // sees the new value. value must be a fresh, unheld node, since it is removed on every path.
    clsnode* t = cls_drill(&target);
    clsnode* v = cls_node(value);
    if (t->type != v->type) {
        // Both types are read before the value node goes; v must not be used after the removal.
        const int from = v->type, to = t->type;
        cls_unlink0(value);
        return incompatible(from, to);
    }
    if (t->type == cls_array) {
        // The contents are exchanged rather than copied: the new elements keep the counts they
        // already have, and the old ones move to the value node to be dropped with it. Overwriting
        // them would leave their counts raised for good.
        auto old = std::move(t->elems);
        t->elems = std::move(v->elems);
        t->capacity = v->capacity;
        t->maxdex = v->maxdex;
        v->elems = std::move(old);  // released with the value node
    } else {
        t->num = v->num;
        t->str = v->str;
    }
    cls_unlink0(value);
    return 0;
}

// A new global object: name = value, or a typed declaration.
int new_global(const std::string& name, clskey value) {
    // From here on the function owns value: each refusal drops it, and on success the new key node
    // holds it. Callers must not release it themselves.
    if (name.size() > 32) {
        drop_if_free(value);
        return error2part(name.c_str(), 4011, 1);
    }
    if (cls_find_top(name.c_str()) != nullkey) {
        drop_if_free(value);
        return error2part(name.c_str(), 4031, 1);
    }
    cls_make_named_keyref(name.c_str(), value);
    return 0;
}

int typed_declaration(int type, const std::string& rest) {
    std::size_t p = 0;
    while (p < rest.size() && namechar(rest[p])) ++p;
    const std::string name = rest.substr(0, p);
    if (name.empty()) return errmsgline("attribute declaration requires a name", 198);
    std::string tail = trim(rest.substr(p));
    clskey v = nullkey;
    if (!tail.empty()) {
        if (tail[0] != '=') return error(198);
        if (const int rc = make_rvalue(trim(tail.substr(1)), &v); rc != 0) return rc;
        // The type is kept in got because the node is removed before the message is made. The
        // match is exact: "double x = {1}" gives 4027 and no global is made.
        const int got = cls_node(v)->type;
        if (got != type) {
            cls_unlink0(v);
            return incompatible(got, type);
        }
    } else if (type == cls_double) {
        v = cls_newnumber(nullptr, misval_code(0));
    } else if (type == cls_string) {
        v = cls_newstring(nullptr, "");
    } else {
        v = cls_newarray(nullptr);
    }
    // Whether the name is free is tested only here, after the right-hand side has been evaluated,
    // so an expression is run even when the declaration is then refused.
    return new_global(name, v);
}

// The array methods of a command line.
int array_method(const clsref& r, const std::string& method, const std::string& args) {
    clskey k = r.key;
    clsnode* a = cls_drill(&k);
    // An empty array slot resolves with a null key, so a method called on one also ends here.
    if (!a || a->type != cls_array) return error(4020);
    if (method == "Arrpush") {
        clskey v = nullkey;
        if (const int rc = make_rvalue(trim(args), &v); rc != 0) return rc;
        // An empty array has maxdex -1, so the first push goes to index 0. The sum is made in 64
        // bits so that it cannot overflow at the top of the int32 range; cls_add_to_array() then
        // decides whether the index fits.
        const int rc = cls_add_to_array(a, static_cast<std::int64_t>(a->maxdex) + 1, v);
        return rc != 0 ? error(rc) : 0;
    }
    if (method == "Arrpop") {
        if (a->maxdex < 0) return 0;
        // Saved first, so that the new maxdex does not depend on what storing the null key does to
        // it. With elements at 0 and 2, a pop leaves maxdex at 1, a hole, and the next push goes
        // to index 2 again.
        const std::int32_t last = a->maxdex;
        cls_add_to_array(a, last, nullkey);
        a->maxdex = last - 1;
        return 0;
    }
    if (method == "Arrdropall") {
        // The elements are taken out and maxdex is reset before the first unlink, so anything an
        // unlink sets off finds the array already empty.
        const auto old = std::move(a->elems);
        a->elems.clear();
        a->maxdex = -1;
        for (const auto& [i, e] : old) cls_unlink(e);
        return 0;
    }
    return not_available(("class array method " + method).c_str());
}

// One command line that begins with a period.
int clscmd_line(std::string line) {
    line = trim(line);
    while (!line.empty() && line[0] == '.') line.erase(0, 1);
    if (line.empty()) return 0;
    std::size_t p = 0;
    while (p < line.size() && namechar(line[p])) ++p;
    const std::string first = line.substr(0, p);
    // A type word counts only when a blank or the end of the line follows it. "string = 5" is
    // therefore a declaration without a name (198), while "string=5" assigns to a global called
    // string.
    const int types[] = {cls_double, cls_string, cls_array};
    if (p == line.size() || line[p] == ' ' || line[p] == '\t')
        for (int t : types)
            if (first == cls_typeword(t)) return typed_declaration(t, trim(line.substr(p)));
    if (first == "class" || first == "new" || first == "ref")
        return not_available("class instances");

    // The target path runs to the first blank, "=" or ":" outside brackets.
    int depth = 0;
    // Blanks and "=" inside brackets belong to the path: "a[i + 1] = 5" splits into the target
    // "a[i + 1]" and the rest "= 5".
    for (p = 0; p < line.size(); ++p) {
        const char c = line[p];
        if (c == '[') ++depth;
        else if (c == ']') --depth;
        else if (depth == 0 && (c == ' ' || c == '\t' || c == '=' || c == ':')) break;
    }
    std::string target = line.substr(0, p);
    std::string rest = trim(line.substr(p));
    if (rest.empty() || (rest[0] != '=' && rest[0] != ':')) {
        // A method call: the last member of the path names it.
        const std::size_t dot = target.rfind('.');
        // A bare name only checks that the object exists: it prints nothing, and an unknown name
        // is reported with 4012.
        if (dot == std::string::npos) {
            clsref r;
            const int rc = resolve(target, &r);
            return rc != 0 ? error2part(target.c_str(), rc, 1) : 0;
        }
        clsref r;
        if (const int rc = resolve(target.substr(0, dot), &r); rc != 0)
            return error2part(target.substr(0, dot).c_str(), rc, 1);
        return array_method(r, target.substr(dot + 1), rest);
    }
    if (rest[0] == ':' || (target.size() >= 4 && target.compare(target.size() - 4, 4, ".ref") == 0))
        return not_available("reference assignment");
    const std::string rhs = trim(rest.substr(1));

    clsref r;
    const int found = resolve(target, &r);
    // Only a plain name may create a global. With x unknown, ".x = 5" makes it, while ".x.y = 5"
    // is reported with 4012.
    if (found == 4012 && target.find_first_of(".[") == std::string::npos) {
        clskey v = nullkey;
        // A malformed initializer comes back as a bare 4030 and is reported here; other codes are
        // passed on as they are.
        if (const int rc = make_rvalue(rhs, &v); rc != 0) return rc == 4030 ? error(rc) : rc;
        return new_global(target, v);
    }
    if (found != 0) return error2part(target.c_str(), found, 1);
    if (r.builtin) return error(4026);
    clskey v = nullkey;
    if (const int rc = make_rvalue(rhs, &v); rc != 0) return rc == 4030 ? error(rc) : rc;
    // The reference holds keys, not node pointers, so the array is looked up afresh now that the
    // right-hand side has been evaluated. On an array of two, ".a[5] = 1" stores at index 4 and
    // arrnels becomes 5.
    if (r.key == nullkey) {
        // A new element of an array.
        const int rc = cls_add_to_array(cls_node(r.arr), r.index, v);
        return rc != 0 ? error(rc) : 0;
    }
    return assign_in_place(r.key, v);
}

// ----------------------------------------------------------- _cls subcommands

std::string rest_of_line() {
    // Copied before the loop below, which moves the reading position to the end of the line.
    std::string s = wheretok();
    // The line is consumed here.
    while (*wheretok()) gettok(prsestd);
    return s;
}

std::vector<std::string> words_of(const std::string& s) {
    std::vector<std::string> out;
    std::size_t p = 0;
    while (true) {
        // Commas separate like blanks, and runs of separators count as one, so "a, b  c" gives
        // three words and no word is ever empty.
        p = s.find_first_not_of(" \t,", p);
        if (p == std::string::npos) break;
        std::size_t e = s.find_first_of(" \t,", p);
        out.push_back(s.substr(p, e == std::string::npos ? std::string::npos : e - p));
        if (e == std::string::npos) break;
        p = e;
    }
    return out;
}

int cmd_free(const std::vector<std::string>& w) {
    if (w.size() > 1 && (cmdcmp(w[1].c_str(), "context", 7) || cmdcmp(w[1].c_str(), "_all", 4))) {
        cls_discard();
        return 0;
    }
    // Starts at 1 because the first word is the subcommand itself. The loop stops at the first
    // name that fails; the names before it are already unlinked.
    for (std::size_t i = 1; i < w.size(); ++i)
        if (const int rc = cls_unlink_name(w[i].c_str()); rc != 0)
            return error2part(w[i].c_str(), rc, 1);
    return 0;
}

int cls_toplist(const std::string& opts) {
    // Without options class types are listed and names carry no period. When options contradict
    // each other the last one wins.
    bool classtype = true, dots = false;
    for (const std::string& o : words_of(opts)) {
        if (cmdcmp(o.c_str(), "classtype", 6)) classtype = true;
        else if (cmdcmp(o.c_str(), "noclasstype", 8)) classtype = false;
        else if (cmdcmp(o.c_str(), "dots", 3)) dots = true;
        else if (cmdcmp(o.c_str(), "nodots", 5)) dots = false;
        else return errmsgline("option " + o + " not allowed", 198);
    }
    // Done only after all options have been accepted, so a refused option leaves the earlier
    // results in place.
    retval_clear();
    std::string list;
    for (const std::string& n : cls_toplevel_names(classtype)) {
        if (!list.empty()) list += ' ';
        if (dots) list += '.';
        list += n;
    }
    retval_set_local("list", list.c_str());
    return 0;
}

int not_a_subcommand(const std::string& word, const char* sub) {
    return errmsgline(word + " is not a class subcommand of \"" + sub + "\"", 198);
}

int stlog_level = 0;

int cmd_set(const std::vector<std::string>& w) {
    if (w.size() < 2) return 0;
    if (!cmdcmp(w[1].c_str(), "logging", 3)) return not_a_subcommand(w[1], "set");
    if (w.size() < 3) return 0;
    if (cmdcmp(w[2].c_str(), "on", 2)) stlog_level = 1;
    else if (cmdcmp(w[2].c_str(), "off", 3)) stlog_level = 0;
    else if (cmdcmp(w[2].c_str(), "allon", 3)) stlog_level = 2;
    else return not_a_subcommand(w[2], "set");
    return 0;
}

int parse_command(const std::string& line) {
    const std::string t = trim(line);
    if (t.empty()) return 0;
    if (t[0] == '.') return clscmd_line(t);
    if (t[0] == '*') return 0;
    // Words are taken from the part before the first comma; the part after it is used by toplevel
    // alone, as its options.
    const std::size_t comma = t.find(',');
    const std::vector<std::string> w = words_of(t.substr(0, comma));
    const char* word = w[0].c_str();
    if (cmdcmp(word, "exit", 4)) return not_available("class exit from a _cls line");
    if (cmdcmp(word, "free", 4)) return cmd_free(w);
    if (cmdcmp(word, "set", 3)) return cmd_set(w);
    if (cmdcmp(word, "toplevel", 8))
        return cls_toplist(comma == std::string::npos ? "" : t.substr(comma + 1));
    static const char* const later[][2] = {{"inspect", "7"}, {"modify", "6"}, {"nameof", "6"},
                                           {"nameoflocal", "11"}, {"new", "3"}, {"talvo", "5"},
                                           {"try", "3"}, {"undo", "4"}, {"_dmm", "4"},
                                           {"pgmdir", "6"}};
    for (const auto& l : later)
        if (cmdcmp(word, l[0], std::atoi(l[1])))
            return not_available((std::string("_cls ") + l[0]).c_str());
    return errmsgline("not a class definition or subcommand", 198);
}

const char* cls_xpand_hook(const char* ref) {
    // Static so that the returned pointer outlives the call. The next call overwrites the text, so
    // the caller has to copy what it wants to keep.
    static std::string value;
    clsref r;
    value = resolve(ref, &r) == 0 ? reftext(r) : std::string();
    return value.c_str();
}

void discard_hook() { cls_discard(); }

}  // namespace

int cls_clscmd() {
    // When procflg is zero the line is neither read nor run, and the command counts as successful.
    if (!procflg) return 0;
    const std::string line = std::string(cmd) + rest_of_line();
    return clscmd_line(line);
}

int cls_cmd() {
    if (!procflg) return 0;
    return parse_command(rest_of_line());
}

double cls_runcmd_as_double_fcn(const char* text) {
    clsref r;
    if (resolve(text, &r) != 0) return misval_code(0);
    // Of the built-ins only arrnels has a number; the type words give missing, as do strings,
    // arrays and unresolved references. Nothing is reported.
    if (r.builtin) return r.isnum ? r.num : misval_code(0);
    clskey k = r.key;
    const clsnode* n = cls_drill(&k);
    return n && n->type == cls_double ? n->num : misval_code(0);
}

void cls_runcmd_as_str_fcn(const char* text, char* out, std::size_t size) {
    if (size == 0) return;
    clsref r;
    const std::string s = resolve(text, &r) == 0 ? reftext(r) : std::string();
    stccpy(out, s.c_str(), size);
}

int cls_reftext(const char* text, std::string& out) {
    clsref r;
    // Every failure of resolve() is folded into 4012, a bad index included, and out is left
    // untouched. An array slot never stored is no failure: it gives 0 and an empty text.
    if (resolve(text, &r) != 0) return 4012;
    out = reftext(r);
    return 0;
}

double ef_cls(const char* text) { return cls_runcmd_as_double_fcn(text); }
// No size comes with out, so the caller's buffer must have room for 245 bytes, the terminator
// included.
void ef_scls(char* out, const char* text) { cls_runcmd_as_str_fcn(text, out, 245); }

void register_builtins_cls(builtin_binder& b) {
    b.bind("cls", cls_cmd);
    macrohooks().cls_xpand = cls_xpand_hook;
    levelhooks().cls_discard = discard_hook;
    // Registering starts the store afresh, so it has to come before any class object is made; a
    // later call would empty the store.
    cls_init();
}

}  // namespace talvo
