// filefilter: a file copied byte for byte with every occurrence of one
// byte sequence replaced by another, the sequences given in backslash codes.
#include "engine/files/text_cmds.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/fileexists.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/data/file_open.h"
#include "engine/files/dta_io.h"
#include "engine/files/filefilter.h"
#include "engine/files/replace_file.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// The decoding messages: a new line, then each line of text.
int codeerr(const std::string& text) {
    const outlev_keeper k;
    outlevs.c_outlev = 3;
    newline();
    std::size_t b = 0;
    for (;;) {
        // Prints piece by piece: "a\nb" gives two lines, each ended by newline(). The piece after
        // the last break has no end position and finishes the loop.
        const auto e = text.find('\n', b);
        spout21(text.substr(b, e == std::string::npos ? std::string::npos : e - b).c_str());
        newline();
        if (e == std::string::npos) break;
        b = e + 1;
    }
    // Returned here so that a caller can print the message and fail in one statement.
    return 198;
}

// Answers a backslash that no rule accepts, including one at the very end of the argument.
int escerr() { return codeerr("Unresolved backslash escape sequence.\nUse '\\BS' to represent a backslash character."); }

// Knows uppercase letters only; convert_exp2ascii turns lowercase digits away before calling it.
int hexval(char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; }

// Lowercase is accepted here so that a code such as \4ah is recognised as hexadecimal and gets its
// own message.
bool ishexdigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

bool same_file(const char* a, const char* b) {
    struct stat sa {}, sb {};
    // Equal device and inode numbers mean one file, even when it is reached through two paths or a
    // link. If either name cannot be examined the answer is false.
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

int convert_exp2ascii(const std::string& in, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size();) {
        if (in[i] != '\\') {
            out += in[i++];
            continue;
        }
        // p is the character after the backslash and left the number of characters from there on;
        // each longer code tests left before it looks ahead.
        const char* p = in.c_str() + i + 1;
        const std::size_t left = in.size() - i - 1;
        auto isdig = [](char c) { return c >= '0' && c <= '9'; };
        // Three decimal digits and a d: \065d gives 65, the letter A. The step of 5 covers the
        // backslash, the digits and the d.
        if (left >= 4 && isdig(p[0]) && isdig(p[1]) && isdig(p[2]) && p[3] == 'd') {
            const int v = (p[0] - '0') * 100 + (p[1] - '0') * 10 + (p[2] - '0');
            if (v > 255) return codeerr("Ascii code " + std::string(p, 3) + " is out of range [0...255]");
            out += static_cast<char>(v);
            i += 5;
            continue;
        }
        // Two hexadecimal digits and an h: \41h gives 4 * 16 + 1 = 65. This comes before the
        // letter codes because a code such as \A0h also starts with an uppercase letter.
        if (left >= 3 && ishexdigit(p[0]) && ishexdigit(p[1]) && p[2] == 'h') {
            if ((p[0] >= 'a' && p[0] <= 'f') || (p[1] >= 'a' && p[1] <= 'f'))
                return codeerr("Unresolved backslash sequence.\nNo lowercase letters are allowed in hexidecimal codes.");
            out += static_cast<char>(hexval(p[0]) * 16 + hexval(p[1]));
            i += 4;
            continue;
        }
        const char c = left > 0 ? p[0] : '\0';
        if (c >= 'A' && c <= 'Z') {
            const char d = left > 1 ? p[1] : '\0';
            // Two-letter codes stand for characters that are awkward to type inside a quoted
            // option. Decoded characters are not scanned again, so \BSn gives a backslash followed
            // by n, not a newline.
            if (c == 'B' && d == 'S') { out += '\\'; i += 3; continue; }
            if (c == 'L' && d == 'Q') { out += '`'; i += 3; continue; }
            if (c == 'R' && d == 'Q') { out += '\''; i += 3; continue; }
            if (c == 'M') { out += '\r'; i += 2; continue; }
            if (c == 'Q') { out += '"'; i += 2; continue; }
            if (c == 'U') { out += '\n'; i += 2; continue; }
            // The only code that yields two bytes, a carriage return and a newline.
            if (c == 'W') { out += "\r\n"; i += 2; continue; }
            return codeerr("Unresolved backslash sequence.\nUse '\\BS' to represent a backslash character.");
        }
        if (c == 'r') { out += '\r'; i += 2; continue; }
        if (c == 'n') { out += '\n'; i += 2; continue; }
        if (c == 't') { out += '\t'; i += 2; continue; }
        if (c == '$') { out += '$'; i += 2; continue; }
        // A doubled backslash ends up here too; a literal backslash has to be written \BS.
        return escerr();
    }
    // A decoded zero byte ends the sequence.
    out.resize(std::strlen(out.c_str()));
    return 0;
}

