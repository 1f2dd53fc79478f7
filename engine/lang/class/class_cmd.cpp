// The class command: class definitions (the brace block of member
// declarations, class-wide and instance-specific members, inheritance),
// finding and loading class files along the ado path, and the subcommands
// that "class" passes on (class exit among them).
#include "engine/lang/class/class_cmd.h"

#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/autoload.h"
#include "engine/core/base/macros.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/exit_assert.h"
#include "engine/core/programs.h"
#include "engine/lang/class/cls_builtin_classes.h"
#include "engine/lang/class/cls_run.h"
#include "engine/lang/lexical.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Reads class definitions and keeps each class as a node with a prototype. stclass chooses between
// class exit, define_class for a brace block, and cls_parse_command for other text. define_class
// creates the node, has cls_parse_compound feed the block line by line to parse_declaration, then
// adds superclass members and last a placeholder program. Definitions can nest, since a member or
// superclass may name a class that cls_findclasstype must load, which can bring control back to
// define_class. For that reason command buffers, depth, active class and procflg are put back
// after use.
constexpr std::size_t kInheritMax = 659;
constexpr std::size_t kInheritNames = 20;

// The word at s[*p] (name characters); p moves past it and its blanks.
std::string read_word(const std::string& s, std::size_t* p) {
    // From position 0 of "double x = 3" this returns "double" and leaves p at 7, on the x. If p is
    // not on a name character the word is empty, which callers use as their test for a missing
    // name.
    const std::size_t b = *p;
    while (*p < s.size() && cls_namechar(s[*p])) ++*p;
    const std::string w = s.substr(b, *p - b);
    while (*p < s.size() && (s[*p] == ' ' || s[*p] == '\t')) ++*p;
    return w;
}

// The value type of a type word, or 0.
int cls_parsetype(const std::string& w) {
    // "number" is a second spelling of "double". The result 0 means the word is no type, so the
    // caller goes on to try it as a class name or a member name.
    if (w == "double" || w == "number") return cls_double;
    if (w == "string") return cls_string;
    if (w == "class") return cls_class;
    if (w == "code") return cls_code;
    if (w == "array") return cls_array;
    return 0;
}

clskey find_classtype_at_top(const char* name) {
    const clskey k = cls_find_top(name);
    // The top level can hold other things under the same name, so a node of another type counts as
    // not found. define_class reports that case separately with 4031.
    const clsnode* n = cls_node(k);
    return n && n->type == cls_classtype ? k : nullkey;
}

// An array held by a slot of a node, made and counted when absent.
clskey own_array(clskey* slot) {
    if (*slot == nullkey) {
        *slot = cls_newarray(nullptr);
        // The slot is an owner of the array and is counted as one.
        cls_incref(*slot);
    }
    return *slot;
}

void push_element(clskey arr, clskey e) {
    clsnode* a = cls_node(arr);
    // Elements go in after the highest index used, so members keep the order in which they were
    // declared.
    cls_add_to_array(a, static_cast<std::int64_t>(a->maxdex) + 1, e);
}

clskey cls_newclasstype(const std::string& name) {
    const clskey ct = cls_store(cls_classtype, name.c_str());
    const clskey proto = cls_store(cls_class, nullptr);
    clsnode* p = cls_node(proto);
    p->proto = true;
    // The class type holds a counted reference to its prototype. Counting this one back as well
    // would form a cycle in which neither count could fall to zero.
    p->ctype = ct;  // not counted
    own_array(&p->imembers);
    cls_node(ct)->prototype = proto;
    cls_incref(proto);
    return ct;
}

bool declared_in(clskey arr, const std::string& name) {
    const clsnode* a = cls_node(arr);
    // Member arrays are made only when first needed, so a missing array simply means nothing is
    // declared.
    if (!a) return false;
    for (const auto& [i, e] : a->elems)
        if (const clsnode* n = cls_node(e); n && n->name == name) return true;
    return false;
}

