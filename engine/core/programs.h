// Stored programs: the program record kept in the named-object store (type
// 7), the reading of a definition line by line, the program command (define,
// list, dir, drop), the lookups by name and owner, and removal with
// everything a program owns.
#pragma once
#include <cstddef>
#include <cstdint>

namespace talvo {

class builtin_binder;

// The header of a stored program's payload. The line table follows it: lines
// + 1 offsets (int32, from the start of the payload; the last one is the end
// of the text), then the lines. Each line is one byte with its count of
// leading blanks, the text and a terminating zero.
struct pgmdf {
    std::int32_t ldtime;       // sysldtime when defined; 0 unless an ado-file or class file defined it
    std::int32_t lastuse;      // sysclock when defined and when last started
    std::uint8_t inuse;        // 1 while running
    std::uint8_t sortpreserve; // defined with sortpreserve
    std::uint8_t clspgm;       // member program of a class
    std::uint8_t rclass;       // 0 nclass, 1 rclass, 2 sclass, 3 eclass
    std::uint8_t byable;       // 0 no, 1 onecall, 2 recall, 3 recall with noheader
    std::int16_t version;      // verstate.vernum when defined
    char owner[33];            // the ado-file's main program or the class; "" for a main program
    char props[80];            // the properties option, leading blanks removed
    std::int32_t reserved;
};

// The record of a loaded plug-in (type 31), filled by the plug-in interface.
struct plugindf {
    std::int32_t ldtime;  // sysldtime when loaded
    std::int32_t clock;   // sysclock when loaded
    void* library;        // handle of the shared object
    std::int16_t major;   // interface version reported by the plug-in
    std::int16_t minor;
    std::uint8_t rclass;
    char file[499];       // the file as given, or name + ".plugin"
    char owner[33];       // owner context when it differs from the name, else ""
};

// Limits of one definition.
inline constexpr int kPgmMaxLines = 3501;         // lines (3500 typed for a class member program)
inline constexpr std::size_t kPgmTextMax = 135600; // bytes of line records

// Return classes of the record.
inline constexpr int kPgmNclass = 0;
inline constexpr int kPgmRclass = 1;
inline constexpr int kPgmSclass = 2;
inline constexpr int kPgmEclass = 3;

// Kinds of pgmfind.
inline constexpr int kFindPrograms = 1;
inline constexpr int kFindPlugins = 2;
inline constexpr int kFindBoth = 3;

// The plug-in loader that program define, plugin hands over to: name, rclass
// flag, file (null: name + ".plugin"). Until the plug-in interface installs
// one, loading reports that the file could not be loaded (9999).
using plugingen_fn = int (*)(const char* name, int rclass, const char* file);
// Closes the library of a plug-in that is being dropped.
using plugin_unload_fn = void (*)(void* library);

// The reading of definitions, and the plug-in interface's two hooks (none
// until it installs them).
struct pgmdefdf {
    std::int32_t sysldtime = 0;         // load stamp given to programs defined now
    unsigned char reading_cls_pgm = 0;  // a class file is being read
    plugingen_fn plugingen_hook = nullptr;
    plugin_unload_fn plugin_unload_hook = nullptr;
};
extern pgmdefdf pgmdef;

// The header of a program payload.
inline pgmdf* pgmhdr(void* pgm) { return static_cast<pgmdf*>(pgm); }
inline const pgmdf* pgmhdr(const void* pgm) { return static_cast<const pgmdf*>(pgm); }

// Number of lines of a stored program (0 for null).
int pgm_nlines(void* pgm);
// Line i (from 0) of a stored program: its indentation byte followed by its
// text; *len is the number of bytes without the terminating zero.
const char* pgm_line(void* pgm, int i, int* len);

// The program or plug-in of that name whose owner equals owner (null counts
// as ""); failing that, the last one of the name without an owner met in
// the bucket chain; else null. kind: 1 programs, 2 plug-ins, 3 (or 0) both.
void* pgmfind(const char* name, const char* owner, int kind);
// For the class system: the main program of that name when name equals cls,
// else the program of that name owned by cls. *found (may be null) tells
// whether one was found, or, when none was, whether a main program named
// like the class exists.
void* cls_pgmfind(const char* name, const char* cls, int* found);
// The byable kind of the program in the current owner context, or 9 when
// there is none.
int byability(const char* name);
// Full name of a program or plug-in payload into buf (at least 67 bytes):
// owner.name when it has an owner, else the name.
void pgmfullname(const void* pgm, char* buf);

// Reads a definition and stores it as the program name, with the load stamp
// sysldtime and the owner sys_pgmclass. Lines come through getreq up to a
// line whose first word is "end"; with text (brace mode) the first line is
// text and the definition ends after the line whose close brace balances the
// open ones (a line beginning with "end" then ends it with 1). A definition
// without lines stores nothing. 0, 1 (break), 612 (input ended), 1000 (too
// many lines or a line that does not fit), 9710 (no scratch) or 950.
int pgmdefine(const char* name, int rclass, int byable, int sortpreserve, const char* props,
              const char* text);
// Removes the main program (or plug-in) of that name with every program and
// plug-in it owns; 1 removed, 0 not found or in use.
int pgmkill(const char* name);
// Drops every ado-loaded program that is not in use and not a class member.
void discardal();

// The program command.
int pgm();
// Stores in r(names) the member programs of the class named next on the
// command line, as ".name" words. 0 or a return code.
int clspgmdir();

// Binds "pgm".
void register_builtins_programs(builtin_binder& b);

}  // namespace talvo
