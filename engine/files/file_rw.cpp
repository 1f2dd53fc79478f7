// file write and file read through a handle: the text directives, line
// reading with its end-of-line statuses, and binary fields.
#include "engine/files/file_rw.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/builtin_row.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_eval.h"
#include "engine/files/stfile.h"
#include "engine/lang/fmtword.h"
#include "engine/lang/lexical.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/matrix/store/scalars.h"
#include "engine/output/errmsg.h"
#include "engine/output/logs.h"
#include "engine/output/numfmt.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

// Carries out the write and read commands on an open handle. Each command first runs a setup call
// that yields the handle and its name, then the handle's type picks the text or the binary branch.
// Writers walk the command token by token, carrying a repetition count from one item to the next,
// and send bytes through the handle's buffered write. Text reading takes one line into a macro,
// while binary reading takes a list of fields into macros and scalars. The binary branches share
// one format parser and an encoder and decoder that mirror each other. Readers look the handle up
// again by name before reporting results.
constexpr const char* kDefaultFmt = "%10.0g";

// A directive's integer argument: the token t is the word; "(" must follow
// at once. 0 with *n set (dflt when absent and optional), or 198.
int dirarg(bool required, int dflt, int* n) {
    // Only a parenthesis that is the very next character counts as the argument, so an optional
    // directive followed by a blank and an expression keeps its default and leaves the expression
    // alone.
    if (gettok_next_char() != '(') {
        if (required) return error(198);
        *n = dflt;
        return 0;
    }
    gettok(prsestd);
    const char* t = gettok(prsenum);
    std::string num = t;
    // The sign can arrive as a token of its own, so it is joined with the digits that follow: "-"
    // and "3" become "-3".
    if (num == "-" || num == "+") num += gettok(prsenum);
    int v = 0;
    // The lowest int, -2147483648, is refused along with text that is no integer. *n is set only
    // after the closing parenthesis has been seen.
    if (num.empty() || chkifint(num.c_str()) != 0 || cnvstoi(num.c_str(), &v) != 0 || v < -2147483647)
        return error(198);
    if (std::strcmp(gettok(prsestd), ")") != 0) return error(198);
    *n = v;
    return 0;
}

// Sends text to one handle and turns any failed buffered write into error 691, so callers just
// pass a nonzero code on.
struct writer {
    stfiledf* h;
    // The length is explicit, so zero bytes are written like others. With times 0 nothing is
    // written and the result is 0.
    int put(const char* p, std::size_t n, int times = 1) {
        for (int k = 0; k < times; ++k)
            if (stfile_bufwrite(h, p, static_cast<long>(n)) != 0) return error(691);
        return 0;
    }
    int put(const std::string& s, int times = 1) { return put(s.data(), s.size(), times); }
};

// The width and justification of a display format: width after "%", and
// '-' left, '~' centred, else right.
void fmtwidth(const char* fmt, int* width, char* just) {
    // Skips the "%" without testing it, so fmt must begin with one. "%~12s" gives width 12 and
    // '~'; "%9s" gives width 9 and 'r'; a format without digits gives width 0, which means no
    // padding.
    const char* p = fmt + 1;
    *just = 'r';
    if (*p == '-' || *p == '~') *just = *p++;
    *width = 0;
    while (*p >= '0' && *p <= '9') *width = *width * 10 + (*p++ - '0');
}

