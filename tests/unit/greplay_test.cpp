// Replay of display lists: a recording replays to exactly what the renderer
// saw while drawing, graph files with foreign headers, cut-short or corrupt
// operands are refused with their codes, byte order 1 is read reversed, and
// the error report prints its messages; an endless file ends at a break.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/startup.h"
#include "engine/graph/greplay.h"
#include "engine/graph/legacy/legacy_using.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// What a renderer received: the message and the operands it would read.
struct seen_msg {
    int msg;
    int subop, x0, y0, x1, y1, pen;
    std::string text;
    // Compares every field, pen and text included, so two logs are equal only when each message
    // came with the same operands and the same current pen.
    bool operator==(const seen_msg&) const = default;
};

// Lets gtest print a mismatch. The text is cut to 10 characters, so two messages that differ only
// further on print alike although they compare unequal.
std::ostream& operator<<(std::ostream& os, const seen_msg& m) {
    return os << "{" << m.msg << " sub " << m.subop << " " << m.x0 << "," << m.y0 << " " << m.x1 << "," << m.y1
              << " pen " << m.pen << " '" << m.text.substr(0, 10) << "'}";
}

// The renderer is a plain function whose data argument is already taken by the ginfodf, so the log
// is reached through this pointer. Null means nothing is recorded.
std::vector<seen_msg>* log_to = nullptr;

// Records the operands that belong to the message (others hold whatever an
// earlier opcode left).
int logging_renderer(void* data, int message) {
    const auto* gi = static_cast<ginfodf*>(data);
    const goptdf& o = gi->opt;
    if (log_to != nullptr) {
        // Operands start at zero and only those the message owns are filled in below; a stale
        // value from an earlier opcode would make equal drawings compare unequal. The pen is the
        // one current when the message arrives.
        seen_msg m{message, 0, 0, 0, 0, 0, gi->reg.pen, ""};
        switch (message) {
        case gop_regset: m.subop = o.subop; break;
        case gop_line:
        case gop_rectangle: m.x0 = o.x0, m.y0 = o.y0, m.x1 = o.x1, m.y1 = o.y1; break;
        case gop_lineto: m.x1 = o.x1, m.y1 = o.y1; break;
        case gop_moveto: m.x0 = o.x0, m.y0 = o.y0; break;
        case gop_textout: m.x0 = o.x0, m.y0 = o.y0, m.text = o.tstring; break;
        case gop_ctextout: m.text = o.tstring; break;
        // The radius goes into x1, as seen_msg has no field of its own for it.
        case gop_pieslice: m.x0 = o.x0, m.y0 = o.y0, m.x1 = o.radius; break;
        default: break;
        }
        log_to->push_back(m);
    }
    return message == gop_close ? 1 : 0;
}

