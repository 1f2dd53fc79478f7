// The header of a native dataset file: reading it for releases 102 to 114
// (109 does not exist) into one in-memory form, writing it for releases 110,
// 111, 113 and 114, and the helpers the rest of the file's readers use
// (old type letters, byte reversal).
#pragma once
#include <cstddef>
#include <cstdint>

namespace talvo {

inline constexpr unsigned char kByteOrderHiLo = 1;  // most significant byte first
inline constexpr unsigned char kByteOrderLoHi = 2;  // least significant byte first

// The header in memory.
struct dtahdrdf {
    unsigned char ds_format = 0;  // release (never 103 or 109 after reading)
    unsigned char byteorder = 0;  // kByteOrderHiLo or kByteOrderLoHi
    unsigned char filetype = 0;   // 1 for a dataset
    unsigned char unused = 0;
    std::uint16_t nvar = 0;
    std::int32_t nobs = 0;
    char data_label[81] = {};
    char time_stamp[18] = {};     // "dd Mon yyyy hh:mm"; empty before release 105
};

// Reads the header from a descriptor at the start of the file. 0, or 609 /
// 610 after the message naming the file (name; null: the using file
// `filesp`); the descriptor is then closed, so callers must not close it.
int rdhdr(int fd, dtahdrdf& h, const char* name = nullptr);
// The readers of each release, after the release byte: 0, or 1 when the
// header is not valid.
int rdhdr102(int fd, dtahdrdf& h);
int rdhdr104(int fd, dtahdrdf& h);   // releases 103 and 104
int rdhdr105(int fd, dtahdrdf& h);
int rdhdr106(int fd, dtahdrdf& h);
int rdhdr114(int fd, dtahdrdf& h);   // releases 107, 108 and 110 to 114
// 0, or 609 after its message (descriptor closed) when the file type is not 1.
int verifydta(int fd, const dtahdrdf& h, const char* name = nullptr);
// Closes the descriptor and reports the release byte: a newer release gets
// its advice paragraph, any other byte "not Talvo format". 610.
int notvalidrelease(int fd, unsigned char release, const char* name = nullptr);

// Writes the header of release h.ds_format (h.nvar and h.nobs set; the
// time stamp, byte order, file type and unused byte are filled in; with
// takelabel the data label of the dataset is copied in). 0, or 1 on a write
// error (the sticky write flag stays set) or a release that is not written.
int wrhdr(int fd, dtahdrdf& h, int takelabel);
int wrstdhdr(int fd, dtahdrdf& h, int takelabel);
// The local date and time as "dd Mon yyyy hh:mm" and a NUL (18 bytes).
void getstamp(char* stamp);
// Old type letters to modern storage-type codes, in place.
void cnv110to111vtype(unsigned char* codes, std::size_t count);
// Reverses the order of n bytes in place.
void revbytes(void* bytes, std::size_t n);

}  // namespace talvo
