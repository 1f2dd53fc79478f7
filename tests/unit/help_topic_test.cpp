// Help topics as file names.
#include <gtest/gtest.h>

#include <string>

#include "engine/output/help_cmd.h"

namespace talvo {
namespace {

TEST(HelpTopic, Normalisation) {
    // Trailing parentheses turn into a leading f_, or kf_ when the name starts with kova_; with no
    // name at all, "()" still gives the bare prefix.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"  Linear  Models ", "linear_models"}, {"a::b", "a_b"},       {"sum()", "f_sum"},
        {"kova_sum()", "kf_sum"},               {"x-y", "xy"},         {"a : b", "a_b"},
        {"R2D2", "r2d2"},                       {"", ""},              {"()", "f_"},
    };
    for (const auto& c : cases) EXPECT_EQ(scpy(c.in), c.out) << c.in;
    // Long topics are cut: 120 letters come back as 98.
    EXPECT_EQ(scpy(std::string(120, 'a')).size(), 98u);
}

}  // namespace
}  // namespace talvo
