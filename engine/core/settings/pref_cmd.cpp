// The preference file store, the user's store (prefH), the scrambler and the
// pref command.
#include "engine/core/base/prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "engine/core/base/results.h"
#include "engine/core/base/settings.h"
#include "engine/core/builtin_table.h"
#include "engine/core/settings/translator_prefs.h"
#include "engine/data/file_open.h"
#include "engine/graph/gsch.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/logs.h"
#include "engine/output/output.h"
#include "engine/output/talvo_write.h"

namespace talvo {

// Keeps preferences as section, key and value records sorted by section and key, and offers them
// to the program and to the pref command. prefopen copies the real file into a working copy with
// NUL-ended records; prefsave collects changes in a cache, which flushcache merges into a new
// working copy when it is full or about to be written. prefget asks the cache first and then
// searches the working copy. Saved values reach the real file only through prefwrite, so it must
// run before prefclose. A separate pair of functions scrambles short texts into hex digits and
// back.
preffilesdf preffiles;

namespace {

// Temporary files numbered so far for preference rewrites.
std::int32_t tmpficnt = 0;
// Mixing key of the scrambler.
constexpr std::uint32_t pfmixkey = 0x5a3c96e1u;

// prefget reads this much around a probe, starting 697 bytes before it. A record of up to 695
// bytes that contains the probe then lies wholly inside the window, on whichever side most of it
// falls.
constexpr std::size_t kWindow = 1394;
constexpr std::size_t kMaxLine = 695;  // with its line end

std::string tmpname(std::int32_t no) {
    char buf[kTmpfnSize];
    gettmpfn(buf, 'Q', no);
    return buf;
}

void erasetmpfile(std::int32_t no) { ::unlink(tmpname(no).c_str()); }

// The suffix gives names in the same folder as the real file, so that prefwrite can swap files by
// renaming them.
std::string realname(const prefhdldf* h, const char* suffix = "") {
    std::string p = h->basedir;
    if (!p.empty() && p.back() != '/') p += '/';
    return p + h->basefile + suffix;
}

// A working copy: a file without a name in the temporary folder, read and
// written through its descriptor only, so that nothing is left there however
// the program ends (a killed program too). Where the file system has no
// unnamed files, the file is named and its name removed at once. The
// descriptor (read and write), or -1.
int create_tmp(std::int32_t no) {
    const std::string name = tmpname(no);
    const auto slash = name.rfind('/');
    // The slash is kept at the end, so a name directly under the root gives "/" and not an empty
    // folder.
    const std::string dir = slash == std::string::npos ? std::string(".") : name.substr(0, slash + 1);
    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    ::unlink(name.c_str());
    // O_EXCL makes the open fail if the name, just removed above, has come into being again. The
    // descriptor keeps the contents alive after the name is gone.
    fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) ::unlink(name.c_str());
    return fd;
}

bool writeall(int fd, const char* p, std::size_t n) {
    // A short write counts as a failure, since a record cut in the middle would spoil the working
    // copy.
    return talvo_write(fd, p, static_cast<long>(n)) == static_cast<long>(n);
}

int comparesk(const char* s1, const char* k1, const char* s2, const char* k2) {
    // The cache, the working copy and the check of a file read in all use this one order. The
    // merge in flushcache and the binary search in prefget depend on that.
    const int c = std::strcmp(s1, s2);
    return c != 0 ? c : std::strcmp(k1, k2);
}

// Checks a section and key and copies them with blanks turned into
// underscores. A key may be empty only when allowemptykey.
bool verifyname(const char* section, const char* key, std::string& s, std::string& k, bool allowemptykey = false) {
    if (section == nullptr || key == nullptr || section[0] == '\0') return false;
    if (key[0] == '\0' && !allowemptykey) return false;
    // The limit is on section and key together, not on each.
    if (std::strlen(section) + std::strlen(key) > kPrefMaxNames) return false;
    // A line end inside a name would split the record in two once it is written to the real file.
    if (std::strpbrk(section, "\r\n") || std::strpbrk(key, "\r\n")) return false;
    s = section;
    k = key;
    // A blank separates the fields of a record, so names must not hold one. "my key" and "my_key"
    // therefore mean the same entry.
    for (char& c : s) if (c == ' ') c = '_';
    for (char& c : k) if (c == ' ') c = '_';
    return true;
}

void initcache(prefcachedf& c) {
    c.n = 0;
    c.cpos = 0;
    // order[] lists entry slots by rank. The slots at ranks n and above are the free ones, which
    // is why addtocache can take order[n] for a new entry.
    for (int i = 0; i < kPrefCacheN; ++i) c.order[i] = i;
}

// Position of the pair in order[], or ~position where it belongs.
int findpos(const prefcachedf& c, const char* s, const char* k) {
    int lo = 0, hi = c.n - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const auto& e = c.entries[c.order[mid]];
        const int r = comparesk(s, k, e[0], e[1]);
        if (r == 0) return mid;
        if (r < 0) hi = mid - 1; else lo = mid + 1;
    }
    // The complement is negative even for position 0 (~0 is -1), so the sign alone tells found
    // from not found. A pair that belongs at position 2 gives -3, and ~(-3) is 2 again.
    return ~lo;
}

