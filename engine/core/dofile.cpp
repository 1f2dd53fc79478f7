// The do-file reader: opening and closing a do-file, its bytes with the line
// ends made uniform, and rddofile, which builds one logical command line
// from the physical text (tabs, comments, quotes, "///" continuation and
// "#delimit ;") while echoing the physical lines.
#include "engine/core/dofile.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "engine/core/cmdloop.h"
#include "engine/core/base/safemalloc.h"
#include "engine/core/base/secrets.h"
#include "engine/data/file_open.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// A physical line is echoed in pieces of at most this many characters.
constexpr std::size_t kEchoPiece = 500;

// Reads the next buffer; false at the end of the file or after an error.
bool refill(dofdf* d) {
    if (d->ended) return false;
    for (;;) {
        // A file without end (a device) ends at a break like any other.
        if (breakpending()) {
            d->ended = 1;
            d->pos = d->n = 0;
            return false;
        }
        const ssize_t got = ::read(d->fd, d->buf, kDofBufSize);
        if (got > 0) {
            d->pos = 0;
            d->n = static_cast<std::int32_t>(got);
            return true;
        }
        if (got < 0 && errno == EINTR && !breakpending()) continue;
        if (got < 0 && errno != EINTR) d->ioerr = 692;
        // An interrupted read with a break pending ends the file as well:
        // the level stops for the break.
        d->ended = 1;
        d->pos = d->n = 0;
        return false;
    }
}

// The echo of the physical text of one logical line.
class echo_line {
public:
    explicit echo_line(bool on) : on_(on) {}

    void put(char c) {
        if (!on_) return;
        text_.push_back(c);
        if (text_.size() >= kEchoPiece) write(false);
    }
    // The physical line ends; a continued logical line shows "> " next.
    void end_physical(bool continued) {
        if (!on_) return;
        write(true);
        if (continued) prefix_ = "> ";
    }
    // What was echoed so far, ended by a new line.
    void finish() { end_physical(false); }

private:
    void write(bool nl) {
        std::string out = prefix_;
        prefix_.clear();
        out += hide_secrets(text_.c_str());
        text_.clear();
        if (nl) out += '\n';
        if (!out.empty()) spoutfordo(out.c_str());
    }

    bool on_;
    std::string text_;
    std::string prefix_;
};

// The state of one logical line being read.
class line_builder {
public:
    line_builder(char* buf, int maxlen, int delim, bool echo)
        : buf_(buf), maxlen_(maxlen), delim_(delim), echo_(echo) {}

    enum result { more, done, toolong };

    // One character: a line feed or a text byte (blanks stand for tabs).
    result feed(int c) {
        if (c == '\n') return linefeed();
        echo_.put(static_cast<char>(c));
        const int before2 = raw2_;  // the character before the previous one; 0 at the line start
        raw2_ = raw1_;
        raw1_ = c;
        if (linecmt_) {
            if (after_slashes_ && c == '/') linecmt_ = 2;
            after_slashes_ = false;
            return more;
        }
        if (cdepth_ > 0) {
            if (c == '*' && prev_ == '/') {
                ++cdepth_;
                prev_ = 0;
            } else if (c == '/' && prev_ == '*') {
                --cdepth_;
                prev_ = 0;
            } else {
                prev_ = c;
            }
            return more;
        }
        if (!inq_ && cq_ == 0) {
            if (c == '*' && prev_ == '/') {
                --n_;  // the "/" stored is taken back
                cdepth_ = 1;
                prev_ = 0;
                return more;
            }
            if (c == '/' && prev_ == '/' && (before2 == 0 || before2 == ' ')) {
                --n_;
                linecmt_ = 1;
                after_slashes_ = true;
                prev_ = 0;
                return more;
            }
        }
        int mark = c;  // what a following character may pair with
        if (c == '"') {
            if (prev_ == '`' && !inq_) {
                ++cq_;
                mark = 0;  // the quote of an opening mark does not close again
            } else if (cq_ == 0) {
                inq_ = !inq_;
            }
        } else if (c == '\'' && prev_ == '"' && cq_ > 0) {
            --cq_;
            mark = 0;
        } else if (c == ';' && delim_ && !inq_) {
            return done;
        }
        if (!store(static_cast<char>(c))) return toolong;
        if (c != ' ') nonblank_ = true;
        prev_ = mark;
        return more;
    }

    int length() const { return n_; }
    void terminate() { buf_[n_] = '\0'; }
    void clear() {
        n_ = 0;
        buf_[0] = '\0';
    }
    echo_line& echo() { return echo_; }

private:
    bool store(char c) {
        if (n_ >= maxlen_ - 1) return false;
        buf_[n_++] = c;
        return true;
    }

