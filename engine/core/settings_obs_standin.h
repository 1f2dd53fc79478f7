// STAND-IN for the set command, until the settings issue brings the whole
// settings table: `set` here knows only the words "obs" (2 letters) and
// "processors" / "procs_use" (9 letters) and refuses every other word with
// 198. The settings issue replaces this file and takes over the "set" row.
#pragma once

namespace talvo {

// The handler of "set" (the stand-in). Under by: 190.
int set_standin();
// set obs #: grows the dataset to # observations (new cells missing, the
// estimation-sample marker 0) and prints "obs was %d, now %d".
int set_obs();
// set processors [#]: shows or changes the number of processors parallel
// loops may use.
int set_avail_proc();

}  // namespace talvo
