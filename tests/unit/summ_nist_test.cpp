// Accuracy of summarize, detail and _pctile on the certified linear
// regression datasets (Norris, Pontius, NoInt1, NoInt2, Filip, Longley,
// Wampler1-5). The data come from the Debian package gretl-data, fetched at
// the first run with `apt-get download` and unpacked with `dpkg -x` into the
// build tree's test-data folder (nothing is installed); the test is skipped
// only when the package cannot be obtained. Every mean, variance, standard
// deviation and percentile must agree with the exact value to at least 9
// significant digits (log relative error >= 9).
//
// The exact values below were computed once from the stored doubles in
// rational arithmetic (Python fractions; the standard deviation as the
// square root of the exact variance to 50 digits): the mean sum(x)/n, the
// variance sum((x - mean)^2)/(n - 1), the standard percentiles 1 ... 99 and
// the alternative percentiles 25, 50, 75 with the interpolation weight
// p(n + 1)/100 - t taken exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/interp.h"
#include "engine/core/processors.h"
#include "engine/core/results.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/version_standin.h"
#include "engine/output/output.h"
#include "engine/stats/pctile.h"
#include "engine/stats/summarize.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Exact results for one column of one dataset. They are kept as decimal text with more digits than
// a double holds, and lre() turns them into the nearest double when comparing. The column number
// also gives the variable's name in the test: column 2 is loaded as c2.
struct nistref {
    const char* file;
    int column;  // 1-based column of the data block (y first)
    int n;
    const char* mean;
    const char* var;
    const char* sd;
    // The order must agree with the names array and with the p() list in the test, since values
    // are paired by index.
    const char* pct[9];  // 1 5 10 25 50 75 90 95 99
    // Paired by index with r1 to r3 of the altdef run.
    const char* alt[3];  // 25 50 75, altdef
};

