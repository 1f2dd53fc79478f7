// The print renderer with a recording page renderer: held page tails and
// where pages end, new-page tags, command numbers, width and page-length
// limits, the header text and the first-page user line; the PostScript
// renderer's line text and its failed-write flag; the print command words.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/clock.h"
#include "engine/output/print_renderer.h"
#include "engine/output/ps_renderer.h"
#include "engine/output/tml_stream.h"
#include "engine/output/translation.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// One request as the page renderer saw it: the code and the line's text.
struct seen {
    int code;
    std::string text;
};

// The recorder's address travels through the renderer as the user pointer, and record() turns it
// back into this type.
struct recorder {
    std::vector<seen> log;
    int refuse = 0;  // code answered with the refusal
};

int record(void* u, unsigned char* tpl, int code) {
    auto* r = static_cast<recorder*>(u);
    std::string t;
    if (tpl) t.assign(reinterpret_cast<const char*>(tpl_text(tpl)), static_cast<std::size_t>(tpl_textlen(tpl)));
    // The request is logged before the refusal is decided, so a refused request appears in the log
    // too. The text is copied at once, and a request without a line is logged with empty text.
    r->log.push_back({code, t});
    return code == r->refuse ? kPrenRefuse : 0;
}

// One print job run against a recorder: the constructor opens and sets up the stream, send() feeds
// it and finish() closes it. The renderer keeps the address of rec, so a job_run must stay where
// it was built.
struct job_run {
    recorder rec;
    std::unique_ptr<pinfodf> job = std::make_unique<pinfodf>();
    tmldf* s = nullptr;
    job_run(int width, int plen, int left, int logo = 0, const char* user = "") {
        s = tmlopen();
        std::snprintf(job->hdr.user, sizeof job->hdr.user, "%s", user);
        EXPECT_EQ(pren_setup(s, job.get(), record, &rec, width, plen, left, 0, logo), 0);
        tmlsend_genascii_begin(&carry, s);
        // The first line sent names the markup. It produces no text line, so the line counts in
        // the tests start with what they send themselves.
        send("{tmcl}\n");
    }
    // State of the line-end conversion between two send() calls. Its initializer runs before the
    // constructor body, which already uses it.
    unsigned char carry = 0;
    // Markup as a translation sends it, line ends made uniform.
    void send(const std::string& markup) { tmlsend_genascii(&carry, s, markup.data(), static_cast<long>(markup.size())); }
    // Held lines and the closing requests reach the recorder only during these two calls, so a
    // trace taken earlier is incomplete.
    void finish() {
        tmlclose(s);
        pren_close(job.get());
    }
    // The codes and texts after the set-up requests, as one line each.
    std::vector<std::string> trace() const {
        std::vector<std::string> out;
        for (const auto& e : rec.log) {
            if (e.code == prq_startjob) continue;
            if (e.code == tmlrq_line) out.push_back(e.text);
            else if (e.code == prq_cmdnumber) out.push_back("#" + e.text);
            else if (e.code == prq_beginpage) out.push_back("<page>");
            else out.push_back("<" + std::to_string(e.code) + ">");
        }
        return out;
    }
    // The number of text lines before the first page end.
    int lines_before_first_end() const {
        int n = 0;
        for (const auto& e : rec.log) {
            if (e.code == prq_endpage) return n;
            if (e.code == tmlrq_line) ++n;
        }
        // A job without a page end gives -1, which no expected count equals, so it cannot pass for
        // a page of zero lines.
        return -1;
    }
};

// Both ends are included. When the first number is 1, each number is also the line's position in
// the input, so the page break cases can be checked by reading them.
std::string lines(int from, int to, const std::string& prefix = "line ") {
    std::string s;
    for (int i = from; i <= to; ++i) s += prefix + std::to_string(i) + "\n";
    return s;
}

TEST(PrintRenderer, LinesFrom49AreHeld) {
    job_run j(79, 60, 0);
    j.send(lines(1, 48));
    const auto after48 = j.rec.log.size();
    j.send("held\n");
    // The 49th line causes no request at all, since the renderer must first learn whether it
    // belongs to this page or the next. On a 60-line page, 60 - 48 = 12 lines can be held this
    // way.
    EXPECT_EQ(j.rec.log.size(), after48);
    j.finish();
    // The trace opens with two job and page entries, followed by the 48 lines at 2 to 49, so the
    // held line is at 50.
    EXPECT_EQ(j.trace()[2 + 48], "held");
}

