// What the host-object built-ins share (macros, scalars, matrices and their
// stripes): the name designator by which Kova code names a host object, its
// parser and the rule of which objects may be written.
#pragma once
#include <string>

#include "engine/kova/builtins/kova_bicheck.h"

namespace talvo::kovabi {

// Kinds of a designator.
inline constexpr int kIdGlobal = 1;  // a plain name
inline constexpr int kIdR = 2;       // r(name)
inline constexpr int kIdE = 3;       // e(name)
inline constexpr int kIdS = 4;       // s(name)
inline constexpr int kIdC = 5;       // c(name)
inline constexpr int kIdChar = 6;    // owner[charname]

struct idinfodf {
    int kind = 0;
    char name[33] = {};      // the name, or the owner of a characteristic
    char charname[33] = {};  // kind 6 only
};

// Parses a designator text; true on failure, after the name check's message
// where the text is not a valid name.
bool setidinfo(idinfodf* d, const char* text);
// The characteristic form owner[charname]; true on failure.
bool setidinfochar(idinfodf* d, const char* text);

// Uses of notputable.
inline constexpr int kPutMacro = 0;
inline constexpr int kPutScalar = 1;
inline constexpr int kPutMatrix = 2;
// True (with 3300) when the object may not be written: e(b), e(V),
// e(sample), every c() value, and s() for scalars and matrices.
bool notputable(int use, const idinfodf& d);

// The text of a 1 by 1 string argument (read through the view when it is one).
std::string argtext(const mobjdf* m);
// A string 1 by 1 argument: 3102, 3103, 3254, 3204.
inline bool notstr1(const mobjdf* m) { return notmat(m) || notarray(m) || strarg(m) || not1x1(m); }
// The designator argument checked and parsed; true with m_xrc set on failure.
bool getid(const mobjdf* m, idinfodf* d);

// The handler of a built-in whose one-argument form reads and whose
// two-argument form writes: the error name set, the designator argument
// checked, then get or put.
inline void getorput(int n, const char* errid, void (*get)(int), void (*put)(int)) {
    mvm.m_xeqerrid = errid;
    if (notstr1(arg(n, 0))) return;
    (n == 1 ? get : put)(n);
}

}  // namespace talvo::kovabi
