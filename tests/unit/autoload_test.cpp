// The ado path and the autoloader's bookkeeping: path elements (plain,
// quoted, compound-quoted, too long), the search with codewords and letter
// subdirectories, the length of S_ADO that is read, plug-in search without
// codeword shadowing, the saved state of a load, and eviction of the least
// recently used ado-files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/autoload.h"
#include "engine/core/cmdloop.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/programs.h"
#include "engine/core/sysdirs.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/net/path_suffix.h"
#include "engine/net/sysdir.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;

// Elements of a path as extr reads them; "<end>" when it stops early.
std::vector<std::string> elements(const char* path, std::size_t extlen) {
    std::vector<std::string> out;
    char el[kSysdirSize];
    const char* p = path;
    while ((p = extr(p, extlen, el)) != nullptr) out.push_back(el);
    return out;
}

TEST(AutoloadPath, Elements) {
    using V = std::vector<std::string>;
    struct Case {
        const char* path;
        V want;
    } cases[] = {
        {"a;b", V{"a", "b"}},
        {"  a ; b", V{"a ", "b"}},  // blanks before an element skipped, after it kept
        {"a;;b", V{"a", "", "b"}},
        {"a;", V{"a"}},
        {"", V{}},
        {"\"my dir;x\";b", V{"my dir;x", "b"}},
        {"`\"a \"b\" `\"c\"' d\"';e", V{"a \"b\" `\"c\"' d", "e"}},
        {"\"unclosed", V{"unclosed"}},
    };
    for (const auto& c : cases) EXPECT_EQ(elements(c.path, 3), c.want) << c.path;
}

TEST(AutoloadPath, ElementTooLongEndsTheSearch) {
    const std::string ok(kAdoElementMax - 3, 'x');
    const std::string longer(kAdoElementMax - 2, 'y');
    EXPECT_EQ(elements((ok + ";b").c_str(), 3), (std::vector<std::string>{ok, "b"}));
    EXPECT_EQ(elements(("a;" + longer + ";b").c_str(), 3), std::vector<std::string>{"a"});
    // The same element passes with a shorter extension.
    EXPECT_EQ(elements(longer.c_str(), 2), std::vector<std::string>{longer});
}

TEST(AutoloadPath, MapDirNameAndSubdir) {
    char saved[kSysdirSize];
    std::strcpy(saved, sysdirs.sysdir_personal);
    std::strcpy(sysdirs.sysdir_personal, "/p/ado/personal/");
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"PERSONAL", "/p/ado/personal/"}, {"personal", "personal/"}, {"dir", "dir/"},
        {"dir/", "dir/"},                 {"", ""},                  {"PERSONAL/", "PERSONAL/"},
    };
    for (const auto& c : cases) {
        char buf[kSysdirSize];
        std::strcpy(buf, c.in);
        mapdirname(buf);
        EXPECT_STREQ(buf, c.out) << c.in;
    }
    std::strcpy(sysdirs.sysdir_personal, saved);

    char sub[8];
    pathgetadosubdir("foo.ado", sub);
    EXPECT_STREQ(sub, "f");
    pathgetadosubdir("s2color.style", sub);
    EXPECT_STREQ(sub, "style");
    pathgetadosubdir("_x.class", sub);
    EXPECT_STREQ(sub, "_");
}

// A scratch directory as the working directory, with S_ADO set per test.
class AutoloadSearch : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/talvo_autoload_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldcwd_ = cwd;
        ASSERT_EQ(chdir(root_.c_str()), 0);
        std::strcpy(saved_updates_, sysdirs.sysdir_updates);
        std::strcpy(saved_personal_, sysdirs.sysdir_personal);
        dminit();
    }
    void TearDown() override {
        dmshutdown();
        std::strcpy(sysdirs.sysdir_updates, saved_updates_);
        std::strcpy(sysdirs.sysdir_personal, saved_personal_);
        EXPECT_EQ(chdir(oldcwd_.c_str()), 0);
        fs::remove_all(root_);
    }
    std::string touch(const std::string& rel) {
        const fs::path p = fs::path(root_) / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "*\n";
        return p.string();
    }
    void set_path(const std::string& ado) { ASSERT_EQ(macresave("S_ADO", ado.c_str()), 0); }
    std::string search(const char* name, const char* ext, int n = 1) {
        char path[kAdoPathBuf];
        return srchado(name, ext, n, path) ? std::string(path) : std::string("<none>");
    }

    std::string root_, oldcwd_;
    char saved_updates_[kSysdirSize], saved_personal_[kSysdirSize];
};

