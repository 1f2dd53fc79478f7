// generate and replace: storage-type promotion, the sized-to-fit string
// variable, replace's change counts at the edges of the storage types, the
// parallel loops giving the same bytes and counts as the serial ones, and
// the by-group fast path (through a small driver that plays the by prefix)
// restarting sum() in every group on one and on four threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/settings.h"
#include "engine/core/base/version_state.h"
#include "engine/core/base/worksplit.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/data/generate.h"
#include "engine/data/genpar.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

const double dot = misval_code(0);
const double dota = misval_code(1);

class Generate : public testsup::DatasetTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DatasetTest::SetUp());
        datastate.talvo_varabbrev = 1;
        setvernum(1010);
        pgmrun.runprog = 0;
    }
    void TearDown() override {
        setvernum(1010);
        DatasetTest::TearDown();
    }

    int run(int (*handler)(), const char* args) { return testsup::run_command(line_, handler, args); }
    std::string messages() { return printed(); }
    std::int32_t var(const char* name) { return sysfindvar(name); }
    unsigned char type(const char* name) { return dataset.typlist[var(name) - 1]; }
    double at(const char* name, std::int32_t j) { return talvo_data(var(name), j); }
    std::string sat(const char* name, std::int32_t j) {
        char buf[kStrMax + 1];
        return stalvo_data(var(name), j, buf);
    }
    // The bytes of a variable's values, as doubles or texts.
    std::string bytes(const char* name) {
        std::string out;
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
            if (isstrtype(type(name))) {
                out += sat(name, j) + '\0';
            } else {
                const double x = at(name, j);
                out.append(reinterpret_cast<const char*>(&x), sizeof x);
            }
        }
        return out;
    }

    std::string line_;
};

// ---------------------------------------------------------------------------
// Storage types

TEST(GeneratePromotion, PromotedVartype) {
    struct row {
        unsigned char type;
        double x;
        unsigned char want;
    };
    const row rows[] = {
        {kTypeByte, 100, kTypeByte},      {kTypeByte, 101, kTypeInt},
        {kTypeByte, -127, kTypeByte},     {kTypeByte, -128, kTypeInt},
        {kTypeInt, 32740, kTypeInt},      {kTypeInt, 32741, kTypeLong},
        {kTypeInt, -32767, kTypeInt},     {kTypeInt, -32768, kTypeLong},
        {kTypeByte, 40000, kTypeLong},    {kTypeLong, 2147483620.0, kTypeLong},
        {kTypeLong, 2147483621.0, kTypeDouble}, {kTypeLong, -2147483647.0, kTypeLong},
        {kTypeLong, -2147483648.0, kTypeDouble}, {kTypeByte, 2147483648.0, kTypeDouble},
        {kTypeByte, 1.5, kTypeFloat},     {kTypeInt, -0.25, kTypeFloat},
        {kTypeLong, 1.5, kTypeDouble},    {kTypeFloat, 1e300, kTypeFloat},
        {kTypeDouble, 0.1, kTypeDouble},  {kTypeByte, dota, kTypeByte},
        {kTypeInt, dot, kTypeInt},
    };
    for (const row& r : rows)
        EXPECT_EQ(promoted_vartype(r.type, r.x), r.want) << int(r.type) << " " << r.x;
    EXPECT_TRUE(chkint(kTypeByte) && chkint(kTypeLong));
    EXPECT_FALSE(chkint(kTypeFloat) || chkint(5));
}

TEST_F(Generate, StringVariablesSizedToFit) {
    obs(4);
    ASSERT_EQ(run(gen, "str w = cond(_n == 1, \"a\", \"abcde\") if _n < 4"), 0);
    EXPECT_EQ(messages(), "(1 missing value generated)\n");
    EXPECT_EQ(type("w"), 5);
    EXPECT_EQ(sat("w", 1), "a");
    EXPECT_EQ(sat("w", 3), "abcde");
    EXPECT_EQ(sat("w", 4), "");
    // The default numeric type with a string result: a string variable.
    ASSERT_EQ(run(gen, "s = \"a\" + \"b\""), 0);
    EXPECT_EQ(type("s"), 2);
    // A named width is kept; "str" followed by "=" names the variable str.
    ASSERT_EQ(run(gen, "str9 t = \"x\""), 0);
    EXPECT_EQ(type("t"), 9);
    ASSERT_EQ(run(gen, "str = 5"), 0);
    EXPECT_TRUE(isnumtype(type("str")));
    EXPECT_EQ(messages(), "");
}

