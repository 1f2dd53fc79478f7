// Memory set-up and resizing: memory preferences at start-up, set memory and
// set maxvar (with the removal of macros that no longer fit), small data
// areas, the private store snapshot file, the tracking table listing, and the
// debug command's groups.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/prefs.h"
#include "engine/core/cmdloop.h"
#include "engine/core/debug_cmd.h"
#include "engine/core/settings/data_memory.h"
#include "engine/core/startup.h"
#include "engine/data/data_area.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "tests/unit/test_support.h"

namespace fs = std::filesystem;

namespace talvo {
namespace {

// Gives each test an open dataset and a fresh directory for temporary files, and catches what is
// printed.
class Memory : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/talvo_memory_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        saved_tmpdir_ = procenv.tmpdir;
        procenv.tmpdir = root_;
        // An ASSERT inside the helper returns from the helper alone; this wrapper makes SetUp stop
        // as well.
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset());
    }
    void TearDown() override {
        testsup::close_dataset();
        procenv.tmpdir = saved_tmpdir_;
        fs::remove_all(root_);
        RoutedStreamTest::TearDown();
    }
    // Runs debug on the words after the command word; what it printed.
    std::string debug(const char* args, int* rc) {
        // Drops output left from earlier calls, so that the returned text belongs to this command
        // alone.
        printed();
        *rc = testsup::run_handler(line_, debugcmd, args);
        return printed();
    }

    std::string root_;
    std::string saved_tmpdir_;
    std::string line_;
};

TEST_F(Memory, StartupTakesTheStoredPreferencesWithinTheirBounds) {
    // Points the home directory at the test's own, so the user's stored preferences are not
    // touched.
    const testsup::env_guard home("HOME", root_.c_str());
    // Memory requests of 0 and 50000 are raised to 10485760, while 20971520 is taken as it is. For
    // maxvar, 1000 is raised to 2048 and 40000 cut to 32767.
    const struct {
        const char* memory;
        const char* maxvar;
        std::int64_t area;
        std::int32_t mmv;
    } cases[] = {
        {"0", "5000", 10485760, 5000},
        {"50000", "1000", 10485760, 2048},
        {"20971520", "40000", 20971520, 32767},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(open_prefs(), 0);
        ASSERT_NE(preffiles.prefH, nullptr);
        ASSERT_EQ(prefsave(preffiles.prefH, "mem_lx_c", "memory", c.memory), 0);
        ASSERT_EQ(prefsave(preffiles.prefH, "mem_lx_c", "maxvar", c.maxvar), 0);
        // The preferences must be read before news_alloc, which sizes the memory from them.
        get_user_mem_pref();
        ASSERT_EQ(news_alloc(), 0) << c.memory;
        EXPECT_EQ(memlimits.totalmemory, c.area) << c.memory;
        EXPECT_EQ(memlimits.maxmaxvar, c.mmv) << c.maxvar;
        EXPECT_EQ(curcmd.macrolen, 33 * c.mmv + 200);
        EXPECT_FALSE(startup_trouble_due());
        close_prefs();
    }
    prefshutdown();
}

TEST_F(Memory, SmallDataAreas) {
    EXPECT_EQ(alloc_data_area(1000), 3);
    // 5000 bytes: n = 23 map slots; the records are cut to 23 x 200 bytes
    // rounded down to 16, which holds 22 of them.
    ASSERT_EQ(alloc_data_area(5000), 0);
    EXPECT_EQ(memlimits.totalmemory, 5000);
    // 23 x 200 = 4600 bytes is cut to 4592, and 4592 / 200 leaves 22 whole records.
    EXPECT_EQ(dataset.maxobs, 22);
    EXPECT_EQ(dataset.tmaxobs, 22);
    EXPECT_EQ(dataset.syslrecl, 200);
}

TEST_F(Memory, SetMemoryKeepsTheStoreAndRefusesTooLittle) {
    ASSERT_EQ(macresave("keep", "this value"), 0);
    EXPECT_EQ(news_realloc(10485760), 0);  // the current size
    // This size is refused although alloc_data_area accepts 5000 bytes, and the area in use must
    // stay as it was.
    EXPECT_EQ(news_realloc(100000), 3);
    EXPECT_EQ(memlimits.totalmemory, 10485760);
    ASSERT_EQ(news_realloc(20971520), 0);
    EXPECT_EQ(memlimits.totalmemory, 20971520);
    // The map starts the area and the value label pointer stands at its end, so their distance is
    // the full new size.
    EXPECT_EQ(dataarea.vlblptr - reinterpret_cast<unsigned char*>(dataset.mapj), 20971520);
    ASSERT_NE(macptr("keep"), nullptr);
    EXPECT_STREQ(macptr("keep"), "this value");
}

