// Date display formats: the compiler of %t (and old %d) formats into a
// compiled record, the rendering of a value by such a record, and the
// justification routines the rendering uses.
#pragma once
#include <cstddef>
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

// Bytes of a buffer that receives date text: 79 codes of at most nine
// characters each, and the terminating zero.
inline constexpr std::size_t datetext_size = 712;

// Writes the text of value by the compiled record into out (datetext_size
// bytes). Values that cannot be shown as dates are shown as numbers.
void formatdate(char* out, const datefmtdf* rec, double value);
// Compiles format and renders value by it into out (datetext_size bytes); a
// format that does not compile renders the value with "%9.0g".
void pctfmtdate(char* out, const char* format, double value);
// Writes the fixed-width date format "%t", letter, "0" and width (bounded to
// 9..79) into out (at least 8 bytes), e.g. %td012.
void fmttchopped(char* out, char letter, int width);
// Trims the blanks around text (a buffer of at least max(width,
// length) + 1 bytes) and, for widths below 512, pads it to width: on the
// right for justification -1, on the left for 1, around it for 0 (the
// smaller half on the right). Longer text stays as it is.
void strjustify(char* text, int width, int justification);
// strjustify for text that fits in width; longer text is cut to width
// characters of which the last two become "..".
void strchop(char* text, int width, int justification);

}  // namespace talvo
