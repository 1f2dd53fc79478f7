// The class system's debug listing, run by `debug class`.
#pragma once

namespace talvo {

// Lists the store (named nodes chain by chain, then unless toponly the rest;
// only nodes of the given type when type is a type number other than 0;
// no node lines with summaryonly) and its summary; r(N) and r(memory).
// 0, 198 for a type that is not a type number, or 1 after a break.
int cls_debug(int toponly, int summaryonly, const char* type);

}  // namespace talvo
