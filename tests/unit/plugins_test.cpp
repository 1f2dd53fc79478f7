// The plug-in interface without a plug-in: the value slots of the callback
// table, the arguments made from options, the safe callbacks outside a call,
// and loads that fail leaving nothing in the store. Loading and calling real
// shared objects is covered by the script test of tests/script/core/plugins.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/cmdloop.h"
#include "engine/core/plugins.h"
#include "engine/core/programs.h"
#include "engine/data/dataset.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/statfn/storage_conv.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Each test gets an open dataset and its own scratch directory as the working directory. With
// S_ADO set to ".", a plug-in given by bare name is looked for among the files the test itself
// writes there.
class Plugins : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset());
        // The process id in the name keeps test processes running at the same time out of each
        // other's files.
        dir_ = std::filesystem::temp_directory_path() / ("tvpl" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        old_cwd_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        macresave("S_ADO", ".");
    }
    void TearDown() override {
        // The old working directory comes back first, so the scratch directory is no longer in use
        // when it is removed.
        std::filesystem::current_path(old_cwd_);
        std::filesystem::remove_all(dir_);
        dataset.nobs = 0;
        testsup::close_dataset();
        RoutedStreamTest::TearDown();
    }
    // The options of "x, <opts>" as plugin call would hand them over.
    int options(const char* opts, std::vector<std::string>& out) {
        // The leading comma makes the parser read the whole text as options. The text lives in a
        // member, so the pointer handed to settok stays valid after this method returns, until the
        // next call replaces it.
        line_ = std::string(", ") + opts;
        cmdinit();
        prsperm.opable = perm_allowed;
        prsperm.vable = perm_notallowed;
        settok(line_.data());
        if (const int rc = parse(); rc != 0) return rc;
        int argc = 0;
        std::vector<char*> argv(kPluginMaxArgs + 1);
        std::vector<char> buf(kPluginArgBuf);
        const int rc = createoptions(&argc, argv.data(), buf.data());
        // The strings are copied out before argv and buf go out of scope. If parse fails, out
        // keeps its earlier contents.
        out.assign(argv.begin(), argv.begin() + argc);
        return rc;
    }
    bool stored(const char* name) { return dmfind0(name, kDmPlugin) != nullptr; }

    std::filesystem::path dir_, old_cwd_;
    std::string line_;
};

TEST_F(Plugins, ValueSlots) {
    initpluginstruct(&stp);
    EXPECT_EQ(stp.matsize, memlimits.matsize);
    EXPECT_EQ(stp.missval, misval_code(0));
    EXPECT_EQ(reinterpret_cast<const volatile void*>(stp.breakflag), reinterpret_cast<const volatile void*>(&breakflags.stopflag));
    // Every function slot is filled.
    const auto* slots = reinterpret_cast<const unsigned char*>(&stp);
    // The table is read as 53 slots of eight bytes, so slot 19 starts at byte 152. The three
    // indexes passed over are not function slots. A change to the table's layout must be carried
    // into both the count and these indexes.
    for (int k = 0; k < 53; ++k) {
        if (k == 18 || k == 23 || k == 28) continue;
        void* p = nullptr;
        std::memcpy(&p, slots + 8 * k, sizeof p);
        EXPECT_NE(p, nullptr) << "slot " << k;
    }
}

TEST_F(Plugins, ArgumentsFromOptions) {
    std::vector<std::string> a;
    // Plain and compound quotes around an element are stripped, but quotes inside parentheses
    // stay, and the quoted ")" does not close opt(. The trailing blanks add no argument.
    ASSERT_EQ(options("a \"b c\" `\"d \"e\"\"' opt(x (y) \")\") last  ", a), 0);
    EXPECT_EQ(a, (std::vector<std::string>{"a", "b c", "d \"e\"", "opt(x (y) \")\")", "last"}));

    std::string many;
    for (int k = 1; k <= 49; ++k) many += "o" + std::to_string(k) + " ";
    EXPECT_EQ(options(many.c_str(), a), 0);
    EXPECT_EQ(a.size(), 49u);
    // 49 options pass and the fiftieth fails. The count and length limits share code 1003, so the
    // printed message tells them apart.
    EXPECT_EQ(options((many + "o50").c_str(), a), 1003);
    EXPECT_EQ(printed(), "too many options\n");

    // Only two options, far below the count limit, but 5200 characters of text between them.
    const std::string big = "\"" + std::string(2600, 'x') + "\" \"" + std::string(2600, 'y') + "\"";
    EXPECT_EQ(options(big.c_str(), a), 1003);
    EXPECT_EQ(printed(), "options too long\n");
}

TEST_F(Plugins, SafeCallbacksOutsideAList) {
    ASSERT_EQ(addvar("x", kTypeDouble), 0);
    dataset.nobs = 0;
    initpluginstruct(&stp);
    // No variable list: every index is outside it and nothing is stored.
    EXPECT_EQ(stp.stgetnvars(), 0);
    // Index 0 and index 1 are both refused, although the dataset does have a variable x: indexes
    // refer to the variable list of a call, not to the dataset.
    EXPECT_EQ(stp.stsafestore(0, 1, 5), 498);
    EXPECT_EQ(stp.stsafestore(1, 1, 5), 498);
    double v = 0;
    EXPECT_EQ(stp.stsafevdata(1, 1, &v), 498);
    EXPECT_EQ(stp.stfindvar("x", 1), 0);
    // This callback returns the value itself rather than a code, so a bad index shows up as a
    // missing value.
    EXPECT_EQ(stp.stsafedata(1, 1), misval_code(0));
    EXPECT_EQ(stp.stsafedata(2, 0), misval_code(0));
    EXPECT_EQ(stp.stisstr(0), 0);
    EXPECT_EQ(stp.stmacresave("1bad", "x"), 198);
    EXPECT_EQ(stp.stcolsof("nosuch"), 0);
    EXPECT_EQ(stp.stsafematel("nosuch", 1, 1, &v), 111);
    char buf[64];
    EXPECT_EQ(stp.stsafereforms(nullptr, "%9.0g", 1), nullptr);
    EXPECT_STREQ(stp.stsafereforms(buf, "%5.1f", 2.26), "  2.3");
}

TEST_F(Plugins, FailedLoadsLeaveNothing) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // load. It is found but cannot be loaded, hence 9999 below instead of the 601 for a file not
    // found.
    std::ofstream("junk.plugin") << "not a shared object\n";
    EXPECT_EQ(plugingen("junk", 0, nullptr), 9999);
    EXPECT_NE(printed().find("Could not load plugin: junk.plugin\n"), std::string::npos);
    EXPECT_FALSE(stored("junk"));

    EXPECT_EQ(plugingen("gone", 0, nullptr), 601);
    EXPECT_EQ(printed(), "file gone.plugin not found\n");
    EXPECT_EQ(plugingen("gone", 0, "/no/such/dir/gone.plugin"), 601);
    // Reading the output also empties it, so this message cannot leak into a later check.
    printed();
    EXPECT_FALSE(stored("gone"));

    // A directory named like a codeword is not taken for it.
    std::filesystem::create_directories("BASE");
    // The file does exist under ./BASE, so 601 shows that the path element BASE was not searched
    // as a plain directory.
    std::ofstream("BASE/shadow.plugin") << "x\n";
    macresave("S_ADO", "BASE");
    EXPECT_EQ(plugingen("shadow", 0, nullptr), 601);
    printed();
    EXPECT_FALSE(stored("shadow"));
}

}  // namespace
}  // namespace talvo