long long translate_stream(int in, int out, const std::string& from, const std::string& to, int* rc) {
    *rc = 0;
    constexpr std::size_t kBlock = 1 << 20;
    // pending holds input that has not been written yet, including the tail kept from the previous
    // block, so an occurrence may span two blocks.
    std::string pending, outbuf;
    std::vector<char> block(kBlock);
    long long count = 0;
    const std::size_t n = from.size();
    bool done = false;
    while (!done) {
        const std::int32_t got = talvo_read(in, block.data(), static_cast<std::int64_t>(kBlock));
        if (got < 0) {
            *rc = 692;
            return 0;
        }
        // A read of zero bytes is the end of the input. The body still runs once more, to search
        // and write the tail that was held back.
        done = got == 0;
        pending.append(block.data(), static_cast<std::size_t>(got));
        std::size_t pos = 0;
        outbuf.clear();
        // With an empty from there is nothing to search for, and the blocks pass through
        // unchanged.
        if (n > 0) {
            for (;;) {
                const void* hit = pending.size() - pos >= n
                                      ? memmem(pending.data() + pos, pending.size() - pos, from.data(), n)
                                      : nullptr;
                if (hit == nullptr) break;
                const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - pending.data());
                // Bytes between the last occurrence and this one go out as they are, then the
                // replacement.
                outbuf.append(pending, pos, at - pos);
                outbuf += to;
                ++count;
                // The search goes on behind the whole occurrence: "aa" in "aaa" is found once, and
                // the last a is left over.
                pos = at + n;
            }
        }
        // Without more input every byte is final; otherwise the last n - 1
        // bytes may begin an occurrence that the next block completes.
        std::size_t keep = pending.size();
        // With from "abc" and pending "xxab", keep is 4 - 2 = 2: xx is written and ab waits for a
        // possible c. If n - 1 bytes or fewer are left after the last occurrence, all of them
        // wait.
        if (!done && n > 1 && pending.size() - pos > n - 1) keep = pending.size() - (n - 1);
        else if (!done && n > 1) keep = pos;
        outbuf.append(pending, pos, keep - pos);
        // Must follow the append, which still reads these bytes.
        pending.erase(0, keep);
        // A block can produce no output, for instance when all of it was replaced by nothing. A
        // short write counts as a failure.
        if (!outbuf.empty() &&
            talvo_write(out, outbuf.data(), static_cast<long>(outbuf.size())) != static_cast<long>(outbuf.size())) {
            *rc = 693;
            return 0;
        }
    }
    return count;
}

