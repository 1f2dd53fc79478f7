// The named-object store: every named thing the interpreter keeps (macros,
// scalars, matrices, programs, results, ...) is a node found by name and type
// through 20009 hash buckets, and listed per type through a type chain.
// Callers hold the payload address; the header sits directly in front of it.
// Only the interpreter thread uses the store.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/base/dm_types.h"

namespace talvo {

// One node: this header, then the caller's payload. The header is padded to a
// multiple of 16 bytes, so payloads are 16-byte aligned; a payload never moves
// while its node lives.
struct alignas(16) dmnodedf {
    dmnodedf* hprev;         // bucket chain; null for the first node
    dmnodedf* hnext;
    dmnodedf* tprev;         // type chain; null for the first node
    dmnodedf* tnext;
    std::uint64_t capacity;  // payload bytes allocated
    std::uint64_t used;      // payload bytes in use
    std::int32_t bucket;     // 0 to 20008
    std::int32_t length;     // the caller's integer (a macro: text length + 1)
    std::int32_t subtype;    // a second caller's integer, -1 unless set
    std::int32_t type;       // type code
    char name[kDmNameField]; // up to 32 characters, zero-terminated
    std::uint8_t hits;       // finds since the last move to the bucket front
};
static_assert(sizeof(dmnodedf) % 16 == 0, "payloads must stay 16-byte aligned");

// The chain heads of the store.
struct dmchainsdf {
    dmnodedf* dm_hname[kDmBuckets] = {};  // bucket chain heads
    dmnodedf* dm_dtyp[kDmNTypes] = {};    // type chain heads, newest first
};
extern dmchainsdf dmchains;

void dminit();
void* dmadd(const char* name, int type, int length, std::uint64_t size);
void* dmadd2(const char* name, int type, int length, int subtype, std::uint64_t size);
void* dmsave(const char* name, int type, int length, const void* data, std::uint64_t size);
void* dmsave2(const char* name, int type, int length, int subtype, const void* data,
              std::uint64_t size);
void* dmfind(const char* name, int type, int* length);
void* dmfind0(const char* name, int type);
void* dmfindany(const char* name);
void* dmnamenext(void* payload, int type);
void* dmnext(void* payload, char* namebuf, int type, int* out);
void* dmuse(const char* name, int type, int* length, void* dest, std::int64_t count);
void dmrm(void* payload);
void dmzap(int type);
void dmretype(void* payload, int newtype);
void dmretypeall(int type, int newtype);
void* dmrename(void* payload, const char* newname);  // payload, or null when refused
void* dmreadd(const char* name, int type, int length, int subtype, std::uint64_t size);
void* dmcp(const char* tname, int ttype, const char* sname, int stype, int dropflag);
int dmhash(const char* name);
void dmmemory(std::uint64_t* capacity, std::uint64_t* used);
int dmwrite(int fd);  // 0, or non-zero on a write failure
int dmread(int fd);   // 0 done, 1 read error or cut short, 2 some node not allocated
void dmshutdown();
// While on, every new node is refused as on exhausted memory (message and
// null): lets tests reach the callers' handling of a full store.
void dm_refuse_new_nodes(bool on);
// The store's chains, summaries and map; dimsof gives the rows and columns of
// a payload that is a matrix (false for other payloads).
using dm_dims_fn = bool (*)(const void* payload, int type, int* rows, int* cols);
void dmdebug(dm_dims_fn dimsof);

// The out-of-memory message for a node of this name and type, with its
// closing new line.
std::string dm_oom_text(const char* name, int type);

// Header accessors.
dmnodedf* dmnode(void* payload);
int dm_length(const void* payload);
int dm_subtype(const void* payload);
int dm_type(const void* payload);
const char* dm_name(const void* payload);
std::uint64_t dm_capacity(const void* payload);
std::uint64_t dm_used(const void* payload);
void dm_set_used(void* payload, std::uint64_t used);
void dm_set_length(void* payload, int length);
void dm_set_subtype(void* payload, int subtype);

}  // namespace talvo
