// The named-object store: node allocation, the bucket and type chains, finds
// with move-to-front, iteration, re-creation within a slack, the temporary
// store file that carries the store across a re-allocation, the out-of-memory
// message and the debug listing.
#include "engine/core/base/dm_store.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/runstate.h"
#include "engine/core/base/safemalloc.h"
#include "engine/output/output.h"

namespace talvo {

dmchainsdf dmchains;

namespace {

// Tests make every new node fail (dm_refuse_new_nodes).
bool refuse_new_nodes = false;

// Layout of one record of the store file.
constexpr std::size_t kRecCapacity = 32;
constexpr std::size_t kRecUsed = 40;
constexpr std::size_t kRecBucket = 48;
constexpr std::size_t kRecLength = 52;
constexpr std::size_t kRecSubtype = 56;
constexpr std::size_t kRecType = 60;
constexpr std::size_t kRecName = 64;
constexpr std::size_t kRecHits = 97;
constexpr std::size_t kRecSize = 104;
constexpr std::size_t kReadPiece = 12000;

constexpr int kHitsBeforeMove = 10;

dmnodedf* node_of(void* payload) {
    return reinterpret_cast<dmnodedf*>(static_cast<char*>(payload)) - 1;
}
const dmnodedf* node_of(const void* payload) {
    return reinterpret_cast<const dmnodedf*>(static_cast<const char*>(payload)) - 1;
}
void* payload_of(dmnodedf* n) { return n + 1; }

// A name the store accepts: at most 32 characters.
bool name_ok(const char* name) {
    return name != nullptr && std::strlen(name) <= static_cast<std::size_t>(kDmNameMax);
}

bool same_name(const dmnodedf* n, const char* name) { return std::strcmp(n->name, name) == 0; }

void set_name(dmnodedf* n, const char* name) {
    std::memset(n->name, 0, sizeof n->name);
    std::memcpy(n->name, name, std::strlen(name));
}

// A node at the front of a chain, and a node taken out of it: the chains
// of names and of types thread the same nodes through their own links.
template <dmnodedf* dmnodedf::*Prev, dmnodedf* dmnodedf::*Next>
void link_front(dmnodedf*& head, dmnodedf* n) {
    n->*Prev = nullptr;
    n->*Next = head;
    if (head) head->*Prev = n;
    head = n;
}

template <dmnodedf* dmnodedf::*Prev, dmnodedf* dmnodedf::*Next>
void unlink_from(dmnodedf*& head, dmnodedf* n) {
    if (n->*Prev)
        n->*Prev->*Next = n->*Next;
    else
        head = n->*Next;
    if (n->*Next) n->*Next->*Prev = n->*Prev;
    n->*Prev = n->*Next = nullptr;
}

void link_bucket(dmnodedf* n) { link_front<&dmnodedf::hprev, &dmnodedf::hnext>(dmchains.dm_hname[n->bucket], n); }
void unlink_bucket(dmnodedf* n) { unlink_from<&dmnodedf::hprev, &dmnodedf::hnext>(dmchains.dm_hname[n->bucket], n); }
void link_type(dmnodedf* n) { link_front<&dmnodedf::tprev, &dmnodedf::tnext>(dmchains.dm_dtyp[n->type], n); }
void unlink_type(dmnodedf* n) { unlink_from<&dmnodedf::tprev, &dmnodedf::tnext>(dmchains.dm_dtyp[n->type], n); }

dmnodedf* find_node(const char* name, int type) {
    if (!name) return nullptr;
    for (dmnodedf* n = dmchains.dm_hname[dmhash(name)]; n; n = n->hnext)
        if (n->type == type && same_name(n, name)) return n;
    return nullptr;
}

// The head of the first non-empty type chain at or after this code.
dmnodedf* dmnext_u(int type) {
    for (int t = type < 0 ? 0 : type; t < kDmNTypes; ++t)
        if (dmchains.dm_dtyp[t]) return dmchains.dm_dtyp[t];
    return nullptr;
}

// Builds the out-of-memory message into buf (always zero-terminated).
void oom_format(char* buf, std::size_t size, const char* name, int type) {
    if (!name) name = "";
    const char* kind = dm_oom_kind(type);
    if (!kind) {
        std::snprintf(buf, size, "insufficient memory for  %s\n", name);
        return;
    }
    std::size_t k = std::strlen(kind);
    if (k > 0 && kind[k - 1] == '(') {
        std::snprintf(buf, size, "insufficient memory for %s%s)\n", kind, name);
        return;
    }
    // A local macro is stored under its name with a leading underscore.
    if (dm_is_local_macro(type) && name[0] != '\0') ++name;
    std::snprintf(buf, size, "insufficient memory for %s %s\n", kind, name);
}

void oom_message(const char* name, int type) {
    unsigned char saved = outlevs.c_outlev;
    outlevs.c_outlev = 3;
    oom_format(outtext.outbuf, sizeof outtext.outbuf, name, type);
    spout21o();
    outlevs.c_outlev = saved;
}

bool write_all(int fd, const void* data, std::size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (w == 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// True when all n bytes were read.
bool read_all(int fd, void* data, std::size_t n) {
    char* p = static_cast<char*>(data);
    while (n > 0) {
        ssize_t r = ::read(fd, p, n);
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (r == 0) return false;
        p += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

template <class T>
void put_field(unsigned char* rec, std::size_t off, T v) {
    std::memcpy(rec + off, &v, sizeof v);
}

template <class T>
T get_field(const unsigned char* rec, std::size_t off) {
    T v;
    std::memcpy(&v, rec + off, sizeof v);
    return v;
}

// Prints outbuf at the current level; true when a break is pending.
bool out() { return spout21o() != 0; }

struct chainstats {
    int nonempty = 0;
    int minlen = std::numeric_limits<int>::max();
    int maxlen = 0;
    int nodes = 0;
};

void print_summary(const char* title, const chainstats& s, int nchains) {
    spout21(title);
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "      used = %d/%d = ", s.nonempty, nchains);
    out();
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "%7.4f", static_cast<double>(s.nonempty) / nchains);
    out();
    newline();
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "      min length = %d\n", s.minlen);
    out();
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "      max length = %d\n", s.maxlen);
    out();
    spout21("      avg length = ");
    if (s.nonempty > 0) {
        std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "%9.0g",
                      static_cast<double>(s.nodes) / s.nonempty);
        out();
    }
    newline();
}

template <class Next>
chainstats chain_stats(dmnodedf* const* heads, int nchains, Next next) {
    chainstats s;
    for (int i = 0; i < nchains; ++i) {
        if (!heads[i]) continue;
        int len = 0;
        for (dmnodedf* n = heads[i]; n; n = next(n)) ++len;
        ++s.nonempty;
        s.nodes += len;
        if (len < s.minlen) s.minlen = len;
        if (len > s.maxlen) s.maxlen = len;
    }
    return s;
}

// Position of the node in its bucket chain, -1 when it is missing.
int bucket_pos(const dmnodedf* node) {
    if (node->bucket < 0 || node->bucket >= kDmBuckets) return -1;
    int pos = 0;
    for (const dmnodedf* n = dmchains.dm_hname[node->bucket]; n; n = n->hnext, ++pos)
        if (n == node) return pos;
    return -1;
}

}  // namespace

