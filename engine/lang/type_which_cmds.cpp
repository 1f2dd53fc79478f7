// type (and cat), view and which: showing text files, rendering markup
// files, and telling where a command comes from with its version lines.
#include "engine/lang/type_which_cmds.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string>

#include "engine/core/autoload.h"
#include "engine/core/base/breakflags.h"
#include "engine/core/builtin_table.h"
#include "engine/core/by.h"
#include "engine/data/file_open.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/using_push.h"
#include "engine/net/path_suffix.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"

namespace talvo {

// --- line cutting ------------------------------------------------------------

void linecutter::feed(const char* bytes, std::size_t n) {
    // pair_ is a member and not a local of this loop, so a CR that ends one block and the LF that
    // opens the next still count as one line end.
    for (std::size_t k = 0; k < n; ++k) {
        const char c = bytes[k];
        if (c == '\r' || c == '\n') {
            // After an LF the partner is CR, so a second LF does not match and ends a line of its
            // own: "a\n\nb" gives "a", an empty line and "b".
            if (pair_ != 0 && c == pair_) {
                pair_ = 0;  // the second half of CR LF or LF CR
                continue;
            }
            pair_ = c == '\r' ? '\n' : '\r';
            end_line();
            continue;
        }
        pair_ = 0;
        // The first five bytes are kept as they stand in the file, because shown() must test them
        // before tabs and control characters are replaced. nraw_ counts on past five; only the
        // storing stops.
        if (nraw_ < sizeof raw_) raw_[nraw_] = c;
        ++nraw_;
        if (c == '\t') {
            if (showtabs_) {
                add("<T>");
            } else {
                // Writes at least one blank: at column 3 a tab adds five and reaches 8, at column
                // 8 it adds eight and reaches 16.
                do add(" ");
                while (col_ % 8 != 0);
            }
        } else if (static_cast<signed char>(c) <= 31) {
            add(".");
        } else {
            add(std::string(1, c));
        }
    }
}

void linecutter::finish() {
    // A file that ends with a line end leaves nothing here and gets no extra empty line. A last
    // line without one is handed over as a finished line.
    if ((!text_.empty() || nraw_ > 0) && shown()) sink_(text_, true);
    text_.clear();
    nraw_ = 0;
    col_ = 0;
}

bool linecutter::shown() const {
    if (all_) return true;
    // raw_ is not cleared between lines, so the count must be tested first. Otherwise a line "*"
    // after a line "*! x" would match on the old second byte.
    if (nraw_ >= 2 && raw_[0] == '*' && raw_[1] == '!') return true;
    return markup_ && nraw_ >= 5 && std::memcmp(raw_, "{* *!", 5) == 0;
}

void linecutter::add(const std::string& piece) {
    for (const char ch : piece) {
        // The flush waits for one more character: a line of 81 goes out once, as a finished line,
        // while one of 82 goes out as 81 and then 1.
        if (text_.size() == kPiece) {
            if (shown()) sink_(text_, false);
            text_.clear();
        }
        text_ += ch;
        // Counts columns of the whole line, not of the piece, so tab stops stay right after a
        // flush.
        ++col_;
    }
}

void linecutter::end_line() {
    if (shown()) sink_(text_, true);
    text_.clear();
    nraw_ = 0;
    col_ = 0;
}

int display_file(const char* name, bool all, bool showtabs, bool markup) {
    const int fd = tv_open(name, 0);
    // A negative descriptor is the error code with its sign turned.
    if (fd < 0) return -fd;
    const outlev_keeper keep;
    outlevs.c_outlev = 0;
    linecutter cut(all, showtabs, markup, [](const std::string& text, bool end) {
        spoutnotml(text.c_str());
        // The newline is written for the last piece only, so a long line handed over in several
        // pieces still prints as one line.
        if (end) spoutnotml("\n");
    });
    char block[512];
    for (;;) {
        // Looked at once for each block of 512 bytes. A break drops the unfinished line, whereas a
        // read error prints it first.
        if (breakpending()) {
            tv_close(fd);
            return breakcode();
        }
        const ssize_t n = ::read(fd, block, sizeof block);
        // A signal arrived before any data did. Going round the loop also looks at the break flag
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            cut.finish();
            tv_close(fd);
            return fierr(692, name);
        }
        if (n == 0) break;
        cut.feed(block, static_cast<std::size_t>(n));
    }
    cut.finish();
    tv_close(fd);
    return 0;
}

// --- plug-in version lines -----------------------------------------------------

