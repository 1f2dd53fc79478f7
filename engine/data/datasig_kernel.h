// The checksums behind the data signature: the bit-shuffle table, the
// rotate-shuffle-sum checksum of a buffer of 32-bit words, and the byte fold.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace talvo {

// The 65536 entries: every 16-bit value with its bits moved by the one
// fixed permutation of bit positions.
std::vector<std::uint16_t> makeshuffletable();
// Rotates the buffer right as one bit string by the pass's distance (pass 1
// or 2), replaces every 16-bit half (in memory order) by its table entry,
// and answers the sum of the words modulo 2^32. Changes the buffer.
std::uint32_t checksum(int pass, std::uint32_t* words, std::size_t nwords,
                       const std::uint16_t* table);
// Folds the four bytes of a value as laid out in memory, in place.
void sumfb(unsigned char* p);

}  // namespace talvo