TEST(PrintRenderer, HeldTailEndsThePageWhereTheRulesSay) {
    struct tcase {
        const char* what;
        std::string input;
        int first_page_lines;  // text lines before the first page end
    };
    const tcase cases[] = {
        {"twelve plain held lines all go", lines(1, 70), 60},
        {"a held command line starts the next page", lines(1, 50) + ". cmd\n" + lines(52, 70), 50},
        {"else the page ends after the last empty line", lines(1, 54) + "\n" + lines(56, 70), 55},
        {"a command line wins over an empty line", lines(1, 52) + "\n" + lines(54, 56) + ". cmd\n" + lines(58, 70), 56},
        {"a command line among the first 48 changes nothing", ". a\n" + lines(2, 70), 60},
    };
    for (const auto& c : cases) {
        job_run j(79, 60, 0);
        j.send(c.input);
        j.finish();
        EXPECT_EQ(j.lines_before_first_end(), c.first_page_lines) << c.what;
    }
}

TEST(PrintRenderer, JobAndPageRequestsInOrder) {
    job_run j(79, 60, 0);
    j.send("a\nb\n");
    j.finish();
    // The two-line page is ended like a full one before the closing requests, and the entry
    // "<1004>" comes once, ahead of the first page.
    const std::vector<std::string> want = {"<1004>", "<page>", "a", "b", "<1007>", "<1009>", "<1011>"};
    EXPECT_EQ(j.trace(), want);
}

TEST(PrintRenderer, NewPageTag) {
    {  // mid-page: the page ends before the tagged line
        job_run j(79, 60, 0);
        j.send("a\n{newpage}b\n");
        j.finish();
        const std::vector<std::string> want = {"<1004>", "<page>", "a",      "<1007>",
                                               "<page>", "b",      "<1007>", "<1009>", "<1011>"};
        EXPECT_EQ(j.trace(), want);
    }
    {  // as the first line: one page, started with the job
        job_run j(79, 60, 0);
        j.send("{newpage}first\nsecond\n");
        j.finish();
        const std::vector<std::string> want = {"<1004>", "<page>", "first", "second", "<1007>", "<1009>", "<1011>"};
        EXPECT_EQ(j.trace(), want);
    }
    {  // in the held tail: no empty page
        job_run j(79, 60, 0);
        j.send(lines(1, 50) + "{newpage}x\n");
        j.finish();
        int pages = 0;
        // The comparison counts as 0 or 1, so the sum is the number of pages begun. A third one
        // would be an empty page.
        for (const auto& e : j.rec.log) pages += e.code == prq_beginpage;
        EXPECT_EQ(pages, 2);
        EXPECT_EQ(j.lines_before_first_end(), 50);
    }
}

TEST(PrintRenderer, CommandNumbers) {
    // A left margin of 4 turns the numbers on. Each number is its own request just ahead of the
    // command line, and output lines such as "out" get none.
    job_run four(79, 60, 4);
    four.send(". a\nout\n. b\n. c\n");
    four.finish();
    const std::vector<std::string> want = {"<1004>", "<page>", "#1", ". a", "out", "#2", ". b",
                                           "#3",     ". c",    "<1007>", "<1009>", "<1011>"};
    EXPECT_EQ(four.trace(), want);

    job_run three(79, 60, 3);
    three.send(". a\n. b\n. c\n");
    // The counter holds the next number, so three commands leave it at 4. With a margin of 3 it
    // still counts, though no number is sent.
    EXPECT_EQ(three.job->cmd_cnt, 4);
    three.finish();
    for (const auto& e : three.rec.log) EXPECT_NE(e.code, prq_cmdnumber);
}

