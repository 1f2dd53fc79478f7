// The object commands: the `_cls` word and its subcommands, and the class
// references of macros (`.ref') and of expressions (cls(), scls()); the
// lines that begin with a period are cls_run.cpp's.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include <cctype>
#include <vector>
#include "engine/core/base/breakflags.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/base/timers.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/debug_cmd.h"
#include "engine/core/exit_assert.h"
#include "engine/core/levels.h"
#include "engine/core/programs.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_macro_hook.h"
#include "engine/lang/class/class_cmd.h"
#include "engine/lang/class/cls_access.h"
#include "engine/lang/class/cls_debug.h"
#include "engine/lang/class/cls_run.h"
#include "engine/lang/class/cls_store.h"
#include "engine/lang/parser.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

// ----------------------------------------------------------- _cls subcommands

std::string rest_of_line() {
    // The text is copied before the loop runs, because each gettok moves the position that
    // wheretok reports.
    std::string s = wheretok();
    // The line is consumed here.
    while (*wheretok()) gettok(prsestd);
    return s;
}

// Splits at blanks, tabs and commas. A run of separators counts as one, so "a, b" gives "a" and
// "b", and a text of separators alone gives an empty vector.
std::vector<std::string> words_of(const std::string& s) {
    std::vector<std::string> out;
    std::size_t p = 0;
    while (true) {
        p = s.find_first_not_of(" \t,", p);
        if (p == std::string::npos) break;
        std::size_t e = s.find_first_of(" \t,", p);
        out.push_back(s.substr(p, e == std::string::npos ? std::string::npos : e - p));
        if (e == std::string::npos) break;
        p = e;
    }
    return out;
}

// w[0] is the subcommand word itself, so the arguments start at w[1]. The words for a full discard
// count only as the first argument; after a name they are taken as names.
int cmd_free(const std::vector<std::string>& w) {
    if (w.size() > 1 && (cmdcmp(w[1].c_str(), "context", 7) || cmdcmp(w[1].c_str(), "_all", 4))) {
        cls_discard();
        return 0;
    }
    // Names are unlinked from left to right and the first failure ends the loop, so names before
    // the failing one are already gone when its error is reported.
    for (std::size_t i = 1; i < w.size(); ++i)
        if (const int rc = cls_unlink_name(w[i].c_str()); rc != 0)
            return error2part(w[i].c_str(), rc, 1);
    return 0;
}

// Options are read in order and a later one overrides an earlier one. An unknown option returns
// before the stored results are cleared, so they survive that error.
int cls_toplist(const std::string& opts) {
    bool classtype = true, dots = false;
    for (const std::string& o : words_of(opts)) {
        if (cmdcmp(o.c_str(), "classtype", 6)) classtype = true;
        else if (cmdcmp(o.c_str(), "noclasstype", 8)) classtype = false;
        else if (cmdcmp(o.c_str(), "dots", 3)) dots = true;
        else if (cmdcmp(o.c_str(), "nodots", 5)) dots = false;
        else return errmsgline("option " + o + " not allowed", 198);
    }
    retval_clear();
    // The list must fit a macro (its terminator included).
    std::string list;
    for (const std::string& n : cls_toplevel_names(classtype)) {
        // A break returns with the results already cleared and no list stored.
        if (breakpending()) return 1;
        const std::string word = std::string(list.empty() ? "" : " ") + (dots ? "." : "") + n;
        // The >= keeps one place for the terminator. With a macrolen of 10, a list of 5 characters
        // and a word of 4 make 9 and fit, while a word of 5 makes 10 and ends the list. What was
        // gathered so far is still stored, with code 0.
        if (list.size() + word.size() >= static_cast<std::size_t>(curcmd.macrolen)) {
            spout21("names exceed macro length, list truncated\n");
            break;
        }
        list += word;
    }
    retval_set_local("list", list.c_str());
    return 0;
}

int not_a_subcommand(const std::string& word, const char* sub) {
    return errmsgline(word + " is not a class subcommand of \"" + sub + "\"", 198);
}


// A missing argument at either step returns 0 and leaves the log level as it was. The levels are 0
// for off, 1 for on and 2 for allon.
int cmd_set(const std::vector<std::string>& w) {
    if (w.size() < 2) return 0;
    if (!cmdcmp(w[1].c_str(), "logging", 3)) return not_a_subcommand(w[1], "set");
    if (w.size() < 3) return 0;
    if (cmdcmp(w[2].c_str(), "on", 2)) cls_log_level() = 1;
    else if (cmdcmp(w[2].c_str(), "off", 3)) cls_log_level() = 0;
    else if (cmdcmp(w[2].c_str(), "allon", 3)) cls_log_level() = 2;
    else return not_a_subcommand(w[2], "set");
    return 0;
}

