// Writing and reading the matrix file format. Nested matrices are walked
// with an explicit stack of frames, one per pointer or struct matrix being
// written or read, so a long pointer chain or a crafted file cannot exhaust
// the machine stack.
#include "engine/kova/builtins/kova_moio.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/files/dta_io.h"
#include "engine/kova/vm/kova_opsupport.h"
#include "engine/kova/vm/kova_values.h"

namespace talvo {

using namespace kovaop;

moiostatedf moiostate;

namespace {

using i32 = std::int32_t;
using i64 = std::int64_t;

constexpr char kOrderHere = std::endian::native == std::endian::little ? 2 : 1;
constexpr std::size_t kChunk = 1 << 16;

// Marks a write or read in progress for the life of the object.
struct inuse {
    inuse() { moiostate.moio_sysinuse = true; }
    ~inuse() { moiostate.moio_sysinuse = false; }
    inuse(const inuse&) = delete;
    inuse& operator=(const inuse&) = delete;
};

template <typename T>
T reversed(T v) {
    auto* p = reinterpret_cast<unsigned char*>(&v);
    std::reverse(p, p + sizeof v);
    return v;
}

char letterof(int eltype) {
    switch (eltype) {
    case kElReal: return 'R';
    case kElComplex: return 'C';
    case kElString: return 'S';
    case kElPointer: return 'P';
    case kElStruct: return 'T';
    default: return 0;
    }
}

int eltypeof(char letter) {
    switch (letter) {
    case 'R': return kElReal;
    case 'C': return kElComplex;
    case 'S': return kElString;
    case 'P': return kElPointer;
    case 'T': return kElStruct;
    default: return 1;
    }
}

// ------------------------------------------------------------------ writing

class writer {
public:
    explicit writer(int fd) : fd_(fd) { buf_.reserve(kChunk); }

    int run(const mobjdf* top) {
        put("MOTOP", 6);
        const char order[2] = {0, kOrderHere};
        put(order, 2);
        if (int rc = begin(top)) return rc;
        while (!frames_.empty()) {
            frame& f = frames_.back();
            if (f.k == nel(f.obj)) {
                trailers();
                frames_.pop_back();
                continue;
            }
            const mobjdf* cell = static_cast<mobjdf* const*>(f.obj->data)[f.k++];
            if (!cell || mo_isfcn(cell)) {
                put("NUL", 4);
            } else if (auto it = keys_.find(cell); it != keys_.end()) {
                put("KEY", 4);
                put(&it->second, 4);
            } else {
                put("NEW", 4);
                if (int rc = begin(cell)) return rc;
            }
            if (failed_) return kMoioWrite;
        }
        put("POTOM", 6);
        flush();
        return failed_ ? kMoioWrite : 0;
    }

private:
    struct frame {
        const mobjdf* obj;
        i64 k;
    };

    void put(const void* p, std::size_t n) {
        if (failed_) return;
        if (n >= kChunk) {
            flush();
            if (!failed_ && ltalvo_write(fd_, p, n) != n) failed_ = true;
            return;
        }
        if (buf_.size() + n > kChunk) flush();
        const char* c = static_cast<const char*>(p);
        buf_.insert(buf_.end(), c, c + n);
    }
    void flush() {
        if (!failed_ && !buf_.empty() &&
            talvo_write(fd_, buf_.data(), static_cast<long>(buf_.size())) != static_cast<long>(buf_.size()))
            failed_ = true;
        buf_.clear();
    }
    void trailers() {
        put("TAM", 4);
        put("JBO", 4);
    }

    // The object record up to its data; a pointer or struct matrix leaves a
    // frame for its cells, any other is written whole.
    int begin(const mobjdf* m) {
        put("OBJ", 4);
        const char kind = mo_isfcn(m) ? 2 : 1;
        put(&kind, 1);
        put(m->name, 33);
        const i32 key = ++count_;
        try {
            keys_.emplace(m, key);
        } catch (...) {
            return kMoioMemory;
        }
        put(&key, 4);
        if (mo_isfcn(m)) return failed_ ? kMoioWrite : kMoioFunction;
        const char t = letterof(m->eltype);
        if (!t) return failed_ ? kMoioWrite : kMoioType;
        put("MAT", 4);
        put(&t, 1);
        put(&m->rows, 4);
        put(&m->cols, 4);
        const i64 n = nel(m);
        if (isptrorstc(m)) {
            if (n > 0) {
                frames_.push_back({m, 0});
                return failed_ ? kMoioWrite : 0;
            }
        } else if (n > 0) {
            data(m, n);
        }
        trailers();
        return failed_ ? kMoioWrite : 0;
    }

