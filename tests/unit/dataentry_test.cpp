// Data entry and text exchange internals: the plain-listing layout choice,
// column types and separators of the delimited-text reader, names made from
// headings, and the conversion of typed fields through value labels.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <algorithm>
#include <bit>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/core/base/processors.h"
#include "engine/core/base/settings.h"
#include "engine/core/base/vallab.h"
#include "engine/core/register.h"
#include "engine/data/dataset.h"
#include "engine/data/drop_keep.h"
#include "engine/data/generate.h"
#include "engine/data/insheet_cmd.h"
#include "engine/data/mkfltno.h"
#include "engine/data/plain_header.h"
#include "engine/data/text_reader.h"
#include "engine/lang/parser.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

using testsup::DatasetTest;

TEST(ClistLayout, LinesOrBlocksByWidth) {
    const std::vector<int> five(5, 9);
    const int ow = obscolwidth(100);
    EXPECT_EQ(ow, 4);
    EXPECT_FALSE(clist_blocks(ow, five, 80, -1));  // 59 columns fit 80
    EXPECT_TRUE(clist_blocks(ow, five, 50, -1));
    EXPECT_FALSE(clist_blocks(ow, five, 50, 0));   // nodisplay
    EXPECT_TRUE(clist_blocks(ow, five, 80, 1));
    EXPECT_FALSE(clist_blocks(ow, five, 58, -1));  // 59 - 1 = 58 still fits
    EXPECT_TRUE(clist_blocks(ow, five, 57, -1));
    EXPECT_EQ(obscolwidth(1500), 5);
    EXPECT_EQ(obscolwidth(10000), 6);
}

TEST(TextReaderTypes, ColumnClassesOnlyGrow) {
    struct row {
        std::vector<std::string> cells;
        bool dbl;
        unsigned char type;
    };
    const std::vector<row> rows = {
        {{"1", "2.5", "300"}, false, kTypeFloat},
        {{"1", "2.5", "300"}, true, kTypeDouble},
        {{"1", "40000"}, false, kTypeLong},
        {{"1", "abc"}, false, 3},
        {{"abc", "1"}, false, 3},
        {{"ab", "12345"}, false, 5},
        {{"1", ".", ".b", ""}, false, kTypeByte},
        {{"", "."}, false, kTypeByte},
        {{"-5", "200"}, false, kTypeInt},
        {{".c", "7"}, false, kTypeByte},
        {{"1e10"}, false, kTypeDouble},
    };
    for (const row& r : rows) {
        coltypedf t;
        for (const auto& c : r.cells) checktype(t, c, r.dbl);
        EXPECT_EQ(convtype(t), r.type) << r.cells[0] << "," << r.cells[1 % r.cells.size()];
    }
}

// A stream over text, positioned at its first line with data.
int sep_of(const std::string& text) {
    chstreamdf s;
    s.text = &text;
    if (rewindfile(s) != 0) return -1;
    return findsep(s);
}

TEST(TextReaderSeparator, DetectedFromCounts) {
    EXPECT_EQ(sep_of("a\tb\n1\t2\n"), '\t');              // no comma
    EXPECT_EQ(sep_of("a,b\n1,2\n"), ',');                 // commas, no tab
    EXPECT_EQ(sep_of("a\tb,c\n1\t2\t3,4\n"), ',');        // same commas, tabs differ
    EXPECT_EQ(sep_of("a\tb,c\n1\t2\n"), '\t');            // commas differ, tabs equal
    EXPECT_EQ(sep_of("a\tb,c\n1\t2,3\n4\t5,6\n"), 0);     // undecidable to the end
    EXPECT_EQ(sep_of("\"x,y\"\tb\n1\t2\n"), '\t');        // quoted commas do not count
    EXPECT_EQ(sep_of(""), -1);
    EXPECT_EQ(sep_of(" \n,\t\n\r\n"), -1);
}

TEST(TextReaderCells, QuotesLineEndsAndTheLastLine) {
    const std::string text = "  \"a,b\",  c \r\n\"x\ny\",\rlast";
    chstreamdf s;
    s.text = &text;
    ASSERT_EQ(rewindfile(s), 0);
    celldf c;
    std::vector<std::string> got;
    std::vector<bool> eol;
    for (int k = 0; k < 6; ++k) {
        ASSERT_EQ(readcell(s, ',', c), 0);
        if (c.none && c.eof) break;
        got.push_back(c.text);
        eol.push_back(c.eol);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"a,b", "c", "x y", "", "last"}));
    EXPECT_EQ(eol, (std::vector<bool>{false, true, false, true, true}));
}

