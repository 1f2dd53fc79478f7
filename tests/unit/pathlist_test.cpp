// The path-list reader: separators, quoted and compound-quoted elements,
// the end of the list, and the expansion of system-directory words and "~".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/pathlist.h"
#include "engine/net/sysdir.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

std::vector<std::string> elements(const char* list) {
    std::vector<std::string> out;
    char el[kPathElemSize];
    for (const char* p = extrpath(el, list, nullptr); p; p = extrpath(el, list, p)) out.push_back(el);
    return out;
}

TEST(PathList, SplitsQuotesAndEnds) {
    const testsup::env_guard home("HOME", "/home/u");
    std::string dir = sysdirs.sysdir_personal;
    const std::string longname(500, 'x');
    const std::string longlist = "a;" + longname + ";b";
    const std::string justfits = std::string(499, 'y');
    struct row {
        std::string list;
        std::vector<std::string> want;
    } rows[] = {
        {"a;b", {"a/", "b/"}},
        {"  a ;; b  c", {"a/", "b/", "c/"}},
        {"`\"a;b\"'", {"a;b/"}},
        {"`\"a `\"q\"' b\"';c", {"a `\"q\"' b/", "c/"}},
        {"\"with blank\";x", {"with blank/", "x/"}},
        {"\"open", {"open/"}},
        {"a;`\"never closed", {"a/"}},
        {longlist, {"a/"}},
        {justfits, {justfits}},  // too long for the trailing "/"
        {"~/ado;PERSONAL", {"/home/u/ado/", dir}},
        {"", {}},
    };
    for (const row& r : rows) EXPECT_EQ(elements(r.list.c_str()), r.want) << r.list;
}

}  // namespace
}  // namespace talvo
