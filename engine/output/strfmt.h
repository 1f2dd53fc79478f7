// printf-style formatting into a std::string (at most 1199 characters), for
// writers that build their lines piece by piece.
#pragma once
#include <string>

namespace talvo {

std::string strfmt(const char* f, ...) __attribute__((format(printf, 1, 2)));

}  // namespace talvo
