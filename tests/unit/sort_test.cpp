// The sort engine: order of numbers, missing values and strings, stable and
// seeded tie order, the scan for ordered input, in-range sorts and the
// recorded sort order, index() and its refusals, the parallel sort
// against the serial sort, the index sorts, and rename.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/worksplit.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/data/sort.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "tests/unit/output_recorder.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Runs the sort command, its lower-level entry points and rename on in-memory datasets, and
// compares cells, recorded sort order, seed and messages with results worked out by hand or by the
// standard library's sorts. The fixture opens a dataset for each test; its helpers add columns,
// return their variable numbers and read cells back as copies. Keys, range, seed, processor count
// and language version are all globals that a test sets before the call. A sort moves the rows and
// may advance the seed, so runs that are to be compared must first put both back. The last test
// covers the rule for splitting work among threads.
const double dot = misval_code(0);
// Missing codes sort above the numbers and among themselves by code: 0, then 1, up to 26. The
// expected lists below depend on this.
const double dota = misval_code(1);

class Sort : public testsup::RoutedStreamTest {
protected:
    // Each test starts serial, with a fixed seed and version 10.1. Tests that want threads raise
    // smpprocs_avail themselves.
    void SetUp() override {
        RoutedStreamTest::SetUp();
        saved_macrolen_ = curcmd.macrolen;
        curcmd.macrolen = 33 * 5000 + 200;
        // open_dataset can fail fatally inside its own function, which by itself would not stop
        // SetUp; the macro makes it return here.
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset(64 << 20));
        datastate.talvo_varabbrev = 1;
        bystate.byvar = 0;
        verstate.vernum = 1010;
        sortstate.rseed = 1001;
        smpprocs.smpprocs_avail = smpprocs.smpprocs_inuse = 1;
        smpprocs.bVarProcs = false;
    }
    // Processor counts and the break flag are put back here, so a test that stopped halfway leaves
    // no threads or pending break to the next one.
    void TearDown() override {
        smpprocs.smpprocs_avail = smpprocs.smpprocs_inuse = 1;
        breakflags.stopflag = 0;
        curcmd.macrolen = saved_macrolen_;
        testsup::close_dataset();
        RoutedStreamTest::TearDown();
    }

    // repartobs takes the number of observations to add, not the new total: with room for 10 and n
    // = 25 it is asked for 15. nobs is raised only once the room exists. A failed assertion leaves
    // this helper, not the calling test.
    void setobs(std::int32_t n) {
        if (dataset.maxobs < n) {
            ASSERT_EQ(repartobs(n - dataset.maxobs), 0);
        }
        dataset.nobs = n;
    }
    // The first column added to an empty dataset fixes the number of observations, so later
    // columns must not be longer. Observations count from 1, hence j + 1. The new variable comes
    // last, which makes nvar its number.
    std::int32_t num(const char* name, const std::vector<double>& xs, unsigned char type = kTypeDouble) {
        if (dataset.nobs == 0) setobs(static_cast<std::int32_t>(xs.size()));
        EXPECT_EQ(addvar(name, type), 0);
        for (std::size_t j = 0; j < xs.size(); ++j) store(dataset.nvar, static_cast<std::int32_t>(j + 1), xs[j]);
        return dataset.nvar;
    }
    // Works like num, except that the type passed to addvar is the string width in bytes.
    std::int32_t str(const char* name, const std::vector<std::string>& xs, unsigned char width) {
        if (dataset.nobs == 0) setobs(static_cast<std::int32_t>(xs.size()));
        EXPECT_EQ(addvar(name, width), 0);
        for (std::size_t j = 0; j < xs.size(); ++j) sstore(dataset.nvar, static_cast<std::int32_t>(j + 1), xs[j].c_str());
        return dataset.nvar;
    }
    std::vector<double> col(std::int32_t v) const {
        std::vector<double> out;
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) out.push_back(talvo_data(v, j));
        return out;
    }
    std::vector<std::string> scol(std::int32_t v) const {
        std::vector<std::string> out;
        char buf[kStrMax + 1];
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) out.emplace_back(stalvo_data(v, j, buf));
        return out;
    }
    // The recorded order is a list of variable numbers ended by 0, so a 0 in the first place means
    // no order is recorded.
    std::vector<std::int16_t> order() const {
        std::vector<std::int16_t> out;
        for (int k = 0; dataset.srtlist[k] != 0; ++k) out.push_back(dataset.srtlist[k]);
        return out;
    }

    // Runs a handler on the text after its command word.
    int run(int (*handler)(), const char* args) { return testsup::run_handler(line_, handler, args); }
    // Takes away the text printed since the last call, so it is called once per command when
    // messages are compared.
    std::string messages() { return printed(); }

    std::string line_;
    int saved_macrolen_ = 0;
};

