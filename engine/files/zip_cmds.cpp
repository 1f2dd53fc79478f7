// zipfile and unzipfile: zip archives of files and folders written and
// extracted through minizip and zlib, with an optional password (the
// traditional stream cipher over raw entries).
#include "engine/files/text_cmds.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>
#include <ioapi.h>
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
#include "engine/files/zipcrypt.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/net/tv_dir.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

constexpr std::size_t kPiece = 16384;

struct TvZipfile {
    std::string name;
    std::string password;
    bool haspassword = false;
    bool overwrite = true;
    int level = 6;
    std::vector<std::string> files;  // in collection order; written last first
};

// Set while an archive is unpacked for another command: only errors are
// shown.
bool quietunzip = false;

void say(int lev, const std::string& text) {
    if (quietunzip && lev < 3) return;
    const outlev_keeper k;
    outlevs.c_outlev = static_cast<unsigned char>(lev);
    spout21(text.c_str());
}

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
    t->tm_year = static_cast<uInt>(lt.tm_year + 1900);
}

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
        if (zipWriteInFileInZip(zf, buf.data(), static_cast<unsigned>(n)) != ZIP_OK) return 2;
    }
}

int copyencrypted(zipFile zf, int fd, int level, zipcrypt& zc, std::vector<unsigned char>& buf, uLong* size) {
    z_stream s {};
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
        end = n == 0;
        *size += static_cast<uLong>(n);
        s.next_in = buf.data();
        s.avail_in = static_cast<uInt>(n);
        do {
            s.next_out = out.data();
            s.avail_out = static_cast<uInt>(out.size());
            deflate(&s, end ? Z_FINISH : Z_NO_FLUSH);
            const std::size_t have = out.size() - s.avail_out;
            zc.encrypt(out.data(), have);
            if (have > 0 && zipWriteInFileInZip(zf, out.data(), static_cast<unsigned>(have)) != ZIP_OK) {
                rc = 2;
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
    int tmpfd = out.open(clean, kOpenQuiet);
    if (tmpfd < 0) return -tmpfd;
    zlib_filefunc_def ff;
    fill_fopen_filefunc(&ff);
    ff.zopen_file = open_tmp_stream;
    ff.opaque = &tmpfd;
    zipFile zf = zipOpen2(out.tmpname().c_str(), APPEND_STATUS_CREATE, nullptr, &ff);
    if (zf == nullptr) return 691;
    bool failed = false;
    int filerc = 0;  // a file that could not be read
    struct stat self {};
    const bool haveself = stat(clean.c_str(), &self) == 0;
    std::vector<unsigned char> buf(kPiece);
    for (auto it = z.files.rbegin(); it != z.files.rend(); ++it) {
        const std::string& path = *it;
        struct stat st {};
        if (haveself && stat(path.c_str(), &st) == 0 && st.st_dev == self.st_dev && st.st_ino == self.st_ino)
            continue;
        zip_fileinfo zi {};
        filetime(path, &zi.tmz_date);
        say(1, "    adding: " + path + "\n");
        uLong crc = 0;
        if (z.haspassword) getFileCrc(path, buf, &crc);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        int orc;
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
        const int crc_close = z.haspassword ? zipCloseFileInZipRaw(zf, size, crc) : zipCloseFileInZip(zf);
        if (crc_close != ZIP_OK) {
            say(3, "error while closing " + path + " in zip file\n");
            failed = true;
            break;
        }
    }
    if (filerc != 0) {
        zipClose(zf, nullptr);
        return filerc;
    }
    if (zipClose(zf, nullptr) != ZIP_OK && !failed) {
        say(3, "error while closing " + z.name + "\n");
        failed = true;
    }
    if (failed || out.commit(true, 693) != 0) return 693;
    return 0;
}

// ------------------------------------------------------------ extraction

// An entry name that would land outside the current directory, or that
// does not fit the name buffer.
bool unsafe_name(const std::string& n, bool cut) {
    if (cut || n.empty()) return true;
    if (n[0] == '/' || n[0] == '\\') return true;
    if (n.size() >= 2 && n[1] == ':') return true;
    std::size_t b = 0;
    for (;;) {
        const auto e = n.find_first_of("/\\", b);
        if (n.compare(b, e == std::string::npos ? std::string::npos : e - b, "..") == 0 &&
            (e == std::string::npos ? n.size() - b : e - b) == 2)
            return true;
        if (e == std::string::npos) break;
        b = e + 1;
    }
    return false;
}

// An open folder descriptor, closed with its owner.
struct folderfd {
    int fd = -1;
    folderfd(const folderfd&) = delete;
    folderfd& operator=(const folderfd&) = delete;
    explicit folderfd(int f) : fd(f) {}
    ~folderfd() {
        if (fd >= 0) ::close(fd);
    }
};

// The refusal of an entry whose folder is a link (or a file) inside the
// current directory: it could take the entry outside. 691.
int linkedentry(const std::string& n) {
    say(3, "    entry " + n + " would be written through a link; not extracted\n");
    return 691;
}

void change_file_date(int dirfd, const std::string& base, const tm_unz& t) {
    std::tm lt {};
    lt.tm_sec = static_cast<int>(t.tm_sec);
    lt.tm_min = static_cast<int>(t.tm_min);
    lt.tm_hour = static_cast<int>(t.tm_hour);
    lt.tm_mday = static_cast<int>(t.tm_mday);
    lt.tm_mon = static_cast<int>(t.tm_mon);
    lt.tm_year = static_cast<int>(t.tm_year) - 1900;
    lt.tm_isdst = -1;
    const std::time_t t0 = std::mktime(&lt);
    const timespec when[2] = {{t0, 0}, {t0, 0}};
    ::utimensat(dirfd, base.c_str(), when, AT_SYMLINK_NOFOLLOW);
}

struct entryreader {
    unzFile uf;
    bool encrypted = false;
    bool stored = false;
    zipcrypt* zc = nullptr;
    z_stream s {};
    bool inflating = false;
    std::vector<unsigned char> in{};
    uLong crc = 0;
    bool finished = false;

    // Reads up to n bytes of the entry's contents: count, 0 at the end, <0 error.
    long read(unsigned char* out, std::size_t n) {
        if (!encrypted) return unzReadCurrentFile(uf, out, static_cast<unsigned>(n));
        if (stored) {
            const int got = unzReadCurrentFile(uf, out, static_cast<unsigned>(n));
            if (got > 0) zc->decrypt(out, static_cast<std::size_t>(got));
            return got;
        }
        if (finished) return 0;
        s.next_out = out;
        s.avail_out = static_cast<uInt>(n);
        while (s.avail_out == n) {
            if (s.avail_in == 0) {
                const int got = unzReadCurrentFile(uf, in.data(), static_cast<unsigned>(in.size()));
                if (got < 0) return got;
                zc->decrypt(in.data(), static_cast<std::size_t>(got));
                s.next_in = in.data();
                s.avail_in = static_cast<uInt>(got);
            }
            const int r = inflate(&s, Z_NO_FLUSH);
            if (r == Z_STREAM_END) {
                finished = true;
                break;
            }
            if (r != Z_OK && !(r == Z_BUF_ERROR && s.avail_in == 0)) return -1;
            if (r == Z_BUF_ERROR && s.avail_in == 0 && s.avail_out == n) return -1;
        }
        return static_cast<long>(n - s.avail_out);
    }
    ~entryreader() {
        if (inflating) inflateEnd(&s);
    }
};

struct unzreq {
    unzFile uf;
    const TvZipfile* z;
};

int do_extract_currentfile(unzreq& r) {
    unz_file_info info {};
    char name[257];
    if (unzGetCurrentFileInfo(r.uf, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
        say(3, "error getting file information\n");
        return fierr(601, name);
    }
    const bool cut = info.size_filename >= 256;
    const std::string n = name;
    // An entry made on a Unix system may be a symbolic link: following it
    // later could reach outside the folder, so it is refused like a name.
    const bool link = (info.version >> 8) == 3 && ((info.external_fa >> 16) & 0170000u) == 0120000u;
    if (unsafe_name(n, cut) || link) {
        say(3, "    unsafe entry name " + n + "; not extracted\n");
        return 691;
    }
    // The folders of the name are made and entered one by one, never
    // through a link.
    const std::size_t slash = n.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : n.substr(0, slash);
    const std::string base = n.substr(slash == std::string::npos ? 0 : slash + 1);
    if (base.empty() || base == "\\" || n.back() == '\\') {
        const folderfd made(open_folder_inside(".", n.back() == '\\' ? n.substr(0, n.size() - 1) : n, true));
        return made.fd == -1 ? linkedentry(n) : 0;
    }
    const bool enc = (info.flag & 1u) != 0;
    int method = 0, level = 0;
    bool opened = false;
    entryreader er{r.uf};
    zipcrypt zc(r.z->haspassword ? r.z->password.c_str() : "");
    if (!enc) {
        opened = unzOpenCurrentFile(r.uf) == UNZ_OK;
    } else if (r.z->haspassword && unzOpenCurrentFile2(r.uf, &method, &level, 1) == UNZ_OK) {
        unsigned char hdr[12];
        if (unzReadCurrentFile(r.uf, hdr, 12) == 12) {
            zc.decrypt(hdr, 12);
            const unsigned char want = (info.flag & 8u) ? static_cast<unsigned char>((info.dosDate >> 8) & 0xffu)
                                                        : static_cast<unsigned char>(info.crc >> 24);
            opened = hdr[11] == want && (method == 0 || method == Z_DEFLATED);
        }
        if (!opened) unzCloseCurrentFile(r.uf);
        er.encrypted = true;
        er.zc = &zc;
        er.stored = method == 0;
        if (opened && !er.stored) {
            er.in.resize(kPiece);
            opened = inflateInit2(&er.s, -MAX_WBITS) == Z_OK;
            er.inflating = opened;
        }
    }
    if (!opened) {
        say(3, "    error unzipping file: " + n + "\n");
        if (r.z->haspassword) say(3, "    password may be incorrect\n");
        return error(603);
    }
    const folderfd dir(open_folder_inside(".", folder, true));
    if (dir.fd < 0) {
        unzCloseCurrentFile(r.uf);
        return dir.fd == -1 ? linkedentry(n) : fierr(603, n.c_str());
    }
    if (!r.z->overwrite && faccessat(dir.fd, base.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0) {
        say(1, "    can't overwrite \"" + n + "\"; skipping\n");
        unzCloseCurrentFile(r.uf);
        return 0;
    }
    // The file is written beside its place and put there whole: a file it
    // overwrites stays until then, and after a failure.
    replacefile out;
    if (out.open_at(dir.fd, base, n, kOpenQuiet) < 0) {
        unzCloseCurrentFile(r.uf);
        return fierr(603, n.c_str());
    }
    say(1, "    inflating: " + n + "\n");
    std::vector<unsigned char> buf(kPiece);
    uLong crc = crc32(0L, Z_NULL, 0);
    int rc = 0;
    for (;;) {
        const long got = er.read(buf.data(), buf.size());
        if (got < 0) {
            fierr(692, n.c_str());
            say(3, "error may be caused by incorrect password\n");
            rc = 692;
            break;
        }
        if (got == 0) break;
        crc = crc32(crc, buf.data(), static_cast<uInt>(got));
        if (!out.write(buf.data(), static_cast<std::size_t>(got))) {
            rc = fierr(693, n.c_str());
            break;
        }
    }
    const int crc_close = unzCloseCurrentFile(r.uf);
    if (rc == 0 && (er.encrypted ? crc != info.crc : crc_close != UNZ_OK)) rc = fierr(692, n.c_str());
    // A file that could not be read whole (a damaged entry, or a wrong
    // password that passed the one-byte check) is not left behind.
    if (rc == 0) rc = out.commit(false, 693);
    if (rc != 0) return rc;
    change_file_date(dir.fd, base, info.tmu_date);
    return 0;
}

// minizip reads an archive through a stream opened as every reader opens a
// file: a pipe waits for its writer only until a break.
extern "C" voidpf ZCALLBACK open_read_stream(voidpf, const char* name, int) {
    const int fd = tv_open2(name, kOpenQuiet);
    if (fd < 0) return nullptr;
    FILE* f = ::fdopen(fd, "rb");
    if (f == nullptr) ::close(fd);
    return f;
}

int unzip(const TvZipfile& z, const std::string& entry) {
    std::string clean;
    cleanfn(z.name.c_str(), clean);
    zlib_filefunc_def ff;
    fill_fopen_filefunc(&ff);
    ff.zopen_file = open_read_stream;
    unzFile uf = unzOpen2(clean.c_str(), &ff);
    if (uf == nullptr && !breakpending()) uf = unzOpen2((clean + ".zip").c_str(), &ff);
    if (uf == nullptr) {
        if (breakpending()) return breakcode();
        say(3, "cannot open " + z.name + " or " + z.name + ".zip\n");
        return error(601);
    }
    unzreq r{uf, &z};
    int rc = 0;
    if (!entry.empty()) {
        if (unzLocateFile(uf, entry.c_str(), 0) != UNZ_OK) {
            say(3, "file " + entry + " was not found in the zip file\n");
            rc = 691;
        } else if (do_extract_currentfile(r) != 0) {
            rc = 691;
        }
    } else {
        unz_global_info gi {};
        unzGetGlobalInfo(uf, &gi);
        for (uLong i = 0; i < gi.number_entry; ++i) {
            if (do_extract_currentfile(r) != 0) {
                rc = 691;
                break;
            }
            if (i + 1 < gi.number_entry && unzGoToNextFile(uf) != UNZ_OK) {
                rc = 691;
                break;
            }
        }
    }
    unzClose(uf);
    return rc == 0 ? 0 : error(rc);
}

// The password option's text, quotes removed; false when absent.
bool findpassword(std::string& out) {
    std::vector<char> buf(1100);
    findargasis("password", 1, buf.data(), buf.size());
    out = buf.data();
    if (out.size() >= 2 && out.front() == '"' && out.back() == '"') out = out.substr(1, out.size() - 2);
    return !out.empty();
}

bool atoptions() {
    const char* p = peektok_chr();
    return *p == '\0' || *p == ',';
}

}  // namespace

int unzip_here(const char* archive) {
    TvZipfile z;
    z.name = archive;
    quietunzip = true;
    const int rc = unzip(z, "");
    quietunzip = false;
    return rc;
}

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
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .uable = perm_notallowed, .byable = perm_notallowed, .opable = perm_allowed});
        rc != 0)
        return rc;
    z.haspassword = findpassword(z.password);
    const bool overwrite = findopt("overwrite", 1, 0) == 1;
    z.overwrite = overwrite;
    const int level = findopta("level", 1, 6);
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
        return rc == 691 ? error(rc) : fierr(rc, about.c_str());
    }
    say(1, "successfully zipped " + z.name + "\n");
    return 0;
}

int tv_unzipfile_cmd() {
    TvZipfile z;
    char name[500];
    if (const int rc = gettokfn(name); rc != 0) return error(rc);
    z.name = name;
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
    if (const int rc = unzip(z, entry); rc != 0) {
        if (breakpending()) return rc;
        say(3, "could not perform unzip\n");
        return rc;
    }
    say(1, "successfully unzipped " + z.name + " to current directory\n");
    return 0;
}

void register_builtins_zip(builtin_binder& b) {
    b.bind("tv_zipfile_cmd", tv_zipfile_cmd);
    b.bind("tv_unzipfile_cmd", tv_unzipfile_cmd);
}

}  // namespace talvo