// The name of element n of a member list of the current object:
// "classmv[n]", "instancemv[n]" or "dynamicmv[n]".
int cls_namefrom_clsarr(std::string text, std::string* name) {
    // Cleared first, so that a return of 0 with an empty name tells the caller that the list has
    // no such element.
    name->clear();
    const clskey obj = cls_active();
    if (obj == nullkey) return 4010;
    while (!text.empty() && text[0] == '.') text.erase(0, 1);
    const std::size_t open = text.find('[');
    if (open == std::string::npos) return 4029;
    const std::size_t close = text.find(']', open);
    if (close == std::string::npos) return 4029;
    if (!cls_trim(text.substr(close + 1)).empty()) return 198;
    // Text that is no number reads as 0 and is refused with zero and the negatives. For
    // ".classmv[2]" the period is already gone, the list is "classmv" and n is 2.
    const long n = std::strtol(text.substr(open + 1, close - open - 1).c_str(), nullptr, 10);
    if (n <= 0) return 4029;
    const std::string list = text.substr(0, open);
    const clsnode* o = cls_node(obj);
    const clsnode* ct = cls_node(cls_active_type());
    clskey arr = nullkey;
    if (list == "classmv" && ct) arr = ct->classwide;
    else if (list == "instancemv" && ct && cls_node(ct->prototype)) arr = cls_node(ct->prototype)->imembers;
    else if (list == "dynamicmv" && o) arr = o->dmembers;
    const clsnode* a = cls_node(arr);
    // An unknown list name, or a list the object does not have, is no error: the code is 0 and the
    // name stays empty.
    if (!a) return 0;
    // Elements count from 1 in the command and from 0 in the array, hence n - 1.
    if (const clsnode* e = cls_node(cls_array_valuekey(a, n - 1))) *name = e->name;
    return 0;
}

// Old results are cleared before the word is checked, so a failed call leaves no name from an
// earlier one.
int cmd_nameoflocal(const std::string& word) {
    retval_clear();
    if (word.empty()) return error(4012);
    std::string name;
    if (const int rc = cls_namefrom_clsarr(word, &name); rc != 0) return error(rc);
    retval_set_local("name", name.c_str());
    return 0;
}

// Takes two forms: "nameof classmv[1]" asks the current object, and "nameof obj classmv[1]" makes
// obj current for the length of the query.
int cmd_nameof(const std::vector<std::string>& w) {
    retval_clear();
    if (w.size() < 2) return error(4012);
    const std::string& first = w[1];
    // Only the start of the word is compared, past one leading period, because the word still
    // carries its bracketed index.
    for (const char* list : {"classmv", "instancemv", "dynamicmv"})
        if (first.compare(first[0] == '.' ? 1 : 0, std::strlen(list), list) == 0) return cmd_nameoflocal(first);
    clslookup r;
    if (!cls_find(first, &r)) return error(4010);
    const int type = cls_node(r.key)->type;
    if (type != cls_class && type != cls_classtype) return error(4014);
    // The previous object is made current again whatever code the query returns, since nothing
    // between the two calls returns early.
    const clskey prev = cls_active();
    cls_set_active(r.key);
    const int rc = cmd_nameoflocal(w.size() > 2 ? w[2] : std::string());
    cls_set_active(prev);
    return rc;
}

// An ordinary command run from a class block.
int cmd_talvo(const std::string& rest) {
    // The command word ends at the first blank or comma, and the rest is handed on with that
    // separator. "list x, clean" becomes the command "list" with the line " x, clean".
    std::string t = cls_trim(rest);
    std::size_t e = 0;
    while (e < t.size() && t[e] != ' ' && t[e] != ',') ++e;
    if (e == 0) return 0;
    // The tokenizer is pointed at this buffer, so it must outlive selreq. It is declared outside
    // the inner block so that the guard there ends before the buffer is freed.
    std::vector<char> buf(t.begin() + static_cast<std::ptrdiff_t>(e), t.end());
    buf.push_back('\0');
    // curcmd.cmd still holds the word of the command now running, and it is overwritten for
    // selreq, so it is saved here and put back after the call.
    char saved[sizeof curcmd.cmd];
    std::memcpy(saved, curcmd.cmd, sizeof curcmd.cmd);
    int rc = 0;
    {
        tokpos_guard keep;
        stccpy(curcmd.cmd, t.substr(0, std::min<std::size_t>(e, 32)).c_str(), sizeof curcmd.cmd);
        settok(buf.data());
        rc = selreq();
    }
    std::memcpy(curcmd.cmd, saved, sizeof curcmd.cmd);
    return rc;
}

