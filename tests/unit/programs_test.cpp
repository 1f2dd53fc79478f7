// Stored programs: how definition lines are stored, the limits and errors
// of a definition, the options of program define, brace mode, the listing
// and directory formats, dropping (subprograms refused, a running program
// kept), and lookup by owner.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/cmdloop.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/frontend.h"
#include "engine/core/programs.h"
#include "engine/kova/compiler/kova_compile.h"
#include "engine/kova/compiler/kova_object.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

using Lines = std::vector<std::string>;

// Lines the fake console hands out, echoed after the prompt as the console
// does; when none are left the input ends.
std::deque<std::string> input_lines;

// Installed as the frontend's read hook. The output level is raised for the prompt and echo and
// put back on both ways out, because the fixture runs at level 0. At the end of input it empties
// the console line and sets doeof, which a definition takes as an unexpected end.
int fake_readcons(int, int, int, int) {
    const unsigned char old = outlevs.c_outlev;
    outlevs.c_outlev = 4;
    spout21(". ");
    if (input_lines.empty()) {
        newline();
        outlevs.c_outlev = old;
        curcmd.console[0] = '\0';
        pgmrun.doeof = 1;
        return 0;
    }
    std::strcpy(curcmd.console, input_lines.front().c_str());
    input_lines.pop_front();
    spout21(curcmd.console);
    newline();
    outlevs.c_outlev = old;
    return static_cast<int>(std::strlen(curcmd.console));
}

// Runs the program command against a new memory store with console input from a queue. Definitions
// depend on global state such as the load time, the class context and the clock, so SetUp gives
// each of them a known value.
class Programs : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        outlevs.c_outlev = 0;
        // The hook is saved before anything replaces it, and TearDown puts it back.
        saved_readcons_ = frontend().readcons;
        con_.install();
        frontend().readcons = fake_readcons;
        input_lines.clear();
        pgmrun.doeof = 0;
        pgmrun.runprog = 0;
        cmdloop.procflg = 1;
        pgmdef.sysldtime = 0;
        pgmdef.reading_cls_pgm = 0;
        pgmrun.sys_pgmclass[0] = '\0';
        // The clock value is copied into a new program's lastuse, which is where the 5 in the
        // header test comes from.
        cmdloop.sysclock = 5;
        dminit();
    }
    void TearDown() override {
        dmshutdown();
        input_lines.clear();
        pgmrun.doeof = 0;
        pgmdef.sysldtime = 0;
        frontend().readcons = saved_readcons_;
        con_.restore();
        RoutedStreamTest::TearDown();
    }

    // Runs the program command on the text after its word, with the lines
    // that follow queued as the next input.
    int program(const std::string& rest, const Lines& following = {}) {
        input_lines.assign(following.begin(), following.end());
        // The end-of-input flag is cleared before and after the call, since the fake console sets
        // it when the queue runs dry and it would otherwise affect the next command.
        pgmrun.doeof = 0;
        std::strcpy(curcmd.console, rest.c_str());
        // pgm reads its words from the tokenizer, so the text is copied into the console line,
        // handed to settok and then prepared by cmdinit, in that order.
        settok(curcmd.console);
        cmdinit();
        const int rc = pgm();
        pgmrun.doeof = 0;
        return rc;
    }
    // Collecting also clears the record, so each call returns what was printed since the one
    // before. The flush brings in a last line that is still buffered.
    Lines printed() {
        tmlflush(s);
        Lines out = r.lines();
        r.calls.clear();
        return out;
    }
    // Stored lines of a program as indentation count and text.
    static std::vector<std::pair<int, std::string>> stored(const char* name, const char* owner = "") {
        // A program that is not found gives an empty list, so absence is tested with pgmfind.
        std::vector<std::pair<int, std::string>> out;
        void* p = pgmfind(name, owner, kFindPrograms);
        if (!p) return out;
        for (int i = 0; i < pgm_nlines(p); ++i) {
            int len = 0;
            const char* l = pgm_line(p, i, &len);
            // The first byte of a stored line is its indentation and the text follows. The length
            // counts that byte but not the terminator, so the text is len - 1 characters.
            out.emplace_back(static_cast<unsigned char>(l[0]), std::string(l + 1, static_cast<std::size_t>(len - 1)));
        }
        return out;
    }

    testsup::console_line con_;