TEST_F(Generate, Refusals) {
    obs(3);
    struct row {
        const char* args;
        int rc;
    };
    const row rows[] = {
        {"str5 a = 1", 109},         // string variable, numeric expression
        {"byte a = \"x\"", 109},     // named numeric type, string expression
        {"a b = 1", 103},
        {"a = 1 , nopromote", 101},  // no options
    };
    for (const row& r : rows) {
        EXPECT_EQ(run(gen, r.args), r.rc) << r.args;
        EXPECT_EQ(dataset.nvar, 0) << r.args;  // nothing committed
    }
    messages();
    setvernum(700);
    EXPECT_EQ(run(gen, "t = \"x\""), 109);
    setvernum(1010);
    EXPECT_EQ(dataset.nvar, 0);
}

// ---------------------------------------------------------------------------
// replace's counts

TEST_F(Generate, ReplaceCountsAtTheEdgesOfTypes) {
    obs(4);
    ASSERT_EQ(run(gen, "byte b = _n"), 0);
    ASSERT_EQ(run(gen, "float f = 0.1"), 0);
    ASSERT_EQ(run(gen, "m = cond(_n < 3, ., .a)"), 0);
    ASSERT_EQ(run(gen, "long l = 7"), 0);
    messages();
    struct row {
        const char* args;
        const char* report;
    };
    const row rows[] = {
        // a double that rounds to the stored float is no change
        {"f = 0.1", "(0 real changes made)\n"},
        // the same missing value is no change; another missing code is one
        {"m = m", "(0 real changes made)\n"},
        {"m = .a in 1", "(1 real change made, 1 to missing)\n"},
        // a byte promoted to float at observation 2 follows the float rule
        // for the rest of the range
        {"b = b + 0.5 if _n >= 2", "b was byte now float\n(3 real changes made)\n"},
        // without promotion a long keeps its type and truncates
        {"l = 2.75 in 1/2, nopromote", "(2 real changes made)\n(2 values truncated due to storage type)\n"},
        {"l = 3e9 in 3, nopro",
         "(1 real change made, 1 to missing)\n(1 value changed to missing due to storage type)\n"},
        {"l = 3e9 in 4", "l was long now double\n(1 real change made)\n"},
    };
    for (const row& r : rows) {
        ASSERT_EQ(run(replace, r.args), 0) << r.args;
        EXPECT_EQ(messages(), r.report) << r.args;
    }
    EXPECT_EQ(at("b", 1), 1);
    EXPECT_EQ(at("b", 2), 2.5);
    EXPECT_EQ(at("b", 4), 4.5);
    EXPECT_EQ(at("m", 1), dota);
    EXPECT_EQ(at("l", 1), 2);
    EXPECT_EQ(at("l", 3), dot);
    EXPECT_EQ(at("l", 4), 3e9);
    EXPECT_EQ(type("l"), kTypeDouble);
    // Before version 3.2 promotion is off unless asked for.
    setvernum(300);
    ASSERT_EQ(run(replace, "b = 1e6 in 1"), 0);
    EXPECT_EQ(type("b"), kTypeFloat);  // a float holds 1e6 as it is
    ASSERT_EQ(run(gen, "byte c = 1"), 0);
    ASSERT_EQ(run(replace, "c = 1000"), 0);
    EXPECT_EQ(type("c"), kTypeByte);
    ASSERT_EQ(run(replace, "c = 1000, promote"), 0);
    EXPECT_EQ(type("c"), kTypeInt);
    setvernum(1010);
}

TEST_F(Generate, ReplaceStringsAndQuietly) {
    obs(3);
    ASSERT_EQ(run(gen, "str3 s = \"ab\""), 0);
    messages();
    ASSERT_EQ(run(replace, "s = \"abcdef\" in 1, nopromote"), 0);
    EXPECT_EQ(messages(), "(1 real change made)\n(1 value truncated due to storage type)\n");
    EXPECT_EQ(sat("s", 1), "abc");
    ASSERT_EQ(run(replace, "s = \"abcdef\" in 2"), 0);
    EXPECT_EQ(messages(), "s was str3 now str6\n(1 real change made)\n");
    EXPECT_EQ(run(replace, "s = 1"), 109);
    messages();
    outlevs.s_outlev = 3;
    ASSERT_EQ(run(replace, "s = \"z\""), 0);
    ASSERT_EQ(run(gen, "y = . in 1"), 0);
    outlevs.s_outlev = 0;
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(sat("s", 3), "z");
}