void sigscanner::feed(const char* bytes, std::size_t n) {
    buf_.append(bytes, n);
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = buf_.find(kSignature, from);
        if (at == std::string::npos) break;
        const std::size_t text = at + std::strlen(kSignature) - 2;  // at its closing "*!"
        if (buf_.size() - text < 80 && !eof_) {
            // Wait for the rest of the 80 characters.
            buf_.erase(0, at);
            // The signature now stands at position 0, so the next call finds it again with more
            // bytes behind it. Once finish() has set eof_, a shorter rest is taken as it is.
            return;
        }
        const std::string window = buf_.substr(text, 80);
        // The explicit length 3 is needed to get the NUL into the set; built from a plain C
        // string, the set would stop before it.
        const std::size_t e = window.find_first_of(std::string("\r\n\0", 3));
        // When none of the three end characters lies within the window, nothing is handed over for
        // this signature.
        if (e != std::string::npos) sink_(window.substr(0, e));
        from = at + 1;
    }
    // Keep a tail that may begin a signature straddling the next read.
    const std::size_t keep = std::strlen(kSignature) - 1;
    // The signature has 21 characters. A tail of 20 can hold any unfinished beginning of it but
    // never all of it, so no signature is reported twice.
    if (buf_.size() > keep) buf_.erase(0, buf_.size() - keep);
}

void sigscanner::finish() {
    eof_ = true;
    // The empty feed adds no bytes; it runs the search once more over what is held, now with eof_
    // set.
    feed("", 0);
}

namespace {

int vernum_plugin(const char* path) {
    // Under suppressed output the file is not even opened, so a path that cannot be opened gives 0
    // as well.
    if (outsuppressed()) return 0;
    const int fd = tv_open(path, 0);
    if (fd < 0) return -fd;
    const outlev_keeper keep;
    outlevs.c_outlev = 0;
    sigscanner scan([](const std::string& line) {
        spoutnotml(line.c_str());
        spoutnotml("\n");
    });
    char block[512];
    for (;;) {
        if (breakpending()) break;
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n <= 0) break;
        scan.feed(block, static_cast<std::size_t>(n));
    }
    scan.finish();
    tv_close(fd);
    return breakcode();
}

// help: the file is a help file, shown in the help mode.
int display_tmcl(const char* name, bool help) {
    const int fd = tv_open(name, 0);
    if (fd < 0) return -fd;
    // A folder is refused before any of its markup mode is set.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        tv_close(fd);
        return fierr(692, name);
    }
    // Sent even when output is suppressed, unlike the text of the file below.
    if (help) spouttml("{s6hlp}\n");
    if (!outsuppressed()) {
        // Handed to the begin call and to each block, so one state runs through the whole file
        // across the 512-byte reads.
        unsigned char carry = 0;
        tmlsend_genascii_begin(&carry, tmlstreams.tml_cur);
        char block[512];
        for (;;) {
            if (breakpending()) break;
            const ssize_t n = ::read(fd, block, sizeof block);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                tv_close(fd);
                return fierr(692, name);
            }
            if (n == 0) break;
            tmlsend_genascii(&carry, tmlstreams.tml_cur, block, static_cast<long>(n));
        }
    }
    tv_close(fd);
    return breakcode();
}

// The comparison is exact, which is why callers list both the lower-case and the upper-case form;
// a mixed form such as ".Tmcl" matches neither.
bool suffix_is(const std::string& s, std::initializer_list<const char*> kinds) {
    for (const char* k : kinds)
        if (s == k) return true;
    return false;
}

// Raises the link kinds of the current stream for a file from the network,
// and puts both back when it goes.
class linkkind_keeper {
public:
    explicit linkkind_keeper(bool url)
        : cmd_(tmlstreams.tml_cur ? tmlstreams.tml_cur->cmdlinkkind : 0), kova_(tmlstreams.tml_cur ? tmlstreams.tml_cur->kovalinkkind : 0) {
        if (url && tmlstreams.tml_cur) {
            tmlstreams.tml_cur->cmdlinkkind = 22;
            tmlstreams.tml_cur->kovalinkkind = 24;
        }
    }
    ~linkkind_keeper() {
        if (tmlstreams.tml_cur) {
            tmlstreams.tml_cur->cmdlinkkind = cmd_;
            tmlstreams.tml_cur->kovalinkkind = kova_;
        }
    }
    linkkind_keeper(const linkkind_keeper&) = delete;
    linkkind_keeper& operator=(const linkkind_keeper&) = delete;

private:
    unsigned char cmd_, kova_;
};