// Column 7 of Longley, the whole numbers 1947 to 1962, shows the two percentile definitions. For
// the standard p25, 16 * 25 / 100 is exactly 4, so the 4th and 5th values are averaged: 1950.5.
// For altdef, 17 * 25 / 100 is 4.25, so the result lies a quarter of the way from the 4th to the
// 5th: 1950.25. Rows of the same file stand together so that its data are loaded once.
const nistref refs[] = {
    {"Norris", 1, 36, "419.8027777777777775995253", "121599.4499920634903174377", "348.7111268543971917710522", {"0.1000000000000000055511151", "0.1000000000000000055511151", "0.2999999999999999888977698", "64.19999999999999751310042", "394.0999999999999943156581", "723.4499999999999886313162", "888.7999999999999545252649", "998.5", "998.5"}, {"37.49999999999999911182158", "394.0999999999999943156581", "750.7750000000000056843419"}},
    {"Norris", 2, 36, "419.1777777777777760899304", "121085.5149206349195945495", "347.9734399643669924826444", {"0.2000000000000000111022302", "0.2999999999999999888977698", "0.4000000000000000222044605", "64.90000000000000124344979", "393.3000000000000113686838", "722.3000000000000113686838", "887.6000000000000227373675", "996.2999999999999545252649", "999"}, {"38.25000000000000044408921", "393.3000000000000113686838", "748.9000000000000056843419"}},
    {"Pontius", 1, 40, "1.143461249999999999882316", "0.4001034841548076910559110", "0.6325373381507274239621189", {"0.1101899999999999962829733", "0.1650399999999999992028599", "0.2747850000000000014743762", "0.6024849999999999927702277", "1.145754999999999967918995", "1.685705000000000008952838", "2.007865000000000010871304", "2.115029999999999965609732", "2.168439999999999923119276"}, {"0.5752575000000000049471538", "1.145754999999999967918995", "1.712587500000000040323300"}},
    {"Pontius", 2, 40, "1575000", "767307692307.6923076923077", "875961.0107234752418768566", {"150000", "225000", "375000", "825000", "1575000", "2325000", "2775000", "2925000", "3000000"}, {"787500", "1575000", "2362500"}},
    {"NoInt1", 1, 11, "135", "11", "3.316624790355399849114933", {"130", "130", "131", "132", "135", "138", "139", "140", "140"}, {"132", "135", "138"}},
    {"NoInt1", 2, 11, "65", "11", "3.316624790355399849114933", {"60", "60", "61", "62", "65", "68", "69", "70", "70"}, {"62", "65", "68"}},
    {"NoInt2", 1, 3, "3.666666666666666666666667", "0.3333333333333333333333333", "0.5773502691896257645091488", {"3", "3", "3", "3", "4", "4", "4", "4", "4"}, {"3", "4", "4"}},
    {"NoInt2", 2, 3, "5", "1", "1", {"4", "4", "4", "4", "5", "6", "6", "6", "6"}, {"4", "5", "6"}},
    {"Filip", 1, 82, "0.8495756097560975665559698", "0.003002314459500151115975048", "0.05479337970503508844472406", {"0.7632999999999999785060822", "0.7678000000000000380140364", "0.7701999999999999957367436", "0.7896999999999999575450715", "0.8716499999999999803712569", "0.8959000000000000296651592", "0.9078000000000000513367127", "0.9139000000000000456523708", "0.9227999999999999536370865"}, {"0.7882999999999999729549671", "0.8716499999999999803712569", "0.8960000000000000186517468"}},
    {"Filip", 2, 82, "-6.150237541292682922805117", "2.260898048083336552835375", "1.503628294520735783841338", {"-8.781464494999999814695002", "-8.567351340000000092800292", "-8.247337056999999305162419", "-7.115148017000000102427748", "-6.262433958999999994432528", "-4.974284616000000269764314", "-4.098269307999999888636466", "-3.661742770000000035679477", "-3.132002490000000083369969"}, {"-7.141065832500000043481236", "-6.262433958999999994432528", "-4.943639937750000212801638"}},
    {"Longley", 1, 16, "65317", "12333921.73333333333333333", "3511.968355969816157041197", {"60171", "60171", "60323", "62204", "65504", "68412", "69564", "70551", "70551"}, {"61695.5", "65504", "68533.5"}},
    {"Longley", 2, 16, "101.6812500000000003552714", "116.4576250000000080859763", "10.79155340995910597944095", {"83", "83", "88.20000000000000284217094", "92.85000000000000142108547", "100.6000000000000014210855", "111.6999999999999957367436", "115.7000000000000028421709", "116.9000000000000056843419", "116.9000000000000056843419"}, {"91.17500000000000071054274", "100.6000000000000014210855", "112.1499999999999950262008"}},
    {"Longley", 3, 16, "387698.4375", "9879353659.329166666666667", "99394.93779528797847210114", {"234289", "234289", "258054", "306787", "381427", "463625", "518173", "554894", "554894"}, {"295693", "381427", "473164.5"}},
    {"Longley", 4, 16, "3193.3125", "873223.4291666666666666667", "934.4642471312996502740608", {"1870", "1870", "1932", "2340.5", "3143.5", "3872", "4681", "4806", "4806"}, {"2332.75", "3143.5", "3901.5"}},
    {"Longley", 5, 16, "2606.6875", "484304.0958333333333333333", "695.9196044323893979184216", {"1456", "1456", "1590", "2082", "2717.5", "3073.5", "3547", "3594", "3594"}, {"1866", "2717.5", "3086.25"}},
    {"Longley", 6, 16, "117424", "48387348.93333333333333333", "6956.101561459071547196074", {"107608", "107608", "108632", "111502", "116803.5", "122658", "127852", "130081", "130081"}, {"111215.5", "116803.5", "123012"}},
    {"Longley", 7, 16, "1954.5", "22.66666666666666666666667", "4.760952285695233331999600", {"1947", "1947", "1948", "1950.5", "1954.5", "1958.5", "1961", "1962", "1962"}, {"1950.25", "1954.5", "1958.75"}},
    {"Wampler1", 1, 21, "623960.3333333333333333333", "940715860405.8333333333333", "969905.0780389972436724435", {"1", "6", "63", "3906", "111111", "813616", "2000719", "2613660", "3368421"}, {"2635.5", "111111", "966048.5"}},
    {"Wampler1", 2, 21, "10", "38.5", "6.204836822995428298066621", {"0", "1", "2", "5", "10", "15", "18", "19", "20"}, {"4.5", "10", "15.5"}},
    {"Wampler2", 1, 21, "14.78093333333333299284802", "330.1459291825833150241288", "18.16991824919923284529603", {"1", "1.111110000000000042064130", "1.249919999999999919992888", "1.96875", "6", "20.78125", "41.26527999999999707370080", "51.16208999999999917918103", "63"}, {"1.814294999999999991047162", "6", "23.53830499999999936733275"}},
    {"Wampler2", 2, 21, "10", "38.5", "6.204836822995428298066621", {"0", "1", "2", "5", "10", "15", "18", "19", "20"}, {"4.5", "10", "15.5"}},
    {"Wampler3", 1, 21, "623960.3333333333333333333", "940720038119.2333333333333", "969907.2317078749018174123", {"-2042", "-1684", "760", "3888", "113159", "811568", "2002767", "2611612", "3369180"}, {"2999.5", "113159", "966286"}},
    {"Wampler3", 2, 21, "10", "38.5", "6.204836822995428298066621", {"0", "1", "2", "5", "10", "15", "18", "19", "20"}, {"4.5", "10", "15.5"}},
    {"Wampler4", 1, 21, "623960.3333333333333333333", "982492994405.8333333333333", "991207.8462188610688647803", {"-204794", "-204436", "-200894", "-27644", "221249", "783995", "2205519", "2408860", "3444321"}, {"-83007", "221249", "1043896.5"}},
    {"Wampler4", 2, 21, "10", "38.5", "6.204836822995428298066621", {"0", "1", "2", "5", "10", "15", "18", "19", "20"}, {"4.5", "10", "15.5"}},
    {"Wampler5", 1, 21, "623960.3333333333333333333", "418712055860405.8333333333", "20462454.78578769721048678", {"-20479994", "-20479636", "-20476094", "-20302844", "7590001", "20489331", "22480719", "25231365", "26348481"}, {"-20358207", "7590001", "20540221"}},
    {"Wampler5", 2, 21, "10", "38.5", "6.204836822995428298066621", {"0", "1", "2", "5", "10", "15", "18", "19", "20"}, {"4.5", "10", "15.5"}},
};

