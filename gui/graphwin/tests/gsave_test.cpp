// The path argument of commands typed for a graph window's Save: quoted so
// that the name stays one argument and one command.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gui/kit/tvkit.h"
#include "gui/kit/tests/test_app.h"

#include "gui/graphwin/gsave.h"

namespace talvo::gui::graphwin {
namespace {

TEST(GraphSave, PathArguments) {
    const struct {
        std::string path;
        bool ok;
        std::string quoted;
    } cases[] = {
        {"/d/g.gph", true, "\"/d/g.gph\""},
        {"/d/my graph.gph", true, "\"/d/my graph.gph\""},
        {"/d/a\"b.eps", true, "`\"/d/a\"b.eps\"'"},
        {"/d/$x`y'.pdf", true, "\"/d/\\$x\\`y'.pdf\""},
        {"/d/a\nb.gph", false, ""},
        {"/d/a\rb.gph", false, ""},
        {std::string("/d/a\0b.gph", 10), false, ""},
        {"/d/a\xff" "b.gph", false, ""},
        {"/d/a\"'b.gph", false, ""},  // would end the compound quotes
    };
    for (const auto& c : cases) {
        std::string q = "untouched";
        EXPECT_EQ(quote_path_arg(c.path, &q), c.ok) << c.path;
        EXPECT_EQ(q, c.ok ? c.quoted : "untouched") << c.path;
    }
}

// The one application of the process (the refusal below beeps through it).
tvkit::application& the_app() {
    return tvkit_tests::test_app("gsave_tests");
}

// The panels of other windows, answered as a user would: the format item
// chosen comes back, and an open panel's name that does not fit the
// caller's buffer is refused rather than cut.
TEST(GraphSave, PanelsOfOtherWindows) {
    the_app();
    char dir[] = "/tmp/gsave_test_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    setenv("TALVO_GUI_OUT", dir, 1);
    int selected = 0;
    std::string path;
    tvkit::queue_answer("file=x filter=2");
    ASSERT_TRUE(runSavePanelWithTitle("Save Log", dir, "x", graph_filters(false), &selected, &path));
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(path, std::string(dir) + "/x.png");
    tvkit::queue_answer("cancel");
    EXPECT_FALSE(runSavePanelWithTitle("Save", dir, "y", "txt", &path));
    char small[8], big[512];
    tvkit::queue_answer(std::string("file=") + dir + "/a.txt");
    EXPECT_EQ(openPanelGetPath(small, sizeof small), 0);
    tvkit::queue_answer(std::string("file=") + dir + "/a.txt");
    ASSERT_EQ(openPanelGetPath(big, sizeof big), 1);
    EXPECT_EQ(std::string(big), std::string(dir) + "/a.txt");
    unsetenv("TALVO_GUI_OUT");
    std::system((std::string("rm -rf ") + dir).c_str());
}

}  // namespace
}  // namespace talvo::gui::graphwin