// Checks names and options, decodes both sequences, then copies into a replacement file that is
// committed only if the whole copy succeeded.
int filefilter() {
    char oldname[500], newname[500];
    // Both file names are taken from the command before parse handles the options.
    if (const int rc = gettokfn(oldname); rc != 0) return error(rc);
    if (const int rc = gettokfn(newname); rc != 0) return error(rc);
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .uable = perm_notallowed, .opable = perm_allowed});
        rc != 0)
        return rc;
    std::vector<char> fbuf(1100), tbuf(1100);
    findargn("from", 1, fbuf.data(), fbuf.size(), 1);
    findargn("to", 1, tbuf.data(), tbuf.size(), 1);
    const bool replace = findopt("replace", 1, 0) == 1;
    // Comes after the lookups above, so that options none of them asked for can be refused.
    if (const int rc = chkopt(); rc != 0) return rc;

    std::string oldclean, newclean;
    // The cleaned names serve the checks on the file system; messages and opening use the names as
    // typed.
    cleanfn(oldname, oldclean);
    cleanfn(newname, newclean);
    if (!realfileexists(oldclean.c_str())) return fierr(601, oldname);
    const bool newexists = access(newclean.c_str(), F_OK) == 0;
    if (!replace && newexists) return fierr(602, newname);
    // An existing new file gets this far only with replace, so this stops the command from
    // replacing its own input, whether it is named identically or through another path.
    if (std::strcmp(oldname, newname) == 0 || (newexists && same_file(oldclean.c_str(), newclean.c_str()))) {
        const outlev_keeper k;
        outlevs.c_outlev = 3;
        newline();
        return errmsgline(std::string(oldname) + " and " + newname + " must be different.", 602);
    }
    std::string from, to;
    // Decoding comes before either file is opened, so a bad code leaves both untouched.
    if (const int rc = convert_exp2ascii(fbuf.data(), from); rc != 0) return rc;
    if (const int rc = convert_exp2ascii(tbuf.data(), to); rc != 0) return rc;
    // Both files are open before anything is said: a new file that may not
    // be written (608) or opened (603) is refused first.
    const int in = tv_open(oldname, kOpenQuiet | kOpenSearch);
    if (in < 0) return open_refused(603, oldname);
    replacefile out;
    // A negative result is an error code with the sign turned. The input is already open at this
    // point and must be closed on this way out.
    if (const int fd = out.open(newname, kOpenPublic); fd < 0) {
        tv_close(in);
        return -fd;
    }
    {
        const outlev_keeper k;
        outlevs.c_outlev = 1;
        // Said only if there was a file to replace; replace with a new name stays silent.
        if (replace && newexists) spout21(("(file " + std::string(newname) + " was replaced)\n").c_str());
        if (from.empty()) {
            spout21("(from() option is empty, therefore whole operation is irrelevant;");
            newline();
            spout21(" input file will be copied to output file)");
            newline();
        }
    }
    retval_clear();
    int rc = 0;
    const long long count = translate_stream(in, out.fd(), from, to, &rc);
    // The input is closed before the outcome is examined, so success and failure share this one
    // close.
    tv_close(in);
    int crc = 0;
    // The new file is put in place only after a complete copy; a read or write error abandons it.
    if (rc == 0) crc = out.commit();
    else out.abandon();
    // Reported as 0 unless both the copy and the commit succeeded, so a failed run does not claim
    // replacements.
    const double occ = rc == 0 && crc == 0 ? static_cast<double>(count) : 0.0;
    retval_set_scalar("occurrences", occ);
    // These are lengths after decoding: \W counts as 2 bytes and \065d as 1.
    retval_set_scalar("bytes_from", static_cast<double>(from.size()));
    retval_set_scalar("bytes_to", static_cast<double>(to.size()));
    // The same three numbers as the named results, in slots 1 to 3.
    macstate.usresult[1] = occ;
    macstate.usresult[2] = static_cast<double>(from.size());
    macstate.usresult[3] = static_cast<double>(to.size());
    // Can be nonzero only when the copy succeeded, so it never hides a copy error.
    if (crc != 0) return crc;
    // A write error names the new file and a read error the old one.
    if (rc == 693) return fierr(693, newname);
    if (rc == 692) return fierr(692, oldname);
    return rc == 0 ? 0 : error(rc);
}

void register_builtins_filefilter(builtin_binder& b) { b.bind("filefilter", filefilter); }

}  // namespace talvo