// A cell as the reader gave it, with the line count after its line.
struct readcell_t {
    std::string text;
    bool quoted, eol;
    std::int64_t lines;
    bool operator==(const readcell_t&) const = default;
};

// The cells of a text as the character stream reads them, from its first
// line with data (the rule of the reader); false when the text holds none.
bool stream_cells(const std::string& text, char sep, std::vector<readcell_t>& out, std::int64_t* start) {
    chstreamdf s;
    s.text = &text;
    if (rewindfile(s) != 0) return false;
    *start = s.datastart;
    celldf c;
    for (;;) {
        if (readcell(s, sep, c) != 0) return false;
        if (c.none && c.eof) break;
        out.push_back({c.text, c.quoted, c.eol, c.eol ? s.line - 1 : -1});
    }
    return true;
}

// The cells of text[a, e) as the span reader reads them line by line, with
// the bytes of readable after e (which must not count) there to be read;
// lines0 is added to the line counts. The line ends read, with lines0.
std::int64_t span_cells(const std::string& text, std::int64_t a, std::int64_t e, char sep, std::int64_t lines0,
                        std::vector<readcell_t>& out, const std::string& readable = "") {
    const std::string buf = text.substr(0, static_cast<std::size_t>(e)) + readable;
    textspan s;
    s.p = buf.data() + a;
    s.e = buf.data() + e;
    s.r = buf.data() + buf.size();
    std::vector<cellview> cells;
    std::vector<char> arena;
    while (const std::size_t n = readline_span(s, sep, 1000, cells, arena))
        for (std::size_t i = 0; i < n; ++i)
            out.push_back({std::string(cells[i].text, static_cast<std::size_t>(cells[i].len)), cells[i].quoted,
                           cells[i].eol, i + 1 == n ? lines0 + s.lines : -1});
    return lines0 + s.lines;
}

// Texts where quotes, line ends of every kind, blanks and separators meet.
std::string random_text(std::mt19937_64& rng, int len) {
    static const char* const atoms[] = {"a", "12", " ", "  ", ",", "\t", "\"", "\"\"", "\n", "\r", "\r\n", "\n\r",
                                        ".", "x y", "\"q,\nr\"", "\n\n"};
    std::string t;
    while (static_cast<int>(t.size()) < len) t += atoms[rng() % std::size(atoms)];
    if (rng() % 8 == 0) t += std::string(300, 'w');  // a cell beyond the 244 kept
    return t;
}

// The span reader reads a text in memory as the character stream reads it:
// the same cells, quoting, line ends and line counts, with separators that
// are line ends too, and whatever bytes may be read after the span.
TEST(TextReaderSpan, CellsAsTheStreamReadsThem) {
    std::mt19937_64 rng(11);
    for (int k = 0; k < 3000; ++k) {
        const std::string text = random_text(rng, static_cast<int>(rng() % 90));
        for (const char sep : {',', '\t', ' ', '\n', '\r'}) {
            std::vector<readcell_t> want;
            std::int64_t start = 0;
            if (!stream_cells(text, sep, want, &start)) continue;
            for (const std::string& readable : {std::string(), "\"\r\n,\t\n 12\"\"\r" + std::string(40, '7')}) {
                std::vector<readcell_t> got;
                span_cells(text, start, static_cast<std::int64_t>(text.size()), sep, 0, got, readable);
                ASSERT_EQ(got, want) << '[' << text << "] sep " << static_cast<int>(sep) << " readable " << readable.size();
            }
        }
    }
}

