// Checksums and checksum files (see cksum.h), and the verification of a
// downloaded copy against the checksum file published beside it.
#include "engine/core/base/breakflags.h"
#include "engine/net/cksum.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/file_open.h"
#include "engine/net/pathjoin.h"
#include "engine/net/webget.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// The CRC tables of the generator 0x04C11DB7, most significant bit first:
// t[0] is the usual byte table, t[k] advances a byte by k more zero bytes,
// so eight bytes are folded in per step (the same register as one byte at
// a time).
using crctables = std::array<std::array<std::uint32_t, 256>, 8>;
const crctables& crctable() {
    static const crctables tables = [] {
        crctables t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[0][i] = r;
        }
        for (int k = 1; k < 8; ++k)
            for (std::uint32_t i = 0; i < 256; ++i)
                t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
        return t;
    }();
    return tables;
}

std::uint32_t crcblock(std::uint32_t r, const unsigned char* p, std::size_t n, const crctables& t) {
    for (; n >= 8; p += 8, n -= 8) {
        r ^= (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
        r = t[7][r >> 24] ^ t[6][(r >> 16) & 0xFF] ^ t[5][(r >> 8) & 0xFF] ^ t[4][r & 0xFF] ^ t[3][p[4]] ^
            t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; n > 0; ++p, --n) r = (r << 8) ^ t[0][((r >> 24) ^ *p) & 0xFF];
    return r;
}

}  // namespace

int cksumwrk(int fd, cksumdf* rec) {
    const auto& t = crctable();
    std::uint32_t r = 0;
    std::uint64_t length = 0;
    std::vector<unsigned char> block(16384);
    for (;;) {
        // A file without end (a device) ends at a break.
        if (breakpending()) return 1;
        ssize_t n;
        do {
            n = ::read(fd, block.data(), block.size());
        } while (n < 0 && errno == EINTR);
        if (n < 0) return 1;
        if (n == 0) break;
        r = crcblock(r, block.data(), static_cast<std::size_t>(n), t);
        length += static_cast<std::uint64_t>(n);
    }
    for (std::uint64_t len = length; len != 0; len >>= 8) r = (r << 8) ^ t[0][((r >> 24) ^ len) & 0xFF];
    rec->version = 1;
    rec->checksum = ~r;
    rec->length = static_cast<std::uint32_t>(length);
    return 0;
}

int calccksumoflocalfile(const char* path, cksumdf* rec) {
    const int fd = tv_open(path, kOpenQuiet | kOpenNoWeb | kOpenNoCksum);
    // A break that ended the open counts as one that ended the read.
    if (fd < 0) return breakpending() ? 2 : 1;
    const int rc = cksumwrk(fd, rec);
    tv_close(fd);
    return rc ? 2 : 0;
}

int findperiodorstart(const char* name) {
    const char* dot = std::strrchr(name, '.');
    return dot == nullptr || dot == name ? 0 : static_cast<int>(dot - name);
}

int readcksumoffile(const char* path, cksumdf* rec, int* openrc) {
    const int fd = tv_open(path, kOpenQuiet | kOpenNoCksum);
    if (fd < 0) {
        if (openrc) *openrc = -fd;
        return 1;
    }
    char text[101];
    std::size_t got = 0;
    bool failed = false;
    for (;;) {
        ssize_t n;
        do {
            n = ::read(fd, text + got, sizeof text - 1 - got);
        } while (n < 0 && errno == EINTR);
        if (n < 0) failed = true;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
        if (got >= 100) break;
    }
    tv_close(fd);
    if (failed || got >= 100) return 2;
    text[got] = '\0';
    unsigned v, len, ck;
    if (std::sscanf(text, "%u %u %u", &v, &len, &ck) != 3) return 3;
    rec->version = v;
    rec->length = len;
    rec->checksum = ck;
    return 0;
}

int comparecksum(const cksumdf& computed, const cksumdf& stored) {
    if (stored.version != 1) return 0;
    return computed.length != stored.length || computed.checksum != stored.checksum ? 1 : 0;
}

void cksumfilename(const char* url, char* out) {
    const std::size_t n = std::strlen(url);
    std::vector<char> dir(n + 1), file(n + 1);
    pathsplit(url, dir.data(), file.data());
    std::string name = file.data();
    const int p = findperiodorstart(name.c_str());
    if (p == 0) {
        name += ".sum";
    } else {
        if (name.compare(static_cast<std::size_t>(p), std::string::npos, ".sum") == 0) {
            out[0] = '\0';
            return;
        }
        name = name.substr(0, static_cast<std::size_t>(p)) + ".sum";
    }
    pathjoin(out, dir.data(), name.c_str());
}

int verifycksum(const char* url, const char* file, int noisy) {
    if (webhooks.verifycksum_double) return webhooks.verifycksum_double(url, file, noisy);
    std::vector<char> sum(std::strlen(url) + 8);
    cksumfilename(url, sum.data());
    if (sum[0] == '\0') return 0;
    cksumdf stored, computed;
    int openrc = 0;
    switch (readcksumoffile(sum.data(), &stored, &openrc)) {
    case 0: break;
    case 1:
        // Verification was asked for: a checksum file that cannot be had
        // refuses the download rather than letting it through unverified.
        if (noisy) {
            spouterrat(("checksum file " + std::string(sum.data()) + " could not be fetched\n").c_str());
        }
        return openrc ? openrc : 601;
    case 2: return noisy ? fierr(692, sum.data()) : 692;
    default: return noisy ? error(616) : 616;
    }
    if (calccksumoflocalfile(file, &computed) != 0 || comparecksum(computed, stored))
        return noisy ? error(639) : 639;
    return 0;
}

}  // namespace talvo
