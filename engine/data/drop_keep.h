// The work of drop and keep (drop_keep_cmds.h): removing variables (the listed ones, or all others) and
// deleting observations (the selected ones, or all others), compacting the
// remaining records in their order (clearing the whole dataset, drop_all, is
// engine/core/base/dataset_rec.h); and the
// deletion of marked observations offered to other subsystems.
#pragma once
#include <cstdint>

namespace talvo {

// Removes the variables of the parsed list (drop) or every other variable
// (keep); the hidden "(e)" marker goes only when everything else goes.
int drop2(int keep);
// Writes 1/0 (numeric) or "1"/"0" (string) into the cell of var at obs.
void gstore(std::int32_t var, std::int32_t obs, int flag);
// Deletes the observations selected by the if/in qualifier (keep 0) or the
// others (keep 1); under by the marks of every group are collected and the
// compaction happens once, at the last group. 0 or a return code.
int stdelete(int keep);
// Moves the records of the observations whose mark in wrkvar is 0 down, in
// order, until count of them stand at observations 1..count.
void lclcmprs(std::int32_t wrkvar, std::int32_t count);
// Deletes every observation whose mark in wrkvar is non-zero, compacting the
// rest in order; nothing when none is marked.
void dropobsifmarked(std::int32_t wrkvar);

}  // namespace talvo
