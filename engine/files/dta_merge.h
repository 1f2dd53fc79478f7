// Merging a native dataset file into the dataset in memory (_merge): by
// key variables or observation by observation.
#pragma once

namespace talvo {

int merge();

}  // namespace talvo
