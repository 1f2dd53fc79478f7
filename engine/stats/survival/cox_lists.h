// The entry and exit records of a proportional-hazards fit: the ranks of
// the strata, implied entry times from subject identifiers, and the sort of
// the records for the forward pass in time.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/stats/survival/cox_record.h"

namespace talvo {

// Fills the entry times implied by the identifier: within stratum and
// subject, in order of exit time, each record enters when the one before it
// exited (the first at 0). 0, or 498 "implied t0() >= <time>".
int fixvt0(coxprobdf& cp);
// Ranks the strata values into cp.stratum and sorts the 2N records by
// stratum, record time, code (failure, entry, censoring) and observation.
// Without t0() and strata the entries keep observation order ahead of the
// sorted exits. 0 or the break code.
int sortdata(coxprobdf& cp);
// The ranks (0 ...) of the sample members under the ascending order of the
// variables vars read at obs (numbers by value, missing last; strings
// byte by byte); equal keys share a rank.
obsvec rank_keys(const std::vector<std::int32_t>& vars, const obsvec& obs);
// Sorts the record positions rec by the record keys (stratum, time, code,
// observation) in time linear in the records on any input.
void sort_records(const coxprobdf& cp, std::int32_t* first, std::int32_t* last);

}  // namespace talvo