TEST_F(Sort, NumbersMissingValuesAndStrings) {
    const std::int32_t x = num("x", {3, dota, dot, 1, -2.5, misval_code(26)});
    ASSERT_EQ(run(sort, "x"), 0);
    const std::vector<double> got = col(x);
    const std::vector<double> want = {-2.5, 1, 3, dot, dota, misval_code(26)};
    // Compared byte for byte, so each missing value must come back with exactly its own code.
    for (std::size_t j = 0; j < want.size(); ++j) EXPECT_EQ(std::memcmp(&got[j], &want[j], 8), 0) << j;
    EXPECT_EQ(order(), std::vector<std::int16_t>({static_cast<std::int16_t>(x)}));

    // Zeroing both counts empties the dataset; the next column then sets the number of
    // observations again.
    dataset.nvar = 0;
    dataset.nobs = 0;
    // Bytes compare unsigned: upper case first, a prefix before its
    // extensions, also past the first eight bytes; bytes after a NUL do
    // not count.
    const std::int32_t t = str("t", {"ab", "B", "a", "abcdefghZ", "abcdefgh", "abcdefghA", "\xe9", "a"}, 12);
    // The second key settles the tie between the two cells "a", observations 3 and 8, which makes
    // the expected order unique.
    const std::int32_t id = num("id", {1, 2, 3, 4, 5, 6, 7, 8});
    sstore(t, 8, "axxxxxxxxxx");
    safe_sstore(t, 8, "a");  // "a", NUL, then leftover bytes
    ASSERT_EQ(run(sort, "t id"), 0);
    EXPECT_EQ(scol(t), (std::vector<std::string>{"B", "a", "a", "ab", "abcdefgh", "abcdefghA", "abcdefghZ", "\xe9"}));
    EXPECT_EQ(col(id), (std::vector<double>{2, 3, 8, 1, 5, 6, 4, 7}));
}

TEST_F(Sort, StableKeepsTiesAndUnstableFollowsTheSeed) {
    // The ones stand at observations 2 and 4 and the twos at 1 and 3; keeping ties in place gives
    // 2 4 1 3.
    const std::int32_t id = num("id", {1, 2, 3, 4});
    const std::int32_t x = num("x", {2, 1, 2, 1});
    ASSERT_EQ(run(sort, "x, stable"), 0);
    EXPECT_EQ(col(id), (std::vector<double>{2, 4, 1, 3}));
    EXPECT_EQ(order(), std::vector<std::int16_t>({static_cast<std::int16_t>(x)}));
    EXPECT_EQ(dataset.nvar, 2);  // no work variable left behind

    // Many ties: stable equals a stable sort of the previous order; the
    // unstable order of ties is the same for the same seed.
    dataset.nvar = 0;
    dataset.nobs = 0;
    const int n = 3000;
    std::vector<double> g(n), ids(n);
    for (int j = 0; j < n; ++j) {
        // Takes 13 distinct values, so each is shared by some 230 observations and tie order
        // matters nearly everywhere.
        g[j] = (j * 7919) % 13;
        ids[j] = j + 1;
    }
    const std::int32_t gid = num("id", ids);
    const std::int32_t gv = num("g", g);
    // want lists observation numbers, which are also the ids, so after the sort the id column must
    // equal it.
    std::vector<int> want(n);
    std::iota(want.begin(), want.end(), 1);
    std::stable_sort(want.begin(), want.end(), [&](int a, int b) { return g[a - 1] < g[b - 1]; });
    // The option is shortened on purpose: "stabl" must still be read as stable.
    ASSERT_EQ(run(sort, "g, stabl"), 0);
    for (int j = 0; j < n; ++j) ASSERT_EQ(talvo_data(gid, j + 1), want[j]) << j;

    // Rewrites the cells before setting the seed. Without that a second run would start from
    // sorted data, which is not shuffled, and the comparison of seeds would mean nothing.
    auto unstable = [&](std::int32_t seed) {
        for (int j = 0; j < n; ++j) {
            store(gid, j + 1, ids[j]);
            store(gv, j + 1, g[j]);
        }
        sortstate.rseed = seed;
        EXPECT_EQ(run(sort, "g"), 0);
        return col(gid);
    };
    const std::vector<double> first = unstable(1001);
    // Noted before the second run, which must end at the same seed as well as the same order.
    const std::int32_t after = sortstate.rseed;
    EXPECT_NE(after, 1001);  // the shuffle advanced the seed
    EXPECT_EQ(unstable(1001), first);
    EXPECT_EQ(sortstate.rseed, after);
    const std::vector<double> other = unstable(77);
    EXPECT_NE(other, first);
    for (int j = 1; j < n; ++j) ASSERT_LE(talvo_data(gv, j), talvo_data(gv, j + 1));
    std::vector<double> sorted = other;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, ids);  // a permutation
}

// Input found to be in order, reversed or all equal is settled by the scan alone. The untouched
// seed proves that no draw was made.
TEST_F(Sort, OrderedReversedAndEqualInputDoNotShuffle) {
    struct Case {
        std::vector<double> x;
        std::vector<double> want;
    } cases[] = {
        {{1, 2, 2, 5}, {1, 2, 2, 5}},
        {{5, 2, 2, 1}, {1, 2, 2, 5}},  // reversed; the equal pair swaps too
        {{4, 4, 4, 4}, {4, 4, 4, 4}},
        {{2, std::nan(""), 1}, {2, std::nan(""), 1}},  // NaN compares equal to all: nothing moves
    };
    for (const Case& c : cases) {
        dataset.nvar = 0;
        dataset.nobs = 0;
        std::vector<double> ids(c.x.size());
        std::iota(ids.begin(), ids.end(), 1.0);
        const std::int32_t id = num("id", ids);
        const std::int32_t x = num("x", c.x);
        // Variable numbers repeat from case to case, so an order left by the last case would name
        // this case's x too.
        dataset.srtlist[0] = 0;
        ASSERT_EQ(run(sort, "x"), 0);
        EXPECT_EQ(sortstate.rseed, 1001);
        for (std::size_t j = 0; j < c.want.size(); ++j) {
            const double got = talvo_data(x, static_cast<std::int32_t>(j + 1));
            // NaN is unequal even to itself, so the plain comparison cannot confirm it.
            EXPECT_TRUE(got == c.want[j] || (std::isnan(got) && std::isnan(c.want[j]))) << j;
        }
        EXPECT_EQ(order(), std::vector<std::int16_t>({static_cast<std::int16_t>(x)}));
        // Reversing four observations brings number 4 to the front.
        if (c.x[0] == 5) {
            EXPECT_EQ(col(id)[0], 4);
        }
    }
}

