// The odbc connection-string helpers (braced values, masked passwords) and
// the front-end entry points that browse data sources, tables and columns
// of a SQLite database through the system's driver manager.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/files/odbc/odbc.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// A value goes through unchanged unless it holds a semicolon or a brace, or has a blank at either
// end. It is then wrapped in braces and each closing brace inside is doubled, so x}y becomes
// {x}}y}. An opening brace is not doubled, a blank between words needs no braces, and an empty
// value stays empty.
TEST(OdbcConnString, ValuesThatCouldAddKeysAreBraced) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain", "plain"},        {"a;DRIVER=x", "{a;DRIVER=x}"}, {"x}y", "{x}}y}"},
        {" lead", "{ lead}"},      {"trail ", "{trail }"},        {"{", "{{}"},
        {"in side", "in side"},    {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(odbc_connvalue(c.in), c.out) << c.in;
}

// Names written into statements: in the driver's quote with the quote
// doubled, schema.table in two parts; bare only when plain and the driver
// quotes nothing; refused with a separator, a control byte or an empty part.
TEST(OdbcNames, TableAndColumnNamesBecomeIdentifiers) {
    struct c {
        std::string name, quote;
        bool qualified;
        std::string out;
    } const cases[] = {
        {"cars", "\"", true, "\"cars\""},
        {"public.cars", "\"", true, "\"public\".\"cars\""},
        {"public.cars", "\"", false, "\"public.cars\""},
        {"my \"odd\" t", "\"", true, "\"my \"\"odd\"\" t\""},
        {"a`b", "`", false, "`a``b`"},
        {"x (a FLOAT(53)); DROP TABLE victim", "\"", true, ""},
        {"x\ty", "\"", true, ""},
        {std::string("x\x7fy"), "\"", true, ""},
        {"a..b", "\"", true, ""},
        {"", "\"", false, ""},
        {"plain_1", "", true, "plain_1"},
        {"s.t", "", true, "s.t"},
        {"two words", "", false, ""},
        {"1abc", "", false, ""},
    };
    // An empty result is the refusal, so a caller has to test for it before building a statement.
    // The flag decides what a dot means: public.cars becomes two quoted parts when it is true and
    // one quoted name when it is false.
    for (const c& k : cases) EXPECT_EQ(odbc_quotename(k.name, k.quote, k.qualified), k.out) << k.name;
}

// One asterisk replaces each character of the value, the braces included: {se;c}}ret} is 11
// characters and gives 11 asterisks. Inside braces a semicolon does not end the value and a
// doubled closing brace does not close it. The whole key must match, so PWDX is left alone, and so
// is PWD= when it is itself the value of UID.
TEST(OdbcConnString, PasswordsAreMaskedWhateverTheirCaseOrBraces) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"DSN=x;PWD=secret;", "DSN=x;PWD=******;"},
        {"dsn=x;pwd={se;c}}ret};UID=u", "dsn=x;pwd=***********;UID=u"},
        {"PASSWORD=abc", "PASSWORD=***"},
        {"Database=t.db; Pwd =a;", "Database=t.db; Pwd =*;"},
        {"PWDX=a;UID=PWD=", "PWDX=a;UID=PWD="},
        {"DSN=x;PWD=", "DSN=x;PWD="},
    };
    for (const auto& c : cases) EXPECT_EQ(odbc_maskpwd(c.in), c.out) << c.in;
}

bool sqlite_driver() {
    FILE* p = popen("odbcinst -q -d 2>/dev/null", "r");
    if (p == nullptr) return false;
    char line[256];
    bool found = false;
    // The whole line is compared, line feed included, so a driver whose name merely begins with
    // SQLite3 does not count. Without odbcinst there is no output and the answer is false.
    while (std::fgets(line, sizeof line, p) != nullptr)
        if (std::string(line) == "[SQLite3]\n") found = true;
    pclose(p);
    return found;
}

TEST(OdbcFrontEnd, BrowsesSourcesTablesAndColumns) {
    if (!sqlite_driver()) GTEST_SKIP() << "the SQLite3 ODBC driver is not registered";
    testsup::scratch_dir dir;
    ASSERT_TRUE(dir.make("odbcfe"));
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the driver manager reads it.
    std::ofstream(dir / "odbc.ini") << "[fedsn]\nDriver=SQLite3\nDatabase=" << (dir / "t.db") << "\n";
    ASSERT_EQ(std::system(("sqlite3 " + (dir / "t.db") +
                           " 'CREATE TABLE alpha(a INTEGER, \"b c\" TEXT); CREATE TABLE beta(x REAL)'")
                              .c_str()),
              0);
    // Must be set before the first open, which looks up fedsn through this file.
    testsup::env_guard ini("ODBCINI", (dir / "odbc.ini").c_str());

    odbchandlesdf h;
    ASSERT_EQ(odbc_connection_open(h, "fedsn", "", "", false), 0);
    char out[129];
    // Tables go into a set because their order is not promised; the columns below go into a vector
    // because theirs is checked.
    std::set<std::string> tables;
    while (odbc_fetch(h, out, nullptr, 1) == 1) tables.insert(out);
    EXPECT_EQ(tables, (std::set<std::string>{"alpha", "beta"}));
    odbc_connection_close(h, false);

    ASSERT_EQ(odbc_connection_open(h, "fedsn", "", "", false), 0);
    std::vector<std::string> cols;
    while (odbc_fetch(h, out, "alpha", 2) == 1) cols.emplace_back(out);
    EXPECT_EQ(cols, (std::vector<std::string>{"a", "b c"}));
    odbc_connection_close(h, false);

    ASSERT_EQ(odbc_connection_open(h, "", "", "", true), 0);
    std::set<std::string> sources;
    while (odbc_fetch(h, out, nullptr, 0) == 1) sources.insert(out);
    // Only fedsn is looked for, since the machine may have other sources registered.
    EXPECT_EQ(sources.count("fedsn"), 1u);
    odbc_connection_close(h, true);
    EXPECT_EQ(odbcstate.copt.user[0], '\0');
    EXPECT_EQ(odbcstate.copt.password[0], '\0');
}

}  // namespace
}  // namespace talvo
