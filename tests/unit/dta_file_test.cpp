// Native dataset files end to end: the round trip of a dataset holding every
// storage type at its limits, all missing values, labels, notes and a long
// characteristic; the same file written most significant byte first; the
// refusals of foreign and damaged files; and random damage through every
// reader.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/base/chars.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/vallab.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/files/append_cmd.h"
#include "engine/files/dta_describe_using.h"
#include "engine/files/merge_cmd.h"
#include "engine/files/save_cmd.h"
#include "engine/files/use_cmd.h"
#include "engine/lang/parser.h"
#include "engine/output/output.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

using bytes = std::vector<unsigned char>;

// A file that cannot be opened gives an empty vector. readsections then returns with ok false, so
// a missing file shows up as a failed check.
bytes slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), {});
}

void spit(const std::string& path, const bytes& b) {
    // Truncation matters because the tests write the same name again and again: a shorter file
    // must not keep the tail of the one before.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Builds the number from its highest byte down. The bytes 58 02 00 00 (hex) give 0x258, which is
// 600. Reading past the end throws through at() and does not return rubbish.
std::int32_t le32(const bytes& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = (v << 8) | b.at(at + k);
    return static_cast<std::int32_t>(v);
}

// Codes up to 244 are strings, and the code is the width. Above that, 251 takes 1 byte, 252 takes
// 2, 255 takes 8, and the two between them 4 each. It does not reject codes from 245 to 250, so it
// is meant for valid files.
int width_of(unsigned char t) {
    if (t <= 244) return t;
    return t == 251 ? 1 : t == 252 ? 2 : t == 255 ? 8 : 4;
}

// The sections of a release-114 file written least significant byte first,
// read from the format description.
struct sections {
    bytes head;                   // header without the time stamp
    bytes desc;                   // type list ... variable labels
    // Expansion fields and label blocks are kept as sets, so two files compare equal even if they
    // were written in a different order.
    std::set<bytes> chars;        // expansion-field bodies
    bytes data;
    std::set<bytes> labels;       // name field and table of each block
    std::vector<unsigned char> typ;
    std::size_t datapos = 0;
    bool ok = false;
};

// Walks the file once with p as the position, since each section's place depends on the sizes of
// those before it. Apart from the check for a full header it expects a well-formed file, so it is
// used on files that save wrote, not on damaged ones.
sections readsections(const bytes& f) {
    sections s;
    if (f.size() < 109) return s;
    const int nv = f[4] | (f[5] << 8);
    const std::int32_t nobs = le32(f, 6);
    // The time stamp fills bytes 91 to 108. It is left out because two saves of the same data may
    // differ there.
    s.head.assign(f.begin(), f.begin() + 91);
    std::size_t p = 109;
    // Each variable takes 1 byte of type, 33 of name, 2 of sort list, 49 of format, 33 of label
    // name and 81 of variable label, 199 in all. The sort list has one more entry of 2 bytes for
    // its ending 0. Seven variables give 1395 bytes.
    const std::size_t desclen = nv + 33 * nv + 2 * nv + 2 + 49 * nv + 33 * nv + 81 * nv;
    s.desc.assign(f.begin() + p, f.begin() + p + desclen);
    s.typ.assign(f.begin() + p, f.begin() + p + nv);
    p += desclen;
    for (;;) {
        const unsigned char type = f.at(p);
        const std::int32_t len = le32(f, p + 1);
        // The step over type and length comes before the test for the end, because the terminator
        // has a length field too. After the loop p stands on the first observation.
        p += 5;
        if (type == 0) break;
        s.chars.insert(bytes(f.begin() + p, f.begin() + p + len));
        p += len;
    }
    // Sums the width of one observation. For the dataset of build() it is 1 + 2 + 4 + 4 + 8 + 1 +
    // 244 = 264 bytes, and 29 observations take 7656.
    std::size_t w = 0;
    for (unsigned char t : s.typ) w += width_of(t);
    s.datapos = p;
    s.data.assign(f.begin() + p, f.begin() + p + w * nobs);
    p += w * nobs;
    while (p + 4 <= f.size()) {
        const std::int32_t len = le32(f, p);
        // The length counts the table only. The 36 bytes between it and the table are the name
        // field and its padding.
        s.labels.insert(bytes(f.begin() + p + 4, f.begin() + p + 4 + 36 + len));
        p += 4 + 36 + len;
    }
    // True only if the last label block ends exactly at the end of the file; left-over bytes or a
    // wrong length make it false.
    s.ok = p == f.size();
    return s;
}

// The same file with every multi-byte number most significant byte first.
bytes tohilo(const bytes& f) {
    // Counts and lengths are read from f and changed only in h. Reading them from h after they
    // were turned round would send the walk to wrong places.
    bytes h = f;
    auto rev = [&h](std::size_t at, int n) { std::reverse(h.begin() + at, h.begin() + at + n); };
    const int nv = f[4] | (f[5] << 8);
    const std::int32_t nobs = le32(f, 6);
    // Byte 1 tells readers the byte order, so it has to change together with the numbers.
    h[1] = 1;
    rev(4, 2);
    rev(6, 4);
    std::size_t p = 109 + nv + 33 * nv;
    // The list has nv + 1 entries, as the ending 0 has a place of its own.
    for (int k = 0; k <= nv; ++k) rev(p + 2 * k, 2);
    p += 2 * nv + 2 + 49 * nv + 33 * nv + 81 * nv;
    for (;;) {
        const unsigned char type = f[p];
        const std::int32_t len = le32(f, p + 1);
        // Only the length is turned; the body is text, which has no byte order.
        rev(p + 1, 4);
        p += 5;
        if (type == 0) break;
        p += len;
    }
    std::vector<unsigned char> typ(f.begin() + 109, f.begin() + 109 + nv);
    for (std::int32_t j = 0; j < nobs; ++j)
        for (unsigned char t : typ) {
            // Strings stay as they are. Single bytes pass through rev unchanged, as a range of one
            // element.
            if (t > 244) rev(p, width_of(t));
            p += width_of(t);
        }
    while (p + 4 <= f.size()) {
        const std::int32_t len = le32(f, p);
        rev(p, 4);
        const std::size_t t = p + 4 + 36;
        const std::int32_t n = le32(f, t);
        // The table starts with the entry count and the text length, followed by n offsets and n
        // values: 2 + 2n numbers of 4 bytes. The label text behind them is not touched.
        for (std::int32_t k = 0; k < 2 + 2 * n; ++k) rev(t + 4 * k, 4);
        p = t + len;
    }
    return h;
}

class DtaFile : public testsup::DtaDirTest {
protected:
    DtaFile() : DtaDirTest("dta_test") {}

    // A dataset holding every storage type at its limits and every missing
    // value, strings of width 1 and 244, value labels (one of .a), notes, a
    // characteristic of the longest length and a sort order.
    void build() {
        // Two observations for the limits and 27 for the missing values, codes 0 to 26, which fill
        // observations 3 to 29.
        setobs(29);
        // The limits for float and double are written in hexadecimal so that they are exact; a
        // rounded decimal might miss the largest value or pass it.
        const struct { const char* name; unsigned char type; double lo, hi; } nums[] = {
            {"b", kTypeByte, -127, 100},
            {"i", kTypeInt, -32767, 32740},
            {"l", kTypeLong, -2147483620.0, 2147483620.0},
            {"f", kTypeFloat, -0x1.fffffep+126, 0x1.fffffep+126},
            {"d", kTypeDouble, -0x1.fffffffffffffp+1022, 0x1.fffffffffffffp+1022},
        };
        for (const auto& n : nums) {
            ASSERT_EQ(addvar(n.name, n.type), 0);
            store(dataset.nvar, 1, n.lo);
            store(dataset.nvar, 2, n.hi);
            for (int k = 0; k <= 26; ++k) store(dataset.nvar, 3 + k, misval_code(k));
        }
        ASSERT_EQ(addvar("s1", 1), 0);
        ASSERT_EQ(addvar("s244", 244), 0);
        // A string of 244 characters fills its field completely and leaves no room for an ending
        // zero, so the readers must go by the width.
        const std::string full(244, 'x');
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
            sstore(dataset.nvar - 1, j, j % 2 ? "a" : "");
            sstore(dataset.nvar, j, j == 1 ? full.c_str() : "short");
        }
        vallabdf* t = vlallocate("bl", 0, 0);
        ASSERT_NE(t, nullptr);
        t = vladdlab(t, 0, "one", 1);
        ASSERT_NE(t, nullptr);
        t = vladdlab(t, 1, "missing a", misval_code(1));
        ASSERT_NE(t, nullptr);
        // Ties the table to b, the first variable. Without this the table would be unused, and
        // save writes unused tables only with orphans.
        std::strcpy(dataset.lbllist[0], "bl");
        ASSERT_EQ(putvarlab(2, "the int"), 0);
        ASSERT_EQ(charsave("_dta", "note0", "1"), 0);
        ASSERT_EQ(charsave("_dta", "note1", "a note"), 0);
        ASSERT_EQ(charsave("d", "big", std::string(67783, 'c').c_str()), 0);
        dataset.srtlist[0] = 1;
        dataset.srtlist[1] = 0;
        std::strcpy(datastate.datalbl, "limits");
        // Marks the data as changed, so that the test can see save set the mark back to 0.
        datastate.updata = 1;
    }

    std::string printedall() { return printed(); }

};