// The rest of a subcommand line run as "class exit".
int exit_from_line(const std::string& rest) {
    std::vector<char> buf(rest.begin(), rest.end());
    buf.push_back('\0');
    // Declared after buf, so it is destroyed first, while the memory that the tokenizer was set to
    // still exists.
    tokpos_guard keep;
    settok(buf.data());
    return cexitcmd();
}

// A self-test of the accessors: a global instance x of class t, a member
// myt2 of class t2 declared in it, then emptied.
int cmd_try() {
    clskey x = nullkey;
    if (const int rc = cls_new_instance(&x, "x", "t", false); rc != 0) return rc;
    if (const int rc = cls_declare_class(x, "myt2", "t2", nullptr); rc != 0) return rc;
    return cls_nullout_attrib(x, "myt2");
}

int cmd_dmm(const std::vector<std::string>& w) {
    retval_clear();
    if (w.size() < 2) return 0;
    clslookup r;
    if (!cls_find(w[1], &r)) return error2part(w[1].c_str(), 4012, 1);
    const clsnode* n = cls_node(r.key);
    // A 64-bit key takes at most 16 hexadecimal digits, so 24 bytes hold it with its terminator.
    char key[24];
    std::snprintf(key, sizeof key, "%llx", static_cast<unsigned long long>(r.key));
    const std::string data = cls_data_text(*n);
    const std::size_t len = cls_data_length(*n);
    retval_set_scalar("type", n->type);
    retval_set_scalar("length", static_cast<double>(len));
    retval_set_local("key", key);
    retval_set_local("data", data.c_str());
    retval_set_local("name", n->name.c_str());
    return 0;
}

int cmd_inspect(const std::vector<std::string>& w) {
    retval_clear();
    if (w.size() < 2) return 0;
    if (cmdcmp(w[1].c_str(), "classtype", 9)) return 0;
    if (cmdcmp(w[1].c_str(), "class", 5)) return cls_inspect_class(w.size() > 2 ? w[2] : std::string());
    return cls_inspect(w[1]);
}

// Sorts out one line by its first character, then by its first word. Nothing is run while procflg
// is off; blank lines and lines that begin with an asterisk return 0.
int parse_command_line(const std::string& line) {
    if (!cmdloop.procflg) return 0;
    const std::string t = cls_trim(line);
    if (t.empty()) return 0;
    if (t[0] == '.') return cls_clscmd_line(t);
    if (t[0] == '*') return 0;
    const std::size_t comma = t.find(',');
    // Only the part before the first comma is split into words. Without a comma, substr gets npos
    // as its length and takes the whole line.
    const std::vector<std::string> w = words_of(t.substr(0, comma));
    // a line of separators only ("_cls ,") names no subcommand
    if (w.empty()) return error(198);
    // The line is trimmed and a leading comma has left w empty, so the first word starts at offset
    // 0. The branches below rely on this when they cut the rest of the line at w[0].size().
    const char* word = w[0].c_str();
    if (cmdcmp(word, "exit", 4)) return exit_from_line(t.substr(w[0].size()));
    if (cmdcmp(word, "free", 4)) return cmd_free(w);
    if (cmdcmp(word, "inspect", 7)) return cmd_inspect(w);
    if (cmdcmp(word, "modify", 6)) {
        cls_check_log(t);
        const int rc = cls_modify(cls_trim(t.substr(w[0].size())));
        // A code of -1 is turned into error 4012 with the name of the target; other codes go back
        // unchanged.
        if (rc != -1) return rc;
        // Finds the name for the message: "modify .a.b = 3" and "modify .a.b=3" both give ".a.b"
        // here, and "a.b" once the leading periods are removed.
        std::string target = w.size() > 1 ? w[1].substr(0, w[1].find('=')) : std::string();
        // When there is nothing but periods, find_first_not_of returns npos; the min brings that
        // down to the size, so the whole text is erased.
        target.erase(0, std::min(target.find_first_not_of('.'), target.size()));
        return error2part(target.c_str(), 4012, 1);
    }
    // The second test leaves the longer word nameoflocal to the next line.
    if (cmdcmp(word, "nameof", 6) && !cmdcmp(word, "nameoflocal", 11)) return cmd_nameof(w);
    if (cmdcmp(word, "nameoflocal", 11)) return cmd_nameoflocal(w.size() > 1 ? w[1] : std::string());
    if (cmdcmp(word, "new", 3)) {
        cls_check_log(t);
        std::string rest = cls_trim(t.substr(w[0].size()));
        rest.erase(0, rest.find_first_not_of('.') == std::string::npos ? rest.size() : rest.find_first_not_of('.'));
        return cls_new_value(rest);
    }
    if (cmdcmp(word, "set", 3)) return cmd_set(w);
    if (cmdcmp(word, "talvo", 5)) return cmd_talvo(t.substr(w[0].size()));
    if (cmdcmp(word, "toplevel", 8))
        return cls_toplist(comma == std::string::npos ? "" : t.substr(comma + 1));
    if (cmdcmp(word, "undo", 4)) return 0;
    if (cmdcmp(word, "_dmm", 4)) return cmd_dmm(w);
    if (cmdcmp(word, "pgmdir", 6)) {
        std::vector<char> buf(t.begin() + static_cast<std::ptrdiff_t>(w[0].size()), t.end());
        buf.push_back('\0');
        tokpos_guard keep;
        settok(buf.data());
        return clspgmdir();
    }
    if (cmdcmp(word, "try", 3)) return cmd_try();
    return errmsgline("not a class definition or subcommand", 198);
}