int cls_addattrib(clskey ct, const std::string& name, clskey v, bool classwide) {
    clsnode* c = cls_node(ct);
    const clskey proto = c->prototype;
    // Class-wide and instance-specific members share one set of names, so both arrays are searched
    // whichever kind is being added.
    if (declared_in(c->classwide, name) || declared_in(cls_node(proto)->imembers, name)) {
        // The value was created before the duplicate was noticed. It is removed here only if
        // nothing else holds a reference to it.
        if (const clsnode* n = cls_node(v); n && n->refcount <= 0) cls_unlink0(v);
        return error2part(name.c_str(), 4017, 1);
    }
    cls_depth_raise below;
    const clskey kn = cls_make_named_keyref(name.c_str(), v);
    const clskey arr = classwide ? own_array(&cls_node(ct)->classwide) : own_array(&cls_node(proto)->imembers);
    push_element(arr, kn);
    return 0;
}

// Members of S not yet in C are shared with C; S is recorded.
void cls_addsuper(clskey ct, clskey super) {
    const clsnode* s = cls_node(super);
    // The keys are copied out first, because the loops below create arrays and add elements, and
    // should not be walking the superclass arrays meanwhile.
    std::vector<clskey> wide, inst;
    if (const clsnode* a = cls_node(s->classwide))
        for (const auto& [i, e] : a->elems) wide.push_back(e);
    if (const clsnode* a = cls_node(cls_node(s->prototype)->imembers))
        for (const auto& [i, e] : a->elems) inst.push_back(e);
    auto has = [&](const std::string& name) {
        clskey slot = nullkey, value = nullkey;
        std::int64_t dex = -1;
        return cls_find_member(ct, name, &slot, &dex, &value);
    };
    // A name the class already has is skipped, so its own declaration wins over an inherited one,
    // and of two superclasses declaring the same name the one listed first wins.
    for (clskey e : wide)
        if (!has(cls_node(e)->name)) push_element(own_array(&cls_node(ct)->classwide), e);
    const clskey proto = cls_node(ct)->prototype;
    for (clskey e : inst)
        if (!has(cls_node(e)->name)) push_element(own_array(&cls_node(proto)->imembers), e);
    push_element(own_array(&cls_node(ct)->supers), super);
}

}  // namespace

// Handles "double x = 3", "class box b", "box b" and "x = 3". Returns 0 with the value in v, -1
// for an empty or comment text that declares nothing, or an error code.
int cls_parse_new_or_decl(const std::string& text, clskey* v, std::string* name) {
    std::size_t p = 0;
    if (text.empty() || text[0] == '*') return -1;
    std::string w = read_word(text, &p);
    if (w.empty()) return error(198);
    int type = cls_parsetype(w);
    std::string cname;
    if (type != 0) {
        *name = read_word(text, &p);
        if (name->empty()) return errmsgline("attribute declaration requires a name", 198);
        if (type == cls_class) {
            cname = *name;
            *name = read_word(text, &p);
        }
    } else if (p < text.size() && text[p] != '=' && text[p] != ':') {
        // "box b" stops at the b, neither "=" nor ":", so box is taken as a class name. For "x =
        // 3" the word stops at "=", so x is the member name and type stays 0.
        type = cls_class;
        cname = w;
        *name = read_word(text, &p);
    } else {
        *name = w;
    }
    // "class box" without a second name declares a member called box of class box.
    if (type == cls_class && name->empty()) *name = cname;
    while (name->compare(0, 7, "Global.") == 0) name->erase(0, 7);
    if (const int rc = cls_chkname(1, name->c_str(), 1); rc != 0) return rc;
    clskey ct = nullkey;
    if (type == cls_class) {
        // This may load a class file and so run other commands; the declaration is held in local
        // strings and is not affected. The member name is checked earlier, so a bad one loads
        // nothing.
        ct = cls_findclasstype(cname.c_str());
        if (ct == nullkey) return error2part(cname.c_str(), 4018, 1);
    }
    std::string rhs;
    if (p < text.size()) {
        // Either sign may introduce the initial value. Anything else left after the name is a
        // syntax error.
        if (text[p] != '=' && text[p] != ':') return error(198);
        rhs = text.substr(p + 1);
    }
    bool fresh = true;
    return cls_create_rvalue(rhs, type, ct, true, v, &fresh);
}