    void new_physical(bool continued) {
        echo_.end_physical(continued);
        raw1_ = raw2_ = 0;
        prev_ = 0;
    }

    bool begins_with_hash() const {
        int i = 0;
        while (i < n_ && buf_[i] == ' ') ++i;
        return i < n_ && buf_[i] == '#';
    }

    result linefeed() {
        if (linecmt_) {
            const int kind = linecmt_;
            linecmt_ = 0;
            after_slashes_ = false;
            if (delim_ == 0) {
                if (kind == 2) {
                    new_physical(true);
                    return more;
                }
                new_physical(false);
                return done;
            }
        }
        if (cdepth_ > 0) {
            new_physical(true);
            return more;
        }
        if (delim_ == 0 || begins_with_hash()) {
            new_physical(false);
            return done;
        }
        new_physical(true);
        if (nonblank_ && !store(' ')) return toolong;
        return more;
    }

    char* buf_;
    int maxlen_;
    int delim_;
    echo_line echo_;
    int n_ = 0;
    int raw1_ = 0;         // the last character of the physical line (0 at its start)
    int raw2_ = 0;         // the one before it
    int prev_ = 0;         // the last character that can start a two-character mark
    int cdepth_ = 0;       // depth of /* */ comments
    int linecmt_ = 0;      // 1 in a "//" comment, 2 in a "///" comment
    bool after_slashes_ = false;
    int cq_ = 0;           // depth of compound quotes
    bool inq_ = false;     // inside double quotes
    bool nonblank_ = false;
};

}  // namespace

dofdf* dofopen(const char* path, int* rc) {
    *rc = 0;
    const int fd = tv_open(path, kOpenSearch);
    if (fd < 0) {
        *rc = -fd;
        return nullptr;
    }
    auto* d = static_cast<dofdf*>(safemalloc(sizeof(dofdf)));
    if (!d) {
        tv_close(fd);
        *rc = error(909);
        return nullptr;
    }
    d->fd = fd;
    d->pos = d->n = 0;
    d->pushed = 0;
    d->ioerr = 0;
    d->ended = 0;
    d->toolong = 0;
    refill(d);
    return d;
}

void dofclos(dofdf* d) {
    if (!d) return;
    tv_close(d->fd);
    safefree(d);
}

int getdofc(dofdf* d) {
    if (d->pushed) {
        const int c = d->pushed;
        d->pushed = 0;
        return c;
    }
    if (d->pos >= d->n && !refill(d)) return -1;
    return static_cast<unsigned char>(d->buf[d->pos++]);
}

int getdofcm(dofdf* d) {
    const int c = getdofc(d);
    if (c != '\r') return c;
    const int next = getdofc(d);
    if (next != '\n') ungetdofc(d, next);
    return '\n';
}

void ungetdofc(dofdf* d, int c) {
    if (c > 0) d->pushed = c;
}

int rddofile(char* buf, dofdf* d, int maxlen, int delim, unsigned char* endflag) {
    line_builder line(buf, maxlen, delim, d == pgmrun.dofilep);
    buf[0] = '\0';
    int col = 0;
    for (;;) {
        const int c = getdofcm(d);
        if (c < 0) {
            // The text since the last complete line is not executed.
            line.clear();
            *endflag = 1;
            return 0;
        }
        line_builder::result r;
        if (c == '\t') {
            r = line_builder::more;
            for (int k = 8 - col % 8; k > 0 && r == line_builder::more; --k) {
                r = line.feed(' ');
                ++col;
            }
        } else if (c == '\n' || (c >= 32 && c <= 254)) {
            r = line.feed(c);
            col = c == '\n' ? 0 : col + 1;
        } else {
            continue;  // neither stored nor echoed
        }
        if (r == line_builder::more) continue;
        if (r == line_builder::toolong) {
            line.echo().finish();
            const unsigned char old = outlevs.c_outlev;
            outlevs.c_outlev = 3;
            if (d == pgmrun.dofilep) spout21("input too long\n");
            outlevs.c_outlev = old;
            line.clear();
            d->toolong = 1;
            *endflag = 1;
            return 0;
        }
        if (c == ';') {
            // The rest of the physical line, when only blanks, goes with it.
            for (;;) {
                const int n = getdofcm(d);
                if (n == ' ' || n == '\t' || (n >= 0 && n < 32 && n != '\n') || n == 255) continue;
                if (n != '\n') ungetdofc(d, n);
                break;
            }
            line.echo().finish();
        }
        line.terminate();
        return line.length();
    }
}

}  // namespace talvo