// A reference evaluated for a macro or an expression: quietly, with the
// value of a plain object wanted.
int run_quietly(const char* ref, clsresult* r) {
    tokpos_guard keepos;
    outlev_keeper keep;
    // s_outlev is saved and put back by hand, apart from the keeper above.
    const unsigned char s_out = outlevs.s_outlev;
    outlevs.c_outlev = 4;
    outlevs.s_outlev = 4;
    // The old value is put back instead of false, because a reference can be expanded while
    // another is being evaluated, and the outer one must stay marked.
    const bool was = clsrun.cls_macro_expanding;
    clsrun.cls_macro_expanding = true;
    const int rc = cls_runcmd(ref, r);
    clsrun.cls_macro_expanding = was;
    outlevs.s_outlev = s_out;
    return rc;
}

// The result lives in a static string, so the pointer holds only until the next call. A failed
// reference gives an empty string, not null.
const char* cls_xpand_hook(const char* ref) {
    static std::string value;
    clsresult r;
    int rc = run_quietly(ref, &r);
    const clsnode* n = r.kind == 3 ? cls_node(r.key) : nullptr;
    if (rc == 0 && n && (n->type == cls_class || n->type == cls_classtype)) {
        // An object shows what its macroexpand member program returns.
        const clskey obj = r.key;
        // The member program can drop other references to the object, so one is held here until
        // its text has been taken.
        cls_incref(obj);
        clsresult shown;
        {
            outlev_keeper keep;
            const unsigned char s_out = outlevs.s_outlev;
            outlevs.c_outlev = outlevs.s_outlev = 4;
            rc = cls_run_memberpgm("macroexpand", "", obj, &shown);
            outlevs.s_outlev = s_out;
        }
        // The text is copied into value before the result is dropped, as dropping it may free what
        // it refers to.
        value = rc == 0 ? cls_result_text(shown) : std::string();
        cls_drop_result(shown);
        cls_unlink(obj);
        return value.c_str();
    }
    value = rc == 0 ? cls_result_text(r) : std::string();
    cls_drop_result(r);
    return value.c_str();
}

void discard_hook() { cls_discard(); }

// Installed through cls_set_destructor. The return code of the program is not used, and its result
// is dropped at once.
void run_destructor(clskey obj) {
    clsresult r;
    cls_run_memberpgm("destructor", "", obj, &r);
    cls_drop_result(r);
}

// A temporary-name global drawn by the ending level goes with it.
void rmtmpclass_hook(std::int32_t from) {
    // The flag spares a scan of the top-level names when no such global was drawn. The scan itself
    // passes false, which leaves class types out.
    if (!levelstate.hastmp_class) return;
    levelstate.hastmp_class = 0;
    for (const std::string& n : cls_toplevel_names(false))
        if (istmpvn(n.c_str(), from)) cls_unlink_name(n.c_str());
}

