// Characteristics and notes: the store of characteristics (named objects of
// the characteristic type under their owner's name), the char command and
// extended macro function, the filter and finish that carry a using
// dataset's characteristics and notes through merge and append, and the
// registration of the handlers of time-series operators and characteristics.
#include "engine/core/base/chars.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/lang/varlist.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

constexpr const char* kDta = "_dta";
constexpr int kMaxNotes = 9999;

bool same(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// --- one store type of chardf objects ----------------------------------------

chardf* find_of(int type, const char* owner, const char* name, int* length) {
    if (length) *length = 0;
    if (owner == nullptr || name == nullptr) return nullptr;
    for (void* p = dmfind0(owner, type); p != nullptr; p = dmnamenext(p, type)) {
        auto* c = static_cast<chardf*>(p);
        if (same(c->name, name)) {
            if (length) *length = dm_length(p);
            return c;
        }
    }
    return nullptr;
}

// Removes the (owner, name) object of type and, for a non-empty text,
// stores a new one. 0 or 950.
int save_of(int type, const char* owner, const char* name, const char* text) {
    char nm[kCharNameMax + 1];
    stccpy(nm, name, sizeof nm);
    dmrm(find_of(type, owner, nm, nullptr));
    if (text == nullptr || text[0] == '\0') return 0;
    const std::size_t len = strnlen(text, kCharTextMax);
    void* p = dmadd(owner, type, static_cast<int>(len + 1), sizeof(chardf) + len + 1);
    if (p == nullptr) return 950;
    auto* c = static_cast<chardf*>(p);
    std::memset(c->name, 0, sizeof c->name);
    std::memcpy(c->name, nm, std::strlen(nm));
    char* dest = charcontents(c);
    std::memcpy(dest, text, len);
    dest[len] = '\0';
    return 0;
}

// Every object of type named owner.
std::vector<void*> objects_of(int type, const char* owner) {
    std::vector<void*> out;
    for (void* p = dmfind0(owner, type); p != nullptr; p = dmnamenext(p, type)) out.push_back(p);
    return out;
}

// --- the command -----------------------------------------------------------------

int errline(const std::string& text, int rc) {
    spoutat(3, text.c_str());
    return rc;
}

enum class spec { full, all_of_owner, nothing };

// owner[name] at the tokenizer: the owner "_dta" or a variable (its full
// name), the name checked. emptyok admits "owner[]", nothingok an empty
// specification. 0 or a return code (reported).
int getcharspec(std::string& owner, std::string& name, spec& kind, bool emptyok, bool nothingok) {
    const std::string word = gettok(prsestd2);
    if (word.empty()) {
        if (!nothingok) return error(198);
        kind = spec::nothing;
        return 0;
    }
    if (word == kDta) {
        owner = kDta;
    } else {
        const int v = genfindvar(word.c_str());
        if (v < 0) return -v;
        owner = dataset.varlist[v - 1];
    }
    if (!same(gettok(prsestd), "[")) return error(198);
    const std::string t = gettok(prsestd);
    if (t == "]") {
        if (!emptyok) return error(198);
        kind = spec::all_of_owner;
        name.clear();
        return 0;
    }
    if (t.empty()) return error(198);
    if (const int rc = chkname(t.c_str(), 1); rc != 0) return rc;
    if (!same(gettok(prsestd), "]")) return error(198);
    name = t;
    kind = spec::full;
    return 0;
}

// Leading and trailing blanks off.
std::string trimmed(const char* p) {
    std::string s = p;
    const std::size_t a = s.find_first_not_of(' ');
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
    spec kind{};
    if (const int rc = getcharspec(owner, name, kind, false, false); rc != 0) return rc;
    std::string text = trimmed(wheretok());
    if (begins(text, "`\"")) {
        if (text.size() <= 2 || !ends(text, "\"'")) return error(198);
        text = text.substr(2, text.size() - 4);
    } else if (begins(text, "\"")) {
        if (text.size() <= 1 || !ends(text, "\"")) return error(198);
        text = text.substr(1, text.size() - 2);
    }
    if (text.size() > kCharTextMax) text.resize(kCharTextMax);
    return charsave(owner.c_str(), name.c_str(), text.c_str());
}

// One line of the listing. 0 or the break flag.
int printentry(const char* owner, const char* name, const char* contents) {
    const unsigned char old = outlevs.c_outlev;
    outlevs.c_outlev = 1;
    const std::string ab = abvar(owner, 12);
    const std::string head = "  " + ab + "[" + name + "]:";
    spout21(head.c_str());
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
    char o[kDmNameField], n[kDmNameField];
    for (const char* p = charnextptr(nullptr, owner, o, n); p != nullptr; p = charnextptr(p, owner, o, n))
        if (const int brk = printentry(owner, n, p); brk != 0) return brk;
    return 0;
}

int charlist() {
    std::string owner, name;
    spec kind{};
    if (const int rc = getcharspec(owner, name, kind, true, true); rc != 0) return rc;
    if (gettok(prsestd)[0] != '\0') return error(198);
    switch (kind) {
    case spec::full: {
        const char* p = stcharptr(owner.c_str(), name.c_str());
        return printentry(owner.c_str(), name.c_str(), p ? p : "");
    }
    case spec::all_of_owner: return listowner(owner.c_str());
    case spec::nothing:
        if (const int brk = listowner(kDta); brk != 0) return brk;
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
    if (from == to) return 0;
    const std::string fromname = dataset.varlist[from - 1], toname = dataset.varlist[to - 1];
    const std::vector<void*> moving = objects_of(kDmChar, fromname.c_str());
    for (void* p : moving) {
        const char* nm = static_cast<chardf*>(p)->name;
        chardf* there = find_of(kDmChar, toname.c_str(), nm, nullptr);
        if (there == nullptr) continue;
        if (!replace) return errline("characteristic " + toname + "[" + nm + "] already exists\n", 110);
        dmrm(there);
    }
    for (void* p : moving) dmrename(p, toname.c_str());
    return 0;
}

// note<k> with 0 <= k <= 9999: k, else -1.
int notenumber(const char* name) {
    if (std::strncmp(name, "note", 4) != 0) return -1;
    int k = 0;
    if (cnvstoi(name + 4, &k) != 0 || k < 0 || k > kMaxNotes) return -1;
    return k;
}

// The variable of the dataset in memory that a using owner names: exact,
// or a unique abbreviation when abbreviations are on. 0 when none.
std::int32_t memory_owner(const char* owner) {
    if (const std::int32_t v = sysfindvar(owner); v != 0) return v;
    if (!datastate.talvo_varabbrev) return 0;
    std::int32_t hit = 0;
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
        if (!strhit(owner, dataset.varlist[v - 1])) continue;
        if (hit != 0) return 0;
        hit = v;
    }
    return hit;
}

// A text among the master's notes 1 ... m: 0; otherwise 1.
int noteuniq(const char* owner, const char* text, int m) {
    char nm[kCharNameMax + 1];
    for (int i = 1; i <= m; ++i) {
        std::snprintf(nm, sizeof nm, "note%d", i);
        const char* p = stcharptr(owner, nm);
        if (p != nullptr && same(p, text)) return 0;
    }
    return 1;
}

// Merges the held notes of owner into the master's. 0 or 950.
int postprocnote(const char* owner) {
    chardf* h0 = find_of(kDmHeldNotes, owner, "note0", nullptr);
    if (h0 == nullptr) return 0;
    int n = 0;
    if (cnvstoi(charcontents(h0), &n) != 0 || n <= 0) return 0;
    n = std::min(n, kMaxNotes);
    int m = 0;
    if (const char* p = stcharptr(owner, "note0"); p != nullptr)
        if (cnvstoi(p, &m) != 0 || m < 0 || m > kMaxNotes) return 0;
    int count = m;
    char nm[kCharNameMax + 1];
    for (int i = 1; i <= n; ++i) {
        std::snprintf(nm, sizeof nm, "note%d", i);
        chardf* h = find_of(kDmHeldNotes, owner, nm, nullptr);
        if (h == nullptr) continue;
        if (noteuniq(owner, charcontents(h), m)) {
            std::snprintf(nm, sizeof nm, "note%d", count + 1);
            if (const int rc = charsave(owner, nm, charcontents(h)); rc != 0) return rc;
            ++count;
        }
        dmrm(h);
    }
    char num[16];
    std::snprintf(num, sizeof num, "%d", count);
    return charsave(owner, "note0", num);
}

void charload_hook(const char* owner, const char* name, char* dest) {
    charloadshort(owner, name, dest, static_cast<std::size_t>(curcmd.macrolen));
}

}  // namespace

