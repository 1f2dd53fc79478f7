// Text for Latin-1 fonts (the PostScript renderers of text and graphs): one
// conversion, used by both programs.
#pragma once
#include <cstddef>
#include <string>

namespace talvo {

// Each UTF-8 sequence becomes its Latin-1 byte, or "?" for a character
// Latin-1 cannot show; a byte that begins no valid sequence is a Latin-1
// character already (as "{c}" codes give) and is kept.
std::string str2isolatin1(const char* text, std::size_t len);
std::string str2isolatin1(const char* text);

}  // namespace talvo
