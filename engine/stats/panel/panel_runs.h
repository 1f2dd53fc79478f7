// Panels as runs of equal identifiers, and their division into contiguous
// shares of about equal observation counts.
#pragma once
#include <cstdint>
#include <vector>

namespace talvo {

struct grpinfodf {
    std::int32_t first;  // 1-based, inclusive
    std::int32_t last;
};

// The runs of equal ivar values over observations first..last into *panels;
// *maxlen the longest. 0, or the break code (counts unwritten).
int getgrpinfo(std::int32_t first, std::int32_t last, std::int32_t ivar, std::vector<grpinfodf>* panels,
               std::int32_t* npanels, std::int32_t* maxlen);

// start[t]..end[t]-1 for t < nthreads: consecutive shares of whole panels
// of about equal work, each at least one panel; a panel of n observations
// weighs n, or (n + 1)^2 with squared. -1 when npanels < nthreads.
int computeworkload(int nthreads, const std::vector<grpinfodf>& panels, std::int32_t npanels, std::vector<int>* start,
                    std::vector<int>* end, bool squared = false);

// The thread count of a region over npanels panels (smpprocs rule); 1 serial.
int panel_threads(std::int32_t npanels);

}  // namespace talvo