// A line without quotes splits at every separator, with the cells offered to
// num first: cells of any length across the sixteen-byte loads, with and
// without readable bytes after the span, at most cap + 1 cells handed out,
// and the span left at the next line.
TEST(TextReaderSpan, PlainLinesSplitAtEverySeparator) {
    std::mt19937_64 rng(13);
    for (int k = 0; k < 4000; ++k) {
        std::vector<std::string> want;
        std::string line;
        const int ncell = 1 + static_cast<int>(rng() % 12);
        for (int c = 0; c < ncell; ++c) {
            std::string cell = c == 0 ? "1" : "";  // blanks before the first are skipped
            const int len = rng() % 5 == 0 ? static_cast<int>(rng() % 40) : static_cast<int>(rng() % 9);
            for (int b = 0; b < len; ++b) cell += "0123456789.- x"[rng() % 14];
            if (c > 0) line += ',';
            line += cell;
            want.push_back(cell);
        }
        const bool last = rng() % 4 == 0;  // the span ends without a line end
        const std::string text = "  " + line + (last ? "" : "\n") + "9,9\n" + std::string(rng() % 2 ? 40 : 0, '7');
        const std::size_t cap = rng() % 3 == 0 ? rng() % 4 : 1000;
        const std::size_t handed = std::min(want.size(), cap + 1);
        // num sees each cell; the cells it leaves (here the odd ones) go to
        // cell as well.
        std::vector<std::string> expect;
        for (std::size_t i = 0; i < handed; ++i) {
            expect.push_back("num " + std::to_string(i) + " " + want[i]);
            if (i % 2 == 1) expect.push_back("cell " + std::to_string(i) + " " + want[i]);
        }
        for (const bool room : {false, true}) {
            textspan s;
            s.p = text.data();
            s.e = text.data() + 2 + line.size() + (last ? 0 : 1);
            if (room) s.r = text.data() + text.size();
            std::vector<std::string> got;
            const std::size_t n = forline_span<false>(
                s, ',', cap,
                [&](std::size_t i, const cellview& c) {
                    got.push_back("cell " + std::to_string(i) + " " + std::string(c.text, static_cast<std::size_t>(c.len)));
                },
                [&](std::size_t i, const char* a, const char* q) {
                    got.push_back("num " + std::to_string(i) + " " + std::string(a, q));
                    return i % 2 == 0;
                });
            ASSERT_EQ(n, want.size() <= cap ? want.size() : cap + 1) << '[' << line << ']';
            ASSERT_EQ(got, expect) << '[' << line << "] room " << room;
            ASSERT_EQ(s.p, last ? s.e : text.data() + 3 + line.size()) << '[' << line << ']';
            ASSERT_EQ(s.lines, last ? 0 : 1);
            ASSERT_EQ(s.pendeof, last);
        }
    }
}

// Blocks cut where textcuts says read together as the whole text reads,
// whatever the step and the number of threads; a text cut short ends its
// last block at a place where the rest reads on as the whole does.
TEST(TextReaderBlocks, CutsReadAsTheWholeAtAnyThreadCount) {
    std::mt19937_64 rng(12);
    for (int k = 0; k < 800; ++k) {
        const std::string text = random_text(rng, 50 + static_cast<int>(rng() % 700));
        std::vector<readcell_t> want;
        std::int64_t start = 0;
        if (!stream_cells(text, ',', want, &start)) continue;
        const std::string body = text.substr(static_cast<std::size_t>(start));
        const auto n = static_cast<std::int64_t>(body.size());
        const std::int64_t step = 1 + static_cast<std::int64_t>(rng() % 40);
        const std::vector<std::int64_t> cuts = textcuts(body.data(), n, true, step, 1);
        ASSERT_GE(cuts.size(), 2u);
        ASSERT_EQ(cuts.front(), 0);
        ASSERT_EQ(cuts.back(), n);
        // (Teams are started for a tenth of the texts: each start costs.)
        if (k % 10 == 0) {
            for (const int T : {2, 8}) { ASSERT_EQ(textcuts(body.data(), n, true, step, T), cuts) << "T " << T; }
        }
        std::vector<readcell_t> got;
        std::int64_t lines = 0;
        for (std::size_t b = 0; b + 1 < cuts.size(); ++b) {
            ASSERT_LT(cuts[b], cuts[b + 1]);
            const std::int64_t before = lines;
            lines = span_cells(body, cuts[b], cuts[b + 1], ',', lines, got);
            ASSERT_GE(countlineends(body.data() + cuts[b], body.data() + cuts[b + 1]), lines - before);
        }
        ASSERT_EQ(got, want) << '[' << text << "] step " << step;
        // A piece that does not end the input: its last cut, then the rest.
        const std::int64_t m = n / 2 + 1;
        const std::vector<std::int64_t> head = textcuts(body.data(), m, false, step, 1);
        if (head.empty()) continue;
        if (k % 10 == 0) { ASSERT_EQ(textcuts(body.data(), m, false, step, 8), head); }
        std::vector<readcell_t> two;
        span_cells(body, head.back(), n, ',', span_cells(body, 0, head.back(), ',', 0, two), two);
        ASSERT_EQ(two, want) << '[' << text << "] cut at " << head.back();
    }
}