TEST_F(DtaFile, RoundTripKeepsEverySection) {
    ASSERT_NO_FATAL_FAILURE(build());
    ASSERT_EQ(run(save, "k"), 0);
    EXPECT_EQ(datastate.updata, 0);
    // Any error code will do here. What matters is that clear does not drop the data before the
    // file has been found.
    ASSERT_EQ(run(use, "e, clear") != 0, true);  // no such file: the data stay
    EXPECT_EQ(dataset.nvar, 7);
    ASSERT_EQ(run(use, "k, clear"), 0);
    EXPECT_EQ(dataset.nobs, 29);
    EXPECT_EQ(std::string(datastate.datalbl), "limits");
    // Saving what was just loaded and comparing both files section by section finds a loss in the
    // reader as well as in the writer.
    ASSERT_EQ(run(save, "k2"), 0);
    const sections a = readsections(slurp("k.dta")), b = readsections(slurp("k2.dta"));
    ASSERT_TRUE(a.ok);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(a.head, b.head);
    EXPECT_EQ(a.desc, b.desc);
    EXPECT_EQ(a.chars, b.chars);
    EXPECT_EQ(a.data, b.data);
    EXPECT_EQ(a.labels, b.labels);
    // The three bodies are note0, note1 and the long characteristic of d.
    EXPECT_EQ(a.chars.size(), 3u);
    EXPECT_EQ(a.labels.size(), 1u);
    // The values themselves, as loaded.
    EXPECT_EQ(talvo_data(1, 1), -127);
    EXPECT_EQ(talvo_data(3, 2), 2147483620.0);
    EXPECT_EQ(talvo_data(4, 1), -0x1.fffffep+126);
    EXPECT_EQ(talvo_data(5, 2), 0x1.fffffffffffffp+1022);
    for (std::int32_t v = 1; v <= 5; ++v)
        for (int k = 0; k <= 26; ++k) EXPECT_EQ(talvo_data(v, 3 + k), misval_code(k)) << v << " " << k;
    char buf[256];
    EXPECT_EQ(std::string(stalvo_data(7, 1, buf)), std::string(244, 'x'));
    EXPECT_EQ(dataset.srtlist[0], 1);
    EXPECT_EQ(dataset.srtlist[1], 0);
    EXPECT_STREQ(stcharptr("d", "big"), std::string(67783, 'c').c_str());
    EXPECT_EQ(vlgetcount("bl"), 2);
    // S_FN follows the latest save, not the file that was loaded.
    EXPECT_STREQ(macptr("S_FN"), "k2.dta");
    // A second save without replace.
    printed();
    EXPECT_EQ(run(save, "k"), 602);
    EXPECT_NE(printed().find("file k.dta already exists"), std::string::npos);
}