// Handles the items from left to right and writes each as it is met, so what precedes a bad item
// has already gone to the handle when the error returns. rep and fmt are pending settings: an item
// that uses one puts it back to its default.
int write_txt(stfiledf* h) {
    writer w{h};
    int rep = 1;
    char fmt[64];
    std::strcpy(fmt, kDefaultFmt);
    bool fmtgiven = false;
    // Built with its length from szeolchar, so a line end of one or two characters is written
    // whole.
    const std::string eol(eolchar, static_cast<std::size_t>(szeolchar));
    for (;;) {
        const char* t = gettok(prsestd);
        if (t[0] == '\0') break;
        if (t[0] == '"' || t[0] == '`') {
            char *s = nullptr, *e = nullptr, *a = nullptr;
            // The opening quote has been consumed as a token; the parser then gives the text as
            // the range from s up to but not including e.
            if (parse_quoted_string(nullptr, &s, &e, &a) != 0) return error(198);
            if (const int rc = w.put(s, static_cast<std::size_t>(e - s), rep); rc != 0) return rc;
            rep = 1;
            continue;
        }
        if (std::strcmp(t, "(") == 0) {
            // The parenthesis is handed back because the expression compiler has to read it as the
            // start of the expression.
            ungettok();
            auto pgm = std::make_unique<exppgmdf>();
            if (const int rc = compexp(pgm.get(), 3, 0, 0); rc != 0) return rc;
            std::string text;
            if (pgm->restype == restype_str) {
                std::vector<char> buf(strslot_size + 1);
                sxeq(pgm.get(), ifin.nobs1, buf.data());
                // The assignment stops at the first zero byte, so text behind one in the buffer is
                // not written.
                text = buf.data();
                // Without a format the string goes out at its own length. With one it is padded to
                // the width in bytes, but never cut when it is longer.
                if (fmtgiven) {
                    int width = 0;
                    char just = 'r';
                    fmtwidth(fmt, &width, &just);
                    const int pad = width - static_cast<int>(text.size());
                    if (pad > 0) {
                        // Blanks to put in front: none for '-', half for '~', all otherwise.
                        // Centring "abc" in width 10 gives pad 7, so 3 blanks go before and the
                        // remaining 4 after.
                        const int before = just == '-' ? 0 : just == '~' ? pad / 2 : pad;
                        text = std::string(static_cast<std::size_t>(before), ' ') + text +
                               std::string(static_cast<std::size_t>(pad - before), ' ');
                    }
                }
            } else {
                const double v = xeq(pgm.get(), ifin.nobs1);
                char buf[512];
                safereforms(buf, fmt, v);
                text = buf;
                // The default format may pad the number to its width; those blanks are dropped. A
                // format given by the user keeps its blanks, since they line up columns.
                if (!fmtgiven) {
                    const auto b = text.find_first_not_of(' ');
                    // For "   42 " the first nonblank is at 3 and the last at 4, so the length is
                    // 4 - 3 + 1 = 2. A text of blanks only becomes empty.
                    text = b == std::string::npos ? "" : text.substr(b, text.find_last_not_of(' ') - b + 1);
                }
            }
            if (const int rc = w.put(text, rep); rc != 0) return rc;
            rep = 1;
            // A format serves one expression only; the next one starts from the default again.
            std::strcpy(fmt, kDefaultFmt);
            fmtgiven = false;
            continue;
        }
        if (std::strcmp(t, "%") == 0) {
            const int kind = getfmt(fmt, 13);
            // The result -1 becomes error 120. Other negative results are error codes with the
            // sign turned, returned without a further call to error.
            if (kind < 0) return kind == -1 ? error(120) : -kind;
            fmtgiven = true;
            continue;
        }
        int n = 0;
        if (cmdcmp(t, "_dup", 4)) {
            if (const int rc = dirarg(true, 0, &n); rc != 0) return rc;
            if (n < 0) return error(198);
            // Counts multiply, so _dup(2) _dup(3) "x" writes x six times, and _dup(0) drops the
            // next item. The continue skips the reset at the end of the loop, which would lose the
            // count.
            rep *= n;
            continue;
        }
        if (cmdcmp(t, "_column", 4)) {
            if (const int rc = dirarg(true, 0, &n); rc != 0) return rc;
            // txt_col counts the characters already on the line, from 0, while the argument counts
            // columns from 1. At txt_col 4, _column(10) writes 10 - 1 - 4 = 5 blanks, and the next
            // character lands in column 10. A column already passed writes nothing.
            const int blanks = n - 1 - h->txt_col;
            if (blanks > 0)
                if (const int rc = w.put(std::string(static_cast<std::size_t>(blanks), ' ')); rc != 0) return rc;
            continue;
        }
        if (cmdcmp(t, "_char", 5)) {
            if (const int rc = dirarg(true, 0, &n); rc != 0) return rc;
            if (n < 0 || n > 255) return error(198);
            // The argument is one byte value, not a code point, so 128 to 255 go out as a single
            // byte each.
            const char c = static_cast<char>(n);
            if (const int rc = w.put(&c, 1, rep); rc != 0) return rc;
        } else if (cmdcmp(t, "_newline", 2)) {
            if (const int rc = dirarg(false, 1, &n); rc != 0) return rc;
            // The argument and the pending repetition multiply: _dup(2) _newline(3) writes six
            // line ends.
            for (int k = 0; k < n * rep; ++k)
                if (const int rc = w.put(eol); rc != 0) return rc;
            // A following _column must be measured from the start of the new line.
            h->txt_col = 0;
        } else if (cmdcmp(t, "_tab", 4)) {
            if (const int rc = dirarg(false, 1, &n); rc != 0) return rc;
            // The test also keeps a negative argument from being cast to a huge unsigned length.
            // _skip and _page guard theirs in the same way.
            if (n > 0)
                if (const int rc = w.put(std::string(static_cast<std::size_t>(n), '\t'), rep); rc != 0) return rc;
        } else if (cmdcmp(t, "_skip", 5)) {
            if (const int rc = dirarg(true, 0, &n); rc != 0) return rc;
            if (n > 0)
                if (const int rc = w.put(std::string(static_cast<std::size_t>(n), ' '), rep); rc != 0) return rc;
        } else if (cmdcmp(t, "_page", 5)) {
            if (const int rc = dirarg(false, 1, &n); rc != 0) return rc;
            if (n > 0)
                if (const int rc = w.put(std::string(static_cast<std::size_t>(n), '\f'), rep); rc != 0) return rc;
            h->txt_col = 0;
        } else {
            return error(198);
        }
        // Reached by the directives of the second chain, which have used up the repetition. The
        // items above that end in continue handle it themselves.
        rep = 1;
    }
    // Looked at once the list has been worked through, so a pending break is returned in place of
    // success.
    return breakpending() ? breakcode() : 0;
}

