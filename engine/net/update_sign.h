// The signatures that guard executable updates: a downloaded executable (or
// archive of one) is installed only when a detached Ed25519 signature over
// its bytes, published beside it as "<name>.sig", verifies with the update
// key. The key's file is the update_key setting, by default the key that
// ships in the base folder (u/update_key.maint). Key and signature files are
// text: the first line that is neither blank nor a comment ("*" or "#")
// holds the bytes in hexadecimal (32 for a key, 64 for a signature).
#pragma once
#include <string>

namespace talvo {

// The shipped key's file in the base folder base (with its "/").
std::string shipped_update_key(const std::string& base);
// The key file in force: the update_key setting, else the shipped key.
std::string update_key_path();

// Reads the n bytes a key or signature file holds in hexadecimal: false
// when the file cannot be read or its first line of text is not 2n
// hexadecimal digits.
bool read_hex_bytes(const std::string& path, unsigned char* out, std::size_t n);

// Verifies the signature in sigfile over the bytes of file with the key in
// keyfile: 0; otherwise, after its message at the error level (unless
// quiet), 601 when the key file cannot be read or the signature file is
// missing, 639 when the signature file holds no signature or the signature
// does not verify.
int verify_signature(const std::string& file, const std::string& sigfile, const std::string& keyfile,
                     bool quiet = false);

// Fetches url + ".sig" into sigfile and verifies file (the download of
// url) with the key in force: 0; otherwise the file and sigfile are
// removed and, after the reason, the message of a failed download
// ("<url> not copied"): 601 when the signature cannot be fetched or the
// key read, 639 when it does not verify.
int verify_download(const std::string& url, const std::string& file, const std::string& sigfile);

}  // namespace talvo