// ---------------------------------------------------------------------------
// Parallel loops: the same bytes and counts as the serial ones

TEST_F(Generate, ParallelEqualsSerial) {
    // n where the rule gives four threads for the whole range, and one whose
    // if qualifier selects so few that generate falls back to the serial
    // worker after marking.
    for (const std::int32_t n : {1000, 100000}) {
        procs(4);  // the split rule alone: no thread is started
        ASSERT_EQ(smp_split(n, kGenSplit).T, 4) << n;
        procs(1);
        ASSERT_EQ(smp_split(n, kGenSplit).T, 1);
    }
    obs(100000);
    ASSERT_EQ(run(gen, "double x = mod(_n*7919, 1009)/1009"), 0);
    const char* steps[] = {
        "double y@ = 2*x + 1 if x > .3",          // marks, then the list of selected
        "float f@ = x*3 - 1",                     // whole range, float stores
        "z@ = ln(x - .5) if _n <= 150",           // few selected: serial after marking
        "double s@ = sum(x) if x < .5",           // not parallel-safe: serial
        "double k@ = x[_n - 1] + 1",              // subscripts: serial
        "int i@ = cond(x > .9, 1000, 1.5) in 10/90000",
        "@y@ = y@^2 if x > .5",                   // replace, double
        "@f@ = f@/7 if x < .8",                   // replace, float
        "@s@ = s@ - x",
        "@i@ = i@ + 0.25 if x < .2, nopromote",   // replace, integer (serial)
    };
    std::string report[2];
    for (int pass = 0; pass < 2; ++pass) {
        procs(pass == 0 ? 1 : std::min(4, machine_processors()));
        for (const char* step : steps) {
            std::string args = step;
            const bool isreplace = args[0] == '@';
            if (isreplace) args.erase(0, 1);
            for (std::size_t p; (p = args.find('@')) != std::string::npos;) args.replace(p, 1, pass == 0 ? "1" : "4");
            ASSERT_EQ(run(isreplace ? replace : gen, args.c_str()), 0) << args;
        }
        report[pass] = messages();
    }
    EXPECT_EQ(report[0], report[1]);
    for (const char* v : {"y", "f", "z", "s", "k", "i"}) {
        const std::string a = std::string(v) + "1", b = std::string(v) + "4";
        EXPECT_EQ(type(a.c_str()), type(b.c_str())) << v;
        EXPECT_TRUE(bytes(a.c_str()) == bytes(b.c_str())) << v;
    }
    // Spot values: both are what the expression says.
    for (std::int32_t j : {1, 2, 500, 99999}) {
        const double x = at("x", j);
        const double y = x > .3 ? 2 * x + 1 : dot;
        EXPECT_EQ(at("y4", j), x > .5 ? y * y : y) << j;
    }
}

// With the records out of order behind the observations (the map not the
// identity), generate and replace read and store through the map, a run of
// observations at a time: on one thread and on four, each value and each
// count is what the expression gives at that observation, an overflow
// making only its own observation `.`.
TEST_F(Generate, RecordsOutOfOrderBehindTheObservations) {
    constexpr std::int32_t n = 2000;
    obs(n);
    ASSERT_EQ(run(gen, "double x = _n"), 0);
    ASSERT_EQ(run(replace, "x = 1e300 in 1517"), 0);
    messages();
    for (std::int32_t k = 0; k < n / 2; k += 7) std::swap(dataset.mapj[k], dataset.mapj[n - 1 - k]);
    dataset.mapj_identity = false;
    std::vector<double> x(n + 1);
    for (std::int32_t j = 1; j <= n; ++j) x[j] = at("x", j);
    ASSERT_EQ(x[n], 1) << "the records moved";
    const auto report = [](const char* what, int k) {
        return "(" + std::to_string(k) + " " + what + ")\n";
    };
    for (const int p : {1, 4}) {
        procs(std::min(p, machine_processors()));
        const std::string y = "y" + std::to_string(p), w = "w" + std::to_string(p);
        // x*x where x > 600, `.` elsewhere and for the overflow
        ASSERT_EQ(run(gen, ("double " + y + " = x*x if x > 600").c_str()), 0);
        EXPECT_EQ(messages(), report("missing values generated", 601)) << p;
        // a program the block evaluator does not take, under one it takes
        ASSERT_EQ(run(gen, ("double " + w + " = sqrt(x) - 3*(x - 1000)*x + length(\"ab\") if x != 3").c_str()), 0);
        EXPECT_EQ(messages(), report("missing values generated", 2)) << p;
        ASSERT_EQ(run(replace, (y + " = x/4 - 1 if x < 300 | x == 700").c_str()), 0);
        EXPECT_EQ(messages(), report("real changes made", 300)) << p;
        ASSERT_FALSE(dataset.mapj_identity);
        for (std::int32_t j = 1; j <= n; ++j) {
            const double v = x[j];
            const double ey = v < 300 || v == 700 ? v / 4 - 1 : v > 600 && v < 1e300 ? v * v : dot;
            const double ew = v == 3 || v == 1e300 ? dot : std::sqrt(v) - 3 * (v - 1000) * v + 2;
            ASSERT_EQ(at(y.c_str(), j), ey) << p << " at " << j;
            ASSERT_EQ(at(w.c_str(), j), ew) << p << " at " << j;
        }
    }
    procs(1);
}