// The next binary token: blank-delimited; a token that begins with "(" is
// left for the expression compiler.
std::string bintok() {
    trimtokwhite();
    // The parenthesis is only peeked at, not consumed, because the compiler needs it. Words such
    // as _dup(3) are not affected, as their parenthesis is not the first character.
    if (gettok_next_char() == '(') return "(";
    return gettok(prsemat);
}

int compile_at_paren(exppgmdf* pgm) {
    // Blanks are skipped so that compilation begins exactly at the parenthesis.
    trimtokwhite();
    return compexp(pgm, 3, 0, 0);
}

// Each field is a format followed by its value, built as a block of exactly width bytes and then
// written rep times. Unlike in text mode, every value needs a format of its own.
int write_bin(stfiledf* h) {
    int rep = 1;
    for (;;) {
        const std::string t = bintok();
        if (t.empty()) break;
        if (t[0] != '%') {
            // The whole directive is one token here: "_dup(3)" gives paren 4, word "_dup", arg
            // "3)" and num "3". A missing or unclosed parenthesis is error 198.
            const std::size_t paren = t.find('(');
            const std::string word = t.substr(0, paren);
            if (!cmdcmp(word.c_str(), "_dup", 4) || paren == std::string::npos) return error(198);
            // Re-read the argument from the token text.
            int n = 0;
            const std::string arg = t.substr(paren + 1);
            if (arg.empty() || arg.back() != ')') return error(198);
            const std::string num = arg.substr(0, arg.size() - 1);
            if (chkifint(num.c_str()) != 0 || cnvstoi(num.c_str(), &n) != 0 || n < 0) return error(198);
            rep *= n;
            continue;
        }
        binfmtdf f;
        if (!getbinfmt(t.c_str(), f)) return errmsgline(t + ":  invalid binary format", 198);
        std::vector<unsigned char> bytes;
        if (f.kind == 's') {
            std::string s;
            trimtokwhite();
            const char c = gettok_next_char();
            if (c == '(') {
                auto pgm = std::make_unique<exppgmdf>();
                if (const int rc = compile_at_paren(pgm.get()); rc != 0) return rc;
                // A string format demands a string expression and the numeric formats a numeric
                // one; a mismatch is error 109.
                if (pgm->restype != restype_str) return error(109);
                std::vector<char> buf(strslot_size + 1);
                sxeq(pgm.get(), ifin.nobs1, buf.data());
                s = buf.data();
            } else if (c == '"' || c == '`') {
                gettok(prsestd);
                char *b = nullptr, *e = nullptr, *a = nullptr;
                if (parse_quoted_string(nullptr, &b, &e, &a) != 0) return error(198);
                s.assign(b, e);
            } else {
                return error(198);
            }
            // The field is filled with zero bytes first, then at most width bytes are copied. %5s
            // with "abc" writes abc and two zeros, while "abcdefg" is cut to abcde with no
            // terminating zero.
            bytes.assign(static_cast<std::size_t>(f.width), 0);
            std::memcpy(bytes.data(), s.data(), std::min(s.size(), bytes.size()));
        } else {
            trimtokwhite();
            if (gettok_next_char() != '(') return error(198);
            auto pgm = std::make_unique<exppgmdf>();
            if (const int rc = compile_at_paren(pgm.get()); rc != 0) return rc;
            if (pgm->restype == restype_str) return error(109);
            const double v = xeq(pgm.get(), ifin.nobs1);
            bytes.resize(static_cast<std::size_t>(f.width));
            binencode(f, v, h->border, bytes.data());
        }
        for (int k = 0; k < rep; ++k)
            if (stfile_bufwrite(h, bytes.data(), static_cast<long>(bytes.size())) != 0) return error(691);
        rep = 1;
    }
    return breakpending() ? breakcode() : 0;
}