namespace {

// Handles one line of a class block. classwide belongs to the caller and carries the current
// section from one line to the next.
int parse_declaration(const std::string& line, clskey ct, bool* classwide) {
    std::string t = cls_trim(line);
    std::size_t s = t.find_first_not_of('.');
    if (s == std::string::npos) return 0;
    t = t.substr(s);
    if (t[0] == '*') return 0;
    std::size_t p = 0;
    const std::string w = read_word(t, &p);
    // Only the two section labels are acted on here. Another word before a colon, as in "x : 3",
    // falls through and is read as a member with an initial value. A label uses up its whole line.
    if (p < t.size() && t[p] == ':') {
        if (cmdcmp(w.c_str(), "classwide", 5)) {
            *classwide = true;
            return 0;
        }
        if (cmdcmp(w.c_str(), "instancespecific", 8)) {
            *classwide = false;
            return 0;
        }
    }
    if (w == "_cls") return cls_clscmd_line(t.substr(p));
    clskey v = nullkey;
    std::string name;
    int rc = 0;
    {
        // The value is made one level below the class. The raise ends with this block, and
        // cls_addattrib makes its own for the named reference.
        cls_depth_raise below;
        rc = cls_parse_new_or_decl(t, &v, &name);
    }
    if (rc == -1) return 0;
    if (rc != 0) return rc;
    return cls_addattrib(ct, name, v, *classwide);
}

}  // namespace

// Reads lines up to the closing brace, starting with the text that followed the opening one. The
// text behind the closing brace goes to tail, where define_class looks for options.
int cls_parse_compound(const std::string& first, bool declaring, clskey ct, std::string* tail) {
    std::string line = first;
    bool classwide = false;
    int rc = 0;
    for (;;) {
        bool ends = false;
        std::string body = line;
        // A line with an opening brace never ends the block, so "array a = {1,2}" is read as a
        // declaration and its closing brace is not mistaken for the end.
        if (line.find('{') == std::string::npos) {
            if (const std::size_t close = line.find('}'); close != std::string::npos) {
                ends = true;
                body = line.substr(0, close);
                *tail = line.substr(close + 1);
            }
        }
        // After an error, or with procflg off, lines are still read but not acted on. This uses up
        // the whole block, so its remaining lines are not run as separate commands.
        if (rc == 0 && cmdloop.procflg && !cls_trim(body).empty()) {
            rc = declaring ? parse_declaration(body, ct, &classwide) : cls_parse_command(body);
            if (rc == -1) rc = 0;
        }
        if (ends) break;
        if (getreq(1, 0) != 0) {
            if (breakpending()) return 1;
            // Input ran out before the closing brace. An earlier error is kept in preference to
            // 612.
            if (rc == 0 && !pgmrun.runprog) rc = error(612);
            break;
        }
        // The first error is the one returned, so a failed macro expansion does not replace an
        // earlier code.
        if (const int m = macexp(); m != 0 && rc == 0) rc = m;
        cmdinit();
        line = curcmd.console;
    }
    clsrtn_clear();
    return rc;
}

