// The self-selecting cross-product builder (see buildraw2.cpp).
#pragma once
#include <cstdint>

namespace talvo {

// Marks the estimation sample of the parsed varlist, if, in and weight
// (work variables fastaccess0 marker, fastaccess1 observation-list codes,
// fastaccess2 weights) while accumulating M (row stride matsize) as
// buildmtx does: raw or, with dev, about the means; minv and maxv with
// minmax; extravar: a variable whose missing values (empty strings)
// exclude observations, or 0; keepmarker as for buildmtx. 0, 908, 909,
// 401, 2000, 2001, a work-variable code or the break flag.
int buildraw2(double* M, float* minv, float* maxv, unsigned char dev, unsigned char minmax, int extravar,
              int keepmarker);
// The observations first..last that the if qualifier selects, marked; their count.
int buildobslist2(std::int32_t* list, std::int32_t first, std::int32_t last);
// The same with the weight clause: weights by list position, count and sum.
// 0 or 401 for a non-integer frequency weight.
int buildobswgtlist2(std::int32_t* list, double* weights, std::int32_t first, std::int32_t last, std::int32_t* count,
                     double* sum);

}  // namespace talvo
