// Opening files by name: writing with and without replace, exclusive
// creation against names planted after the check, permissions, append and
// devices, the search along PATH and the ado path, web addresses and their
// ten temporary slots (with a fetch double), address checks, default
// suffixes, copies, directories and sticky writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/breakflags.h"
#include "engine/core/base/macros.h"
#include "engine/core/startup.h"
#include "engine/core/sysdirs.h"
#include "engine/data/file_open.h"
#include "engine/lang/parser.h"
#include "engine/net/proxy.h"
#include "engine/net/webget.h"
#include "engine/output/output.h"
#include "tests/unit/output_recorder.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

using V = std::vector<std::string>;

// Reads in binary mode, so the bytes come back unchanged. A file that cannot be opened gives an
// empty string, which fails a comparison with expected text.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Truncates an existing file. The temporary stream closes at the end of the statement, so the text
// is in the file before the caller's next step.
void spit(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Uses lstat, so a symbolic link counts as present even when its target does not exist. The tests
// with planted links rely on this to tell a link from what it points to.
bool present(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Reads from the current offset until end of file or an error and leaves fd open. On a pipe the
// end comes once the last writer has closed, so the write end must be closed first or the read
// waits.
std::string readfd(int fd) {
    std::string out;
    char buf[256];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    return out;
}

// What the fetch double saw and does.
struct fetchlog {
    // Counts the fetches and serves as the index of the next entry in results, so a test that sets
    // a new list must also reset the count or allow for it.
    int calls = 0;
    std::string host, path, scheme;
    int port = 0;
    std::vector<int> results;  // results in turn; after them 0
} fetch;

// Stands in for the web client: it records the address parts it was given and takes its result by
// call number. With results {7, 7, 0} the first two calls return 7 and write nothing, the third
// writes "body" to w.output and returns 0. A short write gives 9.
int fetch_double(webdf& w, int) {
    fetch.host = w.host;
    fetch.path = w.path;
    fetch.scheme = w.scheme;
    fetch.port = w.port;
    const int rc = fetch.calls < static_cast<int>(fetch.results.size())
                       ? fetch.results[static_cast<std::size_t>(fetch.calls)]
                       : 0;
    ++fetch.calls;
    if (rc == 0 && ::write(w.output, "body", 4) != 4) return 9;
    return rc;
}

// What the checksum double returns whatever its arguments; 0 stands for a match. SetUp sets it
// back to 0.
int cksum_result = 0;
int cksum_double(const char*, const char*, int) { return cksum_result; }

// Runs each test in a new temporary directory that is also the current directory, so "f.txt" and
// at("f.txt") name the same file. The process-wide settings the tests change are given known
// values first, and the web client and checksum check are replaced by the doubles.
class FileOpen : public testsup::MarkupLogTest {
protected:
    void SetUp() override {
        MarkupLogTest::SetUp();
        char tmpl[] = "/tmp/talvo_fo_XXXXXX";
        // mkdtemp writes the chosen name into its argument, so tmpl has to be a writable array and
        // not a string literal.
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        char cwd[PATH_MAX];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        oldcwd_ = cwd;
        ASSERT_EQ(::chdir(root_.c_str()), 0);
        saved_mask_ = procenv.usermask;
        // The engine's own mask and the process mask are set to the same value, so expected modes
        // can be worked out from one number.
        procenv.usermask = 022;
        saved_umask_ = ::umask(022);
        saved_tmpdir_ = procenv.tmpdir;
        procenv.tmpdir = root_;
        // A fixed process number makes the names of the temporary download files predictable;
        // slotfiles() and the planted-name test build the same names by hand.
        procenv.unix_pid = 4242;
        saved_path_ = filesearch.filepath;
        filesearch.filepf[0] = '\0';
        // Clears the call count and the list of results together, so the next test's list is read
        // from its first entry.
        fetch = fetchlog{};
        webhooks.syswebget_double = fetch_double;
        webhooks.verifycksum_double = cksum_double;
        cksum_result = 0;
        netset.talvo_checksum = 0;
        webslots.archive_prefix.clear();
        wrinit();
        breakflags.stopflag = 0;
    }
    void TearDown() override {
        // Slots that a test left open are given back here, before the temporary directory is
        // restored and removed, so the next test starts with ten free ones.
        for (int& fd : webslots.tmpfds)
            if (fd >= 0) tv_close(fd);
        webhooks.syswebget_double = nullptr;
        webhooks.verifycksum_double = nullptr;
        netset.talvo_checksum = 0;
        webslots.archive_prefix.clear();
        filesearch.filepath = saved_path_;
        procenv.tmpdir = saved_tmpdir_;
        procenv.usermask = saved_mask_;
        ::umask(saved_umask_);
        breakflags.stopflag = 0;
        // The process must leave the directory before it is removed; otherwise the getcwd in the
        // next SetUp would fail.
        if (::chdir(oldcwd_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << oldcwd_;
        // The chmod comes first because a test may stop while a directory is still 0555, and rm
        // cannot delete entries from a directory without write permission.
        std::string cmd = "chmod -R u+w '" + root_ + "' && rm -rf '" + root_ + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << root_;
        MarkupLogTest::TearDown();
    }
    std::string at(const std::string& rel) const { return root_ + "/" + rel; }
    // Counts the temporary download files by name, from SW04242.000000 to SW04242.000009. The last
    // digit is the slot number, which fits one digit while kWebSlots is at most ten.
    int slotfiles() const {
        int n = 0;
        for (int k = 0; k < kWebSlots; ++k) {
            std::string name = root_ + "/SW04242.00000" + std::to_string(k);
            n += present(name) ? 1 : 0;
        }
        return n;
    }

    std::string root_, oldcwd_, saved_tmpdir_, saved_path_;
    std::int32_t saved_mask_ = 0;
    mode_t saved_umask_ = 0;
};

TEST_F(FileOpen, WritingExistingAndMissingFiles) {
    spit("f.txt", "old");
    // Errors come back as the negative of the message code, so a result of 0 or more is a
    // descriptor. Without replace an existing file is refused and its text stays.
    EXPECT_EQ(tv_open("f.txt", kOpenWrite), -602);
    EXPECT_EQ(lines(), V{"file f.txt already exists"});
    EXPECT_EQ(tv_open("f.txt", kOpenWrite | kOpenQuiet), -602);
    // lines() hands over the messages gathered so far and empties the record, so this shows that
    // the quiet call added none.
    EXPECT_EQ(lines(), V{});
    EXPECT_EQ(slurp("f.txt"), "old");

    // With replace the old file is erased and a new one made, silently.
    int fd = tv_open("\"f.txt", kOpenWrite | kOpenReplace);
    // The name was passed with a leading quote, which is dropped: the text lands in f.txt, not in
    // a file whose name starts with a quote.
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::write(fd, "new", 3), 3);
    ::close(fd);
    EXPECT_EQ(slurp("f.txt"), "new");
    EXPECT_EQ(lines(), V{});

    // With replace and no file: the note, and the file is made (0666 less the mask).
    fd = tv_open("g.txt", kOpenWrite | kOpenReplace);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(lines(), V{"(note: file g.txt not found)"});
    struct stat st {};
    ASSERT_EQ(::stat("g.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    fd = tv_open("h.txt", kOpenWrite | kOpenReplace | kOpenQuiet);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(lines(), V{});

    // A missing directory is reported as 603, not as 602: the name is not taken, but the file
    // cannot be made.
    EXPECT_EQ(tv_open("nosuch/x.txt", kOpenWrite), -603);
    EXPECT_EQ(lines(), V{"file nosuch/x.txt could not be opened"});
    // Flags of 0 ask for reading, where a missing file is an error rather than a note.
    EXPECT_EQ(tv_open("missing.txt", 0), -601);
    EXPECT_EQ(lines(), V{"file missing.txt not found"});
}

// A name that holds a link or a directory by the time the file is created is
// never written through: 603, and the link's target stays as it was.
TEST_F(FileOpen, NoWritingThroughPlantedNames) {
    ASSERT_EQ(::symlink(at("victim").c_str(), "dangling"), 0);
    // A link to nothing is a name taken; replacing it replaces the link.
    EXPECT_EQ(tv_open("dangling", kOpenWrite | kOpenQuiet), -602);
    // Opening for writing through the link would have created its target, so the absence of victim
    // shows that the link was not followed.
    EXPECT_FALSE(present(at("victim")));
    EXPECT_EQ(tv_open("dangling", kOpenWrite), -602);
    EXPECT_EQ(lines(), V{"file dangling already exists"});

    ASSERT_EQ(::mkdir("adir", 0755), 0);
    // A directory at the name gives 603, unlike a plain file or a link, which give 602 when
    // replace is not asked for.
    EXPECT_EQ(tv_open("adir", kOpenWrite | kOpenQuiet), -603);

    // Replacing a link to an existing file replaces that file; the link
    // stays.
    spit("secret", "keep");
    ASSERT_EQ(::symlink(at("secret").c_str(), "tolink"), 0);
    EXPECT_EQ(tv_open("tolink", kOpenWrite | kOpenQuiet), -602);
    const int fd = tv_open("tolink", kOpenWrite | kOpenReplace | kOpenQuiet);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::write(fd, "x", 1), 1);
    ::close(fd);
    EXPECT_EQ(slurp("secret"), "x");
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and report a regular file whether or
    // not the link had survived.
    ASSERT_EQ(::lstat("tolink", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // A link to nothing, replaced: the link itself is.
    const int dfd = tv_open("dangling", kOpenWrite | kOpenReplace | kOpenQuiet);
    ASSERT_GE(dfd, 0);
    ::close(dfd);
    ASSERT_EQ(::lstat("dangling", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_FALSE(present(at("victim")));
    // The first link has just been turned into a regular file, so the exclusive creation below
    // needs a new link to nothing.
    ASSERT_EQ(::symlink(at("victim").c_str(), "dangling2"), 0);

    // The exclusive creation other modules use.
    const int nfd = tv_create_excl("fresh", kOpenQuiet);
    ASSERT_GE(nfd, 0);
    ::close(nfd);
    // tv_create_excl answers 603 for a name that is taken, where tv_open without replace answers
    // 602. Callers cannot tell a taken name from another failure by the code.
    EXPECT_EQ(tv_create_excl("fresh", kOpenQuiet), -603);
    EXPECT_EQ(tv_create_excl("dangling2", 0), -603);
    EXPECT_EQ(lines(), V{"file dangling2 could not be opened"});
    EXPECT_FALSE(present(at("victim")));
}

TEST_F(FileOpen, PermissionsFollowMaskPublicAndExec) {
    // Both masks are tightened so that the public cases stand out: a plain file gets 0666 less 077
    // = 0600 and an executable 0777 less 077 = 0700, while public files come out as under a mask
    // of 022, 0644 and 0755.
    procenv.usermask = 077;
    ::umask(077);
    struct Case {
        const char* name;
        unsigned flags;
        unsigned mode;
    } cases[] = {
        {"plain", 0, 0600},
        {"pub", kOpenPublic, 0644},
        {"exe", kOpenExec, 0700},
        {"pubexe", kOpenPublic | kOpenExec, 0755},
    };
    for (const auto& c : cases) {
        const int fd = tv_open(c.name, kOpenWrite | c.flags);
        ASSERT_GE(fd, 0) << c.name;
        ::close(fd);
        struct stat st {};
        ASSERT_EQ(::stat(c.name, &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.mode) << c.name;
    }
    // umask returns the value it replaces, so this reads the process mask after the public files
    // were made and checks that it is back at 077.
    EXPECT_EQ(::umask(077), 077u) << "mask not restored";
    // Read-write access on request.
    const int fd = tv_open("rw", kOpenWrite | kOpenReadWrite);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::write(fd, "ab", 2), 2);
    // The write leaves the offset at 2; without the seek the read would start at the end and
    // return nothing.
    EXPECT_EQ(::lseek(fd, 0, SEEK_SET), 0);
    EXPECT_EQ(readfd(fd), "ab");
    ::close(fd);
}

TEST_F(FileOpen, AppendAndDevices) {
    // Append works without kOpenWrite and creates a missing file, with the same note that replace
    // gives.
    int fd = tv_open("log.txt", kOpenAppend);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::write(fd, "one", 3), 3);
    ::close(fd);
    EXPECT_EQ(lines(), V{"(note: file log.txt not found)"});
    // With append added, an existing file is no reason for 602. The text "onetwo" then shows that
    // the second write went to the end and not over the start.
    fd = tv_open("log.txt", kOpenWrite | kOpenAppend);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::write(fd, "two", 3), 3);
    ::close(fd);
    EXPECT_EQ(slurp("log.txt"), "onetwo");
    EXPECT_EQ(lines(), V{});

    fd = tv_mustreopen("log.txt", 0);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // tv_mustreopen returns a plain -1 for a missing file, not a message code, and does not create
    // the file.
    EXPECT_EQ(tv_mustreopen("none.txt", 0), -1);
    EXPECT_FALSE(present(at("none.txt")));

    // A device exists but is opened for writing all the same.
    fd = tv_open("/dev/null", kOpenWrite);
    ASSERT_GE(fd, 0);
    ::close(fd);
    fd = tv_open("/dev/null", kOpenAppend);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(lines(), V{});
}

// A FIFO waits for its writer only as long as no break is pending, and a
// writer that comes late is read whole (a read-only open does not wait in
// the kernel, where a break of the window program could not reach it).
TEST_F(FileOpen, FifoWaitsForWriterUntilBreak) {
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    // With the break already set, the open gives up at once, without a message and with -1 instead
    // of a code from the 600s.
    breakflags.stopflag = 1;
    EXPECT_EQ(tv_open("pipe", 0), -1);
    EXPECT_EQ(lines(), V{});
    breakflags.stopflag = 0;

    std::thread writer([] {
        // The pause lets tv_open start waiting before the writer arrives, which is the case under
        // test.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        const int w = ::open("pipe", O_WRONLY);
        if (w >= 0) {
            if (::write(w, "late", 4) != 4) ADD_FAILURE() << "short write";
            ::close(w);
        }
    });
    const int fd = tv_open("pipe", 0);
    ASSERT_GE(fd, 0);
    // The read ends when the writer closes its end, so the whole of "late" is there even if it
    // arrives after the open returned.
    EXPECT_EQ(readfd(fd), "late");
    ::close(fd);
    writer.join();
}

TEST_F(FileOpen, SearchAlongPath) {
    ASSERT_EQ(::mkdir("bin", 0755), 0);
    spit("bin/prog.txt", "found");
    // The list mixes in what the search must get past: blanks around elements, an empty element
    // and a directory that does not exist.
    filesearch.filepath = " /no/such/dir :: " + at("bin") + " ";
    // Without kOpenSearch the list is not used, so the same name that the next call finds is
    // missing here.
    EXPECT_EQ(tv_open("prog.txt", kOpenQuiet), -601);
    int fd = tv_open("prog.txt", kOpenSearch);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(readfd(fd), "found");
    ::close(fd);
    // Only relative names are searched.
    EXPECT_EQ(tv_open("./prog.txt", kOpenSearch | kOpenQuiet), -601);

    char name[500] = "prog.txt";
    // This form overwrites the name in its own buffer with the full path and returns 1, so the
    // buffer must have room for the longer text.
    ASSERT_EQ(srchfile(name, sizeof name, 0), 1);
    EXPECT_EQ(std::string(name), at("bin/prog.txt"));

    // The current directory comes before PATH; with system-first the system
    // directory comes before both.
    spit("prog.txt", "here");
    std::string found;
    ASSERT_TRUE(srchfile("prog.txt", found, 0));
    EXPECT_EQ(found, at("prog.txt"));
    char saved[kSysdirSize];
    // The system directory is shared by the whole process, so the entire buffer is saved and put
    // back after the system-first checks.
    std::memcpy(saved, sysdirs.sysdir_talvo, sizeof saved);
    // The value is set with a trailing slash, so that directory and file name can simply be
    // joined.
    std::snprintf(sysdirs.sysdir_talvo, sizeof sysdirs.sysdir_talvo, "%s/", at("bin").c_str());
    ASSERT_TRUE(srchfile("prog.txt", found, 1));
    EXPECT_EQ(found, at("bin/prog.txt"));
    // A name starting with "./" is not searched even with system-first: it resolves to the current
    // directory, and the "./" is gone from the result.
    ASSERT_TRUE(srchfile("./prog.txt", found, 1));
    EXPECT_EQ(found, at("prog.txt"));
    std::memcpy(sysdirs.sysdir_talvo, saved, sizeof saved);
    EXPECT_FALSE(srchfile("nothing.txt", found, 0));
}

TEST_F(FileOpen, SearchAlongAdoPath) {
    // The ado path is read from the macro S_ADO, so the macro store has to be started before
    // macresave and is shut down at the end.
    dminit();
    ASSERT_EQ(::mkdir("my dir", 0755), 0);
    ASSERT_EQ(::mkdir("plain", 0755), 0);
    spit("my dir/a.ado", "a");
    spit("plain/b.ado", "b");
    // Three ways to write an element: in plain quotes because of the space, bare, and in compound
    // quotes, with blanks around some of the separators.
    const std::string ado = "\"" + at("my dir") + "\" ; " + at("plain") + ";`\"" + at("my dir") + "\"'";
    ASSERT_EQ(macresave("S_ADO", ado.c_str()), 0);
    std::string found;
    ASSERT_TRUE(srchadofile("a.ado", found));
    EXPECT_EQ(found, at("my dir/a.ado"));
    char name[500] = "b.ado";
    ASSERT_EQ(srchadofile(name, sizeof name), 1);
    EXPECT_EQ(std::string(name), at("plain/b.ado"));
    EXPECT_FALSE(srchadofile("c.ado", found));

    // The elements one by one; nested compound quotes keep separators.
    char el[500];
    // aextr copies the first element to el without its outer quotes and returns where the next one
    // starts, or null when none is left. The semicolon inside the inner quotes does not split the
    // element, and the inner quotes are kept. The last argument is the length of the file name to
    // be added.
    const char* rest = aextr("`\"a `\"b;c\"' d\"' ;x y ;\"q;r\"", el, 5);
    ASSERT_NE(rest, nullptr);
    EXPECT_STREQ(el, "a `\"b;c\"' d");
    rest = aextr(rest, el, 5);
    ASSERT_NE(rest, nullptr);
    EXPECT_STREQ(el, "x y");
    rest = aextr(rest, el, 5);
    ASSERT_NE(rest, nullptr);
    EXPECT_STREQ(el, "q;r");
    EXPECT_EQ(aextr(rest, el, 5), nullptr);
    // Too long for the name that follows: the search ends.
    const std::string longel(490, 'd');
    // The limit counts directory and name together: 490 + 9 is refused and 490 + 8 accepted. With
    // a slash and the ending null the second makes 490 + 1 + 8 + 1 = 500, the size of el.
    EXPECT_EQ(aextr(longel.c_str(), el, 9), nullptr);
    EXPECT_NE(aextr(longel.c_str(), el, 8), nullptr);
    dmshutdown();
}

// The third case sets both write and no-web and expects 633, so the check for writing comes before
// the check for web names. The quiet flag changes the message, not the code.
TEST_F(FileOpen, WebAddressesRefusedForWriting) {
    struct Case {
        unsigned flags;
        int rc;
        const char* text;
    } cases[] = {
        {kOpenWrite, -633, "may not write files over Internet"},
        {kOpenAppend, -633, "may not write files over Internet"},
        {kOpenWrite | kOpenNoWeb, -633, "may not write files over Internet"},
        {kOpenNoWeb, -632, "web filename not supported in this context"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tv_open("http://example.org/f.dta", c.flags), c.rc) << c.flags;
        EXPECT_EQ(lines(), V{c.text}) << c.flags;
        EXPECT_EQ(tv_open("http://example.org/f.dta", c.flags | kOpenQuiet), c.rc);
        EXPECT_EQ(lines(), V{});
    }
    // The refusals come before any download is tried.
    EXPECT_EQ(fetch.calls, 0);
}

TEST_F(FileOpen, TenSlotsThenTooManyOpenFiles) {
    std::vector<int> fds;
    for (int k = 0; k < kWebSlots; ++k) {
        const int fd = tv_open("http://example.org:8080/dir/f.txt", 0);
        ASSERT_GE(fd, 0) << k;
        fds.push_back(fd);
    }
    EXPECT_EQ(fetch.scheme, "http");
    EXPECT_EQ(fetch.host, "example.org");
    EXPECT_EQ(fetch.port, 8080);
    EXPECT_EQ(fetch.path, "/dir/f.txt");
    EXPECT_EQ(slotfiles(), kWebSlots);
    // The returned descriptor stands at the start of the downloaded text, though the double wrote
    // through it or its slot just before.
    EXPECT_EQ(readfd(fds[3]), "body");

    EXPECT_EQ(tv_open("http://example.org/g", 0), -681);
    EXPECT_EQ(lines(), V{"too many open files"});
    // The eleventh open fails before the fetch, so the count stays at ten.
    EXPECT_EQ(fetch.calls, kWebSlots);

    // Closing gives the slot back and deletes its file.
    EXPECT_EQ(tv_close(fds[4]), 0);
    EXPECT_EQ(slotfiles(), kWebSlots - 1);
    // The fifth open got slot 4, so slots are handed out in order; the open that follows takes the
    // freed slot again.
    EXPECT_EQ(webslots.tmpfds[4], -1);
    fds[4] = tv_open("http://example.org/g", 0);
    ASSERT_GE(fds[4], 0);
    EXPECT_EQ(webslots.tmpfds[4], fds[4]);
    // Descriptors of web files go through tv_close: a plain ::close would leave the slot taken and
    // its temporary file in place.
    for (int fd : fds) tv_close(fd);
    EXPECT_EQ(slotfiles(), 0);
    for (int fd : webslots.tmpfds) EXPECT_EQ(fd, -1);
}

TEST_F(FileOpen, FailedDownloadsFreeTheirSlot) {
    // The client itself, with a host the resolver does not know.
    webhooks.syswebget_double = nullptr;
    // A result other than 0 tells the client that the name was not resolved, so the test needs no
    // network.
    webhooks.webresolve_hook = [](const char*, std::uint32_t*) { return 1; };
    EXPECT_EQ(tv_open("http://example.org/f", 0), -631);
    EXPECT_EQ(lines(), V{"host not found"});
    webhooks.webresolve_hook = nullptr;
    webhooks.syswebget_double = fetch_double;
    // A failed fetch of another kind.
    fetch.results = {404};
    EXPECT_EQ(tv_open("http://example.org/f", 0), -601);
    EXPECT_EQ(lines(), V{"file http://example.org/f not found"});
    EXPECT_EQ(slotfiles(), 0);

    // A checksum mismatch when checking is on.
    netset.talvo_checksum = 1;
    cksum_result = 639;
    EXPECT_EQ(tv_open("http://example.org/f", 0), -639);
    EXPECT_EQ(lines(), V{"http://example.org/f not downloaded"});
    EXPECT_EQ(slotfiles(), 0);
    // A download whose checksum file cannot be had is refused as well, with
    // the code of the failed fetch.
    webhooks.verifycksum_double = nullptr;
    // Resets the call count so that the two results below apply in order: 0 for the data file,
    // then 404 for its checksum file.
    fetch = fetchlog{};
    fetch.results = {0, 404};
    EXPECT_EQ(tv_open("http://example.org/d/f.dta", 0), -601);
    // The last fetch recorded is the checksum file, whose address is that of the data file with
    // the suffix .dta changed to .sum.
    EXPECT_EQ(fetch.path, "/d/f.sum");
    EXPECT_EQ(lines(), (V{"checksum file http://example.org/d/f.sum could not be fetched",
                          "http://example.org/d/f.dta not downloaded"}));
    EXPECT_EQ(slotfiles(), 0);
    EXPECT_EQ(verifycksum("http://example.org/d/f.sum", "x", 0), 0);  // checksum files themselves
    webhooks.verifycksum_double = cksum_double;
    // Checking off (or 0x100) skips the check.
    netset.talvo_checksum = 0;
    const int fd = tv_open("http://example.org/f", 0);
    ASSERT_GE(fd, 0);
    tv_close(fd);
    for (int slot : webslots.tmpfds) EXPECT_EQ(slot, -1);

    // A name planted in the slot's place is removed before the download.
    spit(root_ + "/SW04242.000000", "planted");
    const int fd2 = tv_open("http://example.org/f", 0);
    ASSERT_GE(fd2, 0);
    EXPECT_EQ(readfd(fd2), "body");
    tv_close(fd2);
}

TEST_F(FileOpen, AddressChecks) {
    // By these cases 11 means a wrong protocol or an empty host, 12 a port that is empty, not a
    // number or longer than five digits, and 13 other text straight after the port. The port is
    // limited by digits, not by value: 99999 passes and 123456 does not.
    struct Case {
        const char* address;
        int code;
    } cases[] = {
        {"ftp://example.org/f", 11},
        {"httpx://example.org/f", 11},
        {"abcdefghij://example.org/f", 11},
        {"http://", 11},
        {"http://:80/f", 11},
        {"http://h:123456/f", 12},
        {"http://h:/f", 12},
        {"http://h:x/f", 12},
        {"http://h:80x", 13},
        {"HTTP://h/x", 0},
        {"http://h:99999", 0},
    };
    for (const auto& c : cases) {
        fetch.calls = 0;
        EXPECT_EQ(web1_copyfile(c.address, "copy.txt", kOpenWrite | kOpenReplace | kOpenQuiet), c.code)
            << c.address;
        // An accepted address is fetched once, and a refused one is not fetched at all.
        EXPECT_EQ(fetch.calls, c.code == 0 ? 1 : 0) << c.address;
    }
    // These values come from the last case, which has no path: an empty path is sent as "/".
    EXPECT_EQ(fetch.path, "/");
    EXPECT_EQ(fetch.port, 99999);
    EXPECT_EQ(slurp("copy.txt"), "body");

    // An ftp address is a web address the copy refuses.
    EXPECT_EQ(tv_open("ftp://example.org/f", 0), -671);
    EXPECT_EQ(lines(), V{"unknown network protocol"});
    EXPECT_EQ(slotfiles(), 0);
}

TEST_F(FileOpen, CopiesRetryOnlyTheArchive) {
    webslots.archive_prefix = "http://archive.test";
    // Two failures and then a success give three calls for an address under the archive prefix.
    // The other host below stops at its first 7, although a success is waiting in the list.
    fetch.results = {7, 7, 0};
    EXPECT_EQ(tv_copyfile("http://archive.test/p/a.pkg", "a.pkg", kOpenReplace | kOpenQuiet), 0);
    EXPECT_EQ(fetch.calls, 3);
    EXPECT_EQ(slurp("a.pkg"), "body");
    fetch = fetchlog{};
    fetch.results = {7, 0};
    // The copy functions return the message code as a positive number, unlike tv_open; the unknown
    // result 7 becomes 691.
    EXPECT_EQ(tv_copyfile("http://other.test/a.pkg", "b.pkg", 0), 691);
    EXPECT_EQ(fetch.calls, 1);
    EXPECT_EQ(lines(), V{"I/O error"});
    EXPECT_FALSE(present(at("b.pkg")));

    // Checksums of a user copy.
    netset.talvo_checksum = 1;
    cksum_result = 639;
    // fetch is not reset here: the count is 1, so this copy takes the second result, 0, and the
    // next one the default 0. The failure therefore comes from the checksum, and the copied file
    // is removed.
    EXPECT_EQ(tv_usercopyfile("http://other.test/c.pkg", "c.pkg", 0), 639);
    EXPECT_EQ(lines(), V{"http://other.test/c.pkg not copied"});
    EXPECT_FALSE(present(at("c.pkg")));
    // The checksum double would still answer 639; the flag skips the check and the copy succeeds.
    EXPECT_EQ(tv_usercopyfile("http://other.test/c.pkg", "c.pkg", kOpenNoCksum), 0);
}

TEST_F(FileOpen, LocalCopies) {
    std::string big(3000, 'x');
    // The different ending shows that the last part of the file is copied too and lands after the
    // rest.
    big += "end";
    spit("src", big);
    EXPECT_EQ(tv_copyfile("src", "dst", 0), 0);
    EXPECT_EQ(slurp("dst"), big);
    EXPECT_EQ(tv_copyfile("src", "dst", 0), 602);
    EXPECT_EQ(lines(), V{"file dst already exists"});
    EXPECT_EQ(tv_copyfile("nosrc", "dst2", kOpenQuiet), 601);
    EXPECT_FALSE(present(at("dst2")));
    // Appending copies.
    EXPECT_EQ(tv_copyfile("src", "dst", kOpenAppend), 0);
    EXPECT_EQ(slurp("dst").size(), 2 * big.size());
    // A break removes the partial copy.
    breakflags.stopflag = 1;
    // Calls the inner copy directly, which returns 1 for a break.
    EXPECT_EQ(real_copyfile("src", "dst3", kOpenWrite), 1);
    EXPECT_FALSE(present(at("dst3")));
    breakflags.stopflag = 0;
}

TEST_F(FileOpen, NameClasses) {
    struct Case {
        const char* name;
        bool rel, ourrel, web;
    } cases[] = {
        {"auto.dta", true, true, false},
        {"./auto.dta", false, false, false},
        {"/tmp/auto.dta", false, false, false},
        {"\\x", false, true, false},
        {"c:auto", false, true, false},
        {"~/auto", true, false, false},
        {"http://h/x", true, true, true},
        {"ftp://h/x", true, true, true},
        {"1http://h", true, true, true},
        {"ht1p://h/x", true, true, false},
        {"http:/h/x", true, true, false},
        {"a://", false, true, true},
        {"a:/", false, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isrel(c.name), c.rel) << c.name;
        EXPECT_EQ(isourrelfn(c.name), c.ourrel) << c.name;
        EXPECT_EQ(iswebfilename(c.name), c.web) << c.name;
    }
    // stripquote edits the text in place, so it needs an array and not a literal.
    char q[] = "\"quoted";
    stripquote(q);
    EXPECT_STREQ(q, "quoted");
    std::string out;
    // The device is recognised by its full name; without the leading slash the same text is an
    // ordinary relative name.
    EXPECT_TRUE(cleanfn("/dev/null", out));
    EXPECT_FALSE(cleanfn("dev/null", out));
}

TEST_F(FileOpen, DefaultSuffixAndPrefix) {
    // A dot counts as a suffix only after the last slash or backslash, so "dir.v/auto" still gets
    // ".dta". Empty names and names ending in a colon stay as they are. The prefix is joined with
    // a single slash, whether or not it ends in one, and is not put before an absolute name.
    struct Case {
        const char* prefix;
        const char* name;
        const char* result;
    } cases[] = {
        {"", "auto", "auto.dta"},
        {"", "auto.x", "auto.x"},
        {"", "dir.v/auto", "dir.v/auto.dta"},
        {"", "dir.v\\auto", "dir.v\\auto.dta"},
        {"", "", ""},
        {"", "disk:", "disk:"},
        {"pre", "auto", "pre/auto.dta"},
        {"pre/", "auto.x", "pre/auto.x"},
        {"pre", "/abs/auto", "/abs/auto.dta"},
    };
    for (const auto& c : cases) {
        std::snprintf(filesearch.filepf, sizeof filesearch.filepf, "%s", c.prefix);
        std::snprintf(usingfile.filesp, sizeof usingfile.filesp, "%s", c.name);
        // Works in place on the shared usingfile.filesp and adds the prefix from filesearch.filepf
        // as well as the suffix.
        dflttype("dta");
        EXPECT_STREQ(usingfile.filesp, c.result) << c.prefix << " " << c.name;
    }
    // The prefix is cut to 497 characters.
    std::snprintf(filesearch.filepf, sizeof filesearch.filepf, "%s", std::string(480, 'p').c_str());
    std::snprintf(usingfile.filesp, sizeof usingfile.filesp, "%s", std::string(30, 'n').c_str());
    dfltprfx(usingfile.filesp);
    // Uncut, the name would be 480 + 1 + 30 = 511 characters.
    EXPECT_EQ(std::strlen(usingfile.filesp), 497u);
    filesearch.filepf[0] = '\0';
    usingfile.filesp[0] = '\0';
}

TEST_F(FileOpen, WorkingDirectoryNames) {
    char cwd[500];
    // The directory comes back with a trailing slash, ready for a file name to be added.
    tv_getcd(cwd);
    EXPECT_EQ(std::string(cwd), root_ + "/");
    // A leading "./" and a trailing "/." are dropped, but "/." keeps its slash so that the root
    // does not become an empty name. A name starting with "~" is left alone.
    struct Case {
        const char* in;
        std::string out;
    } cases[] = {
        {"x", root_ + "/x"},
        {"./x", root_ + "/x"},
        {"x/.", root_ + "/x"},
        {".", root_},
        {"/a/.", "/a"},
        {"/.", "/"},
        {"~/a", "~/a"},
    };
    for (const auto& c : cases) {
        char buf[600];
        std::snprintf(buf, sizeof buf, "%s", c.in);
        EXPECT_EQ(pfilewcd(buf, sizeof buf), 0) << c.in;
        EXPECT_EQ(std::string(buf), c.out) << c.in;
    }
    // The directory alone is 20 characters, so the full name cannot fit in 8 bytes: the call
    // returns 1 and leaves the buffer unchanged.
    char small[8] = "x";
    EXPECT_EQ(pfilewcd(small, sizeof small), 1);
    EXPECT_STREQ(small, "x");
}

TEST_F(FileOpen, DirectoriesAndErasing) {
    // A trailing slash is accepted. These calls return 1 for failure, not a message code: for an
    // existing directory, an empty name, the root or a missing parent.
    EXPECT_EQ(tv_mkdir("d1/", 0), 0);
    struct stat st {};
    ASSERT_EQ(::stat("d1", &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(tv_mkdir("d1", 0), 1);
    EXPECT_EQ(tv_mkdir("", 0), 1);
    EXPECT_EQ(tv_mkdir("/", 0), 1);
    EXPECT_EQ(tv_mkdir("a/b", 0), 1);
    // Unlike tv_mkdir, this one makes the missing parents a and a/b on the way; a directory that
    // is already there is still a failure.
    EXPECT_EQ(tv_r_mkdir(at("a/b/c/").c_str(), 0), 0);
    EXPECT_TRUE(present(at("a/b/c")));
    EXPECT_EQ(tv_r_mkdir(at("a/b/c").c_str(), 0), 1);
    EXPECT_EQ(tv_rmdir("a/b/c/"), 0);
    EXPECT_FALSE(present(at("a/b/c")));
    EXPECT_EQ(tv_rmdir("a/b/c"), 1);

    spit("gone", "x");
    EXPECT_EQ(realfileerase("gone", 1), 0);
    EXPECT_FALSE(present(at("gone")));
    // The second argument turns the message on or off and does not change the code. A file that is
    // already gone gets the same 608 as one that cannot be erased.
    EXPECT_EQ(realfileerase("gone", 0), 608);
    EXPECT_EQ(lines(), V{});
    EXPECT_EQ(realfileerase("gone", 1), 608);
    EXPECT_EQ(lines(), V{"file gone is read-only; cannot be modified or erased"});
    // A writable file in a read-only directory (not meaningful as root).
    if (::geteuid() != 0) {
        spit("d1/stay", "x");
        // Erasing a file needs write permission on its directory, not on the file, so 0555 on d1
        // is enough to protect stay.
        ASSERT_EQ(::chmod("d1", 0555), 0);
        EXPECT_EQ(realfileerase("d1/stay", 1), 608);
        EXPECT_EQ(lines(),
                  V{"file d1/stay cannot be modified or erased; likely cause is read-only directory or file"});
        // Replace has to erase the old file first; when that fails the open returns 608 and the
        // old text stays.
        EXPECT_EQ(tv_open("d1/stay", kOpenWrite | kOpenReplace), -608);
        ASSERT_EQ(::chmod("d1", 0755), 0);
        EXPECT_EQ(slurp("d1/stay"), "x");
    }
}

TEST_F(FileOpen, StickyWrites) {
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    EXPECT_EQ(wr(p[1], "ab", 2), 0);
    EXPECT_EQ(wrhaderror(), 0);
    // A write to an invalid descriptor fails and sets the flag that later writes test, so a caller
    // can make a series of writes and ask wrhaderror once at the end.
    EXPECT_EQ(wr(-1, "cd", 2), 1);
    EXPECT_EQ(wrhaderror(), 1);
    EXPECT_EQ(wr(p[1], "ef", 2), 1);  // nothing written once the flag is set
    ::close(p[1]);
    // Both ends are in this process, so the write end had to be closed before this read could
    // reach its end.
    EXPECT_EQ(readfd(p[0]), "ab");
    ::close(p[0]);
    // Clears the flag; until this is called, wr keeps failing on good descriptors too.
    wrinit();
    EXPECT_EQ(wrhaderror(), 0);
}

}  // namespace
}  // namespace talvo