// ---------------------------------------------------------------------------
// By-group evaluation through a driver that plays the by prefix

class GenerateBy : public Generate {
protected:
    // First observation of every group of the sorted variable g, and nobs + 1.
    std::vector<std::int32_t> starts() {
        std::vector<std::int32_t> out;
        const std::int32_t gv = var("g");
        for (std::int32_t j = 1; j <= dataset.nobs; ++j)
            if (j == 1 || talvo_data(gv, j) != talvo_data(gv, j - 1)) out.push_back(j);
        out.push_back(dataset.nobs + 1);
        return out;
    }
    // by g: <handler> <args>; rc, and whether the fast path ran.
    int by(int (*handler)(), const char* args, bool* fast) {
        const std::vector<std::int32_t> st = starts();
        const std::int32_t ngroups = static_cast<std::int32_t>(st.size()) - 1;
        line_ = args;
        cmdinit();
        outlevs.c_outlev = 0;
        dataset.i_nvar = dataset.nvar;
        bystate.nvaronexit = -1;
        bystate.byvar = 1;
        bystate.lastby = 0;
        settok(line_.data());
        tokposdf start;
        stattok(&start);
        forbydf rec;
        int rc = handler == gen ? genforby_parse(rec) : repforby_parse(rec);
        *fast = rc == 0 && rec.usable;
        if (rc == 0 && rec.usable) {
            rc = handler == gen ? genforby_run(rec, st.data(), ngroups) : repforby_run(rec, st.data(), ngroups);
        } else if (rc == 0) {
            // The general loop: the command once per group.
            resettok(&start);
            if (bystate.nvaronexit >= 0) dataset.nvar = bystate.nvaronexit;
            for (std::int32_t g = 0; g < ngroups && rc == 0; ++g) {
                cmdinit();
                bystate.byvar = g == 0 ? 1 : 2;
                bystate.lastby = g == ngroups - 1;
                ifin.nobs1 = ifin.nobss1 = st[static_cast<std::size_t>(g)];
                ifin.nobs2 = ifin.nobss2 = st[static_cast<std::size_t>(g) + 1] - 1;
                resettok(&start);
                rc = handler();
            }
        }
        if (bystate.nvaronexit >= 0) dataset.i_nvar = bystate.nvaronexit;
        dataset.nvar = dataset.i_nvar;
        bystate.byvar = 0;
        bystate.lastby = 1;
        return rc;
    }
    // Groups of sizes 1..37 over n observations; x such that the first
    // observation of every third group is not selected by "x > 2".
    void groups(std::int32_t n) {
        obs(n);
        ASSERT_EQ(addvar("g", kTypeLong), 0);
        ASSERT_EQ(addvar("x", kTypeDouble), 0);
        std::int32_t group = 1, left = 1;
        for (std::int32_t j = 1; j <= n; ++j) {
            const bool first = --left < 0;
            if (first) {
                ++group;
                left = (group * 7) % 37;
            }
            store(1, j, group);
            store(2, j, first && group % 3 == 0 ? 1.0 : static_cast<double>((j * 13) % 10));
        }
        dataset.i_nvar = dataset.nvar;
    }
    // Running sums of x > 2 within each group, `.` where not selected.
    std::vector<double> expected_sums() {
        std::vector<double> out;
        const std::vector<std::int32_t> st = starts();
        for (std::size_t g = 0; g + 1 < st.size(); ++g) {
            double acc = 0;
            for (std::int32_t j = st[g]; j < st[g + 1]; ++j) {
                const double x = at("x", j);
                if (x > 2) {
                    acc += x;
                    out.push_back(acc);
                } else {
                    out.push_back(dot);
                }
            }
        }
        return out;
    }
    std::vector<double> column(const char* name) {
        std::vector<double> out;
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) out.push_back(at(name, j));
        return out;
    }
};

