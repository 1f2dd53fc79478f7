// The log and cmdlog commands run as command lines: the files they write
// (text and markup), the message blocks, pausing and resuming, named logs,
// r(), the error cases, and the command log's choice of lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/lang/scratch_pool.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/logs.h"
#include "engine/output/output.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

class Logs : public outtest::StreamTest {
protected:
    void SetUp() override {
        StreamTest::SetUp();
        saved_cur_ = tmlstreams.tml_cur;
        saved_res_ = tmlstreams.tml_reswin;
        tmlstreams.tml_cur = tmlstreams.tml_reswin = s;
        outlevs.s_outlev = 0;
        outlevs.c_outlev = 0;
        saved_vernum_ = verstate.vernum;
        con_.install();
        verstate.vernum = 1010;
        cmdloop.procflg = 1;
        char dir[] = "/tmp/talvo_logsXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        dminit();
        reset_builtin_bindings();
        builtin_binder b;
        register_builtins_logs(b);
    }
    void TearDown() override {
        if (logs.log_m.fd != 0) log_logclose(&logs.log_m, 1);
        if (logs.cmdlog_fd != 0) cmdlog_logclose(1);
        logs.talvo_log_default = 2;
        reset_builtin_bindings();
        dmshutdown();
        qfree_allocchar();
        std::filesystem::remove_all(dir_);
        con_.restore();
        verstate.vernum = saved_vernum_;
        tmlstreams.tml_cur = saved_cur_;
        tmlstreams.tml_reswin = saved_res_;
        StreamTest::TearDown();
    }