int read_txt(stfiledf* h, const std::string& hname) {
    const char* t = gettok(prsestd);
    if (t[0] == '\0') return error(198);
    // Local macros are stored under their name with a leading underscore, so the name is checked
    // in the form in which it is saved.
    const std::string name = std::string("_") + t;
    if (const int rc = chkname(name.c_str(), 1); rc != 0) return rc;
    // The command has to end here. This is tested before the read, so a malformed command does not
    // use up a line.
    if (const int rc = gtokis('\0'); rc != 0) return rc;
    std::string line;
    // The room is one less than macrolen, so that a longer line comes back in pieces with the
    // status "split".
    const std::string status = lineread(h, line, static_cast<std::size_t>(curcmd.macrolen - 1));
    if (status.empty()) return error(691);
    if (const int rc = macresave(name.c_str(), line.c_str()); rc != 0) return error(rc);
    // The handle is looked up again by name after the macro was stored, and 9443 is returned if it
    // is gone.
    if (stfile_find(hname.c_str()) == nullptr) return error(9443);
    // Only a read that found nothing left counts as end of file. A last line without a line end
    // reports "none" and eof 0; the next read then reports eof 1.
    retval_set_scalar("eof", status == "eof" ? 1 : 0);
    retval_set_local("status", status.c_str());
    return 0;
}

// Reads format and target pairs until the command ends. Errors leave the loop by break rather than
// return, so the eof result is still set while the handle exists. Targets filled before an error
// keep their new values.
int read_bin(stfiledf* h, const std::string& hname) {
    bool ateof = false;
    int rc = 0;
    for (;;) {
        const std::string t = gettok(prsemat);
        if (t.empty()) break;
        binfmtdf f;
        if (t[0] != '%') {
            rc = error(198);
            break;
        }
        if (!getbinfmt(t.c_str(), f)) {
            rc = errmsgline(t + ":  invalid binary format", 198);
            break;
        }
        const std::string target = gettok(prsemat);
        if (target.empty()) {
            rc = error(198);
            break;
        }
        // String fields go to local macros, hence the underscore; numeric fields go to scalars
        // under the plain name.
        const std::string name = f.kind == 's' ? "_" + target : target;
        if ((rc = chkname(name.c_str(), 1)) != 0) break;
        // One byte more than the field, so that a full string field still has space for its
        // terminating zero.
        std::vector<unsigned char> bytes(static_cast<std::size_t>(f.width) + 1, 0);
        const long got = stfile_byteread(h, bytes.data(), f.width, 0);
        // rc is still 0 here; the handle's ioerr flag is tested after the loop.
        if (got < 0) break;
        // A short read does not stop the loop. The remaining targets are still assigned, so none
        // silently keeps an old value.
        if (got < f.width) ateof = true;
        if (f.kind == 's') {
            // Ends the string after the bytes really read: %10s with 4 bytes left gives at most 4
            // characters. A zero byte inside the field ends it sooner.
            bytes[static_cast<std::size_t>(got)] = 0;
            if ((rc = macresave(name.c_str(), reinterpret_cast<const char*>(bytes.data()))) != 0) {
                rc = error(rc);
                break;
            }
        } else {
            // An incomplete number cannot be decoded, so the scalar becomes missing.
            const double v = got < f.width ? misval_code(0) : bindecode(f, bytes.data(), h->border);
            if ((rc = sclrsv(name.c_str(), &v)) != 0) break;
        }
    }
    h = stfile_find(hname.c_str());
    if (h == nullptr) return error(9443);
    retval_set_scalar("eof", ateof ? 1 : 0);
    // An error from the command itself goes before the handle's I/O error.
    if (rc != 0) return rc;
    if (h->ioerr) return error(691);
    return 0;
}

}  // namespace

