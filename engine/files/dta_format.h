// The sections of a native dataset file after its header: the descriptor
// readers (type list, names, sort list, display formats, value-label names,
// variable labels), the expansion fields that carry characteristics, the
// byte-order helpers for records, and the writer's release choice. Every
// reader checks what it reads: a file from outside is untrusted, so short
// reads, type codes outside the release's set and sort entries outside
// 1..nvar are reported (610 in the descriptor sections, 688 later) instead
// of being used.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/files/dta_header.h"

namespace talvo {


inline constexpr std::int32_t kGcharBuf = 67854;    // expansion-field buffer
inline constexpr std::int32_t kGcharMaxBody = 67853;  // longest body read

using dtaname = std::array<char, 33>;
using dtafmt = std::array<char, 49>;

// True for releases that store modern type codes (111, 113 and later).
bool usingnewtypes(int release);
// True for releases with one missing value per type (before 112).
bool usingsmvs(int release);
// 113 with oldformat, else 114.
int dta_release_to_write(int oldformat);

// Width of the fields of a release.
int dta_namewidth(int release);   // names and value-label names: 9 or 33
int dta_fmtwidth(int release);    // 7, 12 or 49
int dta_lblwidth(int release);    // variable labels: 32 or 81

// The descriptor sections of a file, read and checked.
struct dtadesc {
    dtahdrdf h{};
    std::vector<unsigned char> typ;   // modern codes, or 246..250 when marked old
    std::vector<dtaname> names;
    std::vector<std::int16_t> srt;    // sort keys (1-based), without the terminator
    std::vector<dtafmt> fmts;
    std::vector<dtaname> lbls;
    std::vector<std::string> varlabs;
    std::int64_t width = 0;           // record width
};

// A dataset file open for reading, closed on every path.
struct dtafile {
    int fd = -1;
    dtafile() = default;
    dtafile(const dtafile&) = delete;
    dtafile& operator=(const dtafile&) = delete;
    ~dtafile() { close(); }
    void close();
};

// Opens the file the parsed command names after using (filesp, suffix
// ".dta" added; fname receives the name) and reads its header into h. 0, the
// open's code, or the header reader's (the file is then already closed).
int dta_open_using(dtafile& f, std::string& fname, dtahdrdf& h);

// Section readers. Each returns true when all its bytes came and are valid.
bool readdta_typlist(int fd, const dtahdrdf& h, int markold, std::vector<unsigned char>& typ,
                     std::int64_t* width);
bool readdta_names(int fd, const dtahdrdf& h, std::vector<dtaname>& names);
bool readdta_srtlist(int fd, const dtahdrdf& h, std::vector<std::int16_t>& srt);
bool getfmts(int fd, int release, int nv, std::vector<dtafmt>& fmts);
bool readdta_lblnames(int fd, const dtahdrdf& h, std::vector<dtaname>& lbls);
bool readdta_varlabs(int fd, const dtahdrdf& h, std::vector<std::string>& labs);
// Reads and discards count items of size bytes.
bool skipthings(int fd, std::int64_t size, std::int64_t count);

// Reads every descriptor section after the header. 0, or 610 after the
// "not Talvo format" message naming the file (the descriptor stays open).
int readdta_desc(int fd, const char* name, dtadesc& d, int markold);
// Display formats that the format checker rejects become the type's default.
void fixdtafmts(dtadesc& d);

// The expansion fields. mode 0: every characteristic is stored (charsave);
// 1: subset loading (only "_dta" and loaded variables, first occurrence
// kept); 2: held aside for merge and append (charpreproc with keepnotes);
// 3: only read and checked, nothing stored.
// 0, 688 after the corrupt-file message, or a store or lookup code.
int getgchar(int fd, const dtahdrdf& h, int mode, const char* name, int keepnotes = 1);
// Writes every characteristic as a type-1 entry and the terminator. 0 or 1
// (the sticky write flag is set).
int putgchar(int fd);

// Reverses the numeric values of a record in place (types: storage codes
// per variable, offs: field offsets).
void swaprecord(unsigned char* rec, const unsigned char* types, const std::int32_t* offs, std::int32_t n);

// A value of a record read from a file that is neither a number nor a
// missing code of its storage type (a float or double infinity or NaN, a
// pattern above . that is no code, the lowest value of byte, int and long)
// becomes . (of the old form for the old types 246 to 250). Returns the
// number of cells changed.
int fixrecord(unsigned char* rec, const unsigned char* types, const std::int32_t* offs, std::int32_t n);

// For a file read by position that stands after its descriptors: whether
// its characteristics are whole and its records (nobs of width bytes) all
// there, so that a reader can tell before it drops the data in memory. The
// file is put back where it stood. 0, the code (reported: 688 for a file
// that is not whole), or -1 for a file that is read as it comes (a pipe).
int dta_check_rest(int fd, const dtahdrdf& h, std::int64_t width, const char* name);

// Bytes left in the file after the current position; -1 when unknown.
std::int64_t dta_bytesleft(int fd);

// "file <name> is corrupt", 688.
int dtacorrupt(const char* name);

}  // namespace talvo
