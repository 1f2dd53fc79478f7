// The set command's settings, and the recording of settings made
// "permanently" in the user's preference store (section "set_c"); the value
// readers its handlers share and the loading of the saved settings at
// start-up are in engine/core/settings/set_values.h. Settings whose
// owning module does not exist yet are defined here as plain globals.
#pragma once
#include <cstdint>

namespace talvo {

class builtin_binder;

// --- settings kept here until their owners exist, one record per concern ------
inline constexpr int kKovaLibpathSize = 255;
inline constexpr int kSettingText = 499;  // 498 characters and the NUL

// The user interface: the bell, the GUI's command echo, help and search.
struct uisetdf {
    unsigned char beepflg = 0;              // set beep (off)
    unsigned char talvo_guixeqcmd = 1;      // set guixeqcmd (on)
    unsigned char helpcolorunix = 0;        // set helpcolor (off)
    unsigned char logthehelp = 0;           // set loghelp (off)
    std::int32_t talvo_searchdefault = 1;   // set searchdefault: 1 local, 2 net, 3 all
    unsigned char talvo_di_g = 0;           // set di_g: di_g runs display (off)
};
extern uisetdf uiset;

// Estimation defaults.
struct estsetdf {
    unsigned char bmatflg = 0;              // default of regress's bmat option (off)
    unsigned char rssmatflg = 0;            // default of regress's rssmat option (off)
    std::int32_t maxiter = 16000;           // set maxiter: default iteration limit
};
extern estsetdf estset;

// Kova's settings.
struct kovasetdf {
    std::int32_t kovasize = 400;            // set kovacache, kilobytes
    unsigned char m_lnumflg = 0;            // set kovalnum (off)
    unsigned char m_dbugflg = 0;            // set kovadebug (off)
    unsigned char m_strict = 0;             // set kovastrict (off)
    unsigned char m_mofirst = 0;            // set kovamofirst (off)
    unsigned char m_optimise = 1;           // set kovaoptimize (on)
    unsigned char m_speed = 0;              // set kovafavor: 0 space, 1 speed
    char m_libpath[kKovaLibpathSize] = "base;math;stat;io;eispack";  // set kovalibs
    // Builds the library list from the ado path once (not after KOVALIB or
    // a user setting gave one): see init_m_libpath (set_values.h).
    unsigned char m_libpath_notinited = 1;
};
extern kovasetdf kovaset;

// Graphs and printing.
struct graphsetdf {
    char talvo_curscm[33] = "";             // set curscm: current scheme file (empty)
    char talvo_grscheme[33] = "s2color";    // set scheme
    unsigned char plotispl = 1;             // set plot (on)
    std::int32_t talvo_printcolor = 0;      // set printcolor: 0 automatic, 1 asis, 2-4 gs1-gs3
    std::int32_t textsize = 100;            // set textsize, percent
};
extern graphsetdf graphset;

// External programs and libraries: the ODBC driver manager, updates.
struct extsetdf {
    std::int32_t talvo_odbcmgr = 1;         // set odbcmgr: 1 iodbc, 2 unixodbc
    char odbc_libpath[kSettingText] = "";   // set odbc_libpath (empty)
    unsigned char update_override = 0;      // set update_oride (off)
    char uncompress_path[kSettingText] = "uncompress";  // set uncompress
    char update_key[kSettingText] = "";     // set update_key (empty: the shipped key)
};
extern extsetdf extset;

// Memory management.
struct memsetdf {
    unsigned char virtualflg = 0;           // set virtual (off)
};
extern memsetdf memsets;

// The tolerances of the sweep inverse (set tol, debug only).
struct matrinddf {
    double tol_0 = 1e-19;        // absolute floor of every tolerance
    double tol_1 = 1e-9;         // relative tolerance factor
    std::int32_t tol_r = 1;      // nonzero: pivots by size; 0: natural order
    double tol_2 = 1e-8;         // the relative factor the anova fits use
};
extern matrinddf matrind;

// The random-number state text (the expression engine's generator replaces
// it): "X" followed by hexadecimal digits.
void geturnseed(char* out, int size);

// --- the command ----------------------------------------------------------------
int set();
void register_builtins_settings(builtin_binder& b);

// --- recording ------------------------------------------------------------------
// With perm set: store value under key in "set_c" and print the recorded
// message naming name (or the not-recorded note when the store refused it).
void setpref_nint(int perm, const char* key, int value);
void setpref_str(int perm, const char* key, const char* name, const char* text);
// The message after a store: "({cmd:set NAME} preference recorded)" when
// saverc is 0, else "(note: {cmd:set NAME} preference not recorded)".
void recordedmsg(const char* name, int saverc);

// --- notices ----------------------------------------------------------------------
int out_of_date(const char* word);
int irrel(const char* word);

// Graph scheme back to "s2color", print colour to automatic, both saved.
void reset_gprefs();
// Switches tracing and rebases the depth on the current program level.
void settrace(unsigned char on);

// The preference section of the settings: "set_c" in the console, "set_w"
// in the program with windows.
const char* pref_sec_set();

}  // namespace talvo
