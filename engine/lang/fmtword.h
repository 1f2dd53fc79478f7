// A display format written as the next word of the command line.
#pragma once

namespace talvo {

// Reads the next blank-delimited word as a format ("%" is put in front),
// checks it with chkfmt in mode, and copies it to dest (49 bytes): 2 for a
// string format, 1 for any other valid format, -1 when invalid, and minus
// the code of not_available (message printed) for a date format.
int getfmt(char* dest, int mode);

}  // namespace talvo
