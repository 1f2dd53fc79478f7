// File checksums (the POSIX cksum CRC with the length folded in) and the
// ".sum" checksum files that download sites publish beside their files.
#pragma once
#include <cstdint>

namespace talvo {

struct cksumdf {
    std::uint32_t version = 0;   // 1 for the algorithm here
    std::uint32_t checksum = 0;
    std::uint32_t length = 0;    // bytes, modulo 2^32
};

// The record of an open descriptor, read in blocks of 16384 bytes: 0, or
// nonzero on a read error.
int cksumwrk(int fd, cksumdf* rec);
// The record of a local file (opened quietly, never fetched): 0, 1 when it
// cannot be opened, 2 on a read error.
int calccksumoflocalfile(const char* path, cksumdf* rec);
// The offset of the last '.' of name, or 0 when its only '.' is the first
// character or it has none.
int findperiodorstart(const char* name);
// Reads a checksum file (a web address is fetched without verification):
// 0, 1 cannot be opened (openrc, when given, receives the opening's return
// code), 2 read error or 100 bytes or more, 3 not three numbers.
int readcksumoffile(const char* path, cksumdf* rec, int* openrc = nullptr);
// 1 when the stored record is version 1 and its length or checksum differ
// from the computed one.
int comparecksum(const cksumdf& computed, const cksumdf& stored);
// The checksum file of url: its file name with the suffix replaced by
// ".sum" (appended when it has none); "" when url is itself a ".sum" file.
// out holds strlen(url) + 5 bytes.
void cksumfilename(const char* url, char* out);

}  // namespace talvo