TEST_F(Memory, SetMaxvarClampsAndDropsMacrosThatNoLongerFit) {
    // The rows run one after another on the same state. The last repeats the current size, and the
    // macro checks below depend on ending at 3000.
    const struct {
        std::int32_t ask, got;
    } clamps[] = {{1000, 2048}, {40000, 32767}, {3000, 3000}, {3000, 3000}};
    for (const auto& c : clamps) {
        EXPECT_EQ(news_realloc_fixed(c.ask), 0) << c.ask;
        EXPECT_EQ(memlimits.maxmaxvar, c.got) << c.ask;
        EXPECT_EQ(dataset.maxlrecl, 12 * c.got);
        EXPECT_EQ(curcmd.conslen, 33 * c.got + 216);
        EXPECT_EQ(curcmd.macrolen, 33 * c.got + 200);
    }
    // At 3000 a macro may hold 99199 characters; at 2048, 67783.
    const std::string longer(70000, 'x'), fits(67783, 'y');
    // 70000 characters fit at 3000 but not at 2048. The 67783 of "edge" plus the closing null fill
    // 33 * 2048 + 200 = 67784 bytes exactly, so it must survive.
    ASSERT_EQ(macresave("big", longer.c_str()), 0);
    ASSERT_EQ(macresave("edge", fits.c_str()), 0);
    ASSERT_EQ(macresave("small", "abc"), 0);
    ASSERT_EQ(macresave("_biglocal", longer.c_str()), 0);
    ASSERT_EQ(macresave("_smalllocal", "def"), 0);
    // The command line being run survives, and so does the place in it.
    std::strcpy(curcmd.console, "set maxvar 2048");
    settok(curcmd.console);
    gettok(prsestd);
    // The place is kept as an offset because the resize may move the console buffer, which would
    // leave a saved pointer dangling.
    const std::ptrdiff_t at = tokstate.c_ptr - curcmd.console;

    ASSERT_EQ(news_realloc_fixed(2048), 0);
    EXPECT_EQ(curcmd.macrolen, 67784);
    EXPECT_EQ(macptr("big"), nullptr);
    EXPECT_EQ(macptr("_biglocal"), nullptr);
    ASSERT_NE(macptr("edge"), nullptr);
    EXPECT_EQ(std::string(macptr("edge")).size(), fits.size());
    ASSERT_NE(macptr("small"), nullptr);
    EXPECT_STREQ(macptr("small"), "abc");
    ASSERT_NE(macptr("_smalllocal"), nullptr);
    EXPECT_STREQ(curcmd.console, "set maxvar 2048");
    EXPECT_EQ(tokstate.c_ptr - curcmd.console, at);
    // Reading goes on with the second word, which shows that the tokenizer follows the buffer
    // after the resize.
    EXPECT_STREQ(gettok(prsestd), "maxvar");
    EXPECT_EQ(dataset.nvar, 0);
    EXPECT_GT(dataset.maxobs, 0);
}

