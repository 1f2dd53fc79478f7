// Kova values: the operand stack, the run-time codes and record, the
// constructors and re-making of values, string and pointer cells, dataset
// views, argument checks, conformability, memory accounting, assignment and
// the block copies between storage kinds.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/kova/compiler/kova_object.h"
#include "engine/core/base/kova_xrc.h"

namespace talvo {

inline constexpr double kKovaMisval = 0x1p1023;  // the system missing value
inline bool kova_ismissing(double x) { return x >= kKovaMisval; }

// Run-time return codes with a meaning of their own.
inline constexpr int kXrcBreak = 1;
inline constexpr int kXrcReturn = 10000;
inline constexpr int kXrcReported = 10001;
inline constexpr int kXrcExit = 10002;

// The machine's registers beside its run-time record m_rt: the operand
// stack, the name of the operator or built-in being executed (for the report
// of a run-time error), the truth value of the last comparison and the base
// of the code being run.
struct mvmdf {
    // m_stak points at the top entry; m_stakbase is the entry below the first
    // usable one; m_staktop is the limit.
    mobjdf** m_stak = nullptr;
    mobjdf** m_stakbase = nullptr;
    mobjdf** m_staktop = nullptr;
    const char* m_xeqerrid = nullptr;
    int m_condflag = 0;
    const std::int32_t* m_ops = nullptr;
};
extern mvmdf mvm;

inline constexpr char m_tname[] = "";  // the temporary name (empty)

// The machine's run-time record.
struct m_rtdf {
    std::int32_t ip = 0;         // current instruction
    mobjdf* fcn = nullptr;       // current function
    std::int32_t framebase = 0;
    std::int32_t nargs = 0;
    std::int32_t line = 0;
    std::int32_t version = 0;    // version in force, times 100
    std::int32_t callerversion = 0;
    std::int32_t level = -1;     // call level
    std::int32_t flags = 0;
    std::uint8_t useclass = 0;   // function lookups consider the program class
};
extern m_rtdf m_rt;

// The entry k of the running frame (an argument, a local or a value pushed
// since), or null when k names no live entry: code read from a damaged file
// can hold any slot number, and its instruction then fails with 3997.
inline mobjdf* m_frameslot(std::int32_t k) {
    mobjdf** at = mvm.m_stakbase + m_rt.framebase + static_cast<std::int64_t>(k);
    return k >= 0 && at <= mvm.m_stak ? *at : nullptr;
}
inline constexpr int kXrcBadSlot = 3997;

// String cells: null is the empty string.
struct mstrdf {
    std::int32_t len;  // bytes including the terminating NUL
    char text[1];
};
const char* mstr_text(const mstrdf* cell);  // "" for null

// Pushes obj (one more reference); 3998 when the stack is full (false).
bool m_push(mobjdf* obj);
// Pops the top entry and releases it.
void m_popfree();

mobjdf* m_mkmat(const char* name, int eltype, std::int32_t rows, std::int32_t cols);
// A temporary whose real or complex elements are left unset, for results
// that write every element (other element types start empty as usual).
mobjdf* m_mktmpnz(int eltype, std::int32_t rows, std::int32_t cols);
mobjdf* m_mkglobalmat(const char* name, int eltype, std::int32_t rows, std::int32_t cols);
mobjdf* m_mktsmat();
mobjdf* m_mktsmatsto(double x);
mobjdf* m_mktodd(std::uint64_t bytes);
mobjdf* m_mktview(int eltype, int vkind, std::int32_t rows, std::int32_t cols);
mobjdf* m_dupmat(const mobjdf* v);
// 0, or 1 with m_xrc 3900; after a failure the value is an empty array.
int m_remkmat(mobjdf* obj, int eltype, int vkind, std::int32_t rows, std::int32_t cols);
int remakemiss(mobjdf* obj, int eltype, std::int32_t rows, std::int32_t cols);
void m_swapmat(mobjdf* a, mobjdf* b);
int viewtoarray(mobjdf* v);
void m_rmglobalmat(const char* name);
double findglobalrs(const char* name, double dflt);
const char* mateltypestr(int eltype);
void* m_malloc(std::uint64_t bytes);
void pushdbl(double x);
void opldvoid();
void m_freeunlinkedmats();

void selinit(mobjdf* obj);
void pelinit(mobjdf* obj);
void selfree(mobjdf* obj);
// Cell k with room for len bytes of text (len 0: NULL); 3492 past
// 2147483646 bytes, 3900 when memory runs out (both printed).
int selrecreate(mobjdf* obj, std::int64_t k, std::int64_t len);
int selreplace(mobjdf* obj, std::int64_t k, const char* text, std::int64_t len);
mstrdf* selexch(mobjdf* obj, std::int64_t k);
void pelreplace(mobjdf* obj, std::int64_t k, mobjdf* target);
// Three-way comparison of two string cells (NULL and length 0 are empty).
int exstrcmp(const mstrdf* a, const mstrdf* b);

// Views onto the dataset (rows and columns from 0).
double v_el(const mobjdf* view, std::int32_t i, std::int32_t j);
double v_el1(const mobjdf* view, std::int64_t k);
// Row i of a real view into out (one value per column).
void v_elrow(const mobjdf* view, std::int32_t i, double* out);
char* v_sel(const mobjdf* view, std::int32_t i, std::int32_t j, char* buf);  // buf >= 256 bytes
char* v_sel1(const mobjdf* view, std::int64_t k, char* buf);
// The viewed text in an mstrdf-shaped buffer of at least 4 + 256 bytes.
mstrdf* v_exsel(const mobjdf* view, std::int32_t i, std::int32_t j, mstrdf* cell);
mstrdf* v_exsel1(const mobjdf* view, std::int64_t k, mstrdf* cell);
void v_sto_el(const mobjdf* view, std::int32_t i, std::int32_t j, double x);
void v_sto_el1(const mobjdf* view, std::int64_t k, double x);
void v_sto_sel(const mobjdf* view, std::int32_t i, std::int32_t j, const char* text);

// Argument checks: 0 when the test passes, else nonzero with m_xrc set.
int notmatrix(const mobjdf* m);
int notreal(const mobjdf* m);
int notnumeric(const mobjdf* m);
int notcomplex(const mobjdf* m);
int notstr(const mobjdf* m);
int notscalar(const mobjdf* m);
int notscalarorvoid(const mobjdf* m);
// Passes with the larger of rows and cols; -1 with 3200 otherwise.
std::int32_t notvector(const mobjdf* m);
int isvoid(const mobjdf* m);
int notpconform(const mobjdf* a, const mobjdf* b);
int notmconform(const mobjdf* a, const mobjdf* b);
int m_checkrandc(std::int64_t rows, std::int64_t cols);

bool iscconformable(std::int32_t r, std::int32_t c, const mobjdf* v);
std::int64_t cconformidx(std::int32_t r, std::int32_t c, std::int32_t i, std::int32_t j, const mobjdf* v);
std::int64_t mconformidx(const mobjdf* a, const mobjdf* b, std::int32_t i, std::int32_t j);
bool m_canmultiply(std::int64_t* out, std::int64_t a, std::int64_t b);  // true on overflow
bool m_canadd(std::int64_t* out, std::int64_t a, std::int64_t b);       // true on overflow

bool hasmissing(const mobjdf* v, bool allow_empty);
int fillwithmissing(mobjdf* v);

// Memory accounting.
struct msumdf {
    std::int32_t nauto = 0, nado = 0, ndefined = 0, nvalues = 0, nobjects = 0;
    std::uint64_t autobytes = 0, adobytes = 0, definedbytes = 0, valuebytes = 0, overhead = 0, total = 0;
};
std::uint64_t m_objsize(const mobjdf* v);
void m_getsum(msumdf* sum);
std::int64_t kova_extra();
bool kova_has_any_memory();

// Assigns src to dst: dst takes src's element type, shape and elements and
// becomes an array. With steal, an array held only by its stack slot gives
// its block to dst (the two exchange blocks) instead of being copied. The
// same object turns a view into an array. 0, or 1 with m_xrc set.
int cpymat(mobjdf* dst, mobjdf* src, bool steal);

// The standard run-time report of m_xrc (then 2, or left as it is for
// codes that print nothing).
void m_xeqerrstd();

// The machine (kova_xeq.cpp): one activation of fcn with the nargs topmost
// entries as arguments. xeqhooks.m_xeq_hook, when set, runs instead (test
// doubles).
void m_xeq(mobjdf* fcn, int nargs);
struct xeqhooksdf {
    void (*m_xeq_hook)(mobjdf* fcn, int nargs) = nullptr;
};
extern xeqhooksdf xeqhooks;

// Block copies: the nrows x ncols block of src at (si, sj) onto dst at
// (di, dj); dst already has its element type and shape. 0, or 1 with m_xrc
// set (3250 for element types that do not mix, 3999 for a raw block).
using matcpy_fn = int (*)(mobjdf* dst, std::int32_t di, std::int32_t dj, const mobjdf* src, std::int32_t si,
                          std::int32_t sj, std::int32_t nrows, std::int32_t ncols);
#define KOVA_MATCPY(name)                                                                                    \
    int name(mobjdf* dst, std::int32_t di, std::int32_t dj, const mobjdf* src, std::int32_t si, std::int32_t sj, \
             std::int32_t nrows, std::int32_t ncols)
KOVA_MATCPY(matcpy_x_x);
KOVA_MATCPY(matcpy_x_r);
KOVA_MATCPY(matcpy_r_r);
KOVA_MATCPY(matcpy_r_ra);
KOVA_MATCPY(matcpy_r_rv);
KOVA_MATCPY(matcpy_ra_r);
KOVA_MATCPY(matcpy_rv_r);
KOVA_MATCPY(matcpy_ra_ra);
KOVA_MATCPY(matcpy_ra_rv);
KOVA_MATCPY(matcpy_rv_ra);
KOVA_MATCPY(matcpy_rv_rv);
KOVA_MATCPY(matcpy_s_s);
KOVA_MATCPY(matcpy_s_sa);
KOVA_MATCPY(matcpy_s_sv);
KOVA_MATCPY(matcpy_sa_s);
KOVA_MATCPY(matcpy_sv_s);
KOVA_MATCPY(matcpy_sa_sa);
KOVA_MATCPY(matcpy_sa_sv);
KOVA_MATCPY(matcpy_sv_sa);
KOVA_MATCPY(matcpy_sv_sv);
KOVA_MATCPY(matcpy_ca_x);
KOVA_MATCPY(matcpy_ca_ca);
KOVA_MATCPY(matcpy_ca_r);
KOVA_MATCPY(matcpy_ca_ra);
KOVA_MATCPY(matcpy_ca_rv);
KOVA_MATCPY(matcpy_ra_cai);
KOVA_MATCPY(matcpy_cai_ra);
KOVA_MATCPY(matcpy_pa_pa);
KOVA_MATCPY(matcpy_stc_stc);
#undef KOVA_MATCPY
int matcpy_ra_ra_full(mobjdf* dst, const mobjdf* src, std::int32_t rows, std::int32_t cols);
// Deep copy of one struct instance into *cell (which holds one reference).
int copyastruct(mobjdf** cell, const mobjdf* instance);
// Nesting allowed in struct construction and deep copies (3304 beyond).
inline constexpr int kKovaStructDepth = 500;

// The handler table of opcodes 13 and up (null slots are unimplemented),
// filled once at start-up; a dispatch table, not state.
using kova_handler = void (*)();
extern kova_handler coplist[155];

}  // namespace talvo
