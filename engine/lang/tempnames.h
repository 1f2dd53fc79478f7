// Temporary names: the tempvar, tempname and tempfile commands, the name
// forms and their process-wide counters, the test that recognises a
// temporary name, and the removal routines that the end of a program or
// do-file level calls with the counters saved at the level's start.
//
// Object names are "__" and six base-36 digits of tmpvctr. File names are
// <tmpdir>/S<kind letter><pid, at least five digits>.<six base-34 digits>;
// only the name is made here: whoever creates such a file creates it
// exclusively (the file-opening layer's tv_create_excl), because the names
// are predictable in a shared directory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace talvo {

// The counter of temporary object names wraps to 0 before reaching maxtmpv;
// the file counter runs from 1 to maxtmpf and then starts at 1 again.
inline constexpr std::int32_t maxtmpv = 2146483647;
inline constexpr std::int32_t maxtmpf = 1544000000;
// Bytes of a buffer for a temporary file name.
inline constexpr std::size_t kTmpfnSize = 500;
// Bytes of a temporary object name with its NUL.
inline constexpr std::size_t kTmpvnSize = 9;

// The name counters (one instance, `tmpctr`); a level saves both at its
// start and its end removes what was made since.
struct tmpctrdf {
    std::int32_t tmpvctr;  // next temporary object name; 0 at start-up
    std::int32_t tmpfctr;  // last temporary file number; 0 at start-up
};
extern tmpctrdf tmpctr;

// tempvar and tempname (kind 1), tempfile (kind 0): for each name typed, the
// local macro of that name receives a new temporary name. The break flag,
// chkname's code (with its message) or 950. (macro_cmds.cpp)
int tmpvcmd(int kind);

// Writes "__" and six base-36 digits of tmpvctr into buf (kTmpvnSize bytes)
// and advances the counter (to 0 when it would reach maxtmpv). Returns the
// value used plus 1.
std::int32_t mktmpvn(char* buf);
// 1 when name is a temporary name made since counter value n (also when the
// counter wrapped since), else 0. Names shorter than eight characters are
// never temporary names.
int istmpvn(const char* name, std::int32_t n);

// Advances tmpfctr and writes the name of that file, kind letter 't'.
void mktmpfn(char* buf);
// The file name of kind letter `kind` and number `number` into buf
// (kTmpfnSize bytes; a longer name is cut).
void gettmpfn(char* buf, char kind, std::int32_t number);
// What follows the kind letter in every temporary file name of this
// process (its number), before the "." and the file's own number.
std::string tmpfn_tag();
// Six base-34 digits (0-9, a-x) of number, most significant first, and a NUL.
void base34(char* out, std::int32_t number);
char digit34(int d);
// The name of the file made right after the counter held n (the counter
// itself is not changed).
void remktmpfn(char* buf, std::int32_t n);

// Deletes the files of every name made after counter value n (a missing
// file is skipped; a name is unlinked, never followed) and sets the counter
// back to n. 0, or the errno of the last failed deletion.
int rmtmpfn(std::int32_t n);
// Drops the dataset variables with temporary names made since n. The code of
// the drop.
int rmtmpvn(std::int32_t n);
// The end of a level: removes the level's local macros, hands an r-class
// program's pending results over to r() (rclass 1), and removes the
// temporary-named postfiles, matrices, their names, scalars and value labels
// made since n.
void rmtmpdyn(std::int32_t n, int rclass);
// Removes every object of the store type whose name is a temporary name
// made since n.
void killtemporaries(std::int32_t n, int type);

}  // namespace talvo