// A sort of part of the data says nothing about the rest. It can leave a recorded order standing
// when nothing moves, or clear it, but it does not record one, even when the range is in order
// already.
TEST_F(Sort, InRangeNeverSetsTheSortOrder) {
    const std::int32_t x = num("x", {5, 4, 3, 2, 1, 0, 9});
    const std::int32_t y = num("y", {1, 1, 1, 1, 1, 1, 1});
    ASSERT_EQ(run(sort, "y"), 0);
    EXPECT_EQ(order(), std::vector<std::int16_t>({static_cast<std::int16_t>(y)}));
    // All equal in the range: nothing moves and the order stays.
    ASSERT_EQ(run(sort, "y in 2/4"), 0);
    EXPECT_EQ(order(), std::vector<std::int16_t>({static_cast<std::int16_t>(y)}));
    // Moving observations clears it; only the range is sorted.
    ASSERT_EQ(run(sort, "x in 1/5"), 0);
    EXPECT_TRUE(order().empty());
    EXPECT_EQ(col(x), (std::vector<double>{1, 2, 3, 4, 5, 0, 9}));
    ASSERT_EQ(run(sort, "x in 1/5"), 0);  // ordered already
    EXPECT_TRUE(order().empty());
    // syssort reads its range from ifin and its keys from vlist, so both are filled by hand here
    // in place of the parser.
    ifin.nobs1 = 1;
    ifin.nobs2 = 5;
    vlist.lnvar = 1;
    vlist.varlist_vr.assign(1, x);
    ASSERT_EQ(syssort(1), 0);
    EXPECT_TRUE(order().empty());
}

// Every refusal must come before any row moves: the cells keep 3 1 2 and no order is recorded.
// Since x is unsorted and ix runs downward, a sort that ran anyway would show.
TEST_F(Sort, RefusalsChangeNothing) {
    const std::int32_t x = num("x", {3, 1, 2});
    num("ix", {3, 2, 1}, kTypeLong);
    struct Case {
        const char* args;
        int rc;
        const char* message;
    } cases[] = {
        {"x, index(ix) stable", 198, "invalid syntax\n"},
        {"x in 1/2, index(ix)", 198, "invalid syntax\n"},
        {"x if x > 1", 101, "if not allowed\n"},
        {"x, bogus", 198, "option bogus not allowed\n"},
        {"x, index(nosuch)", 111, "variable nosuch not found\n"},
        {"", 100, "varlist required\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(sort, c.args), c.rc) << c.args;
        EXPECT_EQ(messages(), c.message) << c.args;
        EXPECT_EQ(col(x), (std::vector<double>{3, 1, 2})) << c.args;
        EXPECT_TRUE(order().empty()) << c.args;
    }
    EXPECT_EQ(sortstate.bParallel, 0);
    // stable needs room for one more key
    memlimits.maxmaxvar = 2;
    EXPECT_EQ(run(sort, "x, stable"), 103);
    memlimits.maxmaxvar = 5000;
    EXPECT_EQ(messages(), "too many variables specified\n");
    EXPECT_EQ(col(x), (std::vector<double>{3, 1, 2}));
}

TEST_F(Sort, IndexRestoresTheRecordedOrder) {
    const std::int32_t id = num("id", {1, 2, 3, 4, 5});
    const std::int32_t x = num("x", {1, 1, 2, 2, 2});
    // The index gives each observation its place: observation 3 holds 1 and comes first,
    // observation 1 holds 2 and comes second, and observation 2 holds 5 and comes last.
    const std::int32_t ix = num("ix", {2, 5, 1, 4, 3}, kTypeLong);
    ASSERT_EQ(run(sort, "x, index(ix)"), 0);
    // Index order is 3 1 5 4 2; by x with ties in that order:
    EXPECT_EQ(col(id), (std::vector<double>{1, 2, 3, 5, 4}));
    EXPECT_EQ(order(), std::vector<std::int16_t>({static_cast<std::int16_t>(x)}));

    // An identity index on data sorted by the list only cuts the order.
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) istore(ix, j, j);
    // The order is written by hand as x then id. Sorting by x alone, which begins that list, must
    // shorten it to x and draw nothing from the seed.
    dataset.srtlist[0] = static_cast<std::int16_t>(x);
    dataset.srtlist[1] = static_cast<std::int16_t>(id);
    dataset.srtlist[2] = 0;
    vlist.lnvar = 1;
    vlist.varlist_vr.assign(1, x);
    const std::int32_t seed = sortstate.rseed;
    ASSERT_EQ(sysidxsort("ix", 0), 0);
    EXPECT_EQ(order(), std::vector<std::int16_t>({static_cast<std::int16_t>(x)}));
    EXPECT_EQ(sortstate.rseed, seed);

    // mkidxvar records the current order.
    char name[33];
    ASSERT_EQ(mkidxvar(name), 0);
    EXPECT_EQ(std::string(name, 2), "__");
    EXPECT_EQ(col(dataset.nvar), (std::vector<double>{1, 2, 3, 4, 5}));
    EXPECT_EQ(dataset.typlist[dataset.nvar - 1], kTypeLong);
}