void dminit() {
    std::memset(dmchains.dm_hname, 0, sizeof dmchains.dm_hname);
    std::memset(dmchains.dm_dtyp, 0, sizeof dmchains.dm_dtyp);
}

int dmhash(const char* name) {
    std::uint32_t h = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
        h = h * 31u + *p;
    return static_cast<int>(h % static_cast<std::uint32_t>(kDmBuckets));
}

void dm_refuse_new_nodes(bool on) { refuse_new_nodes = on; }

void* dmadd(const char* name, int type, int length, std::uint64_t size) {
    if (!name_ok(name) || !dm_valid_type(type)) return nullptr;
    void* mem = nullptr;
    if (!refuse_new_nodes && size <= std::numeric_limits<std::size_t>::max() - sizeof(dmnodedf))
        mem = safemalloc(sizeof(dmnodedf) + static_cast<std::size_t>(size));
    if (!mem) {
        oom_message(name, type);
        return nullptr;
    }
    dmnodedf* n = new (mem) dmnodedf{};
    n->capacity = size;
    n->used = size;
    n->bucket = dmhash(name);
    n->length = length;
    n->subtype = -1;
    n->type = type;
    set_name(n, name);
    n->hits = 0;
    link_bucket(n);
    link_type(n);
    return payload_of(n);
}

void* dmadd2(const char* name, int type, int length, int subtype, std::uint64_t size) {
    void* p = dmadd(name, type, length, size);
    if (p) node_of(p)->subtype = subtype;
    return p;
}

void* dmsave(const char* name, int type, int length, const void* data, std::uint64_t size) {
    void* p = dmadd(name, type, length, size);
    if (p && data && size > 0) std::memcpy(p, data, static_cast<std::size_t>(size));
    return p;
}

