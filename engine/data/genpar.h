// The evaluation loops behind generate and replace: the serial and parallel
// workers of generate, the marking of the observations an if qualifier
// selects, the loops of replace for float and double variables, and the
// by-group fast path that evaluates whole by-groups on a team of threads.
//
// A loop runs on a team only when the compiled programs are parallel-safe
// and the work-split rule (engine/core/base/worksplit.h) with threshold 100
// allows it. Each thread evaluates on its own copy of the programs (the
// evaluator keeps the sum() totals and the range inside the program), takes
// one contiguous block of observations, writes only its own observations
// and counts privately; the counts are added after the region. Threads poll
// the break flag and skip the rest after a break.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/data/generate.h"
#include "engine/expr/expr_blockplan.h"
#include "engine/expr/exppgm.h"

namespace talvo {

// Threshold D of the work-split rule for these loops.
inline constexpr int kGenSplit = 100;

// The number of variables the by prefix keeps when its loop ends is
// bystate.nvaronexit (engine/core/base/bystate.h).

// --- generate ---------------------------------------------------------------------
// Fills var for observations ifin.nobs1..nobs2: the expression's value where the
// if qualifier selects, missing elsewhere. n: the missing values stored
// (numeric results: counted only when noisy). 0, the break flag, 909, or the
// code of a failed widening of an autostr variable.
int gen_wrk_smp(bool isstring, bool autostr, std::int32_t var, bool noisy, std::int32_t& n);
// The serial worker; with usemarks it follows marks[j - ifin.nobs1] instead of
// evaluating the if qualifier.
int gen_wrk(bool isstring, bool autostr, std::int32_t var, bool noisy, std::int32_t& n,
            const unsigned char* marks, bool usemarks);
// One thread's share of the parallel generate: list positions from..to-1,
// plan make_blockplan's for the expression's program. 0 or the break flag.
int gen_part(const std::int32_t* list, const blockplan& plan, std::int32_t var, bool noisy, std::int32_t& n,
             std::int64_t from, std::int64_t to);
// marks[j - first] := the if qualifier selects observation j, for
// j = first..last; unselected observations get `.` in numeric variable var.
// m: the number selected. 0 or the break flag.
int buildmarkobslist(unsigned char* marks, std::int32_t first, std::int32_t last, std::int32_t& m, std::int32_t var);
// Writes the marked observations of first..last into list in ascending
// order; their count.
std::int32_t buildobslist(std::int32_t* list, std::int32_t first, std::int32_t last, const unsigned char* marks);

// --- replace ----------------------------------------------------------------------
// replace's loop for a float or double variable over observations
// first..last, in parallel when allowed: real changes and changes to missing
// are added to c. 0 or 909.
int rep_fltdbl(std::int32_t var, std::int32_t first, std::int32_t last, repcountdf& c);

// --- the by-group fast path ----------------------------------------------------------
// The record of one by run, filled by the parse routine and copied by every
// thread.
struct forbydf {
    exppgmdf ifpgm;         // copy of the if program (empty without if)
    exppgmdf wepgm;         // copy of the "=exp" program
    blockplan weplan;       // make_blockplan's for wepgm, made once for the run
    unsigned char noisy;    // the report will be printed
    unsigned char usable;   // the fast path applies
    std::int32_t var;       // the target variable
    unsigned char oldtype;  // replace: the variable's storage type
};

// Parse the generate or replace line once for the whole by run. 0 with
// rec.usable telling whether the fast path applies, or a return code.
int genforby_parse(forbydf& rec);
int repforby_parse(forbydf& rec);
// Sets the observation range of the record's programs to by-group a..b.
void forby_range(forbydf& rec, std::int32_t a, std::int32_t b);
// Evaluate one whole by-group a..b (the record's range set to it). n, and
// the four counts of replace, are added to. 0 or the break flag (replace:
// the break flag only while a program runs).
int genforby_work(forbydf& rec, std::int32_t a, std::int32_t b, std::int32_t& n);
int repforby_work(forbydf& rec, std::int32_t a, std::int32_t b, std::int32_t& cntrc, std::int32_t& cntm,
                  std::int32_t& cntt, std::int32_t& cntcm);

// The end of a by run of generate over per-thread counts of missing values:
// the variables made are kept past the by loop and the report is printed.
void genforby_finish(const forbydf& rec, const std::vector<std::int32_t>& counts);
// The end of a by run of replace over per-thread counts: their sum, after
// marking the variable changed and checking the sort order when any value
// changed (also after a break stopped the run part-way).
repcountdf repforby_commit(const forbydf& rec, const std::vector<repcountdf>& counts);

// The fast-path loop of the by prefix over a usable record: by-group g is
// observations starts[g] .. starts[g + 1] - 1 for g = 0 .. ngroups - 1. The
// observations 1..nobs are split by the work-split rule, each thread's block
// is moved to by-group boundaries, and every thread evaluates its groups on
// its own copy of the record. Prints the report of generate or replace.
// 0, 909 or the break flag.
int genforby_run(const forbydf& rec, const std::int32_t* starts, std::int32_t ngroups);
int repforby_run(const forbydf& rec, const std::int32_t* starts, std::int32_t ngroups);

}  // namespace talvo
