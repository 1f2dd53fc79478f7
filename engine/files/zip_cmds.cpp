// zipfile and unzipfile: zip archives of files and folders written through
// minizip and zlib, with an optional password (the traditional stream
// cipher over raw entries); unzipfile extracts through zip_extract.h.
#include "engine/files/text_cmds.h"

#include <fcntl.h>
#include <ioapi.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/builtin_table.h"
#include "engine/data/file_open.h"
#include "engine/files/dta_io.h"
#include "engine/files/replace_file.h"
#include "engine/files/zip_extract.h"
#include "engine/files/zipcrypt.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/net/tv_dir.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Both commands take their names from the command line first, then the options, and then start the
// archive work. For zipping, folders are walked down to a flat list of files before anything is
// written, so a bad name stops the command early. The list is then written entry by entry into a
// temporary file, which replaces the target only after the archive has been closed without error.
// With a password the code compresses and encrypts by itself and hands minizip finished bytes;
// without one minizip does the compressing. Unzipping here is just parsing, with the extraction
// left to unzip_archive.
constexpr std::size_t kPiece = 16384;

// Filled by tv_zipfile_cmd and then read by zip. Each string in files serves twice, as the path to
// open and as the entry's name in the archive, so it keeps the spelling the user gave.
struct TvZipfile {
    std::string name;
    std::string password;
    bool haspassword = false;
    int level = 6;
    std::vector<std::string> files;  // in collection order; written last first
};

// Progress goes out at level 1 and errors at level 3.
void say(int lev, const std::string& text) {
    const outlev_keeper k;
    outlevs.c_outlev = static_cast<unsigned char>(lev);
    spout21(text.c_str());
}

// Gives -1 when stat fails, so callers must compare with 1 and not test for nonzero. stat follows
// links, so a link to a file counts as a file.
int isFile(const char* p) {
    struct stat st {};
    if (stat(p, &st) != 0) return -1;
    return S_ISREG(st.st_mode) ? 1 : 0;
}

int isDirectory(const char* p) {
    struct stat st {};
    if (stat(p, &st) != 0) return -1;
    return S_ISDIR(st.st_mode) ? 1 : 0;
}

// Calls itself for each subfolder and keeps one directory open per level while it does. A failing
// subfolder does not stop the walk: the rest is still collected and the first error code is
// returned at the end. Entries that are neither file nor folder are passed over, and an empty
// folder adds nothing.
int addDirToTvZipfile(TvZipfile& z, const std::string& dir) {
    tvdirdf d;
    if (tv_dir_open(&d, dir.c_str()) != 0) return 601;
    const tv_dir_guard closer(d);
    int rc = 0;
    tvdirent e;
    while (tv_dir_next(&d, -1, &e) == 0) {
        const std::string path = dir + "/" + e.name;
        if (e.kind == kDirEntDir) {
            if (const int r = addDirToTvZipfile(z, path); r != 0 && rc == 0) rc = r;
        } else if (e.kind == kDirEntFile) {
            z.files.push_back(path);
        }
    }
    return rc;
}

int addEntryToTvZipfile(TvZipfile& z, const std::string& path) {
    if (isFile(path.c_str()) == 1) {
        z.files.push_back(path);
        return 0;
    }
    if (isDirectory(path.c_str()) == 1) return addDirToTvZipfile(z, path);
    return 601;
}

void filetime(const std::string& path, tm_zip* t) {
    std::string p = path.substr(0, 498);
    // A trailing slash is dropped, but a lone "/" is kept because it is the whole path.
    if (p.size() > 1 && p.back() == '/') p.pop_back();
    std::time_t when = 0;
    struct stat st {};
    if (p != "-" && stat(p.c_str(), &st) == 0) when = st.st_mtime;
    std::tm lt {};
    localtime_r(&when, &lt);
    t->tm_sec = static_cast<uInt>(lt.tm_sec);
    t->tm_min = static_cast<uInt>(lt.tm_min);
    t->tm_hour = static_cast<uInt>(lt.tm_hour);
    t->tm_mday = static_cast<uInt>(lt.tm_mday);
    t->tm_mon = static_cast<uInt>(lt.tm_mon);
    // struct tm counts years from 1900 and minizip is given the full year, so 124 becomes 2024.
    // Months count from 0 on both sides and need no shift.
    t->tm_year = static_cast<uInt>(lt.tm_year + 1900);
}

