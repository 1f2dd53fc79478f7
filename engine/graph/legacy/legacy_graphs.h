// The legacy graph types the legacy graph command draws once its line is
// parsed: twoway, box, histogram, bar, oneway, pie, star and matrix.
#pragma once

namespace talvo {

int sp2();   // twoway
int spbo();  // box
int sphi();  // histogram
int spba();  // bar
int sp1();   // oneway
int sppi();  // pie
int spst();  // star
int spm();   // scatterplot matrix

// The common finish of a drawn legacy graph: r() and the legacy results
// cleared, then the n scalars posted as r(names[i]) and as legacy results
// 1 to n.
void legacy_post(const char* const* names, const double* values, int n);

}  // namespace talvo
