// The Kova object commands: kova drop, kova describe and kova rename, with
// the parser of object name lists they share (name, name(), prefix*,
// prefix*()) and the registration of their command words.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/builtin_table.h"
#include "engine/kova/compiler/kova_object.h"
#include "engine/kova/compiler/kova_types.h"
#include "engine/kova/kova_objcmds.h"
#include "engine/kova/vm/kova_values.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

// The level is set before spout_setcoloroflev, which takes no argument and goes by the current
// level. keep must be built before that, while the caller's level is still in place.
void kova_out(int level, const std::string& text) {
    outlev_keeper keep;
    outlevs.c_outlev = static_cast<unsigned char>(level);
    spout_setcoloroflev();
    spout21(text.c_str());
}

// Hands rc back unchanged, so a caller can report and return in one statement; where a message has
// several lines, the earlier calls pass 0 and the last one gives the code.
int kova_errline(const std::string& text, int rc) {
    kova_out(3, text);
    return rc;
}

std::string kova_commas(std::uint64_t v) {
    std::string d = std::to_string(v);
    // Works from the right, so an insertion does not shift the places still to come: 1234567
    // becomes 1234,567 at k = 4 and 1,234,567 at k = 1. With three digits k starts at 0 and
    // nothing is inserted.
    for (int k = static_cast<int>(d.size()) - 3; k > 0; k -= 3) d.insert(static_cast<std::size_t>(k), ",");
    return d;
}

// A count of 1 is the object's own entry; anything above it is another holder. m_notinuse can
// still report a use that the count does not show.
bool kova_inuse(mobjdf* obj) { return obj->refcount > 1 || !m_notinuse(obj); }

// ---------------------------------------------------------------- name lists

int mparseinit(mparsedf* list) {
    // Must come before mparse, because addkey measures the list against the capacity set here.
    // Reserving the room now turns a lack of memory into return code 909 instead of an exception
    // in the middle of parsing.
    list->items.clear();
    try {
        list->items.reserve(static_cast<std::size_t>(mo_cnt()) + 1000);
    } catch (...) {
        return error(909);
    }
    list->capacity = mo_cnt() + 1000;
    return 0;
}

void mparsefree(mparsedf* list) {
    list->items.clear();
    // clear alone would keep the reserved room; shrink_to_fit asks for it to be given back.
    list->items.shrink_to_fit();
}