TEST_F(DtaFile, HiLoFileLoadsLikeLoHi) {
    ASSERT_NO_FATAL_FAILURE(build());
    ASSERT_EQ(run(save, "k"), 0);
    spit("h.dta", tohilo(slurp("k.dta")));
    ASSERT_EQ(run(use, "h, clear"), 0);
    // k2.dta is written least significant byte first again, whatever the order of the file loaded,
    // so it can be compared directly with k.dta.
    ASSERT_EQ(run(save, "k2"), 0);
    const sections a = readsections(slurp("k.dta")), b = readsections(slurp("k2.dta"));
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(a.desc, b.desc);
    EXPECT_EQ(a.chars, b.chars);
    EXPECT_EQ(a.data, b.data);
    EXPECT_EQ(a.labels, b.labels);
}

TEST_F(DtaFile, EmptyDatasetFileIs116Bytes) {
    EXPECT_EQ(run(save, "e"), 111);
    printed();
    ASSERT_EQ(run(save, "e, emptyok"), 0);
    const std::string out = printed();
    EXPECT_NE(out.find("(note: dataset contains 0 observations)"), std::string::npos);
    EXPECT_NE(out.find("file e.dta saved"), std::string::npos);
    // A header of 109 bytes, the 2 bytes that end the sort list and the 5 of the expansion
    // terminator make 116; without variables nothing else is written.
    EXPECT_EQ(slurp("e.dta").size(), 116u);
    ASSERT_EQ(run(use, "e, clear"), 0);
    EXPECT_EQ(dataset.nobs, 0);
    EXPECT_EQ(dataset.nvar, 0);
}