class Replay : public testsup::RoutedStreamTest {
protected:
    // The scratch directory must exist before tmpdir points to it, and the log is set before the
    // renderer is installed.
    void SetUp() override {
        testsup::RoutedStreamTest::SetUp();
        ASSERT_TRUE(dir_.make("greplay"));
        procenv.tmpdir = dir_.path();
        gi_ = std::make_unique<ginfodf>();
        gi_->instance = 0;
        log_to = &msgs_;
        gdl_set_renderer(logging_renderer, gi_.get(), gi_.get());
    }
    // Logging stops first, so nothing sent while the streams close reaches msgs_. replay_file has
    // usually closed file_ already, so this close also has to cope with a stream that is not open.
    void TearDown() override {
        log_to = nullptr;
        close_gio(&gi_->gio);
        close_gio(&file_);
        procenv.tmpdir = saved_;
        testsup::RoutedStreamTest::TearDown();
    }
    // Opens bytes as a saved graph file: a zeroed stream on its descriptor.
    void open_file(const std::vector<unsigned char>& bytes) {
        const std::string path = std::string(dir_.path()) + "/g.gph";
        const int w = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(w, 0);
        ASSERT_EQ(::write(w, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(w);
        // file_ is reused by each replay in a test, so the state of the previous stream is wiped
        // before the new descriptor goes in.
        file_ = giodf{};
        file_.fd = ::open(path.c_str(), O_RDONLY);
        file_.readonly = 1;
        ASSERT_EQ(open_gio(&file_, nullptr), 0);
    }
    // Returns the code of gi_replay and leaves in msgs_ the messages of this replay alone. gi_ is
    // not reset: opt and reg keep their values from one call to the next, so check them right
    // after the replay that should have set them.
    int replay_file(const std::vector<unsigned char>& bytes) {
        open_file(bytes);
        msgs_.clear();
        const int rc = gi_replay(gi_.get(), &file_);
        close_gio(&file_);
        return rc;
    }

    // Initialised when the fixture is constructed, before SetUp changes tmpdir; TearDown puts this
    // value back.
    std::string saved_ = procenv.tmpdir;
    testsup::scratch_dir dir_;
    std::unique_ptr<ginfodf> gi_;
    giodf file_;
    std::vector<seen_msg> msgs_;
};

// Two signature bytes, the release, then the byte order. With order 2 the operands have their low
// byte first: 1, 0 is 1.
const std::vector<unsigned char> kHead = {129, 132, 33, 2};

std::vector<unsigned char> with_head(std::vector<unsigned char> body) {
    std::vector<unsigned char> out = kHead;
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

TEST_F(Replay, RecordingReplaysWhatTheRendererSawWhileDrawingTwice) {
    ginfodf* gi = gi_.get();
    gdl_init_renderer(gi);
    gdlinit(gi, 32000, 32000, 255, 255, 255, 6, 4, 1, 1);
    gdlregsetpen(gi, 3);
    gdlline(gi, 1, 2, 300, -400);
    gdlpolybegin(gi);
    gdlmoveto(gi, 10, 20);
    gdllineto(gi, 30, 40);
    gdlpolyend(gi);
    gdltextout(gi, 5, 6, "hello");
    gdlctextout(gi, std::string(600, 'x').c_str());  // cut by the writer
    linestydf dash;
    // A pattern has n + 1 entries, 0 to n, so n = 2 goes with three values and the check of pat[2]
    // below looks at the last one.
    dash.n = 2;
    dash.pat[0] = 7;
    dash.pat[1] = 8;
    dash.pat[2] = 9;
    gdlregsetlinedash(gi, dash);
    gdlregsettextfont(gi, "Helv");
    gdlregsetxbounds(gi, -1.5, 2.5);
    gdlsleep(gi, 1);  // the shortest pause a graph holds
    gdlpieslice(gi, 1, 1, 50, 0, 90);
    gdlclos(gi);
    gdl_end_renderer(gi);
    // A copy, because msgs_ is cleared and filled again by each pass.
    const std::vector<seen_msg> live = msgs_;
    ASSERT_EQ(live.back().msg, kRenderEnd);

    for (int pass = 0; pass < 2; ++pass) {
        msgs_.clear();
        // Each logged message carries reg.pen, so the pen left by the drawing or by the previous
        // pass would show up in the messages that come before the replayed pen change.
        gi->reg.pen = 0;
        // The stream stands at its end after the drawing and after each pass. The second pass
        // shows that a replay leaves the recording intact.
        ASSERT_EQ(rewind_gio(&gi->gio), 0);
        EXPECT_EQ(gi_replay(gi, &gi->gio), 1);
        // The replay sees the header opcode that live drawing does not execute.
        ASSERT_FALSE(msgs_.empty());
        // Index 0 is kRenderStart, so the header is the second message; it is erased to make the
        // rest comparable with the live log.
        EXPECT_EQ(msgs_[1].msg, gop_header);
        msgs_.erase(msgs_.begin() + 1);
        EXPECT_EQ(msgs_, live) << "pass " << pass;
        EXPECT_EQ(gi->reg.xbounds1, 2.5);
        EXPECT_EQ(gi->reg.linepen.lsty.pat[2], 9);
        EXPECT_STREQ(gi->reg.text.fontface, "Helv");
    }
}

TEST_F(Replay, HeadersAndEndings) {
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        // 1 for a graph replayed up to its close, a 6000 code for refused content, 691 when the
        // bytes run out first.
        int result;
        // What graphreaderr makes of that result: 0 for 1, 610 for the 6000 codes listed here, 692
        // for 691.
        int reported;
        // A complete file gives start, header, close and end, so 4. A refused header is not sent,
        // leaving 2. An opcode whose operands are cut short is not sent either: start, header and
        // end make 3.
        std::size_t messages;  // reaching the renderer, start and end included
    };
    const std::vector<Case> cases = {
        {"complete", {129, 132, 33, 2, 15}, 1, 0, 4},
        {"legacy release", {129, 132, 8, 2, 15}, 1, 0, 4},
        {"release 0", {129, 132, 0, 2, 15}, 1, 0, 4},
        {"two closes stop at the first", {129, 132, 33, 2, 15, 15}, 1, 0, 4},
        {"old release 9", {129, 132, 9, 2, 15}, 6001, 610, 2},
        {"old release 1", {129, 132, 1, 2, 15}, 6001, 610, 2},
        {"updated release 34", {129, 132, 34, 2, 15}, 6002, 610, 2},
        {"updated release 64", {129, 132, 64, 2, 15}, 6002, 610, 2},
        {"newer release 200", {129, 132, 200, 2, 15}, 6003, 610, 2},
        {"bad signature", {129, 131, 33, 2, 15}, 6000, 610, 2},
        {"not a header", {'h', 'e', 'l', 'l', 'o'}, 6000, 610, 2},
        {"unknown opcode", {129, 132, 33, 2, 7, 15}, 6000, 610, 3},
        {"empty file", {}, 691, 692, 2},
        {"no close", {129, 132, 33, 2, 54}, 691, 692, 4},
        {"operands cut short", {129, 132, 33, 2, 48, 1, 0, 2}, 691, 692, 3},
        {"header cut short", {129, 132}, 691, 692, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(replay_file(c.bytes), c.result) << c.what;
        EXPECT_EQ(graphreaderr(c.result, "g.gph"), c.reported) << c.what;
        // Has to stop the test on a mismatch, since front and back below need a log that is not
        // empty.
        ASSERT_EQ(msgs_.size(), c.messages) << c.what;
        EXPECT_EQ(msgs_.front().msg, kRenderStart) << c.what;
        EXPECT_EQ(msgs_.back().msg, kRenderEnd) << c.what;
    }
    printed();
}

TEST_F(Replay, CorruptLengthsAreRefused) {
    // Opcode 150 with x 1, y 2 and a 16-bit length that counts the closing zero. A length of 503
    // is written as 247, 1; -5 becomes 251, 255 with no text after it. The text is written in full
    // even when too long, so a refusal comes from the length and not from missing bytes.
    auto text = [](int len) {
        std::vector<unsigned char> b = with_head({150, 1, 0, 2, 0, static_cast<unsigned char>(len & 255),
                                                  static_cast<unsigned char>((len >> 8) & 255)});
        for (int k = 0; k < std::max(len, 0); ++k) b.push_back(k + 1 == len ? 0 : 'a');
        b.push_back(15);
        return b;
    };
    auto font = [](int len) {
        std::vector<unsigned char> b = with_head({148, 31, static_cast<unsigned char>(len & 255),
                                                  static_cast<unsigned char>((len >> 8) & 255)});
        for (int k = 0; k < len; ++k) b.push_back(k + 1 == len ? 0 : 'f');
        b.push_back(15);
        return b;
    };
    auto fmt = [](int len) {
        std::vector<unsigned char> b = with_head({152, 0, 0, 0, 0, 1, 0, 2, 0, static_cast<unsigned char>(len)});
        b.push_back(0);
        for (int k = 0; k < len; ++k) b.push_back(k + 1 == len ? 0 : '9');
        b.push_back(15);
        return b;
    };
    // Writes n + 1 four-byte entries, each 1. For n = -1 the count is 255, 255 and one entry still
    // follows.
    auto dash = [](int n) {
        std::vector<unsigned char> b = with_head({148, 20, static_cast<unsigned char>(n & 255),
                                                  static_cast<unsigned char>((n >> 8) & 255)});
        for (int k = 0; k <= std::max(n, 0) && k < 40; ++k) b.insert(b.end(), {1, 0, 0, 0});
        b.push_back(15);
        return b;
    };
    // The largest length accepted: 502 characters and the zero. tlen leaves the zero out, so it
    // reads 502, and 504 is refused.
    EXPECT_EQ(replay_file(text(503)), 1);
    EXPECT_EQ(gi_->opt.tlen, 502);
    EXPECT_EQ(std::strlen(gi_->opt.tstring), 502u);
    EXPECT_EQ(replay_file(text(504)), 6000);
    EXPECT_EQ(replay_file(text(0)), 6000);
    EXPECT_EQ(replay_file(text(-5)), 6000);
    EXPECT_EQ(replay_file(font(127)), 1);
    EXPECT_EQ(std::strlen(gi_->reg.text.fontface), 126u);
    EXPECT_EQ(replay_file(font(128)), 6000);
    EXPECT_EQ(replay_file(fmt(48)), 1);
    EXPECT_EQ(std::strlen(gi_->opt.fmt), 47u);
    EXPECT_EQ(replay_file(fmt(49)), 6000);
    // The highest index accepted is 19, which makes 20 entries.
    EXPECT_EQ(replay_file(dash(19)), 1);
    EXPECT_EQ(gi_->reg.linepen.lsty.n, 19);
    EXPECT_EQ(replay_file(dash(20)), 6000);
    // Each replay clears msgs_, so the loop below sees only the messages of this one: the bad
    // count is refused before gop_regset is sent.
    EXPECT_EQ(replay_file(dash(-1)), 6000);
    // The refused text never reached a renderer.
    for (const seen_msg& m : msgs_) EXPECT_NE(m.msg, gop_regset);
}

TEST_F(Replay, ByteOrderOneReadsValuesReversed) {
    std::vector<unsigned char> b = {129, 132, 33, 1};
    // High byte first: 01 02 is 258, ff fe is -2, 00 03 is 3 and 80 00 is -32768, so sign and byte
    // order are both tested.
    b.insert(b.end(), {48, 0x01, 0x02, 0xff, 0xfe, 0x00, 0x03, 0x80, 0x00});  // line
    b.insert(b.end(), {53, 0x00, 0x00, 0x01, 0x00});                        // sleep 256
    // The register number 7 is a single byte and is not affected by the order; the eight bytes
    // after it are one double.
    b.insert(b.end(), {148, 7, 0x40, 0x09, 0x21, 0xfb, 0x54, 0x44, 0x2d, 0x18});  // level pi
    b.push_back(15);
    EXPECT_EQ(replay_file(b), 1);
    // Operands stay in opt after the replay, and the sleep and level that follow the line write
    // other fields, so its coordinates can still be read here.
    EXPECT_EQ(gi_->opt.x0, 0x0102);
    EXPECT_EQ(gi_->opt.y0, -2);
    EXPECT_EQ(gi_->opt.x1, 3);
    EXPECT_EQ(gi_->opt.y1, -32768);
    EXPECT_EQ(gi_->opt.time, 256);
    EXPECT_DOUBLE_EQ(gi_->reg.shade.level, 3.141592653589793);
}

TEST_F(Replay, LabelKeysFromAFileAreDropped) {
    // Four 16-bit operands, the last of which ends up in vvar, followed by an eight-byte key.
    std::vector<unsigned char> b = with_head({153, 1, 0, 1, 0, 2, 0, 3, 0});
    b.insert(b.end(), {0x10, 0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0xfe});
    b.push_back(15);
    // A nonzero start value shows that the replay itself writes the 0 and does not merely leave
    // the field alone.
    gi_->opt.ptr = 99;
    EXPECT_EQ(replay_file(b), 1);
    EXPECT_EQ(gi_->opt.vvar, 3);
    EXPECT_EQ(gi_->opt.ptr, 0u);
}

// A graph file is read whole first: an input without end (a device) ends
// at a break, with the break's code, instead of filling the memory.
TEST_F(Replay, EndlessGraphFileEndsAtBreak) {
    const int fd = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Set before the load, because reading this device never reaches an end and only the pending
    // break can stop it.
    breakflags.stopflag = 1;
    gusefiledf f;
    EXPECT_FALSE(f.load(fd));
    ::close(fd);
    EXPECT_TRUE(f.data.empty());
    char dir[] = "/tmp/greplay.XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    // The link gives the device a graph file name, so the same break is tested through getnxtfi,
    // which takes the name from the command tokens.
    std::string name = std::string(dir) + "/zero.gph";
    ASSERT_EQ(::symlink("/dev/zero", name.c_str()), 0);
    settok(name.data());
    gusefiledf g;
    EXPECT_EQ(getnxtfi(&g), 1);
    // The flag is global; left set, it would look like a pending break to whatever runs next.
    breakflags.stopflag = 0;
    ::unlink(name.c_str());
    ::rmdir(dir);
}

TEST_F(Replay, ErrorMessages) {
    struct Case {
        int code;
        // Null makes the message use a general word instead, "graph" or "gph file" depending on
        // the code. The read error ignores the name.
        const char* name;
        int rc;
        const char* text;
    };
    const std::vector<Case> cases = {
        {1, "a.gph", 0, ""},
        {6000, "a.gph", 610, "a.gph not Talvo gph as-is format\n"},
        {6000, nullptr, 610, "graph not Talvo gph as-is format\n"},
        {6003, nullptr, 610, "gph file is from a newer release of Talvo\n"},
        {6004, "b.gph", 610, "b.gph is an as-is file; use -graph use- to open it\n"},
        {6005, nullptr, 610, "gph file is not an as-is file; use -graph7 using- to open it\n"},
        {691, "a.gph", 692, "error reading gph file\n"},
        {12345, nullptr, 692, "error reading gph file\n"},
    };
    for (const Case& c : cases) {
        // Discards output left from before, so that the comparison below sees only the message of
        // this case.
        printed();
        EXPECT_EQ(graphreaderr(c.code, c.name), c.rc) << c.code;
        EXPECT_EQ(printed(), c.text) << c.code;
    }
    EXPECT_EQ(graphreaderr(6001, "old.gph"), 610);
    const std::string old = printed();
    EXPECT_NE(old.find("old.gph old gph format; type graph using oldfile, saving(newfile) to convert"),
              std::string::npos)
        << old;
    EXPECT_EQ(graphreaderr(6002, nullptr), 610);
    const std::string upd = printed();
    EXPECT_NE(upd.find("gph file is from an updated version of Talvo 10;"), std::string::npos) << upd;
}

}  // namespace
}  // namespace talvo
