// The estimation sample of the current command: the hidden "(e)" marker,
// the work variables (marker, observation list, weights), the sample set-up
// over the parsed varlist, if, in and weight, and the normalisation of the
// "no observations" codes under by.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/data/sample.h"

namespace talvo {

// The work variables of the estimation sample and the set-up's switch.
struct estsampledf {
    // Variable numbers of the sample marker (byte), the observation-list or
    // outcome work variable (long) and the weight work variable (double); 0 none.
    std::int32_t fastaccess0 = 0;
    std::int32_t fastaccess1 = 0;
    std::int32_t fastaccess2 = 0;
    // Further per-estimator work-variable slots.
    std::int32_t useraccess3 = 0, useraccess4 = 0, useraccess5 = 0, useraccess6 = 0, useraccess7 = 0;
    // While set, the set-up skips its observation-count checks.
    unsigned char anysumok = 0;
};
extern estsampledf estsample;

// How the passes over the sample read whether an observation is in it, one
// field of its record: the list work variable when the set-up made one (a
// long: 0 out, 1 where the first variable is 0, 2 elsewhere), else the
// marker (1 in, read as code 1); a command with neither has no sample and
// every observation reads as out. A zero work-variable number is never
// looked up as a variable. Resolve it at the start of a pass: it holds
// while the variables stay as they are.
struct samplefielddf {
    enum class kind : unsigned char { none, list, marker };
    kind k = kind::none;
    std::int32_t off = 0;
    unsigned char type = 0;
    std::int32_t code(const unsigned char* rec) const noexcept {
        switch (k) {
        case kind::list: return celldetail::load<std::int32_t>(rec + off);
        case kind::marker: return decode_cell(type, rec + off) == 1 ? 1 : 0;
        default: return 0;
        }
    }
};
samplefielddf sample_field() noexcept;
// The code of observation obs (0: out of the sample).
inline std::int32_t sample_code(std::int32_t obs) noexcept { return sample_field().code(obsptr(obs)); }
// The weight of obs from the weight work variable; 1 when there is none.
inline double sample_weight(std::int32_t obs) noexcept {
    return estsample.fastaccess2 > 0 ? talvo_data(estsample.fastaccess2, obs) : 1.0;
}

// Finds or makes the hidden byte variable "(e)" (made filled with 0, and
// kept when the command ends) and remembers it in fastaccess0. 0 or the
// code of making it.
int dclestcmd();
// 109 (type mismatch) when the parsed varlist holds a string variable
// (varlist_numeric).
int estvars_numeric();
// keepmarker nonzero: 0 at once; otherwise adds a byte work variable as
// fastaccess0. 0 or the failure code.
int createfa0(int keepmarker);
// Sets up the estimation sample (see the file comment of est_sample.cpp).
// *count receives the observations in the sample. 0, 401, 2000, 2001, a
// work-variable code, or the break flag.
int setfa_mp(int keepmarker, int mode, std::int32_t excl1, std::int32_t excl2, std::int32_t excl3,
             std::int32_t* count);
int setfa(int keepmarker, int mode, std::int32_t excl1, std::int32_t excl2, std::int32_t excl3);

// The observations of the sample, ascending, as the parallel pass of the
// set-up found them: a command that reads its sample several times asks for
// them before the set-up (want) and drops them when it is done; the set-up
// drops any former list and builds one only when asked, in mode 3 and with
// its pass split over threads (valid then). The passes borrow the list while
// it matches the current range and work variables.
//
// A command may also ask for the sums of the varlist's variables over the
// sample in the fixed blocks of the range whose partials take sumbytes
// each (unweighted samples in mode 3 only): the set-up then walks the range
// by those blocks, each summed in observation order, as a pass of the
// moment matrix would, and keeps block b's sums at sums[b * (V + 1) + 1 ... V].
struct samplelistdf {
    bool want = false;
    std::size_t sumbytes = 0;
    bool valid = false;
    obsvec list;
    bool sums_valid = false;
    std::vector<double> sums;
    std::int64_t nb = 0;
    std::int32_t V = 0;
    std::int64_t count = 0;
    std::int32_t nobs1 = 0, nobs2 = 0, fa0 = 0, fa1 = 0;
    // The list when it is valid for ifin.nobs1..nobs2 and the current marker
    // and list variables, else null; *n its length.
    const std::int32_t* get(std::int64_t* n) const noexcept;
    // The block sums when they are valid as get's list and were formed for
    // nb blocks of V variables, else null.
    const double* block_sums(std::int64_t nblocks, std::int32_t nvars) const noexcept;
    void clear() noexcept;
};
extern samplelistdf samplelist;

// A negative code becomes 2000; under by, 2000 and 2001 become 0.
int ret2000(int rc);
// ret2000 for an estimation step, with the 0 of a by-group that is skipped
// given as kByGroupSkipped, so that the command returns 0 at once without
// its output step.
inline constexpr int kByGroupSkipped = -1;
int skip2000(int rc);
// The start of a likelihood command: clears r(), declares the estimation
// command and parses varlist [weight] [if] [in] [, options] with the weight
// types wgts, by allowed; *hasvl tells whether a varlist was given (190
// under by without one; the options are reset for each group). 0 or a code.
int est_cmd_start(unsigned char wgts, bool* hasvl);

// The non-convergence of a likelihood command across the groups of one
// by-prefix: cleared at the first group (and without by), set by a group
// whose fit did not converge, and reported as 430 at the last group.
struct bynoconvdf {
    unsigned char flag = 0;
    // At the command's start.
    void start();
    // The command's code for a group skipped through ret2000.
    int skipped() const;
    // The command's code after the output step returned rc.
    int finish(int rc);
};

// Drops the "(e)" variable when there is one.
void drop_esample();
// The marker of results held in a slot ("(e)" and the slot number): hold
// renames "(e)" to it (copy: copies it there); restore brings it back as
// "(e)" (copy: copies it), or drops "(e)" when the slot has none. 0 or the
// code of making a variable.
int hold_esample(int slot, bool copy);
int restore_esample(int slot, bool copy);
// Drops the held marker of a slot (slot < 0: of every slot).
void drop_held_esample(int slot);

}  // namespace talvo
