// The buffers of the compiled if- and weight-expression programs.
#include "engine/expr/expr_buffers.h"

namespace talvo {

pgmbufdf pgmbuf;

}  // namespace talvo
