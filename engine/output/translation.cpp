// Text and PostScript text translations, the text page renderer, the print
// file and the print command run without a shell.
#include "engine/output/translation.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/frontend.h"
#include "engine/data/file_open.h"
#include "engine/files/replace_file.h"
#include "engine/lang/tempnames.h"
#include "engine/output/errmsg.h"
#include "engine/output/logs.h"
#include "engine/output/output.h"
#include "engine/output/print_renderer.h"
#include "engine/output/ps_renderer.h"
#include "engine/output/talvo_write.h"
#include "engine/output/tml_stream.h"

namespace talvo {

namespace {

// Sends an input through a markup stream to a page renderer and puts the result in a file or on a
// printer. tr_2text and tr_2ps fill a trrun, and run opens the output, feeds the stream, closes it
// and settles the file. The renderer state holds the descriptor and a failure flag, which is
// looked at when the output is closed. A file output is written under a temporary name kept in
// pendingout, so open_output must be followed by close_output or remove_output. A print output
// goes to a temporary file that print_file passes to the printer's command.
void twrite(trtextdf& st, const std::string& s) {
    if (st.failed || s.empty()) return;
    if (talvo_write(st.fd, s.data(), static_cast<long>(s.size())) != static_cast<long>(s.size())) st.failed = 1;
}


// What a translation needs besides its page renderer.
struct trrun {
    int infd;
    const char* outpath;
    unsigned flags;
    bool tmcl;                  // the input is markup (else plain text)
    tmlrenderfn renderer;
    void* state;
    std::int32_t* fd;           // the state's output descriptor
    unsigned char* failed;      // the state's write-failure flag
    int width, plen, left, top, logo;
    prinhdrdf hdr;
    const printsel* sel;
    const char* format;         // the format word of the report
    void (*flush)(void* state) = nullptr;  // writes what the renderer gathered
};

// The header texts of a settings copy for the print job.
template <class T>
void fill_hdr(prinhdrdf& h, const T& copy) {
    // The number of bytes comes from the header's fields, so the matching arrays in the settings
    // must be at least that long.
    std::memcpy(h.header, copy.headertext, sizeof h.header);
    std::memcpy(h.user, copy.user, sizeof h.user);
    std::memcpy(h.project, copy.projecttext, sizeof h.project);
}


// Returns 0 or an error code. Once the output is open, each early return must close the stream and
// job that exist by then and call fail_out, or the temporary file would stay behind.
int run(trrun& r) {
    const bool printing = r.outpath == nullptr || r.outpath[0] == '\0';
    std::string path;
    const int fd = open_output(r.outpath, r.flags, path);
    // Negative codes come from opening; the caller expects them positive.
    if (fd < 0) return -fd;
    *r.fd = fd;
    const auto fail_out = [&]() {
        tv_close(fd);
        remove_output(path);
    };
    tmldf* s = tmlopen();
    if (!s) {
        fail_out();
        return 9813;
    }
    auto job = std::make_unique<pinfodf>();
    job->hdr = r.hdr;
    // The stream's line size is held within 40 to 255, the upper end being the longest text a
    // packaged line can hold: 30 becomes 40 and 300 becomes 255. pren_setup still gets the width
    // as asked.
    const tmlcharsdf ch{r.width < 40 ? 40 : (r.width > 255 ? 255 : r.width), 1};
    tmlset_chars(s, &ch);
    if (pren_setup(s, job.get(), r.renderer, r.state, r.width, r.plen, r.left, r.top, r.logo) != 0) {
        tmlclose(s);
        pren_close(job.get());
        fail_out();
        return 9813;
    }
    // carry lives outside the loop and goes to each send, so what one 512-byte block leaves open
    // can be continued by the next.
    unsigned char carry = 0;
    tmlsend_genascii_begin(&carry, s);
    char buf[512];
    // Starting with a line feed means that empty input gets no extra line at the end.
    char last = '\n';
    for (;;) {
        // Checked once per block, so a break stops a long input early and drops the partial
        // output.
        if (breakpending()) {
            tmlclose(s);
            pren_close(job.get());
            fail_out();
            return breakcode();
        }
        ssize_t n;
        do {
            // A read interrupted by a signal is repeated and not taken for the end of the input.
            n = ::read(r.infd, buf, sizeof buf);
        } while (n < 0 && errno == EINTR);
        if (n <= 0) break;
        if (r.tmcl)
            tmlsend_genascii(&carry, s, buf, n);
        else
            tmlsend_genascii_raw(&carry, s, buf, n);
        last = buf[n - 1];
    }
    // Ends an unfinished last line, so that its text is sent out as a line: "abc" without a line
    // feed is sent as if it had one.
    if (last != '\n' && last != '\r') tmlsend_genascii(&carry, s, "\n", 1);
    tmlclose(s);
    pren_close(job.get());
    // Must come after the stream and job are closed, as closing can still add output, and before
    // r.failed is read, so that a failure in this last write counts.
    if (r.flush) r.flush(r.state);
    return close_output(fd, path, printing, *r.failed != 0, *r.sel, r.format);
}

}  // namespace

namespace {

// The translation's output file while it is written: a temporary file
// beside outpath that takes its place when the translation succeeded.
struct pendingoutdf {
    std::string tmp;     // empty: nothing pending
    std::string target;
};
// There is one pending output at a time. An empty tmp is what close_output and remove_output test
// to tell a replaced file from a print file.
pendingoutdf pendingout;

}  // namespace

// Returns a descriptor, or a negative error code. path receives the final name for a file and the
// temporary name for a print file.
int open_output(const char* outpath, unsigned flags, std::string& path) {
    if (outpath == nullptr || outpath[0] == '\0') {
        const int fd = create_printfile(path);
        return fd >= 0 ? fd : -fierr(603, path.c_str());
    }
    path = outpath;
    const unsigned quiet = flags & kOpenQuiet;
    // Runs before anything is created, so a refused replacement leaves the disk untouched.
    if (const int rc = replace_check(outpath, (flags & kOpenReplace) != 0, quiet); rc != 0) return -rc;
    replacefile rf;
    const int fd = rf.open(path, flags & (kOpenPublic | kOpenQuiet));
    if (fd < 0) return fd;
    pendingout.tmp = rf.tmpname();
    pendingout.target = rf.target();
    // The names are saved first, then rf gives up the file. From here on close_output or
    // remove_output has to finish it through pendingout.
    rf.release();
    return fd;
}

int close_output(int fd, const std::string& path, bool printing, bool failed, const printsel& sel,
                 const char* format) {
    if (!pendingout.tmp.empty() && !printing) {
        // Taking the entry out before finishing leaves pendingout empty for the next translation,
        // whatever the outcome.
        const pendingoutdf p = std::exchange(pendingout, {});
        if (failed) {
            // The false argument drops the temporary file, and the old target stays in place.
            replace_finish(fd, p.tmp, p.target, false);
            return fierr(693, path.c_str());
        }
        if (replace_finish(fd, p.tmp, p.target, true, true, 693) != 0) return fierr(693, path.c_str());
        filewritten(path.c_str(), format);
        return 0;
    }
    if (failed) {
        tv_close(fd);
        remove_output(path);
        return fierr(693, printing ? "" : path.c_str());
    }
    // A failed close counts as a failed write, because some errors are reported that late.
    if (tv_close(fd) != 0) {
        remove_output(path);
        return fierr(693, printing ? "" : path.c_str());
    }
    if (printing) {
        // The print file is needed until the command has ended; it is then deleted whether or not
        // printing worked, and the command's result is returned.
        const int rc = print_file(sel, path);
        ::unlink(path.c_str());
        return rc;
    }
    filewritten(path.c_str(), format);
    return 0;
}

void filewritten(const char* path, const char* format) {
    spoutat(1, (std::string("(file ") + path + " written in " + format + " format)\n").c_str());
}

// Removes an output file a translation made (never a device); a file it
// was to replace stays.
void remove_output(const std::string& path) {
    if (!pendingout.tmp.empty()) {
        const pendingoutdf p = std::exchange(pendingout, {});
        // -1 is passed for the descriptor because run's fail_out has already closed it.
        replace_finish(-1, p.tmp, p.target, false);
        return;
    }
    if (path.rfind("/dev/", 0) != 0) ::unlink(path.c_str());
}

// Called with a request code and perhaps a packaged line. A command number is written without a
// line end and sets lineno, so that the line coming next continues it and leaves out its own
// margin.
int textrenderer(void* state, unsigned char* tpl, int code) {
    trtextdf& st = *static_cast<trtextdf*>(state);
    if (code == tmlrq_line && tpl) {
        std::string out;
        if (!st.lineno) out.assign(static_cast<std::size_t>(st.lmargin > 0 ? st.lmargin : 0), ' ');
        const unsigned char* runs = tpl_runs(tpl);
        const unsigned char* text = tpl_text(tpl);
        int attr = 0;
        for (int c = 0, e; (e = tpl_renpiece(runs, c, &attr)) != 0; c = e) {
            for (int i = c; i < e; ++i) {
                const unsigned char b = text[i];
                // Bytes of an ordinary run are copied as they are. In a wide run the codes become
                // '-', '|' or '+', and a byte that is neither a code nor one of these three is
                // dropped.
                if (!(attr & tmlattr_wide)) {
                    out += static_cast<char>(b);
                } else if (b == tml_tt || b == tml_bt || b == '-') {
                    out += '-';
                } else if (b == tml_lt || b == tml_rt || b == '|') {
                    out += '|';
                } else if ((b >= tml_brc && b <= tml_tlc) || b == '+') {
                    out += '+';
                }
            }
        }
        // The line record has no line end of its own, so the platform's is added here.
        out.append(eolchar, static_cast<std::size_t>(szeolchar));
        twrite(st, out);
        st.lineno = 0;
    } else if (code == prq_cmdnumber && tpl && st.cmdnumber) {
        st.lineno = 1;
        const std::string num(reinterpret_cast<const char*>(tpl_text(tpl)), static_cast<std::size_t>(tpl_textlen(tpl)));
        const int n = static_cast<int>(num.size());
        std::string out;
        // The number is set flush right against the margin: with lmargin 6, "2." gets 4 blanks
        // before it and one after, so the text starts in column 7, counting from 0. A number too
        // long for the margin is written without blanks before it.
        if (st.lmargin >= n + 1) out.assign(static_cast<std::size_t>(st.lmargin - n), ' ');
        twrite(st, out + num + " ");
    }
    return 0;
}

int tr_2text(int infd, const char* outpath, unsigned flags, trtextdf& copy, int code, const printsel& sel) {
    copy.lineno = 0;
    copy.failed = 0;
    trrun r{};
    r.infd = infd;
    r.outpath = outpath;
    r.flags = flags;
    r.tmcl = true;
    r.renderer = textrenderer;
    r.state = &copy;
    r.fd = &copy.fd;
    r.failed = &copy.failed;
    // The margin (and a command number with its blank) is written before
    // the text of a line: the text gets what is left of the line size, so
    // that rules and the banner fit it (at least the narrowest stream).
    const int numbered = copy.cmdnumber && copy.lmargin > 3 ? 1 : 0;
    // With linesize 80, lmargin 10 and command numbers on, the text gets 69 columns. With linesize
    // 40 and lmargin 10 the result of 30 is raised to 40.
    r.width = std::max(copy.linesize - copy.lmargin - numbered, 40);
    r.plen = copy.pagelines;
    r.left = copy.lmargin;
    r.top = 0;
    r.logo = copy.logo;
    fill_hdr(r.hdr, copy);
    r.sel = &sel;
    r.format = code == tr_tmcl2log ? ".log" : ".txt";
    return run(r);
}

// Turns the margins from inches into points in place, so it must run once per copy. An 8.5 by 11
// page with 1-inch margins and font size 10 has cells 6 points wide, giving 78 columns, 64 lines,
// left 12 and top 7.
void tr_ps_geometry(trpsdf& c, int* left, int* top) {
    c.lmargin *= 72;
    c.rmargin *= 72;
    c.tmargin *= 72;
    c.bmargin *= 72;
    const double f = c.fontsize;
    const double cell = 0.6 * f;
    c.columns = cell > 0 ? static_cast<int>((c.pagewidth * 72 - c.lmargin - c.rmargin) / cell) : 0;
    c.lines = f > 0 ? static_cast<int>((c.pageheight * 72 - c.tmargin - c.bmargin) / f) : 0;
    *left = cell > 0 ? static_cast<int>(c.lmargin / cell) : 0;
    *top = f > 0 ? static_cast<int>(c.tmargin / f) : 0;
}

int tr_2ps(int infd, const char* outpath, unsigned flags, trpsdf& copy, int code, const printsel& sel) {
    copy.failed = 0;
    copy.inpage = 0;
    copy.written = 0;
    copy.pagenumber = 1;
    copy.linewidth = 0.5;
    int left = 0, top = 0;
    // Must come before the trrun is filled, which takes its width and page length from the columns
    // and lines computed here.
    tr_ps_geometry(copy, &left, &top);
    trrun r{};
    r.infd = infd;
    r.outpath = outpath;
    r.flags = flags;
    r.tmcl = code == tr_tmcl2ps;
    r.renderer = psrenderer;
    r.state = &copy;
    r.fd = &copy.fd;
    r.failed = &copy.failed;
    r.width = copy.columns;
    r.plen = copy.lines;
    r.left = left;
    r.top = top;
    r.logo = 0;
    fill_hdr(r.hdr, copy);
    r.sel = &sel;
    r.format = "PostScript";
    std::string pending;
    pending.reserve(std::size_t(1) << 17);
    // The renderer gathers output in this local string, which outlives run. The pointer is cleared
    // before returning, so copy never points at a string that is gone.
    copy.pending = &pending;
    r.flush = [](void* state) { ps_flush(*static_cast<trpsdf*>(state)); };
    const int rc = run(r);
    copy.pending = nullptr;
    return rc;
}

// Tries numbered names until one is free and returns its descriptor, or -1. The counter is shared
// with other temporary files and wraps to 1 after maxtmpf.
int create_printfile(std::string& path) {
    for (int tries = 0; tries < 1000; ++tries) {
        if (++tmpctr.tmpfctr > maxtmpf) tmpctr.tmpfctr = 1;
        char buf[kTmpfnSize];
        gettmpfn(buf, 'P', tmpctr.tmpfctr);
        path = buf;
        int fd;
        do {
            // O_EXCL makes the open fail if the name is taken, so an existing file is never
            // overwritten; mode 0600 limits the file to its owner.
            fd = ::open(buf, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) return fd;
        // A taken name moves on to the next number. Another error, such as a missing directory,
        // would meet each name alike and ends the search.
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// Splits the command at blanks and puts path in place of the first '@'. "lpr -P lab @" gives four
// words ending in the path; "lpr < @" gives the word "lpr" and the path in stdinpath. Returns 1
// for a command it can't run without a shell.
int print_words(const std::string& command, const std::string& path, std::vector<std::string>& words,
                std::string& stdinpath) {
    words.clear();
    stdinpath.clear();
    std::vector<std::string> raw;
    std::vector<bool> quoted;
    for (std::size_t i = 0; i < command.size();) {
        while (i < command.size() && command[i] == ' ') ++i;
        if (i >= command.size()) break;
        std::string w;
        bool q = false;
        while (i < command.size() && command[i] != ' ') {
            if (command[i] == '"') {
                q = true;
                const auto close = command.find('"', i + 1);
                if (close == std::string::npos) return 1;
                // Quoted text joins the word around it, so a"b c"d becomes the single word ab cd.
                w += command.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                w += command[i++];
            }
        }
        raw.push_back(w);
        quoted.push_back(q);
    }
    // Tested before the path is inserted, so these characters are refused in the command, quoted
    // or not, but not in the file's name.
    for (std::size_t k = 0; k < raw.size(); ++k)
        if (raw[k].find_first_of("|;&>$`()") != std::string::npos) return 1;
    bool replaced = false, redirect = false;
    for (std::size_t k = 0; k < raw.size(); ++k) {
        std::string w = raw[k];
        if (w == "<" && !quoted[k]) {
            // standard input: the next word must be the one holding the path
            if (replaced || k + 1 >= raw.size() || raw[k + 1].find('@') == std::string::npos) return 1;
            redirect = true;
            continue;
        }
        // A '<' is accepted as a separate, unquoted word and nowhere else; "<@" without a blank is
        // refused.
        if (w.find('<') != std::string::npos) return 1;
        if (!replaced) {
            const auto at = w.find('@');
            if (at != std::string::npos) {
                w.replace(at, 1, path);
                replaced = true;
                if (redirect) {
                    // The redirected word goes to stdinpath and not into words, as the program
                    // reads it from standard input and must not get it as an argument.
                    stdinpath = w;
                    continue;
                }
            }
        }
        words.push_back(w);
    }
    // "< @" alone names no program to run and is refused here.
    return words.empty() ? 1 : 0;
}

int print_file(const printsel& sel, const std::string& path) {
    std::vector<std::string> words;
    std::string in;
    if (print_words(sel.printcmd, path, words, in) != 0)
        return errmsgline("printer " + sel.printname + ": shell syntax not allowed in print command", 198);
    std::vector<const char*> argv;
    // argv borrows the characters of words, so words must not change until the command has run.
    // The null pointer marks the end of the list.
    for (const auto& w : words) argv.push_back(w.c_str());
    argv.push_back(nullptr);
    int status = -1;
    // This value stays when the frontend can't run commands, so that case ends in the same printer
    // error as a command that failed.
    int rc = 704;
    if (frontend().nishell_argv) rc = frontend().nishell_argv(argv.data(), in.empty() ? nullptr : in.c_str(), &status);
    if (rc == 1) return 1;  // a break
    if (rc != 0 || status != 0) return errmsgline("error sending to printer", 693);
    return 0;
}

}  // namespace talvo