namespace {

int addkey(mparsedf* list, mobjdf* obj) {
    // Repeated names count each time: with 3 objects in memory the capacity is 1003, so
    // overlapping patterns can reach the limit although few objects exist.
    if (static_cast<int>(list->items.size()) >= list->capacity) return kova_errline("too many list elements\n", 1000);
    list->items.push_back(obj);
    return 0;
}

// An empty prefix matches every name, because a comparison of 0 characters finds no difference.
// keylist relies on this for an empty list.
bool prefixed(const char* name, const std::string& prefix) {
    return std::strncmp(name, prefix.c_str(), prefix.size()) == 0;
}

// A pattern that matches nothing adds nothing and is no error, unlike a plain name, which gives
// 111.
int expandlist(mparsedf* list, const std::string& prefix, bool functions) {
    if (functions) {
        for (mobjdf* f = mo_nextfcn(nullptr); f; f = mo_nextfcn(f))
            if (!f->adoflag && m_isvisible(f) && prefixed(f->name, prefix))
                if (int rc = addkey(list, f)) return rc;
        return 0;
    }
    for (mobjdf* m = mo_nextmat(nullptr); m; m = mo_nextmat(m))
        if (m->live && m_isglobal(m) && prefixed(m->name, prefix))
            if (int rc = addkey(list, m)) return rc;
    return 0;
}

// Handles one word of the list: "f()" is the function f, "f*()" the functions starting with f, "f"
// the matrix f. The "()" is cut off before the star is looked for.
int keyel(mparsedf* list, std::string word) {
    const std::size_t n = word.size();
    // The length test comes first because n is unsigned: n - 2 would wrap around for a word of one
    // character.
    const bool fcn = n >= 2 && word.compare(n - 2, 2, "()") == 0;
    if (!fcn && n > 0 && (word[n - 1] == ')' || word[n - 1] == '(')) return experr(word.c_str(), 0, "list element", 0);
    if (fcn) {
        if (list->nofcn) return kova_errline("functions not allowed\n", 198);
        word.resize(n - 2);
    } else if (list->nomat) {
        return kova_errline("matrices not allowed\n", 198);
    }
    // Only a star at the end is a pattern; "*" alone leaves an empty prefix and so takes all. A
    // star elsewhere goes on to chkname with the rest of the name.
    if (!word.empty() && word.back() == '*') {
        word.pop_back();
        return expandlist(list, word, fcn);
    }
    const char* sep = fcn ? "() " : " ";
    if (chkname(word.c_str(), 0) != 0) return kova_errline(word + sep + "found where name expected\n", 198);
    mobjdf* obj = fcn ? mo_findfcn(word.c_str(), nullptr) : findlvl0mat(word.c_str());
    // The same filter as in expandlist, so a function that a pattern skips cannot be reached by
    // its plain name either.
    if (fcn && obj && (obj->adoflag || !m_isvisible(obj))) obj = nullptr;
    if (!obj) return kova_errline(word + sep + "not found\n", 111);
    return addkey(list, obj);
}

int keylist(mparsedf* list) {
    for (;;) {
        const std::string t = gettok(prsenp);
        if (t.empty() || t == ",") {
            // The comma is put back so that mparse can see that options follow.
            if (t == ",") ungettok();
            break;
        }
        // Set before the word is looked up: a pattern without a match still counts as a list, and
        // "zz*" is not taken for an empty list that means everything.
        list->any = 1;
        if (int rc = keyel(list, t)) return rc;
    }
    if (list->any) return 0;
    // From here on the list was empty: an error when names are required, else all matrices and
    // then all functions, each unless the command excludes it.
    if (list->needname) return kova_errline("name(s) required\n", 198);
    if (!list->nomat)
        if (int rc = expandlist(list, "", false)) return rc;
    if (!list->nofcn) return expandlist(list, "", true);
    return 0;
}

}  // namespace

// Reads the names and then the options, leaving the caller to ask for its own with findopt and
// finish with chkopt. The list is emptied but its capacity is kept, so mparseinit must have run.
int mparse(mparsedf* list) {
    optl.noptn = 0;
    prsperm.opable = perm_allowed;
    list->any = 0;
    list->items.clear();
    if (int rc = keylist(list)) return rc;
    // keylist stops only at the end of the line or at the comma it put back, so a token here is
    // that comma.
    const std::string t = gettok(prsenp);
    if (t.empty()) return 0;
    if (int rc = proption()) return rc;
    if (gettok(prsestd)[0] != '\0') return error(198);
    return 0;
}

