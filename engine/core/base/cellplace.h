// Where a variable's cell lies in a dataset record and how it is stored,
// found once by loops that read the cells of many records (valid until a
// variable is added or dropped).
#pragma once
#include <cassert>
#include <cstdint>

#include "engine/core/base/dataset_rec.h"

namespace talvo {

struct cellplace {
    std::int32_t off;    // field offset in the record
    unsigned char type;  // storage type

    // The cell in record rec as a double (a string gives `.`).
    double get(const unsigned char* rec) const noexcept { return decode_cell(type, rec + off); }
};

inline cellplace cell_place(std::int32_t i) noexcept {
    assert(var_exists(i));
    return {dataset.mapi[i - 1], dataset.typlist[i - 1]};
}

}  // namespace talvo
