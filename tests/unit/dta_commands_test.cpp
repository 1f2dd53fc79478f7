// The commands around dataset files: subsets read back with describe using,
// its refusals, preserve and restore with what they keep, the pairing of
// _merge (keys, duplicates, update codes, positional merges), append's
// variable order and widening, and the chunked reader and the character
// reader.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/chars.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/poll.h"
#include "engine/core/base/results.h"
#include "engine/core/base/vallab.h"
#include "engine/core/cmdloop.h"
#include "engine/core/levels.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/data/insheet_cmd.h"
#include "engine/files/append_cmd.h"
#include "engine/files/dta_describe_using.h"
#include "engine/files/dta_io.h"
#include "engine/files/merge_cmd.h"
#include "engine/files/preserve.h"
#include "engine/files/preserve_cmds.h"
#include "engine/files/save_cmd.h"
#include "engine/files/use_cmd.h"
#include "engine/lang/parser.h"
#include "engine/output/output.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// misval_code(0) is the plain missing value. Codes 1 to 26 are the lettered ones, so a column
// holding .a would not compare equal to this.
const double dot = misval_code(0);

class DtaCmd : public testsup::DtaDirTest {
protected:
    DtaCmd() : DtaDirTest("dta_cmd") {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DtaDirTest::SetUp());
        // The engine state is global, and -1 means that no preserved copy is held. Setting it
        // before and after each test keeps a test that stopped half way from making the next
        // preserve answer 621.
        levelstate.psvfctr = -1;
    }
    void TearDown() override {
        levelstate.psvfctr = -1;
        DtaDirTest::TearDown();
    }
    // Empties the data by hand, not through a command, so nothing is printed and no refusal can
    // occur. Zeroing updata lets a later use run without its "data would be lost" refusal. Macros
    // such as S_FN are left as they are.
    void clear() {
        dataset.nvar = 0;
        dataset.nobs = 0;
        dataset.srtlist[0] = 0;
        datastate.updata = 0;
        charrm(nullptr);
        dmzap(kDmValLabel);
    }
    // Numeric variables of the given values (all of one length).
    void nums(std::initializer_list<std::pair<const char*, std::vector<double>>> vars, unsigned char type = kTypeDouble) {
        for (const auto& [name, xs] : vars) {
            // The first variable fixes the number of observations, and later ones must have the
            // same length. Calling nums again with data in memory adds columns to it; the append
            // test relies on this to put i after s. A failed ASSERT leaves nums but not the
            // calling test.
            if (dataset.nvar == 0 || dataset.nobs == 0) setobs(static_cast<std::int32_t>(xs.size()));
            ASSERT_EQ(addvar(name, type), 0);
            // A new variable goes in last, so dataset.nvar is its number. Variables and
            // observations count from 1, while the vector counts from 0.
            for (std::size_t j = 0; j < xs.size(); ++j) store(dataset.nvar, static_cast<std::int32_t>(j + 1), xs[j]);
        }
    }
    std::vector<double> col(const char* name) {
        const std::int32_t v = sysfindvar(name);
        std::vector<double> out;
        // An unknown name gives an empty vector, so a comparison with expected values fails
        // instead of reading variable 0.
        if (v == 0) return out;
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) out.push_back(talvo_data(v, j));
        return out;
    }
    std::string names() {
        std::string s;
        for (std::int32_t v = 1; v <= dataset.nvar; ++v) s += std::string(s.empty() ? "" : " ") + dataset.varlist[v - 1];
        return s;
    }
    std::string rmac(const char* name) {
        int len = 0;
        const void* p = dmfind(name, kDmRMacro, &len);
        return p ? std::string(static_cast<const char*>(p)) : std::string("<none>");
    }
    // Writes the sort list and its ending 0, but does not order or check the data. Tests can
    // therefore mark {3, 1, 2} as sorted, and the tests that need truly ordered keys must supply
    // them that way.
    void sortby(std::initializer_list<int> keys) {
        int k = 0;
        for (int v : keys) dataset.srtlist[k++] = static_cast<std::int16_t>(v);
        dataset.srtlist[k] = 0;
    }
    // restore takes an argument, whereas the commands handed to run take none; this wrapper passes
    // 0. The end of a level goes through the hook with 1 instead.
    static int restorecmd() { return restore(0); }
    // Output may break a message over two lines. Turning line ends into blanks lets find match the
    // message as one string.
    std::string flat() {
        std::string s = printed();
        for (auto& c : s)
            if (c == '\n') c = ' ';
        return s;
    }

};