namespace {

// The option inherit(names) after a class block: the names, or a code.
int parse_inherit(const std::string& tail, std::vector<std::string>* names) {
    std::string t = cls_trim(tail);
    if (t.empty()) return 0;
    if (t[0] != ',') return error(198);
    t = cls_trim(t.substr(1));
    while (!t.empty()) {
        std::size_t p = 0;
        const std::string w = read_word(t, &p);
        // read_word skips blanks after the word, so "inherit (a b)" is accepted as well. The
        // option may be repeated, and its names then add up.
        if (w != "inherit" || p >= t.size() || t[p] != '(') {
            const std::string bad = w.empty() ? t.substr(0, t.find_first_of(" (")) : w;
            const std::size_t after = t.find_first_not_of(' ', bad.size());
            // The parentheses in the message follow what was typed: ", foo(3)" reports "option
            // foo() not allowed" and ", foo" reports "option foo not allowed".
            const bool paren = after != std::string::npos && t[after] == '(';
            return errmsgline("option " + bad + (paren ? "() " : " ") + "not allowed", 198);
        }
        const std::size_t close = t.find(')', p);
        if (close == std::string::npos) return error(198);
        const std::string list = t.substr(p + 1, close - p - 1);
        // The list is held in a bounded buffer of names.
        if (list.size() > kInheritMax) return error(198);
        std::size_t q = 0;
        while (true) {
            q = list.find_first_not_of(" \t", q);
            if (q == std::string::npos) break;
            const std::size_t e = list.find_first_of(" \t", q);
            names->push_back(list.substr(q, e == std::string::npos ? std::string::npos : e - q));
            if (e == std::string::npos) break;
            q = e;
        }
        // The limit applies to the names of all inherit options together, whereas the length limit
        // above applies to each list alone.
        if (names->size() > kInheritNames) return error(198);
        t = cls_trim(t.substr(close + 1));
    }
    return 0;
}

// The placeholder program named like the class: its presence marks the
// class as loaded.
int cls_mk_dummy_pgm(const std::string& name) {
    char saved[sizeof pgmrun.sys_pgmclass];
    // define_class takes the name of an unnamed class from sys_pgmclass and tests reading_cls_pgm,
    // so both are put back even if pgmdefine fails. A class file being read at the time still
    // depends on them.
    std::memcpy(saved, pgmrun.sys_pgmclass, sizeof saved);
    stccpy(pgmrun.sys_pgmclass, name.c_str(), sizeof pgmrun.sys_pgmclass);
    const unsigned char was = pgmdef.reading_cls_pgm;
    pgmdef.reading_cls_pgm = 1;
    const std::string text = "_a_cls_msg " + name;
    const int rc = pgmdefine(name.c_str(), 0, 0, 0, nullptr, text.c_str());
    pgmdef.reading_cls_pgm = was;
    std::memcpy(pgmrun.sys_pgmclass, saved, sizeof saved);
    return rc;
}

int define_class(std::string name, const std::string& first) {
    if (name.empty()) {
        // A block without a name is accepted only while a class file is being loaded
        // automatically, since the name then comes from that file's class.
        if (adoload.not_autoload || !pgmdef.reading_cls_pgm || !*pgmrun.sys_pgmclass) {
            spoutat(3, "class command must be followed by a\n", "name or command must appear in an class-file.\n");
            return 198;
        }
        name = pgmrun.sys_pgmclass;
    }
    if (const int rc = cls_chkreserved(0, name.c_str(), 1); rc != 0) return rc;
    const unsigned char scanning = !cmdloop.procflg;
    const unsigned char oldproc = cmdloop.procflg;
    clskey ct = find_classtype_at_top(name.c_str());
    const bool existed = ct != nullkey;
    int pre = 0;
    // Defining an existing class again is an error when a user does it directly. During automatic
    // loading the repeated block is read over without complaint.
    if (existed && adoload.not_autoload) pre = error2(3, name.c_str());
    else if (!existed && cls_find_top(name.c_str()) != nullkey)
        pre = error2part(name.c_str(), 4031, 1);
    clskey prev = cls_active();
    std::optional<cls_defining> defining;
    if (!existed && pre == 0) {
        ct = cls_newclasstype(name);
        // The mark lasts until this function returns, so it covers both the block and the
        // superclass loop, during which other class files may be loaded and ask cls_being_defined.
        defining.emplace(ct);
        cls_set_active(ct);
    } else {
        // With procflg off, cls_parse_compound reads to the closing brace without declaring
        // anything, so a refused or repeated definition still uses up its whole block.
        cmdloop.procflg = 0;
    }
    std::string tail;
    int rc = cls_parse_compound(first, true, ct, &tail);
    cmdloop.procflg = oldproc;
    if (!existed && pre == 0) cls_set_active(prev);
    // Reported only now, after the block has been read and procflg restored.
    if (pre != 0) return pre;
    if (rc != 0) {
        if (!existed) cls_unlink0(ct);
        return rc;
    }
    if (scanning) return 0;
    std::vector<std::string> supers;
    if (const int orc = parse_inherit(tail, &supers); orc != 0) {
        if (!existed) cls_unlink0(ct);
        return orc;
    }
    // A class refused here is removed whole, so that nothing is left
    // behind for a second attempt to take as loaded.
    const auto refuse = [&](int code) {
        if (!existed) cls_unlink0(ct);
        return code;
    };
    for (const std::string& s : supers) {
        if (const int crc = cls_chkname(0, s.c_str(), 1); crc != 0) return refuse(crc);
        const clskey sk = cls_findclasstype(s.c_str());
        if (sk == nullkey) return refuse(error2part(s.c_str(), 4018, 1));
        // For a class that already existed the names are still checked and loaded, but its members
        // stay as they are.
        if (existed) continue;
        // A class still being defined (this one, or one whose definition
        // loaded this) is not complete and may yet be refused; taking it
        // as a superclass could also close a circle that would make every
        // search along the superclasses endless.
        if (sk == ct || cls_being_defined(sk))
            return refuse(errtext("class " + name + " may not inherit from " +
                                      (sk == ct ? std::string("itself")
                                                : s + " while " + s + " is being defined") +
                                      "\n",
                                  4005));
        if (cls_type_is_of_type(sk, ct))
            return refuse(errtext("class " + name + " may not inherit from itself (through " + s + ")\n", 4005));
        cls_addsuper(ct, sk);
    }
    if (existed) return 0;
    // This comes last because the program marks the class as loaded; made earlier, it would also
    // vouch for a class that a bad superclass then causes to be removed.
    if (const int prc = cls_mk_dummy_pgm(name); prc != 0) {
        cls_unlink0(ct);
        return error(prc);
    }
    return 0;
}

}  // namespace

