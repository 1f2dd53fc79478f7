// The buffers that hold the compiled if- and weight-expression programs of
// the current command.
#pragma once

namespace talvo {

alignas(16) extern unsigned char pmem1[8192];
alignas(16) extern unsigned char pmem2[8192];
extern unsigned char* ifpgm;
extern unsigned char* wepgm;

}  // namespace talvo