TEST_F(AutoloadSearch, DirectoryThenLetterSubdirectoryInPathOrder) {
    const std::string inf = touch("d1/f/foo.ado");
    set_path("d1;d2");
    EXPECT_EQ(search("foo", "ado"), "d1/f/foo.ado");  // only in the letter subdirectory
    touch("d1/foo.ado");
    touch("d2/foo.ado");
    EXPECT_EQ(search("foo", "ado"), "d1/foo.ado");
    EXPECT_EQ(search("foo", "ado", 2), "d1/f/foo.ado");
    EXPECT_EQ(search("foo", "ado", 3), "d2/foo.ado");
    EXPECT_EQ(search("foo", "ado", 4), "<none>");
    EXPECT_EQ(search("foo", "class"), "<none>");
    EXPECT_EQ(search("foo.ado", nullptr), "d1/foo.ado");
    set_path("");
    EXPECT_EQ(search("foo", "ado"), "<none>");
}

TEST_F(AutoloadSearch, QuotedAndCodewordElements) {
    touch("my dir;2/g/gee.ado");
    touch("pers/h.ado");
    std::snprintf(sysdirs.sysdir_personal, kSysdirSize, "%s/pers/", root_.c_str());
    set_path("nowhere; \"my dir;2\"");
    EXPECT_EQ(search("gee", "ado"), "my dir;2/g/gee.ado");
    set_path("`\"my dir;2\"';PERSONAL");
    EXPECT_EQ(search("gee", "ado"), "my dir;2/g/gee.ado");
    EXPECT_EQ(search("h", "ado"), root_ + "/pers/h.ado");
}

TEST_F(AutoloadSearch, OnlyTheFirstPartOfSadoIsRead) {
    touch("d/foo.ado");
    // 5399 characters are read: an element that starts there is cut.
    std::string pad(kAdoPathMax - 2, ';');
    set_path(pad + ";d");
    EXPECT_EQ(search("foo", "ado"), "d/foo.ado");
    set_path(pad + "; d");
    EXPECT_EQ(search("foo", "ado"), "<none>");
}

TEST_F(AutoloadSearch, TwoExtensionsCountOnceperDirectory) {
    touch("a/x.hlp");
    touch("a/x.tvhlp");
    touch("b/x/x.hlp");
    set_path("a;b");
    char path[kAdoPathBuf];
    ASSERT_EQ(srchado2("x", "tvhlp", "hlp", 1, path), 1);
    EXPECT_STREQ(path, "a/x.tvhlp");
    ASSERT_EQ(srchado2("x", "tvhlp", "hlp", 2, path), 1);
    EXPECT_STREQ(path, "b/x/x.hlp");
    EXPECT_EQ(srchado2("x", "tvhlp", "hlp", 3, path), 0);
}

TEST_F(AutoloadSearch, PluginSearchMapsCodewords) {
    // A directory in the working directory named like a codeword does not
    // shadow the installed plug-in.
    touch("UPDATES/p.plugin");
    touch("inst/p/p.plugin");
    std::snprintf(sysdirs.sysdir_updates, kSysdirSize, "%s/inst/", root_.c_str());
    set_path("UPDATES");
    ASSERT_EQ(srchplugin("p", "plugin"), 1);
    EXPECT_EQ(std::string(usingfile.filesp), root_ + "/inst/p/p.plugin");
    EXPECT_EQ(srchplugin("q", "plugin"), 0);
}

TEST_F(AutoloadSearch, RealFileNotRo) {
    const std::string f = touch("w.txt");
    EXPECT_EQ(realfilenotro(f.c_str()), 1);
    EXPECT_EQ(realfilenotro((root_ + "/none").c_str()), 0);
    EXPECT_EQ(realfilenotro(root_.c_str()), 0);  // a directory
}