// The sort on several threads against the serial sort: the same result,
// with and without ties, for numbers and strings.
TEST_F(Sort, ParallelEqualsSerial) {
    const int n = 40000;
    std::vector<double> x(n), g(n), ids(n);
    std::vector<std::string> s(n);
    for (int j = 0; j < n; ++j) {
        // 100003 is prime and j + 1 stays below it, so no two values are equal. The product is
        // formed in long long because it can pass the 32-bit limit elsewhere in such formulas.
        x[j] = static_cast<double>((static_cast<long long>(j + 1) * 7919) % 100003) / 100003.0;
        g[j] = static_cast<double>((static_cast<long long>(j) * 104729) % 97 + 1);
        ids[j] = j + 1;
        // 31 and 5000 share no factor, so 5000 keys occur eight times each among the 40000 rows.
        s[j] = "key" + std::to_string((j * 31) % 5000);
    }
    x[5] = dot;
    x[17] = misval_code(3);
    const std::int32_t id = num("id", ids);
    const std::int32_t xv = num("x", x);
    const std::int32_t gv = num("g", g, kTypeInt);
    const std::int32_t sv = str("s", s, 10);
    // Sorting moves whole observations, so all four columns are rewritten to give each run the
    // same starting rows.
    auto reset = [&] {
        for (int j = 0; j < n; ++j) {
            store(id, j + 1, ids[j]);
            store(xv, j + 1, x[j]);
            store(gv, j + 1, g[j]);
            sstore(sv, j + 1, s[j].c_str());
        }
    };
    // Each list here either contains x, which has no equal values, or is stable. One order alone
    // is therefore right, whatever the seed or number of threads.
    for (const char* args : {"x", "g x", "g, stable", "s, stable", "s g x", "g s, stable"}) {
        std::vector<double> out[2];
        for (int procs : {1, 4}) {
            reset();
            smpprocs.smpprocs_avail = procs;
            sortstate.rseed = 1001;
            ASSERT_EQ(run(sort, args), 0) << args;
            // Slot 0 holds the serial ids and slot 1 those from four processors.
            out[procs == 4] = col(id);
        }
        EXPECT_EQ(out[0], out[1]) << args;
        EXPECT_EQ(smpprocs.smpprocs_cur, 1);
    }
    // With ties too: the parallel sort gives the serial order item for item,
    // on both sides of the size at which it shares its work.
    for (const char* args : {"g", "s"})
        for (int procs : {2, 3, 4, 8}) {
            std::vector<double> out[2];
            for (int p : {1, procs}) {
                reset();
                smpprocs.smpprocs_avail = p;
                sortstate.rseed = 1001;
                ASSERT_EQ(run(sort, args), 0);
                out[p != 1] = col(id);
                // The order check applies to the numeric list; for "s" the comparison with the
                // serial run has to do.
                for (int j = 1; j < n && args[0] == 'g'; ++j) ASSERT_LE(talvo_data(gv, j), talvo_data(gv, j + 1));
            }
            EXPECT_EQ(out[0], out[1]) << args << " at " << procs;
        }
    // noparallel and language versions before 7 keep to the serial sort:
    // with ties the order is then the serial one.
    for (const char* args : {"g, noparallel", "g"}) {
        std::vector<double> out[2];
        for (int procs : {1, 4}) {
            reset();
            smpprocs.smpprocs_avail = procs;
            // The comma tells the two rows apart: the list with noparallel runs under version
            // 10.1, the bare one under version 6.
            verstate.vernum = args[1] == ',' ? 1010 : 600;
            sortstate.rseed = 1001;
            ASSERT_EQ(run(sort, args), 0) << args;
            out[procs == 4] = col(id);
        }
        EXPECT_EQ(out[0], out[1]) << args;
    }
}