// Makes no test for room: the caller must have checked that the text and its NUL fit. Space is
// given back only when initcache resets cpos.
const char* appendstr(prefcachedf& c, const std::string& t) {
    char* p = c.strings + c.cpos;
    std::memcpy(p, t.c_str(), t.size() + 1);
    c.cpos += static_cast<std::int32_t>(t.size() + 1);
    return p;
}

// Returns 1 with the cache unchanged when there is no room, which tells prefsave to flush and try
// again.
int addtocache(prefcachedf& c, const std::string& s, const std::string& k, const std::string& v) {
    const int p = findpos(c, s.c_str(), k.c_str());
    const int avail = kPrefCacheBytes - c.cpos;
    if (p >= 0) {
        if (static_cast<int>(v.size()) + 1 > avail) return 1;
        // Only the new value takes space; the text of the old one stays unused in strings until
        // the next flush.
        c.entries[c.order[p]][2] = appendstr(c, v);
        return 0;
    }
    // The 3 stands for the NULs of the three strings.
    if (c.n >= kPrefCacheN || static_cast<int>(s.size() + k.size() + v.size()) + 3 > avail) return 1;
    const int at = ~p;
    // The free slot is read before the ranks move up, since the move overwrites order[n]. With n =
    // 3 and a new pair at rank 1, ranks 1 and 2 move to 2 and 3, and the slot goes in at 1; the
    // entries themselves stay where they are.
    const int e = c.order[c.n];
    std::memmove(&c.order[at + 1], &c.order[at], sizeof(c.order[0]) * static_cast<std::size_t>(c.n - at));
    c.order[at] = e;
    c.entries[e][0] = appendstr(c, s);
    c.entries[e][1] = appendstr(c, k);
    c.entries[e][2] = appendstr(c, v);
    ++c.n;
    return 0;
}

// Splits a record: section up to the first blank, key up to the next blank
// or the end, value the rest (cut to the value limit).
void extractline(const char* rec, std::size_t len, std::string& s, std::string& k, std::string& v) {
    const std::string r(rec, len);
    const std::size_t b1 = r.find(' ');
    if (b1 == std::string::npos) { s = r; k.clear(); v.clear(); return; }
    // Names hold no blanks but values may: "gr font Times New" gives section gr, key font and
    // value "Times New".
    s = r.substr(0, b1);
    const std::size_t b2 = r.find(' ', b1 + 1);
    if (b2 == std::string::npos) { k = r.substr(b1 + 1); v.clear(); return; }
    k = r.substr(b1 + 1, b2 - b1 - 1);
    v = r.substr(b2 + 1, kPrefMaxValue);
}

// The working copy is open while it exists (it has no name to open again).
bool opentmp(prefhdldf* h) {
    if (h->texists && h->tmpfd >= 0) return true;
    h->texists = 0;
    return false;
}

// A working copy has no name, so closing its descriptor gives up its contents. Call this only when
// a complete replacement exists or the copy is no longer wanted.
void closetmp(prefhdldf* h) {
    if (h->tmpfd >= 0) ::close(h->tmpfd);
    h->tmpfd = -1;
    h->texists = 0;
}

// Sequential reader of a working copy: one record per call.
class getnxt_reader {
public:
    explicit getnxt_reader(int fd) : fd_(fd) {}
    bool next(std::string& s, std::string& k, std::string& v) {
        // state_ is 1 before the first read, 2 while reading and 3 once the end or a failure was
        // met; after that the reader stays finished.
        if (state_ == 3) return false;
        if (state_ == 1) {
            state_ = 2;
            if (!fill(0)) return false;
        } else {
            // The next record starts just after the NUL of the one returned last.
            pos_ = recend_ + 1;
        }
        const void* nul = pos_ < nvalid_ ? std::memchr(buf_ + pos_, '\0', nvalid_ - pos_) : nullptr;
        // No NUL in a full window means that the record is cut at the window's end. The window is
        // read again from the start of that record; one that already starts at 0 could gain
        // nothing by this.
        if (nul == nullptr && nvalid_ == kWindow && pos_ > 0) {
            if (!fill(off_ + static_cast<off_t>(pos_))) return false;
            nul = std::memchr(buf_, '\0', nvalid_);
        }
        // Text with no NUL after it is not returned as a record and ends the reading.
        if (nul == nullptr) {
            state_ = 3;
            return false;
        }
        recend_ = static_cast<std::size_t>(static_cast<const char*>(nul) - buf_);
        extractline(buf_ + pos_, recend_ - pos_, s, k, v);
        return true;
    }

private:
    bool fill(off_t at) {
        // pread takes its own position, so the reader neither needs nor moves the offset of the
        // descriptor, which stands at the end after writing.
        const ssize_t r = ::pread(fd_, buf_, kWindow, at);
        if (r <= 0) { state_ = 3; nvalid_ = 0; return false; }
        off_ = at;
        nvalid_ = static_cast<std::size_t>(r);
        pos_ = 0;
        return true;
    }
    int fd_;
    int state_ = 1;
    char buf_[kWindow];
    off_t off_ = 0;
    std::size_t pos_ = 0, recend_ = 0, nvalid_ = 0;
};