void hold_key(void* k) { cls_incref(reinterpret_cast<clskey>(k)); }
void release_key(void* k) { cls_unlink(reinterpret_cast<clskey>(k)); }
// Follows the key to the node it leads to. No node, or one that is not a double, gives the missing
// value misval_code(0) and no error.
double key_number(void* k) {
    clskey key = reinterpret_cast<clskey>(k);
    const clsnode* n = cls_drill(&key);
    return n && n->type == cls_double ? n->num : misval_code(0);
}
// The key belongs to the caller and r takes no reference of its own, so r is not dropped. The
// returned pointer holds until the next call.
const char* key_text(void* k) {
    static std::string text;
    clsresult r;
    r.kind = 3;
    r.key = reinterpret_cast<clskey>(k);
    text = cls_result_text(r);
    return text.c_str();
}

// The profiler's operations on its "__profile" object: keys pass as
// handles.
void* as_handle(clskey k) { return reinterpret_cast<void*>(k); }
// Undoes as_handle; the round trip needs a pointer at least as wide as a key.
clskey as_key(void* h) { return reinterpret_cast<clskey>(h); }

// cls_drill takes the address of k, so the handle is made from the key it leaves there, and null
// is returned when it reaches no node.
void* prof_find_top(const char* name) {
    clskey k = cls_find_top(name);
    return cls_drill(&k) ? as_handle(k) : nullptr;
}

void* prof_member(void* obj, const char* name) {
    clskey k = cls_keyofnm_inclass(as_key(obj), name);
    return cls_drill(&k) ? as_handle(k) : nullptr;
}

// A new member of class "null" in obj, or the top-level object of that
// name when obj is null: its handle, or null.
void* prof_declare_null(void* obj, const char* name) {
    if (obj == nullptr) {
        const unsigned char saved = outlevs.s_outlev;
        outlevs.s_outlev = 5;
        // The name "p" runs the line ".p = .null.new". The return code is not used; whether it
        // worked is judged by the lookup below.
        cls_clscmd_line("." + std::string(name) + " = .null.new");
        outlevs.s_outlev = saved;
        return prof_find_top(name);
    }
    clskey made = nullkey;
    if (cls_declare_class(as_key(obj), name, "null", &made) != 0) return nullptr;
    return cls_drill(&made) ? as_handle(made) : nullptr;
}

int prof_declare_num(void* obj, const char* name, double value) {
    return cls_declare_num(as_key(obj), name, value);
}

// A key that is not a double returns 1 and leaves *value untouched, so the caller must test the
// code before reading it.
int prof_get_num(void* key, double* value) {
    if (cls_type(as_key(key)) != cls_double) return 1;
    *value = cls_get_num(as_key(key));
    return 0;
}

void prof_set_num(void* key, double value) { cls_set_num(as_key(key), value); }

}  // namespace

// Runs a line that the caller already holds. Unlike cls_cmd it neither reads from the tokenizer
// nor clears the class return value.
int cls_parse_command(const std::string& line) { return parse_command_line(line); }

int cls_cmd() {
    if (!cmdloop.procflg) return 0;
    // The whole line is taken from the tokenizer before anything runs, so no remnant is left there
    // whichever path follows.
    const std::string line = cls_trim(rest_of_line());
    if (!line.empty() && line[0] == '{') {
        std::string tail;
        int rc = cls_parse_compound(line.substr(1), false, nullkey, &tail);
        // Text after the block is refused only if the block succeeded; by then the block has been
        // parsed, and a failure inside it keeps its own code.
        if (rc == 0 && !cls_trim(tail).empty()) rc = notalow(cls_trim(tail).c_str());
        // Cleared on success and failure alike, here and on the path below, so that a class return
        // value does not outlast the command.
        clsrtn_clear();
        return rc;
    }
    const int rc = parse_command_line(line);
    clsrtn_clear();
    return rc;
}