// Foreign headers are refused and the data in memory stay.
TEST_F(DtaFile, RefusedHeadersKeepTheData) {
    ASSERT_NO_FATAL_FAILURE(build());
    ASSERT_EQ(run(save, "k"), 0);
    const bytes k = slurp("k.dta");
    // save has just set the mark to 0. Setting it again is what makes use without clear answer 4.
    datastate.updata = 1;
    EXPECT_EQ(run(use, "k"), 4);
    EXPECT_NE(printed().find("no; data in memory would be lost"), std::string::npos);
    // The check for unsaved changes comes before the search for the file, so a name that does not
    // exist also gives 4 and not 601.
    EXPECT_EQ(run(use, "nosuchfile"), 4);
    // Each row changes one byte of a good file: its place, the new value, the expected code and
    // part of the message. Byte 0 is the release, and 115 and 116 lie above the 114 that save
    // writes.
    const struct { std::size_t at; unsigned char value; int rc; const char* text; } cases[] = {
        {0, 115, 610, "file k3.dta from more recent version of Talvo;"},
        {0, 116, 610, "from more recent version of Talvo;"},
        {0, 109, 610, "file k3.dta not Talvo format"},
        {0, 109 + 100, 610, "not Talvo format"},
        {2, 2, 609, "file k3.dta xp format"},
    };
    for (const auto& c : cases) {
        bytes m = k;
        m[c.at] = c.value;
        spit("k3.dta", m);
        printed();
        EXPECT_EQ(run(use, "k3, clear"), c.rc) << c.text;
        std::string out = printed();
        for (auto& ch : out)
            if (ch == '\n') ch = ' ';
        EXPECT_NE(out.find(c.text), std::string::npos) << out;
        // The data stay although clear was given, because the header is checked before anything is
        // dropped.
        EXPECT_EQ(dataset.nvar, 7);
        EXPECT_EQ(dataset.nobs, 29);
    }
}