bool writetmpline(int fd, const char* s, const char* k, const char* v) {
    std::string line = std::string(s) + ' ' + k + ' ' + v;
    line.push_back('\0');
    return writeall(fd, line.data(), line.size());
}

// Merges the sorted cache into the sorted working copy and empties the cache; 0, or 1 with both
// left as they were. Pointers into the cache's strings must not be used after a successful flush.
int flushcache(prefhdldf* h) {
    prefcachedf& c = h->cache;
    if (c.n == 0) return 0;
    if (!opentmp(h)) {
        const int fd = create_tmp(h->tmpfino);
        if (fd < 0) return 1;
        bool ok = true;
        for (int i = 0; i < c.n && ok; ++i) {
            const auto& e = c.entries[c.order[i]];
            // An empty value stands for a deletion, so the pair is left out. Entries are taken by
            // rank, which makes the new copy sorted from the start.
            if (e[2][0] != '\0') ok = writetmpline(fd, e[0], e[1], e[2]);
        }
        if (!ok) { ::close(fd); return 1; }
        h->tmpfd = fd;
        h->texists = 1;
    } else {
        const int out = create_tmp(h->tmpfino2);
        if (out < 0) return 1;
        getnxt_reader rd(h->tmpfd);
        std::string s, k, v;
        bool have = rd.next(s, k, v);
        bool ok = true;
        int i = 0;
        // With a and c in the old copy and the cache holding b and a deletion of c, a is copied, b
        // is written, and c is read past and dropped, which leaves a and b.
        while (ok && (have || i < c.n)) {
            if (have && i < c.n) {
                const auto& e = c.entries[c.order[i]];
                const int r = comparesk(s.c_str(), k.c_str(), e[0], e[1]);
                if (r < 0) {
                    ok = writetmpline(out, s.c_str(), k.c_str(), v.c_str());
                    have = rd.next(s, k, v);
                    continue;
                }
                // The same pair is in both: the old record is skipped, because the cache holds the
                // newer value.
                if (r == 0) have = rd.next(s, k, v);
                if (e[2][0] != '\0') ok = writetmpline(out, e[0], e[1], e[2]);
                ++i;
            } else if (have) {
                ok = writetmpline(out, s.c_str(), k.c_str(), v.c_str());
                have = rd.next(s, k, v);
            } else {
                const auto& e = c.entries[c.order[i++]];
                if (e[2][0] != '\0') ok = writetmpline(out, e[0], e[1], e[2]);
            }
        }
        // Only the unfinished output is given up here. The old copy and the cache still hold
        // everything, so the flush can be tried again.
        if (!ok) { ::close(out); return 1; }
        closetmp(h);
        h->tmpfd = out;
        h->texists = 1;
        // The numbers trade places, so tmpfino goes on naming the copy in use and the next flush
        // builds under the other.
        std::swap(h->tmpfino, h->tmpfino2);
    }
    h->updated = 1;
    initcache(c);
    return 0;
}

// Moves a damaged preference file aside under ".bad".
void eliminate_bad_pref_file(const prefhdldf* h) {
    const std::string real = realname(h), bad = realname(h, ".bad");
    ::unlink(bad.c_str());
    // When it cannot be renamed the file is removed, so that the next prefopen does not meet the
    // same damage.
    if (::rename(real.c_str(), bad.c_str()) != 0) ::unlink(real.c_str());
}

// Copies the real file into the working copy with NULs for line ends.
// 0 copied, 1 damaged, 2 empty, -1 hard failure.
int copyrealtotmp(int in, int out) {
    char buf[1024];
    std::string pending;
    bool lastcr = false;
    std::size_t linelen = 0, total = 0;
    char last = '\0';
    for (;;) {
        const ssize_t r = ::read(in, buf, sizeof buf);
        if (r < 0) return -1;
        if (r == 0) break;
        total += static_cast<std::size_t>(r);
        std::string o;
        for (ssize_t i = 0; i < r; ++i) {
            const char ch = buf[i];
            last = ch;
            // CR LF counts as one line end. lastcr lives outside the read loop, so the pair is
            // recognised even when the CR ends one block and the LF starts the next.
            if (ch == '\n' && lastcr) { lastcr = false; continue; }
            lastcr = ch == '\r';
            if (ch == '\n' || ch == '\r') {
                o.push_back('\0');
                linelen = 0;
            } else {
                // Up to 694 characters pass, which with the line end makes the 695 of kMaxLine; a
                // longer line marks the file as damaged.
                if (++linelen >= kMaxLine) return 1;
                o.push_back(ch);
            }
        }
        if (!writeall(out, o.data(), o.size())) return -1;
    }
    if (total == 0) return 2;
    // A last line without a line end is taken as a sign of a file cut short.
    return (last == '\n' || last == '\r') ? 0 : 1;
}

