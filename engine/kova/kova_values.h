// Kova values as the compiler and the operators need them until the run-time
// core is complete: the operand stack, the run-time codes and record, the
// matrix constructors, string and pointer cells, dataset views, and the
// machine entry points that are stand-ins for now (m_xeq, matcpy_stc_stc).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/kova/kova_object.h"

namespace talvo {

inline constexpr double kKovaMisval = 0x1p1023;  // the system missing value
inline bool kova_ismissing(double x) { return x >= kKovaMisval; }

// Run-time return codes with a meaning of their own.
inline constexpr int kXrcBreak = 1;
inline constexpr int kXrcReturn = 10000;
inline constexpr int kXrcReported = 10001;
inline constexpr int kXrcExit = 10002;

// The operand stack: m_stak points at the top entry; m_stakbase is the entry
// below the first usable one; m_staktop is the limit.
extern mobjdf** m_stak;
extern mobjdf** m_stakbase;
extern mobjdf** m_staktop;

extern int m_xrc;
extern int m_xrc_first;
extern const char* m_xeqerrid;
extern int m_condflag;
extern const std::int32_t* m_ops;
extern const char m_tname[];  // the temporary name (empty)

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
mobjdf* m_mkglobalmat(const char* name, int eltype, std::int32_t rows, std::int32_t cols);
mobjdf* m_mktsmat();
int m_remkmat(mobjdf* obj, int eltype, int vkind, std::int32_t rows, std::int32_t cols);
void* m_malloc(std::uint64_t bytes);
void pushdbl(double x);
void opldvoid();
void m_freeunlinkedmats();

void selfree(mobjdf* obj);
int selrecreate(mobjdf* obj, std::int64_t k, std::int32_t len);
int selreplace(mobjdf* obj, std::int64_t k, const char* text, std::int32_t len);
void pelreplace(mobjdf* obj, std::int64_t k, mobjdf* target);

// Views onto the dataset (rows and columns from 0).
double v_el(const mobjdf* view, std::int32_t i, std::int32_t j);
double v_el1(const mobjdf* view, std::int64_t k);
char* v_sel(const mobjdf* view, std::int32_t i, std::int32_t j, char* buf);  // buf >= 256 bytes
void v_sto_el(const mobjdf* view, std::int32_t i, std::int32_t j, double x);
void v_sto_sel(const mobjdf* view, std::int32_t i, std::int32_t j, const char* text);

// Assigns src to dst: dst takes src's element type, shape and elements and
// becomes an array. With steal, an array held only by its stack slot gives
// its block to dst (the two exchange blocks) instead of being copied. The
// same object turns a view into an array. 0, or 1 with m_xrc set.
int cpymat(mobjdf* dst, mobjdf* src, bool steal);

// The standard run-time report of m_xrc (then 2, or left as it is for
// codes that print nothing).
void m_xeqerrstd();

// The machine (kova_xeq.cpp): one activation of fcn with the nargs topmost
// entries as arguments. m_xeq_hook, when set, runs instead (test doubles).
void m_xeq(mobjdf* fcn, int nargs);
extern void (*m_xeq_hook)(mobjdf* fcn, int nargs);

// The deep copy of struct cells: a stand-in that sets 3999 until struct
// values are built.
int matcpy_stc_stc(mobjdf* dst, std::int32_t di, std::int32_t dj, const mobjdf* src,
                   std::int32_t si, std::int32_t sj, std::int32_t rows, std::int32_t cols);

// The handler table of opcodes 13 and up (null slots are unimplemented).
using kova_handler = void (*)();
extern kova_handler coplist[155];

}  // namespace talvo
