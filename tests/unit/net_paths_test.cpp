// The path routines, the text stream, the directory lock and probe, the
// directory lister, renaming by linking, checksums and base64: the edge
// cases their callers (package installation, updates, downloads) rely on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/base/workdir.h"
#include "engine/net/cksum.h"
#include "engine/net/fileops.h"
#include "engine/net/path_suffix.h"
#include "engine/net/pathjoin.h"
#include "engine/net/proxy.h"
#include "engine/net/stsio.h"
#include "engine/net/sysdir.h"
#include "engine/net/tv_dir.h"
#include "engine/net/webget.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;

// Checks the path routines on plain character buffers, then the file operations in a scratch
// directory. The path tests are mostly tables: each row goes through one routine, and its input is
// printed when the result differs. The NetFiles tests prepare input with spit, call the routine
// and read the effect back with slurp or a stream, checking the status code as well as what is
// left on disk. The expected directory listing and checksums come from the system's find and
// cksum, so those programs must be present.
void spit(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string slurp(const std::string& path) {
    // A file that cannot be opened reads as an empty string, so tests that care whether a file is
    // there ask fs::exists.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(NetPaths, Join) {
    // Each leading ../ takes one component off dir: /a/b/c with ../../x goes to /a/b, then /a, and
    // gives /a/x. When a local directory runs out, the name alone is left, so /a with ../x gives
    // x. Backslashes and colons in rel become slashes, and a null or empty side yields the other
    // side.
    struct Case {
        const char* dir;
        const char* rel;
        const char* out;
    } cases[] = {
        {"", "a/b", "a/b"},
        {nullptr, "a", "a"},
        {"/d", "", "/d"},
        {"/d", nullptr, "/d"},
        {nullptr, nullptr, ""},
        {"/usr/local", "x/y", "/usr/local/x/y"},
        {"/usr/", "x", "/usr/x"},
        {"/usr", "/x", "/usr/x"},
        {"dir", "sub\\f.ado", "dir/sub/f.ado"},
        {"d", "a\\b:c", "d/a/b/c"},
        {"a/b/c", "../x", "a/b/x"},
        {"a/b/c/", "../x", "a/b/x"},
        {"abc", "../x", "x"},
        {"a", "../b", "b"},
        {"/a/b/c", "../../x", "/a/x"},
        {"/a", "../x", "x"},
        {"/a/b", "..", "/a/b/.."},  // ".." alone is a name
        {"/a/b", "../", "/a"},
        {"http://h/d/e", "../f.pkg", "http://h/d/f.pkg"},
        // a web address keeps its scheme, host and port: ".." stops at its root
        {"http://127.0.0.1:8765/", "../x.ado", "http://127.0.0.1:8765/x.ado"},
        {"http://127.0.0.1:8765", "../x.ado", "http://127.0.0.1:8765/x.ado"},
        {"http://h:81/a/", "../../../x", "http://h:81/x"},
        {"http://h:81/a/b", "../x", "http://h:81/a/x"},
        {"http://h:81/", "x:y", "http://h:81/x/y"},
    };
    for (const auto& c : cases) {
        // The # filling leaves no zero byte in the buffer, so a result without its own terminator
        // would show in the comparison.
        std::vector<char> out(64, '#');
        EXPECT_STREQ(pathjoin(out.data(), c.dir, c.rel), c.out)
            << (c.dir ? c.dir : "(null)") << " + " << (c.rel ? c.rel : "(null)");
    }
    // With no output buffer the result is null, and nothing is written.
    EXPECT_EQ(pathjoin(nullptr, "a", "b"), nullptr);
    // A one-character directory writes nothing past the joined text.
    std::vector<char> out(8, '#');
    pathjoin(out.data(), "a", "../b");
    EXPECT_STREQ(out.data(), "b");
    // "b" and its terminator take two of the eight bytes, so six fill characters must remain.
    EXPECT_EQ(std::count(out.begin(), out.end(), '#'), 6);
}

TEST(NetPaths, NamesThatLeaveASite) {
    EXPECT_EQ(urlroot("http://127.0.0.1:8765/a/b"), 21u);
    EXPECT_EQ(urlroot("http://h"), 8u);
    EXPECT_EQ(urlroot("/local/dir"), 0u);
    // Leading ../ parts do not leave a site, because pathjoin stops at its root. A name that
    // brings its own server does: two leading slashes, two backslashes, or a scheme, even when
    // host and port are the same and only http has become https.
    struct Case {
        const char* site;
        const char* name;
        bool leaves;
    } cases[] = {
        {"http://127.0.0.1:8765/", "../x.ado", false},
        {"http://127.0.0.1:8765/a/", "../../b/x.ado", false},
        {"http://127.0.0.1:8765/", "sub/x.ado", false},
        {"http://127.0.0.1:8765/", "/x.ado", false},
        {"http://127.0.0.1:8765/", "//127.0.0.1:1/x.ado", true},
        {"http://127.0.0.1:8765/", "\\\\h\\x.ado", true},
        {"http://127.0.0.1:8765/", "http://127.0.0.1:1/x.ado", true},
        {"http://127.0.0.1:8765/", "https://127.0.0.1:8765/x.ado", true},
        {"/local/site", "//x", false},  // a folder site has no server
    };
    for (const auto& c : cases) EXPECT_EQ(url_leaves_site(c.site, c.name), c.leaves) << c.site << " + " << c.name;
}

TEST(NetPaths, Split) {
    // A trailing slash is dropped before the split, so /a/b/ gives /a and b. A web address with
    // nothing after the host stays whole in dir with an empty file, and the root directory keeps
    // its slash.
    struct Case {
        const char* path;
        const char* dir;
        const char* file;
    } cases[] = {
        {"http://host", "http://host", ""},
        {"http://host/", "http://host", ""},
        {"http://host/dir/", "http://host", "dir"},
        {"http://host/a/b.pkg", "http://host/a", "b.pkg"},
        {"name", "", "name"},
        {"d\\e:f", "d/e", "f"},
        {"/", "/", ""},
        {"/f", "/", "f"},
        {"/a/b/", "/a", "b"},
        {"", "(unchanged)", ""},
    };
    for (const auto& c : cases) {
        // The marker text shows which outputs were written: an empty path sets file to an empty
        // string but leaves dir as it was.
        char dir[64] = "(unchanged)", file[64] = "(unchanged)";
        pathsplit(c.path, dir, file);
        EXPECT_STREQ(dir, c.dir) << c.path;
        EXPECT_STREQ(file, c.file) << c.path;
    }
    char file[16];
    // A null dir means the caller wants only the file part.
    pathsplit("x/y", nullptr, file);
    EXPECT_STREQ(file, "y");
}

TEST(NetPaths, SuffixesAndKinds) {
    // The suffix must be shorter than limit with its dot counted: .abcdefgh has 9 characters and
    // passes at 10, while .abcdefghi has 10 and yields nothing. Only the last dot after the last
    // separator counts.
    struct Case {
        const char* name;
        std::size_t limit;
        const char* suffix;
    } cases[] = {
        {".ado", 10, ""},          // the first character never starts a suffix
        {"dir.d/file", 10, ""},    // a separator comes first
        {"x.scheme", 10, ".scheme"},
        {"a.b.c", 10, ".c"},
        {"x.abcdefghi", 10, ""},   // ten characters with the dot: out of the window
        {"x.abcdefgh", 10, ".abcdefgh"},
        {"a", 10, ""},
        {"c:\\d.e\\f", 10, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(pathgetsuffix(c.name, c.limit), c.suffix) << c.name;

    struct Rm {
        const char* in;
        const char* out;
    } rms[] = {{"a.b.c", "a.b"}, {".ado", ".ado"}, {"d.x/f", "d.x/f"}, {"f.", "f"}, {"x", "x"}};
    for (const auto& r : rms) {
        char buf[32];
        // pathrmsuffix cuts the name in place, so the literal is copied to a writable buffer
        // first. A lone final dot is cut as well.
        std::strcpy(buf, r.in);
        EXPECT_STREQ(pathrmsuffix(buf), r.out) << r.in;
    }
    EXPECT_TRUE(pathisurl("http://h/x"));
    EXPECT_TRUE(pathisurl("svn-x2://h"));
    // A web address needs a scheme name before the "://". One slash after the colon is not enough,
    // which keeps a drive path such as c:\dir out.
    EXPECT_FALSE(pathisurl("://h"));
    EXPECT_FALSE(pathisurl("a:/x"));
    EXPECT_FALSE(pathisurl("c:\\dir"));
    EXPECT_FALSE(pathisurl(nullptr));
    EXPECT_TRUE(pathisabs("/x"));
    EXPECT_TRUE(pathisabs("http://h"));
    EXPECT_FALSE(pathisabs("x/y"));
    EXPECT_STREQ(pathbasename("a/b:c\\d"), "d");
    EXPECT_STREQ(pathbasename("a/"), "");
    EXPECT_STREQ(pathbasename("abc"), "abc");
    char sub[8];
    // The subdirectory is the first letter of the name, case kept, except that a .style name goes
    // to "style".
    pathgetadosubdir("mycmd.ado", sub);
    EXPECT_STREQ(sub, "m");
    pathgetadosubdir("Mycmd.ado", sub);
    EXPECT_STREQ(sub, "M");
    pathgetadosubdir("any.style", sub);
    EXPECT_STREQ(sub, "style");
    EXPECT_TRUE(pathtalvosuffix("a.pngb"));
    EXPECT_TRUE(pathtalvosuffix("a.maint"));
    EXPECT_FALSE(pathtalvosuffix("a.do"));
    // The suffix is compared with case, so .ADO does not count here.
    EXPECT_FALSE(pathtalvosuffix("a.ADO"));
    EXPECT_TRUE(pathasciisuffix("a.do"));
    EXPECT_TRUE(pathasciisuffix("a.csv"));
    EXPECT_FALSE(pathasciisuffix("a.mlib"));
}

TEST(NetPaths, RelativeToAbsolute) {
    // Leading ./ and ../ steps are resolved against base: ../../x on /a/b climbs to the root and
    // gives /x. A dot that only begins a name, as in .hidden, is kept. A rel that is already
    // absolute ignores base, and a relative base is refused with null.
    struct Case {
        const char* rel;
        const char* base;
        const char* out;  // null: refused
    } cases[] = {
        {"x", "/a/b", "/a/b/x"},
        {"x", "/a/b/", "/a/b/x"},
        {"../x", "/a/b", "/a/x"},
        {"../../x", "/a/b", "/x"},
        {"..", "/a/b", "/a"},
        {"./x", "/a", "/a/x"},
        {".", "/a/b/", "/a/b"},
        {"./", "/a/b", "/a/b/"},
        {".", "/", "/"},
        {".hidden", "/a", "/a/.hidden"},
        {"/abs", "/a", "/abs"},
        {"x", "rel", nullptr},
    };
    for (const auto& c : cases) {
        char rel[64], out[64];
        std::strcpy(rel, c.rel);
        const char* r = tv_rel2abs(rel, c.base, out, sizeof out, 1);
        if (c.out == nullptr) EXPECT_EQ(r, nullptr) << c.rel;
        else EXPECT_STREQ(r, c.out) << c.rel << " on " << c.base;
    }
    char rel[64] = "abcdef", out[8];
    // The joined text is 9 characters and needs 10 bytes with its terminator, but out has 8; the
    // result is null, not a shortened path.
    EXPECT_EQ(tv_rel2abs(rel, "/a", out, sizeof out, 1), nullptr);  // "/a/abcdef" does not fit
}

TEST(NetPaths, PseudoDirectoriesAndCodeWords) {
    char buf[512] = "TALVO/x/y";
    // The word is replaced only when it is the whole first component, so TALVOX below stays as it
    // is. A quote before the word is dropped with it.
    subtalvo(buf, sizeof buf);
    EXPECT_EQ(std::string(buf), dlsite.default_download_site + "/x/y");
    std::strcpy(buf, "\"TALVO");
    subtalvo(buf, sizeof buf);
    EXPECT_EQ(std::string(buf), dlsite.default_download_site);
    std::strcpy(buf, "TALVOX");
    subtalvo(buf, sizeof buf);
    EXPECT_STREQ(buf, "TALVOX");
    std::strcpy(buf, "\"CD");
    EXPECT_EQ(subcd(buf, sizeof buf, 1), 0);
    EXPECT_STREQ(buf, "/mnt/cdrom");
    // The words are matched with case: the lower-case one is an ordinary name and passes.
    EXPECT_EQ(subdiskette("diskette", 0), 0);
    testsup::fd_capture err(1);
    EXPECT_EQ(subdiskette("\"DISKETTE", 1), 603);

    // mapdirname takes the directory for SITE from the shared sysdirs, so it has to be set before
    // the call.
    std::strcpy(sysdirs.sysdir_site, "/s/ado/");
    std::strcpy(buf, "SITE");
    EXPECT_STREQ(mapdirname(buf), "/s/ado/");
    std::strcpy(buf, "mydir");
    EXPECT_STREQ(mapdirname(buf), "mydir/");
    std::strcpy(buf, "mydir/");
    EXPECT_STREQ(mapdirname(buf), "mydir/");
    buf[0] = '\0';
    // An empty name stays empty; an added slash would turn it into the root directory.
    EXPECT_STREQ(mapdirname(buf), "");
    std::strcpy(buf, "site");
    EXPECT_STREQ(mapdirname(buf), "site/");
    std::string d(497, 'd');
    std::strcpy(buf, d.c_str());
    // 497 characters plus the added slash make 498, the longest result shown to be accepted. One
    // character more is refused with 1, although buf itself has 512 bytes.
    EXPECT_EQ(fixlastchar(buf), 0);
    EXPECT_EQ(std::strlen(buf), 498u);
    d.push_back('d');
    std::strcpy(buf, d.c_str());
    EXPECT_EQ(fixlastchar(buf), 1);
}

// Gives each test a scratch directory of its own, so fixed names such as "a" or "locked" cannot
// meet those of another test.
class NetFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.make("talvo_net"));
        dir_ = scratch_.path();
    }
    std::string at(const std::string& rel) const { return dir_ + "/" + rel; }
    testsup::scratch_dir scratch_;
    std::string dir_;
};