bool certifytmpfile(prefhdldf* h) {
    if (!opentmp(h)) return false;
    getnxt_reader rd(h->tmpfd);
    std::string s, k, v, ps, pk;
    bool first = true;
    // A record without a blank gives an empty key, which the name rules refuse.
    while (rd.next(s, k, v)) {
        std::string cs, ck;
        // The names must come back unchanged from the rules that prefsave applies, or a later
        // lookup could not match them.
        if (!verifyname(s.c_str(), k.c_str(), cs, ck) || cs != s || ck != k) return false;
        // Each pair must be greater than the one before, so an equal pair fails too: a duplicate
        // would break the search and the merge as much as a wrong order.
        if (!first && comparesk(ps.c_str(), pk.c_str(), s.c_str(), k.c_str()) >= 0) return false;
        first = false;
        ps = s;
        pk = k;
    }
    return true;
}

bool copytmptoreal(prefhdldf* h, const std::string& dest) {
    ::unlink(dest.c_str());
    // The file is made new and not opened over an old one; any remains under this name were
    // removed just above.
    const int out = tv_create_excl(dest.c_str(), kOpenQuiet);
    if (out < 0) return false;
    bool ok = opentmp(h);
    char buf[1024];
    std::string o;
    for (off_t at = 0; ok;) {
        const ssize_t r = ::pread(h->tmpfd, buf, sizeof buf, at);
        if (r < 0) { ok = false; break; }
        if (r == 0) break;
        at += r;
        o.clear();
        for (ssize_t i = 0; i < r; ++i) {
            // Here the NULs of the working copy turn back into line ends.
            if (buf[i] == '\0') o.append(eolchar, static_cast<std::size_t>(szeolchar));
            else o.push_back(buf[i]);
        }
        ok = writeall(out, o.data(), o.size());
    }
    // The contents are forced to disk before prefwrite renames the file, so that the new name does
    // not come to stand for data still unwritten.
    if (ok && ::fsync(out) != 0) ok = false;
    if (::close(out) != 0) ok = false;
    if (!ok) ::unlink(dest.c_str());
    return ok;
}

int sendback(const char* val, const char* dflt, char*& out, std::size_t size) {
    const char* src = val ? val : dflt;
    // With neither a value nor a default the pointer itself becomes null. prefget returns it, and
    // that is how prefgetnint and prefgetupint notice a missing preference.
    if (src == nullptr) { out = nullptr; return 0; }
    if (size > 0) {
        // A value too long for the buffer is cut to size - 1 characters; strncpy adds no NUL in
        // that case, so the next line sets it.
        std::strncpy(out, src, size - 1);
        out[size - 1] = '\0';
    }
    return 0;
}

}  // namespace