void* dmsave2(const char* name, int type, int length, int subtype, const void* data,
              std::uint64_t size) {
    void* p = dmsave(name, type, length, data, size);
    if (p) node_of(p)->subtype = subtype;
    return p;
}

void* dmfind(const char* name, int type, int* length) {
    if (!name) return nullptr;
    const int b = dmhash(name);
    for (dmnodedf* n = dmchains.dm_hname[b]; n; n = n->hnext) {
        if (n->type != type || !same_name(n, name)) continue;
        if (length) *length = n->length;
        if (n->hits >= kHitsBeforeMove) {
            // One move to the front per eleven finds.
            n->hits = 0;
            if (n->hprev) {
                unlink_bucket(n);
                link_bucket(n);
            }
        } else {
            ++n->hits;
        }
        return payload_of(n);
    }
    return nullptr;
}

void* dmfind0(const char* name, int type) {
    dmnodedf* n = find_node(name, type);
    return n ? payload_of(n) : nullptr;
}

void* dmfindany(const char* name) {
    if (!name) return nullptr;
    for (dmnodedf* n = dmchains.dm_hname[dmhash(name)]; n; n = n->hnext)
        if (same_name(n, name)) return payload_of(n);
    return nullptr;
}

void* dmnamenext(void* payload, int type) {
    if (!payload) return nullptr;
    const dmnodedf* self = node_of(payload);
    for (dmnodedf* n = self->hnext; n; n = n->hnext)
        if ((type == kDmAnyType || n->type == type) && same_name(n, self->name))
            return payload_of(n);
    return nullptr;
}

void* dmnext(void* payload, char* namebuf, int type, int* out) {
    dmnodedf* n = nullptr;
    if (type == kDmAnyType) {
        if (!payload) {
            n = dmnext_u(0);
        } else {
            const dmnodedf* cur = node_of(payload);
            n = cur->tnext ? cur->tnext : dmnext_u(cur->type + 1);
        }
    } else {
        if (payload)
            n = node_of(payload)->tnext;
        else if (dm_valid_type(type))
            n = dmchains.dm_dtyp[type];
    }
    if (!n) return nullptr;
    if (namebuf) std::memcpy(namebuf, n->name, sizeof n->name);
    if (out) *out = type == kDmAnyType ? n->type : n->length;
    return payload_of(n);
}

void* dmuse(const char* name, int type, int* length, void* dest, std::int64_t count) {
    int len = 0;
    void* p = dmfind(name, type, &len);
    if (!p) return nullptr;
    if (length) *length = len;
    std::uint64_t n = count == -1 ? (len > 0 ? static_cast<std::uint64_t>(len) : 0)
                                  : (count > 0 ? static_cast<std::uint64_t>(count) : 0);
    // Never read past the payload.
    const std::uint64_t cap = node_of(p)->capacity;
    if (n > cap) n = cap;
    if (dest && n > 0) std::memcpy(dest, p, static_cast<std::size_t>(n));
    return p;
}

void dmrm(void* payload) {
    if (!payload) return;
    dmnodedf* n = node_of(payload);
    unlink_bucket(n);
    unlink_type(n);
    if (pgmrun.sys_pgmloc == payload) pgmrun.sys_pgmloc = nullptr;
    n->~dmnodedf();
    safefree(n);
}

void dmzap(int type) {
    if (!dm_valid_type(type)) return;
    while (dmchains.dm_dtyp[type]) dmrm(payload_of(dmchains.dm_dtyp[type]));
}

void dmretype(void* payload, int newtype) {
    if (!payload || !dm_valid_type(newtype)) return;
    dmnodedf* n = node_of(payload);
    unlink_type(n);
    n->type = newtype;
    link_type(n);
}

void dmretypeall(int type, int newtype) {
    if (!dm_valid_type(type) || !dm_valid_type(newtype) || type == newtype) return;
    dmnodedf* first = dmchains.dm_dtyp[type];
    if (!first) return;
    dmnodedf* last = first;
    for (dmnodedf* n = first; n; n = n->tnext) {
        n->type = newtype;
        last = n;
    }
    last->tnext = dmchains.dm_dtyp[newtype];
    if (last->tnext) last->tnext->tprev = last;
    dmchains.dm_dtyp[newtype] = first;
    dmchains.dm_dtyp[type] = nullptr;
}

