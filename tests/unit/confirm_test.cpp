// Tests of the confirm command: each form driven through the tokenizer as
// the dispatcher leaves it (standing after the command word).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/cmdloop.h"
#include "engine/core/confirm.h"
#include "engine/data/file_open.h"
#include "engine/lang/tokenizer.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Checks confirm() by return code and printed text, against four variables that the fixture adds
// afresh for each test. Table rows go through check(), which calls run() and then printed(); tests
// that call run() directly use printed() to drain the output before the next comparison. The
// tokenizer, by-state and file prefix are process globals, so run() resets the command state
// before handing over the text, and SetUp and TearDown save and restore the settings that the
// tests change.
struct Case {
    const char* args;
    int rc;
    const char* message;  // the whole output; null: only that a failure printed something
};

class Confirm : public testsup::RoutedStreamTest {
protected:
    // The old settings are saved before the first assertion because GoogleTest runs TearDown()
    // even after a fatal failure in SetUp(), and TearDown() writes them back.
    void SetUp() override {
        RoutedStreamTest::SetUp();
        saved_macrolen_ = curcmd.macrolen;
        saved_byvar_ = bystate.byvar;
        saved_prefix_ = filesearch.filepf;
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset());
        curcmd.macrolen = 33 * memlimits.maxmaxvar + 200;
        // With abbreviation on, "v pri" finds price; the exact option must still refuse it with
        // 111.
        datastate.talvo_varabbrev = 1;
        filesearch.filepf[0] = '\0';
        // A plain number as the type is a string width: make passes as str10, while model, with
        // width 20, does not.
        ASSERT_NO_FATAL_FAILURE(testsup::add_vars(
            {{"price", kTypeFloat}, {"weight", kTypeInt}, {"make", 10}, {"model", 20}}));
    }
    void TearDown() override {
        testsup::close_dataset();
        curcmd.macrolen = saved_macrolen_;
        bystate.byvar = saved_byvar_;
        std::snprintf(filesearch.filepf, sizeof filesearch.filepf, "%s", saved_prefix_.c_str());
        RoutedStreamTest::TearDown();
    }

    // Runs "confirm <args>"; the return code.
    int run(const std::string& args) {
        // confirm() takes no arguments and reads the text through the tokenizer, so settok() must
        // come first. The copy gives it a writable buffer that lives as long as the fixture.
        line_ = args;
        cmdinit();
        outlevs.c_outlev = 0;
        settok(line_.data());
        return confirm();
    }

    // A null message with a nonzero code asks only for some output; with code 0 it would ask
    // nothing about the text. printed() is called for each row either way, so that one row's text
    // cannot run into the next comparison.
    void check(const Case& c) {
        EXPECT_EQ(run(c.args), c.rc) << c.args;
        const std::string out = printed();
        if (c.message != nullptr) {
            EXPECT_EQ(out, c.message) << c.args;
        } else if (c.rc != 0) {
            EXPECT_FALSE(out.empty()) << c.args;
        }
    }

    std::string line_;
    int saved_macrolen_ = 0;
    std::int32_t saved_byvar_ = 0;
    std::string saved_prefix_;
};


// A missing argument does not have one code: names, matrix and scalar give 6, while number and
// format give 7 and quote an empty word. A wrong value gives 7, and an unknown or impossible
// combination of words gives 198. The name form goes on after a bad name, so "a 1b 2c" prints two
// messages.
TEST_F(Confirm, FormsAndTheirMessages) {
    const Case cases[] = {
        {"e", 6, "'' found where something expected\n"},
        {"e x", 0, ""},
        {"existence 1 2", 0, ""},
        {"names a 1b c", 7, "1b invalid name\n"},
        {"names a 1b 2c", 7, "1b invalid name\n2c invalid name\n"},
        {"name a _n b", 7, nullptr},
        {"names", 6, "nothing found where name expected\n"},
        {"names a b", 0, ""},
        {"integer number 3.5", 7, "'3.5' found where integer expected\n"},
        {"integer n -12", 0, ""},
        {"integer number", 7, "'' found where integer expected\n"},
        {"number -2", 0, ""},
        {"number 1d3", 0, ""},
        {"number .", 7, "'.' found where number expected\n"},
        {"number abc", 7, "'abc' found where number expected\n"},
        {"number 1 2", 7, "'2' found where nothing expected\n"},
        {"format %9.9f", 7, "'%9.9f' found where format expected\n"},
        {"format %9.2f", 0, ""},
        {"fo %-12s", 0, ""},
        {"format", 7, "'' found where format expected\n"},
        {"date format %9.0g", 7, "'%9.0g' found where date format expected\n"},
        {"date format %td", 0, ""},
        {"date format %-tc", 0, ""},
        {"ts format %9.0g", 7, "'%9.0g' found where ts format expected\n"},
        {"ts format %tq", 0, ""},
        {"numeric format %10s", 7, "'%10s' found where numeric format expected\n"},
        {"str format %10s", 0, ""},
        {"string format %9.2f", 7, "'%9.2f' found where string format expected\n"},
        {"string format", 7, "'' found where string format expected\n"},
        {"format %9.2f x", 7, "'x' found where nothing expected\n"},
        {"matrix", 6, "nothing found where matrix name expected\n"},
        {"mat A", 111, nullptr},
        {"scalar", 6, "nothing found where scalar name expected\n"},
        {"sca r(N)", 111, nullptr},
        {"bogus", 198, nullptr},
        {"", 198, nullptr},
        {"bogus variable price", 198, nullptr},
        {"integer file x", 198, nullptr},
        {"new number 1", 198, nullptr},
        {"date number 1", 198, nullptr},
        {"new thing x", 198, nullptr},
    };
    for (const auto& c : cases) check(c);
}