    void data(const mobjdf* m, i64 n) {
        if (isstr(m)) {
            char buf[260];
            for (i64 k = 0; k < n; ++k) {
                i64 len;
                const char* t = stext(m, k, buf, &len);
                const i32 l = static_cast<i32>(len);
                put(&l, 4);
                if (l > 0) put(t, static_cast<std::size_t>(l));
            }
        } else if (m->vkind) {
            for (i64 k = 0; k < n; ++k) {
                const double x = rel(m, k);
                put(&x, 8);
            }
        } else {
            put(m->data, static_cast<std::size_t>(n) * (iscx(m) ? 16 : 8));
        }
    }

    int fd_;
    bool failed_ = false;
    std::vector<char> buf_;
    std::vector<frame> frames_;
    std::unordered_map<const mobjdf*, i32> keys_;
    i32 count_ = 0;
};

// ------------------------------------------------------------------ reading

class reader {
public:
    explicit reader(int fd) : fd_(fd), buf_(kChunk) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) size_ = st.st_size;
    }
    // Gives back what was read ahead, so the descriptor stands right after
    // the bytes taken.
    ~reader() {
        if (end_ > at_) ::lseek(fd_, -static_cast<off_t>(end_ - at_), SEEK_CUR);
    }
    reader(const reader&) = delete;
    reader& operator=(const reader&) = delete;

    int run(mobjdf** out, char* name) {
        char head[8];
        const std::size_t got = take(head, 8);
        if (got == 0) return kMoioEnd;
        if (got < 8 || std::memcmp(head, "MOTOP", 6) != 0 || head[6] != 0 || (head[7] != 1 && head[7] != 2))
            return kMoioFormat;
        conv_ = head[7] != kOrderHere;
        mobjdf* top = nullptr;
        int rc = begin(&top, name);
        while (rc == 0 && !frames_.empty()) rc = step();
        if (rc == 0 && !tag("POTOM", 6)) rc = kMoioFormat;
        if (rc) {
            if (top) mo_freemat(top);
            return rc;
        }
        *out = top;
        return 0;
    }

private:
    struct frame {
        mobjdf* obj;
        i64 k;
    };

    std::size_t take(void* to, std::size_t n) {
        auto* p = static_cast<char*>(to);
        std::size_t done = 0;
        while (done < n) {
            if (at_ == end_) {
                if (n - done >= kChunk) {
                    const std::uint64_t r = ltalvo_read(fd_, p + done, n - done);
                    return done + static_cast<std::size_t>(r);
                }
                const std::int32_t r = talvo_read(fd_, buf_.data(), static_cast<std::int64_t>(kChunk));
                if (r <= 0) return done;
                at_ = 0;
                end_ = static_cast<std::size_t>(r);
            }
            const std::size_t c = std::min(n - done, end_ - at_);
            std::memcpy(p + done, buf_.data() + at_, c);
            at_ += c;
            done += c;
        }
        return done;
    }
    bool exact(void* to, std::size_t n) { return take(to, n) == n; }
    bool tag(const char* want, std::size_t n) {
        char got[8];
        return exact(got, n) && std::memcmp(got, want, n) == 0;
    }
    bool count(i32* v) {
        if (!exact(v, 4)) return false;
        if (conv_) *v = reversed(*v);
        return true;
    }

