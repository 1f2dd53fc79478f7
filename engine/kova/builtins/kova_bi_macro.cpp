// Kova built-ins that read and set the host's macros: tv_local and
// tv_global (global macros, r(), e() and s() macros, c() strings and
// characteristics); with the name designator parser shared by the host
// object built-ins.
#include <cstring>
#include <string>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/base/cmdhooks.h"
#include "engine/core/base/chars.h"
#include "engine/kova/builtins/kova_bidata.h"
#include "engine/kova/builtins/kova_bihost.h"
#include "engine/lang/lexical.h"

namespace talvo {

using namespace kovabi;

namespace kovabi {

namespace {

// A name of 1 to 32 characters into dest.
bool setname(char* dest, const char* p, std::size_t len) {
    // dest needs 33 bytes, 32 for the name and one for the terminator. On failure it is left
    // untouched.
    if (len == 0 || len > 32) return false;
    std::memcpy(dest, p, len);
    dest[len] = '\0';
    return true;
}

// A syntax failure: the name check's message for the text as typed.
bool badtext(const char* text) {
    // The result of chkname is ignored and true returned regardless, so a caller can write return
    // badtext(text) for each syntax failure, even one that chkname itself would accept.
    chkname(text, 1);
    return true;
}

}  // namespace

// Parses name[charname] with blanks allowed around each part, so " price [ note1 ] " gives price
// and note1. Returns true on failure; kind is set only once everything has passed.
bool setidinfochar(idinfodf* d, const char* text) {
    const char* p = text;
    while (*p == ' ') ++p;
    const char* o = p;
    while (*p && *p != '[' && *p != ' ') ++p;
    if (!setname(d->name, o, static_cast<std::size_t>(p - o))) return badtext(text);
    while (*p == ' ') ++p;
    // The name ended at a blank or at '[', so two words before the bracket, as in "a b[c]", fail
    // here.
    if (*p != '[') return badtext(text);
    ++p;
    while (*p == ' ') ++p;
    const char* c = p;
    while (*p && *p != ']' && *p != ' ') ++p;
    if (!setname(d->charname, c, static_cast<std::size_t>(p - c))) return badtext(text);
    while (*p == ' ') ++p;
    if (*p != ']') return badtext(text);
    ++p;
    while (*p == ' ') ++p;
    // Nothing but blanks may follow the closing bracket.
    if (*p) return badtext(text);
    if (chkname(d->name, 1) || chkname(d->charname, 1)) return true;
    // The owner must be _dta or a variable that stu_varindex finds; a well-formed name of an
    // unknown variable is a failure too.
    if (std::strcmp(d->name, "_dta") != 0 && stu_varindex(d->name, false, false) < 1) return true;
    d->kind = kIdChar;
    return false;
}

// Returns true on failure, like setidinfochar. *d is reset first, so no field survives from an
// earlier parse.
bool setidinfo(idinfodf* d, const char* text) {
    *d = idinfodf{};
    // A '[' anywhere in the text selects the characteristic form, before any look at r(), e(), s()
    // or c().
    if (std::strchr(text, '[')) return setidinfochar(d, text);
    const char* p = text;
    while (*p == ' ') ++p;
    if (!*p) return badtext(text);
    const char* end = p + std::strlen(p);
    while (end > p && end[-1] == ' ') --end;
    int kind = kIdGlobal;
    const char* name = p;
    // p[0] is not the terminator at this point, so p[1] can be read even for a one-character name.
    if (p[1] == '(') {
        switch (p[0]) {
        case 'r': kind = kIdR; break;
        case 'e': kind = kIdE; break;
        case 's': kind = kIdS; break;
        case 'c': kind = kIdC; break;
        default: return badtext(text);
        }
        name = p + 2;
        // The text must end in ')' and hold something between the parentheses, so "r()" fails. For
        // "r(mean )" the bracket and then the trailing blank are dropped, leaving mean.
        if (end[-1] != ')' || end - 1 == name) return badtext(text);
        --end;
        while (end > name && end[-1] == ' ') --end;
    }
    if (!setname(d->name, name, static_cast<std::size_t>(end - name))) return badtext(text);
    if (chkname(d->name, 1)) return true;
    // e(sample) is well formed but refused here, so getid turns it into 3300 for reads and puts
    // alike.
    if (kind == kIdE && std::strcmp(d->name, "sample") == 0) return true;
    d->kind = kind;
    return false;
}

// c() values cannot be put at all, s() only as macros, and e(b), e(V) and e(sample) not even as
// macros.
bool notputable(int use, const idinfodf& d) {
    const bool bad = (d.kind == kIdE && (std::strcmp(d.name, "b") == 0 || std::strcmp(d.name, "V") == 0 ||
                                         std::strcmp(d.name, "sample") == 0)) ||
                     d.kind == kIdC || (use != kPutMacro && d.kind == kIdS);
    return bad && fail(3300);
}

std::string argtext(const mobjdf* m) {
    // The string is built from the stored length and keeps embedded zero bytes; callers that pass
    // c_str() on see the text only up to the first one.
    const strel s(m, 0);
    return std::string(s.text, static_cast<std::size_t>(s.len));
}

// A parse failure becomes error 3300. True means the caller must return without a result.
bool getid(const mobjdf* m, idinfodf* d) { return setidinfo(d, argtext(m).c_str()) && fail(3300); }

}  // namespace kovabi

namespace {

// The contents cut to at most max characters (the argument stays whole).
std::string cut(const mobjdf* m, std::size_t max) {
    std::string s = argtext(m);
    // The limit counts bytes, and longer text is shortened without an error.
    if (s.size() > max) s.resize(max);
    return s;
}

// A store failure of the host (950, reported there) ends the built-in.
bool stored(int rc) { return rc == 0 || fail(3900); }

void bitv_getlocal(int n) {
    const std::string name = argtext(arg(n, 0));
    const char* text = "";
    // Locals are stored under a leading underscore, so i is looked up as _i. With a limit of 32
    // characters for the stored name, 31 are left for the name itself.
    if (!name.empty() && name.size() <= 31) {
        const char* t = macptr(("_" + name).c_str());
        if (t) text = t;
    }
    // An empty, overlong or undefined name gives "" and no error.
    resultstr(n, text);
}

void bitv_putlocal(int n) {
    const mobjdf* c = arg(n, 1);
    if (notarray(c) || strarg(c) || not1x1(c)) return;
    char stored_name[33];
    // chklmname fills stored_name with the name that macresave then uses; a nonzero return means
    // the name is unusable and nothing is stored.
    if (chklmname(stored_name, argtext(arg(n, 0)).c_str())) {
        xrcstate.m_xrc = 3300;
        return;
    }
    if (!stored(macresave(stored_name, cut(c, static_cast<std::size_t>(curcmd.macrolen)).c_str()))) return;
    resultvoid(n);
}

void bitv_local(int n) { getorput(n, "tv_local()", bitv_getlocal, bitv_putlocal); }

void bitv_getglobal(int n) {
    idinfodf d;
    if (getid(arg(n, 0), &d)) return;
    std::string text;
    switch (d.kind) {
    case kIdGlobal:
        if (const char* t = macptr(d.name)) text = t;
        break;
    case kIdR:
    case kIdE:
    case kIdS: {
        const int found = d.kind == kIdR ? retval_find(d.name)
                          : d.kind == kIdE ? estval_find(d.name)
                                           : sretval_find(d.name);
        // retval_get_strptr serves all three families and takes no name, so it must directly
        // follow the lookup. A result found as something other than a macro leaves the text empty.
        if (found == kFoundMacro)
            if (const char* t = retval_get_strptr()) text = t;
        break;
    }
    case kIdC: {
        const char* s = nullptr;
        double x = 0.0;
        // Only return code 2 with a non-null s yields text. x must be passed but is not read, so
        // other outcomes give "".
        if (cmdloophooks().cfcn(d.name, &s, &x) == 2 && s) text = s;
        break;
    }
    case kIdChar:
        if (const char* t = stcharptr(d.name, d.charname)) text = t;
        break;
    }
    resultstr(n, text.c_str());
}

void bitv_putglobal(int n) {
    const mobjdf* c = arg(n, 1);
    if (notstr1(c)) return;
    idinfodf d;
    // Name and permission are settled before the switch, so a refused put erases nothing.
    if (getid(arg(n, 0), &d) || notputable(kPutMacro, d)) return;
    // Characteristics have their own fixed limit; the others follow the macro length currently in
    // curcmd.
    const std::string text = cut(c, d.kind == kIdChar ? std::size_t{67784} : static_cast<std::size_t>(curcmd.macrolen));
    int rc = 0;
    // kIdC needs no case, since notputable has already refused it.
    switch (d.kind) {
    case kIdGlobal: rc = macresave(d.name, text.c_str()); break;
    // The old r() entry is erased first, and e() does the same, so the new macro does not sit
    // beside an older result of that name.
    case kIdR:
        retval_erase(d.name);
        rc = retval_set_local(d.name, text.c_str());
        break;
    case kIdE:
        estval_erase(d.name);
        rc = estval_set_local(d.name, text.c_str());
        break;
    case kIdS: rc = sretval_reset_local(d.name, text.c_str()); break;
    case kIdChar: rc = charsave(d.name, d.charname, text.c_str()); break;
    }
    if (!stored(rc)) return;
    resultvoid(n);
}

void bitv_global(int n) { getorput(n, "tv_global()", bitv_getglobal, bitv_putglobal); }

}  // namespace

void kova_bi_macro_install() {
    cbilist[58] = bitv_local;
    cbilist[59] = bitv_global;
}

}  // namespace talvo
