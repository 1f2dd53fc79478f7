// Temporary names: the name forms and counters, the test for names made
// since a counter value (also across a wrap), the commands, and the removal
// routines run as the end of a simulated program level would run them.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/startup.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/data/file_open.h"
#include "engine/lang/args_cmds.h"
#include "engine/lang/error_cmd.h"
#include "engine/lang/macro/macro_cmds.h"
#include "engine/lang/scratch_pool.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/version_cmd.h"
#include "engine/output/output.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// A private temporary directory, a fresh store and counters, an empty
// dataset, and the commands bound.
class TempNames : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        saved_tmpdir_ = procenv.tmpdir;
        saved_pid_ = procenv.unix_pid;
        char dir[] = "/tmp/talvo_tmpnXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        procenv.tmpdir = dir_;
        procenv.unix_pid = 4242;
        tmpctr.tmpvctr = 0;
        tmpctr.tmpfctr = 0;
        con_.install();
        macstate.typelmac = typelmac_base;
        cmdloop.procflg = 1;
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset());
        reset_builtin_bindings();
        builtin_binder b;
        register_builtins_lang_macros(b);
        register_builtins_args(b);
        register_builtins_version(b);
        register_builtins_error(b);
    }
    void TearDown() override {
        reset_builtin_bindings();
        dataset.nobs = 0;
        testsup::close_dataset();
        qfree_allocchar();
        macstate.typelmac = typelmac_base;
        tmpctr.tmpvctr = tmpctr.tmpfctr = 0;
        std::string rm = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(std::system(rm.c_str()), 0);
        procenv.tmpdir = saved_tmpdir_;
        procenv.unix_pid = saved_pid_;
        con_.restore();
        RoutedStreamTest::TearDown();
    }

    int run(const std::string& line) {
        std::memcpy(curcmd.console, line.c_str(), line.size() + 1);
        settok(curcmd.console);
        stccpy(curcmd.cmd, gettok(prsestd), sizeof curcmd.cmd);
        return selreq();
    }
    static std::string value(const char* name) {
        const char* p = macptr(name);
        return p ? p : "<undefined>";
    }
    static std::string filename(std::int32_t number, char kind = 't') {
        char buf[kTmpfnSize];
        gettmpfn(buf, kind, number);
        return buf;
    }
    static void touch(const std::string& path) {
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0) << path;
        ::close(fd);
    }
    static bool exists(const std::string& path) {
        struct stat st;
        return ::lstat(path.c_str(), &st) == 0;
    }

    std::string dir_;
    testsup::console_line con_;
    std::string saved_tmpdir_;
    std::int32_t saved_pid_ = 0;
};

TEST_F(TempNames, ObjectNamesCountInBase36) {
    char buf[kTmpvnSize];
    const struct {
        std::int32_t counter;
        const char* name;
    } cases[] = {{0, "__000000"}, {10, "__00000A"}, {35, "__00000Z"}, {36, "__000010"}, {maxtmpv - 1, "__ZHYLDQ"}};
    for (const auto& c : cases) {
        tmpctr.tmpvctr = c.counter;
        EXPECT_EQ(mktmpvn(buf), c.counter + 1);
        EXPECT_STREQ(buf, c.name);
    }
    EXPECT_EQ(tmpctr.tmpvctr, 0);  // the last one wrapped
}

TEST_F(TempNames, RecognisingNamesMadeSinceACounterValue) {
    const struct {
        std::int32_t ctr;
        const char* name;
        std::int32_t since;
        int want;
    } cases[] = {
        {5, "__000003", 2, 1},     {5, "__000005", 2, 0},  {5, "__000001", 2, 0},
        {5, "x_000003", 2, 0},     {5, "__00003", 2, 0},   // short names never are
        {5, "__000003_x", 2, 1},   // the digits are the six after "__"
        {3, "__000001", maxtmpv - 5, 1},   // wrapped: below the counter
        {3, "__ZHYLDQ", maxtmpv - 5, 1},   // wrapped: at or above the start
        {3, "__000004", maxtmpv - 5, 0},
    };
    for (const auto& c : cases) {
        tmpctr.tmpvctr = c.ctr;
        EXPECT_EQ(istmpvn(c.name, c.since), c.want) << c.name << " since " << c.since;
    }
}

