// The update key, key and signature files, and the verification of a
// downloaded executable with libsodium's Ed25519. Registers nothing.
#include "engine/net/update_sign.h"

#include <sodium.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/settings.h"
#include "engine/data/file_open.h"
#include "engine/net/sysdir.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Gives the value 0 to 15, or -1 for another character, which read_hex_bytes treats as a malformed
// file.
int hexdigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The whole of a local file, opened as every reader opens one (a pipe is
// waited for only until a break); false when it cannot be opened or read.
bool read_local(const std::string& path, std::string& out) {
    out.clear();
    const int fd = tv_open2(path.c_str(), kOpenQuiet);
    if (fd < 0) return false;
    char buf[65536];
    ssize_t n;
    // A read interrupted by a signal is repeated unless a break is pending. The loop thus ends
    // with n at 0 for the end of the file, or negative for an error or a break, and only 0 counts
    // as success.
    while ((n = ::read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR && !breakpending()))
        if (n > 0) out.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return n == 0;
}

// Hands rc back, so a caller can report and return in one statement.
int refuse(const std::string& text, int rc, bool quiet) {
    if (!quiet) {
        spouterrat((text + "\n").c_str());
    }
    return rc;
}

}  // namespace

// Plain concatenation: base must already end in a slash.
std::string shipped_update_key(const std::string& base) { return base + "u/update_key.maint"; }

std::string update_key_path() {
    // Looked up anew on each call, so a changed setting applies to the next verification.
    return extset.update_key[0] != '\0' ? std::string(extset.update_key) : shipped_update_key(sysdirs.sysdir_base);
}

// The first line of text decides; later lines are not tried if it is malformed. On false, out may
// be partly written and must not be used.
bool read_hex_bytes(const std::string& path, unsigned char* out, std::size_t n) {
    std::string text;
    if (!read_local(path, text)) return false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
        std::size_t b = 0;
        while (b < line.size() && std::isspace(static_cast<unsigned char>(line[b]))) ++b;
        if (b == line.size() || line[b] == '*' || line[b] == '#') continue;
        // For a 32-byte key the line must have exactly 64 characters once the blanks around it are
        // dropped.
        if (line.size() - b != 2 * n) return false;
        for (std::size_t k = 0; k < n; ++k) {
            const int hi = hexdigit(line[b + 2 * k]), lo = hexdigit(line[b + 2 * k + 1]);
            if (hi < 0 || lo < 0) return false;
            // The high digit comes first: "1f" gives 1 * 16 + 15 = 31.
            out[k] = static_cast<unsigned char>(hi * 16 + lo);
        }
        return true;
    }
    return false;
}

// Loads the key, the signature and then the file, so the first problem found sets the message and
// code. It changes no file; removing a rejected download is left to the caller.
int verify_signature(const std::string& file, const std::string& sigfile, const std::string& keyfile, bool quiet) {
    unsigned char key[crypto_sign_PUBLICKEYBYTES], sig[crypto_sign_BYTES];
    if (!read_hex_bytes(keyfile, key, sizeof key)) {
        // A break during the read also makes it fail; it is returned as a break, without blaming
        // the key file.
        if (breakpending()) return breakcode();
        return refuse("update key " + keyfile + " cannot be read (set update_key names it)", 601, quiet);
    }
    // A separate probe tells a missing signature file (601) from one with unusable content (639).
    if (std::ifstream probe(sigfile); !probe)
        return refuse("the signature file " + sigfile + " was not found", 601, quiet);
    if (!read_hex_bytes(sigfile, sig, sizeof sig))
        return refuse("the signature file " + sigfile + " holds no signature", 639, quiet);
    std::ifstream in(file, std::ios::binary);
    if (!in) return refuse("file " + file + " cannot be read", 601, quiet);
    // The detached check takes the message as one block, so the whole file is held in memory.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // sodium_init returns 1 when the library is already set up, so only a negative value is a
    // failure.
    if (sodium_init() < 0 || crypto_sign_verify_detached(sig, bytes.data(), bytes.size(), key) != 0)
        return refuse("the signature does not verify with the update key " + keyfile, 639, quiet);
    return 0;
}

int verify_download(const std::string& url, const std::string& file, const std::string& sigfile) {
    // An older signature file is deleted first, so only the one fetched now can be checked.
    const std::string sigurl = url + ".sig";
    ::unlink(sigfile.c_str());
    int rc = tv_usercopyfile(sigurl.c_str(), sigfile.c_str(), kOpenWrite | kOpenQuiet | kOpenNoCksum);
    // Whatever code the fetch gave, the caller sees 601.
    if (rc != 0) rc = refuse("the signature file " + sigurl + " could not be fetched", 601, false);
    else rc = verify_signature(file, sigfile, update_key_path());
    if (rc == 0) return 0;
    ::unlink(file.c_str());
    ::unlink(sigfile.c_str());
    spouterrat(url.c_str(), " not copied\n");
    return rc;
}

}  // namespace talvo