TEST_F(GenerateBy, SumRestartsInEveryGroupOnOneAndFourThreads) {
    groups(3000);
    const std::vector<double> want = expected_sums();
    std::string report[2];
    for (int pass = 0; pass < 2; ++pass) {
        procs(pass == 0 ? 1 : 4);
        if (pass == 1) {
            ASSERT_EQ(smp_split(dataset.nobs, kGenSplit).T, 4);
        }
        const std::string s = pass == 0 ? "s1" : "s4";
        bool fast = false;
        ASSERT_EQ(by(gen, (s + " = sum(x) if x > 2").c_str(), &fast), 0);
        EXPECT_TRUE(fast);
        EXPECT_EQ(column(s.c_str()), want) << pass;
        // replace under by, on a double variable
        const std::string r = pass == 0 ? "r1" : "r4";
        ASSERT_EQ(run(gen, (std::string("double ") + r + " = 0").c_str()), 0);
        ASSERT_EQ(by(replace, (r + " = sum(x) if x > 2").c_str(), &fast), 0);
        EXPECT_TRUE(fast);
        std::vector<double> rwant = want;
        for (double& v : rwant)
            if (v == dot) v = 0;
        EXPECT_EQ(column(r.c_str()), rwant) << pass;
        report[pass] = messages();
    }
    EXPECT_EQ(report[0], report[1]);
    std::int32_t unselected = 0;
    for (double v : want) unselected += v == dot;
    EXPECT_EQ(report[0], "(" + std::to_string(unselected) + " missing values generated)\n(" +
                             std::to_string(dataset.nobs - unselected) + " real changes made)\n");
    EXPECT_EQ(dataset.nvar, 6);
}

TEST_F(GenerateBy, GeneralLoopKeepsCountsAcrossGroups) {
    groups(200);
    // A string result needs the general path; its count covers all groups
    // and is printed once.
    bool fast = true;
    ASSERT_EQ(by(gen, "t = \"a\" if x > 2", &fast), 0);
    EXPECT_FALSE(fast);
    std::int32_t unselected = 0;
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) unselected += !(at("x", j) > 2);
    EXPECT_EQ(messages(), "(" + std::to_string(unselected) + " missing values generated)\n");
    EXPECT_EQ(type("t"), 1);
    // An integer variable with promotion on needs the general path too; the
    // sums restart per group there as well.
    ASSERT_EQ(run(gen, "long k = 0"), 0);
    ASSERT_EQ(by(replace, "k = sum(x) if x > 2", &fast), 0);
    EXPECT_FALSE(fast);
    std::vector<double> want = expected_sums();
    for (double& v : want)
        if (v == dot) v = 0;
    EXPECT_EQ(column("k"), want);
    EXPECT_EQ(messages(), "(" + std::to_string(dataset.nobs - unselected) + " real changes made)\n");
    EXPECT_EQ(dataset.nvar, 4);
}

// ---------------------------------------------------------------------------
// set obs

TEST_F(Generate, SetObsGrowsWithMissingValues) {
    ASSERT_EQ(run(set, "obs 2"), 0);
    ASSERT_EQ(run(gen, "str4 s = \"ab\""), 0);
    ASSERT_EQ(run(gen, "byte b = 1"), 0);
    EXPECT_EQ(messages(), "obs was 0, now 2\n");
    const std::int32_t n = dataset.maxobs + 5;  // beyond the records allotted
    ASSERT_EQ(run(set, ("ob " + std::to_string(n)).c_str()), 0);
    EXPECT_EQ(messages(), "obs was 2, now " + std::to_string(n) + "\n");
    EXPECT_GT(dataset.maxobs, n);  // the marker row fits too
    EXPECT_EQ(sat("s", 2), "ab");
    EXPECT_EQ(sat("s", n), "");
    EXPECT_EQ(at("b", 3), dot);
    EXPECT_EQ(at("b", n), dot);
    EXPECT_EQ(run(set, "obs 10"), 198);
    EXPECT_EQ(messages(),
              "obs must be between " + std::to_string(n) + " and " + std::to_string(reparmaxobs() - 1) + "\n");
    EXPECT_EQ(run(set, "o 10"), 199);
    EXPECT_EQ(run(set, "memory 10m"), 4);  // data in memory
    EXPECT_EQ(dataset.nobs, n);
}

}  // namespace
}  // namespace talvo
