// The name designator of the host-object built-ins: how texts parse, which
// failures print the name check's message, the exact variable names of
// characteristics, and which designators may be written.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/dataset.h"
#include "engine/kova/builtins/kova_bihost.h"
#include "engine/kova/vm/kova_xeq.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

using kovabi::idinfodf;

class KovaDesignator : public testsup::DatasetTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DatasetTest::SetUp());
        // The bracketed cases need a real variable: xyz[...] resolves, while xy[note1] fails, so a
        // shortened name is not accepted.
        ASSERT_EQ(addvar("xyz", kTypeDouble), 0);
    }
};

TEST_F(KovaDesignator, ParsesEveryKindAndRefusesBadTexts) {
    struct Case {
        const char* text;
        int kind;  // 0: fails
        const char* name;
        const char* charname;
        const char* message;  // printed on failure
    };
    // Blanks around the whole text and before a closing parenthesis are dropped, but one after the
    // opening parenthesis stays in the name. So "e(cmd )" gives cmd, while "e( cmd)" is refused
    // with the blank in its message. The long name has 33 characters. A reserved e(sample) and an
    // unknown variable fail without printing.
    const Case cases[] = {
        {"  gx  ", 1, "gx", "", ""},
        {"_x", 1, "_x", "", ""},
        {" r(N)  ", 2, "N", "", ""},
        {"e(cmd )", 3, "cmd", "", ""},
        {"s(x)", 4, "x", "", ""},
        {"c(os)", 5, "os", "", ""},
        {" xyz [ note1 ] ", 6, "xyz", "note1", ""},
        {"_dta[a]", 6, "_dta", "a", ""},
        {"r()", 0, "", "", "r() invalid name\n"},
        {"e( cmd)", 0, "", "", " cmd invalid name\n"},
        {"q(x)", 0, "", "", "q(x) invalid name\n"},
        {"r(x", 0, "", "", "r(x invalid name\n"},
        {"e(sample)", 0, "", "", ""},
        {"e( sample )", 0, "", "", " sample invalid name\n"},
        {"1x", 0, "", "", "1x invalid name\n"},
        {"abcdefghijabcdefghijabcdefghijabc", 0, "", "", "abcdefghijabcdefghijabcdefghijabc invalid name\n"},
        {"xy[note1]", 0, "", "", ""},
        {"nosuch[a]", 0, "", "", ""},
        {"xyz[a] b", 0, "", "", "xyz[a] b invalid name\n"},
        {"xyz[]", 0, "", "", "xyz[] invalid name\n"},
        {"xyz a[b]", 0, "", "", "xyz a[b] invalid name\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        idinfodf d;
        // setidinfo returns true on failure, so kind 0 in the table pairs with true here.
        const bool failed = kovabi::setidinfo(&d, c.text);
        EXPECT_EQ(failed, c.kind == 0);
        if (!failed) {
            EXPECT_EQ(d.kind, c.kind);
            EXPECT_STREQ(d.name, c.name);
            EXPECT_STREQ(d.charname, c.charname);
        }
        // Compared after successful parses too, where the empty message means nothing may be
        // printed.
        EXPECT_EQ(printed(), c.message);
    }
}

TEST_F(KovaDesignator, NotPutableByUse) {
    struct Case {
        const char* text;
        // The order matters: these become want[0] to want[2] below, indexed by the use number
        // passed to notputable.
        bool macro, scalar, matrix;  // refused for each use
    };
    // The answer depends on the name as well as the kind: e(x) may be written for every use, e(b)
    // and e(V) for none. s(x) takes a macro only.
    const Case cases[] = {
        {"x", false, false, false},   {"r(x)", false, false, false}, {"e(x)", false, false, false},
        {"e(b)", true, true, true},   {"e(V)", true, true, true},    {"s(x)", false, true, true},
        {"c(os)", true, true, true},  {"_dta[a]", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        idinfodf d;
        // Fatal on failure, because notputable would otherwise judge a designator that was not
        // parsed.
        ASSERT_FALSE(kovabi::setidinfo(&d, c.text));
        const bool want[] = {c.macro, c.scalar, c.matrix};
        for (int use = 0; use < 3; ++use) {
            // Reset for each use, so that a 3300 from one refusal is not seen when the next use is
            // accepted.
            xrcstate.m_xrc = 0;
            EXPECT_EQ(kovabi::notputable(use, d), want[use]) << "use " << use;
            // A refusal must both return true and set 3300; an accepted use must leave the code at
            // 0.
            EXPECT_EQ(xrcstate.m_xrc, want[use] ? 3300 : 0);
        }
    }
}

}  // namespace
}  // namespace talvo