// Long lists whose keys never tie (and stable sorts, ties or not) come out in
// the order a plain comparison sort of the values gives, on one thread and
// on four, and move the sort seed on as the shuffle before the sort would:
// numbers of every sign and size with missing values, whole numbers with
// missing values, floats, strings, and several keys of mixed types.
TEST_F(Sort, LongListsMatchAReferenceOrder) {
    const int n = 6007;
    std::vector<double> ids(n), x(n), w(n), f(n), g(n), t(n), b(n), c(n);
    std::vector<std::string> s(n);
    for (int j = 0; j < n; ++j) {
        const long long p = (static_cast<long long>(j) * 7919) % n;  // a permutation of 0..n-1
        ids[j] = j + 1;
        // The sign follows the parity of p and the exponent runs from -30 to 30. The fraction 1 +
        // p/8192 differs for every p and stays below 2, so no two values tie.
        x[j] = (p % 2 ? -1.0 : 1.0) * std::ldexp(1.0 + p / 8192.0, static_cast<int>(p % 61) - 30);
        w[j] = static_cast<double>(p) - 3000;
        // Steps of 1/64 are exact in a float at this size, so distinct p stay distinct after
        // storing.
        f[j] = static_cast<float>(p) / 64.0f - 40.0f;
        g[j] = static_cast<double>(j % 97) - 48;
        // t and g together identify the row, as j = 97 t + g + 48. Row 200 has t = 2 and g = -42,
        // and 194 - 42 + 48 = 200. The list "g t" therefore cannot tie.
        t[j] = static_cast<double>(j / 97);
        b[j] = static_cast<double>(j % 5);
        c[j] = static_cast<double>(j % 20);
        char buf[16];
        // Six characters, within the width of 7. The letter comes first in the comparison and the
        // number keeps the keys distinct.
        std::snprintf(buf, sizeof buf, "k%c%04d", static_cast<char>('A' + p % 26), static_cast<int>(p));
        s[j] = buf;
    }
    x[10] = 0.0;
    x[11] = dot;
    x[12] = misval_code(26);
    // Minus infinity must come before every finite number, while the missing values above must
    // come after them.
    x[13] = -std::numeric_limits<double>::infinity();
    w[20] = dota;
    w[21] = dot;
    g[96] = dot;  // the only (missing, 0) pair
    const std::int32_t id = num("id", ids);
    const std::int32_t xv = num("x", x);
    const std::int32_t wv = num("w", w);
    const std::int32_t fv = num("f", f, kTypeFloat);
    const std::int32_t gv = num("g", g, kTypeInt);
    const std::int32_t tv = num("t", t, kTypeLong);
    const std::int32_t bv = num("b", b, kTypeByte);
    const std::int32_t cv = num("c", c, kTypeByte);
    const std::int32_t sv = str("s", s, 7);
    auto reset = [&] {
        for (int j = 0; j < n; ++j) {
            store(id, j + 1, ids[j]);
            store(xv, j + 1, x[j]);
            store(wv, j + 1, w[j]);
            store(fv, j + 1, f[j]);
            store(gv, j + 1, g[j]);
            store(tv, j + 1, t[j]);
            store(bv, j + 1, b[j]);
            store(cv, j + 1, c[j]);
            sstore(sv, j + 1, s[j].c_str());
        }
    };
    struct Case {
        const char* args;
        std::vector<std::int32_t> keys;
    } cases[] = {
        {"x", {xv}},
        {"w", {wv}},
        {"f", {fv}},
        {"s", {sv}},
        {"g t", {gv, tv}},
        {"b g t", {bv, gv, tv}},
        {"t s", {tv, sv}},
        {"c w", {cv, wv}},
        {"b, stable", {bv}},
        {"g b, stable", {gv, bv}},
        {"c, stable", {cv}},
    };
    std::int32_t after = 1001;
    // Two draws for each of the n observations, 12014 steps from 1001. The list length is the same
    // in every case, so one expected seed serves them all, stable sorts included. The product
    // needs 64 bits; it outgrows 32 after the first step.
    for (int k = 0; k < 2 * n; ++k) after = static_cast<std::int32_t>((static_cast<std::uint64_t>(after) * 68969u) % 2147483648u);
    for (const Case& c : cases) {
        // The reference: a stable sort of the observation numbers on the cells.
        reset();
        std::vector<int> want(n);
        std::iota(want.begin(), want.end(), 1);
        std::stable_sort(want.begin(), want.end(), [&](int a, int z) {
            for (const std::int32_t v : c.keys) {
                if (v == sv) {
                    const int r = std::strcmp(s[a - 1].c_str(), s[z - 1].c_str());
                    if (r != 0) return r < 0;
                    continue;
                }
                // Reads the stored cells, so floats compare as they were saved. This works because
                // reset has just put row a back at observation a; after a sort the numbers would
                // no longer match.
                const double da = talvo_data(v, a), dz = talvo_data(v, z);
                if (da != dz) return da < dz;
            }
            return false;
        });
        for (int procs : {1, 4}) {
            reset();
            smpprocs.smpprocs_avail = procs;
            sortstate.rseed = 1001;
            ASSERT_EQ(run(sort, c.args), 0) << c.args;
            for (int j = 0; j < n; ++j) ASSERT_EQ(talvo_data(id, j + 1), want[j]) << c.args << " at " << procs << ", " << j;
            EXPECT_EQ(sortstate.rseed, after) << c.args;
        }
    }
    // An index sort of a shuffled list of the observations: the same order,
    // and the seed moved by the draws of its n/2 exchanges.
    reset();
    const std::int32_t ix = num("ix", std::vector<double>(n, 0.0), kTypeLong);
    // n is prime, so the formula reaches each observation number once: 1, 4002, 1996 and so on.
    for (int j = 0; j < n; ++j) istore(ix, j + 1, static_cast<std::int32_t>((static_cast<long long>(j) * 4001) % n + 1));
    std::vector<std::int32_t> want(n);
    std::iota(want.begin(), want.end(), 1);
    // An index sort leaves the data rows in place, so cells can still be looked up by observation
    // number.
    std::sort(want.begin(), want.end(), [&](int a, int z) { return g[a - 1] != g[z - 1] ? talvo_data(gv, a) < talvo_data(gv, z) : t[a - 1] < t[z - 1]; });
    // The key list ends with 0.
    const std::int32_t keys[] = {gv, tv, 0};
    sortstate.rseed = 1001;
    ASSERT_EQ(sortvar1(keys, ix, 1, n, 0), 0);
    for (int j = 0; j < n; ++j) ASSERT_EQ(idata(ix, j + 1), want[j]) << j;
    std::int32_t half = 1001;
    // 6007 entries take 3003 exchanges of two draws each, so the seed moves 6006 steps.
    for (int k = 0; k < 2 * ((n - 1) / 2); ++k) half = static_cast<std::int32_t>((static_cast<std::uint64_t>(half) * 68969u) % 2147483648u);
    EXPECT_EQ(sortstate.rseed, half);
    // Input in reverse order is reversed and sorted input stays, without draws.
    for (int j = 0; j < n; ++j) store(xv, j + 1, n - j);
    sortstate.rseed = 5;
    ASSERT_EQ(run(sort, "x"), 0);
    for (int j = 0; j < n; ++j) ASSERT_EQ(talvo_data(id, j + 1), n - j) << j;
    ASSERT_EQ(run(sort, "x"), 0);
    for (int j = 0; j < n; ++j) ASSERT_EQ(talvo_data(id, j + 1), n - j) << j;
    EXPECT_EQ(sortstate.rseed, 5);
}

