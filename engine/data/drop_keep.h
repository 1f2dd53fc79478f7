// Clearing the dataset (stand-in until drop and keep are built).
#pragma once

namespace talvo {

// Clears the dataset: no variables or observations, the map the identity,
// no data label, not sorted, unchanged. zap also asks for the value labels
// to go (they are not kept yet). Returns 0.
int drop_all(int zap);

}  // namespace talvo
