// What the dataset built-ins share (kova_bi_data.cpp): variable look-up by
// name, the variable and observation specifications and the selection
// variable, and the plan of the observations a read, store or view covers.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/kova/builtins/kova_bicheck.h"

namespace talvo {
struct recipedf;
}

namespace talvo::kovabi {

// A variable number for name, or minus a return code. abbrev allows unique
// abbreviations (while the setting does); noisy prints the look-up's
// messages and sets 3500 on failure.
int stu_varindex(const char* name, bool abbrev, bool noisy);
// An operated name ("L2D.gdp") into a recipe and a variable number; true on
// failure (noisy: after the message, with 3598).
bool stu_tsvarindex(recipedf* recipe, int* varno, const char* name, bool noisy);

// How getvarnum reads a cell: of a variable list, of a store's selection
// variable, of a read's or view's selection variable.
inline constexpr int kVarList = 0;
inline constexpr int kStoreSel = 1;
inline constexpr int kReadSel = 3;
// Answers of getvarnum besides variable numbers.
inline constexpr int kSelNone = 0;
inline constexpr int kSelDropMissing = -1;
inline constexpr int kVarFailed = -2;
int getvarnum(const mobjdf* spec, i64 k, int mode);

// The variable numbers of a variable specification (all user variables for
// a real missing scalar); false with m_xrc set.
bool fill_in_ivar(const mobjdf* j, std::vector<i32>& vars);
// Whether j asks for every variable (a real missing scalar).
bool allvars(const mobjdf* j);

// Argument checks of a variable specification, an observation specification
// and a selection variable (3102, 3103, 3255/3253, 3202/3203/3204).
bool badvarspec(const mobjdf* j);
bool badobsspec(const mobjdf* i);
bool badselvar(const mobjdf* s);

// The observations an observation specification keeps: its ranges in
// order and the count of kept observations.
struct obsplan {
    std::vector<std::pair<i32, i32>> ranges;  // first, last (last may be first - 1)
    int sel = kSelNone;                        // kSelNone, kSelDropMissing or a variable
    const std::vector<i32>* vars = nullptr;    // tested by kSelDropMissing
    bool strtest = false;                      // missing means "" rather than . and above
    i64 count = 0;

    bool keeps(i32 obs) const;
    // The kept observations in order, tested by the shares of the
    // work-split rule.
    std::vector<i32> kept() const;
    // f(obs) for each kept observation, in order.
    template <class F>
    void walk(F f) const {
        for (const auto& [a, b] : ranges)
            for (i64 o = a; o <= b; ++o)
                if (keeps(static_cast<i32>(o))) f(static_cast<i32>(o));
    }
};
// Forms the ranges of i and counts (in 64 bits); false with 3300 for a bad
// row or a count past 2147483647. Without count, a selection's kept
// observations are not counted (the caller takes kept()).
bool planobs(const mobjdf* i, obsplan* p, bool count = true);

}  // namespace talvo::kovabi
