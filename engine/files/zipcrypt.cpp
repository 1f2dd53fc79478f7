// The traditional zip stream cipher.
#include "engine/files/zipcrypt.h"

#include <array>
#include <random>

namespace talvo {

namespace {

const std::array<std::uint32_t, 256>& crctable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

std::uint32_t crcstep(std::uint32_t crc, unsigned char c) { return crctable()[(crc ^ c) & 0xffu] ^ (crc >> 8); }

}  // namespace

zipcrypt::zipcrypt(const char* password) {
    for (const char* p = password; *p != '\0'; ++p) update(static_cast<unsigned char>(*p));
}

void zipcrypt::update(unsigned char c) {
    k0_ = crcstep(k0_, c);
    k1_ = (k1_ + (k0_ & 0xffu)) * 134775813u + 1u;
    k2_ = crcstep(k2_, static_cast<unsigned char>(k1_ >> 24));
}

void zipcrypt_header(zipcrypt& z, unsigned char check, unsigned char out[12]) {
    std::random_device rd;
    for (int i = 0; i < 11; ++i) out[i] = static_cast<unsigned char>(rd() & 0xffu);
    out[11] = check;
    z.encrypt(out, 12);
}

}  // namespace talvo