TEST_F(TempNames, FileNames) {
    EXPECT_EQ(filename(1), dir_ + "/St04242.000001");
    EXPECT_EQ(filename(33, 'Q'), dir_ + "/SQ04242.00000x");
    EXPECT_EQ(filename(34), dir_ + "/St04242.000010");
    EXPECT_EQ(filename(maxtmpf), dir_ + "/St04242.xxdi4o");
    procenv.unix_pid = 1234567;
    EXPECT_EQ(filename(2), dir_ + "/St1234567.000002");
    procenv.unix_pid = 4242;

    char buf[kTmpfnSize];
    tmpctr.tmpfctr = maxtmpf - 1;
    mktmpfn(buf);
    EXPECT_EQ(tmpctr.tmpfctr, maxtmpf);
    mktmpfn(buf);
    EXPECT_EQ(tmpctr.tmpfctr, 1);  // after the last number the counter starts at 1
    EXPECT_EQ(std::string(buf), filename(1));
    remktmpfn(buf, maxtmpf);
    EXPECT_EQ(std::string(buf), filename(1));
    EXPECT_EQ(tmpctr.tmpfctr, 1);
}

TEST_F(TempNames, CommandsStoreNamesInLocals) {
    EXPECT_EQ(run("tempvar a b"), 0);
    EXPECT_EQ(value("_a"), "__000000");
    EXPECT_EQ(value("_b"), "__000001");
    EXPECT_EQ(run("tempname c"), 0);
    EXPECT_EQ(value("_c"), "__000002");
    EXPECT_EQ(run("tempfile f g"), 0);
    EXPECT_EQ(value("_f"), filename(1));
    EXPECT_EQ(value("_g"), filename(2));
    EXPECT_FALSE(exists(filename(1)));  // only the name is made
    EXPECT_EQ(run("tempvar ok a.b"), 198);
    EXPECT_EQ(value("_ok"), "__000003");
}

// Files named after the counter value n are deleted; earlier ones stay.
TEST_F(TempNames, LevelEndDeletesItsFiles) {
    char buf[kTmpfnSize];
    mktmpfn(buf);
    const std::string before = buf;
    touch(before);
    const std::int32_t saved = tmpctr.tmpfctr;  // the level starts
    ASSERT_EQ(run("tempfile f g h"), 0);
    touch(value("_f"));
    touch(value("_h"));  // g was never created
    EXPECT_EQ(rmtmpfn(saved), 0);
    EXPECT_EQ(tmpctr.tmpfctr, saved);
    EXPECT_TRUE(exists(before));
    EXPECT_FALSE(exists(value("_f")));
    EXPECT_FALSE(exists(value("_h")));
    EXPECT_EQ(rmtmpfn(saved), 0);  // nothing made since: nothing happens
}

// The names are predictable in a shared directory: a link planted under the
// next name is never written through, and the level's clean-up removes the
// link itself, not what it points to.
TEST_F(TempNames, PlantedLinkIsNeitherFollowedNorItsTargetDeleted) {
    const std::string target = dir_ + "/victim";
    touch(target);
    const std::int32_t saved = tmpctr.tmpfctr;
    char next[kTmpfnSize];
    remktmpfn(next, tmpctr.tmpfctr);
    ASSERT_EQ(::symlink(target.c_str(), next), 0);
    ASSERT_EQ(run("tempfile f"), 0);
    ASSERT_EQ(value("_f"), std::string(next));
    EXPECT_EQ(tv_create_excl(next, kOpenQuiet), -603);
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(rmtmpfn(saved), 0);
    EXPECT_FALSE(exists(next));
    EXPECT_TRUE(exists(target));
}

