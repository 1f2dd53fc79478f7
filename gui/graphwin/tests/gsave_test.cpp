// The path argument of commands typed for a graph window's Save: quoted so
// that the name stays one argument and one command.
#include <gtest/gtest.h>

#include <string>

#include "gui/graphwin/gsave.h"

namespace talvo {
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
    };
    for (const auto& c : cases) {
        std::string q = "untouched";
        EXPECT_EQ(quote_path_arg(c.path, &q), c.ok) << c.path;
        EXPECT_EQ(q, c.ok ? c.quoted : "untouched") << c.path;
    }
}

}  // namespace
}  // namespace talvo