// Builds a class from a table instead of a brace block. The result -1 means the class is there,
// which is how cls_findclasstype and cls_autoload read it from the front end's creator; other
// results are error codes.
int cls_make_internal_class(const char* name, const std::vector<cls_member_spec>& members,
                            const std::vector<const char*>& supers) {
    if (find_classtype_at_top(name) != nullkey) {
        // The class node may be present while its placeholder program is not, in which case only
        // the program is made again.
        if (cls_pgmfind(name, name, nullptr) != nullptr) return -1;
        const int rc = cls_mk_dummy_pgm(name);
        return rc == 0 ? -1 : rc;
    }
    // The class is made at top level whatever the depth of the caller (a
    // declaration below an object asks for it).
    const int depth = cls_depth();
    // Brings the depth to 0. The guard below restores it on every return path, including the error
    // returns.
    cls_depth_add(-depth);
    struct depth_back {
        int d;
        ~depth_back() { cls_depth_add(d); }
    } back{depth};
    const clskey ct = cls_newclasstype(name);
    for (const cls_member_spec& m : members) {
        clskey v = nullkey;
        {
            cls_depth_raise below;
            // Number members start at m.num and string members empty; any other type becomes an
            // empty array.
            v = m.type == cls_double ? cls_newnumber(nullptr, m.num)
                : m.type == cls_string ? cls_newstring(nullptr, "")
                                       : cls_newarray(nullptr);
        }
        if (v == nullkey) return error(909);
        if (const int rc = cls_addattrib(ct, m.name, v, false); rc != 0) return rc;
    }
    for (const char* s : supers) {
        const clskey sk = cls_findclasstype(s);
        if (sk == nullkey) return error2part(s, 4018, 1);
        // Superclasses are added after the class's own members, so that cls_addsuper sees those
        // names and lets them win.
        cls_addsuper(ct, sk);
    }
    if (const int rc = cls_mk_dummy_pgm(name); rc != 0) {
        cls_unlink_name(name);
        return rc;
    }
    return -1;
}

// Tries the classes already defined, then the front end's built-in ones, then the class files.
// Failure is reported only as nullkey, so callers supply their own message.
clskey cls_findclasstype(const char* name) {
    clskey k = find_classtype_at_top(name);
    if (k != nullkey) return k;
    if (auto f = cls_frontend().createinternalclass) {
        const int irc = f(name);
        if (irc == -1) return find_classtype_at_top(name);
        if (irc != 0) return nullkey;
    }
    const int rc = cls_autoload(name);
    // Code 199 does not settle the matter; the lookup that follows decides whether the class
    // exists.
    if (rc != 0 && rc != 199) return nullkey;
    return find_classtype_at_top(name);
}

