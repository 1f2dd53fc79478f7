// Describing a native dataset file without loading it (describe using):
// the file's counts, width, size and sort order, and one line per variable.
#pragma once

namespace talvo {

// The describer; the tokenizer stands at the start of the describe
// command's arguments ([varlist] using filename [, options]). 0, 1 after a
// break, or a return code.
int contfile();

}  // namespace talvo