// The listed objects, each once, in the order first listed.
std::vector<mobjdf*> kova_uniq(const std::vector<mobjdf*>& items) {
    // Objects are compared by address, not by name, so a matrix and a function that share a name
    // both stay.
    std::vector<mobjdf*> out;
    for (mobjdf* o : items)
        if (std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
    return out;
}

namespace {

// ---------------------------------------------------------------- drop

int kova_drop() {
    // All or nothing: the objects in use are all reported before 310 is returned, and removal
    // starts only when there are none. A break during the report also drops nothing.
    mparsedf list;
    list.needname = 1;
    if (int rc = mparseinit(&list)) return rc;
    if (int rc = mparse(&list)) return rc;
    if (int rc = chkopt()) return rc;
    // An object named twice is dropped once.
    const std::vector<mobjdf*> objs = kova_uniq(list.items);
    bool inuse = false;
    for (mobjdf* o : objs) {
        if (!kova_inuse(o)) continue;
        inuse = true;
        kova_errline(std::string(o->name) + (mo_isfcn(o) ? "()" : "") + " in use\n", 0);
        if (const int b = breakpending()) return b;
    }
    if (inuse) return kova_errline("(nothing dropped)\n", 310);
    for (mobjdf* o : objs) m_rmobject(o);
    return 0;
}

// ---------------------------------------------------------------- describe

std::string mattype(const mobjdf* m) {
    // A level of -1 marks a global matrix; any other gets "local". The scalar test comes first,
    // since a 1 by 1 matrix would also pass as a row vector. A 0 by 0 one is a plain matrix.
    std::string t = m->level != -1 ? "local " : "";
    t += mateltypestr(m->eltype);
    t += m->rows == 1 && m->cols == 1 ? " scalar" : m->rows == 1 ? " rowvector" : m->cols == 1 ? " colvector" : " matrix";
    return t;
}

// A vector shows its one length, so 1 by 5 and 5 by 1 both give [5] and the type column tells them
// apart; 2 by 3 gives [2,3] and a scalar nothing.
std::string extent(const mobjdf* m) {
    char buf[40];
    if (m->rows == 1 && m->cols == 1) return "";
    if (m->rows == 1) std::snprintf(buf, sizeof buf, "[%d]", m->cols);
    else if (m->cols == 1) std::snprintf(buf, sizeof buf, "[%d]", m->rows);
    else std::snprintf(buf, sizeof buf, "[%d,%d]", m->rows, m->cols);
    return buf;
}

}  // namespace

// For a function, cols holds the element code of the result and org its organisation. The code -1
// of a struct definition is passed on as 255, and an organisation outside 0 to 4 reads as
// "matrix". Void returns early, having no element type to show.
std::string kova_fcntype(int cols, int org, bool autoloaded) {
    std::string t = autoloaded ? "auto " : "";
    if (org == kOrgVoid) return t + "void";
    static const char* const orgs[] = {"matrix", "scalar", "vector", "rowvector", "colvector"};
    t += fcneltypestr(cols < 0 ? 255 : cols);
    t += ' ';
    t += org >= 0 && org <= 4 ? orgs[org] : "matrix";
    return t;
}

// Both titles have 7 characters and follow 6 blanks, which makes the 13 of the size column in
// kova_describe_line; "type" and 24 blanks make its 28.
void kova_describe_head(bool linkcount) {
    kova_out(1, std::string("\n      ") + (linkcount ? "linkcnt" : "# bytes") + "   type" + std::string(24, ' ') +
                    "name and extent\n");
    kova_rule();
}

// Sets the level as kova_out does, but the text goes to spouttml because it is a directive, not
// plain text.
void kova_rule() {
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    spout_setcoloroflev();
    spouttml("{hline 79}\n");
}

int kova_describe_line(const std::string& size, const std::string& type, const std::string& name,
                       const std::string& ext) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%13s", size.c_str());
    kova_out(0, buf);
    // A type of 11 characters gets 17 blanks; one of 28 or more still gets one, so that it does
    // not run into the name.
    kova_out(1, "   " + type + std::string(type.size() < 28 ? 28 - type.size() : 1, ' '));
    kova_out(0, name);
    kova_out(1, ext + "\n");
    // A pending break is handed back after each line, which lets the callers stop a long table.
    return breakpending();
}

