// Library (.mlib) and object (.mo) files of compiled Kova functions: the
// header with its member directory, each member stored twice (in the
// writer's byte order and byte-reversed), creating, opening, finding,
// reading and adding members, and the reader the autoloader uses.
#pragma once
#include <cstdint>
#include <string>

namespace talvo {

struct mobjdf;

inline constexpr int kMlibCap = 500;  // members of a .mlib
inline constexpr int kMoCap = 2;      // members of a .mo
inline constexpr int kMlibVersion = 3;

// The directory of a library in memory, in this machine's order.
struct mlibdf {
    std::uint8_t order = 2;  // the file's byte order: 2 least significant byte first
    std::int16_t version = kMlibVersion;
    std::int32_t count = 0;
    std::int32_t capacity = 0;
    std::int32_t rev[kMlibCap] = {};  // offsets of the byte-reversed copies
    std::int32_t own[kMlibCap] = {};  // offsets of the writer-order copies
    char names[kMlibCap][33] = {};
};

// A member's header.
struct mlibeldf {
    std::int32_t bytes = 0;   // code bytes (4 x words)
    std::int32_t words = 0;
    std::int32_t cols = 0;    // element code of the return type; -1 struct definition
    std::int16_t eltype = 0;  // organisation code of the return type
    std::int16_t kind = 0;    // 1 matrix, 2 function, 255 other
    std::int16_t release = 0;
    char name[33] = {};
};

// Bytes of a header of capacity c.
inline constexpr std::int64_t mlib_hdrsize(std::int32_t c) { return 16 + 41 * static_cast<std::int64_t>(c); }

// Writes the header of an empty library (capacity 2 when single) into the
// new file fd: 0, or 693 after its message.
int mlib_create(int fd, bool single);
// Creates a new library file at path with that header: 0 or a return code
// (the file layer's message printed).
int mlib_create(const char* path, bool single);
// Opens a library (for update when flags has 1; quiet with 8) and reads its
// directory; with search, name is looked for as name.mlib along the ado
// path and the path found goes to *path. Descriptor, or -rc after the
// message unless quiet.
int mlib_init(mlibdf* dir, const char* name, int flags, bool search, std::string* path = nullptr);
// The offset of the member's copy in this machine's order; 0 when absent.
std::int32_t mlib_search(const mlibdf* dir, const char* name);
// -1 not a member; -2 unreadable; else 1 for a release below 890, 0 for
// 890 to 1010, 2 above; the release in *release when asked.
int mlib_load1(int fd, const mlibdf* dir, const char* name, mlibeldf* hdr, std::int16_t* release);
// Reads size bytes of code at the file position: 0, or 1.
int mlib_load2(int fd, void* buf, std::int64_t size);
// Member i's header (the file then stands at its code): 0, -1 past the
// members, or 610 after its message.
int mlib_nmbr(int fd, const mlibdf* dir, int i, mlibeldf* hdr);
// Appends a function or struct definition: 0 or a return code after its
// message; a failure leaves the file as it was.
int mlib_add(int fd, mlibdf* dir, mobjdf* obj);
// Rewrites the header from the directory: 0, or 693 after its message.
int rewriteheader(int fd, const mlibdf* dir);
// Byte-reverses compiled code (words 0 and 1, then instruction by
// instruction) or a struct definition, in place: 0, or 1 after a message.
int reversepgm(std::int32_t* code, std::int32_t words);
int reversestructdef(std::int32_t* code, std::int32_t words);

// Installs the library reader of the autoloader.
void kova_mlib_install();

}  // namespace talvo