// The folder holding the unpacked package, fetched when absent; "" when it
// cannot be had.
std::string nistdir() {
    const char* sys = std::getenv("SYSDIR_TALVO");
    // An unset or empty variable leads to the temporary directory instead. The null test must come
    // first, as getenv returns null for an unset name.
    const std::string base = sys && *sys ? std::string(sys) + "/../test-data/gretl"
                                         : (std::filesystem::temp_directory_path() / "talvo-test-data/gretl").string();
    // x is the folder that dpkg unpacks into; the rest is the path inside the package.
    const std::string dir = base + "/x/usr/share/gretl/data/nist";
    // One readable data file serves as the sign that the package is already unpacked, so later
    // runs need no network.
    if (std::ifstream(dir + "/Filip.dat").good()) return dir;
    // The steps are chained with && so that a failure stops the rest and gives a nonzero status.
    // The cd matters: apt-get download writes to the current directory, where the file pattern and
    // the relative folder x are then resolved.
    const std::string cmd = "mkdir -p '" + base + "' && cd '" + base +
                            "' && apt-get download gretl-data >/dev/null 2>&1 && dpkg -x gretl-data_*.deb x";
    if (std::system(cmd.c_str()) != 0) return "";
    // Looks for the file again, because the commands can succeed without putting it at this path.
    return std::ifstream(dir + "/Filip.dat").good() ? dir : "";
}