// Gives a store, or null for names out of range or when the working copy cannot be made. A
// missing, empty or damaged file still gives a store, only an empty one. The caller owns it and
// ends it with prefclose.
prefhdldf* prefopen(const char* dir, const char* file) {
    if (dir == nullptr || file == nullptr) return nullptr;
    const std::size_t dl = std::strlen(dir), fl = std::strlen(file);
    if (dl == 0 || dl > 498 || fl == 0 || fl > 32) return nullptr;
    auto h = std::make_unique<prefhdldf>();
    std::memcpy(h->basedir, dir, dl + 1);
    std::memcpy(h->basefile, file, fl + 1);
    // Each store takes two numbers, one for the working copy and one for the copy that a flush
    // builds beside it.
    h->tmpfino = tmpficnt + 1;
    h->tmpfino2 = tmpficnt + 2;
    tmpficnt += 2;
    erasetmpfile(h->tmpfino);
    erasetmpfile(h->tmpfino2);
    h->fileexists = h->updated = h->texists = 0;
    h->tmpfd = -1;
    initcache(h->cache);
    const std::string real = realname(h.get());
    const int in = ::open(real.c_str(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened is the normal first run: the store is empty, fileexists stays 0
    // and prefwrite will create the file.
    if (in < 0) return h.release();
    const int out = create_tmp(h->tmpfino);
    if (out < 0) { ::close(in); return nullptr; }
    const int rc = copyrealtotmp(in, out);
    ::close(in);
    // On a read or write failure the real file is left alone, as nothing shows it to be damaged.
    if (rc < 0) { ::close(out); return nullptr; }
    if (rc == 2) {
        ::close(out);
        ::unlink(real.c_str());
        return h.release();
    }
    h->tmpfd = out;
    bool good = rc == 0;
    if (good) {
        // texists must be set before the check, because certifytmpfile reads through opentmp.
        h->texists = h->fileexists = 1;
        good = certifytmpfile(h.get());
    }
    if (!good) {
        closetmp(h.get());
        h->texists = h->fileexists = 0;
        // The damaged file is kept under another name and the store starts empty, so the next
        // write makes a fresh file.
        eliminate_bad_pref_file(h.get());
    }
    return h.release();
}

char* prefget(prefhdldf* h, const char* section, const char* key, const char* dflt, char* out, std::size_t size) {
    std::string s, k;
    if (h == nullptr || !verifyname(section, key, s, k)) {
        sendback(nullptr, dflt, out, size);
        return out;
    }
    // The cache goes first because it holds changes newer than the working copy.
    const int p = findpos(h->cache, s.c_str(), k.c_str());
    if (p >= 0) {
        sendback(h->cache.entries[h->cache.order[p]][2], dflt, out, size);
        return out;
    }
    struct stat st {};
    if (!opentmp(h) || ::fstat(h->tmpfd, &st) != 0 || st.st_size < 5) {
        sendback(nullptr, dflt, out, size);
        return out;
    }
    off_t lo = 0, hi = st.st_size;
    char buf[kWindow];
    // Binary search over byte positions, not over records. Any probe inside a record finds the
    // whole of it. A record written by flushcache takes at least 6 bytes (one each for section,
    // key and value, two blanks and the NUL), so a range below 5 can hold none.
    while (hi - lo >= 5) {
        const off_t mid = lo + (hi - lo) / 2;
        const off_t from = mid > 697 ? mid - 697 : 0;
        const ssize_t r = ::pread(h->tmpfd, buf, kWindow, from);
        if (r <= 0) break;
        const std::size_t m = static_cast<std::size_t>(mid - from);
        if (m >= static_cast<std::size_t>(r)) break;
        // A probe on a NUL belongs to the record that the NUL ends, since the walk to the start
        // looks at the cell before.
        std::size_t b = m;
        while (b > 0 && buf[b - 1] != '\0') --b;
        const void* nul = std::memchr(buf + b, '\0', static_cast<std::size_t>(r) - b);
        const std::size_t e = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - buf) : static_cast<std::size_t>(r);
        std::string rs, rk, rv;
        extractline(buf + b, e - b, rs, rk, rv);
        // Take "a x 1", "b y 2" and "c z 3" with their NULs, 18 bytes, and look for c z. The first
        // probe at 9 hits the second record, lo becomes 9, and the next probe at 13 hits the
        // third.
        const int c = comparesk(s.c_str(), k.c_str(), rs.c_str(), rk.c_str());
        if (c < 0) hi = mid;
        else if (c > 0) lo = mid;
        else {
            sendback(rv.c_str(), dflt, out, size);
            return out;
        }
    }
    sendback(nullptr, dflt, out, size);
    return out;
}

int prefgetnint(const char* section, const char* key, int dflt) {
    char buf[500];
    if (prefget(preffiles.prefH, section, key, nullptr, buf, sizeof buf) == nullptr) return dflt;
    char* end = nullptr;
    const long v = std::strtol(buf, &end, 10);
    // The whole value must be a number: "12" is taken, while "12x" and an empty value give the
    // default.
    if (end == buf || *end != '\0') return dflt;
    return static_cast<int>(v);
}

unsigned long prefgetupint(const char* section, const char* key, unsigned long dflt) {
    char buf[500];
    if (prefget(preffiles.prefH, section, key, nullptr, buf, sizeof buf) == nullptr) return dflt;
    char* end = nullptr;
    const unsigned long v = std::strtoul(buf, &end, 10);
    // strtoul accepts a minus sign and wraps the number round, so such a value is refused by its
    // first character.
    if (end == buf || *end != '\0' || buf[0] == '-') return dflt;
    return v;
}

int prefgetubyte(const char* section, const char* key, int dflt) {
    // -1 lies outside 0 to 255, so a missing entry and a number out of range both lead to the
    // default.
    const int v = prefgetnint(section, key, -1);
    return (v < 0 || v > 255) ? dflt : v;
}

// Stores a value in the cache only. A null or empty value records a deletion, which takes effect
// in the working copy at the next flush. 0, or 1 for a bad name or value or a failed flush.
int prefsave(prefhdldf* h, const char* section, const char* key, const char* value) {
    if (h == nullptr) return 1;
    if (value == nullptr) value = "";
    std::string s, k;
    if (!verifyname(section, key, s, k)) return 1;
    if (std::strlen(value) > kPrefMaxValue || std::strpbrk(value, "\r\n")) return 1;
    // A failure here means that the cache is full. The flush empties it, so the second attempt
    // below has all the room there is.
    if (addtocache(h->cache, s, k, value) == 0) return 0;
    if (flushcache(h) != 0) return 1;
    return addtocache(h->cache, s, k, value);
}

int prefsavenint(const char* section, const char* key, int value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d", value);
    return prefsave(preffiles.prefH, section, key, buf);
}

int prefsaveupint(const char* section, const char* key, unsigned long value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lu", value);
    return prefsave(preffiles.prefH, section, key, buf);
}

int prefdel(prefhdldf* h, const char* section, const char* key) {
    // With a key this is a save of an empty value, so deleting a pair that does not exist succeeds
    // too.
    if (key != nullptr && key[0] != '\0') return prefsave(h, section, key, nullptr);
    std::string s, k;
    if (h == nullptr || !verifyname(section, "", s, k, true)) return 1;
    // Cache entries of the section first (collected before any change).
    std::string keys;
    for (int i = 0; i < h->cache.n; ++i) {
        const auto& e = h->cache.entries[h->cache.order[i]];
        // The keys are copied as NUL-ended pieces of one string, since prefsave can flush, which
        // resets the ranks and the strings being walked here.
        if (s == e[0]) { keys += e[1]; keys.push_back('\0'); }
    }
    int rc = 1;
    for (std::size_t p = 0; p < keys.size(); p += std::strlen(keys.c_str() + p) + 1)
        rc = prefsave(h, s.c_str(), keys.c_str() + p, nullptr);
    if (!opentmp(h)) return 1;
    // A flush may replace the working copy: scan a private descriptor of
    // the copy as it was when the scan began.
    const int fd = ::dup(h->tmpfd);
    if (fd < 0) return 1;
    getnxt_reader rd(fd);
    std::string rs, rk, rv;
    bool found = false;
    while (rd.next(rs, rk, rv)) {
        const int c = std::strcmp(rs.c_str(), s.c_str());
        // The records are sorted, so the first larger section ends the scan.
        if (c > 0) break;
        if (c == 0) { found = true; rc = prefsave(h, s.c_str(), rk.c_str(), nullptr); }
    }
    ::close(fd);
    return found ? rc : 1;
}

int prefwrite(prefhdldf* h) {
    if (h == nullptr) return 1;
    if (h->cache.n > 0) {
        if (flushcache(h) != 0) return 1;
    } else if (!h->updated) {
        return 0;
    }
    if (!h->texists) return 1;
    const std::string real = realname(h), fnew = realname(h, ".new"), bak = realname(h, ".bak");
    // The new file is complete before the old one is moved. A failure up to this point leaves the
    // real file as it was.
    if (!copytmptoreal(h, fnew)) return 1;
    if (h->fileexists) {
        if (::rename(real.c_str(), bak.c_str()) != 0) { ::unlink(fnew.c_str()); return 1; }
        // Between the two renames the old contents exist as .bak. If the second one fails they are
        // moved back, so the earlier preferences return to their own name.
        if (::rename(fnew.c_str(), real.c_str()) != 0) {
            ::unlink(fnew.c_str());
            ::rename(bak.c_str(), real.c_str());
            return 1;
        }
    } else {
        if (::rename(fnew.c_str(), real.c_str()) != 0) { ::unlink(fnew.c_str()); return 1; }
        h->fileexists = 1;
    }
    h->updated = 0;
    return 0;
}

// The working copy has no name to be opened by again: it stays open.
void prefrelax(prefhdldf*) {}

// Changes not yet passed to prefwrite are lost here. A null store is accepted.
void prefclose(prefhdldf* h) {
    if (h == nullptr) return;
    closetmp(h);
    erasetmpfile(h->tmpfino);
    erasetmpfile(h->tmpfino2);
    delete h;
}

int get_prefs_path(std::string& out) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // Only an absolute path is taken from the variable; otherwise the folder under HOME serves.
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] == '\0') return 1;
        base = std::string(home) + "/.config";
    }
    tv_mkdir(base.c_str(), 0);  // under the user's mask; an existing one is fine
    out = base + "/Talvo 10 Preferences/";
    tv_mkdir(out.c_str(), 0);
    return 0;
}

