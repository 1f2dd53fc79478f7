// The matrix file format: one Kova matrix with every matrix its pointer and
// struct cells reach, each written once and referred to by key afterwards
// (cycles included), between a "MOTOP" header and a "POTOM" trailer.
#pragma once
#include <cstdint>

namespace talvo {

struct mobjdf;

// Result codes of moio_write and moio_read.
inline constexpr int kMoioBusy = 1;       // a write or read is in progress
inline constexpr int kMoioType = 2;       // a kind or type that has no form in the file
inline constexpr int kMoioWrite = 3;      // a write failed
inline constexpr int kMoioMemory = 4;     // no memory
inline constexpr int kMoioFormat = 5;     // not this format
inline constexpr int kMoioKey = 6;        // a reference to a key not defined before it
inline constexpr int kMoioFunction = 7;   // a function object
inline constexpr int kMoioEnd = 8;        // end of file where a matrix would start
inline constexpr int kMoioTooLarge = 9;   // too large for memory

// Set while a matrix is read or written: the routines do not nest.
struct moiostatedf {
    bool moio_sysinuse = false;
};
extern moiostatedf moiostate;

// Writes value at the descriptor's position. 0 or a code above.
int moio_write(int fd, const mobjdf* value);
// Reads one matrix from the descriptor's position, leaving the position
// right after it. 0 with the new temporary in *out (and the 33-byte name
// field in name when given), or a code with *out null.
int moio_read(int fd, mobjdf** out, char* name = nullptr);

}  // namespace talvo