// The type word is judged before the variable. str10 is a valid type that model does not have,
// which gives 7, but str245 is refused as a form with 198 even though make exists. For new
// variables, a name repeated in the list and a name already in the data both give 110.
TEST_F(Confirm, Variables) {
    const Case cases[] = {
        {"variable price weight", 0, ""},
        {"v pri", 0, ""},
        {"v pri, exact", 111, nullptr},
        {"v price, bogus", 198, nullptr},
        {"variable", 7, "'' found where varname expected\n"},
        {"variable nosuch", 111, nullptr},
        {"str variable make model", 0, ""},
        {"string variable make price", 7, "'price' found where string variable expected\n"},
        {"numeric variable price weight", 0, ""},
        {"numeric variable make", 7, "'make' found where numeric variable expected\n"},
        {"str10 variable make", 0, ""},
        {"str10 variable model", 7, "'model' found where str10 variable expected\n"},
        {"int variable weight", 0, ""},
        {"float variable weight", 7, "'weight' found where float variable expected\n"},
        {"str245 variable make", 198, nullptr},
        {"numerics variable price", 198, nullptr},
        {"num variable price", 7, nullptr},  // "num" is the number form
        {"new variable v w", 0, ""},
        {"new variable v v", 110, "new variable v mentioned more than once\n"},
        {"new variable price", 110, nullptr},
        {"new variable 1x", 198, nullptr},
    };
    for (const auto& c : cases) check(c);
    // A new-variable check creates nothing.
    EXPECT_EQ(run("new variable v"), 0);
    // The 111 also covers the table's "new variable v w" row, which would have left v behind had
    // it created anything.
    EXPECT_EQ(run("variable v"), 111);
    printed();
}

// The name N is stored twice, as a macro in the r() family and as a scalar in the e() family, so
// e(N) is found and r(N) is not. Likewise the scalar s does not satisfy "matrix s", and an
// unclosed "r(" is looked up as a plain name.
TEST_F(Confirm, MatricesAndScalarsByFamily) {
    const double one = 1;
    ASSERT_NE(dmsave("s", kDmScalar, 8, &one, sizeof one), nullptr);
    ASSERT_NE(dmsave("N", kDmRMacro, 2, "5", 2), nullptr);  // a macro, not a scalar
    ASSERT_NE(dmsave("k", kDmRScalar, 8, &one, sizeof one), nullptr);
    ASSERT_NE(dmsave("N", kDmEScalar, 8, &one, sizeof one), nullptr);
    // Looked up directly first, so that a failed store shows here and not as a puzzling row in the
    // table.
    ASSERT_NE(dmfind0("s", kDmScalar), nullptr);
    const Case cases[] = {
        {"scalar s r(k) e(N)", 0, ""},
        {"scalar r(N)", 111, "scalar r(N) not found\n"},
        {"scalar s nosuch", 111, "scalar nosuch not found\n"},
        {"scalar r(", 111, "scalar r( not found\n"},
        {"matrix s", 111, "matrix s not found\n"},
        {"matrix e(N)", 111, nullptr},
    };
    for (const auto& c : cases) check(c);
}

TEST_F(Confirm, RefusedUnderBy) {
    // "e x" succeeds in the forms table, so the 190 can come only from this setting; TearDown()
    // restores it.
    bystate.byvar = 1;
    EXPECT_EQ(run("e x"), 190);
    EXPECT_FALSE(printed().empty());
}

TEST_F(Confirm, Files) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("confirm_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string there = (dir / "there.txt").string();
    const std::string absent = (dir / "absent.txt").string();
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before confirm() looks at it.
    std::ofstream(there) << "keep me\n";

    EXPECT_EQ(run("file \"" + there + "\""), 0);
    EXPECT_EQ(run("file " + absent), 601);
    EXPECT_NE(printed().find(absent), std::string::npos);
    EXPECT_EQ(run("new file " + there), 602);
    printed();
    // The existing file is left whole.
    std::ifstream in(there);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "keep me");

    EXPECT_EQ(run("new file " + absent), 0);
    // The probe for a new file works by creating it, so it has to remove what it made; a leftover
    // file would show here.
    EXPECT_FALSE(fs::exists(absent));
    // A name taken by a dangling link is not seen by the existence check;
    // the exclusive probe meets it (EEXIST gives 602) and leaves it alone.
    const fs::path link = dir / "dangling";
    fs::create_symlink(dir / "nowhere", link);
    EXPECT_EQ(run("new file " + link.string()), 602);
    printed();
    // symlink_status() looks at the link itself. A plain exists() follows it and reports false for
    // a dangling link, whether or not the link is still there.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    // A missing parent directory has its own code, 603, apart from 602 for a name already taken.
    EXPECT_EQ(run("new file " + (dir / "nodir" / "x.txt").string()), 603);
    printed();
    EXPECT_EQ(run("file"), 7);
    EXPECT_EQ(printed(), "'' found where filename expected\n");
    EXPECT_EQ(run("file " + there + " extra"), 7);
    EXPECT_EQ(printed(), "'extra' found where nothing expected\n");

    // A relative name is taken in the default file directory.
    std::snprintf(filesearch.filepf, sizeof filesearch.filepf, "%s/", dir.string().c_str());
    // The prefix is joined to the name as plain text, so its trailing slash is needed. Both forms
    // must apply it: the same there.txt is found by one and refused as taken by the other.
    EXPECT_EQ(run("file there.txt"), 0);
    EXPECT_EQ(run("new file there.txt"), 602);
    printed();
    filesearch.filepf[0] = '\0';

    fs::remove_all(dir);
}

}  // namespace
}  // namespace talvo
