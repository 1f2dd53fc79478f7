// The list command: observations in a ruled table or, when they do not fit
// the line (or when asked), as one box per observation; value labels,
// observation numbers, group dividers, rows of sums, means and counts, and
// variables that are constant over the listed observations shown once.
#pragma once

namespace talvo {

class builtin_binder;

// list (fast 0) and flist (fast 1).
int listcmd(int fastdefault);

// Binds drop/keep, list/flist and _describe.
void register_builtins_list(builtin_binder& b);

}  // namespace talvo