int open_prefs() {
    if (builtin_program() == bb_app) {
        // The program with windows keeps its own store.
        std::string dir;
        preffiles.prefH = get_prefs_path(dir) == 0 ? prefopen(dir.c_str(), "Default Preferences") : nullptr;
        return 0;
    }
    const char* home = std::getenv("HOME");
    // Having no store is not an error: prefget answers a null store with the default and prefsave
    // returns 1, so the program runs on without stored preferences.
    if (home == nullptr || home[0] == '\0') { preffiles.prefH = nullptr; return 0; }
    std::string dir = std::string(home) + "/.talvo10";
    tv_mkdir(dir.c_str(), 0);  // under the user's mask; an existing one is fine
    dir += "/console";
    tv_mkdir(dir.c_str(), 0);
    preffiles.prefH = prefopen(dir.c_str(), "talvo10.rc");
    return 0;
}

// The preference sections of the translators and of graphs.
void sprefs_init() {
    translator_prefs_init();
    gsch_prefs_init();
}
void sprefs_load() {
    translator_prefs_load();
    gsch_prefs_load();
}
void sprefs_save() {
    translator_prefs_save();
    gsch_prefs_save();
}
void sprefs_reinit() {
    reset_gprefs();
    sprefs_init();
}

int write_prefs() { return prefwrite(preffiles.prefH); }