// The column classes and values that the first pass finds, cell by cell,
// are those of the rule (cnvstoz and the type a byte variable would need),
// through the cells' short path and their general path alike.
TEST(TextReaderTypes, ClassesAndValuesFollowTheRule) {
    const auto ruleclass = [](coltypedf& t, const std::string& cell, bool dbl) {
        if (cell.empty() || cell == "." || (cell.size() == 2 && cell[0] == '.' && cell[1] >= 'a' && cell[1] <= 'z'))
            return;
        const int len = static_cast<int>(cell.size());
        t.longest = std::max(t.longest, len);
        if (t.cls >= 6) {
            t.cls = 6 + std::max(t.cls - 6, len);
            return;
        }
        double z = 0;
        if (cnvstoz(cell.c_str(), &z, 0) != 0) {
            t.cls = 6 + t.longest;
            return;
        }
        const unsigned char pt = promoted_vartype(kTypeByte, z);
        const int k = pt == kTypeByte ? 1 : pt == kTypeInt ? 2 : pt == kTypeLong ? 3 : pt == kTypeFloat ? (dbl ? 5 : 4) : 5;
        t.cls = std::max(t.cls, k);
    };
    std::mt19937_64 rng(13);
    const char* const atoms[] = {"0", "5", "9", "00", ".", "-", "+", "e", "1", "27", "100", "101", "32740", "2147483620",
                                 "2147483621", "99999999999", "3.0", ".5", "x", " ", ".b", "1e3", "d2"};
    for (int k = 0; k < 4000; ++k) {
        coltypedf want, got, fast;
        const bool dbl = (k & 1) != 0;
        for (int c = 0; c < 6; ++c) {
            std::string cell;
            const int parts = 1 + static_cast<int>(rng() % 3);
            for (int p = 0; p < parts; ++p) cell += atoms[rng() % std::size(atoms)];
            if (cell.front() == ' ' || cell.back() == ' ') cell = "7";  // the reader trims unquoted cells
            ruleclass(want, cell, dbl);
            const std::string room = cell + std::string(40, '8');
            double v = -7, vf = -7, ref = misval_code(0);
            checktype_value(got, room.data(), cell.size(), dbl, room.size(), &v);
            cellview cv;
            cv.text = room.data();
            cv.len = static_cast<int>(cell.size());
            cv.room = room.size();
            if (!checktype_short(fast, cv, dbl, &vf))
                checktype_value(fast, room.data(), cell.size(), dbl, room.size(), &vf);
            ASSERT_EQ(got.cls, want.cls) << cell;
            ASSERT_EQ(got.longest, want.longest) << cell;
            coltypedf folded = fast;  // the whole numbers kept aside put in; fast keeps gathering
            foldtype(folded);
            ASSERT_EQ(folded.cls, want.cls) << cell;
            if (want.cls < 6) {
                if (!cell.empty() && cnvstoz(cell.c_str(), &ref, 1) != 0) ref = misval_code(0);
                ASSERT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(ref)) << cell;
                ASSERT_EQ(std::bit_cast<std::uint64_t>(vf), std::bit_cast<std::uint64_t>(ref)) << cell;
            }
        }
    }
}

class DataEntryNames : public DatasetTest {};