// Values outside the limits are replaced and not refused: a width of 15 or 256 becomes 79, and a
// page length of 12 becomes 0, which means no pages. The constructor's check that the setup
// returned 0 holds for these jobs too.
TEST(PrintRenderer, WidthAndPageLengthLimits) {
    job_run narrow(15, 60, 0);
    EXPECT_EQ(narrow.job->llen, 79);
    narrow.finish();
    job_run wide(256, 60, 0);
    EXPECT_EQ(wide.job->llen, 79);
    wide.finish();
    job_run unpaged(79, 12, 0);
    EXPECT_EQ(unpaged.job->plen, 0);
    unpaged.send(lines(1, 30));
    unpaged.finish();
    for (const auto& e : unpaged.rec.log) {
        EXPECT_NE(e.code, prq_beginpage);
        EXPECT_NE(e.code, prq_endpage);
    }
    // An unpaged job keeps the requests around the job; what falls away is the page begins and
    // ends.
    EXPECT_EQ(unpaged.trace().front(), "<1004>");
    EXPECT_EQ(unpaged.trace().back(), "<1011>");
}

TEST(PrintRenderer, EmptyJobGetsOnlyTheClose) {
    job_run j(79, 60, 0);
    j.finish();
    // Only the markup line was sent, so no text line came to open a page. The start request was
    // made during setup, but trace() leaves it out.
    const std::vector<std::string> want = {"<1011>"};
    EXPECT_EQ(j.trace(), want);
}

TEST(PrintRenderer, RefusedJobSendsNothing) {
    // This test does the steps of job_run by hand, because the refusal must be set before
    // pren_setup sends the start request.
    recorder rec;
    rec.refuse = prq_startjob;
    auto job = std::make_unique<pinfodf>();
    tmldf* s = tmlopen();
    pren_setup(s, job.get(), record, &rec, 79, 60, 0, 0, 0);
    EXPECT_EQ(job->status, pst_refused);
    unsigned char carry = 0;
    tmlsend_genascii_begin(&carry, s);
    // The length 9 is the six characters of the markup tag, its line end, the letter and its line
    // end.
    tmlsend_genascii(&carry, s, "{tmcl}\na\n", 9);
    tmlclose(s);
    pren_close(job.get());
    // The one entry is the refused start itself. Later text and even the close cause no further
    // request.
    ASSERT_EQ(rec.log.size(), 1u);
}

TEST(PrintRenderer, HeaderText) {
    timerecdf t;
    t.year = 2026;
    t.month = 12;
    t.day = 17;
    t.hour = 9;
    t.minute = 5;
    t.second = 7;
    char out[400];
    pren_header_text(out, sizeof out, "abc", 4, t, 3, 79);
    EXPECT_STREQ(out, "abc  Thursday December 17 09:05:07 2026   Page 3");
    // The parts are dropped from the left when they do not fit. The date and page take 43
    // characters, so a title of 70 cannot share a line of 79 and is left out whole, not cut.
    const std::string seventy(70, 'h');
    pren_header_text(out, sizeof out, seventy.c_str(), 4, t, 1, 79);
    EXPECT_STREQ(out, "Thursday December 17 09:05:07 2026   Page 1");
    pren_header_text(out, sizeof out, "", 4, t, 12, 20);
    EXPECT_STREQ(out, "Page 12");
    // "Page 12" has seven characters and is not printed in a width of seven, so the text must be
    // shorter than the width. At 20 the page number fits and the date does not.
    pren_header_text(out, sizeof out, "", 4, t, 12, 7);
    EXPECT_STREQ(out, "");
    // Weekdays run from 0 to 6, with 4 as Thursday above. A number past the end gives an empty
    // name, while a bad month gives a text of its own.
    EXPECT_STREQ(day_name(7), "");
    EXPECT_STREQ(month_name(13), "Illegal month");
}

TEST(PrintRenderer, UserLinePaddedTo21) {
    job_run j(79, 60, 0, 1, "abcdefghij");
    j.send("x\n");
    j.finish();
    std::string userline;
    for (const auto& e : j.rec.log)
        if (e.code == tmlrq_line && e.text.find("User:") != std::string::npos) userline = e.text;
    ASSERT_EQ(userline.size(), 79u) << userline;
    // The label takes 6 characters and the padded name 21, so the field starts at 79 - 27 = 52.
    // The 10-letter name is followed by 11 blanks.
    EXPECT_EQ(userline.substr(79 - 11 - 16), "User: abcdefghij" + std::string(11, ' '));
}