// An extra pass over the file, made for encrypted entries: the encryption header holds a byte of
// the CRC and comes before the data, so the CRC must be known before the copy starts. buf is the
// caller's scratch space, and its contents are lost.
int getFileCrc(const std::string& path, std::vector<unsigned char>& buf, uLong* crc) {
    *crc = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    uLong c = crc32(0L, Z_NULL, 0);
    for (;;) {
        const std::int32_t n = talvo_read(fd, buf.data(), static_cast<std::int64_t>(buf.size()));
        if (n <= 0) break;
        c = crc32(c, buf.data(), static_cast<uInt>(n));
    }
    ::close(fd);
    *crc = c;
    return 0;
}

// Copies one file into the open entry (plain) or deflates and encrypts it
// into a raw entry. 0, 1 read error, 2 write error.
int copyplain(zipFile zf, int fd, std::vector<unsigned char>& buf) {
    for (;;) {
        const std::int32_t n = talvo_read(fd, buf.data(), static_cast<std::int64_t>(kPiece));
        if (n < 0) return 1;
        if (n == 0) return 0;
        // The entry was opened with raw off, so minizip deflates these bytes and keeps the size
        // and CRC itself.
        if (zipWriteInFileInZip(zf, buf.data(), static_cast<unsigned>(n)) != ZIP_OK) return 2;
    }
}

