// _estimates and, before version 8, estimates: holding, restoring,
// dropping and listing sets of estimation results.
#pragma once

namespace talvo {

// which 3: _estimates; which 1: estimates (whose other words go to ereturn).
int estimates_cmd(int which);

}  // namespace talvo