// Subsets of a file sorted by a b c, saved again and described.
TEST_F(DtaCmd, SubsetsKeepTheSortPrefix) {
    // a and b together are unique and rising, so the sort by a b c is true although c falls from 5
    // to 0.
    nums({{"a", {1, 1, 2, 2, 3, 3}}, {"b", {1, 2, 1, 2, 1, 2}}, {"c", {5, 4, 3, 2, 1, 0}}});
    sortby({1, 2, 3});
    ASSERT_EQ(run(save, "k"), 0);
    // A subset keeps the sort list up to the first key that was not loaded. With a and c the list
    // is cut at b and leaves "a"; with b and c it is cut at once and nothing is left. Variables
    // come in file order, not typed order, and a name given twice is loaded once. Zero
    // observations still keep the sort list.
    const struct { const char* cmd; const char* varlist; const char* sortlist; int n; } cases[] = {
        {"a c using k, clear", "a c", "a", 6},
        {"b c using k, clear", "b c", "<none>", 6},
        {"c a using k, clear", "a c", "a", 6},
        {"a a b using k, clear", "a b", "a b", 6},
        {"k in 3/5, clear", "a b c", "a b c", 3},
        {"k if 0, clear", "a b c", "a b c", 0},
        {"using k if c > 2, clear", "a b c", "a b c", 3},
        {"b-c using k in 2/3, clear", "b c", "<none>", 2},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(run(use, c.cmd), 0) << c.cmd;
        EXPECT_EQ(dataset.nobs, c.n) << c.cmd;
        // Saving the subset and describing that file checks what was written to disk, not just the
        // list in memory.
        ASSERT_EQ(run(save, "t, replace"), 0) << c.cmd;
        ASSERT_EQ(run(contfile, "using t, varlist"), 0) << c.cmd;
        EXPECT_EQ(rmac("varlist"), c.varlist) << c.cmd;
        EXPECT_EQ(rmac("sortlist"), c.sortlist) << c.cmd;
        double n = -1;
        EXPECT_TRUE(retval_get_scalar("N", &n));
        EXPECT_EQ(n, c.n) << c.cmd;
        printed();
    }
    // The file has 6 observations, so a range that ends at 9 is refused and not cut to 6.
    EXPECT_EQ(run(use, "k in 3/9, clear"), 198);
}

TEST_F(DtaCmd, DescribeUsingListsAndRefuses) {
    nums({{"weight", {1, 2}}, {"price", {3, 4}}, {"pr2", {5, 6}}});
    sortby({2});
    ASSERT_EQ(putvarlab(1, "the weight"), 0);
    ASSERT_EQ(run(save, "k"), 0);
    printed();
    ASSERT_EQ(run(contfile, "using k"), 0);
    const std::string out = printed();
    EXPECT_NE(out.find("Contains data"), std::string::npos);
    EXPECT_NE(out.find("  obs:             2"), std::string::npos);
    EXPECT_NE(out.find(" vars:             3"), std::string::npos);
    EXPECT_NE(out.find(" size:            56"), std::string::npos);  // 2 x (24 + 4)
    EXPECT_NE(out.find("weight          double %10.0g"), std::string::npos) << out;
    EXPECT_NE(out.find("the weight"), std::string::npos);
    EXPECT_NE(out.find("Sorted by:  price"), std::string::npos);
    double w = 0;
    EXPECT_TRUE(retval_get_scalar("width", &w));
    // Three doubles of 8 bytes make 24. The size line above adds 4 more bytes for each
    // observation.
    EXPECT_EQ(w, 24);
    // A varlist lists only its variables, without header or sort line.
    ASSERT_EQ(run(contfile, "pr* using k"), 0);
    const std::string some = printed();
    EXPECT_EQ(some.find("Contains"), std::string::npos);
    EXPECT_NE(some.find("price"), std::string::npos);
    EXPECT_NE(some.find("pr2"), std::string::npos);
    EXPECT_EQ(some.find("weight "), std::string::npos);
    // A plain name must match in full, so wei does not find weight. A star may match many names
    // but must match at least one. The tilde form must match exactly one, and pr~ fits both price
    // and pr2.
    const struct { const char* cmd; const char* text; } bad[] = {
        {"wei using k", "variable wei not found in file k.dta"},
        {"z* using k", "no variables found matching z* in file k.dta"},
        {"pr~ using k", "pr~ matches more than one variable in file k.dta"},
    };
    for (const auto& b : bad) {
        EXPECT_EQ(run(contfile, b.cmd), 111) << b.cmd;
        EXPECT_NE(flat().find(b.text), std::string::npos) << b.cmd;
    }
    EXPECT_EQ(run(contfile, "using nofile"), 601);
}