TEST_F(NetFiles, StreamReadsEveryLineEnd) {
    // Each row lists the expected results of successive stsio_get calls: 1 for a whole line, 2 for
    // a cut one, 0 at the end. \r\n and \n\r each count as one line end, but in "a\n\nb" the
    // second \n ends an empty line of its own.
    struct Case {
        const char* text;
        std::size_t size;
        std::vector<std::pair<int, std::string>> lines;
    } cases[] = {
        {"a\nb\n", 80, {{1, "a"}, {1, "b"}, {0, ""}}},
        {"a\rb\r", 80, {{1, "a"}, {1, "b"}, {0, ""}}},
        {"a\r\nb\r\n", 80, {{1, "a"}, {1, "b"}, {0, ""}}},
        {"a\n\rb\n\r", 80, {{1, "a"}, {1, "b"}, {0, ""}}},
        {"a\n\nb", 80, {{1, "a"}, {1, ""}, {1, "b"}, {0, ""}}},
        {"first\r\n\nx", 80, {{1, "first"}, {1, ""}, {1, "x"}, {0, ""}, {0, ""}}},
        {"last", 80, {{1, "last"}, {0, ""}}},
        {"", 80, {{0, ""}}},
        {"0123456789\nnext\n", 11, {{2, "0123456789"}, {1, "next"}, {0, ""}}},
        {"012345678901234\nnext", 11, {{2, "0123456789"}, {1, "next"}, {0, ""}}},
    };
    for (const auto& c : cases) {
        spit(at("f.txt"), c.text);
        stsiodf s;
        ASSERT_EQ(stsio_open(&s, at("f.txt").c_str(), 1), 0);
        for (const auto& [rc, text] : c.lines) {
            char buf[80];
            // At size 11 there is room for 10 characters and the terminator. "0123456789" fills
            // that exactly and still gives 2, since the buffer is full before the line end is
            // seen. The rest of the line, with its end, is skipped, so the next call returns
            // "next".
            EXPECT_EQ(stsio_get(&s, buf, c.size), rc) << c.text;
            if (rc > 0) { EXPECT_EQ(std::string(buf), text) << c.text; }
        }
        EXPECT_EQ(stsio_close(&s), 0);
        // A second close reports 1, so a closed stream is recognised as such.
        EXPECT_EQ(stsio_close(&s), 1);
    }
    // A 79-character line at size 80 is cut (result 2), and the next call
    // returns the following line.
    spit(at("long.txt"), std::string(79, 'x') + "\nnext\n");
    stsiodf s;
    ASSERT_EQ(stsio_open(&s, at("long.txt").c_str(), 1), 0);
    char buf[80];
    EXPECT_EQ(stsio_get(&s, buf, 80), 2);
    EXPECT_EQ(std::string(buf), std::string(79, 'x'));
    EXPECT_EQ(stsio_get(&s, buf, 80), 1);
    EXPECT_STREQ(buf, "next");
    stsio_close(&s);
    EXPECT_NE(stsio_open(&s, at("none.txt").c_str(), 1), 0);
    // After a failed open the stream counts as not open, and a read gives -1, not the 0 of an
    // ended file.
    EXPECT_EQ(stsio_get(&s, buf, 80), -1);
}