// The rows of the data block (after the last line starting "Data:").
std::vector<std::vector<double>> readnist(const std::string& path) {
    // A file that cannot be opened yields no lines and so no rows, which the caller's row count
    // check reports.
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    std::size_t start = 0;
    // rfind with position 0 tests for a prefix. start is overwritten at each hit, so with several
    // "Data:" lines in the header the last one decides. With none, start stays 0 and the header is
    // read as rows too.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("Data:", 0) == 0) start = i + 1;
    std::vector<std::vector<double>> rows;
    for (std::size_t i = start; i < lines.size(); ++i) {
        std::istringstream s(lines[i]);
        std::vector<double> row;
        // Splitting on blanks lets the columns have any spacing. A word that is not a number would
        // become 0 here without an error.
        for (std::string w; s >> w;) row.push_back(std::strtod(w.c_str(), nullptr));
        // Blank lines would otherwise count as observations and upset the row count.
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

// Number of agreeing significant digits: minus the base 10 logarithm of the relative error. A
// result of 135.000001 against 135 has an error of about 7.4e-9 and scores about 8.1, which misses
// the limit of 9. An exact value of 0 has no relative error, so the absolute one is used. A NaN
// result gives NaN, which also fails the comparison with 9.
double lre(double got, const char* exact) {
    const double e = std::strtod(exact, nullptr);
    // An exact hit would need the logarithm of 0; 99 stands for full agreement.
    if (got == e) return 99;
    const double err = e != 0 ? std::fabs(got - e) / std::fabs(e) : std::fabs(got);
    return -std::log10(err);
}

// Sets up an open dataset and the global state that the command handlers read, so that the test
// can call them directly through run() and read their results through r().
class SummNist : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        // Saved before the first step that can fail: googletest calls TearDown even after a fatal
        // failure in SetUp, and TearDown writes this value back.
        saved_macrolen_ = macrolen;
        // A fatal failure inside a helper ends only that helper; the macro makes it end SetUp too.
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset(16 << 20));
        macrolen = 33 * maxmaxvar + 200;
        talvo_varabbrev = 1;
        setvernum(1010);
        // These are globals shared by the whole test program, so they are set here rather than
        // taken as another test left them.
        byvar = 0;
        runprog = 0;
        // With both counts at 1 the results do not depend on how many processors the machine has.
        smpprocs_avail = smpprocs_inuse = 1;
    }
    void TearDown() override {
        // The observation count goes to 0 while the dataset is still open; the base class is torn
        // down last, mirroring SetUp.
        nobs = 0;
        ifclause = 0;
        macrolen = saved_macrolen_;
        testsup::close_dataset();
        RoutedStreamTest::TearDown();
    }
    // Runs one command handler on its argument text, without the command name, and returns its
    // code. The numeric results stay available to r() afterwards, until a later command replaces
    // them.
    int run(int (*handler)(), const char* args) {
        // The text is copied into a member because settok takes a writable pointer, and the member
        // outlives the call.
        line_ = args;
        cmdinit();
        c_outlev = 0;
        // The variable count is handed over in i_nvar and copied back after the handler, so a
        // change the handler makes to i_nvar is kept.
        i_nvar = nvar;
        settok(line_.data());
        const int rc = handler();
        nvar = i_nvar;
        // Discards the printed table, as the test compares stored results; otherwise the output of
        // all the runs would pile up.
        printed();
        return rc;
    }
    // A result that was not stored comes back as 2^1023, about 9e307. Against an exact mean of 135
    // that scores about -306 in lre(), so a missing or misspelled name fails the test and cannot
    // pass unnoticed.
    static double r(const char* name) {
        double v = 0x1p+1023;
        return retval_get_scalar(name, &v) ? v : 0x1p+1023;
    }
    std::string line_;
    int saved_macrolen_ = 0;
};

