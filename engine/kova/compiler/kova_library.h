// Where Kova functions not in memory come from: the library list built
// from the ado path, the search of libraries and object files when a
// function is called, the release test of members, the use clock and the
// eviction of autoloaded functions beyond the kovacache budget.
#pragma once
#include <cstdint>
#include <string>

#include "engine/kova/compiler/kova_object.h"
#include "engine/kova/compiler/kova_opcodes.h"

namespace talvo {

inline constexpr int kKovaMaxLibNames = 50;
inline constexpr std::size_t kKovaSearchPath = 505;

// Outcome of looking a function up in one file.
// kLoadRefused: the member was read but its code failed the check of code
// from files, so it is not run.
enum kova_loadstatus { kLoadFound = 0, kLoadAbsent = 1, kLoadOld = 2, kLoadNew = 3, kLoadUnreadable = 4, kLoadRefused = 5 };

// The reader of library and object files: opens a file (null when it
// cannot be read), tells whether it holds a function and the member's
// release, and makes the function object (null on failure).
struct kova_libreader {
    void* (*open)(const char* path) = nullptr;
    int (*find)(void* file, const char* name, std::int16_t* release) = nullptr;  // a kova_loadstatus
    mobjdf* (*load)(void* file, const char* name) = nullptr;
    void (*close)(void* file) = nullptr;
};
// The reader in use; until library files can be read it finds no member.
kova_libreader& kova_reader();

// Rebuilds m_libpath from the ado path (S_ADO), or the default list.
void kovarehash();

// Loads a function from the libraries or its object file; null when none
// holds it (after the out-of-date note where one applies). The first file
// that holds it serves: when its code is refused, null, and with refused
// given the file's path is left there.
mobjdf* m_autoload(const char* name, std::string* refused = nullptr);
// The file that holds a function, without loading it; 1 or 0.
int m_autosearch(const char* name, std::string* path);

void m_dropoldfcns();
mobjdf* oldest_alfcn();
void m_resetclock();

}  // namespace talvo