private:
    decltype(frontend_hooks::readcons) saved_readcons_ = nullptr;
};

TEST_F(Programs, LinesAreStoredWithIndentAndBlanksReduced) {
    // Only the word end closes a definition: "ending" is stored as a line, while "end more" closes
    // it despite the extra word. Runs of blanks shrink to one outside quotes, stay inside them,
    // and are dropped at the end of a line.
    ASSERT_EQ(program("define foo", {"display \"in foo\"", "    x    y  \"a   b\"  z  ", "ending", "end more"}), 0);
    using P = std::pair<int, std::string>;
    EXPECT_EQ(stored("foo"), (std::vector<P>{{0, "display \"in foo\""}, {4, "x y \"a   b\" z"}, {0, "ending"}}));
    void* p = pgmfind("foo", "", kFindPrograms);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(dm_type(p), kDmProgram);
    EXPECT_EQ(dm_length(p), 3);
    const pgmdf* h = pgmhdr(p);
    // A load time of 0 marks a program that was typed and not loaded from an ado-file. The drop
    // commands decide by this.
    EXPECT_EQ(h->ldtime, 0);
    EXPECT_EQ(h->lastuse, 5);
    EXPECT_EQ(h->version, verstate.vernum);
    EXPECT_STREQ(h->owner, "");
    // The payload is the header, 4 bytes per line plus one, and the text.
    EXPECT_EQ(dm_used(p), sizeof(pgmdf) + 4 * 4 + (1 + 16 + 1) + (1 + 13 + 1) + (1 + 6 + 1));
    // Each line is prompted with its number.
    EXPECT_EQ(printed(), (Lines{"  1. display \"in foo\"", "  2.     x    y  \"a   b\"  z  ", "  3. ending",
                                "  4. end more"}));
}

TEST_F(Programs, DefineWordIsOptionalAndImmediateEndStoresNothing) {
    EXPECT_EQ(program("bar", {"display 1", "end"}), 0);
    EXPECT_EQ(stored("bar").size(), 1u);
    // The define word may be shortened to "de". An end as the first line is not an error, but no
    // program comes into being.
    EXPECT_EQ(program("de empty", {"end"}), 0);
    EXPECT_EQ(pgmfind("empty", "", kFindBoth), nullptr);
}

TEST_F(Programs, DefinitionErrors) {
    ASSERT_EQ(program("define foo", {"a", "end"}), 0);
    printed();
    // The name is checked before the first prompt, so the queued lines stay unread and the stored
    // program is untouched.
    EXPECT_EQ(program("define foo", {"b", "end"}), 110);
    EXPECT_EQ(printed(), Lines{"foo already defined"});  // nothing is read
    EXPECT_EQ(stored("foo")[0].second, "a");  // the old one stays
    input_lines.clear();

    EXPECT_EQ(program("define"), 198);
    EXPECT_EQ(program("define 1x"), 198);
    printed();

    // Input that ends inside a definition.
    EXPECT_EQ(program("define cut", {"a", "b"}), 612);
    EXPECT_EQ(pgmfind("cut", "", kFindBoth), nullptr);
    EXPECT_EQ(printed().back(), "unexpected end of file");

    // A program with varlist-like words, or a bad option.
    EXPECT_EQ(program("define v x y"), 101);
    EXPECT_EQ(program("define v, nosuch"), 198);
    EXPECT_EQ(printed().back(), "option nosuch not allowed");
    EXPECT_EQ(program("define v using f"), 101);
}

TEST_F(Programs, TooManyLines) {
    // 3501 lines are accepted here. The line put in front below makes 3502, which is refused with
    // 1000 and leaves no program.
    Lines body(3501, "display 1");
    body.push_back("end");
    ASSERT_EQ(program("define ok", body), 0);
    EXPECT_EQ(pgm_nlines(pgmfind("ok", "", 1)), 3501);
    body.insert(body.begin(), "display 0");
    EXPECT_EQ(program("define toomany", body), 1000);
    EXPECT_EQ(pgmfind("toomany", "", kFindBoth), nullptr);
}