bool getbinfmt(const char* token, binfmtdf& f) {
    if (token[0] != '%') return false;
    const char* p = token + 1;
    long n = 0;
    // A width is required and may not start with 0, so "%s" and "%08z" are both refused.
    if (*p < '1' || *p > '9') return false;
    while (*p >= '0' && *p <= '9') {
        n = n * 10 + (*p++ - '0');
        // Stops long digit strings before n can overflow.
        if (n > 1000000) return false;
    }
    f = binfmtdf{};
    f.width = static_cast<int>(n);
    const std::string rest = p;
    if (rest == "s") {
        // A string field must be shorter than macrolen, since it is read into a macro.
        if (n >= curcmd.macrolen) return false;
        f.kind = 's';
        return true;
    }
    if (rest == "z") {
        if (n != 4 && n != 8) return false;
        f.kind = 'z';
        return true;
    }
    // Integers take 1, 2 or 4 bytes; for these "b", "bs" and "bu" are the only endings accepted.
    if (n != 1 && n != 2 && n != 4) return false;
    f.kind = 'b';
    if (rest == "b") f.missaware = true;
    else if (rest == "bs") f.issigned = true;
    else if (rest == "bu") f.issigned = false;
    else return false;
    return true;
}

// Gathers the value's bit pattern in u, then emits its low width bytes in the wanted order. out
// must have space for width bytes.
void binencode(const binfmtdf& f, double x, int border, unsigned char* out) {
    std::uint64_t u = 0;
    if (f.kind == 'z') {
        if (f.width == 8) {
            std::memcpy(&u, &x, 8);
        } else {
            float fl = 0;
            stfloat(&fl, x);
            std::uint32_t w = 0;
            std::memcpy(&w, &fl, 4);
            u = w;
        }
    } else if (f.missaware) {
        if (f.width == 1) u = static_cast<std::uint8_t>(stbyte_of_stdouble(x));
        else if (f.width == 2) u = static_cast<std::uint16_t>(stint_of_stdouble(x));
        else u = static_cast<std::uint32_t>(stlong_of_stdouble(x));
    } else {
        // These formats have no missing values, so x is truncated and clamped instead. With %1bu,
        // 300 becomes 255 and -5 becomes 0; with %1bs, -200 becomes -127. NaN becomes the upper
        // limit.
        const double hi = f.issigned ? (f.width == 1 ? 127.0 : f.width == 2 ? 32767.0 : 2147483647.0)
                                     : (f.width == 1 ? 255.0 : f.width == 2 ? 65535.0 : 4294967295.0);
        const double lo = f.issigned ? -hi : 0.0;
        double v = std::isnan(x) ? hi : std::trunc(x);
        if (v > hi) v = hi;
        if (v < lo) v = lo;
        // A negative double may not be converted straight to an unsigned type, so it passes
        // through a signed integer: -1 becomes all one bits, and its low byte is 255.
        u = f.issigned ? static_cast<std::uint64_t>(static_cast<std::int64_t>(v)) : static_cast<std::uint64_t>(v);
    }
    for (int k = 0; k < f.width; ++k) {
        const auto b = static_cast<unsigned char>(u >> (8 * k));
        // k counts from the least significant byte. The value 258 in two bytes is written as 1, 2
        // with border 1 and as 2, 1 otherwise. Shifting makes this independent of the machine's
        // own order.
        out[border == 1 ? f.width - 1 - k : k] = b;
    }
}