// A damaged file gives 610 or 688 (or loads with its label list cut), never
// a crash; the data in memory stay as they were when it is refused, also
// when the damage lies after the descriptors.
TEST_F(DtaFile, DamagedFilesAreRefused) {
    ASSERT_NO_FATAL_FAILURE(build());
    ASSERT_EQ(run(save, "k"), 0);
    const bytes k = slurp("k.dta");
    const sections s = readsections(k);
    // The offsets follow from seven variables: the sort list starts at 109 + 7 + 231 = 347. Its 8
    // entries take 16 bytes, and formats, label names and variable labels bring the expansion
    // fields to 1504. A change to build() that adds a variable must change these numbers too.
    const std::size_t typ = 109, srt = typ + 7 + 7 * 33;
    const std::size_t exp = srt + 16 + 7 * 49 + 7 * 33 + 7 * 81;
    // Counted from the end of the file: 4 bytes of length, 36 of name, 8 for the two counts, 16
    // for two offsets and two values, and 14 of text ("one" and "missing a", each with its zero).
    const std::size_t lab = k.size() - (4 + 36 + 8 + 16 + 14);  // the one table
    struct damage {
        const char* what;
        std::function<void(bytes&)> f;
        int rc;
    };
    // Byte 9 is the top byte of the observation count: 0xff makes it negative, 0x7f makes it
    // 2130706461. The expansion length becomes 0x11171, or 70001. In the label rows an offset of
    // 127 points outside 14 bytes of text, and a length of 42 does not fit a table that takes 38.
    const std::vector<damage> cases = {
        {"truncated header", [](bytes& b) { b.resize(60); }, 610},
        {"truncated descriptors", [&](bytes& b) { b.resize(srt + 3); }, 610},
        {"truncated data", [&](bytes& b) { b.resize(s.datapos + 100); }, 688},
        {"negative nobs", [](bytes& b) { b[9] = 0xff; }, 610},
        {"type code 0", [&](bytes& b) { b[typ + 2] = 0; }, 610},
        {"type code 248", [&](bytes& b) { b[typ + 2] = 248; }, 610},
        {"sort entry beyond nvar", [&](bytes& b) { b[srt] = 8; }, 610},
        {"expansion length beyond its buffer", [&](bytes& b) { b[exp + 1] = 0x71; b[exp + 2] = 0x11; b[exp + 3] = 0x01; }, 688},
        {"huge nobs", [](bytes& b) { b[9] = 0x7f; }, 688},
        {"label offset outside its text", [&](bytes& b) { b[lab + 4 + 36 + 8] = 0x7f; }, 0},
        {"label length not its shape", [&](bytes& b) { b[lab] = static_cast<unsigned char>(b[lab] + 4); }, 0},
    };
    for (const auto& c : cases) {
        bytes m = k;
        c.f(m);
        spit("k3.dta", m);
        EXPECT_EQ(run(use, "k3, clear"), c.rc) << c.what;
        // A bad label table does not stop the load: the observations come in and the table is left
        // out.
        if (c.rc == 0) {
            EXPECT_EQ(vlgetcount("bl"), -1) << c.what;
            EXPECT_EQ(dataset.nobs, 29) << c.what;
        } else {
            EXPECT_EQ(dataset.nvar, 7) << c.what;
            EXPECT_EQ(dataset.nobs, 29) << c.what;
        }
        printed();
    }
}

