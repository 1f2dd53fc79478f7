// The colour pens shared by the text translators, the graph schemes and the
// text windows: a scheme pen (winschemedf), a current pen (winpendf, the
// scheme pen's channels and their 16-bit colour) and RGBColor.
#pragma once
#include <cstdint>

namespace talvo {

// 16-bit colour channels (each 8-bit channel times 257).
struct RGBColor {
    std::uint16_t red = 0, green = 0, blue = 0;
};

// One pen of a colour scheme: channels 0..255 in the order red, blue, green;
// the thickness is used by graphs only.
struct winschemedf {
    std::uint32_t pred = 0, pblue = 0, pgreen = 0, thick = 0;
    unsigned char bold = 0, ul = 0;
};

// One current pen: the scheme pen's four numbers, then the colour they make.
struct winpendf {
    std::uint32_t pred = 0, pblue = 0, pgreen = 0, thick = 1;
    RGBColor rgb;
    unsigned char bold = 0, ul = 0;
};

}  // namespace talvo