TEST_F(DataEntryNames, FixnameMakesFreeValidNames) {
    int rc = 0;
    EXPECT_EQ(fixname("First Name", 1, false, &rc), "firstname");
    EXPECT_EQ(fixname("Age", 2, true, &rc), "Age");
    EXPECT_EQ(fixname("2nd", 1, false, &rc), "v1");
    EXPECT_EQ(fixname("%%", 3, false, &rc), "v3");
    EXPECT_EQ(fixname(std::string(40, 'a'), 1, false, &rc), std::string(32, 'a'));
    ASSERT_EQ(addvar("x", kTypeFloat), 0);
    ASSERT_EQ(addvar("v2", kTypeFloat), 0);
    EXPECT_EQ(fixname("X", 4, false, &rc), "v4");   // taken: the default
    ASSERT_EQ(addvar("v4", kTypeFloat), 0);
    EXPECT_EQ(fixname("x", 4, false, &rc), "v1");   // default taken too: first free v#
    ASSERT_EQ(addvar("v1", kTypeFloat), 0);
    EXPECT_EQ(fixname("x", 2, false, &rc), "v3");
    EXPECT_EQ(rc, 0);
}

class MkfltnoTest : public DatasetTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DatasetTest::SetUp());
        ASSERT_EQ(addvar("sex", kTypeFloat), 0);
        vlist.varlist_vr = {1};
        vlist.varlist_rcp = {{nullptr, 1}};
        vlist.lnvar = 1;
    }
};

TEST_F(MkfltnoTest, NumbersLabelsAndAutomaticCodes) {
    std::vector<vallabdf*> labs(1, nullptr);
    double z = 0;
    EXPECT_EQ(mkfltno(" +1.8X+003 ", &z, labs, 0, false, 0), 0);
    EXPECT_EQ(z, 12.0);
    EXPECT_EQ(mkfltno(".a", &z, labs, 0, false, 0), 0);
    EXPECT_EQ(z, misval_code(1));
    EXPECT_EQ(mkfltno("-2.5", &z, labs, 0, false, 0), 0);
    EXPECT_EQ(z, -2.5);
    EXPECT_EQ(mkfltno("male", &z, labs, 0, false, 0), -1);
    EXPECT_NE(printed().find("'male' cannot be read as a number"), std::string::npos);

    // automatic: codes 1 and 2 in the variable's own label, which is attached.
    EXPECT_EQ(mkfltno("male", &z, labs, 0, true, 0), 0);
    EXPECT_EQ(z, 1.0);
    EXPECT_EQ(mkfltno("\"female", &z, labs, 0, true, 0), 0);
    EXPECT_EQ(z, 2.0);
    EXPECT_STREQ(dataset.lbllist[0], "sex");
    ASSERT_NE(labs[0], nullptr);
    EXPECT_EQ(mkfltno("male", &z, labs, 0, false, 0), 0);  // now through the label
    EXPECT_EQ(z, 1.0);

    // The readers name the cell; braces in the field stay literal text.
    EXPECT_EQ(mkfltno("{x}", &z, labs, 0, false, 12), -1);
    EXPECT_NE(printed().find("'{x}' cannot be read as a number for sex[12]"), std::string::npos);
}

// insheet reads into buffers that must be had: when one is refused, the
// command fails with 909 (no room), not as if the file could not be read,
// and keeps no part of the data. The buffers of both passes: a numeric file
// is read once; a string column makes the second pass read it again.
class InsheetBuffers : public testsup::CommandLoopTest {
protected:
    InsheetBuffers() : CommandLoopTest(16 << 20, testsup::no_input_readcons) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CommandLoopTest::SetUp());
        builtin_binder b;
        register_builtins_insheet(b);
        register_builtins_settings(b);
        ASSERT_TRUE(dir.make("talvo_insheet"));
    }
    void TearDown() override {
        textreaderhooks = textreaderhooksdf{};
        CommandLoopTest::TearDown();
    }
    testsup::scratch_dir dir;
    static inline int calls = 0, refusefrom = 0;
    static void* refusing(std::size_t n) { return ++calls >= refusefrom ? nullptr : safemalloc_big(n); }
    static inline std::string rewrite_path, rewrite_text;
    static inline int rewrite_at = 0;
    static void* rewriting(std::size_t n) {
        if (++calls == rewrite_at) {
            std::ofstream(rewrite_path, std::ios::in | std::ios::out | std::ios::binary) << rewrite_text;
        }
        return safemalloc_big(n);
    }
};

