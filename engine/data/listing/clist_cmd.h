// clist: the plain listing without rules.
#pragma once

namespace talvo {

class builtin_binder;

// clist [varlist] [if] [in] [, nolabel noobs noheader doublespace [no]display]
int clistcmd();

void register_builtins_clist(builtin_binder& b);

}  // namespace talvo
