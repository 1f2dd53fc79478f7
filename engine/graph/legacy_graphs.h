// The legacy graph types the legacy graph command draws once its line is
// parsed: the twoway graph and the box graph.
#pragma once

namespace talvo {

int sp2();   // twoway
int spbo();  // box

// The common finish of a drawn legacy graph: r() and the legacy results
// cleared, the page box recorded in $S_G1 and r(gbox).
void legacy_post_begin();

}  // namespace talvo
