// Characteristics and notes on the ground: the store of characteristics
// (named objects of the characteristic type under their owner's name) and
// the filter and finish that carry a using dataset's characteristics and
// notes through merge and append. They touch only the named-object store
// and the dataset record; the char command is engine/data/labels/char_cmd.cpp,
// the char extended macro function engine/lang/macro/macro_ext.cpp.
#include "engine/core/base/chars.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/statfn/numtext.h"

namespace talvo {

namespace {

// An object type passed to find_of and save_of lets the same code serve the live characteristics
// and the two held sets. During merge and append, charpreproc files each incoming text under the
// full name of the variable in memory, as a held characteristic or a held note, and charspostproc
// ends the operation by moving the held objects into the live store or discarding them. The
// finders return pointers into the stored objects, so saving the same owner and name again ends
// the use of an earlier pointer.
constexpr int kMaxNotes = 9999;

// Copies at most size - 1 characters of src and ends dest (size > 0).
void copyname(char* dest, const char* src, std::size_t size) {
    // The scan stops at size - 1, so src may be longer than dest or lack a NUL within that range:
    // with size 33, a 40-character name keeps its first 32.
    const std::size_t n = strnlen(src, size - 1);
    std::memmove(dest, src, n);
    dest[n] = '\0';
}

bool same(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// Walks the objects that carry the owner's name and compares the characteristic name inside each.
// The length is zeroed first, so a caller reads 0 on every path that finds nothing.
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
    // The name is cut before the lookup, so a 40-character name replaces the entry stored under
    // its first 32 characters. The copy also stays usable if name points into the object about to
    // be removed.
    char nm[kCharNameMax + 1];
    copyname(nm, name, sizeof nm);
    dmrm(find_of(type, owner, nm, nullptr));
    if (text == nullptr || text[0] == '\0') return 0;
    const std::size_t len = strnlen(text, kCharTextMax);
    // The stored length counts the NUL but not the header: "abc" is recorded as 4 in an object of
    // 33 + 4 = 37 bytes. The readers copy by that length.
    void* p = dmadd(owner, type, static_cast<int>(len + 1), sizeof(chardf) + len + 1);
    if (p == nullptr) return 950;
    auto* c = static_cast<chardf*>(p);
    // Clearing the whole field supplies the NUL that the next copy leaves out.
    std::memset(c->name, 0, sizeof c->name);
    std::memcpy(c->name, nm, std::strlen(nm));
    char* dest = charcontents(c);
    std::memcpy(dest, text, len);
    dest[len] = '\0';
    return 0;
}

// Every object of type named owner.
std::vector<void*> objects_of(int type, const char* owner) {
    // The pointers are gathered before a caller removes anything, because dmnamenext steps from
    // the current object and a removed one could not be stepped from.
    std::vector<void*> out;
    for (void* p = dmfind0(owner, type); p != nullptr; p = dmnamenext(p, type)) out.push_back(p);
    return out;
}

// note<k> with 0 <= k <= 9999: k, else -1.
int notenumber(const char* name) {
    if (std::strncmp(name, "note", 4) != 0) return -1;
    int k = 0;
    // note0, the count, passes as a note here, so it is held together with the numbered notes;
    // "note12" gives 12 and "note10000" gives -1.
    if (cnvstoi(name + 4, &k) != 0 || k < 0 || k > kMaxNotes) return -1;
    return k;
}

// The variable of the dataset in memory that a using owner names: exact,
// or a unique abbreviation when abbreviations are on. 0 when none.
std::int32_t memory_owner(const char* owner) {
    // An exact match wins before abbreviations are tried, so owner "x" finds x even when x1
    // exists.
    if (const std::int32_t v = sysfindvar(owner); v != 0) return v;
    if (!datastate.talvo_varabbrev) return 0;
    std::int32_t hit = 0;
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
        if (!strhit(owner, dataset.varlist[v - 1])) continue;
        // A second match makes the abbreviation ambiguous: "pr" with both price and profit in
        // memory names neither.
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
    // Without a held note0 there is no count to loop to, so nothing is merged; charspostproc still
    // removes whatever is held for the owner.
    if (h0 == nullptr) return 0;
    int n = 0;
    if (cnvstoi(charcontents(h0), &n) != 0 || n <= 0) return 0;
    n = std::min(n, kMaxNotes);
    int m = 0;
    if (const char* p = stcharptr(owner, "note0"); p != nullptr)
        if (cnvstoi(p, &m) != 0 || m < 0 || m > kMaxNotes) return 0;
    // New notes are numbered on from the master's m. With m = 2 and three held notes of which the
    // second repeats a master note, the others become note3 and note4, and note0 is set to 4.
    int count = m;
    char nm[kCharNameMax + 1];
    for (int i = 1; i <= n; ++i) {
        std::snprintf(nm, sizeof nm, "note%d", i);
        chardf* h = find_of(kDmHeldNotes, owner, nm, nullptr);
        if (h == nullptr) continue;
        // Only the m notes present at the start are compared, so two equal notes from the using
        // dataset are both added if the master has neither.
        if (noteuniq(owner, charcontents(h), m)) {
            // nm can be reused for the new name because h has already been found.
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

}  // namespace

// ---------------------------------------------------------------------------
// the store

chardf* charfind(const char* owner, const char* name, int* length) { return find_of(kDmChar, owner, name, length); }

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
    // The stored length includes the NUL, so this copy ends the string as well. There is no size
    // check: buf must hold the longest contents, 67784 bytes.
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
    // With size 5, "abcdefg" copies five bytes and the last is then overwritten, leaving "abcd";
    // "ab" arrives with its own NUL.
    std::memcpy(buf, charcontents(c), std::min(size, static_cast<std::size_t>(len)));
    buf[size - 1] = '\0';
}

int charsave(const char* owner, const char* name, const char* text) { return save_of(kDmChar, owner, name, text); }

chardf* charnext(chardf* prev, const char* owner, char* outowner, char* outname, char* contents) {
    void* p = nullptr;
    if (owner != nullptr) {
        // Once prev is given, the owner's text is not read; it only selects the walk by name. Prev
        // must still be in the store, so a loop that deletes has to fetch the next object first.
        p = prev ? dmnamenext(prev, kDmChar) : dmfind0(owner, kDmChar);
    } else {
        p = dmnext(prev, nullptr, kDmChar, nullptr);
    }
    if (p == nullptr) return nullptr;
    auto* c = static_cast<chardf*>(p);
    if (outowner) copyname(outowner, dm_name(p), kDmNameField);
    if (outname) copyname(outname, c->name, sizeof c->name);
    if (contents) std::memcpy(contents, charcontents(c), static_cast<std::size_t>(dm_length(p)));
    return c;
}

const char* charnextptr(const char* prevcontents, const char* owner, char* outowner, char* outname) {
    // The contents start directly after the header, so stepping back by its size recovers the
    // object. The pointer must therefore be the start of the contents, as an earlier call returned
    // it.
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
// merge and append

int charpreproc(const char* owner, const char* name, const char* text, int keepnotes) {
    // The held object takes the full name from memory, so a using owner "pri" that abbreviates
    // price is filed under price and needs no second lookup at the end.
    std::string own = kCharDta;
    if (!same(owner, kCharDta)) {
        const std::int32_t v = memory_owner(owner);
        if (v == 0) return 0;
        own = dataset.varlist[v - 1];
    }
    int type = kDmHeldChars;
    if (notenumber(name) >= 0) {
        // Notes are not checked against the master here, since equal numbers are expected;
        // postprocnote renumbers them.
        if (!keepnotes) return 0;
        type = kDmHeldNotes;
    } else if (charfind(own.c_str(), name, nullptr) != nullptr) {
        // The master's characteristic wins over one of the same name from the using dataset.
        return 0;
    }
    return save_of(type, own.c_str(), name, text);
}

int charspostproc(int failed, int keepnotes) {
    // Nothing held has reached the live store yet, so discarding both sets leaves the master's
    // characteristics as they were.
    if (failed) {
        dmzap(kDmHeldNotes);
        dmzap(kDmHeldChars);
        return 0;
    }
    int rc = 0;
    char owner[kDmNameField];
    // Each pass starts again from the first held object, and the loop ends because every pass
    // removes one. The save comes before the removal because the name and text lie inside the
    // object.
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
        // Whatever postprocnote left behind, including after an early return, has to go here;
        // otherwise dmnext would find the same owner again and the loop would not end.
        for (void* q : objects_of(kDmHeldNotes, owner)) dmrm(q);
    }
    return rc;
}

}  // namespace talvo