int cls_autoload(const char* name) {
    if (auto f = cls_frontend().createinternalclass) {
        const int irc = f(name);
        if (irc == -1) return 0;
        if (irc != 0) return irc;
    }
    // Loading runs other commands through the same buffers, so the current command line and
    // command word are copied before they are overwritten.
    const std::string saved_console = curcmd.console;
    char saved_cmd[sizeof curcmd.cmd];
    std::memcpy(saved_cmd, curcmd.cmd, sizeof curcmd.cmd);
    const int depth = cls_depth();
    const unsigned char s_out = outlevs.s_outlev;
    int rc = 0;
    {
        tokpos_guard keep;
        outlev_keeper keepc;
        cmdstatedf st;
        save_cmd_state(&st);
        // The class has to be created at depth 0, where find_classtype_at_top will look for it,
        // even if an object deeper down asked for it.
        cls_depth_add(-depth);
        outlevs.c_outlev = 4;
        outlevs.s_outlev = 4;
        // autoload finds out what to load from curcmd.cmd, so the class name is placed there and
        // the old word is copied back at the end.
        stccpy(curcmd.cmd, name, sizeof curcmd.cmd);
        rc = autoload("class", 0);
        restore_cmd_state(&st);
        cls_depth_add(depth);
        outlevs.s_outlev = s_out;
        // The text is copied back into the same buffer while keep is still in scope, so the token
        // position it restores refers to the original line again.
        stccpy(curcmd.console, saved_console.c_str(), static_cast<std::size_t>(curcmd.conslen));
    }
    std::memcpy(curcmd.cmd, saved_cmd, sizeof curcmd.cmd);
    return rc;
}

int stclass() {
    {
        // The first word is only peeked at. For exit, dismiss leaves it consumed, so cexitcmd
        // continues behind it; otherwise the guard moves back and the line below starts at that
        // word.
        tokpos_guard keep;
        if (cmdcmp(gettok(prsestd), "exit", 4)) {
            keep.dismiss();
            return cexitcmd();
        }
    }
    std::string line = wheretok();
    while (*wheretok()) gettok(prsestd);
    std::size_t p = line.find_first_not_of(" \t");
    if (p == std::string::npos) return cls_parse_command("");
    while (p < line.size() && line[p] == '.') ++p;
    std::size_t q = p;
    const std::string name = read_word(line, &q);
    // "box {" leaves q on the brace and starts a definition of box, while "x = 3" stops at "=" and
    // goes to cls_parse_command. The name check prints nothing here, as a failure only means that
    // this is no definition.
    if (q < line.size() && line[q] == '{' && (name.empty() || cls_chkname(0, name.c_str(), 0) == 0))
        return define_class(name, line.substr(q + 1));
    // The line is passed on whole, with the leading dots that were skipped above only to find the
    // name.
    return cls_parse_command(line);
}

// Evaluates the text and posts its value by kind: number, string or key. A result of another kind
// posts nothing and still returns 0.
int cls_exit_reference(const char* text) {
    clsresult r;
    if (const int rc = cls_runcmd(text, &r); rc != 0) return rc;
    if (r.kind == 1) clsrtn_post_z(r.num);
    else if (r.kind == 2) {
        // Start and end are both passed, so the string's length does not depend on a terminator.
        if (clsrtn_post_s(r.str.data(), r.str.data() + r.str.size()) != 0) return error(4050);
    } else if (r.kind == 3) clsrtn_post_ckey(reinterpret_cast<void*>(r.key));
    return 0;
}

int cls_exit_initializer(const char* text) {
    clskey a = nullkey;
    // If the initializer is refused, nothing is posted and its code is returned.
    if (const int rc = cls_array_initializer(cls_trim(text), &a); rc != 0) return rc;
    clsrtn_post_ckey(reinterpret_cast<void*>(a));
    return 0;
}

void register_builtins_class(builtin_binder& b) {
    b.bind("stclass", stclass);
    // Also binds the related cls commands, so one call registers both groups.
    register_builtins_cls(b);
}

}  // namespace talvo
