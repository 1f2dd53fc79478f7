// The traditional stream cipher of zip archives (keys updated by CRC-32
// steps), for entries written and read with a password.
#pragma once
#include <cstddef>
#include <cstdint>

namespace talvo {

class zipcrypt {
public:
    explicit zipcrypt(const char* password);
    unsigned char encrypt(unsigned char c) {
        const unsigned char t = stream();
        update(c);
        return static_cast<unsigned char>(c ^ t);
    }
    unsigned char decrypt(unsigned char c) {
        const auto p = static_cast<unsigned char>(c ^ stream());
        update(p);
        return p;
    }
    void encrypt(unsigned char* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) p[i] = encrypt(p[i]);
    }
    void decrypt(unsigned char* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) p[i] = decrypt(p[i]);
    }

private:
    unsigned char stream() const {
        const unsigned t = (k2_ | 2u) & 0xffffu;
        return static_cast<unsigned char>(((t * (t ^ 1u)) >> 8) & 0xffu);
    }
    void update(unsigned char c);
    std::uint32_t k0_ = 0x12345678u, k1_ = 0x23456789u, k2_ = 0x34567890u;
};

// The 12-byte encryption header of an entry: 11 random bytes and the check
// byte, encrypted.
void zipcrypt_header(zipcrypt& z, unsigned char check, unsigned char out[12]);

}  // namespace talvo
