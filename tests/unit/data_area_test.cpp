// The data area: the initial layout, layout candidates at sizes past 2 GB
// (computed, not allocated), the _repart command's layouts and refusals, the
// memory report and its r() results, and showpoint.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/data/data_area.h"
#include "engine/data/data_area_cmds.h"
#include "engine/data/dataset.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Checks how one memory block is split between two observation maps and the records, and that
// commands which move the split keep the data intact. Most expected numbers follow from a block of
// 10,485,760 bytes in which an observation costs its record width plus 8 bytes of map. The fixture
// opens a fresh dataset for each test, and the tests then read and change the global layout
// directly. Handlers go through run(), or through capture() when their text matters.
class DataArea : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset());
        // These counters are global and may hold counts from earlier tests, while later checks
        // expect exact values: no repartitions on empty data, and one shift after the first move.
        dataarea.repart_cnt = dataarea.shift_cnt = 0;
    }
    void TearDown() override {
        testsup::close_dataset();
    }

    // Runs a command handler on the text after its word.
    static int run(int (*handler)(), const char* args) {
        line = args;
        settok(line.data());
        return handler();
    }
    // The same, returning what it printed.
    static std::string capture(int (*handler)(), const char* args, int* rc) {
        // The call is wrapped so that it runs inside capture_of(), after the output has been
        // redirected.
        return capture_of([&] { return run(handler, args); }, rc);
    }
    // What f printed, and its result in *rc.
    static std::string capture_of(const std::function<int()>& f, int* rc) {
        // mkstemp() writes the final name into this array, so it cannot be a string constant; the
        // same array then serves to reopen and remove the file.
        char path[] = "/tmp/talvo_data_area_XXXXXX";
        const int fd = mkstemp(path);
        EXPECT_GE(fd, 0);
        tmldf* saved = tmlstreams.tml_cur;
        tmldf* s = tmlopen();
        // A fixed width keeps line breaks, and so the expected texts, independent of the terminal.
        tmlset_maxwidth(s, 79);
        tmlset_log_output(s, fd, 1);
        tmlstreams.tml_cur = s;
        *rc = f();
        // The flush must come before the file is read, or buffered text would be missing. The
        // global stream is put back before this one is closed, so it never points to a closed
        // stream.
        tmlflush(s);
        tmlset_log_output(s, fd, 2);
        tmlstreams.tml_cur = saved;
        tmlclose(s);
        std::string out;
        // Opened again by name so that reading starts at the beginning; the offset of fd stands
        // after the text just written.
        if (FILE* f = std::fopen(path, "r")) {
            char buf[4096];
            std::size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
            std::fclose(f);
        }
        close(fd);
        std::remove(path);
        return out;
    }
    static inline std::string line;
};

// The count is (10,485,760 - 16) / (200 + 8) = 50,412, rounded down. The maps take 8 * 50,412 =
// 403,296 bytes, which leaves 10,082,464 for memorysize.
TEST_F(DataArea, InitialLayout) {
    EXPECT_EQ(dataset.maxobs, 50412);
    EXPECT_EQ(dataset.tmaxobs, 50412);
    EXPECT_EQ(dataset.syslrecl, 200);
    EXPECT_EQ(memlimits.maxvar, 200);
    EXPECT_EQ(dataset.maxlrecl, 60000);
    auto* start = reinterpret_cast<unsigned char*>(dataset.mapj);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(start) % 16, 0u);
    EXPECT_EQ(dataset.xtraptr - start, 8 * 50412);  // both maps, already on a 16-byte boundary
    EXPECT_EQ(dataarea.vlblptr - start, 10485760);
    EXPECT_EQ(dataarea.cddaptr, dataarea.vlblptr);
    EXPECT_EQ(dataarea.memorysize, 10485760 - 8 * 50412);
    EXPECT_TRUE(dataset.mapj_identity);
    // Goes through the map itself, because the flag tested above could be set while an entry is
    // wrong.
    for (std::int32_t k = 0; k < dataset.tmaxobs; ++k) ASSERT_EQ(dataset.mapj[k], k);
    EXPECT_EQ(alloc_data_area(1000), 3);
    EXPECT_EQ(dataset.maxobs, 50412);  // a refused size leaves the area alone
}

