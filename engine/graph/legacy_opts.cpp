// Pieces the legacy graph commands share. Registers nothing.
#include "engine/graph/legacy_opts.h"

#include "engine/data/dataset.h"
#include "engine/data/labels/vallab.h"
#include "engine/lang/options.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

// Turns data ranges, labels and size options into values the graph commands draw with. scpscal
// divides by hi - lo, so the two have to differ; 0 to 100 onto 0 to 19 gives slope 0.19 and
// intercept 0.
void scpscal(double hi, double lo, int devhi, int devlo, double* slope, double* intercept) {
    *slope = (devhi - devlo) / (hi - lo);
    *intercept = devhi - *slope * hi;
}

std::string scplab(std::int32_t var, std::size_t len) {
    std::string label(len + 1, '\0');
    getvarlabshort(var, label.data(), len + 1);
    label.resize(label.find('\0'));
    // Only a label is cut to len; the name comes back whole.
    return label.empty() ? std::string(varlist[var - 1]) : label;
}

namespace {

int splot_getxysize_u(const char* name, int min, double* value) {
    double z = 0;
    // Without the option value is left alone, so the 6 by 4 set by splot_getxysize stands.
    if (findoptv(name, min, &z, 1, 0) != 1) return 0;
    if (!(z >= 0.5 && z <= 20.0)) {
        outlev_keeper keep;
        c_outlev = 3;
        spout21(name);
        spout21("() must be between .5 and 20.0\n");
        return 198;
    }
    *value = z;
    return 0;
}

}  // namespace

int splot_getxysize(double* xsize, double* ysize) {
    *xsize = 6.0;
    *ysize = 4.0;
    if (const int rc = splot_getxysize_u("ysize", 5, ysize); rc != 0) return rc;
    return splot_getxysize_u("xsize", 5, xsize);
}

}  // namespace talvo