void* dmrename(void* payload, const char* newname) {
    if (!payload || !name_ok(newname)) return nullptr;
    dmnodedf* n = node_of(payload);
    unlink_bucket(n);
    set_name(n, newname);
    n->bucket = dmhash(newname);
    link_bucket(n);
    return payload;
}

void* dmreadd(const char* name, int type, int length, int subtype, std::uint64_t size) {
    if (!name_ok(name) || !dm_valid_type(type)) return nullptr;
    if (dmnodedf* n = find_node(name, type)) {
        std::uint64_t slack = size / 2;
        if (slack < 128) slack = 128;
        if (slack > 1024) slack = 1024;
        if (n->capacity >= slack && n->capacity >= size && n->capacity - size <= slack) {
            n->length = length;
            n->subtype = subtype;
            n->used = size;
            return payload_of(n);
        }
        dmrm(payload_of(n));
    }
    void* p = dmadd(name, type, length, size);
    if (p) node_of(p)->subtype = subtype;
    return p;
}

void* dmcp(const char* tname, int ttype, const char* sname, int stype, int dropflag) {
    void* src = dmfind(sname, stype, nullptr);
    if (!src) {
        if (dropflag) dmrm(dmfind0(tname, ttype));
        return nullptr;
    }
    const dmnodedf* s = node_of(src);
    // Copying a node onto itself changes nothing (and must not free it first).
    if (tname && ttype == stype && std::strcmp(tname, sname) == 0) return src;
    const int length = s->length;
    const int subtype = s->subtype;
    const std::uint64_t used = s->used;
    void* t = dmreadd(tname, ttype, length, subtype, used);
    if (t && used > 0) std::memcpy(t, src, static_cast<std::size_t>(used));
    return t;
}

void dmmemory(std::uint64_t* capacity, std::uint64_t* used) {
    std::uint64_t cap = 0, use = 0;
    for (int t = 0; t < kDmNTypes; ++t)
        for (const dmnodedf* n = dmchains.dm_dtyp[t]; n; n = n->tnext) {
            cap += n->capacity;
            use += n->used;
        }
    if (capacity) *capacity = cap;
    if (used) *used = use;
}

int dmwrite(int fd) {
    unsigned char rec[kRecSize];
    for (int t = 0; t < kDmNTypes; ++t) {
        for (const dmnodedf* n = dmchains.dm_dtyp[t]; n; n = n->tnext) {
            // The chain links mean nothing in the file and are left zero.
            std::memset(rec, 0, sizeof rec);
            put_field(rec, kRecCapacity, n->capacity);
            put_field(rec, kRecUsed, n->used);
            put_field(rec, kRecBucket, n->bucket);
            put_field(rec, kRecLength, n->length);
            put_field(rec, kRecSubtype, n->subtype);
            put_field(rec, kRecType, n->type);
            std::memcpy(rec + kRecName, n->name, sizeof n->name);
            rec[kRecHits] = n->hits;
            if (!write_all(fd, rec, sizeof rec)) return 1;
            if (n->used > 0 && !write_all(fd, n + 1, static_cast<std::size_t>(n->used))) return 1;
        }
    }
    std::memset(rec, 0, sizeof rec);
    put_field(rec, kRecType, static_cast<std::int32_t>(kDmEndMark));
    return write_all(fd, rec, sizeof rec) ? 0 : 1;
}

int dmread(int fd) {
    int result = 0;
    unsigned char rec[kRecSize];
    for (;;) {
        if (!read_all(fd, rec, sizeof rec)) return 1;
        const std::int32_t type = get_field<std::int32_t>(rec, kRecType);
        if (type == kDmEndMark) return result;
        const char* name = reinterpret_cast<const char*>(rec + kRecName);
        if (!dm_valid_type(type) || std::memchr(name, '\0', kDmNameField) == nullptr) return 1;
        const std::uint64_t used = get_field<std::uint64_t>(rec, kRecUsed);
        const std::int32_t length = get_field<std::int32_t>(rec, kRecLength);

        char* const payload = static_cast<char*>(dmadd(name, type, length, used));
        if (!payload) result = 2;  // its bytes are read and skipped
        unsigned char skip[kReadPiece];
        std::uint64_t done = 0;
        while (done < used) {
            const std::uint64_t left = used - done;
            const std::size_t piece = left < kReadPiece ? static_cast<std::size_t>(left) : kReadPiece;
            if (!read_all(fd, payload ? static_cast<void*>(payload + done) : skip, piece)) {
                // A node whose payload could not be read whole is not kept.
                dmrm(payload);
                return 1;
            }
            done += piece;
        }
    }
}