TEST_F(InsheetBuffers, RefusedBufferIsNoRoom) {
    struct row {
        const char* text;
        int refusefrom;  // the buffer refused, counted from 1
    };
    for (const row& r : {row{"a,b\n1,2\n3,4\n", 1}, row{"a,b\n1,x\n3,y\n", 1}, row{"a,b\n1,x\n3,y\n", 2}}) {
        const std::string path = dir / "t.csv";
        std::ofstream(path) << r.text;
        calls = 0;
        refusefrom = r.refusefrom;
        textreaderhooks.buf_alloc = refusing;
        EXPECT_EQ(line("insheet using " + path + ", comma"), 909) << r.text << r.refusefrom;
        EXPECT_EQ(dataset.nvar, 0) << r.text << r.refusefrom;
        EXPECT_EQ(dataset.nobs, 0) << r.text << r.refusefrom;
        EXPECT_NE(printed().find("op. sys. refuses to provide memory"), std::string::npos);
        textreaderhooks = textreaderhooksdf{};
        ASSERT_EQ(line("insheet using " + path + ", comma"), 0) << r.text;
        EXPECT_EQ(dataset.nobs, 2);
        drop_all(0);
    }
}

// A file that another process rewrites while insheet reads it (here when a
// buffer is taken: in the first pass, or before the second reads a file
// with a string column again) is an error with its code, 691, and leaves
// no data: not the lines of two different files.
TEST_F(InsheetBuffers, FileChangedWhileReadIsAnError) {
    struct row {
        const char* text;
        const char* rewritten;  // of the same size
        int at;                 // the buffer whose taking rewrites it, counted from 1
    };
    for (const row& r : {row{"a,b\n1,2\n3,4\n", "a,b\n5,6\n7,8\n", 1}, row{"a,b\n1,x\n3,y\n", "a,b\n1,p\n3,q\n", 1},
                         row{"a,b\n1,x\n3,y\n", "a,b\n1,p\n3,q\n", 2}}) {
        const std::string path = dir / "t.csv";
        std::ofstream(path) << r.text;
        // The file's times as another process's write would leave them
        // (apart from those of the first write, however fast the machine).
        const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), past, 0), 0);
        rewrite_path = path;
        rewrite_text = r.rewritten;
        calls = 0;
        rewrite_at = r.at;
        textreaderhooks.buf_alloc = rewriting;
        EXPECT_EQ(line("insheet using " + path + ", comma"), 691) << r.text << r.at;
        EXPECT_EQ(calls >= r.at, true) << r.text << r.at;
        EXPECT_EQ(dataset.nvar, 0) << r.text << r.at;
        EXPECT_EQ(dataset.nobs, 0) << r.text << r.at;
        EXPECT_NE(printed().find("file changed while it was being read"), std::string::npos) << r.text << r.at;
        textreaderhooks = textreaderhooksdf{};
        drop_all(0);
    }
}

// The dataset as insheet left it: names, types and every record's bytes.
std::string datasetbytes() {
    std::string all;
    for (std::int32_t v = 0; v < dataset.nvar; ++v) all += std::string(dataset.varlist[v]) + ' ' + std::to_string(dataset.typlist[v]) + ';';
    const auto w = static_cast<std::size_t>(usedwidth());
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) all.append(reinterpret_cast<const char*>(obsptr(j)), w);
    return all;
}

// Read in blocks and segments of a few bytes, at 1, 2 and 8 processors, a
// file gives the dataset it gives read whole: cuts and segment ends fall
// inside quoted cells, between CR and LF, and inside lines longer than a
// segment; numeric files (values kept from the first pass) and files with
// a string column (read again) alike.
TEST_F(InsheetBuffers, SmallBlocksAndSegmentsReadAsTheWhole) {
    std::mt19937_64 rng(21);
    const char* const ends[] = {"\n", "\r\n", "\r"};
    for (const bool strings : {false, true}) {
        std::string text = strings ? "id,x,s\n" : "id,x,y\n";
        for (int i = 1; i <= 300; ++i) {
            text += std::to_string(i) + ",";
            text += rng() % 7 == 0 ? "" : rng() % 9 == 0 ? "." : std::to_string(static_cast<double>(rng() % 100000) / 64);
            if (strings) {
                const int k = static_cast<int>(rng() % 5);
                text += k == 0 ? ",\"a,b\nc\"" : k == 1 ? ",\"x\r\ny, " + std::string(rng() % 40, 'z') + "\"" : k == 2 ? ",plain" : ",";
            } else {
                text += rng() % 3 == 0 ? ",\"" + std::to_string(i * 3) + "\"" : ", " + std::to_string(i % 17) + " ";
            }
            text += ends[rng() % 3];
            if (rng() % 25 == 0) text += "\n";
        }
        const std::string path = dir / "t.csv";
        std::ofstream(path, std::ios::binary) << text;
        ASSERT_EQ(line("set processors 1"), 0);
        ASSERT_EQ(line("insheet using " + path + ", comma"), 0);
        ASSERT_EQ(dataset.nobs, 300);
        const std::string want = datasetbytes();
        drop_all(0);
        for (const auto& [step, segment] : {std::pair<int, int>{1, 1}, {5, 17}, {16, 64}, {64, 300}})
            for (const int asked : {1, 2, 8}) {
                const int p = std::min(asked, machine_processors());
                textreaderhooks.step = step;
                textreaderhooks.segment = segment;
                ASSERT_EQ(line("set processors " + std::to_string(p)), 0);
                ASSERT_EQ(line("insheet using " + path + ", comma"), 0) << step << ' ' << segment << ' ' << p;
                EXPECT_EQ(datasetbytes(), want) << strings << ' ' << step << ' ' << segment << ' ' << p;
                drop_all(0);
            }
        textreaderhooks = textreaderhooksdf{};
    }
}

