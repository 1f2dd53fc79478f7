// The Kova object table: one header (mobjdf) for every Kova value and every
// compiled function, held as the payload of a named-object store node (type
// 43 for matrices, 44 for functions); allocation and release with reference
// counts, the header and scalar pools, lookups by name, visibility, removal
// and the debug listing.
#pragma once
#include <cstdint>

namespace talvo {

// Element types of values at run time.
inline constexpr std::int16_t kElReal = 0;
inline constexpr std::int16_t kElComplex = -1;
inline constexpr std::int16_t kElBytes = -2;
inline constexpr std::int16_t kElString = -3;
inline constexpr std::int16_t kElPointer = -4;
inline constexpr std::int16_t kElStruct = -5;

// The count an object being freed carries, so that back-references never
// bring it to the free threshold.
inline constexpr std::uint32_t kMoFreeing = 2147483647u;

inline constexpr int kHeaderPoolCap = 500;
inline constexpr int kScalarPoolCap = 250;

struct mobjdf {
    void* data;              // data block, or compiled code
    std::uint64_t size;      // bytes of the data block or code
    std::uint32_t refcount;
    std::int32_t rows;       // rows, or code words
    std::int32_t cols;       // cols, or the return element code (-1 struct definition)
    std::int32_t level;      // -1 named; else the call level of a temporary
    std::int32_t stamp;      // functions: m_sysclock when created or last run
    std::int16_t eltype;     // element type, or the return organisation code
    std::uint8_t vkind;      // 0 array, 1/2 views; functions: 1 autoloaded
    std::uint8_t adoflag;    // functions: private to an ado-file program
    std::uint8_t live;       // 0 while parked in the header pool
    std::uint8_t isfcn;      // 1 for a function object (node type 44)
    char name[33];
};

// The use accounting of functions: the clock that stamps a function when it
// is made or run, and the code bytes of the autoloaded ones, by which the
// least recently used autoloaded functions are dropped.
struct fcnusedf {
    std::int64_t m_albytes = 0;   // code bytes of autoloaded functions
    std::int32_t m_sysclock = 0;  // the use clock
};
extern fcnusedf fcnuse;

// Where Kova stands: what it is doing, the form of the running kova command,
// how deep Kova executions nest, whether start-up made its tables, and a
// --more-- setting to apply when the running statement ends.
struct kovarundf {
    int kova_state = -1;         // -1 idle, 2 compiling, 3 executing a statement
    int kova_cmdtype = 0;        // form of the running kova command (1 to 4); 0 outside it
    int kova_xeq_depth = 0;      // depth of nested Kova executions
    bool kova_unusable = false;  // start-up could not make Kova's tables: kova then fails with 909
    // setmoreonexit: the request, set by the first call in a statement, and
    // the setting (1 off)
    unsigned char m_morechanged = 0;
    unsigned char m_moreonexit = 0;
};
extern kovarundf kovarun;

// True for a function object (node type 44), read from the header so the
// machine's hot paths need no store look-up.
inline bool mo_isfcn(const mobjdf* obj) { return obj && obj->isfcn; }

mobjdf* mo_allocmat(const char* name, int level, std::uint64_t size);
mobjdf* mo_allocfcn(const char* name, std::uint64_t size);
int mo_resize(mobjdf* obj, std::uint64_t size);

// The one release idiom: drop a reference, free when it was the last one.
void mo_release(mobjdf* obj);

void mo_free(mobjdf* obj);
void mo_freemat(mobjdf* obj);
void mo_freeptrmat(mobjdf* obj);
void mo_freemat_force(mobjdf* obj);
void mo_free_force(mobjdf* obj);
void mo_subptrfree(mobjdf* obj);
void mo_freefcn(mobjdf* obj);
void mo_freefcn_forado(mobjdf* obj);

mobjdf* mo_nextmat(mobjdf* obj);
mobjdf* mo_nextfcn(mobjdf* obj);
int mo_cnt();
mobjdf* findglobalmat(const char* name);
mobjdf* findlvl0mat(const char* name);
mobjdf* mo_findfcn(const char* name, const char* cls);
// out, when given, has room for 67 bytes.
int fcnnameavbl(const char* name, const char* cls, char* out);
void mo_renamefcn(mobjdf* obj, const char* name);

bool m_isvisible(const mobjdf* obj);
bool m_isglobal(const mobjdf* obj);
void m_makeinvisible(mobjdf* obj);
int m_rmobject(mobjdf* obj);
bool m_notinuse(mobjdf* obj);

void mo_rpt(std::int32_t rec[6]);
void mo_dbug();
void mo_init();
void mo_reinit();
// At shut-down: frees every object, then the parked headers and blocks.
void mo_shutdown();

// Pool fill, for reports and tests.
int mo_scalars_parked();
int mo_headers_parked();

// An 8-byte block from the scalar pool, else newly allocated (null on
// failure); and its return.
void* mo_getblock(std::uint64_t size);
void mo_putblock(void* block, std::uint64_t size);

}  // namespace talvo
