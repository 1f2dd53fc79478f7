// The Kova exchange of saved anova and manova images: a get then a put
// under another name keeps every field that has meaning; vectors of the
// other byte order are converted; newer formats, unknown byte orders and
// inconsistent records are refused with nothing written.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/register.h"
#include "engine/core/base/results.h"
#include "engine/stats/anova/anova_rec.h"
#include "engine/stats/anova/anova_usb.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Builds a small anova record by hand, saves it as an image, turns the image into a real and a
// string vector with get, and feeds those vectors to put under another name. The tests differ in
// what they do to the vectors in between: nothing, a swap of byte order, or one inconsistency per
// case. model() supplies the record, saved() does the save and the get, and same() compares the
// record loaded back, so the byte offsets used in the tests must follow the layout that model()
// writes.
class AnovaUsb : public testsup::CommandLoopTest {
protected:
    AnovaUsb() : CommandLoopTest(8 << 20, testsup::no_input_readcons) {}
    // Estimation results are cleared on both sides of a test while the base fixture is up: after
    // its SetUp and before its TearDown.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CommandLoopTest::SetUp());
        estval_clear();
    }
    void TearDown() override {
        estval_clear();
        CommandLoopTest::TearDown();
    }
    // Model variables a (categorical, levels 1 and 2) and x (continuous);
    // terms a (2 cells) and a*x (2 cells).
    static anovadf model() {
        anovadf r;
        r.ymean = 1.25;
        r.depvar = 4;
        std::strcpy(r.depname, "y");
        r.nvars = 2;
        r.varcap = 8;
        r.varno = {1, 3, 0, 0, 0, 0, 0, 0};
        r.varkind = {0, 1, 0, 0, 0, 0, 0, 0};
        r.nterms = 2;
        r.ncols = 4;
        r.constant = 1;
        r.dev = 1;
        r.sstype = 2;
        r.normwt = 1;
        r.termcap = 40000;
        r.workcap = 40;
        // The zero fill also supplies the terminator, a zero int32 after the last entry.
        r.termlist.assign(static_cast<std::size_t>(r.termcap), 0);
        // One row per cell, one key per variable; the continuous x has no level, so its key is
        // fltmis.
        const float keys[2][2] = {{1.0f, fltmis}, {2.0f, fltmis}};
        std::uint8_t* p = r.termlist.data();
        // Writes one entry at p and moves p past it. The header takes 14 bytes, each variable 3
        // (an int16 index and a one-byte flag), and each of the two cells 6n + 2. One variable
        // gives 3 + 14 + 2 * 8 = 33 bytes, two give 6 + 14 + 2 * 14 = 48.
        auto entry = [&](int n, int termno, int firstcol) {
            const std::int32_t len = 3 * n + 14 + 2 * (6 * n + 2), err = -1;
            std::memcpy(p, &len, 4);
            std::memcpy(p + 4, &err, 4);
            anostovn(p + 8, termno);
            p[10] = static_cast<std::uint8_t>(n);
            anostovn(p + 11, 2);
            p[13] = n == 2 ? 1 : 0;
            for (int i = 0; i < n; ++i) {
                anostovn(p + 14 + 2 * i, i);
                p[14 + 2 * n + i] = i + 1 < n ? 1 : 0;
            }
            for (int c = 0; c < 2; ++c) {
                // A cell is an int16 column, then for each variable an int16 and a float key,
                // which puts the keys at 4, 10 and so on from the start of the cell.
                std::uint8_t* cell = p + 14 + 3 * n + c * (6 * n + 2);
                anostovn(cell, firstcol + c);
                for (int i = 0; i < n; ++i) {
                    anostovn(cell + 2 + 6 * i, i == 0 ? c + 1 : 0);
                    std::memcpy(cell + 4 + 6 * i, &keys[c][i], 4);
                }
            }
            p += len;
        };
        // Columns run on from term to term: 2 and 3 for a, then 4 and 5 for a*x.
        entry(1, 0, 2);
        entry(2, 1, 4);
        return r;
    }
    // The record saved as "anova" (k 5, subtype 14) and got into vectors.
    static void saved(const anovadf& r, std::vector<double>& rv, std::vector<std::string>& sv) {
        ASSERT_EQ(save_anova_image(r, "anova", 5, 14), 0);
        ASSERT_EQ(get_usb_anova("anova", rv, sv), 0);
    }
    // Compares just the parts in use: varno and varkind up to nvars, and the term list up to and
    // including its terminator, not the full termcap bytes.
    static void same(const anovadf& a, const anovadf& b) {
        EXPECT_EQ(a.ymean, b.ymean);
        EXPECT_EQ(a.depvar, b.depvar);
        EXPECT_STREQ(a.depname, b.depname);
        EXPECT_EQ(a.nvars, b.nvars);
        for (int i = 0; i < a.nvars; ++i) {
            EXPECT_EQ(a.varno[static_cast<std::size_t>(i)], b.varno[static_cast<std::size_t>(i)]);
            EXPECT_EQ(a.varkind[static_cast<std::size_t>(i)], b.varkind[static_cast<std::size_t>(i)]);
        }
        EXPECT_EQ(a.varcap, b.varcap);
        EXPECT_EQ(a.nterms, b.nterms);
        EXPECT_EQ(a.ncols, b.ncols);
        EXPECT_EQ(a.constant, b.constant);
        EXPECT_EQ(a.dev, b.dev);
        EXPECT_EQ(a.sstype, b.sstype);
        EXPECT_EQ(a.normwt, b.normwt);
        EXPECT_EQ(a.termcap, b.termcap);
        EXPECT_EQ(a.workcap, b.workcap);
        const int n = termstotallength(a.termlist);
        // Fatal, because the memcmp below takes its length from a and relies on b being as long.
        ASSERT_EQ(n, termstotallength(b.termlist));
        EXPECT_EQ(0, std::memcmp(a.termlist.data(), b.termlist.data(), static_cast<std::size_t>(n)));
    }
};

