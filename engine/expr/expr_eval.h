// The expression evaluator and its entry points: genxeq interprets a compiled
// program for one observation; xeq, sxeq and the selection tests copy the
// command's range into the program and turn floating-point failures into
// `.`; xeqmat_g and xeqmat_mat evaluate matrix expressions; the per-command
// initialisation empties the literal pools and the sum() totals. The
// parallel helpers run a parallel-safe program over observations on a team
// of threads, each with its own copy of the program; the block store
// evaluates straight into a variable's cells in the records.
#pragma once
#include <omp.h>

#include <algorithm>
#include <cstdint>
#if defined(__SANITIZE_THREAD__)
#include <thread>
#include <vector>
#endif

#include "engine/core/base/breakflags.h"
#include "engine/core/base/worksplit.h"
#include "engine/expr/expr_blockplan.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_tables.h"

namespace talvo {

// --- run-time stacks of one evaluation ------------------------------------------
struct xeqstackdf {
    int nn = 0;                         // numbers on the numeric stack
    int ns = 0;                         // string slots in use
    int nm = 0;                         // matrix entries in use
    unsigned char missflag = 0;         // missing() result being formed
    double num[numstack_size];
    char str[strstack_slots][strslot_size];
    char mat[matstack_size][matentry_size];  // kind byte, then the name
};

// Interprets pgm for observation obs. The result is taken from the bottom
// of the stack of the program's result type: a number into *result, a string
// (at most 244 characters) or a matrix entry (kind byte and name) into
// sresult (at least strslot_size bytes; may be null for numeric programs).
// An empty program gives `.` and "".
void genxeq(exppgmdf* pgm, std::int32_t obs, double* result, char* sresult);

// --- numeric and string entry points ----------------------------------------------
// Per evaluating thread: set when a floating-point exception was seen
// (engine/core/base/workdir.h declares it; thread_local).

// Copies the range (ifin.nobs1, ifin.nobs2, ifin.nobss1, ifin.nobss2) into pgm, evaluates, and
// gives `.` when a floating-point exception was raised or the result is not
// finite.
double xeq(exppgmdf* pgm, std::int32_t obs);
// xeq without copying the range (by-group generate and replace).
double xeqforby(exppgmdf* pgm, std::int32_t obs);
// Copies the range and evaluates a string program into buf (>= 246 bytes).
char* sxeq(exppgmdf* pgm, std::int32_t obs, char* buf);
// Copies the command's range into pgm (only fields that differ are written,
// so that threads working on the same program after this never write it).
void xeqrange(exppgmdf* pgm) noexcept;

// --- selection ------------------------------------------------------------------------
int selobs(std::int32_t obs);                      // ifin.ifclause 0, or xeq(ifpgm) != 0
int pselobs(exppgmdf* pgm, std::int32_t obs);      // with an explicit if program
int pbyselobs(exppgmdf* pgm, std::int32_t obs);    // pselobs through xeqforby
int selobs_p(exppgmdf* pgm, std::int32_t obs);     // null or lastcode 0: true

// --- matrix evaluation ----------------------------------------------------------------
// The state of the matrix evaluation that runs.
struct matevaldf {
    int tmpmatctr = 0;            // temporaries made by the current matrix evaluation
    double* wkmat = nullptr;      // the matsize x matsize work area while one runs
};
extern matevaldf mateval;

// kind: 'm' user matrix, 'r' r(), 'e' e(). A numeric result goes to *num.
// 0 or a return code (message printed).
int xeqmat_g(exppgmdf* pgm, const char* name, int kind, double* num);
int xeqmat_mat(exppgmdf* pgm, const char* name, int kind);
int mk1x1(const char* name, int kind, double x);
void killtmpmats();
// Ends the running matrix evaluation with rc (matrix opcodes only).
[[noreturn]] void xeqmatabort(int rc);
// Whether a matrix evaluation is running on this thread.
bool xeqmat_active() noexcept;

// --- per-command initialisation -------------------------------------------------------
void initialize_xeq();              // sum() totals of ifpgm and wepgm to 0
void initialize_compexp_xeq();      // pools emptied, dynmattype 5, initialize_xeq
void initialize_compexp_shared();   // pools emptied, dynmattype 5

// --- parallel evaluation --------------------------------------------------------------
// The processors rule and the team guard are those of engine/core/base/worksplit.h.

// Calls body(mine, j0, j1) for consecutive blocks of at most 256
// observations covering first ... last, where mine is this thread's copy of
// pgm. When pgm is parallel-safe and the processors rule allows, the
// observations are shared among a team of threads (thread t takes the t-th
// share of B); between blocks each thread polls the break flag and skips
// the rest after a break. The command's range is copied into pgm once,
// before the region, so no thread writes the shared program.
template <class Body>
void xeq_parallel_blocks(exppgmdf* pgm, std::int32_t first, std::int32_t last, int D, Body&& body) {
    if (last < first) return;
    xeqrange(pgm);
    const std::int64_t n = static_cast<std::int64_t>(last) - first + 1;
    const smpsplitdf s = pgm->parallelok ? smp_split(n, D) : smpsplitdf{1, n};
    auto share = [&](exppgmdf& mine, std::int64_t lo, std::int64_t hi) {
        for (std::int64_t blk = lo; blk < hi; blk += 256) {
            if (breakpending()) return;
            const std::int64_t end = std::min(hi, blk + 256);
            body(mine, static_cast<std::int32_t>(first + blk), static_cast<std::int32_t>(first + end - 1));
        }
    };
    if (s.T <= 1) {
        share(*pgm, 0, n);
        return;
    }
    smp_run_shares(s.T, [&](int t) {
        exppgmdf mine = *pgm;
        share(mine, static_cast<std::int64_t>(t) * s.B, std::min<std::int64_t>((static_cast<std::int64_t>(t) + 1) * s.B, n));
    });
}

// Calls body(mine, j) for j = first ... last in the same way.
template <class Body>
void xeq_parallel(exppgmdf* pgm, std::int32_t first, std::int32_t last, int D, Body&& body) {
    xeq_parallel_blocks(pgm, first, last, D, [&](exppgmdf& mine, std::int32_t j0, std::int32_t j1) {
        for (std::int32_t j = j0; j <= j1; ++j) body(mine, j);
    });
}

// out[j - first] = xeq(pgm, j) for j = first ... last (threshold D = 100).
// Parallel-safe programs test the floating-point flags once per block and
// evaluate a block again observation by observation when one was raised.
void xeq_column(exppgmdf* pgm, std::int32_t first, std::int32_t last, double* out);
// out[j - first] = xeq(pgm, j) for j = first ... last on the calling thread
// (pgm is the caller's own copy), with the block kernels where the program
// allows them; plan is make_blockplan's for pgm (or for the program pgm is a
// copy of), made once for the command.
void xeq_block_column(exppgmdf* pgm, const blockplan& plan, std::int32_t first, std::int32_t last, double* out);
// The same with the vector kernels only, within the range the program
// already holds (a by-group's range, not taken from the command); plan is
// make_blockplan's for pgm (or for the program pgm is a copy of), made once
// for all the groups. False, and nothing done, when the program cannot run
// on them; such programs (with subscripts, for one) must be evaluated
// observation by observation.
bool xeq_vector_values(exppgmdf* pgm, const blockplan& plan, std::int32_t first, std::int32_t last, double* out);
// The plans of pgm's blocks (expr_blockplan.h); none for a program that is
// not parallel-safe.
blockplan make_blockplan(const exppgmdf* pgm);
// The plans of xeq_block_store for program pgm under the selection program
// sel (null: every observation).
storeplan make_storeplan(const exppgmdf* pgm, const exppgmdf* sel);
// Evaluates pgm as xeq_block_column does and stores the value of each
// observation j = first ... last straight into numeric variable var,
// encoded for its storage type, `.` where the selection program sel (null:
// every observation) gives 0; a block of records at a time, each block's
// cells stored while its records are in cache (one or two arithmetic
// operations record by record in one pass). pgm and sel are the caller's own
// copies, plan is make_storeplan's for them (or for the programs they are
// copies of); the observation map must be the identity. The number of
// stored cells that read back as missing.
std::int32_t xeq_block_store(exppgmdf* pgm, exppgmdf* sel, const storeplan& plan, std::int32_t first,
                             std::int32_t last, std::int32_t var);
// out[j - first] = pselobs(pgm, j) for j = first ... last.
void selobs_column(exppgmdf* pgm, std::int32_t first, std::int32_t last, unsigned char* out);
// The number of observations j = first ... last with pselobs(pgm, j) true;
// pgm must be parallel-safe (shared over threads as xeq_column is), plan is
// make_blockplan's for it.
std::int64_t selobs_count(exppgmdf* pgm, const blockplan& plan, std::int32_t first, std::int32_t last);

// --- matrix opcodes (the matrix-expression module) --------------------------------------
// Carries out matrix opcode op for the evaluation of pgm; operands points at
// its operand words. The stacks are up to date in st.
void xeqmatop(exppgmdf* pgm, int op, const std::int16_t* operands, xeqstackdf& st);

}  // namespace talvo