int copyencrypted(zipFile zf, int fd, int level, zipcrypt& zc, std::vector<unsigned char>& buf, uLong* size) {
    z_stream s {};
    // Negative window bits give a bare deflate stream without the zlib header and trailer, which
    // is the form a zip entry holds.
    if (deflateInit2(&s, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return 2;
    std::vector<unsigned char> out(kPiece * 2);
    int rc = 0;
    *size = 0;
    bool end = false;
    while (!end && rc == 0) {
        const std::int32_t n = talvo_read(fd, buf.data(), static_cast<std::int64_t>(kPiece));
        if (n < 0) {
            rc = 1;
            break;
        }
        // The end shows as a read of 0 bytes, so the last round has no input and just lets deflate
        // finish. An empty file goes straight to that round and still gets a valid stream.
        end = n == 0;
        *size += static_cast<uLong>(n);
        s.next_in = buf.data();
        s.avail_in = static_cast<uInt>(n);
        // One piece of input can fill out more than once. A full buffer means deflate may hold
        // more, so it is called again until it leaves room.
        do {
            s.next_out = out.data();
            s.avail_out = static_cast<uInt>(out.size());
            deflate(&s, end ? Z_FINISH : Z_NO_FLUSH);
            const std::size_t have = out.size() - s.avail_out;
            // Encryption comes after compression and in stream order: the cipher's state moves on
            // with each byte, so no piece may be skipped or encrypted twice.
            zc.encrypt(out.data(), have);
            if (have > 0 && zipWriteInFileInZip(zf, out.data(), static_cast<unsigned>(have)) != ZIP_OK) {
                rc = 2;
                // This leaves the inner loop alone; the outer one stops because rc is no longer 0.
                break;
            }
        } while (s.avail_out == 0);
    }
    deflateEnd(&s);
    return rc;
}

// minizip writes the archive through a stream over the descriptor of the
// replacing writer's temporary file (opaque points to it), never by name.
extern "C" voidpf ZCALLBACK open_tmp_stream(voidpf opaque, const char*, int) {
    // minizip closes its stream when the archive is closed. The duplicate takes that close, so the
    // writer's own descriptor stays open for the commit.
    const int fd = ::dup(*static_cast<const int*>(opaque));
    if (fd < 0) return nullptr;
    FILE* f = ::fdopen(fd, "wb");
    if (f == nullptr) ::close(fd);
    return f;
}

// Writes the archive beside its place and puts it there when every file was
// read whole and every entry and the central directory were written: 0, or
// a code that about names the file of: 691 when the archive could not be
// started, 603 or 608 when it could not be opened, 693 after a failed write,
// and for a file that could not be opened or read whole 603 or 692 (about
// is then that file). The old archive, if any, stays after every failure.
int zip(TvZipfile& z, std::string& about) {
    about = z.name;
    std::string clean;
    cleanfn(z.name.c_str(), clean);
    replacefile out;
    // A negative result is the error code with its sign turned, so -603 is returned as 603.
    int tmpfd = out.open(clean, kOpenQuiet);
    if (tmpfd < 0) return -tmpfd;
    zlib_filefunc_def ff;
    // The standard stdio functions are filled in first and then the opener alone is replaced; in
    // the other order the replacement would be lost. tmpfd must stay in scope while minizip may
    // call the opener, since opaque points to it.
    fill_fopen_filefunc(&ff);
    ff.zopen_file = open_tmp_stream;
    ff.opaque = &tmpfd;
    zipFile zf = zipOpen2(out.tmpname().c_str(), APPEND_STATUS_CREATE, nullptr, &ff);
    if (zf == nullptr) return 691;
    bool failed = false;
    int filerc = 0;  // a file that could not be read
    struct stat self {};
    // Remembers the identity of an archive already at the target, for the test in the loop.
    const bool haveself = stat(clean.c_str(), &self) == 0;
    std::vector<unsigned char> buf(kPiece);
    // Runs backwards: files collected as a, b, c are written as c, b, a.
    for (auto it = z.files.rbegin(); it != z.files.rend(); ++it) {
        const std::string& path = *it;
        struct stat st {};
        // Leaves out the old archive when it lies in a folder being zipped. Device and inode are
        // compared because the same file can be reached under different spellings.
        if (haveself && stat(path.c_str(), &st) == 0 && st.st_dev == self.st_dev && st.st_ino == self.st_ino)
            continue;
        zip_fileinfo zi {};
        filetime(path, &zi.tmz_date);
        say(1, "    adding: " + path + "\n");
        uLong crc = 0;
        if (z.haspassword) getFileCrc(path, buf, &crc);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        int orc;
        // The password branch opens a raw entry (the 1 after the level), and its last argument
        // sets flag bit 0, which marks the entry as encrypted for readers.
        if (z.haspassword)
            orc = zipOpenNewFileInZip4(zf, path.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, z.level, 1,
                                       -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 0, 1);
        else
            orc = zipOpenNewFileInZip3(zf, path.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, z.level, 0,
                                       -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0);
        if (orc != ZIP_OK) {
            if (fd >= 0) ::close(fd);
            say(3, "error writing " + path + " to zip file\n");
            failed = true;
            break;
        }
        if (fd < 0) {
            say(3, "error reading " + path + " file\n");
            zipCloseFileInZip(zf);
            filerc = 603;
            about = path;
            break;
        }
        int crc_rc = 0;
        uLong size = 0;
        if (z.haspassword) {
            // A new cipher for each file, since every entry starts again from the password's keys.
            // The header must go through it before the data. Its check byte is the top byte of the
            // CRC: 0x12345678 gives 0x12.
            zipcrypt zc(z.password.c_str());
            unsigned char hdr[12];
            zipcrypt_header(zc, static_cast<unsigned char>(crc >> 24), hdr);
            if (zipWriteInFileInZip(zf, hdr, 12) != ZIP_OK) crc_rc = 2;
            else crc_rc = copyencrypted(zf, fd, z.level, zc, buf, &size);
        } else {
            crc_rc = copyplain(zf, fd, buf);
        }
        ::close(fd);
        if (crc_rc == 1) {
            say(3, "error reading " + path + " file\n");
            filerc = 692;
            about = path;
            break;
        }
        if (crc_rc == 2) {
            say(3, "error in writing " + path + " in zip file\n");
            failed = true;
            break;
        }
        // minizip cannot work out the size and CRC of a raw entry, so both are passed in. size
        // counts the bytes read from the file, without the 12 header bytes or any effect of
        // compression.
        const int crc_close = z.haspassword ? zipCloseFileInZipRaw(zf, size, crc) : zipCloseFileInZip(zf);
        if (crc_close != ZIP_OK) {
            say(3, "error while closing " + path + " in zip file\n");
            failed = true;
            break;
        }
    }
    // The archive is still closed to release minizip's state and stream, but the return comes
    // before the commit.
    if (filerc != 0) {
        zipClose(zf, nullptr);
        return filerc;
    }
    // zipClose stands first so that it runs even after a failure; its own message appears only if
    // no earlier one was given. It must come before the commit because it writes the central
    // directory.
    if (zipClose(zf, nullptr) != ZIP_OK && !failed) {
        say(3, "error while closing " + z.name + "\n");
        failed = true;
    }
    if (failed || out.commit(true, 693) != 0) return 693;
    return 0;
}

// The password option's text, quotes removed; false when absent.
bool findpassword(std::string& out) {
    std::vector<char> buf(1100);
    findargasis("password", 1, buf.data(), buf.size());
    out = buf.data();
    // "abc" in quotes becomes abc. A lone quote mark is kept as the password, while an empty pair
    // of quotes leaves nothing and counts as no password.
    if (out.size() >= 2 && out.front() == '"' && out.back() == '"') out = out.substr(1, out.size() - 2);
    return !out.empty();
}

// Looks at the next token without taking it, so parse still finds the comma.
bool atoptions() {
    const char* p = peektok_chr();
    return *p == '\0' || *p == ',';
}

}  // namespace

int tv_zipfile_cmd() {
    TvZipfile z;
    char name[500];
    if (const int rc = gettokfn(name); rc != 0) return error(rc);
    z.name = name;
    if (atoptions()) {
        say(3, "specify at least one file or folder to include in the zip file\n");
        return 198;
    }
    // A file that cannot be added fails the command before anything is
    // written: an archive without it would be reported as made.
    while (!atoptions()) {
        char path[500];
        if (const int rc = gettokfn(path); rc != 0) return error(rc);
        if (const int rc = addEntryToTvZipfile(z, path); rc != 0) {
            say(3, std::string("error adding ") + path + " to zip file\n");
            say(3, "could not perform zip\n");
            return fierr(rc, path);
        }
    }
    // The names are already consumed here, so only options may remain.
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .uable = perm_notallowed, .byable = perm_notallowed, .opable = perm_allowed});
        rc != 0)
        return rc;
    z.haspassword = findpassword(z.password);
    const bool overwrite = findopt("overwrite", 1, 0) == 1;
    const int level = findopta("level", 1, 6);
    // Every option is looked up before this check, and the range of level is tested after it.
    if (const int rc = chkopt(); rc != 0) return rc;
    if (level < 1 || level > 9) return errmsgline("level option must be in range [1..9]", 198);
    z.level = level;
    std::string clean;
    cleanfn(name, clean);
    // Any name counts, a link to nothing too: it is never written through.
    struct stat st {};
    if (!overwrite && lstat(clean.c_str(), &st) == 0) {
        say(3, "can't overwrite existing file without specifying overwrite option\n");
        return 602;
    }
    std::string about;
    if (const int rc = zip(z, about); rc != 0) {
        say(3, "could not perform zip\n");
        // 691 concerns the archive as a whole and is reported without a file name; the other codes
        // name the file left in about.
        return rc == 691 ? error(rc) : fierr(rc, about.c_str());
    }
    say(1, "successfully zipped " + z.name + "\n");
    return 0;
}

