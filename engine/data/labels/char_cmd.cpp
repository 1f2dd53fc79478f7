// The char command: define (also "owner[name] text"), list and rename
// characteristics, over the store of engine/core/base/chars.h and the
// reference parse of engine/lang/macro/macro_ext.h; its registration installs
// the characteristic hook of macro expansion.
#include "engine/data/labels/char_cmd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/chars.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/lang/macro/macro_ext.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/lang/varlist.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Parses the char command and carries it out on the characteristic store. charcmd looks at the
// first two tokens to choose a handler and sets the tokenizer back to where that handler starts
// reading; chargen, charlist or charren then parses the rest of the line itself. Return codes and
// the break flag of the listing travel up the same way, as a nonzero int that stops the work.
// charload_hook opens the same store to macro expansion once the registration has installed it.
bool same(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// Every characteristic of owner.
std::vector<void*> objects_of(const char* owner) {
    std::vector<void*> out;
    for (void* p = dmfind0(owner, kDmChar); p != nullptr; p = dmnamenext(p, kDmChar)) out.push_back(p);
    return out;
}

// --- the command -----------------------------------------------------------------

int errline(const std::string& text, int rc) {
    spoutat(3, text.c_str());
    return rc;
}

// Leading and trailing blanks off.
std::string trimmed(const char* p) {
    std::string s = p;
    const std::size_t a = s.find_first_not_of(' ');
    // A text of blanks alone must leave here: a would be npos, and substr throws when it starts
    // past the end.
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

bool begins(const std::string& s, const char* head) { return s.compare(0, std::strlen(head), head) == 0; }
bool ends(const std::string& s, const char* tail) {
    const std::size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// define: owner[name] and the rest of the line as the text.
int chargen() {
    std::string owner, name;
    charspec kind{};
    if (const int rc = getcharspec(owner, name, kind, false, false); rc != 0) return rc;
    std::string text = trimmed(wheretok());
    // The compound form is tested first and loses two characters at either end, the plain form
    // one. Only the outer pair goes, so quotes inside the text are kept. A lone double quote has
    // size 1 and is refused with 198, as is a text whose closing quote is missing.
    if (begins(text, "`\"")) {
        if (text.size() <= 2 || !ends(text, "\"'")) return error(198);
        text = text.substr(2, text.size() - 4);
    } else if (begins(text, "\"")) {
        if (text.size() <= 1 || !ends(text, "\"")) return error(198);
        text = text.substr(1, text.size() - 2);
    }
    // A longer text is cut without a message.
    if (text.size() > kCharTextMax) text.resize(kCharTextMax);
    return charsave(owner.c_str(), name.c_str(), text.c_str());
}

// One line of the listing. 0 or the break flag.
int printentry(const char* owner, const char* name, const char* contents) {
    // The output level is switched between 1 for the heading and 0 for the contents, so the
    // caller's level is saved here and put back after the line has ended.
    const unsigned char old = outlevs.c_outlev;
    outlevs.c_outlev = 1;
    const std::string ab = abvar(owner, 12);
    const std::string head = "  " + ab + "[" + name + "]:";
    spout21(head.c_str());
    // D is the heading's width without its two leading blanks. For price[note1] it is 5 + 5 + 3 =
    // 13, so 15 spaces follow and the contents start after 2 + 13 + 15 = 30 columns. A heading
    // with D over 27 gets its own line, and the contents are indented by the same 30.
    const std::size_t D = ab.size() + std::strlen(name) + 3;
    char sp[32];
    if (D <= 27) {
        std::snprintf(sp, sizeof sp, "{space %d}", static_cast<int>(28 - D));
    } else {
        newline();
        std::snprintf(sp, sizeof sp, "{space 30}");
    }
    spouttml(sp);
    const std::size_t W = static_cast<std::size_t>(std::clamp(outpage.talvo_linewidth - 31, 20, 250));
    outlevs.c_outlev = 0;
    // With a line width of 80, W is 49: a text of 48 bytes is printed whole, while one of 49 or
    // more shows its first 47 bytes and two dots, which again makes 49.
    if (std::strlen(contents) < W) {
        spout21(contents);
    } else {
        const std::string cut(contents, W - 2);
        spout21(cut.c_str());
        outlevs.c_outlev = 1;
        spout21("..");
    }
    const int brk = newline();
    outlevs.c_outlev = old;
    return brk;
}

int listowner(const char* owner) {
    // The pointer returned by charnextptr is both the text to print and the cursor for the next
    // call; n receives the characteristic's name on the way.
    char o[kDmNameField], n[kDmNameField];
    for (const char* p = charnextptr(nullptr, owner, o, n); p != nullptr; p = charnextptr(p, owner, o, n))
        if (const int brk = printentry(owner, n, p); brk != 0) return brk;
    return 0;
}

int charlist() {
    std::string owner, name;
    charspec kind{};
    if (const int rc = getcharspec(owner, name, kind, true, true); rc != 0) return rc;
    if (gettok(prsestd)[0] != '\0') return error(198);
    switch (kind) {
    case charspec::full: {
        // A characteristic that does not exist is listed with empty contents and is no error.
        const char* p = stcharptr(owner.c_str(), name.c_str());
        return printentry(owner.c_str(), name.c_str(), p ? p : "");
    }
    case charspec::all_of_owner: return listowner(owner.c_str());
    case charspec::nothing:
        // With nothing named, the entries under kCharDta come first, then those of the variables
        // in dataset order.
        if (const int brk = listowner(kCharDta); brk != 0) return brk;
        for (std::int32_t v = 1; v <= dataset.nvar; ++v)
            if (const int brk = listowner(dataset.varlist[v - 1]); brk != 0) return brk;
        return 0;
    }
    return 0;
}

int charren() {
    if (const int rc = parse({.opable = perm_allowed}); rc != 0) return rc;
    const int replace = findopt("replace", 7, 0);
    if (const int rc = chkopt(); rc != 0) return rc;
    const std::int32_t n = vlist.vrange ? vlist.lnvar : 0;
    if (n < 2) return error(102);
    if (n > 2) return error(103);
    const std::int32_t from = vlist.varlist_vr[0], to = vlist.varlist_vr[1];
    // This must come before the clash test: with one variable on both sides each characteristic
    // would clash with itself, and replace would delete it.
    if (from == to) return 0;
    const std::string fromname = dataset.varlist[from - 1], toname = dataset.varlist[to - 1];
    // The objects are gathered before any change, because dmrename takes them out from under the
    // owner name that the walk in objects_of follows.
    const std::vector<void*> moving = objects_of(fromname.c_str());
    for (void* p : moving) {
        const char* nm = static_cast<chardf*>(p)->name;
        chardf* there = charfind(toname.c_str(), nm, nullptr);
        if (there == nullptr) continue;
        // Without replace nothing has been removed or renamed yet at this point, so a clash leaves
        // both variables as they were.
        if (!replace) return errline("characteristic " + toname + "[" + nm + "] already exists\n", 110);
        dmrm(there);
    }
    for (void* p : moving) dmrename(p, toname.c_str());
    return 0;
}

void charload_hook(const char* owner, const char* name, char* dest) {
    charloadshort(owner, name, dest, static_cast<std::size_t>(curcmd.macrolen));
}

}  // namespace

// ---------------------------------------------------------------------------
// the command

int charcmd() {
    tokposdf start;
    stattok(&start);
    const std::string first = gettok(prsestd2);
    tokposdf after;
    stattok(&after);
    // A bracket as second token makes the line a definition whatever the first word is, so list[x]
    // text defines a characteristic of list and does not start a listing.
    const bool definition = !first.empty() && same(gettok(prsestd2), "[");
    if (definition) {
        resettok(&start);
        return chargen();
    }
    // Gives back the token read only to look for the bracket; it belongs to the subcommand's
    // arguments.
    resettok(&after);
    const char* w = first.c_str();
    if (cmdcmp(w, "define", 2)) return chargen();
    if (cmdcmp(w, "dir", 2) || cmdcmp(w, "list", 1)) return charlist();
    if (cmdcmp(w, "rename", 3)) return charren();
    return error(198);
}

// ---------------------------------------------------------------------------

void register_builtins_tslabchar(builtin_binder& b) {
    b.bind("charcmd", charcmd);
    macrohooks().charload = charload_hook;
}

}  // namespace talvo
