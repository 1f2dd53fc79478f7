// The signatures that guard executable updates: key and signature files in
// hexadecimal (comments and blanks around allowed), and the verification of
// a file with a key made for the test: a good signature, another key's, a
// changed file, and files that hold no key or signature.
#include <gtest/gtest.h>
#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <string>

#include "engine/core/base/breakflags.h"
#include "engine/net/update_sign.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

std::string hexof(const unsigned char* p, std::size_t n) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += {d[p[i] >> 4], d[p[i] & 15]};
    return s;
}

class UpdateSign : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.make("updsign"));
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(pk_, sk_);
        crypto_sign_keypair(otherpk_, othersk_);
    }
    std::string put(const std::string& name, const std::string& text) {
        const std::string path = dir_.path() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string sign(const std::string& bytes, const unsigned char* sk) {
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), sk);
        return hexof(sig, sizeof sig) + "\n";
    }
    testsup::scratch_dir dir_;
    unsigned char pk_[crypto_sign_PUBLICKEYBYTES], sk_[crypto_sign_SECRETKEYBYTES];
    unsigned char otherpk_[crypto_sign_PUBLICKEYBYTES], othersk_[crypto_sign_SECRETKEYBYTES];
};

TEST_F(UpdateSign, HexFilesHoldExactlyTheirBytes) {
    unsigned char out[4];
    struct row {
        std::string text;
        bool ok;
    } const rows[] = {
        {"0a1B2c3D\n", true},
        {"* a comment\n# another\n\n  0a1b2c3d  \r\n", true},
        {"0a1b2c3d\nnot read\n", true},
        {"0a1b2c\n", false},        // too short
        {"0a1b2c3d4e\n", false},    // too long
        {"0a1b2c3g\n", false},      // not hexadecimal
        {"0a 1b2c3d\n", false},     // a blank inside
        {"* only a comment\n", false},
        {"", false},
    };
    for (const row& r : rows) {
        EXPECT_EQ(read_hex_bytes(put("h", r.text), out, sizeof out), r.ok) << r.text;
        if (r.ok) { EXPECT_EQ(hexof(out, sizeof out), "0a1b2c3d") << r.text; }
    }
    EXPECT_FALSE(read_hex_bytes(dir_.path() + "/none", out, sizeof out));
}

TEST_F(UpdateSign, OnlyTheKeysOwnSignatureOverTheSameBytesVerifies) {
    const std::string bytes = std::string("\x7f" "ELF new program\0with a zero", 28);
    const std::string file = put("new.bin", bytes);
    const std::string key = put("key", "* the test key\n" + hexof(pk_, sizeof pk_) + "\n");
    struct row {
        std::string sig;
        int rc;
    } const rows[] = {
        {sign(bytes, sk_), 0},
        {sign(bytes, othersk_), 639},                 // another key
        {sign(bytes + "x", sk_), 639},                // other bytes
        {sign(bytes, sk_).substr(2), 639},            // cut short
        {"not a signature\n", 639},
    };
    for (const row& r : rows)
        EXPECT_EQ(verify_signature(file, put("new.bin.sig", r.sig), key, true), r.rc) << r.sig;
    const std::string good = put("good.sig", sign(bytes, sk_));
    EXPECT_EQ(verify_signature(file, dir_.path() + "/missing.sig", key, true), 601);
    EXPECT_EQ(verify_signature(file, good, dir_.path() + "/nokey", true), 601);
    EXPECT_EQ(verify_signature(file, good, put("badkey", "12\n"), true), 601);
    EXPECT_EQ(verify_signature(file, good, put("otherkey", hexof(otherpk_, sizeof otherpk_)), true), 639);
    // A changed file no longer verifies.
    put("new.bin", bytes.substr(0, bytes.size() - 1) + "Y");
    EXPECT_EQ(verify_signature(file, good, key, true), 639);
}

// A key file that is a pipe no program writes is waited for only until a
// break: the break's code, not a missing key, and no wait for ever.
TEST_F(UpdateSign, KeyInAPipeStopsAtABreak) {
    const std::string pipe = dir_.path() + "/key.pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string file = put("f.bin", "bytes"), sig = put("f.bin.sig", sign("bytes", sk_));
    breakflags.stopflag = 1;
    auto result = std::async(std::launch::async, [&] { return verify_signature(file, sig, pipe, true); });
    if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "still waiting for the pipe";
        // A writer that comes and goes lets the reader end.
        ::close(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
    }
    EXPECT_EQ(result.get(), 1);
    breakflags.stopflag = 0;
}

// The shipped key is a well-formed key (its private half is not in the
// tree, so nothing here can sign with it).
TEST_F(UpdateSign, TheShippedKeyIsAKey) {
    unsigned char k[crypto_sign_PUBLICKEYBYTES];
    EXPECT_TRUE(read_hex_bytes(shipped_update_key(std::string(TALVO_TEST_DATA_DIR) + "/../../ado/base/"), k, sizeof k));
}

}  // namespace
}  // namespace talvo