TEST_F(AnovaUsb, GetThenPutKeepsTheRecord) {
    const anovadf r = model();
    std::vector<double> rv;
    std::vector<std::string> sv;
    ASSERT_NO_FATAL_FAILURE(saved(r, rv, sv));
    ASSERT_EQ(rv.size(), 20u);
    EXPECT_EQ(rv[1], 5);
    EXPECT_EQ(rv[2], 14);
    EXPECT_EQ(rv[6], 4 + 33 + 48);  // termlen: the terminator and the two entries
    ASSERT_EQ(put_usb_anova("copy", rv, sv), 0);
    int k = 0;
    const auto* img = static_cast<const std::uint8_t*>(dmfind("copy", kDmEstResult, &k));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(k, 5);
    EXPECT_EQ(dm_subtype(img), 14);
    const auto back = load_anova_image(img);
    ASSERT_TRUE(back);
    same(r, *back);
    EXPECT_EQ(img[84], 0);  // reserved
    // Starts at 1 so that the zero expected below has to come from the image.
    std::uint64_t cmd = 1;
    std::memcpy(&cmd, img + 104, 8);
    EXPECT_EQ(cmd, 0u);
}

// Vectors written on a machine of the other byte order: every int16 and
// int32 of the variables and the term list swapped, the double taken as is.
TEST_F(AnovaUsb, OtherByteOrderIsConverted) {
    const anovadf r = model();
    std::vector<double> rv;
    std::vector<std::string> sv;
    ASSERT_NO_FATAL_FAILURE(saved(r, rv, sv));
    // Reverses the 2 or 4 bytes at an offset in place.
    auto sw = [](std::string& s, std::size_t at, int w) {
        if (w == 2) std::swap(s[at], s[at + 1]);
        else {
            std::swap(s[at], s[at + 3]);
            std::swap(s[at + 1], s[at + 2]);
        }
    };
    // The unused slots are zero, so swapping the whole string does them no harm.
    for (std::size_t i = 0; i < sv[1].size(); i += 2) sw(sv[1], i, 2);
    std::string& t = sv[3];
    std::size_t off = 0;
    for (int e = 0; e < 2; ++e) {
        // The variable count is a single byte and reads the same in either order. The entry length
        // is computed from it, because the stored one is swapped in this loop and can't be used to
        // step on.
        const int n = static_cast<unsigned char>(t[off + 10]);
        const std::int32_t len = 3 * n + 14 + 2 * (6 * n + 2);
        sw(t, off, 4);
        sw(t, off + 4, 4);
        sw(t, off + 8, 2);
        sw(t, off + 11, 2);
        for (int i = 0; i < n; ++i) sw(t, off + 14 + 2 * static_cast<std::size_t>(i), 2);
        for (int c = 0; c < 2; ++c) {
            const std::size_t cell = off + 14 + 3 * static_cast<std::size_t>(n) + static_cast<std::size_t>(c * (6 * n + 2));
            sw(t, cell, 2);
            for (int i = 0; i < n; ++i) {
                sw(t, cell + 2 + 6 * static_cast<std::size_t>(i), 2);
                sw(t, cell + 4 + 6 * static_cast<std::size_t>(i), 4);
            }
        }
        off += static_cast<std::size_t>(len);
    }
    // Declares the swapped order to put, which has to undo the swaps for the comparison to hold.
    rv[4] = 1;
    ASSERT_EQ(put_usb_anova("copy", rv, sv), 0);
    const auto back = load_anova_image(static_cast<const std::uint8_t*>(dmfind0("copy", kDmEstResult)));
    ASSERT_TRUE(back);
    same(r, *back);
}