// --- PostScript text lines ------------------------------------------------------------

// A packaged line of one markup line.
std::string render_ps(const trpsdf& st, const std::string& markup) {
    struct grab {
        const trpsdf* st;
        std::string out;
    } g{&st, ""};
    tmldf* s = tmlopen();
    const tmlcharsdf ch{79, 1};
    tmlset_chars(s, &ch);
    // The lambda captures nothing, so the state and the output string reach it through the user
    // pointer to g.
    tmlset_user(s, [](void* u, unsigned char* tpl, int code) {
        auto* gg = static_cast<grab*>(u);
        if (code == tmlrq_line && tpl) gg->out += ps_line_text(*gg->st, tpl);
        return 0;
    }, &g);
    const std::string m = "{tmcl}\n" + markup;
    unsigned char carry = 0;
    tmlsend_genascii_begin(&carry, s);
    tmlsend_genascii(&carry, s, m.data(), static_cast<long>(m.size()));
    tmlclose(s);
    // The result is taken after tmlclose, when the last line has been delivered too.
    return g.out;
}

TEST(PsRenderer, LineText) {
    trtmcl2psdf rec;
    translator_reset_tmcl2ps(&rec);
    trpsdf st = rec.ps;
    // The line text takes its fonts from the pens in the state, so those of the first scheme are
    // copied in before anything is rendered.
    for (int i = 0; i < kPens; ++i) st.pens[i] = rec.schemes[0][i];
    // Parentheses delimit a PostScript string and the backslash is its escape, so all three get a
    // backslash in front. A byte above ASCII is written in octal: 0xe9 is 233, or 351 in octal.
    EXPECT_EQ(render_ps(st, "{txt}a(b)\\c\n"), "standard reg (a\\(b\\)\\\\c) show ");
    EXPECT_EQ(render_ps(st, "{txt}\xe9\n"), "standard reg (\\351) show ");
    EXPECT_EQ(render_ps(st, "{res}{it:x}\n"), "results bf (x) show ");  // bold pen: italic is bold
    EXPECT_EQ(render_ps(st, "{c TLC}{hline 2}{c +}\n"), "tlc dash dash plus ");
    const std::string link = render_ps(st, "{help foo:ab}\n");
    // A link is shown, then underlined by stepping back over it: two letters give two bs and later
    // two uldash. The search from position 0 tests that the text begins this way.
    EXPECT_EQ(link.rfind("link reg (ab) show bs bs clear cp stroke moveto", 0), 0u) << link;
    EXPECT_NE(link.find("uldash uldash clear cp stroke moveto"), std::string::npos);
}

TEST(PsRenderer, FailedWriteIsFlagged) {
    // On Linux this device opens normally and fails every write for lack of space, so the error
    // arises in the renderer's own output.
    const int fd = ::open("/dev/full", O_WRONLY);
    if (fd < 0) GTEST_SKIP() << "no /dev/full";
    trpsdf st;
    st.fd = fd;
    st.lines = 60;
    psrenderer(&st, nullptr, prq_beginjob);
    EXPECT_EQ(st.failed, 1);
    ::close(fd);
}

// A break before the first chunk: the output file is removed and the
// break's code returned.
TEST(Translation, BreakRemovesTheOutput) {
    testsup::scratch_dir dir;
    ASSERT_TRUE(dir.make("trbreak"));
    const std::string in = dir / "in.tmcl", out = dir / "out.txt";
    { std::FILE* f = std::fopen(in.c_str(), "w"); std::fputs("{tmcl}\nline\n", f); std::fclose(f); }
    const int infd = ::open(in.c_str(), O_RDONLY);
    ASSERT_GE(infd, 0);
    trtextdf copy;
    translator_reset_tmcl2txt(&copy);
    // The flag is raised before the call so that the first check sees it. It is global, so it is
    // cleared right after the call, before any assertion, or later tests would be stopped as well.
    breakflags.stopflag.store(1);
    const int rc = tr_2text(infd, out.c_str(), 1, copy, tr_tmcl2txt, printsel{});
    breakflags.stopflag.store(0);
    ::close(infd);
    EXPECT_EQ(rc, 1);
    EXPECT_NE(::access(out.c_str(), F_OK), 0);
}