TEST_F(NetFiles, StreamWritesAndModes) {
    stsiodf s;
    // Mode 1 reads, 2 writes a new file and 3 appends to an existing one.
    ASSERT_EQ(stsio_open(&s, at("w.txt").c_str(), 2), 0);
    EXPECT_EQ(stsio_write(&s, "one\n"), 0);
    char buf[16];
    EXPECT_EQ(stsio_get(&s, buf, sizeof buf), -1);  // not open for reading
    EXPECT_EQ(stsio_close(&s), 0);
    EXPECT_NE(stsio_open(&s, at("w.txt").c_str(), 2), 0);  // mode 2 makes new files only
    ASSERT_EQ(stsio_open(&s, at("w.txt").c_str(), 3), 0);
    EXPECT_EQ(stsio_write(&s, "two\n"), 0);
    stsio_close(&s);
    EXPECT_EQ(slurp(at("w.txt")), "one\ntwo\n");
    EXPECT_NE(stsio_open(&s, at("absent.txt").c_str(), 3), 0);  // append never creates
    ASSERT_EQ(stsio_open(&s, at("w.txt").c_str(), 1), 0);
    EXPECT_EQ(stsio_write(&s, "x"), -1);
    EXPECT_EQ(stsio_get(&s, buf, sizeof buf), 1);
    // The position is that of the caller, just past "one\n" at byte 4, and not the end of the
    // 8-byte file that a read-ahead might have reached.
    EXPECT_EQ(stsio_seek(&s, 0, SEEK_CUR), 4);
    EXPECT_EQ(stsio_rewind(&s), 0);
    EXPECT_EQ(stsio_get(&s, buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "one");
    stsio_close(&s);
}

TEST_F(NetFiles, TextCopy) {
    spit(at("in.txt"), "a\r\nb\rc\n\rd");
    EXPECT_EQ(copytextfile(at("in.txt").c_str(), at("out.txt").c_str(), 0), 0);
    // The four kinds of line end all become \n, and the last line gains one although the input has
    // none there.
    EXPECT_EQ(slurp(at("out.txt")), "a\nb\nc\nd\n");
    spit(at("keep.txt"), "old");
    testsup::fd_capture out(1);
    // An existing target is refused with 603 and keeps its content.
    EXPECT_EQ(copytextfile(at("in.txt").c_str(), at("keep.txt").c_str(), 1), 603);
    EXPECT_EQ(slurp(at("keep.txt")), "old");
    // A missing source gives 601, and the target must not have been created by then.
    EXPECT_EQ(copytextfile(at("absent.txt").c_str(), at("new.txt").c_str(), 1), 601);
    EXPECT_FALSE(fs::exists(at("new.txt")));
}

TEST_F(NetFiles, ProbeAndLock) {
    // Takes the first probe name, so the search has to move on to empty2.
    spit(at("empty1"), "");
    char probe[600];
    ASSERT_EQ(dirwriteable_getnewfn(probe, dir_.c_str()), 0);
    EXPECT_EQ(std::string(probe), at("empty2"));
    // The probe must leave the directory as it found it: its own file is gone afterwards and the
    // earlier empty1 is still there.
    EXPECT_EQ(dirwriteable(dir_.c_str(), 0), 0);
    EXPECT_FALSE(fs::exists(at("empty2")));
    EXPECT_TRUE(fs::exists(at("empty1")));
    EXPECT_EQ(dirwriteable(at("nodir").c_str(), 0), 603);

    testsup::fd_capture out(1);
    EXPECT_EQ(lockdir(dir_.c_str(), 0), 0);
    EXPECT_EQ(slurp(at("locked")), "locked");
    // The lock is the file itself, so a second attempt fails with 689 even from the process that
    // holds it, until unlockdir removes it.
    EXPECT_EQ(lockdir(dir_.c_str(), 0), 689);
    EXPECT_EQ(unlockdir(dir_.c_str()), 0);
    EXPECT_EQ(lockdir(dir_.c_str(), 0), 0);
    unlockdir(dir_.c_str());
    // With create, a missing directory is made first.
    EXPECT_EQ(lockdir(at("made").c_str(), 1), 0);
    EXPECT_TRUE(fs::exists(at("made/locked")));

    // Two processes racing for one lock: exactly one gets it.
    for (int round = 0; round < 20; ++round) {
        const std::string d = at("race" + std::to_string(round));
        fs::create_directory(d);
        // The pipe is a starting gate: nothing is written to it, and the children wait in read
        // until the last write end is closed.
        int pipefd[2];
        ASSERT_EQ(::pipe(pipefd), 0);
        std::vector<pid_t> kids;
        for (int k = 0; k < 2; ++k) {
            const pid_t pid = ::fork();
            // The child leaves through _exit, so it does not go on with the parent's tests or run
            // its exit handlers. Its status carries the outcome: 0 for the lock, 1 for a refusal,
            // 2 for a failed read.
            if (pid == 0) {
                char go;
                ::close(pipefd[1]);
                // A result of 0, end of file, is the signal to go. It can come only once the child
                // has closed its own copy of the write end, hence the close before this line.
                if (::read(pipefd[0], &go, 1) < 0) ::_exit(2);
                ::_exit(lockdir(d.c_str(), 0) == 0 ? 0 : 1);
            }
            kids.push_back(pid);
        }
        ::close(pipefd[0]);
        ::close(pipefd[1]);  // both children start at once
        int winners = 0;
        for (pid_t pid : kids) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) ++winners;
        }
        // Two winners would mean that checking for the lock and creating it are separate steps;
        // none would mean that both gave way.
        EXPECT_EQ(winners, 1) << "round " << round;
    }
}

