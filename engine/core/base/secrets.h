// Hiding secrets in command lines: the copies of a typed line that are kept
// (the review ring, the logged copy of typed lines) must not show the proxy
// user name or password given with `set httpproxyuser` and `set httpproxypw`.
// The setting itself always receives the real value.
#pragma once
#include <cstddef>
#include <string>

namespace talvo {

// Finds the value of a secret setting in a command line: blanks, optional
// prefixes (capture, quietly, noisily, each as the command loop abbreviates
// it, with or without a colon, and "version #:"), `set` (or "se"), the
// setting word "httpproxyuser" or "httpproxypw" typed in full, then the
// value. Answers true with [*begin, *end) the value (from its first
// non-blank character to the end of the line, trailing blanks excluded);
// false when the line sets no secret or the value is empty.
bool secret_span(const char* line, std::size_t* begin, std::size_t* end);

// A copy of the line with the value of a secret setting replaced by "*";
// other lines are copied unchanged.
std::string hide_secrets(const char* line);

}  // namespace talvo