namespace {

// The parse results of the command whose expression calls a member
// program (its permissions, variable list, if/in, weight, using file and
// options), its if and weight programs and their literal pools: the
// program's own commands parse and compile into the same places, so all are
// put back afterwards.
class exppgm_keeper {
public:
    exppgm_keeper()
        : if_(*ifprogram()), we_(*weprogram()), ifin_(ifin), wgt_(wgt), vlist_(vlist), optl_(optl),
          nsystak_(litpool.nsystak), nssystak_(litpool.nssystak) {
        // Arrays cannot be copied in the initializer list, so these are copied in the body.
        save_cmd_state(&state_);
        std::memcpy(filesp_, usingfile.filesp, sizeof filesp_);
        std::memcpy(systak_, litpool.systak, sizeof systak_);
        std::memcpy(ssystak_, litpool.ssystak, sizeof ssystak_);
    }
    ~exppgm_keeper() {
        restore_cmd_state(&state_);
        *ifprogram() = if_;
        *weprogram() = we_;
        ifin = ifin_;
        wgt = wgt_;
        // The saved list can be moved from, since the keeper is at its end and is restored from
        // only once.
        vlist = std::move(vlist_);
        optl = optl_;
        std::memcpy(usingfile.filesp, filesp_, sizeof filesp_);
        std::memcpy(litpool.systak, systak_, sizeof systak_);
        std::memcpy(litpool.ssystak, ssystak_, sizeof ssystak_);
        litpool.nsystak = nsystak_;
        litpool.nssystak = nssystak_;
    }
    // A copy would restore the same state a second time, over whatever had been parsed in between.
    exppgm_keeper(const exppgm_keeper&) = delete;
    exppgm_keeper& operator=(const exppgm_keeper&) = delete;

private:
    cmdstatedf state_;
    exppgmdf if_, we_;
    ifindf ifin_;
    wgtdf wgt_;
    vlistdf vlist_;
    optlistdf optl_;
    int nsystak_, nssystak_;
    char filesp_[sizeof usingfile.filesp];
    // Both pools are saved at full size, not just the part in use, so each nested call from an
    // expression takes that much stack.
    double systak_[systak_max];
    char ssystak_[ssystak_size];
};

}  // namespace

double cls_runcmd_as_double_fcn(const char* text) {
    clsresult r;
    const exppgm_keeper keep;
    const int rc = run_quietly(text, &r);
    double z = misval_code(0);
    // A number is used as it stands and an object is followed to its double. Any other kind, and
    // any failure, leaves the missing value.
    if (rc == 0 && r.kind == 1) z = r.num;
    else if (rc == 0 && r.kind == 3) z = key_number(reinterpret_cast<void*>(r.key));
    // Dropped while keep is still alive, so that commands run by a destructor program are covered
    // by the restore as well.
    cls_drop_result(r);
    return z;
}

void cls_runcmd_as_str_fcn(const char* text, char* out, std::size_t size) {
    // With no room even for a terminator, the reference is not evaluated at all.
    if (size == 0) return;
    clsresult r;
    const exppgm_keeper keep;
    const int rc = run_quietly(text, &r);
    // The counterpart of the numeric function: a plain number gives an empty string here, not its
    // digits.
    const std::string s = rc == 0 && r.kind != 1 ? cls_result_text(r) : std::string();
    cls_drop_result(r);
    stccpy(out, s.c_str(), size);
}

// Unlike the two functions above, this keeps no parse state and gives plain numbers as text. Every
// failure is reported as 4012 with out emptied, whatever the original code was.
int cls_reftext(const char* text, std::string& out) {
    clsresult r;
    const int rc = run_quietly(text, &r);
    out = rc == 0 ? cls_result_text(r) : std::string();
    cls_drop_result(r);
    return rc == 0 ? 0 : 4012;
}

double ef_cls(const char* text) { return cls_runcmd_as_double_fcn(text); }
// The caller's buffer must hold 245 bytes, terminator included.
void ef_scls(char* out, const char* text) { cls_runcmd_as_str_fcn(text, out, 245); }

// Besides binding the command, this hands out the functions of the unnamed namespace as hooks,
// which is how macro expansion, the ending of levels and the profiler reach them.
void register_builtins_cls(builtin_binder& b) {
    b.bind("cls", cls_cmd);
    macrohooks().cls_xpand = cls_xpand_hook;
    levelhooks().cls_discard = discard_hook;
    debughooks().cls = cls_debug;
    levelhooks().rmtmpclass = rmtmpclass_hook;
    // Filled by position. hold_key and release_key have the same type, so swapping them would
    // still compile while reversing the reference counting.
    clsrtn_objects() = clsrtn_object_hooks{hold_key, release_key, key_number, key_text};
    cls_set_destructor(run_destructor);
    profile_ops& ops = profileops();
    ops.find_top = prof_find_top;
    ops.member = prof_member;
    ops.declare_null = prof_declare_null;
    ops.declare_num = prof_declare_num;
    ops.get_num = prof_get_num;
    ops.set_num = prof_set_num;
    cls_init();
}

}  // namespace talvo
