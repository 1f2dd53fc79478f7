// The store of a value into a numeric cell of the records: encoded for the
// cell's storage type, with whether the cell reads back as missing, which
// is how generate and the block store count the missing values they make
// (a value beyond what the type holds is one: 110 in a byte, 1e39 in a
// float).
#pragma once
#include "engine/core/base/dataset.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

// storecell for the integer types, out of line so that storecell stays
// small enough to sit in the loops that store.
[[gnu::noinline]] inline bool storeint(unsigned char t, unsigned char* p, double x) noexcept {
    encode_cell(t, p, x);
    return decode_cell(t, p) >= misval;
}

// Stores x into the cell at p of numeric storage type t; whether the cell
// reads back as missing.
inline bool storecell(unsigned char t, unsigned char* p, double x) noexcept {
    if (t == kTypeDouble) {
        celldetail::put(p, x);
        return x >= misval;
    }
    if (t == kTypeFloat) {
        float f;
        stfloat(&f, x);
        celldetail::put(p, f);
        return !(f < fltmis);  // as a stored float reads
    }
    return storeint(t, p, x);
}

}  // namespace talvo