// ---------------------------------------------------------------------------
// the store

chardf* charfind(const char* owner, const char* name, int* length) {
    return find_of(kDmChar, owner, name, length);
}

const char* stcharptr(const char* owner, const char* name) {
    const chardf* c = charfind(owner, name, nullptr);
    return c ? charcontents(c) : nullptr;
}

void charload(const char* owner, const char* name, char* buf) {
    int len = 0;
    const chardf* c = charfind(owner, name, &len);
    if (c == nullptr) {
        buf[0] = '\0';
        return;
    }
    std::memcpy(buf, charcontents(c), static_cast<std::size_t>(len));
}

void charloadshort(const char* owner, const char* name, char* buf, std::size_t size) {
    if (size == 0) return;
    int len = 0;
    const chardf* c = charfind(owner, name, &len);
    if (c == nullptr) {
        buf[0] = '\0';
        return;
    }
    std::memcpy(buf, charcontents(c), std::min(size, static_cast<std::size_t>(len)));
    buf[size - 1] = '\0';
}

int charsave(const char* owner, const char* name, const char* text) {
    return save_of(kDmChar, owner, name, text);
}

chardf* charnext(chardf* prev, const char* owner, char* outowner, char* outname, char* contents) {
    void* p = nullptr;
    if (owner != nullptr) {
        p = prev ? dmnamenext(prev, kDmChar) : dmfind0(owner, kDmChar);
    } else {
        p = dmnext(prev, nullptr, kDmChar, nullptr);
    }
    if (p == nullptr) return nullptr;
    auto* c = static_cast<chardf*>(p);
    if (outowner) stccpy(outowner, dm_name(p), kDmNameField);
    if (outname) stccpy(outname, c->name, sizeof c->name);
    if (contents) std::memcpy(contents, charcontents(c), static_cast<std::size_t>(dm_length(p)));
    return c;
}