TEST_F(DtaCmd, PreserveRestoresEverything) {
    nums({{"x", {3, 1, 2}}});
    ASSERT_EQ(putvarlab(1, "ex"), 0);
    vallabdf* t = vladdlab(vlallocate("xl", 0, 0), 0, "one", 1);
    ASSERT_NE(t, nullptr);
    // A variable is tied to a value label table by name only, so the table and this entry are set
    // separately and both must come back.
    std::strcpy(dataset.lbllist[0], "xl");
    ASSERT_EQ(charsave("x", "c1", "hello"), 0);
    sortby({1});
    ASSERT_EQ(macresave("S_FN", "orig.dta"), 0);
    ASSERT_EQ(macresave("S_FNDATE", " 1 Jan 2020 10:00"), 0);
    // The value 7 differs from the 0 that clear() stores and from a plain 1, so finding it again
    // shows that it came from the copy.
    datastate.updata = 7;
    ASSERT_EQ(run(preserve, ""), 0);
    // One level holds one copy, so a second preserve is refused and the first copy stays the one
    // to be restored.
    EXPECT_EQ(run(preserve, ""), 621);
    EXPECT_NE(printed().find("already preserved"), std::string::npos);
    const std::string priv = privtmpdir();
    struct stat st {};
    ASSERT_EQ(stat(priv.c_str(), &st), 0);
    // The directory holds copies of the user's data, so the group and others must have no access
    // to it.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    clear();
    // The hook is installed just for this call and reset right after it, because the hooks are
    // global and would otherwise act in later tests.
    install_level_restore();
    ASSERT_EQ(levelhooks().restore(1), 0);  // the end of a level
    reset_level_hooks();
    EXPECT_EQ(levelstate.psvfctr, -1);
    EXPECT_EQ(col("x"), (std::vector<double>{3, 1, 2}));
    EXPECT_EQ(dataset.srtlist[0], 1);
    EXPECT_EQ(vlgetcount("xl"), 1);
    EXPECT_STREQ(stcharptr("x", "c1"), "hello");
    char lab[84];
    getvarlabshort(1, lab, sizeof lab);
    EXPECT_STREQ(lab, "ex");
    EXPECT_STREQ(macptr("S_FN"), "orig.dta");
    EXPECT_STREQ(macptr("S_FNDATE"), " 1 Jan 2020 10:00");
    EXPECT_EQ(datastate.updata, 7);
    // The end of the level used up the copy, so there is nothing left to restore.
    EXPECT_EQ(run(restorecmd, ""), 622);
    // restore, preserve restores the same copy twice; restore, not drops it.
    ASSERT_EQ(run(preserve, ""), 0);
    store(1, 1, 9);
    // Observation 1 is set to 9 before each restore. With the preserve option 3 comes back and the
    // copy stays, so the plain restore after it can bring 3 back again. With "not" the 9 remains.
    ASSERT_EQ(run(restorecmd, ", preserve"), 0);
    EXPECT_EQ(col("x")[0], 3);
    store(1, 1, 9);
    ASSERT_EQ(run(restorecmd, ""), 0);
    EXPECT_EQ(col("x")[0], 3);
    ASSERT_EQ(run(preserve, ""), 0);
    store(1, 1, 9);
    ASSERT_EQ(run(restorecmd, ", not"), 0);
    EXPECT_EQ(col("x")[0], 9);
    EXPECT_EQ(levelstate.psvfctr, -1);
    // After the copy has been ended by a level end, by restore and by restore, not, no file may
    // remain in the directory. Names that begin with a dot are skipped, which leaves out the
    // directory's own two entries.
    int files = 0;
    if (DIR* d = opendir(priv.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++files;
        closedir(d);
    }
    EXPECT_EQ(files, 0);
    // No copy is held here, yet the answer is 198 and not 622: the options that contradict each
    // other are found before the copy is looked for.
    EXPECT_EQ(run(restorecmd, ", not preserve"), 198);
}

// A reader that runs out of memory part way has its copy of the data put
// back before the memory error goes on to the command loop.
TEST_F(DtaCmd, ReaderOutOfMemoryPutsDataBack) {
    nums({{"x", {3, 1, 2}}});
    EXPECT_THROW(read_replacing(true,
                                [this]() -> int {
                                    // Clearing first plays the reader that has already dropped the
                                    // old data when memory runs out, so x can come back only from
                                    // the copy.
                                    clear();
                                    throw std::bad_alloc();
                                }),
                 std::bad_alloc);
    EXPECT_EQ(col("x"), (std::vector<double>{3, 1, 2}));
}

// While use checks a variable list against a file's names, the dataset
// stands for the file: the windows, which read it when the engine pumps
// (its error message can), must not see it then.
TEST_F(DtaCmd, WindowsNeverSeeTheFileUseChecksAgainst) {
    nums({{"a", {1, 2}}, {"b", {3, 4}}, {"c", {5, 6}}});
    ASSERT_EQ(run(save, "three"), 0);
    clear();
    nums({{"m", {7}}});
    // The lambda given as the pump captures nothing, so it can reach this vector only if it is
    // static. A static vector outlives one run of the test, which is why it is cleared before use.
    static std::vector<std::int32_t> seen;
    seen.clear();
    polling.pump = [] {
        seen.push_back(dataset.nvar);
        // The pump sets the counter high again, so that the next hook pumps too and more than one
        // moment of the command is observed.
        polling.poll_counter = 1 << 30;
        polling.lastsec = 0;
    };
    polling.poll_counter = 1 << 30;  // every hook pumps
    polling.lastsec = 0;
    // nosuch is not in the file, so use prints an error, which is a moment when the engine can
    // pump.
    EXPECT_EQ(run(use, "a nosuch using three, clear"), 111);
    polling.pump = nullptr;
    // The data in memory hold the single variable m and the file holds three, so a 3 here would
    // mean that the pump saw the file's names.
    for (const std::int32_t n : seen) EXPECT_EQ(n, 1);
    EXPECT_EQ(dataset.nvar, 1);
}

// insheet reads an input that is no regular file whole first: an endless
// one (a device) ends at a break instead of filling the memory.
TEST_F(DtaCmd, InsheetOfEndlessInputEndsAtBreak) {
    ASSERT_EQ(::symlink("/dev/zero", "zero.raw"), 0);
    // The break is set before the command starts, since the test has no second thread to raise it
    // while the device is being read. The command then ends with code 1.
    breakflags.stopflag = 1;
    EXPECT_EQ(run(insheet, "using zero.raw, clear"), 1);
    // The flag is global; left at 1 it would reach the commands of later tests.
    breakflags.stopflag = 0;
}

TEST_F(DtaCmd, MergePairsKeys) {
    // The first four vectors are the input: keys and values in memory, then those in the file. The
    // last four are the expected columns id, m, _merge and u. Code 1 means in memory only, 2 in
    // the file only, 3 in both.
    struct mcase {
        const char* what;
        std::vector<double> mkey, mval, ukey, uval;
        const char* opts;
        std::vector<double> key, val, code, uv;
    };
    // In the first case key 1 has no partner and gets code 1 with u missing; key 4 comes from the
    // file, gets code 2 and has m missing. If one side repeats a key, the other side's single
    // observation is used again. If both repeat it, they pair in order, 10 with 100 and 11 with
    // 101, not in every combination.
    const std::vector<mcase> cases = {
        {"1 2 3 with 2 3 4", {1, 2, 3}, {10, 20, 30}, {2, 3, 4}, {200, 300, 400}, "",
         {1, 2, 3, 4}, {10, 20, 30, dot}, {1, 3, 3, 2}, {dot, 200, 300, 400}},
        {"nokeep", {1, 2, 3}, {10, 20, 30}, {2, 3, 4}, {200, 300, 400}, ", nokeep",
         {1, 2, 3}, {10, 20, 30}, {1, 3, 3}, {dot, 200, 300}},
        {"master duplicates", {1, 1}, {10, 11}, {1}, {100}, "",
         {1, 1}, {10, 11}, {3, 3}, {100, 100}},
        {"using duplicates", {1}, {10}, {1, 1}, {100, 101}, "",
         {1, 1}, {10, 10}, {3, 3}, {100, 101}},
        {"both duplicated", {1, 1}, {10, 11}, {1, 1}, {100, 101}, "",
         {1, 1}, {10, 11}, {3, 3}, {100, 101}},
    };
    for (const auto& c : cases) {
        clear();
        nums({{"id", c.ukey}, {"u", c.uval}});
        sortby({1});
        ASSERT_EQ(run(save, "u, replace"), 0);
        clear();
        nums({{"id", c.mkey}, {"m", c.mval}});
        sortby({1});
        printed();
        ASSERT_EQ(run(merge, (std::string("id using u") + c.opts).c_str()), 0) << c.what;
        EXPECT_EQ(col("id"), c.key) << c.what;
        EXPECT_EQ(col("m"), c.val) << c.what;
        EXPECT_EQ(col("_merge"), c.code) << c.what;
        EXPECT_EQ(col("u"), c.uv) << c.what;
        // The merged data are no longer marked as sorted, even where the keys happen to be in
        // order.
        EXPECT_EQ(dataset.srtlist[0], 0) << c.what;
        const std::string out = flat();
        // A warning is due only when the file's keys repeat; duplicates in memory alone give none.
        // The case names decide this, so renaming a case can change what is expected.
        const bool warn = std::string(c.what).find("using dup") == 0 || std::string(c.what) == "both duplicated";
        EXPECT_EQ(out.find("do not uniquely") != std::string::npos || out.find("does not uniquely") != std::string::npos,
                  warn) << c.what << out;
    }
    // uniqusing refuses the duplicated using keys.
    EXPECT_EQ(run(use, "u, clear"), 0);
    clear();
    nums({{"id", {1}}, {"m", {10}}});
    sortby({1});
    // u.dta is still the one saved by the last case of the loop, with key 1 twice. A case added at
    // the end must keep duplicates in the file, or this refusal will not occur.
    EXPECT_EQ(run(merge, "id using u, uniqusing"), 459);
    EXPECT_NE(flat().find("variable id does not uniquely identify observations in the using data"), std::string::npos);
}

TEST_F(DtaCmd, MergeUpdateCodesAndPositions) {
    nums({{"id", {1, 2, 3}}, {"v", {5, 5, dot}}});
    sortby({1});
    ASSERT_EQ(run(save, "u"), 0);
    clear();
    nums({{"id", {1, 2, 3}}, {"v", {dot, 3, 3}}});
    sortby({1});
    ASSERT_EQ(run(merge, "id using u, update"), 0);
    EXPECT_EQ(col("v"), (std::vector<double>{5, 3, 3}));
    // Observation 1 was missing and takes 5 from the file, code 4. In observation 2 the values 3
    // and 5 differ, so 3 stays, code 5. In observation 3 the file's value is missing, which
    // changes nothing, code 3.
    EXPECT_EQ(col("_merge"), (std::vector<double>{4, 5, 3}));
    clear();
    nums({{"id", {1, 2, 3}}, {"v", {dot, 3, 3}}});
    sortby({1});
    ASSERT_EQ(run(merge, "id using u, update replace"), 0);
    // With replace the differing 3 becomes 5, but a missing value in the file still does not
    // overwrite the 3 in observation 3.
    EXPECT_EQ(col("v"), (std::vector<double>{5, 5, 3}));
    // Without keys: position by position; uniqueness options have nothing to refuse.
    clear();
    nums({{"w", {1, 2}}});
    ASSERT_EQ(run(merge, "using u, unique"), 0);
    // Two observations meet three in the file: the first two pair by position and the third comes
    // from the file alone, with w missing.
    EXPECT_EQ(col("_merge"), (std::vector<double>{3, 3, 2}));
    EXPECT_EQ(col("id"), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(col("w"), (std::vector<double>{1, 2, dot}));
    // Refusals leave the data as they were.
    clear();
    nums({{"id", {2, 1}}});
    EXPECT_EQ(run(merge, "id using u"), 5);
    EXPECT_NE(flat().find("master data not sorted"), std::string::npos);
    // This only marks the data as sorted; 2 still stands before 1. It gets the next commands past
    // the sort check, so that they reach the refusals for a name in use and for an unknown
    // variable.
    sortby({1});
    EXPECT_EQ(run(merge, "id using u, _merge(id)"), 110);
    EXPECT_EQ(run(merge, "id using u, keep(nosuch)"), 111);
    EXPECT_EQ(dataset.nvar, 1);
    EXPECT_EQ(dataset.nobs, 2);
    clear();
    // Even a merge by position needs data in memory.
    EXPECT_EQ(run(merge, "using u"), 3);
}

TEST_F(DtaCmd, AppendAddsAndWidens) {
    nums({{"a", {1, 2}}, {"b", {3, 4}}});
    // The type number of a string variable is its width, so 10 means str10.
    ASSERT_EQ(addvar("s", 10), 0);
    sstore(3, 1, "long text");
    sstore(3, 2, "x");
    nums({{"i", {1.5, 2.5}}}, kTypeFloat);
    ASSERT_EQ(run(save, "ab"), 0);
    clear();
    nums({{"b", {5}}, {"c", {6}}});
    ASSERT_EQ(addvar("s", 3), 0);
    sstore(3, 1, "m");
    nums({{"i", {7}}}, kTypeInt);
    sortby({1});
    printed();
    ASSERT_EQ(run(append, "using ab"), 0);
    // Variables in memory keep their order, and those found only in the file follow at the end.
    // The file's own order, a b s i, plays no part for shared names.
    EXPECT_EQ(names(), "b c s i a");
    EXPECT_EQ(col("a"), (std::vector<double>{dot, 1, 2}));
    EXPECT_EQ(col("c"), (std::vector<double>{6, dot, dot}));
    EXPECT_EQ(col("i"), (std::vector<double>{7, 1.5, 2.5}));
    // An int cannot hold 1.5, so i takes the file's float type. In the same way s grows from str3
    // to str10, or "long text" would be cut.
    EXPECT_EQ(dataset.typlist[3], kTypeFloat);
    EXPECT_EQ(dataset.typlist[2], 10);
    char buf[16];
    EXPECT_STREQ(stalvo_data(3, 2, buf), "long text");
    EXPECT_EQ(dataset.srtlist[0], 0);
    const std::string out = flat();
    EXPECT_NE(out.find("s was str3 now str10"), std::string::npos) << out;
    EXPECT_NE(out.find("i was int now float"), std::string::npos) << out;
    // A keep list brings in only its variables.
    clear();
    nums({{"z", {0}}});
    ASSERT_EQ(run(append, "using ab, keep(a s)"), 0);
    EXPECT_EQ(names(), "z a s");
    clear();
    EXPECT_EQ(run(append, "using ab"), 3);
}

// Tables no variable uses go out only with orphans; oldformat writes
// release 113 with its formats; nolabel leaves the names but no tables.
TEST_F(DtaCmd, SaveOptions) {
    nums({{"x", {1}}, {"t", {2}}});
    // Release 113 has no %tc format, so saving with oldformat has to replace it; reading c.dta
    // back shows %15.0g.
    std::strcpy(dataset.fmtlist[1], "%tc");
    ASSERT_NE(vladdlab(vlallocate("used", 0, 0), 0, "one", 1), nullptr);
    ASSERT_NE(vladdlab(vlallocate("spare", 0, 0), 0, "two", 2), nullptr);
    std::strcpy(dataset.lbllist[0], "used");
    ASSERT_EQ(run(save, "a"), 0);
    ASSERT_EQ(run(save, "b, orphans"), 0);
    ASSERT_EQ(run(save, "c, oldformat"), 0);
    EXPECT_EQ(run(save, "d, nolabel orphans"), 198);
    // A count of -1 means that there is no such table, and 1 that it has its one entry. File a was
    // saved without orphans and so lacks spare.
    const struct { const char* file; const char* opts; int used, spare; } cases[] = {
        {"a", "", 1, -1}, {"b", "", 1, 1}, {"a", " nolabel", -1, -1}};
    for (const auto& c : cases) {
        ASSERT_EQ(run(use, (std::string(c.file) + ", clear" + c.opts).c_str()), 0);
        EXPECT_EQ(vlgetcount("used"), c.used) << c.file << c.opts;
        EXPECT_EQ(vlgetcount("spare"), c.spare) << c.file << c.opts;
        EXPECT_STREQ(dataset.lbllist[0], "used");
    }
    std::ifstream in("c.dta", std::ios::binary);
    // The first byte of a dataset file is its release number.
    EXPECT_EQ(in.get(), 113);
    ASSERT_EQ(run(use, "c, clear"), 0);
    EXPECT_STREQ(dataset.fmtlist[1], "%15.0g");
    // A leading comma saves where the data came from.
    ASSERT_EQ(run(save, ", replace"), 0);
    // The last file used was c.dta, so that is the one replaced. It is written as 114 although it
    // was read as 113: the old release is not carried over.
    EXPECT_EQ(std::ifstream("c.dta", std::ios::binary).get(), 114);
}

TEST(DtaIo, ChunkedReadsAndCharacterReader) {
    char tmpl[] = "/tmp/dta_io_XXXXXX";
    const int fd = mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    std::vector<char> data(20000);
    // 7 and 256 have no common factor, so the pattern runs through every byte value, 0 and 255
    // included.
    for (std::size_t k = 0; k < data.size(); ++k) data[k] = static_cast<char>(k * 7);
    ASSERT_EQ(write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
    // The write left the file position at the end; without this step the read would find nothing.
    ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
    std::vector<char> in(40000);
    // Asking for more than the file holds must give the count actually read, not an error.
    EXPECT_EQ(talvo_read(fd, in.data(), 40000), 20000);
    EXPECT_EQ(std::memcmp(in.data(), data.data(), data.size()), 0);
    EXPECT_EQ(talvo_read(fd, in.data(), 100), 0);
    close(fd);
    // Text: carriage returns dropped, 0xFF is a byte, -1 only at the end.
    const struct { std::string text; std::string want; } cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},
        {std::string("x\xffy"), std::string("x\xffy")},
        {std::string(512, 'q'), std::string(512, 'q')},
        {"", ""},
    };
    for (const auto& c : cases) {
        // The temporary stream is destroyed at the end of this statement, which writes out and
        // closes the file before scopen opens it.
        std::ofstream(tmpl, std::ios::binary | std::ios::trunc) << c.text;
        scbufdf r;
        ASSERT_EQ(scopen(&r, tmpl), 0);
        std::string got;
        // The result must be kept in an int. In a signed char the byte 0xFF would equal -1 and end
        // the loop early.
        int ch;
        while ((ch = scgetnr(&r)) != -1) got += static_cast<char>(ch);
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(scgetnr(&r), -1);
        // The reader closes its file when it reaches the end, so no scclose is needed in this
        // loop. The reader below stops before the end and has to be closed by hand.
        EXPECT_EQ(r.fd, -1);
    }
    std::ofstream(tmpl, std::ios::binary | std::ios::trunc) << "ab";
    scbufdf r;
    ASSERT_EQ(scopen(&r, tmpl), 0);
    EXPECT_EQ(scgetnr(&r), 'a');
    // The character pushed back need not be the one just read: z comes out next, and then reading
    // goes on with b.
    scunget('z', &r);
    EXPECT_EQ(scgetnr(&r), 'z');
    EXPECT_EQ(scgetnr(&r), 'b');
    scclose(&r);
    unlink(tmpl);
}

}  // namespace
}  // namespace talvo