void dmshutdown() {
    for (int t = 0; t < kDmNTypes; ++t) dmzap(t);
}

std::string dm_oom_text(const char* name, int type) {
    char buf[128];
    oom_format(buf, sizeof buf, name, type);
    return buf;
}

void dmdebug(dm_dims_fn dimsof) {
    // Totals over both kinds of chain.
    int n1 = 0, n2 = 0;
    std::uint64_t total1 = 0, total2 = 0;
    for (int b = 0; b < kDmBuckets; ++b)
        for (const dmnodedf* n = dmchains.dm_hname[b]; n; n = n->hnext) {
            ++n1;
            total1 += n->capacity;
        }
    for (int t = 0; t < kDmNTypes; ++t)
        for (const dmnodedf* n = dmchains.dm_dtyp[t]; n; n = n->tnext) {
            ++n2;
            total2 += n->capacity;
        }
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "n1=%d total1=%lu\n", n1, static_cast<unsigned long>(total1));
    out();
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "n2=%d total2=%lu\n", n2, static_cast<unsigned long>(total2));
    out();
    if (n1 != n2 || total1 != total2) spout21("--> totals not equal\n");

    // Back pointers.
    spout21("checking name back pointers\n");
    for (int b = 0; b < kDmBuckets; ++b) {
        const dmnodedf* head = dmchains.dm_hname[b];
        if (head && head->hprev) spout21("failure 1\n");
        for (const dmnodedf* n = head; n; n = n->hnext)
            if (n->hnext && n->hnext->hprev != n) spout21("failure 2\n");
    }
    spout21("checking type back pointers\n");
    for (int t = 0; t < kDmNTypes; ++t) {
        const dmnodedf* head = dmchains.dm_dtyp[t];
        if (head && head->tprev) spout21("failure 1\n");
        for (const dmnodedf* n = head; n; n = n->tnext)
            if (n->tnext && n->tnext->tprev != n) spout21("failure 2\n");
    }

    const unsigned char saved = outlevs.c_outlev;
    outlevs.c_outlev = 1;
    print_summary("Queue summary:\n",
                  chain_stats(dmchains.dm_hname, kDmBuckets, [](dmnodedf* n) { return n->hnext; }),
                  kDmBuckets);
    print_summary("Type summary:\n",
                  chain_stats(dmchains.dm_dtyp, kDmNTypes, [](dmnodedf* n) { return n->tnext; }),
                  kDmNTypes);

    // The map, type by type; stops at a break.
    spout21("Map:\n");
    bool stop = breakpending();
    for (int t = 0; t < kDmNTypes && !stop; ++t) {
        if (!dmchains.dm_dtyp[t]) continue;
        stop = spouttml("{hline}\n") != 0;
        stop = spouttml("    addr    typ    len   user  pos              name\n") != 0 || stop;
        stop = spouttml("{hline}\n") != 0 || stop;
        for (const dmnodedf* n = dmchains.dm_dtyp[t]; n && !stop; n = n->tnext) {
            int rows = 0, cols = 0;
            char dims[32];
            if (dimsof && dimsof(n + 1, n->type, &rows, &cols))
                std::snprintf(dims, sizeof dims, "%5d x %5d ", rows, cols);
            else
                std::snprintf(dims, sizeof dims, "%14s", "");
            std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "%08lx %3d/%3d %5d %6llu %4d%s%s\n",
                          static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(n)), n->type,
                          n->subtype, n->length, static_cast<unsigned long long>(n->used),
                          bucket_pos(n), dims, n->name);
            stop = out() || breakpending();
        }
        stop = stop || breakpending();
    }
    outlevs.c_outlev = saved;
}

dmnodedf* dmnode(void* payload) { return payload ? node_of(payload) : nullptr; }
int dm_length(const void* payload) { return node_of(payload)->length; }
int dm_subtype(const void* payload) { return node_of(payload)->subtype; }
int dm_type(const void* payload) { return node_of(payload)->type; }
const char* dm_name(const void* payload) { return node_of(payload)->name; }
std::uint64_t dm_capacity(const void* payload) { return node_of(payload)->capacity; }
std::uint64_t dm_used(const void* payload) { return node_of(payload)->used; }
void dm_set_used(void* payload, std::uint64_t used) { node_of(payload)->used = used; }
void dm_set_length(void* payload, int length) { node_of(payload)->length = length; }
void dm_set_subtype(void* payload, int subtype) { node_of(payload)->subtype = subtype; }

}  // namespace talvo
