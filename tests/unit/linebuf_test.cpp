// Line buffers: the circular buffer's dropping and wrapping (checked
// against a model under random adds and replacements), the file-backed
// buffer's numbering, finds, replacement, suspension and its temporary file
// (exclusive, private, never through a planted link), and the captures of
// a markup file and of redirected output.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/startup.h"
#include "engine/lang/tempnames.h"
#include "engine/output/linebuf.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"
#include "engine/output/tpl.h"

namespace talvo {
namespace {

std::string rec_of(int n, int len) {
    std::string r(static_cast<std::size_t>(len), '\0');
    for (int i = 0; i < len; ++i) r[static_cast<std::size_t>(i)] = static_cast<char>('a' + (n * 7 + i) % 26);
    return r;
}

std::string found(circbufdf* b, int n) {
    int len = -1;
    unsigned char* p = circbuffind(b, n, &len);
    if (!p) return len == 0 ? "<none>" : "<bad length>";
    return std::string(reinterpret_cast<char*>(p), static_cast<std::size_t>(len));
}

// --- the circular buffer ------------------------------------------------------------

TEST(CircBuf, HundredByteRecordsKeepTheNewestThatFit) {
    circbufdf* b = circbufopen(0, nullptr);
    ASSERT_NE(b, nullptr);
    for (int n = 1; n <= 30; ++n) ASSERT_EQ(circbufadd(b, rec_of(n, 100).data(), 100), n);
    // 108 bytes a record and a closing header: after the first wrap each
    // new record pushes out one, leaving 8 in 1000 bytes.
    EXPECT_EQ(found(b, 22), "<none>");
    EXPECT_EQ(found(b, 31), "<none>");
    // Finds in an order that walks both ways, across the wrap and from the
    // cached record.
    for (int n : {30, 23, 27, 24, 29, 25, 28, 26, 23, 30})
        EXPECT_EQ(found(b, n), rec_of(n, 100)) << "record " << n;
    circbufclose(b);
}

TEST(CircBuf, RecordSizeLimit) {
    circbufdf* b = circbufopen(500, nullptr);  // raised to 1000
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(circbufadd(b, rec_of(1, 10).data(), 10), 1);
    const std::string big(995, 'x');
    EXPECT_EQ(circbufadd(b, big.data(), 995), 0);
    EXPECT_EQ(circbufadd(b, big.data(), 985), 0);
    EXPECT_EQ(circbufrepl(b, big.data(), 985), 0);
    EXPECT_EQ(found(b, 1), rec_of(1, 10)) << "a refused record changes nothing";
    // Header, data and a following header fill the 1000 bytes exactly.
    EXPECT_EQ(circbufadd(b, big.data(), 984), 2);
    EXPECT_EQ(found(b, 2), std::string(984, 'x'));
    EXPECT_EQ(found(b, 1), "<none>");
    circbufclose(b);
}

TEST(CircBuf, ReplacingKeepsTheNumber) {
    circbufdf* b = circbufopen(0, nullptr);
    EXPECT_EQ(circbufrepl(b, "first", 5), 1) << "an empty buffer appends";
    EXPECT_EQ(circbufrepl(b, "second", 6), 1);
    EXPECT_EQ(found(b, 1), "second");
    EXPECT_EQ(found(b, 2), "<none>");
    EXPECT_EQ(circbufadd(b, "third", 5), 2);
    circbufclear(b);
    EXPECT_EQ(found(b, 1), "<none>");
    EXPECT_EQ(circbufadd(b, "again", 5), 1);
    circbufclose(b);
}

TEST(CircBuf, CallersMemory) {
    alignas(16) unsigned char small[999];
    EXPECT_EQ(circbufopen(sizeof small, small), nullptr);
    alignas(16) unsigned char mem[1200];
    circbufdf* b = circbufopen(sizeof mem, mem);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->allocsize, 0);
    EXPECT_EQ(b->end - b->start, 1200 - 64);
    EXPECT_EQ(circbufadd(b, "x", 1), 1);
    circbufclose(b);  // must not free the caller's memory
}

// Random adds and replacements of records of 0 to 300 bytes against a model:
// every number answered is the model's, the records held are always the
// newest ones (a suffix of the model, never empty), and each reads back whole.
TEST(CircBuf, MatchesAModel) {
    circbufdf* b = circbufopen(1000, nullptr);
    std::mt19937 rng(12345);
    std::deque<std::pair<int, std::string>> model;
    int nextno = 1;
    for (int op = 0; op < 3000; ++op) {
        const int len = static_cast<int>(rng() % 301);
        const std::string r = rec_of(op, len);
        const bool repl = rng() % 4 == 0;
        if (repl && !model.empty()) {
            ASSERT_EQ(circbufrepl(b, r.data(), len), model.back().first) << "op " << op;
            model.back().second = r;
        } else {
            ASSERT_EQ(circbufadd(b, r.data(), len), nextno) << "op " << op;
            model.emplace_back(nextno++, r);
        }
        const int oldest = b->oldestno;
        ASSERT_EQ(b->nextno, nextno);
        ASSERT_LT(oldest, nextno);
        while (!model.empty() && model.front().first < oldest) model.pop_front();
        ASSERT_EQ(found(b, oldest - 1), "<none>");
        // Every third step reads all, in a shuffled order.
        if (op % 3 == 0) {
            std::vector<std::size_t> order(model.size());
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
            std::shuffle(order.begin(), order.end(), rng);
            for (std::size_t i : order) ASSERT_EQ(found(b, model[i].first), model[i].second) << "op " << op;
        }
    }
    circbufclose(b);
}

// --- the file-backed buffer --------------------------------------------------------

class InfBuf : public ::testing::Test {
protected:
    void SetUp() override {
        saved_tmpdir_ = procenv.tmpdir;
        saved_pid_ = procenv.unix_pid;
        char dir[] = "/tmp/talvo_infbXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        procenv.tmpdir = dir_;
        procenv.unix_pid = 4242;
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        procenv.tmpdir = saved_tmpdir_;
        procenv.unix_pid = saved_pid_;
    }
    static std::string filename(const infbufdf* b) {
        char name[kTmpfnSize];
        infbuf_filename(b, name);
        return name;
    }
    static std::string find(infbufdf* b, int n) {
        int len = -1;
        unsigned char* p = infbuffind(b, n, &len);
        if (!p) return len == 0 ? "<none>" : "<bad length>";
        return std::string(reinterpret_cast<char*>(p), static_cast<std::size_t>(len));
    }
    std::string dir_, saved_tmpdir_;
    std::int32_t saved_pid_ = 0;
};

TEST_F(InfBuf, NumbersFindsAndReplacement) {
    infbufdf* b = infbufopen(400);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(find(b, 1), "<none>");
    EXPECT_EQ(infbufrepl(b, "only", 4), 1) << "replacing in an empty buffer stores record 1";
    EXPECT_EQ(infbufrepl(b, "first", 5), 1);
    for (int n = 2; n <= 200; ++n) ASSERT_EQ(infbufadd(b, rec_of(n, n * 2).data(), n * 2), n);
    EXPECT_EQ(infbufadd(b, std::string(401, 'x').data(), 401), 0) << "longer than the maximum";
    EXPECT_EQ(infbufrepl(b, std::string(401, 'x').data(), 401), 0);
    EXPECT_EQ(infbufrepl(b, "last", 4), 200);
    EXPECT_EQ(infbufadd(b, "after", 5), 201);
    const struct {
        int n;
        std::string want;
    } cases[] = {
        {0, "<none>"}, {202, "<none>"}, {-1, "<none>"}, {1, "first"}, {2, rec_of(2, 4)},
        {150, rec_of(150, 300)}, {149, rec_of(149, 298)}, {200, "last"}, {201, "after"},
        {100, rec_of(100, 200)}, {1, "first"},
    };
    for (const auto& c : cases) EXPECT_EQ(find(b, c.n), c.want) << "record " << c.n;
    // Suspended: the descriptor goes, the records stay and are found again.
    infbufsuspend(b);
    EXPECT_EQ(b->fd, -1);
    EXPECT_EQ(find(b, 150), rec_of(150, 300));
    EXPECT_GE(b->fd, 0);
    infbufsuspend(b);
    EXPECT_EQ(infbufrepl(b, "changed", 7), 201) << "a replacement after reopening writes in place";
    EXPECT_EQ(find(b, 201), "changed");
    EXPECT_EQ(find(b, 200), "last");
    // Records read in order come from a read-ahead block: what is written
    // after that is found, never the block's old bytes.
    EXPECT_EQ(infbufrepl(b, "again", 5), 201);
    EXPECT_EQ(find(b, 201), "again");
    EXPECT_EQ(infbufadd(b, "tail", 4), 202);
    EXPECT_EQ(find(b, 202), "tail");
    EXPECT_EQ(find(b, 2), rec_of(2, 4));
    EXPECT_EQ(infbufclear(b), 0);
    EXPECT_EQ(find(b, 1), "<none>");
    EXPECT_EQ(infbufadd(b, "new", 3), 1);
    EXPECT_EQ(find(b, 1), "new");
    const std::string name = filename(b);
    infbufclose(b);
    EXPECT_NE(access(name.c_str(), F_OK), 0) << "closing deletes the file";
}

// Records written behind in blocks: a long run of appends and replacements
// read back in order and out of order, across suspensions.
TEST_F(InfBuf, RecordsWrittenInBlocks) {
    infbufdf* b = infbufopen(1700);
    ASSERT_NE(b, nullptr);
    std::vector<std::string> want;
    for (int n = 1; n <= 3000; ++n) {
        std::string r = rec_of(n, 1 + (n * 37) % 1600);
        ASSERT_EQ(infbufadd(b, r.data(), int(r.size())), n);
        want.push_back(r);
        if (n % 7 == 0) {  // the last record replaced, as a renderer's partial line
            r = rec_of(n + 100000, 1 + (n * 13) % 1600);
            ASSERT_EQ(infbufrepl(b, r.data(), int(r.size())), n);
            want.back() = r;
        }
        if (n % 500 == 0) {
            EXPECT_EQ(find(b, n), want[std::size_t(n - 1)]);
            EXPECT_EQ(find(b, n / 2), want[std::size_t(n / 2 - 1)]);
        }
        if (n == 1500) infbufsuspend(b);
    }
    for (int n = 1; n <= 3000; ++n) ASSERT_EQ(find(b, n), want[std::size_t(n - 1)]) << "record " << n;
    for (int n = 3000; n >= 1; n -= 3) ASSERT_EQ(find(b, n), want[std::size_t(n - 1)]) << "record " << n;
    infbufclose(b);
}

TEST_F(InfBuf, FileLayout) {
    infbufdf* b = infbufopen(1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->maxlen, 2);
    EXPECT_EQ(infbufadd(b, "ab", 2), 1);
    EXPECT_EQ(infbufadd(b, "c", 1), 2);
    EXPECT_EQ(infbufadd(b, "abc", 3), 0);
    // Records are written in blocks; a suspended buffer's file holds them all.
    infbufsuspend(b);
    const int fd = open(filename(b).c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    unsigned char bytes[64];
    const ssize_t n = read(fd, bytes, sizeof bytes);
    close(fd);
    std::int32_t h[6];
    ASSERT_EQ(n, 8 + 8 + 2 + 8 + 1);
    std::memcpy(h, bytes, 16);
    EXPECT_EQ(h[0], -1);
    EXPECT_EQ(h[1], 0);
    EXPECT_EQ(h[2], 0);
    EXPECT_EQ(h[3], 2);
    std::memcpy(h, bytes + 18, 8);
    EXPECT_EQ(h[0], 2);
    EXPECT_EQ(h[1], 1);
    infbufclose(b);
}

TEST_F(InfBuf, PlantedLinkIsNeverFollowed) {
    // The next buffer's name is predictable; plant a link there.
    char predicted[kTmpfnSize];
    gettmpfn(predicted, 'i', infbufs.ibseqno + 1);
    const std::string target = dir_ + "/target";
    ASSERT_EQ(symlink(target.c_str(), predicted), 0);
    infbufdf* b = infbufopen(100);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(filename(b), predicted) << "the planted name is skipped";
    EXPECT_EQ(infbufadd(b, "secret", 6), 1);
    struct stat st;
    EXPECT_NE(lstat(target.c_str(), &st), 0) << "nothing was written through the link";
    ASSERT_EQ(lstat(predicted, &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(filename(b).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "only the owner may read what is viewed";
    infbufclose(b);
    unlink(predicted);
}

TEST_F(InfBuf, UnusableDirectoryFails) {
    procenv.tmpdir = dir_ + "/missing";
    EXPECT_EQ(infbufopen(100), nullptr);
}

// --- captures ------------------------------------------------------------------------

std::string rec_text(infbufdf* b, int n) {
    int len = 0;
    unsigned char* p = infbuffind(b, n, &len);
    if (!p) return "<none>";
    EXPECT_EQ(len, tpl_total(p));
    return std::string(reinterpret_cast<const char*>(tpl_text(p)), static_cast<std::size_t>(tpl_textlen(p)));
}

TEST_F(InfBuf, FileRenderedIntoABuffer) {
    const std::string path = dir_ + "/page.tmcl";
    {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0600);
        const char text[] = "{res}one\r\ntwo\rthree {hline 3}\nlast";  // no final line end
        ASSERT_EQ(write(fd, text, sizeof text - 1), static_cast<ssize_t>(sizeof text - 1));
        close(fd);
    }
    const int fd = open(path.c_str(), O_RDONLY);
    const tmlcharsdf chars{60, 0};
    infbufdf* b = tmltoinf(fd, &chars);
    close(fd);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(infbufs.rediractive, 0);
    EXPECT_EQ(rec_text(b, 1), "one");
    EXPECT_EQ(rec_text(b, 2), "two");
    EXPECT_EQ(rec_text(b, 3).substr(0, 6), "three ");
    EXPECT_EQ(rec_text(b, 4), "last");
    EXPECT_EQ(rec_text(b, 5), "<none>");
    infbufclose(b);
}

TEST_F(InfBuf, RedirectedOutput) {
    tmldf* res = tmlopen();
    tmldf* saved_res = tmlstreams.tml_reswin;
    tmldf* saved_cur = tmlstreams.tml_cur;
    tmlstreams.tml_reswin = tmlstreams.tml_cur = res;
    const unsigned char saved_s = outlevs.s_outlev, saved_c = outlevs.c_outlev;
    outlevs.s_outlev = 0;
    outlevs.c_outlev = 0;
    infbufdf* b = redirtoinf(nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(tmlstreams.tml_cur, res);
    EXPECT_EQ(redirtoinf(nullptr), nullptr) << "one capture at a time";
    const int fd = open("/dev/null", O_RDONLY);
    EXPECT_EQ(tmltoinf(fd, nullptr), nullptr);
    close(fd);
    spout21("captured line\n");
    spout21("second\n");
    redirtoinf_close();
    EXPECT_EQ(tmlstreams.tml_cur, res);
    EXPECT_EQ(rec_text(b, 1), "captured line");
    EXPECT_EQ(rec_text(b, 2), "second");
    infbufclose(b);
    tmlclose(res);
    tmlstreams.tml_reswin = saved_res;
    tmlstreams.tml_cur = saved_cur;
    outlevs.s_outlev = saved_s;
    outlevs.c_outlev = saved_c;
}


// A walk backwards reads blocks that end at the record asked for: the
// records before it come from the same block, not one read each.
TEST_F(InfBuf, BackwardWalkReadsWholeBlocks) {
    infbufdf* b = infbufopen(200);
    ASSERT_NE(b, nullptr);
    for (int n = 1; n <= 6000; ++n) ASSERT_EQ(infbufadd(b, rec_of(n, 40).data(), 40), n);
    EXPECT_EQ(find(b, 6000), rec_of(6000, 40));
    EXPECT_EQ(find(b, 4000), rec_of(4000, 40));  // walked back from the newest
    const std::int64_t block = b->rcoff;
    for (int n = 3999; n >= 3900; --n) ASSERT_EQ(find(b, n), rec_of(n, 40)) << "record " << n;
    EXPECT_EQ(b->rcoff, block) << "the records before came from one block";
    for (int n = 3899; n >= 1; n -= 7) ASSERT_EQ(find(b, n), rec_of(n, 40)) << "record " << n;
    infbufclose(b);
}

}  // namespace
}  // namespace talvo