// The saved state of a load and eviction.
class AutoloadState : public ::testing::Test {
protected:
    void SetUp() override {
        saved_console_ = curcmd.console;
        saved_conslen_ = curcmd.conslen;
        curcmd.conslen = 33 * 5000 + 216;
        line_.assign(static_cast<std::size_t>(curcmd.conslen), '\0');
        curcmd.console = line_.data();
        dminit();
        adoload.adosize = 10;  // the smallest setting
        pgmdef.sysldtime = 0;
        pgmdef.reading_cls_pgm = 0;
        pgmrun.sys_pgmclass[0] = '\0';
        adoload.allvl = 0;
    }
    void TearDown() override {
        dmshutdown();
        adoload.adosize = 1000;
        pgmdef.sysldtime = 0;
        pgmdef.reading_cls_pgm = 0;
        pgmrun.sys_pgmclass[0] = '\0';
        curcmd.console = saved_console_;
        curcmd.conslen = saved_conslen_;
    }
    // Defines an ado program of one line of the given length, owned by
    // owner, stamped and last used at the current clock.
    void define(const char* name, std::size_t bytes, const char* owner = "") {
        std::strcpy(pgmrun.sys_pgmclass, owner);
        const std::string text(bytes, 'x');
        ASSERT_EQ(pgmdefine(name, 0, 0, 0, nullptr, text.c_str()), 0);
        pgmrun.sys_pgmclass[0] = '\0';
    }
    // Loads a file: the state is saved, the file's programs defined, the
    // state put back.
    void load(const char* word, std::int32_t clock, std::size_t bytes) {
        cmdloop.sysclock = clock;
        std::strcpy(curcmd.cmd, word);
        std::strcpy(curcmd.console, word);
        settok(curcmd.console);
        gettok(prsestd);
        ASSERT_EQ(alprolog(0, 0), 1);
        define(word, bytes, word);
        ASSERT_EQ(alepilog(0), 1);
    }
    static bool has(const char* name) { return pgmfind(name, "", kFindPrograms) != nullptr; }

    std::string line_;
    char* saved_console_ = nullptr;
    int saved_conslen_ = 0;
};

TEST_F(AutoloadState, PrologSetsUpTheFileAndEpilogPutsItBack) {
    pgmdef.sysldtime = 7;
    cmdloop.sysclock = 40;
    std::strcpy(pgmrun.sys_pgmclass, "outer");
    std::strcpy(curcmd.cmd, "foo");
    std::strcpy(curcmd.console, "foo a \"b c\"");
    settok(curcmd.console);
    gettok(prsestd);
    std::strcpy(usingfile.filesp, "d/f/foo.ado");
    ASSERT_EQ(alprolog(2, 1), 1);
    EXPECT_STREQ(curcmd.console, "\"d/f/foo.ado\"");
    EXPECT_EQ(wheretok(), curcmd.console);
    EXPECT_STREQ(pgmrun.sys_pgmclass, "foo");
    EXPECT_EQ(pgmdef.sysldtime, 40);
    EXPECT_EQ(pgmdef.reading_cls_pgm, 1);
    int len = 0;
    ASSERT_NE(dmfind("2", kDmAdoState, &len), nullptr);
    EXPECT_EQ(len, static_cast<int>(std::strlen("foo a \"b c\"")) + 11);

    std::strcpy(curcmd.cmd, "other");
    std::strcpy(curcmd.console, "something else");
    ASSERT_EQ(alepilog(2), 1);
    EXPECT_STREQ(curcmd.console, "foo a \"b c\"");
    EXPECT_STREQ(gettok(prsestd), "a");  // the tokenizer stands after the word again
    EXPECT_STREQ(curcmd.cmd, "foo");
    EXPECT_STREQ(pgmrun.sys_pgmclass, "outer");
    EXPECT_EQ(pgmdef.sysldtime, 7);
    EXPECT_EQ(pgmdef.reading_cls_pgm, 0);
    EXPECT_EQ(dmfind0("2", kDmAdoState), nullptr);

    // No saved state.
    EXPECT_EQ(alepilog(2), 0);
    EXPECT_EQ(pgmdef.sysldtime, 0);
}

