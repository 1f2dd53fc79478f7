// Finding variables by name, abbreviations allowed, and the checks of a
// new variable's name; over the dataset record (engine/core/base/dataset_rec.h).
#pragma once
#include "engine/core/base/dataset_rec.h"

namespace talvo {

// mode 0: a new name (nvar+1, or -110 when it exists); mode 1: an existing
// variable, abbreviations allowed unless noab or varabbrev is off; mode+10:
// tolerant (absent is nvar+1, no message). Negative: -rc after the message.
int talvo_findvar(const char* name, int mode, int noab);
int findvarnoab(const char* name, int report);  // exact; number or -111
// True when name may name a user variable: it passes the name check, holds
// no blank or control character, and is no keyword, reserved word or
// storage-type word. Prints nothing.
bool varname_ok(const char* name);
// A name that passes the name check but is a keyword, a reserved word
// ("<name> invalid varname", 198) or a storage-type word ("<name> invalid
// variable name", 198) is refused with its message; else 0.
int chkvarword(const char* name);

}  // namespace talvo