TEST_F(SummNist, NineDigitsOnEveryCertifiedDataset) {
    const std::string dir = nistdir();
    if (dir.empty()) GTEST_SKIP() << "gretl-data could not be downloaded (apt-get download failed)";
    // Name of the file now in the dataset. The seven Longley entries, for example, share one load.
    std::string loaded;
    for (const nistref& ref : refs) {
        // Adds the file and column to the failure messages of this pass, which would otherwise
        // look alike for all the entries.
        SCOPED_TRACE(std::string(ref.file) + " column " + std::to_string(ref.column));
        const auto rows = readnist(dir + "/" + ref.file + ".dat");
        // Must stay ahead of the uses of rows[0]: ref.n is at least 3 in the table, so an empty
        // block stops here.
        ASSERT_EQ(static_cast<int>(rows.size()), ref.n);
        if (loaded != ref.file) {
            // Setting the counts to 0 drops the former file's variables, so that c1, c2 and so on
            // can be added again.
            nvar = 0;
            i_nvar = 0;
            nobs = 0;
            for (std::size_t c = 0; c < rows[0].size(); ++c)
                ASSERT_EQ(addvar(("c" + std::to_string(c + 1)).c_str(), kTypeDouble), 0);
            // Room is needed for more than ref.n observations. The request is the shortfall plus
            // one: with maxobs at 50 and 82 rows it is 33, and 50 + 33 is 83, one above the need.
            if (ref.n >= maxobs) {
                ASSERT_EQ(repartobs(ref.n - maxobs + 1), 0);
            }
            nobs = ref.n;
            // store() counts variables and observations from 1, while the rows read from the file
            // count from 0. Hence c + 1 and j - 1.
            for (int j = 1; j <= ref.n; ++j)
                for (std::size_t c = 0; c < rows[0].size(); ++c)
                    store(static_cast<std::int32_t>(c + 1), j, rows[static_cast<std::size_t>(j - 1)][c]);
            // Noted only once the values are stored, so the name stands for a complete load.
            loaded = ref.file;
        }
        const std::string col = "c" + std::to_string(ref.column);
        // The results must be read before the next run() call, since summarize and _pctile leave
        // theirs in the same place.
        ASSERT_EQ(run(summariz, (col + ", detail").c_str()), 0);
        // A score of 9 allows a relative error of 1e-9; for a mean of 135 that is 1.35e-7.
        EXPECT_GE(lre(r("mean"), ref.mean), 9) << "mean " << r("mean");
        EXPECT_GE(lre(r("Var"), ref.var), 9) << "Var " << r("Var");
        EXPECT_GE(lre(r("sd"), ref.sd), 9) << "sd " << r("sd");
        static const char* const names[9] = {"p1", "p5", "p10", "p25", "p50", "p75", "p90", "p95", "p99"};
        for (int k = 0; k < 9; ++k) EXPECT_GE(lre(r(names[k]), ref.pct[k]), 9) << names[k];
        // Without detail no percentiles are asked for, and the mean, variance and standard
        // deviation must reach the same accuracy in this form of the command.
        ASSERT_EQ(run(summariz, col.c_str()), 0);
        EXPECT_GE(lre(r("mean"), ref.mean), 9) << "mean";
        EXPECT_GE(lre(r("Var"), ref.var), 9) << "Var";
        EXPECT_GE(lre(r("sd"), ref.sd), 9) << "sd";
        // _pctile numbers its results by position in the p() list, so r1 is the 1st percentile and
        // r9 the 99th. They must equal the values that detail gives.
        ASSERT_EQ(run(pctile, (col + ", p(1 5 10 25 50 75 90 95 99)").c_str()), 0);
        for (int k = 0; k < 9; ++k)
            EXPECT_GE(lre(r(("r" + std::to_string(k + 1)).c_str()), ref.pct[k]), 9) << "r" << k + 1;
        // The interpolating definition is compared with its own column of exact values. In
        // Wampler1 column 2, the numbers 0 to 20, p25 is 5 by the standard rule, but 22 * 25 / 100
        // = 5.5 lies halfway between the 5th and 6th values, 4 and 5, giving 4.5.
        ASSERT_EQ(run(pctile, (col + ", p(25 50 75) altdef").c_str()), 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_GE(lre(r(("r" + std::to_string(k + 1)).c_str()), ref.alt[k]), 9) << "altdef r" << k + 1;
    }
}

}  // namespace
}  // namespace talvo
