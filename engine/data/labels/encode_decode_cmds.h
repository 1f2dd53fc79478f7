// encode and decode: string variables to labelled codes and back.
#pragma once

#include <cstdint>

namespace talvo {

class builtin_binder;

// encode strvar [if] [in], generate(newvar) [label(name) noextend]
int encode();
// decode numvar [if] [in], generate(newvar) [maxlength(#)]
int decode();
// The work of encode: codes of strvar's texts into the long variable newvar
// through the value label labname, adding texts to it when extend is set.
// 0 or a return code.
int encode_doit(std::int32_t strvar, std::int32_t newvar, const char* labname, bool extend);

void register_builtins_encode_decode(builtin_binder& b);

}  // namespace talvo
