// The date display-format compiler: compiles a %t (or old %d) display format so that the display-format
// checks can tell valid date formats from invalid ones.
#pragma once
#include <cstdint>

namespace talvo {

// A compiled %t (or old %d) display format.
struct datefmtdf {
    std::uint32_t width;         // display width
    std::uint32_t chopwidth;     // 0, or the fixed width of a chopped format (9..79)
    std::int32_t justification;  // 1 right, -1 left, 0 centred
    char letter;                 // d c C w m q h y g
    std::uint8_t codes[80];      // the codes, ended by 0 (a literal is 30 and its character)
};

// Compiles a date display format: 0 valid, 1 not a date format or invalid,
// 2 too many codes.
int compile_date_fmt(datefmtdf* rec, const char* format);

}  // namespace talvo
