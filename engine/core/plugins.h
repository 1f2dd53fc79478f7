// Plug-ins: shared objects written against the callback table below.
// program define ..., plugin loads one and keeps it as a named object;
// plugin call, plugin xeq and the plug-in's name used as a command call its
// entry points, which read and write the data, macros, scalars and matrices
// and print through the callbacks.
//
// The callback table is a binary contract with separately compiled code:
// 53 slots of 8 bytes in a fixed order. Slots 18, 23 and 28 hold values
// (matsize, the missing value, the address of the break flag); every other
// slot holds a function with C linkage. A plug-in exports
//   int pginit(talvo::plugin_table*)  -- returns its interface version,
//                                       major in the low 16 bits, minor in
//                                       the high 16 bits;
//   int talvo_call(int argc, char** argv)  -- plugin call;
//   int talvo_entry()                      -- the name used as a command;
// and any entry named in plugin xeq (no arguments).
#pragma once
#include <cstddef>
#include <cstdint>

namespace talvo {

class builtin_binder;
struct plugindf;

// The interface version this program understands.
inline constexpr int kPluginMajor = 2;
inline constexpr int kPluginMinor = 0;
// Arguments of plugin call: at most 49 options, 5000 bytes of text.
inline constexpr int kPluginMaxArgs = 50;
inline constexpr std::size_t kPluginArgBuf = 5000;

extern "C" {
using tvpl_text_fn = int (*)(const char* text);
using tvpl_void_fn = int (*)();
using tvpl_level_fn = int (*)(int level);
using tvpl_input_fn = int (*)(char* buf, int prompt);
using tvpl_reforms_fn = char* (*)(char* buf, const char* fmt, double v);
using tvpl_reforml_fn = char* (*)(char* buf, const char* fmt, const char* vlab, double v);
using tvpl_gettok_fn = char* (*)(char* buf, int kind);
using tvpl_macsave_fn = int (*)(const char* name, const char* text);
using tvpl_macuse_fn = int (*)(const char* name, char* buf, int size);
using tvpl_scaluse_fn = int (*)(const char* name, double* where);
using tvpl_scalsavep_fn = int (*)(const char* name, double* value);
using tvpl_matstore_fn = int (*)(const char* name, int kind, double* data, int ld, int r1, int r2, int c1,
                                 int c2);
using tvpl_matload_fn = int (*)(const char* name, double* array, int ld);
using tvpl_matinfo_fn = int (*)(const char* name, int* kind, int* nonzero, int* rows, int* cols);
using tvpl_matel_fn = int (*)(const char* name, int i, int j, double* where);
using tvpl_data_fn = double (*)(int var, int obs);
using tvpl_int_fn = int (*)();
using tvpl_ismiss_fn = int (*)(double v);
using tvpl_findvar_fn = int (*)(const char* name, int len);
using tvpl_isstr_fn = int (*)(int var);
using tvpl_abbrev_fn = const char* (*)(const char* name, int len);
using tvpl_d2_fn = double (*)(double x, double y);
using tvpl_d1_fn = double (*)(double x);
using tvpl_d0_fn = double (*)();
using tvpl_store_fn = int (*)(int var, int obs, double v);
using tvpl_sstore_fn = int (*)(int idx, int obs, const char* text);
using tvpl_selobs_fn = int (*)(int obs);
using tvpl_matstel_fn = int (*)(const char* name, int i, int j, double v);
using tvpl_vdata_fn = int (*)(int idx, int obs, double* where);
using tvpl_dim_fn = int (*)(const char* name);
using tvpl_scalsave_fn = int (*)(const char* name, double value);
using tvpl_sdata_fn = int (*)(int idx, int obs, char* buf);
}

// The callback table, slot by slot (offset = 8 * slot).
struct plugin_table {
    tvpl_text_fn spouttml;             // 0
    tvpl_text_fn spoutnotml;           // 1
    tvpl_void_fn spoutflush;           // 2
    tvpl_level_fn stset_outputlevel;   // 3
    tvpl_input_fn get_input;           // 4
    tvpl_int_fn stpollstd;             // 5
    tvpl_int_fn stpollnow;             // 6
    tvpl_reforms_fn stsafereforms;     // 7
    tvpl_reforml_fn stsafereforml;     // 8
    tvpl_gettok_fn stpggettok;         // 9
    tvpl_macsave_fn stmacresave;       // 10
    tvpl_macuse_fn stmacuse;           // 11
    tvpl_scaluse_fn stscalaruse;       // 12
    tvpl_scalsavep_fn stscalarsave;    // 13
    tvpl_matstore_fn stmatrixstore;    // 14
    tvpl_matload_fn stmatrixload;      // 15
    tvpl_matinfo_fn stmatrixinfo;      // 16
    tvpl_matel_fn stmatrixel;          // 17
    union {                            // 18: matsize in the low half of the slot
        std::int32_t matsize;
        std::int64_t slot18;
    };
    tvpl_data_fn stdata;               // 19
    tvpl_data_fn stsafedata;           // 20
    tvpl_int_fn stgetnobs;             // 21
    tvpl_int_fn stgetnvar;             // 22
    double missval;                    // 23: the missing value `.`
    tvpl_ismiss_fn stismissing;        // 24
    tvpl_findvar_fn stfindvar;         // 25
    tvpl_isstr_fn stisstr;             // 26
    tvpl_abbrev_fn abvarfcn;           // 27
    volatile std::int32_t* breakflag;  // 28: non-zero once a break is asked for
    tvpl_d2_fn stround;                // 29
    tvpl_d1_fn stsqrt;                 // 30
    tvpl_d2_fn stpow;                  // 31
    tvpl_d1_fn stlog;                  // 32
    tvpl_d1_fn stexp;                  // 33
    tvpl_d0_fn strandom;               // 34
    tvpl_store_fn ststore;             // 35
    tvpl_store_fn stsafestore;         // 36
    tvpl_sstore_fn stsstore;           // 37
    tvpl_selobs_fn selobs;             // 38
    tvpl_int_fn stgetnobs1;            // 39
    tvpl_int_fn stgetnobs2;            // 40
    tvpl_int_fn stgetnvars;            // 41
    tvpl_text_fn spouterr;             // 42
    tvpl_matel_fn stsafematel;         // 43
    tvpl_matstel_fn stsafematstore;    // 44
    tvpl_matel_fn stmatel;             // 45
    tvpl_matstel_fn stmatstore;        // 46
    tvpl_vdata_fn stsafevdata;         // 47
    tvpl_vdata_fn stvdata;             // 48
    tvpl_dim_fn stcolsof;              // 49
    tvpl_dim_fn strowsof;              // 50
    tvpl_scalsave_fn stscalsave;       // 51
    tvpl_sdata_fn stsdata;             // 52
};

#define TALVO_PLUGIN_SLOT(member, slot) \
    static_assert(offsetof(plugin_table, member) == 8 * (slot), "plugin slot " #slot " of " #member)
TALVO_PLUGIN_SLOT(spouttml, 0);
TALVO_PLUGIN_SLOT(spoutnotml, 1);
TALVO_PLUGIN_SLOT(spoutflush, 2);
TALVO_PLUGIN_SLOT(stset_outputlevel, 3);
TALVO_PLUGIN_SLOT(get_input, 4);
TALVO_PLUGIN_SLOT(stpollstd, 5);
TALVO_PLUGIN_SLOT(stpollnow, 6);
TALVO_PLUGIN_SLOT(stsafereforms, 7);
TALVO_PLUGIN_SLOT(stsafereforml, 8);
TALVO_PLUGIN_SLOT(stpggettok, 9);
TALVO_PLUGIN_SLOT(stmacresave, 10);
TALVO_PLUGIN_SLOT(stmacuse, 11);
TALVO_PLUGIN_SLOT(stscalaruse, 12);
TALVO_PLUGIN_SLOT(stscalarsave, 13);
TALVO_PLUGIN_SLOT(stmatrixstore, 14);
TALVO_PLUGIN_SLOT(stmatrixload, 15);
TALVO_PLUGIN_SLOT(stmatrixinfo, 16);
TALVO_PLUGIN_SLOT(stmatrixel, 17);
TALVO_PLUGIN_SLOT(matsize, 18);
TALVO_PLUGIN_SLOT(stdata, 19);
TALVO_PLUGIN_SLOT(stsafedata, 20);
TALVO_PLUGIN_SLOT(stgetnobs, 21);
TALVO_PLUGIN_SLOT(stgetnvar, 22);
TALVO_PLUGIN_SLOT(missval, 23);
TALVO_PLUGIN_SLOT(stismissing, 24);
TALVO_PLUGIN_SLOT(stfindvar, 25);
TALVO_PLUGIN_SLOT(stisstr, 26);
TALVO_PLUGIN_SLOT(abvarfcn, 27);
TALVO_PLUGIN_SLOT(breakflag, 28);
TALVO_PLUGIN_SLOT(stround, 29);
TALVO_PLUGIN_SLOT(stsqrt, 30);
TALVO_PLUGIN_SLOT(stpow, 31);
TALVO_PLUGIN_SLOT(stlog, 32);
TALVO_PLUGIN_SLOT(stexp, 33);
TALVO_PLUGIN_SLOT(strandom, 34);
TALVO_PLUGIN_SLOT(ststore, 35);
TALVO_PLUGIN_SLOT(stsafestore, 36);
TALVO_PLUGIN_SLOT(stsstore, 37);
TALVO_PLUGIN_SLOT(selobs, 38);
TALVO_PLUGIN_SLOT(stgetnobs1, 39);
TALVO_PLUGIN_SLOT(stgetnobs2, 40);
TALVO_PLUGIN_SLOT(stgetnvars, 41);
TALVO_PLUGIN_SLOT(spouterr, 42);
TALVO_PLUGIN_SLOT(stsafematel, 43);
TALVO_PLUGIN_SLOT(stsafematstore, 44);
TALVO_PLUGIN_SLOT(stmatel, 45);
TALVO_PLUGIN_SLOT(stmatstore, 46);
TALVO_PLUGIN_SLOT(stsafevdata, 47);
TALVO_PLUGIN_SLOT(stvdata, 48);
TALVO_PLUGIN_SLOT(stcolsof, 49);
TALVO_PLUGIN_SLOT(strowsof, 50);
TALVO_PLUGIN_SLOT(stscalsave, 51);
TALVO_PLUGIN_SLOT(stsdata, 52);
#undef TALVO_PLUGIN_SLOT
static_assert(sizeof(plugin_table) == 53 * 8, "the callback table is 53 slots of 8 bytes");

// The process-wide table, refilled before every call of an entry point. It
// stays a table of its own: plug-ins read it by its fixed layout.
extern plugin_table stp;
// Fills every slot of the table.
void initpluginstruct(plugin_table* t);

// Loads the shared object of plug-in name (file: "using" file, or null for
// name + ".plugin") and stores it with its rclass flag. 0 or a return code;
// a failure leaves nothing in the store.
int plugingen(const char* name, int rclass, const char* file);
// Closes a dropped plug-in's library.
void plugin_unload(void* library);
// The full name of a plug-in: owner.name, or the name; buf >= 67 bytes.
void fullpluginname(const plugindf* pl, char* buf);

// The plugin command: "call" or "xeq".
int plugin();
int plugincall();
int pluginxeq();
// Calls an entry point of a loaded plug-in: kind 1 "talvo_entry", 2
// "talvo_call" with the arguments, 0 the entry named by the next token.
int pluginxeq_wrk(plugindf* pl, int kind, int argc, char** argv);
// The plug-in's name used as a command word: its "talvo_entry" runs.
int plugin_run_as_command(void* payload);
// The options of the command line as arguments: at most 49, in the buffer
// (kPluginArgBuf bytes). 0 or 1003 after its message.
int createoptions(int* argc, char** argv, char* buf);

// Binds "plugin" and installs the loader and unloader in the program command.
void register_builtins_plugins(builtin_binder& b);

}  // namespace talvo
