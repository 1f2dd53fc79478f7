// The byte-sequence replacement behind filefilter.
#pragma once
#include <string>

namespace talvo {

// Decodes the backslash codes of a from() or to() argument into out; 0, or
// 198 after the decoding message. A decoded zero byte ends the sequence.
int convert_exp2ascii(const std::string& in, std::string& out);
// Copies in to out replacing every occurrence of from (left to right, never
// overlapping, replacements not scanned again; an empty from copies). The
// number of replacements; *rc 0, 692 on a read error, 693 on a write error.
long long translate_stream(int in, int out, const std::string& from, const std::string& to, int* rc);

}  // namespace talvo