// An old-form label block of more than 500 entries ends the list.
TEST_F(DtaFile, OldLabelBlockOverLimitIsCut) {
    // Builds a release 105 file by hand, because save has no option shown here that writes one.
    // Its fields are smaller than those of 114: a header of 60 bytes, names of 9, formats of 12
    // and variable labels of 32.
    bytes f(60, 0);
    f[0] = 105;
    f[1] = 2;
    f[2] = 1;
    f[4] = 1;   // nvar
    f[6] = 1;   // nobs
    std::memcpy(&f[42], " 1 Jan  2000 00:00", 17);
    f[59] = 0;
    // This release gives types as letters; b must arrive as kTypeByte.
    f.push_back('b');                        // type list
    bytes name(9, 0);
    name[0] = 'x';
    f.insert(f.end(), name.begin(), name.end());
    f.insert(f.end(), 4, 0);                 // sort list
    bytes fmt(12, 0);
    std::memcpy(fmt.data(), "%8.0g", 5);
    f.insert(f.end(), fmt.begin(), fmt.end());
    bytes lbl(9, 0);
    lbl[0] = 'L';
    f.insert(f.end(), lbl.begin(), lbl.end());
    f.insert(f.end(), 32, 0);                // variable label
    // The length in an expansion field has 2 bytes here, not 4, so the terminator takes 3 bytes
    // and not 5.
    f.insert(f.end(), 3, 0);                 // expansion terminator
    f.push_back(7);                          // the observation
    bytes head(12, 0);
    // 600 is 0x258, stored as 0x58 and then 0x02. The label name follows in 9 bytes, and one byte
    // of padding makes 12.
    head[0] = 600 & 0xff;
    head[1] = 600 >> 8;
    head[2] = 'L';
    f.insert(f.end(), head.begin(), head.end());
    // The block really has its 600 values and 600 texts of 8 bytes, so it is the limit of 500 that
    // cuts it and not a short file.
    for (int k = 0; k < 600; ++k) { f.push_back(static_cast<unsigned char>(k & 0xff)); f.push_back(static_cast<unsigned char>(k >> 8)); }
    for (int k = 0; k < 600; ++k) { bytes t(8, 'a'); f.insert(f.end(), t.begin(), t.end()); }
    spit("o.dta", f);
    ASSERT_EQ(run(use, "o, clear"), 0);
    EXPECT_EQ(dataset.nobs, 1);
    EXPECT_EQ(talvo_data(1, 1), 7);
    EXPECT_EQ(dataset.typlist[0], kTypeByte);
    EXPECT_EQ(vlgetcount("L"), -1);
}

// Random damage through every reader: any code, but no crash or hang.
TEST_F(DtaFile, RandomDamageNeverCrashes) {
    ASSERT_NO_FATAL_FAILURE(build());
    ASSERT_EQ(run(save, "k"), 0);
    ASSERT_EQ(run(use, "k, clear"), 0);
    const bytes k = slurp("k.dta");
    // The fixed seed gives the same damage on each run, so a crash can be repeated.
    std::mt19937 rng(20091);
    const int rounds = 10000;
    for (int r = 0; r < rounds; ++r) {
        bytes m = k;
        const int hits = 1 + static_cast<int>(rng() % 4);
        for (int h = 0; h < hits; ++h) m[rng() % m.size()] = static_cast<unsigned char>(rng());
        // About one file in eight is also cut short, possibly to no bytes at all.
        if (rng() % 8 == 0) m.resize(rng() % m.size());
        spit("z.dta", m);
        // The four readers take turns, 2500 rounds each. A damaged file that loads stays in
        // memory, so append and merge also work on odd data.
        switch (r % 4) {
        case 0: run(use, "z, clear"); break;
        case 1: run(contfile, "using z"); break;
        case 2:
            if (dataset.nvar == 0) {
            ASSERT_EQ(run(use, "k, clear"), 0);
        }
            run(append, "using z");
            break;
        default:
            // merge refuses empty data and a _merge variable left by an earlier round. Without the
            // reload most later rounds would end there and not reach the file reader. append needs
            // its reload for the first reason.
            if (dataset.nvar == 0 || sysfindvar("_merge") != 0) {
            ASSERT_EQ(run(use, "k, clear"), 0);
        }
            run(merge, "using z");
            break;
        }
        // append and merge can add observations in each round; starting again above 2000 keeps the
        // data, and with it the time for each round, small.
        if (dataset.nobs > 2000) {
            ASSERT_EQ(run(use, "k, clear"), 0);
        }
        printed();
    }
}

}  // namespace
}  // namespace talvo
