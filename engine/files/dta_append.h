// Appending a native dataset file to the dataset in memory.
#pragma once

namespace talvo {

int append();

}  // namespace talvo