TEST_F(Memory, SnapshotFileIsPrivateExclusiveAndSkipsTakenNames) {
    ASSERT_EQ(macresave("g1", "hello"), 0);
    // The next name is already taken by a link to a file of the user: it must
    // be neither followed nor truncated.
    char taken[kTmpfnSize];
    // Builds the name from the current counter, the one the next snapshot would try first.
    remktmpfn(taken, tmpctr.tmpfctr);
    const std::string victim = root_ + "/victim";
    std::ofstream(victim) << "precious";
    ASSERT_EQ(::symlink(victim.c_str(), taken), 0);

    char path[kTmpfnSize];
    ASSERT_EQ(save_memory(path), 0);
    EXPECT_STRNE(path, taken);
    std::ifstream in(victim);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "precious");
    struct stat st {};
    // lstat does not follow links, so a regular file here means that the path itself is no link.
    ASSERT_EQ(::lstat(path, &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // The mask drops the file type bits; the rest must be read and write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Empties the store first, so that the value found afterwards can only have come from the
    // file.
    dmshutdown();
    EXPECT_EQ(macptr("g1"), nullptr);
    restore_memory(path);
    ASSERT_NE(macptr("g1"), nullptr);
    EXPECT_STREQ(macptr("g1"), "hello");
    EXPECT_NE(::access(path, F_OK), 0);  // removed after reading
    ::unlink(taken);

    // Gone before it was read: reported, nothing else happens.
    printed();
    // The first restore removed the file, so this second call finds nothing to read.
    restore_memory(path);
    EXPECT_EQ(printed(), "tmp file vanished; macros etc. lost\n");
}

TEST_F(Memory, SnapshotWithoutAWritableDirectory) {
    // The directory was never created, so the snapshot file cannot be made.
    procenv.tmpdir = root_ + "/missing";
    char path[kTmpfnSize];
    EXPECT_EQ(save_memory(path), 7);
}

TEST_F(Memory, DebugWordsAndGroups) {
    int rc = -1;
    std::string out = debug("", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(out, "all basics sizes term memory map kova obstest os retvals\n"
                   "only shown if specified:  class\n");

    // An unknown word is no error: the return code is 0 and nothing is listed.
    out = debug("Basics", &rc);  // words are case-sensitive
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(out, "");

    out = debug("basics", &rc);
    EXPECT_EQ(rc, 0);
    // The 72 dashes and " Basics" together fill 79 columns.
    EXPECT_NE(out.find("\n" + std::string(72, '-') + " Basics\n"), std::string::npos) << out;
    EXPECT_NE(out.find("             version = 1010\n"), std::string::npos) << out;

    out = debug("all", &rc);
    EXPECT_EQ(rc, 0);
    std::size_t at = 0;
    // Each search starts where the last group was found, so the order is checked too. Kova is
    // printed last, although the word list names it before obstest.
    for (const char* g : {" Basics\n", " Sizes\n", " Term\n", " Memory\n", " Map\n", " Obstest\n", " OS\n",
                          " Retvals\n", " Kova\n"}) {
        const std::size_t p = out.find(g, at);
        ASSERT_NE(p, std::string::npos) << g;
        at = p;
    }
    EXPECT_EQ(out.find(" Class\n"), std::string::npos);
    EXPECT_NE(out.find("(obsptrs checked)\n"), std::string::npos);
    EXPECT_NE(out.find("    sizeof(double) = 8 8\n"), std::string::npos) << out;

    // An unknown option gives 198, whereas the accepted options below get as far as the group
    // itself and give 199.
    out = debug("class, bogus", &rc);
    EXPECT_EQ(rc, 198);
    // The class group has nothing to list yet: it says so.
    out = debug("class, top sum", &rc);
    EXPECT_EQ(rc, 199);
    EXPECT_NE(out.find("debug class not available"), std::string::npos) << out;
}

TEST_F(Memory, GroupHeaderOfALongTitleHasEightDashes) {
    printed();
    const std::string title(79, 't');
    group_header(title.c_str());
    const std::string out = printed();
    // The line is wider than the screen; its start shows the dashes.
    EXPECT_EQ(out.find("\n-------- tttt"), 0u) << out;
    // No run of nine dashes occurs, so the eight found above are the whole run.
    EXPECT_EQ(out.find("---------"), std::string::npos) << out;
}

TEST_F(Memory, ObservationMapCheck) {
    int rc = -1;
    // Records are numbered from 0, so maxobs is the first number out of range.
    dataset.mapj[0] = dataset.maxobs;  // a used slot pointing past the records
    std::string out = debug("obstest", &rc);
    EXPECT_EQ(rc, 9998);
    dataset.mapj[0] = 0;
    dataset.mapj[dataset.maxobs] = 0;
    // Slot maxobs is written only below tmaxobs or at it, and the 9997 check needs an unused slot
    // to exist.
    ASSERT_LT(dataset.maxobs, dataset.tmaxobs + 1);
    if (dataset.maxobs < dataset.tmaxobs) {
        out = debug("obstest", &rc);
        EXPECT_EQ(rc, 9997);
        // An unused slot holds its own index; with that put back the map passes again.
        dataset.mapj[dataset.maxobs] = dataset.maxobs;
    }
    out = debug("obstest", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_NE(out.find("(obsptrs checked)\n"), std::string::npos);
}

TEST_F(Memory, TrackingTableListingWhenFull) {
    std::vector<void*> extra;
    const std::int64_t before = set_cur_fixed();
    // The start value is read once, so the loop fills just the free entries. The names carry the
    // index, which makes the last one xtra19 in a table of 20.
    for (int i = fixed_tracks_used(); i < kFixedTracks; ++i)
        extra.push_back(allocfixed(64, ("xtra" + std::to_string(i)).c_str()));
    ASSERT_EQ(fixed_tracks_used(), kFixedTracks);
    void* unrecorded = allocfixed(32, "over");  // made but not recorded
    ASSERT_NE(unrecorded, nullptr);
    EXPECT_EQ(fixed_tracks_used(), kFixedTracks);
    // The total covers recorded blocks alone: the 32 bytes of "over" are missing from it.
    EXPECT_EQ(set_cur_fixed(), before + 64 * static_cast<std::int64_t>(extra.size()));

    int rc = -1;
    const std::string out = debug("memory", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_NE(out.find("mtr.n = 20\n"), std::string::npos) << out;
    const std::size_t ntracks = out.find("NTRACKS too small\n");
    ASSERT_NE(ntracks, std::string::npos) << out;
    // The warning must stand directly before the total, which it qualifies.
    EXPECT_EQ(out.find("total fixed = "), ntracks + std::strlen("NTRACKS too small\n"));
    EXPECT_NE(out.find("(xtra19)\n"), std::string::npos);

    // A block that was never recorded can still be freed, and doing so must not lower the total,
    // as the return to the starting value below confirms.
    freefixed(unrecorded);
    for (void* p : extra) freefixed(p);
    EXPECT_EQ(set_cur_fixed(), before);
    EXPECT_LT(fixed_tracks_used(), kFixedTracks);
}

}  // namespace
}  // namespace talvo