// A PostScript translation far longer than one write: every line once, in
// order, the Latin-1 escapes kept, the trailer last.
TEST(Translation, LongPostScriptKeepsEveryLineInOrder) {
    testsup::scratch_dir dir;
    ASSERT_TRUE(dir.make("trlongps"));
    const std::string in = dir / "in.txt", out = dir / "out.ps";
    const int n = 6000;
    {
        std::FILE* f = std::fopen(in.c_str(), "w");
        // The two bytes are the UTF-8 form of the accented letter. The output must hold the single
        // Latin-1 code, written as the escape 351.
        for (int i = 0; i < n; ++i) std::fprintf(f, "row %d (caf\xc3\xa9) a\\b\n", i);
        std::fclose(f);
    }
    const int infd = ::open(in.c_str(), O_RDONLY);
    ASSERT_GE(infd, 0);
    trpsdf copy;
    translator_reset_txt2ps(&copy);
    const int rc = tr_2ps(infd, out.c_str(), 1, copy, tr_txt2ps, printsel{});
    ::close(infd);
    ASSERT_EQ(rc, 0);
    // No buffered output may be left behind once the translation has returned.
    EXPECT_EQ(copy.pending, nullptr);
    std::FILE* f = std::fopen(out.c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::string text;
    for (char b[4096]; const std::size_t k = std::fread(b, 1, sizeof b, f);) text.append(b, k);
    std::fclose(f);
    int next = 0;
    // Parentheses inside a row are escaped, so "(row " occurs only where a row's string begins.
    // Comparing with the next expected number catches a lost, repeated or misplaced row at once.
    for (std::size_t at = 0; (at = text.find("(row ", at)) != std::string::npos; ++at) {
        const std::string want = "(row " + std::to_string(next) + " \\(caf\\351\\) a\\\\b) show  nextline";
        ASSERT_EQ(text.compare(at, want.size(), want), 0) << text.substr(at, 60);
        ++next;
    }
    // The loop alone would accept a file that stops early; the count shows that all 6000 rows were
    // there.
    EXPECT_EQ(next, n);
    EXPECT_EQ(text.substr(text.size() - 6), "%%EOF\n");
}

// --- print command words ---------------------------------------------------------------

TEST(PrintWords, SplitReplaceAndRefuse) {
    struct tcase {
        const char* command;
        int rc;
        std::vector<std::string> words;
        const char* stdinpath;
    };
    // The path holds a blank and a semicolon to show that it goes in as part of one word: it is
    // neither split nor taken for a shell character.
    const std::string path = "/tmp/a b;c";
    // The first @ outside a redirection is replaced by the path and a later one stays as it is. "<
    // @" yields no word but names the standard input. Pipes, semicolons, substitutions, output
    // redirection, background marks and input from another file are refused with 1.
    const tcase cases[] = {
        {"lpr < @", 0, {"lpr"}, "/tmp/a b;c"},
        {"lpr -Plj < @", 0, {"lpr", "-Plj"}, "/tmp/a b;c"},
        {"cp @ out.txt", 0, {"cp", "/tmp/a b;c", "out.txt"}, ""},
        {"@ x", 0, {"/tmp/a b;c", "x"}, ""},
        {"prog \"two words\" -f@ @", 0, {"prog", "two words", "-f/tmp/a b;c", "@"}, ""},
        {"lpr @ | sh", 1, {}, ""},
        {"lpr @; rm x", 1, {}, ""},
        {"lpr $(x) @", 1, {}, ""},
        {"lpr `x` @", 1, {}, ""},
        {"lpr @ > f", 1, {}, ""},
        {"lpr @ & x", 1, {}, ""},
        {"lpr < x @", 1, {}, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words;
        std::string in;
        EXPECT_EQ(print_words(c.command, path, words, in), c.rc) << c.command;
        // After a refusal the contents of words and in are not part of what is checked.
        if (c.rc == 0) {
            EXPECT_EQ(words, c.words) << c.command;
            EXPECT_EQ(in, c.stdinpath) << c.command;
        }
    }
}

}  // namespace
}  // namespace talvo