TEST_F(NetFiles, DirectoryListing) {
    fs::create_directories(at("d/sub1"));
    fs::create_directories(at("d/sub2"));
    spit(at("d/f1"), "x");
    spit(at("d/.f2"), "x");
    ::symlink("f1", at("d/link").c_str());
    ::symlink("missing", at("d/dangling").c_str());
    ::mkfifo(at("d/fifo").c_str(), 0600);
    // What find reports, following links (a dangling link has type N).
    const std::string cmd = "find -L '" + at("d") + "' -mindepth 1 -maxdepth 1 -printf '%y %f\\n' | sort";
    std::FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::set<std::string> want;
    char line[256];
    while (std::fgets(line, sizeof line, p)) {
        std::string l(line);
        l.pop_back();
        const char kind = l[0];
        if (kind == 'N' || kind == 'l') continue;  // a dangling link: skipped
        // A kind is 1 for a file, 2 for a directory and 3 for anything else, here the fifo. As
        // links are followed, "link" is expected with kind 1, like f1.
        const char* k = kind == 'd' ? "2" : kind == 'f' ? "1" : "3";
        want.insert(std::string(k) + " " + l.substr(2));
    }
    ::pclose(p);
    // Trailing slashes on the path must not change the listing.
    for (const std::string& path : {at("d"), at("d/"), at("d") + "//"}) {
        tvdirdf it;
        ASSERT_EQ(tv_dir_open(&it, path.c_str()), 0) << path;
        std::set<std::string> got;
        tvdirent e;
        while (tv_dir_next(&it, -1, &e) == 0) got.insert(std::to_string(e.kind) + " " + e.name);
        // Once the entries are used up, a further call gives 1 again and sets the kind to 0.
        EXPECT_EQ(tv_dir_next(&it, -1, &e), 1);
        EXPECT_EQ(e.kind, 0);
        EXPECT_EQ(tv_dir_close(&it), 0);
        EXPECT_EQ(tv_dir_close(&it), 0);
        // The system returns directory entries in no fixed order, so both sides are compared as
        // sets.
        EXPECT_EQ(got, want) << path;
    }
    tvdirdf it;
    ASSERT_EQ(tv_dir_open(&it, at("d").c_str()), 0);
    std::set<std::string> dirs;
    tvdirent e;
    while (tv_dir_next(&it, kDirEntDir, &e) == 0) dirs.insert(e.name);
    tv_dir_close(&it);
    EXPECT_EQ(dirs, (std::set<std::string>{"sub1", "sub2"}));
    // The overlong name is refused with the same 1 as an absent directory, and asking the unopened
    // lister for an entry gives 1 as well.
    EXPECT_EQ(tv_dir_open(&it, std::string(499, 'x').c_str()), 1);
    EXPECT_EQ(tv_dir_next(&it, -1, &e), 1);
    EXPECT_EQ(tv_dir_open(&it, at("absent").c_str()), 1);
    // The root is nothing but a trailing slash, so stripping slashes must stop before the path is
    // empty.
    ASSERT_EQ(tv_dir_open(&it, "/"), 0);
    EXPECT_STREQ(it.path, "/");
    tv_dir_close(&it);
}

