// Pieces the legacy graph commands share. Registers nothing.
#include "engine/graph/legacy_opts.h"

#include "engine/data/dataset.h"
#include "engine/data/vallab.h"

namespace talvo {

void scpscal(double hi, double lo, int devhi, int devlo, double* slope, double* intercept) {
    *slope = (devhi - devlo) / (hi - lo);
    *intercept = devhi - *slope * hi;
}

std::string scplab(std::int32_t var, std::size_t len) {
    std::string label(len + 1, '\0');
    getvarlabshort(var, label.data(), len + 1);
    label.resize(label.find('\0'));
    return label.empty() ? std::string(varlist[var - 1]) : label;
}

}  // namespace talvo