void close_prefs() {
    prefclose(preffiles.prefH);
    // Later calls then meet a null store and not a deleted one.
    preffiles.prefH = nullptr;
}

void prefshutdown() {
    // tmpficnt counts the numbers given to all stores, two for each, so after two opens the names
    // 1 to 4 are removed.
    for (std::int32_t i = 1; i <= tmpficnt; ++i) erasetmpfile(i);
}

// --- the scrambler ----------------------------------------------------------------------

namespace {

// Key-stream byte of position i: a multiplicative mix of the key and i.
unsigned char keybyte(std::size_t i) {
    // The byte depends on the fixed key and the position alone, so pfencrypt and pfdecrypt get the
    // same stream.
    std::uint32_t x = pfmixkey ^ static_cast<std::uint32_t>(i * 0x9e3779b9u);
    x ^= x >> 15;
    x *= 0x2c1b3c6du;
    x ^= x >> 12;
    return static_cast<unsigned char>(x);
}

int hexval(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // Capital letters are refused, as pfencrypt writes small ones.
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// Builds a block of four random bytes, the length, the value and its NUL, mixes it and writes it
// as hex digits. 0, or 1 for a value over 79 characters. The longest value makes 85 bytes, so out
// needs room for 170 digits and a NUL.
int pfencrypt(char* out, const char* value) {
    const std::size_t len = std::strlen(value);
    if (len > 79) return 1;
    static std::random_device rd;
    unsigned char block[86];
    for (int i = 0; i < 4; ++i) block[i] = static_cast<unsigned char>(rd());
    block[4] = static_cast<unsigned char>(len);
    std::memcpy(block + 5, value, len + 1);
    const std::size_t n = len + 6;
    unsigned char prev = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Each byte is also mixed with the scrambled byte before it, so the random start carries
        // through the rest and the same value gives different digits from call to call.
        block[i] = static_cast<unsigned char>(block[i] ^ keybyte(i) ^ prev);
        prev = block[i];
    }
    static const char kHex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < n; ++i) {
        out[2 * i] = kHex[block[i] >> 4];
        out[2 * i + 1] = kHex[block[i] & 0xf];
    }
    out[2 * n] = '\0';
    return 0;
}