// A file read step by step while its steps hold no quotes hands over to
// the reader of any input where the first one does (a quoted cell holding a
// line end), or where a line is longer than a step: the dataset is the one
// that reader gives the whole file, at any step, segment and processor
// count; carriage returns are read in steps too.
TEST_F(InsheetBuffers, PlainStepsHandOverToTheWholeReader) {
    std::mt19937_64 rng(22);
    struct row {
        const char* what;
        int at;  // the first line that holds it (0: none)
        std::string text;
        int lines = 1;  // the lines from at on that hold it
        int more = 0;   // observations it adds
    };
    const row rows[] = {{"plain", 0, ""},
                        {"quote", 300, "\"7,\n5\"", 40},
                        {"crlf", 300, "7\r"},
                        {"cr", 300, "7\r8", 1, 1},
                        {"a line with more cells", 250, "7,8"},
                        {"long line", 150, std::string(300, '9')},
                        {"line longer than the bytes read after a step", 200, std::string(6000, '8')},
                        {"string", 200, "word"}};
    // Names plain, quoted, and quoted across a line end (the names line then
    // a block of its own).
    for (const char* names : {"id,x,y\n", "\"id\",\"x\",\"y\"\n", "\"id\",\"x\",\"y\nz\"\r\n"})
    for (const row& r : rows) {
        std::string text = names;
        for (int i = 1; i <= 400; ++i) {
            if (i % 37 == 0) text += "\n";  // an empty line
            text += (i % 11 == 0 ? "  " : "") + std::to_string(i) + ",";
            text += rng() % 7 == 0 ? "" : std::to_string(static_cast<double>(rng() % 100000) / 64);
            text += "," + (i >= r.at && i < r.at + r.lines ? r.text : std::to_string(i % 17)) + "\n";
        }
        const std::string path = dir / "t.csv";
        std::ofstream(path, std::ios::binary) << text;
        textreaderhooks.noplain = true;
        ASSERT_EQ(line("set processors 1"), 0);
        ASSERT_EQ(line("insheet using " + path + ", comma"), 0) << r.what << names;
        ASSERT_EQ(dataset.nobs, 400 + r.more) << r.what << names;
        const std::string want = datasetbytes();
        drop_all(0);
        textreaderhooks.noplain = false;
        for (const auto& [step, segment] : {std::pair<int, int>{7, 17}, {64, 200}, {300, 1000}, {5000, 9000}, {0, 0}})
            for (const int asked : {1, 2, 8}) {
                const int p = std::min(asked, machine_processors());
                textreaderhooks.step = step;
                textreaderhooks.segment = segment;
                ASSERT_EQ(line("set processors " + std::to_string(p)), 0);
                ASSERT_EQ(line("insheet using " + path + ", comma"), 0) << r.what << ' ' << step << ' ' << p;
                EXPECT_EQ(datasetbytes(), want) << r.what << ' ' << names << step << ' ' << segment << ' ' << p;
                drop_all(0);
            }
        textreaderhooks = textreaderhooksdf{};
    }
}

}  // namespace
}  // namespace talvo