double bindecode(const binfmtdf& f, const unsigned char* in, int border) {
    std::uint64_t u = 0;
    // The reverse of the loop in binencode: the least significant byte is taken from the end of
    // the field when border is 1.
    for (int k = 0; k < f.width; ++k) u |= static_cast<std::uint64_t>(in[border == 1 ? f.width - 1 - k : k]) << (8 * k);
    if (f.kind == 'z') {
        if (f.width == 8) {
            double d;
            std::memcpy(&d, &u, 8);
            return d;
        }
        const auto w = static_cast<std::uint32_t>(u);
        return stdouble_of_stfloatp(&w);
    }
    if (f.missaware) {
        // The cast to the signed type of the field's width brings the sign back before the
        // conversion that knows about missing values: the byte 255 becomes -1.
        if (f.width == 1) return stdouble_of_stbyte(static_cast<std::int8_t>(u));
        if (f.width == 2) return stdouble_of_stint(static_cast<std::int16_t>(u));
        return stdouble_of_stlong(static_cast<std::int32_t>(u));
    }
    // Four unsigned bytes reach 4294967295, which a double holds exactly.
    if (!f.issigned) return static_cast<double>(u);
    if (f.width == 1) return static_cast<std::int8_t>(u);
    if (f.width == 2) return static_cast<std::int16_t>(u);
    return static_cast<std::int32_t>(u);
}

std::string lineread(stfiledf* h, std::string& line, std::size_t room) {
    line.clear();
    // A negative result is a read error and a positive one the end of the file; otherwise unread
    // bytes lie between pos and len.
    int r = maybereadnewbuf(h);
    if (r < 0) return "";
    if (r > 0) return "eof";
    for (;;) {
        if (room == 0) return "split";
        const unsigned char* b = h->buf + h->pos;
        const unsigned char* e = h->buf + h->len;
        const unsigned char* nl = b;
        while (nl < e && *nl != '\n' && *nl != '\r') ++nl;
        const auto avail = static_cast<std::size_t>(nl - b);
        // No line end in this buffer: take what fits, then go on with the next buffer. A line may
        // thus be put together from several buffers, with room shrinking each time.
        if (nl == e) {
            if (avail > room) {
                line.append(reinterpret_cast<const char*>(b), room);
                h->pos += static_cast<std::int32_t>(room);
                return "split";
            }
            line.append(reinterpret_cast<const char*>(b), avail);
            room -= avail;
            h->pos = h->len;
            r = maybereadnewbuf(h);
            if (r < 0) return "";
            // The file ended after some text but without a line end.
            if (r > 0) return "none";
            continue;
        }
        // Only a longer line is split. One of exactly room characters with its end in this buffer
        // is still taken together with that end.
        if (avail > room) {
            line.append(reinterpret_cast<const char*>(b), room);
            h->pos += static_cast<std::int32_t>(room);
            return "split";
        }
        line.append(reinterpret_cast<const char*>(b), avail);
        // Steps over the text and the first character of the line end, which is not put into line.
        h->pos += static_cast<std::int32_t>(avail) + 1;
        if (*nl == '\n') return "unix";
        // A carriage return may be the first half of a two-character line end, so the next byte
        // decides. If it is no newline it stays unread, as it belongs to the next line.
        if (h->pos < h->len) {
            if (h->buf[h->pos] == '\n') {
                ++h->pos;
                return "win";
            }
            return "mac";
        }
        // The carriage return was the last byte of the buffer, so more input is needed to tell
        // "win" from "mac". At the end of the file it stands alone.
        r = maybereadnewbuf(h);
        if (r < 0) return "";
        if (r > 0) return "mac";
        if (h->buf[h->pos] == '\n') {
            ++h->pos;
            return "win";
        }
        return "mac";
    }
}

int stfile_write() {
    stfiledf* h = nullptr;
    std::string name;
    if (const int rc = stfile_writesetup(&h, name); rc != 0) return rc;
    // Type 0 is a text handle; other types are handled as binary.
    return h->type == 0 ? write_txt(h) : write_bin(h);
}

int stfile_read() {
    stfiledf* h = nullptr;
    std::string name;
    if (const int rc = stfile_readsetup(&h, name); rc != 0) return rc;
    return h->type == 0 ? read_txt(h, name) : read_bin(h, name);
}

}  // namespace talvo