int typecmd() {
    std::string hold;
    if (const int rc = parse_pushed_using(hold, perm_required); rc != 0) return rc;
    const bool showtabs = findopt("showtabs", 1, 0) == 1;
    const bool asis = findopt("asis", 1, 0) == 1;
    // The options have a rank: with asis given, tmcl is not looked up at all, and with tmcl in
    // force starbang is not.
    const bool tmcl = !asis && findopt("tmcl", 4, 0) == 1;
    const bool starbang = !tmcl && findopt("starbang", 4, 0) == 1;
    if (const int rc = chkopt(); rc != 0) return rc;
    char name[500];
    stccpy(name, usingfile.filesp, sizeof name);
    dfltprfx(name, sizeof name);
    // Lives to the end of the function, so the raised link kinds cover whichever display call is
    // chosen below.
    const linkkind_keeper links(pathisurl(name));
    // Comes before the suffix is looked at, so asis prints a .tmcl or help file as plain text too.
    if (asis) return display_file(name, !starbang, showtabs, false);
    const std::string suf = pathgetsuffix(name, 8);
    if (tmcl || suffix_is(suf, {".tmcl", ".TMCL"})) return display_tmcl(name, false);
    if (suffix_is(suf, {".tvhlp", ".TVHLP", ".hlp", ".HLP"})) return display_tmcl(name, true);
    return display_file(name, !starbang, showtabs, false);
}

int noviewcmd() {
    return errtext("the -view- command is not available under Talvo(console)\n", 199);
}

void print_found(const char* path, bool all) {
    const outlev_keeper keep;
    outlevs.c_outlev = 1;
    if (all) spout21("\n");
    spout21(path);
    spout21("\n");
}

int vers_ado(const std::string& name, bool all) {
    bool found = false;
    if (const char* full = findbuiltin(name.c_str())) {
        const outlev_keeper keep;
        outlevs.c_outlev = 1;
        if (all) spout21("\n");
        spout21("built-in command:  ");
        spout21(full);
        spout21("\n");
        // A built-in ends the search unless all is given; then ado-files of the same name are
        // listed as well.
        if (!all) return 0;
        found = true;
    }
    if (chkname(name.c_str(), 0) == 0) {
        char path[kAdoPathBuf];
        for (int k = 1; srchado(name.c_str(), "ado", k, path, sizeof path); ++k) {
            found = true;
            print_found(path, all);
            // With all false, display_file prints only the lines that start with "*!".
            if (const int rc = display_file(path, false, false, false); rc != 0) return rc;
            if (!all) break;
        }
    }
    if (!found)
        return errtext("command " + name + " not found as either built-in or ado-file\n", 111);
    return 0;
}

int vers_other(const std::string& name, bool all) {
    const std::string suf = pathgetsuffix(name.c_str(), 12);
    const std::string stem = name.substr(0, name.size() - suf.size());
    char path[kAdoPathBuf];
    bool found = false;
    // verscmd sends names without a suffix to vers_ado, so suf is not empty here and c_str() + 1
    // steps over its dot: "a.hlp" is searched as "a" and "hlp".
    for (int k = 1; srchado(stem.c_str(), suf.c_str() + 1, k, path, sizeof path); ++k) {
        found = true;
        print_found(path, all);
        int rc = 0;
        if (pathasciisuffix(name.c_str())) {
            rc = display_file(path, false, false,
                              suffix_is(suf, {".tvhlp", ".TVHLP", ".hlp", ".HLP", ".ihlp", ".IHLP"}));
        } else if (suf == ".plugin") {
            rc = vernum_plugin(path);
        }
        if (rc != 0) return rc;
        if (breakpending()) return breakcode();
        if (!all) break;
    }
    if (!found) return errtext("file " + name + " not found along adopath\n", 111);
    return 0;
}

int verscmd() {
    std::string hold;
    if (const int rc = parse_pushed_using(hold, perm_required); rc != 0) return rc;
    const bool all = findopt("all", 1, 0) == 1;
    if (const int rc = chkopt(); rc != 0) return rc;
    std::string name = usingfile.filesp;
    const std::string suf = pathgetsuffix(name.c_str(), 12);
    if (suf.empty()) return vers_ado(name, all);
    // Takes the four characters of ".ado" off, so "x.ado" is looked up exactly like "x", built-in
    // commands included.
    if (suf == ".ado") return vers_ado(name.substr(0, name.size() - 4), all);
    if (pathtalvosuffix(name.c_str())) return vers_other(name, all);
    return errtext("file " + name + " not allowable filetype\n", 610);
}

}  // namespace

void register_builtins_typewhich(builtin_binder& b) {
    b.bind("typecmd", typecmd);
    b.bind("noviewcmd", noviewcmd);
    b.bind("verscmd", verscmd);
}

}  // namespace talvo
