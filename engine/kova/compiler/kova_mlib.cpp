// Library and object files: header and directory, member records in both
// byte orders, the code reversal, and the reader the autoloader uses. The
// directory read from a file is checked before it is trusted (capacity at
// most 500, 0 <= count <= capacity, names terminated), members are checked
// before their code is read, and the copy read is always the one in this
// machine's byte order.
#include "engine/kova/compiler/kova_mlib.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/base/cmdhooks.h"
#include "engine/data/file_open.h"
#include "engine/files/dta_io.h"
#include "engine/kova/compiler/kova_compile.h"
#include "engine/kova/compiler/kova_library.h"
#include "engine/kova/vm/kova_lookup.h"
#include "engine/kova/kova_objcmds.h"
#include "engine/kova/compiler/kova_object.h"
#include "engine/kova/compiler/kova_opcodes.h"
#include "engine/output/talvo_write.h"

namespace talvo {

namespace {

constexpr unsigned char kMagic[4] = {0x81, 0x92, 0xA7, 0xB9};
constexpr std::uint8_t kOrderHere = std::endian::native == std::endian::little ? 2 : 1;
constexpr std::int64_t kMaxOffset = 2147483647;

template <typename T>
T rev(T v) {
    auto* p = reinterpret_cast<unsigned char*>(&v);
    std::reverse(p, p + sizeof v);
    return v;
}

bool readall(int fd, void* buf, std::int64_t n) { return talvo_read(fd, buf, n) == n; }
bool writeall(int fd, const void* buf, std::size_t n) {
    return talvo_write(fd, buf, static_cast<long>(n)) == static_cast<long>(n);
}

template <typename T>
void put(std::vector<char>& out, T v) {
    const char* p = reinterpret_cast<const char*>(&v);
    out.insert(out.end(), p, p + sizeof v);
}

// The copy this machine reads: the writer-order copies of a file written in
// this order, else the reversed ones.
const std::int32_t* ownorder(const mlibdf* dir) { return dir->order == kOrderHere ? dir->own : dir->rev; }

int readsigandinfo(mlibdf* dir, int fd, const std::string& path, std::string* msg) {
    unsigned char head[16];
    if (!readall(fd, head, 16)) {
        *msg = "could not read " + path + "\n";
        return 612;
    }
    if (std::memcmp(head, kMagic, 4) != 0) {
        *msg = path + " not kova library\n";
        return 610;
    }
    dir->order = head[4];
    const bool conv = dir->order != kOrderHere;
    std::int16_t version;
    std::int32_t count, cap;
    std::memcpy(&version, head + 6, 2);
    std::memcpy(&count, head + 8, 4);
    std::memcpy(&cap, head + 12, 4);
    if (conv) version = rev(version), count = rev(count), cap = rev(cap);
    if (version > kMlibVersion) {
        *msg = path + " from a more recent version of Talvo\n";
        return 610;
    }
    if (version == 1) {
        *msg = path + " from a older version of Talvo\n";
        return 610;
    }
    // The directory has room for 500 members: anything else is not ours.
    if (cap < 0 || cap > kMlibCap || count < 0 || count > cap) {
        *msg = path + " not kova library\n";
        return 610;
    }
    dir->version = version;
    dir->count = count;
    dir->capacity = cap;
    if (!readall(fd, dir->rev, 4 * static_cast<std::int64_t>(cap)) ||
        !readall(fd, dir->own, 4 * static_cast<std::int64_t>(cap)) ||
        !readall(fd, dir->names, 33 * static_cast<std::int64_t>(cap))) {
        *msg = "could not read " + path + "\n";
        return 612;
    }
    if (conv)
        for (int k = 0; k < count; ++k) dir->rev[k] = rev(dir->rev[k]), dir->own[k] = rev(dir->own[k]);
    for (int k = 0; k < cap; ++k) dir->names[k][32] = '\0';
    return 0;
}

std::vector<char> headerbytes(const mlibdf* dir) {
    const bool conv = dir->order != kOrderHere;
    std::vector<char> out;
    out.reserve(static_cast<std::size_t>(mlib_hdrsize(dir->capacity)));
    out.insert(out.end(), reinterpret_cast<const char*>(kMagic), reinterpret_cast<const char*>(kMagic) + 4);
    out.push_back(static_cast<char>(dir->order));
    out.push_back(0);
    put(out, conv ? rev(dir->version) : dir->version);
    put(out, conv ? rev(dir->count) : dir->count);
    put(out, conv ? rev(dir->capacity) : dir->capacity);
    for (const std::int32_t* a : {dir->rev, dir->own})
        for (int k = 0; k < dir->capacity; ++k) put(out, conv && k < dir->count ? rev(a[k]) : a[k]);
    for (int k = 0; k < dir->capacity; ++k) out.insert(out.end(), dir->names[k], dir->names[k] + 33);
    return out;
}

int readelhdr(const char* name, int fd, mlibeldf* hdr) {
    std::int32_t w[3];
    std::int16_t h[3];
    if (!readall(fd, w, 12) || !readall(fd, h, 6)) return 1;
    hdr->bytes = w[0];
    hdr->words = w[1];
    hdr->cols = w[2];
    hdr->eltype = h[0];
    hdr->kind = h[1];
    hdr->release = h[2];
    std::snprintf(hdr->name, sizeof hdr->name, "%s", name);
    return 0;
}

int mlib_add2(bool reverse, int fd, const mlibeldf* hdr, const std::int32_t* code) {
    std::vector<char> out;
    const std::int32_t w[3] = {hdr->bytes, hdr->words, hdr->cols};
    const std::int16_t h[3] = {hdr->eltype, 2, hdr->release};
    for (std::int32_t v : w) put(out, reverse ? rev(v) : v);
    for (std::int16_t v : h) put(out, reverse ? rev(v) : v);
    const auto* c = reinterpret_cast<const char*>(code);
    out.insert(out.end(), c, c + hdr->bytes);
    if (reverse) {
        auto* r = reinterpret_cast<std::int32_t*>(out.data() + 18);
        std::vector<std::int32_t> copy(static_cast<std::size_t>(hdr->words));
        std::memcpy(copy.data(), code, static_cast<std::size_t>(hdr->bytes));
        const int bad = hdr->cols == -1 ? reversestructdef(copy.data(), hdr->words) : reversepgm(copy.data(), hdr->words);
        if (bad) return 9711;
        std::memcpy(r, copy.data(), static_cast<std::size_t>(hdr->bytes));
    }
    if (!writeall(fd, out.data(), out.size())) return kova_errline("could not write into library\n", 693);
    return 0;
}

void revword(std::int32_t* w) { *w = rev(*w); }

}  // namespace

int reversepgm(std::int32_t* code, std::int32_t words) {
    if (words < 2) return 0;
    revword(code);
    revword(code + 1);
    for (std::int32_t k = 2; k < words;) {
        std::int32_t* at = code + k;
        const std::int32_t op = at[0];
        const std::int32_t len = op < 1 || op > kKovaMaxOpcode || (op >= 45 && op <= 54) ? 0 : m_lofmop_within(at, words - k);
        if (len <= 0) {
            char msg[48];
            std::snprintf(msg, sizeof msg, "revpgm: invalid opcode %d\n", op);
            kova_errline(msg, 0);
            return 1;
        }
        switch (kova_oplayout(op)) {
        case kova_layout::str:
            revword(at);
            revword(at + 1);
            break;
        case kova_layout::opstr:
            revword(at);
            revword(at + 1);
            revword(at + 2);
            break;
        case kova_layout::cachestr:
            revword(at);
            revword(at + 4);
            break;
        case kova_layout::dbls: {
            const std::int32_t n = at[1];
            revword(at);
            revword(at + 1);
            for (std::int32_t i = 0; i < n; ++i) {
                double d;
                std::memcpy(&d, at + 2 + 2 * i, 8);
                d = rev(d);
                std::memcpy(at + 2 + 2 * i, &d, 8);
            }
            break;
        }
        case kova_layout::strs: {
            const std::int32_t m = at[1];
            revword(at);
            revword(at + 1);
            std::int32_t p = 2;
            for (std::int32_t i = 0; i < m; ++i) {
                const std::int32_t w = at[p];
                revword(at + p);
                p += 1 + w;
            }
            break;
        }
        default:
            for (std::int32_t i = 0; i < len; ++i) revword(at + i);
        }
        k += len;
    }
    return 0;
}

int reversestructdef(std::int32_t* code, std::int32_t words) {
    if (words < 4 || code[2] != op_structdef) {
        kova_errline("not struct def\n", 0);
        return 1;
    }
    for (int k = 0; k < 4; ++k) revword(code + k);
    for (std::int32_t k = 4; k < words;) {
        const std::int32_t t = code[k];
        std::int32_t len;
        switch (t) {
        case 0: len = 3; break;
        case 1: len = 6; break;
        case 2: len = code[k + 1] + 1; break;
        case 3: len = 1; break;
        default: len = 0;
        }
        if (len <= 0 || len > words - k) {
            kova_errline("revstructdef: invalid opcode", 0);
            return 1;
        }
        const std::int32_t reversed = t == 2 ? 2 : len;
        for (std::int32_t i = 0; i < reversed; ++i) revword(code + k + i);
        k += len;
    }
    return 0;
}

int rewriteheader(int fd, const mlibdf* dir) {
    const std::vector<char> h = headerbytes(dir);
    if (::lseek(fd, 0, SEEK_SET) != 0 || !writeall(fd, h.data(), h.size()))
        return kova_errline("error writing file; library corrupt\n", 693);
    return 0;
}

int mlib_create(int fd, bool single) {
    auto dir = std::make_unique<mlibdf>();
    dir->capacity = single ? kMoCap : kMlibCap;
    const std::vector<char> h = headerbytes(dir.get());
    if (!writeall(fd, h.data(), h.size())) return kova_errline("could not write into library\n", 693);
    return 0;
}

int mlib_create(const char* path, bool single) {
    const int fd = tv_open(path, kOpenWrite | kOpenPublic);
    if (fd < 0) return -fd;
    const int rc = mlib_create(fd, single);
    tv_close(fd);
    if (rc != 0) realfileerase(path, 0);
    return rc;
}

int mlib_init(mlibdf* dir, const char* name, int flags, bool search, std::string* found) {
    const bool quiet = (flags & 8) != 0;
    std::string path = name;
    if (search) {
        char buf[kKovaSearchPath];
        if (!cmdloophooks().srchado(name, "mlib", 1, buf, sizeof buf)) {
            if (!quiet) kova_errline(std::string(name) + ".mlib not found\n", 0);
            return -601;
        }
        path = buf;
    }
    if (found) *found = path;
    std::string fn;
    cleanfn(path.c_str(), fn);
    int fd;
    do {
        fd = ::open(fn.c_str(), ((flags & 1) ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return (flags & 1) ? -603 : -601;
    std::string msg;
    if (const int rc = readsigandinfo(dir, fd, path, &msg)) {
        ::close(fd);
        if (!quiet) kova_errline(msg, 0);
        return -rc;
    }
    return fd;
}

std::int32_t mlib_search(const mlibdf* dir, const char* name) {
    for (int k = 0; k < dir->count; ++k)
        if (std::strcmp(dir->names[k], name) == 0) return ownorder(dir)[k];
    return 0;
}

int mlib_load1(int fd, const mlibdf* dir, const char* name, mlibeldf* hdr, std::int16_t* release) {
    const std::int32_t off = mlib_search(dir, name);
    if (off == 0) return -1;
    if (::lseek(fd, off, SEEK_SET) != off || readelhdr(name, fd, hdr)) return -2;
    if (release) *release = hdr->release;
    return hdr->release < kKovaOldestRelease ? 1 : hdr->release > kKovaRelease ? 2 : 0;
}

int mlib_load2(int fd, void* buf, std::int64_t size) { return readall(fd, buf, size) ? 0 : 1; }

int mlib_nmbr(int fd, const mlibdf* dir, int i, mlibeldf* hdr) {
    if (i >= dir->count) return -1;
    const std::int32_t off = ownorder(dir)[i];
    if (::lseek(fd, off, SEEK_SET) != off) return kova_errline("unable to seek; library is corrupt\n", 610);
    if (readelhdr(dir->names[i], fd, hdr)) return kova_errline("unable to read; library is corrupt\n", 610);
    return 0;
}

int mlib_add(int fd, mlibdf* dir, mobjdf* obj) {
    if (dir->version != kMlibVersion) return kova_errline("cannot add members to old-format libarary\n", 610);
    if (dir->count >= dir->capacity) return kova_errline("library is full\n", 611);
    if (mlib_search(dir, obj->name)) return kova_errline(std::string(obj->name) + " already member of library\n", 602);
    const std::int64_t bytes = 4 * static_cast<std::int64_t>(obj->rows);
    if (bytes <= 0) return kova_errline("unexpected 0-length function\n", 9777);
    auto* code = static_cast<std::int32_t*>(obj->data);
    if (obj->cols != -1) m_cleanpgm(code, obj->rows);
    const off_t E = ::lseek(fd, 0, SEEK_END);
    // Offsets are 32-bit: an add that would pass them is refused first.
    if (E < 0 || E + 2 * (18 + bytes) > kMaxOffset) return kova_errline("library is full\n", 611);
    mlibeldf hdr;
    hdr.bytes = static_cast<std::int32_t>(bytes);
    hdr.words = obj->rows;
    hdr.cols = obj->cols;
    hdr.eltype = obj->eltype;
    hdr.kind = 2;
    hdr.release = static_cast<std::int16_t>(code[0]);
    const bool reverse_first = dir->order != kOrderHere;
    if (int rc = mlib_add2(reverse_first, fd, &hdr, code)) {
        (void)::ftruncate(fd, E);
        return rc;
    }
    const off_t R = E + 18 + bytes;
    if (int rc = mlib_add2(!reverse_first, fd, &hdr, code)) {
        (void)::ftruncate(fd, E);
        return rc;
    }
    const auto before = std::make_unique<mlibdf>(*dir);
    const int n = dir->count;
    dir->rev[n] = static_cast<std::int32_t>(R);
    dir->own[n] = static_cast<std::int32_t>(E);
    std::snprintf(dir->names[n], 33, "%s", obj->name);
    dir->count += 1;
    if (const int rc = rewriteheader(fd, dir)) {
        // The old header goes back and the members come off again.
        *dir = *before;
        rewriteheader(fd, dir);
        (void)::ftruncate(fd, E);
        return rc;
    }
    return 0;
}

namespace {

// The autoloader's reader.
struct openlib {
    int fd = -1;
    mlibdf dir;
    mlibeldf hdr;
};

void* rd_open(const char* path) {
    auto* f = new (std::nothrow) openlib;
    if (!f) return nullptr;
    f->fd = mlib_init(&f->dir, path, 8, false);
    if (f->fd < 0) {
        delete f;
        return nullptr;
    }
    return f;
}

int rd_find(void* file, const char* name, std::int16_t* release) {
    auto* f = static_cast<openlib*>(file);
    switch (mlib_load1(f->fd, &f->dir, name, &f->hdr, release)) {
    case -1: return kLoadAbsent;
    case -2: return kLoadUnreadable;
    case 1: return kLoadOld;
    case 2: return kLoadNew;
    default: return kLoadFound;
    }
}

mobjdf* rd_load(void* file, const char* name) {
    auto* f = static_cast<openlib*>(file);
    const mlibeldf& h = f->hdr;
    // The member must describe itself consistently before its code is read.
    if (std::strcmp(h.name, name) != 0 || h.words < 3 || h.bytes != 4 * static_cast<std::int64_t>(h.words) ||
        h.release < kKovaOldestRelease || h.release > kKovaRelease)
        return nullptr;
    mobjdf* fn = m_mkfcn(0, name, h.words, h.cols, h.eltype, nullptr);
    if (!fn) return nullptr;
    if (mlib_load2(f->fd, fn->data, h.bytes) || static_cast<std::int32_t*>(fn->data)[0] != h.release) {
        mo_free(fn);
        return nullptr;
    }
    return fn;
}

void rd_close(void* file) {
    auto* f = static_cast<openlib*>(file);
    ::close(f->fd);
    delete f;
}

}  // namespace

void kova_mlib_install() {
    kova_libreader& r = kova_reader();
    r.open = rd_open;
    r.find = rd_find;
    r.load = rd_load;
    r.close = rd_close;
}

}  // namespace talvo