// 6401 items on 64 threads: more threads than the list has parts to share.
TEST_F(Sort, ManyThreadsOnAShortList) {
    const int n = 6401;
    std::vector<double> x(n), ids(n);
    for (int j = 0; j < n; ++j) {
        // 4001 and 6401 share no factor, so the values are a permutation of 0 to 6400. Without
        // ties the order is unique and the seed need not be put back between runs.
        x[j] = (j * 4001) % n;
        ids[j] = j + 1;
    }
    const std::int32_t id = num("id", ids);
    const std::int32_t xv = num("x", x);
    std::vector<double> out[2];
    for (int procs : {1, 64}) {
        for (int j = 0; j < n; ++j) {
            store(id, j + 1, ids[j]);
            store(xv, j + 1, x[j]);
        }
        smpprocs.smpprocs_avail = procs;
        ASSERT_EQ(run(sort, "x"), 0);
        // The command must also stay silent, with no error text from the large team.
        EXPECT_EQ(messages(), "");
        out[procs == 64] = col(id);
    }
    EXPECT_EQ(out[0], out[1]);
}

TEST_F(Sort, ShortChunksStaySerial) {
    // 300 items on 4 processors: chunks of 75 are too short.
    const int n = 300;
    std::vector<double> g(n), ids(n);
    for (int j = 0; j < n; ++j) {
        g[j] = j % 3;
        ids[j] = j + 1;
    }
    const std::int32_t id = num("id", ids);
    const std::int32_t gv = num("g", g);
    std::vector<double> out[2];
    for (int procs : {1, 4}) {
        for (int j = 0; j < n; ++j) {
            store(id, j + 1, ids[j]);
            store(gv, j + 1, g[j]);
        }
        smpprocs.smpprocs_avail = procs;
        // Three values over 300 rows tie heavily, so the seed must be equal in both runs for the
        // ids to be comparable.
        sortstate.rseed = 1001;
        ASSERT_EQ(run(sort, "g"), 0);
        out[procs == 4] = col(id);
    }
    EXPECT_EQ(out[0], out[1]);
}

TEST_F(Sort, BreakStopsBeforeAnythingMoves) {
    const std::int32_t x = num("x", {3, 1, 2});
    // The break is already pending when the command starts; sort must answer with code 1.
    breakflags.stopflag = 1;
    EXPECT_EQ(run(sort, "x"), 1);
    breakflags.stopflag = 0;
    EXPECT_EQ(col(x), (std::vector<double>{3, 1, 2}));
    EXPECT_TRUE(order().empty());
}