TEST_F(TempNames, LevelEndDropsTemporaryVariables) {
    const auto add = [](const char* name) { ASSERT_EQ(addvar(name, kTypeFloat), 0) << name; };
    const auto names = [] {
        std::string out;
        for (std::int32_t v = 1; v <= dataset.nvar; ++v) out += std::string(dataset.varlist[v - 1]) + " ";
        return out;
    };
    dataset.nobs = 2;
    add("keep1");
    add("__000000");  // made before the level
    const std::int32_t saved = tmpctr.tmpvctr = 1;
    ASSERT_EQ(run("tempvar t"), 0);
    add(value("_t").c_str());
    ASSERT_EQ(addvar("s", 5), 0);
    store(1, 1, 7.0);
    EXPECT_EQ(rmtmpvn(saved), 0);  // one name made: looked up again
    EXPECT_EQ(names(), "keep1 __000000 s ");
    EXPECT_EQ(tmpctr.tmpvctr, 2);
    EXPECT_EQ(talvo_data(1, 1), 7.0);

    // More than two names made: every variable is tested.
    ASSERT_EQ(run("tempvar a b c"), 0);
    add(value("_a").c_str());
    add(value("_c").c_str());
    add("__ZZZZZZ");  // a user's name outside the range
    EXPECT_EQ(rmtmpvn(2), 0);
    EXPECT_EQ(names(), "keep1 __000000 s __ZZZZZZ ");
    EXPECT_EQ(dataset.nobs, 2);
    EXPECT_EQ(rmtmpvn(tmpctr.tmpvctr), 0);  // nothing made since
}

TEST_F(TempNames, LevelEndRemovesLocalsResultsAndTemporaryObjects) {
    // A program level: its locals, a pending r() result, scalars and a
    // matrix name list, temporary or not.
    macresave("_outer", "kept");
    macstate.typelmac = typelmac_base + 1;
    const std::int32_t saved = tmpctr.tmpvctr = 7;
    ASSERT_EQ(run("tempname s m"), 0);
    macresave("_x", "1");
    ASSERT_EQ(myretval_reset_local("answer", "42"), 0);
    const double one = 1;
    const std::string tmps = value("_s"), tmpm = value("_m");
    for (const std::string& name : {tmps, std::string("__000001"), std::string("plain")})
        ASSERT_NE(dmsave(name.c_str(), kDmScalar, 0, &one, sizeof one), nullptr);
    ASSERT_NE(dmsave(tmpm.c_str(), kDmMatrixColNames, 0, "a", 2), nullptr);
    rmtmpdyn(saved, 1);
    EXPECT_EQ(dmchains.dm_dtyp[macstate.typelmac], nullptr);  // the level's locals are gone
    EXPECT_NE(dmfind0("_outer", typelmac_base), nullptr);
    ASSERT_EQ(retval_find("answer"), kFoundMacro);
    EXPECT_STREQ(retval_get_strptr(), "42");
    EXPECT_EQ(dmfind0("__000007", kDmScalar), nullptr);
    EXPECT_NE(dmfind0("__000001", kDmScalar), nullptr);
    EXPECT_NE(dmfind0("plain", kDmScalar), nullptr);
    EXPECT_EQ(dmfind0("__000008", kDmMatrixColNames), nullptr);
}

TEST_F(TempNames, KillTemporariesAcrossAWrap) {
    tmpctr.tmpvctr = 2;  // names maxtmpv-2, maxtmpv-1, 0 and 1 were made since maxtmpv-2
    const double one = 1;
    for (const char* name : {"__ZHYLDP", "__ZHYLDQ", "__000000", "__000001", "__000002", "__ZHYLDO"})
        ASSERT_NE(dmsave(name, kDmScalar, 0, &one, sizeof one), nullptr);
    killtemporaries(maxtmpv - 2, kDmScalar);
    std::string left;
    char name[kDmNameField];
    for (void* p = dmnext(nullptr, name, kDmScalar, nullptr); p; p = dmnext(p, name, kDmScalar, nullptr))
        left += std::string(name) + " ";
    EXPECT_EQ(left, "__ZHYLDO __000002 ");
}

}  // namespace
}  // namespace talvo
