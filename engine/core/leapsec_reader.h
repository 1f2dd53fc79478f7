// The reader of the leap-second file that the calendar's %tC tables are
// built from.
#pragma once

namespace talvo {

// Makes the calendar read its leap-second tables from leapseconds.maint
// along the ado path (on first use, and again after they are reset).
void install_leapsec_reader() noexcept;

}  // namespace talvo
