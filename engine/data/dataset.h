// Adding variables to the dataset in memory (the data area widens when a
// record has no room) and converting the storage types of old releases;
// the record and its accessors are engine/core/base/dataset_rec.h, finding
// variables engine/lang/findvar.h.
#pragma once
#include "engine/core/base/dataset_rec.h"
#include "engine/lang/findvar.h"

namespace talvo {

int addvar(const char* name, unsigned char type);  // 0 or rc (message printed)
int addwrkvar(unsigned char type, int force);      // new "_delete" variable, or -rc
int alcvar(unsigned char type);                    // 0, 900, or a widening code
int fix_old_vartypes();

}  // namespace talvo