    int run(const std::string& line) {
        std::memcpy(curcmd.console, line.c_str(), line.size() + 1);
        settok(curcmd.console);
        stccpy(curcmd.cmd, gettok(prsestd), sizeof curcmd.cmd);
        return selreq();
    }
    // Lines shown since the last call.
    std::vector<std::string> shown() {
        tmlflush(s);
        auto out = r.lines();
        r.calls.clear();
        return out;
    }
    std::string joined() {
        std::string out;
        for (const auto& l : shown()) out += l + "\n";
        return out;
    }
    std::string path(const char* name) const { return dir_ + "/" + name; }
    static std::vector<std::string> file_lines(const std::string& p) {
        std::ifstream in(p);
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    static std::string rval(const char* name) {
        if (retval_find(name) == kFoundNothing) return "<unset>";
        const char* p = retval_get_strptr();
        return p ? p : "<not text>";
    }

    std::string dir_;
    testsup::console_line con_;
    tmldf* saved_cur_ = nullptr;
    tmldf* saved_res_ = nullptr;
    std::int16_t saved_vernum_ = 0;
};

bool is_rule(const std::string& l) { return !l.empty() && l.find_first_not_of('-') == std::string::npos; }

const std::regex when_re(R"([ 123][0-9] [A-Z][a-z][a-z] [0-9]{4}, [0-9]{2}:[0-9]{2}:[0-9]{2})");

TEST_F(Logs, TextLogFileAndBlocks) {
    const std::string p = path("t1.log");
    std::ofstream(p) << "old content\n";
    ASSERT_EQ(run("log using " + p + ", replace"), 0);
    EXPECT_EQ(rval("type"), "text");
    EXPECT_EQ(rval("status"), "on");
    EXPECT_EQ(rval("filename"), p);
    auto lines = shown();
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_TRUE(is_rule(lines[0]));
    EXPECT_EQ(lines[1], "       log:  " + p);
    EXPECT_EQ(lines[2], "  log type:  text");
    EXPECT_EQ(lines[3].substr(0, 13), " opened on:  ");
    EXPECT_TRUE(std::regex_match(lines[3].substr(13), when_re)) << lines[3];
    outlevs.c_outlev = 0;
    spout21("hi\n");
    shown();
    ASSERT_EQ(run("log"), 0);
    EXPECT_EQ(joined(), "       log:  " + p + ", on\n  log type:  text\n");
    ASSERT_EQ(run("log close"), 0);
    EXPECT_EQ(rval("filename"), "<unset>") << "a closed log sets no r()";
    lines = shown();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(std::regex_match(lines[2].substr(13), when_re)) << lines[2];
    EXPECT_EQ(lines[2].substr(0, 13), " closed on:  ");
    EXPECT_TRUE(is_rule(lines[3]));

    const auto file = file_lines(p);
    ASSERT_EQ(file.size(), 11u);
    EXPECT_TRUE(is_rule(file[0]));
    EXPECT_EQ(file[1], "       log:  " + p);
    EXPECT_EQ(file[2], "  log type:  text");
    EXPECT_EQ(file[3].substr(0, 13), " opened on:  ");
    EXPECT_EQ(file[4], "hi");
    EXPECT_EQ(file[5], "       log:  " + p + ", on") << "the query block is logged too";
    EXPECT_EQ(file[7], "       log:  " + p);
    EXPECT_EQ(file[9].substr(0, 13), " closed on:  ");
    EXPECT_TRUE(is_rule(file[10])) << "the closing rule is the last thing in the log";
    EXPECT_FALSE(std::filesystem::exists(path("t1.tmcl")));
}

// The type of a new log: the options, then the file's extension when no
// option gave it, then the default type.
TEST_F(Logs, TypeFromOptionsExtensionAndDefault) {
    const struct {
        int deflt;
        const char* args;
        const char* file;
        const char* type;
    } cases[] = {
        {2, "a", "a.tmcl", "tmcl"},
        {1, "b", "b.log", "text"},
        {2, "c.log", "c.log", "text"},         // the extension beats the default
        {1, "d.tmcl", "d.tmcl", "tmcl"},
        {2, "e.TMCL", "e.TMCL", "tmcl"},
        {2, "f.tmcl, text", "f.tmcl", "text"}, // an option beats the extension
        {2, "g, t", "g.log", "text"},          // "t" is text first under a markup default
        {1, "h, t", "h.tmcl", "tmcl"},         // ... and tmcl first under a text default
        {2, "i, notext", "i.tmcl", "tmcl"},
        {2, "j.txt", "j.txt", "tmcl"},
    };
    for (const auto& c : cases) {
        logs.talvo_log_default = c.deflt;
        ASSERT_EQ(run("log using " + path("") + c.args), 0) << c.args;
        EXPECT_EQ(rval("type"), c.type) << c.args;
        EXPECT_EQ(rval("filename"), path(c.file)) << c.args;
        ASSERT_EQ(run("log close"), 0);
        if (std::string(c.type) == "tmcl") {
            const auto file = file_lines(path(c.file));
            ASSERT_FALSE(file.empty());
            EXPECT_EQ(file[0], "{tmcl}") << c.args;
        }
    }
    shown();
}

TEST_F(Logs, ErrorsChangeNothing) {
    ASSERT_EQ(run("log using " + path("open.log")), 0);
    shown();
    const struct {
        std::string line;
        int rc;
        std::string out;
    } cases[] = {
        {"log using " + path("x.log"), 604, "log file already open\n"},
        {"log using " + path("open.log") + ", name(other)", 602, ""},  // exists, no replace
        {"log frob", 198, "frob invalid\n"},
        {"log tr", 198, "invalid syntax\n"},  // translate without a file name
        {"log o", 198, "o invalid\n"},
        {"log close nosuch", 111, "log nosuch not found\n"},
        {"log query nosuch", 111, "log nosuch not found\n"},
        {"log close 1bad", 198, ""},
        {"log using " + path("y.log") + ", name(1bad)", 198, ""},
        {"log using " + path("y.log") + ", name(" + std::string(33, 'n') + ")", 198, ""},
        {"log using " + path("y.log") + ", bogus", 198, ""},
        {"log using " + path("y.log") + " if 1", 101, ""},
        {"log off extra words", 111, "log extra not found\n"},
        {"cmdlog close", 607, "no cmdlog file open\n"},
        {"cmdlog off", 607, "no cmdlog file open\n"},
        {"cmdlog query x", 198, "invalid syntax\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.line), c.rc) << c.line;
        const std::string out = joined();
        if (!c.out.empty()) {
            EXPECT_EQ(out, c.out) << c.line;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(path("x.log")));
    EXPECT_FALSE(std::filesystem::exists(path("y.log")));
    EXPECT_EQ(logs.log_m.on, 1);
    EXPECT_EQ(run("log close"), 0);
    EXPECT_EQ(run("log close"), 606);
    EXPECT_EQ(run("log off"), 606);
    EXPECT_NE(joined().find("no log file open\nno log file open\n"), std::string::npos);
}

TEST_F(Logs, OffAndOnTwice) {
    const std::string p = path("p.log");
    ASSERT_EQ(run("log using " + p), 0);
    shown();
    outlevs.c_outlev = 0;
    ASSERT_EQ(run("log of"), 0);
    auto lines = shown();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].substr(0, 13), " paused on:  ");
    EXPECT_EQ(rval("status"), "off");
    spout21("not logged\n");
    shown();
    ASSERT_EQ(run("log off"), 0);
    EXPECT_EQ(joined(), "(log already off)\n") << "no second paused block";
    ASSERT_EQ(run("log on"), 0);
    lines = shown();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(is_rule(lines[0]));
    EXPECT_EQ(lines[3].substr(0, 13), "resumed on:  ");
    ASSERT_EQ(run("log on"), 0);
    EXPECT_EQ(joined(), "(log already on)\n");
    ASSERT_EQ(run("log c"), 0);
    EXPECT_EQ(logs.log_m.fd, 0);
    const auto file = file_lines(p);
    for (const auto& l : file) EXPECT_NE(l, "not logged");
    int paused = 0, resumed = 0;
    for (const auto& l : file) {
        paused += l.rfind(" paused on:", 0) == 0;
        resumed += l.rfind("resumed on:", 0) == 0;
    }
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(resumed, 1);
    shown();
}

TEST_F(Logs, NamedLogsBesideTheMainLog) {
    ASSERT_EQ(run("log using " + path("main.log")), 0);
    ASSERT_EQ(run("log using " + path("one") + ", name(first) text"), 0);
    ASSERT_EQ(run("log using " + path("two") + ", name( second )"), 0);
    EXPECT_EQ(rval("type"), "tmcl");
    EXPECT_EQ(run("log using " + path("three") + ", name(first)"), 604);
    shown();
    outlevs.c_outlev = 0;
    spout21("to all\n");
    ASSERT_EQ(run("log off first"), 0);
    spout21("not to first\n");
    shown();
    ASSERT_EQ(run("log query first"), 0);
    EXPECT_EQ(joined(), "       log:  " + path("one.log") + ", off\n  log type:  text\n");
    EXPECT_EQ(rval("status"), "off");
    ASSERT_EQ(run("log close first"), 0);
    EXPECT_EQ(run("log query first"), 111);
    EXPECT_EQ(run("log close second"), 0);
    EXPECT_EQ(run("log close second"), 111);
    EXPECT_NE(logs.log_m.fd, 0) << "the main log stays open";
    ASSERT_EQ(run("log close"), 0);
    std::string one;
    for (const auto& l : file_lines(path("one.log"))) one += l + "\n";
    EXPECT_NE(one.find("to all\n"), std::string::npos);
    EXPECT_EQ(one.find("not to first"), std::string::npos);
    std::string two;
    for (const auto& l : file_lines(path("two.tmcl"))) two += l + "\n";
    EXPECT_NE(two.find("not to first"), std::string::npos);
    shown();
}

TEST_F(Logs, RefusedByTheStream) {
    s->logrefuse = 1;
    EXPECT_EQ(run("log using " + path("r.log")), 603);
    EXPECT_EQ(joined(), "tmcl refused log request -- log not opened\n");
    EXPECT_EQ(logs.log_m.fd, 0);
    s->logrefuse = 0;
    EXPECT_EQ(run("log using " + path("r.log") + ", replace"), 0) << "nothing was left open";
    shown();
}

TEST_F(Logs, CommandLog) {
    const std::string p = path("c.txt");
    ASSERT_EQ(run("cmdlog"), 0);
    EXPECT_EQ(joined(), "    cmdlog:  (closed)\n");
    ASSERT_EQ(run("cmdlog using " + path("c")), 0);
    EXPECT_EQ(joined(), "(cmdlog " + p + " opened)\n");
    EXPECT_EQ(rval("type"), "text");
    EXPECT_EQ(run("cmdlog using " + path("d")), 604);
    EXPECT_EQ(joined(), "log file already open\n");
    outlevs.c_outlev = 4;
    cmdlog_write("display 1");
    cmdlog_write("  cmdlog close");
    cmdlog_write("cmdlog");
    cmdlog_write("cmdlogx");
    ASSERT_EQ(run("cmdlog off"), 0);
    EXPECT_EQ(joined(), "(cmdlog " + p + " paused)\n");
    cmdlog_write("while off");
    ASSERT_EQ(run("cmdlog off"), 0);
    EXPECT_EQ(joined(), "(cmdlog already off)\n");
    ASSERT_EQ(run("cmdlog query"), 0);
    EXPECT_EQ(joined(), "    cmdlog:  " + p + ", off\n");
    ASSERT_EQ(run("cmdlog on"), 0);
    EXPECT_EQ(joined(), "(cmdlog " + p + " resumed)\n");
    outlevs.s_outlev = 5;  // the line is below the suppression threshold
    outlevs.c_outlev = 4;
    cmdlog_write("suppressed");
    outlevs.s_outlev = 0;
    outlevs.c_outlev = 4;
    cmdlog_write("set x 1");
    ASSERT_EQ(run("cmdlog close"), 0);
    EXPECT_EQ(joined(), "(cmdlog " + p + " closed)\n");
    EXPECT_EQ(file_lines(p), (std::vector<std::string>{"display 1", "cmdlogx", "set x 1"}));
}

TEST_F(Logs, OldVersionsAndTheCommandLog) {
    verstate.vernum = 600;
    ASSERT_EQ(run("log using " + path("old") + ", noproc"), 0);
    EXPECT_NE(logs.cmdlog_fd, 0) << "noproc makes it a command log";
    EXPECT_EQ(logs.log_m.fd, 0);
    ASSERT_EQ(run("log close"), 0) << "log close reaches the command log";
    EXPECT_EQ(logs.cmdlog_fd, 0);
    EXPECT_TRUE(std::filesystem::exists(path("old.txt")));
    verstate.vernum = 1010;
    EXPECT_EQ(run("log using " + path("new") + ", noproc"), 198);
    shown();
}

}  // namespace
}  // namespace talvo
