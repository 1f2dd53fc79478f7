// The extraction of zip archives into the working directory, for unzipfile
// and for the update that unpacks a downloaded archive: entries read
// through minizip and zlib (a password's traditional stream cipher
// undone over raw entries), each refused when its name or a folder on its
// way would lead outside, each written beside its place and put there
// whole.
#include "engine/files/zip_extract.h"

#include <fcntl.h>
#include <ioapi.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>
#include <zlib.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/data/file_open.h"
#include "engine/files/replace_file.h"
#include "engine/files/zipcrypt.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

constexpr std::size_t kPiece = 16384;

// A line at output level lev; quiet keeps all but errors back.
void say(int lev, const std::string& text, bool quiet = false) {
    if (quiet && lev < 3) return;
    const outlev_keeper k;
    outlevs.c_outlev = static_cast<unsigned char>(lev);
    spout21(text.c_str());
}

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
    std::tm lt{};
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
    z_stream s{};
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
    const unzipopts* z;
};

int do_extract_currentfile(unzreq& r) {
    unz_file_info info{};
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
        say(1, "    can't overwrite \"" + n + "\"; skipping\n", r.z->quiet);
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
    say(1, "    inflating: " + n + "\n", r.z->quiet);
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

}  // namespace

int unzip_archive(const unzipopts& z, const std::string& entry) {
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
        unz_global_info gi{};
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

int unzip_here(const char* archive) {
    unzipopts z;
    z.name = archive;
    z.quiet = true;
    return unzip_archive(z, "");
}

}  // namespace talvo
