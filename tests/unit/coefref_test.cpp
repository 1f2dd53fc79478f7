// The term-and-level look-up of coefficient references on a two-factor model
// with interaction, laid out as the saved analysis-of-variance record keeps
// it: a with levels 1, 2; b with levels 1, 2; the constant first.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/est/est_coefref.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

usbmodel twoway() {
    usbmodel m;
    m.names = {"a", "b"};
    m.hascons = true;
    // stored positions: 1 constant, 2-3 a, 4-5 b, 6-9 a*b
    m.terms.push_back({{1}, {{2, {1}}, {3, {2}}}});
    m.terms.push_back({{2}, {{4, {1}}, {5, {2}}}});
    m.terms.push_back({{1, 2}, {{6, {1, 1}}, {7, {1, 2}}, {8, {2, 1}}, {9, {2, 2}}}});
    return m;
}

class CoefRef : public testsup::RoutedStreamTest {
protected:
    int look(const usbmodel& m, const char* text, std::int32_t* col) {
        return findusb_term(m, text, text + std::strlen(text), col);
    }
};

TEST_F(CoefRef, TermsAndLevels) {
    const usbmodel m = twoway();
    struct Case { const char* text; int rc; std::int32_t col; const char* msg; };
    const Case cases[] = {
        {"[a[2]*b[1]]", 0, 7, ""},
        {"[b[1]*a[2]]", 0, 7, ""},           // any order of the variables
        {"[a[1]]", 0, 1, ""},
        {"[b[2]]", 0, 4, ""},
        {"[_cons]", 0, 0, ""},
        {"[a[2]*_cons]", 111, 0, "_b[a[2]*_cons] not found\n"},
        {"[a[3]]", 111, 0, "_b[a[3]] not found\n"},
        {"[a]", 111, 0, "_b[a] not found\n"},  // a level is needed
        {"[c[1]]", 111, 0, "regressor c not found\n"},
        {"[a[x]]", 198, 0, "invalid syntax\n"},
        {"[a[1]x]", 198, 0, "invalid syntax\n"},
        {"[a[1234567890]]", 198, 0, "invalid syntax\n"},   // ten digits
        {"[a[123456789]]", 111, 0, "_b[a[123456789]] not found\n"},  // nine are read
        {"[a[1]]]", 198, 0, "invalid syntax\n"},
        {"[a[1]", 198, 0, "invalid syntax\n"},
    };
    for (const auto& c : cases) {
        std::int32_t col = -1;
        EXPECT_EQ(look(m, c.text, &col), c.rc) << c.text;
        if (c.rc == 0) { EXPECT_EQ(col, c.col) << c.text; }
        EXPECT_EQ(printed(), c.msg) << c.text;
    }
}

TEST_F(CoefRef, AbbreviationsAndModelsWithoutConstant) {
    usbmodel m;
    m.names = {"agegrp", "agri", "sex"};
    m.hascons = false;
    m.terms.push_back({{3}, {{1, {1}}, {2, {2}}}});
    m.terms.push_back({{1, 3}, {{3, {0, 1}}, {4, {0, 2}}}});  // agegrp continuous
    std::int32_t col = -1;
    EXPECT_EQ(look(m, "[s[2]]", &col), 0);
    EXPECT_EQ(col, 0);  // position 2, less 1, less 1 more without a constant
    EXPECT_EQ(look(m, "[sex[2]*agegrp[7]]", &col), 0);  // a continuous variable matches any level
    EXPECT_EQ(col, 2);
    printed();
    EXPECT_EQ(look(m, "[ag[1]]", &col), 111);
    EXPECT_EQ(printed(), "ag ambiguous abbreviation\n");
    EXPECT_EQ(look(m, "[_cons]", &col), 111);  // no constant in the model
    EXPECT_EQ(printed(), "regressor _cons not found\n");
}

}  // namespace
}  // namespace talvo
