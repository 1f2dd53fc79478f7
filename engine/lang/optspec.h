// Option specifications shared by the parse and syntax commands: reading the
// declaration held in the local macro options into a table (prseop), and,
// once the command line has been parsed, turning every declared option into
// a local macro named after it (setuops).
#pragma once
#include <cstdint>

namespace talvo {

inline constexpr int kMaxOptSpecs = 70;

// Kinds of option specification.
inline constexpr unsigned char ok_flag = 1;
inline constexpr unsigned char ok_string = 2;
inline constexpr unsigned char ok_integer = 3;
inline constexpr unsigned char ok_real = 4;
inline constexpr unsigned char ok_rest = 5;      // "*"
inline constexpr unsigned char ok_numlist = 6;
inline constexpr unsigned char ok_varlist = 7;   // varname or varlist
inline constexpr unsigned char ok_passthru = 8;
inline constexpr unsigned char ok_namelist = 9;  // name or namelist
inline constexpr unsigned char ok_cilevel = 10;

// The default of a required integer option, meaning "not given".
inline constexpr std::int32_t kIntRequiredMarker = -2147483647;

struct prsoptdf {
    double realval;       // real: the default; numlist: the lower bound
    double upper;         // numlist: the upper bound
    std::int32_t minabbr; // characters the user must type
    std::int32_t number;  // flag: 1 when declared "no..."; integer: default; lists: least count
    std::int32_t most;    // lists: greatest count
    std::int32_t flags;   // numlist bits; varlist 0/1 numeric/2 string; namelist 1 local
    unsigned char kind;
    unsigned char required;
    unsigned char asis;   // string: raw text; varlist: time-series operators allowed
    char name[33];
};

struct prsopttabdf {
    int n = 0;
    prsoptdf op[kMaxOptSpecs];
};

// Reads (and erases) the local macro options into tab; 0 or 197.
int prseop(prsopttabdf& tab);
// The minimum abbreviation from the capitals of the name, which is lowered
// where it counts; 0 or 197 for an empty name.
int setlen(prsoptdf& op);

// After the parse: one local macro per declared option, the rest of the
// options for a "*" specification, then chkopt. sortindex and byindex name
// variables left out of variable lists ("" when none). 0 or a return code.
int setuops(const prsopttabdf& tab, const char* sortindex, const char* byindex);

// "option <name>[()] required" and "option <name>() invalid"; 198.
int oprequired(const char* name, bool parens);
int opinvalid(const char* name);

}  // namespace talvo