TEST_F(DataArea, CandidatesPastTwoGigabytes) {
    // 10^7 observations of 250 bytes: a block of 10^7 * 258 + 16 bytes.
    const std::int64_t size = 10000000LL * 258 + 16;
    // Only a description of a layout is filled in, so sizes far beyond the machine's memory can be
    // tried.
    layoutdf c;
    ASSERT_EQ(layout_candidate(&c, size, size, 250, 5000), 0);
    EXPECT_EQ(c.slots, 10000000);
    EXPECT_EQ(c.records, 80000000);
    EXPECT_EQ(c.maxobs, 10000000);
    EXPECT_EQ(c.memorysize, size - 80000000);
    EXPECT_EQ(c.maxvar, 250);
    // The divisor is the width plus 8 bytes of map, so a width of -8 would make it zero; that is
    // why -8 is among the refused widths below.
    EXPECT_EQ(maxobs_for(size - 16, 0, 250), (size - 16) / 258);
    // 2^45 / 9 is far above the largest 32-bit count. maxobs_for() caps such a result, while
    // layout_candidate() refuses one.
    EXPECT_EQ(maxobs_for(1LL << 45, 0, 1), 2147483647);  // capped
    // Invalid widths are refused before any division.
    for (std::int64_t w : {3LL, 0LL, -8LL, -208LL}) EXPECT_EQ(layout_candidate(&c, size, size, w, 5000), 1) << w;
    // 2^40 / (4 + 8) is about 92 thousand million slots.
    EXPECT_EQ(layout_candidate(&c, 1LL << 40, 1LL << 40, 4, 5000), 1);  // 2^31 slots or more
}

// For "obs +10", 50,422 observations leave 10,485,744 / 50,422 - 8 = 199 bytes, lowered to the
// even width 198, and that width then has room for 50,901. An odd width request goes up instead,
// 101 to 102. "obs -50412" comes to 0 and fails just as "obs 0" does. 4294967396 is 2^32 + 100:
// cut to 32 bits it would become 100 and fail with 1010, so the 901 shows that the full number was
// read.
TEST_F(DataArea, RepartCommand) {
    struct Case {
        const char* args;
        int rc;
        std::int32_t maxobs, width;
    } cases[] = {
        {"width 101", 0, 95324, 102},
        {"obs +10", 0, 50901, 198},
        {"width 60000", 0, 174, 60000},
        {"width 200", 0, 50412, 200},
        {"width +0", 0, 50412, 200},
        {"width 60001", 1010, 50412, 200},
        {"width 2", 901, 50412, 200},
        {"width -208", 901, 50412, 200},
        {"obs 0", 1010, 50412, 200},
        {"obs -50412", 1010, 50412, 200},
        {"obs 4294967396", 901, 50412, 200},
        {"width", 198, 50412, 200},
        {"size 5", 198, 50412, 200},
        {"width 300 400", 198, 50412, 200},
        {"width 1e3", 198, 50412, 200},
        {"", 198, 50412, 200},
    };
    for (const Case& c : cases) {
        // Signed arguments count from the current layout, so each row has to start again from
        // 50,412 observations of 200 bytes.
        ASSERT_EQ(alloc_data_area(10485760), 0);
        outlevs.c_outlev = 0;
        outlevs.s_outlev = 4;  // the messages are not the point here
        EXPECT_EQ(run(repartcmd, c.args), c.rc) << c.args;
        // Put back within the loop because the level is global and other tests compare printed
        // messages.
        outlevs.s_outlev = 0;
        EXPECT_EQ(dataset.maxobs, c.maxobs) << c.args;
        EXPECT_EQ(dataset.tmaxobs, c.maxobs) << c.args;
        EXPECT_EQ(dataset.syslrecl, c.width) << c.args;
        EXPECT_TRUE(dataset.mapj_identity) << c.args;
        // The limit on variables follows the width but stops at 5000, as in the row with width
        // 60000.
        EXPECT_EQ(memlimits.maxvar, std::min(c.width, 5000)) << c.args;
    }
}