TEST_F(NetFiles, RenameByLinking) {
    spit(at("a"), "A");
    spit(at("b"), "B");
    testsup::fd_capture out(1);
    // Without leave to replace, an existing target gives 699 and both files stay as they were;
    // with the third argument 1 the target takes the content of a.
    EXPECT_EQ(renamefile(at("a").c_str(), at("b").c_str(), 0, 1), 699);
    EXPECT_EQ(slurp(at("a")), "A");
    EXPECT_EQ(slurp(at("b")), "B");
    EXPECT_EQ(renamefile(at("a").c_str(), at("b").c_str(), 1, 1), 0);
    EXPECT_FALSE(fs::exists(at("a")));
    EXPECT_EQ(slurp(at("b")), "A");
    // A free target name needs no leave to replace.
    EXPECT_EQ(renamefile(at("b").c_str(), at("c").c_str(), 0, 0), 0);
    EXPECT_EQ(slurp(at("c")), "A");
}

TEST_F(NetFiles, ChecksumsAgreeWithCksum) {
    // Sizes around the read block and the length bytes, against the
    // system's cksum utility.
    for (std::size_t size : {0, 1, 255, 256, 16383, 16384, 16385, 70000}) {
        std::string data(size, '\0');
        // 7919 is odd, so the low byte takes all 256 values before it repeats; the pattern starts
        // with 13 and 252.
        for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 7919 + 13) & 0xFF);
        spit(at("c.bin"), data);
        cksumdf rec;
        ASSERT_EQ(calccksumoflocalfile(at("c.bin").c_str(), &rec), 0);
        // Input comes by redirection, so cksum prints just the two numbers that fscanf reads,
        // without a file name.
        std::FILE* p = ::popen(("cksum < '" + at("c.bin") + "'").c_str(), "r");
        ASSERT_NE(p, nullptr);
        unsigned long ck = 0, len = 0;
        ASSERT_EQ(std::fscanf(p, "%lu %lu", &ck, &len), 2);
        ::pclose(p);
        EXPECT_EQ(rec.checksum, ck) << size;
        EXPECT_EQ(rec.length, len) << size;
        EXPECT_EQ(rec.version, 1u);
    }
    cksumdf rec;
    EXPECT_EQ(calccksumoflocalfile(at("absent").c_str(), &rec), 1);
    // The fields are version, length and checksum, in that order.
    spit(at("s.sum"), "1 3 1219131554\n");
    ASSERT_EQ(readcksumoffile(at("s.sum").c_str(), &rec), 0);
    EXPECT_EQ(rec.length, 3u);
    spit(at("bad.sum"), "1 3\n");
    // The third number is missing, which gives 3; the line padded with 100 blanks below has all
    // three numbers and is refused with 2.
    EXPECT_EQ(readcksumoffile(at("bad.sum").c_str(), &rec), 3);
    spit(at("big.sum"), std::string(100, ' ') + "1 3 4\n");
    EXPECT_EQ(readcksumoffile(at("big.sum").c_str(), &rec), 2);
    cksumdf a{1, 5, 3}, b{2, 9, 9}, c{1, 5, 4};
    EXPECT_EQ(comparecksum(a, b), 0);  // another version never differs
    // Versions and lengths agree here, so the differing checksums, 3 and 4, decide.
    EXPECT_EQ(comparecksum(a, c), 1);
    EXPECT_EQ(comparecksum(a, a), 0);
    EXPECT_EQ(findperiodorstart(".hidden"), 0);
    // The last period counts, at index 3 of "a.b.c". For a name that begins with its only period
    // the result is 0.
    EXPECT_EQ(findperiodorstart("a.b.c"), 3);
    char name[64];
    // The suffix gives way to .sum, or .sum is added when there is none. A .sum name itself yields
    // an empty string, as it has no checksum file of its own.
    cksumfilename("http://h/d/f.dta", name);
    EXPECT_STREQ(name, "http://h/d/f.sum");
    cksumfilename("http://h/d/f", name);
    EXPECT_STREQ(name, "http://h/d/f.sum");
    cksumfilename("http://h/d/f.sum", name);
    EXPECT_STREQ(name, "");
}

TEST(NetBase64, AnyLength) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"user:pw", "dXNlcjpwdw=="}};
    for (const auto& c : cases) EXPECT_EQ(uucodeit(c.in), c.out);
    // Credentials far beyond any fixed buffer encode whole.
    const std::string longtext(1000, 'a');
    const std::string enc = uucodeit(longtext);
    // 1000 bytes are 333 groups of three and one byte over, so 334 groups of four characters:
    // 1336.
    EXPECT_EQ(enc.size(), 1336u);
    EXPECT_EQ(enc.substr(0, 4), "YWFh");
}

}  // namespace
}  // namespace talvo