    // Reads an object record up to its data and links the new matrix into
    // *slot at once, so that freeing the top matrix frees it on any failure.
    // A pointer or struct matrix leaves a frame for its cells.
    int begin(mobjdf** slot, char* name, mobjdf* parent = nullptr, i64 cell = 0) {
        char kind;
        char nm[33];
        i32 key;
        if (!tag("OBJ", 4) || !exact(&kind, 1)) return kMoioFormat;
        if (kind == 2) return kMoioFunction;
        if (kind != 1 || !exact(nm, 33) || !exact(&key, 4)) return kMoioFormat;
        nm[32] = '\0';
        if (name) std::memcpy(name, nm, 33);
        const i32 hostkey = conv_ ? reversed(key) : key;
        char t;
        i32 rows, cols;
        if (hostkey <= 0 || !tag("MAT", 4) || !exact(&t, 1)) return kMoioFormat;
        const int eltype = eltypeof(t);
        if (eltype == 1 || !count(&rows) || !count(&cols) || rows < 0 || cols < 0) return kMoioFormat;
        i64 cells;
        if (m_canmultiply(&cells, rows, cols) ||
            m_canmultiply(&cells, cells, eltype == kElComplex ? 16 : 8))
            return kMoioTooLarge;
        // Every element takes at least 4 bytes of the file (8 or 16 for
        // numbers): a size the rest of the file cannot hold is not believed,
        // so that damaged bytes never make the reader claim huge memory.
        const i64 least = static_cast<i64>(rows) * cols * (eltype == kElComplex ? 16 : eltype == kElReal ? 8 : 4);
        if (size_ >= 0 && least > left()) return kMoioFormat;
        const int xrc = xrcstate.m_xrc;
        // Numbers are read over the new block at once: it is not cleared first
        // (a failed read frees the whole matrix).
        mobjdf* m = m_mktmpnz(eltype, rows, cols);
        xrcstate.m_xrc = xrc;
        if (!m) return kMoioMemory;
        if (parent)
            pelreplace(parent, cell, m);
        else
            *slot = m;
        try {
            keys_[key] = m;
        } catch (...) {
            return kMoioMemory;
        }
        const i64 n = nel(m);
        if (isptrorstc(m) && n > 0) {
            frames_.push_back({m, 0});
            return 0;
        }
        if (int rc = data(m, n)) return rc;
        return trailers() ? 0 : kMoioFormat;
    }

    bool trailers() { return tag("TAM", 4) && tag("JBO", 4); }

    int data(mobjdf* m, i64 n) {
        if (n == 0) return 0;
        if (isstr(m)) {
            for (i64 k = 0; k < n; ++k) {
                i32 len;
                if (!count(&len) || len < 0) return kMoioFormat;
                if (len == 0) continue;
                const int xrc = xrcstate.m_xrc;
                const int bad = selrecreate(m, k, len);
                xrcstate.m_xrc = xrc;
                if (bad) return kMoioMemory;
                char* text = cells(m)[k]->text;
                if (!exact(text, static_cast<std::size_t>(len))) return kMoioFormat;
                text[len] = '\0';
            }
            return 0;
        }
        const i64 vals = iscx(m) ? 2 * n : n;
        if (!exact(m->data, static_cast<std::size_t>(vals) * 8)) return kMoioFormat;
        if (conv_)
            for (i64 k = 0; k < vals; ++k) dbl(m)[k] = reversed(dbl(m)[k]);
        return 0;
    }

    // One cell of the innermost pointer or struct matrix, or its trailers.
    int step() {
        const frame f = frames_.back();
        if (f.k == nel(f.obj)) {
            frames_.pop_back();
            return trailers() ? 0 : kMoioFormat;
        }
        frames_.back().k += 1;
        char t[4];
        if (!exact(t, 4) || t[3] != 0) return kMoioFormat;
        if (std::memcmp(t, "NUL", 4) == 0) return 0;
        if (std::memcmp(t, "KEY", 4) == 0) {
            i32 key;
            if (!exact(&key, 4)) return kMoioFormat;
            if ((conv_ ? reversed(key) : key) < 0) return kMoioFormat;
            const auto it = keys_.find(key);
            if (it == keys_.end()) return kMoioKey;
            pelreplace(f.obj, f.k, it->second);
            return 0;
        }
        if (std::memcmp(t, "NEW", 4) == 0) return begin(nullptr, nullptr, f.obj, f.k);
        return kMoioFormat;
    }

    // Bytes of a regular file still to be taken.
    i64 left() const {
        const off_t pos = ::lseek(fd_, 0, SEEK_CUR);
        return pos < 0 ? size_ : size_ - (pos - static_cast<i64>(end_ - at_));
    }

    int fd_;
    i64 size_ = -1;  // the file's size, or -1 when it is not a regular file
    std::vector<char> buf_;
    std::size_t at_ = 0;
    std::size_t end_ = 0;
    bool conv_ = false;
    std::vector<frame> frames_;
    std::unordered_map<i32, mobjdf*> keys_;
};

}  // namespace

int moio_write(int fd, const mobjdf* value) {
    if (moiostate.moio_sysinuse) return kMoioBusy;
    inuse busy;
    writer w(fd);
    return w.run(value);
}

int moio_read(int fd, mobjdf** out, char* name) {
    *out = nullptr;
    if (moiostate.moio_sysinuse) return kMoioBusy;
    inuse busy;
    reader r(fd);
    return r.run(out, name);
}

}  // namespace talvo