const char* charnextptr(const char* prevcontents, const char* owner, char* outowner, char* outname) {
    chardf* prev = prevcontents ? reinterpret_cast<chardf*>(const_cast<char*>(prevcontents) - sizeof(chardf)) : nullptr;
    chardf* c = charnext(prev, owner, outowner, outname, nullptr);
    return c ? charcontents(c) : nullptr;
}

void charrm(const char* owner) {
    if (owner == nullptr) {
        dmzap(kDmChar);
        dmzap(kDmVarLabel);
        return;
    }
    for (void* p : objects_of(kDmChar, owner)) dmrm(p);
    dmrm(dmfind0(owner, kDmVarLabel));
}

// ---------------------------------------------------------------------------
// the command and the macro function

int charcmd() {
    tokposdf start;
    stattok(&start);
    const std::string first = gettok(prsestd2);
    tokposdf after;
    stattok(&after);
    const bool definition = !first.empty() && same(gettok(prsestd2), "[");
    if (definition) {
        resettok(&start);
        return chargen();
    }
    resettok(&after);
    const char* w = first.c_str();
    if (cmdcmp(w, "define", 2)) return chargen();
    if (cmdcmp(w, "dir", 2) || cmdcmp(w, "list", 1)) return charlist();
    if (cmdcmp(w, "rename", 3)) return charren();
    return error(198);
}

int charfcn(char* buf) {
    buf[0] = '\0';
    std::string owner, name;
    spec kind{};
    if (const int rc = getcharspec(owner, name, kind, true, false); rc != 0) return rc;
    const std::size_t limit = static_cast<std::size_t>(curcmd.macrolen);
    if (kind == spec::full) {
        charloadshort(owner.c_str(), name.c_str(), buf, limit);
        return 0;
    }
    std::string names;
    char o[kDmNameField], n[kDmNameField];
    for (const char* p = charnextptr(nullptr, owner.c_str(), o, n); p != nullptr;
         p = charnextptr(p, owner.c_str(), o, n)) {
        const std::size_t add = (names.empty() ? 0 : 1) + std::strlen(n);
        if (names.size() + add >= limit) break;
        if (!names.empty()) names += ' ';
        names += n;
    }
    std::memcpy(buf, names.c_str(), names.size() + 1);
    return 0;
}

// ---------------------------------------------------------------------------
// merge and append

int charpreproc(const char* owner, const char* name, const char* text, int keepnotes) {
    std::string own = kDta;
    if (!same(owner, kDta)) {
        const std::int32_t v = memory_owner(owner);
        if (v == 0) return 0;
        own = dataset.varlist[v - 1];
    }
    int type = kDmHeldChars;
    if (notenumber(name) >= 0) {
        if (!keepnotes) return 0;
        type = kDmHeldNotes;
    } else if (charfind(own.c_str(), name, nullptr) != nullptr) {
        return 0;
    }
    return save_of(type, own.c_str(), name, text);
}

int charspostproc(int failed, int keepnotes) {
    if (failed) {
        dmzap(kDmHeldNotes);
        dmzap(kDmHeldChars);
        return 0;
    }
    int rc = 0;
    char owner[kDmNameField];
    while (void* p = dmnext(nullptr, owner, kDmHeldChars, nullptr)) {
        const auto* c = static_cast<chardf*>(p);
        if (const int r = charsave(owner, c->name, charcontents(c)); r != 0 && rc == 0) rc = r;
        dmrm(p);
    }
    if (!keepnotes) {
        dmzap(kDmHeldNotes);
        return rc;
    }
    while (dmnext(nullptr, owner, kDmHeldNotes, nullptr) != nullptr) {
        if (const int r = postprocnote(owner); r != 0 && rc == 0) rc = r;
        for (void* q : objects_of(kDmHeldNotes, owner)) dmrm(q);
    }
    return rc;
}

// ---------------------------------------------------------------------------

void register_builtins_tslabchar(builtin_binder& b) {
    b.bind("charcmd", charcmd);
    macrohooks().charload = charload_hook;
}

}  // namespace talvo