TEST_F(AnovaUsb, InconsistentVectorsAreRefused) {
    std::vector<double> rv0;
    std::vector<std::string> sv0;
    ASSERT_NO_FATAL_FAILURE(saved(model(), rv0, sv0));
    struct edit {
        const char* what;
        int rc;
        // A plain function pointer is enough, as the lambdas capture nothing; its type also fixes
        // their auto parameters.
        void (*f)(std::vector<double>&, std::vector<std::string>&);
    };
    // Each case makes one edit, and just the newer format has a code of its own, 610. Offsets in
    // s[3] fall in the first entry: 10 is its variable count, 14 its variable index (2 is out of
    // range with two variables) and 17 the column of its first cell. Both column bytes become
    // 0x7f, which is 32639 in either byte order, far above the workcap of 40. Subtype 16 is the
    // one the manova test saves under.
    const edit cases[] = {
        {"newer format", 610, [](auto& v, auto&) { v[0] = 2; }},
        {"byte order 3", 459, [](auto& v, auto&) { v[4] = 3; }},
        {"version 0", 459, [](auto& v, auto&) { v[0] = 0; }},
        {"subtype", 459, [](auto& v, auto&) { v[2] = 16; }},
        {"k", 459, [](auto& v, auto&) { v[1] = 4; }},
        {"negative k", 459, [](auto& v, auto&) { v[1] = -1; }},
        {"depname of 33", 459, [](auto&, auto& s) { s[0] = std::string(33, 'y'); }},
        {"varno length", 459, [](auto&, auto& s) { s[1] += "x"; }},
        {"term list length", 459, [](auto&, auto& s) { s[3] += "x"; }},
        {"one term too many", 459, [](auto& v, auto&) { v[11] = 3; }},
        {"entry length", 459, [](auto&, auto& s) { s[3][0] = static_cast<char>(s[3][0] + 1); }},
        {"nvar 9", 459, [](auto&, auto& s) { s[3][10] = 9; }},
        {"variable index", 459, [](auto&, auto& s) { s[3][14] = 2; }},
        {"column at matsize", 459, [](auto&, auto& s) { s[3][17] = s[3][18] = static_cast<char>(0x7f); }},
        {"workcap", 459, [](auto& v, auto&) { v[19] = 1; }},
        {"real vector size", 459, [](auto& v, auto&) { v.push_back(0); }},
    };
    for (const auto& c : cases) {
        auto rv = rv0;
        auto sv = sv0;
        c.f(rv, sv);
        EXPECT_EQ(put_usb_anova("copy", rv, sv), c.rc) << c.what;
        // The name is shared by all cases, so a record written by one would also fail those after
        // it.
        EXPECT_EQ(dmfind0("copy", kDmEstResult), nullptr) << c.what;
    }
    std::vector<double> rv;
    std::vector<std::string> sv;
    EXPECT_EQ(get_usb_anova("none", rv, sv), 459);
}

TEST_F(AnovaUsb, ManovaRoundTrip) {
    // Source of the model fields copied below. std::tie pairs its two lists by position, so a
    // field added to one must take the same place in the other; two swapped ints would still
    // compile.
    const anovadf a = model();
    manovadf r;
    r.ymean = {1.5, -2.25};
    r.depvars = {5, 6};
    r.ndeps = 2;
    r.depcap = 2;
    // The model part of the anova record, one kind of sums of squares.
    std::tie(r.varno, r.varkind, r.nvars, r.varcap, r.nterms, r.ncols, r.constant, r.dev, r.normwt, r.termlist,
             r.termcap, r.workcap) = std::tie(a.varno, a.varkind, a.nvars, a.varcap, a.nterms, a.ncols, a.constant,
                                              a.dev, a.normwt, a.termlist, a.termcap, a.workcap);
    r.sstype = 1;
    // Differs from ncols, which is 4, so a mix-up of the two would show.
    r.ncolsused = 3;
    r.nobs = 17;
    ASSERT_EQ(save_manova_image(r, "manova", 5, 16), 0);
    std::vector<double> rv;
    std::vector<std::string> sv;
    ASSERT_EQ(get_usb_manova("manova", rv, sv), 0);
    // 23 fixed values and one mean for each of the 2 dependent variables, the means last.
    ASSERT_EQ(rv.size(), 25u);
    EXPECT_EQ(rv[23], 1.5);
    EXPECT_EQ(rv[24], -2.25);
    ASSERT_EQ(put_usb_manova("copy", rv, sv), 0);
    const auto back = load_manova_image(static_cast<const std::uint8_t*>(dmfind0("copy", kDmEstResult)));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ndeps, 2);
    EXPECT_EQ(back->depvars[1], 6);
    EXPECT_EQ(back->ymean[1], -2.25);
    EXPECT_EQ(back->ncolsused, 3);
    EXPECT_EQ(back->nobs, 17);
    EXPECT_EQ(0, std::memcmp(back->termlist.data(), r.termlist.data(), static_cast<std::size_t>(termstotallength(r.termlist))));
    // With 26 values the vector no longer fits ndeps = 2, which calls for 25.
    rv.push_back(0);
    EXPECT_EQ(put_usb_manova("copy2", rv, sv), 459);
}

}  // namespace
}  // namespace talvo