namespace {

int kova_describe() {
    // The place is remembered because testing for "using" consumes the word; settok goes back so
    // that mparse sees the list from its start. A list therefore cannot begin with an object
    // called using.
    char* at = wheretok();
    if (std::strcmp(gettok(prsenp), "using") == 0) return kova_describe_using();
    settok(at);
    mparsedf list;
    if (int rc = mparseinit(&list)) return rc;
    if (int rc = mparse(&list)) return rc;
    const int detail = findopt("detail", 6, 0);
    const int all = findopt("all", 1, 0);
    const int linkcount = findopt("linkcount", 4, 0);
    if (int rc = chkopt()) return rc;
    std::vector<mobjdf*> fcns, mats;
    for (mobjdf* o : kova_uniq(list.items)) {
        if (!mo_isfcn(o)) mats.push_back(o);
        else if (all || !o->vkind) fcns.push_back(o);
    }
    const auto byname = [](const mobjdf* a, const mobjdf* b) { return std::strcmp(a->name, b->name) < 0; };
    std::sort(fcns.begin(), fcns.end(), byname);
    std::sort(mats.begin(), mats.end(), byname);
    kova_describe_head(linkcount != 0);
    const auto size = [&](const mobjdf* o) {
        return linkcount ? std::to_string(o->refcount) : kova_commas(m_objsize(o));
    };
    // Functions come first, then matrices, each group sorted by name. A break ends the command
    // without the closing rule.
    for (const mobjdf* f : fcns)
        if (const int b = kova_describe_line(size(f), kova_fcntype(f->cols, f->eltype, f->vkind != 0), f->name, "()")) return b;
    for (const mobjdf* m : mats)
        if (const int b = kova_describe_line(size(m), mattype(m), m->name, extent(m))) return b;
    kova_rule();
    if (detail) {
        // mo_rpt fills three pairs of total and free, in the order of the labels: row k uses
        // rec[2k] and rec[2k + 1], so "keys" reads rec[4] and rec[5].
        std::int32_t rec[6];
        mo_rpt(rec);
        char buf[80];
        const char* labels[] = {"bytes:  ", "sclrs:  ", "keys:   "};
        for (int k = 0; k < 3; ++k) {
            std::snprintf(buf, sizeof buf, "%sttl = %10d free = %10d\n", labels[k], rec[2 * k], rec[2 * k + 1]);
            kova_out(1, buf);
        }
    }
    return 0;
}

// ---------------------------------------------------------------- rename

// A name, optionally followed by "()" (allowed when fcnok; *fcn tells).
int getname(std::string* name, bool* fcn, bool fcnok) {
    const std::string t = gettok(prsestd);
    if (t.empty()) return experr(nullptr, 0, "name", 0);
    if (int rc = chkname(t.c_str(), 1)) return rc;
    *name = t;
    *fcn = false;
    // Without fcnok a "(" is left on the line, where the caller's test for the end of the command
    // refuses it.
    if (gettok_next_char() == '(' && fcnok) {
        gettok(prsestd);
        if (std::strcmp(gettok(prsestd), ")") != 0) return experr(tokstate.token, 0, "')'", 0);
        *fcn = true;
    }
    return 0;
}

// All checks come before the first change, so a refused rename leaves the object as it was.
int kova_rename() {
    std::string oldn, newn;
    bool fcn, newfcn;
    if (int rc = getname(&oldn, &fcn, true)) return rc;
    // The new name may carry "()" only if the old one did. The old name alone decides what is
    // renamed: "f() g" and "f() g()" do the same.
    if (int rc = getname(&newn, &newfcn, fcn)) return rc;
    if (const char* t = gettok(prsestd); t[0] != '\0') return experr(t, 0, "nothing", 0);
    const char* paren = fcn ? "()" : "";
    mobjdf* obj = fcn ? mo_findfcn(oldn.c_str(), nullptr) : findglobalmat(oldn.c_str());
    if (!obj) return kova_errline(oldn + paren + " not found\n", 111);
    // This also catches a rename to the same name, which gives 110.
    if (fcn ? mo_findfcn(newn.c_str(), nullptr) != nullptr : findglobalmat(newn.c_str()) != nullptr)
        return kova_errline(newn + paren + " already exists\n", 110);
    if (kova_inuse(obj)) return kova_errline(oldn + paren + " in use\n", 310);
    if (fcn) {
        mo_renamefcn(obj, newn.c_str());
        // Clearing vkind makes an automatically loaded function an ordinary one: kova_discard no
        // longer drops it, and kova describe lists it without all.
        obj->vkind = 0;
    } else {
        // The name is cut to the size of its field, and dmrename is given the stored form, so both
        // places hold the same text.
        std::snprintf(obj->name, sizeof obj->name, "%s", newn.c_str());
        dmrename(obj, obj->name);
    }
    return 0;
}

}  // namespace

// kova_describe_using has no word of its own; it is reached through kova_describe.
void register_builtins_kova_objects(builtin_binder& b) {
    b.bind("kova_drop", kova_drop);
    b.bind("kova_describe", kova_describe);
    b.bind("kova_rename", kova_rename);
}

}  // namespace talvo
