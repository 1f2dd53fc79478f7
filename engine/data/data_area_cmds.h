// The commands that show and reshape the data area.
#pragma once

namespace talvo {

class builtin_binder;

int memrptcmd();     // memory
int repartcmd();     // _repart
int showpointers();  // showpoint
int sortmapj_cmd();  // sortmapj

void register_builtins_data_area(builtin_binder& b);

}  // namespace talvo