TEST_F(Programs, LineRecordsLimit) {
    // 135600 bytes of records: three lines of 50000 do not fit.
    const std::string big(50000, 'x');
    // Three lines need over 150000 bytes and are refused, while two need about 100000 and fit. The
    // second attempt can use the same name because the refused one stored nothing.
    EXPECT_EQ(program("define big", {big, big, big, "end"}), 1000);
    EXPECT_EQ(pgmfind("big", "", kFindBoth), nullptr);
    EXPECT_EQ(program("define big", {big, big, "end"}), 0);
}

TEST_F(Programs, Options) {
    // The class is stored as 0 for none or nclass, 1 for rclass or return, 2 for sclass and 3 for
    // eclass. byable is 1 for onecall, 2 for recall and 3 for recall with noheader. Two classes
    // together are refused, and leading blanks in the properties are dropped.
    struct Case {
        const char* options;
        int rc;
        int rclass, byable, sortpreserve;
        const char* props;
    } cases[] = {
        {"", 0, 0, 0, 0, ""},
        {", rclass", 0, 1, 0, 0, ""},
        {", e", 0, 3, 0, 0, ""},
        {", sclass", 0, 2, 0, 0, ""},
        {", return", 0, 1, 0, 0, ""},
        {", nclass", 0, 0, 0, 0, ""},
        {", rclass eclass", 198, 0, 0, 0, ""},
        {", byable(recall, noheader)", 0, 0, 3, 0, ""},
        {", by(r,hea)", 0, 0, 2, 0, ""},
        {", byable(recall)", 0, 0, 2, 0, ""},
        {", byable(onecall)", 0, 0, 1, 0, ""},
        {", byable(x)", 198, 0, 0, 0, ""},
        {", byable(recall, x)", 198, 0, 0, 0, ""},
        {", sortpreserve", 0, 0, 0, 1, ""},
        {", prop(  svyb swml)", 0, 0, 0, 0, "svyb swml"},
        {", properties(ok 2bad)", 198, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const int rc = program(std::string("define p") + c.options, {"display 1", "end"});
        // A refused option stops the command before the body is used. Lines left in the queue do
        // no harm, since the next program() call replaces the queue.
        EXPECT_EQ(rc, c.rc);
        void* p = pgmfind("p", "", kFindPrograms);
        if (c.rc != 0) {
            EXPECT_EQ(p, nullptr);
            continue;
        }
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(pgmhdr(p)->rclass, c.rclass);
        EXPECT_EQ(pgmhdr(p)->byable, c.byable);
        EXPECT_EQ(pgmhdr(p)->sortpreserve, c.sortpreserve);
        EXPECT_STREQ(pgmhdr(p)->props, c.props);
        EXPECT_EQ(byability("p"), c.byable);
        // The program is removed so that the next round can define the same name; otherwise it
        // would get 110.
        EXPECT_EQ(pgmkill("p"), 1);
    }
    // 9 is the answer for a name that is not defined, which keeps it apart from 0, a program
    // without byable.
    EXPECT_EQ(byability("p"), 9);
    input_lines.clear();
    program("define q, byable(x)");
    EXPECT_EQ(printed().back(), "option byable() incorrectly specified");
}

TEST_F(Programs, PluginWithoutLoaderReportsMissingFile) {
    EXPECT_EQ(program("define pl, plugin using(/nonexistent/pl.plugin)"), 601);
    // A plugin whose file cannot be loaded leaves no entry behind, so the name can be used again.
    EXPECT_EQ(pgmfind("pl", "", kFindBoth), nullptr);
}

TEST_F(Programs, BraceMode) {
    input_lines = {"  display 1", "if y {", "}", "}", "display after"};
    // The last argument is the opening line, which is stored as the first line and counts as depth
    // 1. "if y {" raises the depth to 2, and the two closing braces bring it to 0, where reading
    // stops without an end.
    ASSERT_EQ(pgmdefine("0while", 0, 0, 0, nullptr, "while x {"), 0);
    using P = std::pair<int, std::string>;
    EXPECT_EQ(stored("0while"),
              (std::vector<P>{{0, "while x {"}, {2, "display 1"}, {0, "if y {"}, {0, "}"}, {0, "}"}}));
    EXPECT_EQ(input_lines.size(), 1u);  // the line after the block is not read

    // Braces inside double quotes and compound quotes do not count.
    input_lines = {"display \"}\" `\"}\"'", "}"};
    ASSERT_EQ(pgmdefine("1while", 0, 0, 0, nullptr, "foreach x in a {"), 0);
    // The three lines are the opening one, the display and the closing brace. Had a quoted brace
    // counted, the block would have ended a line early.
    EXPECT_EQ(stored("1while").size(), 3u);

    // The word end does not complete a block that waits for its brace. The input runs out, the
    // call returns 1 and nothing is stored.
    input_lines = {"display 1", "end"};
    EXPECT_EQ(pgmdefine("2while", 0, 0, 0, nullptr, "while 1 {"), 1);
    EXPECT_EQ(pgmfind("2while", "", kFindBoth), nullptr);
}

TEST_F(Programs, ListShowsNameClassAndIndentedLines) {
    ASSERT_EQ(program("define foo, rclass", {"display \"in foo\"", "    local x 1", "end"}), 0);
    printed();
    EXPECT_EQ(program("list foo"), 0);
    // The heading names the class after the program, and the stored indentation of 4 is printed
    // again behind the line number.
    EXPECT_EQ(printed(), (Lines{"", "foo, rclass:", "  1. display \"in foo\"", "  2.     local x 1"}));
    EXPECT_EQ(program("list nosuch"), 111);
    EXPECT_EQ(printed(), Lines{"nosuch not found"});
    EXPECT_EQ(program("list _all extra"), 101);
}

// An ado-file's main program and its subprogram, then a program typed later.
class ProgramsWithAdo : public Programs {
protected:
    void SetUp() override {
        Programs::SetUp();
        // A nonzero load time with a class context of "main" imitates the loading of an ado-file.
        // "sub" then gets "main" as its owner. Both are cleared before "typed" is defined, so that
        // one counts as typed at the console.
        pgmdef.sysldtime = 3;
        std::strcpy(pgmrun.sys_pgmclass, "main");
        ASSERT_EQ(program("define sub", {"display 2", "end"}), 0);
        ASSERT_EQ(program("define main", {"sub", "end"}), 0);
        pgmdef.sysldtime = 0;
        pgmrun.sys_pgmclass[0] = '\0';
        ASSERT_EQ(program("define typed", {"display 3", "end"}), 0);
        printed();
    }
};

TEST_F(ProgramsWithAdo, OwnerAndLookup) {
    void* sub = pgmfind("sub", "main", kFindPrograms);
    ASSERT_NE(sub, nullptr);
    EXPECT_STREQ(pgmhdr(sub)->owner, "main");
    EXPECT_STREQ(pgmhdr(pgmfind("main", "", kFindPrograms))->owner, "");  // owner equal to the name
    // A subprogram is found only in its owner's context; main programs from anywhere.
    EXPECT_EQ(pgmfind("sub", "", kFindPrograms), nullptr);
    EXPECT_EQ(pgmfind("sub", "other", kFindPrograms), nullptr);
    EXPECT_NE(pgmfind("typed", "main", kFindPrograms), nullptr);
    char full[80];
    pgmfullname(sub, full);
    EXPECT_STREQ(full, "main.sub");
    // A main program of the same name as a subprogram may be defined.
    ASSERT_EQ(program("define sub", {"display 4", "end"}), 0);
    // Two programs may share a name if their owners differ. The owner's context finds the
    // subprogram, and a context that has no program of that name falls back to the main one.
    EXPECT_NE(pgmfind("sub", "main", 1), pgmfind("sub", "", 1));
    EXPECT_STREQ(pgmhdr(pgmfind("sub", "main", 1))->owner, "main");
    EXPECT_STREQ(pgmhdr(pgmfind("sub", "zzz", 1))->owner, "");
}

TEST_F(ProgramsWithAdo, ListAllGroupsSubprogramsUnderTheirMain) {
    EXPECT_EQ(program("list"), 0);
    // The latest main program comes first. "sub" was defined before "main" but is still listed
    // after it, under its full name.
    EXPECT_EQ(printed(), (Lines{"", "typed:", "  1. display 3", "", "main:", "  1. sub", "", "main.sub:",
                                "  1. display 2"}));
    EXPECT_EQ(program("list main.sub"), 0);
    EXPECT_EQ(printed(), (Lines{"", "main.sub:", "  1. display 2"}));
}

TEST_F(ProgramsWithAdo, Dir) {
    EXPECT_EQ(program("dir"), 0);
    // The sizes are asked from the store because they include the program header, so the expected
    // text follows a change of that structure.
    const auto size = [](const char* n, const char* o) { return static_cast<int>(dm_used(pgmfind(n, o, 1))); };
    char l1[80], l2[80], l3[80], tot[80];
    std::snprintf(l1, sizeof l1, "      %8d  typed", size("typed", ""));
    std::snprintf(l2, sizeof l2, "  ado %8d  main", size("main", ""));
    std::snprintf(l3, sizeof l3, "  ado %8d  main.sub", size("sub", "main"));
    // The total is the sum of the three rows, printed in the same column.
    std::snprintf(tot, sizeof tot, "      %8d", size("typed", "") + size("main", "") + size("sub", "main"));
    EXPECT_EQ(printed(), (Lines{l1, l2, l3, "      --------", tot}));
    EXPECT_EQ(program("dir x"), 101);
}

TEST_F(ProgramsWithAdo, Drop) {
    EXPECT_EQ(program("drop main.sub"), 198);
    EXPECT_EQ(printed(), Lines{"subprograms not allowed:  main.sub"});
    EXPECT_EQ(program("drop"), 100);
    EXPECT_EQ(program("drop nosuch"), 111);
    EXPECT_EQ(printed().back(), "nosuch not found");
    // Nothing is dropped when one name of the list is wrong.
    EXPECT_EQ(program("drop typed nosuch"), 111);
    EXPECT_NE(pgmfind("typed", "", 1), nullptr);

    // A running program stays.
    pgmhdr(pgmfind("main", "", 1))->inuse = 1;
    // The command returns 0 even though the program in use was kept, so the return code does not
    // tell whether it is gone.
    EXPECT_EQ(program("drop main"), 0);
    EXPECT_NE(pgmfind("main", "", 1), nullptr);
    pgmhdr(pgmfind("main", "", 1))->inuse = 0;
    // Dropping a main program drops its subprograms.
    EXPECT_EQ(program("drop main"), 0);
    EXPECT_EQ(pgmfind("main", "", kFindBoth), nullptr);
    EXPECT_EQ(pgmfind("sub", "main", kFindBoth), nullptr);
    EXPECT_NE(pgmfind("typed", "", 1), nullptr);
}

TEST_F(ProgramsWithAdo, KovaFunctionsOfTheAdoFileAreListedAndDropped) {
    mo_init();
    std::strcpy(pgmrun.sys_pgmclass, "main");
    // The class context decides who owns a function: made under "main" it is private to that
    // program, and with the context cleared the same name makes a global one.
    mobjdf* priv = m_mkfcn(1, "helper", 5, 0, 0, nullptr);
    pgmrun.sys_pgmclass[0] = '\0';
    mobjdf* global = m_mkfcn(1, "helper", 3, 0, 0, nullptr);
    ASSERT_NE(priv, nullptr);
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(program("dir"), 0);
    const Lines out = printed();
    const auto at = std::find(out.begin(), out.end(), std::string(" kova       20  main.helper()"));
    ASSERT_NE(at, out.end());
    ASSERT_NE(at, out.begin());
    // The iterator is known not to be at the beginning, so the row before it exists. Only its two
    // ends are compared, as the size in between may vary.
    const std::string& owner = *(at - 1);  // right after its main program
    EXPECT_EQ(owner.substr(0, 5), "  ado");
    EXPECT_EQ(owner.substr(owner.size() - 6), "  main");
    EXPECT_EQ(program("drop main"), 0);
    // Before the drop this lookup could have met the private function. Finding the global one now
    // shows that the private one is gone and that the lookup falls back.
    EXPECT_EQ(mo_findfcn("helper", "main"), global);  // the private one went with its program
    EXPECT_EQ(mo_findfcn("helper", ""), global);
    // The drop does not touch the global function, so the test frees it itself.
    mo_freefcn(global);
}

TEST_F(ProgramsWithAdo, DropAllAndAllado) {
    // _allado goes by the load time: "main" and "sub" were loaded with 3 and are dropped, "typed"
    // has 0 and stays.
    EXPECT_EQ(program("drop _allado"), 0);
    EXPECT_EQ(pgmfind("main", "", kFindBoth), nullptr);
    EXPECT_EQ(pgmfind("sub", "main", kFindBoth), nullptr);
    EXPECT_NE(pgmfind("typed", "", 1), nullptr);
    EXPECT_EQ(program("drop _allado x"), 101);

    ASSERT_EQ(program("define other", {"display 1", "end"}), 0);
    pgmhdr(pgmfind("other", "", 1))->inuse = 1;
    // _all also takes typed programs but leaves one that is in use, again with a return code of 0.
    EXPECT_EQ(program("drop _all"), 0);
    EXPECT_EQ(pgmfind("typed", "", kFindBoth), nullptr);
    EXPECT_NE(pgmfind("other", "", 1), nullptr);  // in use
    pgmhdr(pgmfind("other", "", 1))->inuse = 0;
}

TEST_F(ProgramsWithAdo, DiscardalDropsAdoProgramsNotInUse) {
    // An ado-file that never defined its main program leaves an orphan.
    pgmdef.sysldtime = 4;
    std::strcpy(pgmrun.sys_pgmclass, "bar");
    ASSERT_EQ(program("define baz", {"display 5", "end"}), 0);
    pgmdef.sysldtime = 0;
    pgmrun.sys_pgmclass[0] = '\0';
    discardal();
    // Both the complete program and the orphan "baz", whose main "bar" was never defined, must go,
    // so the sweep cannot rely on reaching subprograms through their main.
    EXPECT_EQ(pgmfind("main", "", kFindBoth), nullptr);
    EXPECT_EQ(pgmfind("baz", "bar", kFindBoth), nullptr);
    EXPECT_NE(pgmfind("typed", "", 1), nullptr);
}

TEST_F(Programs, ClassMemberPrograms) {
    // class.name outside a class file: a member program with the version line first.
    const std::int16_t saved_version = verstate.vernum;
    // The number is set before the definition because the version line is made from it: 1010 gives
    // "10.1". It is put back once the line has been checked.
    verstate.vernum = 1010;
    ASSERT_EQ(program("define shape.area", {"display 1", "end"}), 0);
    void* p = pgmfind("area", "shape", kFindPrograms);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(pgmhdr(p)->clspgm, 1);
    int len = 0;
    const char* first = pgm_line(p, 0, &len);
    // The added line carries an indentation of 8 like any stored line, and it makes the count
    // below 2 for a body of one line.
    EXPECT_EQ(first[0], 8);
    EXPECT_STREQ(first + 1, "version 10.1");
    verstate.vernum = saved_version;
    EXPECT_EQ(pgm_nlines(p), 2);
    EXPECT_STREQ(pgmrun.sys_pgmclass, "");  // the context is put back
    EXPECT_EQ(pgmdef.reading_cls_pgm, 0);
    int found = 0;
    EXPECT_EQ(cls_pgmfind("area", "shape", &found), p);
    // The flag tells whether the member was found, and a miss must set it back to 0 after the hit
    // before it.
    EXPECT_EQ(found, 1);
    EXPECT_EQ(cls_pgmfind("perimeter", "shape", &found), nullptr);
    EXPECT_EQ(found, 0);

    // While a class file is read, a second definition of a member is skipped.
    pgmdef.reading_cls_pgm = 1;
    std::strcpy(pgmrun.sys_pgmclass, "shape");
    EXPECT_EQ(program("define area", {"display 2", "end", "after"}), 0);
    // The skipped body is still read up to its end, so reading goes on with the right line and
    // "after" is what remains.
    EXPECT_EQ(input_lines, std::deque<std::string>{"after"});
    int n = 0;
    const char* l = pgm_line(pgmfind("area", "shape", 1), 1, &n);
    EXPECT_STREQ(l + 1, "display 1");
    pgmdef.reading_cls_pgm = 0;
    pgmrun.sys_pgmclass[0] = '\0';
}

}  // namespace
}  // namespace talvo
