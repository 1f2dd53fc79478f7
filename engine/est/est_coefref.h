// Coefficient references in expressions: _b[name], _se[name], equations
// inside the brackets or before them, and the terms with factor levels of
// analysis-of-variance results (_b[a[2]*b[1]]). findusb finds the
// coefficient and its position in the posted coefficient vector.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace talvo {

// Equation number meaning "no [eq] prefix was given".
inline constexpr int kNoEqPrefix = -1;

// text points at the "[" of the bracketed part and end just past its "]";
// which 1 coefficient, 2 standard error; eq the equation number of a
// preceding [eq] or kNoEqPrefix. On success *value and *index (the position
// in the coefficient vector); otherwise the message is printed and its
// return code returned.
int findusb(const char* text, const char* end, int which, int eq, double* value, int* index);

// A model of terms with factor levels, as the saved anova and manova records
// hold it: the model's variable names, the constant flag, the number of
// dependent variables (manova; 0 for anova) and per term its variables (1-based
// positions in names) and level combinations, each with its stored
// coefficient position and one level per variable (0: continuous).
struct usbcombo {
    std::int32_t pos = 0;
    std::vector<std::int16_t> levels;
};
struct usbterm {
    std::vector<std::int16_t> vars;
    std::vector<usbcombo> combos;
};
struct usbmodel {
    std::vector<std::string> names;
    bool hascons = false;
    int ndep = 0;
    std::vector<usbterm> terms;
};

// The term look-up on a model: the column of the coefficient named by the
// bracketed text (brackets included) in *col, or a printed error's code.
// For `_cons` alone the column is 0.
int findusb_term(const usbmodel& m, const char* text, const char* end, std::int32_t* col);

// The saved model of the analysis-of-variance results comes from
// anovahooks.usb_load_model (engine/est/est_state.h).

}  // namespace talvo