TEST_F(DataArea, RefusalsPrintTheirMessage) {
    struct Case {
        const char* args;
        int rc;
        const char* first;
    } cases[] = {
        {"width 60001", 1010, "system limit exceeded -- width shortage\n"},
        {"obs 0", 1010, "system limit exceeded -- width shortage\n"},
        {"width 2", 901, "no room to add more observations\n"},
        {"width -208", 901, "no room to add more observations\n"},
        {"width 300 400", 198, "invalid syntax\n"},
    };
    for (const Case& c : cases) {
        int rc = 0;
        const std::string out = capture(repartcmd, c.args, &rc);
        EXPECT_EQ(rc, c.rc) << c.args;
        // rfind() with position 0 tests only the beginning, so the command may print more after
        // its first line.
        EXPECT_EQ(out.rfind(c.first, 0), 0u) << c.args << ":\n" << out;
    }
}

// The messages of refused variable names and failed lookups.
TEST_F(DataArea, VariableMessages) {
    int rc = 0;
    // This has to run before any variable is added, since an empty dataset has a message of its
    // own. The lookups return the error code negated, and the minus sign makes it comparable with
    // rc.
    EXPECT_EQ(capture_of([] { return -talvo_findvar("x", 1, 0); }, &rc), "no variables defined\n");
    EXPECT_EQ(rc, 111);
    ASSERT_EQ(addvar("price", kTypeFloat), 0);
    // The second name makes "pri" ambiguous. "price" is still matched exactly, and "pric" goes to
    // the lookup without abbreviations, whose second argument 0 turns the message off.
    ASSERT_EQ(addvar("prices", kTypeFloat), 0);
    struct Case {
        std::function<int()> f;
        int rc;
        const char* text;
    } cases[] = {
        {[] { return addvar("str12", kTypeFloat); }, 198, "str12 invalid variable name\n"},
        {[] { return addvar("_n", kTypeFloat); }, 198, "_n invalid varname\n"},
        {[] { return addvar("price", kTypeFloat); }, 110, "price already defined\n"},
        {[] { return addvar("1x", kTypeFloat); }, 198, "1x invalid name\n"},
        {[] { return -talvo_findvar("pri", 1, 0); }, 111, "pri ambiguous abbreviation\n"},
        {[] { return -talvo_findvar("pz", 1, 0); }, 111, "variable pz not found\n"},
        {[] { return -findvarnoab("pric", 1); }, 111, "variable pric not found\n"},
        {[] { return -findvarnoab("pric", 0); }, 111, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(capture_of(c.f, &rc), c.text);
        EXPECT_EQ(rc, c.rc) << c.text;
    }
}

TEST_F(DataArea, ShowpointListsBreaksInTheMap) {
    int rc = 0;
    EXPECT_EQ(capture(showpointers, "", &rc), "SHOWPOINTERS maxobs=50412 tmaxobs=50412\n");
    addvar("x", kTypeDouble);
    dataset.nobs = 5;
    // Observations count from 1 and map entries from 0, so this swaps entries 1 and 3 and the map
    // reads 0 3 2 1 4. An entry is listed when it is not one more than the entry before it, which
    // here leaves out only entry 0. The identity map has no such break and prints just the
    // heading.
    exch(2, 4);
    EXPECT_EQ(capture(showpointers, "", &rc),
              "SHOWPOINTERS maxobs=50412 tmaxobs=50412\n"
              "     1 ->      3\n"
              "     2 ->      2\n"
              "     3 ->      1\n"
              "     4 ->      4\n");
    ASSERT_EQ(run(sortmapj, ""), 0);
    EXPECT_EQ(capture(showpointers, "", &rc), "SHOWPOINTERS maxobs=50412 tmaxobs=50412\n");
}

TEST_F(DataArea, MemoryReportOnEmptyData) {
    int rc = -1;
    const std::string out = capture(memrptcmd, "", &rc);
    ASSERT_EQ(rc, 0);
    const char* lines[] = {
        "    overhead (pointers)                               0        0.00%\n",
        "    data                                              0        0.00%\n",
        "    data + overhead                                   0        0.00%\n",
        "    free                                     10,485,760      100.00%\n",
        "    Total allocated                          10,485,760      100.00%\n",
    };
    for (const char* l : lines) EXPECT_NE(out.find(l), std::string::npos) << l << "in\n" << out;
    EXPECT_EQ(out.rfind("                                                  bytes\n", 0), 0u) << out;

    const struct {
        const char* name;
        double value;
    } want[] = {
        {"N_cur", 50412}, {"N_curmax", 50412}, {"k_cur", 200},   {"w_cur", 200}, {"M_total", 10485760},
        {"M_data", 10485760}, {"M_dyn", 0},   {"size_ptr", 4},   {"k", 0},       {"width", 0},
        {"n_repart", 0},  {"n_shift", 0},     {"matsize", 400},  {"M_matsize", 400.0 * 8 * 411},
    };
    for (const auto& w : want) {
        // Starts at a value that no row expects, so a result that was never stored cannot pass as
        // one of the zeros.
        double v = -1;
        EXPECT_TRUE(retval_get_scalar(w.name, &v)) << w.name;
        EXPECT_EQ(v, w.value) << w.name;
    }
    double oh = 0;
    EXPECT_TRUE(retval_get_scalar("M_oh", &oh));
    // A lower bound and not an exact figure: 5,000 times 122 bytes, or 610,000.
    EXPECT_GE(oh, 5000.0 * (4 + 33 + 49 + 33 + 1 + 2));

    EXPECT_EQ(run(memrptcmd, "now"), 198);
}

TEST_F(DataArea, MemoryReportWithData) {
    addvar("a", kTypeDouble);
    addvar("b", kTypeInt);
    // Setting the count is enough, because the report works from the count and the width and not
    // from stored values. A double and an int make 8 + 2 = 10 bytes, so 1,000 observations use
    // 8,000 of map and 10,000 of data, leaving 10,467,760 free.
    dataset.nobs = 1000;
    int rc = -1;
    const std::string out = capture(memrptcmd, "", &rc);
    ASSERT_EQ(rc, 0);
    // 8 bytes of map per observation, 10 of data.
    EXPECT_NE(out.find("    overhead (pointers)                           8,000        0.08%\n"), std::string::npos) << out;
    EXPECT_NE(out.find("    data                                         10,000        0.10%\n"), std::string::npos) << out;
    EXPECT_NE(out.find("    free                                     10,467,760       99.83%\n"), std::string::npos) << out;
    double k = 0, width = 0;
    EXPECT_TRUE(retval_get_scalar("k", &k));
    EXPECT_TRUE(retval_get_scalar("width", &width));
    EXPECT_EQ(k, 2);
    EXPECT_EQ(width, 10);
}

TEST_F(DataArea, RepartitionKeepsOrderOfObservations) {
    addvar("x", kTypeLong);
    dataset.nobs = 1000;
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) store(1, j, j);
    for (std::int32_t j = 1; j < dataset.nobs; j += 3) exch(j, dataset.nobs - j + 1);
    // One element more than the observations, so that it can be indexed from 1 like them. It is
    // filled after the exchanges and so holds the order that both repartitions must keep.
    std::vector<double> before(static_cast<std::size_t>(dataset.nobs) + 1);
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) before[static_cast<std::size_t>(j)] = talvo_data(1, j);
    ASSERT_EQ(repartvar(1000), 0);
    // With observations present, the new layout has to move them, and that is counted once.
    EXPECT_EQ(dataarea.shift_cnt, 1);
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) ASSERT_EQ(talvo_data(1, j), before[static_cast<std::size_t>(j)]);
    // Map entries beyond the data are free slots of the new layout.
    for (std::int32_t k = dataset.nobs; k < dataset.tmaxobs; ++k) ASSERT_EQ(dataset.mapj[k], k);
    ASSERT_EQ(repartobs(100000), 0);
    EXPECT_GE(dataset.maxobs, 51412);
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) ASSERT_EQ(talvo_data(1, j), before[static_cast<std::size_t>(j)]);
    // The maps alone would need 2,000,000 * 8 = 16,000,000 bytes, more than the whole block.
    EXPECT_EQ(repart(0, 2000000), 901);  // more than the block holds at any width
}

}  // namespace
}  // namespace talvo
