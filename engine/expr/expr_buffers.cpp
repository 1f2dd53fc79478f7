// The buffers of the compiled if- and weight-expression programs.
#include "engine/expr/expr_buffers.h"

namespace talvo {

alignas(16) unsigned char pmem1[8192];
alignas(16) unsigned char pmem2[8192];
unsigned char* ifpgm = nullptr;
unsigned char* wepgm = nullptr;

}  // namespace talvo