TEST_F(Sort, IndexSorts) {
    const std::int32_t x = num("x", {5, 3, dot, 1, 3, 2});
    const std::int32_t y = num("y", {1, 2, 1, 2, 1, 2});
    // Serves as the selection marker: observation 4 is missing here and so is not selected.
    const std::int32_t m = num("m", {1, 1, 1, dot, 1, 1});
    const std::int32_t ix = num("ix", {0, 0, 0, 0, 0, 0}, kTypeLong);
    const std::int32_t z = num("z", {1, 2, 3, 4, 5, 6});
    auto entries = [&](std::int32_t a, std::int32_t b) {
        std::vector<std::int32_t> out;
        for (std::int32_t j = a; j <= b; ++j) out.push_back(idata(ix, j));
        return out;
    };
    ifin.nobs1 = 1;
    ifin.nobs2 = dataset.nobs;
    ifin.ifclause = 0;
    // Selected (marker not missing) first, sorted by x; the rest after.
    ASSERT_EQ(sortvar(x, ix, 1, 6, m), 0);
    // sortvarm reports how many entries were selected, here five of six.
    EXPECT_EQ(sortstate.sortvarm, 5);
    std::vector<double> keys;
    // Compared by value, because observations 2 and 5 both have x = 3 and either may come first.
    for (std::int32_t e : entries(1, 5)) keys.push_back(talvo_data(x, e));
    EXPECT_EQ(keys, (std::vector<double>{2, 3, 3, 5, dot}));
    EXPECT_EQ(idata(ix, 6), 4);
    // By y then x, the data untouched.
    const std::int32_t keys2[] = {y, x, 0};
    ASSERT_EQ(sortvar1(keys2, ix, 1, 6, 0), 0);
    EXPECT_EQ(entries(1, 6), (std::vector<std::int32_t>{5, 1, 3, 4, 6, 2}));
    EXPECT_EQ(col(x), (std::vector<double>{5, 3, dot, 1, 3, 2}));
    // A sort order beginning with the keys makes it a no-op.
    dataset.srtlist[0] = static_cast<std::int16_t>(y);
    dataset.srtlist[1] = 0;
    for (std::int32_t j = 1; j <= 6; ++j) istore(ix, j, j);
    const std::int32_t ykey[] = {y, 0};
    ASSERT_EQ(sortvar1(ykey, ix, 1, 6, 1), 0);
    EXPECT_EQ(entries(1, 6), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(sortvar0(y, ix, 1, 6), 0);
    EXPECT_EQ(entries(1, 6), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
    // Reverse-ordered entries are reversed without a shuffle.
    dataset.srtlist[0] = 0;
    for (std::int32_t j = 1; j <= 6; ++j) istore(ix, j, 7 - j);
    const std::int32_t seed = sortstate.rseed;
    // Just the first three entries are sorted. Their markers 1, 1 and missing are in order
    // already, so they stay 6 5 4.
    ASSERT_EQ(sortvar0(m, ix, 1, 3), 0);  // entries 6 5 4: m is 1 1 .
    EXPECT_EQ(entries(1, 3), (std::vector<std::int32_t>{6, 5, 4}));
    ASSERT_EQ(sortvar0(z, ix, 1, 6), 0);
    EXPECT_EQ(entries(1, 6), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(sortstate.rseed, seed);
}

TEST_F(Sort, SortOrderBookkeeping) {
    for (const char* n : {"a", "b", "c"}) num(n, {1});
    dataset.srtlist[0] = 2;
    dataset.srtlist[1] = 3;
    dataset.srtlist[2] = 1;
    dataset.srtlist[3] = 0;
    // Positions in the order count from 0: variable 3 stands second and gives 1, and a variable
    // outside the order gives -1.
    EXPECT_EQ(var_in_sort(3), 1);
    EXPECT_EQ(var_in_sort(4), -1);
    vlist.lnvar = 1;
    vlist.varlist_vr.assign(1, 1);
    // The order is cut at the first listed variable it contains. Variable 1 is third, so 2 and 3
    // survive.
    chksort();
    EXPECT_EQ(order(), (std::vector<std::int16_t>{2, 3}));
    // Cuts at position 1 and keeps what stands before it. Positions outside the list, such as the
    // -1 of var_in_sort, change nothing.
    reset_sort(1);
    EXPECT_EQ(order(), (std::vector<std::int16_t>{2}));
    reset_sort(-1);
    reset_sort(memlimits.maxmaxvar);
    EXPECT_EQ(order(), (std::vector<std::int16_t>{2}));
    // sortcmpr on the parsed list
    dataset.nvar = 0;
    dataset.nobs = 0;
    num("p", {1, 1, 2});
    str("q", {"b", "a", "a"}, 3);
    vlist.lnvar = 2;
    vlist.varlist_vr = {1, 2};
    // Observations 1 and 2 tie on p, so q decides, and "b" is after "a". For 2 and 3, p settles it
    // before q is looked at.
    EXPECT_EQ(sortcmpr(1, 2), 1);
    EXPECT_EQ(sortcmpr(2, 3), -1);
    EXPECT_EQ(sortcmpr(2, 2), 0);
}

TEST_F(Sort, SeedDraws) {
    sortstate.rseed = 1001;
    srndobs(1, 10);
    std::int32_t s = 1001;
    for (int k = 0; k < 1000; ++k) {
        s = static_cast<std::int32_t>((static_cast<std::uint64_t>(s) * 68969u) % 2147483648u);
        const std::int32_t d = rndobs();
        ASSERT_EQ(sortstate.rseed, s);
        // The seed is scaled to 0 to 9 and rounded to the nearest whole number. The first seed,
        // 1001 * 68969 = 69037969, scales to about 0.29, which rounds to 0 and gives observation
        // 1.
        ASSERT_EQ(d, 1 + static_cast<std::int32_t>(s / 2147483646.0 * 9 + 0.5));
        ASSERT_GE(d, 1);
        ASSERT_LE(d, 10);
    }
    setsortseed(5);
    EXPECT_EQ(sortseed(), 5);
}

TEST_F(Sort, Rename) {
    const std::int32_t x = num("x", {1, 2});
    num("id", {1, 2});
    num("longname", {3, 4});
    dmsave("x", kDmVarLabel, 6, "label", 6);
    char ch[40] = {};
    std::strcpy(ch, "note0");
    // The record has a name field of 33 bytes with the value after it, so 35 bytes hold the name
    // field, "1" and its NUL.
    std::strcpy(ch + 33, "1");
    dmsave("x", kDmChar, 2, ch, 35);
    std::strcpy(ch, "note1");
    dmsave("x", kDmChar, 2, ch, 35);
    dataset.srtlist[0] = static_cast<std::int16_t>(x);
    dataset.srtlist[1] = 0;
    struct Case {
        const char* args;
        int rc;
        const char* message;
    } cases[] = {
        {"x id", 110, "id already defined\n"},
        {"x", 100, "varname required\n"},
        {"", 100, "varname required\n"},
        {"x y z", 101, "z not allowed\n"},
        {"x 1y", 198, "1y invalid name\n"},
        {"nosuch y", 111, "variable nosuch not found\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(renam, c.args), c.rc) << c.args;
        EXPECT_EQ(messages(), c.message) << c.args;
        EXPECT_EQ(dataset.nvar, 3) << c.args;
        EXPECT_STREQ(dataset.varlist[0], "x");
    }
    // Under by, even a rename that would otherwise succeed is refused. The flag must be cleared
    // again before the accepted rename below.
    bystate.byvar = 1;
    EXPECT_EQ(run(renam, "x y"), 190);
    EXPECT_EQ(messages(), "request may not be combined with by\n");
    bystate.byvar = 0;

    ASSERT_EQ(run(renam, "x  y"), 0);
    EXPECT_STREQ(dataset.varlist[0], "y");
    EXPECT_EQ(dataset.nvar, 3);
    EXPECT_EQ(col(1), (std::vector<double>{1, 2}));
    // The order holds variable numbers, not names, so it survives the rename.
    EXPECT_EQ(order(), std::vector<std::int16_t>({1}));
    EXPECT_STREQ(static_cast<const char*>(dmfind0("y", kDmVarLabel)), "label");
    // Label and characteristics are moved, not copied: the old name must find nothing.
    EXPECT_EQ(dmfind0("x", kDmVarLabel), nullptr);
    EXPECT_EQ(dmfind0("x", kDmChar), nullptr);
    // both characteristics, in the order the store gave them before
    void* c1 = dmfind0("y", kDmChar);
    ASSERT_NE(c1, nullptr);
    EXPECT_STREQ(static_cast<const char*>(c1), "note1");
    void* c2 = dmnamenext(c1, kDmChar);
    ASSERT_NE(c2, nullptr);
    EXPECT_STREQ(static_cast<const char*>(c2), "note0");
    // abbreviations name the old variable
    ASSERT_EQ(run(renam, "lon short"), 0);
    EXPECT_STREQ(dataset.varlist[2], "short");
}

// The work-split rule every parallel loop shares, and its team guard.
TEST(WorkSplit, RuleAndGuard) {
    struct Case {
        std::int64_t n;
        int D, avail;
        bool var;
        int T;
        // The share is rounded up: 50 items on 4 threads give 13, so the last thread is left with
        // 11.
        std::int64_t B;
    } cases[] = {
        {100000, 100, 1, false, 1, 100000},
        {100000, 100, 4, false, 4, 25000},
        {400, 100, 4, false, 1, 400},  // shares of 100 do not exceed D
        {404, 100, 4, false, 4, 101},
        {1000, 100, 8, true, 8, 125},  // min(8, ceil(10 - 1), ceil(sqrt(1000)) - 1 = 31)
        {500, 100, 8, true, 4, 125},   // min(8, 4, 22)
        {50, 10, 8, true, 4, 13},      // min(8, 4, 7)
        {30, 1, 64, false, 1, 30},     // shares of 1 do not exceed T
    };
    const int saved = smpprocs.smpprocs_avail;
    const bool savedvar = smpprocs.bVarProcs;
    for (const Case& c : cases) {
        smpprocs.smpprocs_avail = c.avail;
        smpprocs.bVarProcs = c.var;
        const smpsplitdf s = smp_split(c.n, c.D);
        EXPECT_EQ(s.T, c.T) << c.n;
        EXPECT_EQ(s.B, c.B) << c.n;
    }
    smpprocs.smpprocs_avail = smpprocs.smpprocs_inuse = 4;
    ompc_set_num_threads(4);
    // Dynamic adjustment, which lets OpenMP hand out fewer threads, is switched on so that the
    // checks can see it being put back.
    omp_set_dynamic(1);
    std::vector<int> done(3, 0);
    smp_run_shares(3, [&](int t) {
        // Each share writes its own slot, so no lock is needed. The stored number shows that
        // smpprocs_cur is 3 while the team runs.
        done[static_cast<std::size_t>(t)] = smpprocs.smpprocs_cur;
    });
    EXPECT_EQ(done, (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(smpprocs.smpprocs_cur, 1);
    EXPECT_EQ(smpprocs.smpprocs_inuse, 4);
    EXPECT_EQ(omp_get_max_threads(), 4);
    EXPECT_EQ(omp_get_dynamic(), 1);
    {
        // While the guard lives, the team size is 2 and dynamic adjustment is off. Leaving the
        // block restores the former numbers.
        const smp_team_guard g(2);
        EXPECT_EQ(smpprocs.smpprocs_inuse, 2);
        EXPECT_EQ(omp_get_max_threads(), 2);
        EXPECT_EQ(omp_get_dynamic(), 0);
    }
    EXPECT_EQ(smpprocs.smpprocs_inuse, 4);
    EXPECT_EQ(omp_get_max_threads(), 4);
    omp_set_dynamic(0);
    smpprocs.smpprocs_avail = smpprocs.smpprocs_inuse = saved;
    ompc_set_num_threads(saved);
    smpprocs.bVarProcs = savedvar;
}

}  // namespace
}  // namespace talvo