TEST_F(AutoloadState, ProgramsDefinedWhileLoadingCarryTheStamp) {
    load("foo", 12, 10);
    void* p = pgmfind("foo", "", kFindPrograms);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(pgmhdr(p)->ldtime, 12);
    EXPECT_STREQ(pgmhdr(p)->owner, "");
    EXPECT_EQ(pgmdef.sysldtime, 0);
}

TEST_F(AutoloadState, SecondLoadEvictsTheFirstButNeverItself) {
    load("first", 10, 6000);
    EXPECT_TRUE(has("first"));
    load("second", 20, 6000);
    EXPECT_FALSE(has("first"));
    EXPECT_TRUE(has("second"));
    // One file alone above the limit stays when it is the one just loaded.
    load("huge", 30, 20000);
    EXPECT_FALSE(has("second"));
    EXPECT_TRUE(has("huge"));
}

TEST_F(AutoloadState, EvictionPicksLeastRecentlyUsedAndSparesRunning) {
    cmdloop.sysclock = 100;
    pgmdef.sysldtime = 1;
    define("a", 4000);
    pgmdef.sysldtime = 2;
    define("b", 4000);
    define("bsub", 500, "b");
    pgmdef.sysldtime = 3;
    define("c", 4000);
    pgmdef.sysldtime = 0;
    define("typed", 20000);  // not from an ado-file: neither counted nor dropped
    pgmhdr(pgmfind("a", "", 1))->lastuse = 50;
    pgmhdr(pgmfind("b", "", 1))->lastuse = 40;
    pgmhdr(pgmfind("c", "", 1))->lastuse = 60;
    pgmhdr(pgmfind("b", "", 1))->inuse = 1;
    rmoldal(3);
    // b is least recently used but running; a goes, then the total is below
    // the limit.
    EXPECT_FALSE(has("a"));
    EXPECT_TRUE(has("b"));
    EXPECT_NE(pgmfind("bsub", "b", 1), nullptr);
    EXPECT_TRUE(has("c"));
    EXPECT_TRUE(has("typed"));
    // With the limit lower still, everything goes but the spared stamp.
    pgmhdr(pgmfind("b", "", 1))->inuse = 0;
    adoload.adosize = 1;
    rmoldal(3);
    EXPECT_FALSE(has("b"));
    EXPECT_EQ(pgmfind("bsub", "b", 1), nullptr);
    EXPECT_TRUE(has("c"));
}

TEST_F(AutoloadState, ClassFileIsEvictedAsOneGroup) {
    cmdloop.sysclock = 100;
    pgmdef.sysldtime = 1;
    pgmdef.reading_cls_pgm = 1;
    define("shape", 4000);
    define("area", 4000, "shape");
    pgmdef.reading_cls_pgm = 0;
    pgmdef.sysldtime = 2;
    define("plain", 4000);
    pgmhdr(pgmfind("shape", "", 1))->lastuse = 10;
    pgmhdr(pgmfind("area", "shape", 1))->lastuse = 90;  // the group is as recent as its newest member
    pgmhdr(pgmfind("plain", "", 1))->lastuse = 50;
    rmoldal(0);
    EXPECT_FALSE(has("plain"));
    EXPECT_TRUE(has("shape"));
    EXPECT_NE(pgmfind("area", "shape", 1), nullptr);
    // A member in use keeps the whole group.
    pgmdef.sysldtime = 3;
    define("more", 6000);
    pgmdef.sysldtime = 0;
    pgmhdr(pgmfind("more", "", 1))->lastuse = 95;
    pgmhdr(pgmfind("area", "shape", 1))->inuse = 1;
    rmoldal(0);
    EXPECT_TRUE(has("shape"));
    EXPECT_FALSE(has("more"));
    pgmhdr(pgmfind("area", "shape", 1))->inuse = 0;
}

}  // namespace
}  // namespace talvo
