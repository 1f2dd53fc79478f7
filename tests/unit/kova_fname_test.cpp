// File-name expansion of the Kova directory built-ins: a final dot, the
// default suffix, and "~", which leaves the name alone when the home
// directory would not fit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/kova/builtins/kova_fname.h"

namespace talvo {
namespace {

// Runs m_fnamefix on names in a buffer of the real size and compares what it leaves there. The
// expansion of "~" reads HOME, which belongs to the whole process, so the fixture saves it before
// each test and puts it back afterwards.
class KovaFname : public ::testing::Test {
protected:
    void SetUp() override {
        const char* h = std::getenv("HOME");
        had_ = h != nullptr;
        if (h) old_ = h;
    }
    void TearDown() override {
        if (had_) ::setenv("HOME", old_.c_str(), 1);
        else ::unsetenv("HOME");
    }
    // m_fnamefix edits the buffer in place. The copy is unchecked, so name must be shorter than
    // kFnameSize.
    static std::string fix(const std::string& name, const char* suffix = nullptr) {
        char buf[kFnameSize];
        std::memcpy(buf, name.c_str(), name.size() + 1);
        m_fnamefix(buf, suffix);
        return buf;
    }
    // Tells an unset HOME from one set to an empty string, which TearDown must restore
    // differently.
    bool had_ = false;
    std::string old_;
};

TEST_F(KovaFname, DotsSuffixesAndHome) {
    ::setenv("HOME", "/home/me", 1);
    // A final dot is removed and also keeps the suffix off, while a dot inside the name, as in
    // "a.b", counts as a suffix already present.
    const struct {
        const char* name;
        const char* suffix;
        const char* want;
    } cases[] = {
        {"data.", nullptr, "data"},
        {"data.", "dta", "data"},
        {"data", "dta", "data.dta"},
        {"a.b", "dta", "a.b"},
        {"data", "", "data"},
        {"", "dta", ""},
        {"~/x", nullptr, "/home/me/x"},
        {"~", nullptr, "/home/me"},
        {"~/.", nullptr, "/home/me/"},
        {"~/x.", nullptr, "/home/me/x"},
        {"~no-such-user-here/f", nullptr, "~no-such-user-here/f"},
    };
    for (const auto& c : cases) EXPECT_EQ(fix(c.name, c.suffix), c.want) << c.name;

    ::unsetenv("HOME");
    EXPECT_EQ(fix("~/x"), "~/x");
}

// The expanded name must fit the 500-byte buffer with its terminator.
TEST_F(KovaFname, AHomeThatWouldNotFitLeavesTheNameAlone) {
    // HOME is 200 characters long, so 200 + 1 + 298 gives 499, and the NUL fills byte 500. One
    // more letter is too many, and the name comes back with its "~".
    const std::string home = "/" + std::string(199, 'h');
    ::setenv("HOME", home.c_str(), 1);
    const std::string fits = "~/" + std::string(298, 'a');
    EXPECT_EQ(fix(fits), home + "/" + std::string(298, 'a'));
    EXPECT_EQ(fix(fits).size(), kFnameSize - 1);
    const std::string over = "~/" + std::string(299, 'a');
    EXPECT_EQ(fix(over), over);
    const std::string far = "~/" + std::string(490, 'a');
    EXPECT_EQ(fix(far), far);
}

}  // namespace
}  // namespace talvo