int pfdecrypt(char* out, const char* scrambled) {
    const std::size_t digits = std::strlen(scrambled);
    // 172 digits are the 86 bytes that block can hold.
    if (digits > 172 || digits % 2 != 0) return 1;
    unsigned char block[86];
    const std::size_t n = digits / 2;
    // The length stands in byte 4, so a shorter block has none to read.
    if (n <= 4) return 1;
    for (std::size_t i = 0; i < n; ++i) {
        const int hi = hexval(scrambled[2 * i]), lo = hexval(scrambled[2 * i + 1]);
        if (hi < 0 || lo < 0) return 1;
        block[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    unsigned char prev = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // The scrambled byte is kept before it is overwritten, because the next step needs it and
        // not the plain one.
        const unsigned char c = block[i];
        block[i] = static_cast<unsigned char>(c ^ keybyte(i) ^ prev);
        prev = c;
    }
    const std::size_t len = block[4];
    // The length must lie inside the block before it is used as an index. For "abc" there are 18
    // digits and n is 9, and the NUL is looked for at 5 + 3 = 8.
    if (len > 80 || 5 + len >= n || block[5 + len] != '\0') return 1;
    if (std::memchr(block + 5, '\0', len) != nullptr) return 1;
    std::memcpy(out, block + 5, len + 1);
    return 0;
}

// --- the pref command -------------------------------------------------------------------

namespace {

// The next word, without its quote mark; false when there is none.
bool nextword(std::string& w) {
    const char* t = gettok(prsestd);
    if (t[0] == '\0') return false;
    // A quoted empty string gives true with an empty word, which sets it apart from a missing one:
    // save accepts it as a value, while getname refuses it as a name.
    w = t[0] == '"' ? t + 1 : t;
    return true;
}

bool atend() { return gettok(prsestd)[0] == '\0'; }

int getslot(int& slot) {
    std::string w;
    if (!nextword(w) || w.size() != 1 || w[0] < '0' || w[0] > '2') return 1;
    slot = w[0] - '0';
    return 0;
}

bool getname(std::string& w) { return nextword(w) && !w.empty() && w.size() <= 32; }

int say(const std::string& text) { return spout21(text.c_str()); }

int sayln(const std::string& text) {
    if (say(text)) return 1;
    return newline();
}

std::string prstr(const char* t) { return std::string("|") + t + "|"; }

int pref_dump(const prefhdldf* h) {
    if (h == nullptr) return sayln("(no store)");
    char b[64];
    sayln("File:");
    sayln(std::string("   basedir:  |") + h->basedir + "|");
    sayln(std::string("  basefile:  |") + h->basefile + "|");
    const std::pair<const char*, int> rows[] = {
        {"fileexists:  %d", h->fileexists}, {"   updated:  %d", h->updated}, {"   tmpfino:  %d", h->tmpfino},
        {"     tmpfd:  %d", h->tmpfd},      {"  t exists:  %d", h->texists},
    };
    for (const auto& r : rows) {
        std::snprintf(b, sizeof b, r.first, r.second);
        sayln(b);
    }
    sayln("Cache:");
    std::snprintf(b, sizeof b, "         n:  %d", h->cache.n);
    sayln(b);
    std::snprintf(b, sizeof b, "      cpos:  %d", h->cache.cpos);
    return sayln(b);
}

int pref_cache(const prefhdldf* h) {
    if (h == nullptr) return sayln("(no store)") ? 1 : 0;
    char b[64];
    std::snprintf(b, sizeof b, "n=%d  cpos=%d", h->cache.n, h->cache.cpos);
    if (sayln(b)) return 1;
    for (int i = 0; i < h->cache.n; ++i) {
        const int e = h->cache.order[i];
        // Shows the rank and then the slot; the two differ once pairs were added out of order.
        std::snprintf(b, sizeof b, "%d. %d ", i, e);
        const auto& t = h->cache.entries[e];
        if (sayln(b + prstr(t[0]) + " " + prstr(t[1]) + " " + prstr(t[2]))) return 1;
    }
    return 0;
}

}  // namespace

int prefcmd() {
    std::string sub;
    if (!nextword(sub)) return error(198);
    int slot = 0;
    if (sub == "dump" || sub == "close" || sub == "write" || sub == "cache") {
        // The line is checked to its end before the store is touched, so a stray word does not
        // close or write anything.
        if (getslot(slot) || !atend()) return error(198);
        prefhdldf* h = preffiles.indir[slot];
        if (sub == "dump") return pref_dump(h) ? 1 : 0;
        if (sub == "cache") return pref_cache(h);
        if (sub == "write") {
            if (prefwrite(h) != 0) sayln("failed");
            return 0;
        }
        prefclose(h);
        // The slot must not keep the pointer, because prefclose has deleted the store.
        for (auto*& p : preffiles.indir) if (p == h) p = nullptr;
        return 0;
    }
    if (sub == "open") {
        char dir[500], file[500];
        if (gettokfn(dir) != 0 || gettokfn(file) != 0 || dir[0] == '\0' || file[0] == '\0' || !atend())
            return error(198);
        int free_slot = -1;
        for (int i = 0; i < 3 && free_slot < 0; ++i) if (preffiles.indir[i] == nullptr) free_slot = i;
        if (free_slot < 0) {
            sayln("too many stored values");
            return error(198);
        }
        prefhdldf* h = prefopen(dir, file);
        // When prefopen gives null the slot stays free for the next open.
        preffiles.indir[free_slot] = h;
        char b[64];
        std::snprintf(b, sizeof b, "%lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(h)));
        say("prefopen(basedir, basename) = ");
        sayln(b);
        std::snprintf(b, sizeof b, "(refer to as %d)", free_slot);
        return sayln(b) ? 1 : 0;
    }
    if (sub == "save") {
        std::string s, k, v;
        if (getslot(slot) || !getname(s) || !getname(k) || !nextword(v) || v.size() > kPrefMaxValue || !atend())
            return error(198);
        if (prefsave(preffiles.indir[slot], s.c_str(), k.c_str(), v.c_str()) != 0) sayln("failed");
        return 0;
    }
    if (sub == "get") {
        std::string s, k;
        if (getslot(slot) || !getname(s) || !getname(k) || !atend()) return error(198);
        // r() is cleared only after the syntax was accepted, so a mistyped command leaves earlier
        // results in place.
        retval_clear();
        char buf[500];
        // With an empty default the result is never null, so a missing entry shows as || and sets
        // s to empty text.
        const char* v = prefget(preffiles.indir[slot], s.c_str(), k.c_str(), "", buf, sizeof buf);
        retval_set_local("s", v);
        return sayln(prstr(v)) ? 1 : 0;
    }
    if (sub == "encrypt" || sub == "decrypt") {
        std::string t;
        if (!nextword(t) || !atend()) return error(198);
        // Enough for both directions: scrambling gives at most 171 bytes with the NUL, the way
        // back at most 81.
        char out[200];
        const int rc = sub == "encrypt" ? pfencrypt(out, t.c_str()) : pfdecrypt(out, t.c_str());
        if (rc != 0) {
            sayln("FAILURE");
            return 4039;
        }
        sayln(prstr(out));
        if (sub == "encrypt") sayln(out);
        return 0;
    }
    return error(198);
}

void register_builtins_prefs(builtin_binder& b) { b.bind("prefcmd", prefcmd); }

}  // namespace talvo
