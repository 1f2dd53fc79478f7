// The ado-file autoloader: a command word that is neither built in nor a
// defined program is looked for as <word>.ado along the ado path (the global
// S_ADO), run quietly to define the program, and then run. Also the saving
// and restoring of the interpreter state around a load, the eviction of the
// least recently used ado-files, and the path searches many commands use to
// find the system's own files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace talvo {

struct adoloaddf {
    // Limit on the total payload size of ado-loaded programs, in units of
    // 1000 bytes (set adosize).
    int adosize = 1000;
    // Number of autoloads in progress.
    int allvl = 0;
    // 1 except while the autoloader runs an ado-file.
    unsigned char not_autoload = 1;
};
extern adoloaddf adoload;

// Characters of S_ADO that are read.
inline constexpr std::size_t kAdoPathMax = 5399;
// Longest path element (less the length of the file extension).
inline constexpr std::size_t kAdoElementMax = 464;
// Bytes of a path buffer of srchado and srchado2.
inline constexpr std::size_t kAdoPathBuf = 500;

// Prints "unrecognized command:  ", word and tail at error level; 199.
int unrecognized_command(const char* word, const char* tail);

// Loads the file cmd.ext ("ado" or "class") from the ado path and runs it;
// with check set, the program must be defined afterwards. 0, or 199, the
// loading file's return code or 9403 after its message.
int autoload(const char* ext, int check);
// Saves the interpreter state as the type-12 object named by level and sets
// the command line to the file in filesp; 1, or 0 after its message.
int alprolog(int level, int clsflag);
// Restores the state saved by alprolog, then evicts old ado-files sparing
// the one just loaded; 1, or 0 when no state was saved (sysldtime becomes 0).
int alepilog(int level);
// Drops the least recently used ado-files while their total size passes
// adosize; never the file whose load stamp is keep, nor a program in use.
void rmoldal(std::int32_t keep);

// The n-th (from 1) match of name.ext (name alone when ext is null or
// empty) along the ado path, each element tried as a directory and then with
// the file's letter subdirectory. 1 with the file into path (size bytes),
// else 0.
int srchado(const char* name, const char* ext, int n, char* path, std::size_t size = kAdoPathBuf);
// The same for either of two extensions; a directory with either file counts
// as one match.
int srchado2(const char* name, const char* ext1, const char* ext2, int n, char* path,
             std::size_t size = kAdoPathBuf);
// The first name.ext along the ado path (a directory, then its letter
// subdirectory); 1 with the file in filesp, else 0.
int srchplugin(const char* name, const char* ext);
// The next element of an ado path from p into el (kAdoElementMax + 1 bytes):
// blanks before it skipped; plain (to the next ";", blanks included), in
// double quotes, or in compound double quotes (nested pairs counted). The
// position after it (and after its ";"), or null at the end or when the
// element is longer than kAdoElementMax - extlen.
const char* extr(const char* p, std::size_t extlen, char* el);
// A path-list element in double quotes or compound double quotes at p: its
// text into el and the position after the closing quote (the end of the text
// when unclosed); null when p starts no quoted element.
const char* quoted_path_element(const char* p, std::string& el);
// 1 when the file can be opened for writing.
int realfilenotro(const char* name);

}  // namespace talvo
