// Stand-in for the option collector until the option finders land: records
// where each option after the comma starts and checks that option arguments
// close.
#pragma once

namespace talvo {

// Reads the options after a comma into optlist (parser.h): 0, 101 (options
// not allowed), 1003 (more than 70) or 100 (an argument not closed).
int proption();

// From just after an option's "(" to just after its matching ")"; quoted
// strings are skipped whole. 0, or 100 ") required" at the end of the line.
int moveto_opt_arg_end();

}  // namespace talvo