int tv_unzipfile_cmd() {
    unzipopts z;
    char name[500];
    if (const int rc = gettokfn(name); rc != 0) return error(rc);
    z.name = name;
    // Left empty, this asks unzip_archive for every entry.
    std::string entry;
    if (!atoptions()) {
        char e[500];
        if (const int rc = gettokfn(e); rc != 0) return error(rc);
        entry = e;
    }
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .uable = perm_notallowed, .byable = perm_notallowed, .opable = perm_allowed});
        rc != 0)
        return rc;
    z.haspassword = findpassword(z.password);
    z.overwrite = findopt("overwrite", 1, 0) == 1;
    if (const int rc = chkopt(); rc != 0) return rc;
    if (const int rc = unzip_archive(z, entry); rc != 0) {
        // After a break the code is passed on without the failure message.
        if (breakpending()) return rc;
        say(3, "could not perform unzip\n");
        // unzip_archive has already passed its code through error, so it is returned as it is.
        return rc;
    }
    say(1, "successfully unzipped " + z.name + " to current directory\n");
    return 0;
}

// Ties the command names to their functions; the strings are the keys for the lookup and must
// match the names used there.
void register_builtins_zip(builtin_binder& b) {
    b.bind("tv_zipfile_cmd", tv_zipfile_cmd);
    b.bind("tv_unzipfile_cmd", tv_unzipfile_cmd);
}

}  // namespace talvo
